// A band report of 100,000 work reports (PMPARTEO) on SQLite, grouped by
// equipment with group sums and report totals, prepared and written to PDF,
// against the engine's own prepared SELECT of the same rows (the baseline)
// and against reading them through the same keyed table read forward, a
// window of blocks (as a listing reads them; FW_BENCH_TODAS=1 holds every
// row, the all-rows mode).
//
// A timed command rather than a benchmark: each side runs in a process of
// its own, so that its peak memory (the process's maximum resident size)
// is its own. Run without arguments it makes the company file once in a
// private temporary folder, runs both sides, and prints time, peak memory
// and the ratios (target: the report within 3 times the reading).
//
//   bench_informes                    (FW_BENCH_FILAS=n for another size)
//   bench_informes --fase crudo|lectura|informe <folder>   (one side, on a kept folder)
#include "data/TZRBTable.h"
#include "platform/db/DbConnection.h"
#include "platform/db/Dialect.h"
#include "platform/db/MemoriaProceso.h"
#include "platform/db/ZonaHoraria.h"
#include "platform/report/Export.h"
#include "platform/report/Report.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace {

using fw::db::TColumnKind;
using namespace fw::report;

constexpr int kPartesPorEquipoBench = 100;

void ComprobarBench(int Rc, sqlite3* Db, const char* Donde)
{
    if (Rc != SQLITE_OK && Rc != SQLITE_DONE && Rc != SQLITE_ROW)
        throw std::runtime_error(std::string(Donde) + ": " + sqlite3_errmsg(Db));
}

fw::db::TDbServerConfig ConfigBench(const QString& Carpeta)
{
    fw::db::TDbServerConfig c;
    c.Engine = fw::db::TDbEngine::SQLite;
    c.DataFolder = Carpeta;
    return c;
}

