// Dates, catalog and type names, on the engine of the run.
#include "platform/db/VarianteNula.h"
#include "tests/fixtures/TestDb.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QObject>

#include <gtest/gtest.h>

using namespace fw::db;

namespace {

// An ASSERT inside a helper returns from the helper only, so a failed statement is recorded with
// its SQL and the engine's text, yet the calling test runs on. The function has to return void for
// ASSERT_TRUE to compile.
void DialectTestExec(TDbConnection& c, const QString& sql, const QVariantList& params = {})
{
    const TDbResult r = c.Exec(sql, params);
    ASSERT_TRUE(r.Ok()) << r.Error.Text.toStdString() << " -- " << sql.toStdString();
}

} // namespace

// Writes three rows through bound parameters and reads them back through FromDb, which turns what
// the driver returns into a value of the asked kind. The rows are a full date and time, a date
// alone with a null time, and an invalid date and time.
TEST(Dialect, DatesAndTimesRoundTrip)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    fwtest::TestServer server;
    auto c = server.OpenDatabase(server.Unique("EMP"));
    const TDialect& d = c->Dialect();
    DialectTestExec(*c, QStringLiteral("CREATE TABLE EV (ID INTEGER PRIMARY KEY, AT %1, HOUR %2)")
                            .arg(d.ColumnType(TColumnKind::DateTime), d.ColumnType(TColumnKind::Time)));
    // A leap day near midnight and an hour whose parts are all one digit: a lost day, a shifted
    // zone or a missing leading zero would show in the comparisons below.
    const QDateTime at(QDate(2024, 2, 29), QTime(23, 59, 58));
    const QTime hour(7, 5, 3);
    DialectTestExec(*c, "INSERT INTO EV (ID, AT, HOUR) VALUES (?, ?, ?)", {1, at, hour});
    // A QDate bound to a date and time column has to be stored as midnight of that day. Row 2 is
    // read back as 2024-03-01 00:00, and its equality with a date literal further down depends on
    // that.
    DialectTestExec(*c, "INSERT INTO EV (ID, AT, HOUR) VALUES (?, ?, ?)", {2, QDate(2024, 3, 1), QVariant()});
    // Invalid Qt values have to reach the table as NULL, not as an empty text or a zero date. Row
    // 3 is read back as null and drops out of the date comparisons below.
    DialectTestExec(*c, "INSERT INTO EV (ID, AT, HOUR) VALUES (?, ?, ?)", {3, QDateTime(), QTime()});

    auto q = c->Select("SELECT AT, HOUR FROM EV ORDER BY ID");
    ASSERT_TRUE(q);
    ASSERT_TRUE(q->next());
    EXPECT_EQ(d.FromDb(q->value(0), TColumnKind::DateTime).toDateTime(), at);
    EXPECT_EQ(d.FromDb(q->value(1), TColumnKind::Time).toTime(), hour);
    ASSERT_TRUE(q->next());
    EXPECT_EQ(d.FromDb(q->value(0), TColumnKind::DateTime).toDateTime(), QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
    EXPECT_TRUE(d.FromDb(q->value(1), TColumnKind::Time).isNull());
    ASSERT_TRUE(q->next());
    EXPECT_TRUE(d.FromDb(q->value(0), TColumnKind::DateTime).isNull());
    q.reset();

    // Bound dates, literals and the stored values compare as dates.
    EXPECT_EQ(c->Scalar("SELECT COUNT(*) FROM EV WHERE AT >= ?", {QDate(2024, 2, 29)}).toInt(), 2);
    // Equality holds only if the literal written into the SQL has the same form as the value that
    // was bound, down to the seconds. An engine that compares dates as text would otherwise find
    // no row.
    EXPECT_EQ(c->Scalar("SELECT ID FROM EV WHERE AT = " + d.DateTimeLiteral(at)).toInt(), 1);
    EXPECT_EQ(c->Scalar("SELECT ID FROM EV WHERE AT = " + d.DateLiteral(QDate(2024, 3, 1))).toInt(), 2);
    EXPECT_EQ(c->Scalar("SELECT ID FROM EV WHERE HOUR = " + d.TimeLiteral(hour)).toInt(), 1);
    // Rows 1 and 2 lie in the past. Row 3 is NULL, and a comparison with NULL is not true, so the
    // count is 2 and not 3.
    EXPECT_EQ(c->Scalar("SELECT COUNT(*) FROM EV WHERE AT < " + d.NowExpression()).toInt(), 2);
    // An invalid date gives the bare word NULL, without quotes. It suits an assigned value; in a
    // comparison, AT = NULL matches no row.
    EXPECT_EQ(d.DateTimeLiteral(QDateTime()), "NULL");
    // The clause brings its own leading space, so a caller can append it straight to a statement.
    EXPECT_EQ(d.LimitClause(3), " LIMIT 3");
}

