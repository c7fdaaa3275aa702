// The detail lines of a sales invoice as TicketBAI lists them
// (GetLineasDetalleParaTicketBAI): the notes' lines, the invoice-level
// charges and discounts spread by VAT rate or at the freight rate, and a
// rounding line that makes up a shortfall against the invoice total.
#include "tax/fiscal/TMDCFactura.h"

#include "data/TModuloDatos.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"
#include "platform/format/Redondeo.h"
#include "platform/format/Regional.h"
#include "sales/ComprobacionesFactura.h"
#include "sales/TMDFacturacion.h"
#include "warehouse/TMDAlmacen.h"

#include <QSqlQuery>

namespace lineasDetalleTicketBAI {

// Turns one sales invoice into a list of detail lines, in the company currency, and makes up a
// shortfall against the invoice total. GetLineasDetalleParaTicketBAI reads the header row, the
// sums per VAT rate, the notes' lines and the series' VAT mode, and feeds them to a
// TLineasFactura. That object holds the exchange rate, the VAT mode and a reference to the
// caller's list, to which its methods append. Redondeo compares the sum of that list with the
// invoice total, so it has to run after the other lines are in.
struct TResumenIVA {
    // BaseImponible is the plain sum of the lines' Importe for one pair of rates, so in a series
    // with VAT included it still carries the VAT.
    double PorcentajeIVA = 0, PorcentajeRgo = 0, BaseImponible = 0;
};

class TLineasFactura {
public:
    TLineasFactura(double Cambio, bool IVAIncluido, TListaLineasDetalleTicketBAI& Lineas)
        : fCambio(Cambio), fIVAIncluido(IVAIncluido), fLineas(Lineas)
    {
    }

    // Without the data module the value comes back unconverted. Prices and invoice-level totals
    // pass different options, so a total need not match its price times the rate factor to the
    // last decimal.
    double Cambio(double Valor, const QString& Opciones) const
    {
        return ModuloDatos ? ModuloDatos->ValorAlCambio(Valor, fCambio, Opciones) : Valor;
    }

    // Brings a note line to the same shape in both VAT modes. At an exchange rate of 1 and 21%
    // VAT, 2 units at 50 with an amount of 90 give price 50, discount 10 and total 108.90. With
    // VAT included the same line is stored as price 60.50 and amount 108.90, and dividing both by
    // 1.21 gives the same figures.
    void Linea(const QSqlRecord& l)
    {
        auto numero = [&](const char* Campo) { return fw::db::NumeroDeValor(l.value(QLatin1String(Campo))); };
        TLineaDetalleTicketBAI d;
        d.Descripcion = l.value(QStringLiteral("Descripcion")).toString();
        const QString articulo = l.value(QStringLiteral("CodigoArticulo")).toString().trimmed();
        d.Cantidad = numero("Cantidad");
        // Cantidad2 replaces Cantidad only when the article has an alternative sales unit but no
        // tariffs in that unit. The choice also reaches the discount, which is worked out from the
        // quantity.
        if (MDAlmacen && !articulo.isEmpty() && MDAlmacen->TieneUnidadAlternativa(articulo, QStringLiteral("Venta"))
            && !MDAlmacen->TieneTarifasEnUnidadAlternativa(articulo, QStringLiteral("Venta")))
            d.Cantidad = numero("Cantidad2");
        // Both rates apply to the net base, so they are added, not compounded: 21 and 5.2 give
        // 1.262.
        const double f = 1 + (numero("PorcentajeIVA") + numero("PorcentajeRgo")) / 100;
        const QString ocho = QStringLiteral("DecimalesMoneda=8");
        const double precio = Cambio(numero("Precio"), ocho), importe = Cambio(numero("Importe"), ocho);
        double neto = 0;
        if (!fIVAIncluido) {
            d.PrecioSinIVA = precio;
            neto = importe;
            d.ImporteTotalConIVA = importe * f;
        } else {
            d.PrecioSinIVA = precio / f;
            neto = importe / f;
            d.ImporteTotalConIVA = importe;
        }
        // The discount is whatever separates quantity times price from the net amount, so it is
        // negative when the amount is the larger of the two.
        d.ImporteDescuentoSinIVA = d.Cantidad * d.PrecioSinIVA - neto;
        fLineas.append(d);
    }

    // The rate text of a description: "21" or "(21+5,2)".
    static QString TextoTipo(double Iva, double Rgo)
    {
        if (Rgo == 0)
            return fw::NumeroGeneralRegional(Iva);
        return u'(' + fw::NumeroGeneralRegional(Iva) + u'+' + fw::NumeroGeneralRegional(Rgo) + u')';
    }

