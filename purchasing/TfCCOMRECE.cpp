// The goods-receipt window: components, creation, the header's life (new
// receipt, checks, supplier defaults, post with its line re-store or
// re-pricing, deletion) and the transaction the window holds meanwhile.
#include "purchasing/TfCCOMRECE.h"
#include "production/TMDProduccion.h"

#include "accounting/TMDContabilidad.h"
#include "common/services/Excepciones.h"
#include "common/services/TfGENEINIC.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Redondeo.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/db/DbConnection.h"
#include "platform/db/Identificadores.h"
#include "platform/format/Regional.h"
#include "platform/widgets/FiltroEventos.h"
#include "platform/widgets/TDBComboBox.h"
#include "platform/widgets/TDBEdit.h"
#include "platform/widgets/TDBMemo.h"
#include "purchasing/Compras_Interno.h"
#include "purchasing/EdicionDocumentoCompra.h"
#include "purchasing/RejillaDocumentoCompra.h"
#include "purchasing/TMDCompras.h"
#include "warehouse/TMDAlmacen.h"

#include <QAbstractItemView>
#include <QAction>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTabWidget>
#include <QTime>
#include <QToolButton>
#include <QVBoxLayout>

using fw::dataset::TDataSet;
using fw::dataset::TDataSetState;
using fw::dataset::TField;

namespace tfCcomRece {

const QString kPreguntaEliminar = QStringLiteral("¿Está seguro de querer eliminar el registro y todas sus líneas?");
const QString kErrorEliminando = QStringLiteral("¡ Se ha producido un error eliminando el registro !");
const QString kRegrabaraLineas = QStringLiteral(
    "¡El cambio que ha realizado regrabará las líneas del registro!. ¿Está seguro de querer continuar?.");
const QString kProveedorNoHomologado = QStringLiteral("¡Proveedor No Homologado!");
const QString kTextoEliminacionMultiple =
    QStringLiteral("No se eliminarán las entradas con Inspecciones asociadas que están Cumplimentadas ni aquellas "
                   "que tengan facturas asociadas. \r\n¿Desea continuar de todos modos?");

// Covers both changing a stored row and entering a new one; a null table counts as not being
// edited.
bool Editando(const TDataSet* Tabla)
{
    return Tabla && (Tabla->State() == TDataSetState::dsEdit || Tabla->State() == TDataSetState::dsInsert);
}

} // namespace tfCcomRece

using namespace tfCcomRece;

// Has to run before the window is asked for by its class name. The two routines installed here let
// the window call the order selection and the inspection reports without depending on who provides
// them.
void RegistrarRecepciones()
{
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfCCOMRECE"), [] { return new TfCCOMRECE(); });
    // Order lines come in through the order-line selection window.
    TfCCOMRECE::InstalarSelectorPedidos(&TfCCOMRECE::SeleccionarLineasPedido);
    // Missing inspection reports are written by production's routine.
    TfCCOMRECE::InstalarGeneradorInformeInspeccion([](const QString& Documento, const QString& Modo) {
        // The module is looked up at each call and not when the routine is installed, so it may be
        // created later; without it the result is 0.
        return MDProduccion ? MDProduccion->GenerarInformeInspeccion(Documento, Modo) : 0;
    });
}

// ------------------------------------------------------------ components

TfCCOMRECE::TfCCOMRECE(QWidget* Parent)
    : TfEntradaDocumento(QStringLiteral("fCCOMRECE"), Titulo(), QStringLiteral("ENTRADA"), Parent)
{
    // These settings of the base window are given before any control is built and before
    // FormCreate, which comes last.
    RepintarAlActivar = true;
    AltaAlAbrirVacio = true;
    CampoNumeracion = QStringLiteral("NumeroRegistro");
    // The totals shown beside the tabs, read from the receipt's totals.
    CrearImportesCabecera({"ImporteDtoComercial", "ImporteDtoEspecial", "ImporteDtoPPago", "ImporteRgoFinanciacion",
                           "Subtotal", "BaseImponible", "Impuestos", "TotalRegistro"},
                          QStringLiteral("#,###.##"));
    // The bar, the header and the foot each add themselves to the same client layout, so the order
    // of these calls is their order on screen. SetCampoClave needs the key's edit, which
    // CrearCabecera creates, and the events need the controls and tables in place.
    CrearBarra();
    CrearCabecera();
    CrearLineas();
    CrearAccionesEtiquetas();
    CrearPie();
    SetCampoClave(EditNumeroRegistro);
    EnlazarEventosRecepcion();
    resize(1150, 720);
    FormCreate();
}

TfCCOMRECE::~TfCCOMRECE() = default;

// Each button names its handler as text in the last argument, so renaming a click method means
// changing its text here too; the compiler does not tell.
void TfCCOMRECE::CrearBarra()
{
    auto* barra = new QHBoxLayout();
    barra->setSpacing(2);
    pbDocumentacionElectronica =
        AgregarBotonBarra(barra, "pbDocumentacionElectronica", QStringLiteral("Acceso a la Documentación Electrónica"),
                          QStyle::SP_FileDialogDetailedView, "pbDocumentacionElectronicaClick");
    pbImportar =
        AgregarBotonBarra(barra, "pbImportar", QStringLiteral("Importar albaranes desde un fichero de texto (ASCII)"),
                          QStyle::SP_DialogOpenButton, "pbImportarClick");
    pbExportar = AgregarBotonBarra(barra, "pbExportar",
                                   QStringLiteral("Exportar los albaranes activos a un fichero de texto (ASCII)"),
                                   QStyle::SP_DialogSaveButton, "pbExportarClick");
    pbImportar2_Pedido = AgregarBotonBarra(barra, "pbImportar2_Pedido", QStringLiteral("Importar pedidos a proveedor"),
                                           QStyle::SP_ArrowDown, "pbImportar2_PedidoClick");
    auto* gne = new QLabel(QStringLiteral("GNE"), AreaCliente());
    gne->setObjectName(QStringLiteral("LabelGNE"));
    barra->addWidget(gne);
    pbImportar3_GAIANET = AgregarBotonBarra(barra, "pbImportar3_GAIANET",
                                            QStringLiteral("Importar una recepcion GAIA NET desde un fichero XML"),
                                            QStyle::SP_FileIcon, "pbImportar3_GAIANETClick");
    pbGrid_Zoom = AgregarBotonBarra(barra, "pbGrid_Zoom", QStringLiteral("Activar/Desactivar el zoom de rejilla"),
                                    QStyle::SP_TitleBarMaxButton, "pbGrid_ZoomClick");
    // The button keeps its pressed state, and that state is the zoom flag: pbGrid_ZoomClick and
    // Table1CalcFields both read isChecked().
    pbGrid_Zoom->setCheckable(true);
    pbAccederA_InformeInspeccion =
        AgregarBotonBarra(barra, "pbAccederA_InformeInspeccion",
                          QStringLiteral("Visualizar/Generar el Informe de Inspección del Registro actual"),
                          QStyle::SP_FileDialogContentsView, "pbAccederA_InformeInspeccionClick");
    barra->addStretch(1);
    pbImprimirEtiquetas =
        AgregarBotonBarra(barra, "pbImprimirEtiquetas",
                          QStringLiteral("Imprimir las etiquetas de los artículos de las líneas recepcionadas"),
                          QStyle::SP_FileDialogListView, "pbImprimir3_EtiquetasClick");
    pbImprimirInformesInspeccion = AgregarBotonBarra(barra, "pbImprimirInformesInspeccion",
                                                     QStringLiteral("Imprimir los Informes de Inspección del Registro"),
                                                     QStyle::SP_FileDialogInfoView, "pbImprimir2_InspeccionesClick");
    pbImprimir = AgregarBotonBarra(barra, "pbImprimir", QStringLiteral("Imprimir el registro actual"),
                                   QStyle::SP_DriveFDIcon, "pbImprimir_ConDialogoClick");
    pbFacturar =
        AgregarBotonBarra(barra, "pbFacturar", QStringLiteral("Actualizar e Imprimir la entrada actual como Factura"),
                          QStyle::SP_DialogApplyButton, "pbImprimir4_FacturarClick");
    DisposicionCliente()->addLayout(barra);
}

