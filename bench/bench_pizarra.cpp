// The maintenance board on a company of 1,000 equipment with 10 plan
// operations each and a year of usage and work reports, by weeks over 52
// weeks, on SQLite.
//
// The company is made once per run in a private temporary folder, its
// tables from the installation's structure files, its rows loaded in one
// transaction. Measured:
//   - BM_ConstruirPizarra: reading the board and computing its cells
//     (pizarra::ConstruirPizarra);
//   - BM_GenerarPizarra: the whole apply of the board form (validation,
//     titles, the reading, the writing of its 2,000 rows into the board
//     table and the table read again for the grid).
// Each reports the SQL statements of one build (counter "sentencias": the
// board's own path and the form's writing, which grows with the board: one
// multi-row INSERT of bound values per 128 rows, kept prepared).
// BM_ConstruirPizarra also reports the memory the board itself takes
// (counter "memoria_KiB": the heap in use with the board built, less the
// heap in use before, measured once outside the timed runs), not the
// process's, which is mostly the company made for the run.
//
//   bench_pizarra [--benchmark_...]      (FW_BENCH_EQUIPOS=n for another size)
#include "bench/InsercionBench.h"
#include "common/services/TfGENEINIC.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBTable.h"
#include "maintenance/PizarraMantenimiento.h"
#include "maintenance/TMDMantenimiento.h"
#include "maintenance/TfMANTPIZA.h"
#include "platform/db/MemoriaProceso.h"
#include "platform/db/ZonaHoraria.h"
#include "platform/widgets/MessageService.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <stdexcept>

