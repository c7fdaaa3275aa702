// The data context: its values, its installation, and the binding of
// datasets to its connection components.
#include "data/ContextoDatos.h"

#include "data/TZRBDatabase.h"
#include "platform/db/DbConnection.h"

#include <QCoreApplication>
#include <QNetworkInterface>

namespace contextoDatos {

// Points to the installed context without owning it; whoever created the context destroys it.
TContextoDatos* gContextoDatos = nullptr;

} // namespace contextoDatos

TContextoDatos::TContextoDatos() : fNumeroProcesoServidor(QCoreApplication::applicationPid()) { }

// Withdraws itself so that the global pointer is not left on a destroyed object. If another
// context was installed meanwhile, that one stays.
TContextoDatos::~TContextoDatos()
{
    RetirarContextoDatos(this);
}

// The components are not owned here. They are kept as QPointer, so each reads as null once its
// object is destroyed.
void TContextoDatos::SetConexiones(QObject* Propietario, TZRBDatabase* Database, TZRBDatabase* DatabaseGeneral,
                                   TZRBDatabase* DatabaseAlt)
{
    fPropietario = Propietario;
    fDatabase = Database;
    fDatabaseGeneral = DatabaseGeneral;
    fDatabaseAlt = DatabaseAlt;
}

TEstructurasTablas& TContextoDatos::EstructurasTablas()
{
    // The general connection is opened again at every configuration, so the
    // structure routines get the one open now.
    fEstructuras.SetConexionGeneral(fDatabaseGeneral && fDatabaseGeneral->Connected() ? fDatabaseGeneral->Conexion()
                                                                                      : nullptr);
    return fEstructuras;
}

TContextoDatos* ContextoDatos()
{
    return contextoDatos::gContextoDatos;
}

fw::db::TDbConnection* ConexionEmpresaActiva()
{
    TZRBDatabase* base = contextoDatos::gContextoDatos ? contextoDatos::gContextoDatos->Database() : nullptr;
    return base ? base->Conexion() : nullptr;
}

void InstalarContextoDatos(TContextoDatos* Contexto)
{
    contextoDatos::gContextoDatos = Contexto;
}

void RetirarContextoDatos(const TContextoDatos* Contexto)
{
    if (contextoDatos::gContextoDatos == Contexto)
        contextoDatos::gContextoDatos = nullptr;
}

bool EsErrorTablaInexistente(const fw::db::TDbError& Error)
{
    return Error.Class == fw::db::TDbErrorClass::MissingTable;
}

QString GetMACAddress(const QString& Opciones)
{
    QString direccion;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& interfaz : interfaces) {
        if (interfaz.flags().testFlag(QNetworkInterface::IsLoopBack))
            continue;
        const QString hw = interfaz.hardwareAddress();
        // Five colons mean six bytes, which leaves out adapters with no address or one of another
        // length. The first match wins, so the answer depends on the order in which the system
        // lists the adapters.
        if (hw.count(QLatin1Char(':')) == 5 && hw != QLatin1String("00:00:00:00:00:00")) {
            direccion = hw.toUpper();
            break;
        }
    }
    // With no usable adapter the answer is still well formed: six zero bytes, in the form Opciones
    // asks for.
    if (direccion.isEmpty())
        direccion = QStringLiteral("00:00:00:00:00:00");
    // "00:1a:2b:3c:4d:5e", already in upper case here, becomes "00-1A-2B-3C-4D-5E", or
    // "001A2B3C4D5E" with "SinSeparadores".
    direccion.replace(QLatin1Char(':'), QLatin1Char('-'));
    if (Opciones.contains(QLatin1String("SinSeparadores")))
        direccion.remove(QLatin1Char('-'));
    return direccion;
}

// Dataset must not be null, as its parent is read without a check. The context's owner also needs
// a parent, because that parent is what the top of the dataset's chain is compared with.
QObject* PropietarioConexionesDeDataset(const QObject* Dataset)
{
    const TContextoDatos* contexto = ContextoDatos();
    QObject* propietario = contexto ? contexto->Propietario() : nullptr;
    if (!propietario || !propietario->parent())
        return nullptr;
    QObject* dueno = Dataset->parent();
    if (!dueno || !dueno->parent())
        return nullptr;
    // Climbs from the owner's parent to the object that has no parent, the top of the chain.
    QObject* raiz = dueno->parent();
    while (raiz->parent())
        raiz = raiz->parent();
    if (propietario->parent() == raiz)
        return propietario;
    // A top-level window ends its chain at itself, so it cannot equal the application object;
    // being a widget is enough, provided the connections' owner hangs from the application.
    if (raiz->isWidgetType() && propietario->parent() == QCoreApplication::instance())
        return propietario;
    return nullptr;
}

QList<TZRBDatabase*> ConexionesContextoDatos()
{
    QList<TZRBDatabase*> conexiones;
    // Components not yet set or already destroyed read as null and are skipped, so a position in
    // the list does not tell which connection it holds.
    if (const TContextoDatos* contexto = ContextoDatos())
        for (TZRBDatabase* c : {contexto->Database(), contexto->DatabaseGeneral(), contexto->DatabaseAlt()})
            if (c)
                conexiones << c;
    return conexiones;
}
