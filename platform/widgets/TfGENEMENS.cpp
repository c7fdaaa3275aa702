#include "platform/widgets/TfGENEMENS.h"

#include "platform/widgets/MessageService.h"

#include <QApplication>
#include <QFont>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace fw::ui {

namespace {

// Places inside the panels (device-independent pixels).
constexpr int kMensIconoX = 20;
constexpr int kMensIconoLado = 48;
constexpr int kMensTextoX = 88;
constexpr int kMensTextoAncho = 276;
constexpr int kMensTextoAlto = 78;
constexpr int kMensBotonAncho = 90;
constexpr int kMensBotonAlto = 27;
constexpr int kMensBotonY = 7;

QLabel* mensCrearIcono(QWidget* padre, const char* nombre, QStyle::StandardPixmap cual)
{
    auto* l = new QLabel(padre);
    l->setObjectName(QString::fromLatin1(nombre));
    l->setGeometry(kMensIconoX, 0, kMensIconoLado, kMensIconoLado);
    l->setPixmap(padre->style()->standardIcon(cual).pixmap(kMensIconoLado, kMensIconoLado));
    l->setFocusPolicy(Qt::NoFocus);
    l->hide();
    return l;
}

QPushButton* mensCrearBoton(QWidget* padre, const char* nombre, const QString& texto, int x)
{
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setGeometry(x, kMensBotonY, kMensBotonAncho, kMensBotonAlto);
    b->hide();
    return b;
}

// The user's language, through the hook the upper layers install; a text
// without a translation stays as it is.
QString mensTraducir(const QString& texto)
{
    auto& svc = TMessageService::Instance();
    if (!svc.Traducir || texto.isEmpty())
        return texto;
    const QString t = svc.Traducir(texto);
    return t.isEmpty() ? texto : t;
}

// Places a window by the top-left corner of its outer frame. move() means
// the frame or the client area depending on whether the window has been on
// screen yet; the client geometry less the known frame is always the same.
void mensColocarMarco(QWidget* w, const QPoint& marco)
{
    const QPoint borde = w->geometry().topLeft() - w->frameGeometry().topLeft();
    w->setGeometry(QRect(marco + borde, w->size()));
}

} // namespace

TfGENEMENS::TfGENEMENS(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("fGENEMENS"));
    setModal(true);
    construirComponentes();
    setFixedSize(AnchoDisenio, AltoDisenio);
}

void TfGENEMENS::construirComponentes()
{
    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->setSpacing(0);

    // The message panel never takes the focus. It is not disabled, as the
    // form does it, because a disabled Qt panel would grey out the text.
    PanelMensaje = new QFrame(this);
    PanelMensaje->setObjectName(QStringLiteral("PanelMensaje"));
    PanelMensaje->setFocusPolicy(Qt::NoFocus);
    TextoMensaje = new QLabel(PanelMensaje);
    TextoMensaje->setObjectName(QStringLiteral("TextoMensaje"));
    TextoMensaje->setGeometry(kMensTextoX, 0, kMensTextoAncho, kMensTextoAlto);
    TextoMensaje->setAlignment(Qt::AlignCenter);
    TextoMensaje->setWordWrap(true);
    QFont negrita = TextoMensaje->font();
    negrita.setBold(true);
    TextoMensaje->setFont(negrita);
    ImagenInformacion = mensCrearIcono(PanelMensaje, "ImagenInformacion", QStyle::SP_MessageBoxInformation);
    ImagenExclamacion = mensCrearIcono(PanelMensaje, "ImagenExclamacion", QStyle::SP_MessageBoxWarning);
    ImagenInterrogacion = mensCrearIcono(PanelMensaje, "ImagenInterrogacion", QStyle::SP_MessageBoxQuestion);
    ImagenError = mensCrearIcono(PanelMensaje, "ImagenError", QStyle::SP_MessageBoxCritical);
    capa->addWidget(PanelMensaje, 1);

    PanelRespuesta = new QFrame(this);
    PanelRespuesta->setObjectName(QStringLiteral("PanelRespuesta"));
    PanelRespuesta->setFixedHeight(AltoPanel);
    EditRespuesta = new QLineEdit(PanelRespuesta);
    EditRespuesta->setObjectName(QStringLiteral("EditRespuesta"));
    EditRespuesta->setGeometry(kMensTextoX, 8, kMensTextoAncho, 25);
    EditRespuesta->setFont(negrita);
    // A masked answer shows "*" for every character, whatever the style.
    EditRespuesta->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    capa->addWidget(PanelRespuesta);

    PanelControl = new QFrame(this);
    PanelControl->setObjectName(QStringLiteral("PanelControl"));
    PanelControl->setFixedHeight(AltoPanel);
    const int centro = AnchoDisenio / 2;
    pbSI = mensCrearBoton(PanelControl, "pbSI", QStringLiteral("&SI"), centro - kMensBotonAncho - 5);
    pbAceptar = mensCrearBoton(PanelControl, "pbAceptar", QStringLiteral("&Aceptar"), centro - kMensBotonAncho / 2);
    pbNO = mensCrearBoton(PanelControl, "pbNO", QStringLiteral("&No"), centro + 5);
    pbAceptar->setDefault(true);
    capa->addWidget(PanelControl);

    connect(pbSI, &QPushButton::clicked, this, [this] { done(Si); });
    connect(pbAceptar, &QPushButton::clicked, this, [this] { done(Accepted); });
    connect(pbNO, &QPushButton::clicked, this, [this] { done(No); });
}

