#pragma once
// What the carriers that answer in plain SOAP texts share: one logged call
// of an operation (its secrets masked in the logs) and the download of a
// label from the address a carrier answers. A download goes only to http or
// https addresses, with TLS 1.2 or later and the server's certificate
// checked, and follows no redirection: an address that sends elsewhere is
// a failure, never a silent fetch from another host.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "platform/services/MensajesSOAP.h"
#include "platform/services/ServiciosXml.h"

namespace TMDServiciosWebServicios {

// Where one SOAP exchange is logged: the carrier's configuration (log
// switch), its word and the operation's name for the files (empty: the
// exchange is not logged), the values that never reach a log and, when the
// logged envelope is not the one sent (a parameter masked in it), the call
// whose envelope is logged instead.
struct TRegistroSOAP {
    QString CfgServicioWeb;
    QString Transportista;
    QString OperacionLog;
    QStringList Secretos;
    const fw::services::TLlamadaSOAP* Registrada = nullptr;
};

// Sends the call with its logs around it: the envelope as it is encoded
// (Latin-1 or UTF-8) with the secrets masked, then the answer when one
// came. A log that cannot be written adds an "Advertencia: …" line to
// Avisos. False with an "Error: …" line when no answer came or the answer
// is a SOAP fault; true with the answer and its status, left to the
// caller to read.
bool IntercambiarSOAP(const fw::services::TLlamadaSOAP& Llamada, const TRegistroSOAP& Registro, QString& Respuesta,
                      long& Codigo, QString& Error, QString& Avisos);

// The usual check after reading an answer: "Error: HTTP <status>: <Ilegible>"
// when it could not be read, "Error: HTTP <status>" for a status other
// than 200. True when it was read with 200.
bool RespuestaAceptada(bool Legible, long Codigo, QString& Error,
                       const QString& Ilegible = QStringLiteral("la respuesta del transportista no se puede leer"));

struct TLlamadaTransportista {
    QString CfgServicioWeb; // for the log switch and the carrier's settings
    QString Transportista; // the carrier's word (log file names)
    QString OperacionLog; // "GenerarExpedicion_<note>"…
    QString Url;
    QString EspacioNombres;
    QString Operacion;
    QString AccionSOAP;
    QString ContenidoXml; // the operation's content, its values escaped
    QStringList Secretos; // values that never reach a log
};

// Sends the call with its logs around it. True with the whole answer when
// an answer came with status 200 and no SOAP fault; false with an
// "Error: …" line otherwise. A log that cannot be written adds an
// "Advertencia: …" line to Avisos.
bool LlamarTransportista(const TLlamadaTransportista& Llamada, QString& Respuesta, QString& Error, QString& Avisos);

// The text of the operation's result: the first child of the answer
// element of the body, as it stands (nested markup included).
QString TextoResultadoSOAP(const QString& Sobre);

// The same result element as a tree; false when the answer is not such a
// document.
bool ResultadoSOAP(const QString& Sobre, fw::services::TNodoXml& Resultado);

// The text with every secret replaced by the mask.
QString SinSecretos(QString Texto, const QStringList& Secretos);

// The file of authorities trusted for the carriers' addresses besides the
// system's (a PEM file): "ArchivoAutoridadesTransportistas" of section
// "Configuración" of the program's INI file; empty for the system's alone.
QString ArchivoAutoridadesTransportistas();

// GET of a label at an address a carrier answered (user agent
// "Mozilla/5.0", connection and answer limits of 10 s or the module's
// limit when lower). True with the bytes when the answer was 200 with a
// body; false with the reason otherwise (address refused, redirection,
// another status, an empty body, no answer).
bool DescargarEtiqueta(const QString& Url, QByteArray& Contenido, QString& Motivo);

// A PDF file's bytes: "%PDF-" within the first 1024 bytes.
bool EsPDF(const QByteArray& Contenido);

} // namespace TMDServiciosWebServicios
