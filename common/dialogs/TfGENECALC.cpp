/*
 * Builds the calculator's display and keys and runs its arithmetic as a small state machine over
 * texts. A mouse click on a key panel and a typed character that stands for a key both end in
 * PanelClick, which shows the key going down and hands the name of its function to Funcion.
 * Funcion moves between the states held in FuncionActual, with the first operand kept in
 * DisplayCaptionAnt and the second on the display itself. No number is kept behind the display: a
 * calculation reads both texts again and writes a formatted text back. On closing, the display is
 * read once more into Resultado.
 */
#include "common/dialogs/TfGENECALC.h"

#include "common/services/Aspecto.h"
#include "common/services/TfGENEINIC.h"
#include "helpers/Sistema.h"
#include "platform/format/Regional.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QShowEvent>
#include <QVBoxLayout>

#include <cmath>

namespace tfGeneCalc {

// A key of the calculator: a raised panel that answers a click.
class TPanelTecla : public QFrame {
public:
    // Nombre carries the function of the key: PanelClick drops its first two characters and Tecla
    // looks the panel up by it, so it has to be "fn" plus a name that Funcion handles.
    TPanelTecla(const QString& Nombre, const QString& Texto, const QColor& Color, QWidget* Parent) : QFrame(Parent)
    {
        setObjectName(Nombre);
        setProperty("Tag", 1);
        setFrameShape(QFrame::Panel);
        setFrameShadow(QFrame::Raised);
        setLineWidth(2);
        setMinimumSize(36, 30);
        auto* etiqueta = new QLabel(Texto, this);
        etiqueta->setAlignment(Qt::AlignCenter);
        QFont f = etiqueta->font();
        f.setBold(true);
        etiqueta->setFont(f);
        if (Color.isValid()) {
            QPalette p = etiqueta->palette();
            p.setColor(QPalette::WindowText, Color);
            etiqueta->setPalette(p);
        }
        // The mouse passes through the label, so the panel itself is the target of the click.
        etiqueta->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* capa = new QHBoxLayout(this);
        capa->setContentsMargins(2, 2, 2, 2);
        capa->addWidget(etiqueta);
    }
    std::function<void(QObject*)> OnClick;

protected:
    // The key acts on release, and only with the pointer still inside, so a press can be called
    // off by dragging away. The second half of a double click also ends in a release and counts as
    // another press.
    void mouseReleaseEvent(QMouseEvent* Evento) override
    {
        QFrame::mouseReleaseEvent(Evento);
        if (Evento->button() == Qt::LeftButton && rect().contains(Evento->position().toPoint()) && OnClick)
            OnClick(this);
    }
};

// The same names serve as key panel names (after "fn"), as values of FuncionActual and as the tail
// of the combined "Igual" functions, so they must change together.
const QStringList kOperaciones = {QStringLiteral("Sumar"), QStringLiteral("Restar"), QStringLiteral("Multiplicar"),
                                  QStringLiteral("Dividir")};

bool EsOperacion(const QString& F)
{
    return kOperaciones.contains(F);
}

} // namespace tfGeneCalc

