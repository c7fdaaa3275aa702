// SEUR over SOAP: the documents travel as CDATA strings inside ISO-8859-1
// envelopes, with every value escaped as XML character data; answers are
// read without DTD. A pick-up is stored as soon as SEUR books it, so that
// it can always be cancelled; a label that fails after that is a warning.
#include "shipping/carriers/TransportistaSEUR.h"

#include "data/SecretosCifrados.h"
#include "platform/format/Regional.h"
#include "platform/format/Windows1252.h"
#include "platform/services/MensajesSOAP.h"
#include "shipping/carriers/DatosExpedicion.h"
#include "shipping/carriers/ServiciosTransportista.h"
#include "shipping/carriers/TMDServiciosWeb.h"
#include "shipping/carriers/TMDServiciosWebExt.h"
#include "shipping/carriers/Transportistas.h"

#include <QXmlStreamReader>
#include <stdexcept>

namespace TMDServiciosWebSEUR::soap {

// The services' wire values: namespaces, operations and the names of their
// parameters in order (to be checked against the services' descriptions).
struct TValoresSEUR {
    // Each service has its own namespace and, in the configuration, its own address: URLRecogida,
    // URL and URLConsultas. An operation must be called with the pair it belongs to.
    const char* EspacioRecogida = "http://crearRecogida.servicios.webseur";
    const char* OperacionCrearRecogida = "crearRecogida";
    const char* OperacionAnularRecogida = "anularRecogida";
    const char* EspacioEtiquetas = "http://WebService.etiquetas.seur";
    const char* OperacionEtiqueta = "impresionIntegracionConECBWS";
    const char* OperacionEtiquetaPDF = "impresionIntegracionPDFConECBWS";
    const char* EspacioConsultas = "http://consultas.servicios.webseur";
    const char* OperacionInfoServicio = "infoServicio";
    const char* Parametro = "in"; // in0, in1…
    const char* Codificacion = "ISO-8859-1";
    // Unlike the other values this one has an accented letter, so it is decoded with fromUtf8
    // where it is compared and the source must stay in UTF-8.
    const char* AnulacionCorrecta = "anulada con éxito";
};
const TValoresSEUR kValoresSEUR;

const QString kSEUR = QStringLiteral("SEUR");

QString X(const QString& Valor)
{
    return fw::services::EscaparXml(Valor);
}

// One element with its value escaped, no blanks.
QString E(const char* Nombre, const QString& Valor)
{
    const QString n = QLatin1String(Nombre);
    return u'<' + n + u'>' + X(Valor) + QStringLiteral("</") + n + u'>';
}

// A missing key and an empty value look the same here, so both lead to the alternative key when
// one is given.
QString Parametro(const QString& Lineas, const char* Clave, const char* Alternativa = nullptr)
{
    QString v = TMDServiciosWeb::ValorLineas(Lineas, QLatin1String(Clave));
    if (v.isEmpty() && Alternativa)
        v = TMDServiciosWeb::ValorLineas(Lineas, QLatin1String(Alternativa));
    return v;
}

QString Cfg(const QString& CfgServicioWeb, const char* Clave)
{
    return TMDServiciosWeb::ValorConfiguracion(CfgServicioWeb, QLatin1String(Clave));
}


// The operation's parameters in<i>; the documents go as they are (CDATA).
QString ParametrosLlamada(const QList<QPair<QString, bool>>& Valores)
{
    // The flag of each pair tells whether the text goes in raw (true, for CDATA documents) or
    // escaped (false). The position gives the name: {"a<b", false} in first place becomes
    // <in0>a&lt;b</in0>. Putting a value in the middle renames all those after it.
    QString r;
    for (qsizetype i = 0; i < Valores.size(); ++i) {
        const QString n = QLatin1String(kValoresSEUR.Parametro) + QString::number(i);
        r += u'<' + n + u'>' + (Valores[i].second ? Valores[i].first : X(Valores[i].first)) + QStringLiteral("</")
             + n + u'>';
    }
    return r;
}

// The text of the first element of a name, as it stands.
QString TextoElemento(const QString& Xml, const QString& Nombre)
{
    // Searches at any depth and compares the name without its prefix. An absent element and an
    // empty one both give an empty string. Broken XML puts the reader at its end, so the loop
    // stops there too.
    QXmlStreamReader x(Xml);
    while (!x.atEnd())
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == Nombre)
            return x.readElementText(QXmlStreamReader::IncludeChildElements);
    return QString();
}

