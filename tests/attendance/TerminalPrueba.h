#pragma once
// A pseudo-terminal pair standing for a serial port: the program opens the
// slave side by the device the INI file gives port 1 (port 2 names a device
// that does not exist, its name this fixture's own: the serial port takes a
// lock file named after the device before opening it, and two test processes
// trying one name at once would see a lock error rather than a missing
// device); the test plays the terminal on the master side. What
// the program writes is gathered in Recibido; a Responder, when set,
// answers each arrival. Waits run the program's events.
#include "data/ConfiguracionPrograma.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTemporaryDir>

#include <fcntl.h>
#include <functional>
#include <memory>
#include <pty.h>
#include <unistd.h>

class TTerminalPrueba {
public:
    TTerminalPrueba()
    {
        char nombre[256] = {};
        if (::openpty(&fMaestro, &fEsclavo, nombre, nullptr, nullptr) != 0)
            return;
        Dispositivo = QString::fromLocal8Bit(nombre);
        ::fcntl(fMaestro, F_SETFL, ::fcntl(fMaestro, F_GETFL) | O_NONBLOCK);
        fAviso = std::make_unique<QSocketNotifier>(fMaestro, QSocketNotifier::Read);
        QObject::connect(fAviso.get(), &QSocketNotifier::activated, [this] { Leer(); });
        directorioAnterior = ConfiguracionPrograma().DirectorioTrabajo();
        ConfiguracionPrograma().SetDirectorioTrabajo(fCarpeta.path());
        QFile ini(ConfiguracionPrograma().ArchivoINI());
        if (ini.open(QIODevice::WriteOnly))
            ini.write("[Configuración]\r\nPuertoSerieCOM1=" + Dispositivo.toLocal8Bit()
                      + "\r\nPuertoSerieCOM2=/dev/fornwix-no-existe-"
                      + QFileInfo(fCarpeta.path()).fileName().toLocal8Bit() + "\r\n");
    }
    ~TTerminalPrueba()
    {
        fAviso.reset();
        if (fMaestro >= 0)
            ::close(fMaestro);
        if (fEsclavo >= 0)
            ::close(fEsclavo);
        ConfiguracionPrograma().SetDirectorioTrabajo(directorioAnterior);
    }
    bool Valido() const { return fMaestro >= 0 && fCarpeta.isValid(); }

    // The terminal sends bytes to the program.
    void Enviar(const QByteArray& Bytes) { [[maybe_unused]] auto n = ::write(fMaestro, Bytes.data(), Bytes.size()); }
    // Runs the program's events until Condicion holds or the bound passes.
    static bool Esperar(const std::function<bool()>& Condicion, int Ms = 3000)
    {
        QDeadlineTimer fin(Ms);
        while (!Condicion() && !fin.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return Condicion();
    }
    // Waits for Bytes more bytes to have arrived from the program.
    bool EsperarRecibidos(int Bytes) { return Esperar([&] { return Recibido.size() >= Bytes; }); }

    QString Dispositivo;
    QByteArray Recibido;
    std::function<void(const QByteArray& Llegado)> Responder;
    QString directorioAnterior;

private:
    void Leer()
    {
        char b[512];
        for (;;) {
            const ssize_t n = ::read(fMaestro, b, sizeof b);
            if (n <= 0)
                break;
            const QByteArray llegado(b, int(n));
            Recibido.append(llegado);
            if (Responder)
                Responder(llegado);
        }
    }

    QTemporaryDir fCarpeta;
    int fMaestro = -1;
    int fEsclavo = -1;
    std::unique_ptr<QSocketNotifier> fAviso;
};
