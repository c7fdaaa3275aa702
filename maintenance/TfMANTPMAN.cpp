// The preventive maintenance plan: components, creation, the "&Ficha"
// menu, keys, the state of the controls while a row is edited, and the
// commands of the menu, the control panel and the side panel.
#include "maintenance/TfMANTPMAN.h"

#include "common/services/Aspecto.h"
#include "common/services/Excepciones.h"
#include "common/services/TfGENEINIC.h"
#include "data/FalloSentencia.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "maintenance/PantallasMantenimiento.h"
#include "maintenance/TfListadoDocumento.h"
#include "maintenance/TMDMantenimiento.h"
#include "platform/widgets/TDBMemo.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using fw::dataset::TDataSet;
using fw::dataset::TDataSetState;

namespace tfMantPman {

const QString kTituloPlan = QStringLiteral("Plan de Mantenimiento Preventivo");

// Stands in for a listing that cannot be opened: AbrirListadoEquipo calls it with the listing's
// title when there is no data module or the listing's form class has not been registered.
void NoDisponiblePlan(const QString& Opcion)
{
    MensajeAviso(QStringLiteral("La opción «") + Opcion + QStringLiteral("» no está disponible todavía."));
}

} // namespace tfMantPman

// Ties the class name to a factory, so the plan can be created from its name as text. It must run
// before the plan is asked for by that name. The factory passes no parent and hands back a form
// whose constructor has already run FormCreate.
void RegistrarPlanMantenimiento()
{
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfMANTPMAN"), [] { return new TfMANTPMAN(); });
}

// ------------------------------------------------------------ components

TfMANTPMAN::TfMANTPMAN(QWidget* Parent) : TfFormularioFicha(Parent)
{
    // The object name differs from the class name registered above by the missing "T"; the two are
    // separate strings and one is not derived from the other.
    setObjectName(QStringLiteral("fMANTPMAN"));
    NombreTabla1 = QStringLiteral("EQUIPO");
    NombreTabla2 = QStringLiteral("PMEQUIPO");
    NombreTabla3 = QStringLiteral("PMPARTEO");
    NombreTabla4 = QStringLiteral("RECAMEQ");
    NombreTabla5 = QStringLiteral("PMMATER");
    // Three parallel arrays: position i gives the physical table, the member that will hold it and
    // the member for its source. For i = 1, PMEQUIPO goes to Table2 and DataSource2. A new table
    // needs an entry in all three and a higher loop limit.
    const QString nombres[] = {NombreTabla1, NombreTabla2, NombreTabla3, NombreTabla4, NombreTabla5};
    TZRBTable** tablas[] = {&Table1, &Table2, &Table3, &Table4, &Table5};
    TZRBDataSource** fuentes[] = {&DataSource1, &DataSource2, &DataSource3, &DataSource4, &DataSource5};
    for (int i = 0; i < 5; ++i) {
        // Tables and sources have the form as parent, so Qt deletes them with it and the
        // destructor has nothing to free.
        auto* tabla = new TZRBTable(this);
        tabla->setObjectName(QStringLiteral("Table") + QString::number(i + 1));
        tabla->SetDatabaseName(QStringLiteral("ZRBPDX"));
        tabla->SetTableName(nombres[i]);
        auto* fuente = new TZRBDataSource(this);
        fuente->setObjectName(QStringLiteral("DataSource") + QString::number(i + 1));
        fuente->SetDataSet(tabla);
        // With AutoEdit, a change in a bound control can put the row into edit by itself. It suits
        // the four editable tables; the equipment list has it taken away below.
        fuente->AutoEdit = true;
        *tablas[i] = tabla;
        *fuentes[i] = fuente;
    }
    // The equipment list only serves to step from one equipment to the next.
    Table1->SetReadOnly(true);
    // Goes with the read-only table above: no control bound to this source should try to start an
    // edit that the table would refuse.
    DataSource1->AutoEdit = false;
    // The use and the last realisation of each plan row, in its unit.
    for (const char* nombre : {"UsoAcumulado", "PuntoUltimaRealizacion"}) {
        // Both fields are declared before the table is opened and before DefinirColumnas names
        // them in the plan grid. They are not columns of PMEQUIPO: their values come from
        // Table2CalcFields, through OnCalcFields.
        fw::dataset::TField* campo = Table2->CreateField(QLatin1String(nombre), fw::dataset::TFieldKind::Calculated,
                                                         fw::db::TColumnKind::Decimal);
        campo->DisplayFormat = QStringLiteral("#,###.##");
    }
    // The order matters. The grids take the data sources made above, the columns need the grids,
    // and the events need grids, sources and tables. FormCreate comes last because it opens the
    // tables, and the handlers must already be in place to see those openings.
    CrearComponentes();
    DefinirColumnas();
    EnlazarEventos();
    resize(1100, 640);
    FormCreate();
}

TfMANTPMAN::~TfMANTPMAN() = default;

