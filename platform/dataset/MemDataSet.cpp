/*
 * Keeps rows in memory and feeds them to the base dataset. While closed, guardadas_ is the only
 * copy of the rows; InternalOpen builds the fields from FieldDefs and hands that copy to the base,
 * whose FilasMemoria then holds the current rows until InternalClose copies them back. Ordenadas
 * sorts by the index in use when rows are handed over, the dataset opens or an index is chosen,
 * not when a row is posted or the data refreshed. Index and field names match without regard to
 * case.
 */
#include "platform/dataset/MemDataSet.h"

#include <QDateTime>

#include <algorithm>

namespace fw::dataset {

namespace memDataSet {

// Types left out, such as booleans or texts made of digits, end up compared as text in Comparar.
bool EsNumero(const QVariant& V)
{
    switch (V.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// -1, 0 or 1 as A stands before, with or after B.
int Comparar(const QVariant& A, const QVariant& B)
{
    const bool nulaA = !A.isValid() || A.isNull();
    const bool nulaB = !B.isValid() || B.isNull();
    // Settled before any conversion, because a null would turn into 0 or an empty text and tie
    // with a real one.
    if (nulaA || nulaB)
        return nulaA == nulaB ? 0 : nulaA ? -1 : 1;
    // Mixed numeric types meet as double: Int 2 ties with Double 2.0, and 9 stands before 10,
    // which as texts would go the other way.
    if (EsNumero(A) && EsNumero(B)) {
        const double a = A.toDouble(), b = B.toDouble();
        return a < b ? -1 : a > b ? 1 : 0;
    }
    // One date is enough to compare both as date-times. A plain date counts as its midnight, so it
    // stands before the same day at 08:00.
    if (A.typeId() == QMetaType::QDateTime || B.typeId() == QMetaType::QDateTime || A.typeId() == QMetaType::QDate
        || B.typeId() == QMetaType::QDate) {
        const QDateTime a = A.toDateTime(), b = B.toDateTime();
        return a < b ? -1 : a > b ? 1 : 0;
    }
    const int c = QString::compare(A.toString(), B.toString(), Qt::CaseInsensitive);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

} // namespace memDataSet

TMemDataSet::TMemDataSet(QObject* Owner) : TDataSet(Owner) { }

void TMemDataSet::AddFieldDef(const QString& Name, fw::db::TColumnKind DataType, int Size)
{
    // The fields are built from FieldDefs in InternalOpen, so a column added later would have no
    // field.
    if (Active())
        throw TDataSetError(QStringLiteral("No se pueden añadir columnas a un conjunto de datos abierto"));
    FieldDefs.append(TFieldDef{Name, DataType, Size});
}

void TMemDataSet::SetFilas(const QList<TFila>& Filas)
{
    // Sorting comes first because it may throw when the index names an absent column; the rows
    // held are then still untouched.
    guardadas_ = Ordenadas(Filas);
    if (Active()) {
        Cancel();
        AsignarFilas(guardadas_);
        First();
    }
}

QList<TFila> TMemDataSet::Filas() const
{
    // guardadas_ does not follow the edits made while open, so the base's rows are the ones to
    // return.
    return Active() ? FilasMemoria() : guardadas_;
}

void TMemDataSet::EmptyDataSet()
{
    SetFilas({});
}

void TMemDataSet::InternalOpen()
{
    DefinirCampos(FieldDefs);
    // Sorted again because FieldDefs or the index may have changed since the rows were kept.
    guardadas_ = Ordenadas(guardadas_);
    AsignarFilas(guardadas_);
}

void TMemDataSet::AddIndex(const QString& Name, const QString& Fields, bool Descending)
{
    QStringList campos;
    // "A; B;" gives the fields A and B. Whether they exist is checked only when rows are sorted.
    for (const QString& c : Fields.split(u';', Qt::SkipEmptyParts))
        campos << c.trimmed();
    for (TIndice& i : indices_)
        if (i.Nombre.compare(Name, Qt::CaseInsensitive) == 0) {
            // Redeclaring keeps the index's place in IndexNames and does not reorder the rows,
            // even if it is the one in use.
            i = TIndice{Name, campos, Descending};
            return;
        }
    indices_.append(TIndice{Name, campos, Descending});
}

void TMemDataSet::DeleteIndex(const QString& Name)
{
    indices_.removeIf([&](const TIndice& i) { return i.Nombre.compare(Name, Qt::CaseInsensitive) == 0; });
    if (indice_.compare(Name, Qt::CaseInsensitive) == 0)
        indice_.clear();
}

// The pointer goes into indices_, so it holds only until that list changes.
const TMemDataSet::TIndice* TMemDataSet::IndiceEnUso() const
{
    if (indice_.isEmpty())
        return nullptr;
    for (const TIndice& i : indices_)
        if (i.Nombre.compare(indice_, Qt::CaseInsensitive) == 0)
            return &i;
    return nullptr;
}

void TMemDataSet::SetIndexName(const QString& Name)
{
    // Checked before indice_ changes, so an unknown name leaves the previous index in use.
    if (!Name.isEmpty()) {
        const bool existe = std::any_of(indices_.cbegin(), indices_.cend(), [&](const TIndice& i) {
            return i.Nombre.compare(Name, Qt::CaseInsensitive) == 0;
        });
        if (!existe)
            throw TDataSetError(QStringLiteral("No existe el índice ") + Name);
    }
    indice_ = Name;
    if (!Active()) {
        guardadas_ = Ordenadas(guardadas_);
        return;
    }
    CheckBrowseMode();
    guardadas_ = Ordenadas(FilasMemoria());
    AsignarFilas(guardadas_);
    First();
}

QString TMemDataSet::IndexFieldNames() const
{
    const TIndice* i = IndiceEnUso();
    return i ? i->Campos.join(u';') : QString();
}

bool TMemDataSet::IndexDescending() const
{
    const TIndice* i = IndiceEnUso();
    return i && i->Descendente;
}

QStringList TMemDataSet::IndexNames() const
{
    QStringList r;
    for (const TIndice& i : indices_)
        r << i.Nombre;
    return r;
}

// Turns the index's field names into column positions once, then sorts the copy it was given by
// them.
QList<TFila> TMemDataSet::Ordenadas(QList<TFila> Filas) const
{
    const TIndice* indice = IndiceEnUso();
    if (!indice)
        return Filas;
    QList<int> posiciones;
    for (const QString& c : indice->Campos) {
        int p = -1;
        for (int k = 0; k < FieldDefs.size(); ++k)
            if (FieldDefs.at(k).Name.compare(c, Qt::CaseInsensitive) == 0)
                p = k;
        if (p < 0)
            throw TDataSetError(QStringLiteral("El índice ") + indice->Nombre
                                + QStringLiteral(" nombra un campo que no existe: ") + c);
        posiciones << p;
    }
    const bool descendente = indice->Descendente;
    // The first field that differs decides: on "A;B", (1,2) goes after (1,1). A row too short for
    // a column counts as null there. Descending flips each comparison, so nulls then go last,
    // while ties still return false and keep their order.
    std::stable_sort(Filas.begin(), Filas.end(), [&](const TFila& A, const TFila& B) {
        for (int p : posiciones) {
            const int c =
                memDataSet::Comparar(p < A.size() ? A.at(p) : QVariant(), p < B.size() ? B.at(p) : QVariant());
            if (c != 0)
                return descendente ? c > 0 : c < 0;
        }
        return false;
    });
    return Filas;
}

void TMemDataSet::InternalClose()
{
    guardadas_ = FilasMemoria();
}

void TMemDataSet::InternalRefresh()
{
    // Taken from the live rows first; reassigning the old guardadas_ would lose what was posted
    // since opening.
    guardadas_ = FilasMemoria();
    AsignarFilas(guardadas_);
}

} // namespace fw::dataset
