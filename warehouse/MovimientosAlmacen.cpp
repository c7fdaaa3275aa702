// The movement routines' work on the database: parameters, the locked
// transaction, numbered inserts and the reading of a movement.
#include "warehouse/MovimientosAlmacen.h"

#include "platform/db/DbConnection.h"

#include <QRandomGenerator>
#include <QThread>

namespace movimientosAlmacen {

QString TextoDe(const QVariant& Valor)
{
    return Valor.isNull() ? QString() : Valor.toString();
}

// Null and text that does not convert both give 0, since ok stays false for them, so a caller
// cannot tell them from a stored zero.
double NumeroDe(const QVariant& Valor)
{
    bool ok = false;
    const double n = Valor.isNull() ? 0 : Valor.toDouble(&ok);
    return ok ? n : 0;
}

// Surrounding blanks are ignored but case is not: " SI " is true, "si" and an empty value are
// false.
bool EsSIAlm(const QString& Valor)
{
    return Valor.trimmed() == QLatin1String("SI");
}

} // namespace movimientosAlmacen

using namespace movimientosAlmacen;

// Holds the connection by reference, so it must outlive this object. The decimals are the ones the
// walk rounds amounts with.
TMovimientosAlmacen::TMovimientosAlmacen(fw::db::TDbConnection& Conexion, int DecimalesImporte)
    : fConexion(Conexion), fDecimalesImporte(DecimalesImporte)
{ }

// A conflict keeps the engine's own text behind a fixed prefix; any other error takes the system's
// wording, or the engine's text when there is none.
QString TMovimientosAlmacen::MotivoError(const fw::db::TDbError& Error)
{
    if (Error.Class == fw::db::TDbErrorClass::Conflict)
        return QStringLiteral("¡Conflicto con otro usuario que graba movimientos del mismo artículo! Motivo: ")
               + Error.Text;
    const QString sistema = fw::db::TextoSistemaErrorMotor(Error);
    return sistema.isEmpty() ? Error.Text : sistema;
}

// Always answers false, so that callers can write "return Fallo(...)" or "ok || Fallo(...)". It
// sets fConflicto both ways: a later failure of another class clears an earlier conflict.
bool TMovimientosAlmacen::Fallo(const fw::db::TDbError& Error, QString& Motivo)
{
    fConflicto = Error.Class == fw::db::TDbErrorClass::Conflict;
    Motivo = MotivoError(Error);
    return false;
}

bool TMovimientosAlmacen::LeerParametros(TParametrosAlmacen& Parametros, QString& Motivo)
{
    // Reset first because the row callback does not run when PARAALMA is empty: the call then
    // succeeds with every control off, an empty prefix and counter 0.
    Parametros = {};
    fw::db::TDbError error;
    // Counted before it runs, so a statement that fails counts too; opening and closing
    // transactions does not.
    ++fSentencias;
    const bool ok = fConexion.ReadRows(
        QStringLiteral("SELECT ControlAlmacenes, ControlNumeroLote, ControlVersion, ControlUbicaciones, "
                       "PrefijoNLote, ContadorNLote, MontajeAutomatico FROM PARAALMA ORDER BY IdRegistro")
            + fConexion.Dialect().LimitClause(1),
        {}, 7,
        [&](const QVariant* v) {
            Parametros.ControlAlmacenes = EsSIAlm(TextoDe(v[0]));
            Parametros.ControlNumeroLote = EsSIAlm(TextoDe(v[1]));
            Parametros.ControlVersion = EsSIAlm(TextoDe(v[2]));
            Parametros.ControlUbicaciones = EsSIAlm(TextoDe(v[3]));
            Parametros.PrefijoNLote = TextoDe(v[4]).trimmed();
            Parametros.ContadorNLote = static_cast<int>(NumeroDe(v[5]));
            Parametros.MontajeAutomatico = TextoDe(v[6]).trimmed();
        },
        &error);
    return ok || Fallo(error, Motivo);
}

// A missing article is not an error: the answer is true with both texts empty, and a caller that
// must tell the two apart has to check existence itself.
bool TMovimientosAlmacen::LeerArticulo(const QString& CodigoArticulo, QString& Comportamiento,
                                       QString& ControlNumerosSerie, QString& Motivo)
{
    Comportamiento.clear();
    ControlNumerosSerie.clear();
    fw::db::TDbError error;
    ++fSentencias;
    const bool ok = fConexion.ReadRows(
        QStringLiteral("SELECT Comportamiento, ControlNumerosSerie FROM ARTICULO WHERE Codigo = ?"), {CodigoArticulo},
        2,
        [&](const QVariant* v) {
            Comportamiento = TextoDe(v[0]).trimmed();
            ControlNumerosSerie = TextoDe(v[1]).trimmed();
        },
        &error);
    return ok || Fallo(error, Motivo);
}