TfGENECALC::TfGENECALC(TfGENEINIC* Servicios, QWidget* Parent)
    : TDialogoModal(Servicios, QStringLiteral("fGENECALC"), QStringLiteral("Calculadora"), Parent)
{
    using tfGeneCalc::TPanelTecla;
    // System menu only: no maximise box, fixed size.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    PanelDisplay = new QFrame(this);
    PanelDisplay->setObjectName(QStringLiteral("PanelDisplay"));
    static_cast<QFrame*>(PanelDisplay)->setFrameShape(QFrame::Panel);
    static_cast<QFrame*>(PanelDisplay)->setFrameShadow(QFrame::Sunken);
    Display = new QLabel(QStringLiteral("0"), PanelDisplay);
    Display->setObjectName(QStringLiteral("Display"));
    Display->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont f = Display->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    Display->setFont(f);
    auto* capaDisplay = new QHBoxLayout(PanelDisplay);
    capaDisplay->setContentsMargins(6, 4, 6, 4);
    capaDisplay->addWidget(Display);

    auto* rejilla = new QGridLayout;
    rejilla->setSpacing(3);
    // A QColor built without arguments is invalid, which leaves the key's text in the palette's
    // own colour.
    const QColor rojo(Qt::red), azul(Qt::blue), normal;
    struct Tecla {
        const char* Nombre;
        const char* Texto;
        int Fila, Columna;
        QColor Color;
    };
    const Tecla teclas[] = {
        {"fnApagar", "Off", 0, 0, rojo},    {"fn7", "7", 0, 1, normal},
        {"fn8", "8", 0, 2, normal},         {"fn9", "9", 0, 3, normal},
        {"fnSumar", "+", 0, 4, azul},       {"fn4", "4", 1, 1, normal},
        {"fn5", "5", 1, 2, normal},         {"fn6", "6", 1, 3, normal},
        {"fnRestar", "-", 1, 4, azul},      {"fn1", "1", 2, 1, normal},
        {"fn2", "2", 2, 2, normal},         {"fn3", "3", 2, 3, normal},
        {"fnMultiplicar", "x", 2, 4, azul}, {"fnPonerACero", "C", 3, 0, normal},
        {"fn0", "0", 3, 1, normal},         {"fnPuntoDecimal", ",", 3, 2, normal},
        {"fnIgual", "=", 3, 3, azul},       {"fnDividir", "/", 3, 4, azul},
    };
    for (const Tecla& t : teclas) {
        auto* panel = new TPanelTecla(QString::fromLatin1(t.Nombre), QString::fromLatin1(t.Texto), t.Color, this);
        rejilla->addWidget(panel, t.Fila, t.Columna);
    }

    auto* principal = new QVBoxLayout(this);
    principal->setContentsMargins(6, 6, 6, 6);
    principal->addWidget(PanelDisplay);
    principal->addLayout(rejilla);

    // Runs last because it searches the finished children for keys and measures the complete
    // layout.
    FormCreate();
}

TfGENECALC::~TfGENECALC() = default;

QString TfGENECALC::TextoDisplay() const
{
    return Display->text();
}

void TfGENECALC::SetTextoDisplay(const QString& Texto)
{
    Display->setText(Texto);
}

QWidget* TfGENECALC::Tecla(const QString& Funcion) const
{
    return findChild<QWidget*>(QStringLiteral("fn") + Funcion);
}

// Valor is written only on success. The finite check comes after narrowing to double, since a long
// double may hold a number too large for it.
bool TfGENECALC::LeerNumero(const QString& Texto, double& Valor)
{
    long double v = 0;
    if (!fw::LeerNumeroRegional(Texto, v) || !std::isfinite(double(v)))
        return false;
    Valor = double(v);
    return true;
}

// The rounding is real, not just visual, because the next operation reads this text: 1 / 3 shows
// 0.33, and multiplying that by 3 gives 0.99, not 1.
QString TfGENECALC::FormatearNumero(double Valor)
{
    return fw::FormatearConPlantilla(Valor, QStringLiteral("0.##"));
}

void TfGENECALC::FormCreate()
{
    // Every key panel (tag 1) answers a click with PanelClick.
    for (auto* panel : findChildren<tfGeneCalc::TPanelTecla*>()) {
        // The key class has no meta-object of its own, so the search goes by QFrame's and also
        // returns labels and the display panel. They have no Tag, read as 0, and only the keys get
        // a handler.
        if (panel->property("Tag").toInt() == 1)
            panel->OnClick = [this](QObject* Sender) { PanelClick(Sender); };
    }
    if (fServicios) {
        fServicios->ConfigurarForm(this, QString());
        SetFormDimensionStd(this, QStringLiteral("Design,NoSizeable"));
        fServicios->ConfigurarAspecto(this);
        fServicios->SetInternacionalizacion(this);
    }
    // The size is fixed after the services have worked on the form, so that it fits the final
    // fonts and texts.
    adjustSize();
    setFixedSize(sizeHint());
}

