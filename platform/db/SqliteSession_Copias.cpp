// The embedded engine's copies: the engine's online copy from the open
// connection into a file, and back from such a file into the open
// connection in one step, one write transaction, so that a copy that fails
// midway (or a program ended midway, through the rollback journal) leaves
// the database as it was.
#include "platform/db/SqliteSession.h"

#include "platform/db/ClaseBaseDatos.h"
#include "platform/db/DbConnection.h"

#include <QFile>
#include <QSet>
#include <QThread>
#include <sqlite3.h>

namespace fw::db {

namespace {

// Runs the whole copy in one step; a lock held by another connection is
// waited for, up to the configured busy time.
int copiarPaginas(sqlite3* destino, const char* esquemaDestino, sqlite3* origen, const char* esquemaOrigen,
                  int esperaMs)
{
    sqlite3_backup* copia = sqlite3_backup_init(destino, esquemaDestino, origen, esquemaOrigen);
    if (!copia)
        return sqlite3_extended_errcode(destino);
    int rc = SQLITE_OK;
    int esperado = 0;
    for (;;) {
        rc = sqlite3_backup_step(copia, -1);
        if ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && esperado < esperaMs) {
            QThread::msleep(50);
            esperado += 50;
            continue;
        }
        break;
    }
    // Finishing an unfinished copy rolls the destination's transaction back.
    const int fin = sqlite3_backup_finish(copia);
    if (rc == SQLITE_DONE)
        return fin == SQLITE_OK ? SQLITE_OK : sqlite3_extended_errcode(destino);
    return rc;
}

// The first column of a one-value statement on a handle, as text; the
// engine's code in *rc.
QString valorPragma(sqlite3* handle, const char* sql, int* rc)
{
    sqlite3_stmt* stmt = nullptr;
    *rc = sqlite3_prepare_v2(handle, sql, -1, &stmt, nullptr);
    QString value;
    if (*rc == SQLITE_OK) {
        *rc = sqlite3_step(stmt);
        if (*rc == SQLITE_ROW) {
            value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
            *rc = SQLITE_OK;
        } else if (*rc == SQLITE_DONE) {
            *rc = SQLITE_OK;
        }
    }
    if (*rc != SQLITE_OK)
        *rc = sqlite3_extended_errcode(handle);
    sqlite3_finalize(stmt);
    return value;
}

} // namespace

bool TSqliteSession::Backup(const QString& logical, const QString& file)
{
    if (!c_.Attach(logical))
        return false;
    QFile::remove(file);
    sqlite3* destino = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &destino, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr);
    if (rc == SQLITE_OK) {
        const QByteArray esquema = logical.toUtf8();
        rc = copiarPaginas(destino, "main", Handle(), esquema.constData(), c_.config_.BusyTimeoutMs);
    }
    // The copy says it is one, and of which class of database: a restore
    // takes nothing else.
    if (rc == SQLITE_OK) {
        const QByteArray marcas = QStringLiteral("PRAGMA main.application_id = %1; PRAGMA main.user_version = %2;")
                                      .arg(kMarcaCopiaFornwix)
                                      .arg(MarcaClaseBaseDatos(logical))
                                      .toUtf8();
        rc = sqlite3_exec(destino, marcas.constData(), nullptr, nullptr, nullptr);
    }
    sqlite3_close(destino);
    if (rc != SQLITE_OK) {
        QFile::remove(file);
        c_.lastError_ =
            TDbError{rc == SQLITE_BUSY || rc == SQLITE_LOCKED ? TDbErrorClass::Conflict : TDbErrorClass::Other,
                     QString::number(rc),
                     QStringLiteral("No se ha podido copiar la base de datos %1: %2")
                         .arg(logical, QString::fromUtf8(sqlite3_errstr(rc)))};
        return false;
    }
    return true;
}

