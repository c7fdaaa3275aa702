#pragma once
// What the purchasing document windows (orders, receipts) and their modal
// pickers (offer lines, customer-order lines) do alike: the keys of the
// document, the untouched new line dropped on closing, Ctrl+Del on the
// lines, and the wait for a choice among the lines of a temporary table.
#include <QString>
#include <Qt>
#include <functional>

class QWidget;
class TZRBTable;

namespace compras {

// Esc cancels what is being edited (only while editing), F6 deletes the
// record; the key is consumed (Key = 0) and true returned when it was one
// of them, false leaves it to the window's own handling.
bool TeclaDocumento(int& Key, Qt::KeyboardModifiers Shift, bool Editando, const std::function<void()>& Cancelar,
                    const std::function<void()>& Eliminar);

// A new line the user has not touched is dropped before the window closes.
void DescartarLineaSinTocar(TZRBTable* Lineas);

// Ctrl+Del on the lines' grid: true (the key consumed) when it was that
// key. The line goes after the user's "SI", unless a line is being edited
// or there is none; a deletion refused by a step that said why says
// nothing more, any other failure "¡No ha sido posible eliminar la línea!".
bool TeclaEliminarLinea(int& Key, Qt::KeyboardModifiers Shift, bool EditandoLineas, TZRBTable* Lineas);

// ---- the modal choice of lines of a temporary table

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
