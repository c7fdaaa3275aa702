// The print engine writing 1,000 invoices of 20 lines to one PDF file on
// SQLite, each invoice naming a row of two related tables (the header's
// EQUIPO, every line's PMCODOP), against replaying the same drawing calls
// into the PDF writer alone.
//
// Measured (one run each, a timed command):
//   - the engine: time, peak memory of the process (VmHWM) before and after,
//     the statements SQLite ran per document (counted by its trace hook);
//   - memory in the page count: the growth of the heap in use across a run
//     of 100 and of 1,000 invoices (each page goes to the file when the next
//     begins: flat in the pages; no page bitmap is kept), and of it SQLite's
//     own (its page cache, which grows with the temporary tables up to its
//     cache size);
//   - the writer alone: the same page, text, rectangle and line calls, built
//     from the same data without the engine, streamed to a file as the
//     engine streams its run.
//
//   bench_impresos            (FW_BENCH_FACTURAS=n for another count,
//                              FW_BENCH_SIN_PRECALENTAR=1 without the untimed
//                              writer pass that maps the heap first)
#include "bench/InsercionBench.h"
#include "common/services/TfGENEINIC.h"
#include "data/ContextoDatos.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBTable.h"
#include "platform/db/MemoriaProceso.h"
#include "platform/db/ZonaHoraria.h"
#include "platform/format/Regional.h"
#include "platform/pdf/TPdfVectorialWriter.h"
#include "platform/widgets/MessageService.h"
#include "printing/TfVAZEROVE.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QSqlDriver>
#include <QTemporaryDir>

#include <malloc.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <cstdio>
#include <ctime>
#include <stdexcept>

namespace {

constexpr int kLineasBench = 20;

const QString kPlantillaBench =
    QStringLiteral("[SISTEMA]\r\nAlturaLinea=5\r\nInicioLineas=60\r\nFinLineas=170\r\n"
                   "Conexion=EQUIPO>CodigoEquipo\r\nConexion=PMCODOP>CodigoOperacion\r\n"
                   "[CABECERA]\r\nRect=5;5;205;280\r\nLine=5;55;205;55\r\nFont=Arial;14;Negro;Negrita\r\n"
                   "Text=10;10;0;FACTURA\r\nFont=Arial;10\r\nCamp=10;20;0;Numero\r\nCamp=10;30;80;Cliente\r\n"
                   "Camp=100;30;100;EQUIPO.Descripcion\r\nVari=180;10;0;NumeroPagina\r\n"
                   "[LINEAS]\r\nCamp=10;0;20;CodigoOperacion\r\nCamp=35;0;70;PMCODOP.Descripcion\r\n"
                   "Camp=110;0;20;Cantidad;D;#,##0.00\r\nCamp=135;0;25;Precio;D;#,##0.00\r\n"
                   "Expr=165;0;30;Cantidad * Precio;D;#,##0.00\r\n"
                   "[PIE]\r\nLine=5;175;205;175\r\nText=120;180;0;Total\r\nSuma=165;180;30;Importe;D;#,##0.00\r\n");

// CPU time of the process: on a loaded machine it moves far less than the
// wall clock, so both sides are also given in it.
double SegundosCPU()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The system's share of the process time (page faults of new heap memory
// mostly), apart from the user time.
double SegundosSistema()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_stime.tv_sec) + double(u.ru_stime.tv_usec) / 1e6;
}

long long PicoMemoriaKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("VmHWM:"))
            return l.mid(6).trimmed().split(' ').first().toLongLong();
    return 0;
}

int gSentenciasBench = 0;
int ContarSentenciaBench(unsigned, void*, void*, void*)
{
    ++gSentenciasBench;
    return 0;
}

void Ejecutar(fw::db::TDbConnection& C, const QString& Sql, const QVariantList& Valores = {})
{
    const fw::db::TDbResult r = C.Exec(Sql, Valores);
    if (!r.Ok())
        throw std::runtime_error((Sql + ": " + r.Error.Text).toStdString());
}

