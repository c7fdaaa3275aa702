// The traceability text of a stock movement, written once as a portable
// statement and run from C++, from SQLite's registered function and from
// the function made on PostgreSQL.
#include "platform/db/sqlobjects/FuncionesTrazabilidad.h"

#include "platform/db/DbConnection.h"

#include <QLoggingCategory>
#include <QVariant>
#include <mutex>
#include <set>
#include <sqlite3.h>

Q_LOGGING_CATEGORY(lcFwTrazabilidad, "fw.db.trazabilidad", QtWarningMsg)

namespace fw::db::sqlobjects {

namespace sqlobjTrazabilidad {

// {N} stands for the movement number, {M} for the modules text. Numbers are
// made whole before they become text, so that a value kept as a real never
// reads "12.0".
const char* const kExpresion =
    "CASE"
    " WHEN UPPER(TRIM(M.TipoMovimiento)) IN ('EC', 'SDC') THEN COALESCE(("
    "SELECT CASE WHEN TRIM(COALESCE(LE.Destino, '')) <> '' THEN 'Destino:' || TRIM(LE.Destino) ELSE '' END"
    " || CASE WHEN COALESCE(LE.NumeroPedido, 0) <> 0 THEN"
    " CASE WHEN TRIM(COALESCE(LE.Destino, '')) <> '' THEN ', ' ELSE '' END || 'N.Ped:'"
    " || CAST(CAST(LE.NumeroPedido AS INTEGER) AS VARCHAR(20)) || '/'"
    " || CAST(CAST(COALESCE(LE.LineaPedido, 0) AS INTEGER) AS VARCHAR(20)) ELSE '' END"
    " || CASE WHEN TRIM(COALESCE(LE.Destino, '')) <> '' OR COALESCE(LE.NumeroPedido, 0) <> 0 THEN ', ' ELSE '' END"
    " || 'N.Alb:' || TRIM(COALESCE(EN.NumeroAlbaran, ''))"
    " FROM LENTRADA LE JOIN ENTRADA EN ON LE.NumeroRegistro = EN.NumeroRegistro"
    " WHERE LE.NumeroRegistro = M.NumeroDocumento AND LE.Linea = M.LineaDocumento), 'N.Alb:')"
    " WHEN UPPER(TRIM(M.TipoMovimiento)) IN ('SV', 'EDV') THEN COALESCE(("
    "SELECT CASE WHEN COALESCE(LA.NumeroFactura, 0) <> 0 THEN 'Fra:'"
    " || CAST(CAST(LA.NumeroFactura AS INTEGER) AS VARCHAR(20)) ELSE '' END"
    " || CASE WHEN COALESCE(LA.NumeroRegistro, 0) <> 0 THEN"
    " CASE WHEN COALESCE(LA.NumeroFactura, 0) <> 0 THEN ', ' ELSE '' END || 'Reg.Ped:'"
    " || CAST(CAST(LA.NumeroRegistro AS INTEGER) AS VARCHAR(20)) || '/'"
    " || CAST(CAST(COALESCE(LA.LineaRegistro, 0) AS INTEGER) AS VARCHAR(20)) ELSE '' END"
    " FROM LALBARAN LA WHERE LA.NumeroAlbaran = M.NumeroDocumento AND LA.Linea = M.LineaDocumento), '')"
    " WHEN UPPER(TRIM(M.TipoMovimiento)) IN ('EOF', 'EDF', 'SOF', 'EDE') THEN COALESCE('Reg.Ped:' || CAST(CAST("
    "COALESCE(NULLIF((SELECT O.NumeroPedido FROM ORDEN O WHERE O.Numero = M.NumeroDocumento"
    " AND CAST({M} AS VARCHAR(200)) LIKE '%Produccion%'), 0),"
    " NULLIF((SELECT F.NumeroPedido FROM ORDENF F WHERE F.NumeroOrden = M.NumeroDocumento"
    " AND CAST({M} AS VARCHAR(200)) LIKE '%Fabricacion%'), 0)) AS INTEGER) AS VARCHAR(20)), '')"
    " ELSE '' END";

// The statement with the place holders each caller binds: Numero gives the
// mark of the movement number, Modulos that of the modules text; Orden
// (when given) receives which value goes to each mark, in order.
QString Sentencia(bool Cortada, const QString& Numero, const QString& Modulos, QList<bool>* Orden = nullptr)
{
    const QString expresion = QString::fromLatin1(kExpresion);
    // Always one row: a movement that does not exist gives the empty text.
    QString sql = QStringLiteral("SELECT COALESCE((SELECT ")
                  + (Cortada ? QStringLiteral("SUBSTR(") + expresion + QStringLiteral(", 1, 100)") : expresion)
                  + QStringLiteral(" FROM MOVIMTO M WHERE M.Numero = {N}), '')");
    QString r;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        if (sql.at(i) == u'{' && i + 2 < sql.size() && sql.at(i + 2) == u'}') {
            const bool esNumero = sql.at(i + 1) == u'N';
            r += esNumero ? Numero : Modulos;
            if (Orden)
                Orden->append(esNumero);
            i += 2;
            continue;
        }
        r += sql.at(i);
    }
    return r;
}

QString Ejecutar(TDbConnection& Conexion, bool Cortada, int NumeroMovimiento, const QString& Modulos, TDbError* Error)
{
    QList<bool> orden;
    const QString sql = Sentencia(Cortada, QStringLiteral("?"), QStringLiteral("?"), &orden);
    QVariantList valores;
    for (bool esNumero : orden)
        valores << (esNumero ? QVariant(NumeroMovimiento) : QVariant(Modulos));
    TDbError e;
    const QVariant v = Conexion.Scalar(sql, valores, &e);
    if (Error)
        *Error = e;
    return e.IsError() || v.isNull() ? QString() : v.toString();
}

void SqlTrazabilidad(sqlite3_context* ctx, int, sqlite3_value** a)
{
    sqlite3* db = sqlite3_context_db_handle(ctx);
    static const QByteArray sql = Sentencia(true, QStringLiteral("?1"), QStringLiteral("?2")).toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &st, nullptr) != SQLITE_OK) {
        sqlite3_result_error(ctx, sqlite3_errmsg(db), -1);
        sqlite3_result_error_code(ctx, sqlite3_extended_errcode(db));
        return;
    }
    sqlite3_bind_int64(st, 1, sqlite3_value_int64(a[0]));
    if (sqlite3_value_type(a[1]) == SQLITE_NULL)
        sqlite3_bind_text(st, 2, "", 0, SQLITE_STATIC);
    else
        sqlite3_bind_text(st, 2, reinterpret_cast<const char*>(sqlite3_value_text(a[1])), sqlite3_value_bytes(a[1]),
                          SQLITE_TRANSIENT);
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_result_text(ctx, t ? t : "", t ? sqlite3_column_bytes(st, 0) : 0, SQLITE_TRANSIENT);
    } else if (rc == SQLITE_DONE) {
        sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
    } else {
        sqlite3_result_error(ctx, sqlite3_errmsg(db), -1);
        sqlite3_result_error_code(ctx, sqlite3_extended_errcode(db));
    }
    sqlite3_finalize(st);
}

