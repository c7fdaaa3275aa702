/*
 * Runs a modal pick list: buttons, double clicks and menu items change the list's selection or set
 * the modal result. The constructor builds the widgets and then places the window; each show made
 * by the program records the selected indexes as text, which the restore item reads back later, so
 * items must be loaded and preselected before showing. The menu handlers go through
 * SeleccionarItem, which adapts to the list's selection mode. Closing writes the window's
 * rectangle into the kept geometry that FormCreate reads.
 */
#include "common/dialogs/TfGENESELE.h"

#include "common/services/TfGENEINIC.h"

#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TfGENESELE::TfGENESELE(TfGENEINIC* Servicios, QWidget* Parent)
    : TDialogoModal(Servicios, QStringLiteral("fGENESELE"), QStringLiteral("Selección de Opciones"), Parent)
{
    Descripcion = new QLabel(this);
    Descripcion->setObjectName(QStringLiteral("Descripcion"));
    Descripcion->setWordWrap(true);
    Descripcion->setStyleSheet(QStringLiteral("color: navy;"));

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    QFont negrita = ListBox1->font();
    negrita.setBold(true);
    ListBox1->setFont(negrita);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { ListBox1DblClick(ListBox1); });

    std::tie(PanelControl, Panel1, pbAceptar, pbCancelar) =
        CrearPanelAceptarCancelar(QStringLiteral("Abandonar sin modificar la selección"));

    // The last argument names a handler of this class as text, so renaming that method needs the
    // same change here; the compiler does not check the link.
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

    // Runs after resize, so the design size cannot overwrite a placement taken from the kept
    // geometry.
    FormCreate();
}

TfGENESELE::~TfGENESELE() = default;

void TfGENESELE::FormCreate()
{
    // Where and as large as the user left the last one; else centred on
    // the main window.
    ColocarSegunGeometria(Geometria(), true);
}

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
    // QLabel ignores a setText with the text it already holds, so it is emptied first.
    Descripcion->clear();
    Descripcion->setText(texto);
}

void TfGENESELE::showEvent(QShowEvent* Evento)
{
    TForm::showEvent(Evento);
    // The window system sends spontaneous show events, as when a minimised window returns; acting
    // on them would replace SeleccionInicial with the user's half-made changes.
    if (!Evento->spontaneous())
        FormShow();
}

void TfGENESELE::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    // Gets Key by reference and runs first: if it zeroes the key or hides the dialog, the Esc test
    // below fails and cancel does not run twice.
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
    TDialogoModal::FormClose();
    TGeometria& g = Geometria();
    g.Left = x();
    g.Top = y();
    g.Height = height();
    g.Width = width();
}

bool TfGENESELE::SeleccionMultiple() const
{
    // Any other mode, contiguous selection included, counts as single here.
    return ListBox1->selectionMode() == QAbstractItemView::ExtendedSelection
           || ListBox1->selectionMode() == QAbstractItemView::MultiSelection;
}

void TfGENESELE::SeleccionarItem(int Indice, bool Seleccionado)
{
    // An index outside the list gives null and is ignored.
    QListWidgetItem* item = ListBox1->item(Indice);
    if (!item)
        return;
    // ClearAndSelect drops the earlier selection and also moves the current row; deselecting takes
    // the other branch in both modes.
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
    return !fMenuQuitado && HasMainMenu();
}

void TfGENESELE::QuitarMenu()
{
    // TieneMenu relies on this flag, not on the bar being hidden, and nothing in this class resets
    // it.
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
    // With multiple selection, rows 0 and 3 of four selected become rows 1 and 2.
    for (int i = 0; i < ListBox1->count(); ++i)
        SeleccionarItem(i, !ItemSeleccionado(i));
}

void TfGENESELE::RestaurarSeleccionInicialClick(QObject*)
{
    // Clears first, so that items selected since the show do not survive.
    DeseleccionarTodoClick(nullptr);
    // The quotes keep a search for '1' from matching inside '12'.
    for (int i = 0; i < ListBox1->count(); ++i)
        if (SeleccionInicial.contains(QLatin1Char('\'') + QString::number(i) + QLatin1Char('\'')))
            SeleccionarItem(i, true);
}
