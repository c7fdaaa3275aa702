// Many writers at once. PostgreSQL: eight connections for a fixed time,
// four on one article (inserts, back-dated too, changes, deletes) and four
// posting two-article documents in opposite orders; SQLite: four processes
// on one file. Afterwards every article matches its recomputation, every
// refused document kept nothing and said why.
#include "tests/fixtures/ProcesosHijo.h"
#include "tests/warehouse/AlmacenFixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// What one writer did.
struct TResultadoTrabajador {
    int Operaciones = 0;
    int Rechazos = 0;
    QStringList MotivosVacios; // refusals without a reason (none expected)
    QList<int> DocumentosGrabados;
    QList<int> DocumentosRechazados;
};

// Roles: 0 inserts, 1 back-dated inserts, 2 changes, 3 deletes (article
// A); 4 and 5 documents X then Y; 6 and 7 documents Y then X.
void Trabajar(fw::db::TDbConnection& Conexion, TMDAlmacen& Md, int Rol, int Milisegundos, TResultadoTrabajador& R)
{
    Md.SetConexion(&Conexion);
    QRandomGenerator azar(1000 + Rol);
    const QDeadlineTimer fin(Milisegundos);
    int secuencia = 0;
    while (!fin.hasExpired()) {
        ++R.Operaciones;
        QString error;
        bool ok = true;
        const QDate dia = QDate(2026, 6, 1).addDays(Rol == 1 ? azar.bounded(3) : 3 + azar.bounded(20));
        TDatosMovimiento d;
        d.CodigoArticulo = QStringLiteral("A");
        d.TipoMovimiento = azar.bounded(3) == 0 ? QStringLiteral("SV") : QStringLiteral("EC");
        d.Fecha = dia;
        d.Hora = QTime(8 + azar.bounded(8), azar.bounded(60), azar.bounded(60));
        d.CodigoAlmacen = QStringLiteral("W%1").arg(azar.bounded(2));
        d.NumeroLote = QStringLiteral("L%1").arg(azar.bounded(2));
        d.Cantidad = 1 + azar.bounded(5);
        d.Precio = 1 + azar.bounded(9);
        d.Importe = d.Cantidad * d.Precio;
        if (Rol <= 1) {
            int n = 0;
            ok = Md.InsertarMovimiento(d, n, error);
        } else if (Rol <= 3) {
            // One of the article's latest movements, which another writer
            // may be changing or deleting at the same time.
            QList<int> numeros;
            Conexion.ReadRows(
                QStringLiteral("SELECT Numero FROM MOVIMTO WHERE CodigoArticulo = 'A' ORDER BY Numero DESC")
                    + Conexion.Dialect().LimitClause(3),
                {}, 1, [&](const QVariant* v) { numeros << v[0].toInt(); });
            if (numeros.isEmpty())
                continue;
            const int numero = numeros.at(azar.bounded(numeros.size()));
            int nuevo = 0;
            ok = Rol == 2 ? Md.ModificarMovimiento(numero, d, nuevo, error) : Md.EliminarMovimiento(numero, error);
        } else {
            const int documento = Rol * 100000 + ++secuencia;
            const QStringList orden = Rol <= 5 ? QStringList{QStringLiteral("X"), QStringLiteral("Y")}
                                               : QStringList{QStringLiteral("Y"), QStringLiteral("X")};
            if (!Conexion.BeginTransaction()) {
                error = Conexion.LastError().Text;
                ok = false;
            }
            for (int i = 0; ok && i < orden.size(); ++i) {
                TDatosMovimiento m = d;
                m.CodigoArticulo = orden.at(i);
                m.NumeroDocumento = documento;
                m.LineaDocumento = i + 1;
                int n = 0;
                ok = Md.InsertarMovimiento(m, n, error);
            }
            // The document's owner ends it: all of it or nothing.
            if (ok)
                ok = Conexion.Commit();
            if (!ok) {
                if (error.isEmpty())
                    error = Conexion.LastError().Text;
                if (Conexion.InTransaction())
                    Conexion.Rollback();
            }
            (ok ? R.DocumentosGrabados : R.DocumentosRechazados) << documento;
        }
        if (!ok) {
            ++R.Rechazos;
            if (error.isEmpty())
                R.MotivosVacios << QStringLiteral("rol %1").arg(Rol);
        }
    }
    Md.SetConexion(nullptr);
}