    // An invoice-level amount spread over the VAT rates by their share of
    // the base. Bases that add up to 0 give no share to follow: no lines.
    void Repartir(double Importe, const QString& Texto, const QList<TResumenIVA>& Resumen)
    {
        double total = 0;
        for (const TResumenIVA& r : Resumen)
            total += r.BaseImponible;
        if (total == 0)
            return;
        for (const TResumenIVA& r : Resumen) {
            const double f = 1 + (r.PorcentajeIVA + r.PorcentajeRgo) / 100;
            // With VAT included, total is gross while b is net, so the share comes out net. A
            // single base of 121 at 21% and an amount of 12.10 give 100 / 121 * 12.10 = 10 net.
            // With VAT excluded, bases of 100 and 50 split an amount of 15 into 10 and 5.
            const double b = fIVAIncluido ? r.BaseImponible / f : r.BaseImponible;
            TLineaDetalleTicketBAI d;
            d.Descripcion = Texto + QStringLiteral(" al ") + TextoTipo(r.PorcentajeIVA, r.PorcentajeRgo)
                            + QStringLiteral("% de IVA");
            d.Cantidad = 1;
            const double precio = b / total * Importe;
            d.PrecioSinIVA = Cambio(precio, QStringLiteral("SinRedondeo"));
            d.ImporteTotalConIVA = Cambio(precio * f, QString());
            fLineas.append(d);
        }
    }

    // The amount is taken as net whatever the VAT mode. At an exchange rate of 1, 10 at 21 plus
    // 5.2 gives a total of 12.62.
    void Portes(double Importe, const QString& Texto, double Iva, double Rgo)
    {
        TLineaDetalleTicketBAI d;
        d.Descripcion = Texto + QStringLiteral(" al ") + TextoTipo(Iva, Rgo) + QStringLiteral("% de IVA");
        d.Cantidad = 1;
        d.PrecioSinIVA = Cambio(Importe, QStringLiteral("SinRedondeo"));
        d.ImporteTotalConIVA = Cambio(Importe * (1 + (Iva + Rgo) / 100), QString());
        fLineas.append(d);
    }

    void SinIVA(double Importe, const QString& Texto)
    {
        TLineaDetalleTicketBAI d;
        d.Descripcion = Texto;
        d.Cantidad = 1;
        d.PrecioSinIVA = Cambio(Importe, QStringLiteral("SinRedondeo"));
        d.ImporteTotalConIVA = Cambio(Importe, QString());
        fLineas.append(d);
    }

    // A shortfall of a cent or more against the invoice total is made up
    // by one line; an excess adds nothing.
    void Redondeo(double TotalFactura, double Iva1)
    {
        double suma = 0;
        for (const TLineaDetalleTicketBAI& l : fLineas)
            suma += l.ImporteTotalConIVA;
        if (Cambio(TotalFactura, QStringLiteral("DecimalesMoneda=8")) - suma < 0.01)
            return;
        // For a total of 121.00 and lines adding up to 120.97, the line gets 0.03 in total and,
        // with Iva1 at 21, 0.03 / 1.21 or about 0.0248 as its price.
        const double d = RedondearDecimales(2, Cambio(TotalFactura, QString()) - suma);
        TLineaDetalleTicketBAI l;
        l.Descripcion = QStringLiteral("Ajuste por redondeo");
        l.Cantidad = 1;
        l.PrecioSinIVA = d / (1 + Iva1 / 100);
        l.ImporteTotalConIVA = d;
        fLineas.append(l);
    }

private:
    double fCambio;
    bool fIVAIncluido;
    TListaLineasDetalleTicketBAI& fLineas;
};

} // namespace lineasDetalleTicketBAI

