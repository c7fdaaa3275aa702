// The conditions built by CondicionRango and the statements adjusted by
// AjustarComparacionesVacias select the same rows on SQLite and on
// PostgreSQL: NULLs and empty texts, case-insensitive text keys, integers,
// decimals, date-times and whole numbers kept in a text column.
#include "helpers/RangosSQL.h"
#include "platform/format/Regional.h"
#include "tests/fixtures/TestDb.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <gtest/gtest.h>

#include <memory>

using namespace fw::db;

namespace {

// Runs the generated SQL against a real table, since two engines can accept the same text and
// still select different rows. SetUp opens a database, creates RANGOSPRUEBA and fills it with
// seven rows; FilasDeRango turns a range into a condition and Filas returns the IDs selected.
// Expected results are therefore lists of IDs from the rows in SetUp, and a change to a row there
// must be carried into the tables of both tests.
class RangosSQLBaseDatosTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Stands before the server is created, so a skipped run opens no database.
        FW_REQUIRE_ENGINE_OR_SKIP();
        // Bounds such as "12,5" and "31/01/2024" are read with the regional settings, so these
        // must be the default ones.
        fw::RestablecerAjustesRegionales();
        server_ = std::make_unique<fwtest::TestServer>();
        c_ = server_->OpenDatabase(server_->Unique(QStringLiteral("RANGOS")));
        // The column types come from the connection's dialect, which lets one CREATE TABLE serve
        // both engines. REF is text that holds whole numbers, for the CAST_AS_INTEGER ranges.
        const TDialect& d = c_->Dialect();
        Ejecutar(QStringLiteral("CREATE TABLE RANGOSPRUEBA (ID %1 NOT NULL PRIMARY KEY, CODIGO %2, NUMERO %1, "
                                "REF %3, IMPORTE %4, FECHA %5)")
                     .arg(d.ColumnType(TColumnKind::Integer), d.ColumnType(TColumnKind::Text, 20),
                          d.ColumnType(TColumnKind::Text, 10), d.ColumnType(TColumnKind::Decimal, 12, 2),
                          d.ColumnType(TColumnKind::DateTime)));
        // Nulls that keep their type, so each bound parameter still tells the type of its column.
        const QVariant sinTexto(QMetaType::fromType<QString>());
        const QVariant sinEntero(QMetaType::fromType<int>());
        const QVariant sinReal(QMetaType::fromType<double>());
        const QVariant sinFecha(QMetaType::fromType<QDateTime>());
        const auto fecha = [](int a, int m, int d, int h = 0, int n = 0, int s = 0) {
            return QVariant(QDateTime(QDate(a, m, d), QTime(h, n, s)));
        };
        // Row 4 has an empty CODIGO and row 5 has NULL in all columns but ID, which tells the two
        // apart. Rows 6 and 7 carry a double quote and an apostrophe. Row 7 is dated at noon on 31
        // January, so it falls outside a range that ends at that day's midnight.
        const QList<QVariantList> filas = {
            {1, QStringLiteral("A"), 0, QStringLiteral("5"), 0.0, fecha(2024, 1, 1)},
            {2, QStringLiteral("b"), 5, QStringLiteral("10"), 12.5, fecha(2024, 1, 15, 10, 30)},
            {3, QStringLiteral("C"), 99, QStringLiteral("20"), 100.0, fecha(2024, 1, 31)},
            {4, QString(QLatin1String("")), 100, QStringLiteral("25"), -3.25, fecha(2024, 2, 1)},
            {5, sinTexto, sinEntero, sinTexto, sinReal, sinFecha},
            {6, QStringLiteral("say \"hi\""), 7, QStringLiteral("7"), 7.5, fecha(2023, 12, 31, 23, 59, 59)},
            {7, QStringLiteral("O'Neil"), -1, QStringLiteral("100"), 1000.0, fecha(2024, 1, 31, 12)},
        };
        for (const QVariantList& fila : filas)
            Ejecutar(QStringLiteral("INSERT INTO RANGOSPRUEBA (ID, CODIGO, NUMERO, REF, IMPORTE, FECHA) "
                                    "VALUES (?, ?, ?, ?, ?, ?)"),
                     fila);
    }

    // ASSERT_TRUE leaves only this method, not its caller: a failed statement is recorded, and the
    // test goes on to its next line.
    void Ejecutar(const QString& Sql, const QVariantList& Parametros = {})
    {
        const TDbResult r = c_->Exec(Sql, Parametros);
        ASSERT_TRUE(r.Ok()) << r.Error.Text.toStdString() << " -- " << Sql.toStdString();
    }

    // The IDs of the rows a statement selects, in order.
    QList<int> Filas(const QString& Sql)
    {
        QList<int> ids;
        TDbError err;
        auto q = c_->Select(Sql, {}, &err);
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a method that returns a
        // value. The loop checks q again, so a failed SELECT gives an empty list along with a
        // recorded failure.
        EXPECT_TRUE(q) << err.Text.toStdString() << " -- " << Sql.toStdString();
        while (q && q->next())
            ids << q->value(0).toInt();
        return ids;
    }

    QList<int> FilasDeRango(const QString& Campo, const QString& Desde, const QString& Hasta, const QString& Tipo)
    {
        QString condicion;
        CondicionRango(Campo, Desde, Hasta, Tipo, condicion);
        return Filas(QStringLiteral("SELECT ID FROM RANGOSPRUEBA WHERE ") + condicion + QStringLiteral(" ORDER BY ID"));
    }

    // Declared before c_, and so destroyed after it: the connection goes while its server still
    // exists.
    std::unique_ptr<fwtest::TestServer> server_;
    std::unique_ptr<TDbConnection> c_;
};

