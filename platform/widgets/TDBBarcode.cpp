/*
 * Paints a barcode component's canvas onto a widget and lets the mouse move or resize that widget.
 * Field changes and the setters alter codigo_ and then call Redibujar, which hands it the widget's
 * bounds, has it paint and adopts the size it ends with; paintEvent only copies the finished
 * canvas. A drag runs from press through moves to release: the press records the bounds and the
 * edges taken, the moves change just nuevo_ and the band, and the release applies the result.
 */
#include "platform/widgets/TDBBarcode.h"

#include "platform/dataset/Field.h"

#include <QMouseEvent>
#include <QPainter>

namespace fw::ui {

namespace {

constexpr int kBordeArrastre = 3; // pixels from an edge where a drag moves that edge
constexpr int kMinimoArrastre = 8; // a rectangle this small or smaller is not taken

// The overlay on the parent where the rubber band of a drag is drawn: as
// large as the parent less one pixel, clear, and deaf to the mouse.
class TBandaBarcode : public QWidget {
public:
    TBandaBarcode(QWidget* Padre, const QColor& Color) : QWidget(Padre), color_(Color)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setGeometry(0, 0, std::max(1, Padre->width() - 1), std::max(1, Padre->height() - 1));
        // A child added to a parent already on screen stays hidden until it is shown.
        show();
        raise();
    }
    void Mostrar(const QRect& Rectangulo)
    {
        rectangulo_ = Rectangulo;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Same test as the release: 8 by 40 draws nothing, 9 by 9 does. The empty rectangle held
        // before the first move fails it too.
        if (rectangulo_.width() <= kMinimoArrastre || rectangulo_.height() <= kMinimoArrastre)
            return;
        QPainter p(this);
        p.setPen(QPen(color_, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rectangulo_);
    }

private:
    QColor color_;
    QRect rectangulo_;
};

} // namespace

TDBBarcode::TDBBarcode(QWidget* Parent) : QWidget(Parent), link_(new TFieldDataLink(this))
{
    // Moves with no button down must arrive as well, since mouseMoveEvent picks the cursor from
    // them.
    setMouseTracking(true);
    resize(std::max(100, codigo_.Width()), codigo_.Height());
    link_->OnDataChange = [this] {
        // Only a control bound to both a field and a source takes a value.
        if (!link_->DataSource() || link_->DataField().isEmpty())
            return;
        const fw::dataset::TField* campo = link_->Field();
        codigo_.DataChange(campo ? campo->AsString() : QString());
        Redibujar();
    };
    Redibujar();
}

TDBBarcode::~TDBBarcode()
{
    // The band is a child of the parent widget, so it would outlive this control. The QPointer is
    // null if the parent has already deleted it.
    delete banda_.data();
}

void TDBBarcode::SetText(const QString& Valor)
{
    codigo_.SetText(Valor);
    Redibujar();
}

void TDBBarcode::SetBarCodeType(fw::barcode::TBarCodeType Valor)
{
    codigo_.SetBarCodeType(Valor);
    Redibujar();
}

void TDBBarcode::SetBarColor(const QColor& Valor)
{
    codigo_.SetBarColor(Valor);
    Redibujar();
}

void TDBBarcode::SincronizarLimites()
{
    codigo_.SetLeft(x());
    codigo_.SetTop(y());
    codigo_.SetWidth(width());
    codigo_.SetHeight(height());
}

void TDBBarcode::Redibujar()
{
    // The resize below can send a resizeEvent, which calls back here; without this guard a symbol
    // that sizes itself would be painted again from inside its own redraw.
    if (redibujando_)
        return;
    redibujando_ = true;
    SincronizarLimites();
    codigo_.Paint();
    // A symbol that sizes itself has given the component its size.
    if (codigo_.Width() != width() || codigo_.Height() != height())
        resize(std::max(1, codigo_.Width()), std::max(1, codigo_.Height()));
    redibujando_ = false;
    update();
}

void TDBBarcode::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, codigo_.Lienzo());
}

void TDBBarcode::resizeEvent(QResizeEvent* Evento)
{
    QWidget::resizeEvent(Evento);
    Redibujar();
}