bool TMovimientosAlmacen::Iniciar(const QStringList& Articulos, QString& Motivo)
{
    // Successful calls elsewhere in this file leave fConflicto alone, so it is cleared here for
    // the new operation.
    fConflicto = false;
    if (!fConexion.BeginTransaction())
        return Fallo(fConexion.LastError(), Motivo);
    for (const QString& articulo : Articulos) {
        ++fSentencias;
        // Articles are locked as listed, neither sorted nor stripped of duplicates here; the order
        // is the caller's responsibility.
        const fw::db::TDbResult r = fConexion.LockKeyInTransaction(QStringLiteral("MOVIMTO"), articulo);
        if (!r.Ok()) {
            Fallo(r.Error, Motivo);
            fConexion.Rollback();
            return false;
        }
    }
    return true;
}

bool TMovimientosAlmacen::Terminar(bool Correcto, QString& Motivo)
{
    // Motivo is left untouched, so the reason set by the step that failed still reaches the user.
    if (!Correcto) {
        fConexion.Rollback();
        return false;
    }
    if (fConexion.Commit())
        return true;
    // Copied before the rollback below, which is another operation on the connection and could
    // replace its last error.
    const fw::db::TDbError error = fConexion.LastError();
    // A commit that failed may leave the level open: nothing of it stays.
    if (fConexion.InTransaction())
        fConexion.Rollback();
    return Fallo(error, Motivo);
}

bool TMovimientosAlmacen::EjecutarSentencia(const QString& Sql, const QVariantList& Valores, QString& Motivo,
                                            int* Filas)
{
    ++fSentencias;
    const fw::db::TDbResult r = fConexion.Exec(Sql, Valores);
    if (!r.Ok())
        return Fallo(r.Error, Motivo);
    // Filas is written only on success; after a failure it keeps the caller's value.
    if (Filas)
        *Filas = r.RowsAffected;
    return true;
}

// The running stock and average cost columns are not among those inserted; Regenerar works them
// out afterwards from the new row's date, time and number.
bool TMovimientosAlmacen::InsertarFila(const TDatosMovimiento& Datos, int& Numero, QString& Motivo)
{
    Numero = 0;
    // Milliseconds are dropped (10:15:30.750 is stored as 10:15:30) and an invalid time becomes
    // midnight. The walk groups inventory rows by equal Hora, so a stray fraction would separate
    // rows of the same second.
    const QTime hora =
        Datos.Hora.isValid() ? QTime(Datos.Hora.hour(), Datos.Hora.minute(), Datos.Hora.second()) : QTime(0, 0);
    // The number and the row in one statement kept prepared: the highest
    // number plus one is read by the insert itself, so that a movement
    // costs one exchange with the server instead of a read and a write.
    const QString sql = QStringLiteral(
        "INSERT INTO MOVIMTO (Numero, CodigoArticulo, Fecha, Hora, TipoMovimiento, CodigoCuenta, CodigoAlmacen, "
        "Cantidad, Precio, Importe, NumeroDocumento, LineaDocumento, NumeroLote, Version, FechaCaducidad, "
        "Observaciones, Ubicacion, Auto) VALUES ((SELECT COALESCE(MAX(Numero), 0) + 1 FROM MOVIMTO), "
        "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING Numero");
    // Bound by position: these 17 values must follow the column list after Numero, which the
    // subquery supplies. An invalid expiry date goes in as null.
    const QVariantList valores{
        Datos.CodigoArticulo, Datos.Fecha, hora, Datos.TipoMovimiento, Datos.CodigoCuenta, Datos.CodigoAlmacen,
        Datos.Cantidad, Datos.Precio, Datos.Importe, Datos.NumeroDocumento, Datos.LineaDocumento, Datos.NumeroLote,
        Datos.Version,
        Datos.FechaCaducidad.isValid() ? QVariant(Datos.FechaCaducidad) : QVariant(QMetaType::fromType<QString>()),
        Datos.Observaciones, Datos.Ubicacion, QStringLiteral("SI")};
    // Each pass runs the whole insert again, so the highest number is read afresh. Running out of
    // attempts sets Motivo without going through Fallo, so it is not reported as a conflict.
    for (int intento = 0; intento < kIntentosNumeracion; ++intento) {
        fw::db::TDbError error;
        int numero = 0;
        ++fSentencias;
        const bool ok = fConexion.ReadRows(
            sql, valores, 1, [&numero](const QVariant* v) { numero = static_cast<int>(NumeroDe(v[0])); }, &error);
        if (ok && numero > 0) {
            Numero = numero;
            return true;
        }
        // The statement ran but returned no usable number; repeating it could insert a second row,
        // so this ends at once.
        if (ok) {
            Motivo = QStringLiteral("¡No ha sido posible obtener un número libre para el movimiento!");
            return false;
        }
        // Another user took the number: the next free one. Any other
        // failure is the movement's own and is not repeated.
        if (error.Class != fw::db::TDbErrorClass::KeyViolation)
            return Fallo(error, Motivo);
        // The bound is exclusive: the first failure waits 0 or 1 ms, the tenth 0 to 10 ms, and
        // from the twenty-fifth on 0 to 25 ms.
        QThread::msleep(QRandomGenerator::global()->bounded(1 + qMin(intento + 1, kEsperaMaximaNumeracionMs)));
    }
    Motivo = QStringLiteral("¡No ha sido posible obtener un número libre para el movimiento!");
    return false;
}

