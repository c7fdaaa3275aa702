#include "tools/ServiciosHerramientas.h"

#include "tools/BusquedaGeneral.h"
#include "tools/TfGENEFILT.h"

std::optional<QStringList> TServiciosHerramientas::BuscarEnTabla(const QString& NombreTabla, int IndiceBusqueda,
                                                                 const QString& Filtro, const QString& Opciones)
{
    std::optional<QStringList> resultado;
    BuscarEnTablaConFiltro(NombreTabla, IndiceBusqueda, Filtro, Opciones, resultado);
    return resultado;
}

bool TServiciosHerramientas::BuscarEnTablaAbierta(TZRBTable* Tabla, int IndiceBusqueda, const QString& Filtro,
                                                  const QString& Opciones)
{
    std::optional<QStringList> resultado;
    return BuscarEnTablaAbiertaConFiltro(Tabla, IndiceBusqueda, Filtro, Opciones, resultado);
}

void TServiciosHerramientas::FiltrarRegistros(fw::dataset::TDataSet* Tabla)
{
    TfGENEFILT::Instancia()->FiltrarRegistros(Tabla);
}

QString TPuertaPantallasHerramientas::BuscarEnTablaConFiltroYDato(const QString& Tabla, const QString& Dato)
{
    std::optional<QStringList> resultado;
    ::BuscarEnTablaConFiltroYDato(Tabla, 0, QString(), Dato, QString(), resultado);
    return resultado && !resultado->isEmpty() ? resultado->first() : QString();
}