void TfGENEMENS::FormShow()
{
    auto& svc = TMessageService::Instance();
    preparada_ = true;
    activada_ = false;
    setResult(Rejected);

    // The normal cursor while the box is up, whatever the program was showing.
    if (!OldCursor && qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
        OldCursor = true;
    }

    int alto = AltoDisenio;

    TextoMensaje->setText(MensajeTexto);
    OldTextoMensajeFontSize = TextoMensaje->font().pointSizeF();

    for (QWidget* w : {static_cast<QWidget*>(ImagenInformacion), static_cast<QWidget*>(ImagenExclamacion),
                       static_cast<QWidget*>(ImagenInterrogacion), static_cast<QWidget*>(ImagenError),
                       static_cast<QWidget*>(pbSI), static_cast<QWidget*>(pbAceptar), static_cast<QWidget*>(pbNO)})
        w->hide();
    pbSI->move(pbSI->x(), pbAceptar->y());
    pbNO->move(pbNO->x(), pbAceptar->y());
    alto -= AltoPanel;

    // Captions stay untranslated here; FormActivate translates them.
    pbSI->setText(QStringLiteral("&SI"));
    pbAceptar->setText(QStringLiteral("&Aceptar"));
    pbNO->setText(QStringLiteral("&No"));
    pbAceptar->setDefault(true);

    auto mostrarIcono = [this](QLabel* icono) {
        icono->move(ImagenInformacion->pos());
        icono->show();
    };

    if (MensajeTipo == QLatin1String("C")) {
        PanelRespuesta->hide();
        setWindowTitle(QStringLiteral("Confirmar"));
        mostrarIcono(ImagenInterrogacion);
        pbSI->show();
        pbNO->show();
        // Enter answers whichever button has the focus.
        QPushButton* foco = MensajeValorDefecto == QLatin1String("SI") ? pbSI : pbNO;
        foco->setDefault(true);
        foco->setFocus(Qt::OtherFocusReason);
    } else if (MensajeTipo == QLatin1String("P")) {
        PanelRespuesta->show();
        setWindowTitle(QStringLiteral("Pregunta"));
        mostrarIcono(ImagenInterrogacion);
        alto += AltoPanel;
        pbAceptar->show();
        if (MensajeRespuesta == QLatin1String("Password")) {
            EditRespuesta->clear();
            EditRespuesta->setEchoMode(QLineEdit::Password);
        } else {
            EditRespuesta->setEchoMode(QLineEdit::Normal);
            EditRespuesta->setText(MensajeRespuesta);
        }
        EditRespuesta->setFocus(Qt::OtherFocusReason);
    } else if (MensajeTipo == QLatin1String("A") || MensajeTipo == QLatin1String("E")) {
        PanelRespuesta->hide();
        const bool error = MensajeTipo == QLatin1String("E");
        setWindowTitle(error ? QStringLiteral("Error") : QStringLiteral("Advertencia"));
        mostrarIcono(error ? ImagenError : ImagenExclamacion);
        pbAceptar->show();
        pbAceptar->setFocus(Qt::OtherFocusReason);
    } else {
        // "I", and any other kind, so that a box never lacks a way to close it.
        PanelRespuesta->hide();
        setWindowTitle(QStringLiteral("Información"));
        mostrarIcono(ImagenInformacion);
        pbAceptar->show();
        pbAceptar->setFocus(Qt::OtherFocusReason);
    }

    altoBase_ = alto;
    ajustarAlTexto();

    // Centred on the main window once it has been activated; on the screen before.
    QWidget* principal = svc.VentanaPrincipal ? svc.VentanaPrincipal() : nullptr;
    const QSize caja = frameGeometry().size();
    if (svc.VentanaPrincipalActivada && principal) {
        const QRect m = principal->frameGeometry();
        mensColocarMarco(this,
                         QPoint(m.left() + (m.width() - caja.width()) / 2, m.top() + (m.height() - caja.height()) / 2));
    } else if (QScreen* pantalla = principal ? principal->screen() : QGuiApplication::primaryScreen()) {
        const QRect s = pantalla->availableGeometry();
        mensColocarMarco(this,
                         QPoint(s.left() + (s.width() - caja.width()) / 2, s.top() + (s.height() - caja.height()) / 2));
    }

    TextoMensaje->setText(MensajeTexto);
}

