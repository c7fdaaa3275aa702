#pragma once
// The client of the VRQ service, through which the sales invoices are
// registered (Verifactu) and the transport documents sent (VuRA): where the
// service's address and identifiers are read, how a request is prepared and
// sent, how the fields of an answer are read, the per-call log files, the
// certificate check invoicing asks for and the HTML report of an outcome.
// An ordinary object, made by the caller for its call; the settings are
// read from the invoicing parameters (PARAFACT) each time.
#include "platform/services/ClienteHTTP.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

#include <stdexcept>

// A field of an answer that is not where it is looked for, or not of the
// kind asked for.
class EErrorRespuestaVRQ : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A request that got no answer at all (refused, timed out, broken).
class EErrorEnvioVRQ : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TMDVRQ {
public:
    TMDVRQ();

    // ---- Configuration ----
    // The value of Nombre in the section "VRQ" of
    // PARAFACT.CfgOrganismoTributario (the whole text when the section is
    // empty or missing); the identifiers, kept encrypted there
    // (TMDFacturacion::NombresSecretosConfiguracion), come back in clear.
    // Empty when missing.
    static QString GetParametroVRQ(const QString& Nombre);
    // The same over PARAFACT.CfgTransporte and its section "VuRA".
    static QString GetParametroVuRA(const QString& Nombre);

    // ---- Request set-up ----
    // Both start afresh (no header of an earlier call is kept): base address
    // URL, then the method, then the headers in their fixed order.
    void SetVRQRestClientParameters(const QString& URL);
    // Method by action: "Enviar" POST, "Actualizar" PUT, "Eliminar" DELETE,
    // "Reenviar" POST; any other keeps the method of the previous call.
    void SetVuRARestClientParameters(const QString& URL, const QString& Accion);

    // The request's body (JSON), replacing the former one.
    void SetCuerpo(const QByteArray& JSON);
    // Sends the request prepared and answers the answer's text (any HTTP
    // status); throws EErrorEnvioVRQ when no answer came.
    QString Ejecutar();

    // What was prepared, in order (for the callers that log it).
    QString URLBase() const { return fURL; }
    QString Metodo() const { return fMetodo; }
    const QList<QPair<QString, QString>>& Cabeceras() const { return fCabeceras; }
    const QByteArray& Cuerpo() const { return fCuerpo; }
    // The last answer.
    const fw::services::TRespuestaHTTP& Respuesta() const { return fRespuesta; }

    // The HTTP client, for its time limits and the certificate it presents.
    fw::services::TClienteHTTP RESTClientVRQ;

    // ---- Answer readers ----
    // results[0]/authorityHeaderResponse/status; empty when results is an
    // empty list or authorityHeaderResponse is absent or has no members.
    static QString GetEstadoCabecera(const QString& Respuesta);
    // results[0]/veriFactuConsultaResults[0]/authorityHeaderResponse/status.
    static QString GetEstadoCabeceraConsulta(const QString& Respuesta);
    // results[0]/veriFactuConsultaResults[0]/authorityDetailResponses[0]/…
    static QString GetEstadoDetalle(const QString& Respuesta);
    static QString GetCodigoErrorDetalle(const QString& Respuesta);
    static QString GetDescripcionDetalle(const QString& Respuesta);
    // The integer at a path of member names ("a/b"); throws
    // EErrorRespuestaVRQ when missing or not an integer.
    static qint64 GetValorEntero(const QString& Respuesta, const QString& Ruta);
    // The text at a path of member names; empty when missing.
    static QString GetValorTexto(const QString& Respuesta, const QString& Ruta);

    // ---- Logs ----
    // A line "(" date "-" time ") - " Texto added to the file NombreArchivo
    // of the working folder, only when TieneLOGVRQ (TieneLOGVuRA) is "SI".
    void AgregarLogVRQ(const QString& Texto, const QString& NombreArchivo);
    void AgregarLogVuRA(const QString& Texto, const QString& NombreArchivo);
    // "NFact_" + number + "_" + yyyy-MM-dd + "_" + HHmmss + ".LOG".
    static QString NombreLogFactura(qlonglong Numero, const QDateTime& Inicio);

