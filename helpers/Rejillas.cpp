/*
 * Adjusts grids and panels at run time and finds objects by name. The grid routines read the
 * columns and the dataset state from the grid itself: AjustarColumnasDBGrid measures with
 * AnchoColumnasDBGrid and gives the spare width to one column, while OcultarColumnaDBGrid edits a
 * column list and hands it back. PosicionarControl computes a new rectangle from the size of the
 * parent or main window. Each call works from the current state, so a later resize needs a new
 * call.
 */
#include "helpers/Rejillas.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/TDBGrid.h"

#include <QHeaderView>
#include <QStyle>

namespace helpersRejillas {

// Grid must not be null; both callers check it first.
fw::dataset::TDataSet* DataSetDeRejilla(const fw::ui::TDBGrid* Grid)
{
    return Grid->DataSource() ? Grid->DataSource()->DataSet() : nullptr;
}

// A child is compared before its own children. If the first child A holds an X and the second
// child is also X, the recursive search returns the one inside A, the plain search the second
// child.
QObject* BuscarEnHijos(QObject* Propietario, const QString& Nombre, bool Recursivo)
{
    for (QObject* hijo : Propietario->children()) {
        if (hijo->objectName().compare(Nombre, Qt::CaseInsensitive) == 0)
            return hijo;
        if (Recursivo)
            if (QObject* r = BuscarEnHijos(hijo, Nombre, true))
                return r;
    }
    return nullptr;
}

} // namespace helpersRejillas

void OcultarColumnaDBGrid(const QString& NombreCampo, fw::ui::TDBGrid* Grid)
{
    if (!Grid)
        return;
    // This list is a local copy: changes reach the grid only through SetColumns, so when no column
    // matches, the grid stays as it was.
    QList<fw::ui::TColumn> columnas = Grid->Columns();
    if (columnas.isEmpty()) {
        // The grid shows every visible field of its dataset: list them all as
        // columns, the hidden fields as hidden columns, so nothing else moves.
        fw::dataset::TDataSet* ds = helpersRejillas::DataSetDeRejilla(Grid);
        // The columns are listed only from an open dataset; otherwise the grid is left untouched.
        if (!ds || !ds->Active())
            return;
        for (fw::dataset::TField* campo : ds->Fields()) {
            fw::ui::TColumn c;
            c.FieldName = campo->FieldName();
            c.Visible = campo->Visible;
            columnas << c;
        }
    }
    for (fw::ui::TColumn& c : columnas)
        if (c.FieldName.compare(NombreCampo, Qt::CaseInsensitive) == 0) {
            c.Visible = false;
            Grid->SetColumns(columnas);
            return;
        }
}

int AnchoColumnasDBGrid(const fw::ui::TDBGrid* Grid)
{
    if (!Grid || !Grid->model())
        return 0;
    // With lines shown, visible columns of 100 and 80 and a row header of 20 give 101 + 81 + 20 =
    // 202.
    const int linea = Grid->showGrid() ? 1 : 0;
    int total = 0;
    for (int i = 0; i < Grid->model()->columnCount(); ++i)
        if (!Grid->isColumnHidden(i))
            total += Grid->columnWidth(i) + linea;
    if (Grid->verticalHeader()->isVisible())
        total += Grid->verticalHeader()->width();
    return total;
}

void AjustarColumnasDBGrid(fw::ui::TDBGrid* Grid, const QString& Opciones)
{
    if (!Grid || !Grid->model() || Grid->model()->columnCount() == 0)
        return;
    if (fw::dataset::TDataSet* ds = helpersRejillas::DataSetDeRejilla(Grid); ds && !ds->Active())
        return;
    int ancho = Grid->contentsRect().width();
    // The style's scroll bar width is taken off whether or not the bar is showing at the moment.
    if (Opciones.contains(QLatin1String("AjustarScrollBar")))
        ancho -= Grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, Grid);
    const int ocupado = AnchoColumnasDBGrid(Grid);
    // Past this point the difference is positive, so the column below can only grow.
    if (ocupado >= ancho)
        return;
    // Going backwards skips hidden columns at the end. With 300 available, 202 taken and a last
    // visible column of 80, that column becomes 178.
    for (int i = Grid->model()->columnCount() - 1; i >= 0; --i)
        if (!Grid->isColumnHidden(i)) {
            Grid->setColumnWidth(i, Grid->columnWidth(i) + ancho - ocupado);
            return;
        }
}

void PosicionarControl(QWidget* Control, const QString& Posicion)
{
    if (!Control)
        return;
    const fw::ui::TMessageService& svc = fw::ui::TMessageService::Instance();
    QWidget* principal = svc.VentanaPrincipal ? svc.VentanaPrincipal() : nullptr;
    // The parent comes first and the main window only stands in for a missing one; with neither
    // there is no area to measure.
    const QWidget* marco = Control->parentWidget() ? Control->parentWidget() : principal;
    if (!marco)
        return;
    const int w = marco->contentsRect().width();
    const int h = marco->contentsRect().height();
    // A centred panel of the main window is centred in the part that the
    // side menu leaves free.
    const bool enPrincipal = Control->parentWidget() && Control->parentWidget() == principal;
    const int desplazamiento = enPrincipal ? svc.AnchoMenuLateral : 0;
    // Starting from the current geometry lets each branch change one aspect and keep the rest. In
    // a width of 800, "Derecha" puts a 200 wide control at 596, and "Expandir-Derecha" gives one
    // at left 100 a width of 696.
    QRect g = Control->geometry();
    const int centroX = (w - g.width()) / 2 + desplazamiento;
    const int centroY = (h - g.height()) / 2;
    if (Posicion == QLatin1String("Centro"))
        g.moveTo(centroX, centroY);
    else if (Posicion == QLatin1String("Centro-Horizontal"))
        g.moveLeft(centroX);
    else if (Posicion == QLatin1String("Centro-Vertical"))
        g.moveTop(centroY);
    else if (Posicion == QLatin1String("Derecha"))
        g.moveLeft(w - g.width() - 4);
    else if (Posicion == QLatin1String("Expandir-Derecha"))
        g.setWidth(w - g.left() - 4);
    else if (Posicion == QLatin1String("Abajo"))
        g.moveTop(h - g.height());
    else
        return;
    Control->setGeometry(g);
}

QObject* BuscarComponente(QObject* Propietario, const QString& Nombre, bool Recursivo)
{
    // Objects have an empty objectName until one is set, so an empty Nombre would match the first
    // unnamed child.
    if (!Propietario || Nombre.isEmpty())
        return nullptr;
    return helpersRejillas::BuscarEnHijos(Propietario, Nombre, Recursivo);
}
