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
#include "sales/PanelRutaAuxiliar.h"
#include "sales/RutasAuxiliares.h"
#include "sales/TfOCLIMAUX.h"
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

const QString kConfirmarEliminacionMultiple =
    QStringLiteral("No se actualizarán los componentes de la Ruta y OF asociadas a la ruta auxiliar de las ofertas. "
                   "¿Desea continuar de todas formas?");

// The route and margin tables hung on an offer's lines by document number.
const char* const kTablasRuta[] = {"RUTAAUX", "OPERAUX", "COMPOAUX", "OPALTAUX", "MARGNAUX"};

} // namespace tfOcliOfer

using namespace tfOcliOfer;

// ------------------------------------------------------------ components

TfOCLIOFER::TfOCLIOFER(QWidget* Parent)
    : TfDocumentoVenta(QStringLiteral("fOCLIOFER"), Titulo(), QStringLiteral("OFERTA"), Parent)
{
    // These settings belong to the base window and are set before FormCreate runs at the end.
    RepintarAlActivar = true;
    GuardarRejillaAlCerrar = true;
    CampoNumeracion = QStringLiteral("NumeroOferta");
    // The calculated fields are created before any control, because the header and the footer bind
    // edits to them by name, such as TotalOferta, DescripcionMargen and NumeroOfertaSustituta.
    CrearImportesVenta({"ImporteDtoComercial", "ImporteDtoEspecial", "ImporteDtoPPago", "ImporteRgoFinanciacion",
                        "Subtotal", "BaseImponible", "Impuestos", "TotalOferta", "ImporteMargenes"});
    Table1->CreateField(QStringLiteral("DescripcionFPago"), fw::dataset::TFieldKind::Calculated,
                        fw::db::TColumnKind::Text, 40);
    Table1->CreateField(QStringLiteral("DescripcionMargen"), fw::dataset::TFieldKind::Calculated,
                        fw::db::TColumnKind::Text, 40);
    Table1->CreateField(QStringLiteral("NumeroOfertaSustituta"), fw::dataset::TFieldKind::Calculated,
                        fw::db::TColumnKind::Integer);
    // The order matters twice: the toolbar and the footer panel are added to the window's layout
    // as they are built, and the later steps use controls made by the earlier ones, as
    // SetCampoClave does with EditNumeroOferta.
    CrearBarra();
    CrearCabecera();
    CrearLineas();
    CrearPie();
    CrearAccionesConversion();
    CrearAccionesFormulario();
    SetCampoClave(EditNumeroOferta);
    EnlazarEventosVenta();
    resize(1150, 760);
    // Comes last because TrasCrear uses the finished controls: the grid, PanelRutas, PageControl1
    // and PageControlPortes.
    FormCreate();
}

TfOCLIOFER::~TfOCLIOFER() = default;

// Each button is given its handler by name, as text, so renaming one of these click methods means
// changing the string here too; the compiler does not compare them.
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
    pbExcel_Exportar = AgregarBotonBarra(barra, "pbExcel_Exportar", QStringLiteral("Exportar a Excel"),
                                         QStyle::SP_FileDialogContentsView, "pbExcel_ExportarClick");
    pbGrid_Zoom = AgregarBotonBarra(barra, "pbGrid_Zoom", QStringLiteral("Activar/Desactivar el zoom de rejilla"),
                                    QStyle::SP_TitleBarMaxButton, "pbGrid_ZoomClick");
    // Checkable because its state is read elsewhere: MostrarStocksLinea shows no figures while the
    // zoom is down.
    pbGrid_Zoom->setCheckable(true);
    pbImprimir = AgregarBotonBarra(barra, "pbImprimir", QStringLiteral("Imprimir el documento de la Oferta"),
                                   QStyle::SP_FileDialogDetailedView, "pbImprimirClick");
    pbImprimirRutas = AgregarBotonBarra(
        barra, "pbImprimirRutas",
        QStringLiteral("Emitir los documentos de las Rutas Auxiliares de Documento de la Oferta (o Línea)"),
        QStyle::SP_FileDialogListView, "pbImprimirRutasClick");
    pbDuplicar = AgregarBotonBarra(barra, "pbDuplicar", QStringLiteral("Duplicar la oferta actual en otra nueva"),
                                   QStyle::SP_FileDialogNewFolder, "pbDuplicarClick");
    pbMaximizar = AgregarBotonBarra(barra, "pbMaximizar", QStringLiteral("Maximizar/Restaurar la ventana"),
                                    QStyle::SP_TitleBarNormalButton, "pbMaximizarClick");
    // The pressed state is what tells pbMaximizarClick whether to maximize or restore.
    pbMaximizar->setCheckable(true);
    barra->addStretch(1);
    fBarra = barra;
    DisposicionCliente()->addLayout(barra);
}

