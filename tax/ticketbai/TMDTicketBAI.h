#pragma once
// The TicketBAI services (instance MDTicketBAI, never created): the
// configuration of the company's territory, the invoice's document built
// from its fiscal invoice and chained to the previous invoice of its chain
// (across the companies of one EMPRESA.Comportamiento), its signing,
// validation and storage, and the identifier and QR address printed on
// the invoice. Services answer a result text; one that begins with "Error"
// reports a failure. Nothing here is shown to the user.
#include <QDate>
#include <QString>
#include <QTime>

namespace TMDTicketBAI {

// ---- Configuration (PARAFACT.CfgOrganismoTributario, section "TBAI") ----
// While one lives, the configuration text is read once and every lookup
// answers from that reading: for one document, which asks for it again
// and again. They nest; the outermost one forgets the reading.
class TLecturaConfiguracionTBAI {
public:
    TLecturaConfiguracionTBAI();
    ~TLecturaConfiguracionTBAI();
    TLecturaConfiguracionTBAI(const TLecturaConfiguracionTBAI&) = delete;
    TLecturaConfiguracionTBAI& operator=(const TLecturaConfiguracionTBAI&) = delete;
};
// A value of the section (the whole text when it has none). Outside
// "Modo=Real" a non-empty Modo reads the key's test twin (Clave +
// "Pruebas"); SinModo reads the key itself.
QString GetValorConfiguracionTBAI(const QString& Clave, bool SinModo);
// True when the whole configuration text holds "Modo=Pruebas".
bool EsModoPruebasTBAI();
// True when the INI key ModoDemo (section "Configuración") holds
// "TicketBAIDemo": documents are built and stored unsigned, nothing is sent.
bool EsModoDemoTBAI();
// The software's version as the document names it (at most 20 characters).
QString GetVersionSoftwareTBAI();
// The folder of the published schemas: "XSD" beside the program, in an
// installation's share/fornwix or one level up in a build tree
// (CarpetaArchivosPrograma), unless one was set (a test's own).
QString CarpetaEsquemasXSD();
void SetCarpetaEsquemasXSD(const QString& Carpeta);
// The schema file of a version: "ticketBaiV" + the version with its points
// as hyphens + ".xsd".
QString EsquemaTicketBAI(const QString& Version);

// ---- Number and date texts ----
// dd-mm-yyyy; hh:mm:ss.
QString FormatearFechaTBAI(const QDate& Fecha);
QString FormatearHora(const QTime& Hora);
// A detail line's quantity and unit price: in version "1.2" a quantity of
// more than two decimals is scaled up to two and the price down by the same
// power of ten (their product stays).
QString FormatearCantidadTBAI(const QString& Version, double Cantidad);
QString FormatearImporteUnitarioTBAI(const QString& Version, double Importe, double Cantidad);

// ---- The document ----
// The invoice's TicketBAI document (root "T:TicketBai", children without
// prefix, no XML declaration), unsigned; empty when the invoice is not
// found.
void GenerarXMLTicketBAI(qlonglong NumeroFactura, QString& Resultado);

// ---- Signing and storage ----
// True unless the series function keeps the invoice out of the chain
// ("Facturas de Terceros", "Facturas Proforma", "Facturas sin
// Encadenamiento").
bool EsSerieEncadenada(const QString& FuncionSerie);
// Builds, signs, validates and stores the invoice's document (BLOBTAB
// "TBAI", FACTURA.FirmaFactura, SituacionTBAI "Pendiente"). Resultado is
// empty on success and when there is nothing to do, else it begins with
// "Error". The stored document is replaced only by one signed and valid;
// an invoice already sent or cancelled is never regenerated.
void GenerarYFirmarTicketBAI(qlonglong NumeroFactura, QString& Resultado);
// Signs the document Xml with the company's signing certificate and
// validates it against Esquema (a file of CarpetaEsquemasXSD()); Firmado
// receives the signed text. Empty on success, else "Error: …"; a signed
// document the schema refuses is kept as "TBAI_" + Numero + ".xml" in the
// temporary folder. The working files are removed in every case.
QString FirmarYValidarTicketBAI(const QString& Xml, const QString& Esquema, qlonglong NumeroFactura,
                                QString& Firmado);
// The signature value of a signed document (the text of its
// SignatureValue element, whatever prefix it carries); empty when none.
QString ValorFirma(const QString& Documento);
// The text between the first Inicio and the next Fin of the invoice's
// document stored under IdObjeto; "Error: No ha sido posible cargar el
// archivo. Motivo: …" when there is none to read.
QString GetValorXMLFactura(const QString& IdObjeto, qlonglong NumeroFactura, const QString& Inicio,
                           const QString& Fin);

// ---- Identifier and QR address ----
// The CRC-8 (polynomial 0x07, initial 0, not reflected) of the text's
// UTF-8 bytes as three decimal digits.
QString CRC8TicketBAI(const QString& Texto);
// The reserved characters ! # $ % & ' ( ) * + , / : ; = ? [ ] as "%XX",
// in one pass.
QString CodificarURL(const QString& Texto);
// The invoice's identifier ("TBAI-" + tax id + "-" + ddmmyy + "-" + the
// start of the signature + "-" + CRC) and its QR address; both empty for
// number 0 or an invoice without signature (false then).
bool GetIdentificadorTBAI(qlonglong NumeroFactura, QString& Identificador, QString& URLQR);

} // namespace TMDTicketBAI
