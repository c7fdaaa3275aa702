#pragma once
// A writable dataset held in memory: the columns declared in FieldDefs, the
// rows added by Append/Insert and Post or handed over with SetFilas. The
// rows outlive Close, so a closed and reopened dataset shows them again.
//
// Named indexes order the rows: AddIndex declares one (its fields joined by
// ";", ascending or descending over all of them), SetIndexName puts the
// rows in its order (a stable sort: rows equal on its fields keep their
// order) and keeps them so for the rows handed over later. Numbers and
// dates compare as such, texts without regard to case, empty values first.
#include "platform/dataset/DataSet.h"

#include <QStringList>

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

    // ---- Named indexes ----
    // Declares (or redeclares) the index Name on Fields ("A;B").
    void AddIndex(const QString& Name, const QString& Fields, bool Descending = false);
    // Forgets the index; when it was the one in use, none is.
    void DeleteIndex(const QString& Name);
    // Orders the rows by the index Name (the cursor goes to the first row);
    // empty: no index, the rows stay as they stand. An unknown name throws.
    void SetIndexName(const QString& Name);
    QString IndexName() const { return indice_; }
    // The fields of the index in use, ";"-joined; empty when none.
    QString IndexFieldNames() const;
    bool IndexDescending() const;
    QStringList IndexNames() const;

protected:
    void InternalOpen() override;
    void InternalClose() override;
    // The rows are the dataset's own: a refresh keeps them.
    void InternalRefresh() override;

private:
    struct TIndice {
        QString Nombre;
        QStringList Campos;
        bool Descendente = false;
    };
    const TIndice* IndiceEnUso() const;
    // Rows sorted by the index in use (as they are when none).
    QList<TFila> Ordenadas(QList<TFila> Filas) const;

    QList<TFila> guardadas_;
    QList<TIndice> indices_;
    QString indice_;
};

} // namespace fw::dataset
