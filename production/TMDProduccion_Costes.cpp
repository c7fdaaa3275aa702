// The value of production: the planned and actual costs of a work order or
// one of its components in eight classes, the actual and planned unit cost
// of a component at one of its operations (the price its finished and
// defective pieces enter the warehouse at), and the revaluation of the
// receipts already made. Sums are taken by the engine, grouped, so that an
// order with a year of reports is read in a handful of statements.
#include "production/TMDProduccion.h"

#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"
#include "warehouse/TMDAlmacen.h"

#include <QHash>
#include <cmath>

namespace tmdProduccionCostes {

double ValorCoste(const QVariant& V)
{
    return fw::db::NumeroDeValor(V);
}

// A text bound to a statement: the null text would be NULL and match no
// empty key.
QString TextoCoste(const QString& T)
{
    return T.isNull() ? QStringLiteral("") : T;
}

// The execution time of an operation's quantity: a rate for "P/Hora" (no
// time when the rate is 0), a time per piece otherwise.
const char* const kTiempoEjecucionPrev =
    "(CASE WHEN UnidadTiempo = 'P/Hora' THEN (CASE WHEN COALESCE(TiempoEjecucionPrev, 0) <> 0 "
    "THEN COALESCE(Cantidad, 0) / TiempoEjecucionPrev ELSE 0 END) "
    "ELSE COALESCE(Cantidad, 0) * COALESCE(TiempoEjecucionPrev, 0) END)";
// The purchase factor counts as 1 when it is 0 or below.
const char* const kFactorCompra =
    "(CASE WHEN COALESCE(FactorConversionCompra, 0) > 0 THEN FactorConversionCompra ELSE 1 END)";

// The value of a material line: standard costing values it at the
// article's standard price; otherwise its own amount, else its movement's.
QString ValorLineaMaterial(bool Standard)
{
    // The text names P, M and A, so a statement that uses it must give those aliases to PARTMAT,
    // MOVIMTO and ARTICULO. Outside standard costing, a line with neither amount nor movement is
    // worth 0.
    return Standard ? QStringLiteral("COALESCE(P.Cantidad, 0) * COALESCE(A.PrecioStandard, 0)")
                    : QStringLiteral("(CASE WHEN COALESCE(P.Importe, 0) <> 0 THEN P.Importe "
                                     "WHEN COALESCE(P.NumeroMovimiento, 0) <> 0 THEN COALESCE(M.Importe, 0) "
                                     "ELSE 0 END)");
}

// The kind of a material in the order: that of its component line under
// the component that consumed it, read once however many operations name
// it.
const char* const kTipoMaterial =
    "(SELECT MIN(C.Tipo) FROM CORDEN C WHERE C.NumeroOrden = P.NumeroOrden "
    "AND C.CodigoArticulo = P.CodigoComponente AND C.CodigoComponente = P.CodigoMaterial)";

} // namespace tmdProduccionCostes

using namespace tmdProduccionCostes;

// Takes the record of PARAPROD with the highest IdRegistro. Campo becomes part of the statement,
// because a placeholder cannot stand for a column, so it must be the exact name of one. Without a
// connection the result is empty, which the comparisons made here take as the option being off.
QString TMDProduccion::ParametroProduccion(const QString& Campo)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return QString();
    return c
        ->Scalar(QStringLiteral("SELECT ") + Campo + QStringLiteral(" FROM PARAPROD ORDER BY IdRegistro DESC LIMIT 1"))
        .toString()
        .trimmed();
}

bool TMDProduccion::CosteStandard()
{
    return ParametroProduccion(QStringLiteral("TipoCalculoCostes")) == QLatin1String("A Precio Standard");
}

