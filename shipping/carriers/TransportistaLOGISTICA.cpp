// LOGISTICA over JSON. Each request is made afresh with LOGISTICA's own
// headers only: no header of another carrier's call (a bearer token above
// all) reaches its host. The creation's checksum counts the packages that
// the request sends, so that the two always agree. The expedition is stored
// as soon as LOGISTICA answers it; a label that cannot be read, stored or
// printed after that is a warning.
#include "shipping/carriers/TransportistaLOGISTICA.h"

#include "helpers/Numeros.h"
#include "platform/services/ClienteHTTP.h"
#include "shipping/carriers/DatosExpedicion.h"
#include "shipping/carriers/TMDServiciosWeb.h"
#include "shipping/carriers/TMDServiciosWebExt.h"
#include "shipping/carriers/Transportistas.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <stdexcept>

namespace logistica {

// The words of LOGISTICA's requests and answers, in one place; the
// members of a request in the order they are sent.
struct TCamposLOGISTICA {
    const char* Cabecera = "Header";
    const char* Proveedor = "ProviderCode";
    // TextoRegistroLOGISTICA spells this word out again in its search pattern. Change both
    // together, or the checksum would reach the log unmasked.
    const char* Checksum = "CheckSum";
    const char* TipoPeticion = "RequestType";
    const char* ConEtiquetas = "NeedLabels";
    const char* Expediciones = "Expeditions";
    // An expedition of the creation.
    const char* Destino = "ClientDestination";
    const char* CodigoExterno = "ExternalCode";
    const char* CIF = "CIF";
    const char* Nombre = "Name";
    const char* CodigoPostal = "CP";
    const char* Poblacion = "Town";
    const char* Direccion = "Address";
    const char* Pais = "Country";
    const char* FechaRecogida = "PickupDate";
    const char* Horario = "Schedule";
    const char* Portes = "PortType";
    const char* Bultos = "Packages";
    const char* Referencia = "Reference";
    const char* Kilos = "Kilos";
    const char* Material = "Material";
    // The expedition of a cancellation, and of an answer.
    const char* IdExpedicion = "ExpeditionId";
    // The answers.
    const char* Correcto = "ResultOK";
    const char* CodigoError = "ErrorCode";
    const char* Mensaje = "MsgKO";
    const char* EtiquetaCorrecta = "ContentLabelOK";
    const char* Etiqueta = "ContentLabel";
    const char* TodasCorrectas = "ContentAllLabelsOK";
    const char* Todas = "ContentAllLabels";
};
// The default values of the struct are the data, so one constant instance serves every request and
// answer in this file.
const TCamposLOGISTICA kCamposLOGISTICA{};

// The request type goes out twice, as the RequestType member and inside the checksum. Both uses
// take these constants, so that the two cannot differ.
constexpr int kPeticionCreacion = 1;
constexpr int kPeticionAnulacion = 2;

const QString kLOGISTICA = QStringLiteral("LOGISTICA");

QString CfgLOGISTICA(const QString& CfgServicioWeb, const char* Clave)
{
    return TMDServiciosWeb::ValorConfiguracion(CfgServicioWeb, QLatin1String(Clave));
}

// An empty result is taken by the callers as "not given": the package count, the carriage type and
// the weight then come from the note, while a missing service type is an error.
QString ParametroLOGISTICA(const QString& Lineas, const char* Clave)
{
    return TMDServiciosWeb::ValorLineas(Lineas, QLatin1String(Clave));
}

QString CampoLOGISTICA(const char* Nombre)
{
    return QLatin1String(Nombre);
}

// A member of an answer as text, whether LOGISTICA writes it as a string,
// a number or a truth value.
QString TextoMiembroLOGISTICA(const QJsonObject& O, const char* Nombre)
{
    // A member that is missing or null falls through to toString() and comes out as empty text, so
    // callers test for empty rather than for presence.
    const QJsonValue v = O.value(CampoLOGISTICA(Nombre));
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // QJsonValue::toString() gives empty text for a number, hence the separate case. With 17
    // significant digits a numeric id such as 123456789012 comes out in full, not in exponent
    // form.
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 17);
    return v.toString();
}

