// Changes to recorded movements: in place when only the figures change,
// replaced (deleted and inserted in one transaction) when the movement moves
// to another article, warehouse, lot, version, location or moment; the
// deletion of a movement with its serial batch; and the movement tests.
#include "warehouse/MovimientosAlmacen.h"
#include "warehouse/TMDAlmacen.h"

#include "platform/db/DbConnection.h"

#include <QRegularExpression>
#include <QSet>
#include <cmath>

namespace tmdAlmacenCambios {

// Changes and deletes rows of MOVIMTO and has the running values that depend on them carried again
// by a TMovimientosAlmacen engine. ActualizarMovimiento sends number 0 to an insert and any other
// to ModificarMovimiento, which updates the row or replaces it through EliminarMovimiento and
// InsertarMovimiento. An update in place and a deletion follow the same path: read parameters and
// article, start the transaction, write, regenerate, end it. The tests at the end only read, to
// tell whether a movement is the latest of its lot or version and whether a version or lot exists.
const QString kSinConexionCambios = QStringLiteral("¡No hay conexión con la base de datos de la empresa!");

bool EsSerieOrden(const QString& Tipo)
{
    return Tipo == QLatin1String("EOF") || Tipo == QLatin1String("EDF");
}

// Absorbs the rounding of doubles: 2.5 and 2.500001 count as equal, 2.5 and 2.51 do not.
bool DifiereMas(double A, double B)
{
    return std::fabs(A - B) > 0.00001;
}

} // namespace tmdAlmacenCambios

using namespace tmdAlmacenCambios;

// The assembly movements of a new "SV" or "EOF" come after the insert because they are made from
// the number it gives. For an existing movement ModificarMovimiento sees to them itself.
bool TMDAlmacen::ActualizarMovimiento(int NumeroMovimiento, const TDatosMovimiento& Datos, int& NumeroMovimientoNuevo,
                                      QString& MensajeError)
{
    if (NumeroMovimiento != 0)
        return ModificarMovimiento(NumeroMovimiento, Datos, NumeroMovimientoNuevo, MensajeError);
    const bool ok = InsertarMovimiento(Datos, NumeroMovimientoNuevo, MensajeError);
    if (ok && (Datos.TipoMovimiento == QLatin1String("SV") || Datos.TipoMovimiento == QLatin1String("EOF")))
        InsertarMovimientosMontaje(NumeroMovimientoNuevo);
    return ok;
}

