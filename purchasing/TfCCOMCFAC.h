#pragma once
// "Consulta de Facturas de Compras": purchase invoices (FACTURAC) by
// supplier, invoice number, date and analysis group, posted or not, their
// amounts in the invoice's currency or in the base currency, the totals,
// and the receipt lines of an invoice ("&Ver Detalle de Albarán"). Posted
// invoices are red.
#include "tools/TfConsultaDocumentos.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

class TfCCOMCFAC : public TfConsultaDocumentos {
    Q_OBJECT
public:
    explicit TfCCOMCFAC(QWidget* Parent = nullptr);
    ~TfCCOMCFAC() override;

    static QString Titulo() { return QStringLiteral("Consulta de Facturas de Compras"); }

    QLineEdit* EditDesdeFFactura = nullptr;
    QLineEdit* EditHastaFFactura = nullptr;
    QLineEdit* EditDesdeProveedor = nullptr;
    QLineEdit* EditHastaProveedor = nullptr;
    QLineEdit* EditDesdeFactura = nullptr;
    QLineEdit* EditHastaFactura = nullptr;
    QRadioButton* PorFechaFactura = nullptr;
    QRadioButton* PorProveedor = nullptr; // the default order
    QRadioButton* PorNumeroFactura = nullptr;
    QCheckBox* Contabilizadas = nullptr;
    QCheckBox* SinContabilizar = nullptr;
    QCheckBox* ValoracionEnMonedaBase = nullptr;
    QAction* VerDetalledeAlbaran = nullptr;

    // The receipt lines of the current invoice in the detail window.
    Q_INVOKABLE void VerDetalledeAlbaranClick(QObject* Sender = nullptr);
    // The invoice record opened on the current invoice.
    Q_INVOKABLE void pbAccederA_HistoricoFacturaClick(QObject* Sender = nullptr);

protected:
    void IniciarSeleccion() override;
    bool ValidarRangos() override;
    QString SentenciaConsulta(QVariantList& Valores) override;
    void CalcularCampos(fw::dataset::TFila& Fila) override;
    bool AceptarFila(fw::dataset::TDataSet& Fila) override;
};
