/*
 * Lets the user narrow a list of texts by typing and pick one of them. Showing the dialog sizes it
 * and fills the list from ListaInicial, and each change of the search text filters and sorts it
 * again. The event filter routes keys, focus and mouse releases: Down moves from the search box to
 * the list, and Enter or a left click there accepts. Accepting copies the selected text to
 * Resultado before closing with mrOk, while the cancel button closes with mrCancel.
 */
#include "common/dialogs/TfGENEBOPC.h"

#include <QCollator>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace genebopc {

// Only A to Z go to lower case: the search is told to leave every other
// letter as typed.
QString MinusculasAZ(const QString& Texto)
{
    // Works on a copy, so the caller's text stays as it was. "ÁRBOL" becomes "Árbol", and a search
    // for "árbol" therefore does not find it.
    QString r = Texto;
    for (QChar& c : r)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    return r;
}

} // namespace genebopc

using namespace genebopc;

TfGENEBOPC::TfGENEBOPC(TfGENEINIC* Servicios, QWidget* Parent)
    : TDialogoModal(Servicios, QStringLiteral("fGENEBOPC"), QStringLiteral("Búsqueda y selección"), Parent)
{
    auto* panelBuscar = new QWidget(this);
    panelBuscar->setObjectName(QStringLiteral("PanelBuscar"));
    LabelBuscar = new QLabel(QStringLiteral("Buscar"), panelBuscar);
    LabelBuscar->setObjectName(QStringLiteral("LabelBuscar"));
    EditBuscar = new QLineEdit(panelBuscar);
    EditBuscar->setObjectName(QStringLiteral("EditBuscar"));
    EditBuscar->installEventFilter(this);
    connect(EditBuscar, &QLineEdit::textChanged, this, [this] { EditBuscarChange(EditBuscar); });
    auto* buscar = new QHBoxLayout(panelBuscar);
    buscar->setContentsMargins(0, 0, 0, 0);
    buscar->addWidget(LabelBuscar);
    buscar->addWidget(EditBuscar, 1);

    ListaOpciones = new QListWidget(this);
    ListaOpciones->setObjectName(QStringLiteral("ListaOpciones"));
    ListaOpciones->setSelectionMode(QAbstractItemView::SingleSelection);
    ListaOpciones->installEventFilter(this);
    // The list itself receives keys and focus, but mouse events go to its viewport, so both need
    // the filter.
    ListaOpciones->viewport()->installEventFilter(this);

    PanelControl = new QWidget(this);
    PanelControl->setObjectName(QStringLiteral("PanelControl"));
    pbCancelar = new QPushButton(QStringLiteral("&Cancelar"), PanelControl);
    pbCancelar->setObjectName(QStringLiteral("pbCancelar"));
    connect(pbCancelar, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    auto* control = new QHBoxLayout(PanelControl);
    control->addStretch();
    control->addWidget(pbCancelar);
    control->addStretch();

    auto* principal = new QVBoxLayout(this);
    principal->addWidget(panelBuscar);
    principal->addWidget(ListaOpciones, 1);
    principal->addWidget(PanelControl);
    resize(AnchoPorDefecto, AltoPorDefecto);

    OnActivate = [this](TForm&) { FormActivate(); };
}

TfGENEBOPC::~TfGENEBOPC() = default;

bool TfGENEBOPC::CoincideBusqueda(const QString& Opcion, const QString& Busqueda)
{
    // Matches anywhere in the option, not just at its start: "SA" finds "Casa".
    return MinusculasAZ(Opcion).contains(MinusculasAZ(Busqueda));
}

QStringList TfGENEBOPC::OpcionesMostradas() const
{
    return ElementosLista(ListaOpciones);
}

void TfGENEBOPC::FormActivate()
{
    DesplazarPorMenuLateral();
}

void TfGENEBOPC::FormShow()
{
    DimensionarAlMostrar(Geometria(), AnchoPorDefecto, AltoPorDefecto);
    // Called directly because textChanged stays silent while the text is unchanged, and the list
    // would otherwise be empty on the first showing.
    EditBuscarChange(nullptr);
    EditBuscar->setFocus(Qt::OtherFocusReason);
}

void TfGENEBOPC::showEvent(QShowEvent* Evento)
{
    // A spontaneous event, such as restoring the minimised window, must not resize the dialog or
    // refill the list, which would lose the selection.
    if (!Evento->spontaneous())
        FormShow();
    TForm::showEvent(Evento);
}

void TfGENEBOPC::EditBuscarChange(QObject*)
{
    const QString busqueda = EditBuscar->text();
    QStringList opciones;
    // Starts from the full ListaInicial each time, so deleting letters brings options back. An
    // empty search keeps them all.
    for (const QString& opcion : std::as_const(ListaInicial))
        if (busqueda.isEmpty() || CoincideBusqueda(opcion, busqueda))
            opciones.append(opcion);
    // Sorts by the rules of the default locale, ignoring case: "beta", "Alfa" becomes "Alfa",
    // "beta". The stable sort leaves options that compare equal in their ListaInicial order.
    QCollator orden{QLocale()};
    orden.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(opciones.begin(), opciones.end(),
                     [&orden](const QString& a, const QString& b) { return orden.compare(a, b) < 0; });
    // Painting is held back so that the emptied list does not flicker before it is filled again.
    ListaOpciones->setUpdatesEnabled(false);
    ListaOpciones->clear();
    ListaOpciones->addItems(opciones);
    ListaOpciones->setUpdatesEnabled(true);
}

void TfGENEBOPC::EditBuscarKeyDown(int& Key, Qt::KeyboardModifiers)
{
    if (Key == Qt::Key_Down) {
        // Zero tells eventFilter to swallow the key. When the focus does arrive, its FocusIn event
        // selects the first row through the same filter, so the direct call below covers only the
        // other case.
        Key = 0;
        ListaOpciones->setFocus(Qt::OtherFocusReason);
        // Focus that does not arrive (a window not active yet) still enters.
        if (!ListaOpciones->hasFocus())
            ListaOpcionesEnter(ListaOpciones);
    }
}

void TfGENEBOPC::ListaOpcionesEnter(QObject*)
{
    // Each time the list gains focus the selection returns to the first row, so Enter has an
    // option to accept. An empty list has no row to select.
    if (ListaOpciones->count() > 0)
        ListaOpciones->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
}

void TfGENEBOPC::ListaOpcionesKeyDown(int& Key, Qt::KeyboardModifiers)
{
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
        Key = 0;
        AceptarOpcionSeleccionada();
    }
}

