// Work orders of a deep routing, on SQLite (or PostgreSQL with
// FW_BENCH_MOTOR=postgresql and the FW_PG_* variables).
//
// A timed command. It makes a company of its own with a generated routing
// of five levels: the root, then 10, 30, 60 and 100 sub-assemblies, each
// assembly above the last level using 5 sub-assemblies of the next (shared:
// 781 paths over 201 assemblies) and 12 of 400 parts, each of the last level
// 12 parts (2,917 component lines); every assembly has 5 operations. It
// measures, each once on a fresh order (time, statements the connection
// sent, rows written):
//   - the launch at all levels, against one batched SQL pass writing the
//     same rows (a recursive WITH over COMPONEN into INSERT ... SELECT);
//   - the launch as independent orders (one order per path), against the
//     same kind of pass;
//   - CalculaCostesOF of the all-levels order after a year of reports
//     (3,650 reports, 10,950 material lines), against one statement of
//     grouped sums giving the same figures;
//   - 500 postings with RecalculoCosteAutomatico "SI" (time, statements,
//     rows);
//   - a routing that contains itself refused (time).
// FW_BENCH_VECES=n also runs each launch and pass n times, each rolled
// back, and gives their medians, wall and CPU time of the process;
// FW_BENCH_SOLO_LANZAMIENTOS=1 stops after the launches (a profile's run:
// the measured calls are MedidoLanzarTodos, MedidoLanzarIndependientes,
// LanzarTodosSql and LanzarIndependientesSql).
// The targets: launch and costing within 3 times their pass; statements
// growing with the distinct assemblies, not the paths; the cycle refused
// in under 0.1 s.
#include "bench/EmpresaBench.h"
#include "bench/InsercionBench.h"
#include "bench/RutaProduccionBench.h"
#include "platform/db/ContadorSentencias.h"
#include "platform/db/MemoriaProceso.h"
#include "platform/db/ZonaHoraria.h"
#include "platform/widgets/MessageService.h"
#include "production/TMDProduccion.h"
#include "production/TfPRODLANZ.h"
#include "production/TfPRODCDIS.h"
#include "warehouse/TMDAlmacen.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <stdexcept>

