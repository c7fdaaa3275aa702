#pragma once
// The supplier-offer line query, "fOPRODOFE" ("Consulta de Detalle de
// Ofertas de Proveedor"): the lines of LOFERTAP with their offer's
// reference, supplier and validity, within ranges of offer date, article,
// supplier, validity date and our reference, in the states ticked
// ("Ofertadas", "Aceptadas", "Denegadas"), with the quantity purchase
// orders took from each line and its amount at the line's price and
// discounts. A line of a subcontracted operation ("OF:" order / sequence)
// is shown as the operation's component article and the article range
// applies to that component. The item master opens it on its article (its
// edits, boxes and pbAplicarClick are that window's contract).
#include "tools/TfConsultaDocumentos.h"

#include <QHash>

class QCheckBox;
class QLineEdit;
class QRadioButton;

class TfOPRODOFE : public TfConsultaDocumentos {
    Q_OBJECT
public:
    explicit TfOPRODOFE(QWidget* Parent = nullptr);
    ~TfOPRODOFE() override;

    static QString Titulo() { return QStringLiteral("Consulta de Detalle de Ofertas de Proveedor"); }

    QLineEdit* EditDesdeFOferta = nullptr;
    QLineEdit* EditHastaFOferta = nullptr;
    QLineEdit* EditDesdeArticulo = nullptr;
    QLineEdit* EditHastaArticulo = nullptr;
    QLineEdit* EditDesdeProveedor = nullptr;
    QLineEdit* EditHastaProveedor = nullptr;
    QLineEdit* EditDesdeFValidez = nullptr;
    QLineEdit* EditHastaFValidez = nullptr;
    QLineEdit* EditDesdeNuestraReferencia = nullptr;
    QLineEdit* EditHastaNuestraReferencia = nullptr;
    QRadioButton* PorProveedor = nullptr; // the default order
    QRadioButton* PorNuestraReferencia = nullptr;
    QRadioButton* PorFechaOferta = nullptr;
    QRadioButton* PorArticulo = nullptr;
    QRadioButton* PorFechaValidez = nullptr;
    QCheckBox* Ofertadas = nullptr; // ticked at first
    QCheckBox* Aceptadas = nullptr;
    QCheckBox* Denegadas = nullptr;
    QLineEdit* EditTotalCantidadOfertada = nullptr;
    QLineEdit* EditTotalImporteOfertado = nullptr;
    QLineEdit* EditTotalCantidadAceptada = nullptr;
    QLineEdit* EditTotalImporteAceptado = nullptr;

    Q_INVOKABLE void pbSituacionClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbAccederA_IntroduccionClick(QObject* Sender = nullptr);

protected:
    void IniciarSeleccion() override;
    bool ValidarRangos() override;
    QString SentenciaConsulta(QVariantList& Valores) override;
    void CalcularCampos(fw::dataset::TFila& Fila) override;
    bool AceptarFila(fw::dataset::TDataSet& Fila) override;

private:
    QHash<int, QString> fNombres;
};
