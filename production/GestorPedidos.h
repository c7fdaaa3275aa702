#pragma once
// The customer-order state service: how much of an order line was shipped,
// an order's state (marked when lines are only forecast), its state
// recomputed from its lines, and a line moved between "Pendiente" and
// "Terminado" as its shipped quantity changes. The program installs it as
// the warehouse's order-state service (RegistrarModulosPrograma).
//
// It works on the company database of the moment. Nothing raises: every
// public routine empties TextoError first and adds there the reason of a
// failure, leaving its result at the failure value (0, false, empty).
#include "warehouse/EstadoPedidos.h"

#include <QString>

namespace fw::db {
class TDbConnection;
}

class TGestorPedidos : public IEstadoPedidos {
public:
    // 0 for order 0, without a row, or on failure.
    double CantidadEnviadaPedido(int NumeroRegistro, int Linea) override;
    // Recomputes the order's state from its lines; true when it ran.
    bool SetEstadoPedido(int NumeroRegistro) override;
    // PEDIDO.Estado ("" for order 0 or none); with IndicarLineasPrevistas,
    // " (Previsto)" after it when some line is "Previsto" (never for an
    // order "Previsto").
    void EstadoPedido(int NumeroRegistro, bool IndicarLineasPrevistas, QString& Estado) override;
    // A line shipped in full goes "Pendiente" to "Terminado"; one no longer
    // in full goes back only with Opciones "Terminado>Pendiente" (without
    // it: false and "Reintentar" in TextoError, the caller asks the user).
    // Each change recomputes the order's state. False for order or line 0.
    bool CambiarEstadoLineaPedido(int NumeroRegistro, int Linea, const QString& Opciones) override;
    // "" empties TextoError; any other text is added on a line of its own.
    void AnotarError(const QString& Texto);

private:
    fw::db::TDbConnection* Conexion();
};