class ConcurrenciaTest : public AlmacenTest {
protected:
    void SetUp() override
    {
        AlmacenTest::SetUp();
        if (IsSkipped())
            return;
        Parametros(QStringLiteral("ControlAlmacenes = 'SI', ControlNumeroLote = 'SI'"));
        for (const char* a : {"A", "X", "Y"}) {
            Articulo(QLatin1String(a));
            for (const char* w : {"W0", "W1"})
                Sql(QStringLiteral("INSERT INTO ALMACEN (CodigoArticulo, CodigoAlmacen) VALUES (?, ?)"),
                    {QLatin1String(a), QLatin1String(w)});
        }
    }
    // After the writers: every document whole or absent, every article
    // equal to its recomputation.
    void Comprobar(const QList<TResultadoTrabajador>& Resultados)
    {
        int documentos = 0;
        for (const TResultadoTrabajador& r : Resultados) {
            EXPECT_GT(r.Operaciones, 0);
            EXPECT_EQ(r.MotivosVacios, QStringList());
            for (int d : r.DocumentosGrabados)
                EXPECT_EQ(Valor("SELECT COUNT(*) FROM MOVIMTO WHERE NumeroDocumento = ?", {d}).toInt(), 2) << d;
            for (int d : r.DocumentosRechazados)
                EXPECT_EQ(Valor("SELECT COUNT(*) FROM MOVIMTO WHERE NumeroDocumento = ?", {d}).toInt(), 0) << d;
            documentos += r.DocumentosGrabados.size();
        }
        EXPECT_GT(documentos, 0);
        for (const char* a : {"A", "X", "Y"})
            EXPECT_EQ(Diferencias(QLatin1String(a)), QString()) << a;
    }
};

TEST_F(ConcurrenciaTest, EightConnectionsLeaveEveryArticleExactOnTheServer)
{
    if (!fwtest::UsingPostgres())
        GTEST_SKIP() << "the server engine's test; SQLite runs the processes' one";
    const QString logica = C().LogicalDatabase();
    const fw::db::TDbServerConfig config = srv->Config();
    QList<TResultadoTrabajador> resultados(8);
    std::vector<std::unique_ptr<TMDAlmacen>> modulos;
    for (int i = 0; i < 8; ++i)
        modulos.push_back(std::make_unique<TMDAlmacen>());
    std::vector<std::thread> hilos;
    std::atomic<int> abiertas = 0;
    for (int i = 0; i < 8; ++i)
        hilos.emplace_back([&, i] {
            fw::db::TDbConnection c(config, logica);
            if (!c.Open())
                return;
            ++abiertas;
            Trabajar(c, *modulos[i], i, 3000, resultados[i]);
            c.Close();
        });
    for (auto& h : hilos)
        h.join();
    ASSERT_EQ(abiertas, 8);
    Comprobar(resultados);
    int rechazos = 0;
    for (const auto& r : resultados)
        rechazos += r.Rechazos;
    RecordProperty("Rechazos", rechazos);
}

