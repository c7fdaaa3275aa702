// The common layer's side of the door for the choosers of the analysis
// groups: the option chooser of the common services.
#include "common/services/PuertaPantallasComunes.h"
#include "common/services/TfGENEINIC.h"

#include "common/services/Aspecto.h"

QString TPuertaPantallasComunes::SeleccionOpciones(const QString& Parametros, const QString& Datos)
{
    // Without the common services nothing can be chosen: as cancelled.
    TfGENEINIC* servicios = TfGENEINIC::Instancia();
    return servicios ? servicios->SeleccionOpciones(Parametros, Datos)
                     : IPuertaPantallas::SeleccionOpciones(Parametros, Datos);
}

QColor TPuertaPantallasComunes::ColorSegunEstilo(const QColor& Color)
{
    return GetBetterColor(Color);
}
