/*
 * Drives a serial port through a worker object that lives in its own thread. Settings, opening,
 * reading and writing are called here and run over there while the caller waits, and the failures
 * that come back are stored and passed on as a dialog, an event or nothing. What the worker
 * notices by itself arrives as queued signals and ends in the component's handlers. In message
 * mode the arrived bytes also go through a small state machine that cuts them into framed
 * messages.
 */
#include "attendance/serial/TSerial.h"

#include "attendance/serial/TrabajadorSerie.h"
#include "data/TModuloDatos.h"
#include "platform/widgets/MessageService.h"

#include <QThread>

using fw::serie::TFallosSerie;
using fw::serie::TTrabajadorSerie;

// ---- The message machine ----

void TMaquinaMensajesSerie::Reiniciar()
{
    fEstado = eMsgState::msNone;
    fQuedan = 0;
    fMensaje.clear();
}

// Takes one character and returns true when it completes a message. With start S, end E and one
// appended character, the input x S 1 E K drops x, collects S1E, and returns true at K with S1EK.
bool TMaquinaMensajesSerie::Alimentar(char c)
{
    // This test comes before those for start and end, so an appended character, such as a
    // checksum, may equal either of them without restarting or ending the message.
    if (fEstado == eMsgState::msEnded) {
        fMensaje.append(c);
        if (--fQuedan <= 0) {
            fEstado = eMsgState::msDone;
            return true;
        }
        return false;
    }
    // Start is tested before end, so the two characters must differ; if they were equal, each one
    // would restart the message and none would complete.
    if (c == MessageStartChar) {
        // A start character always starts the message again.
        fMensaje = QByteArray(1, c);
        fEstado = eMsgState::msStarted;
        return false;
    }
    if (c == MessageEndChar) {
        // An end character with no message open is noise and changes nothing.
        if (fEstado != eMsgState::msStarted)
            return false;
        fMensaje.append(c);
        fEstado = eMsgState::msEnded;
        if (MessageAppendCount != 0) {
            fQuedan = MessageAppendCount;
            return false;
        }
        fEstado = eMsgState::msDone;
        return true;
    }
    if (fEstado == eMsgState::msStarted)
        fMensaje.append(c);
    return false;
}

// ---- The component ----

namespace tserial {

// Runs f in the component's event thread and waits for it.
template <class F> auto EnHilo(TTrabajadorSerie* Trabajador, F f)
{
    using R = decltype(f());
    if constexpr (std::is_void_v<R>) {
        // A blocking queued call deadlocks when the caller already runs in the target thread, so
        // code of the event thread must not come through here.
        QMetaObject::invokeMethod(Trabajador, f, Qt::BlockingQueuedConnection);
    } else {
        // The result type needs a default value, since r exists before the call. Capturing r and f
        // by reference works because this frame stays blocked until the lambda has run.
        R r{};
        QMetaObject::invokeMethod(Trabajador, [&] { r = f(); }, Qt::BlockingQueuedConnection);
        return r;
    }
}

} // namespace tserial

using tserial::EnHilo;

TSerial::TSerial(QObject* Owner)
    : QObject(Owner)
    , fTrabajador(std::make_unique<TTrabajadorSerie>())
    , fHilo(new QThread(this))
{
    fHilo->setObjectName(QStringLiteral("TEventThread"));
    fTrabajador->moveToThread(fHilo);
    TTrabajadorSerie* t = fTrabajador.get();
    // Queued connections make the handlers run in the component's thread, which therefore needs a
    // running event loop. They also let a handler call back into the worker through EnHilo without
    // blocking the event thread on itself.
    connect(t, &TTrabajadorSerie::Llegada, this, &TSerial::LlegadaDatos, Qt::QueuedConnection);
    connect(
        t, &TTrabajadorSerie::SalidaVacia, this,
        [this] {
            if (OnTxEmpty)
                OnTxEmpty(this);
        },
        Qt::QueuedConnection);
    connect(t, &TTrabajadorSerie::CambioSenal, this, &TSerial::CambioSenal, Qt::QueuedConnection);
    connect(t, &TTrabajadorSerie::EventoLinea, this, &TSerial::EventoLinea, Qt::QueuedConnection);
    connect(t, &TTrabajadorSerie::Fallo, this, &TSerial::HandleError, Qt::QueuedConnection);
    fHilo->start();
}

TSerial::~TSerial()
{
    // The order matters: the port closes and the worker frees its resources in its own thread
    // while that thread still takes calls. Only then does the thread stop, and the worker object
    // is destroyed after it has ended.
    Cerrar();
    TTrabajadorSerie* t = fTrabajador.get();
    EnHilo(t, [t] { t->Liberar(); });
    fHilo->quit();
    fHilo->wait();
}

