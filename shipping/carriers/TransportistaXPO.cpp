// XPO over SOAP: the booking request written from its wire table with every
// value escaped, the answer read without DTD. The consignment is stored as
// soon as XPO answers "201"; the label is then downloaded from the address
// XPO gives (http or https only, the certificate checked, no redirection
// followed) and a label that cannot be had, stored or printed is a
// warning. Any other code, "200" included, is a refusal.
#include "shipping/carriers/TransportistaXPO.h"

#include "helpers/Numeros.h"
#include "helpers/Sistema.h"
#include "platform/format/Redondeo.h"
#include "platform/services/MensajesSOAP.h"
#include "shipping/carriers/DatosExpedicion.h"
#include "shipping/carriers/ServiciosTransportista.h"
#include "shipping/carriers/TMDServiciosWeb.h"
#include "shipping/carriers/TMDServiciosWebExt.h"
#include "shipping/carriers/Transportistas.h"

#include <QHash>
#include <QXmlStreamReader>

#include <cmath>
#include <stdexcept>

namespace xpo {

// The service's wire values (to be checked against its description).
struct TValoresXPO {
    const char* Espacio = "http://tempuri.org/";
    const char* Operacion = "RegistraExpedicion";
    const char* Accion = "http://tempuri.org/ITTService/RegistraExpedicion";
    const char* Peticion = "request";
    const char* Expedicion = "expedicion";
    // Compared as text with the trimmed Codigo of the answer, so it has to match exactly; "0201"
    // would be a refusal.
    const char* Correcto = "201";
};
// A single constant instance filled from the defaults above, so a change of the service's names is
// made in the structure and nowhere else.
const TValoresXPO kValoresXPO;

// The fields of the request, in the order they are sent; "expedicion"
// follows them with its own fields.
// clang-format off
const char* const kCamposPeticionXPO[] = {"UserName",     "Password",      "EnviarEmail",
                                          "Email",        "TipoRespuesta", "TotalUnidadesManipulacion",
                                          "PesoBruto",    "PesoNeto",      "VolumenNeto",
                                          "VolumenOperacional"};
// ElementosXPO writes these in array order. A field listed here without a value goes out as an
// empty element, while a value whose key is not listed is silently left out. A new field therefore
// needs both an entry here and one in the hash of ObtenerDatosEnvioXPO, spelled alike.
const char* const kCamposExpedicionXPO[] = {
    "CodCliente",           "OrigenCodTienda",         "OrigenNombreTienda",       "OrigenDireccion",
    "OrigenDireccionLinea1", "OrigenDireccionLinea2",  "OrigenCP",                 "OrigenLocalidad",
    "OrigenProvincia",      "OrigenPais",              "OrigenTelefono",           "OrigenMovil",
    "OrigenFax",            "OrigenEmail",             "OrigenContactoNombre",     "OrigenContactoTelefono",
    "OrigenContactoMovil",  "OrigenContactoEmail",     "TipoDestino",              "DestinoCodTienda",
    "DestinoNombreTienda",  "DestinoDireccion",        "DestinoDireccionLinea1",   "DestinoDireccionLinea2",
    "DestinoCP",            "DestinoLocalidad",        "DestinoProvincia",         "DestinoPais",
    "DestinoTelefono",      "DestinoMovil",            "DestinoFax",               "DestinoEmail",
    "DestinoContactoNombre", "DestinoContactoTelefono", "DestinoContactoMovil",    "DestinoContactoEmail",
    "DestinoAltCodTienda",  "DestinoAltNombreReceptor", "DestinoAltReceptorEmail", "DestinoAltReceptorTelefono",
    "Referencia",           "FechaExpedicion",         "ObservacionesLinea1",      "ObservacionesLinea2",
    "Peso",                 "ValorCOD",                "EnviarEtiquetasEmail"};
// clang-format on

const QString kXPO = QStringLiteral("XPO");

// Reads one key from the shipment's option lines; the address and credentials come from the
// service configuration instead.
QString ParametroXPO(const QString& Lineas, const char* Clave)
{
    return TMDServiciosWeb::ValorLineas(Lineas, QLatin1String(Clave));
}

// The elements of a table of fields with their values (absent: empty).
template <size_t N> QString ElementosXPO(const char* const (&Campos)[N], const QHash<QString, QString>& Valores)
{
    // The array size is deduced from the argument, so fields can be added to a table without
    // keeping a count. Values are escaped here and must arrive raw; one escaped beforehand would
    // be escaped twice.
    QString r;
    for (const char* c : Campos) {
        const QString n = QLatin1String(c);
        r += u'<' + n + u'>' + fw::services::EscaparXml(Valores.value(n)) + QStringLiteral("</") + n + u'>';
    }
    return r;
}

// The text of the first element of a name, up to its first child element.
QString TextoPropioXPO(const QString& Xml, const QString& Nombre)
{
    // Finds the element at any depth and compares its local name, so namespace prefixes in the
    // answer do not matter. A missing element and an empty one both give an empty text, and
    // callers treat them alike.
    QXmlStreamReader x(Xml);
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement || x.name() != Nombre)
            continue;
        QString texto;
        // Text can arrive in several pieces, so it is accumulated until a tag opens or closes. If
        // the document breaks off or is malformed, the reader reports its end and the text
        // gathered so far is returned.
        while (!x.atEnd()) {
            const auto t = x.readNext();
            if (t == QXmlStreamReader::Characters)
                texto += x.text();
            else if (t == QXmlStreamReader::StartElement || t == QXmlStreamReader::EndElement)
                return texto;
        }
        return texto;
    }
    return QString();
}

} // namespace xpo

