// Purchase orders: their totals, the states of orders and lines as goods
// are received, and the numbers of new orders and material requests.
#include "data/FalloSentencia.h"
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Redondeo.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/dataset/Field.h"
#include "purchasing/Compras_Interno.h"
#include "purchasing/TMDCompras.h"
#include "purchasing/TotalesCompras.h"
#include "warehouse/FuncionesPedidos.h"
#include "warehouse/TMDAlmacen.h"

#include <exception>

namespace tmdComprasPedidos {

// Maps the general purchase totals onto the order's own structure, so that the single-order and
// the batch calculation fill it in the same way. The one rename is Total, which becomes
// TotalPedido.
TTotalesPedidoC TotalesPedidoDeCompra(const fw::funciones::TTotalesCompra& t)
{
    TTotalesPedidoC r;
    r.ImporteDtoComercial = t.ImporteDtoComercial;
    r.ImporteDtoEspecial = t.ImporteDtoEspecial;
    r.ImporteDtoPPago = t.ImporteDtoPPago;
    r.ImporteRgoFinanciacion = t.ImporteRgoFinanciacion;
    r.BaseImponibleRgoFinanciacion = t.BaseImponibleRgoFinanciacion;
    r.Subtotal = t.Subtotal;
    r.BaseImponible = t.BaseImponible;
    r.Impuestos = t.Impuestos;
    r.TotalPedido = t.Total;
    // The tax groups shift from positions starting at 0 to positions starting at 1: with Grupos =
    // 2, entries 0 and 1 of t land in 1 and 2 of r. Position 0 and those past Grupos keep their
    // initial values, so readers of r must start at 1.
    for (int i = 0; i < t.Grupos; ++i) {
        r.BaseImponibleIVA[i + 1] = t.BaseImponibleIVA[i];
        r.PorcentajeIVA[i + 1] = t.PorcentajeIVA[i];
        r.PorcentajeRgo[i + 1] = t.PorcentajeRgo[i];
        r.ImporteIVA[i + 1] = t.ImporteIVA[i];
        r.ImporteRgo[i + 1] = t.ImporteRgo[i];
    }
    return r;
}

} // namespace tmdComprasPedidos

// The result is reset before anything can fail, so order zero, a missing connection and a failed
// calculation all give blank totals. The caller is not told which of them happened.
void TMDCompras::CalculaTotalesPedido(int NumeroPedido, const QString& Params, TTotalesPedidoC& TotalesPedido)
{
    TotalesPedido = TTotalesPedidoC();
    fw::db::TDbConnection* c = Conexion();
    if (NumeroPedido == 0 || !c)
        return;
    fw::funciones::TTotalesCompra t;
    if (fw::funciones::fnTalven_CalculaTotalesPedidoProveedor(*c, NumeroPedido, Params, t))
        TotalesPedido = tmdComprasPedidos::TotalesPedidoDeCompra(t);
}

// The flag travels as the text option EnMonedaBase, which the overload above hands on to the
// calculation.
void TMDCompras::CalculaTotalesPedido(int NumeroPedido, bool EnMonedaBase, TTotalesPedidoC& TotalesPedido)
{
    CalculaTotalesPedido(NumeroPedido, EnMonedaBase ? QStringLiteral("EnMonedaBase") : QString(), TotalesPedido);
}

// Totals for many orders come from one call instead of one calculation per order. The hash is
// emptied first, so a failure leaves it empty, and an order the calculation gives no result for
// has no entry: look numbers up with that in mind.
void TMDCompras::CalculaTotalesPedidos(const QList<int>& NumerosPedido, bool EnMonedaBase,
                                       QHash<int, TTotalesPedidoC>& TotalesPedidos)
{
    TotalesPedidos.clear();
    fw::db::TDbConnection* c = Conexion();
    QHash<int, fw::funciones::TTotalesCompra> totales;
    if (!c
        || !fw::funciones::CalculaTotalesDocumentosCompra(*c, fw::funciones::TDocumentoCompra::Pedido, NumerosPedido,
                                                          EnMonedaBase ? QStringLiteral("EnMonedaBase") : QString(),
                                                          totales))
        return;
    // Number 0 stands for no order here too, as in the single-order calculation, so its entry is
    // dropped.
    for (auto it = totales.cbegin(); it != totales.cend(); ++it)
        if (it.key() != 0)
            TotalesPedidos.insert(it.key(), tmdComprasPedidos::TotalesPedidoDeCompra(it.value()));
}

bool TMDCompras::AsignaEstadoPedido(int NumeroPedido)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return false;
    // The service answers with text, and only a text that begins with Error counts as a failure.
    const QString r = fw::funciones::spTalven_SetEstadoPedidoC(*c, NumeroPedido);
    if (!r.startsWith(QLatin1String("Error")))
        return true;
    // Seven characters are cut to leave the reason alone: "Error: bloqueado" is shown as
    // "bloqueado".
    MensajeAviso(QStringLiteral("¡ El estado del pedido no ha sido asignado !\r\nMotivo: ") + r.mid(7));
    return false;
}