void TfCCOMRECE::CrearCabecera()
{
    auto* rejilla = new QGridLayout();
    rejilla->setHorizontalSpacing(6);
    rejilla->setVerticalSpacing(4);
    DisposicionCliente()->addLayout(rejilla);
    const auto edit = [this](const char* Nombre, const char* Campo, int Ancho, bool SoloLectura = false) {
        return EditCabecera(Nombre, Campo, Ancho, SoloLectura);
    };
    // Puts the label in the given row and its control in the row below, so a call for row 0 fills
    // rows 0 and 1. The label is returned because the two destination captions are changed and
    // hidden later, in AplicarParametros.
    auto etiqueta = [&](const QString& Texto, QWidget* Control, int Fila, int Columna) {
        auto* l = new QLabel(Texto, AreaCliente());
        l->setBuddy(Control);
        rejilla->addWidget(l, Fila, Columna);
        rejilla->addWidget(Control, Fila + 1, Columna);
        return l;
    };
    EditNumeroRegistro = edit("EditNumeroRegistro", "NumeroRegistro", 110);
    EditFecha = edit("EditFecha", "Fecha", 100);
    EditHora = edit("EditHora", "Hora", 80);
    EditNumeroAlbaran = edit("EditNumeroAlbaran", "NumeroAlbaran", 150);
    EditCodigoProveedor = edit("EditCodigoProveedor", "CodigoProveedor", 80);
    // A plain edit without a field: the name is not a column of the receipt but is looked up in
    // PROVEEDR, by Table1AfterScroll when the record changes and by AsignarDatosProveedor when the
    // supplier does.
    EditNombreProveedor = new QLineEdit(AreaCliente());
    EditNombreProveedor->setObjectName(QStringLiteral("EditNombreProveedor"));
    EditNombreProveedor->setReadOnly(true);
    EditNombreProveedor->setFocusPolicy(Qt::ClickFocus);
    EditCodigoDireccionRecepcion = edit("EditCodigoDireccionRecepcion", "CodigoDireccionRecepcion", 100);
    EditDestinoContable = edit("EditDestinoContable", "DestinoContable", 120);
    EditDestinoContable2 = edit("EditDestinoContable2", "DestinoContable2", 120);
    EditCodigoFPago = edit("EditCodigoFPago", "CodigoFPago", 60);
    etiqueta(QStringLiteral("Nº Registro"), EditNumeroRegistro, 0, 0);
    etiqueta(QStringLiteral("Fecha"), EditFecha, 0, 1);
    etiqueta(QStringLiteral("Hora"), EditHora, 0, 2);
    etiqueta(QStringLiteral("Nº Albarán"), EditNumeroAlbaran, 0, 3);
    etiqueta(QStringLiteral("Proveedor"), EditCodigoProveedor, 0, 4);
    // Placed directly in row 1, beside the supplier's code and without a caption; its column takes
    // the spare width of the header.
    rejilla->addWidget(EditNombreProveedor, 1, 5);
    etiqueta(QStringLiteral("Muelle (Dir.Recepción)"), EditCodigoDireccionRecepcion, 0, 6);
    LabelDestinoContable = etiqueta(QStringLiteral("Destino"), EditDestinoContable, 0, 7);
    LabelDestinoContable2 = etiqueta(QStringLiteral("Destino 2"), EditDestinoContable2, 0, 8);
    etiqueta(QStringLiteral("F.Pago"), EditCodigoFPago, 0, 9);
    rejilla->setColumnStretch(5, 1);
    fw::ui::AlEvento(EditCodigoProveedor, QEvent::FocusOut, [this] { EditCodigoProveedorExit(EditCodigoProveedor); });
    // The typed date is brought into the record first, because ValidarCabecera reads the field.
    // Nothing is checked when the focus goes to the cancel button, so that a wrong date does not
    // keep the user from leaving.
    fw::ui::AlEvento(EditFecha, QEvent::FocusOut, [this] {
        if (EditandoCabecera() && ActiveControl() != pbCancelar) {
            EditFecha->UpdateRecord();
            if (!ValidarCabecera(EditFecha))
                DevolverFoco(EditFecha);
        }
    });
}

