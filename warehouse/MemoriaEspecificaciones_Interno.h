#pragma once
// What the open scope of TMemoriaEspecificaciones keeps, for the warehouse
// module's price, rate and unit routines.
#include "warehouse/PreciosAlmacen_Interno.h"
#include "warehouse/TMDAlmacen.h"

#include <QHash>
#include <QString>
#include <QVariant>

namespace memoriaEspecificaciones {

struct TMemoriaAbierta {
    // The answers for an article by customer, article and fields.
    QHash<QString, TMDAlmacen::TEspecificacion> Especificaciones;
    // Single values by a key naming what they are.
    QHash<QString, QVariant> Valores;
    // First rows of statements by connection, statement and values.
    QHash<QString, preciosAlmacen::TRegistro> Registros;
    // The analysis groups by customer and article.
    struct TGrupos {
        bool Hay = false;
        QString Cliente;
        QString Articulo;
    };
    QHash<QString, TGrupos> Grupos;
    // A scope that lets go at a write: the program's count of writes when
    // what is kept was read.
    bool HastaEscritura = false;
    qint64 Escrituras = 0;

    void Olvidar();
};

// The open scope's memory, emptied first when it lets go at a write and
// the program has written since; none when no scope is open.
TMemoriaAbierta* Abierta();

// A value read by Leer, or the one kept under Clave while a scope is open.
template <typename F> QVariant Recordado(const QString& Clave, F&& Leer)
{
    TMemoriaAbierta* m = Abierta();
    if (!m)
        return Leer();
    auto it = m->Valores.constFind(Clave);
    if (it == m->Valores.constEnd())
        it = m->Valores.insert(Clave, Leer());
    return *it;
}

} // namespace memoriaEspecificaciones
