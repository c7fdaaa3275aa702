#pragma once
// The EDIFACT reader: a customer's DELINS, DELFOR, DELJIT or ORDERS
// interchange read with the import instructions of its configuration into
// schedule events for a recorder.
//
// Segments end at "'" and their elements and components are separated by
// "+" and ":", unless the interchange begins with the service string advice
// UNA, whose six characters name them. The release character ("?", or
// UNA's) makes the character after it data: "?'" is a quote inside a value,
// "??" a question mark. Each file line is split on its own, and the walk of
// a line stops at its first empty segment.
#include "edi/import/GrabadorProgramas.h"
#include "edi/module/InstruccionesEDI.h"

#include <QList>
#include <QString>
#include <QStringList>

struct TSintaxisEDIFACT {
    QChar Componente = u':';
    QChar Elemento = u'+';
    QChar Liberacion = u'?'; // null: none
    QChar Segmento = u'\'';
};

// The segments of each line, as written (release characters kept), each
// line's list ending before its first empty segment. The syntax is UNA's
// when the first line begins with it (the UNA segment is the first).
QList<QStringList> SegmentosEDIFACT(const QStringList& Lineas, TSintaxisEDIFACT& Sintaxis);
// Component Componente of element Elemento (both from 1; element 1 is the
// tag) of a segment, release characters taken away and trailing blanks cut;
// empty when the segment has no such part.
QString ValorEDIFACT(const QString& Segmento, int Elemento, int Componente, const TSintaxisEDIFACT& Sintaxis);

// The tag of a mapping line, written with the standard separators, in the
// interchange's own.
QString EtiquetaEnSintaxis(const QString& Etiqueta, const TSintaxisEDIFACT& Sintaxis);

// Reads the lines of a file and hands its schedules to Grabador; answers
// the message numbers recorded under, CR LF between them. The messages go
// to the customer CodigoCliente. Ends the recorder's last message.
QString LeerProgramasEDIFACT(const QStringList& LineasArchivo, const TInstruccionesEDI& Instrucciones,
                             IGrabadorProgramasEDI& Grabador, const QString& NombreArchivo,
                             const QString& CodigoCliente);