TEST_F(RangosSQLBaseDatosTest, RangesSelectTheSameRowsOnBothEngines)
{
    struct Caso {
        QString Campo, Desde, Hasta, Tipo;
        QList<int> Esperado;
    };
    // A lower bound that is empty, zero or unreadable as a number also brings in the NULLs of row
    // 5. For instance, "1; DROP TABLE RANGOSPRUEBA" reads as 0, so the range up to 5 takes rows 1,
    // 2 and 5. Text ignores case: "a" to "c" finds A, b and C. REF is compared as numbers, so 7 to
    // 25 finds 10, 20, 25 and 7; compared as text, '7' would sort after '25' and nothing would
    // match.
    const Caso casos[] = {
        {"CODIGO", "", "B", "ftString", {1, 2, 4, 5}},
        {"CODIGO", "a", "c", "ftString", {1, 2, 3}},
        {"CODIGO", "B", "B", "ftString", {2}},
        {"CODIGO", "O'Neil", "O'Neil", "ftString", {7}},
        {"CODIGO", "say \"hi\"", "say \"hi\"", "ftString", {6}},
        {"CODIGO", "x' OR '1'='1", "x' OR '1'='1", "ftString", {}},
        {"CODIGO", "A", "zzzz", "ftString", {1, 2, 3, 6, 7}},
        {"NUMERO", "0", "99", "ftInteger", {1, 2, 3, 5, 6}},
        {"NUMERO", "5", "100", "ftSmallint", {2, 3, 4, 6}},
        {"NUMERO", "1; DROP TABLE RANGOSPRUEBA", "5", "ftInteger", {1, 2, 5}},
        {"REF", "7", "25", "CAST_AS_INTEGER", {2, 3, 4, 6}},
        {"REF", "0", "9", "CAST_AS_INTEGER", {1, 5, 6}},
        {"REF", "100", "100", "CAST_AS_INTEGER", {7}},
        {"IMPORTE", "0.000000", "12.5", "ftBCD", {1, 2, 5, 6}},
        {"IMPORTE", "-5", "7.5", "ftFloat", {1, 4, 6}},
        {"IMPORTE", "12,5", "12.500000", "ftBCD", {2}},
        {"IMPORTE", "1; DROP TABLE RANGOSPRUEBA", "0", "ftFloat", {1, 5}},
        {"FECHA", "45292", "45322", "ftDate", {1, 2, 3}},
        {"FECHA", "", "31/01/2024", "ftDate", {1, 2, 3, 5, 6}},
        {"FECHA", "45322", "45322", "ftDateTime", {3}},
        {"FECHA", "31/12/2023", "01/01/2024", "ftDateTime", {1, 6}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(FilasDeRango(c.Campo, c.Desde, c.Hasta, c.Tipo), c.Esperado)
            << c.Campo.toStdString() << " " << c.Tipo.toStdString() << " [" << c.Desde.toStdString() << "] ["
            << c.Hasta.toStdString() << "]";
    // The bounds that held SQL were read as values: the table still exists with its seven rows.
    // Filas reads the first column, so the count arrives as a list of one.
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM RANGOSPRUEBA")), QList<int>{7});
}

TEST_F(RangosSQLBaseDatosTest, AdjustedStatementsTakeNullsForEmptyTexts)
{
    struct Caso {
        QString Sentencia;
        QList<int> Esperado;
    };
    // After adjustment, = '' finds both the empty text of row 4 and the NULL of row 5, and <> ''
    // leaves both out. The condition on NUMERO then keeps row 5 alone, which proves that the NULL
    // was matched. In the last case the doubled double quotes become single ones, and the
    // comparison ignores case, so row 6 is found.
    const Caso casos[] = {
        {"SELECT ID FROM RANGOSPRUEBA WHERE CODIGO = \"\" ORDER BY ID", {4, 5}},
        {"SELECT ID FROM RANGOSPRUEBA WHERE CODIGO <> '' ORDER BY ID", {1, 2, 3, 6, 7}},
        {"SELECT ID FROM RANGOSPRUEBA WHERE (CODIGO = '') AND NUMERO IS NULL ORDER BY ID", {5}},
        {"SELECT ID FROM RANGOSPRUEBA WHERE CODIGO = 'say \"hi\"' ORDER BY ID", {6}},
        {"SELECT ID FROM RANGOSPRUEBA WHERE CODIGO = \"O'Neil\" ORDER BY ID", {7}},
        {"SELECT ID FROM RANGOSPRUEBA WHERE CODIGO = 'a' OR CODIGO = \"SAY \"\"HI\"\"\" ORDER BY ID", {1, 6}},
    };
    for (const Caso& c : casos) {
        QString sql;
        AjustarComparacionesVacias(c.Sentencia, sql);
        EXPECT_EQ(Filas(sql), c.Esperado) << sql.toStdString();
    }

    QString update;
    // The = '' after SET is an assignment and must stay as it is; only the one after WHERE is
    // widened. No row starts with REF '0', so the rows found afterwards are exactly those updated.
    AjustarComparacionesVacias(QStringLiteral("UPDATE RANGOSPRUEBA SET REF = '0' WHERE CODIGO = ''"), update);
    Ejecutar(update);
    EXPECT_EQ(Filas(QStringLiteral("SELECT ID FROM RANGOSPRUEBA WHERE REF = '0' ORDER BY ID")), (QList<int>{4, 5}));
}

} // namespace
