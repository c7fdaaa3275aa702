#pragma once
// The totals of a purchase order (PEDIDOC and its LPEDIDOC lines), of a
// goods receipt (ENTRADA and its LENTRADA lines) and of a supplier offer
// (OFERTAP and its LOFERTAP lines), and the state of a
// purchase order recomputed from its lines.
//
// Totals are worked out as purchase invoices are:
//   - line amounts are grouped by their pair of VAT and surcharge rates, in
//     the order in which each pair first appears; at most ten pairs, an
//     eleventh is refused (the answer is false and every total 0);
//   - the header's commercial, special and prompt-payment discounts apply
//     to each group's base, one after the other on the reduced base unless
//     PARAGENE.DtosCascadaCompra is "NO" (then all three on the same base);
//   - packaging and freight (when its terms are "En Factura") join the
//     group of the header's freight rates after the discounts, so they bear
//     none;
//   - the financing surcharge of each group is its base times the header's
//     rate; with PARAGENE.IVARgoFinanciacionCompra "SI" it is added to the
//     group's base (it bears VAT), otherwise it is a VAT-free base of its own;
//   - each group's VAT and surcharge are its base times its rates;
//     Impuestos is the sum of both, the total the bases plus Impuestos.
// Every amount is rounded to the document currency's decimals after each
// step; with "EnMonedaBase" in Params the line, packaging and freight
// amounts are first taken to the base currency at the document's rate
// (divided by it with PARAGENE.TipoCambioInvertido "SI") and everything is
// rounded to the base currency's decimals. "ExcluirAnulados" leaves the
// lines in state "Anulado" out.
// The rounding is the helpers' (RedondearDecimales), so the totals round
// exactly as every document line does; the base currency's decimals are the
// program's (TModuloDatos::DecimalesMonedaBase).
#include "platform/db/DbError.h"

#include <QHash>
#include <QList>
#include <QString>

namespace fw::db {
class TDbConnection;
}

