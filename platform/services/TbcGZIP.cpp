// gzip on zlib: the file is streamed in blocks, and the target is written
// through a temporary beside it, so a failure leaves no partial file.
#include "platform/services/TbcGZIP.h"

#include <QFile>
#include <QSaveFile>

#include <unistd.h>
#include <zlib.h>

namespace fw::services {

namespace tbcGzip {

constexpr int kBloque = 64 * 1024;

QString ErrorGz(gzFile Archivo, const QString& Texto)
{
    int codigo = 0;
    const char* motivo = Archivo ? gzerror(Archivo, &codigo) : nullptr;
    return QStringLiteral("Error: ") + Texto
           + (motivo && *motivo && codigo != Z_OK ? QStringLiteral(" (") + QString::fromUtf8(motivo) + QLatin1Char(')')
                                                  : QString());
}

} // namespace tbcGzip

QString TbcGZIP::ComprimirArchivo(const QString& Origen, const QString& Destino)
{
    using namespace tbcGzip;
    QFile entrada(Origen);
    if (!entrada.open(QIODevice::ReadOnly))
        return QStringLiteral("Error: no se puede leer ") + Origen + QStringLiteral(": ") + entrada.errorString();
    QSaveFile salida(Destino);
    if (!salida.open(QIODevice::WriteOnly))
        return QStringLiteral("Error: no se puede crear ") + Destino + QStringLiteral(": ") + salida.errorString();
    // zlib writes to a descriptor of its own, a duplicate of the temporary's.
    gzFile gz = gzdopen(dup(salida.handle()), "wb9");
    if (!gz)
        return QStringLiteral("Error: no se puede comprimir en ") + Destino;
    QByteArray bloque(kBloque, Qt::Uninitialized);
    qint64 n = 0;
    while ((n = entrada.read(bloque.data(), bloque.size())) > 0) {
        if (gzwrite(gz, bloque.constData(), static_cast<unsigned>(n)) != n) {
            const QString error = ErrorGz(gz, QStringLiteral("no se puede comprimir en ") + Destino);
            gzclose(gz);
            return error;
        }
    }
    if (n < 0) {
        gzclose(gz);
        return QStringLiteral("Error: no se puede leer ") + Origen + QStringLiteral(": ") + entrada.errorString();
    }
    if (gzclose(gz) != Z_OK)
        return QStringLiteral("Error: no se puede terminar ") + Destino;
    if (!salida.commit())
        return QStringLiteral("Error: no se puede grabar ") + Destino + QStringLiteral(": ") + salida.errorString();
    return QString();
}

QString TbcGZIP::DescomprimirArchivo(const QString& Origen, const QString& Destino)
{
    using namespace tbcGzip;
    gzFile gz = gzopen(QFile::encodeName(Origen).constData(), "rb");
    if (!gz)
        return QStringLiteral("Error: no se puede leer ") + Origen;
    // zlib would hand a file that is not gzip back as it is.
    if (gzdirect(gz)) {
        gzclose(gz);
        return QStringLiteral("Error: el archivo no está comprimido con gzip: ") + Origen;
    }
    QSaveFile salida(Destino);
    if (!salida.open(QIODevice::WriteOnly)) {
        gzclose(gz);
        return QStringLiteral("Error: no se puede crear ") + Destino + QStringLiteral(": ") + salida.errorString();
    }
    QByteArray bloque(kBloque, Qt::Uninitialized);
    int n = 0;
    while ((n = gzread(gz, bloque.data(), static_cast<unsigned>(bloque.size()))) > 0) {
        if (salida.write(bloque.constData(), n) != n) {
            gzclose(gz);
            return QStringLiteral("Error: no se puede grabar ") + Destino + QStringLiteral(": ") + salida.errorString();
        }
    }
    if (n < 0) {
        const QString error = ErrorGz(gz, QStringLiteral("el archivo comprimido está dañado: ") + Origen);
        gzclose(gz);
        return error;
    }
    // A truncated stream reads as its end: zlib tells it apart only here.
    const int cierre = gzclose(gz);
    if (cierre != Z_OK)
        return QStringLiteral("Error: el archivo comprimido está dañado: ") + Origen;
    if (!salida.commit())
        return QStringLiteral("Error: no se puede grabar ") + Destino + QStringLiteral(": ") + salida.errorString();
    return QString();
}

} // namespace fw::services
