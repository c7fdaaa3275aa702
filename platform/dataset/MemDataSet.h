#pragma once
// A writable dataset held in memory: the columns declared in FieldDefs, the
// rows added by Append/Insert and Post or handed over with SetFilas. The
// rows outlive Close, so a closed and reopened dataset shows them again.
#include "platform/dataset/DataSet.h"

namespace fw::dataset {

class TMemDataSet : public TDataSet {
    Q_OBJECT
public:
    explicit TMemDataSet(QObject* Owner = nullptr);

    QList<TFieldDef> FieldDefs;
    // Adds a column to FieldDefs (the dataset must be closed).
    void AddFieldDef(const QString& Name, fw::db::TColumnKind DataType, int Size = 0);
    // Replaces the rows (one value per FieldDef); the cursor goes to the
    // first one when the dataset is open.
    void SetFilas(const QList<TFila>& Filas);
    // The rows as they stand, the open dataset's changes included.
    QList<TFila> Filas() const;
    // Removes every row.
    void EmptyDataSet();

protected:
    void InternalOpen() override;
    void InternalClose() override;
    // The rows are the dataset's own: a refresh keeps them.
    void InternalRefresh() override;

private:
    QList<TFila> guardadas_;
};

} // namespace fw::dataset
