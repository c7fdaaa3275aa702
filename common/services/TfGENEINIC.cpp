// Creation of the common-services object, the data context it hands down,
// and the message service under its names.
#include "common/services/TfGENEINIC.h"

#include "common/startup/ConfiguracionAplicacion.h"
#include "data/TZRBDatabase.h"
#include "platform/widgets/MessageService.h"

#include <QCoreApplication>

TfGENEINIC::TfGENEINIC(QObject* Owner) : QObject(Owner ? Owner : QCoreApplication::instance())
{
    setObjectName(QStringLiteral("fGENEINIC"));
    // The order is part of the contract: a query that names no database of
    // its own takes the first component it meets.
    fDatabase = new TZRBDatabase(this);
    fDatabase->setObjectName(QStringLiteral("Database"));
    fDatabaseGeneral = new TZRBDatabase(this);
    fDatabaseGeneral->setObjectName(QStringLiteral("DatabaseGeneral"));
    fDatabaseAlt = new TZRBDatabase(this);
    fDatabaseAlt->setObjectName(QStringLiteral("DatabaseAlt"));
    fContexto.SetConexiones(this, fDatabase, fDatabaseGeneral, fDatabaseAlt);
    // The access history follows the setting as it stands at each change.
    fContexto.RegistroAccesosActivado = [] { return ConfiguracionAplicacion().RegistroAccesosActivado; };
    InstalarContextoDatos(&fContexto);
}

TfGENEINIC::~TfGENEINIC()
{
    RetirarContextoDatos(&fContexto);
    // The connections close before the services they belong to are gone.
    delete fDatabaseAlt;
    delete fDatabase;
    delete fDatabaseGeneral;
}

TfGENEINIC* TfGENEINIC::Instancia()
{
    TContextoDatos* contexto = ContextoDatos();
    return contexto ? qobject_cast<TfGENEINIC*>(contexto->Propietario()) : nullptr;
}

// ------------------------------------------------------------- messages

void TfGENEINIC::Mensaje(const QString& Tipo, const QString& Texto, QString& Respuesta, const QString& ValorDefecto)
{
    fw::ui::TMessageService::Instance().Mensaje(Tipo, Texto, Respuesta, ValorDefecto);
}

void TfGENEINIC::InicializarListaMensajes(const QString& Modo)
{
    fw::ui::TMessageService::Instance().InicializarListaMensajes(Modo);
}

void TfGENEINIC::SetGradoSilencioProceso(const QString& Grado, const QString& Opciones)
{
    fw::ui::TMessageService::Instance().SetGradoSilencioProceso(Grado, Opciones);
}

QString TfGENEINIC::GradoSilencioProceso() const
{
    return fw::ui::TMessageService::Instance().GradoSilencioProceso;
}

QString TfGENEINIC::MensajeProceso() const
{
    return fw::ui::TMessageService::Instance().MensajeProceso;
}

void TfGENEINIC::ShowMessage(const QString& Msg, const QString& Opciones)
{
    fw::ui::TMessageService::Instance().ShowMessage(Msg, Opciones);
}

void TfGENEINIC::MensajeProgreso(const QString& Funcion, const QString& Titulo, const QString& Mensaje,
                                 const QString& Valor)
{
    fw::ui::TMessageService::Instance().MensajeProgreso(Funcion, Titulo, Mensaje, Valor);
}