TEST(Dialect, CatalogListsColumnsIndexesAndKeyInOrder)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    fwtest::TestServer server;
    const QString emp = server.Unique("EMP");
    auto c = server.OpenDatabase(emp);
    const TDialect& d = c->Dialect();
    DialectTestExec(*c, QStringLiteral("CREATE TABLE ORDERLINE (ORDERNO %1 NOT NULL, LINE %2 NOT NULL, ITEM %3, "
                                       "QTY %4, PRICE %5, WHEN_AT %6, DONE %7, PRIMARY KEY (ORDERNO, LINE))")
                            .arg(d.ColumnType(TColumnKind::Text, 12), d.ColumnType(TColumnKind::Integer),
                                 d.ColumnType(TColumnKind::Text, 20), d.ColumnType(TColumnKind::Decimal, 12, 3),
                                 d.ColumnType(TColumnKind::Float), d.ColumnType(TColumnKind::DateTime),
                                 d.ColumnType(TColumnKind::Boolean)));
    // The index fields are deliberately in another order than the table's columns (ORDERNO, LINE,
    // ITEM), so a catalog reading that answered in column order would fail the check on this index
    // below.
    DialectTestExec(*c, "CREATE UNIQUE INDEX ORDERLINE_ITEM ON ORDERLINE (ITEM, LINE, ORDERNO)");
    DialectTestExec(*c, "CREATE INDEX ORDERLINE_AT ON ORDERLINE (WHEN_AT)");
    DialectTestExec(*c,
                    QStringLiteral("CREATE TABLE ALPHA (ID %1 PRIMARY KEY)").arg(d.ColumnType(TColumnKind::Integer)));

    // ALPHA was created last and is listed first, so the list is sorted by name. Names are put in
    // upper case before comparing because PostgreSQL folds unquoted names to lower case, while
    // SQLite keeps them as written.
    EXPECT_EQ(d.Tables(*c, emp).join(',').toUpper(), "ALPHA,ORDERLINE");
    EXPECT_TRUE(d.TableExists(*c, emp.toLower(), "orderline"));
    EXPECT_FALSE(d.TableExists(*c, emp, "NOPE"));

    // Text sizes are not kept by citext: the server reports them as 0.
    const int textSize = fwtest::UsingPostgres() ? 0 : 12;
    // The table is asked for as OrderLine here, orderline above and ORDERLINE below: the catalog
    // functions have to find it whatever the case of the name.
    const QList<TColumnInfo> cols = d.Columns(*c, emp, "OrderLine");
    struct Expected {
        const char* name;
        TColumnKind kind;
        int size;
        int scale;
        bool notNull;
    };
    // One entry per column, in the order of CREATE TABLE. This table was made without ColumnCheck,
    // so PostgreSQL has nowhere to keep the 12 and the 20 of the text columns, while a decimal
    // keeps its 12 and 3 in its own type.
    const Expected expected[] = {
        {"ORDERNO", TColumnKind::Text, textSize, 0, true},
        {"LINE", TColumnKind::Integer, 0, 0, true},
        {"ITEM", TColumnKind::Text, textSize ? 20 : 0, 0, false},
        {"QTY", TColumnKind::Decimal, 12, 3, false},
        {"PRICE", TColumnKind::Float, 0, 0, false},
        {"WHEN_AT", TColumnKind::DateTime, 0, 0, false},
        {"DONE", TColumnKind::Boolean, 0, 0, false},
    };
    // This has to be an ASSERT: the loop indexes the expected array by the position in cols, and
    // an extra column would read past its end.
    ASSERT_EQ(cols.size(), int(std::size(expected)));
    for (int i = 0; i < cols.size(); ++i) {
        EXPECT_EQ(cols[i].Name.toUpper(), expected[i].name);
        EXPECT_EQ(cols[i].Kind, expected[i].kind) << expected[i].name << " " << cols[i].TypeName.toStdString();
        EXPECT_EQ(cols[i].Size, expected[i].size) << expected[i].name;
        EXPECT_EQ(cols[i].Scale, expected[i].scale) << expected[i].name;
        EXPECT_EQ(cols[i].NotNull, expected[i].notNull) << expected[i].name;
    }

    const QList<TIndexInfo> indexes = d.Indexes(*c, emp, "ORDERLINE");
    // The key counts as an index and comes first; the others follow by name, so ORDERLINE_AT
    // precedes ORDERLINE_ITEM although it was created after it. The ASSERT protects the fixed
    // positions used below.
    ASSERT_EQ(indexes.size(), 3);
    EXPECT_TRUE(indexes[0].Primary);
    EXPECT_TRUE(indexes[0].Unique);
    EXPECT_EQ(indexes[0].Fields.join(',').toUpper(), "ORDERNO,LINE");
    EXPECT_EQ(indexes[1].Name.toUpper(), "ORDERLINE_AT");
    EXPECT_FALSE(indexes[1].Unique);
    EXPECT_EQ(indexes[2].Name.toUpper(), "ORDERLINE_ITEM");
    EXPECT_TRUE(indexes[2].Unique);
    EXPECT_FALSE(indexes[2].Primary);
    EXPECT_EQ(indexes[2].Fields.join(',').toUpper(), "ITEM,LINE,ORDERNO");
    EXPECT_EQ(d.PrimaryKey(*c, emp, "orderline").join(',').toUpper(), "ORDERNO,LINE");
    // ALPHA declares its key on the column itself, ORDERLINE in a clause of the table; both forms
    // are read alike.
    EXPECT_EQ(d.PrimaryKey(*c, emp, "ALPHA").join(',').toUpper(), "ID");
    // An unknown table gives an empty list, so a caller cannot tell it from a table without
    // indexes by this answer alone.
    EXPECT_TRUE(d.Indexes(*c, emp, "NOPE").isEmpty());
}