// Makes the edits first and then places them in the grid with their labels. Rows advance by two
// because a label sits over its control, so the labels use rows 0 and 2 and the address edits
// start at row 4.
void TfOCLIOFER::CrearCabecera()
{
    QGridLayout* rejilla = NuevaRejillaCabecera();
    const auto edit = [this](const char* Nombre, const char* Campo, int Ancho, bool SoloLectura = false) {
        return EditCabecera(Nombre, Campo, Ancho, SoloLectura);
    };
    auto etiqueta = [&](const QString& Texto, QWidget* Control, int Fila, int Columna) {
        return EtiquetaSobre(rejilla, Texto, Control, Fila, Columna);
    };
    EditNumeroOferta = edit("EditNumeroOferta", "NumeroOferta", 110);
    EditFechaOferta = edit("EditFechaOferta", "FechaOferta", 100);
    EditFechaSolicitud = edit("EditFechaSolicitud", "FechaSolicitud", 100);
    EditFechaValidez = edit("EditFechaValidez", "FechaValidez", 100);
    EditCodigoCliente = edit("EditCodigoCliente", "CodigoCliente", 80);
    EditPersonaContacto = edit("EditPersonaContacto", "PersonaContacto", 200);
    // Has to run before the labels below: they place EditCodigoFPago and EditCodigoDireccion,
    // which are not made in this method.
    CrearListasCabecera();
    EditSuReferencia = edit("EditSuReferencia", "SuReferencia", 200);
    EditEstadoGlobal = edit("EditEstadoGlobal", "EstadoGlobal", 100, true);
    EditPlazoEntrega = edit("EditPlazoEntrega", "PlazoEntrega", 200);
    EditNombre = edit("EditNombre", "Nombre", 0);
    EditRazonSocial = edit("EditRazonSocial", "RazonSocial", 0);
    EditDireccion = edit("EditDireccion", "Direccion", 0);
    // Both links to other offers are read-only here. The origin is a field of the offer, while the
    // substitute is one of the calculated fields created in the constructor.
    EditNumeroOfertaOrigen = edit("EditNumeroOfertaOrigen", "NumeroOfertaOrigen", 100, true);
    EditNumeroOfertaSustituta = edit("EditNumeroOfertaSustituta", "NumeroOfertaSustituta", 100, true);
    LabelNumeroOferta = etiqueta(QStringLiteral("N.Oferta"), EditNumeroOferta, 0, 0);
    LabelNumeroOferta->setObjectName(QStringLiteral("LabelNumeroOferta"));
    // The base class is given the key's label together with its plain text, so the text is known
    // apart from what the label shows at the time.
    EtiquetaClave = LabelNumeroOferta;
    TextoEtiquetaClave = QStringLiteral("N.Oferta");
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
        // The column comes from the number of items already in the grid. Each pass adds one, so
        // the four edits fall in four different columns of row 4, though not necessarily starting
        // at the first. Adding a label inside this loop would break that.
        rejilla->addWidget(e, 4, rejilla->count() % 4);
    }
    // The customer code is handled when the focus leaves the edit, not at each key, so a
    // half-typed code is not looked at.
    fw::ui::AlEvento(EditCodigoCliente, QEvent::FocusOut, [this] { EditCodigoClienteExit(EditCodigoCliente); });
    fw::ui::AlEvento(EditFechaOferta, QEvent::FocusOut, [this] { EditFechaOfertaExit(EditFechaOferta); });
    // The offer date runs the same method on entering and on leaving, so EditFechaOfertaExit must
    // cope with a date that has not been typed yet.
    fw::ui::AlEvento(EditFechaOferta, QEvent::FocusIn, [this] { EditFechaOfertaExit(EditFechaOferta); });
    fw::ui::AlEvento(EditFechaSolicitud, QEvent::FocusIn, [this] {
        Proteger([this] {
            // Today is proposed only while the header is being edited and the date is empty.
            // Without the first test, merely clicking on the field of a saved offer would try to
            // change it.
            if (EditandoCabecera() && Table1->FieldByName(QStringLiteral("FechaSolicitud"))->IsNull())
                Table1->FieldByName(QStringLiteral("FechaSolicitud"))->SetAsDateTime(TModuloDatosModulo::Hoy());
        });
    });
}

