#include "common/startup/Arranque.h"

#include "common/services/Aspecto.h"
#include "common/services/TfGENEINIC.h"
#include "common/startup/ConfiguracionAplicacion.h"
#include "common/startup/IdiomaQt.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDatabase.h"
#include "platform/db/DbError.h"
#include "platform/widgets/MessageService.h"

#include <QApplication>
#include <exception>

namespace {

const QString kTituloArranque = QStringLiteral("Mantenimiento Equipos");

void FallarArranque(TArranqueAplicacion& Arranque, const QString& Motivo)
{
    Arranque.Motivo = Motivo;
    QString respuesta;
    fw::ui::TMessageService::Instance().Mensaje(QStringLiteral("E"),
                                                QStringLiteral("¡Imposible iniciar la aplicación!. Motivo: ") + Motivo,
                                                respuesta, QStringLiteral("NO"));
}

} // namespace

TArranqueAplicacion::TArranqueAplicacion() = default;
TArranqueAplicacion::TArranqueAplicacion(TArranqueAplicacion&&) noexcept = default;
TArranqueAplicacion& TArranqueAplicacion::operator=(TArranqueAplicacion&&) noexcept = default;

TArranqueAplicacion::~TArranqueAplicacion()
{
    // The data modules go before the connections they stand on, and the
    // connections before the window the messages hang on.
    if (VentanaPrincipal)
        delete ModuloDatos;
    delete ServiciosComunes.data();
    VentanaPrincipal.reset();
}

TArranqueAplicacion ArrancarAplicacion()
{
    return ArrancarAplicacion(QCoreApplication::arguments().mid(1));
}

TArranqueAplicacion ArrancarAplicacion(const QStringList& Argumentos)
{
    TArranqueAplicacion r;
    // Qt's own dialogs in Spanish and with the program's formats, before
    // any window opens.
    InstalarIdiomaQt();
    InicializarConfiguracionAplicacion(QStringLiteral("AnularModalidadCoat=NO"), Argumentos);
    QApplication::setApplicationDisplayName(kTituloArranque);
    QApplication::setWindowIcon(IconoAplicacion());

    // The log-in takes "U=" and "P=" of the command line.
    TModuloDatos::SetDatosInicioSesion(ConfiguracionAplicacion().UsuarioInicio, ConfiguracionAplicacion().ClaveInicio);

    r.VentanaPrincipal = std::make_unique<TfMANTMENU>();
    auto& mensajes = fw::ui::TMessageService::Instance();
    QPointer<TfMANTMENU> principal(r.VentanaPrincipal.get());
    mensajes.VentanaPrincipal = [principal]() -> QWidget* { return principal.data(); };
    mensajes.EscalarValor = [](int Valor) { return TfGENEINIC::ScaleValue(Valor); };

    r.ServiciosComunes = new TfGENEINIC(QCoreApplication::instance());
    // The style of the user's settings; an installation without its theme
    // file starts with the system look.
    CargarConfiguracionTema();
    const QString motivo = ConfiguracionAplicacion().MotivoConfiguracionNoValida;
    if (!motivo.isEmpty()) {
        FallarArranque(r, motivo);
        return r;
    }
    try {
        // A password the server refused is asked for there; the one that
        // was taken is the run's, in memory only (never in the INI file).
        r.ServiciosComunes->ConectarBasesDatos(ConfiguracionConexionAplicacion());
        if (TZRBDatabase::ConfiguracionServidor().AccesoConUsuario()
            && !ConfiguracionAplicacion().AutenticacionWindows)
            ConfiguracionAplicacion().ClaveUsuarioSQL = TZRBDatabase::ConfiguracionServidor().Password;
    } catch (const fw::db::TDbException& e) {
        FallarArranque(r, e.Error.Text);
        return r;
    } catch (const std::exception& e) {
        FallarArranque(r, QString::fromUtf8(e.what()));
        return r;
    }

    // A leftover manifest restarts the program (switches without password).
    if (r.ServiciosComunes->ComprobarManifiesto(
            ConfiguracionAplicacion().DirectorioAplicacion, QCoreApplication::applicationFilePath(),
            {QStringLiteral("U="), QStringLiteral("I=") + ConfiguracionAplicacion().ArchivoINIInicio,
             QStringLiteral("T=") + ConfiguracionAplicacion().CodigoIdioma})) {
        r.Ok = false;
        return r;
    }
    // Without the user-defined fields table the program cannot run; the
    // creation routine has said why.
    if (!r.ServiciosComunes->InicializarServiciosArranque()) {
        r.Ok = false;
        return r;
    }
    // The installation check, once the connections are open.
    r.ServiciosComunes->DiagnosticoArranque();

    r.VentanaPrincipal->show();
    mensajes.VentanaPrincipalActivada = true;
    r.Ok = true;
    return r;
}
