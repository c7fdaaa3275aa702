// The tree of a project and the real value of its root order, on SQLite (or
// PostgreSQL with FW_BENCH_MOTOR=postgresql and the FW_PG_* variables).
//
// A timed command. It makes a company of its own with a project of 200
// orders (each order under the one of half its number) of 20 units each (7
// commercial, 6 external, 7 internal) and 10,000 work reports, and measures,
// FW_BENCH_VECES times (5 by default), median shown:
//   - TMDFabricacion::GetTreeViewOT of the root with every kind of unit
//     node, then ValoracionRealOrden of the root;
//   - beside it, one grouped SQL pass giving the same figures: the orders
//     with their parents, the three kinds of units of every order in one
//     statement each, and the root's value in one statement.
// The target is the module within 3 times the grouped pass. Wall and
// processor (this thread's) medians are shown, and the statements each side
// runs once.
#include "bench/EmpresaBench.h"
#include "bench/InsercionBench.h"
#include "platform/db/ContadorSentencias.h"
#include "platform/db/MemoriaProceso.h"
#include "platform/db/ZonaHoraria.h"
#include "platform/widgets/MessageService.h"
#include "production/TMDFabricacion.h"

#include <QApplication>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <cmath>
#include <cstdio>
#include <functional>
#include <stdexcept>

namespace {

// Both sizes feed the load and the checks at the end. Every order needs exactly 20 units, because
// the expected node count is worked out as kOrdenesBench * 21: one node for the order and one for
// each unit, 4,200 in all.
constexpr int kOrdenesBench = 200;
constexpr int kPartesBench = 10000;

// Builds all the rows in memory first and then writes the five tables inside one transaction. Any
// failure to begin or commit is thrown, and main turns it into exit code 1.
void CargarProyectoBench(fw::db::TDbConnection& C)
{
    QList<QVariantList> ordenes, com, ext, inte, partes;
    const QDateTime dia(QDate(2026, 6, 1), QTime(0, 0));
    for (int o = 1; o <= kOrdenesBench; ++o) {
        // Integer division makes the tree: order 1 gets parent 0, which no order has, so it is the
        // single root; 2 and 3 hang from 1, and 200 hangs from 100.
        ordenes << QVariantList{o, o / 2, QStringLiteral("Orden %1").arg(o), 0.5};
        for (int u = 1; u <= 20; ++u) {
            const QString unidad = QStringLiteral("%1").arg(u, 2, 10, QLatin1Char('0'));
            // The unit number alone decides the kind: 01 to 07 commercial, 08 to 13 external, 14
            // to 20 internal. The work reports below count on internal units starting at 14.
            if (u <= 7)
                com << QVariantList{o, unidad, QStringLiteral("ART%1").arg(u), QStringLiteral("Comercial"), 2.0, 30.0};
            else if (u <= 13)
                ext << QVariantList{o, unidad, QStringLiteral("EXT"), QStringLiteral("Externa"), 1.0};
            else
                inte << QVariantList{o, unidad, QStringLiteral("INT"), QStringLiteral("Interna"), 3.0, 20.0};
        }
    }
    for (int p = 1; p <= kPartesBench; ++p) {
        // The remainder spreads the reports evenly, 50 to each order. Order 1 gets those numbered
        // 200, 400 and so on up to 10,000; report 200 goes to its unit 18, since 200 % 7 is 4. The
        // unit is always between 14 and 20, so it always exists as an internal one.
        const int orden = 1 + p % kOrdenesBench;
        partes << QVariantList{p,
                               1 + p % 9,
                               orden,
                               QStringLiteral("%1").arg(14 + p % 7, 2, 10, QLatin1Char('0')),
                               dia.addDays(p % 60),
                               1.5,
                               30.0,
                               5.0,
                               10.0,
                               QStringLiteral("2")};
    }
    if (!C.BeginTransaction())
        throw std::runtime_error("no se pudo empezar la carga");
    // Values are matched to columns by position, so each name list must keep the order in which
    // its rows were filled above.
    fwbench::InsertarPorLotes(C, QStringLiteral("ORDENF"),
                              {"NumeroOrden", "OrdenPrincipal", "Descripcion", "PrecioKilometro"}, ordenes, 100);
    fwbench::InsertarPorLotes(C, QStringLiteral("UDADCOM"),
                              {"NumeroOrden", "Unidad", "CodigoArticulo", "Descripcion", "Cantidad", "Importe"}, com,
                              100);
    fwbench::InsertarPorLotes(C, QStringLiteral("UDADEXT"),
                              {"NumeroOrden", "Unidad", "CodigoOperacion", "Descripcion", "Cantidad"}, ext, 100);
    fwbench::InsertarPorLotes(C, QStringLiteral("UDADINT"),
                              {"NumeroOrden", "Unidad", "CodigoOperacion", "Descripcion", "Tiempo", "Tarifa"}, inte,
                              100);
    fwbench::InsertarPorLotes(C, QStringLiteral("PARTEF"),
                              {"NumeroParte", "CodigoOperario", "NumeroOrden", "Unidad", "Fecha", "Tiempo", "Importe",
                               "ImporteGastos", "Kilometros", "GradoAvance"},
                              partes, 100);
    if (!C.Commit())
        throw std::runtime_error("no se pudo terminar la carga");
}

} // namespace

