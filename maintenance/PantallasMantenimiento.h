#pragma once
// What the maintenance screens that select equipment and show rows in a
// read-only grid share (the board, the notice query, the equipment
// master's grids): a grid column as the design gives it, the filter items
// of the grid's menu, the analysis-group range that is not offered yet,
// and the notice opened by number. (The equipment range of a selection is
// the query screens' own: TfFormularioConsulta.)
#include <QString>
#include <QVariant>
#include <Qt>
#include <functional>

class QAction;
class QEvent;
class QLineEdit;
class QMenu;
class QObject;
class TZRBDBGrid;
namespace fw::dataset {
class TDataSet;
}
namespace fw::ui {
class TForm;
struct TColumn;
} // namespace fw::ui

namespace pantallasMantenimiento {

// A column of a grid: the field, its title and its width in pixels.
fw::ui::TColumn ColumnaRejilla(const char* Campo, const QString& Titulo, int Ancho);

// The filter items of a grid, each calling the form's handler of its name:
// in the form's menu Menu "&Filtrar Registros..." (F12), "Filtrar Registros
// por Valor &Igual a/&Desde/&Hasta..." (Ctrl+I/D/H), a separator and
// "&Cancelar Filtros"; the same five after a separator in the grid's
// pop-up menu.
void AgregarFiltrosRejilla(fw::ui::TForm* Form, QMenu* Menu, TZRBDBGrid* Grid, QAction*& FiltrarRegistros1,
                           QAction*& FiltrarRegistrosporValorIgualA, QAction*& FiltrarRegistrosporValorDesde,
                           QAction*& FiltrarRegistrosporValorHasta, QAction*& CancelarFiltros1);
// The keys those filter items show, pressed with the focus in the grid, run
// the item as its menu entry does: a menu never shows a key that does
// something else (the common key map gives Ctrl+I, Ctrl+D and Ctrl+H other
// work). True, and Key taken, when the key was an item's.
bool AtajoFiltrosRejilla(fw::ui::TForm* Form, QMenu* Menu, TZRBDBGrid* Grid, int& Key, Qt::KeyboardModifiers Shift);
// The value filter of the grid's current cell, through the common services;
// true when it changed the rows' filter (the rows must be read again).
bool FiltrarRejillaPorValor(QObject* Sender, TZRBDBGrid* Grid);
// The rows' filter taken off; a dataset that refuses keeps its own.
void QuitarFiltros(fw::dataset::TDataSet* DataSet);

// Opens the notice form (after the right check under its menu title) on
// the notice Numero; a notice that is not there (or a form that shows other
// notices) leaves nothing open.
void AbrirAvisoAveriaNumero(const QVariant& Numero);

} // namespace pantallasMantenimiento
