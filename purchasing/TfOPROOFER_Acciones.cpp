// The offer window's "Generar Especificaciones": the supplier's agreement
// of the current line's article or operation, made from the lines the user
// selected in the grid when the supplier has none yet.
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "platform/dataset/Field.h"
#include "purchasing/EspecificacionesOferta.h"
#include "purchasing/TfOPROOFER.h"

#include <QItemSelectionModel>
#include <algorithm>

QList<int> TfOPROOFER::LineasSeleccionadas() const
{
    return LineasSeleccionadasRejilla();
}

void TfOPROOFER::pbGenerar_EspecificacionClick(QObject*)
{
    Proteger([this] {
        if (!Table1->Active() || TModuloDatos::EsTablaVacia(Table2))
            return;
        TEspecificacionOferta especificacion;
        if (!PrepararEspecificacionOferta(NumeroOfertaActual(), LineasSeleccionadas(),
                                          Table2->FieldByName(QStringLiteral("Linea"))->AsInteger(), especificacion))
            return;
        AbrirEspecificacionOferta(especificacion);
    });
}
