// The figures of one document line that are worked out here from the
// document tables: what a customer-order line has still to plan, what a
// purchase-order line has still to receive (in the order's currency) and
// when it was received, what of an offer line (to a customer or from a
// supplier) has been ordered and what that is worth, and what offers a
// request line received. Every figure reads its rows afresh.
#include "warehouse/PreciosAlmacen_Interno.h"
#include "warehouse/TMDAlmacen.h"

#include "data/TModuloDatos.h"
#include "helpers/Redondeo.h"
#include "platform/db/DbConnection.h"
#include "warehouse/FuncionesPedidos.h"

#include <QDate>
#include <QTime>
#include <exception>

using namespace preciosAlmacen;

namespace tmdAlmacenLineasDocumento {

// Keeps a pending figure from going negative: 5 ordered and 7 delivered leave 0, not -2.
double Positivo(long double Valor)
{
    return Valor > 0 ? static_cast<double>(Valor) : 0.0;
}

// The tables of an offer to a customer or from a supplier, and what
// closes its lines.
struct TTablasOferta {
    // These names are joined into the SQL text, which cannot take a table as a parameter, so they
    // must remain constants of this file. The values always travel as parameters.
    const char* Lineas;
    const char* Cabecera;
    const char* Pedidos; // the order lines that accept it
    // Compared with the trimmed Estado of the offer line; it differs between customers and
    // suppliers.
    const char* Cerrada;
};

// Customer offers, accepted through customer-order lines.
const TTablasOferta kOfertaCliente{"LOFERTA", "OFERTA", "LPEDIDO", "Aceptada"};
// Supplier offers, accepted through purchase-order lines. Both sets share the column names used
// below, which is what lets one function serve the two.
const TTablasOferta kOfertaProveedor{"LOFERTAP", "OFERTAP", "LPEDIDOC", "Terminada"};

// Adds up the order lines that point to this offer line, so an offer accepted in several orders
// counts them all. Number 0 is answered at once; otherwise order lines carrying a 0 there would be
// added together.
double CantidadAceptada(fw::db::TDbConnection* Conexion, const TTablasOferta& T, int NumeroOferta, int Linea)
{
    if (NumeroOferta == 0)
        return 0;
    return NumeroDeValor(ValorSentencia(Conexion,
                                        QStringLiteral("SELECT SUM(Cantidad) FROM ") + QLatin1String(T.Pedidos)
                                            + QStringLiteral(" WHERE NumeroOferta = ? AND LineaOferta = ?"),
                                        {NumeroOferta, Linea}));
}

// What is left of the offered quantity: 10 offered and 4 ordered leave 6. A closed line has
// nothing left, even if less was ordered than offered.
double CantidadPteAceptar(fw::db::TDbConnection* Conexion, const TTablasOferta& T, int NumeroOferta, int Linea)
{
    if (NumeroOferta == 0)
        return 0;
    const TRegistro l = Registro(Conexion,
                                 QStringLiteral("SELECT Estado, Cantidad FROM ") + QLatin1String(T.Lineas)
                                     + QStringLiteral(" WHERE NumeroOferta = ? AND Linea = ?"),
                                 {NumeroOferta, Linea});
    if (!l.Existe || l.Texto(QStringLiteral("Estado")).trimmed() == QLatin1String(T.Cerrada))
        return 0;
    return Positivo(static_cast<long double>(l.Numero(QStringLiteral("Cantidad")))
                    - CantidadAceptada(Conexion, T, NumeroOferta, Linea));
}

// The ordered quantity's value: in the company currency when AlCambio,
// else in the offer's own; rounded to the currency's decimals at each step.
double ImporteAceptado(fw::db::TDbConnection* Conexion, const TTablasOferta& T, int NumeroOferta, int Linea,
                       bool AlCambio)
{
    // Price and discounts belong to the line, currency and exchange rate to the header, so both
    // are read together.
    const TRegistro l =
        Registro(Conexion,
                 QStringLiteral("SELECT L.Precio, L.Dto1, L.Dto2, L.Dto3, C.CodigoMoneda, C.Cambio FROM ")
                     + QLatin1String(T.Lineas) + QStringLiteral(" L JOIN ") + QLatin1String(T.Cabecera)
                     + QStringLiteral(" C ON L.NumeroOferta = C.NumeroOferta"
                                      " WHERE L.NumeroOferta = ? AND L.Linea = ?"),
                 {NumeroOferta, Linea});
    if (!l.Existe)
        return 0;
    // An offer without a currency is taken as currency 1, so that the decimals are looked up for a
    // real code.
    int moneda = static_cast<int>(l.Numero(QStringLiteral("CodigoMoneda")));
    if (moneda == 0)
        moneda = 1;
    // An exchange rate of 0 means none was entered, and 1 stands in for it.
    double cambio = l.Numero(QStringLiteral("Cambio"));
    if (cambio == 0)
        cambio = 1;
    int decimales = 0;
    DecimalesMoneda(Conexion, moneda, decimales);
    long double importe = 0;
    try {
        importe = static_cast<long double>(CantidadAceptada(Conexion, T, NumeroOferta, Linea))
                  * l.Numero(QStringLiteral("Precio"));
        // Converted with "SinRedondeo" because the rounding comes just below; rounding twice could
        // shift the last decimal. Without ModuloDatos the amount stays in the offer's currency.
        if (AlCambio && ModuloDatos)
            importe = ModuloDatos->ValorAlCambio(static_cast<double>(importe), cambio, QStringLiteral("SinRedondeo"));
        importe = RedondearDecimales(decimales, importe);
        // Each discount applies to what the one before left: with two decimals, 100 less 10% and
        // then 5% goes to 90 and 85.5, not to 85. The order matters because of the rounding
        // between steps.
        for (const char* dto : {"Dto1", "Dto2", "Dto3"})
            importe = RedondearDecimales(decimales, importe * (1.0L - l.Numero(QLatin1String(dto)) / 100.0L));
    } catch (const std::exception&) {
        // The amount reached so far stands.
    }
    return static_cast<double>(importe);
}

} // namespace tmdAlmacenLineasDocumento

