// Copies of a company database and their way back, on the engine of the
// run: the file's name and place, rows changed and deleted coming back, and
// a file that is no whole copy (or a restore ended midway) leaving the
// database as it was; a copy of one company put onto another never touches
// the first.
#include "tests/common/GENEINICFixture.h"

#include "common/services/Aspecto.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <csignal>

namespace {

// Each test starts from the same known rows: table PRUEBA holds one row in company 2 and two in
// company 1, which is left active. A test normally takes a copy through CopiaEmpresa1, changes
// rows with Ejecutar, restores, and compares what Filas reads with the expected list. An empty
// database name passed to the copy or restore stands for the active company, so the order of
// activation in SetUp matters to every test that passes one.
class CopiaSeguridadTest : public GENEINICTest {
protected:
    void SetUp() override
    {
        GENEINICTest::SetUp();
        // A skip or fatal failure in the base SetUp only leaves that function, so it has to be
        // asked for here before the connection is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // A lock held elsewhere is met at once, not after the usual wait.
        configuracion.Servidor.BusyTimeoutMs = 200;
        // The configuration is handed over here, so the shorter wait has to be set before this
        // call.
        inic->ConectarBasesDatos(configuracion);
        inic->ActivarBaseDatosEmpresa(2);
        Ejecutar("CREATE TABLE PRUEBA (Codigo INTEGER NOT NULL PRIMARY KEY, Nombre VARCHAR(20))");
        Ejecutar("INSERT INTO PRUEBA (Codigo, Nombre) VALUES (1, 'Dos')");
        // Company 1 is activated last on purpose: unqualified SQL and empty database names in the
        // tests then reach EMPRESA1.
        inic->ActivarBaseDatosEmpresa(1);
        Ejecutar("CREATE TABLE PRUEBA (Codigo INTEGER NOT NULL PRIMARY KEY, Nombre VARCHAR(20))");
        Ejecutar("INSERT INTO PRUEBA (Codigo, Nombre) VALUES (1, 'Uno'), (2, 'Otro')");
    }
    void TearDown() override
    {
        // Both hooks outlive a test, and the lambdas set there capture its local variables by
        // reference. Clearing them here also covers a test that an ASSERT ended early.
        SetResponderDlgAbrirArchivo(nullptr);
        fw::db::TDbConnection::SetCopyToolObserver(nullptr);
        GENEINICTest::TearDown();
    }
    void Ejecutar(const QString& Sql)
    {
        const auto r = inic->Database()->Conexion()->Exec(Sql);
        // ASSERT returns from this helper only. The test is marked as failed but its body goes on
        // with the next statement.
        ASSERT_TRUE(r.Ok()) << r.Error.Text.toStdString();
    }
    // The rows of PRUEBA of a company's database, as "code:name".
    QStringList Filas(const QString& Base)
    {
        QStringList filas;
        // The table is qualified with the database name, so a company that is not active can be
        // read over the same connection. The ORDER BY makes the list comparable as a whole.
        auto q = inic->Database()->Conexion()->Select(
            QStringLiteral("SELECT Codigo, Nombre FROM %1.PRUEBA ORDER BY Codigo").arg(Base));
        // A failed SELECT gives a null query and so an empty list, which shows up as a failed
        // comparison instead of a crash.
        while (q && q->next())
            filas << q->value(0).toString() + u':' + q->value(1).toString();
        return filas;
    }
    // Copies the active company into the test's folder and returns the file's path, or an empty
    // string if none was written. The path is found by listing the folder, so call it once per
    // test and before anything else is put there.
    QString CopiaEmpresa1()
    {
        EXPECT_TRUE(inic->DoBackupBaseDatos(QString(), carpeta.path()));
        const QStringList copias = QDir(carpeta.path()).entryList(QDir::Files);
        EXPECT_EQ(copias.size(), 1);
        return copias.isEmpty() ? QString() : QDir(carpeta.path()).filePath(copias.first());
    }
    QTemporaryDir carpeta;
};

TEST_F(CopiaSeguridadTest, TheCompanyComesBackAsItWasCopied)
{
    const QString copia = CopiaEmpresa1();
    // After the name come 20 and twelve more digits, as in dbb_EMPRESA1_20260201103000.bak.
    // EMPRESA1 in it also shows that the empty name was resolved to the active company.
    EXPECT_TRUE(QRegularExpression("^dbb_EMPRESA1_20\\d{12}\\.bak$").match(QFileInfo(copia).fileName()).hasMatch())
        << copia.toStdString();

    // One row changed, one deleted and one added: a restore that merely merged the copied rows
    // would leave row 3 behind.
    Ejecutar("UPDATE PRUEBA SET Nombre = 'Cambiado' WHERE Codigo = 1");
    Ejecutar("DELETE FROM PRUEBA WHERE Codigo = 2");
    Ejecutar("INSERT INTO PRUEBA (Codigo, Nombre) VALUES (3, 'Nuevo')");
    ASSERT_EQ(Filas("EMPRESA1"), (QStringList{"1:Cambiado", "3:Nuevo"}));

    EXPECT_TRUE(inic->DoRestoreBaseDatos(QString(), copia));
    EXPECT_EQ(Filas("EMPRESA1"), (QStringList{"1:Uno", "2:Otro"}));
    // The program goes on working on the restored database.
    Ejecutar("INSERT INTO PRUEBA (Codigo, Nombre) VALUES (4, 'Después')");
    EXPECT_EQ(Filas("EMPRESA1"), (QStringList{"1:Uno", "2:Otro", "4:Después"}));
}

TEST_F(CopiaSeguridadTest, ACopyOfOneCompanyOntoAnotherLeavesTheFirstAlone)
{
    const QString copia = CopiaEmpresa1();
    // After this the three possible origins of row 1 differ: Uno is the copy, Sigue the live
    // EMPRESA1 and Dos the old EMPRESA2. A restore into the database the copy came from would show
    // as 1:Uno below.
    Ejecutar("UPDATE PRUEBA SET Nombre = 'Sigue' WHERE Codigo = 1");

    EXPECT_TRUE(inic->DoRestoreBaseDatos(QStringLiteral("EMPRESA2"), copia));
    EXPECT_EQ(Filas("EMPRESA2"), (QStringList{"1:Uno", "2:Otro"}));
    EXPECT_EQ(Filas("EMPRESA1"), (QStringList{"1:Sigue", "2:Otro"}));
    EXPECT_TRUE(ExisteBase("EMPRESA1"));
}

TEST_F(CopiaSeguridadTest, AFileThatIsNoWholeCopyLeavesTheDatabaseAsItWas)
{
    const QString copia = CopiaEmpresa1();
    Ejecutar("UPDATE PRUEBA SET Nombre = 'Queda' WHERE Codigo = 1");
    QFile original(copia);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray bytes = original.readAll();
    // The first case begins like a real copy and stops halfway, the second is 6800 bytes of plain
    // text (34 by 200), and the third has no bytes at all.
    const struct {
        const char* Nombre;
        QByteArray Contenido;
    } casos[] = {
        {"cortada.bak", bytes.left(bytes.size() / 2)},
        {"ajena.bak", QByteArray("Esto no es una copia de seguridad\n").repeated(200)},
        {"vacia.bak", QByteArray()},
    };
    for (const auto& caso : casos) {
        const QString archivo = QDir(carpeta.path()).filePath(caso.Nombre);
        QFile f(archivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(caso.Contenido);
        // Closing writes out what QFile still buffers; the restore opens the file by its path and
        // must find the full contents.
        f.close();
        EXPECT_THROW(inic->DoRestoreBaseDatos(QString(), archivo), fw::db::TDbException) << caso.Nombre;
        // Checked after each case, so that damage is put down to the file that caused it. It also
        // shows the connection still answers after the exception.
        EXPECT_EQ(Filas("EMPRESA1"), (QStringList{"1:Queda", "2:Otro"})) << caso.Nombre;
    }
    // No database with RESTAURACION in its name may remain after the failed restores.
    EXPECT_EQ(inic->Database()->Conexion()->Databases().filter("RESTAURACION"), QStringList());
}

TEST_F(CopiaSeguridadTest, OnlyACopyOfADatabaseOfItsClassIsPutBack)
{
    Ejecutar("UPDATE PRUEBA SET Nombre = 'Queda' WHERE Codigo = 1");
    // A copy of the general database, made by the program itself.
    QTemporaryDir general;
    // A folder apart from the fixture's, because CopiaEmpresa1 further down expects to find a
    // single file in its own.
    ASSERT_TRUE(inic->DoBackupBaseDatos(QStringLiteral("GENERAL"), general.path()));
    const QStringList copias = QDir(general.path()).entryList(QDir::Files);
    ASSERT_EQ(copias.size(), 1);
    // Another program's database, with a table of the same name.
    const QString ajena = QDir(general.path()).filePath(QStringLiteral("otro_programa.db"));
    {
        // The block ends the lifetime of the connection and query objects before removeDatabase;
        // Qt warns that the connection is still in use if any of them is alive then.
        QSqlDatabase otro = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("otro_programa"));
        otro.setDatabaseName(ajena);
        ASSERT_TRUE(otro.open());
        QSqlQuery q(otro);
        ASSERT_TRUE(q.exec("CREATE TABLE PRUEBA (Codigo INTEGER NOT NULL PRIMARY KEY, Nombre VARCHAR(20))"));
        // PRUEBA has the same columns here as in the company, so its rows could be loaded. Were
        // that to happen, 9:Ajeno would appear in the comparison.
        ASSERT_TRUE(q.exec("INSERT INTO PRUEBA (Codigo, Nombre) VALUES (9, 'Ajeno')"));
        ASSERT_TRUE(q.exec("CREATE TABLE AGENDA (Codigo INTEGER NOT NULL PRIMARY KEY)"));
        q.finish();
        otro.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("otro_programa"));
    for (const QString& archivo : {QDir(general.path()).filePath(copias.first()), ajena}) {
        SCOPED_TRACE(archivo.toStdString());
        // EXPECT_THROW would check the type alone; catching by hand lets the message be checked
        // too. It must name EMPRESA1 although the call passed an empty name.
        try {
            inic->DoRestoreBaseDatos(QString(), archivo);
            ADD_FAILURE() << "restored";
        } catch (const fw::db::TDbException& e) {
            EXPECT_TRUE(e.Error.Text.startsWith(QStringLiteral("No se ha podido restaurar la base de datos EMPRESA1")))
                << e.Error.Text.toStdString();
        }
        EXPECT_EQ(Filas("EMPRESA1"), (QStringList{"1:Queda", "2:Otro"}));
    }
    // A company's copy goes onto a company.
    const QString copia = CopiaEmpresa1();
    // The counterpart of the refusals above. The copy was made after the UPDATE, so it brings
    // 1:Queda.
    EXPECT_TRUE(inic->DoRestoreBaseDatos(QStringLiteral("EMPRESA2"), copia));
    EXPECT_EQ(Filas("EMPRESA2"), (QStringList{"1:Queda", "2:Otro"}));
    // What follows opens the copy as an SQLite file, which it is only with the embedded engine.
    if (fwtest::UsingPostgres())
        return;
    // A copy made before copies carried their marks holds only tables of
    // the company: it is still put back.
    {
        QSqlDatabase vieja = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("copia_vieja"));
        vieja.setDatabaseName(copia);
        ASSERT_TRUE(vieja.open());
        QSqlQuery q(vieja);
        // Zero is SQLite's default for both header fields, so the file now looks like one on which
        // they were never set.
        ASSERT_TRUE(q.exec("PRAGMA application_id = 0"));
        ASSERT_TRUE(q.exec("PRAGMA user_version = 0"));
        q.finish();
        vieja.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("copia_vieja"));
    Ejecutar("UPDATE PRUEBA SET Nombre = 'Cambiado' WHERE Codigo = 1");
    EXPECT_TRUE(inic->DoRestoreBaseDatos(QString(), copia));
    EXPECT_EQ(Filas("EMPRESA1"), (QStringList{"1:Queda", "2:Otro"}));
}

