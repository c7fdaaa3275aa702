// The program's start, timed from the entry to the main window ready for
// work: the start itself, the log-in with "U=" and "P=" (one password hash
// checked against the user's stored one), the company opened. Run it twice
// in one empty working folder: the first run creates the databases and the
// administrator (FORNWIX_ADMIN_PASSWORD), the second is the warm start that
// a user sees every day. It prints the milliseconds and ends.
#include "app/RegistroPrograma.h"
#include "common/startup/Arranque.h"
#include "common/startup/TAplicacion.h"
#include "data/TModuloDatos.h"
#include "platform/db/MemoriaProceso.h"
#include "platform/widgets/MessageService.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <cstdio>

int main(int argc, char** argv)
{
    QElapsedTimer reloj;
    reloj.start();
    // As the program's own main starts.
    fw::db::FijarMemoriaProceso();
    TAplicacion app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("FORNWIX"));
    RegistrarModulosPrograma();

    TArranqueAplicacion arranque = ArrancarAplicacion();
    if (!arranque.Ok || fw::ui::TMessageService::Instance().TerminacionSolicitada) {
        std::fprintf(stderr, "bench_arranque: the start failed: %s\n", qPrintable(arranque.Motivo));
        return 1;
    }
    // The window's start-up sequence (log-in, company) was queued when it was
    // shown; this runs right after it.
    int resultado = 0;
    QMetaObject::invokeMethod(
        &app,
        [&] {
            if (TModuloDatos::CodigoUsuarioActual().isEmpty()) {
                std::fprintf(stderr, "bench_arranque: nobody logged in\n");
                resultado = 1;
            } else {
                std::printf("start to main window: %lld ms\n", static_cast<long long>(reloj.elapsed()));
            }
            QCoreApplication::quit();
        },
        Qt::QueuedConnection);
    app.exec();
    return resultado;
}
