#pragma once
// The document print engine. A caller fills two temporary tables with the
// data of one or more documents (a header row per document in Temporal, its
// detail rows in LTemporal), names the template (a row of IMPRESO) and calls
// ImprimirDocumento: every document is drawn page by page from the
// template's instructions on a printer (QPrinter), on page bitmaps (the
// preview) or, mirrored to the program's own PDF writer, into a PDF file.
//
// The pages are drawn on any QPainter: the preview window replays the page
// bitmaps this engine keeps in BitMap, or asks for the drawing again on its
// own painter (ProcesarImpreso with Dispositivo "Impresora").
#include "printing/AnchoTexto.h"
#include "printing/PlantillaImpreso.h"
#include "printing/SalidaRaw.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class QPainter;
class QPrinter;
class QLabel;
class QScrollArea;
class QSpinBox;
class QPushButton;
class TZRBTable;
class TZRBDataSource;
namespace fw::dataset {
class TDataSet;
class TField;
} // namespace fw::dataset
namespace fw::pdf {
class TPdfVectorialWriter;
}

// Carried totals of a print run: the field names registered from the Suma
// lines of the footers and the running sums.
struct TSumaYSigue {
    static constexpr int Maximo = 100;
    std::array<QString, Maximo> Campo;
    std::array<double, Maximo> Valor{};
};

// What the unit's callers set before creating the form; the form clears
// the last three when it is destroyed.
struct TOpcionesImpreso {
    QString CodigoFormatoImpreso;
    bool PrevisualizacionImpreso = false;
    bool SinDialogoImpresora = false;
    QString FormularioLlamador;
    QString MarcaAguaImpreso;
};
TOpcionesImpreso& OpcionesImpreso();

class TfVAZEROVE : public QWidget {
    Q_OBJECT
public:
    explicit TfVAZEROVE(QWidget* Parent = nullptr);
    ~TfVAZEROVE() override;

    // Prints the documents of Temporal and LTemporal with the template in
    // force (see the header of this file). False when the run stopped before
    // its output: no template, no data, the print dialog cancelled, or no
    // printer to print on (the user is told why, a cancel apart).
    bool ImprimirDocumento();

    // The printer chosen by the caller: a printer name, "Predeterminada",
    // "Ninguna", or "PDF:" followed by the PDF file to write.
    QString ImpresoraIncondicional;

    // The caller's header and detail tables; LTemporal follows Temporal
    // through DataSourceTemporal (MasterFields, IndexFieldNames).
    TZRBTable* Temporal = nullptr;
    TZRBTable* LTemporal = nullptr;
    TZRBDataSource* DataSourceTemporal = nullptr;
    TZRBTable* Impreso = nullptr;

    // ---- the state a preview window reads ----
    QString Dispositivo; // "Pantalla" or "Impresora"
    std::vector<QImage> BitMap; // preview pages (a PDF run keeps none)
    QStringList ListaClavesTemporal; // the Temporal position of each page
    int ContadorPaginas = 0;
    QStringList ListaArchivosPDF;
    bool ImprimirDocumentoDePaginaActual = false;
    // The most keys of one related table, and texts of one related item, a
    // run remembers to go straight back to them; past it what was remembered
    // is forgotten and remembered anew, so that a run of many documents with
    // many customers or articles holds no more than this.
    int ClavesRecordadas = 256;
    QString ImpresoraParaDocumentosAdjuntos;

    // The print run on the device in Dispositivo. It stops after the
    // document in course when the common cancel flag (ListadoCancelado of
    // the message service: Esc, the preview and progress windows) is raised.
    void ProcesarImpreso();
    // A printer to print on instead of the one the print dialog gives
    // (printing again from the preview). Not owned.
    QPrinter* ImpresoraFija = nullptr;
    // Where a print that shows no dialog goes when something says so: the
    // program leaves it empty (the printer named, else the system's
    // default); a test points the printer at a PDF file, since a machine
    // may have no printer at all.
    static std::function<void(QPrinter&)>& DestinoSinDialogo();