// The body the function is made with on PostgreSQL: the same statement,
// its values as the function's arguments.
QString CuerpoPostgres()
{
    static const QString cuerpo = Sentencia(true, QStringLiteral("$1"), QStringLiteral("$2"));
    return cuerpo;
}

// The schemas whose function this process has found as this program makes
// it (or has made), per server and database: a connection that opens on one
// of them asks the catalog no more. The body is part of the key, so that a
// program whose statement differs checks again.
std::mutex gMutexComprobadas;
std::set<QString> gComprobadas;

QString ClaveComprobacion(TDbConnection& Conexion, const QString& Esquema)
{
    const TDbServerConfig& config = Conexion.Config();
    return config.Host + QLatin1Char('|') + QString::number(config.Port) + QLatin1Char('|') + config.ServerDatabase
           + QLatin1Char('|') + Esquema.trimmed().toLower() + QLatin1Char('|')
           + QString::number(qHash(CuerpoPostgres()), 16);
}

void AnotarComprobada(TDbConnection& Conexion, const QString& Esquema)
{
    const QString clave = ClaveComprobacion(Conexion, Esquema);
    const std::lock_guard<std::mutex> cierre(gMutexComprobadas);
    gComprobadas.insert(clave);
}

} // namespace sqlobjTrazabilidad

using namespace sqlobjTrazabilidad;

QString ModulosTrazabilidad()
{
    return QStringLiteral("ProduccionFabricacionSAT");
}

