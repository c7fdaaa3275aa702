// The per-row totals of the supplier-offer query and of the purchase-order
// query, on SQLite (or PostgreSQL with FW_BENCH_MOTOR=postgresql and the
// FW_PG_* variables).
//
// A timed command. It makes a company of its own with 1,000 offers and
// 1,000 orders of 20 lines each (two VAT groups: 21 % and 10 % with a 4 %
// surcharge) and measures, FW_BENCH_VECES times (5 by default), median
// shown:
//   - the totals each query works out for its rows: all the offers at once
//     (CalculaTotalesDocumentosCompra), all the orders at once in the base
//     currency (TMDCompras's CalculaTotalesPedidos);
//   - the same one document at a time, as the queries did before
//     (CalculaTotalesOferta, CalculaTotalesPedido);
//   - beside them, one grouped SQL pass per document kind giving the same
//     base and total of every document.
// The target is the queries' totals within 3 times the grouped pass; all
// must give the same figures (the command fails otherwise). Each measure
// shows its median wall and CPU times and its statements.
#include "bench/EmpresaBench.h"
#include "bench/InsercionBench.h"
#include "platform/db/MemoriaProceso.h"
#include "platform/db/ZonaHoraria.h"
#include "platform/widgets/MessageService.h"
#include "purchasing/TMDCompras.h"
#include "purchasing/TMDOfProveedor.h"
#include "purchasing/TotalesCompras.h"

