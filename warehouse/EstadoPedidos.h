#pragma once
// The order-state service the warehouse asks how much of a customer-order
// line has been shipped. Production's order manager gives it; until then
// the program installs TEstadoPedidosBaseDatos, which asks the company
// database's function with the order and line bound as integers.
#include <QString>
#include <memory>

class IEstadoPedidos {
public:
    virtual ~IEstadoPedidos() = default;
    // The shipped quantity of the line; 0 when there is none or the call
    // failed, the reason then added to TextoError.
    virtual double CantidadEnviadaPedido(int NumeroRegistro, int Linea) = 0;
    QString TextoError;
};

class TEstadoPedidosBaseDatos : public IEstadoPedidos {
public:
    double CantidadEnviadaPedido(int NumeroRegistro, int Linea) override;
};

// The installed service (nullptr: none); the process keeps it.
void InstalarEstadoPedidos(std::unique_ptr<IEstadoPedidos> Servicio);
IEstadoPedidos* EstadoPedidos();
