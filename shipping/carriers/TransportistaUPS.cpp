// UPS over REST: the token by client credentials (HTTP Basic, form body),
// the shipment and label requests as JSON through the generic REST call,
// the cancellation by DELETE. The shipment is stored as soon as UPS answers
// its identification number; a label that cannot be recovered, stored or
// printed afterwards is a warning.
#include "shipping/carriers/TransportistaUPS.h"

#include "platform/db/DbConnection.h"
#include "platform/services/ClienteHTTP.h"
#include "shipping/carriers/DatosExpedicion.h"
#include "shipping/carriers/TMDServiciosWeb.h"
#include "shipping/carriers/TMDServiciosWebExt.h"
#include "shipping/carriers/Transportistas.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>
#include <stdexcept>

namespace ups {

// The carrier name handed to the log and to GuardarEtiqueta, so log entries and stored labels go
// under the same word.
const QString kUPS = QStringLiteral("UPS");

// Reads one key from the shipment's own option lines (Parametros). The web service settings are a
// separate text with its own reader, ConfiguracionUPS, so a key looked up in the wrong one is not
// found where it was written.
QString ParametroUPS(const QString& Lineas, const char* Clave)
{
    return TMDServiciosWeb::ValorLineas(Lineas, QLatin1String(Clave));
}

// Reads one key of the service configuration: the URLs, ClientId and grant_type. The client secret
// does not come through here; TokenUPS takes it with SecretoConfiguracion.
QString ConfiguracionUPS(const QString& CfgServicioWeb, const char* Clave)
{
    return TMDServiciosWeb::ValorConfiguracion(CfgServicioWeb, QLatin1String(Clave));
}

// Builds the code-and-description pair used for the units of measure. The description goes out
// empty, so the code alone tells UPS which unit applies to the dimensions or the weight.
QJsonObject UnidadUPS(const QString& Codigo)
{
    return QJsonObject{{QStringLiteral("Code"), Codigo}, {QStringLiteral("Description"), QString()}};
}

// The reason of a refused answer: UPS's own error (the last of its list)
// when the answer holds one, else what can be told of the answer.
QString ErrorRespuestaUPS(const TMDServiciosWeb_RespuestaServicioWeb& R)
{
    // Status -1 carries its reason in MsgError instead of in a body, so it is tested before
    // anything is looked for in the JSON. Each text returned by this function starts with "Error:
    // ", and GenerarExpedicionUPS relies on that prefix when it turns a label error into a
    // warning.
    if (R.StatusCode == -1)
        return QStringLiteral("Error: ") + R.MsgError;
    const QJsonValue respuesta = R.JSONContent.value(QStringLiteral("response"));
    if (respuesta.isObject()) {
        const QJsonArray errores = respuesta.toObject().value(QStringLiteral("errors")).toArray();
        QString codigo, mensaje;
        // Each turn overwrites both texts, so with two errors in the list the second is the one
        // reported. The code goes through a variant because toString on a JSON number would give
        // an empty text; this way both 120 and "120" come out as 120.
        for (const QJsonValue& e : errores) {
            codigo = e.toObject().value(QStringLiteral("code")).toVariant().toString();
            mensaje = e.toObject().value(QStringLiteral("message")).toString();
        }
        // The status is filled in first, then code and message together in one call. The
        // two-argument form replaces both places in a single pass, so a percent sign followed by a
        // digit inside UPS's code is not taken for a placeholder.
        return QStringLiteral("Error: %1 - code: %2 message: %3").arg(R.StatusCode).arg(codigo, mensaje);
    }
    // JSON of another shape is shown as it came, cut to 300 characters to keep the message
    // readable. It is appended instead of passed to arg, so percent signs in it stay untouched.
    if (!R.JSONContent.isEmpty())
        return QStringLiteral("Error: %1 - ").arg(R.StatusCode)
               + QString::fromUtf8(QJsonDocument(R.JSONContent).toJson(QJsonDocument::Compact)).left(300);
    return QStringLiteral("Error: %1 - La respuesta del transportista no se puede leer.").arg(R.StatusCode);
}

// The bearer token of the client credentials; empty with the reason in
// Error when UPS refuses or cannot be reached.
QString TokenUPS(const QString& CfgServicioWeb, QString& Error)
{
    // A token is requested on each call and none is kept. Callers test the returned text for
    // emptiness and show Error only then, so each path that returns an empty token has to set
    // Error first.
    const QString url = ConfiguracionUPS(CfgServicioWeb, "URLAutenticacion");
    if (url.isEmpty()) {
        Error = kFaltaURL;
        return QString();
    }
    // HTTP Basic joins user and password with a colon and encodes the UTF-8 bytes in base64: "id"
    // and "pw" become "id:pw", sent as aWQ6cHc=. The receiver splits at the first colon, so the
    // client id itself must not contain one.
    const QString credenciales = ConfiguracionUPS(CfgServicioWeb, "ClientId") + u':'
                                 + TMDServiciosWeb::SecretoConfiguracion(CfgServicioWeb, QStringLiteral("ClientSecret"));
    const QList<QPair<QString, QString>> cabeceras{
        {QStringLiteral("Accept"), QStringLiteral("*/*")},
        {QStringLiteral("Content-Type"), QStringLiteral("application/x-www-form-urlencoded")},
        {QStringLiteral("Cache-Control"), QStringLiteral("no-cache")},
        {QStringLiteral("Authorization"),
         QStringLiteral("Basic ") + QString::fromLatin1(credenciales.toUtf8().toBase64())}};
    // A form body: the value encoded, so that "&" or "=" in it stay its own.
    const QByteArray cuerpo =
        "grant_type=" + QUrl::toPercentEncoding(ConfiguracionUPS(CfgServicioWeb, "grant_type"));
    fw::services::TClienteHTTP http;
    http.TiempoMaximoSegundos = TMDServiciosWeb::TiempoMaximoSegundos();
    fw::services::TRespuestaHTTP r;
    QString motivo;
    // A false result means there is no answer to look into, so the reason comes from the client,
    // or names the address when the client gives none. Refusals by status code are handled further
    // down.
    if (!http.Enviar(QStringLiteral("POST"), url, cabeceras, cuerpo, r, motivo)) {
        Error = QStringLiteral("Error: ") + (motivo.isEmpty() ? QStringLiteral("Sin respuesta de ") + url : motivo);
        return QString();
    }
    // The raw answer is put into the same structure the REST calls return, so that
    // ErrorRespuestaUPS can word token errors too. A body that is not a JSON object leaves
    // JSONContent empty, and the last message of that function is then used.
    TMDServiciosWeb_RespuestaServicioWeb respuesta;
    respuesta.SetStatusCode(int(r.Codigo));
    const QJsonDocument d = QJsonDocument::fromJson(r.Cuerpo);
    if (d.isObject())
        respuesta.SetJSONContent(d.object());
    const QString token = respuesta.JSONContent.value(QStringLiteral("access_token")).toString();
    // Status 200 without a token also counts as a failure. It gets its own message because
    // ErrorRespuestaUPS would print the start of the answer, which is of little use when the call
    // itself was accepted.
    if (r.Codigo != 200 || token.isEmpty()) {
        Error = r.Codigo == 200
                    ? QStringLiteral("Error: 200 - El transportista no ha devuelto el token de acceso.")
                    : ErrorRespuestaUPS(respuesta);
        return QString();
    }
    return token;
}

// Adds one warning line to the collected notices. An empty notice adds nothing, so the results of
// the log calls can be passed in directly without testing them first.
void AnotarAvisoUPS(QString& Avisos, const QString& Aviso)
{
    if (!Aviso.isEmpty())
        Avisos += QStringLiteral("Advertencia: ") + Aviso + QStringLiteral("\r\n");
}

} // namespace ups

