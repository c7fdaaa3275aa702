// The keyed table on a table of 1,000,000 rows with a two-field key, against
// the engine's own client library running the very statements the table
// sends (read from its SentenciasEnviadas), each prepared once and kept
// prepared, as a program that knew its statements beforehand would run them:
// what the keyed paging costs over the engine itself. SQLite by default; on
// PostgreSQL with FW_BENCH_MOTOR=postgresql and the FW_PG_* variables of the
// test cluster (the raw side is then libpq with PQexecPrepared).
//
// The SQLite database is made once per run in a private temporary folder
// (one transaction, one prepared INSERT); on PostgreSQL the rows go in one
// INSERT ... SELECT from generate_series into a schema of its own, dropped
// at the end. Measured through the table: open on
// the primary index with First, Last, 1,000 Next across block borders (the
// forms' block sizes 50/1000, and 50/100 for more borders), FindKey near the
// end. The rows the table holds after Last and after the 1,000 Next are
// printed before the benchmarks run.
//
//   bench_tzrbtable [--benchmark_...]      (FW_BENCH_FILAS=n for another size)
#include "data/TZRBTable.h"
#include "platform/db/DbConnection.h"
#include "platform/db/PostgresDialect.h"
#include "platform/db/MemoriaProceso.h"
#include "platform/db/ZonaHoraria.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <stdexcept>

