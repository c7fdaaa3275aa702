// ASM: the request is one XML document written element by element from the
// shipment record (values escaped), handed to the "b2b" service inside the
// operation's document parameter; the answer's document is read as a tree
// without DTD. Ids are stored as soon as ASM accepts; a label that cannot
// be stored or printed afterwards is a warning.
#include "shipping/carriers/TransportistaASM.h"

#include "platform/format/Regional.h"
#include "platform/services/MensajesSOAP.h"
#include "platform/services/ServiciosXml.h"
#include "shipping/carriers/DatosExpedicion.h"
#include "shipping/carriers/ServiciosTransportista.h"
#include "shipping/carriers/TMDServiciosWeb.h"
#include "shipping/carriers/TMDServiciosWebExt.h"
#include "shipping/carriers/Transportistas.h"

#include <stdexcept>

namespace transportistaASM {

// The service's wire values (to be checked against its published
// description: namespace, operations, the document parameter).
struct TValoresASM {
    // Used three times: as namespace of the call, as start of the SOAP action and as xmlns of the
    // shipment document. LlamarASM joins the operation name straight to it, so the closing slash
    // has to stay.
    const char* Espacio = "http://www.asmred.com/";
    const char* OperacionGrabar = "GrabaServicios";
    const char* OperacionAnular = "Anula";
    // The element that wraps the whole document inside the operation; LlamarASM writes its opening
    // and closing tags.
    const char* ParametroDocumento = "docIn";
};
const TValoresASM kValoresASM;

// The element and attribute names of the request and answer documents.
struct TCamposASM {
    // XML names tell upper from lower case, so each spelling counts: "uidcliente" and "codbarras"
    // are small while "Envio" is not, and "Servicios" is the root where "Servicio" is one field.
    const char* Servicios = "Servicios";
    const char* UidCliente = "uidcliente";
    const char* Envio = "Envio";
    // Sent empty in the request and read from the answer, where ASM gives the barcode.
    const char* CodBarras = "codbarras";
    // Used only in the cancellation, to name the shipment to be cancelled.
    const char* Codigo = "codigo";
    const char* Fecha = "Fecha";
    const char* Servicio = "Servicio";
    const char* Horario = "Horario";
    const char* Bultos = "Bultos";
    const char* Peso = "Peso";
    const char* Remite = "Remite";
    const char* Destinatario = "Destinatario";
    const char* Nombre = "Nombre";
    const char* Direccion = "Direccion";
    const char* Poblacion = "Poblacion";
    const char* Pais = "Pais";
    const char* CP = "CP";
    const char* Telefono = "Telefono";
    const char* Movil = "Movil";
    const char* Email = "Email";
    const char* Referencias = "Referencias";
    const char* Referencia = "Referencia";
    // An attribute of both Referencia and Etiqueta; in the answer it also tells which reference is
    // which.
    const char* Tipo = "tipo";
    const char* DevuelveAdicionales = "DevuelveAdicionales";
    const char* Etiqueta = "Etiqueta";
    // Answer.
    const char* Resultado = "Resultado";
    // An attribute of Resultado, not an element; "0" means accepted.
    const char* Retorno = "return";
    const char* Errores = "Errores";
    const char* Etiquetas = "Etiquetas";
    const char* CodExp = "codexp";
    const char* Uid = "uid";
};
const TCamposASM kCamposASM;

// Goes into the exchange record for the log and into the ids of the stored labels, so changing it
// would file new labels under another name than the existing ones.
const QString kASM = QStringLiteral("ASM");
// The mobile and e-mail of the recipient go with these services only.
const int kServiciosConMovil[] = {74, 76};

QString ParametroASM(const QString& Lineas, const char* Clave)
{
    return TMDServiciosWeb::ValorLineas(Lineas, QLatin1String(Clave));
}

QString XASM(const QString& Valor)
{
    return fw::services::EscaparXml(Valor);
}

// The value is escaped but the name is not, so names must come from the constants above. An
// ampersand or an angle bracket in an address therefore cannot break the document.
QString ElementoASM(const char* Nombre, const QString& Valor)
{
    const QString n = QLatin1String(Nombre);
    return u'<' + n + u'>' + XASM(Valor) + QStringLiteral("</") + n + u'>';
}

// The document an operation answered: the first element inside its result
// element, or the result's text read as XML when it came as a string.
bool DocumentoRespuestaASM(const QString& Respuesta, fw::services::TNodoXml& Documento)
{
    fw::services::TNodoXml resultado;
    if (!TMDServiciosWebServicios::ResultadoSOAP(Respuesta, resultado))
        return false;
    // Only the first child is taken; when there is one, any text beside it is ignored.
    if (!resultado.Hijos.isEmpty()) {
        Documento = resultado.Hijos.first();
        return true;
    }
    QString motivo;
    // Trimmed because an XML declaration may not have blanks before it. The parser's reason is
    // dropped, as LlamarASM words its own message.
    return fw::services::LeerArbolXml(resultado.Texto.trimmed().toUtf8(), Documento, motivo);
}

// One call of the service with its document: the log around it, the
// answer's shipment element (the first child of the answered document).
// False with the "Error: " line.
bool LlamarASM(const QString& CfgServicioWeb, const QString& Url, const char* Operacion, const QString& Documento,
               const QString& OperacionLog, fw::services::TNodoXml& Envio, QString& Error, QString& Avisos)
{
    fw::services::TLlamadaSOAP l;
    l.Url = Url;
    l.EspacioNombres = QLatin1String(kValoresASM.Espacio);
    l.Operacion = QLatin1String(Operacion);
    l.AccionSOAP = QString::fromLatin1(kValoresASM.Espacio) + QLatin1String(Operacion);
    const QString parametro = QLatin1String(kValoresASM.ParametroDocumento);
    // Documento is inserted as XML, not as escaped text, so it must be well formed and without an
    // XML declaration of its own.
    l.ContenidoXml = u'<' + parametro + u'>' + Documento + QStringLiteral("</") + parametro + u'>';
    l.TiempoMaximoSegundos = TMDServiciosWeb::TiempoMaximoSegundos();
    QString respuesta;
    long codigo = 0;
    // On failure Error already holds the text to show, and Envio stays as the caller passed it.
    if (!TMDServiciosWebServicios::IntercambiarSOAP(l, {CfgServicioWeb, kASM, OperacionLog, {}}, respuesta, codigo,
                                                    Error, Avisos))
        return false;
    fw::services::TNodoXml documento;
    // A document without a child is as useless as an unreadable one, since the shipment element is
    // what the callers work on.
    if (!DocumentoRespuestaASM(respuesta, documento) || documento.Hijos.isEmpty()) {
        // With status 200 the code would explain nothing, so it is left out; with any other, such
        // as 500, it is the best hint there is and goes into the message.
        Error = codigo == 200
                    ? QStringLiteral("Error: La respuesta del transportista no se puede leer.")
                    : QStringLiteral("Error: HTTP %1: la respuesta del transportista no se puede leer").arg(codigo);
        return false;
    }
    Envio = documento.Hijos.first();
    return true;
}

// The carrier's verdict on a shipment element: "" when accepted, else the
// "Error: " text with the carrier's errors one per line.
QString VeredictoASM(const fw::services::TNodoXml& Envio)
{
    // The verdict is given only after the loop, because Errores may stand before or after
    // Resultado.
    bool fallo = false;
    QString retorno, errores;
    for (const fw::services::TNodoXml& h : Envio.Hijos) {
        if (h.Nombre == QLatin1String(kCamposASM.Resultado)) {
            retorno = h.Atributo(QLatin1String(kCamposASM.Retorno)).trimmed();
            // Only "0" exactly, after trimming, is an acceptance; an empty value is a refusal as
            // well.
            if (retorno != QLatin1String("0"))
                fallo = true;
        } else if (h.Nombre == QLatin1String(kCamposASM.Errores)) {
            for (const fw::services::TNodoXml& e : h.Hijos)
                errores += e.Texto.trimmed() + QStringLiteral("\r\n");
        }
    }
    // Error texts alone do not refuse a shipment: they are shown only when Resultado says it
    // failed.
    if (!fallo)
        return QString();
    // A refusal without texts still has to say something: for a return of 7 the message ends in
    // "(código 7).".
    if (errores.isEmpty())
        errores = QStringLiteral("El transportista ha rechazado la operación (código %1).").arg(retorno);
    return QStringLiteral("Error: ") + errores;
}

QString UrlASM(const QString& CfgServicioWeb)
{
    // Trimmed, so a setting of blanks only counts as missing for the callers.
    return TMDServiciosWeb::ValorConfiguracion(CfgServicioWeb, QStringLiteral("URL")).trimmed();
}

} // namespace transportistaASM

