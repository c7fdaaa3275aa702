// MRW: requests built from the shipment record and the packing list, sent
// through the SOAP client with the AuthInfo header, answers read without
// DTD. The shipment number is stored as soon as MRW accepts; a label that
// cannot be had, stored or printed afterwards is a warning.
#include "shipping/carriers/TransportistaMRW.h"

#include "data/SecretosCifrados.h"
#include "platform/db/DbConnection.h"
#include "platform/format/Regional.h"
#include "platform/format/Windows1252.h"
#include "platform/services/MensajesSOAP.h"
#include "sales/TMDFacturacion.h"
#include "shipping/carriers/DatosExpedicion.h"
#include "shipping/carriers/RespuestaXml.h"
#include "shipping/carriers/ServiciosTransportista.h"
#include "shipping/carriers/TMDServiciosWeb.h"
#include "shipping/carriers/TMDServiciosWebExt.h"
#include "shipping/carriers/Transportistas.h"

#include <QHash>
#include <QSet>
#include <QXmlStreamReader>
#include <stdexcept>

namespace TMDServiciosWebMRW::transportistaMRW {

// The service's wire values (to be checked against its published
// description): namespace of the operations and of the header, the
// operations, the SOAPAction (namespace + operation) and the elements read.
struct TValoresMRW {
    // The closing slash matters: Llamar makes the SOAPAction by joining this text and the
    // operation's name with nothing in between.
    const char* Espacio = "http://www.mrw.es/";
    const char* OperacionEnvio = "TransmEnvio";
    const char* OperacionEtiqueta = "EtiquetaEnvio";
    const char* OperacionCancelacion = "CancelarEnvio";
    const char* Peticion = "request";
    const char* Cabecera = "AuthInfo";
    const char* ResultadoEnvio = "TransmEnvioResult";
    // This name is not the operation's name plus "Result", as it is for the shipment and the
    // cancellation, so the result elements are kept as values of their own and cannot be derived
    // from the operations.
    const char* ResultadoEtiqueta = "GetEtiquetaEnvioResult";
    const char* ResultadoCancelacion = "CancelarEnvioResult";
    const char* EtiquetaZPL = "3"; // TipoEtiquetaEnvio of a ZPL label
};
const TValoresMRW kValoresMRW;

// The fields of the shipment request in the order they are sent, by their
// path below "request"; a field without a value is not sent.
const char* const kCamposEnvioMRW[] = {
    "DatosEntrega.Direccion.Via",   "DatosEntrega.Direccion.CodigoPostal", "DatosEntrega.Direccion.Poblacion",
    "DatosEntrega.Nif",             "DatosEntrega.Nombre",                 "DatosEntrega.Telefono",
    "DatosEntrega.ALaAtencionDe",   "DatosServicio.Fecha",                 "DatosServicio.Referencia",
    "DatosServicio.CodigoServicio", "DatosServicio.Frecuencia",            "DatosServicio.Bultos",
    "DatosServicio.NumeroBultos",   "DatosServicio.Peso",                  "DatosServicio.Notificaciones"};
// The fields of a package and of a notification, in order.
const char* const kCamposBultoMRW[] = {"Referencia", "Peso", "Largo", "Ancho", "Alto"};
const char* const kCamposNotificacionMRW[] = {"CanalNotificacion", "TipoNotificacion", "MailSMS"};
// The header's fields: configuration key and element.
const char* const kCamposCabeceraMRW[][2] = {{"CodigoFranquicia", "CodigoFranquicia"},
                                             {"CodigoAbonado", "CodigoAbonado"},
                                             {"CodigoDepartamento", "CodigoDepartamento"},
                                             {"Usuario", "UserName"},
                                             {"ClaveAcceso", "Password"}};

const QString kMRW = QStringLiteral("MRW");

QString X(const QString& Valor)
{
    return fw::services::EscaparXml(Valor);
}

// Only the value is escaped; the name goes into the tags as it is, so it must already be a valid
// element name. An empty value still gives an element, with nothing inside.
QString E(const QString& Nombre, const QString& Valor)
{
    return u'<' + Nombre + u'>' + X(Valor) + QStringLiteral("</") + Nombre + u'>';
}

QString Parametro(const QString& Lineas, const char* Clave)
{
    return TMDServiciosWeb::ValorLineas(Lineas, QLatin1String(Clave));
}

QString Cfg(const QString& CfgServicioWeb, const char* Clave)
{
    return TMDServiciosWeb::ValorConfiguracion(CfgServicioWeb, QLatin1String(Clave));
}

// The fields of a table with a value, nested by their paths ("A.B.C" is C
// inside B inside A); the values of Xml go as they are (lists of elements).
template <size_t N>
QString CamposAnidados(const char* const (&Rutas)[N], const QHash<QString, QString>& Valores,
                       const QSet<QString>& Xml = {})
{
    // One pass over the table, with abiertos as the stack of parents still open. Fields of the
    // same parent must stand next to each other in the table: a DatosEntrega field placed after
    // the DatosServicio ones would open a second DatosEntrega element.
    QString r;
    QStringList abiertos;
    for (const char* ruta : Rutas) {
        const QString clave = QLatin1String(ruta);
        // What counts is that the key is present, not that its text is filled: a key with an empty
        // value is written as an empty element. To leave a field out, the caller must not insert
        // it.
        if (!Valores.contains(clave))
            continue;
        const QStringList partes = clave.split(u'.');
        // Counts the parents shared with the previous field. After
        // "DatosEntrega.Direccion.Poblacion" two parents are open; "DatosEntrega.Nif" shares only
        // the first, so Direccion is closed and DatosEntrega stays open. "DatosServicio.Fecha"
        // then shares none: DatosEntrega is closed and DatosServicio opened.
        qsizetype comun = 0;
        // The last part is the field itself and never a parent, hence the size less one. A path of
        // a single part, such as "Peso" in a package, therefore opens nothing.
        while (comun < abiertos.size() && comun < partes.size() - 1 && abiertos[comun] == partes[comun])
            ++comun;
        // Closed from the innermost outwards, before any new parent is opened, so that the tags
        // stay balanced.
        while (abiertos.size() > comun)
            r += QStringLiteral("</") + abiertos.takeLast() + u'>';
        for (qsizetype i = comun; i < partes.size() - 1; ++i) {
            r += u'<' + partes[i] + u'>';
            abiertos << partes[i];
        }
        const QString& v = Valores[clave];
        // Values named in Xml are already elements, and escaping them would turn their tags into
        // plain text. The others are escaped by E.
        r += Xml.contains(clave) ? u'<' + partes.last() + u'>' + v + QStringLiteral("</") + partes.last() + u'>'
                                 : E(partes.last(), v);
    }
    // The parents of the last field written are still open here; with no field written there are
    // none and the result is empty.
    while (!abiertos.isEmpty())
        r += QStringLiteral("</") + abiertos.takeLast() + u'>';
    return r;
}

QString Peticion(const QString& Contenido)
{
    // The default namespace declared here also covers the elements inside, which are written
    // without a prefix. Contenido is joined after arg() has run, so a percent sign in an address
    // cannot be taken for a placeholder; it must arrive already escaped.
    return QStringLiteral("<%1 xmlns=\"%2\">").arg(QLatin1String(kValoresMRW.Peticion), X(QLatin1String(kValoresMRW.Espacio)))
           + Contenido + QStringLiteral("</") + QLatin1String(kValoresMRW.Peticion) + u'>';
}

// The text of the first element of a name as it stands (a label's text
// keeps its line ends); empty when absent.
QString TextoCrudo(const QString& Xml, const QString& Nombre)
{
    QXmlStreamReader x(Xml);
    // The comparison uses the local name, so a namespace prefix in the answer makes no difference.
    // A malformed text also ends the loop, because the reader is at its end once it has an error.
    while (!x.atEnd())
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == Nombre)
            return x.readElementText(QXmlStreamReader::IncludeChildElements);
    return QString();
}

