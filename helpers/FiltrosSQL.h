#pragma once
// Readable summaries of the from-to ranges that listings and filters take.
// The SQL conditions of the same ranges are CondicionRango (RangosSQL.h).
#include <QString>

// For every line "Campo|Desde|Hasta" of Rangos, in order, with a bound that
// is not empty: "Desde " + the field's words (SepararPalabras) + ": " +
// Desde + ", Hasta " + the field's words + ": " + Hasta + ", ". The final
// ", " stays.
void TextoRangos(const QString& Rangos, QString& Resultado);
