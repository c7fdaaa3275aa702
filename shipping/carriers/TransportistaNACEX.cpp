// NACEX over SOAP: the shipment goes as a list of texts in fixed positions,
// the answers come back as lists of texts. The shipment code is stored as
// soon as NACEX accepts it, so that it can always be cancelled; a label that
// fails after that is a warning. An answer without any text is a failure,
// never a booking or a cancellation.
#include "shipping/carriers/TransportistaNACEX.h"

#include "data/SecretosCifrados.h"
#include "helpers/Numeros.h"
#include "platform/db/DbConnection.h"
#include "platform/format/Windows1252.h"
#include "platform/services/MensajesSOAP.h"
#include "shipping/carriers/DatosExpedicion.h"
#include "shipping/carriers/ServiciosTransportista.h"
#include "shipping/carriers/TMDServiciosWeb.h"
#include "shipping/carriers/TMDServiciosWebExt.h"
#include "shipping/carriers/Transportistas.h"

#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <cmath>

namespace TMDServiciosWebNACEX::wire {

// The service's wire values: namespace, operations, the names of the
// arguments (user, password, then the list, one element per text) and the
// mark of a refusal (to be checked against the service's description).
struct TValoresNACEX {
    const char* Espacio = "urn:nacexws";
    const char* OperacionExpedicion = "putExpedicion";
    const char* OperacionEtiqueta = "getEtiqueta";
    const char* OperacionAnulacion = "cancelExpedicion";
    const char* Argumento = "arg"; // arg0, arg1, arg2…
    const char* Codificacion = "UTF-8";
    const char* Rechazo = "ERROR";
    const char* TipoImagen = "IMAGEN";
};
const TValoresNACEX kValoresNACEX;

// The positions of the shipment list (from 1) that carry a value, what each
// carries and how many characters it keeps (0: all). The names are the
// shipment record's properties, or the values worked out from the note's
// parameters (ValoresCalculados).
struct TPosicionNACEX {
    int Posicion;
    const char* Valor;
    int Largo;
};
const TPosicionNACEX kPosicionesNACEX[] = {
    {1, "DelegacionDeCliente", 0},
    {2, "CodigoCliente", 0},
    {4, "FechaTransporte", 0},
    {5, "TipoServicio", 0},
    {6, "TipoPortes", 0},
    {8, "NumeroAlbaran", 0},
    {9, "TipoEnvio", 0},
    {10, "Bultos", 0},
    {11, "Peso", 0},
    {12, "Emisor_Nombre", 35},
    {13, "Emisor_Direccion", 45},
    {14, "Emisor_CodigoPostal", 0},
    {15, "Emisor_Poblacion", 30},
    {16, "Emisor_Telefono", 15},
    {17, "Destinatario_Nombre", 50},
    {18, "Destinatario_PersonaContacto", 35},
    {19, "Destinatario_Direccion", 45},
    {20, "Destinatario_CodigoPais", 0},
    {21, "Destinatario_CodigoPostal", 0},
    {22, "Destinatario_Poblacion", 40},
    {23, "Destinatario_Telefono", 20},
    {30, "Retorno", 0},
    {41, "DescripcionMercancia", 60},
    {42, "TotalAlbaran", 0},
};

const QString kNACEX = QStringLiteral("NACEX");

// Digits with the sign in front when negative.
QString CifrasNACEX(const QString& Cifras, bool Negativo)
{
    return Negativo ? QStringLiteral("-") + Cifras : Cifras;
}

QString ParametroNACEX(const QString& Lineas, const char* Clave, const char* Alternativa = nullptr)
{
    QString v = TMDServiciosWeb::ValorLineas(Lineas, QLatin1String(Clave));
    if (v.isEmpty() && Alternativa)
        v = TMDServiciosWeb::ValorLineas(Lineas, QLatin1String(Alternativa));
    return v;
}

QString CfgNACEX(const QString& CfgServicioWeb, const char* Clave)
{
    return TMDServiciosWeb::ValorConfiguracion(CfgServicioWeb, QLatin1String(Clave));
}

// The values of the list that come from the parameters or are worked out.
QHash<QString, QString> ValoresCalculados(const QString& P, int NumeroAlbaran, double TotalAlbaran,
                                          const TMDServiciosWeb_DatosExpedicion& d)
{
    QHash<QString, QString> v;
    v.insert(QStringLiteral("DelegacionDeCliente"), ParametroNACEX(P, "DelegacionDeCliente"));
    v.insert(QStringLiteral("CodigoCliente"), ParametroNACEX(P, "CodigoCliente", "NumeroAbonado"));
    v.insert(QStringLiteral("FechaTransporte"), d.FechaTransporte.date().toString(QStringLiteral("dd/MM/yyyy")));
    v.insert(QStringLiteral("TipoServicio"), ParametroNACEX(P, "TipoServicio"));
    QString portes = ParametroNACEX(P, "TipoPortes", "TipoCobro");
    if (portes.isEmpty())
        portes = d.TipoPortes == QLatin1String("Debidos") ? QStringLiteral("D") : QStringLiteral("O");
    v.insert(QStringLiteral("TipoPortes"), portes);
    v.insert(QStringLiteral("NumeroAlbaran"), QString::number(NumeroAlbaran));
    v.insert(QStringLiteral("TipoEnvio"), ParametroNACEX(P, "TipoEnvio"));
    const QString bultos = ParametroNACEX(P, "NumeroBultos");
    if (!bultos.isEmpty())
        v.insert(QStringLiteral("Bultos"), BultosParametroNACEX(bultos));
    else // at least three digits, as many as the count has
        v.insert(QStringLiteral("Bultos"),
                 CifrasNACEX(QString::number(std::abs(qint64(d.Bultos))).rightJustified(3, u'0'), d.Bultos < 0));
    const QString peso = ParametroNACEX(P, "Peso", "Kilos");
    v.insert(QStringLiteral("Peso"), NumeroNACEX(peso.isEmpty() ? d.Peso : TextoAFloat(peso, QString())));
    const QString retorno = ParametroNACEX(P, "Retorno");
    if (!retorno.isEmpty())
        v.insert(QStringLiteral("Retorno"), retorno.compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0
                                                ? QStringLiteral("S")
                                                : QStringLiteral("N"));
    else
        v.insert(QStringLiteral("Retorno"), QString());
    v.insert(QStringLiteral("TotalAlbaran"), NumeroNACEX(TotalAlbaran));
    return v;
}

// The arguments of a call: the user, the password and then each text as
// its own element of the third argument (a single text the same way).
QString ArgumentosNACEX(const QString& Usuario, const QString& Clave, const QStringList& Textos,
                        const QStringList& Siguientes = {})
{
    const auto e = [](int I, const QString& V) {
        const QString n = QLatin1String(kValoresNACEX.Argumento) + QString::number(I);
        return u'<' + n + u'>' + fw::services::EscaparXml(V) + QStringLiteral("</") + n + u'>';
    };
    QString r = e(0, Usuario) + e(1, Clave);
    for (const QString& t : Textos)
        r += e(2, t);
    for (qsizetype i = 0; i < Siguientes.size(); ++i)
        r += e(int(3 + i), Siguientes[i]);
    return r;
}

// The texts of the operation's answer: each child of the answer element of
// the body, in order. False when the answer has no answer element.
bool TextosRespuestaNACEX(const QString& Sobre, QStringList& Textos)
{
    QXmlStreamReader x(Sobre);
    while (x.readNextStartElement()) {
        if (x.name() == QLatin1String("Body")) {
            if (!x.readNextStartElement())
                return false;
            while (x.readNextStartElement())
                Textos << x.readElementText(QXmlStreamReader::IncludeChildElements);
            return !x.hasError();
        }
        if (x.name() != QLatin1String("Envelope"))
            x.skipCurrentElement();
    }
    return false;
}

// One call and its answer's texts. With OperacionLog the call is logged
// when the carrier's logs are on. False with the "Error: " line.
bool LlamarNACEX(const QString& CfgServicioWeb, const QString& Url, const char* Operacion, const QString& Contenido,
                 const QString& OperacionLog, const QString& Clave, QStringList& Textos, long& Codigo,
                 QString& Error, QString& Avisos)
{
    fw::services::TLlamadaSOAP l;
    l.Url = Url;
    l.EspacioNombres = QLatin1String(kValoresNACEX.Espacio);
    l.Operacion = QLatin1String(Operacion);
    l.ContenidoXml = Contenido;
    l.Codificacion = QLatin1String(kValoresNACEX.Codificacion);
    l.TiempoMaximoSegundos = TMDServiciosWeb::TiempoMaximoSegundos();
    QString respuesta;
    if (!TMDServiciosWebServicios::IntercambiarSOAP(l, {CfgServicioWeb, kNACEX, OperacionLog, {Clave}}, respuesta, Codigo,
                                                    Error, Avisos))
        return false;
    return TMDServiciosWebServicios::RespuestaAceptada(
        fw::services::EsXmlValido(respuesta) && TextosRespuestaNACEX(respuesta, Textos), Codigo, Error,
        QStringLiteral("la respuesta de NACEX no se puede leer"));
}

// A LIKE pattern matching the text itself ("\" escapes the pattern's signs).
QString PatronLiteralNACEX(const QString& Texto)
{
    QString r;
    for (const QChar ch : Texto) {
        if (ch == u'%' || ch == u'_' || ch == u'\\')
            r += u'\\';
        r += ch;
    }
    return r;
}

// A text label's lines as the printer gets them: each ended by CR LF, in
// the Windows code page.
QByteArray LineasEtiquetaNACEX(const QStringList& Lineas)
{
    QString t;
    for (const QString& l : Lineas)
        t += l + QStringLiteral("\r\n");
    return fw::CodificarWindows1252Sustituyendo(t);
}

} // namespace TMDServiciosWebNACEX::wire

