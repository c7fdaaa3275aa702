// TOURLINE: requests built from the shipment record and the note's
// parameters, sent through the SOAP client with the UserId and Password
// headers, answers read without DTD. The shipment code is stored as soon as
// TOURLINE accepts; labels that cannot be had, stored or printed afterwards
// are a warning.
#include "shipping/carriers/TransportistaTOURLINE.h"

#include "data/SecretosCifrados.h"
#include "platform/db/DbConnection.h"
#include "platform/format/Regional.h"
#include "platform/format/Windows1252.h"
#include "platform/services/MensajesSOAP.h"
#include "shipping/carriers/DatosExpedicion.h"
#include "shipping/carriers/RespuestaXml.h"
#include "shipping/carriers/ServiciosTransportista.h"
#include "shipping/carriers/TMDServiciosWeb.h"
#include "shipping/carriers/TMDServiciosWebExt.h"
#include "shipping/carriers/Transportistas.h"

#include <QHash>
#include <QXmlStreamReader>
#include <stdexcept>

namespace TMDServiciosWebTOURLINE::transportistaTOURLINE {

// The service's wire values (to be checked against its published
// description): namespace, SOAPAction prefix, operations, the headers and
// the answer's elements.
struct TValoresTOURLINE {
    // Namespace of the request element and of both header elements. Their children carry no prefix
    // or xmlns of their own, so they inherit it as the default namespace.
    const char* Espacio = "http://tempuri.org/";
    const char* Accion = "http://tempuri.org/IService1/"; // + operation
    const char* OperacionExpedicion = "PutExpedition";
    const char* OperacionEtiquetaTexto = "GetEtiquetaTxt";
    const char* OperacionEtiquetaImagen = "GetEtiquetaImg";
    const char* OperacionAnulacion = "AnulExpedition";
    const char* OperacionServicios = "GetServices";
    const char* Peticion = "request";
    const char* CabeceraUsuario = "UserId";
    const char* CabeceraClave = "Password";
    const char* ValorCabecera = "Value";
    // Name of the element that holds the labels in the answer of either label operation. Each
    // child of it is one label, whatever the child is called.
    const char* Etiquetas = "Label_";
    // Value of the ImageFormat field in the image request only. The text request sends
    // ShipmentLabelType instead.
    const char* FormatoImagen = "PDF";
};
// The single read-only set of these values, shared by every call in the file.
const TValoresTOURLINE kValoresTOURLINE;

// The fields of each request in the order they are sent; a field without
// a value is not sent.
const char* const kCamposExpedicionTOURLINE[] = {
    "AgencyClientCode", "AgencyOriginCode", "ClientCode",          "ClientReference", "ContactName",
    "FreightTypeCode",  "IgnoreError",      "ItemsNum",            "RecipientAddress", "RecipientCountry",
    "RecipientName",    "RecipientPhone",   "RecipientPostalCode", "RecipientTown",   "ReturnRequired",
    "SenderAddress",    "SenderCountry",    "SenderName",          "SenderTown",      "ShippingDate",
    "ShippingType",     "ShippingValue",    "Weight"};
// ShipmentLabelType takes the TipoEtiqueta parameter unchanged, so its accepted values are the
// service's.
const char* const kCamposEtiquetaTextoTOURLINE[] = {"AgencyClientCode", "ClientCode", "ShipmentCode",
                                                    "ShipmentLabelType"};
const char* const kCamposEtiquetaImagenTOURLINE[] = {"AgencyClientCode", "ClientCode", "ShipmentCode", "ImageFormat"};
const char* const kCamposAnulacionTOURLINE[] = {"AgencyClientCode", "ClientCode", "ShipmentCode", "ShipmentType"};
const char* const kCamposServiciosTOURLINE[] = {"AgencyClientCode", "ClientCode"};

// Carrier name handed to the exchange with each call and to the label store with each label.
const QString kTOURLINE = QStringLiteral("TOURLINE");

// Each text that enters the XML by hand passes through here, so an "&" or "<" in a name or an
// address cannot break the request.
QString X(const QString& Valor)
{
    return fw::services::EscaparXml(Valor);
}

// Only the value is escaped. The name is written as it stands, so it has to be a valid element
// name: ItemsNum with 3 gives <ItemsNum>3</ItemsNum>.
QString E(const QString& Nombre, const QString& Valor)
{
    return u'<' + Nombre + u'>' + X(Valor) + QStringLiteral("</") + Nombre + u'>';
}

// Reads one value from the parameter text. The second key is tried only when the first gives
// nothing, so CodigoCliente wins over ClientCode when a note carries both.
QString Parametro(const QString& Lineas, const char* Clave, const char* Alternativa = nullptr)
{
    QString v = TMDServiciosWeb::ValorLineas(Lineas, QLatin1String(Clave));
    if (v.isEmpty() && Alternativa)
        v = TMDServiciosWeb::ValorLineas(Lineas, QLatin1String(Alternativa));
    return v;
}

// The fields of a table that have a value, in the table's order.
template <size_t N>
QString Campos(const char* const (&Nombres)[N], const QHash<QString, QString>& Valores)
{
    // The table drives the loop because QHash has no order of its own. A key that is missing from
    // the table is never sent, so a new field needs an entry in both places.
    QString r;
    for (const char* n : Nombres) {
        const QString nombre = QLatin1String(n);
        // What counts is that the key is present, not that its text is filled: a key inserted with
        // an empty text goes out as an empty element. To leave a field out, do not insert it.
        if (Valores.contains(nombre))
            r += E(nombre, Valores[nombre]);
    }
    return r;
}

// A number in the locale's text with "," as ".".
QString NumeroPunto(double Valor)
{
    // The service gets a decimal point whatever the locale of the machine: "12,5" becomes "12.5".
    return fw::NumeroGeneralRegional(Valor).replace(u',', u'.');
}

// Accepts both spellings of true in an XML boolean, "true" and "1". Anything else, an empty text
// included, counts as false.
bool Verdadero(const QString& Texto)
{
    return Texto.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || Texto == QLatin1String("1");
}

// The texts of the children of the first element of a name, as they stand
// (a text label keeps its line ends).
QStringList TextosHijos(const QString& Xml, const QString& Nombre)
{
    // Reads the raw answer instead of the parsed elements, because one parent may hold several
    // children of the same name and each one has to be kept, in order.
    QStringList r;
    QXmlStreamReader x(Xml);
    while (!x.atEnd()) {
        // name() is the local name, so a namespace prefix in the answer does not matter.
        if (x.readNext() != QXmlStreamReader::StartElement || x.name() != Nombre)
            continue;
        // readElementText consumes up to the child's end tag, so the next turn starts at its
        // sibling, and the loop ends at the parent's own end tag. IncludeChildElements joins
        // nested text instead of raising an error.
        while (x.readNextStartElement())
            r << x.readElementText(QXmlStreamReader::IncludeChildElements);
        break;
    }
    return r;
}

// A text label as the printer gets it: its lines ended by CR LF, in the
// Windows code page.
QByteArray LineasEtiqueta(QString Texto)
{
    // The order matters: pairs are reduced to LF first, or the next step would turn each CR LF
    // into two line ends. "A\r\nB" goes to "A\nB" and ends as "A\r\nB\r\n".
    Texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Texto.replace(u'\r', u'\n');
    Texto.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    // The last line is closed too, but an empty label stays empty rather than becoming a blank
    // line.
    if (!Texto.isEmpty() && !Texto.endsWith(QStringLiteral("\r\n")))
        Texto += QStringLiteral("\r\n");
    return fw::CodificarWindows1252Sustituyendo(Texto);
}

// One call: the log around it, the answer read and its result element
// ("<Operacion>Result") found. False with the error line; a carrier's
// refusal (HasError) is "Error: <ErrorCode> <ErrorMessage>".
bool Llamar(const QString& CfgServicioWeb, const QString& Url, const char* Operacion, const QString& Contenido,
            const QString& OperacionLog, TElementoRespuesta& Resultado, QString& Respuesta, QString& Error,
            QString& Avisos)
{
    // The steps run from transport to content: exchange, XML and status check, result element,
    // then the carrier's own HasError. The first that fails returns false with its text in Error.
    // Avisos is kept apart, so callers can show warnings whatever the outcome.
    fw::services::TLlamadaSOAP l;
    l.Url = Url;
    l.EspacioNombres = QLatin1String(kValoresTOURLINE.Espacio);
    l.Operacion = QLatin1String(Operacion);
    l.AccionSOAP = QLatin1String(kValoresTOURLINE.Accion) + QLatin1String(Operacion);
    l.Cabecera = TMDServiciosWebTOURLINE::CabecerasAutenticacion(CfgServicioWeb);
    // Contenido is joined after arg() has run, so a "%1" inside an address or a name is left as it
    // is and not taken for a placeholder.
    l.ContenidoXml = QStringLiteral("<%1 xmlns=\"%2\">")
                         .arg(QLatin1String(kValoresTOURLINE.Peticion), X(QLatin1String(kValoresTOURLINE.Espacio)))
                     + Contenido + QStringLiteral("</") + QLatin1String(kValoresTOURLINE.Peticion) + u'>';
    l.TiempoMaximoSegundos = TMDServiciosWeb::TiempoMaximoSegundos();
    const QString clave = TMDServiciosWeb::SecretoConfiguracion(CfgServicioWeb, QStringLiteral("ClaveAcceso"));
    long codigo = 0;
    if (!TMDServiciosWebServicios::IntercambiarSOAP(l, {CfgServicioWeb, kTOURLINE, OperacionLog, {clave}}, Respuesta,
                                                    codigo, Error, Avisos))
        return false;
    QList<TElementoRespuesta> elementos;
    if (!TMDServiciosWebServicios::RespuestaAceptada(LeerRespuestaXml(Respuesta, elementos), codigo, Error))
        return false;
    const QList<TElementoRespuesta> r =
        ElementosDe(elementos, QLatin1String(Operacion) + QStringLiteral("Result"));
    // A result without HasError counts as a failure, not as a success: only an explicit answer
    // from the carrier lets the caller go on. For GetServices the element looked for is
    // GetServicesResult.
    if (r.isEmpty() || !r.first().Hijos.contains(QStringLiteral("HasError"))) {
        Error = QStringLiteral("Error: La respuesta de TOURLINE no trae el resultado de ") + QLatin1String(Operacion)
                + u'.';
        return false;
    }
    // Filled before the refusal is checked, so a false return may still leave the carrier's result
    // here.
    Resultado = r.first();
    if (Verdadero(Resultado.Hijos.value(QStringLiteral("HasError")))) {
        // The texts begin with "Error: ", and GenerarExpedicionTOURLINE cuts those seven
        // characters off when it turns a failed label call into a warning. Change both together.
        Error = QStringLiteral("Error: ") + Resultado.Hijos.value(QStringLiteral("ErrorCode")) + u' '
                + Resultado.Hijos.value(QStringLiteral("ErrorMessage"));
        return false;
    }
    return true;
}

QString UrlServicio(const QString& CfgServicioWeb)
{
    // Trimmed so that a URL made only of blanks counts as missing and stops the caller before any
    // call.
    return TMDServiciosWeb::ValorConfiguracion(CfgServicioWeb, QStringLiteral("URL")).trimmed();
}

// The number of packages of a request's content; 0 when it has none.
int ItemsNum(const QString& Contenido)
{
    // The content is a run of sibling elements without a root, so it is wrapped in one to be
    // parsed. toInt gives 0 for a missing, empty or non-numeric ItemsNum, and callers treat that
    // as no packages.
    return fw::services::ValorElementoXml(QStringLiteral("<r>") + Contenido + QStringLiteral("</r>"),
                                          {QStringLiteral("r"), QStringLiteral("ItemsNum")})
        .trimmed()
        .toInt();
}

} // namespace TMDServiciosWebTOURLINE::transportistaTOURLINE

