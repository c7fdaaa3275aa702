#pragma once
// What the purchasing pickers (offer lines, customer-order lines) do alike:
// the wait for a choice among the lines of a temporary table; and what the
// document windows tell of a row the database refused. (The keys of
// the document windows, the untouched new line dropped on closing and
// Ctrl+Del on the lines are the document-entry base's: TfEntradaDocumento.)
#include <QString>

#include <exception>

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

// A row of a document window the database refused (a key another user
// took, a value out of its column's range, a constraint): the user is told
// why in the program's words for that refusal. The row is not cancelled by
// it: it stays on screen as typed, to be put right or cancelled.
void AvisarRechazoGrabacion(std::exception_ptr Rechazo);

} // namespace compras
