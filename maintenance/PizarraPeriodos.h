#pragma once
// The periods and cells of the maintenance board, apart from the database
// and the screen: where the board starts, what its 53 period columns are
// called, in which column a date falls, and how the marks of a cell are
// kept within its 100 characters. The board form and its listing share
// these, so that a column means the same date span everywhere.
//
// A board runs from a from-date to a to-date (both at midnight) in columns
// of one day, or of one ISO week (Monday to Sunday, the first one from the
// from-date on); column 0 ("Anterior") collects everything before the
// from-date and column 53 everything after the 52nd period, the to-date
// included.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace pizarra {

enum class TTipoPeriodo { Semanas, Dias };

// Period columns (Periodo1 to Periodo53) and the characters a cell holds.
constexpr int kPeriodos = 53;
constexpr int kLongitudCelda = 100;
// What ends a cell whose marks did not all fit.
inline const QString kMarcaCeldaLlena = QStringLiteral("...");
// The marks and the types of the board rows.
inline const QString kMarcaAveria = QStringLiteral("A");
inline const QString kMarcaParte = QStringLiteral("R");
inline const QString kMarcaPrevista = QStringLiteral("P");

// The date the board starts on. By weeks, a from-date in ISO week 53 that
// lies in the first days of January (the last week of the year before)
// moves forward to the Monday of week 1 of its calendar year, so that the
// first column is that year's first week. A date of week 53 in late
// December stays where it is: that week is a week of its own year, and
// moving it back to the first week of that year would send the board, and
// every "next period", a whole year back. By days the date always stays.
QDateTime DesdeFechaAjustada(const QDateTime& DesdeFecha, TTipoPeriodo Tipo);

// One period column: its title and, by weeks, the ISO week and
// week-numbering year it is titled after; by days, its day.
struct TColumnaPeriodo {
    QString Titulo;
    int Semana = 0;
    int Ejercicio = 0;
    QDate Dia;
};
// The 53 period columns of a board starting on DesdeFecha (already
// adjusted). By weeks the titles follow the ISO weeks from the from-date's
// own, "S." + week + " (" + month + " " + two-digit year + ")", the month
// and year those of the week's Thursday ("S.5 (Feb 24)"); after the last
// week of a year comes week 1 of the next. By days each title is the day
// as a short date.
QList<TColumnaPeriodo> ColumnasPeriodos(const QDateTime& DesdeFecha, TTipoPeriodo Tipo);
// "Ene" to "Dic" for 1 to 12 (the Spanish month names cut to three
// letters); empty for any other number.
QString AbreviaturaMes(int Mes);

// The column of a date: 0 before the from-date, 53 after the to-date,
// otherwise the day (by days) counted from the from-date, or the ISO week
// (by weeks) counted from the from-date's week, at most 53. Only the date
// part of Fecha counts.
int PeriodoFecha(const QDateTime& Fecha, const QDateTime& DesdeFecha, const QDateTime& HastaFecha, TTipoPeriodo Tipo);

// Whether the date falls within the board's 53 periods (or before them):
// the last column's own day or week, not what lies after them. A due
// date past them is none of the board's, however far the to-date goes.
bool DentroDePeriodos(const QDateTime& Fecha, const QDateTime& DesdeFecha, TTipoPeriodo Tipo);

// The marks of one cell, in the order they were found. A mark is a
// letter, ":" and a number; marks are joined by ";". A cell keeps every
// mark it can: when the next one would not fit in its 100 characters, it
// takes no more marks and ends with ";..." (the marks kept are whole, the
// fewest dropped from the end so that the marker fits).
class TCeldaPizarra {
public:
    void Agregar(const QString& Letra, qint64 Numero);
    bool Vacia() const { return fMarcas.isEmpty() && !fLlena; }
    bool Llena() const { return fLlena; }
    QString Texto() const;

private:
    // The marks joined by ";" as they come, one string per cell (a board
    // holds tens of thousands of marks: one allocation each would be most
    // of its heap).
    QString fMarcas;
    bool fLlena = false;
};

// The marks of a cell text in order, up to the first empty piece: the text
// before ":" and the text after it. The marker of a full cell comes back
// as a mark of letter "..." and no number.
struct TMarcaCelda {
    QString Letra;
    QString Numero;
};
QList<TMarcaCelda> MarcasCelda(const QString& Texto);

// The line of the cell detail that names the period of a column (0 the
// column "Anterior"), dates as short dates:
//   "Anterior al.......: 01/02/2024"
//   "Semana 5..........: del 29/01/2024 al 04/02/2024" (by weeks: the
//     Monday to Sunday of the ISO week the column is titled after)
//   "Día...............: 05/02/2024" (by days)
QString LineaPeriodoDetalle(int Columna, const QDateTime& DesdeFecha, TTipoPeriodo Tipo,
                            const QList<TColumnaPeriodo>& Columnas);

} // namespace pizarra
