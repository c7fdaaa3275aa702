#pragma once
// The non-conformity query, "fCALICINC" ("Consulta de Informes de No
// Conformidad"): the reports of NOCONFM within ranges of number, document
// and date, in the situations and of the kinds ticked, with the names,
// related documents and quantities the reports only hold as codes, an
// optional total of the non-conforming quantity, and the entry window
// opened on the report of the row. A report whose document is an
// inspection report shows only when that report's document lies within the
// "Doc.Relacionado" range.
//
// A document query (tools/TfConsultaDocumentos): the ranges bound, the
// report numbers as whole numbers; a text filter set on the rows (by the
// user's filter dialog or by another window, as the inspection reports do
// for an article) applies to every run until it is cancelled.
#include "tools/TfConsultaDocumentos.h"

class QCheckBox;
class QLineEdit;

class TfCALICINC : public TfConsultaDocumentos {
    Q_OBJECT
public:
    explicit TfCALICINC(QWidget* Parent = nullptr);
    ~TfCALICINC() override;

    static QString Titulo() { return QStringLiteral("Consulta de Informes de No Conformidad"); }

    QLineEdit* EditDesdeInforme = nullptr;
    QLineEdit* EditHastaInforme = nullptr;
    QLineEdit* EditDesdeDocumento = nullptr;
    QLineEdit* EditHastaDocumento = nullptr;
    QLineEdit* EditDesdeFecha = nullptr;
    QLineEdit* EditHastaFecha = nullptr;
    QLineEdit* EditDesdeDocRelacionado = nullptr;
    QLineEdit* EditHastaDocRelacionado = nullptr;
    QCheckBox* Resueltos = nullptr; // off at first
    QCheckBox* NoResueltos = nullptr; // ticked at first
    QCheckBox* Inutilidad = nullptr; // the kinds, all ticked at first
    QCheckBox* Recuperable = nullptr;
    QCheckBox* Retenida = nullptr;
    QCheckBox* Normal = nullptr;
    QCheckBox* Improcedente = nullptr;
    QLineEdit* EditTotalCantidad = nullptr;

    // Applies the selection and orders the rows by report number.
    Q_INVOKABLE void pbAplicarClick(QObject* Sender = nullptr) override;
    // A situation or kind box runs the query again.
    Q_INVOKABLE void SeleccionClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbAccederA_IntroduccionNoConformidadClick(QObject* Sender = nullptr);

    // The reports of an article, resolved ones too: the rows' text filter
    // "CodigoArticulo = '<article>'", "Resueltos" ticked, and the selection
    // applied.
    void ConsultarArticulo(const QString& CodigoArticulo);
    // What the inspection reports offer after a post: when the article has
    // non-conformities, asks "¡El Artículo <article> tiene No Conformidades!
    // ¿Desea Consultarlas?" (default "NO") and, on "SI" and with the right
    // to this query, opens it on the article. True when it was opened.
    static bool OfrecerNoConformidadesArticulo(const QString& CodigoArticulo);

protected:
    void IniciarSeleccion() override;
    bool ValidarRangos() override;
    QString SentenciaConsulta(QVariantList& Valores) override;
    void CalcularCampos(fw::dataset::TFila& Fila) override;
    bool AceptarFila(fw::dataset::TDataSet& Fila) override;
};