// The form of one run, its tables filled with Facturas invoices.
std::unique_ptr<TfVAZEROVE> PrepararFormulario(int Facturas)
{
    auto form = std::make_unique<TfVAZEROVE>();
    const QString cab = QStringLiteral("Tabla Temporal 1\r\n/C/1/Numero/ftInteger/0/*\r\n/C/2/Cliente/ftString/40/\r\n"
                                       "/C/3/CodigoEquipo/ftString/30/\r\n/I/1/<Primary>/Numero\r\n");
    const QString lin = QStringLiteral(
        "Tabla Temporal 2\r\n/C/1/Numero/ftInteger/0/*\r\n/C/2/Linea/ftInteger/0/*\r\n/C/3/LineaMemo/ftSmallint/0/*\r\n"
        "/C/4/CodigoOperacion/ftString/20/\r\n/C/5/Cantidad/ftFloat/0/\r\n/C/6/Precio/ftFloat/0/\r\n"
        "/C/7/Importe/ftFloat/0/\r\n/I/1/<Primary>/Numero;Linea;LineaMemo\r\n");
    if (!ContextoDatos()->CreacionTablaOK(form->Temporal, cab)
        || !ContextoDatos()->CreacionTablaOK(form->LTemporal, lin))
        throw std::runtime_error("no se pudieron crear las tablas temporales");
    form->LTemporal->SetIndexFieldNames(QStringLiteral("Numero;Linea;LineaMemo"));
    form->LTemporal->SetMasterFields(QStringLiteral("Numero"));
    fw::db::TDbConnection& c = *ContextoDatos()->Database()->Conexion();
    c.BeginTransaction();
    for (int f = 1; f <= Facturas; ++f) {
        Ejecutar(
            c,
            QStringLiteral("INSERT INTO ") + form->Temporal->TableName()
                + QStringLiteral(" (Numero, Cliente, CodigoEquipo) VALUES (?, ?, ?)"),
            {f, QStringLiteral("Cliente %1").arg(f), QStringLiteral("EQ%1").arg(f % 1000, 4, 10, QLatin1Char('0'))});
        for (int l = 1; l <= kLineasBench; ++l)
            Ejecutar(c,
                     QStringLiteral("INSERT INTO ") + form->LTemporal->TableName()
                         + QStringLiteral(" (Numero, Linea, LineaMemo, CodigoOperacion, Cantidad, Precio, Importe)"
                                          " VALUES (?, ?, 0, ?, ?, ?, ?)"),
                     {f, l, QStringLiteral("OP%1").arg(l), double(l), 2.5, l * 2.5});
    }
    c.Commit();
    form->Temporal->Refresh();
    return form;
}

// The same calls the engine makes for one invoice page, straight to the
// writer. Kept out of line so that a profiler can count it apart.
[[gnu::noinline]] void ReplicarFactura(fw::pdf::TPdfVectorialWriter& W, int F)
{
    auto numero = [](double v) { return fw::FormatearConPlantilla(v, QStringLiteral("#,##0.00")); };
    W.BeginPage(210, 297);
    W.SetFont(QStringLiteral("Arial"), 10, Qt::black, {});
    W.DrawRect(5, 5, 205, 280, 0, 0, 1, 150, Qt::black, Qt::SolidLine, Qt::black, Qt::NoBrush);
    W.DrawLine(5, 55, 205, 55, 1, 150, Qt::black, Qt::SolidLine);
    W.SetFont(QStringLiteral("Arial"), 14, Qt::black, fw::pdf::TFontStyle::Bold);
    W.DrawText(10, 10, QStringLiteral("FACTURA"));
    W.SetFont(QStringLiteral("Arial"), 10, Qt::black, {});
    W.DrawText(10, 20, QString::number(F));
    W.DrawText(10, 30, QStringLiteral("Cliente %1").arg(F));
    W.DrawText(100, 30, QStringLiteral("Equipo %1").arg(F % 1000));
    W.DrawText(180, 10, QStringLiteral("1"));
    double total = 0;
    for (int l = 1; l <= kLineasBench; ++l) {
        const double y = 60 + (l - 1) * 5;
        W.DrawText(10, y, QStringLiteral("OP%1").arg(l));
        W.DrawText(35, y, QStringLiteral("Operación %1").arg(l));
        W.DrawText(110, y, QStringLiteral("   ") + numero(l));
        W.DrawText(135, y, QStringLiteral("    ") + numero(2.5));
        W.DrawText(165, y, QStringLiteral("     ") + numero(l * 2.5));
        total += l * 2.5;
    }
    W.DrawLine(5, 175, 205, 175, 1, 150, Qt::black, Qt::SolidLine);
    W.DrawText(120, 180, QStringLiteral("Total"));
    W.DrawText(165, 180, QStringLiteral("    ") + numero(total));
}

} // namespace

