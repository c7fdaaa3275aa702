#pragma once
// Word and PDF documents for the common services: a Word document filled
// with Name=Value values, opened for the user, printed; a PDF printed,
// signed with the electronic-signature certificate and its signatures
// checked; the plain text of a Word document; and the PDF settings kept in
// the user's own settings. Word work is done by the program itself (the
// .docx format) and by the office program started without a shell; no
// command file is ever written.
#include <QString>

namespace DocumentosOffice {

// Fills the "$Nombre$" marks of a Word document (.docx; a .doc is turned
// into .docx and back) with the Name=Value lines of Valores.
bool ReemplazarValoresDocumentoWord(const QString& PathDocumento, const QString& Valores);
// Fills the document and opens it for the user; returns once the user says
// the document is done: true when it may be stored back.
bool AbrirDocumentoWord(const QString& PathDocumento, const QString& Valores);
// Prints a Word ("DOC") or PDF ("PDF") document on the printer; any other
// type prints nothing.
bool ImprimirDocumentoExt(const QString& PathDocumento, const QString& NombreImpresora, const QString& TipoDocumento);
// Writes a signed copy of a PDF with the certificate named by the
// electronic-signature thumbprint, at PARAGENE PosicionCertificadoFirma
// (x, y, width, height in points; missing numbers 20, 0, 100, 100). False
// on any error, after the warning "Se ha producido un error al firmar el
// archivo PDF. Motivo: ".
bool FirmarPDF(const QString& PathPDFOrigen, const QString& PathPDFDestino);
// True only when the document's signatures were checked good; DatosFirma
// gets what they state (or the reason when they are not). A detached CMS
// signature beside the document (name + ".p7s"/".sig", or the name with
// that extension) is checked over its bytes; otherwise a PDF's own
// signatures, a CMS file holding its content (.p7m) or the XML signatures
// (XMLDSig, XAdES) of an XML document.
bool VerificarFirmaElectronica(const QString& PathDocumento, QString& DatosFirma);
// The plain text of a Word document ("" when it cannot be read).
QString GetTextFromWordDocument(const QString& FullPathDocumento);
// Settings of the PDF output, kept as Name=Value pairs in the user's own
// settings under a key (ClaveRegistro; empty takes the one of the INI line
// ClaveRegistroPDFCreator, else "HKEY_CURRENT_USER\Software\PDFCreator\Program").
// Get: Opciones is a comma list of names; one "name=value" line each.
// Set: Opciones holds Name=Value lines; those with a value are written.
QString GetConfigPDFCreator(const QString& Opciones, const QString& ClaveRegistro);
bool SetConfigPDFCreator(const QString& Opciones, const QString& ClaveRegistro);

} // namespace DocumentosOffice
