#pragma once
// The order-state service the warehouse asks how much of a customer-order
// line has been shipped. Production's order manager gives it; until then
// the program installs TEstadoPedidosBaseDatos, which asks the company
// database's function with the order and line bound as integers. The state
// changes are the order manager's alone: a service without them answers
// false with the reason in TextoError.
#include <QString>
#include <memory>

class IEstadoPedidos {
public:
    virtual ~IEstadoPedidos() = default;
    // The shipped quantity of the line; 0 when there is none or the call
    // failed, the reason then added to TextoError.
    virtual double CantidadEnviadaPedido(int NumeroRegistro, int Linea) = 0;
    // The order's state recomputed from its lines; true when it ran.
    virtual bool SetEstadoPedido(int NumeroRegistro);
    // The order's state ("" for none); with IndicarLineasPrevistas,
    // " (Previsto)" after it while forecast lines remain.
    virtual void EstadoPedido(int NumeroRegistro, bool IndicarLineasPrevistas, QString& Estado);
    // A line moved between "Pendiente" and "Terminado" as its shipped
    // quantity says; back to "Pendiente" only with Opciones
    // "Terminado>Pendiente" (without it: false, "Reintentar" in TextoError).
    virtual bool CambiarEstadoLineaPedido(int NumeroRegistro, int Linea, const QString& Opciones);
    QString TextoError;
};

class TEstadoPedidosBaseDatos : public IEstadoPedidos {
public:
    double CantidadEnviadaPedido(int NumeroRegistro, int Linea) override;
};

// The installed service (nullptr: none); the process keeps it.
void InstalarEstadoPedidos(std::unique_ptr<IEstadoPedidos> Servicio);
IEstadoPedidos* EstadoPedidos();
