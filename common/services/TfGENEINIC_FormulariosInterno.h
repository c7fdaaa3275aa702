#pragma once
// What the form set-up (TfGENEINIC_Formularios.cpp) and the reassignments it
// runs on the components (TfGENEINIC_Reasignaciones.cpp) share. Not for use
// outside them.
#include "data/TModuloDatos.h"
#include "platform/widgets/TCursorEspera.h"

#include <QStackedWidget>
#include <QTabWidget>

namespace geneinicFormularios {

inline bool ModuloDatosPresenteFormularios()
{
    return ModuloDatos && ModuloDatosActivo;
}

// The tab widget that shows Pagina as one of its pages, and the page's place.
inline QTabWidget* PestanasDePagina(QWidget* Pagina, int& Indice)
{
    auto* pila = qobject_cast<QStackedWidget*>(Pagina->parentWidget());
    auto* pestanas = pila ? qobject_cast<QTabWidget*>(pila->parentWidget()) : nullptr;
    Indice = pestanas ? pestanas->indexOf(Pagina) : -1;
    return Indice >= 0 ? pestanas : nullptr;
}

} // namespace geneinicFormularios
