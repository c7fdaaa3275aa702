// What a unit or a whole order has consumed within a period: material
// reported, external work received, hours and labour reported; the first
// and the previous internal unit.
#include "production/TMDFabricacion.h"

#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"

namespace tmdFabricacionSituacion {

// Bounds for the overloads without dates, which lets them share the dated statements. Records
// dated outside them, or with no date, are not counted.
const QDateTime kDesde(QDate(1980, 1, 1), QTime(0, 0));
const QDateTime kHasta(QDate(2100, 12, 31), QTime(0, 0));

// Doubles rather than integers, so every figure in the result has one type whether or not a row is
// read.
QVariantList Ceros(int Elementos)
{
    QVariantList r;
    for (int i = 0; i < Elementos; ++i)
        r << 0.0;
    return r;
}

// The sums of a statement's first columns into the array.
void Sumar(TMDFabricacion* Modulo, const QString& Sql, const QVariantList& Valores, QVariantList& Resultado)
{
    // Without a connection the array keeps the zeros it came with.
    fw::db::TDbConnection* c = Modulo->Conexion();
    if (!c)
        return;
    fw::db::TDbError error;
    // Resultado must already hold at least two elements, since they are added to by index. A
    // failed read is told to the user and the array is still returned by the callers.
    if (!c->ReadRows(
            Sql, Valores, 2,
            [&](const QVariant* v) {
                Resultado[0] = Resultado[0].toDouble() + fw::db::NumeroDeValor(v[0]);
                Resultado[1] = Resultado[1].toDouble() + fw::db::NumeroDeValor(v[1]);
            },
            &error))
        TMDFabricacion::AvisarFalloSQL(error);
}

} // namespace tmdFabricacionSituacion

using namespace tmdFabricacionSituacion;

QVariantList TMDFabricacion::SituacionUnidadCOM(int NumeroOrden, const QString& Unidad)
{
    return SituacionUnidadCOM(NumeroOrden, Unidad, kDesde, kHasta);
}

// Returns quantity and amount, in that order, from the material reports. An empty Unidad gives the
// totals of the whole order.
QVariantList TMDFabricacion::SituacionUnidadCOM(int NumeroOrden, const QString& Unidad, const QDateTime& DesdeFecha,
                                                const QDateTime& HastaFecha)
{
    QVariantList r = Ceros(2);
    // Values are bound by position: order, from, to, and the unit last because its condition is
    // appended at the end of the statement.
    QVariantList valores{NumeroOrden, DesdeFecha, HastaFecha};
    QString sql = QStringLiteral("SELECT SUM(Cantidad), SUM(Importe) FROM PARTMATF WHERE NumeroOrden = ? "
                                 "AND Fecha >= ? AND Fecha <= ?");
    if (!Unidad.isEmpty()) {
        sql += QStringLiteral(" AND Unidad = ?");
        valores << Unidad;
    }
    Sumar(this, sql, valores, r);
    return r;
}

QVariantList TMDFabricacion::SituacionUnidadEXT(int NumeroOrden, const QString& Unidad)
{
    return SituacionUnidadEXT(NumeroOrden, Unidad, kDesde, kHasta);
}

// Returns quantity and amount of the receipt lines whose Destino refers to the unit. The period is
// tested on the receipt header, which is why ENTRADA is joined.
QVariantList TMDFabricacion::SituacionUnidadEXT(int NumeroOrden, const QString& Unidad, const QDateTime& DesdeFecha,
                                                const QDateTime& HastaFecha)
{
    QVariantList r = Ceros(2);
    // Amounts in the receipt's currency, as received.
    const QString sql = QStringLiteral("SELECT SUM(L.Cantidad), SUM(L.Importe) FROM LENTRADA L "
                                       "INNER JOIN ENTRADA E ON E.NumeroRegistro = L.NumeroRegistro "
                                       "WHERE E.Fecha >= ? AND E.Fecha <= ? AND ")
                        + (Unidad.isEmpty() ? QStringLiteral("L.Destino LIKE ?") : QStringLiteral("L.Destino = ?"));
    // For a whole order the unit part of the reference becomes "%", which works only with the LIKE
    // chosen above; a single unit is compared for equality.
    const QString destino = Unidad.isEmpty()
                                ? ReferenciaUnidadOT(QStringLiteral("UE:"), NumeroOrden, QStringLiteral("%"))
                                : ReferenciaUnidadOT(QStringLiteral("UE:"), NumeroOrden, Unidad);
    // Here the dates come first and the destination last, following the placeholders, unlike the
    // material query.
    Sumar(this, sql, {DesdeFecha, HastaFecha, destino}, r);
    return r;
}

QVariantList TMDFabricacion::SituacionUnidadINT(int NumeroOrden, const QString& Unidad)
{
    return SituacionUnidadINT(NumeroOrden, Unidad, kDesde, kHasta, QString());
}

