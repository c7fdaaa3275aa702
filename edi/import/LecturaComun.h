#pragma once
// What the readers of customer messages share: a schedule line handed to the
// recorder with its progress message, and the small readings of values.
#include "edi/import/GrabadorProgramas.h"

#include <QStringList>

// Hands the line to the recorder, shows "Grabando linea de mensaje …" (at
// most ten times a second) and, when it was recorded, adds its message
// number to Numeros (once).
void RegistrarLineaLeida(IGrabadorProgramasEDI& Grabador, const TLineaProgramaEDI& Linea, QStringList& Numeros);
// An integer value; 0 when it is not one.
int EnteroEDI(const QString& Texto);
// The text without its trailing blanks.
QString SinBlancosFinalesEDI(const QString& Texto);
