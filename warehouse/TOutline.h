#pragma once
// An outline: a tree of text items kept in outline order, addressed by a
// 1-based index, each with its level (1 for a root). Items are added as a
// new root or as the last child of an item; an item's subtree is the run of
// items after it with a deeper level. It holds no screen: the structure
// and tree routines fill it, and a window shows it through a QTreeView
// (Modelo).
#include <QList>
#include <QString>
#include <QStringList>

class QStandardItemModel;
class QObject;

class TOutline {
public:
    int ItemsCount() const { return static_cast<int>(fItems.size()); }
    bool IsEmpty() const { return fItems.isEmpty(); }
    void Clear() { fItems.clear(); }

    // The index of the new item.
    int Add(const QString& Texto);
    int AddChild(int Indice, const QString& Texto);

    QString Text(int Indice) const { return fItems.at(Indice - 1).Texto; }
    void SetText(int Indice, const QString& Texto) { fItems[Indice - 1].Texto = Texto; }
    int Level(int Indice) const { return fItems.at(Indice - 1).Nivel; }
    bool HasItems(int Indice) const;
    // The parent's index; 0 for a root.
    int Parent(int Indice) const;
    // The indexes of the direct children, in order.
    QList<int> Children(int Indice) const;
    // The last index of the item's subtree (itself when it has none).
    int LastDescendant(int Indice) const;
    // Removes the item's children, keeping the item.
    void DeleteChildren(int Indice);

    // "level|text" lines in outline order: what a test compares.
    QStringList Lineas() const;
    // The outline as an item model for a QTreeView, one column.
    QStandardItemModel* Modelo(QObject* Padre) const;

private:
    struct TItem {
        QString Texto;
        int Nivel = 1;
    };
    QList<TItem> fItems;
};
