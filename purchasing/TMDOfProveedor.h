#pragma once
// What purchasing reads of the suppliers' offers: the quantity of an offer
// line still to order and the quantity purchase orders already took
// (LPEDIDOC lines pointing at it by NumeroOferta and LineaOferta).
namespace TMDOfProveedor {

// For an existing offer line in state "Ofertada": its quantity less what
// the orders took, when positive; 0 otherwise (also offer 0, "Aceptada").
double CantidadPteRecibirOferta(int NumeroOferta, int Linea);
// For an existing offer line: what the orders took; 0 otherwise.
double CantidadRecibidaOferta(int NumeroOferta, int Linea);

} // namespace TMDOfProveedor
