// The document responsibility of a record: the dialog TfGENERESP for the
// current record of a keyed table, on Ctrl+R and after a post.
#include "common/services/TfGENEINIC.h"

#include "common/dialogs/TfGENERESP.h"
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"

void TfGENEINIC::VisualizarResponsabilidadDocumental(TZRBTable* Tabla)
{
    if (!Tabla || !ModuloDatos || !TModuloDatos::ResponsabilidadDocumentalActivada()
        || TModuloDatos::EsTablaVacia(Tabla))
        return;
    const QString nombre = ModuloDatos->NombreTablaOriginal(Tabla->TableName());
    if (!ModuloDatos->ExisteRegistroSinTabla(QStringLiteral("CONFRESP"), nombre, QString()))
        return;
    // The record is keyed as every row that hangs on it: its key values
    // joined by "|".
    TfGENERESP dialogo(nombre, ModuloDatos->TextoClaveRegistro(Tabla, QStringLiteral("|"), false));
    if (dialogo.MostrarResponsabilidadDocumental)
        dialogo.ShowModal();
}
