// Statements kept prepared for the connection's life, results read without
// QtSql giving what QtSql gives, and the catalog kept on the server engine.
#include "tests/fixtures/TestDb.h"

#include "platform/db/ContadorSentencias.h"
#include "platform/db/DestinoFilas.h"
#include "platform/db/ZonaHoraria.h"

#include <QLocale>
#include <QSqlDriver>
#include <QTimeZone>
#include <QtNumeric>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sqlite3.h>

using namespace fw::db;

namespace {

void PreparadasExec(TDbConnection& c, const QString& sql, const QVariantList& params = {})
{
    const TDbResult r = c.Exec(sql, params);
    ASSERT_TRUE(r.Ok()) << r.Error.Text.toStdString() << " -- " << sql.toStdString();
}

// How many statements of the connection's session hold this text, as the
// engine itself lists them (SQLite: its prepared statements; PostgreSQL:
// the session's named statements, with $n for each "?").
int PreparadasDelTexto(TDbConnection& c, const QString& sql)
{
    int n = 0;
    if (!fwtest::UsingPostgres()) {
        sqlite3* db = *static_cast<sqlite3* const*>(c.Handle().driver()->handle().constData());
        for (sqlite3_stmt* st = sqlite3_next_stmt(db, nullptr); st; st = sqlite3_next_stmt(db, st))
            if (QString::fromUtf8(sqlite3_sql(st)) == sql)
                ++n;
        return n;
    }
    QString numerado;
    int marca = 0;
    for (const QChar ch : sql)
        numerado += ch == u'?' ? QStringLiteral("$%1").arg(++marca) : QString(ch);
    auto q = c.Select(QStringLiteral("SELECT statement FROM pg_prepared_statements"));
    while (q && q->next())
        if (q->value(0).toString() == numerado)
            ++n;
    return n;
}

QList<QVariantList> PreparadasLeer(TDbConnection& c, const QString& sql, const QVariantList& params,
                                   QList<TColumnInfo>* columnas = nullptr)
{
    QList<QVariantList> filas;
    TDbError err;
    qsizetype n = 0;
    const bool ok = c.ReadResult(
        sql, params,
        [&](const QList<TColumnInfo>& cols) {
            n = cols.size();
            if (columnas)
                *columnas = cols;
        },
        [&](const QVariant* v) { filas << QVariantList(v, v + n); }, &err);
    EXPECT_TRUE(ok) << err.Text.toStdString() << " -- " << sql.toStdString();
    return filas;
}

// The rows ReadRawRows hands, each value made what it stands for (a null,
// a whole number, a real, a text or the value given), to be compared with
// what Select gives.
QList<QVariantList> PreparadasLeerCrudas(TDbConnection& c, const QString& sql, const QVariantList& params,
                                         int columnas, QList<QList<TRawValue::TKind>>& clases)
{
    QList<QVariantList> filas;
    TDbError err;
    const bool ok = c.ReadRawRows(
        sql, params, columnas,
        [&](const TRawValue* v) {
            QVariantList fila;
            QList<TRawValue::TKind> clasesFila;
            for (int i = 0; i < columnas; ++i) {
                clasesFila << v[i].Kind;
                switch (v[i].Kind) {
                case TRawValue::TKind::Null:
                    fila << QVariant();
                    break;
                case TRawValue::TKind::Integer:
                    fila << QVariant(v[i].Integer);
                    break;
                case TRawValue::TKind::Real:
                    fila << QVariant(v[i].Real);
                    break;
                case TRawValue::TKind::Text:
                    fila << QVariant(QString::fromUtf8(v[i].Text, v[i].Bytes));
                    break;
                case TRawValue::TKind::Other:
                    fila << (v[i].Value ? *v[i].Value : QVariant());
                    break;
                }
            }
            filas << fila;
            clases << clasesFila;
        },
        &err);
    EXPECT_TRUE(ok) << err.Text.toStdString() << " -- " << sql.toStdString();
    return filas;
}

// A destination of rows read into cells as a row store keeps them: the
// cells of every row, the texts they point into, and the values handed to
// Otro (as the raw reading would make them), by row and column. Por filas:
// the rows taken one at a time only. Tomas must outlive it.
class TDestinoPrueba : public TDestinoFilas {
public:
    TDestinoPrueba(const QList<TClaseCelda>& Tomas, bool PorFilas)
        : TDestinoFilas(static_cast<int>(Tomas.size()), Tomas.constData()), porFilas_(PorFilas)
    {
    }
    TFilaAbierta AbrirFila() override
    {
        abierta_ = celdas_.size();
        celdas_.resize(celdas_.size() + static_cast<size_t>(Columnas()));
        return {celdas_.data() + abierta_, &textos_};
    }
    void CerrarFila() override { ++filas_; }
    TFilaAbierta AbrirFilas(int Filas) override
    {
        if (porFilas_)
            return {};
        abierta_ = celdas_.size();
        celdas_.resize(celdas_.size() + static_cast<size_t>(Filas) * Columnas());
        return {celdas_.data() + abierta_, &textos_};
    }
    void CerrarFilas(int Filas) override { filas_ += Filas; }
    void Otro(const TFilaAbierta& Fila, int Columna, const TRawValue& Valor) override
    {
        const int fila = static_cast<int>((Fila.Celdas - celdas_.data()) / Columnas());
        QVariant v;
        switch (Valor.Kind) {
        case TRawValue::TKind::Null:
            break;
        case TRawValue::TKind::Integer:
            v = QVariant(Valor.Integer);
            break;
        case TRawValue::TKind::Real:
            v = QVariant(Valor.Real);
            break;
        case TRawValue::TKind::Text:
            v = QVariant(QString::fromUtf8(Valor.Text, Valor.Bytes));
            break;
        case TRawValue::TKind::Other:
            v = Valor.Value ? *Valor.Value : QVariant();
            break;
        }
        otros_[{fila, Columna}] = v;
    }

