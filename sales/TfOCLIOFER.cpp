// The offer window: components, creation, saving, cancelling, deleting an
// offer with everything that hangs on it, and the window's other commands.
#include "sales/TfOCLIOFER.h"

#include "common/services/Excepciones.h"
#include "common/services/TfGENEINIC.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/db/DbConnection.h"
#include "platform/widgets/FiltroEventos.h"
#include "platform/widgets/TDBComboBox.h"
#include "platform/widgets/TDBEdit.h"
#include "platform/widgets/TDBLookupComboBox.h"
#include "platform/widgets/TDBMemo.h"
#include "warehouse/TMDAlmacen.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMdiSubWindow>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using fw::dataset::TDataSet;
using fw::dataset::TDataSetState;
using fw::dataset::TField;

namespace tfOcliOfer {

const QString kImposibleModificar =
    QStringLiteral("¡Imposible modificar el registro!. Es posible que esté siendo modificado por otro usuario.");
const QString kRegistroYaExiste = QStringLiteral("¡ El registro ya existe !");
const QString kConfirmarEliminacionMultiple =
    QStringLiteral("No se actualizarán los componentes de la Ruta y OF asociadas a la ruta auxiliar de las ofertas. "
                   "¿Desea continuar de todas formas?");

bool Editando(const TDataSet* Tabla)
{
    return Tabla && (Tabla->State() == TDataSetState::dsEdit || Tabla->State() == TDataSetState::dsInsert);
}

// The route and margin tables hung on an offer's lines by document number.
const char* const kTablasRuta[] = {"RUTAAUX", "OPERAUX", "COMPOAUX", "OPALTAUX", "MARGNAUX"};

} // namespace tfOcliOfer

using namespace tfOcliOfer;

// ------------------------------------------------------------ components

TfOCLIOFER::TfOCLIOFER(QWidget* Parent)
    : TfEntradaDocumento(QStringLiteral("fOCLIOFER"), Titulo(), QStringLiteral("OFERTA"), Parent)
{
    RepintarAlActivar = true;
    GuardarRejillaAlCerrar = true;
    CampoNumeracion = QStringLiteral("NumeroOferta");
    CrearImportesCabecera({"ImporteDtoComercial", "ImporteDtoEspecial", "ImporteDtoPPago", "ImporteRgoFinanciacion",
                           "Subtotal", "BaseImponible", "Impuestos", "TotalOferta", "ImporteMargenes"},
                          QStringLiteral("#,##0.00"));
    Table1->CreateField(QStringLiteral("DescripcionFPago"), fw::dataset::TFieldKind::Calculated,
                        fw::db::TColumnKind::Text, 40);
    Table1->CreateField(QStringLiteral("DescripcionMargen"), fw::dataset::TFieldKind::Calculated,
                        fw::db::TColumnKind::Text, 40);
    Table1->CreateField(QStringLiteral("NumeroOfertaSustituta"), fw::dataset::TFieldKind::Calculated,
                        fw::db::TColumnKind::Integer);
    CrearBarra();
    CrearCabecera();
    CrearLineas();
    CrearPie();
    SetCampoClave(EditNumeroOferta);
    EnlazarEventosOferta();
    resize(1150, 760);
    FormCreate();
}

TfOCLIOFER::~TfOCLIOFER() = default;

void TfOCLIOFER::CrearBarra()
{
    auto* barra = new QHBoxLayout();
    barra->setSpacing(2);
    pbImportar =
        AgregarBotonBarra(barra, "pbImportar", QStringLiteral("Importar ofertas desde un fichero de texto (ASCII)"),
                          QStyle::SP_DialogOpenButton, "pbImportarClick");
    pbExportar = AgregarBotonBarra(barra, "pbExportar",
                                   QStringLiteral("Exportar las ofertas activas a un fichero de texto (ASCII)"),
                                   QStyle::SP_DialogSaveButton, "pbExportarClick");
    pbGrid_Zoom = AgregarBotonBarra(barra, "pbGrid_Zoom", QStringLiteral("Activar/Desactivar el zoom de rejilla"),
                                    QStyle::SP_TitleBarMaxButton, "pbGrid_ZoomClick");
    pbGrid_Zoom->setCheckable(true);
    pbImprimir = AgregarBotonBarra(barra, "pbImprimir", QStringLiteral("Imprimir el documento de la Oferta"),
                                   QStyle::SP_FileDialogDetailedView, "pbImprimirClick");
    pbMaximizar = AgregarBotonBarra(barra, "pbMaximizar", QStringLiteral("Maximizar/Restaurar la ventana"),
                                    QStyle::SP_TitleBarNormalButton, "pbMaximizarClick");
    pbMaximizar->setCheckable(true);
    barra->addStretch(1);
    DisposicionCliente()->addLayout(barra);
}

