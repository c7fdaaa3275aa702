#pragma once
// The exchange with the e-document platform (GAIA NET): the sending of one
// document with its state kept in GAIADOC, the manifest that goes with a
// file, the upload, and the documents partners send in (a customer's order,
// a supplier's delivery note) turned into the firm's records.
#include <QString>

#include <memory>

class IPlataformaDocumentos;

namespace TMDOdette {

// ---- Sending (EnvioGaiaNet.cpp) ----

// The whole sending of a document of kind "Pedido", "Albaran", "Factura",
// "Oferta" or "SolcOferta" (exact): its recorded state checked (a resend of
// an "OPEN"/"NEW" one asked), the receiver's tax id checked, the document
// written, its manifest, the upload, and the record. Resultado is empty
// when it went, when the user declined, for another kind, or when a warning
// was already shown; otherwise a text beginning "Error:".
void ComprobarEnvioGaiaNet(const QString& TipoDocumento, int NumeroDocumento, QString& Resultado,
                           const QString& Formato = QString(), int IdDocumentoGNET = 0);
// The manifest of a file for a protocol ("UBL", "XMLTLR06a", "XMLTLR",
// "PDF_EMAIL", "EDI_EDIVERSA", "PREFERENCES", "BULK_PARTIES"); a copy is
// kept in the platform folder ("Manifest-<stamp>.xml" and "Manifest.xml").
// False (the reason told) when the copies cannot be written.
bool GenerarManifiestoGaiaNet(const QString& Protocolo, const QString& Archivo, QString& Manifiesto,
                              const QString& Cultura, const QString& FechaDocumento, const QString& NumeroDocumento,
                              const QString& TipoDocumento, const QString& CIFReceptor);
// The upload of a file with its manifest: the platform's identifier of the
// message, or 0 with the reason shown.
int EnviarDocumentoGaiaNet(const QString& Archivo, const QString& Manifiesto);
// The same without showing anything: 0 with the reason in msgError.
int EnviarDocumentoGaiaNetSilencioso(const QString& Archivo, const QString& Manifiesto, QString& msgError);
// "ORDER", "ASN", "INVOICE", "QUOTATION", "REQUESTFORQUOTATION", else "*".
void RolDocumentoGaiaNet(const QString& TipoDocumento, QString& Rol);

// The access key of the platform (PARAODET.ClaveAccesoGAIANET) as it is
// kept: encrypted when saved (false, nothing written, without a key),
// decrypted only for the upload, masked when shown.
bool GuardarClaveAccesoGaiaNet(const QString& Clave);
QString LeerClaveAccesoGaiaNet();
QString MostrarClaveAccesoGaiaNet();

// ---- Incoming documents (ImportacionGaiaNet.cpp) ----

// A customer's order file made a customer order (PEDIDO and LPEDIDO), or a
// supplier's delivery note made a goods receipt (ENTRADA, LENTRADA and a
// receipt movement per line), in one transaction: the number of the record
// made (Numero, or the next free one when 0), or 0 when nothing was made.
// The notes of the lines left out are shown at the end.
int ImportarPedidoGaiaNet(const QString& Archivo, int Numero);
int ImportarAlbaranGaiaNet(const QString& Archivo, int Numero);

// The platform as the other modules' windows reach it (their hand-over).
std::unique_ptr<IPlataformaDocumentos> CrearPlataformaDocumentosEDI();

} // namespace TMDOdette
