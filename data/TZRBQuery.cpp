#include "data/TZRBQuery.h"

#include "common/helpers/Textos.h"
#include "data/AccesoDatos.h"
#include "data/ResultadoConsulta.h"
#include "data/TZRBDatabase.h"
#include "platform/widgets/MessageService.h"

#include <QCoreApplication>

namespace {

const QString kNombreServiciosComunes = QStringLiteral("fGENEINIC");
const QString kNombreDatabaseEmpresa = QStringLiteral("Database");
const QString kAliasEmpresa = QStringLiteral("ZRBPDX");

fw::db::TDbException ErrorDeConsulta(const QString& Texto)
{
    fw::db::TDbError error;
    error.Class = fw::db::TDbErrorClass::ConnectionFailed;
    error.Text = Texto;
    return fw::db::TDbException(error);
}

// The first direct child named "fGENEINIC".
QObject* ServiciosComunesBajo(QObject* raiz)
{
    for (QObject* hijo : raiz->children())
        if (hijo->objectName() == kNombreServiciosComunes)
            return hijo;
    return nullptr;
}

// The connection string of another database on the server of S: the items
// before the catalog, the new catalog, and the server with what follows it.
QString CadenaOtraBaseDatos(const QString& S, const QString& Nombre)
{
    const int catalogo = S.indexOf(QStringLiteral("Initial Catalog"));
    const QString antes = catalogo >= 0 ? S.left(catalogo) : QString();
    QString despues;
    TextoEntre(S, QStringLiteral("Data Source"), QStringLiteral("Data Source"), despues);
    QString nombre = Nombre;
    nombre.remove(QLatin1Char('?'));
    return antes + QStringLiteral("Initial Catalog=") + nombre + QStringLiteral(";Data Source") + despues;
}

} // namespace

TZRBQuery::TZRBQuery(QObject* Owner) : TDataSet(Owner) {}

TZRBQuery::~TZRBQuery()
{
    Close();
}

void TZRBQuery::ComprobarInactiva() const
{
    if (Active())
        throw fw::dataset::TDataSetError(QStringLiteral("No se puede cambiar la conexión de una consulta abierta"));
}

void TZRBQuery::SetConnection(TZRBDatabase* Database)
{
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
    ComprobarInactiva();
    fDatabase = nullptr;
    fConnectionString.clear();
    fConexionPropia.reset();
    fConexionDirecta = Conexion;
}

void TZRBQuery::SetDatabaseName(const QString& Valor)
{
    fDatabaseName = Valor;
    try {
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

// The connection components live on the common-services object, a direct
// child of the top of the owner chain (the application object). A query
// whose chain does not reach that far, or that finds no component, stays as
// it was.
void TZRBQuery::Vincular(const QString& V)
{
    QObject* dueno = parent();
    if (!dueno || !dueno->parent())
        return;
    QObject* raiz = dueno->parent();
    while (raiz->parent())
        raiz = raiz->parent();

    QObject* servicios = ServiciosComunesBajo(raiz);
    // Qt cannot make a window the child of the application object, so the
    // chain of a form ends at its top-level window; the application object
    // stands above every window, as it stood above every form.
    if (!servicios && raiz->isWidgetType() && QCoreApplication::instance())
        servicios = ServiciosComunesBajo(QCoreApplication::instance());
    if (!servicios)
        return;

    TZRBDatabase* recordada = nullptr;
    TZRBDatabase* tomada = nullptr;
    const bool propia = V.startsWith(QLatin1Char('?'));
    for (QObject* hijo : servicios->children()) {
        auto* database = qobject_cast<TZRBDatabase*>(hijo);
        if (!database)
            continue;
        if (propia) {
            recordada = database;
            break;
        }
        const bool mismoNombre = database->DatabaseName() == V;
        if (mismoNombre || database->objectName() == kNombreDatabaseEmpresa) {
            recordada = database;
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
        if (!fConexionPropia || !fConexionPropia->IsOpen())
            fConexionPropia = AbrirConexionDeCadena(fConnectionString);
        return *fConexionPropia;
    }
    throw ErrorDeConsulta(QStringLiteral("La consulta ") + objectName() + QStringLiteral(" no tiene conexión"));
}

void TZRBQuery::InternalOpen()
{
    fw::db::TDbConnection& conexion = ConexionParaEjecutar();
    TResultadoConsulta resultado = LeerResultadoConsulta(conexion, SQLText(), Params);
    DefinirCampos(resultado.Campos);
    AsignarFilas(std::move(resultado.Filas));
}

void TZRBQuery::ExecSQL()
{
    fw::db::TDbConnection& conexion = ConexionParaEjecutar();
    const fw::db::TDbResult resultado = conexion.Exec(SQLText(), Params);
    if (!resultado.Ok())
        throw fw::db::TDbException(resultado.Error);
}

void TZRBQuery::Refresh()
{
    try {
        TDataSet::Refresh();
    } catch (...) {
        // A failed refresh leaves the rows that were there.
    }
}
