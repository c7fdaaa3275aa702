// The progress window and its driver: opening, updating and closing,
// placement, the MDI children and Esc.
#include "platform/widgets/MessageService.h"
#include "platform/widgets/TfGENEMENS.h"
#include "platform/widgets/TfGENEPROG.h"
#include "tests/platform/widgets/WidgetsFixture.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

namespace fw::ui::pruebas {

namespace {

// Object names of the existing progress windows, hidden ones included. Qt promises no order for
// its top-level widgets, so the names are sorted to make the comparisons stable.
QStringList progNombresAbiertos()
{
    QStringList nombres;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<TfGENEPROG*>(w))
            nombres << w->objectName();
    nombres.sort();
    return nombres;
}

} // namespace

// The windows behave as a stack: "ON" adds one, "OFF" removes the newest, and an empty first
// argument updates the newest. VentanaProgreso() gives the top of that stack, or null when it is
// empty.
TEST_F(ServicioMensajesTest, EachOnOpensAWindowAndEachOffClosesOne)
{
    svc.MensajeProgreso(QStringLiteral("OFF"), QString(), QString(), QString()); // none open: nothing
    // An update with no window open is ignored; it must not open one.
    svc.MensajeProgreso(QString(), QString(), QStringLiteral("nada"), QString());
    EXPECT_TRUE(progNombresAbiertos().isEmpty());

    svc.MensajeProgreso(QStringLiteral("ON"), QStringLiteral("Listado"), QStringLiteral("Preparando"), QString());
    TfGENEPROG* primera = svc.VentanaProgreso();
    ASSERT_NE(primera, nullptr);
    EXPECT_EQ(primera->windowTitle(), QStringLiteral("Listado"));
    EXPECT_EQ(primera->EditProgreso->text(), QStringLiteral("Preparando"));
    EXPECT_TRUE(primera->isVisible());
    EXPECT_TRUE(primera->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(primera->windowType(), Qt::Tool);
    EXPECT_EQ(primera->Timer->interval(), 1000);
    EXPECT_TRUE(primera->Timer->isActive());
    ASSERT_NE(primera->findChild<QStatusBar*>(QStringLiteral("StatusBar1")), nullptr);

    svc.MensajeProgreso(QStringLiteral("ON"), QStringLiteral("Orden"), QStringLiteral("Ordenando"), QString());
    // The second window takes a numbered name, so both can be told apart while they are open
    // together.
    EXPECT_EQ(progNombresAbiertos(), (QStringList{QStringLiteral("fGENEPROG"), QStringLiteral("fGENEPROG_1")}));
    TfGENEPROG* segunda = svc.VentanaProgreso();
    ASSERT_NE(segunda, primera);

    // An update goes to the newest window.
    svc.MensajeProgreso(QString(), QString(), QStringLiteral("Registro 10"), QStringLiteral("10"));
    EXPECT_EQ(segunda->EditProgreso->text(), QStringLiteral("Registro 10"));
    EXPECT_EQ(primera->EditProgreso->text(), QStringLiteral("Preparando"));

    svc.MensajeProgreso(QStringLiteral("OFF"), QString(), QString(), QString());
    // No event loop runs between "OFF" and this check, so the closed window must already be gone
    // from Qt's top-level widgets when the call returns; a deletion left for later would still be
    // listed.
    EXPECT_EQ(progNombresAbiertos(), QStringList{QStringLiteral("fGENEPROG")});
    // The older window becomes the target again once the newer one is closed.
    EXPECT_EQ(svc.VentanaProgreso(), primera);
    svc.MensajeProgreso(QStringLiteral("OFF"), QString(), QString(), QString());
    EXPECT_TRUE(progNombresAbiertos().isEmpty());
    EXPECT_EQ(svc.VentanaProgreso(), nullptr);
}

TEST_F(ServicioMensajesTest, WindowIsSizedToItsTextAndPlacedOverTheMainWindowFoot)
{
    QWidget principal;
    principal.setGeometry(100, 100, 1000, 600);
    svc.VentanaPrincipal = [&] { return &principal; };

    svc.MensajeProgreso(QStringLiteral("ON"), QStringLiteral("Listado"), QStringLiteral("Corto"), QString());
    TfGENEPROG* v = svc.VentanaProgreso();
    ASSERT_NE(v, nullptr);
    // A short text leaves the window at its smallest size, 330 by 78.
    EXPECT_EQ(v->size(), QSize(330, 78));
    // Placed by its outer frame.
    const QSize marco = v->frameGeometry().size() - v->size();
    // Centred across the main window, with the bottom of the frame 150 above its foot. Without a
    // frame that is x = 100 + 670 / 2 = 435 and y = 100 + 600 - 78 - 150 = 472.
    EXPECT_EQ(v->frameGeometry().topLeft(),
              QPoint(100 + (1000 - 330 - marco.width()) / 2, 100 + 600 - 78 - marco.height() - 150));
    EXPECT_EQ(v->PanelProgreso->width(), 310);

    const QString largo = QStringLiteral("Procesando el registro ").repeated(6);
    svc.MensajeProgreso(QString(), QString(), largo, QString());
    // Past the minimum the window is as wide as the text field plus 40, and the panel takes that
    // width less 20.
    const int ancho = v->EditProgreso->width() + 40;
    // Makes sure the text is long enough to pass the minimum, as the width rule would not apply
    // otherwise.
    ASSERT_GT(ancho, 330);
    EXPECT_EQ(v->width(), ancho);
    // An update that widens the window must also centre it again; the height is unchanged, so y
    // stays where it was.
    EXPECT_EQ(v->frameGeometry().topLeft(),
              QPoint(100 + (1000 - ancho - marco.width()) / 2, 100 + 600 - 78 - marco.height() - 150));
    EXPECT_EQ(v->PanelProgreso->width(), ancho - 20);
    EXPECT_LE(v->EditProgreso->geometry().right(), v->PanelProgreso->width());
}

TEST_F(ServicioMensajesTest, TheWindowsMeasuresFollowTheScreensScale)
{
    QWidget principal;
    principal.setGeometry(100, 100, 1400, 900);
    svc.VentanaPrincipal = [&] { return &principal; };
    // Doubling makes a measure that misses the scaling easy to spot: 330 by 78 becomes 660 by 156,
    // the panel's 20 becomes 40 (660 - 40 = 620), and the distance to the foot goes from 150 to
    // 300. The main window's own geometry is not scaled.
    svc.EscalarValor = [](int n) { return n * 2; };
    svc.MensajeProgreso(QStringLiteral("ON"), QStringLiteral("Listado"), QStringLiteral("Corto"), QString());
    TfGENEPROG* v = svc.VentanaProgreso();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->size(), QSize(660, 156));
    EXPECT_EQ(v->PanelProgreso->width(), 620);
    const QSize marco = v->frameGeometry().size() - v->size();
    EXPECT_EQ(v->frameGeometry().topLeft(),
              QPoint(100 + (1400 - 660 - marco.width()) / 2, 100 + 900 - 156 - marco.height() - 300));
    // This hook is not among those the fixture sets to null by name, so the test takes its own
    // scale away.
    svc.EscalarValor = nullptr;
}