void TfCCOMRECE::CrearPie()
{
    PanelPie = new QWidget(AreaCliente());
    PanelPie->setObjectName(QStringLiteral("PanelPie"));
    auto* fila = new QHBoxLayout(PanelPie);
    fila->setContentsMargins(0, 0, 0, 0);
    PageControl1 = new QTabWidget(PanelPie);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    fila->addWidget(PageControl1, 1);
    // Creates a tab and hands back its empty grid. The page pointer is taken by reference because
    // the caller's member is assigned here.
    auto pagina = [&](QWidget*& Pagina, const char* Nombre, const QString& Titulo) {
        Pagina = new QWidget(PageControl1);
        Pagina->setObjectName(QLatin1String(Nombre));
        PageControl1->addTab(Pagina, Titulo);
        auto* g = new QGridLayout(Pagina);
        g->setContentsMargins(4, 4, 4, 4);
        return g;
    };
    // Takes the edit pointer by reference for the same reason. Caption and edit share the column,
    // in rows 0 and 1, which leaves row 2 for a calculated amount.
    auto campo = [&](QGridLayout* G, int Columna, const QString& Titulo, fw::ui::TDBEdit*& Edit, const char* Nombre,
                     const char* Campo) {
        Edit = EnlazarControlFicha(new fw::ui::TDBEdit(PanelPie), Nombre, Campo);
        Edit->setMaximumWidth(110);
        G->addWidget(new QLabel(Titulo, PanelPie), 0, Columna);
        G->addWidget(Edit, 1, Columna);
    };
    // For the amounts that Table1CalcFields works out: bound like the others but read-only, and
    // reached by a click and not by the tab key. The final object name is Edit plus the field, as
    // in EditSubtotal.
    auto calculado = [&](QGridLayout* G, int Fila, int Columna, const char* Campo) {
        auto* e = EnlazarControlFicha(new fw::ui::TDBEdit(PanelPie), Campo, Campo);
        e->setObjectName(QStringLiteral("Edit") + QLatin1String(Campo));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::ClickFocus);
        e->setMaximumWidth(110);
        G->addWidget(e, Fila, Columna);
    };
    // One grid variable is used again for each page, so every group of calls belongs to the page
    // created just above it.
    QGridLayout* g = pagina(TabSheetDescuentos, "TabSheetDescuentos", QStringLiteral("Descuentos"));
    campo(g, 0, QStringLiteral("Dto.Comercial"), EditDtoComercial, "EditDtoComercial", "DtoComercial");
    calculado(g, 2, 0, "ImporteDtoComercial");
    campo(g, 1, QStringLiteral("Dto.Especial"), EditDtoEspecial, "EditDtoEspecial", "DtoEspecial");
    calculado(g, 2, 1, "ImporteDtoEspecial");
    campo(g, 2, QStringLiteral("Dto.Pr.Pago"), EditDtoPPago, "EditDtoPPago", "DtoPPago");
    calculado(g, 2, 2, "ImporteDtoPPago");
    campo(g, 3, QStringLiteral("Rgo.Financiación"), EditRgoFinanciacion, "EditRgoFinanciacion", "RgoFinanciacion");
    calculado(g, 2, 3, "ImporteRgoFinanciacion");
    campo(g, 4, QStringLiteral("Anticipo"), EditImporteAnticipo, "EditImporteAnticipo", "ImporteAnticipo");
    g = pagina(TabSheetMoneda, "TabSheetMoneda", QStringLiteral("Moneda"));
    campo(g, 0, QStringLiteral("Moneda"), EditCodigoMoneda, "EditCodigoMoneda", "CodigoMoneda");
    campo(g, 1, QStringLiteral("Cambio"), EditCambio, "EditCambio", "Cambio");
    g = pagina(TabSheetTransporte, "TabSheetTransporte", QStringLiteral("Transporte"));
    campo(g, 0, QStringLiteral("Transportista"), EditCodigoTransporte, "EditCodigoTransporte", "CodigoTransporte");
    EditTipoPortes = EnlazarControlFicha(new fw::ui::TDBComboBox(PanelPie), "EditTipoPortes", "TipoPortes");
    EditTipoPortes->SetItems({QStringLiteral("Debidos"), QStringLiteral("Pagados"), QStringLiteral("En Factura"),
                              QString()});
    g->addWidget(new QLabel(QStringLiteral("Tipo Portes"), PanelPie), 0, 1);
    g->addWidget(EditTipoPortes, 1, 1);
    campo(g, 2, QStringLiteral("Importe Portes"), EditImportePortes, "EditImportePortes", "ImportePortes");
    campo(g, 3, QStringLiteral("IVA"), EditPorcentajeIVAPortes, "EditPorcentajeIVAPortes", "PorcentajeIVAPortes");
    campo(g, 4, QStringLiteral("Recargo"), EditPorcentajeRECPortes, "EditPorcentajeRECPortes", "PorcentajeRgoPortes");
    g = pagina(TabSheetEmbalajes, "TabSheetEmbalajes", QStringLiteral("Embalajes"));
    campo(g, 0, QStringLiteral("Tipo Embalaje"), EditTipoEmbalaje, "EditTipoEmbalaje", "TipoEmbalaje");
    campo(g, 1, QStringLiteral("N.Bultos"), EditNumeroBultos, "EditNumeroBultos", "NumeroBultos");
    campo(g, 2, QStringLiteral("P.Neto"), EditPesoNeto, "EditPesoNeto", "PesoNeto");
    campo(g, 3, QStringLiteral("P.Bruto"), EditPesoBruto, "EditPesoBruto", "PesoBruto");
    campo(g, 4, QStringLiteral("Importe Embalaje"), EditImporteEmbalaje, "EditImporteEmbalaje", "ImporteEmbalaje");
    g = pagina(TabSheetObservaciones, "TabSheetObservaciones", QStringLiteral("Observaciones"));
    MemoObservaciones = EnlazarControlFicha(new fw::ui::TDBMemo(PanelPie), "MemoObservaciones", "Observaciones");
    g->addWidget(MemoObservaciones, 0, 0);
    g = pagina(TabSheetStocks, "TabSheetStocks", QStringLiteral("Stocks"));
    // Captures the grid by reference and so must be used while g is still the stock page. These
    // labels have no field; their figures come from MostrarStocksArticulo.
    auto panel = [&](QLabel*& Panel, const char* Nombre, const QString& Titulo, int Columna) {
        Panel = new QLabel(PanelPie);
        Panel->setObjectName(QLatin1String(Nombre));
        Panel->setFrameShape(QFrame::Panel);
        g->addWidget(new QLabel(Titulo, PanelPie), 0, Columna);
        g->addWidget(Panel, 1, Columna);
    };
    panel(PanelDisponible, "PanelDisponible", QStringLiteral("Disponible"), 0);
    panel(PanelPteEnviar, "PanelPteEnviar", QStringLiteral("Pte.Enviar"), 1);
    panel(PanelPteRecibir, "PanelPteRecibir", QStringLiteral("Pte.Recibir"), 2);
    // Both buttons sit under their own quantity, in columns 1 and 2 of the grid; the available
    // quantity in column 0 has no breakdown.
    pbVer_DesglosePendienteEnviar = new QToolButton(PanelPie);
    pbVer_DesglosePendienteEnviar->setObjectName(QStringLiteral("pbVer_DesglosePendienteEnviar"));
    pbVer_DesglosePendienteEnviar->setToolTip(QStringLiteral("Ver Desglose de la Cantidad Pendiente de Enviar"));
    pbVer_DetallePendienteRecibir = new QToolButton(PanelPie);
    pbVer_DetallePendienteRecibir->setObjectName(QStringLiteral("pbVer_DetallePendienteRecibir"));
    pbVer_DetallePendienteRecibir->setToolTip(QStringLiteral("Ver Desglose de la Cantidad Pendiente de Recibir"));
    // The breakdowns of the line's pending quantities: the warehouse's
    // detail windows on the line's article.
    const auto desglose = [this](void (TMDAlmacen::*Rutina)(const QString&)) {
        // Builds one click handler per warehouse routine. The article is read at the moment of the
        // click, so it is that of the current line then; with no open lines, no article or no
        // warehouse module nothing happens.
        return [this, Rutina] {
            Proteger([&] {
                const QString articulo = Table2->Active()
                                             ? Table2->FieldByName(QStringLiteral("CodigoArticulo"))->AsString().trimmed()
                                             : QString();
                if (MDAlmacen && !articulo.isEmpty())
                    (MDAlmacen->*Rutina)(articulo);
            });
        };
    };
    connect(pbVer_DesglosePendienteEnviar, &QToolButton::clicked, this,
            desglose(&TMDAlmacen::VerDetalleCantidadPendienteEnviar));
    connect(pbVer_DetallePendienteRecibir, &QToolButton::clicked, this,
            desglose(&TMDAlmacen::VerDetalleCantidadPendienteRecibir));
    g->addWidget(pbVer_DesglosePendienteEnviar, 2, 1);
    g->addWidget(pbVer_DetallePendienteRecibir, 2, 2);

    // Totals beside the tabs.
    auto* totales = new QGridLayout();
    // The captions and fields go in pairs, one row each, and reuse the same read-only edits as the
    // discount amounts.
    int fila2 = 0;
    for (const auto& [campoTotal, titulo] : {std::pair{"Subtotal", "Subtotal"}, std::pair{"BaseImponible", "B.Imponible "},
                                             std::pair{"Impuestos", "Impuestos"},
                                             std::pair{"TotalRegistro", "Total Registro"}}) {
        totales->addWidget(new QLabel(QString::fromUtf8(titulo), PanelPie), fila2, 0);
        calculado(totales, fila2, 1, campoTotal);
        ++fila2;
    }
    fila->addLayout(totales);
    // Leaving any of these eight can change the totals, so they share EditTotalesExit, which
    // stores a header that is being changed. A new field that enters the totals belongs in this
    // list.
    for (fw::ui::TDBEdit* e : {EditDtoComercial, EditDtoEspecial, EditDtoPPago, EditRgoFinanciacion,
                               EditImporteEmbalaje, EditImportePortes, EditPorcentajeIVAPortes,
                               EditPorcentajeRECPortes})
        fw::ui::AlEvento(e, QEvent::FocusOut, [this, e] { EditTotalesExit(e); });
    DisposicionCliente()->addWidget(PanelPie);
    PageControl1->setCurrentWidget(TabSheetDescuentos);
}

// ------------------------------------------------------------ creation

void TfCCOMRECE::EnlazarEventosRecepcion()
{
    EnlazarEventosDocumento();
    // A null field stands for a change of the whole record, such as moving to another receipt, so
    // the currency display is renewed then as well as when the currency itself changes.
    connect(DataSource1, &fw::dataset::TDataSource::DataChange, this, [this](TField* Campo) {
        if (!Campo || Campo->FieldName().compare(QLatin1String("CodigoMoneda"), Qt::CaseInsensitive) == 0)
            Proteger([this] { DSMonedaDataChange(DataSource1); });
    });
}

void TfCCOMRECE::TrasCrear()
{
    // Calculated fields of the lines stay off while the tables are linked, set up and positioned,
    // and are allowed again as the last step of this method.
    PermitirTable2CalcFields = false;
    Proteger([this] {
        // Parameters are read again before AplicarParametros uses them below, so a change made
        // since the last window opened is picked up.
        if (MDAlmacen)
            MDAlmacen->Parametros->Refresh();
        if (MDCompras)
            MDCompras->RefrescarParametros();
        // The lines shown are those of the receipt on screen.
        Table2->SetMasterSource(DataSource1);
    });
    SeguirSalidaColumna();
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(PageControl1); });
    // A change of supplier brings the supplier's terms.
    connect(DataSource1, &fw::dataset::TDataSource::DataChange, this, [this](TField* Campo) {
        // A null field means another record and not another supplier, so it is left out: otherwise
        // scrolling would overwrite a receipt's own terms. During an order import the terms are
        // not replaced either.
        if (!Campo || Campo->FieldName().compare(QLatin1String("CodigoProveedor"), Qt::CaseInsensitive) != 0
            || !EditandoCabecera() || EsImportacionPedidos)
            return;
        const QString anterior =
            ModuloDatos ? ModuloDatos->ValorAnteriorCampo(QStringLiteral("CodigoProveedor"), DatosAnteriores) : QString();
        // Compared with the value kept before the edit, so that setting the stored supplier again
        // does not bring the defaults over terms agreed for this receipt.
        if (Campo->AsString() != anterior)
            Proteger([this] { AsignarDatosProveedor(); });
    });
    AplicarParametros();
    PanelLineasHeight = PanelLineas->height();
    // The window starts on the last receipt. The buffers of previous values are emptied after this
    // move and not before it, so that editing starts with nothing left in them.
    Proteger([this] { Table1->Last(); });
    DatosAnteriores.clear();
    DatosAnteriores2.clear();
    ClaveAnterior2.clear();
    FechaAnt.clear();
    HayQueModificarLinea = false;
    if (ModuloDatos)
        ListaEtiquetasRecepcion =
            ModuloDatos->GestionSeleccionRangos(QStringLiteral("Etiqueta Recepcion"), QStringLiteral("Leer"), QString());
    pbImportar3_GAIANET->setEnabled(true);
    PermitirTable2CalcFields = true;
}

