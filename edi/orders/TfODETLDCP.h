#pragma once
// "Listado Comparativo de Mensajes EDI con Pedidos de Cliente": each
// delivery schedule of the message range set against the customer's
// pending order lines, over the templates of type "Mensaje DELINS C". Of the
// schedule lines due between "Desde F.Entrega" and "Hasta", each carries the
// quantity the pending order lines of its article and point hold for that
// very date; the order lines due between two schedule dates of the article
// are printed between them ("En Pedido"), those after its last date are
// not. "Incluir artículos que no vienen en el mensaje" adds the customer's
// pending order lines of other articles ("Pedido sin mensaje").
//
// The delivery-date range starts 7 days before the preset's message date
// (today without one) and ends with the month three months after it.
#include "edi/orders/TfListadoDELINS.h"

class QCheckBox;

class TfODETLDCP : public TfListadoDELINS {
    Q_OBJECT
public:
    explicit TfODETLDCP(QWidget* Parent = nullptr);
    static QString Titulo() { return QStringLiteral("Listado Comparativo de Mensajes EDI con Pedidos de Cliente"); }

    QLineEdit* DesdeFechaEntrega = nullptr;
    QLineEdit* HastaFechaEntrega = nullptr;
    QCheckBox* IncluirArticulosSinMensaje = nullptr;

protected:
    const char* TipoNumerador() const override { return "ftInteger"; }
    QList<TColumnaTemporal> ColumnasLineasPropias() const override;
    void TomarFechaMensaje(const QDateTime& Fecha) override;
    bool ValidarSeleccion() override;
    void RellenarCabeceras(TfVAZEROVE& Impresion) override;
    void RellenarLineas(TZRBTable& Lineas, const TFilaListado& Mensaje) override;

private:
    void RellenarSinMensaje(TZRBTable& Lineas, const QString& NumeroMensaje, int CodigoCliente, int& Contador);
};
