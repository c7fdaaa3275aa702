#pragma once
// Electronic signatures of PDF files: a signature field on page 1 whose
// value is a detached CMS signature (SHA-256) over the whole file but the
// signature itself, as PDF readers check it (adbe.pkcs7.detached); and the
// check of every such signature of a file.
#include <QByteArray>
#include <QRectF>
#include <QString>

namespace fw::services {

// Signs Origen into Destino with the private key and certificate of a PEM
// text (as the certificate store keeps them). Posicion: x, y, width and
// height of the field in points on page 1. False with the reason; Destino
// is then not written.
bool FirmarArchivoPDF(const QString& Origen, const QString& Destino, const QByteArray& PemClaveYCertificado,
                      const QRectF& Posicion, QString& msgError);

// Checks the signatures of a PDF file: true only when it has at least one
// and every one matches the bytes it covers. Datos receives, per
// signature, its signer and the time it states.
bool VerificarFirmasPDF(const QString& Archivo, QString& Datos, QString& msgError);

} // namespace fw::services