using namespace xpo;

namespace TMDServiciosWebXPO {

// Writes a weight with at least four integer digits and two decimals, the form of the "0000.00"
// sent for the other quantities.
QString PesoXPO(double Peso)
{
    const double r = RedondearDecimales(2, Peso);
    // The zeros are put before the absolute value and the sign before them, otherwise a negative
    // number would have its sign in the middle. 12.5 gives "12.50", the point at position 2, two
    // zeros added: "0012.50". -3 gives "-0003.00", and 12345.5 stays "12345.50", since longer
    // numbers are not cut.
    QString t = QString::number(std::fabs(r), 'f', 2);
    const qsizetype punto = t.indexOf(u'.');
    if (punto >= 0 && punto < 4)
        t = QString(4 - punto, u'0') + t;
    return r < 0 ? u'-' + t : t;
}

QString DireccionEtiquetaXPO(const QString& Cuerpo)
{
    // The XML reader has already resolved entities, so escaped markup in the body shows up here as
    // real angle brackets. Only what stands before the first one is taken as the address.
    const qsizetype menor = Cuerpo.indexOf(u'<');
    const QString antes = menor < 0 ? Cuerpo : Cuerpo.left(menor);
    qsizetype i = 0, f = antes.size();
    // Strips blanks, tabs, line breaks and other control characters from both ends; a text made
    // only of these ends up empty. The comparison of i with f keeps both loops inside the text.
    while (i < f && antes.at(i).unicode() <= 32)
        ++i;
    while (f > i && antes.at(f - 1).unicode() <= 32)
        --f;
    return antes.mid(i, f - i);
}

// Returns the request element alone; the operation, namespace and SOAP action are given separately
// by GenerarExpedicionXPO. An unreadable note surfaces as an exception that the caller has to
// catch.
QString ObtenerDatosEnvioXPO(const QString& Parametros, const QString& Usuario, int NumeroAlbaran,
                             const QString& ClaveAcceso)
{
    // A redefined routine supplies the complete request and the rest is skipped. It may leave the
    // text empty, a case that GenerarExpedicionXPO checks for.
    if (TMDServiciosWeb::EsRutinaRedefinida(QStringLiteral("ObtenerDatosEnvioXPO"))) {
        QString peticion;
        TMDServiciosWebExt::ObtenerDatosEnvioXPO(Parametros, Usuario, peticion, NumeroAlbaran, ClaveAcceso);
        return peticion;
    }
    TMDServiciosWeb_DatosExpedicion d;
    const QString opcion = ParametroXPO(Parametros, "NombreORazonSocial");
    // The option is passed on as a "key=value" line only when it is set, so that an absent one is
    // not mistaken for an option with an empty value.
    TMDServiciosWebDatos::ObtenerDatosExpedicionAlbaran(
        NumeroAlbaran, d, opcion.isEmpty() ? QString() : QStringLiteral("NombreORazonSocial=") + opcion);
    const QString bultos = ParametroXPO(Parametros, "NumeroBultos");
    const QString peso = ParametroXPO(Parametros, "Peso");
    const QString ceros = QStringLiteral("0000.00");
    // Package count and weight from the parameters win over those of the note. Whichever weight is
    // used passes through PesoXPO, so a parameter of 7.5 and a note weight of 7.5 both go out as
    // 0007.50.
    QHash<QString, QString> p{
        {QStringLiteral("UserName"), Usuario},
        {QStringLiteral("Password"), ClaveAcceso},
        {QStringLiteral("EnviarEmail"), QStringLiteral("2")},
        {QStringLiteral("TipoRespuesta"), QStringLiteral("3")},
        {QStringLiteral("TotalUnidadesManipulacion"), bultos.isEmpty() ? QString::number(d.Bultos) : bultos},
        {QStringLiteral("PesoBruto"), PesoXPO(peso.isEmpty() ? d.Peso : TextoAFloat(peso, QString()))},
        {QStringLiteral("PesoNeto"), ceros},
        {QStringLiteral("VolumenNeto"), ceros},
        {QStringLiteral("VolumenOperacional"), ceros}};
    // Two spellings of the customer code are accepted; CodigoCliente wins when both are present.
    QString cliente = ParametroXPO(Parametros, "CodigoCliente");
    if (cliente.isEmpty())
        cliente = ParametroXPO(Parametros, "CodCliente");
    // The values are cut to their field lengths while still raw, before ElementosXPO escapes them,
    // so a cut can never fall inside an escaped character. The country of the recipient is sent as
    // the note has it, without a default, while the origin is always ES.
    const QHash<QString, QString> e{
        {QStringLiteral("CodCliente"), cliente},
        {QStringLiteral("OrigenCodTienda"), ParametroXPO(Parametros, "OrigenCodTienda")},
        {QStringLiteral("OrigenNombreTienda"), d.Emisor_Nombre.left(50)},
        {QStringLiteral("OrigenDireccion"), d.Emisor_Direccion.left(50)},
        {QStringLiteral("OrigenCP"), d.Emisor_CodigoPostal.left(8)},
        {QStringLiteral("OrigenLocalidad"), d.Emisor_Poblacion.left(50)},
        {QStringLiteral("OrigenPais"), QStringLiteral("ES")},
        {QStringLiteral("OrigenEmail"), d.Emisor_Email.left(50)},
        {QStringLiteral("TipoDestino"), QStringLiteral("1")},
        {QStringLiteral("DestinoCodTienda"), ParametroXPO(Parametros, "DestinoCodTienda")},
        {QStringLiteral("DestinoNombreTienda"), d.Destinatario_Nombre.left(50)},
        {QStringLiteral("DestinoDireccion"), d.Destinatario_Direccion.left(50)},
        {QStringLiteral("DestinoCP"), d.Destinatario_CodigoPostal.left(8)},
        {QStringLiteral("DestinoLocalidad"), d.Destinatario_Poblacion.left(50)},
        {QStringLiteral("DestinoPais"), d.Destinatario_CodigoPais.left(2)},
        {QStringLiteral("DestinoEmail"), d.Destinatario_Email.left(50)},
        {QStringLiteral("Referencia"), QString::number(NumeroAlbaran)},
        {QStringLiteral("FechaExpedicion"), d.FechaTransporte.date().toString(QStringLiteral("dd/MM/yyyy"))},
        {QStringLiteral("EnviarEtiquetasEmail"), QStringLiteral("0")}};
    const QString peticion = QLatin1String(kValoresXPO.Peticion);
    const QString expedicion = QLatin1String(kValoresXPO.Expedicion);
    return u'<' + peticion + u'>' + ElementosXPO(kCamposPeticionXPO, p) + u'<' + expedicion + u'>'
           + ElementosXPO(kCamposExpedicionXPO, e) + QStringLiteral("</") + expedicion + QStringLiteral("></")
           + peticion + u'>';
}

// Books, stores the consignment and then fetches the label, adding each outcome to Resultado.
// Before the consignment is stored every failure is an error and ends the routine; afterwards
// label problems are warnings, because the booking stands.
void GenerarExpedicionXPO(const QString& Parametros, const QString& CfgServicioWeb, QString& Resultado,
                          int NumeroAlbaran)
{
    const QString url = TMDServiciosWeb::ValorConfiguracion(CfgServicioWeb, QStringLiteral("URL")).trimmed();
    if (url.isEmpty()) {
        Resultado += kFaltaURL;
        return;
    }
    const QString usuario = TMDServiciosWeb::ValorConfiguracion(CfgServicioWeb, QStringLiteral("Usuario"));
    const QString clave = TMDServiciosWeb::SecretoConfiguracion(CfgServicioWeb, QStringLiteral("ClaveAcceso"));
    TMDServiciosWebServicios::TLlamadaTransportista l;
    try {
        l.ContenidoXml = ObtenerDatosEnvioXPO(Parametros, usuario, NumeroAlbaran, clave);
    } catch (const std::exception& e) {
        Resultado += QStringLiteral("Error: ") + QString::fromUtf8(e.what());
        return;
    }
    // Only a redefined routine can bring an empty text here: the one above always writes at least
    // the request element with its fields.
    if (l.ContenidoXml.isEmpty()) {
        Resultado += QStringLiteral("Error: No hay datos de la expedición para enviar a XPO.");
        return;
    }
    l.CfgServicioWeb = CfgServicioWeb;
    l.Transportista = kXPO;
    l.OperacionLog = QStringLiteral("GenerarExpedicion_") + QString::number(NumeroAlbaran);
    l.Url = url;
    l.EspacioNombres = QLatin1String(kValoresXPO.Espacio);
    l.Operacion = QLatin1String(kValoresXPO.Operacion);
    l.AccionSOAP = QLatin1String(kValoresXPO.Accion);
    // The access key is also inside ContenidoXml, as Password, so it is named here to the shared
    // call as a secret of this request.
    l.Secretos = {clave};
    QString respuesta, error, avisos;
    if (!TMDServiciosWebServicios::LlamarTransportista(l, respuesta, error, avisos)) {
        Resultado += error;
        return;
    }
    // The code is read before anything else: without it the answer cannot be told from a refusal,
    // so it is not taken as a booking even if it holds a consignment.
    const QString codigo = TextoPropioXPO(respuesta, QStringLiteral("Codigo")).trimmed();
    if (codigo.isEmpty()) {
        Resultado += QStringLiteral("Error: La respuesta de XPO no trae el código del resultado.");
        return;
    }
    if (codigo != QLatin1String(kValoresXPO.Correcto)) {
        Resultado += QStringLiteral("Error: ") + codigo + QStringLiteral(" - ")
                     + TextoPropioXPO(respuesta, QStringLiteral("Descripcion")).trimmed();
        return;
    }
    // An accepted answer without an identifier is still an error, since there would be nothing to
    // store on the note.
    const QString consignacion = TextoPropioXPO(respuesta, QStringLiteral("ConsignmentID")).trimmed();
    if (consignacion.isEmpty()) {
        Resultado += QStringLiteral("Error: XPO no ha devuelto el identificador de la expedición.");
        return;
    }
    // Booked: stored at once, whatever happens to the label.
    if (!TMDServiciosWeb::GrabarExpedicion(NumeroAlbaran, consignacion, QString())) {
        Resultado += QStringLiteral("Error: No se ha podido grabar la expedición ") + consignacion
                     + QStringLiteral(" en el albarán.");
        return;
    }
    // The configured pause comes between booking and download. The consignment is already stored,
    // so an interruption during the wait loses only the label.
    Esperar(TMDServiciosWeb::EsperaEtiquetaMs());
    // Writes the collected notices followed by the reason. Each use is followed by a return, so
    // the notices reach Resultado once, either here or just before the label is saved.
    const auto aviso = [&](const QString& Motivo) {
        Resultado += avisos + QStringLiteral("Advertencia: No se ha podido obtener la etiqueta de XPO: ") + Motivo
                     + QStringLiteral("\r\n");
    };
    QByteArray etiqueta;
    QString motivo;
    if (!TMDServiciosWebServicios::DescargarEtiqueta(
            DireccionEtiquetaXPO(TextoPropioXPO(respuesta, QStringLiteral("Cuerpo"))), etiqueta, motivo)) {
        aviso(motivo);
        return;
    }
    // A download can succeed and still bring something else, such as an error page. The content is
    // checked so that it is not stored under the type PDF.
    if (!TMDServiciosWebServicios::EsPDF(etiqueta)) {
        aviso(QStringLiteral("lo descargado no es un PDF."));
        return;
    }
    Resultado += avisos;
    Resultado += TMDServiciosWeb::GuardarEtiqueta(NumeroAlbaran, consignacion, kXPO, -1, QStringLiteral("PDF"),
                                                  etiqueta, CfgServicioWeb);
}

// The configuration parameter has no name because it is not used; it stays so that the function
// fits the Eliminar member of the routines.
void EliminarExpedicionXPO(const QString& IdEnvio, const QString&, QString& Resultado, int NumeroAlbaran)
{
    // XPO has no cancellation service: the note is reset here only.
    if (!TMDServiciosWeb::ReiniciarExpedicion(NumeroAlbaran, IdEnvio)) {
        Resultado += QStringLiteral("Error: No se ha podido anular la expedición en el albarán.");
        return;
    }
    // Success is also worded as a warning, because the cancellation is complete only after someone
    // has phoned.
    Resultado += QStringLiteral("Advertencia:Expedición eliminada correctamente de la Base de Datos. Recuerde llamar "
                                "por teléfono a XPO Logistics para confirmar la eliminación.");
}

} // namespace TMDServiciosWebXPO

// Hands the generic carrier code the XPO routines. The lambda drops the number that XPO does not
// need, while the cancellation fits as it is.
TRutinasTransportista RutinasXPO()
{
    TRutinasTransportista r;
    r.Crear = [](const QString& P, const QString& C, QString& R, double, int N) {
        TMDServiciosWebXPO::GenerarExpedicionXPO(P, C, R, N);
    };
    r.Eliminar = TMDServiciosWebXPO::EliminarExpedicionXPO;
    return r;
}
