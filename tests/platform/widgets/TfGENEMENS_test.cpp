// The message box as the user finds it: caption, icon, buttons and focus per
// kind, the prompt's edit, the preset selection, keys and placement.
#include "platform/widgets/MessageService.h"
#include "platform/widgets/TfGENEMENS.h"
#include "tests/platform/widgets/WidgetsFixture.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <utility>

namespace fw::ui::pruebas {

// One row of the kind table: the code given to Mensaje and what the prepared box must show for it.
// The caption is read back as UTF-8 because of its accents, while the code and the icon's object
// name are plain ASCII.
struct TCasoTipo {
    const char* tipo;
    const char* titulo;
    const char* icono;
    bool si, aceptar, no, respuesta;
    // Height of the box with a one-line text: 163, or 204 for the prompt, whose answer panel is
    // showing.
    int alto;
};

class TipoCajaTest : public ServicioMensajesTest, public ::testing::WithParamInterface<TCasoTipo> { };

namespace {

// What the responder saw of the prepared box.
struct TVistaCaja {
    // iconos joins the object names of the visible icons, so a second icon left visible would
    // lengthen the string and fail the comparison with a single name.
    QString titulo, texto, foco, edit, seleccion, iconos;
    bool si = false, aceptar = false, no = false, respuesta = false;
    bool siDefecto = false, noDefecto = false, aceptarDefecto = false;
    QLineEdit::EchoMode eco = QLineEdit::Normal;
    // -1 is what QLineEdit::selectionStart() gives when nothing is selected.
    int alto = 0, selInicio = -1;
    QPoint pos;
    QSize marco;
};

// Copies the state of the box into plain values. It has to run inside the responder, or the event
// loop of the box, before any key or click; the checks can then wait until Mensaje has returned,
// whatever has happened to the box by then.
TVistaCaja mensVer(TfGENEMENS& c)
{
    TVistaCaja v;
    v.titulo = c.windowTitle();
    v.texto = c.TextoMensaje->text();
    // The focus widget of the box itself is read, not that of the application, so the box need not
    // be the active window. With no focus the name stays empty.
    v.foco = c.focusWidget() ? c.focusWidget()->objectName() : QString();
    v.edit = c.EditRespuesta->text();
    v.seleccion = c.EditRespuesta->selectedText();
    v.selInicio = c.EditRespuesta->selectionStart();
    // isVisibleTo(&c) tells whether a child would show if the box did, so the answer holds even
    // when the box is not on the screen.
    for (QLabel* i : {c.ImagenInformacion, c.ImagenExclamacion, c.ImagenInterrogacion, c.ImagenError})
        if (i->isVisibleTo(&c)) {
            v.iconos += i->objectName();
            // The icons take the same place, so whichever one shows must share its x with the
            // first. EXPECT_EQ is usable here, but an ASSERT would not compile in a function that
            // returns a value.
            EXPECT_EQ(i->pos().x(), c.ImagenInformacion->pos().x());
        }
    v.si = c.pbSI->isVisibleTo(&c);
    v.aceptar = c.pbAceptar->isVisibleTo(&c);
    v.no = c.pbNO->isVisibleTo(&c);
    v.respuesta = c.PanelRespuesta->isVisibleTo(&c);
    v.siDefecto = c.pbSI->isDefault();
    v.noDefecto = c.pbNO->isDefault();
    v.aceptarDefecto = c.pbAceptar->isDefault();
    v.eco = c.EditRespuesta->echoMode();
    v.alto = c.height();
    v.pos = c.frameGeometry().topLeft();
    v.marco = c.frameGeometry().size();
    return v;
}

} // namespace

TEST_P(TipoCajaTest, KindChoosesCaptionIconButtonsAndHeight)
{
    const TCasoTipo& k = GetParam();
    TVistaCaja v;
    // The responder is called while Mensaje is running and stands in for the user; the value it
    // returns is the dialog's result code.
    svc.SetResponder([&](TfGENEMENS& c) {
        v = mensVer(c);
        return int(QDialog::Accepted);
    });
    QString r;
    svc.Mensaje(QString::fromLatin1(k.tipo), QStringLiteral("Texto del mensaje"), r, QStringLiteral("NO"));
    EXPECT_EQ(v.titulo, QString::fromUtf8(k.titulo));
    EXPECT_EQ(v.texto, QStringLiteral("Texto del mensaje"));
    EXPECT_EQ(v.iconos, QString::fromLatin1(k.icono));
    EXPECT_EQ(v.si, k.si);
    EXPECT_EQ(v.aceptar, k.aceptar);
    EXPECT_EQ(v.no, k.no);
    EXPECT_EQ(v.respuesta, k.respuesta);
    EXPECT_EQ(v.alto, k.alto);
}

// Only "C" offers the yes/no pair; the other kinds have the single accept button. "P" shares the
// question icon with "C" but adds the answer panel, hence 204 instead of 163.
INSTANTIATE_TEST_SUITE_P(
    Tipos, TipoCajaTest,
    ::testing::Values(TCasoTipo{"I", "Información", "ImagenInformacion", false, true, false, false, 163},
                      TCasoTipo{"A", "Advertencia", "ImagenExclamacion", false, true, false, false, 163},
                      TCasoTipo{"E", "Error", "ImagenError", false, true, false, false, 163},
                      TCasoTipo{"C", "Confirmar", "ImagenInterrogacion", true, false, true, false, 163},
                      TCasoTipo{"P", "Pregunta", "ImagenInterrogacion", false, true, false, true, 204}));

// Only the exact text "SI" moves the focus to pbSI. An empty default and the lower-case "si" both
// fall to pbNO, so the comparison is case-sensitive and the negative answer is the fallback.
TEST_F(ServicioMensajesTest, QuestionFocusesTheButtonOfItsDefault)
{
    struct {
        const char* defecto;
        const char* foco;
    } casos[] = {{"SI", "pbSI"}, {"NO", "pbNO"}, {"", "pbNO"}, {"si", "pbNO"}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.defecto);
        TVistaCaja v;
        QString r;
        svc.SetResponder([&](TfGENEMENS& c) {
            // The snapshot comes before the key, because Return finishes the box and the state to
            // check is the one the user meets.
            v = mensVer(c);
            // Enter presses the focused default button.
            QTest::keyClick(&c, Qt::Key_Return);
            // Hands back the result the key press produced, so the answer depends on the button
            // really pressed and not on a value chosen by the test.
            return c.result();
        });
        svc.Mensaje(QStringLiteral("C"), QStringLiteral("¿Seguir?"), r, QString::fromLatin1(caso.defecto));
        // The button gives the expected answer too: for "" the focus is pbNO, si is false, and
        // Return must leave "NO" in r.
        const bool si = QByteArray(caso.foco) == "pbSI";
        EXPECT_EQ(v.foco, QString::fromLatin1(caso.foco));
        EXPECT_EQ(v.siDefecto, si);
        EXPECT_EQ(v.noDefecto, !si);
        EXPECT_FALSE(v.aceptarDefecto);
        EXPECT_EQ(r, si ? QStringLiteral("SI") : QStringLiteral("NO"));
    }
}