void TfGENEBOPC::ListaOpcionesMouseUp(Qt::MouseButton Boton)
{
    if (Boton == Qt::LeftButton)
        AceptarOpcionSeleccionada();
}

void TfGENEBOPC::AceptarOpcionSeleccionada()
{
    // The list allows a single selection, so the first entry is the only one.
    const QList<QListWidgetItem*> seleccionados = ListaOpciones->selectedItems();
    if (!seleccionados.isEmpty())
        Resultado = seleccionados.first()->text();
    SetModalResult(mrOk);
}

bool TfGENEBOPC::eventFilter(QObject* Objeto, QEvent* Evento)
{
    const QEvent::Type tipo = Evento->type();
    if (tipo == QEvent::KeyPress && (Objeto == EditBuscar || Objeto == ListaOpciones)) {
        auto* tecla = static_cast<QKeyEvent*>(Evento);
        // Handlers get this copy by reference and set it to 0 once they have used the key. Down in
        // the search box comes back as 0 and goes no further; a letter comes back unchanged and
        // reaches the box.
        int key = tecla->key();
        if (Objeto == EditBuscar)
            EditBuscarKeyDown(key, tecla->modifiers());
        else
            ListaOpcionesKeyDown(key, tecla->modifiers());
        if (key == 0)
            return true;
    } else if (tipo == QEvent::FocusIn && Objeto == ListaOpciones) {
        // Focus and mouse events are not swallowed, so the list still does its own handling
        // afterwards.
        ListaOpcionesEnter(ListaOpciones);
    } else if (tipo == QEvent::MouseButtonRelease && Objeto == ListaOpciones->viewport()) {
        // The list selects the item under the button on press; the release
        // chooses it.
        ListaOpcionesMouseUp(static_cast<QMouseEvent*>(Evento)->button());
    }
    return TForm::eventFilter(Objeto, Evento);
}