    // ---- print control, outputs and the preview window ----
    // The print control in force for the loaded template, and its control
    // table (IMPRESO.TablaControlImpresion).
    QString ControlImpresion;
    QString TablaControlImpresion;
    // Checks the current document of Temporal against the print-control
    // log and records it; false when it must not be printed.
    bool ComprobarControlImpresion();
    // Joins the PDF files of the run into the "PDF:" destination.
    void FinalizarArchivoPDF();
    // The outputs that do not go through the page renderer.
    void ImprimirModoASCII();
    void ImprimirModoMSWord(const QString& NombreImpresora);
    void ImprimirDocumentosWord(const QString& NombreImpresora);
    // Every document of Temporal on its own, followed by its stored files
    // (templates whose DocumentosAdjuntos is "Auto").
    void ImprimirDocumentosConAdjuntos();
    // The value of a Name=Value line of the template in force.
    QString ValorInstruccionPlantilla(const QString& Nombre);

    // The preview window: this form shown modally over the pages of a
    // preview run. A test answers it through the responder, which gets the
    // form while it is shown (nobody to answer: it closes at once).
    static std::function<void(TfVAZEROVE&)>& RespuestaPrevisualizacion();
    void MostrarPrevisualizacion();
    void MostrarPagina(int Pagina);
    int PaginaActual() const;
    void SetPaginaActual(int Pagina);
    int Zoom() const;
    void SetZoom(int Zoom);
    void AjustarPagina();
    void AjustarAncho();
    void RuedaRaton(int Pasos, bool Control);
    Q_INVOKABLE void pbImprimirClick();
    Q_INVOKABLE void pbImprimirPaginaActualClick();
    Q_INVOKABLE void pbExcel_ExportarClick();
    Q_INVOKABLE void pbPDF_ExportarClick();
    Q_INVOKABLE void pbSalirClick();
    // "Acceso a la ayuda" (F1): the help topic of the window's caption.
    Q_INVOKABLE void pbAyudaClick();
    // The keys of the preview, seen before its controls (true when the
    // key was the preview's): F1 help; PgDn/PgUp, Ctrl+Home/Ctrl+End the
    // pages; "+"/"-" the zoom by 10; Ctrl+P prints every document; Enter
    // leaves (the default button "&Salir"); Esc stops a print running from
    // the preview, and otherwise leaves.
    bool TeclaPrevisualizacion(int Tecla, Qt::KeyboardModifiers Modificadores);
    // The picture of the page shown (a copy of its page bitmap, with the
    // ruler when there is one) and the ruler itself.
    QImage ImagenMostrada;
    QImage Fondo;
    int PantallaVisualWidth = 0;
    int PantallaVisualHeight = 0;
    int PantallaVisualWidthAnt = 0;
    int PantallaVisualHeightAnt = 0;

    // ---- one template line ----
    void EjecutarInstruccion(const QString& Linea);

    // The values a test or a window inspects.
    const TGeometriaImpreso& Geometria() const { return fGeo; }
    const TSumaYSigue& SumaYSigue() const { return fSumas; }
    int PosicionContadorImpresosPorHoja() const { return fPosicionPrimeraEtiqueta; }

protected:
    void closeEvent(class QCloseEvent* Evento) override;
    void keyPressEvent(class QKeyEvent* Evento) override;
    bool eventFilter(QObject* Objeto, class QEvent* Evento) override;

private:
    friend class TDibujoImpreso;
    // The preview (TfVAZEROVE_Previa.cpp).
    void CrearVentanaPrevia();
    void DibujarReglaFondo();
    void ZoomInicial();
    bool DocumentoEnPaginaActual() const;
    QLabel* fImage1 = nullptr;
    QScrollArea* fScrollBox = nullptr;
    QSpinBox* fSpinEditPagina = nullptr;
    QSpinBox* fSpinEditZoom = nullptr;
    int fZoomValor = 100;
    bool fMostrandoPrevia = false;
    class QEventLoop* fBucleModal = nullptr;
    // Loading (TfVAZEROVE.cpp).
    bool CargarFormatoImpreso(const QString& Codigo);
    void CargarInstrucciones();
    void EjecutarClaveSistema(const QString& Nombre, const QStringList& Campos, const QString& Valor);
    void PedirPosicionPrimeraEtiqueta(const QString& Valor);
    QString ParametroGeneral(const QString& Campo) const;
    bool EsTicketBAI() const;
    bool EsSalidaPDF() const;
    bool EsSimulacion() const;
    // Whether the page is painted: a PDF run that is not previewed keeps no
    // page bitmap, so it only measures on one (the writer holds the pages).
    bool Rasterizar() const;
    // Whether the run keeps its pages (and each page's document key) for a
    // preview: a "PDF:" run not previewed keeps neither, the writer holds
    // the pages.
    bool GuardaPaginas() const;