// The text keeps the designed width and takes the lines it needs: the
// label, and the box with it, grow below the designed height, never shrink
// under it. The text and icons sit vertically centred in what the panels
// leave.
void TfGENEMENS::ajustarAlTexto()
{
    const int altoTexto = qMax(kMensTextoAlto, TextoMensaje->heightForWidth(kMensTextoAncho));
    const int alto = altoBase_ + altoTexto - kMensTextoAlto;
    setFixedSize(AnchoDisenio, alto);
    const int altoMensaje = alto - AltoPanel * (PanelRespuesta->isHidden() ? 1 : 2);
    TextoMensaje->setGeometry(kMensTextoX, (altoMensaje - altoTexto) / 2, kMensTextoAncho, altoTexto);
    for (QLabel* icono : {ImagenInformacion, ImagenExclamacion, ImagenInterrogacion, ImagenError})
        icono->move(icono->x(), (altoMensaje - kMensIconoLado) / 2);
}

void TfGENEMENS::FormActivate()
{
    auto& svc = TMessageService::Instance();
    activada_ = true;
    setWindowTitle(mensTraducir(windowTitle()));
    TextoMensaje->setText(mensTraducir(TextoMensaje->text()));
    // A translation may take more lines than the text the box was sized for.
    const int antes = height();
    ajustarAlTexto();
    if (height() != antes)
        move(pos() - QPoint(0, (height() - antes) / 2));
    for (QPushButton* b : {pbSI, pbAceptar, pbNO})
        b->setText(mensTraducir(b->text()));
    aplicarSeleccionPrevia();
    update();
    if (svc.VentanaPrincipalActivada)
        mensColocarMarco(this, frameGeometry().topLeft() + QPoint(svc.AnchoMenuLateral, 0));
}

// A starting answer may mark the part to select: ":SelStart:" where the
// selection begins and ":SelEnd:" where it ends. Both markers are taken out
// of the text. A ":SelStart:" without a ":SelEnd:" after it selects up to
// the end of the text, so that typing replaces everything from the marker on.
void TfGENEMENS::aplicarSeleccionPrevia()
{
    static const QString kIni = QStringLiteral(":SelStart:");
    static const QString kFin = QStringLiteral(":SelEnd:");
    const QString texto = EditRespuesta->text();
    if (!texto.contains(kIni))
        return;
    QString limpio;
    int inicio = -1;
    int final = -1;
    for (int i = 0; i < texto.size();) {
        const QStringView resto = QStringView(texto).mid(i);
        if (resto.startsWith(kIni)) {
            if (inicio < 0)
                inicio = int(limpio.size());
            i += int(kIni.size());
        } else if (resto.startsWith(kFin)) {
            if (inicio >= 0 && final < 0)
                final = int(limpio.size());
            i += int(kFin.size());
        } else {
            limpio += texto.at(i++);
        }
    }
    if (final < 0)
        final = int(limpio.size());
    EditRespuesta->setText(limpio);
    EditRespuesta->setSelection(inicio, final - inicio);
}

void TfGENEMENS::FormHide()
{
    if (MensajeTipo == QLatin1String("P"))
        MensajeRespuesta = EditRespuesta->text();
    if (OldTextoMensajeFontSize > 0) {
        QFont f = TextoMensaje->font();
        f.setPointSizeF(OldTextoMensajeFontSize);
        TextoMensaje->setFont(f);
    }
    if (OldCursor) {
        QGuiApplication::restoreOverrideCursor();
        OldCursor = false;
    }
    preparada_ = false;
    activada_ = false;
}

bool TfGENEMENS::FormKeyDown(int Key)
{
    if (Key == Qt::Key_Escape) {
        done(No);
        return true;
    }
    // Enter that no control took (the answer edit lets it through) presses
    // the default button. Qt's dialog would do the same only while the box is
    // on screen; this way a prepared box answers it as well.
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
        for (QPushButton* b : {pbSI, pbAceptar, pbNO})
            if (b->isDefault() && b->isVisibleTo(this) && b->isEnabled()) {
                b->click();
                return true;
            }
    }
    return false;
}

void TfGENEMENS::showEvent(QShowEvent* e)
{
    if (!preparada_)
        FormShow();
    QDialog::showEvent(e);
    // Activation normally follows; where the window system never activates
    // the box, the translation and preset selection still happen once.
    QTimer::singleShot(0, this, [this] {
        if (isVisible() && preparada_ && !activada_)
            FormActivate();
    });
}

void TfGENEMENS::hideEvent(QHideEvent* e)
{
    QDialog::hideEvent(e);
    if (preparada_)
        FormHide();
}

bool TfGENEMENS::event(QEvent* e)
{
    // Once per showing: activating the box again (after switching to another
    // program) must neither translate twice nor move it again.
    if (e->type() == QEvent::WindowActivate && preparada_ && !activada_)
        FormActivate();
    return QDialog::event(e);
}

void TfGENEMENS::keyPressEvent(QKeyEvent* e)
{
    if (e->modifiers() == Qt::NoModifier && FormKeyDown(e->key())) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace fw::ui
