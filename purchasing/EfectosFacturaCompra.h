#pragma once
// What the windows that show a purchase invoice's due dates share (the
// review of the due dates just calculated and the invoice record): the
// due-date table reopened on the invoice's accounting company, a new due
// date filled from the invoice and its supplier, and the checks of a due
// date being edited.
#include <QString>

class TZRBTable;
namespace fw::dataset {
class TDataSet;
}

namespace efectosFacturaCompra {

// Tabla (PAGO or COBRO) on the accounting company's database when it is
// not this company's (this company's otherwise); false when it cannot be
// opened there.
bool AbrirEnEmpresaContable(TZRBTable* Tabla, int EmpresaContable);

// A new due date of the invoice. Unless Copiado (the row already holds the
// last due date's values), it takes from the invoice its year, book
// number, date, payment terms and bank account (and the SWIFT code in
// PAGO), and the supplier's ledger account and paying bank. Then, in PAGO,
// "Iniciativa Propia", the next number, and the invoice's currency and
// rate; in COBRO, "Pendiente Aceptar" and the next number, from 100. A
// missing invoice or supplier aborts silently; a ledger account the chart
// lacks aborts with "¡El proveedor no tiene asignada la cuenta contable!".
void CompletarNuevoEfecto(fw::dataset::TDataSet& Efecto, int CodigoProveedor, const QString& NumeroFactura,
                          bool Cobro, bool Copiado = false);

// The checks of the due date being edited for the field being left
// (CampoDejado; empty: the whole row): a due date, an amount other than
// zero, a situation its table lists (TMDCompras::SituacionesSinGestionar). Each refusal is told.
bool ValidarEfecto(fw::dataset::TDataSet& Efecto, const QString& CampoDejado, bool Cobro);

} // namespace efectosFacturaCompra
