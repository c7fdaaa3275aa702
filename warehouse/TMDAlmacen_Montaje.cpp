// Automatic assembly: the sale of an article assembled at the moment it is
// sold records, just before the sale, the entry of the assembled article at
// its assembly cost and the consumption of every component; its customer
// return records, just after it, the dismantling. The removal undoes what
// the recording wrote for that movement, and nothing else.
//
// Both run in one level of the movement transaction: either every
// movement of the assembly is there, or none is.
#include "warehouse/MovimientosAlmacen.h"
#include "warehouse/TMDAlmacen.h"

#include "helpers/Mensajes.h"
#include "platform/db/DbConnection.h"
#include "warehouse/ExplosionComponentes.h"

#include <QSet>

namespace tmdAlmacenMontaje {

const QString kSV = QStringLiteral("SV");
const QString kEDV = QStringLiteral("EDV");
const QString kEOF = QStringLiteral("EOF");
const QString kSOF = QStringLiteral("SOF");
const QString kEDE = QStringLiteral("EDE");

// 0.0001 of a day, as the movement clock keeps it: whole seconds (8.64
// rounded), so that the stored time is exactly the one computed again when
// the movements are removed.
constexpr int kSegundosMontaje = 9;
constexpr int kSegundosDia = 86400;

// The moment of the assembly movements of a movement at Fecha and Hora:
// just after a return, just before anything else; across midnight when
// the movement is that close to it.
void MomentoMontaje(const QString& Tipo, const QDate& Fecha, const QTime& Hora, QDate& FechaMontaje, QTime& HoraMontaje)
{
    const int segundos = QTime(0, 0).secsTo(Hora.isValid() ? Hora : QTime(0, 0));
    if (Tipo == kEDV) {
        if (segundos > kSegundosDia - 2 * kSegundosMontaje) {
            FechaMontaje = Fecha.addDays(1);
            HoraMontaje = QTime(0, 0).addSecs(kSegundosMontaje);
        } else {
            FechaMontaje = Fecha;
            HoraMontaje = QTime(0, 0).addSecs(segundos + kSegundosMontaje);
        }
        return;
    }
    if (segundos < kSegundosMontaje) {
        FechaMontaje = Fecha.addDays(-1);
        HoraMontaje = QTime(0, 0).addSecs(kSegundosDia - 2 * kSegundosMontaje);
    } else {
        FechaMontaje = Fecha;
        HoraMontaje = QTime(0, 0).addSecs(segundos - kSegundosMontaje);
    }
}

// MontajeAutomatico "SI" (asking) or "AUTO" (without asking).
bool MontajeActivo(const QString& Modo)
{
    return Modo == QLatin1String("SI") || Modo == QLatin1String("AUTO");
}

// What a step of an automatic assembly works on: the connection, the
// movement engine and the movement sold or returned; on failure it says why
// in Motivo.
using TPasoMontaje = std::function<bool(fw::db::TDbConnection& Conexion, TMovimientosAlmacen& Motor,
                                        const TDatosMovimiento& Movimiento, QString& Motivo)>;

// Both routines only act while automatic assembly is on, on a movement
// that is there and whose article is assembled automatically; anything
// else leaves the movement alone and succeeds. The reason of a failure goes
// to MensajeError. Articulo: the movement's article when the caller knows
// it (it has just written the movement): one not assembled automatically
// leaves the movement unread.
bool ConMovimientoMontaje(TMDAlmacen& Almacen, int NumeroMovimiento, QString* MensajeError, const TPasoMontaje& Paso,
                          const QString& Articulo = QString())
{
    if (MensajeError)
        MensajeError->clear();
    if (!MontajeActivo(Almacen.Parametro(QStringLiteral("MontajeAutomatico"))) || NumeroMovimiento == 0)
        return true;
    fw::db::TDbConnection* c = Almacen.Conexion();
    if (!c)
        return false;
    const QString articulo = Articulo.trimmed();
    if (!articulo.isEmpty() && !Almacen.TieneMontajeAutomatico(articulo))
        return true;
    TMovimientosAlmacen motor(*c, TMDAlmacen::DecimalesImporte());
    TDatosMovimiento m;
    QString motivo;
    bool ok = motor.LeerFila(NumeroMovimiento, m, motivo);
    if (ok) {
        // The article asked above is not asked again.
        const bool montado =
            !articulo.isEmpty() && m.CodigoArticulo.trimmed().compare(articulo, Qt::CaseInsensitive) == 0
                ? true
                : Almacen.TieneMontajeAutomatico(m.CodigoArticulo);
        ok = !montado || Paso(*c, motor, m, motivo);
    }
    if (!ok && MensajeError)
        *MensajeError = motivo;
    return ok;
}

// The assembly movements are written (or removed) in one level of the
// movement transaction: all of them or none.
bool EnTransaccionMontaje(TMovimientosAlmacen& Motor, QString& Motivo, const std::function<bool(QString&)>& Movimientos)
{
    if (!Motor.Iniciar({}, Motivo))
        return false;
    const bool ok = Movimientos(Motivo);
    return Motor.Terminar(ok, Motivo) && ok;
}

} // namespace tmdAlmacenMontaje

using namespace tmdAlmacenMontaje;

