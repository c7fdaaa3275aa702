// The component tree by explosion and the cost simulation over the
// five-level routing of the production benchmarks (bench/RutaProduccionBench.h),
// with 1,000 articles and 100,000 stock movements, on SQLite (or
// PostgreSQL with FW_BENCH_MOTOR=postgresql and the FW_PG_* variables).
//
// A timed command. It measures (median of FW_BENCH_VECES runs, default 7:
// wall and CPU time of the process, statements of one run):
//   - the tree's build (the structure walk of the explosion window);
//   - the simulation's costing (rows and totals for 10 units at the
//     standard activity, materials at their average price);
//   - one batched SQL pass giving the same figures: a recursive WITH over
//     COMPONEN for the nodes and their quantities, joined to the latest
//     average price of each part grouped from the movements and to the
//     operations' rates.
// The target: each within 3 times its pass, a few statements per level.
#include "bench/EmpresaBench.h"
#include "bench/InsercionBench.h"
#include "bench/RutaProduccionBench.h"
#include "helpers/Mensajes.h"
#include "platform/db/ContadorSentencias.h"
#include "platform/widgets/MessageService.h"
#include "production/ArbolComponentes.h"
#include "production/SimulacionCostes.h"
#include "production/TMDProduccion.h"
#include "warehouse/TMDAlmacen.h"

#include <QCoreApplication>

#include <cmath>
#include <cstdio>
#include <stdexcept>

using namespace fwbench::rutaProduccion;

