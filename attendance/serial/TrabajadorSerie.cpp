/*
 * Drives one serial line through a QSerialPort and hands failures back in two ways. Calls such as
 * opening, writing or purging return a list of failures, while trouble between calls goes out as
 * the Fallo signal; fEnOperacion decides which, and is raised for the length of a call. Abrir must
 * come first: it creates the port and the polling timer, applies the settings and takes the
 * starting state that Sondear compares against. Until then, and again after Cerrar, the other
 * operations find the port closed and do nothing, except that a write reports EBADF. Abortar, set
 * from another thread, cuts the write and read waits short.
 */
#include "attendance/serial/TrabajadorSerie.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSerialPort>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <termios.h>

namespace fw::serie {

namespace trabajador_serie {

// The system's code that stands for each kind of failure the port reports.
int CodigoSistema(QSerialPort::SerialPortError Error)
{
    switch (Error) {
    case QSerialPort::NoError: return 0;
    case QSerialPort::DeviceNotFoundError: return ENOENT;
    case QSerialPort::PermissionError: return EACCES;
    case QSerialPort::OpenError: return EBUSY;
    case QSerialPort::NotOpenError: return EBADF;
    case QSerialPort::WriteError:
    case QSerialPort::ReadError: return EIO;
    case QSerialPort::ResourceError: return ENXIO;
    case QSerialPort::UnsupportedOperationError: return ENOTSUP;
    case QSerialPort::TimeoutError: return ETIMEDOUT;
    // Leaves the switch for the final return, so an unknown error gives EIO, as read and write
    // errors do.
    case QSerialPort::UnknownError: break;
    }
    return EIO;
}

QString TextoSistema(int Codigo)
{
    return QString::fromLocal8Bit(std::strerror(Codigo));
}

// How often the modem lines and the line's counters are looked at.
constexpr int kSondeoMs = 50;
// The waits are cut in slices so that a closing ends them at once.
constexpr int kRodajaMs = 25;

} // namespace trabajador_serie

using namespace trabajador_serie;

TTrabajadorSerie::TTrabajadorSerie() = default;

TTrabajadorSerie::~TTrabajadorSerie() = default;

// Deleting here runs the destructors in the calling thread. With both pointers null again,
// Abierto() answers false and a repeated call deletes nothing.
void TTrabajadorSerie::Liberar()
{
    delete fSondeo;
    fSondeo = nullptr;
    delete fPuerto;
    fPuerto = nullptr;
}

bool TTrabajadorSerie::Abierto() const
{
    return fPuerto && fPuerto->isOpen();
}

// Needs an existing port, and must run before clearError(), which wipes the code and text it
// copies.
TFalloSerie TTrabajadorSerie::FalloActual() const
{
    const int codigo = CodigoSistema(fPuerto->error());
    QString texto = fPuerto->errorString();
    // QIODevice answers "Unknown error" when no text was set; the system's text for the code says
    // more.
    if (texto.isEmpty() || texto == QLatin1String("Unknown error"))
        texto = TextoSistema(codigo);
    return {codigo, texto};
}

// Clears the port's error whatever the result, so that a later look at error() sees only what the
// next call did.
void TTrabajadorSerie::FalloLinea(TFallosSerie& Fallos, bool Hecho)
{
    if (!Hecho && !fEsPseudoTerminal)
        Fallos << FalloActual();
    fPuerto->clearError();
}

// Abierto tells whether the device opened; the list may still hold failures when it is true,
// because a refused setting is recorded and the rest are applied all the same.
TFallosSerie TTrabajadorSerie::Abrir(const TAjustesSerie& Ajustes, bool& Abierto)
{
    TFallosSerie fallos;
    Abierto = false;
    // Built on the first opening rather than in the constructor, so both objects belong to the
    // thread that runs Abrir. Later openings reuse them, which keeps each signal connected once.
    if (!fPuerto) {
        fPuerto = new QSerialPort(this);
        connect(fPuerto, &QSerialPort::readyRead, this, &TTrabajadorSerie::Llegada);
        connect(fPuerto, &QSerialPort::bytesWritten, this, [this] {
            if (fPuerto->bytesToWrite() == 0)
                emit SalidaVacia();
        });
        // A failure outside the component's own calls (the device gone, a
        // read that fails) is reported as it happens.
        connect(fPuerto, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
            // During an operation the caller collects the failure itself, so emitting here would
            // report it twice. NoError has to be dropped too, since clearError() announces it
            // through this same signal.
            if (fEnOperacion || e == QSerialPort::NoError || e == QSerialPort::TimeoutError)
                return;
            const TFalloSerie f = FalloActual();
            fPuerto->clearError();
            emit Fallo(f.Codigo, f.Texto);
        });
        fSondeo = new QTimer(this);
        fSondeo->setInterval(kSondeoMs);
        connect(fSondeo, &QTimer::timeout, this, &TTrabajadorSerie::Sondear);
    }
    fEnOperacion = true;
    fPuerto->setPortName(Ajustes.Dispositivo);
    if (!fPuerto->open(QIODevice::ReadWrite)) {
        fallos << FalloActual();
        fPuerto->clearError();
        fEnOperacion = false;
        return fallos;
    }
    Abierto = true;
    // Drops an abort left by an earlier closing; Cerrar returns without resetting it when the port
    // was not open. Left set, it would end the first wait at once.
    Abortar = false;
    // Resolving links first lets a link that points to, say, /dev/pts/3 count as a
    // pseudo-terminal. The FalloLinea calls below depend on this answer.
    fEsPseudoTerminal = QFileInfo(Ajustes.Dispositivo).canonicalFilePath().startsWith(QLatin1String("/dev/pts/"));
    // The limit applies to QSerialPort's own buffer, where 0 means no limit.
    fPuerto->setReadBufferSize(Ajustes.TamanoColaEntrada);

