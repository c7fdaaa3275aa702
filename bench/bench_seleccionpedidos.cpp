// The article-and-quantity spread of "Seleccionar los Pedidos a
// Incorporar", on SQLite (or PostgreSQL with FW_BENCH_MOTOR=postgresql and
// the FW_PG_* variables).
//
// A timed command. It makes a company of its own with one customer holding
// 2,000 pending lines of one article over 300 orders (a fifth of them
// shipped in part by delivery notes) and measures, FW_BENCH_VECES times (7
// by default), median shown:
//   - TfFACTIPED::RepartirCantidad of a quantity that takes every line
//     (what each line still has to ship, the rows made);
//   - the reference: one query of those lines, read whole.
// Each figure is the median wall time, the median CPU time of the process
// and the statements the program asked for; each step is a function of its
// own (Fase...) for callgrind.
#include "bench/EmpresaBench.h"
#include "bench/InsercionBench.h"
#include "platform/widgets/MessageService.h"
#include "sales/TMDFacturacion.h"
#include "sales/TMDPedidos.h"
#include "sales/TfFACTIPED.h"
#include "warehouse/TMDAlmacen.h"

#include <QApplication>

#include <cstdio>
#include <stdexcept>

namespace benchSeleccionPedidos {

constexpr int kClienteSel = 7;
constexpr int kPedidosSel = 300;
constexpr int kLineasSel = 2000;

void CargarSel(fw::db::TDbConnection& C)
{
    const QDateTime dia(QDate(2026, 3, 1), QTime(0, 0));
    QList<QVariantList> pedidos, lineas, albaranes;
    for (int p = 1; p <= kPedidosSel; ++p)
        pedidos << QVariantList{p, dia, kClienteSel, 1, 1.0, QStringLiteral("Pendiente")};
    for (int i = 0; i < kLineasSel; ++i) {
        const int pedido = 1 + i % kPedidosSel;
        const int linea = 1 + i / kPedidosSel;
        lineas << QVariantList{pedido,      linea, QStringLiteral("A"), 5.0, 10.0, 50.0, 21.0, QStringLiteral("Pendiente"),
                               dia.addDays(i % 90), kClienteSel, QStringLiteral("")};
        if (i % 5 == 0)
            albaranes << QVariantList{1 + i / 5 / 100, 1 + i / 5 % 100, kClienteSel, QStringLiteral("A"), 2.0, 20.0,
                                      pedido, linea};
    }
    if (!C.BeginTransaction())
        throw std::runtime_error("no se pudo empezar la carga");
    fwbench::InsertarPorLotes(C, QStringLiteral("PEDIDO"),
                              {"NumeroRegistro", "Fecha", "CodigoCliente", "CodigoMoneda", "Cambio", "Estado"}, pedidos,
                              100);
    fwbench::InsertarPorLotes(C, QStringLiteral("LPEDIDO"),
                              {"NumeroRegistro", "Linea", "CodigoArticulo", "Cantidad", "Precio", "Importe",
                               "PorcentajeIVA", "Estado", "FechaEntrega", "CodigoCliente", "Version"},
                              lineas, 500);
    fwbench::InsertarPorLotes(C, QStringLiteral("LALBARAN"),
                              {"NumeroAlbaran", "Linea", "CodigoCliente", "CodigoArticulo", "Cantidad", "Importe",
                               "NumeroRegistro", "LineaRegistro"},
                              albaranes, 500);
    const auto sql = [&](const QString& S) {
        if (!C.Exec(S).Ok())
            throw std::runtime_error(S.toStdString());
    };
    sql(QStringLiteral("INSERT INTO CLIENTE (Codigo, Nombre) VALUES (7, 'Cliente')"));
    sql(QStringLiteral("INSERT INTO ARTICULO (Codigo, Descripcion) VALUES ('A', 'Pieza')"));
    sql(QStringLiteral("INSERT INTO PARAGENE (IdRegistro, CantidadUdAltVenta) VALUES (1, 'NO')"));
    if (!C.Commit())
        throw std::runtime_error("no se pudo terminar la carga");
}

int FaseRepartoSel(TfFACTIPED& D)
{
    D.ListaPedidoAFiltrar.clear();
    return int(D.RepartirCantidad(kClienteSel, QStringLiteral("A"), QStringLiteral(""), 1e9, 0, 0).size());
}

// The reference: the same lines read once by one query.
int FaseLecturaSel(fw::db::TDbConnection& C)
{
    int filas = 0;
    C.ReadRows(QStringLiteral("SELECT NumeroRegistro, Linea, CodigoArticulo, Descripcion, FechaEntrega, Estado, "
                              "SuLineaPedido, Version, NumeroOrden, Cantidad FROM LPEDIDO WHERE CodigoArticulo = ? AND "
                              "Estado = 'Pendiente' AND Version = ? AND CodigoCliente = ? ORDER BY FechaEntrega, "
                              "NumeroRegistro, Linea"),
               {QStringLiteral("A"), QStringLiteral(""), kClienteSel}, 10, [&](const QVariant*) { ++filas; });
    return filas;
}

} // namespace benchSeleccionPedidos

