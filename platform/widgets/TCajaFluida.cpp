/*
 * Places items from left to right and starts a new row when the next one would pass the right
 * edge. One routine does the arithmetic both for measuring and for placing, so the height reported
 * for a width matches the rows that setGeometry makes at that width. Empty items, such as hidden
 * widgets, take no space in any of the sizes.
 */
#include "platform/widgets/TCajaFluida.h"

#include <QWidget>

#include <algorithm>

namespace fw::ui {

TCajaFluida::TCajaFluida(QWidget* Padre, int Separacion) : QLayout(Padre), Separacion(Separacion)
{
    setContentsMargins(0, 0, 0, 0);
}

TCajaFluida::~TCajaFluida()
{
    // The layout owns its items; takeAt answers null once the list is empty, which ends the loop.
    while (QLayoutItem* e = takeAt(0))
        delete e;
}

void TCajaFluida::addItem(QLayoutItem* Elemento)
{
    Elementos.append(Elemento);
}

int TCajaFluida::count() const
{
    return int(Elementos.size());
}

QLayoutItem* TCajaFluida::itemAt(int Indice) const
{
    // value() gives null for an index out of range, which is how Qt's walks over a layout find the
    // end.
    return Elementos.value(Indice);
}

QLayoutItem* TCajaFluida::takeAt(int Indice)
{
    return Indice >= 0 && Indice < Elementos.size() ? Elementos.takeAt(Indice) : nullptr;
}

Qt::Orientations TCajaFluida::expandingDirections() const
{
    return {};
}

bool TCajaFluida::hasHeightForWidth() const
{
    return true;
}

int TCajaFluida::heightForWidth(int Ancho) const
{
    return Distribuir(QRect(0, 0, Ancho, 0), false);
}

// At least the widest item, so that no caption is ever clipped.
QSize TCajaFluida::minimumSize() const
{
    QSize s;
    for (const QLayoutItem* e : Elementos)
        if (!e->isEmpty())
            s = s.expandedTo(e->sizeHint());
    const QMargins m = contentsMargins();
    return s + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize TCajaFluida::sizeHint() const
{
    int ancho = 0, alto = 0;
    for (const QLayoutItem* e : Elementos)
        if (!e->isEmpty()) {
            ancho += e->sizeHint().width() + Separacion;
            alto = std::max(alto, e->sizeHint().height());
        }
    const QMargins m = contentsMargins();
    return QSize(ancho + m.left() + m.right(), alto + m.top() + m.bottom());
}

void TCajaFluida::setGeometry(const QRect& Rect)
{
    QLayout::setGeometry(Rect);
    Distribuir(Rect, true);
}

int TCajaFluida::Distribuir(const QRect& Rect, bool Colocar) const
{
    const QRect area = Rect.marginsRemoved(contentsMargins());
    int x = area.x(), y = area.y(), altoFila = 0;
    for (QLayoutItem* e : Elementos) {
        if (e->isEmpty())
            continue;
        const QSize s = e->sizeHint();
        // QRect::right() is x + width - 1, hence the + 1. With width 100 and gap 4, two items of
        // 48 fill the row exactly (52 + 48 = 100). The first test keeps an item wider than the row
        // from wrapping again.
        if (x > area.x() && x + s.width() > area.right() + 1) {
            x = area.x();
            y += altoFila + Separacion;
            altoFila = 0;
        }
        if (Colocar)
            e->setGeometry(QRect(QPoint(x, y), s));
        x += s.width() + Separacion;
        altoFila = std::max(altoFila, s.height());
    }
    const QMargins m = contentsMargins();
    // The top margin is already in y, so only the bottom one is added.
    return y + altoFila - Rect.y() + m.bottom();
}

} // namespace fw::ui
