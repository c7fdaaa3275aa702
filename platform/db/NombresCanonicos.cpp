#include "platform/db/NombresCanonicos.h"

#include <QHash>
#include <QReadWriteLock>

namespace fw::db {

namespace {

struct TRegistroNombresCanonicos {
    QReadWriteLock Cerrojo;
    QHash<QString, QString> Nombres; // lower case → registered spelling
};

TRegistroNombresCanonicos& RegistroNombresCanonicos()
{
    static TRegistroNombresCanonicos registro;
    return registro;
}

} // namespace

void RegistrarNombreCanonico(const QString& Nombre)
{
    RegistrarNombresCanonicos(QStringList{Nombre});
}

void RegistrarNombresCanonicos(const QStringList& Nombres)
{
    TRegistroNombresCanonicos& r = RegistroNombresCanonicos();
    // Most calls repeat names already known: a read lock tells so without
    // making the readers wait.
    QStringList nuevos;
    {
        QReadLocker lectura(&r.Cerrojo);
        for (const QString& nombre : Nombres) {
            const QString limpio = nombre.trimmed();
            const QString clave = limpio.toLower();
            if (!limpio.isEmpty() && limpio != clave && !r.Nombres.contains(clave))
                nuevos << limpio;
        }
    }
    if (nuevos.isEmpty())
        return;
    // Another thread may have registered one of them in between: the first
    // spelling stays.
    QWriteLocker escritura(&r.Cerrojo);
    for (const QString& nombre : std::as_const(nuevos)) {
        const QString clave = nombre.toLower();
        if (!r.Nombres.contains(clave))
            r.Nombres.insert(clave, nombre);
    }
}

QString NombreCanonico(const QString& Nombre)
{
    TRegistroNombresCanonicos& r = RegistroNombresCanonicos();
    QReadLocker lectura(&r.Cerrojo);
    if (r.Nombres.isEmpty())
        return Nombre;
    const auto it = r.Nombres.constFind(Nombre.trimmed().toLower());
    return it == r.Nombres.cend() ? Nombre : it.value();
}

QStringList NombresCanonicos(const QStringList& Nombres)
{
    QStringList r;
    r.reserve(Nombres.size());
    for (const QString& n : Nombres)
        r << NombreCanonico(n);
    return r;
}

} // namespace fw::db
