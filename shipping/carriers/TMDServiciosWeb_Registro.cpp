// The request and answer logs of the carriers' calls: one file each in
// LogTransportistas of the data folder, UTF-8 with a byte-order mark, lines
// ended by CR LF, passwords, tokens and the Authorization header masked.
#include "shipping/carriers/TMDServiciosWeb.h"

#include "data/SecretosCifrados.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

namespace tmdServiciosWebRegistro {

// The names whose values never reach a log: XML elements, JSON members,
// form fields and headers.
const char* const kNombresSecretos[] = {"password",     "Password",     "ClaveAcceso",  "clave",
                                        "Clave",        "ClientSecret", "client_secret", "access_token",
                                        "token",        "Token",        "ClaveAnulacion", "Nonce",
                                        "Pass",         "pass",         "contrasena",   "Contrasena"};

} // namespace tmdServiciosWebRegistro

using namespace tmdServiciosWebRegistro;

// Empty by default. A folder assigned through this reference takes the place of the standard one
// in CarpetaLogs from then on.
QString& TMDServiciosWeb::CarpetaLogsFijada()
{
    static QString carpeta;
    return carpeta;
}

QString TMDServiciosWeb::CarpetaLogs()
{
    if (!CarpetaLogsFijada().isEmpty())
        return CarpetaLogsFijada();
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("fornwix/LogTransportistas"));
}

// Works on a copy, so the text that is sent or read is not touched. Only the value is replaced;
// the name and the marks around it are put back, which keeps the log readable.
QString TMDServiciosWeb::EnmascararLog(const QString& Texto)
{
    QString r = Texto;
    for (const char* n : kNombresSecretos) {
        // Upper and lower case count in these three patterns, which is why the list holds both
        // "password" and "Password". In JSON a backslash and the character after it are taken
        // together, so a quote escaped inside a password does not end the match too early.
        const QString nombre = QRegularExpression::escape(QLatin1String(n));
        // <x:Password ...>value</x:Password>
        r.replace(QRegularExpression(QStringLiteral("(<(?:[A-Za-z0-9_]+:)?") + nombre
                                     + QStringLiteral("(?:\\s[^>]*)?>)[^<]*(</)")),
                  QStringLiteral("\\1") + kSecretoEnmascarado + QStringLiteral("\\2"));
        // "name": "value"
        r.replace(QRegularExpression(QStringLiteral("(\"") + nombre + QStringLiteral("\"\\s*:\\s*\")(?:[^\"\\\\]|\\\\.)*(\")")),
                  QStringLiteral("\\1") + kSecretoEnmascarado + QStringLiteral("\\2"));
        // name=value of a form body
        r.replace(QRegularExpression(QStringLiteral("((?:^|[&?])") + nombre + QStringLiteral("=)[^&\\s]*")),
                  QStringLiteral("\\1") + kSecretoEnmascarado);
    }
    // Authorization: Basic … / Bearer …
    r.replace(QRegularExpression(QStringLiteral("(Authorization\"?\\s*[:=]\\s*\"?)[^\"\\r\\n]*"),
                                 QRegularExpression::CaseInsensitiveOption),
              QStringLiteral("\\1") + kSecretoEnmascarado);
    return r;
}

// When logging is not switched on this returns without touching the state. A log started earlier
// therefore stays active until ReiniciarLog, and later texts would be filed under the old carrier
// and operation.
void TMDServiciosWeb::IniciarLog(const QString& CfgServicioWeb, const QString& Transportista,
                                 const QString& Operacion)
{
    // "SI" as written: the carriers' configurations have always said so.
    if (ValorConfiguracion(CfgServicioWeb, QStringLiteral("LogActivado")) != QLatin1String("SI"))
        return;
    LogTransportista = Transportista;
    LogOperacion = Operacion;
    LogActivo = true;
}

// Ends what IniciarLog began; until the next start EscribirLog writes nothing.
void TMDServiciosWeb::ReiniciarLog()
{
    LogTransportista.clear();
    LogOperacion.clear();
    LogActivo = false;
}

// Gives an empty text when the log was written or is switched off, otherwise the reason. The
// caller decides what a failed log means for the shipment.
QString TMDServiciosWeb::EscribirLog(const QString& Clase, const QString& Texto)
{
    if (!LogActivo)
        return QString();
    const QString carpeta = CarpetaLogs();
    QDir().mkpath(carpeta);
    const QDateTime ahora = QDateTime::currentDateTime();
    QString operacion = LogOperacion;
    // The operation becomes part of a file name, so a slash or a blank in it turns into an
    // underscore.
    operacion.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    // Carrier ASM with operation GenerarExpedicion_123 gives "ASM_Envio_GenerarExpedicion_123_",
    // 17 digits of date and time down to the millisecond, and ".xml". Only a text whose first
    // character is a brace gets ".json"; a JSON array is filed as ".xml".
    const QString nombre = LogTransportista + u'_' + Clase + u'_' + operacion + u'_'
                           + ahora.toString(QStringLiteral("yyyyMMddHHmmsszzz"))
                           + (Texto.startsWith(u'{') ? QStringLiteral(".json") : QStringLiteral(".xml"));
    // Masked before anything else, so no unmasked text reaches the file.
    QString lineas = EnmascararLog(Texto);
    // The order matters: pairs are reduced to LF first, since turning each CR into LF at once
    // would make two lines out of one CR LF. "a\r\nb\rc" passes through "a\nb\nc" and ends as
    // "a\r\nb\r\nc\r\n".
    lineas.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lineas.replace(u'\r', u'\n');
    lineas.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    if (!lineas.endsWith(QStringLiteral("\r\n")))
        lineas += QStringLiteral("\r\n");
    QFile f(QDir(carpeta).filePath(nombre));
    if (!f.open(QIODevice::WriteOnly))
        return QStringLiteral("No se puede escribir el registro ") + nombre;
    // The byte-order mark is put before the encoded bytes, so the size compared below includes its
    // three bytes.
    const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + lineas.toUtf8();
    if (f.write(bytes) != bytes.size())
        return QStringLiteral("No se puede escribir el registro ") + nombre;
    return QString();
}

QString TMDServiciosWeb::RegistrarLogEnvio(const QString& Texto)
{
    // The class word goes into the file name and tells the request of a call from its answer.
    return EscribirLog(QStringLiteral("Envio"), Texto);
}

QString TMDServiciosWeb::RegistrarLogRespuesta(const QString& Texto)
{
    return EscribirLog(QStringLiteral("Respuesta"), Texto);
}
