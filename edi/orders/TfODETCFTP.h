#pragma once
// "Consulta del Buzón FTP": the exchange of EDI files with a customer's FTP
// mailbox. "&Conectar" downloads the customer's messages into the received
// folder (each file deleted on the server only once it has come whole);
// the message list shows the received and the processed files with their
// summaries; "Importar" imports a received file through the import form,
// "Acceder" opens a processed one in the schedule master; the three upload
// pages send an order response, a despatch advice or an invoice into the
// customer's folder and archive it in the matching "sent" folder.
//
// The host, user and password come from the customer's EDI settings (the
// password kept encrypted there, decrypted only for the connection); a
// name the server lists is used only as a base name. Every operation opens
// and closes its own connection, in the GUI thread.
#include "platform/widgets/TForm.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QLabel;
class QMenu;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TZRBDBGrid;
class TZRBTable;
class TZRBDataSource;
namespace fw::services {
class TClienteFTP;
}

class TfODETCFTP : public fw::ui::TForm {
    Q_OBJECT
public:
    explicit TfODETCFTP(QWidget* Parent = nullptr);
    ~TfODETCFTP() override;

    static QString Titulo() { return QStringLiteral("Consulta del Buzón FTP"); }
    // Which of the three upload pages.
    enum class TSubida { RespuestaPedidos, Albaranes, Facturas };

    // ---- Components ----
    QLineEdit* EditHost = nullptr; // "Host ftp"
    QLineEdit* EditUsuario = nullptr;
    QLineEdit* EditClave = nullptr; // shown as "*"
    QLineEdit* EditPuerto = nullptr; // "21" at first
    QLineEdit* EditCodigoCliente = nullptr; // double click searches
    QLineEdit* EditNombreCliente = nullptr;
    QPushButton* pbConectar = nullptr;
    QPushButton* pbDesconectar = nullptr;
    QPlainTextEdit* Memo1 = nullptr; // the remote listing
    QTabWidget* PageControl1 = nullptr; // PagORDRSP, PagAVIEXP, PagINVOIC
    QLineEdit* EditArchivoORDRSP = nullptr;
    QLineEdit* EditArchivoAVIEXP = nullptr;
    QLineEdit* EditArchivoINVOIC = nullptr;
    QPushButton* pbExaminarORDRSP = nullptr;
    QPushButton* pbExaminarAVIEXP = nullptr;
    QPushButton* pbExaminarINVOIC = nullptr;
    QPushButton* pbSubir_RespuestaPedido = nullptr;
    QPushButton* pbSubir_Albaran = nullptr;
    QPushButton* pbSubir_Factura = nullptr;
    QPushButton* pbVisualizar = nullptr;
    QPushButton* pbImportar = nullptr;
    QPushButton* pbAcceder = nullptr;
    QPushButton* pbRefrescar = nullptr;
    QPushButton* pbSalir = nullptr;
    QLabel* StatusBar1 = nullptr;
    QMenu* PopupMenu1 = nullptr; // the grid's: filter, original layout
    TZRBTable* Temporal = nullptr; // the message list
    TZRBDataSource* DataSource1 = nullptr;
    TZRBDBGrid* DBGrid1 = nullptr;

    // ---- Form state: the customer's remote folders ----
    QString CarpetaBajadaFTP, CarpetaSubidaFTP, CarpetaSubidaFTPRespuestaPedidos, CarpetaSubidaFTPAlbaranes,
        CarpetaSubidaFTPFacturas;

    // ---- Published handlers ----
    Q_INVOKABLE void FormCreate(QObject* Sender = nullptr);
    Q_INVOKABLE void EditCodigoClienteChange(QObject* Sender = nullptr);
    Q_INVOKABLE void BuscarDatosDBEdit(QObject* Sender = nullptr);
    Q_INVOKABLE void pbConectarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbDesconectarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbExaminarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbSubir_RespuestaPedidoClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbSubir_AlbaranClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbSubir_FacturaClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbVisualizarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImportarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbAccederClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbRefrescarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbSalirClick(QObject* Sender = nullptr);
    Q_INVOKABLE void FiltrarRegistros1Click(QObject* Sender = nullptr);
    // "Igual a", "Desde" and "Hasta" by the selected cell's value, told
    // apart by the entry (Sender).
    Q_INVOKABLE void FiltrarRegistrosporValorClick(QObject* Sender = nullptr);
    Q_INVOKABLE void RestaurarConfiguracinOriginalRejilla1Click(QObject* Sender = nullptr);

    // The name an uploaded file is archived under: its message reference
    // (the second element of its first UNH segment) + "_" + the moment to
    // the millisecond; empty when the file has no usable reference.
    static QString ReferenciaMensaje(const QString& Archivo);
    // The folder of an archive setting: the setting itself, with or without
    // its final separator.
    static QString CarpetaArchivo(const QString& Ajuste);

    void FormClose() override;

private:
    // Creates and opens the message list's working table.
    void CrearListaMensajes();
    void CrearComponentes();
    bool Proteger(const std::function<void()>& Accion);
    void Estado(const QString& Texto);
    // Connects with the edits' host, user, password and port; tells the
    // user and answers false when it cannot.
    bool Conectar();
    void Desconectar();
    void Subir(TSubida Tipo);
    // Uploaded and archived: the archive name, or empty when no copy was
    // made (the local file then stays).
    QString Archivar(const QString& Archivo, const QString& CarpetaEnviados);
    void AgregarMensaje(const QString& Archivo, const QString& Procesado);
    QString CodigoConfiguracionArchivo(const QString& Archivo, bool Avisar);
    QString Valor(const char* Campo) const;
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

    std::unique_ptr<fw::services::TClienteFTP> fCliente;
    bool fCreado = false;
};
