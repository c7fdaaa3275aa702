// SEUR over REST. The token's body is form-encoded (a password holding "&"
// or "=" arrives whole); a refused token, shipment or cancellation is an
// "Error: <status> - <reason>", never an empty result. The shipment is
// stored as soon as SEUR accepts it; a label failure after that is a
// warning.
#include "shipping/carriers/TransportistaSEURREST.h"

#include "platform/services/ClienteHTTP.h"
#include "shipping/carriers/DatosExpedicion.h"
#include "shipping/carriers/TMDServiciosWeb.h"
#include "shipping/carriers/TMDServiciosWebExt.h"
#include "shipping/carriers/Transportistas.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>
#include <stdexcept>

namespace TMDServiciosWebSEURREST::rest {

// Serves both as the carrier name given to the log and as the one given to GuardarEtiqueta, so a
// change here alters both.
const QString kSEUR = QStringLiteral("SEUR");

// Reads plain settings of the service. The password and the client secret do not come this way:
// CuerpoToken takes them through SecretoConfiguracion.
QString Cfg(const QString& CfgServicioWeb, const char* Clave)
{
    return TMDServiciosWeb::ValorConfiguracion(CfgServicioWeb, QLatin1String(Clave));
}

// Reads the shipment's own parameters, not the service settings that Cfg reads. In
// ObtenerDatosEnvioSEUR_REST an empty value leaves an optional field out or falls back to the
// record of the note.
QString Parametro(const QString& Lineas, const char* Clave)
{
    return TMDServiciosWeb::ValorLineas(Lineas, QLatin1String(Clave));
}

// The recipient's phone: the first of several numbers, without blanks.
QString TelefonoLimpio(QString Telefono)
{
    // The cuts come before the blanks go: "600 111 222 / 933 444 555" becomes "600 111 222 " at
    // the slash and then "600111222". Without the cut both numbers would run together into one.
    if (const qsizetype i = Telefono.indexOf(u'/'); i >= 0)
        Telefono = Telefono.left(i);
    if (const qsizetype i = Telefono.indexOf(u'-'); i >= 0)
        Telefono = Telefono.left(i);
    Telefono.remove(u' ');
    return Telefono;
}

// The reason of a refused answer: the last error's detail, else the
// answer's own words.
QString MotivoRechazo(const TMDServiciosWeb_RespuestaServicioWeb& R)
{
    // With -1 there is no HTTP status worth showing, so the text is just "Error: " and the
    // message. Both this form and the one at the end start with the same seven characters, which
    // GenerarExpedicionSEUR_REST counts on when it turns the text into a warning.
    if (R.StatusCode == -1)
        return QStringLiteral("Error: ") + R.MsgError;
    // The sources are tried in order and each one only when those before gave nothing: the last
    // entry of "errors", "error_description", "error", the transport message and finally the raw
    // body. A key that is missing or of another type reads as empty in Qt, so no check is needed
    // before each step. A 400 whose errors have the details "A" and "B" gives "Error: 400 - B".
    const QJsonArray errores = R.JSONContent.value(QStringLiteral("errors")).toArray();
    QString motivo;
    if (!errores.isEmpty())
        motivo = errores.last().toObject().value(QStringLiteral("detail")).toString();
    if (motivo.isEmpty())
        motivo = R.JSONContent.value(QStringLiteral("error_description")).toString();
    if (motivo.isEmpty())
        motivo = R.JSONContent.value(QStringLiteral("error")).toString();
    // The body may be a whole HTML page, so its white space is collapsed and it is cut at 200
    // characters to stay readable as a message.
    if (motivo.isEmpty())
        motivo = !R.MsgError.isEmpty() ? R.MsgError : R.StringContent.simplified().left(200);
    // The reason goes in with the last arg(): text from the service may hold something like "%1",
    // which a later arg() would replace.
    return QStringLiteral("Error: %1 - %2").arg(R.StatusCode).arg(motivo);
}

// Returns kFaltaURL as soon as one of the given settings is empty or only blanks, and an empty
// string when all are filled in. Callers run it first, before the log is opened or anything is
// sent.
QString FaltaURL(const QString& CfgServicioWeb, std::initializer_list<const char*> Claves)
{
    for (const char* c : Claves)
        if (Cfg(CfgServicioWeb, c).trimmed().isEmpty())
            return kFaltaURL;
    return QString();
}

} // namespace TMDServiciosWebSEURREST::rest

