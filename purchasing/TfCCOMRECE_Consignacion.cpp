// The consigned components of a received article: they leave the supplier's
// consignment warehouse, enter the production warehouse and, for an article
// received as such, are consumed there at once. The transfers live and go
// with the receipt line, inside its transaction.
#include "purchasing/TfCCOMRECE.h"

#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Referencias.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/db/DbConnection.h"
#include "platform/format/Regional.h"
#include "purchasing/Compras_Interno.h"
#include "purchasing/TMDCompras.h"
#include "warehouse/TMDAlmacen.h"

#include <QDateTime>

namespace tfCcomReceConsignacion {

// Gives one part of a reference as a return value, trimmed, so that it can be converted in place;
// it is empty when ParteReferencia writes nothing.
QString ParteConsignacion(const char* Nombre, const QString& Referencia)
{
    QString r;
    ParteReferencia(QLatin1String(Nombre), Referencia, r);
    return r.trimmed();
}

} // namespace tfCcomReceConsignacion

using namespace tfCcomReceConsignacion;

// True means that the line may go on, either because its transfers were written or because it has
// none to make: no warehouse module, an article not marked for consignment, or a supplier that is
// not on file. False makes Table2BeforePost abandon the line.
bool TfCCOMRECE::GenerarMovimientosConsignacion()
{
    fw::db::TDbConnection* c = MDCompras ? MDCompras->Conexion() : nullptr;
    if (!c || !MDAlmacen)
        return true;
    const QString codigo = Table2->FieldByName(QStringLiteral("CodigoArticulo"))->AsString().trimmed();
    const bool of = EsReferenciaOF(codigo);
    QString articulo = codigo;
    int orden = 0, operacion = 0;
    if (of) {
        orden = ParteConsignacion("OF", codigo).toInt();
        articulo.clear();
        // For a subcontracted operation the article is the one its order step produces, and the
        // operation number is kept to pick that step's components below. If the step does not
        // exist the article stays empty and there is nothing to transfer.
        c->ReadRows(QStringLiteral("SELECT CodigoComponente, NumeroOperacion FROM OORDEN WHERE NumeroOrden = ? AND "
                                   "NumeroSecuencia = ?"),
                    {orden, ParteConsignacion("SEC", codigo).toInt()}, 2, [&](const QVariant* v) {
                        articulo = v[0].toString();
                        operacion = static_cast<int>(compras::Numero(v[1]));
                    });
    }
    if (articulo.isEmpty())
        return true;
    // Only articles marked SI move consigned components. An article that is not on file reads as
    // empty text and counts as not marked.
    if (compras::Primero(*c, QStringLiteral("SELECT TraspasoConsignacion FROM ARTICULO WHERE Codigo = ?"), {articulo})
            .toString()
            .trimmed()
        != QLatin1String("SI"))
        return true;
    const int proveedor = Table1->FieldByName(QStringLiteral("CodigoProveedor"))->AsInteger();
    bool existeProveedor = false;
    QString consignacion;
    c->ReadRows(QStringLiteral("SELECT CodigoAlmacenConsignacion FROM PROVEEDR WHERE Codigo = ?"), {proveedor}, 1,
                [&](const QVariant* v) {
                    existeProveedor = true;
                    consignacion = v[0].toString().trimmed();
                });
    if (!existeProveedor)
        return true;
    const QString produccion = ParamAlmacen("AlmacenProduccion");
    // Serves only to decide whether there is something to move: an operation needs the production
    // warehouse to be set, an article the supplier's consignment one. The steps below name their
    // own warehouses.
    const QString destino = of ? produccion : consignacion;
    if (destino.isEmpty())
        return true;
    // An operation takes its components from the order itself, by order, article and operation; an
    // article takes them from its general composition without a route, leaving out waste. COALESCE
    // is needed there because in SQL a null Tipo compared with <> is not true, and those
    // components would be dropped.
    QList<QPair<QString, double>> componentes;
    const bool leido =
        of ? c->ReadRows(QStringLiteral("SELECT CodigoComponente, Cantidad FROM CORDEN WHERE NumeroOrden = ? AND "
                                        "CodigoArticulo = ? AND NumeroOperacion = ? ORDER BY CodigoComponente"),
                         {orden, articulo, operacion}, 2,
                         [&](const QVariant* v) { componentes.append({v[0].toString(), compras::Numero(v[1])}); })
           : c->ReadRows(QStringLiteral("SELECT CodigoComponente, Cantidad FROM COMPONEN WHERE CodigoArticulo = ? AND "
                                        "COALESCE(CodigoRuta, '') = '' AND COALESCE(Tipo, '') <> 'Desperdicio' "
                                        "ORDER BY NumeroSecuencia"),
                         {articulo}, 2,
                         [&](const QVariant* v) { componentes.append({v[0].toString(), compras::Numero(v[1])}); });
    // A component list that cannot be read fails the line: its transfers
    // would be missing from stock.
    if (!leido)
        return false;
    const double cantidadLinea = Table2->FieldByName(QStringLiteral("Cantidad"))->AsFloat();
    TDatosMovimiento m;
    m.Fecha = Table1->FieldByName(QStringLiteral("Fecha"))->AsDateTime().date();
    // The trip through text drops the milliseconds: 14:05:09.437 is stored as 14:05:09.
    m.Hora = QTime::fromString(
        Table1->FieldByName(QStringLiteral("Hora"))->AsDateTime().time().toString(QStringLiteral("HH:mm:ss")),
        QStringLiteral("HH:mm:ss"));
    // Supplier, receipt, line and date are the marks by which EliminarMovimientosConsignacion
    // finds these transfers again. Storing other values here would leave them in stock when the
    // line is edited or deleted.
    m.CodigoCuenta = proveedor;
    m.NumeroDocumento = NumeroRegistroActual();
    m.LineaDocumento = Table2->FieldByName(QStringLiteral("Linea"))->AsInteger();
    for (const auto& [componente, porUnidad] : componentes) {
        m.CodigoArticulo = componente;
        // The component quantity is per unit received: 10 units at 2.5 each move 25.
        m.Cantidad = cantidadLinea * porUnidad;
        struct TPaso {
            const char* Tipo;
            QString Almacen;
        };
        // The order follows the goods: out of consignment, into production, then consumed there,
        // so the component is in production before it is taken. An article with two components
        // writes six movements; an operation with two writes four, since it is not consumed here.
        QList<TPaso> pasos = {{"ST", consignacion}, {"ET", produccion}};
        if (!of)
            pasos.append({"SOF", produccion});
        for (const TPaso& paso : pasos) {
            m.TipoMovimiento = QLatin1String(paso.Tipo);
            m.CodigoAlmacen = paso.Almacen;
            m.Ubicacion = MDAlmacen->UbicacionSalidaAlmacen(paso.Almacen);
            int numero = 0;
            QString error;
            // A transfer the warehouse refuses fails the line: stock of the
            // consigned components would not match the receipt.
            if (!MDAlmacen->InsertarMovimiento(m, numero, error)) {
                fw::dataset::FalloTolerado(error.toUtf8().constData());
                // Movements already inserted for earlier steps or components are not undone here.
                // That is left to the caller, which marks the error so that the transaction takes
                // them back.
                return false;
            }
        }
    }
    return true;
}

