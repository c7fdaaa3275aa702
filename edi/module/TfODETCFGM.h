#pragma once
// "Maestro de Configuración de Mensajes EDI": the message configurations of
// CFGEDI (code, description, message type, format and the instructions:
// import instructions of an incoming message, or the template of an
// outgoing one). One configuration at a time, in the record variant of the
// standard master form; users without the process "Modificar Impresos"
// only look. The instructions are exchanged with plain text files in
// Windows-1252, and an incoming configuration is saved only when its
// instructions can be read by its reader.
#include "common/masters/TfMaestroEstandar.h"

#include <QStringList>

class QTabWidget;
class QToolButton;
namespace fw::ui {
class TDBComboBox;
class TDBEdit;
class TDBMemo;
} // namespace fw::ui

class TfODETCFGM : public TfMaestroEstandar {
    Q_OBJECT
public:
    explicit TfODETCFGM(QWidget* Parent = nullptr);

    static QString Titulo() { return QStringLiteral("Maestro de Configuración de Mensajes EDI"); }
    static QStringList TiposMensaje();
    static QStringList FormatosMensaje();

    fw::ui::TDBEdit* EditCodigo = nullptr;
    fw::ui::TDBEdit* EditDescripcion = nullptr;
    fw::ui::TDBComboBox* EditTipoMensaje = nullptr;
    fw::ui::TDBComboBox* EditFormatoMensaje = nullptr;
    QTabWidget* PageControl1 = nullptr;
    fw::ui::TDBMemo* EditInstrucciones = nullptr;
    QToolButton* pbFont = nullptr;
    QToolButton* pbImportar = nullptr;
    QToolButton* pbExportar = nullptr;

    // Import replaces the instructions of the configuration being edited
    // (nothing outside editing); export writes them as they are.
    Q_INVOKABLE void pbImportarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbExportarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbFontClick(QObject* Sender = nullptr);

protected:
    void CompletarNuevoRegistro() override;
    void TrasCrear() override;

private:
    // An incoming configuration whose instructions its reader cannot use is
    // refused with the line at fault; the entry stays on screen.
    void ComprobarInstrucciones();
};
