// The movement-type table every module shares: the seventeen codes, their
// descriptions, and the classes the routines and windows test.
#include "warehouse/TMDAlmacen.h"

#include <QStringList>

namespace tmdAlmacenTipos {

struct TTipoMovimiento {
    const char* Codigo;
    const char* Descripcion;
};

// In the order the lists offer them.
const TTipoMovimiento kTiposMovimiento[] = {
    {"EC", "Entrada por Compra a Proveedor"},
    {"EDE", "Entrada por Desperdicio"},
    {"EDF", "Entrada por Defectuosas"},
    {"EDV", "Entrada por Devolución de Venta"},
    {"EEX", "Entrada por Operaciones en el Exterior"},
    {"EI", "Entrada Interna"},
    {"EOF", "Entrada por Orden de Fabricación"},
    {"ET", "Entrada por Traspaso desde Almacén"},
    {"I", "Inventario"},
    {"R", "Regularización"},
    {"SDC", "Salida por Devolución de Compra"},
    {"SDF", "Salida por Defectuosas"},
    {"SEX", "Salida por Operaciones en el Exterior"},
    {"SI", "Salida Interna"},
    {"SOF", "Salida por Orden de Fabricación"},
    {"ST", "Salida por Traspaso a Almacén"},
    {"SV", "Salida por Venta a Cliente"},
};

// The order in which descriptions are looked for in a text: the last one
// found wins, so "Salida por Defectuosas" is tried before the purchase
// return as the program always has.
const char* const kOrdenBusqueda[] = {"EC", "EDE", "EDF", "EDV", "EEX", "EI",  "EOF", "ET", "I",
                                      "R",  "SDF", "SDC", "SEX", "SI",  "SOF", "ST",  "SV"};

// The code a text stands for: the code its description gives, else the
// text itself.
QString CodigoDeTexto(const QString& Tipo)
{
    const QString codigo = TMDAlmacen::CodigoTipoMovimiento(Tipo);
    return codigo.isEmpty() ? Tipo : codigo;
}

bool EnLista(const QString& Tipo, std::initializer_list<const char*> Codigos)
{
    const QString codigo = CodigoDeTexto(Tipo);
    for (const char* c : Codigos)
        if (codigo == QLatin1String(c))
            return true;
    return false;
}

} // namespace tmdAlmacenTipos

QStringList TMDAlmacen::CodigosTipoMovimiento()
{
    QStringList r;
    for (const auto& t : tmdAlmacenTipos::kTiposMovimiento)
        r << QLatin1String(t.Codigo);
    return r;
}

QString TMDAlmacen::CodigoTipoMovimiento(const QString& Descripcion)
{
    QString resultado;
    for (const char* codigo : tmdAlmacenTipos::kOrdenBusqueda) {
        const QString desc = DescripcionTipoMovimiento(QLatin1String(codigo));
        if (Descripcion.contains(desc, Qt::CaseSensitive))
            resultado = QLatin1String(codigo);
    }
    return resultado;
}

QString TMDAlmacen::DescripcionTipoMovimiento(const QString& Codigo)
{
    for (const auto& t : tmdAlmacenTipos::kTiposMovimiento)
        if (Codigo == QLatin1String(t.Codigo))
            return QString::fromUtf8(t.Descripcion);
    return QString();
}

bool TMDAlmacen::EsMovimientoEntrada(const QString& TipoMovimiento)
{
    return tmdAlmacenTipos::EnLista(TipoMovimiento, {"EC", "EDE", "EDF", "EDV", "EEX", "EI", "EOF", "ET", "I", "R"});
}

bool TMDAlmacen::EsMovimientoSalida(const QString& TipoMovimiento)
{
    return tmdAlmacenTipos::EnLista(TipoMovimiento, {"SDC", "SEX", "SI", "SOF", "ST", "SDF", "SV"});
}

bool TMDAlmacen::EsMovimientoProveedor(const QString& TipoMovimiento)
{
    return tmdAlmacenTipos::EnLista(TipoMovimiento, {"EC", "EEX", "SDC", "SEX"});
}

bool TMDAlmacen::EsMovimientoCliente(const QString& TipoMovimiento)
{
    return tmdAlmacenTipos::EnLista(TipoMovimiento, {"EDV", "EOF", "EDF", "SV", "SOF"});
}

bool TMDAlmacen::EsMovimientoValoradoAPrecioMedio(const QString& TipoMovimiento)
{
    return tmdAlmacenTipos::EnLista(TipoMovimiento, {"EDF", "EDE", "EDV", "ET", "SEX", "SI", "SOF", "ST", "SV"});
}

bool TMDAlmacen::EsMovimientoDefectuosas(const QString& TipoMovimiento)
{
    return tmdAlmacenTipos::EnLista(TipoMovimiento, {"EDF"});
}

bool TMDAlmacen::EsMovimientoCompra(const QString& TipoMovimiento)
{
    return tmdAlmacenTipos::EnLista(TipoMovimiento, {"EC", "SDC"});
}
