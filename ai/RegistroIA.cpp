// The AI module's registration (RegistroIA.h).
#include "ai/RegistroIA.h"

#include "ai/ArchivosIA.h"
#include "ai/ConfiguracionIA.h"
#include "ai/DictadoVoz.h"
#include "ai/TOpenAIClient.h"
#include "ai/TfGENECIAG.h"
#include "common/services/Aspecto.h"
#include "common/services/TfGENEINIC.h"
#include "common/startup/ConfiguracionAplicacion.h"
#include "data/ConfiguracionPrograma.h"
#include "data/ContextoDatos.h"
#include "data/PuertaPantallas.h"
#include "data/TEstructurasTablas.h"
#include "data/TZRBDatabase.h"
#include "platform/db/DbConnection.h"
#include "platform/db/Dialect.h"
#include "platform/widgets/VentanaMdi.h"
#include "common/masters/TfGENEPARA.h"
#include "common/startup/TfMANTMENU.h"
#include "helpers/Mensajes.h"

#include <QPointer>

namespace fw::ai {

bool PrepararArchivosIADelPrograma()
{
    std::unique_ptr<fw::db::TDialect> propio;
    const fw::db::TDialect* dialecto = nullptr;
    if (TContextoDatos* c = ContextoDatos())
        if (TZRBDatabase* db = c->Database())
            if (fw::db::TDbConnection* cx = db->Conexion())
                dialecto = &cx->Dialect();
    if (!dialecto) {
        propio = fw::db::TDialect::Create(fw::db::TDbEngine::SQLite);
        dialecto = propio.get();
    }
    return PrepararArchivosIA(ConfiguracionPrograma().DirectorioTrabajo(), TEstructurasTablas::PathBaseDatosGeneral(),
                              *dialecto);
}

bool OrigenPermitidoIA(const QString& NivelAcceso, const QString& Origen)
{
    const QString nivel = NivelAcceso.trimmed();
    if (nivel.compare(QLatin1String("Total"), Qt::CaseInsensitive) == 0)
        return true;
    if (nivel.compare(QLatin1String("Consultas"), Qt::CaseInsensitive) == 0)
        return Origen.contains(QLatin1String("Origen:TZRBDBGrid")) || Origen.contains(QLatin1String("Origen:TfGENEPREV"));
    return false;
}

bool ConsultarIA(const QString& Archivo, const QString& Origen, QString& Respuesta)
{
    Respuesta.clear();
    if (!OrigenPermitidoIA(ConfiguracionAplicacion().NivelAccesoIA, Origen)) {
        MensajeInformacion(QStringLiteral("Su nivel de acceso a la IA es insuficiente. Póngase en contacto con su "
                                          "Administrador."));
        return false;
    }
    if (Origen.contains(QLatin1String("Origen:General"))) {
        // The general assistant is a window of the main window's area, one
        // more beside the user's programs.
        auto* ventana = new TfGENECIAG();
        ventana->setAttribute(Qt::WA_DeleteOnClose);
        ventana->Params = Origen;
        ventana->AttachedFile = Archivo;
        if (QMdiArea* area = PuertaPantallas().AreaMDI())
            fw::ui::MostrarHijoMdi(area, ventana);
        else
            ventana->show();
        return true;
    }
    // Every other origin answers its opener: modally, the window kept until
    // its answer is read.
    auto* ventana = new TfGENECIAG(VentanaPrincipalAspecto());
    ventana->setWindowFlag(Qt::Window);
    // Kept after closing, so that its answer can be read.
    ventana->setAttribute(Qt::WA_DeleteOnClose, false);
    ventana->Params = Origen;
    ventana->AttachedFile = Archivo;
    QPointer<TfGENECIAG> vivo(ventana);
    const TfGENECIAG::TResponder& responder = TfGENECIAG::Responder();
    TfGENEINIC::MostrarModal(*ventana, responder ? std::function<void()>([ventana, responder] { responder(*ventana); })
                                                 : std::function<void()>());
    if (!vivo)
        return false;
    Respuesta = vivo->Answer;
    // A question still running keeps its client; the window may go.
    vivo->deleteLater();
    return true;
}

} // namespace fw::ai

void RegistrarModuloIA()
{
    // "Consultar a la IA" of the menu, the grids, the report preview and
    // the SQL console, as the user's AI access level allows.
    InstalarAsistenteIA(fw::ai::ConsultarIA);
    fw::ai::RegistrarDictadoVoz();
    // The core files' store is made ready before anybody asks: on a thread of
    // its own at the main window's first activation, silent whatever happens.
    // The working folder's files are brought up to date first (the core
    // files follow the structure files and the engine in use).
    TfMANTMENU::RegistrarPrimeraActivacion([] {
        fw::ai::PrepararArchivosIADelPrograma();
        fw::ai::LanzarCalentamientoIA().detach();
    });
    // The parameters form asks first and gives the configured key and model.
    TfGENEPARA::RegistrarLimpiezaContextoIA([](const QString& ClaveAPI, const QString& ModeloLenguaje) {
        try {
            fw::ai::TOpenAIClient(ClaveAPI, ModeloLenguaje).ResetAllContext();
            return true;
        } catch (const std::exception& e) {
            MensajeError(QString::fromStdString(e.what()));
            return false;
        }
    });
}
