#pragma once
// The customer-offer line query, "fOCLIDOFE" ("Consulta de Detalle de
// Ofertas a Cliente"): the lines of LOFERTA with their offer's date,
// customer and request date, within ranges of offer date, article,
// customer, request date and analysis groups (articles and customers), in
// the line states ticked ("Solicitadas", "Ofertadas", "Aceptadas",
// "Denegadas", "Sustituidas"), denied lines only for the reasons chosen in
// the list (enabled while "Denegadas" is ticked; none chosen: any reason),
// with the quantity customer orders took from each line and that quantity
// at the line's price. The two state buttons pass every line the grid
// shows to "Aceptada" or "Denegada" and recompute their offers' states; the
// access button opens the offer entry on the current line's offer.
//
// A document query (tools/TfConsultaDocumentos): the run, the orderings,
// title sorts, filters and totals come from there. Every range and reason
// is bound as a value of the statement.
#include "tools/TfConsultaDocumentos.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QRadioButton;

class TfOCLIDOFE : public TfConsultaDocumentos {
    Q_OBJECT
public:
    explicit TfOCLIDOFE(QWidget* Parent = nullptr);
    ~TfOCLIDOFE() override;

    static QString Titulo() { return QStringLiteral("Consulta de Detalle de Ofertas a Cliente"); }

    QLineEdit* EditDesdeFOferta = nullptr;
    QLineEdit* EditHastaFOferta = nullptr;
    QLineEdit* EditDesdeArticulo = nullptr;
    QLineEdit* EditHastaArticulo = nullptr;
    QLineEdit* EditDesdeCliente = nullptr;
    QLineEdit* EditHastaCliente = nullptr;
    QLineEdit* EditDesdeFSolicitud = nullptr;
    QLineEdit* EditHastaFSolicitud = nullptr;
    QRadioButton* PorFechaOferta = nullptr;
    QRadioButton* PorCliente = nullptr; // the default order
    QRadioButton* PorArticulo = nullptr;
    QRadioButton* PorFechaSolicitud = nullptr;
    QCheckBox* Solicitadas = nullptr; // ticked at first
    QCheckBox* Ofertadas = nullptr; // ticked at first
    QCheckBox* Aceptadas = nullptr;
    QCheckBox* Denegadas = nullptr;
    QCheckBox* Sustituidas = nullptr;
    // The reasons of denial, "code - description", all chosen at first.
    QListWidget* ListaMotivos = nullptr;
    QPushButton* pbCancelar_PasarADenegadas = nullptr;
    QPushButton* pbConfirmar_PasarAAceptadas = nullptr;
    QLineEdit* EditTotalCantidadOfertada = nullptr;
    QLineEdit* EditTotalImporteOfertado = nullptr;
    QLineEdit* EditTotalCantidadAceptada = nullptr;
    QLineEdit* EditTotalImporteAceptado = nullptr;
    QLineEdit* EditTotalLineas = nullptr; // the rows shown, whatever the totals button
    // The current line's description and customer, read-only.
    QLineEdit* EditDescripcion = nullptr;
    QLineEdit* EditCodigoCliente = nullptr;
    QLineEdit* EditNombre = nullptr;

    // A state box: its checks told, the reasons enabled with "Denegadas",
    // the query run again.
    Q_INVOKABLE void EstadoClick(QObject* Sender = nullptr);
    // Both state buttons: every line the grid shows passes to "Aceptada"
    // (pbConfirmar_PasarAAceptadas) or "Denegada", after the question.
    Q_INVOKABLE void pbPasarAOtroEstadoClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbAccederA_InformeInspeccionClick(QObject* Sender = nullptr);

protected:
    void AbrirTablasConsulta() override;
    void IniciarSeleccion() override;
    bool ValidarRangos() override;
    QString SentenciaConsulta(QVariantList& Valores) override;
    bool AceptarFila(fw::dataset::TDataSet& Fila) override;
    void TrasCalcularTotales() override;

private:
    void MostrarLineaActual();
};
