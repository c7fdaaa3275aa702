#pragma once
// "Listado de Documento de Pedido a Proveedor": purchase orders printed over
// the templates of type "Pedido Proveedor". Each selected order is copied
// with its supplier, reception address, payment, currency, carrier,
// responsibility, totals, work-order and transport-document data into the
// engine's header table, and its lines (all, or the line numbers listed in
// "Líneas a Imprimir") into the line table.
//
// Callers that print one order (the order form, the mail of an order, the
// maintenance plan) fill SeleccionInicialPedidos() before opening the
// window; a caller that wants a PDF sets ImpresoraIncondicional to "PDF:"
// and the path and calls pbListarClick.
#include "purchasing/TfListadoDocumentoCompras.h"

#include <QDate>

// The preset selection of the order printout, consumed by the next window.
struct TSeleccionInicialPedidos {
    int DesdeNumeroPedido = 0;
    int HastaNumeroPedido = 0;
    QDate DesdeFecha;
    QDate HastaFecha;
    int DesdeProveedor = 0;
    int HastaProveedor = 0;
    // "Todas", or line numbers each followed by ",".
    QString LineasAImprimir;
};
TSeleccionInicialPedidos& SeleccionInicialPedidos();

class TfCCOMLDOC : public TfListadoDocumentoCompras {
    Q_OBJECT
public:
    explicit TfCCOMLDOC(QWidget* Parent = nullptr);
    static QString Titulo() { return QStringLiteral("Listado de Documento de Pedido a Proveedor"); }

    QLineEdit* DesdeNumeroPedido = nullptr;
    QLineEdit* HastaNumeroPedido = nullptr;
    QLineEdit* LineasAImprimir = nullptr;
    QLineEdit* DesdeProveedor = nullptr;
    QLineEdit* HastaProveedor = nullptr;
    QLineEdit* DesdeFecha = nullptr;
    QLineEdit* HastaFecha = nullptr;
    QComboBox* NumeroCopias = nullptr;
    QCheckBox* ListarPedidosValorados = nullptr;
    QCheckBox* ListarPedidosValoradosDependiendoProveedor = nullptr;

    Q_INVOKABLE void ListarPedidosValoradosClick(QObject* Sender = nullptr);

    // The line numbers of a "Líneas a Imprimir" text: empty for every line
    // ("Todas" or empty); the items up to the first empty one. False when
    // an item is not a whole number.
    static bool LineasSeleccionadas(const QString& Texto, QList<int>& Lineas);

    static const QList<TColumnaTemporal>& ColumnasCabecera();
    static const QList<TColumnaTemporal>& ColumnasLineas();

protected:
    void TomarPreseleccion() override;
    bool ValidarSeleccion() override;
    QString DefinicionCabecera() const override;
    QString DefinicionLineas() const override;
    QString CamposMaestros() const override { return QStringLiteral("NumeroPedido"); }
    void RellenarCabeceras(TfVAZEROVE& Impresion) override;

private:
    void RellenarCabecera(TZRBTable& Cabecera, const TFilaCompras& Pedido, bool& Valorado);
    void RellenarLineas(TZRBTable& Lineas, const TFilaCompras& Pedido, bool Valorado);
    // The SQL condition and values of the lines to print.
    QString CondicionLineasAImprimir(QVariantList& Valores) const;

    QString fPedidoValoradoProveedor;
    QString fComposicion;
    bool fUnidadAlternativa = false;
};