// Holds only for an explicit false, either the JSON value or the text in any case. A missing
// member is neither false here nor true in MiembroCiertoLOGISTICA, so the two are not opposites
// and cannot replace each other.
bool MiembroFalsoLOGISTICA(const QJsonObject& O, const char* Nombre)
{
    return TextoMiembroLOGISTICA(O, Nombre).compare(QLatin1String("false"), Qt::CaseInsensitive) == 0;
}

// Needs an explicit true. It guards the reading of labels, so an answer that says nothing about a
// label is treated as having none.
bool MiembroCiertoLOGISTICA(const QJsonObject& O, const char* Nombre)
{
    return TextoMiembroLOGISTICA(O, Nombre).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// The package count that the creation sends: the parameter when given.
int BultosEnvioLOGISTICA(const QString& Parametros, int BultosAlbaran)
{
    // Blanks around the number are accepted, so " 3 " gives 3. Text such as "2.5" or "abc" throws,
    // and GenerarExpedicionLOGISTICA turns that into an error before anything is sent.
    const QString v = ParametroLOGISTICA(Parametros, "NumeroBultos");
    if (v.isEmpty())
        return BultosAlbaran;
    bool ok = false;
    const int n = v.trimmed().toInt(&ok);
    if (!ok)
        throw std::runtime_error(
            QStringLiteral("El número de bultos '%1' no es un número entero.").arg(v).toStdString());
    return n;
}

// The service type as the number LOGISTICA expects.
void EscribirHorarioLOGISTICA(fw::TEscritorJSON& J, const QString& TipoServicio)
{
    // At most 15 digits, which always fit in the 64 bits of toLongLong(), so the conversion below
    // needs no overflow check. "24" is written as an integer; "1.5" or "+5" goes on to the decimal
    // branch.
    static const QRegularExpression entero(QStringLiteral("^-?[0-9]{1,15}$"));
    const QString t = TipoServicio.trimmed();
    if (entero.match(t).hasMatch()) {
        J.Entero(t.toLongLong());
        return;
    }
    bool ok = false;
    const double d = t.toDouble(&ok);
    // Nothing has been written to J yet when this throws, but the caller has already written the
    // member's name. The half-made body is dropped with its writer as the exception leaves
    // CuerpoEnvioLOGISTICA.
    if (!ok)
        throw std::runtime_error((t.isEmpty()
                                      ? QStringLiteral("No se ha especificado el tipo de servicio (TipoServicio).")
                                      : QStringLiteral("El tipo de servicio '%1' no es un número.").arg(TipoServicio))
                                     .toStdString());
    J.Decimal(d);
}

// The request's text as it may be logged: the checksum, which stands for
// the access key, hidden.
QString TextoRegistroLOGISTICA(const QByteArray& Cuerpo)
{
    // The two groups keep the member's name and the closing quote, and only the value between them
    // is replaced: "CheckSum":"ab12" becomes "CheckSum":"********". Blanks around the colon are
    // allowed for, so the writer's spacing does not matter.
    static const QRegularExpression checksum(QStringLiteral("(\"CheckSum\"\\s*:\\s*\")[^\"]*(\")"));
    QString t = QString::fromLatin1(Cuerpo);
    t.replace(checksum, QStringLiteral("\\1********\\2"));
    return t;
}

// One POST with LOGISTICA's own headers and nothing else.
bool EnviarLOGISTICA(const QString& Url, const QByteArray& Cuerpo, fw::services::TRespuestaHTTP& Respuesta,
                     QString& Motivo)
{
    fw::services::TClienteHTTP http;
    http.TiempoMaximoSegundos = TMDServiciosWeb::TiempoMaximoSegundos();
    // True means only that an answer was obtained. Its HTTP code is not looked at here;
    // LeerRespuestaLOGISTICA judges it.
    if (http.Enviar(QStringLiteral("POST"), Url,
                    {{QStringLiteral("Accept"), QStringLiteral("application/json")},
                     {QStringLiteral("Content-Type"), QStringLiteral("application/json")}},
                    Cuerpo, Respuesta, Motivo))
        return true;
    // Callers put Motivo straight after "Error: ", so a failure never leaves with an empty reason.
    if (Motivo.isEmpty())
        Motivo = QStringLiteral("Sin respuesta de ") + Url;
    return false;
}

// The answer as a JSON object; empty with the reason in Error when it is
// none or the call was refused by HTTP.
QJsonObject LeerRespuestaLOGISTICA(const fw::services::TRespuestaHTTP& R, QString& Error)
{
    // Parsed before the HTTP code is checked, because a refusal may also carry a JSON body whose
    // MsgKO explains it better than the raw text. A body that does not parse gives a document for
    // which isObject() is false.
    const QJsonDocument d = QJsonDocument::fromJson(R.Cuerpo);
    // Blanks and line breaks are collapsed and the text cut at 200 characters, so that a whole
    // HTML error page does not end up in the user's message.
    const QString texto = QString::fromUtf8(R.Cuerpo).simplified().left(200);
    if (R.Codigo < 200 || R.Codigo > 299) {
        const QString mensaje = d.isObject() ? TextoMiembroLOGISTICA(d.object(), kCamposLOGISTICA.Mensaje) : QString();
        // The reason is the first one available: MsgKO, then the raw text, then a fixed phrase. A
        // 500 with MsgKO "CP" gives "Error: 500 - CP"; with an empty body it gives "Error: 500 -
        // Sin respuesta.".
        Error = QStringLiteral("Error: %1 - ").arg(R.Codigo)
                + (!mensaje.isEmpty() ? mensaje
                   : texto.isEmpty()  ? QStringLiteral("Sin respuesta.")
                                      : texto);
        return QJsonObject();
    }
    if (!d.isObject()) {
        Error = QStringLiteral("Error: %1 - La respuesta de LOGISTICA no se puede leer: ").arg(R.Codigo)
                + (texto.isEmpty() ? QStringLiteral("vacía.") : texto);
        // The empty object alone does not mark a failure, since {} is also a readable answer.
        // Callers must test Error.
        return QJsonObject();
    }
    return d.object();
}

// Code and message joined by a dash: ErrorCode 12 with MsgKO "CP" gives "Error: 12-CP". The code
// may come as a number or as text, as TextoMiembroLOGISTICA takes both.
QString RechazoLOGISTICA(const QJsonObject& Respuesta)
{
    return QStringLiteral("Error: ") + TextoMiembroLOGISTICA(Respuesta, kCamposLOGISTICA.CodigoError) + u'-'
           + TextoMiembroLOGISTICA(Respuesta, kCamposLOGISTICA.Mensaje);
}

} // namespace logistica