// NumeroMovimientoNuevo tells the caller which row to follow: the same number after an update or a
// failed replacement, a new one after a replacement. Success with 0 means there was nothing to
// change, because the article is "Sin Movimientos" or the row does not exist.
bool TMDAlmacen::ModificarMovimiento(int NumeroMovimiento, const TDatosMovimiento& Datos, int& NumeroMovimientoNuevo,
                                     QString& MensajeError)
{
    MensajeError.clear();
    NumeroMovimientoNuevo = 0;
    fw::db::TDbConnection* c = Conexion();
    if (!c) {
        MensajeError = kSinConexionCambios;
        return false;
    }
    TMovimientosAlmacen motor(*c, DecimalesImporte());
    // The way out once the engine exists, so that its statements are counted. A message already
    // set by a nested deletion or insertion is kept, being closer to the cause.
    const auto fin = [&](bool Ok, const QString& Motivo = QString()) {
        fSentencias += motor.Sentencias();
        if (!Ok && MensajeError.isEmpty())
            MensajeError = Motivo;
        return Ok;
    };
    QString motivo, comportamiento, serie;
    TParametrosAlmacen p;
    if (!motor.LeerParametros(p, motivo) || !motor.LeerArticulo(Datos.CodigoArticulo, comportamiento, serie, motivo))
        return fin(false, motivo);
    if (comportamiento == QLatin1String("Sin Movimientos"))
        return fin(true);
    TDatosMovimiento antes;
    if (!motor.LeerFila(NumeroMovimiento, antes, motivo)) {
        if (!motivo.isEmpty())
            return fin(false, QStringLiteral("¡No ha sido posible localizar el movimiento!"));
        return fin(true);
    }
    // A copy, so the caller's data stay untouched; from here on d is what is compared and written.
    TDatosMovimiento d = Datos;
    if (!PrepararAlmacen(d, p, motivo))
        return fin(false, motivo);
    NumeroMovimientoNuevo = NumeroMovimiento;
    const bool montaje = TieneMontajeAutomatico(d.CodigoArticulo)
                         && (d.TipoMovimiento == QLatin1String("SV") || d.TipoMovimiento == QLatin1String("EOF"));
    // Milliseconds are dropped and a missing time becomes midnight: 10:15:30.250 is taken as
    // 10:15:30. Comparison, update and regeneration must share this value to agree on the
    // movement's moment.
    const QTime hora = d.Hora.isValid() ? QTime(d.Hora.hour(), d.Hora.minute(), d.Hora.second()) : QTime(0, 0);
    // An update is enough when the row keeps its place and moment, as one regeneration from there
    // covers it. With automatic assembly, type and quantity must stay too: going from 5 to 6 units
    // replaces the movement so that its component movements are made again, while a new price is a
    // plain update.
    const bool enSitio =
        antes.CodigoArticulo == d.CodigoArticulo && antes.CodigoAlmacen == d.CodigoAlmacen && antes.Version == d.Version
        && antes.NumeroLote == d.NumeroLote && antes.Ubicacion == d.Ubicacion && antes.Fecha == d.Fecha
        && antes.Hora == hora
        && (!montaje || (antes.TipoMovimiento == d.TipoMovimiento && !DifiereMas(antes.Cantidad, d.Cantidad)));
    if (!enSitio) {
        // One transaction: the old movement is gone only if the new one is
        // there.
        if (!motor.Iniciar({}, motivo))
            return fin(false, motivo);
        // The assembly movements go first, while the movement whose number finds them still
        // exists.
        bool ok = !montaje || EliminarMovimientosMontaje(NumeroMovimiento);
        if (!ok)
            MensajeError = QStringLiteral("¡No ha sido posible eliminar los movimientos de montaje!");
        // EliminarMovimiento calls Iniciar and Terminar itself while this transaction is open, so
        // the engine's transactions have to nest.
        ok = ok && EliminarMovimiento(NumeroMovimiento, MensajeError);
        ok = ok && InsertarMovimiento(d, NumeroMovimientoNuevo, MensajeError);
        if (ok && montaje && !InsertarMovimientosMontaje(NumeroMovimientoNuevo)) {
            MensajeError = QStringLiteral("¡No ha sido posible grabar los movimientos de montaje!");
            ok = false;
        }
        // Terminar comes first in the test because it must run on failure too; with !ok in front
        // the transaction would stay open.
        if (!motor.Terminar(ok, motivo) || !ok) {
            NumeroMovimientoNuevo = NumeroMovimiento;
            return fin(false, motivo);
        }
        return fin(true);
    }

    const bool valorado = EsMovimientoValoradoAPrecioMedio(d.TipoMovimiento);
    // Type and quantity always matter to the running values; price and amount do not when the type
    // is valued at average price. A new note or account skips the walk. Quantities are compared
    // exactly, without the tolerance used for prices.
    const bool regenerar = comportamiento != QLatin1String("Sin Stock")
                           && (antes.TipoMovimiento != d.TipoMovimiento || antes.Cantidad != d.Cantidad
                               || (!valorado && DifiereMas(antes.Precio, d.Precio))
                               || (!valorado && DifiereMas(antes.Importe, d.Importe)));
    if (!motor.Iniciar({d.CodigoArticulo}, motivo))
        return fin(false, motivo);
    // An invalid expiry date is written as null. The values must keep the order of the columns,
    // with the number last for the WHERE.
    bool ok = motor.EjecutarSentencia(
        QStringLiteral(
            "UPDATE MOVIMTO SET CodigoArticulo = ?, Fecha = ?, Hora = ?, TipoMovimiento = ?, "
            "CodigoCuenta = ?, CodigoAlmacen = ?, Cantidad = ?, Precio = ?, Importe = ?, NumeroDocumento = ?, "
            "LineaDocumento = ?, NumeroLote = ?, FechaCaducidad = ?, Version = ?, Ubicacion = ?, "
            "Observaciones = ? WHERE Numero = ?"),
        {d.CodigoArticulo, d.Fecha, hora, d.TipoMovimiento, d.CodigoCuenta, d.CodigoAlmacen, d.Cantidad, d.Precio,
         d.Importe, d.NumeroDocumento, d.LineaDocumento, d.NumeroLote,
         d.FechaCaducidad.isValid() ? QVariant(d.FechaCaducidad) : QVariant(QMetaType::fromType<QString>()), d.Version,
         d.Ubicacion, d.Observaciones, NumeroMovimiento},
        motivo);
    if (!ok)
        motivo = QStringLiteral("Movimiento No Modificado. Motivo: ") + motivo;
    // The walk has to read the new figures, so it follows the update; it shares the transaction so
    // that a failed walk takes the update back.
    if (ok && regenerar)
        ok = motor.Regenerar({d.CodigoArticulo, d.CodigoAlmacen, d.NumeroLote, d.Version, d.Ubicacion, d.Fecha, hora,
                              NumeroMovimiento, false, true},
                             p, motivo);
    if (!motor.Terminar(ok, motivo) || !ok)
        return fin(false, motivo);
    return fin(true);
}

