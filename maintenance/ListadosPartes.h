#pragma once
// The report listings of the work reports and calibration records (see
// TfListadoInforme): operation reports (TfMANTLPMO), task reports
// (TfMANTLPTA), usage reports (TfMANTLPUS), material reports (TfMANTLPMA)
// and calibration records (TfMANTLRCA).
#include "maintenance/TfListadoInforme.h"

// Registers the listings with the program launcher.
void RegistrarListadosPartes();

class TfMANTLPMO : public TfListadoInforme {
    Q_OBJECT
public:
    explicit TfMANTLPMO(QWidget* Parent = nullptr, bool Tareas = false);
    // The classification chosen: the internal and external options follow.
    Q_INVOKABLE void ListadoPorFechaClick(QObject* Sender = nullptr);

protected:
    bool ValidarSeleccionListado() override;
    TDefinicionInforme Definicion() override;

private:
    bool fTareas;
};

class TfMANTLPTA : public TfMANTLPMO {
    Q_OBJECT
public:
    explicit TfMANTLPTA(QWidget* Parent = nullptr) : TfMANTLPMO(Parent, true) { }
};

class TfMANTLPUS : public TfListadoInforme {
    Q_OBJECT
public:
    explicit TfMANTLPUS(QWidget* Parent = nullptr);

protected:
    bool ValidarSeleccionListado() override;
    TDefinicionInforme Definicion() override;
};

class TfMANTLPMA : public TfListadoInforme {
    Q_OBJECT
public:
    explicit TfMANTLPMA(QWidget* Parent = nullptr);

protected:
    bool ValidarSeleccionListado() override;
    TDefinicionInforme Definicion() override;
};

class TfMANTLRCA : public TfListadoInforme {
    Q_OBJECT
public:
    explicit TfMANTLRCA(QWidget* Parent = nullptr);

protected:
    bool ValidarSeleccionListado() override;
    TDefinicionInforme Definicion() override;
};
