/*
 * Keeps the one search service object that the whole program shares and supplies the fallback
 * behaviour used when none is registered. Each fallback method warns through NoDisponible and,
 * where it has a result, answers the same as a cancelled dialog, so callers need no separate case.
 * ServiciosBusqueda creates the fallback object on first use, while SetServiciosBusqueda replaces
 * whatever is held.
 */
#include "data/ServiciosBusqueda.h"

#include "common/helpers/Mensajes.h"

#include <memory>

namespace {
// A static inside the function is built on the first call, so the holder is ready even for code
// that runs during static initialisation.
std::unique_ptr<IServiciosBusqueda>& ServiciosBusquedaRegistrados()
{
    static std::unique_ptr<IServiciosBusqueda> Servicios;
    return Servicios;
}
// Kept apart from the pointer because that one is also non-null once the fallback object has been
// created.
bool& ServiciosBusquedaPropios()
{
    static bool Propios = false;
    return Propios;
}
} // namespace

void IServiciosBusqueda::NoDisponible(const QString& Opcion)
{
    MensajeAviso(QStringLiteral("La opción «") + Opcion + QStringLiteral("» no está disponible todavía."));
}

std::optional<QStringList> IServiciosBusqueda::BuscarEnTabla(const QString&, int, const QString&, const QString&)
{
    NoDisponible(QStringLiteral("Buscar Registro"));
    return std::nullopt;
}

bool IServiciosBusqueda::BuscarEnTablaAbierta(TZRBTable*, int, const QString&, const QString&)
{
    NoDisponible(QStringLiteral("Buscar Registro"));
    return false;
}

void IServiciosBusqueda::FiltrarRegistros(fw::dataset::TDataSet*)
{
    NoDisponible(QStringLiteral("Filtrar Registros"));
}

std::optional<QString> IServiciosBusqueda::VisualizarAsignarCampoTexto(fw::dataset::TDataSet*, const QString&,
                                                                        const QString&)
{
    NoDisponible(QStringLiteral("Visor de Textos"));
    return std::nullopt;
}

void IServiciosBusqueda::VisualizarCampoTexto(fw::dataset::TDataSet*, const QString&, const QString&)
{
    NoDisponible(QStringLiteral("Visor de Textos"));
}

void IServiciosBusqueda::CopiarRegistrosAOtrasEmpresas(TZRBTable*, const QString&)
{
    NoDisponible(QStringLiteral("Copiar Registros a Otras Empresas"));
}

void IServiciosBusqueda::ListadoProgramableTabla(TZRBTable*, const QString&)
{
    NoDisponible(QStringLiteral("Listado Programable"));
}

void IServiciosBusqueda::DocumentacionElectronica(const QString&, const QString&, QObject*)
{
    NoDisponible(QStringLiteral("Documentación Electrónica"));
}

IServiciosBusqueda& ServiciosBusqueda()
{
    auto& Servicios = ServiciosBusquedaRegistrados();
    if (!Servicios)
        Servicios = std::make_unique<IServiciosBusqueda>();
    return *Servicios;
}

void SetServiciosBusqueda(IServiciosBusqueda* Servicios)
{
    // The previous object is deleted here, so references obtained earlier from ServiciosBusqueda
    // must not be used afterwards. After nullptr the next call there builds a new fallback.
    ServiciosBusquedaRegistrados().reset(Servicios);
    ServiciosBusquedaPropios() = Servicios != nullptr;
}

bool HayServiciosBusqueda()
{
    return ServiciosBusquedaPropios();
}
