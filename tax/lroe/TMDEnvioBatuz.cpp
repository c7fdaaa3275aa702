// The BATUZ exchange: request file, schema check, gzip, POST with the
// service's headers, answer unpacked and stripped of its namespace prefix.
#include "tax/lroe/TMDEnvioBatuz.h"

#include "data/ConfiguracionPrograma.h"
#include "data/TModuloDatos.h"
#include "helpers/Sistema.h"
#include "platform/services/TbcGZIP.h"
#include "platform/services/TbcUtilidades.h"
#include "sales/TMDFacturacion.h"
#include "tax/ticketbai/TMDTicketBAI.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>

namespace envioBatuz {

// The beginning shared by the LROE namespaces. PrefijarNamespaceLROE matches it and lets the rest,
// up to the closing quote, vary with the kind of request.
const QString kEspacioLROE = QStringLiteral("https://www.batuz.eus/fitxategiak/batuz/LROE/esquemas/");

// A JSON string literal of the text, quotes and escapes included.
QByteArray CadenaJSON(const QString& Texto)
{
    // QJsonDocument holds an array or an object, not a lone string, so the text travels in an
    // array of one and the two brackets are cut off: ["a"] leaves "a" with its quotes.
    const QByteArray a = QJsonDocument(QJsonArray{Texto}).toJson(QJsonDocument::Compact);
    return a.mid(1, a.size() - 2);
}

// QSaveFile writes aside and replaces the target on commit. A failed write makes commit return
// false, so the result of write needs no check of its own, and a failure leaves an earlier file as
// it was.
bool GuardarUTF8(const QString& Archivo, const QString& Texto)
{
    QSaveFile f(Archivo);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(Texto.toUtf8());
    return f.commit();
}

// The answer's identifier as part of a file name: only letters, digits,
// "-", "_" and "." survive, so that the service cannot name a folder.
QString NombreSeguro(const QString& Texto)
{
    // The bound of 128 matters because isLetterOrNumber also accepts letters such as ñ, which
    // become "_" here.
    QString r;
    for (const QChar c : Texto)
        r += (c.isLetterOrNumber() && c.unicode() < 128) || c == u'-' || c == u'_' || c == u'.' ? c : QChar(u'_');
    // Single dots stay, but a pair becomes "_": "../a" is first turned into ".._a" and then into
    // "__a".
    while (r.contains(QLatin1String("..")))
        r.replace(QLatin1String(".."), QLatin1String("_"));
    return r;
}

// http is for a service on this machine only (a local test service); any
// other address must be https.
bool DireccionPermitida(const QString& URL)
{
    // An address without a scheme has an empty one and is refused by the second test.
    const QUrl u(URL);
    const QString esquema = u.scheme().toLower();
    if (esquema == QLatin1String("https"))
        return true;
    if (esquema != QLatin1String("http"))
        return false;
    const QString host = u.host();
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback();
}

// Lines come from TextoCabeceras as Name=Value. The cut is at the first "=", so a value may
// contain more of them. Names compare without case, as HTTP requires, and the first match wins. A
// missing header and an empty value both give an empty text; TieneCabecera tells them apart.
QString ValorCabecera(const QStringList& Lineas, const QString& Nombre)
{
    for (const QString& l : Lineas) {
        const qsizetype igual = l.indexOf(u'=');
        if (igual > 0 && l.left(igual).compare(Nombre, Qt::CaseInsensitive) == 0)
            return l.mid(igual + 1);
    }
    return QString();
}

bool TieneCabecera(const QStringList& Lineas, const QString& Nombre)
{
    for (const QString& l : Lineas) {
        const qsizetype igual = l.indexOf(u'=');
        if (igual > 0 && l.left(igual).compare(Nombre, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The CR LF and the "=" are what EnviarLROE and ValorCabecera split on, so the three must change
// together.
QString TextoCabeceras(const fw::services::TRespuestaHTTP& R)
{
    QString t;
    for (const auto& [n, v] : R.Cabeceras)
        t += QString::fromUtf8(n) + u'=' + QString::fromUtf8(v) + QStringLiteral("\r\n");
    return t;
}

// The answer's elements without their namespace prefix: the prefix's
// declaration becomes the default namespace.
QString QuitarPrefijo(const QString& XML)
{
    // This is a text replacement, not a parse, and it handles the first prefix declared. With
    // xmlns:n in the text, the element n:Dato becomes Dato and the declaration becomes a plain
    // xmlns. Other prefixes, and attributes that carry the prefix, stay as they are.
    QString p;
    const qsizetype i = XML.indexOf(QLatin1String("xmlns:"));
    if (i >= 0) {
        const qsizetype igual = XML.indexOf(u'=', i + 6);
        if (igual > i)
            p = XML.mid(i + 6, igual - i - 6);
    }
    // The text comes back unchanged, which EnviarLROE uses to skip rewriting the file.
    if (p.isEmpty())
        return XML;
    QString r = XML;
    r.replace(QStringLiteral("xmlns:") + p + u'=', QStringLiteral("xmlns="));
    r.replace(u'<' + p + u':', QStringLiteral("<"));
    r.replace(QStringLiteral("</") + p + u':', QStringLiteral("</"));
    return r;
}

} // namespace envioBatuz

// The object is joined by hand because QJsonObject would sort its members by name, and apa would
// then come before con. CadenaJSON quotes and escapes the values.
QByteArray TBatuzData::JSON() const
{
    using envioBatuz::CadenaJSON;
    return "{\"con\":" + CadenaJSON(Con) + ",\"apa\":" + CadenaJSON(Apa) + ",\"inte\":{\"nif\":" + CadenaJSON(Inte.Nif)
           + ",\"nrs\":" + CadenaJSON(Inte.Nrs) + ",\"ap1\":" + CadenaJSON(Inte.Ap1) + ",\"ap2\":"
           + CadenaJSON(Inte.Ap2) + "},\"drs\":{\"mode\":" + CadenaJSON(Drs.Mode) + ",\"ejer\":" + CadenaJSON(Drs.Ejer)
           + "}}";
}

TMDEnvioBatuz::TMDEnvioBatuz()
{
    ClienteHTTP.TiempoConexionMs = 60000;
    ClienteHTTP.TiempoRespuestaMs = 60000;
}

QString TMDEnvioBatuz::PrefijarNamespaceLROE(const QString& XML)
{
    QString r = XML;
    // The captured group is the quoted namespace, put back whole by \1, so only the attribute's
    // name changes. The escape makes the dots of the address match as plain dots.
    static const QRegularExpression declaracion(QStringLiteral("xmlns=(\"%1[^\"]*\")")
                                                    .arg(QRegularExpression::escape(envioBatuz::kEspacioLROE)));
    r.replace(declaracion, QStringLiteral("xmlns:L=\\1"));
    // Any name beginning with LROE gets the prefix. The elements inside keep their bare names and,
    // with the default namespace gone, belong to none.
    r.replace(QLatin1String("<LROE"), QLatin1String("<L:LROE"));
    r.replace(QLatin1String("</LROE"), QLatin1String("</L:LROE"));
    // An XML declaration may stand only at the very start of a document, so the text passed in
    // must not bring its own.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n") + r;
}

QString TMDEnvioBatuz::EsquemaLROE(const QString& Modelo, const QString& Tipo)
{
    // Keys are Modelo, "_" and Tipo, compared exactly: "240" and "FE_CSG" look for "240_FE_CSG". A
    // new kind of request needs its entry here, or EnviarLROE stops before sending it.
    static const QList<QPair<QString, QString>> catalogo = {
        {QStringLiteral("140_FE_CF_CSG"), QStringLiteral("LROE_PF_140_1_1_Ingresos_ConfacturaConSG_AltaPeticion_V1_0_2.xsd")},
        {QStringLiteral("140_FE_A_CF_CSG"),
         QStringLiteral("LROE_PF_140_1_1_Ingresos_ConfacturaConSG_AnulacionPeticion_V1_0_0.xsd")},
        {QStringLiteral("240_FE_CSG"), QStringLiteral("LROE_PJ_240_1_1_FacturasEmitidas_ConSG_AltaPeticion_V1_0_2.xsd")},
        {QStringLiteral("240_FE_A_CSG"),
         QStringLiteral("LROE_PJ_240_1_1_FacturasEmitidas_ConSG_AnulacionPeticion_V1_0_0.xsd")},
        {QStringLiteral("140_FE_CF_SSG"),
         QStringLiteral("LROE_PF_140_1_2_Ingresos_ConfacturaSinSG_AltaModifPeticion_V1_0_3.xsd")},
        {QStringLiteral("240_FE_SSG"),
         QStringLiteral("LROE_PJ_240_1_2_FacturasEmitidas_SinSG_AltaModifPeticion_V1_0_1.xsd")},
    };
    const QString clave = Modelo + u'_' + Tipo;
    for (const auto& [k, archivo] : catalogo)
        if (k == clave)
            return archivo;
    return QString();
}

// Taking the folder from TMDTicketBAI makes a folder fixed with SetCarpetaEsquemasXSD count here
// too.
QString TMDEnvioBatuz::CarpetaEsquemas()
{
    return TMDTicketBAI::CarpetaEsquemasXSD();
}

// Con keeps its default, and Ap1 and Ap2 stay empty: JSON still writes them as empty strings.
TBatuzData TMDEnvioBatuz::GetDatosBatuz(const QString& Capitulo, int Ejercicio, const QString& Modelo)
{
    TBatuzData d;
    d.Apa = Capitulo;
    d.Inte.Nif = TMDFacturacion::ParametroGeneral("CIF");
    d.Inte.Nrs = TMDFacturacion::ParametroGeneral("RazonSocial");
    d.Drs.Mode = Modelo;
    d.Drs.Ejer = QString::number(Ejercicio);
    return d;
}

void TMDEnvioBatuz::EnviarLROE(const QString& XML, const QString& Modelo, const QString& Tipo,
                               const QString& Capitulo, int Ejercicio, const QString& URL, QString& Respuesta)
{
    using namespace envioBatuz;
    Respuesta.clear();
    const QDir temporal(ConfiguracionPrograma().DirectorioTemporal());
    // The names depend on model and type alone, so two sends of the same kind must not overlap in
    // one temporary folder.
    const QString base = QStringLiteral("LROE_") + Modelo + u'_' + Tipo;
    const QString peticion = temporal.filePath(base + QStringLiteral(".xml"));
    const QString comprimido = temporal.filePath(base + QStringLiteral(".xml.gz"));
    // The steps run in a lambda called on the spot, so that each early return still reaches the
    // removal of the request files below.
    [&] {
        if (!GuardarUTF8(peticion, XML)) {
            Respuesta = QStringLiteral("Error: No se puede escribir el archivo ") + peticion;
            return;
        }
        const QString esquema = EsquemaLROE(Modelo, Tipo);
        if (esquema.isEmpty()) {
            Respuesta = QStringLiteral("Error: No hay esquema para el envío ") + Modelo + u'_' + Tipo;
            return;
        }
        const QString carpeta = CarpetaEsquemas();
        // An empty message means that the request fits its schema; with any other text nothing is
        // sent.
        const QString mensaje =
            fw::services::TbcUtilidades().ValidarXMLConEsquema(peticion, QDir(carpeta).filePath(esquema), carpeta);
        if (!mensaje.isEmpty()) {
            Respuesta = QStringLiteral("Error: ") + mensaje;
            return;
        }
        const QString gz = fw::services::TbcGZIP().ComprimirArchivo(peticion, comprimido);
        // Compression and exchange failures are told as "Error|", the others as "Error:". Callers
        // can rely on the common beginning "Error".
        if (gz.startsWith(QLatin1String("Error:"))) {
            Respuesta = QString(gz).replace(QLatin1String("Error:"), QLatin1String("Error|"));
            return;
        }
        QString cabeceras, archivoRespuesta;
        // PostLROE only adds to this counter. Without the reset, the drops of an earlier send
        // would use up the attempts of this one.
        Reintentos = 0;
        PostLROE(comprimido, URL, GetDatosBatuz(Capitulo, Ejercicio, Modelo), cabeceras, archivoRespuesta);
        if (cabeceras.startsWith(QLatin1String("Error:"))) {
            Respuesta = cabeceras.replace(QLatin1String("Error:"), QLatin1String("Error|"));
        } else {
            const QStringList lineas = cabeceras.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
            // The error text is set first and gives way to the file's path only if all the steps
            // below succeed. A type T, code 12 and message M read "Error: T|12-M".
            Respuesta = QStringLiteral("Error: ") + ValorCabecera(lineas, QStringLiteral("eus-bizkaia-n3-tipo-respuesta"))
                        + u'|' + ValorCabecera(lineas, QStringLiteral("eus-bizkaia-n3-codigo-respuesta")) + u'-'
                        + ValorCabecera(lineas, QStringLiteral("eus-bizkaia-n3-mensaje-respuesta"));
            // A refusal of the service is told with the answer's headers.
            if (cabeceras.startsWith(QLatin1String("403")))
                Respuesta += QStringLiteral(" ") + lineas.value(0);
            // Both are needed: the identifier names the unpacked file and the body fills it. After
            // a 403 the body's path is empty, so this block is skipped.
            if (TieneCabecera(lineas, QStringLiteral("eus-bizkaia-n3-identificativo")) && !archivoRespuesta.isEmpty()) {
                const QString id = NombreSeguro(ValorCabecera(lineas, QStringLiteral("eus-bizkaia-n3-identificativo")));
                const QString desempaquetado = temporal.filePath(id + QStringLiteral("_peticion_Resp.xml"));
                const QString r = fw::services::TbcGZIP().DescomprimirArchivo(archivoRespuesta, desempaquetado);
                if (r.startsWith(QLatin1String("Error:"))) {
                    Respuesta += QString(r).replace(QLatin1String("Error:"), QLatin1String("Error|"));
                } else if (QFileInfo(desempaquetado).size() > 0) {
                    QFile f(desempaquetado);
                    if (f.open(QIODevice::ReadOnly)) {
                        const QString texto = QString::fromUtf8(f.readAll());
                        // Closed before GuardarUTF8 replaces this same file, which Windows refuses
                        // while it is open.
                        f.close();
                        const QString limpio = QuitarPrefijo(texto);
                        // A file without a prefix is already as the readers need it. If the
                        // rewrite fails, Respuesta keeps the error text.
                        if (limpio == texto || GuardarUTF8(desempaquetado, limpio))
                            Respuesta = desempaquetado;
                    }
                }
            }
        }
        if (!archivoRespuesta.isEmpty())
            QFile::remove(archivoRespuesta);
    }();
    QFile::remove(peticion);
    QFile::remove(comprimido);
}

void TMDEnvioBatuz::PostLROE(const QString& ArchivoComprimido, const QString& URL, const TBatuzData& Datos,
                             QString& Cabeceras, QString& ArchivoRespuesta)
{
    using namespace envioBatuz;
    // Only a dropped connection goes round again; the other outcomes return. Both results are
    // cleared on each pass, so nothing of a failed attempt remains.
    for (;;) {
        ArchivoRespuesta.clear();
        Cabeceras.clear();
        QFile comprimido(ArchivoComprimido);
        if (!comprimido.open(QIODevice::ReadOnly)) {
            Cabeceras = QStringLiteral("Error: Mensaje: No se puede leer el archivo ") + ArchivoComprimido
                        + QStringLiteral(" - ");
            return;
        }
        const QByteArray cuerpo = comprimido.readAll();
        comprimido.close();
        // Checked before the certificate is chosen and before any byte leaves the machine.
        if (!DireccionPermitida(URL)) {
            Cabeceras = QStringLiteral("Error: Mensaje: La dirección del servicio no es https: ") + URL
                        + QStringLiteral(" - ");
            return;
        }
        // These are the request's headers; the parameter Cabeceras, with a capital, receives the
        // answer's. The length is that of the compressed body.
        const QList<QPair<QString, QString>> cabeceras = {
            {QStringLiteral("Content-Type"), QStringLiteral("application/octet-stream")},
            {QStringLiteral("Cache-Control"), QStringLiteral("no-cache")},
            {QStringLiteral("Accept"), QStringLiteral("*/*")},
            {QStringLiteral("Accept-Encoding"), QStringLiteral("gzip, deflate, br")},
            {QStringLiteral("Content-Encoding"), QStringLiteral("gzip")},
            {QStringLiteral("eus-bizkaia-n3-version"), QStringLiteral("1.0")},
            {QStringLiteral("eus-bizkaia-n3-content-type"), QStringLiteral("application/xml")},
            {QStringLiteral("eus-bizkaia-n3-data"), QString::fromUtf8(Datos.JSON())},
            {QStringLiteral("Content-Length"), QString::number(cuerpo.size())},
        };
        // The company's signing certificate answers the service's request
        // for a client certificate (https: plain http serves this machine only).
        if (ModuloDatos && QUrl(URL).scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0)
            ClienteHTTP.HuellaCertificadoCliente = ModuloDatos->GetHuellaDigitalCertificadoFirmaElectronica();
        fw::services::TRespuestaHTTP r;
        QString mensaje;
        if (ClienteHTTP.Enviar(QStringLiteral("POST"), URL, cabeceras, cuerpo, r, mensaje)) {
            const QString archivo = QDir(ConfiguracionPrograma().DirectorioTemporal())
                                        .filePath(QStringLiteral("LROE_Respuesta.gz"));
            QSaveFile f(archivo);
            // A short write counts as a failure, so a truncated answer is never handed on for
            // unpacking.
            if (!f.open(QIODevice::WriteOnly) || f.write(r.Cuerpo) != r.Cuerpo.size() || !f.commit()) {
                Cabeceras = QStringLiteral("Error: Mensaje: No se puede escribir el archivo ") + archivo
                            + QStringLiteral(" - ");
                return;
            }
            // EnviarLROE recognises this case by the leading "403" and shows the first line. That
            // line holds no "=", so the header searches pass over it.
            if (r.Codigo == 403) {
                Cabeceras = QStringLiteral("403: El servidor ha denegado la solicitud. Puede haber sido bloqueado. "
                                           "Pongase en contacto con soporte de Talven ERP.\r\n")
                            + TextoCabeceras(r);
                QFile::remove(archivo);
                return;
            }
            Cabeceras = TextoCabeceras(r);
            ArchivoRespuesta = archivo;
            return;
        }
        if (ClienteHTTP.UltimoFallo == fw::services::TFalloHTTP::Interrumpida) {
            Esperar(PausaReintentoMs);
            // The count is raised after the pause: drops one to five give 1 to 5 and try again,
            // the sixth gives 6 and ends. At 2000 ms that is six pauses, 12 s in all. A direct
            // caller of PostLROE must set Reintentos to 0 first.
            if (++Reintentos > 5) {
                Cabeceras = QStringLiteral("Error: El servicio no responde. Mensaje: ") + mensaje + QStringLiteral(" - ");
                return;
            }
            continue;
        }
        Cabeceras = QStringLiteral("Error: Mensaje: ") + mensaje + QStringLiteral(" - ");
        return;
    }
}