// Reads a company parameter through the purchasing module's connection and passes null when that
// module does not exist.
QString TfCCOMRECE::Param(const char* Tabla, const char* Campo) const
{
    return compras::ParametroEmpresa(MDCompras ? MDCompras->Conexion() : nullptr, Tabla, Campo);
}

// Only the exact value SI counts as yes; an empty or absent parameter is a no.
bool TfCCOMRECE::ParamSI(const char* Tabla, const char* Campo) const
{
    return Param(Tabla, Campo) == QLatin1String("SI");
}

QString TfCCOMRECE::ParamAlmacen(const char* Campo) const
{
    return MDAlmacen ? MDAlmacen->Parametro(QLatin1String(Campo)).trimmed() : QString();
}

// 1 gives the table of the first destination and any other number that of the second. An empty
// name makes ValidarDestino accept whatever is typed.
QString TfCCOMRECE::NombreTablaDestino(int Cual) const
{
    return Param("PARACONT", Cual == 1 ? "NombreTablaDestino" : "NombreTablaDestino2");
}

void TfCCOMRECE::AplicarParametros()
{
    // Works on a copy of the columns, so nothing changes in the grid until SetColumns puts the
    // copy back.
    QList<fw::ui::TColumn> columnas = Rejilla->Columns();
    const compras::TColumnasCompra p = compras::LeerColumnasCompra(MDCompras ? MDCompras->Conexion() : nullptr);
    // Without the warehouse module these three are false and its columns are hidden.
    const bool almacenes = MDAlmacen && MDAlmacen->ControlAlmacenes();
    const bool lotes = MDAlmacen && MDAlmacen->ControlNumeroLote();
    const bool ubicaciones = MDAlmacen && MDAlmacen->ControlUbicaciones();
    SolicitarDestino = p.Destino;
    SolicitarDestino2 = p.Destino2;
    // The general purchasing settings go first; the loop after it then decides the warehouse, lot,
    // expiry and location columns by the warehouse settings, whatever was set here.
    compras::AplicarColumnasCompra(columnas, p);
    for (fw::ui::TColumn& c : columnas) {
        const QString& f = c.FieldName;
        if (f == QLatin1String("CodigoAlmacenEntrada"))
            c.Visible = almacenes;
        else if (f == QLatin1String("NumeroLote") || f == QLatin1String("FechaCaducidad"))
            c.Visible = lotes;
        else if (f == QLatin1String("Ubicacion"))
            c.Visible = ubicaciones;
    }
    Rejilla->SetColumns(columnas);
    LabelDestinoContable->setText(p.TituloDestino);
    LabelDestinoContable2->setText(p.TituloDestino2);
    // Caption and edit are shown or hidden together. ValidarCabecera uses the same two flags, so a
    // hidden destination is never asked about.
    for (QWidget* w : {static_cast<QWidget*>(EditDestinoContable), static_cast<QWidget*>(LabelDestinoContable)})
        w->setVisible(SolicitarDestino);
    for (QWidget* w : {static_cast<QWidget*>(EditDestinoContable2), static_cast<QWidget*>(LabelDestinoContable2)})
        w->setVisible(SolicitarDestino2);
    // The receiving address widens into the space the destinations leave.
    EditCodigoDireccionRecepcion->setMaximumWidth(
        EditCodigoDireccionRecepcion->maximumWidth()
        + compras::AnchoLibreDestinos(p, EditDestinoContable->maximumWidth(), EditDestinoContable2->maximumWidth()));
}

// ------------------------------------------------------------ state

int TfCCOMRECE::NumeroRegistroActual() const
{
    // 0 when the table is closed, which stands for no receipt.
    return Table1->Active() ? Table1->FieldByName(QStringLiteral("NumeroRegistro"))->AsInteger() : 0;
}

double TfCCOMRECE::CambioCabecera() const
{
    // A receipt without a rate counts as being in the base currency, at 1, so that conversions do
    // not work with 0.
    const double cambio = Table1->FieldByName(QStringLiteral("Cambio"))->AsFloat();
    return cambio == 0 ? 1.0 : cambio;
}

// ------------------------------------------------------------ transactions

bool TfCCOMRECE::TransaccionAbierta() const
{
    // A transaction marked with errors still counts as open: it has to be ended before anything
    // else can begin.
    TfGENEINIC* s = Servicios();
    return s && (s->TransaccionIniciada() || s->TransaccionConErrores());
}

// On success the window becomes the owner, through fTransaccionPropia, and must end the
// transaction with CerrarTransaccion. On false nothing was begun and the caller has to give up its
// step.
bool TfCCOMRECE::AbrirTransaccion()
{
    TfGENEINIC* s = Servicios();
    if (!s)
        return false;
    // Another process's transaction still open (or failed) is not joined:
    // the step is refused, so that nothing is stored half done.
    if (!s->IntentarIniciarTransaccionOK())
        return false;
    fTransaccionPropia = true;
    return true;
}

// Only marks; nothing is undone here. The rollback comes when the owner calls CerrarTransaccion,
// so the steps in between can go on and find more failures. Without a transaction begun it does
// nothing.
void TfCCOMRECE::MarcarError()
{
    if (TfGENEINIC* s = Servicios(); s && s->TransaccionIniciada())
        s->MarcarTransaccionConErrores();
}

void TfCCOMRECE::CerrarTransaccion()
{
    TfGENEINIC* s = Servicios();
    // Ends only a transaction this window opened, so calling it twice, or inside another process's
    // transaction, has no effect.
    if (!s || !fTransaccionPropia)
        return;
    // Ownership is given up before the message and the ending, so that a call arriving meanwhile
    // does not end the transaction again.
    fTransaccionPropia = false;
    // One marked error is enough to lose every change since AbrirTransaccion. The mark is cleared
    // after the rollback; left standing, TransaccionAbierta would go on answering yes.
    if (s->TransaccionConErrores()) {
        MensajeAviso(textosRecepcion::kTransaccionNoCompletada);
        s->FinalizarTransaccionSinCambiosSinConfirmar();
        s->SetTransaccionConErrores(false);
        return;
    }
    s->FinalizarTransaccion();
}

// ------------------------------------------------------------ saving

bool TfCCOMRECE::GrabarDatos(TZRBTable* Tabla)
{
    if (!Editando(Tabla))
        return true;
    // Taken before the post, since afterwards the table is at rest and a new row can no longer be
    // told from a changed one.
    const bool insertando = Tabla->State() == TDataSetState::dsInsert;
    bool grabado = true;
    try {
        // A new header goes through GrabarTabla1, which takes care of its number; lines are posted
        // directly.
        if (Tabla == Table1)
            GrabarTabla1();
        else
            Tabla->Post();
    } catch (const fw::dataset::EAbort&) {
        grabado = false; // the check that refused it has told the user
        // Refused after the line's effects were made (the row changed by
        // another user meanwhile): they go back with it.
        if (fTransaccionPropia && Tabla == Table2)
            MarcarError();
    } catch (const std::exception&) {
        grabado = false;
        // The engine refused the row itself: what the steps before it did
        // goes back with it, and the row stays as typed, its refusal told.
        MarcarError();
        compras::AvisarRechazoGrabacion(std::current_exception());
    }
    if (grabado && Editando(Tabla)) {
        // The safe numbering left the row unposted (a full range, or a
        // failure it marked on the transaction).
        grabado = false;
        MarcarError();
    }
    // After a refused post the after-post event does not run, so the transaction it would have
    // closed is ended here. During an order import or the re-storing of the lines it belongs to
    // the larger operation, which closes it itself.
    if (fTransaccionPropia && !grabado && !EsImportacionPedidos && !HayQueModificarLinea)
        CerrarTransaccion();
    if (!grabado)
        return false;
    // Only a new line typed by the user opens another one. The imports add their own lines, and a
    // table that is not at rest after the post must not be given a new row.
    if (insertando && Tabla == Table2 && !EsImportacionPedidos && !EsImportacionDatos && Table2->State() == TDataSetState::dsBrowse) {
        // Entry goes on with the next line.
        Proteger([this] { Table2->Append(); });
        SetActiveControl(Rejilla);
    }
    return true;
}