namespace {

// Runs the production engine and hand-written SQL on the same generated routing, then compares the
// rows or sums each one produced. The stages in main depend on each other: the order kept from the
// all-levels launch receives the year of reports, is costed and then takes the postings, so they
// can't be reordered freely. Medir takes the time and statement count, while loads and row counts
// stay outside it. A difference in figures or a refused posting sets the exit code to 1 but lets
// the later stages run. This quantity feeds both the engine and the SQL, which keeps their
// operation quantities comparable.
constexpr double kCantidadOrden = 10;
using namespace fwbench::rutaProduccion;

// Rows an order wrote: header, component lines, operations.
struct TFilasOrden {
    // For the described routing the all-levels pass writes 1 order, 2,917 component lines (101
    // assemblies × 17 plus 100 × 12) and 1,005 operations (201 × 5).
    qint64 Ordenes = 0, Componentes = 0, Operaciones = 0;
    // Row counts can agree while the quantities multiplied down the tree do not, so this sum is
    // compared as well.
    double Cantidad = 0; // sum of the operations' quantities
    // Cantidad stays out because it is a sum of units, not a number of rows. The all-levels pass
    // gives 1 + 2,917 + 1,005 = 3,923.
    qint64 Total() const { return Ordenes + Componentes + Operaciones; }
};

// Counts what was written for the orders numbered Desde to Hasta, both ends included; a single
// order is asked for by passing its number twice. It sends four statements of its own, so main
// calls it outside Medir to keep them out of the measured counts.
TFilasOrden Filas(fw::db::TDbConnection& C, int Desde, int Hasta)
{
    TFilasOrden f;
    const QVariantList v{Desde, Hasta};
    f.Ordenes = C.Scalar(QStringLiteral("SELECT COUNT(*) FROM ORDEN WHERE Numero BETWEEN ? AND ?"), v).toLongLong();
    f.Componentes =
        C.Scalar(QStringLiteral("SELECT COUNT(*) FROM CORDEN WHERE NumeroOrden BETWEEN ? AND ?"), v).toLongLong();
    f.Operaciones =
        C.Scalar(QStringLiteral("SELECT COUNT(*) FROM OORDEN WHERE NumeroOrden BETWEEN ? AND ?"), v).toLongLong();
    f.Cantidad = C.Scalar(QStringLiteral("SELECT SUM(Cantidad) FROM OORDEN WHERE NumeroOrden BETWEEN ? AND ?"), v)
                     .toDouble();
    return f;
}

// The tree of the root's paths: each node's article, its quantity per
// root, its path (sequences of 4 digits joined by "/", in pre-order) and
// its parent's path. Only assemblies.
const char* const kCaminos =
    "WITH RECURSIVE T(Articulo, Ruta, Cantidad, Camino, Padre, Nivel) AS ("
    "SELECT CAST('R' AS VARCHAR(30)), CAST('' AS VARCHAR(20)), CAST(1 AS DOUBLE PRECISION), "
    "CAST('1000' AS VARCHAR(200)), CAST('' AS VARCHAR(200)), 0 "
    "UNION ALL SELECT CAST(C.CodigoComponente AS VARCHAR(30)), CAST(C.CodigoRutaComponente AS VARCHAR(20)), "
    "CAST(T.Cantidad * C.Cantidad AS DOUBLE PRECISION), "
    "CAST(T.Camino || '/' || CAST(1000 + C.NumeroSecuencia AS VARCHAR(10)) AS VARCHAR(200)), T.Camino, T.Nivel + 1 "
    "FROM T JOIN COMPONEN C ON C.CodigoArticulo = T.Articulo AND C.CodigoRuta = T.Ruta "
    "WHERE C.Tipo = 'Conjunto' AND T.Nivel < 20) ";

// One batched pass of the all-levels launch: the header, each assembly's
// component lines once, each assembly's operations once with the
// quantities of its paths added.
void LanzarTodosSql(fw::db::TDbConnection& C, int Numero)
{
    // The empty route here must match the starting row of kCaminos, which begins at article R with
    // an empty route; the next two statements take their lines from that tree.
    fwbench::EjecutarBench(C, QStringLiteral("INSERT INTO ORDEN (Numero, CodigoArticulo, CodigoRuta, Cantidad, "
                                             "Situacion, Descripcion, TipoOrden) VALUES (?, 'R', '', ?, 'Abierta', "
                                             "'Conjunto R', 'OF')"),
                           {Numero, kCantidadOrden});
    // DISTINCT reduces the 781 paths to 201 article and route pairs, so a shared assembly has its
    // lines written once. C.Cantidad is left as the quantity per unit of the parent; the total
    // needed is carried by the operations. The outer join to ARTICULO keeps a line whose article
    // is not found, with a null description.
    fwbench::EjecutarBench(
        C,
        QStringLiteral("INSERT INTO CORDEN (NumeroOrden, CodigoArticulo, NumeroSecuencia, CodigoComponente, "
                       "Descripcion, Version, NumeroOperacion, DescuentoManual, Cantidad, Tipo, SituacionOrden) ")
            + QLatin1String(kCaminos)
            + QStringLiteral("SELECT ?, C.CodigoArticulo, C.NumeroSecuencia, C.CodigoComponente, A.Descripcion, "
                             "C.CodigoRutaComponente, C.NumeroOperacion, C.DescuentoManual, C.Cantidad, C.Tipo, "
                             "'Abierta' FROM (SELECT DISTINCT Articulo, Ruta FROM T) D JOIN COMPONEN C ON "
                             "C.CodigoArticulo = D.Articulo AND C.CodigoRuta = D.Ruta LEFT JOIN ARTICULO A ON "
                             "A.Codigo = C.CodigoComponente"),
        {Numero});
    // Each assembly's quantities are added over its paths before the join to its operations: one
    // reached with 2 and with 3 per root gets (2 + 3) × 10 = 50. MIN(Camino) places it where
    // pre-order first meets it, and the row number times 10 gives sequences 10, 20, 30 across the
    // whole order. A conversion factor of null or 0 becomes 1. Values are bound in the order of
    // the text: the order number, then the quantity.
    fwbench::EjecutarBench(
        C,
        QStringLiteral("INSERT INTO OORDEN (NumeroOrden, NumeroSecuencia, CodigoComponente, CodigoOperacion, "
                       "NumeroOperacion, CodigoProceso, Descripcion, DescripcionAmpliada, FactorConversionCompra, "
                       "CantidadLote, Cantidad, TipoOperacion, TiempoPreparacionPrev, TiempoEjecucionPrev, Tarifa, "
                       "CodigoOperario, UnidadTiempo, SituacionOrden) ")
            + QLatin1String(kCaminos)
            + QStringLiteral(
                "SELECT ?, 10 * ROW_NUMBER() OVER (ORDER BY D.Primero, O.NumeroOperacion), O.CodigoArticulo, "
                "O.CodigoOperacion, O.NumeroOperacion, O.CodigoProceso, O.Descripcion, O.DescripcionAmpliada, "
                "CASE WHEN COALESCE(O.FactorConversionCompra, 0) = 0 THEN 1 ELSE O.FactorConversionCompra END, "
                "O.CantidadLote, D.Cantidad * ?, O.TipoOperacion, O.TiempoPreparacionPrev, O.TiempoEjecucionPrev, "
                "COALESCE(P.TarifaCTS, 0) + COALESCE(R.TarifaHoraria, 0), O.CodigoOperario, O.UnidadTiempo, "
                "'Abierta' FROM (SELECT Articulo, Ruta, SUM(Cantidad) AS Cantidad, MIN(Camino) AS Primero FROM T "
                "GROUP BY Articulo, Ruta) D JOIN OPERCION O ON O.CodigoArticulo = D.Articulo AND O.CodigoRuta = "
                "D.Ruta LEFT JOIN PROCESO P ON P.Codigo = O.CodigoProceso LEFT JOIN OPERARIO R ON R.Codigo = "
                "O.CodigoOperario"),
        {Numero, kCantidadOrden});
}

// One batched pass of the independent launch: an order per path numbered
// in pre-order from Numero, hanging from its parent path's; each with its
// own component lines (sub-assemblies as parts) and operations.
void LanzarIndependientesSql(fw::db::TDbConnection& C, int Numero)
{
    // Each of the three statements numbers the paths again, and their numbers agree only because
    // Camino is different for each path and sorts the same way each time. A parent's path is a
    // prefix of its children's, so it sorts first: with Numero 200000 the root is 200000 and the
    // last of 781 paths is 200780. The placeholder sits in the WITH clause, ahead of any other in
    // the statement, so Numero must be the first value bound.
    const QString numerados =
        QLatin1String(kCaminos)
        + QStringLiteral(", N AS (SELECT Articulo, Ruta, Cantidad, Camino, Padre, ? - 1 + ROW_NUMBER() OVER "
                         "(ORDER BY Camino) AS Numero FROM T) ");
    // N is joined to itself to turn the parent's path into the parent's order number. The root's
    // Padre is empty and matches no path, so the outer join keeps its row and COALESCE gives it
    // OrdenPrincipal 0.
    fwbench::EjecutarBench(
        C,
        QStringLiteral("INSERT INTO ORDEN (Numero, CodigoArticulo, CodigoRuta, Cantidad, Situacion, Descripcion, "
                       "TipoOrden, OrdenPrincipal) ")
            + numerados
            + QStringLiteral("SELECT N.Numero, N.Articulo, N.Ruta, N.Cantidad * ?, 'Abierta', A.Descripcion, 'OF', "
                             "COALESCE(M.Numero, 0) FROM N LEFT JOIN N M ON M.Camino = N.Padre LEFT JOIN ARTICULO A "
                             "ON A.Codigo = N.Articulo"),
        {Numero, kCantidadOrden});
    // There is no DISTINCT here, as each path is an order with its own lines: 156 paths above the
    // last level × 17 plus 625 × 12 makes 10,152. The kind is written as 'Pieza' even for a
    // sub-assembly, because that sub-assembly has an order of its own and is only consumed by this
    // one.
    fwbench::EjecutarBench(
        C,
        QStringLiteral("INSERT INTO CORDEN (NumeroOrden, CodigoArticulo, NumeroSecuencia, CodigoComponente, "
                       "Descripcion, Version, NumeroOperacion, DescuentoManual, Cantidad, Tipo, SituacionOrden) ")
            + numerados
            + QStringLiteral("SELECT N.Numero, C.CodigoArticulo, C.NumeroSecuencia, C.CodigoComponente, "
                             "A.Descripcion, C.CodigoRutaComponente, C.NumeroOperacion, C.DescuentoManual, C.Cantidad, "
                             "'Pieza', 'Abierta' FROM N JOIN COMPONEN C ON C.CodigoArticulo = N.Articulo AND "
                             "C.CodigoRuta = N.Ruta LEFT JOIN ARTICULO A ON A.Codigo = C.CodigoComponente"),
        {Numero});
    // An order holds a single assembly here, so the operation number can serve as the sequence
    // without renumbering. Quantities are not added over paths: an assembly reached with 2 and
    // with 3 per root gives two orders, of 20 and 30 units, where the all-levels order has one of
    // 50.
    fwbench::EjecutarBench(
        C,
        QStringLiteral("INSERT INTO OORDEN (NumeroOrden, NumeroSecuencia, CodigoComponente, CodigoOperacion, "
                       "NumeroOperacion, CodigoProceso, Descripcion, DescripcionAmpliada, FactorConversionCompra, "
                       "CantidadLote, Cantidad, TipoOperacion, TiempoPreparacionPrev, TiempoEjecucionPrev, Tarifa, "
                       "CodigoOperario, UnidadTiempo, SituacionOrden) ")
            + numerados
            + QStringLiteral(
                "SELECT N.Numero, O.NumeroOperacion, O.CodigoArticulo, O.CodigoOperacion, O.NumeroOperacion, "
                "O.CodigoProceso, O.Descripcion, O.DescripcionAmpliada, CASE WHEN "
                "COALESCE(O.FactorConversionCompra, 0) = 0 THEN 1 ELSE O.FactorConversionCompra END, "
                "O.CantidadLote, N.Cantidad * ?, O.TipoOperacion, O.TiempoPreparacionPrev, O.TiempoEjecucionPrev, "
                "COALESCE(P.TarifaCTS, 0) + COALESCE(R.TarifaHoraria, 0), O.CodigoOperario, O.UnidadTiempo, "
                "'Abierta' FROM N JOIN OPERCION O ON O.CodigoArticulo = N.Articulo AND O.CodigoRuta = N.Ruta "
                "LEFT JOIN PROCESO P ON P.Codigo = O.CodigoProceso LEFT JOIN OPERARIO R ON R.Codigo = "
                "O.CodigoOperario"),
        {Numero, kCantidadOrden});
}

// A year of reports on the order's operations: 10 a day, each with three
// material lines.
void CargarAnioPartes(fw::db::TDbConnection& C, int Orden)
{
    // Reading in sequence order makes the choice by position below repeatable, so each run loads
    // the same reports for the same order.
    QList<QPair<int, QString>> operaciones;
    if (!C.ReadRows(QStringLiteral("SELECT NumeroSecuencia, CodigoComponente FROM OORDEN WHERE NumeroOrden = ? "
                                   "ORDER BY NumeroSecuencia"),
                    {Orden}, 2, [&](const QVariant* v) { operaciones.append({v[0].toInt(), v[1].toString()}); }))
        throw std::runtime_error("no se pudieron leer las operaciones");
    QList<QPair<QString, QString>> materiales; // (component, material)
    // All the component lines are read, sub-assemblies included, so some of the material reported
    // is of kind 'Conjunto'; CostesSql has to leave those lines out of the material cost.
    if (!C.ReadRows(QStringLiteral("SELECT CodigoArticulo, CodigoComponente FROM CORDEN WHERE NumeroOrden = ? "
                                   "ORDER BY CodigoArticulo, NumeroSecuencia"),
                    {Orden}, 2, [&](const QVariant* v) { materiales.append({v[0].toString(), v[1].toString()}); }))
        throw std::runtime_error("no se pudieron leer los componentes");
    // The rows are prepared in memory first, so the transaction below covers only the inserts.
    QList<QVariantList> partes, lineas;
    const QDate inicio(2025, 1, 1);
    int numero = 0;
    for (int d = 0; d < 365; ++d)
        for (int k = 0; k < 10; ++k) {
            ++numero;
            // A step of 7 shares no factor with 1,005 operations, so the reports touch each
            // operation once before any comes round again: report 1 takes position 7 and report
            // 144 takes 1,008 % 1,005 = 3. The order must already have operations, as their number
            // is the divisor.
            const auto& o = operaciones.at((numero * 7) % operaciones.size());
            const QDateTime dia(inicio.addDays(d), QTime(0, 0));
            // The ten reports of a day are told apart by their minute, 08:00 to 08:09. With no
            // amount or inspection report set, each adds 20 × 0.5 = 10 to the actual preparation
            // and 20 × 0.25 = 5 to the actual execution in CostesSql, so 3,650 of them give 36,500
            // and 18,250.
            partes << QVariantList{1,
                                   dia,
                                   QTime(8, k),
                                   numero,
                                   Orden,
                                   o.first,
                                   o.second,
                                   2.0,
                                   0.5,
                                   0.25,
                                   20.0,
                                   QStringLiteral("2"),
                                   QStringLiteral("SI")};
            for (int l = 1; l <= 3; ++l) {
                const auto& m = materiales.at((numero * 3 + l) % materiales.size());
                // The material line's time is a date and time.
                lineas << QVariantList{
                    Orden, m.first, numero * 10 + l, m.second, dia, QDateTime(dia.date(), QTime(8, k)), 2.0, 1.0, 2.0};
            }
        }
    // One transaction holds both tables, so either all the reports and their materials are stored
    // or none are, and the load does not pay for a commit per batch.
    if (!C.BeginTransaction())
        throw std::runtime_error("no se pudo empezar la carga de partes");
    fwbench::InsertarPorLotes(C, QStringLiteral("PARTE"),
                              {"CodigoOperario", "Fecha", "Hora", "NumeroParte", "NumeroOrden", "NumeroSecuencia",
                               "CodigoComponente", "CantidadTerminada", "TiempoPreparacion", "TiempoEjecucion",
                               "Tarifa", "GradoAvance", "PiezasContables"},
                              partes, 100);
    fwbench::InsertarPorLotes(C, QStringLiteral("PARTMAT"),
                              {"NumeroOrden", "CodigoComponente", "Linea", "CodigoMaterial", "Fecha", "Hora",
                               "Cantidad", "Precio", "Importe"},
                              lineas, 100);
    if (!C.Commit())
        throw std::runtime_error("no se pudo terminar la carga de partes");
}

// The order's costs in one statement of grouped sums, as CalculaCostesOF
// gives them for the whole order with standard costing: planned and
// actual preparation, execution and bought work, operator time, materials
// and waste by their kind, defective units received.
TCostesOF CostesSql(fw::db::TDbConnection& C, int Orden)
{
    // Only the six figures read below are filled in; the rest keep the values TCostesOF starts
    // with, and main compares just these six.
    TCostesOF k;
    // Six independent sums in one row. Planned execution depends on the unit: with 'P/Hora' the
    // time is a rate, so 100 units at 50 an hour take 2 hours, and otherwise it is multiplied by
    // the quantity. A report with an inspection number counts its amount but not its time.
    // Material with no matching component line is taken as 'Pieza'. The planned material takes
    // MAX(Cantidad) per assembly because joining its five operations directly would count each
    // component five times.
    const QString sql = QStringLiteral(
        "SELECT "
        "(SELECT SUM(CASE WHEN TipoOperacion = 'Interna' THEN COALESCE(Tarifa, 0) * COALESCE(TiempoPreparacionPrev, "
        "0) ELSE 0 END) FROM OORDEN WHERE NumeroOrden = ?), "
        "(SELECT SUM(CASE WHEN TipoOperacion = 'Interna' THEN COALESCE(Tarifa, 0) * (CASE WHEN UnidadTiempo = "
        "'P/Hora' THEN (CASE WHEN COALESCE(TiempoEjecucionPrev, 0) <> 0 THEN COALESCE(Cantidad, 0) / "
        "TiempoEjecucionPrev ELSE 0 END) ELSE COALESCE(Cantidad, 0) * COALESCE(TiempoEjecucionPrev, 0) END) ELSE 0 "
        "END) FROM OORDEN WHERE NumeroOrden = ?), "
        "(SELECT SUM(CASE WHEN CodigoOperario <> 0 THEN COALESCE(Tarifa, 0) * COALESCE(TiempoPreparacion, 0) ELSE 0 "
        "END) FROM PARTE WHERE NumeroOrden = ?), "
        "(SELECT SUM(CASE WHEN CodigoOperario <> 0 THEN COALESCE(Importe, 0) + (CASE WHEN "
        "COALESCE(NumeroInformeInspeccion, 0) = 0 THEN COALESCE(Tarifa, 0) * COALESCE(TiempoEjecucion, 0) ELSE 0 "
        "END) ELSE 0 END) FROM PARTE WHERE NumeroOrden = ?), "
        "(SELECT SUM(COALESCE(P.Cantidad, 0) * COALESCE(A.PrecioStandard, 0)) FROM PARTMAT P LEFT JOIN ARTICULO A "
        "ON A.Codigo = P.CodigoMaterial WHERE P.NumeroOrden = ? AND COALESCE((SELECT MIN(C.Tipo) FROM CORDEN C "
        "WHERE C.NumeroOrden = P.NumeroOrden AND C.CodigoArticulo = P.CodigoComponente AND C.CodigoComponente = "
        "P.CodigoMaterial), 'Pieza') = 'Pieza'), "
        "(SELECT SUM(S.Cantidad * COALESCE(A.PrecioStandard, 0)) FROM (SELECT C.CodigoComponente, "
        "SUM(COALESCE(C.Cantidad, 0) * COALESCE(Q.Cantidad, 0)) AS Cantidad FROM CORDEN C LEFT JOIN (SELECT "
        "CodigoComponente, MAX(Cantidad) AS Cantidad FROM OORDEN WHERE NumeroOrden = ? GROUP BY CodigoComponente) Q "
        "ON Q.CodigoComponente = C.CodigoArticulo WHERE C.NumeroOrden = ? AND C.Tipo = 'Pieza' GROUP BY "
        "C.CodigoComponente) S LEFT JOIN ARTICULO A ON A.Codigo = S.CodigoComponente)");
    // The order is bound seven times for six figures, since the planned materials use it both for
    // the operations and for the component lines. A sum over no rows is NULL and reads as 0.
    if (!C.ReadRows(sql, {Orden, Orden, Orden, Orden, Orden, Orden, Orden}, 6, [&](const QVariant* v) {
            k.Preparacion.Teorico = v[0].toDouble();
            k.Ejecucion.Teorico = v[1].toDouble();
            k.Preparacion.Real = v[2].toDouble();
            k.Ejecucion.Real = v[3].toDouble();
            k.Materiales.Real = v[4].toDouble();
            k.Materiales.Teorico = v[5].toDouble();
        }))
        throw std::runtime_error(C.LastError().Text.toStdString());
    return k;
}

// The two sides add floating-point numbers in different orders, so exact equality would fail on
// rounding. The margin is relative to A, with a floor for small values: 0.05 when A is 50,000, and
// 0.000001 when A is 1 or less.
bool Iguales(double A, double B)
{
    return std::abs(A - B) <= 1e-6 * std::max(1.0, std::abs(A));
}

// Medir and MedirVeces fill this by position as wall time, statements and CPU time, so swapping Ms
// and CpuMs here would silently swap the printed figures. It is separate from fwbench::TMedida,
// which the availability measurement uses.
struct TMedida {
    double Ms = 0;
    qint64 Sentencias = 0;
    double CpuMs = 0; // the process's CPU time (the client's alone on PostgreSQL)
};

// Counts the CPU time of all the process's threads. Seconds and nanoseconds are joined as
// milliseconds: 2 s and 500,000,000 ns give 2,500. Only the difference between two readings is of
// use.
double CpuProcesoMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Runs Medido once and returns what it cost. An exception from it passes straight through, so
// failed work never yields a figure.
template <typename F> TMedida Medir(F&& Medido)
{
    // The counters are read before the clock starts, which keeps the cost of reading them out of
    // the wall time. Taking differences leaves out the statements sent by earlier stages.
    const qint64 antes = fw::db::SentenciasEjecutadas();
    const double cpu = CpuProcesoMs();
    QElapsedTimer reloj;
    reloj.start();
    Medido();
    // A braced list is evaluated from left to right, so the wall time is read first and does not
    // include the other two readings.
    return {reloj.nsecsElapsed() / 1e6, fw::db::SentenciasEjecutadas() - antes, CpuProcesoMs() - cpu};
}

// Takes its list by value because it sorts it, leaving the caller's in the order of the runs. An
// even count averages the two middle values: 3, 9, 4, 8 sorts to 3, 4, 8, 9 and gives 6. An empty
// list gives 0.
double Mediana(QList<double> Valores)
{
    std::sort(Valores.begin(), Valores.end());
    const qsizetype n = Valores.size();
    return n == 0 ? 0 : (n % 2 ? Valores.at(n / 2) : (Valores.at(n / 2 - 1) + Valores.at(n / 2)) / 2);
}

// The medians of Veces runs of Medido, each inside a transaction rolled
// back afterwards, so that every run meets the same data.
template <typename F> TMedida MedirVeces(fw::db::TDbConnection& C, int Veces, F&& Medido)
{
    QList<double> ms, cpu;
    TMedida m;
    for (int i = 0; i < Veces; ++i) {
        // The transaction is opened outside Medir, so neither it nor the rollback enters the
        // figures. The kept SQL passes do time their own begin and commit, so the two sets of
        // times do not cover exactly the same work.
        if (!C.BeginTransaction())
            throw std::runtime_error("no se pudo empezar la repetición");
        m = Medir(Medido);
        C.Rollback();
        ms << m.Ms;
        cpu << m.CpuMs;
    }
    // Times vary between runs and are given as medians; the statement count is simply that of the
    // last run. With Veces at 0 all three come back as 0.
    return {Mediana(ms), m.Sentencias, Mediana(cpu)};
}

// The measured calls, each a function of its own, so that a profile can
// take each apart (callgrind's --toggle-collect).
[[gnu::noinline]] bool MedidoLanzarTodos(const std::function<bool(const QString&, int, int&)>& Lanzar, int& Nuevo)
{
    // Nuevo brings back the number of the order made, which main needs to count its rows and later
    // to load reports on it.
    return Lanzar(QStringLiteral("Todos los Niveles"), 0, Nuevo);
}

// Here Nuevo is used as the first number of the whole family of orders: main counts its rows from
// that number upwards.
[[gnu::noinline]] bool MedidoLanzarIndependientes(const std::function<bool(const QString&, int, int&)>& Lanzar,
                                                  int& Nuevo)
{
    return Lanzar(QStringLiteral("Ordenes Independientes"), 0, Nuevo);
}

// ---- Component availability ("&Aplicar" of the availability query) ----
// FW_BENCH_DISPONIBILIDAD=1: the routing above with 100,000 stock
// movements over its articles (running stock kept), a pending purchase
// line for every part and a pending customer line for half of them; the
// query's rows for 10 units of the root, against one batched statement
// giving the same figures (a recursive WITH over COMPONEN joined to the
// latest stock, the pending and the reserved quantities grouped by
// article). Both answer the rows; neither writes them.

void CargarExistencias(fw::db::TDbConnection& C)
{
    // Parts come first and then the assemblies of each level, 400 + 201 = 601 articles. The
    // position in this list decides which movements an article receives.
    QStringList articulos;
    for (int p = 0; p < kPiezasDistintas; ++p)
        articulos << Pieza(p);
    for (int n = 0; n < 5; ++n)
        for (int i = 0; i < kNiveles[n]; ++i)
            articulos << Conjunto(n, i);
    // Keeps each article's stock as the movements are made, because every movement row stores the
    // balance after it and the queries read the current stock from the latest row.
    QHash<QString, double> stock;
    QList<QVariantList> movimientos;
    constexpr int kMovimientos = 100000;
    const QDate inicio(2024, 1, 1);
    for (int m = 0; m < kMovimientos; ++m) {
        const QString a = articulos.at(m % articulos.size());
        // The movements go round the articles, two rounds in and one out: +5, +5, -3 gives
        // balances 5, 10 and 7, so the stock never falls below zero. Over 100,000 movements there
        // are 166 full rounds, leaving 390 of each article, and a partial one that brings the
        // first 234 to 395.
        const bool entrada = (m / articulos.size()) % 3 != 2;
        const double cantidad = entrada ? 5 : 3;
        // An article's first movement finds no entry, and operator[] creates it with 0. The
        // reference lets the new balance be stored in the table and used in the row below.
        double& s = stock[a];
        s += entrada ? cantidad : -cantidad;
        // The date moves on one day per round, so an article has at most one movement a day and
        // its latest date holds its final balance. The article and warehouse balances are given
        // the same figure.
        movimientos << QVariantList{m + 1,
                                    a,
                                    QDateTime(inicio.addDays(m / int(articulos.size())), QTime(0, 0)),
                                    QTime(8, 0),
                                    entrada ? QStringLiteral("EC") : QStringLiteral("SV"),
                                    cantidad,
                                    s,
                                    s};
    }
    QList<QVariantList> compras, ventas;
    for (int p = 0; p < kPiezasDistintas; ++p) {
        compras << QVariantList{1 + p / 100, 1 + p % 100, Pieza(p), 50.0 + p % 9, QStringLiteral("Pendiente")};
        if (p % 2 == 0)
            ventas << QVariantList{1 + p / 100, 1 + p % 100, Pieza(p), 20.0, QStringLiteral("Pendiente")};
    }
    if (!C.BeginTransaction())
        throw std::runtime_error("no se pudo empezar la carga de existencias");
    fwbench::InsertarPorLotes(C, QStringLiteral("MOVIMTO"),
                              {"Numero", "CodigoArticulo", "Fecha", "Hora", "TipoMovimiento", "Cantidad",
                               "StockArticulo", "StockAlmacen"},
                              movimientos, 500);
    fwbench::InsertarPorLotes(C, QStringLiteral("LPEDIDOC"),
                              {"NumeroPedido", "Linea", "CodigoArticulo", "Cantidad", "Estado"}, compras, 500);
    fwbench::InsertarPorLotes(C, QStringLiteral("LPEDIDO"),
                              {"NumeroRegistro", "Linea", "CodigoArticulo", "Cantidad", "Estado"}, ventas, 500);
    if (!C.Commit())
        throw std::runtime_error("no se pudo terminar la carga de existencias");
}

// The batched pass: per node, its quantity for Cantidad units and the
// available quantity (stock less reserved, the company's default rule).
[[gnu::noinline]] QList<QPair<double, double>> DisponibilidadSql(fw::db::TDbConnection& C, double Cantidad)
{
    // Holds one entry per node of the tree and not per article, so a part used in several places
    // appears several times. With 781 assembly paths of 12 parts each, that is 781 + 9,372 =
    // 10,153 entries.
    QList<QPair<double, double>> filas;
    // The recursion goes down only from assemblies, so parts are kept as leaves, and the level
    // limit ends it if a routing contains itself. S picks each article's latest movement by date,
    // time and number. R and E subtract what has already been received or delivered from the
    // pending lines. V joins on the operation number so that a component is reserved once and not
    // once per operation. All four columns are read, but only the quantity and the available stock
    // are kept for the comparison.
    const bool leido = C.ReadRows(
        QStringLiteral(
            "WITH RECURSIVE T(Articulo, Ruta, Cantidad, Tipo, Nivel) AS ("
            "SELECT CAST('R' AS VARCHAR(30)), CAST('' AS VARCHAR(20)), CAST(1 AS DOUBLE PRECISION), "
            "CAST('Conjunto' AS VARCHAR(15)), 0 "
            "UNION ALL SELECT CAST(C.CodigoComponente AS VARCHAR(30)), CAST(C.CodigoRutaComponente AS VARCHAR(20)), "
            "CAST(T.Cantidad * C.Cantidad AS DOUBLE PRECISION), CAST(C.Tipo AS VARCHAR(15)), T.Nivel + 1 "
            "FROM T JOIN COMPONEN C ON C.CodigoArticulo = T.Articulo AND C.CodigoRuta = T.Ruta "
            "WHERE T.Tipo = 'Conjunto' AND T.Nivel < 20), "
            "S AS (SELECT X.CodigoArticulo, X.StockArticulo FROM (SELECT M.CodigoArticulo, M.StockArticulo, "
            "ROW_NUMBER() OVER (PARTITION BY M.CodigoArticulo ORDER BY M.Fecha DESC, M.Hora DESC, M.Numero DESC) AS N "
            "FROM MOVIMTO M) X WHERE X.N = 1), "
            "R AS (SELECT L.CodigoArticulo, SUM(L.Cantidad - COALESCE((SELECT SUM(LE.Cantidad) FROM LENTRADA LE "
            "WHERE LE.NumeroPedido = L.NumeroPedido AND LE.LineaPedido = L.Linea), 0)) AS Pte FROM LPEDIDOC L "
            "WHERE L.Estado = 'Pendiente' GROUP BY L.CodigoArticulo), "
            "E AS (SELECT L.CodigoArticulo, SUM(L.Cantidad - COALESCE((SELECT SUM(LA.Cantidad) FROM LALBARAN LA "
            "WHERE LA.NumeroRegistro = L.NumeroRegistro AND LA.LineaRegistro = L.Linea), 0)) AS Pte FROM LPEDIDO L "
            "WHERE L.Estado = 'Pendiente' GROUP BY L.CodigoArticulo), "
            "V AS (SELECT C.CodigoComponente, SUM(C.Cantidad * O.Cantidad) AS Res FROM CORDEN C "
            "JOIN OORDEN O ON O.NumeroOrden = C.NumeroOrden AND O.CodigoComponente = C.CodigoArticulo "
            "AND O.NumeroOperacion = C.NumeroOperacion WHERE C.SituacionOrden = 'Abierta' "
            "GROUP BY C.CodigoComponente) "
            "SELECT T.Cantidad * ?, COALESCE(S.StockArticulo, 0) - COALESCE(V.Res, 0), COALESCE(R.Pte, 0), "
            "COALESCE(E.Pte, 0) FROM T LEFT JOIN S ON S.CodigoArticulo = T.Articulo "
            "LEFT JOIN R ON R.CodigoArticulo = T.Articulo LEFT JOIN E ON E.CodigoArticulo = T.Articulo "
            "LEFT JOIN V ON V.CodigoComponente = T.Articulo"),
        {Cantidad}, 4, [&](const QVariant* v) { filas.append({v[0].toDouble(), v[1].toDouble()}); });
    if (!leido)
        throw std::runtime_error("la pasada de disponibilidad falló");
    return filas;
}

// The quantity is passed as text and must stay equal to the 10 given to DisponibilidadSql; neither
// follows kCantidadOrden. It is kept out of line so that a profile can isolate it, as with the
// launches.
[[gnu::noinline]] QList<QVariantList> MedidoDisponibilidad(TMDAlmacen& Almacen, fw::db::TDbConnection& C)
{
    return TfPRODCDIS::FilasDisponibilidad(Almacen, C, QStringLiteral("R"), QString(), false, QStringLiteral("10"));
}

// Loads the stock, times the query and the SQL pass over the same data, and returns the process's
// exit code: 0 when their figures agree and 1 when they do not.
int MedirDisponibilidad(bool PG, fw::db::TDbConnection& C, TMDAlmacen& Almacen)
{
    CargarExistencias(C);
    // PostgreSQL plans from stored statistics, which would not yet reflect the 100,000 movements
    // just loaded.
    if (PG)
        fwbench::EjecutarBench(C, QStringLiteral("ANALYZE"));
    // At least one run is forced, because the comparison below needs both lists filled.
    const int veces = std::max(1, fwbench::VecesBench(7));
    QList<QVariantList> filas;
    QList<QPair<double, double>> pasada;
    // Each run replaces the list, so the rows of the last one remain for the comparison.
    const fwbench::TMedida consulta = fwbench::Medir(veces, [&] { filas = MedidoDisponibilidad(Almacen, C); });
    const fwbench::TMedida sql = fwbench::Medir(veces, [&] { pasada = DisponibilidadSql(C, 10); });
    // The same figures: the nodes, their quantities and their shortfalls.
    double necesidadConsulta = 0, necesidadSql = 0, cantidadConsulta = 0, cantidadSql = 0;
    // The query's rows are read by position: 1 is the article, 4 the quantity and 15 the
    // shortfall. A change of columns in FilasDisponibilidad has to be carried over here.
    for (const QVariantList& f : filas) {
        cantidadConsulta += f.value(4).toDouble();
        necesidadConsulta += f.value(15).toDouble();
    }
    // The shortfall is worked out node by node, without using up stock between nodes of the same
    // article: 420 needed with 395 available adds 25, and 120 needed adds 0. Pending purchases do
    // not reduce it.
    for (const auto& [cantidad, disponible] : pasada) {
        cantidadSql += cantidad;
        necesidadSql += std::max(0.0, cantidad - disponible);
    }
    QSet<QString> distintos;
    for (const QVariantList& f : filas)
        distintos.insert(f.value(1).toString());
    std::printf("disponibilidad (%s): %lld nodos, %lld artículos distintos, %lld movimientos\n",
                PG ? "PostgreSQL" : "SQLite", qint64(filas.size()), qint64(distintos.size()),
                C.Scalar(QStringLiteral("SELECT COUNT(*) FROM MOVIMTO")).toLongLong());
    // The divisor is held at 1 or more so that a query with no rows still prints; the check below
    // then reports the difference.
    std::printf("  &Aplicar (filas): pared %.1f ms, CPU %.1f ms, %lld sentencias (%.4f por nodo)\n", consulta.Ms,
                consulta.CpuMs, consulta.Sentencias, double(consulta.Sentencias) / std::max<qsizetype>(1, filas.size()));
    // A short pass can show no CPU time at all, so the divisor has a floor of 0.001 ms.
    std::printf("  pasada SQL:       pared %.1f ms, CPU %.1f ms, %lld sentencias   %.2f × (pared), %.2f × (CPU)\n",
                sql.Ms, sql.CpuMs, sql.Sentencias, consulta.Ms / sql.Ms, consulta.CpuMs / std::max(0.001, sql.CpuMs));
    // Only the number of nodes and the two totals are compared, so the two sides may return their
    // rows in different orders.
    if (filas.size() != pasada.size() || !Iguales(cantidadConsulta, cantidadSql)
        || !Iguales(necesidadConsulta, necesidadSql)) {
        std::printf("  DISTINTAS: %lld/%lld nodos, cantidad %.3f/%.3f, necesidad %.3f/%.3f\n", qint64(filas.size()),
                    qint64(pasada.size()), cantidadConsulta, cantidadSql, necesidadConsulta, necesidadSql);
        return 1;
    }
    return 0;
}

} // namespace

