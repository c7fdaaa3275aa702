#pragma once
// The material work reports (table PMPARTEM): the warehouse articles used
// on an equipment, for an operation of its plan or for a breakdown notice.
// A report with an article issues its quantity from the warehouse as an
// internal issue ("SI") whose document number is the report's number; the
// report keeps the movement's number in MovimientoSalida. The report and
// its movement change together or not at all: each save runs in one
// transaction, in which a stored report's movement is replaced (or dropped
// when the article is cleared), and deleting a report deletes its movement
// with it. A movement the warehouse refuses keeps the report in edit, with
// the warehouse's reason.
#include "maintenance/TfMANTGRID.h"

class QPlainTextEdit;

class TfMANTPAMA : public TfMANTGRID {
    Q_OBJECT
public:
    explicit TfMANTPAMA(QWidget* Parent = nullptr);
    ~TfMANTPAMA() override;

    // ---- Components (on the grid's panel) ----
    QPlainTextEdit* DatosOperacion = nullptr;

    // ---- Published handlers ----
    Q_INVOKABLE void DataSource1DataChange(QObject* Sender = nullptr);
    Q_INVOKABLE void Table1BeforeDelete(QObject* Sender = nullptr);
    Q_INVOKABLE void FiltrarRegistros2Click(QObject* Sender = nullptr);

protected:
    void DefectosParte() override;
    bool ValidarParte(fw::dataset::TField* Campo, bool Completar) override;
    void BuscarDatosColumna(fw::dataset::TField* Campo) override;
    void GrabarTabla1() override;

private:
    // The stock steps of a save, after the checks: the stored movement
    // replaced by one of the row's article and quantity.
    void GrabarMovimientoParte();
    void MostrarDatosOperacion();
    bool IniciarTransaccionParte();
    void TerminarTransaccionParte(bool Confirmar);

    // The movement this save inserted, so that a second try of the same
    // save (a new number after a key taken by another user) replaces it.
    int fMovimientoInsertado = 0;
    // The transaction this form opened for a save, still open.
    bool fTransaccionPropia = false;
};
