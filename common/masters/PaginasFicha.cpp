// The pieces the masters with many pages build alike.
#include "common/masters/PaginasFicha.h"

#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "platform/widgets/OrdenTabulacion.h"
#include "platform/widgets/TDBCheckBox.h"
#include "platform/widgets/TDBEdit.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace paginasFicha {

namespace {

// The panel hands the local files dropped on it to its owner.
class TPanelArchivosSoltados : public QFrame {
public:
    TPanelArchivosSoltados(QWidget* Padre, std::function<void(const QStringList&)> AlSoltar)
        : QFrame(Padre), fAlSoltar(std::move(AlSoltar))
    {
        // Qt sends drag and drop events only to widgets that ask for them.
        setAcceptDrops(true);
    }

protected:
    // The drop arrives only if the drag was accepted here. Any URL is enough at this point, and
    // dropEvent sorts out which ones are local files.
    void dragEnterEvent(QDragEnterEvent* Evento) override
    {
        if (Evento->mimeData() && Evento->mimeData()->hasUrls())
            Evento->acceptProposedAction();
    }
    // URLs that are not local files are left out: a photo dropped together with a web link gives a
    // list of one path. A web link alone still calls fAlSoltar, with an empty list, so the
    // receiver has to cope with that.
    void dropEvent(QDropEvent* Evento) override
    {
        QStringList archivos;
        if (Evento->mimeData())
            for (const QUrl& url : Evento->mimeData()->urls())
                if (url.isLocalFile())
                    archivos << url.toLocalFile();
        Evento->acceptProposedAction();
        if (fAlSoltar)
            fAlSoltar(archivos);
    }

private:
    std::function<void(const QStringList&)> fAlSoltar;
};

QAction* AccionMenu(QMenu* Menu, const char* Nombre, const QString& Titulo)
{
    QAction* accion = Menu->addAction(Titulo);
    accion->setObjectName(QLatin1String(Nombre));
    return accion;
}

} // namespace

// Edit and Check only create and bind the control. It gets its place in the grid when the caller
// passes it to Poner or Colocar.
fw::ui::TDBEdit* TPaginaCampos::Edit(const char* Nombre, const char* Campo)
{
    return Enlazar(new fw::ui::TDBEdit(Pagina), Nombre, Campo);
}

fw::ui::TDBCheckBox* TPaginaCampos::Check(const char* Nombre, const char* Campo, const QString& Texto)
{
    auto* c = Enlazar(new fw::ui::TDBCheckBox(Pagina), Nombre, Campo);
    c->setText(Texto);
    c->ValueChecked = QStringLiteral("SI");
    c->ValueUnchecked = QStringLiteral("NO");
    return c;
}

void TPaginaCampos::Poner(const QString& Texto, QWidget* Control, int Fila, int Columna, int Ancho)
{
    auto* l = new QLabel(Texto, Pagina);
    // As the label's buddy, the control takes the focus when the user presses the shortcut marked
    // with "&" in Texto.
    l->setBuddy(Control);
    Rejilla->addWidget(l, Fila, Columna);
    // Ancho counts the control's columns without the label: with Columna 2 and Ancho 3, the label
    // is in column 2 and the control covers columns 3 to 5.
    Rejilla->addWidget(Control, Fila, Columna + 1, 1, Ancho);
    // The order is worked out again after each addition, because a control added later may sit in
    // an earlier row.
    fw::ui::TabularPorFilas(Rejilla);
}

void TPaginaCampos::Colocar(QWidget* Control, int Fila, int Columna, int Filas, int Columnas)
{
    Rejilla->addWidget(Control, Fila, Columna, Filas, Columnas);
    fw::ui::TabularPorFilas(Rejilla);
}

// Pagina is an output: the caller's pointer receives the new tab. The result holds plain pointers,
// so copies of it all work on the same page and grid.
TPaginaCampos NuevaPagina(QTabWidget* Paginas, QWidget*& Pagina, const char* Nombre, const QString& Titulo,
                          fw::dataset::TDataSource* Fuente)
{
    Pagina = new QWidget(Paginas);
    Pagina->setObjectName(QLatin1String(Nombre));
    Paginas->addTab(Pagina, Titulo);
    auto* rejilla = new QGridLayout(Pagina);
    rejilla->setHorizontalSpacing(8);
    rejilla->setVerticalSpacing(5);
    return TPaginaCampos{Pagina, rejilla, Fuente};
}