namespace TMDServiciosWebTOURLINE {

using namespace transportistaTOURLINE;

QString CabecerasAutenticacion(const QString& CfgServicioWeb)
{
    // Each header is an element in the service's namespace with its text in a Value child, as in
    // <UserId xmlns="…"><Value>name</Value></UserId>.
    const auto cabecera = [](const char* Nombre, const QString& Valor) {
        const QString n = QLatin1String(Nombre);
        return QStringLiteral("<%1 xmlns=\"%2\">").arg(n, X(QLatin1String(kValoresTOURLINE.Espacio)))
               + E(QLatin1String(kValoresTOURLINE.ValorCabecera), Valor) + QStringLiteral("</") + n + u'>';
    };
    return cabecera(kValoresTOURLINE.CabeceraUsuario,
                    TMDServiciosWeb::ValorConfiguracion(CfgServicioWeb, QStringLiteral("Usuario")))
           + cabecera(kValoresTOURLINE.CabeceraClave,
                      TMDServiciosWeb::SecretoConfiguracion(CfgServicioWeb, QStringLiteral("ClaveAcceso")));
}

QString ObtenerDatosEnvioTOURLINE(const QString& Parametros, int NumeroAlbaran, double TotalAlbaran)
{
    // A redefined routine replaces the whole construction below: its content is returned as it is,
    // without the field table or its order.
    if (TMDServiciosWeb::EsRutinaRedefinida(QStringLiteral("ObtenerDatosEnvioTOURLINE"))) {
        QString peticion;
        TMDServiciosWebExt::ObtenerDatosEnvioTOURLINE(Parametros, NumeroAlbaran, peticion, TotalAlbaran);
        return peticion;
    }
    TMDServiciosWeb_DatosExpedicion d;
    // The option is passed on only when the parameters carry it; otherwise the note's data are
    // read with an empty option text.
    const QString opcion = Parametro(Parametros, "NombreORazonSocial");
    TMDServiciosWebDatos::ObtenerDatosExpedicionAlbaran(
        NumeroAlbaran, d, opcion.isEmpty() ? QString() : QStringLiteral("NombreORazonSocial=") + opcion);
    // The packages of the parameters when they read as a count, else the note's.
    bool numero = false;
    // "3" gives 3. An empty text, "abc" or "2.5" leaves numero false, and "0" or a negative count
    // is turned down further on; in those cases d.Bultos is used.
    const int bultos = Parametro(Parametros, "NumeroBultos", "ItemsNum").trimmed().toInt(&numero);
    // A weight in the parameters wins over the note's. It is not checked as a number, only its
    // comma is changed: "2,5" is sent as "2.5".
    QString peso = Parametro(Parametros, "Peso");
    peso = peso.isEmpty() ? NumeroPunto(d.Peso) : peso.replace(u',', u'.');
    // Values are unescaped here, since Campos escapes them as it writes them; escaping them twice
    // would corrupt the text. The order of this list has no effect on the request.
    QHash<QString, QString> v{
        {QStringLiteral("AgencyClientCode"), Parametro(Parametros, "AgencyClientCode")},
        {QStringLiteral("AgencyOriginCode"), Parametro(Parametros, "AgencyOriginCode")},
        {QStringLiteral("ClientCode"), Parametro(Parametros, "CodigoCliente", "ClientCode")},
        {QStringLiteral("ClientReference"), QString::number(NumeroAlbaran)},
        {QStringLiteral("ContactName"), d.Destinatario_PersonaContacto},
        {QStringLiteral("IgnoreError"), QStringLiteral("false")},
        {QStringLiteral("ItemsNum"), QString::number(numero && bultos > 0 ? bultos : d.Bultos)},
        {QStringLiteral("RecipientAddress"), d.Destinatario_Direccion},
        {QStringLiteral("RecipientCountry"), d.Destinatario_CodigoPais},
        {QStringLiteral("RecipientName"), d.Destinatario_Nombre},
        {QStringLiteral("RecipientPhone"), d.Destinatario_Telefono},
        {QStringLiteral("RecipientPostalCode"), d.Destinatario_CodigoPostal},
        {QStringLiteral("RecipientTown"), d.Destinatario_Poblacion},
        {QStringLiteral("ReturnRequired"),
         Parametro(Parametros, "Retorno") == QLatin1String("SI") ? QStringLiteral("true") : QStringLiteral("false")},
        {QStringLiteral("SenderAddress"), d.Emisor_Direccion},
        // TOURLINE carries from Spain only: the sender's country is always
        // Spain, whatever the company's address says.
        {QStringLiteral("SenderCountry"), QStringLiteral("ES")},
        {QStringLiteral("SenderName"), d.Emisor_Nombre},
        {QStringLiteral("SenderTown"), d.Emisor_Poblacion},
        {QStringLiteral("ShippingDate"), d.FechaTransporte.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"))},
        {QStringLiteral("ShippingType"), Parametro(Parametros, "TipoServicio")},
        {QStringLiteral("ShippingValue"), NumeroPunto(TotalAlbaran)},
        {QStringLiteral("Weight"), peso}};
    // The one field inserted under a condition: without TipoEnvio the key is absent, and Campos
    // leaves the element out instead of sending it empty.
    const QString tipoEnvio = Parametro(Parametros, "TipoEnvio");
    if (!tipoEnvio.isEmpty())
        v.insert(QStringLiteral("FreightTypeCode"), tipoEnvio);
    return Campos(kCamposExpedicionTOURLINE, v);
}

void GenerarExpedicionTOURLINE(const QString& Parametros, const QString& CfgServicioWeb, QString& Resultado,
                               double TotalAlbaran, int NumeroAlbaran)
{
    // Texts are added to Resultado, never assigned, so whatever the caller already had in it is
    // kept.
    QString contenido;
    try {
        contenido = ObtenerDatosEnvioTOURLINE(Parametros, NumeroAlbaran, TotalAlbaran);
    } catch (const std::exception& e) {
        // The exception ends here as an error text. Nothing has been sent yet, so there is nothing
        // to undo.
        Resultado += QStringLiteral("Error: ") + QString::fromUtf8(e.what());
        return;
    }
    // The count is read back from the finished content and not from the parameters, so the check
    // also covers content made by a redefined routine.
    if (ItemsNum(contenido) <= 0) {
        Resultado += QStringLiteral("Error: No se ha especificado la cantidad de Bultos.");
        return;
    }
    const QString url = UrlServicio(CfgServicioWeb);
    if (url.isEmpty()) {
        Resultado += kFaltaURL;
        return;
    }
    TElementoRespuesta r;
    QString respuesta, error, avisos;
    if (!Llamar(CfgServicioWeb, url, kValoresTOURLINE.OperacionExpedicion, contenido,
                QStringLiteral("GenerarExpedicion_") + QString::number(NumeroAlbaran), r, respuesta, error, avisos)) {
        Resultado += avisos + error;
        return;
    }
    // A result without HasError set may still lack the code. Without it neither the labels nor a
    // later cancellation could name the expedition, so it ends as an error.
    const QString codigo = r.Hijos.value(QStringLiteral("ShipmentCode"));
    if (codigo.isEmpty()) {
        Resultado += avisos + QStringLiteral("Error: TOURLINE no ha devuelto el código de la expedición.");
        return;
    }
    // Stored as soon as TOURLINE accepted: what follows can only warn.
    if (!TMDServiciosWeb::GrabarExpedicion(NumeroAlbaran, codigo, QString())) {
        // TOURLINE already holds the expedition at this point, so the message carries its code.
        // The labels are not asked for, because the note does not have the shipment.
        Resultado += avisos + QStringLiteral("Error: No se ha podido grabar la expedición ") + codigo
                     + QStringLiteral(" en el albarán.");
        return;
    }
    // Added now and only once. The label call gets its own warnings variable, so those of the
    // first call are not repeated.
    Resultado += avisos;
    // Only the exact text "PDF" chooses the image operation. Any other value, an empty one
    // included, goes to the text operation as its ShipmentLabelType.
    const bool pdf = Parametro(Parametros, "TipoEtiqueta") == QLatin1String("PDF");
    // One set of values serves both label requests; the table chosen below picks its fields, and
    // just the last one differs between them.
    QHash<QString, QString> v{{QStringLiteral("AgencyClientCode"), Parametro(Parametros, "AgencyClientCode")},
                              {QStringLiteral("ClientCode"), Parametro(Parametros, "CodigoCliente", "ClientCode")},
                              {QStringLiteral("ShipmentCode"), codigo}};
    if (pdf)
        v.insert(QStringLiteral("ImageFormat"), QLatin1String(kValoresTOURLINE.FormatoImagen));
    else
        v.insert(QStringLiteral("ShipmentLabelType"), Parametro(Parametros, "TipoEtiqueta"));
    TElementoRespuesta e;
    QString avisosEtiqueta;
    // respuesta is reused: from here on it holds the answer with the labels, which the loop below
    // reads.
    if (!Llamar(CfgServicioWeb, url,
                pdf ? kValoresTOURLINE.OperacionEtiquetaImagen : kValoresTOURLINE.OperacionEtiquetaTexto,
                pdf ? Campos(kCamposEtiquetaImagenTOURLINE, v) : Campos(kCamposEtiquetaTextoTOURLINE, v),
                QStringLiteral("GenerarEtiqueta_") + QString::number(NumeroAlbaran), e, respuesta, error,
                avisosEtiqueta)) {
        // The expedition is already stored, so this is a warning. mid(7) drops the leading "Error:
        // ", so "Error: 12 Texto" continues the sentence as "12 Texto".
        Resultado += avisosEtiqueta + QStringLiteral("Advertencia: No se han podido obtener las etiquetas de la "
                                                     "expedición ")
                     + codigo + QStringLiteral(": ") + error.mid(7) + QStringLiteral("\r\n");
        return;
    }
    Resultado += avisosEtiqueta;
    // PDF labels are numbered from 1, text labels from 0.
    int i = pdf ? 1 : 0;
    // Image labels arrive as base64 text and are decoded before storing; text labels only have
    // their line ends and encoding set. The text GuardarEtiqueta returns for each label is added
    // to Resultado, and the loop goes on to the next.
    for (const QString& etiqueta : TextosHijos(respuesta, QLatin1String(kValoresTOURLINE.Etiquetas))) {
        if (pdf)
            Resultado += TMDServiciosWeb::GuardarEtiqueta(NumeroAlbaran, codigo, kTOURLINE, i++, QStringLiteral("PDF"),
                                                          QByteArray::fromBase64(etiqueta.trimmed().toLatin1()),
                                                          CfgServicioWeb);
        else
            Resultado += TMDServiciosWeb::GuardarEtiqueta(NumeroAlbaran, codigo, kTOURLINE, i++, QStringLiteral("TXT"),
                                                          LineasEtiqueta(etiqueta), CfgServicioWeb);
    }
}

void EliminarExpedicionTOURLINE(const QString& IdEnvio, const QString& CfgServicioWeb, QString& Resultado,
                                int NumeroAlbaran)
{
    const QString url = UrlServicio(CfgServicioWeb);
    if (url.isEmpty()) {
        Resultado += kFaltaURL;
        return;
    }
    fw::db::TDbConnection* c = TMDServiciosWeb::Conexion();
    if (!c)
        return;
    // The cancellation receives no parameters, so they are read from the note itself: the agency
    // and customer codes have to be sent with the shipment's code.
    const QString parametros =
        c->Scalar(QStringLiteral("SELECT CfgEtiquetaServicioWeb FROM ALBARAN WHERE NumeroAlbaran = ?"), {NumeroAlbaran})
            .toString();
    const QHash<QString, QString> v{{QStringLiteral("AgencyClientCode"), Parametro(parametros, "AgencyClientCode")},
                                    {QStringLiteral("ClientCode"), Parametro(parametros, "CodigoCliente", "ClientCode")},
                                    {QStringLiteral("ShipmentCode"), IdEnvio},
                                    {QStringLiteral("ShipmentType"), Parametro(parametros, "ShippingType")}};
    TElementoRespuesta r;
    QString respuesta, error, avisos;
    if (!Llamar(CfgServicioWeb, url, kValoresTOURLINE.OperacionAnulacion, Campos(kCamposAnulacionTOURLINE, v),
                QStringLiteral("EliminarExpedicion_") + QString::number(NumeroAlbaran), r, respuesta, error, avisos)) {
        Resultado += avisos + error;
        return;
    }
    // The note is reset only after TOURLINE has accepted the cancellation. A refused or failed
    // call returns earlier and leaves the note with its shipment.
    if (!TMDServiciosWeb::ReiniciarExpedicion(NumeroAlbaran, IdEnvio)) {
        Resultado += avisos + QStringLiteral("Error: No se ha podido anular la expedición en el albarán.");
        return;
    }
    Resultado += avisos;
}

void ConsultarTiposServicioTOURLINE(const QString& Parametros, const QString& CfgServicioWeb, QString& Resultado)
{
    // Needs no note: the customer's codes come from the parameters, and the log name carries no
    // note number.
    const QString url = UrlServicio(CfgServicioWeb);
    if (url.isEmpty()) {
        Resultado += kFaltaURL;
        return;
    }
    const QHash<QString, QString> v{{QStringLiteral("AgencyClientCode"), Parametro(Parametros, "AgencyClientCode")},
                                    {QStringLiteral("ClientCode"), Parametro(Parametros, "CodigoCliente", "ClientCode")}};
    TElementoRespuesta r;
    QString respuesta, error, avisos;
    if (!Llamar(CfgServicioWeb, url, kValoresTOURLINE.OperacionServicios, Campos(kCamposServiciosTOURLINE, v),
                QStringLiteral("ConsultaTipoServicio"), r, respuesta, error, avisos)) {
        Resultado += error;
        return;
    }
    // Llamar hands back only the result element, while the services are elements further down, so
    // the same answer is read again in full. It has already passed the reading check there, so the
    // return value is not looked at.
    QList<TElementoRespuesta> elementos;
    LeerRespuestaXml(respuesta, elementos);
    // Only the services of shipment type "E" are offered.
    QStringList lineas;
    // The list holds elements of every kind, and the ShippingTypeCode child is what marks a
    // service. One of type "E" with code 24 and description Urgente gives "24-Urgente".
    for (const TElementoRespuesta& s : elementos)
        if (s.Hijos.contains(QStringLiteral("ShippingTypeCode"))
            && s.Hijos.value(QStringLiteral("ShipmentType")) == QLatin1String("E"))
            lineas << s.Hijos.value(QStringLiteral("ShippingTypeCode")) + u'-'
                          + s.Hijos.value(QStringLiteral("ShippingTypeDescription"));
    // CR LF stands only between lines, with none after the last. With no matching service nothing
    // is added.
    Resultado += lineas.join(QStringLiteral("\r\n"));
}

} // namespace TMDServiciosWebTOURLINE

// Ties the three operations to the carrier's table of routines. The first two are assigned
// directly, so their parameter lists have to keep matching the table's types.
TRutinasTransportista RutinasTOURLINE()
{
    TRutinasTransportista r;
    r.Crear = TMDServiciosWebTOURLINE::GenerarExpedicionTOURLINE;
    r.Eliminar = TMDServiciosWebTOURLINE::EliminarExpedicionTOURLINE;
    // The table's signature also carries a double and an int, which the query for services does
    // not use, so a lambda drops them.
    r.Consultar = [](const QString& P, const QString& C, QString& R, double, int) {
        TMDServiciosWebTOURLINE::ConsultarTiposServicioTOURLINE(P, C, R);
    };
    return r;
}
