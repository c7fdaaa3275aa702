#pragma once
// Dates written in the short forms that document numbers and printed
// headings use. They build on the parts of Fechas.h.
#include <QDateTime>
#include <QString>

// The year with four digits, its third and fourth characters: 2024 gives
// "24", 2005 gives "05".
void AnioDosCifrasTexto(const QDateTime& Fecha, QString& Resultado);
// Day, " de ", the month's name, " de ", year, without leading zeros:
// 5 March 2024 gives "5 de Marzo de 2024".
void FechaEnLetras(const QDateTime& Fecha, QString& Resultado);
// Six digits, year, month and day with two each: 5 March 2024 gives
// "240305".
void FechaAAMMDD(const QDateTime& Fecha, QString& Resultado);
