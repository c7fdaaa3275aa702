// A work order as a whole: closing it (each unfinished operation gets its
// finishing report, the order, its operations and components are marked
// closed, its direct costs may enter stock as a value movement), reopening
// it, pricing again the receipts of its manufactured components, and
// changing the quantity it was released for.
#include "production/TMDProduccion.h"

#include "data/TModuloDatos.h"
#include "helpers/Mensajes.h"
#include "helpers/Redondeo.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"
#include "warehouse/TMDAlmacen.h"

#include <QHash>
#include <QSet>

namespace tmdProduccionCierre {

double NumeroCierre(const QVariant& V)
{
    return fw::db::NumeroDeValor(V);
}

// The progress window, closed on every way out.
class TProgresoCierre {
public:
    // The constructor sends ON with the title and first text and the destructor sends OFF, so a
    // caller's early return needs no closing call. ModuloDatos is tested at each call, and without
    // it the routines run with no window.
    TProgresoCierre(const QString& Titulo, const QString& Mensaje)
    {
        if (ModuloDatos)
            ModuloDatos->MensajeProgreso(QStringLiteral("ON"), Titulo, Mensaje, QString());
    }
    ~TProgresoCierre()
    {
        if (ModuloDatos)
            ModuloDatos->MensajeProgreso(QStringLiteral("OFF"), QString(), QString(), QString());
    }
    void Mensaje(const QString& Texto)
    {
        if (ModuloDatos)
            ModuloDatos->MensajeProgreso(QString(), QString(), Texto, QString());
    }
};

// What closing and reopening need of an ORDEN row, read in one go by LeerOrden. Existe stays false
// when the number matches no order, and the other fields then keep their defaults.
struct TOrdenCierre {
    bool Existe = false;
    QString Situacion, Articulo, Version, Almacen;
    int Cliente = 0;
    double Directos[7] = {};
    // Tests each amount and not their sum: costs of 50 and -50 cancel out but still count as
    // present.
    bool HayDirectos() const
    {
        for (double d : Directos)
            if (d != 0)
                return true;
        return false;
    }
};

// The columns are read by position, so the SELECT list, the count 12 and the indexes must change
// together: v[0] to v[4] describe the order and v[5] to v[11] are its direct costs.
TOrdenCierre LeerOrden(fw::db::TDbConnection& C, int Numero)
{
    TOrdenCierre o;
    C.ReadRows(QStringLiteral("SELECT Situacion, CodigoArticulo, Version, CodigoCliente, CodigoAlmacen, CostoDirecto1, "
                              "CostoDirecto2, CostoDirecto3, CostoDirecto4, CostoDirecto5, CostoDirecto6, "
                              "CostoDirecto7 FROM ORDEN WHERE Numero = ?"),
               {Numero}, 12, [&](const QVariant* v) {
                   o.Existe = true;
                   // Trimmed because callers compare it with the exact text 'Cerrada'.
                   o.Situacion = v[0].toString().trimmed();
                   o.Articulo = v[1].toString();
                   o.Version = v[2].toString();
                   o.Cliente = static_cast<int>(NumeroCierre(v[3]));
                   o.Almacen = v[4].toString();
                   for (int i = 0; i < 7; ++i)
                       o.Directos[i] = NumeroCierre(v[5 + i]);
               });
    return o;
}

// The order's components by levels from its article down, each once, by
// the parent-child pairs of its component lines; the deepest level last.
QList<QStringList> NivelesOrden(fw::db::TDbConnection& C, int Orden, const QString& Articulo)
{
    // Each parent's direct children, loaded in one read. With pairs A-B, A-C, B-D and C-D the
    // levels come out as {A}, {B, C}, {D}. A component reachable at two depths stays on the level
    // nearest the article.
    QHash<QString, QStringList> hijos;
    C.ReadRows(QStringLiteral("SELECT DISTINCT CodigoArticulo, CodigoComponente FROM CORDEN WHERE NumeroOrden = ? "
                              "ORDER BY CodigoArticulo, CodigoComponente"),
               {Orden}, 2, [&](const QVariant* v) { hijos[v[0].toString()].append(v[1].toString()); });
    QList<QStringList> niveles{{Articulo}};
    // Codes already placed. This also ends the walk if the lines form a loop: with A-B and B-A, A
    // is not added again, the next level is empty and the function returns.
    QSet<QString> vistos{Articulo};
    while (true) {
        QStringList siguiente;
        for (const QString& padre : niveles.last())
            for (const QString& hijo : hijos.value(padre))
                if (!vistos.contains(hijo)) {
                    vistos.insert(hijo);
                    siguiente << hijo;
                }
        if (siguiente.isEmpty())
            return niveles;
        niveles << siguiente;
    }
}

// The operations of the order, deepest components first, each component's
// in ascending sequence: (sequence, component) pairs.
QList<QPair<int, QString>> OperacionesPorNiveles(fw::db::TDbConnection& C, int Orden, const QString& Articulo,
                                                 bool SoloConHijos)
{
    QHash<QString, QList<int>> secuencias;
    C.ReadRows(QStringLiteral("SELECT CodigoComponente, NumeroSecuencia FROM OORDEN WHERE NumeroOrden = ? "
                              "ORDER BY CodigoComponente, NumeroSecuencia"),
               {Orden}, 2,
               [&](const QVariant* v) { secuencias[v[0].toString()].append(static_cast<int>(NumeroCierre(v[1]))); });
    QSet<QString> padres;
    if (SoloConHijos)
        C.ReadRows(QStringLiteral("SELECT DISTINCT CodigoArticulo FROM CORDEN WHERE NumeroOrden = ?"), {Orden}, 1,
                   [&](const QVariant* v) { padres.insert(v[0].toString()); });
    QList<QPair<int, QString>> r;
    const QList<QStringList> niveles = NivelesOrden(C, Orden, Articulo);
    // Levels, and the components within a level, are both walked backwards: for {A}, {B, C}, {D}
    // the operations of D come first, then those of C, B and A. Operations whose component is not
    // reached from the article are left out.
    for (auto nivel = niveles.crbegin(); nivel != niveles.crend(); ++nivel)
        for (auto componente = nivel->crbegin(); componente != nivel->crend(); ++componente) {
            // The order's own article passes the filter even without component lines.
            if (SoloConHijos && !padres.contains(*componente) && *componente != Articulo)
                continue;
            for (int s : secuencias.value(*componente))
                r.append({s, *componente});
        }
    return r;
}

} // namespace tmdProduccionCierre

