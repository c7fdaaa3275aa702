// Reads grouped into one read transaction: on SQLite many reads share one,
// a writer of another program waits at most about the bound (or until the
// event loop runs when no read comes), a write of the program itself
// commits exactly as without the group, and a failure gives the lock back.
// On PostgreSQL the group does nothing and everything runs as before.
#include "platform/db/LecturaAgrupada.h"
#include "tests/fixtures/TestDb.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

using namespace fw::db;

namespace {

qlonglong Filas(TDbConnection& c)
{
    return c.Scalar(QStringLiteral("SELECT COUNT(*) FROM LECTURA_GRUPO")).toLongLong();
}

struct DbLecturaAgrupada : ::testing::Test {
    fwtest::TestServer srv;
    QString logica;
    std::unique_ptr<TDbConnection> c;

    void SetUp() override
    {
        FW_REQUIRE_ENGINE_OR_SKIP();
        logica = srv.Unique(QStringLiteral("LECTURAS"));
        c = srv.OpenDatabase(logica);
        ASSERT_TRUE(c->Exec(QStringLiteral("CREATE TABLE LECTURA_GRUPO (Valor INTEGER)")).Ok());
        ASSERT_TRUE(c->Exec(QStringLiteral("INSERT INTO LECTURA_GRUPO (Valor) VALUES (1)")).Ok());
    }