// Preparation, execution, bought work, materials and waste get a planned and an actual side;
// operators, defective pieces and direct costs get only the actual one. An empty CodigoComponente
// asks for the whole order, which changes more than the filter: the kinds of material that count
// and the direct costs depend on it too.
TCostesOF TMDProduccion::CalculaCostesOF(int NumeroOrden, const QString& CodigoComponente, const QDateTime& Fecha)
{
    TCostesOF k;
    if (NumeroOrden == 0)
        return k;
    // An open end becomes a far date, so that the statements keep one form with their date
    // condition always in place.
    const QDateTime hasta = Fecha.isValid() ? Fecha : QDateTime(QDate(9940, 12, 31), QTime(0, 0));
    if (EsRutinaRedefinida(QStringLiteral("CalculaCostesOF"))) {
        if (const auto& gancho = MDProduccionExt().CalculaCostesOF)
            gancho(NumeroOrden, CodigoComponente, hasta, k);
        return k;
    }
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return k;
    QString articuloOrden;
    QDateTime fechaOrden;
    double directo = 0;
    bool existe = false;
    c->ReadRows(
        QStringLiteral("SELECT CodigoArticulo, Fecha, CostoDirecto1, CostoDirecto2, CostoDirecto3, "
                       "CostoDirecto4, CostoDirecto5, CostoDirecto6, CostoDirecto7 FROM ORDEN WHERE Numero = ?"),
        {NumeroOrden}, 9, [&](const QVariant* v) {
            existe = true;
            articuloOrden = v[0].toString();
            fechaOrden = v[1].toDateTime();
            for (int i = 2; i < 9; ++i)
                directo += ValorCoste(v[i]);
        });
    if (!existe)
        return k;
    const bool componente = !CodigoComponente.isEmpty();
    const bool standard = CosteStandard();

    // Planned work of the operations.
    QString filtro = componente ? QStringLiteral(" AND CodigoComponente = ?") : QString();
    // valores grows in step with the placeholders: the order, the component if one was asked, and
    // later the date. The statements that use it must keep their conditions in that order.
    QVariantList valores{NumeroOrden};
    if (componente)
        valores << CodigoComponente;
    // For an internal operation of 120 pieces at a rate of 30, a preparation of 0.5 costs 15. A
    // 'P/Hora' speed of 60 gives a time of 120 / 60 = 2 and costs 60, while a time per piece of
    // 0.01 gives 1.2 and costs 36. Operations that are not internal multiply rate, quantity and
    // purchase factor.
    c->ReadRows(QStringLiteral("SELECT SUM(CASE WHEN TipoOperacion = 'Interna' THEN COALESCE(Tarifa, 0) * "
                               "COALESCE(TiempoPreparacionPrev, 0) ELSE 0 END), "
                               "SUM(CASE WHEN TipoOperacion = 'Interna' THEN COALESCE(Tarifa, 0) * ")
                    + QLatin1String(kTiempoEjecucionPrev)
                    + QStringLiteral(" ELSE 0 END), SUM(CASE WHEN TipoOperacion = 'Interna' THEN 0 ELSE "
                                     "COALESCE(Tarifa, 0) * COALESCE(Cantidad, 0) * ")
                    + QLatin1String(kFactorCompra) + QStringLiteral(" END) FROM OORDEN WHERE NumeroOrden = ?") + filtro,
                valores, 3, [&](const QVariant* v) {
                    k.Preparacion.Teorico = ValorCoste(v[0]);
                    k.Ejecucion.Teorico = ValorCoste(v[1]);
                    k.Exterior.Teorico = ValorCoste(v[2]);
                });

    // Work reported up to the date: by an operator, or bought (operator 0).
    valores << hasta;
    // A report linked to an inspection report adds its Importe to the execution, but not rate
    // times execution time. The operator's own time has its own rate and goes to the fourth sum,
    // so it is not part of Ejecucion.
    c->ReadRows(
        QStringLiteral(
            "SELECT SUM(CASE WHEN CodigoOperario <> 0 THEN COALESCE(Tarifa, 0) * COALESCE(TiempoPreparacion, 0) "
            "ELSE 0 END), SUM(CASE WHEN CodigoOperario <> 0 THEN COALESCE(Importe, 0) + (CASE WHEN "
            "COALESCE(NumeroInformeInspeccion, 0) = 0 THEN COALESCE(Tarifa, 0) * COALESCE(TiempoEjecucion, 0) "
            "ELSE 0 END) ELSE 0 END), SUM(CASE WHEN CodigoOperario <> 0 THEN 0 ELSE COALESCE(Importe, 0) END), "
            "SUM(CASE WHEN CodigoOperario <> 0 THEN COALESCE(TiempoOperario, 0) * COALESCE(TarifaOperario, 0) "
            "ELSE 0 END) FROM PARTE WHERE NumeroOrden = ?")
            + filtro + QStringLiteral(" AND Fecha <= ?"),
        valores, 4, [&](const QVariant* v) {
            k.Preparacion.Real = ValorCoste(v[0]);
            k.Ejecucion.Real = ValorCoste(v[1]);
            k.Exterior.Real = ValorCoste(v[2]);
            k.Operario.Real = ValorCoste(v[3]);
        });

    // Materials consumed, by their kind in the order: a sub-assembly is
    // the whole order's own making, a material of a component asked.
    c->ReadRows(QStringLiteral("SELECT X.TipoMaterial, SUM(X.Valor) FROM (SELECT ") + QLatin1String(kTipoMaterial)
                    + QStringLiteral(" AS TipoMaterial, ") + ValorLineaMaterial(standard)
                    + QStringLiteral(" AS Valor FROM PARTMAT P LEFT JOIN MOVIMTO M ON P.NumeroMovimiento = M.Numero "
                                     "LEFT JOIN ARTICULO A ON P.CodigoMaterial = A.Codigo WHERE P.NumeroOrden = ?")
                    + (componente ? QStringLiteral(" AND P.CodigoComponente = ?") : QString())
                    + QStringLiteral(" AND P.Fecha <= ?) X GROUP BY X.TipoMaterial"),
                valores, 2, [&](const QVariant* v) {
                    // The kind is NULL when the material has no component line under its consumer;
                    // such a line still counts as material. A kind not named here enters no sum.
                    const QString tipo = v[0].toString().trimmed();
                    const double importe = ValorCoste(v[1]);
                    if (tipo.isEmpty() || tipo == QLatin1String("Pieza")
                        || (tipo == QLatin1String("Conjunto") && componente))
                        k.Materiales.Real += importe;
                    else if (tipo == QLatin1String("Desperdicio"))
                        k.Desperdicio.Real += importe;
                });

    // Defective pieces received into the warehouse.
    QVariantList valoresDefectuosas{NumeroOrden, hasta, NumeroOrden};
    // The order of the values differs from the statements above: the date comes before the
    // subquery, so the component goes last.
    if (componente)
        valoresDefectuosas << CodigoComponente;
    // LineaDocumento holds the sequence of the operation that received the pieces, so the
    // component is reached through the order's operations. filtro stands inside the subquery and
    // therefore applies to OORDEN.
    k.Defectuosas.Real = ValorCoste(
        c->Scalar(QStringLiteral("SELECT SUM(Importe) FROM MOVIMTO WHERE NumeroDocumento = ? AND Fecha <= ? "
                                 "AND TipoMovimiento = 'EDF' AND LineaDocumento IN (SELECT NumeroSecuencia FROM OORDEN "
                                 "WHERE NumeroOrden = ?")
                      + filtro + QStringLiteral(")"),
                  valoresDefectuosas));

    // Planned materials: each component line for its parent's quantity, a
    // line of the same article and kind priced once.
    QVariantList valoresPrevistos{NumeroOrden};
    if (componente)
        valoresPrevistos << CodigoComponente;
    // ImporteLibre is the amount at the line's own price, used only for lines without an article
    // code, which have no article to take a price from.
    struct TPrevisto {
        QString Articulo, Tipo;
        double Cantidad = 0, ImporteLibre = 0;
    };
    QList<TPrevisto> previstos;
    // The subquery takes the largest quantity among a parent's operations as the quantity to make:
    // a line of 2 per parent whose operations are for 50 and 48 needs 2 * 50 = 100. The order
    // number is bound twice, first for the subquery and then for the lines.
    c->ReadRows(
        QStringLiteral("SELECT C.CodigoComponente, C.Tipo, SUM(COALESCE(C.Cantidad, 0) * COALESCE(Q.Cantidad, 0)), "
                       "SUM(COALESCE(C.Precio, 0) * COALESCE(C.Cantidad, 0) * COALESCE(Q.Cantidad, 0)) "
                       "FROM CORDEN C LEFT JOIN (SELECT CodigoComponente, MAX(Cantidad) AS Cantidad FROM OORDEN "
                       "WHERE NumeroOrden = ? GROUP BY CodigoComponente) Q ON Q.CodigoComponente = C.CodigoArticulo "
                       "WHERE C.NumeroOrden = ?")
            + (componente ? QStringLiteral(" AND C.CodigoArticulo = ?") : QString())
            + QStringLiteral(" GROUP BY C.CodigoComponente, C.Tipo ORDER BY C.CodigoComponente, C.Tipo"),
        QVariantList{NumeroOrden} + valoresPrevistos, 4, [&](const QVariant* v) {
            previstos.append({v[0].toString(), v[1].toString().trimmed(), ValorCoste(v[2]), ValorCoste(v[3])});
        });
    QHash<QString, double> precioStandard;
    if (standard && !previstos.isEmpty())
        c->ReadRows(QStringLiteral("SELECT DISTINCT A.Codigo, A.PrecioStandard FROM ARTICULO A JOIN CORDEN C "
                                   "ON C.CodigoComponente = A.Codigo WHERE C.NumeroOrden = ?"),
                    {NumeroOrden}, 2,
                    [&](const QVariant* v) { precioStandard.insert(v[0].toString(), ValorCoste(v[1])); });
    for (const TPrevisto& p : previstos) {
        const bool cuenta = p.Tipo == QLatin1String("Pieza") || p.Tipo == QLatin1String("Desperdicio")
                            || (p.Tipo == QLatin1String("Conjunto") && componente);
        if (!cuenta)
            continue;
        double importe = 0;
        // Outside standard costing the average price is asked for the order's own date, so the
        // plan is not priced at today's average. Without a warehouse module such a line is worth
        // 0, as is an article absent from precioStandard in standard costing.
        if (p.Articulo.isEmpty())
            importe = p.ImporteLibre;
        else if (standard)
            importe = precioStandard.value(p.Articulo) * p.Cantidad;
        else if (Almacen())
            importe = Almacen()->PrecioMedioFecha(p.Articulo, fechaOrden) * p.Cantidad;
        (p.Tipo == QLatin1String("Desperdicio") ? k.Desperdicio.Teorico : k.Materiales.Teorico) += importe;
    }

    // Direct costs belong to the order's article: they are given for the whole order, or when that
    // article is the component asked, and for no other component.
    if (!componente || CodigoComponente == articuloOrden)
        k.Directo.Real = directo;
    return k;
}

