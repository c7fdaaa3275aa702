/*
 * Shows a list of options in a modal dialog and gives back mrOk or mrCancel, leaving the selection
 * in the list box for the caller to read. The constructor builds the widgets and ends in
 * FormCreate, which restores the kept geometry; the first show runs FormShow, which notes the rows
 * selected by then so that the menu can restore them. The rows must therefore be loaded and
 * preselected before ShowModal. The buttons, a double click and Esc all end in SetModalResult, and
 * FormClose turns a missing result into a cancel. Position, size and the responder are static, so
 * they are shared by all the dialogs of this class.
 */
#include "common/TfGENESELE.h"

#include "common/Aspecto.h"
#include "common/TfGENEINIC.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

namespace fgenesele {

// Built on the first call and kept until the program ends. SetResponder writes it and ShowModal
// reads it; an empty function means that a real user answers.
TfGENESELE::TResponder& ResponderSeleccion()
{
    static TfGENESELE::TResponder responder;
    return responder;
}

// Centres the dialog on the main window, or on the screen without one.
void CentrarSeleccion(QWidget* Dialogo)
{
    QRect marco;
    if (QWidget* principal = VentanaPrincipalAspecto())
        marco = principal->frameGeometry();
    else if (QScreen* pantalla = QGuiApplication::primaryScreen())
        marco = pantalla->availableGeometry();
    else
        return;
    // The centre less half the dialog's size gives its top left corner. With a frame of 800 by 600
    // at (100, 100) the centre is (499, 399), and a dialog of 300 by 400 goes to (349, 199).
    Dialogo->move(marco.center() - QPoint(Dialogo->width() / 2, Dialogo->height() / 2));
}

} // namespace fgenesele

using namespace fgenesele;

