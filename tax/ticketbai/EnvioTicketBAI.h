#pragma once
// The sending of an invoice's TicketBAI document to the tax authority of
// the company's territory: by the territory's REST service (Araba,
// Gipuzkoa, and Bizkaia without BATUZ) or inside an LROE request to BATUZ
// (Bizkaia); the answer sets FACTURA.SituacionTBAI and leaves one LOGSII
// row with its RELACION link. Also the queueing of a sending for the queue
// manager, the check of the signing certificate, and the signed
// cancellation document that "Anular" sends.
#include <QDateTime>
#include <QString>

namespace EnvioTicketBAI {

// Accion "Enviar" sends, "Anular" cancels; on the BATUZ road any other
// action reports the invoice data (chapter 1.2: "…/Alta" an alta, else a
// modification). Resultado: the service's description with its validation
// messages, the answer readers' text, a text beginning "Error", or empty
// when there is nothing to do (demo mode, no invoice).
void EnviarTicketBAI(qlonglong NumeroFactura, const QString& Accion, QString& Resultado);

// Queues the sending for the queue manager (nothing in demo mode).
void EncolarEnvioTicketBAI(qlonglong NumeroFactura, const QString& Accion);

// True when the certificate can sign (always in demo mode); false with the
// reason in Mensaje. FechaExpiracion: the end of its validity when found.
bool EsCertificadoValido(const QString& HuellaDigital, QDateTime& FechaExpiracion, QString& Mensaje);
// The collected answers of the sendings shown as the VRQ service's report
// shows them (the ticket windows drop their accepted lines first).
void MostrarResultadoEnvio(const QString& Texto);

// The signed cancellation document of an invoice, built from its stored
// document and stored under "TBAIAnulada" once signed and valid (the
// earlier one is replaced only then). Empty on success, else "Error: …".
QString GenerarYFirmarAnulacionTicketBAI(qlonglong NumeroFactura);

// Gives invoicing the sending and the queueing of its TicketBAI documents.
void InstalarEnvioTicketBAI();

// Writes the text to the file, UTF-8; false when it cannot be written.
bool GuardarTextoEnArchivo(const QString& Archivo, const QString& Texto);

// Time between two attempts of a sending whose connection was dropped (at
// most five attempts); the tests shorten it.
extern int PausaReintentoMs;
// BATUZ sender's time between its retries; the tests shorten it.
extern int PausaReintentoBatuzMs;
// The REST service's time to answer.
extern int TiempoRespuestaMs;

} // namespace EnvioTicketBAI
