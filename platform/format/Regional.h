#pragma once
// The one formatting service of the program: how numbers, dates and times
// are read from and written to text. Every routine that turns a number or a
// date into text for the user, or reads one that the user typed, goes
// through here, so that the whole program follows the same regional
// settings. The settings are process-wide; they start as the Spanish ones
// (decimal comma, dotted thousands, day/month/year) and the start-up code
// or a test may replace them.
#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace fw {

struct TAjustesRegionales {
    QChar SeparadorDecimal = u',';
    QChar SeparadorMiles = u'.';
    // Day, month and year tokens as QDateTime writes them ("dd", "MM",
    // "yyyy"); a "/" in the format stands for SeparadorFecha.
    QString FormatoFechaCorta = QStringLiteral("dd/MM/yyyy");
    QChar SeparadorFecha = u'/';
    // "HH", "mm", "ss"; a ":" stands for SeparadorHora.
    QString FormatoHora = QStringLiteral("HH:mm:ss");
    QChar SeparadorHora = u':';
};

// The settings in force, and their replacement.
const TAjustesRegionales& AjustesRegionales();
void SetAjustesRegionales(const TAjustesRegionales& Ajustes);
// Back to the Spanish settings the program starts with.
void RestablecerAjustesRegionales();

// A year written with one or two digits, placed within fifty years either
// side of today; other years unchanged.
int AnioCuatroCifras(int Anio);

// Reads a number: optional sign, digits, the regional decimal separator,
// an optional exponent ("E", optional sign, digits); blanks only around it,
// no thousands separators. False when the text is not such a number or
// does not fit.
bool LeerNumeroRegional(const QString& Texto, long double& Valor);
// Reads a number as a user types it into a field: the regional form, with
// or without the regional thousands separator between groups of three
// ("1.234,5"), or else with a point for decimals when the text holds no
// regional decimal separator ("5.00", the form of files and of SQL). The
// machine's locale plays no part.
bool LeerNumeroTecleado(const QString& Texto, long double& Valor);

// Reads a date by the short date format: two or three numbers separated by
// the date separator in the format's order of day, month and year. Two
// numbers take the current year; a year of one or two digits falls in the
// fifty years around today.
bool LeerFechaRegional(const QString& Texto, QDate& Fecha);
// Reads a time: hours and minutes, optional seconds and milliseconds.
bool LeerHoraRegional(const QString& Texto, QTime& Hora);
// A date, optionally followed by a time, or a time alone (on the empty
// date, as the time-of-day values of the program are kept).
bool LeerFechaHoraRegional(const QString& Texto, QDateTime& FechaHora);

// Writes a number with a number-format template: "0" a digit always shown,
// "#" a digit shown when significant, "," thousands grouping anywhere in
// the template, "." the decimal point, up to three sections separated by
// ";" (positive; negative; zero), quoted texts and other characters copied.
// Separators are shown with the regional ones. An empty template gives the
// general number text.
QString FormatearConPlantilla(long double Valor, const QString& Plantilla);
// The template an amount with Decimales decimals is shown with: "#,##0.00"
// for two, "#,##0" for none.
QString PlantillaDecimales(int Decimales);
// A price's template: the amount's, with up to DecimalesPrecio decimals
// shown when it has more ("#,##0.00##" for two and four).
QString PlantillaDecimalesPrecio(int Decimales, int DecimalesPrecio);
// The general number text: at most 15 significant digits, no grouping,
// exponent form for very large or very small magnitudes ("1E20", "1,5E-6").
QString NumeroGeneralRegional(long double Valor);

// The empty date of the program: 30 December 1899 at midnight, day 0 of
// the old day count. A null or invalid value is empty as well.
QDateTime FechaCero();
bool EsFechaVacia(const QDateTime& FechaHora);
bool EsFechaVacia(const QDate& Fecha);

// Dates and times written regionally. A date-time shows its time only when
// it is not midnight; the empty date gives the empty text.
QString FechaRegional(const QDate& Fecha);
QString HoraRegional(const QTime& Hora);
QString FechaHoraRegional(const QDateTime& FechaHora);
// The same text of a valid local date and time given apart (a listing's
// date kept as its day and time, without making a QDateTime).
QString FechaHoraRegional(const QDate& Fecha, const QTime& Hora);

// Qt's own widgets (the calendar, the file dialog's sizes and dates) write
// numbers and dates by Qt's default locale: made the Spanish one, which
// agrees with the program's settings, whatever the machine's locale is.
void FijarLocaleQtRegional();

} // namespace fw
