/*
 * Flattens a layout tree into one list of controls, then chains each control to the next with
 * setTabOrder. Two functions call each other: one walks the items of a layout, the other decides
 * whether an item is taken, entered or skipped. Both append to the same list, so the order of the
 * walk becomes the tab order.
 */
#include "platform/widgets/OrdenTabulacion.h"

#include <QGridLayout>
#include <QLayout>
#include <QList>
#include <QWidget>

#include <algorithm>
#include <tuple>

namespace fw::ui {

namespace {

void ControlesDeElemento(QLayoutItem* Elemento, QList<QWidget*>& Orden);

void ControlesDeDisposicion(QLayout* Disposicion, QList<QWidget*>& Orden)
{
    if (!Disposicion)
        return;
    if (auto* rejilla = qobject_cast<QGridLayout*>(Disposicion)) {
        struct TCelda {
            int Fila;
            int Columna;
            int Indice;
        };
        QList<TCelda> celdas;
        for (int i = 0; i < rejilla->count(); ++i) {
            int fila = 0, columna = 0, filas = 0, columnas = 0;
            rejilla->getItemPosition(i, &fila, &columna, &filas, &columnas);
            celdas.append({fila, columna, i});
        }
        // A grid counts its items in insertion order, so they are sorted by cell: items added at
        // (1,0), (0,1) and (0,0) are visited as indices 2, 1, 0.
        std::stable_sort(celdas.begin(), celdas.end(), [](const TCelda& A, const TCelda& B) {
            return std::tie(A.Fila, A.Columna) < std::tie(B.Fila, B.Columna);
        });
        for (const TCelda& c : celdas)
            ControlesDeElemento(rejilla->itemAt(c.Indice), Orden);
        return;
    }
    for (int i = 0; i < Disposicion->count(); ++i)
        ControlesDeElemento(Disposicion->itemAt(i), Orden);
}

void ControlesDeElemento(QLayoutItem* Elemento, QList<QWidget*>& Orden)
{
    if (!Elemento)
        return;
    if (QLayout* disposicion = Elemento->layout()) {
        ControlesDeDisposicion(disposicion, Orden);
        return;
    }
    QWidget* w = Elemento->widget();
    // A spacer has neither layout nor widget.
    if (!w)
        return;
    if (w->focusPolicy() & Qt::TabFocus)
        Orden.append(w);
    else
        ControlesDeDisposicion(w->layout(), Orden); // a box or frame around controls of its own
}

} // namespace

void TabularPorFilas(QGridLayout* Rejilla)
{
    QList<QWidget*> orden;
    ControlesDeDisposicion(Rejilla, orden);
    // Starts at 1 because each step links a pair; fewer than two controls change nothing.
    for (qsizetype i = 1; i < orden.size(); ++i)
        QWidget::setTabOrder(orden.at(i - 1), orden.at(i));
}

} // namespace fw::ui