using namespace tmdAlmacenLineasDocumento;

// The meaning of the figure depends on the state of the line: for "Pendiente" it is what has not
// been shipped, for "Previsto" what the order's other lines have not yet taken up. Any other state
// has nothing to plan.
double TMDAlmacen::CantidadAPlanificarPedido(int NumeroRegistro, int Linea, const QString& Opciones)
{
    fw::db::TDbConnection* c = Conexion();
    const TRegistro l = Registro(
        c,
        QStringLiteral("SELECT Estado, Cantidad, CodigoArticulo FROM LPEDIDO WHERE NumeroRegistro = ? AND Linea = ?"),
        {NumeroRegistro, Linea});
    if (!l.Existe)
        return 0;
    const QString estado = l.Texto(QStringLiteral("Estado")).trimmed();
    const long double cantidad = l.Numero(QStringLiteral("Cantidad"));
    if (estado == QLatin1String("Pendiente")) {
        // Shipped in the alternative sales unit when orders are not kept in
        // it but shipments are.
        const bool alternativa =
            preciosAlmacen::ParametroGeneral(c, QStringLiteral("CantidadUdAltVenta")) == QLatin1String("SI")
            && preciosAlmacen::ParametroGeneral(c, QStringLiteral("UdAltVentaEnPedido")) == QLatin1String("NO")
            && !ValorSentencia(c, QStringLiteral("SELECT UnidadAlternativaVenta FROM ARTICULO WHERE Codigo = ?"),
                               {l.Texto(QStringLiteral("CodigoArticulo"))})
                    .toString()
                    .trimmed()
                    .isEmpty();
        // The shipped sum must be in the same unit as the ordered quantity, so Cantidad2 replaces
        // Cantidad in the alternative-unit case.
        const long double enviada = NumeroDeValor(ValorSentencia(
            c,
            (alternativa ? QStringLiteral("SELECT SUM(Cantidad2)") : QStringLiteral("SELECT SUM(Cantidad)"))
                + QStringLiteral(" FROM LALBARAN WHERE NumeroRegistro = ? AND LineaRegistro = ?"),
            {NumeroRegistro, Linea}));
        return Positivo(cantidad - enviada);
    }
    if (estado == QLatin1String("Previsto")) {
        // With this option a forecast counts in full, without taking off the other lines.
        if (Opciones.contains(QLatin1String("EquipararPrevistosAPendientes")))
            return static_cast<double>(cantidad);
        // The forecast is used up by the other lines of the same order, whatever their article or
        // state: 100 forecast with others of 30 and 20 leaves 50. If they exceed it, the answer is
        // 0.
        const long double otras = NumeroDeValor(ValorSentencia(
            c, QStringLiteral("SELECT SUM(Cantidad) FROM LPEDIDO WHERE NumeroRegistro = ? AND Linea <> ?"),
            {NumeroRegistro, Linea}));
        return Positivo(cantidad - otras);
    }
    return 0;
}

