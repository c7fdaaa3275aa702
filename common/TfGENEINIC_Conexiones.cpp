// The connections of the common-services object: start, company
// activation, the other company's connection, and the choice of the
// connection on which a missing table is created.
//
// A logical database is created only when the engine says that it does not
// exist; any other failure to connect is passed to the caller untouched, so
// that a database that is there but unreachable is never made afresh. A
// password the server refuses is asked for, a bounded number of times
// (AperturaConexion.h); it stays in the memory of the run.
#include "common/TfGENEINIC.h"

#include "common/AperturaConexion.h"

#include "common/helpers/BasesDatos.h"
#include "common/helpers/Mensajes.h"
#include "common/helpers/TextosComunes.h"
#include "data/AccesoDatos.h"
#include "data/TZRBDatabase.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

fw::db::TDbException ErrorConexionesGENEINIC(const QString& Texto)
{
    fw::db::TDbError error;
    error.Class = fw::db::TDbErrorClass::Other;
    error.Text = Texto;
    return fw::db::TDbException(error);
}

// The table name and the logical database it is qualified with, for
// "LOGICA.TABLA"; an owner ("dbo.") qualifies nothing.
QString BaseDatosDeNombreTablaGENEINIC(const QString& NombreTabla)
{
    const QString nombre = NombreTabla.trimmed();
    if (nombre.count(u'.') != 1)
        return QString();
    const QString prefijo = nombre.section(u'.', 0, 0);
    if (prefijo.compare(QLatin1String("dbo"), Qt::CaseInsensitive) == 0
        || !fw::db::TDbConnection::IsValidLogicalName(prefijo))
        return QString();
    return prefijo;
}

} // namespace

// ------------------------------------------------------------------ names

QString TfGENEINIC::DatabaseNameEmpresa(int CodEmpresa) const
{
    QString nombre;
    NombreBaseDatos(CodEmpresa, nombre);
    return nombre;
}

QString TfGENEINIC::DatabaseNameTabla(const QString& NombreTabla) const
{
    return EsTablaBaseDatosGeneral(NombreTabla) ? fDatabaseGeneral->DatabaseName() : fDatabase->DatabaseName();
}