double TMDProduccion::CalculaPrecioCosteUnitario(int NumeroOrden, int NumeroSecuencia, const QDateTime& Fecha)
{
    TPrecioUnitario p;
    return CalculaPrecioCosteUnitarioDesglosado(NumeroOrden, NumeroSecuencia, p, Fecha);
}

// Adds up, over the component's operations as far as the one asked, the cost of each divided by
// the pieces counted at it. The result is what a piece has cost by the time it leaves
// NumeroSecuencia. P is reset first, so that an early return leaves no figures of a previous call.
double TMDProduccion::CalculaPrecioCosteUnitarioDesglosado(int NumeroOrden, int NumeroSecuencia, TPrecioUnitario& P,
                                                           const QDateTime& Fecha)
{
    P = TPrecioUnitario();
    if (NumeroOrden == 0)
        return 0;
    if (EsRutinaRedefinida(QStringLiteral("CalculaPrecioCosteUnitarioDesglosado"))) {
        const auto& gancho = MDProduccionExt().CalculaPrecioCosteUnitarioDesglosado;
        return gancho ? gancho(NumeroOrden, NumeroSecuencia, P, QDateTime()) : 0;
    }
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return 0;
    QString componente;
    int operacion = 0;
    // Reports and materials are limited by NumeroOperacion and not by sequence, so the sequence is
    // first turned into its component and operation number.
    c->ReadRows(QStringLiteral("SELECT CodigoComponente, NumeroOperacion FROM OORDEN WHERE NumeroOrden = ? "
                               "AND NumeroSecuencia = ?"),
                {NumeroOrden, NumeroSecuencia}, 2, [&](const QVariant* v) {
                    componente = v[0].toString();
                    operacion = static_cast<int>(ValorCoste(v[1]));
                });
    if (componente.isEmpty())
        return 0;
    const bool standard = CosteStandard();
    const bool desperdicio = ParametroProduccion(QStringLiteral("IncluirDesperdicioEnCoste")) == QLatin1String("SI");

    // What each operation of the component up to this one was given:
    // bought work, work of operators, countable pieces, and materials.
    struct TOperacion {
        double Externo = 0, Interno = 0, Cantidad = 0, Materiales = 0;
    };
    // Keyed by NumeroOperacion and filled by two statements, reports first and then materials.
    // Either may create the entry, so an operation with materials but no reports is kept too.
    QHash<int, TOperacion> operaciones;
    QVariantList valores{NumeroOrden, componente, operacion};
    const QString limite = Fecha.isValid() ? QStringLiteral(" AND Fecha <= ?") : QString();
    if (Fecha.isValid())
        valores << Fecha;
    // Only reports with PiezasContables 'SI' add pieces, while the others still add their cost.
    // Defective pieces are part of the divisor and so bear their share: 90 good and 10 defective
    // pieces with a cost of 500 come to 5 each.
    c->ReadRows(
        QStringLiteral(
            "SELECT NumeroOperacion, SUM(CASE WHEN CodigoOperario = 0 THEN COALESCE(Importe, 0) ELSE 0 END), "
            "SUM(CASE WHEN CodigoOperario > 0 THEN COALESCE(TiempoOperario, 0) * COALESCE(TarifaOperario, 0) "
            "+ COALESCE(Importe, 0) + (CASE WHEN COALESCE(NumeroInformeInspeccion, 0) = 0 THEN COALESCE(Tarifa, 0) "
            "* (COALESCE(TiempoPreparacion, 0) + COALESCE(TiempoEjecucion, 0)) ELSE 0 END) ELSE 0 END), "
            "SUM(CASE WHEN PiezasContables = 'SI' THEN COALESCE(CantidadTerminada, 0) + "
            "COALESCE(CantidadDefectuosas, 0) ELSE 0 END) FROM PARTE WHERE NumeroOrden = ? AND CodigoComponente = ? "
            "AND NumeroOperacion <= ?")
            + limite + QStringLiteral(" GROUP BY NumeroOperacion"),
        valores, 4, [&](const QVariant* v) {
            TOperacion& o = operaciones[static_cast<int>(ValorCoste(v[0]))];
            o.Externo = ValorCoste(v[1]);
            o.Interno = ValorCoste(v[2]);
            o.Cantidad = ValorCoste(v[3]);
        });
    // Waste handed back lowers the cost only when the parameters say so.
    c->ReadRows(QStringLiteral("SELECT X.NumeroOperacion, X.TipoMaterial, SUM(X.Valor) FROM (SELECT "
                               "P.NumeroOperacion, ")
                    + QLatin1String(kTipoMaterial) + QStringLiteral(" AS TipoMaterial, ") + ValorLineaMaterial(standard)
                    + QStringLiteral(" AS Valor FROM PARTMAT P LEFT JOIN MOVIMTO M ON P.NumeroMovimiento = M.Numero "
                                     "LEFT JOIN ARTICULO A ON P.CodigoMaterial = A.Codigo WHERE P.NumeroOrden = ? "
                                     "AND P.CodigoComponente = ? AND P.NumeroOperacion <= ?")
                    + (Fecha.isValid() ? QStringLiteral(" AND P.Fecha <= ?") : QString())
                    + QStringLiteral(") X GROUP BY X.NumeroOperacion, X.TipoMaterial"),
                valores, 3, [&](const QVariant* v) {
                    TOperacion& o = operaciones[static_cast<int>(ValorCoste(v[0]))];
                    // Whatever is not waste adds to the cost, sub-assemblies included. An
                    // operation may come back in several rows, one for each kind, which is why the
                    // values accumulate here while the reports above are simply assigned.
                    if (v[1].toString().trimmed() != QLatin1String("Desperdicio"))
                        o.Materiales += ValorCoste(v[2]);
                    else if (desperdicio)
                        o.Materiales -= ValorCoste(v[2]);
                });

    double interno = 0, externo = 0, materiales = 0, cantidadUltima = 0;
    // Driven by the operations of the order, in ascending number, so that cantidadUltima ends with
    // the pieces of the last one read. An operation with neither reports nor materials gets an
    // entry of zeros.
    c->ReadRows(QStringLiteral("SELECT NumeroOperacion FROM OORDEN WHERE NumeroOrden = ? AND CodigoComponente = ? "
                               "AND NumeroOperacion <= ? ORDER BY NumeroOperacion"),
                {NumeroOrden, componente, operacion}, 1, [&](const QVariant* v) {
                    const TOperacion o = operaciones.value(static_cast<int>(ValorCoste(v[0])));
                    // An operation with cost but no counted pieces adds nothing to P, having
                    // nothing to divide by. Its cost still enters interno, externo and materiales
                    // for the global calculation.
                    if (o.Interno != 0 && o.Cantidad != 0)
                        P.TrabajosInternos += o.Interno / o.Cantidad;
                    interno += o.Interno;
                    if (o.Externo != 0 && o.Cantidad != 0)
                        P.TrabajosExternos += o.Externo / o.Cantidad;
                    externo += o.Externo;
                    if (o.Materiales != 0 && o.Cantidad != 0)
                        P.Materiales += o.Materiales / o.Cantidad;
                    materiales += o.Materiales;
                    cantidadUltima = o.Cantidad;
                });
    // The global option divides the whole cost by the pieces of the last operation, so pieces lost
    // on the way raise the price. With 100 spent on 10 pieces and then 90 on 9, the sum by
    // operations is 10 + 10 = 20 and the global price 190 / 9 = 21.11. P holds the figures by
    // operation in both cases, so its parts need not add up to the result.
    if (ParametroProduccion(QStringLiteral("CalculoCosteUnGlobal")) == QLatin1String("SI")) {
        const double total = interno + externo + materiales;
        // With no pieces counted at the last operation, the undivided total is returned.
        return cantidadUltima != 0 ? total / cantidadUltima : total;
    }
    return P.TrabajosInternos + P.TrabajosExternos + P.Materiales;
}

