// Restarting the program after its settings change.
#include "common/services/ReinicioAplicacion.h"

#include "common/startup/ConfiguracionAplicacion.h"
#include "data/ConfiguracionPrograma.h"
#include "data/TModuloDatos.h"
#include "helpers/Mensajes.h"
#include "platform/widgets/MessageService.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QProcess>
#include <QWidget>

TReinicioAplicacion& ReinicioAplicacion()
{
    static TReinicioAplicacion reinicio;
    return reinicio;
}

QStringList ArgumentosReinicioAplicacion()
{
    // Splitting honours double quotes, so a quoted switch value with spaces stays one argument.
    return QProcess::splitCommand(ParametrosEntradaAplicacion(TModuloDatos::CodigoUsuarioActual()));
}

bool PreguntarReinicioAplicacion(const QString& Pregunta)
{
    QString respuesta;
    MensajeConfirmacion(Pregunta, QStringLiteral("NO"), respuesta);
    // Any answer other than "SI", an empty one included, leaves this run going and starts nothing.
    if (respuesta != QLatin1String("SI"))
        return false;
    // The new run starts where this one did: its INI file ("I=", a bare
    // name) and data folder are found from the working folder.
    const QString programa = QCoreApplication::applicationFilePath();
    const QString carpeta = ConfiguracionPrograma().DirectorioTrabajo();
    const QStringList argumentos = ArgumentosReinicioAplicacion();
    const TReinicioAplicacion& r = ReinicioAplicacion();
    // A replaced starter gets the same three values as the system's process start, so both can be
    // exchanged without touching the steps around them.
    const bool iniciado =
        r.Lanzar ? r.Lanzar(programa, argumentos, carpeta) : QProcess::startDetached(programa, argumentos, carpeta);
    if (!iniciado)
        MensajeAviso(QStringLiteral("El archivo ") + QFileInfo(programa).fileName()
                     + QStringLiteral(" no es válido o no es una aplicación Win32."));
    // A replaced ending runs at once, before this function returns, while the default one below is
    // only queued.
    if (r.Terminar) {
        r.Terminar();
        return true;
    }
    auto& mensajes = fw::ui::TMessageService::Instance();
    // The window may be destroyed before the queued call runs; the guarded pointer then reads null
    // and the application quits instead.
    QPointer<QWidget> principal = mensajes.VentanaPrincipal ? mensajes.VentanaPrincipal() : nullptr;
    // Queued, so the caller can finish its own work and return to the event loop before the main
    // window starts closing.
    QMetaObject::invokeMethod(
        qApp,
        [principal] {
            if (principal)
                principal->close();
            else
                QCoreApplication::quit();
        },
        Qt::QueuedConnection);
    return true;
}
