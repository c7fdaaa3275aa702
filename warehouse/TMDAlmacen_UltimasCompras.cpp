// What an article is worth: its average price at a date, the price of its
// last purchase (of one supplier, up to a date, net or gross, per stock
// unit, in the base currency), the receipt of that purchase, and the date
// of its last real movement.
#include "warehouse/PreciosAlmacen_Interno.h"
#include "warehouse/TMDAlmacen.h"

#include "data/TModuloDatos.h"
#include "helpers/Numeros.h"
#include "helpers/Redondeo.h"
#include "platform/format/Regional.h"

#include <exception>

using namespace preciosAlmacen;

namespace tmdAlmacenUltimasCompras {

// No date limit: any date after all movements.
const QDateTime& FechaSinLimite()
{
    static const QDateTime f(QDate(9940, 12, 31), QTime(23, 59, 59));
    return f;
}

// Both an invalid date and the library's empty date mean "no limit"; UltimoPrecioCompra then puts
// FechaSinLimite in the query.
bool SinFecha(const QDateTime& Fecha)
{
    return !Fecha.isValid() || fw::EsFechaVacia(Fecha);
}

} // namespace tmdAlmacenUltimasCompras

using namespace tmdAlmacenUltimasCompras;

// Takes the average price stored in the last movement up to the date, that moment included. The
// date goes into the query as given, without the no-limit replacement of UltimoPrecioCompra, so
// the caller must pass a real one.
double TMDAlmacen::PrecioMedioFecha(const QString& CodigoArticulo, const QDateTime& Fecha)
{
    if (CodigoArticulo.isEmpty())
        return 0;
    fw::db::TDbConnection* c = Conexion();
    const double medio =
        NumeroDeValor(ValorSentencia(c,
                                     QStringLiteral("SELECT PrecioMedio FROM MOVIMTO WHERE CodigoArticulo = ?"
                                                    " AND Fecha <= ? ORDER BY Fecha DESC, Hora DESC, Numero DESC"
                                                    " LIMIT 1"),
                                     {CodigoArticulo, Fecha}));
    // A zero average counts as no average, and the article's standard price takes its place.
    if (medio != 0)
        return medio;
    return NumeroDeValor(
        ValorSentencia(c, QStringLiteral("SELECT PrecioStandard FROM ARTICULO WHERE Codigo = ?"), {CodigoArticulo}));
}

double TMDAlmacen::UltimoPrecioCompra(const QString& CodigoArticulo, const QDateTime& Fecha, int CodigoProveedor,
                                      const QString& Opciones)
{
    // A redefined routine replaces the whole calculation, the empty article test included. When it
    // is marked as redefined but no function is set, the price is 0.
    if (EsRutinaRedefinida(QStringLiteral("UltimoPrecioCompra"))) {
        const auto& gancho = MDAlmacenExt().UltimoPrecioCompra;
        return gancho ? gancho(CodigoArticulo, Fecha, CodigoProveedor, Opciones) : 0;
    }
    if (CodigoArticulo.isEmpty())
        return 0;
    fw::db::TDbConnection* c = Conexion();
    QString sql = QStringLiteral("SELECT Precio, NumeroDocumento, LineaDocumento FROM MOVIMTO"
                                 " WHERE CodigoArticulo = ? AND TipoMovimiento = 'EC' AND Fecha <= ?");
    QVariantList valores{CodigoArticulo, SinFecha(Fecha) ? FechaSinLimite() : Fecha};
    // Supplier 0 means any supplier. The condition and its value are added together, before the
    // ORDER BY, so that placeholders and values stay in step.
    if (CodigoProveedor != 0) {
        sql += QStringLiteral(" AND CodigoCuenta = ?");
        valores << CodigoProveedor;
    }
    sql += QStringLiteral(" ORDER BY Fecha DESC, Hora DESC, Numero DESC LIMIT 1");
    const TRegistro entrada = Registro(c, sql, valores);
    // With no purchase that fits, the article's own purchase price is given, even when one
    // supplier was asked for.
    if (!entrada.Existe)
        return NumeroDeValor(
            ValorSentencia(c, QStringLiteral("SELECT PrecioCompra FROM ARTICULO WHERE Codigo = ?"), {CodigoArticulo}));

    // The movement's price is the fallback for everything below: no receipt line, no data module,
    // a result of zero or an exception.
    const double precioMovimiento = entrada.Numero(QStringLiteral("Precio"));
    long double precio = precioMovimiento;
    try {
        // In a purchase movement, NumeroDocumento and LineaDocumento are the receipt's
        // NumeroRegistro and Linea. The receipt line is read because it holds the discounts, the
        // exchange rate and both quantities.
        const TRegistro linea = Registro(c,
                                         QStringLiteral("SELECT L.Cantidad, L.Cantidad2, L.Precio, L.Dto1, L.Dto2,"
                                                        " L.Dto3, E.Cambio FROM LENTRADA L JOIN ENTRADA E"
                                                        " ON L.NumeroRegistro = E.NumeroRegistro"
                                                        " WHERE L.NumeroRegistro = ? AND L.Linea = ?"),
                                         {static_cast<int>(entrada.Numero(QStringLiteral("NumeroDocumento"))),
                                          static_cast<int>(entrada.Numero(QStringLiteral("LineaDocumento")))});
        if (linea.Existe && ModuloDatos) {
            const double cambio = linea.Numero(QStringLiteral("Cambio"));
            long double bruto = linea.Numero(QStringLiteral("Precio"));
            // The discounts apply one after another and are not added up: 100 with 10 and 5 gives
            // 100 x 0.90 x 0.95 = 85.5, not 85. The option is looked for anywhere in the text, so
            // it can travel with others.
            if (!Opciones.contains(QLatin1String("PrecioBruto")))
                bruto = bruto * (1.0L - linea.Numero(QStringLiteral("Dto1")) / 100.0L)
                        * (1.0L - linea.Numero(QStringLiteral("Dto2")) / 100.0L)
                        * (1.0L - linea.Numero(QStringLiteral("Dto3")) / 100.0L);
            // The conversion is asked for without rounding because the unit factor is still to
            // come; the one rounding, to six decimals, is done at the end.
            precio = ModuloDatos->ValorAlCambio(static_cast<double>(bruto), cambio, QStringLiteral("SinRedondeo"));
            // A line counted in purchase units: the price per stock unit.
            const double cantidad2 = linea.Numero(QStringLiteral("Cantidad2"));
            // For a line of 10 boxes at 20 each that holds 200 stock units, the price becomes 20 x
            // 10 / 200 = 1. A zero Cantidad2 leaves the price as it is and avoids the division.
            if (cantidad2 != 0)
                precio = precio * FloatValido(linea.Numero(QStringLiteral("Cantidad")) / cantidad2, 0);
            precio = RedondearDecimales(6, precio);
            if (precio == 0)
                precio = precioMovimiento;
        }
    } catch (const std::exception&) {
        // A failed receipt query must not leave the caller without a price, so the error stops
        // here. Errors in the earlier queries do reach the caller.
        precio = precioMovimiento;
    }
    return static_cast<double>(precio);
}

