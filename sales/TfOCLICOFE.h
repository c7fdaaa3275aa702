#pragma once
// The customer-offer query, "fOCLICOFE" ("Consulta de Ofertas a Cliente"):
// the offers of OFERTA within ranges of offer date, customer, number,
// request date and customers' analysis groups, in the overall states
// ticked ("Ofertadas", "Sustituidas", "Solicitadas", "Resueltas"), with each
// offer's tax base and total worked out after the rows are read (in the
// base currency with "Valoración en Moneda Base", in the offer's own
// otherwise), its revisions counted and "*" under "Rev." for an offer that
// revises another or is revised. The grid's pop-up menu shows the offer's
// lines and its revision history; the access button opens the offer entry
// on the current offer.
//
// The same window shows the revision history of one offer
// (TMDOfertas::VerHistorialRevisionesOferta prepares it with
// PrepararHistorial): that offer and every offer that revises it, whatever
// their ranges, the selection locked.
//
// A document query (tools/TfConsultaDocumentos): the run, the orderings,
// title sorts, filters and totals come from there. The ranges are checked
// and bound as values of the statement, never written into it; an empty
// request-date bound leaves that end open.
#include "tools/TfConsultaDocumentos.h"

#include <QDateTime>

class QAction;
class QCheckBox;
class QLineEdit;
class QRadioButton;

class TfOCLICOFE : public TfConsultaDocumentos {
    Q_OBJECT
public:
    explicit TfOCLICOFE(QWidget* Parent = nullptr);
    ~TfOCLICOFE() override;

    static QString Titulo() { return QStringLiteral("Consulta de Ofertas a Cliente"); }

    QLineEdit* EditDesdeFOferta = nullptr;
    QLineEdit* EditHastaFOferta = nullptr;
    QLineEdit* EditDesdeCliente = nullptr;
    QLineEdit* EditHastaCliente = nullptr;
    QLineEdit* EditDesdeOferta = nullptr;
    QLineEdit* EditHastaOferta = nullptr;
    QLineEdit* EditDesdeFSolicitud = nullptr;
    QLineEdit* EditHastaFSolicitud = nullptr;
    QRadioButton* PorFechaOferta = nullptr;
    QRadioButton* PorCliente = nullptr; // the default order
    QRadioButton* PorNumeroOferta = nullptr;
    QRadioButton* PorFechaSolicitud = nullptr;
    QCheckBox* Ofertadas = nullptr; // ticked at first
    QCheckBox* Sustituidas = nullptr;
    QCheckBox* Solicitadas = nullptr; // ticked at first
    QCheckBox* Resueltas = nullptr;
    QCheckBox* ValoracionEnMonedaBase = nullptr; // ticked at first
    QLineEdit* EditTotalBaseImponible = nullptr;
    QLineEdit* EditTotalTotalOferta = nullptr;

    QAction* VerDetalledeOferta = nullptr;
    QAction* VerRevisionesdeOferta = nullptr;

    // The revision-history mode: the offer and its revisions only.
    bool VerSoloRevisionesOferta = false;

    Q_INVOKABLE void pbAccederA_IntroduccionOfertasClick(QObject* Sender = nullptr);
    // The lines of the current row's offer in the detail window.
    Q_INVOKABLE void VerDetalledeOfertaClick(QObject* Sender = nullptr);
    // The revision history of the current row's offer, in another window.
    Q_INVOKABLE void VerRevisionesdeOfertaClick(QObject* Sender = nullptr);

    // The window made the history of offer Numero (its dates the lower
    // bounds of the ranges): all situations, by number, the selection
    // locked; then the selection applied.
    void PrepararHistorial(int Numero, const QDateTime& FechaOferta, const QDateTime& FechaSolicitud);

protected:
    void IniciarSeleccion() override;
    bool ValidarRangos() override;
    QString SentenciaConsulta(QVariantList& Valores) override;
    void CalcularCamposFilas(QList<fw::dataset::TFila>& Filas) override;
    bool AceptarFila(fw::dataset::TDataSet& Fila) override;

private:
};