void TfCCOMRECE::pbConformeClick(QObject*)
{
    // The header goes first, and the lines are left alone if it was refused: they belong to a
    // receipt that must be stored before them.
    Proteger([this] {
        Table1->UpdateRecord();
        if (EditandoCabecera() && !GrabarDatos(Table1))
            return;
        Table2->UpdateRecord();
        // The text still open in a cell has to reach the line before the post, or the last change
        // typed would be lost.
        ConfirmarEdicionRejilla(Rejilla);
        GrabarDatos(Table2);
    });
}

void TfCCOMRECE::pbCancelarClick(QObject*)
{
    Proteger([this] {
        // The line is dropped before the header it hangs from, so no line in entry is left without
        // its receipt.
        Table2->Cancel();
        Table1->Cancel();
    });
}

// ------------------------------------------------------------ header checks

bool TfCCOMRECE::ValidarDatos(int)
{
    // The standard master asks this on leaving the key: the checks of the
    // key's own control (the whole record is checked before its post).
    return ValidarCabecera(EditNumeroRegistro);
}

// A value missing from its table is not forbidden: the user may go on with it. An empty value, a
// destination without a table and a missing data module pass without a question.
bool TfCCOMRECE::ValidarDestino(const QString& Valor, const QString& Tabla)
{
    if (Valor.trimmed().isEmpty() || Tabla.isEmpty() || !ModuloDatos)
        return true;
    if (ModuloDatos->ExisteRegistroSinTabla(Tabla, Valor.trimmed(), QString()))
        return true;
    QString respuesta;
    MensajeConfirmacion(QStringLiteral("El Destino no está definido en su tabla correspondiente (") + Tabla
                            + QStringLiteral("). ") + QStringLiteral("¿Desea continuar?"),
                        QStringLiteral("NO"), respuesta);
    return respuesta != QLatin1String("NO");
}

// A null object means the whole record, as Table1BeforePost asks; a control runs only its own
// checks. The first refusal ends the method, so the question about storing the lines again comes
// last, when everything else is right.
bool TfCCOMRECE::ValidarCabecera(QObject* Objeto)
{
    if (!EditandoCabecera() || EsImportacionPedidos || ActiveControl() == pbCancelar)
        return true;
    if (!Objeto || Objeto == EditFecha) {
        // The first day accepted is 1 January 1990; 31 December 1989 and an empty date are
        // refused.
        const QDateTime fecha = Table1->FieldByName(QStringLiteral("Fecha"))->AsDateTime();
        if (!fecha.isValid() || fecha.date() < QDate(1990, 1, 1)) {
            MensajeAviso(textosRecepcion::kFechaNoValida);
            return false;
        }
    }
    // Asked only of a new receipt and only in the full check, so the fields can be filled in any
    // order before saving.
    if (!Objeto && Table1->State() == TDataSetState::dsInsert
        && Table1->FieldByName(QStringLiteral("CodigoProveedor"))->AsInteger() == 0) {
        MensajeAviso(textosRecepcion::kAsignarProveedor);
        DevolverFoco(EditCodigoProveedor);
        return false;
    }
    if (!Objeto && !ComprobarMonedaRecepcion(false))
        return false;
    if ((!Objeto || Objeto == EditDestinoContable) && SolicitarDestino
        && !ValidarDestino(Table1->FieldByName(QStringLiteral("DestinoContable"))->AsString(), NombreTablaDestino(1)))
        return false;
    if ((!Objeto || Objeto == EditDestinoContable2) && SolicitarDestino2
        && !ValidarDestino(Table1->FieldByName(QStringLiteral("DestinoContable2"))->AsString(), NombreTablaDestino(2)))
        return false;
    if (!Objeto && Table1->State() == TDataSetState::dsEdit && ModuloDatos
        && ModuloDatos->HaCambiadoValorCampo(Table1, QStringLiteral("Fecha;Hora;CodigoProveedor"), DatosAnteriores)) {
        QString respuesta;
        MensajeConfirmacion(kRegrabaraLineas, QStringLiteral("NO"), respuesta);
        if (respuesta == QLatin1String("NO"))
            return false;
    }
    return true;
}

bool TfCCOMRECE::ComprobarMonedaRecepcion(bool EnLinea)
{
    // The allowed currencies are decided by the warehouse module. EnLinea says that a line is
    // asking; only a check of the header sends the focus to the currency.
    const int moneda = Table1->FieldByName(QStringLiteral("CodigoMoneda"))->AsInteger();
    if (TMDAlmacen::ComprobarMonedaImporteLinea(moneda, textosRecepcion::kAlRegistro, EnLinea))
        return true;
    if (!EnLinea && EditCodigoMoneda)
        DevolverFoco(EditCodigoMoneda);
    return false;
}

// ------------------------------------------------------------ new receipt, supplier, currency

void TfCCOMRECE::CompletarNuevoRegistro()
{
    // One reading of the clock serves both fields, so date and time cannot fall on two sides of
    // midnight.
    const QDateTime ahora = QDateTime::currentDateTime();
    // The date is kept at midnight, with the time of day apart in Hora.
    Table1->FieldByName(QStringLiteral("Fecha"))->SetAsDateTime(QDateTime(ahora.date(), QTime(0, 0)));
    // The time alone, on the empty date, as every time-of-day field holds it.
    const QTime hora = QTime::fromString(ahora.time().toString(QStringLiteral("HH:mm:ss")), QStringLiteral("HH:mm:ss"));
    Table1->FieldByName(QStringLiteral("Hora"))->SetAsDateTime(QDateTime(fw::FechaCero().date(), hora));
    if (ModuloDatos)
        Table1->FieldByName(QStringLiteral("NumeroRegistro"))
            ->SetAsInteger(ModuloDatos->ContadorLinea(QStringLiteral("ENTRADA"), 1));
}

void TfCCOMRECE::EditCodigoProveedorExit(QObject*)
{
    if (!EditandoCabecera() || ActiveControl() == pbCancelar)
        return;
    Proteger([this] {
        // The typed code has to be in the record before it is read. Code 0 and a code that is not
        // in PROVEEDR both send the focus back; the terms are brought by the DataChange handler of
        // TrasCrear and not here.
        EditCodigoProveedor->UpdateRecord();
        const int codigo = Table1->FieldByName(QStringLiteral("CodigoProveedor"))->AsInteger();
        if (codigo == 0) {
            MensajeAviso(textosRecepcion::kAsignarProveedor);
            DevolverFoco(EditCodigoProveedor);
            return;
        }
        fw::db::TDbConnection* c = MDCompras ? MDCompras->Conexion() : nullptr;
        if (c && !compras::Primero(*c, QStringLiteral("SELECT Codigo FROM PROVEEDR WHERE Codigo = ?"), {codigo})
                      .isValid()) {
            MensajeAviso(textosRecepcion::kNoExisteProveedor);
            DevolverFoco(EditCodigoProveedor);
        }
    });
}