    // The run (TfVAZEROVE_Proceso.cpp).
    bool PrepararImpresora(const QString& NombreImpresora, QString& Motivo);
    void NuevaPagina(const QString& Destino);
    void SiguienteHoja();
    void ImprimirCabecera();
    void ImprimirLineaDetalle();
    void ImprimirPieSumaYSigue();
    void ImprimirPie();
    void ImprimirPiePagina();
    void EjecutarSeccion(const QStringList& Lineas);
    void BorrarLineasMemo();
    bool BorrarLineasMemoTabla();
    void DesplazarPieSumaYSigue(int Extension);
    void ExtenderMarcosContinuo(int Extension);
    void ExpandirMemosLineas();
    int NumeroCopiasDocumento() const;
    QString CodigoImpresoFila() const;
    void TerminarPagina();
    bool PreguntarMaxPaginas();

    // Coordinates and drawing (TfVAZEROVE_Dibujo.cpp).
    double PaginaX(double X) const;
    double PaginaY(double Y) const;
    int PixelX(double PaginaXmm) const;
    int PixelY(double PaginaYmm) const;
    int PixelAncho(double Ancho) const;
    void ImprimirTexto(const QStringList& Campos);
    void ImprimirTextoEn(double x, double y, double ancho, QString texto, const QString& Alineacion);
    void ImprimirTextoValores(double X, double Y, double Ancho, const QString& Texto, const QString& Alineacion);
    void ImprimirVariable(const QStringList& Campos);
    void AsignarFuente(const QStringList& Campos);
    void DibujarRectangulo(const QStringList& Campos);
    void DibujarLinea(const QStringList& Campos);
    void DibujarGrafico(const QStringList& Campos);
    void DibujarImagen(double X1, double Y1, double X2, double Y2, const QImage& Imagen);
    void EnviarCodigosASCII(const QStringList& Campos);
    void EnviarTextoImpresora(const QString& Texto);
    void FuentePdfDesdeLienzo();
    QString AplicarEtiquetasFuente(const QString& Texto);

    // Data items (TfVAZEROVE_Campos.cpp).
    fw::dataset::TDataSet* DataSetActual() const;
    void ImprimirCampoMemo(const QStringList& Campos, const QString& Texto, fw::dataset::TDataSet* Origen,
                           bool Relacionado);
    void ImprimirConcatenacion(const QStringList& Campos);
    void InicializarSuma(const QStringList& Campos);
    QString TextoCampo(const fw::dataset::TField* Campo, const QString& Mascaras, int Token) const;
    QStringList PartirMemo(const QString& Texto, int AnchoPx);
    void EscribirLineasMemo(const QString& Campo, const QStringList& Lineas);

public:
    QString EvaluarConcatenacion(const QString& Texto, fw::dataset::TDataSet* DataSet);
    QString ValorCampoRelacionado(const QString& Referencia, fw::dataset::TDataSet* Origen);
    TZRBTable* TablaRelacionada(const QString& Nombre);
    bool PosicionarTablaRelacionada(TZRBTable* Tabla, fw::dataset::TDataSet* Origen, const QString& Enlace);
    // The value of an analysis-group reference declared in [SISTEMA]
    // ("GrupoAnalisisN=Tabla,Categoria,CampoClave"): the group (or groups,
    // "Todas") the record of Tabla keyed by CampoClave of Origen has in the
    // category. Declarado tells whether Nombre is such a reference.
    QString ValorGrupoAnalisis(const QString& Nombre, fw::dataset::TDataSet* Origen, bool& Declarado) const;

private:
    // Codes (TfVAZEROVE_Codigos.cpp).
    void DibujarCodigoBarras(const QStringList& Campos);
    void DibujarDataMatrix(const QStringList& Campos);
    void DibujarCodigoQR(const QStringList& Campos);
    // A code whose text its symbology cannot carry prints nothing and the
    // user is told, once per code and text while the form lives (a run
    // draws the same item on every page and again for the preview).
    void AvisarCodigoNoImprimible(const QString& Codigo, const QString& Datos, const QString& Motivo);
    QHash<QString, bool> fCodigosAvisados;

    // Invoice rules and the watermark (TfVAZEROVE_Legales.cpp).
    bool SuprimirLeyenda(QString& Texto) const;
    void InsertarMarcaAgua();
    void ColocarBloqueTicketBAI();

