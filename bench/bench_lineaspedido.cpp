// The lines of one purchase order as its window's grid pages through them,
// with the quantity still to receive of each line, on SQLite (or PostgreSQL
// with FW_BENCH_MOTOR=postgresql and the FW_PG_* variables).
//
// A timed command. It makes a company of its own with one order of 2,000
// lines and 5,000 receipt lines against them (two or three per line), and
// measures, FW_BENCH_VECES times (5 by default), median shown:
//   - the grid's walk: the lines read through the keyed table a page of 30
//     at a time (the rows around the current one, as the grid asks for
//     them), each line's pending quantity and its article's units from the
//     page cache the window keeps, which reads the pending quantities of a
//     page in one statement, and more pages a statement while the walk goes
//     on, and the units of the articles not yet known in one statement
//     more, as the window's does;
//   - the same walk with the pending quantity read line by line (one
//     statement per line, as a calculated field without the cache would);
//   - the walk alone, without pending quantities (what paging costs);
//   - one SELECT of the 2,000 lines with their received sums;
//   - the order's own window (TfCCOMPEDI) on the same order: its grid paged
//     down from the first line to the last, each page's cells painted (the
//     roles a view asks of every cell: text, colours, font, alignment), and
//     the first page alone after a refresh; statements counted, so that a
//     page drawn again or a cell painted shows any statement it costs.
// The target is the paged walk within 3 times the single SELECT; the walk
// and the SELECT must give the same pending quantities (the command fails
// otherwise), and the statements of the cache are counted.
// Each figure is given as the median wall time, the median CPU time of the
// process (the client's; PostgreSQL's server work is not in it) and the
// statements the program asked for. Each measured step is a function of
// its own (Fase...), so that callgrind's inclusive costs tell them apart.
#include "bench/EmpresaBench.h"
#include "bench/InsercionBench.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "platform/db/ContadorSentencias.h"
#include "platform/db/MemoriaProceso.h"
#include "platform/db/ZonaHoraria.h"
#include "platform/widgets/MessageService.h"
#include "purchasing/PendientesPedidoPagina.h"
#include "purchasing/TMDCompras.h"
#include "purchasing/TfCCOMPEDI.h"
#include "warehouse/FuncionesPedidos.h"
#include "warehouse/TMDAlmacen.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kLineasPedidoBench = 2000;
constexpr int kEntradasBench = 5000;
constexpr int kFilasPagina = 30;
constexpr int kPedidoBench = 7;
constexpr int kArticulosBench = 50;
constexpr int kPaginasAnticipadas = 64;

void CargarPedidoBench(fw::db::TDbConnection& C)
{
    const QDateTime dia(QDate(2026, 6, 1), QTime(0, 0));
    QList<QVariantList> pedido{{kPedidoBench, dia, 7, 1, 1.0, QStringLiteral("Pendiente")}};
    QList<QVariantList> articulos, lineas, entradas;
    for (int a = 0; a < kArticulosBench; ++a)
        articulos << QVariantList{QStringLiteral("ART%1").arg(a), QStringLiteral("Artículo %1").arg(a),
                                  QStringLiteral("UD")};
    for (int l = 1; l <= kLineasPedidoBench; ++l)
        lineas << QVariantList{kPedidoBench, l, QStringLiteral("ART%1").arg(l % kArticulosBench), 10.0 + l % 7, 1.0,
                               21.0, 0.0, l % 10 == 0 ? QStringLiteral("Terminado") : QStringLiteral("Pendiente")};
    // Two receipts for each line and a third for every other one.
    int linea = 0;
    for (int e = 1; e <= kEntradasBench; ++e) {
        linea = linea % kLineasPedidoBench + 1;
        entradas << QVariantList{1 + (e - 1) / 100, (e - 1) % 100 + 1,
                                 QStringLiteral("ART%1").arg(linea % kArticulosBench), 1.0 + e % 3, kPedidoBench,
                                 linea};
    }
    if (!C.BeginTransaction())
        throw std::runtime_error("no se pudo empezar la carga");
    fwbench::InsertarPorLotes(C, QStringLiteral("ARTICULO"), {"Codigo", "Descripcion", "UnidadMedida"}, articulos,
                              kArticulosBench);
    fwbench::InsertarPorLotes(C, QStringLiteral("PEDIDOC"),
                              {"NumeroPedido", "Fecha", "CodigoProveedor", "CodigoMoneda", "Cambio", "Estado"}, pedido,
                              1);
    fwbench::InsertarPorLotes(C, QStringLiteral("LPEDIDOC"),
                              {"NumeroPedido", "Linea", "CodigoArticulo", "Cantidad", "Importe", "PorcentajeIVA",
                               "PorcentajeRgo", "Estado"},
                              lineas, 200);
    fwbench::InsertarPorLotes(C, QStringLiteral("LENTRADA"),
                              {"NumeroRegistro", "Linea", "CodigoArticulo", "Cantidad", "NumeroPedido", "LineaPedido"},
                              entradas, 200);
    if (!C.Commit())
        throw std::runtime_error("no se pudo terminar la carga");
}