void TfOCLIOFER::CrearCabecera()
{
    auto* rejilla = new QGridLayout();
    rejilla->setHorizontalSpacing(6);
    rejilla->setVerticalSpacing(4);
    DisposicionCliente()->addLayout(rejilla);
    const auto edit = [this](const char* Nombre, const char* Campo, int Ancho, bool SoloLectura = false) {
        return EditCabecera(Nombre, Campo, Ancho, SoloLectura);
    };
    auto etiqueta = [&](const QString& Texto, QWidget* Control, int Fila, int Columna) {
        auto* l = new QLabel(Texto, AreaCliente());
        l->setBuddy(Control);
        rejilla->addWidget(l, Fila, Columna);
        rejilla->addWidget(Control, Fila + 1, Columna);
        return l;
    };
    EditNumeroOferta = edit("EditNumeroOferta", "NumeroOferta", 110);
    EditFechaOferta = edit("EditFechaOferta", "FechaOferta", 100);
    EditFechaSolicitud = edit("EditFechaSolicitud", "FechaSolicitud", 100);
    EditFechaValidez = edit("EditFechaValidez", "FechaValidez", 100);
    EditCodigoCliente = edit("EditCodigoCliente", "CodigoCliente", 80);
    EditPersonaContacto = edit("EditPersonaContacto", "PersonaContacto", 200);
    const auto lista = [&](const char* Nombre, const char* Campo, TZRBTable*& Tabla, TZRBDataSource*& Fuente,
                           const char* Componente, const char* NombreTabla, const char* Clave, const char* Texto) {
        Tabla = new TZRBTable(this);
        Tabla->setObjectName(QLatin1String(Componente));
        Tabla->SetDatabaseName(QStringLiteral("ZRBPDX"));
        Tabla->SetTableName(QLatin1String(NombreTabla));
        Tabla->SetReadOnly(true);
        Fuente = new TZRBDataSource(this);
        Fuente->SetDataSet(Tabla);
        auto* l = EnlazarControlFicha(new fw::ui::TDBLookupComboBox(AreaCliente()), Nombre, Campo);
        l->SetListSource(Fuente);
        l->SetKeyField(QLatin1String(Clave));
        l->SetListField(QLatin1String(Texto));
        return l;
    };
    EditCodigoFPago =
        lista("EditCodigoFPago", "CodigoFPago", FPago, DataSourceFPago, "FPago", "FPAGO", "Codigo", "Descripcion");
    EditCodigoFPago->setMinimumWidth(160);
    EditSuReferencia = edit("EditSuReferencia", "SuReferencia", 200);
    EditEstadoGlobal = edit("EditEstadoGlobal", "EstadoGlobal", 100, true);
    EditPlazoEntrega = edit("EditPlazoEntrega", "PlazoEntrega", 200);
    EditCodigoDireccion = lista("EditCodigoDireccion", "CodigoDireccionEnvio", Direccion, DataSourceDireccion,
                                "Direccion", "DIRCCION", "CodigoDireccion", "Direccion");
    EditCodigoDireccion->setMinimumWidth(160);
    // Choosing an address applies it to the header.
    connect(EditCodigoDireccion, &QComboBox::activated, this, [this](int Indice) {
        const QString codigo = EditCodigoDireccion->itemData(Indice).toString().trimmed();
        Proteger([this, codigo] { AplicarDireccionEnvio(codigo); });
    });
    fw::ui::AlEvento(EditCodigoDireccion, QEvent::FocusIn, [this] { Proteger([this] { CargarDireccionesEnvio(); }); });
    EditNombre = edit("EditNombre", "Nombre", 0);
    EditRazonSocial = edit("EditRazonSocial", "RazonSocial", 0);
    EditDireccion = edit("EditDireccion", "Direccion", 0);
    EditNumeroOfertaOrigen = edit("EditNumeroOfertaOrigen", "NumeroOfertaOrigen", 100, true);
    EditNumeroOfertaSustituta = edit("EditNumeroOfertaSustituta", "NumeroOfertaSustituta", 100, true);
    LabelNumeroOferta = etiqueta(QStringLiteral("N.Oferta"), EditNumeroOferta, 0, 0);
    LabelNumeroOferta->setObjectName(QStringLiteral("LabelNumeroOferta"));
    etiqueta(QStringLiteral("F.Oferta"), EditFechaOferta, 0, 1);
    etiqueta(QStringLiteral("F.Solicitud"), EditFechaSolicitud, 0, 2);
    etiqueta(QStringLiteral("F.Validez"), EditFechaValidez, 0, 3);
    etiqueta(QStringLiteral("Cliente"), EditCodigoCliente, 0, 4);
    etiqueta(QStringLiteral("P.Contacto"), EditPersonaContacto, 0, 5);
    etiqueta(QStringLiteral("F.Pago"), EditCodigoFPago, 0, 6);
    etiqueta(QStringLiteral("Su Referencia"), EditSuReferencia, 0, 7);
    etiqueta(QStringLiteral("Estado Global"), EditEstadoGlobal, 2, 0);
    etiqueta(QStringLiteral("Plazo Entrega"), EditPlazoEntrega, 2, 1);
    etiqueta(QStringLiteral("Dir.Envío"), EditCodigoDireccion, 2, 2);
    etiqueta(QStringLiteral("Nombre"), EditNombre, 2, 3);
    etiqueta(QStringLiteral("Razón Social"), EditRazonSocial, 2, 4);
    etiqueta(QStringLiteral("Dirección"), EditDireccion, 2, 5);
    etiqueta(QStringLiteral("N.Oferta Origen"), EditNumeroOfertaOrigen, 2, 6);
    etiqueta(QStringLiteral("N.Oferta Sust."), EditNumeroOfertaSustituta, 2, 7);
    for (const char* campo : {"CodigoPostal", "Poblacion", "Provincia", "Pais"}) {
        auto* e = edit(QByteArray("Edit").append(campo).constData(), campo, 0);
        e->setObjectName(QStringLiteral("Edit") + QLatin1String(campo));
        rejilla->addWidget(e, 4, rejilla->count() % 4);
    }
    fw::ui::AlEvento(EditCodigoCliente, QEvent::FocusOut, [this] { EditCodigoClienteExit(EditCodigoCliente); });
    fw::ui::AlEvento(EditFechaOferta, QEvent::FocusOut, [this] { EditFechaOfertaExit(EditFechaOferta); });
    fw::ui::AlEvento(EditFechaOferta, QEvent::FocusIn, [this] { EditFechaOfertaExit(EditFechaOferta); });
    fw::ui::AlEvento(EditFechaSolicitud, QEvent::FocusIn, [this] {
        Proteger([this] {
            if (EditandoCabecera() && Table1->FieldByName(QStringLiteral("FechaSolicitud"))->IsNull())
                Table1->FieldByName(QStringLiteral("FechaSolicitud"))->SetAsDateTime(TModuloDatosModulo::Hoy());
        });
    });
}

