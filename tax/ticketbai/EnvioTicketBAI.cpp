// The two roads of a TicketBAI sending, the REST answer and its state, the
// queueing, the certificate check and the cancellation document.
#include "tax/ticketbai/EnvioTicketBAI.h"

#include "data/ConfiguracionPrograma.h"
#include "data/TModuloDatos.h"
#include "helpers/Sistema.h"
#include "platform/db/DbConnection.h"
#include "platform/services/ClienteHTTP.h"
#include "platform/services/TbcFirmas.h"
#include "sales/TMDFacturacion.h"
#include "tax/lroe/PeticionesLROE.h"
#include "tax/lroe/RegistroIntercambios.h"
#include "tax/lroe/RespuestasLROE.h"
#include "tax/lroe/TMDEnvioBatuz.h"
#include "tax/ticketbai/EnvioTicketBAI_Configuracion.h"
#include "tax/ticketbai/TMDTicketBAI.h"
#include "tax/vrq/TMDVRQ.h"

#include <QApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QSaveFile>
#include <QUrl>
#include <QWidget>
#include <QXmlStreamWriter>

namespace EnvioTicketBAI {

// Milliseconds to wait between two attempts of CaminoREST. It is a plain variable read at the
// moment of each pause, so a new value holds from the next pause on.
int PausaReintentoMs = 1000;
int PausaReintentoBatuzMs = 2000;
// Response limit that CaminoREST hands to its HTTP client, 60 seconds for each attempt and not for
// the whole sending.
int TiempoRespuestaMs = 60000;

} // namespace EnvioTicketBAI

