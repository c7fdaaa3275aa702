#pragma once
// The print template master "Configuración de Impresos": the templates of
// IMPRESO (code, description, document kind, mode, paper, default printer,
// print control and the template text), the print-control history of each
// template, and a test print of the template in the preview. One template
// at a time, in the record variant of the standard master form. It opens
// from the menu and with Ctrl+P on a template field.
#include "common/masters/TfMaestroEstandar.h"

#include <QStringList>

class QLabel;
class QTabWidget;
class QToolButton;
class TZRBDataSource;
namespace fw::ui {
class TDBComboBox;
class TDBEdit;
class TDBMemo;
} // namespace fw::ui

class TfGENEIMPR : public TfMaestroEstandar {
    Q_OBJECT
public:
    explicit TfGENEIMPR(QWidget* Parent = nullptr);

    // The kinds of document offered; a kind saved that is not there joins
    // the list until the form is closed.
    static QStringList TiposDocumento();

    fw::ui::TDBEdit* EditCodigo = nullptr;
    fw::ui::TDBEdit* EditDescripcion = nullptr;
    fw::ui::TDBComboBox* EditTipoDocumento = nullptr;
    fw::ui::TDBComboBox* EditModo = nullptr;
    fw::ui::TDBComboBox* EditFormato = nullptr;
    QTabWidget* PageControl1 = nullptr;
    fw::ui::TDBMemo* EditInstrucciones = nullptr;
    fw::ui::TDBComboBox* EditImpresoraPorDefecto = nullptr;
    fw::ui::TDBComboBox* EditControlImpresion = nullptr;
    fw::ui::TDBComboBox* EditTablaControlImpresion = nullptr;
    TZRBTable* Historial = nullptr;
    TZRBDataSource* DataSourceHistorial = nullptr;
    TZRBDBGrid* DBGridHistorial = nullptr;
    QToolButton* pbImportar = nullptr;
    QToolButton* pbExportar = nullptr;
    QToolButton* pbFont = nullptr;
    QToolButton* pbPrevisualizar_Simular = nullptr;

    // The template's checks: all of them (Control nullptr) or those of one
    // control; false once the user was told why.
    bool ValidarImpreso(QObject* Control = nullptr);

    Q_INVOKABLE void pbImportarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbExportarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbFontClick(QObject* Sender = nullptr);
    // Saves the template being edited and previews one simulated document.
    Q_INVOKABLE void pbPrevisualizar_SimularClick(QObject* Sender = nullptr);

    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;

protected:
    bool ValidarDatos(int Columna = -1) override;
    void CompletarNuevoRegistro() override;
    void TrasCrear() override;

private:
    void AnotarTipoDocumento();
};

// Registers the form class with the program launcher.
void RegistrarMaestroImpresos();