void TDBBarcode::moveEvent(QMoveEvent* Evento)
{
    QWidget::moveEvent(Evento);
    codigo_.SetLeft(x());
    codigo_.SetTop(y());
}

void TDBBarcode::mousePressEvent(QMouseEvent* Evento)
{
    if (!designable_ || Evento->button() != Qt::LeftButton || !parentWidget()) {
        QWidget::mousePressEvent(Evento);
        return;
    }
    const QPoint p = Evento->position().toPoint();
    moverIzquierda_ = p.x() < kBordeArrastre;
    moverArriba_ = p.y() < kBordeArrastre;
    // The far edges are measured from 4 pixels inside: with a height of 60, y from 54 to 59 takes
    // the bottom, against 0 to 2 for the top. Two adjacent edges taken together make a corner.
    moverAbajo_ = height() - 4 - p.y() < kBordeArrastre;
    moverDerecha_ = width() - 4 - p.x() < kBordeArrastre;
    moverTodo_ = !moverIzquierda_ && !moverArriba_ && !moverAbajo_ && !moverDerecha_;
    inicio_ = nuevo_ = geometry();
    inicioRaton_ = p;
    arrastrando_ = true;
    delete banda_.data();
    banda_ = new TBandaBarcode(parentWidget(), codigo_.Color());
    Evento->accept();
}

void TDBBarcode::mouseMoveEvent(QMouseEvent* Evento)
{
    const QPoint p = Evento->position().toPoint();
    if (!arrastrando_) {
        PonerCursor(p);
        QWidget::mouseMoveEvent(Evento);
        return;
    }
    // The control stays where it is during the drag: the mouse's offset
    // from where it went down moves the edges taken.
    const QPoint d = p - inicioRaton_;
    // Starts from the original bounds at each move, so offsets do not add up. With left 10 and
    // width 100, a left edge dragged by 20 gives left 30 and width 80, the right edge staying put.
    QRect r = inicio_;
    if (moverTodo_) {
        r.translate(d);
    } else {
        if (moverIzquierda_)
            r.setLeft(inicio_.left() + d.x());
        if (moverDerecha_)
            r.setRight(inicio_.right() + d.x());
        if (moverArriba_)
            r.setTop(inicio_.top() + d.y());
        if (moverAbajo_)
            r.setBottom(inicio_.bottom() + d.y());
    }
    nuevo_ = r;
    if (auto* banda = static_cast<TBandaBarcode*>(banda_.data()))
        banda->Mostrar(nuevo_);
    Evento->accept();
}

void TDBBarcode::mouseReleaseEvent(QMouseEvent* Evento)
{
    if (!arrastrando_) {
        QWidget::mouseReleaseEvent(Evento);
        return;
    }
    const QRect r = nuevo_;
    TerminarArrastre();
    // An edge dragged past its opposite leaves a width or height of zero or less, which is refused
    // here as well. The new size reaches Redibujar through resizeEvent, so a symbol that sizes
    // itself may still change it.
    if (r.width() > kMinimoArrastre && r.height() > kMinimoArrastre && r != geometry()) {
        hide();
        setGeometry(r);
        show();
    }
    Evento->accept();
}

void TDBBarcode::TerminarArrastre()
{
    delete banda_.data();
    arrastrando_ = moverIzquierda_ = moverArriba_ = moverDerecha_ = moverAbajo_ = moverTodo_ = false;
}

void TDBBarcode::PonerCursor(const QPoint& Punto)
{
    const int x = Punto.x(), y = Punto.y();
    const bool arriba = y < kBordeArrastre, abajo = height() - 4 - y < kBordeArrastre;
    Qt::CursorShape forma = Qt::ArrowCursor;
    // Opposite corners share a diagonal shape. The left edge is tested first and wins where a
    // narrow control makes both sides match.
    if (x < kBordeArrastre)
        forma = arriba ? Qt::SizeFDiagCursor : abajo ? Qt::SizeBDiagCursor : Qt::SizeHorCursor;
    else if (width() - 4 - x < kBordeArrastre)
        forma = y < 2 ? Qt::SizeBDiagCursor : abajo ? Qt::SizeFDiagCursor : Qt::SizeHorCursor;
    else if (y < 2 || abajo)
        forma = Qt::SizeVerCursor;
    setCursor(forma);
}

} // namespace fw::ui