double TMDProduccion::CalculaPrecioCosteUnitarioTeorico(int NumeroOrden, int NumeroSecuencia)
{
    TPrecioUnitario p;
    return CalculaPrecioCosteUnitarioDesglosadoTeorico(NumeroOrden, NumeroSecuencia, p);
}

// Uses planned times, rates and average material prices, and no reports. Each operation is taken
// for q, the quantity of the operation asked, so its preparation is spread over that many pieces.
// With q at 0 the three parts stay unset.
double TMDProduccion::CalculaPrecioCosteUnitarioDesglosadoTeorico(int NumeroOrden, int NumeroSecuencia,
                                                                  TPrecioUnitario& P)
{
    P = TPrecioUnitario();
    if (NumeroOrden == 0)
        return 0;
    if (EsRutinaRedefinida(QStringLiteral("CalculaPrecioCosteUnitarioDesglosadoTeorico"))) {
        const auto& gancho = MDProduccionExt().CalculaPrecioCosteUnitarioDesglosadoTeorico;
        return gancho ? gancho(NumeroOrden, NumeroSecuencia, P) : 0;
    }
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return 0;
    QString componente;
    int operacion = 0;
    double q = 0;
    bool existe = false;
    c->ReadRows(QStringLiteral("SELECT CodigoComponente, NumeroOperacion, Cantidad FROM OORDEN WHERE NumeroOrden = ? "
                               "AND NumeroSecuencia = ?"),
                {NumeroOrden, NumeroSecuencia}, 3, [&](const QVariant* v) {
                    existe = true;
                    componente = v[0].toString();
                    operacion = static_cast<int>(ValorCoste(v[1]));
                    q = ValorCoste(v[2]);
                });
    if (!existe)
        return 0;
    const bool desperdicio = ParametroProduccion(QStringLiteral("IncluirDesperdicioEnCoste")) == QLatin1String("SI");
    QList<int> numeros;
    c->ReadRows(QStringLiteral("SELECT NumeroOperacion, TipoOperacion, Tarifa, FactorConversionCompra, "
                               "TiempoPreparacionPrev, TiempoEjecucionPrev, UnidadTiempo FROM OORDEN "
                               "WHERE NumeroOrden = ? AND CodigoComponente = ? AND NumeroOperacion <= ? "
                               "ORDER BY NumeroSecuencia"),
                {NumeroOrden, TextoCoste(componente), operacion}, 7, [&](const QVariant* v) {
                    numeros << static_cast<int>(ValorCoste(v[0]));
                    const double tarifa = ValorCoste(v[2]);
                    // Any type other than 'Externa' is priced as internal work further down.
                    if (v[1].toString().trimmed() == QLatin1String("Externa")) {
                        const double factor = ValorCoste(v[3]) > 0 ? ValorCoste(v[3]) : 1;
                        const double externo = tarifa * q * factor;
                        if (externo != 0 && q != 0)
                            P.TrabajosExternos += externo / q;
                        return;
                    }
                    // With a rate of 20, 50 pieces, a preparation of 1 and 0.1 per piece, the cost
                    // is 20 * (5 + 1) = 120, or 2.4 a piece. As 'P/Hora' the same speed is written
                    // 10, and 50 / 10 gives the same 5.
                    const double ejecucionPrev = ValorCoste(v[5]);
                    double ejecucion = 0;
                    if (v[6].toString().trimmed() != QLatin1String("P/Hora"))
                        ejecucion = q * ejecucionPrev;
                    else if (ejecucionPrev != 0)
                        ejecucion = q / ejecucionPrev;
                    const double interno = tarifa * (ejecucion + ValorCoste(v[4]));
                    if (interno != 0 && q != 0)
                        P.TrabajosInternos += interno / q;
                });
    // The components of those operations, at their average price, per
    // unit already.
    if (!numeros.isEmpty() && q != 0) {
        QHash<QString, double> precios;
        c->ReadRows(QStringLiteral("SELECT CodigoComponente, Cantidad, Tipo FROM CORDEN WHERE NumeroOrden = ? "
                                   "AND CodigoArticulo = ? AND NumeroOperacion <= ? ORDER BY NumeroOperacion, "
                                   "CodigoComponente"),
                    {NumeroOrden, TextoCoste(componente), operacion}, 3, [&](const QVariant* v) {
                        const QString articulo = v[0].toString();
                        auto precio = precios.constFind(articulo);
                        if (precio == precios.constEnd())
                            precio = precios.insert(articulo, Almacen() ? Almacen()->PrecioMedio(articulo) : 0);
                        // A line of 3 at an average price of 1.5 adds 4.5 to the piece; a waste
                        // line of that size takes 4.5 off when the parameters include waste, and
                        // does nothing otherwise.
                        const double valor = precio.value() * ValorCoste(v[1]);
                        if (v[2].toString().trimmed() != QLatin1String("Desperdicio"))
                            P.Materiales += valor;
                        else if (desperdicio)
                            P.Materiales -= valor;
                    });
    }
    return P.TrabajosInternos + P.TrabajosExternos + P.Materiales;
}

