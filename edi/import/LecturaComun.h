#pragma once
// What the readers of customer messages share: a schedule line handed to the
// recorder with its progress message, and the small readings of values.
#include "edi/import/GrabadorProgramas.h"

#include <QDate>
#include <QStringList>

// Hands the line to the recorder, shows "Grabando linea de mensaje …" (at
// most ten times a second) and, when it was recorded, adds its message
// number to Numeros (once). A line without a message number is told and
// not recorded.
void RegistrarLineaLeida(IGrabadorProgramasEDI& Grabador, const TLineaProgramaEDI& Linea, QStringList& Numeros);
// Tells that a line lacks the quantity its configuration reads (it is not
// recorded: a quantity left out is never a quantity of 0).
void AvisarLineaSinCantidad(const TLineaProgramaEDI& Linea);
// Tells that a line with its quantity lacks the delivery date its
// configuration reads, or gives one that is no date (it is not recorded).
void AvisarLineaSinFecha(const TLineaProgramaEDI& Linea);
// An integer value; 0 when it is not one.
int EnteroEDI(const QString& Texto);
// The text without its trailing blanks.
QString SinBlancosFinalesEDI(const QString& Texto);

// The last delivery note the customer says it received of an article: the
// fields "UltimoAlbaran", "CantidadUltimoAlbaran" and "FechaUltimoAlbaran",
// read alike by every reader, cleared with each new article.
struct TUltimoAlbaranEDI {
    int Numero = 0;
    double Cantidad = 0;
    QDate Fecha;
    // True when the field was one of the three (its value then taken).
    bool Leer(const QString& Campo, const QString& Valor);
    // Whether the message gave any of them.
    bool Dado() const { return Numero > 0 || Fecha.isValid() || Cantidad > 0; }
};
