/*
 * Forwards each delegate call to base_ while it exists, and falls back to QStyledItemDelegate when
 * it was null or has been destroyed. The view's calls go in through the overrides, and the signals
 * of base_ come back out through the constructor's connections. The calls for one editor must
 * reach the same delegate, since the one that created it knows how to fill and read it.
 */
#include "platform/widgets/TDelegadoEnvoltorio.h"

namespace fw::ui {

TDelegadoEnvoltorio::TDelegadoEnvoltorio(QWidget* Grid, QAbstractItemDelegate* Base)
    : QStyledItemDelegate(Grid), base_(Base)
{
    // The editors the delegate behind makes speak through this one.
    if (Base) {
        // The view listens to this object and not to Base, so without these relays an editor made
        // by Base could not ask to have its data stored or to be closed.
        connect(Base, &QAbstractItemDelegate::commitData, this, &QAbstractItemDelegate::commitData);
        connect(Base, &QAbstractItemDelegate::closeEditor, this, &QAbstractItemDelegate::closeEditor);
        connect(Base, &QAbstractItemDelegate::sizeHintChanged, this, &QAbstractItemDelegate::sizeHintChanged);
    }
}

// A subclass that overrides paint can call this for the normal cell and add its own drawing;
// calling its own paint there would recurse.
void TDelegadoEnvoltorio::PintarBase(QPainter* Painter, const QStyleOptionViewItem& Opcion,
                                     const QModelIndex& Indice) const
{
    base_ ? base_->paint(Painter, Opcion, Indice) : QStyledItemDelegate::paint(Painter, Opcion, Indice);
}

void TDelegadoEnvoltorio::paint(QPainter* Painter, const QStyleOptionViewItem& Opcion, const QModelIndex& Indice) const
{
    PintarBase(Painter, Opcion, Indice);
}

QWidget* TDelegadoEnvoltorio::createEditor(QWidget* Padre, const QStyleOptionViewItem& Opcion,
                                           const QModelIndex& Indice) const
{
    return base_ ? base_->createEditor(Padre, Opcion, Indice)
                 : QStyledItemDelegate::createEditor(Padre, Opcion, Indice);
}

void TDelegadoEnvoltorio::destroyEditor(QWidget* Editor, const QModelIndex& Indice) const
{
    // The delegate that made the editor also disposes of it, as it may do something other than
    // delete it.
    base_ ? base_->destroyEditor(Editor, Indice) : QStyledItemDelegate::destroyEditor(Editor, Indice);
}

void TDelegadoEnvoltorio::setEditorData(QWidget* Editor, const QModelIndex& Indice) const
{
    base_ ? base_->setEditorData(Editor, Indice) : QStyledItemDelegate::setEditorData(Editor, Indice);
}

void TDelegadoEnvoltorio::setModelData(QWidget* Editor, QAbstractItemModel* Modelo, const QModelIndex& Indice) const
{
    base_ ? base_->setModelData(Editor, Modelo, Indice) : QStyledItemDelegate::setModelData(Editor, Modelo, Indice);
}

void TDelegadoEnvoltorio::updateEditorGeometry(QWidget* Editor, const QStyleOptionViewItem& Opcion,
                                               const QModelIndex& Indice) const
{
    base_ ? base_->updateEditorGeometry(Editor, Opcion, Indice)
          : QStyledItemDelegate::updateEditorGeometry(Editor, Opcion, Indice);
}

bool TDelegadoEnvoltorio::eventFilter(QObject* Objeto, QEvent* Evento)
{
    // Held as a QObject because eventFilter is public there and protected in QStyledItemDelegate;
    // the virtual call still runs the override in base_.
    QObject* base = base_.data();
    return base ? base->eventFilter(Objeto, Evento) : QStyledItemDelegate::eventFilter(Objeto, Evento);
}

QSize TDelegadoEnvoltorio::sizeHint(const QStyleOptionViewItem& Opcion, const QModelIndex& Indice) const
{
    return base_ ? base_->sizeHint(Opcion, Indice) : QStyledItemDelegate::sizeHint(Opcion, Indice);
}

bool TDelegadoEnvoltorio::editorEvent(QEvent* Evento, QAbstractItemModel* Modelo, const QStyleOptionViewItem& Opcion,
                                      const QModelIndex& Indice)
{
    return base_ ? base_->editorEvent(Evento, Modelo, Opcion, Indice)
                 : QStyledItemDelegate::editorEvent(Evento, Modelo, Opcion, Indice);
}

} // namespace fw::ui
