// Every fuzz target's entry run once on a small input, linked against the
// targets' own library only: built by the ordinary suite, so that a source
// the targets need and their library leaves out fails the build at once.
#include "tests/fuzz/EntradaFuzz.h"
#include "tests/fuzz/EntradaFuzzGaiaNet.h"
#include "tests/fuzz/PlantillaFuzz.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication aplicacion(argc, argv);
    using O = fwfuzz::TObjetivoFuzz;
    const QByteArray entrada = "[CABECERA]\nNumeroMensaje=BGM.3.1\n[LINEAS_LINEAS]\nCantidad=QTY+1.2.2\n"
                               "FechaEntrega=DTM+2.2.2\n--MENSAJE--\n"
                               "UNH+1+DELFOR'BGM+241+M1'QTY+1:5'DTM+2:20240315:102'UNT+5+1'";
    for (const O o : {O::EDIFACT, O::VDA, O::X12, O::XML, O::NexMart, O::Reconocimiento, O::Instrucciones,
                      O::ListadoFTP})
        fwfuzz::EjecutarEntradaFuzz(o, entrada);
    fwfuzz::EjecutarPlantillaFuzz("<#Campo#>");
    fwfuzz::EjecutarEntradaGaiaNet(false, "<Pedido/>");
    fwfuzz::EjecutarEntradaGaiaNet(true, "<Albaran/>");
    // The reading the targets are run for: one line of the message.
    return fwfuzz::EjecutarEntradaFuzz(O::EDIFACT, entrada) == 1 ? 0 : 1;
}
