#pragma once
// The memo viewer "Visor de Campos de Texto": one memo field of the
// current row of a dataset, shown in a small modal window for reading
// (VisualizarCampoTexto) or editing (VisualizarAsignarCampoTexto, which
// hands the text back to its caller, who writes it into the field). A
// double click in the text may search a table and append the code chosen
// as a new line (DatosBusquedas: "table;index[;fields]").
//
// Headless use: a responder (SetResponder) plays the user on the shown
// window.
#include "common/dialogs/TDialogoComun.h"

#include <QString>

class TZRBDataSource;
namespace fw::dataset {
class TDataSet;
}
namespace fw::ui {
class TDBMemo;
}

class TfGENEVMEM : public TDialogoModal<TfGENEVMEM> {
    Q_OBJECT
public:
    TfGENEVMEM(TfGENEINIC* Servicios, QWidget* Parent);

    fw::ui::TDBMemo* DBMemo = nullptr;
    TZRBDataSource* DataSource1 = nullptr;
    // The search a double click in the text runs; set by the caller just
    // before VisualizarAsignarCampoTexto and cleared when it returns.
    static QString& DatosBusquedas();

    // The field CampoTexto of the current row of DataSet for editing: the
    // memo's text when the window closes (Esc included). Opciones:
    // "CursorAlFinal" puts the cursor after the last character.
    static QString VisualizarAsignarCampoTexto(fw::dataset::TDataSet* DataSet, const QString& Titulo,
                                               const QString& CampoTexto, const QString& Opciones = QString());
    // The same, read-only; nothing is handed back.
    static void VisualizarCampoTexto(fw::dataset::TDataSet* DataSet, const QString& Titulo, const QString& CampoTexto);

    // Handlers.
    Q_INVOKABLE void BuscarDatosDBEdit();
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    void FormKeyPress(QChar&) override { } // Enter stays a line break
    void FormClose() override;

    // The memo's text without the empty lines at its end.
    QString Texto() const;

protected:
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;
};
