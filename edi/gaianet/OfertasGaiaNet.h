#pragma once
// The customer offer and the supplier request for quotation as UBL 2.1
// documents for the e-document platform ("Oferta…" a Quotation,
// "SolcOferta…" a RequestForQuotation): the document's data gathered as
// Name=Value texts (header, lines, attachments), then written by our own
// UBL writer (edi/README.md holds the mapping). Resultado is the saved
// file's path, a text beginning "Error:", or empty when a warning was
// already shown.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace TMDOdette {

void GenerarOfertaGaiaNet(int NumeroOferta, QString& Resultado);
void GenerarSolicitudOfertaGaiaNet(int NumeroSolicitud, QString& Resultado);

} // namespace TMDOdette

namespace GaiaNet {

// Name=Value pairs in their order; a value keeps its line breaks.
using TParesUBL = QList<QPair<QString, QString>>;

// The data the writers take (also what the tests look at). Numbers and
// dates are written in the program's regional format.
struct TDatosDocumentoUBL {
    TParesUBL Cabecera;
    QList<TParesUBL> Lineas;
    QString DocumentosAdjuntos; // key ";" path CR LF per file extracted
    QList<QPair<QString, QString>> Adjuntos; // the same as (key, path): a key may hold ";"
    QString DtosCascadaVenta; // the general setting, offers only
    QString Valor(const QString& Nombre) const;
};
QString ValorParUBL(const TParesUBL& Pares, const QString& Nombre);

// The data of an offer or a request; false (told) when the document does
// not exist. The attached files are listed, the user asked whether to
// include them (default "NO"), and on "SI" extracted into the platform
// folder.
bool DatosOfertaUBL(int NumeroOferta, TDatosDocumentoUBL& Datos);
bool DatosSolicitudOfertaUBL(int NumeroSolicitud, TDatosDocumentoUBL& Datos);
// One offer line reworked: the customer's code out of "[Ref:…] " when it
// has none of its own, the description after "] ", the "++" line of the
// extended description moved into the description.
void ReelaborarLineaOferta(TParesUBL& Linea);
// The pairs as the text of one line (joined by "·").
QString TextoParesUBL(const TParesUBL& Pares, const QString& Separador);
// The UBL documents from the data, saved whole at Ruta: empty on success,
// otherwise "Error: " and the reason.
QString EscribirOfertaUBL(const QString& Ruta, const TDatosDocumentoUBL& Datos);
QString EscribirSolicitudOfertaUBL(const QString& Ruta, const TDatosDocumentoUBL& Datos);

} // namespace GaiaNet
