#pragma once
// The note window's expedition as the shipping module gives it: the dialog
// TfFACTEXPT on the note, shown modally, freed when it closes.
#include "sales/ExpedicionTransporte.h"

class TExpedicionTransporteEnvios : public IExpedicionTransporte {
public:
    void GenerarExpedicionTransporte(int NumeroAlbaran) override;
};