const QList<int>& TSerial::ValidBaudrates()
{
    static const QList<int> kRates{110,   300,   600,   1200,  2400,   4800,   9600,  14400,
                                   19200, 38400, 56000, 57600, 115200, 128000, 256000};
    return kRates;
}

int TSerial::EsperaEscritura(int Bytes, int Baudrate)
{
    if (Baudrate <= 0)
        return 500;
    // The division is in whole numbers. At 9600 baud it gives 2 per byte, so 300 bytes wait 600,
    // while 100 bytes would give 200 and are raised to 500.
    return qMax(500, Bytes * (20000 / Baudrate));
}

QString TSerial::NombreDispositivo(int Puerto)
{
    // Port 1 looks up PuertoSerieCOM1 and passes /dev/ttyS0 along as the default, because the
    // device names count from 0.
    return TModuloDatos::LeerValorArchivoINI(QString(), QStringLiteral("Configuración"),
                                             QStringLiteral("PuertoSerieCOM%1").arg(Puerto),
                                             QStringLiteral("/dev/ttyS%1").arg(Puerto - 1));
}

// ---- Settings ----

void TSerial::Reabrir()
{
    // Saved first because Cerrar clears fActivo; a port that was closed stays closed.
    const bool estaba = fActivo;
    Cerrar();
    if (estaba)
        Abrir();
}

void TSerial::SetPort(int Valor)
{
    // A port outside 1 to 9 is ignored without a report, and the current one stays.
    if (Valor >= 1 && Valor <= 9)
        Ajustar(fPort, Valor);
}

void TSerial::SetBaudrate(int Valor)
{
    // A rate outside the list keeps the old one and shows the message whatever NotifyErrors says.
    if (!ValidBaudrates().contains(Valor)) {
        QString r;
        fw::ui::TMessageService::Instance().Mensaje(QStringLiteral("A"), QStringLiteral("Baudrate is not valid"), r,
                                                    QString());
        return;
    }
    Ajustar(fBaudrate, Valor);
}

void TSerial::SetParity(eParity Valor)
{
    Ajustar(fParity, Valor);
}

void TSerial::SetDataBits(eDataBits Valor)
{
    Ajustar(fDataBits, Valor);
}

void TSerial::SetStopBits(eStopBits Valor)
{
    Ajustar(fStopBits, Valor);
}

void TSerial::SetFlowMode(eFlowControl Valor)
{
    Ajustar(fFlowMode, Valor);
}

void TSerial::SetCheckParity(bool Valor)
{
    Ajustar(fCheckParity, Valor);
}

void TSerial::SetRxQueueSize(int Valor)
{
    fRxQueueSize = Valor;
    Reabrir();
}

void TSerial::SetTxQueueSize(int Valor)
{
    fTxQueueSize = Valor;
    Reabrir();
}

// ---- Opening and closing ----

void TSerial::SetActive(bool Valor)
{
    // Closing comes first even when the port is to be opened, so setting true on an open port
    // reopens it with the current settings.
    Cerrar();
    if (Valor)
        Abrir();
}

void TSerial::Abrir()
{
    fw::serie::TAjustesSerie a;
    a.Dispositivo = NombreDispositivo(fPort);
    a.Baudrate = fBaudrate;
    // The worker receives parity and flow control as plain numbers, so renumbering those enums
    // changes what it is told.
    a.Paridad = static_cast<int>(fParity);
    a.OchoBits = fDataBits == eDataBits::d8bit;
    a.DosBitsParada = fStopBits == eStopBits::st2bit;
    a.Flujo = static_cast<int>(fFlowMode);
    a.ComprobarParidad = fCheckParity;
    a.TamanoColaEntrada = fRxQueueSize;
    TTrabajadorSerie* t = fTrabajador.get();
    bool abierto = false;
    const TFallosSerie fallos = EnHilo(t, [&] { return t->Abrir(a, abierto); });
    // The state follows what the worker says it opened, not whether the failure list is empty. It
    // is set before the failures are reported, so an error handler already sees it.
    fActivo = abierto;
    // Half a message left from the previous session must not join the first bytes of this one.
    fMaquina.Reiniciar();
    Informar(fallos);
}

void TSerial::Cerrar()
{
    if (!fActivo)
        return;
    // Cleared before the worker is called, so arrivals still queued are ignored and a second call
    // returns at once.
    fActivo = false;
    TTrabajadorSerie* t = fTrabajador.get();
    // Any wait of the event thread ends now.
    t->Abortar = true;
    Informar(EnHilo(t, [t] { return t->Cerrar(); }));
}

bool TSerial::Informar(const fw::serie::TFallosSerie& Fallos)
{
    // With several failures each one is notified, and the last is what stays in fErrorCode and
    // fErrorText. Returns true only for an empty list.
    for (const auto& f : Fallos)
        HandleError(f.Codigo, f.Texto);
    return Fallos.isEmpty();
}

