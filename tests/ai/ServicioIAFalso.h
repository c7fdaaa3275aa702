#pragma once
// The AI web service as the tests need it: a loopback server that keeps
// files, vector stores and their indexing, answers questions and
// transcriptions, and can be told to refuse, to hold back an answer or to
// answer with a body that is not JSON.
#include "tests/fixtures/ServidorHTTPPrueba.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>

#include <functional>
#include <mutex>

namespace fwtest {

class TServicioIAFalso {
public:
    TServicioIAFalso() : fServidor([this](const TPeticionHTTPPrueba& p) { return Atender(p); }) { }

    QString Base() const { return fServidor.Base(); }
    QList<TPeticionHTTPPrueba> Peticiones() { return fServidor.Peticiones(); }
    QList<TPeticionHTTPPrueba> Peticiones(const QByteArray& Metodo, const QString& Patron)
    {
        const QRegularExpression re(QLatin1Char('^') + Patron + QLatin1Char('$'));
        QList<TPeticionHTTPPrueba> r;
        for (const TPeticionHTTPPrueba& p : fServidor.Peticiones())
            if (p.Metodo == Metodo && re.match(QString::fromLatin1(p.Ruta)).hasMatch())
                r.append(p);
        return r;
    }
    void OlvidarPeticiones() { fServidor.OlvidarPeticiones(); }

    // ---- What the service holds (read and set from the test's thread
    // while no request runs) ----
    QMap<QString, QByteArray> Archivos;        // file id → content
    QMap<QString, QStringList> Almacenes;      // store id → its file ids
    QString EstadoIndexacion = QStringLiteral("completed");
    QByteArray CuerpoIndexacion;               // when set, the whole answer to a state query
    int TamanoPagina = 100;                    // files listed per page
    QString TextoTranscripcion = QStringLiteral("texto dictado");
    // The answer to a question: the body of a 200 by default.
    std::function<TRespuestaHTTPPrueba(const QJsonObject&)> Responder;
    // A request whose "METHOD path" begins with a key gets its answer
    // instead of the service's own (once each when Veces is set).
    struct TForzada {
        TRespuestaHTTPPrueba Respuesta;
        int Veces = -1;
    };
    QMap<QString, TForzada> Forzadas;
    int Subidas = 0;

    // An answer whose output holds these texts as output_text parts.
    static QByteArray RespuestaConTextos(const QStringList& Textos, const QString& Id = QStringLiteral("resp_1"))
    {
        QJsonArray contenido;
        for (const QString& t : Textos)
            contenido.append(QJsonObject{{"type", "output_text"}, {"text", t}});
        const QJsonObject o{{"id", Id},
                            {"usage", QJsonObject{{"input_tokens", 120}, {"output_tokens", 45}}},
                            {"output", QJsonArray{QJsonObject{{"type", "message"}, {"content", contenido}}}}};
        return QJsonDocument(o).toJson(QJsonDocument::Compact);
    }

private:
    static TRespuestaHTTPPrueba Json(int Codigo, const QJsonObject& O)
    {
        return {Codigo, QJsonDocument(O).toJson(QJsonDocument::Compact)};
    }
    static TRespuestaHTTPPrueba NoEncontrado(const QString& Que)
    {
        return Json(404, QJsonObject{{"error", QJsonObject{{"message", Que + " not found"}}}});
    }

