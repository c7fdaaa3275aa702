// DHL Express: requests built element by element from the shipment record,
// sent through the SOAP client with the WS-Security token, answers read
// without DTD. Ids are stored as soon as DHL accepts; a label that cannot
// be stored or printed afterwards is a warning.
#include "shipping/carriers/TransportistaDHLExpress.h"

#include "platform/db/DbConnection.h"
#include "platform/format/Regional.h"
#include "platform/services/MensajesSOAP.h"
#include "sales/TMDFacturacion.h"
#include "shipping/carriers/DatosExpedicion.h"
#include "shipping/carriers/RespuestaXml.h"
#include "shipping/carriers/ServiciosTransportista.h"
#include "shipping/carriers/TMDServiciosWeb.h"
#include "shipping/carriers/TMDServiciosWebExt.h"
#include "shipping/carriers/Transportistas.h"

#include <QRandomGenerator>
#include <QTimeZone>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cstdlib>
#include <stdexcept>

namespace dhlExpress {

// The service's wire values (from its published description).
struct TValoresDHLExpress {
    // The Espacio, Operacion and Accion constants work in threes, one set each for shipment, rate
    // and deletion. A call passes the three of its own set to Llamar, so changing one value means
    // checking the other two of that set.
    const char* EspacioEnvio = "http://scxgxtt.phx-dc.dhl.com/euExpressRateBook/ShipmentMsgRequest";
    const char* EspacioTarifa = "http://scxgxtt.phx-dc.dhl.com/euExpressRateBook/RateMsgRequest";
    const char* EspacioBorrado = "http://scxgxtt.phx-dc.dhl.com/euExpressRateBook/DeleteMsgRequest";
    const char* OperacionEnvio = "ShipmentRequest";
    const char* OperacionTarifa = "RateRequest";
    const char* OperacionBorrado = "DeleteRequest";
    const char* AccionEnvio = "euExpressRateBook_providerServices_ShipmentHandlingServices_Binder_createShipmentRequest";
    const char* AccionTarifa = "euExpressRateBook_providerServices_ShipmentHandlingServices_Binder_getRateRequest";
    const char* AccionBorrado = "euExpressRateBook_providerServices_ShipmentHandlingServices_Binder_deleteShipmentRequest";
    // Names the plain-text form of the WS-Security password, which is why CabeceraSeguridad writes
    // the password itself. The digest form would instead need a hash made from the nonce, the
    // creation time and the password.
    const char* TipoClave =
        "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-username-token-profile-1.0#PasswordText";
    const char* CodificacionNonce =
        "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-soap-message-security-1.0#Base64Binary";
    const char* EspacioWSSE = "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd";
    const char* EspacioWSU = "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd";
};
const TValoresDHLExpress kValoresDHLExpress;

const QString kDHL = QStringLiteral("DHLExpress");

// Looks up Clave first and turns to Alternativa only when that gives an empty text, so a key that
// is present but blank counts the same as an absent one. With "Peso" blank, for example, the value
// under "Packages.RequestedPackages.Weight" is taken.
QString Parametro(const QString& Lineas, const char* Clave, const char* Alternativa = nullptr)
{
    QString v = TMDServiciosWeb::ValorLineas(Lineas, QLatin1String(Clave));
    if (v.isEmpty() && Alternativa)
        v = TMDServiciosWeb::ValorLineas(Lineas, QLatin1String(Alternativa));
    return v;
}

// Shorter texts come back unchanged, without padding. The length counts QChar units, not bytes of
// the encoded XML.
QString Cortar(const QString& Texto, int Largo)
{
    return Texto.left(Largo);
}

// Rounds to three decimals whatever the machine's locale, since QString::number writes "." as
// decimal sign: 12.5 gives "12.500", 0 gives ".000" and -0.5 gives "-.500".
QString Importe3(double Valor)
{
    // "#.000" with "." as decimal point: no leading zero (0.5 gives ".500").
    QString t = QString::number(Valor, 'f', 3);
    // Only a zero standing alone before the point is removed. "10.500" does not start with "0."
    // and keeps its digits.
    if (t.startsWith(QLatin1String("0.")))
        t.remove(0, 1);
    else if (t.startsWith(QLatin1String("-0.")))
        t.remove(1, 1);
    return t;
}

// The comparison is exact, so an empty, lower-case or unknown type falls back to PDF. The
// request's LabelType and the way GenerarExpedicionDHLExpress saves the returned images both come
// from here, which keeps them in agreement as long as both get the same Parametros.
QString TipoEtiquetaDHL(const QString& Parametros)
{
    const QString t = Parametro(Parametros, "TipoEtiqueta");
    if (t == QLatin1String("ZPL") || t == QLatin1String("EPL") || t == QLatin1String("LP2"))
        return t;
    return QStringLiteral("PDF");
}

// Three decisions hang on this test: the DropOffType sent, which of DHL's numbers is stored as the
// note's id, and whether a cancellation calls DHL at all. If creation and cancellation saw
// different settings, the stored id would not be the kind that the cancellation expects.
bool RecogidaPorMensajero(const QString& Lineas)
{
    return Parametro(Lineas, "TipoEnvio", "ShipmentInfo.DropOffType") == QLatin1String("REQUEST_COURIER");
}

// One package as the requests need it. The values are kept as texts ready for the XML, and one
// that is not known stays empty instead of becoming zero.
struct TBulto {
    QString Referencia, Peso, Largo, Ancho, Alto;
};

// The packages of the request: the one of the dimension parameters, else
// the packing list's (made first when the note has none): one per
// container when it has containers, one per package otherwise.
QList<TBulto> Bultos(const QString& Parametros, int NumeroAlbaran, double PesoRegistro)
{
    QList<TBulto> r;
    // The length alone decides that the parameters describe the package. Width and height are then
    // taken from the parameters too, even when empty, and the packing list is neither read nor
    // made.
    const QString largo = Parametro(Parametros, "Packages.RequestedPackages.Dimensions.Length");
    if (!largo.isEmpty()) {
        QString peso = Parametro(Parametros, "Peso", "Packages.RequestedPackages.Weight");
        if (peso.isEmpty())
            peso = fw::NumeroGeneralRegional(PesoRegistro);
        // A single package always carries the suffix "-1": note 1234 gives the reference "1234-1".
        r.append({QString::number(NumeroAlbaran) + QStringLiteral("-1"), peso, largo,
                  Parametro(Parametros, "Packages.RequestedPackages.Dimensions.Width"),
                  Parametro(Parametros, "Packages.RequestedPackages.Dimensions.Height")});
        return r;
    }
    fw::db::TDbConnection* c = TMDServiciosWeb::Conexion();
    if (!c)
        return r;
    // The count comes before any reading, so a note without packing rows gets them generated and
    // the queries below find them. This means that merely building a request, even for a rate
    // query, can write to the database.
    if (c->Scalar(QStringLiteral("SELECT COUNT(*) FROM LPACKING WHERE NumeroAlbaran = ?"), {NumeroAlbaran}).toInt() == 0)
        TMDFacturacion::GenerarListaEmpaque(NumeroAlbaran);
    // MAX gives null when no row has a container number, and toInt turns that into 0. So 0 stands
    // for "no containers" and selects the branch with one package per row.
    const int contenedores =
        c->Scalar(QStringLiteral("SELECT MAX(NumeroEnvaseContenedor) FROM LPACKING WHERE NumeroAlbaran = ?"),
                  {NumeroAlbaran})
            .toInt();
    // Splits a text such as "40x30x20" into length 40, width 30 and height 20. The separator is a
    // lower-case "x" and spaces around the numbers are dropped. value() returns an empty text for
    // a missing part, so "40x30" leaves the height empty instead of reading out of range.
    const auto medidas = [](TBulto& B, const QString& Texto) {
        const QStringList m = Texto.split(u'x');
        B.Largo = m.value(0).trimmed();
        B.Ancho = m.value(1).trimmed();
        B.Alto = m.value(2).trimmed();
    };
    const auto peso = [](const QVariant& V) { return V.isNull() ? QString() : fw::NumeroGeneralRegional(V.toDouble()); };
    if (contenedores == 0) {
        // The order by Linea matters beyond this list: the callers number the packages by their
        // position in it.
        c->ReadRows(QStringLiteral("SELECT NumeroEnvase, PesoBrutoConEnvase, MedidasEnvase FROM LPACKING "
                                   "WHERE NumeroAlbaran = ? ORDER BY Linea"),
                    {NumeroAlbaran}, 3, [&](const QVariant* v) {
                        TBulto b;
                        b.Referencia = QString::number(NumeroAlbaran) + u'-' + QString::number(v[0].toInt());
                        b.Peso = peso(v[1]);
                        medidas(b, v[2].toString());
                        r.append(b);
                    });
    } else {
        // Several packing rows can share a container, and each of them repeats its weight and
        // measures. The numbers already handled are remembered so that rows with containers 1, 1
        // and 2 give two packages, "1234-1" and "1234-2", instead of declaring the first container
        // twice.
        QList<int> vistos;
        c->ReadRows(QStringLiteral("SELECT NumeroEnvaseContenedor, PesoBrutoConContenedor, MedidasEnvaseContenedor "
                                   "FROM LPACKING WHERE NumeroAlbaran = ? ORDER BY Linea"),
                    {NumeroAlbaran}, 3, [&](const QVariant* v) {
                        const int n = v[0].toInt();
                        // Leaves only this row's callback, and the reading goes on with the next
                        // row. The first row of a container, by Linea, therefore supplies its
                        // weight and measures.
                        if (vistos.contains(n))
                            return;
                        vistos.append(n);
                        TBulto b;
                        b.Referencia = QString::number(NumeroAlbaran) + u'-' + QString::number(n);
                        b.Peso = peso(v[1]);
                        medidas(b, v[2].toString());
                        r.append(b);
                    });
    }
    return r;
}

// The writer escapes characters such as "&" and "<", so values are passed raw. An empty value
// still writes an empty element, and so the callers test first wherever an element has to be left
// out altogether.
void Elemento(QXmlStreamWriter& W, const char* Nombre, const QString& Valor)
{
    W.writeTextElement(QLatin1String(Nombre), Valor);
}

// A street cut to 35 characters, its characters 36 to 40 in the second line.
void Calle(QXmlStreamWriter& W, const QString& Calle_)
{
    // A street of 38 characters gives a first line of 35 and a second of 3. Anything past
    // character 40 is not sent.
    Elemento(W, "StreetLines", Calle_.left(35));
    // Without this test, every short street would carry an empty StreetLines2 element.
    if (Calle_.size() > 35)
        Elemento(W, "StreetLines2", Calle_.mid(35, 5));
}

// The buyer of a paperless-trade shipment: the main customer of the
// central the customer belongs to; nothing when it belongs to none.
void Comprador(QXmlStreamWriter& W, int CodigoCliente)
{
    fw::db::TDbConnection* c = TMDServiciosWeb::Conexion();
    if (!c)
        return;
    // A customer listed in several centrals gets the one with the lowest code. The outer join
    // gives null when the central's own row is missing, and the check below treats that null like
    // a 0: no Buyer is written.
    const QVariant principal = c->Scalar(
        QStringLiteral("SELECT CENTRAL.CodigoClientePrincipal FROM LCENTRAL LEFT OUTER JOIN CENTRAL "
                       "ON LCENTRAL.Codigo = CENTRAL.Codigo WHERE LCENTRAL.CodigoCliente = ? "
                       "ORDER BY LCENTRAL.Codigo LIMIT 1"),
        {CodigoCliente});
    if (principal.isNull() || principal.toInt() == 0)
        return;
    // Holds the columns in the order of the SELECT, and the code below reads them by position: 0
    // Nombre, 1 RazonSocial, 2 Direccion, 3 CodigoPostal, 4 Poblacion, 5 CIF, 6 PersonaContacto, 7
    // Telefono, 8 DirecCorreoElectronico, 9 CodigoPais. Adding or moving a column means changing
    // the count of 10 and these indexes together.
    QStringList f;
    c->ReadRows(QStringLiteral("SELECT Nombre, RazonSocial, Direccion, CodigoPostal, Poblacion, CIF, PersonaContacto, "
                               "Telefono, DirecCorreoElectronico, CodigoPais FROM CLIENTE WHERE Codigo = ?"),
                {principal.toInt()}, 10, [&](const QVariant* v) {
                    for (int i = 0; i < 10; ++i)
                        f << TMDServiciosWeb::QuitarCaracteresXML(v[i].toString());
                });
    // The customer's row may not exist. Leaving here keeps the indexes below within the list and
    // happens before any element is opened, so the caller's XML stays balanced.
    if (f.isEmpty())
        return;
    // Stays empty when the customer has no country or PAIS has no code for it. Both country
    // elements are then left out instead of being sent empty.
    QString iso;
    if (!f[9].isEmpty())
        iso = c->Scalar(QStringLiteral("SELECT CodigoPaisISO FROM PAIS WHERE Codigo = ?"), {f[9]}).toString();
    W.writeStartElement(QStringLiteral("Buyer"));
    W.writeStartElement(QStringLiteral("Contact"));
    Elemento(W, "PersonName", Cortar(f[6], 45));
    // The legal name is preferred, and the ordinary name is used only when the legal one is empty.
    Elemento(W, "CompanyName", Cortar(f[1].isEmpty() ? f[0] : f[1], 35));
    Elemento(W, "PhoneNumber", f[7]);
    Elemento(W, "EmailAddress", Cortar(f[8], 50));
    W.writeEndElement();
    W.writeStartElement(QStringLiteral("Address"));
    Calle(W, f[2]);
    Elemento(W, "City", Cortar(f[4], 35));
    Elemento(W, "PostalCode", f[3]);
    if (!iso.isEmpty())
        Elemento(W, "CountryCode", iso);
    W.writeEndElement();
    W.writeStartElement(QStringLiteral("RegistrationNumbers"));
    W.writeStartElement(QStringLiteral("RegistrationNumber"));
    Elemento(W, "Number", f[5]);
    Elemento(W, "NumberTypeCode", QStringLiteral("VAT"));
    if (!iso.isEmpty())
        Elemento(W, "NumberIssuerCountryCode", iso);
    W.writeEndElement();
    W.writeEndElement();
    W.writeEndElement(); // Buyer
}

// Sorts an answer into three outcomes: no notification at all (HayNotificacion false), accepted
// (both flags true, empty text) and rejected (Correcta false, the text lists the errors). The
// callers treat a missing notification differently, which is why it has a flag of its own.
QString Notificaciones(const QList<TElementoRespuesta>& Elementos, bool& HayNotificacion, bool& Correcta)
{
    const QList<TElementoRespuesta> n = ElementosDe(Elementos, QStringLiteral("Notification"));
    HayNotificacion = !n.isEmpty();
    // Only the first notification decides. With codes "0" and "5" the answer counts as accepted
    // and the second message is not returned. The test on HayNotificacion comes first because
    // first() must not be called on an empty list.
    Correcta = HayNotificacion && n.first().Atributos.value(QStringLiteral("code")) == QLatin1String("0");
    QString r;
    // Once rejected, all the notifications are listed and not just the first, each as "Error: ",
    // its code, its message and a line end.
    if (HayNotificacion && !Correcta)
        for (const TElementoRespuesta& e : n)
            r += QStringLiteral("Error: ") + e.Atributos.value(QStringLiteral("code")) + u' '
                 + e.Hijos.value(QStringLiteral("Message")) + QStringLiteral("\r\n");
    return r;
}

// One call: the log around it, the answer read. False with the error line.
bool Llamar(const QString& CfgServicioWeb, const QString& Url, const char* Espacio, const char* Operacion,
            const char* Accion, const QString& Contenido, const QString& Operacion_, int NumeroAlbaran,
            QList<TElementoRespuesta>& Elementos, QString& Error, QString* Respuesta = nullptr,
            QString* Aviso = nullptr)
{
    fw::services::TLlamadaSOAP l;
    l.Url = Url;
    l.EspacioNombres = QLatin1String(Espacio);
    l.Operacion = QLatin1String(Operacion);
    l.AccionSOAP = QLatin1String(Accion);
    // Built again for each call, so the nonce and the creation time are fresh unless the
    // configuration fixes them.
    l.Cabecera = TMDServiciosWebDHLExpress::CabeceraSeguridad(CfgServicioWeb);
    l.ContenidoXml = Contenido;
    l.TiempoMaximoSegundos = TMDServiciosWeb::TiempoMaximoSegundos();
    // Without a place for the warnings, an unwritable log is not told.
    QString respuesta, avisos;
    long codigo = 0;
    // The third value in braces identifies the exchange by operation and note, for example
    // "GenerarExpedicion_1234".
    const bool ok = TMDServiciosWebServicios::IntercambiarSOAP(
        l, {CfgServicioWeb, kDHL, Operacion_ + u'_' + QString::number(NumeroAlbaran), {}}, respuesta, codigo, Error,
        avisos);
    // Handed over before the outcome is tested, so the caller receives the log warnings of a
    // failed call as well. They are appended, which keeps what Aviso already held.
    if (Aviso)
        *Aviso += avisos;
    if (!ok)
        return false;
    // The raw text is given out before it is parsed. ConsultarTiposServicioDHLExpress needs it
    // because it reads the nesting of the elements a second time by itself.
    if (Respuesta)
        *Respuesta = respuesta;
    // An error page or a cut answer ends here, and the HTTP status goes into the message because
    // there is nothing else to report.
    if (!LeerRespuestaXml(respuesta, Elementos)) {
        Error = QStringLiteral("Error: HTTP %1: la respuesta del transportista no se puede leer").arg(codigo);
        return false;
    }
    // A failing status alone does not end the call when DHL explains itself. Status 500 with a
    // Notification returns true and leaves the caller to report DHL's own text, while 500 without
    // one gives "Error: HTTP 500".
    if (codigo != 200 && ElementosDe(Elementos, QStringLiteral("Notification")).isEmpty()) {
        Error = QStringLiteral("Error: HTTP %1").arg(codigo);
        return false;
    }
    return true;
}

// A rate query uses "URLTarifa" when it is filled in and otherwise shares "URL" with the other
// calls. An empty result means that no address is configured, and the callers then stop before
// sending anything.
QString UrlServicio(const QString& CfgServicioWeb, bool Tarifa = false)
{
    QString url = Tarifa ? TMDServiciosWeb::ValorConfiguracion(CfgServicioWeb, QStringLiteral("URLTarifa")) : QString();
    if (url.isEmpty())
        url = TMDServiciosWeb::ValorConfiguracion(CfgServicioWeb, QStringLiteral("URL"));
    return url.trimmed();
}

} // namespace dhlExpress

