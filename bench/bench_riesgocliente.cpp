// A customer's risk as the delivery-note and order windows ask for it, on
// SQLite (or PostgreSQL with FW_BENCH_MOTOR=postgresql and the FW_PG_*
// variables).
//
// A timed command. It makes a company of its own with one customer holding
// 500 delivery notes not invoiced (2,000 lines, four a note, with header
// discounts and freight so that each note's total is its own), 200 pending
// order lines (20 orders of 10 lines) and 300 open collections, and
// measures, FW_BENCH_VECES times (7 by default), median shown:
//   - TMDFacturacion::RiesgoEnCurso of the customer, control "SI" (orders,
//     notes and collections);
//   - the same with control "P1" (notes and collections only);
//   - the reference: one read of those rows (three SELECTs, one per kind)
//     totalled in memory, each line's amount with its taxes.
// Each figure is the median wall time, the median CPU time of the process
// and the statements the program asked for; each step is a function of its
// own (Fase...) for callgrind.
#include "bench/EmpresaBench.h"
#include "bench/InsercionBench.h"
#include "platform/widgets/MessageService.h"
#include "sales/TMDFacturacion.h"
#include "warehouse/TMDAlmacen.h"

#include <QApplication>

#include <cstdio>
#include <stdexcept>

namespace benchRiesgoCliente {

constexpr int kClienteRie = 7;
constexpr int kAlbaranesRie = 500;
constexpr int kLineasAlbaranRie = 4;
constexpr int kPedidosRie = 20;
constexpr int kLineasPedidoRie = 10;
constexpr int kCobrosRie = 300;

void CargarRie(fw::db::TDbConnection& C)
{
    const QDateTime dia(QDate(2026, 6, 1), QTime(0, 0));
    QList<QVariantList> albaranes, lineas, pedidos, lineasPedido, cobros;
    for (int a = 1; a <= kAlbaranesRie; ++a) {
        albaranes << QVariantList{a, dia, kClienteRie, 1, 1.0, a % 5 * 1.0, a % 3 == 0 ? QStringLiteral("En Factura")
                                                                                        : QStringLiteral("Debidos"),
                                  a % 3 == 0 ? 12.5 : 0.0};
        for (int l = 1; l <= kLineasAlbaranRie; ++l)
            lineas << QVariantList{a, l, kClienteRie, QStringLiteral("A"), 1.0 + l, 10.0 * l + a % 7,
                                   l % 2 ? 21.0 : 10.0, 0};
    }
    for (int p = 1; p <= kPedidosRie; ++p) {
        pedidos << QVariantList{p, dia, kClienteRie, 1, 1.0, QStringLiteral("Pendiente")};
        for (int l = 1; l <= kLineasPedidoRie; ++l)
            lineasPedido << QVariantList{p, l, QStringLiteral("A"), 2.0, 5.0 + l, 2 * (5.0 + l), 21.0,
                                         QStringLiteral("Pendiente")};
    }
    for (int c = 1; c <= kCobrosRie; ++c)
        cobros << QVariantList{2026, c, 1, QStringLiteral("4300007"), 10.0 + c % 13, 1.0, QStringLiteral("Pendiente"),
                               dia};
    if (!C.BeginTransaction())
        throw std::runtime_error("no se pudo empezar la carga");
    fwbench::InsertarPorLotes(C, QStringLiteral("ALBARAN"),
                              {"NumeroAlbaran", "Fecha", "CodigoCliente", "CodigoMoneda", "Cambio", "DtoComercial",
                               "TipoPortes", "ImportePortes"},
                              albaranes, 500);
    fwbench::InsertarPorLotes(C, QStringLiteral("LALBARAN"),
                              {"NumeroAlbaran", "Linea", "CodigoCliente", "CodigoArticulo", "Cantidad", "Importe",
                               "PorcentajeIVA", "NumeroFactura"},
                              lineas, 500);
    fwbench::InsertarPorLotes(C, QStringLiteral("PEDIDO"),
                              {"NumeroRegistro", "Fecha", "CodigoCliente", "CodigoMoneda", "Cambio", "Estado"}, pedidos,
                              100);
    fwbench::InsertarPorLotes(C, QStringLiteral("LPEDIDO"),
                              {"NumeroRegistro", "Linea", "CodigoArticulo", "Cantidad", "Precio", "Importe",
                               "PorcentajeIVA", "Estado"},
                              lineasPedido, 200);
    fwbench::InsertarPorLotes(C, QStringLiteral("COBRO"),
                              {"Ejercicio", "NumeroEfecto", "NumeroOrden", "CodigoCuenta", "Importe", "Cambio",
                               "Situacion", "FechaVencimiento"},
                              cobros, 300);
    const auto sql = [&](const QString& S) {
        if (!C.Exec(S).Ok())
            throw std::runtime_error(S.toStdString());
    };
    sql(QStringLiteral("INSERT INTO CLIENTE (Codigo, Nombre, CuentaContable, LimiteRiesgo) VALUES (7, 'Cliente', "
                       "'4300007', 100000)"));
    sql(QStringLiteral("INSERT INTO ARTICULO (Codigo, Descripcion, MasaNeta) VALUES ('A', 'Pieza', 0.5)"));
    sql(QStringLiteral("INSERT INTO MONEDA (Codigo, Descripcion, Decimales, Cambio) VALUES (1, 'Euro', 2, 1)"));
    sql(QStringLiteral("INSERT INTO PARAGENE (IdRegistro, TipoCambioInvertido) VALUES (1, 'NO')"));
    if (!C.Commit())
        throw std::runtime_error("no se pudo terminar la carga");
}

double FaseRiesgoRie()
{
    return TMDFacturacion::RiesgoEnCurso(kClienteRie);
}

// The reference: the same rows read once and totalled in memory.
double FaseLecturaRie(fw::db::TDbConnection& C)
{
    long double suma = 0;
    C.ReadRows(QStringLiteral("SELECT L.Importe, L.PorcentajeIVA, L.PorcentajeRgo, A.Cambio FROM LALBARAN L JOIN "
                              "ALBARAN A ON A.NumeroAlbaran = L.NumeroAlbaran WHERE A.CodigoCliente = ? AND "
                              "(L.NumeroFactura = 0 OR L.NumeroFactura IS NULL)"),
               {kClienteRie}, 4, [&](const QVariant* v) {
                   suma += v[0].toDouble() * (1 + (v[1].toDouble() + v[2].toDouble()) / 100.0) * v[3].toDouble();
               });
    C.ReadRows(QStringLiteral("SELECT L.Cantidad, L.Precio, L.PorcentajeIVA, L.PorcentajeRgo FROM LPEDIDO L JOIN "
                              "PEDIDO P ON P.NumeroRegistro = L.NumeroRegistro WHERE P.CodigoCliente = ? AND "
                              "P.Estado = 'Pendiente' AND L.Estado = 'Pendiente'"),
               {kClienteRie}, 4, [&](const QVariant* v) {
                   suma += v[0].toDouble() * v[1].toDouble() * (1 + (v[2].toDouble() + v[3].toDouble()) / 100.0);
               });
    C.ReadRows(QStringLiteral("SELECT Importe, Cambio FROM COBRO WHERE CodigoCuenta = ?"), {QStringLiteral("4300007")},
               2, [&](const QVariant* v) { suma += v[0].toDouble() * v[1].toDouble(); });
    return static_cast<double>(suma);
}

} // namespace benchRiesgoCliente

