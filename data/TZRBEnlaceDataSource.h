#pragma once
// The keyed table's side of the link with the data source that shows it, on
// its own so that the program's data source (TZRBDataSource) can declare it
// without pulling in the table and, through it, the whole dataset.
class TZRBTable;

// What the table asks of the data source that shows it. The program's data
// source (TZRBDataSource) implements it next to fw::dataset::TDataSource; a
// plain data source simply answers nothing to these questions.
class TZRBEnlaceDataSource {
public:
    virtual ~TZRBEnlaceDataSource() = default;
    // Set while the table applies a range (the data source keeps the form's
    // state-change handler quiet meanwhile).
    virtual void SetAplicandoSetRange(bool Valor) = 0;
    // Set while the table gives its fields their display widths back (the
    // data source leaves the details alone meanwhile).
    virtual void SetAsignandoDisplayWidth(bool Valor) = 0;
    // The grid that shows the data source: whether it is showing, whether it
    // allows selecting several rows, how many data rows it shows.
    virtual bool RejillaVisible() const { return false; }
    virtual bool RejillaMultiSeleccion() const { return false; }
    virtual int FilasRejilla() const { return 0; }
    // Applies the master's current values to TableDetail (SetRange through
    // AplicarRangoMaestro); called by the table when MasterSource is set to a
    // data source whose dataset is open.
    virtual void actualizarTableDetail(TZRBTable& TableDetail) = 0;
};
