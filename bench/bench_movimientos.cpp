// Stock movements of one article with a long history, on SQLite or
// PostgreSQL (FW_BENCH_MOTOR=postgresql and the FW_PG_* variables).
//
// A timed command. It makes a company of its own (a private temporary
// folder, or a schema dropped at the end), loads one article with
// FW_BENCH_FILAS movements (1,000,000 by default: purchases, sales,
// transfers out and in, work-order entries and issues, inventories, over
// five warehouses with lots and locations on), gives them their running
// values with one walk, and then measures:
//   - a back-dated insert before the first movement, which walks and
//     rewrites every row: time, rows per second, statements, peak memory;
//   - one plain SQL pass rewriting the same rows' running stock
//     (UPDATE … FROM a window SUM() OVER (ORDER BY Fecha, Hora, Numero)),
//     rolled back: the target is the walk within 3 times it;
//   - how long a writer of the same article waits while the walk runs;
//   - 200 appended inserts on the long article and on an empty one (p50,
//     p95: flat with history);
//   - FW_BENCH_INSERCIONES inserts (100,000 by default) through
//     InsertarMovimiento;
//   - the recomputation of the article from its first movement: no row
//     may differ.
// FW_BENCH_CACHE_KIB sets the page cache a long walk asks for (0: the
// connection's own), to compare sizes side by side.
#include "bench/InsercionBench.h"
#include "data/TEstructurasTablas.h"
#include "data/TModuloDatos.h"
#include "platform/db/DbConnection.h"
#include "platform/db/MemoriaProceso.h"
#include "platform/db/ZonaHoraria.h"
#include "warehouse/MovimientosAlmacen.h"
#include "warehouse/OraculoMovimientos.h"
#include "warehouse/TMDAlmacen.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <thread>

namespace {

const QString kArticuloBench = QStringLiteral("B1");

// The process's own processor time (user and system), in seconds: on a
// loaded machine the wall time of a niced run says little by itself.
double TiempoCPU()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_utime.tv_sec + r.ru_stime.tv_sec + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

long MemoriaPicoKiB()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_maxrss;
}

// The history: a day of 20 movements after another, from 2020 on, with the
// running values each carries worked out as they are loaded (every
// warehouse, lot and location its own), in statements of 100 rows kept
// prepared.
void CargarHistoria(fw::db::TDbConnection& C, int Filas)
{
    using namespace almacen;
    const char* const tipos[] = {"EC", "SV", "ST", "ET", "EOF", "SOF", "EC", "SV", "SV", "EC"};
    constexpr int kPorSentencia = 100;
    const auto sentencia = [](int N) {
        QStringList grupos;
        for (int i = 0; i < N; ++i)
            grupos << QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'SI')");
        return QStringLiteral("INSERT INTO MOVIMTO (Numero, CodigoArticulo, Fecha, Hora, TipoMovimiento, "
                              "CodigoAlmacen, Cantidad, Precio, Importe, NumeroLote, Ubicacion, PrecioMedio, "
                              "StockArticulo, StockAlmacen, StockLote, StockUbicacion, Auto) VALUES ")
               + grupos.join(QStringLiteral(", "));
    };
    C.BeginTransaction();
    QVariantList valores;
    int enLote = 0;
    const auto volcar = [&] {
        if (enLote == 0)
            return;
        fw::db::TDbError e;
        if (!C.ReadRows(
                sentencia(enLote), valores, 0, [](const QVariant*) {}, &e))
            throw std::runtime_error(e.Text.toStdString());
        valores.clear();
        enLote = 0;
    };
    TEstadoCorriente estado;
    QHash<QString, double> almacenes, lotes, ubicaciones;
    for (int i = 0; i < Filas; ++i) {
        const QDate dia = QDate(2020, 1, 1).addDays(i / 20);
        const QTime hora = QTime(8, 0).addSecs((i % 20) * 60);
        QString tipo = QLatin1String(tipos[i % 10]);
        double cantidad = 1 + i % 7;
        if (i % 10000 == 9999) {
            tipo = QStringLiteral("I");
            cantidad = 500;
        }
        const double precio = 2 + (i % 13) * 0.25;
        const QString almacen = QStringLiteral("W%1").arg(i % 5);
        const QString lote = QStringLiteral("L%1").arg(i % 50);
        const QString ubicacion = QStringLiteral("U%1").arg(i % 8);
        const QString w = almacen.toLower(), l = lote.toLower(), u = ubicacion.toLower();
        estado.Almacen = almacenes.value(w);
        estado.Lote = lotes.value(l);
        estado.Ubicacion = ubicaciones.value(u);
        TValoresFila g;
        g.Cantidad = cantidad;
        g.Precio = precio;
        g.Importe = cantidad * precio;
        const TDimensionesFila dims{true, true, false, true};
        TValoresFila n;
        if (EsInventario(tipo)) {
            // One count at its moment: every stock is that count.
            TInventarioFila inv;
            inv.StockArticuloContado = inv.AlmacenContado = inv.LoteContado = inv.UbicacionContado = cantidad;
            n = AplicarInventario(estado, g, dims, TModoInventario::Dimensiones, inv, 2);
        } else {
            n = AplicarMovimiento(estado, tipo, g, dims, 2);
        }
        almacenes[w] = estado.Almacen;
        lotes[l] = estado.Lote;
        ubicaciones[u] = estado.Ubicacion;
        valores << i + 1 << kArticuloBench << dia << hora << tipo << almacen << n.Cantidad << n.Precio << n.Importe
                << lote << ubicacion << n.PrecioMedio << n.StockArticulo << n.StockAlmacen << n.StockLote
                << n.StockUbicacion;
        if (++enLote == kPorSentencia)
            volcar();
    }
    volcar();
    C.Commit();
}