    // A write by another program: a connection of another thread, which
    // the group's own thread does not give way to. Returns how long the
    // insert took, or -1 when it failed.
    std::thread EscritorAjeno(std::atomic<qint64>& Milisegundos, int EsperaMs)
    {
        return std::thread([this, &Milisegundos, EsperaMs] {
            TDbServerConfig config = srv.Config();
            config.BusyTimeoutMs = EsperaMs;
            TDbConnection otro(config, logica);
            if (!otro.Open()) {
                Milisegundos = -1;
                return;
            }
            QElapsedTimer reloj;
            reloj.start();
            const bool ok = otro.Exec(QStringLiteral("INSERT INTO LECTURA_GRUPO (Valor) VALUES (2)")).Ok();
            Milisegundos = ok ? reloj.elapsed() : -1;
        });
    }
};

TEST_F(DbLecturaAgrupada, ReadsShareOneTransactionAndAnotherProgramsWriterWaitsAboutTheBound)
{
    {
        TLecturaAgrupada grupo(*c, 50);
        for (int i = 0; i < 20; ++i)
            ASSERT_EQ(Filas(*c), 1);
        if (fwtest::UsingPostgres()) {
            EXPECT_FALSE(TLecturaAgrupada::Retenida(*c));
            EXPECT_EQ(TLecturaAgrupada::Aperturas(*c), 0);
        } else {
            EXPECT_TRUE(TLecturaAgrupada::Retenida(*c));
            EXPECT_EQ(TLecturaAgrupada::Aperturas(*c), 1);
        }
        // The group keeps reading for two seconds; the writer gets in at the
        // first give-back after it asked, not when the group ends.
        std::atomic<qint64> espera{-2};
        std::thread escritor = EscritorAjeno(espera, 10000);
        QElapsedTimer reloj;
        reloj.start();
        while (reloj.elapsed() < 2000 && espera == -2) {
            ASSERT_GE(Filas(*c), 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        escritor.join();
        ASSERT_GE(espera, 0) << "the other program's insert failed";
        EXPECT_LT(espera, 1000);
        // What the writer committed is read at once: nothing stale.
        EXPECT_EQ(Filas(*c), 2);
    }
    EXPECT_FALSE(TLecturaAgrupada::Retenida(*c));
}

TEST_F(DbLecturaAgrupada, WithNoReadTheEventLoopGivesTheLockBack)
{
    TLecturaAgrupada grupo(*c, 50);
    ASSERT_EQ(Filas(*c), 1);
    std::atomic<qint64> espera{-2};
    std::thread escritor = EscritorAjeno(espera, 10000);
    // A dialog's loop, say: no read for a second and a half.
    QEventLoop bucle;
    QTimer::singleShot(1500, &bucle, &QEventLoop::quit);
    bucle.exec();
    escritor.join();
    ASSERT_GE(espera, 0);
    EXPECT_LT(espera, 1000);
    EXPECT_FALSE(TLecturaAgrupada::Retenida(*c));
    EXPECT_EQ(Filas(*c), 2);
}

TEST_F(DbLecturaAgrupada, TheProgramsOwnWritesCommitAsWithoutTheGroup)
{
    auto b = srv.OpenDatabase(logica);
    TLecturaAgrupada grupo(*c, 60000);
    ASSERT_EQ(Filas(*c), 1);
    // A plain statement commits at once: another connection reads it.
    ASSERT_TRUE(c->Exec(QStringLiteral("INSERT INTO LECTURA_GRUPO (Valor) VALUES (3)")).Ok());
    EXPECT_FALSE(TLecturaAgrupada::Retenida(*c));
    EXPECT_EQ(Filas(*b), 2);
    // A transaction level opens as ever, and its end decides.
    ASSERT_EQ(Filas(*c), 2);
    ASSERT_TRUE(c->BeginTransaction());
    ASSERT_TRUE(c->Exec(QStringLiteral("INSERT INTO LECTURA_GRUPO (Valor) VALUES (4)")).Ok());
    EXPECT_EQ(Filas(*c), 3);
    ASSERT_TRUE(c->Rollback());
    EXPECT_EQ(Filas(*b), 2);
    ASSERT_TRUE(c->BeginTransaction());
    ASSERT_TRUE(c->Exec(QStringLiteral("INSERT INTO LECTURA_GRUPO (Valor) VALUES (5)")).Ok());
    ASSERT_TRUE(c->Commit());
    EXPECT_EQ(Filas(*b), 3);
    // A write through Select (INSERT … RETURNING) commits too.
    ASSERT_EQ(Filas(*c), 3);
    EXPECT_EQ(c->Scalar(QStringLiteral("INSERT INTO LECTURA_GRUPO (Valor) VALUES (6) RETURNING Valor")).toInt(), 6);
    EXPECT_EQ(Filas(*b), 4);
    // Another connection of the program writes without waiting for the
    // group, even with no wait allowed at all.
    ASSERT_EQ(Filas(*c), 4);
    TDbServerConfig sinEspera = srv.Config();
    sinEspera.BusyTimeoutMs = 0;
    TDbConnection d(sinEspera, logica);
    ASSERT_TRUE(d.Open());
    EXPECT_TRUE(d.Exec(QStringLiteral("INSERT INTO LECTURA_GRUPO (Valor) VALUES (7)")).Ok());
    EXPECT_EQ(Filas(*c), 5);
    if (!fwtest::UsingPostgres())
        EXPECT_EQ(TLecturaAgrupada::Aperturas(*c), 5);
}

TEST_F(DbLecturaAgrupada, AFailureGivesTheLockBack)
{
    try {
        TLecturaAgrupada grupo(*c, 60000);
        ASSERT_EQ(Filas(*c), 1);
        TDbError error;
        EXPECT_FALSE(c->Select(QStringLiteral("SELECT Nada FROM LECTURA_NO_EXISTE"), {}, &error));
        EXPECT_TRUE(error.IsError());
        // The group's own steps leave the failed statement's error.
        ASSERT_EQ(Filas(*c), 1);
        EXPECT_FALSE(c->LastError().IsError());
        throw std::runtime_error("the run stops");
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "the run stops");
    }
    EXPECT_FALSE(TLecturaAgrupada::Retenida(*c));
    // Another program's writer finds the file free: it is not allowed to wait.
    std::atomic<qint64> espera{-2};
    EscritorAjeno(espera, 0).join();
    EXPECT_GE(espera, 0);
    EXPECT_EQ(Filas(*c), 2);
}

} // namespace