void TfOCLIOFER::CrearPie()
{
    PanelPie = new QWidget(AreaCliente());
    PanelPie->setObjectName(QStringLiteral("PanelPie"));
    auto* fila = new QHBoxLayout(PanelPie);
    fila->setContentsMargins(0, 0, 0, 0);
    PageControl1 = new QTabWidget(PanelPie);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    fila->addWidget(PageControl1, 1);
    auto pagina = [&](const char* Nombre, const QString& Titulo) {
        auto* p = new QWidget(PageControl1);
        p->setObjectName(QLatin1String(Nombre));
        PageControl1->addTab(p, Titulo);
        auto* g = new QGridLayout(p);
        g->setContentsMargins(4, 4, 4, 4);
        return std::pair{p, g};
    };
    auto campo = [&](QGridLayout* G, int Columna, const QString& Titulo, const char* Campo, bool SoloLectura = false) {
        auto* e = EnlazarControlFicha(new fw::ui::TDBEdit(PanelPie), "", Campo);
        e->setObjectName(QStringLiteral("Edit") + QLatin1String(Campo));
        e->setMaximumWidth(110);
        if (SoloLectura) {
            e->setReadOnly(true);
            e->setFocusPolicy(Qt::ClickFocus);
        }
        G->addWidget(new QLabel(Titulo, PanelPie), 0, Columna);
        G->addWidget(e, 1, Columna);
        return e;
    };
    auto [descuentos, g] = pagina("TabSheetDescuentos", QStringLiteral("Descuentos"));
    TabSheetDescuentos = descuentos;
    EditDtoPPago = campo(g, 0, QStringLiteral("Dto.Pr.Pago"), "DtoPPago");
    campo(g, 1, QString(), "ImporteDtoPPago", true);
    EditRgoFinanciacion = campo(g, 2, QStringLiteral("Rgo.Financ."), "RgoFinanciacion");
    campo(g, 3, QString(), "ImporteRgoFinanciacion", true);
    EditDtoComercial = campo(g, 4, QStringLiteral("Dto.Comercial"), "DtoComercial");
    campo(g, 5, QString(), "ImporteDtoComercial", true);
    EditDtoEspecial = campo(g, 6, QStringLiteral("Dto.Especial"), "DtoEspecial");
    campo(g, 7, QString(), "ImporteDtoEspecial", true);
    auto [moneda, gm] = pagina("TabSheetMoneda", QStringLiteral("Moneda"));
    Q_UNUSED(moneda);
    Moneda = new TZRBTable(this);
    Moneda->setObjectName(QStringLiteral("Moneda"));
    Moneda->SetDatabaseName(QStringLiteral("ZRBPDX"));
    Moneda->SetTableName(QStringLiteral("MONEDA"));
    Moneda->SetReadOnly(true);
    DataSourceMoneda = new TZRBDataSource(this);
    DataSourceMoneda->SetDataSet(Moneda);
    EditCodigoMoneda = EnlazarControlFicha(new fw::ui::TDBLookupComboBox(PanelPie), "EditCodigoMoneda", "CodigoMoneda");
    EditCodigoMoneda->SetListSource(DataSourceMoneda);
    EditCodigoMoneda->SetKeyField(QStringLiteral("Codigo"));
    EditCodigoMoneda->SetListField(QStringLiteral("Descripcion"));
    gm->addWidget(new QLabel(QStringLiteral("Moneda"), PanelPie), 0, 0);
    gm->addWidget(EditCodigoMoneda, 1, 0);
    connect(EditCodigoMoneda, &QComboBox::activated, this, [this] { EditCodigoMonedaClick(EditCodigoMoneda); });
    EditCambio = campo(gm, 1, QStringLiteral("Cambio"), "Cambio");
    auto [portes, gportes] = pagina("TabSheetPortes", QStringLiteral("Portes"));
    // Two sub-pages: the general terms and the international ones.
    PageControlPortes = new QTabWidget(portes);
    PageControlPortes->setObjectName(QStringLiteral("PageControlPortes"));
    gportes->addWidget(PageControlPortes, 0, 0);
    const auto subpagina = [&](const char* Nombre, const QString& Titulo) {
        auto* p = new QWidget(PageControlPortes);
        p->setObjectName(QLatin1String(Nombre));
        PageControlPortes->addTab(p, Titulo);
        auto* g = new QGridLayout(p);
        g->setContentsMargins(4, 4, 4, 4);
        return g;
    };
    QGridLayout* gp = subpagina("TabSheetPortesGeneral", QStringLiteral("General"));
    campo(gp, 0, QStringLiteral("Transportista"), "CodigoTransporte");
    EditTipoPortes = EnlazarControlFicha(new fw::ui::TDBComboBox(PanelPie), "EditTipoPortes", "TipoPortes");
    EditTipoPortes->SetItems({QStringLiteral("Debidos"), QStringLiteral("Pagados"), QStringLiteral("En Factura"),
                              QStringLiteral("Reposición")});
    gp->addWidget(new QLabel(QStringLiteral("Tipo Portes"), PanelPie), 0, 1);
    gp->addWidget(EditTipoPortes, 1, 1);
    EditImportePortes = campo(gp, 2, QStringLiteral("Importe Portes"), "ImportePortes");
    campo(gp, 3, QStringLiteral("Reexpedidor"), "Reexpedidor");
    QGridLayout* gi = subpagina("TabSheetPortesInternacional", QStringLiteral("Internacional"));
    EditIncoterms = EnlazarControlFicha(new fw::ui::TDBComboBox(PanelPie), "EditIncoterms", "Incoterms");
    EditIncoterms->SetItems(
        {QStringLiteral("EXW (Ex works)"), QStringLiteral("FCA (Free carrier)"),
         QStringLiteral("FAS (Free alongside ship) Puerto"), QStringLiteral("FOB (Free on board) Puerto"),
         QStringLiteral("CFR (Cost and freight) Puerto"), QStringLiteral("CIF (Cost, insurance and freight) Puerto"),
         QStringLiteral("CPT (Carriage paid to)"), QStringLiteral("CIP (Carriage and Insurance paid to)"),
         QStringLiteral("DDP (Delivered duty paid) Puerto"), QStringLiteral("DAP (Delivery at Place)"),
         QStringLiteral("DAT (Delivered At Terminal)")});
    gi->addWidget(new QLabel(QStringLiteral("Incoterms"), PanelPie), 0, 0);
    gi->addWidget(EditIncoterms, 1, 0);
    campo(gi, 1, QStringLiteral("Seguros"), "Seguros");
    campo(gi, 2, QStringLiteral("Transportista Reexpedidor"), "CodigoReexpedidor");
    campo(gi, 3, QStringLiteral("Fletes"), "Fletes");
    auto [embalaje, ge] = pagina("TabSheetEmbalaje", QStringLiteral("Embalaje"));
    Q_UNUSED(embalaje);
    campo(ge, 0, QStringLiteral("Tipo Embalaje"), "TipoEmbalaje");
    campo(ge, 1, QStringLiteral("I. Embalaje"), "ImporteEmbalaje");
    campo(ge, 2, QStringLiteral("%IVA"), "PorcentajeIVAPortes");
    campo(ge, 3, QStringLiteral("%Rgo"), "PorcentajeRgoPortes");
    EditPesoNeto = campo(ge, 4, QStringLiteral("P.Neto"), "PesoNeto");
    campo(ge, 5, QStringLiteral("P.Bruto"), "PesoBruto");
    campo(ge, 6, QStringLiteral("NºBultos"), "NumeroBultos");
    campo(ge, 7, QStringLiteral("Volumen"), "Volumen");
    campo(ge, 8, QStringLiteral("Marcas Embalaje"), "MarcasEmbalaje");
    auto [agente, ga] = pagina("TabSheetAgente", QStringLiteral("Agente"));
    Q_UNUSED(agente);
    campo(ga, 0, QStringLiteral("Agente"), "CodigoAgente");
    campo(ga, 1, QStringLiteral("Responsable de Cuenta"), "CodigoResponsableCuenta");
    auto [observaciones, go] = pagina("TabSheetObservaciones", QStringLiteral("Observaciones"));
    Q_UNUSED(observaciones);
    MemoObservaciones = EnlazarControlFicha(new fw::ui::TDBMemo(PanelPie), "MemoObservaciones", "Observaciones");
    go->addWidget(MemoObservaciones, 0, 0);
    auto [stocks, gs] = pagina("TabSheetStocks", QStringLiteral("Stocks"));
    TabSheetStocks = stocks;
    auto panel = [&](const char* Nombre, const QString& Titulo, int Columna) {
        auto* p = new QLabel(PanelPie);
        p->setObjectName(QLatin1String(Nombre));
        p->setFrameShape(QFrame::Panel);
        gs->addWidget(new QLabel(Titulo, PanelPie), 0, Columna);
        gs->addWidget(p, 1, Columna);
        return p;
    };
    PanelDisponible = panel("PanelDisponible", QStringLiteral("Disponible"), 0);
    PanelStock = panel("PanelStock", QStringLiteral("Stock"), 1);
    PanelPteEnviar = panel("PanelPteEnviar", QStringLiteral("Pte.Enviar"), 2);
    PanelPteRecibir = panel("PanelPteRecibir", QStringLiteral("Pte.Recibir"), 3);
    PanelPteFabricar = panel("PanelPteFabricar", QStringLiteral("Pte.Fabricar"), 4);
    auto [margenes, gr] = pagina("TabSheetMargenes", QStringLiteral("Márgenes"));
    TabSheetMargenes = margenes;
    EditCodigoMargen = campo(gr, 0, QStringLiteral("Código Margen"), "CodigoMargen");
    campo(gr, 1, QString(), "DescripcionMargen", true);
    campo(gr, 2, QStringLiteral("Total Margen"), "ImporteMargenes", true);

    auto* totales = new QGridLayout();
    int f = 0;
    for (const auto& [campoTotal, titulo] :
         {std::pair{"Subtotal", "Subtotal"}, std::pair{"BaseImponible", "B.Imponible "},
          std::pair{"Impuestos", "Impuestos"}, std::pair{"TotalOferta", "Total Oferta"}}) {
        auto* e = EnlazarControlFicha(new fw::ui::TDBEdit(PanelPie), "", campoTotal);
        e->setObjectName(QStringLiteral("Edit") + QLatin1String(campoTotal));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::ClickFocus);
        e->setMaximumWidth(110);
        totales->addWidget(new QLabel(QString::fromUtf8(titulo), PanelPie), f, 0);
        totales->addWidget(e, f, 1);
        ++f;
    }
    fila->addLayout(totales);
    for (fw::ui::TDBEdit* e : {EditDtoComercial, EditDtoEspecial, EditDtoPPago, EditRgoFinanciacion})
        fw::ui::AlEvento(e, QEvent::FocusOut, [this, e] { EditDescuentosExit(e); });
    DisposicionCliente()->addWidget(PanelPie);
    PageControl1->setCurrentWidget(TabSheetDescuentos);
}