// Copies the supplier's terms into the header, over whatever it had. It writes fields, so the
// header must be in edit or insert, which the handler in TrasCrear makes sure of.
void TfCCOMRECE::AsignarDatosProveedor()
{
    fw::db::TDbConnection* c = MDCompras ? MDCompras->Conexion() : nullptr;
    if (!c)
        return;
    const int codigo = Table1->FieldByName(QStringLiteral("CodigoProveedor"))->AsInteger();
    QVariantList fila;
    // The values are used by position: 0 is the notice, 1 the approval, 2 to 6 the plain terms, 7
    // the carriage, 8 the currency and 9 the name. A new column goes at the end, with the count of
    // 10 raised in both places.
    c->ReadRows(QStringLiteral("SELECT TextoAviso, Homologado, DtoComercial, DtoPPago, RgoFinanciacion, "
                               "CodigoTransporte, CodigoFPago, TipoPortes, CodigoMoneda, Nombre FROM PROVEEDR "
                               "WHERE Codigo = ?"),
                {codigo}, 10, [&](const QVariant* v) {
                    for (int i = 0; i < 10; ++i)
                        fila << v[i];
                });
    // For an unknown supplier only the name is emptied; the terms in the header stay as they were.
    if (fila.isEmpty()) {
        EditNombreProveedor->clear();
        return;
    }
    EditNombreProveedor->setText(fila[9].toString());
    if (ModuloDatos && !fila[0].toString().trimmed().isEmpty())
        ModuloDatos->MostrarAviso(textosRecepcion::kAvisoRecepcion, fila[0].toString());
    // Only a warning, and only where the parameter asks for it: the receipt can still be entered
    // for a supplier that is not approved.
    if (MDCompras && MDCompras->ParametroSI(QStringLiteral("AlertaAvisosHomologacion"))
        && fila[1].toString().trimmed() != QLatin1String("SI"))
        MensajeAviso(kProveedorNoHomologado);
    // A null term becomes 0, so that a value left by the previous supplier does not stay in the
    // header.
    auto asignar = [&](const char* Campo, const QVariant& Valor) {
        Table1->FieldByName(QLatin1String(Campo))->SetValue(Valor.isNull() ? QVariant(0) : Valor);
    };
    asignar("DtoComercial", fila[2]);
    asignar("DtoPPago", fila[3]);
    asignar("RgoFinanciacion", fila[4]);
    asignar("CodigoTransporte", fila[5]);
    asignar("CodigoFPago", fila[6]);
    // The supplier's own kind of carriage goes first, and the purchasing parameter fills in when
    // it has none.
    QString portes = fila[7].toString().trimmed();
    if (portes.isEmpty() && MDCompras)
        portes = MDCompras->Parametro(QStringLiteral("TipoPortes"));
    Table1->FieldByName(QStringLiteral("TipoPortes"))->SetAsString(portes);
    if (MDCompras) {
        Table1->FieldByName(QStringLiteral("PorcentajeIVAPortes"))->SetAsFloat(MDCompras->PorcentajeIVAPortes(codigo));
        Table1->FieldByName(QStringLiteral("PorcentajeRgoPortes"))->SetAsFloat(MDCompras->PorcentajeRgoPortes(codigo));
    }
    const int moneda = static_cast<int>(compras::Numero(fila[8]));
    Table1->FieldByName(QStringLiteral("CodigoMoneda"))->SetAsInteger(moneda);
    // The rate is today's of the currency table, copied so that the receipt keeps it if the table
    // changes later. A currency without a row gives 1.
    const QVariant cambio =
        compras::Primero(*c, QStringLiteral("SELECT Cambio FROM MONEDA WHERE Codigo = ?"), {moneda});
    Table1->FieldByName(QStringLiteral("Cambio"))->SetAsFloat(cambio.isValid() ? compras::Numero(cambio) : 1.0);
}

void TfCCOMRECE::EditCodigoMonedaClick(QObject*)
{
    Proteger([this] {
        fw::db::TDbConnection* c = MDCompras ? MDCompras->Conexion() : nullptr;
        if (!c || !EditandoCabecera())
            return;
        EditCodigoMoneda->UpdateRecord();
        const QVariant cambio = compras::Primero(*c, QStringLiteral("SELECT Cambio FROM MONEDA WHERE Codigo = ?"),
                                                 {Table1->FieldByName(QStringLiteral("CodigoMoneda"))->AsInteger()});
        // A currency that is not in MONEDA leaves the rate as it was.
        if (cambio.isValid())
            Table1->FieldByName(QStringLiteral("Cambio"))->SetAsFloat(compras::Numero(cambio));
        // A stored receipt is saved at once, which makes Table1AfterPost revalue its stock
        // movements if the rate changed. A new one has nothing stored yet and waits for its own
        // saving.
        if (Table1->State() == TDataSetState::dsEdit)
            GrabarDatos(Table1);
    });
}

void TfCCOMRECE::EditTotalesExit(QObject*)
{
    // A header at rest being edited is stored at once, so the totals follow.
    if (Table1->State() != TDataSetState::dsEdit || ActiveControl() == pbCancelar)
        return;
    Proteger([this] { GrabarDatos(Table1); });
}

void TfCCOMRECE::BuscarDatosDBEdit(QObject* Sender)
{
    // For a sender that is not a database edit the search is an empty one. The test below must
    // fail for it, because the edit is used right after.
    const auto* edit = qobject_cast<const fw::ui::TDBEdit*>(Sender);
    const compras::TBusquedaReferencia busqueda =
        edit ? compras::BusquedaCampoCabecera(MDCompras ? MDCompras->Conexion() : nullptr, edit->DataField())
             : compras::TBusquedaReferencia();
    if (busqueda.Valida())
        BuscarParaCampo(Table1, edit->DataField(), busqueda.Tabla);
}

// ------------------------------------------------------------ header events

void TfCCOMRECE::Table1BeforeEdit(QObject*)
{
    // A receipt that has been billed cannot be changed; the abort leaves it at rest. The text is
    // searched and not compared, since the situation can say more than that one word.
    if (MDCompras && MDCompras->SituacionRegistroEntrada(NumeroRegistroActual()).contains(QLatin1String("Facturado"))) {
        MensajeAviso(textosRecepcion::kYaFacturado);
        fw::dataset::Abort();
    }
    if (ModuloDatos)
        DatosAnteriores = ModuloDatos->GuardaValoresAnterioresRegistro(Table1);
    // Kept apart from the other old values, as a number: RevalorarMovimientos needs it to undo the
    // old conversion.
    fCambioAnterior = Table1->FieldByName(QStringLiteral("Cambio"))->AsFloat();
}

void TfCCOMRECE::Table1BeforePost(QObject*)
{
    // After the post the table is at rest, so this is how Table1AfterPost knows whether the
    // receipt was new or changed.
    EstadoAnterior = Table1->State();
    // The checks, with their messages and questions, come before the transaction is opened, so it
    // is not held while the user thinks and a refusal leaves nothing to undo.
    if (!ValidarCabecera(nullptr))
        fw::dataset::Abort();
    // An order import looks after its own transaction, and one the window already has open is used
    // again; only otherwise must a new one be obtained.
    if (!EsImportacionPedidos && !fTransaccionPropia && !AbrirTransaccion())
        fw::dataset::Abort();
}

void TfCCOMRECE::Table1AfterPost(QObject*)
{
    const int numero = NumeroRegistroActual();
    // Runs inside the transaction opened before the post: if the entry cannot be changed, the mark
    // makes CerrarTransaccion undo the header as well.
    if (MDCompras && !MDCompras->ModificarAsientoRegistroEntrada(numero, 0, 0)) {
        MensajeAviso(textosRecepcion::kAsientoNoModificado);
        MarcarError();
    }
    if (EstadoAnterior == TDataSetState::dsEdit && ModuloDatos) {
        // Only one of the two follows. When the date, the time or the supplier changed the lines
        // are stored again, and a new rate alone just revalues their movements.
        if (ModuloDatos->HaCambiadoValorCampo(Table1, QStringLiteral("Fecha;Hora;CodigoProveedor"), DatosAnteriores)) {
            FechaAnt = ModuloDatos->ValorAnteriorCampo(QStringLiteral("Fecha"), DatosAnteriores);
            RegrabarLineas();
        } else if (ModuloDatos->HaCambiadoValorCampo(Table1, QStringLiteral("Cambio"), DatosAnteriores)) {
            RevalorarMovimientos(fCambioAnterior);
        }
    }
    // Decides the outcome of the whole step, after the entry and the lines have had their chance
    // to mark an error.
    if (!EsImportacionPedidos)
        CerrarTransaccion();
    if (TfGENEINIC* s = Servicios())
        s->DataSetAfterPostStandard(*Table1);
    // Emptied last, since the comparisons above need the old values; left in place they would be
    // compared with the next record.
    DatosAnteriores.clear();
    FechaAnt.clear();
}

void TfCCOMRECE::RegrabarLineas()
{
    // Tells the rest of the window that lines are being stored by the program, so GrabarDatos does
    // not close the transaction between two of them.
    HayQueModificarLinea = true;
    QVariantList lineas;
    Table2->Refresh();
    // The line numbers are collected first and the lines stored afterwards, because editing and
    // refreshing while walking the rows would move the cursor of the walk. Lines numbered above
    // 8999 are left out: of 10, 20 and 9000 only the first two are stored again.
    Table2->RecorrerFilas([&] {
        const int linea = Table2->FieldByName(QStringLiteral("Linea"))->AsInteger();
        if (linea > 8999)
            return false;
        lineas << linea;
        return true;
    });
    const int registro = NumeroRegistroActual();
    for (const QVariant& linea : lineas) {
        try {
            // A line that is no longer there is passed over without counting as an error.
            if (!Table2->FindKey({registro, linea}))
                continue;
            Table2->Cancel();
            // Nothing is changed between the edit and the post: the purpose is to make the line's
            // own events run again with the new header.
            Table2->Edit();
            Table2->Post();
        } catch (const std::exception&) {
            // The line keeps the values it had; the whole change goes back.
            fw::dataset::FalloTolerado("a line of the receipt could not be stored again; the transaction rolls back");
            Table2->Cancel();
            MarcarError();
        }
    }
    HayQueModificarLinea = false;
}