// Returns five elements: time, labour amount, quantity made, defective quantity and the highest
// progress grade, the last as text. Without a connection or matching units it returns zeros and
// grade "0".
QVariantList TMDFabricacion::SituacionUnidadINT(int NumeroOrden, const QString& Unidad, const QDateTime& DesdeFecha,
                                                const QDateTime& HastaFecha, const QString& Opciones)
{
    QVariantList r = Ceros(4);
    r << QStringLiteral("0");
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return r;
    // Labour with the report's expenses and kilometres when the
    // parameters count them.
    const bool conGastos = Parametro(QStringLiteral("IncluirGastosEnCostes")) == QLatin1String("SI");
    // Each term has its own COALESCE because one null would make the whole sum null. With Importe
    // 100, no expenses and 20 kilometres at 0.5 the report counts 110.
    const QString importe = conGastos ? QStringLiteral("COALESCE(P.Importe, 0) + COALESCE(P.ImporteGastos, 0) + "
                                                       "COALESCE(P.Kilometros, 0) * COALESCE(O.PrecioKilometro, 0)")
                                      : QStringLiteral("COALESCE(P.Importe, 0)");
    // The LEFT JOIN keeps reports whose order row is absent; their kilometre price then counts as
    // 0.
    QString sql = QStringLiteral("SELECT SUM(P.Tiempo), SUM(") + importe
                  + QStringLiteral("), SUM(P.CantidadRealizada), SUM(P.CantidadDefectuosas), MAX(P.GradoAvance) "
                                   "FROM PARTEF P LEFT JOIN ORDENF O ON O.NumeroOrden = P.NumeroOrden "
                                   "WHERE P.NumeroOrden = ? AND P.Fecha >= ? AND P.Fecha <= ?");
    QVariantList valores{NumeroOrden, DesdeFecha, HastaFecha};
    if (!Unidad.isEmpty()) {
        // With this option the figures come from the units that depend on the given one, not from
        // its own reports. The caller has to pass it; the unit's type is not looked up here.
        if (Opciones.contains(QLatin1String("TipoOperacion=Control"))) {
            const QStringList unidades =
                GetUnidadesDependientes(NumeroOrden, Unidad).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
            // Leaving here also avoids an empty IN list, which would not be a valid condition.
            if (unidades.isEmpty())
                return r;
            // One placeholder per unit, the last comma and space cut off: three units give "?, ?,
            // ?".
            sql += QStringLiteral(" AND P.Unidad IN (") + QStringLiteral("?, ").repeated(unidades.size()).chopped(2)
                   + u')';
            for (const QString& u : unidades)
                valores << u;
        } else {
            sql += QStringLiteral(" AND P.Unidad = ?");
            valores << Unidad;
        }
    }
    fw::db::TDbError error;
    if (!c->ReadRows(
            sql, valores, 5,
            [&](const QVariant* v) {
                // Assigned rather than added, since an aggregate without GROUP BY yields a single
                // row.
                for (int i = 0; i < 4; ++i)
                    r[i] = fw::db::NumeroDeValor(v[i]);
                // Grades are compared as text. With no reports the value is empty, which is not
                // greater than "0", so the starting grade stays.
                const QString grado = v[4].toString().trimmed();
                if (grado > r[4].toString())
                    r[4] = grado;
            },
            &error))
        AvisarFalloSQL(error);
    return r;
}

// Returns the five figures of the unit just before the given one, or the zero result when the unit
// does not exist or is the first.
QVariantList TMDFabricacion::SituacionUnidadINTAnterior(int NumeroOrden, const QString& Unidad)
{
    QVariantList r = Ceros(4);
    r << QStringLiteral("0");
    fw::db::TDbConnection* c = Conexion();
    if (NumeroOrden == 0 || !c)
        return r;
    // The unit before it in key order, a control unit too.
    if (!c->Scalar(QStringLiteral("SELECT Unidad FROM UDADINT WHERE NumeroOrden = ? AND Unidad = ?"),
                   {NumeroOrden, Unidad})
             .isValid())
        return r;
    // MAX over no rows still returns a row holding null, hence the null test that follows.
    const QVariant anterior = c->Scalar(
        QStringLiteral("SELECT MAX(Unidad) FROM UDADINT WHERE NumeroOrden = ? AND Unidad < ?"), {NumeroOrden, Unidad});
    if (anterior.isNull() || !anterior.isValid())
        return r;
    // No options are passed, so a control unit found here is read by its own reports and not by
    // those of its dependent units.
    return SituacionUnidadINT(NumeroOrden, anterior.toString());
}

// True when no ordinary unit of the order sorts before this one; earlier control units do not
// count. The unit itself is not checked for existence.
bool TMDFabricacion::EsPrimeraUnidadINT(int NumeroOrden, const QString& Unidad)
{
    fw::db::TDbConnection* c = Conexion();
    if (NumeroOrden == 0 || !c)
        return false;
    // COALESCE makes a unit without a type count as ordinary; comparing null with 'Control' would
    // drop it from the count.
    return fw::db::NumeroDeValor(
               c->Scalar(QStringLiteral("SELECT COUNT(*) FROM UDADINT WHERE NumeroOrden = ? "
                                        "AND COALESCE(TipoOperacion, '') <> 'Control' AND Unidad < ?"),
                         {NumeroOrden, Unidad}))
           == 0;
}