// The invalid date stands for no limit and the 0 for any supplier. Going through the full version
// keeps the redefined routine in force here too.
double TMDAlmacen::UltimoPrecioCompra(const QString& CodigoArticulo, const QString& Opciones)
{
    return UltimoPrecioCompra(CodigoArticulo, QDateTime(), 0, Opciones);
}

double TMDAlmacen::UltimoPrecioCompra(const QString& CodigoArticulo, const QDateTime& Fecha, const QString& Opciones)
{
    return UltimoPrecioCompra(CodigoArticulo, Fecha, 0, Opciones);
}

// Gives the receipt number of the latest purchase that has one. Purchases with document 0 are
// passed over, so this may be an older purchase than the one UltimoPrecioCompra prices.
int TMDAlmacen::UltimoDocumentoEntrada(const QString& CodigoArticulo)
{
    if (CodigoArticulo.isEmpty())
        return 0;
    return static_cast<int>(
        NumeroDeValor(ValorSentencia(Conexion(),
                                     QStringLiteral("SELECT NumeroDocumento FROM MOVIMTO WHERE CodigoArticulo = ?"
                                                    " AND NumeroDocumento <> 0 AND TipoMovimiento = 'EC'"
                                                    " ORDER BY Fecha DESC, Hora DESC, Numero DESC LIMIT 1"),
                                     {CodigoArticulo})));
}

// Stock counts (I) and adjustments (R) are left out, so they do not make an idle article look
// active. An article without other movements gives an invalid date, which callers must test for.
QDateTime TMDAlmacen::FechaUltimoMovimiento(const QString& CodigoArticulo)
{
    if (CodigoArticulo.isEmpty())
        return QDateTime();
    const TRegistro r = Registro(Conexion(),
                                 QStringLiteral("SELECT Fecha FROM MOVIMTO WHERE CodigoArticulo = ?"
                                                " AND TipoMovimiento <> 'I' AND TipoMovimiento <> 'R'"
                                                " ORDER BY Fecha DESC, Hora DESC, Numero DESC LIMIT 1"),
                                 {CodigoArticulo});
    // Hora only helps to choose the row; the result carries what the Fecha column holds.
    return r.Existe ? r.Valor(QStringLiteral("Fecha")).toDateTime() : QDateTime();
}

QDateTime TMDAlmacen::FechaUltimoMovimientoAlmacen(const QString& CodigoArticulo, const QString& CodigoAlmacen)
{
    if (CodigoArticulo.isEmpty())
        return QDateTime();
    // The warehouse given is compared as it is, an empty one included.
    const TRegistro r = Registro(Conexion(),
                                 QStringLiteral("SELECT Fecha FROM MOVIMTO WHERE CodigoArticulo = ?"
                                                " AND CodigoAlmacen = ?"
                                                " AND TipoMovimiento <> 'I' AND TipoMovimiento <> 'R'"
                                                " ORDER BY Fecha DESC, Hora DESC, Numero DESC LIMIT 1"),
                                 {CodigoArticulo, CodigoAlmacen});
    return r.Existe ? r.Valor(QStringLiteral("Fecha")).toDateTime() : QDateTime();
}
