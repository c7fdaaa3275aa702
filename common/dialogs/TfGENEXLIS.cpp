/*
 * Runs a modal exchange between two lists, where the user moves texts from one side to the other
 * and then accepts or cancels. CargarLista fills a list, and the four button handlers pass ListaA
 * and ListaB, in one order or the other, to the same two moving functions. Every item enters a
 * list through one binary search, which works only while that list is already in collation order.
 * The titles have to be set before the dialog is shown, because FormShow copies them into the
 * button hints. Accepting or cancelling sets just the modal result, and the final contents stay in
 * the two widgets for the caller.
 */
#include "common/dialogs/TfGENEXLIS.h"

#include <QCollator>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace genexlis {

// Where Texto goes in a sorted list: after the items that do not sort
// after it, so equal items keep their order of arrival.
int PosicionOrdenadaIntercambio(const QListWidget* Lista, const QString& Texto)
{
    // Built from the default locale on each call, so the lists follow the user's alphabet and
    // accents rather than plain character codes.
    QCollator orden{QLocale()};
    orden.setCaseSensitivity(Qt::CaseInsensitive);
    int bajo = 0, alto = Lista->count();
    // Items before bajo never sort after Texto, and items from alto on always do. With "alfa",
    // "Beta", "gama" and the new text "beta", medio 1 finds an equal and bajo becomes 2, then
    // "gama" brings alto down to 2, so the result is 2, just after "Beta". An empty list gives 0.
    while (bajo < alto) {
        const int medio = (bajo + alto) / 2;
        if (orden.compare(Lista->item(medio)->text(), Texto) <= 0)
            bajo = medio + 1;
        else
            alto = medio;
    }
    return bajo;
}

void AgregarOrdenadoIntercambio(QListWidget* Lista, const QString& Texto)
{
    Lista->insertItem(PosicionOrdenadaIntercambio(Lista, Texto), Texto);
}

// The comparison is exact, unlike the ordering: "Beta" and "beta" sort as equals but count as two
// different items here.
bool ContieneIntercambio(const QListWidget* Lista, const QString& Texto)
{
    for (int i = 0; i < Lista->count(); ++i)
        if (Lista->item(i)->text() == Texto)
            return true;
    return false;
}

// ">" and "<": the selected items of Origen that Destino lacks go over; all
// the selected ones leave Origen. The item that takes the place of the first
// one moved is selected, so the user can go on pressing the button.
void MoverSeleccionadosIntercambio(QListWidget* Origen, QListWidget* Destino)
{
    // The rows are noted first and removed only at the end, so the numbers stay valid while
    // Destino is being filled.
    QList<int> seleccionados;
    for (int i = 0; i < Origen->count(); ++i)
        if (Origen->item(i)->isSelected())
            seleccionados.append(i);
    int primeroMovido = -1;
    for (int i : std::as_const(seleccionados)) {
        const QString texto = Origen->item(i)->text();
        // A text that Destino already holds is not inserted again and does not count as moved, but
        // its row still leaves Origen in the loop below.
        if (ContieneIntercambio(Destino, texto))
            continue;
        AgregarOrdenadoIntercambio(Destino, texto);
        if (primeroMovido < 0)
            primeroMovido = i;
    }
    // Going from the last row to the first keeps the remaining numbers right: with rows 1 and 3,
    // removing 3 leaves 1 where it was. takeItem gives up ownership of the item, hence the delete.
    for (qsizetype k = seleccionados.size() - 1; k >= 0; --k)
        delete Origen->takeItem(seleccionados.at(k));
    // With rows 1 and 3 of four moved, row 1 is now the old row 2. Moving just the last of four
    // leaves three rows, and qMin falls back to row 2. When every selected text was a duplicate,
    // no new row is chosen.
    if (primeroMovido >= 0 && Origen->count() > 0)
        Origen->setCurrentRow(qMin(primeroMovido, Origen->count() - 1), QItemSelectionModel::ClearAndSelect);
}

