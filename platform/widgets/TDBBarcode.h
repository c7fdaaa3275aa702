#pragma once
// The linear barcode component as a control of a form: it shows its symbol
// (platform/barcode's TPrintBarcode drawing on its own canvas), follows a
// dataset field through its data source, and, being designable, the user
// moves it by dragging its inside and resizes it by dragging an edge or a
// corner, a rubber band on the parent showing where it goes. It never
// writes the field.
#include "platform/barcode/TPrintBarcode.h"
#include "platform/widgets/TFieldDataLink.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

namespace fw::ui {

class TDBBarcode : public QWidget {
    Q_OBJECT
public:
    explicit TDBBarcode(QWidget* Parent = nullptr);
    ~TDBBarcode() override;

    // The component behind the control: its type, text, colours and zones.
    // A change made there shows once Redibujar is called; the setters below
    // redraw by themselves.
    fw::barcode::TPrintBarcode& Codigo() { return codigo_; }
    const fw::barcode::TPrintBarcode& Codigo() const { return codigo_; }
    QString Text() const { return codigo_.Text(); }
    void SetText(const QString& Valor);
    fw::barcode::TBarCodeType BarCodeType() const { return codigo_.BarCodeType(); }
    void SetBarCodeType(fw::barcode::TBarCodeType Valor);
    void SetBarColor(const QColor& Valor);
    // Draws the symbol again at the control's size; a symbol that sizes
    // itself (EAN with AutoSizing, Code 128, PostNet, the marks) gives the
    // control its size.
    void Redibujar();

    fw::dataset::TDataSource* DataSource() const { return link_->DataSource(); }
    void SetDataSource(fw::dataset::TDataSource* Valor) { link_->SetDataSource(Valor); }
    QString DataField() const { return link_->DataField(); }
    void SetDataField(const QString& Valor) { link_->SetDataField(Valor); }
    fw::dataset::TField* Field() const { return link_->Field(); }

    // Always on: the user may move and resize the control with the mouse.
    bool Designable() const { return designable_; }

protected:
    void paintEvent(QPaintEvent* Evento) override;
    void resizeEvent(QResizeEvent* Evento) override;
    void moveEvent(QMoveEvent* Evento) override;
    void mousePressEvent(QMouseEvent* Evento) override;
    void mouseMoveEvent(QMouseEvent* Evento) override;
    void mouseReleaseEvent(QMouseEvent* Evento) override;

private:
    void SincronizarLimites();
    void PonerCursor(const QPoint& Punto);
    void TerminarArrastre();

    fw::barcode::TPrintBarcode codigo_;
    TFieldDataLink* link_;
    const bool designable_ = true;
    bool redibujando_ = false;
    // A drag: the bounds (in the parent) and the mouse (in the control)
    // when it began, the bounds it has reached, and which edges it moves.
    bool arrastrando_ = false;
    QRect inicio_, nuevo_;
    QPoint inicioRaton_;
    bool moverIzquierda_ = false, moverArriba_ = false, moverDerecha_ = false, moverAbajo_ = false,
         moverTodo_ = false;
    QPointer<QWidget> banda_; // the rubber band's overlay on the parent
};

} // namespace fw::ui
