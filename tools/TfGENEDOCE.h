#pragma once
// "Documentación Electrónica": the documents of one record (table name and
// key text) on two pages. The first lists the linked documents of VARUZUZO
// (a file, a folder, a web address or a note: only the reference is kept)
// and previews the selected one (pictures, PDF with its own page, zoom and
// print controls, web pages and local files in the embedded browser); the
// second lists the objects stored in BLOBTAB with the record. The user
// adds, describes, opens, saves to disk, deletes and mails them, turns a
// linked file into a stored one and steps through the other records of
// the table that have documents.
//
// One window at a time (form name "fGENEDOCE"), opened through the door's
// search services (TServiciosHerramientas::DocumentacionElectronica) when
// the user may use "Documentación Electrónica"; a read-only right shows the
// documents and changes none of them.
//
// Files (TfGENEDOCE.cpp the records, the lists and the changes;
// TfGENEDOCE_Vista.cpp the preview, opening and saving; TfGENEDOCE_Correo.cpp
// the picks and the mail).
#include "platform/widgets/TForm.h"

#include <QPointer>
#include <QStringList>
#include <functional>

class QLabel;
class QMenu;
class QPlainTextEdit;
class QScrollArea;
class QSpinBox;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TWebBrowser;

namespace fw::ext {
class IVistaPdf;
}

class TfGENEDOCE : public fw::ui::TForm {
    Q_OBJECT
public:
    explicit TfGENEDOCE(QWidget* Parent = nullptr);
    ~TfGENEDOCE() override;

    // The record shown.
    QString NombreTabla;
    QString ClaveTabla;
    // Picks for the mail, sorted, each once: "título|ubicación" on the first
    // page, "IdObjeto|Nombre.Tipo" on the second.
    QStringList ListaDocumentosSeleccionados;
    QStringList ListaDocumentosAdjuntosSeleccionados;
    const QString TituloPaginaDocumentacionElectronica = QStringLiteral("Documentación Electrónica");
    const QString TituloPaginaDocumentacionAdjunta = QStringLiteral("Documentación Adjunta");
    int ContadorPaginas = 0;
    // While false, selecting a linked document previews nothing.
    bool SelectItemON = true;

    // ---- Components, named as the program names them ----
    QToolButton *pbAgregar, *pbEliminar, *pbAgregar2_Carpeta, *pbWeb, *pbDownload, *pbMailing_EnviarEMail,
        *pbRecord_Audio, *pbEjecutar, *pbPrimero, *pbAnterior, *pbSiguiente, *pbUltimo;
    QLabel* pnClave;
    QTabWidget* PageControl1;
    QWidget *PaginaDocumentacionElectronica, *PaginaDocumentacionAdjunta;
    QTreeWidget *ListView1, *ListView2;
    QPlainTextEdit *MemoDescripcion, *MemoDescripcion2;
    QToolButton *pbEditar_Descripcion, *pbEditar_Descripcion2;
    QWidget* Panel5;
    QToolButton* pbMaximizar_Stretch;
    QWidget* ToolbarPDF;
    QSpinBox *SpinEditPagina, *SpinEditZoom;
    QLabel* LabelContadorPagina;
    QToolButton *pbAnterior_Pagina, *pbSiguiente_Pagina, *pbAjustar2_ZoomToWidth, *pbAjustar_ZoomToFit,
        *pbImprimir_Documento, *pbImprimir2_Pagina;
    QScrollArea* ScrollBoxImagen;
    QLabel* Imagen;
    QMenu *PopupMenu1, *PopupMenu2;
    // Made anew for every preview (the browser) and every PDF preview.
    QPointer<TWebBrowser> WebBrowser;
    // The PDF view's control (from the PDF library, loaded on the first PDF
    // previewed), or the notice that the library is missing.
    QPointer<QWidget> FCtrl;
    // The PDF view while FCtrl shows one; nullptr otherwise.
    fw::ext::IVistaPdf* VistaPdf() const { return FCtrl ? fVistaPdf : nullptr; }

    // ---- Operations ----
    void MostrarListaDocumentos();
    void AgregarDocumento(QObject* Sender, const QString& Opciones);
    // The new identifier, empty when nothing was stored.
    QString AgregarDocumentoAdjunto(const QString& TipoArchivo, const QString& Nombre, const QString& PathArchivo);
    void MostrarDocumentoSeleccionado();
    void ActivarBotonesPagina();
    void EnviarDocumentosPorCorreo();
    static bool EsTipoArchivo(const QString& NombreArchivo, const QString& Tipo);
    // "Word", "Excel", "PowerPoint", "Pdf", "Img" or "Archivo" for a type.
    static QString PrefijoIdObjeto(const QString& TipoArchivo);
    // A stored name as it may reach a folder: no separators, "..", control
    // or reserved characters; never empty.
    static QString NombreArchivoSeguro(const QString& Nombre);
    // Programs and scripts, which the window never starts.
    static bool EsTipoEjecutable(const QString& NombreArchivo);
    // Opens a web address with the desktop: only http, https and mailto.
    static bool AbrirPaginaWeb(const QString& Direccion);
    // The user may only look (a read-only right on "Documentación
    // Electrónica").
    bool SoloLectura() const { return fSoloLectura; }
    // The key as the window shows it ("|" as " / ").
    QString TextoClave() const;

