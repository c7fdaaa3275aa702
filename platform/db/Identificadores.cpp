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

bool EsIdentificadorSQL(QStringView Nombre, int PartesMaximas)
{
    // Each part between dots checked where it stands: no list is made (the
    // data layer checks every column name of every statement it builds).
    const QStringView texto = Nombre;
    int partes = 0;
    qsizetype desde = 0;
    for (;;) {
        const qsizetype punto = texto.indexOf(u'.', desde);
        const qsizetype hasta = punto < 0 ? texto.size() : punto;
        if (++partes > PartesMaximas || !EsParteIdentificador(texto.sliced(desde, hasta - desde)))
            return false;
        if (punto < 0)
            return true;
        desde = punto + 1;
    }
}

} // namespace fw::db
