// The message routine: the engine's marked texts, the message list, the silent
// grade, answers, a box already open and the end after an error.
#include "platform/widgets/MessageService.h"
#include "platform/widgets/TfGENEMENS.h"
#include "tests/platform/widgets/WidgetsFixture.h"

#include <QCoreApplication>
#include <QLabel>

namespace fw::ui::pruebas {

// Drives the fixture's message service, svc, through its public calls and checks three outcomes:
// the entry recorded in Shown, the answer written back through the reference argument, and the
// state the call leaves in the service. A box is answered either from the queue given to
// PresetAnswers or by a function given to SetResponder, which receives the box itself. A request
// taken by the message list, by a silent grade or by the open-box rule adds nothing to Shown, so
// its size tells which road a call took. Type "C" is a question answered "SI" or "NO", and "P" a
// prompt answered with text.
TEST_F(ServicioMensajesTest, WarningShowsAnEngineTextWithoutItsMarkAndUnchanged)
{
    // With an empty queue a box still closes by itself, so the test needs no user.
    svc.PresetAnswers({});
    const QList<QPair<QString, QString>> casos = {
        {QStringLiteral("TRADUCIR: Field 'CODIGOEMPRESA' not found"),
         QStringLiteral("Field 'CODIGOEMPRESA' not found")},
        {QStringLiteral("Field 'X' not found"), QStringLiteral("Field 'X' not found")},
    };
    for (const auto& [entrada, mostrado] : casos) {
        // Shown grows with each box, so without this the second case would find two entries.
        svc.Shown.clear();
        QString r = QStringLiteral("sin tocar");
        svc.Mensaje(QStringLiteral("A"), entrada, r, QStringLiteral("NO"));
        // An assertion that stops the test, because the next lines index Shown[0].
        ASSERT_EQ(svc.Shown.size(), 1);
        EXPECT_EQ(svc.Shown[0].Tipo, QStringLiteral("A"));
        EXPECT_EQ(svc.Shown[0].Texto, mostrado);
        EXPECT_EQ(r, QStringLiteral("sin tocar")); // a warning leaves the answer alone
    }
}

TEST_F(ServicioMensajesTest, MessageListCollectsInformationWarningsAndErrorsButAsksQuestions)
{
    svc.PresetAnswers({QStringLiteral("SI")});
    svc.InicializarListaMensajes(QStringLiteral("ON"));
    ASSERT_TRUE(svc.ListaMensajesActiva);
    QString r = QStringLiteral("x");
    svc.Mensaje(QStringLiteral("I"), QStringLiteral("uno"), r, QStringLiteral("NO"));
    svc.Mensaje(QStringLiteral("A"), QStringLiteral("TRADUCIR: Field 'A' not found"), r, QStringLiteral("NO"));
    svc.Mensaje(QStringLiteral("E"), QStringLiteral("tres"), r, QStringLiteral("NO"));
    // The list puts the line break after each text, the last one included, and drops the mark just
    // as the box does.
    EXPECT_EQ(svc.ListaMensajes, QStringLiteral("uno\r\nField 'A' not found\r\ntres\r\n"));
    EXPECT_TRUE(svc.Shown.isEmpty());
    // An error that goes into the list does not ask the program to end, unlike one shown in a box.
    EXPECT_FALSE(svc.TerminacionSolicitada);
    EXPECT_EQ(r, QStringLiteral("x"));

    // A question needs an answer, so it is shown even with the list on. It receives the single
    // queued "SI", which shows that the three collected messages took nothing from the queue.
    svc.Mensaje(QStringLiteral("C"), QStringLiteral("¿Seguir?"), r, QStringLiteral("NO"));
    ASSERT_EQ(svc.Shown.size(), 1);
    EXPECT_EQ(svc.Shown[0].Tipo, QStringLiteral("C"));
    EXPECT_EQ(r, QStringLiteral("SI"));

    // Any value but "ON" switches it off; every call empties the list.
    svc.InicializarListaMensajes(QStringLiteral("on"));
    EXPECT_FALSE(svc.ListaMensajesActiva);
    EXPECT_TRUE(svc.ListaMensajes.isEmpty());
}

TEST_F(ServicioMensajesTest, SilentGradeAnswersTheDefaultOnlyWhenSpelledExactly)
{
    svc.MensajeProceso = QStringLiteral("anterior");
    svc.SetGradoSilencioProceso(QStringLiteral("Silenciosa"));
    // Setting the grade also empties the text gathered before it.
    EXPECT_TRUE(svc.MensajeProceso.isEmpty());
    QString r;
    svc.MensajeConfirmacion(QStringLiteral("¿Borrar?"), QStringLiteral("SI"), r);
    EXPECT_EQ(r, QStringLiteral("SI"));
    EXPECT_TRUE(svc.Shown.isEmpty());

    // The queued "NO" differs from the default "SI", so the result tells whether the box was
    // really asked.
    svc.PresetAnswers({QStringLiteral("NO")});
    svc.SetGradoSilencioProceso(QStringLiteral("silenciosa"));
    svc.MensajeConfirmacion(QStringLiteral("¿Borrar?"), QStringLiteral("SI"), r);
    EXPECT_EQ(r, QStringLiteral("NO"));
    ASSERT_EQ(svc.Shown.size(), 1);
    EXPECT_EQ(svc.Shown[0].Texto, QStringLiteral("¿Borrar?"));
}

TEST_F(ServicioMensajesTest, ShowMessageIsCollectedOnlyUnderSilencioso)
{
    svc.PresetAnswers({});
    svc.SetGradoSilencioProceso(QStringLiteral("Silencioso"));
    svc.ShowMessage(QStringLiteral("uno"));
    svc.ShowMessage(QStringLiteral("dos"));
    // Here the line break goes before each text, so the result starts with one; the message list
    // puts it after.
    EXPECT_EQ(svc.MensajeProceso, QStringLiteral("\r\nuno\r\ndos"));
    EXPECT_TRUE(svc.Shown.isEmpty());

    // The wrappers' word does not silence the plain box.
    svc.SetGradoSilencioProceso(QStringLiteral("Silenciosa"));
    svc.ShowMessage(QStringLiteral("tres"));
    // Empty for two reasons: the new grade cleared "uno" and "dos", and "tres" went to a box.
    EXPECT_TRUE(svc.MensajeProceso.isEmpty());
    ASSERT_EQ(svc.Shown.size(), 1);
    EXPECT_EQ(svc.Shown[0].Tipo, QStringLiteral("I"));
    EXPECT_EQ(svc.Shown[0].Texto, QStringLiteral("tres"));
}

TEST_F(ServicioMensajesTest, PresetAnswersAreTakenInOrder)
{
    // One answer goes to each box, information included: "SI" to a, "cualquiera" to b, "NO" to c,
    // a cancel to d, "escrito" to e and a cancel to f. Box d gives "NO" although its default is
    // "SI".
    svc.PresetAnswers({QStringLiteral("SI"), QStringLiteral("cualquiera"), QStringLiteral("NO"),
                       QStringLiteral("<cancelar>"), QStringLiteral("escrito"), QStringLiteral("<cancelar>")});
    QString c1, c2, c3, p1 = QStringLiteral("previo"), p2 = QStringLiteral("previo");
    svc.Mensaje(QStringLiteral("C"), QStringLiteral("a"), c1, QStringLiteral("NO"));
    svc.Mensaje(QStringLiteral("I"), QStringLiteral("b"), c2, QStringLiteral("NO"));
    svc.Mensaje(QStringLiteral("C"), QStringLiteral("c"), c2, QStringLiteral("SI"));
    svc.Mensaje(QStringLiteral("C"), QStringLiteral("d"), c3, QStringLiteral("SI"));
    svc.Mensaje(QStringLiteral("P"), QStringLiteral("e"), p1, QStringLiteral("NO"));
    svc.Mensaje(QStringLiteral("P"), QStringLiteral("f"), p2, QStringLiteral("NO"));
    EXPECT_EQ(c1, QStringLiteral("SI"));
    EXPECT_EQ(c2, QStringLiteral("NO"));
    EXPECT_EQ(c3, QStringLiteral("NO")); // Esc on a question
    EXPECT_EQ(p1, QStringLiteral("escrito"));
    EXPECT_EQ(p2, QString()); // a cancelled prompt
    EXPECT_EQ(svc.Shown.size(), 6);

    // Nothing left: information is accepted, a question is closed as "NO".
    QString c4 = QStringLiteral("SI");
    svc.Mensaje(QStringLiteral("I"), QStringLiteral("g"), c4, QStringLiteral("NO"));
    svc.Mensaje(QStringLiteral("C"), QStringLiteral("h"), c4, QStringLiteral("SI"));
    // Both the starting value and the default are "SI", so "NO" can only come from closing the
    // question.
    EXPECT_EQ(c4, QStringLiteral("NO"));
}

TEST_F(ServicioMensajesTest, RequestWhileTheBoxIsOpenIsNotShown)
{
    QString interiorC = QStringLiteral("SI");
    QString interiorP = QStringLiteral("valor");
    // The responder runs while the outer box is open, which makes the three calls inside it nested
    // requests.
    svc.SetResponder([&](TfGENEMENS& caja) {
        svc.Mensaje(QStringLiteral("C"), QStringLiteral("dentro"), interiorC, QStringLiteral("SI"));
        svc.Mensaje(QStringLiteral("P"), QStringLiteral("dentro"), interiorP, QStringLiteral("NO"));
        svc.Mensaje(QStringLiteral("E"), QStringLiteral("dentro"), interiorP, QStringLiteral("NO"));
        caja.pbSI->click();
        return caja.result();
    });
    QString r;
    svc.Mensaje(QStringLiteral("C"), QStringLiteral("fuera"), r, QStringLiteral("NO"));
    EXPECT_EQ(r, QStringLiteral("SI"));
    // The nested question gets "NO" in spite of its default "SI", and the nested prompt loses
    // "valor" for an empty text.
    EXPECT_EQ(interiorC, QStringLiteral("NO"));
    EXPECT_EQ(interiorP, QString());
    EXPECT_TRUE(svc.TerminacionSolicitada); // an error still ends the program
    ASSERT_EQ(svc.Shown.size(), 1);
    EXPECT_EQ(svc.Shown[0].Texto, QStringLiteral("fuera"));

    // The box is free again afterwards.
    svc.SetResponder([](TfGENEMENS& caja) {
        caja.pbNO->click();
        return caja.result();
    });
    svc.Mensaje(QStringLiteral("C"), QStringLiteral("otra"), r, QStringLiteral("SI"));
    EXPECT_EQ(r, QStringLiteral("NO"));
}

TEST_F(ServicioMensajesTest, ErrorAsksToEndWithoutEndingTheTest)
{
    int llamadas = 0;
    svc.PresetAnswers({});
    QString r = QStringLiteral("igual");
    svc.Mensaje(QStringLiteral("E"), QStringLiteral("Fallo grave"), r, QStringLiteral("NO"));
    EXPECT_TRUE(svc.TerminacionSolicitada);
    EXPECT_EQ(r, QStringLiteral("igual"));
    ASSERT_EQ(svc.Shown.size(), 1);
    EXPECT_EQ(svc.Shown[0].Tipo, QStringLiteral("E"));
    // The default termination waits for an event loop; none runs here.
    QCoreApplication::processEvents();

    svc.Reset();
    svc.PresetAnswers({});
    // Replaces the default termination with a counter, so the end can be observed without an event
    // loop: information leaves it at 0, the error brings it to 1.
    svc.TerminarAplicacion = [&] { ++llamadas; };
    svc.Mensaje(QStringLiteral("I"), QStringLiteral("aviso"), r, QStringLiteral("NO"));
    EXPECT_EQ(llamadas, 0);
    svc.Mensaje(QStringLiteral("E"), QStringLiteral("otro"), r, QStringLiteral("NO"));
    EXPECT_EQ(llamadas, 1);
    EXPECT_TRUE(svc.TerminacionSolicitada);
}

TEST_F(ServicioMensajesTest, TranslationHookReachesCaptionTextAndButtons)
{
    svc.Traducir = [](const QString& t) {
        if (t == QStringLiteral("Confirmar"))
            return QStringLiteral("Confirm");
        if (t == QStringLiteral("&SI"))
            return QStringLiteral("&Yes");
        if (t == QStringLiteral("¿Seguir?"))
            return QStringLiteral("Continue?");
        return QString(); // no translation: the text stays
    };
    QString titulo, si, no;
    // The texts are copied out here because the responder is where the test gets hold of the box.
    svc.SetResponder([&](TfGENEMENS& caja) {
        titulo = caja.windowTitle();
        si = caja.pbSI->text();
        no = caja.pbNO->text();
        // Returns the result code directly, with no button clicked.
        return int(TfGENEMENS::Si);
    });
    QString r;
    svc.Mensaje(QStringLiteral("C"), QStringLiteral("¿Seguir?"), r, QStringLiteral("NO"));
    EXPECT_EQ(titulo, QStringLiteral("Confirm"));
    EXPECT_EQ(si, QStringLiteral("&Yes"));
    // The hook returns an empty text for this button, so its own caption remains.
    EXPECT_EQ(no, QStringLiteral("&No"));
    // The answer keeps the engine's word even though the button reads "&Yes"; callers compare
    // against "SI" whatever the language.
    EXPECT_EQ(r, QStringLiteral("SI"));
    ASSERT_EQ(svc.Shown.size(), 1);
    // Shown records the text after translation, as the user would read it.
    EXPECT_EQ(svc.Shown[0].Texto, QStringLiteral("Continue?"));
}

} // namespace fw::ui::pruebas
