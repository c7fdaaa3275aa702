#pragma once
// The production data module, instance MDProduccion: for now the work
// reports other modules write about work-order operations. Purchasing
// marks a subcontracted operation as started when it orders it
// (GenerarPartePorDefecto with "Iniciar Operacion"): a report (PARTE) of
// grade "1" with no quantities, by nobody (operator 0) for external work.
//
// Posting a report (ActualizarParte) completes it from its operation; the
// material consumption, the receipts of finished pieces, the work tickets
// and the successor reports of a posting belong to the production work
// still to come.
#include "data/TModuloDatosModulo.h"

#include <QDateTime>
#include <QString>

class TMDProduccion;
namespace fw::db {
class TDbConnection;
}

extern TMDProduccion* MDProduccion;

class TMDProduccion : public TModuloDatosModulo {
    Q_OBJECT
public:
    explicit TMDProduccion(QObject* Owner = nullptr);
    ~TMDProduccion() override;
    static TMDProduccion* CrearMDProduccion(QObject* Owner = nullptr);
    // The creation: the company gets the report tables it lacks.
    void ModuloDatosCreate(QObject* Sender) override;

    // The progress grade of an operation: the highest grade of its reports
    // ("0" not started, "1" started, "2" advanced, "3" finished); "0" when
    // it has none.
    QString GradoAvanceOperacion(int NumeroOrden, int NumeroSecuencia);

    // Writes and posts the default report of an operation. Modo "Iniciar
    // Operacion" (grade "1"; nothing is written for an operation already
    // under way), "Finalizar Operacion" (grade "3"), "Finalizar Operacion
    // con Datos Standard" (grade "3" with the quantity still to make and
    // its standard times); any other mode writes a report without grade.
    // True when written and posted, or when nothing had to be written (no
    // such operation); false, with "¡Generación incorrecta del parte de
    // trabajo!", when writing or posting failed.
    bool GenerarPartePorDefecto(int CodigoOperario, int NumeroOrden, int NumeroSecuencia, const QDateTime& FechaInicio,
                                const QTime& HoraInicio, const QDateTime& FechaFinal, const QTime& HoraFinal,
                                const QString& Modo);

    // Posts the stored report with that key: it takes the component and
    // the routing operation of its operation. False when the report does
    // not exist or cannot be saved.
    bool ActualizarParte(int CodigoOperario, const QDateTime& Fecha, const QTime& Hora, int NumeroParte);

    fw::db::TDbConnection* Conexion() const;
};
