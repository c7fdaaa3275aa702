#pragma once
// The purchase-order line query, "fCCOMDPED" ("Consulta de Detalle de
// Pedidos a Proveedor"): the lines of LPEDIDOC within ranges of delivery
// date, supplier, order date and article, in the situations ticked
// ("Previstos", "Pendientes", "Terminados", "Anulados") and of articles and
// suppliers within analysis-group ranges, with what was received and what
// is still to receive. A line of a subcontracted operation ("OF:" order /
// sequence) is shown as the operation's component article, and the article
// range applies to that component. A planned line of an order that has
// lines in other states is listed but left out of the totals. The grid's
// "&Ver Detalle de Cantidad Recibida" shows the receipts of the current
// line (of its whole order for a planned line, which stands for the order
// rather than for one delivery). The item
// master opens it on its article (its edits, boxes and pbAplicarClick are
// that window's contract).
#include "tools/TfConsultaDocumentos.h"

#include <QHash>

class QAction;
class QCheckBox;
class QLineEdit;
class QRadioButton;

class TfCCOMDPED : public TfConsultaDocumentos {
    Q_OBJECT
public:
    explicit TfCCOMDPED(QWidget* Parent = nullptr);
    ~TfCCOMDPED() override;

    static QString Titulo() { return QStringLiteral("Consulta de Detalle de Pedidos a Proveedor"); }

    QLineEdit* EditDesdeFEntrega = nullptr;
    QLineEdit* EditHastaFEntrega = nullptr;
    QLineEdit* EditDesdeProveedor = nullptr;
    QLineEdit* EditHastaProveedor = nullptr;
    QLineEdit* EditDesdeFecha = nullptr;
    QLineEdit* EditHastaFecha = nullptr;
    QLineEdit* EditDesdeArticulo = nullptr;
    QLineEdit* EditHastaArticulo = nullptr;
    QRadioButton* PorFechaEntrega = nullptr;
    QRadioButton* PorProveedor = nullptr; // the default order
    QRadioButton* PorArticulo = nullptr;
    QRadioButton* PorDestino = nullptr;
    QCheckBox* Previstos = nullptr; // ticked at first
    QCheckBox* Pendientes = nullptr; // ticked at first
    QCheckBox* Terminados = nullptr;
    QCheckBox* Anulados = nullptr;
    QLineEdit* EditTotalCantidad = nullptr;
    QLineEdit* EditTotalCantidadRecibida = nullptr;
    QLineEdit* EditTotalCantidadPendiente = nullptr;
    QLineEdit* EditTotalImportePendiente = nullptr;
    QAction* VerDetalledeCantidadRecibida1 = nullptr;

    Q_INVOKABLE void PrevistosClick(QObject* Sender = nullptr);
    Q_INVOKABLE void PendientesClick(QObject* Sender = nullptr);
    Q_INVOKABLE void TerminadosClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbAccederA_InformeInspeccionClick(QObject* Sender = nullptr);
    Q_INVOKABLE void VerDetalledeCantidadRecibida1Click(QObject* Sender = nullptr);

protected:
    void IniciarSeleccion() override;
    bool ValidarRangos() override;
    QString SentenciaConsulta(QVariantList& Valores) override;
    void CalcularCampos(fw::dataset::TFila& Fila) override;
    bool AceptarFila(fw::dataset::TDataSet& Fila) override;
    bool ComputarEnTotales(fw::dataset::TDataSet& Fila) override;

private:
    QHash<int, QString> fNombres;
    QHash<int, bool> fComputables;
};