QString TfGENEINIC::GetFullAPPLICATIONNAME(const QString& Prefijo)
{
    const QString prefijo = Prefijo.isEmpty() ? QStringLiteral("TalvenERP") : Prefijo;
    return prefijo + u'_' + QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

// --------------------------------------------------------- parameter set

// The parameter set of a connection, in the order the program has always
// written it. The server is the PostgreSQL host or the SQLite data folder;
// the password stays out of the list (and so out of every connection
// string): the connection takes it from the server configuration.
void TfGENEINIC::EscribirParametros(TZRBDatabase& Conexion, const QString& NombreBaseDatos) const
{
    const fw::db::TDbServerConfig& servidor = TZRBDatabase::ConfiguracionServidor();
    const bool postgres = servidor.Engine == fw::db::TDbEngine::PostgreSQL;
    const QString usuario = postgres ? servidor.UserName : QString();
    Conexion.FormatoFechaSQL = fFormatoFechaSQL;
    Conexion.SetParams({
        QStringLiteral("SERVER NAME=") + (postgres ? servidor.Host : servidor.DataFolder),
        QStringLiteral("DATABASE NAME=") + NombreBaseDatos,
        QStringLiteral("USER NAME=") + usuario,
        QStringLiteral("HOST NAME=") + usuario,
        QStringLiteral("APPLICATION NAME=") + GetFullAPPLICATIONNAME() + u'|' + fCodigoUsuarioActual,
        QStringLiteral("PASSWORD="),
        QStringLiteral("DRIVER NAME=") + (postgres ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE")),
        QStringLiteral("AUTENTICACION WINDOWS=NO"),
    });
}

void TfGENEINIC::AbrirCreandoSiFalta(TZRBDatabase& Conexion)
{
    try {
        AbrirConexionPidiendoClave(Conexion);
        return;
    } catch (const fw::db::TDbException& e) {
        if (e.Error.Class != fw::db::TDbErrorClass::MissingDatabase
            || !fw::db::TDbConnection::IsValidLogicalName(Conexion.DatabaseName()))
            throw;
    }
    fw::db::TDbConnection servidor(TZRBDatabase::ConfiguracionServidor(), QString());
    if (!EstructurasTablas().CreacionBaseDatosOK(servidor, Conexion.DatabaseName()))
        throw fw::db::TDbException(servidor.LastError());
    AbrirConexionServidor(Conexion);
}

void TfGENEINIC::ApuntarConexion(TZRBDatabase& Conexion, const QString& NombreBaseDatos, bool CrearSiFalta)
{
    Conexion.Close();
    EscribirParametros(Conexion, NombreBaseDatos);
    if (CrearSiFalta)
        AbrirCreandoSiFalta(Conexion);
    else
        AbrirConexionServidor(Conexion);
}

// ------------------------------------------------------------------ start

void TfGENEINIC::ConectarBasesDatos(const TConfiguracionConexion& Configuracion)
{
    // Both aliases are checked before either changes.
    for (const QString& alias : {Configuracion.AliasBaseDatosGeneral, Configuracion.AliasBaseDatosModelo})
        if (!fw::db::TDbConnection::IsValidLogicalName(alias.trimmed()))
            throw ErrorConexionesGENEINIC(QStringLiteral("Nombre de base de datos no válido: ") + alias);
    SetAliasBaseDatosGeneral(Configuracion.AliasBaseDatosGeneral);
    SetAliasBaseDatosModelo(Configuracion.AliasBaseDatosModelo);
    if (!Configuracion.PathBaseDatosGeneral.isEmpty())
        TEstructurasTablas::SetPathBaseDatosGeneral(Configuracion.PathBaseDatosGeneral);
    // The server gives names back in lower case; the structure files know
    // how they are written, before any catalog or query is read.
    TEstructurasTablas::RegistrarNombresArchivosEstandar();
    fFormatoFechaSQL = Configuracion.FormatoFechaSQL;

    // Every connection reaches the general tables as GENERAL.TABLA.
    fw::db::TDbServerConfig servidor = Configuracion.Servidor;
    if (!servidor.AttachAlways.contains(AliasBaseDatosGeneral(), Qt::CaseInsensitive))
        servidor.AttachAlways << AliasBaseDatosGeneral();
    fDatabase->Close();
    fDatabaseGeneral->Close();
    fDatabaseAlt->Close();
    TZRBDatabase::SetConfiguracionServidor(servidor);

    // The general database first: the model's connection attaches it.
    ApuntarConexion(*fDatabaseGeneral, AliasBaseDatosGeneral(), true);
    fCodigoEmpresaActual = 0;
    ApuntarConexion(*fDatabase, DatabaseNameEmpresa(0), true);
}

// ------------------------------------------------------- company activation

// For company 0 the connection stays on the company model, where it was
// put at start: there is no twin connection that would keep the model at
// hand while "Database" pointed at the general database.
void TfGENEINIC::ActivarBaseDatosEmpresa(int CodEmpresa)
{
    const QStringList previos = fDatabase->Params();
    const bool estabaAbierta = fDatabase->Connected();
    try {
        ApuntarConexion(*fDatabase, DatabaseNameEmpresa(CodEmpresa), true);
    } catch (...) {
        // The previous company stays in force, on its own database.
        fDatabase->Close();
        fDatabase->SetParams(previos);
        if (estabaAbierta) {
            try {
                fDatabase->Open();
            } catch (const fw::db::TDbException&) {
                // The original error is the one the caller needs to see.
            }
        }
        throw;
    }
    fCodigoEmpresaActual = CodEmpresa;
}

void TfGENEINIC::ActivarBaseDatosAltEmpresa(int CodEmpresa, const QString& NombreBaseDatos)
{
    const QString pedida = NombreBaseDatos.isEmpty() ? DatabaseNameEmpresa(CodEmpresa) : NombreBaseDatos;
    fDatabaseAlt->FormatoFechaSQL = fFormatoFechaSQL;
    if (fDatabaseAlt->Connected() && fDatabaseAlt->DatabaseName().compare(pedida, Qt::CaseInsensitive) == 0)
        return;
    const QString base = CodEmpresa == -1 ? pedida : DatabaseNameEmpresa(CodEmpresa);
    const QString alias = CodEmpresa == -1 ? AliasBaseDatosModelo() : base;
    fDatabaseAlt->Close();
    EscribirParametros(*fDatabaseAlt, base);
    fDatabaseAlt->SetAliasName(alias);
    fDatabaseAlt->SetTransIsolation(TZRBDatabase::tiReadCommitted);
    fDatabaseAlt->Open();
}

// ---------------------------------------------------------- table creation

TZRBDatabase* TfGENEINIC::ConexionDeNombre(const QString& NombreBaseDatos) const
{
    for (TZRBDatabase* c : {fDatabase, fDatabaseGeneral, fDatabaseAlt})
        if (c && c->Connected() && c->DatabaseName().compare(NombreBaseDatos, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

fw::db::TDbConnection& TfGENEINIC::ConexionAbierta(TZRBDatabase& Conexion)
{
    if (!Conexion.Connected())
        Conexion.Open();
    return *Conexion.Conexion();
}

// A database named by the caller is reached through the component already
// open on it, or through a connection of the creation's own: re-pointing
// "DatabaseAlt" here would pull it away from whoever is using it.
fw::db::TDbConnection* TfGENEINIC::ConexionParaCreacion(const QString& NombreTabla, const QString& NombreDatabase,
                                                        bool Temporal,
                                                        std::unique_ptr<fw::db::TDbConnection>& Propia)
{
    if (Temporal)
        return &ConexionAbierta(*fDatabaseGeneral);

    const QString nombre = NombreDatabase.trimmed();
    QString base;
    if (nombre.startsWith(u'?'))
        base = nombre.mid(1).trimmed();
    else if (!EsTablaBaseDatosGeneral(NombreTabla))
        base = BaseDatosDeNombreTablaGENEINIC(NombreTabla);

    if (base.isEmpty()) {
        if (nombre.compare(QLatin1String("DatabaseGeneral"), Qt::CaseInsensitive) == 0
            || EsTablaBaseDatosGeneral(NombreTabla))
            return &ConexionAbierta(*fDatabaseGeneral);
        if (nombre.compare(QLatin1String("DatabaseAlt"), Qt::CaseInsensitive) == 0)
            return &ConexionAbierta(*fDatabaseAlt);
        if (nombre.isEmpty() || nombre.compare(QLatin1String("Database"), Qt::CaseInsensitive) == 0
            || nombre.compare(QLatin1String("ZRBPDX"), Qt::CaseInsensitive) == 0)
            return &ConexionAbierta(*fDatabase);
        base = nombre;
    }
    if (TZRBDatabase* abierta = ConexionDeNombre(base))
        return abierta->Conexion();
    Propia = AbrirConexionLogica(base, QString());
    return Propia.get();
}

bool TfGENEINIC::CreacionTablaOK(const QString& NombreTabla, const QString& NombreDatabase,
                                 const QString& ArchivoCfg, int CodEmpresa)
{
    // "?" alone stands for a company's database: the one named, or the
    // current company's.
    QString nombreDatabase = NombreDatabase;
    if (nombreDatabase.trimmed() == QLatin1String("?"))
        nombreDatabase = u'?' + DatabaseNameEmpresa(CodEmpresa > 0 ? CodEmpresa : fCodigoEmpresaActual);
    const bool temporal = ArchivoCfg.contains(QLatin1String("Tabla Temporal"));
    std::unique_ptr<fw::db::TDbConnection> propia;
    fw::db::TDbConnection* conexion = nullptr;
    try {
        conexion = ConexionParaCreacion(NombreTabla, nombreDatabase, temporal, propia);
    } catch (const fw::db::TDbException& e) {
        MensajeAviso(TextoTablaNoCreada() + e.Error.Text);
        return false;
    }
    TEstructurasTablas& estructuras = EstructurasTablas();
    if (temporal)
        return estructuras.CreacionTablaTemporalOK(*conexion, NombreTabla, ArchivoCfg);
    return estructuras.CreacionTablaSQLOk(*conexion, NombreTabla, ArchivoCfg);
}