// ------------------------------------------------------------ creation

void TfOCLIOFER::EnlazarEventosOferta()
{
    connect(DataSource1, &fw::dataset::TDataSource::DataChange, this, [this](TField* Campo) {
        if (!Campo || Campo->FieldName().compare(QLatin1String("CodigoMoneda"), Qt::CaseInsensitive) == 0)
            Proteger([this] { TitulosMoneda(); });
        // The address list holds the shown offer's customer's addresses.
        if (!Campo || Campo->FieldName().compare(QLatin1String("CodigoCliente"), Qt::CaseInsensitive) == 0)
            Proteger([this] { CargarDireccionesEnvio(); });
    });
    EnlazarEventosDocumento();
    // What the grid read of the lines is read again after every refresh.
    Table2->BeforeRefresh = [this](fw::dataset::TDataSet&) { OlvidarDatosRejilla(); };
}

void TfOCLIOFER::TrasCrear()
{
    fTablasAbiertas = true;
    Proteger([this] {
        if (MDAlmacen)
            MDAlmacen->Parametros->Refresh();
        if (MDOfertas)
            MDOfertas->RefrescarParametros();
        Table2->SetMasterSource(DataSource1);
        if (ModuloDatos)
            ModuloDatos->AplicarConfiguracionGrid(objectName(), Rejilla);
    });
    SeguirSalidaColumna();
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(PageControl1); });
    AplicarParametros();
    PageControl1->setCurrentWidget(TabSheetDescuentos);
    PageControlPortes->setCurrentIndex(0);
    Proteger([this] { Table1->Last(); });
}