void TfGENECALC::FormShow()
{
    if (fServicios)
        fServicios->SetInternacionalizacion(this);
    Centrar(true);
}

void TfGENECALC::FormActivate()
{
    update();
}

void TfGENECALC::showEvent(QShowEvent* Evento)
{
    TForm::showEvent(Evento);
    // Spontaneous show events come from the window system, as when a minimised window is restored;
    // those must not centre the form again.
    if (!Evento->spontaneous())
        FormShow();
}

void TfGENECALC::BuscarDatosDBEdit(QObject*) { }

// Typed keys come through here too, so they move the panel like a click. A null Sender, as Tecla
// returns for an unknown name, is ignored.
void TfGENECALC::PanelClick(QObject* Sender)
{
    auto* panel = qobject_cast<QFrame*>(Sender);
    if (!panel)
        return;
    // The key is seen going down and up.
    panel->setFrameShadow(QFrame::Sunken);
    // An immediate repaint, since a queued one might not be drawn before the panel is raised
    // again.
    panel->repaint();
    Esperar(75);
    panel->setFrameShadow(QFrame::Raised);
    Funcion(panel->objectName().mid(2));
}

// Traced for 2 + 3 x 4 =: "+" sets Sumar; 3 moves "2" to DisplayCaptionAnt and shows "3"; "x"
// becomes "IgualMultiplicar", which shows 5 and leaves Multiplicar pending; 4 stores "5"; "="
// shows 20 and leaves the state at "Igual".
void TfGENECALC::Funcion(const QString& Tecla)
{
    using tfGeneCalc::EsOperacion;
    QString f = Tecla;
    if (f == QLatin1String("Apagar"))
        SetModalResult(mrOk); // closes once this key is done
    if (f == QLatin1String("PonerACero")) {
        FuncionActual.clear();
        SetTextoDisplay(QStringLiteral("0"));
        DisplayCaptionAnt.clear();
        return;
    }
    // Apagar also passes here, so switching off while "Error" shows returns 0.
    if (TextoDisplay() == QLatin1String("Error"))
        SetTextoDisplay(QStringLiteral("0"));
    // A second operation completes the pending one first.
    if (EsOperacion(f) && EsOperacion(FuncionActual))
        f = QStringLiteral("Igual") + f;
    if (f == QLatin1String("PuntoDecimal")) {
        // The decimal key writes a comma whatever the regional format.
        if (!TextoDisplay().contains(u','))
            SetTextoDisplay(TextoDisplay() + u',');
        return;
    }
    // The display stays as it is; the first operand is taken from it when the next digit arrives.
    if (EsOperacion(f)) {
        FuncionActual = f;
        return;
    }
    if (f.startsWith(QLatin1String("Igual"))) {
        if (EsOperacion(FuncionActual)) {
            double a = 0, b = 0;
            bool ok = LeerNumero(DisplayCaptionAnt, a) && LeerNumero(TextoDisplay(), b);
            double r = 0;
            if (ok) {
                if (FuncionActual == QLatin1String("Sumar"))
                    r = a + b;
                else if (FuncionActual == QLatin1String("Restar"))
                    r = a - b;
                else if (FuncionActual == QLatin1String("Multiplicar"))
                    r = a * b;
                else if (b == 0)
                    ok = false;
                else
                    r = a / b;
            }
            // Division by zero, an unreadable operand and an overflowing result end here. With the
            // state cleared, the next digit starts a new number.
            if (!ok || !std::isfinite(r)) {
                SetTextoDisplay(QStringLiteral("Error"));
                FuncionActual.clear();
                DisplayCaptionAnt.clear();
                return;
            }
            SetTextoDisplay(FormatearNumero(r));
        }
        DisplayCaptionAnt.clear();
        // "Igual" is five letters long, so "IgualSumar" leaves "Sumar" pending for the next
        // operand.
        FuncionActual = f == QLatin1String("Igual") ? f : f.mid(5);
        return;
    }
    // With no state the digit extends the number, replacing a lone "0". After "Igual" it starts a
    // new one. With an operation pending, the first digit stores the display as first operand and
    // later ones extend the second.
    if (f.size() == 1 && f.at(0).isDigit()) {
        if (FuncionActual.isEmpty()) {
            SetTextoDisplay(TextoDisplay() == QLatin1String("0") ? f : TextoDisplay() + f);
        } else if (FuncionActual == QLatin1String("Igual")) {
            DisplayCaptionAnt.clear();
            SetTextoDisplay(f);
            FuncionActual.clear();
        } else if (DisplayCaptionAnt.isEmpty()) {
            DisplayCaptionAnt = TextoDisplay();
            SetTextoDisplay(f);
        } else {
            SetTextoDisplay(TextoDisplay() + f);
        }
    }
}

