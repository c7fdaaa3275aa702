// The unit cost of a work-order line, for the warehouse's pricing of the
// order's receipts.
#include "production/PreciosCosteProduccion.h"

#include "platform/db/DbConnection.h"
#include "production/TMDProduccion.h"

bool TPreciosCosteProduccion::PrecioCosteOrden(int NumeroOrden, int Secuencia, double& Precio)
{
    fw::db::TDbConnection* c = MDProduccion ? MDProduccion->Conexion() : nullptr;
    // Without the line there is no cost to give: the standard price holds.
    if (!c
        || !c->Scalar(
                 QStringLiteral("SELECT NumeroSecuencia FROM OORDEN WHERE NumeroOrden = ? AND NumeroSecuencia = ?"),
                 {NumeroOrden, Secuencia})
                .isValid())
        return false;
    Precio = MDProduccion->CalculaPrecioCosteUnitario(NumeroOrden, Secuencia);
    return true;
}

void InstalarPreciosCosteProduccion()
{
    InstalarPreciosCoste(std::make_unique<TPreciosCosteProduccion>());
}
