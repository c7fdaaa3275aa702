#pragma once
// The costs the warehouse prices a work-order entry (EOF) at: the unit cost
// of a work-order line, which production's order manager will give, and the
// assembly cost of an article. Until production gives its own, the
// warehouse's registration installs TPreciosCosteAlmacen: no work-order
// cost (the entry takes the article's standard price) and the assembly cost
// of the article's route in its current version.
#include <QString>
#include <memory>

class IPreciosCoste {
public:
    virtual ~IPreciosCoste() = default;
    // The unit cost of line Secuencia of work order NumeroOrden in Precio;
    // false when there is none to give.
    virtual bool PrecioCosteOrden(int NumeroOrden, int Secuencia, double& Precio) = 0;
    // The assembly cost of one unit of the article; 0 when it has none.
    virtual double PrecioCosteMontaje(const QString& CodigoArticulo) = 0;
};

class TPreciosCosteAlmacen : public IPreciosCoste {
public:
    bool PrecioCosteOrden(int NumeroOrden, int Secuencia, double& Precio) override;
    double PrecioCosteMontaje(const QString& CodigoArticulo) override;
};

// The installed costs (nullptr: none, every entry at its standard price);
// the process keeps them.
void InstalarPreciosCoste(std::unique_ptr<IPreciosCoste> Costes);
IPreciosCoste* PreciosCoste();