TEST_F(ServicioMensajesTest, EscapeAndCloseAnswerNo)
{
    // r starts as "SI" and the default is "SI" as well, so a "NO" at the end can come neither from
    // an untouched variable nor from the default.
    QString r = QStringLiteral("SI");
    svc.SetResponder([](TfGENEMENS& c) {
        QTest::keyClick(c.pbSI, Qt::Key_Escape); // reaches the box from the focused button
        return c.result();
    });
    svc.Mensaje(QStringLiteral("C"), QStringLiteral("¿Seguir?"), r, QStringLiteral("SI"));
    EXPECT_EQ(r, QStringLiteral("NO"));

    r = QStringLiteral("SI");
    svc.SetResponder([](TfGENEMENS& c) {
        c.close(); // the window's close button
        return c.result();
    });
    svc.Mensaje(QStringLiteral("C"), QStringLiteral("¿Seguir?"), r, QStringLiteral("SI"));
    EXPECT_EQ(r, QStringLiteral("NO"));
}

TEST_F(ServicioMensajesTest, PasswordPromptStartsEmptyAndMasked)
{
    TVistaCaja v;
    svc.SetResponder([&](TfGENEMENS& c) {
        v = mensVer(c);
        QTest::keyClicks(c.EditRespuesta, QStringLiteral("s3creto"));
        QTest::keyClick(c.EditRespuesta, Qt::Key_Return);
        return c.result();
    });
    // The initial text "Password" works as a request for a masked edit: it must not appear in the
    // edit, which starts empty.
    QString r = QStringLiteral("Password");
    svc.Mensaje(QStringLiteral("P"), QStringLiteral("Clave:"), r, QStringLiteral("NO"));
    EXPECT_EQ(v.edit, QString());
    EXPECT_EQ(v.eco, QLineEdit::Password);
    EXPECT_EQ(v.foco, QStringLiteral("EditRespuesta"));
    EXPECT_EQ(r, QStringLiteral("s3creto"));

    // The next prompt shows its characters again.
    svc.SetResponder([&](TfGENEMENS& c) {
        // The masking belongs to one prompt only, so the echo mode has to be back to normal here.
        v = mensVer(c);
        // Rejecting drops the initial text as well: r goes in as "Pedro" and comes out empty.
        return int(QDialog::Rejected);
    });
    r = QStringLiteral("Pedro");
    svc.Mensaje(QStringLiteral("P"), QStringLiteral("Nombre:"), r, QStringLiteral("NO"));
    EXPECT_EQ(v.eco, QLineEdit::Normal);
    EXPECT_EQ(v.edit, QStringLiteral("Pedro"));
    EXPECT_EQ(r, QString()); // closed without "&Aceptar"
}

