// The invoicing of delivery notes one after another in one program, as
// the note window runs it, on SQLite (or PostgreSQL with
// FW_BENCH_MOTOR=postgresql and the FW_PG_* variables).
//
// A timed command. It makes a company of its own with FW_BENCH_NOTAS
// delivery notes (10,000 by default) of three lines each for one national
// customer whose terms give one collection, and measures, FW_BENCH_VECES
// times (1 by default), median shown:
//   - TfFACTFAC3::FacturacionAutomatica of every note in turn, one run
//     object for all of them (its checks, the selection and preparation in
//     the working tables, the invoice written under the lock with its
//     lines marked and its collection);
//   - the reference: the writes the run makes, bare: per note one
//     transaction with the invoice's insert, its three lines' updates and
//     its collection's insert, values bound.
// Between runs the invoices, collections and the lines' marks are removed
// (not timed). Each figure is the median wall time, the median CPU time of
// the process and the statements the program asked for; each step is a
// function of its own (Fase...) for callgrind.
#include "bench/EmpresaBench.h"
#include "bench/InsercionBench.h"
#include "data/TZRBTable.h"
#include "platform/widgets/MessageService.h"
#include "sales/TMDFacturacion.h"
#include "sales/TfFACTFAC3.h"
#include "warehouse/TMDAlmacen.h"

#include <QApplication>

#include <cstdio>
#include <stdexcept>

namespace benchFacturacionVentas {

constexpr int kClienteFv = 31;
constexpr int kLineasNotaFv = 3;
constexpr int kPrimeraNotaFv = 100001;

void CargarFv(fw::db::TDbConnection& C, int Notas)
{
    const QDateTime dia(QDate(2026, 6, 2), QTime(0, 0));
    QList<QVariantList> albaranes, lineas;
    for (int a = kPrimeraNotaFv; a < kPrimeraNotaFv + Notas; ++a) {
        albaranes << QVariantList{a,   dia, QStringLiteral("10:00:00"), kClienteFv, 1, 1.0, 1, QStringLiteral("Nombre"),
                                  QStringLiteral("12345678Z"), QStringLiteral("ES"), QStringLiteral("Pagados")};
        for (int l = 1; l <= kLineasNotaFv; ++l)
            lineas << QVariantList{a, l, kClienteFv, QStringLiteral("Pieza"), 1.0 + l, 10.0 * l + a % 7,
                                   10.0 * l + a % 7, 21.0, 0};
    }
    if (!C.BeginTransaction())
        throw std::runtime_error("no se pudo empezar la carga");
    fwbench::InsertarPorLotes(C, QStringLiteral("ALBARAN"),
                              {"NumeroAlbaran", "Fecha", "Hora", "CodigoCliente", "CodigoMoneda", "Cambio",
                               "CodigoFPago", "Nombre", "CIF", "CodigoPais", "TipoPortes"},
                              albaranes, 500);
    fwbench::InsertarPorLotes(C, QStringLiteral("LALBARAN"),
                              {"NumeroAlbaran", "Linea", "CodigoCliente", "Descripcion", "Cantidad", "Precio",
                               "Importe", "PorcentajeIVA", "NumeroFactura"},
                              lineas, 500);
    for (const char* sql :
         {"INSERT INTO CLIENTE (Codigo, Nombre, Origen, CIF, CodigoPais, CuentaContable) VALUES (31, 'Cliente', "
          "'Nacional', '12345678Z', 'ES', '4300031')",
          "INSERT INTO PAIS (Codigo, Descripcion, CodigoPaisISO) VALUES ('ES', 'España', 'ES')",
          "INSERT INTO FPAGO (Codigo, NumeroEfectos, DiasPrimero, DiasCadencia, DiasNaturales, AFavorLibrado, "
          "SituacionEfecto) VALUES (1, 1, 30, 0, 'SI', 'SI', 'Pendiente')",
          "INSERT INTO SERIE (Codigo, NumeroDigitos, Funcion) VALUES (5, 6, 'Facturas')",
          "INSERT INTO MONEDA (Codigo, Descripcion, Decimales, Cambio) VALUES (1, 'Euro', 2, 1)",
          "INSERT INTO PARAGENE (IdRegistro, Iva1, TipoCambioInvertido) VALUES (1, 21, 'NO')",
          "UPDATE PARAFACT SET Series = 'SI', SerieFacturacionAuto = 5, AvisoPorFacturaNeg = 'NO'"})
        fwbench::EjecutarBench(C, QLatin1String(sql));
    if (!C.Commit())
        throw std::runtime_error("no se pudo terminar la carga");
}

// Back to the notes not invoiced (not timed).
void DeshacerFv(fw::db::TDbConnection& C)
{
    fwbench::EjecutarBench(C, QStringLiteral("DELETE FROM FACTURA"));
    fwbench::EjecutarBench(C, QStringLiteral("DELETE FROM COBRO"));
    fwbench::EjecutarBench(C, QStringLiteral("UPDATE LALBARAN SET NumeroFactura = 0"));
}

void FaseFacturacionFv(TfFACTFAC3& Fac, int Notas)
{
    for (int a = kPrimeraNotaFv; a < kPrimeraNotaFv + Notas; ++a) {
        QString msg;
        if (Fac.FacturacionAutomatica(a, msg) <= 0)
            throw std::runtime_error(QStringLiteral("el albarán %1 no se facturó: %2 %3")
                                         .arg(a)
                                         .arg(msg, fw::ui::TMessageService::Instance().MensajeProceso)
                                         .toStdString());
    }
}

// The reference: the same rows written bare, one transaction a note.
void FaseEscriturasFv(fw::db::TDbConnection& C, int Notas)
{
    const QDateTime dia(QDate(2026, 6, 2), QTime(0, 0));
    const QDateTime vence(QDate(2026, 7, 2), QTime(0, 0));
    for (int a = kPrimeraNotaFv; a < kPrimeraNotaFv + Notas; ++a) {
        const qlonglong factura = 500000 + a - kPrimeraNotaFv + 1;
        double base = 0;
        for (int l = 1; l <= kLineasNotaFv; ++l)
            base += 10.0 * l + a % 7;
        const double total = base * 1.21;
        if (!C.BeginTransaction())
            throw std::runtime_error("no se pudo empezar la factura");
        fwbench::EjecutarBench(C,
                               QStringLiteral("INSERT INTO FACTURA (NumeroFactura, Fecha, Hora, CodigoCliente, "
                                              "CodigoFPago, CodigoMoneda, Cambio, BaseImponible1, PorcentajeIVA1, "
                                              "ImporteIVA1, ImporteBruto, TotalFactura, Contabilizada, EmpresaContable) "
                                              "VALUES (?, ?, '10:00:00', ?, 1, 1, 1, ?, 21, ?, ?, ?, 'NO', 1)"),
                               {factura, dia, kClienteFv, base, total - base, base, total});
        for (int l = 1; l <= kLineasNotaFv; ++l)
            fwbench::EjecutarBench(C,
                                   QStringLiteral("UPDATE LALBARAN SET NumeroFactura = ? WHERE NumeroAlbaran = ? AND "
                                                  "Linea = ? AND NumeroFactura = 0"),
                                   {factura, a, l});
        fwbench::EjecutarBench(C,
                               QStringLiteral("INSERT INTO COBRO (Ejercicio, NumeroEfecto, NumeroOrden, CodigoCuenta, "
                                              "Importe, Cambio, Situacion, FechaVencimiento) VALUES (2026, ?, 1, "
                                              "'4300031', ?, 1, 'Pendiente', ?)"),
                               {factura, total, vence});
        if (!C.Commit())
            throw std::runtime_error("no se pudo terminar la factura");
    }
}

} // namespace benchFacturacionVentas

