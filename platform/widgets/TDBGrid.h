#pragma once
// A plain data grid: it shows the rows that its data source's dataset
// offers around the current row (FilasAlrededor), as many as fit, and keeps
// its current row on the dataset's. Moving in the grid (arrows, pages, a
// click) moves the dataset; editing a cell starts the edit through the
// data source (AutoEdit) and writes the cell's text into the field. The
// grid never asks for more rows than it shows on either side, so it works
// on datasets that hand their rows over by blocks.
#include "platform/dataset/DataSource.h"

#include <QPointer>
#include <QTableView>

namespace fw::ui {

struct TColumn {
    QString FieldName;
    QString Title;      // empty: the field's DisplayLabel
    int Width = -1;     // pixels; -1: from the field's DisplayWidth
    bool Visible = true;
};

class TDBGridModel;

class TDBGrid : public QTableView {
    Q_OBJECT
public:
    explicit TDBGrid(QWidget* Parent = nullptr);

    fw::dataset::TDataSource* DataSource() const { return dataSource_.data(); }
    void SetDataSource(fw::dataset::TDataSource* Valor);
    // Empty: every visible field of the dataset, in order.
    QList<TColumn> Columns() const { return columns_; }
    void SetColumns(const QList<TColumn>& Valor);
    bool ReadOnly = false;
    // Rows shown: as many as the view's height holds (at least one).
    int FilasVisibles() const;
    // The row of the view that holds the dataset's current row (-1: none).
    int FilaActual() const;
    // The field of a column of the view.
    fw::dataset::TField* CampoDeColumna(int Columna) const;

protected:
    void keyPressEvent(QKeyEvent* Evento) override;
    void resizeEvent(QResizeEvent* Evento) override;

private:
    friend class TDBGridModel;
    void Refrescar();
    void AlCambiarFilaVista(const QModelIndex& Actual, const QModelIndex& Anterior);

    QPointer<fw::dataset::TDataSource> dataSource_;
    QList<QMetaObject::Connection> conexiones_;
    QList<TColumn> columns_;
    TDBGridModel* modelo_;
    bool sincronizando_ = false;
};

} // namespace fw::ui
