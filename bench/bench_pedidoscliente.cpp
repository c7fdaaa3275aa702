// The lines of one customer order as its window's grid pages through them,
// with the quantity still to ship of each line, on SQLite (or PostgreSQL
// with FW_BENCH_MOTOR=postgresql and the FW_PG_* variables).
//
// A timed command. It makes a company of its own with one order of 2,000
// lines and 5,000 delivery-note lines against them (two or three per line),
// and measures, FW_BENCH_VECES times (5 by default), median shown:
//   - the grid's walk with the pending-to-ship column from the page cache
//     the order window keeps (one statement per page of 50 lines);
//   - the same walk with the column read line by line (what the calculated
//     field did before: the per-line rule, several statements a line);
//   - the walk alone, without the column;
//   - one SELECT of the 2,000 lines with their shipped sums.
// Both walks must give the same quantities (the command fails otherwise).
// Each figure is the median wall time, the median CPU time of the process
// and the statements the program asked for; each step is a function of its
// own (Fase...) for callgrind.
#include "bench/EmpresaBench.h"
#include "bench/InsercionBench.h"
#include "data/TZRBTable.h"
#include "helpers/PaginaLineas.h"
#include "platform/widgets/MessageService.h"
#include "warehouse/FuncionesPedidos.h"

#include <QApplication>
#include <QHash>

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace benchPedidosCliente {

constexpr int kLineasPedidoCli = 2000;
constexpr int kAlbaranesCli = 5000;
constexpr int kFilasPaginaCli = 30; // the rows the grid asks for at a time
constexpr int kLineasCacheCli = 50; // the window's page of pending quantities
constexpr int kPedidoCli = 7;

void CargarPedidoCli(fw::db::TDbConnection& C)
{
    const QDateTime dia(QDate(2026, 6, 1), QTime(0, 0));
    QList<QVariantList> pedido{{kPedidoCli, dia, 7, 1, 1.0, QStringLiteral("Pendiente")}};
    QList<QVariantList> lineas, albaranes;
    for (int l = 1; l <= kLineasPedidoCli; ++l)
        lineas << QVariantList{kPedidoCli, l, QStringLiteral("A"), 10.0 + l % 7, 1.0, 21.0, 0.0,
                               l % 10 == 0 ? QStringLiteral("Terminado") : QStringLiteral("Pendiente")};
    int linea = 0;
    for (int a = 1; a <= kAlbaranesCli; ++a) {
        linea = linea % kLineasPedidoCli + 1;
        albaranes << QVariantList{1 + (a - 1) / 100, (a - 1) % 100 + 1, QStringLiteral("A"), 1.0 + a % 3,
                                  kPedidoCli, linea};
    }
    if (!C.BeginTransaction())
        throw std::runtime_error("no se pudo empezar la carga");
    fwbench::InsertarPorLotes(C, QStringLiteral("PEDIDO"),
                              {"NumeroRegistro", "Fecha", "CodigoCliente", "CodigoMoneda", "Cambio", "Estado"}, pedido,
                              1);
    fwbench::InsertarPorLotes(C, QStringLiteral("LPEDIDO"),
                              {"NumeroRegistro", "Linea", "CodigoArticulo", "Cantidad", "Importe", "PorcentajeIVA",
                               "PorcentajeRgo", "Estado"},
                              lineas, 200);
    fwbench::InsertarPorLotes(C, QStringLiteral("LALBARAN"),
                              {"NumeroAlbaran", "Linea", "CodigoArticulo", "Cantidad", "NumeroRegistro",
                               "LineaRegistro"},
                              albaranes, 200);
    if (!C.Commit())
        throw std::runtime_error("no se pudo terminar la carga");
}

QHash<int, double> RecorrerPaginasCli(TZRBTable& Lineas)
{
    QHash<int, double> r;
    Lineas.First();
    while (true) {
        const fw::dataset::TVentanaFilas pagina = Lineas.FilasAlrededor(0, kFilasPaginaCli - 1);
        for (const auto& fila : pagina.Filas)
            r.insert(fila.at(1).toInt(), fila.last().toDouble());
        if (Lineas.MoveBy(kFilasPaginaCli) < kFilasPaginaCli)
            break;
    }
    return r;
}

[[gnu::noinline]] QHash<int, double> FasePaginadaCli(TZRBTable& Lineas, fw::TPaginaLineas<double>& Cache)
{
    Cache.Olvidar();
    return RecorrerPaginasCli(Lineas);
}
[[gnu::noinline]] QHash<int, double> FasePorLineaCli(TZRBTable& Lineas)
{
    return RecorrerPaginasCli(Lineas);
}
[[gnu::noinline]] void FaseSinPendientesCli(TZRBTable& Lineas)
{
    RecorrerPaginasCli(Lineas);
}
[[gnu::noinline]] void FaseSelectCli(fw::db::TDbConnection& C)
{
    fw::db::TDbError error;
    int filas = 0;
    if (!C.ReadRows(QStringLiteral("SELECT L.Linea, L.Estado, L.Cantidad, COALESCE(A.Enviada, 0) FROM LPEDIDO L "
                                   "LEFT JOIN (SELECT LineaRegistro, SUM(Cantidad) AS Enviada FROM LALBARAN WHERE "
                                   "NumeroRegistro = ? GROUP BY LineaRegistro) A ON A.LineaRegistro = L.Linea WHERE "
                                   "L.NumeroRegistro = ? ORDER BY L.Linea"),
                    {kPedidoCli, kPedidoCli}, 4, [&](const QVariant*) { ++filas; }, &error))
        throw std::runtime_error(error.Text.toStdString());
}

bool MismosPendientesCli(const QHash<int, double>& A, const QHash<int, double>& B)
{
    if (A.size() != B.size())
        return false;
    for (auto it = A.cbegin(); it != A.cend(); ++it)
        if (!B.contains(it.key()) || std::abs(B.value(it.key()) - it.value()) > 1e-9)
            return false;
    return true;
}

} // namespace benchPedidosCliente

