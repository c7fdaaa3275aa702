// The invoicing of goods receipts, on SQLite (or PostgreSQL with
// FW_BENCH_MOTOR=postgresql and the FW_PG_* variables).
//
// A timed command. It makes a company of its own with 1,000 receipts of 10
// lines each (two VAT groups) and measures, FW_BENCH_VECES times (5 by
// default), median shown, with the statements each run sends:
//   - one invoice made of 200 receipts (2,000 lines), as TfCCOMFAC3 writes
//     it: the invoice, its book entry, the lines' marks and three due dates
//     in one transaction;
//   - the 1,000 receipts invoiced one by one (1,000 invoices, each in its
//     own transaction);
//   - beside each, the floor: one SELECT of those lines plus the rows
//     written (invoices, book entries, due dates, the lines' marks) in one
//     batch.
// The target is the invoicing within 3 times its floor, with a constant
// number of statements per line. Each run starts from the receipts not
// invoiced (the reset is not timed).
#include "bench/EmpresaBench.h"
#include "bench/InsercionBench.h"
#include "data/ContextoDatos.h"
#include "platform/db/ContadorSentencias.h"
#include "platform/widgets/MessageService.h"
#include "purchasing/TMDCompras.h"
#include "purchasing/TfCCOMFAC3.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

// Receipts are numbered from 1 to kRegistrosBench and the single invoice takes the first
// kRegistrosFacturaUnica of them, so the latter must not be the larger. Otherwise the floor would
// read fewer lines than it expects and throw.
constexpr int kRegistrosBench = 1000;
constexpr int kLineasBench = 10;
constexpr int kRegistrosFacturaUnica = 200;

// Builds all the rows in memory, then inserts headers and lines in one transaction. Values go by
// position, so each row must keep the order of its column list. Lines start with an empty
// NumeroFactura, the state that Deshacer restores and Suelo selects by.
void CargarEntradasBench(fw::db::TDbConnection& C)
{
    QList<QVariantList> entradas, lineas;
    const QDateTime dia(QDate(2026, 6, 1), QTime(0, 0));
    for (int r = 1; r <= kRegistrosBench; ++r) {
        entradas << QVariantList{r, dia, 7, 1, 1.0, 1};
        for (int l = 1; l <= kLineasBench; ++l)
            lineas << QVariantList{r, l, 7, QStringLiteral("A"), QStringLiteral("Pieza"), 1.0,
                                   double(10 + (r * 7 + l * 13) % 500), l % 2 ? 21.0 : 10.0, 0.0, QString()};
    }
    if (!C.BeginTransaction())
        throw std::runtime_error("no se pudo empezar la carga");
    fwbench::InsertarPorLotes(C, QStringLiteral("ENTRADA"),
                              {"NumeroRegistro", "Fecha", "CodigoProveedor", "CodigoMoneda", "Cambio", "CodigoFPago"},
                              entradas, 100);
    fwbench::InsertarPorLotes(C, QStringLiteral("LENTRADA"),
                              {"NumeroRegistro", "Linea", "CodigoProveedor", "CodigoArticulo", "Descripcion",
                               "Cantidad", "Importe", "PorcentajeIVA", "PorcentajeRgo", "NumeroFactura"},
                              lineas, 200);
    if (!C.Commit())
        throw std::runtime_error("no se pudo terminar la carga");
}

// The receipts back to not invoiced.
void Deshacer(fw::db::TDbConnection& C)
{
    // No statement but the last spares anything by a condition, and that one has none either:
    // whole tables are emptied and every line is unmarked, whichever invoice or floor wrote it.
    // This suits only a company made for the bench.
    for (const char* sql : {"DELETE FROM FACTURAC", "DELETE FROM RECIBIDA", "DELETE FROM PAGO",
                            "UPDATE LENTRADA SET NumeroFactura = ''"})
        fwbench::EjecutarBench(C, QLatin1String(sql));
}

