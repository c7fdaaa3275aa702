// What the inspection reports of quality ask of production, given by the
// production data module of the moment.
#include "production/RegistroProduccion.h"

#include "production/TMDProduccion.h"
#include "quality/ProduccionInspecciones.h"

namespace inspeccionesProduccion {

// Forwards quality's questions on inspection reports to MDProduccion, which is looked up again at
// every call, so the object keeps no state and can be installed before the module exists. Without
// a module, the steps that apply, undo or follow up a report count as done, the state assignment
// fails and the queries return a neutral answer.
class TInspeccionesProduccion : public IProduccionInspecciones {
public:
    TRespuestasInspeccion PreguntasActualizaInspeccion(int NumeroInforme, int CodigoOperario,
                                                       const QString& GradoAvance) override
    {
        // The answers still have to be a whole object, so a default one goes back with Aplicar
        // explicitly off.
        if (!MDProduccion) {
            TRespuestasInspeccion r;
            r.Aplicar = false;
            return r;
        }
        return MDProduccion->PreguntasActualizaInspeccion(NumeroInforme, CodigoOperario, GradoAvance);
    }
    bool ActualizaInspeccion(int NumeroInforme, const TRespuestasInspeccion& Respuestas) override
    {
        // With no module the left side is already true and the call is skipped, so nothing to do
        // counts as success.
        return !MDProduccion || MDProduccion->ActualizaInspeccion(NumeroInforme, Respuestas);
    }
    bool DesactualizaInspeccion(int NumeroInforme, const QString& DatosAnteriores) override
    {
        return !MDProduccion || MDProduccion->DesactualizaInspeccion(NumeroInforme, DatosAnteriores);
    }
    bool AsignaEstadoInspeccion(int NumeroInforme) override
    {
        // Uses && where its neighbours use ||, so a missing module gives false here.
        return MDProduccion && MDProduccion->AsignaEstadoInspeccion(NumeroInforme);
    }
    bool CumplimentaInspeccion(int NumeroInforme, const QString& Estado,
                               const TRespuestasInspeccion& Respuestas) override
    {
        return !MDProduccion || MDProduccion->CumplimentaInspeccion(NumeroInforme, Estado, Respuestas);
    }
    bool GenerarInformeNoConformidad(const QString& NumeroDocumento) override
    {
        return !MDProduccion || MDProduccion->GenerarInformeNoConformidad(NumeroDocumento);
    }
    bool EliminaTraspasosMaterialInspeccionado(int NumeroInforme, const QString& CodigoArticulo) override
    {
        return !MDProduccion || MDProduccion->EliminaTraspasosMaterialInspeccionado(NumeroInforme, CodigoArticulo);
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
