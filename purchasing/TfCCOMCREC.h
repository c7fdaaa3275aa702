#pragma once
// The receipt-line query, "fCCOMCREC" ("Consulta de Registros de Entrada"):
// the lines of LENTRADA with their receipt's date, delivery note, currency
// and rate, within ranges of supplier, receipt date, article and purchase
// order, pending invoicing or invoiced. A line of a subcontracted operation
// ("OF:" order / sequence) is shown as the operation's component article,
// and the article range applies to that component. Invoiced lines are red,
// subcontracted ones blue in the article column. The item master and the
// supplier master open it preset (its edits, boxes and pbAplicarClick are
// their contract).
#include "tools/TfConsultaDocumentos.h"

#include <QHash>

class QCheckBox;
class QLineEdit;
class QRadioButton;

class TfCCOMCREC : public TfConsultaDocumentos {
    Q_OBJECT
public:
    explicit TfCCOMCREC(QWidget* Parent = nullptr);
    ~TfCCOMCREC() override;

    static QString Titulo() { return QStringLiteral("Consulta de Registros de Entrada"); }

    QLineEdit* DesdeProveedor = nullptr;
    QLineEdit* HastaProveedor = nullptr;
    QLineEdit* DesdeFecha = nullptr;
    QLineEdit* HastaFecha = nullptr;
    QLineEdit* DesdeArticulo = nullptr;
    QLineEdit* HastaArticulo = nullptr;
    QLineEdit* DesdePedido = nullptr;
    QLineEdit* HastaPedido = nullptr;
    QRadioButton* PorFechaEntrada = nullptr;
    QRadioButton* PorProveedor = nullptr; // the default order
    QRadioButton* PorArticulo = nullptr;
    QRadioButton* PorDestino = nullptr;
    QCheckBox* Pendientes = nullptr; // ticked at first
    QCheckBox* Facturados = nullptr;
    QLineEdit* EditTotalCantidad = nullptr;
    QLineEdit* EditTotalImporte = nullptr; // in the base currency

    Q_INVOKABLE void pbAccederA_IntroduccionRegistrosEntradaClick(QObject* Sender = nullptr);

protected:
    void IniciarSeleccion() override;
    bool ValidarRangos() override;
    QString SentenciaConsulta(QVariantList& Valores) override;
    void CalcularCampos(fw::dataset::TFila& Fila) override;
    bool AceptarFila(fw::dataset::TDataSet& Fila) override;

private:
    QHash<QString, QString> fComponentes;
};
