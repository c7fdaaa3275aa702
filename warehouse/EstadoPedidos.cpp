// The order-state service of the running program, over the company
// database's order-line function.
#include "warehouse/EstadoPedidos.h"

#include "warehouse/ConsultasAlmacen_Interno.h"
#include "warehouse/TMDAlmacen.h"

#include "warehouse/FuncionesPedidos.h"

namespace estadoPedidos {

// Both functions below reach the one holder through this reference, so what the first installs is
// what the second hands out.
std::unique_ptr<IEstadoPedidos>& Instalado()
{
    // Made on first use, so it exists even when a service is installed during static
    // initialisation.
    static std::unique_ptr<IEstadoPedidos> servicio;
    return servicio;
}

} // namespace estadoPedidos

void InstalarEstadoPedidos(std::unique_ptr<IEstadoPedidos> Servicio)
{
    // The service installed before is destroyed here, so pointers taken earlier from
    // EstadoPedidos() must not be kept across this call; an empty pointer leaves none installed.
    estadoPedidos::Instalado() = std::move(Servicio);
}

IEstadoPedidos* EstadoPedidos()
{
    return estadoPedidos::Instalado().get();
}

namespace estadoPedidos {

const QString kSinGestor = QStringLiteral("¡El estado de los pedidos no puede cambiarse sin su gestor!");

} // namespace estadoPedidos

bool IEstadoPedidos::SetEstadoPedido(int)
{
    TextoError = estadoPedidos::kSinGestor;
    return false;
}

void IEstadoPedidos::EstadoPedido(int, bool, QString& Estado)
{
    // Emptied so that the caller does not go on with the state of an order asked earlier.
    Estado.clear();
    TextoError = estadoPedidos::kSinGestor;
}

bool IEstadoPedidos::CambiarEstadoLineaPedido(int, int, const QString&)
{
    TextoError = estadoPedidos::kSinGestor;
    return false;
}

double TEstadoPedidosBaseDatos::CantidadEnviadaPedido(int NumeroRegistro, int Linea)
{
    fw::db::TDbConnection* c = consultasAlmacen::ConexionEmpresa();
    if (!c) {
        // Added to the text, not assigned, so the reasons of several calls pile up, one per line,
        // until the caller clears them.
        TextoError += QStringLiteral("¡No hay conexión con la base de datos de la empresa!\r\n");
        return 0;
    }
    fw::db::TDbError error;
    const double enviada = fw::funciones::fnTalven_CantidadEnviadaPedido(*c, NumeroRegistro, Linea, &error);
    if (error.IsError()) {
        TextoError += error.Text + QStringLiteral("\r\n");
        return 0;
    }
    return enviada;
}

double TMDAlmacen::CantidadEnviadaPedido(int NumeroRegistro, int Linea)
{
    IEstadoPedidos* servicio = EstadoPedidos();
    // Order 0 is answered without asking the service, hence without a statement.
    if (NumeroRegistro == 0 || !servicio)
        return 0;
    return servicio->CantidadEnviadaPedido(NumeroRegistro, Linea);
}
