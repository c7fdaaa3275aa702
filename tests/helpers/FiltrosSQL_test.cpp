// Readable summaries of from-to ranges.
#include "helpers/FiltrosSQL.h"
#include "tests/fixtures/QtPrint.h"

#include <gtest/gtest.h>

namespace {

// Checks that each name|from|to line becomes a readable Desde and Hasta pair, with the name split
// at its capitals, and that a line with both limits empty is dropped.
TEST(FiltrosSQLTest, RangeSummary)
{
    QString r;
    TextoRangos("CodigoArticulo|A|ZZZ\r\nFechaEntrega||\r\nNumeroPedido|5|\r\nSerie||B", r);
    EXPECT_EQ(r, "Desde Codigo Articulo: A, Hasta Codigo Articulo: ZZZ, "
                 "Desde Numero Pedido: 5, Hasta Numero Pedido: , "
                 "Desde Serie: , Hasta Serie: B, ");
    TextoRangos("FechaEntrega||", r);
    EXPECT_EQ(r, "");
    TextoRangos("", r);
    EXPECT_EQ(r, "");
}

} // namespace