namespace TMDServiciosWebSEURREST {

using namespace rest;

// Fills Peticion with the JSON body of the shipment, from the parameters first and the note's
// record second. It catches nothing itself: an exception while reading the note reaches
// GenerarExpedicionSEUR_REST, which reports it before contacting SEUR.
void ObtenerDatosEnvioSEUR_REST(const QString& Parametros, int NumeroAlbaran, QJsonObject& Peticion)
{
    // A redefined routine replaces this one completely: none of the fields below are added, so it
    // must build the whole request by itself.
    if (TMDServiciosWeb::EsRutinaRedefinida(QStringLiteral("ObtenerDatosEnvioSEUR_REST"))) {
        TMDServiciosWebExt::ObtenerDatosEnvioSEUR_REST(Parametros, NumeroAlbaran, Peticion);
        return;
    }
    TMDServiciosWeb_DatosExpedicion d;
    TMDServiciosWebDatos::ObtenerDatosExpedicionAlbaran(NumeroAlbaran, d, QString());
    // Optional fields are inserted only when they have a value, so the request never carries an
    // empty service, product or incoterms.
    if (const QString v = Parametro(Parametros, "TipoServicio"); !v.isEmpty())
        Peticion.insert(QStringLiteral("serviceCode"), v);
    if (const QString v = Parametro(Parametros, "CodigoProducto"); !v.isEmpty())
        Peticion.insert(QStringLiteral("productCode"), v);
    Peticion.insert(QStringLiteral("ref"), QString::number(NumeroAlbaran));
    // The parameter wins over the record. Only the exact text "Debidos" gives "D"; any other
    // value, also an empty one, gives "P".
    QString portes = Parametro(Parametros, "TipoPortes");
    if (portes.isEmpty())
        portes = d.TipoPortes;
    Peticion.insert(QStringLiteral("paymentType"),
                    portes == QLatin1String("Debidos") ? QStringLiteral("D") : QStringLiteral("P"));
    if (const QString v = Parametro(Parametros, "Incoterms"); !v.isEmpty())
        Peticion.insert(QStringLiteral("incoterms"), v);
    // The record holds the destination's ISO country (Spain when unknown).
    const QString pais = d.Destinatario_CodigoPais;
    // An empty country counts as domestic. The result only decides which account goes in "ccc":
    // CCCInternacional for a destination such as "FR", CCCNacional for "ES" or none.
    const bool internacional = !pais.isEmpty() && pais != QLatin1String("ES");
    // The sender's country is fixed as "ES" and does not come from the record, unlike the rest of
    // the address.
    Peticion.insert(QStringLiteral("sender"),
                    QJsonObject{{QStringLiteral("name"), d.Emisor_Nombre},
                                {QStringLiteral("idNumber"), d.Emisor_CIF},
                                {QStringLiteral("phone"), d.Emisor_Telefono},
                                {QStringLiteral("email"), d.Emisor_Email},
                                {QStringLiteral("contactName"), d.Emisor_PersonaContacto},
                                {QStringLiteral("ccc"), Parametro(Parametros, internacional ? "CCCInternacional"
                                                                                            : "CCCNacional")},
                                {QStringLiteral("address"),
                                 QJsonObject{{QStringLiteral("streetName"), d.Emisor_Direccion},
                                             {QStringLiteral("cityName"), d.Emisor_Poblacion},
                                             {QStringLiteral("postalCode"), d.Emisor_CodigoPostal},
                                             {QStringLiteral("country"), QStringLiteral("ES")}}}});
    // One e-mail address; its hyphens are part of it and stay.
    const QString correo = d.Destinatario_Email.section(u';', 0, 0);
    // The phone is cut to a single number by TelefonoLimpio, while the sender's goes as recorded.
    // The e-mail is what stands before the first ";", or the whole text when there is none.
    Peticion.insert(QStringLiteral("receiver"),
                    QJsonObject{{QStringLiteral("name"), d.Destinatario_Nombre},
                                {QStringLiteral("idNumber"), d.Destinatario_CIF},
                                {QStringLiteral("phone"), TelefonoLimpio(d.Destinatario_Telefono)},
                                {QStringLiteral("email"), correo},
                                {QStringLiteral("contactName"), d.Destinatario_PersonaContacto},
                                {QStringLiteral("address"),
                                 QJsonObject{{QStringLiteral("streetName"), d.Destinatario_Direccion},
                                             {QStringLiteral("cityName"), d.Destinatario_Poblacion},
                                             {QStringLiteral("postalCode"), d.Destinatario_CodigoPostal},
                                             {QStringLiteral("country"), pais}}}});
    QJsonArray bultos;
    // Builds one parcel. The reference joins note and position, so packages of one note stay
    // distinct: note 1234 gives "1234-1", "1234-2" and so on. The measures are sent as 0.
    const auto bulto = [&](double Peso, int I) {
        return QJsonObject{{QStringLiteral("weight"), Peso},
                           {QStringLiteral("width"), 0},
                           {QStringLiteral("height"), 0},
                           {QStringLiteral("length"), 0},
                           {QStringLiteral("packReference"), QString::number(NumeroAlbaran) + u'-' + QString::number(I)}};
    };
    // A note without packages still sends one parcel of weight 1, so "parcels" is never empty.
    // Otherwise the total weight is shared equally: 12 over 4 packages gives four parcels of 3. A
    // total of zero or less gives each parcel a weight of 1. Testing the count first also keeps
    // the division away from zero.
    if (d.Bultos <= 0)
        bultos.append(bulto(1, 1));
    else
        for (int i = 1; i <= d.Bultos; ++i)
            bultos.append(bulto(d.Peso > 0 ? d.Peso / d.Bultos : 1, i));
    Peticion.insert(QStringLiteral("parcels"), bultos);
}

// Builds the form body for the token request. Only the values are encoded, as the field names are
// fixed plain text: a value "a&b=c" travels as "a%26b%3Dc" and cannot be taken for a further
// field.
QByteArray CuerpoToken(const QString& CfgServicioWeb)
{
    const auto campo = [](const char* Nombre, const QString& Valor) {
        return QByteArray(Nombre) + '=' + QUrl::toPercentEncoding(Valor);
    };
    return campo("grant_type", Cfg(CfgServicioWeb, "grant_type")) + '&' + campo("username", Cfg(CfgServicioWeb, "Usuario"))
           + '&' + campo("password", TMDServiciosWeb::SecretoConfiguracion(CfgServicioWeb, QStringLiteral("ClaveAcceso")))
           + '&' + campo("client_id", Cfg(CfgServicioWeb, "ClientId")) + '&'
           + campo("client_secret", TMDServiciosWeb::SecretoConfiguracion(CfgServicioWeb, QStringLiteral("ClientSecret")));
}

// Asks for a new token on each call. An empty result means failure, and Error then holds a
// complete message with its "Error: " prefix, ready to be appended to Resultado. On success Error
// is left untouched.
QString ObtenerToken(const QString& CfgServicioWeb, QString& Error)
{
    fw::services::TClienteHTTP http;
    http.TiempoMaximoSegundos = TMDServiciosWeb::TiempoMaximoSegundos();
    fw::services::TRespuestaHTTP r;
    QString motivo;
    // False from Enviar means there is no answer to look at, so its own reason is reported. An
    // HTTP refusal passes this point and is handled below through its status.
    if (!http.Enviar(QStringLiteral("POST"), Cfg(CfgServicioWeb, "URLAutenticacion").trimmed(),
                     {{QStringLiteral("Accept"), QStringLiteral("*/*")},
                      {QStringLiteral("Content-Type"), QStringLiteral("application/x-www-form-urlencoded")},
                      {QStringLiteral("Cache-Control"), QStringLiteral("no-cache")}},
                     CuerpoToken(CfgServicioWeb), r, motivo)) {
        Error = QStringLiteral("Error: ") + motivo;
        return QString();
    }
    TMDServiciosWeb_RespuestaServicioWeb respuesta;
    respuesta.SetStatusCode(int(r.Codigo));
    respuesta.SetStringContent(QString::fromUtf8(r.Cuerpo));
    // A body that is not a JSON object leaves JSONContent unset. The token then reads as empty and
    // MotivoRechazo can fall back to the raw text.
    const QJsonDocument d = QJsonDocument::fromJson(r.Cuerpo);
    if (d.isObject())
        respuesta.SetJSONContent(d.object());
    const QString token = respuesta.JSONContent.value(QStringLiteral("access_token")).toString();
    if (r.Codigo == 200 && !token.isEmpty())
        return token;
    Error = MotivoRechazo(respuesta);
    // A 200 without a token is not a refusal with a reason to quote, so this fixed text replaces
    // the one from MotivoRechazo.
    if (r.Codigo == 200)
        Error = QStringLiteral("Error: 200 - SEUR no ha devuelto el token de acceso.");
    return QString();
}

// Runs in a fixed order: settings, request, token, shipment, storing in the note, labels. Messages
// are appended to Resultado, not assigned. Up to the storing a problem ends in "Error: "; a
// refused or empty label answer after it only adds "Advertencia: ", because the shipment already
// exists.
void GenerarExpedicionSEUR_REST(const QString& Parametros, const QString& CfgServicioWeb, QString& Resultado,
                                int NumeroAlbaran)
{
    if (const QString falta = FaltaURL(CfgServicioWeb, {"URLAutenticacion", "URLEnvios", "URLEtiquetas"});
        !falta.isEmpty()) {
        Resultado += falta;
        return;
    }
    QJsonObject peticion;
    // The request is built before the log is opened and before any token is asked for, so a note
    // that cannot be read costs no call to SEUR and leaves no log to close.
    try {
        ObtenerDatosEnvioSEUR_REST(Parametros, NumeroAlbaran, peticion);
    } catch (const std::exception& e) {
        Resultado += QStringLiteral("Error: ") + QString::fromUtf8(e.what());
        return;
    }
    const QJsonDocument cuerpo(peticion);
    TMDServiciosWeb& md = TMDServiciosWeb::Instancia();
    QString avisos;
    // Collects logging problems apart from Resultado. They never stop the shipment and are only
    // added once it has been stored.
    const auto aviso = [&](const QString& A) {
        if (!A.isEmpty())
            avisos += QStringLiteral("Advertencia: ") + A + QStringLiteral("\r\n");
    };
    // The log state lives in the shared TMDServiciosWeb instance, so each return after this line
    // must be preceded by ReiniciarLog. The request is recorded before the token is asked for, and
    // is therefore logged even when the token is refused.
    md.IniciarLog(CfgServicioWeb, kSEUR, QStringLiteral("GenerarExpedicion_") + QString::number(NumeroAlbaran));
    aviso(md.RegistrarLogEnvio(QString::fromUtf8(cuerpo.toJson(QJsonDocument::Indented))));
    QString error;
    const QString token = ObtenerToken(CfgServicioWeb, error);
    if (token.isEmpty()) {
        md.ReiniciarLog();
        Resultado += error;
        return;
    }
    const auto envio =
        TMDServiciosWeb::PeticionRESTPost(Cfg(CfgServicioWeb, "URLEnvios").trimmed(), token, QString(), cuerpo);
    aviso(md.RegistrarLogRespuesta(envio->MsgError.isEmpty() ? envio->StringContent : envio->MsgError));
    // The log covers the shipment exchange only; it is closed here, before the status is judged,
    // so the returns below need not do it.
    md.ReiniciarLog();
    // Creation is accepted with 201 alone. Any other status, 200 included, is reported as a
    // refusal.
    if (envio->StatusCode != 201) {
        Resultado += MotivoRechazo(*envio);
        return;
    }
    const QJsonObject datos = envio->JSONContent.value(QStringLiteral("data")).toObject();
    const QString codigo = datos.value(QStringLiteral("shipmentCode")).toString();
    // The code is what gets stored in the note and what the label request asks for, so an accepted
    // answer without it cannot go on.
    if (codigo.isEmpty()) {
        Resultado += QStringLiteral("Error: SEUR no ha devuelto el código de la expedición.");
        return;
    }
    // The parcel codes are stored as one comma-separated text: "A" and "B" become "A,B".
    QStringList ecbs;
    for (const QJsonValue& v : datos.value(QStringLiteral("ecbs")).toArray())
        ecbs << v.toString();
    // Accepted: stored before anything else may fail.
    if (!TMDServiciosWeb::GrabarExpedicion(NumeroAlbaran, codigo, ecbs.join(u','))) {
        // SEUR already holds the shipment at this point, so the message carries its code. No
        // labels are requested.
        Resultado += QStringLiteral("Error: No se ha podido grabar la expedición ") + codigo
                     + QStringLiteral(" en el albarán.");
        return;
    }
    Resultado += avisos;
    const QString tipo = Cfg(CfgServicioWeb, "TipoEtiqueta");
    // The comparison is exact. "PDF" reads the "pdf" field and saves as PDF; any other type reads
    // "label" and saves as TXT.
    const bool pdf = tipo == QLatin1String("PDF");
    const QString url = Cfg(CfgServicioWeb, "URLEtiquetas").trimmed() + QStringLiteral("?code=")
                        + QString::fromLatin1(QUrl::toPercentEncoding(codigo)) + QStringLiteral("&type=")
                        + QString::fromLatin1(QUrl::toPercentEncoding(tipo))
                        + QStringLiteral("&entity=EXPEDITIONS&templateType=NORMAL&outputType=LABEL&qr=FALSE");
    // Uses the token obtained for the shipment; no second one is requested.
    const auto etiquetas = TMDServiciosWeb::PeticionRESTGet(url, token);
    if (etiquetas->StatusCode != 200) {
        // Skips the seven characters of "Error: " so that the text does not hold both words:
        // "Error: 404 - x" becomes "Advertencia: 404 - x".
        Resultado += QStringLiteral("Advertencia: ") + MotivoRechazo(*etiquetas).mid(7) + QStringLiteral("\r\n");
        return;
    }
    const QJsonArray lista = etiquetas->JSONContent.value(QStringLiteral("data")).toArray();
    if (lista.isEmpty()) {
        Resultado += QStringLiteral("Advertencia: SEUR no ha devuelto ninguna etiqueta de la expedición ") + codigo
                     + QStringLiteral(".\r\n");
        return;
    }
    // One label keeps the plain name; several are numbered so that all stay.
    for (qsizetype i = 0; i < lista.size(); ++i) {
        const QJsonObject e = lista[i].toObject();
        // The label arrives as base64 text inside the JSON and is decoded to bytes before it is
        // saved.
        const QByteArray bytes =
            QByteArray::fromBase64(e.value(pdf ? QStringLiteral("pdf") : QStringLiteral("label")).toString().toLatin1());
        // The index -1 stands for a single label; three labels pass 0, 1 and 2. Whatever
        // GuardarEtiqueta returns is added to the result for each label.
        Resultado += TMDServiciosWeb::GuardarEtiqueta(NumeroAlbaran, codigo, kSEUR, lista.size() > 1 ? int(i) : -1,
                                                      pdf ? QStringLiteral("PDF") : QStringLiteral("TXT"), bytes,
                                                      CfgServicioWeb);
    }
}

// Cancels at SEUR first and resets the note only after a 200. A refused token or cancellation
// therefore leaves the note's shipment data as it was.
void EliminarExpedicionSEUR_REST(const QString& IdEnvio, const QString& CfgServicioWeb, QString& Resultado,
                                 int NumeroAlbaran)
{
    if (const QString falta = FaltaURL(CfgServicioWeb, {"URLAutenticacion", "URLCancelarEnvios"}); !falta.isEmpty()) {
        Resultado += falta;
        return;
    }
    // The service takes a list of codes; here it always holds the one shipment, as in
    // {"codes":["X"]}.
    const QJsonDocument cuerpo(QJsonObject{{QStringLiteral("codes"), QJsonArray{IdEnvio}}});
    TMDServiciosWeb& md = TMDServiciosWeb::Instancia();
    QString avisos;
    const auto aviso = [&](const QString& A) {
        if (!A.isEmpty())
            avisos += QStringLiteral("Advertencia: ") + A + QStringLiteral("\r\n");
    };
    // Same pairing as in the creation: ReiniciarLog follows both when the token fails and once the
    // answer is recorded.
    md.IniciarLog(CfgServicioWeb, kSEUR, QStringLiteral("EliminarExpedicion_") + QString::number(NumeroAlbaran));
    aviso(md.RegistrarLogEnvio(QString::fromUtf8(cuerpo.toJson(QJsonDocument::Indented))));
    QString error;
    const QString token = ObtenerToken(CfgServicioWeb, error);
    if (token.isEmpty()) {
        md.ReiniciarLog();
        Resultado += error;
        return;
    }
    const auto r =
        TMDServiciosWeb::PeticionRESTPost(Cfg(CfgServicioWeb, "URLCancelarEnvios").trimmed(), token, QString(), cuerpo);
    aviso(md.RegistrarLogRespuesta(r->MsgError.isEmpty() ? r->StringContent : r->MsgError));
    md.ReiniciarLog();
    if (r->StatusCode != 200) {
        Resultado += MotivoRechazo(*r);
        return;
    }
    // SEUR has already accepted the cancellation here, so this error concerns the note alone.
    if (!TMDServiciosWeb::ReiniciarExpedicion(NumeroAlbaran, IdEnvio)) {
        Resultado += QStringLiteral("Error: No se ha podido anular la expedición en el albarán.");
        return;
    }
    Resultado += avisos;
}

} // namespace TMDServiciosWebSEURREST

// Gives the caller the two routines of this carrier as a table. Crear needs a lambda because its
// signature has an extra double, which is ignored here; Eliminar is assigned directly.
TRutinasTransportista RutinasSEURREST()
{
    TRutinasTransportista r;
    r.Crear = [](const QString& P, const QString& C, QString& R, double, int N) {
        TMDServiciosWebSEURREST::GenerarExpedicionSEUR_REST(P, C, R, N);
    };
    r.Eliminar = TMDServiciosWebSEURREST::EliminarExpedicionSEUR_REST;
    return r;
}
