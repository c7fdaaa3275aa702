// The audio recorder the attached documents ask for through the door.
#include "common/dialogs/TfGENEMDIA.h"
#include "common/services/PuertaPantallasComunes.h"
#include "common/services/TfGENEINIC.h"

bool TPuertaPantallasComunes::HayGrabadorAudio()
{
    return true;
}

QString TPuertaPantallasComunes::GrabarAudio(const QString& Opciones)
{
    QString opciones = Opciones;
    // Nine characters are the length of the prefix, and just its first line is kept: "Opciones=A"
    // followed by a line "B" gives "A". Text without the prefix goes on untrimmed.
    if (opciones.startsWith(QLatin1String("Opciones=")))
        opciones = opciones.mid(9).section(QLatin1Char('\n'), 0, 0).trimmed();
    TfGENEMDIA dialogo(TfGENEINIC::Instancia());
    dialogo.Opciones = opciones;
    return dialogo.ShowModal() == TDialogoComun::mrOk ? dialogo.Resultado : QString();
}