    // The line's settings, every time.
    if (!fPuerto->setBaudRate(Ajustes.Baudrate)) {
        fallos << FalloActual();
        fPuerto->clearError();
    }
    // The character's shape: a pseudo-terminal keeps none of it (it refuses
    // seven data bits, parity and two stop bits).
    FalloLinea(fallos, fPuerto->setDataBits(Ajustes.OchoBits ? QSerialPort::Data8 : QSerialPort::Data7));
    static const QSerialPort::Parity kParidades[] = {QSerialPort::NoParity, QSerialPort::OddParity,
                                                     QSerialPort::EvenParity, QSerialPort::MarkParity,
                                                     QSerialPort::SpaceParity};
    // Keeps the index inside the table: 7 becomes 4 (space), -1 becomes 0 (none).
    const int paridad = qBound(0, Ajustes.Paridad, 4);
    FalloLinea(fallos, fPuerto->setParity(kParidades[paridad]));
    FalloLinea(fallos, fPuerto->setStopBits(Ajustes.DosBitsParada ? QSerialPort::TwoStop : QSerialPort::OneStop));
    // RTS/CTS and XON/XOFF as the driver knows them; DTR/DSR has no handshake
    // on this system and runs without flow control.
    QSerialPort::FlowControl flujo = QSerialPort::NoFlowControl;
    if (Ajustes.Flujo == 1)
        flujo = QSerialPort::HardwareControl;
    else if (Ajustes.Flujo == 3)
        flujo = QSerialPort::SoftwareControl;
    if (!fPuerto->setFlowControl(flujo)) {
        fallos << FalloActual();
        fPuerto->clearError();
    }
    // Runs after the parity and flow calls because it edits the terminal flags they leave behind.
    AplicarComprobacionParidad(Ajustes.ComprobarParidad, paridad != 0, fallos);

    // DTR up, then RTS (which the driver drives itself under RTS/CTS).
    FalloLinea(fallos, fPuerto->setDataTerminalReady(true));
    if (flujo != QSerialPort::HardwareControl)
        FalloLinea(fallos, fPuerto->setRequestToSend(true));

    // What the lines and counters stand at now; changes from here are events.
    fSondearLineas = fSondearContadores = true;
    // -1 marks counters not read yet. If the driver's break count stands at 7, the first Sondear
    // only stores 7, and a later 8 raises the event.
    fRupturas = fTimbres = -1;
    const QSerialPort::PinoutSignals s = fPuerto->pinoutSignals();
    if (fPuerto->error() != QSerialPort::NoError) {
        fSondearLineas = false;
        FalloLinea(fallos, false);
    }
    fCts = s & QSerialPort::ClearToSendSignal;
    fDsr = s & QSerialPort::DataSetReadySignal;
    fDcd = s & QSerialPort::DataCarrierDetectSignal;
    Sondear();
    fSondeo->start();
    fEnOperacion = false;
    return fallos;
}

