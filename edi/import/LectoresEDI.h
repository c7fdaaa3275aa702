#pragma once
// The readers of the other formats, each handing the schedules of a file to
// a recorder and answering the message numbers recorded under (CR LF
// between them); and the walks of the summaries, which only collect the
// message numbers and dates, the type name, the supplier code and the
// delivery point.
//
//   VDA 4905   records of 128 characters (a file of one line is cut into
//              them); tag.position.length, eight pairs for the quantities
//              and dates of a call-off
//   X12 850    segments end at "~", elements separated by "*"
//   XML        element names looked up in the document (its first element
//              of the name), repeated elements numbered by "Repeticion";
//              a line is the outermost element that holds at most one of
//              its quantities and one of its dates (side by side in one
//              element they pair in their order); a document that declares
//              a DTD is refused
//   NexMart    records HDR, POS, TXT, FOT of ";"-separated fields; a
//              position (its POS and the text records after it) is recorded
//              once, at the next POS, the footer or the end of the file
#include "edi/import/GrabadorProgramas.h"
#include "edi/module/InstruccionesEDI.h"

#include <QDate>
#include <QHash>
#include <QStringList>

QString LeerProgramasVDA(const QStringList& LineasArchivo, const TInstruccionesEDI& Instrucciones,
                         IGrabadorProgramasEDI& Grabador, const QString& NombreArchivo, const QString& CodigoCliente);
QString LeerProgramasX12(const QStringList& LineasArchivo, const TInstruccionesEDI& Instrucciones,
                         IGrabadorProgramasEDI& Grabador, const QString& NombreArchivo, const QString& CodigoCliente);
// False, with the reason, when the text is not a document that is read
// (not well-formed, or declaring a DTD); nothing is then recorded.
bool LeerProgramasXML(const QString& Texto, const TInstruccionesEDI& Instrucciones, IGrabadorProgramasEDI& Grabador,
                      const QString& NombreArchivo, const QString& CodigoCliente, QString& Resultado, QString& Motivo);
QString LeerProgramasNexMart(const QStringList& LineasArchivo, const TInstruccionesEDI& Instrucciones,
                             IGrabadorProgramasEDI& Grabador, const QString& NombreArchivo,
                             const QString& CodigoCliente);

// The records of a VDA file: its lines, or a file of one line cut into
// records of 128 characters.
constexpr int kLargoRegistroVDA = 128;
QStringList RegistrosVDA(const QStringList& Lineas);

// The date of a call-off slot: YYMMDD; day "00" the month's last day;
// month "00" the Friday of week DD. Backlog ("333333") and immediate need
// ("444444") are told apart by Tipo, with the empty date.
QDate FechaHuecoVDA(const QString& Valor, QString& Tipo);

// The segments of a NexMart line: split at "'", each without its leading
// characters that are neither letters nor digits, up to the first that is
// then empty.
QStringList SegmentosNexMart(const QString& Linea);
// Whether a name is one of a NexMart file's records (HDR, POS, TXT, FOT).
bool EsRegistroNexMart(const QString& Nombre);

// The first element of each name of an XML text: its text and attributes.
class TDocumentoXmlEDI {
public:
    // False, with the reason, for a text that is not well-formed or that
    // declares a DTD (no entity or outside file is ever read).
    bool Leer(const QString& Texto, QString& Motivo);
    // The text of the first element Nombre (Atributo empty or "Texto"), or
    // its attribute Atributo; empty when there is none.
    QString Valor(const QString& Nombre, const QString& Atributo) const;
    // The first element Nombre and the elements that hold it, as their
    // ordinals in the document from the outermost to itself; empty when
    // there is none.
    QList<int> Cadena(const QString& Nombre) const;

private:
    struct TElemento {
        QString Texto;
        QHash<QString, QString> Atributos;
        QList<int> Cadena;
    };
    QHash<QString, TElemento> primeros;
};
// The occurrences of element Nombre numbered in document order (<Cant> and
// </Cant> become <Cant1>, </Cant1>, <Cant2> …; with PorAtributo "<Cant "
// and "</Cant "); answers how many were numbered.
int NumerarRepeticionXML(QString& Texto, const QString& Nombre, bool PorAtributo);

struct TDatosResumenEDI {
    QStringList Numeros, Fechas; // dates in the program's short date format
    QString Formato, Proveedor, Punto, PuntoCentral;
};
void ResumirMensajeEDI(TFormatoEDI Formato, const QString& Texto, const TInstruccionesEDI& Instrucciones,
                       TDatosResumenEDI& Datos);