// Brings the stock movements of the lines to the header's new rate, keeping their kind, quantity
// and location. It needs the receipt posted, because the new rate is read from the header, and an
// open transaction, so that a failure can be undone.
void TfCCOMRECE::RevalorarMovimientos(double CambioAnterior)
{
    fw::db::TDbConnection* c = MDCompras ? MDCompras->Conexion() : nullptr;
    if (!c || !MDAlmacen || !ModuloDatos)
        return;
    // An old rate of 0 counts as 1, the same rule as CambioCabecera applies to the new one.
    const double r = CambioAnterior == 0 ? 1.0 : CambioAnterior;
    const double cambio = CambioCabecera();
    const int moneda = Table1->FieldByName(QStringLiteral("CodigoMoneda"))->AsInteger();
    const int decimales = compras::DecimalesMoneda(*c, moneda, TModuloDatos::DecimalesMonedaBase);
    Table2->Refresh();
    Table2->RecorrerFilas([&] {
        const int movimiento = Table2->FieldByName(QStringLiteral("NumeroMovimiento"))->AsInteger();
        // A line without a movement has nothing to revalue, and one whose movement is not found is
        // passed over too; the walk goes on in both cases.
        if (movimiento == 0)
            return true;
        QString tipo;
        double cantidad = 0, precio = 0, importe = 0;
        bool hallado = false;
        c->ReadRows(QStringLiteral("SELECT TipoMovimiento, Cantidad, Precio, Importe FROM MOVIMTO WHERE Numero = ?"),
                    {movimiento}, 4, [&](const QVariant* v) {
                        hallado = true;
                        tipo = v[0].toString();
                        cantidad = compras::Numero(v[1]);
                        precio = compras::Numero(v[2]);
                        importe = compras::Numero(v[3]);
                    });
        if (!hallado)
            return true;
        // A movement still at zero takes the line's own values; otherwise
        // its values go back at the old rate and forward at the new.
        if (precio == 0 && importe == 0) {
            precio = Table2->FieldByName(QStringLiteral("Precio"))->AsFloat();
            importe = Table2->FieldByName(QStringLiteral("Importe"))->AsFloat();
        } else {
            // Back at the old rate: the inverse of its conversion.
            const double factor = ModuloDatos->ValorAlCambio(1, r, QStringLiteral("SinRedondeo"));
            if (factor != 0) {
                precio = precio / factor;
                importe = importe / factor;
            }
        }
        TDatosMovimiento d;
        d.CodigoArticulo = Table2->FieldByName(QStringLiteral("CodigoArticulo"))->AsString();
        d.Fecha = Table1->FieldByName(QStringLiteral("Fecha"))->AsDateTime().date();
        d.Hora = QTime::fromString(Table1->FieldByName(QStringLiteral("Hora"))->AsDateTime().time().toString(
                                       QStringLiteral("HH:mm:ss")),
                                   QStringLiteral("HH:mm:ss"));
        d.TipoMovimiento = tipo;
        d.CodigoCuenta = Table1->FieldByName(QStringLiteral("CodigoProveedor"))->AsInteger();
        d.CodigoAlmacen = Table2->FieldByName(QStringLiteral("CodigoAlmacenEntrada"))->AsString();
        d.Cantidad = cantidad;
        // Rounded only now, once converted at the new rate; rounding on the way back as well would
        // add a second error.
        d.Precio = RedondearDecimales(decimales, ModuloDatos->ValorAlCambio(precio, cambio, QString()));
        d.Importe = RedondearDecimales(decimales, ModuloDatos->ValorAlCambio(importe, cambio, QString()));
        d.NumeroDocumento = NumeroRegistroActual();
        // The receipt and the line travel with the movement and also serve as the key of the
        // update of LENTRADA below.
        d.LineaDocumento = Table2->FieldByName(QStringLiteral("Linea"))->AsInteger();
        d.NumeroLote = Table2->FieldByName(QStringLiteral("NumeroLote"))->AsString();
        d.FechaCaducidad = Table2->FieldByName(QStringLiteral("FechaCaducidad"))->AsDateTime();
        d.Version = Table2->FieldByName(QStringLiteral("Version"))->AsString();
        // The location stays where the movement had it.
        d.Ubicacion = compras::Primero(*c, QStringLiteral("SELECT Ubicacion FROM MOVIMTO WHERE Numero = ?"),
                                       {movimiento})
                          .toString();
        int nuevo = 0;
        QString error;
        // A movement that cannot be changed marks the transaction, and the walk continues;
        // CerrarTransaccion will undo the ones that did change.
        if (!MDAlmacen->ModificarMovimiento(movimiento, d, nuevo, error)) {
            MarcarError();
            return true;
        }
        // The change can give the movement another number, and the line must then point to the new
        // one. It is written by a statement and not through Table2, so the line's edit events do
        // not run.
        if (nuevo != 0 && nuevo != movimiento
            && !c->Exec(QStringLiteral("UPDATE LENTRADA SET NumeroMovimiento = ? WHERE NumeroRegistro = ? AND Linea = ?"),
                        {nuevo, d.NumeroDocumento, d.LineaDocumento})
                    .Ok())
            MarcarError();
        return true;
    });
    // The numbers were written behind the table's back, so it is read again to show them.
    Table2->Refresh();
}

void TfCCOMRECE::Table1CalcFields(QObject*)
{
    // With the zoom on, the totals are left uncalculated, which spares their work on every record;
    // the same goes for an order import.
    if ((pbGrid_Zoom && pbGrid_Zoom->isChecked()) || EsImportacionPedidos || !MDCompras)
        return;
    TTotalesRegEntrada t;
    MDCompras->CalculaTotalesRegEntrada(NumeroRegistroActual(), t, QString());
    // The names must be the ones given to CrearImportesCabecera in the constructor, where these
    // eight fields are created.
    const std::pair<const char*, double> valores[] = {
        {"ImporteDtoComercial", t.ImporteDtoComercial}, {"ImporteDtoEspecial", t.ImporteDtoEspecial},
        {"ImporteDtoPPago", t.ImporteDtoPPago},         {"ImporteRgoFinanciacion", t.ImporteRgoFinanciacion},
        {"Subtotal", t.Subtotal},                       {"BaseImponible", t.BaseImponible},
        {"Impuestos", t.Impuestos},                     {"TotalRegistro", t.TotalRegEntrada}};
    for (const auto& [campo, valor] : valores)
        Table1->FieldByName(QLatin1String(campo))->SetAsFloat(valor);
}

void TfCCOMRECE::Table1AfterScroll(QObject*)
{
    Proteger([this] {
        if (TfGENEINIC* servicios = Servicios())
            servicios->TablaAfterScroll(*Table1);
        fw::db::TDbConnection* c = MDCompras ? MDCompras->Conexion() : nullptr;
        // The name has no field of its own and would otherwise stay that of the previous receipt.
        // It is emptied when there is no connection or the supplier is not found.
        EditNombreProveedor->setText(
            c ? compras::Primero(*c, QStringLiteral("SELECT Nombre FROM PROVEEDR WHERE Codigo = ?"),
                                 {Table1->FieldByName(QStringLiteral("CodigoProveedor"))->AsInteger()})
                    .toString()
              : QString());
    });
}

// ------------------------------------------------------------ deleting

void TfCCOMRECE::Eliminar1Click(QObject*)
{
    Proteger([this] {
        // Nothing is deleted while the header or a line is being edited, nor from an empty table.
        if (EditandoCabecera() || EditandoLineas() || TModuloDatos::EsTablaVacia(Table1))
            return;
        QString respuesta;
        MensajeConfirmacion(kPreguntaEliminar, QStringLiteral("NO"), respuesta);
        if (respuesta != QLatin1String("SI"))
            return;
        try {
            Table2->Refresh();
            // The real work hangs from the table's events: Table1BeforeDelete checks, opens the
            // transaction and deletes the lines, and Table1AfterDelete undoes the entry and
            // closes.
            Table1->Delete();
        } catch (const fw::dataset::EAbort&) {
            fw::dataset::FalloTolerado("a before-delete step refused and said why");
        } catch (const std::exception&) {
            MarcarError();
            MensajeAviso(kErrorEliminando);
        }
        // A deletion that did not end leaves nothing of it behind.
        if (fTransaccionPropia)
            CerrarTransaccion();
        Table2->Refresh();
    });
}

