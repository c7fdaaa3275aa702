// The registry of SQL functions and its registration on each engine.
#include "platform/db/FuncionesSQL.h"

#include "platform/db/DbConnection.h"
#include "platform/db/Identificadores.h"
#include "platform/db/SqliteDialect.h"
#include "platform/db/SqliteSession.h"

#include <QByteArray>
#include <QDateTime>
#include <QLoggingCategory>
#include <memory>
#include <mutex>
#include <set>
#include <sqlite3.h>
#include <vector>

Q_LOGGING_CATEGORY(lcFwFuncionesSQL, "fw.db.funciones", QtWarningMsg)

namespace fw::db {

namespace funcionesSQL {

// The registry, made at its first use: a test may register from a static
// initializer.
struct TRegistro {
    std::mutex Mutex;
    QList<TFuncionSQL> Funciones;
};
TRegistro& Registro()
{
    static TRegistro registro;
    return registro;
}

// ---- SQLite ----

QVariant ValorSQLite(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(v));
    case SQLITE_TEXT:
        return QVariant(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v)));
    default:
        return QVariant();
    }
}

// The same mapping for a result column, decided row by row: an SQLite column may hold an integer
// in one row and text in the next.
QVariant ColumnaSQLite(sqlite3_stmt* st, int i)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(st, i));
    case SQLITE_TEXT:
        return QVariant(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i)));
    default:
        return QVariant();
    }
}

// A value bound as the connection's own statements bind it.
int EnlazarSQLite(sqlite3_stmt* st, int i, const QVariant& v)
{
    return SqliteEnlazarParametro(st, i, TSqliteDialect().ToDb(v));
}

// Reads on the connection that runs the statement; the first failure is
// kept for the call's answer.
class TLecturaSQLite final : public TLecturaFuncionSQL {
public:
    explicit TLecturaSQLite(sqlite3* Db) : db(Db) { }
    bool Leer(const QString& Sql, const QVariantList& Valores, int Columnas,
              const std::function<void(const QVariant*)>& Fila) override
    {
        // Once a read has failed, later ones are refused, so codigo and texto keep the first error
        // even when the body ignores the false and reads again.
        if (codigo != 0)
            return false;
        const QByteArray sql = Sql.toUtf8();
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &st, nullptr) != SQLITE_OK)
            return Fallo(st);
        for (int i = 0; i < Valores.size(); ++i)
            if (EnlazarSQLite(st, i + 1, Valores[i]) != SQLITE_OK)
                return Fallo(st);
        // One buffer serves each row, so Fila must copy what it wants to keep. At least one slot
        // is made so that the pointer is valid with Columnas 0.
        std::vector<QVariant> fila(static_cast<size_t>(qMax(Columnas, 1)));
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            for (int i = 0; i < Columnas; ++i)
                fila[static_cast<size_t>(i)] = ColumnaSQLite(st, i);
            Fila(fila.data());
        }
        // SQLITE_DONE alone means that the rows ran out; on an error, Fila may already have
        // received some.
        if (rc != SQLITE_DONE)
            return Fallo(st);
        sqlite3_finalize(st);
        return true;
    }

    // Records the error and releases the statement. Code and message are taken before the
    // finalize, and the message copied, because later calls on the handle may change them. A
    // failed prepare leaves st null, which sqlite3_finalize accepts.
    bool Fallo(sqlite3_stmt* st)
    {
        codigo = sqlite3_extended_errcode(db);
        // codigo must not stay 0, which LlamadaSQLite reads as success.
        if (codigo == 0)
            codigo = SQLITE_ERROR;
        texto = QByteArray(sqlite3_errmsg(db));
        sqlite3_finalize(st);
        return false;
    }

    sqlite3* db;
    int codigo = 0;
    QByteArray texto;
};

