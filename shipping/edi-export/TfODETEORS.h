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
#include "platform/widgets/TForm.h"

#include <QString>
#include <QStringList>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TfODETEORS : public fw::ui::TForm {
    Q_OBJECT
public:
    explicit TfODETEORS(QWidget* Parent = nullptr);
    ~TfODETEORS() override;

    static QString Titulo() { return QStringLiteral("Exportación de Mensajes EDI de Respuesta de Pedidos de Cliente"); }

    // ---- Components ----
    QLineEdit* EditCodigoCliente = nullptr; // F2 or double click searches
    QLineEdit* EditNombreCliente = nullptr;
    QLineEdit* EditCIFCliente = nullptr;
    QLineEdit* DesdeNumeroRegistro = nullptr;
    QLineEdit* HastaNumeroRegistro = nullptr;
    QLineEdit* DesdeFechaPedido = nullptr;
    QLineEdit* HastaFechaPedido = nullptr;
    QComboBox* EditCodigoConfiguracionMensaje = nullptr; // Descripcion shown, Codigo kept
    QLineEdit* EditNombreFicheroMensajeEDI = nullptr;
    QRadioButton* rbEDIFACT = nullptr;
    QPushButton* pbExaminar = nullptr;
    QPushButton* pbGenerar = nullptr;
    QPushButton* pbEnviar_GaiaNet = nullptr;
    QPushButton* pbSalir = nullptr;
    QLabel* StatusBar1 = nullptr;

    QString CodigoConfiguracion() const;
    void SetCodigoConfiguracion(const QString& Codigo);
    QStringList ConfiguracionesOfrecidas() const;
    // The files the last run wrote, in order.
    QStringList ArchivosGenerados;

    // ---- Published handlers ----
    Q_INVOKABLE void FormCreate(QObject* Sender = nullptr);
    Q_INVOKABLE void EditCodigoClienteChange(QObject* Sender = nullptr);
    Q_INVOKABLE void rbEDIFACTClick(QObject* Sender = nullptr);
    Q_INVOKABLE void DesdeNumeroRegistroExit(QObject* Sender = nullptr);
    Q_INVOKABLE void BuscarDatosDBEdit(QObject* Sender = nullptr);
    Q_INVOKABLE void pbExaminarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbGenerarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbEnviar_GaiaNetClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbSalirClick(QObject* Sender = nullptr);

private:
    void CrearComponentes();
    bool Proteger(const std::function<void()>& Accion);
    void Estado(const QString& Texto);
    void ProponerNombreFichero(bool ConCIF);
    int CodigoCliente() const;
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

    bool fCreado = false;
};
