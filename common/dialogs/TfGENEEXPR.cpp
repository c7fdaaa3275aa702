// "Generador de Expresiones": the expression dialog of the margin lines.
#include "common/dialogs/TfGENEEXPR.h"

#include "helpers/Expresiones.h"
#include "helpers/Mensajes.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTextCursor>
#include <QVBoxLayout>

// Builds the controls and connects the buttons by the name of their handler. Those names are plain
// text, so renaming a handler means changing its string here too; the compiler will not point it
// out.
TfGENEEXPR::TfGENEEXPR(TfGENEINIC* Servicios, QWidget* Parent)
    : TDialogoModal(Servicios, QStringLiteral("fGENEEXPR"), Titulo(), Parent)
{
    const auto boton = [this](const QString& Texto, const char* Nombre, const char* Manejador) {
        auto* b = new QPushButton(Texto, this);
        b->setObjectName(QLatin1String(Nombre));
        ConectarBoton(b, QLatin1String(Manejador));
        return b;
    };
    pbLimpiar = boton(QStringLiteral("&Limpiar"), "pbLimpiar", "pbLimpiarClick");
    pbDeshacer = boton(QStringLiteral("&Deshacer"), "pbDeshacer", "pbDeshacerClick");
    pbValidar = boton(QStringLiteral("Vali&dar"), "pbValidar", "pbValidarClick");
    auto* barra = new QHBoxLayout;
    barra->addWidget(pbLimpiar);
    barra->addWidget(pbDeshacer);
    barra->addWidget(pbValidar);
    barra->addStretch();

    MemoExpresion = new QPlainTextEdit(this);
    MemoExpresion->setObjectName(QStringLiteral("MemoExpresion"));
    // Lets eventFilter see the memo's key presses, on which the undo of insertions depends.
    MemoExpresion->installEventFilter(this);

    ComboVariables = new QComboBox(this);
    ComboVariables->setObjectName(QStringLiteral("ComboVariables"));
    ComboVariables->setEditable(false);
    pbAgregar = boton(QStringLiteral("&Agregar"), "pbAgregar", "InsertarTexto");
    auto* operadores = new QHBoxLayout;
    operadores->addWidget(ComboVariables, 1);
    operadores->addWidget(pbAgregar);
    int i = 0;
    // The caption is also what InsertarTexto puts into the expression, so changing one changes the
    // other. The names run from pbOperador1 for "+" to pbOperador6 for ")".
    for (const char* o : {"+", "-", "*", "/", "(", ")"}) {
        const QByteArray nombre = "pbOperador" + QByteArray::number(++i);
        QPushButton* b = boton(QLatin1String(o), nombre.constData(), "InsertarTexto");
        b->setMaximumWidth(32);
        BotonesOperadores << b;
        operadores->addWidget(b);
    }

    std::tie(PanelControl, Panel1, pbAceptar, pbCancelar) =
        CrearPanelAceptarCancelar(QStringLiteral("Abandonar sin asignar los datos"));

    auto* principal = new QVBoxLayout(this);
    principal->addLayout(barra);
    principal->addWidget(new QLabel(QStringLiteral("Introduzca la Expresión:"), this));
    principal->addWidget(MemoExpresion, 1);
    principal->addWidget(new QLabel(QStringLiteral("Inserte Operadores y Operaciones: "), this));
    principal->addLayout(operadores);
    principal->addWidget(PanelControl);
    resize(460, 300);
    FormCreate();
}

TfGENEEXPR::~TfGENEEXPR() = default;

void TfGENEEXPR::FormCreate()
{
    ColocarSegunGeometria(Geometria(), true);
    Expresion.clear();
    UltimoTextoInsertado.clear();
}

// ListaVariables must be filled before the window is shown, as it is copied into the combo here.
// No variable is preselected, so "Agregar" adds nothing until the user picks one.
void TfGENEEXPR::FormShow()
{
    ComboVariables->clear();
    ComboVariables->addItems(ListaVariables);
    ComboVariables->setCurrentIndex(-1);
}

void TfGENEEXPR::showEvent(QShowEvent* Evento)
{
    TForm::showEvent(Evento);
    // Spontaneous show events come from the window system, for instance on restoring a minimised
    // window. Refilling the list then would lose the user's choice.
    if (!Evento->spontaneous())
        FormShow();
}