    TRespuestaHTTPPrueba Atender(const TPeticionHTTPPrueba& p)
    {
        std::lock_guard<std::mutex> l(fMutex);
        const QString linea = QString::fromLatin1(p.Metodo + ' ' + p.Ruta);
        for (auto it = Forzadas.begin(); it != Forzadas.end(); ++it)
            if (linea.startsWith(it.key()) && it->Veces != 0) {
                if (it->Veces > 0)
                    --it->Veces;
                return it->Respuesta;
            }
        if (p.Cabecera("Authorization").isEmpty())
            return {401, "{\"error\":{\"message\":\"no key\"}}"};
        const QString ruta = QString::fromLatin1(p.Ruta);
        const QString camino = ruta.section(QLatin1Char('?'), 0, 0);
        const QStringList partes = camino.split(QLatin1Char('/'), Qt::SkipEmptyParts); // v1, …
        const QJsonObject cuerpo = QJsonDocument::fromJson(p.Cuerpo).object();
        if (p.Metodo == "POST" && camino == QLatin1String("/v1/files")) {
            QByteArray datos;
            p.CampoFormulario("file", &datos);
            const QString id = QStringLiteral("file-%1").arg(++fSiguiente);
            Archivos.insert(id, datos);
            ++Subidas;
            return Json(200, {{"id", id}, {"object", "file"}});
        }
        if (p.Metodo == "GET" && camino == QLatin1String("/v1/files")) {
            const QString despues = ruta.contains(QLatin1String("after="))
                                        ? ruta.section(QLatin1String("after="), 1).section(QLatin1Char('&'), 0, 0)
                                        : QString();
            const QStringList ids = Archivos.keys();
            qsizetype desde = despues.isEmpty() ? 0 : ids.indexOf(despues) + 1;
            QJsonArray datos;
            for (qsizetype i = desde; i < ids.size() && datos.size() < TamanoPagina; ++i)
                datos.append(QJsonObject{{"id", ids[i]}});
            return Json(200, {{"data", datos}, {"has_more", desde + datos.size() < ids.size()}});
        }
        if (p.Metodo == "DELETE" && partes.size() == 3 && partes[1] == QLatin1String("files"))
            return Archivos.remove(partes[2]) ? Json(200, {{"deleted", true}}) : NoEncontrado(partes[2]);
        if (partes.value(1) == QLatin1String("vector_stores")) {
            if (p.Metodo == "POST" && partes.size() == 2) {
                const QString id = QStringLiteral("vs_%1").arg(++fSiguiente);
                Almacenes.insert(id, {});
                return Json(200, {{"id", id}});
            }
            const QString almacen = partes.value(2);
            if (!Almacenes.contains(almacen))
                return NoEncontrado(QStringLiteral("Vector store ") + almacen);
            if (partes.size() == 3) {
                if (p.Metodo == "DELETE")
                    Almacenes.remove(almacen);
                return Json(200, {{"id", almacen}});
            }
            if (p.Metodo == "POST" && partes.size() == 4) {
                Almacenes[almacen].append(cuerpo.value("file_id").toString());
                return Json(200, {{"id", cuerpo.value("file_id")}, {"status", "in_progress"}});
            }
            if (p.Metodo == "GET" && partes.size() == 4) {
                QJsonArray datos;
                for (const QString& f : Almacenes[almacen])
                    datos.append(QJsonObject{{"id", f}, {"file_id", f}});
                return Json(200, {{"data", datos}});
            }
            if (partes.size() == 5) {
                if (p.Metodo == "DELETE")
                    return Almacenes[almacen].removeAll(partes[4]) ? Json(200, {{"deleted", true}})
                                                                    : NoEncontrado(partes[4]);
                if (!CuerpoIndexacion.isEmpty())
                    return {200, CuerpoIndexacion};
                return Json(200, {{"id", partes[4]}, {"status", EstadoIndexacion}});
            }
        }
        if (p.Metodo == "POST" && camino == QLatin1String("/v1/responses")) {
            // A question that searches a store the service no longer has.
            for (const QJsonValue& h : cuerpo.value("tools").toArray())
                for (const QJsonValue& v : h.toObject().value("vector_store_ids").toArray())
                    if (!Almacenes.contains(v.toString()))
                        return {400, "{\"error\":{\"message\":\"Vector store " + v.toString().toUtf8()
                                         + " not found\",\"param\":\"tools[0].vector_store_ids\"}}"};
            if (Responder)
                return Responder(cuerpo);
            return {200, RespuestaConTextos({QStringLiteral("Respuesta")})};
        }
        if (p.Metodo == "POST" && camino == QLatin1String("/v1/audio/transcriptions"))
            return Json(200, {{"text", TextoTranscripcion}});
        return NoEncontrado(camino);
    }

    std::mutex fMutex;
    int fSiguiente = 0;
    TServidorHTTPPrueba fServidor; // last: its thread stops before the rest goes
};

} // namespace fwtest
