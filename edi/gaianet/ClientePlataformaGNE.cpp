// The platform's upload over HTTP (ClientePlataformaGNE.h).
#include "edi/gaianet/ClientePlataformaGNE.h"

#include "platform/services/ClienteHTTP.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace GaiaNet {

// Uploads one file with its manifest and turns the platform's answer into a document number or an
// error text. The connection settings are the object's public fields, read at each call, so they
// must be filled in beforehand. Both outputs are reset first; an empty address or a failed
// transfer ends the call early, and otherwise the status and the JSON body decide.
bool TClientePlataformaGNE::EnviarDocumentoGNE(const QString& pathArchivo, const QString& Manifest,
                                               qlonglong& NumeroDocumento, QString& msgError) const
{
    NumeroDocumento = 0;
    msgError.clear();
    if (Url.trimmed().isEmpty()) {
        msgError = QStringLiteral("Error: No se ha definido la dirección de la plataforma Gaia Net.");
        return false;
    }
    fw::services::TClienteHTTP cliente;
    cliente.TiempoMaximoSegundos = TiempoMaximoSegundos;
    cliente.HuellaCertificadoCliente = HuellaDigital.trimmed();
    cliente.ArchivoAutoridades = ArchivoAutoridades;
    // Basic authentication splits the pair at its first colon, so Usuario must not contain one,
    // while Clave may.
    const QByteArray credenciales = (Usuario + u':' + Clave).toUtf8().toBase64();
    const QList<QPair<QString, QString>> cabeceras{
        {QStringLiteral("Authorization"), QStringLiteral("Basic ") + QString::fromLatin1(credenciales)},
        {QStringLiteral("Accept"), QStringLiteral("application/json")}};
    QList<fw::services::TParteFormulario> partes;
    partes.append({QStringLiteral("manifest"), Manifest, QString(), QString()});
    partes.append({QStringLiteral("document"), QString(), pathArchivo, QStringLiteral("application/octet-stream")});
    fw::services::TRespuestaHTTP respuesta;
    QString fallo;
    if (!cliente.EnviarFormulario(Url.trimmed(), cabeceras, partes, respuesta, fallo)) {
        msgError = QStringLiteral("Error: ") + fallo;
        return false;
    }
    if (respuesta.Codigo >= 200 && respuesta.Codigo < 300) {
        const QJsonDocument json = QJsonDocument::fromJson(respuesta.Cuerpo);
        const QJsonValue id = json.isObject() ? json.object().value(QStringLiteral("id")) : QJsonValue();
        // The id may come as a number or as text: 57 and "57" both give 57. A missing or
        // non-numeric id gives 0, which the test below rejects.
        const qlonglong numero = id.isDouble() ? qlonglong(id.toDouble()) : id.toString().toLongLong();
        if (numero > 0) {
            NumeroDocumento = numero;
            return true;
        }
    }
    // Also reached by a 2xx answer without a positive id, so the message can begin with "Error:
    // 200".
    msgError = QStringLiteral("Error: ") + QString::number(respuesta.Codigo) + u' '
               + QString::fromUtf8(respuesta.Cuerpo.left(2000)).trimmed();
    return false;
}

} // namespace GaiaNet
