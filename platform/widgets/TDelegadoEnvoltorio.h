#pragma once
// A grid delegate that stands in front of another (the grid's own): it
// hands every part of editing and sizing to that one, and a subclass
// changes only how cells are painted (memo markers, the colour of a row).
#include <QPointer>
#include <QStyledItemDelegate>

namespace fw::ui {

class TDelegadoEnvoltorio : public QStyledItemDelegate {
public:
    TDelegadoEnvoltorio(QWidget* Grid, QAbstractItemDelegate* Base);

    void paint(QPainter* Painter, const QStyleOptionViewItem& Opcion, const QModelIndex& Indice) const override;
    QWidget* createEditor(QWidget* Padre, const QStyleOptionViewItem& Opcion, const QModelIndex& Indice) const override;
    void destroyEditor(QWidget* Editor, const QModelIndex& Indice) const override;
    void setEditorData(QWidget* Editor, const QModelIndex& Indice) const override;
    void setModelData(QWidget* Editor, QAbstractItemModel* Modelo, const QModelIndex& Indice) const override;
    void updateEditorGeometry(QWidget* Editor, const QStyleOptionViewItem& Opcion,
                              const QModelIndex& Indice) const override;
    QSize sizeHint(const QStyleOptionViewItem& Opcion, const QModelIndex& Indice) const override;

protected:
    // The editors' keys and focus as the delegate behind watches them (its
    // Escape, its refusals of what was typed), not as a plain one would.
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;
    bool editorEvent(QEvent* Evento, QAbstractItemModel* Modelo, const QStyleOptionViewItem& Opcion,
                     const QModelIndex& Indice) override;
    // The cell as the delegate in front of which this one stands paints it.
    void PintarBase(QPainter* Painter, const QStyleOptionViewItem& Opcion, const QModelIndex& Indice) const;

private:
    QPointer<QAbstractItemDelegate> base_;
};

} // namespace fw::ui
