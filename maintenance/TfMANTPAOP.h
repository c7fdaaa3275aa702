#pragma once
// The operation work reports (table PMPARTEO): each row is an operation
// done on an equipment, a preventive operation of its plan (or one of the
// operations catalogue, operation number 0) or corrective work on a
// breakdown notice, whose number then stands in NumeroOperacion. Leaving a
// column fills in what the report takes from the plan, the catalogue, the
// notice, the operator or the supplier; the time of an internal operator is
// priced at the operator's hourly rate. After a corrective report is stored
// the user may declare its breakdown finished, and deleting a corrective
// report sets its breakdown's state again.
#include "maintenance/TfMANTGRID.h"

class QLabel;
namespace fw::ui {
class TDBMemo;
}

class TfMANTPAOP : public TfMANTGRID {
    Q_OBJECT
public:
    explicit TfMANTPAOP(QWidget* Parent = nullptr);

    // The equipment put into new rows; cleared when a form is created, set
    // by the equipment master right after it opens the form.
    static inline QString CodigoEquipoPorDefecto;

    // ---- Components (on the grid's panel) ----
    fw::ui::TDBMemo* DBMemoDescripcionAmpliada = nullptr;

    // ---- State ----
    // Noted just before a deletion, read just after it.
    QString TipoMantenimientoABorrar;
    int NumeroOperacionABorrar = 0;

    // ---- Published handlers ----
    // The panel follows the current row.
    Q_INVOKABLE void DataSource1DataChange(QObject* Sender = nullptr);
    Q_INVOKABLE void Table1BeforeDelete(QObject* Sender = nullptr);
    Q_INVOKABLE void Table1AfterDelete(QObject* Sender = nullptr);

protected:
    void DefectosParte() override;
    bool ValidarParte(fw::dataset::TField* Campo, bool Completar) override;
    void BuscarDatosColumna(fw::dataset::TField* Campo) override;
    void AntesDePasosComunesTrasGrabar() override;

private:
    bool ValidarOperacion(bool Completar);
    void CompletarCorrectivo();
    void CompletarPreventivo(const QStringList& Plan);
    bool ValidarCodigoOperacion(bool Completar);
    void CalcularImporte();
    // The point of realisation the date stands for; Periodicidad when that
    // is 0 (a plan or catalogue operation's own periodicity).
    void AsignarPuntoRealizacion(const QString& Periodicidad, bool SustituirCero);
    // The time the amount was last priced from, or the row's own as it was
    // shown: leaving the time prices it again only when the user typed
    // another, so an amount typed over the priced one is not lost.
    QString fTiempoPreciado;
};