namespace fw::funciones {

using fw::db::TDbConnection;
using fw::db::TDbError;

constexpr int kMaximoGruposIVA = 10;

struct TTotalesCompra {
    double ImporteDtoComercial = 0;
    double ImporteDtoEspecial = 0;
    double ImporteDtoPPago = 0;
    double ImporteRgoFinanciacion = 0;
    double BaseImponibleRgoFinanciacion = 0;
    double ImporteEmbalaje = 0;
    double ImportePortes = 0;
    double Subtotal = 0; // the sum of the line amounts
    double BaseImponible = 0;
    double Impuestos = 0;
    double Total = 0;
    int Grupos = 0;
    double BaseImponibleIVA[kMaximoGruposIVA] = {};
    double PorcentajeIVA[kMaximoGruposIVA] = {};
    double PorcentajeRgo[kMaximoGruposIVA] = {};
    double ImporteIVA[kMaximoGruposIVA] = {};
    double ImporteRgo[kMaximoGruposIVA] = {};
};

// The totals of purchase order NumeroPedido. False (and every total 0)
// when the order does not exist, a statement fails (the reason in *Error)
// or the lines carry more than ten rate pairs.
bool fnTalven_CalculaTotalesPedidoProveedor(TDbConnection& Conexion, int NumeroPedido, const QString& Params,
                                            TTotalesCompra& Totales, TDbError* Error = nullptr);
// The same for goods receipt NumeroRegistro.
bool fnTalven_CalculaTotalesRegEntrada(TDbConnection& Conexion, int NumeroRegistro, const QString& Params,
                                       TTotalesCompra& Totales, TDbError* Error = nullptr);

// The same for supplier offer NumeroOferta (OFERTAP and its LOFERTAP
// lines), which carries no packaging nor freight; its total is TotalOferta
// in the text form.
bool fnTalven_CalculaTotalesOfertaProveedor(TDbConnection& Conexion, int NumeroOferta, const QString& Params,
                                            TTotalesCompra& Totales, TDbError* Error = nullptr);

// A purchase invoice made of receipts: the lines of Lineas (receipt and
// line numbers) of the receipts of Registros, with each receipt's
// packaging and its freight when its terms are "En Factura" (no discount
// on them). The header's currency, rate, discounts, financing surcharge,
// freight rates and advance are those of the last receipt of Registros.
// On top of the documents' arithmetic:
//   - the financing surcharge is on base plus VAT when the supplier's
//     RgoFinancSBaseMasIVA is "SI";
//   - at most three rate pairs ("¡La factura tiene más de tres tipos de
//     IVA!" in *Error, nothing computed);
//   - the VAT the supplier charges by Origen: none for "Intracomunitario"
//     and "Plaza-Exenta", that of the second and third bases for
//     "Inversion SP" and "Intracomunitario SP", all of it otherwise; the
//     surcharge with it except for those four origins;
//   - a financing surcharge that bears no VAT is a VAT-free base of its
//     own, in the first of the three places that takes it (an empty base,
//     or a base without VAT); BasesInsuficientes when none does.
struct TTotalesFacturaCompra {
    TTotalesCompra Totales; // Total is the invoice's total
    int CodigoMoneda = 0;
    double Cambio = 0, DtoPPago = 0, RgoFinanciacion = 0, DtoComercial = 0, DtoEspecial = 0;
    double PorcentajeIVAPortes = 0, PorcentajeRgoPortes = 0, ImporteAnticipo = 0;
    QString Origen;
    bool BasesInsuficientes = false;
};
struct TLineaFacturaCompra {
    int NumeroRegistro = 0;
    int Linea = 0;
};
bool fnTalven_CalculaTotalesFacturaCompra(TDbConnection& Conexion, const QList<int>& Registros,
                                          const QList<TLineaFacturaCompra>& Lineas, int CodigoProveedor,
                                          const QString& Origen, TTotalesFacturaCompra& Totales,
                                          TDbError* Error = nullptr);
// The totals of many purchase invoices at once, as the routine above gives
// each: the receipts' headers and lines read a few statements for all.
// False when a read failed (its reason in Error); each invoice's Correctos
// false, with its reason, when its totals are refused.
struct TFacturaCompraTotales {
    QList<int> Registros;
    QList<TLineaFacturaCompra> Lineas;
    int CodigoProveedor = 0;
    TTotalesFacturaCompra Totales;
    bool Correctos = false;
    TDbError Error;
};
bool CalculaTotalesFacturasCompra(TDbConnection& Conexion, QList<TFacturaCompraTotales>& Facturas,
                                  const QString& Origen, TDbError* Error = nullptr);
// The documents whose totals the batch form works out.
enum class TDocumentoCompra { Pedido, RegistroEntrada, Oferta };

// The totals of many documents of one kind at once, by number: the same
// figures as the routines above give one by one (the same rules and
// rounding), from a few grouped readings of their headers and lines and
// one of the parameters and currencies. A document that does not exist,
// or that one by one would answer false, has no entry. False (Totales
// empty) when a statement fails, the reason in *Error.
bool CalculaTotalesDocumentosCompra(TDbConnection& Conexion, TDocumentoCompra Documento, const QList<int>& Numeros,
                                    const QString& Params, QHash<int, TTotalesCompra>& Totales,
                                    TDbError* Error = nullptr);

// The totals as the text of Name=Value lines (CR LF) the callers of the
// database function read: the names of TTotalesCompra, TotalPedido for the
// total, the groups numbered from 1 (BaseImponible1, PorcentajeIVA1…),
// numbers with "." as the decimal point.
QString TextoTotalesCompra(const TTotalesCompra& Totales, const QString& NombreTotal);

// Recomputes PEDIDOC.Estado of an order from its lines that are not
// "Anulado": "Terminado" when all of them are, "Previsto" when all of them
// are, "Pendiente" otherwise; an order without such lines keeps its state.
// Answers the empty text, or "Error: " and the reason.
QString spTalven_SetEstadoPedidoC(TDbConnection& Conexion, int NumeroPedido);

} // namespace fw::funciones
