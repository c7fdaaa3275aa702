#pragma once
// The arithmetic of preventive maintenance, apart from the database: the
// units of periodicity and use, the point of realisation that a date
// stands for, and the planned date of an operation's next realisation from
// what is known of the equipment. The maintenance data module reads the
// facts and calls these; the board steps due dates with them in memory.
//
// Dates are QDateTime in local time; the empty date (null, or
// fw::FechaCero) is day 0, 30 December 1899, in every difference, as the
// program has always counted it. Differences of dates are counted in
// calendar days and fractions of a day, whatever the clock changes of the
// year do to the hours.
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace mantenimiento {

// The units, stored as text and compared exactly (case included).
inline const QString kDias = QStringLiteral("Dias");
inline const QString kSemanas = QStringLiteral("Semanas");
inline const QString kMeses = QStringLiteral("Meses");
inline const QString kAnios = QStringLiteral("Años");
inline const QString kHoras = QStringLiteral("Horas");
inline const QString kPiezas = QStringLiteral("Piezas");
inline const QString kKm = QStringLiteral("Km");

// The maintenance types of a work report and the states of a notice.
inline const QString kPreventivo = QStringLiteral("Preventivo");
inline const QString kCorrectivo = QStringLiteral("Correctivo");
inline const QString kPendiente = QStringLiteral("Pendiente");
inline const QString kTerminado = QStringLiteral("Terminado");
inline const QString kExterna = QStringLiteral("Externa");
inline const QString kInterna = QStringLiteral("Interna");

// The seven units in the order the grids offer them: "Horas", "Dias",
// "Semanas", "Meses", "Años", "Km", "Piezas".
QStringList UnidadesPeriodicidad();
// "Dias", "Semanas", "Meses", "Años".
bool EsUnidadCalendario(const QString& Unidad);
// "Horas", "Piezas", "Km".
bool EsUnidadUso(const QString& Unidad);

// Hasta − Desde in days with the fraction of the day (negative when Hasta
// comes first); an empty date counts as day 0.
double DiasEntre(const QDateTime& Desde, const QDateTime& Hasta);
// The point in a calendar unit that Fecha stands for, counted from the
// equipment's first use: "Dias" the days, not rounded; "Semanas", "Meses"
// and "Años" the days / 7, / 30 and / 365 rounded to Decimales (the base
// currency's, as the plan has always shown them); any other unit 0. An
// empty first use (no registration date, no use) gives 0: the equipment
// has not started counting, and the user sees no date it would count from.
double PuntoCalendario(const QString& Unidad, const QDateTime& Fecha, const QDateTime& PrimeraFechaUso, int Decimales);

// Fecha moved Anios years on (back when negative): the same day and month,
// at midnight; 29 February becomes 28 February in a year that lacks it.
QDateTime SumarAnios(int Anios, const QDateTime& Fecha);

// What the planned date of an operation's next realisation depends on.
struct TDatosPrevision {
    QString Unidad; // the plan operation's UnidadPeriodicidad
    double Periodicidad = 0;
    QDateTime Inicio; // the date the next period starts from
    double PuntoUltimaRealizacion = 0; // use units: point of the last realisation
    double UsoAcumulado = 0; // use units: the use up to today
    QDateTime PrimeraFechaUso;
    QDateTime UltimaFechaUso;
    QDateTime Hoy; // today, at midnight
};

// The use per day that a use-unit forecast assumes: from the use since the
// last realisation, else the average use over the equipment's span of use;
// at least 1, at most 24 for "Horas" and 100 for "Km".
int TasaDiariaUso(const TDatosPrevision& Datos);
// The planned date of the next realisation: Inicio moved on by the
// periodicity in its calendar unit ("Meses" with month ends clamped,
// "Años" by SumarAnios) or, in a use unit, by the days the periodicity
// lasts at TasaDiariaUso. A periodicity below one unit (zero or negative
// included) still moves one unit, so that stepping due dates always ends.
// The empty date (null) for a unit that is none of the seven or when
// Inicio is empty (nothing tells when the equipment started).
QDateTime FechaPrevista(const TDatosPrevision& Datos);

// An operation done more often than once a week: counted in "Dias" with a
// periodicity below 7. The board leaves these out unless asked for, and
// marks none of their Saturdays and Sundays; an operation every 30 days is
// no daily one.
bool EsOperacionDiaria(const QString& Unidad, double Periodicidad);

// An operation is overdue when the use reaches the periodicity past the
// point of the last realisation (equality counts).
bool EstaVencida(double UsoAcumulado, double Periodicidad, double PuntoUltimaRealizacion);

} // namespace mantenimiento
