/*
 * Lets the user edit a text in a modal dialog and gives back mrOk or mrCancel. The caller puts the
 * text in with SetTexto, calls ShowModal and reads Texto afterwards; the two methods translate
 * between the memo's line ends and CR LF. FormCreate copies the shared geometry into the Old
 * fields and applies it, and FormClose writes the same values back. The buttons and Esc go through
 * SetModalResult, while a close without a result counts as a cancel.
 */
#include "common/TfGENETEXT.h"

#include "common/TfGENEINIC.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

namespace fgenetext {

// Holds the one responder of the class: SetResponder replaces it and ShowModal takes a copy.
TfGENETEXT::TResponder& ResponderEditorTextos()
{
    static TfGENETEXT::TResponder responder;
    return responder;
}

} // namespace fgenetext

using namespace fgenetext;

TfGENETEXT::TfGENETEXT(TfGENEINIC* Servicios, QWidget* Parent) : TForm(Parent), fServicios(Servicios)
{
    setObjectName(QStringLiteral("fGENETEXT"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose, false);
    SetCaption(QStringLiteral("Editor de Textos"));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));

    PanelControl = new QWidget(this);
    PanelControl->setObjectName(QStringLiteral("PanelControl"));
    Panel1 = new QWidget(PanelControl);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    pbAceptar = new QPushButton(QStringLiteral("&Aceptar"), Panel1);
    pbAceptar->setObjectName(QStringLiteral("pbAceptar"));
    pbAceptar->setToolTip(QStringLiteral("Aceptar los datos actuales"));
    pbCancelar = new QPushButton(QStringLiteral("&Cancelar"), Panel1);
    pbCancelar->setObjectName(QStringLiteral("pbCancelar"));
    pbCancelar->setToolTip(QStringLiteral("Abandonar sin asignar los datos"));
    ConectarBoton(pbAceptar, QStringLiteral("pbAceptarClick"));
    ConectarBoton(pbCancelar, QStringLiteral("pbCancelarClick"));
    auto* botones = new QHBoxLayout(Panel1);
    botones->setContentsMargins(0, 0, 0, 0);
    botones->addWidget(pbAceptar);
    botones->addWidget(pbCancelar);
    auto* control = new QHBoxLayout(PanelControl);
    control->setContentsMargins(0, 4, 0, 4);
    control->addStretch();
    control->addWidget(Panel1);
    control->addStretch();

    auto* principal = new QVBoxLayout(this);
    principal->setContentsMargins(0, 0, 0, 0);
    principal->addWidget(Memo1, 1);
    principal->addWidget(PanelControl);
    resize(AnchoDiseno, AltoDiseno);

    // Called once the widgets exist and the design size is set, since a kept size must win over
    // that one.
    FormCreate();
}

TfGENETEXT::~TfGENETEXT() = default;

TfGENETEXT::TGeometria& TfGENETEXT::Geometria()
{
    static TGeometria geometria;
    return geometria;
}

void TfGENETEXT::SetResponder(TResponder Responder)
{
    ResponderEditorTextos() = std::move(Responder);
}

// QPlainTextEdit gives its lines separated by a single LF, so each LF becomes CR LF: "a", LF, "b"
// comes back as four characters.
QString TfGENETEXT::Texto() const
{
    QString texto = Memo1->toPlainText();
    texto.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return texto;
}

void TfGENETEXT::SetTexto(const QString& Texto)
{
    QString texto = Texto;
    // The pairs go first, then any CR left alone. In the other order each CR LF would turn into
    // two LF and show an empty line between the lines.
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    Memo1->setPlainText(texto);
}

void TfGENETEXT::FormCreate()
{
    const TGeometria& g = Geometria();
    // Taken before the window is sized or moved, since FormClose puts these values back in the
    // shared record.
    OldLeft = g.Left;
    OldTop = g.Top;
    OldWidth = g.Width;
    OldHeight = g.Height;
    // A zero measure keeps the design size of that side. Further down, a position of (0, 0) means
    // that none was given and centres the window.
    if (g.Width != 0 || g.Height != 0)
        resize(g.Width != 0 ? g.Width : width(), g.Height != 0 ? g.Height : height());
    if (g.Left != 0 || g.Top != 0) {
        move(g.Left, g.Top);
    } else if (QScreen* pantalla = QGuiApplication::primaryScreen()) {
        // The editor centres on the screen, not on the main window.
        move(pantalla->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    }
    if (fServicios)
        fServicios->ConfigurarForm(this, QString());
}

void TfGENETEXT::FormShow()
{
    // Enter and Space typed at once reach the OK button and not the memo, so they do not alter the
    // text.
    pbAceptar->setFocus(Qt::OtherFocusReason);
}

void TfGENETEXT::showEvent(QShowEvent* Evento)
{
    TForm::showEvent(Evento);
    // Only a show asked for by the program counts: restoring the minimised window must not take
    // the focus away from the memo.
    if (!Evento->spontaneous())
        FormShow();
}

void TfGENETEXT::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    // The base class sees the key first, and Esc cancels only if it is still unused after that.
    TForm::FormKeyDown(Key, Shift);
    // "&Cancelar" is the dialog's cancel button.
    if (Key == Qt::Key_Escape && isVisible()) {
        Key = 0;
        pbCancelarClick(pbCancelar);
    }
}

void TfGENETEXT::pbAceptarClick(QObject*)
{
    SetModalResult(mrOk);
}

void TfGENETEXT::pbCancelarClick(QObject*)
{
    SetModalResult(mrCancel);
}

void TfGENETEXT::FormClose()
{
    TForm::FormClose();
    // Closing from the title bar leaves no result, which is taken as a cancel.
    if (ModalResult == mrNone)
        ModalResult = mrCancel;
    // What the user did to the window is not kept: a Formato given once
    // stays for the calls that give none.
    TGeometria& g = Geometria();
    g.Left = OldLeft;
    g.Top = OldTop;
    g.Width = OldWidth;
    g.Height = OldHeight;
}

int TfGENETEXT::ShowModal()
{
    ModalResult = mrNone;
    // A copy, so the dialog in progress keeps its responder even if SetResponder is called
    // meanwhile. A result set by the responder on the dialog itself wins over the value it
    // returns.
    const TResponder responder = ResponderEditorTextos();
    TfGENEINIC::MostrarModal(*this, responder ? std::function<void()>([this, responder] {
        const int resultado = responder(*this);
        if (ModalResult == mrNone)
            ModalResult = resultado;
    })
                                              : std::function<void()>());
    return ModalResult;
}

void TfGENETEXT::SetModalResult(int Resultado)
{
    // Set before Cerrar, because FormClose changes a result that is still mrNone into mrCancel.
    ModalResult = Resultado;
    if (Resultado != mrNone)
        Cerrar();
}