QString TrazabilidadMovimiento(TDbConnection& Conexion, int NumeroMovimiento, const QString& Modulos, TDbError* Error)
{
    return Ejecutar(Conexion, false, NumeroMovimiento, Modulos, Error);
}

QString fnTalven_TrazabilidadMovimiento(TDbConnection& Conexion, int NumeroMovimiento, const QString& Modulos,
                                        TDbError* Error)
{
    return Ejecutar(Conexion, true, NumeroMovimiento, Modulos, Error);
}

void RegistrarTrazabilidadSQLite(sqlite3* Handle)
{
    if (Handle)
        sqlite3_create_function_v2(Handle, "fnTalven_TrazabilidadMovimiento", 2, SQLITE_UTF8, nullptr, &SqlTrazabilidad,
                                   nullptr, nullptr, nullptr);
}

bool CrearTrazabilidadPostgres(TDbConnection& Conexion, TDbError* Error)
{
    TDbError e;
    const QString esquema = Conexion.Scalar(QStringLiteral("SELECT current_schema()"), {}, &e).toString();
    if (e.IsError() || esquema.isEmpty()) {
        if (Error)
            *Error = e;
        return false;
    }
    return CrearTrazabilidadPostgres(Conexion, esquema, Error);
}

bool CrearTrazabilidadPostgres(TDbConnection& Conexion, const QString& Esquema, TDbError* Error)
{
    // The schema goes into the statement's text: only a plain name does.
    if (!TDbConnection::IsValidLogicalName(Esquema)) {
        TDbError e;
        e.Class = TDbErrorClass::Other;
        e.Text = QStringLiteral("Nombre de base de datos no válido: %1").arg(Esquema);
        if (Error)
            *Error = e;
        return false;
    }
    const QString cuerpo = CuerpoPostgres();
    TDbError e;
    const QVariant actual = Conexion.Scalar(
        QStringLiteral("SELECT p.prosrc FROM pg_catalog.pg_proc p WHERE p.proname = ? AND p.pronamespace = "
                       "(SELECT n.oid FROM pg_catalog.pg_namespace n WHERE n.nspname = ?)"),
        {QStringLiteral("fntalven_trazabilidadmovimiento"), Esquema.toLower()}, &e);
    if (!e.IsError() && actual.isValid() && actual.toString() == cuerpo) {
        AnotarComprobada(Conexion, Esquema);
        return true;
    }
    // The tables the statement reads may not exist yet in a new database:
    // they are looked up when the function runs, not now. The function's
    // tables are found through the caller's search_path, as the statement
    // run from C++ finds them.
    TDbResult r = Conexion.Exec(QStringLiteral("SET check_function_bodies = off"));
    if (r.Ok())
        r = Conexion.Exec(QStringLiteral("CREATE OR REPLACE FUNCTION %1.fnTalven_TrazabilidadMovimiento(integer, text) "
                                         "RETURNS text LANGUAGE sql STABLE AS $fwtraz$")
                              .arg(Esquema.toLower())
                          + cuerpo + QStringLiteral("$fwtraz$"));
    const TDbResult reset = Conexion.Exec(QStringLiteral("RESET check_function_bodies"));
    if (!r.Ok() || !reset.Ok()) {
        const TDbError fallo = r.Ok() ? reset.Error : r.Error;
        qCWarning(lcFwTrazabilidad) << "fnTalven_TrazabilidadMovimiento:" << fallo.Text;
        if (Error)
            *Error = fallo;
        return false;
    }
    AnotarComprobada(Conexion, Esquema);
    return true;
}

bool AsegurarTrazabilidadPostgres(TDbConnection& Conexion, const QString& Esquema, TDbError* Error)
{
    if (TrazabilidadComprobada(Conexion, Esquema))
        return true;
    return CrearTrazabilidadPostgres(Conexion, Esquema, Error);
}

void OlvidarTrazabilidadPostgres(TDbConnection& Conexion, const QString& Esquema)
{
    const QString clave = ClaveComprobacion(Conexion, Esquema);
    const std::lock_guard<std::mutex> cierre(gMutexComprobadas);
    gComprobadas.erase(clave);
}

bool TrazabilidadComprobada(TDbConnection& Conexion, const QString& Esquema)
{
    const QString clave = ClaveComprobacion(Conexion, Esquema);
    const std::lock_guard<std::mutex> cierre(gMutexComprobadas);
    return gComprobadas.count(clave) > 0;
}

} // namespace fw::db::sqlobjects
