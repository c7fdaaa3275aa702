#pragma once
// Dates taken apart and put into text, dates moved by months and month
// ends, Spanish month and weekday names, and amounts written out in Spanish
// words for printed documents. Pure functions of their arguments (and, for
// the decimals of an amount, of the regional number format).
//
// A date is a QDateTime in local time, as the datasets hand them out; an
// invalid (null) one is the empty date, 30 December 1899 at midnight, as
// everywhere in the program (fw::FechaCero). The calendar is the proleptic
// Gregorian one of QDate.
//
// Conventions of the helpers: a text result comes back through the last
// parameter (Resultado).
#include <QDateTime>
#include <QString>

// The parts of a date, the time of day ignored.
int AnioFecha(const QDateTime& Fecha);
int MesFecha(const QDateTime& Fecha); // 1 to 12
int DiaFecha(const QDateTime& Fecha); // 1 to 31

// Fecha moved by Meses calendar months (back when negative). A day that
// the target month does not have becomes that month's last day (31
// January plus one month is the end of February); the time of day is kept.
QDateTime SumarMeses(int Meses, const QDateTime& Fecha);

// A year typed with two digits made a four-digit year by a fixed pivot:
// 0 to 49 are 2000 to 2049, 50 to 99 are 1950 to 1999; any year above 99
// stays as it is (a negative one is taken as below 50). Unlike the
// regional reading of typed dates (fw::AnioCuatroCifras, which slides with
// today), this rule never changes, so stored codes keep their meaning.
int AnyoCuatroDigitos(int Anyo);

// The year with four digits at least ("0987"), the month and the day with
// two ("03").
void AnioTexto(const QDateTime& Fecha, QString& Resultado);
void MesTexto(const QDateTime& Fecha, QString& Resultado);
void DiaTexto(const QDateTime& Fecha, QString& Resultado);
// The last two digits of the year: 2024 gives 24, 2005 gives 5. For the
// years below 1000 too (987 gives 87), the year modulo 100.
int AnioDosCifras(const QDateTime& Fecha);

// The number of days of Fecha's month (29 for February 2024).
int DiasMes(const QDateTime& Fecha);
// The last day of Fecha's month, at midnight.
QDateTime FechaFinMes(const QDateTime& Fecha);

// "Enero" to "Diciembre" for 1 to 12; Resultado is left as it was for any
// other number.
void NombreMes(int Mes, QString& Resultado);
// "Lunes" to "Domingo" for 1 to 7 (Monday is 1, as QDate::dayOfWeek
// counts); Resultado is left as it was for any other number.
void NombreDiaSemana(int Dia, QString& Resultado);

// An amount in Spanish words, every word followed by one blank: 253.5 gives
// "doscientos cincuenta y tres con cincuenta ". Negative amounts start with
// "menos ", zero is "cero ", two decimals (rounded) follow "con " and are
// written as a whole number (0.07 gives "cero con siete "); a fraction that
// rounds to a whole unit leaves "con " alone (2.999 gives "dos con ").
// Without "FEMENINO" in Opciones (any case) the words are in lower case and
// masculine ("veintiuno", "doscientos", "uno"); with it they stay in upper
// case and the thousands, units and decimals take the feminine forms
// ("VEINTIUNA", "DOSCIENTAS") while the millions stay masculine ("UN
// MILLON"). Amounts reach up to just below a trillion (10^18): thousands of
// millions are "MIL MILLONES", millions of millions "BILLONES". An amount
// that is not finite or does not fit gives the empty text.
void NumeroEnLetras(const QString& Opciones, double Numero, QString& Resultado);

// The words of one group of three digits (Digitos, hundreds first; a
// missing or non-digit character counts as 0), each followed by a blank.
// Grupo is the kind of group: "Millones" selects the masculine words ("UN",
// "VEINTIUN", "DOSCIENTOS"), "Miles" and "Unidades" the feminine ones
// ("UNA", "VEINTIUNA", "DOSCIENTAS"). The thousands group "001" gives the
// empty text, the caller writing "MIL " alone.
void GrupoEnLetras(const QString& Grupo, const QString& Digitos, QString& Resultado);
// The hundreds word of the group ("CIEN" alone, "CIENTO" before tens or
// units), without a blank; empty for hundreds digit 0.
void CentenaEnLetras(const QString& Grupo, const QString& Digitos, QString& Resultado);
// The tens word; for tens digit 1 or 2 the word of the whole number 10 to
// 29 ("DIECISEIS", "VEINTIUNA"); empty for tens digit 0.
void DecenaEnLetras(const QString& Grupo, const QString& Digitos, QString& Resultado);
// The units word ("UN" or "UNA" for 1 by the group kind); empty for 0.
void UnidadEnLetras(const QString& Grupo, const QString& Digitos, QString& Resultado);
