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

// What applying a report needs to ask the user, asked before its
// transaction begins so that no lock is held while the user thinks.
struct TRespuestasInspeccion {
    // False: a question was left without an answer (no inspector, a
    // purchase-order report without its receipt, a cancelled choice); the
    // report is then kept as it is and nothing is applied.
    bool Aplicar = true;
    int CodigoOperario = 0; // the inspector of a report without one
    QString DocumentoRecepcion; // the receipt line a "PP:" report moves to
    QString GradoAvance; // the progress of an operation's report without one
};

class IProduccionInspecciones {
public:
    virtual ~IProduccionInspecciones() = default;
    // Asks what applying the report will need: the inspector when it has
    // none (CodigoOperario, the one about to be stored), the receipt line
    // of a purchase-order report, the progress of an operation's report
    // without one (GradoAvance, the one about to be stored).
    virtual TRespuestasInspeccion PreguntasActualizaInspeccion(int NumeroInforme, int CodigoOperario,
                                                               const QString& GradoAvance) = 0;
    // Applies a finished report to its document (a work report of the
    // operation, the receipt line and the transfer out of the quality
    // warehouse) with the answers given, asking nothing. False when a step
    // failed: the caller takes its transaction back.
    virtual bool ActualizaInspeccion(int NumeroInforme, const TRespuestasInspeccion& Respuestas) = 0;
    // Undoes the application; DatosAnteriores ("CodigoOperario=" and
    // "Fecha=" lines) names the previous inspector and day, empty: the
    // report's own. False when a step failed.
    virtual bool DesactualizaInspeccion(int NumeroInforme, const QString& DatosAnteriores) = 0;
    // The report's Estado from its lines; false when it could not be set.
    virtual bool AsignaEstadoInspeccion(int NumeroInforme) = 0;
    // Every "Pendiente" or "Retenido" line of the report gets Estado, then
    // the report is applied ("Aceptado", with the answers given) and
    // stated again. False when a step failed.
    virtual bool CumplimentaInspeccion(int NumeroInforme, const QString& Estado,
                                       const TRespuestasInspeccion& Respuestas) = 0;
    // The non-conformity reports of "II:" + report's rejected pieces; false
    // when one could not be written.
    virtual bool GenerarInformeNoConformidad(const QString& NumeroDocumento) = 0;
    // Removes the "ST"/"ET" transfers the report made of that article;
    // false when one could not be removed.
    virtual bool EliminaTraspasosMaterialInspeccionado(int NumeroInforme, const QString& CodigoArticulo) = 0;
    // The pieces of the operation already finished by its work reports.
    virtual double CantidadTerminadaOperacion(int NumeroOrden, int NumeroSecuencia) = 0;
};

// The installed service (nullptr: none); the process keeps it.
void InstalarProduccionInspecciones(std::unique_ptr<IProduccionInspecciones> Servicio);
IProduccionInspecciones* ProduccionInspecciones();