    int Filas() const { return filas_; }
    const TCeldaFila& Celda(int Fila, int Columna) const
    {
        return celdas_[static_cast<size_t>(Fila) * Columnas() + Columna];
    }
    QString Texto(const TCeldaFila& C) const
    {
        return QString::fromUtf8(textos_.data() + C.Entero, C.Bytes);
    }
    const std::map<std::pair<int, int>, QVariant>& Otros() const { return otros_; }

private:
    bool porFilas_;
    std::vector<TCeldaFila> celdas_;
    size_t abierta_ = 0;
    fw::db::TTextosCeldas textos_;
    int filas_ = 0;
    std::map<std::pair<int, int>, QVariant> otros_;
};

} // namespace

// A statement read again and again is prepared once and stays prepared:
// on the server it is a named statement of the session, never deallocated
// after each run (QtSql prepares, runs and deallocates every time).
TEST(DbConnectionPreparadas, StatementsStayPreparedForTheConnection)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    fwtest::TestServer server;
    auto c = server.OpenDatabase(server.Unique("EMP"));
    PreparadasExec(
        *c, QStringLiteral("CREATE TABLE MOVI (ID %1 NOT NULL PRIMARY KEY, TXT %2)")
                .arg(c->Dialect().ColumnType(TColumnKind::Integer), c->Dialect().ColumnType(TColumnKind::Text, 10)));
    for (int i = 1; i <= 5; ++i)
        PreparadasExec(*c, "INSERT INTO MOVI (ID, TXT) VALUES (?, ?)", {i, QStringLiteral("T%1").arg(i)});
    const QString sql = QStringLiteral("SELECT ID, TXT FROM MOVI WHERE ID > ? ORDER BY ID LIMIT 2");
    for (const int desde : {0, 2, 3}) {
        QList<int> ids;
        ASSERT_TRUE(c->ReadRows(sql, {desde}, 2, [&](const QVariant* v) { ids << v[0].toInt(); }));
        EXPECT_EQ(ids, QList<int>({desde + 1, desde + 2}));
        EXPECT_EQ(PreparadasDelTexto(*c, sql), 1) << "after reading from " << desde;
    }
    // Inside a transaction too; a failure there leaves the transaction
    // usable, and the kept statement with it.
    ASSERT_TRUE(c->BeginTransaction());
    PreparadasExec(*c, "INSERT INTO MOVI (ID, TXT) VALUES (6, 'T6')");
    TDbError err;
    EXPECT_FALSE(c->ReadRows(
        "SELECT NADA FROM MOVI WHERE ID > ?", {0}, 1, [](const QVariant*) {}, &err));
    int leidas = 0;
    ASSERT_TRUE(c->ReadRows(
        sql, {4}, 2, [&](const QVariant*) { ++leidas; }, &err))
        << err.Text.toStdString();
    EXPECT_EQ(leidas, 2);
    ASSERT_TRUE(c->Commit()) << c->LastError().Text.toStdString();
    EXPECT_EQ(PreparadasDelTexto(*c, sql), 1);
    EXPECT_EQ(c->Scalar("SELECT COUNT(*) FROM MOVI").toInt(), 6);
}

// A null text is bound as NULL and an empty one as an empty text, on both
// engines and on every path (a kept statement, a read, a plain statement);
// a float and an unsigned number are bound as numbers.
TEST(DbConnectionPreparadas, NullAndEmptyTextsAndNumbersBindAlikeOnBothEngines)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    fwtest::TestServer server;
    auto c = server.OpenDatabase(server.Unique("EMP"));
    PreparadasExec(*c, QStringLiteral("CREATE TABLE VAL (ID %1 NOT NULL PRIMARY KEY, TXT %2, NUM %3)")
                           .arg(c->Dialect().ColumnType(TColumnKind::Integer),
                                c->Dialect().ColumnType(TColumnKind::Text, 10),
                                c->Dialect().ColumnType(TColumnKind::Float)));
    PreparadasExec(*c, "INSERT INTO VAL (ID, TXT, NUM) VALUES (?, ?, ?)", {1, QString(), QVariant(2.5f)});
    PreparadasExec(*c, "INSERT INTO VAL (ID, TXT, NUM) VALUES (?, ?, ?)",
                   {2, QString(QLatin1String("")), QVariant(qulonglong(7))});
    EXPECT_EQ(c->Scalar("SELECT ID FROM VAL WHERE TXT IS NULL").toInt(), 1);
    EXPECT_EQ(c->Scalar("SELECT ID FROM VAL WHERE TXT = ''").toInt(), 2);
    QList<int> ids;
    ASSERT_TRUE(c->ReadRows("SELECT ID FROM VAL WHERE COALESCE(TXT, 'nulo') = COALESCE(?, 'nulo') ORDER BY ID",
                            {QString()}, 1, [&](const QVariant* v) { ids << v[0].toInt(); }));
    EXPECT_EQ(ids, QList<int>{1});
    EXPECT_EQ(c->Scalar("SELECT SUM(NUM) FROM VAL WHERE NUM > ?", {QVariant(2.0f)}).toDouble(), 9.5);
    // A null of a whole number's type, through a kept statement, is NULL
    // (not the 0 its value reads), as through QtSql.
    for (const QMetaType tipo : {QMetaType::fromType<qlonglong>(), QMetaType::fromType<int>()}) {
        ASSERT_TRUE(c->ReadRows("UPDATE VAL SET NUM = ? WHERE ID = ?", {QVariant(tipo), 2}, 0, [](const QVariant*) { }));
        EXPECT_EQ(c->Scalar("SELECT COUNT(*) FROM VAL WHERE ID = 2 AND NUM IS NULL").toInt(), 1) << tipo.name();
        PreparadasExec(*c, "UPDATE VAL SET NUM = 7 WHERE ID = 2");
    }
}