// Prices again the finished ('EOF') and defective ('EDF') receipts of a component in the order.
// Standard costing gives them all the article's standard price; otherwise each gets the unit cost
// of its operation, asked for without a date. True also means that there was nothing to price.
bool TMDProduccion::RecalculaEntradas(int NumeroOrden, const QString& CodigoComponente)
{
    if (NumeroOrden == 0)
        return true;
    if (EsRutinaRedefinida(QStringLiteral("RecalculaEntradas"))) {
        // A redefined routine with no hook behind it counts as done, since callers take false as a
        // failed recalculation.
        const auto& gancho = MDProduccionExt().RecalculaEntradas;
        return !gancho || gancho(NumeroOrden, CodigoComponente);
    }
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return false;
    const bool standard = CosteStandard();
    const double precioStandard =
        standard ? ValorCoste(c->Scalar(QStringLiteral("SELECT PrecioStandard FROM ARTICULO WHERE Codigo = ?"),
                                        {TextoCoste(CodigoComponente)}))
                 : 0;
    // Filled by position from a braced list, so the order of the fields matters: Linea is second
    // here although LineaDocumento is the last column read.
    struct TEntrada {
        int Numero = 0, Linea = 0;
        QDate Fecha;
        QTime Hora;
        QString Articulo, Almacen, Lote, Version, Ubicacion;
        double Cantidad = 0;
    };
    QList<TEntrada> entradas;
    // Loaded whole before the loop, which rewrites the same table, and sorted so that earlier
    // receipts are priced before later ones.
    if (!c->ReadRows(QStringLiteral("SELECT Numero, Fecha, Hora, CodigoArticulo, CodigoAlmacen, NumeroLote, Version, "
                                    "Ubicacion, Cantidad, LineaDocumento FROM MOVIMTO WHERE (TipoMovimiento = 'EOF' "
                                    "OR TipoMovimiento = 'EDF') AND NumeroDocumento = ? AND CodigoArticulo = ? "
                                    "ORDER BY Fecha, Hora, Numero"),
                     {NumeroOrden, TextoCoste(CodigoComponente)}, 10, [&](const QVariant* v) {
                         entradas.append({static_cast<int>(ValorCoste(v[0])), static_cast<int>(ValorCoste(v[9])),
                                          v[1].toDate(), v[2].toTime(), v[3].toString(), v[4].toString(),
                                          v[5].toString(), v[6].toString(), v[7].toString(), ValorCoste(v[8])});
                     }))
        return false;
    if (entradas.isEmpty())
        return true;
    const QString comportamiento =
        c->Scalar(QStringLiteral("SELECT Comportamiento FROM ARTICULO WHERE Codigo = ? LIMIT 1"),
                  {TextoCoste(CodigoComponente)})
            .toString()
            .trimmed();
    // For articles of these two behaviours only the price and amount of the receipts change, and
    // the warehouse is not asked to regenerate anything.
    const bool regenerar =
        comportamiento != QLatin1String("Sin Movimientos") && comportamiento != QLatin1String("Sin Stock");
    // The unit cost of an operation does not change between its receipts.
    QHash<int, double> precios;
    for (const TEntrada& e : entradas) {
        double precio = precioStandard;
        if (!standard) {
            // The document line of a receipt is passed on as the operation's sequence. Each miss
            // runs several grouped statements, so ten receipts of two operations cost two
            // calculations instead of ten.
            auto hallado = precios.constFind(e.Linea);
            if (hallado == precios.constEnd())
                hallado = precios.insert(e.Linea, CalculaPrecioCosteUnitario(NumeroOrden, e.Linea));
            precio = hallado.value();
        }
        // Stored before RegeneraMovimientos is called, so that the table already holds the new
        // price and amount by then.
        if (!c->Exec(QStringLiteral("UPDATE MOVIMTO SET Precio = ?, Importe = ? WHERE Numero = ?"),
                     {precio, e.Cantidad * precio, e.Numero})
                 .Ok())
            return false;
        if (regenerar
            && (!Almacen()
                || !Almacen()->RegeneraMovimientos(e.Articulo, e.Almacen, e.Lote, e.Version, e.Ubicacion, e.Fecha,
                                                   e.Hora, e.Numero, QString())))
            return false;
    }
    return true;
}

