#pragma once
// TSerial: one serial port, for the clock terminals of the attendance data
// module (which holds one, Serial1). It opens and sets up the port, writes
// characters and strings, reads what has arrived and reports what happens on
// the line. It knows nothing of terminals or of the database.
//
// Threads: the port itself (a QSerialPort) lives in the component's own event
// thread, which exists for the whole life of the component and sits idle while
// the port is closed. Every public operation is called from the GUI thread; the
// ones that wait (the writes, ReadChar) are blocking calls into the event
// thread, bounded as below. What the line reports (characters received, a
// message complete, modem lines changed, break, ring, the output queue empty,
// errors) comes back to the GUI thread as queued signals, where the On…
// handlers run.
//
// The port number n is mapped to a device by the INI key
// [Configuración] PuertoSerieCOM<n>, by default /dev/ttyS<n-1>. CTS, DSR and
// RLSD (carrier) are polled while the port is open, as are the line's break
// and ring counters where the driver keeps them. On a pseudo-terminal the
// modem-line and break operations, and seven data bits, are refused by the
// system: those failures are not reported there.
//
// Not as on the old communication API: DTR/DSR handshaking has no equivalent
// on this system, so fcDTR_DSR runs the port without flow control; the driver's
// output queue size (TxQueueSize) is kept and re-opens the port as before but
// the system sizes that queue itself.
#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QThread;

namespace fw::serie {
class TTrabajadorSerie;
struct TFalloSerie;
}

enum class eParity { paNone, PaOdd, paEven, paMark, paSpace };
enum class eDataBits { d7bit, d8bit };
enum class eStopBits { st1bit, st2bit };
enum class eFlowControl { fcNone, fcRTS_CTS, fcDTR_DSR, fcXON_XOF };
enum class eOpModes { rxNormal, rxMessage };
enum class eMsgState { msNone, msStarted, msEnded, msDone };
enum class eNotifyErr { neDialog, neEvent, neNone };
enum class eModemInSignal { msCTS, msDSR, msRLSD };
enum class eModemOutSignal { msRTS, msDTR };

// The machine that gathers messages out of the received bytes in rxMessage
// mode: a start character (re)starts a message, the end character closes it,
// then MessageAppendCount more characters (a check character) still belong
// to it. Bytes outside a message are dropped.
class TMaquinaMensajesSerie {
public:
    char MessageStartChar = 2;
    char MessageEndChar = 3;
    int MessageAppendCount = 0;

    // Feeds one byte; true when it completed a message (then in Mensaje()).
    bool Alimentar(char c);
    const QByteArray& Mensaje() const { return fMensaje; }
    eMsgState Estado() const { return fEstado; }
    void Reiniciar();

private:
    eMsgState fEstado = eMsgState::msNone;
    int fQuedan = 0;
    QByteArray fMensaje;
};

class TSerial : public QObject {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(QObject* Sender)>;
    using TRxMessageEvent = std::function<void(QObject* Sender, const QByteArray& RxMessage)>;
    using TSignalChangeEvent = std::function<void(QObject* Sender, eModemInSignal Signal, bool SignalState)>;
    using TWriteCompletedEvent = std::function<void()>;

    explicit TSerial(QObject* Owner = nullptr);
    ~TSerial() override;

    // ---- Settings (a change closes the port and opens it again if it was open) ----
    int Port() const { return fPort; }
    void SetPort(int Valor); // 1..9
    int Baudrate() const { return fBaudrate; }
    // A rate outside ValidBaudrates() shows "Baudrate is not valid" and
    // changes nothing.
    void SetBaudrate(int Valor);
    eParity Parity() const { return fParity; }
    void SetParity(eParity Valor);
    eDataBits DataBits() const { return fDataBits; }
    void SetDataBits(eDataBits Valor);
    eStopBits StopBits() const { return fStopBits; }
    void SetStopBits(eStopBits Valor);
    eFlowControl FlowMode() const { return fFlowMode; }
    void SetFlowMode(eFlowControl Valor);
    bool CheckParity() const { return fCheckParity; }
    void SetCheckParity(bool Valor);
    // The queue sizes re-open the port even when unchanged.
    int RxQueueSize() const { return fRxQueueSize; }
    void SetRxQueueSize(int Valor);
    int TxQueueSize() const { return fTxQueueSize; }
    void SetTxQueueSize(int Valor);