namespace TMDCFactura {

using namespace lineasDetalleTicketBAI;

void GetLineasDetalleParaTicketBAI(qlonglong NumeroFactura, const QString& Opciones,
                                   TListaLineasDetalleTicketBAI& Lineas)
{
    // A redefined routine is replaced as a whole, and its hook gets no Opciones. Without a hook
    // the list is emptied, unlike the early returns below, which leave Lineas as they were.
    if (EstaRedefinida(QStringLiteral("GetLineasDetalleParaTicketBAI"))) {
        if (TMDCFacturaExt::Hooks().GetLineasDetalleParaTicketBAI)
            TMDCFacturaExt::Hooks().GetLineasDetalleParaTicketBAI(NumeroFactura, Lineas);
        else
            Lineas.clear();
        return;
    }
    fw::db::TDbConnection* c = TMDFacturacion::Conexion();
    if (!c)
        return;
    // 1: the header, from the final, provisional or working table. A table
    // named in the options is written into the statements, so only a
    // plain table name passes.
    const bool provisional = Opciones.contains(QLatin1String("Provisional"));
    const QString temporal = OpcionFactura(Opciones, QStringLiteral("TablaTemporal="), QStringLiteral(","));
    const QString lineasTemporal = OpcionFactura(Opciones, QStringLiteral("TablaLTemporal="), QStringLiteral(","));
    QString cabecera = QStringLiteral("FACTURA");
    if (provisional)
        cabecera = temporal.isEmpty() ? QStringLiteral("FACTURA2") : temporal;
    // The name of the lines table is checked only when it will be used. A refused name ends the
    // routine before Lineas is touched.
    if (!EsNombreTablaFactura(cabecera) || (provisional && !lineasTemporal.isEmpty()
                                            && !EsNombreTablaFactura(lineasTemporal)))
        return;
    const QSqlRecord f =
        LeerFilaFiscal(QStringLiteral("SELECT * FROM ") + cabecera + QStringLiteral(" WHERE NumeroFactura = ?"),
                       {NumeroFactura});
    if (f.isEmpty())
        return;
    auto numero = [&](const char* Campo) { return fw::db::NumeroDeValor(f.value(QLatin1String(Campo))); };

    // 2: the VAT summary and the lines.
    QString tabla = QStringLiteral("LALBARAN"), campo = QStringLiteral("NumeroFactura");
    // A working lines table is filtered by NumeroFactura, like the final notes. Only LALBARAN read
    // for a provisional invoice is filtered by NumeroFacturaProvisional.
    if (provisional && !lineasTemporal.isEmpty())
        tabla = lineasTemporal;
    else if (provisional)
        campo = QStringLiteral("NumeroFacturaProvisional");
    QList<TResumenIVA> resumen;
    c->ReadRows(QStringLiteral("SELECT PorcentajeIVA, PorcentajeRgo, SUM(Importe) AS BaseImponible FROM ") + tabla
                    + QStringLiteral(" WHERE ") + campo
                    + QStringLiteral(" = ? GROUP BY PorcentajeIVA, PorcentajeRgo ORDER BY PorcentajeIVA DESC, "
                                     "PorcentajeRgo DESC"),
                {NumeroFactura}, 3, [&](const QVariant* v) {
                    resumen.append({fw::db::NumeroDeValor(v[0]), fw::db::NumeroDeValor(v[1]),
                                    fw::db::NumeroDeValor(v[2])});
                });

    // 3: the series' VAT mode.
    const int serie = ModuloDatos ? ModuloDatos->GetSerie(static_cast<int>(NumeroFactura), QStringLiteral("Facturas"))
                                  : 0;
    // A series that is not found gives an empty text, which counts as VAT not included.
    const bool incluido =
        c->Scalar(QStringLiteral("SELECT ModalidadIVA FROM SERIE WHERE Codigo = ?"), {serie}).toString().trimmed()
        == QLatin1String("IVA Incluido");

    // 4: one line per note line, in the notes' order.
    Lineas.clear();
    // The list has to be empty at this point, because Redondeo sums all of it and a line from an
    // earlier call would hide part of the shortfall.
    TLineasFactura lineas(numero("Cambio"), incluido, Lineas);
    {
        fw::db::TDbError error;
        std::unique_ptr<QSqlQuery> q = c->Select(QStringLiteral("SELECT * FROM ") + tabla + QStringLiteral(" WHERE ")
                                                     + campo + QStringLiteral(" = ? ORDER BY NumeroAlbaran, Linea"),
                                                 {NumeroFactura}, &error);
        while (q && q->next())
            lineas.Linea(q->record());
    }

    // 6: the invoice-level amounts.
    double iva1 = 0;
    QString rgoConIVA;
    c->ReadRows(QStringLiteral("SELECT Iva1, IVARgoFinanciacionVenta FROM PARAGENE ORDER BY IdRegistro"), {}, 2,
                [&](const QVariant* v) {
                    if (rgoConIVA.isNull()) {
                        iva1 = fw::db::NumeroDeValor(v[0]);
                        rgoConIVA = v[1].toString().trimmed();
                    }
                });
    // With "SI" the financing surcharge bears VAT and is spread over the rates; otherwise it
    // becomes a single line without VAT.
    if (const double rgo = numero("ImporteRgoFinanciacion"); rgo != 0) {
        if (rgoConIVA == QLatin1String("SI"))
            lineas.Repartir(rgo, QStringLiteral("Recargo por Financiación"), resumen);
        else
            lineas.SinIVA(rgo, QStringLiteral("Recargo por Financiación"));
    }
    const struct {
        const char* Campo;
        const char* Texto;
    } descuentos[] = {{"ImporteDtoPPago", "Descuento por Pronto Pago"},
                      {"ImporteDtoComercial", "Descuento Comercial"},
                      {"ImporteDtoEspecial", "Descuento Especial"}};
    // The sign is turned so that the lines lower the sum: a stored discount of 15 is spread as
    // -15.
    for (const auto& d : descuentos)
        if (const double importe = numero(d.Campo); importe != 0)
            lineas.Repartir(-importe, QString::fromUtf8(d.Texto), resumen);
    const struct {
        const char* Campo;
        const char* Texto;
    } portes[] = {{"ImportePortes", "Portes"}, {"ImporteEmbalaje", "Embalajes"}, {"Seguros", "Seguros"},
                  {"Fletes", "Fletes"}};
    // The four charges share the header's freight rates, and a charge of 0 adds no line.
    for (const auto& p : portes)
        if (const double importe = numero(p.Campo); importe != 0)
            lineas.Portes(importe, QString::fromUtf8(p.Texto), numero("PorcentajeIVAPortes"),
                          numero("PorcentajeRgoPortes"));

    // 9: the rounding line.
    lineas.Redondeo(numero("TotalFactura"), iva1);
}

} // namespace TMDCFactura