QString TfOCLIOFER::ParamGeneral(const char* Campo) const
{
    if (!ModuloDatos || !ModuloDatos->ParamGenerales || !ModuloDatos->ParamGenerales->Active()
        || TModuloDatos::EsTablaVacia(ModuloDatos->ParamGenerales))
        return QString();
    const TField* campo = ModuloDatos->ParamGenerales->FindField(QLatin1String(Campo));
    return campo ? campo->AsString().trimmed() : QString();
}

void TfOCLIOFER::AplicarParametros()
{
    QList<fw::ui::TColumn> columnas = Rejilla->Columns();
    const int dtos = ParamGeneral("NumeroDtosLineaVenta").toInt();
    const bool versiones = MDAlmacen && MDAlmacen->ControlVersion();
    const bool simple = ParamGeneral("ModoMargenBeneficio") == QLatin1String("Simple");
    const bool rutas = MDOfertas && MDOfertas->ParametrosRutasAuxiliaresActivadas() == QLatin1String("SI");
    for (fw::ui::TColumn& c : columnas) {
        const QString& f = c.FieldName;
        if (f == QLatin1String("Version"))
            c.Visible = versiones;
        else if (f == QLatin1String("CodigoMargen") || f == QLatin1String("DescripcionMargen"))
            c.Visible = !simple;
        else if (f == QLatin1String("TieneRutaAuxiliar"))
            c.Visible = rutas;
        else if (f == QLatin1String("Dto3"))
            c.Visible = dtos >= 3;
        else if (f == QLatin1String("Dto2"))
            c.Visible = dtos >= 2;
        else if (f == QLatin1String("Dto1"))
            c.Visible = dtos > 0;
    }
    Rejilla->SetColumns(columnas);
    // Without auxiliary routes their panel does not show.
    PanelRutas->setVisible(rutas);
    MarcarColumnaDocumentos();
}

