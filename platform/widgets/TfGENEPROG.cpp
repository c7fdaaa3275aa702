/*
 * Builds the small progress window that stays on top, fits it to its text and turns Esc into a
 * question about cancelling. Nothing here watches the label, so EditProgresoChange has to be
 * called after each change of text: it measures the label, resizes the window round it and places
 * it over the main window. A key goes from keyPressEvent to FormKeyDown, which asks through
 * TMessageService and leaves a cancellation in its shared ListadoCancelado flag.
 */
#include "platform/widgets/TfGENEPROG.h"

#include "platform/widgets/MessageService.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>

namespace fw::ui {

namespace {

quint64 progSecuencia = 0;

// "fGENEPROG" for the first open window, then "fGENEPROG_1", "fGENEPROG_2"…
QString progNombreLibre()
{
    // The window under construction can be in this list too, but its name is still empty, so it
    // takes no name from the others.
    QStringList usados;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<TfGENEPROG*>(w))
            usados << w->objectName();
    const QString base = QStringLiteral("fGENEPROG");
    if (!usados.contains(base))
        return base;
    // The lowest free number is reused: with "fGENEPROG" and "fGENEPROG_2" open, the next is
    // "fGENEPROG_1". The name therefore does not tell a window's age; the sequence number does.
    for (int n = 1;; ++n) {
        const QString nombre = base + QLatin1Char('_') + QString::number(n);
        if (!usados.contains(nombre))
            return nombre;
    }
}

} // namespace

TfGENEPROG::TfGENEPROG(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    secuencia_ = ++progSecuencia;
    setObjectName(progNombreLibre());
    setCursor(Qt::WaitCursor);
    resize(383, 46);

    PanelProgreso = new QFrame(this);
    PanelProgreso->setObjectName(QStringLiteral("PanelProgreso"));
    PanelProgreso->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    PanelProgreso->setAutoFillBackground(true);
    PanelProgreso->setBackgroundRole(QPalette::Base);
    PanelProgreso->setGeometry(5, 3, 373, 21);

    EditProgreso = new QLabel(PanelProgreso);
    EditProgreso->setObjectName(QStringLiteral("EditProgreso"));
    EditProgreso->move(4, 4);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    auto* panel = new QLabel(StatusBar1);
    panel->setFixedWidth(50);
    StatusBar1->addWidget(panel);

    // The text repaints itself every second, so it shows even while the task
    // keeps the event loop busy.
    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setInterval(1000);
    connect(Timer, &QTimer::timeout, EditProgreso, [this] { EditProgreso->repaint(); });
    Timer->start();
}

void TfGENEPROG::EditProgresoChange()
{
    if (!EditProgreso)
        return;
    auto& svc = TMessageService::Instance();
    // The design's measures on the screen in use.
    auto s = [&svc](int n) { return svc.EscalarValor ? svc.EscalarValor(n) : n; };
    // The label must take its new size before its width is read. Unscaled, a label 300 wide needs
    // 40 + 300 = 340, more than the minimum of 330; one 200 wide leaves the window at 330.
    EditProgreso->adjustSize();
    int ancho = s(AnchoMinimo);
    if (ancho < s(MargenTexto) + EditProgreso->width())
        ancho = s(MargenTexto) + EditProgreso->width();
    const int alto = s(Alto);
    resize(ancho, alto);
    PanelProgreso->resize(ancho - s(20), PanelProgreso->height());
    StatusBar1->setGeometry(0, alto - StatusBar1->sizeHint().height(), ancho, StatusBar1->sizeHint().height());

    QWidget* principal = svc.VentanaPrincipal ? svc.VentanaPrincipal() : nullptr;
    // Placed by its outer frame; the client geometry is set, which means the
    // same whether or not the window has been on screen yet.
    const QSize marco = frameGeometry().size();
    // The thickness of the frame at the left and top, which turns the frame's corner into the
    // client area's corner.
    const QPoint borde = geometry().topLeft() - frameGeometry().topLeft();
    QPoint esquina;
    if (principal) {
        const QRect m = principal->frameGeometry();
        // Centred across, with the frame's bottom edge 150 (scaled) above the main window's: top
        // 0, height 1000 and a frame 108 high give 742.
        esquina =
            QPoint(m.left() + (m.width() - marco.width()) / 2, m.top() + m.height() - marco.height() - s(SobreElPie));
    } else if (QScreen* pantalla = QGuiApplication::primaryScreen()) {
        // No main window (a tool run on its own): the middle of the screen.
        const QRect s = pantalla->availableGeometry();
        // In this branch s is the screen's rectangle and hides the scaling function of the same
        // name.
        esquina = QPoint(s.left() + (s.width() - marco.width()) / 2, s.top() + (s.height() - marco.height()) / 2);
    } else {
        return;
    }
    setGeometry(QRect(esquina + borde, size()));
}

bool TfGENEPROG::FormKeyDown(int Key)
{
    if (Key != Qt::Key_Escape)
        return false;
    // Other code may run while the question waits, and this object is written to again afterwards,
    // so it has to outlive the call.
    enManejador_ = true;
    auto& svc = TMessageService::Instance();
    QString respuesta;
    svc.MensajeConfirmacion(
        QStringLiteral("El listado será cancelado a continuación. ¿Desea continuar con el listado?"),
        QStringLiteral("NO"), respuesta);
    // The question is whether to go on, so any answer but "SI" cancels, Esc in the box included.
    // The flag is only set here, never cleared.
    if (respuesta != QLatin1String("SI"))
        svc.ListadoCancelado = true;
    enManejador_ = false;
    return true;
}

void TfGENEPROG::keyPressEvent(QKeyEvent* e)
{
    if (FormKeyDown(e->key())) {
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

bool TfGENEPROG::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        update();
    return QWidget::event(e);
}

} // namespace fw::ui