// The first value of the label codes: the first item of the array, or the
// element's own text.
QString PrimerCodigoEtiqueta(const QString& Xml)
{
    // Reads two forms of answer: <ECB><string>A1</string><string>A2</string></ECB> and
    // <ECB>A1</ECB> both give "A1". The names of the items do not matter.
    QXmlStreamReader x(Xml);
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement || x.name() != QLatin1String("ECB"))
            continue;
        // Collects the element's own text. Blanks before a first item land here too, and are
        // dropped when the item's start tag is met and its text is returned instead.
        QString texto;
        while (!x.atEnd()) {
            const auto t = x.readNext();
            if (t == QXmlStreamReader::Characters)
                texto += x.text();
            else if (t == QXmlStreamReader::StartElement)
                return x.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
            else if (t == QXmlStreamReader::EndElement)
                return texto.trimmed();
        }
    }
    return QString();
}

// The rows of an array answer: each child of the result element a row, its
// children's texts the row's elements.
QList<QStringList> FilasResultado(const QString& Sobre)
{
    // Walks down by start tags: the envelope, the body, the operation's answer, its result, and
    // then the rows. A row <r><a>31</a><b>X</b></r> becomes {"31", "X"}; the names are ignored, so
    // the order of the elements is what counts.
    QList<QStringList> filas;
    QXmlStreamReader x(Sobre);
    while (x.readNextStartElement()) {
        if (x.name() == QLatin1String("Body")) {
            // The first step enters the operation's answer and the second its result element. When
            // either is missing the list stays empty, which the caller cannot tell from a result
            // without rows.
            if (!x.readNextStartElement() || !x.readNextStartElement())
                return filas;
            while (x.readNextStartElement()) { // a row
                QStringList fila;
                // Ends at the closing tag of the row, which leaves the reader in place for the
                // outer loop to find the next one.
                while (x.readNextStartElement())
                    fila << x.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
                filas << fila;
            }
            return filas;
        }
        // The envelope is not skipped, so the next turn goes on with its children; siblings of the
        // body, such as a header, are passed over whole.
        if (x.name() != QLatin1String("Envelope"))
            x.skipCurrentElement();
    }
    return filas;
}

// The root of a document and its children (name, text) in order. False when
// it is not XML or declares a DTD.
bool LeerRaiz(const QString& Xml, QString& Raiz, QList<QPair<QString, QString>>& Hijos)
{
    // The DTD is refused by a plain text search before anything is parsed. The search does not
    // look at context, so the same characters inside a text value are refused as well.
    if (Xml.contains(QLatin1String("<!DOCTYPE"), Qt::CaseInsensitive) || !fw::services::EsXmlValido(Xml))
        return false;
    QXmlStreamReader x(Xml);
    if (!x.readNextStartElement())
        return false;
    // Raiz and Hijos are filled while reading and can hold part of a document when the result is
    // false, so they are to be used after a true result. Hijos is not cleared first.
    Raiz = x.name().toString();
    while (x.readNextStartElement()) {
        const QString n = x.name().toString();
        // Repeated names are kept as separate entries in document order, which
        // GenerarExpedicionSEUR relies on to collect several locators.
        Hijos.append({n, x.readElementText(QXmlStreamReader::IncludeChildElements).trimmed()});
    }
    return !x.hasError();
}

// One call: the log around it, the answer checked. False with the error line.
bool Llamar(const QString& CfgServicioWeb, const QString& Url, const char* Espacio, const char* Operacion,
            const QString& Contenido, const QString& OperacionLog, const QStringList& Secretos, QString& Respuesta,
            QString& Error, QString& Avisos)
{
    // Does the exchange and then the judgement of the answer as a whole. True says that an answer
    // was accepted, not that SEUR granted the request: each caller still looks for SEUR's own
    // error in Respuesta.
    fw::services::TLlamadaSOAP l;
    l.Url = Url;
    l.EspacioNombres = QLatin1String(Espacio);
    l.Operacion = QLatin1String(Operacion);
    l.ContenidoXml = Contenido;
    l.Codificacion = QLatin1String(kValoresSEUR.Codificacion);
    l.TiempoMaximoSegundos = TMDServiciosWeb::TiempoMaximoSegundos();
    long codigo = 0;
    // The secrets go beside the log's operation name because Contenido carries them in plain text.
    if (!TMDServiciosWebServicios::IntercambiarSOAP(l, {CfgServicioWeb, kSEUR, OperacionLog, Secretos}, Respuesta,
                                                    codigo, Error, Avisos))
        return false;
    // The answer's validity as XML is worked out here and judged together with the code of the
    // exchange; callers parse Respuesta only after this returns true.
    return TMDServiciosWebServicios::RespuestaAceptada(fw::services::EsXmlValido(Respuesta), codigo, Error);
}

// The label's text as the printer gets it: lines ended by CR LF in the
// Windows code page.
QByteArray LineasEtiqueta(QString Texto)
{
    // The order matters: all line ends become LF before LF becomes CR LF, or an existing CR LF
    // would turn into CR CR LF. "A\r\nB\rC" passes through "A\nB\nC" and ends as
    // "A\r\nB\r\nC\r\n".
    Texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Texto.replace(u'\r', u'\n');
    Texto.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    // The last line gets its end too, but an empty text stays empty and does not become a blank
    // line.
    if (!Texto.isEmpty() && !Texto.endsWith(QStringLiteral("\r\n")))
        Texto += QStringLiteral("\r\n");
    return fw::CodificarWindows1252Sustituyendo(Texto);
}

} // namespace TMDServiciosWebSEUR::soap

