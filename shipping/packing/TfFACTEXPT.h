#pragma once
// "Generación de Etiquetas de Expedición": one delivery note handed to its
// parcel carrier. It sends the shipment, cancels it, prints the labels the
// carrier returned and asks the carrier for its service types, through the
// program's carrier module; its state follows ALBARAN.SituacionEnvio: empty
// or "Incorrecta" can be sent (date, time and shipment parameters edited),
// "Correcta" printed and cancelled at the carrier, "Indefinida" (sent
// without a web service) printed with the program's own labels and
// cancelled here.
//
// The caller sets NumeroAlbaran, calls InizializaDatos and shows it
// modally (ShowModal, played by a responder in tests).
#include "common/dialogs/TDialogoComun.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

class TfFACTEXPT : public TDialogoModal<TfFACTEXPT> {
    Q_OBJECT
public:
    explicit TfFACTEXPT(QWidget* Parent = nullptr);
    static QString Titulo() { return QStringLiteral("Generación de Etiquetas de Expedición"); }

    int NumeroAlbaran = 0;
    QString ProveedorServicio;
    QString ValidarTipoServicio = QStringLiteral("SI");
    double TotalAlbaran = 0;

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheetGeneral = nullptr;
    QWidget* TabSheetDatosAuxiliares = nullptr;
    QWidget* TabSheetMensajes = nullptr;
    QLineEdit* EditNumeroAlbaran = nullptr;
    QLineEdit* EditCodigoTransporte = nullptr;
    QLineEdit* EditNombreTransporte = nullptr;
    QLineEdit* EditNombre = nullptr;
    QLineEdit* EditRazonSocial = nullptr;
    QLineEdit* EditDireccion = nullptr;
    QLineEdit* EditCodigoPostal = nullptr;
    QLineEdit* EditPoblacion = nullptr;
    QLineEdit* EditProvincia = nullptr;
    QLineEdit* EditPais = nullptr;
    QLineEdit* EditTipoPortes = nullptr;
    QLineEdit* EditNumeroBultos = nullptr;
    QLineEdit* EditPesoBruto = nullptr;
    QLineEdit* EditIdEnvio = nullptr;
    QLineEdit* EditFechaSolicitudEnvio = nullptr;
    QLineEdit* EditHoraSolicitudEnvio = nullptr;
    QLineEdit* EditSituacionEnvio = nullptr;
    QLineEdit* EditIdEtiquetasEnvio = nullptr;
    QLineEdit* EditFechaTransporte = nullptr;
    QLineEdit* EditHoraTransporte = nullptr;
    QLineEdit* EditTipoServicio = nullptr;
    QLineEdit* EditTipoEnvio = nullptr;
    QLineEdit* EditTipoEtiqueta = nullptr;
    QPlainTextEdit* EditCfgEtiquetaServicioWeb = nullptr;
    QPlainTextEdit* MemoMensajes = nullptr;
    QPushButton* pbEnviar = nullptr;
    QPushButton* pbEliminar = nullptr;
    QPushButton* pbImprimir = nullptr;
    QPushButton* pbBuscar_TiposServicio = nullptr;
    QPushButton* pbIrA_GuardarTipoServicioEnCliente = nullptr;
    QPushButton* pbSalir = nullptr;

    Q_INVOKABLE void InizializaDatos();
    Q_INVOKABLE void pbEnviarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbEliminarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImprimirClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbBuscar_TiposServicioClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbIrA_GuardarTipoServicioEnClienteClick(QObject* Sender = nullptr);
    Q_INVOKABLE void EditTipoServicioExit(QObject* Sender = nullptr);
    Q_INVOKABLE void EditTipoEnvioExit(QObject* Sender = nullptr);
    Q_INVOKABLE void EditTipoEtiquetaExit(QObject* Sender = nullptr);
    Q_INVOKABLE void EditCfgEtiquetaServicioWebExit(QObject* Sender = nullptr);
    Q_INVOKABLE void pbSalirClick(QObject* Sender = nullptr);
    Q_INVOKABLE void BuscarDatosDBEdit(QObject* Sender = nullptr) { }

private:
    QLineEdit* Edit(const char* Nombre, bool SoloLectura);
    // The note's row as the dialog shows it.
    void LeerFila();
    // The transport date and time and the parameters typed, written.
    void GrabarPendiente();
    void GrabarClaveParametros(const QString& Clave, QLineEdit* Edit);
    void MostrarMensajes(const QString& Texto);
    void OcultarMensajes();
    void Editable(bool Si);
    QString ConfiguracionTransportista() const;
    double CalcularTotal() const;

    int fCodigoTransporte = 0;
    int fCodigoCliente = 0;
    QString fSituacion, fIdEnvio, fParametros;
};
