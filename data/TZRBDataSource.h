#pragma once
// The data source of the program's forms. Besides linking a dataset to the
// data-aware controls, it drives master/detail between keyed tables: a
// detail TZRBTable names this data source as its MasterSource and lists in
// MasterFields the master's fields that match, in order, the first fields
// of its index. Whenever the master's row or data changes, every such
// detail gets the range of the master's current values, so each detail
// shows only the rows of the master's row.
//
// The details are the TZRBTable components of the data source's owner (its
// QObject parent's children, in order) whose MasterSource is this one.
#include "data/TZRBEnlaceDataSource.h"
#include "platform/dataset/DataSource.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class TZRBTable;

// What the data source asks of the paging grid that shows it. The grid
// registers itself as MyGrid when its data source is set and implements
// this; any other widget set as MyGrid only answers whether it is showing.
class TZRBRejillaDataSource {
public:
    virtual ~TZRBRejillaDataSource() = default;
    virtual bool MultiSeleccion() const = 0;
    // The number of data rows the grid shows.
    virtual int FilasVisibles() const = 0;
    // Places the scroll thumb by the keyed table's position.
    virtual void SetScrollPosicion() = 0;
};

class TZRBDataSource : public fw::dataset::TDataSource, public TZRBEnlaceDataSource {
    Q_OBJECT
public:
    explicit TZRBDataSource(QObject* Owner = nullptr);

    // The grid that shows this data source (the paging grid, which comes
    // with its own unit); nullptr when none does.
    QObject* MyGrid() const { return fMyGrid.data(); }
    void SetMyGrid(QObject* Valor) { fMyGrid = Valor; }

    // Set while a range is applied to this data source's own table: the
    // form's state-change handler stays quiet meanwhile.
    bool AplicandoSetRange = false;
    // Set while this data source's table gives its fields their display
    // widths back: the details are left alone meanwhile.
    bool AsignandoDisplayWidth = false;

    // Run once the form has set its handlers: keeps the form's OnDataChange
    // and OnStateChange in FOldDataChangeEvent and FOldStateChangeEvent and
    // puts the data source's hooks in their place. Calling it again keeps
    // the form's handlers as they are.
    void Loaded();
    std::function<void(fw::dataset::TDataSource&, fw::dataset::TField*)> FOldDataChangeEvent;
    std::function<void(fw::dataset::TDataSource&)> FOldStateChangeEvent;

    // Applies the master's current values to one detail table (when its
    // MasterSource is this data source).
    void actualizarTableDetail(TZRBTable& TableDetail) override;

    // ---- What the keyed table asks of the data source that shows it ----
    void SetAplicandoSetRange(bool Valor) override { AplicandoSetRange = Valor; }
    void SetAsignandoDisplayWidth(bool Valor) override { AsignandoDisplayWidth = Valor; }
    bool RejillaVisible() const override;
    bool RejillaMultiSeleccion() const override;
    int FilasRejilla() const override;

private:
    friend struct TGanchoCambioDatosDataSource;
    friend struct TGanchoCambioEstadoDataSource;

    // Steps of the master/detail update shared by the data-change
    // notification (every detail, Campo the field written or nullptr) and
    // actualizarTableDetail (the one table given in Unica).
    void ActualizarDetalles(fw::dataset::TField* Campo, TZRBTable* Unica);
    void AplicarRangoDetalle(TZRBTable& Detalle, fw::dataset::TField* Campo);

    QPointer<QObject> fMyGrid;
};