namespace {

const QDate kHoyBench(2026, 6, 15);
const QDate kDesdeBench(2026, 1, 5); // a Monday; 52 weeks to 4 January 2027

struct TEntornoPizarraBench {
    QTemporaryDir Carpeta;
    TfGENEINIC* Servicios = nullptr;
    TModuloDatos* Modulo = nullptr;
    int Equipos = 1000;
    int Filas = 0;
};

TEntornoPizarraBench* gPizarraBench = nullptr;

QDateTime DiaBench(const QDate& Dia)
{
    return QDateTime(Dia, QTime(0, 0));
}

QString CodigoEquipoBench(int I)
{
    return QStringLiteral("EQ%1").arg(I, 4, 10, QLatin1Char('0'));
}

// 10 operations per equipment over the seven units; weekly hours of use
// and monthly pieces; two preventive reports per operation in the year,
// four notices per equipment (two still pending) and a corrective report
// for each finished one.
void CargarDatosBench(TEntornoPizarraBench& E)
{
    for (const char* tabla : {"EQUIPO", "PMEQUIPO", "PMPARTEO", "PMUSOEQ", "AVERIA", "PARTE", "PARTEF"})
        if (!E.Servicios->CreacionTablaOK(QLatin1String(tabla), QStringLiteral("Database"), QString(), 0))
            throw std::runtime_error(std::string("no se pudo crear ") + tabla);

    struct TOperacionBench {
        const char* Unidad;
        double Periodicidad;
    };
    const TOperacionBench operaciones[] = {{"Semanas", 1},   {"Semanas", 4}, {"Meses", 1},   {"Meses", 3},
                                           {"Meses", 6},     {"Años", 1},    {"Horas", 250}, {"Horas", 1000},
                                           {"Piezas", 5000}, {"Dias", 15}};
    QList<QVariantList> equipos, plan, usos, partes, averias;
    int parte = 0, uso = 0, aviso = 0;
    const QDate inicioAnio(2026, 1, 1);
    for (int i = 1; i <= E.Equipos; ++i) {
        const QString codigo = CodigoEquipoBench(i);
        const QDate alta = QDate(2024, 1, 1).addDays(i % 700);
        equipos << QVariantList{codigo, QStringLiteral("Equipo ") + codigo, DiaBench(alta), QString()};
        for (int n = 0; n < 10; ++n) {
            const TOperacionBench& o = operaciones[n];
            plan << QVariantList{codigo,
                                 n + 1,
                                 QStringLiteral("OP%1").arg(n + 1),
                                 QStringLiteral("Operación %1").arg(n + 1),
                                 o.Periodicidad,
                                 QString::fromUtf8(o.Unidad),
                                 QStringLiteral("Interna")};
            for (int k = 0; k < 2; ++k) {
                const QDate fecha = inicioAnio.addDays((i * 7 + n * 31 + k * 150) % 365);
                partes << QVariantList{++parte,
                                       DiaBench(fecha),
                                       QStringLiteral("Preventivo"),
                                       codigo,
                                       n + 1,
                                       QStringLiteral("Operación %1").arg(n + 1),
                                       0.0,
                                       QString::fromUtf8(o.Unidad)};
            }
        }
        for (int s = 0; s < 52; ++s)
            usos << QVariantList{++uso, DiaBench(inicioAnio.addDays(7 * s)), codigo, 40.0, QStringLiteral("Horas")};
        for (int m = 1; m <= 12; ++m)
            usos << QVariantList{++uso, DiaBench(QDate(2026, m, 1)), codigo, 900.0, QStringLiteral("Piezas")};
        for (int a = 0; a < 4; ++a) {
            const QDate fecha = inicioAnio.addDays((i * 13 + a * 97) % 365);
            const bool pendiente = a % 2 == 0;
            averias << QVariantList{++aviso, DiaBench(fecha), codigo, QStringLiteral("Avería %1").arg(aviso),
                                    pendiente ? QStringLiteral("Pendiente") : QStringLiteral("Terminado")};
            if (!pendiente)
                partes << QVariantList{++parte,
                                       DiaBench(fecha.addDays(2)),
                                       QStringLiteral("Correctivo"),
                                       codigo,
                                       aviso,
                                       QStringLiteral("Reparación"),
                                       0.0,
                                       QStringLiteral("Horas")};
        }
    }
    fw::db::TDbConnection& c = *E.Servicios->Database()->Conexion();
    if (!c.BeginTransaction())
        throw std::runtime_error("no se pudo empezar la carga");
    fwbench::InsertarPorLotes(c, "EQUIPO", {"CodigoEquipo", "Descripcion", "FechaAlta", "CodigoProceso"}, equipos, 200);
    fwbench::InsertarPorLotes(c, "PMEQUIPO",
                              {"CodigoEquipo", "NumeroOperacion", "CodigoOperacion", "Descripcion", "Periodicidad",
                               "UnidadPeriodicidad", "TipoOperacion"},
                              plan, 200);
    fwbench::InsertarPorLotes(c, "PMUSOEQ", {"NumeroParte", "Fecha", "CodigoEquipo", "Cantidad", "UnidadMedida"}, usos,
                              200);
    fwbench::InsertarPorLotes(c, "PMPARTEO",
                              {"NumeroParte", "Fecha", "TipoMantenimiento", "CodigoEquipo", "NumeroOperacion",
                               "DescripcionOperacion", "PuntoRealizacion", "UnidadMedida"},
                              partes, 200);
    fwbench::InsertarPorLotes(c, "AVERIA", {"NumeroAveria", "Fecha", "CodigoEquipo", "Descripcion", "Estado"}, averias,
                              200);
    if (!c.Commit())
        throw std::runtime_error("no se pudo terminar la carga");
    std::printf("EQUIPO %lld, PMEQUIPO %lld, PMUSOEQ %lld, PMPARTEO %lld, AVERIA %lld rows\n",
                static_cast<long long>(equipos.size()), static_cast<long long>(plan.size()),
                static_cast<long long>(usos.size()), static_cast<long long>(partes.size()),
                static_cast<long long>(averias.size()));
}

pizarra::TParametrosPizarra ParametrosBench()
{
    pizarra::TParametrosPizarra p;
    p.DesdeFecha = DiaBench(kDesdeBench);
    p.HastaFecha = DiaBench(kDesdeBench.addDays(364));
    p.DesdeEquipo = QString();
    p.HastaEquipo = QStringLiteral("zzzzzzzzzz");
    return p;
}

void BM_ConstruirPizarra(benchmark::State& State)
{
    const pizarra::TParametrosPizarra p = ParametrosBench();
    int sentencias = 0;
    int fechas = 0;
    qsizetype filas = 0;
    for (auto _ : State) {
        const pizarra::TPizarra pizarra = pizarra::ConstruirPizarra(p);
        sentencias = pizarra.Sentencias;
        fechas = pizarra.FechasPrevistas;
        filas = pizarra.Filas.size();
        benchmark::DoNotOptimize(filas);
    }
    State.counters["sentencias"] = sentencias;
    State.counters["filas"] = double(filas);
    State.counters["fechas"] = fechas;
    // The heap the board holds once built, the first build's caches (kept
    // statements, catalog) already in place.
    const size_t antes = mallinfo2().uordblks;
    {
        const pizarra::TPizarra pizarra = pizarra::ConstruirPizarra(p);
        const size_t despues = mallinfo2().uordblks;
        State.counters["memoria_KiB"] = despues > antes ? double(despues - antes) / 1024.0 : 0.0;
        benchmark::DoNotOptimize(pizarra.Filas.size());
    }
}

void BM_GenerarPizarra(benchmark::State& State)
{
    TfMANTPIZA form;
    form.EditDesdeFecha->setText(QStringLiteral("05/01/2026"));
    form.EditHastaFecha->setText(QStringLiteral("04/01/2027"));
    form.EditDesdeEquipo->clear();
    form.EditHastaEquipo->setText(QStringLiteral("zzzzzzzzzz"));
    for (auto _ : State) {
        form.pbAplicarClick(nullptr);
        benchmark::DoNotOptimize(form.TablaPizarra->Active());
    }
    State.counters["sentencias"] = form.SentenciasUltimaConstruccion();
    int filas = 0;
    form.TablaPizarra->RecorrerFilas([&] {
        ++filas;
        return true;
    });
    State.counters["filas"] = filas;
}

} // namespace