int main(int argc, char** argv)
{
    fwbench::PrepararProcesoBench();
    QApplication aplicacion(argc, argv);
    QTemporaryDir carpeta;
    // FW_BENCH_CONSERVAR=1 keeps the folder and its PDF files (its path is
    // printed), to compare the bytes of two builds.
    carpeta.setAutoRemove(!qEnvironmentVariableIsSet("FW_BENCH_CONSERVAR"));
    if (!carpeta.autoRemove())
        std::printf("folder kept: %s\n", qPrintable(carpeta.path()));
    bool ok = false;
    int facturas = qEnvironmentVariableIntValue("FW_BENCH_FACTURAS", &ok);
    if (!ok || facturas <= 0)
        facturas = 1000;
    fw::ui::TMessageService::Instance().GradoSilencioProceso = QStringLiteral("Silenciosa");
    try {
        TConfiguracionConexion configuracion;
        configuracion.Servidor.Engine = fw::db::TDbEngine::SQLite;
        configuracion.Servidor.DataFolder = carpeta.path();
        configuracion.PathBaseDatosGeneral = QStringLiteral(FW_SCHEMA_DIR);
        auto* servicios = new TfGENEINIC();
        servicios->ConectarBasesDatos(configuracion);
        servicios->ActivarBaseDatosEmpresa(1);
        ModuloDatos = new TModuloDatos(servicios);
        for (const char* tabla : {"EQUIPO", "PMCODOP", "IMPRESO"})
            if (!servicios->CreacionTablaOK(QLatin1String(tabla), QStringLiteral("Database"), QString(), 0))
                throw std::runtime_error(std::string("no se pudo crear ") + tabla);
        fw::db::TDbConnection& c = *servicios->Database()->Conexion();
        c.BeginTransaction();
        for (int e = 0; e < 1000; ++e)
            Ejecutar(c, QStringLiteral("INSERT INTO EQUIPO (CodigoEquipo, Descripcion) VALUES (?, ?)"),
                     {QStringLiteral("EQ%1").arg(e, 4, 10, QLatin1Char('0')), QStringLiteral("Equipo %1").arg(e)});
        for (int o = 1; o <= kLineasBench; ++o)
            Ejecutar(c, QStringLiteral("INSERT INTO PMCODOP (CodigoOperacion, Descripcion) VALUES (?, ?)"),
                     {QStringLiteral("OP%1").arg(o), QStringLiteral("Operación %1").arg(o)});
        Ejecutar(c,
                 QStringLiteral("INSERT INTO IMPRESO (Codigo, Descripcion, Modo, Formato, Instrucciones)"
                                " VALUES ('FACT', 'Factura', 'Grafico', 'A4', ?)"),
                 {kPlantillaBench});
        c.Commit();
        OpcionesImpreso().CodigoFormatoImpreso = QStringLiteral("FACT");
        // The company's connection (related tables) and the general one
        // (where temporary tables live).
        sqlite3* conexiones[] = {
            *static_cast<sqlite3**>(c.Handle().driver()->handle().data()),
            *static_cast<sqlite3**>(servicios->DatabaseGeneral()->Conexion()->Handle().driver()->handle().data())};

        double cpuMotor = 0, sistemaMotor = 0;
        long long sqliteKiB = 0, sqlite100KiB = 0;
        auto correr = [&](int n, const QString& archivo, double& segundos, int& sentencias, long long& heapKiB,
                          long long& sqliteHeapKiB) {
            auto form = PrepararFormulario(n);
            form->ImpresoraIncondicional = QStringLiteral("PDF:") + archivo;
            malloc_trim(0);
            const size_t antes = mallinfo2().uordblks;
            const sqlite3_int64 sqliteAntes = sqlite3_memory_used();
            gSentenciasBench = 0;
            for (sqlite3* h : conexiones)
                sqlite3_trace_v2(h, SQLITE_TRACE_STMT, ContarSentenciaBench, nullptr);
            QElapsedTimer reloj;
            reloj.start();
            const double cpu = SegundosCPU(), sistema = SegundosSistema();
            form->ImprimirDocumento();
            cpuMotor = SegundosCPU() - cpu;
            sistemaMotor = SegundosSistema() - sistema;
            segundos = reloj.elapsed() / 1000.0;
            for (sqlite3* h : conexiones)
                sqlite3_trace_v2(h, 0, nullptr, nullptr);
            sentencias = gSentenciasBench;
            heapKiB = (long long)(mallinfo2().uordblks - antes) / 1024;
            sqliteHeapKiB = (long long)(sqlite3_memory_used() - sqliteAntes) / 1024;
        };
        // The writer alone. Timed after the engine, it finds the heap the
        // engine's run gave back already mapped, while the engine had to
        // fault its memory in (in a virtual machine that shows as user time
        // too): an untimed pass of the writer first grows the heap once, so
        // that both timed sides find it mapped. FW_BENCH_SIN_PRECALENTAR=1
        // leaves that pass out.
        double sw = 0, cpuEscritor = 0, sistemaEscritor = 0;
        auto escritor = [&] {
            QElapsedTimer reloj;
            reloj.start();
            const double cpu = SegundosCPU(), sistema = SegundosSistema();
            {
                // Written as the engine writes its run: each page to the
                // file when the next begins, the file put in place at the end.
                QSaveFile archivo(carpeta.filePath(QStringLiteral("solo.pdf")));
                if (!archivo.open(QIODevice::WriteOnly))
                    throw std::runtime_error("no se pudo escribir solo.pdf");
                fw::pdf::TPdfVectorialWriter w;
                w.StartStream(archivo);
                for (int f = 1; f <= facturas; ++f)
                    ReplicarFactura(w, f);
                w.FinishStream();
                if (!archivo.commit())
                    throw std::runtime_error("no se pudo escribir solo.pdf");
            }
            sw = reloj.elapsed() / 1000.0;
            cpuEscritor = SegundosCPU() - cpu;
            sistemaEscritor = SegundosSistema() - sistema;
        };
        if (qEnvironmentVariableIntValue("FW_BENCH_SIN_PRECALENTAR") != 1)
            escritor();
        double s100 = 0, s = 0;
        int q100 = 0, q = 0;
        long long h100 = 0, h = 0;
        correr(facturas / 10, carpeta.filePath(QStringLiteral("diez.pdf")), s100, q100, h100, sqlite100KiB);
        const long long picoAntes = PicoMemoriaKiB();
        correr(facturas, carpeta.filePath(QStringLiteral("todo.pdf")), s, q, h, sqliteKiB);
        const long long picoDespues = PicoMemoriaKiB();

        escritor();

        std::printf("invoices %d of %d lines, one page each, to one PDF file\n", facturas, kLineasBench);
        std::printf("engine:      %.2f s, %.1f statements per document, heap after the run +%lld KiB "
                    "(%d invoices: +%lld KiB), peak RSS %lld -> %lld KiB\n",
                    s, double(q) / facturas, h, facturas / 10, h100, picoAntes, picoDespues);
        std::printf("  of that heap, SQLite's own (its page cache, bounded by its cache size): +%lld KiB "
                    "(%d invoices: +%lld KiB); the program's: +%lld KiB (+%lld KiB)\n",
                    sqliteKiB, facturas / 10, sqlite100KiB, h - sqliteKiB, h100 - sqlite100KiB);
        std::printf("writer only: %.2f s (engine / writer = %.1f)\n", sw, sw > 0 ? s / sw : 0.0);
        std::printf("CPU time:    engine %.2f s, writer %.2f s (engine / writer = %.1f)\n", cpuMotor, cpuEscritor,
                    cpuEscritor > 0 ? cpuMotor / cpuEscritor : 0.0);
        std::printf("  of which system: engine %.2f s, writer %.2f s\n", sistemaMotor, sistemaEscritor);
        std::fflush(stdout);
        const QString mensajes = fw::ui::TMessageService::Instance().MensajeProceso;
        if (!mensajes.trimmed().isEmpty())
            std::printf("Messages collected:\n%s\n", qPrintable(mensajes));
        delete ModuloDatos;
        ModuloDatos = nullptr;
        delete servicios;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_impresos: %s\n", e.what());
        return 1;
    }
    return 0;
}