// Finds the components with a report at or after the given moment that made a receipt, and prices
// each through RecalculaEntradas. The moment only picks the components: once chosen, a component
// has its earlier receipts priced again too.
bool TMDProduccion::RecalculaEntradasPosteriores(int NumeroOrden, const QDateTime& Fecha, const QTime& Hora)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return false;
    const QDate dia = Fecha.date();
    // Cut to whole seconds so that a report stored for the same second still meets the condition:
    // 10:15:30.500 becomes 10:15:30. An invalid time means the start of the day, so the reports of
    // that whole day count.
    const QTime hora = Hora.isValid() ? QTime(Hora.hour(), Hora.minute(), Hora.second()) : QTime(0, 0);
    QStringList componentes;
    if (!c->ReadRows(QStringLiteral("SELECT DISTINCT CodigoComponente FROM PARTE WHERE NumeroOrden = ? "
                                    "AND (COALESCE(NumeroMovimientoEntrada, 0) <> 0 OR "
                                    "COALESCE(NumeroMovimientoDefect, 0) <> 0) "
                                    "AND (Fecha > ? OR (Fecha = ? AND Hora >= ?)) ORDER BY CodigoComponente"),
                     {NumeroOrden, dia, dia, hora}, 1, [&](const QVariant* v) { componentes << v[0].toString(); }))
        return false;
    for (const QString& componente : componentes)
        if (!RecalculaEntradas(NumeroOrden, componente))
            return false;
    return true;
}