int main(int argc, char** argv)
{
    using namespace benchSeleccionPedidos;
    using fwbench::Medir;
    using fwbench::TMedida;
    fwbench::PrepararProcesoBench();
    QApplication aplicacion(argc, argv);
    const int veces = fwbench::VecesBench(7);
    fw::ui::TMessageService::Instance().GradoSilencioProceso = QStringLiteral("Silenciosa");
    int resultado = 0;
    try {
        fwbench::TEmpresaBench empresa{QStringLiteral(FW_SCHEMA_DIR)};
        fw::db::TDbConnection& c = empresa.Conexion();
        empresa.CrearTablas({"PARAGENE", "PARAFACT", "PARAPEDI", "SERIE", "MONEDA", "CLIENTE", "ARTICULO", "PEDIDO",
                             "LPEDIDO", "ALBARAN", "LALBARAN"});
        TModuloDatos::DecimalesMonedaBase = 2;
        TMDAlmacen* almacen = TMDAlmacen::CrearMDAlmacen(empresa.Servicios);
        TMDFacturacion* facturacion = TMDFacturacion::CrearMDFacturacion(empresa.Servicios);
        TMDPedidos* pedidos = TMDPedidos::CrearMDPedidos(empresa.Servicios);
        CargarSel(c);
        int filas = 0, referencia = 0;
        {
            TfFACTIPED dialogo;
            const TMedida mReparto = Medir(veces, [&] { filas = FaseRepartoSel(dialogo); });
            const TMedida mRef = Medir(veces, [&] { referencia = FaseLecturaSel(c); });
            std::printf("motor %s: un cliente con %d líneas pendientes de un artículo en %d pedidos\n",
                        empresa.PG ? "PostgreSQL" : "SQLite", kLineasSel, kPedidosSel);
            const auto fila = [&](const char* Titulo, const TMedida& M) {
                std::printf("%-44s %9.2f ms (%.2f ×)  CPU %9.2f ms (%.2f ×)  %6lld sentencias\n", Titulo, M.Ms,
                            M.Ms / mRef.Ms, M.CpuMs, M.CpuMs / mRef.CpuMs, static_cast<long long>(M.Sentencias));
            };
            fila("reparto por artículo y cantidad", mReparto);
            fila("una consulta de esas líneas", mRef);
            std::printf("filas repartidas %d; líneas leídas %d\n", filas, referencia);
        }
        if (filas != kLineasSel || referencia != kLineasSel)
            resultado = 1;
        delete pedidos;
        delete facturacion;
        delete almacen;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_seleccionpedidos: %s\n", e.what());
        resultado = 1;
    }
    return resultado;
}