TfGENESELE::TfGENESELE(TfGENEINIC* Servicios, QWidget* Parent) : TForm(Parent), fServicios(Servicios)
{
    setObjectName(QStringLiteral("fGENESELE"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    // The caller frees the dialog once it has read the selection.
    setAttribute(Qt::WA_DeleteOnClose, false);
    SetCaption(QStringLiteral("Selección de Opciones"));

    Descripcion = new QLabel(this);
    Descripcion->setObjectName(QStringLiteral("Descripcion"));
    Descripcion->setWordWrap(true);
    Descripcion->setStyleSheet(QStringLiteral("color: navy;"));

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    QFont negrita = ListBox1->font();
    negrita.setBold(true);
    ListBox1->setFont(negrita);
    // The item clicked is not passed on: a double click accepts the whole selection, like the OK
    // button.
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { ListBox1DblClick(ListBox1); });

    PanelControl = new QWidget(this);
    PanelControl->setObjectName(QStringLiteral("PanelControl"));
    Panel1 = new QWidget(PanelControl);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    pbAceptar = new QPushButton(QStringLiteral("&Aceptar"), Panel1);
    pbAceptar->setObjectName(QStringLiteral("pbAceptar"));
    pbAceptar->setToolTip(QStringLiteral("Aceptar los datos actuales"));
    pbCancelar = new QPushButton(QStringLiteral("&Cancelar"), Panel1);
    pbCancelar->setObjectName(QStringLiteral("pbCancelar"));
    pbCancelar->setToolTip(QStringLiteral("Abandonar sin modificar la selección"));
    ConectarBoton(pbAceptar, QStringLiteral("pbAceptarClick"));
    ConectarBoton(pbCancelar, QStringLiteral("pbCancelarClick"));

    auto* botones = new QHBoxLayout(Panel1);
    botones->setContentsMargins(0, 0, 0, 0);
    botones->addWidget(pbAceptar);
    botones->addWidget(pbCancelar);
    // The buttons stay centred in the control panel at any width.
    auto* control = new QHBoxLayout(PanelControl);
    control->setContentsMargins(0, 4, 0, 4);
    control->addStretch();
    control->addWidget(Panel1);
    control->addStretch();

    QMenu* opciones = AgregarMenu(QStringLiteral("Opciones1"), QStringLiteral("Opciones"));
    AgregarItem(opciones, QStringLiteral("SeleccionarTodo"), QStringLiteral("Seleccionar todo"),
                QStringLiteral("SeleccionarTodoClick"));
    AgregarItem(opciones, QStringLiteral("DeseleccionarTodo"), QStringLiteral("Deseleccionar todo"),
                QStringLiteral("DeseleccionarTodoClick"));
    AgregarItem(opciones, QStringLiteral("Invertirleleccion"), QStringLiteral("Invertir la selección"),
                QStringLiteral("InvertirleleccionClick"));
    AgregarSeparador(opciones);
    AgregarItem(opciones, QStringLiteral("RestaurarSeleccionInicial"), QStringLiteral("Restaurar la selección inicial"),
                QStringLiteral("RestaurarSeleccionInicialClick"));

    auto* principal = new QVBoxLayout(this);
    principal->setContentsMargins(4, 4, 4, 0);
    // A dialog shows its own menu: it is no MDI child whose menus merge
    // into the main window's bar.
    principal->setMenuBar(MainMenu());
    MainMenu()->show();
    principal->addWidget(Descripcion);
    principal->addWidget(ListBox1, 1);
    principal->addWidget(PanelControl);
    resize(AnchoDiseno, AltoDiseno);

    // Comes last: it needs the finished widgets, and a size kept from an earlier dialog must
    // replace the design size set just above.
    FormCreate();
}

TfGENESELE::~TfGENESELE() = default;

// One record for all the dialogs of this class. It starts as zeros, which FormCreate reads as
// "nothing kept", and FormClose fills it.
TfGENESELE::TGeometria& TfGENESELE::Geometria()
{
    static TGeometria geometria;
    return geometria;
}

void TfGENESELE::SetResponder(TResponder Responder)
{
    ResponderSeleccion() = std::move(Responder);
}

void TfGENESELE::FormCreate()
{
    const TGeometria& g = Geometria();
    // Each zero measure falls back to the present one: a kept width of 400 with height 0 gives 400
    // by the design height.
    if (g.Width != 0 || g.Height != 0)
        resize(g.Width != 0 ? g.Width : width(), g.Height != 0 ? g.Height : height());
    // The position counts as kept when either coordinate is not zero: (0, 50) is used as it is,
    // while (0, 0) cannot be told from "never set" and centres the dialog.
    if (g.Left != 0 || g.Top != 0)
        move(g.Left, g.Top);
    else
        CentrarSeleccion(this);
    if (fServicios)
        fServicios->ConfigurarForm(this, QString());
}

// Notes the rows selected as the dialog appears, each index between quotes: rows 1 and 12 give
// '1''12'. The quotes keep row 2 from being found inside 12 when RestaurarSeleccionInicialClick
// searches the text.
void TfGENESELE::FormShow()
{
    SeleccionInicial.clear();
    for (int i = 0; i < ListBox1->count(); ++i)
        if (ItemSeleccionado(i))
            SeleccionInicial += QLatin1Char('\'') + QString::number(i) + QLatin1Char('\'');
    pbAceptar->setFocus(Qt::OtherFocusReason);
    if (fServicios)
        fServicios->SetInternacionalizacion(this);
    // Setting the text again lets the word-wrapped label take its height
    // for the width the dialog has now.
    const QString texto = Descripcion->text();
    Descripcion->clear();
    Descripcion->setText(texto);
}

void TfGENESELE::showEvent(QShowEvent* Evento)
{
    TForm::showEvent(Evento);
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored. Running FormShow then would replace the initial selection with the one the user
    // has made since.
    if (!Evento->spontaneous())
        FormShow();
}

// The common key map goes first and may change Key, so Esc cancels only if it is still there
// afterwards. Setting Key to 0 marks it as used.
void TfGENESELE::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    if (fServicios)
        fServicios->FormKeyDownStandard(this, Key, Shift);
    // Esc that the standard keys left to the dialog: the cancel button.
    if (Key == Qt::Key_Escape && isVisible()) {
        Key = 0;
        pbCancelarClick(pbCancelar);
    }
}

void TfGENESELE::FormKeyPress(QChar& Key)
{
    if (fServicios)
        fServicios->FormKeyPressStandard(this, Key);
}