int main(int argc, char** argv)
{
    using namespace benchPedidosCliente;
    using fwbench::Medir;
    using fwbench::TMedida;
    fwbench::PrepararProcesoBench();
    QApplication aplicacion(argc, argv);
    const int veces = fwbench::VecesBench(5);
    fw::ui::TMessageService::Instance().GradoSilencioProceso = QStringLiteral("Silenciosa");
    int resultado = 0;
    try {
        fwbench::TEmpresaBench empresa{QStringLiteral(FW_SCHEMA_DIR)};
        fw::db::TDbConnection& c = empresa.Conexion();
        empresa.CrearTablas({"PARAGENE", "PEDIDO", "LPEDIDO", "ALBARAN", "LALBARAN", "ARTICULO"});
        CargarPedidoCli(c);

        TZRBTable lineas;
        lineas.SetConnection(empresa.Servicios->Database());
        lineas.SetTableName(QStringLiteral("LPEDIDO"));
        lineas.CreateField(QStringLiteral("PendienteEnviarLinea"), fw::dataset::TFieldKind::Calculated,
                           fw::db::TColumnKind::Decimal);
        lineas.SetRange({kPedidoCli}, {kPedidoCli});
        lineas.Open();
        fw::TPaginaLineas<double> cache(kLineasCacheCli);
        enum class TModo { Pagina, Linea, Nada } modo = TModo::Pagina;
        lineas.OnCalcFields = [&](fw::dataset::TDataSet& D) {
            const int linea = D.FieldByName(QStringLiteral("Linea"))->AsInteger();
            double pendiente = 0;
            if (modo == TModo::Pagina)
                pendiente = cache.Valor(kPedidoCli, linea, [&c](int Desde, int Hasta) {
                    return fw::funciones::CantidadesPteEnviarPedido(c, kPedidoCli, Desde, Hasta);
                });
            else if (modo == TModo::Linea)
                pendiente = fw::funciones::fnTalven_CantidadPteEnviarPedido(c, kPedidoCli, linea);
            D.FieldByName(QStringLiteral("PendienteEnviarLinea"))->SetAsFloat(pendiente);
        };

        QHash<int, double> paginado, porLinea;
        int lecturas = 0;
        const TMedida mPaginado = Medir(veces, [&] {
            const int antes = cache.Lecturas();
            paginado = FasePaginadaCli(lineas, cache);
            lecturas = cache.Lecturas() - antes;
        });
        modo = TModo::Linea;
        const TMedida mLinea = Medir(veces, [&] { porLinea = FasePorLineaCli(lineas); });
        modo = TModo::Nada;
        const TMedida mRecorrido = Medir(veces, [&] { FaseSinPendientesCli(lineas); });
        const TMedida mSql = Medir(veces, [&] { FaseSelectCli(c); });

        const bool iguales = MismosPendientesCli(paginado, porLinea) && paginado.size() == kLineasPedidoCli;
        std::printf("motor %s: un pedido de cliente de %d líneas, %d líneas de albarán, páginas de %d líneas\n",
                    empresa.PG ? "PostgreSQL" : "SQLite", kLineasPedidoCli, kAlbaranesCli, kLineasCacheCli);
        const auto fila = [&](const char* Titulo, const TMedida& M) {
            std::printf("%-44s %9.1f ms (%.2f ×)  CPU %9.1f ms (%.2f ×)  %6lld sentencias\n", Titulo, M.Ms,
                        M.Ms / mSql.Ms, M.CpuMs, M.CpuMs / mSql.CpuMs, static_cast<long long>(M.Sentencias));
        };
        fila("rejilla paginada, pendientes por página", mPaginado);
        fila("rejilla paginada, pendientes por línea", mLinea);
        fila("rejilla paginada, sin pendientes", mRecorrido);
        fila("un SELECT de las líneas con lo enviado", mSql);
        std::printf("lecturas de la caché: %d; %s\n", lecturas,
                    iguales ? "mismos pendientes" : "PENDIENTES DISTINTOS");
        if (!iguales)
            resultado = 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_pedidoscliente: %s\n", e.what());
        resultado = 1;
    }
    return resultado;
}