// Stacks the header, a central row and the control panel from top to bottom; the central row holds
// the tabs with the side panel on their right. The menu is completed last, with the item that is
// particular to the plan.
void TfMANTPMAN::CrearComponentes()
{
    auto* disposicion = new QVBoxLayout(this);
    disposicion->setContentsMargins(0, 0, 0, 0);
    disposicion->setSpacing(0);
    CrearCabecera(disposicion);
    auto* centro = new QHBoxLayout();
    centro->setContentsMargins(6, 4, 6, 6);
    centro->setSpacing(6);
    // The stretch of 1 gives the spare height to the central row, so enlarging the window enlarges
    // the grids and not the header.
    disposicion->addLayout(centro, 1);
    CrearPestanas(centro);
    CrearPanelLateral(centro);
    CrearPanelControl(disposicion);
    CrearMenuFicha();
    // The preselection goes before the searches.
    PreseleccionarDatos1 =
        AgregarItem(Ficha1, QStringLiteral("PreseleccionarDatos1"), QStringLiteral("Preseleccionar Datos..."),
                    QStringLiteral("pbPreseleccionDatosClick"), QKeySequence(Qt::Key_F10));
    // AgregarItem has already put the item in the menu. Inserting an action that the widget
    // already holds moves it, so it ends up in front of Buscar without appearing twice.
    Ficha1->insertAction(Buscar, PreseleccionarDatos1);
}

// Builds the header row from left to right: the helpers below append to the same layout as they
// are called, so the order of the calls is the order on screen.
void TfMANTPMAN::CrearCabecera(QVBoxLayout* Disposicion)
{
    PanelCabecera = new QFrame(this);
    PanelCabecera->setObjectName(QStringLiteral("PanelCabecera"));
    PanelCabecera->setFrameShape(QFrame::StyledPanel);
    auto* fila = new QHBoxLayout(PanelCabecera);
    fila->setContentsMargins(8, 6, 8, 6);
    fila->setSpacing(6);
    // The control has to exist before its label, since it is passed in as the buddy; this is why
    // each edit is created first and labelled afterwards.
    auto etiqueta = [&](const char* Nombre, const QString& Texto, QWidget* Control) {
        auto* l = new QLabel(Texto, PanelCabecera);
        l->setObjectName(QLatin1String(Nombre));
        l->setBuddy(Control);
        fila->addWidget(l);
        fila->addWidget(Control);
    };
    // A width of 0 leaves the edit free to grow, as the equipment description does; any positive
    // number fixes it in pixels.
    auto edit = [&](const char* Nombre, int Ancho, bool SoloLectura) {
        auto* e = new QLineEdit(PanelCabecera);
        e->setObjectName(QLatin1String(Nombre));
        e->setReadOnly(SoloLectura);
        if (SoloLectura) {
            // Read-only boxes take the focus by click, to select and copy their text, but Tab
            // passes over them. The button colour as background shows that they cannot be typed
            // in.
            e->setFocusPolicy(Qt::ClickFocus);
            QPalette paleta = e->palette();
            paleta.setColor(QPalette::Base, palette().color(QPalette::Button));
            e->setPalette(paleta);
        }
        if (Ancho > 0)
            e->setFixedWidth(Ancho);
        return e;
    };
    // The one header box the user can type in. The plan's equipment is read from its text by the
    // refresh and by the listings, and eventFilter watches it for a double click and for the exit.
    EditCodigoEquipo = edit("EditCodigoEquipo", 150, false);
    EditCodigoEquipo->setMaxLength(30);
    EditCodigoEquipo->setToolTip(QStringLiteral("Doble pulsación: buscar el equipo"));
    etiqueta("LabelCodigoEquipo", QStringLiteral("C.Equipo"), EditCodigoEquipo);
    auto boton = [&](const char* Nombre, const QString& Pista, QStyle::StandardPixmap Icono, const char* Manejador) {
        auto* b = new QToolButton(PanelCabecera);
        b->setObjectName(QLatin1String(Nombre));
        b->setToolTip(Pista);
        b->setStatusTip(Pista);
        b->setIcon(style()->standardIcon(Icono));
        b->setAutoRaise(true);
        fila->addWidget(b);
        // The handler travels as text, so the compiler does not check it: renaming a click method
        // means changing the string here too.
        ConectarBoton(b, QLatin1String(Manejador));
        return b;
    };
    pbEquipoAnterior =
        boton("pbEquipoAnterior", QStringLiteral("Equipo anterior"), QStyle::SP_ArrowLeft, "pbEquipoAnteriorClick");
    pbEquipoSiguiente =
        boton("pbEquipoSiguiente", QStringLiteral("Equipo siguiente"), QStyle::SP_ArrowRight, "pbEquipoSiguienteClick");
    fila->addSpacing(12);
    EditDescripcionEquipo = edit("EditDescripcionEquipo", 0, true);
    etiqueta("LabelDescripcionEquipo", QStringLiteral("Descripción Equipo"), EditDescripcionEquipo);
    // Must follow the call that puts the edit in the row: setStretchFactor looks for the widget in
    // the layout and does nothing if it is not there yet.
    fila->setStretchFactor(EditDescripcionEquipo, 1);
    EditPrimerUso = edit("EditPrimerUso", 90, true);
    etiqueta("LabelPrimerUso", QStringLiteral("Primer Uso"), EditPrimerUso);
    EditUltimoUso = edit("EditUltimoUso", 90, true);
    etiqueta("LabelUltimoUso", QStringLiteral("Último Uso"), EditUltimoUso);
    Disposicion->addWidget(PanelCabecera);
}