// A statement read row by row while each row runs many other texts, more
// than the connection keeps: the statement being read stays, every row comes.
TEST(DbConnectionPreparadas, AStatementBeingReadOutlivesTheKeptTextsThatGo)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    fwtest::TestServer server;
    auto c = server.OpenDatabase(server.Unique("EMP"));
    PreparadasExec(*c, QStringLiteral("CREATE TABLE ANID (ID %1 NOT NULL PRIMARY KEY)")
                           .arg(c->Dialect().ColumnType(TColumnKind::Integer)));
    PreparadasExec(*c, "INSERT INTO ANID (ID) VALUES (1), (2), (3)");
    QList<int> ids;
    int interiores = 0;
    ASSERT_TRUE(c->ReadRows("SELECT ID FROM ANID ORDER BY ID", {}, 1, [&](const QVariant* v) {
        ids << v[0].toInt();
        for (int k = 0; k < 80; ++k)
            c->ReadRows(QStringLiteral("SELECT COUNT(*) + %1 FROM ANID WHERE ID >= ?").arg(k * 10 + ids.size()),
                        {v[0]}, 1, [&](const QVariant*) { ++interiores; });
    }));
    EXPECT_EQ(ids, (QList<int>{1, 2, 3}));
    EXPECT_EQ(interiores, 240);
}

// Whole numbers and texts bound to a kept statement find their rows, each
// value in its own place whatever comes before it: plain ASCII, accented,
// empty (never NULL), longer than a short buffer, a number beyond 32 bits.
TEST(DbConnectionPreparadas, KeyValuesFindTheirRowsWhateverTheirLength)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    fwtest::TestServer server;
    auto c = server.OpenDatabase(server.Unique("EMP"));
    PreparadasExec(
        *c, QStringLiteral("CREATE TABLE CLV (ID %1 NOT NULL PRIMARY KEY, TXT %2)")
                .arg(c->Dialect().ColumnType(TColumnKind::BigInt), c->Dialect().ColumnType(TColumnKind::Text, 400)));
    const QString largo = QString(300, u'x') + QStringLiteral("Z");
    const QList<QPair<qlonglong, QString>> filas = {{1, QStringLiteral("S001")},
                                                    {2, QStringLiteral("año")},
                                                    {3, QLatin1String("")},
                                                    {-5000000000LL, QStringLiteral("negativo")},
                                                    {5, largo}};
    for (const auto& [id, txt] : filas)
        PreparadasExec(*c, "INSERT INTO CLV (ID, TXT) VALUES (?, ?)", {id, txt});
    const auto ids = [&](const QVariantList& Valores) {
        QList<qlonglong> r;
        EXPECT_TRUE(c->ReadRows("SELECT ID FROM CLV WHERE TXT = ? AND ID >= ? ORDER BY ID", Valores, 1,
                                [&](const QVariant* v) { r << v[0].toLongLong(); }));
        return r;
    };
    // Twice each: prepared on the first, kept on the second.
    for (int vez = 0; vez < 2; ++vez) {
        for (const auto& [id, txt] : filas)
            EXPECT_EQ(ids({txt, id}), QList<qlonglong>{id}) << txt.left(10).toStdString();
        EXPECT_EQ(ids({largo, QVariant(int(5))}), QList<qlonglong>{5});
        EXPECT_EQ(ids({QStringLiteral("S001"), 2}), QList<qlonglong>{});
    }
}

