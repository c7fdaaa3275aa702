#pragma once
// "Introducción de documentos VuRA": the transport documents (VURA) with
// their shipments (LDECA) typed in the grid below. A document is entered,
// checked ("Validación Previa"), sent to the VRQ service or updated there,
// its recipient notified again, deleted (at the service first when it was
// sent), its PDF printed and the document duplicated. A delivery note, a
// consignment note or a purchase order becomes a shipment line, and may
// start a new document with its carrier; the delivery-note and
// purchase-order windows open this one for their own document.
#include "common/masters/TfEntradaDocumento.h"

#include <QVariant>
#include <QVariantMap>

class QToolButton;
namespace fw::ui {
class TDBCheckBox;
class TDBComboBox;
class TDBEdit;
class TDBMemo;
} // namespace fw::ui

class TfFACTFDCA : public TfEntradaDocumento {
    Q_OBJECT
public:
    explicit TfFACTFDCA(QWidget* Parent = nullptr);
    ~TfFACTFDCA() override;

    static QString Titulo() { return QStringLiteral("Introducción de documentos VuRA"); }

    // ---- Header ----
    fw::ui::TDBEdit* EditNumeroDocumento = nullptr; // the key
    fw::ui::TDBEdit* EditId = nullptr;
    fw::ui::TDBEdit* EditFechaTransporte = nullptr;
    fw::ui::TDBEdit* EditNombreCargador = nullptr;
    fw::ui::TDBEdit* EditCIFCargador = nullptr;
    fw::ui::TDBMemo* MemoDireccionCargador = nullptr;
    fw::ui::TDBEdit* EditNombreTransportista = nullptr;
    fw::ui::TDBEdit* EditCIFTransportista = nullptr;
    fw::ui::TDBEdit* EditMatriculaVehiculo = nullptr;
    fw::ui::TDBEdit* EditMatriculaRemolque = nullptr;
    fw::ui::TDBEdit* EditMatriculaSemiRemolque = nullptr;
    fw::ui::TDBMemo* MemoCambioVehiculo = nullptr;
    fw::ui::TDBEdit* EditPermisoCirculacionEspecial = nullptr;
    fw::ui::TDBComboBox* ComboCanalNotificacion = nullptr;
    fw::ui::TDBEdit* EditDireccionNotificacion = nullptr;
    fw::ui::TDBEdit* EditNombreNotificacion = nullptr;
    fw::ui::TDBCheckBox* CheckLogo = nullptr;
    fw::ui::TDBMemo* MemoObservaciones = nullptr;

    // ---- Tool bar ----
    QToolButton* pbValidar = nullptr;
    QToolButton* pbEnviar_VRQ = nullptr;
    QToolButton* pbEnviar2_Notificacion = nullptr;
    QToolButton* pbImportar_DocumentoAux = nullptr;
    QToolButton* pbImprimir = nullptr;
    QToolButton* pbDuplicar = nullptr;
    QToolButton* pbDocumentacionElectronica = nullptr;

    // The text a notification channel is drawn with ("0" Email, "1" SMS,
    // "2" WhatsApp; any other blank).
    static QString TextoCanal(const QString& Canal);

    // ---- Interfaces ----
    // Adds the auxiliary document as a shipment of the document shown (0:
    // chosen in the search of its kind). Modo holds the kind ("Albaran",
    // "Consignacion" or "Compras") and, with "NuevoVuRA", a new document is
    // made first with the auxiliary document's carrier.
    Q_INVOKABLE void AgregarDocumentoAux(const QString& NumeroDocumentoAux, const QString& Modo);
    void AgregarDocumentoAux(int NumeroDocumentoAux, const QString& Modo);
    // Moves to that document.
    Q_INVOKABLE void IrADocumento(const QVariant& NumeroDocumento);
    // The prior validation: every finding shown in one report (false), or
    // "El documento es válido" (true).
    bool ValidarDocumentoVuRA();
    // The check of the shipment line being edited: the column's field, or
    // the whole line when Campo is empty.
    bool ValidarLineaVuRA(const QString& Campo = QString());
    // Sends a new document or updates a sent one, the result shown.
    void EnviarOActualizarVuRA();

    // ---- Published handlers ----
    Q_INVOKABLE void pbValidarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbEnviar_VRQClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbEnviar2_NotificacionClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImportar_DocumentoAuxClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImprimirClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbDuplicarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbDocumentacionElectronicaClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbConformeClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbCancelarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbRefrescarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void Eliminar1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void EditNombreTransportistaDblClick(QObject* Sender = nullptr);
    Q_INVOKABLE void Table1BeforeEdit(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table1BeforePost(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table1AfterPost(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table1BeforeDelete(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table1CalcFields(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table1AfterScroll(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table2BeforeInsert(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table2NewRecord(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table2BeforeEdit(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table2BeforePost(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table2AfterPost(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table2AfterCancel(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table2BeforeDelete(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table2AfterDelete(QObject* Sender = nullptr) override;
    Q_INVOKABLE void DBGrid1Enter(QObject* Sender = nullptr);
    Q_INVOKABLE void DBGrid1ColExit(QObject* Sender = nullptr);
    Q_INVOKABLE void DBGrid1DblClick(QObject* Sender = nullptr) override;
    Q_INVOKABLE void DBGrid1EditButtonClick(QObject* Sender = nullptr) override;
    Q_INVOKABLE void DBGrid1KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) override;

    bool GrabarDatos(TZRBTable* Tabla) override;
    using TfEntradaDocumento::GrabarDatos;

protected:
    void TrasCrear() override;
    void CompletarNuevoRegistro() override;
    bool ValidarDatos(int Columna = -1) override;
    bool ValidarColumnaLinea(const fw::dataset::TField* Campo) override;
    void ClaveVaciaAlSalir() override;

private:
    void CrearBarra();
    void CrearCabecera();
    void CrearLineas();
    int NumeroDocumentoActual() const;
    QString IdActual() const;
    // The auxiliary document's row (date, carrier, address and the extra
    // fields of its kind); empty when it does not exist.
    QVariantMap LeerDocumentoAux(const QString& Tipo, int Numero) const;
    // Fills the shipment line being edited from its auxiliary document.
    void RellenarLinea(const QString& Tipo, int Numero, const QVariantMap& Documento);
    // Carrier name, tax number, plate, permit and notification of a TRANSPRT
    // row into the header being edited.
    void PonerTransportista(const QString& Codigo, bool ConNotificacion);
    // Shows a non-empty result of the service.
    static void MostrarResultado(const QString& Resultado);
    bool fEliminandoDocumento = false;
};