// Builds four pages with the same small helpers: a page, its grid and, where wanted, a footer. The
// order of the pages is not that of the tables: Plan uses source 2, Materiales 5, Realizado 3 and
// Recambios 4.
void TfMANTPMAN::CrearPestanas(QHBoxLayout* Disposicion)
{
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    Disposicion->addWidget(PageControl1, 1);

    // Each page gets a QVBoxLayout here, and the casts in the two helpers below rely on it. Giving
    // a page another kind of layout would make those casts invalid.
    auto pagina = [&](const char* Nombre, const QString& Titulo) {
        auto* p = new QWidget(PageControl1);
        p->setObjectName(QLatin1String(Nombre));
        PageControl1->addTab(p, Titulo);
        auto* d = new QVBoxLayout(p);
        d->setContentsMargins(4, 4, 4, 4);
        d->setSpacing(4);
        return p;
    };
    auto rejilla = [&](QWidget* Pagina, const char* Nombre, TZRBDataSource* Fuente) {
        auto* g = new TZRBDBGrid(Pagina);
        // This name is more than a label: EnlazarEventos appends "EditButtonClick" to it to find
        // the handler of the cell button. DBGridPlan therefore leads to DBGridPlanEditButtonClick,
        // and renaming a grid breaks that link without a compile error.
        g->setObjectName(QLatin1String(Nombre));
        g->SetDataSource(Fuente);
        // Cells are chosen one by one, typing starts the edit, Tab moves
        // between cells, and the titles are navy and bold.
        g->setSelectionBehavior(QAbstractItemView::SelectItems);
        g->setTabKeyNavigation(true);
        // A double click is among the edit triggers and is also connected in EnlazarEventos to a
        // handler for the grids that have one, so both reactions belong to the same gesture.
        g->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                           | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
        g->verticalHeader()->setVisible(true);
        g->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
        g->horizontalHeader()->setStyleSheet(
            QStringLiteral("QHeaderView::section { color: navy; font-weight: bold; }"));
        static_cast<QVBoxLayout*>(Pagina->layout())->addWidget(g, 1);
        return g;
    };
    // These boxes are not bound to a data source. The OnDataChange handlers set in EnlazarEventos
    // keep them in step with the current row.
    auto nombreLeido = [](QWidget* Padre, const char* Nombre) {
        auto* e = new QLineEdit(Padre);
        e->setObjectName(QLatin1String(Nombre));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::ClickFocus);
        e->setMinimumWidth(260);
        e->setMaximumWidth(380);
        return e;
    };
    // Under a grid: an extended description and a name beside it.
    auto pie = [&](QWidget* Pagina, const QString& TituloMemo, fw::ui::TDBMemo** Memo, TZRBDataSource* Fuente,
                   QLabel** EtiquetaNombre, const QString& TituloNombre, QLineEdit* Nombre) {
        auto* fila = new QHBoxLayout();
        fila->setSpacing(8);
        // A null Memo means a footer without extended description, as on the Recambios page; the
        // source passed in is then not used.
        if (Memo) {
            auto* columna = new QVBoxLayout();
            columna->addWidget(new QLabel(TituloMemo, Pagina));
            *Memo = new fw::ui::TDBMemo(Pagina);
            (*Memo)->SetDataSource(Fuente);
            (*Memo)->SetDataField(QStringLiteral("DescripcionAmpliada"));
            (*Memo)->setFixedHeight(72);
            columna->addWidget(*Memo);
            fila->addLayout(columna, 1);
        }
        auto* columna = new QVBoxLayout();
        auto* etiqueta = new QLabel(TituloNombre, Pagina);
        // The label is handed back when the caller gives somewhere to keep it. The plan page does,
        // and stores it in LabelProveedorPlan; the other two footers pass null and their label
        // stays as created.
        if (EtiquetaNombre)
            *EtiquetaNombre = etiqueta;
        columna->addWidget(etiqueta);
        columna->addWidget(Nombre);
        columna->addStretch(1);
        fila->addLayout(columna);
        // Without the memo nothing else takes the spare width, so the stretch at the end keeps the
        // name box at the left.
        if (!Memo)
            fila->addStretch(1);
        static_cast<QVBoxLayout*>(Pagina->layout())->addLayout(fila);
    };

    TabSheetPlan = pagina("TabSheetPlan", QStringLiteral("Plan Previsto"));
    DBGridPlan = rejilla(TabSheetPlan, "DBGridPlan", DataSource2);
    EditNombreProveedorPlan = nombreLeido(TabSheetPlan, "EditNombreProveedorPlan");
    pie(TabSheetPlan, QStringLiteral("Descripción Ampliada"), &DBMemoPlan, DataSource2, &LabelProveedorPlan,
        QStringLiteral("Operario"), EditNombreProveedorPlan);
    // The footer helper creates the memo and the label without object names, so they are named
    // here, once the pointers have been filled in.
    DBMemoPlan->setObjectName(QStringLiteral("DBMemoPlan"));
    LabelProveedorPlan->setObjectName(QStringLiteral("LabelProveedorPlan"));

    TabSheetMateriales = pagina("TabSheetMateriales", QStringLiteral("Materiales"));
    // The materials have no footer: this page is just the grid.
    DBGridMateriales = rejilla(TabSheetMateriales, "DBGridMateriales", DataSource5);

    TabSheetRealizado = pagina("TabSheetRealizado", QStringLiteral("Realizado"));
    DBGridRealizado = rejilla(TabSheetRealizado, "DBGridRealizado", DataSource3);
    EditNombreRealizador = nombreLeido(TabSheetRealizado, "EditNombreRealizador");
    pie(TabSheetRealizado, QStringLiteral("Ampliada"), &DBMemoRealizado, DataSource3, nullptr,
        QStringLiteral("Realizador"), EditNombreRealizador);
    DBMemoRealizado->setObjectName(QStringLiteral("DBMemoRealizado"));

    TabSheetRecambios = pagina("TabSheetRecambios", QStringLiteral("Recambios"));
    DBGridRecambios = rejilla(TabSheetRecambios, "DBGridRecambios", DataSource4);
    EditNombreProveedorRecambio = nombreLeido(TabSheetRecambios, "EditNombreProveedorRecambio");
    pie(TabSheetRecambios, QString(), nullptr, DataSource4, nullptr, QStringLiteral("Proveedor"),
        EditNombreProveedorRecambio);
}

