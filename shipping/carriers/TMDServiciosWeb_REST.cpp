// The generic REST call of the carriers: never raises; a failure comes back
// as StatusCode -1 with its reason.
#include "shipping/carriers/TMDServiciosWeb.h"

#include "platform/services/ClienteHTTP.h"

#include <QJsonParseError>

namespace tmdServiciosWebREST {

// The JSON text of a body with every character outside printable ASCII
// written as an escape (only strings can hold them).
QByteArray TextoJSONEscapado(const QJsonDocument& Documento)
{
    // Going through QString gives UTF-16 units, so a character beyond U+FFFF is written as two
    // escapes, one per surrogate, as JSON requires.
    const QString texto = QString::fromUtf8(Documento.toJson(QJsonDocument::Compact));
    QByteArray r;
    r.reserve(texto.size());
    for (const QChar ch : texto) {
        if (ch.unicode() > 127 || ch.unicode() < 32)
            r += "\\u" + QByteArray::number(ch.unicode(), 16).rightJustified(4, '0');
        else
            r += char(ch.unicode());
    }
    return r;
}

} // namespace tmdServiciosWebREST

// A reference to one shared value: assigning to it changes the limit of later calls, both here and
// in the SOAP call of ASM.
int& TMDServiciosWeb::TiempoMaximoSegundos()
{
    static int segundos = 60;
    return segundos;
}

std::unique_ptr<TMDServiciosWeb_RespuestaServicioWeb>
TMDServiciosWeb::PeticionREST(const QString& URL, const QString& TokenBearer, const QString& Token,
                              const std::optional<QJsonDocument>& CuerpoJSON, const QString& Metodo)
{
    auto respuesta = std::make_unique<TMDServiciosWeb_RespuestaServicioWeb>();
    QList<QPair<QString, QString>> cabeceras{{QStringLiteral("Accept"), QStringLiteral("*/*")},
                                             {QStringLiteral("Content-Type"), QStringLiteral("application/json")},
                                             {QStringLiteral("Cache-Control"), QStringLiteral("no-cache")}};
    // An empty token leaves its header out altogether instead of sending it without a value.
    if (!Token.isEmpty())
        cabeceras.append({QStringLiteral("Token"), Token});
    if (!TokenBearer.isEmpty())
        cabeceras.append({QStringLiteral("Authorization"), QStringLiteral("Bearer ") + TokenBearer});
    // GET is the fallback. The comparison tells upper from lower case, so "post" is sent as GET
    // too, and then without its body.
    QString metodo = QStringLiteral("GET");
    if (Metodo == QLatin1String("PUT") || Metodo == QLatin1String("POST"))
        metodo = Metodo;
    else if (Metodo == QLatin1String("DEL"))
        metodo = QStringLiteral("DELETE");
    QByteArray cuerpo;
    // A GET drops any body it was given; another method without a body sends an empty one.
    if (metodo != QLatin1String("GET") && CuerpoJSON)
        cuerpo = tmdServiciosWebREST::TextoJSONEscapado(*CuerpoJSON);
    fw::services::TClienteHTTP http;
    http.TiempoMaximoSegundos = TiempoMaximoSegundos();
    fw::services::TRespuestaHTTP r;
    QString error;
    if (!http.Enviar(metodo, URL, cabeceras, cuerpo, r, error)) {
        // Only a call that Enviar itself reports as failed ends here. After a successful exchange
        // the HTTP status, whatever it is, is passed on for the caller to judge.
        respuesta->SetStatusCode(-1);
        respuesta->SetMsgError(error.isEmpty() ? QStringLiteral("Sin respuesta de ") + URL : error);
        return respuesta;
    }
    respuesta->SetStatusCode(int(r.Codigo));
    // The raw text is kept before any parsing, so a body that turns out to be broken JSON can
    // still be read, with its HTTP status unchanged and no JSON content set.
    respuesta->SetStringContent(QString::fromUtf8(r.Cuerpo));
    const QByteArray recortado = r.Cuerpo.trimmed();
    // The first character decides, not the Content-Type, so JSON sent under another type is read
    // as well.
    if (recortado.startsWith('{') || recortado.startsWith('[')) {
        QJsonParseError e;
        const QJsonDocument d = QJsonDocument::fromJson(recortado, &e);
        if (e.error == QJsonParseError::NoError) {
            if (d.isArray())
                respuesta->SetJSONContentArray(d.array());
            else
                respuesta->SetJSONContent(d.object());
        }
    } else if (!recortado.isEmpty() && r.Cabecera("Content-Type").contains("json")) {
        // A JSON answer that is neither an object nor an array.
        respuesta->SetStatusCode(-1);
        // An answer of just "OK" in quotes, declared as JSON, turns a status of 200 into -1,
        // although its text stays available. An empty body, as with status 204, is not an error.
        respuesta->SetMsgError(QStringLiteral("La respuesta no es un objeto JSON"));
    }
    return respuesta;
}

std::unique_ptr<TMDServiciosWeb_RespuestaServicioWeb> TMDServiciosWeb::PeticionRESTGet(const QString& URL,
                                                                                       const QString& TokenBearer)
{
    // The empty Token means that the bearer token is the only credential sent.
    return PeticionREST(URL, TokenBearer, QString(), std::nullopt, QStringLiteral("GET"));
}

std::unique_ptr<TMDServiciosWeb_RespuestaServicioWeb>
TMDServiciosWeb::PeticionRESTPost(const QString& URL, const QString& TokenBearer, const QString& Token,
                                  const std::optional<QJsonDocument>& CuerpoJSON)
{
    // CuerpoJSON may be nullopt; the POST then goes out with an empty body.
    return PeticionREST(URL, TokenBearer, Token, CuerpoJSON, QStringLiteral("POST"));
}

std::unique_ptr<TMDServiciosWeb_RespuestaServicioWeb> TMDServiciosWeb::PeticionRESTDelete(const QString& URL,
                                                                                          const QString& TokenBearer)
{
    // "DEL" is the word PeticionREST turns into DELETE; "DELETE" itself would fall back to GET
    // there.
    return PeticionREST(URL, TokenBearer, QString(), std::nullopt, QStringLiteral("DEL"));
}