void TfGENECALC::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    // Esc switches the calculator off (the number shown is returned), Enter
    // is "=" and Backspace rubs out the last character: the calculator's
    // own before the common key map, which gives these keys other jobs.
    QChar c;
    if (Key == Qt::Key_Escape)
        c = QChar(27);
    else if (Key == Qt::Key_Return || Key == Qt::Key_Enter)
        c = QChar(u'\r');
    else if (Key == Qt::Key_Backspace)
        c = QChar(u'\b');
    if (!c.isNull()) {
        Key = 0;
        FormKeyPress(c);
        return;
    }
    TForm::FormKeyDown(Key, Shift);
}

void TfGENECALC::FormKeyPress(QChar& Key)
{
    if (Key.isNull())
        return;
    // Backspace edits the text without touching FuncionActual, so after a result the next digit
    // still starts a new number. "Error" counts as "0", and rubbing out the last character leaves
    // "0".
    if (Key == u'\b') {
        QString d = TextoDisplay();
        if (d == QLatin1String("Error"))
            d = QStringLiteral("0");
        d.chop(1);
        SetTextoDisplay(d.isEmpty() ? QStringLiteral("0") : d);
        Key = QChar();
        return;
    }
    QString funcion;
    const char16_t k = Key.unicode();
    if (k >= u'0' && k <= u'9')
        funcion = QString(Key);
    else if (k == u'+')
        funcion = QStringLiteral("Sumar");
    else if (k == u'-')
        funcion = QStringLiteral("Restar");
    else if (k == u'*' || k == u'x' || k == u'X')
        funcion = QStringLiteral("Multiplicar");
    else if (k == u'/')
        funcion = QStringLiteral("Dividir");
    else if (k == u'=' || k == u'\r' || k == u'\n')
        funcion = QStringLiteral("Igual");
    else if (k == u',' || k == u'.')
        funcion = QStringLiteral("PuntoDecimal");
    else if (k == u'C' || k == u'c')
        funcion = QStringLiteral("PonerACero");
    else if (k == u'O' || k == u'o' || k == 27)
        funcion = QStringLiteral("Apagar");
    if (funcion.isEmpty()) {
        // Other keys do nothing here; the common key map may still use them.
        TForm::FormKeyPress(Key);
        return;
    }
    Key = QChar();
    PanelClick(Tecla(funcion));
}

void TfGENECALC::FormClose()
{
    TDialogoModal::FormClose();
    TomarResultado();
}

// A pending operation is not completed: closing after 2 + 3 without "=" returns 3.
void TfGENECALC::TomarResultado()
{
    // Closing by any means returns the number shown; there is no cancel.
    double v = 0;
    Resultado = LeerNumero(TextoDisplay(), v) ? v : 0;
}