// Builds the column of buttons at the right of the tabs. As in the header, each button finds its
// click method by a name given as text.
void TfMANTPMAN::CrearPanelLateral(QHBoxLayout* Disposicion)
{
    PanelLateral = new QFrame(this);
    PanelLateral->setObjectName(QStringLiteral("PanelLateral"));
    PanelLateral->setFrameShape(QFrame::StyledPanel);
    auto* columna = new QVBoxLayout(PanelLateral);
    columna->setContentsMargins(4, 8, 4, 8);
    columna->setSpacing(8);
    auto boton = [&](const char* Nombre, const QString& Pista, QStyle::StandardPixmap Icono, const char* Manejador) {
        auto* b = new QToolButton(PanelLateral);
        b->setObjectName(QLatin1String(Nombre));
        b->setToolTip(Pista);
        b->setStatusTip(Pista);
        b->setIcon(style()->standardIcon(Icono));
        b->setIconSize(QSize(24, 24));
        b->setAutoRaise(true);
        columna->addWidget(b);
        ConectarBoton(b, QLatin1String(Manejador));
        return b;
    };
    pbPedidoSubcontratacion = boton("pbPedidoSubcontratacion",
                                    QStringLiteral("Generar un Pedido de Subcontratación a Proveedor de la operación "
                                                   "indicada"),
                                    QStyle::SP_FileDialogDetailedView, "pbPedidoSubcontratacionClick");
    pbImprimirPlan = boton("pbImprimirPlan", QStringLiteral("Imprimir el plan de mantenimiento"),
                           QStyle::SP_FileDialogContentsView, "pbImprimirPlanClick");
    pbPedidoRecambio =
        boton("pbPedidoRecambio", QStringLiteral("Generar un Pedido de Compra del Recambio de la línea seleccionada"),
              QStyle::SP_FileDialogNewFolder, "pbPedidoRecambioClick");
    pbImprimirRecambios = boton("pbImprimirRecambios", QStringLiteral("Imprimir la lista de recambios"),
                                QStyle::SP_FileDialogListView, "pbImprimirRecambiosClick");
    // Takes up the height left over, which keeps the buttons together at the top.
    columna->addStretch(1);
    Disposicion->addWidget(PanelLateral);
}

// Sets the columns of the four grids, in the order they are shown. The first text of each column
// is the field name in the grid's table, so a field renamed in the database must be changed here
// as well.
void TfMANTPMAN::DefinirColumnas()
{
    // The last argument is the list of values offered in the cell; left out, the column has an
    // empty list.
    auto columna = [](const char* Campo, const QString& Titulo, int Ancho, const QStringList& Lista = {}) {
        fw::ui::TColumn c = pantallasMantenimiento::ColumnaRejilla(Campo, Titulo, Ancho);
        c.PickList = Lista;
        return c;
    };
    const QStringList siNo{QStringLiteral("SI"), QStringLiteral("NO")};
    const QStringList unidades{QStringLiteral("Horas"), QStringLiteral("Dias"), QStringLiteral("Semanas"),
                               QStringLiteral("Meses"), QStringLiteral("Años"), QStringLiteral("Km"),
                               QStringLiteral("Piezas")};
    fw::ui::TColumn uso = columna("UsoAcumulado", QStringLiteral("Uso Acumulado"), 120);
    fw::ui::TColumn punto = columna("PuntoUltimaRealizacion", QStringLiteral("Última Realización"), 135);
    // Both show calculated fields, which have no place in PMEQUIPO to be stored, so their cells do
    // not accept typing. The flag is set before the columns are copied into the list below.
    uso.ReadOnly = punto.ReadOnly = true;
    DBGridPlan->SetColumns({
        columna("NumeroOperacion", QStringLiteral("NºOp"), 50),
        columna("CodigoOperacion", QStringLiteral("C.Op"), 70),
        columna("Descripcion", QStringLiteral("Descripción"), 220),
        columna("Periodicidad", QString(), 100),
        columna("UnidadPeriodicidad", QStringLiteral("Unidad"), 75, unidades),
        columna("TipoOperacion", QStringLiteral("Tipo"), 70, {QStringLiteral("Interna"), QStringLiteral("Externa")}),
        columna("CodigoProveedor", QStringLiteral("Operario/Proveedor"), 145),
        uso,
        punto,
        columna("OperacionSeguridad", QStringLiteral("Seguridad"), 80, siNo),
        columna("OperacionReforma", QStringLiteral("Reforma"), 75, siNo),
    });
    DBGridMateriales->SetColumns({
        columna("NumeroOperacion", QStringLiteral("NºOp"), 50),
        columna("Linea", QStringLiteral("Línea"), 50),
        columna("CodigoArticulo", QStringLiteral("Código Artículo"), 130),
        columna("Descripcion", QStringLiteral("Descripción"), 260),
        columna("CantidadNecesaria", QStringLiteral("Cantidad Necesaria"), 145),
    });
    // No column here carries a list of values, not even TipoOperacion, which does have one in the
    // plan grid.
    DBGridRealizado->SetColumns({
        columna("NumeroParte", QStringLiteral("NºParte"), 75),
        columna("Fecha", QString(), 85),
        columna("TipoMantenimiento", QStringLiteral("T.Mantenimiento"), 130),
        columna("NumeroOperacion", QStringLiteral("NºOp"), 50),
        columna("CodigoOperacion", QStringLiteral("C.Op"), 70),
        columna("DescripcionOperacion", QStringLiteral("Descripción Operación"), 190),
        columna("PuntoRealizacion", QStringLiteral("Punto Realización"), 135),
        columna("UnidadMedida", QStringLiteral("Unidad"), 65),
        columna("TipoOperacion", QStringLiteral("Tipo"), 65),
        columna("CodigoRealizador", QStringLiteral("C.Realizador"), 105),
        columna("Tiempo", QString(), 65),
        columna("Importe", QString(), 80),
    });
    DBGridRecambios->SetColumns({
        columna("CodigoArticulo", QStringLiteral("C.Artículo"), 120),
        columna("Descripcion", QStringLiteral("Descripción"), 200),
        columna("CantidadNecesaria", QStringLiteral("Cant.Necesaria"), 115),
        columna("NumeroSerie", QStringLiteral("Nº Serie"), 100),
        columna("Referencia", QString(), 100),
        columna("CodigoProveedor", QStringLiteral("C.Proveedor"), 100),
        columna("ReferenciaProveedor", QStringLiteral("Referencia Proveedor"), 160),
        columna("FechaUltimaCompra", QStringLiteral("Fecha Última Compra"), 155),
        columna("Precio", QString(), 75),
    });
}

