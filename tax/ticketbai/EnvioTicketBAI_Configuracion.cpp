/*
 * Works out the path of a cancellation schema from a version text and from the files the folder
 * holds, without opening the schema.
 */
#include "tax/ticketbai/EnvioTicketBAI_Configuracion.h"

#include <QDir>
#include <QFileInfo>

namespace envioTBAI {

QString EsquemaAnulacion(const QString& Carpeta, const QString& Version)
{
    const QString base = QStringLiteral("Anula_ticketBaiV") + QString(Version.isEmpty() ? QStringLiteral("1.2") : Version)
                                                                  .replace(u'.', u'-');
    const QDir carpeta(Carpeta);
    if (QFileInfo::exists(carpeta.filePath(base + QStringLiteral(".xsd"))))
        return carpeta.filePath(base + QStringLiteral(".xsd"));
    // With no revision either, the plain path is returned, so a caller can receive the name of an
    // absent file.
    QStringList revisiones = carpeta.entryList({base + QStringLiteral("-*.xsd")}, QDir::Files, QDir::Name);
    return carpeta.filePath(revisiones.isEmpty() ? base + QStringLiteral(".xsd") : revisiones.last());
}

} // namespace envioTBAI