void TTrabajadorSerie::AplicarComprobacionParidad(bool Comprobar, bool ConParidad, TFallosSerie& Fallos)
{
    termios t{};
    const int fd = static_cast<int>(fPuerto->handle());
    // Without the current flags there is nothing to modify; writing back the zeroed structure
    // would wipe the line's setup.
    if (::tcgetattr(fd, &t) != 0) {
        if (!fEsPseudoTerminal)
            Fallos << TFalloSerie{errno, TextoSistema(errno)};
        return;
    }
    // Input parity checking needs both the setting and a parity: with no parity INPCK stays off
    // even when checking is asked for.
    if (Comprobar && ConParidad)
        t.c_iflag |= INPCK;
    else
        t.c_iflag &= ~tcflag_t(INPCK);
    if (::tcsetattr(fd, TCSANOW, &t) != 0 && !fEsPseudoTerminal)
        Fallos << TFalloSerie{errno, TextoSistema(errno)};
}

TFallosSerie TTrabajadorSerie::Cerrar()
{
    TFallosSerie fallos;
    if (!Abierto())
        return fallos;
    fEnOperacion = true;
    // Polling stops before the lines are dropped, so the port's own closing is not polled as a
    // modem change.
    fSondeo->stop();
    if (!fPuerto->clear(QSerialPort::AllDirections)) {
        fallos << FalloActual();
        fPuerto->clearError();
    }
    FalloLinea(fallos, fPuerto->setDataTerminalReady(false));
    // Under RTS/CTS the driver owns RTS, so it is left alone here as it is in Abrir.
    if (fPuerto->flowControl() != QSerialPort::HardwareControl)
        FalloLinea(fallos, fPuerto->setRequestToSend(false));
    fPuerto->close();
    fPuerto->clearError();
    fEnOperacion = false;
    Abortar = false;
    return fallos;
}

TFallosSerie TTrabajadorSerie::Escribir(const QByteArray& Bytes, int EsperaMs)
{
    TFallosSerie fallos;
    if (!Abierto()) {
        fallos << TFalloSerie{EBADF, TextoSistema(EBADF)};
        return fallos;
    }
    fEnOperacion = true;
    // write() only queues the bytes; the loop below is what pushes them out and waits.
    if (fPuerto->write(Bytes) != Bytes.size()) {
        fallos << FalloActual();
        fPuerto->clearError();
        fEnOperacion = false;
        return fallos;
    }
    QElapsedTimer reloj;
    reloj.start();
    while (fPuerto->bytesToWrite() > 0 && !Abortar) {
        // The budget covers the whole write, not each slice. With 500 ms allowed and 490 gone, the
        // next slice is 10 ms instead of 25.
        const qint64 quedan = EsperaMs - reloj.elapsed();
        if (quedan <= 0)
            break;
        // A slice that runs out sets TimeoutError, which is expected and only leads to another
        // turn; other errors end the write.
        if (!fPuerto->waitForBytesWritten(int(qMin<qint64>(quedan, kRodajaMs)))
            && fPuerto->error() != QSerialPort::TimeoutError && fPuerto->error() != QSerialPort::NoError) {
            fallos << FalloActual();
            fPuerto->clearError();
            break;
        }
        fPuerto->clearError();
    }
    // Reached with bytes left when the budget ran out. They stay queued in the port, and a wait
    // ended by Abortar adds no timeout.
    if (fallos.isEmpty() && fPuerto->bytesToWrite() > 0 && !Abortar)
        fallos << TFalloSerie{ETIMEDOUT, TextoSistema(ETIMEDOUT)};
    fEnOperacion = false;
    return fallos;
}

int TTrabajadorSerie::LeerCaracter(char& c, int EsperaMs)
{
    if (!Abierto())
        return 0;
    fEnOperacion = true;
    QElapsedTimer reloj;
    reloj.start();
    // Bytes already buffered are served without waiting. The loop trusts bytesAvailable() rather
    // than the wait's result, so a timed-out slice just leads to another look.
    while (fPuerto->bytesAvailable() == 0 && !Abortar) {
        const qint64 quedan = EsperaMs - reloj.elapsed();
        if (quedan <= 0)
            break;
        fPuerto->waitForReadyRead(int(qMin<qint64>(quedan, kRodajaMs)));
        fPuerto->clearError();
    }
    int leidos = 0;
    if (fPuerto->bytesAvailable() > 0 && fPuerto->getChar(&c))
        leidos = 1;
    fEnOperacion = false;
    return leidos;
}

