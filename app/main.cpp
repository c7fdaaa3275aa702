// FORNWIX: the program's entry. The start itself lives in common/Arranque
// so that it can be run and checked without a message loop; the program's
// modules register their forms, services and data modules before it.
#include "app/RegistroPrograma.h"
#include "common/startup/Arranque.h"
#include "common/startup/ConfiguracionAplicacion.h"
#include "common/startup/TAplicacion.h"
#include "platform/db/MemoriaProceso.h"
#include "platform/db/ZonaHoraria.h"
#include "platform/widgets/MessageService.h"

#include <QByteArray>
#include <cstdio>

namespace {

// Whether the windowing system has a screen to open on. Without one the
// toolkit would abort with its own words; the user is told instead what to
// do. A platform named explicitly (offscreen, vnc…) needs no display.
bool HayPantalla()
{
    const QByteArray plataforma = qgetenv("QT_QPA_PLATFORM");
    const bool x11 = !qgetenv("DISPLAY").isEmpty();
    const bool wayland = !qgetenv("WAYLAND_DISPLAY").isEmpty();
    if (plataforma.startsWith("xcb"))
        return x11;
    if (plataforma.startsWith("wayland"))
        return wayland;
    return !plataforma.isEmpty() || x11 || wayland;
}

} // namespace

int main(int argc, char** argv)
{
    if (!HayPantalla()) {
        std::fprintf(stderr, "%s",
                     QStringLiteral("%1 necesita una pantalla y no hay ninguna (DISPLAY y WAYLAND_DISPLAY vacías).\n"
                                    "Ábralo desde una sesión gráfica, o sin pantalla con QT_QPA_PLATFORM=offscreen "
                                    "y la clave del primer arranque en FORNWIX_ADMIN_PASSWORD.\n")
                         .arg(NombreProducto)
                         .toLocal8Bit()
                         .constData());
        return 2;
    }
    // The application's notify hands every exception a handler lets
    // through to the common services' exception handler.
    fw::db::FijarZonaHorariaProceso();
    fw::db::FijarMemoriaProceso();
    // The embedded web view shares its GL contexts; set before the
    // application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    TAplicacion app(argc, argv);
    QApplication::setApplicationName(NombreProducto);
    RegistrarModulosPrograma();

    TArranqueAplicacion arranque = ArrancarAplicacion();
    // A start that failed, or an error box shown before the loop, ends the
    // program: the box's request to end needs a running loop.
    if (!arranque.Ok || fw::ui::TMessageService::Instance().TerminacionSolicitada)
        return 1;
    // An error box shown while it ran (a start refused at the log-in, for
    // one) ends the program with a failure too.
    const int codigo = app.exec();
    return fw::ui::TMessageService::Instance().TerminacionSolicitada ? 1 : codigo;
}