int main(int argc, char** argv)
{
    using namespace benchRiesgoCliente;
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
        empresa.CrearTablas({"PARAGENE", "PARAFACT", "SERIE", "MONEDA", "CLIENTE", "ARTICULO", "PEDIDO", "LPEDIDO",
                             "ALBARAN", "LALBARAN", "COBRO", "PARAPEDI"});
        TModuloDatos::DecimalesMonedaBase = 2;
        TMDAlmacen* almacen = TMDAlmacen::CrearMDAlmacen(empresa.Servicios);
        TMDFacturacion* facturacion = TMDFacturacion::CrearMDFacturacion(empresa.Servicios);
        CargarRie(c);

        c.Exec(QStringLiteral("UPDATE PARAFACT SET ControlRiesgosCliente = 'SI'"));
        double riesgo = 0, riesgoP1 = 0, referencia = 0;
        const TMedida mSi = Medir(veces, [&] { riesgo = FaseRiesgoRie(); });
        c.Exec(QStringLiteral("UPDATE PARAFACT SET ControlRiesgosCliente = 'P1'"));
        const TMedida mP1 = Medir(veces, [&] { riesgoP1 = FaseRiesgoRie(); });
        const TMedida mRef = Medir(veces, [&] { referencia = FaseLecturaRie(c); });

        std::printf("motor %s: un cliente con %d albaranes (%d líneas), %d líneas de pedido pendientes, %d cobros\n",
                    empresa.PG ? "PostgreSQL" : "SQLite", kAlbaranesRie, kAlbaranesRie * kLineasAlbaranRie,
                    kPedidosRie * kLineasPedidoRie, kCobrosRie);
        const auto fila = [&](const char* Titulo, const TMedida& M) {
            std::printf("%-44s %9.1f ms (%.2f ×)  CPU %9.1f ms (%.2f ×)  %6lld sentencias\n", Titulo, M.Ms,
                        M.Ms / mRef.Ms, M.CpuMs, M.CpuMs / mRef.CpuMs, static_cast<long long>(M.Sentencias));
        };
        fila("riesgo en curso, control \"SI\"", mSi);
        fila("riesgo en curso, control \"P1\"", mP1);
        fila("una lectura de las filas sumada en memoria", mRef);
        std::printf("riesgo %.2f (P1 %.2f); suma bruta de referencia %.2f\n", riesgo, riesgoP1, referencia);
        if (riesgo <= riesgoP1 || riesgoP1 <= 0)
            resultado = 1;
        delete facturacion;
        delete almacen;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_riesgocliente: %s\n", e.what());
        resultado = 1;
    }
    return resultado;
}