    TOpcionesImpreso fOpciones;
    TPlantillaImpreso fPlantilla;
    TGeometriaImpreso fGeo;
    TSumaYSigue fSumas;
    QString fModo;
    QString fFormato;
    QString fDescripcion;
    QString fImpresoraPorDefecto;
    QString fCodigoCargado;
    bool fEsModoTexto = false;
    QStringList fInstrucPie; // [PIE] as it is being printed (the TicketBAI block moves it)
    QStringList fInstrucPieSumaYSigue;

    // Counters of the run.
    int fNumeroPagina = 0;
    int fNumeroLinea = 0;
    int fNumeroCopias = 0;
    int fNumeroCopia = 1;
    int fContadorImpresosPorHoja = 0;
    int fPosicionPrimeraEtiqueta = 1;
    bool fProcesandoLineas = false;
    bool fProcesandoPie = false;
    int fPosYModoTexto = 0;
    bool fMaxPaginasContestado = false;
    // The run stopped before its output (ImprimirDocumento's answer).
    bool fSinSalida = false;
    bool fMemoEscrito = false;
    // Continuation rows are cleared from the whole line table once at the
    // start of a run; after that only a document that wrote some has any
    // to clear before its next copy.
    bool fLineasMemoLimpias = false;
    bool fLineasMemoEscritas = false;
    int fLineasConInstrucciones = -1; // the line table has that column (-1: not asked yet in this run)
    std::vector<int> fPlazasSumaLineas; // the carried sums' places a line adds to, found with the above
    QColor fColorFuente = Qt::black;

    // The device being drawn on.
    QPainter* fLienzo = nullptr;
    int fAnchoDispositivo = 0; // pixels of the whole page width
    int fAltoDispositivo = 0;
    int fDPI = 150;
    QImage fPaginaActual; // the page bitmap of a run that keeps none
    // A template line made ready to run once per run: cut into its fields,
    // its kind known, and the data items' positions, field names, masks,
    // related table and expression terms read from the text, so that a
    // document's items do no text parsing.
    struct TItemImpreso {
        enum class TTipo : unsigned char {
            Ninguno,
            Sistema,
            Text,
            Vari,
            Font,
            Rect,
            Line,
            Graf,
            Asci,
            Camp,
            Expr,
            Conc,
            Suma,
            ISum,
            CBar,
            DMtx,
            QRCd
        };
        struct TTermino {
            enum class TClase : unsigned char { Constante, Campo, Relacionado } Clase = TClase::Campo;
            double Valor = 0;
            QString Nombre;
        };
        TInstruccionImpreso Ins;
        TTipo Tipo = TTipo::Ninguno;
        double X = 0, Y = 0, Ancho = 0;
        QString Nombre; // Camp: the field (or Tabla[.Enlace].Campo); Expr, Suma: field 4
        int Token = 0;
        QString Alineacion; // field 5, trimmed
        QString AlineacionMemo; // field 6, trimmed (a memo's continuation rows)
        QString Mascara;
        QString Idioma;
        bool Relacionado = false;
        QString Tabla, Enlace, CampoRelacionado;
        std::vector<TTermino> Terminos; // Expr
        std::vector<char16_t> Operadores;
        // Camp of a related table: the text printed for each key met in
        // the run (the item lives for one run), at most ClavesRecordadas.
        mutable QHash<QString, QString> TextosRelacionados;
        // Camp of a related table: the table its name gave (found by name
        // again when it is gone).
        mutable QPointer<TZRBTable> TablaHallada;
        // Camp of a Decimal or Float field: the value it printed last and its
        // text, so that a value the lines repeat (a price, a rate) is not
        // formatted again.
        mutable const fw::dataset::TField* CampoCifra = nullptr;
        mutable long double ValorCifra = 0;
        mutable unsigned RegionalCifra = 0;
        mutable QString TextoCifra;
    };
    using TItemPtr = std::shared_ptr<const TItemImpreso>;
    // TextoCampo for Item, a number repeated from its last print taken again.
    QString TextoCampoItem(const TItemImpreso& Item, const fw::dataset::TField* Campo) const;
    TItemPtr ItemDeLinea(const QString& Linea);
    TItemImpreso CompilarItem(const QString& Linea) const;
    void EjecutarItem(const TItemImpreso& Item);
    void ImprimirCampoItem(const TItemImpreso& Item);
    void ImprimirExpresionItem(const TItemImpreso& Item);
    void ImprimirSumaItem(const TItemImpreso& Item);
    int LineaMemoActual(fw::dataset::TDataSet* Ds) const;
    QHash<QString, TItemPtr> fInstruccionesPartidas; // template lines already made ready
    // Each section's lines made ready, found by the section's list (a copy
    // is kept, so the list's storage is compared first and an edited
    // section is a new one).
    struct TSeccionCompilada {
        QStringList Lineas;
        QList<TItemPtr> Items;
    };
    std::vector<TSeccionCompilada> fSeccionesCompiladas;
    // The LineaMemo of the row being drawn while a section runs (items read
    // it again and again; the row does not move inside a section).
    bool fEnSeccion = false;
    mutable int fLineaMemoSeccion = 0;
    mutable bool fLineaMemoSeccionValida = false;
    mutable const fw::dataset::TDataSet* fLineaMemoDs = nullptr;
    TItemImpreso::TTipo fTipoInstruccion = TItemImpreso::TTipo::Ninguno;
    // The metrics of the canvas's current font, kept while font and device
    // stay: measuring is asked for on every aligned or wrapped item.
    const QFontMetrics& MetricasLienzo();
    // Widths of texts in that font, figures measured without shaping.
    TAnchoTexto& AnchoLienzo();
    std::optional<QFontMetrics> fMetricas;
    TAnchoTexto fAnchoTexto;
    QFont fMetricasFuente;
    const QPaintDevice* fMetricasDispositivo = nullptr;
    QPoint fMetricasDpi;
    // EsSalidaPDF's answer for the printer and device texts it was given
    // (held, so the same data is the same text): asked at every item.
    mutable QString fSalidaPdfImpresora;
    mutable QString fSalidaPdfDispositivo;
    mutable bool fSalidaPdf = false;
    mutable bool fSalidaPdfSabida = false;
    QString fInstruccionesPartidasDelimitador;
    std::unique_ptr<QPainter> fPintorPagina;
    std::unique_ptr<QPrinter> fImpresora;
    std::unique_ptr<QPainter> fPintorImpresora;
    std::unique_ptr<fw::pdf::TPdfVectorialWriter> fPdf;
    std::unique_ptr<ISalidaRaw> fRaw;