// Builds the tabbed pages and the column of totals at the bottom of the window. The small
// functions at the start bind a field to an edit and put it in a given column, so adding a field
// means choosing a free column on its page.
void TfOCLIOFER::CrearPie()
{
    QHBoxLayout* fila = CrearPanelPie();
    const auto pagina = [this](const char* Nombre, const QString& Titulo) {
        return PaginaPie(PageControl1, Nombre, Titulo);
    };
    const auto campo = [this](QGridLayout* G, int Columna, const QString& Titulo, const char* Campo,
                              bool SoloLectura = false) { return CampoPie(G, Columna, Titulo, Campo, SoloLectura); };
    // The helper returns the page and its grid together. Pages that are not needed again keep only
    // the grid, hence the Q_UNUSED lines further down.
    auto [descuentos, g] = pagina("TabSheetDescuentos", QStringLiteral("Descuentos"));
    TabSheetDescuentos = descuentos;
    EditDtoPPago = campo(g, 0, QStringLiteral("Dto.Pr.Pago"), "DtoPPago");
    // Each percentage is followed by its amount, a calculated field, so that edit is read-only and
    // has no title of its own.
    campo(g, 1, QString(), "ImporteDtoPPago", true);
    EditRgoFinanciacion = campo(g, 2, QStringLiteral("Rgo.Financ."), "RgoFinanciacion");
    campo(g, 3, QString(), "ImporteRgoFinanciacion", true);
    EditDtoComercial = campo(g, 4, QStringLiteral("Dto.Comercial"), "DtoComercial");
    campo(g, 5, QString(), "ImporteDtoComercial", true);
    EditDtoEspecial = campo(g, 6, QStringLiteral("Dto.Especial"), "DtoEspecial");
    campo(g, 7, QString(), "ImporteDtoEspecial", true);
    auto [moneda, gm] = pagina("TabSheetMoneda", QStringLiteral("Moneda"));
    Q_UNUSED(moneda);
    CrearMoneda(gm);
    auto [portes, gportes] = pagina("TabSheetPortes", QStringLiteral("Portes"));
    // Two sub-pages: the general terms and the international ones.
    PageControlPortes = new QTabWidget(portes);
    PageControlPortes->setObjectName(QStringLiteral("PageControlPortes"));
    gportes->addWidget(PageControlPortes, 0, 0);
    const auto subpagina = [this](const char* Nombre, const QString& Titulo) {
        return PaginaPie(PageControlPortes, Nombre, Titulo).second;
    };
    QGridLayout* gp = subpagina("TabSheetPortesGeneral", QStringLiteral("General"));
    campo(gp, 0, QStringLiteral("Transportista"), "CodigoTransporte");
    CrearTipoPortes(gp, 1);
    EditImportePortes = campo(gp, 2, QStringLiteral("Importe Portes"), "ImportePortes");
    campo(gp, 3, QStringLiteral("Reexpedidor"), "Reexpedidor");
    QGridLayout* gi = subpagina("TabSheetPortesInternacional", QStringLiteral("Internacional"));
    CrearIncoterms(gi, 0);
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
    const auto panel = [this, gs](const char* Nombre, const QString& Titulo, int Columna) {
        return FiguraPie(gs, Nombre, Titulo, Columna);
    };
    // These figures are not bound to any field; MostrarStocksLinea fills or clears them for the
    // current line.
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
    // The button goes in column 3 of the page, right after the three margin fields that take
    // columns 0 to 2.
    pbMargenesOferta = new QToolButton(margenes);
    pbMargenesOferta->setObjectName(QStringLiteral("pbMargenesOferta"));
    pbMargenesOferta->setToolTip(QStringLiteral("Acceso a los márgenes de la oferta"));
    pbMargenesOferta->setText(QStringLiteral("..."));
    ConectarBoton(pbMargenesOferta, QStringLiteral("pbMargenesOfertaClick"));
    gr->addWidget(pbMargenesOferta, 1, 3);

    auto* totales = new QGridLayout();
    int f = 0;
    for (const auto& [campoTotal, titulo] :
         {std::pair{"Subtotal", "Subtotal"}, std::pair{"BaseImponible", "B.Imponible "},
          std::pair{"Impuestos", "Impuestos"}, std::pair{"TotalOferta", "Total Oferta"}}) {
        auto* e = EnlazarControlFicha(new fw::ui::TDBEdit(PanelPie), "", campoTotal);
        e->setObjectName(QStringLiteral("Edit") + QLatin1String(campoTotal));
        e->setReadOnly(true);
        // Totals are left out of the tab order but still take the focus with a click, so a figure
        // can be selected and copied.
        e->setFocusPolicy(Qt::ClickFocus);
        e->setMaximumWidth(110);
        totales->addWidget(new QLabel(QString::fromUtf8(titulo), PanelPie), f, 0);
        totales->addWidget(e, f, 1);
        ++f;
    }
    fila->addLayout(totales);
    // Leaving one of the four percentages runs EditDescuentosExit with that edit. The pointer is
    // captured by value because the loop variable is gone when the event arrives.
    for (fw::ui::TDBEdit* e : {EditDtoComercial, EditDtoEspecial, EditDtoPPago, EditRgoFinanciacion})
        fw::ui::AlEvento(e, QEvent::FocusOut, [this, e] { EditDescuentosExit(e); });
    DisposicionCliente()->addWidget(PanelPie);
    PageControl1->setCurrentWidget(TabSheetDescuentos);
}