// Connects tables, sources, grids and header to the methods of the form. It ends by calling Loaded
// on grids, sources and tables, and runs before FormCreate opens the tables, so the first opening
// already goes through these handlers.
void TfMANTPMAN::EnlazarEventos()
{
    // Table1 is left out because it is read-only and is never inserted into or edited. The lambdas
    // copy the pointer tabla: the loop variable is gone by the time an event arrives, and a
    // reference to it would dangle.
    for (TZRBTable* tabla : {Table2, Table3, Table4, Table5}) {
        tabla->BeforeInsert = [this, tabla](TDataSet&) { TablaBeforeInsert(tabla); };
        tabla->OnNewRecord = [this, tabla](TDataSet&) { TablaNewRecord(tabla); };
        tabla->BeforeEdit = [this, tabla](TDataSet&) { TablaBeforeEdit(tabla); };
        tabla->BeforePost = [this, tabla](TDataSet&) { TablaBeforePost(tabla); };
        tabla->AfterPost = [this, tabla](TDataSet&) { TablaAfterPost(tabla); };
        tabla->AfterCancel = [this, tabla](TDataSet&) { TablaAfterCancel(tabla); };
    }
    Table2->OnCalcFields = [this](TDataSet&) { Table2CalcFields(); };
    // The fields of an opening are new ones when the table's columns change:
    // the keys they carry are set again each time.
    Table2->AfterOpen = [this](TDataSet&) { BloquearClaves(Table2, true); };
    for (TZRBTable* tabla : {Table3, Table4, Table5})
        tabla->AfterOpen = [this, tabla](TDataSet&) { BloquearClaves(tabla, true); };

    // A change of state in any of the editable tables leads to the same method, which looks at the
    // form as a whole before enabling or disabling controls.
    for (TZRBDataSource* fuente : {DataSource2, DataSource3, DataSource4, DataSource5})
        fuente->OnStateChange = [this, fuente](fw::dataset::TDataSource&) { AlCambiarEstado(fuente); };
    // Moving to another row and changing a field both arrive here, so the name under the grid
    // follows the code in the row.
    DataSource2->OnDataChange = [this](fw::dataset::TDataSource&, fw::dataset::TField*) { MostrarNombrePlan(); };
    DataSource3->OnDataChange = [this](fw::dataset::TDataSource&, fw::dataset::TField*) { MostrarNombreRealizador(); };
    DataSource4->OnDataChange = [this](fw::dataset::TDataSource&, fw::dataset::TField*) {
        MostrarNombreProveedorRecambio();
    };

    EnlazarTeclasComunes();

    // Pairs each grid with its double-click method. The realised work has null, and the loop then
    // makes no connection for it.
    const struct {
        TZRBDBGrid* Rejilla;
        const char* Doble;
    } rejillas[] = {
        {DBGridPlan, "DBGridPlanDblClick"},
        {DBGridMateriales, "DBGridMaterialesDblClick"},
        {DBGridRealizado, nullptr},
        {DBGridRecambios, "DBGridRecambiosDblClick"},
    };
    for (const auto& r : rejillas) {
        // The local copy is what the lambdas capture. The array of pairs lives only until the end
        // of this method, so they must not hold on to r.
        TZRBDBGrid* rejilla = r.Rejilla;
        rejilla->OnKeyDown = [this, rejilla](QObject*, int& Key, Qt::KeyboardModifiers Shift) {
            RejillaKeyDown(rejilla, Key, Shift);
        };
        // The method is looked up from the name of the grid that raised the event, so one lambda
        // serves the four grids. The call goes through Proteger, like the other commands that work
        // on the data.
        rejilla->OnEditButtonClick = [this](fw::ui::TDBGrid& Grid) {
            Proteger(
                [&] { fw::ui::InvocarMetodo(this, Grid.objectName() + QStringLiteral("EditButtonClick"), &Grid); });
        };
        if (r.Doble) {
            const QString manejador = QLatin1String(r.Doble);
            connect(rejilla, &QAbstractItemView::doubleClicked, this,
                    [this, rejilla, manejador] { fw::ui::InvocarMetodo(this, manejador, rejilla); });
        }
        // The connection is to the selection model the grid has now. Qt creates another one when a
        // view is given a different model, and this link would not follow it, so the grid's model
        // must be settled before this point.
        connect(rejilla->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this, rejilla](const QModelIndex& Actual, const QModelIndex& Anterior) {
                    AlCambiarCelda(rejilla, Actual, Anterior);
                });
        // A save takes the text of a cell still being typed.
        connect(static_cast<TZRBDataSource*>(rejilla->DataSource()), &fw::dataset::TDataSource::UpdateData, this,
                [this, rejilla] { ConfirmarEdicionRejilla(rejilla); });
        // The objects are created in code, so the step that closes their set-up is called by hand,
        // after their properties and events are in place: first the grids, then the sources and
        // last the tables.
        rejilla->Loaded();
    }
    for (TZRBDataSource* fuente : {DataSource1, DataSource2, DataSource3, DataSource4, DataSource5})
        fuente->Loaded();
    for (TZRBTable* tabla : {Table1, Table2, Table3, Table4, Table5})
        tabla->Loaded();

    // Connected after the pages have been added, because QTabWidget also emits currentChanged when
    // it receives its first tab and the handler would run on a half-built form.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(PageControl1); });
    EditCodigoEquipo->installEventFilter(this);
}

