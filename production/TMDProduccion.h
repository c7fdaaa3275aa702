#pragma once
// The production data module, instance MDProduccion: for now the work
// reports other modules write about work-order operations. Purchasing
// marks a subcontracted operation as started when it orders it
// (GenerarPartePorDefecto with "Iniciar Operacion"): a report (PARTE) of
// grade "1" with no quantities, by nobody (operator 0) for external work.
//
// A report is keyed by operator, day, time and number (0 for a report known
// by operator, day and time alone, as the receipts of subcontracted work
// write them). Posting a report (ActualizarParte) completes it from its
// operation; unposting it (DesactualizarParte) removes the movements it
// records. The material consumption, the receipts of finished pieces, the
// work tickets and the successor reports of a posting belong to the
// production work still to come.
//
// Split by concern:
//   TMDProduccion.cpp             reports: default report, posting
//   TMDProduccion_Partes.cpp      unposting a report
//   TMDProduccion_Inspeccion.cpp  inspection reports of documents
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

    // Posts the stored report with that key (operator, day, time, number;
    // number 0 for a report known by operator, day and time alone): it
    // takes the component and the routing operation of its operation.
    // False when the report does not exist or cannot be saved.
    bool ActualizarParte(int CodigoOperario, const QDateTime& Fecha, const QTime& Hora, int NumeroParte = 0);

    // Undoes the posting of the stored report with that key before its
    // caller deletes or changes it: the report stays, the receipts of its
    // finished pieces (only at the last operation of its component) and of
    // its defective pieces and the material movements it lists go, each
    // material movement with its material line. A report whose pieces do
    // not count ("NO") has nothing to undo. False, with a warning (none
    // while many records are being deleted), when the report does not
    // exist or a movement or material line cannot go; what went before
    // stays gone.
    bool DesactualizarParte(int CodigoOperario, const QDateTime& Fecha, const QTime& Hora, int NumeroParte = 0);

    // Whether no later operation of the same component follows the
    // operation in its order; false for order 0 or when it cannot be read.
    bool EsUltimaOperacion(int NumeroOrden, int NumeroSecuencia);

    // ---- Inspection reports (TMDProduccion_Inspeccion.cpp) ----

    // Writes the inspection reports of a document (a receipt "register/line"
    // or the register alone, "OF:" order/sequence, "PP:" order/line) when
    // Modo holds "Generar": one INSPECC header per control range of the
    // document's article or operation that exists in GCNTROL and whose
    // Modalidad does not exclude it. The number of the last report written;
    // 0 when none. "Cumplimentar" (without "por Frecuencia") writes an
    // "Auto" range's report of a receipt or order line as "Terminado";
    // "Cumplimentar por Frecuencia" completes nothing, as no inspection is
    // exempted by frequency yet.
    int GenerarInformeInspeccion(const QString& NumeroDocumento, const QString& Modo);
    // Deletes every report of the document and, for a register alone, of
    // all its lines ("123" takes "123", "123/1", "123/12", never "1234").
    // False when a deletion failed (what went stays gone).
    bool EliminarInformeInspeccion(const QString& NumeroDocumento);

    fw::db::TDbConnection* Conexion() const;
};
