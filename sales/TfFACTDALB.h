#pragma once
// The delivery-note line query, "fFACTDALB" ("Consulta de Detalle de
// Albaranes"): the lines of LALBARAN with their note's date, customer,
// currency and order reference, within ranges of note date, customer, note
// number, article and analysis groups (articles and customers), of one
// kind of note (ordinary, consignment or both, when the warehouse keeps
// warehouses), pending or invoiced, valued in the base currency (the
// note's rate) or in the note's own. Read-only: the access button opens
// the delivery-note entry on the current line's note. The item window and
// others fill its ranges and press "Aplicar".
//
// A document query (tools/TfConsultaDocumentos): the run, the orderings,
// title sorts, filters and totals come from there. Every range is bound as
// a value of the statement.
#include "tools/TfConsultaDocumentos.h"

class QComboBox;

class TfFACTDALB : public TfConsultaDocumentos {
    Q_OBJECT
public:
    explicit TfFACTDALB(QWidget* Parent = nullptr);
    ~TfFACTDALB() override;

    static QString Titulo() { return QStringLiteral("Consulta de Detalle de Albaranes"); }

    QLineEdit* EditDesdeFAlbaran = nullptr;
    QLineEdit* EditHastaFAlbaran = nullptr;
    QLineEdit* EditDesdeCliente = nullptr;
    QLineEdit* EditHastaCliente = nullptr;
    QLineEdit* EditDesdeAlbaran = nullptr;
    QLineEdit* EditHastaAlbaran = nullptr;
    QLineEdit* EditDesdeArticulo = nullptr;
    QLineEdit* EditHastaArticulo = nullptr;
    QComboBox* TipoAlbaranes = nullptr; // "Normales", "Consignacion", "Todos"
    QRadioButton* PorFechaAlbaran = nullptr;
    QRadioButton* PorCliente = nullptr; // the default order
    QRadioButton* PorNumeroAlbaran = nullptr;
    QRadioButton* PorArticulo = nullptr;
    QCheckBox* Pendientes = nullptr; // ticked at first
    QCheckBox* Facturados = nullptr;
    QCheckBox* ValoracionEnMonedaBase = nullptr; // ticked at first
    QLineEdit* EditTotalCantidad = nullptr;
    QLineEdit* EditTotalPrecio = nullptr;
    QLineEdit* EditTotalImporte = nullptr;
    // The current line's customer name, order reference and warehouse.
    QLineEdit* EditNombre = nullptr;
    QLineEdit* EditSuPedido = nullptr;
    QLineEdit* EditCodigoAlmacenSalida = nullptr;
    QLineEdit* EditNombreAlmacenSalida = nullptr;

    Q_INVOKABLE void TipoAlbaranesChange(QObject* Sender = nullptr);
    Q_INVOKABLE void pbAccederA_IntroduccionAlbaranesClick(QObject* Sender = nullptr);

protected:
    void IniciarSeleccion() override;
    bool ValidarRangos() override;
    QString SentenciaConsulta(QVariantList& Valores) override;
    void CalcularCamposFilas(QList<fw::dataset::TFila>& Filas) override;
    bool AceptarFila(fw::dataset::TDataSet& Fila) override;
    void TrasCalcularTotales() override;

private:
    void MostrarLineaActual();
    // The decimals of the last run's valuation, and whether every line had
    // the same.
    int fDecimalesTotales = -1;
    bool fTodasMismosDecimales = true;
};
