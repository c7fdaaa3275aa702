#pragma once
// The purchase-order query, "fCCOMCPED" ("Consulta de Pedidos a
// Proveedor"): the orders of PEDIDOC within ranges of order date, supplier
// and number, in the situations ticked ("Pendientes", "Terminados",
// "Anulados") and of suppliers within analysis-group ranges, with each
// order's tax base and total from the purchasing data module's totals, in
// the base currency ("Valoración en Moneda Base") or in the order's own.
// Planned orders are written in green, finished ones in red, cancelled
// ones in grey. A change of situation or of valuation runs it again. The
// access button opens the order entry on the current order; the grid's
// "&Ver Detalle de Pedido" shows the current order's lines.
//
// A document query (tools/TfConsultaDocumentos); ranges bound, never
// written into the statement.
#include "tools/TfConsultaDocumentos.h"

#include <QHash>

class QAction;
class QCheckBox;
class QLineEdit;
class QRadioButton;

class TfCCOMCPED : public TfConsultaDocumentos {
    Q_OBJECT
public:
    explicit TfCCOMCPED(QWidget* Parent = nullptr);
    ~TfCCOMCPED() override;

    static QString Titulo() { return QStringLiteral("Consulta de Pedidos a Proveedor"); }

    QLineEdit* EditDesdeFPedido = nullptr;
    QLineEdit* EditHastaFPedido = nullptr;
    QLineEdit* EditDesdeProveedor = nullptr;
    QLineEdit* EditHastaProveedor = nullptr;
    QLineEdit* EditDesdePedido = nullptr;
    QLineEdit* EditHastaPedido = nullptr;
    QRadioButton* PorFechaPedido = nullptr;
    QRadioButton* PorProveedor = nullptr; // the default order
    QRadioButton* PorNumeroPedido = nullptr;
    QCheckBox* Pendientes = nullptr; // ticked at first
    QCheckBox* Terminados = nullptr;
    QCheckBox* Anulados = nullptr;
    QCheckBox* ValoracionEnMonedaBase = nullptr; // ticked at first
    QLineEdit* EditTotalBaseImponible = nullptr;
    QLineEdit* EditTotalTotalPedido = nullptr;
    QAction* VerDetalledePedido = nullptr;

    Q_INVOKABLE void PendientesClick(QObject* Sender = nullptr);
    Q_INVOKABLE void TerminadosClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbAccederA_IntroduccionPedidoClick(QObject* Sender = nullptr);
    Q_INVOKABLE void VerDetalledePedidoClick(QObject* Sender = nullptr);

protected:
    void IniciarSeleccion() override;
    bool ValidarRangos() override;
    QString SentenciaConsulta(QVariantList& Valores) override;
    void CalcularCamposFilas(QList<fw::dataset::TFila>& Filas) override;

private:
    QHash<int, QString> fAbreviaturas;
};