// What ReadResult gives (columns and values) is what Select and the
// dialect give for the same statement, for every kind the program stores,
// computed columns and aliases included, whatever the time zone.
TEST(DbConnectionPreparadas, ReadResultGivesWhatSelectGives)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    fwtest::TestServer server;
    auto c = server.OpenDatabase(server.Unique("EMP"));
    const TDialect& d = c->Dialect();
    QStringList definicion;
    for (const auto& [nombre, tipo, tamano, escala] : {std::tuple{"Codigo", TColumnKind::Text, 10, 0},
                                                       {"Notas", TColumnKind::Memo, 0, 0},
                                                       {"Numero", TColumnKind::Integer, 0, 0},
                                                       {"Corto", TColumnKind::SmallInt, 0, 0},
                                                       {"Grande", TColumnKind::BigInt, 0, 0},
                                                       {"Importe", TColumnKind::Decimal, 12, 2},
                                                       {"Real", TColumnKind::Float, 0, 0},
                                                       {"Fecha", TColumnKind::DateTime, 0, 0},
                                                       {"Hora", TColumnKind::Time, 0, 0},
                                                       {"Activo", TColumnKind::Boolean, 0, 0},
                                                       {"Datos", TColumnKind::Blob, 0, 0}})
        definicion << QStringLiteral("%1 %2").arg(QLatin1String(nombre), d.ColumnType(tipo, tamano, escala));
    PreparadasExec(*c, QStringLiteral("CREATE TABLE TIPOS (%1)").arg(definicion.join(", ")));
    PreparadasExec(*c, "INSERT INTO TIPOS VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   {QStringLiteral("ñandú ''x"), QStringLiteral("línea\nsegunda"), -7, 3, 5000000000LL, 12.5, 0.1,
                    QDateTime(QDate(2026, 3, 29), QTime(2, 30, 0)), QTime(10, 11, 12), true,
                    QByteArray("\x00\x01", 2)});
    PreparadasExec(*c, "INSERT INTO TIPOS VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   {QStringLiteral(""), QVariant(), 0, QVariant(), 9LL, 0.0, -1.5,
                    QDateTime(QDate(2026, 10, 25), QTime(2, 30, 0)), QVariant(), false, QVariant()});
    PreparadasExec(*c, "INSERT INTO TIPOS (Codigo, Real) VALUES (NULL, ?)", {-qInf()});
    // Texts that repeat row after row (as leading key fields do), differ only
    // in case, go beyond ASCII, or turn empty or NULL after a text.
    for (const char* codigo : {"S1", "S1", "s1", "Año", "Año", "Añp", "", ""})
        PreparadasExec(*c, "INSERT INTO TIPOS (Codigo, Notas) VALUES (?, ?)",
                       {QString::fromUtf8(codigo), QString::fromUtf8(codigo)});
    const QList<std::pair<QString, QVariantList>> sentencias{
        {"SELECT * FROM TIPOS ORDER BY Codigo", {}},
        {"SELECT Codigo AS Clave, Numero + 1, Importe * 2 AS Doble, COUNT(*) AS Cuantos FROM TIPOS "
         "WHERE Numero >= ? GROUP BY Codigo, Numero, Importe ORDER BY Codigo",
         {-10}},
        {"SELECT MAX(Fecha), MIN(Codigo), SUM(Real) FROM TIPOS WHERE Codigo <> ?", {QStringLiteral("zz")}},
        {"SELECT Fecha, Hora FROM TIPOS WHERE Fecha >= ? ORDER BY Fecha", {QDateTime(QDate(2026, 1, 1), QTime(0, 0))}},
        {"SELECT Codigo FROM TIPOS WHERE Codigo = ?", {QStringLiteral("no hay")}},
        {"SELECT Codigo, Notas FROM TIPOS ORDER BY Codigo DESC", {}},
        {"SELECT Notas, Codigo FROM TIPOS ORDER BY Codigo", {}},
    };
    const QByteArray zonaAntes = qgetenv("TZ");
    for (const char* zona : {"UTC", "Europe/Madrid"}) {
        qputenv("TZ", zona);
        for (const auto& [sql, params] : sentencias) {
            auto q = c->Select(sql, params);
            ASSERT_TRUE(q) << sql.toStdString();
            const QList<TColumnInfo> esperadas = d.ResultColumns(*q);
            QList<QVariantList> filasEsperadas;
            while (q->next()) {
                QVariantList fila;
                for (int i = 0; i < esperadas.size(); ++i)
                    fila << q->value(i);
                filasEsperadas << fila;
            }
            QList<TColumnInfo> columnas;
            for (int vez = 0; vez < 2; ++vez) {
                const QList<QVariantList> filas = PreparadasLeer(*c, sql, params, &columnas);
                ASSERT_EQ(columnas.size(), esperadas.size()) << sql.toStdString();
                for (int i = 0; i < columnas.size(); ++i) {
                    EXPECT_EQ(columnas[i].Name, esperadas[i].Name) << sql.toStdString();
                    EXPECT_EQ(columnas[i].Kind, esperadas[i].Kind) << sql.toStdString() << " " << i;
                    EXPECT_EQ(columnas[i].Size, esperadas[i].Size) << sql.toStdString() << " " << i;
                }
                ASSERT_EQ(filas.size(), filasEsperadas.size()) << sql.toStdString();
                for (int f = 0; f < filas.size(); ++f)
                    for (int i = 0; i < columnas.size(); ++i) {
                        const QVariant& a = filas[f][i];
                        const QVariant& b = filasEsperadas[f][i];
                        const std::string donde = sql.toStdString() + " " + zona + " fila " + std::to_string(f)
                                                  + " columna " + std::to_string(i);
                        EXPECT_EQ(a.typeId(), b.typeId()) << donde;
                        EXPECT_EQ(a.isNull(), b.isNull()) << donde;
                        EXPECT_EQ(a, b) << donde;
                        if (a.typeId() == QMetaType::QString)
                            EXPECT_EQ(a.toString().isNull(), b.toString().isNull()) << donde;
                        if (a.typeId() == QMetaType::QDateTime) {
                            EXPECT_EQ(a.toDateTime().timeSpec(), b.toDateTime().timeSpec()) << donde;
                            EXPECT_EQ(a.toDateTime().time(), b.toDateTime().time()) << donde;
                        }
                        // The kind's value the fields get is the same as well.
                        EXPECT_EQ(d.FromDb(a, columnas[i].Kind), d.FromDb(b, esperadas[i].Kind)) << donde;
                    }
            }
            // Read raw, each value is what Select gives: whole numbers and
            // reals by their number, texts by their characters, the rest
            // the very value.
            QList<QList<TRawValue::TKind>> clases;
            const int n = static_cast<int>(esperadas.size());
            const QList<QVariantList> crudas = PreparadasLeerCrudas(*c, sql, params, n + 1, clases);
            ASSERT_EQ(crudas.size(), filasEsperadas.size()) << sql.toStdString();
            for (int f = 0; f < crudas.size(); ++f) {
                // A column the result lacks reads as null.
                EXPECT_EQ(clases[f][n], TRawValue::TKind::Null) << sql.toStdString();
                for (int i = 0; i < n; ++i) {
                    const QVariant& a = crudas[f][i];
                    const QVariant& b = filasEsperadas[f][i];
                    const std::string donde = sql.toStdString() + " " + zona + " cruda fila " + std::to_string(f)
                                              + " columna " + std::to_string(i);
                    EXPECT_EQ(a.isNull(), b.isNull()) << donde;
                    switch (clases[f][i]) {
                    case TRawValue::TKind::Null:
                        break;
                    case TRawValue::TKind::Integer:
                        EXPECT_EQ(a.toLongLong(), b.toLongLong()) << donde;
                        break;
                    case TRawValue::TKind::Real:
                        EXPECT_EQ(a.toDouble(), b.toDouble()) << donde;
                        break;
                    case TRawValue::TKind::Text:
                        EXPECT_EQ(b.typeId(), QMetaType::QString) << donde;
                        EXPECT_EQ(a.toString(), b.toString()) << donde;
                        break;
                    case TRawValue::TKind::Other:
                        EXPECT_EQ(a.typeId(), b.typeId()) << donde;
                        EXPECT_EQ(a, b) << donde;
                        break;
                    }
                }
            }
        }
    }
    qputenv("TZ", zonaAntes);
}