// A number beyond a real column's precision (NUMERIC(28,8): below 10^20)
// is refused by the server as a numeric overflow, told as such and never
// as a key already there; SQLite keeps it as a real without a word, which
// is why the fields refuse what they cannot keep before it is written.
TEST(Dialect, ANumberBeyondItsColumnIsANumericOverflowNotAKeyViolation)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    fwtest::TestServer server;
    auto c = server.OpenDatabase(server.Unique("EMP"));
    const TDialect& d = c->Dialect();
    DialectTestExec(*c, QStringLiteral("CREATE TABLE LINEA (LINEA INTEGER NOT NULL, CANTIDAD %1, PRIMARY KEY (LINEA))")
                            .arg(d.ColumnType(TColumnKind::Decimal, 28, 8)));
    DialectTestExec(*c, "INSERT INTO LINEA (LINEA, CANTIDAD) VALUES (1, 7)");
    // NUMERIC(28,8) leaves 28 - 8 = 20 digits before the point. 1e20 is the first whole number
    // with 21, so it tests the bound itself; the other value is far beyond it.
    for (const double grande : {1.2345678901234567e24, 1e20}) {
        SCOPED_TRACE(grande);
        const TDbResult r = c->Exec("INSERT INTO LINEA (LINEA, CANTIDAD) VALUES (2, ?)", {grande});
        if (!fwtest::UsingPostgres()) {
            EXPECT_TRUE(r.Ok()) << r.Error.Text.toStdString();
            // SQLite has stored the row, so it is removed for the next value to use key 2 again;
            // left there, the second pass would fail on the key. On PostgreSQL the refused insert
            // leaves nothing to remove.
            DialectTestExec(*c, "DELETE FROM LINEA WHERE LINEA = 2");
            continue;
        }
        ASSERT_FALSE(r.Ok());
        EXPECT_EQ(r.Error.Code, "22003");
        EXPECT_EQ(r.Error.Class, TDbErrorClass::NumericOverflow);
        EXPECT_EQ(TextoSistemaErrorMotor(r.Error),
                  QStringLiteral("¡El número introducido es demasiado grande para el campo que debe guardarlo!"));
    }
    // Just below the bound the column holds it.
    EXPECT_TRUE(c->Exec("INSERT INTO LINEA (LINEA, CANTIDAD) VALUES (3, ?)", {99999999999999.0}).Ok());
    // Rows 1 and 3 remain; no row with key 2 is left on either engine.
    EXPECT_EQ(c->Scalar("SELECT COUNT(*) FROM LINEA").toInt(), 2);
}