bool TMDAlmacen::EliminarMovimiento(int NumeroMovimiento)
{
    QString mensaje;
    return EliminarMovimiento(NumeroMovimiento, mensaje);
}

// Number 0 or a row already gone counts as deleted, so repeating a deletion also answers true.
// When the routine is redefined, the extension does the whole job and nothing below runs.
bool TMDAlmacen::EliminarMovimiento(int NumeroMovimiento, QString& MensajeError)
{
    if (EsRutinaRedefinida(QStringLiteral("EliminarMovimiento")))
        return MDAlmacenExt().EliminarMovimiento(NumeroMovimiento);
    MensajeError.clear();
    if (NumeroMovimiento == 0)
        return true;
    fw::db::TDbConnection* c = Conexion();
    if (!c) {
        MensajeError = kSinConexionCambios;
        return false;
    }
    TMovimientosAlmacen motor(*c, DecimalesImporte());
    const auto fin = [&](bool Ok, const QString& Motivo = QString()) {
        fSentencias += motor.Sentencias();
        if (!Ok)
            MensajeError = Motivo;
        return Ok;
    };
    QString motivo;
    TDatosMovimiento m;
    if (!motor.LeerFila(NumeroMovimiento, m, motivo))
        return fin(motivo.isEmpty(), motivo);
    QString comportamiento, serie;
    TParametrosAlmacen p;
    if (!motor.LeerParametros(p, motivo) || !motor.LeerArticulo(m.CodigoArticulo, comportamiento, serie, motivo))
        return fin(false, motivo);
    // The quantity must hold at least one whole unit in either direction: -3 qualifies as a batch,
    // while 0.5 truncates to 0 and is deleted as a single row.
    const bool lote = p.ControlNumeroLote && EsSerieOrden(m.TipoMovimiento) && std::trunc(m.Cantidad) != 0
                      && serie == QLatin1String("SI");
    if (!motor.Iniciar({m.CodigoArticulo}, motivo))
        return fin(false, motivo);
    // The combinations whose running values the deletion changes: the
    // movement's own, or every unit's of a serial batch.
    QList<TInicioRegeneracion> inicios{
        {m.CodigoArticulo, m.CodigoAlmacen, m.NumeroLote, m.Version, m.Ubicacion, m.Fecha, m.Hora, 0, false, true}};
    bool ok = true;
    if (lote) {
        // The batch is the units of this article recorded for the document
        // line at the same moment, and nothing else of that line.
        const QString filtro =
            QStringLiteral(" FROM MOVIMTO WHERE CodigoArticulo = ? AND NumeroDocumento = ? AND LineaDocumento = ? "
                           "AND Fecha = ? AND Hora = ? AND TipoMovimiento IN ('EOF', 'EDF')");
        const QVariantList valores{m.CodigoArticulo, m.NumeroDocumento, m.LineaDocumento, m.Fecha, m.Hora};
        fw::db::TDbError e;
        // Read before the delete, since afterwards no row is left to tell which combinations the
        // batch touched. Both statements share filter and values so that they cover the same rows.
        ok = c->ReadRows(
            QStringLiteral("SELECT DISTINCT CodigoAlmacen, NumeroLote, Version, Ubicacion") + filtro
                + QStringLiteral(" ORDER BY CodigoAlmacen, NumeroLote, Version, Ubicacion"),
            valores, 4,
            [&](const QVariant* v) {
                inicios << TInicioRegeneracion{m.CodigoArticulo,
                                               v[0].toString(),
                                               v[1].toString(),
                                               v[2].toString(),
                                               v[3].toString(),
                                               m.Fecha,
                                               m.Hora,
                                               0,
                                               false,
                                               true};
            },
            &e);
        if (!ok)
            motivo = TMovimientosAlmacen::MotivoError(e);
        ok = ok && motor.EjecutarSentencia(QStringLiteral("DELETE") + filtro, valores, motivo);
    }
    // Needed when there is no batch. After one, the movement's own row normally fitted the filter,
    // whose values were taken from it, and is already gone.
    ok = ok
         && motor.EjecutarSentencia(QStringLiteral("DELETE FROM MOVIMTO WHERE Numero = ?"), {NumeroMovimiento}, motivo);
    if (ok && comportamiento != QLatin1String("Sin Stock")) {
        // The article's own stock and cost come right from the first walk;
        // each further lot only needs its own dimension carried again.
        QSet<QString> hechas;
        for (const TInicioRegeneracion& inicio : std::as_const(inicios)) {
            // The movement's own combination comes first and again among those read for the batch,
            // and must be walked once. Deleting L2 of a batch L1, L2, L3 lists L2, L1, L2, L3 and
            // walks L2, L1, L3. The control character keeps "A" with "BC" apart from "AB" with
            // "C".
            const QString clave =
                QStringList{inicio.CodigoAlmacen, inicio.NumeroLote, inicio.Version, inicio.Ubicacion}.join(u'\x1f');
            if (hechas.contains(clave))
                continue;
            hechas.insert(clave);
            ok = motor.Regenerar(inicio, p, motivo);
            if (!ok)
                break;
        }
    }
    if (!motor.Terminar(ok, motivo) || !ok)
        return fin(false, motivo);
    return fin(true);
}

