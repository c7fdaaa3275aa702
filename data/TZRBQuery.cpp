/*
 * Ties a query to one of three connection sources and runs its statement there: a shared
 * component, a connection opened from a string, or one lent by the caller. Setting one source
 * clears the other two, so one at most is in force. Opening and ExecSQL both get their connection
 * from ConexionParaEjecutar, which opens it on demand and retries the binding by name if there is
 * none. A reading is first gathered whole in a local result and then handed to the dataset base as
 * fields and rows.
 */
#include "data/TZRBQuery.h"

#include "data/AccesoDatos.h"
#include "data/ContextoDatos.h"
#include "data/ResultadoConsulta.h"
#include "data/TZRBDatabase.h"
#include "helpers/Textos.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/widgets/MessageService.h"

#include <exception>

namespace {

// Compared with a component's objectName, whereas kAliasEmpresa is compared with the name the
// query asks for.
const QString kNombreDatabaseEmpresa = QStringLiteral("Database");
const QString kAliasEmpresa = QStringLiteral("ZRBPDX");

fw::db::TDbException ErrorDeConsulta(const QString& Texto)
{
    fw::db::TDbError error;
    error.Class = fw::db::TDbErrorClass::ConnectionFailed;
    error.Text = Texto;
    return fw::db::TDbException(error);
}

} // namespace

TZRBQuery::TZRBQuery(QObject* Owner) : TDataSet(Owner) { }

TZRBQuery::~TZRBQuery()
{
    // Runs while fConexionPropia still exists, as members are destroyed after this body.
    Close();
}

void TZRBQuery::ComprobarInactiva() const
{
    if (Active())
        throw fw::dataset::TDataSetError(QStringLiteral("No se puede cambiar la conexión de una consulta abierta"));
}

void TZRBQuery::SetConnection(TZRBDatabase* Database)
{
    // The component already in force returns before the check, so setting it again on an open
    // query does not throw.
    if (Database == fDatabase && fConnectionString.isEmpty() && !fConexionDirecta)
        return;
    ComprobarInactiva();
    fDatabase = Database;
    fConnectionString.clear();
    fConexionPropia.reset();
    fConexionDirecta = nullptr;
}

void TZRBQuery::SetConnectionString(const QString& Cadena)
{
    // The same string again also keeps an own connection that is already open.
    if (!fDatabase && !fConexionDirecta && Cadena == fConnectionString)
        return;
    ComprobarInactiva();
    fDatabase = nullptr;
    fConexionDirecta = nullptr;
    fConnectionString = Cadena;
    fConexionPropia.reset();
}

void TZRBQuery::SetConexionDirecta(fw::db::TDbConnection* Conexion)
{
    // There is no shortcut here: even the same pointer throws while the query is open.
    ComprobarInactiva();
    fDatabase = nullptr;
    fConnectionString.clear();
    fConexionPropia.reset();
    fConexionDirecta = Conexion;
}

void TZRBQuery::SetDatabaseName(const QString& Valor)
{
    // Stored before binding, so the name survives a failure and ConexionParaEjecutar can try it
    // again later.
    fDatabaseName = Valor;
    try {
        // A failure, such as the query being open, ends in a message instead of reaching the
        // caller.
        Vincular(Valor);
    } catch (const std::exception& e) {
        QString motivo;
        if (const auto* d = dynamic_cast<const fw::dataset::TDataSetError*>(&e))
            motivo = d->Texto();
        else if (const auto* b = dynamic_cast<const fw::db::TDbException*>(&e))
            motivo = b->Error.Text;
        else
            motivo = QString::fromLocal8Bit(e.what());
        fw::ui::TMessageService::Instance().ShowMessage(
            QStringLiteral("Error en la asignación de la propiedad DatabaseName en el TZRBQuery ") + objectName()
            + QStringLiteral("\r\nMotivo: ") + motivo);
    }
}

// The connection components are the data context's, whose owner is a
// direct child of the top of the owner chain (the application object). A
// query whose chain does not reach that far, or that finds no component,
// stays as it was.
void TZRBQuery::Vincular(const QString& V)
{
    if (!PropietarioConexionesDeDataset(this))
        return;

    // tomada is a component to use as it is; recordada only lends its connection string for
    // reaching another database.
    TZRBDatabase* recordada = nullptr;
    TZRBDatabase* tomada = nullptr;
    const bool propia = V.startsWith(QLatin1Char('?'));
    for (TZRBDatabase* database : ConexionesContextoDatos()) {
        // A name such as "?OTRA" needs just a string to start from, so the first component will
        // do.
        if (propia) {
            recordada = database;
            break;
        }
        const bool mismoNombre = database->DatabaseName() == V;
        if (mismoNombre || database->objectName() == kNombreDatabaseEmpresa) {
            recordada = database;
            // For "ZRBPDX" or an empty name the component called "Database" is taken. For another
            // name it is only remembered and the loop goes on, so a later component with that
            // exact name still wins.
            if (mismoNombre || V == kAliasEmpresa || V.isEmpty()) {
                tomada = database;
                break;
            }
        }
    }

    if (tomada)
        SetConnection(tomada);
    else if (recordada)
        SetConnectionString(CadenaOtraBaseDatos(recordada->GetConnectionString(), V));
}

