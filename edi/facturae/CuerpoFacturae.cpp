// The body of the Facturae invoice: its taxes, totals with the general
// discounts and charges, its lines, the payment instalments, the legal
// literal of a reverse-charge invoice and the additional information.
#include "data/TModuloDatos.h"
#include "edi/facturae/DocumentoFacturae.h"
#include "helpers/Mensajes.h"
#include "helpers/Textos.h"
#include "platform/format/Redondeo.h"
#include "platform/format/Regional.h"
#include "sales/TMDFacturacion.h"

#include <tuple>

namespace Facturae {

namespace {

// TTextoFacturae::Texto() cuts to these lengths before it escapes, so they count the characters a
// reader sees. The second one bounds both a line's description and the invoice's additional
// information.
constexpr int kMaxReferencia = 20;
constexpr int kMaxDescripcion = 2500;

// The references of a line and the customer's key that names each.
struct TReferenciaLinea {
    const char* Clave;
    const char* Elemento;
};
// EscribirLinea() writes the elements in the order of this table, which is the order the schema's
// sequence asks for; a new entry has to go in its schema position, not at the end by default.
constexpr TReferenciaLinea kReferencias[] = {
    {"FacturaEIssuerContractReference", "IssuerContractReference"},
    {"FacturaEIssuerTransactionReference", "IssuerTransactionReference"},
    {"FacturaEReceiverContractReference", "ReceiverContractReference"},
    {"FacturaEReceiverTransactionReference", "ReceiverTransactionReference"},
};
// It is kept out of the table because it has a fallback of its own, but it counts as the fifth
// reference when EscribirLinea() checks whether the customer names them all.
const char* const kClaveArchivo = "FacturaEFileReference";

// "S/Pedido" is the customer's order reference of the line, "N/Pedido" its
// order number; anything else stands as it is.
QString ValorReferencia(const QString& Valor, const TFilaEDI& Linea)
{
    // The match is exact, capitals included. The two keywords can give an empty text when the
    // line's field is blank, and the callers then leave the element out.
    if (Valor == QLatin1String("S/Pedido"))
        return Linea.Texto(QStringLiteral("SuPedido")).trimmed();
    if (Valor == QLatin1String("N/Pedido"))
        return Linea.Texto(QStringLiteral("NumeroRegistro")).trimmed();
    return Valor;
}

// Inside an open "Tax": its code, rate, base and amount, as every tax entry
// of the document writes them, outputs and withholdings alike.
void EscribirDatosImpuesto(TTextoFacturae& t, const QString& Codigo, double Tipo, double Base, double Cuota)
{
    // The caller opens and closes "Tax", so it can still add elements after the amount, as the
    // equivalence surcharge does.
    t.Texto(QStringLiteral("TaxTypeCode"), Codigo);
    t.Numero(QStringLiteral("TaxRate"), Tipo);
    t.Abrir(QStringLiteral("TaxableBase"));
    t.Numero(QStringLiteral("TotalAmount"), Base);
    t.Cerrar();
    t.Abrir(QStringLiteral("TaxAmount"));
    t.Numero(QStringLiteral("TotalAmount"), Cuota);
    t.Cerrar();
}

// The invoice row keeps up to three tax rates in numbered columns, and each one in use becomes a
// "Tax". With BaseImponible1 = 100, PorcentajeIVA1 = 21 and ImporteIVA1 = 21, and the other two
// bases at zero, a single entry is written.
void EscribirImpuestos(TTextoFacturae& t, const TFilaEDI& f)
{
    t.Abrir(QStringLiteral("TaxesOutputs"));
    for (int k = 1; k <= 3; ++k) {
        const QString n = QString::number(k);
        // Only an exact zero marks an unused column set; the negative base of a credit is still
        // written.
        if (f.Numero(QStringLiteral("BaseImponible") + n) == 0)
            continue;
        const double iva = f.Numero(QStringLiteral("ImporteIVA") + n);
        const double rgo = f.Numero(QStringLiteral("ImporteRgo") + n);
        t.Abrir(QStringLiteral("Tax"));
        // The tax code here follows the amount of IVA, while EscribirLinea() chooses it by the
        // line's rate.
        EscribirDatosImpuesto(t, iva != 0 ? QStringLiteral("01") : QStringLiteral("07"),
                              f.Numero(QStringLiteral("PorcentajeIVA") + n), f.Numero(QStringLiteral("BaseImponible") + n),
                              iva);
        // The surcharge belongs to the same "Tax" as the IVA it goes with, after its amount, so it
        // must be written before the entry is closed.
        if (rgo != 0) {
            t.Numero(QStringLiteral("EquivalenceSurcharge"), f.Numero(QStringLiteral("PorcentajeRgo") + n));
            t.Abrir(QStringLiteral("EquivalenceSurchargeAmount"));
            t.Numero(QStringLiteral("TotalAmount"), rgo);
            t.Cerrar();
        }
        t.Cerrar();
    }
    t.Cerrar();
}

// The income-tax withholding, a tax withheld ("04") at its rate on the base
// it was taken on; nothing when the invoice withholds nothing.
constexpr const char* kRetencionIRPF = "04";

void EscribirRetenciones(TTextoFacturae& t, const TFacturaeEnCurso& d)
{
    const TFilaEDI& f = d.Factura;
    const double retenido = f.Numero(QStringLiteral("ImporteRetencionIRPF"));
    if (retenido == 0)
        return;
    t.Abrir(QStringLiteral("TaxesWithheld"));
    t.Abrir(QStringLiteral("Tax"));
    EscribirDatosImpuesto(t, QLatin1String(kRetencionIRPF), f.Numero(QStringLiteral("PorcentajeRetencionIRPF")),
                          d.BaseRetenida, retenido);
    t.Cerrar();
    t.Cerrar();
}

// The discounts and charges are detailed first and totalled afterwards, because the schema fixes
// that sequence. What is payable comes from TotalesFacturae(), the same function that feeds the
// batch in the file header, so the two places cannot disagree.
void EscribirTotales(TTextoFacturae& t, const TFilaEDI& f)
{
    const auto n = [&f](const char* Campo) { return f.Numero(QLatin1String(Campo)); };
    const double dtoComercial = n("ImporteDtoComercial"), dtoEspecial = n("ImporteDtoEspecial"),
                 dtoPPago = n("ImporteDtoPPago");
    const double rgoFinanciacion = n("ImporteRgoFinanciacion"), portes = n("ImportePortes"),
                 embalaje = n("ImporteEmbalaje"), seguros = n("Seguros"), fletes = n("Fletes");
    const TTotalesFacturae totales = TotalesFacturae(f);
    // Each flag is tested twice, for the detail block and for its total further down, so that the
    // two appear or are missing together.
    const bool descuentos = dtoComercial != 0 || dtoEspecial != 0 || dtoPPago != 0;
    const bool cargos = rgoFinanciacion != 0 || portes != 0 || embalaje != 0 || seguros != 0 || fletes != 0;

    t.Abrir(QStringLiteral("InvoiceTotals"));
    t.Numero(QStringLiteral("TotalGrossAmount"), n("ImporteBruto"));
    if (descuentos) {
        t.Abrir(QStringLiteral("GeneralDiscounts"));
        const std::tuple<const char*, const char*, double> lista[] = {
            {"Descuento Comercial", "DtoComercial", dtoComercial},
            {"Descuento Especial", "DtoEspecial", dtoEspecial},
            {"Descuento Pronto Pago", "DtoPPago", dtoPPago}};
        // Each entry pairs a reason with the column of its rate and its amount. The amount
        // decides: a discount with a rate but no amount is left out.
        for (const auto& [motivo, tasa, importe] : lista) {
            if (importe == 0)
                continue;
            t.Abrir(QStringLiteral("Discount"));
            t.Texto(QStringLiteral("DiscountReason"), QString::fromUtf8(motivo));
            t.Numero(QStringLiteral("DiscountRate"), n(tasa), 4);
            t.Numero(QStringLiteral("DiscountAmount"), importe, 6);
            t.Cerrar();
        }
        t.Cerrar();
    }
    if (cargos) {
        t.Abrir(QStringLiteral("GeneralSurcharges"));
        const std::tuple<const char*, const char*, double> lista[] = {
            {"Recargo Financiero", "RgoFinanciacion", rgoFinanciacion},
            {"Portes", nullptr, portes},
            {"Embalajes", nullptr, embalaje},
            {"Seguros", nullptr, seguros},
            {"Fletes", nullptr, fletes}};
        // Only the financial surcharge has a rate column. The null pointer marks the others, and
        // it has to be tested before n() is called, since n() would build a column name from it.
        for (const auto& [motivo, tasa, importe] : lista) {
            if (importe == 0)
                continue;
            t.Abrir(QStringLiteral("Charge"));
            t.Texto(QStringLiteral("ChargeReason"), QString::fromUtf8(motivo));
            if (tasa)
                t.Numero(QStringLiteral("ChargeRate"), n(tasa), 4);
            t.Numero(QStringLiteral("ChargeAmount"), importe, 6);
            t.Cerrar();
        }
        t.Cerrar();
    }
    // The sum is taken over the unrounded fields and rounded once on writing: 10 commercial, 0
    // special and 5 for prompt payment give 15.
    if (descuentos)
        t.Numero(QStringLiteral("TotalGeneralDiscounts"), dtoComercial + dtoEspecial + dtoPPago);
    if (cargos)
        t.Numero(QStringLiteral("TotalGeneralSurcharges"), rgoFinanciacion + portes + embalaje + seguros + fletes);
    t.Numero(QStringLiteral("TotalGrossAmountBeforeTaxes"),
             n("BaseImponible1") + n("BaseImponible2") + n("BaseImponible3"));
    // The equivalence surcharges count as output tax: an IVA of 21.00 with a surcharge of 5.20
    // gives 26.20.
    t.Numero(QStringLiteral("TotalTaxOutputs"), n("ImporteIVA1") + n("ImporteIVA2") + n("ImporteIVA3")
                                                    + n("ImporteRgo1") + n("ImporteRgo2") + n("ImporteRgo3"));
    t.Numero(QStringLiteral("TotalTaxesWithheld"), totales.Retenido);
    // This total already has the withholding taken off, so it is lower than the row's TotalFactura
    // when income tax is withheld.
    t.Numero(QStringLiteral("InvoiceTotal"), totales.TotalFactura);
    // The advance is written as a single payment dated as the invoice itself. Its total is a
    // separate element that follows the outstanding amount, hence the second test of the same
    // value below.
    if (totales.Anticipo != 0) {
        t.Abrir(QStringLiteral("PaymentsOnAccount"));
        t.Abrir(QStringLiteral("PaymentOnAccount"));
        t.Fecha(QStringLiteral("PaymentOnAccountDate"), f.Fecha(QStringLiteral("Fecha")).date());
        t.Numero(QStringLiteral("PaymentOnAccountAmount"), totales.Anticipo);
        t.Cerrar();
        t.Cerrar();
    }
    t.Numero(QStringLiteral("TotalOutstandingAmount"), totales.Pendiente);
    if (totales.Anticipo != 0)
        t.Numero(QStringLiteral("TotalPaymentsOnAccount"), totales.Anticipo);
    t.Numero(QStringLiteral("TotalExecutableAmount"), totales.Ejecutable);
    t.Cerrar();
}

// The decimals of a delivery note's currency, read from its row now.
int DecimalesMonedaLinea(int CodigoMoneda)
{
    // A null must not reach toInt(), which would give 0 and round the line to whole units. Without
    // a usable row the data module answers, and without that module two decimals are taken. The
    // query runs once for each line written.
    const QVariant v =
        GrabacionEDI::ValorEDI(QStringLiteral("SELECT Decimales FROM MONEDA WHERE Codigo = ?"), {CodigoMoneda});
    if (v.isValid() && !v.isNull())
        return v.toInt();
    return ModuloDatos ? ModuloDatos->DecimalesMoneda(CodigoMoneda) : 2;
}

// Writes one "InvoiceLine" from its row, in the schema's order: references, delivery note,
// description, quantity and price, cost, discounts, gross amount, taxes and date. The invoice is
// needed too, for the customer's instructions and the withholding rate.
void EscribirLinea(TTextoFacturae& t, const TFilaEDI& l, const TFacturaeEnCurso& d)
{
    const QString instrucciones = d.Factura.Texto(QStringLiteral("Instrucciones"));
    const auto n = [&l](const char* Campo) { return l.Numero(QLatin1String(Campo)); };
    t.Abrir(QStringLiteral("InvoiceLine"));
    // The contract and transaction references the customer asks for.
    bool todas = true;
    for (const auto& r : kReferencias) {
        QString valor;
        ValorParametro(QLatin1String(r.Clave), instrucciones, valor);
        // The test looks at the customer's setting before it is translated: a reference set to
        // "S/Pedido" counts as named even when this line has no order and the element is left out.
        todas = todas && !valor.isEmpty();
        valor = ValorReferencia(valor, l);
        if (!valor.isEmpty())
            t.Texto(QLatin1String(r.Elemento), valor, kMaxReferencia);
    }
    // The file reference: a fixed text stands only when the customer names
    // all five references; otherwise the customer's order reference.
    QString archivo;
    // With all five named and a file reference of "EXP-7", "EXP-7" is written; if one of the other
    // four is missing, the line's SuPedido takes its place. The two keywords are honoured in
    // either case.
    ValorParametro(QLatin1String(kClaveArchivo), instrucciones, archivo);
    todas = todas && !archivo.isEmpty();
    if (archivo == QLatin1String("S/Pedido") || archivo == QLatin1String("N/Pedido"))
        archivo = ValorReferencia(archivo, l);
    else if (!todas || archivo.isEmpty())
        archivo = l.Texto(QStringLiteral("SuPedido")).trimmed();
    if (!archivo.isEmpty())
        t.Texto(QStringLiteral("FileReference"), archivo, kMaxReferencia);

    t.Abrir(QStringLiteral("DeliveryNotesReferences"));
    t.Abrir(QStringLiteral("DeliveryNote"));
    t.Texto(QStringLiteral("DeliveryNoteNumber"), l.Texto(QStringLiteral("NumeroAlbaran")).trimmed(), 30);
    t.Cerrar();
    t.Cerrar();

    const QString descripcion = l.Texto(QStringLiteral("Descripcion"));
    QString item;
    // A blank stands in for a missing description so that the element is not empty; the extended
    // description is not added in that case.
    if (descripcion.isEmpty())
        item = QStringLiteral(" ");
    else if (d.DescripcionesAmpliadas)
        item = descripcion + u' ' + l.Texto(QStringLiteral("DescripcionAmpliada"));
    else
        item = descripcion;
    t.Texto(QStringLiteral("ItemDescription"), item, kMaxDescripcion);

    const double cantidad = n("Cantidad"), precio = n("Precio"), importe = n("Importe");
    // Only the cost and the gross amount depend on this; quantity, price, discounts and taxes
    // still come from the row.
    const bool sinImportes = l.Numero(QStringLiteral("Linea")) >= 9000;
    const int decimales = DecimalesMonedaLinea(l.Valor(QStringLiteral("CodigoMoneda")).toInt());
    t.Numero(QStringLiteral("Quantity"), cantidad);
    t.Texto(QStringLiteral("UnitOfMeasure"), QStringLiteral("01"));
    t.Numero(QStringLiteral("UnitPriceWithoutTax"), precio, 6);
    // The lines from 9000 on carry no cost nor gross amount: "0", which the
    // 3.2 schema only takes with its six decimals.
    const QString cero = d.Version == QLatin1String("3.2") ? QStringLiteral("0.000000") : QStringLiteral("0");
    // The cost is rounded to the currency's decimals first and then written with six: 3 units at
    // 1.2345 make 3.7035, which with two decimals is written as 3.700000.
    if (sinImportes)
        t.Texto(QStringLiteral("TotalCost"), cero);
    else
        t.Numero(QStringLiteral("TotalCost"),
                 RedondearDecimales(decimales, static_cast<long double>(cantidad) * precio), 6);

    t.Abrir(QStringLiteral("DiscountsAndRebates"));
    const double dtos[] = {n("Dto1"), n("Dto2"), n("Dto3")};
    // A line without discounts still carries one "Discount" at zero, so the block is not left
    // empty.
    if (dtos[0] == 0 && dtos[1] == 0 && dtos[2] == 0) {
        t.Abrir(QStringLiteral("Discount"));
        t.Texto(QStringLiteral("DiscountReason"), QStringLiteral("Descuento"));
        t.Texto(QStringLiteral("DiscountRate"), QStringLiteral("0.0000"));
        t.Texto(QStringLiteral("DiscountAmount"), QStringLiteral("0.000000"));
        t.Cerrar();
    } else {
        // The amounts come back in the order of the three rates, so the same index serves both
        // arrays.
        const auto importes = DescuentosLineaFacturae(cantidad, precio, importe, dtos[0], dtos[1], dtos[2], decimales);
        for (int k = 0; k < 3; ++k) {
            if (dtos[k] == 0)
                continue;
            t.Abrir(QStringLiteral("Discount"));
            t.Texto(QStringLiteral("DiscountReason"), QStringLiteral("Descuento Artículo"));
            t.Numero(QStringLiteral("DiscountRate"), dtos[k], 4);
            t.Numero(QStringLiteral("DiscountAmount"), importes.at(k), 6);
            t.Cerrar();
        }
    }
    t.Cerrar();
    // This is the line's net amount, after its discounts, whereas the cost above is before them.
    if (sinImportes)
        t.Texto(QStringLiteral("GrossAmount"), cero);
    else
        t.Numero(QStringLiteral("GrossAmount"), importe, 6);

    // The line's share of the withholding, as its output tax is written: for
    // information, on its own amount.
    if (d.Factura.Numero(QStringLiteral("ImporteRetencionIRPF")) != 0) {
        // The invoice's amount opens the block and its rate gives the share: 200 at 15 % withholds
        // 30. The withholding stands before the output tax, the reverse of the order at invoice
        // level.
        const double retencion = d.Factura.Numero(QStringLiteral("PorcentajeRetencionIRPF"));
        t.Abrir(QStringLiteral("TaxesWithheld"));
        t.Abrir(QStringLiteral("Tax"));
        EscribirDatosImpuesto(t, QLatin1String(kRetencionIRPF), retencion, importe, importe * retencion / 100);
        t.Cerrar();
        t.Cerrar();
    }
    const double iva = n("PorcentajeIVA");
    t.Abrir(QStringLiteral("TaxesOutputs"));
    t.Abrir(QStringLiteral("Tax"));
    EscribirDatosImpuesto(t, iva != 0 ? QStringLiteral("01") : QStringLiteral("07"), iva, importe, importe * iva / 100);
    t.Cerrar();
    t.Cerrar();
    // The date is optional in the schema, so an invalid one leaves the element out and an empty
    // date never gets written.
    const QDateTime fecha = l.Fecha(QStringLiteral("Fecha"));
    if (fecha.isValid())
        t.Fecha(QStringLiteral("TransactionDate"), fecha.date());
    t.Cerrar();
}

// Without instalments the whole block is omitted, since "PaymentDetails" cannot stand empty.
void EscribirVencimientos(TTextoFacturae& t, const TFacturaeEnCurso& d)
{
    if (d.Vencimientos.isEmpty())
        return;
    // The means of payment is a property of the invoice, worked out once and repeated in each
    // instalment. It is empty when the code is not a valid one.
    const QString medio = MedioPagoFacturae(d.Factura.Texto(QStringLiteral("CodigoPagoFacturae")).trimmed());
    // For these means the IBAN is written as the account to be debited; with another one, or none,
    // it is the account to be credited.
    static const QStringList kCargoEnCuenta = {"02", "03", "05", "08", "09", "10"};
    t.Abrir(QStringLiteral("PaymentDetails"));
    for (const TFilaEDI& v : d.Vencimientos) {
        const QDate vence = v.Fecha(QStringLiteral("FechaVencimiento")).date();
        t.Abrir(QStringLiteral("Installment"));
        t.Fecha(QStringLiteral("InstallmentDueDate"), vence);
        t.Numero(QStringLiteral("InstallmentAmount"), v.Numero(QStringLiteral("Importe")));
        t.Texto(QStringLiteral("PaymentMeans"), medio);
        const QString iban = v.Texto(QStringLiteral("CodigoIBAN")).trimmed();
        // A missing IBAN does not stop the document: the user is warned with the due date, and the
        // instalment is written without an account.
        if (iban.isEmpty()) {
            MensajeAviso(QStringLiteral("No se ha indicado el Código IBAN para el vencimiento del ")
                         + fw::FechaRegional(vence));
        } else {
            t.Abrir(kCargoEnCuenta.contains(medio) ? QStringLiteral("AccountToBeDebited")
                                                   : QStringLiteral("AccountToBeCredited"));
            t.Texto(QStringLiteral("IBAN"), iban, 34);
            t.Cerrar();
        }
        t.Cerrar();
    }
    t.Cerrar();
}

// May stop to ask the user a question, so it needs someone at the screen. The legal literal goes
// first because the schema places it before the additional data.
void EscribirDatosAdicionales(TTextoFacturae& t, const TFacturaeEnCurso& d)
{
    if (d.Factura.Texto(QStringLiteral("OrigenCliente")).trimmed() == QLatin1String("Inversion SP")) {
        t.Abrir(QStringLiteral("LegalLiterals"));
        t.Texto(QStringLiteral("LegalReference"),
                QStringLiteral("Se invierte el sujeto pasivo según el artículo 19.12 de la Ley 20/1991"));
        t.Cerrar();
    }
    QString adicional;
    // The TicketBAI identifier has preference. If the service is not set, answers false or returns
    // blanks, the text stays empty and the question below is asked.
    if (TMDFacturacion::ParametroGeneral("TieneTicketBAI") == QLatin1String("SI")) {
        if (const auto& identificador = TMDFacturacion::ServiciosFiscales().GetIdentificadorTBAI) {
            QString id, qr;
            if (identificador(d.NumeroFactura, id, qr))
                adicional = id.trimmed();
        }
    }
    // The answer starts as "NO", so the text is added only when the dialog changes it to "SI";
    // invoice 1234 then gives "Factura 1234".
    if (adicional.isEmpty()) {
        QString respuesta = QStringLiteral("NO");
        MensajeConfirmacion(QStringLiteral("¿Desea incorporar el concepto de la factura?"), QStringLiteral("NO"),
                            respuesta);
        if (respuesta == QLatin1String("SI"))
            adicional = QStringLiteral("Factura ") + QString::number(d.NumeroFactura);
    }
    if (!adicional.isEmpty()) {
        t.Abrir(QStringLiteral("AdditionalData"));
        t.Texto(QStringLiteral("InvoiceAdditionalInformation"), adicional, kMaxDescripcion);
        t.Cerrar();
    }
}

} // namespace

// Continues inside the "Invoice" element that EscribirCabeceraFacturae() leaves open and
// EscribirCierreFacturae() closes. The calls follow the schema's sequence and cannot be reordered.
// Each writer must close all it opens, because the closing tags are taken from the shared stack of
// open elements.
void EscribirCuerpoFacturae(TTextoFacturae& t, const TFacturaeEnCurso& d)
{
    EscribirImpuestos(t, d.Factura);
    EscribirRetenciones(t, d);
    EscribirTotales(t, d.Factura);
    t.Abrir(QStringLiteral("Items"));
    for (const TFilaEDI& l : d.Lineas)
        EscribirLinea(t, l, d);
    t.Cerrar();
    EscribirVencimientos(t, d);
    EscribirDatosAdicionales(t, d);
}

} // namespace Facturae