// Gives the equipment code two behaviours that QLineEdit has no signal for: the search on double
// click and the choice of equipment on leaving for another control.
bool TfMANTPMAN::eventFilter(QObject* Objeto, QEvent* Evento)
{
    if (Objeto == EditCodigoEquipo) {
        if (Evento->type() == QEvent::MouseButtonDblClick) {
            EditCodigoEquipoDblClick(EditCodigoEquipo);
            // The double click stops here, so the edit does not also select the word under the
            // mouse. The exit below is not stopped: the edit still needs that event to finish
            // losing the focus.
            return true;
        }
        // Leaving the code for another control of the form chooses the
        // equipment.
        if (SaleAOtroControl(Evento))
            EditCodigoEquipoExit(EditCodigoEquipo);
    }
    return TForm::eventFilter(Objeto, Evento);
}

// ------------------------------------------------------------ creation

void TfMANTPMAN::FormCreate(QObject*)
{
    // The constructor calls this method directly, and a later call must not open the tables or
    // hook OnActivate again. The flag is raised before any other work, so a call arriving in the
    // middle of the first one is turned away too.
    if (fCreado)
        return;
    fCreado = true;
    SetCaption(tfMantPman::kTituloPlan);
    IndiceBusqueda = 0;
    SetFormDimensionStd(this);
    // Opening the tables can end with this form deleted. The guarded pointer then becomes null,
    // and the test after the opening returns before any member is touched.
    QPointer<TfMANTPMAN> vivo(this);
    Proteger([this] {
        if (TfGENEINIC* servicios = Servicios()) {
            servicios->AbrirTablasForm(this);
        } else {
            // Without the common services the tables are opened directly, leaving alone those that
            // are already open.
            for (TZRBTable* tabla : {Table1, Table2, Table3, Table4, Table5})
                if (!tabla->Active())
                    tabla->Open();
        }
    });
    // A user without rights on the plan has had the form closed.
    if (!vivo || !Table2->Active())
        return;
    for (TZRBTable* tabla : {Table2, Table3, Table4, Table5})
        BloquearClaves(tabla, true);
    TMDMantenimiento::LimitarContadores(*Table2);
    InstalarDibujoVencidas();
    // Coming back to the plan from another window (where reports may have
    // been entered) shows the equipment's uses and reports as they stand.
    // Whatever the common set-up hung there still runs first.
    OnActivate = [this, previo = OnActivate](fw::ui::TForm& F) {
        // previo was copied when the lambda was built, before the assignment replaced OnActivate,
        // so this calls the earlier handler and not itself. It may be empty, hence the test.
        if (previo)
            previo(F);
        Proteger([this] { ActualizarEquipo(); });
    };
    DataSource2->AutoEdit = true;
    // Nothing is being edited yet, so the controls start in their browsing state. From here on
    // AlCambiarEstado keeps them up to date.
    ActivarControlesEdicion(false);
    PageControl1->setCurrentWidget(TabSheetPlan);
    SetActiveControl(pbSalir);

    // The first equipment that has a plan, else the first equipment.
    QString codigo;
    if (ModuloDatos)
        for (const char* tabla : {"PMEQUIPO", "EQUIPO"}) {
            // The plan table is asked first and the equipment table only if that gives nothing.
            // With plans for E05 and E09 and equipment from E01 on, the form opens on E05; with no
            // plans at all it opens on E01.
            codigo = ModuloDatos
                         ->EjecutarSentenciaSQLParametros(QStringLiteral("SELECT MIN(CodigoEquipo) FROM ")
                                                              + QLatin1String(tabla),
                                                          QString(), QString(), {})
                         .trimmed();
            // A failed query comes back as text in place of the value. Clearing it keeps the error
            // from being taken for an equipment code and lets the loop go on to the next table.
            if (EsFalloSentenciaSQL(codigo))
                codigo.clear();
            if (!codigo.isEmpty())
                break;
        }
    // With no equipment at all there is nothing to preselect: the form stays open with an empty
    // code.
    if (codigo.isEmpty())
        return;
    EditCodigoEquipo->setText(codigo);
    Proteger([&] { MostrarEquipo(codigo); });
    // Runs the same command as F9 and the preselection item of the menu, now that the header
    // carries a code.
    pbPreseleccionDatosClick(this);
}

