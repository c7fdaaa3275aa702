#pragma once
// The supplier-offer query, "fOPROCOFE" ("Consulta de Ofertas de
// Proveedor"): the offers of OFERTAP within ranges of supplier, our
// reference, offer date, validity date and number, in the situations
// ticked ("Ofertadas", "Resueltas") and of suppliers within analysis-group
// ranges, with each offer's tax base and total, in the base currency
// ("Valoración en Moneda Base") or in the offer's own. Resolved offers are
// written in red. The access button opens the offer entry on the current
// offer; the grid's pop-up menu shows the offer's lines ("&Ver Detalle de
// Oferta").
//
// A document query (tools/TfConsultaDocumentos): the run, the orderings,
// title sorts, filters and totals come from there. The ranges are checked
// and bound as values of the statement, never written into it.
#include "tools/TfConsultaDocumentos.h"

#include <QHash>

class QAction;
class QCheckBox;
class QLineEdit;
class QRadioButton;

class TfOPROCOFE : public TfConsultaDocumentos {
    Q_OBJECT
public:
    explicit TfOPROCOFE(QWidget* Parent = nullptr);
    ~TfOPROCOFE() override;

    static QString Titulo() { return QStringLiteral("Consulta de Ofertas de Proveedor"); }

    QLineEdit* EditDesdeProveedor = nullptr;
    QLineEdit* EditHastaProveedor = nullptr;
    QLineEdit* EditDesdeNuestraReferencia = nullptr;
    QLineEdit* EditHastaNuestraReferencia = nullptr;
    QLineEdit* EditDesdeFOferta = nullptr;
    QLineEdit* EditHastaFOferta = nullptr;
    QLineEdit* EditDesdeFValidez = nullptr;
    QLineEdit* EditHastaFValidez = nullptr;
    QLineEdit* EditDesdeOferta = nullptr;
    QLineEdit* EditHastaOferta = nullptr;
    QRadioButton* PorProveedor = nullptr; // the default order
    QRadioButton* PorFechaOferta = nullptr;
    QRadioButton* PorFechaValidez = nullptr;
    QRadioButton* PorNumeroOferta = nullptr;
    QRadioButton* PorNuestraReferencia = nullptr;
    QCheckBox* Ofertadas = nullptr; // ticked at first
    QCheckBox* Resueltas = nullptr;
    QCheckBox* ValoracionEnMonedaBase = nullptr; // ticked at first
    QLineEdit* EditTotalBaseImponible = nullptr;
    QLineEdit* EditTotalTotalOferta = nullptr;

    QAction* VerDetalledeOferta = nullptr;

    Q_INVOKABLE void pbAccederA_IntroduccionOfertasClick(QObject* Sender = nullptr);
    // The lines of the current row's offer in the detail window.
    Q_INVOKABLE void VerDetalledeOfertaClick(QObject* Sender = nullptr);

protected:
    void IniciarSeleccion() override;
    bool ValidarRangos() override;
    QString SentenciaConsulta(QVariantList& Valores) override;
    void CalcularCamposFilas(QList<fw::dataset::TFila>& Filas) override;
    bool AceptarFila(fw::dataset::TDataSet& Fila) override;

private:
    QHash<int, QString> fAbreviaturas;
};