// ------------------------------------------------------------ creation

void TfOCLIOFER::TrasCrear()
{
    // Set before the first refresh and the move to the last offer, both of which happen in this
    // method.
    fTablasAbiertas = true;
    Proteger([this] {
        if (MDAlmacen)
            MDAlmacen->Parametros->Refresh();
        if (MDOfertas)
            MDOfertas->RefrescarParametros();
        // From here the lines follow the offer in DataSource1, so moving through Table1 changes
        // what Table2 shows.
        Table2->SetMasterSource(DataSource1);
        if (ModuloDatos)
            ModuloDatos->AplicarConfiguracionGrid(objectName(), Rejilla);
    });
    SeguirSalidaColumna();
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(PageControl1); });
    // Applied after the user's grid configuration, so a column that the parameters hide stays
    // hidden even if the saved configuration had it visible.
    AplicarParametros();
    PageControl1->setCurrentWidget(TabSheetDescuentos);
    PageControlPortes->setCurrentIndex(0);
    // Showing an offer repairs its routes after the standard steps.
    auto trasMover = Table1->AfterScroll;
    // The handler already installed is kept in trasMover and called first. Assigning a new one
    // without that call would drop the standard steps that follow each move.
    Table1->AfterScroll = [this, trasMover](fw::dataset::TDataSet& Datos) {
        if (trasMover)
            trasMover(Datos);
        Proteger([this] { RepararRutasOferta(); });
    };
    // Done after the handler is in place, so the offer shown at opening has its routes repaired
    // like one reached later.
    Proteger([this] { Table1->Last(); });
}

// Runs after each move to an offer, so it leaves at once when there is no offer, when the header
// is being edited or inserted, or when auxiliary routes are switched off.
void TfOCLIOFER::RepararRutasOferta()
{
    fw::db::TDbConnection* c = ConexionDocumento();
    const int numero = NumeroOfertaActual();
    if (!c || numero == 0 || Table1->State() != TDataSetState::dsBrowse || !MDOfertas
        || MDOfertas->ParametrosRutasAuxiliaresActivadas() != QLatin1String("SI"))
        return;
    // The repair returns a count. With 0 nothing is reloaded, which keeps moving between sound
    // offers cheap. Otherwise the remembered grid data and route document are dropped before the
    // line is followed again, as they may be older than the repair.
    if (rutasAuxiliares::RepararRutasOferta(*c, numero) > 0) {
        OlvidarDatosRejilla();
        fDocumentoRutas.clear();
        SeguirLineaRutas();
    }
}

