// FORNWIX: the program's entry. The start itself lives in common/Arranque
// so that it can be run and checked without a message loop; the program's
// modules register their forms, services and data modules before it.
#include "app/RegistroPrograma.h"
#include "common/Arranque.h"
#include "common/TAplicacion.h"
#include "platform/db/ZonaHoraria.h"
#include "platform/widgets/MessageService.h"

int main(int argc, char** argv)
{
    // The application's notify hands every exception a handler lets
    // through to the common services' exception handler.
    fw::db::FijarZonaHorariaProceso();
    TAplicacion app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("FORNWIX"));
    RegistrarModulosPrograma();

    TArranqueAplicacion arranque = ArrancarAplicacion();
    // A start that failed, or an error box shown before the loop, ends the
    // program: the box's request to end needs a running loop.
    if (!arranque.Ok || fw::ui::TMessageService::Instance().TerminacionSolicitada)
        return 1;
    return app.exec();
}