fw::db::TDbConnection& TZRBQuery::ConexionParaEjecutar()
{
    if (fConexionDirecta)
        return *fConexionDirecta;
    if (fDatabase) {
        if (!fDatabase->Connected())
            fDatabase->Open();
        return *fDatabase->Conexion();
    }
    if (!fConnectionString.isEmpty()) {
        // Opened at the first run, kept for the following ones and made again if found closed.
        if (!fConexionPropia || !fConexionPropia->IsOpen())
            fConexionPropia = AbrirConexionDeCadena(fConnectionString);
        return *fConexionPropia;
    }
    // A query named its database before it had an owner that reaches the
    // common services (made first, owned after): it binds now.
    Vincular(fDatabaseName);
    // Calls itself once at most, since one of the branches above now returns or throws.
    if (fDatabase || !fConnectionString.isEmpty())
        return ConexionParaEjecutar();
    throw ErrorDeConsulta(QStringLiteral("La consulta ") + objectName() + QStringLiteral(" no tiene conexión"));
}

QVariant& TZRBQuery::ValorParametro(const QString& Nombre)
{
    for (int i = 0; i < Parametros.size(); ++i)
        if (Parametros.at(i).Nombre.compare(Nombre, Qt::CaseInsensitive) == 0) {
            // Params may be shorter than Parametros: with one value held, asking for the third
            // name (i = 2) appends two nulls. The reference returned holds only until Params is
            // resized.
            while (Params.size() <= i)
                Params.append(QVariant());
            return Params[i];
        }
    throw fw::dataset::TDataSetError(objectName() + QStringLiteral(": Parámetro '") + Nombre
                                     + QStringLiteral("' no encontrado"));
}

void TZRBQuery::InternalOpen()
{
    fw::db::TDbConnection& conexion = ConexionParaEjecutar();
    if (TiempoEspera <= 0) {
        LeerFilas(conexion);
        return;
    }
    // The reading inside the limit; an error is thrown once it is lifted.
    std::exception_ptr fallo;
    const bool leida = conexion.RunWithTimeLimit(TiempoEspera, [&] {
        try {
            LeerFilas(conexion);
        } catch (...) {
            fallo = std::current_exception();
        }
        return !fallo;
    });
    // The reading's own error goes first; the check below covers a false result that came with no
    // exception.
    if (fallo)
        std::rethrow_exception(fallo);
    if (!leida)
        throw fw::db::TDbException(ErrorSentenciaSQL(conexion, conexion.LastError(), SQLText()));
}

void TZRBQuery::LeerFilas(fw::db::TDbConnection& conexion)
{
    TResultadoConsulta resultado;
    if (SoloLectura) {
        // The rows are read inside the read-only level; an error is thrown
        // once the level is closed.
        std::exception_ptr fallo;
        const bool puesto = conexion.RunReadOnly([&](fw::db::TDbConnection& lectura) {
            try {
                resultado = LeerResultadoConsulta(lectura, SQLText(), Params);
            } catch (...) {
                fallo = std::current_exception();
            }
            // True even after an error, which travels in fallo, so a false puesto does not come
            // from the reading.
            return true;
        });
        if (fallo)
            std::rethrow_exception(fallo);
        if (!puesto)
            throw fw::db::TDbException(ErrorSentenciaSQL(conexion, conexion.LastError(), SQLText()));
    } else {
        resultado = LeerResultadoConsulta(conexion, SQLText(), Params);
    }
    // Reached only after a successful read, so a failed one leaves fields and rows untouched here.
    DefinirCampos(resultado.Campos);
    AsignarFilas(std::move(resultado.Filas));
}

void TZRBQuery::ExecSQL()
{
    fw::db::TDbConnection& conexion = ConexionParaEjecutar();
    fw::db::TDbResult resultado;
    if (SoloLectura) {
        if (!conexion.RunReadOnly([&](fw::db::TDbConnection& lectura) {
                resultado = lectura.Exec(SQLText(), Params);
                return resultado.Ok();
            })
            && resultado.Ok())
            resultado.Error = conexion.LastError();
    } else {
        resultado = conexion.Exec(SQLText(), Params);
    }
    if (!resultado.Ok())
        throw fw::db::TDbException(ErrorSentenciaSQL(conexion, resultado.Error, SQLText()));
}

void TZRBQuery::Refresh()
{
    try {
        TDataSet::Refresh();
    } catch (...) {
        // A failed refresh leaves the rows that were there.
        fw::dataset::FalloTolerado("a failed refresh leaves the rows that were there");
    }
}