using namespace transportistaASM;

namespace TMDServiciosWebASM {

// Leaves in Resultado either the document or a text starting with "Error:", and throws when the
// service type is no whole number. GenerarExpedicionASM handles all three outcomes.
void ObtenerDatosEnvioASM(const QString& Parametros, const QString& Usuario, QString& Resultado, int NumeroAlbaran)
{
    if (TMDServiciosWeb::EsRutinaRedefinida(QStringLiteral("ObtenerDatosEnvioASM"))) {
        TMDServiciosWebExt::ObtenerDatosEnvioASM(Parametros, Usuario, Resultado, NumeroAlbaran);
        return;
    }
    TMDServiciosWeb_DatosExpedicion d;
    const QString opcion = ParametroASM(Parametros, "NombreORazonSocial");
    // The option is passed on as a name=value line only when it is set; otherwise the routine gets
    // an empty text.
    TMDServiciosWebDatos::ObtenerDatosExpedicionAlbaran(
        NumeroAlbaran, d, opcion.isEmpty() ? QString() : QStringLiteral("NombreORazonSocial=") + opcion);
    const QString bultosParametro = ParametroASM(Parametros, "NumeroBultos");
    // A count in the parameters wins over that of the delivery note, so the error comes only when
    // the first is missing and the second is zero.
    if (bultosParametro.isEmpty() && d.Bultos == 0) {
        Resultado = QStringLiteral("Error: No se ha especificado la cantidad de Bultos.");
        return;
    }
    const QString servicio = ParametroASM(Parametros, "TipoServicio");
    bool entero = false;
    // An empty service type fails here too. The number serves only the comparison with
    // kServiciosConMovil; the document carries the text as it was given.
    const int numeroServicio = servicio.trimmed().toInt(&entero);
    if (!entero)
        throw std::runtime_error(
            QStringLiteral("El tipo de servicio '%1' no es un número entero.").arg(servicio).toStdString());
    const QString peso = ParametroASM(Parametros, "Peso");
    const QString etiqueta = ParametroASM(Parametros, "TipoEtiqueta");
    const TCamposASM& c = kCamposASM;
    const auto n = [](const char* Nombre) { return QString::fromLatin1(Nombre); };
    const auto E = [](const char* Nombre, const QString& Valor) { return ElementoASM(Nombre, Valor); };
    const auto abre = [&n](const char* Nombre) { return u'<' + n(Nombre) + u'>'; };
    const auto cierra = [&n](const char* Nombre) { return QStringLiteral("</") + n(Nombre) + u'>'; };
    // Opening tag with one attribute.
    const auto con = [&n](const char* Nombre, const char* Atributo, const QString& Valor) {
        return u'<' + n(Nombre) + u' ' + n(Atributo) + QStringLiteral("=\"") + XASM(Valor) + QStringLiteral("\">");
    };
    // The xmlns on the root puts all elements below it, which have no prefix, in ASM's namespace.
    QString t = u'<' + n(c.Servicios) + u' ' + n(c.UidCliente) + QStringLiteral("=\"") + XASM(Usuario)
                + QStringLiteral("\" xmlns=\"") + XASM(n(kValoresASM.Espacio)) + QStringLiteral("\">");
    t += con(c.Envio, c.CodBarras, QString());
    // The pattern is fixed and does not follow the system's settings: day and month have two
    // digits, the year four. An invalid date gives an empty element.
    t += E(c.Fecha, d.FechaTransporte.toString(QStringLiteral("dd/MM/yyyy")));
    t += E(c.Servicio, servicio);
    t += E(c.Horario, ParametroASM(Parametros, "TipoEnvio"));
    t += E(c.Bultos, bultosParametro.isEmpty() ? QString::number(d.Bultos) : bultosParametro);
    // A weight from the parameters goes out as typed; only the one of the delivery note is
    // formatted here.
    t += E(c.Peso, peso.isEmpty() ? fw::NumeroGeneralRegional(d.Peso) : peso);
    t += abre(c.Remite);
    t += E(c.Nombre, d.Emisor_Nombre) + E(c.Direccion, d.Emisor_Direccion);
    // The sender's town goes with one blank after it, as ASM has always had it.
    t += E(c.Poblacion, d.Emisor_Poblacion + u' ');
    // The sender's country is a fixed text, while the recipient's comes from the record.
    t += E(c.Pais, QStringLiteral("34")) + E(c.CP, d.Emisor_CodigoPostal) + E(c.Telefono, d.Emisor_Telefono);
    t += cierra(c.Remite);
    t += abre(c.Destinatario);
    t += E(c.Nombre, d.Destinatario_Nombre) + E(c.Direccion, d.Destinatario_Direccion)
         + E(c.Poblacion, d.Destinatario_Poblacion) + E(c.Pais, d.Destinatario_CodigoPais)
         + E(c.CP, d.Destinatario_CodigoPostal) + E(c.Telefono, d.Destinatario_Telefono);
    // The numbers in the list differ, so the pair is added once at most: service 74 gets Movil and
    // Email after Telefono, service 24 gets neither. Movil repeats the recipient's telephone.
    for (const int s : kServiciosConMovil)
        if (numeroServicio == s)
            t += E(c.Movil, d.Destinatario_Telefono) + E(c.Email, d.Destinatario_Email);
    t += cierra(c.Destinatario);
    // The delivery note's number goes as the reference of type "C"; the one read back from the
    // answer is of type "N".
    t += abre(c.Referencias) + con(c.Referencia, c.Tipo, QStringLiteral("C")) + QString::number(NumeroAlbaran)
         + cierra(c.Referencia) + cierra(c.Referencias);
    t += abre(c.DevuelveAdicionales);
    // The default must agree with the one in GenerarExpedicionASM, which decides there how the
    // returned bytes are stored and printed.
    t += con(c.Etiqueta, c.Tipo, etiqueta.isEmpty() ? QStringLiteral("PDF") : etiqueta) + cierra(c.Etiqueta);
    t += cierra(c.DevuelveAdicionales) + cierra(c.Envio) + cierra(c.Servicios);
    // Assigned, not appended: whatever the caller had in Resultado is replaced.
    Resultado = t;
}

// Names the shipment by attribute only, in an empty Envio element. Both values are escaped, so the
// result is well formed whatever they hold.
QString DocumentoAnulacionASM(const QString& Usuario, const QString& IdEnvio)
{
    const QString servicios = QString::fromLatin1(kCamposASM.Servicios);
    return u'<' + servicios + u' ' + QString::fromLatin1(kCamposASM.UidCliente) + QStringLiteral("=\"") + XASM(Usuario)
           + QStringLiteral("\"><") + QString::fromLatin1(kCamposASM.Envio) + u' '
           + QString::fromLatin1(kCamposASM.Codigo) + QStringLiteral("=\"") + XASM(IdEnvio) + QStringLiteral("\" /></")
           + servicios + u'>';
}

// Appends to Resultado and never clears it. Each check returns at the first failure, and
// everything up to the XML check happens before ASM is called, so an error there leaves no
// shipment behind.
void GenerarExpedicionASM(const QString& Parametros, const QString& CfgServicioWeb, QString& Resultado,
                          int NumeroAlbaran)
{
    const QString url = UrlASM(CfgServicioWeb);
    if (url.isEmpty()) {
        Resultado += kFaltaURL;
        return;
    }
    const QString usuario = TMDServiciosWeb::ValorConfiguracion(CfgServicioWeb, QStringLiteral("Usuario"));
    QString documento;
    try {
        ObtenerDatosEnvioASM(Parametros, usuario, documento, NumeroAlbaran);
    } catch (const std::exception& e) {
        // The exception's text was stored as UTF-8 by toStdString, so it has to be read back as
        // UTF-8 to keep its accents.
        Resultado += QStringLiteral("Error: ") + QString::fromUtf8(e.what());
        return;
    }
    // The builder has no separate error flag; this prefix is what tells a message from a document.
    if (documento.startsWith(QLatin1String("Error:"))) {
        Resultado += documento;
        return;
    }
    // A document from a redefined routine comes through here as well. It is placed unescaped
    // inside the SOAP call, so a broken one would spoil the whole message.
    if (!fw::services::EsXmlValido(documento)) {
        Resultado += QStringLiteral("Error: El documento de la expedición no es un XML válido.");
        return;
    }
    fw::services::TNodoXml envio;
    QString error, avisos;
    if (!LlamarASM(CfgServicioWeb, url, kValoresASM.OperacionGrabar, documento,
                   QStringLiteral("GenerarExpedicion_") + QString::number(NumeroAlbaran), envio, error, avisos)) {
        Resultado += error;
        return;
    }
    const QString veredicto = VeredictoASM(envio);
    if (!veredicto.isEmpty()) {
        Resultado += veredicto;
        return;
    }
    const QString codexp = envio.Atributo(QLatin1String(kCamposASM.CodExp)).trimmed();
    if (codexp.isEmpty()) {
        // Without the shipment's code ASM has booked nothing that could be
        // followed or cancelled.
        Resultado += QStringLiteral("Error: El transportista no ha confirmado la expedición.");
        return;
    }
    QString referencia;
    QList<QByteArray> etiquetas;
    for (const fw::services::TNodoXml& h : envio.Hijos) {
        if (h.Nombre == QLatin1String(kCamposASM.Etiquetas)) {
            // fromBase64 skips characters outside its alphabet, so line breaks within the label's
            // text do no harm.
            for (const fw::services::TNodoXml& e : h.Hijos)
                etiquetas.append(QByteArray::fromBase64(e.Texto.trimmed().toLatin1()));
        } else if (h.Nombre == QLatin1String(kCamposASM.Referencias)) {
            for (const fw::services::TNodoXml& r : h.Hijos)
                if (r.Atributo(QLatin1String(kCamposASM.Tipo)) == QLatin1String("N"))
                    referencia = r.Texto.trimmed();
        }
    }
    // The order is fixed: uid, barcode, then the reference if there is one. U1, 999 and R5 give
    // "U1,999,R5"; without a reference it is "U1,999".
    QString ids =
        envio.Atributo(QLatin1String(kCamposASM.Uid)) + u',' + envio.Atributo(QLatin1String(kCamposASM.CodBarras));
    if (!referencia.isEmpty())
        ids += u',' + referencia;
    // Stored as soon as ASM accepted: what follows can only warn.
    if (!TMDServiciosWeb::GrabarExpedicion(NumeroAlbaran, codexp, ids)) {
        Resultado +=
            QStringLiteral("Error: No se ha podido grabar la expedición ") + codexp + QStringLiteral(" en el albarán.");
        // Leaves before the labels are handled, so none is stored or printed for a shipment the
        // delivery note does not know.
        return;
    }
    // Warnings of the exchange are shown only from here on; on the error paths above the error
    // stands alone.
    Resultado += avisos;
    // A label asked for without a kind is the PDF ASM was asked for.
    const QString tipoPedido = ParametroASM(Parametros, "TipoEtiqueta");
    // Any kind other than PDF is taken as printer language: asking for "ZPL" stores the label as
    // TXT and sends its bytes raw.
    const QString tipo =
        tipoPedido.isEmpty() || tipoPedido == QLatin1String("PDF") ? QStringLiteral("PDF") : QStringLiteral("TXT");
    // The position serves as the index, so two labels are kept as "EtiquetaASM0" and
    // "EtiquetaASM1" and neither replaces the other. A warning for one does not stop the next.
    for (int i = 0; i < etiquetas.size(); ++i)
        Resultado +=
            TMDServiciosWeb::GuardarEtiqueta(NumeroAlbaran, codexp, kASM, i, tipo, etiquetas[i], CfgServicioWeb);
}

// ASM cancels first and the delivery note is reset after that. If ASM refuses or cannot be
// reached, the note keeps its shipment and the cancellation can be tried again.
void EliminarExpedicionASM(const QString& IdEnvio, const QString& CfgServicioWeb, QString& Resultado, int NumeroAlbaran)
{
    const QString url = UrlASM(CfgServicioWeb);
    if (url.isEmpty()) {
        Resultado += kFaltaURL;
        return;
    }
    const QString usuario = TMDServiciosWeb::ValorConfiguracion(CfgServicioWeb, QStringLiteral("Usuario"));
    fw::services::TNodoXml envio;
    QString error, avisos;
    // The answer has the same shape as that of a booking, so the same call and the same verdict
    // serve both.
    if (!LlamarASM(CfgServicioWeb, url, kValoresASM.OperacionAnular, DocumentoAnulacionASM(usuario, IdEnvio),
                   QStringLiteral("EliminarExpedicion_") + QString::number(NumeroAlbaran), envio, error, avisos)) {
        Resultado += error;
        return;
    }
    const QString veredicto = VeredictoASM(envio);
    if (!veredicto.isEmpty()) {
        Resultado += veredicto;
        return;
    }
    if (!TMDServiciosWeb::ReiniciarExpedicion(NumeroAlbaran, IdEnvio)) {
        // At this point ASM has already accepted the cancellation; only the delivery note still
        // shows the shipment.
        Resultado += QStringLiteral("Error: No se ha podido anular la expedición en el albarán.");
        return;
    }
    Resultado += avisos;
}

} // namespace TMDServiciosWebASM

TRutinasTransportista RutinasASM()
{
    TRutinasTransportista r;
    // The lambda fits the routine to the common signature: it drops the double, which ASM's
    // request does not use.
    r.Crear = [](const QString& P, const QString& C, QString& R, double, int N) {
        TMDServiciosWebASM::GenerarExpedicionASM(P, C, R, N);
    };
    // Its parameters already match, so it is assigned directly.
    r.Eliminar = TMDServiciosWebASM::EliminarExpedicionASM;
    return r;
}