// One call: the log around it (when Operacion_ is given), the answer read
// and its result element found. False with the error line.
bool Llamar(const QString& CfgServicioWeb, const QString& Url, const char* Operacion, const QString& Contenido,
            const QString& OperacionLog, const char* ElementoResultado, TElementoRespuesta& Resultado,
            QString& Respuesta, QString& Error, QString& Avisos)
{
    // The steps run from the transport to the content: exchange, reading of the XML together with
    // the answer's code, then the search for the result element. The first that fails ends the
    // call, and Resultado is filled only when all of them pass.
    fw::services::TLlamadaSOAP l;
    l.Url = Url;
    l.EspacioNombres = QLatin1String(kValoresMRW.Espacio);
    l.Operacion = QLatin1String(Operacion);
    l.AccionSOAP = QLatin1String(kValoresMRW.Espacio) + QLatin1String(Operacion);
    l.Cabecera = TMDServiciosWebMRW::CabeceraAutenticacion(CfgServicioWeb);
    l.ContenidoXml = Peticion(Contenido);
    l.TiempoMaximoSegundos = TMDServiciosWeb::TiempoMaximoSegundos();
    const QString clave = TMDServiciosWeb::SecretoConfiguracion(CfgServicioWeb, QStringLiteral("ClaveAcceso"));
    long codigo = 0;
    if (!TMDServiciosWebServicios::IntercambiarSOAP(l, {CfgServicioWeb, kMRW, OperacionLog, {clave}}, Respuesta, codigo,
                                                    Error, Avisos))
        return false;
    QList<TElementoRespuesta> elementos;
    // The answer is parsed while the arguments are evaluated, so elementos is already filled when
    // RespuestaAceptada judges the parse and the code together.
    if (!TMDServiciosWebServicios::RespuestaAceptada(LeerRespuestaXml(Respuesta, elementos), codigo, Error))
        return false;
    const QList<TElementoRespuesta> r = ElementosDe(elementos, QLatin1String(ElementoResultado));
    // Only the presence of Estado is required here. Its value is left to the callers, since a
    // refusal is an error for a shipment or a cancellation but only a warning for a label.
    if (r.isEmpty() || !r.first().Hijos.contains(QStringLiteral("Estado"))) {
        Error = QStringLiteral("Error: La respuesta de MRW no trae el resultado de ") + QLatin1String(Operacion)
                + u'.';
        return false;
    }
    Resultado = r.first();
    return true;
}