TEST_F(ServicioMensajesTest, WithoutMainWindowTheWindowIsScreenCentred)
{
    svc.MensajeProgreso(QStringLiteral("ON"), QStringLiteral("Solo"), QStringLiteral("Texto"), QString());
    TfGENEPROG* v = svc.VentanaProgreso();
    ASSERT_NE(v, nullptr);
    // The available area need not start at 0,0, for instance beside a desktop panel, so its left
    // and top enter the sum. Unlike the placement over a main window, both axes are centred here.
    const QRect s = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize marco = v->frameGeometry().size();
    EXPECT_EQ(v->frameGeometry().topLeft(),
              QPoint(s.left() + (s.width() - marco.width()) / 2, s.top() + (s.height() - marco.height()) / 2));
}

TEST_F(ServicioMensajesTest, MdiChildrenAreDisabledWhileProgressRuns)
{
    QMainWindow principal;
    auto* area = new QMdiArea;
    principal.setCentralWidget(area);
    principal.resize(800, 600);
    QMdiSubWindow* uno = area->addSubWindow(new QWidget);
    QMdiSubWindow* dos = area->addSubWindow(new QWidget);
    principal.show();
    uno->show();
    dos->show();
    // dos was shown last, so uno is activated explicitly; the final check can then tell a restored
    // active child from one that merely came last.
    area->setActiveSubWindow(uno);
    ASSERT_EQ(area->activeSubWindow(), uno);
    svc.VentanaPrincipal = [&] { return &principal; };

    svc.MensajeProgreso(QStringLiteral("ON"), QStringLiteral("T"), QStringLiteral("1"), QString());
    // Two windows are opened so that the first "OFF" leaves one running: the children may be
    // enabled only when the last one closes.
    svc.MensajeProgreso(QStringLiteral("ON"), QStringLiteral("T"), QStringLiteral("2"), QString());
    EXPECT_FALSE(uno->isEnabled());
    EXPECT_FALSE(dos->isEnabled());
    svc.MensajeProgreso(QStringLiteral("OFF"), QString(), QString(), QString());
    EXPECT_FALSE(uno->isEnabled()); // one window still open
    svc.MensajeProgreso(QStringLiteral("OFF"), QString(), QString(), QString());
    EXPECT_TRUE(uno->isEnabled());
    EXPECT_TRUE(dos->isEnabled());
    // Disabling and enabling the children must not change which of them is active.
    EXPECT_EQ(area->activeSubWindow(), uno);
}

