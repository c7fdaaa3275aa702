// The server engine's copies: pg_dump of the logical database's schema in
// the tool's own format, and back through pg_restore. Both tools start
// without a shell and get the connection in their environment only (the
// password never on a command line).
//
// pg_restore puts a schema back under the name it had, which may be
// another company's: so a copy is first loaded into a scratch database,
// where its schema takes a staging name; that is loaded into the server
// database beside the target, and one transaction swaps it for the target.
// Until that transaction commits the target is untouched; no other schema
// is ever written.
#include "platform/db/PostgresSession.h"

#include "platform/db/ClaseBaseDatos.h"
#include "platform/db/DbConnection.h"
#include "platform/db/PostgresDialect.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace fw::db {

namespace {

QAtomicInt pgCopiaSeq;

// Runs one of the server's tools on ServerDatabase; false with the tool's
// own words in *motivo.
bool ejecutarHerramientaPg(const TDbServerConfig& config, const QString& programa, const QStringList& argumentos,
                           QString* motivo)
{
    const QString ruta = QStandardPaths::findExecutable(programa);
    if (ruta.isEmpty()) {
        *motivo = QStringLiteral("No se encuentra el programa %1").arg(programa);
        return false;
    }
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    for (const QString& clave : entorno.keys())
        if (clave.startsWith(QLatin1String("PG")))
            entorno.remove(clave);
    if (!config.Host.isEmpty())
        entorno.insert(QStringLiteral("PGHOST"), config.Host);
    entorno.insert(QStringLiteral("PGPORT"), QString::number(config.Port));
    if (!config.UserName.isEmpty())
        entorno.insert(QStringLiteral("PGUSER"), config.UserName);
    if (!config.Password.isEmpty())
        entorno.insert(QStringLiteral("PGPASSWORD"), config.Password);
    entorno.insert(QStringLiteral("PGDATABASE"), config.ServerDatabase);
    entorno.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("15"));
    // pg_restore wants its database on the command line: a connection text
    // that names only the database, quoted as libpq reads it, so no name can
    // pass for an option; the rest stays in the environment.
    QStringList lista = argumentos;
    if (programa == QLatin1String("pg_restore")) {
        QString nombre = config.ServerDatabase;
        nombre.replace(QLatin1String("\\"), QLatin1String("\\\\"));
        nombre.replace(QLatin1String("'"), QLatin1String("\\'"));
        lista.prepend(QStringLiteral("--dbname=dbname='") + nombre + u'\'');
    }
    QProcess proceso;
    proceso.setProcessEnvironment(entorno);
    proceso.setProcessChannelMode(QProcess::MergedChannels);
    proceso.start(ruta, lista);
    if (!proceso.waitForStarted()) {
        *motivo = QStringLiteral("No se ha podido iniciar %1").arg(programa);
        return false;
    }
    if (const auto& observador = TDbConnection::CopyToolObserver())
        observador(QStringList{programa} + lista, proceso.processId());
    proceso.waitForFinished(-1);
    if (proceso.exitStatus() != QProcess::NormalExit || proceso.exitCode() != 0) {
        const QString salida = QString::fromLocal8Bit(proceso.readAll()).trimmed();
        *motivo = salida.isEmpty() ? QStringLiteral("%1 ha terminado sin completar su trabajo").arg(programa) : salida;
        return false;
    }
    return true;
}

// The scratch database where a copy is looked at before it reaches the
// server database; dropped with this object.
class TBaseDatosAuxiliar {
public:
    TBaseDatosAuxiliar(const TDbServerConfig& config, QString nombre) : admin_(config, QString()), nombre_(nombre)
    {
        config_ = config;
        config_.ServerDatabase = nombre;
    }
    ~TBaseDatosAuxiliar()
    {
        if (creada_ && admin_.Open())
            admin_.Exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(nombre_));
    }
    bool Crear(TDbError* error)
    {
        if (!admin_.Open()) {
            *error = admin_.LastError();
            return false;
        }
        const TDbResult r = admin_.Exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' "
                                                       "LC_COLLATE 'C' LC_CTYPE 'C'")
                                            .arg(nombre_));
        admin_.Close();
        if (!r.Ok()) {
            *error = r.Error;
            return false;
        }
        creada_ = true;
        TDbConnection propia(config_, QString());
        if (!propia.Open()) {
            *error = propia.LastError();
            return false;
        }
        const TDbResult e = propia.Exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext WITH SCHEMA public"));
        if (!e.Ok()) {
            *error = e.Error;
            return false;
        }
        return true;
    }
    const TDbServerConfig& Config() const { return config_; }

private:
    TDbConnection admin_;
    TDbServerConfig config_;
    QString nombre_;
    bool creada_ = false;
};