// ------------------------------------------------------------ state

int TfOCLIOFER::NumeroOfertaActual() const
{
    return Table1->Active() ? Table1->FieldByName(QStringLiteral("NumeroOferta"))->AsInteger() : 0;
}

void TfOCLIOFER::RefrescarCabecera()
{
    if (EditandoCabecera())
        return;
    fw::dataset::MejorEsfuerzo("Releer la oferta", [this] { TfEntradaDocumento::RefrescarCabecera(); });
}

// ------------------------------------------------------------ saving

bool TfOCLIOFER::GrabarDatos(TZRBTable* Tabla)
{
    if (!Editando(Tabla))
        return true;
    const bool insertando = Tabla->State() == TDataSetState::dsInsert;
    bool grabado = true;
    try {
        if (Tabla == Table1)
            GrabarTabla1();
        else
            Tabla->Post();
    } catch (const fw::dataset::EAbort&) {
        grabado = false; // the check that refused it has told the user
    } catch (const std::exception&) {
        grabado = false;
        Tabla->Cancel();
        AvisoConMotivo(insertando && Tabla == Table2 ? kRegistroYaExiste : kImposibleModificar);
    }
    if (grabado && Editando(Tabla))
        grabado = false; // the safe numbering left it unposted and said why
    if (!grabado)
        return false;
    if (insertando && Tabla == Table2 && !EsImportacion && !fSaliendoRejilla
        && Table2->State() == TDataSetState::dsBrowse) {
        // Entry goes on with the next line.
        Proteger([this] { Table2->Append(); });
        SetActiveControl(Rejilla);
    }
    return true;
}

void TfOCLIOFER::GrabarTabla1()
{
    if (!ModuloDatos || Table1->State() != TDataSetState::dsInsert) {
        Table1->Post();
        return;
    }
    // A number the checks refuse is not saved (the web range, a customer).
    if (!ValidarCampo(nullptr))
        fw::dataset::Abort();
    // A new offer keeps within its series, or out of the web range: a
    // number another user took meanwhile moves to the next free one there.
    const qlonglong numero = Table1->FieldByName(QStringLiteral("NumeroOferta"))->Value().toLongLong();
    qlonglong desde = 1, hasta = 999999999;
    qlonglong webDesde = 0, webHasta = 0;
    if (MDOfertas && MDOfertas->ParametrosSeries() == QLatin1String("SI")) {
        const int digitos = QString::number(numero).size();
        // The series is the number's leading digits: try the codes it may be.
        for (int n = 1; n < digitos; ++n) {
            qlonglong d = 0, h = 0;
            if (MDOfertas->RangoSerieOfertas(QString::number(numero).left(n).toInt(), d, h) && numero >= d
                && numero <= h) {
                desde = d;
                hasta = h;
                break;
            }
        }
    } else if (MDOfertas && MDOfertas->RangoOfertasWeb(webDesde, webHasta)) {
        if (numero < webDesde)
            hasta = webDesde - 1;
        else
            desde = webHasta + 1;
    }
    ModuloDatos->GrabarRegistroSeguro(Table1, Table1->FieldByName(QStringLiteral("NumeroOferta")), desde, hasta);
}