// The invalid date passed on means no limit in time.
bool TMDAlmacen::EsUltimoMovimientoLote(const QString& CodigoArticulo, const QString& CodigoAlmacen,
                                        const QString& NumeroLote, int NumeroMovimiento)
{
    return EsUltimoMovimientoLoteFecha(CodigoArticulo, CodigoAlmacen, NumeroLote, NumeroMovimiento, QDate());
}

// A valid Fecha limits the search to movements up to and including that day. An empty warehouse
// looks across all of them, but an empty lot is still compared as it stands.
bool TMDAlmacen::EsUltimoMovimientoLoteFecha(const QString& CodigoArticulo, const QString& CodigoAlmacen,
                                             const QString& NumeroLote, int NumeroMovimiento, const QDate& Fecha)
{
    fw::db::TDbConnection* c = Conexion();
    if (CodigoArticulo.isEmpty() || !c)
        return false;
    QVariantList valores{CodigoArticulo, NumeroLote};
    QString sql = QStringLiteral("SELECT Numero FROM MOVIMTO WHERE CodigoArticulo = ? AND NumeroLote = ?");
    if (!CodigoAlmacen.isEmpty()) {
        sql += QStringLiteral(" AND CodigoAlmacen = ?");
        valores << CodigoAlmacen;
    }
    if (Fecha.isValid()) {
        sql += QStringLiteral(" AND Fecha <= ?");
        valores << Fecha;
    }
    ++fSentencias;
    // Date, time and number decide in that order, so of movements 40 and 41 recorded at the same
    // moment 41 is the last.
    const QVariant ultimo = c->Scalar(
        sql + QStringLiteral(" ORDER BY Fecha DESC, Hora DESC, Numero DESC") + c->Dialect().LimitClause(1), valores);
    // Without the null test a missing row would read as 0 and match a movement number 0.
    return ultimo.isValid() && !ultimo.isNull() && ultimo.toInt() == NumeroMovimiento;
}

