#pragma once
// The side of TSerial that lives in its event thread: the QSerialPort, the
// waits of the writes and reads, the polling of the modem lines and of the
// line's break and ring counters. TSerial calls it only through blocking
// calls from the GUI thread; it reports back by queued signals.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <atomic>

class QSerialPort;
class QTimer;

namespace fw::serie {

// A failure of a system call on the port: the system's code and its text.
struct TFalloSerie {
    int Codigo = 0;
    QString Texto;
};
using TFallosSerie = QList<TFalloSerie>;

// The port's settings, as TSerial holds them (enumerations as their ordinals).
struct TAjustesSerie {
    QString Dispositivo;
    int Baudrate = 9600;
    int Paridad = 0; // eParity
    bool OchoBits = false;
    bool DosBitsParada = false;
    int Flujo = 0; // eFlowControl
    bool ComprobarParidad = true;
    int TamanoColaEntrada = 1024;
};

class TTrabajadorSerie : public QObject {
    Q_OBJECT
public:
    TTrabajadorSerie();
    ~TTrabajadorSerie() override;

    // Each runs in the event thread (TSerial calls them there).
    TFallosSerie Abrir(const TAjustesSerie& Ajustes, bool& Abierto);
    TFallosSerie Cerrar();
    TFallosSerie Escribir(const QByteArray& Bytes, int EsperaMs);
    // 1 and c set when a byte came within EsperaMs, else 0.
    int LeerCaracter(char& c, int EsperaMs);
    // Byte after byte, each waiting EsperaMs, until one does not come or
    // Maximo bytes came.
    QByteArray LeerCadena(int Maximo, int EsperaMs);
    QByteArray LeerDisponibles();
    TFallosSerie Vaciar(bool Entrada, bool Salida);
    TFallosSerie Ruptura(int Milisegundos);
    TFallosSerie Senal(bool Rts, bool Estado);
    int EnEntrada() const;
    int EnSalida() const;
    bool Abierto() const;
    // Frees the port and its timer in this thread, before the thread ends.
    void Liberar();

    // Set from the GUI thread by a closing: every wait in progress ends.
    std::atomic<bool> Abortar{false};

signals:
    void Llegada();
    void SalidaVacia();
    // Signal: eModemInSignal's ordinal.
    void CambioSenal(int Signal, bool Estado);
    // 0 break, 1 ring.
    void EventoLinea(int Evento);
    void Fallo(int Codigo, const QString& Texto);

private:
    TFalloSerie FalloActual() const;
    // Records the port's last failure unless the device is a pseudo-terminal
    // (which refuses what only a real line has).
    void FalloLinea(TFallosSerie& Fallos, bool Hecho);
    void AplicarComprobacionParidad(bool Comprobar, bool ConParidad, TFallosSerie& Fallos);
    void Sondear();

    QSerialPort* fPuerto = nullptr;
    QTimer* fSondeo = nullptr;
    bool fEsPseudoTerminal = false;
    bool fEnOperacion = false;
    bool fSondearLineas = true;
    bool fSondearContadores = true;
    bool fCts = false, fDsr = false, fDcd = false;
    int fRupturas = 0, fTimbres = 0;
};

} // namespace fw::serie