BENCHMARK(BM_ConstruirPizarra)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerarPizarra)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    fwbench::PrepararProcesoBench();
    QApplication aplicacion(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TEntornoPizarraBench entorno;
    if (!entorno.Carpeta.isValid())
        return 1;
    bool ok = false;
    const int equipos = qEnvironmentVariableIntValue("FW_BENCH_EQUIPOS", &ok);
    if (ok && equipos > 0)
        entorno.Equipos = equipos;
    gPizarraBench = &entorno;
    // Nothing waits for an answer: failures are collected, not shown.
    fw::ui::TMessageService::Instance().GradoSilencioProceso = QStringLiteral("Silenciosa");
    try {
        QElapsedTimer reloj;
        reloj.start();
        TConfiguracionConexion configuracion;
        configuracion.Servidor.Engine = fw::db::TDbEngine::SQLite;
        configuracion.Servidor.DataFolder = entorno.Carpeta.path();
        configuracion.PathBaseDatosGeneral = QStringLiteral(FW_SCHEMA_DIR);
        entorno.Servicios = new TfGENEINIC();
        entorno.Servicios->ConectarBasesDatos(configuracion);
        entorno.Servicios->ActivarBaseDatosEmpresa(1);
        entorno.Modulo = new TModuloDatos(entorno.Servicios);
        ModuloDatos = entorno.Modulo;
        TModuloDatos::DecimalesMonedaBase = 2;
        TMDMantenimiento::SetReloj([] { return kHoyBench; });
        TMDMantenimiento::CrearMDMantenimiento(entorno.Servicios);
        CargarDatosBench(entorno);
        std::printf("Company made in %lld ms; board by weeks from 05/01/2026 to 04/01/2027, today 15/06/2026\n",
                    static_cast<long long>(reloj.elapsed()));
        std::fflush(stdout);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_pizarra: %s\n", e.what());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete MDMantenimiento;
    ModuloDatos = nullptr;
    delete entorno.Modulo;
    delete entorno.Servicios;
    const QString mensajes = fw::ui::TMessageService::Instance().MensajeProceso;
    if (!mensajes.trimmed().isEmpty())
        std::printf("Messages collected:\n%s\n", qPrintable(mensajes));
    gPizarraBench = nullptr;
    return 0;
}