// While the route panel is being edited, OK saves the route and nothing else; the offer needs a
// second press. Both edits share the one button, and the inner one goes first.
void TfOCLIOFER::pbConformeClick(QObject* Sender)
{
    if (Rutas && Rutas->Editando()) {
        Proteger([this] { Rutas->Grabar(); });
        return;
    }
    TfDocumentoVenta::pbConformeClick(Sender);
}

// The same order as OK: the first press gives up only the route's changes and leaves those of the
// offer alone.
void TfOCLIOFER::pbCancelarClick(QObject* Sender)
{
    if (Rutas && Rutas->Editando()) {
        Proteger([this] { Rutas->Cancelar(); });
        return;
    }
    TfDocumentoVenta::pbCancelarClick(Sender);
}

// Prints the routes of the whole offer or, on any answer but SI, those of the current line. An
// answer of NO therefore does not cancel: it still prints, unless the offer has no lines.
void TfOCLIOFER::pbImprimirRutasClick(QObject*)
{
    Proteger([this] {
        const int numero = NumeroOfertaActual();
        if (!Rutas || numero == 0)
            return;
        QString respuesta;
        MensajeConfirmacion(
            QStringLiteral("¿Desea emitir las Rutas Auxiliares de Documento de toda la oferta actual?"),
            QStringLiteral("NO"), respuesta);
        QString desde, hasta;
        if (respuesta == QLatin1String("SI")) {
            // Route documents are "offer/line", so for offer 125 the range goes from "125/0" to
            // "125/9999" and takes in its lines. The bare "125", used for the offer's own margins,
            // stays out.
            desde = QString::number(numero) + QStringLiteral("/0");
            hasta = QString::number(numero) + QStringLiteral("/9999");
        } else {
            if (Table2->IsEmpty())
                return;
            desde = hasta =
                rutasAuxiliares::Documento(numero, Table2->FieldByName(QStringLiteral("Linea"))->AsInteger());
        }
        // The runs of z, 30 and 10 long, are upper limits that sort after ordinary letters and
        // digits, which leaves those two ranges open at the top.
        Rutas->ImprimirRutas(desde, hasta, QString(), QString(30, u'z'), QString(), QString(10, u'z'));
    });
}

// Opens the margins form for the current offer, creating its lines first if there are none. An
// offer without a margin code has nothing to generate from, so the button does nothing.
void TfOCLIOFER::pbMargenesOfertaClick(QObject*)
{
    Proteger([this] {
        const int numero = NumeroOfertaActual();
        const QString codigo = Table1->FieldByName(QStringLiteral("CodigoMargen"))->AsString().trimmed();
        fw::db::TDbConnection* c = ConexionDocumento();
        if (!c || numero == 0 || codigo.isEmpty() || !ModuloDatos)
            return;
        const QString documento = QString::number(numero);
        // The margin lines are generated only when the offer has none, so lines already changed by
        // hand are never replaced. On any answer but SI the form still opens, just empty.
        if (c->Scalar(QStringLiteral("SELECT COUNT(*) FROM MARGNAUX WHERE NumeroDocumento = ?"), {documento}).toInt()
            == 0) {
            QString respuesta;
            MensajeConfirmacion(rutasAuxiliares::kPreguntaMargenes, QStringLiteral("NO"), respuesta);
            if (respuesta == QLatin1String("SI"))
                rutasAuxiliares::GenerarMargenes(*c, codigo, documento);
        }
        // The offer's totals as shown, its total without its own margins.
        TDatosMargenesOferta& d = DatosMargenesOferta();
        // Starts from the defaults so nothing from an earlier call remains. The slot has to be
        // complete before LlamarPrograma, because the form takes its contents while it is being
        // constructed.
        d = TDatosMargenesOferta();
        d.NumeroOferta = numero;
        d.CodigoMargen = codigo;
        d.DescripcionMargen = Table1->FieldByName(QStringLiteral("DescripcionMargen"))->AsString();
        d.Subtotal = TotalesOferta.Subtotal;
        d.BaseImponible = TotalesOferta.BaseImponible;
        d.Impuestos = TotalesOferta.Impuestos;
        d.TotalOferta = TotalesOferta.TotalOferta;
        QWidget* form = nullptr;
        ModuloDatos->LlamarPrograma(QStringLiteral("TfOCLIMAUX"), form, QStringLiteral("fOCLIMAUX"),
                                    QStringLiteral("Create"));
        // The form did not open, so nobody took the data; it is removed here rather than left for
        // a later opening.
        if (!form) {
            DatosMargenesOferta() = TDatosMargenesOferta();
            return;
        }
        // The offer is read again when the margins close.
        connect(form, &QObject::destroyed, this, [this] { Proteger([this] { RefrescarCabecera(); }); });
    });
}

