#pragma once
// The operators master: one grid row per operator (code 1 to 9999, name,
// and the program user who is this operator). Work reports and the other
// modules refer to operators by their code. Adding a row proposes the next
// free code (the highest plus one).
#include "common/masters/TfMaestroEstandar.h"

class TfCCOMOPER : public TfMaestroEstandar {
    Q_OBJECT
public:
    explicit TfCCOMOPER(QWidget* Parent = nullptr);

protected:
    void CompletarNuevoRegistro() override;
};
