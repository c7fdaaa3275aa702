#pragma once
// "Exportación de Mensajes EDI de Respuesta de Pedidos de Cliente": the
// order response (ORDRSP, EDIFACT) of a customer's orders written as EDI
// files with line breaks, one file per order, from the customer's
// configuration; the written file sent to the customer's mailbox on the
// e-document platform. A run goes on after an order that fails and reports
// every order at its end.
//
// The customer-order window hands its order through
// PreseleccionRespuestaEDI() (sales/PreseleccionesEDI.h), taken when the
// form is created.
#include "shipping/edi-export/TfExportacionEDI.h"

#include <QString>

class QLineEdit;
class QRadioButton;

class TfODETEORS : public TfExportacionEDI {
    Q_OBJECT
public:
    explicit TfODETEORS(QWidget* Parent = nullptr);
    ~TfODETEORS() override;

    static QString Titulo() { return QStringLiteral("Exportación de Mensajes EDI de Respuesta de Pedidos de Cliente"); }

    // ---- Components ----
    QLineEdit* DesdeNumeroRegistro = nullptr;
    QLineEdit* HastaNumeroRegistro = nullptr;
    QLineEdit* DesdeFechaPedido = nullptr;
    QLineEdit* HastaFechaPedido = nullptr;
    QRadioButton* rbEDIFACT = nullptr;

    // ---- Published handlers ----
    Q_INVOKABLE void FormCreate(QObject* Sender = nullptr);
    Q_INVOKABLE void EditCodigoClienteChange(QObject* Sender = nullptr);
    Q_INVOKABLE void rbEDIFACTClick(QObject* Sender = nullptr);
    Q_INVOKABLE void DesdeNumeroRegistroExit(QObject* Sender = nullptr);
    Q_INVOKABLE void pbExaminarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbGenerarClick(QObject* Sender = nullptr);

private:
    void CrearComponentes();
    void ProponerNombreFichero(bool ConCIF);
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;
};