TEST(Dialect, ColumnChecksHoldTheSizesAndRangesTheTypesDoNot)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    fwtest::TestServer server;
    const QString emp = server.Unique("EMP");
    auto c = server.OpenDatabase(emp);
    const TDialect& d = c->Dialect();
    // Builds a column definition as name, type and check. The check is joined with no separator,
    // so ColumnCheck has to bring its own leading space, or be empty when the type needs none. A
    // size of 0 means that no size is declared.
    const auto columna = [&d](const char* nombre, TColumnKind kind, int size = 0) {
        return QLatin1String(nombre) + u' ' + d.ColumnType(kind, size)
               + d.ColumnCheck(QLatin1String(nombre), kind, size);
    };
    DialectTestExec(*c, QStringLiteral("CREATE TABLE EQUIPO (%1 NOT NULL, %2, %3, %4, %5, PRIMARY KEY (CODIGO))")
                            .arg(columna("CODIGO", TColumnKind::Text, 30), columna("INTERVALO", TColumnKind::SmallInt),
                                 columna("PROVEEDOR", TColumnKind::Integer), columna("NOTAS", TColumnKind::Memo),
                                 columna("LIBRE", TColumnKind::Text)));
    const bool pg = fwtest::UsingPostgres();
    struct Caso {
        const char* Que;
        QVariantList Valores;
        bool Admitido;
        bool Numero = false; // a number beyond its type: the server's own type refuses it
    };
    // Each limit is tried from both sides: 30 and 31 characters, -32768 and -32769, and for
    // integers 2147483647 against 3000000000, which needs a qlonglong to be bound whole. Every row
    // has its own CODIGO, so no refusal can come from the key. Nulls are admitted because a check
    // refuses only what is false, and a comparison with NULL is not.
    const Caso casos[] = {
        {"30 characters", {QString(30, u'A'), 1, 1}, true},
        {"31 characters", {QString(31, u'B'), 1, 1}, false},
        {"small integer at its ends", {"C", -32768, 2147483647}, true},
        {"small integer 99999", {"D", 99999, 1}, false, true},
        {"small integer -32769", {"E", -32769, 1}, false, true},
        {"integer 3000000000", {"F", 1, qlonglong(3000000000LL)}, false, true},
        {"nulls", {"G", QVariant(), QVariant()}, true},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.Que);
        const TDbResult r = c->Exec("INSERT INTO EQUIPO (CODIGO, INTERVALO, PROVEEDOR) VALUES (?, ?, ?)", k.Valores);
        EXPECT_EQ(r.Ok(), k.Admitido) << r.Error.Text.toStdString();
        if (k.Admitido)
            continue;
        // On SQLite all four refusals, the numbers included, come from the column checks and so
        // carry the same code.
        if (!pg)
            EXPECT_EQ(r.Error.Code, "275");
        // PostgreSQL refuses a number that does not fit its type as an overflow, before any check.
        // Only the 31 characters reach a check there, so the number cases must leave the loop
        // before the expectations for check violations.
        if (pg && k.Numero) {
            EXPECT_EQ(r.Error.Class, TDbErrorClass::NumericOverflow) << r.Error.Code.toStdString();
            EXPECT_EQ(TextoSistemaErrorMotor(r.Error),
                      QStringLiteral("¡El número introducido es demasiado grande para el campo que debe guardarlo!"));
            continue;
        }
        EXPECT_EQ(r.Error.Class, TDbErrorClass::CheckViolation) << r.Error.Code.toStdString();
        EXPECT_EQ(TextoSistemaErrorMotor(r.Error),
                  QStringLiteral("¡El valor introducido supera el tamaño o el rango permitido del campo!"));
    }
    // The rows admitted are the one with 30 characters, C and G.
    EXPECT_EQ(c->Scalar("SELECT COUNT(*) FROM EQUIPO").toInt(), 3);
    // A memo and a text without size take any length.
    DialectTestExec(*c, "UPDATE EQUIPO SET NOTAS = ?, LIBRE = ?", {QString(5000, u'n'), QString(5000, u'l')});
    // The size stands in the catalog on both engines, the check's or the type's.
    const QList<TColumnInfo> cols = d.Columns(*c, emp, "EQUIPO");
    ASSERT_EQ(cols.size(), 5);
    EXPECT_EQ(cols[0].Kind, TColumnKind::Text);
    // Unlike the catalog test above, this table was made with ColumnCheck, so the 30 can be read
    // back on PostgreSQL too.
    EXPECT_EQ(cols[0].Size, 30);
    EXPECT_EQ(cols[1].Kind, TColumnKind::SmallInt);
    EXPECT_EQ(cols[4].Size, 0);
    // A server type holds what needs no check.
    if (pg) {
        EXPECT_TRUE(d.ColumnCheck("N", TColumnKind::SmallInt).isEmpty());
        EXPECT_TRUE(d.ColumnCheck("N", TColumnKind::Integer).isEmpty());
    }
    EXPECT_TRUE(d.ColumnCheck("N", TColumnKind::Memo).isEmpty());
    EXPECT_TRUE(d.ColumnCheck("N", TColumnKind::Float).isEmpty());
}