// The schemas a database holds besides the system's and public.
QStringList esquemasDeUsuario(TDbConnection& c)
{
    QStringList nombres;
    auto q = c.Select(QStringLiteral("SELECT nspname FROM pg_catalog.pg_namespace "
                                     "WHERE nspname NOT LIKE 'pg!_%' ESCAPE '!' "
                                     "AND nspname NOT IN ('information_schema', 'public') ORDER BY nspname"));
    while (q && q->next())
        nombres << q->value(0).toString();
    return nombres;
}

} // namespace

bool TPostgresSession::Backup(const QString& logical, const QString& file)
{
    QFile::remove(file);
    QString motivo;
    if (!ejecutarHerramientaPg(c_.config_, QStringLiteral("pg_dump"),
                               {QStringLiteral("--format=custom"),
                                QStringLiteral("--schema=") + TPostgresDialect::SchemaName(logical),
                                QStringLiteral("--file=") + file},
                               &motivo)) {
        QFile::remove(file);
        c_.FailWith(TDbErrorClass::Other,
                    QStringLiteral("No se ha podido copiar la base de datos %1: %2").arg(logical, motivo));
        return false;
    }
    return true;
}

bool TPostgresSession::Restore(const QString& logical, const QString& file)
{
    const QString destino = TPostgresDialect::SchemaName(logical);
    const QString sufijo =
        QStringLiteral("%1_%2").arg(QCoreApplication::applicationPid()).arg(pgCopiaSeq.fetchAndAddRelaxed(1) + 1);
    const QString provisional = QStringLiteral("fw_restauracion_") + sufijo;
    auto fallo = [&](const QString& motivo) {
        c_.FailWith(TDbErrorClass::Other,
                    QStringLiteral("No se ha podido restaurar la base de datos %1: %2").arg(logical, motivo));
        return false;
    };
    const QStringList restaurar{QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"),
                                QStringLiteral("--exit-on-error"), QStringLiteral("--single-transaction")};
    QTemporaryDir trabajo;
    if (!trabajo.isValid())
        return fallo(QStringLiteral("no se puede crear la carpeta de trabajo"));
    const QString intermedio = QDir(trabajo.path()).filePath(QStringLiteral("copia.dump"));
    QString motivo;
    {
        // 1. The copy as it came, in a scratch database of its own.
        TBaseDatosAuxiliar auxiliar(c_.config_, QStringLiteral("fw_aux_") + sufijo);
        TDbError error;
        if (!auxiliar.Crear(&error))
            return fallo(error.Text);
        if (!ejecutarHerramientaPg(auxiliar.Config(), QStringLiteral("pg_restore"), restaurar + QStringList{file},
                                   &motivo))
            return fallo(motivo);
        // 2. It must hold one logical database, which takes the staging name.
        {
            TDbConnection aux(auxiliar.Config(), QString());
            if (!aux.Open())
                return fallo(aux.LastError().Text);
            const QStringList esquemas = esquemasDeUsuario(aux);
            if (esquemas.size() != 1 || !TDbConnection::IsValidLogicalName(esquemas.first()))
                return fallo(QStringLiteral("el archivo no es una copia de una base de datos"));
            if (ClaseBaseDatos(esquemas.first()) != ClaseBaseDatos(logical))
                return fallo(
                    QStringLiteral("el archivo no es una copia de seguridad de una base de datos de la clase %1")
                        .arg(ClaseBaseDatos(logical)));
            const TDbResult r =
                aux.Exec(QStringLiteral("ALTER SCHEMA %1 RENAME TO %2").arg(esquemas.first(), provisional));
            if (!r.Ok())
                return fallo(r.Error.Text);
        }
        if (!ejecutarHerramientaPg(auxiliar.Config(), QStringLiteral("pg_dump"),
                                   {QStringLiteral("--format=custom"), QStringLiteral("--schema=") + provisional,
                                    QStringLiteral("--file=") + intermedio},
                                   &motivo))
            return fallo(motivo);
    }
    // 3. Beside the target, under the staging name; a failure here rolls the
    //    tool's own transaction back.
    auto quitarProvisional = [&] { c_.Exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(provisional)); };
    if (!ejecutarHerramientaPg(c_.config_, QStringLiteral("pg_restore"), restaurar + QStringList{intermedio},
                               &motivo)) {
        quitarProvisional();
        return fallo(motivo);
    }
    // 4. The swap, in one transaction.
    bool ok = c_.BeginTransaction();
    TDbError error = c_.LastError();
    if (ok) {
        TDbResult r = c_.Exec(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(destino));
        if (r.Ok())
            r = c_.Exec(QStringLiteral("ALTER SCHEMA %1 RENAME TO %2").arg(provisional, destino));
        ok = r.Ok() && c_.Commit();
        error = r.Ok() ? c_.LastError() : r.Error;
        if (!ok && c_.InTransaction())
            c_.Rollback();
    }
    if (!ok) {
        quitarProvisional();
        return fallo(error.Text);
    }
    return true;
}

} // namespace fw::db