// ">>" and "<<": everything goes over, whether Destino holds it or not.
void MoverTodoIntercambio(QListWidget* Origen, QListWidget* Destino)
{
    // Only texts are copied, so Origen can be read in order and emptied in one go afterwards.
    for (int i = 0; i < Origen->count(); ++i)
        AgregarOrdenadoIntercambio(Destino, Origen->item(i)->text());
    Origen->clear();
    if (Destino->count() > 0)
        Destino->item(0)->setSelected(true);
}

QPushButton* BotonIntercambio(QWidget* Padre, const char* Nombre, const QString& Texto, const QString& Pista)
{
    auto* boton = new QPushButton(Texto, Padre);
    boton->setObjectName(QString::fromLatin1(Nombre));
    boton->setToolTip(Pista);
    boton->setFixedSize(37, 53);
    QFont negrita = boton->font();
    negrita.setBold(true);
    boton->setFont(negrita);
    return boton;
}

// The panel of list Letra ("A" or "B"): "PanelLista<Letra>" holding the
// title "TituloLista<Letra>" over the list "Lista<Letra>".
QWidget* PanelListaIntercambio(QWidget* Padre, const QString& Letra, QLabel*& Titulo, QListWidget*& Lista)
{
    // Titulo and Lista are references to the caller's pointers, so this call is what fills the
    // dialog's own members.
    auto* panel = new QWidget(Padre);
    panel->setObjectName(QStringLiteral("PanelLista") + Letra);
    Titulo = new QLabel(QStringLiteral("Lista ") + Letra, panel);
    Titulo->setObjectName(QStringLiteral("TituloLista") + Letra);
    Titulo->setStyleSheet(QStringLiteral("color: navy; font-weight: bold;"));
    Lista = new QListWidget(panel);
    Lista->setObjectName(QStringLiteral("Lista") + Letra);
    Lista->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* disposicion = new QVBoxLayout(panel);
    disposicion->setContentsMargins(0, 0, 0, 0);
    disposicion->addWidget(Titulo);
    disposicion->addWidget(Lista, 1);
    return panel;
}

} // namespace genexlis

using namespace genexlis;

