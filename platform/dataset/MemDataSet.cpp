#include "platform/dataset/MemDataSet.h"

namespace fw::dataset {

TMemDataSet::TMemDataSet(QObject* Owner) : TDataSet(Owner) { }

void TMemDataSet::AddFieldDef(const QString& Name, fw::db::TColumnKind DataType, int Size)
{
    if (Active())
        throw TDataSetError(QStringLiteral("No se pueden añadir columnas a un conjunto de datos abierto"));
    FieldDefs.append(TFieldDef{Name, DataType, Size});
}

void TMemDataSet::SetFilas(const QList<TFila>& Filas)
{
    guardadas_ = Filas;
    if (Active()) {
        Cancel();
        AsignarFilas(guardadas_);
        First();
    }
}

QList<TFila> TMemDataSet::Filas() const
{
    return Active() ? FilasMemoria() : guardadas_;
}

void TMemDataSet::EmptyDataSet()
{
    SetFilas({});
}

void TMemDataSet::InternalOpen()
{
    DefinirCampos(FieldDefs);
    AsignarFilas(guardadas_);
}

void TMemDataSet::InternalClose()
{
    guardadas_ = FilasMemoria();
}

void TMemDataSet::InternalRefresh()
{
    guardadas_ = FilasMemoria();
    AsignarFilas(guardadas_);
}

} // namespace fw::dataset
