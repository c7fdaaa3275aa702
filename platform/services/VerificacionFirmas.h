#pragma once
// Checks of electronic signatures that are not inside a PDF: CMS signatures
// (PKCS#7, as .p7s/.sig beside the signed file, or a .p7m holding the
// signed content itself) on OpenSSL, and XML signatures (XMLDSig and the
// XAdES signatures built on it, enveloped or enveloping) on libxmlsec1.
//
// A check tells whether the signed bytes are the ones the signature
// covers, with the signer's own certificate that the signature carries;
// whether that certificate is one to trust is not judged here (as for
// PDF signatures, FirmaPDF.h).
#include <QString>

namespace fw::services {

// A detached CMS signature (DER or PEM) over the bytes of Archivo. True
// only when it matches; Datos receives the signer and the signing time.
bool VerificarFirmaCMSSeparada(const QString& Archivo, const QString& ArchivoFirma, QString& Datos, QString& msgError);

// A CMS signed-data file that holds its content (.p7m). True only when
// the content matches its signature.
bool VerificarFirmaCMSEnvolvente(const QString& ArchivoFirmado, QString& Datos, QString& msgError);

// Every XML signature of an XML document: true only when it has at least
// one and each one checks good with the certificate in its KeyInfo.
// References are followed only inside the document (nothing is fetched).
bool VerificarFirmasXML(const QString& Archivo, QString& Datos, QString& msgError);

// Whether the file is a CMS signed-data structure (DER or PEM).
bool EsFirmaCMS(const QString& Archivo);

} // namespace fw::services
