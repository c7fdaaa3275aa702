#pragma once
// Small routines over data grids and string lists: the field behind a grid
// column, the list of a grid's fields, Name=Value lists and texts cut into
// pieces. The general search takes its field choices from them, the filter
// by the value of a cell finds its field with them, and the EDI messages
// drop their empty lines with them. They keep no state.
//
// A text result comes back through the last parameter (Resultado), emptied
// first; pieces and lines count from 0.
//
// A grid's columns are taken in the order the user sees them; a grid
// without columns of its own shows every visible field of its dataset, and
// those fields are then its columns.
#include <QString>
#include <QStringList>

namespace fw::ui {
class TDBGrid;
}
namespace fw::dataset {
class TField;
}

// Piece Indice of Texto cut at every occurrence of Separador ("|" when it is
// empty). Empty pieces count; no such piece gives the empty text.
void ExtraerPiezaTexto(int Indice, const QString& Texto, const QString& Separador, QString& Resultado);

// The field of the first column that has a field named NombreCampo (without
// regard to case); nullptr when no column has it or the grid has no open
// dataset.
fw::dataset::TField* CampoColumnaDBGrid(const fw::ui::TDBGrid* Grid, const QString& NombreCampo);

// The field names of the columns that have a field, in column order, each
// followed by "," unless its column is the grid's last one (so a grid
// whose last column has no field gives a text ending in ",").
void ListaCamposDBGrid(const fw::ui::TDBGrid* Grid, QString& Resultado);

// Deletes the empty lines, from the last to the first. A line of blanks is
// not empty.
void EliminarLineasVacias(QStringList& Lista);

// The name of every line (what stands before its first "="; the whole line
// when it has none), joined by ",".
void ListaNombresValores(const QStringList& Lista, QString& Resultado);

// Piece Indice of line Linea of Lista, cut at Separador as
// ExtraerPiezaTexto cuts; empty when there is no such line.
void ExtraerDatoLista(const QStringList& Lista, int Linea, int Indice, const QString& Separador, QString& Resultado);