using namespace tmdProduccionCierre;

// Modo is searched for two texts, so one string may carry both: 'Sin Preguntar' skips the question
// about the last operation, and 'Imputar Costes Directos' enters the direct costs in stock. The
// finishing reports come first, then the marks, then the costs, whose moment depends on the
// receipts made so far.
bool TMDProduccion::CerrarOrden(int NumeroOrden, int CodigoOperario, const QDateTime& FechaFinalizacion,
                                const QString& Modo)
{
    // A redefined routine replaces everything below. With no hook behind it, nothing is done and
    // the result is false.
    if (EsRutinaRedefinida(QStringLiteral("CerrarOrden"))) {
        const auto& gancho = MDProduccionExt().CerrarOrden;
        return gancho && gancho(NumeroOrden, CodigoOperario, FechaFinalizacion, Modo);
    }
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return false;
    const TOrdenCierre o = LeerOrden(*c, NumeroOrden);
    if (!o.Existe)
        return false;
    // Leaving here also keeps a second call from entering the direct costs twice.
    if (o.Situacion == QLatin1String("Cerrada"))
        return true;
    // The last operation of the order's own article.
    const QVariant ultima =
        c->Scalar(QStringLiteral("SELECT NumeroSecuencia FROM OORDEN WHERE NumeroOrden = ? AND CodigoComponente = ? "
                                 "ORDER BY NumeroOperacion DESC, NumeroSecuencia DESC LIMIT 1"),
                  {NumeroOrden, o.Articulo});
    // Grade '3' is the one CerrarOperaciones takes as finished and skips. An article without
    // operations yields no sequence, and then there is nothing to ask.
    if (!Modo.contains(QLatin1String("Sin Preguntar")) && ultima.isValid() && !ultima.isNull()
        && GradoAvanceOperacion(NumeroOrden, static_cast<int>(NumeroCierre(ultima))) != QLatin1String("3")) {
        QString respuesta;
        MensajeConfirmacion(
            QStringLiteral("¡La última operación no está terminada!. ¿Desea cerrar la Orden en cualquier caso?"),
            QStringLiteral("NO"), respuesta);
        if (respuesta == QLatin1String("NO"))
            return true;
    }
    // The closing date is the one given, else the latest report's, else today; a latest report
    // before 1990 counts as none. It must be settled before CerrarOperaciones, whose new reports
    // would otherwise take part in the MAX.
    QDateTime fecha = FechaFinalizacion;
    if (!fecha.isValid()) {
        fecha =
            c->Scalar(QStringLiteral("SELECT MAX(Fecha) FROM PARTE WHERE NumeroOrden = ?"), {NumeroOrden}).toDateTime();
        if (!fecha.isValid() || fecha.date() < QDate(1990, 1, 1))
            fecha = QDateTime(QDate::currentDate(), QTime(0, 0));
    }
    // A failure here leaves before any closing mark is written, so the order keeps its state.
    if (!CerrarOperaciones(NumeroOrden, CodigoOperario, fecha, QStringLiteral("Finalizar Operacion")))
        return false;
    // Opened only now because CerrarOperaciones shows a window of its own, and its OFF would
    // otherwise arrive while this one is in use.
    TProgresoCierre progreso(QStringLiteral("Cierre de Orden de Fabricación"),
                             QStringLiteral("Cerrando Orden ") + QString::number(NumeroOrden));
    // A failure on the operations or the components only warns; the result hangs on the update of
    // ORDEN, the row whose state LeerOrden reads.
    if (!c->Exec(QStringLiteral("UPDATE OORDEN SET SituacionOrden = 'Cerrada' WHERE NumeroOrden = ?"), {NumeroOrden})
             .Ok())
        MensajeAviso(QStringLiteral("¡La operación de la OF no ha sido cerrada!"));
    if (!c->Exec(QStringLiteral("UPDATE CORDEN SET SituacionOrden = 'Cerrada' WHERE NumeroOrden = ?"), {NumeroOrden})
             .Ok())
        MensajeAviso(QStringLiteral("¡El componente de la OF no ha sido cerrado!"));
    if (!c->Exec(QStringLiteral("UPDATE ORDEN SET Situacion = 'Cerrada', FechaFinal = ? WHERE Numero = ?"),
                 {QDateTime(fecha.date(), QTime(0, 0)), NumeroOrden})
             .Ok()) {
        MensajeAviso(QStringLiteral("¡La OF no ha sido cerrada!"));
        return false;
    }
    if (!Modo.contains(QLatin1String("Imputar Costes Directos")) || !o.HayDirectos() || !Almacen())
        return true;
    // The direct costs enter one second after the order's latest receipt.
    QDate dia;
    QTime hora(0, 0);
    c->ReadRows(QStringLiteral("SELECT Fecha, Hora FROM MOVIMTO WHERE NumeroDocumento = ? AND TipoMovimiento = 'EOF' "
                               "ORDER BY Fecha DESC, Hora DESC, Numero DESC LIMIT 1"),
                {NumeroOrden}, 2, [&](const QVariant* v) {
                    dia = v[0].toDate();
                    hora = v[1].toTime();
                });
    // The second is added to day and time together so that midnight carries over: a receipt at
    // 23:59:59 gives 00:00:00 of the next day. With no receipt the moment is 00:00:01 on 30
    // December 1899.
    const QDateTime momento = QDateTime(dia.isValid() ? dia : QDate(1899, 12, 30), hora).addSecs(1);
    double importe = 0;
    for (double d : o.Directos)
        importe += d;
    TDatosMovimiento m;
    m.CodigoArticulo = o.Articulo;
    m.Fecha = momento.date();
    m.Hora = momento.time();
    m.TipoMovimiento = QStringLiteral("EOF");
    m.CodigoCuenta = o.Cliente;
    m.CodigoAlmacen = o.Almacen;
    m.Importe = RedondearDecimales(TModuloDatos::DecimalesMonedaBase, importe);
    m.NumeroDocumento = NumeroOrden;
    m.Version = o.Version;
    int numero = 0;
    QString motivo;
    // The order is already marked closed at this point, so false here speaks of the costs alone.
    if (!Almacen()->InsertarMovimiento(m, numero, motivo)) {
        MensajeAviso(QStringLiteral("¡Se ha producido un error asignando los costes directos! (OF: ")
                     + QString::number(NumeroOrden) + QStringLiteral("). Motivo: ") + motivo);
        return false;
    }
    return true;
}

