/*
 * Sets TZ for the process when unset, then makes the C library reload it.
 */
#include "platform/db/ZonaHoraria.h"

#include <QByteArray>
#include <QtGlobal>
#include <ctime>

namespace fw::db {

void FijarZonaHorariaProceso()
{
    if (qEnvironmentVariableIsSet("TZ"))
        return;
    qputenv("TZ", QByteArrayLiteral(":/etc/localtime"));
    tzset();
}

} // namespace fw::db
