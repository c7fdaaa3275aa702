// Small routines of the carriers: base64 of a file, SHA-1 of a text in the
// Windows code page, XML signs taken out, a record's property by name, the
// extension hooks' registry.
#include "shipping/carriers/DatosExpedicion.h"
#include "shipping/carriers/TMDServiciosWeb.h"

#include "platform/format/Windows1252.h"

#include <QCryptographicHash>
#include <QFile>

QString TMDServiciosWeb::RutinasRedefinidas;

QString TMDServiciosWeb::ArchivoABase64(const QString& Archivo)
{
    QFile f(Archivo);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray b64 = f.readAll().toBase64();
    // The MIME layout: lines of 76 characters joined by CR LF.
    QByteArray r;
    r.reserve(b64.size() + b64.size() / 76 * 2);
    for (qsizetype i = 0; i < b64.size(); i += 76) {
        if (i > 0)
            r += "\r\n";
        r += b64.mid(i, 76);
    }
    return QString::fromLatin1(r);
}

QString TMDServiciosWeb::CalcularHashSHA1(const QString& Texto)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(fw::CodificarWindows1252Sustituyendo(Texto), QCryptographicHash::Sha1).toHex());
}

QString TMDServiciosWeb::QuitarCaracteresXML(const QString& Texto)
{
    QString r = Texto;
    r.remove(u'<');
    r.remove(u'>');
    r.remove(u'&');
    return r;
}

QVariant TMDServiciosWeb::ObtenerValorPropiedad(const TMDServiciosWeb_DatosExpedicion& Datos,
                                                const QString& NombrePropiedad)
{
    const QVariant v = Datos.Propiedad(NombrePropiedad);
    return v.isValid() ? v : QVariant(QString());
}

bool TMDServiciosWeb::EsRutinaRedefinida(const QString& Nombre)
{
    return RutinasRedefinidas.contains(u':' + Nombre + u':');
}