// Refusals come first, while nothing has been touched; then the transaction is opened and the
// lines are deleted one by one, so that each one's own events run. An abort at any point keeps the
// header.
void TfCCOMRECE::Table1BeforeDelete(QObject*)
{
    // Taken here because Table1AfterDelete needs the number, the date and the entry when the row
    // no longer exists.
    if (ModuloDatos)
        DatosAnteriores = ModuloDatos->GuardaValoresAnterioresRegistro(Table1);
    const int numero = NumeroRegistroActual();
    if (MDCompras && MDCompras->SituacionRegistroEntrada(numero).contains(QLatin1String("Facturado"))) {
        MensajeAviso(QStringLiteral("No se puede eliminar el registro: ") + QString::number(numero)
                     + QStringLiteral(" por estar ya facturado."));
        fw::dataset::Abort();
    }
    const bool multiple = ModuloDatos && ModuloDatos->EsEliminacionMultiple;
    if (!multiple && Param("PARACALI", "GenerarInfInspRecepcion") == QLatin1String("SI") && !TModuloDatos::EsTablaVacia(Table2)
        && ExisteInspeccion(QString::number(numero) + u'/' + Table2->FieldByName(QStringLiteral("Linea"))->AsString())) {
        QString respuesta;
        MensajeConfirmacion(QStringLiteral("Hay un Informe de Inspección asociado a la línea. Puede que desee "
                                           "eliminarlo previamente. ¿Desea continuar?"),
                            QStringLiteral("NO"), respuesta);
        if (respuesta == QLatin1String("NO"))
            fw::dataset::Abort();
    }
    if (!fTransaccionPropia && !AbrirTransaccion())
        fw::dataset::Abort();
    // Tells the line events that the whole receipt is going, and is lowered again below whether or
    // not the lines could be deleted.
    fEliminandoCabecera = true;
    QVariantList lineas;
    // The keys are collected before deleting, since removing rows while walking them would upset
    // the walk.
    Table2->Refresh();
    Table2->RecorrerFilas([&] {
        lineas << Table2->FieldByName(QStringLiteral("Linea"))->Value();
        return true;
    });
    // Keeps the grid from repainting at every deletion. The matching EnableControls comes after
    // the loop, which lets no standard exception out, so the two stay paired.
    Table2->DisableControls();
    QString motivo;
    bool fallo = false;
    for (const QVariant& linea : lineas) {
        try {
            if (Table2->FindKey({numero, linea}))
                Table2->Delete();
        } catch (const fw::dataset::EAbort&) {
            // An abort has already told its own reason, so Motivo stays empty and the message
            // below goes without one. The first failure ends the loop, as the whole receipt will
            // be restored anyway.
            fallo = true;
            break;
        } catch (const std::exception&) {
            motivo = TraducirExcepcion(std::current_exception()).Texto;
            fallo = true;
            break;
        }
    }
    Table2->EnableControls();
    fEliminandoCabecera = false;
    if (fallo) {
        MensajeAviso(QStringLiteral("¡Se ha producido un error eliminando el registro: ") + QString::number(numero)
                     + u'!' + (motivo.isEmpty() ? QString() : QStringLiteral(" Motivo: ") + motivo));
        MarcarError();
    }
    // Looks at the transaction and not at the loop's flag, so an error marked by a line's event
    // without an exception also stops the deletion. The rollback brings the lines back, and the
    // refresh shows them before the abort keeps the header.
    if (TfGENEINIC* s = Servicios(); s && s->TransaccionConErrores()) {
        CerrarTransaccion();
        Table2->Refresh();
        fw::dataset::Abort();
    }
    if (TfGENEINIC* s = Servicios())
        s->DataSetBeforeDeleteStandard(*Table1);
}

void TfCCOMRECE::Table1AfterDelete(QObject*)
{
    // The entry of the deleted receipt goes with it, in the same
    // transaction as its lines.
    if (MDCompras && ParamSI("PARACONT", "ContabilAutoRecepciones") && ModuloDatos) {
        // The row is gone, so the number, the date and the entry come from the values kept in
        // Table1BeforeDelete.
        const int numero = ModuloDatos->ValorAnteriorCampo(QStringLiteral("NumeroRegistro"), DatosAnteriores).toInt();
        QDateTime fecha;
        fw::LeerFechaHoraRegional(ModuloDatos->ValorAnteriorCampo(QStringLiteral("Fecha"), DatosAnteriores), fecha);
        // The accounting module decides the year of the entry, which need not be the calendar
        // year; without the module the year of the date is used.
        const int ejercicio = MDContabilidad ? MDContabilidad->GetEjercicio(fecha) : fecha.date().year();
        const int asiento = ModuloDatos->ValorAnteriorCampo(QStringLiteral("NumeroAsiento"), DatosAnteriores).toInt();
        if (!MDCompras->ModificarAsientoRegistroEntrada(numero, ejercicio, asiento)) {
            MensajeAviso(QStringLiteral("No ha sido posible modificar el asiento del registro de entrada: ")
                         + QString::number(numero));
            MarcarError();
        }
    }
    // Header, lines and entry are confirmed together here, or undone together if any of them
    // marked an error.
    CerrarTransaccion();
    DatosAnteriores.clear();
}

void TfCCOMRECE::EliminacionMultiple1Click(QObject*)
{
    Proteger([this] {
        if (EditandoCabecera() || EditandoLineas() || !ModuloDatos)
            return;
        QString respuesta;
        MensajeConfirmacion(kTextoEliminacionMultiple, QStringLiteral("NO"), respuesta);
        if (respuesta != QLatin1String("SI"))
            return;
        // Each receipt goes as a single deletion does, its lines' movements
        // and order states with it; one that is refused stays.
        QVariantList numeros;
        // The numbers of all the receipts in the table as it stands are taken first, because each
        // deletion changes the rows being walked.
        Table1->RecorrerFilas([&] {
            numeros << Table1->FieldByName(QStringLiteral("NumeroRegistro"))->Value();
            return true;
        });
        // Silences the question per receipt in Table1BeforeDelete, as the user has already
        // answered for all. It belongs to the shared data module, so it must be lowered after the
        // loop.
        ModuloDatos->EsEliminacionMultiple = true;
        for (const QVariant& numero : numeros) {
            try {
                if (Table1->FindKey({numero}))
                    Table1->Delete();
            } catch (const std::exception&) {
                fw::dataset::FalloTolerado("a receipt of the multiple deletion was refused and stays");
            }
            if (fTransaccionPropia)
                CerrarTransaccion();
        }
        ModuloDatos->EsEliminacionMultiple = false;
        // The table has been emptied row by row, so the document is read again once at the end.
        pbRefrescarClick(this);
    });
}

// ------------------------------------------------------------ other commands

void TfCCOMRECE::pbRefrescarClick(QObject*)
{
    Proteger([this] { RefrescarDocumento(); });
}

void TfCCOMRECE::CopiarRegistrosaOtrasEmpresas1Click(QObject*)
{
    Proteger([this] { CopiarDocumentoOtrasEmpresas(); });
}

void TfCCOMRECE::ListadoProgramable1Click(QObject*)
{
    Proteger([this] { ListadoProgramableDocumento(); });
}

void TfCCOMRECE::pbDocumentacionElectronicaClick(QObject* Sender)
{
    // When called without a sender, the menu's own action stands in for it.
    DocumentacionElectronica1Click(Sender ? Sender : DocumentacionElectronica1);
}

void TfCCOMRECE::pbGrid_ZoomClick(QObject*)
{
    // The foot panel makes room for the grid when the button is pressed. Table1CalcFields reads
    // the same button, so the totals follow its state.
    ZoomLineas(PanelPie, pbGrid_Zoom->isChecked(), [this] { MostrarStocksArticulo(); });
}

void TfCCOMRECE::PageControl1Change(QObject*)
{
    // The stock figures are worked out only when their page is the one chosen, so moving through
    // the other pages costs nothing.
    if (PageControl1->currentWidget() == TabSheetStocks)
        PaginaFigurasLineaElegida([this] { MostrarStocksArticulo(); });
}
