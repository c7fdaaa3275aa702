#pragma once
// Numbers read from text, values turned into SQL literals and display
// text, numeric templates and the checks of what users type into edit
// boxes. Everything regional goes through the formatting service
// (platform/format/Regional.h). No routine here raises: a failed conversion gives 0, the
// default, an empty text or false.
#include <QDateTime>
#include <QString>
#include <QVariant>

// The numeric templates of the program: 0 the standard one (default
// "#,###.##"), 1 to 5 the extended ones (empty by default). The central
// data module sets them from the general parameters; they outlive it.
constexpr int kNumeroPlantillasNumericas = 6;
void SetPlantillaNumerica(int Plantilla, const QString& Formato);
QString PlantillaNumerica(int Plantilla);
// Back to the templates the program starts with.
void RestablecerPlantillasNumericas();

// A number read from a text. With "PuntoDecimal" in Opciones the text uses
// "." for decimals and "," for thousands; otherwise the regional thousands
// separators are dropped. 0 when it does not read.
double TextoAFloat(const QString& Texto, const QString& Opciones);
// Texto read regionally as it is; 0 when it does not read.
double TextoAFloatDef(const QString& Texto);
// Texto read regionally as a date, optionally with a time, or as a time
// alone; the empty date (30 December 1899, midnight) when it does not read.
QDateTime TextoAFechaHoraDef(const QString& Texto);
// Defecto when Valor is infinite or not a number.
double FloatValido(double Valor, double Defecto);
// Valor with numeric template Plantilla (0..5); an infinite or not-a-number
// Valor is written as 0. A number outside 0..5 writes the general number
// text.
void FormatearNumero(int Plantilla, long double Valor, QString& Resultado);

// The SQL literal of a value, between single quotes (inner quotes doubled)
// unless Opciones holds "Desentrecomillar": numbers with six decimals and a
// point, integers as digits, dates as 'yyyy-MM-dd HH:mm:ss' and times as
// 'HH:mm:ss', which both engines read; the empty date is the keyword NULL,
// never quoted; any other null value is the empty text.
void VariantASQL(const QVariant& Valor, const QString& Opciones, QString& Resultado);
// The text of a value as the user reads it: element 0 of a list, integers
// as digits, a byte value as the empty text, numbers and dates regionally,
// null and the empty date as the empty text.
void VariantATexto(const QVariant& Valor, QString& Resultado);
// The number of a value (element 0 of a list); texts are read regionally,
// dates give their day count from 30 December 1899. 0 when it fails.
double VariantAFloat(const QVariant& Valor);
// The whole number of a value (element 0 of a list); texts must be integer
// texts. 0 when it fails.
int VariantAEntero(const QVariant& Valor);

// Checks of what a user typed. On failure, when NombreDato is not empty, a
// warning names the datum (collected instead in silent mode).
// An integer: optional sign, decimal digits or "$" and hexadecimal digits,
// within 32 bits.
bool ValidarEntero(const QString& Texto, const QString& NombreDato);
bool ValidarFloat(const QString& Texto, const QString& NombreDato);
// A date strictly later than 1 January 1890.
bool ValidarFecha(const QString& Texto, const QString& NombreDato);
bool ValidarHora(const QString& Texto, const QString& NombreDato);
