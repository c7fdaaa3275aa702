#pragma once
// What the record masters with many pages build alike (the equipment, item
// and supplier masters): a page of labelled controls bound to the record,
// the photo panel that takes dropped files with its pop-up menu, and the
// analysis-groups grid with its pop-up menu and handlers.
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
class TZRBTable;

namespace fw::dataset {
class TDataSource;
}
namespace fw::ui {
class TDBCheckBox;
class TDBEdit;
} // namespace fw::ui

namespace paginasFicha {

// A page (or a box) with a grid of labels and controls bound to one source,
// taken by Tab row after row as they are laid out.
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
    // Tab goes through the page's controls in the order the user reads
    // them, row after row, whatever order they were made in.
    void Poner(const QString& Texto, QWidget* Control, int Fila, int Columna, int Ancho = 1);
    // A control (or a box of them) with no label of its own, in Tab's order as well.
    void Colocar(QWidget* Control, int Fila, int Columna, int Filas = 1, int Columnas = 1);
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

// The analysis-groups grid of a record master (the GRANTAB rows of the
// record shown: NombreTabla, ClaveTabla, GrupoAnalisis, with the calculated
// CategoriaGA and DescripcionGA): its pop-up menu "MenuGA" (multiple
// selection, off at first, and copying or deleting the selected groups in
// other records, both off until the multiple selection is on) and what its
// handlers do. The form keeps its own handlers (the program's registration
// reaches them) and forwards them here; where the grid stands and how its
// columns look is the form's.
class TGruposAnalisisFicha {
public:
    struct TDatos {
        QWidget* Form = nullptr;     // owns the menu and runs the queued focus move
        TZRBTable* Maestro = nullptr; // the record (Table1)
        TZRBTable* Grupos = nullptr;  // its GRANTAB rows
        TZRBDBGrid* Rejilla = nullptr;
        QString Perfil;              // the profile whose categories are offered: "Equipo", "Articulo"…
        QString Registros;           // the records in the menu's captions: "Equipos", "Artículos"…
        QString TablaPorDefecto;     // NombreTabla when no data module is open
        std::function<QString()> Clave; // the record's key text (ClaveTabla)
        // The form's guard: runs the step, shows a failure, answers false.
        std::function<bool(const std::function<void()>&)> Proteger;
    };

    // Builds the menu, hangs it on the grid and connects its items to the
    // given handlers of the form (so a click reaches the same handler the
    // program's registration names).
    TGruposAnalisisFicha(TDatos Datos, std::function<void()> AlSeleccionMultiple, std::function<void()> AlCopiar,
                         std::function<void()> AlEliminar);

    QMenu* Menu() const { return fMenu; }
    QAction* SeleccionMultiple() const { return fSeleccionMultiple; }
    QAction* Copiar() const { return fCopiar; }
    QAction* Eliminar() const { return fEliminar; }

    // A new row takes the record's table and key; the group is typed first.
    void NuevoRegistro();
    // The group's category and description.
    void CalcularCampos();
    // On the group's column: the row is edited (a new one when there is
    // none) and the groups of the categories the profile may use are
    // offered; the one chosen is set. Nothing on a read-only grid.
    void DobleClic();
    // Turns the multiple selection on or off (a row being typed is posted
    // first) and shows it.
    void AlternarSeleccionMultiple();
    // The selected groups copied to, or deleted from, the records the form
    // filters; after a deletion the record shown reads its groups again.
    void CopiarEnRegistros();
    void EliminarEnRegistros();

private:
    void MostrarSeleccionMultiple();

    TDatos fDatos;
    QMenu* fMenu = nullptr;
    QAction* fSeleccionMultiple = nullptr;
    QAction* fCopiar = nullptr;
    QAction* fEliminar = nullptr;
};

} // namespace paginasFicha
