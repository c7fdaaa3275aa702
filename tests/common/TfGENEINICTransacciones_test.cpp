// The transaction protocol of the common-services object and its messages.
#include "tests/common/GENEINICFixture.h"
#include "tests/common/TextoPrueba.h"

#include "data/TZRBQuery.h"

#include <QCoreApplication>

namespace {

using fw::ui::TMessageService;

// Exercises the transaction and message calls of the service object against a real TEXTO table.
// The fixture connects, creates the table before each test and supplies an owner for the queries.
// Insertar writes rows and Codigos reads them back once the transaction has ended, so commit and
// rollback are judged by the rows stored as well as by the flags. The message test compares the
// object's calls with the state of the TMessageService singleton.
class GENEINICTransaccionesTest : public GENEINICTest {
protected:
    void SetUp() override
    {
        // A skip raised in the base only leaves the base's own SetUp, so it has to be tested here
        // before inic is used.
        GENEINICTest::SetUp();
        if (IsSkipped())
            return;
        inic->ConectarBasesDatos(configuracion);
        ASSERT_TRUE(inic->CreacionTablaOK("TEXTO", "", "", 0));
        formulario = std::make_unique<QObject>(QCoreApplication::instance());
    }
    void TearDown() override
    {
        // The owner of the queries goes first, while what the base fixture set up still stands.
        formulario.reset();
        GENEINICTest::TearDown();
    }
    // Inserts a TEXTO row on the company connection; false when the engine
    // refuses it.
    bool Insertar(const QString& Codigo) { return InsertarTextoPrueba(formulario.get(), Codigo); }
    // Joins the codes in order with commas; a table without rows gives an empty string, which is
    // what the rollback test expects.
    QString Codigos()
    {
        TZRBQuery q(formulario.get());
        q.SetDatabaseName("ZRBPDX");
        q.SetSQLText("SELECT Codigo FROM TEXTO ORDER BY Codigo");
        q.Open();
        QStringList r;
        for (q.First(); !q.Eof(); q.Next())
            r << q.FieldByName("Codigo")->AsString();
        return r.join(u',');
    }
    std::unique_ptr<QObject> formulario;
};

TEST_F(GENEINICTransaccionesTest, ACompleteTransactionIsCommitted)
{
    ASSERT_TRUE(inic->IniciarTransaccion());
    EXPECT_TRUE(inic->TransaccionIniciada());
    EXPECT_TRUE(inic->Database()->InTransaction());
    // Asked again inside the open one: nothing new is started.
    EXPECT_TRUE(inic->IniciarTransaccion(inic->Database()));
    // A second start that nested would give depth 2, and the single FinalizarTransaccion below
    // would then not close everything.
    EXPECT_EQ(inic->Database()->Conexion()->TransactionDepth(), 1);
    ASSERT_TRUE(Insertar("A"));
    ASSERT_TRUE(Insertar("B"));

    EXPECT_TRUE(inic->FinalizarTransaccion());
    EXPECT_FALSE(inic->TransaccionIniciada());
    EXPECT_FALSE(inic->TransaccionConErrores());
    EXPECT_FALSE(inic->Database()->InTransaction());
    EXPECT_EQ(Codigos(), QStringLiteral("A,B"));
    EXPECT_TRUE(Mensajes().isEmpty());
}

TEST_F(GENEINICTransaccionesTest, AFailedStepRollsTheWholeTransactionBack)
{
    // Outside a transaction a failure marks nothing.
    inic->MarcarTransaccionConErrores();
    EXPECT_FALSE(inic->TransaccionConErrores());

    ASSERT_TRUE(inic->IniciarTransaccion());
    ASSERT_TRUE(Insertar("A"));
    // The statement service marks the transaction when a step fails.
    if (!Insertar("A"))
        ContextoDatos()->MarcarTransaccionConErrores();
    // The mark is set only if the second insert of A returned false, so this also proves that the
    // duplicate was refused.
    ASSERT_TRUE(inic->TransaccionConErrores());
    // The transaction is still usable after the failure, on both engines.
    ASSERT_TRUE(Insertar("C"));

    // Closing a marked transaction answers false and undoes it all: A and C are both lost, though
    // each was inserted without error.
    EXPECT_FALSE(inic->FinalizarTransaccion());
    EXPECT_TRUE(Mensajes().contains("¡ La transacción no ha sido completada !. Inténtelo de nuevo."));
    EXPECT_FALSE(inic->TransaccionIniciada());
    // The mark goes with the transaction, so it can't spoil the next one.
    EXPECT_FALSE(inic->TransaccionConErrores());
    EXPECT_FALSE(inic->Database()->InTransaction());
    EXPECT_EQ(Codigos(), QString());
}

TEST_F(GENEINICTransaccionesTest, TheMessagesAreThoseOfTheMessageService)
{
    TMessageService& servicio = TMessageService::Instance();
    // At this level the text of ShowMessage is gathered in MensajeProceso, each line break placed
    // before the text.
    inic->SetGradoSilencioProceso("Silencioso");
    EXPECT_EQ(servicio.GradoSilencioProceso, QStringLiteral("Silencioso"));
    inic->ShowMessage("Aviso plano");
    EXPECT_EQ(inic->MensajeProceso(), QStringLiteral("\r\nAviso plano"));

    // The level lives in the singleton, so it is emptied before the message list is tried.
    inic->SetGradoSilencioProceso("");
    inic->InicializarListaMensajes("ON");
    EXPECT_TRUE(servicio.ListaMensajesActiva);
    QString respuesta;
    inic->Mensaje("A", "Primero", respuesta, "");
    EXPECT_TRUE(servicio.ListaMensajes.contains("Primero"));
    // Turning the list off also empties it; the text added above must be gone.
    inic->InicializarListaMensajes("OFF");
    EXPECT_FALSE(servicio.ListaMensajesActiva);
    EXPECT_TRUE(servicio.ListaMensajes.isEmpty());
}

} // namespace
