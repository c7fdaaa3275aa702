#pragma once
// The task work reports (table PMPARTET): the single tasks done within a
// preventive operation of an equipment's plan, with the point of
// realisation, who did them, the time and the cost (both typed). The grid
// shows the task's description, worked out from the plan operation's code
// and the task number.
#include "maintenance/TfMANTGRID.h"

class TfMANTPATA : public TfMANTGRID {
    Q_OBJECT
public:
    explicit TfMANTPATA(QWidget* Parent = nullptr);

    // ---- Components (on the grid's panel) ----
    QLineEdit* EditDescripcionOperacion = nullptr; // "Operación"

    // ---- State ----
    // The code of the plan operation last read: the first part of the key
    // of the task being checked.
    QString CodigoOperacion;

    // ---- Published handlers ----
    Q_INVOKABLE void DataSource1DataChange(QObject* Sender = nullptr);
    Q_INVOKABLE void Table1CalcFields(QObject* Sender = nullptr);

protected:
    void DefectosParte() override;
    bool ValidarParte(fw::dataset::TField* Campo, bool Completar) override;

private:
    bool ValidarOperacion(bool Completar);
    bool ValidarTarea();
    // The operation code of a plan operation (read once per refresh of the
    // rows); nothing when the plan does not hold it.
    std::optional<QString> CodigoOperacionPlan(const QString& CodigoEquipo, int NumeroOperacion);
    std::optional<QString> DescripcionTarea(const QString& Codigo, int NumeroTarea);
};