// Selects every line of receipts Desde to Hasta, both included, as pairs of receipt and line. The
// pairs are not read from the database: they rely on CargarEntradasBench numbering lines from 1 to
// kLineasBench for supplier 7. Receipts 1 to 200 give 2,000 pairs, while Desde equal to Hasta
// gives 10.
TfCCOMFAC3::TFacturaSeleccion Factura(const QString& Numero, int Desde, int Hasta)
{
    TfCCOMFAC3::TFacturaSeleccion f;
    f.NumeroFactura = Numero;
    f.CodigoProveedor = 7;
    for (int r = Desde; r <= Hasta; ++r) {
        f.Registros << r;
        for (int l = 1; l <= kLineasBench; ++l)
            f.Lineas.append({r, l});
    }
    return f;
}

// Returns the first column of the result, or -1 if the query gives no row. A failed query throws
// with its own SQL as the message.
int Contar(fw::db::TDbConnection& C, const QString& Sql)
{
    int n = -1;
    if (!C.ReadRows(Sql, {}, 1, [&](const QVariant* v) { n = v[0].toInt(); }))
        throw std::runtime_error(Sql.toStdString());
    return n;
}

using fwbench::Medir;
using fwbench::TMedida;

// The floor: one SELECT of the lines of receipts Desde..Hasta, then the
// rows of Facturas invoices (each with its book entry and three due dates)
// and the lines' marks written in one transaction, in batches.
void Suelo(fw::db::TDbConnection& C, int Desde, int Hasta, int Facturas)
{
    int leidas = 0;
    // Only unmarked lines are read, so this has to come before the UPDATE below, and Deshacer has
    // to run before each call.
    if (!C.ReadRows(QStringLiteral("SELECT NumeroRegistro, Linea, Importe, PorcentajeIVA, PorcentajeRgo FROM LENTRADA "
                                   "WHERE NumeroRegistro BETWEEN ? AND ? AND NumeroFactura = ''"),
                    {Desde, Hasta}, 5, [&](const QVariant*) { ++leidas; }))
        throw std::runtime_error("no se pudieron leer las líneas");
    QList<QVariantList> facturas, recibidas, pagos;
    const QDateTime dia(QDate(2026, 6, 20), QTime(0, 0));
    // Amounts are constants, not sums of the lines read, so the floor does no invoicing
    // arithmetic. With Facturas at 1,000 this prepares 1,000 invoices, 1,000 book entries and
    // 3,000 due dates.
    for (int f = 1; f <= Facturas; ++f) {
        facturas << QVariantList{7, QStringLiteral("S-%1").arg(f), dia, 2026, f, 100.0};
        recibidas << QVariantList{2026, f, dia, QStringLiteral("S-%1").arg(f), 100.0};
        for (int o = 1; o <= 3; ++o)
            pagos << QVariantList{2026, f, o, dia, 33.0, QStringLiteral("Iniciativa Propia")};
    }
    if (!C.BeginTransaction())
        throw std::runtime_error("no se pudo empezar el suelo");
    fwbench::InsertarPorLotes(C, QStringLiteral("FACTURAC"),
                              {"CodigoProveedor", "NumeroFactura", "Fecha", "Ejercicio", "NumeroDocumento",
                               "TotalFactura"},
                              facturas, 200);
    fwbench::InsertarPorLotes(C, QStringLiteral("RECIBIDA"),
                              {"Ejercicio", "NumeroDocumento", "Fecha", "NumeroFactura", "BaseImponible1"}, recibidas,
                              200);
    fwbench::InsertarPorLotes(C, QStringLiteral("PAGO"),
                              {"Ejercicio", "NumeroEfecto", "NumeroOrden", "FechaVencimiento", "Importe", "Situacion"},
                              pagos, 200);
    // One statement marks the whole range with the same 'S', however many invoices were written.
    // The marks therefore cost the floor one UPDATE even for 1,000 invoices.
    fwbench::EjecutarBench(C, QStringLiteral("UPDATE LENTRADA SET NumeroFactura = 'S' WHERE NumeroRegistro BETWEEN ? AND ?"),
                           {Desde, Hasta});
    if (!C.Commit())
        throw std::runtime_error("no se pudo terminar el suelo");
    // Guards against a floor that found some lines already marked and so did less work: receipts 1
    // to 200 must give (200 - 1 + 1) * 10 = 2,000 lines.
    if (leidas != (Hasta - Desde + 1) * kLineasBench)
        throw std::runtime_error("el suelo no leyó todas las líneas");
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
        // Built inside the try, so the company is destroyed before main returns, also when a
        // helper throws.
        fwbench::TEmpresaBench empresa{QStringLiteral(FW_SCHEMA_DIR)};
        const bool pg = empresa.PG;
        TModuloDatos::DecimalesMonedaBase = 2;
        fw::db::TDbConnection& c = empresa.Conexion();
        empresa.CrearTablas({"PARAGENE", "MONEDA", "PROVEEDR", "FPAGO", "ENTRADA", "LENTRADA", "FACTURAC", "ARTICULO",
                             "PARACONT", "PARAEFEC", "CUENTA", "RECIBIDA", "PAGO", "COBRO", "INTRSTAT"});
        // The rows agree with the loaded receipts: supplier 7, currency 1 and payment form 1. The
        // three NumeroEfectos of that form are what the final check counts on, at three PAGO rows
        // per invoice.
        for (const char* sql :
             {"DELETE FROM PARAGENE",
              "INSERT INTO PARAGENE (IdRegistro, DtosCascadaCompra, IVARgoFinanciacionCompra, TipoCambioInvertido, "
              "IntrastatActivado) VALUES (1, 'SI', 'NO', 'NO', 'NO')",
              "DELETE FROM MONEDA", "INSERT INTO MONEDA (Codigo, Descripcion, Decimales, Cambio) VALUES (1, 'Euro', 2, 1)",
              "INSERT INTO PROVEEDR (Codigo, Nombre, CuentaContable, Origen, CodigoMoneda, CodigoFPago) VALUES (7, "
              "'Proveedor 7', '400007', 'Nacional', 1, 1)",
              "INSERT INTO CUENTA (Codigo, Titulo) VALUES ('400007', 'Proveedor 7')",
              "DELETE FROM FPAGO",
              "INSERT INTO FPAGO (Codigo, NumeroEfectos, DiasPrimero, DiasCadencia, DiasNaturales, AFavorLibrado, "
              "SituacionEfectoPago, DomiciliacionFactura) VALUES (1, 3, 30, 30, 'SI', 'NO', 'Iniciativa Propia', "
              "'NO')"})
            fwbench::EjecutarBench(c, QLatin1String(sql));
        TMDCompras* compras = TMDCompras::CrearMDCompras(empresa.Servicios);
        CargarEntradasBench(c);

        TfCCOMFAC3 facturacion;
        facturacion.EmpresaContable = ContextoDatos() ? ContextoDatos()->CodigoEmpresaActual() : 0;
        facturacion.FechaFactura = QDateTime(QDate(2026, 6, 20), QTime(0, 0));
        facturacion.ElEjercicio = 2026;
        // Both selections are built before any measurement, so their cost stays out of the times.
        const QList<TfCCOMFAC3::TFacturaSeleccion> unica{Factura(QStringLiteral("U-1"), 1, kRegistrosFacturaUnica)};
        QList<TfCCOMFAC3::TFacturaSeleccion> sueltas;
        for (int r = 1; r <= kRegistrosBench; ++r)
            sueltas << Factura(QStringLiteral("F-%1").arg(r), r, r);

        // The call stands to the left of && on purpose: with the operands swapped, one failed run
        // would make the later ones skip the invoicing and yield meaningless times. Once false,
        // the flag stays false.
        bool escritas = true;
        const TMedida una = Medir(veces, [&] { Deshacer(c); },
                                  [&] { escritas = facturacion.ActualizarFacturas(unica) && escritas; });
        // Counted before the floor is measured, since its reset clears these marks.
        const int marcadasUna =
            Contar(c, QStringLiteral("SELECT COUNT(*) FROM LENTRADA WHERE NumeroFactura = 'U-1'"));
        const TMedida sueloUna =
            Medir(veces, [&] { Deshacer(c); }, [&] { Suelo(c, 1, kRegistrosFacturaUnica, 1); });
        const TMedida mil = Medir(veces, [&] { Deshacer(c); },
                                  [&] { escritas = facturacion.ActualizarFacturas(sueltas) && escritas; });
        // These two counts must also precede the floor, which writes the same 1,000 FACTURAC and
        // 3,000 PAGO rows and would make the check pass by itself.
        const int facturasMil = Contar(c, QStringLiteral("SELECT COUNT(*) FROM FACTURAC"));
        const int pagosMil = Contar(c, QStringLiteral("SELECT COUNT(*) FROM PAGO"));
        const TMedida sueloMil = Medir(veces, [&] { Deshacer(c); }, [&] { Suelo(c, 1, kRegistrosBench, kRegistrosBench); });
        Deshacer(c);

        const int lineasUna = kRegistrosFacturaUnica * kLineasBench;
        const int lineasMil = kRegistrosBench * kLineasBench;
        std::printf("motor %s: %d entradas de %d líneas\n", pg ? "PostgreSQL" : "SQLite", kRegistrosBench, kLineasBench);
        // The last figure is invoicing time over floor time: 300 ms against 100 ms prints 3.00. It
        // is only shown; the exit code doesn't depend on it.
        std::printf("una factura de %d entradas: %9.1f ms, %lld sentencias (%.3f por línea)   suelo %9.1f ms, %lld "
                    "sentencias   %.2f ×\n",
                    kRegistrosFacturaUnica, una.Ms, static_cast<long long>(una.Sentencias),
                    double(una.Sentencias) / lineasUna, sueloUna.Ms, static_cast<long long>(sueloUna.Sentencias),
                    una.Ms / sueloUna.Ms);
        std::printf("%d facturas de una entrada: %9.1f ms, %lld sentencias (%.3f por línea)   suelo %9.1f ms, %lld "
                    "sentencias   %.2f ×\n",
                    kRegistrosBench, mil.Ms, static_cast<long long>(mil.Sentencias), double(mil.Sentencias) / lineasMil,
                    sueloMil.Ms, static_cast<long long>(sueloMil.Sentencias), mil.Ms / sueloMil.Ms);
        std::printf("CPU del proceso (medianas): una factura %.1f ms, suelo %.1f ms, %.2f ×; %d facturas %.1f ms, suelo "
                    "%.1f ms, %.2f ×\n",
                    una.CpuMs, sueloUna.CpuMs, una.CpuMs / sueloUna.CpuMs, kRegistrosBench, mil.CpuMs, sueloMil.CpuMs,
                    mil.CpuMs / sueloMil.CpuMs);
        // Expects 2,000 marked lines, 1,000 invoices and 3,000 due dates. The figures are printed
        // first, and a mismatch sets the exit code without leaving the block, so the cleanup still
        // runs.
        if (!escritas || marcadasUna != lineasUna || facturasMil != kRegistrosBench || pagosMil != 3 * kRegistrosBench) {
            std::fprintf(stderr, "bench_facturas: la facturación no escribió lo esperado (%d líneas, %d facturas, %d "
                                 "vencimientos)\n",
                         marcadasUna, facturasMil, pagosMil);
            resultado = 1;
        }
        // Deleted by hand while empresa, whose Servicios it was created with, is still alive.
        delete compras;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_facturas: %s\n", e.what());
        resultado = 1;
    }
    return resultado;
}