namespace TMDServiciosWebSEUR {

using namespace soap;

// Splits one contact text over two elements at 40 characters, without regard to words: 45
// characters give 40 and 5. Up to 40 the second element is ".", so it is never empty. The second
// part is not limited: 100 characters leave 60 in it.
QString ElementosContacto(const char* Nombre, const char* Apellidos, const QString& Texto)
{
    if (Texto.size() <= 40)
        return E(Nombre, Texto) + E(Apellidos, QStringLiteral("."));
    return E(Nombre, Texto.left(40)) + E(Apellidos, Texto.mid(40));
}

// Builds the pick-up request. As with SENDING, the caller must tell a CDATA document from a text
// that begins with "Error:" and be ready for an exception when the note is read.
QString ObtenerDatosEnvioSEUR(const QString& Parametros, const QString& Usuario, int NumeroAlbaran,
                              const QString& ClaveAcceso)
{
    // A redefined routine takes over completely, the package check included, and its text goes raw
    // into the envelope. It must therefore deliver a complete CDATA section.
    if (TMDServiciosWeb::EsRutinaRedefinida(QStringLiteral("ObtenerDatosEnvioSEUR"))) {
        QString documento;
        TMDServiciosWebExt::ObtenerDatosEnvioSEUR(Parametros, Usuario, documento, NumeroAlbaran, ClaveAcceso);
        return documento;
    }
    TMDServiciosWeb_DatosExpedicion d;
    const QString opcion = Parametro(Parametros, "NombreORazonSocial");
    TMDServiciosWebDatos::ObtenerDatosExpedicionAlbaran(
        NumeroAlbaran, d, opcion.isEmpty() ? QString() : QStringLiteral("NombreORazonSocial=") + opcion);
    const QString bultosParametro = Parametro(Parametros, "NumeroBultos");
    // A count in the parameters is enough even when the note has none; the refusal needs both to
    // be missing.
    if (bultosParametro.isEmpty() && d.Bultos == 0)
        return QStringLiteral("Error: No se ha especificado la cantidad de Bultos.");
    // The document declares UTF-8 although the envelope is in ISO-8859-1: inside the CDATA section
    // the declaration is mere text, and the envelope's encoding decides the bytes sent.
    QString t = QStringLiteral("<![CDATA[<?xml version=\"1.0\" encoding=\"UTF-8\"?><recogida>");
    // The password is written into the document itself, which is why GenerarExpedicionSEUR passes
    // it as a secret together with this content.
    t += E("usuario", Usuario) + E("password", ClaveAcceso) + E("razonSocial", d.Emisor_Nombre) + u' '
         + E("nombreEmpresa", d.Emisor_Nombre);
    t += ElementosContacto("nombreContactoOrdenante", "apellidosContactoOrdenante", d.Emisor_PersonaContacto);
    // The phone prefix, the country, the street type and the house number are fixed texts. The
    // whole street line of the note goes into the street element and is not taken apart.
    t += QStringLiteral("<prefijoTelefonoOrdenante>34</prefijoTelefonoOrdenante>") + E("telefonoOrdenante", d.Emisor_Telefono)
         + QStringLiteral("<prefijoFaxOrdenante/><faxOrdenante/>") + E("nifOrdenante", d.Emisor_CIF)
         + QStringLiteral("<paisNifOrdenante>ES</paisNifOrdenante>") + E("mailOrdenante", d.Emisor_Email)
         + QStringLiteral("<tipoViaOrdenante>CL</tipoViaOrdenante>") + E("calleOrdenante", d.Emisor_Direccion)
         + QStringLiteral("<tipoNumeroOrdenante>N.</tipoNumeroOrdenante><numeroOrdenante>1</numeroOrdenante>"
                          "<escaleraOrdenante/><pisoOrdenante/><puertaOrdenante/>")
         + E("codigoPostalOrdenante", d.Emisor_CodigoPostal) + E("poblacionOrdenante", d.Emisor_Poblacion)
         + E("provinciaOrdenante", d.Emisor_Provincia) + QStringLiteral("<paisOrdenante>ES</paisOrdenante>");
    const QDate fecha = d.FechaTransporte.date();
    // The date goes in three elements with leading zeros: the seventh day of March gives "07" and
    // "03". An invalid date gives three empty ones.
    t += E("diaRecogida", fecha.toString(QStringLiteral("dd"))) + E("mesRecogida", fecha.toString(QStringLiteral("MM")))
         + E("anioRecogida", fecha.toString(QStringLiteral("yyyy"))) + E("servicio", Parametro(Parametros, "TipoServicio"))
         + E("horaMananaDe", Parametro(Parametros, "HoraMananaDe")) + E("horaMananaA", Parametro(Parametros, "HoraMananaA"));
    t += E("numeroBultos", bultosParametro.isEmpty() ? QString::number(d.Bultos) : bultosParametro);
    t += E("mercancia", Parametro(Parametros, "Mercancia")) + E("horaTardeDe", Parametro(Parametros, "HoraTardeDe"))
         + E("horaTardeA", Parametro(Parametros, "HoraTardeA"));
    // The carriage code of the parameters as it stands (no line break in the
    // value), else the note's.
    const QString portes = Parametro(Parametros, "TipoPortes");
    // Without a parameter, "Debidos" gives "D" and anything else "P". The label document uses "F"
    // in place of "P", so the two choices cannot be merged.
    t += E("tipoPorte", !portes.isEmpty() ? portes
                        : d.TipoPortes == QLatin1String("Debidos") ? QStringLiteral("D")
                                                                    : QStringLiteral("P"));
    t += QStringLiteral("<observaciones></observaciones><tipoAviso>E</tipoAviso>"
                        "<idiomaContactoOrdenante>ES</idiomaContactoOrdenante>")
         + E("razonSocialDestino", d.Destinatario_Nombre)
         + ElementosContacto("nombreContactoDestino", "apellidosContactoDestino", d.Destinatario_PersonaContacto);
    // The recipient's country comes from the note, unlike the sender's, which is fixed; the phone
    // prefix is fixed here as well.
    t += E("telefonoDestino", d.Destinatario_Telefono) + QStringLiteral("<tipoViaDestino>CL</tipoViaDestino>")
         + E("calleDestino", d.Destinatario_Direccion)
         + QStringLiteral("<tipoNumeroDestino>N.</tipoNumeroDestino><numeroDestino>1</numeroDestino>"
                          "<escaleraDestino/><pisoDestino/><puertaDestino/>")
         + E("codigoPostalDestino", d.Destinatario_CodigoPostal) + E("poblacionDestino", d.Destinatario_Poblacion)
         + E("provinciaDestino", d.Destinatario_Provincia) + E("paisDestino", d.Destinatario_CodigoPais)
         + QStringLiteral("<prefijoTelefonoDestino>34</prefijoTelefonoDestino>") + E("razonSocialOrigen", d.Emisor_Nombre);
    // The origin repeats the issuer's data already given for the ordering party: the goods are
    // collected at the issuer's own address.
    t += ElementosContacto("nombreContactoOrigen", "apellidosContactoOrigen", d.Emisor_PersonaContacto);
    // The account is joined with "-" from two parameters: CodigoCliente "123" and CCCServicio "5"
    // give "123-5". CCCOrdenante stands in when CodigoCliente is empty.
    t += E("telefonoRecogidaOrigen", d.Emisor_Telefono) + QStringLiteral("<tipoViaOrigen>CL</tipoViaOrigen>")
         + E("calleOrigen", d.Emisor_Direccion)
         + QStringLiteral("<tipoNumeroOrigen>N.</tipoNumeroOrigen><numeroOrigen>1</numeroOrigen>"
                          "<escaleraOrigen/><pisoOrigen/><puertaOrigen/>")
         + E("codigoPostalOrigen", d.Emisor_CodigoPostal) + E("poblacionOrigen", d.Emisor_Poblacion)
         + E("provinciaOrigen", d.Emisor_Provincia)
         + QStringLiteral("<paisOrigen>ES</paisOrigen><prefijoTelefonoOrigen>34</prefijoTelefonoOrigen>")
         + E("producto", Parametro(Parametros, "Producto"))
         + QStringLiteral("<entregaSabado>N</entregaSabado><entregaNave>N</entregaNave>")
         + E("tipoEnvio", Parametro(Parametros, "TipoEnvio"))
         + QStringLiteral("<valorDeclarado>0</valorDeclarado><listaBultos>1;1;1;1;1/</listaBultos>")
         + E("cccOrdenante", Parametro(Parametros, "CodigoCliente", "CCCOrdenante") + u'-'
                                 + Parametro(Parametros, "CCCServicio"))
         + E("numeroReferencia", QString::number(NumeroAlbaran)) + QStringLiteral("<ultimaRecogidaDia/>")
         + E("nifOrigen", d.Emisor_CIF)
         + QStringLiteral("<paisNifOrigen>ES</paisNifOrigen><aviso>S</aviso><cccDonde/><cccAdonde/>"
                          "<tipoRecogida>R</tipoRecogida></recogida>]]>");
    return t;
}

// Takes the note's data from the caller and reads nothing itself, so d must be filled beforehand.
// Values common to all packages are worked out once, before the loop.
QString ObtenerDatosEtiquetaSEUR(const QString& Parametros, int NumeroAlbaran,
                                 const TMDServiciosWeb_DatosExpedicion& d)
{
    QStringList l{QStringLiteral("<![CDATA[<?xml version=\"1.0\" encoding=\"UTF-8\"?>"), QStringLiteral("<root>"),
                  QStringLiteral("<exp>")};
    const QString bultosParametro = Parametro(Parametros, "NumeroBultos");
    QString kilos = Parametro(Parametros, "Peso");
    if (kilos.isEmpty())
        kilos = fw::NumeroGeneralRegional(d.Peso);
    // Applies to both sources, since the regional format and a typed parameter can each use a
    // decimal comma: "2,5" is sent as "2.5".
    kilos.replace(u',', u'.');
    const QString portes = Parametro(Parametros, "TipoPortes");
    // The parameter wins here too; otherwise "Debidos" gives "D" and anything else "F".
    const QString clavePortes = !portes.isEmpty()                           ? portes
                                : d.TipoPortes == QLatin1String("Debidos") ? QStringLiteral("D")
                                                                            : QStringLiteral("F");
    // Writes one complete block per package, with the recipient repeated in each. The package's
    // own reference is what tells the blocks apart: note 1500 with two packages gives "1500_1" and
    // "1500_2".
    for (int i = 1; i <= d.Bultos; ++i) {
        l << QStringLiteral("<bulto>") << E("ci", Parametro(Parametros, "CI")) << E("nif", d.Emisor_CIF)
          << E("ccc", Parametro(Parametros, "CodigoCliente", "CCCOrdenante"))
          << E("servicio", Parametro(Parametros, "TipoServicio")) << E("producto", Parametro(Parametros, "Producto"));
        // The weight is the total of the shipment, repeated in each block; the weight of the
        // single package is sent as a fixed 0.
        l << E("total_bultos", bultosParametro.isEmpty() ? QString::number(d.Bultos) : bultosParametro)
          << E("total_kilos", kilos);
        l << QStringLiteral("<pesoBulto>0</pesoBulto>") << QStringLiteral("<observaciones></observaciones>")
          << E("referencia_expedicion", QString::number(NumeroAlbaran))
          << E("ref_bulto", QString::number(NumeroAlbaran) + u'_' + QString::number(i))
          << QStringLiteral("<largo_bulto>1</largo_bulto>") << QStringLiteral("<ancho_bulto>1</ancho_bulto>")
          << QStringLiteral("<alto_bulto>1</alto_bulto>");
        l << E("clavePortes", clavePortes);
        l << QStringLiteral("<clavePod />") << QStringLiteral("<claveReembolso />") << QStringLiteral("<valorReembolso />")
          << E("nombre_consignatario", d.Destinatario_Nombre) << E("direccion_consignatario", d.Destinatario_Direccion)
          << QStringLiteral("<tipoVia_consignatario></tipoVia_consignatario>")
          << QStringLiteral("<tNumVia_consignatario></tNumVia_consignatario>")
          << QStringLiteral("<numVia_consignatario></numVia_consignatario>")
          << QStringLiteral("<escalera_consignatario></escalera_consignatario>")
          << QStringLiteral("<piso_consignatario></piso_consignatario>")
          << QStringLiteral("<puerta_consignatario></puerta_consignatario>")
          << E("poblacion_consignatario", d.Destinatario_Poblacion)
          << E("codPostal_consignatario", d.Destinatario_CodigoPostal)
          << E("pais_consignatario", d.Destinatario_CodigoPais) << E("email_consignatario", d.Destinatario_Email)
          << E("telefono_consignatario", d.Destinatario_Telefono) << QStringLiteral("<cambio />")
          << QStringLiteral("<id_mercancia />") << QStringLiteral("<test_preaviso>S</test_preaviso>")
          << QStringLiteral("<test_reparto>N</test_reparto>") << QStringLiteral("<test_email>N</test_email>")
          << E("telefono_fijo", d.Destinatario_Telefono) << E("sms_consignatario", d.Destinatario_Telefono)
          << E("atencion_de", d.Destinatario_PersonaContacto) << QStringLiteral("</bulto>");
    }
    l << QStringLiteral("</exp>") << QStringLiteral("</root>]]>");
    // The parts are joined as lines, with no line end after the closing "]]>".
    return l.join(QStringLiteral("\r\n"));
}

// Runs in two modes. With TipoRecogida "Puntual" it books a pick-up, stores it and then asks for
// the labels; otherwise it asks for the labels alone. The label stage is common to both, and the
// mode decides whether its failures count as warnings or as errors.
void GenerarExpedicionSEUR(const QString& Parametros, const QString& CfgServicioWeb, QString& Resultado,
                           int NumeroAlbaran)
{
    const bool puntual = Cfg(CfgServicioWeb, "TipoRecogida") == QLatin1String("Puntual");
    const QString url = Cfg(CfgServicioWeb, "URL").trimmed();
    const QString urlRecogida = Cfg(CfgServicioWeb, "URLRecogida").trimmed();
    // The label address is needed in both modes, the pick-up address just for "Puntual". Both are
    // checked before the first call, so that no pick-up is booked whose labels could not even be
    // asked for.
    if (url.isEmpty() || (puntual && urlRecogida.isEmpty())) {
        Resultado += kFaltaURL;
        return;
    }
    const QString usuario = Cfg(CfgServicioWeb, "Usuario");
    const QString clave = TMDServiciosWeb::SecretoConfiguracion(CfgServicioWeb, QStringLiteral("ClaveAcceso"));
    // Checked before anything is booked: the printing service takes it as a number.
    const QString cccServicio = Parametro(Parametros, "CCCServicio");
    // An empty or non-numeric value ends the method here. The label call gets the parsed number,
    // so " 07 " goes as "7", while the pick-up document uses the parameter's text.
    bool cccNumero = false;
    const int ccc = cccServicio.trimmed().toInt(&cccNumero);
    if (!cccNumero) {
        Resultado += QStringLiteral("Error: El valor de CCCServicio (") + cccServicio
                     + QStringLiteral(") no es un número entero.");
        return;
    }
    // These three run through both stages: the pick-up fills the identifier and the locators, and
    // the label stage completes them.
    QString idEnvio, idTexto, avisos;
    if (puntual) {
        QString documento;
        try {
            documento = ObtenerDatosEnvioSEUR(Parametros, usuario, NumeroAlbaran, clave);
        } catch (const std::exception& e) {
            Resultado += QStringLiteral("Error: ") + QString::fromUtf8(e.what());
            return;
        }
        if (documento.startsWith(QLatin1String("Error:"))) {
            Resultado += documento;
            return;
        }
        QString respuesta, error;
        if (!Llamar(CfgServicioWeb, urlRecogida, kValoresSEUR.EspacioRecogida, kValoresSEUR.OperacionCrearRecogida,
                    ParametrosLlamada({{documento, true}}),
                    QStringLiteral("GenerarExpedicion_") + QString::number(NumeroAlbaran), {clave}, respuesta, error,
                    avisos)) {
            Resultado += error;
            return;
        }
        QString raiz;
        QList<QPair<QString, QString>> hijos;
        // The SOAP result is itself an XML document carried as text, so it is taken out of the
        // envelope first and then parsed on its own.
        if (!LeerRaiz(TMDServiciosWebServicios::TextoResultadoSOAP(respuesta), raiz, hijos)) {
            Resultado += QStringLiteral("Error: La respuesta de SEUR a la recogida no se puede leer.");
            return;
        }
        if (raiz == QLatin1String("ERROR")) {
            QString codigo, descripcion;
            // The first filled code and description are kept; later ones do not replace them.
            for (const auto& [n, v] : hijos) {
                if (n == QLatin1String("CODIGO") && codigo.isEmpty())
                    codigo = v;
                else if (n == QLatin1String("DESCRIPCION") && descripcion.isEmpty())
                    descripcion = v;
            }
            Resultado += QStringLiteral("Error: ") + codigo + QStringLiteral(" - ") + descripcion;
            return;
        }
        // Locators pile up one per line in idTexto, whereas a repeated NUM_RECOGIDA would leave
        // the last value.
        for (const auto& [n, v] : hijos) {
            if (n == QLatin1String("NUM_RECOGIDA"))
                idEnvio = v;
            else if (n == QLatin1String("LOCALIZADOR"))
                idTexto += v + QStringLiteral("\r\n");
        }
        if (idEnvio.isEmpty()) {
            Resultado += QStringLiteral("Error: SEUR no ha devuelto el número de la recogida.");
            return;
        }
        // Booked: stored at once, so that the pick-up can be cancelled
        // whatever happens to its labels.
        if (!TMDServiciosWeb::GrabarExpedicion(NumeroAlbaran, idEnvio, idTexto)) {
            // The pick-up exists at SEUR but not in the note, so the message gives its number and
            // the method stops before asking for labels.
            Resultado += QStringLiteral("Error: No se ha podido grabar la recogida ") + idEnvio
                         + QStringLiteral(" en el albarán.");
            return;
        }
    }
    // After a booked pick-up a failure is a warning; without one, an error.
    const QString fallo = puntual ? QStringLiteral("Advertencia: ") : QStringLiteral("Error: ");
    // Captures by reference, so it shows the notices gathered up to the moment it is called. It
    // does not end the method: each use is followed by a return.
    const auto terminar = [&](const QString& Motivo) {
        Resultado += avisos + fallo + Motivo + (puntual ? QStringLiteral("\r\n") : QString());
    };
    // The note is read here in both modes. The pick-up routine keeps its data to itself and may be
    // a redefined one, so nothing can be taken over from it.
    TMDServiciosWeb_DatosExpedicion d;
    QString documento;
    try {
        const QString opcion = Parametro(Parametros, "NombreORazonSocial");
        TMDServiciosWebDatos::ObtenerDatosExpedicionAlbaran(
            NumeroAlbaran, d, opcion.isEmpty() ? QString() : QStringLiteral("NombreORazonSocial=") + opcion);
        documento = ObtenerDatosEtiquetaSEUR(Parametros, NumeroAlbaran, d);
    } catch (const std::exception& e) {
        terminar(QString::fromUtf8(e.what()));
        return;
    }
    // Exactly "PDF" selects the PDF operation. Any other type is sent to SEUR as a parameter of
    // the other operation.
    const bool pdf = Parametro(Parametros, "TipoEtiqueta") == QLatin1String("PDF");
    // The operation decides how many values come before the document. For PDF the user and the
    // password are in0 and in1 and the document in2; otherwise the type, the printer model and the
    // label model take in2 to in4 and the document moves to in5.
    QList<QPair<QString, bool>> valores{{usuario, false}, {clave, false}};
    if (!pdf)
        valores << qMakePair(Parametro(Parametros, "TipoEtiqueta"), false)
                << qMakePair(Parametro(Parametros, "ModeloImpresora"), false)
                << qMakePair(Parametro(Parametros, "ModeloEtiqueta"), false);
    // The document alone is marked raw, because it brings its own CDATA section; the rest is
    // escaped.
    valores << qMakePair(documento, true) << qMakePair(QStringLiteral("aa.xml"), false)
            << qMakePair(d.Emisor_CIF, false) << qMakePair(QString::number(ccc), false)
            << qMakePair(QStringLiteral("-1"), false) << qMakePair(Parametro(Parametros, "Invoker"), false);
    QString respuesta, error;
    if (!Llamar(CfgServicioWeb, url, kValoresSEUR.EspacioEtiquetas,
                pdf ? kValoresSEUR.OperacionEtiquetaPDF : kValoresSEUR.OperacionEtiqueta, ParametrosLlamada(valores),
                QStringLiteral("GenerarEtiqueta_") + QString::number(NumeroAlbaran), {clave}, respuesta, error,
                avisos)) {
        // Removes seven characters, the length of "Error: ", because terminar puts its own prefix
        // before the reason.
        terminar(error.mid(7));
        return;
    }
    // SEUR's refusals come inside an accepted answer. A missing message gives an empty text and
    // counts as no error, which is why the label code is checked as well.
    const QString mensaje = TextoElemento(respuesta, QStringLiteral("mensaje"));
    if (mensaje.toUpper().contains(QLatin1String("ERROR"))) {
        terminar(mensaje);
        return;
    }
    const QString ecb = PrimerCodigoEtiqueta(respuesta);
    if (ecb.isEmpty()) {
        terminar(QStringLiteral("SEUR no ha devuelto el código de la etiqueta."));
        return;
    }
    // Without a pick-up the label code becomes the shipment's identifier. With one the pick-up
    // number stays, since that is what EliminarExpedicionSEUR sends to cancel it.
    if (idEnvio.isEmpty())
        idEnvio = ecb;
    // After a pick-up the label code joins the locators as a further line; otherwise it is the
    // single line.
    idTexto += ecb + QStringLiteral("\r\n");
    QByteArray etiqueta;
    // The PDF comes as Base64 text, whose line breaks fromBase64 skips; the printer's text goes
    // through LineasEtiqueta for its line ends and code page.
    if (pdf)
        etiqueta = QByteArray::fromBase64(TextoElemento(respuesta, QStringLiteral("PDF")).toLatin1());
    else
        etiqueta = LineasEtiqueta(TextoElemento(respuesta, QStringLiteral("traza")));
    // In "Puntual" mode this is the second storing, with the same identifier and the text now
    // completed by the label code. In the other mode it is the first.
    if (!TMDServiciosWeb::GrabarExpedicion(NumeroAlbaran, idEnvio, idTexto)) {
        terminar(QStringLiteral("No se ha podido grabar la expedición ") + idEnvio + QStringLiteral(" en el albarán."));
        return;
    }
    // Appended here for the successful path alone, since terminar has already written the notices
    // on the others.
    Resultado += avisos;
    Resultado += TMDServiciosWeb::GuardarEtiqueta(NumeroAlbaran, idEnvio, kSEUR, -1,
                                                  pdf ? QStringLiteral("PDF") : QStringLiteral("TXT"), etiqueta,
                                                  CfgServicioWeb);
}

void EliminarExpedicionSEUR(const QString& IdEnvio, const QString& CfgServicioWeb, QString& Resultado,
                            int NumeroAlbaran)
{
    // The mode is read from the configuration as it stands at the moment of cancelling, not from
    // the shipment.
    if (Cfg(CfgServicioWeb, "TipoRecogida") != QLatin1String("Puntual")) {
        // Labels only: SEUR keeps nothing to cancel by this service.
        if (!TMDServiciosWeb::ReiniciarExpedicion(NumeroAlbaran, IdEnvio)) {
            Resultado += QStringLiteral("Error: No se ha podido anular la expedición en el albarán.");
            return;
        }
        // The note has been reset, yet the user still has to tell SEUR, so success is reported as
        // a warning.
        Resultado += QStringLiteral("Advertencia:Expedición eliminada correctamente de la Base de Datos. Recuerde en "
                                   "llamar por teléfono a SEUR para confirmar la eliminación.");
        return;
    }
    const QString url = Cfg(CfgServicioWeb, "URLRecogida").trimmed();
    if (url.isEmpty()) {
        Resultado += kFaltaURL;
        return;
    }
    // Cancelling uses a secret of its own, apart from ClaveAcceso. It is checked before the call,
    // so a missing one never reaches SEUR.
    const QString palabra = TMDServiciosWeb::SecretoConfiguracion(CfgServicioWeb, QStringLiteral("ClaveAnulacion"));
    if (palabra.isEmpty()) {
        Resultado += QStringLiteral("Error: Falta la clave de anulación (ClaveAnulacion) en la configuración del "
                                    "transportista.");
        return;
    }
    QString respuesta, error, avisos;
    // The order gives the names: in0 is empty, in1 the pick-up number, and in2 and in3 both carry
    // the cancellation secret.
    if (!Llamar(CfgServicioWeb, url, kValoresSEUR.EspacioRecogida, kValoresSEUR.OperacionAnularRecogida,
                ParametrosLlamada({{QString(), false}, {IdEnvio, false}, {palabra, false}, {palabra, false}}),
                QStringLiteral("EliminarExpedicion_") + QString::number(NumeroAlbaran), {palabra}, respuesta, error,
                avisos)) {
        Resultado += error;
        return;
    }
    const QString texto = TMDServiciosWebServicios::TextoResultadoSOAP(respuesta);
    // The phrase must appear with the same case and accent. Any other text is passed on as SEUR's
    // error and the note keeps its number.
    if (!texto.contains(QString::fromUtf8(kValoresSEUR.AnulacionCorrecta))) {
        Resultado += QStringLiteral("Error: ") + texto + QStringLiteral("\r\n");
        return;
    }
    // Comes after SEUR's confirmation, so a failure here means the pick-up is cancelled there
    // while the note still shows it.
    if (!TMDServiciosWeb::ReiniciarExpedicion(NumeroAlbaran, IdEnvio)) {
        Resultado += QStringLiteral("Error: No se ha podido anular la expedición en el albarán.");
        return;
    }
    Resultado += avisos;
}

void ConsultarTiposServicioSEUR(const QString& CfgServicioWeb, QString& Resultado)
{
    const QString url = Cfg(CfgServicioWeb, "URLConsultas").trimmed();
    if (url.isEmpty()) {
        Resultado += kFaltaURL;
        return;
    }
    const QString clave = TMDServiciosWeb::SecretoConfiguracion(CfgServicioWeb, QStringLiteral("ClaveAcceso"));
    QString respuesta, error, avisos;
    // Two empty values hold the places of in0 and in1, so that the user and the password arrive as
    // in2 and in3.
    if (!Llamar(CfgServicioWeb, url, kValoresSEUR.EspacioConsultas, kValoresSEUR.OperacionInfoServicio,
                ParametrosLlamada({{QString(), false},
                                   {QString(), false},
                                   {Cfg(CfgServicioWeb, "Usuario"), false},
                                   {clave, false}}),
                QStringLiteral("ConsultaTipoServicio"), {clave}, respuesta, error, avisos)) {
        Resultado += error;
        return;
    }
    // One line per row from its first two elements: {"31", "X"} gives "31-X". A short row is no
    // failure, since value() gives an empty text: {"31"} gives "31-".
    for (const QStringList& fila : FilasResultado(respuesta))
        Resultado += fila.value(0) + u'-' + fila.value(1) + QStringLiteral("\r\n");
}

} // namespace TMDServiciosWebSEUR

TRutinasTransportista RutinasSEUR()
{
    TRutinasTransportista r;
    // SEUR's documents do not use the amount, so the lambda takes it to fit the table's signature
    // and leaves it out.
    r.Crear = [](const QString& P, const QString& C, QString& R, double, int N) {
        TMDServiciosWebSEUR::GenerarExpedicionSEUR(P, C, R, N);
    };
    r.Eliminar = TMDServiciosWebSEUR::EliminarExpedicionSEUR;
    // The query needs the configuration alone. The other arguments are there for the common
    // signature, so it can be called without a note.
    r.Consultar = [](const QString&, const QString& C, QString& R, double, int) {
        TMDServiciosWebSEUR::ConsultarTiposServicioSEUR(C, R);
    };
    return r;
}