// Works on a copy of the columns and hands the whole list back at the end; changes to the copy
// have no effect before SetColumns.
void TfOCLIOFER::AplicarParametros()
{
    QList<fw::ui::TColumn> columnas = Rejilla->Columns();
    const bool simple = ParamGeneral("ModoMargenBeneficio") == QLatin1String("Simple");
    const bool rutas = MDOfertas && MDOfertas->ParametrosRutasAuxiliaresActivadas() == QLatin1String("SI");
    for (fw::ui::TColumn& c : columnas) {
        const QString& f = c.FieldName;
        // True means the base class has already settled this column, so the rules for offers below
        // do not touch it.
        if (AplicarColumnaVenta(c))
            continue;
        // In the simple margin mode a line has no margin code, so the code and its description are
        // both hidden.
        if (f == QLatin1String("CodigoMargen") || f == QLatin1String("DescripcionMargen"))
            c.Visible = !simple;
        else if (f == QLatin1String("TieneRutaAuxiliar"))
            c.Visible = rutas;
    }
    Rejilla->SetColumns(columnas);
    // Without auxiliary routes their panel does not show.
    PanelRutas->setVisible(rutas);
    MarcarColumnaDocumentos();
}

// ------------------------------------------------------------ state

int TfOCLIOFER::NumeroOfertaActual() const
{
    return NumeroDocumentoActual();
}

// Null when there is no MDOfertas; the methods that use it check for that and do nothing.
fw::db::TDbConnection* TfOCLIOFER::ConexionDocumento() const
{
    return MDOfertas ? MDOfertas->Conexion() : nullptr;
}

QString TfOCLIOFER::PreguntaEliminacionMultiple() const
{
    return kConfirmarEliminacionMultiple;
}

bool TfOCLIOFER::SigueConLineaNueva() const
{
    // Offers read from a text file are not followed by an empty line.
    return !EsImportacion;
}

// ------------------------------------------------------------ saving

void TfOCLIOFER::GrabarTabla1()
{
    // Only a new offer needs a number kept within limits. Changes to a saved one are posted as
    // they are.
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
    // Used as they stand when there are neither series nor a web range, or when no series matches:
    // any number from 1 to 999999999 will do.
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
        // Keeps the search on the number's own side of the web range. If that range were 5000 to
        // 5999, offer 4200 could move up to 4999 at most, and offer 6100 would look from 6000 on.
        // This is considered only when series are off.
        if (numero < webDesde)
            hasta = webDesde - 1;
        else
            desde = webHasta + 1;
    }
    // Saves the row within the limits worked out above, which is why they must be settled first;
    // this path does not call Post itself.
    ModuloDatos->GrabarRegistroSeguro(Table1, Table1->FieldByName(QStringLiteral("NumeroOferta")), desde, hasta);
}

// The lines, routes and margins go before the header. If they cannot be deleted, Abort stops the
// deletion and the offer stays; the standard step runs only after they are gone.
void TfOCLIOFER::Table1BeforeDelete(QObject*)
{
    const int numero = NumeroOfertaActual();
    if (!EliminarOfertaCompleta(numero))
        fw::dataset::Abort();
    if (TfGENEINIC* s = Servicios())
        s->DataSetBeforeDeleteStandard(*Table1);
}

