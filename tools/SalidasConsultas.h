#pragma once
// What both SQL consoles (the console of a stored statement and the SQL
// console) do with the rows of a query once they are in memory: the grid's
// font and columns, the memo viewer of a cell, the search of a value, the
// text and workbook exports, the import and the printed listing. Fields
// hidden for the user stay out of every one of them, not only of the grid.
#include <QFont>
#include <QString>

class QObject;
class QWidget;
namespace fw::dataset {
class TDataSet;
}
namespace fw::ui {
class TDBGrid;
}

namespace fw::salidasConsultas {

// ---- Font ----
// The "Font" instruction's value of a font: name, style name (empty for
// none or several), colour name and size in points, joined by ",".
QString TextoFuente(const QFont& Fuente, const QColor& Color);
// Reads such a value onto Fuente and Color, token by token; a token that
// does not read ends the reading there and keeps what was read before.
// A standard face of old ("MS Sans Serif", "MS Reference Sans Serif") and
// the standard sizes 8 and 9 become the program's standard font.
void LeerTextoFuente(const QString& Valor, QFont& Fuente, QColor& Color);
// The grid in that font; its titles in the same font, navy on the style.
void PonerFuenteRejilla(fw::ui::TDBGrid* Rejilla, const QFont& Fuente, const QColor& Color);
// The font dialog on Fuente; true when the user accepted a font.
bool ElegirFuente(QWidget* Padre, QFont& Fuente);

// ---- Grid ----
// The columns of a query just run: fields hidden for the user hidden and
// tagged for the outputs, titles abbreviated, memo columns with their
// ellipsis and 200 pixels, numbers with the display format of their name,
// dates and times with the central data module's texts.
void PrepararRejilla(fw::ui::TDBGrid* Rejilla, fw::dataset::TDataSet* Datos);
// The memo viewer on the current cell's field: read-only, or as an editor
// whose text is written into the row (the row stays in memory until the
// console saves it).
void VerCampoMemo(fw::ui::TDBGrid* Rejilla, fw::dataset::TDataSet* Datos, bool SoloLectura);
// Asks for a value of the current cell's field and moves to the first row
// that holds it.
void BuscarValorIgual(fw::ui::TDBGrid* Rejilla, fw::dataset::TDataSet* Datos);
// The filters of the grid's pop-up menu on rows in memory: the entry
// (Sender) FiltrarRegistrosporValorIgualA, …Desde or …Hasta asks for a
// value of the current cell's field and keeps the rows equal to it, from
// it or up to it, on top of the filters already in force. False when
// nothing was applied.
bool FiltrarPorValor(QObject* Sender, fw::ui::TDBGrid* Rejilla, fw::dataset::TDataSet* Datos);
// Clears the filter of the grid's rows; a failure is logged and ignored.
void CancelarFiltros(fw::dataset::TDataSet* Datos);

// ---- Files and listing ----
void ExportarTexto(fw::dataset::TDataSet* Datos);
void ImportarTexto(fw::dataset::TDataSet* Datos);
void ExportarExcel(fw::dataset::TDataSet* Datos, const QString& NombreFichero);
// The programmable listing of the rows, with word wrap and totals of every
// column; "¿Desea realizar una visualización previa?" chooses between the
// preview and the printer.
void Imprimir(fw::dataset::TDataSet* Datos, const QString& Titulo, const QFont& Fuente, bool Apaisado);

} // namespace fw::salidasConsultas
