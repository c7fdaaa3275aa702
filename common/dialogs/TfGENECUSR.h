#pragma once
// "Configuración Personal": the settings of the system user of this
// workstation, kept in the section "Configuración <user>" of the INI file in
// use (the look, magnification and size of the main window, the interface
// mode, the dashboard's start state and parts, the checks run at start,
// the certificate thumbprints), and the change of the user's access
// password. Values are read when the form opens and written only by
// "&Aplicar"; most of them act at the next start, which the form offers.
#include "platform/widgets/TForm.h"

#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPainter;
class QPushButton;
class QRect;
class QTabWidget;

class TfGENECUSR : public fw::ui::TForm {
    Q_OBJECT
public:
    explicit TfGENECUSR(QWidget* Parent = nullptr);

    // The user's section of the INI file.
    static QString SeccionUsuario();
    // The dashboard list: stored ("título|url·" per part) and shown
    // ("título - url" per line) forms.
    static QStringList ListaDesdeGuardada(const QString& Guardada);
    static QString ListaAGuardar(const QStringList& Lineas);
    // Width and height of a dimension text ("HD 1280x720"); 0 for a part
    // that is missing or not a whole number.
    static void DimensionesVentana(const QString& Texto, int& Ancho, int& Alto);

    QTabWidget* PageControl1 = nullptr;
    QWidget *PagGeneral = nullptr, *PagDashboard = nullptr, *PagDiagnostico = nullptr, *PagCertificados = nullptr,
            *PagAdicional = nullptr;
    QCheckBox* EditAnularModalidadCoat = nullptr;
    QComboBox* EditAspectoAplicacion = nullptr; // fixed list
    QComboBox* EditMagnificacionAplicacion = nullptr; // editable lists
    QComboBox* EditDimensionesVentanaPrincipal = nullptr;
    QComboBox* EditModalidadInterfazOperativa = nullptr;
    QCheckBox* ReinicializarValores = nullptr;
    QComboBox* EditSituacionInicialMiDashboard = nullptr;
    QListWidget* EditCfgMiDashboardDefault = nullptr;
    QCheckBox* ForzarReinicioCfgMiDashboard = nullptr;
    QPushButton *pbSubir_Item = nullptr, *pbBajar_Item = nullptr, *pbEliminar_Item = nullptr, *pbAgregar_Item = nullptr,
                *pbRestablecer_CfgMiDashboardDefault = nullptr;
    QCheckBox *EditDiagnosticoConfiguracionRegistro = nullptr, *EditDiagnosticoComprobacionDLLs = nullptr,
              *EditDiagnosticoRealizacionBackupBD = nullptr, *EditDiagnosticoAgenteMSSQL = nullptr,
              *EditDiagnosticoPswMSSQL = nullptr;
    QLineEdit* EditCertificadoFirmaElectronica = nullptr;
    QComboBox* EditTipoUbicacionCertificado = nullptr; // fixed list
    QLineEdit* EditCertificadoOrganismoTributario = nullptr;
    QPushButton* pbCambiarEstado2_ClaveAcceso = nullptr;
    QPushButton *pbAplicar = nullptr, *pbCancelar = nullptr;

    Q_INVOKABLE void FormCreate(QObject* Sender = nullptr);
    Q_INVOKABLE void pbAplicarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbCancelarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbSalirClick(QObject* Sender = nullptr);
    Q_INVOKABLE void EditAnularModalidadCoatClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbSubir_ItemClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbBajar_ItemClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbEliminar_ItemClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbAgregar_ItemClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbRestablecer_CfgMiDashboardDefaultClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbCambiarEstado2_ClaveAccesoClick(QObject* Sender = nullptr);
    // Draws item Indice of the theme list: its words apart, and " ¡Nuevo!"
    // in red after the newest theme.
    void EditAspectoAplicacionDrawItem(QPainter* Canvas, const QRect& Rect, int Indice);

private:
    void CargarConfiguracion();
    bool ValidarConfiguracion();
    void GrabarConfiguracion();
};
