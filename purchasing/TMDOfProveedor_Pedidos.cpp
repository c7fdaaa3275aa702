// Supplier-offer lines and purchase orders: what is still to order of an
// offer line, what orders took, and the order line written from it.
#include "data/TModuloDatos.h"
#include "helpers/Textos.h"
#include "platform/db/DbConnection.h"
#include "platform/format/Regional.h"
#include "purchasing/Compras_Interno.h"
#include "purchasing/TMDOfProveedor.h"
#include "warehouse/FuncionesPedidos.h"
#include "warehouse/TMDAlmacen.h"

#include <QVariantList>

namespace tmdOfProveedorPedidos {

// The offer line's state and quantity and what the orders took; false when
// the line does not exist.
bool LeerLineaOferta(int NumeroOferta, int Linea, QString& Estado, double& Cantidad, double& Pedida)
{
    // A missing connection and a missing line both give false, so callers cannot tell them apart
    // and treat either as no quantity at all.
    fw::db::TDbConnection* c = TMDOfProveedor::Conexion();
    if (!c)
        return false;
    bool hallada = false;
    // The lambda runs only when a row is found, so hallada and not the values tells whether the
    // line exists. Estado is trimmed because CantidadPteRecibirOferta compares it as a whole word,
    // and padding would make that comparison fail.
    c->ReadRows(QStringLiteral("SELECT Estado, Cantidad FROM LOFERTAP WHERE NumeroOferta = ? AND Linea = ?"),
                {NumeroOferta, Linea}, 2, [&](const QVariant* v) {
                    hallada = true;
                    Estado = v[0].toString().trimmed();
                    Cantidad = compras::Numero(v[1]);
                });
    if (!hallada)
        return false;
    // The ordered quantity is added up afresh from the order lines that carry this offer number
    // and line, whatever their Estado: lines of 30 and 20 give 50.
    Pedida = compras::Numero(compras::Primero(
        *c, QStringLiteral("SELECT SUM(Cantidad) FROM LPEDIDOC WHERE NumeroOferta = ? AND LineaOferta = ?"),
        {NumeroOferta, Linea}));
    return true;
}

QString Valor(const QString& Texto, const QString& Nombre)
{
    QString r;
    ValorParametro(Nombre, Texto, r);
    return r.trimmed();
}

int Entero(const QString& Texto)
{
    // Text that is not wholly a number gives 0: "15" becomes 15, but "12a" becomes 0. For
    // NumeroPedido that 0 asks for a new order.
    bool ok = false;
    const int n = Texto.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// The values of a row read by name; empty when the statement found none.
QVariantList Fila(fw::db::TDbConnection& C, const QString& Campos, const QString& Resto, const QVariantList& Valores)
{
    QVariantList fila;
    // The column count comes from the commas, so Campos must be a plain list of names. The sixteen
    // names of kCabeceraOferta hold fifteen commas and give 16; a function call with a comma
    // inside would be counted as two columns.
    const int columnas = static_cast<int>(Campos.count(u',')) + 1;
    C.ReadRows(QStringLiteral("SELECT ") + Campos + u' ' + Resto, Valores, columnas, [&](const QVariant* v) {
        // Only the first row is copied, so the list holds either nothing or one value per name.
        // Callers must test isEmpty before they index it.
        if (fila.isEmpty())
            for (int i = 0; i < columnas; ++i)
                fila << v[i];
    });
    return fila;
}

// A text cut to the width of the order's column it goes to: an offer's
// address fields are wider than an order's.
QVariant Ajustado(const QVariant& Valor, int Ancho)
{
    return Valor.toString().left(Ancho);
}

// These columns are read by position: 0 is the supplier, 13 the TipoPortes, 14 the currency. Add a
// new name at the end, because one put in the middle would shift the later indexes and fill the
// order with the wrong values.
const char* const kCabeceraOferta = "CodigoProveedor, DtoComercial, DtoPPago, RgoFinanciacion, CodigoTransporte, "
                                    "CodigoFPago, Nombre, RazonSocial, Direccion, CodigoPostal, Poblacion, Provincia, "
                                    "Pais, TipoPortes, CodigoMoneda, CodigoDireccionRecepcion";

// Writes the new order's header from the offer's; its number, 0 when a
// statement failed.
int GrabarCabeceraPedido(fw::db::TDbConnection& C, const QVariantList& Oferta)
{
    bool ok = false;
    // MAX over an empty table is NULL and not a failure, so ok decides whether to stop. If the
    // highest number is 41, the new order gets 42.
    const QVariant maximo = compras::Primero(C, QStringLiteral("SELECT MAX(NumeroPedido) FROM PEDIDOC"), {}, &ok);
    if (!ok)
        return 0;
    const int numero = static_cast<int>(compras::Numero(maximo)) + 1;
    // The offer's own TipoPortes wins; a blank one is replaced by that of the PARACCOM record with
    // the lowest IdRegistro.
    QString portes = Oferta[13].toString().trimmed();
    if (portes.isEmpty())
        portes = compras::Primero(C, QStringLiteral("SELECT TipoPortes FROM PARACCOM ORDER BY IdRegistro"), {})
                     .toString()
                     .trimmed();
    // The rate is copied into the order header, so a later change in MONEDA does not alter it
    // there. When no valid rate comes back, 1.0 is stored.
    const QVariant cambio =
        compras::Primero(C, QStringLiteral("SELECT Cambio FROM MONEDA WHERE Codigo = ?"), {Oferta[14]});
    const QVariantList valores{numero,
                               TModuloDatosModulo::Hoy(),
                               Oferta[0],
                               compras::Numero(Oferta[1]),
                               compras::Numero(Oferta[2]),
                               compras::Numero(Oferta[3]),
                               Oferta[4],
                               Oferta[5],
                               Ajustado(Oferta[6], 40),
                               Ajustado(Oferta[7], 40),
                               Ajustado(Oferta[8], 40),
                               Ajustado(Oferta[9], 10),
                               Ajustado(Oferta[10], 40),
                               Ajustado(Oferta[11], 40),
                               Ajustado(Oferta[12], 40),
                               portes,
                               Oferta[14],
                               Oferta[15].toString(),
                               cambio.isValid() ? compras::Numero(cambio) : 1.0,
                               QStringLiteral("Pendiente")};
    const fw::db::TDbResult r =
        C.Exec(QStringLiteral(
                   "INSERT INTO PEDIDOC (NumeroPedido, Fecha, CodigoProveedor, DtoComercial, DtoPPago, "
                   "RgoFinanciacion, CodigoTransporte, CodigoFPago, Nombre, RazonSocial, Direccion, CodigoPostal, "
                   "Poblacion, Provincia, Pais, TipoPortes, CodigoMoneda, CodigoDireccionRecepcion, Cambio, Estado) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               valores);
    return r.Ok() ? numero : 0;
}

// The amount of the ordered quantity at the offer line's price and
// discounts, rounded to the offer currency's decimals.
double ImportePedido(fw::db::TDbConnection& C, double Cantidad, const QVariantList& Linea, int CodigoMoneda)
{
    // Indexes 6 to 9 are Precio, Dto1, Dto2 and Dto3 in the field list that
    // GeneraPedidoComprasOfertaProveedor reads, so both places must change together.
    const double precio = compras::Numero(Linea[6]);
    const double d1 = compras::Numero(Linea[7]);
    const double d2 = compras::Numero(Linea[8]);
    const double d3 = compras::Numero(Linea[9]);
    if (MDAlmacen)
        return MDAlmacen->CalculaImporteLinea(Cantidad, precio, d1, d2, d3, CodigoMoneda);
    return fw::funciones::ImporteLineaEnCascada(
        Cantidad, precio, d1, d2, d3, compras::DecimalesMoneda(C, CodigoMoneda, TModuloDatos::DecimalesMonedaBase));
}

} // namespace tmdOfProveedorPedidos

using namespace tmdOfProveedorPedidos;

// Only a line still in state Ofertada has something left to order. With 100 offered and 30 ordered
// the result is 70; with 120 ordered it is 0, never negative. Once the line is Aceptada the result
// is 0, whatever was ordered.
double TMDOfProveedor::CantidadPteRecibirOferta(int NumeroOferta, int Linea)
{
    QString estado;
    double cantidad = 0, pedida = 0;
    if (NumeroOferta == 0 || !LeerLineaOferta(NumeroOferta, Linea, estado, cantidad, pedida)
        || estado != QLatin1String("Ofertada"))
        return 0;
    return cantidad > pedida ? cantidad - pedida : 0;
}

// Gives the quantity on order lines, not goods received, and does not look at the state, so an
// Aceptada line still reports what its orders took.
double TMDOfProveedor::CantidadRecibidaOferta(int NumeroOferta, int Linea)
{
    QString estado;
    double cantidad = 0, pedida = 0;
    return NumeroOferta != 0 && LeerLineaOferta(NumeroOferta, Linea, estado, cantidad, pedida) ? pedida : 0;
}

// Reads and checks everything first, then writes header, order line and offer state in one
// transaction. Both output numbers are set to 0 at the start and filled only after the commit, so
// a false result leaves them at 0.
bool TMDOfProveedor::GeneraPedidoComprasOfertaProveedor(const QString& DatosOferta, int& NumeroPedido, int& LineaPedido)
{
    NumeroPedido = 0;
    LineaPedido = 0;
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return false;
    const int pedidoDado = Entero(Valor(DatosOferta, QStringLiteral("NumeroPedido")));
    const int oferta = Entero(Valor(DatosOferta, QStringLiteral("NumeroOferta")));
    const int lineaOferta = Entero(Valor(DatosOferta, QStringLiteral("LineaOferta")));
    long double cantidadLeida = 0;
    const double cantidad = fw::LeerNumeroRegional(Valor(DatosOferta, QStringLiteral("Cantidad")), cantidadLeida)
                                ? static_cast<double>(cantidadLeida)
                                : 0.0;

    // The offer header is needed even when the order already exists, because the order line takes
    // its supplier and currency from it.
    const QVariantList cabecera =
        Fila(*c, QLatin1String(kCabeceraOferta), QStringLiteral("FROM OFERTAP WHERE NumeroOferta = ?"), {oferta});
    if (cabecera.isEmpty())
        return false;
    const QVariantList linea =
        Fila(*c,
             QStringLiteral("CodigoArticulo, PorcentajeIVA, PorcentajeRgo, Descripcion, "
                            "DescripcionAmpliada, Version, Precio, Dto1, Dto2, Dto3, "
                            "FechaEntrega"),
             QStringLiteral("FROM LOFERTAP WHERE NumeroOferta = ? AND Linea = ?"), {oferta, lineaOferta});
    if (linea.isEmpty())
        return false;
    // A line for an order that is not there would stand alone.
    if (pedidoDado != 0
        && compras::Numero(compras::Primero(*c, QStringLiteral("SELECT COUNT(*) FROM PEDIDOC WHERE NumeroPedido = ?"),
                                            {pedidoDado}))
               == 0)
        return false;
    const bool ampliada = compras::Primero(*c,
                                           QStringLiteral("SELECT IncorporarDAmpliadaCompra FROM PARAGENE "
                                                          "ORDER BY IdRegistro"),
                                           {})
                              .toString()
                              .trimmed()
                          == QLatin1String("SI");

    // From here on, each exit before the commit must go through fallo; a plain return would leave
    // the transaction open.
    if (!c->BeginTransaction())
        return false;
    const auto fallo = [&] {
        c->Rollback();
        return false;
    };
    const int pedido = pedidoDado != 0 ? pedidoDado : GrabarCabeceraPedido(*c, cabecera);
    if (pedido == 0)
        return fallo();
    // An order without lines has a NULL maximum, which is a valid answer, so only ok tells a
    // failed read. Numbering goes on from the highest line: after 3 comes 4.
    bool ok = false;
    const QVariant ultima =
        compras::Primero(*c, QStringLiteral("SELECT MAX(Linea) FROM LPEDIDOC WHERE NumeroPedido = ?"), {pedido}, &ok);
    if (!ok)
        return fallo();
    const int nueva = static_cast<int>(compras::Numero(ultima)) + 1;
    const int moneda = static_cast<int>(compras::Numero(cabecera[14]));
    // The values follow the column list of the INSERT one by one. NumeroOferta and LineaOferta are
    // the link by which LeerLineaOferta later adds up this quantity.
    const QVariantList valores{pedido,
                               nueva,
                               TModuloDatosModulo::Hoy(),
                               cabecera[0],
                               linea[0].toString(),
                               compras::Numero(linea[1]),
                               compras::Numero(linea[2]),
                               linea[3].toString(),
                               ampliada ? linea[4].toString() : QString(),
                               linea[5].toString(),
                               compras::Numero(linea[6]),
                               compras::Numero(linea[7]),
                               compras::Numero(linea[8]),
                               compras::Numero(linea[9]),
                               ImportePedido(*c, cantidad, linea, moneda),
                               linea[10],
                               cantidad,
                               oferta,
                               lineaOferta,
                               QStringLiteral("Pendiente")};
    if (!c->Exec(QStringLiteral("INSERT INTO LPEDIDOC (NumeroPedido, Linea, Fecha, CodigoProveedor, CodigoArticulo, "
                                "PorcentajeIVA, PorcentajeRgo, Descripcion, DescripcionAmpliada, Version, Precio, "
                                "Dto1, Dto2, Dto3, Importe, FechaEntrega, Cantidad, NumeroOferta, LineaOferta, Estado) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 valores)
             .Ok())
        return fallo();
    // Accepting the offer line in the same transaction keeps the two tables in step: no order line
    // without its accepted offer line, and the other way round.
    if (!c->Exec(QStringLiteral("UPDATE LOFERTAP SET Estado = ? WHERE NumeroOferta = ? AND Linea = ?"),
                 {QStringLiteral("Aceptada"), oferta, lineaOferta})
             .Ok())
        return fallo();
    if (!c->Commit())
        return fallo();
    NumeroPedido = pedido;
    LineaPedido = nueva;
    return true;
}
