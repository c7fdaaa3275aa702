#pragma once
// The attendance data module, instance MDPresencia: the clock terminals on a
// serial port (TMDPresencia_Terminales.cpp). Nothing in the program calls it
// yet: its routines are the interface, reached by name by whatever reads the
// terminals of a plant.
//
// Terminals: one serial port (Serial1) serves them all. The port is set up
// from the parameter row of PARAPRES the first time a terminal operation
// needs it, and stays open until the module goes (or DesconectarPuerto).
// Two kinds of terminal are spoken to: TipoTerminal "DORLET", and the
// default kind for any other value. Every frame goes out as Windows-1252
// bytes; every wait keeps the program's events running.
#include "data/TModuloDatosModulo.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <span>

class TSerial;
class TZRBTable;
class TMDPresencia;

extern TMDPresencia* MDPresencia;

class TMDPresencia : public TModuloDatosModulo {
    Q_OBJECT
public:
    explicit TMDPresencia(QObject* Owner = nullptr);
    ~TMDPresencia() override;
    static TMDPresencia* CrearMDPresencia(QObject* Owner = nullptr);
    void ModuloDatosCreate(QObject* Sender) override;

    // ---- Terminals ----
    // Sets the port up from the parameters (port, rate, parity, stop bits,
    // data bits) and opens it; false, with a warning naming the port, when
    // it does not open.
    bool ConfigurarControlComunicaciones();
    // The raw reply of one terminal, as the terminal sent it (empty when the
    // port cannot be set up). Reading stops after three reads in a row that
    // bring nothing, after 5 seconds, or at 4,096 bytes.
    QString LeerMarcaje(int NumeroTerminal);
    // Send the terminal's time and date. False when the port could not be
    // set up or the frame was not written whole.
    bool PonerEnHora(const QDateTime& HoraOrigen);
    bool PonerEnFecha(const QDateTime& FechaOrigen);
    // Loads a card number into the terminal.
    void AlmacenarTarjeta(int NumeroTarjeta);
    // DORLET: ACK or NAK; the default kind: "O" when Bueno, else nothing.
    void EnviarReconocimiento(bool Bueno);
    static bool EsReconocimiento(const QString& Mensaje);
    // The check character(s) of a message for the configured kind.
    QString CalcularLCR(const QString& Mensaje);
    // The address of a terminal for the configured kind.
    QString DireccionTerminal(int NumeroTerminal);
    // Whether the number is one of PARAPRES.TerminalesInactivos.
    bool EsTerminalInactivo(int NumeroTerminal);
    // Closes the port; true when it is closed.
    bool DesconectarPuerto();

    // ---- The frames, by kind (no port involved) ----
    static QString LCRDorlet(const QString& Mensaje);
    static QString DigitosControlDefecto(const QString& Mensaje);
    static QString TramaDorlet(const QString& Mensaje);
    static QString TramaDefecto(const QString& Mensaje);
    static QString DireccionDorlet(int NumeroTerminal);
    static QString MensajeHora(const QDateTime& Hora);
    static QString MensajeFechaDorlet(const QDateTime& Fecha);
    static QString MensajeFechaDefecto(const QDateTime& Momento);
    static QString MensajeTarjeta(int NumeroTarjeta);

    // ---- Counters' expressions (TMDPresencia_Contadores.cpp) ----
    // The counter array: element n is counter n ("C<n>" in a formula), 100 to
    // 105 the day's shift, presence, imputable and non-imputable absence,
    // activity and overtime hours, 200 + c the hours of absence incidence c
    // ("I<c>"). An element outside the array reads 0.
    // An arithmetic formula, strictly left to right without precedence: a
    // number (regional), "C<n>" or "I<c>"; "x" multiplies; a division that
    // fails gives 0; an operand that does not read keeps the value of the one
    // before it (a C or I whose number does not read is 0).
    static double ProcesarExpresion(const QString& Expresion, std::span<const double> ArrayContadores);
    // A condition: two formulas compared (>=, <=, <>, >, <, =), joined by
    // "Y"/"AND" (tried first) or "O"/"OR", the second side looked at only
    // when the first does not decide. No comparison is false.
    static bool EvaluarExpresion(const QString& Expresion, std::span<const double> ArrayContadores);

    // The port's component and the parameter table.
    TSerial* Serial1 = nullptr;
    TZRBTable* Parametros = nullptr;
    bool ControlComunicacionesConfigurado = false;
    // The hours' calculation reads its settings once; cleared at creation.
    bool CalculoInicializado = false;

    // How long a terminal operation waits after setting the port up.
    static constexpr int kEsperaConfiguracionMs = 1000;
    // The bounds of one terminal's reply.
    static constexpr int kLecturaMaximaMs = 5000;
    static constexpr int kLecturaMaximaBytes = 4096;

private:
    void Serial1Error(QObject* Sender);
    // The parameter row as it stands now (once per operation), and one of
    // its fields as last read.
    void ReleerParametros();
    QString Parametro(const char* Campo) const;
    // Re-reads the parameters.
    bool EsDorlet();
    // Sets the port up when it is not yet; false when that fails.
    bool AsegurarPuerto();
    bool Escribir(const QString& Texto);
};
