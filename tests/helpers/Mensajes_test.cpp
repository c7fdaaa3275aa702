// The message wrappers: silent mode collects, interactive mode goes to the
// message service (answered headless by preset answers).
#include "helpers/Mensajes.h"
#include "platform/widgets/MessageService.h"

#include <gtest/gtest.h>

using fw::ui::TMessageService;

namespace {

// Calls the message helpers and reads their effect back from the single TMessageService instance.
// In silent mode the texts pile up in MensajeProceso; otherwise each message is recorded in Shown
// and answered from the preset answers. As all tests share that instance, the fixture resets it
// before and after each one, and a test sets its mode and answers before it sends a message.
class MensajesTest : public ::testing::Test {
protected:
    void SetUp() override { Servicio().Reset(); }
    void TearDown() override { Servicio().Reset(); }
    static TMessageService& Servicio() { return TMessageService::Instance(); }
    static void Silencio() { Servicio().GradoSilencioProceso = QStringLiteral("Silenciosa"); }
};

TEST_F(MensajesTest, SilentModeAppendsEachMessageAfterALineBreak)
{
    Silencio();
    Servicio().PresetAnswers({});
    MensajeAviso(QStringLiteral("a"));
    MensajeAviso(QStringLiteral("b"));
    MensajeInformacion(QString());
    MensajeError(QStringLiteral("c"));
    // The break goes before each message, even the first and the empty one, which is why two
    // breaks stand before "c".
    EXPECT_EQ(Servicio().MensajeProceso, QStringLiteral("\r\na\r\nb\r\n\r\nc"));
    EXPECT_TRUE(Servicio().Shown.isEmpty());
    EXPECT_FALSE(Servicio().TerminacionSolicitada); // an error in a batch does not end the program
}

TEST_F(MensajesTest, SilentModeKeepsWhatWasCollectedBefore)
{
    Silencio();
    Servicio().MensajeProceso = QStringLiteral("previo");
    MensajeInformacion(QStringLiteral("x"));
    EXPECT_EQ(Servicio().MensajeProceso, QStringLiteral("previo\r\nx"));
}

TEST_F(MensajesTest, SilentQuestionAnswersTheDefaultAndPromptKeepsTheValue)
{
    Silencio();
    // The default comes back unchanged, even when it is empty or neither yes nor no, and replaces
    // the earlier answer.
    for (const QString& defecto : {QStringLiteral("SI"), QStringLiteral("QUIZA"), QString()}) {
        QString respuesta = QStringLiteral("previa");
        MensajeConfirmacion(QStringLiteral("¿Seguir?"), defecto, respuesta);
        EXPECT_EQ(respuesta, defecto);
    }
    QString valor = QStringLiteral(" 12 ");
    MensajePedirDato(QStringLiteral("Cantidad"), valor);
    // The blanks show that a silent prompt does not even trim the value.
    EXPECT_EQ(valor, QStringLiteral(" 12 "));
    EXPECT_TRUE(Servicio().MensajeProceso.isEmpty()); // questions are not collected
}

TEST_F(MensajesTest, OnlyTheExactGradeIsSilent)
{
    for (const QString& grado :
         {QStringLiteral("silenciosa"), QStringLiteral("Silenciosa "), QStringLiteral("Silencioso"), QString()}) {
        // Resetting on each pass makes the single message counted below belong to this grade and
        // not to an earlier one.
        Servicio().Reset();
        Servicio().GradoSilencioProceso = grado;
        Servicio().PresetAnswers({QStringLiteral("ok")});
        MensajeAviso(QStringLiteral("aviso"));
        EXPECT_TRUE(Servicio().MensajeProceso.isEmpty()) << grado.toStdString();
        ASSERT_EQ(Servicio().Shown.size(), 1) << grado.toStdString();
        EXPECT_EQ(Servicio().Shown[0].Tipo, QStringLiteral("A"));
        EXPECT_EQ(Servicio().Shown[0].Texto, QStringLiteral("aviso"));
    }
}

TEST_F(MensajesTest, InteractiveQuestionAndPromptTakeTheUsersAnswer)
{
    // The answers are used up in order: SI for the question, 42 for the first prompt and the
    // cancellation for the second.
    Servicio().PresetAnswers({QStringLiteral("SI"), QStringLiteral("42"), QStringLiteral("<cancelar>")});
    QString respuesta;
    MensajeConfirmacion(QStringLiteral("¿Seguir?"), QStringLiteral("NO"), respuesta);
    EXPECT_EQ(respuesta, QStringLiteral("SI"));

    QString valor = QStringLiteral("7");
    MensajePedirDato(QStringLiteral("Cantidad"), valor);
    EXPECT_EQ(valor, QStringLiteral("42"));
    MensajePedirDato(QStringLiteral("Cantidad"), valor);
    // Cancelling empties the value instead of keeping 42, so a caller cannot rely on its old value
    // surviving.
    EXPECT_EQ(valor, QString()); // cancelled

    // ASSERT stops the test here if messages are lacking, since the indexes below would be out of
    // range.
    ASSERT_EQ(Servicio().Shown.size(), 3);
    EXPECT_EQ(Servicio().Shown[0].Tipo, QStringLiteral("C"));
    EXPECT_EQ(Servicio().Shown[1].Tipo, QStringLiteral("P"));
}

TEST_F(MensajesTest, InteractiveErrorAsksTheProgramToEnd)
{
    Servicio().PresetAnswers({QStringLiteral("ok")});
    MensajeError(QStringLiteral("fallo"));
    ASSERT_EQ(Servicio().Shown.size(), 1);
    EXPECT_EQ(Servicio().Shown[0].Tipo, QStringLiteral("E"));
    // The error only raises a flag on the service; the call returns and the test goes on.
    EXPECT_TRUE(Servicio().TerminacionSolicitada);
}

TEST_F(MensajesTest, ProgressWindowOpensUpdatesAndClosesInSilentModeToo)
{
    Silencio();
    // ON opens the window, an empty action updates the open one and OFF closes it.
    MostrarMensajeProgreso(QStringLiteral("ON"), QStringLiteral("Proceso"), QStringLiteral("Empezando"),
                           QStringLiteral("0"));
    EXPECT_NE(Servicio().VentanaProgreso(), nullptr);
    MostrarMensajeProgreso(QString(), QStringLiteral("Proceso"), QStringLiteral("Línea 1"), QStringLiteral("50"));
    EXPECT_NE(Servicio().VentanaProgreso(), nullptr);
    MostrarMensajeProgreso(QStringLiteral("OFF"), QString(), QString(), QString());
    EXPECT_EQ(Servicio().VentanaProgreso(), nullptr);
    EXPECT_TRUE(Servicio().MensajeProceso.isEmpty());
}

} // namespace