// The grid's walk over the order's lines: pages of kFilasPagina rows, each
// row's calculated pending quantity as OnCalcFields gives it.
QHash<int, double> RecorrerPaginas(TZRBTable& Lineas)
{
    QHash<int, double> r;
    Lineas.First();
    while (true) {
        const fw::dataset::TVentanaFilas pagina = Lineas.FilasAlrededor(0, kFilasPagina - 1);
        for (const auto& fila : pagina.Filas)
            r.insert(fila.at(1).toInt(), fila.last().toDouble());
        if (Lineas.MoveBy(kFilasPagina) < kFilasPagina)
            break;
    }
    return r;
}

// The medians of a measured step: wall and CPU milliseconds, and the
// statements one run asked for.
using fwbench::Medir;
using fwbench::TMedida;

// The measured steps, apart for the profiler.
[[gnu::noinline]] QHash<int, double> FasePaginada(TZRBTable& Lineas, compras::TPendientesPedidoPagina& Cache)
{
    Cache.Olvidar();
    return RecorrerPaginas(Lineas);
}
[[gnu::noinline]] QHash<int, double> FasePorLinea(TZRBTable& Lineas)
{
    return RecorrerPaginas(Lineas);
}
[[gnu::noinline]] void FaseSinPendientes(TZRBTable& Lineas)
{
    RecorrerPaginas(Lineas);
}
[[gnu::noinline]] QHash<int, double> FaseSelect(fw::db::TDbConnection& C)
{
    QHash<int, double> sql;
    fw::db::TDbError error;
    if (!C.ReadRows(QStringLiteral("SELECT L.Linea, L.Estado, L.Cantidad, COALESCE(R.Recibida, 0) FROM "
                                   "LPEDIDOC L LEFT JOIN (SELECT LineaPedido, SUM(Cantidad) AS Recibida FROM "
                                   "LENTRADA WHERE NumeroPedido = ? GROUP BY LineaPedido) R ON R.LineaPedido "
                                   "= L.Linea WHERE L.NumeroPedido = ? ORDER BY L.Linea"),
                    {kPedidoBench, kPedidoBench}, 4,
                    [&](const QVariant* v) {
                        const QString estado = v[1].toString().trimmed();
                        const double p = v[2].toDouble() - v[3].toDouble();
                        sql.insert(v[0].toInt(),
                                   (estado == QLatin1String("Pendiente") || estado == QLatin1String("Previsto")) && p > 0
                                       ? p
                                       : 0.0);
                    },
                    &error))
        throw std::runtime_error(error.Text.toStdString());
    return sql;
}

bool MismosPendientes(const QHash<int, double>& A, const QHash<int, double>& B)
{
    if (A.size() != B.size())
        return false;
    for (auto it = A.cbegin(); it != A.cend(); ++it)
        if (!B.contains(it.key()) || std::abs(B.value(it.key()) - it.value()) > 1e-9)
            return false;
    return true;
}