TEST(Dialect, CatalogReachesAnotherLogicalDatabase)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    fwtest::TestServer server;
    const QString gen = server.Unique("GENERAL");
    // The connection is a temporary that closes at the end of this statement; the table stays. The
    // result is not looked at, so a failed CREATE would only show as a missing USUARIO below.
    server.OpenDatabase(gen)->Exec("CREATE TABLE USUARIO (CODIGO INTEGER PRIMARY KEY)");
    auto c = server.OpenDatabase(server.Unique("EMP"));
    EXPECT_EQ(c->Dialect().Tables(*c, gen).join(',').toUpper(), "USUARIO");
    EXPECT_EQ(c->Dialect().PrimaryKey(*c, gen, "usuario").join(',').toUpper(), "CODIGO");
}

TEST(Dialect, TypeNamesMapToKinds)
{
    struct Case {
        const char* type;
        TColumnKind kind;
    };
    // Type names are matched whatever their case, size, schema prefix or time zone wording.
    // VARCHAR and citext are Text but a plain TEXT is Memo, and a type the program does not handle
    // gives Unknown instead of a near match.
    const Case cases[] = {
        {"VARCHAR(40)", TColumnKind::Text},
        {"character varying(40)", TColumnKind::Text},
        {"citext", TColumnKind::Text},
        {"public.citext", TColumnKind::Text},
        {"TEXT", TColumnKind::Memo},
        {"INTEGER", TColumnKind::Integer},
        {"smallint", TColumnKind::SmallInt},
        {"bigint", TColumnKind::BigInt},
        {"numeric(12,3)", TColumnKind::Decimal},
        {"double precision", TColumnKind::Float},
        {"DATETIME", TColumnKind::DateTime},
        {"timestamp(0) without time zone", TColumnKind::DateTime},
        {"time(0) without time zone", TColumnKind::Time},
        {"boolean", TColumnKind::Boolean},
        {"bytea", TColumnKind::Blob},
        {"interval", TColumnKind::Unknown},
    };
    for (const Case& k : cases)
        EXPECT_EQ(ColumnKindOfType(k.type), k.kind) << k.type;
    // Every kind's DDL type reads back as that kind (Memo is text on the server).
    for (auto engine : {TDbEngine::SQLite, TDbEngine::PostgreSQL}) {
        // A dialect is created without a connection, so both engines are tried here whichever one
        // the run uses.
        const auto d = TDialect::Create(engine);
        for (auto kind :
             {TColumnKind::Text, TColumnKind::Integer, TColumnKind::SmallInt, TColumnKind::BigInt, TColumnKind::Decimal,
              TColumnKind::Float, TColumnKind::DateTime, TColumnKind::Time, TColumnKind::Boolean, TColumnKind::Blob}) {
            QString type = d->ColumnType(kind, 10, 2);
            // A text type may carry a collation after its name, which is not part of the type; it
            // is cut off from the word COLLATE on. When there is none, indexOf gives -1 and the
            // whole text is kept.
            type = type.left(type.indexOf(" COLLATE") < 0 ? type.size() : type.indexOf(" COLLATE"));
            EXPECT_EQ(ColumnKindOfType(type), kind) << type.toStdString();
        }
    }
    // In SQLite an INTEGER primary key numbers itself, so the plain type is enough. PostgreSQL
    // needs an identity column, and BY DEFAULT still lets an insert give its own number.
    EXPECT_EQ(TDialect::Create(TDbEngine::SQLite)->AutoIncrementType(), QStringLiteral("INTEGER"));
    EXPECT_EQ(TDialect::Create(TDbEngine::PostgreSQL)->AutoIncrementType(),
              QStringLiteral("integer GENERATED BY DEFAULT AS IDENTITY"));
}

