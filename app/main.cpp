// FORNWIX: the program's entry.
#include "platform/widgets/MessageService.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("FORNWIX"));
    QApplication::setApplicationDisplayName(QStringLiteral("Mantenimiento Equipos"));

    QMainWindow w;
    w.setObjectName(QStringLiteral("fMANTMENU"));
    w.setWindowTitle(QStringLiteral("Mantenimiento Equipos"));
    w.setCentralWidget(new QMdiArea(&w));
    w.resize(1024, 700);

    auto& mensajes = fw::ui::TMessageService::Instance();
    QPointer<QMainWindow> principal(&w);
    mensajes.VentanaPrincipal = [principal]() -> QWidget* { return principal.data(); };

    w.show();
    mensajes.VentanaPrincipalActivada = true;
    // An error box shown before the loop starts still ends the program.
    if (mensajes.TerminacionSolicitada)
        return 1;
    return app.exec();
}
