#pragma once
// "Importación de Mensajes EDI de Pedidos de Cliente": one customer EDI file
// imported into delivery schedules. The user opens the file (its format is
// recognised and the customer's configuration proposed), translates it into
// its summary (message numbers and dates, format, supplier code, customer),
// imports it to the customer in the customer edit, looks at the recorded
// schedule lines in a read-only grid, turns them into customer orders and
// prints them. The FTP mailbox hands a file over through
// NombreArchivoMensajeImportar() and drives "&Traducir" and "&Importar"
// itself.
//
// The buttons follow the steps: a recognised file enables "&Traducir"; a
// complete summary "&Importar"; an import "&Generar Pedidos" and printing;
// the generation disables "&Traducir", "&Importar" and "&Generar Pedidos"
// until the next file. A file handed over disables "&Abrir" for good.
#include "platform/widgets/TForm.h"

#include <QString>
#include <QStringList>
#include <functional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TZRBDBGrid;
class TZRBDataSource;
class TZRBQuery;
namespace fw::dataset {
class TDataSet;
class TMemDataSet;
} // namespace fw::dataset

// The file the FTP mailbox hands to the next import form it opens; the
// form takes it at its creation and clears it.
QString& NombreArchivoMensajeImportar();

class TfODETIMPE : public fw::ui::TForm {
    Q_OBJECT
public:
    explicit TfODETIMPE(QWidget* Parent = nullptr);
    ~TfODETIMPE() override;

    static QString Titulo() { return QStringLiteral("Importación de Mensajes EDI de Pedidos de Cliente"); }

    // ---- Components ----
    QLineEdit* EditNombreArchivo = nullptr; // "Fichero del Mensaje EDI de Pedidos de Cliente"
    QComboBox* EditCodigoConfiguracion = nullptr; // "Configuración del Traductor del Mensaje"
    QPlainTextEdit* EditNumerosMensaje = nullptr; // "Nº Mensaje"
    QPlainTextEdit* EditFechasMensaje = nullptr; // "Fecha"
    QLineEdit* EditFormatoMensaje = nullptr;
    QLineEdit* EditSuProveedorMensaje = nullptr;
    QLineEdit* EditCodigoCliente = nullptr; // editable; double click searches
    QLineEdit* EditNombreCliente = nullptr;
    TZRBQuery* LDELINS = nullptr; // closed once its rows are copied
    fw::dataset::TMemDataSet* ClientDataSet1 = nullptr;
    TZRBDataSource* DataSource1 = nullptr;
    TZRBDBGrid* DBGrid1 = nullptr;
    QPushButton* pbExaminar_CarpetaMensajesRecibidos = nullptr; // "&Abrir"
    QPushButton* pbAplicar3_Traducir = nullptr;
    QPushButton* pbImportar = nullptr;
    QPushButton* pbGenerar_Pedidos = nullptr;
    QPushButton* pbImprimir = nullptr;
    QPushButton* pbImprimir2_Comparativo = nullptr;
    QPushButton* pbSalir = nullptr;

    // ---- Form state ----
    QString NormaMensaje; // the detected format of the open file
    QString RelacionNumerosMensaje, RelacionFechasMensaje, FormatoMensaje, SuProveedorMensaje, CodigoCliente,
        NombreCliente;
    QString MensajeImportado; // the numbers the last import recorded, CR LF between them

    // The configuration chosen in the look-up (its code), and choosing one.
    QString CodigoConfiguracion() const;
    void SetCodigoConfiguracion(const QString& Codigo);
    // The codes the look-up offers, in order.
    QStringList ConfiguracionesOfrecidas() const;
    // Whether the look-up is filtered to the file's format.
    bool ConfiguracionesFiltradas() const { return fFiltrado; }

    // ---- Published handlers ----
    Q_INVOKABLE void FormCreate(QObject* Sender = nullptr);
    Q_INVOKABLE void BuscarDatosDBEdit(QObject* Sender = nullptr);
    Q_INVOKABLE void EditCodigoClienteExit(QObject* Sender = nullptr);
    Q_INVOKABLE void pbExaminar_CarpetaMensajesRecibidosClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbAplicar3_TraducirClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImportarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbGenerar_PedidosClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImprimirClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImprimir2_ComparativoClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbSalirClick(QObject* Sender = nullptr);
    // The configuration filter of the look-up once switched on: the file's
    // format and a type that suits it.
    void CfgediFilterRecord(fw::dataset::TDataSet& DataSet, bool& Accept);
    bool ConfiguracionAdmitida(const QString& TipoMensaje, const QString& Formato) const;

    void FormClose() override;

private:
    void CrearComponentes();
    bool Proteger(const std::function<void()>& Accion);
    // A file chosen: its format, the configuration proposed.
    void AbrirArchivo(const QString& Archivo);
    void LlenarConfiguraciones(bool Filtrar);
    void VaciarResumen();
    void MostrarNombreCliente();
    void CargarLineas();
    // The imported messages handed to the schedule document listing or,
    // Comparativo, to the comparison with the orders.
    void ImprimirMensajes(bool Comparativo);
    QStringList NumerosImportados() const;
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

    bool fFiltrado = false;
    bool fCreado = false;
};