namespace envioTBAI {

// Attempts in total, the first one included: five attempts have at most four pauses between them.
constexpr int kIntentosREST = 5;

bool ModoDemo()
{
    return TMDTicketBAI::EsModoDemoTBAI();
}

// Reads one stored document of an invoice from BLOBTAB; the invoice number is bound as text.
// Without a matching row the result is an empty string, which the callers take as "no document".
QString DocumentoAlmacenado(fw::db::TDbConnection& C, qlonglong Numero, const QString& IdObjeto)
{
    return C
        .Scalar(QStringLiteral("SELECT Descripcion FROM BLOBTAB WHERE NombreTabla = 'FACTURA' AND ClaveTabla = ? "
                               "AND IdObjeto = ?"),
                {QString::number(Numero), IdObjeto})
        .toString();
}

QString Temporal(const QString& Nombre)
{
    return QDir(ConfiguracionPrograma().DirectorioTemporal()).filePath(Nombre);
}

// The copy of a rejected or unsent document, kept for inspection.
void GuardarRechazado(qlonglong Numero, const QString& Documento)
{
    // The name depends only on the invoice, as TBAI_123.xml for number 123, so a later copy
    // replaces the earlier one. A copy that can't be written does not change the result of the
    // sending.
    EnvioTicketBAI::GuardarTextoEnArchivo(Temporal(QStringLiteral("TBAI_%1.xml").arg(Numero)), Documento);
}

bool EsLocal(const QUrl& U)
{
    return U.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || QHostAddress(U.host()).isLoopback();
}

// The documents are parsed without namespace processing, so the tag name still carries its prefix.
// For "T:Salida" the colon is at 1 and the rest from 2 gives "Salida"; a name without colon is
// returned whole.
QString NombreLocal(const QDomElement& E)
{
    const QString n = E.tagName();
    const qsizetype dp = n.indexOf(u':');
    return dp >= 0 ? n.mid(dp + 1) : n;
}

// Looks only at direct children and returns the first match. A null parent has no children and
// gives a null element, so calls can be chained and checked once at the end.
QDomElement Hijo(const QDomElement& Padre, const QString& Nombre)
{
    for (QDomElement e = Padre.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        if (NombreLocal(e) == Nombre)
            return e;
    return QDomElement();
}

// Goes down one level for each name and ends with a null element as soon as one is missing. An
// empty list returns the starting element.
QDomElement Ruta(QDomElement E, const QStringList& Nombres)
{
    for (const QString& n : Nombres) {
        if (E.isNull())
            break;
        E = Hijo(E, n);
    }
    return E;
}

// An element and what it holds, written without namespace prefixes.
void CopiarElemento(QXmlStreamWriter& W, const QDomElement& E)
{
    // Copies the element tree and the text of its leaves; attributes and text standing beside
    // child elements are not carried over.
    W.writeStartElement(NombreLocal(E));
    bool hijos = false;
    for (QDomElement h = E.firstChildElement(); !h.isNull(); h = h.nextSiblingElement()) {
        CopiarElemento(W, h);
        hijos = true;
    }
    // Text is written for leaves only, because text() of an element with children joins the text
    // of all its descendants and would repeat what the recursion has already written.
    if (!hijos)
        W.writeCharacters(E.text());
    W.writeEndElement();
}

// What the REST service answered: the state, the description and the
// validation results ("code: text").
struct TRespuestaTBAI {
    // Turns true only when an Estado element was found. It says that the answer could be read, not
    // that the service accepted the document.
    bool Valida = false;
    QString Estado;
    QString Descripcion;
    // Runs in step with Mensajes: each result adds one entry to both. The codes decide the state
    // and the messages are what the user reads.
    QStringList Codigos;
    QStringList Mensajes;
};

TRespuestaTBAI LeerRespuesta(const QByteArray& Cuerpo)
{
    TRespuestaTBAI r;
    QDomDocument doc;
    // Text that isn't well-formed XML, such as an HTML error page, comes back with Valida false
    // and is told apart from a rejection.
    if (!doc.setContent(Cuerpo))
        return r;
    const QDomElement salida = Hijo(doc.documentElement(), QStringLiteral("Salida"));
    const QDomElement estado = Hijo(salida, QStringLiteral("Estado"));
    if (estado.isNull())
        return r;
    r.Valida = true;
    // Trimmed because it is later compared exactly with "00"; line breaks around the value would
    // turn an acceptance into a rejection.
    r.Estado = estado.text().trimmed();
    r.Descripcion = Hijo(salida, QStringLiteral("Descripcion")).text();
    // Each validation result with its code and text (the list may also
    // wrap its results in elements of their own).
    std::function<void(const QDomElement&)> resultados = [&](const QDomElement& E) {
        // A child holding a Codigo is one result; any other child is taken as a wrapper and
        // searched in turn. The recursion ends at elements without children.
        for (QDomElement e = E.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
            const QDomElement codigo = Hijo(e, QStringLiteral("Codigo"));
            if (!codigo.isNull()) {
                r.Codigos.append(codigo.text().trimmed());
                r.Mensajes.append(codigo.text().trimmed() + QStringLiteral(": ")
                                  + Hijo(e, QStringLiteral("Descripcion")).text());
            } else {
                resultados(e);
            }
        }
    };
    // ResultadosValidacion may come several times, each being a result itself, or once around
    // several. A result with code 005 adds "005" to Codigos and "005: " plus its description to
    // Mensajes.
    for (QDomElement e = salida.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (NombreLocal(e) != QLatin1String("ResultadosValidacion"))
            continue;
        const QDomElement codigo = Hijo(e, QStringLiteral("Codigo"));
        if (!codigo.isNull()) {
            r.Codigos.append(codigo.text().trimmed());
            r.Mensajes.append(codigo.text().trimmed() + QStringLiteral(": ")
                              + Hijo(e, QStringLiteral("Descripcion")).text());
        } else {
            resultados(e);
        }
    }
    return r;
}

void Registrar(fw::db::TDbConnection& C, qlonglong Numero, const QString& Palabra, const QString& Documento,
               const QString& Respuesta)
{
    // Stores the exchange, then ties it to the invoice through a relation row that needs the id of
    // the first insert. A negative id means there is no entry to relate. Errors here are not
    // passed to the caller, so they don't alter the result of the sending.
    TRegistroLogSII log;
    log.Tipo = Palabra;
    log.XMLEnvio = Documento;
    log.XMLRespuesta = Respuesta;
    log.Procedencia = QStringLiteral("TicketBAI");
    log.Documentos = QString::number(Numero);
    QString error;
    const qlonglong id = registroIntercambios::InsertarLogSII(C, log, error);
    if (id >= 0)
        registroIntercambios::InsertarRelacion(C, QStringLiteral("FACTURA"), QString::number(Numero), id, error);
}

void CaminoREST(fw::db::TDbConnection& C, qlonglong Numero, const QString& Accion, const QString& URL,
                QString& Resultado)
{
    const bool anular = Accion == QLatin1String("Anular");
    const QString documento = DocumentoAlmacenado(C, Numero, anular ? QStringLiteral("TBAIAnulada")
                                                                    : QStringLiteral("TBAI"));
    // Only a cancellation reports the missing document. For other actions Resultado stays empty,
    // as EnviarTicketBAI left it, and nothing is sent.
    if (documento.isEmpty()) {
        if (anular)
            Resultado = QStringLiteral("Error: La factura no tiene documento de anulación TicketBAI.");
        return;
    }
    const QUrl url(URL);
    fw::services::TClienteHTTP http;
    http.TiempoConexionMs = 60000;
    http.TiempoRespuestaMs = EnvioTicketBAI::TiempoRespuestaMs;
    // The company's certificate identifies it to the service (https only:
    // http is for a service of this machine).
    if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 && ModuloDatos)
        http.HuellaCertificadoCliente = ModuloDatos->GetHuellaDigitalCertificadoFirmaElectronica();
    const QList<QPair<QString, QString>> cabeceras = {
        {QStringLiteral("Accept"), QStringLiteral("*/*")},
        {QStringLiteral("Content-Type"), QStringLiteral("application/xml;charset=UTF-8")},
    };
    fw::services::TRespuestaHTTP r;
    QString mensaje, ultimoMensaje;
    bool respondio = false;
    // Plain http to another machine is refused before any attempt. With respondio still false,
    // this goes through the same error exit as a failed connection.
    if (url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 && !EsLocal(url)) {
        mensaje = QStringLiteral("La dirección del servicio no es https: ") + URL;
    } else {
        for (int intento = 1; intento <= kIntentosREST; ++intento) {
            respondio = http.Enviar(QStringLiteral("POST"), URL, cabeceras, documento.toUtf8(), r, mensaje);
            if (respondio)
                break;
            // Kept apart from mensaje so that the last failure is still at hand if a later attempt
            // gets through but brings an empty body.
            ultimoMensaje = mensaje;
            // Only an interrupted exchange is tried again; other failures end the loop at once.
            // The last attempt also leaves here, so there is no pause with nothing after it.
            if (http.UltimoFallo != fw::services::TFalloHTTP::Interrumpida || intento == kIntentosREST)
                break;
            Esperar(EnvioTicketBAI::PausaReintentoMs);
        }
    }
    // Without an answer the invoice keeps its SituacionTBAI and no exchange is registered; only
    // the error text and the document copy remain.
    if (!respondio) {
        Resultado = QStringLiteral("Error: ") + mensaje;
        GuardarRechazado(Numero, documento);
        return;
    }
    // Serves both as the type of the registered exchange and as the stem of the state, for example
    // "Enviado" in "Enviado-Correcto".
    const QString palabra = Accion == QLatin1String("Enviar") ? QStringLiteral("Enviado") : QStringLiteral("Anulado");
    // The service was reached but sent no body, so the exchange is registered with the last
    // connection failure, if any, in place of the answer. The invoice's state is not touched.
    if (r.Cuerpo.trimmed().isEmpty()) {
        Registrar(C, Numero, palabra, documento, ultimoMensaje);
        Resultado = QStringLiteral("Error: El servicio TicketBAI no ha devuelto respuesta (HTTP %1).").arg(r.Codigo);
        return;
    }
    const TRespuestaTBAI respuesta = LeerRespuesta(r.Cuerpo);
    if (!respuesta.Valida) {
        Resultado = QStringLiteral("Error: La respuesta del servicio TicketBAI no es válida (HTTP %1).").arg(r.Codigo);
        GuardarRechazado(Numero, documento);
        return;
    }
    Resultado = respuesta.Descripcion;
    const QString mensajes = respuesta.Mensajes.join(QStringLiteral(", "));
    // The description and the results are split by a bar, as in "Description|005: text, 006:
    // text"; without results there is no bar.
    if (!mensajes.isEmpty())
        Resultado += u'|' + mensajes;
    QString estado;
    // Any one of these codes leaves the invoice as Pendiente, whatever Estado says.
    static const QStringList reintentar = {QStringLiteral("001"), QStringLiteral("005"), QStringLiteral("006"),
                                           QStringLiteral("007")};
    bool pendiente = false;
    for (const QString& codigo : respuesta.Codigos)
        pendiente = pendiente || reintentar.contains(codigo);
    // The order of the cases matters. Estado "01" with code 005 gives Pendiente and no rejected
    // copy; "01" without a listed code gives "Enviado-Incorrecto". Estado "00" gives
    // "Enviado-Correcto", or "Enviado-Parcial" when unlisted results came with it.
    if (pendiente) {
        estado = QStringLiteral("Pendiente");
    } else if (respuesta.Estado != QLatin1String("00")) {
        estado = palabra + QStringLiteral("-Incorrecto");
        GuardarRechazado(Numero, documento);
    } else {
        estado = palabra + (mensajes.isEmpty() ? QStringLiteral("-Correcto") : QStringLiteral("-Parcial"));
    }
    C.Exec(QStringLiteral("UPDATE FACTURA SET SituacionTBAI = ? WHERE NumeroFactura = ?"), {estado, Numero});
    Registrar(C, Numero, palabra, documento, QString::fromUtf8(r.Cuerpo));
}

// Generates the LROE request for the invoice, sends it through TMDEnvioBatuz and hands the answer
// to the reader that belongs to that request. Model, type, chapter, operation and reader must be
// chosen together, since the reader gets the mapa and lista its generator filled.
void CaminoBatuz(fw::db::TDbConnection& C, qlonglong Numero, const QString& Accion, const QString& URL,
                 QString& Resultado)
{
    // The year comes from the invoice's own date and not from today: an invoice of 31 December
    // 2023 sent in January 2024 goes with 2023.
    const int ejercicio =
        C.Scalar(QStringLiteral("SELECT Fecha FROM FACTURA WHERE NumeroFactura = ?"), {Numero}).toDateTime().date().year();
    // Any value that does not contain "240" falls to model 140.
    const bool m240 = TMDFacturacion::ParametroGeneral("OrganismoTributario").contains(QLatin1String("240"));
    const QString modelo = m240 ? QStringLiteral("240") : QStringLiteral("140");
    const QString clave = QString::number(Numero);
    const QString plantilla = TMDCFactura::GetSentenciaSQLFactura();
    QString mapa, lista, xml, tipo, capitulo, operacion;
    using Lector = void (*)(const QString&, const QString&, const QString&, const QString&, const QString&, bool,
                            QString&);
    // Every branch that ends normally sets it, and a failed generator returns from the catch, so
    // it is not null when called below.
    Lector lector = nullptr;
    // A document the fiscal invoice cannot be made of ends the sending.
    try {
    if (Accion == QLatin1String("Enviar")) {
        capitulo = QStringLiteral("1.1");
        operacion = QStringLiteral("Alta");
        if (m240) {
            tipo = QStringLiteral("FE_CSG");
            TMDCFactura::GenerarLROE240AltaConSG(ejercicio, clave, false, mapa, lista, xml);
            lector = TMDCFactura::ProcesarRespuestaLROE240AltaConSG;
        } else {
            tipo = QStringLiteral("FE_CF_CSG");
            TMDCFactura::GenerarLROE140AltaConSG(plantilla, ejercicio, clave, false, mapa, lista, xml);
            lector = TMDCFactura::ProcesarRespuestaLROE140AltaConSG;
        }
    } else if (Accion == QLatin1String("Anular")) {
        capitulo = QStringLiteral("1.1");
        operacion = QStringLiteral("Baja");
        if (m240) {
            tipo = QStringLiteral("FE_A_CSG");
            TMDCFactura::GenerarLROE240AnulacionConSG(clave, ejercicio, false, mapa, lista, xml);
            lector = TMDCFactura::ProcesarRespuestaLROE240AnulacionConSG;
        } else {
            tipo = QStringLiteral("FE_A_CF_CSG");
            TMDCFactura::GenerarLROE140AnulacionConSG(clave, ejercicio, false, mapa, lista, xml);
            lector = TMDCFactura::ProcesarRespuestaLROE140AnulacionConSG;
        }
    } else {
        // Every action other than Enviar and Anular comes here. One containing "/Alta" is an Alta;
        // the rest are a Modificacion.
        capitulo = QStringLiteral("1.2");
        operacion = Accion.contains(QLatin1String("/Alta")) ? QStringLiteral("Alta") : QStringLiteral("Modificacion");
        if (m240) {
            tipo = QStringLiteral("FE_SSG");
            TMDCFactura::GenerarLROE240AltaModifSinSG(ejercicio, clave, operacion, false, mapa, lista, xml);
            lector = TMDCFactura::ProcesarRespuestaLROE240AltaModifSinSG;
        } else {
            tipo = QStringLiteral("FE_CF_SSG");
            TMDCFactura::GenerarLROE140AltaModifSinSG(plantilla, ejercicio, clave, operacion, false, mapa, lista, xml);
            lector = TMDCFactura::ProcesarRespuestaLROE140AltaModifSinSG;
        }
    }
    } catch (const std::exception& e) {
        // The generators run before the sending, so at this point nothing has gone out and the
        // exception only has to become an error text.
        Resultado = QStringLiteral("Error: ") + QString::fromUtf8(e.what());
        return;
    }
    const QString peticion = TMDEnvioBatuz::PrefijarNamespaceLROE(xml);
    TMDEnvioBatuz envio;
    envio.PausaReintentoMs = EnvioTicketBAI::PausaReintentoBatuzMs;
    QString respuesta;
    envio.EnviarLROE(peticion, modelo, tipo, capitulo, ejercicio, URL, respuesta);
    // EnviarLROE uses one string for two outcomes: a text beginning with "Error", or the path of
    // the file with the answer.
    if (respuesta.startsWith(QLatin1String("Error"))) {
        Resultado = respuesta;
        return;
    }
    lector(respuesta, mapa, operacion, peticion, lista, false, Resultado);
    // Removed only after the reader has finished, as the reader receives the path and not the
    // content.
    QFile::remove(respuesta);
}

} // namespace envioTBAI