// One writer process of the SQLite test: it runs only when the test below
// starts it, and writes what it did to the file it is given.
TEST(ConcurrenciaTrabajador, EscribeMovimientos)
{
    const QStringList args = qEnvironmentVariable("FW_ALMACEN_TRABAJADOR").split(u'|');
    if (args.size() < 5)
        GTEST_SKIP() << "started only by the SQLite concurrency test";
    fw::db::TDbServerConfig config;
    config.Engine = fw::db::TDbEngine::SQLite;
    config.DataFolder = args.at(0);
    fw::db::TDbConnection c(config, args.at(1));
    ASSERT_TRUE(c.Open()) << c.LastError().Text.toStdString();
    TModuloDatos::DecimalesMonedaBase = 2;
    TMDAlmacen md;
    TResultadoTrabajador r;
    Trabajar(c, md, args.at(2).toInt(), args.at(3).toInt(), r);
    QFile f(args.at(4));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QStringList lineas{QString::number(r.Operaciones), QString::number(r.Rechazos), r.MotivosVacios.join(u','),
                       QStringList(QStringList() << QString()).join(QString())};
    QStringList grabados, rechazados;
    for (int d : r.DocumentosGrabados)
        grabados << QString::number(d);
    for (int d : r.DocumentosRechazados)
        rechazados << QString::number(d);
    lineas[3] = grabados.join(u',');
    lineas << rechazados.join(u',');
    f.write(lineas.join(u'\n').toUtf8());
}

