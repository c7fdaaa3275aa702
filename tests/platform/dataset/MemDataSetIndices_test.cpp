// The named indexes of the in-memory dataset: ascending and descending
// orders, ties kept in the order they stood in, numbers and dates compared as such,
// rows handed over later kept in the index's order.
#include "platform/dataset/MemDataSet.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace fw::dataset;
using fw::db::TColumnKind;

namespace {

QStringList Codigos(TMemDataSet& Ds)
{
    QStringList r;
    Ds.First();
    while (!Ds.Eof()) {
        r << Ds.FieldByName("Codigo")->AsString();
        Ds.Next();
    }
    return r;
}

} // namespace

TEST(MemDataSetIndices, OrdenesConNombre)
{
    TMemDataSet ds;
    ds.AddFieldDef("Codigo", TColumnKind::Text, 10);
    ds.AddFieldDef("Numero", TColumnKind::Integer);
    ds.AddFieldDef("Fecha", TColumnKind::DateTime);
    const QDateTime d1(QDate(2026, 1, 5), QTime()), d2(QDate(2025, 12, 31), QTime());
    ds.SetFilas({TFila{"b", 10, d1}, TFila{"A", 9, d2}, TFila{"c", 100, d1}, TFila{"a2", 10, QVariant()}});
    ds.Open();
    EXPECT_EQ(ds.IndexName(), QString());
    EXPECT_EQ(ds.IndexFieldNames(), QString());

    ds.AddIndex("PorNumero", "Numero;Codigo");
    ds.AddIndex("PorCodigoDesc", "Codigo", true);
    ds.AddIndex("PorFecha", "Fecha");
    struct Caso {
        const char* Indice;
        QStringList Esperado;
    };
    for (const Caso& c : {Caso{"PorNumero", {"A", "a2", "b", "c"}}, Caso{"PorCodigoDesc", {"c", "b", "a2", "A"}},
                          Caso{"PorFecha", {"a2", "A", "c", "b"}}}) {
        ds.SetIndexName(c.Indice);
        EXPECT_EQ(Codigos(ds), c.Esperado) << c.Indice;
        EXPECT_EQ(ds.RecNo(), 4);
    }
    EXPECT_EQ(ds.IndexFieldNames(), "Fecha");
    EXPECT_FALSE(ds.IndexDescending());

    // Rows handed over later come in the index's order; an index deleted
    // while in use leaves none in use and the rows as they stand.
    ds.SetIndexName("PorCodigoDesc");
    ds.SetFilas({TFila{"x", 1, d1}, TFila{"z", 2, d1}, TFila{"y", 3, d1}});
    EXPECT_EQ(Codigos(ds), QStringList({"z", "y", "x"}));
    ds.DeleteIndex("PorCodigoDesc");
    EXPECT_EQ(ds.IndexName(), QString());
    EXPECT_EQ(ds.IndexNames(), QStringList({"PorNumero", "PorFecha"}));
    EXPECT_EQ(Codigos(ds), QStringList({"z", "y", "x"}));
    EXPECT_THROW(ds.SetIndexName("NoExiste"), TDataSetError);
}
