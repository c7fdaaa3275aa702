#pragma once
#include <QDate>
#include <QString>

// The purchasing module's registration at start-up: its data module is
// created after the warehouse's.
void RegistrarModuloCompras();
// The purchasing printouts and selection windows, by class name.
void RegistrarListadosCompras();
// Opens the order printout on one order (under the right of its title),
// as the maintenance plan asks after generating an order. The order window
// gives the lines to print ("Todas", or numbers each followed by ",") and
// keeps the selection to the order's own date.
void ImprimirPedidoProveedor(int NumeroPedido, const QString& LineasAImprimir = QStringLiteral("Todas"),
                             bool SoloFechaPedido = false);
// Opens the offer printout on one offer (under the right of its title):
// Directa prints it at once, without preview, and closes the window.
void ImprimirOfertaProveedor(int NumeroOferta, bool Directa);
// Opens the purchase-invoice printout on one invoice (under the right of
// its title): its number and supplier as both bounds, and its date as both
// bounds when given.
void ImprimirFacturaCompra(int CodigoProveedor, const QString& NumeroFactura, const QDate& Fecha);