// Goes from the deepest components up, so that a part is reported before the article that uses it.
// It stops at the first operation that cannot be reported; a later call passes over those already
// finished and goes on from there.
bool TMDProduccion::CerrarOperaciones(int NumeroOrden, int CodigoOperario, const QDateTime& FechaParte,
                                      const QString& Modo)
{
    if (EsRutinaRedefinida(QStringLiteral("CerrarOperaciones"))) {
        const auto& gancho = MDProduccionExt().CerrarOperaciones;
        return gancho && gancho(NumeroOrden, CodigoOperario, FechaParte, Modo);
    }
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return false;
    const QString articulo =
        c->Scalar(QStringLiteral("SELECT CodigoArticulo FROM ORDEN WHERE Numero = ?"), {NumeroOrden}).toString();
    TProgresoCierre progreso(QStringLiteral("Cierre de Operaciones de Orden de Fabricación"),
                             QStringLiteral("Cerrando Operaciones de la Orden ") + QString::number(NumeroOrden));
    for (const auto& [secuencia, componente] : OperacionesPorNiveles(*c, NumeroOrden, articulo, false)) {
        progreso.Mensaje(QStringLiteral("Cerrando Operaciones de la Orden ") + QString::number(NumeroOrden) + u'/'
                         + QString::number(secuencia));
        if (GradoAvanceOperacion(NumeroOrden, secuencia) == QLatin1String("3"))
            continue;
        // Read once, so that both moments passed to the report are the same.
        const QTime ahora = QTime::currentTime();
        if (!GenerarPartePorDefecto(CodigoOperario, NumeroOrden, secuencia, FechaParte, ahora, FechaParte, ahora, Modo))
            return false;
    }
    return true;
}

