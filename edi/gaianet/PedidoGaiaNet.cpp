// The purchase order as the platform's order document.
#include "edi/gaianet/DocumentoGaiaNet.h"
#include "edi/gaianet/DocumentosGaiaNet.h"
#include "helpers/Mensajes.h"
#include "platform/format/Regional.h"
#include "purchasing/TMDCompras.h"

namespace TMDOdette {

using GaiaNet::TDocumentoGaiaNet;

// Gathers everything from the database first and writes afterwards: order row, totals, company row
// and the two tax number checks, then the header, then the lines. The document grows in memory in
// d and is handed over for saving only by the last statement, so every early return leaves no
// order document and an empty Resultado.
void GenerarPedidoGaiaNet(int NumeroPedido, QString& Resultado)
{
    // Cleared before anything can return, since a text left from an earlier call would be taken
    // for this order's result.
    Resultado.clear();
    TFilaEDI p;
    // The joins are all LEFT OUTER, so an order without reception address, carrier, payment form
    // or supplier record still gives its row, with those columns null. The D and T prefixes keep
    // the reception and carrier addresses apart from the supplier's, which comes from the order
    // itself; only the supplier's CIF and code come from PROVEEDR.
    if (!GrabacionEDI::LeerFilaEDI(
            QStringLiteral(
                "SELECT P.NumeroPedido, P.Fecha, PR.CIF AS CIFProveedor, PR.Codigo AS CodigoProveedor, P.Nombre, "
                "P.Direccion, P.CodigoPostal, P.Pais, P.Poblacion, P.Provincia, P.TipoPedido, P.DtoComercial, "
                "P.DtoEspecial, P.DtoPPago, P.RgoFinanciacion, D.Nombre AS DNombre, D.Direccion AS DDireccion, "
                "D.CodigoPostal AS DCodigoPostal, D.Pais AS DPais, D.Poblacion AS DPoblacion, "
                "D.Provincia AS DProvincia, T.Nombre AS TNombre, T.Direccion AS TDireccion, "
                "T.CodigoPostal AS TCodigoPostal, T.Pais AS TPais, T.Poblacion AS TPoblacion, "
                "T.Provincia AS TProvincia, F.SituacionEfecto "
                "FROM PEDIDOC P LEFT OUTER JOIN DIRRECEP D ON P.CodigoDireccionRecepcion = D.Codigo "
                "LEFT OUTER JOIN TRANSPRT T ON P.CodigoTransporte = T.Codigo "
                "LEFT OUTER JOIN FPAGO F ON P.CodigoFPago = F.Codigo "
                "LEFT OUTER JOIN PROVEEDR PR ON P.CodigoProveedor = PR.Codigo WHERE P.NumeroPedido = ?"),
            {NumeroPedido}, p))
        return;
    TTotalesPedidoC t;
    // The amounts come from the purchasing module's own calculation instead of being added up
    // here. Without that module, or without the order row, t stays as it was constructed.
    if (MDCompras && p.Existe)
        MDCompras->CalculaTotalesPedido(NumeroPedido, false, t);
    const QString forma = GaiaNet::FormaPagoGaiaNet(p.Texto(QStringLiteral("SituacionEfecto")),
                                                    QStringLiteral("No Remesable"), QStringLiteral("Remesable"));
    const TFilaEDI empresa = GrabacionEDI::EmpresaEDI();
    // Both tax numbers are checked before the document is begun, because the company's identifies
    // Tramitador and Comprador and the supplier's identifies Vendedor.
    if (empresa.Texto(QStringLiteral("CIF")).isEmpty()) {
        MensajeAviso(QStringLiteral("Debe definir el CIF de su empresa en Parámetros Globales"));
        return;
    }
    if (p.Texto(QStringLiteral("CIFProveedor")).isEmpty()) {
        MensajeAviso(QStringLiteral("El proveedor no tiene el CIF definido"));
        return;
    }

    // Abrir and Cerrar must pair up, as the elements nest in the order of these calls: a block
    // added inside a condition has to close everything it opens there, or what follows lands at
    // the wrong level.
    TDocumentoGaiaNet d;
    d.Declaracion();
    d.Abrir(QStringLiteral("Pedido"));
    // The comparison is exact, so any other TipoPedido, an empty one included, is written as
    // "false".
    const bool urgente = p.Texto(QStringLiteral("TipoPedido")) == QStringLiteral("Urgente");
    d.Abrir(QStringLiteral("InfoGeneral"),
            {{"tipo", "NORMAL"}, {"funcion", "ORIGINAL"}, {"urgente", urgente ? "true" : "false"}, {"moneda", "EUR"}});
    d.Abrir(QStringLiteral("Numeros"));
    d.Texto(QStringLiteral("NumeroTramitador"), p.Texto(QStringLiteral("NumeroPedido")));
    d.Cerrar();
    d.Fecha(QStringLiteral("Fecha"), p.Fecha(QStringLiteral("Fecha")));
    d.Abrir(QStringLiteral("Entidades"));
    // The company fills two roles, Tramitador and Comprador, with the same data.
    d.Abrir(QStringLiteral("Tramitador"));
    d.EntidadEmpresa(empresa);
    d.Cerrar();
    d.Abrir(QStringLiteral("Comprador"));
    d.EntidadEmpresa(empresa);
    d.Cerrar();
    d.Abrir(QStringLiteral("Vendedor"));
    d.Entidad(p.Texto(QStringLiteral("CIFProveedor")), p.Texto(QStringLiteral("Nombre")),
              p.Texto(QStringLiteral("Direccion")), p.Texto(QStringLiteral("CodigoPostal")),
              p.Texto(QStringLiteral("Pais")), p.Texto(QStringLiteral("Provincia")),
              p.Texto(QStringLiteral("Poblacion")));
    d.Cerrar();
    d.Cerrar(); // Entidades
    d.Abrir(QStringLiteral("Movimiento"), {{"tipo", "ENTREGA"}});
    // A name or an address alone is enough to write the delivery place; with neither, Movimiento
    // goes out without an Entidad. The place carries the company's own CIF, as the goods are
    // received by the buyer.
    if (!p.Texto(QStringLiteral("DNombre")).isEmpty() || !p.Texto(QStringLiteral("DDireccion")).isEmpty()) {
        d.Abrir(QStringLiteral("Entidad"));
        d.Entidad(empresa.Texto(QStringLiteral("CIF")), p.Texto(QStringLiteral("DNombre")),
                  p.Texto(QStringLiteral("DDireccion")), p.Texto(QStringLiteral("DCodigoPostal")),
                  p.Texto(QStringLiteral("DPais")), p.Texto(QStringLiteral("DProvincia")),
                  p.Texto(QStringLiteral("DPoblacion")));
        d.Cerrar();
    }
    if (!p.Texto(QStringLiteral("TNombre")).isEmpty() || !p.Texto(QStringLiteral("TDireccion")).isEmpty()) {
        d.Abrir(QStringLiteral("Transporte"));
        d.Abrir(QStringLiteral("Agencia"));
        d.Abrir(QStringLiteral("Direccion"));
        // Each name serves twice: with "T" in front it is the column to read, and through the
        // table it is the label to write. So "Poblacion" reads TPoblacion and writes Ciudad, while
        // "CodigoPostal", which has no entry, reads TCodigoPostal and keeps its own name as label.
        for (const char* c : {"Nombre", "Direccion", "CodigoPostal", "Pais", "Provincia", "Poblacion"}) {
            static const QHash<QString, QString> etiqueta = {
                {"Nombre", "NombreEntidad"}, {"Provincia", "Region"}, {"Poblacion", "Ciudad"}};
            const QString campo = QLatin1String(c);
            d.Texto(etiqueta.value(campo, campo), p.Texto(QStringLiteral("T") + campo));
        }
        d.Cerrar();
        d.Cerrar();
        d.Cerrar();
    }
    d.Cerrar(); // Movimiento
    // Percentages come from the order row and amounts from the calculated totals, so both must
    // belong to the same order. The financing charge has a base of its own, separate from the
    // subtotal the discounts start from.
    GaiaNet::TDescuentosCabecera dc;
    dc.BaseDescuentos = t.Subtotal;
    dc.BaseFinanciacion = t.BaseImponibleRgoFinanciacion;
    dc.DtoComercial = p.Numero(QStringLiteral("DtoComercial"));
    dc.ImporteDtoComercial = t.ImporteDtoComercial;
    dc.DtoEspecial = p.Numero(QStringLiteral("DtoEspecial"));
    dc.ImporteDtoEspecial = t.ImporteDtoEspecial;
    dc.DtoPPago = p.Numero(QStringLiteral("DtoPPago"));
    dc.ImporteDtoPPago = t.ImporteDtoPPago;
    dc.RgoFinanciacion = p.Numero(QStringLiteral("RgoFinanciacion"));
    dc.ImporteRgoFinanciacion = t.ImporteRgoFinanciacion;
    d.DescuentosCargosCabecera(dc);
    d.Abrir(QStringLiteral("ListImpuestos"));
    // The tax slots are read from 1 to 10; slot 0 is not used here. VAT and RE share one base but
    // are separate entries: a base of 100 with 21 % VAT and 5.2 % RE gives one entry of 21 and
    // another of 5.20, both on 100. A slot whose two amounts are zero writes nothing.
    for (int i = 1; i <= 10; ++i) {
        if (t.BaseImponibleIVA[i] == 0)
            continue;
        if (t.ImporteIVA[i] != 0)
            d.Impuesto(QStringLiteral("VAT"), t.BaseImponibleIVA[i], t.PorcentajeIVA[i], t.ImporteIVA[i]);
        if (t.ImporteRgo[i] != 0)
            d.Impuesto(QStringLiteral("RE"), t.BaseImponibleIVA[i], t.PorcentajeRgo[i], t.ImporteRgo[i]);
    }
    d.Cerrar();
    d.Abrir(QStringLiteral("Totales"));
    d.Numero(QStringLiteral("BaseImponible"), t.BaseImponible);
    d.Numero(QStringLiteral("ImporteImpuestos"), t.Impuestos);
    d.Numero(QStringLiteral("ImportePagar"), t.TotalPedido);
    d.Cerrar();
    // An empty text from FormaPagoGaiaNet leaves out the whole Pago block, not just its Forma.
    if (!forma.isEmpty()) {
        d.Abrir(QStringLiteral("Pago"));
        d.Texto(QStringLiteral("Forma"), forma);
        d.Cerrar();
    }
    // InfoGeneral has to end here so that ListLineas becomes its sibling under Pedido.
    d.Cerrar(); // InfoGeneral

    QList<TFilaEDI> lineas;
    // A failed read here abandons the header already built in d, as nothing has been saved yet.
    if (!GrabacionEDI::LeerFilasEDI(
            QStringLiteral("SELECT L.Linea, L.CodigoArticulo, A.CodigoEAN, L.CodigoProveedor, L.Descripcion, "
                           "L.Cantidad, L.Precio, L.Dto1, L.Dto2, L.Dto3, L.PorcentajeIVA, L.PorcentajeRgo, "
                           "L.FechaEntrega FROM LPEDIDOC L INNER JOIN ARTICULO A ON L.CodigoArticulo = A.Codigo "
                           "WHERE L.NumeroPedido = ? ORDER BY L.Linea"),
            {NumeroPedido}, lineas))
        return;
    d.Abrir(QStringLiteral("ListLineas"));
    for (const TFilaEDI& l : lineas) {
        d.Abrir(QStringLiteral("Linea"), {{"numeroLinea", l.Texto(QStringLiteral("Linea"))}});
        const QString articulo = l.Texto(QStringLiteral("CodigoArticulo"));
        d.Abrir(QStringLiteral("ListArticulos"));
        // An article can carry up to three identifiers told apart by "tipo": the buyer's code is
        // written for each line, the EAN and the supplier's code only when they are known.
        d.Texto(QStringLiteral("ArticuloID"), articulo, {{"tipo", "CODIGO_COMPRADOR"}});
        if (!l.Texto(QStringLiteral("CodigoEAN")).isEmpty())
            d.Texto(QStringLiteral("ArticuloID"), l.Texto(QStringLiteral("CodigoEAN")), {{"tipo", "EAN"}});
        // The supplier is taken from the line, not from the order header, when looking up its code
        // for the article.
        const QString suyo =
            GaiaNet::CodigoAlternativoProveedor(int(l.Numero(QStringLiteral("CodigoProveedor"))), articulo);
        if (!suyo.isEmpty())
            d.Texto(QStringLiteral("ArticuloID"), suyo, {{"tipo", "CODIGO_VENDEDOR"}});
        d.Cerrar();
        d.Abrir(QStringLiteral("Nombre"));
        d.Texto(QStringLiteral("Texto"), l.Texto(QStringLiteral("Descripcion")));
        d.Cerrar();
        d.Numero(QStringLiteral("Cantidad"), l.Numero(QStringLiteral("Cantidad")));
        d.Abrir(QStringLiteral("PrecioBruto"));
        d.Numero(QStringLiteral("Importe"), l.Numero(QStringLiteral("Precio")));
        d.Cerrar();
        d.DescuentosLinea(l.Numero(QStringLiteral("Dto1")), l.Numero(QStringLiteral("Dto2")),
                          l.Numero(QStringLiteral("Dto3")));
        d.ImpuestosLinea(l.Numero(QStringLiteral("PorcentajeIVA")), l.Numero(QStringLiteral("PorcentajeRgo")));
        const QDateTime entrega = l.Fecha(QStringLiteral("FechaEntrega"));
        // A missing date can appear as an invalid value or as the program's own empty date, so
        // both are tested; otherwise the empty date would go out as a required delivery day.
        if (entrega.isValid() && !fw::EsFechaVacia(entrega)) {
            d.Abrir(QStringLiteral("ListMovimientos"));
            d.Abrir(QStringLiteral("Movimiento"), {{"tipo", "ENTREGA"}});
            d.Abrir(QStringLiteral("Fechas"));
            // The date as the program's regional settings write it.
            d.Texto(QStringLiteral("FechaRequerida"), fw::FechaHoraRegional(entrega));
            d.Cerrar();
            d.Cerrar();
            d.Cerrar();
        }
        d.Cerrar(); // Linea
    }
    d.Cerrar(); // ListLineas
    d.Cerrar(); // Pedido
    // Called once Pedido is closed, so the document is complete; the returned text is passed on to
    // the caller unchanged.
    Resultado = d.Grabar(QStringLiteral("Ppr"), NumeroPedido);
}

} // namespace TMDOdette
