#pragma once
// "Generación y Envío de Factura-e": the modal dialog in which the user
// chooses, for an invoice of a customer of the public administration, its
// four administrative centres (accounting office, managing body, processing
// unit, proposing body) and the Facturae version. It generates nothing: the
// invoice mail reads the codes and the version once it closes with
// "&Enviar" (modal result Yes) and has the file written.
#include "common/dialogs/TDialogoComun.h"

class QLineEdit;
class QPushButton;
class QRadioButton;
class QLabel;
class TZRBTable;

class TfFACTFACE : public TDialogoModal<TfFACTFACE> {
    Q_OBJECT
public:
    // The modal result of "&Enviar".
    static constexpr int mrYes = 6;

    explicit TfFACTFACE(QWidget* Parent = nullptr);
    ~TfFACTFACE() override;

    static QString Titulo() { return QStringLiteral("Generación y Envío de Factura-e"); }

    QLineEdit* EditOficinaContable = nullptr;
    QLineEdit* EditOrganoGestor = nullptr;
    QLineEdit* EditUnidadTramitadora = nullptr;
    QLineEdit* EditOrganoProponente = nullptr;
    QLineEdit* EditNombreOficinaContable = nullptr;
    QLineEdit* EditNombreOrganoGestor = nullptr;
    QLineEdit* EditNombreUnidadTramitadora = nullptr;
    QLineEdit* EditNombreOrganoProponente = nullptr;
    QRadioButton* Esquemav32 = nullptr;
    QRadioButton* Esquemav321 = nullptr;
    QRadioButton* Esquemav322 = nullptr;
    QPushButton* pbEnviar_GeneraYEnviaFacturae = nullptr;
    QPushButton* pbSalir = nullptr;
    TZRBTable* CentroAdministrativo = nullptr;
    QLabel* StatusBar1 = nullptr;

    // Set by the caller before showing: the invoice's customer and the
    // invoice (not used by the dialog).
    int ClienteOmision = 0;
    int FacturaOmision = 0;
    // "Salir" when the user left with "&Salir".
    QString Accion;

    Q_INVOKABLE void FormCreate();
    Q_INVOKABLE void FormShow();
    Q_INVOKABLE void pbEnviar_GeneraYEnviaFacturaeClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbSalirClick(QObject* Sender = nullptr);
    Q_INVOKABLE void EditOficinaContableDblClick(QObject* Sender = nullptr);
    Q_INVOKABLE void EditOrganoGestorDblClick(QObject* Sender = nullptr);
    Q_INVOKABLE void EditUnidadTramitadoraDblClick(QObject* Sender = nullptr);
    Q_INVOKABLE void EditOrganoProponenteDblClick(QObject* Sender = nullptr);
    Q_INVOKABLE void EditOficinaContableExit(QObject* Sender = nullptr);
    Q_INVOKABLE void EditOrganoGestorExit(QObject* Sender = nullptr);
    Q_INVOKABLE void EditUnidadTramitadoraExit(QObject* Sender = nullptr);
    Q_INVOKABLE void EditOrganoProponenteExit(QObject* Sender = nullptr);

    // Enter moves to the next control, as Tab does; F2 looks nothing up.
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;

protected:
    void showEvent(QShowEvent* Evento) override;
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

private:
    // The code and name edits of a role (0 accounting office … 3 proposing
    // body).
    QLineEdit* Codigo(int Rol) const;
    QLineEdit* Nombre(int Rol) const;
    void ElegirCentro(int Rol);
    void SalirDeCodigo(int Rol);
    // The centre's name, when the dialog's customer has that centre.
    bool NombreCentro(const QString& CodigoCentro, QString& NombreCentro) const;

    bool fMostrado = false;
};