void TfMANTPMAN::AlCambiarEstado(TZRBDataSource* Fuente)
{
    // The answer comes from all the editable tables and not from Fuente alone: if one table
    // returns to browsing while another is still in edit, the controls stay as for editing.
    ActivarControlesEdicion(HayEdicion());
    // A new row goes to its grid, unless the user started it by typing into
    // its extended description under the grid: the keys after the first go
    // on there.
    const auto* memo = qobject_cast<const fw::ui::TDBMemo*>(QApplication::focusWidget());
    if (Fuente->State() == TDataSetState::dsInsert && !(memo && memo->DataSource() == Fuente))
        EnfocarRejilla(RejillaDe(Fuente->DataSet()));
}

// ------------------------------------------------------------ keys and closing

void TfMANTPMAN::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    // The keypad flag is masked out, so it does not prevent the match, while Ctrl, Shift or Alt
    // with F9 do. The key goes on to the common handling afterwards in either case.
    if (Key == Qt::Key_F9 && (Shift & ~Qt::KeypadModifier) == Qt::NoModifier)
        pbPreseleccionDatosClick(this);
    TfFormularioFicha::FormKeyDown(Key, Shift);
}

// The common handling goes first and may use up the key by making it null; the grids see only what
// is left.
void TfMANTPMAN::FormKeyPress(QChar& Key)
{
    TForm::FormKeyPress(Key);
    if (Key.isNull())
        return;
    QWidget* activo = ActiveControl();
    // While a cell is being typed the focus is in an editor inside the grid and not in the grid
    // itself, so descendants count as well. With no active control nothing matches and the key is
    // left as it is.
    for (TZRBDBGrid* rejilla : {DBGridPlan, DBGridMateriales, DBGridRealizado, DBGridRecambios})
        if (activo == rejilla || rejilla->isAncestorOf(activo)) {
            RejillaKeyPress(rejilla, Key);
            return;
        }
}

// Decides whether the form may close in three steps: it settles rows left untouched, lets the
// common query answer, and refuses if an edit is still open.
void TfMANTPMAN::FormCloseQuery(bool& CanClose)
{
    Proteger([&] {
        // UpdateRecord has to come before the test of Modified, because text still in a control
        // does not yet count as a change. A new row with nothing typed is cancelled and does not
        // stop the closing; one with a letter typed stays open and does.
        for (TZRBTable* tabla : TablasEditables()) {
            // The text still in a control belongs to the row.
            tabla->UpdateRecord();
            // A new row the user has not touched holds nothing of theirs.
            if (tabla->State() == TDataSetState::dsInsert && !tabla->Modified())
                tabla->Cancel();
        }
    });
    // If the common query fails its answer cannot be relied on, so the form stays open.
    if (!Proteger([&] { TForm::FormCloseQuery(CanClose); }))
        CanClose = false;
    // What is still being edited is never lost by closing.
    if (CanClose && HayEdicion()) {
        // Reached when the common query allowed the closing but a row is still in edit: the user
        // is told to save or cancel and the form remains.
        MensajeAviso(textosFicha::kGrabarOCancelar);
        CanClose = false;
    }
}

// ------------------------------------------------------------ commands

void TfMANTPMAN::Buscar1Click(QObject*)
{
    // The plan is chosen by its equipment in the header: no record search.
}

// Replaces the common command with a notice; no record is copied from the plan.
void TfMANTPMAN::CopiarRegistrosaOtrasEmpresas1Click(QObject*)
{
    MensajeInformacion(QStringLiteral("Esta opción no está disponible actualmente"));
}

void TfMANTPMAN::ListadoProgramable1Click(QObject*)
{
    // The listing knows the plan as "P.Mantenimiento".
    Proteger([this] {
        if (ModuloDatos)
            ModuloDatos->ListadoProgramableDataSet(Table2, QStringLiteral("P.Mantenimiento"), QString());
    });
}

// Works on the current plan row. With an empty plan there is no key to build, and the command ends
// without a message.
void TfMANTPMAN::DocumentacionElectronica1Click(QObject* Sender)
{
    // The documents hang on the whole key of the plan operation (equipment
    // and number), as the delete of the operation looks them up: operation
    // 10 of one equipment does not share the documents of another's.
    Proteger([this, Sender] {
        if (TModuloDatos::EsTablaVacia(Table2) || !ModuloDatos)
            return;
        const QString clave = ModuloDatos->TextoClaveRegistro(Table2, QStringLiteral("|"), false);
        ServiciosBusqueda().DocumentacionElectronica(Table2->TableName(), clave, Sender);
    });
}

