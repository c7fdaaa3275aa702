#pragma once
// What production's windows ask of purchasing: a purchase order written
// from an article and a quantity, and its document printout. Purchasing
// comes after production in the module order, so its registration installs
// its own service; until then the default answers that the option is not
// available and writes nothing.
#include <QString>
#include <memory>

class IPedidosComprasProduccion {
public:
    virtual ~IPedidosComprasProduccion() = default;
    // The purchase order written from "Name=Value" lines (CodigoArticulo,
    // Cantidad); its number, 0 when none was written.
    virtual int GeneraPedidoCompras(const QString& DatosPedido) = 0;
    // The purchase-order document listing opened on that order.
    virtual void ImprimirPedido(int NumeroPedido) = 0;
};

class TPedidosComprasSinModulo : public IPedidosComprasProduccion {
public:
    int GeneraPedidoCompras(const QString& DatosPedido) override;
    void ImprimirPedido(int NumeroPedido) override;
};

// The installed service; the default above when none was installed.
void InstalarPedidosComprasProduccion(std::unique_ptr<IPedidosComprasProduccion> Servicio);
IPedidosComprasProduccion& PedidosComprasProduccion();