// The question asks whether to go on, so the flag is the reverse of the answer: "SI" leaves
// ListadoCancelado false, while "NO" and a dismissed question set it.
TEST_F(ServicioMensajesTest, EscapeAsksWhetherTheListingGoesOn)
{
    struct {
        const char* grado;
        QStringList respuestas;
        bool cancelado;
        int mostrados;
    } casos[] = {
        {"", {QStringLiteral("SI")}, false, 1},
        {"", {QStringLiteral("NO")}, true, 1},
        {"", {QStringLiteral("<cancelar>")}, true, 1},
        // Silent: the default "NO" without asking.
        {"Silenciosa", {}, true, 0},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.respuestas.join(QLatin1Char(',')).toStdString() + caso.grado);
        // Each round needs an empty Shown for its count. The reset comes first, so that it cannot
        // undo the silence level and the answers set after it.
        svc.Reset();
        svc.SetGradoSilencioProceso(QString::fromLatin1(caso.grado));
        svc.PresetAnswers(caso.respuestas);
        svc.MensajeProgreso(QStringLiteral("ON"), QStringLiteral("Listado"), QStringLiteral("Página 1"), QString());
        TfGENEPROG* v = svc.VentanaProgreso();
        ASSERT_NE(v, nullptr);
        // The question is asked and answered within the key press, so the flag can be checked on
        // the very next line.
        QTest::keyClick(v, Qt::Key_Escape);
        EXPECT_EQ(svc.ListadoCancelado, caso.cancelado);
        ASSERT_EQ(svc.Shown.size(), caso.mostrados);
        // The silent case records no message, so there is no first entry to look at.
        if (caso.mostrados) {
            EXPECT_EQ(svc.Shown[0].Tipo, QStringLiteral("C"));
            EXPECT_EQ(svc.Shown[0].Texto,
                      QStringLiteral("El listado será cancelado a continuación. ¿Desea continuar con el listado?"));
        }
    }
}

// Answers through the real button instead of a preset: Return presses whatever has the focus, so a
// cancelled listing confirms that pbNO was both focused and pressed.
TEST_F(ServicioMensajesTest, QuestionDefaultOfEscapeFocusesNo)
{
    QString foco;
    svc.SetResponder([&](TfGENEMENS& c) {
        foco = c.focusWidget() ? c.focusWidget()->objectName() : QString();
        QTest::keyClick(&c, Qt::Key_Return);
        return c.result();
    });
    svc.MensajeProgreso(QStringLiteral("ON"), QStringLiteral("Listado"), QStringLiteral("Página 1"), QString());
    ASSERT_NE(svc.VentanaProgreso(), nullptr);
    QTest::keyClick(svc.VentanaProgreso(), Qt::Key_Escape);
    EXPECT_EQ(foco, QStringLiteral("pbNO"));
    EXPECT_TRUE(svc.ListadoCancelado);
}

} // namespace fw::ui::pruebas