// Any key counts, arrows included. A typed character could shift the text and leave Posicion
// pointing at the wrong place. From then on pbDeshacerClick uses the memo's own undo.
bool TfGENEEXPR::eventFilter(QObject* Objeto, QEvent* Evento)
{
    // Whatever is typed in the memo ends the undo of the last insertion.
    if (Objeto == MemoExpresion && Evento->type() == QEvent::KeyPress)
        UltimoTextoInsertado.clear();
    return TDialogoModal::eventFilter(Objeto, Evento);
}

// Line breaks are only layout: the lines are joined with nothing between them, so "A+" above "B"
// gives "A+B".
QString TfGENEEXPR::TextoExpresion() const
{
    QString t = MemoExpresion->toPlainText();
    t.remove(u'\r');
    t.remove(u'\n');
    t.remove(QChar::ParagraphSeparator);
    return t;
}

// Sets Posicion and UltimoTextoInsertado, the pair pbDeshacerClick needs to take the insertion out
// again. With the cursor at 2 in "A+B", the "(" button gives "A+(B", Posicion 2 and the cursor at
// 3.
void TfGENEEXPR::InsertarTexto(QObject* Sender)
{
    auto* b = qobject_cast<QPushButton*>(Sender);
    if (!b)
        return;
    UltimoTextoInsertado = b == pbAgregar ? (ComboVariables->currentIndex() >= 0 ? ComboVariables->currentText()
                                                                               : QString())
                                          : b->text();
    QTextCursor cursor = MemoExpresion->textCursor();
    // The text goes in before a selection, never over it.
    Posicion = cursor.selectionStart();
    const QString texto = MemoExpresion->toPlainText();
    // setPlainText clears the memo's undo history and moves the cursor to the start, hence the
    // remembered pair and the repositioning below.
    MemoExpresion->setPlainText(texto.left(Posicion) + UltimoTextoInsertado + texto.mid(Posicion));
    cursor = MemoExpresion->textCursor();
    cursor.setPosition(Posicion + UltimoTextoInsertado.size());
    MemoExpresion->setTextCursor(cursor);
    MemoExpresion->setFocus(Qt::OtherFocusReason);
}

void TfGENEEXPR::pbLimpiarClick(QObject*)
{
    MemoExpresion->clear();
}

void TfGENEEXPR::pbDeshacerClick(QObject*)
{
    if (UltimoTextoInsertado.isEmpty()) {
        MemoExpresion->undo();
        return;
    }
    // The last insertion goes; pressed again, the memo's own undo.
    const QString texto = MemoExpresion->toPlainText();
    // Cuts out exactly the inserted stretch: from "A+(B" with Posicion 2 and one character
    // inserted, left(2) and mid(3) give "A+B".
    MemoExpresion->setPlainText(texto.left(Posicion) + texto.mid(Posicion + UltimoTextoInsertado.size()));
    QTextCursor cursor = MemoExpresion->textCursor();
    // After "Limpiar" the text can be shorter than Posicion; the minimum keeps the cursor inside
    // it.
    cursor.setPosition(qMin<int>(Posicion, MemoExpresion->toPlainText().size()));
    MemoExpresion->setTextCursor(cursor);
    UltimoTextoInsertado.clear();
}

void TfGENEEXPR::pbValidarClick(QObject*)
{
    QString texto = TextoExpresion();
    // Each name stands for its place in the list; a misspelt name, a text
    // that is not a number or an unpaired parenthesis does not read.
    QString variables;
    // For a combo holding A and B this builds "A=1\r\nB=2\r\n".
    for (int i = 0; i < ComboVariables->count(); ++i)
        variables += ComboVariables->itemText(i) + u'=' + QString::number(i + 1) + QStringLiteral("\r\n");
    if (!ExpresionLegible(texto, variables)) {
        Expresion.clear();
        MensajeAviso(QStringLiteral("¡La expresión contiene errores!"));
        return;
    }
    Expresion = texto;
    MensajeInformacion(QStringLiteral("No hay errores"));
}

// Takes the memo's text as it stands, whether or not "Validar" was pressed, so mrOk does not tell
// the caller that the expression reads.
void TfGENEEXPR::pbAceptarClick(QObject*)
{
    Expresion = TextoExpresion();
    SetModalResult(mrOk);
}

void TfGENEEXPR::pbCancelarClick(QObject*)
{
    // Expresion keeps what the last "Validar" left in it, so callers must check the modal result
    // before using it.
    SetModalResult(mrCancel);
}
