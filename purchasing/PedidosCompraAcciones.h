#pragma once
// What the purchase-order window does with the whole order or the current
// line beyond typing it: part of a forecast line turned into a firm line of
// a new or an existing order, the order duplicated under a new number and
// date, the destination or the delivery date of all lines changed at once,
// the order printed, its inspection reports listed and the order mailed as
// a PDF to its supplier.
#include <QList>
#include <QString>

class TfCCOMPEDI;

namespace pedidosCompra {

// The split items are offered on a "Previsto" line only.
bool SegregacionDisponible(TfCCOMPEDI& Form);
// Splits the current forecast line: the quantity chosen (minimum batch,
// pending quantity, optimum batch or another whole quantity) becomes a
// "Pendiente" line naming the forecast line ("PP:" order "/" line) in a new
// order copied from this one's header, or in an order the user picks.
void SegregarPedido(TfCCOMPEDI& Form, bool PedidoNuevo);
// The options of the quantity chooser of a split, one a line.
QString OpcionesCantidadSegregar(double Pendiente, double LoteMinimo, double LoteOptimo);

// A copy of the order with its lines under a new number (the next of the
// series asked, when orders are numbered by series) and the date asked:
// "Pendiente", without offer references. A number another station took
// meanwhile is asked about and moves on to the next free one.
void DuplicarPedido(TfCCOMPEDI& Form);

// The destination, or the delivery date, of every line of the order, after
// the user's agreement; an empty answer changes nothing.
void CambiarDestinoTodasLineas(TfCCOMPEDI& Form);
void CambiarFechaEntregaTodasLineas(TfCCOMPEDI& Form);

// "Todas" without lines, else each line number followed by ",".
QString TextoLineasAImprimir(const QList<int>& Lineas);
// The order printout preset on this order (its number, supplier and date)
// and the lines given (all when none).
void ImprimirPedido(TfCCOMPEDI& Form, const QList<int>& Lineas = {});
// The inspection reports of the order's lines ("PP:" order "/" line).
void ImprimirInformesInspeccionPedido(TfCCOMPEDI& Form);
// The order as a PDF to its supplier's address.
void EnviarPedidoEMail(TfCCOMPEDI& Form);

} // namespace pedidosCompra