// Rows read into cells hold what the raw reading gives: a whole number, a
// real or a text in the cell its column keeps (a whole number of a decimal
// column as its real, narrowed to int where the column keeps ints), anything
// else (dates, booleans, blobs, a text of a number column, numbers too long
// for the short readers) handed over as the raw value; a null, and a column
// the result lacks, left null. The same whether the rows are opened all at
// once or one at a time.
TEST(DbConnectionPreparadas, RowsReadIntoCellsHoldTheRawValues)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    fwtest::TestServer server;
    auto c = server.OpenDatabase(server.Unique("EMP"));
    const TDialect& d = c->Dialect();
    PreparadasExec(*c, QStringLiteral("CREATE TABLE CELDAS (Codigo %1, Numero %2, Grande %3, Importe %4, Real %5, "
                                      "Fecha %6, Activo %7, Datos %8)")
                           .arg(d.ColumnType(TColumnKind::Text, 10), d.ColumnType(TColumnKind::Integer),
                                d.ColumnType(TColumnKind::BigInt), d.ColumnType(TColumnKind::Decimal, 12, 2),
                                d.ColumnType(TColumnKind::Float), d.ColumnType(TColumnKind::DateTime),
                                d.ColumnType(TColumnKind::Boolean), d.ColumnType(TColumnKind::Blob)));
    const QString insertar = QStringLiteral("INSERT INTO CELDAS VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    PreparadasExec(*c, insertar,
                   {QStringLiteral("ñandú"), -7, 5000000000LL, 12.5, 0.1, QDateTime(QDate(2026, 3, 9), QTime(8, 0)),
                    true, QByteArray("\x00\x01", 2)});
    PreparadasExec(*c, insertar, {QStringLiteral(""), 0, 9LL, 0.0, -1.5, QVariant(), false, QVariant()});
    PreparadasExec(*c, insertar, {QVariant(), QVariant(), QVariant(), 100, QVariant(), QVariant(), QVariant(), QVariant()});
    // Columns as a reader keeps them: the text of Codigo in a number cell, the
    // number of Numero in a text cell (both through Otro), the rest in their
    // own kinds; one column more than the result has.
    const QList<std::pair<QString, QList<TClaseCelda>>> lecturas{
        {"SELECT Codigo, Numero, Grande, Importe, Real, Fecha, Activo, Datos FROM CELDAS ORDER BY Importe",
         {TClaseCelda::Texto, TClaseCelda::Entero, TClaseCelda::EnteroLargo, TClaseCelda::Real, TClaseCelda::Real,
          TClaseCelda::Nulo, TClaseCelda::Nulo, TClaseCelda::Nulo, TClaseCelda::Texto}},
        {"SELECT Numero, Codigo, Numero, Grande * 1000000000, Importe + 1234567890123.25 FROM CELDAS "
         "ORDER BY Importe",
         {TClaseCelda::Texto, TClaseCelda::Entero, TClaseCelda::Real, TClaseCelda::EnteroLargo, TClaseCelda::Real}},
    };
    for (const auto& [sql, tomas] : lecturas) {
        QList<QList<TRawValue::TKind>> clases;
        const int n = static_cast<int>(tomas.size());
        const QList<QVariantList> crudas = PreparadasLeerCrudas(*c, sql, {}, n, clases);
        ASSERT_EQ(crudas.size(), 3) << sql.toStdString();
        for (const bool porFilas : {false, true}) {
            TDestinoPrueba destino(tomas, porFilas);
            TDbError err;
            ASSERT_TRUE(c->ReadRawRowsInto(sql, {}, destino, &err)) << err.Text.toStdString();
            ASSERT_EQ(destino.Filas(), 3);
            int otros = 0;
            for (int f = 0; f < 3; ++f)
                for (int i = 0; i < n; ++i) {
                    const std::string donde = sql.toStdString() + (porFilas ? " por filas" : "") + " fila "
                                              + std::to_string(f) + " columna " + std::to_string(i);
                    const QVariant& esperado = crudas[f][i];
                    const TRawValue::TKind clase = clases[f][i];
                    const TCeldaFila& celda = destino.Celda(f, i);
                    const TClaseCelda toma = tomas[i];
                    const bool directo =
                        (clase == TRawValue::TKind::Integer
                         && (toma == TClaseCelda::Entero || toma == TClaseCelda::EnteroLargo
                             || toma == TClaseCelda::Real))
                        || (clase == TRawValue::TKind::Real && toma == TClaseCelda::Real)
                        || (clase == TRawValue::TKind::Text && toma == TClaseCelda::Texto);
                    const auto otro = destino.Otros().find({f, i});
                    if (clase == TRawValue::TKind::Null) {
                        EXPECT_EQ(celda.Clase, TClaseCelda::Nulo) << donde;
                        EXPECT_TRUE(otro == destino.Otros().end()) << donde;
                        continue;
                    }
                    if (!directo) {
                        ++otros;
                        EXPECT_EQ(celda.Clase, TClaseCelda::Nulo) << donde;
                        ASSERT_TRUE(otro != destino.Otros().end()) << donde;
                        EXPECT_EQ(otro->second, esperado) << donde;
                        continue;
                    }
                    EXPECT_TRUE(otro == destino.Otros().end()) << donde;
                    EXPECT_EQ(celda.Clase, toma) << donde;
                    switch (toma) {
                    case TClaseCelda::Entero:
                        EXPECT_EQ(celda.Entero, static_cast<int>(esperado.toLongLong())) << donde;
                        break;
                    case TClaseCelda::EnteroLargo:
                        EXPECT_EQ(celda.Entero, esperado.toLongLong()) << donde;
                        break;
                    case TClaseCelda::Real:
                        EXPECT_EQ(celda.Real, esperado.toDouble()) << donde;
                        break;
                    case TClaseCelda::Texto:
                        EXPECT_EQ(destino.Texto(celda), esperado.toString()) << donde;
                        break;
                    default:
                        ADD_FAILURE() << donde;
                    }
                }
            // Something went through Otro in each statement: the dates, the
            // texts and numbers of the other kind's columns.
            EXPECT_GT(otros, 0) << sql.toStdString();
            EXPECT_EQ(static_cast<int>(destino.Otros().size()), otros) << sql.toStdString();
        }
    }
    // The long numbers of the second statement are the exact values.
    const QList<TClaseCelda> largos{TClaseCelda::EnteroLargo, TClaseCelda::Real};
    TDestinoPrueba destino(largos, false);
    ASSERT_TRUE(c->ReadRawRowsInto(
        "SELECT Grande * 1000000000, Importe + 1234567890123.25 FROM CELDAS ORDER BY Importe", {}, destino));
    EXPECT_EQ(destino.Celda(0, 0).Entero, 9000000000LL);
    EXPECT_EQ(destino.Celda(1, 0).Entero, 5000000000000000000LL);
    EXPECT_EQ(destino.Celda(1, 1).Real, 1234567890135.75);
    EXPECT_EQ(destino.Celda(2, 0).Clase, TClaseCelda::Nulo);
}

