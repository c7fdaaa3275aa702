/*
 * Sets the note number before the dialog loads its data, then blocks until it closes.
 */
#include "shipping/packing/ExpedicionTransporteEnvios.h"

#include "shipping/packing/TfFACTEXPT.h"

void TExpedicionTransporteEnvios::GenerarExpedicionTransporte(int NumeroAlbaran)
{
    TfFACTEXPT dialogo;
    dialogo.NumeroAlbaran = NumeroAlbaran;
    dialogo.InizializaDatos();
    dialogo.ShowModal();
}