namespace {

using fw::db::TColumnKind;

// Series S000..S099, numbers 1..10,000 in each: the first key field alone
// does not name a row, so every keyset condition uses both.
constexpr int kNumerosPorSerieBench = 10000;

struct TEntornoBench {
    QTemporaryDir Carpeta;
    fw::db::TDbServerConfig Config;
    std::unique_ptr<fw::db::TDbConnection> Conexion;
    sqlite3* Crudo = nullptr;
    PGconn* CrudoPg = nullptr;
    bool Postgres = false;
    int Filas = 1000000;
    QString UltimaSerie;
};

TEntornoBench* gEntornoBench = nullptr;

QString SerieBench(int Indice)
{
    return QStringLiteral("S%1").arg(Indice, 3, 10, QLatin1Char('0'));
}

void ComprobarSqliteBench(int Rc, sqlite3* Db, const char* Donde)
{
    if (Rc != SQLITE_OK && Rc != SQLITE_DONE && Rc != SQLITE_ROW)
        throw std::runtime_error(std::string(Donde) + ": " + sqlite3_errmsg(Db));
}

QString CrearTablaBench(const fw::db::TDialect& d)
{
    return QStringLiteral("CREATE TABLE MOVI (Serie ") + d.ColumnType(TColumnKind::Text, 4)
           + QStringLiteral(" NOT NULL, Numero ") + d.ColumnType(TColumnKind::Integer)
           + QStringLiteral(" NOT NULL, Texto ") + d.ColumnType(TColumnKind::Text, 40) + QStringLiteral(", Importe ")
           + d.ColumnType(TColumnKind::Decimal, 12, 2)
           + QStringLiteral(", CONSTRAINT MOVI_Clave1 PRIMARY KEY (Serie, Numero))");
}

void CrearBaseSqliteBench(TEntornoBench& E)
{
    E.Config.Engine = fw::db::TDbEngine::SQLite;
    E.Config.DataFolder = E.Carpeta.path();
    E.Conexion = std::make_unique<fw::db::TDbConnection>(E.Config, QStringLiteral("BENCH"));
    if (!E.Conexion->CreateDatabase(QStringLiteral("BENCH")) || !E.Conexion->Open())
        throw std::runtime_error("no se pudo abrir la base del banco de pruebas");
    if (!E.Conexion->Exec(CrearTablaBench(E.Conexion->Dialect())).Ok())
        throw std::runtime_error("no se pudo crear MOVI");

    // The bulk load goes straight to the engine: one transaction, one
    // prepared statement, rows in key order.
    const QByteArray archivo = QFile::encodeName(QDir(E.Carpeta.path()).filePath(QStringLiteral("BENCH.db")));
    sqlite3* db = nullptr;
    ComprobarSqliteBench(sqlite3_open(archivo.constData(), &db), db, "open");
    ComprobarSqliteBench(sqlite3_exec(db, "PRAGMA synchronous=OFF; BEGIN", nullptr, nullptr, nullptr), db, "begin");
    sqlite3_stmt* st = nullptr;
    ComprobarSqliteBench(sqlite3_prepare_v2(db, "INSERT INTO MOVI VALUES (?, ?, ?, ?)", -1, &st, nullptr), db,
                         "prepare");
    for (int i = 0; i < E.Filas; ++i) {
        const QByteArray serie = SerieBench(i / kNumerosPorSerieBench).toUtf8();
        const int numero = i % kNumerosPorSerieBench + 1;
        const QByteArray texto = QStringLiteral("Movimiento %1").arg(i + 1).toUtf8();
        sqlite3_bind_text(st, 1, serie.constData(), static_cast<int>(serie.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 2, numero);
        sqlite3_bind_text(st, 3, texto.constData(), static_cast<int>(texto.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(st, 4, (i % 100000) / 100.0);
        ComprobarSqliteBench(sqlite3_step(st), db, "insert");
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    ComprobarSqliteBench(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
    sqlite3_close(db);

    // The raw side reads the same file on a connection of its own.
    ComprobarSqliteBench(sqlite3_open_v2(archivo.constData(), &E.Crudo, SQLITE_OPEN_READONLY, nullptr), E.Crudo,
                         "open raw");
}

// The schema of this run on the test cluster, filled on the server itself.
const QString kBaseBench = QStringLiteral("BENCH_%1");

void CrearBasePostgresBench(TEntornoBench& E)
{
    E.Config.Engine = fw::db::TDbEngine::PostgreSQL;
    E.Config.Host = qEnvironmentVariable("FW_PG_HOST");
    E.Config.Port = qEnvironmentVariable("FW_PG_PORT", QStringLiteral("5432")).toInt();
    E.Config.ServerDatabase = qEnvironmentVariable("FW_PG_DATABASE", QStringLiteral("fornwix_test"));
    E.Config.UserName = qEnvironmentVariable("FW_PG_USER", QStringLiteral("postgres"));
    const QString base = kBaseBench.arg(QCoreApplication::applicationPid());
    E.Conexion = std::make_unique<fw::db::TDbConnection>(E.Config, base);
    if (!E.Conexion->CreateDatabase(base) || !E.Conexion->Open())
        throw std::runtime_error("no se pudo abrir la base del banco de pruebas: "
                                 + E.Conexion->LastError().Text.toStdString());
    const QString carga =
        QStringLiteral(
            "INSERT INTO MOVI SELECT 'S' || lpad((i / %1)::text, 3, '0'), i % %1 + 1, 'Movimiento ' || (i + 1), "
            "(i % 100000) / 100.0 FROM generate_series(0, %2) AS g(i)")
            .arg(kNumerosPorSerieBench)
            .arg(E.Filas - 1);
    for (const QString& sql : {CrearTablaBench(E.Conexion->Dialect()), carga, QStringLiteral("ANALYZE MOVI")})
        if (const fw::db::TDbResult r = E.Conexion->Exec(sql); !r.Ok())
            throw std::runtime_error(r.Error.Text.toStdString());

    // The raw side: a libpq connection of its own, on the same schema.
    const QByteArray conninfo = QStringLiteral("host='%1' port=%2 dbname='%3' user='%4'")
                                    .arg(E.Config.Host)
                                    .arg(E.Config.Port)
                                    .arg(E.Config.ServerDatabase, E.Config.UserName)
                                    .toUtf8();
    E.CrudoPg = PQconnectdb(conninfo.constData());
    if (PQstatus(E.CrudoPg) != CONNECTION_OK)
        throw std::runtime_error(std::string("libpq: ") + PQerrorMessage(E.CrudoPg));
    const QByteArray ruta = "SET search_path TO " + fw::db::TPostgresDialect::SchemaName(base).toUtf8() + ", public";
    PQclear(PQexec(E.CrudoPg, ruta.constData()));
}

void BorrarBasePostgresBench(TEntornoBench& E)
{
    if (E.CrudoPg)
        PQfinish(E.CrudoPg);
    E.CrudoPg = nullptr;
    const QString base = E.Conexion->LogicalDatabase();
    E.Conexion->Close();
    fw::db::TDbConnection servidor(E.Config, QString());
    if (servidor.Open())
        servidor.DropDatabase(base);
}

void CrearBaseBench(TEntornoBench& E)
{
    if (E.Postgres)
        CrearBasePostgresBench(E);
    else
        CrearBaseSqliteBench(E);
    E.UltimaSerie = SerieBench((E.Filas - 1) / kNumerosPorSerieBench);
}

std::unique_ptr<TZRBTable> TablaBench(const QString& BloqueContiguo = QStringLiteral("1000"))
{
    auto t = std::make_unique<TZRBTable>();
    t->SetConexionDirecta(gEntornoBench->Conexion.get());
    t->SetTableName(QStringLiteral("MOVI"));
    t->NumRegistrosBloqueInicial = QStringLiteral("50");
    t->NumRegistrosBloqueContiguo = BloqueContiguo;
    return t;
}

// ---- The statements the table sends, replayed through the C API ----

struct TSentenciaBench {
    QByteArray Sql;
    QStringList Valores;
};

// "SQL [v1, v2]" as SentenciasEnviadas keeps it. Keys here are series
// codes (text) and numbers (bound as integers, as the table binds them).
TSentenciaBench PartirSentenciaBench(const QString& Traza)
{
    static const QRegularExpression valores(QStringLiteral("^(.*) \\[(.*)\\]$"));
    const QRegularExpressionMatch m = valores.match(Traza);
    if (!m.hasMatch())
        return {Traza.toUtf8(), {}};
    return {m.captured(1).toUtf8(), m.captured(2).split(QStringLiteral(", "))};
}

QList<TSentenciaBench> SentenciasDeBench(const QStringList& Trazas)
{
    QList<TSentenciaBench> r;
    for (const QString& t : Trazas)
        r << PartirSentenciaBench(t);
    return r;
}

// The statement text with libpq's numbered place holders ($1, $2...) for
// the table's "?" (none of the replayed texts carries a literal).
QByteArray NumerarMarcadoresBench(const QByteArray& Sql)
{
    QByteArray r;
    int n = 0;
    for (const char ch : Sql)
        r += ch == '?' ? "$" + QByteArray::number(++n) : QByteArray(1, ch);
    return r;
}

// Each text prepared once on the raw connection, and kept (the physical
// limit of a client that knows its statements).
std::map<QByteArray, sqlite3_stmt*> gPreparadasSqlite;
std::map<QByteArray, QByteArray> gPreparadasPg;

int64_t EjecutarCrudoSqliteBench(const QList<TSentenciaBench>& Sentencias)
{
    sqlite3* db = gEntornoBench->Crudo;
    int64_t filas = 0;
    for (const TSentenciaBench& s : Sentencias) {
        sqlite3_stmt*& st = gPreparadasSqlite[s.Sql];
        if (!st)
            ComprobarSqliteBench(sqlite3_prepare_v2(db, s.Sql.constData(), -1, &st, nullptr), db, s.Sql.constData());
        for (int i = 0; i < s.Valores.size(); ++i) {
            bool entero = false;
            const qlonglong n = s.Valores.at(i).toLongLong(&entero);
            if (entero) {
                sqlite3_bind_int64(st, i + 1, n);
            } else {
                const QByteArray v = s.Valores.at(i).toUtf8();
                sqlite3_bind_text(st, i + 1, v.constData(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
            }
        }
        const int columnas = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < columnas; ++c) {
                if (sqlite3_column_type(st, c) == SQLITE_TEXT)
                    benchmark::DoNotOptimize(sqlite3_column_text(st, c));
                else
                    benchmark::DoNotOptimize(sqlite3_column_double(st, c));
            }
            ++filas;
        }
        sqlite3_reset(st);
    }
    return filas;
}

int64_t EjecutarCrudoPgBench(const QList<TSentenciaBench>& Sentencias)
{
    PGconn* pg = gEntornoBench->CrudoPg;
    int64_t filas = 0;
    for (const TSentenciaBench& s : Sentencias) {
        QByteArray& nombre = gPreparadasPg[s.Sql];
        if (nombre.isEmpty()) {
            nombre = "bench_" + QByteArray::number(static_cast<qulonglong>(gPreparadasPg.size()));
            PGresult* p = PQprepare(pg, nombre.constData(), NumerarMarcadoresBench(s.Sql).constData(),
                                    static_cast<int>(s.Valores.size()), nullptr);
            const bool ok = PQresultStatus(p) == PGRES_COMMAND_OK;
            PQclear(p);
            if (!ok)
                throw std::runtime_error(std::string("PQprepare: ") + PQerrorMessage(pg));
        }
        QList<QByteArray> valores;
        std::vector<const char*> punteros;
        for (const QString& v : s.Valores)
            valores << v.toUtf8();
        for (const QByteArray& v : valores)
            punteros.push_back(v.constData());
        PGresult* r = PQexecPrepared(pg, nombre.constData(), static_cast<int>(punteros.size()), punteros.data(),
                                     nullptr, nullptr, 0);
        if (PQresultStatus(r) != PGRES_TUPLES_OK) {
            PQclear(r);
            throw std::runtime_error(std::string("PQexecPrepared: ") + PQerrorMessage(pg));
        }
        const int n = PQntuples(r), columnas = PQnfields(r);
        for (int f = 0; f < n; ++f)
            for (int c = 0; c < columnas; ++c)
                benchmark::DoNotOptimize(PQgetvalue(r, f, c));
        filas += n;
        PQclear(r);
    }
    return filas;
}

// Runs the statements, reading every column of every row as the table
// does; answers the rows read.
int64_t EjecutarCrudoBench(const QList<TSentenciaBench>& Sentencias)
{
    return gEntornoBench->Postgres ? EjecutarCrudoPgBench(Sentencias) : EjecutarCrudoSqliteBench(Sentencias);
}

// ---- Scenarios: what each runs on the table, and its statements ----

QStringList gAbrir, gUltimo, gSiguientes1000, gSiguientes100, gFindKey;

void Siguientes1000Bench(TZRBTable& T)
{
    for (int i = 0; i < 1000; ++i)
        T.Next();
}

QVariantList ClaveCercaDelFinalBench()
{
    return {gEntornoBench->UltimaSerie, kNumerosPorSerieBench - 10};
}

// The rows the table holds: counted by moving from the current row until a
// move sends a statement (the row reached was not held) or cannot be made.
int FilasRetenidasEnUnSentidoBench(TZRBTable& T, bool Adelante)
{
    int n = 0;
    for (;;) {
        const qsizetype antes = T.SentenciasEnviadas.size();
        Adelante ? T.Next() : T.Prior();
        if (T.SentenciasEnviadas.size() != antes || (Adelante ? T.Eof() : T.Bof()))
            return n;
        ++n;
    }
}

int FilasRetenidasBench(const std::function<void(TZRBTable&)>& Preparar, const QString& Bloque)
{
    int total = 1;
    for (bool adelante : {false, true}) {
        auto t = TablaBench(Bloque);
        t->Traza = true;
        t->Open();
        Preparar(*t);
        total += FilasRetenidasEnUnSentidoBench(*t, adelante);
    }
    return total;
}

void CapturarSentenciasBench()
{
    {
        auto t = TablaBench();
        t->Traza = true;
        t->Open();
        t->First();
        gAbrir = t->SentenciasEnviadas;
        t->SentenciasEnviadas.clear();
        t->Last();
        gUltimo = t->SentenciasEnviadas;
        t->First();
        t->SentenciasEnviadas.clear();
        Siguientes1000Bench(*t);
        gSiguientes1000 = t->SentenciasEnviadas;
        t->First();
        t->SentenciasEnviadas.clear();
        if (!t->FindKey(ClaveCercaDelFinalBench()))
            throw std::runtime_error("FindKey no encontró la clave");
        gFindKey = t->SentenciasEnviadas;
    }
    {
        auto t = TablaBench(QStringLiteral("100"));
        t->Traza = true;
        t->Open();
        t->SentenciasEnviadas.clear();
        Siguientes1000Bench(*t);
        gSiguientes100 = t->SentenciasEnviadas;
    }
    std::printf("Statements the table sends (replayed by the raw benchmarks):\n");
    auto mostrar = [](const char* nombre, const QStringList& s) {
        std::printf("  %s: %d statement(s)\n", nombre, static_cast<int>(s.size()));
        for (const QString& x : s)
            std::printf("    %s\n", qPrintable(x));
    };
    mostrar("open+First", gAbrir);
    mostrar("Last", gUltimo);
    mostrar("1000 Next (blocks 50/1000)", gSiguientes1000);
    std::printf("  1000 Next (blocks 50/100): %d statement(s)\n", static_cast<int>(gSiguientes100.size()));
    mostrar("FindKey near the end", gFindKey);

    std::printf("Rows held: after Last %d; after First + 1000 Next %d (blocks 50/1000), %d (blocks 50/100)\n",
                FilasRetenidasBench([](TZRBTable& t) { t.Last(); }, QStringLiteral("1000")),
                FilasRetenidasBench(Siguientes1000Bench, QStringLiteral("1000")),
                FilasRetenidasBench(Siguientes1000Bench, QStringLiteral("100")));
    std::fflush(stdout);
}

// ---- Benchmarks ----

void BM_Tabla_AbrirPrimero(benchmark::State& State)
{
    for (auto _ : State) {
        auto t = TablaBench();
        t->Open();
        t->First();
        benchmark::DoNotOptimize(t->FieldByName(QStringLiteral("Numero"))->AsInteger());
    }
}

void BM_Crudo_AbrirPrimero(benchmark::State& State)
{
    const QList<TSentenciaBench> s = SentenciasDeBench(gAbrir);
    for (auto _ : State)
        benchmark::DoNotOptimize(EjecutarCrudoBench(s));
}

void BM_Tabla_Ultimo(benchmark::State& State)
{
    auto t = TablaBench();
    t->Open();
    for (auto _ : State) {
        State.PauseTiming();
        t->First();
        State.ResumeTiming();
        t->Last();
        benchmark::DoNotOptimize(t->FieldByName(QStringLiteral("Numero"))->AsInteger());
    }
}

void BM_Crudo_Ultimo(benchmark::State& State)
{
    const QList<TSentenciaBench> s = SentenciasDeBench(gUltimo);
    for (auto _ : State)
        benchmark::DoNotOptimize(EjecutarCrudoBench(s));
}

void BM_Tabla_1000Next(benchmark::State& State)
{
    auto t = TablaBench(QString::number(State.range(0)));
    t->Open();
    for (auto _ : State) {
        State.PauseTiming();
        t->First();
        State.ResumeTiming();
        Siguientes1000Bench(*t);
        benchmark::DoNotOptimize(t->FieldByName(QStringLiteral("Numero"))->AsInteger());
    }
}

void BM_Crudo_1000Next(benchmark::State& State)
{
    const QList<TSentenciaBench> s = SentenciasDeBench(State.range(0) == 100 ? gSiguientes100 : gSiguientes1000);
    for (auto _ : State)
        benchmark::DoNotOptimize(EjecutarCrudoBench(s));
}

void BM_Tabla_FindKeyCercaDelFinal(benchmark::State& State)
{
    auto t = TablaBench();
    t->Open();
    const QVariantList clave = ClaveCercaDelFinalBench();
    for (auto _ : State) {
        State.PauseTiming();
        t->First();
        State.ResumeTiming();
        benchmark::DoNotOptimize(t->FindKey(clave));
    }
}

void BM_Crudo_FindKeyCercaDelFinal(benchmark::State& State)
{
    const QList<TSentenciaBench> s = SentenciasDeBench(gFindKey);
    for (auto _ : State)
        benchmark::DoNotOptimize(EjecutarCrudoBench(s));
}

// The same moves inside an open transaction of the table's connection,
// where each statement runs under a savepoint of its own.
void BM_Tabla_UltimoEnTransaccion(benchmark::State& State)
{
    auto t = TablaBench();
    t->Open();
    gEntornoBench->Conexion->BeginTransaction();
    for (auto _ : State) {
        State.PauseTiming();
        t->First();
        State.ResumeTiming();
        t->Last();
        benchmark::DoNotOptimize(t->FieldByName(QStringLiteral("Numero"))->AsInteger());
    }
    gEntornoBench->Conexion->Rollback();
}

void BM_Tabla_FindKeyEnTransaccion(benchmark::State& State)
{
    auto t = TablaBench();
    t->Open();
    const QVariantList clave = ClaveCercaDelFinalBench();
    gEntornoBench->Conexion->BeginTransaction();
    for (auto _ : State) {
        State.PauseTiming();
        t->First();
        State.ResumeTiming();
        benchmark::DoNotOptimize(t->FindKey(clave));
    }
    gEntornoBench->Conexion->Rollback();
}

} // namespace

BENCHMARK(BM_Tabla_AbrirPrimero)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Crudo_AbrirPrimero)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Tabla_Ultimo)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Crudo_Ultimo)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Tabla_1000Next)->Arg(1000)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Crudo_1000Next)->Arg(1000)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Tabla_FindKeyCercaDelFinal)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Crudo_FindKeyCercaDelFinal)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Tabla_UltimoEnTransaccion)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Tabla_FindKeyEnTransaccion)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    fw::db::FijarZonaHorariaProceso();
    fw::db::FijarMemoriaProceso();
    QCoreApplication aplicacion(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TEntornoBench entorno;
    if (!entorno.Carpeta.isValid())
        return 1;
    bool ok = false;
    const int filas = qEnvironmentVariableIntValue("FW_BENCH_FILAS", &ok);
    if (ok && filas > 0)
        entorno.Filas = filas;
    entorno.Postgres =
        qEnvironmentVariable("FW_BENCH_MOTOR").compare(QLatin1String("postgresql"), Qt::CaseInsensitive) == 0;
    gEntornoBench = &entorno;
    try {
        QElapsedTimer reloj;
        reloj.start();
        CrearBaseBench(entorno);
        std::printf("MOVI on %s: %d rows, key (Serie, Numero), created in %lld ms\n",
                    entorno.Postgres ? "PostgreSQL" : "SQLite", entorno.Filas, static_cast<long long>(reloj.elapsed()));
        CapturarSentenciasBench();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_tzrbtable: %s\n", e.what());
        if (entorno.Postgres && entorno.Conexion)
            BorrarBasePostgresBench(entorno);
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (auto& [texto, st] : gPreparadasSqlite)
        sqlite3_finalize(st);
    if (entorno.Postgres)
        BorrarBasePostgresBench(entorno);
    sqlite3_close(entorno.Crudo);
    entorno.Conexion.reset();
    gEntornoBench = nullptr;
    return 0;
}