// The server's texts of whole numbers and decimals of every length of digits
// (odd and even, whole digits and fraction, signs, the longest the short
// readers take and the first they leave) read into cells as their exact
// values: a whole number as strtoll reads it, a decimal as strtod rounds it.
TEST(DbConnectionPreparadas, NumberTextsOfEveryLengthReadAsTheirExactValues)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    if (!fwtest::UsingPostgres())
        GTEST_SKIP() << "the server's number texts are read only on PostgreSQL";
    fwtest::TestServer server;
    auto c = server.OpenDatabase(server.Unique("EMP"));
    const struct {
        const char* Texto;
        bool Entero;
    } casos[] = {
        {"0", true},          {"7", true},           {"-7", true},
        {"42", true},         {"-42", true},         {"123", true},
        {"9990", true},       {"12345", true},       {"-123456", true},
        {"1234567", true},    {"99999999", true},    {"123456789", true},
        {"-1234567890", true}, {"12345678901", true}, {"999999999999999999", true},
        {"-999999999999999999", true}, {"1000000000000000000", true}, {"9223372036854775807", true},
        {"-9223372036854775808", true},
        {"0", false},         {"7", false},          {"-12", false},
        {"0.1", false},       {"-0.5", false},       {"1.5", false},
        {"12.25", false},     {"123.125", false},    {"1234.56", false},
        {"-98765.4321", false}, {"0.000001", false}, {"99999999999999.9", false},
        {"1234567890123.25", false}, {"12345678901234.56", false}, {"0.1234567890123456789", false},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.Texto);
        const QList<TClaseCelda> tomas{caso.Entero ? TClaseCelda::EnteroLargo : TClaseCelda::Real};
        TDestinoPrueba destino(tomas, false);
        TDbError err;
        ASSERT_TRUE(c->ReadRawRowsInto(caso.Entero ? "SELECT CAST(? AS BIGINT)" : "SELECT CAST(? AS NUMERIC)",
                                       {QString::fromLatin1(caso.Texto)}, destino, &err))
            << err.Text.toStdString();
        ASSERT_EQ(destino.Filas(), 1);
        const TCeldaFila& celda = destino.Celda(0, 0);
        ASSERT_EQ(celda.Clase, tomas.first());
        if (caso.Entero)
            EXPECT_EQ(celda.Entero, std::strtoll(caso.Texto, nullptr, 10));
        else
            EXPECT_EQ(celda.Real, std::strtod(caso.Texto, nullptr));
    }
}