    // ---- Published handlers ----
    Q_INVOKABLE void FormShow(QObject* Sender = nullptr);
    Q_INVOKABLE void FormActivate(QObject* Sender = nullptr);
    Q_INVOKABLE void FormClose(QObject* Sender = nullptr);
    Q_INVOKABLE void BuscarDatosDBEdit(QObject* Sender = nullptr);
    Q_INVOKABLE void PageControl1Change(QObject* Sender = nullptr);
    Q_INVOKABLE void pbAgregarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbEliminarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbAgregar2_CarpetaClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbWebClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbDownloadClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbMailing_EnviarEMailClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbRecord_AudioClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbEjecutarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbPrimeroClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbAnteriorClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbSiguienteClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbUltimoClick(QObject* Sender = nullptr);
    Q_INVOKABLE void ListView1SelectItem(QObject* Sender = nullptr);
    Q_INVOKABLE void ListView2SelectItem(QObject* Sender = nullptr);
    Q_INVOKABLE void pbEditar_DescripcionClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbEditar_Descripcion2Click(QObject* Sender = nullptr);
    Q_INVOKABLE void pbMaximizar_StretchClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbAnterior_PaginaClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbSiguiente_PaginaClick(QObject* Sender = nullptr);
    Q_INVOKABLE void SpinEditPaginaChange(QObject* Sender = nullptr);
    Q_INVOKABLE void SpinEditZoomChange(QObject* Sender = nullptr);
    Q_INVOKABLE void pbAjustar2_ZoomToWidthClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbAjustar_ZoomToFitClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImprimir_DocumentoClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImprimir2_PaginaClick(QObject* Sender = nullptr);
    Q_INVOKABLE void WebBrowserNavigationCompleted(QObject* Sender = nullptr);
    Q_INVOKABLE void Vaciarlalistadedocumentosseleccionados1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void Vaciarlalistadedocumentacionadjuntaseleccionados1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void Agregaralalistadedocumentosseleccionados1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void Agregaralalistadedocumentacionadjuntaseleccionados1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void Verlalistadedocumentosseleccionados1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void Verlalistadedocumentacionadjuntaseleccionados1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void EnviarListaDocumentosPorCorreoElectronicoClick(QObject* Sender = nullptr);
    Q_INVOKABLE void EnviarListaDocumentosAdjuntosPorCorreoElectronicoClick(QObject* Sender = nullptr);
    Q_INVOKABLE void EnviarDocumentoSeleccionadoPorCorreoElectronicoClick(QObject* Sender = nullptr);
    Q_INVOKABLE void EnviarDocumentoAdjuntoSeleccionadoPorCorreoElectronicoClick(QObject* Sender = nullptr);
    Q_INVOKABLE void raspasarDocumentacinElectrnicaaDocumentacinAdjunta1Click(QObject* Sender = nullptr);

    // ---- What the window asks of the program ----
    // The file or folder chooser (Opciones "Carpetas" for a folder; Ruta in
    // and out): true when the user chose. Unset: the common dialog.
    using TDialogoArchivo = std::function<bool(const QString& Titulo, QString& Ruta, const QString& Opciones)>;
    static TDialogoArchivo DialogoArchivo;

private:
    void CrearComponentes();
    void CrearBarraPDF();
    void CrearMenus();
    bool ElegirArchivo(const QString& Titulo, QString& Ruta, const QString& Opciones);
    // Inserts a linked document and shows its row; false when refused.
    bool InsertarDocumento(const QString& Nombre, const QString& Ubicacion, const QString& Descripcion,
                           const QString& Opciones);
    void AgregarFila1(const QString& Nombre, const QString& Ubicacion);
    void ActualizarTitulos();
    bool EnPrimeraPagina() const;
    void IrARegistro(const QString& Condicion, bool Descendente, bool Informar, const QString& MensajeFin);
    bool BorrarDocumentoVinculado(QTreeWidgetItem* Fila);
    bool RefusaSoloLectura();
    // Preview.
    void LiberarVistaPrevia();
    void MostrarPDF(const QString& Archivo);
    void MostrarImagen(const QString& Archivo);
    void ImprimirPaginasPDF(int Desde, int Hasta);
    int ZoomAjustado(bool AlAncho) const;
    // Mail.
    QString EntradaSeleccionada() const;
    QStringList& ListaPagina();

    bool fSoloLectura = false;
    fw::ext::IVistaPdf* fVistaPdf = nullptr;
};