// Returns true also when there is nothing to change: order zero, a table that does not open or a
// line that is not found. False comes only from an exception while finding, editing or posting.
// The order's own state is not recalculated here; AsignaEstadoPedido does that.
bool TMDCompras::AsignaEstadoPendienteLPedido(int NumeroPedido, int Linea)
{
    if (NumeroPedido == 0 || !AbrirTablas({LPedidoC}))
        return true;
    try {
        if (!LPedidoC->FindKey({NumeroPedido, Linea}))
            return true;
        LPedidoC->Edit();
        LPedidoC->FieldByName(QStringLiteral("Estado"))->SetAsString(QStringLiteral("Pendiente"));
        LPedidoC->Post();
        return true;
    } catch (const std::exception&) {
        // The table is a member that outlives this call, so a failed edit is cancelled rather than
        // left pending for its next user.
        fw::dataset::CancelarTrasFallo(LPedidoC);
        MensajeAviso(QStringLiteral("¡ El estado de la linea de pedido no ha sido asignado !"));
        return false;
    }
}

// Moves a line between Pendiente and Terminado by comparing what was received with what was
// ordered, then brings the order's state into step. Lines in other states are left alone.
void TMDCompras::ActualizarSituacionPedido(int NumeroPedido, int Linea)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return;
    // The warehouse module gives the quantity while it exists; otherwise the database function is
    // asked directly, so this also works without that module.
    const double recibida = MDAlmacen ? MDAlmacen->CantidadRecibidaPedido(NumeroPedido, Linea)
                                      : fw::funciones::fnTalven_CantidadRecibidaPedido(*c, NumeroPedido, Linea);
    // A line that is not found leaves the state blank, which matches neither word below, so
    // nothing is written for it.
    double pedida = 0;
    QString estado;
    c->ReadRows(QStringLiteral("SELECT Cantidad, Estado FROM LPEDIDOC WHERE NumeroPedido = ? AND Linea = ?"),
                {NumeroPedido, Linea}, 2, [&](const QVariant* v) {
                    pedida = compras::Numero(v[0]);
                    estado = v[1].toString().trimmed();
                });
    // Quantities that differ by no more than the zero tolerance are equal:
    // a line received in full in several lots closes.
    const bool completa = static_cast<long double>(recibida) - pedida >= -kToleranciaCero;
    QString nuevo;
    // With 10 ordered, lots of 4 and 6 close the line, and so does an excess such as 12. Closing
    // asks no question.
    if (completa && estado == QLatin1String("Pendiente")) {
        nuevo = QStringLiteral("Terminado");
    } else if (!completa && estado == QLatin1String("Terminado")) {
        // Reopening a finished line needs the user's consent. An answer other than SI leaves both
        // the line and the order as they were.
        QString respuesta;
        MensajeConfirmacion(QStringLiteral("Por la modificación de la cantidad del albarán la Línea ")
                                + QString::number(Linea) + QStringLiteral(" del Pedido ")
                                + QString::number(NumeroPedido)
                                + QStringLiteral(" que estaba en Terminado pasa a Pendiente ¿Desea continuar?"),
                            QStringLiteral("NO"), respuesta);
        if (respuesta != QLatin1String("SI"))
            return;
        nuevo = QStringLiteral("Pendiente");
    } else {
        // The line already agrees with the quantities or is in another state, so the order is not
        // recalculated either.
        return;
    }
    // The SQL service tells a failure; the order's state then stays as the
    // line's did.
    if (!ModuloDatos
        || EsFalloSentenciaSQL(ModuloDatos->EjecutarSentenciaSQLParametros(
            QStringLiteral("UPDATE LPEDIDOC SET Estado = ? WHERE NumeroPedido = ? AND Linea = ?"), QString(), QString(),
            {nuevo, NumeroPedido, Linea})))
        return;
    AsignaEstadoPedido(NumeroPedido);
}

// True when no line is in a state other than Previsto, so a single Pendiente line makes it false
// and an order without lines gives true. The whole order decides, as the line number is ignored.
// COALESCE is needed because a null state compared with <> would not be counted.
bool TMDCompras::EsPedidoPrevistoComputable(int NumeroPedido, int /*Linea*/)
{
    fw::db::TDbConnection* c = Conexion();
    if (NumeroPedido == 0 || !c)
        return true;
    const QVariant n = compras::Primero(
        *c, QStringLiteral("SELECT COUNT(*) FROM LPEDIDOC WHERE NumeroPedido = ? AND COALESCE(Estado, '') <> ?"),
        {NumeroPedido, QStringLiteral("Previsto")});
    return compras::Numero(n) == 0;
}