TEST_F(ServicioMensajesTest, PromptReturnsTheEditedText)
{
    svc.SetResponder([](TfGENEMENS& c) {
        // Moves the cursor to the end without selecting, so the typed " 2" is added to "Lote"
        // instead of replacing it or landing inside it.
        c.EditRespuesta->end(false);
        QTest::keyClicks(c.EditRespuesta, QStringLiteral(" 2"));
        c.pbAceptar->click();
        return c.result();
    });
    QString r = QStringLiteral("Lote");
    svc.Mensaje(QStringLiteral("P"), QStringLiteral("Lote:"), r, QStringLiteral("NO"));
    EXPECT_EQ(r, QStringLiteral("Lote 2"));

    svc.SetResponder([](TfGENEMENS& c) {
        // r still holds "Lote 2" from the first prompt. Esc gives back neither that text nor the
        // typed "xyz", but an empty string.
        QTest::keyClicks(c.EditRespuesta, QStringLiteral("xyz"));
        QTest::keyClick(c.EditRespuesta, Qt::Key_Escape);
        return c.result();
    });
    svc.Mensaje(QStringLiteral("P"), QStringLiteral("Lote:"), r, QStringLiteral("NO"));
    EXPECT_EQ(r, QString());
}

TEST_F(ServicioMensajesTest, PresetSelectionMarkers)
{
    // inicio is counted in the text without its markers. "Hola " has five characters, so "mundo"
    // is selected from 5; "ABC" has three, so "DEF" is selected from 3.
    struct {
        const char* inicial;
        const char* texto;
        const char* seleccion;
        int inicio;
    } casos[] = {
        {"Hola :SelStart:mundo:SelEnd: cruel", "Hola mundo cruel", "mundo", 5},
        // Without an end marker the selection runs to the end of the text.
        {"ABC:SelStart:DEF", "ABCDEF", "DEF", 3},
        {"Sin marcas", "Sin marcas", "", -1},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.inicial);
        TVistaCaja v;
        svc.SetResponder([&](TfGENEMENS& c) {
            v = mensVer(c);
            // Accepting without typing returns what the edit holds, which shows that the markers
            // never reach the caller.
            c.pbAceptar->click();
            return c.result();
        });
        QString r = QString::fromLatin1(caso.inicial);
        svc.Mensaje(QStringLiteral("P"), QStringLiteral("Dato:"), r, QStringLiteral("NO"));
        EXPECT_EQ(v.edit, QString::fromLatin1(caso.texto));
        EXPECT_EQ(v.seleccion, QString::fromLatin1(caso.seleccion));
        EXPECT_EQ(v.selInicio, caso.inicio);
        EXPECT_EQ(r, QString::fromLatin1(caso.texto));
    }
}