TPanelFoto CrearPanelFoto(QWidget* Form, QWidget* Padre, const char* NombreImagen,
                          std::function<void(const QStringList&)> AlSoltar)
{
    TPanelFoto f{};
    f.Panel = new TPanelArchivosSoltados(Padre, std::move(AlSoltar));
    f.Panel->setObjectName(QStringLiteral("PanelFoto"));
    f.Panel->setFrameShape(QFrame::StyledPanel);
    f.Panel->setMinimumSize(160, 120);
    // With this policy Qt emits customContextMenuRequested on a right click instead of handling
    // the event in the widget.
    f.Panel->setContextMenuPolicy(Qt::CustomContextMenu);
    f.Imagen = new QLabel(f.Panel);
    f.Imagen->setObjectName(QLatin1String(NombreImagen));
    f.Imagen->setAlignment(Qt::AlignCenter);
    auto* disposicion = new QVBoxLayout(f.Panel);
    disposicion->setContentsMargins(2, 2, 2, 2);
    disposicion->addWidget(f.Imagen);
    f.Menu = new QMenu(Form);
    f.Menu->setObjectName(QStringLiteral("MenuFoto"));
    f.Examinar = AccionMenu(f.Menu, "Examinar1", QStringLiteral("Examinar..."));
    f.Borrar = AccionMenu(f.Menu, "BorrarlaImgen1", QStringLiteral("&Borrar la Imágen"));
    QFrame* panel = f.Panel;
    QMenu* menu = f.Menu;
    // The panel belongs to Padre and the menu to Form, so either may go first; with the menu as
    // context, the connection ends when either is destroyed. Punto comes in the panel's
    // coordinates and popup needs screen ones.
    QObject::connect(panel, &QWidget::customContextMenuRequested, menu,
                     [panel, menu](const QPoint& Punto) { menu->popup(panel->mapToGlobal(Punto)); });
    return f;
}

// Datos is moved into fDatos before the body runs, so everything below must read fDatos.
TGruposAnalisisFicha::TGruposAnalisisFicha(TDatos Datos, std::function<void()> AlSeleccionMultiple,
                                           std::function<void()> AlCopiar, std::function<void()> AlEliminar)
    : fDatos(std::move(Datos))
{
    fMenu = new QMenu(fDatos.Form);
    fMenu->setObjectName(QStringLiteral("MenuGA"));
    fSeleccionMultiple =
        AccionMenu(fMenu, "SeleccionMultipleDeGA", QStringLiteral("&Selección Múltiple de GA (Desactivada)"));
    // Registros completes the captions: "Equipos" gives "Copiar GAs a otros Equipos".
    fCopiar = AccionMenu(fMenu, "CopiarGAsAOtrosRegistros", QStringLiteral("Copiar GAs a otros ") + fDatos.Registros);
    fEliminar = AccionMenu(fMenu, "EliminarGAsEnRegistros", QStringLiteral("Eliminar GAs en ") + fDatos.Registros);
    // Both start disabled to agree with the "(Desactivada)" caption; from then on
    // MostrarSeleccionMultiple keeps the three items in step.
    fCopiar->setEnabled(false);
    fEliminar->setEnabled(false);
    // Using the form as context drops these connections when it is destroyed.
    QObject::connect(fSeleccionMultiple, &QAction::triggered, fDatos.Form, std::move(AlSeleccionMultiple));
    QObject::connect(fCopiar, &QAction::triggered, fDatos.Form, std::move(AlCopiar));
    QObject::connect(fEliminar, &QAction::triggered, fDatos.Form, std::move(AlEliminar));
    fDatos.Rejilla->SetPopupMenu(fMenu);
}

void TGruposAnalisisFicha::NuevoRegistro()
{
    TZRBTable* grupos = fDatos.Grupos;
    grupos->FieldByName(QStringLiteral("NombreTabla"))
        ->SetAsString(ModuloDatos ? ModuloDatos->NombreTablaOriginal(fDatos.Maestro->TableName())
                                  : fDatos.TablaPorDefecto);
    // Clave is called now, not when the object was built, so the row gets the key of the record
    // shown at this moment.
    grupos->FieldByName(QStringLiteral("ClaveTabla"))->SetAsString(fDatos.Clave());
    // The group is typed first: its column takes the focus once the grid
    // shows the new row.
    QPointer<TZRBDBGrid> rejilla(fDatos.Rejilla);
    // The step waits in the event queue, and by the time it runs the grid may be gone or still
    // without rows, so it checks both first.
    QMetaObject::invokeMethod(
        fDatos.Form,
        [rejilla] {
            if (!rejilla || !rejilla->model() || rejilla->model()->rowCount() == 0)
                return;
            const QModelIndex actual = rejilla->currentIndex();
            // Without a current cell the grid's own FilaActual is used, raised to 0 if negative.
            // The column is fixed at 0, so the group has to stay the first column of the grid.
            const int fila = actual.isValid() ? actual.row() : qMax(0, rejilla->FilaActual());
            rejilla->selectionModel()->setCurrentIndex(rejilla->model()->index(fila, 0),
                                                       QItemSelectionModel::ClearAndSelect);
        },
        Qt::QueuedConnection);
}