bool TMDAlmacen::InsertarMovimientosMontajeAlmacen(int NumeroMovimiento, QString* MensajeError,
                                                   const QString& CodigoArticulo)
{
    return ConMovimientoMontaje(
        *this, NumeroMovimiento, MensajeError,
        [&](fw::db::TDbConnection& c, TMovimientosAlmacen& Motor, const TDatosMovimiento& m, QString& Motivo) {
            fw::db::TDbError error;
            QList<fw::funciones::TFilaExplosion> componentes;
            for (const auto& f : fw::funciones::fnTalven_ExplosionComponentes(c, m.CodigoArticulo, QString(), &error))
                if (f.Tipo != QLatin1String("Conjunto"))
                    componentes << f;
            if (error.IsError()) {
                Motivo = TMovimientosAlmacen::MotivoError(error);
                return false;
            }
            if (componentes.isEmpty())
                return true;

            if (Parametro(QStringLiteral("MontajeAutomatico")) == QLatin1String("SI")
                && (m.TipoMovimiento == kSV || m.TipoMovimiento == kEDV)) {
                QString respuesta;
                MensajeConfirmacion(m.TipoMovimiento == kSV
                                        ? QStringLiteral("¿Desea incluir los movimientos de montaje ahora?")
                                        : QStringLiteral("¿Desea realizar los movimientos de desmontaje ahora?"),
                                    QStringLiteral("NO"), respuesta);
                if (respuesta != QLatin1String("SI"))
                    return true;
            }

            const double precioMedio =
                c.Scalar(QStringLiteral("SELECT PrecioMedio FROM MOVIMTO WHERE Numero = ?"), {NumeroMovimiento})
                    .toDouble();
            TDatosMovimiento base = m;
            MomentoMontaje(m.TipoMovimiento, m.Fecha, m.Hora, base.Fecha, base.Hora);
            base.Ubicacion.clear();

            QList<TDatosMovimiento> movimientos;
            if (m.TipoMovimiento == kSV || m.TipoMovimiento == kEDV) {
                TDatosMovimiento a = base;
                a.TipoMovimiento = m.TipoMovimiento == kSV ? kEOF : kSOF;
                a.Precio =
                    m.TipoMovimiento == kSV ? PrecioCosteMontaje(m.CodigoArticulo, QStringLiteral("")) : precioMedio;
                a.Importe = a.Cantidad * a.Precio;
                movimientos << a;
            }
            for (const auto& f : std::as_const(componentes)) {
                TDatosMovimiento p = base;
                p.CodigoArticulo = f.CodigoArticulo;
                p.Cantidad = f.Cantidad * m.Cantidad;
                p.Version = f.CodigoRuta;
                p.NumeroLote.clear();
                if (m.TipoMovimiento == kEDV) {
                    p.TipoMovimiento = kEOF;
                    p.Precio = PrecioMedio(f.CodigoArticulo);
                } else {
                    p.TipoMovimiento = f.Tipo == QLatin1String("Desperdicio") ? kEDE : kSOF;
                    p.Precio = 0;
                }
                p.Importe = p.Cantidad * p.Precio;
                movimientos << p;
            }

            return EnTransaccionMontaje(Motor, Motivo, [&](QString& MotivoPaso) {
                bool ok = true;
                for (int i = 0; ok && i < movimientos.size(); ++i) {
                    int numero = 0;
                    ok = InsertarMovimiento(movimientos.at(i), numero, MotivoPaso);
                }
                return ok;
            });
        },
        CodigoArticulo);
}

bool TMDAlmacen::EliminarMovimientosMontajeAlmacen(int NumeroMovimiento, QString* MensajeError)
{
    return ConMovimientoMontaje(
        *this, NumeroMovimiento, MensajeError,
        [&](fw::db::TDbConnection& c, TMovimientosAlmacen& Motor, const TDatosMovimiento& m, QString& Motivo) {
            if (m.TipoMovimiento == kEOF && m.NumeroDocumento == 0 && m.LineaDocumento == 0)
                return true;

            // What the recording wrote: the same document line, at the assembly
            // moment, recorded by a routine, of the article or its components. A
            // work order's own entries and issues of that number never match all
            // of it.
            fw::db::TDbError error;
            QSet<QString> articulos{m.CodigoArticulo};
            for (const auto& f : fw::funciones::fnTalven_ExplosionComponentes(c, m.CodigoArticulo, QString(), &error))
                articulos.insert(f.CodigoArticulo);
            if (error.IsError()) {
                Motivo = TMovimientosAlmacen::MotivoError(error);
                return false;
            }
            QDate fecha;
            QTime hora;
            MomentoMontaje(m.TipoMovimiento, m.Fecha, m.Hora, fecha, hora);
            QStringList tipos{kSOF, kEDE};
            if (m.TipoMovimiento != kEOF)
                tipos << kEOF;

            QList<int> borrar;
            const bool leido = c.ReadRows(
                QStringLiteral("SELECT Numero, CodigoArticulo, TipoMovimiento FROM MOVIMTO WHERE NumeroDocumento = ? "
                               "AND LineaDocumento = ? AND Fecha = ? AND Hora = ? AND Auto = ? AND Numero <> ? "
                               "ORDER BY Fecha, Hora, Numero"),
                {m.NumeroDocumento, m.LineaDocumento, fecha, hora, QStringLiteral("SI"), NumeroMovimiento}, 3,
                [&](const QVariant* v) {
                    if (tipos.contains(v[2].toString().trimmed()) && articulos.contains(v[1].toString()))
                        borrar << v[0].toInt();
                },
                &error);
            if (!leido) {
                Motivo = TMovimientosAlmacen::MotivoError(error);
                return false;
            }
            if (borrar.isEmpty())
                return true;
            return EnTransaccionMontaje(Motor, Motivo, [&](QString& MotivoPaso) {
                bool ok = true;
                // The latest first: each deletion rewrites only what follows it.
                for (int i = borrar.size() - 1; ok && i >= 0; --i)
                    ok = EliminarMovimiento(borrar.at(i), MotivoPaso);
                return ok;
            });
        });
}