void TfOCLIOFER::pbConformeClick(QObject*)
{
    Proteger([this] {
        Table1->UpdateRecord();
        if (EditandoCabecera() && !GrabarDatos(Table1))
            return;
        if (EditandoLineas()) {
            ConfirmarEdicionRejilla(Rejilla);
            GrabarDatos(Table2);
        }
    });
}

void TfOCLIOFER::pbCancelarClick(QObject*)
{
    Proteger([this] {
        const bool nueva = Table1->State() == TDataSetState::dsInsert;
        Table2->Cancel();
        if (nueva && ActiveControl() != EditNumeroOferta && ModuloDatos)
            ModuloDatos->EliminarRegistrosAsociados(Table1);
        Table1->Cancel();
        LabelNumeroOferta->setText(QStringLiteral("N.Oferta"));
    });
}

// ------------------------------------------------------------ deleting

void TfOCLIOFER::Eliminar1Click(QObject*)
{
    Proteger([this] {
        if (EditandoCabecera() || EditandoLineas() || TModuloDatos::EsTablaVacia(Table1))
            return;
        fw::ventas::EliminarDocumentoVenta(MDOfertas ? MDOfertas->Conexion() : nullptr, *Table1);
        Table2->Refresh();
        OlvidarDatosRejilla();
    });
}

void TfOCLIOFER::EliminacionMultiple1Click(QObject*)
{
    Proteger([this] {
        if (!ModuloDatos || EditandoCabecera() || EditandoLineas())
            return;
        ModuloDatos->EliminacionMultipleRegistros(Table1, kConfirmarEliminacionMultiple);
        OlvidarDatosRejilla();
        Table1->Refresh();
        Table2->Refresh();
    });
}

void TfOCLIOFER::Table1BeforeDelete(QObject*)
{
    const int numero = NumeroOfertaActual();
    if (!EliminarOfertaCompleta(numero))
        fw::dataset::Abort();
    if (TfGENEINIC* s = Servicios())
        s->DataSetBeforeDeleteStandard(*Table1);
}

bool TfOCLIOFER::EliminarOfertaCompleta(int NumeroOferta)
{
    fw::db::TDbConnection* c = MDOfertas ? MDOfertas->Conexion() : nullptr;
    if (!c)
        return false;
    // Inside a transaction already open this is a savepoint of it: a
    // failure undoes the offer's part only, never leaving the header alone.
    if (!c->BeginTransaction()) {
        MensajeAviso(textosOfertaCliente::kTransaccionNoCompletada);
        return false;
    }
    QString motivo;
    const QString numero = QString::number(NumeroOferta);
    const auto ejecutar = [&](const QString& Sql, const QVariantList& Valores) {
        if (!motivo.isEmpty())
            return;
        const fw::db::TDbResult r = c->Exec(Sql, Valores);
        if (!r.Ok())
            motivo = r.Error.Text.isEmpty() ? Sql : r.Error.Text;
    };
    // Routes and margins of the lines ("offer/line") and of the whole offer.
    for (const char* tabla : kTablasRuta)
        ejecutar(QStringLiteral("DELETE FROM ") + QLatin1String(tabla)
                     + QStringLiteral(" WHERE NumeroDocumento LIKE ? OR NumeroDocumento = ?"),
                 {numero + QStringLiteral("/%"), numero});
    ejecutar(QStringLiteral("DELETE FROM LOFERTA WHERE NumeroOferta = ?"), {NumeroOferta});
    if (motivo.isEmpty() && ModuloDatos && !ModuloDatos->EliminarRegistrosAsociados(Table1))
        motivo = QStringLiteral("Registros asociados");
    if (motivo.isEmpty() && c->Commit())
        return true;
    c->Rollback();
    MensajeAviso(QStringLiteral("¡Se ha producido un error eliminando la oferta Nº: ") + numero + u'!'
                 + QStringLiteral(" Motivo: ") + motivo);
    return false;
}

// ------------------------------------------------------------ other commands

void TfOCLIOFER::pbRefrescarClick(QObject*)
{
    Proteger([this] {
        OlvidarDatosRejilla();
        RefrescarDocumento();
    });
}

void TfOCLIOFER::ListadoProgramable1Click(QObject*)
{
    Proteger([this] { ListadoProgramableDocumento(); });
}

void TfOCLIOFER::pbImportarClick(QObject*)
{
    Proteger([this] {
        if (!ModuloDatos || EditandoCabecera() || EditandoLineas())
            return;
        // Imported lines keep the prices they bring.
        EsImportacion = true;
        try {
            ModuloDatos->ImportarRegistros(Table1, Table2, QStringLiteral("OFERTAS.TXT"), QString());
        } catch (...) {
            EsImportacion = false;
            throw;
        }
        EsImportacion = false;
        OlvidarDatosRejilla();
        Table1->Refresh();
        Table2->Refresh();
    });
}

