// The carrier expedition of the current note: the shipping module's dialog
// through the hand-over, the note read again once it closes (the carrier's
// ids, state and request date are written there).
#include "sales/ExpedicionTransporte.h"
#include "sales/TfFACTALBA.h"

#include "data/TZRBTable.h"

#include <QBoxLayout>
#include <QStyle>
#include <QToolButton>

void TfFACTALBA::CrearBotonExpedicion(QBoxLayout* Barra)
{
    pbTransportar_GenerarExpedicionTransporte = AgregarBotonBarra(
        Barra, "pbTransportar_GenerarExpedicionTransporte", QStringLiteral("Generar Expedición de Transporte"),
        QStyle::SP_ArrowForward, "pbTransportar_GenerarExpedicionTransporteClick");
}

void TfFACTALBA::pbTransportar_GenerarExpedicionTransporteClick(QObject*)
{
    Proteger([this] {
        const int numero = NumeroAlbaranActual();
        if (numero == 0 || EditandoCabecera() || EditandoLineas())
            return;
        ExpedicionTransporte()->GenerarExpedicionTransporte(numero);
        Table1->Refresh();
    });
}