double Percentil(QList<double> Valores, double P)
{
    std::sort(Valores.begin(), Valores.end());
    return Valores.isEmpty() ? 0 : Valores.at(std::min<qsizetype>(Valores.size() - 1, qsizetype(P * Valores.size())));
}

TDatosMovimiento MovBench(const QString& Articulo, const QDate& Dia, const QTime& Hora, const QString& Tipo)
{
    TDatosMovimiento d;
    d.CodigoArticulo = Articulo;
    d.Fecha = Dia;
    d.Hora = Hora;
    d.TipoMovimiento = Tipo;
    d.CodigoAlmacen = QStringLiteral("W1");
    d.NumeroLote = QStringLiteral("L1");
    d.Ubicacion = QStringLiteral("U1");
    d.Cantidad = 3;
    d.Precio = 4;
    d.Importe = 12;
    return d;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // A line as soon as it is known: a long run is followed from its log.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    fw::db::FijarZonaHorariaProceso();
    fw::db::FijarMemoriaProceso();
    const int filas =
        qEnvironmentVariableIsSet("FW_BENCH_FILAS") ? qEnvironmentVariableIntValue("FW_BENCH_FILAS") : 1000000;
    const int inserciones = qEnvironmentVariableIsSet("FW_BENCH_INSERCIONES")
                                ? qEnvironmentVariableIntValue("FW_BENCH_INSERCIONES")
                                : 100000;
    const bool pg = qEnvironmentVariable("FW_BENCH_MOTOR") == QLatin1String("postgresql");
    if (qEnvironmentVariableIsSet("FW_BENCH_CACHE_KIB"))
        TMovimientosAlmacen::FijarCachePaseoKiB(qEnvironmentVariableIntValue("FW_BENCH_CACHE_KIB"));
    QTemporaryDir carpeta;
    fw::db::TDbServerConfig config;
    config.Engine = pg ? fw::db::TDbEngine::PostgreSQL : fw::db::TDbEngine::SQLite;
    config.DataFolder = carpeta.path();
    config.Host = qEnvironmentVariable("FW_PG_HOST");
    config.Port = qEnvironmentVariableIntValue("FW_PG_PORT");
    config.ServerDatabase = qEnvironmentVariable("FW_PG_DATABASE");
    config.UserName = qEnvironmentVariable("FW_PG_USER");
    config.BusyTimeoutMs = 600000;
    const QString logica = QStringLiteral("FWBENCHMOV%1").arg(QCoreApplication::applicationPid());
    try {
        {
            fw::db::TDbConnection servidor(config, QString());
            if (!servidor.CreateDatabase(logica))
                throw std::runtime_error(servidor.LastError().Text.toStdString());
        }
        fw::db::TDbConnection c(config, logica);
        if (!c.Open())
            throw std::runtime_error(c.LastError().Text.toStdString());
        TEstructurasTablas::SetPathBaseDatosGeneral(QStringLiteral(FW_SCHEMA_DIR));
        TEstructurasTablas estructuras;
        for (const char* t : {"MOVIMTO", "ARTICULO", "PARAALMA", "ALMACEN", "NALMACEN", "ORDEN"})
            if (!estructuras.CreacionTablaSQLOk(c, QLatin1String(t)))
                throw std::runtime_error(std::string("no se pudo crear ") + t);
        fwbench::EjecutarBench(
            c, QStringLiteral("INSERT INTO PARAALMA (IdRegistro, ControlAlmacenes, ControlNumeroLote, "
                              "ControlVersion, ControlUbicaciones) VALUES (1, 'SI', 'SI', 'NO', 'SI')"));
        for (const char* a : {"B1", "B2", "B3"}) {
            fwbench::EjecutarBench(c, QStringLiteral("INSERT INTO ARTICULO (Codigo, Descripcion) VALUES (?, ?)"),
                                   {QLatin1String(a), QLatin1String(a)});
            fwbench::EjecutarBench(
                c, QStringLiteral("INSERT INTO ALMACEN (CodigoArticulo, CodigoAlmacen) VALUES (?, 'W1')"),
                {QLatin1String(a)});
        }
        TModuloDatos::DecimalesMonedaBase = 2;
        TMDAlmacen md;
        md.SetConexion(&c);

        QElapsedTimer t;
        t.start();
        CargarHistoria(c, filas);
        if (pg)
            fwbench::EjecutarBench(c, QStringLiteral("ANALYZE MOVIMTO"));
        std::printf("motor %s, %d movimientos de %s cargados en %.1f s\n", pg ? "PostgreSQL" : "SQLite", filas,
                    qPrintable(kArticuloBench), t.elapsed() / 1000.0);
        // The day after the history: what the writer and the appends insert
        // goes after every movement loaded.
        const QDate finHistoria = QDate(2020, 1, 1).addDays(filas / 20 + 1);
        // A writer of the same article that starts while the walk runs.
        const long memoriaAntes = MemoriaPicoKiB();
        const qint64 sentenciasAntes = md.Sentencias();
        double esperaEscritor = -1;
        std::thread escritor([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            fw::db::TDbConnection otra(config, logica);
            if (!otra.Open())
                return;
            TMDAlmacen md2;
            md2.SetConexion(&otra);
            QElapsedTimer e;
            e.start();
            int n = 0;
            QString error;
            md2.InsertarMovimiento(MovBench(kArticuloBench, finHistoria, QTime(9, 0), "EC"), n, error);
            esperaEscritor = e.elapsed() / 1000.0;
            md2.SetConexion(nullptr);
        });
        t.restart();
        const double cpuAntes = TiempoCPU();
        int numero = 0;
        QString error;
        if (!md.InsertarMovimiento(MovBench(kArticuloBench, QDate(2019, 6, 1), QTime(9, 0), "EC"), numero, error)) {
            escritor.join();
            throw std::runtime_error(error.toStdString());
        }
        const double paseado = t.elapsed() / 1000.0;
        const double cpuPaseo = TiempoCPU() - cpuAntes;
        escritor.join();
        std::printf("inserción con fecha anterior (recorrido completo): %.2f s (CPU del proceso %.2f s), %.0f filas/s, "
                    "%lld sentencias, memoria pico %ld KiB (antes %ld KiB), caché del recorrido %d KiB\n",
                    paseado, cpuPaseo, filas / paseado, static_cast<long long>(md.Sentencias() - sentenciasAntes),
                    MemoriaPicoKiB(), memoriaAntes, TMovimientosAlmacen::CachePaseoKiB());
        std::printf("escritor del mismo artículo durante el recorrido: esperó %.2f s\n", esperaEscritor);

        // One plain SQL pass over the same rows, rolled back.
        t.restart();
        const double cpuAntesSql = TiempoCPU();
        c.BeginTransaction();
        fwbench::EjecutarBench(
            c, QStringLiteral(
                   "UPDATE MOVIMTO SET StockArticulo = w.s FROM (SELECT Numero, SUM(CASE WHEN TipoMovimiento IN "
                   "('EC','EDE','EDV','EI','EOF','ET','R') THEN Cantidad WHEN TipoMovimiento IN "
                   "('SDC','SDF','SI','SOF','ST','SV') THEN -Cantidad ELSE 0 END) OVER (ORDER BY Fecha, Hora, "
                   "Numero) AS s FROM MOVIMTO WHERE CodigoArticulo = 'B1') w WHERE MOVIMTO.Numero = w.Numero"));
        c.Rollback();
        const double sqlPlano = t.elapsed() / 1000.0;
        std::printf(
            "SQL plano (UPDATE … FROM ventana SUM): %.2f s (CPU del proceso %.2f s); recorrido / SQL = %.2f ×\n",
            sqlPlano, TiempoCPU() - cpuAntesSql, paseado / sqlPlano);

        for (const QString& articulo : {kArticuloBench, QStringLiteral("B2")}) {
            QList<double> tiempos;
            for (int i = 0; i < 200; ++i) {
                QElapsedTimer e;
                e.start();
                md.InsertarMovimiento(MovBench(articulo, finHistoria.addDays(1 + i), QTime(9, 0), i % 2 ? "SV" : "EC"),
                                      numero, error);
                tiempos << e.nsecsElapsed() / 1e6;
            }
            std::printf("inserción al final, %s: p50 %.2f ms, p95 %.2f ms\n",
                        articulo == kArticuloBench ? "artículo con historia" : "artículo sin historia",
                        Percentil(tiempos, 0.5), Percentil(tiempos, 0.95));
        }

        t.restart();
        const double cpuAntesInserciones = TiempoCPU();
        const qint64 sentenciasAntesInserciones = md.Sentencias();
        const qint64 idasAntes = c.RoundTrips();
        for (int i = 0; i < inserciones; ++i)
            if (!md.InsertarMovimiento(MovBench(QStringLiteral("B3"), QDate(2020, 1, 1).addDays(i / 100),
                                                QTime(8, 0).addSecs(i % 100), i % 3 ? "EC" : "SV"),
                                       numero, error))
                throw std::runtime_error(error.toStdString());
        const double tiempoInserciones = t.elapsed() / 1000.0;
        if (inserciones > 0)
            std::printf("%d inserciones con InsertarMovimiento: %.1f s (CPU del proceso %.1f s), %.0f por segundo; "
                        "por inserción %.1f sentencias y %.1f idas y vueltas al motor\n",
                        inserciones, tiempoInserciones, TiempoCPU() - cpuAntesInserciones,
                        inserciones / tiempoInserciones,
                        double(md.Sentencias() - sentenciasAntesInserciones) / inserciones,
                        double(c.RoundTrips() - idasAntes) / inserciones);

        t.restart();
        QList<TDiferenciaMovimiento> diferencias;
        QString motivo;
        int total = 0;
        for (const char* a : {"B1", "B2", "B3"}) {
            if (!ComprobarArticulo(c, QLatin1String(a), 2, diferencias, motivo))
                throw std::runtime_error(motivo.toStdString());
            total += diferencias.size();
            for (int i = 0; i < std::min<qsizetype>(3, diferencias.size()); ++i)
                std::printf("  %s %d %s: %.6f, esperado %.6f\n", a, diferencias.at(i).Numero,
                            qPrintable(diferencias.at(i).Campo), diferencias.at(i).Guardado,
                            diferencias.at(i).Esperado);
        }
        std::printf("comprobación desde el primer movimiento: %d diferencias (%.1f s)\n", total, t.elapsed() / 1000.0);
        md.SetConexion(nullptr);
        c.Close();
        if (pg) {
            fw::db::TDbConnection servidor(config, QString());
            servidor.DropDatabase(logica);
        }
        return total == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_movimientos: %s\n", e.what());
        if (pg) {
            fw::db::TDbConnection servidor(config, QString());
            servidor.DropDatabase(logica);
        }
        return 1;
    }
}