TEST_F(ServicioMensajesTest, BoxIsCentredOnTheActivatedMainWindow)
{
    // The main window is never shown; its geometry alone gives the numbers. The hook returns a
    // pointer to this local, so it must not be called after the test body ends; the fixture clears
    // it in TearDown.
    QWidget principal;
    principal.setGeometry(100, 50, 1000, 800);
    svc.VentanaPrincipal = [&] { return &principal; };
    svc.VentanaPrincipalActivada = true;
    // The side menu's width shifts the box to the right only. With a frame of 400 by 200 the
    // corner would be x = 100 + 300 + 30 = 430 and y = 50 + 300 = 350.
    svc.AnchoMenuLateral = 30;
    TVistaCaja v;
    svc.SetResponder([&](TfGENEMENS& c) {
        v = mensVer(c);
        return int(QDialog::Accepted);
    });
    QString r;
    svc.Mensaje(QStringLiteral("I"), QStringLiteral("Hecho"), r, QStringLiteral("NO"));
    // The frame counts once the box has been on screen (as in another test).
    EXPECT_EQ(v.pos, QPoint(100 + (1000 - v.marco.width()) / 2 + 30, 50 + (800 - v.marco.height()) / 2));
    EXPECT_EQ(r, QString());
}

// Without responder or preset answers the box is a real modal window; here
// the "user" acts from the event loop that exec() runs.
TEST_F(ServicioMensajesTest, ShownModallyWhenNobodyAnswersForTheUser)
{
    // Makes the box wait in its own event loop although no user is present; the next test leaves
    // this unset and sees the box closed at once.
    svc.EsperarRespuestaSinPantalla = true;
    TfGENEMENS& caja = svc.CajaMensajes();
    bool visible = false;
    TVistaCaja v;
    // Must be queued before Mensaje, which does not return until the box is closed. The timer
    // fires once the loop of the box is running, and having the box as context drops the call if
    // the box is destroyed first.
    QTimer::singleShot(0, &caja, [&] {
        visible = caja.isVisible();
        // One more turn, so that the activation of the box has happened.
        QTimer::singleShot(0, &caja, [&] {
            v = mensVer(caja);
            // Return in the edit accepts the box and ends its loop; without it Mensaje would go on
            // waiting.
            QTest::keyClick(caja.EditRespuesta, Qt::Key_Return);
        });
    });
    QString r = QStringLiteral("pieza :SelStart:A1:SelEnd:");
    svc.Mensaje(QStringLiteral("P"), QStringLiteral("Código:"), r, QStringLiteral("NO"));
    EXPECT_TRUE(visible);
    EXPECT_EQ(v.titulo, QStringLiteral("Pregunta"));
    EXPECT_EQ(v.seleccion, QStringLiteral("A1"));
    EXPECT_EQ(r, QStringLiteral("pieza A1"));
    EXPECT_FALSE(caja.isVisible());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr); // the cursor is given back
    // The size is asserted so that the index on the next line is valid.
    ASSERT_EQ(svc.Shown.size(), 1);
    EXPECT_EQ(svc.Shown[0].Tipo, QStringLiteral("P"));
}