bool TMovimientosAlmacen::LeerFila(int Numero, TDatosMovimiento& Datos, QString& Motivo)
{
    Datos = {};
    // Cleared so that false with an empty Motivo can only mean that no row has this number; a
    // failed read fills it through Fallo.
    Motivo.clear();
    bool hallada = false;
    fw::db::TDbError error;
    const auto& d = fConexion.Dialect();
    ++fSentencias;
    const bool ok = fConexion.ReadRows(
        QStringLiteral("SELECT CodigoArticulo, Fecha, Hora, TipoMovimiento, CodigoCuenta, CodigoAlmacen, Cantidad, "
                       "Precio, Importe, NumeroDocumento, LineaDocumento, NumeroLote, FechaCaducidad, Version, "
                       "Observaciones, Ubicacion FROM MOVIMTO WHERE Numero = ?"),
        {Numero}, 16,
        [&](const QVariant* v) {
            hallada = true;
            Datos.CodigoArticulo = TextoDe(v[0]);
            Datos.Fecha = d.FromDb(v[1], fw::db::TColumnKind::DateTime).toDateTime().date();
            Datos.Hora = d.FromDb(v[2], fw::db::TColumnKind::Time).toTime();
            Datos.TipoMovimiento = TextoDe(v[3]).trimmed();
            Datos.CodigoCuenta = static_cast<int>(NumeroDe(v[4]));
            Datos.CodigoAlmacen = TextoDe(v[5]);
            Datos.Cantidad = NumeroDe(v[6]);
            Datos.Precio = NumeroDe(v[7]);
            Datos.Importe = NumeroDe(v[8]);
            Datos.NumeroDocumento = static_cast<int>(NumeroDe(v[9]));
            Datos.LineaDocumento = static_cast<int>(NumeroDe(v[10]));
            Datos.NumeroLote = TextoDe(v[11]);
            Datos.FechaCaducidad = d.FromDb(v[12], fw::db::TColumnKind::DateTime).toDateTime();
            Datos.Version = TextoDe(v[13]);
            Datos.Observaciones = TextoDe(v[14]);
            Datos.Ubicacion = TextoDe(v[15]);
        },
        &error);
    if (!ok)
        return Fallo(error, Motivo);
    // A null or unreadable time counts as midnight, the same value the walk gives such a row and
    // InsertarFila writes for an invalid one.
    if (!Datos.Hora.isValid())
        Datos.Hora = QTime(0, 0);
    return hallada;
}

bool TMovimientosAlmacen::InicioUltimoInventario(const QString& CodigoArticulo, const QDate& Hoy,
                                                 const TParametrosAlmacen& Parametros, QDate& Fecha, QTime& Hora,
                                                 QString& Motivo)
{
    // Set before anything is read, so the early returns below already answer "from the beginning";
    // 1899-12-30 is the zero date of Delphi's TDateTime.
    Fecha = QDate(1899, 12, 30);
    Hora = QTime(0, 0);
    if (!Parametros.ControlNumeroLote || CodigoArticulo.isEmpty())
        return true;
    const auto& d = fConexion.Dialect();
    fw::db::TDbError error;
    ++fSentencias;
    // MAX over no rows gives null, which converts to an invalid date: that is how an article
    // without inventories is recognised below. Inventories dated after Hoy are left out.
    const QVariant ultima = fConexion.Scalar(QStringLiteral("SELECT MAX(Fecha) FROM MOVIMTO WHERE CodigoArticulo = ? "
                                                            "AND TipoMovimiento = 'I' AND Fecha <= ?"),
                                             {CodigoArticulo, Hoy}, &error);
    if (error.IsError())
        return Fallo(error, Motivo);
    const QDate fecha = d.FromDb(ultima, fw::db::TColumnKind::DateTime).toDateTime().date();
    if (!fecha.isValid())
        return true;
    ++fSentencias;
    // The earliest time of that day, so that the walk covers all its inventory rows: with
    // inventories on 1 February and on 10 March at 09:00 and 17:00, the start is 10 March at
    // 09:00.
    const QVariant hora = fConexion.Scalar(QStringLiteral("SELECT MIN(Hora) FROM MOVIMTO WHERE CodigoArticulo = ? "
                                                          "AND TipoMovimiento = 'I' AND Fecha = ?"),
                                           {CodigoArticulo, fecha}, &error);
    if (error.IsError())
        return Fallo(error, Motivo);
    // Assigned only once both reads have succeeded, so a failure never leaves a date paired with
    // the wrong time.
    Fecha = fecha;
    const QTime t = d.FromDb(hora, fw::db::TColumnKind::Time).toTime();
    Hora = t.isValid() ? t : QTime(0, 0);
    return true;
}