// The series code becomes the leading digits of the number, padded with zeros for the first and
// nines for the last: series 12 with 6 digits gives 120000 to 129999. A code that already fills
// all the digits leaves a single number, as 1234 with 4 digits does.
void TMDCompras::RangoSerie(int CodigoSerie, int NumeroDigitos, qlonglong& Desde, qlonglong& Hasta)
{
    // Lengths outside 4 to 9 become 9. Nine digits still fit the int in which new numbers are
    // returned.
    const int d = NumeroDigitos < 4 || NumeroDigitos > 9 ? 9 : NumeroDigitos;
    const QString codigo = QString::number(CodigoSerie);
    Desde = (codigo + QStringLiteral("000000000")).left(d).toLongLong();
    Hasta = (codigo + QStringLiteral("999999999")).left(d).toLongLong();
}

int TMDCompras::NuevoNumeroPedido(int CodigoSerie)
{
    qlonglong desde = 0, hasta = 0;
    return NuevoNumeroPedido(CodigoSerie, desde, hasta);
}

namespace tmdComprasPedidos {

// Shared by orders and material requests, which differ in switch, table and field. Returns -1
// without a connection or when the series does not exist. The limits are zeroed first, so they
// stay at 0 unless a series range was really used.
int NuevoNumeroDocumento(TMDCompras& M, const QString& Interruptor, const QString& Tabla, const QString& Campo,
                         int CodigoSerie, qlonglong& Desde, qlonglong& Hasta)
{
    Desde = 0;
    Hasta = 0;
    M.RefrescarParametros();
    fw::db::TDbConnection* c = M.Conexion();
    if (!c)
        return -1;
    // With the switch off the series code is ignored and 0 and 0 are passed in place of a range.
    if (!M.ParametroSI(Interruptor))
        return compras::SiguienteNumero(*c, Tabla, Campo, 0, 0);
    bool hallada = false;
    QVariant digitos;
    c->ReadRows(QStringLiteral("SELECT NumeroDigitos FROM SERIE WHERE Codigo = ?"), {CodigoSerie}, 1,
                [&](const QVariant* v) {
                    hallada = true;
                    digitos = v[0];
                });
    if (!hallada)
        return -1;
    bool ok = false;
    // A null digit count does not convert, so 0 is passed and RangoSerie falls back to nine
    // digits: series 5 then covers 500000000 to 599999999.
    const int d = digitos.toInt(&ok);
    TMDCompras::RangoSerie(CodigoSerie, ok ? d : 0, Desde, Hasta);
    return compras::SiguienteNumero(*c, Tabla, Campo, Desde, Hasta);
}

} // namespace tmdComprasPedidos

int TMDCompras::NuevoNumeroPedido(int CodigoSerie, qlonglong& Desde, qlonglong& Hasta)
{
    return tmdComprasPedidos::NuevoNumeroDocumento(*this, QStringLiteral("SeriesPedidosC"), QStringLiteral("PEDIDOC"),
                                                   QStringLiteral("NumeroPedido"), CodigoSerie, Desde, Hasta);
}

// Requests have their own switch, so they can be numbered by series while orders are not, or the
// reverse.
int TMDCompras::NuevoNumeroSolicitud(int CodigoSerie)
{
    qlonglong desde = 0, hasta = 0;
    return tmdComprasPedidos::NuevoNumeroDocumento(*this, QStringLiteral("SeriesSolicitudes"),
                                                   QStringLiteral("SOLIMAT"), QStringLiteral("NumeroSolicitud"),
                                                   CodigoSerie, desde, hasta);
}

// The latest goods entry carrying the supplier's invoice number comes first, and the invoice's own
// date serves when there is none. The result is an invalid date if neither is found.
QDateTime TMDCompras::FechaUltimaOperacion(int CodigoProveedor, const QString& NumeroFactura)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return QDateTime();
    // MAX returns a row even when nothing matches, with a null in it, so the validity of the date
    // decides and not the presence of a row.
    const QDateTime ultima = compras::Fecha(compras::Primero(
        *c,
        QStringLiteral("SELECT MAX(ENTRADA.Fecha) FROM ENTRADA JOIN LENTRADA ON LENTRADA.NumeroRegistro = "
                       "ENTRADA.NumeroRegistro WHERE LENTRADA.CodigoProveedor = ? AND LENTRADA.NumeroFactura = ?"),
        {CodigoProveedor, NumeroFactura}));
    if (ultima.isValid())
        return ultima;
    // A supplier may repeat an invoice number, so the most recent year wins, then the highest
    // document number, then the highest company.
    return compras::Fecha(
        compras::Primero(*c,
                         QStringLiteral("SELECT Fecha FROM FACTURAC WHERE CodigoProveedor = ? AND NumeroFactura = ? "
                                        "ORDER BY Ejercicio DESC, NumeroDocumento DESC, EmpresaContable DESC LIMIT 1"),
                         {CodigoProveedor, NumeroFactura}));
}