namespace {

// The total wanted, counting the articles that CargarRuta has already loaded.
constexpr int kArticulos = 1000;
constexpr int kMovimientos = 100000;
// Goes both into the simulation's options and into the two parameters of the SQL pass; the figures
// agree only while both use the same number.
constexpr double kUnidades = 10;

// Must run after CargarRuta: it counts the articles loaded there, and its UPDATE needs the
// PARAPROD row that CargarRuta inserts.
void CargarMovimientos(fw::db::TDbConnection& C)
{
    QList<QVariantList> articulos, movimientos;
    // The routing brings 400 parts and 201 assemblies, so with nothing else in the table the
    // filler articles are X601 to X999. With 1,000 or more already there, none is added.
    const int existentes = static_cast<int>(C.Scalar(QStringLiteral("SELECT COUNT(*) FROM ARTICULO")).toLongLong());
    for (int i = existentes; i < kArticulos; ++i)
        articulos << QVariantList{QStringLiteral("X%1").arg(i), QStringLiteral("Artículo %1").arg(i)};
    // Days repeat every 700 movements and parts every 400, so each part gets 250 movements over 7
    // different days, with many on the same day. The latest price therefore depends on the hour
    // and number as well as on the date.
    const QDate inicio(2024, 1, 1);
    for (int i = 1; i <= kMovimientos; ++i)
        movimientos << QVariantList{i,
                                    Pieza(i % kPiezasDistintas),
                                    QDateTime(inicio.addDays(i % 700), QTime(0, 0)),
                                    QTime(8, 0).addSecs(i % 3600),
                                    QStringLiteral("EC"),
                                    1.0 + i % 5,
                                    2.0 + i % 11,
                                    2.0 + (i * 7) % 13};
    if (!C.BeginTransaction())
        throw std::runtime_error("no se pudo empezar la carga");
    fwbench::InsertarPorLotes(C, QStringLiteral("ARTICULO"), {"Codigo", "Descripcion"}, articulos, 100);
    fwbench::InsertarPorLotes(
        C, QStringLiteral("MOVIMTO"),
        {"Numero", "CodigoArticulo", "Fecha", "Hora", "TipoMovimiento", "Cantidad", "Precio", "PrecioMedio"},
        movimientos, 500);
    // Matches the activity of 100 that main gives the simulation.
    fwbench::EjecutarBench(C, QStringLiteral("UPDATE PARAPROD SET ActividadStandard = 100"));
    if (!C.Commit())
        throw std::runtime_error("no se pudo terminar la carga");
}

// The figures of one pass.
struct TCifras {
    // Nodos and Cantidades describe the structure for one unit of R, while Material and
    // Operaciones are costs for kUnidades units.
    qint64 Nodos = 0;
    double Cantidades = 0, Material = 0, Operaciones = 0;
};

// Starts at R with quantity 1 and multiplies quantities downwards. UNION ALL keeps an assembly
// once per path, which a plain UNION could merge. The casts give both halves the same column
// types, as PostgreSQL demands. The join on the route works because the loader stores empty text:
// NULL would match nothing. The recursion ends because lines only point to the next level.
const QString kArbolSql =
    QStringLiteral("WITH RECURSIVE arbol(Articulo, Ruta, Cantidad) AS ("
                   " SELECT CAST('R' AS VARCHAR(30)), CAST('' AS VARCHAR(10)), CAST(1 AS DOUBLE PRECISION)"
                   " UNION ALL SELECT CAST(c.CodigoComponente AS VARCHAR(30)), CAST(c.CodigoRutaComponente AS VARCHAR(10)),"
    " a.Cantidad * c.Cantidad"
                   " FROM arbol a JOIN COMPONEN c ON c.CodigoArticulo = a.Articulo AND c.CodigoRuta = a.Ruta)");

// Nodes found as a parent in COMPONEN are assemblies and bear operations; the others are parts and
// bear material. DISTINCT in conjuntos stops the join from multiplying nodes. Set-up counts once
// per node and execution by quantity: a node of quantity 6 costs, per operation, 30 * (0.1 * 60 +
// 0.5) = 195 for 10 units.
TCifras PasadaSql(fw::db::TDbConnection& C)
{
    TCifras r;
    // ROW_NUMBER keeps one movement per part, with Numero settling ties. P0 has several on its
    // last day at the same latest hour, and number 86000, the highest, gives its price of 11.
    const QString sql =
        kArbolSql
        + QStringLiteral(
            ", precios AS (SELECT CodigoArticulo, PrecioMedio FROM (SELECT CodigoArticulo, PrecioMedio, ROW_NUMBER() "
            "OVER (PARTITION BY CodigoArticulo ORDER BY Fecha DESC, Hora DESC, Numero DESC) AS n FROM MOVIMTO) m "
            "WHERE n = 1), conjuntos AS (SELECT DISTINCT CodigoArticulo, CodigoRuta FROM COMPONEN), "
            "nodos AS (SELECT a.Articulo, a.Ruta, a.Cantidad, CASE WHEN k.CodigoArticulo IS NULL THEN 0 ELSE 1 END "
            "AS Conjunto FROM arbol a LEFT JOIN conjuntos k ON k.CodigoArticulo = a.Articulo AND k.CodigoRuta = "
            "a.Ruta) "
            "SELECT (SELECT COUNT(*) FROM nodos), (SELECT SUM(Cantidad) FROM nodos), "
            "(SELECT SUM(n.Cantidad * ? * COALESCE(p.PrecioMedio, 0)) FROM nodos n "
            "LEFT JOIN precios p ON p.CodigoArticulo = n.Articulo WHERE n.Conjunto = 0), "
            "(SELECT SUM((COALESCE(pr.TarifaCTS, 0) + COALESCE(op.TarifaHoraria, 0)) * (o.TiempoEjecucionPrev * "
            "n.Cantidad * ? + o.TiempoPreparacionPrev)) FROM nodos n JOIN OPERCION o ON o.CodigoArticulo = "
            "n.Articulo AND o.CodigoRuta = n.Ruta LEFT JOIN PROCESO pr ON pr.Codigo = o.CodigoProceso LEFT JOIN "
            "OPERARIO op ON op.Codigo = o.CodigoOperario WHERE n.Conjunto = 1)");
    fw::db::TDbError error;
    // The values bind in the order of the question marks, first for material and then for
    // execution time. The four subselects make a single row, so the callback fills r once.
    const bool ok = C.ReadRows(sql, {kUnidades, kUnidades}, 4, [&](const QVariant* v) {
        r.Nodos = v[0].toLongLong();
        r.Cantidades = v[1].toDouble();
        r.Material = v[2].toDouble();
        r.Operaciones = v[3].toDouble();
    }, &error);
    if (!ok)
        throw std::runtime_error(("pasada SQL: " + error.Text).toStdString());
    return r;
}

// The margin is relative to A, but never below 1e-6, so figures near zero can still match. For
// 228,811 it is about 0.23. A NaN on either side compares as different.
bool Iguales(double A, double B)
{
    return std::fabs(A - B) <= 1e-6 * std::max(1.0, std::fabs(A));
}

} // namespace