TEST_F(ConcurrenciaTest, FourProcessesOnOneFileLeaveEveryArticleExact)
{
    if (fwtest::UsingPostgres())
        GTEST_SKIP() << "the file engine's test";
    const QString logica = C().LogicalDatabase();
    QTemporaryDir salidas;
    // Roles: inserts and back-dated inserts on A, documents in both orders.
    const int roles[] = {0, 1, 4, 6};
    std::vector<std::unique_ptr<QProcess>> procesos;
    for (int i = 0; i < 4; ++i) {
        auto p = std::make_unique<QProcess>();
        // The child runs the one writer it is named, whatever shard started the parent.
        QProcessEnvironment env = EntornoProcesoHijo(*srv, "FW_ALMACEN_CARPETA", "FW_ALMACEN_BASE");
        env.insert(QStringLiteral("FW_ALMACEN_TRABAJADOR"),
                   QStringList{srv->Config().DataFolder, logica, QString::number(roles[i]), QStringLiteral("3000"),
                               salidas.filePath(QString::number(i))}
                       .join(u'|'));
        p->setProcessEnvironment(env);
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=ConcurrenciaTrabajador.EscribeMovimientos")});
        procesos.push_back(std::move(p));
    }
    QList<TResultadoTrabajador> resultados;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(procesos[i]->waitForFinished(60000));
        EXPECT_EQ(procesos[i]->exitCode(), 0) << procesos[i]->readAllStandardOutput().toStdString();
        QFile f(salidas.filePath(QString::number(i)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QStringList l = QString::fromUtf8(f.readAll()).split(u'\n');
        TResultadoTrabajador r;
        r.Operaciones = l.value(0).toInt();
        r.Rechazos = l.value(1).toInt();
        r.MotivosVacios = l.value(2).split(u',', Qt::SkipEmptyParts);
        for (const QString& d : l.value(3).split(u',', Qt::SkipEmptyParts))
            r.DocumentosGrabados << d.toInt();
        for (const QString& d : l.value(4).split(u',', Qt::SkipEmptyParts))
            r.DocumentosRechazados << d.toInt();
        resultados << r;
    }
    Comprobar(resultados);
}

// Programs that record movements of their own articles at the same moment
// read the same highest number: all but one find it taken when they write,
// and go on with the next one. Each child writes down every movement it was
// told it recorded (number and quantity, a quantity no other movement has);
// every one of them is stored as told, and none was refused.
constexpr int kProgramasNumeracion = 6;
constexpr int kMovimientosPorPrograma = 60;
const char* const kVarNumPrograma = "FW_ALMACEN_NUM_PROGRAMA";
const char* const kVarNumCarpeta = "FW_ALMACEN_NUM_CARPETA";
const char* const kVarNumBase = "FW_ALMACEN_NUM_BASE";
const char* const kVarNumLogica = "FW_ALMACEN_NUM_LOGICA";
const char* const kVarNumSenal = "FW_ALMACEN_NUM_SENAL";
const char* const kVarNumSalida = "FW_ALMACEN_NUM_SALIDA";

TEST_F(ConcurrenciaTest, ProgramsRecordingAtOnceStoreEveryMovementTheyWereToldOf)
{
    for (int p = 1; p <= kProgramasNumeracion; ++p) {
        Articulo(QStringLiteral("N%1").arg(p));
        Sql(QStringLiteral("INSERT INTO ALMACEN (CodigoArticulo, CodigoAlmacen) VALUES (?, 'W0')"),
            {QStringLiteral("N%1").arg(p)});
    }
    QTemporaryDir trabajo;
    ASSERT_TRUE(trabajo.isValid());
    QProcessEnvironment entorno = EntornoProcesoHijo(*srv, kVarNumCarpeta, kVarNumBase);
    entorno.insert(QString::fromLatin1(kVarNumLogica), C().LogicalDatabase());
    entorno.insert(QString::fromLatin1(kVarNumSenal), trabajo.filePath(QStringLiteral("adelante")));
    entorno.insert(QString::fromLatin1(kVarNumSalida), trabajo.path());
    std::vector<std::unique_ptr<QProcess>> procesos;
    ASSERT_NO_FATAL_FAILURE(LanzarProcesosHijo(procesos, entorno, kVarNumPrograma, kProgramasNumeracion,
                                               QStringLiteral("ConcurrenciaNumeracion.GrabaSusMovimientos")));
    ASSERT_NO_FATAL_FAILURE(SoltarProcesosHijo(trabajo.filePath(QStringLiteral("adelante"))));
    ASSERT_NO_FATAL_FAILURE(EsperarProcesosHijo(procesos, 300000));

    int contados = 0;
    for (int p = 1; p <= kProgramasNumeracion; ++p) {
        QFile f(trabajo.filePath(QString::number(p)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << p;
        const QStringList lineas = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
        // Every movement told as recorded, none refused.
        EXPECT_EQ(lineas.size(), kMovimientosPorPrograma) << lineas.join(u'\n').toStdString();
        for (const QString& l : lineas) {
            const QStringList partes = l.split(u'|');
            ASSERT_EQ(partes.size(), 2) << l.toStdString();
            EXPECT_EQ(Fila(partes.at(0).toInt(), QStringLiteral("Cantidad")), partes.at(1))
                << "movimiento " << l.toStdString();
            EXPECT_EQ(Valor("SELECT CodigoArticulo FROM MOVIMTO WHERE Numero = ?", {partes.at(0).toInt()}).toString(),
                      QStringLiteral("N%1").arg(p));
            ++contados;
        }
        EXPECT_EQ(Diferencias(QStringLiteral("N%1").arg(p)), QString()) << p;
    }
    EXPECT_EQ(contados, kProgramasNumeracion * kMovimientosPorPrograma);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM MOVIMTO").toInt(), kProgramasNumeracion * kMovimientosPorPrograma);
    EXPECT_EQ(Valor("SELECT COUNT(DISTINCT Numero) FROM MOVIMTO").toInt(),
              kProgramasNumeracion * kMovimientosPorPrograma);
}

// One of the programs above: runs only when the test above starts it. A
// movement refused is written down with its reason, for the parent to show.
TEST(ConcurrenciaNumeracion, GrabaSusMovimientos)
{
    const int programa = qEnvironmentVariableIntValue(kVarNumPrograma);
    if (programa <= 0)
        GTEST_SKIP() << "a program that the numbering test starts";
    fw::db::TDbConnection c(ServidorProcesoHijo(kVarNumCarpeta, kVarNumBase), qEnvironmentVariable(kVarNumLogica));
    ASSERT_TRUE(c.Open()) << c.LastError().Text.toStdString();
    TModuloDatos::DecimalesMonedaBase = 2;
    TMDAlmacen md;
    md.SetConexion(&c);
    QFile f(qEnvironmentVariable(kVarNumSalida) + QStringLiteral("/") + QString::number(programa));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_NO_FATAL_FAILURE(EsperarSenalProcesoHijo(kVarNumSenal));
    for (int i = 1; i <= kMovimientosPorPrograma; ++i) {
        TDatosMovimiento d;
        d.CodigoArticulo = QStringLiteral("N%1").arg(programa);
        d.TipoMovimiento = QStringLiteral("EC");
        d.Fecha = QDate(2026, 6, 1);
        d.Hora = QTime(10, 0, i);
        d.CodigoAlmacen = QStringLiteral("W0");
        d.Cantidad = programa * 1000 + i;
        d.Precio = 2;
        d.Importe = d.Cantidad * d.Precio;
        int numero = 0;
        QString error;
        if (md.InsertarMovimiento(d, numero, error))
            f.write(QStringLiteral("%1|%2\n").arg(numero).arg(d.Cantidad).toUtf8());
        else
            f.write((QStringLiteral("rechazado: ") + error + u'\n').toUtf8());
    }
    md.SetConexion(nullptr);
}

// A writer that waits past the busy timeout is told why and keeps nothing.
TEST_F(ConcurrenciaTest, AWriterPastTheBusyTimeoutReportsAndKeepsNothing)
{
    if (fwtest::UsingPostgres())
        GTEST_SKIP() << "the file engine's busy timeout";
    fw::db::TDbServerConfig config = srv->Config();
    config.BusyTimeoutMs = 100;
    fw::db::TDbConnection otro(srv->Config(), C().LogicalDatabase());
    fw::db::TDbConnection impaciente(config, C().LogicalDatabase());
    ASSERT_TRUE(otro.Open());
    ASSERT_TRUE(impaciente.Open());
    ASSERT_TRUE(otro.BeginTransaction());
    TMDAlmacen escritor;
    escritor.SetConexion(&impaciente);
    int n = 0;
    QString error;
    EXPECT_FALSE(escritor.InsertarMovimiento(Mov("A", "EC", 1, 1, 1), n, error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("¡Conflicto con otro usuario"))) << error.toStdString();
    EXPECT_FALSE(impaciente.InTransaction());
    otro.Rollback();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM MOVIMTO").toInt(), 0);
}

// Two documents that take two articles in opposite orders: the server
// refuses one of them as a deadlock, which says so and keeps nothing.
TEST_F(ConcurrenciaTest, ADeadlockVictimAnswersFalseWithItsReason)
{
    if (!fwtest::UsingPostgres())
        GTEST_SKIP() << "the server's deadlock";
    const QString logica = C().LogicalDatabase();
    const fw::db::TDbServerConfig config = srv->Config();
    std::mutex m;
    std::condition_variable cv;
    int primeros = 0;
    QStringList errores;
    QList<bool> resultados;
    std::vector<std::thread> hilos;
    for (int i = 0; i < 2; ++i)
        hilos.emplace_back([&, i] {
            fw::db::TDbConnection c(config, logica);
            if (!c.Open())
                return;
            TMDAlmacen md;
            md.SetConexion(&c);
            c.BeginTransaction();
            QString error;
            int n = 0;
            bool ok = md.InsertarMovimiento(Mov(i == 0 ? "X" : "Y", "EC", 1, 1, 1), n, error);
            {
                std::unique_lock<std::mutex> l(m);
                ++primeros;
                cv.notify_all();
                // The other may be held already, waiting for this one's
                // number: then this one goes on and the cycle closes.
                cv.wait_for(l, std::chrono::seconds(3), [&] { return primeros == 2; });
            }
            ok = ok && md.InsertarMovimiento(Mov(i == 0 ? "Y" : "X", "EC", 1, 1, 1), n, error);
            ok = ok && c.Commit();
            if (!ok)
                c.Rollback();
            std::lock_guard<std::mutex> l(m);
            resultados << ok;
            errores << error;
            md.SetConexion(nullptr);
        });
    for (auto& h : hilos)
        h.join();
    ASSERT_EQ(resultados.size(), 2);
    EXPECT_EQ(resultados.count(true), 1);
    const QString motivo = errores.at(resultados.indexOf(false));
    EXPECT_TRUE(motivo.startsWith(QStringLiteral("¡Conflicto con otro usuario"))) << motivo.toStdString();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM MOVIMTO").toInt(), 2);
    EXPECT_EQ(Diferencias("X"), QString());
    EXPECT_EQ(Diferencias("Y"), QString());
}

} // namespace
