#pragma once
// "Listado de Facturas de Compras": purchase invoices (FACTURAC) printed
// over the templates of type "Factura Proveedor", one document per
// invoice with its receipt lines under a heading for each receipt and each
// order, and up to six due dates (from the seventh on, the sixth place
// sums the rest). The receipt window and the invoice record open it preset
// on one invoice (ValoresInicialesPrograma: invoices from and to, suppliers
// from and to, dates from and to).
#include "purchasing/TfListadoDocumentoCompras.h"

class TfCCOMLFAC : public TfListadoDocumentoCompras {
    Q_OBJECT
public:
    explicit TfCCOMLFAC(QWidget* Parent = nullptr);
    static QString Titulo() { return QStringLiteral("Listado de Facturas de Compras"); }

    QLineEdit* DesdeFactura = nullptr;
    QLineEdit* HastaFactura = nullptr;
    QLineEdit* DesdeProveedor = nullptr;
    QLineEdit* HastaProveedor = nullptr;
    QLineEdit* DesdeFecha = nullptr;
    QLineEdit* HastaFecha = nullptr;

protected:
    void TomarPreseleccion() override;
    bool ValidarSeleccion() override;
    bool HayDatos() override { return TablaConDatos(QStringLiteral("FACTURAC")); }
    QString DefinicionCabecera() const override;
    QString DefinicionLineas() const override;
    QString CamposMaestros() const override { return QStringLiteral("CodigoProveedor;NumeroFactura"); }
    void RellenarCabeceras(TfVAZEROVE& Impresion) override;

private:
    // The invoice's lines; the receipt read last gives the header its
    // carrier, packaging and weights.
    void RellenarLineas(TZRBTable& Lineas, int CodigoProveedor, const QString& NumeroFactura,
                        const QString& Composicion, TFilaCompras& UltimaEntrada);
};