void TfGENESELE::FormClose()
{
    TForm::FormClose();
    // A dialog closed from its title bar has no result yet, and that counts as a cancel. A result
    // already set by SetModalResult is kept.
    if (ModalResult == mrNone)
        ModalResult = mrCancel;
    TGeometria& g = Geometria();
    g.Left = x();
    g.Top = y();
    g.Height = height();
    g.Width = width();
}

// The result is reset first, so a dialog shown again does not start with the old answer. The
// responder is copied, so replacing it while the dialog is open does not touch the call in
// progress. Its return value counts only if it has not already set a result itself, for instance
// by clicking a button.
int TfGENESELE::ShowModal()
{
    ModalResult = mrNone;
    const TResponder responder = ResponderSeleccion();
    TfGENEINIC::MostrarModal(*this, responder ? std::function<void()>([this, responder] {
        const int resultado = responder(*this);
        if (ModalResult == mrNone)
            ModalResult = resultado;
    })
                                              : std::function<void()>());
    return ModalResult;
}

void TfGENESELE::SetModalResult(int Resultado)
{
    // Stored before closing, so that FormClose finds the result and does not turn it into
    // mrCancel. Giving mrNone only clears the result and leaves the dialog open.
    ModalResult = Resultado;
    if (Resultado != mrNone)
        Cerrar();
}

bool TfGENESELE::SeleccionMultiple() const
{
    return ListBox1->selectionMode() == QAbstractItemView::ExtendedSelection
           || ListBox1->selectionMode() == QAbstractItemView::MultiSelection;
}

// An index outside the list is ignored. In a list without multiple selection, selecting a row also
// makes it the current one and clears the row selected before; in a multiple list the other rows
// keep their state.
void TfGENESELE::SeleccionarItem(int Indice, bool Seleccionado)
{
    QListWidgetItem* item = ListBox1->item(Indice);
    if (!item)
        return;
    if (Seleccionado && !SeleccionMultiple())
        ListBox1->setCurrentRow(Indice, QItemSelectionModel::ClearAndSelect);
    else
        item->setSelected(Seleccionado);
}

bool TfGENESELE::ItemSeleccionado(int Indice) const
{
    const QListWidgetItem* item = ListBox1->item(Indice);
    return item && item->isSelected();
}

bool TfGENESELE::TieneMenu() const
{
    // Hiding the menu bar does not destroy it, so the flag set by QuitarMenu has to be asked as
    // well.
    return !fMenuQuitado && HasMainMenu();
}

void TfGENESELE::QuitarMenu()
{
    fMenuQuitado = true;
    MainMenu()->hide();
    MainMenu()->setEnabled(false);
}

void TfGENESELE::pbAceptarClick(QObject*)
{
    SetModalResult(mrOk);
}

void TfGENESELE::pbCancelarClick(QObject*)
{
    SetModalResult(mrCancel);
}

void TfGENESELE::ListBox1DblClick(QObject*)
{
    SetModalResult(mrOk);
}

void TfGENESELE::SeleccionarTodoClick(QObject*)
{
    for (int i = 0; i < ListBox1->count(); ++i)
        SeleccionarItem(i, true);
}

void TfGENESELE::DeseleccionarTodoClick(QObject*)
{
    for (int i = 0; i < ListBox1->count(); ++i)
        SeleccionarItem(i, false);
}

void TfGENESELE::InvertirleleccionClick(QObject*)
{
    // Each row is read just before it is changed, and in a multiple list changing one row leaves
    // the rest alone, so one pass is enough.
    for (int i = 0; i < ListBox1->count(); ++i)
        SeleccionarItem(i, !ItemSeleccionado(i));
}

void TfGENESELE::RestaurarSeleccionInicialClick(QObject*)
{
    // Everything is cleared first because the loop below only selects: without it, rows the user
    // added would stay selected.
    DeseleccionarTodoClick(nullptr);
    for (int i = 0; i < ListBox1->count(); ++i)
        if (SeleccionInicial.contains(QLatin1Char('\'') + QString::number(i) + QLatin1Char('\'')))
            SeleccionarItem(i, true);
}