// Reals bound as values reach the server as the texts Qt writes for them
// (a whole number's place rounds them), and the server's number texts read
// back through ReadResult as the reals they stand for.
TEST(DbConnectionPreparadas, RealsTravelAsQtWritesThemAndReadBackExactly)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    if (!fwtest::UsingPostgres())
        GTEST_SKIP() << "values go to the server as texts only on PostgreSQL";
    fwtest::TestServer server;
    auto c = server.OpenDatabase(server.Unique("EMP"));
    const double reales[] = {0.0,     -0.0,     1.0,       -7.0,       33.33,        0.1 + 0.2,
                             1e-7,    1.5e-5,   100000.0,  1000000.0,  123456.789,   -98765.4321,
                             1e14,    1e14 + 0.5, 99999999999999.9, 999999999999999.0, 1e15, 1e20,
                             -1.25e18, 5e-324, qInf(), -qInf(), qQNaN()};
    for (const double real : reales) {
        SCOPED_TRACE(real);
        TDbError err;
        QString texto;
        ASSERT_TRUE(c->ReadRows("SELECT CAST(? AS TEXT)", {real}, 1,
                                [&](const QVariant* v) { texto = v[0].toString(); }, &err))
            << err.Text.toStdString();
        const QString esperado = qIsNaN(real)   ? QStringLiteral("NaN")
                                 : qIsInf(real) ? (real < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity"))
                                                : QString::fromLatin1(QByteArray::number(real, 'g',
                                                                                         QLocale::FloatingPointShortest));
        EXPECT_EQ(texto, esperado);
    }
    for (const auto& [real, entero] : {std::pair{2.5, 3}, {-2.5, -3}, {7.0, 7}, {0.49, 0}}) {
        SCOPED_TRACE(real);
        EXPECT_EQ(c->Scalar("SELECT CAST(? AS INTEGER) + 0", {real}).toInt(), entero);
    }
    for (const char* texto : {"0", "-0.00", "12.25", "-98765.4321", "0.000001", "99999999999999.9",
                              "1234567890123.25", "0.1234567890123456789", "12345678901234567890.5", "NaN"}) {
        SCOPED_TRACE(texto);
        for (const char* sql : {"SELECT CAST(? AS NUMERIC)", "SELECT CAST(? AS DOUBLE PRECISION)"}) {
            const QList<QVariantList> leidas = PreparadasLeer(*c, sql, {QString::fromLatin1(texto)});
            ASSERT_EQ(leidas.size(), 1);
            auto q = c->Select(sql, {QString::fromLatin1(texto)});
            ASSERT_TRUE(q && q->next());
            const QVariant deQt = q->value(0);
            const QVariant leida = leidas.first().first();
            EXPECT_EQ(leida.typeId(), QMetaType::Double);
            const double a = leida.toDouble(), b = deQt.toDouble();
            if (qIsNaN(b))
                EXPECT_TRUE(qIsNaN(a));
            else
                EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << a << " " << b;
        }
    }
    // Whole numbers: an INTEGER as int, a BIGINT by its sign, as QtSql reads them.
    for (const char* texto : {"0", "-7", "2147483647", "-2147483648"}) {
        const QList<QVariantList> leidas = PreparadasLeer(*c, "SELECT CAST(? AS INTEGER)", {QString::fromLatin1(texto)});
        ASSERT_EQ(leidas.size(), 1);
        EXPECT_EQ(leidas.first().first(), QVariant(std::atoi(texto))) << texto;
    }
    for (const char* texto : {"0", "-7", "5000000000", "-9223372036854775808", "9223372036854775807"}) {
        const QList<QVariantList> leidas = PreparadasLeer(*c, "SELECT CAST(? AS BIGINT)", {QString::fromLatin1(texto)});
        ASSERT_EQ(leidas.size(), 1);
        const QVariant esperado = texto[0] == '-' ? QVariant(QByteArray(texto).toLongLong())
                                                  : QVariant(QByteArray(texto).toULongLong());
        EXPECT_EQ(leidas.first().first(), esperado) << texto;
        EXPECT_EQ(leidas.first().first().typeId(), esperado.typeId()) << texto;
    }
}

// The zone is read once: TZ names the system's own file, and local dates
// and the system's zone are what they were; a TZ given is kept.
TEST(DbConnectionPreparadas, ZoneReadOnceIsTheSystemZone)
{
    const QByteArray antes = qgetenv("TZ");
    const bool habia = qEnvironmentVariableIsSet("TZ");
    qunsetenv("TZ");
    const QDateTime verano(QDate(2026, 6, 15), QTime(10, 0));
    const QDateTime invierno(QDate(2026, 1, 15), QTime(10, 0));
    const int desfaseVerano = verano.offsetFromUtc(), desfaseInvierno = invierno.offsetFromUtc();
    const QByteArray zona = QTimeZone::systemTimeZoneId();
    FijarZonaHorariaProceso();
    EXPECT_EQ(qgetenv("TZ"), QByteArray(":/etc/localtime"));
    EXPECT_EQ(QDateTime(QDate(2026, 6, 15), QTime(10, 0)).offsetFromUtc(), desfaseVerano);
    EXPECT_EQ(QDateTime(QDate(2026, 1, 15), QTime(10, 0)).offsetFromUtc(), desfaseInvierno);
    EXPECT_EQ(QTimeZone::systemTimeZoneId(), zona);
    qputenv("TZ", "Europe/Madrid");
    FijarZonaHorariaProceso();
    EXPECT_EQ(qgetenv("TZ"), QByteArray("Europe/Madrid"));
    if (habia)
        qputenv("TZ", antes);
    else
        qunsetenv("TZ");
}

// The stored date-time texts are read into the very date and time Qt's
// ISO reading gives, including the forms it reads its own way.
TEST(DbConnectionPreparadas, StoredDateTextsReadAsQtReadsThem)
{
    const auto dialecto = TDialect::Create(TDbEngine::SQLite);
    for (const char* texto :
         {"2026-06-15 10:11:12", "2026-06-15T10:11:12", "1900-01-01 00:00:00", "2026-02-30 10:00:00",
          "2026-06-15 24:00:00", "2026-06-15 10:61:00", "2026-13-01 00:00:00", "2026-03-29 02:30:00",
          "2026-06-15 10:11:12.345", "2026-06-15", "20a6-06-15 10:11:12", "  2026-06-15 10:11:12 "}) {
        QString iso = QString::fromLatin1(texto).trimmed();
        if (iso.size() > 10 && iso.at(10) == u' ')
            iso[10] = u'T';
        QDateTime esperada = iso.size() == 10 ? QDateTime(QDate::fromString(iso, Qt::ISODate), QTime(0, 0))
                                              : QDateTime::fromString(iso, Qt::ISODate);
        const QVariant leida = dialecto->FromDb(QString::fromLatin1(texto), TColumnKind::DateTime);
        EXPECT_EQ(leida.toDateTime().isValid(), esperada.isValid()) << texto;
        EXPECT_EQ(leida.toDateTime(), esperada) << texto;
        EXPECT_EQ(leida.toDateTime().timeSpec(), Qt::LocalTime) << texto;
    }
}

