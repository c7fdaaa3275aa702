#pragma once
// What the two halves of the general search dialog share: the dialog and
// its result grid (TfGENEBUSG_Rejilla.cpp). Not for use outside them.
#include "common/services/TfGENEINIC.h"

#include <QCoreApplication>
#include <QString>

class QAbstractItemDelegate;
class TfGENEBUSG;

namespace tfgenebusg {

// The start of a limited search: "Buscar en " + column + ">> " + words.
inline const QString kBuscarEn = QStringLiteral("Buscar en ");

// The common-services object of the program, when it runs.
inline TfGENEINIC* ServiciosComunesBusqueda()
{
    return qApp ? qApp->findChild<TfGENEINIC*>(QStringLiteral("fGENEINIC"), Qt::FindDirectChildrenOnly) : nullptr;
}

// The delegate that paints the result's cells in the dialog's colours
// (ColorCelda), leaving editing to the grid's own delegate (Anterior).
QAbstractItemDelegate* NuevoDelegadoBusquedaGeneral(TfGENEBUSG* Dialogo, QAbstractItemDelegate* Anterior);

} // namespace tfgenebusg