// What the program writes of an engine in parameter files and connection
// parameters comes from its dialect: the name, the Qt driver, and whether
// a connection logs in to a server.
TEST(Dialect, EachEngineNamesItselfItsDriverAndItsLogIn)
{
    const struct {
        TDbEngine Motor;
        const char* Nombre;
        const char* Driver;
        bool ConUsuario;
        const char* Servidor;
    } casos[] = {
        {TDbEngine::SQLite, "SQLite", "QSQLITE", false, "/datos"},
        {TDbEngine::PostgreSQL, "PostgreSQL", "QPSQL", true, "servidor"},
    };
    // Both the data folder and the host are set for each engine, so Servidor() has to choose by
    // engine: the folder for SQLite, the host for PostgreSQL.
    for (const auto& c : casos) {
        TDbServerConfig config;
        config.Engine = c.Motor;
        config.DataFolder = QStringLiteral("/datos");
        config.Host = QStringLiteral("servidor");
        EXPECT_EQ(config.NombreMotor(), QString::fromLatin1(c.Nombre));
        EXPECT_EQ(config.DriverQt(), QString::fromLatin1(c.Driver)) << c.Nombre;
        EXPECT_EQ(config.AccesoConUsuario(), c.ConUsuario) << c.Nombre;
        EXPECT_EQ(config.Servidor(), QString::fromLatin1(c.Servidor)) << c.Nombre;
    }
}

// The inline null test answers as Qt's own for every kind of value a key or a
// parameter holds, and for pointers; a value null by type only stays null.
TEST(Dialect, TheInlineNullTestAnswersAsQtDoes)
{
    QObject objeto;
    const QList<QVariant> valores = {
        QVariant(),
        QVariant(QMetaType::fromType<int>()),
        QVariant(QMetaType::fromType<QString>()),
        QVariant(QMetaType::fromType<qlonglong>(), nullptr),
        QVariant(0),
        QVariant(qlonglong(-7)),
        QVariant(0.0),
        QVariant(QString()),
        QVariant(QStringLiteral("A1")),
        QVariant(QDateTime()),
        QVariant(QDate(2024, 2, 29)),
        QVariant(QByteArray()),
        QVariant::fromValue(nullptr),
        QVariant::fromValue<QObject*>(nullptr),
        QVariant::fromValue<QObject*>(&objeto),
    };
    // The expected answer is Qt's own isNull(), so the two can never drift apart unnoticed for
    // these values.
    for (qsizetype i = 0; i < valores.size(); ++i)
        EXPECT_EQ(VarianteNula(valores.at(i)), valores.at(i).isNull()) << "value " << i;
    // These four fix the answer itself, beside the agreement with Qt: an int type without value
    // and a null pointer are null, the number 0 and a pointer to an object are not. They go by
    // position in the list, so a value added to it belongs at the end.
    EXPECT_TRUE(VarianteNula(valores.at(1)));
    EXPECT_FALSE(VarianteNula(valores.at(4)));
    EXPECT_TRUE(VarianteNula(valores.at(13)));
    EXPECT_FALSE(VarianteNula(valores.at(14)));
}

// The dialect's own writing of times, as every engine's ToDb uses it.
struct TDialectoHoras : TDialect {
    using TDialect::IsoTime;
};

// IsoTime is called on TDialectoHoras, whose using declaration makes it reachable from here, and
// is compared with the C locale so that the machine's regional settings do not count.
TEST(Dialect, TimeTextsAreWhatQtsFormattingWrites)
{
    // Every second of a day, and a time that is not valid.
    for (int s = 0; s < 24 * 3600; ++s) {
        const QTime t = QTime(0, 0).addSecs(s);
        // ASSERT stops at the first second that differs; EXPECT could report up to 86400 failures.
        ASSERT_EQ(TDialectoHoras::IsoTime(t), QLocale::c().toString(t, QStringLiteral("HH:mm:ss"))) << s;
    }
    // Milliseconds are cut, not rounded: rounding 23:59:59.999 up would leave the day.
    EXPECT_EQ(TDialectoHoras::IsoTime(QTime(23, 59, 59, 999)), QStringLiteral("23:59:59"));
    EXPECT_EQ(TDialectoHoras::IsoTime(QTime()), QLocale::c().toString(QTime(), QStringLiteral("HH:mm:ss")));
}
