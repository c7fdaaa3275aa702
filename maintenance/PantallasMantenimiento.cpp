// The shared parts of the maintenance selection screens.
#include "maintenance/PantallasMantenimiento.h"

#include "common/services/TfGENEINIC.h"
#include "data/TZRBDBGrid.h"
#include "helpers/Mensajes.h"
#include "maintenance/MaestrosMantenimiento.h"
#include "maintenance/TfMANTAVER.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/ManejoExcepciones.h"
#include "platform/widgets/TForm.h"

#include <QAction>
#include <QEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>

namespace pantallasMantenimiento {

// Builds grid columns and filter menu items for the maintenance screens, runs those items from the
// keyboard, clears filters and opens a notice by its number. AgregarFiltrosRejilla creates the
// actions under fixed object names, and AtajoFiltrosRejilla later finds them in the same menu by
// those names, so the menu must be filled first. The value filter itself is left to the TfGENEINIC
// instance, while opening a notice relies on a dataset named Table1 in the form opened.
fw::ui::TColumn ColumnaRejilla(const char* Campo, const QString& Titulo, int Ancho)
{
    fw::ui::TColumn c;
    // Campo is read as Latin-1, so a field name with accents in UTF-8 would not match.
    c.FieldName = QLatin1String(Campo);
    c.Title = Titulo;
    c.Width = Ancho;
    return c;
}

void AgregarFiltrosRejilla(fw::ui::TForm* Form, QMenu* Menu, TZRBDBGrid* Grid, QAction*& FiltrarRegistros1,
                           QAction*& FiltrarRegistrosporValorIgualA, QAction*& FiltrarRegistrosporValorDesde,
                           QAction*& FiltrarRegistrosporValorHasta, QAction*& CancelarFiltros1)
{
    FiltrarRegistros1 =
        Form->AgregarItem(Menu, QStringLiteral("FiltrarRegistros1"), QStringLiteral("&Filtrar Registros..."),
                          QStringLiteral("FiltrarRegistros1Click"), QKeySequence(Qt::Key_F12));
    // The three value items share one handler name, so the sender is what tells equal, from and to
    // apart.
    FiltrarRegistrosporValorIgualA =
        Form->AgregarItem(Menu, QStringLiteral("FiltrarRegistrosporValorIgualA"),
                          QStringLiteral("Filtrar Registros por Valor &Igual a..."),
                          QStringLiteral("FiltrarRegistrosporValorClick"), QKeySequence(Qt::CTRL | Qt::Key_I));
    FiltrarRegistrosporValorDesde = Form->AgregarItem(
        Menu, QStringLiteral("FiltrarRegistrosporValorDesde"), QStringLiteral("Filtrar Registros por Valor &Desde..."),
        QStringLiteral("FiltrarRegistrosporValorClick"), QKeySequence(Qt::CTRL | Qt::Key_D));
    FiltrarRegistrosporValorHasta = Form->AgregarItem(
        Menu, QStringLiteral("FiltrarRegistrosporValorHasta"), QStringLiteral("Filtrar Registros por Valor &Hasta..."),
        QStringLiteral("FiltrarRegistrosporValorClick"), QKeySequence(Qt::CTRL | Qt::Key_H));
    Form->AgregarSeparador(Menu);
    CancelarFiltros1 = Form->AgregarItem(Menu, QStringLiteral("CancelarFiltros1"), QStringLiteral("&Cancelar Filtros"),
                                         QStringLiteral("CancelarFiltros1Click"));
    // The pop-up gets the same QAction objects, not copies, so disabling or renaming one shows in
    // both menus. A grid without a pop-up keeps just the form's menu.
    if (QMenu* emergente = Grid->PopupMenu()) {
        emergente->addSeparator();
        emergente->addActions({FiltrarRegistros1, FiltrarRegistrosporValorIgualA, FiltrarRegistrosporValorDesde,
                               FiltrarRegistrosporValorHasta, CancelarFiltros1});
    }
}

bool AtajoFiltrosRejilla(fw::ui::TForm* Form, QMenu* Menu, TZRBDBGrid* Grid, int& Key, Qt::KeyboardModifiers Shift)
{
    if (!Form || !Menu || !Grid)
        return false;
    QWidget* activo = Form->ActiveControl();
    // A widget is not its own ancestor, so the grid needs its own test; an editor inside it passes
    // the second. With no active control both fail and the key is left alone.
    if (activo != Grid && !Grid->isAncestorOf(activo))
        return false;
    // The keypad flag would make the sequence differ from the item's. Control with Key_I gives
    // Ctrl+I, which equals the shortcut of FiltrarRegistrosporValorIgualA.
    const QKeySequence atajo(QKeyCombination(Shift & ~Qt::KeypadModifier, Qt::Key(Key)));
    // These names must stay equal to the ones given in AgregarFiltrosRejilla. F12 is not among
    // them, so it returns false here; so does the key of a disabled item.
    for (const char* nombre :
         {"FiltrarRegistrosporValorIgualA", "FiltrarRegistrosporValorDesde", "FiltrarRegistrosporValorHasta"})
        for (QAction* item : Menu->actions())
            if (item->objectName() == QLatin1String(nombre) && item->shortcut() == atajo && item->isEnabled()) {
                // Key is cleared before the handler runs, so it already counts as taken whatever
                // the handler does.
                Key = 0;
                item->trigger();
                return true;
            }
    return false;
}

bool FiltrarRejillaPorValor(QObject* Sender, TZRBDBGrid* Grid)
{
    auto* servicios = TfGENEINIC::Instancia();
    // Without the services instance the result is false, which tells the caller not to read the
    // rows again.
    return servicios && servicios->FiltrarRegistrosporValorClick(Sender, Grid);
}

void QuitarFiltros(fw::dataset::TDataSet* DataSet)
{
    try {
        // If clearing the text throws, the next line is skipped and the filtered flag stays as it
        // was. The error is shown here and the caller gets no sign of it.
        DataSet->SetFilter(QString());
        DataSet->SetFiltered(false);
    } catch (const std::exception& e) {
        fw::ui::MostrarExcepcion(e);
    }
}

void AbrirAvisoAveriaNumero(const QVariant& Numero)
{
    QWidget* form = AbrirProgramaAveria(QStringLiteral("TfMANTAVER"), QStringLiteral("fMANTAVER"),
                                        TfMANTAVER::TituloAvisosAveria());
    if (!form)
        return;
    auto* tabla = qobject_cast<fw::dataset::TDataSet*>(fw::ui::BuscarHijo(form, QStringLiteral("Table1")));
    // Locate also leaves the form's dataset on the notice found, so success needs no further step.
    if (tabla && tabla->Locate(QStringLiteral("NumeroAveria"), Numero))
        return;
    // Reached when Table1 is missing or is no dataset, as well as when the number is not found.
    if (auto* f = qobject_cast<fw::ui::TForm*>(form))
        f->Cerrar();
    else
        form->close();
}

} // namespace pantallasMantenimiento