    QStringList ListaLogVRQ;
    QStringList ListaLogVuRA;
    qlonglong DocumentoEnCurso = 0;
    QString ServicioEnCurso;

    // ---- VuRA documents ----
    // "Enviar" (POST of a new document: its Id and the PDF link stored),
    // "Actualizar" (PUT to URL/Id), "Eliminar" (DELETE of URL/Id) and
    // "Reenviar" (POST to URL/Id/resend-notification). The service's
    // refusals go to Resultado as "Error: " texts (" - Error: " after
    // others); a document never sent (no Id) is refused here. Transport
    // failures, unreadable answers and a body that cannot be made are
    // shown, warned and thrown as EErrorEnvioVRQ.
    void EnviarDocumentoVuRA(int NumeroDocumento, const QString& Accion, QString& Resultado,
                             const QString& Opciones = QString());
    // "NDoc_" + number + "_" + yyyy-MM-dd + "_" + HHmmss + ".LOG".
    static QString NombreLogDocumento(int Numero, const QDateTime& Inicio);

    // ---- Verifactu invoices (FacturaVerifactu*.cpp, SituacionVRQ.cpp) ----
    // The row of invoice NumeroFactura in Tabla ("FACTURA", or "FACTURA2"
    // for a provisional one) with its customer's ClaveIdPaisResidencia; an
    // empty record when there is none or the statement fails.
    static QSqlRecord AbrirQryFactura(qlonglong NumeroFactura, const QString& Tabla);
    // True when the series function takes part in the invoice chain (none of
    // "Facturas de Terceros", "Facturas Proforma", "Facturas sin
    // Encadenamiento").
    static bool EsSerieEncadenada(const QString& FuncionSerie);
    // True when the invoice has no QR link ("urlQR") stored yet; a failing
    // lookup counts as a link found.
    static bool FaltaEnlaceQR(qlonglong NumeroFactura);
    // The body that identifies an invoice to a query (EnLista: an array of
    // one object) or a cancellation (the object alone): series and number
    // without series.
    static QByteArray IdentificacionFactura(qlonglong NumeroFactura, bool EnLista);
    // Accion "Enviar", "Validar", "Subsanar", "ConsultarConMsg",
    // "ConsultarSinMsg" or "Anular" of invoice NumeroFactura at the VRQ
    // service. Resultado: the state word, the separator
    // (CaracterSeparadorASCII) and a detail, and/or error texts ("Error: "
    // first, " - Error: " before each later one). A request that got no
    // answer, an answer that is not JSON, a record that cannot be made and
    // any failure while the answer is dealt with are shown, warned and
    // thrown as EErrorEnvioVRQ (text beginning "Error: "), the state left
    // as it was. Opciones: "Automatica" or "FacturacionProvisional" (see
    // the provisional validation in FacturaVerifactuEnvio.cpp).
    void EnviarFacturaVerifactu(qlonglong NumeroFactura, const QString& Accion, QString& Resultado,
                                const QString& Opciones = QString());

    // ---- Certificate ----
    // False, with Mensaje "Certificado Expirado o No Válido", when the
    // certificate of that thumbprint is expired, not yet valid or absent.
    static bool EsCertificadoValido(const QString& HuellaDigital, QDateTime& FechaExpiracion, QString& Mensaje);

    // ---- Result report ----
    // The page of the outcome of a submission (lines of title|text|detail);
    // empty when Texto holds nothing but blanks and line breaks. Every text
    // of the service is escaped.
    static QString PaginaResultadoEnvio(const QString& Texto);
    // Shows that page in the detail viewer, "Informe de Respuesta".
    static void MostrarResultadoEnvio(const QString& Texto);
    // The same for the ticket forms: in "fPUNTTICK" and "fPUNTTIC2" the
    // lines holding "Recibido - ALTA" are dropped first.
    static void MostrarResultadoEnvioTicket(const QString& Texto, const QString& VentanaActiva);

private:
    void AgregarLog(const char* Parametro, QStringList& Lista, const QString& Texto, const QString& NombreArchivo);
    void Preparar(const QString& URL);
    QString fURL;
    QString fMetodo = QStringLiteral("POST");
    QList<QPair<QString, QString>> fCabeceras;
    QByteArray fCuerpo;
    fw::services::TRespuestaHTTP fRespuesta;
};