QString UrlServicio(const QString& CfgServicioWeb)
{
    // Trimmed so that an address made only of blanks counts as missing in the callers' isEmpty()
    // test.
    return Cfg(CfgServicioWeb, "URL").trimmed();
}

} // namespace TMDServiciosWebMRW::transportistaMRW

namespace TMDServiciosWebMRW {

using namespace transportistaMRW;

QString CabeceraAutenticacion(const QString& CfgServicioWeb)
{
    QString r = QStringLiteral("<%1 xmlns=\"%2\">").arg(QLatin1String(kValoresMRW.Cabecera), X(QLatin1String(kValoresMRW.Espacio)));
    // Unlike the request's optional fields, all the elements of the table are written, even when
    // the configuration has no value for them.
    for (const auto& campo : kCamposCabeceraMRW) {
        const QString clave = QLatin1String(campo[0]);
        // The test is on the configuration key, not on the element "Password" it is sent as. This
        // key alone is read through SecretoConfiguracion; renaming it in the table would send it
        // down the plain path.
        const QString valor = clave == QLatin1String("ClaveAcceso")
                                  ? TMDServiciosWeb::SecretoConfiguracion(CfgServicioWeb, clave)
                                  : TMDServiciosWeb::ValorConfiguracion(CfgServicioWeb, clave);
        r += E(QLatin1String(campo[1]), valor);
    }
    return r + QStringLiteral("</") + QLatin1String(kValoresMRW.Cabecera) + u'>';
}

QString ObtenerListaBultosMRW(int NumeroAlbaran)
{
    // A redefined routine replaces the whole method, packing list included. Its text goes into the
    // request without further escaping, so it must return finished BultoRequest elements.
    if (TMDServiciosWeb::EsRutinaRedefinida(QStringLiteral("ObtenerListaBultosMRW"))) {
        QString bultos;
        TMDServiciosWebExt::ObtenerListaBultosMRW(NumeroAlbaran, bultos);
        return bultos;
    }
    fw::db::TDbConnection* c = TMDServiciosWeb::Conexion();
    if (!c)
        return QString();
    // This has to come before the search for containers, which would otherwise look at a note
    // without lines and find none.
    if (c->Scalar(QStringLiteral("SELECT COUNT(*) FROM LPACKING WHERE NumeroAlbaran = ?"), {NumeroAlbaran}).toInt() == 0)
        TMDFacturacion::GenerarListaEmpaque(NumeroAlbaran);
    // One line with a container number above zero switches the whole note to containers. When no
    // line has a number, MAX gives NULL, which toInt() turns into 0, and the packages are taken
    // line by line.
    const bool contenedores =
        c->Scalar(QStringLiteral("SELECT MAX(NumeroEnvaseContenedor) FROM LPACKING WHERE NumeroAlbaran = ?"),
                  {NumeroAlbaran})
            .toInt()
        != 0;
    QString r;
    QList<int> vistos;
    // A package as its fields: the reference, the gross weight and the
    // three parts of the measures "LxAxH".
    const auto bulto = [&](int Numero, const QVariant& Peso, const QString& Medidas) {
        // "40x30x20" gives Largo 40, Ancho 30 and Alto 20. With fewer parts, as in "40x30",
        // value(2) is an empty text rather than an access out of range.
        const QStringList m = Medidas.split(u'x');
        // The reference joins the note and the package: package 2 of note 1234 is "1234-2". A NULL
        // weight becomes an empty text, so that it is not sent as a weight of 0. The five keys are
        // always present, so every package carries the five elements.
        const QHash<QString, QString> v{
            {QStringLiteral("Referencia"), QString::number(NumeroAlbaran) + u'-' + QString::number(Numero)},
            {QStringLiteral("Peso"), Peso.isNull() ? QString() : fw::NumeroGeneralRegional(Peso.toDouble())},
            {QStringLiteral("Largo"), m.value(0).trimmed()},
            {QStringLiteral("Ancho"), m.value(1).trimmed()},
            {QStringLiteral("Alto"), m.value(2).trimmed()}};
        r += QStringLiteral("<BultoRequest>") + CamposAnidados(kCamposBultoMRW, v) + QStringLiteral("</BultoRequest>");
    };
    // A list that cannot be read sends no package (the shipment still goes).
    if (contenedores)
        c->ReadRows(QStringLiteral("SELECT NumeroEnvaseContenedor, PesoBrutoConContenedor, MedidasEnvaseContenedor "
                                   "FROM LPACKING WHERE NumeroAlbaran = ? ORDER BY Linea"),
                    {NumeroAlbaran}, 3, [&](const QVariant* v) {
                        // A container appears on as many lines as it has contents, but its weight
                        // and measures belong to the whole. Lines with containers 1, 1, 2 give two
                        // packages, each with the data of its first line in the order of Linea.
                        const int n = v[0].toInt();
                        if (vistos.contains(n))
                            return;
                        // The list holds every number met so far, not just the previous one,
                        // because the lines of a container need not follow one another.
                        vistos.append(n);
                        bulto(n, v[1], v[2].toString());
                    });
    else
        c->ReadRows(QStringLiteral("SELECT NumeroEnvase, PesoBrutoConEnvase, MedidasEnvase FROM LPACKING "
                                   "WHERE NumeroAlbaran = ? ORDER BY Linea"),
                    {NumeroAlbaran}, 3, [&](const QVariant* v) { bulto(v[0].toInt(), v[1], v[2].toString()); });
    return r;
}

QString ObtenerNotificacionesMRW(const QString& CanalNotificacion, const QString& TipoNotificacion,
                                 const QString& Telefono, const QString& Email)
{
    if (TMDServiciosWeb::EsRutinaRedefinida(QStringLiteral("ObtenerNotificacionesMRW"))) {
        QString notificaciones;
        TMDServiciosWebExt::ObtenerNotificacionesMRW(CanalNotificacion, TipoNotificacion, notificaciones, Telefono,
                                                     Email);
        return notificaciones;
    }
    // The channel alone decides which contact is used: channel "1" without an e-mail gives no
    // notification even if there is a telephone, and any channel other than "1" and "2" gives none
    // either. Of an e-mail field "first;second" only "first" is kept.
    QString destino;
    if (CanalNotificacion == QLatin1String("1") && !Email.isEmpty())
        destino = Email.section(u';', 0, 0);
    else if (CanalNotificacion == QLatin1String("2") && !Telefono.isEmpty())
        destino = Telefono;
    else
        return QString();
    const QHash<QString, QString> v{{QStringLiteral("CanalNotificacion"), CanalNotificacion},
                                    {QStringLiteral("TipoNotificacion"), TipoNotificacion},
                                    {QStringLiteral("MailSMS"), destino}};
    // The contact is escaped inside CamposAnidados, so the finished element can be placed in the
    // request as it is.
    return QStringLiteral("<NotificacionRequest>") + CamposAnidados(kCamposNotificacionMRW, v)
           + QStringLiteral("</NotificacionRequest>");
}

QString ObtenerDatosEnvioMRW(const QString& Parametros, int NumeroAlbaran)
{
    if (TMDServiciosWeb::EsRutinaRedefinida(QStringLiteral("ObtenerDatosEnvioMRW"))) {
        QString envio;
        TMDServiciosWebExt::ObtenerDatosEnvioMRW(Parametros, NumeroAlbaran, envio);
        return envio;
    }
    TMDServiciosWeb_DatosExpedicion d;
    // The option is passed on only when the parameters set it; otherwise the shipment record is
    // read with an empty option text.
    const QString opcion = Parametro(Parametros, "NombreORazonSocial");
    TMDServiciosWebDatos::ObtenerDatosExpedicionAlbaran(
        NumeroAlbaran, d, opcion.isEmpty() ? QString() : QStringLiteral("NombreORazonSocial=") + opcion);
    // The hash has no order of its own: kCamposEnvioMRW fixes the order sent, so the later inserts
    // may come in any sequence. A new field needs both an entry here and its path in that table,
    // or it is silently left out.
    QHash<QString, QString> v{
        {QStringLiteral("DatosEntrega.Direccion.Via"), d.Destinatario_Direccion},
        {QStringLiteral("DatosEntrega.Direccion.CodigoPostal"), d.Destinatario_CodigoPostal},
        {QStringLiteral("DatosEntrega.Direccion.Poblacion"), d.Destinatario_Poblacion},
        {QStringLiteral("DatosEntrega.Nif"), d.Destinatario_CIF},
        {QStringLiteral("DatosEntrega.Nombre"), d.Destinatario_Nombre},
        {QStringLiteral("DatosEntrega.Telefono"), d.Destinatario_Telefono},
        {QStringLiteral("DatosEntrega.ALaAtencionDe"), d.Destinatario_PersonaContacto},
        {QStringLiteral("DatosServicio.Fecha"), d.FechaTransporte.date().toString(QStringLiteral("dd/MM/yyyy"))},
        {QStringLiteral("DatosServicio.Referencia"), QString::number(NumeroAlbaran)},
        {QStringLiteral("DatosServicio.NumeroBultos"), QString::number(d.Bultos)},
        {QStringLiteral("DatosServicio.Peso"), fw::NumeroGeneralRegional(d.Peso)}};
    const QString servicio = Parametro(Parametros, "TipoServicio");
    // Inserted even when the parameters name no service, which sends an empty CodigoServicio.
    v.insert(QStringLiteral("DatosServicio.CodigoServicio"), servicio);
    // The frequency means something to these two services only.
    if (servicio == QLatin1String("0005") || servicio == QLatin1String("0800"))
        v.insert(QStringLiteral("DatosServicio.Frecuencia"), Parametro(Parametros, "Frecuencia"));
    // Only the exact text "SI" asks for the breakdown. NumeroBultos above comes from the shipment
    // record and is sent in either case.
    if (Parametro(Parametros, "DesgloseBultos") == QLatin1String("SI")) {
        // This call can change data, not just read it: a note without a packing list gets one
        // generated here.
        const QString bultos = ObtenerListaBultosMRW(NumeroAlbaran);
        // An empty list is not inserted, since its key alone would produce an empty Bultos
        // element.
        if (!bultos.isEmpty())
            v.insert(QStringLiteral("DatosServicio.Bultos"), bultos);
    }
    const QString canal = Parametro(Parametros, "CanalNotificacion");
    const QString tipo = Parametro(Parametros, "TipoNotificacion");
    // Both parameters are needed; with only one of them no notification is asked for.
    if (!canal.isEmpty() && !tipo.isEmpty()) {
        const QString notificaciones = ObtenerNotificacionesMRW(canal, tipo, d.Destinatario_Telefono, d.Destinatario_Email);
        if (!notificaciones.isEmpty())
            v.insert(QStringLiteral("DatosServicio.Notificaciones"), notificaciones);
    }
    // These two values are lists of elements built above and go in unescaped; every other value is
    // plain text and is escaped.
    return CamposAnidados(kCamposEnvioMRW, v,
                          {QStringLiteral("DatosServicio.Bultos"), QStringLiteral("DatosServicio.Notificaciones")});
}

// Up to the storing of the number, each failure adds an "Error: " line to Resultado and stops.
// After it, the label steps below add only "Advertencia: " lines, because the shipment already
// exists and the note holds its number. Resultado is always appended to, never cleared.
void GenerarExpedicionMRW(const QString& Parametros, const QString& CfgServicioWeb, QString& Resultado,
                          int NumeroAlbaran)
{
    // Checked before the request is built, so that a missing address stops the work before a
    // packing list can be generated.
    const QString url = UrlServicio(CfgServicioWeb);
    if (url.isEmpty()) {
        Resultado += kFaltaURL;
        return;
    }
    QString contenido;
    // Reading the note may throw; caught here, it becomes an error line, and nothing has been sent
    // to MRW yet.
    try {
        contenido = ObtenerDatosEnvioMRW(Parametros, NumeroAlbaran);
    } catch (const std::exception& e) {
        Resultado += QStringLiteral("Error: ") + QString::fromUtf8(e.what());
        return;
    }
    TElementoRespuesta r;
    QString respuesta, error, avisos;
    if (!Llamar(CfgServicioWeb, url, kValoresMRW.OperacionEnvio, contenido,
                QStringLiteral("GenerarExpedicion_") + QString::number(NumeroAlbaran), kValoresMRW.ResultadoEnvio, r,
                respuesta, error, avisos)) {
        Resultado += avisos + error;
        return;
    }
    // A completed exchange is not yet an accepted shipment: only Estado "1" is, and for any other
    // value MRW's own message is reported.
    if (r.Hijos.value(QStringLiteral("Estado")) != QLatin1String("1")) {
        Resultado += avisos + QStringLiteral("Error: ") + r.Hijos.value(QStringLiteral("Mensaje"));
        return;
    }
    const QString numero = r.Hijos.value(QStringLiteral("NumeroEnvio"));
    // Without the number there would be nothing to store, to ask a label for or to cancel by, so
    // an accepted answer lacking it is treated as an error.
    if (numero.isEmpty()) {
        Resultado += avisos + QStringLiteral("Error: MRW no ha devuelto el número del envío.");
        return;
    }
    // Stored as soon as MRW accepted: what follows can only warn.
    if (!TMDServiciosWeb::GrabarExpedicion(NumeroAlbaran, numero, QString())) {
        // MRW has already accepted the shipment at this point, so the message names its number:
        // the note does not hold it. No label is requested.
        Resultado += avisos + QStringLiteral("Error: No se ha podido grabar la expedición ") + numero
                     + QStringLiteral(" en el albarán.");
        return;
    }
    // Added once here for the shipment's own call; the failing branches above add these warnings
    // themselves before returning.
    Resultado += avisos;
    const QString tipoEtiqueta = Parametro(Parametros, "TipoEtiqueta");
    // The label is asked for by shipment number alone; the type element is added for "ZPL" only
    // and is otherwise absent.
    QString peticionEtiqueta = E(QStringLiteral("NumeroEnvio"), numero);
    if (tipoEtiqueta == QLatin1String("ZPL"))
        peticionEtiqueta += E(QStringLiteral("TipoEtiquetaEnvio"), QLatin1String(kValoresMRW.EtiquetaZPL));
    TElementoRespuesta e;
    QString avisosEtiqueta;
    // The label's exchange is not logged.
    if (!Llamar(CfgServicioWeb, url, kValoresMRW.OperacionEtiqueta, peticionEtiqueta, QString(),
                kValoresMRW.ResultadoEtiqueta, e, respuesta, error, avisosEtiqueta)) {
        // mid(7) drops the seven characters of "Error: ", so that the reason can follow the
        // warning's own text: "Error: abc" becomes "abc".
        Resultado += QStringLiteral("Advertencia: No se ha podido obtener la etiqueta del envío ") + numero
                     + QStringLiteral(": ") + error.mid(7) + QStringLiteral("\r\n");
        return;
    }
    // The same test as for the shipment, but a refusal here leaves the stored expedition untouched
    // and is only reported.
    if (e.Hijos.value(QStringLiteral("Estado")) != QLatin1String("1")) {
        QString mensaje = e.Hijos.value(QStringLiteral("Mensaje"));
        Resultado += QStringLiteral("Advertencia: MRW no ha dado la etiqueta del envío ") + numero
                     + (mensaje.isEmpty() ? QString() : QStringLiteral(": ") + mensaje) + QStringLiteral("\r\n");
        return;
    }
    // Both branches read the label from the whole answer in respuesta, which by now is that of the
    // label call, and not from the children in e. The PDF travels as Base64 and is decoded to
    // bytes; the other label is text and is encoded in Windows-1252, with characters outside that
    // code page substituted.
    if (tipoEtiqueta == QLatin1String("PDF"))
        Resultado += TMDServiciosWeb::GuardarEtiqueta(
            NumeroAlbaran, numero, QStringLiteral("MRw"), -1, QStringLiteral("PDF"),
            QByteArray::fromBase64(TextoCrudo(respuesta, QStringLiteral("EtiquetaFile")).toLatin1()), CfgServicioWeb);
    else
        Resultado += TMDServiciosWeb::GuardarEtiqueta(
            NumeroAlbaran, numero, kMRW, -1, QStringLiteral("TXT"),
            fw::CodificarWindows1252Sustituyendo(TextoCrudo(respuesta, QStringLiteral("EtiquetaFileZpl"))),
            CfgServicioWeb);
}

void EliminarExpedicionMRW(const QString& IdEnvio, const QString& CfgServicioWeb, QString& Resultado,
                           int NumeroAlbaran)
{
    const QString url = UrlServicio(CfgServicioWeb);
    if (url.isEmpty()) {
        Resultado += kFaltaURL;
        return;
    }
    TElementoRespuesta r;
    QString respuesta, error, avisos;
    // The number to cancel goes one level deeper than in the label request: inside CancelaEnvio,
    // which Llamar in turn wraps in the request element.
    if (!Llamar(CfgServicioWeb, url, kValoresMRW.OperacionCancelacion,
                QStringLiteral("<CancelaEnvio>") + E(QStringLiteral("NumeroEnvioOriginal"), IdEnvio)
                    + QStringLiteral("</CancelaEnvio>"),
                QStringLiteral("EliminarExpedicion_") + QString::number(NumeroAlbaran),
                kValoresMRW.ResultadoCancelacion, r, respuesta, error, avisos)) {
        Resultado += avisos + error;
        return;
    }
    // The note is reset only after MRW confirms with Estado "1". A refused cancellation returns
    // here, so the note keeps its shipment number and the cancellation can be tried again.
    if (r.Hijos.value(QStringLiteral("Estado")) != QLatin1String("1")) {
        Resultado += avisos + QStringLiteral("Error: ") + r.Hijos.value(QStringLiteral("Mensaje"));
        return;
    }
    // MRW has cancelled by now, so a failure here means that the two sides differ: the shipment is
    // void at the carrier while the note could not be reset.
    if (!TMDServiciosWeb::ReiniciarExpedicion(NumeroAlbaran, IdEnvio)) {
        Resultado += avisos + QStringLiteral("Error: No se ha podido anular la expedición en el albarán.");
        return;
    }
    // Success adds no text of its own: without warnings Resultado stays as it was.
    Resultado += avisos;
}

} // namespace TMDServiciosWebMRW

TRutinasTransportista RutinasMRW()
{
    TRutinasTransportista r;
    // The lambda drops the double that the common signature carries, as MRW's creation takes no
    // amount. The cancellation already has the expected parameters and is assigned directly.
    r.Crear = [](const QString& P, const QString& C, QString& R, double, int N) {
        TMDServiciosWebMRW::GenerarExpedicionMRW(P, C, R, N);
    };
    r.Eliminar = TMDServiciosWebMRW::EliminarExpedicionMRW;
    r.SinConsultaResponde = true;
    return r;
}
