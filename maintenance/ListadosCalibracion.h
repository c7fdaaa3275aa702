#pragma once
// The report listings of spare parts and calibration (see
// TfListadoInforme): the spare-parts implosion (TfMANTIMRE), the
// calibration plan (TfCALIPLCA) and the equipment inventory (TfCALILIEQ).
#include "maintenance/TfListadoInforme.h"

class QComboBox;

// Registers the three with the program launcher.
void RegistrarListadosCalibracion();

class TfMANTIMRE : public TfListadoInforme {
    Q_OBJECT
public:
    explicit TfMANTIMRE(QWidget* Parent = nullptr);

protected:
    bool ValidarSeleccionListado() override { return true; }
    TDefinicionInforme Definicion() override;
};

// The calibration plan and the inventory share the ordering by analysis
// group of one category of the equipment.
class TfCALIPLCA : public TfListadoInforme {
    Q_OBJECT
public:
    explicit TfCALIPLCA(QWidget* Parent = nullptr, bool Inventario = false);
    QComboBox* CategoriaGrupo = nullptr;
    // The category list is open only while ordering by analysis group.
    Q_INVOKABLE void OrdenacionClick(QObject* Sender = nullptr);

protected:
    bool ValidarSeleccionListado() override;
    TDefinicionInforme Definicion() override;

private:
    TDefinicionInforme DefinicionPlan();
    TDefinicionInforme DefinicionInventario();
    bool fInventario;
};

class TfCALILIEQ : public TfCALIPLCA {
    Q_OBJECT
public:
    explicit TfCALILIEQ(QWidget* Parent = nullptr) : TfCALIPLCA(Parent, true) { }
};
