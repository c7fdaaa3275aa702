#include "platform/db/Identificadores.h"

#include <QStringView>

namespace fw::db {

namespace {

bool EsParteIdentificador(QStringView Parte)
{
    if (Parte.isEmpty() || Parte.size() > LongitudMaximaIdentificador)
        return false;
    for (qsizetype i = 0; i < Parte.size(); ++i) {
        const char16_t c = Parte[i].unicode();
        const bool letra = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
        const bool digito = c >= u'0' && c <= u'9';
        if (!letra && !(digito && i > 0))
            return false;
    }
    return true;
}

} // namespace

bool EsIdentificadorSQL(const QString& Nombre, int PartesMaximas)
{
    int partes = 0;
    for (const QStringView parte : QStringView(Nombre).split(u'.')) {
        if (++partes > PartesMaximas || !EsParteIdentificador(parte))
            return false;
    }
    return partes >= 1;
}

} // namespace fw::db
