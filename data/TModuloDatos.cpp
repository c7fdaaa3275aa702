#include "data/TModuloDatos.h"
#include "data/TModuloDatos_Interno.h"

#include <QHash>

TModuloDatos* ModuloDatos = nullptr;
bool ModuloDatosActivo = false;

namespace {

QHash<QString, TModuloDatos::TProcedimientoSQL>& ProcedimientosSQL()
{
    static QHash<QString, TModuloDatos::TProcedimientoSQL> procedimientos;
    return procedimientos;
}

} // namespace

TModuloDatos::TModuloDatos(QObject* Owner) : QObject(Owner)
{
    setObjectName(QStringLiteral("ModuloDatos"));
    // The temporary-table names tell data modules from other objects by it.
    setProperty("ModuloDeDatos", true);
    // The shared tables and data sources; nothing is opened until the
    // creation (ModuloDatosCreate).
    CrearComponentesModulo();
    // From now on the message box shows its texts in the run's language.
    InstalarTraduccionMensajes();
}

TModuloDatos::~TModuloDatos()
{
    RetirarTraduccionMensajes();
    if (ModuloDatos == this) {
        ModuloDatos = nullptr;
        ModuloDatosActivo = false;
    }
}

void TModuloDatos::RegistrarProcedimientoSQL(const QString& Nombre, TProcedimientoSQL Procedimiento)
{
    ProcedimientosSQL().insert(Nombre.toUpper(), std::move(Procedimiento));
}

void TModuloDatos::EliminarProcedimientoSQL(const QString& Nombre)
{
    ProcedimientosSQL().remove(Nombre.toUpper());
}

const TModuloDatos::TProcedimientoSQL* fw::moduloDatos::BuscarProcedimientoSQL(const QString& Nombre)
{
    const auto& procedimientos = ProcedimientosSQL();
    const auto it = procedimientos.constFind(Nombre.toUpper());
    return it == procedimientos.constEnd() ? nullptr : &it.value();
}
