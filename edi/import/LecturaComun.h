#pragma once
// What the readers of customer messages share: a schedule line handed to the
// recorder with its progress message, and the small readings of values.
#include "edi/import/GrabadorProgramas.h"
#include "edi/module/InstruccionesEDI.h"

#include <QDate>
#include <QList>
#include <QStringList>

#include <functional>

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
// What every line of a message carries: the file it came in, the customer,
// and the message's number, date and type.
void DatosMensajeLinea(TLineaProgramaEDI& Linea, const QString& NombreArchivo, const QString& CodigoCliente,
                       const QString& NumeroMensaje, const QDate& FechaMensaje, const QString& TipoMensaje);
// The section of each instruction line: the last section line before it,
// as the readers take it.
QList<TSeccionEDI> SeccionesInstrucciones(const TInstruccionesEDI& Instrucciones);
// Whether the configuration maps to a value, in that section, a field
// EsCampo answers for (the quantity a line without one is told for).
bool MapeaCampoEnSeccion(const TInstruccionesEDI& Instrucciones, TSeccionEDI Seccion,
                         const std::function<bool(const QString& Campo)>& EsCampo);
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
    // Into the line's fields of the last delivery note.
    void Poner(TLineaProgramaEDI& Linea) const
    {
        Linea.UltimoAlbaran = Numero;
        Linea.CantidadUltimoAlbaran = Cantidad;
        Linea.FechaUltimoAlbaran = Fecha;
    }
};