// Deletes everything that hangs on the offer but not its header row, which the caller's own delete
// removes. Returns true only once the commit has succeeded; on false the user has been told why,
// except when there is no connection.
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
    // Empty means that all has gone well so far; the first failure fills it and decides between
    // commit and rollback.
    QString motivo;
    // The auxiliary tables key their rows by text while LOFERTA uses the number. The slash in the
    // pattern matters: for offer 12, "12/%" finds "12/1" but not "125/1", and the second condition
    // finds the bare "12".
    const QString numero = QString::number(NumeroOferta);
    // After a failure the remaining statements are skipped, so the message keeps the first cause.
    // When the database gives no text, the statement itself is shown instead.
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
    // Left until the fixed tables are done and skipped if one of them failed. It gives no detail
    // of its own, so a general reason is set.
    if (motivo.isEmpty() && ModuloDatos && !ModuloDatos->EliminarRegistrosAsociados(Table1))
        motivo = QStringLiteral("Registros asociados");
    // The commit is tried only when nothing failed, and a commit that fails falls through to the
    // rollback as well.
    if (motivo.isEmpty() && c->Commit())
        return true;
    c->Rollback();
    MensajeAviso(QStringLiteral("¡Se ha producido un error eliminando la oferta Nº: ") + numero + u'!'
                 + QStringLiteral(" Motivo: ") + motivo);
    return false;
}

// ------------------------------------------------------------ other commands

void TfOCLIOFER::pbImportarClick(QObject*)
{
    Proteger([this] {
        // An open edit of the header or the lines must be finished first, since the import writes
        // through the same two tables.
        if (!ModuloDatos || EditandoCabecera() || EditandoLineas())
            return;
        // Imported lines keep the prices they bring.
        EsImportacion = true;
        // The flag has to be cleared on failure too. Left on, SigueConLineaNueva would keep
        // answering false and lines typed later would not be followed by a new one. The exception
        // then goes on to Proteger.
        try {
            ModuloDatos->ImportarRegistros(Table1, Table2, QStringLiteral("OFERTAS.TXT"), QString());
        } catch (...) {
            EsImportacion = false;
            throw;
        }
        EsImportacion = false;
        // Data remembered for the grid dates from before the import, so it is dropped before the
        // tables are read again.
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

// The zoom hides the route panel to leave its room to the grid. Coming back, the parameter is
// asked again, as in AplicarParametros, or the panel would appear where routes are switched off.
void TfOCLIOFER::ZoomCambiado(bool Zoom)
{
    PanelRutas->setVisible(!Zoom && MDOfertas && MDOfertas->ParametrosRutasAuxiliaresActivadas() == QLatin1String("SI"));
}

// Opens the offer listing with the current offer as its selection. The permission is asked under
// the title that TfOCLILDOF::Titulo returns, so the two texts must change together.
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
        // Cleared first so that no limit from an earlier print survives, and filled before
        // LlamarPrograma because the listing takes its selection when it opens.
        p = TSeleccionInicialOfertas();
        const auto entero = [this](const char* Campo) {
            return Table1->FieldByName(QLatin1String(Campo))->AsInteger();
        };
        // Start and end are the same in each range. The date, customer, agent and responsible come
        // from the offer itself, so these limits agree with the offer number and do not exclude
        // it.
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

// Shows the warehouse figures of the current line's article. They are worked out only while the
// Stocks page is in front and the zoom is off, which spares the queries when moving through lines
// with another page open.
void TfOCLIOFER::MostrarStocksLinea()
{
    const bool visible = PageControl1->currentWidget() == TabSheetStocks && !pbGrid_Zoom->isChecked();
    // The article is read only from an open table that has rows; otherwise it is empty and the
    // panels are cleared, so the figures of the previous line do not stay on screen.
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
    // Kept in variables because each value is used twice, for the text and for the colour.
    const double disponible = MDAlmacen->Disponible(articulo);
    const double stock = MDAlmacen->StockArticulo(articulo);
    // QString::number ignores the regional settings, so the decimal sign here is a point.
    PanelDisponible->setText(QString::number(disponible, 'f', 2));
    PanelStock->setText(QString::number(stock, 'f', 2));
    // Red is for values below zero; zero itself is not marked. The empty style is needed to take
    // the red off when the next line is not negative.
    PanelDisponible->setStyleSheet(disponible < 0 ? QStringLiteral("color: red") : QString());
    PanelStock->setStyleSheet(stock < 0 ? QStringLiteral("color: red") : QString());
}