int main(int argc, char** argv)
{
    fwbench::PrepararProcesoBench();
    QCoreApplication aplicacion(argc, argv);
    // The excess warning of a tree past 10,000 nodes is collected, not shown.
    fw::ui::TMessageService::Instance().GradoSilencioProceso = QStringLiteral("Silenciosa");
    int resultado = 0;
    try {
        fwbench::TEmpresaBench empresa{QStringLiteral(FW_SCHEMA_DIR)};
        TMDAlmacen* almacen = TMDAlmacen::CrearMDAlmacen(empresa.Servicios);
        TMDProduccion* md = TMDProduccion::CrearMDProduccion(empresa.Servicios);
        fw::db::TDbConnection& c = empresa.Conexion();
        CargarRuta(c);
        CargarMovimientos(c);
        // The rows have just been loaded in bulk, so PostgreSQL's planner needs fresh statistics
        // before anything is timed.
        if (empresa.PG)
            fwbench::EjecutarBench(c, QStringLiteral("ANALYZE"));
        const int veces = fwbench::VecesBench(7);

        produccion::TExplosionEstructura arbol;
        // The reader is made anew in each run, so its construction is timed and nothing it holds
        // passes to the next. The tree outlives the runs, and its last build is the one checked
        // below.
        const fwbench::TMedida construccion = fwbench::Medir(veces, [&] {
            produccion::TLecturasEstructura lecturas(c);
            arbol.Construir(lecturas, QStringLiteral("R"), QString(), produccion::TOpcionesExplosion());
        });
        // Sums every node, assemblies included, for one unit of R. Assemblies add up to 1 + 9 + 81
        // + 729 + 6,561 = 7,381 and each unit of them brings 30 parts, so the loaded data gives
        // 7,381 * 31 = 228,811.
        double cantidades = 0;
        for (const produccion::TNodoEstructura& n : arbol.Nodos())
            cantidades += n.Acumulada;

        produccion::TSimulacionCostes simulacion(c);
        produccion::TTotalesSimulacion totales;
        produccion::TOpcionesSimulacion opciones;
        opciones.Unidades = kUnidades;
        // The SQL pass has no activity factor, so its figures stand for the standard activity of
        // 100 only.
        opciones.Actividad = 100;
        // The totals are inside the timed step because the SQL pass also returns sums. The
        // simulation object is made once, outside the timing.
        const fwbench::TMedida coste = fwbench::Medir(veces, [&] {
            simulacion.Calcular(QStringLiteral("R"), QString(), opciones);
            totales = simulacion.Totales({});
        });

        TCifras sql;
        const fwbench::TMedida pasada = fwbench::Medir(veces, [&] { sql = PasadaSql(c); });

        const int nodos = arbol.Cuenta();
        std::printf("motor %s: %d nodos, %lld filas de simulación\n", empresa.PG ? "PostgreSQL" : "SQLite", nodos,
                    static_cast<long long>(simulacion.Filas().size()));
        // The cast to double keeps the fraction: 20 statements over 10,153 nodes print as 0.0020.
        std::printf("árbol:      %8.1f ms (CPU %8.1f), %5lld sentencias (%.4f por nodo), una construcción\n",
                    construccion.Ms, construccion.CpuMs, static_cast<long long>(construccion.Sentencias),
                    double(construccion.Sentencias) / nodos);
        std::printf("simulación: %8.1f ms (CPU %8.1f), %5lld sentencias (%.4f por nodo)\n", coste.Ms, coste.CpuMs,
                    static_cast<long long>(coste.Sentencias), double(coste.Sentencias) / nodos);
        std::printf("pasada SQL: %8.1f ms (CPU %8.1f), %5lld sentencias\n", pasada.Ms, pasada.CpuMs,
                    static_cast<long long>(pasada.Sentencias));
        // The floor of 0.001 ms avoids dividing by zero when the pass's CPU time is measured as 0.
        std::printf("razones: árbol %.2f, simulación %.2f (pared); %.2f, %.2f (CPU)\n", construccion.Ms / pasada.Ms,
                    coste.Ms / pasada.Ms, construccion.CpuMs / std::max(pasada.CpuMs, 0.001),
                    coste.CpuMs / std::max(pasada.CpuMs, 0.001));
        // Printed before the check, each as program/SQL, so a mismatch shows which figure differs.
        std::printf("cifras: nodos %d/%lld, cantidades %.4f/%.4f, material %.4f/%.4f, operaciones %.4f/%.4f\n", nodos,
                    static_cast<long long>(sql.Nodos), cantidades, sql.Cantidades, totales.CostoMaterial, sql.Material,
                    totales.CostoEjecucion + totales.CostoPreparacion, sql.Operaciones);
        // Node counts must match exactly, while sums get a margin because floating-point additions
        // in another order round differently. Execution and set-up are added since the SQL gives
        // them as one sum. The time ratios do not affect the exit code.
        if (nodos != sql.Nodos || !Iguales(cantidades, sql.Cantidades) || !Iguales(totales.CostoMaterial, sql.Material)
            || !Iguales(totales.CostoEjecucion + totales.CostoPreparacion, sql.Operaciones)) {
            std::printf("¡Las cifras no coinciden con la pasada SQL!\n");
            resultado = 1;
        }
        // Deleted in the reverse order of creation and while empresa, whose services they were
        // created with, is still alive; it is destroyed at the end of the try block.
        delete md;
        delete almacen;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        resultado = 1;
    }
    return resultado;
}