// Qt's default Tab order follows the order of creation, so making the pieces as they are read
// takes the keyboard from ListaA through the four buttons to ListaB and then to the two closing
// buttons.
TfGENEXLIS::TfGENEXLIS(TfGENEINIC* Servicios, QWidget* Parent)
    : TDialogoModal(Servicios, QStringLiteral("fGENEXLIS"), QStringLiteral("Intercambiador de Listas"), Parent)
{
    QWidget* panelA = PanelListaIntercambio(this, QStringLiteral("A"), TituloListaA, ListaA);

    auto* panelBotones = new QWidget(this);
    panelBotones->setObjectName(QStringLiteral("PanelBotones"));
    // The words "ListaA" and "ListaB" in the hints are placeholders that FormShow replaces, so
    // they must keep this exact spelling.
    pb_AListaB =
        BotonIntercambio(panelBotones, "pb_AListaB", QStringLiteral(">"),
                         QStringLiteral("Pasar los elementos seleccionados en la lista ListaA a la lista ListaB"));
    pb_AListaBTodo = BotonIntercambio(panelBotones, "pb_AListaBTodo", QStringLiteral(">>"),
                                      QStringLiteral("Pasar todos los elementos de la lista ListaA a la lista ListaB"));
    pb_AListaA =
        BotonIntercambio(panelBotones, "pb_AListaA", QStringLiteral("<"),
                         QStringLiteral("Pasar los elementos seleccionados en la lista ListaB a la lista ListaA"));
    pb_AListaATodo = BotonIntercambio(panelBotones, "pb_AListaATodo", QStringLiteral("<<"),
                                      QStringLiteral("Pasar todos los elementos de la lista ListaB a la lista ListaA"));
    ConectarBoton(pb_AListaB, QStringLiteral("pb_AListaBClick"));
    ConectarBoton(pb_AListaBTodo, QStringLiteral("pb_AListaBTodoClick"));
    ConectarBoton(pb_AListaA, QStringLiteral("pb_AListaAClick"));
    ConectarBoton(pb_AListaATodo, QStringLiteral("pb_AListaATodoClick"));
    auto* disposicionBotones = new QVBoxLayout(panelBotones);
    disposicionBotones->addStretch();
    for (QPushButton* boton : {pb_AListaB, pb_AListaBTodo, pb_AListaA, pb_AListaATodo})
        disposicionBotones->addWidget(boton);
    disposicionBotones->addStretch();

    QWidget* panelB = PanelListaIntercambio(this, QStringLiteral("B"), TituloListaB, ListaB);

    PanelControl = new QWidget(this);
    PanelControl->setObjectName(QStringLiteral("PanelControl"));
    pbAceptar = new QPushButton(QStringLiteral("&Aceptar"), PanelControl);
    pbAceptar->setObjectName(QStringLiteral("pbAceptar"));
    pbAceptar->setToolTip(QStringLiteral("Aceptar los datos actuales"));
    pbCancelar = new QPushButton(QStringLiteral("&Cancelar"), PanelControl);
    pbCancelar->setObjectName(QStringLiteral("pbCancelar"));
    connect(pbAceptar, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
    connect(pbCancelar, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    auto* control = new QHBoxLayout(PanelControl);
    control->addStretch();
    control->addWidget(pbAceptar);
    control->addWidget(pbCancelar);
    control->addStretch();

    auto* listas = new QHBoxLayout;
    // Equal stretch on both lists shares out any extra width between them, while the button column
    // keeps its own.
    listas->addWidget(panelA, 1);
    listas->addWidget(panelBotones);
    listas->addWidget(panelB, 1);
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(listas, 1);
    principal->addWidget(PanelControl);
    resize(507, 568);

    OnActivate = [this](TForm&) { FormActivate(); };
}

TfGENEXLIS::~TfGENEXLIS() = default;

// The old contents go first, then each element finds its place by search. Repeated elements are
// all kept, and the order of Elementos matters only between texts that collate as equal.
void TfGENEXLIS::CargarLista(QListWidget* Lista, const QStringList& Elementos)
{
    Lista->clear();
    for (const QString& elemento : Elementos)
        AgregarOrdenadoIntercambio(Lista, elemento);
}

void TfGENEXLIS::FormActivate()
{
    DesplazarPorMenuLateral();
}

void TfGENEXLIS::FormShow()
{
    // Centred on the main window (or the screen) at the size it takes.
    DimensionarAlMostrar(Geometria(), AnchoPorDefecto, AltoPorDefecto);
    const QString tituloA = TituloListaA->text();
    const QString tituloB = TituloListaB->text();
    // With the title "Disponibles" for the first list, "la lista ListaA" becomes "la lista
    // Disponibles" in all four hints.
    for (QPushButton* boton : {pb_AListaB, pb_AListaBTodo, pb_AListaA, pb_AListaATodo}) {
        QString pista = boton->toolTip();
        pista.replace(QStringLiteral("ListaA"), tituloA);
        pista.replace(QStringLiteral("ListaB"), tituloB);
        boton->setToolTip(pista);
    }
    pbAceptar->setFocus(Qt::OtherFocusReason);
}

// Spontaneous show events come from the window system, for example when a minimised window is
// restored. They skip FormShow, so the size and focus the user left are not reset.
void TfGENEXLIS::showEvent(QShowEvent* Evento)
{
    // The size is taken before the window appears, so it shows once.
    if (!Evento->spontaneous())
        FormShow();
    TForm::showEvent(Evento);
}

// In this handler and the three after it, the first argument is the list that gives items up and
// the second the one that receives them.
void TfGENEXLIS::pb_AListaBClick(QObject*)
{
    MoverSeleccionadosIntercambio(ListaA, ListaB);
}

void TfGENEXLIS::pb_AListaBTodoClick(QObject*)
{
    MoverTodoIntercambio(ListaA, ListaB);
}

void TfGENEXLIS::pb_AListaAClick(QObject*)
{
    MoverSeleccionadosIntercambio(ListaB, ListaA);
}

void TfGENEXLIS::pb_AListaATodoClick(QObject*)
{
    MoverTodoIntercambio(ListaB, ListaA);
}