int main(int argc, char** argv)
{
    using namespace benchFacturacionVentas;
    using fwbench::Medir;
    using fwbench::TMedida;
    fwbench::PrepararProcesoBench();
    QApplication aplicacion(argc, argv);
    const int veces = fwbench::VecesBench(1);
    const int notas = qEnvironmentVariableIsSet("FW_BENCH_NOTAS") ? qEnvironmentVariableIntValue("FW_BENCH_NOTAS")
                                                                   : 10000;
    auto& mensajes = fw::ui::TMessageService::Instance();
    mensajes.GradoSilencioProceso = QStringLiteral("Silenciosa");
    int resultado = 0;
    try {
        fwbench::TEmpresaBench empresa{QStringLiteral(FW_SCHEMA_DIR)};
        fw::db::TDbConnection& c = empresa.Conexion();
        // EMPRESA (the general database's companies, which name the chain
        // groups) stands as in every installation.
        empresa.CrearTablas({"PARAGENE", "SERIE", "MONEDA", "CLIENTE", "ARTICULO", "PAIS", "FPAGO", "DIRCCION",
                             "LOCKTAB", "PARAEFEC", "CUENTA", "IMPRESO", "EMPRESA"});
        TModuloDatos::DecimalesMonedaBase = 2;
        TMDAlmacen* almacen = TMDAlmacen::CrearMDAlmacen(empresa.Servicios);
        TMDFacturacion* facturacion = TMDFacturacion::CrearMDFacturacion(empresa.Servicios);
        CargarFv(c, notas);
        ModuloDatos->ParamGenerales->SetConnection(empresa.Servicios->Database());
        ModuloDatos->ParamGenerales->SetTableName(QStringLiteral("PARAGENE"));
        ModuloDatos->ParamGenerales->Open();

        TfFACTFAC3 fac;
        const TMedida mRun = Medir(veces, [&] { DeshacerFv(c); }, [&] { FaseFacturacionFv(fac, notas); });
        const QString comprobacion =
            c.Scalar(QStringLiteral("SELECT COUNT(*) FROM LALBARAN WHERE NumeroFactura = 0")).toString() + u'/'
            + c.Scalar(QStringLiteral("SELECT COUNT(*) FROM COBRO")).toString();
        const TMedida mRef = Medir(veces, [&] { DeshacerFv(c); }, [&] { FaseEscriturasFv(c, notas); });

        std::printf("motor %s: %d albaranes de %d líneas facturados uno tras otro\n",
                    empresa.PG ? "PostgreSQL" : "SQLite", notas, kLineasNotaFv);
        const auto fila = [&](const char* Titulo, const TMedida& M) {
            std::printf("%-44s %9.1f ms (%.2f ×)  CPU %9.1f ms (%.2f ×)  %8lld sentencias\n", Titulo, M.Ms,
                        M.Ms / mRef.Ms, M.CpuMs, M.CpuMs / mRef.CpuMs, static_cast<long long>(M.Sentencias));
        };
        fila("facturación automática de cada albarán", mRun);
        fila("las escrituras solas, una transacción cada una", mRef);
        std::printf("líneas sin facturar / cobros tras la facturación: %s\n", qPrintable(comprobacion));
        if (comprobacion != QStringLiteral("0/%1").arg(notas))
            resultado = 1;
        delete facturacion;
        delete almacen;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_facturacionventas: %s\n", e.what());
        resultado = 1;
    }
    return resultado;
}
