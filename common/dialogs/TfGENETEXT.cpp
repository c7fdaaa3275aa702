/*
 * Edits one text in a plain memo and ends with an accept or cancel result. SetTexto and Texto
 * convert line ends in both directions, so callers receive CR LF while the memo works with bare
 * line feeds. FormCreate copies the kept geometry before placing the window, and FormClose puts
 * that copy back.
 */
#include "common/dialogs/TfGENETEXT.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TfGENETEXT::TfGENETEXT(TfGENEINIC* Servicios, QWidget* Parent)
    : TDialogoModal(Servicios, QStringLiteral("fGENETEXT"), QStringLiteral("Editor de Textos"), Parent)
{
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));

    std::tie(PanelControl, Panel1, pbAceptar, pbCancelar) =
        CrearPanelAceptarCancelar(QStringLiteral("Abandonar sin asignar los datos"));

    auto* principal = new QVBoxLayout(this);
    principal->setContentsMargins(0, 0, 0, 0);
    principal->addWidget(Memo1, 1);
    principal->addWidget(PanelControl);
    resize(AnchoDiseno, AltoDiseno);

    FormCreate();
}

TfGENETEXT::~TfGENETEXT() = default;

QString TfGENETEXT::Texto() const
{
    QString texto = Memo1->toPlainText();
    // toPlainText separates lines with a bare LF, so this does not double a CR.
    texto.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return texto;
}

void TfGENETEXT::SetTexto(const QString& Texto)
{
    QString texto = Texto;
    // The pair must go first: replacing CR alone would turn "a\r\nb" into "a\n\nb", with an extra
    // empty line.
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    Memo1->setPlainText(texto);
}

void TfGENETEXT::FormCreate()
{
    const TGeometria& g = Geometria();
    OldLeft = g.Left;
    OldTop = g.Top;
    OldWidth = g.Width;
    OldHeight = g.Height;
    // The editor centres on the screen, not on the main window.
    ColocarSegunGeometria(g, false);
}

void TfGENETEXT::FormShow()
{
    pbAceptar->setFocus(Qt::OtherFocusReason);
}

void TfGENETEXT::showEvent(QShowEvent* Evento)
{
    TForm::showEvent(Evento);
    // A window restored by the system keeps its focus where the user had it.
    if (!Evento->spontaneous())
        FormShow();
}

void TfGENETEXT::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    // The base class sees the key first; an Esc it zeroes does not reach the cancel below.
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
    TDialogoModal::FormClose();
    // What the user did to the window is not kept: a Formato given once
    // stays for the calls that give none.
    TGeometria& g = Geometria();
    g.Left = OldLeft;
    g.Top = OldTop;
    g.Width = OldWidth;
    g.Height = OldHeight;
}
