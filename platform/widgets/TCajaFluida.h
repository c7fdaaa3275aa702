#pragma once
// A layout that sets its widgets side by side at their natural width and
// wraps to a new row when the next one does not fit: a tool bar of many
// captioned buttons shows every caption whole on a narrow window, taking more
// rows instead of clipping the captions.
#include <QLayout>
#include <QList>

namespace fw::ui {

class TCajaFluida : public QLayout {
public:
    explicit TCajaFluida(QWidget* Padre = nullptr, int Separacion = 4);
    ~TCajaFluida() override;

    void addItem(QLayoutItem* Elemento) override;
    int count() const override;
    QLayoutItem* itemAt(int Indice) const override;
    QLayoutItem* takeAt(int Indice) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int Ancho) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& Rect) override;

private:
    // Lays the items out in Rect (moving them only when Colocar) and answers
    // the height used.
    int Distribuir(const QRect& Rect, bool Colocar) const;

    QList<QLayoutItem*> Elementos;
    int Separacion;
};

} // namespace fw::ui