int main(int argc, char** argv)
{
    fwbench::PrepararProcesoBench();
    // Must exist before the QTreeWidget below is built, since Qt widgets need a live QApplication.
    QApplication aplicacion(argc, argv);
    const int veces = fwbench::VecesBench(5);
    fw::ui::TMessageService::Instance().GradoSilencioProceso = QStringLiteral("Silenciosa");
    int resultado = 0;
    try {
        fwbench::TEmpresaBench empresa{QStringLiteral(FW_SCHEMA_DIR)};
        const bool pg = empresa.PG;
        TMDFabricacion* md = TMDFabricacion::CrearMDFabricacion(empresa.Servicios);
        fw::db::TDbConnection& c = empresa.Conexion();
        // The receipts the value reads, empty.
        empresa.CrearTablas({"ENTRADA", "LENTRADA"});
        CargarProyectoBench(c);
        const QString opciones = QStringLiteral("ConUdComerciales,ConUdExternas,ConUdInternas");

        // The same widget serves every repetition, so the final node count is right only if each
        // GetTreeViewOT call replaces the nodes of the one before.
        QTreeWidget arbol;
        double valor = 0;
        const auto modulo = [&] {
            md->GetTreeViewOT(QStringLiteral("1"), &arbol, opciones);
            valor = md->ValoracionRealOrden(1);
        };
        const fwbench::TMedida modulo_ms = fwbench::Medir(veces, modulo);
        // The statements are counted over one extra run outside the timing, as the difference of a
        // running counter, so the figure does not depend on the number of repetitions.
        const qint64 antesModulo = fw::db::SentenciasEjecutadas();
        modulo();
        const qint64 sentenciasModulo = fw::db::SentenciasEjecutadas() - antesModulo;
        int nodos = 0;
        // The iterator visits items at every depth, not just the top level, and yields null after
        // the last one.
        for (QTreeWidgetItemIterator it(&arbol); *it; ++it)
            ++nodos;

        double valorSql = 0;
        int filasSql = 0;
        const auto pasada = [&] {
            // Reset on each pass, or the repetitions would add up. One pass reads 200 + 1,400 +
            // 1,200 + 1,400 = 4,200 rows, one for each expected tree node; the value statement is
            // not counted.
            filasSql = 0;
            // The rows are fetched and counted but their values are dropped, so this side pays for
            // no tree building. A failed read throws with its SQL text, which ends the run.
            const auto leer = [&](const QString& Sql, const QVariantList& Valores, int Columnas) {
                if (!c.ReadRows(Sql, Valores, Columnas, [&](const QVariant*) { ++filasSql; }))
                    throw std::runtime_error(Sql.toStdString());
            };
            leer(QStringLiteral("SELECT NumeroOrden, OrdenPrincipal FROM ORDENF ORDER BY OrdenPrincipal, NumeroOrden"),
                 {}, 2);
            leer(QStringLiteral("SELECT NumeroOrden, Unidad, CodigoArticulo, Descripcion FROM UDADCOM "
                                "ORDER BY NumeroOrden, Unidad, CodigoArticulo, Descripcion"),
                 {}, 4);
            leer(QStringLiteral("SELECT NumeroOrden, Unidad, CodigoOperacion, Descripcion FROM UDADEXT "
                                "ORDER BY NumeroOrden, Unidad, CodigoOperacion, Descripcion"),
                 {}, 4);
            leer(QStringLiteral("SELECT NumeroOrden, Unidad, CodigoOperacion, Descripcion FROM UDADINT "
                                "ORDER BY NumeroOrden, Unidad, CodigoOperacion, Descripcion"),
                 {}, 4);
            // Each COALESCE is needed because SUM over no rows gives NULL, and one NULL term would
            // make the whole addition NULL. The slash in 'UE:1/%' keeps order 10 or 100 from
            // matching order 1. From the reports loaded here the last term is 50 × 30 = 1,500.
            valorSql = c.Scalar(QStringLiteral("SELECT (SELECT COALESCE(SUM(Importe), 0) FROM PARTMATF WHERE "
                                               "NumeroOrden = 1) + (SELECT COALESCE(SUM(L.Importe), 0) FROM LENTRADA L "
                                               "INNER JOIN ENTRADA E ON E.NumeroRegistro = L.NumeroRegistro WHERE "
                                               "L.Destino LIKE 'UE:1/%') + (SELECT COALESCE(SUM(P.Importe), 0) "
                                               "FROM PARTEF P WHERE P.NumeroOrden = 1)"))
                           .toDouble();
        };
        const fwbench::TMedida sql_ms = fwbench::Medir(veces, pasada);
        const qint64 antesSql = fw::db::SentenciasEjecutadas();
        pasada();
        const qint64 sentenciasSql = fw::db::SentenciasEjecutadas() - antesSql;
        std::printf("motor %s: %d órdenes, %d partes; árbol de %d nodos, valor de la raíz %.2f (SQL %.2f)\n",
                    pg ? "PostgreSQL" : "SQLite", kOrdenesBench, kPartesBench, nodos, valor, valorSql);
        // The ratio is module time over SQL time, so 3.00 or less meets the target. It is only
        // printed and does not affect the exit code.
        std::printf("árbol con unidades + valoración: %9.1f ms   pasada SQL agrupada (%d filas): %9.1f ms   %.2f ×\n",
                    modulo_ms.Ms, filasSql, sql_ms.Ms, modulo_ms.Ms / sql_ms.Ms);
        // With PostgreSQL the server's work is done in another process, so it shows in the wall
        // time but not in this thread's processor time.
        std::printf("tiempo de proceso (CPU):         %9.1f ms   pasada SQL agrupada:            %9.1f ms   %.2f ×\n",
                    modulo_ms.CpuMs, sql_ms.CpuMs, modulo_ms.CpuMs / sql_ms.CpuMs);
        std::printf("sentencias: árbol + valoración %lld, pasada agrupada %lld\n",
                    static_cast<long long>(sentenciasModulo), static_cast<long long>(sentenciasSql));
        // Both sides must agree for the timings to mean anything. The value is compared with a
        // small tolerance because sums of doubles may round differently; the figures are already
        // printed when a mismatch sets exit code 1.
        if (nodos != kOrdenesBench * 21 || std::abs(valor - valorSql) > 1e-6)
            resultado = 1;
        // Deleted inside the block, while empresa, whose Servicios it was created with, is still
        // alive.
        delete md;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_proyectos: %s\n", e.what());
        resultado = 1;
    }
    return resultado;
}