// Hands the body's answer to SQLite by its type: booleans and integers go as 64-bit integers, so
// true becomes 1; a type with no case of its own goes as the text QVariant makes of it.
void Resultado(sqlite3_context* ctx, const QVariant& v)
{
    if (!v.isValid() || v.isNull()) {
        sqlite3_result_null(ctx);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        sqlite3_result_int64(ctx, v.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_result_double(ctx, v.toDouble());
        return;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, as b dies on return.
        sqlite3_result_blob(ctx, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
        return;
    }
    case QMetaType::QDateTime:
        Resultado(ctx, v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        return;
    default: {
        const QByteArray u = v.toString().toUtf8();
        sqlite3_result_text(ctx, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
    }
    }
}

// The entry point shared by the registered functions: the user data tells which TFuncionSQL to
// run. The body gets the converted arguments and a reader on the same connection, and the call
// ends in a result or an error.
void LlamadaSQLite(sqlite3_context* ctx, int n, sqlite3_value** a)
{
    const auto* funcion = static_cast<const TFuncionSQL*>(sqlite3_user_data(ctx));
    QVariantList argumentos;
    argumentos.reserve(n);
    for (int i = 0; i < n; ++i)
        argumentos << ValorSQLite(a[i]);
    TLecturaSQLite lectura(sqlite3_context_db_handle(ctx));
    QVariant r;
    // A std::exception becomes the statement's error here rather than unwinding through SQLite's C
    // frames.
    try {
        r = funcion->Cuerpo(argumentos, lectura);
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
        return;
    }
    // A failed read wins over whatever the body returned. The code is set after the text because
    // sqlite3_result_error puts the code back to SQLITE_ERROR.
    if (lectura.codigo != 0) {
        sqlite3_result_error(ctx, lectura.texto.constData(), -1);
        sqlite3_result_error_code(ctx, lectura.codigo);
        return;
    }
    Resultado(ctx, r);
}

// SQLite also calls this when the function is replaced on the handle or its registration fails, so
// no other code may delete the copy.
void BorrarFuncion(void* p)
{
    delete static_cast<TFuncionSQL*>(p);
}

// ---- PostgreSQL ----

// The schemas whose function this process has found as this program makes
// it (or has made), per server, database, schema, name and body.
std::mutex gMutexComprobadas;
std::set<QString> gComprobadas;

// Prefix shared by the keys of one schema, such as "host|5432|base|ventas|" for " Ventas ". The
// closing bar keeps "ventas" from matching "ventas2" in OlvidarFuncionesPostgres.
QString ClaveServidor(TDbConnection& Conexion, const QString& Esquema)
{
    const TDbServerConfig& config = Conexion.Config();
    return config.Host + QLatin1Char('|') + QString::number(config.Port) + QLatin1Char('|') + config.ServerDatabase
           + QLatin1Char('|') + Esquema.trimmed().toLower() + QLatin1Char('|');
}

// Signature and body enter as a hash, so a function registered anew with another body gets a new
// key and is looked at again in the same run.
QString ClaveFuncion(const QString& Servidor, const TFuncionSQL& f)
{
    return Servidor + f.Nombre.toLower() + QLatin1Char('|')
           + QString::number(qHash(f.FirmaPostgres + QLatin1Char('|') + f.CuerpoPostgres), 16);
}

QList<TFuncionSQL> FuncionesPostgres()
{
    QList<TFuncionSQL> r;
    for (const TFuncionSQL& f : FuncionesSQL())
        if (!f.CuerpoPostgres.isEmpty())
            r << f;
    return r;
}

bool CrearFuncionPostgres(TDbConnection& Conexion, const QString& Esquema, const TFuncionSQL& f, TDbError& Error)
{
    TDbError e;
    // PostgreSQL folds unquoted names to lower case, and the CREATE below leaves them unquoted, so
    // the catalog is asked in lower case.
    const QVariant actual = Conexion.Scalar(
        QStringLiteral("SELECT p.prosrc FROM pg_catalog.pg_proc p WHERE p.proname = ? AND p.pronamespace = "
                       "(SELECT n.oid FROM pg_catalog.pg_namespace n WHERE n.nspname = ?)"),
        {f.Nombre.toLower(), Esquema.toLower()}, &e);
    if (!e.IsError() && actual.isValid() && actual.toString() == f.CuerpoPostgres)
        return true;
    // The tables the body reads may not exist yet in a new database: they
    // are looked up when the function runs, through the caller's
    // search_path, as the same statement run from C++ finds them.
    TDbResult r = Conexion.Exec(QStringLiteral("SET check_function_bodies = off"));
    if (r.Ok())
        r = Conexion.Exec(QStringLiteral("CREATE OR REPLACE FUNCTION %1.%2%3 AS $fwfn$")
                              .arg(Esquema.toLower(), f.Nombre, f.FirmaPostgres)
                          + f.CuerpoPostgres + QStringLiteral("$fwfn$"));
    // Reset even after a failed CREATE: the setting belongs to the session and would otherwise
    // reach later statements.
    const TDbResult reset = Conexion.Exec(QStringLiteral("RESET check_function_bodies"));
    if (!r.Ok() || !reset.Ok()) {
        Error = r.Ok() ? reset.Error : r.Error;
        qCWarning(lcFwFuncionesSQL) << f.Nombre << Error.Text;
        return false;
    }
    return true;
}

} // namespace funcionesSQL

using namespace funcionesSQL;

void RegistrarFuncionSQL(TFuncionSQL Funcion)
{
    // The name goes into SQL text on PostgreSQL: only a plain name does.
    if (!EsIdentificadorSQL(Funcion.Nombre) || !Funcion.Cuerpo) {
        qCWarning(lcFwFuncionesSQL) << "Función SQL no válida:" << Funcion.Nombre;
        return;
    }
    TRegistro& r = Registro();
    const std::lock_guard<std::mutex> cierre(r.Mutex);
    // Name and argument count together identify a function: one name with one and with two
    // arguments makes two entries. A replacement keeps its place in the order.
    for (TFuncionSQL& f : r.Funciones)
        if (f.Argumentos == Funcion.Argumentos && f.Nombre.compare(Funcion.Nombre, Qt::CaseInsensitive) == 0) {
            f = std::move(Funcion);
            return;
        }
    r.Funciones.append(std::move(Funcion));
}

QList<TFuncionSQL> FuncionesSQL()
{
    TRegistro& r = Registro();
    const std::lock_guard<std::mutex> cierre(r.Mutex);
    return r.Funciones;
}

void RegistrarFuncionesSQLite(sqlite3* Handle)
{
    if (!Handle)
        return;
    for (const TFuncionSQL& f : FuncionesSQL()) {
        const QByteArray nombre = f.Nombre.toUtf8();
        const int flags = SQLITE_UTF8 | (f.Determinista ? SQLITE_DETERMINISTIC : 0);
        // The connection keeps its own copy, freed when the handle closes.
        sqlite3_create_function_v2(Handle, nombre.constData(), f.Argumentos, flags, new TFuncionSQL(f), &LlamadaSQLite,
                                   nullptr, nullptr, &BorrarFuncion);
    }
}

bool CrearFuncionesPostgres(TDbConnection& Conexion, const QString& Esquema, TDbError* Error)
{
    // The schema name goes into the CREATE text unquoted, so it is checked before anything is
    // sent.
    if (!TDbConnection::IsValidLogicalName(Esquema)) {
        TDbError e;
        e.Class = TDbErrorClass::Other;
        e.Text = QStringLiteral("Nombre de base de datos no válido: %1").arg(Esquema);
        if (Error)
            *Error = e;
        return false;
    }
    const QString servidor = ClaveServidor(Conexion, Esquema);
    bool todas = true;
    // A failure does not stop the rest, and Error keeps the first one. Only successes are
    // remembered, so a failed function is tried again by the next AsegurarFuncionesPostgres.
    for (const TFuncionSQL& f : FuncionesPostgres()) {
        TDbError e;
        if (!CrearFuncionPostgres(Conexion, Esquema, f, e)) {
            if (todas && Error)
                *Error = e;
            todas = false;
            continue;
        }
        const std::lock_guard<std::mutex> cierre(gMutexComprobadas);
        gComprobadas.insert(ClaveFuncion(servidor, f));
    }
    return todas;
}

bool AsegurarFuncionesPostgres(TDbConnection& Conexion, const QString& Esquema, TDbError* Error)
{
    const QString servidor = ClaveServidor(Conexion, Esquema);
    bool comprobadas = true;
    {
        // Released before CrearFuncionesPostgres, which takes the same non-recursive mutex.
        // FuncionesPostgres takes the registry's mutex inside this one; taking the two in the
        // opposite order elsewhere could deadlock.
        const std::lock_guard<std::mutex> cierre(gMutexComprobadas);
        for (const TFuncionSQL& f : FuncionesPostgres())
            if (!gComprobadas.count(ClaveFuncion(servidor, f))) {
                comprobadas = false;
                break;
            }
    }
    // One unknown function sends the whole list through again; with none unknown, no statement is
    // sent.
    return comprobadas || CrearFuncionesPostgres(Conexion, Esquema, Error);
}

void OlvidarFuncionesPostgres(TDbConnection& Conexion, const QString& Esquema)
{
    const QString servidor = ClaveServidor(Conexion, Esquema);
    const std::lock_guard<std::mutex> cierre(gMutexComprobadas);
    for (auto it = gComprobadas.begin(); it != gComprobadas.end();)
        it = it->startsWith(servidor) ? gComprobadas.erase(it) : std::next(it);
}

} // namespace fw::db