// Values the quantity still to receive at the line's price and three discounts. No exchange rate
// is read, so the result stays in the order's currency.
double TMDAlmacen::ImportePteRecibirMOriginalPedido(int NumeroPedido, int Linea)
{
    if (NumeroPedido == 0)
        return 0;
    fw::db::TDbConnection* c = Conexion();
    const TRegistro l = Registro(c,
                                 QStringLiteral("SELECT L.Estado, L.Cantidad, L.Precio, L.Dto1, L.Dto2, L.Dto3,"
                                                " C.CodigoMoneda FROM LPEDIDOC L JOIN PEDIDOC C"
                                                " ON L.NumeroPedido = C.NumeroPedido"
                                                " WHERE L.NumeroPedido = ? AND L.Linea = ?"),
                                 {NumeroPedido, Linea});
    if (!l.Existe)
        return 0;
    const QString estado = l.Texto(QStringLiteral("Estado")).trimmed();
    // A finished line expects nothing more, even when less than the ordered quantity arrived.
    if (estado == QLatin1String("Terminado"))
        return 0;
    // A planned line counts every receipt of its order.
    const long double recibida =
        estado == QLatin1String("Pendiente")
            ? NumeroDeValor(ValorSentencia(
                c, QStringLiteral("SELECT SUM(Cantidad) FROM LENTRADA WHERE NumeroPedido = ? AND LineaPedido = ?"),
                {NumeroPedido, Linea}))
            : NumeroDeValor(ValorSentencia(
                c, QStringLiteral("SELECT SUM(Cantidad) FROM LENTRADA WHERE NumeroPedido = ?"), {NumeroPedido}));
    // Receiving more than was ordered leaves 0 pending, so the amount cannot come out negative
    // because of an excess.
    const double pendiente = Positivo(static_cast<long double>(l.Numero(QStringLiteral("Cantidad"))) - recibida);
    // A header without currency rounds to whole units.
    int decimales = 0;
    DecimalesMoneda(c, static_cast<int>(l.Numero(QStringLiteral("CodigoMoneda"))), decimales);
    return fw::funciones::ImporteLineaEnCascada(pendiente, l.Numero(QStringLiteral("Precio")),
                                                l.Numero(QStringLiteral("Dto1")), l.Numero(QStringLiteral("Dto2")),
                                                l.Numero(QStringLiteral("Dto3")), decimales);
}

