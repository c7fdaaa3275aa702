// Structure lines into DDL, on the dialects of both engines.
#include "data/TEstructurasTablas.h"

#include <gtest/gtest.h>

using fw::db::TColumnKind;
using fw::db::TDbEngine;
using fw::db::TDialect;

#include "tests/fixtures/QtPrint.h"

namespace {

// Runs each test once per engine: GetParam() picks the dialect that d holds, and the expected
// texts are either built from that dialect or chosen by engine, so one table of cases serves both.
// The lines go through TEstructurasTablas as plain text and no connection is opened. A column line
// reads table/C/position/field/type/size/, with a * after the last slash for a key column; an
// index line reads table/I/position/name/fields.
class EstructurasScriptTest : public ::testing::TestWithParam<TDbEngine> {
protected:
    // GoogleTest sets the parameter before it builds the fixture, so GetParam() can already be
    // read in the constructor.
    EstructurasScriptTest() : d(TDialect::Create(GetParam())) { }
    QString Columna(const QString& linea) const { return TEstructurasTablas::GetSQLColumnDefinition(linea, *d); }
    // Gives the CHECK text that the dialect adds to a column. It is empty where the engine's own
    // type holds the limit, so an expected value can append it without asking which engine is
    // running. Size counts for text; integer kinds leave it at 0.
    QString Tope(const char* Nombre, TColumnKind Kind, int Size = 0) const
    {
        return d->ColumnCheck(QLatin1String(Nombre), Kind, Size);
    }
    std::unique_ptr<TDialect> d;
};

INSTANTIATE_TEST_SUITE_P(Motores, EstructurasScriptTest, ::testing::Values(TDbEngine::SQLite, TDbEngine::PostgreSQL));

// Compares whole definitions: name, type, default and check. Texts and memos default to '',
// numbers to 0, and dates and blobs carry no default. The field name sets the scale of a decimal:
// Cambio and FactorConversion get 12, Precio gets 8, and so does CambioMedio, which shows that
// Cambio is not matched as a prefix.
TEST_P(EstructurasScriptTest, ColumnDefinitionsFollowTheDialectTypes)
{
    struct Caso {
        const char* linea;
        QString esperado;
    };
    // Names are adapted before use, in the column and in its check alike: Año becomes A_o and
    // Cod-Postal becomes CodPostal. Type names depend on case: ftSmallint and ftSmallInt are both
    // known, FTSTRING is not. A blob ignores its size, so 500 and 0 give the same type.
    const Caso casos[] = {
        {"T/C/1/Nombre/ftString/40/",
         "Nombre " + d->ColumnType(TColumnKind::Text, 40) + " DEFAULT ''" + Tope("Nombre", TColumnKind::Text, 40)},
        {"T/C/1/Nombre/ftWideString/15/",
         "Nombre " + d->ColumnType(TColumnKind::Text, 15) + " DEFAULT ''" + Tope("Nombre", TColumnKind::Text, 15)},
        {"T/C/1/Nombre/ftAnsiString/5/",
         "Nombre " + d->ColumnType(TColumnKind::Text, 5) + " DEFAULT ''" + Tope("Nombre", TColumnKind::Text, 5)},
        {"T/C/1/N/ftSmallint/0/",
         "N " + d->ColumnType(TColumnKind::SmallInt) + " DEFAULT 0" + Tope("N", TColumnKind::SmallInt)},
        {"T/C/1/N/ftSmallInt/0/",
         "N " + d->ColumnType(TColumnKind::SmallInt) + " DEFAULT 0" + Tope("N", TColumnKind::SmallInt)},
        {"T/C/1/N/ftInteger/0/*",
         "N " + d->ColumnType(TColumnKind::Integer) + " DEFAULT 0" + Tope("N", TColumnKind::Integer)},
        {"T/C/1/Cambio/ftFloat/0/", "Cambio " + d->ColumnType(TColumnKind::Decimal, 28, 12) + " DEFAULT 0"},
        {"T/C/1/FactorConversion/ftBCD/0/",
         "FactorConversion " + d->ColumnType(TColumnKind::Decimal, 28, 12) + " DEFAULT 0"},
        {"T/C/1/CambioMedio/ftFloat/0/", "CambioMedio " + d->ColumnType(TColumnKind::Decimal, 28, 8) + " DEFAULT 0"},
        {"T/C/1/Precio/ftFloat/0/", "Precio " + d->ColumnType(TColumnKind::Decimal, 28, 8) + " DEFAULT 0"},
        {"T/C/1/Fecha/ftDateTime/0/", "Fecha " + d->ColumnType(TColumnKind::DateTime)},
        {"T/C/1/Foto/ftBlob/0/", "Foto " + d->ColumnType(TColumnKind::Blob)},
        {"T/C/1/Foto/ftBlob/500/", "Foto " + d->ColumnType(TColumnKind::Blob)},
        {"T/C/1/Foto/ftGraphic/0/", "Foto " + d->ColumnType(TColumnKind::Blob)},
        {"T/C/1/Notas/ftMemo/0/", "Notas " + d->ColumnType(TColumnKind::Memo) + " DEFAULT ''"},
        {"T/C/1/Año/ftInteger/0/",
         "A_o " + d->ColumnType(TColumnKind::Integer) + " DEFAULT 0" + Tope("A_o", TColumnKind::Integer)},
        {"T/C/1/Cod-Postal/ftString/10/", "CodPostal " + d->ColumnType(TColumnKind::Text, 10) + " DEFAULT ''"
                                              + Tope("CodPostal", TColumnKind::Text, 10)},
        // Unsupported types, other kinds of line and names that are no
        // identifiers give no column.
        {"T/C/1/Activo/ftBoolean/0/", QString()},
        {"T/C/1/Dia/ftDate/0/", QString()},
        {"T/C/1/X/FTSTRING/10/", QString()},
        {"T/I/1/Nombre/Nombre", QString()},
        {"T/C/1/a; DROP TABLE T/ftString/10/", QString()},
        {"T/C/1/Nombre/ftString/diez/", QString()},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Columna(QString::fromUtf8(c.linea)), c.esperado) << c.linea;
    // Only the start is compared, because the rest of an auto-increment column is not spelled out
    // here; the next test adds that it has no CHECK.
    EXPECT_TRUE(Columna(QStringLiteral("T/C/1/Id/ftAutoInc/0/*")).startsWith(QLatin1String("Id ")));
}

// The size of a text and the range of an integer hold in the database as
// well, where the engine's type does not hold them by itself.
TEST_P(EstructurasScriptTest, ColumnsCarryTheChecksOfTheirSizeOrRange)
{
    const bool pg = GetParam() == TDbEngine::PostgreSQL;
    // The checks are written out by hand instead of being asked of the dialect. In the test above
    // both sides come from the same ColumnCheck, so a wrong text there would still match; here it
    // would not. PostgreSQL needs no check for integers, since its smallint and integer types hold
    // exactly these ranges.
    const struct {
        const char* linea;
        const char* sqlite;
        const char* postgres;
    } casos[] = {
        {"T/C/1/CodigoEquipo/ftString/30/*", " CHECK (length(CodigoEquipo) <= 30)",
         " CHECK (char_length(CodigoEquipo) <= 30)"},
        {"T/C/1/Intervalo/ftSmallint/0/", " CHECK (Intervalo BETWEEN -32768 AND 32767)", ""},
        {"T/C/1/Proveedor/ftInteger/0/", " CHECK (Proveedor BETWEEN -2147483648 AND 2147483647)", ""},
        {"T/C/1/Libre/ftString/0/", "", ""},
        {"T/C/1/Notas/ftMemo/0/", "", ""},
        {"T/C/1/Precio/ftFloat/0/", "", ""},
        {"T/C/1/Id/ftAutoInc/0/*", "", ""},
    };
    for (const auto& c : casos) {
        const QString columna = Columna(QString::fromUtf8(c.linea));
        const QString esperado = QString::fromUtf8(pg ? c.postgres : c.sqlite);
        // An empty expectation needs its own branch: endsWith() is true for an empty string, so a
        // column with an unwanted CHECK would pass.
        if (esperado.isEmpty())
            EXPECT_FALSE(columna.contains(QLatin1String("CHECK"))) << columna.toStdString();
        else
            EXPECT_TRUE(columna.endsWith(esperado)) << columna.toStdString();
    }
}

TEST_P(EstructurasScriptTest, TableStatementCarriesTheKeyConstraintAndIndexes)
{
    // The columns come as Serie, Numero but the <Primary> line says Numero;Serie, so the test can
    // tell which of the two sets the key order. The SQL line must add no statement.
    const QStringList lineas = {
        QStringLiteral("PEDIDO/C/1/Serie/ftInteger/0/*"),    QStringLiteral("PEDIDO/C/2/Numero/ftInteger/0/*"),
        QStringLiteral("PEDIDO/C/3/Cliente/ftString/10/"),   QStringLiteral("PEDIDO/I/1/<Primary>/Numero;Serie"),
        QStringLiteral("PEDIDO/I/2/Cliente/Cliente;Numero"), QStringLiteral("PEDIDO/SQL/1/UPDATE PEDIDO SET X = 1"),
    };
    QString error;
    const QStringList s = TEstructurasTablas::GetSentenciasTabla(lineas, *d, QStringLiteral("Tabla,Indices"), &error);
    // Has to stop the test on a mismatch, because s[0] and s[1] are read below.
    ASSERT_EQ(s.size(), 2) << error.toStdString();
    EXPECT_TRUE(s[0].startsWith(QLatin1String("CREATE TABLE PEDIDO (Serie ")));
    // The key in the order of the <Primary> line; key columns never null.
    EXPECT_TRUE(s[0].endsWith(QLatin1String(", CONSTRAINT PEDIDO_Clave1 PRIMARY KEY (Numero, Serie))")))
        << s[0].toStdString();
    // Two is exact: Serie and Numero carry the *, while Cliente does not and stays nullable.
    EXPECT_EQ(s[0].count(QLatin1String("NOT NULL")), 2);
    EXPECT_EQ(s[1], QStringLiteral("CREATE INDEX PEDIDO_Cliente ON PEDIDO (Cliente, Numero)"));
    EXPECT_TRUE(error.isEmpty());

    // The parts are matched as whole words: Tablas does not count as Tabla, so only the index
    // comes out. With Tabla present both statements come, joined by "; " with nothing after the
    // last.
    EXPECT_EQ(TEstructurasTablas::GetScriptTabla(lineas, *d, QStringLiteral("Indices,Tablas")), s[1]);
    EXPECT_EQ(TEstructurasTablas::GetScriptTabla(lineas, *d, QStringLiteral("Tabla,Indices,Tablas")),
              s[0] + QStringLiteral("; ") + s[1]);

    // Without "*" lines there is no key constraint; without fields, nothing.
    const QString sinClave = TEstructurasTablas::GetScriptTabla({QStringLiteral("LIBRE/C/1/A/ftInteger/0/")}, *d);
    EXPECT_FALSE(sinClave.contains(QLatin1String("CONSTRAINT")));
    EXPECT_EQ(TEstructurasTablas::GetScriptTabla({QStringLiteral("LIBRE/I/1/A/A")}, *d, QStringLiteral("Tabla")),
              QString());
    EXPECT_EQ(TEstructurasTablas::GetScriptTabla({}, *d), QString());
}

// One bad line voids the whole list: no statement comes back even when the other lines are valid,
// and the error says what was wrong. GetSQLColumnDefinition() answers the same kind of line with
// just an empty text. A and a count as the same field, so names are compared without case.
TEST_P(EstructurasScriptTest, LinesThatCannotBecomeDdlAreNamedErrors)
{
    struct Caso {
        QStringList lineas;
        const char* contiene;
    };
    const Caso casos[] = {
        {{QStringLiteral("T/C/1/A/ftInteger/0/*"), QStringLiteral("T/C/2/Activo/ftBoolean/0/")}, "ftBoolean"},
        {{QStringLiteral("T/C/1/A b/ftInteger/0/")}, "Nombre de campo no válido"},
        {{QStringLiteral("T X/C/1/A/ftInteger/0/")}, "Nombre de tabla no válido"},
        {{QStringLiteral("T/C/1/A/ftInteger/0/"), QStringLiteral("T/C/2/a/ftInteger/0/")}, "Campo repetido"},
        {{QStringLiteral("T/C/1/A/ftInteger/0/"), QStringLiteral("T/I/2/Malo/A);DROP TABLE T")}, "índice"},
        {{QStringLiteral("T/C/1/A/ftString/x/")}, "Longitud no válida"},
    };
    for (const Caso& c : casos) {
        // Declared inside the loop so that a message left by one case cannot satisfy the next.
        QString error;
        EXPECT_TRUE(
            TEstructurasTablas::GetSentenciasTabla(c.lineas, *d, QStringLiteral("Tabla,Indices"), &error).isEmpty());
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.contiene))) << error.toStdString() << " / " << c.contiene;
    }
}

