#pragma once
// What the inspection reports ask of production, which comes after quality
// in the module order: applying a finished report to what it inspected and
// undoing it, stating a report from its lines, completing its lines, the
// non-conformities of its rejected pieces, the transfers of its material
// out of the quality warehouse and the pieces an operation has finished.
// Production gives it; app/ installs it at start. Without one installed
// the inspection reports are kept, and nothing is applied.
#include <QString>
#include <memory>

class IProduccionInspecciones {
public:
    virtual ~IProduccionInspecciones() = default;
    // Applies a finished report to its document (a work report of the
    // operation, the receipt line and the transfer out of the quality
    // warehouse).
    virtual void ActualizaInspeccion(int NumeroInforme) = 0;
    // Undoes the application; DatosAnteriores ("CodigoOperario=" and
    // "Fecha=" lines) names the previous inspector and day, empty: the
    // report's own.
    virtual void DesactualizaInspeccion(int NumeroInforme, const QString& DatosAnteriores) = 0;
    // The report's Estado from its lines; false when it could not be set.
    virtual bool AsignaEstadoInspeccion(int NumeroInforme) = 0;
    // Every "Pendiente" or "Retenido" line of the report gets Estado, then
    // the report is applied ("Aceptado") and stated again.
    virtual void CumplimentaInspeccion(int NumeroInforme, const QString& Estado) = 0;
    // The non-conformity reports of "II:" + report's rejected pieces.
    virtual void GenerarInformeNoConformidad(const QString& NumeroDocumento) = 0;
    // Removes the "ST"/"ET" transfers the report made of that article.
    virtual void EliminaTraspasosMaterialInspeccionado(int NumeroInforme, const QString& CodigoArticulo) = 0;
    // The pieces of the operation already finished by its work reports.
    virtual double CantidadTerminadaOperacion(int NumeroOrden, int NumeroSecuencia) = 0;
};

// The installed service (nullptr: none); the process keeps it.
void InstalarProduccionInspecciones(std::unique_ptr<IProduccionInspecciones> Servicio);
IProduccionInspecciones* ProduccionInspecciones();