void TSerial::HandleError(int Codigo, const QString& Texto)
{
    // Stored before notifying, so an OnError handler can read them; with neNone this is the only
    // trace of the failure.
    fErrorCode = Codigo;
    fErrorText = Texto;
    switch (NotifyErrors) {
    case eNotifyErr::neDialog: {
        QString r;
        fw::ui::TMessageService::Instance().Mensaje(QStringLiteral("A"), Texto, r, QString());
        break;
    }
    case eNotifyErr::neEvent:
        if (OnError)
            OnError(this);
        break;
    case eNotifyErr::neNone:
        break;
    }
}

// ---- Operations ----

int TSerial::RxWaiting() const
{
    if (!fActivo)
        return 0;
    TTrabajadorSerie* t = fTrabajador.get();
    return EnHilo(t, [t] { return t->EnEntrada(); });
}

int TSerial::TxWaiting() const
{
    if (!fActivo)
        return 0;
    TTrabajadorSerie* t = fTrabajador.get();
    return EnHilo(t, [t] { return t->EnSalida(); });
}

bool TSerial::WriteChar(char c)
{
    TTrabajadorSerie* t = fTrabajador.get();
    return Informar(EnHilo(t, [t, c] { return t->Escribir(QByteArray(1, c), 1000); }));
}

bool TSerial::WriteString(const QByteArray& s)
{
    TTrabajadorSerie* t = fTrabajador.get();
    const int espera = EsperaEscritura(int(s.size()), fBaudrate);
    return Informar(EnHilo(t, [t, &s, espera] { return t->Escribir(s, espera); }));
}

int TSerial::ReadChar(char& c)
{
    TTrabajadorSerie* t = fTrabajador.get();
    char leido = 0;
    const int n = EnHilo(t, [t, &leido] { return t->LeerCaracter(leido, 100); });
    // The caller's variable changes only when a character was read; for any other result it keeps
    // its value.
    if (n == 1)
        c = leido;
    return n;
}

int TSerial::ReadString(QByteArray& s)
{
    // ReadChar after ReadChar, in one call into the event thread.
    TTrabajadorSerie* t = fTrabajador.get();
    const int maximo = fRxQueueSize + 1;
    s = EnHilo(t, [t, maximo] { return t->LeerCadena(maximo, 100); });
    return int(s.size());
}

void TSerial::ZapTxQueue()
{
    TTrabajadorSerie* t = fTrabajador.get();
    Informar(EnHilo(t, [t] { return t->Vaciar(false, true); }));
}

void TSerial::ZapRxQueue()
{
    TTrabajadorSerie* t = fTrabajador.get();
    Informar(EnHilo(t, [t] { return t->Vaciar(true, false); }));
}

void TSerial::Break(int Milisegundos)
{
    TTrabajadorSerie* t = fTrabajador.get();
    Informar(EnHilo(t, [t, Milisegundos] { return t->Ruptura(Milisegundos); }));
}

void TSerial::SetSignal(eModemOutSignal Signal, bool State)
{
    TTrabajadorSerie* t = fTrabajador.get();
    // Any signal other than msRTS reaches the worker as false, its other output line.
    const bool rts = Signal == eModemOutSignal::msRTS;
    Informar(EnHilo(t, [t, rts, State] { return t->Senal(rts, State); }));
}

// ---- What the event thread reports ----

void TSerial::LlegadaDatos()
{
    // An arrival signal may still be in the queue when the port closes.
    if (!fActivo)
        return;
    if (RxEventMode == eOpModes::rxNormal) {
        if (OnRxData)
            OnRxData(this);
        return;
    }
    // Message mode reads only for a handler; without one the caller polls.
    if (!OnMessage)
        return;
    TTrabajadorSerie* t = fTrabajador.get();
    const QByteArray llegados = EnHilo(t, [t] { return t->LeerDisponibles(); });
    // Copied at each arrival, so a change of framing takes effect with the next block. The machine
    // itself is not reset here, which lets a message span several arrivals.
    fMaquina.MessageStartChar = MessageStartChar;
    fMaquina.MessageEndChar = MessageEndChar;
    fMaquina.MessageAppendCount = MessageAppendCount;
    // OnMessage is tested again for each message because a handler may remove itself while the
    // block is being processed.
    for (char c : llegados)
        if (fMaquina.Alimentar(c) && OnMessage)
            OnMessage(this, fMaquina.Mensaje());
}

void TSerial::CambioSenal(int Senal, bool Estado)
{
    if (OnSignalChange)
        OnSignalChange(this, static_cast<eModemInSignal>(Senal), Estado);
}

void TSerial::EventoLinea(int Evento)
{
    // Event 0 is the break; any other number counts as a ring.
    const TNotifyEvent& e = Evento == 0 ? OnBreak : OnRing;
    if (e)
        e(this);
}