// On the server the catalog is kept by the connection: another program's
// change of the table is not looked for at every open, but a statement
// that fails on the changed shape makes it read again; a kept statement
// whose result no longer fits the table is prepared again.
TEST(DbConnectionPreparadas, ServerCatalogKeptUntilTheShapeFails)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    if (!fwtest::UsingPostgres())
        GTEST_SKIP() << "SQLite follows every change through its schema version";
    fwtest::TestServer server;
    auto c = server.OpenDatabase(server.Unique("EMP"));
    const QString base = c->LogicalDatabase();
    PreparadasExec(*c, "CREATE TABLE ITEM (ID INTEGER NOT NULL PRIMARY KEY, VIEJA INTEGER)");
    PreparadasExec(*c, "INSERT INTO ITEM VALUES (1, 2)");
    auto nombres = [&] {
        QStringList n;
        for (const TColumnInfo& col : c->TableCatalog(base, "ITEM").Columns)
            n << col.Name.toUpper();
        return n;
    };
    ASSERT_EQ(nombres(), QStringList({"ID", "VIEJA"}));
    int columnas = 0;
    ASSERT_TRUE(c->ReadResult(
        "SELECT * FROM ITEM WHERE ID = ?", {1}, [&](const QList<TColumnInfo>& cols) { columnas = int(cols.size()); },
        [](const QVariant*) {}));
    EXPECT_EQ(columnas, 2);

    // Another program (a session of its own, not this program's path).
    const QByteArray conexion = QStringLiteral("host='%1' port=%2 dbname='%3' user='%4'")
                                    .arg(server.Config().Host)
                                    .arg(server.Config().Port)
                                    .arg(server.Config().ServerDatabase, server.Config().UserName)
                                    .toUtf8();
    PGconn* otro = PQconnectdb(conexion.constData());
    ASSERT_EQ(PQstatus(otro), CONNECTION_OK) << PQerrorMessage(otro);
    const QByteArray cambio = "ALTER TABLE " + base.toLower().toUtf8() + ".item RENAME COLUMN vieja TO nueva";
    PGresult* r = PQexec(otro, cambio.constData());
    EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQerrorMessage(otro);
    PQclear(r);
    PQfinish(otro);

    EXPECT_EQ(nombres(), QStringList({"ID", "VIEJA"})) << "kept: not read again at every open";
    // The kept statement runs again with the table's new shape.
    QList<TColumnInfo> nuevas;
    ASSERT_TRUE(c->ReadResult(
        "SELECT * FROM ITEM WHERE ID = ?", {1}, [&](const QList<TColumnInfo>& cols) { nuevas = cols; },
        [](const QVariant*) {}));
    ASSERT_EQ(nuevas.size(), 2);
    EXPECT_EQ(nuevas[1].Name.toUpper(), "NUEVA");
    // A statement written for the old shape fails, and the catalog follows.
    TDbError err;
    EXPECT_FALSE(c->ReadRows(
        "SELECT VIEJA FROM ITEM", {}, 1, [](const QVariant*) {}, &err));
    EXPECT_EQ(nombres(), QStringList({"ID", "NUEVA"}));
}

// A statement refused over a table that is not there (one the company has
// not made yet) changes nothing kept: the catalog of the tables kept is
// answered again without a statement. A kept table another program dropped
// shows missing after a statement that names it has failed (on the server
// the only sign of it).
TEST(DbConnectionPreparadas, AStatementOverAMissingTableKeepsTheCatalogOfTheTablesThere)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    fwtest::TestServer server;
    auto c = server.OpenDatabase(server.Unique("EMP"));
    const QString base = c->LogicalDatabase();
    PreparadasExec(*c, "CREATE TABLE ITEM (ID INTEGER NOT NULL PRIMARY KEY, NOMBRE INTEGER)");
    PreparadasExec(*c, "CREATE TABLE OTRO (CLAVE INTEGER NOT NULL PRIMARY KEY)");
    const auto nombres = [&](const char* tabla) {
        QStringList n;
        for (const TColumnInfo& col : c->TableCatalog(base, QString::fromLatin1(tabla)).Columns)
            n << col.Name.toUpper();
        return n;
    };
    ASSERT_EQ(nombres("ITEM"), QStringList({"ID", "NOMBRE"}));
    ASSERT_EQ(nombres("OTRO"), QStringList({"CLAVE"}));
    for (int vez = 1; vez <= 3; ++vez) {
        TDbError err;
        EXPECT_FALSE(c->ReadRows(
            "SELECT * FROM NO_HECHA WHERE ID = ?", {vez}, 1, [](const QVariant*) {}, &err));
        ASSERT_EQ(c->ClassifyForTables(err, {"NO_HECHA"}).Class, TDbErrorClass::MissingTable);
        const qint64 antes = SentenciasEjecutadas();
        EXPECT_EQ(nombres("ITEM"), QStringList({"ID", "NOMBRE"}));
        EXPECT_EQ(nombres("OTRO"), QStringList({"CLAVE"}));
        EXPECT_EQ(nombres("ITEM"), QStringList({"ID", "NOMBRE"}));
        EXPECT_EQ(SentenciasEjecutadas() - antes, 0) << "after the failure number " << vez;
    }

    // OTRO dropped by another program (on SQLite another connection: the
    // file's schema version tells every connection alike).
    if (fwtest::UsingPostgres()) {
        const QByteArray conexion = QStringLiteral("host='%1' port=%2 dbname='%3' user='%4'")
                                        .arg(server.Config().Host)
                                        .arg(server.Config().Port)
                                        .arg(server.Config().ServerDatabase, server.Config().UserName)
                                        .toUtf8();
        PGconn* otro = PQconnectdb(conexion.constData());
        ASSERT_EQ(PQstatus(otro), CONNECTION_OK) << PQerrorMessage(otro);
        const QByteArray borrado = "DROP TABLE " + base.toLower().toUtf8() + ".otro";
        PGresult* r = PQexec(otro, borrado.constData());
        EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQerrorMessage(otro);
        PQclear(r);
        PQfinish(otro);
    } else {
        auto otra = server.OpenDatabase(base);
        PreparadasExec(*otra, "DROP TABLE OTRO");
    }
    TDbError err;
    EXPECT_FALSE(c->ReadRows(
        "SELECT CLAVE FROM OTRO", {}, 1, [](const QVariant*) {}, &err));
    EXPECT_EQ(nombres("OTRO"), QStringList());
    EXPECT_EQ(nombres("ITEM"), QStringList({"ID", "NOMBRE"}));
}