// UltimaPrimeraMedia chooses among the receipt dates of the line: "Ultima", "Primera" or "Media".
// The answer is at midnight, or the empty date when there are no receipts, the read fails or the
// word is another one.
QDateTime TMDAlmacen::FechaRecepcionPedido(int NumeroPedido, int Linea, const QString& UltimaPrimeraMedia)
{
    if (NumeroPedido == 0)
        return QDateTime();
    bool correcta = false;
    const QList<TRegistro> filas = Registros(Conexion(),
                                             QStringLiteral("SELECT E.Fecha FROM LENTRADA L JOIN ENTRADA E"
                                                            " ON L.NumeroRegistro = E.NumeroRegistro"
                                                            " WHERE L.NumeroPedido = ? AND L.LineaPedido = ?"
                                                            " ORDER BY E.Fecha"),
                                             {NumeroPedido, Linea}, &correcta);
    // Stays in the order of the query, and first() and last() below depend on that ORDER BY. There
    // is one entry per receipt line, so a day with two lines weighs double in the mean.
    QList<QDate> fechas;
    for (const TRegistro& f : filas) {
        const QDateTime d = f.Valor(QStringLiteral("Fecha")).toDateTime();
        // A receipt without a date is left out; it would otherwise distort the mean or be returned
        // as the first or last.
        if (d.isValid())
            fechas << d.date();
    }
    if (!correcta || fechas.isEmpty())
        return QDateTime();
    if (UltimaPrimeraMedia == QLatin1String("Ultima"))
        return QDateTime(fechas.last(), QTime(0, 0));
    if (UltimaPrimeraMedia == QLatin1String("Primera"))
        return QDateTime(fechas.first(), QTime(0, 0));
    if (UltimaPrimeraMedia == QLatin1String("Media")) {
        // The integer part of the mean of the day numbers.
        const QDate origen(1899, 12, 30);
        long double suma = 0;
        for (const QDate& d : fechas)
            suma += origen.daysTo(d);
        return QDateTime(origen.addDays(static_cast<qint64>(suma / fechas.size())), QTime(0, 0));
    }
    return QDateTime();
}

// The public methods for offers differ only in the set of tables and, for amounts, in whether the
// exchange rate is applied; the calculation is shared.
double TMDAlmacen::CantidadAceptadaOferta(int NumeroOferta, int Linea)
{
    return CantidadAceptada(Conexion(), kOfertaCliente, NumeroOferta, Linea);
}

double TMDAlmacen::CantidadPteAceptarOferta(int NumeroOferta, int Linea)
{
    return CantidadPteAceptar(Conexion(), kOfertaCliente, NumeroOferta, Linea);
}

// The final true asks for the company currency; ImporteAceptadoMOriginalOferta passes false and
// keeps the offer's own.
double TMDAlmacen::ImporteAceptadoOferta(int NumeroOferta, int Linea)
{
    return ImporteAceptado(Conexion(), kOfertaCliente, NumeroOferta, Linea, true);
}

double TMDAlmacen::ImporteAceptadoMOriginalOferta(int NumeroOferta, int Linea)
{
    return ImporteAceptado(Conexion(), kOfertaCliente, NumeroOferta, Linea, false);
}

double TMDAlmacen::CantidadAceptadaOfertaProveedor(int NumeroOferta, int Linea)
{
    return CantidadAceptada(Conexion(), kOfertaProveedor, NumeroOferta, Linea);
}

// Here the state that closes a line is "Terminada", not the "Aceptada" of customer offers.
double TMDAlmacen::CantidadPteAceptarOfertaProveedor(int NumeroOferta, int Linea)
{
    return CantidadPteAceptar(Conexion(), kOfertaProveedor, NumeroOferta, Linea);
}

double TMDAlmacen::ImporteAceptadoOfertaProveedor(int NumeroOferta, int Linea)
{
    return ImporteAceptado(Conexion(), kOfertaProveedor, NumeroOferta, Linea, true);
}