namespace EnvioTicketBAI {

void InstalarEnvioTicketBAI()
{
    // The billing module calls the sending through these function slots. The first lambda turns
    // the output parameter into a return value.
    TServiciosFiscalesFacturacion& s = TMDFacturacion::ServiciosFiscales();
    s.EnviarTicketBAI = [](qlonglong NumeroFactura, const QString& Accion) {
        QString r;
        EnviarTicketBAI(NumeroFactura, Accion, r);
        return r;
    };
    s.EncolarEnvioTicketBAI = [](qlonglong NumeroFactura, const QString& Accion) {
        EncolarEnvioTicketBAI(NumeroFactura, Accion);
    };
}

bool GuardarTextoEnArchivo(const QString& Archivo, const QString& Texto)
{
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failure leaves an
    // existing file as it was. A failed write also makes commit return false, which is why write
    // is not checked separately.
    QSaveFile f(Archivo);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(Texto.toUtf8());
    return f.commit();
}

// Common entry of both roads. Resultado ends empty in demo mode, without a connection or when the
// invoice doesn't exist, so an empty text doesn't mean that something was sent.
void EnviarTicketBAI(qlonglong NumeroFactura, const QString& Accion, QString& Resultado)
{
    using namespace envioTBAI;
    Resultado.clear();
    if (ModoDemo())
        return;
    fw::db::TDbConnection* c = TMDFacturacion::Conexion();
    if (!c
        || c->Scalar(QStringLiteral("SELECT COUNT(*) FROM FACTURA WHERE NumeroFactura = ?"), {NumeroFactura}).toInt()
               == 0)
        return;
    // A cancellation sends its own signed document, made now.
    if (Accion == QLatin1String("Anular")) {
        // Has to come before the road is chosen: CaminoREST reads the cancellation back from
        // BLOBTAB, where this call stores it. If it fails, nothing is sent.
        const QString r = GenerarYFirmarAnulacionTicketBAI(NumeroFactura);
        if (!r.isEmpty()) {
            Resultado = r;
            return;
        }
    }
    // Every action other than Enviar takes URLAnulacion, on either road.
    const QString url = TMDTicketBAI::GetValorConfiguracionTBAI(Accion == QLatin1String("Enviar") ? QStringLiteral("URLAlta")
                                                                             : QStringLiteral("URLAnulacion"),
                                          false);
    // Both settings are needed for the Batuz road; a Bizkaia company without BATUZ in its billing
    // goes by REST.
    if (TMDFacturacion::ParametroGeneral("OrganismoTributario").contains(QLatin1String("Bizkaia"))
        && TMDFacturacion::ParametroGeneral("TieneBATUZEnFacturacion") == QLatin1String("SI"))
        CaminoBatuz(*c, NumeroFactura, Accion, url, Resultado);
    else
        CaminoREST(*c, NumeroFactura, Accion, url, Resultado);
}

void EncolarEnvioTicketBAI(qlonglong NumeroFactura, const QString& Accion)
{
    if (envioTBAI::ModoDemo() || !ModuloDatos)
        return;
    // The parameters travel as one text with a name=value pair per line, such as NumeroFactura=123
    // and Accion=Enviar, parted by CR LF.
    ModuloDatos->InsertarComando(QStringLiteral("Funcion"), QStringLiteral("MDFacturacion.EnviarTicketBAI"),
                                 QStringLiteral("NumeroFactura=%1\r\nAccion=%2").arg(NumeroFactura).arg(Accion),
                                 QStringLiteral("MDFacturacion.EnviarTicketBAI_Async"), QString(), QString(),
                                 TMDFacturacion::Parametro(QStringLiteral("IdInstanciaQMAsync")));
}

bool EsCertificadoValido(const QString& HuellaDigital, QDateTime& FechaExpiracion, QString& Mensaje)
{
    Mensaje.clear();
    // Demo mode accepts any certificate without looking at it and leaves FechaExpiracion as the
    // caller passed it.
    if (envioTBAI::ModoDemo())
        return true;
    return fw::services::TbcTicketBAI().EsCertificadoTBAIValido(HuellaDigital, FechaExpiracion, Mensaje);
}

void MostrarResultadoEnvio(const QString& Texto)
{
    const QWidget* activa = QApplication::activeWindow();
    TMDVRQ::MostrarResultadoEnvioTicket(Texto, activa ? activa->objectName() : QString());
}

// Builds the cancellation from the stored TBAI document, signs it and stores it as TBAIAnulada. It
// returns an empty string on success and otherwise the error text, which EnviarTicketBAI passes on
// unchanged.
QString GenerarYFirmarAnulacionTicketBAI(qlonglong NumeroFactura)
{
    using namespace envioTBAI;
    fw::db::TDbConnection* c = TMDFacturacion::Conexion();
    if (!c || !ModuloDatos)
        return QStringLiteral("Error: No hay una empresa abierta.");
    const QString alta = DocumentoAlmacenado(*c, NumeroFactura, QStringLiteral("TBAI"));
    QDomDocument doc;
    if (alta.isEmpty() || !doc.setContent(alta))
        return QStringLiteral("Error: La factura %1 no tiene documento TicketBAI.").arg(NumeroFactura);
    const QDomElement raiz = doc.documentElement();
    const QDomElement emisor = Ruta(raiz, {QStringLiteral("Sujetos"), QStringLiteral("Emisor")});
    const QDomElement cabecera = Ruta(raiz, {QStringLiteral("Factura"), QStringLiteral("CabeceraFactura")});
    const QDomElement huella = Hijo(raiz, QStringLiteral("HuellaTBAI"));
    const QDomElement software = Hijo(huella, QStringLiteral("Software"));
    // These three supply the issuer, the invoice identity and the software of the cancellation.
    // The searches above yield null for a missing step, so this one check covers the whole paths.
    if (emisor.isNull() || cabecera.isNull() || software.isNull())
        return QStringLiteral("Error: El documento TicketBAI de la factura %1 no está completo.").arg(NumeroFactura);
    // Taken from the original document, so the cancellation declares the same version; it also
    // picks the schema for the validation below.
    const QString version = Ruta(raiz, {QStringLiteral("Cabecera"), QStringLiteral("IDVersionTBAI")}).text();

    QString texto;
    QXmlStreamWriter w(&texto);
    // Declared before the root is opened, so the root is written with the prefix T. The inner
    // elements are written by plain name and carry no prefix.
    w.writeNamespace(QStringLiteral("urn:ticketbai:anulacion"), QStringLiteral("T"));
    w.writeStartElement(QStringLiteral("urn:ticketbai:anulacion"), QStringLiteral("AnulaTicketBai"));
    w.writeStartElement(QStringLiteral("Cabecera"));
    w.writeTextElement(QStringLiteral("IDVersionTBAI"), version);
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("IDFactura"));
    w.writeStartElement(QStringLiteral("Emisor"));
    w.writeTextElement(QStringLiteral("NIF"), Hijo(emisor, QStringLiteral("NIF")).text());
    w.writeTextElement(QStringLiteral("ApellidosNombreRazonSocial"),
                       Hijo(emisor, QStringLiteral("ApellidosNombreRazonSocial")).text());
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("CabeceraFactura"));
    const QDomElement serie = Hijo(cabecera, QStringLiteral("SerieFactura"));
    // The series is optional: if the original has none, no element is written instead of an empty
    // one.
    if (!serie.isNull())
        w.writeTextElement(QStringLiteral("SerieFactura"), serie.text());
    w.writeTextElement(QStringLiteral("NumFactura"), Hijo(cabecera, QStringLiteral("NumFactura")).text());
    w.writeTextElement(QStringLiteral("FechaExpedicionFactura"),
                       Hijo(cabecera, QStringLiteral("FechaExpedicionFactura")).text());
    w.writeEndElement();
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("HuellaTBAI"));
    CopiarElemento(w, software);
    const QDomElement dispositivo = Hijo(huella, QStringLiteral("NumSerieDispositivo"));
    if (!dispositivo.isNull())
        w.writeTextElement(QStringLiteral("NumSerieDispositivo"), dispositivo.text());
    w.writeEndElement();
    w.writeEndElement();

    // Signed and checked as the invoice's own document; the stored
    // cancellation is replaced only by one signed and valid.
    QString firmado;
    const QString r = TMDTicketBAI::FirmarYValidarTicketBAI(
        texto, QFileInfo(EsquemaAnulacion(TMDTicketBAI::CarpetaEsquemasXSD(), version)).fileName(), NumeroFactura,
        firmado);
    if (!r.isEmpty())
        return r;
    QString guid;
    NuevoGUID(guid);
    // The GUID gives each run its own file, so two cancellations of the same invoice don't write
    // over each other.
    const QString archivo = Temporal(guid + QStringLiteral("_%1_Anulacion.xml").arg(NumeroFactura));
    QString resultado;
    if (!GuardarTextoEnArchivo(archivo, firmado)) {
        resultado = QStringLiteral("Error: No se puede escribir el archivo ") + archivo;
    } else {
        try {
            if (!ModuloDatos->SetArchivoEnBLOBTAB(QStringLiteral("FACTURA"), QString::number(NumeroFactura),
                                                  QStringLiteral("TBAIAnulada"), QStringLiteral("XML"), archivo,
                                                  QStringLiteral("TBAIAnulada_%1").arg(NumeroFactura), firmado))
                resultado = QStringLiteral("Error: No se ha podido guardar el documento de anulación.");
        } catch (const std::exception& e) {
            // The exception becomes a text here, which keeps the promise of returning errors as
            // strings and lets the removal of the temporary file still run.
            resultado = QStringLiteral("Error: No se ha podido guardar el documento de anulación. ")
                        + QString::fromUtf8(e.what());
        }
    }
    QFile::remove(archivo);
    return resultado;
}

} // namespace EnvioTicketBAI