#include <QApplication>
#include <QHash>

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace {

constexpr int kDocumentosBench = 1000;
constexpr int kLineasBench = 20;

// Whole amounts at 21 % and at 10 % + 4 %: every tax is exact at two
// decimals, so that both ways round alike.
void CargarComprasBench(fw::db::TDbConnection& C)
{
    QList<QVariantList> ofertas, lofertas, pedidos, lpedidos;
    const QDateTime dia(QDate(2026, 6, 1), QTime(0, 0));
    for (int d = 1; d <= kDocumentosBench; ++d) {
        ofertas << QVariantList{d, dia, 7, 1, 1.0, QStringLiteral("Ofertada"), 0, 0, 0, 0};
        pedidos << QVariantList{d, dia, 7, 1, 1.0, QStringLiteral("Pendiente"), 0, 0, 0, 0};
        for (int l = 1; l <= kLineasBench; ++l) {
            const double importe = 10 + (d * 7 + l * 13) % 500;
            const double iva = l % 2 ? 21.0 : 10.0;
            const double rgo = l % 2 ? 0.0 : 4.0;
            lofertas << QVariantList{d, l, QStringLiteral("A"), 1.0, importe, iva, rgo, QStringLiteral("Ofertada")};
            lpedidos << QVariantList{d, l, QStringLiteral("A"), 1.0, importe, iva, rgo, QStringLiteral("Pendiente")};
        }
    }
    if (!C.BeginTransaction())
        throw std::runtime_error("no se pudo empezar la carga");
    const QStringList cabecera = {"Fecha", "CodigoProveedor", "CodigoMoneda", "Cambio"};
    fwbench::InsertarPorLotes(
        C, QStringLiteral("OFERTAP"),
        QStringList{"NumeroOferta"} + cabecera
            + QStringList{"EstadoGlobal", "DtoComercial", "DtoEspecial", "DtoPPago", "RgoFinanciacion"},
        ofertas, 100);
    fwbench::InsertarPorLotes(C, QStringLiteral("PEDIDOC"),
                              QStringList{"NumeroPedido"} + cabecera
                                  + QStringList{"Estado", "DtoComercial", "DtoEspecial", "DtoPPago", "RgoFinanciacion"},
                              pedidos, 100);
    const QStringList lineas = {"Linea",         "CodigoArticulo", "Cantidad", "Importe",
                                "PorcentajeIVA", "PorcentajeRgo",  "Estado"};
    fwbench::InsertarPorLotes(C, QStringLiteral("LOFERTAP"), QStringList{"NumeroOferta"} + lineas, lofertas, 200);
    fwbench::InsertarPorLotes(C, QStringLiteral("LPEDIDOC"), QStringList{"NumeroPedido"} + lineas, lpedidos, 200);
    if (!C.Commit())
        throw std::runtime_error("no se pudo terminar la carga");
}

// Base and total of every document in one statement: each VAT group's tax
// rounded as the totals round it, then summed per document.
[[gnu::noinline]] QHash<int, std::pair<double, double>> TotalesAgrupados(fw::db::TDbConnection& C, const QString& Lineas,
                                                       const QString& Clave)
{
    QHash<int, std::pair<double, double>> r;
    const QString sql =
        QStringLiteral("SELECT G.Numero, SUM(G.Base), SUM(G.Base + ROUND(G.Base * G.Iva / 100, 2) + "
                       "ROUND(G.Base * G.Rgo / 100, 2)) FROM (SELECT ")
        + Clave
        + QStringLiteral(" AS Numero, PorcentajeIVA AS Iva, PorcentajeRgo AS Rgo, ROUND(SUM(Importe), 2) AS Base FROM ")
        + Lineas + QStringLiteral(" GROUP BY ") + Clave
        + QStringLiteral(", PorcentajeIVA, PorcentajeRgo) G GROUP BY G.Numero");
    if (!C.ReadRows(sql, {}, 3, [&](const QVariant* v) { r.insert(v[0].toInt(), {v[1].toDouble(), v[2].toDouble()}); }))
        throw std::runtime_error(sql.toStdString());
    return r;
}

bool Iguales(const QHash<int, std::pair<double, double>>& A, const QHash<int, std::pair<double, double>>& B)
{
    if (A.size() != B.size())
        return false;
    for (auto it = A.cbegin(); it != A.cend(); ++it) {
        const auto otro = B.value(it.key(), {-1, -1});
        if (std::abs(otro.first - it.value().first) > 0.001 || std::abs(otro.second - it.value().second) > 0.001)
            return false;
    }
    return true;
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
        fwbench::TEmpresaBench empresa{QStringLiteral(FW_SCHEMA_DIR)};
        const bool pg = empresa.PG;
        TModuloDatos::DecimalesMonedaBase = 2;
        fw::db::TDbConnection& c = empresa.Conexion();
        empresa.CrearTablas({"PARAGENE", "MONEDA", "OFERTAP", "LOFERTAP", "PEDIDOC", "LPEDIDOC"});
        fwbench::EjecutarBench(c, QStringLiteral("DELETE FROM PARAGENE"));
        fwbench::EjecutarBench(c, QStringLiteral("INSERT INTO PARAGENE (IdRegistro, DtosCascadaCompra, "
                                                 "IVARgoFinanciacionCompra, TipoCambioInvertido) VALUES (1, 'SI', "
                                                 "'NO', 'NO')"));
        fwbench::EjecutarBench(c, QStringLiteral("DELETE FROM MONEDA"));
        fwbench::EjecutarBench(
            c, QStringLiteral("INSERT INTO MONEDA (Codigo, Descripcion, Decimales, Cambio) VALUES (1, 'Euro', 2, 1)"));
        TMDCompras* compras = TMDCompras::CrearMDCompras(empresa.Servicios);
        TMDOfProveedor* ofertas = TMDOfProveedor::CrearMDOfProveedor(empresa.Servicios);
        CargarComprasBench(c);

        QList<int> numeros;
        for (int d = 1; d <= kDocumentosBench; ++d)
            numeros << d;
        // What the queries do now: the totals of all the rows copied at once.
        QHash<int, std::pair<double, double>> porFilaOfertas, porFilaPedidos;
        const fwbench::TMedida ofertas_m = fwbench::Medir(veces, [&] {
            QHash<int, fw::funciones::TTotalesCompra> t;
            fw::funciones::CalculaTotalesDocumentosCompra(c, fw::funciones::TDocumentoCompra::Oferta, numeros,
                                                          QString(), t);
            for (auto it = t.cbegin(); it != t.cend(); ++it)
                porFilaOfertas.insert(it.key(), {it->BaseImponible, it->Total});
        });
        const fwbench::TMedida pedidos_m = fwbench::Medir(veces, [&] {
            QHash<int, TTotalesPedidoC> t;
            compras->CalculaTotalesPedidos(numeros, true, t);
            for (auto it = t.cbegin(); it != t.cend(); ++it)
                porFilaPedidos.insert(it.key(), {it->BaseImponible, it->TotalPedido});
        });
        // What they did before: one document at a time.
        QHash<int, std::pair<double, double>> unoAUnoOfertas, unoAUnoPedidos;
        const fwbench::TMedida unoOfertas_m = fwbench::Medir(veces, [&] {
            for (int d = 1; d <= kDocumentosBench; ++d) {
                TTotalesOferta t;
                ofertas->CalculaTotalesOferta(d, t);
                unoAUnoOfertas.insert(d, {t.BaseImponible, t.TotalOferta});
            }
        });
        const fwbench::TMedida unoPedidos_m = fwbench::Medir(veces, [&] {
            for (int d = 1; d <= kDocumentosBench; ++d) {
                TTotalesPedidoC t;
                compras->CalculaTotalesPedido(d, true, t);
                unoAUnoPedidos.insert(d, {t.BaseImponible, t.TotalPedido});
            }
        });
        QHash<int, std::pair<double, double>> sqlOfertas, sqlPedidos;
        const fwbench::TMedida sqlOfertas_m = fwbench::Medir(veces, [&] {
            sqlOfertas = TotalesAgrupados(c, QStringLiteral("LOFERTAP"), QStringLiteral("NumeroOferta"));
        });
        const fwbench::TMedida sqlPedidos_m = fwbench::Medir(veces, [&] {
            sqlPedidos = TotalesAgrupados(c, QStringLiteral("LPEDIDOC"), QStringLiteral("NumeroPedido"));
        });

        const bool igualesOfertas = Iguales(porFilaOfertas, sqlOfertas) && Iguales(unoAUnoOfertas, sqlOfertas);
        const bool igualesPedidos = Iguales(porFilaPedidos, sqlPedidos) && Iguales(unoAUnoPedidos, sqlPedidos);
        std::printf("motor %s: %d ofertas y %d pedidos de %d líneas\n", pg ? "PostgreSQL" : "SQLite", kDocumentosBench,
                    kDocumentosBench, kLineasBench);
        const auto linea = [](const char* Nombre, const fwbench::TMedida& M, const fwbench::TMedida& Sql) {
            std::printf("%-28s %9.1f ms (%6.2f ×)   CPU %9.1f ms (%6.2f ×)   %lld sentencias\n", Nombre, M.Ms,
                        M.Ms / Sql.Ms, M.CpuMs, M.CpuMs / Sql.CpuMs, static_cast<long long>(M.Sentencias));
        };
        linea("ofertas: totales por fila", ofertas_m, sqlOfertas_m);
        linea("ofertas: uno a uno", unoOfertas_m, sqlOfertas_m);
        linea("ofertas: pasada SQL agrupada", sqlOfertas_m, sqlOfertas_m);
        linea("pedidos: totales por fila", pedidos_m, sqlPedidos_m);
        linea("pedidos: uno a uno", unoPedidos_m, sqlPedidos_m);
        linea("pedidos: pasada SQL agrupada", sqlPedidos_m, sqlPedidos_m);
        std::printf("%s, %s\n", igualesOfertas ? "ofertas: mismos totales" : "ofertas: TOTALES DISTINTOS",
                    igualesPedidos ? "pedidos: mismos totales" : "pedidos: TOTALES DISTINTOS");
        if (!igualesOfertas || !igualesPedidos)
            resultado = 1;
        delete ofertas;
        delete compras;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_compras: %s\n", e.what());
        resultado = 1;
    }
    return resultado;
}
