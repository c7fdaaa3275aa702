// DHL Parcel over REST. Each operation makes its own requests with only the
// headers it needs, so nothing of it (its bearer token above all) is left
// behind for another carrier's call. A token DHL Parcel does not give is an
// "Error: <status> - …", never an empty result. The shipment is stored as
// soon as DHL Parcel answers its tracking number; a label that cannot be
// read, stored or printed after that is a warning.
#include "shipping/carriers/TransportistaDHLParcel.h"

#include "helpers/Numeros.h"
#include "helpers/Sistema.h"
#include "platform/services/ClienteHTTP.h"
#include "shipping/carriers/DatosExpedicion.h"
#include "shipping/carriers/TMDServiciosWeb.h"
#include "shipping/carriers/TMDServiciosWebExt.h"
#include "shipping/carriers/Transportistas.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <stdexcept>

namespace dhlParcel {

// The words of DHL Parcel's requests and answers, in one place.
struct TCamposDHLParcel {
    // The token request.
    const char* Usuario = "Username";
    // Only the name of the member stands here; its value is read through SecretoConfiguracion in
    // CuerpoTokenDHLParcel, apart from the plain configuration values.
    const char* Clave = "Password";
    // The shipment, members in the order they are sent.
    const char* Cliente = "Customer";
    const char* Destinatario = "Receiver";
    const char* Remitente = "Sender";
    const char* Referencia = "Reference";
    const char* Bultos = "Quantity";
    const char* Peso = "Weight";
    // ObtenerDatosEnvioDHLParcel fills this with "D" or "P", unless the TipoPortes parameter
    // brings a text of its own, which is sent unchanged.
    const char* Portes = "CODExpenses";
    const char* Incoterms = "Incoterms";
    const char* Formato = "Format";
    // The members of an address (the sender has no country).
    const char* Nombre = "Name";
    const char* Direccion = "Address";
    const char* Poblacion = "City";
    const char* CodigoPostal = "PostalCode";
    const char* Pais = "Country";
    // The answers.
    const char* Seguimiento = "Tracking";
    const char* Etiqueta = "Label";
    const char* Mensaje = "Message";
    // The cancellation's query.
    const char* Anulacion = "?Year=0&Tracking=%1&Action=DELETE";
};
const TCamposDHLParcel kCamposDHLParcel{};

// Names the carrier both when the log is opened and when the label is stored, so both use one
// spelling.
const QString kDHLParcel = QStringLiteral("DHLParcel");

// Two parameter texts reach these routines: the service's configuration, read here (addresses,
// user), and the lines of the shipment, read by ParametroDHLParcel. A key has to be asked of the
// text it belongs to.
QString CfgDHLParcel(const QString& CfgServicioWeb, const char* Clave)
{
    return TMDServiciosWeb::ValorConfiguracion(CfgServicioWeb, QLatin1String(Clave));
}

// An empty result counts as "not given" for the callers, which then fall back to the value read
// from the delivery note.
QString ParametroDHLParcel(const QString& Lineas, const char* Clave)
{
    return TMDServiciosWeb::ValorLineas(Lineas, QLatin1String(Clave));
}

QString CampoDHLParcel(const char* Nombre)
{
    return QLatin1String(Nombre);
}

// One request with the headers of the service and, when given, the token.
bool EnviarDHLParcel(const QString& Metodo, const QString& Url, const QString& Token, const QByteArray& Cuerpo,
                     fw::services::TRespuestaHTTP& Respuesta, QString& Motivo)
{
    QList<QPair<QString, QString>> cabeceras{{QStringLiteral("Accept"), QStringLiteral("*/*")},
                                             {QStringLiteral("Content-Type"), QStringLiteral("application/json")},
                                             {QStringLiteral("Cache-Control"), QStringLiteral("no-cache")}};
    // The token request itself has no token yet and passes an empty one, so it goes out without an
    // Authorization header.
    if (!Token.isEmpty())
        cabeceras.append({QStringLiteral("Authorization"), QStringLiteral("Bearer ") + Token});
    fw::services::TClienteHTTP http;
    http.TiempoMaximoSegundos = TMDServiciosWeb::TiempoMaximoSegundos();
    // True means only that an answer arrived, whatever its status: a 401 or a 500 also returns
    // true. Each caller has to look at Respuesta.Codigo before it uses the body.
    if (http.Enviar(Metodo, Url, cabeceras, Cuerpo, Respuesta, Motivo))
        return true;
    // Callers put Motivo straight after "Error: ", so a failure without a reason gets one here
    // instead of leaving that line bare.
    if (Motivo.isEmpty())
        Motivo = QStringLiteral("Sin respuesta de ") + Url;
    return false;
}

// A body that is not JSON, or is an array, gives an empty object, just as "{}" does. EsObjeto
// tells them apart: true for "{}", false for "[1]" or a text. Callers that only look for an
// optional member can leave it out.
QJsonObject ObjetoJSONDHLParcel(const QByteArray& Cuerpo, bool* EsObjeto = nullptr)
{
    const QJsonDocument d = QJsonDocument::fromJson(Cuerpo);
    if (EsObjeto)
        *EsObjeto = d.isObject();
    return d.object();
}

// What can be told of an answer's body: its first 200 characters on one line.
QString TextoRespuestaDHLParcel(const QByteArray& Cuerpo)
{
    // White space is collapsed before the cut, so the 200 characters hold text rather than
    // indentation, and line breaks cannot split the message.
    const QString t = QString::fromUtf8(Cuerpo).simplified().left(200);
    return t.isEmpty() ? QStringLiteral("La respuesta del transportista está vacía.") : t;
}

// A refused call: DHL Parcel's Message when the answer holds one, else the
// status and what can be told of the answer.
QString MotivoRechazoDHLParcel(const fw::services::TRespuestaHTTP& R)
{
    // Going through QVariant also accepts a Message sent as a number (12 becomes "12"). A missing
    // member, or one that is an object, gives an empty text and leads to the status line below.
    const QString mensaje =
        ObjetoJSONDHLParcel(R.Cuerpo).value(CampoDHLParcel(kCamposDHLParcel.Mensaje)).toVariant().toString();
    if (!mensaje.isEmpty())
        return QStringLiteral("Error: ") + mensaje;
    // The status is put in before the answer's text is joined on, so a "%1" inside that text is
    // left as it came.
    return QStringLiteral("Error: %1 - ").arg(R.Codigo) + TextoRespuestaDHLParcel(R.Cuerpo);
}

} // namespace dhlParcel

