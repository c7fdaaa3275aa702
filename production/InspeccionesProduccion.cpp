// What the inspection reports of quality ask of production, given by the
// production data module of the moment.
#include "production/RegistroProduccion.h"

#include "production/TMDProduccion.h"
#include "quality/ProduccionInspecciones.h"

namespace inspeccionesProduccion {

class TInspeccionesProduccion : public IProduccionInspecciones {
public:
    void ActualizaInspeccion(int NumeroInforme) override
    {
        if (MDProduccion)
            MDProduccion->ActualizaInspeccion(NumeroInforme);
    }
    void DesactualizaInspeccion(int NumeroInforme, const QString& DatosAnteriores) override
    {
        if (MDProduccion)
            MDProduccion->DesactualizaInspeccion(NumeroInforme, DatosAnteriores);
    }
    bool AsignaEstadoInspeccion(int NumeroInforme) override
    {
        return MDProduccion && MDProduccion->AsignaEstadoInspeccion(NumeroInforme);
    }
    void CumplimentaInspeccion(int NumeroInforme, const QString& Estado) override
    {
        if (MDProduccion)
            MDProduccion->CumplimentaInspeccion(NumeroInforme, Estado);
    }
    void GenerarInformeNoConformidad(const QString& NumeroDocumento) override
    {
        if (MDProduccion)
            MDProduccion->GenerarInformeNoConformidad(NumeroDocumento);
    }
    void EliminaTraspasosMaterialInspeccionado(int NumeroInforme, const QString& CodigoArticulo) override
    {
        if (MDProduccion)
            MDProduccion->EliminaTraspasosMaterialInspeccionado(NumeroInforme, CodigoArticulo);
    }
    double CantidadTerminadaOperacion(int NumeroOrden, int NumeroSecuencia) override
    {
        if (!MDProduccion)
            return 0;
        return MDProduccion->SituacionOperacionVar(NumeroOrden, NumeroSecuencia, QStringLiteral("CantidadTerminada"))
            .value(0)
            .toDouble();
    }
};

} // namespace inspeccionesProduccion

void InstalarInspeccionesProduccion()
{
    InstalarProduccionInspecciones(std::make_unique<inspeccionesProduccion::TInspeccionesProduccion>());
}