TEST_F(CopiaSeguridadTest, ARestoreEndedMidwayLeavesTheDatabaseAsItWas)
{
    const QString copia = CopiaEmpresa1();
    Ejecutar("UPDATE PRUEBA SET Nombre = 'Queda' WHERE Codigo = 1");
    int terminados = 0;
    // The observer receives the arguments and process id of each copy tool started. SIGKILL cannot
    // be caught, so pg_restore gets no chance to tidy up after itself.
    fw::db::TDbConnection::SetCopyToolObserver([&](const QStringList& Argumentos, qint64 Pid) {
        // The last load, the one beside the target database.
        if (Argumentos.first() == QLatin1String("pg_restore") && Argumentos.last().endsWith(QLatin1String(".dump"))) {
            ::kill(static_cast<pid_t>(Pid), SIGKILL);
            ++terminados;
        }
    });
    if (fwtest::UsingPostgres()) {
        EXPECT_THROW(inic->DoRestoreBaseDatos(QString(), copia), fw::db::TDbException);
        // Shows that the exception came with a load really killed; without it, a restore failing
        // earlier for another reason would pass.
        EXPECT_EQ(terminados, 1);
    } else {
        // The embedded engine writes the copy back in one transaction of its
        // own journal: a lock held by another connection stops it before
        // any page is written.
        fw::db::TDbConnection otra(srv->Config(), QStringLiteral("EMPRESA1"));
        ASSERT_TRUE(otra.Open());
        ASSERT_TRUE(otra.BeginTransaction());
        // The UPDATE takes the write lock. It writes the value already there, so the expected rows
        // are the same whatever becomes of this transaction, and the 200 ms wait keeps the refusal
        // quick.
        ASSERT_TRUE(otra.Exec("UPDATE PRUEBA SET Nombre = 'Queda' WHERE Codigo = 1").Ok());
        EXPECT_THROW(inic->DoRestoreBaseDatos(QString(), copia), fw::db::TDbException);
        otra.Rollback();
    }
    EXPECT_EQ(Filas("EMPRESA1"), (QStringList{"1:Queda", "2:Otro"}));
    EXPECT_EQ(inic->Database()->Conexion()->Databases().filter("RESTAURACION"), QStringList());
}