// Without a screen nobody can answer: a box nobody prepared an answer for
// is closed as with Esc instead of waiting for ever.
TEST_F(ServicioMensajesTest, SinPantallaNadieEsperaUnaRespuesta)
{
    // The expectations below hold only in a run without a user, so anything else stops the test
    // here.
    ASSERT_TRUE(TMessageService::SinUsuario());
    QString r = QStringLiteral("valor");
    // The default is "SI", yet the answer is "NO": closing the box for want of a user counts as a
    // refusal, not as taking the default.
    svc.Mensaje(QStringLiteral("C"), QStringLiteral("¿Seguro?"), r, QStringLiteral("SI"));
    EXPECT_EQ(r, QStringLiteral("NO"));
    // r now holds "NO", which becomes the initial text of this prompt; it too is dropped and the
    // result is empty.
    svc.Mensaje(QStringLiteral("P"), QStringLiteral("Código:"), r, QStringLiteral("NO"));
    EXPECT_EQ(r, QString());
    svc.ShowMessage(QStringLiteral("Aviso"));
    ASSERT_EQ(svc.Shown.size(), 3);
    // ShowMessage is recorded in the same list as the two calls of Mensaje, third in order.
    EXPECT_EQ(svc.Shown[2].Texto, QStringLiteral("Aviso"));
}

// A text longer than the designed label keeps the width and takes the
// lines it needs: the label holds all of them, the box grows by as much,
// and the text stays inside the message panel, above the buttons.
TEST_F(ServicioMensajesTest, LongTextGrowsTheLabelAndTheBox)
{
    QString largo;
    for (int i = 1; i <= 12; ++i)
        largo += QStringLiteral("La línea %1 del aviso explica qué ha pasado con el equipo. ").arg(i);
    // altoCorto is the height of each kind with a short text, the same 163 and 204 as in the kind
    // table.
    for (const auto& [tipo, altoCorto] : {std::pair{"A", 163}, std::pair{"P", 204}}) {
        int altoEtiqueta = 0, necesario = 0, anchoEtiqueta = 0, fondo = 0, panel = 0;
        QSize caja;
        svc.SetResponder([&](TfGENEMENS& c) {
            altoEtiqueta = c.TextoMensaje->height();
            anchoEtiqueta = c.TextoMensaje->width();
            // The height the wrapped text needs at the label's actual width; comparing it with the
            // real height shows whether a line is cut off.
            necesario = c.TextoMensaje->heightForWidth(c.TextoMensaje->width());
            fondo = c.TextoMensaje->geometry().bottom();
            // Qt puts layout changes off until later, so the layout is applied now; otherwise the
            // panel's height could still be the one from before the box grew.
            c.layout()->activate();
            panel = c.PanelMensaje->height();
            caja = c.size();
            return int(QDialog::Accepted);
        });
        QString r;
        svc.Mensaje(QString::fromLatin1(tipo), largo, r, QStringLiteral("NO"));
        SCOPED_TRACE(tipo);
        // 78 is the label's height for a short text. Unless the text needs more, the test would
        // not exercise any growth.
        EXPECT_GT(necesario, 78);
        EXPECT_GE(altoEtiqueta, necesario);
        EXPECT_EQ(anchoEtiqueta, 276);
        EXPECT_EQ(caja.width(), TfGENEMENS::AnchoDisenio);
        // The box grows by exactly what the label gains: a label of 200 in an "A" box gives 163 +
        // 200 - 78 = 285.
        EXPECT_EQ(caja.height(), altoCorto + altoEtiqueta - 78);
        EXPECT_GE(fondo, 0);
        EXPECT_LT(fondo, panel);
    }
}

} // namespace fw::ui::pruebas
