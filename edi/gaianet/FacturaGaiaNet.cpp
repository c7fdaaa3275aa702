// The sales invoice as the platform's invoice document, its amounts those
// stored in the invoice row.
#include "edi/gaianet/DocumentoGaiaNet.h"
#include "edi/gaianet/DocumentosGaiaNet.h"
#include "helpers/Mensajes.h"

namespace TMDOdette {

using GaiaNet::TAtributos;
using GaiaNet::TDocumentoGaiaNet;

// Builds the invoice in d from top to bottom and saves it as the last step. Resultado is emptied
// first and set only by that save, so every early return leaves it empty, even when part of the
// document has been built. The element order is the order of the calls, and each Abrir needs its
// Cerrar at the right depth.
void GenerarFacturaGaiaNet(int NumeroFactura, QString& Resultado)
{
    Resultado.clear();
    TFilaEDI f;
    // The outer joins keep the invoice readable when its payment method or customer record no
    // longer exists. The customer's columns get the CL prefix because the invoice has columns of
    // the same names, and both sets are needed below.
    if (!GrabacionEDI::LeerFilaEDI(
            QStringLiteral(
                "SELECT F.NumeroFactura, F.Fecha, F.CIF, F.Nombre, F.Direccion, F.CodigoPostal, F.Pais, F.Poblacion, "
                "F.Provincia, F.DtoComercial, F.DtoEspecial, F.DtoPPago, F.RgoFinanciacion, F.ImporteDtoComercial, "
                "F.ImporteDtoEspecial, F.ImporteDtoPPago, F.ImporteRgoFinanciacion, F.ImporteBruto, "
                "F.BaseImponible1, F.BaseImponible2, F.BaseImponible3, F.PorcentajeIVA1, F.PorcentajeIVA2, "
                "F.PorcentajeIVA3, F.ImporteIVA1, F.ImporteIVA2, F.ImporteIVA3, F.PorcentajeRgo1, F.PorcentajeRgo2, "
                "F.PorcentajeRgo3, F.ImporteRgo1, F.ImporteRgo2, F.ImporteRgo3, F.TotalFactura, F.ImportePortes, "
                "FP.SituacionEfectoPago, CL.CIF AS CLCIF, CL.Nombre AS CLNombre, CL.Direccion AS CLDireccion, "
                "CL.CodigoPostal AS CLCodigoPostal, CL.Pais AS CLPais, CL.Poblacion AS CLPoblacion, "
                "CL.Provincia AS CLProvincia FROM FACTURA F LEFT OUTER JOIN MONEDA M ON F.CodigoMoneda = M.Codigo "
                "LEFT OUTER JOIN FPAGO FP ON F.CodigoFPago = FP.Codigo "
                "LEFT OUTER JOIN CLIENTE CL ON F.CodigoCliente = CL.Codigo WHERE F.NumeroFactura = ?"),
            {NumeroFactura}, f))
        return;
    // An empty answer here leaves the whole Pago block out further down, due dates included.
    const QString forma =
        GaiaNet::FormaPagoGaiaNet(f.Texto(QStringLiteral("SituacionEfectoPago")),
                                  QStringLiteral("Iniciativa Proveedor"), QStringLiteral("Iniciativa Propia"));
    const TFilaEDI empresa = GrabacionEDI::EmpresaEDI();
    // Both tax ids are checked before the document is started. The one required of the customer is
    // that of the invoice row, the same that is written for DestinoFactura, not that of the
    // customer record.
    if (empresa.Texto(QStringLiteral("CIF")).isEmpty()) {
        MensajeAviso(QStringLiteral("Debe definir el CIF de su empresa en Parámetros Globales"));
        return;
    }
    if (f.Texto(QStringLiteral("CIF")).isEmpty()) {
        MensajeAviso(QStringLiteral("El cliente no tiene el CIF definido"));
        return;
    }
    const auto n = [&](const QString& Campo) { return f.Numero(Campo); };
    const double total = n(QStringLiteral("TotalFactura"));

    TDocumentoGaiaNet d;
    d.Declaracion();
    d.Abrir(QStringLiteral("Factura"));
    // The sign of the total alone decides the type: -50 gives CREDIT_NOTE, 0 and 120 give
    // COMMERCIAL. The amounts further down are written with the sign they have in the row.
    d.Abrir(QStringLiteral("InfoGeneral"),
            {{"tipo", total < 0 ? "CREDIT_NOTE" : "COMMERCIAL"}, {"funcion", "ORIGINAL"}, {"moneda", "EUR"}});
    d.Texto(QStringLiteral("NumeroFactura"), f.Texto(QStringLiteral("NumeroFactura")));
    d.Fecha(QStringLiteral("Fecha"), f.Fecha(QStringLiteral("Fecha")));
    d.Abrir(QStringLiteral("Entidades"));
    d.Abrir(QStringLiteral("Tramitador"));
    d.EntidadEmpresa(empresa);
    // A single value is wanted from PARAGENE, so the row with the lowest IdRegistro is taken.
    const QString registro = GrabacionEDI::ValorEDI(QStringLiteral("SELECT DatosRegistroMercantil FROM PARAGENE "
                                                                   "ORDER BY IdRegistro LIMIT 1"),
                                                    {})
                                 .toString();
    d.Texto(QStringLiteral("IdentifacionFiscal"), empresa.Texto(QStringLiteral("CIF")));
    d.Texto(QStringLiteral("DatosRegistroMercantil"), registro);
    d.Cerrar();
    // The destination uses the name and address stored in the invoice, whereas Comprador below
    // uses the customer's current record. The two can differ if the customer's data changed after
    // invoicing.
    d.Abrir(QStringLiteral("DestinoFactura"));
    d.Entidad(f.Texto(QStringLiteral("CIF")), f.Texto(QStringLiteral("Nombre")), f.Texto(QStringLiteral("Direccion")),
              f.Texto(QStringLiteral("CodigoPostal")), f.Texto(QStringLiteral("Pais")),
              f.Texto(QStringLiteral("Provincia")), f.Texto(QStringLiteral("Poblacion")));
    d.Texto(QStringLiteral("IdentifacionFiscal"), f.Texto(QStringLiteral("CIF")));
    d.Cerrar();
    d.Abrir(QStringLiteral("Comprador"));
    d.Entidad(f.Texto(QStringLiteral("CLCIF")), f.Texto(QStringLiteral("CLNombre")),
              f.Texto(QStringLiteral("CLDireccion")), f.Texto(QStringLiteral("CLCodigoPostal")),
              f.Texto(QStringLiteral("CLPais")), f.Texto(QStringLiteral("CLProvincia")),
              f.Texto(QStringLiteral("CLPoblacion")));
    d.Cerrar();
    d.Abrir(QStringLiteral("Vendedor"));
    d.EntidadEmpresa(empresa);
    d.Cerrar();
    d.Cerrar(); // Entidades

    const double bruto = n(QStringLiteral("ImporteBruto"));
    const double bases =
        n(QStringLiteral("BaseImponible1")) + n(QStringLiteral("BaseImponible2")) + n(QStringLiteral("BaseImponible3"));
    GaiaNet::TDescuentosCabecera dc;
    // The discounts are stated on the gross amount and the financing charge on the sum of the
    // taxable bases. With a gross of 1000 and bases adding up to 950, the discounts refer to 1000
    // and the charge to 950.
    dc.BaseDescuentos = bruto;
    dc.BaseFinanciacion = bases;
    dc.DtoComercial = n(QStringLiteral("DtoComercial"));
    dc.ImporteDtoComercial = n(QStringLiteral("ImporteDtoComercial"));
    dc.DtoEspecial = n(QStringLiteral("DtoEspecial"));
    dc.ImporteDtoEspecial = n(QStringLiteral("ImporteDtoEspecial"));
    dc.DtoPPago = n(QStringLiteral("DtoPPago"));
    dc.ImporteDtoPPago = n(QStringLiteral("ImporteDtoPPago"));
    dc.RgoFinanciacion = n(QStringLiteral("RgoFinanciacion"));
    dc.ImporteRgoFinanciacion = n(QStringLiteral("ImporteRgoFinanciacion"));
    dc.ImportePortes = n(QStringLiteral("ImportePortes"));
    d.DescuentosCargosCabecera(dc, GaiaNet::kEuro);
    double impuestos = 0;
    d.Abrir(QStringLiteral("ListImpuestos"));
    // The three tax slots of the row are read by building the column name from k, so these names
    // must match the numbered columns of the SELECT.
    for (int k = 1; k <= 3; ++k) {
        const double base = n(QStringLiteral("BaseImponible%1").arg(k));
        const double iva = n(QStringLiteral("ImporteIVA%1").arg(k));
        const double rgo = n(QStringLiteral("ImporteRgo%1").arg(k));
        // Added before the zero-base check, so the tax total covers all three slots, even one that
        // gets no entry in the list. A slot with VAT 21 and surcharge 5.20 adds 26.20.
        impuestos += iva + rgo;
        if (base == 0)
            continue;
        d.Impuesto(QStringLiteral("VAT"), base, n(QStringLiteral("PorcentajeIVA%1").arg(k)), iva, GaiaNet::kEuro);
        // The surcharge is a separate RE entry on the same base as the VAT, written only when
        // there is an amount. A base of 100 with VAT 21 and surcharge 5.20 gives two entries, both
        // with base 100.
        if (rgo != 0)
            d.Impuesto(QStringLiteral("RE"), base, n(QStringLiteral("PorcentajeRgo%1").arg(k)), rgo, GaiaNet::kEuro);
    }
    d.Cerrar();
    d.Abrir(QStringLiteral("Totales"));
    d.Numero(QStringLiteral("ImporteNeto"), bruto, GaiaNet::kEuro);
    d.Numero(QStringLiteral("BaseImponible"), bases, GaiaNet::kEuro);
    d.Numero(QStringLiteral("ImporteImpuestos"), impuestos, GaiaNet::kEuro);
    // The amount payable is the stored total of the invoice. It is not recalculated from the bases
    // and taxes above, so it agrees with what the program recorded.
    d.Numero(QStringLiteral("ImportePagar"), total, GaiaNet::kEuro);
    d.Cerrar();
    if (!forma.isEmpty()) {
        QList<TFilaEDI> cobros;
        // A failed read gives up the whole document, so that no invoice goes out without its due
        // dates. A successful read with no rows is accepted: Forma is then written without a
        // ListVencimientos.
        if (!GrabacionEDI::LeerFilasEDI(QStringLiteral("SELECT NumeroOrden, Importe, FechaVencimiento FROM COBRO "
                                                       "WHERE NumeroEfecto = ? ORDER BY NumeroOrden"),
                                        {NumeroFactura}, cobros))
            return;
        d.Abrir(QStringLiteral("Pago"));
        d.Texto(QStringLiteral("Forma"), forma);
        if (!cobros.isEmpty()) {
            d.Abrir(QStringLiteral("ListVencimientos"));
            for (const TFilaEDI& c : cobros) {
                d.Abrir(QStringLiteral("Vencimiento"), {{"numeroVencimiento", c.Texto(QStringLiteral("NumeroOrden"))}});
                d.Numero(QStringLiteral("Importe"), c.Numero(QStringLiteral("Importe")), GaiaNet::kEuro);
                d.Fecha(QStringLiteral("Fecha"), c.Fecha(QStringLiteral("FechaVencimiento")));
                d.Cerrar();
            }
            d.Cerrar();
        }
        d.Cerrar();
    }
    d.Cerrar(); // InfoGeneral

    QList<TFilaEDI> lineas;
    // A line without an article record is kept, thanks to the outer join, but the inner join
    // requires its delivery note, whose date and customer are used below. The sort keeps the lines
    // of one note together and in their own order.
    if (!GrabacionEDI::LeerFilasEDI(
            QStringLiteral("SELECT L.NumeroAlbaran, L.CodigoArticulo, A.CodigoEAN, L.Descripcion, L.Cantidad, "
                           "L.Precio, L.Importe, L.Dto1, L.Dto2, L.Dto3, L.NumeroRegistro, L.PorcentajeIVA, "
                           "L.PorcentajeRgo, AL.Fecha AS FechaAlbaran, AL.CodigoCliente AS ClienteAlbaran "
                           "FROM LALBARAN L LEFT OUTER JOIN ARTICULO A ON L.CodigoArticulo = A.Codigo "
                           "INNER JOIN ALBARAN AL ON L.NumeroAlbaran = AL.NumeroAlbaran "
                           "WHERE L.NumeroFactura = ? ORDER BY L.NumeroAlbaran, L.Linea"),
            {NumeroFactura}, lineas))
        return;
    d.Abrir(QStringLiteral("ListLineas"));
    int numero = 0;
    for (const TFilaEDI& l : lineas) {
        // Numbered anew across the whole invoice, because line numbers may repeat from one
        // delivery note to another. Two lines of one note and one of the next become 1, 2 and 3.
        d.Abrir(QStringLiteral("Linea"), {{"numeroLinea", QString::number(++numero)}, {"tipo", "NORMAL"}});
        const QString articulo = l.Texto(QStringLiteral("CodigoArticulo"));
        d.Abrir(QStringLiteral("ListArticulos"));
        d.Texto(QStringLiteral("ArticuloID"), articulo, {{"tipo", "CODIGO_VENDEDOR"}});
        if (!l.Texto(QStringLiteral("CodigoEAN")).isEmpty())
            d.Texto(QStringLiteral("ArticuloID"), l.Texto(QStringLiteral("CodigoEAN")), {{"tipo", "EAN"}});
        // The customer's own article code is looked up with the customer of the delivery note,
        // which need not be the one on the invoice. Like the EAN, it is written only when there is
        // one.
        const QString suyo =
            GaiaNet::CodigoAlternativoCliente(int(l.Numero(QStringLiteral("ClienteAlbaran"))), articulo);
        if (!suyo.isEmpty())
            d.Texto(QStringLiteral("ArticuloID"), suyo, {{"tipo", "CODIGO_COMPRADOR"}});
        d.Cerrar();
        d.Abrir(QStringLiteral("Nombre"));
        d.Texto(QStringLiteral("Texto"), l.Texto(QStringLiteral("Descripcion")), {{"language", "es-es"}});
        d.Cerrar();
        d.Numero(QStringLiteral("Cantidad"), l.Numero(QStringLiteral("Cantidad")));
        d.Abrir(QStringLiteral("PrecioBruto"));
        // This is the price before discounts. The line's discounts follow separately, and
        // PrecioNetoTotal carries the stored line amount, which is not recalculated here.
        d.Numero(QStringLiteral("Importe"), l.Numero(QStringLiteral("Precio")), GaiaNet::kEuro);
        d.Texto(QStringLiteral("UnidadBasePrecio"), QStringLiteral("1"));
        d.Cerrar();
        d.DescuentosLinea(l.Numero(QStringLiteral("Dto1")), l.Numero(QStringLiteral("Dto2")),
                          l.Numero(QStringLiteral("Dto3")));
        d.ImpuestosLinea(l.Numero(QStringLiteral("PorcentajeIVA")), l.Numero(QStringLiteral("PorcentajeRgo")));
        d.Numero(QStringLiteral("PrecioNetoTotal"), l.Numero(QStringLiteral("Importe")), GaiaNet::kEuro);
        // The linked documents stand one level deeper than their nesting.
        d.Desplazar(4);
        d.Abrir(QStringLiteral("ListDocumentosVinculados"));
        // The order reference comes before the delivery note's in the same list; the line's
        // NumeroRegistro is what is passed on to find it.
        GaiaNet::DocumentoVinculadoPedido(d, qlonglong(l.Numero(QStringLiteral("NumeroRegistro"))));
        d.Abrir(QStringLiteral("DocumentoVinculado"), {{"tipo", "ALBARAN"}});
        d.Texto(QStringLiteral("Identicador"), l.Texto(QStringLiteral("NumeroAlbaran")));
        d.Fecha(QStringLiteral("Fecha"), l.Fecha(QStringLiteral("FechaAlbaran")));
        d.Cerrar();
        d.Cerrar();
        // Must undo exactly the shift made before the list, or the closing of this line and all
        // the following lines would be indented ever deeper.
        d.Desplazar(-4);
        d.Cerrar(); // Linea
    }
    d.Cerrar(); // ListLineas
    d.Cerrar(); // Factura
    // Reached only when every read has succeeded, so a file is saved only for a complete invoice.
    // Whatever Grabar answers is the result.
    Resultado = d.Grabar(QStringLiteral("Fac"), NumeroFactura);
}

} // namespace TMDOdette