// Works with the receipt's date and supplier as they were before its edit, because the transfers
// were stored with those. Returns false when one of them cannot be removed, and the caller then
// gives up the change.
bool TfCCOMRECE::EliminarMovimientosConsignacion()
{
    fw::db::TDbConnection* c = MDCompras ? MDCompras->Conexion() : nullptr;
    if (!c || !MDAlmacen)
        return true;
    QString anterior =
        ModuloDatos ? ModuloDatos->ValorAnteriorCampo(QStringLiteral("Fecha"), DatosAnteriores) : QString();
    QDateTime fecha;
    // Without an earlier date, or with one that cannot be read, the receipt's present date is
    // used.
    if (anterior.isEmpty() || !fw::LeerFechaHoraRegional(anterior, fecha))
        fecha = Table1->FieldByName(QStringLiteral("Fecha"))->AsDateTime();
    FechaAnt = fw::FechaRegional(fecha.date());
    const int proveedor = Table1->FieldByName(QStringLiteral("CodigoProveedor"))->AsInteger();
    const int proveedorAnterior =
        ModuloDatos ? ModuloDatos->ValorAnteriorCampo(QStringLiteral("CodigoProveedor"), DatosAnteriores).toInt() : 0;
    // The numbers are gathered first and the movements deleted after the read has ended. The date
    // is bound at midnight because the query compares by equality, and the earlier supplier is
    // preferred whenever it is not 0.
    QList<int> movimientos;
    // Only this receipt's transfers: its number and line, the supplier that
    // received it, the three transfer types and the receipt's date.
    const bool leido = c->ReadRows(
        QStringLiteral("SELECT Numero FROM MOVIMTO WHERE NumeroDocumento = ? AND LineaDocumento = ? AND "
                       "TipoMovimiento IN ('ST', 'ET', 'SOF') AND Fecha = ? AND CodigoCuenta = ? ORDER BY Numero"),
        {NumeroRegistroActual(), Table2->FieldByName(QStringLiteral("Linea"))->AsInteger(),
         QDateTime(fecha.date(), QTime(0, 0)), proveedorAnterior != 0 ? proveedorAnterior : proveedor},
        1, [&](const QVariant* v) { movimientos << static_cast<int>(compras::Numero(v[0])); });
    if (!leido)
        return false;
    bool correcto = true;
    for (int numero : movimientos) {
        // One refusal does not stop the loop, so the user is told of each movement that stays, and
        // the result is false in the end.
        if (!MDAlmacen->EliminarMovimiento(numero)) {
            MensajeAviso(QStringLiteral("¡No ha sido posible eliminar el movimiento ") + QString::number(numero)
                         + u'!');
            correcto = false;
        }
    }
    return correcto;
}