// Builds the company and its routing, then runs either the availability measurement alone or the
// launches, costing, postings and cycle in turn. The exit code is 0 only if no exception was
// caught and each check that ran passed.
int main(int argc, char** argv)
{
    fw::db::FijarZonaHorariaProceso();
    fw::db::FijarMemoriaProceso();
    QCoreApplication aplicacion(argc, argv);
    fw::ui::TMessageService::Instance().GradoSilencioProceso = QStringLiteral("Silenciosa");
    int resultado = 0;
    try {
        // Declared inside the try block so that the company is also released when a stage throws.
        // The two modules made next work on its services, so the company has to outlive them.
        fwbench::TEmpresaBench empresa{QStringLiteral(FW_SCHEMA_DIR)};
        TMDAlmacen* almacen = TMDAlmacen::CrearMDAlmacen(empresa.Servicios);
        TMDProduccion* md = TMDProduccion::CrearMDProduccion(empresa.Servicios);
        fw::db::TDbConnection& c = empresa.Conexion();
        CargarRuta(c);
        // The variable's presence is enough, so setting it to 0 also selects this mode, unlike
        // FW_BENCH_SOLO_LANZAMIENTOS, whose value must be other than 0. This happens before any
        // launch, so no order made by this run reserves stock.
        if (qEnvironmentVariableIsSet("FW_BENCH_DISPONIBILIDAD"))
            return MedirDisponibilidad(empresa.PG, c, *almacen);
        // The document-responsibility table, which the program's data
        // module opens (and so makes) at its start.
        empresa.CrearTablas({"RESPDOC"});
        if (empresa.PG)
            fwbench::EjecutarBench(c, QStringLiteral("ANALYZE"));
        TfPRODLANZ motor;
        motor.LanzamientoOrdenSinMensajeProgreso = true;
        const QDateTime dia(QDate(2025, 1, 1), QTime(0, 0));
        // Fixes everything about a launch except its type and number, so the repeated, kept and
        // cyclic launches all ask for the same article, quantity and dates. A refusal comes back
        // as false.
        const auto lanzar = [&](const QString& Tipo, int Numero, int& Nuevo) {
            return motor.LanzamientoOrden(QStringLiteral("Lanzamiento Ordenes"), Numero, Tipo, QStringLiteral("OF"),
                                          QString(), QStringLiteral("R"), 0, kCantidadOrden, QString(), dia,
                                          dia.addDays(30), dia, QString(), QString(), QString(), QString(), false,
                                          false, QStringLiteral("Abierta"), QString(), QString(), Nuevo);
        };
        // The 201 assemblies and 781 paths are fixed text, while the lines and operations are
        // counted; a change in the shape of the routing needs this text changed too.
        std::printf("motor %s: 201 conjuntos (781 caminos), %d piezas, %lld líneas de componentes, %lld operaciones\n",
                    empresa.PG ? "PostgreSQL" : "SQLite", kPiezasDistintas,
                    c.Scalar(QStringLiteral("SELECT COUNT(*) FROM COMPONEN")).toLongLong(),
                    c.Scalar(QStringLiteral("SELECT COUNT(*) FROM OPERCION")).toLongLong());

        // The two launches, then their passes on numbers of their own.
        int todos = 0;
        const auto medirTodos = [&] {
            if (!MedidoLanzarTodos(lanzar, todos))
                throw std::runtime_error("lanzamiento a todos los niveles rechazado");
        };
        int independiente = 0;
        const auto medirInd = [&] {
            if (!MedidoLanzarIndependientes(lanzar, independiente))
                throw std::runtime_error("lanzamiento de órdenes independientes rechazado");
        };
        // FW_BENCH_VECES runs of each launch and pass, rolled back: their
        // medians (wall and CPU) beside the kept run's figures.
        const int veces = fwbench::VecesBench(0);
        // These stay at zero when no repetitions are asked for, and are then not printed.
        TMedida vTodos, vInd, vSqlTodos, vSqlInd;
        // The repetitions go before the kept runs; being rolled back, they leave no orders for
        // those to meet.
        if (veces > 0) {
            vTodos = MedirVeces(c, veces, medirTodos);
            vInd = MedirVeces(c, veces, medirInd);
            // The same order number can be used in each repetition only because the previous one
            // was rolled back.
            vSqlTodos = MedirVeces(c, veces, [&] { LanzarTodosSql(c, 100000); });
            vSqlInd = MedirVeces(c, veces, [&] { LanzarIndependientesSql(c, 200000); });
        }
        // This run is not rolled back: its order is the one that the reports, the costing and the
        // postings use afterwards.
        const TMedida mTodos = Medir(medirTodos);
        const TMedida mInd = Medir(medirInd);
        const TFilasOrden fTodos = Filas(c, todos, todos);
        // The independent launch makes many orders, so the rows are counted from its first number
        // up to 99,999, just short of the numbers set aside for the SQL passes. The all-levels
        // launch is made before it, so that its order is not taken for one of these.
        const TFilasOrden fInd = Filas(c, independiente, 99999);
        // A pass is one transaction, as a launch is.
        const auto pasada = [&](void (*Pasada)(fw::db::TDbConnection&, int), int Numero) {
            return Medir([&] {
                if (!c.BeginTransaction())
                    throw std::runtime_error("no se pudo empezar la pasada");
                Pasada(c, Numero);
                if (!c.Commit())
                    throw std::runtime_error("no se pudo terminar la pasada");
            });
        };
        const TMedida sqlTodos = pasada(LanzarTodosSql, 100000);
        const TFilasOrden fTodosSql = Filas(c, 100000, 100000);
        const TMedida sqlInd = pasada(LanzarIndependientesSql, 200000);
        // The upper end only needs to lie beyond the last order: 781 paths use 200000 to 200780.
        const TFilasOrden fIndSql = Filas(c, 200000, 299999);

        std::printf("todos los niveles: %9.1f ms, %6lld sentencias, %6lld filas   pasada SQL: %9.1f ms, %lld "
                    "sentencias, %lld filas   %.2f ×\n",
                    mTodos.Ms, mTodos.Sentencias, fTodos.Total(), sqlTodos.Ms, sqlTodos.Sentencias, fTodosSql.Total(),
                    mTodos.Ms / sqlTodos.Ms);
        // The number of headers is not compared, as both ranges cover a single order. A difference
        // marks the run as failed but does not stop it, so the remaining figures are still
        // printed.
        if (fTodos.Componentes != fTodosSql.Componentes || fTodos.Operaciones != fTodosSql.Operaciones
            || !Iguales(fTodos.Cantidad, fTodosSql.Cantidad)) {
            std::printf("  DISTINTAS: %lld/%lld componentes, %lld/%lld operaciones, cantidad %.3f/%.3f\n",
                        fTodos.Componentes, fTodosSql.Componentes, fTodos.Operaciones, fTodosSql.Operaciones,
                        fTodos.Cantidad, fTodosSql.Cantidad);
            resultado = 1;
        }
        std::printf("órdenes independientes (%lld): %9.1f ms, %6lld sentencias, %6lld filas   pasada SQL: %9.1f ms, "
                    "%lld sentencias, %lld filas   %.2f ×\n",
                    fInd.Ordenes, mInd.Ms, mInd.Sentencias, fInd.Total(), sqlInd.Ms, sqlInd.Sentencias,
                    fIndSql.Total(), mInd.Ms / sqlInd.Ms);
        // Here the number of orders is compared too, since a path missed or repeated by either
        // side would show in it first.
        if (fInd.Ordenes != fIndSql.Ordenes || fInd.Componentes != fIndSql.Componentes
            || fInd.Operaciones != fIndSql.Operaciones || !Iguales(fInd.Cantidad, fIndSql.Cantidad)) {
            std::printf("  DISTINTAS: %lld/%lld órdenes, %lld/%lld componentes, %lld/%lld operaciones, cantidad "
                        "%.3f/%.3f\n",
                        fInd.Ordenes, fIndSql.Ordenes, fInd.Componentes, fIndSql.Componentes, fInd.Operaciones,
                        fIndSql.Operaciones, fInd.Cantidad, fIndSql.Cantidad);
            resultado = 1;
        }

        if (veces > 0) {
            std::printf("medianas de %d (pared / CPU del proceso): todos los niveles %.1f / %.1f ms, pasada %.1f / "
                        "%.1f ms: %.2f × / %.2f ×\n",
                        veces, vTodos.Ms, vTodos.CpuMs, vSqlTodos.Ms, vSqlTodos.CpuMs, vTodos.Ms / vSqlTodos.Ms,
                        vTodos.CpuMs / vSqlTodos.CpuMs);
            std::printf("medianas de %d (pared / CPU del proceso): órdenes independientes %.1f / %.1f ms, pasada "
                        "%.1f / %.1f ms: %.2f × / %.2f ×\n",
                        veces, vInd.Ms, vInd.CpuMs, vSqlInd.Ms, vSqlInd.CpuMs, vInd.Ms / vSqlInd.Ms,
                        vInd.CpuMs / vSqlInd.CpuMs);
        }
        // FW_BENCH_SOLO_LANZAMIENTOS: the launches alone (a profile's run).
        if (qEnvironmentVariableIntValue("FW_BENCH_SOLO_LANZAMIENTOS") != 0) {
            // The modules are deleted by hand before returning, because the company they work on
            // is released as soon as the block is left.
            delete md;
            delete almacen;
            return resultado;
        }

        // A year of reports, then the order's costs.
        CargarAnioPartes(c, todos);
        // The reports and material lines are new since the last ANALYZE, and the costing reads
        // both tables.
        if (empresa.PG)
            fwbench::EjecutarBench(c, QStringLiteral("ANALYZE"));
        TCostesOF costes;
        const TMedida mCostes = Medir([&] { costes = md->CalculaCostesOF(todos); });
        TCostesOF costesSql;
        const TMedida sqlCostes = Medir([&] { costesSql = CostesSql(c, todos); });
        // The engine's figure goes first in each pair, so the margin is relative to it. All six
        // must agree for the costs to count as equal.
        const bool igualesCostes = Iguales(costes.Preparacion.Teorico, costesSql.Preparacion.Teorico)
                                   && Iguales(costes.Ejecucion.Teorico, costesSql.Ejecucion.Teorico)
                                   && Iguales(costes.Preparacion.Real, costesSql.Preparacion.Real)
                                   && Iguales(costes.Ejecucion.Real, costesSql.Ejecucion.Real)
                                   && Iguales(costes.Materiales.Real, costesSql.Materiales.Real)
                                   && Iguales(costes.Materiales.Teorico, costesSql.Materiales.Teorico);
        // The counts in this text are those of CargarAnioPartes, 365 × 10 reports and three lines
        // for each, and must change along with it.
        std::printf("CalculaCostesOF tras un año (3.650 partes, 10.950 líneas de material): %7.2f ms, %lld "
                    "sentencias   pasada SQL: %7.2f ms, %lld sentencias   %.2f ×   cifras %s\n",
                    mCostes.Ms, mCostes.Sentencias, sqlCostes.Ms, sqlCostes.Sentencias, mCostes.Ms / sqlCostes.Ms,
                    igualesCostes ? "iguales" : "DISTINTAS");
        if (!igualesCostes)
            resultado = 1;

        // 500 postings with the receipts revalued each time.
        fwbench::EjecutarBench(c, QStringLiteral("UPDATE PARAPROD SET RecalculoCosteAutomatico = 'SI'"));
        // The rows are kept after being inserted, because the posting loop takes each report's
        // date, time and number from positions 1, 2 and 3.
        QList<QVariantList> nuevos;
        QList<int> secuencias;
        if (!c.ReadRows(QStringLiteral("SELECT NumeroSecuencia FROM OORDEN WHERE NumeroOrden = ? ORDER BY "
                                       "NumeroSecuencia"),
                        {todos}, 1, [&](const QVariant* v) { secuencias << v[0].toInt(); }))
            throw std::runtime_error("no se pudieron leer las operaciones");
        const QDateTime diaPostados(QDate(2026, 2, 1), QTime(0, 0));
        // Day and time come from p so that no two reports of operator 2 share both: p = 175 falls
        // on 2 February at 07:15. Numbers from 10,001 stay clear of the 3,650 already loaded. The
        // step of 13 shares no factor with 1,005 operations, so the 500 reports go to 500
        // different ones.
        for (int p = 1; p <= 500; ++p)
            nuevos << QVariantList{2,
                                   diaPostados.addDays(p / 100),
                                   QTime(6 + (p % 100) / 60, (p % 100) % 60),
                                   10000 + p,
                                   todos,
                                   secuencias.at((p * 13) % secuencias.size()),
                                   1.0,
                                   0.1,
                                   20.0,
                                   QStringLiteral("2"),
                                   QStringLiteral("SI")};
        // The reports are stored before the clock starts, so the measurement covers posting them
        // and not inserting them.
        fwbench::InsertarPorLotes(c, QStringLiteral("PARTE"),
                                  {"CodigoOperario", "Fecha", "Hora", "NumeroParte", "NumeroOrden", "NumeroSecuencia",
                                   "CantidadTerminada", "TiempoEjecucion", "Tarifa", "GradoAvance", "PiezasContables"},
                                  nuevos, 100);
        // Counted before and after the postings, outside the timing. The difference is the net
        // growth of these three tables; rows merely updated do not show in it.
        const qint64 filasAntes = c.Scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM MOVIMTO) + (SELECT COUNT(*) "
                                                          "FROM PARTMAT) + (SELECT COUNT(*) FROM BONO)"))
                                      .toLongLong();
        int rechazados = 0;
        // Refusals are counted and not thrown, so one refused report does not hide the cost of the
        // rest. The operator given here must match the one in the rows of nuevos, as it is part of
        // what identifies a report.
        const TMedida mPostar = Medir([&] {
            for (const QVariantList& p : nuevos)
                if (!md->ActualizarParte(2, p.at(1).toDateTime(), p.at(2).toTime(), p.at(3).toInt()))
                    ++rechazados;
        });
        const qint64 filasPostar = c.Scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM MOVIMTO) + (SELECT "
                                                           "COUNT(*) FROM PARTMAT) + (SELECT COUNT(*) FROM BONO)"))
                                       .toLongLong()
                                   - filasAntes;
        std::printf("500 partes postados con recálculo automático: %9.1f ms (%.2f ms cada uno), %lld sentencias "
                    "(%.1f cada uno), %lld filas escritas, %d rechazados (%s)\n",
                    mPostar.Ms, mPostar.Ms / 500, mPostar.Sentencias, mPostar.Sentencias / 500.0, filasPostar,
                    rechazados, qPrintable(md->MotivoParte));
        if (rechazados != 0)
            resultado = 1;

        // A routing that contains itself.
        fwbench::EjecutarBench(c, QStringLiteral("INSERT INTO COMPONEN (CodigoArticulo, CodigoRuta, NumeroSecuencia, "
                                                 "CodigoComponente, CodigoRutaComponente, Cantidad, Tipo, "
                                                 "NumeroOperacion) VALUES ('C4_99', '', 990, 'R', '', 1, "
                                                 "'Conjunto', 10)"));
        // The line just added makes a last-level assembly contain the root. This stage goes last
        // because from here on the stored routing has no end, which would spoil any launch or pass
        // made after it.
        int ciclo = 0;
        bool aceptado = true;
        // Calls the launch directly and not through medirTodos, which would throw on the refusal
        // that is the expected result here.
        const TMedida mCiclo = Medir([&] { aceptado = lanzar(QStringLiteral("Todos los Niveles"), 0, ciclo); });
        std::printf("ruta que se contiene a sí misma: %s en %.1f ms, %lld sentencias\n",
                    aceptado ? "ACEPTADA" : "rechazada", mCiclo.Ms, mCiclo.Sentencias);
        // A refusal alone is not enough: one that takes 100 ms or more also fails the run.
        if (aceptado || mCiclo.Ms >= 100)
            resultado = 1;
        delete md;
        delete almacen;
    } catch (const std::exception& e) {
        // Failed loads, rejected launches and other standard exceptions end up here, so they give
        // a message and exit code 1. The stages after the failure are not run.
        std::fprintf(stderr, "bench_produccion: %s\n", e.what());
        resultado = 1;
    }
    return resultado;
}
