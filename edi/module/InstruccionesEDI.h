#pragma once
// The import instructions of a message configuration (CFGEDI.Instrucciones)
// read once into lines, and the check that finds a mapping line the
// readers cannot use before any file is read.
//
// Each line is empty, a section header (the whole line equal to one of the
// format's headers, character for character), another line beginning with
// "[" (nothing), or a mapping line Campo=Valor: the field is the text before
// the first "=", the value the text up to a second "=". The value is read by
// the format: EDIFACT tag.element.component, X12 tag.element.1, VDA
// tag.position.length (eight position.length pairs for the quantities and
// dates of a schedule line), NexMart tag.field, XML an element name.
#include <QList>
#include <QString>

enum class TFormatoEDI { EDIFACT, X12, VDA, XML, NexMart };

enum class TSeccionEDI { Ninguna, Sistema, Cabecera, LineasCabecera, LineasLineas, LineasPie, Lineas, Pie };

struct TLineaInstruccionEDI {
    enum class TTipo { Vacia, Seccion, Otra, Mapeo };
    TTipo Tipo = TTipo::Vacia;
    QString Texto; // the line as written
    TSeccionEDI Seccion = TSeccionEDI::Ninguna; // of a header line
    QString Campo, Valor; // of a mapping line
    QString Etiqueta; // the value's first "."-token: the tag (or the element name)
    QList<int> Numeros; // the numbers after the tag; -1 where one does not read
};

struct TInstruccionesEDI {
    TFormatoEDI Formato = TFormatoEDI::EDIFACT;
    QList<TLineaInstruccionEDI> Lineas;
};

// The instructions of a text for a format.
TInstruccionesEDI AnalizarInstruccionesEDI(const QString& Texto, TFormatoEDI Formato);
// The first mapping line, of a field the readers know, whose value lacks
// the numbers its format needs after the tag (or holds something that is
// not a number there); nullptr when all are sound. XML values have no
// numbers.
const TLineaInstruccionEDI* LineaInstruccionNoValida(const TInstruccionesEDI& Instrucciones);
// The same, told to the user: "La línea de instrucciones «<línea>» de la
// configuración <código> no es válida."; true when every line is sound.
bool ComprobarInstruccionesEDI(const TInstruccionesEDI& Instrucciones, const QString& CodigoConfiguracion);