    eOpModes RxEventMode = eOpModes::rxNormal;
    char MessageStartChar = 2;
    char MessageEndChar = 3;
    int MessageAppendCount = 0;
    eNotifyErr NotifyErrors = eNotifyErr::neDialog;

    // Bytes waiting in the input / output queue (0 while inactive).
    int RxWaiting() const;
    int TxWaiting() const;
    // The system's code of the last failure, and its text.
    int ErrorCode() const { return fErrorCode; }
    QString ErrorText() const { return fErrorText; }

    bool Active() const { return fActivo; }
    // Closes the port if it is open, then opens it when Valor is true.
    void SetActive(bool Valor);

    // The device the port number stands for.
    static QString NombreDispositivo(int Puerto);
    static const QList<int>& ValidBaudrates();
    // How long WriteString waits for n bytes at a rate, in milliseconds:
    // max(500, n × (20000 div rate)).
    static int EsperaEscritura(int Bytes, int Baudrate);

    // ---- Operations ----
    // The writes answer whether every byte went out within the wait (a
    // failure is reported as NotifyErrors says either way).
    bool WriteChar(char c);
    bool WriteString(const QByteArray& s);
    // One byte read: 1 and c set, or 0 after waiting up to 100 ms.
    int ReadChar(char& c);
    // Reads byte by byte until a read brings nothing (RxQueueSize + 1 at
    // most); s gets what came, the result is its length.
    int ReadString(QByteArray& s);
    void ZapTxQueue();
    void ZapRxQueue();
    // The line in the break state for Milisegundos.
    void Break(int Milisegundos);
    void SetSignal(eModemOutSignal Signal, bool State);

    // ---- Events (run in the GUI thread) ----
    TNotifyEvent OnRxData;
    TNotifyEvent OnTxEmpty;
    TRxMessageEvent OnMessage;
    TNotifyEvent OnError;
    TNotifyEvent OnBreak;
    TNotifyEvent OnRing;
    TSignalChangeEvent OnSignalChange;
    // Declared as the component always had it; nothing fires it.
    TWriteCompletedEvent OnWriteCompleted;

    // The message machine's state (rxMessage mode).
    eMsgState EstadoMensaje() const { return fMaquina.Estado(); }

private:
    void Reabrir();
    void Abrir();
    void Cerrar();
    void AplicarAjustes();
    // Reads the failure the event thread reports and tells it as NotifyErrors says.
    void HandleError(int Codigo, const QString& Texto);
    // Tells each failure; true when there was none.
    bool Informar(const QList<fw::serie::TFalloSerie>& Fallos);
    // A setting changed: stored, and the port opened again if it was open.
    template <class T> void Ajustar(T& Campo, T Valor)
    {
        if (Campo == Valor)
            return;
        Campo = Valor;
        Reabrir();
    }
    void LlegadaDatos();
    void CambioSenal(int Senal, bool Estado);
    void EventoLinea(int Evento);

    std::unique_ptr<fw::serie::TTrabajadorSerie> fTrabajador;
    QThread* fHilo = nullptr;
    TMaquinaMensajesSerie fMaquina;

    int fPort = 1;
    int fBaudrate = 9600;
    eParity fParity = eParity::paNone;
    eDataBits fDataBits = eDataBits::d7bit;
    eStopBits fStopBits = eStopBits::st1bit;
    eFlowControl fFlowMode = eFlowControl::fcNone;
    bool fCheckParity = true;
    int fRxQueueSize = 1024;
    int fTxQueueSize = 1024;
    bool fActivo = false;
    int fErrorCode = 0;
    QString fErrorText;
};