// Values an article's pieces still in process: for its operations in the chosen orders, the pieces
// finished there and not yet taken on by the following operation, times the unit cost reached at
// that point. Opciones holds one name=value pair per line.
double TMDProduccion::GetInventarioPCArticulo(const QString& CodigoArticulo, const QDateTime& FechaInventario,
                                              const QString& Opciones)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return 0;
    QString situacion, numeros, defectuosas, valoracion;
    for (const QString& linea : Opciones.split(QLatin1Char('\n'))) {
        // Only the first '=' separates, so a value may contain others. When a name is repeated the
        // last line wins, and unknown names are ignored.
        const QString nombre = linea.section(QLatin1Char('='), 0, 0).trimmed();
        const QString valor = linea.section(QLatin1Char('='), 1).trimmed();
        if (nombre == QLatin1String("Situacion"))
            situacion = valor;
        else if (nombre == QLatin1String("NumerosOF"))
            numeros = valor;
        else if (nombre == QLatin1String("IncluirDefectuosas"))
            defectuosas = valor;
        else if (nombre == QLatin1String("TipoValoracion"))
            valoracion = valor;
    }
    const bool conDefectuosas = defectuosas == QLatin1String("SI");
    QString sentencia = QStringLiteral("SELECT O.NumeroOrden, O.NumeroSecuencia FROM OORDEN O JOIN ORDEN R "
                                       "ON R.Numero = O.NumeroOrden WHERE O.CodigoComponente = ?");
    QVariantList valores{TextoCoste(CodigoArticulo)};
    QStringList situaciones;
    // Situacion may name both states in one text. Naming neither sets no condition, so the state
    // of the order then plays no part.
    for (const char* s : {"Abierta", "Cerrada"})
        if (situacion.contains(QLatin1String(s)))
            situaciones << QLatin1String(s);
    if (!situaciones.isEmpty()) {
        sentencia += QStringLiteral(" AND O.SituacionOrden IN (")
                     + QStringList(situaciones.size(), QStringLiteral("?")).join(QLatin1Char(',')) + u')';
        for (const QString& s : situaciones)
            valores << s;
    }
    // Order numbers are numbers: anything else selects nothing.
    if (!numeros.trimmed().isEmpty()) {
        QStringList marcas;
        // An empty piece is not a number either: '12,,15' makes the whole result 0, not the value
        // of orders 12 and 15. The numbers are bound after the states because their condition is
        // also added after.
        for (const QString& n : numeros.split(QLatin1Char(','))) {
            bool esNumero = false;
            const int orden = n.trimmed().toInt(&esNumero);
            if (!esNumero)
                return 0;
            marcas << QStringLiteral("?");
            valores << orden;
        }
        sentencia += QStringLiteral(" AND O.NumeroOrden IN (") + marcas.join(QLatin1Char(',')) + u')';
    }
    sentencia += QStringLiteral(" ORDER BY O.CodigoComponente, O.SituacionOrden, O.NumeroOrden, O.NumeroSecuencia");
    QList<QPair<int, int>> operaciones;
    c->ReadRows(sentencia, valores, 2, [&](const QVariant* v) {
        operaciones.append({static_cast<int>(ValorCoste(v[0])), static_cast<int>(ValorCoste(v[1]))});
    });
    // The order of the names matters: value(1) and value(2) below are read as the finished and the
    // defective pieces.
    const QString campos = QStringLiteral("GradoAvance;CantidadTerminada;CantidadDefectuosas");
    const QDateTime hasta = FechaInventario.isValid() ? FechaInventario : QDateTime(QDate(9940, 12, 31), QTime(0, 0));
    // The order of the operations by what was reported of each, per order.
    QHash<int, QList<int>> porOrden;
    double total = 0;
    for (const auto& [orden, secuencia] : operaciones) {
        auto lista = porOrden.constFind(orden);
        if (lista == porOrden.constEnd()) {
            QList<int> secuencias;
            // The route is inferred from the quantities: the operation with most pieces reported
            // comes first, and ties go by sequence. Reports of grade '0' and those marked 'NO' as
            // countable are left out, while a missing grade or mark does not exclude a report.
            c->ReadRows(QStringLiteral("SELECT NumeroSecuencia, SUM(COALESCE(CantidadTerminada, 0)")
                            + (conDefectuosas ? QStringLiteral(" + COALESCE(CantidadDefectuosas, 0)") : QString())
                            + QStringLiteral(") AS Hecho FROM PARTE WHERE NumeroOrden = ? AND CodigoComponente = ? "
                                             "AND Fecha <= ? AND COALESCE(GradoAvance, '') <> '0' "
                                             "AND COALESCE(PiezasContables, '') <> 'NO' GROUP BY NumeroSecuencia "
                                             "ORDER BY Hecho DESC, NumeroSecuencia"),
                        {orden, TextoCoste(CodigoArticulo), hasta}, 2,
                        [&](const QVariant* v) { secuencias << static_cast<int>(ValorCoste(v[0])); });
            lista = porOrden.insert(orden, secuencias);
        }
        // An operation without reports is not in the list, and the last of the list has no
        // follower; in both cases siguiente is 0.
        const int posicion = static_cast<int>(lista->indexOf(secuencia));
        const int siguiente = posicion >= 0 && posicion + 1 < lista->size() ? lista->at(posicion + 1) : 0;
        const QVariantList propia = SituacionOperacionVar(orden, secuencia, campos, hasta);
        const QVariantList posterior = SituacionOperacionVar(orden, siguiente, campos, hasta);
        const double hecho = ValorCoste(propia.value(1));
        // With defective pieces included, those spoiled at the following operation have also left
        // this one. With 100 finished here, and 60 good and 5 defective there, pasado is 65 and 35
        // pieces remain.
        const double pasado = ValorCoste(posterior.value(1)) + (conDefectuosas ? ValorCoste(posterior.value(2)) : 0);
        // Operations where the follower has caught up are passed over, since a negative difference
        // would lower the total.
        if (EsUltimaOperacion(orden, secuencia) || hecho <= pasado)
            continue;
        // 'CosteReal' takes the costs reported up to the inventory date; any other TipoValoracion,
        // an empty one included, uses the planned cost, which has no date.
        const double precio = valoracion == QLatin1String("CosteReal")
                                  ? CalculaPrecioCosteUnitario(orden, secuencia, hasta)
                                  : CalculaPrecioCosteUnitarioTeorico(orden, secuencia);
        total += (hecho - pasado) * precio;
    }
    return total;
}
