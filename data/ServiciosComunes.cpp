/*
 * Holds the program-wide pointer to the common services and implements the defaults that need only
 * Qt: the process id and a hardware address.
 */
#include "data/ServiciosComunes.h"

#include <QCoreApplication>
#include <QNetworkInterface>

namespace {
// Not owned: replacing it deletes nothing, and readers get null until one is set.
IServiciosComunes* gServiciosComunes = nullptr;
}

IServiciosComunes* ServiciosComunes()
{
    return gServiciosComunes;
}

void SetServiciosComunes(IServiciosComunes* Servicios)
{
    gServiciosComunes = Servicios;
}

qint64 IServiciosComunes::NumeroProcesoServidor() const
{
    return QCoreApplication::applicationPid();
}

QString IServiciosComunes::GetMACAddress(const QString& Opciones) const
{
    QString direccion;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& interfaz : interfaces) {
        if (interfaz.flags().testFlag(QNetworkInterface::IsLoopBack))
            continue;
        const QString hw = interfaz.hardwareAddress();
        // Five colons mean six bytes, which leaves out empty and longer addresses. The first
        // interface that fits wins.
        if (hw.count(QLatin1Char(':')) == 5 && hw != QLatin1String("00:00:00:00:00:00")) {
            direccion = hw.toUpper();
            break;
        }
    }
    if (direccion.isEmpty())
        direccion = QStringLiteral("00:00:00:00:00:00");
    // Separators become hyphens first, so SinSeparadores has only hyphens to remove, leaving 12
    // digits.
    direccion.replace(QLatin1Char(':'), QLatin1Char('-'));
    if (Opciones.contains(QLatin1String("SinSeparadores")))
        direccion.remove(QLatin1Char('-'));
    return direccion;
}