// The table as its structure file defines it, and its rows in key order
// (equipment after equipment), loaded straight through the engine.
void CrearPartesBench(const QString& Carpeta, int Filas)
{
    fw::db::TDbConnection c(ConfigBench(Carpeta), QStringLiteral("BENCH"));
    if (!c.CreateDatabase(QStringLiteral("BENCH")) || !c.Open())
        throw std::runtime_error("no se pudo crear la base");
    const fw::db::TDialect& d = c.Dialect();
    const QString sql =
        QStringLiteral("CREATE TABLE PMPARTEO (NumeroParte %1 NOT NULL, Fecha %2, TipoMantenimiento %3, "
                       "CodigoEquipo %4, NumeroOperacion %1, CodigoOperacion %5, DescripcionOperacion %6, "
                       "DescripcionAmpliada %7, PuntoRealizacion %8, UnidadMedida %9, TipoOperacion %9, "
                       "CodigoRealizador %1, Tiempo %8, Importe %8, CONSTRAINT PMPARTEO_Clave1 PRIMARY KEY "
                       "(NumeroParte))")
            .arg(d.ColumnType(TColumnKind::Integer), d.ColumnType(TColumnKind::DateTime),
                 d.ColumnType(TColumnKind::Text, 15), d.ColumnType(TColumnKind::Text, 30),
                 d.ColumnType(TColumnKind::Text, 8), d.ColumnType(TColumnKind::Text, 40),
                 d.ColumnType(TColumnKind::Memo), d.ColumnType(TColumnKind::Float),
                 d.ColumnType(TColumnKind::Text, 10));
    if (!c.Exec(sql).Ok())
        throw std::runtime_error("no se pudo crear PMPARTEO");
    c.Close();

    const QByteArray archivo = QFile::encodeName(QDir(Carpeta).filePath(QStringLiteral("BENCH.db")));
    sqlite3* db = nullptr;
    ComprobarBench(sqlite3_open(archivo.constData(), &db), db, "open");
    ComprobarBench(sqlite3_exec(db, "PRAGMA synchronous=OFF; BEGIN", nullptr, nullptr, nullptr), db, "begin");
    sqlite3_stmt* st = nullptr;
    ComprobarBench(sqlite3_prepare_v2(db,
                                      "INSERT INTO PMPARTEO VALUES (?, ?, 'Preventivo', ?, ?, ?, ?, NULL, ?, "
                                      "'Horas', 'Interna', ?, ?, ?)",
                                      -1, &st, nullptr),
                   db, "prepare");
    for (int i = 0; i < Filas; ++i) {
        const QByteArray fecha = QDate(2026, 1, 1).addDays(i % 365).toString("yyyy-MM-dd 00:00:00").toUtf8();
        const QByteArray equipo =
            QStringLiteral("EQ%1").arg(int(i / kPartesPorEquipoBench), 5, 10, QChar(u'0')).toUtf8();
        const QByteArray operacion = QStringLiteral("OP%1").arg(i % 10).toUtf8();
        const QByteArray descripcion = QStringLiteral("Revisión periódica número %1").arg(i % 1000).toUtf8();
        sqlite3_bind_int(st, 1, i + 1);
        sqlite3_bind_text(st, 2, fecha.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, equipo.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 4, i % 10 + 1);
        sqlite3_bind_text(st, 5, operacion.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 6, descripcion.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(st, 7, i * 1.5);
        sqlite3_bind_int(st, 8, i % 25);
        sqlite3_bind_double(st, 9, (i % 8 + 1) * 0.25);
        sqlite3_bind_double(st, 10, (i % 1000) * 1.37);
        ComprobarBench(sqlite3_step(st), db, "insert");
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    ComprobarBench(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
    sqlite3_close(db);
}

// Processor time of this process (user and system), which other work on
// the machine disturbs less than the clock.
long long ProcesadorMsBench()
{
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return (uso.ru_utime.tv_sec + uso.ru_stime.tv_sec) * 1000LL + (uso.ru_utime.tv_usec + uso.ru_stime.tv_usec) / 1000;
}

long PicoMemoriaKiBBench()
{
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss;
}

// Every value of every row, as the listing's value labels read them.
qint64 LeerFilasBench(TZRBTable& T)
{
    qint64 caracteres = 0;
    for (T.First(); !T.Eof(); T.Next())
        for (fw::dataset::TField* f : T.Fields())
            caracteres += f->DisplayText().size();
    return caracteres;
}

// The listing's shape: title, column titles, a group per equipment with
// its sums, the rows, report totals, page number and print date.
void ConstruirInformeBench(TQuickRep& R, TZRBTable& T)
{
    R.DataSet = &T;
    R.ReportTitle = QStringLiteral("Partes de trabajo de operaciones");
    R.Page.Orientation = TQROrientation::Landscape;
    auto texto = [](TQRBand* b, auto* item, int x, int w, TQRAlignment a = TQRAlignment::Left) {
        item->Left = x;
        item->Width = w;
        item->Height = 15;
        item->Alignment = a;
        item->Font.setPointSize(8);
        return item;
    };
    TQRBand* cabecera = R.AddBand(QStringLiteral("PageHeader"), TQRBandType::PageHeader);
    cabecera->Height = 60;
    auto* titulo = texto(cabecera, cabecera->Add<TQRSysData>(QStringLiteral("QRTitulo")), 0, 1000);
    titulo->Data = TQRSysDataType::ReportTitle;
    titulo->Font.setBold(true);
    struct TColumna {
        const char* Campo;
        int X, W;
        bool Numero;
    };
    const TColumna columnas[] = {{"NumeroParte", 0, 80, false},
                                 {"Fecha", 80, 90, false},
                                 {"CodigoEquipo", 170, 100, false},
                                 {"CodigoOperacion", 270, 80, false},
                                 {"DescripcionOperacion", 350, 350, false},
                                 {"Tiempo", 700, 120, true},
                                 {"Importe", 820, 180, true}};
    TQRBand* detalle = R.AddBand(QStringLiteral("BandaDetalle"), TQRBandType::Detail);
    detalle->Height = 15;
    TQRGroup* grupo = R.AddGroup(QStringLiteral("BandaCabeceraGrupo"));
    grupo->Expression = QStringLiteral("CodigoEquipo");
    grupo->Height = 18;
    auto* equipo = texto(grupo, grupo->Add<TQRDBText>(QStringLiteral("GrupoEquipo")), 0, 300);
    equipo->DataSet = &T;
    equipo->DataField = QStringLiteral("CodigoEquipo");
    TQRBand* pie = R.AddBand(QStringLiteral("BandaPieGrupo"), TQRBandType::GroupFooter);
    pie->Height = 17;
    grupo->FooterBand = pie;
    TQRBand* totales = R.AddBand(QStringLiteral("BandaTotales"), TQRBandType::Summary);
    totales->Height = 17;
    for (const TColumna& c : columnas) {
        const QString campo = QLatin1String(c.Campo);
        const TQRAlignment a = c.Numero ? TQRAlignment::Right : TQRAlignment::Left;
        auto* titulo = texto(cabecera, cabecera->Add<TQRLabel>(QStringLiteral("LB") + campo), c.X, c.W - 2, a);
        titulo->Caption = campo;
        titulo->EsTituloColumna = true;
        titulo->Top = 40;
        auto* valor = texto(detalle, detalle->Add<TQRDBText>(QStringLiteral("DB") + campo), c.X, c.W - 2, a);
        valor->DataSet = &T;
        valor->DataField = campo;
        if (!c.Numero)
            continue;
        valor->Mask = QStringLiteral("#,##0.00");
        for (TQRBand* b : {pie, totales}) {
            auto* suma = texto(b, b->Add<TQRExpr>(QStringLiteral("Suma") + campo + b->Name), c.X, c.W - 2, a);
            suma->Expression = QStringLiteral("Sum(") + campo + u')';
            suma->Mask = QStringLiteral("#,##0.00");
            suma->Master = &R;
            suma->ResetAfterPrint = b == pie;
            suma->Font.setBold(true);
        }
    }
    TQRBand* piePagina = R.AddBand(QStringLiteral("PageFooter"), TQRBandType::PageFooter);
    piePagina->Height = 30;
    texto(piePagina, piePagina->Add<TQRSysData>(QStringLiteral("QRNumeroPagina")), 450, 100)->Text =
        QStringLiteral("Página  ");
    auto* fecha =
        texto(piePagina, piePagina->Add<TQRSysData>(QStringLiteral("QRFechaImpreso")), 800, 200, TQRAlignment::Right);
    fecha->Data = TQRSysDataType::DateTime;
    fecha->Text = QStringLiteral("Impreso el ");
}

// The engine's own read of the same rows: one prepared SELECT of every
// column in the key's order, stepped to the end, each value read in its
// stored type (texts as their bytes), as a program that knew its statement
// would read them. The listing's baseline.
qint64 LeerCrudoBench(const QString& Carpeta)
{
    const QByteArray archivo = QFile::encodeName(QDir(Carpeta).filePath(QStringLiteral("BENCH.db")));
    sqlite3* db = nullptr;
    ComprobarBench(sqlite3_open_v2(archivo.constData(), &db, SQLITE_OPEN_READONLY, nullptr), db, "open");
    sqlite3_stmt* st = nullptr;
    ComprobarBench(sqlite3_prepare_v2(db,
                                      "SELECT NumeroParte, Fecha, TipoMantenimiento, CodigoEquipo, NumeroOperacion, "
                                      "CodigoOperacion, DescripcionOperacion, DescripcionAmpliada, PuntoRealizacion, "
                                      "UnidadMedida, TipoOperacion, CodigoRealizador, Tiempo, Importe FROM PMPARTEO "
                                      "ORDER BY NumeroParte",
                                      -1, &st, nullptr),
                   db, "prepare");
    qint64 suma = 0;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const int columnas = sqlite3_column_count(st);
        for (int i = 0; i < columnas; ++i) {
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_INTEGER:
                suma += sqlite3_column_int64(st, i);
                break;
            case SQLITE_FLOAT:
                suma += static_cast<qint64>(sqlite3_column_double(st, i));
                break;
            case SQLITE_TEXT:
                suma += sqlite3_column_bytes(st, i) + (sqlite3_column_text(st, i) != nullptr);
                break;
            default:
                break;
            }
        }
    }
    ComprobarBench(rc, db, "step");
    sqlite3_finalize(st);
    sqlite3_close(db);
    return suma;
}

// One side, in this process: prints "ms KiB [pages]".
int FaseBench(const QString& Carpeta, const QString& Fase)
{
    if (Fase == QLatin1String("crudo")) {
        QElapsedTimer reloj;
        reloj.start();
        const long long procesadorInicio = ProcesadorMsBench();
        if (LeerCrudoBench(Carpeta) == 0)
            throw std::runtime_error("no se leyó nada");
        std::printf("%lld %ld 0 0 %lld\n", static_cast<long long>(reloj.elapsed()), PicoMemoriaKiBBench(),
                    ProcesadorMsBench() - procesadorInicio);
        return 0;
    }
    fw::db::TDbConnection c(ConfigBench(Carpeta), QStringLiteral("BENCH"));
    if (!c.Open())
        throw std::runtime_error("no se pudo abrir la base");
    QElapsedTimer reloj;
    reloj.start();
    const long long procesadorInicio = ProcesadorMsBench();
    TZRBTable tabla;
    tabla.SetConexionDirecta(&c);
    tabla.SetTableName(QStringLiteral("PMPARTEO"));
    tabla.Mostrar100Percent = true;
    // A listing reads its rows once forward: a window of blocks read by key,
    // not every row held (FW_BENCH_TODAS=1 holds them all, as before).
    tabla.LecturaHaciaAdelante = !qEnvironmentVariableIsSet("FW_BENCH_TODAS");
    tabla.Open();
    int paginas = 0;
    qint64 preparacionMs = 0;
    if (Fase == QLatin1String("lectura")) {
        if (LeerFilasBench(tabla) == 0)
            throw std::runtime_error("no se leyó nada");
    } else {
        TQuickRep informe;
        ConstruirInformeBench(informe, tabla);
        QString error;
        // FW_BENCH_PREPARAR=1 prepares the pages first and keeps them all,
        // as a preview does, before writing them (the export as it was).
        if (qEnvironmentVariableIsSet("FW_BENCH_PREPARAR")) {
            if (!informe.Prepare())
                throw std::runtime_error("no se pudo preparar el informe");
            preparacionMs = reloj.elapsed();
        }
        // Otherwise the export prepares it, each page written as it is made.
        if (!ExportarPDF(informe, QDir(Carpeta).filePath(QStringLiteral("partes.pdf")), &error))
            throw std::runtime_error(("no se pudo hacer el informe: " + error).toStdString());
        paginas = informe.PaginasHechas();
    }
    std::printf("%lld %ld %d %lld %lld\n", static_cast<long long>(reloj.elapsed()), PicoMemoriaKiBBench(), paginas,
                static_cast<long long>(preparacionMs), ProcesadorMsBench() - procesadorInicio);
    return 0;
}

struct TMedidaBench {
    double Ms = 0;
    double KiB = 0;
    int Paginas = 0;
    double PreparacionMs = 0;
    double ProcesadorMs = 0;
};

TMedidaBench MedirBench(const QString& Carpeta, const QString& Fase)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--fase"), Fase, Carpeta});
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        throw std::runtime_error(("falló la fase " + Fase).toStdString());
    const QStringList v = QString::fromUtf8(p.readAllStandardOutput()).split(u' ', Qt::SkipEmptyParts);
    return {v.value(0).toDouble(), v.value(1).toDouble(), v.value(2).toInt(), v.value(3).toDouble(),
            v.value(4).toDouble()};
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    fw::db::FijarZonaHorariaProceso();
    fw::db::FijarMemoriaProceso();
    QApplication app(argc, argv);
    try {
        const QStringList args = app.arguments();
        if (args.size() == 4 && args.at(1) == QLatin1String("--fase"))
            return FaseBench(args.at(3), args.at(2));

        const int filas =
            qEnvironmentVariableIsSet("FW_BENCH_FILAS") ? qEnvironmentVariableIntValue("FW_BENCH_FILAS") : 100000;
        // FW_BENCH_CONSERVAR=1 keeps the company folder (its path is printed)
        // so that one side can be run again under a profiler with --fase.
        QTemporaryDir carpeta;
        carpeta.setAutoRemove(!qEnvironmentVariableIsSet("FW_BENCH_CONSERVAR"));
        QElapsedTimer reloj;
        reloj.start();
        CrearPartesBench(carpeta.path(), filas);
        if (!carpeta.autoRemove())
            std::printf("company folder kept: %s\n", qPrintable(carpeta.path()));
        std::printf("PMPARTEO: %d rows made in %lld ms\n", filas, static_cast<long long>(reloj.elapsed()));
        const TMedidaBench crudo = MedirBench(carpeta.path(), QStringLiteral("crudo"));
        const TMedidaBench lectura = MedirBench(carpeta.path(), QStringLiteral("lectura"));
        const TMedidaBench informe = MedirBench(carpeta.path(), QStringLiteral("informe"));
        std::printf("%-34s %10s %10s %12s\n", "", "time (ms)", "cpu (ms)", "peak (MiB)");
        std::printf("%-34s %10.0f %10.0f %12.1f\n", "the engine's prepared SELECT", crudo.Ms, crudo.ProcesadorMs,
                    crudo.KiB / 1024);
        std::printf("%-34s %10.0f %10.0f %12.1f\n", "reading the rows alone", lectura.Ms, lectura.ProcesadorMs,
                    lectura.KiB / 1024);
        std::printf("%-34s %10.0f %10.0f %12.1f\n", "report prepared and written to PDF", informe.Ms,
                    informe.ProcesadorMs, informe.KiB / 1024);
        if (informe.PreparacionMs > 0)
            std::printf("%-34s %10.0f\n", "  of which preparing the pages", informe.PreparacionMs);
        std::printf("pages: %d\n", informe.Paginas);
        std::printf("report / engine's SELECT: time %.2fx, cpu %.2fx, peak memory %.2fx (target within 3x)\n",
                    informe.Ms / std::max(1.0, crudo.Ms), informe.ProcesadorMs / std::max(1.0, crudo.ProcesadorMs),
                    informe.KiB / crudo.KiB);
        std::printf("report / the program's reading: time %.2fx, cpu %.2fx, peak memory %.2fx\n",
                    informe.Ms / lectura.Ms, informe.ProcesadorMs / std::max(1.0, lectura.ProcesadorMs),
                    informe.KiB / lectura.KiB);
        std::printf("the program's reading / engine's SELECT: time %.2fx, cpu %.2fx\n",
                    lectura.Ms / std::max(1.0, crudo.Ms), lectura.ProcesadorMs / std::max(1.0, crudo.ProcesadorMs));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_informes: %s\n", e.what());
        return 1;
    }
    return 0;
}