void TfOCLIOFER::pbExportarClick(QObject*)
{
    Proteger([this] {
        if (ModuloDatos)
            ModuloDatos->ExportarRegistros(Table1, Table2, QStringLiteral("OFERTAS.TXT"), QString());
    });
}

void TfOCLIOFER::pbGrid_ZoomClick(QObject*)
{
    Proteger([this] {
        const bool zoom = pbGrid_Zoom->isChecked();
        PanelPie->setVisible(!zoom);
        PanelRutas->setVisible(!zoom && MDOfertas
                               && MDOfertas->ParametrosRutasAuxiliaresActivadas() == QLatin1String("SI"));
        if (!zoom) {
            RefrescarCabecera();
            if (!EditandoLineas())
                Table2->Refresh();
        }
        MostrarStocksArticulo();
    });
}

void TfOCLIOFER::pbImprimirClick(QObject*)
{
    Proteger([this] {
        const int numero = NumeroOfertaActual();
        if (!ModuloDatos || numero == 0
            || !ModuloDatos->AccesoProgramaAutorizado(TModuloDatos::CodigoUsuarioActual(),
                                                      QStringLiteral("Listado de Documento de Oferta"), QString()))
            return;
        // The listing opens on this offer alone.
        TSeleccionInicialOfertas& p = SeleccionInicialOfertas();
        p = TSeleccionInicialOfertas();
        const auto entero = [this](const char* Campo) {
            return Table1->FieldByName(QLatin1String(Campo))->AsInteger();
        };
        p.DesdeOferta = p.HastaOferta = numero;
        p.DesdeFecha = p.HastaFecha = Table1->FieldByName(QStringLiteral("FechaOferta"))->AsDateTime().date();
        p.DesdeCliente = p.HastaCliente = entero("CodigoCliente");
        p.DesdeAgente = p.HastaAgente = entero("CodigoAgente");
        p.DesdeResponsable = p.HastaResponsable = entero("CodigoResponsableCuenta");
        QWidget* listado = nullptr;
        ModuloDatos->LlamarPrograma(QStringLiteral("TfOCLILDOF"), listado, QStringLiteral("fOCLILDOF"),
                                    QStringLiteral("Create"));
    });
}

void TfOCLIOFER::pbMaximizarClick(QObject*)
{
    // Fitted to the main window's area while down; its own size otherwise.
    QWidget* marco = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
    if (pbMaximizar->isChecked())
        marco->showMaximized();
    else
        marco->showNormal();
}

void TfOCLIOFER::PageControl1Change(QObject*)
{
    if (PageControl1->currentWidget() != TabSheetStocks)
        return;
    Proteger([this] {
        if (EditandoLineas())
            fw::dataset::MejorEsfuerzo("Grabar la línea al ver los stocks", [this] { GrabarDatos(Table2); });
        else
            Table2->Refresh();
        MostrarStocksArticulo();
    });
}

void TfOCLIOFER::MostrarStocksArticulo()
{
    const bool visible = PageControl1->currentWidget() == TabSheetStocks && !pbGrid_Zoom->isChecked();
    const QString articulo = Table2->Active() && !TModuloDatos::EsTablaVacia(Table2)
                                 ? Table2->FieldByName(QStringLiteral("CodigoArticulo"))->AsString().trimmed()
                                 : QString();
    if (!visible || !MDAlmacen || articulo.isEmpty()) {
        for (QLabel* p : {PanelDisponible, PanelStock, PanelPteEnviar, PanelPteRecibir, PanelPteFabricar})
            p->clear();
        return;
    }
    // The pending quantities as the warehouse words them.
    PanelPteEnviar->setText(
        MDAlmacen->TextoCantidad(articulo, MDAlmacen->CantidadPteEnviar(articulo), QStringLiteral("Venta")));
    PanelPteRecibir->setText(
        MDAlmacen->TextoCantidad(articulo, MDAlmacen->CantidadPteRecibir(articulo), QStringLiteral("Venta")));
    PanelPteFabricar->setText(
        MDAlmacen->TextoCantidad(articulo, MDAlmacen->PendienteFabricacion(articulo), QStringLiteral("Venta")));
    const double disponible = MDAlmacen->Disponible(articulo);
    const double stock = MDAlmacen->StockArticulo(articulo);
    PanelDisponible->setText(QString::number(disponible, 'f', 2));
    PanelStock->setText(QString::number(stock, 'f', 2));
    PanelDisponible->setStyleSheet(disponible < 0 ? QStringLiteral("color: red") : QString());
    PanelStock->setStyleSheet(stock < 0 ? QStringLiteral("color: red") : QString());
}
