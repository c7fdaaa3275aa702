/*
 * Brings the program up to the point where its main window can be used: configuration, a
 * provisional window, the common services, then the database connections. One result object
 * collects all of this and goes back to the caller, with Ok set only after the last step. A
 * failure leaves early with its reason in Motivo, after showing it to the user. The result also
 * owns the window and the services, so it has to outlive their use.
 */
#include "common/Arranque.h"

#include "common/ConfiguracionAplicacion.h"
#include "common/TfGENEINIC.h"
#include "platform/db/DbError.h"
#include "platform/widgets/MessageService.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <exception>

namespace {

const QString kTituloArranque = QStringLiteral("Mantenimiento Equipos");

// The main window until the maintenance menu takes its place: the MDI area
// the forms open in, under the name the forms look for.
std::unique_ptr<QMainWindow> CrearVentanaPrincipalArranque()
{
    auto w = std::make_unique<QMainWindow>();
    w->setObjectName(QStringLiteral("fMANTMENU"));
    w->setWindowTitle(kTituloArranque);
    w->setCentralWidget(new QMdiArea(w.get()));
    w->resize(1024, 700);
    return w;
}

// Records and shows the reason but stops nothing: the caller must return afterwards, leaving Ok
// unset.
void FallarArranque(TArranqueAplicacion& Arranque, const QString& Motivo)
{
    Arranque.Motivo = Motivo;
    QString respuesta;
    fw::ui::TMessageService::Instance().Mensaje(
        QStringLiteral("E"), QStringLiteral("¡Imposible iniciar la aplicación!. Motivo: ") + Motivo, respuesta,
        QStringLiteral("NO"));
}

} // namespace

TArranqueAplicacion::TArranqueAplicacion() = default;
TArranqueAplicacion::TArranqueAplicacion(TArranqueAplicacion&&) noexcept = default;
TArranqueAplicacion& TArranqueAplicacion::operator=(TArranqueAplicacion&&) noexcept = default;

TArranqueAplicacion::~TArranqueAplicacion()
{
    // The connections close before the window the messages hang on goes.
    delete ServiciosComunes.data();
    VentanaPrincipal.reset();
}

TArranqueAplicacion ArrancarAplicacion()
{
    // Drops the first argument, the program's own name: "prog A=1" passes on just "A=1".
    return ArrancarAplicacion(QCoreApplication::arguments().mid(1));
}

TArranqueAplicacion ArrancarAplicacion(const QStringList& Argumentos)
{
    TArranqueAplicacion r;
    InicializarConfiguracionAplicacion(QStringLiteral("AnularModalidadCoat=NO"), Argumentos);
    QApplication::setApplicationDisplayName(kTituloArranque);

    r.VentanaPrincipal = CrearVentanaPrincipalArranque();
    auto& mensajes = fw::ui::TMessageService::Instance();
    QPointer<QMainWindow> principal(r.VentanaPrincipal.get());
    // The message service is a singleton that can outlive this window. Capturing a QPointer makes
    // the function answer null once the window is destroyed, where a raw pointer would dangle.
    mensajes.VentanaPrincipal = [principal]() -> QWidget* { return principal.data(); };

    r.ServiciosComunes = new TfGENEINIC(QCoreApplication::instance());
    const QString motivo = ConfiguracionAplicacion().MotivoConfiguracionNoValida;
    // An invalid configuration ends the start before any connection is tried.
    if (!motivo.isEmpty()) {
        FallarArranque(r, motivo);
        return r;
    }
    try {
        r.ServiciosComunes->ConectarBasesDatos(ConfiguracionConexionAplicacion());
    } catch (const fw::db::TDbException& e) {
        FallarArranque(r, e.Error.Text);
        return r;
    } catch (const std::exception& e) {
        FallarArranque(r, QString::fromUtf8(e.what()));
        return r;
    }

    r.VentanaPrincipal->show();
    mensajes.VentanaPrincipalActivada = true;
    r.Ok = true;
    return r;
}