QByteArray TTrabajadorSerie::LeerCadena(int Maximo, int EsperaMs)
{
    QByteArray r;
    char c = 0;
    // The wait restarts for each byte: with three bytes buffered and 100 ms allowed, it returns
    // them after about 100 ms of silence, but slow, steady input can hold it for up to Maximo
    // waits.
    while (r.size() < Maximo && LeerCaracter(c, EsperaMs) == 1)
        r.append(c);
    return r;
}

QByteArray TTrabajadorSerie::LeerDisponibles()
{
    return Abierto() ? fPuerto->readAll() : QByteArray();
}

TFallosSerie TTrabajadorSerie::Vaciar(bool Entrada, bool Salida)
{
    TFallosSerie fallos;
    // Asking for neither direction is a no-op; without this test the choice below would fall
    // through to Output.
    if (!Abierto() || (!Entrada && !Salida))
        return fallos;
    fEnOperacion = true;
    const QSerialPort::Directions d = Entrada && Salida ? QSerialPort::AllDirections
                                      : Entrada         ? QSerialPort::Input
                                                        : QSerialPort::Output;
    if (!fPuerto->clear(d)) {
        fallos << FalloActual();
        fPuerto->clearError();
    }
    fEnOperacion = false;
    return fallos;
}

TFallosSerie TTrabajadorSerie::Ruptura(int Milisegundos)
{
    TFallosSerie fallos;
    if (!Abierto())
        return fallos;
    fEnOperacion = true;
    // Nothing happens when the line cannot be put in the break state.
    if (fPuerto->setBreakEnabled(true)) {
        // The event thread sleeps through the break, so polling and arrivals wait until it ends. A
        // negative duration counts as 0.
        QThread::msleep(qMax(0, Milisegundos));
        FalloLinea(fallos, fPuerto->setBreakEnabled(false));
    } else {
        fPuerto->clearError();
    }
    fEnOperacion = false;
    return fallos;
}

TFallosSerie TTrabajadorSerie::Senal(bool Rts, bool Estado)
{
    TFallosSerie fallos;
    if (!Abierto())
        return fallos;
    fEnOperacion = true;
    FalloLinea(fallos, Rts ? fPuerto->setRequestToSend(Estado) : fPuerto->setDataTerminalReady(Estado));
    fEnOperacion = false;
    return fallos;
}

int TTrabajadorSerie::EnEntrada() const
{
    // The test also covers a port not yet created, where the pointer is null.
    return Abierto() ? int(fPuerto->bytesAvailable()) : 0;
}

int TTrabajadorSerie::EnSalida() const
{
    return Abierto() ? int(fPuerto->bytesToWrite()) : 0;
}

void TTrabajadorSerie::Sondear()
{
    if (!Abierto())
        return;
    // Raised so that a failure of the query below is emitted once, by this method, and not by the
    // errorOccurred handler as well.
    fEnOperacion = true;
    if (fSondearLineas) {
        const QSerialPort::PinoutSignals s = fPuerto->pinoutSignals();
        if (fPuerto->error() != QSerialPort::NoError) {
            // Once refused, the lines are not asked again until the port is
            // opened again (a pseudo-terminal has none).
            fSondearLineas = false;
            if (!fEsPseudoTerminal) {
                const TFalloSerie f = FalloActual();
                emit Fallo(f.Codigo, f.Texto);
            }
            fPuerto->clearError();
        } else {
            const bool cts = s & QSerialPort::ClearToSendSignal;
            const bool dsr = s & QSerialPort::DataSetReadySignal;
            const bool dcd = s & QSerialPort::DataCarrierDetectSignal;
            if (cts != fCts)
                emit CambioSenal(0, fCts = cts);
            if (dsr != fDsr)
                emit CambioSenal(1, fDsr = dsr);
            if (dcd != fDcd)
                emit CambioSenal(2, fDcd = dcd);
        }
    }
    if (fSondearContadores) {
        serial_icounter_struct c{};
        if (::ioctl(static_cast<int>(fPuerto->handle()), TIOCGICOUNT, &c) != 0) {
            // Drivers without the counters (and pseudo-terminals) report no
            // break or ring.
            fSondearContadores = false;
        } else {
            // The counters are running totals and only a difference matters: going from 4 to 7
            // between two polls gives one event, not three.
            if (fRupturas >= 0 && c.brk != fRupturas)
                emit EventoLinea(0);
            if (fTimbres >= 0 && c.rng != fTimbres)
                emit EventoLinea(1);
            fRupturas = c.brk;
            fTimbres = c.rng;
        }
    }
    fEnOperacion = false;
}

} // namespace fw::serie