namespace TMDServiciosWebDHLParcel {

using namespace dhlParcel;

int PausaDHLParcelMs()
{
    return 5 * TMDServiciosWeb::EsperaEtiquetaMs();
}

void ObtenerDatosEnvioDHLParcel(const QString& Parametros, int NumeroAlbaran, fw::TEscritorJSON& Envio)
{
    // A redefined routine fills a QJsonObject instead of the writer. Its members are copied one by
    // one into the object already open in Envio, and since QJsonObject iterates by key they go out
    // in key order.
    if (TMDServiciosWeb::EsRutinaRedefinida(QStringLiteral("ObtenerDatosEnvioDHLParcel"))) {
        QJsonObject envio;
        TMDServiciosWebExt::ObtenerDatosEnvioDHLParcel(Parametros, NumeroAlbaran, envio);
        for (auto it = envio.begin(); it != envio.end(); ++it)
            Envio.Nombre(it.key()).Valor(it.value());
        return;
    }
    const QString nombre = ParametroDHLParcel(Parametros, "NombreORazonSocial");
    TMDServiciosWeb_DatosExpedicion d;
    // The name option is passed on only when the parameters hold it; otherwise the reader gets an
    // empty option text.
    TMDServiciosWebDatos::ObtenerDatosExpedicionAlbaran(
        NumeroAlbaran, d, nombre.isEmpty() ? QString() : QStringLiteral("NombreORazonSocial=") + nombre);

    // CodigoCliente wins; the service's own word, Customer, is looked up only when that one is
    // empty.
    QString cliente = ParametroDHLParcel(Parametros, "CodigoCliente");
    if (cliente.isEmpty())
        cliente = ParametroDHLParcel(Parametros, "Customer");
    Envio.Miembro(CampoDHLParcel(kCamposDHLParcel.Cliente), cliente);
    // The address members use the same names for receiver and sender, so each object must be
    // closed before the next is opened, or the second address would be written inside the first.
    Envio.Nombre(CampoDHLParcel(kCamposDHLParcel.Destinatario)).AbrirObjeto();
    Envio.Miembro(CampoDHLParcel(kCamposDHLParcel.Nombre), d.Destinatario_Nombre)
        .Miembro(CampoDHLParcel(kCamposDHLParcel.Direccion), d.Destinatario_Direccion)
        .Miembro(CampoDHLParcel(kCamposDHLParcel.Poblacion), d.Destinatario_Poblacion)
        .Miembro(CampoDHLParcel(kCamposDHLParcel.CodigoPostal), d.Destinatario_CodigoPostal)
        .Miembro(CampoDHLParcel(kCamposDHLParcel.Pais), d.Destinatario_CodigoPais)
        .CerrarObjeto();
    Envio.Nombre(CampoDHLParcel(kCamposDHLParcel.Remitente)).AbrirObjeto();
    Envio.Miembro(CampoDHLParcel(kCamposDHLParcel.Nombre), d.Emisor_Nombre)
        .Miembro(CampoDHLParcel(kCamposDHLParcel.Direccion), d.Emisor_Direccion)
        .Miembro(CampoDHLParcel(kCamposDHLParcel.Poblacion), d.Emisor_Poblacion)
        .Miembro(CampoDHLParcel(kCamposDHLParcel.CodigoPostal), d.Emisor_CodigoPostal)
        .CerrarObjeto();
    Envio.Miembro(CampoDHLParcel(kCamposDHLParcel.Referencia), QString::number(NumeroAlbaran));

    // The parameter replaces the note's count only when it is present, and it must be a whole
    // number: " 3 " gives 3, while "2,5" or a text of blanks throws. GenerarExpedicionDHLParcel
    // catches that before it has sent anything.
    int bultos = d.Bultos;
    if (const QString v = ParametroDHLParcel(Parametros, "NumeroBultos"); !v.isEmpty()) {
        bool ok = false;
        bultos = v.trimmed().toInt(&ok);
        if (!ok)
            throw std::runtime_error(
                QStringLiteral("El número de bultos '%1' no es un número entero.").arg(v).toStdString());
    }
    Envio.Nombre(CampoDHLParcel(kCamposDHLParcel.Bultos)).Entero(bultos);
    const QString peso = ParametroDHLParcel(Parametros, "Peso");
    Envio.Nombre(CampoDHLParcel(kCamposDHLParcel.Peso)).Decimal(peso.isEmpty() ? d.Peso : TextoAFloat(peso, QString()));

    // A given TipoPortes goes out as it is. Otherwise the note's exact word "Debidos" becomes "D"
    // and every other value, an empty one included, becomes "P".
    QString portes = ParametroDHLParcel(Parametros, "TipoPortes");
    if (portes.isEmpty())
        portes = d.TipoPortes == QLatin1String("Debidos") ? QStringLiteral("D") : QStringLiteral("P");
    Envio.Miembro(CampoDHLParcel(kCamposDHLParcel.Portes), portes);
    QString incoterms = ParametroDHLParcel(Parametros, "Incoterms");
    if (incoterms.isEmpty())
        incoterms = d.Incoterms;
    Envio.Miembro(CampoDHLParcel(kCamposDHLParcel.Incoterms), incoterms);
    // The same parameter later decides whether GenerarExpedicionDHLParcel stores the returned
    // label as PDF or TXT, so the format asked for and the format stored go together.
    Envio.Miembro(CampoDHLParcel(kCamposDHLParcel.Formato), ParametroDHLParcel(Parametros, "TipoEtiqueta"));
}

// Opens and closes the object around the members, since ObtenerDatosEnvioDHLParcel expects one
// already open. Its exceptions pass through to the caller.
QByteArray CuerpoEnvioDHLParcel(const QString& Parametros, int NumeroAlbaran)
{
    fw::TEscritorJSON j;
    j.AbrirObjeto();
    ObtenerDatosEnvioDHLParcel(Parametros, NumeroAlbaran, j);
    j.CerrarObjeto();
    return j.Resultado();
}

QByteArray CuerpoTokenDHLParcel(const QString& CfgServicioWeb)
{
    fw::TEscritorJSON j;
    j.AbrirObjeto()
        .Miembro(CampoDHLParcel(kCamposDHLParcel.Usuario), CfgDHLParcel(CfgServicioWeb, "Usuario"))
        .Miembro(CampoDHLParcel(kCamposDHLParcel.Clave),
                 TMDServiciosWeb::SecretoConfiguracion(CfgServicioWeb, QStringLiteral("ClaveAcceso")))
        .CerrarObjeto();
    return j.Resultado();
}

// Blocks the calling thread for the pause and then asks for a new token; none is kept between
// operations. Callers test the returned text for being empty and read Error only in that case.
QString ObtenerTokenDHLParcel(const QString& CfgServicioWeb, QString& Error)
{
    Esperar(PausaDHLParcelMs());
    fw::services::TRespuestaHTTP r;
    QString motivo;
    if (!EnviarDHLParcel(QStringLiteral("POST"), CfgDHLParcel(CfgServicioWeb, "URLAutenticacion").trimmed(), QString(),
                         CuerpoTokenDHLParcel(CfgServicioWeb), r, motivo)) {
        Error = QStringLiteral("Error: ") + motivo;
        return QString();
    }
    // The token may come as a JSON string: its quotes go.
    QString token = QString::fromUtf8(r.Cuerpo);
    token.remove(u'"');
    token = token.trimmed();
    if (r.Codigo != 200 || token.isEmpty()) {
        const QString mensaje =
            ObjetoJSONDHLParcel(r.Cuerpo).value(CampoDHLParcel(kCamposDHLParcel.Mensaje)).toVariant().toString();
        // The status leads in all three cases; what follows is the Message if there is one, a
        // fixed sentence for a blank body, or else the start of the body. A 401 with the Message
        // "Denied" gives "Error: 401 - Denied".
        Error = QStringLiteral("Error: %1 - ").arg(r.Codigo)
                + (!mensaje.isEmpty()             ? mensaje
                   : r.Cuerpo.trimmed().isEmpty() ? QStringLiteral("DHL Parcel no ha devuelto el token de acceso.")
                                                  : TextoRespuestaDHLParcel(r.Cuerpo));
        return QString();
    }
    // A token goes into a header: it may hold no line break nor control sign.
    for (const QChar ch : token)
        if (ch.unicode() < 32 || ch.unicode() == 127) {
            // The message gives only the status and leaves out the rejected token.
            Error = QStringLiteral("Error: %1 - El token de acceso de DHL Parcel no es válido.").arg(r.Codigo);
            return QString();
        }
    return token;
}

// Works in a fixed order: check the configuration, build the body, get a token, post, store the
// tracking number, then deal with the label. Resultado is only appended to: a line with "Error: "
// ends the operation, one with "Advertencia: " does not.
void GenerarExpedicionDHLParcel(const QString& Parametros, const QString& CfgServicioWeb, QString& Resultado,
                                int NumeroAlbaran)
{
    const QString url = CfgDHLParcel(CfgServicioWeb, "URL").trimmed();
    // Both addresses are checked before any work, because the token request would otherwise be
    // made for a shipment that has nowhere to go.
    if (url.isEmpty() || CfgDHLParcel(CfgServicioWeb, "URLAutenticacion").trimmed().isEmpty()) {
        Resultado += kFaltaURL;
        return;
    }
    QByteArray cuerpo;
    // The body is built before the token is asked for, so a note that cannot be read or a wrong
    // package count ends here without any request.
    try {
        cuerpo = CuerpoEnvioDHLParcel(Parametros, NumeroAlbaran);
    } catch (const std::exception& e) {
        Resultado += QStringLiteral("Error: ") + QString::fromUtf8(e.what());
        return;
    }
    TMDServiciosWeb& md = TMDServiciosWeb::Instancia();
    // Warnings wait here until the shipment is stored. The error returns before that point leave
    // them out, so the user then sees the error alone.
    QString avisos;
    const auto aviso = [&](const QString& A) {
        if (!A.isEmpty())
            avisos += QStringLiteral("Advertencia: ") + A + QStringLiteral("\r\n");
    };
    // From here until ReiniciarLog the log belongs to this operation, so each way out in between
    // has to reset it, the missing token included.
    md.IniciarLog(CfgServicioWeb, kDHLParcel, QStringLiteral("GenerarExpedicion_") + QString::number(NumeroAlbaran));
    aviso(md.RegistrarLogEnvio(QString::fromLatin1(cuerpo)));
    QString error;
    const QString token = ObtenerTokenDHLParcel(CfgServicioWeb, error);
    if (token.isEmpty()) {
        md.ReiniciarLog();
        Resultado += error;
        return;
    }
    Esperar(PausaDHLParcelMs());
    fw::services::TRespuestaHTTP r;
    QString motivo;
    const bool contesta = EnviarDHLParcel(QStringLiteral("POST"), url, token, cuerpo, r, motivo);
    // The log gets either the answer's body or, when none came, the reason, so an exchange that
    // failed leaves its trace too.
    aviso(md.RegistrarLogRespuesta(contesta ? QString::fromUtf8(r.Cuerpo) : motivo));
    // Reset before the answer is judged, so none of the returns below needs to care about the log.
    md.ReiniciarLog();
    if (!contesta) {
        Resultado += QStringLiteral("Error: ") + motivo;
        return;
    }
    if (r.Codigo != 200) {
        Resultado += MotivoRechazoDHLParcel(r);
        return;
    }
    bool objeto = false;
    const QJsonObject respuesta = ObjetoJSONDHLParcel(r.Cuerpo, &objeto);
    if (!objeto) {
        Resultado += QStringLiteral("Error: 200 - La respuesta de DHL Parcel no se puede leer: ")
                     + TextoRespuestaDHLParcel(r.Cuerpo);
        return;
    }
    // Read through QVariant so that a tracking number sent as a JSON number is taken as well as
    // one sent as a string.
    const QString seguimiento =
        respuesta.value(CampoDHLParcel(kCamposDHLParcel.Seguimiento)).toVariant().toString().trimmed();
    if (seguimiento.isEmpty()) {
        Resultado += QStringLiteral("Error: 200 - DHL Parcel no ha devuelto el número de seguimiento.");
        return;
    }
    // Accepted: stored before anything else may fail.
    if (!TMDServiciosWeb::GrabarExpedicion(NumeroAlbaran, seguimiento, QString())) {
        // DHL Parcel already has the shipment at this point, so the message carries the tracking
        // number: without it the user could not find or cancel it.
        Resultado += QStringLiteral("Error: No se ha podido grabar la expedición ") + seguimiento
                     + QStringLiteral(" en el albarán.");
        return;
    }
    Resultado += avisos;
    // Unlike the tracking number, the label must be a JSON string; anything else reads as empty.
    // An answer without a label is a normal end with the shipment already stored.
    const QString etiqueta = respuesta.value(CampoDHLParcel(kCamposDHLParcel.Etiqueta)).toString();
    if (etiqueta.isEmpty())
        return;
    // Decoding is strict: by default Qt skips characters outside the Base64 alphabet and would
    // hand on a damaged label, whereas this option makes the result test false and leads to the
    // warning.
    const auto bytes = QByteArray::fromBase64Encoding(etiqueta.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!bytes) {
        Resultado += QStringLiteral("Advertencia: La etiqueta de la expedición ") + seguimiento
                     + QStringLiteral(" no se puede leer.\r\n");
        return;
    }
    // Only the exact word "PDF" is stored as PDF; an empty parameter or any other format is stored
    // as TXT.
    const bool pdf = ParametroDHLParcel(Parametros, "TipoEtiqueta") == QLatin1String("PDF");
    Resultado += TMDServiciosWeb::GuardarEtiqueta(NumeroAlbaran, seguimiento, kDHLParcel, -1,
                                                  pdf ? QStringLiteral("PDF") : QStringLiteral("TXT"), bytes.decoded,
                                                  CfgServicioWeb);
}

// Cancels at DHL Parcel first and resets the note only after an accepted answer, so a refusal
// leaves the note with its tracking number and the call can be repeated.
void EliminarExpedicionDHLParcel(const QString& IdEnvio, const QString& CfgServicioWeb, QString& Resultado,
                                 int NumeroAlbaran)
{
    const QString url = CfgDHLParcel(CfgServicioWeb, "URL").trimmed();
    if (url.isEmpty() || CfgDHLParcel(CfgServicioWeb, "URLAutenticacion").trimmed().isEmpty()) {
        Resultado += kFaltaURL;
        return;
    }
    QString error;
    const QString token = ObtenerTokenDHLParcel(CfgServicioWeb, error);
    if (token.isEmpty()) {
        Resultado += error;
        return;
    }
    // The id goes in the query as a value of its own.
    const QString direccion =
        url
        + QString::fromLatin1(kCamposDHLParcel.Anulacion).arg(QString::fromLatin1(QUrl::toPercentEncoding(IdEnvio)));
    Esperar(PausaDHLParcelMs());
    fw::services::TRespuestaHTTP r;
    QString motivo;
    if (!EnviarDHLParcel(QStringLiteral("GET"), direccion, token, QByteArray(), r, motivo)) {
        Resultado += QStringLiteral("Error: ") + motivo;
        return;
    }
    if (r.Codigo != 200) {
        Resultado += MotivoRechazoDHLParcel(r);
        return;
    }
    // The object's members are not read: status 200 together with a JSON object is what counts as
    // accepted. An HTML page sent with 200 is reported as unreadable and the note stays as it is.
    bool objeto = false;
    ObjetoJSONDHLParcel(r.Cuerpo, &objeto);
    if (!objeto) {
        Resultado += QStringLiteral("Error: 200 - La respuesta de DHL Parcel no se puede leer: ")
                     + TextoRespuestaDHLParcel(r.Cuerpo);
        return;
    }
    if (!TMDServiciosWeb::ReiniciarExpedicion(NumeroAlbaran, IdEnvio))
        Resultado += QStringLiteral("Error: No se ha podido anular la expedición en el albarán.");
}

} // namespace TMDServiciosWebDHLParcel

// Fits the DHL Parcel routines to the common table. Creation needs a lambda because the table also
// passes the note's total, which this carrier does not use; the cancellation already has the
// table's parameters.
TRutinasTransportista RutinasDHLParcel()
{
    TRutinasTransportista r;
    r.Crear = [](const QString& P, const QString& C, QString& R, double, int N) {
        TMDServiciosWebDHLParcel::GenerarExpedicionDHLParcel(P, C, R, N);
    };
    r.Eliminar = TMDServiciosWebDHLParcel::EliminarExpedicionDHLParcel;
    return r;
}
