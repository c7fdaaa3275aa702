// FORNWIX: the program's entry.
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("FORNWIX"));
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Mantenimiento Equipos"));
    w.setCentralWidget(new QMdiArea(&w));
    w.resize(1024, 700);
    w.show();
    return app.exec();
}
