// The side menu's group bar.
#include "common/services/GroupBar.h"

#include <QAction>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

// Builds an open group: a header button above a list of entries. Both are children of the group
// and are deleted with it.
TGroupBarGrupo::TGroupBarGrupo(const QString& Caption, QWidget* Parent) : QWidget(Parent), fCaption(Caption)
{
    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->setSpacing(0);
    Cabecera = new QToolButton(this);
    Cabecera->setObjectName(QStringLiteral("Cabecera"));
    Cabecera->setText(Caption);
    Cabecera->setCheckable(true);
    Cabecera->setChecked(true);
    Cabecera->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    Cabecera->setArrowType(Qt::DownArrow);
    Cabecera->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    Cabecera->setAutoRaise(true);
    QFont negrita = Cabecera->font();
    negrita.setBold(true);
    Cabecera->setFont(negrita);
    Lista = new QListWidget(this);
    Lista->setObjectName(QStringLiteral("Entradas"));
    Lista->setFrameShape(QFrame::NoFrame);
    Lista->setIconSize(QSize(16, 16));
    Lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The list needs no scroll bar because AjustarAltura makes it as tall as its rows; the
    // scrolling is done by TGroupBar.
    Lista->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Lista->setSelectionMode(QAbstractItemView::NoSelection);
    capa->addWidget(Cabecera);
    capa->addWidget(Lista);
    // clicked comes from the user's click and not from setChecked, so the call to setChecked in
    // SetAbierto does not return here.
    connect(Cabecera, &QToolButton::clicked, this, [this](bool Marcado) { SetAbierto(Marcado); });
    connect(Lista, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* Elemento) { PulsarEntrada(Lista->row(Elemento)); });
    AjustarAltura();
}

void TGroupBarGrupo::SetAbierto(bool Abierto)
{
    fAbierto = Abierto;
    Cabecera->setChecked(Abierto);
    Cabecera->setArrowType(Abierto ? Qt::DownArrow : Qt::RightArrow);
    Lista->setVisible(Abierto);
    AjustarAltura();
}

// Adds up the heights of the rows that are not hidden, plus 2: two visible rows of 18 give 38. It
// must run again whenever rows are added, hidden or shown.
void TGroupBarGrupo::AjustarAltura()
{
    int alto = 0;
    for (int i = 0; i < Lista->count(); ++i)
        if (!Lista->item(i)->isHidden())
            alto += Lista->sizeHintForRow(i);
    Lista->setFixedHeight(alto + 2);
}

// The reference stays good while fEntradas holds the entry, even as the list grows, because the
// list stores shared pointers. Clic is not set here, so a click does nothing until the caller
// gives it a value.
TGroupBarGrupo::TEntrada& TGroupBarGrupo::AgregarEntrada(const QString& Caption, QAction* Item, int Indent,
                                                         bool Enabled, const QString& Hint, const QIcon& Imagen)
{
    auto entrada = std::make_shared<TEntrada>();
    entrada->Caption = Caption;
    entrada->Item = Item;
    entrada->Indent = Indent;
    entrada->Enabled = Enabled;
    const QString completo = QString(Caption).remove(u'&');
    // Giving Lista to the constructor appends the item at once, so its row equals the index the
    // entry gets in fEntradas; PulsarEntrada depends on that match. An Indent of 2 puts 8 blanks
    // before the caption.
    auto* elemento = new QListWidgetItem(Imagen, QString(Indent * 4, u' ') + completo, Lista);
    // The bar cuts a long caption at its width, and several entries start
    // alike ("Introducción de Ofertas …" of customers and of suppliers): the
    // hint shows the whole caption, then the item's own hint.
    if (Item)
        elemento->setToolTip(Hint.isEmpty() || Hint == completo ? completo : completo + u'\n' + Hint);
    else
        elemento->setToolTip(Hint);
    if (!Enabled)
        elemento->setFlags(elemento->flags() & ~Qt::ItemIsEnabled);
    entrada->Elemento = elemento;
    fEntradas << entrada;
    AjustarAltura();
    return *entrada;
}

void TGroupBarGrupo::PulsarEntrada(int Indice)
{
    if (Indice < 0 || Indice >= fEntradas.size())
        return;
    // A copy: the click may rebuild the bar (a company change).
    std::shared_ptr<TEntrada> entrada = fEntradas.at(Indice);
    if (entrada->Enabled && entrada->Clic)
        entrada->Clic(*entrada);
}

TGroupBar::TGroupBar(QWidget* Parent) : QScrollArea(Parent)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fInterior = new QWidget(this);
    fCapa = new QVBoxLayout(fInterior);
    fCapa->setContentsMargins(8, 8, 8, 8);
    fCapa->setSpacing(8);
    // The stretch stays last in the layout and takes the spare height, which keeps the groups
    // together at the top.
    fCapa->addStretch(1);
    setWidget(fInterior);
}

TGroupBarGrupo* TGroupBar::AgregarGrupo(const QString& Caption, bool Abierto)
{
    auto* grupo = new TGroupBarGrupo(Caption, fInterior);
    grupo->setObjectName(QStringLiteral("Grupo_") + QString::number(fGrupos.size()));
    // Position count() - 1 is just before the final stretch, so groups follow each other in the
    // order they are added.
    fCapa->insertWidget(fCapa->count() - 1, grupo);
    grupo->SetAbierto(Abierto);
    fGrupos << grupo;
    return grupo;
}

// The groups may be removed from within a click on one of their own entries, so they are deleted
// later, from the event loop, and not under the running handler. Hiding them keeps them from
// showing beside the new groups meanwhile.
void TGroupBar::EliminarGrupos()
{
    for (TGroupBarGrupo* g : std::as_const(fGrupos)) {
        g->hide();
        g->deleteLater();
    }
    fGrupos.clear();
}

// Compares the exact caption; with repeated captions the first group added is returned, and with
// none a null pointer, which the caller must check.
TGroupBarGrupo* TGroupBar::Grupo(const QString& Caption) const
{
    for (TGroupBarGrupo* g : fGrupos)
        if (g->Caption() == Caption)
            return g;
    return nullptr;
}

void TGroupBar::AbrirGrupos(bool Abiertos)
{
    for (TGroupBarGrupo* g : std::as_const(fGrupos))
        g->SetAbierto(Abiertos);
}