namespace TMDServiciosWebNACEX {

using namespace wire;

QString NumeroNACEX(double Valor)
{
    if (!std::isfinite(Valor))
        Valor = 0;
    const QString cifras = QString::asprintf("%09.3f", std::fabs(Valor));
    return CifrasNACEX(cifras, Valor < 0 && cifras != QLatin1String("00000.000"));
}

QString BultosParametroNACEX(const QString& NumeroBultos)
{
    return NumeroBultos.rightJustified(3, u'0', true);
}

QString NumeroExpedicionNACEX(const QString& Texto)
{
    const qsizetype primera = Texto.indexOf(u'/');
    const qsizetype segunda = Texto.indexOf(u'/', primera + 1);
    return segunda < 0 ? Texto.mid(primera + 1) : Texto.mid(primera + 1, segunda - primera - 1);
}

void ObtenerDatosEnvioNACEX(const QString& Parametros, int NumeroAlbaran, QStringList& Lista, double TotalAlbaran)
{
    if (TMDServiciosWeb::EsRutinaRedefinida(QStringLiteral("ObtenerDatosEnvioNACEX"))) {
        TMDServiciosWebExt::ObtenerDatosEnvioNACEX(Parametros, NumeroAlbaran, Lista, TotalAlbaran);
        return;
    }
    TMDServiciosWeb_DatosExpedicion d;
    const QString opcion = ParametroNACEX(Parametros, "NombreORazonSocial");
    TMDServiciosWebDatos::ObtenerDatosExpedicionAlbaran(
        NumeroAlbaran, d, opcion.isEmpty() ? QString() : QStringLiteral("NombreORazonSocial=") + opcion);
    const QHash<QString, QString> calculados = ValoresCalculados(Parametros, NumeroAlbaran, TotalAlbaran, d);
    Lista.clear();
    for (int i = 0; i < kTextosExpedicionNACEX; ++i)
        Lista << QString();
    for (const TPosicionNACEX& p : kPosicionesNACEX) {
        const QString nombre = QLatin1String(p.Valor);
        QString valor = calculados.contains(nombre) ? calculados.value(nombre) : d.Propiedad(nombre).toString();
        if (p.Largo > 0)
            valor = valor.left(p.Largo);
        Lista[p.Posicion - 1] = valor;
    }
}

void GenerarExpedicionNACEX(const QString& Parametros, const QString& CfgServicioWeb, QString& Resultado,
                            double TotalAlbaran, int NumeroAlbaran)
{
    QStringList lista;
    try {
        ObtenerDatosEnvioNACEX(Parametros, NumeroAlbaran, lista, TotalAlbaran);
    } catch (const std::exception& e) {
        Resultado += QStringLiteral("Error: ") + QString::fromUtf8(e.what());
        return;
    }
    const QString bultos = lista.value(9);
    if (bultos.isEmpty() || bultos == QLatin1String("000")) {
        Resultado += QStringLiteral("Error: No se ha especificado la cantidad de Bultos.");
        return;
    }
    const QString url = CfgNACEX(CfgServicioWeb, "URL").trimmed();
    if (url.isEmpty()) {
        Resultado += kFaltaURL;
        return;
    }
    const QString usuario = CfgNACEX(CfgServicioWeb, "Usuario");
    const QString clave = TMDServiciosWeb::SecretoConfiguracion(CfgServicioWeb, QStringLiteral("ClaveAcceso"));
    QStringList respuesta;
    QString error, avisos;
    long codigo = 0;
    if (!LlamarNACEX(CfgServicioWeb, url, kValoresNACEX.OperacionExpedicion, ArgumentosNACEX(usuario, clave, lista),
                     QStringLiteral("GenerarExpedidion_") + QString::number(NumeroAlbaran), clave, respuesta, codigo,
                     error, avisos)) {
        Resultado += error;
        return;
    }
    // An answer without texts books nothing: said so, not taken for a success.
    if (respuesta.isEmpty()) {
        Resultado += QStringLiteral("Error: NACEX no ha devuelto ningún dato de la expedición (HTTP %1).").arg(codigo);
        return;
    }
    if (respuesta.value(0) == QLatin1String(kValoresNACEX.Rechazo)) {
        Resultado += QStringLiteral("Error: ") + respuesta.value(1);
        return;
    }
    const QString codigoEnvio = respuesta.value(0);
    if (codigoEnvio.isEmpty()) {
        Resultado += QStringLiteral("Error: NACEX no ha devuelto el código de la expedición.");
        return;
    }
    const QString numero = NumeroExpedicionNACEX(respuesta.value(1));
    const QString ids = respuesta.value(1) + QStringLiteral("\r\n") + respuesta.value(9)
                        + QStringLiteral("\r\nNumeroExpedicion=") + numero;
    // Booked: stored at once, so that the shipment can be cancelled whatever
    // happens to its labels.
    if (!TMDServiciosWeb::GrabarExpedicion(NumeroAlbaran, codigoEnvio, ids)) {
        Resultado += QStringLiteral("Error: No se ha podido grabar la expedición ") + codigoEnvio
                     + QStringLiteral(" en el albarán.");
        return;
    }
    const QString tipo = ParametroNACEX(Parametros, "TipoEtiqueta");
    QStringList etiquetas;
    if (!LlamarNACEX(CfgServicioWeb, url, kValoresNACEX.OperacionEtiqueta,
                     ArgumentosNACEX(usuario, clave, {codigoEnvio}, {tipo}),
                     QStringLiteral("GenerarEtiqueta_") + QString::number(NumeroAlbaran), clave, etiquetas, codigo,
                     error, avisos)) {
        Resultado += avisos + QStringLiteral("Advertencia: ") + error.mid(7) + QStringLiteral("\r\n");
        return;
    }
    Resultado += avisos;
    if (etiquetas.value(0) == QLatin1String(kValoresNACEX.Rechazo)) {
        Resultado += QStringLiteral("Advertencia: ") + etiquetas.value(1) + QStringLiteral("\r\n");
        return;
    }
    // The labels are named after the shipment code and number.
    const QString idEtiqueta = codigoEnvio + u'-' + numero;
    if (tipo == QLatin1String(kValoresNACEX.TipoImagen)) {
        for (qsizetype i = 0; i < etiquetas.size(); ++i) {
            QString texto = etiquetas[i];
            texto.remove(QRegularExpression(QStringLiteral("\\s")));
            const auto png = QByteArray::fromBase64Encoding(texto.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (!png || png.decoded.isEmpty()) {
                Resultado += QStringLiteral("Advertencia: La etiqueta %1 de NACEX no se puede leer.\r\n").arg(i);
                continue;
            }
            Resultado += TMDServiciosWeb::GuardarEtiqueta(NumeroAlbaran, idEtiqueta, kNACEX, int(i),
                                                          QStringLiteral("PNG"), png.decoded, CfgServicioWeb);
        }
        return;
    }
    if (etiquetas.isEmpty())
        return;
    Resultado += TMDServiciosWeb::GuardarEtiqueta(NumeroAlbaran, idEtiqueta, kNACEX, -1, QStringLiteral("TXT"),
                                                  LineasEtiquetaNACEX(etiquetas), CfgServicioWeb);
}

void EliminarExpedicionNACEX(const QString& IdEnvio, const QString& CfgServicioWeb, QString& Resultado,
                             int NumeroAlbaran)
{
    const QString url = CfgNACEX(CfgServicioWeb, "URL").trimmed();
    if (url.isEmpty()) {
        Resultado += kFaltaURL;
        return;
    }
    const QString clave = TMDServiciosWeb::SecretoConfiguracion(CfgServicioWeb, QStringLiteral("ClaveAcceso"));
    QStringList respuesta;
    QString error, avisos;
    long codigo = 0;
    // The cancellation is not logged.
    if (!LlamarNACEX(CfgServicioWeb, url, kValoresNACEX.OperacionAnulacion,
                     ArgumentosNACEX(CfgNACEX(CfgServicioWeb, "Usuario"), clave, {IdEnvio}), QString(), clave,
                     respuesta, codigo, error, avisos)) {
        Resultado += error;
        return;
    }
    if (respuesta.isEmpty()) {
        Resultado += QStringLiteral("Error: NACEX no ha confirmado la anulación de la expedición (HTTP %1).").arg(codigo);
        return;
    }
    if (respuesta.value(0) == QLatin1String(kValoresNACEX.Rechazo)) {
        Resultado += QStringLiteral("Error: ") + respuesta.value(1);
        return;
    }
    // The note's shipment columns emptied, then the labels named after the
    // shipment code ("…Etiqueta-<code>-<number>").
    fw::db::TDbConnection* c = TMDServiciosWeb::Conexion();
    if (!TMDServiciosWeb::ReiniciarExpedicion(NumeroAlbaran, IdEnvio) || !c
        || !c->Exec(QStringLiteral("DELETE FROM BLOBTAB WHERE NombreTabla = 'ALBARAN' AND ClaveTabla = ? "
                                   "AND Nombre LIKE ? ESCAPE '\\'"),
                    {QString::number(NumeroAlbaran),
                     QStringLiteral("%Etiqueta-") + PatronLiteralNACEX(IdEnvio) + QStringLiteral("-%")})
                .Ok()) {
        Resultado += QStringLiteral("Error: No se ha podido anular la expedición en el albarán.");
        return;
    }
    Resultado += avisos;
}

} // namespace TMDServiciosWebNACEX

TRutinasTransportista RutinasNACEX()
{
    TRutinasTransportista r;
    r.Crear = TMDServiciosWebNACEX::GenerarExpedicionNACEX;
    r.Eliminar = TMDServiciosWebNACEX::EliminarExpedicionNACEX;
    r.SinConsultaResponde = true;
    return r;
}