TEST_P(EstructurasScriptTest, TemporaryDefinitionsNameTheirTableAndInstance)
{
    // The lines of a temporary definition start with the slash, leaving the table name empty for
    // the caller to supply.
    const QString cuerpo = QStringLiteral("\r\n/C/1/Numero/ftInteger/0/*\r\n/I/1/<Primary>/Numero\r\n");
    struct Caso {
        QString primera;
        int instancia;
    };
    // The instance is the whole number after the title, so 15 gives 15 and not 5; without a
    // number, or with x in its place, it is 0.
    const Caso casos[] = {{QStringLiteral("Tabla Temporal"), 0},
                          {QStringLiteral("Tabla Temporal 2"), 2},
                          {QStringLiteral("Tabla Temporal x"), 0},
                          {QStringLiteral("Tabla Temporal 15"), 15}};
    for (const Caso& c : casos) {
        EXPECT_TRUE(TEstructurasTablas::EsDefinicionTablaTemporal(c.primera + cuerpo));
        EXPECT_EQ(TEstructurasTablas::InstanciaTablaTemporal(c.primera + cuerpo), c.instancia)
            << c.primera.toStdString();
    }
    EXPECT_FALSE(TEstructurasTablas::EsDefinicionTablaTemporal(QStringLiteral("T/C/1/A/ftInteger/0/")));
    // The given name goes in front of each line, so /C/1/Numero becomes TEMP_X/C/1/Numero. Neither
    // the title nor the empty end after the last line break yields a line.
    EXPECT_EQ(
        TEstructurasTablas::LineasTablaTemporal(QStringLiteral("Tabla Temporal") + cuerpo, QStringLiteral("TEMP_X")),
        QStringList(
            {QStringLiteral("TEMP_X/C/1/Numero/ftInteger/0/*"), QStringLiteral("TEMP_X/I/1/<Primary>/Numero")}));
    const QStringList s = TEstructurasTablas::GetSentenciasTablaTemporal(QStringLiteral("Tabla Temporal 1") + cuerpo,
                                                                         QStringLiteral("TEMP_X"), *d);
    // One statement, since the <Primary> line ends up as the constraint inside CREATE TABLE and
    // makes no index of its own.
    ASSERT_EQ(s.size(), 1);
    EXPECT_TRUE(s[0].endsWith(QLatin1String("CONSTRAINT TEMP_X_Clave1 PRIMARY KEY (Numero))")));
}

} // namespace
