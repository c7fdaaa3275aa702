#pragma once
// Validation of a field that takes either a date or a number (a date, or a
// count of days, in the from-to ranges of the listings). The single-kind
// validations (ValidarEntero, ValidarFloat, ValidarFecha, ValidarHora) are
// in Numeros.h.
#include <QString>

// True for a date in the regional short format or else a 32-bit integer
// text. Otherwise false, with the warning "¡" + NombreCampo + " es
// incorrecto como Fecha o como Número!" when NombreCampo is not empty.
bool ValidarFechaONumero(const QString& Texto, const QString& NombreCampo);
