// SENDING over SOAP: every operation takes and answers plain texts. The
// shipment document is written element by element with its values escaped
// as XML character data and sent inside a CDATA section. The shipment
// number is stored as soon as SENDING accepts the document; a label that
// cannot be had, stored or printed afterwards is a warning.
#include "shipping/carriers/TransportistaSENDING.h"

#include "platform/format/Windows1252.h"
#include "platform/services/MensajesSOAP.h"
#include "shipping/carriers/DatosExpedicion.h"
#include "shipping/carriers/ServiciosTransportista.h"
#include "shipping/carriers/TMDServiciosWeb.h"
#include "shipping/carriers/TMDServiciosWebExt.h"
#include "shipping/carriers/Transportistas.h"

#include <cmath>
#include <stdexcept>

namespace sending {

// The service's wire values: namespace, operations and the names of their
// parameters (to be checked against the service's description).
struct TValoresSENDING {
    // These names and values go out through QLatin1String, so they must stay plain ASCII; a change
    // here alters the request itself and not just a label in the program.
    const char* Espacio = "urn:WS_clientes";
    const char* OperacionEntrada = "entrada_expediciones";
    const char* OperacionEtiquetaZPL = "etiquetarExpedicionZPL";
    const char* OperacionEtiquetaPDF = "etiquetarExpedicionPDF";
    const char* OperacionCancelar = "cancelarExpedicion";
    const char* Cliente = "cliente";
    const char* Fichero = "fichero";
    const char* Formato = "formato";
    // The password travels under this parameter name, both when a shipment is entered and when one
    // is cancelled or its PDF label is asked for.
    const char* Clave = "param1";
    const char* Expedicion = "expedicion";
    const char* Usuario = "usuario";
    const char* FormatoXml = "xml";
    // Compared with the answer after toUpper(), so this text has to be written in capitals or it
    // would never match.
    const char* ErroresEsquema = "ERRORES EN EL ESQUEMA";
};
const TValoresSENDING kValoresSENDING;

const QString kSENDING = QStringLiteral("SENDING");

// One element with its value escaped.
QString ElementoSENDING(const char* Nombre, const QString& Valor)
{
    // The name is written into both tags unescaped, so it must be a valid element name; the value
    // alone goes through EscaparXml.
    const QString n = QLatin1String(Nombre);
    return u'<' + n + u'>' + fw::services::EscaparXml(Valor) + QStringLiteral("</") + n + u'>';
}

QString ParametroSENDING(const QString& Lineas, const char* Clave)
{
    return TMDServiciosWeb::ValorLineas(Lineas, QLatin1String(Clave));
}

QString ConfiguracionSENDING(const QString& CfgServicioWeb, const char* Clave)
{
    return TMDServiciosWeb::ValorConfiguracion(CfgServicioWeb, QLatin1String(Clave));
}

// One SOAP call of the service; true with the operation's result text.
bool LlamarSENDING(const QString& CfgServicioWeb, const QString& Url, const char* Operacion, const QString& Contenido,
                   const QString& OperacionLog, const QString& Clave, QString& Texto, QString& Error, QString& Avisos)
{
    // A true return means that the exchange itself went well. SENDING's own refusals arrive as
    // ordinary text in Texto, so each caller still has to examine it. On failure Texto is left
    // untouched and Error holds what the caller reports.
    TMDServiciosWebServicios::TLlamadaTransportista l;
    l.CfgServicioWeb = CfgServicioWeb;
    l.Transportista = kSENDING;
    l.OperacionLog = OperacionLog;
    l.Url = Url;
    l.EspacioNombres = QLatin1String(kValoresSENDING.Espacio);
    l.Operacion = QLatin1String(Operacion);
    // The action is the namespace, a "#" and the operation, for example
    // "urn:WS_clientes#cancelarExpedicion".
    l.AccionSOAP = QLatin1String(kValoresSENDING.Espacio) + u'#' + QLatin1String(Operacion);
    l.ContenidoXml = Contenido;
    // The password is named apart because it can also stand inside ContenidoXml, where nothing
    // else marks it as a secret.
    l.Secretos = {Clave};
    QString respuesta;
    if (!TMDServiciosWebServicios::LlamarTransportista(l, respuesta, Error, Avisos))
        return false;
    Texto = TMDServiciosWebServicios::TextoResultadoSOAP(respuesta);
    return true;
}

} // namespace sending

