#pragma once
// What the record masters with many pages build alike (the equipment and
// the item masters): a page of labelled controls bound to the record, the
// photo panel that takes dropped files with its pop-up menu, and the pop-up
// menu of the analysis-groups grid with its multiple-selection switch.
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QFrame;
class QGridLayout;
class QLabel;
class QMenu;
class QTabWidget;
class QWidget;
class TZRBDBGrid;

namespace fw::dataset {
class TDataSource;
}
namespace fw::ui {
class TDBCheckBox;
class TDBEdit;
} // namespace fw::ui

namespace paginasFicha {

// A page (or a box) with a grid of labels and controls bound to one source.
struct TPaginaCampos {
    QWidget* Pagina;
    QGridLayout* Rejilla;
    fw::dataset::TDataSource* Fuente;

    // Control named Nombre, bound to the field Campo of the page's source.
    template <class T> T* Enlazar(T* Control, const char* Nombre, const char* Campo)
    {
        Control->setObjectName(QLatin1String(Nombre));
        Control->SetDataSource(Fuente);
        Control->SetDataField(QLatin1String(Campo));
        return Control;
    }
    fw::ui::TDBEdit* Edit(const char* Nombre, const char* Campo);
    // A "SI"/"NO" check box with its text.
    fw::ui::TDBCheckBox* Check(const char* Nombre, const char* Campo, const QString& Texto);
    // The label Texto (the control's buddy) at Columna and the control after it, Ancho columns wide.
    void Poner(const QString& Texto, QWidget* Control, int Fila, int Columna, int Ancho = 1);
};

// A new tab of Paginas named Nombre and titled Titulo, kept in Pagina, with
// its grid of controls bound to Fuente.
TPaginaCampos NuevaPagina(QTabWidget* Paginas, QWidget*& Pagina, const char* Nombre, const QString& Titulo,
                          fw::dataset::TDataSource* Fuente);

// The photo panel "PanelFoto": a framed panel holding the picture's label
// (named NombreImagen), whose local files dropped on it go to AlSoltar, and
// whose pop-up menu "MenuFoto" offers "Examinar..." and "&Borrar la Imágen".
// The menu belongs to Form; the caller connects the two actions.
struct TPanelFoto {
    QFrame* Panel;
    QLabel* Imagen;
    QMenu* Menu;
    QAction* Examinar;
    QAction* Borrar;
};
TPanelFoto CrearPanelFoto(QWidget* Form, QWidget* Padre, const char* NombreImagen,
                          std::function<void(const QStringList&)> AlSoltar);

// The pop-up menu "MenuGA" of an analysis-groups grid: multiple selection
// (off at first) and copying or deleting the selected groups in other
// records (Registros: "Equipos", "Artículos"…), both off until the multiple
// selection is on. The menu belongs to Form; the caller connects the actions.
struct TMenuGruposAnalisis {
    QMenu* Menu;
    QAction* SeleccionMultiple;
    QAction* Copiar;
    QAction* Eliminar;
};
TMenuGruposAnalisis CrearMenuGruposAnalisis(QWidget* Form, const QString& Registros);

// Shows the grid's multiple selection as it now stands: a grid selecting
// many rows is not typed in, and the menu's caption and its copy and delete
// items follow the state.
void MostrarSeleccionMultipleGA(TZRBDBGrid* Rejilla, QAction* SeleccionMultiple, QAction* Copiar, QAction* Eliminar);

} // namespace paginasFicha
