// Range conditions for filters and listings, the adjustment of the SQL
// service's statements, the table of a SELECT and quoted value lists.
#include "helpers/RangosSQL.h"
#include "platform/format/Regional.h"

#include <gtest/gtest.h>

namespace {

// One test installs other regional settings, which change how bounds are read, so they are
// restored on both sides of each test.
class RangosSQLTest : public ::testing::Test {
protected:
    void SetUp() override { fw::RestablecerAjustesRegionales(); }
    void TearDown() override { fw::RestablecerAjustesRegionales(); }
};

// The first four fields follow the argument order of CondicionRango. Esperado is the exact text of
// the condition, brackets and blanks included.
struct CasoRango {
    QString Campo, Desde, Hasta, Tipo, Esperado;
};

// Takes a pointer and a count because the tables differ in length. EXPECT lets the remaining cases
// run after a failure, and the type and bounds printed tell which one failed.
void ComprobarRangos(const CasoRango* Casos, size_t Cuantos)
{
    for (size_t k = 0; k < Cuantos; ++k) {
        const CasoRango& c = Casos[k];
        // The filler shows that CondicionRango replaces its output instead of adding to it.
        QString r = QStringLiteral("basura");
        CondicionRango(c.Campo, c.Desde, c.Hasta, c.Tipo, r);
        EXPECT_EQ(r, c.Esperado) << c.Tipo.toStdString() << " [" << c.Desde.toStdString() << "] ["
                                 << c.Hasta.toStdString() << "]";
    }
}

TEST_F(RangosSQLTest, TextRangesQuoteTheirBounds)
{
    // Equal bounds shrink to one equality. An empty lower bound adds the IS NULL branch for
    // ftString, since an empty text and NULL both count as no value, but not for ftMemo. Type
    // names are matched with their exact case: ftSmallInt and FTINTEGER are not the integer types,
    // so their bounds are quoted as text. Apostrophes are doubled, which keeps a bound such as "x'
    // OR '1'='1" inside its literal.
    const CasoRango casos[] = {
        {"Codigo", "A", "B", "ftString", "(Codigo >= 'A' AND Codigo <= 'B')"},
        {"Codigo", "", "B", "ftString", "((Codigo >= '' AND Codigo <= 'B') OR (Codigo IS NULL))"},
        {"Codigo", "A", "A", "ftString", "(Codigo = 'A')"},
        {"Codigo", "", "", "ftString", "((Codigo = '') OR (Codigo IS NULL))"},
        {"Codigo", "", "B", "ftMemo", "(Codigo >= '' AND Codigo <= 'B')"},
        {"Numero", "1", "2", "ftSmallInt", "(Numero >= '1' AND Numero <= '2')"},
        {"Numero", "1", "2", "FTINTEGER", "(Numero >= '1' AND Numero <= '2')"},
        {"Nombre", "O'Neil", "Z", "ftString", "(Nombre >= 'O''Neil' AND Nombre <= 'Z')"},
        {"Nombre", "x' OR '1'='1", "x' OR '1'='1", "ftString", "(Nombre = 'x'' OR ''1''=''1')"},
        {"Nombre", "a'); DROP TABLE x; --", "z", "ftString", "(Nombre >= 'a''); DROP TABLE x; --' AND Nombre <= 'z')"},
    };
    ComprobarRangos(casos, std::size(casos));
}

TEST_F(RangosSQLTest, IntegerRangesReadTheirBoundsAsIntegers)
{
    // A bound that is not wholly an integer becomes 0; that covers "2,5" and also 9999999999,
    // which does not fit in 32 bits. A lower bound of 0 adds the IS NULL branch, but -5 to 7 does
    // not, though it spans zero. An unreadable upper bound gives a range that selects nothing,
    // such as 3 to 0. Bounds are compared after reading, so " 7" and "+7" make one equality. In
    // the cast form the NULL check uses the bare column, and the two blanks before the second CAST
    // are part of the expected text.
    const CasoRango casos[] = {
        {"Numero", "0", "99", "ftInteger", "((Numero >= 0 AND Numero <= 99) OR (Numero IS NULL))"},
        {"Numero", "abc", "abc", "ftInteger", "((Numero = 0) OR (Numero IS NULL))"},
        {"Numero", "5", "5", "ftSmallint", "(Numero = 5)"},
        {"Numero", " 7", "+7", "ftInteger", "(Numero = 7)"},
        {"Numero", "-5", "007", "ftInteger", "(Numero >= -5 AND Numero <= 7)"},
        {"Numero", "", "10", "ftSmallint", "((Numero >= 0 AND Numero <= 10) OR (Numero IS NULL))"},
        {"Numero", "1; DROP TABLE x", "9", "ftInteger", "((Numero >= 0 AND Numero <= 9) OR (Numero IS NULL))"},
        {"Numero", "3", "1; DROP TABLE x", "ftInteger", "(Numero >= 3 AND Numero <= 0)"},
        {"Numero", "3", "9999999999", "ftInteger", "(Numero >= 3 AND Numero <= 0)"},
        {"Numero", "2,5", "3.5", "ftInteger", "((Numero = 0) OR (Numero IS NULL))"},
        {"Ref", "10", "20", "CAST_AS_INTEGER", "(CAST(Ref AS INTEGER) >= 10 AND  CAST(Ref AS INTEGER) <= 20)"},
        {"Ref", "0", "20", "CAST_AS_INTEGER",
         "((CAST(Ref AS INTEGER) >= 0 AND  CAST(Ref AS INTEGER) <= 20) OR (Ref IS NULL))"},
        {"Ref", "7", "7", "CAST_AS_INTEGER", "(CAST(Ref AS INTEGER) = 7)"},
        {"Ref", "7", "7' OR 1=1", "CAST_AS_INTEGER", "(CAST(Ref AS INTEGER) >= 7 AND  CAST(Ref AS INTEGER) <= 0)"},
    };
    ComprobarRangos(casos, std::size(casos));
}

TEST_F(RangosSQLTest, FloatRangesAreWrittenInTheSqlNumberForm)
{
    // Both "12.5" and "12,5" are read under the default settings, and the result has a point and
    // six decimals, so "12,5" and "12.500000" make one equality. A zero lower bound counts as no
    // value however it is written, "0.000000" included, and adds the IS NULL branch. Text that is
    // no number, "nan" among it, becomes 0.
    const CasoRango casos[] = {
        {"Importe", "12.5", "100", "ftFloat", "(Importe >= 12.500000 AND Importe <= 100.000000)"},
        {"Importe", "0.000000", "99.5", "ftBCD",
         "((Importe >= 0.000000 AND Importe <= 99.500000) OR (Importe IS NULL))"},
        {"Importe", "12,5", "12.500000", "ftFloat", "(Importe = 12.500000)"},
        {"Importe", "-3.25", "1E3", "ftBCD", "(Importe >= -3.250000 AND Importe <= 1000.000000)"},
        {"Importe", "", "5", "ftFloat", "((Importe >= 0.000000 AND Importe <= 5.000000) OR (Importe IS NULL))"},
        {"Importe", "1; DROP TABLE x", "5", "ftFloat",
         "((Importe >= 0.000000 AND Importe <= 5.000000) OR (Importe IS NULL))"},
        {"Importe", "1", "5) OR (1=1", "ftBCD", "(Importe >= 1.000000 AND Importe <= 0.000000)"},
        {"Importe", "0.5", "nan", "ftFloat", "(Importe >= 0.500000 AND Importe <= 0.000000)"},
    };
    ComprobarRangos(casos, std::size(casos));

    // The SQL number form does not follow the regional settings.
    fw::TAjustesRegionales inglesa;
    inglesa.SeparadorDecimal = u'.';
    inglesa.SeparadorMiles = u',';
    fw::SetAjustesRegionales(inglesa);
    // Now the comma separates thousands, so "1,000.25" is read as 1000.25, while the output keeps
    // the same form as above.
    const CasoRango ingleses[] = {
        {"Importe", "12.5", "1,000.25", "ftFloat", "(Importe >= 12.500000 AND Importe <= 1000.250000)"},
    };
    ComprobarRangos(ingleses, std::size(ingleses));
}

TEST_F(RangosSQLTest, DateRangesAreWrittenAsIsoDates)
{
    // A number is a count of days from 30/12/1899, so 45292 is 1 January 2024. The time of day is
    // dropped: "45292,75" is six in the evening of that day and still equals "01/01/2024". Empty
    // or unreadable text becomes day 0, which as a lower bound adds the IS NULL branch; a negative
    // day does so too, but day 1 does not. The last day accepted is 2958465, the end of year 9999.
    // Beyond it, 3000000 falls back to day 0 and, as an upper bound, leaves a range that selects
    // nothing.
    const CasoRango casos[] = {
        {"Campo", "45292", "45322", "ftDate", "(Campo >= '2024-01-01 00:00:00' AND Campo <= '2024-01-31 00:00:00')"},
        {"Campo", "45292,75", "01/01/2024", "ftDateTime", "(Campo = '2024-01-01 00:00:00')"},
        {"Campo", "15/01/2024 10:30", "31/1/2024", "ftDateTime",
         "(Campo >= '2024-01-15 00:00:00' AND Campo <= '2024-01-31 00:00:00')"},
        {"Campo", "", "45322", "ftDate",
         "((Campo >= '1899-12-30 00:00:00' AND Campo <= '2024-01-31 00:00:00') OR (Campo IS NULL))"},
        {"Campo", "0", "45322", "ftDate",
         "((Campo >= '1899-12-30 00:00:00' AND Campo <= '2024-01-31 00:00:00') OR (Campo IS NULL))"},
        {"Campo", "1", "1", "ftDate", "(Campo = '1899-12-31 00:00:00')"},
        {"Campo", "abc'; DROP TABLE x; --", "45322", "ftDate",
         "((Campo >= '1899-12-30 00:00:00' AND Campo <= '2024-01-31 00:00:00') OR (Campo IS NULL))"},
        {"Campo", "-693593", "2958465", "ftDate",
         "((Campo >= '0001-01-01 00:00:00' AND Campo <= '9999-12-31 00:00:00') OR (Campo IS NULL))"},
        {"Campo", "45292", "3000000", "ftDate", "(Campo >= '2024-01-01 00:00:00' AND Campo <= '1899-12-30 00:00:00')"},
    };
    ComprobarRangos(casos, std::size(casos));
}

TEST_F(RangosSQLTest, AjustarComparacionesVacias)
{
    struct Caso {
        QString Sentencia, Esperado;
    };
    // Only comparisons after the real WHERE are widened. The word inside a literal or inside the
    // name NOWHERE does not count, so the assignments after SET stay as they are. The left side
    // must be a plain column: a COALESCE call or the literal 'a b' is left alone, and so is A=''
    // written without blanks. Double-quoted texts become single-quoted ones, with inner
    // apostrophes doubled and "" reduced to one double quote; the contents of single-quoted
    // literals are not touched. An unclosed literal stays unclosed.
    const Caso casos[] = {
        {"SELECT * FROM T WHERE A = '' AND B <> ''",
         "SELECT * FROM T WHERE (A = '' OR A IS NULL) AND (B <> '' AND B IS NOT NULL)"},
        {"SELECT * FROM T WHERE A = \"\" AND B <> \"\"",
         "SELECT * FROM T WHERE (A = '' OR A IS NULL) AND (B <> '' AND B IS NOT NULL)"},
        {"SELECT \"a\", B FROM T", "SELECT 'a', B FROM T"},
        {"UPDATE T SET A = '' WHERE B = ''", "UPDATE T SET A = '' WHERE (B = '' OR B IS NULL)"},
        {"UPDATE T SET Nota = 'WHERE', A = '' WHERE B = 1", "UPDATE T SET Nota = 'WHERE', A = '' WHERE B = 1"},
        {"UPDATE NOWHERE SET A = '' WHERE B = 1", "UPDATE NOWHERE SET A = '' WHERE B = 1"},
        {"SELECT * FROM T WHERE Nombre = 'say \"hi\"'", "SELECT * FROM T WHERE Nombre = 'say \"hi\"'"},
        {"SELECT * FROM T WHERE Nombre = 'it''s \"x\"' AND A = \"\"",
         "SELECT * FROM T WHERE Nombre = 'it''s \"x\"' AND (A = '' OR A IS NULL)"},
        {"SELECT * FROM T WHERE Nota = 'A = '''' B' AND C <> ''",
         "SELECT * FROM T WHERE Nota = 'A = '''' B' AND (C <> '' AND C IS NOT NULL)"},
        {"SELECT * FROM T WHERE \"O'Neil\" = Nombre", "SELECT * FROM T WHERE 'O''Neil' = Nombre"},
        {"SELECT * FROM T WHERE A = \"a\"\"b\"", "SELECT * FROM T WHERE A = 'a\"b'"},
        {"SELECT * FROM T WHERE COALESCE(A, '') = '' AND B = ''",
         "SELECT * FROM T WHERE COALESCE(A, '') = '' AND (B = '' OR B IS NULL)"},
        {"SELECT * FROM T WHERE 'a b' = '' OR (T.A = '')",
         "SELECT * FROM T WHERE 'a b' = '' OR ((T.A = '' OR T.A IS NULL))"},
        {"select * from t where a = ''", "select * from t where (a = '' OR a IS NULL)"},
        {"SELECT *\r\nFROM T\r\nWHERE\r\nA = ''", "SELECT *\r\nFROM T\r\nWHERE\r\n(A = '' OR A IS NULL)"},
        {"SELECT * FROM T WHERE A = '''x'", "SELECT * FROM T WHERE A = '''x'"},
        {"SELECT * FROM T WHERE A = 'abc", "SELECT * FROM T WHERE A = 'abc"},
        {"SELECT * FROM T WHERE A = \"abc", "SELECT * FROM T WHERE A = 'abc"},
        {"SELECT * FROM T WHERE A='' AND B = 1", "SELECT * FROM T WHERE A='' AND B = 1"},
        {"", ""},
    };
    for (const Caso& c : casos) {
        QString r = QStringLiteral("basura");
        AjustarComparacionesVacias(c.Sentencia, r);
        EXPECT_EQ(r, c.Esperado) << c.Sentencia.toStdString();
    }
    QString s = QStringLiteral("SELECT * FROM T WHERE A = \"\""); // the same variable in and out
    // Both arguments are the same string here, so the function must not clear its output before it
    // has finished reading the statement.
    AjustarComparacionesVacias(s, s);
    EXPECT_EQ(s, QStringLiteral("SELECT * FROM T WHERE (A = '' OR A IS NULL)"));
}

TEST_F(RangosSQLTest, NombreTablaSentencia)
{
    struct Caso {
        QString Sentencia, Esperado;
    };
    // The name comes back in upper case, with its schema if it has one. The keyword is looked for
    // in upper case only, so the lower-case statement gives an empty name. A bracket, a tab or a
    // line break may follow FROM in place of a blank.
    const Caso casos[] = {
        {"SELECT Codigo FROM articulo WHERE X = 1", "ARTICULO"},
        {"select codigo from articulo", ""},
        {"SELECT COUNT(*) FROM(Articulo)", "ARTICULO"},
        {"SELECT A\r\nFROM  general.Usuario\r\nWHERE B = 1", "GENERAL.USUARIO"},
        {"SELECT A\nFROM\tT", "T"},
        {"SELECT A FROM", ""},
        {"", ""},
    };
    for (const Caso& c : casos) {
        // Three cases expect an empty name, and the filler shows that the output is cleared for
        // them too.
        QString r = QStringLiteral("basura");
        NombreTablaSentencia(c.Sentencia, r);
        EXPECT_EQ(r, c.Esperado) << c.Sentencia.toStdString();
    }
}

TEST_F(RangosSQLTest, ListaEntrecomillada)
{
    struct Caso {
        QString Texto, Esperado;
    };
    // Empty items are dropped, and a text with no items gives one empty literal, so an IN list
    // made from it still has a value. One blank on either side of a comma goes with the comma and
    // the others are kept: " a ,  b " gives ' a' and ' b '. Apostrophes are doubled within each
    // item, so an item cannot end its own literal.
    const Caso casos[] = {
        {"a, b,,c,", "'a','b','c'"},
        {"a,b", "'a','b'"},
        {"", "''"},
        {",,", "''"},
        {",a", "'a'"},
        {"a", "'a'"},
        {" a ,  b ", "' a',' b '"},
        {"O'Neil,x", "'O''Neil','x'"},
        {"x') OR ('1'='1", "'x'') OR (''1''=''1'"},
    };
    for (const Caso& c : casos) {
        QString r = QStringLiteral("basura");
        ListaEntrecomillada(c.Texto, r);
        EXPECT_EQ(r, c.Esperado) << c.Texto.toStdString();
    }
}

} // namespace