// Takes back the closing marks and the direct-cost movements; the finishing reports that closing
// generated are left as they are.
void TMDProduccion::ReabrirOrden(int NumeroOrden)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return;
    const TOrdenCierre o = LeerOrden(*c, NumeroOrden);
    if (!o.Existe || o.Situacion != QLatin1String("Cerrada"))
        return;
    TProgresoCierre progreso(QStringLiteral("Reapertura de Orden de Fabricación"),
                             QStringLiteral("Reabriendo Orden ") + QString::number(NumeroOrden));
    c->Exec(QStringLiteral("UPDATE OORDEN SET SituacionOrden = 'Abierta' WHERE NumeroOrden = ?"), {NumeroOrden});
    c->Exec(QStringLiteral("UPDATE CORDEN SET SituacionOrden = 'Abierta' WHERE NumeroOrden = ?"), {NumeroOrden});
    if (!c->Exec(QStringLiteral("UPDATE ORDEN SET Situacion = 'Abierta' WHERE Numero = ?"), {NumeroOrden}).Ok())
        MensajeAviso(QStringLiteral("¡La OF no ha sido reabierta!"));
    if (!o.HayDirectos() || !Almacen())
        return;
    // The direct-cost movements of the order, latest first.
    QList<int> movimientos;
    c->ReadRows(QStringLiteral("SELECT Numero FROM MOVIMTO WHERE NumeroDocumento = ? AND TipoMovimiento = 'EOF' "
                               "AND LineaDocumento = 0 ORDER BY Fecha DESC, Hora DESC, Numero DESC"),
                {NumeroOrden}, 1, [&](const QVariant* v) { movimientos.append(static_cast<int>(NumeroCierre(v[0]))); });
    for (int m : movimientos)
        Almacen()->EliminarMovimiento(m);
}

// Deepest components go first because the cost of an article takes in the materials it consumed,
// which may be components priced just before. Components without lines of their own are passed
// over, save the order's article.
void TMDProduccion::RecalcularCosteOrden(int NumeroOrden)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return;
    const QString articulo =
        c->Scalar(QStringLiteral("SELECT CodigoArticulo FROM ORDEN WHERE Numero = ?"), {NumeroOrden}).toString();
    TProgresoCierre progreso(QStringLiteral("Recalculo de Coste de la Orden"),
                             QStringLiteral("Recalculando Coste de la Orden ") + QString::number(NumeroOrden));
    QString anterior;
    bool primero = true;
    for (const auto& [secuencia, componente] : OperacionesPorNiveles(*c, NumeroOrden, articulo, true)) {
        // RecalculaEntradas handles a whole component, so one call is enough. The operations of a
        // component are adjacent in the list, which makes comparing with the previous one
        // sufficient; primero is needed because an empty code would equal the initial anterior.
        if (!primero && componente == anterior)
            continue;
        primero = false;
        anterior = componente;
        progreso.Mensaje(QStringLiteral("Recalculando costes de la OF: ") + QString::number(NumeroOrden)
                         + QStringLiteral(" - ") + QString::number(secuencia) + QStringLiteral(" - ") + componente);
        if (!RecalculaEntradas(NumeroOrden, componente))
            MensajeAviso(QStringLiteral("¡Error recalculando entradas de la OF ") + QString::number(NumeroOrden)
                         + QStringLiteral("!"));
    }
}

// Scales the operations by new over old quantity, which keeps the proportions between them: an
// order of 100 with an operation for 110, changed to 150, gives 110 * 150 / 100 = 165. The
// component lines stay as they are, their quantities being per unit of the parent.
bool TMDProduccion::ModificarCantidadLanzada(int NumeroOrden, double Cantidad)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return false;
    const double actual =
        NumeroCierre(c->Scalar(QStringLiteral("SELECT Cantidad FROM ORDEN WHERE Numero = ?"), {NumeroOrden}));
    // actual is the divisor below and must be above 0. A new quantity of 0 would set the
    // operations to 0, and no later change could scale them back.
    if (Cantidad <= 0 || actual <= 0)
        return false;
    if (!c->Exec(QStringLiteral("UPDATE ORDEN SET Cantidad = ? WHERE Numero = ?"), {Cantidad, NumeroOrden}).Ok())
        return false;
    return c
        ->Exec(QStringLiteral("UPDATE OORDEN SET Cantidad = Cantidad * ? / ? WHERE NumeroOrden = ?"),
               {Cantidad, actual, NumeroOrden})
        .Ok();
}
