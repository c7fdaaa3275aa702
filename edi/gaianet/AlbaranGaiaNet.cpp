// The delivery note as the platform's despatch advice: its own layout, or
// the internal document turned into UBL by our style sheet.
#include "edi/gaianet/DocumentoGaiaNet.h"
#include "edi/gaianet/DocumentosGaiaNet.h"
#include "helpers/Mensajes.h"
#include "helpers/Sistema.h"
#include "platform/db/ValoresLeidos.h"
#include "platform/format/Regional.h"
#include "platform/services/TbcGNE.h"
#include "sales/TMDFacturacion.h"
#include "warehouse/TMDAlmacen.h"

#include <QFile>
#include <QTemporaryDir>

namespace TMDOdette {

using GaiaNet::TAtributos;
using GaiaNet::TDocumentoGaiaNet;

namespace {

// The totals of one delivery note under readable names, shared by both layouts. The arrays are
// used from index 1 to 3, matching the numbered tax bands; index 0 stays zero.
struct TTotalesNota {
    double DtoComercial = 0, DtoEspecial = 0, DtoPPago = 0, RgoFinanciacion = 0, Subtotal = 0, BaseImponible = 0,
           Impuestos = 0, Total = 0;
    double Base[4] = {}, PorcentajeIVA[4] = {}, ImporteIVA[4] = {}, PorcentajeRGO[4] = {}, ImporteRGO[4] = {};
};

// Has TMDFacturacion calculate the note and copies the entries out of its indexed result, so that
// both layouts report the same amounts. The array starts zeroed, so an entry the calculation does
// not set reads as 0.
TTotalesNota TotalesNota(int NumeroAlbaran)
{
    TTotalesAlbaran t{};
    TMDFacturacion::CalculaTotalesAlbaran(NumeroAlbaran, QStringLiteral("Todo"), false, t);
    TTotalesNota r;
    r.DtoComercial = t[kImporteDtoComercialAlbaran];
    r.DtoEspecial = t[kImporteDtoEspecialAlbaran];
    r.DtoPPago = t[kImporteDtoPPagoAlbaran];
    r.RgoFinanciacion = t[kImporteRgoFinanciacionAlbaran];
    r.Subtotal = t[kSubtotalAlbaran];
    r.BaseImponible = t[kBaseImponibleAlbaran];
    r.Impuestos = t[kImpuestosAlbaran];
    r.Total = t[kTotalAlbaran];
    // Relies on the constants of the three bands following one another. For k = 3,
    // kPorcentajeIVA1Albaran + 2 is read as the rate of the third band; reordering those constants
    // would mix up the figures without any error.
    for (int k = 1; k <= 3; ++k) {
        r.Base[k] = t[kBaseImponible1Albaran + k - 1];
        r.PorcentajeIVA[k] = t[kPorcentajeIVA1Albaran + k - 1];
        r.ImporteIVA[k] = t[kImporteIVA1Albaran + k - 1];
        r.PorcentajeRGO[k] = t[kPorcentajeRGO1Albaran + k - 1];
        r.ImporteRGO[k] = t[kImporteRGO1Albaran + k - 1];
    }
    return r;
}

// The two warnings both layouts give before writing anything.
bool TieneCIFs(const TFilaEDI& Empresa, const QString& CIFCliente)
{
    // The company is checked first and one warning is given per call, so a missing customer CIF
    // only shows up once the company's own is filled in.
    if (Empresa.Texto(QStringLiteral("CIF")).isEmpty()) {
        MensajeAviso(QStringLiteral("Debe definir el CIF de su empresa en Parámetros Globales"));
        return false;
    }
    if (CIFCliente.isEmpty()) {
        MensajeAviso(QStringLiteral("El cliente no tiene el CIF definido"));
        return false;
    }
    return true;
}

// The time of the note with the workstation's offset from UTC at that
// moment: 09:30:15.000+01:00, or Z.
QString HoraUBL(const QDateTime& Fecha, const QVariant& Hora)
{
    QTime h = fw::db::HoraDeValor(Hora);
    // A note without a usable time counts as midnight, so the element always has a well-formed
    // value.
    if (!h.isValid())
        h = QTime(0, 0);
    // The offset depends on the day as well as the time: on a workstation in mainland Spain a
    // January note gets +01:00 and a July one +02:00. The zero date stands in when the note has no
    // valid date.
    const QDate dia = Fecha.isValid() ? Fecha.date() : fw::FechaCero().date();
    const int desfase = QDateTime(dia, h, Qt::LocalTime).offsetFromUtc();
    QString r = h.toString(QStringLiteral("HH:mm:ss.zzz"));
    if (desfase == 0)
        return r + u'Z';
    // The sign is taken off before dividing, so that neither part comes out negative. An offset of
    // -12600 seconds gives 210 minutes, then 3 and 30, and is written as -03:30.
    const int minutos = std::abs(desfase) / 60;
    return r + (desfase < 0 ? u'-' : u'+')
           + QStringLiteral("%1:%2")
                 .arg(minutos / 60, 2, 10, QLatin1Char('0'))
                 .arg(minutos % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

// Builds the whole document in memory and saves it in the last statement. Each early return comes
// before that, so it leaves Resultado empty and no file from this call; an empty Resultado is how
// the caller learns that nothing was produced.
void GenerarAlbaranGaiaNet(int NumeroAlbaran, QString& Resultado)
{
    Resultado.clear();
    TFilaEDI a;
    // The outer joins keep the note when it has no delivery address, carrier or payment method;
    // those columns are then null. The test on D.Tipo sits in the join for the same reason: in the
    // WHERE clause it would drop notes without a delivery address.
    if (!GrabacionEDI::LeerFilaEDI(
            QStringLiteral(
                "SELECT A.NumeroAlbaran, A.Fecha, CL.CIF AS CLCIF, A.Nombre, A.Direccion, A.CodigoPostal, A.Pais, "
                "A.Poblacion, A.Provincia, A.DtoComercial, A.DtoEspecial, A.DtoPPago, A.RgoFinanciacion, "
                "D.Nombre AS DNombre, D.Direccion AS DDireccion, D.CodigoPostal AS DCodigoPostal, D.Pais AS DPais, "
                "D.Poblacion AS DPoblacion, D.Provincia AS DProvincia, T.Nombre AS TNombre, "
                "T.Direccion AS TDireccion, T.CodigoPostal AS TCodigoPostal, T.Pais AS TPais, "
                "T.Poblacion AS TPoblacion, T.Provincia AS TProvincia, F.SituacionEfectoPago, A.SuPedido, "
                "A.NumeroBultos, A.ImportePortes, A.CodigoCliente FROM ALBARAN A "
                "LEFT OUTER JOIN DIRCCION D ON A.CodigoDireccionEnvio = D.CodigoDireccion "
                "AND A.CodigoCliente = D.CodigoCliente AND D.Tipo = 'Envio' "
                "LEFT OUTER JOIN TRANSPRT T ON A.CodigoTransporte = T.Codigo "
                "LEFT OUTER JOIN MONEDA M ON A.CodigoMoneda = M.Codigo "
                "LEFT OUTER JOIN FPAGO F ON A.CodigoFPago = F.Codigo "
                "LEFT OUTER JOIN CLIENTE CL ON A.CodigoCliente = CL.Codigo WHERE A.NumeroAlbaran = ?"),
            {NumeroAlbaran}, a))
        return;
    const TTotalesNota t = TotalesNota(NumeroAlbaran);
    const QString forma =
        GaiaNet::FormaPagoGaiaNet(a.Texto(QStringLiteral("SituacionEfectoPago")),
                                  QStringLiteral("Iniciativa Proveedor"), QStringLiteral("Iniciativa Propia"));
    const TFilaEDI empresa = GrabacionEDI::EmpresaEDI();
    // This layout takes the customer's CIF from the customer record, whereas the UBL one takes it
    // from the note itself.
    if (!TieneCIFs(empresa, a.Texto(QStringLiteral("CLCIF"))))
        return;

    // Elements nest by call order: Abrir starts one inside the element currently open and Cerrar
    // ends the innermost. Cerrar names nothing, so a missing or extra call shifts everything after
    // it to the wrong level.
    TDocumentoGaiaNet d;
    d.Declaracion();
    d.Abrir(QStringLiteral("Albaran"), {{"xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance"}});
    d.Abrir(QStringLiteral("InfoGeneral"), {{"tipo", "DESPATCH_ADVICE"}, {"funcion", "ORIGINAL"}, {"moneda", "EUR"}});
    d.Texto(QStringLiteral("NumeroAlbaran"), a.Texto(QStringLiteral("NumeroAlbaran")));
    d.Fecha(QStringLiteral("Fecha"), a.Fecha(QStringLiteral("Fecha")));
    d.Abrir(QStringLiteral("NumerosPedidos"));
    const QString suPedido = a.Texto(QStringLiteral("SuPedido"));
    // The order number is written even when the customer gave none, with "Ninguno" in its place,
    // so the element is not left empty.
    d.Texto(QStringLiteral("NumeroTramitador"), suPedido.isEmpty() ? QStringLiteral("Ninguno") : suPedido);
    d.Cerrar();
    d.Abrir(QStringLiteral("Entidades"));
    // The same company row fills Tramitador, Vendedor and, further down, PuntoEmision.
    d.Abrir(QStringLiteral("Tramitador"));
    d.EntidadEmpresa(empresa);
    d.Cerrar();
    d.Abrir(QStringLiteral("Comprador"));
    d.Entidad(a.Texto(QStringLiteral("CLCIF")), a.Texto(QStringLiteral("Nombre")), a.Texto(QStringLiteral("Direccion")),
              a.Texto(QStringLiteral("CodigoPostal")), a.Texto(QStringLiteral("Pais")),
              a.Texto(QStringLiteral("Provincia")), a.Texto(QStringLiteral("Poblacion")));
    d.Cerrar();
    d.Abrir(QStringLiteral("Vendedor"));
    d.EntidadEmpresa(empresa);
    d.Cerrar();
    d.Cerrar(); // Entidades
    d.Abrir(QStringLiteral("Movimiento"), {{"tipo", "RECOGIDA"}});
    d.Texto(QStringLiteral("NumeroBultos"), a.Texto(QStringLiteral("NumeroBultos")));
    d.Abrir(QStringLiteral("PuntoEmision"));
    d.EntidadEmpresa(empresa);
    d.Cerrar();
    // Without a matching delivery address both texts are empty and the whole element is left out.
    // When it is written, name and address come from the delivery record but the CIF is still the
    // customer's.
    if (!a.Texto(QStringLiteral("DNombre")).isEmpty() || !a.Texto(QStringLiteral("DDireccion")).isEmpty()) {
        d.Abrir(QStringLiteral("PuntoEntrega"));
        d.Entidad(a.Texto(QStringLiteral("CLCIF")), a.Texto(QStringLiteral("DNombre")),
                  a.Texto(QStringLiteral("DDireccion")), a.Texto(QStringLiteral("DCodigoPostal")),
                  a.Texto(QStringLiteral("DPais")), a.Texto(QStringLiteral("DProvincia")),
                  a.Texto(QStringLiteral("DPoblacion")));
        d.Cerrar();
    }
    // The carrier is optional in the same way. The carriage amount sits inside this element, so it
    // appears only along with a carrier.
    if (!a.Texto(QStringLiteral("TNombre")).isEmpty() || !a.Texto(QStringLiteral("TDireccion")).isEmpty()) {
        d.Abrir(QStringLiteral("Transporte"));
        d.Abrir(QStringLiteral("Agencia"));
        d.Abrir(QStringLiteral("Direccion"));
        d.Texto(QStringLiteral("NombreEntidad"), a.Texto(QStringLiteral("TNombre")));
        d.Texto(QStringLiteral("Direccion"), a.Texto(QStringLiteral("TDireccion")));
        d.Texto(QStringLiteral("CodigoPostal"), a.Texto(QStringLiteral("TCodigoPostal")));
        d.Texto(QStringLiteral("Pais"), a.Texto(QStringLiteral("TPais")));
        d.Texto(QStringLiteral("Region"), a.Texto(QStringLiteral("TProvincia")));
        d.Texto(QStringLiteral("Ciudad"), a.Texto(QStringLiteral("TPoblacion")));
        d.Cerrar();
        d.Cerrar();
        d.Numero(QStringLiteral("Importe"), a.Numero(QStringLiteral("ImportePortes")));
        d.Cerrar();
    }
    d.Cerrar(); // Movimiento
    // Percentages come from the note and amounts from the calculated totals. The discounts are
    // stated against the subtotal, the financing surcharge against the taxable base, so the two
    // bases must not be swapped.
    GaiaNet::TDescuentosCabecera dc;
    dc.BaseDescuentos = t.Subtotal;
    dc.BaseFinanciacion = t.BaseImponible;
    dc.DtoComercial = a.Numero(QStringLiteral("DtoComercial"));
    dc.ImporteDtoComercial = t.DtoComercial;
    dc.DtoEspecial = a.Numero(QStringLiteral("DtoEspecial"));
    dc.ImporteDtoEspecial = t.DtoEspecial;
    dc.DtoPPago = a.Numero(QStringLiteral("DtoPPago"));
    dc.ImporteDtoPPago = t.DtoPPago;
    dc.RgoFinanciacion = a.Numero(QStringLiteral("RgoFinanciacion"));
    dc.ImporteRgoFinanciacion = t.RgoFinanciacion;
    d.DescuentosCargosCabecera(dc);
    d.Abrir(QStringLiteral("ListImpuestos"));
    // A band yields up to two entries on the same base: 100.00 with 21 % VAT and a 5.2 % surcharge
    // gives VAT 21.00 and RE 5.20. Unused bands have base 0 and are skipped, and a tax whose
    // amount is 0 gets no entry.
    for (int k = 1; k <= 3; ++k) {
        if (t.Base[k] == 0)
            continue;
        if (t.ImporteIVA[k] != 0)
            d.Impuesto(QStringLiteral("VAT"), t.Base[k], t.PorcentajeIVA[k], t.ImporteIVA[k]);
        if (t.ImporteRGO[k] != 0)
            d.Impuesto(QStringLiteral("RE"), t.Base[k], t.PorcentajeRGO[k], t.ImporteRGO[k]);
    }
    d.Cerrar();
    d.Abrir(QStringLiteral("Totales"));
    d.Numero(QStringLiteral("BaseImponible"), t.BaseImponible, GaiaNet::kEuro);
    d.Numero(QStringLiteral("ImporteImpuestos"), t.Impuestos, GaiaNet::kEuro);
    d.Numero(QStringLiteral("ImportePagar"), t.Total, GaiaNet::kEuro);
    d.Cerrar();
    // Pago is written only when the payment situation translated into a text, which avoids an
    // empty block.
    if (!forma.isEmpty()) {
        d.Abrir(QStringLiteral("Pago"));
        d.Texto(QStringLiteral("Forma"), forma);
        d.Cerrar();
    }
    d.Cerrar(); // InfoGeneral

    QList<TFilaEDI> lineas;
    // A failed read here abandons the document built so far; Resultado is still empty at this
    // point.
    if (!GrabacionEDI::LeerFilasEDI(
            QStringLiteral("SELECT L.Linea, L.CodigoArticulo, A.CodigoEAN, L.Descripcion, L.Cantidad, L.Precio, "
                           "L.Importe, L.Dto1, L.Dto2, L.Dto3, L.NumeroRegistro, L.PorcentajeIVA, L.PorcentajeRgo "
                           "FROM LALBARAN L LEFT OUTER JOIN ARTICULO A ON L.CodigoArticulo = A.Codigo "
                           "WHERE L.NumeroAlbaran = ? ORDER BY L.Linea"),
            {NumeroAlbaran}, lineas))
        return;
    const int cliente = int(a.Numero(QStringLiteral("CodigoCliente")));
    d.Abrir(QStringLiteral("ListLineas"));
    for (const TFilaEDI& l : lineas) {
        const double cantidad = l.Numero(QStringLiteral("Cantidad"));
        if (cantidad == 0)
            continue;
        d.Abrir(QStringLiteral("Linea"), {{"numeroLinea", l.Texto(QStringLiteral("Linea"))}});
        d.Abrir(QStringLiteral("Articulo"), {{"tipo", "NORMAL"}});
        const QString articulo = l.Texto(QStringLiteral("CodigoArticulo"));
        d.Abrir(QStringLiteral("ListArticulos"));
        // An article can carry up to three identifiers, told apart by "tipo". The seller's code is
        // written for each line, the EAN and the buyer's own code only when known.
        d.Texto(QStringLiteral("ArticuloID"), articulo, {{"tipo", "CODIGO_VENDEDOR"}});
        if (!l.Texto(QStringLiteral("CodigoEAN")).isEmpty())
            d.Texto(QStringLiteral("ArticuloID"), l.Texto(QStringLiteral("CodigoEAN")), {{"tipo", "EAN"}});
        const QString suyo = GaiaNet::CodigoAlternativoCliente(cliente, articulo);
        if (!suyo.isEmpty())
            d.Texto(QStringLiteral("ArticuloID"), suyo, {{"tipo", "CODIGO_COMPRADOR"}});
        d.Cerrar();
        d.Abrir(QStringLiteral("Nombre"));
        d.Texto(QStringLiteral("Texto"), l.Texto(QStringLiteral("Descripcion")));
        d.Cerrar();
        d.Numero(QStringLiteral("Cantidad"), cantidad);
        // The gross figure is worked out here before discounts, so 4 units at 2.50 give 10.00. The
        // net figure below is the amount stored in the line, not a recalculation.
        d.Numero(QStringLiteral("PrecioBrutoTotal"), l.Numero(QStringLiteral("Precio")) * cantidad, GaiaNet::kEuro);
        d.DescuentosLinea(l.Numero(QStringLiteral("Dto1")), l.Numero(QStringLiteral("Dto2")),
                          l.Numero(QStringLiteral("Dto3")));
        d.ImpuestosLinea(l.Numero(QStringLiteral("PorcentajeIVA")), l.Numero(QStringLiteral("PorcentajeRgo")));
        d.Numero(QStringLiteral("PrecioNetoTotal"), l.Numero(QStringLiteral("Importe")));
        // A line with order number 0 has no order behind it, so no block of linked documents is
        // opened.
        const qlonglong pedido = qlonglong(l.Numero(QStringLiteral("NumeroRegistro")));
        if (pedido != 0) {
            d.Abrir(QStringLiteral("ListDocumentosVinculados"));
            GaiaNet::DocumentoVinculadoPedido(d, pedido);
            d.Cerrar();
        }
        d.Cerrar(); // Articulo
        d.Cerrar(); // Linea
    }
    d.Cerrar(); // ListLineas
    d.Cerrar(); // Albaran
    Resultado = d.Grabar(QStringLiteral("Alb"), NumeroAlbaran);
}

// Builds the internal document that the style sheet later turns into UBL, and leaves it in memory;
// writing it is up to the caller. True means Documento is filled. On false it is empty, and a
// missing CIF has already been reported to the user.
bool DocumentoAlbaranUBLGaiaNet(int NumeroAlbaran, QByteArray& Documento)
{
    Documento.clear();
    TFilaEDI a;
    // The customer's identity and address come from the note's own columns; CLIENTE adds only the
    // supplier code, telephone and fax. The D prefix of the delivery aliases is relied on further
    // down, where column names are put together from it.
    if (!GrabacionEDI::LeerFilaEDI(
            QStringLiteral(
                "SELECT A.NumeroAlbaran, A.Fecha, A.Hora, A.Observaciones, CL.CodigoProveedor AS CLCodigoProveedor, "
                "A.CodigoCliente, A.CIF, A.RazonSocial, A.Poblacion, A.CodigoPostal, A.Provincia, A.Direccion, "
                "CL.Telefono AS CLTelefono, CL.FAX AS CLFax, A.Pais, A.CodigoDireccionEnvio, D.CIF AS DCIF, "
                "D.RazonSocial AS DRazonSocial, D.Poblacion AS DPoblacion, D.CodigoPostal AS DCodigoPostal, "
                "D.Provincia AS DProvincia, D.Direccion AS DDireccion, D.Pais AS DPais, A.ImporteAnticipo, "
                "A.DtoComercial, A.DtoEspecial, A.DtoPPago, A.RgoFinanciacion FROM ALBARAN A "
                "LEFT OUTER JOIN DIRCCION D ON A.CodigoDireccionEnvio = D.CodigoDireccion "
                "AND A.CodigoCliente = D.CodigoCliente AND D.Tipo = 'Envio' "
                "LEFT OUTER JOIN CLIENTE CL ON A.CodigoCliente = CL.Codigo WHERE A.NumeroAlbaran = ?"),
            {NumeroAlbaran}, a))
        return false;
    const TTotalesNota t = TotalesNota(NumeroAlbaran);
    const TFilaEDI empresa = GrabacionEDI::EmpresaEDI();
    if (!TieneCIFs(empresa, a.Texto(QStringLiteral("CIF"))))
        return false;
    // The sender's details are read from the PARAGENE row with the lowest IdRegistro; the empresa
    // row above serves only for the CIF check.
    TFilaEDI emisor;
    GrabacionEDI::LeerFilaEDI(QStringLiteral("SELECT CIF, RazonSocial, Poblacion, CodigoPostal, Provincia, "
                                             "CodigoProvincia, Direccion, PersonaContacto, Telefono, FAX "
                                             "FROM PARAGENE ORDER BY IdRegistro LIMIT 1"),
                              {}, emisor);

    TDocumentoGaiaNet d(2, true);
    d.Declaracion();
    d.Abrir(QStringLiteral("Albaran"));
    d.Texto(QStringLiteral("NumeroAlbaran"), a.Texto(QStringLiteral("NumeroAlbaran")));
    d.Fecha(QStringLiteral("Fecha"), a.Fecha(QStringLiteral("Fecha")));
    d.Texto(QStringLiteral("Hora"), HoraUBL(a.Fecha(QStringLiteral("Fecha")), a.Valor(QStringLiteral("Hora"))));
    d.CData(QStringLiteral("Observaciones"), a.Texto(QStringLiteral("Observaciones")));
    QString guid;
    // The identifier is requested on each call and not stored with the note here, so do not count
    // on it to recognise a note that is generated twice.
    NuevoGUID(guid);
    d.Texto(QStringLiteral("UUID"), guid);
    // The supplier code held in the customer's record is written for both parties, under Emisor
    // and under Receptor.
    const QString proveedor = a.Texto(QStringLiteral("CLCodigoProveedor"));
    d.Abrir(QStringLiteral("Emisor"));
    d.Texto(QStringLiteral("CodigoAlternativo"), proveedor);
    // Each name serves both as column and as element, so the SELECT must return columns with
    // exactly these names. Fax is written apart because its column is spelt FAX.
    for (const char* c : {"CIF", "RazonSocial", "Poblacion", "CodigoPostal", "Provincia", "CodigoProvincia",
                          "Direccion", "PersonaContacto", "Telefono"})
        d.Texto(QLatin1String(c), emisor.Texto(QLatin1String(c)));
    d.Texto(QStringLiteral("Fax"), emisor.Texto(QStringLiteral("FAX")));
    d.Cerrar();
    d.Abrir(QStringLiteral("Receptor"));
    d.Texto(QStringLiteral("CodigoAlternativo"), proveedor);
    d.Texto(QStringLiteral("Codigo"), a.Texto(QStringLiteral("CodigoCliente")));
    for (const char* c : {"CIF", "RazonSocial", "Poblacion", "CodigoPostal", "Provincia", "Direccion"})
        d.Texto(QLatin1String(c), a.Texto(QLatin1String(c)));
    d.Texto(QStringLiteral("Telefono"), a.Texto(QStringLiteral("CLTelefono")));
    d.Texto(QStringLiteral("Fax"), a.Texto(QStringLiteral("CLFax")));
    d.Texto(QStringLiteral("Pais"), a.Texto(QStringLiteral("Pais")));
    d.Cerrar();
    // Unlike PuntoEntrega in the other layout, this element is written for each note; without a
    // delivery address its fields have no content.
    d.Abrir(QStringLiteral("Entrega"));
    d.Texto(QStringLiteral("Codigo"), a.Texto(QStringLiteral("CodigoDireccionEnvio")));
    d.Texto(QStringLiteral("CIF"), a.Texto(QStringLiteral("DCIF")));
    d.Texto(QStringLiteral("Nombre"), a.Texto(QStringLiteral("DRazonSocial")));
    // Prefixing D leads to the delivery aliases: "Pais" is read from DPais and written as Pais.
    // Without the prefix the customer's own address would be written instead.
    for (const char* c : {"Poblacion", "CodigoPostal", "Provincia", "Direccion", "Pais"})
        d.Texto(QLatin1String(c), a.Texto(QStringLiteral("D") + QLatin1String(c)));
    d.Cerrar();
    const double anticipo = a.Numero(QStringLiteral("ImporteAnticipo"));
    d.Abrir(QStringLiteral("Anticipo"));
    d.Numero(QStringLiteral("Importe"), anticipo);
    d.Cerrar();
    // Shared by header discounts, the header surcharge and line discounts, which is why the
    // element name is a parameter. It writes the figures as given, so the caller must pass an
    // amount that agrees with the percentage and the base.
    const auto descuento = [&](const QString& Etiqueta, const QString& Codigo, double Porcentaje, double Importe,
                               double Base) {
        d.Abrir(Etiqueta);
        d.Texto(QStringLiteral("Codigo"), Codigo);
        d.Numero(QStringLiteral("Porcentaje"), Porcentaje);
        d.Numero(QStringLiteral("Importe"), Importe);
        d.Numero(QStringLiteral("BaseImponible"), Base);
        d.Cerrar();
    };
    // The outer test mirrors the three inner ones, so Descuentos is opened only when at least one
    // entry will go into it. A new kind of discount has to be added in both places.
    if (t.DtoComercial != 0 || t.DtoEspecial != 0 || t.DtoPPago != 0) {
        d.Abrir(QStringLiteral("Descuentos"));
        if (t.DtoComercial != 0)
            descuento(QStringLiteral("Descuento"), QStringLiteral("TD"), a.Numero(QStringLiteral("DtoComercial")),
                      t.DtoComercial, t.Subtotal);
        if (t.DtoEspecial != 0)
            descuento(QStringLiteral("Descuento"), QStringLiteral("TD"), a.Numero(QStringLiteral("DtoEspecial")),
                      t.DtoEspecial, t.Subtotal);
        // This discount goes out with code EAB, while the two before it share TD; the base is the
        // subtotal for all three.
        if (t.DtoPPago != 0)
            descuento(QStringLiteral("Descuento"), QStringLiteral("EAB"), a.Numero(QStringLiteral("DtoPPago")),
                      t.DtoPPago, t.Subtotal);
        d.Cerrar();
    }
    if (t.RgoFinanciacion != 0) {
        d.Abrir(QStringLiteral("Recargos"));
        // The surcharge is stated against the taxable base, not the subtotal used for the
        // discounts above.
        descuento(QStringLiteral("Recargo"), QStringLiteral("FI"), a.Numero(QStringLiteral("RgoFinanciacion")),
                  t.RgoFinanciacion, t.BaseImponible);
        d.Cerrar();
    }
    d.Abrir(QStringLiteral("Cambio"));
    d.Texto(QStringLiteral("MonedaBase"), QStringLiteral("EUR"));
    d.Texto(QStringLiteral("MonedaDestino"), QStringLiteral("EUR"));
    d.Texto(QStringLiteral("Ratio"), QStringLiteral("1"));
    d.Cerrar();
    // The amount comes before the percentage here, whereas Impuesto of the document class, used by
    // the other layout, takes the percentage first. All are doubles, so the compiler does not
    // catch a swap.
    const auto impuesto = [&](double Base, double Importe, double Porcentaje, const QString& Codigo) {
        d.Abrir(QStringLiteral("Impuesto"));
        d.Numero(QStringLiteral("Base"), Base);
        d.Numero(QStringLiteral("Importe"), Importe);
        d.Numero(QStringLiteral("Porcentaje"), Porcentaje);
        d.Texto(QStringLiteral("CodigoImpuesto"), Codigo);
        d.Cerrar();
    };
    // The attribute needs text, hence the explicit conversion. It carries the calculated tax total
    // of the note rather than a sum of the entries written below.
    d.Abrir(QStringLiteral("TotalImpuestos"), {{"Total", TextoNumeroGaiaNet(t.Impuestos)}});
    for (int k = 1; k <= 3; ++k) {
        if (t.Base[k] == 0)
            continue;
        if (t.ImporteIVA[k] != 0)
            impuesto(t.Base[k], t.ImporteIVA[k], t.PorcentajeIVA[k], QStringLiteral("VAT"));
        if (t.ImporteRGO[k] != 0)
            impuesto(t.Base[k], t.ImporteRGO[k], t.PorcentajeRGO[k], QStringLiteral("RE"));
    }
    d.Cerrar();
    d.Abrir(QStringLiteral("Total"));
    d.Numero(QStringLiteral("TotalBruto"), t.Subtotal);
    d.Numero(QStringLiteral("TotalAlbaran"), t.Total);
    // The three discounts are added into one figure; the surcharge is reported separately on the
    // next line.
    d.Numero(QStringLiteral("ImporteDescuentos"), t.DtoComercial + t.DtoEspecial + t.DtoPPago);
    d.Numero(QStringLiteral("ImporteRecargos"), t.RgoFinanciacion);
    d.Numero(QStringLiteral("ImporteAnticipo"), anticipo);
    // The advance payment is taken off only here: a total of 121.00 with 21.00 paid in advance
    // leaves 100.00 to pay, while TotalAlbaran still says 121.00.
    d.Numero(QStringLiteral("TotalAPagar"), t.Total - anticipo);
    d.Cerrar();

    QList<TFilaEDI> lineas;
    // The order line is matched on both order number and line number; with the number alone, a
    // note line would be repeated for each line of its order. Outer joins keep lines that have no
    // order or no known article.
    if (!GrabacionEDI::LeerFilasEDI(
            QStringLiteral("SELECT L.Linea, L.Cantidad, L.Precio, L.Importe, LP.SuLineaPedido, L.LineaRegistro, "
                           "P.SuPedido, L.NumeroRegistro, P.Fecha AS FechaPedido, L.Dto1, L.Dto2, L.Dto3, "
                           "L.PorcentajeIVA, L.PorcentajeRgo, L.CodigoArticulo, L.Descripcion, "
                           "L.DescripcionAmpliada, L.NumeroBultos, L.Version, L.NumeroLote, "
                           "A.CodigoAlternativo AS ACodigoAlternativo, A.ControlNumerosSerie "
                           "FROM LALBARAN L LEFT OUTER JOIN ARTICULO A ON L.CodigoArticulo = A.Codigo "
                           "LEFT OUTER JOIN PEDIDO P ON P.NumeroRegistro = L.NumeroRegistro "
                           "LEFT OUTER JOIN LPEDIDO LP ON LP.NumeroRegistro = L.NumeroRegistro "
                           "AND LP.Linea = L.LineaRegistro WHERE L.NumeroAlbaran = ? ORDER BY L.Linea"),
            {NumeroAlbaran}, lineas))
        return false;
    // The count covers the note's lines whatever their quantity. That agrees with the loop below,
    // which leaves out no line; if lines with quantity 0 were skipped here as in the other layout,
    // the count would need the same condition.
    const QVariant cuenta = GrabacionEDI::ValorEDI(
        QStringLiteral("SELECT COUNT(*) FROM LALBARAN WHERE NumeroAlbaran = ?"), {NumeroAlbaran});
    const int cliente = int(a.Numero(QStringLiteral("CodigoCliente")));
    d.Abrir(QStringLiteral("Lineas"), {{"Cantidad", QString::number(cuenta.toLongLong())}});
    for (const TFilaEDI& l : lineas) {
        const double cantidad = l.Numero(QStringLiteral("Cantidad"));
        // Quantity times price, before discounts; the discount and tax entries of the line are
        // worked out from it.
        const double bruto = cantidad * l.Numero(QStringLiteral("Precio"));
        d.Abrir(QStringLiteral("Linea"));
        d.Texto(QStringLiteral("ID"), l.Texto(QStringLiteral("Linea")));
        d.Numero(QStringLiteral("Cantidad"), cantidad);
        d.Numero(QStringLiteral("Precio"), l.Numero(QStringLiteral("Precio")));
        d.Numero(QStringLiteral("Importe"), l.Numero(QStringLiteral("Importe")));
        d.Texto(QStringLiteral("SuLineaPedido"), l.Texto(QStringLiteral("SuLineaPedido")));
        d.Texto(QStringLiteral("LineaPedido"), l.Texto(QStringLiteral("LineaRegistro")));
        d.Texto(QStringLiteral("SuPedido"), l.Texto(QStringLiteral("SuPedido")));
        d.Texto(QStringLiteral("NumeroPedido"), l.Texto(QStringLiteral("NumeroRegistro")));
        d.Fecha(QStringLiteral("FechaPedido"), l.Fecha(QStringLiteral("FechaPedido")));
        const double dtos[] = {l.Numero(QStringLiteral("Dto1")), l.Numero(QStringLiteral("Dto2")),
                               l.Numero(QStringLiteral("Dto3"))};
        if (dtos[0] != 0 || dtos[1] != 0 || dtos[2] != 0) {
            d.Abrir(QStringLiteral("Descuentos"));
            // Each discount is a percentage of the full gross amount, not of what the previous one
            // left: a gross of 200.00 with 10 and 5 gives entries of 20.00 and 10.00.
            for (const double dto : dtos)
                if (dto != 0)
                    descuento(QStringLiteral("Descuento"), QStringLiteral("TD"), dto, bruto * dto / 100, bruto);
            d.Cerrar();
        }
        const double iva = l.Numero(QStringLiteral("PorcentajeIVA"));
        const double rgo = l.Numero(QStringLiteral("PorcentajeRgo"));
        if (iva != 0 || rgo != 0) {
            // The attribute is the sum of the entries inside: a gross of 100.00 with 21 and 5.2
            // gives 26.20, made up of 21.00 and 5.20.
            d.Abrir(QStringLiteral("Impuestos"), {{"Total", TextoNumeroGaiaNet(bruto * (iva + rgo) / 100)}});
            if (iva != 0)
                impuesto(bruto, bruto * iva / 100, iva, QStringLiteral("VAT"));
            if (rgo != 0)
                impuesto(bruto, bruto * rgo / 100, rgo, QStringLiteral("RE"));
            d.Cerrar();
        }
        const QString articulo = l.Texto(QStringLiteral("CodigoArticulo"));
        // The code agreed with this customer takes precedence; the general alternative code of the
        // article is used only when there is none.
        QString alternativo = GaiaNet::CodigoAlternativoCliente(cliente, articulo);
        if (alternativo.isEmpty())
            alternativo = l.Texto(QStringLiteral("ACodigoAlternativo"));
        // The lot field may hold a serial number instead. This flag goes out as EsSerie and also
        // decides below whether an expiry date is written.
        const bool serie = l.Texto(QStringLiteral("ControlNumerosSerie")) == QStringLiteral("SI");
        const QString lote = l.Texto(QStringLiteral("NumeroLote"));
        d.Abrir(QStringLiteral("Articulo"));
        d.Texto(QStringLiteral("Descripcion"), l.Texto(QStringLiteral("Descripcion")));
        d.CData(QStringLiteral("DescripcionAmpliada"), l.Texto(QStringLiteral("DescripcionAmpliada")));
        d.Texto(QStringLiteral("Codigo"), articulo);
        d.Texto(QStringLiteral("CodigoAlternativo"), alternativo);
        d.Texto(QStringLiteral("NumeroBultos"), l.Texto(QStringLiteral("NumeroBultos")));
        d.Texto(QStringLiteral("Version"), l.Texto(QStringLiteral("Version")));
        d.Texto(QStringLiteral("NumeroLote"), lote, {{"EsSerie", serie ? "True" : "False"}});
        QString caducidad;
        // For serial-numbered articles the expiry date stays empty. For the others there is always
        // a text, either the lot's date or the zero date.
        if (!serie) {
            QDateTime fecha;
            // The lookup needs a lot number and the warehouse module, whose pointer can be null.
            // Without either, the date stays invalid and the zero date is written.
            if (!lote.isEmpty() && MDAlmacen)
                fecha = MDAlmacen->FechaCaducidadLote(articulo, lote);
            if (fecha.isValid() && !fw::EsFechaVacia(fecha))
                caducidad = fw::FechaHoraRegional(fecha);
            else {
                // The zero date written out, as the short date format has it.
                QString formato = fw::AjustesRegionales().FormatoFechaCorta;
                // Qt copies a slash in a format literally, so the regional separator has to be put
                // in first: with a dot, dd/MM/yyyy becomes dd.MM.yyyy.
                formato.replace(u'/', fw::AjustesRegionales().SeparadorFecha);
                caducidad = fw::FechaCero().date().toString(formato);
            }
        }
        d.Texto(QStringLiteral("FechaCaducidad"), caducidad);
        d.Cerrar(); // Articulo
        d.Cerrar(); // Linea
    }
    d.CerrarCon(4); // Lineas
    d.CerrarCon(0); // Albaran
    Documento = d.Bytes();
    return true;
}

// Writes the internal document to disk, transforms it with the style sheet and returns the path of
// the UBL file. Resultado is set only in the last step, so it stays empty after a failure.
void GenerarAlbaranUBLGaiaNet(int NumeroAlbaran, QString& Resultado)
{
    Resultado.clear();
    QByteArray documento;
    if (!DocumentoAlbaranUBLGaiaNet(NumeroAlbaran, documento))
        return;
    // The internal document under the delivery note's own name; it never
    // outlives the call.
    const QString interno = GaiaNet::RutaDocumentoGaiaNet(QStringLiteral("Alb"), NumeroAlbaran);
    {
        QFile f(interno);
        // A short write counts as a failure just like a failed open. The message is shown before
        // remove(), which could replace the error text, and what was written is then deleted.
        if (!f.open(QIODevice::WriteOnly) || f.write(documento) != documento.size()) {
            MensajeAviso(f.errorString());
            f.remove();
            return;
        }
    }
    const QString ubl = GaiaNet::RutaDocumentoGaiaNet(QStringLiteral("AlbUBL"), NumeroAlbaran);
    QString error;
    bool ok = false;
    // The style sheet is embedded as a Qt resource, and a ":/" path means nothing outside Qt, so
    // it is copied to a real file. The temporary directory deletes itself with this object, which
    // must therefore outlive the transformation.
    QTemporaryDir hojas;
    const QString hoja = hojas.filePath(QStringLiteral("XmlAlbaranToUBLInvoice.xslt"));
    // Either failure skips the transformation and leaves ok false, so it is reported by the same
    // branch as an error of the transformation itself.
    if (!hojas.isValid() || !QFile::copy(QStringLiteral(":/edi/gaianet/XmlAlbaranToUBLInvoice.xslt"), hoja))
        error = QStringLiteral("No se ha podido preparar la hoja de estilo");
    else
        ok = fw::services::TbcGNE().TransformarDocumentoAUbl(interno, ubl, hoja, error);
    // Removed before the result is examined, so that success and failure both pass through here.
    QFile::remove(interno);
    if (!ok) {
        // A failed transformation may have left part of its output, which is deleted so that it
        // cannot be taken for a finished document.
        QFile::remove(ubl);
        MensajeAviso(QStringLiteral("Error: ") + error);
        return;
    }
    Resultado = ubl;
}

} // namespace TMDOdette