void TGruposAnalisisFicha::CalcularCampos()
{
    TZRBTable* grupos = fDatos.Grupos;
    const QString grupo = grupos->FieldByName(QStringLiteral("GrupoAnalisis"))->AsString();
    // With no group typed or no data module there is nothing to look up, and the list stays empty.
    const QVariantList datos = grupo.isEmpty() || !ModuloDatos
                                   ? QVariantList()
                                   : ModuloDatos
                                         ->MirarRegistroSinTabla(QStringLiteral("GRANALIS"), grupo,
                                                                 QStringLiteral("CategoriaGrupo;Descripcion"))
                                         .toList();
    // Positions 0 and 1 follow the order of the names in "CategoriaGrupo;Descripcion", so both
    // places must change together. value() past the end of a list gives an invalid QVariant, whose
    // text is empty, so a group without data blanks both fields.
    grupos->FieldByName(QStringLiteral("CategoriaGA"))->SetValue(datos.value(0).toString());
    grupos->FieldByName(QStringLiteral("DescripcionGA"))->SetValue(datos.value(1).toString());
}

void TGruposAnalisisFicha::DobleClic()
{
    // The whole sequence runs inside the form's guard, so a failure while opening the row,
    // searching or setting the field ends the step there.
    fDatos.Proteger([this] {
        TZRBDBGrid* rejilla = fDatos.Rejilla;
        TZRBTable* grupos = fDatos.Grupos;
        if (rejilla->ReadOnly)
            return;
        // Only a known column other than GrupoAnalisis stops the double click; when no column is
        // found, it goes on.
        const fw::ui::TColumn* columna = rejilla->ColumnaDeVista(rejilla->currentIndex().column());
        if (columna && columna->FieldName.compare(QLatin1String("GrupoAnalisis"), Qt::CaseInsensitive) != 0)
            return;
        // A row already being edited or inserted is used as it is. In browse state, an empty table
        // gets a new row and any other has its current row opened.
        if (grupos->State() == fw::dataset::TDataSetState::dsBrowse) {
            if (TModuloDatos::EsTablaVacia(grupos))
                grupos->Append();
            else
                grupos->Edit();
        }
        using fw::dataset::TDataSetState;
        // If the table is still in neither state, there is no row to write to, and the search is
        // not offered.
        if (grupos->State() != TDataSetState::dsEdit && grupos->State() != TDataSetState::dsInsert)
            return;
        // Only the categories the user may give to this kind of record.
        const QString categorias = ModuloDatos ? ModuloDatos->FiltroGrupoAnalisis(fDatos.Perfil) : QString();
        const std::optional<QStringList> elegido =
            ServiciosBusqueda().BuscarEnTabla(QStringLiteral("GRANALIS"), 0, categorias, QString());
        // The group is the last text of the list returned. Without a result, or with an empty one,
        // the field keeps its value and the row stays open.
        if (elegido && !elegido->isEmpty())
            grupos->FieldByName(QStringLiteral("GrupoAnalisis"))->SetAsString(elegido->last());
    });
}

// CheckBrowseMode comes before the switch, so a row that cannot be posted leaves the selection
// mode as it was. The menu is updated outside the guard from the grid's real state, so it is right
// after a failure too.
void TGruposAnalisisFicha::AlternarSeleccionMultiple()
{
    const bool activar = !fDatos.Rejilla->MultiSeleccion();
    fDatos.Proteger([&] {
        fDatos.Grupos->CheckBrowseMode();
        fDatos.Rejilla->SetMultiSeleccion(activar);
    });
    MostrarSeleccionMultiple();
}

// The mode is checked again here and in EliminarEnRegistros, since the form can call these methods
// without going through the disabled menu items.
void TGruposAnalisisFicha::CopiarEnRegistros()
{
    if (ModuloDatos && fDatos.Rejilla->MultiSeleccion())
        fDatos.Proteger([this] { ModuloDatos->CopiarGAEnTabla(fDatos.Maestro, fDatos.Rejilla); });
}

void TGruposAnalisisFicha::EliminarEnRegistros()
{
    if (!ModuloDatos || !fDatos.Rejilla->MultiSeleccion())
        return;
    // Deleting and reading again share one guard, so a failed deletion skips the refresh.
    fDatos.Proteger([this] {
        ModuloDatos->EliminarGADeTabla(fDatos.Maestro, fDatos.Rejilla);
        // The record shown loses them too.
        ModuloDatos->RefrescarTabla(fDatos.Grupos, QString());
    });
}

// A grid selecting many rows is not typed in; the menu's caption and its
// copy and delete items follow the state.
void TGruposAnalisisFicha::MostrarSeleccionMultiple()
{
    const bool activa = fDatos.Rejilla->MultiSeleccion();
    // ReadOnly follows the mode both ways: DobleClic does nothing while many rows can be selected
    // and works again once the mode is off.
    fDatos.Rejilla->ReadOnly = activa;
    fSeleccionMultiple->setText(activa ? QStringLiteral("Selección Múltiple de GA (Activada)")
                                       : QStringLiteral("&Selección Múltiple de GA (Desactivada)"));
    fCopiar->setEnabled(activa);
    fEliminar->setEnabled(activa);
}

} // namespace paginasFicha
