// The page cache of a document's lines: a page a call, pages drawn again
// read nothing, and a grid that scrolls on reads more pages at once.
#include "helpers/PaginaLineas.h"

#include <gtest/gtest.h>

#include <QList>
#include <QPair>

namespace paginaLineasTest {

// A document of Lineas lines whose value is the line's number times ten;
// every call of the loader is kept.
struct TDocumento {
    int Lineas = 0;
    QList<QPair<int, int>> Llamadas;
    fw::TPaginaLineas<int>::TCargador Cargador()
    {
        return [this](int Desde, int Hasta) {
            Llamadas << qMakePair(Desde, Hasta);
            QHash<int, int> r;
            for (int l = qMax(1, Desde); l <= qMin(Hasta, Lineas); ++l)
                r.insert(l, l * 10);
            return r;
        };
    }
};

TEST(PaginaLineasTest, WithoutReadAheadEachPageIsOneCallAndIsReadOnce)
{
    TDocumento d{100};
    fw::TPaginaLineas<int> pagina(10);
    for (int vuelta = 0; vuelta < 2; ++vuelta)
        for (int l = 1; l <= 35; ++l)
            ASSERT_EQ(pagina.Valor(1, l, d.Cargador()), l * 10) << l;
    EXPECT_EQ(d.Llamadas, (QList<QPair<int, int>>{{1, 10}, {11, 20}, {21, 30}, {31, 40}}));
    EXPECT_EQ(pagina.Lecturas(), 4);
    // A line its page did not find has no value and reads nothing again.
    EXPECT_EQ(pagina.Valor(1, 101, d.Cargador()), 0);
    EXPECT_EQ(pagina.Valor(1, 105, d.Cargador()), 0);
    EXPECT_EQ(pagina.Lecturas(), 5);
}

// Scrolling on (down or up) from the pages read last doubles the pages of
// each call up to the most allowed; a jump elsewhere reads one page again.
TEST(PaginaLineasTest, AGridScrollingOnReadsMorePagesAtOnce)
{
    TDocumento d{1000};
    fw::TPaginaLineas<int> pagina(10, 4);
    for (int l = 1; l <= 160; ++l)
        ASSERT_EQ(pagina.Valor(7, l, d.Cargador()), l * 10) << l;
    EXPECT_EQ(d.Llamadas, (QList<QPair<int, int>>{{1, 10}, {11, 30}, {31, 70}, {71, 110}, {111, 150}, {151, 190}}));
    // A jump to the end, then up.
    d.Llamadas.clear();
    for (int l = 1000; l >= 951; --l)
        ASSERT_EQ(pagina.Valor(7, l, d.Cargador()), l * 10) << l;
    EXPECT_EQ(d.Llamadas, (QList<QPair<int, int>>{{991, 1000}, {971, 990}, {931, 970}}));
    // Another document, or the lines forgotten, start again with a page.
    d.Llamadas.clear();
    EXPECT_EQ(pagina.Valor(8, 11, d.Cargador()), 110);
    EXPECT_EQ(pagina.Valor(8, 21, d.Cargador()), 210);
    pagina.Olvidar();
    EXPECT_EQ(pagina.Valor(8, 31, d.Cargador()), 310);
    EXPECT_EQ(d.Llamadas, (QList<QPair<int, int>>{{11, 20}, {21, 40}, {31, 40}}));
}

// Made to grow four times a call, a walk reads 1, 4, 16 pages, then the
// most allowed, and the values are the same.
TEST(PaginaLineasTest, AFasterGrowthReadsTheSameLinesInFewerCalls)
{
    TDocumento d{1000};
    fw::TPaginaLineas<int> pagina(10, 16, 4);
    for (int l = 1; l <= 400; ++l)
        ASSERT_EQ(pagina.Valor(7, l, d.Cargador()), l * 10) << l;
    EXPECT_EQ(d.Llamadas, (QList<QPair<int, int>>{{1, 10}, {11, 50}, {51, 210}, {211, 370}, {371, 530}}));
    EXPECT_EQ(pagina.Lecturas(), 5);
}

} // namespace paginaLineasTest
