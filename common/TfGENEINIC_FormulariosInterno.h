#pragma once
// What the form set-up (TfGENEINIC_Formularios.cpp) and the reassignments it
// runs on the components (TfGENEINIC_Reasignaciones.cpp) share. Not for use
// outside them.
#include "data/TModuloDatos.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QStackedWidget>
#include <QTabWidget>

namespace geneinicFormularios {

// The hourglass while the set-up works through a form; nothing without a
// screen. The cursor that was in force comes back at the end.
class TCursorEsperaFormularios {
public:
    TCursorEsperaFormularios()
    {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            activo_ = true;
        }
    }
    ~TCursorEsperaFormularios()
    {
        if (activo_)
            QGuiApplication::restoreOverrideCursor();
    }
    TCursorEsperaFormularios(const TCursorEsperaFormularios&) = delete;
    TCursorEsperaFormularios& operator=(const TCursorEsperaFormularios&) = delete;

private:
    bool activo_ = false;
};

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