using namespace sending;

namespace TMDServiciosWebSENDING {

// Splits the weight into its floor and the remainder, and lets the remainder decide. With 2.6 the
// remainder is over 0.5 and gives 3; with 2.5 the floor 2 is even and stays; with 3.5 the floor 3
// is odd and goes up to 4. By the same rule 0.5 gives 0.
long long KilosSENDING(double Peso)
{
    // One half is exact in binary floating point, so the equality test on the remainder catches
    // true halves and needs no tolerance.
    const double abajo = std::floor(Peso);
    const double resto = Peso - abajo;
    double r = abajo;
    if (resto > 0.5)
        r = abajo + 1;
    else if (resto == 0.5)
        r = std::fmod(abajo, 2.0) == 0 ? abajo : abajo + 1;
    // The value is already whole here; the cast changes the type and rounds nothing.
    return static_cast<long long>(r);
}

// The words are searched in a capitalised copy, so the case of the answer does not matter. "OK" is
// tested first and wins when both words are present. An answer with neither gives an empty string,
// which GenerarExpedicionSENDING reports as an error.
QString NumeroExpedicionSENDING(const QString& Respuesta)
{
    const QString mayusculas = Respuesta.toUpper();
    // The number is cut from the original text, so its own case is kept: "OK  ab12 x" splits into
    // "OK", "ab12" and "x" and gives "ab12". A lone "OK" has no second word, and value(1) then
    // gives an empty string instead of failing.
    if (mayusculas.contains(QLatin1String("OK")))
        return Respuesta.split(u' ', Qt::SkipEmptyParts).value(1).trimmed();
    static const QString errores = QStringLiteral("ERRORES ");
    const qsizetype i = mayusculas.indexOf(errores);
    if (i < 0)
        return QString();
    // Here the text comes from the capitalised copy: "ERRORES 77 ERRORES 78" leaves "77 ERRORES
    // 78", and the cut at the second mark leaves "77".
    QString resto = mayusculas.mid(i + errores.size());
    const qsizetype j = resto.indexOf(errores);
    if (j >= 0)
        resto = resto.left(j);
    return resto.trimmed();
}

// The result has to be examined by the caller: it is the CDATA document or a text that begins with
// "Error:". Failures while reading the note come as exceptions instead.
QString ObtenerDatosEnvioSENDING(const QString& Parametros, const QString& Usuario, int NumeroAlbaran)
{
    // A redefined routine replaces the whole method, the package check included. Its text is
    // inserted in the request as it is, so it must bring its own CDATA section.
    if (TMDServiciosWeb::EsRutinaRedefinida(QStringLiteral("ObtenerDatosEnvioSENDING"))) {
        QString documento;
        TMDServiciosWebExt::ObtenerDatosEnvioSENDING(Parametros, Usuario, documento, NumeroAlbaran);
        return documento;
    }
    TMDServiciosWeb_DatosExpedicion d;
    // The option is handed on as a "name=value" line, and as an empty text when the parameters do
    // not set it.
    const QString opcion = ParametroSENDING(Parametros, "NombreORazonSocial");
    TMDServiciosWebDatos::ObtenerDatosExpedicionAlbaran(
        NumeroAlbaran, d, opcion.isEmpty() ? QString() : QStringLiteral("NombreORazonSocial=") + opcion);
    const QString bultos = ParametroSENDING(Parametros, "NumeroBultos");
    // The parameter wins over the note's count, so the refusal needs both to be missing: no
    // parameter and a count of 0.
    if (bultos.isEmpty() && d.Bultos == 0)
        return QStringLiteral("Error: No se ha especificado la cantidad de Bultos.");
    const QString peso = ParametroSENDING(Parametros, "Peso");
    const QString portes = ParametroSENDING(Parametros, "TipoPortes");
    // Opens the CDATA section that the last append closes. The values inside are escaped once, for
    // the inner document; the section spares the document a second escaping as part of the
    // envelope.
    QString t = QStringLiteral("<![CDATA[<?xml version=\"1.0\" encoding=\"UTF-8\"?><Expediciones><Expedicion>");
    t += ElementoSENDING("Fecha", d.FechaTransporte.date().toString(QStringLiteral("dd/MM/yyyy")));
    t += ElementoSENDING("ClienteRemitente", Usuario);
    // The cut comes before the escaping, so the limit counts characters of the value and an entity
    // such as "&amp;" is never split.
    t += ElementoSENDING("NombreRemitente", d.Emisor_Nombre.left(60));
    t += ElementoSENDING("DireccionRemitente", d.Emisor_Direccion.left(60));
    t += ElementoSENDING("CodigoPostalRemitente", d.Emisor_CodigoPostal.left(9));
    t += ElementoSENDING("PoblacionRemitente", d.Emisor_Poblacion.left(60));
    t += ElementoSENDING("NifRemitente", d.Emisor_CIF.left(16));
    t += ElementoSENDING("TelefonoContactoRemitente", d.Emisor_Telefono);
    t += ElementoSENDING("NombreDestinatario", d.Destinatario_Nombre);
    t += ElementoSENDING("DireccionDestinatario", d.Destinatario_Direccion);
    t += ElementoSENDING("CodigoPostalDestinatario", d.Destinatario_CodigoPostal.left(9));
    t += ElementoSENDING("PoblacionDestinatario", d.Destinatario_Poblacion);
    t += ElementoSENDING("PersonaContactoDestinatario", d.Destinatario_PersonaContacto);
    t += ElementoSENDING("TelefonoContactoDestinatario", d.Destinatario_Telefono);
    t += ElementoSENDING("ProductoServicio", ParametroSENDING(Parametros, "TipoServicio"));
    t += ElementoSENDING("Bultos", bultos.isEmpty() ? QString::number(d.Bultos) : bultos);
    // A weight from the parameters goes as written, while the note's weight is rounded: "2.5" as a
    // parameter stays "2.5", but 2.5 in the note is sent as "2".
    t += ElementoSENDING("Kilos", peso.isEmpty() ? QString::number(KilosSENDING(d.Peso)) : peso);
    t += ElementoSENDING("ReferenciaCliente", QString::number(NumeroAlbaran));
    // The parameter's code goes first; otherwise "Debidos" in the note gives "D" and anything else
    // gives "P".
    t += ElementoSENDING("TipoPortes", !portes.isEmpty()                          ? portes
                                       : d.TipoPortes == QLatin1String("Debidos") ? QStringLiteral("D")
                                                                                  : QStringLiteral("P"));
    t += QStringLiteral("</Expedicion></Expediciones>]]>");
    return t;
}

// Works in two stages with the storing of the number between them. Up to that point a failure is
// an error and ends the method; after it the shipment exists at SENDING and in the note, so
// trouble with the label is told as a warning. Resultado is appended to, never cleared.
void GenerarExpedicionSENDING(const QString& Parametros, const QString& CfgServicioWeb, QString& Resultado,
                              int NumeroAlbaran)
{
    const QString url = ConfiguracionSENDING(CfgServicioWeb, "URL").trimmed();
    if (url.isEmpty()) {
        Resultado += kFaltaURL;
        return;
    }
    const QString usuario = ConfiguracionSENDING(CfgServicioWeb, "Usuario");
    QString documento;
    try {
        documento = ObtenerDatosEnvioSENDING(Parametros, usuario, NumeroAlbaran);
    } catch (const std::exception& e) {
        Resultado += QStringLiteral("Error: ") + QString::fromUtf8(e.what());
        return;
    }
    // A real document starts with "<![CDATA[", so this prefix cannot be mistaken for one.
    if (documento.startsWith(QLatin1String("Error:"))) {
        Resultado += documento;
        return;
    }
    // The built-in routine gives a document or an error text, so an empty one can come only from a
    // redefined routine.
    if (documento.isEmpty()) {
        Resultado += QStringLiteral("Error: No hay datos de la expedición para enviar a SENDING.");
        return;
    }
    const QString clave = TMDServiciosWeb::SecretoConfiguracion(CfgServicioWeb, QStringLiteral("ClaveAcceso"));
    const auto e = [](const char* Nombre, const QString& Valor) { return ElementoSENDING(Nombre, Valor); };
    const QString n = QString::number(NumeroAlbaran);
    QString respuesta, error, avisos;
    // The document goes as it is: its CDATA section keeps it one text.
    if (!LlamarSENDING(CfgServicioWeb, url, kValoresSENDING.OperacionEntrada,
                       e(kValoresSENDING.Cliente, usuario) + u'<' + QLatin1String(kValoresSENDING.Fichero) + u'>'
                           + documento + QStringLiteral("</") + QLatin1String(kValoresSENDING.Fichero) + u'>'
                           + e(kValoresSENDING.Formato, QLatin1String(kValoresSENDING.FormatoXml))
                           + e(kValoresSENDING.Clave, clave),
                       QStringLiteral("GenerarExpedicion_") + n, clave, respuesta, error, avisos)) {
        Resultado += error;
        return;
    }
    // Must stand before the number is read. "ERRORES EN EL ESQUEMA" also contains "ERRORES ", and
    // NumeroExpedicionSENDING would take "EN EL ESQUEMA" from it as a shipment number.
    if (respuesta.toUpper().contains(QLatin1String(kValoresSENDING.ErroresEsquema))) {
        Resultado += QStringLiteral("Error: ") + respuesta;
        return;
    }
    const QString numero = NumeroExpedicionSENDING(respuesta);
    if (numero.isEmpty()) {
        Resultado += respuesta.trimmed().isEmpty()
                         ? QStringLiteral("Error: SENDING no ha devuelto el número de la expedición.")
                         : QStringLiteral("Error: ") + respuesta;
        return;
    }
    // Accepted: stored at once, so that the shipment can always be cancelled.
    if (!TMDServiciosWeb::GrabarExpedicion(NumeroAlbaran, numero, QString())) {
        // The message carries the number because the note does not hold it, and it is needed to
        // find the shipment at SENDING.
        Resultado +=
            QStringLiteral("Error: No se ha podido grabar la expedición ") + numero + QStringLiteral(" en el albarán.");
        return;
    }
    // Puts the pending notices before the warning, so the paths that end here must not append
    // avisos themselves.
    const auto aviso = [&](const QString& Motivo) {
        Resultado += avisos + QStringLiteral("Advertencia: No se ha podido obtener la etiqueta de SENDING: ") + Motivo
                     + QStringLiteral("\r\n");
    };
    // An exact comparison: a missing type, or one written otherwise, takes the PDF way.
    const bool zpl = ParametroSENDING(Parametros, "TipoEtiqueta") == QLatin1String("ZPL");
    QString texto;
    // The two operations take different parameters: the ZPL one the customer and the shipment, the
    // PDF one also the user and the password.
    const QString contenido = zpl ? e(kValoresSENDING.Cliente, usuario) + e(kValoresSENDING.Expedicion, numero)
                                  : e(kValoresSENDING.Cliente, usuario) + e(kValoresSENDING.Expedicion, numero)
                                        + e(kValoresSENDING.Usuario, usuario) + e(kValoresSENDING.Clave, clave);
    if (!LlamarSENDING(CfgServicioWeb, url,
                       zpl ? kValoresSENDING.OperacionEtiquetaZPL : kValoresSENDING.OperacionEtiquetaPDF, contenido,
                       QStringLiteral("GenerarEtiqueta_") + n, clave, texto, error, avisos)) {
        // Drops seven characters, the length of "Error: ", so that the warning holds just the
        // reason.
        aviso(error.mid(7));
        return;
    }
    QByteArray etiqueta;
    if (zpl) {
        if (texto.trimmed().isEmpty()) {
            aviso(QStringLiteral("la etiqueta está vacía."));
            return;
        }
        // A printer language: its bytes in the Windows code page, lines as sent.
        etiqueta = fw::CodificarWindows1252Sustituyendo(texto);
    } else {
        QString motivo;
        if (!TMDServiciosWebServicios::DescargarEtiqueta(texto.trimmed(), etiqueta, motivo)) {
            aviso(motivo);
            return;
        }
        // A download can succeed and still bring something else, such as an error page, so the
        // content is examined before it is stored as a PDF.
        if (!TMDServiciosWebServicios::EsPDF(etiqueta)) {
            aviso(QStringLiteral("lo descargado no es un PDF."));
            return;
        }
    }
    Resultado += avisos;
    // GuardarEtiqueta answers with a text that is appended as it comes; the number is already
    // stored, so nothing is undone here.
    Resultado +=
        TMDServiciosWeb::GuardarEtiqueta(NumeroAlbaran, numero, kSENDING, -1,
                                         zpl ? QStringLiteral("TXT") : QStringLiteral("PDF"), etiqueta, CfgServicioWeb);
}

// SENDING is asked first and the note is reset after its confirmation, so a refused cancellation
// leaves the number in the note for another try.
void EliminarExpedicionSENDING(const QString& IdEnvio, const QString& CfgServicioWeb, QString& Resultado,
                               int NumeroAlbaran)
{
    const QString url = ConfiguracionSENDING(CfgServicioWeb, "URL").trimmed();
    if (url.isEmpty()) {
        Resultado += kFaltaURL;
        return;
    }
    const QString usuario = ConfiguracionSENDING(CfgServicioWeb, "Usuario");
    const QString clave = TMDServiciosWeb::SecretoConfiguracion(CfgServicioWeb, QStringLiteral("ClaveAcceso"));
    QString texto, error, avisos;
    if (!LlamarSENDING(
            CfgServicioWeb, url, kValoresSENDING.OperacionCancelar,
            ElementoSENDING(kValoresSENDING.Cliente, usuario) + ElementoSENDING(kValoresSENDING.Expedicion, IdEnvio)
                + ElementoSENDING(kValoresSENDING.Clave, clave),
            QStringLiteral("EliminarExpedicion_") + QString::number(NumeroAlbaran), clave, texto, error, avisos)) {
        Resultado += error;
        return;
    }
    // The confirmation is "OK" in capitals anywhere in the text. Any other answer, an empty one
    // included, is reported and leaves the note as it was.
    if (!texto.contains(QLatin1String("OK"))) {
        Resultado += QStringLiteral("Error: ") + texto;
        return;
    }
    // SENDING has already cancelled the shipment at this point; the error concerns the note alone.
    if (!TMDServiciosWeb::ReiniciarExpedicion(NumeroAlbaran, IdEnvio)) {
        Resultado += QStringLiteral("Error: No se ha podido anular la expedición en el albarán.");
        return;
    }
    Resultado += avisos;
}

} // namespace TMDServiciosWebSENDING

TRutinasTransportista RutinasSENDING()
{
    TRutinasTransportista r;
    // The table's signature also carries an amount, which SENDING's document does not use, so the
    // lambda drops it. EliminarExpedicionSENDING fits its slot without one.
    r.Crear = [](const QString& P, const QString& C, QString& R, double, int N) {
        TMDServiciosWebSENDING::GenerarExpedicionSENDING(P, C, R, N);
    };
    r.Eliminar = TMDServiciosWebSENDING::EliminarExpedicionSENDING;
    return r;
}