// The roles a view asks of each cell it paints.
constexpr int kRolesCelda[] = {Qt::FontRole,     Qt::TextAlignmentRole, Qt::ForegroundRole, Qt::CheckStateRole,
                               Qt::DecorationRole, Qt::DisplayRole,      Qt::BackgroundRole};

// Every cell of the rows the grid shows, painted; answers the rows.
int PintarRejilla(TZRBDBGrid& Rejilla)
{
    const QAbstractItemModel* modelo = Rejilla.model();
    const int filas = std::min(modelo->rowCount(), Rejilla.FilasVisibles());
    for (int f = 0; f < filas; ++f)
        for (int c = 0; c < modelo->columnCount(); ++c)
            for (const int rol : kRolesCelda)
                modelo->data(modelo->index(f, c), rol);
    return filas;
}

// The window's grid paged down from the first line to the last, each page
// painted; answers the rows painted.
[[gnu::noinline]] int FaseVentana(TfCCOMPEDI& Ventana)
{
    Ventana.Table2->Refresh();
    Ventana.Table2->First();
    int pintadas = 0;
    const int pagina = Ventana.Rejilla->FilasVisibles();
    while (true) {
        pintadas += PintarRejilla(*Ventana.Rejilla);
        if (Ventana.Table2->MoveBy(pagina) < pagina)
            break;
    }
    return pintadas;
}

// The first page after a refresh, painted.
[[gnu::noinline]] int FasePrimeraPaginaVentana(TfCCOMPEDI& Ventana)
{
    Ventana.Table2->Refresh();
    Ventana.Table2->First();
    return PintarRejilla(*Ventana.Rejilla);
}

} // namespace