namespace TMDServiciosWebLOGISTICA {

using namespace logistica;

// The four parts are joined in this order with no separator before hashing. User "AB", 3 packages,
// type 1 and key "K" hash the text "AB31K".
QString ChecksumLOGISTICA(const QString& Usuario, int Bultos, int TipoPeticion, const QString& ClaveAcceso)
{
    return TMDServiciosWeb::CalcularHashSHA1(Usuario + QString::number(Bultos) + QString::number(TipoPeticion)
                                             + ClaveAcceso);
}

// Writes members into an object that the caller has already opened and leaves it open;
// CuerpoEnvioLOGISTICA opens and closes it. Throws when the package count or the service type is
// not a valid number.
void ObtenerDatosEnvioLOGISTICA(const QString& Parametros, const QString& Usuario, fw::TEscritorJSON& Envio,
                                int NumeroAlbaran, const QString& ClaveAcceso)
{
    // A redefined routine replaces the whole content: neither the note's data nor the checksum is
    // worked out below in that case.
    if (TMDServiciosWeb::EsRutinaRedefinida(QStringLiteral("ObtenerDatosEnvioLOGISTICA"))) {
        QJsonObject envio;
        TMDServiciosWebExt::ObtenerDatosEnvioLOGISTICA(Parametros, Usuario, envio, NumeroAlbaran, ClaveAcceso);
        // The header first, as LOGISTICA reads it.
        for (const char* n : {kCamposLOGISTICA.Cabecera, kCamposLOGISTICA.Expediciones})
            if (envio.contains(CampoLOGISTICA(n)))
                Envio.Nombre(CampoLOGISTICA(n)).Valor(envio.value(CampoLOGISTICA(n)));
        // QJsonObject walks its keys in sorted order, not in the order of insertion. The two
        // members written above are skipped here so that none appears twice.
        for (auto it = envio.begin(); it != envio.end(); ++it)
            if (it.key() != CampoLOGISTICA(kCamposLOGISTICA.Cabecera)
                && it.key() != CampoLOGISTICA(kCamposLOGISTICA.Expediciones))
                Envio.Nombre(it.key()).Valor(it.value());
        return;
    }
    const QString nombre = ParametroLOGISTICA(Parametros, "NombreORazonSocial");
    TMDServiciosWeb_DatosExpedicion d;
    // A name given in the parameters is handed over as a "NombreORazonSocial=" line; without one
    // the last argument is empty.
    TMDServiciosWebDatos::ObtenerDatosExpedicionAlbaran(
        NumeroAlbaran, d, nombre.isEmpty() ? QString() : QStringLiteral("NombreORazonSocial=") + nombre);
    // Settled before the first member is written, because the checksum in the header needs it as
    // much as Packages does further down. Using d.Bultos in either place would break the match
    // whenever NumeroBultos is given.
    const int bultos = BultosEnvioLOGISTICA(Parametros, d.Bultos);

    Envio.Nombre(CampoLOGISTICA(kCamposLOGISTICA.Cabecera)).AbrirObjeto();
    Envio.Miembro(CampoLOGISTICA(kCamposLOGISTICA.Proveedor), Usuario)
        .Miembro(CampoLOGISTICA(kCamposLOGISTICA.Checksum),
                 ChecksumLOGISTICA(Usuario, bultos, kPeticionCreacion, ClaveAcceso))
        .Nombre(CampoLOGISTICA(kCamposLOGISTICA.TipoPeticion))
        .Entero(kPeticionCreacion)
        .Nombre(CampoLOGISTICA(kCamposLOGISTICA.ConEtiquetas))
        .Logico(true)
        .CerrarObjeto();

    // The list holds a single expedition, whose object stays open until the last lines of this
    // function.
    Envio.Nombre(CampoLOGISTICA(kCamposLOGISTICA.Expediciones)).AbrirLista().AbrirObjeto();
    Envio.Nombre(CampoLOGISTICA(kCamposLOGISTICA.Destino)).AbrirObjeto();
    Envio.Miembro(CampoLOGISTICA(kCamposLOGISTICA.CodigoExterno), QString::number(d.Destinatario_CodigoCliente))
        .Miembro(CampoLOGISTICA(kCamposLOGISTICA.CIF), d.Destinatario_CIF)
        .Miembro(CampoLOGISTICA(kCamposLOGISTICA.Nombre), d.Destinatario_Nombre)
        .Miembro(CampoLOGISTICA(kCamposLOGISTICA.CodigoPostal), d.Destinatario_CodigoPostal)
        .Miembro(CampoLOGISTICA(kCamposLOGISTICA.Poblacion), d.Destinatario_Poblacion)
        .Miembro(CampoLOGISTICA(kCamposLOGISTICA.Direccion), d.Destinatario_Direccion)
        .Miembro(CampoLOGISTICA(kCamposLOGISTICA.Pais), d.Destinatario_CodigoPais)
        .CerrarObjeto();
    const QDateTime recogida(d.FechaTransporte.date(), d.HoraTransporte);
    // Day and time come from two separate fields of the note. The quoted T is copied as it stands
    // and the milliseconds are fixed text, so half past five in the afternoon ends as
    // "T17:30:00.000".
    Envio.Miembro(CampoLOGISTICA(kCamposLOGISTICA.FechaRecogida),
                  recogida.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")) + QStringLiteral(".000"));
    // Only the name goes out here; EscribirHorarioLOGISTICA must follow at once to write its value
    // as a bare number, without quotes.
    Envio.Nombre(CampoLOGISTICA(kCamposLOGISTICA.Horario));
    EscribirHorarioLOGISTICA(Envio, ParametroLOGISTICA(Parametros, "TipoServicio"));
    // A TipoPortes parameter is sent unchanged. Otherwise the note decides: "Debidos" gives "D"
    // and any other text, an empty one included, gives "P".
    QString portes = ParametroLOGISTICA(Parametros, "TipoPortes");
    if (portes.isEmpty())
        portes = d.TipoPortes == QLatin1String("Debidos") ? QStringLiteral("D") : QStringLiteral("P");
    Envio.Miembro(CampoLOGISTICA(kCamposLOGISTICA.Portes), portes);
    Envio.Nombre(CampoLOGISTICA(kCamposLOGISTICA.Bultos)).Entero(bultos);
    Envio.Miembro(CampoLOGISTICA(kCamposLOGISTICA.Referencia), QString::number(NumeroAlbaran));
    // The weight follows the same rule as the package count: the parameter wins, and the note's
    // own weight is used only when it is empty.
    const QString peso = ParametroLOGISTICA(Parametros, "Peso");
    Envio.Nombre(CampoLOGISTICA(kCamposLOGISTICA.Kilos))
        .Decimal(peso.isEmpty() ? d.Peso : TextoAFloat(peso, QString()));
    Envio.Nombre(CampoLOGISTICA(kCamposLOGISTICA.Material)).Entero(1);
    // Closes the expedition and then the list. The outer object is left for the caller to close.
    Envio.CerrarObjeto().CerrarLista();
}

// Exceptions pass through untouched, so no partial body is ever returned.
QByteArray CuerpoEnvioLOGISTICA(const QString& Parametros, const QString& Usuario, int NumeroAlbaran,
                                const QString& ClaveAcceso)
{
    fw::TEscritorJSON j;
    j.AbrirObjeto();
    ObtenerDatosEnvioLOGISTICA(Parametros, Usuario, j, NumeroAlbaran, ClaveAcceso);
    j.CerrarObjeto();
    return j.Resultado();
}

// A cancellation sends no packages, so its checksum counts 0 and type 2: user "AB" and key "K"
// hash "AB02K". The expedition is named by its id alone.
QByteArray CuerpoAnulacionLOGISTICA(const QString& Usuario, const QString& IdEnvio, const QString& ClaveAcceso)
{
    fw::TEscritorJSON j;
    j.AbrirObjeto().Nombre(CampoLOGISTICA(kCamposLOGISTICA.Cabecera)).AbrirObjeto();
    j.Miembro(CampoLOGISTICA(kCamposLOGISTICA.Proveedor), Usuario)
        .Miembro(CampoLOGISTICA(kCamposLOGISTICA.Checksum),
                 ChecksumLOGISTICA(Usuario, 0, kPeticionAnulacion, ClaveAcceso))
        .Nombre(CampoLOGISTICA(kCamposLOGISTICA.TipoPeticion))
        .Entero(kPeticionAnulacion)
        .CerrarObjeto();
    j.Nombre(CampoLOGISTICA(kCamposLOGISTICA.Expediciones)).AbrirLista().AbrirObjeto();
    j.Miembro(CampoLOGISTICA(kCamposLOGISTICA.IdExpedicion), IdEnvio).CerrarObjeto().CerrarLista();
    j.CerrarObjeto();
    return j.Resultado();
}

// Everything is reported by appending to Resultado: errors end the work at once, warnings are
// added at the end. The order is fixed: build the body, send it, judge the answer, store each id,
// then deal with its label.
void GenerarExpedicionLOGISTICA(const QString& Parametros, const QString& CfgServicioWeb, QString& Resultado,
                                int NumeroAlbaran)
{
    const QString url = CfgLOGISTICA(CfgServicioWeb, "URL").trimmed();
    if (url.isEmpty()) {
        Resultado += kFaltaURL;
        return;
    }
    // Built whole before the log is opened or the network used, so an unreadable note or a wrong
    // number costs no request and leaves no expedition behind.
    QByteArray cuerpo;
    try {
        cuerpo =
            CuerpoEnvioLOGISTICA(Parametros, CfgLOGISTICA(CfgServicioWeb, "Usuario"), NumeroAlbaran,
                                 TMDServiciosWeb::SecretoConfiguracion(CfgServicioWeb, QStringLiteral("ClaveAcceso")));
    } catch (const std::exception& e) {
        Resultado += QStringLiteral("Error: ") + QString::fromUtf8(e.what());
        return;
    }
    TMDServiciosWeb& md = TMDServiciosWeb::Instancia();
    QString avisos;
    // Turns a non-empty text from the log calls into a warning line. A log that cannot be written
    // does not stop the shipment.
    const auto aviso = [&](const QString& A) {
        if (!A.isEmpty())
            avisos += QStringLiteral("Advertencia: ") + A + QStringLiteral("\r\n");
    };
    md.IniciarLog(CfgServicioWeb, kLOGISTICA, QStringLiteral("GenerarExpedicion_") + QString::number(NumeroAlbaran));
    aviso(md.RegistrarLogEnvio(TextoRegistroLOGISTICA(cuerpo)));
    fw::services::TRespuestaHTTP r;
    QString motivo;
    const bool contesta = EnviarLOGISTICA(url, cuerpo, r, motivo);
    // Without an answer the reason is logged in its place, so the log has an entry for both
    // outcomes.
    aviso(md.RegistrarLogRespuesta(contesta ? QString::fromUtf8(r.Cuerpo) : motivo));
    // The instance is shared, so its log is reset here, ahead of all the returns below, and not in
    // each of them.
    md.ReiniciarLog();
    if (!contesta) {
        Resultado += QStringLiteral("Error: ") + motivo;
        return;
    }
    QString error;
    const QJsonObject respuesta = LeerRespuestaLOGISTICA(r, error);
    if (!error.isEmpty()) {
        Resultado += error;
        return;
    }
    // A missing member or one that is not a list gives an empty list. The loop below then does
    // nothing and the check on the last id reports it.
    const QJsonArray expediciones = respuesta.value(CampoLOGISTICA(kCamposLOGISTICA.Expediciones)).toArray();
    // Only an explicit refusal stops here, before anything is stored. The reasons of the refused
    // expeditions follow the general one, as in "Error: 12-KO, CP".
    if (MiembroFalsoLOGISTICA(respuesta, kCamposLOGISTICA.Correcto)) {
        Resultado += RechazoLOGISTICA(respuesta);
        for (const QJsonValue& v : expediciones)
            if (MiembroFalsoLOGISTICA(v.toObject(), kCamposLOGISTICA.Correcto))
                Resultado += QStringLiteral(", ") + TextoMiembroLOGISTICA(v.toObject(), kCamposLOGISTICA.Mensaje);
        return;
    }
    QString ultima;
    QString etiquetas;
    // The position is also passed on as the label's number, so expeditions that are skipped leave
    // gaps and the numbers of the others do not shift.
    for (qsizetype i = 0; i < expediciones.size(); ++i) {
        const QJsonObject e = expediciones[i].toObject();
        const QString id = TextoMiembroLOGISTICA(e, kCamposLOGISTICA.IdExpedicion).trimmed();
        if (id.isEmpty())
            continue;
        // Accepted: stored before its label may fail.
        if (!TMDServiciosWeb::GrabarExpedicion(NumeroAlbaran, id, QString())) {
            // LOGISTICA already holds this expedition while the note does not, so the message
            // carries its id. The expeditions after it are not processed.
            Resultado +=
                QStringLiteral("Error: No se ha podido grabar la expedición ") + id + QStringLiteral(" en el albarán.");
            return;
        }
        // Serves two ends after the loop: when empty it shows that nothing was stored, otherwise
        // it is the id under which the joint label is kept.
        ultima = id;
        if (!MiembroCiertoLOGISTICA(e, kCamposLOGISTICA.EtiquetaCorrecta))
            continue;
        // By default Qt skips characters that are not base64 and would return a damaged PDF
        // without notice; with this option the result tests false instead. Empty text decodes
        // without error, hence the second test below.
        const auto bytes = QByteArray::fromBase64Encoding(
            TextoMiembroLOGISTICA(e, kCamposLOGISTICA.Etiqueta).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!bytes || bytes.decoded.isEmpty())
            etiquetas += QStringLiteral("Advertencia: La etiqueta de la expedición ") + id
                         + QStringLiteral(" no se puede leer.\r\n");
        else
            etiquetas += TMDServiciosWeb::GuardarEtiqueta(NumeroAlbaran, id, kLOGISTICA, int(i), QStringLiteral("PDF"),
                                                          bytes.decoded, CfgServicioWeb);
    }
    // An answer may be free of refusals and still bring no usable id. That counts as an error,
    // since the note has no expedition.
    if (ultima.isEmpty()) {
        Resultado += QStringLiteral("Error: LOGISTICA no ha devuelto ninguna expedición.");
        return;
    }
    // The joint label takes the number after the last position: with two expeditions their labels
    // are 0 and 1 and this one is 2, so it cannot clash with them.
    if (MiembroCiertoLOGISTICA(respuesta, kCamposLOGISTICA.TodasCorrectas)) {
        const auto bytes =
            QByteArray::fromBase64Encoding(TextoMiembroLOGISTICA(respuesta, kCamposLOGISTICA.Todas).toLatin1(),
                                           QByteArray::AbortOnBase64DecodingErrors);
        if (!bytes || bytes.decoded.isEmpty())
            etiquetas += QStringLiteral("Advertencia: Las etiquetas de la expedición ") + ultima
                         + QStringLiteral(" no se pueden leer.\r\n");
        else
            etiquetas += TMDServiciosWeb::GuardarEtiqueta(NumeroAlbaran, ultima, kLOGISTICA, int(expediciones.size()),
                                                          QStringLiteral("PDF"), bytes.decoded, CfgServicioWeb);
    }
    // The expeditions are stored by now, so what is added here are the log warnings and the texts
    // about the labels. When both are empty, Resultado stays as it was.
    Resultado += avisos + etiquetas;
}

// Mirrors the creation without log or labels. On success nothing is appended to Resultado.
void EliminarExpedicionLOGISTICA(const QString& IdEnvio, const QString& CfgServicioWeb, QString& Resultado,
                                 int NumeroAlbaran)
{
    const QString url = CfgLOGISTICA(CfgServicioWeb, "URL").trimmed();
    if (url.isEmpty()) {
        Resultado += kFaltaURL;
        return;
    }
    const QByteArray cuerpo =
        CuerpoAnulacionLOGISTICA(CfgLOGISTICA(CfgServicioWeb, "Usuario"), IdEnvio,
                                 TMDServiciosWeb::SecretoConfiguracion(CfgServicioWeb, QStringLiteral("ClaveAcceso")));
    fw::services::TRespuestaHTTP r;
    QString motivo;
    if (!EnviarLOGISTICA(url, cuerpo, r, motivo)) {
        Resultado += QStringLiteral("Error: ") + motivo;
        return;
    }
    QString error;
    const QJsonObject respuesta = LeerRespuestaLOGISTICA(r, error);
    if (!error.isEmpty()) {
        Resultado += error;
        return;
    }
    // As in the creation, only an explicit false is a refusal. It returns before the note is
    // touched, which therefore keeps its expedition.
    if (MiembroFalsoLOGISTICA(respuesta, kCamposLOGISTICA.Correcto)) {
        Resultado += RechazoLOGISTICA(respuesta);
        return;
    }
    // Last on purpose: clearing the note first would lose the id of an expedition that LOGISTICA
    // might then refuse to cancel.
    if (!TMDServiciosWeb::ReiniciarExpedicion(NumeroAlbaran, IdEnvio))
        Resultado += QStringLiteral("Error: No se ha podido anular la expedición en el albarán.");
}

} // namespace TMDServiciosWebLOGISTICA

TRutinasTransportista RutinasLOGISTICA()
{
    TRutinasTransportista r;
    // The common signature carries an extra number, which is left unnamed because this carrier's
    // creation does not take it. The cancellation already has the expected parameters and is
    // assigned directly.
    r.Crear = [](const QString& P, const QString& C, QString& R, double, int N) {
        TMDServiciosWebLOGISTICA::GenerarExpedicionLOGISTICA(P, C, R, N);
    };
    r.Eliminar = TMDServiciosWebLOGISTICA::EliminarExpedicionLOGISTICA;
    r.SinConsultaResponde = true;
    return r;
}
