#pragma once
// What the purchasing pickers (offer lines, customer-order lines) do alike:
// the wait for a choice among the lines of a temporary table. (The keys of
// the document windows, the untouched new line dropped on closing and
// Ctrl+Del on the lines are the document-entry base's: TfEntradaDocumento.)
#include <QString>

class QWidget;
class TZRBTable;

namespace compras {

// Shows the window modal with the focus on Foco and runs its events until
// Finalizado is set or the window is hidden; then hides it.
void EsperarEleccion(QWidget* Ventana, QWidget* Foco, const bool& Finalizado);

// The temporary table after the choice: accepted, only its marked lines
// from the first; otherwise an edit in course dropped and every line gone.
void RecogerEleccion(TZRBTable* Lineas, bool Aceptado);

// True when a line of the temporary table is still being edited: the user
// is told Aviso and the focus goes back to Rejilla.
bool LineaEnEdicion(TZRBTable* Lineas, QWidget* Rejilla, const QString& Aviso);

} // namespace compras
