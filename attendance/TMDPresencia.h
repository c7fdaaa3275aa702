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
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTime>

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

    // ---- Schedules and the day's hours (TMDPresencia_Horarios.cpp) ----
    // Times of day are fractions of a day, as a clocking's time is kept
    // (0.5 is 12:00, 1 the end of a whole day); where hours are taken of
    // one, its whole days are dropped. Hours are decimal (8:30 is 8.5).
    static double FraccionDia(const QTime& Hora);
    // hours + minutes/60 + seconds/3600 of a time, whole days dropped.
    static double HorasDeHora(double Hora);
    // The time of some hours, read as HHMMSS of hours × 10000 (hours from
    // the first two digits, minutes and seconds as their digits × 0.6); 0
    // when that is no time of a day.
    static double HoraDeHoras(double Horas);

    // One schedule of HORARIO.
    struct THorario {
        int Numero = 0;
        QString Descripcion, TipoHorario, TipoTurno, Agrupacion, GrupoAnalisis;
        double HoraInicio1 = 0, HoraFinal1 = 0, HoraInicio2 = 0, HoraFinal2 = 0;
        double HoraInicioParada = 0, HoraFinalParada = 0;
        double NumeroHoras = 0, TiempoSuplementario = 0, MinReqTiempoSuplementario = 0;
        bool EsNocturno() const;
        bool EsVariable() const;
        bool EsAutomatico() const;
        // A single working period: no second start.
        bool EsSimple() const { return HoraInicio2 == 0; }
    };
    // False when the schedule is not there (or the table cannot be read).
    bool LeerHorario(int Numero, THorario& Horario);

    // The schedule of an operator's day: the operator's own calendar, else
    // the calendar of the operator; an "Automatico" schedule chooses among
    // its group the one the clockings overlap most (under half a day). A
    // night stay (first later than last) belongs to the next day when
    // ImputarNocturnasDiaSalida is "SI". 0 when there is none.
    int CalculaNumeroHorario(int CodigoOperario, const QDate& Fecha, double HoraPrimerMarcaje,
                             double HoraUltimoMarcaje);
    // The same on a shared calendar.
    int CalculaNumeroHorarioCalendario(int CodigoCalendario, const QDate& Fecha, double HoraPrimerMarcaje,
                                       double HoraUltimoMarcaje);
    // The shift's hours of the day's schedule; 0 without one.
    double HorasPorTurno(int CodigoOperario, const QDate& Fecha);
    double HorasPorTurnoCalendario(int CodigoCalendario, const QDate& Fecha);

    // The schedule of a day as its first clocking (entry, exit or
    // incidence) carrying one gives it; the defaults when none does.
    struct TDatosHorario {
        int NumeroHorario = 0;
        QString CodigoGrupoAnalisis;
        bool EsSimple = true, EsNocturno = false, EsVariable = false;
        double TiempoSuplementario = 0, MinReq = 0;
        double HoraInicio1 = 0, HoraFinal1 = 0, HoraInicio2 = 0, HoraFinal2 = 0;
        double HoraInicioParada = 0, HoraFinalParada = 0;
    };
    TDatosHorario CalcularDatosHorario(int CodigoOperario, const QDate& Fecha);

    // The entry in hours; a few minutes late within a period of a fixed
    // schedule counts as its start.
    double AplicarToleranciaEntrada(int NumeroHorario, double HoraEntrada, double ToleranciaHorarioEntrada);
    // Hours to a multiple: Direccion 0 takes positive hours down, 24 takes
    // hours below 24 up; negative hours go to the nearest multiple below.
    static double AplicarMultiplo(double Horas, double Multiplo, double Direccion);
    // Hours of the break that fall inside a stay.
    static double TiempoParada(double HoraInicioParada, double HoraFinalParada, const QString& TipoTurno,
                               double HoraEntrada, double HoraSalida);
    // Hours rounded to the quantum Cuanto: "Ninguno" (or empty) leaves them,
    // "Arriba" goes up, anything else down.
    static double RedondearHoras(const QString& Modo, double Valor, double Cuanto);
    // The same with the parameters' mode of entries, exits or incidences
    // and CuantificacionHoras.
    double RedondearEntrada(double Valor);
    double RedondearSalida(double Valor);
    double RedondearIncidencia(double Valor);

    // The hours of an operator's day (TMDPresencia_Horas.cpp).
    struct THorasDia {
        double HorasPresencia = 0, HorasImputadas = 0, HorasActividad = 0, HorasTurno = 0, HorasExtra = 0;
        int NumeroHorario = 0;
        QString CodigoGrupoAnalisis;
        bool EsNocturno = false, EsAusencia = false, EsDiaConTiempoSuplementario = false;
        // One line per incidence of the day: code;hours;"Ausencia"/"Parada".
        QStringList ListaIncidencias;
    };
    // Presence from the day's entry-exit pairs (tolerance, rounding, the
    // break taken out, to a multiple), the hours imputed by its incidences
    // within their yearly maxima, overtime over the shift. A day without
    // schedule is an absence day. A night day runs from noon to noon.
    THorasDia CalculaHorasOperario(int CodigoOperario, const QDate& Fecha, double ToleranciaHorarioEntrada,
                                   double MultiploHorasExtra, double MultiploHorasActividad,
                                   double MultiploHorasIncidencia);
    // Hours present within a band of the day ("HH:MM" texts; a band whose
    // end is not after its start runs past midnight).
    double HorasPresencia(const QString& DesdeHora, const QString& HastaHora, int CodigoOperario, const QDate& Fecha);
    // Hours absent within a band: none are counted (0), so the absence
    // counters of the bands carry what other counters put there.
    double HorasAusencia(const QString& DesdeHora, const QString& HastaHora, int CodigoOperario, const QDate& Fecha);

    // ---- Incidences and absence hours (TMDPresencia_Incidencias.cpp) ----
    // The accumulator of a statistical run: per operator of the range and
    // incidence, the hours from 1 January to the day before FechaInicial,
    // and those the run adds.
    void InicializarCalculoEstadistico(int DesdeCodigoOperario, int HastaCodigoOperario, const QDate& FechaInicial,
                                       double MultiploIncidencias);
    void FinalizarCalculoEstadistico();
    struct TAcumuladoIncidencia {
        bool Imputable = false;
        double HorasAcumuladasAnt = 0, HorasAcumuladasPost = 0;
    };
    // The accumulator's row of an operator and incidence; nullptr without.
    TAcumuladoIncidencia* AcumuladoIncidencia(int CodigoOperario, int CodigoIncidencia);
    // The hours of one incidence of an operator over a range of days: its
    // stops (start to end) and its absences (to the return or the end of
    // the schedule's periods), each stretch taken up to the multiple.
    double CalculaHorasIncidencia(int CodigoOperario, const QDate& DesdeFecha, const QDate& HastaFecha,
                                  int CodigoIncidencia, double MultiploIncidencias);
    // One line of a day's incidence list, with what INCIDENC says of it.
    struct TLineaIncidencia {
        int CodigoIncidencia = 0;
        QString Descripcion = QStringLiteral("Incidencia NO Definida");
        bool Imputable = true;
        QString TipoIncidencia = QStringLiteral("Ausencia");
        double Horas = 0, HorasMaximo = 0;
    };
    TLineaIncidencia DesencadenaListaIncidencias(const QString& TextoIncidencia);
    static QString LineaIncidencia(int CodigoIncidencia, double Horas, const QString& TipoIncidencia);

    // ---- Counters of a day (TMDPresencia_Contadores.cpp) ----
    // Fills the array: the time bands' counters of the day's schedule, then
    // the calculated counters, then the conditional ones. Horario 0: the
    // schedule of the day.
    void CalculaContadores(int CodigoOperario, const QDate& Fecha, int Horario, std::span<double> ArrayContadores);
    // Computes the day into the array (elements 0 to 999 cleared first) and
    // lists the counters of PARAPRES.ListaContadores (Opcion empty) or every
    // counter ("TODOS"): one line "<short description>: <value>" each. A
    // list entry that is not a number raises std::invalid_argument.
    QString VerListaContadores(int CodigoOperario, const QDate& Fecha, const QString& Opcion,
                               std::span<double> ArrayContadores);

    // ---- Clockings (TMDPresencia_Marcajes.cpp) ----
    // The readings of LECTURA turned into clockings of MARCAJE, for one
    // operator or, with 0, for every operator: first the presence readings
    // of each operator's horizon (TraspasaLecturasOperario), then the
    // production, works and incidence readings not yet transferred, in
    // order of operator, day and time. A production or works start waits
    // for its end; a reading whose order, operation, unit or incidence is
    // missing is annotated and left for a later run. The clockings of one
    // pair are written together or not at all, and only the readings whose
    // clockings were written are marked "SI".
    void TraspasarMarcajes(int CodigoOperario);
    // The presence readings ("Indefinido") of one operator between two days
    // become alternating entries and exits, each pair with the schedule it
    // falls in; an odd last reading waits for its exit.
    void TraspasaLecturasOperario(int CodigoOperario, const QDate& DesdeFecha, const QDate& HastaFecha);
    // Whether LECTURA already holds a reading of the operator and kind
    // within PARAPRES.DepurarMarcajes seconds of that moment (the day
    // compared first, the time within equal days; 0 or less: never).
    bool HayCopiaMarcaje(int CodigoOperario, const QDate& Fecha, double Hora, const QString& TipoMarcaje);
    // The schedule of the entry and exit pair that ends with the clocking,
    // computed again and written into both.
    void ReasignarHorarios(int NumeroMarcaje);
    // Whether the operator is present at that moment: always true.
    static bool OperarioPresente(int CodigoOperario, const QDate& Fecha, double Hora);
    // The days of the last presence transfer: today less DiasHorizonte, and
    // today less DiasHorizonteHasta.
    QDate FechaInicio, FechaFinal;

    // ---- Working time between two moments (TMDPresencia_Tiempos.cpp) ----
    // Hours, rounded to 2 decimals, between a start and an end that may
    // lie on different days; 0 when the start is after the end. By the
    // operator's calendar: the days between count their shift's hours, the
    // first and the last day the part of their window the schedule works
    // (the whole window with AjusteTiempoAHorario "NO"), less the break.
    double CalculaTiempoSegunCalendario(int CodigoOperario, const QDate& FechaInicio, double HoraInicio,
                                        const QDate& FechaFinal, double HoraFinal);
    // The same by a shared calendar.
    double CalculaTiempoCalendario(int CodigoCalendario, const QDate& FechaInicio, double HoraInicio,
                                   const QDate& FechaFinal, double HoraFinal);
    // By the operator's entry and exit clockings within the two moments (a
    // stay open at the start or at the end counts from or to that moment);
    // a night stay counts once, on the day of its entry.
    double CalculaTiempoSegunMarcajes(int CodigoOperario, const QDate& FechaInicio, double HoraInicio,
                                      const QDate& FechaFinal, double HoraFinal);

    // ---- Transfers to production (TMDPresencia_Traspasos.cpp) ----
    // A pair of clockings becomes a report. Pair mode (both numbers): the
    // time is the calendar time between the clockings, which are marked
    // TraspasadoProduccion "SI". Direct mode (start 0): the times come
    // from Parametros (Name=Value lines), the report starts at the
    // clocking, which is deleted. The report, its posting and the
    // clockings' change go in one transaction.
    // Production (PARTE, posted by production's ActualizarParte): one row
    // per line ("Def:quantity/type;..." in the remarks gives a row per
    // defect, each a second later), the time shared by pieces. A start
    // alone begins its operation. A failure keeps nothing and throws
    // EAbortParte with "¡Parte no registrado!. Motivo: " and the reason.
    // Redefinable through MDPresenciaExt.
    void TraspasarMarcajeAProduccion(int NumeroMarcajeInicio, int NumeroMarcajeFinal, const QString& Parametros);
    // Works (PARTEF) of a project order or one of its internal units; the
    // time times "FactorTiempo". A failure keeps nothing and warns.
    void TraspasarMarcajeAFabricacion(int NumeroMarcajeInicio, int NumeroMarcajeFinal, const QString& Parametros);
    // A stop (BONO), imputable unless its incidence is not, with the
    // bonus parameters' activity. A failure keeps nothing and warns.
    void TraspasarMarcajeAPrimas(int NumeroMarcajeInicio, int NumeroMarcajeFinal);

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

    // ---- Schedules and the day's hours: the parameters they read ----
    struct TAjustesHoras {
        bool NocturnasDiaSalida = false, ParadaEsPresencia = false;
        bool ContarImputables = false, ContarNoImputables = false;
        double Cuantificacion = 0;
        QString RedondeoEntradas, RedondeoSalidas, RedondeoIncidencias;
    };
    // Read anew (once per operation).
    TAjustesHoras AjustesHoras();
    int ElegirHorario(int Numero, double Primero, double Ultimo);
    // The accumulator: operator and incidence to their hours.
    QHash<QPair<int, int>, TAcumuladoIncidencia> fAcumulado;
};
