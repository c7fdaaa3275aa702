#pragma once
// "Listado de Documento de Mensaje EDI de Pedido de Cliente": each delivery
// schedule of the message range with its lines, over the templates of type
// "Mensaje DELINS". The article, its description and the last delivery
// note stand on the first line of each run of the same alternative code and
// point; "Solo Atrasos y Urgentes" lists only the overdue and urgent lines;
// an overdue line carries the quantity the customer's pending order lines of
// the article due by the message date still have to ship.
#include "edi/orders/TfListadoDELINS.h"

class QCheckBox;

class TfODETLDEL : public TfListadoDELINS {
    Q_OBJECT
public:
    explicit TfODETLDEL(QWidget* Parent = nullptr);
    static QString Titulo() { return QStringLiteral("Listado de Documento de Mensaje EDI de Pedido de Cliente"); }

    QCheckBox* SoloAtrasosUrgentes = nullptr;

    // What the customer's pending order lines of the article due on or
    // before the date still have to ship (any delivery point).
    static double CantidadAtrasada(int CodigoCliente, const QString& CodigoArticulo, const QDateTime& Fecha);

protected:
    const char* TipoNumerador() const override { return "ftSmallint"; }
    QList<TColumnaTemporal> ColumnasLineasPropias() const override;
    void RellenarLineas(TZRBTable& Lineas, const TFilaListado& Mensaje) override;
};
