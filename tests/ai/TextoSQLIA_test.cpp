// The statement the model wrote: cleaned and laid out on lines.
#include "ai/TextoSQLIA.h"

#include <gtest/gtest.h>

using namespace fw::ai;

// Each row pairs a statement as received with the exact text FormatSql must give back. Breaks are
// CR LF, and ON, AND and OR start a line indented by two blanks. A keyword that begins a new line
// comes out in upper case, so "left   join" gives "LEFT JOIN", while the leading select and words
// inside a line keep the case written.
TEST(TextoSQLIATest, StatementsAreLaidOutClauseByClause)
{
    struct Caso {
        const char* Escrita;
        const char* Esperada;
    };
    const Caso casos[] = {
        {"select c.Nombre, sum(f.Total) from CLIENTE c left   join FACTURA f on f.CodigoCliente = c.Codigo where "
         "c.Codigo > 3 and f.Total > 0 or c.Codigo = 1 group by c.Nombre having sum(f.Total) > 10 order by 2",
         "select c.Nombre, sum(f.Total)\r\nFROM CLIENTE c\r\nLEFT JOIN FACTURA f\r\n  ON f.CodigoCliente = c.Codigo"
         "\r\nWHERE c.Codigo > 3\r\n  AND f.Total > 0\r\n  OR c.Codigo = 1\r\nGROUP BY c.Nombre\r\nHAVING "
         "sum(f.Total) > 10\r\nORDER BY 2"},
        {"SELECT a FROM X INNER JOIN Y ON 1=1 JOIN Z ON 2=2 RIGHT JOIN W ON 3=3 FULL JOIN V ON 4=4",
         "SELECT a\r\nFROM X\r\nINNER JOIN Y\r\n  ON 1=1\r\nJOIN Z\r\n  ON 2=2\r\nRIGHT JOIN W\r\n  ON 3=3\r\nFULL "
         "JOIN V\r\n  ON 4=4"},
        {"SELECT * FROM (select 1 AS uno) t", "SELECT *\r\nFROM (select 1 AS uno) t"}, // no blank before it
        {"  <ins>SELECT</ins>\r\n  Nombre\tFROM <INS class=\"x\">CLIENTE</ins>  ", "SELECT Nombre\r\nFROM CLIENTE"},
        {"", ""},
    };
    // The written statement goes into the failure message, which is how a failing row is told from
    // the rest.
    for (const Caso& c : casos)
        EXPECT_EQ(FormatSql(QString::fromUtf8(c.Escrita)), QString::fromUtf8(c.Esperada)) << c.Escrita;
}

TEST(TextoSQLIATest, CleaningAndLineBreaks)
{
    // Neither the case of the tag nor its attributes matter; the run CR LF, tab and blank shrinks
    // to one blank and the ends are trimmed.
    EXPECT_EQ(CleanSqlText(QStringLiteral(" a\r\n\t b <ins data-x='1'>c</INS> ")), QStringLiteral("a b c"));
    EXPECT_EQ(CleanSqlText(QStringLiteral("<insert>")), QStringLiteral("<insert>")); // only the ins tag
    // A lone LF, a lone CR and the pair each give one CR LF. The pair counts once, and the empty
    // line between d and e stays.
    EXPECT_EQ(NormalizeLineBreaks(QStringLiteral("a\nb\r\nc\rd\r\n\ne")), QStringLiteral("a\r\nb\r\nc\r\nd\r\n\r\ne"));
}