// Deletes plan operations in bulk and then the materials left without one. It does nothing while a
// row is being edited, since the refresh at the end would clash with the open edit.
void TfMANTPMAN::EliminacionMultiple1Click(QObject*)
{
    Proteger([this] {
        if (!ModuloDatos || HayEdicion())
            return;
        // Suppose operations 10, 20 and 30 exist and 20 is deleted: the PMMATER rows of 20 no
        // longer find their pair of equipment and number in PMEQUIPO and the statement below
        // removes them, while those of 10 and 30 remain.
        ModuloDatos->EliminacionMultipleRegistros(Table2, QString());
        // The materials of the operations deleted go with them, so that a
        // later operation of the same number does not inherit them.
        QString sql = QStringLiteral("DELETE FROM PMMATER WHERE NOT EXISTS (SELECT 1 FROM PMEQUIPO WHERE "
                                     "PMEQUIPO.CodigoEquipo = PMMATER.CodigoEquipo AND PMEQUIPO.NumeroOperacion = "
                                     "PMMATER.NumeroOperacion)");
        QVariantList valores;
        // With an equipment preselected the clean-up is limited to it, and the code travels as a
        // parameter, outside the SQL text. With no preselection the condition is absent and
        // materials of any equipment without their operation are removed.
        if (!fEquipoPreseleccion.isEmpty()) {
            sql += QStringLiteral(" AND CodigoEquipo = ?");
            valores << fEquipoPreseleccion;
        }
        ModuloDatos->EjecutarSentenciaSQLParametros(sql, QString(), QString(), valores);
        // The calculations are dropped before the refresh so that the plan rows read again do not
        // show figures worked out for the previous rows. Tables 2 and 5 are the ones these
        // deletions touch, so the others are not read again.
        OlvidarCalculos();
        for (TZRBTable* tabla : {Table2, Table5})
            tabla->Refresh();
    });
}

// Three steps in a fixed order: forget the calculated uses, show the equipment of the header
// again, and read the tables anew. Forgetting comes first so that the other two work from current
// figures.
void TfMANTPMAN::pbRefrescarClick(QObject*)
{
    Proteger([this] {
        // What the reports and usage say may have changed meanwhile: the
        // header's dates of use as well as the uses of the plan rows.
        OlvidarCalculos();
        // An empty code is skipped: there is no equipment to show, but the tables are still
        // refreshed below.
        if (!EditCodigoEquipo->text().trimmed().isEmpty())
            MostrarEquipo(EditCodigoEquipo->text().trimmed());
        // If this closes and opens the tables, their AfterOpen handlers lock the key fields again.
        // Without the common services each table is simply refreshed.
        if (TfGENEINIC* servicios = Servicios())
            servicios->RefrescarTablasForm(this, QStringLiteral("Apertura/Cierre"));
        else
            for (TZRBTable* tabla : {Table1, Table2, Table3, Table4, Table5})
                tabla->Refresh();
    });
}

// ------------------------------------------------------------ side panel

void TfMANTPMAN::pbImprimirPlanClick(QObject*)
{
    // The title does double duty in AbrirListadoEquipo: it names the listing in the notice when it
    // is unavailable, and it is the text under which the user's access is checked. Changing its
    // wording changes that check.
    AbrirListadoEquipo(QStringLiteral("TfMANTLDPL"), QStringLiteral("fMANTLDPL"),
                       QStringLiteral("Listado de Documento de Plan de Mantenimiento"));
}

void TfMANTPMAN::pbImprimirRecambiosClick(QObject*)
{
    AbrirListadoEquipo(QStringLiteral("TfMANTLDRE"), QStringLiteral("fMANTLDRE"),
                       QStringLiteral("Listado de la Lista de Recambios"));
}

// The listings are opened under the right of their menu item's title, as
// from the menu, on the equipment shown.
void TfMANTPMAN::AbrirListadoEquipo(const QString& Clase, const QString& NombreForm, const QString& Titulo)
{
    // The class is looked up before anything else, so a listing that has not been registered gives
    // a clear notice and not a failed creation.
    if (!ModuloDatos || !TModuloDatos::ClaseFormularioRegistrada(Clase)) {
        tfMantPman::NoDisponiblePlan(Titulo);
        return;
    }
    Proteger([&] {
        // Checked under the listing's own title, since the right to see the plan does not imply
        // the right to print it. Without that right the method ends here, before any preselection
        // is left behind.
        if (!ModuloDatos->AccesoProgramaAutorizado(TModuloDatos::CodigoUsuarioActual(), Titulo, QString()))
            return;
        const QString equipo = EditCodigoEquipo->text();
        // The same code fills both values, so that the listing covers just the equipment shown. It
        // is set before LlamarPrograma, so it is already there while the listing is being created.
        PreseleccionListado(Clase) = {equipo, equipo};
        QWidget* form = nullptr;
        ModuloDatos->LlamarPrograma(Clase, form, NombreForm, QStringLiteral("Create"));
        // Emptied once the listing has been called, so that a later opening of the same class from
        // the menu does not inherit this equipment.
        PreseleccionListado(Clase) = {};
    });
}