// Left in the supplier's currency, so sums over offers in different currencies need
// ImporteAceptadoOfertaProveedor instead.
double TMDAlmacen::ImporteAceptadoMOriginalOfertaProveedor(int NumeroOferta, int Linea)
{
    return ImporteAceptado(Conexion(), kOfertaProveedor, NumeroOferta, Linea, false);
}

// Adds the offers of every supplier for the same request line, whatever their state: three
// suppliers offering 100 each give 300, which can exceed what was requested.
double TMDAlmacen::CantidadOfertadaSolicitud(int NumeroSolicitud, int Linea)
{
    if (NumeroSolicitud == 0)
        return 0;
    return NumeroDeValor(ValorSentencia(
        Conexion(),
        QStringLiteral("SELECT SUM(Cantidad) FROM LOFERTAP WHERE NumeroSolicitud = ? AND LineaSolicitud = ?"),
        {NumeroSolicitud, Linea}));
}

// True when amounts in this currency carry no decimals. A currency whose decimals cannot be
// obtained is treated the same way.
bool TMDAlmacen::TieneRedondeo(int CodigoMoneda)
{
    int decimales = 0;
    return !DecimalesMoneda(Conexion(), CodigoMoneda, decimales) || decimales == 0;
}

double TMDAlmacen::CantidadPteEnviarPedido(int NumeroRegistro, int Linea)
{
    fw::db::TDbConnection* c = Conexion();
    // The function takes the connection by reference, so a missing one has to be caught before it
    // is dereferenced. The wrappers below check for the same reason.
    if (NumeroRegistro == 0 || !c)
        return 0;
    return fw::funciones::fnTalven_CantidadPteEnviarPedido(*c, NumeroRegistro, Linea);
}

double TMDAlmacen::CantidadRecibidaPedido(int NumeroPedido, int Linea)
{
    // Asked before the checks on number and connection, so a redefinition also receives calls with
    // order 0 and decides for itself.
    if (EsRutinaRedefinida(QStringLiteral("CantidadRecibidaPedido"))) {
        const auto& gancho = MDAlmacenExt().CantidadRecibidaPedido;
        return gancho ? gancho(NumeroPedido, Linea) : 0;
    }
    fw::db::TDbConnection* c = Conexion();
    if (NumeroPedido == 0 || !c)
        return 0;
    return fw::funciones::fnTalven_CantidadRecibidaPedido(*c, NumeroPedido, Linea);
}

double TMDAlmacen::CantidadPteRecibirPedido(int NumeroPedido, int Linea)
{
    fw::db::TDbConnection* c = Conexion();
    if (NumeroPedido == 0 || !c)
        return 0;
    return fw::funciones::fnTalven_CantidadPteRecibirPedido(*c, NumeroPedido, Linea);
}

// TipoCalculo is handed on as it comes; "MonedaOriginal" is the value used by
// ImportePteEnviarMOriginalPedido.
double TMDAlmacen::ImportePteEnviarPedido(int NumeroRegistro, int Linea, const QString& TipoCalculo)
{
    fw::db::TDbConnection* c = Conexion();
    if (NumeroRegistro == 0 || !c)
        return 0;
    return fw::funciones::fnTalven_ImportePteEnviarPedido(*c, NumeroRegistro, Linea, TipoCalculo);
}

double TMDAlmacen::ImportePteEnviarMOriginalPedido(int NumeroRegistro, int Linea)
{
    return ImportePteEnviarPedido(NumeroRegistro, Linea, QStringLiteral("MonedaOriginal"));
}

// The counterpart in the order's currency, ImportePteRecibirMOriginalPedido, is worked out in this
// file and not by the shared function, so a change to the rule for pending receipts has to be
// considered in both places.
double TMDAlmacen::ImportePteRecibirPedido(int NumeroPedido, int Linea)
{
    fw::db::TDbConnection* c = Conexion();
    if (NumeroPedido == 0 || !c)
        return 0;
    return fw::funciones::fnTalven_ImportePteRecibirPedido(*c, NumeroPedido, Linea);
}