bool TMDAlmacen::EsUltimoMovimientoVersion(const QString& CodigoArticulo, const QString& Version, int NumeroMovimiento)
{
    return EsUltimoMovimientoVersionFecha(CodigoArticulo, Version, NumeroMovimiento, QDate());
}

// Works like the lot test, but by version and across all warehouses.
bool TMDAlmacen::EsUltimoMovimientoVersionFecha(const QString& CodigoArticulo, const QString& Version,
                                                int NumeroMovimiento, const QDate& Fecha)
{
    fw::db::TDbConnection* c = Conexion();
    if (CodigoArticulo.isEmpty() || !c)
        return false;
    QVariantList valores{CodigoArticulo, Version};
    QString sql = QStringLiteral("SELECT Numero FROM MOVIMTO WHERE CodigoArticulo = ? AND Version = ?");
    if (Fecha.isValid()) {
        sql += QStringLiteral(" AND Fecha <= ?");
        valores << Fecha;
    }
    ++fSentencias;
    const QVariant ultimo = c->Scalar(
        sql + QStringLiteral(" ORDER BY Fecha DESC, Hora DESC, Numero DESC") + c->Dialect().LimitClause(1), valores);
    return ultimo.isValid() && !ultimo.isNull() && ultimo.toInt() == NumeroMovimiento;
}

// Case does not matter, but Version is not trimmed. With "A" as the current version and "B C" as
// the others, "c" exists. An empty version never matches here, as empty entries are skipped.
bool TMDAlmacen::ExisteVersion(const QString& CodigoArticulo, const QString& Version)
{
    if (EsRutinaRedefinida(QStringLiteral("ExisteVersion")))
        return MDAlmacenExt().ExisteVersion(CodigoArticulo, Version);
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return false;
    // The article's versions: its current one and the others, separated by
    // blanks or line breaks.
    QStringList versiones;
    c->ReadRows(QStringLiteral("SELECT Version, OtrasVersiones FROM ARTICULO WHERE Codigo = ?"), {CodigoArticulo}, 2,
                [&](const QVariant* v) {
                    versiones << v[0].toString().trimmed();
                    versiones << v[1].toString().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
                });
    for (const QString& v : std::as_const(versiones))
        if (!v.isEmpty() && v.compare(Version, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// A lot counts as existing when its last movement is not older than the date given by
// InicioUltimoInventario. With that date on 1 March, a last movement on 28 February gives false
// and one on 1 March gives true.
bool TMDAlmacen::ExisteNumeroLote(const QString& CodigoArticulo, const QString& NumeroLote)
{
    fw::db::TDbConnection* c = Conexion();
    if (CodigoArticulo.isEmpty() || !c)
        return false;
    TMovimientosAlmacen motor(*c, DecimalesImporte());
    TParametrosAlmacen p;
    QString motivo;
    QDate inventario;
    QTime hora;
    if (!motor.LeerParametros(p, motivo)
        || !motor.InicioUltimoInventario(CodigoArticulo, Hoy().date(), p, inventario, hora, motivo))
        return false;
    const QVariant ultima =
        c->Scalar(QStringLiteral("SELECT MAX(Fecha) FROM MOVIMTO WHERE CodigoArticulo = ? AND NumeroLote = ?"),
                  {CodigoArticulo, NumeroLote});
    // The dialect turns the database's own form of the date into a QDate. Without movements of the
    // lot the date is invalid and the answer false.
    const QDate fecha = c->Dialect().FromDb(ultima, fw::db::TColumnKind::DateTime).toDateTime().date();
    return fecha.isValid() && fecha >= inventario;
}
