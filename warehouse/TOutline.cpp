// The outline of text items in outline order.
#include "warehouse/TOutline.h"

#include <QStandardItemModel>

int TOutline::Add(const QString& Texto)
{
    // Indexes start at 1, so the count after appending is the new item's index.
    fItems.append(TItem{Texto, 1});
    return ItemsCount();
}

int TOutline::AddChild(int Indice, const QString& Texto)
{
    // A 1-based index is also the 0-based position just after that item. With levels 1, 2, 1,
    // AddChild(1) gets 2, inserts at position 2 and returns 3.
    const int despues = LastDescendant(Indice);
    fItems.insert(despues, TItem{Texto, Level(Indice) + 1});
    return despues + 1;
}

bool TOutline::HasItems(int Indice) const
{
    // Position Indice holds the item that follows, which is a child if it is deeper.
    return Indice < ItemsCount() && fItems.at(Indice).Nivel > Level(Indice);
}

int TOutline::Parent(int Indice) const
{
    const int nivel = Level(Indice);
    for (int i = Indice - 1; i >= 1; --i)
        if (Level(i) < nivel)
            return i;
    return 0;
}

QList<int> TOutline::Children(int Indice) const
{
    QList<int> hijos;
    const int nivel = Level(Indice);
    // The first item no deeper than this one ends the subtree; grandchildren are passed over.
    for (int i = Indice + 1; i <= ItemsCount() && Level(i) > nivel; ++i)
        if (Level(i) == nivel + 1)
            hijos << i;
    return hijos;
}

int TOutline::LastDescendant(int Indice) const
{
    const int nivel = Level(Indice);
    int i = Indice;
    while (i < ItemsCount() && fItems.at(i).Nivel > nivel)
        ++i;
    return i;
}

void TOutline::DeleteChildren(int Indice)
{
    const int ultimo = LastDescendant(Indice);
    // Position Indice is the first child; without children the count is 0.
    fItems.remove(Indice, ultimo - Indice);
}

QStringList TOutline::Lineas() const
{
    QStringList r;
    for (const TItem& i : fItems)
        r << QString::number(i.Nivel) + u'|' + i.Texto;
    return r;
}

QStandardItemModel* TOutline::Modelo(QObject* Padre) const
{
    auto* modelo = new QStandardItemModel(Padre);
    QList<QStandardItem*> pila; // the last item seen at each level
    for (const TItem& i : fItems) {
        auto* item = new QStandardItem(i.Texto);
        item->setEditable(false);
        // This leaves Nivel - 1 items at most, so the last one is the parent.
        while (pila.size() >= i.Nivel)
            pila.removeLast();
        if (pila.isEmpty())
            modelo->appendRow(item);
        else
            pila.last()->appendRow(item);
        pila.append(item);
    }
    return modelo;
}
