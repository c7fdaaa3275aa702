// The application's exception handler: engine errors raised by a real keyed
// table reach the user as the system's texts, told apart by their class;
// aborts show nothing; system faults are errors and are recorded as
// incidents. And the transaction protocol's closing check and its guard
// against committing a transaction that someone else opened.
#include "tests/common/GENEINICFixture.h"
#include "tests/common/TextoPrueba.h"

#include "common/services/Excepciones.h"
#include "data/ConfiguracionPrograma.h"
#include "data/TModuloDatos.h"
#include "data/TZRBQuery.h"
#include "data/TZRBTable.h"
#include "platform/dataset/Abort.h"
#include "platform/dataset/DataSet.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <new>
#include <stdexcept>

namespace {

using fw::ui::TMessageService;

const QString kYaExiste = QStringLiteral("¡Ya existe el registro!");
const QString kModificado = QStringLiteral(
    "¡El registro ha sido modificado por otro usuario! Debe cancelar la edición, salir e intentarlo de nuevo.");
const QString kIndeterminado = QStringLiteral(
    "¡Se ha producido un error indeterminado en el sistema! En estas condiciones es recomendable reiniciar la "
    "computadora.");

// Tests post rows into a real TEXTO table and read the outcome in two places: the text gathered by
// Mensajes() and the rows of INCAPLIC. Grabar goes through the wrapper that catches exceptions.
// GrabarRechazado catches the engine's exception itself, so it can check the class before calling
// the handler.
class GestionExcepcionesTest : public GENEINICTest {
protected:
    void SetUp() override
    {
        GENEINICTest::SetUp();
        // The base SetUp may skip before it creates srv and inic, and a skip there returns from
        // the base alone. Without this check the lines below would use a null inic.
        if (IsSkipped())
            return;
        ASSERT_TRUE(dir.isValid());
        // INI() writes its settings file into this same directory, so a test can change the
        // incident level without touching any other installation.
        ConfiguracionPrograma().SetDirectorioTrabajo(dir.path());
        // A writer that finds the row or the file locked gives up soon.
        configuracion.Servidor.BusyTimeoutMs = 200;
        inic->ConectarBasesDatos(configuracion);
        ASSERT_TRUE(inic->CreacionTablaOK("TEXTO", "", "", 0));
        formulario = std::make_unique<QObject>(QCoreApplication::instance());
        formulario->setObjectName("fPRUEBA");
    }
    void TearDown() override
    {
        // The table was built with formulario as its owner and uses the connection of inic, so it
        // goes before both. The base TearDown then destroys inic and the server.
        tabla.reset();
        modulo.reset();
        formulario.reset();
        GENEINICTest::TearDown();
        ConfiguracionPrograma().Restablecer();
    }
    // A second call destroys the table returned by the first, so a reference lasts until the next
    // call or TearDown.
    TZRBTable& Tabla()
    {
        tabla = std::make_unique<TZRBTable>(formulario.get());
        tabla->setObjectName("Table1");
        tabla->SetConnection(inic->Database());
        tabla->SetTableName("TEXTO");
        tabla->Open();
        return *tabla;
    }
    // Leaves the new row unposted, in insert state. The caller must post it, or cancel it if the
    // post is refused.
    void Agregar(TZRBTable& t, const QString& Codigo)
    {
        t.Append();
        t.FieldByName("Codigo")->SetAsString(Codigo);
        t.FieldByName("Descripcion")->SetAsString("Prueba");
    }
    // The post as the user's button press runs it.
    bool Grabar(TZRBTable& t)
    {
        // True when the post ran through, false when an exception was caught and handled on the
        // way.
        return EjecutarConGestionExcepciones(&t, [&] { t.Post(); });
    }
    // The post refused by the engine with an error of that class, handed to
    // the application's handler as the event loop would hand it.
    void GrabarRechazado(TZRBTable& t, fw::db::TDbErrorClass Clase)
    {
        // The handler is called inside the catch block because std::current_exception() returns
        // null once the block is left. An exception of another type is not caught here and fails
        // the test.
        try {
            t.Post();
            ADD_FAILURE() << "the post was not refused";
        } catch (const fw::db::TDbException& e) {
            EXPECT_EQ(e.Error.Class, Clase) << e.Error.Text.toStdString();
            inic->GestionExcepciones(&t, std::current_exception());
        }
    }
    bool Motor(fw::db::TDbEngine Engine) const { return srv->Config().Engine == Engine; }
    // Counts by the start of the description, so text recorded after it does not matter. A failed
    // connection gives -1, which cannot be taken for "no incidents".
    int Incidencias(const QString& Descripcion)
    {
        fw::db::TDbConnection c(srv->Config(), "GENERAL");
        if (!c.Open())
            return -1;
        return c.Scalar("SELECT COUNT(*) FROM INCAPLIC WHERE Descripcion LIKE ?", {Descripcion + "%"}).toInt();
    }
    void INI(const QString& Lineas)
    {
        // WriteOnly truncates the file, so each call replaces the former level instead of adding a
        // second one. The accented section name is written as UTF-8.
        QFile f(dir.filePath("RAVAVU.INI"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("[Configuración]\r\n" + Lineas).toUtf8());
    }
    // Points the global ModuloDatos at an object owned by the fixture. The tests that look at
    // incidents call it before anything is thrown.
    void CrearModuloDatos()
    {
        modulo = std::make_unique<TModuloDatos>();
        ModuloDatos = modulo.get();
    }

    QTemporaryDir dir;
    std::unique_ptr<QObject> formulario;
    std::unique_ptr<TZRBTable> tabla;
    std::unique_ptr<TModuloDatos> modulo;
};

TEST_F(GestionExcepcionesTest, AKeyViolationOfAPostIsToldAsTheRecordExisting)
{
    TZRBTable& t = Tabla();
    Agregar(t, "A");
    ASSERT_TRUE(Grabar(t));
    Agregar(t, "a"); // keys compare without regard to case on both engines
    GrabarRechazado(t, fw::db::TDbErrorClass::KeyViolation);
    // Under the silent mode set by the base fixture, messages gather in one string, each preceded
    // by a line break. Equality here therefore also proves that nothing else was said.
    EXPECT_EQ(Mensajes(), "\r\n" + kYaExiste);
    EXPECT_EQ(t.State(), fw::dataset::TDataSetState::dsInsert); // the row stays for the user to mend
    t.Cancel();
}

TEST_F(GestionExcepcionesTest, ARowLockedByAnotherUserIsToldAsAConflict)
{
    TZRBTable& t = Tabla();
    Agregar(t, "B");
    ASSERT_TRUE(Grabar(t));

    // Another user holds the row (PostgreSQL) or the database (SQLite) in a
    // transaction of his own.
    fw::db::TDbConnection otro(srv->Config(), inic->Database()->Conexion()->LogicalDatabase());
    // This transaction stays open until the Rollback at the end of the test, so the lock is still
    // held when the table posts.
    ASSERT_TRUE(otro.Open());
    ASSERT_TRUE(otro.BeginTransaction());
    ASSERT_TRUE(otro.Exec("UPDATE TEXTO SET Descripcion = ? WHERE Codigo = ?", {"Del otro", "B"}).Ok());
    // PostgreSQL by default waits for a row lock without limit. The lock is released further down
    // in this same thread, so an unlimited wait would hang the test. For SQLite the 200 ms busy
    // timeout of SetUp does this work.
    if (Motor(fw::db::TDbEngine::PostgreSQL))
        ASSERT_TRUE(inic->Database()->Conexion()->Exec("SET lock_timeout = '200ms'").Ok());

    t.Edit();
    t.FieldByName("Descripcion")->SetAsString("Mía");
    GrabarRechazado(t, fw::db::TDbErrorClass::Conflict);
    EXPECT_EQ(Mensajes(), "\r\n" + kModificado);
    // The refused edit stays open with the user's text, and the test has to cancel it itself.
    EXPECT_EQ(t.State(), fw::dataset::TDataSetState::dsEdit);
    t.Cancel();
    otro.Rollback();
}

TEST_F(GestionExcepcionesTest, AnAbortShowsNothingAndRecordsNothing)
{
    CrearModuloDatos();
    // At this level even warnings are recorded, so the missing incident table shows that the abort
    // itself was passed over, not that the level filtered it out.
    INI("NivelCapturaIncidencias=Maximo\r\n");
    TZRBTable& t = Tabla();
    // Raised before the row is sent to the engine, so the exception reaching the wrapper is the
    // abort and not a database error.
    t.BeforePost = [](fw::dataset::TDataSet&) { fw::dataset::Abort(); };
    Agregar(t, "C");
    EXPECT_FALSE(Grabar(t));
    EXPECT_TRUE(Mensajes().isEmpty());
    EXPECT_TRUE(TMessageService::Instance().Shown.isEmpty());
    EXPECT_FALSE(Existe("GENERAL", "INCAPLIC")); // not even the incident table was needed
    t.Cancel();
}

TEST_F(GestionExcepcionesTest, ExceptionsAreClassifiedByTheirClass)
{
    // Wraps a value as an exception without throwing it. The static type of the argument becomes
    // the type of the exception, so each call must pass the exact class under test.
    auto de = [](auto Excepcion) { return TraducirExcepcion(std::make_exception_ptr(Excepcion)); };
    // The same misleading text goes with every class. If the translation searched the words, a
    // Conflict would come out as an existing record, since the text speaks of a key violation.
    auto motor = [&](fw::db::TDbErrorClass Clase) {
        // The engine's words say nothing that the class does not.
        return de(fw::db::TDbException({Clase, "1", "Key violation PRIMARY KEY Table does not exist"}));
    };
    struct Caso {
        TTraduccionExcepcion Obtenida;
        QString Texto, Tipo;
    };
    // The standard exceptions split by family: a runtime_error shows its own text as a warning,
    // while an out_of_range, which is a logic_error, gets the general text as an error. The int 42
    // stands for something thrown that is no std::exception. ConstraintOther has no text of its
    // own, so the engine's words pass through.
    const Caso casos[] = {
        {motor(fw::db::TDbErrorClass::KeyViolation), kYaExiste, "Advertencia"},
        {motor(fw::db::TDbErrorClass::Conflict), kModificado, "Advertencia"},
        {motor(fw::db::TDbErrorClass::TimedOut),
         "¡La consulta ha superado el tiempo máximo permitido y se ha cancelado! Simplifique el filtro e inténtelo de "
         "nuevo.",
         "Advertencia"},
        {motor(fw::db::TDbErrorClass::MissingTable), "¡La tabla no existe¡ Compruebe la Base de Datos por favor.",
         "Error"},
        {motor(fw::db::TDbErrorClass::MissingDatabase), "¡La dirección (path) de la Base de Datos es incorrecta!",
         "Error"},
        {motor(fw::db::TDbErrorClass::CheckViolation),
         "¡El valor introducido supera el tamaño o el rango permitido del campo!", "Advertencia"},
        {motor(fw::db::TDbErrorClass::NumericOverflow),
         "¡El número introducido es demasiado grande para el campo que debe guardarlo!", "Advertencia"},
        {motor(fw::db::TDbErrorClass::ConstraintOther), "Key violation PRIMARY KEY Table does not exist",
         "Advertencia"},
        {de(fw::dataset::TDataSetError("El campo Codigo debe tener un valor")), "El campo Codigo debe tener un valor",
         "Advertencia"},
        {de(std::runtime_error("Sin papel en la impresora")), "Sin papel en la impresora", "Advertencia"},
        {de(std::out_of_range("vector")), kIndeterminado, "Error"},
        {de(std::bad_alloc()),
         "¡Se ha producido un error de límite interno! Cierre alguna aplicación e inténtelo de nuevo.", "Error"},
        {de(42), kIndeterminado, "Error"},
        {de(fw::dataset::EAbort()), "", "IGNORAR"},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(c.Obtenida.Texto, c.Texto);
        // The text is printed on failure because the loop gives every row the same source line.
        EXPECT_EQ(c.Obtenida.Tipo, c.Tipo) << c.Texto.toStdString();
    }
}

TEST_F(GestionExcepcionesTest, ASystemFaultIsAnErrorAndAnIncident)
{
    CrearModuloDatos();
    // No INI has been written yet, so this runs at the default level, where errors are recorded.
    // The user sees the general text, while the incident keeps the exception's own words.
    EXPECT_FALSE(EjecutarConGestionExcepciones(formulario.get(), [] { throw std::out_of_range("Fila 7 fuera"); }));
    EXPECT_EQ(Mensajes(), "\r\n" + kIndeterminado);
    EXPECT_EQ(Incidencias("Fila 7 fuera"), 1);

    // A warning is recorded only at the level "Maximo".
    EXPECT_FALSE(EjecutarConGestionExcepciones(nullptr, [] { throw std::runtime_error("Aviso uno"); }));
    // The error above has already been recorded, so the table exists and 0 is a real count.
    EXPECT_EQ(Incidencias("Aviso uno"), 0);
    // The new level applies to the very next exception, without reconnecting or building the
    // module again.
    INI("NivelCapturaIncidencias=Maximo\r\n");
    EXPECT_FALSE(EjecutarConGestionExcepciones(nullptr, [] { throw std::runtime_error("Aviso dos"); }));
    EXPECT_EQ(Incidencias("Aviso dos"), 1);
    // "Ninguno" records not even errors.
    INI("NivelCapturaIncidencias=Ninguno\r\n");
    EXPECT_FALSE(EjecutarConGestionExcepciones(nullptr, [] { throw std::logic_error("Fallo tres"); }));
    EXPECT_EQ(Incidencias("Fallo tres"), 0);
    // The level governs the recording alone: the user is still told of the error.
    EXPECT_TRUE(Mensajes().endsWith("\r\n" + kIndeterminado));
}

// ------------------------------------------------------- transactions

class TransaccionesCierreTest : public GestionExcepcionesTest {
protected:
    bool Insertar(const QString& Codigo) { return InsertarTextoPrueba(formulario.get(), Codigo); }
    // Reads through a connection of its own, which does not see uncommitted rows of the program's
    // connection. A count of 0 after Insertar therefore means that the row was not committed. A
    // failed connection gives -1.
    int Filas()
    {
        fw::db::TDbConnection c(srv->Config(), inic->Database()->Conexion()->LogicalDatabase());
        return c.Open() ? c.Scalar("SELECT COUNT(*) FROM TEXTO").toInt() : -1;
    }
};

TEST_F(TransaccionesCierreTest, ATransactionLeftOpenIsRolledBackAtClose)
{
    // The result reads against the name: true means that no transaction was open, false that one
    // was found and rolled back.
    EXPECT_TRUE(inic->CheckHayTransaccionActivaNOK()); // nothing open
    ASSERT_TRUE(inic->IniciarTransaccion());
    ASSERT_TRUE(Insertar("A"));
    // The process ends without finishing its transaction.

    EXPECT_FALSE(inic->CheckHayTransaccionActivaNOK());
    EXPECT_TRUE(Mensajes().startsWith("\r\nUn proceso anterior no ha finalizado correctamente"));
    EXPECT_FALSE(inic->TransaccionIniciada());
    EXPECT_FALSE(inic->TransaccionConErrores());
    EXPECT_FALSE(inic->Database()->InTransaction());
    EXPECT_EQ(Filas(), 0);

    // With a failed step the user is told that too.
    TMessageService::Instance().MensajeProceso.clear();
    ASSERT_TRUE(inic->IniciarTransaccion());
    ASSERT_TRUE(Insertar("B"));
    // Marks the transaction as failed without any real database error. The closing check then adds
    // the second sentence after its usual one, hence endsWith.
    inic->MarcarTransaccionConErrores();
    EXPECT_FALSE(inic->CheckHayTransaccionActivaNOK());
    EXPECT_TRUE(Mensajes().endsWith("\r\n¡ La transacción no ha sido completada ! Inténtelo de nuevo."));
    EXPECT_EQ(Filas(), 0);
}

TEST_F(TransaccionesCierreTest, TheTryRoutinesKeepOneTransactionAtATime)
{
    ASSERT_TRUE(inic->IntentarIniciarTransaccionOK());
    // The refused second start leaves the first transaction as it was: the insert and the commit
    // below still belong to it.
    EXPECT_FALSE(inic->IntentarIniciarTransaccionOK());
    EXPECT_EQ(Mensajes(), "\r\n¡ Hay otra transacción activa en curso !. Debe finalizarla previamente.");
    ASSERT_TRUE(Insertar("A"));
    EXPECT_TRUE(inic->IntentarFinalizarTransaccionOK());
    EXPECT_EQ(Filas(), 1);

    // Asked to end without saving: "NO" keeps it open, "SI" rolls back.
    ASSERT_TRUE(inic->IntentarIniciarTransaccionOK());
    ASSERT_TRUE(Insertar("B"));
    // With silence lifted the question is really put, and the preset answers are used in order:
    // "NO" for the first call, "SI" for the second.
    TMessageService::Instance().GradoSilencioProceso.clear();
    TMessageService::Instance().PresetAnswers({"NO", "SI"});
    EXPECT_FALSE(inic->FinalizarTransaccionSinCambios());
    EXPECT_TRUE(inic->Database()->InTransaction());
    EXPECT_TRUE(inic->FinalizarTransaccionSinCambios());
    EXPECT_FALSE(inic->TransaccionIniciada());
    // Still the row "A" committed earlier; "B" went with the rollback.
    EXPECT_EQ(Filas(), 1);
}

TEST_F(TransaccionesCierreTest, CommittingATransactionOpenedElsewhereIsCaught)
{
    // A routine of the data layer opened this one itself.
    inic->Database()->StartTransaction();
    ASSERT_TRUE(Insertar("A"));
#ifndef QT_NO_DEBUG
    // EXPECT_DEATH runs the statement in a child process, so the parent's transaction survives the
    // failed assertion. In a build with QT_NO_DEBUG the call returns false instead. Both ways lead
    // to the same checks below.
    EXPECT_DEATH(inic->FinalizarTransaccion(), "was not started by IniciarTransaccion");
#else
    EXPECT_FALSE(inic->FinalizarTransaccion());
#endif
    // Still its opener's to end.
    EXPECT_TRUE(inic->Database()->InTransaction());
    // Ended at the level where it was opened, on the database object, because inic did not start
    // it.
    inic->Database()->Rollback();
    EXPECT_EQ(Filas(), 0);
}

} // namespace