TEST_F(CopiaSeguridadTest, OnlyDatabasesOfTheInstallationAndACancelledChoiceDoesNothing)
{
    int preguntas = 0;
    // Returning false stands for the user cancelling the dialog. The option Carpetas tells the
    // folder choice of a copy from the file choice of a restore.
    SetResponderDlgAbrirArchivo([&](const QString& Titulo, QString&, const QString& Opciones) {
        ++preguntas;
        EXPECT_EQ(Titulo, Opciones == "Carpetas"
                              ? QStringLiteral("Seleccione la carpeta destino para la Copia de Seguridad")
                              : QStringLiteral("Seleccione el archivo de backup para restaurar"));
        return false;
    });
    EXPECT_FALSE(inic->DoBackupBaseDatos());
    EXPECT_FALSE(inic->DoRestoreBaseDatos());
    // One question for each call: with no path given, both have to ask.
    EXPECT_EQ(preguntas, 2);
    EXPECT_EQ(QDir(carpeta.path()).entryList(QDir::Files), QStringList());

    // A company the fixture does not set up, a name with SQL behind it and a name with a path in
    // front. The final look at PRUEBA shows that the DROP was not run.
    for (const QString nombre : {"EMPRESA9", "EMPRESA1; DROP TABLE PRUEBA", "../EMPRESA1"}) {
        EXPECT_THROW(inic->DoBackupBaseDatos(nombre, carpeta.path()), fw::db::TDbException) << nombre.toStdString();
        EXPECT_THROW(inic->DoRestoreBaseDatos(nombre, "/dev/null"), fw::db::TDbException) << nombre.toStdString();
    }
    EXPECT_EQ(QDir(carpeta.path()).entryList(QDir::Files), QStringList());
    EXPECT_EQ(Filas("EMPRESA1"), (QStringList{"1:Uno", "2:Otro"}));
}

} // namespace