using namespace ups;

namespace TMDServiciosWebUPS {

// An unknown code gives an empty name and no error: the shipment request still carries the code,
// with an empty description beside it.
QString GetDescripcionServicioUPS(const QString& Codigo)
{
    // The table is built on the first call and kept for the rest of the run; later calls only look
    // codes up. Codes are compared as text, so "3" does not find "03".
    static const QHash<QString, QString> nombres{
        {"01", "Next Day Air"},
        {"02", "2nd Day Air"},
        {"03", "Ground"},
        {"07", "Express"},
        {"08", "Expedited"},
        {"11", "UPS Standard"},
        {"12", "3 Day Select"},
        {"13", "Next Day Air Saver"},
        {"14", "UPS Next Day Air Early"},
        {"17", "UPS Worldwide Economy DDU"},
        {"54", "Express Plus"},
        {"59", "2nd Day Air A.M."},
        {"65", "UPS Saver"},
        {"70", "UPS Access Point Economy"},
        {"71", "UPS Worldwide Express Freight Midday"},
        {"72", "UPS Worldwide Economy DDP"},
        {"74", "UPS Express 12:00"},
        {"75", "UPS Heavy Goods"},
        {"82", "UPS Today Standard"},
        {"83", "UPS Today Dedicated Courier"},
        {"84", "UPS Today Intercity"},
        {"85", "UPS Today Express"},
        {"86", "UPS Today Express Saver"},
        {"96", "UPS Worldwide Express Freight"}};
    return nombres.value(Codigo);
}

// Packaging codes and service codes are separate sets that overlap: "03" is a tube here and Ground
// in GetDescripcionServicioUPS, so the two tables cannot be merged.
QString GetDescripcionEmbalajeUPS(const QString& Codigo)
{
    // Sent exactly as UPS names them, "First Clas" and the trailing blanks
    // included.
    static const QHash<QString, QString> nombres{
        {"01", "UPS Letter"},   {"02", "Customer Supplied Package"},
        {"03", "Tube"},         {"04", "PAK"},
        {"21", "UPS Express Box"}, {"24", "UPS 25KG Box"},
        {"25", "UPS 10KG Box"}, {"30", "Pallet"},
        {"56", "Flats"},        {"57", "Parcels"},
        {"58", "BPM"},          {"59", "First Clas"},
        {"60", "Priority"},     {"61", "Machineables "},
        {"62", "Irregulars "},  {"63", "Parcel Post"},
        {"64", "BPM Parcel"},   {"65", "Media Mail"},
        {"66", "BPM Flat"},     {"67", "Standard Flat"}};
    return nombres.value(Codigo);
}

// Cuts by position, without looking for word ends. An address of 80 characters gives pieces of 35,
// 35 and 10; one of 40 gives 35 and 5; an empty one gives an empty list. Whatever follows
// character 98 is not sent.
QStringList LineasDireccionUPS(const QString& Direccion)
{
    QStringList r;
    for (const QString& trozo : {Direccion.mid(0, 35), Direccion.mid(35, 35), Direccion.mid(70, 28)})
        if (!trozo.isEmpty())
            r << trozo;
    return r;
}

QString TelefonoLimpioUPS(const QString& Telefono)
{
    // The text is cut at the first slash, then at the first hyphen of what remains, and only then
    // stripped: "912.345 678/600 111" becomes "912.345 678" and finally "912345678". A text
    // without either separator is only stripped.
    QString t = Telefono;
    if (const qsizetype i = t.indexOf(u'/'); i >= 0)
        t = t.left(i);
    if (const qsizetype i = t.indexOf(u'-'); i >= 0)
        t = t.left(i);
    t.remove(u' ');
    t.remove(u'.');
    return t;
}

void ObtenerDatosEnvio_UPS_REST(const QString& Parametros, int NumeroAlbaran, QJsonObject& Peticion)
{
    // When this routine is redefined, the extension builds the whole request and nothing below
    // runs, so changes made here have no effect on such installations.
    if (TMDServiciosWeb::EsRutinaRedefinida(QStringLiteral("ObtenerDatosEnvio_UPS_REST"))) {
        TMDServiciosWebExt::ObtenerDatosEnvio_UPS_REST(Parametros, NumeroAlbaran, Peticion);
        return;
    }
    TMDServiciosWeb_DatosExpedicion d;
    // Reads sender, recipient, goods description and package count from the delivery note. The
    // exception thrown for an unreadable note is not caught here; GenerarExpedicionUPS turns it
    // into an error text.
    TMDServiciosWebDatos::ObtenerDatosExpedicionAlbaran(NumeroAlbaran, d, QString());
    const QString nombreShipper = ParametroUPS(Parametros, "NombreShipper");
    const QString contacto = ParametroUPS(Parametros, "ContactoShipper");
    const QString telefono = ParametroUPS(Parametros, "TelefonoShipper");
    const QString cuenta = ParametroUPS(Parametros, "CuentaClienteUPS");
    const QString servicio = ParametroUPS(Parametros, "TipoServicio");
    const QString paquete = ParametroUPS(Parametros, "CodigoPaquete");

    QJsonObject shipper;
    // A shipper name given in the parameters replaces the sender's name of the note and also fills
    // CompanyDisplayableName. Without it only Name is sent, taken from the note.
    if (!nombreShipper.isEmpty()) {
        shipper.insert(QStringLiteral("Name"), nombreShipper);
        shipper.insert(QStringLiteral("CompanyDisplayableName"), nombreShipper);
    } else {
        shipper.insert(QStringLiteral("Name"), d.Emisor_Nombre);
    }
    if (!contacto.isEmpty())
        shipper.insert(QStringLiteral("AttentionName"), contacto);
    shipper.insert(QStringLiteral("TaxIdentificationNumber"), d.Emisor_CIF);
    // The telephone of the parameters wins over the one of the note. Either is sent as written;
    // only the recipient's number goes through TelefonoLimpioUPS.
    shipper.insert(QStringLiteral("Phone"),
                   QJsonObject{{QStringLiteral("Number"), telefono.isEmpty() ? d.Emisor_Telefono : telefono},
                               {QStringLiteral("Extension"), QString()}});
    shipper.insert(QStringLiteral("ShipperNumber"), cuenta);
    shipper.insert(QStringLiteral("Address"),
                   QJsonObject{{QStringLiteral("AddressLine"), QJsonArray::fromStringList(LineasDireccionUPS(d.Emisor_Direccion))},
                               {QStringLiteral("City"), d.Emisor_Poblacion},
                               {QStringLiteral("PostalCode"), d.Emisor_CodigoPostal},
                               {QStringLiteral("CountryCode"), QStringLiteral("ES")}});

    // The attention name falls back to the recipient's name, so it is empty only when the note has
    // neither. The cut to 35 characters is made afterwards and therefore applies to both sources.
    const QString atencion =
        d.Destinatario_PersonaContacto.isEmpty() ? d.Destinatario_Nombre : d.Destinatario_PersonaContacto;
    QJsonObject destino{
        {QStringLiteral("Name"), d.Destinatario_Nombre.left(35)},
        {QStringLiteral("AttentionName"), atencion.left(35)},
        {QStringLiteral("Phone"), QJsonObject{{QStringLiteral("Number"), TelefonoLimpioUPS(d.Destinatario_Telefono)},
                                              {QStringLiteral("Extension"), QString()}}},
        {QStringLiteral("Address"),
         QJsonObject{{QStringLiteral("AddressLine"), QJsonArray::fromStringList(LineasDireccionUPS(d.Destinatario_Direccion))},
                     {QStringLiteral("City"), d.Destinatario_Poblacion.left(30)},
                     {QStringLiteral("PostalCode"), d.Destinatario_CodigoPostal},
                     {QStringLiteral("CountryCode"),
                      d.Destinatario_CodigoPais.isEmpty() ? QStringLiteral("ES") : d.Destinatario_CodigoPais}}}};

    // One package described entirely by the parameters: measures and weight are sent as the text
    // found there, and the weight on the note is not used. An absent parameter goes out as an
    // empty text.
    const QJsonObject bulto{
        {QStringLiteral("Description"), QString()},
        {QStringLiteral("Packaging"), QJsonObject{{QStringLiteral("Code"), paquete},
                                                  {QStringLiteral("Description"), GetDescripcionEmbalajeUPS(paquete)}}},
        {QStringLiteral("Dimensions"),
         QJsonObject{{QStringLiteral("UnitOfMeasurement"), UnidadUPS(ParametroUPS(Parametros, "UnidadMedidaPaquete"))},
                     {QStringLiteral("Length"), ParametroUPS(Parametros, "LargoPaquete")},
                     {QStringLiteral("Width"), ParametroUPS(Parametros, "AnchoPaquete")},
                     {QStringLiteral("Height"), ParametroUPS(Parametros, "AltoPaquete")}}},
        {QStringLiteral("PackageWeight"),
         QJsonObject{{QStringLiteral("UnitOfMeasurement"), UnidadUPS(ParametroUPS(Parametros, "UnidadPesoPaquete"))},
                     {QStringLiteral("Weight"), ParametroUPS(Parametros, "PesoPaquete")}}}};
    QJsonArray bultos;
    // The same package is repeated for each one on the note, so PesoPaquete and the measures are
    // per package, not totals: 3 packages with a weight of 2 declare 6 in all. A note with 0
    // packages still sends one, since the request always carries at least one.
    for (int i = 0; i < qMax(1, d.Bultos); ++i)
        bultos.append(bulto);

    // The account number appears twice, as ShipperNumber and as the account billed for the
    // transport charge, both from CuentaClienteUPS; the shipper is thus also the payer.
    const QJsonObject envio{
        {QStringLiteral("Description"), d.DescripcionMercancia.left(50)},
        {QStringLiteral("Shipper"), shipper},
        {QStringLiteral("ShipTo"), destino},
        {QStringLiteral("PaymentInformation"),
         QJsonObject{{QStringLiteral("ShipmentCharge"),
                      QJsonArray{QJsonObject{{QStringLiteral("Type"), QStringLiteral("01")},
                                             {QStringLiteral("BillShipper"),
                                              QJsonObject{{QStringLiteral("AccountNumber"), cuenta}}}}}}}},
        {QStringLiteral("Service"), QJsonObject{{QStringLiteral("Code"), servicio},
                                                {QStringLiteral("Description"), GetDescripcionServicioUPS(servicio)}}},
        {QStringLiteral("Package"), bultos}};

    // Insert replaces an earlier "ShipmentRequest" and leaves other keys of Peticion alone. The
    // note number travels as CustomerContext, which ties the request to the delivery note. The
    // label size is sent here whatever the format, unlike in the recovery request.
    Peticion.insert(
        QStringLiteral("ShipmentRequest"),
        QJsonObject{{QStringLiteral("Request"),
                     QJsonObject{{QStringLiteral("RequestOption"), QStringLiteral("nonvalidate")},
                                 {QStringLiteral("TransactionReference"),
                                  QJsonObject{{QStringLiteral("CustomerContext"), QString::number(NumeroAlbaran)}}}}},
                    {QStringLiteral("Shipment"), envio},
                    {QStringLiteral("LabelSpecification"),
                     QJsonObject{{QStringLiteral("LabelImageFormat"),
                                  QJsonObject{{QStringLiteral("Code"), ParametroUPS(Parametros, "TipoEtiqueta")}}},
                                 {QStringLiteral("LabelStockSize"),
                                  QJsonObject{{QStringLiteral("Height"), ParametroUPS(Parametros, "AltoEtiquetaPulgadas")},
                                              {QStringLiteral("Width"), ParametroUPS(Parametros, "AnchoEtiquetaPulgadas")}}}}}});
}

void ObtenerDatosEtiqueta_UPS_REST(const QString& Parametros, int NumeroAlbaran, QJsonObject& Peticion)
{
    if (TMDServiciosWeb::EsRutinaRedefinida(QStringLiteral("ObtenerDatosEtiqueta_UPS_REST"))) {
        TMDServiciosWebExt::ObtenerDatosEtiqueta_UPS_REST(Parametros, NumeroAlbaran, Peticion);
        return;
    }
    // The identification number is read back from the note, not passed in, so this request can
    // only be built after GrabarExpedicion has stored it. Without a connection or a stored value
    // the tracking number goes out empty.
    QString id;
    if (fw::db::TDbConnection* c = TMDServiciosWeb::Conexion())
        id = c->Scalar(QStringLiteral("SELECT IdEnvio FROM ALBARAN WHERE NumeroAlbaran = ?"), {NumeroAlbaran})
                 .toString();
    const QString tipo = ParametroUPS(Parametros, "TipoEtiqueta");
    QJsonObject especificacion{{QStringLiteral("LabelImageFormat"), QJsonObject{{QStringLiteral("Code"), tipo}}}};
    // A GIF label is asked for without a stock size; the other formats carry height and width from
    // the parameters.
    if (tipo != QLatin1String("GIF"))
        especificacion.insert(QStringLiteral("LabelStockSize"),
                              QJsonObject{{QStringLiteral("Height"), ParametroUPS(Parametros, "AltoEtiquetaPulgadas")},
                                          {QStringLiteral("Width"), ParametroUPS(Parametros, "AnchoEtiquetaPulgadas")}});
    Peticion.insert(
        QStringLiteral("LabelRecoveryRequest"),
        QJsonObject{{QStringLiteral("Request"),
                     QJsonObject{{QStringLiteral("RequestOption"), QStringLiteral("nonvalidate")},
                                 {QStringLiteral("TransactionReference"),
                                  QJsonObject{{QStringLiteral("CustomerContext"), QString::number(NumeroAlbaran)}}}}},
                    {QStringLiteral("LabelSpecification"), especificacion},
                    {QStringLiteral("Translate"), QJsonObject{{QStringLiteral("LanguageCode"), QStringLiteral("spa")},
                                                              {QStringLiteral("DialectCode"), QStringLiteral("ES")},
                                                              {QStringLiteral("Code"), QStringLiteral("01")}}},
                    {QStringLiteral("TrackingNumber"), id}});
}

// Runs the steps in a fixed order: build the request, get a token, book, store the number, recover
// the label, save it. Outcomes are appended to Resultado, never assigned, so text already in it
// survives. Up to the storing of the number a failure is an error; from there on a missing label
// is a warning, because the shipment already exists at UPS.
void GenerarExpedicionUPS(const QString& Parametros, const QString& CfgServicioWeb, QString& Resultado,
                          int NumeroAlbaran)
{
    const QString urlEnvios = ConfiguracionUPS(CfgServicioWeb, "URLEnvios");
    const QString urlEtiquetas = ConfiguracionUPS(CfgServicioWeb, "URLEtiquetas");
    // Both addresses are demanded before anything is sent. If the label address were checked only
    // later, the shipment would be booked first and its label could not be requested.
    if (urlEnvios.isEmpty() || urlEtiquetas.isEmpty()) {
        Resultado += kFaltaURL;
        return;
    }
    QJsonObject peticion;
    // The request is built before the token is requested, so a note that cannot be read ends here
    // without any call to UPS and before the log is opened.
    try {
        ObtenerDatosEnvio_UPS_REST(Parametros, NumeroAlbaran, peticion);
    } catch (const std::exception& e) {
        Resultado += QStringLiteral("Error: ") + QString::fromUtf8(e.what());
        return;
    }
    TMDServiciosWeb& md = TMDServiciosWeb::Instancia();
    QString avisos;
    // From here until ReiniciarLog the log of the shared instance belongs to this operation. The
    // two ways on, no token or an answer from UPS, each reset it before anything else is decided,
    // so the returns further down need not.
    md.IniciarLog(CfgServicioWeb, kUPS, QStringLiteral("GenerarExpedicion_") + QString::number(NumeroAlbaran));
    AnotarAvisoUPS(avisos, md.RegistrarLogEnvio(QString::fromUtf8(QJsonDocument(peticion).toJson())));
    QString error;
    const QString token = TokenUPS(CfgServicioWeb, error);
    if (token.isEmpty()) {
        md.ReiniciarLog();
        Resultado += error + QStringLiteral("\r\n") + avisos;
        return;
    }
    // The token is passed apart from the JSON, so the request written to the log above does not
    // contain it.
    const auto envio = TMDServiciosWeb::PeticionRESTPost(urlEnvios, token, QString(), QJsonDocument(peticion));
    AnotarAvisoUPS(avisos, md.RegistrarLogRespuesta(envio->StringContent));
    md.ReiniciarLog();
    if (envio->StatusCode != 200) {
        Resultado += ErrorRespuestaUPS(*envio) + QStringLiteral("\r\n") + avisos;
        return;
    }
    // A missing or differently typed level yields an empty object, and the chain goes on without
    // failing. Whatever is absent, the outcome is the same empty id, which the next test catches.
    const QString id = envio->JSONContent.value(QStringLiteral("ShipmentResponse"))
                           .toObject()
                           .value(QStringLiteral("ShipmentResults"))
                           .toObject()
                           .value(QStringLiteral("ShipmentIdentificationNumber"))
                           .toString();
    if (id.isEmpty()) {
        Resultado += QStringLiteral("Error: El transportista no ha devuelto el número de la expedición.\r\n") + avisos;
        return;
    }
    // Stored as soon as UPS accepted: what follows can only warn.
    if (!TMDServiciosWeb::GrabarExpedicion(NumeroAlbaran, id, QString())) {
        Resultado += QStringLiteral("Error: No se ha podido grabar la expedición ") + id
                     + QStringLiteral(" en el albarán.\r\n") + avisos;
        return;
    }
    // The notices collected so far are handed over once, at this point. Later warnings are written
    // straight to Resultado; adding avisos again below would repeat them.
    Resultado += avisos;
    QJsonObject peticionEtiqueta;
    ObtenerDatosEtiqueta_UPS_REST(Parametros, NumeroAlbaran, peticionEtiqueta);
    // The token obtained for the booking serves this call too. The log has already been reset, so
    // neither this request nor its answer is registered by this function.
    const auto etiqueta =
        TMDServiciosWeb::PeticionRESTPost(urlEtiquetas, token, QString(), QJsonDocument(peticionEtiqueta));
    if (etiqueta->StatusCode != 200) {
        QString motivo = ErrorRespuestaUPS(*etiqueta);
        // Drops the seven characters of the "Error: " prefix, so that the reason reads as part of
        // a warning: "Error: 404 - x" leaves "404 - x". Changing that prefix in ErrorRespuestaUPS
        // means changing this number.
        motivo.remove(0, 7); // "Error: "
        Resultado += QStringLiteral("Advertencia: La etiqueta de la expedición ") + id
                     + QStringLiteral(" no se ha podido obtener: ") + motivo + QStringLiteral("\r\n");
        return;
    }
    const QString imagen = etiqueta->JSONContent.value(QStringLiteral("LabelRecoveryResponse"))
                               .toObject()
                               .value(QStringLiteral("LabelResults"))
                               .toObject()
                               .value(QStringLiteral("LabelImage"))
                               .toObject()
                               .value(QStringLiteral("GraphicImage"))
                               .toString();
    if (imagen.isEmpty()) {
        Resultado += QStringLiteral("Advertencia: El transportista no ha devuelto la etiqueta de la expedición ")
                     + id + QStringLiteral(".\r\n");
        return;
    }
    // The stored type must agree with the format requested from UPS: GIF is kept as an image and
    // any other TipoEtiqueta as TXT. The label arrives as base64 text inside the JSON and is
    // decoded to bytes before it is saved.
    const bool gif = ParametroUPS(Parametros, "TipoEtiqueta") == QLatin1String("GIF");
    Resultado += TMDServiciosWeb::GuardarEtiqueta(NumeroAlbaran, id, kUPS, -1,
                                                  gif ? QStringLiteral("GIF") : QStringLiteral("TXT"),
                                                  QByteArray::fromBase64(imagen.toLatin1()), CfgServicioWeb);
}

// Cancels at UPS first and resets the note only after a 200. A refusal or a missing token
// therefore leaves the note with its shipment, and the cancellation can be tried again.
void EliminarExpedicionUPS(const QString& IdEnvio, const QString& CfgServicioWeb, QString& Resultado,
                           int NumeroAlbaran)
{
    // The slash before the id is added below, so the configured address is expected without one at
    // its end.
    const QString base = ConfiguracionUPS(CfgServicioWeb, "URLCancelarEnvios");
    if (base.isEmpty()) {
        Resultado += kFaltaURL;
        return;
    }
    // The id is one path segment: nothing in it may change the address.
    const QString url = base + u'/' + QString::fromLatin1(QUrl::toPercentEncoding(IdEnvio));
    TMDServiciosWeb& md = TMDServiciosWeb::Instancia();
    QString avisos;
    md.IniciarLog(CfgServicioWeb, kUPS, QStringLiteral("EliminarExpedicion_") + QString::number(NumeroAlbaran));
    // The DELETE is sent without a body, so the address, which holds the identification number, is
    // what the log keeps as the request.
    AnotarAvisoUPS(avisos, md.RegistrarLogEnvio(url));
    QString error;
    const QString token = TokenUPS(CfgServicioWeb, error);
    if (token.isEmpty()) {
        md.ReiniciarLog();
        Resultado += error + QStringLiteral("\r\n") + avisos;
        return;
    }
    const auto r = TMDServiciosWeb::PeticionRESTDelete(url, token);
    AnotarAvisoUPS(avisos, md.RegistrarLogRespuesta(r->StringContent));
    md.ReiniciarLog();
    if (r->StatusCode != 200) {
        Resultado += ErrorRespuestaUPS(*r) + QStringLiteral("\r\n") + avisos;
        return;
    }
    // At this point UPS has already accepted the cancellation. A failure here means that only the
    // note still shows the shipment, which is why it is an error and not a warning.
    if (!TMDServiciosWeb::ReiniciarExpedicion(NumeroAlbaran, IdEnvio)) {
        Resultado += QStringLiteral("Error: No se ha podido anular la expedición en el albarán.\r\n") + avisos;
        return;
    }
    Resultado += avisos;
}

} // namespace TMDServiciosWebUPS

// Gives the generic carrier code its two entry points for UPS. The other members of the structure
// keep their defaults.
TRutinasTransportista RutinasUPS()
{
    TRutinasTransportista r;
    // The generic signature has a number that UPS does not use, so a lambda drops it and passes
    // the rest on. EliminarExpedicionUPS already has the expected parameters and is assigned
    // directly.
    r.Crear = [](const QString& Parametros, const QString& Cfg, QString& Resultado, double, int NumeroAlbaran) {
        TMDServiciosWebUPS::GenerarExpedicionUPS(Parametros, Cfg, Resultado, NumeroAlbaran);
    };
    r.Eliminar = TMDServiciosWebUPS::EliminarExpedicionUPS;
    return r;
}