int main(int argc, char** argv)
{
    fwbench::PrepararProcesoBench();
    QApplication aplicacion(argc, argv);
    const int veces = fwbench::VecesBench(5);
    fw::ui::TMessageService::Instance().GradoSilencioProceso = QStringLiteral("Silenciosa");
    int resultado = 0;
    try {
        fwbench::TEmpresaBench empresa{QStringLiteral(FW_SCHEMA_DIR), &aplicacion};
        const bool pg = empresa.PG;
        fw::db::TDbConnection& c = empresa.Conexion();
        empresa.CrearTablas({"PEDIDOC", "LPEDIDOC", "LENTRADA", "ARTICULO"});
        CargarPedidoBench(c);

        TZRBTable lineas;
        lineas.SetConnection(empresa.Servicios->Database());
        lineas.SetTableName(QStringLiteral("LPEDIDOC"));
        lineas.CreateField(QStringLiteral("PendienteRecibirLinea"), fw::dataset::TFieldKind::Calculated,
                           fw::db::TColumnKind::Decimal);
        lineas.SetRange({kPedidoBench}, {kPedidoBench});
        lineas.Open();
        TMDAlmacen::CrearMDAlmacen(empresa.Servicios);
        // Read-ahead as the window's: up to 64 pages a statement while the
        // walk goes on.
        compras::TPendientesPedidoPagina cache(kFilasPagina, kPaginasAnticipadas);
        bool porPagina = true;
        bool sinPendientes = false;
        int sentenciasPorLinea = 0;
        lineas.OnCalcFields = [&](fw::dataset::TDataSet& D) {
            const int linea = D.FieldByName(QStringLiteral("Linea"))->AsInteger();
            double pendiente = 0;
            if (sinPendientes) {
                pendiente = 0;
            } else if (porPagina) {
                pendiente = cache.Pendiente(c, kPedidoBench, linea);
                // The units, as the window's calculated field asks for them.
                cache.Unidades(c, *MDAlmacen, kPedidoBench, linea,
                               D.FieldByName(QStringLiteral("CodigoArticulo"))->AsString());
            } else {
                ++sentenciasPorLinea;
                pendiente = fw::funciones::fnTalven_CantidadPteRecibirPedido(c, kPedidoBench, linea);
            }
            D.FieldByName(QStringLiteral("PendienteRecibirLinea"))->SetAsFloat(pendiente);
        };

        QHash<int, double> paginado, linea, sql;
        int lecturasCache = 0, lecturasArticulos = 0;
        const TMedida mPaginado = Medir(veces, [&] {
            const int antes = cache.Lecturas();
            const int articulosAntes = cache.LecturasArticulos();
            paginado = FasePaginada(lineas, cache);
            lecturasCache = cache.Lecturas() - antes;
            lecturasArticulos = cache.LecturasArticulos() - articulosAntes;
        });
        porPagina = false;
        const TMedida mLinea = Medir(veces, [&] {
            sentenciasPorLinea = 0;
            linea = FasePorLinea(lineas);
        });
        sinPendientes = true;
        const TMedida mRecorrido = Medir(veces, [&] { FaseSinPendientes(lineas); });
        const TMedida mSql = Medir(veces, [&] { sql = FaseSelect(c); });

        lineas.Close();

        // The order's window on the same order, its grid as tall as the
        // window's own size gives it (FW_BENCH_VENTANA=0 leaves it out, for
        // a profile of the rest).
        const bool conVentana = qEnvironmentVariable("FW_BENCH_VENTANA") != QLatin1String("0");
        TMDCompras::CrearMDCompras(empresa.Servicios);
        QWidget raiz;
        raiz.resize(1200, 800);
        auto* ventana = new TfCCOMPEDI(&raiz);
        raiz.show();
        QCoreApplication::processEvents();
        ventana->Table1->Refresh();
        if (!ventana->Table1->FindKey({kPedidoBench}))
            throw std::runtime_error("no se encuentra el pedido en su ventana");
        int pintadas = 0, primera = 0;
        TMedida mVentana, mPrimera;
        if (conVentana) {
            mVentana = Medir(veces, [&] { pintadas = FaseVentana(*ventana); });
            mPrimera = Medir(veces, [&] { primera = FasePrimeraPaginaVentana(*ventana); });
        }

        const bool iguales = MismosPendientes(paginado, sql) && MismosPendientes(linea, sql);
        std::printf("motor %s: un pedido de %d líneas, %d líneas de entrada, páginas de %d filas\n",
                    pg ? "PostgreSQL" : "SQLite", kLineasPedidoBench, kEntradasBench, kFilasPagina);
        const auto fila = [&](const char* Titulo, const TMedida& M) {
            std::printf("%-42s %9.1f ms (%.2f ×)  CPU %9.1f ms (%.2f ×)  %6lld sentencias\n", Titulo, M.Ms,
                        M.Ms / mSql.Ms, M.CpuMs, M.CpuMs / mSql.CpuMs, static_cast<long long>(M.Sentencias));
        };
        fila("rejilla paginada, pendientes por página", mPaginado);
        fila("rejilla paginada, pendientes por línea", mLinea);
        fila("rejilla paginada, sin pendientes", mRecorrido);
        fila("un SELECT de las líneas con lo recibido", mSql);
        std::printf("sentencias de pendientes: %d paginadas (y %d de artículos), %d por línea; %s\n", lecturasCache,
                    lecturasArticulos, sentenciasPorLinea, iguales ? "mismos pendientes" : "PENDIENTES DISTINTOS");
        if (conVentana) {
            std::printf("ventana del pedido, páginas de %d filas pintadas (%d filas en total):\n",
                        ventana->Rejilla->FilasVisibles(), pintadas);
            fila("rejilla de la ventana, todas las páginas", mVentana);
            std::printf("%-42s %9.1f ms  CPU %9.1f ms  %6lld sentencias (%d filas)\n",
                        "rejilla de la ventana, primera página", mPrimera.Ms, mPrimera.CpuMs,
                        static_cast<long long>(mPrimera.Sentencias), primera);
        }
        if (!iguales)
            resultado = 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_lineaspedido: %s\n", e.what());
        resultado = 1;
    }
    return resultado;
}
