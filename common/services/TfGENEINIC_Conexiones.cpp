// The connections of the common-services object: start and company
// activation. What is a data operation on them (the parameter set, the
// other company's connection, the creation of a missing table) is the data
// context's (data/ContextoDatos_Tablas.cpp); this object fills the context
// as the connections, the company and the user change.
//
// A logical database is created only when the engine says that it does not
// exist; any other failure to connect is passed to the caller untouched, so
// that a database that is there but unreachable is never made afresh. A
// password the server refuses is asked for, a bounded number of times
// (AperturaConexion.h); it stays in the memory of the run.
#include "common/services/TfGENEINIC.h"

#include "common/startup/AperturaConexion.h"

#include "data/AccesoDatos.h"
#include "data/TZRBDatabase.h"
#include "helpers/BasesDatos.h"
#include "helpers/Mensajes.h"
#include "helpers/TextosComunes.h"
#include "platform/dataset/FallosTolerados.h"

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

} // namespace

QString TfGENEINIC::DatabaseNameTabla(const QString& NombreTabla) const
{
    return EsTablaBaseDatosGeneral(NombreTabla) ? fDatabaseGeneral->DatabaseName() : fDatabase->DatabaseName();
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
    fContexto.EscribirParametros(Conexion, NombreBaseDatos);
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
    fContexto.SetFormatoFechaSQL(Configuracion.FormatoFechaSQL);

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
    fContexto.SetCodigoEmpresaActual(0);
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
                fw::dataset::FalloTolerado("reopening the previous company after a failure passed on");
            }
        }
        throw;
    }
    // The data layer sees the new company from here on.
    fContexto.SetCodigoEmpresaActual(CodEmpresa);
}
