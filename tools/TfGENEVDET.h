#pragma once
// The detail grid window: the rows behind a figure (the delivery notes of a
// work order, the pending orders of a customer…), read-only, with a totals
// line, filters by a cell's value and a programmable listing of what it
// shows. Its creator (a module's VerDetalle… routine), in this order: makes
// it, sets its caption, its columns (SetColumnas) and CamposTotalizadores,
// prepares QueryDetalle (run through TModuloDatos::EjecutarQuery) or opens
// TablaDetalle, binds it (Mostrar), which shows the window modally.
//
// Headless use: a responder (SetResponder) plays the user on the shown
// window.
#include "common/dialogs/TDialogoComun.h"
#include "platform/widgets/TDBGrid.h"

#include <QString>

class QLabel;
class QMenu;
class QPushButton;
class TZRBDataSource;
class TZRBDBGrid;
class TZRBQuery;
class TZRBTable;
namespace fw::dataset {
class TDataSet;
}

class TfGENEVDET : public TDialogoModal<TfGENEVDET> {
    Q_OBJECT
public:
    explicit TfGENEVDET(QWidget* Parent = nullptr);

    TZRBDBGrid* DBGrid1 = nullptr;
    QLabel* PanelTotales = nullptr;
    QPushButton* pbSalir = nullptr;
    TZRBDataSource* DataSource1 = nullptr;
    TZRBTable* TablaDetalle = nullptr;
    TZRBQuery* QueryDetalle = nullptr;
    QMenu* PopupMenu1 = nullptr;
    // ";"-separated names of the numeric fields to total; empty: no totals.
    QString CamposTotalizadores;

    // The grid's columns, rebuilt.
    void SetColumnas(const QList<fw::ui::TColumn>& Columnas);
    // Binds the data source and the grid to DataSet and shows the window
    // modally; its creator frees it afterwards.
    void Mostrar(fw::dataset::TDataSet* DataSet);

    // The totals line: "Total Name: sum" for each name, joined by ", ",
    // each followed by two blanks.
    void CalcularTotales();

    // Handlers.
    Q_INVOKABLE void FiltrarRegistrosporValorClick(QObject* Sender);
    Q_INVOKABLE void CancelarFiltros1Click();
    Q_INVOKABLE void ListadoProgramable1Click();
    Q_INVOKABLE void BuscarDatosDBEdit() { }
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;

protected:
    void showEvent(QShowEvent* Evento) override;
};