    // Related tables' declarations cut once per template, and the key each
    // table was last positioned on (consecutive items of a row share it).
    struct TEspecificacionClave {
        enum class TClase : unsigned char { Constante, Compuesta, Campo } Clase = TClase::Campo;
        int Posicion = 0; // its place in the declaration (the first may be a document reference)
        QString Texto; // the constant, or the field (or analysis group) name
        QStringList Partes; // the fields of a composite key joined by "|"
        bool PuedeSerGrupo = false;
    };
    struct TConexionPartida {
        const TZRBTable* Tabla = nullptr;
        QString Enlace;
        bool Declarada = false;
        std::vector<TEspecificacionClave> Especificaciones;
    };
    std::vector<TConexionPartida> fConexionesPartidas;
    QStringList fConexionesPartidasDe;
    const TConexionPartida& ConexionPartida(TZRBTable* Tabla, const QString& Enlace);
    // The values the declaration of Tabla gives for the current row of
    // Origen, and the key text they make; false when Tabla is not declared.
    bool ValoresClaveRelacionada(TZRBTable* Tabla, fw::dataset::TDataSet* Origen, const QString& Enlace,
                                 QStringList& Valores, bool& PrimeraEsCampo, QString& Clave);
    bool PosicionarPorClave(TZRBTable* Tabla, QStringList Valores, bool PrimeraEsCampo, const QString& Clave);
    // The keys a related table was positioned on in this run: a key met again
    // goes straight to its row (or is known not to be there).
    struct TClaveRelacionada {
        bool Hallada = false;
        QVariantList Marca;
    };
    QHash<const TZRBTable*, QHash<QString, TClaveRelacionada>> fClavesRelacionadas;
    struct TUltimaClaveImpreso {
        QString Clave;
        bool Hallada = false;
    };
    QHash<const TZRBTable*, TUltimaClaveImpreso> fUltimaClaveImpreso;

    // Related tables, opened once per form, and found by the name the
    // items give (a template names few, each item names one).
    std::vector<QPointer<TZRBTable>> fPoolTablasConexion;
    QHash<QString, QPointer<TZRBTable>> fTablasConexionPorNombre;
    QString fNombreEmpresa;
};