using namespace dhlExpress;

namespace TMDServiciosWebDHLExpress {

// Writes the date and time followed by "GMT" and the offset of the machine's time zone. An offset
// of 7200 seconds ends in "GMT+02:00".
QString MarcaTiempoEnvio(const QDate& Fecha, const QTime& Hora)
{
    const QDateTime local(Fecha, Hora);
    // The offset is asked for the shipment's own date and not for today, so a shipment on the
    // other side of a clock change gets the offset valid on its day.
    const int s = local.offsetFromUtc();
    // Hours and minutes come from the absolute value and the sign is written apart. For -12600
    // seconds this gives 3 and 30, hence "-03:30". Dividing the negative number would put a minus
    // sign in both parts.
    const int h = std::abs(s) / 3600, m = (std::abs(s) % 3600) / 60;
    return local.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")) + QStringLiteral("GMT") + (s < 0 ? u'-' : u'+')
           + QStringLiteral("%1:%2").arg(h, 2, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0'));
}

// Produces the Security element as a fragment for the SOAP header. Nonce and Created can be fixed
// in the configuration and are otherwise made on the spot.
QString CabeceraSeguridad(const QString& CfgServicioWeb)
{
    QString nonce = TMDServiciosWeb::ValorConfiguracion(CfgServicioWeb, QStringLiteral("Nonce"));
    if (nonce.isEmpty()) {
        QByteArray azar(16, '\0');
        // fillRange counts in 32-bit numbers, so 4 of them fill exactly the 16 bytes above. The
        // two sizes have to change together, since a larger count would write past the end of the
        // array.
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(azar.data()), 4);
        nonce = QString::fromLatin1(azar.toBase64());
    }
    QString creado = TMDServiciosWeb::ValorConfiguracion(CfgServicioWeb, QStringLiteral("Created"));
    // The quoted Z is literal text that declares the time as UTC, so the time has to be taken in
    // UTC. A local time here would be off by the zone's offset.
    if (creado.isEmpty())
        creado = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"));
    QString xml;
    QXmlStreamWriter w(&xml);
    // The namespaces are written before any element is open, so Qt declares them on the next one,
    // Security. This also fixes the prefixes, which Qt would otherwise make up.
    w.writeNamespace(QLatin1String(kValoresDHLExpress.EspacioWSSE), QStringLiteral("wsse"));
    w.writeNamespace(QLatin1String(kValoresDHLExpress.EspacioWSU), QStringLiteral("wsu"));
    w.writeStartElement(QLatin1String(kValoresDHLExpress.EspacioWSSE), QStringLiteral("Security"));
    // The prefix is written as plain text and is not declared in this fragment. The envelope
    // around it has to declare "soapenv" under that exact name.
    w.writeAttribute(QStringLiteral("soapenv:mustUnderstand"), QStringLiteral("1"));
    w.writeStartElement(QLatin1String(kValoresDHLExpress.EspacioWSSE), QStringLiteral("UsernameToken"));
    w.writeAttribute(QLatin1String(kValoresDHLExpress.EspacioWSU), QStringLiteral("Id"), QStringLiteral("UsernameToken-5"));
    w.writeTextElement(QLatin1String(kValoresDHLExpress.EspacioWSSE), QStringLiteral("Username"),
                       TMDServiciosWeb::ValorConfiguracion(CfgServicioWeb, QStringLiteral("Usuario")));
    w.writeStartElement(QLatin1String(kValoresDHLExpress.EspacioWSSE), QStringLiteral("Password"));
    w.writeAttribute(QStringLiteral("Type"), QLatin1String(kValoresDHLExpress.TipoClave));
    w.writeCharacters(TMDServiciosWeb::SecretoConfiguracion(CfgServicioWeb, QStringLiteral("ClaveAcceso")));
    w.writeEndElement();
    w.writeStartElement(QLatin1String(kValoresDHLExpress.EspacioWSSE), QStringLiteral("Nonce"));
    // Declares the content as Base64. The generated nonce is already encoded above, and a
    // configured one is sent as it stands, so it has to be stored in Base64.
    w.writeAttribute(QStringLiteral("EncodingType"), QLatin1String(kValoresDHLExpress.CodificacionNonce));
    w.writeCharacters(nonce);
    w.writeEndElement();
    w.writeTextElement(QLatin1String(kValoresDHLExpress.EspacioWSU), QStringLiteral("Created"), creado);
    w.writeEndElement();
    w.writeEndElement();
    return xml;
}

// Builds the whole RequestedShipment element and returns it as text without sending anything.
// Failures while gathering the data arrive as exceptions, which GenerarExpedicionDHLExpress turns
// into an error line.
QString ObtenerDatosEnvioDHLExpress(const QString& Parametros, int NumeroAlbaran, double TotalAlbaran)
{
    // A redefined routine replaces the complete request, so none of the rules below apply to its
    // result.
    if (TMDServiciosWeb::EsRutinaRedefinida(QStringLiteral("ObtenerDatosEnvioDHLExpress")))
        return TMDServiciosWebExt::ObtenerDatosEnvioDHLExpress(Parametros, NumeroAlbaran, TotalAlbaran);
    TMDServiciosWeb_DatosExpedicion d;
    const QString opcion = Parametro(Parametros, "NombreORazonSocial");
    TMDServiciosWebDatos::ObtenerDatosExpedicionAlbaran(
        NumeroAlbaran, d, opcion.isEmpty() ? QString() : QStringLiteral("NombreORazonSocial=") + opcion);
    const QString especiales =
        TMDFacturacion::GetValorInstruccionCliente(d.Destinatario_CodigoCliente, QStringLiteral("ServicioEspecialTransporte"));
    // Splitting an empty text would give a list with one empty entry, and the request would then
    // ask for a special service without a code. Hence the separate empty list.
    const QStringList servicios = especiales.isEmpty() ? QStringList() : especiales.split(u',');
    // This one service changes several parts of the request: the customs invoice options, the
    // attached image, the ExportDeclaration and the Buyer. They all follow this flag so that they
    // appear together or not at all.
    const bool sinPapel = servicios.contains(QStringLiteral("WY"));
    // Decides two things further down: within the EU the customs value is left out and the content
    // is declared as DOCUMENTS.
    const bool ue = TMDServiciosWebDatos::EsPaisUE(d.Destinatario_CodigoPais, d.Destinatario_CodigoPostal);
    QString xml;
    QXmlStreamWriter w(&xml);
    w.writeStartElement(QStringLiteral("RequestedShipment"));
    w.writeStartElement(QStringLiteral("ShipmentInfo"));
    Elemento(w, "DropOffType", RecogidaPorMensajero(Parametros) ? QStringLiteral("REQUEST_COURIER")
                                                                 : QStringLiteral("REGULAR_PICKUP"));
    Elemento(w, "ServiceType", Parametro(Parametros, "TipoServicio"));
    Elemento(w, "Account", Parametro(Parametros, "CodigoCliente", "ShipmentInfo.Account"));
    if (!servicios.isEmpty()) {
        w.writeStartElement(QStringLiteral("SpecialServices"));
        for (const QString& s : servicios) {
            w.writeStartElement(QStringLiteral("Service"));
            Elemento(w, "ServiceType", s.trimmed());
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    Elemento(w, "Currency", d.AbreviaturaMoneda);
    // Only the exact text "SU" selects that unit system, and an empty or unknown setting gives
    // "SI". The rate request uses the same rule, so a quote and its shipment are stated in the
    // same units.
    Elemento(w, "UnitOfMeasurement",
             Parametro(Parametros, "UnidadMedida", "ShipmentInfo.UnitOfMeasurement") == QLatin1String("SU")
                 ? QStringLiteral("SU")
                 : QStringLiteral("SI"));
    Elemento(w, "LabelType", TipoEtiquetaDHL(Parametros));
    if (sinPapel) {
        w.writeStartElement(QStringLiteral("LabelOptions"));
        Elemento(w, "RequestDHLCustomsInvoice", QStringLiteral("Y"));
        Elemento(w, "DHLCustomsInvoiceType", QStringLiteral("COMMERCIAL_INVOICE"));
        w.writeEndElement();
        Elemento(w, "PaperlessTradeEnabled", QStringLiteral("true"));
        Elemento(w, "PaperlessTradeImage", TMDServiciosWebDatos::ObtenerPDFAlbaran(NumeroAlbaran));
    }
    w.writeEndElement(); // ShipmentInfo
    Elemento(w, "ShipTimestamp", MarcaTiempoEnvio(d.FechaTransporte.date(), d.HoraTransporte));
    // Without Incoterms the element is left out, and there is nothing to convert.
    if (!d.Incoterms.isEmpty())
        Elemento(w, "PaymentInfo", QString::number(TMDServiciosWebDatos::ConvertirIncotermsDHL(d.Incoterms)));
    w.writeStartElement(QStringLiteral("InternationalDetail"));
    w.writeStartElement(QStringLiteral("Commodities"));
    Elemento(w, "Description", Cortar(d.DescripcionMercancia, 35));
    if (!ue)
        Elemento(w, "CustomsValue", Importe3(TotalAlbaran));
    w.writeEndElement();
    Elemento(w, "Content", ue ? QStringLiteral("DOCUMENTS") : QStringLiteral("NON_DOCUMENTS"));
    if (sinPapel) {
        TTMDServiciosWeb_ListaLineasDetalleExpedicion lineas;
        TMDServiciosWebDatos::ObtenerLineasDetalleExpedicionAlbaran(NumeroAlbaran, lineas);
        w.writeStartElement(QStringLiteral("ExportDeclaration"));
        Elemento(w, "InvoiceDate", d.FechaAlbaran.date().toString(Qt::ISODate));
        Elemento(w, "InvoiceNumber", QString::number(NumeroAlbaran));
        for (const auto& l : lineas) {
            w.writeStartElement(QStringLiteral("ExportLineItem"));
            Elemento(w, "ItemNumber", QString::number(l.Numero));
            // The quantity goes as a whole number, rounded to the nearest: 2.4 gives 2 and 2.5
            // gives 3.
            Elemento(w, "Quantity", QString::number(qRound(l.Cantidad)));
            Elemento(w, "QuantityUnitOfMeasurement", l.Medida == QLatin1String("PCS") ? l.Medida : QStringLiteral("UOM"));
            Elemento(w, "ItemDescription", l.Descripcion);
            Elemento(w, "UnitPrice", Importe3(l.Precio));
            // The lines declare no weights of their own. The real weights go with the packages
            // further down.
            Elemento(w, "NetWeight", QStringLiteral("0"));
            Elemento(w, "GrossWeight", QStringLiteral("0"));
            Elemento(w, "ManufacturingCountryCode", l.ISOCodigoPaisFabricacion);
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement(); // InternationalDetail
    w.writeStartElement(QStringLiteral("Ship"));
    w.writeStartElement(QStringLiteral("Shipper"));
    w.writeStartElement(QStringLiteral("Contact"));
    Elemento(w, "PersonName", Cortar(d.Emisor_PersonaContacto, 45));
    Elemento(w, "CompanyName", Cortar(d.Emisor_Nombre, 35));
    Elemento(w, "PhoneNumber", d.Emisor_Telefono);
    // The sender's e-mail comes from the parameters and not from the shipment record, and the
    // element is left out when none is set.
    const QString correo = Parametro(Parametros, "Ship.Shipper.Contact.EmailAddress");
    if (!correo.isEmpty())
        Elemento(w, "EmailAddress", Cortar(correo, 50));
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("Address"));
    Calle(w, d.Emisor_Direccion);
    Elemento(w, "City", Cortar(d.Emisor_Poblacion, 35));
    Elemento(w, "PostalCode", d.Emisor_CodigoPostal);
    Elemento(w, "CountryCode", QStringLiteral("ES"));
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("RegistrationNumbers"));
    w.writeStartElement(QStringLiteral("RegistrationNumber"));
    Elemento(w, "Number", d.Emisor_CIF);
    Elemento(w, "NumberTypeCode", QStringLiteral("VAT"));
    Elemento(w, "NumberIssuerCountryCode", QStringLiteral("ES"));
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement(); // Shipper
    // The Buyer belongs between Shipper and Recipient inside Ship. Comprador closes whatever it
    // opens, so Ship is still the open element afterwards, whether or not a buyer was found.
    if (sinPapel)
        Comprador(w, d.Destinatario_CodigoCliente);
    w.writeStartElement(QStringLiteral("Recipient"));
    w.writeStartElement(QStringLiteral("Contact"));
    Elemento(w, "PersonName", Cortar(d.Destinatario_PersonaContacto, 45));
    Elemento(w, "CompanyName", Cortar(d.Destinatario_Nombre, 35));
    Elemento(w, "PhoneNumber", Cortar(d.Destinatario_Telefono, 25));
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("Address"));
    Calle(w, d.Destinatario_Direccion);
    Elemento(w, "City", Cortar(d.Destinatario_Poblacion, 35));
    Elemento(w, "PostalCode", d.Destinatario_CodigoPostal);
    Elemento(w, "CountryCode", d.Destinatario_CodigoPais);
    w.writeEndElement();
    w.writeEndElement(); // Recipient
    w.writeEndElement(); // Ship
    w.writeStartElement(QStringLiteral("Packages"));
    int n = 0;
    // Bultos may generate the packing list at this point. The number attribute starts at 1 and
    // follows the order of the list.
    for (const TBulto& b : Bultos(Parametros, NumeroAlbaran, d.Peso)) {
        w.writeStartElement(QStringLiteral("RequestedPackages"));
        w.writeAttribute(QStringLiteral("number"), QString::number(++n));
        Elemento(w, "Weight", b.Peso);
        w.writeStartElement(QStringLiteral("Dimensions"));
        Elemento(w, "Length", b.Largo);
        Elemento(w, "Width", b.Ancho);
        Elemento(w, "Height", b.Alto);
        w.writeEndElement();
        // Ties the package to its packing row or container, as in "1234-2", whereas the number
        // attribute only gives its position in this request.
        Elemento(w, "CustomerReferences", b.Referencia);
        w.writeEndElement();
    }
    w.writeEndElement(); // Packages
    w.writeEndElement(); // RequestedShipment
    return xml;
}

// Builds the request, sends it, checks DHL's notification, stores the ids and then saves the
// labels. Resultado is only ever appended to, so text already in it survives, and each failure
// before the storing step adds its error and leaves the note untouched.
void GenerarExpedicionDHLExpress(const QString& Parametros, const QString& CfgServicioWeb, QString& Resultado,
                                 double TotalAlbaran, int NumeroAlbaran)
{
    const QString url = UrlServicio(CfgServicioWeb);
    // Checked before the request is built, because building it may create a packing list.
    if (url.isEmpty()) {
        Resultado += kFaltaURL;
        return;
    }
    QString contenido;
    try {
        contenido = ObtenerDatosEnvioDHLExpress(Parametros, NumeroAlbaran, TotalAlbaran);
    } catch (const std::exception& e) {
        Resultado += QStringLiteral("Error: ") + QString::fromUtf8(e.what());
        return;
    }
    QList<TElementoRespuesta> r;
    QString error, avisos;
    if (!Llamar(CfgServicioWeb, url, kValoresDHLExpress.EspacioEnvio, kValoresDHLExpress.OperacionEnvio,
                kValoresDHLExpress.AccionEnvio, contenido, QStringLiteral("GenerarExpedicion"), NumeroAlbaran, r,
                error, nullptr, &avisos)) {
        Resultado += error;
        return;
    }
    bool hay = false, correcta = false;
    const QString errores = Notificaciones(r, hay, correcta);
    if (!hay) {
        // Without a notification DHL said nothing: no shipment stands.
        Resultado += QStringLiteral("Error: El transportista no ha confirmado la expedición.");
        return;
    }
    // A rejection reports DHL's notifications and stores nothing, so the note stays free for
    // another attempt.
    if (!correcta) {
        Resultado += errores;
        return;
    }
    // Gathers one line per package, such as "TrackingBulto1=" followed by its tracking number, to
    // be stored with the note next to the id.
    QString etiquetas;
    for (const TElementoRespuesta& p : ElementosDe(r, QStringLiteral("PackageResult")))
        etiquetas += QStringLiteral("TrackingBulto") + p.Atributos.value(QStringLiteral("number")) + u'='
                     + p.Hijos.value(QStringLiteral("TrackingNumber")) + QStringLiteral("\r\n");
    const QString envio = TextoDe(r, QStringLiteral("ShipmentIdentificationNumber"));
    QString id = envio;
    // With a courier pickup the stored id is the dispatch confirmation number, because the
    // cancellation sends back exactly that number. The shipment number would then be lost, so it
    // is kept in its own "IdentificacionEnvio=" line.
    if (RecogidaPorMensajero(Parametros)) {
        id = TextoDe(r, QStringLiteral("DispatchConfirmationNumber"));
        etiquetas += QStringLiteral("IdentificacionEnvio=") + envio + QStringLiteral("\r\n");
    }
    // Stored as soon as DHL accepted: what follows can only warn.
    if (!TMDServiciosWeb::GrabarExpedicion(NumeroAlbaran, id, etiquetas)) {
        Resultado += QStringLiteral("Error: No se ha podido grabar la expedición ") + id + QStringLiteral(" en el albarán.");
        return;
    }
    // The log warnings join the result only once the shipment is stored. The earlier exits report
    // just their own error.
    Resultado += avisos;
    // ZPL, EPL and LP2 labels are all saved under the single type "TXT", and only PDF keeps its
    // own.
    const QString tipo = TipoEtiquetaDHL(Parametros) == QLatin1String("PDF") ? QStringLiteral("PDF") : QStringLiteral("TXT");
    // Numbers the images from 0 so that the labels of one shipment can be told apart when they are
    // saved.
    int i = 0;
    for (const TElementoRespuesta& e : ElementosDe(r, QStringLiteral("GraphicImage")))
        Resultado += TMDServiciosWeb::GuardarEtiqueta(NumeroAlbaran, id, QStringLiteral("DHL"), i++, tipo,
                                                      QByteArray::fromBase64(e.Texto.toLatin1()), CfgServicioWeb);
}

// Cancels at DHL first when a courier was requested, and resets the note only after that. Without
// a courier pickup it only resets the note.
void EliminarExpedicionDHLExpress(const QString& IdEnvio, const QString& CfgServicioWeb, QString& Resultado,
                                  int NumeroAlbaran)
{
    // Cuts the shipment parameters out of the configuration text: what follows "[Plantilla]" up to
    // the next "[" or the end. "[Plantilla]TipoEnvio=REQUEST_COURIER[Otra]" gives
    // "TipoEnvio=REQUEST_COURIER". Without the section the text stays empty, which counts as no
    // courier pickup.
    QString plantilla;
    {
        const qsizetype i = CfgServicioWeb.indexOf(QLatin1String("[Plantilla]"));
        if (i >= 0) {
            // 11 is the length of "[Plantilla]". The search starts after the marker, and the same
            // number appears in both cuts below, so renaming the marker means changing all of
            // them.
            const qsizetype fin = CfgServicioWeb.indexOf(u'[', i + 11);
            plantilla = fin < 0 ? CfgServicioWeb.mid(i + 11) : CfgServicioWeb.mid(i + 11, fin - i - 11);
        }
    }
    if (!RecogidaPorMensajero(plantilla)) {
        // Handed in: DHL keeps nothing to cancel.
        if (!TMDServiciosWeb::ReiniciarExpedicion(NumeroAlbaran, IdEnvio))
            Resultado += QStringLiteral("Error: No se ha podido anular la expedición en el albarán.");
        return;
    }
    const QString url = UrlServicio(CfgServicioWeb);
    if (url.isEmpty()) {
        Resultado += kFaltaURL;
        return;
    }
    fw::db::TDbConnection* c = TMDServiciosWeb::Conexion();
    if (!c)
        return;
    // The date is read from the note at the time of cancelling. It matches the pickup that was
    // requested only if FechaTransporte has not changed since.
    const QDate recogida =
        c->Scalar(QStringLiteral("SELECT FechaTransporte FROM ALBARAN WHERE NumeroAlbaran = ?"), {NumeroAlbaran})
            .toDate();
    const QString contacto =
        c->Scalar(QStringLiteral("SELECT PersonaContacto FROM PARAGENE ORDER BY IdRegistro LIMIT 1")).toString();
    QString xml;
    // The elements are written side by side without a common root, because the text is only the
    // content of the SOAP operation and not a document of its own.
    QXmlStreamWriter w(&xml);
    Elemento(w, "PickupDate", recogida.toString(Qt::ISODate));
    Elemento(w, "PickupCountry", QStringLiteral("ES"));
    Elemento(w, "DispatchConfirmationNumber", IdEnvio);
    Elemento(w, "RequestorName", contacto);
    QList<TElementoRespuesta> r;
    QString error;
    if (!Llamar(CfgServicioWeb, url, kValoresDHLExpress.EspacioBorrado, kValoresDHLExpress.OperacionBorrado,
                kValoresDHLExpress.AccionBorrado, xml, QStringLiteral("EliminarExpedicion"), NumeroAlbaran, r, error)) {
        Resultado += error;
        return;
    }
    bool hay = false, correcta = false;
    const QString errores = Notificaciones(r, hay, correcta);
    // Unlike the creation, an answer without any notification counts as done here. Only an
    // explicit rejection stops the reset.
    if (hay && !correcta) {
        Resultado += errores;
        return;
    }
    // The note is reset last. Resetting it before DHL answers would drop the id needed to repeat a
    // failed cancellation.
    if (!TMDServiciosWeb::ReiniciarExpedicion(NumeroAlbaran, IdEnvio))
        Resultado += QStringLiteral("Error: No se ha podido anular la expedición en el albarán.");
}

// Asks DHL for the services available for this note and appends one line for each. No shipment is
// stored, though gathering the packages may generate the note's packing list.
void ConsultarTiposServicioDHLExpress(const QString& Parametros, const QString& CfgServicioWeb, QString& Resultado,
                                      double TotalAlbaran, int NumeroAlbaran)
{
    const QString url = UrlServicio(CfgServicioWeb, true);
    if (url.isEmpty()) {
        Resultado += kFaltaURL;
        return;
    }
    QString xml;
    try {
        // This request has its own shape: the address elements stand directly under Shipper and
        // Recipient without a Contact, and the weight is wrapped in a Value element. Changes to
        // the shipment request cannot simply be copied here.
        TMDServiciosWeb_DatosExpedicion d;
        TMDServiciosWebDatos::ObtenerDatosExpedicionAlbaran(NumeroAlbaran, d, QString());
        const bool ue = TMDServiciosWebDatos::EsPaisUE(d.Destinatario_CodigoPais, d.Destinatario_CodigoPostal);
        QXmlStreamWriter w(&xml);
        w.writeStartElement(QStringLiteral("RequestedShipment"));
        Elemento(w, "DropOffType", RecogidaPorMensajero(Parametros) ? QStringLiteral("REQUEST_COURIER")
                                                                     : QStringLiteral("REGULAR_PICKUP"));
        w.writeStartElement(QStringLiteral("Ship"));
        w.writeStartElement(QStringLiteral("Shipper"));
        Elemento(w, "City", Cortar(d.Emisor_Poblacion, 35));
        Elemento(w, "PostalCode", d.Emisor_CodigoPostal);
        Elemento(w, "CountryCode", QStringLiteral("ES"));
        w.writeEndElement();
        w.writeStartElement(QStringLiteral("Recipient"));
        Calle(w, d.Destinatario_Direccion);
        Elemento(w, "City", Cortar(d.Destinatario_Poblacion, 35));
        Elemento(w, "PostalCode", d.Destinatario_CodigoPostal);
        Elemento(w, "CountryCode", d.Destinatario_CodigoPais);
        w.writeEndElement();
        w.writeEndElement();
        w.writeStartElement(QStringLiteral("Packages"));
        int n = 0;
        for (const TBulto& b : Bultos(Parametros, NumeroAlbaran, d.Peso)) {
            w.writeStartElement(QStringLiteral("RequestedPackages"));
            w.writeAttribute(QStringLiteral("number"), QString::number(++n));
            w.writeStartElement(QStringLiteral("Weight"));
            Elemento(w, "Value", b.Peso);
            w.writeEndElement();
            w.writeStartElement(QStringLiteral("Dimensions"));
            Elemento(w, "Length", b.Largo);
            Elemento(w, "Width", b.Ancho);
            Elemento(w, "Height", b.Alto);
            w.writeEndElement();
            w.writeEndElement();
        }
        w.writeEndElement();
        Elemento(w, "ShipTimestamp", MarcaTiempoEnvio(d.FechaTransporte.date(), d.HoraTransporte));
        Elemento(w, "UnitOfMeasurement",
                 Parametro(Parametros, "UnidadMedida", "ShipmentInfo.UnitOfMeasurement") == QLatin1String("SU")
                     ? QStringLiteral("SU")
                     : QStringLiteral("SI"));
        Elemento(w, "Content", ue ? QStringLiteral("DOCUMENTS") : QStringLiteral("NON_DOCUMENTS"));
        // Written for every destination, unlike the shipment's CustomsValue, which is left out
        // within the EU.
        Elemento(w, "DeclaredValue", Importe3(TotalAlbaran));
        Elemento(w, "Account", Parametro(Parametros, "CodigoCliente", "ShipmentInfo.Account"));
        w.writeEndElement();
    } catch (const std::exception& e) {
        Resultado += QStringLiteral("Error: ") + QString::fromUtf8(e.what());
        return;
    }
    QList<TElementoRespuesta> r;
    QString error, respuesta;
    if (!Llamar(CfgServicioWeb, url, kValoresDHLExpress.EspacioTarifa, kValoresDHLExpress.OperacionTarifa,
                kValoresDHLExpress.AccionTarifa, xml, QStringLiteral("ConsultaTipoServicio"), NumeroAlbaran, r,
                error, &respuesta)) {
        Resultado += error;
        return;
    }
    bool hay = false, correcta = false;
    const QString errores = Notificaciones(r, hay, correcta);
    // Without a notification the query ends silently and Resultado keeps what it had.
    if (!hay)
        return;
    if (!correcta) {
        Resultado += errores;
        return;
    }
    // Each service: its type, then "-" and the first charge's type of each
    // charge group that holds a charge.
    QStringList lineas;
    // Reads the answer again as a stream, because which charge belongs to which group and service
    // depends on the nesting. The flags record the current position. A service of type "N" with
    // one group holding the charges "BASE" and "FUEL" gives the line "N-BASE".
    QXmlStreamReader x(respuesta);
    QString linea, primera;
    bool enServicio = false, enGrupo = false, enCargo = false, vistoCargo = false;
    while (!x.atEnd()) {
        const auto t = x.readNext();
        // The name comes without its namespace prefix, so the comparisons hold whatever prefix the
        // answer uses.
        const QStringView nombre = x.name();
        if (t == QXmlStreamReader::StartElement) {
            if (nombre == QLatin1String("Service")) {
                enServicio = true;
                linea = x.attributes().value(QStringLiteral("type")).toString();
            } else if (enServicio && nombre == QLatin1String("Charges")) {
                enGrupo = true;
                vistoCargo = false;
                primera.clear();
            } else if (enGrupo && nombre == QLatin1String("Charge")) {
                // True only for the first charge of a group. A second one sets it to false, so its
                // type is not read.
                enCargo = !vistoCargo;
                vistoCargo = true;
            } else if (enCargo && nombre == QLatin1String("ChargeType") && primera.isEmpty()) {
                // Reads up to and including the end tag of ChargeType, so the loop continues after
                // that element.
                primera = x.readElementText().trimmed();
            }
        } else if (t == QXmlStreamReader::EndElement) {
            if (nombre == QLatin1String("Charge")) {
                enCargo = false;
            } else if (nombre == QLatin1String("Charges") && enGrupo) {
                // A group without any charge adds nothing, while one whose first charge has no
                // type still adds the "-".
                if (vistoCargo)
                    linea += u'-' + primera;
                enGrupo = false;
            } else if (nombre == QLatin1String("Service") && enServicio) {
                lineas << linea;
                enServicio = false;
            }
        }
    }
    // The line ends go between the services only, so a single service gives its line alone and no
    // services give an empty text.
    Resultado += lineas.join(QStringLiteral("\r\n"));
}

} // namespace TMDServiciosWebDHLExpress

// Binds the three operations to their places in the carrier's table. The signatures have to match
// that table, which is why Crear and Consultar take the same parameters in the same order.
TRutinasTransportista RutinasDHLExpress()
{
    TRutinasTransportista r;
    r.Crear = TMDServiciosWebDHLExpress::GenerarExpedicionDHLExpress;
    r.Eliminar = TMDServiciosWebDHLExpress::EliminarExpedicionDHLExpress;
    r.Consultar = TMDServiciosWebDHLExpress::ConsultarTiposServicioDHLExpress;
    return r;
}