namespace sqliteCopias {

// The names of the tables of one schema of a handle, in upper case; the
// engine's code in *rc.
QSet<QString> tablasEsquema(sqlite3* handle, const QString& esquema, int* rc)
{
    QString nombre = esquema;
    nombre.replace(QLatin1Char('"'), QLatin1String("\"\""));
    const QByteArray sql = QStringLiteral("SELECT name FROM \"%1\".sqlite_master WHERE type = 'table'"
                                          " AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'")
                               .arg(nombre)
                               .toUtf8();
    QSet<QString> tablas;
    sqlite3_stmt* stmt = nullptr;
    *rc = sqlite3_prepare_v2(handle, sql.constData(), -1, &stmt, nullptr);
    while (*rc == SQLITE_OK && (*rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        tablas.insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))).toUpper());
        *rc = SQLITE_OK;
    }
    if (*rc == SQLITE_DONE)
        *rc = SQLITE_OK;
    sqlite3_finalize(stmt);
    return tablas;
}

// A copy made before copies carried their marks carries none: it is taken
// when it holds tables and every one of them is a table of the database it
// would replace, which another program's file or another class's copy is not.
bool esCopiaSinMarcaDeLaClase(sqlite3* origen, sqlite3* destino, const QString& logical, int* rc)
{
    const QSet<QString> copia = tablasEsquema(origen, QStringLiteral("main"), rc);
    if (*rc != SQLITE_OK || copia.isEmpty())
        return false;
    const QSet<QString> actuales = tablasEsquema(destino, logical, rc);
    return *rc == SQLITE_OK && actuales.contains(copia);
}

} // namespace sqliteCopias

bool TSqliteSession::Restore(const QString& logical, const QString& file)
{
    if (!c_.Attach(logical))
        return false;
    sqlite3* origen = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &origen, SQLITE_OPEN_READONLY, nullptr);
    QString motivo;
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(origen, 1);
        // The whole file is read and checked before anything is written: a
        // file that is no database, or one cut short, is refused here.
        const QString paginas = valorPragma(origen, "PRAGMA page_count", &rc);
        if (rc == SQLITE_OK && paginas.toLongLong() <= 0)
            motivo = QStringLiteral("el archivo no contiene una base de datos");
        if (rc == SQLITE_OK && motivo.isEmpty()) {
            // Another program's database, or a copy of a database of
            // another class, is never put in this one's place.
            const QString aplicacion = valorPragma(origen, "PRAGMA application_id", &rc);
            const QString clase = rc == SQLITE_OK ? valorPragma(origen, "PRAGMA user_version", &rc) : QString();
            const bool sinMarcas = aplicacion.toLongLong() == 0 && clase.toLongLong() == 0;
            bool deLaClase =
                aplicacion.toLongLong() == kMarcaCopiaFornwix && clase.toLongLong() == MarcaClaseBaseDatos(logical);
            if (rc == SQLITE_OK && sinMarcas)
                deLaClase = sqliteCopias::esCopiaSinMarcaDeLaClase(origen, Handle(), logical, &rc);
            if (rc == SQLITE_OK && !deLaClase)
                motivo = QStringLiteral("el archivo no es una copia de seguridad de una base de datos de la clase %1")
                             .arg(ClaseBaseDatos(logical));
        }
        if (rc == SQLITE_OK && motivo.isEmpty()) {
            const QString revision = valorPragma(origen, "PRAGMA quick_check", &rc);
            if (rc == SQLITE_OK && revision != QLatin1String("ok"))
                motivo = QStringLiteral("el archivo está dañado o incompleto");
        }
        if (rc == SQLITE_OK && motivo.isEmpty()) {
            const QByteArray esquema = logical.toUtf8();
            rc = copiarPaginas(Handle(), esquema.constData(), origen, "main", c_.config_.BusyTimeoutMs);
        }
    }
    sqlite3_close(origen);
    if (rc != SQLITE_OK && motivo.isEmpty())
        motivo = QString::fromUtf8(sqlite3_errstr(rc));
    if (!motivo.isEmpty()) {
        c_.lastError_ =
            TDbError{rc == SQLITE_BUSY || rc == SQLITE_LOCKED ? TDbErrorClass::Conflict : TDbErrorClass::Other,
                     rc == SQLITE_OK ? QString() : QString::number(rc),
                     QStringLiteral("No se ha podido restaurar la base de datos %1: %2").arg(logical, motivo)};
        return false;
    }
    // The tables may be others now.
    c_.ForgetCatalog(logical);
    return true;
}

} // namespace fw::db
