#pragma once
// The customer-order line query, "fPEDIDPED" ("Consulta de Detalle de
// Pedidos de Cliente"): the lines of LPEDIDO within ranges of delivery date,
// article, order date, customer and analysis groups (articles and
// customers), with what was ordered, shipped and is still pending in
// quantity and amount. The quantities of each row are worked out after the
// fetch (warehouse/FuncionesPedidos); a pending line a purchase-order line
// was raised for shows "Cursado a Proveedor" (blue) in EstadoExtendido and
// still counts as pending. The situation boxes filter the copy; with
// "Previstos" ticked, a firm line that follows a forecast line of the same
// article in its order is shown but not totalled.
//
// With "&Selección Múltiple" on, the marked lines can be finished: each
// becomes "Terminado" when something was shipped, "Anulado" otherwise, and
// "Anulación automática de pedido" is added to its notes (never replacing
// them). The item master opens it on its article (its edits, boxes and
// pbAplicarClick are that window's contract). The shipped detail of a
// forecast row lists every note of its order; the "Artículo" cell shows
// the row's version after its code under version control
// (TfPEDIDPED_Detalle.cpp).
#include "tools/TfConsultaDocumentos.h"

#include <QSet>

class QCheckBox;
class QLineEdit;
class QRadioButton;

class TfPEDIDPED : public TfConsultaDocumentos {
    Q_OBJECT
public:
    explicit TfPEDIDPED(QWidget* Parent = nullptr);
    ~TfPEDIDPED() override;

    static QString Titulo() { return QStringLiteral("Consulta de Detalle de Pedidos de Cliente"); }

    QLineEdit* EditDesdeFEntrega = nullptr;
    QLineEdit* EditHastaFEntrega = nullptr;
    QLineEdit* EditDesdeArticulo = nullptr;
    QLineEdit* EditHastaArticulo = nullptr;
    QLineEdit* EditDesdeFecha = nullptr;
    QLineEdit* EditHastaFecha = nullptr;
    QLineEdit* EditDesdeCliente = nullptr;
    QLineEdit* EditHastaCliente = nullptr;
    QRadioButton* PorFechaEntrega = nullptr;
    QRadioButton* PorCliente = nullptr; // the default order
    QRadioButton* PorArticulo = nullptr;
    QRadioButton* PorOF = nullptr;
    QCheckBox* Previstos = nullptr;
    QCheckBox* Pendientes = nullptr; // ticked at first
    QCheckBox* Terminados = nullptr;
    QCheckBox* Anulados = nullptr;
    QCheckBox* ValoracionMonedaBase = nullptr; // ticked; runs the query again
    QLineEdit* EditTotalCantidad = nullptr;
    QLineEdit* EditTotalCantidadEnviada = nullptr;
    QLineEdit* EditTotalCantidadPendiente = nullptr;
    QLineEdit* EditTotalImportePendiente = nullptr;
    QPushButton* pbCancelar_DarPorTerminadas = nullptr;
    QAction* VerDetalledeCantidadEnviada1 = nullptr;
    QAction* SeleccionMultiple1 = nullptr;
    QAction* DarPorTerminadas1 = nullptr;

    // The work-order range, every order at creation.
    int DesdeOrden = 0;
    int HastaOrden = 999999999;

    Q_INVOKABLE void VerDetalledeCantidadEnviada1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void SeleccionMultipleClick(QObject* Sender = nullptr);
    Q_INVOKABLE void TerminarLineasPedidoClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbAccederA_PedidosClientesClick(QObject* Sender = nullptr);
    Q_INVOKABLE void ValoracionMonedaBaseClick(QObject* Sender = nullptr);

protected:
    void IniciarSeleccion() override;
    bool ValidarRangos() override;
    QString SentenciaConsulta(QVariantList& Valores) override;
    void CalcularCamposFilas(QList<fw::dataset::TFila>& Filas) override;
    bool AceptarFila(fw::dataset::TDataSet& Fila) override;
    bool ComputarEnTotales(fw::dataset::TDataSet& Fila) override;

private:
    void MostrarArticuloConVersion();
    bool EsFilaPrevista() const;
    // "order/line" of the firm lines that follow a forecast of their
    // article in their order, left out of the totals with "Previstos".
    QSet<QString> fTrasPrevisto;
};
