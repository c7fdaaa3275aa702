#pragma once
// The usage reports (table PMUSOEQ): how much an equipment was used since
// the previous report, in the report's unit. They are the maintenance side
// of the equipment's accumulated use, from which the due dates of the
// use-based plan operations and the overdue list are worked out; the grid
// shows each report's accumulated use. With the box ticked, the user types
// the counter reading of a new report and the form works out the quantity.
// After each report is stored the equipment's overdue plan operations are
// listed.
#include "maintenance/TfMANTGRID.h"

class QCheckBox;

class TfMANTPAUS : public TfMANTGRID {
    Q_OBJECT
public:
    explicit TfMANTPAUS(QWidget* Parent = nullptr);

    // The equipment put into new rows; cleared when a form is created, set
    // by the equipment master right after it opens the form.
    static inline QString CodigoEquipoPorDefecto;

    // ---- Components ----
    QCheckBox* cbIntroducirCantidadesAcumuladas = nullptr;

    // ---- Published handlers ----
    Q_INVOKABLE void Table1CalcFields(QObject* Sender = nullptr);
    // Entering the quantity of a new report with the box ticked asks for the
    // counter reading and stores the report at once.
    Q_INVOKABLE void DBGrid1ColEnter(QObject* Sender = nullptr);

protected:
    void DefectosParte() override;
    bool ValidarParte(fw::dataset::TField* Campo, bool Completar) override;
    void BuscarDatosColumna(fw::dataset::TField* Campo) override;
    void TrasGrabarEstandar() override;
};
