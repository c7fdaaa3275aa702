// The route panel of the offer window: components, defaults, posts,
// deletions, costs, margins and the simulator.
#include "sales/PanelRutaAuxiliar.h"

#include "common/dialogs/TfGENEEXPR.h"
#include "common/masters/TfFormularioFicha.h"
#include "data/TModuloDatos.h"
#include "data/TModuloDatosModulo.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "platform/db/DbConnection.h"
#include "platform/format/Regional.h"
#include "platform/widgets/TDBComboBox.h"
#include "platform/widgets/TDBEdit.h"
#include "sales/TMDOfertas.h"
#include "sales/TfOCLIOFER.h"
#include "warehouse/TMDAlmacen.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

using fw::dataset::TDataSet;
using fw::dataset::TDataSetState;

namespace panelRutaAuxiliar {

// Builds one grid column. The last three arguments default to no pick list, no ellipsis button and
// an editable cell. A call that needs only the read-only flag must therefore still pass an empty
// list and false before it, as the Importe columns do.
fw::ui::TColumn ColumnaRuta(const char* Campo, const QString& Titulo, int Ancho, const QStringList& Lista = {},
                            bool Elipsis = false, bool SoloLectura = false)
{
    fw::ui::TColumn c;
    c.FieldName = QLatin1String(Campo);
    c.Title = Titulo;
    c.Width = Ancho;
    c.PickList = Lista;
    c.ReadOnly = SoloLectura;
    if (Elipsis)
        c.ButtonStyle = fw::ui::TColumnButtonStyle::cbsEllipsis;
    return c;
}

// Shared by the cost labels and the simulator cells, so a change here alters both. It holds three
// sections separated by semicolons.
const QString kFormatoPrecio = QStringLiteral("#,##0.00##;-#,##0.00##;##");

QString TextoPrecioRuta(double Valor)
{
    return fw::FormatearConPlantilla(Valor, kFormatoPrecio);
}

// True while the row is being changed or inserted. A null table counts as not being edited, so
// callers need no check of their own.
bool EnEdicionRuta(const TZRBTable* Tabla)
{
    return Tabla && (Tabla->State() == TDataSetState::dsEdit || Tabla->State() == TDataSetState::dsInsert);
}

// Gives null when the offers data module does not exist. Callers have to test the result and go on
// with a default or do nothing.
fw::db::TDbConnection* ConexionRutas()
{
    return MDOfertas ? MDOfertas->Conexion() : nullptr;
}

// Reads one production default from the PARAPROD row with the highest IdRegistro. The field name
// is joined into the SQL text, since an identifier cannot be bound as a parameter, so pass only
// names written in the code. Without a connection the result is an empty text, which turns into 0
// where the caller asks for a number.
QString ParametroProduccion(const char* Campo)
{
    fw::db::TDbConnection* c = ConexionRutas();
    return c ? c->Scalar(QStringLiteral("SELECT ") + QLatin1String(Campo)
                         + QStringLiteral(" FROM PARAPROD ORDER BY IdRegistro DESC LIMIT 1"))
                   .toString()
                   .trimmed()
             : QString();
}

} // namespace panelRutaAuxiliar

using namespace panelRutaAuxiliar;

// The order of the calls matters. The vertical layout must exist before CrearCabecera and
// CrearPaginas add to it, and the order in which they add is the order on screen. CrearMenu
// attaches to the grids made by CrearPaginas, and EnlazarEventos needs every table, source, grid
// and page to be there. No table is opened here: that waits for the first Mostrar.
TPanelRutaAuxiliar::TPanelRutaAuxiliar(TfOCLIOFER* Oferta, QWidget* Parent) : QWidget(Parent), fOferta(Oferta)
{
    setObjectName(QStringLiteral("PanelRutas"));
    auto* disposicion = new QVBoxLayout(this);
    disposicion->setContentsMargins(0, 0, 0, 0);
    CrearCabecera();
    CrearPaginas();
    CrearMenu();
    EnlazarEventos();
}

// The tables and sources are children of this widget, so Qt deletes them in the base destructor,
// after this class's own members are gone. Their handlers capture this panel and would then run on
// a half-destroyed object if a closing table raised an event, so they are cleared first. A new
// table event hooked in EnlazarEventos belongs in this list too.
TPanelRutaAuxiliar::~TPanelRutaAuxiliar()
{
    for (TZRBTable* t : {Table11, Table12, Table13, Table14, Table15}) {
        t->BeforePost = nullptr;
        t->AfterPost = nullptr;
        t->OnNewRecord = nullptr;
        t->BeforeDelete = nullptr;
        t->BeforeEdit = nullptr;
        t->BeforeInsert = nullptr;
        t->OnCalcFields = nullptr;
    }
    // Connections made with this panel as receiver end by themselves only in the QObject
    // destructor, which runs after the widget has deleted its children. They are cut here so that
    // no state or data change arrives in between.
    for (TZRBDataSource* f : {DataSource11, DataSource12, DataSource13, DataSource14, DataSource15})
        disconnect(f, nullptr, this, nullptr);
}

// Hands the action to the offer window's own wrapper, so that route actions fail in the same way
// as the window's other actions. The result is the wrapper's.
bool TPanelRutaAuxiliar::Proteger(const std::function<void()>& Accion)
{
    return fOferta->Proteger(Accion);
}

void TPanelRutaAuxiliar::CrearCabecera()
{
    Table11 = new TZRBTable(this);
    Table11->setObjectName(QStringLiteral("Table11"));
    Table11->SetDatabaseName(QStringLiteral("ZRBPDX"));
    Table11->SetTableName(QStringLiteral("RUTAAUX"));
    DataSource11 = new TZRBDataSource(this);
    DataSource11->setObjectName(QStringLiteral("DataSource11"));
    DataSource11->SetDataSet(Table11);
    DataSource11->AutoEdit = true;

    auto* rejilla = new QGridLayout;
    int columna = 0;
    // Binds a control to the current route and places its caption and itself in the next two cells
    // of row 0. The shared counter advances with each widget: the route code takes cells 0 and 1,
    // the approval date 6 and 7, the cost price 8 and 9, the lot 12 and 13, and the buttons start
    // at 14. Inserting a field shifts the ones after it. The event filter goes on these bound
    // controls alone, not on the two read-only boxes.
    const auto enlazar = [&](auto* Control, const char* Nombre, const char* Campo, const QString& Titulo) {
        Control->setObjectName(QLatin1String(Nombre));
        Control->SetDataSource(DataSource11);
        Control->SetDataField(QLatin1String(Campo));
        rejilla->addWidget(new QLabel(Titulo, this), 0, columna++);
        rejilla->addWidget(Control, 0, columna++);
        Control->installEventFilter(this);
        return Control;
    };
    EditCodigoRuta = enlazar(new fw::ui::TDBEdit(this), "EditCodigoRuta", "CodigoRuta", QStringLiteral("Código Ruta"));
    EditVersion = enlazar(new fw::ui::TDBComboBox(this), "EditVersion", "Version", QStringLiteral("Versión"));
    EditDescripcion =
        enlazar(new fw::ui::TDBEdit(this), "EditDescripcion", "Descripcion", QStringLiteral("Descripción"));
    EditFechaAprobacion =
        enlazar(new fw::ui::TDBEdit(this), "EditFechaAprobacion", "FechaAprobacion", QStringLiteral("F.Aprobación"));
    rejilla->addWidget(new QLabel(QStringLiteral("Precio Costo"), this), 0, columna++);
    EditPrecioCosto = new QLineEdit(this);
    EditPrecioCosto->setObjectName(QStringLiteral("EditPrecioCosto"));
    EditPrecioCosto->setReadOnly(true);
    rejilla->addWidget(EditPrecioCosto, 0, columna++);
    rejilla->addWidget(new QLabel(QStringLiteral("Documento"), this), 0, columna++);
    EditNumeroDocumento = new QLineEdit(this);
    EditNumeroDocumento->setObjectName(QStringLiteral("EditNumeroDocumento"));
    EditNumeroDocumento->setReadOnly(true);
    rejilla->addWidget(EditNumeroDocumento, 0, columna++);
    EditCantidadLote = enlazar(new fw::ui::TDBEdit(this), "EditCantidadLote", "CantidadLote", QStringLiteral("Lote"));
    // The handler is found by its name at run time. It must stay callable through Qt's meta-object
    // system and take one QObject pointer. Renaming a handler without changing the text passed
    // here still compiles, but the button then does nothing except log a warning.
    const auto boton = [&](const char* Nombre, const QString& Pista, QStyle::StandardPixmap Icono,
                           const char* Manejador) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(Nombre));
        b->setToolTip(Pista);
        b->setIcon(style()->standardIcon(Icono));
        connect(b, &QToolButton::clicked, this,
                [this, Manejador, b] { QMetaObject::invokeMethod(this, Manejador, Q_ARG(QObject*, b)); });
        rejilla->addWidget(b, 0, columna++);
        return b;
    };
    pbEliminarRuta =
        boton("pbEliminarRuta", QStringLiteral("Eliminar Ruta Auxiliar"), QStyle::SP_TrashIcon, "pbEliminarRutaClick");
    pbImprimirRuta = boton("pbImprimirRuta", QStringLiteral("Imprimir el documento actual"),
                           QStyle::SP_DialogSaveButton, "pbImprimirRutaClick");
    pbCrearRuta =
        boton("pbCrearRuta", QStringLiteral("Crear Ruta Auxiliar"), QStyle::SP_FileDialogNewFolder, "pbCrearRutaClick");
    static_cast<QVBoxLayout*>(layout())->addLayout(rejilla);

    // The routes of the line, one a row (a component's route beside the
    // line's own): the current one is the header edited above.
    RejillaRutas = new TZRBDBGrid(this);
    RejillaRutas->setObjectName(QStringLiteral("DBGrid11"));
    RejillaRutas->SetDataSource(DataSource11);
    // This grid only chooses the current route. Moving in it changes the row of Table11, and with
    // it the header controls above and the detail tables below. Editing is left to the header
    // controls.
    RejillaRutas->ReadOnly = true;
    RejillaRutas->SetColumns({ColumnaRuta("NumeroDocumento", QStringLiteral("Documento"), 90, {}, false, true),
                              ColumnaRuta("CodigoArticulo", QStringLiteral("Artículo"), 120, {}, false, true),
                              ColumnaRuta("CodigoRuta", QStringLiteral("Ruta"), 90, {}, false, true),
                              ColumnaRuta("Version", QStringLiteral("Versión"), 60, {}, false, true),
                              ColumnaRuta("CantidadLote", QStringLiteral("Cantidad Lote"), 90, {}, false, true)});
    RejillaRutas->setMaximumHeight(80);
    static_cast<QVBoxLayout*>(layout())->addWidget(RejillaRutas);
}

// Makes one of the detail grids with what they have in common; the caller sets the columns. The
// custom menu policy is what makes the grid emit the signal that CrearMenu answers with the popup
// menu.
TZRBDBGrid* TPanelRutaAuxiliar::CrearRejilla(QWidget* Pagina, const char* Nombre, TZRBDataSource* Fuente)
{
    auto* g = new TZRBDBGrid(Pagina);
    g->setObjectName(QLatin1String(Nombre));
    g->SetDataSource(Fuente);
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    // Entering a grid stores the route's header being edited first.
    g->OnEnter = [this, g](fw::ui::TDBGrid&) {
        // Looked up when the event happens, not now: the member that will hold this grid is
        // assigned only after CrearRejilla returns. The row needs its header stored first because
        // the header supplies the key that the detail rows carry.
        if (TablaDeRejilla(g) && EnEdicionRuta(Table11))
            Proteger([this] { Grabar(); });
    };
    return g;
}

void TPanelRutaAuxiliar::CrearPaginas()
{
    // These four arrays run in parallel and the index gives the object's number: i = 2 makes
    // Table14 and DataSource14 on OPALTAUX. Keep them in the same order when adding or moving an
    // entry.
    const char* tablas[] = {"OPERAUX", "COMPOAUX", "OPALTAUX", "MARGNAUX"};
    const char* maestros[] = {"NumeroDocumento;CodigoArticulo;CodigoRuta", "NumeroDocumento;CodigoArticulo;CodigoRuta",
                              "NumeroDocumento;CodigoArticulo;CodigoRuta;NumeroOperacion", "NumeroDocumento"};
    TZRBTable** destino[] = {&Table12, &Table13, &Table14, &Table15};
    TZRBDataSource** fuentes[] = {&DataSource12, &DataSource13, &DataSource14, &DataSource15};
    for (int i = 0; i < 4; ++i) {
        auto* t = new TZRBTable(this);
        t->setObjectName(QStringLiteral("Table") + QString::number(i + 12));
        t->SetDatabaseName(QStringLiteral("ZRBPDX"));
        t->SetTableName(QLatin1String(tablas[i]));
        // Operations and components hang from a route by its three key fields. Alternatives add
        // the operation number, because their master is the operations table. Margins hang from
        // the document alone, so all the routes of one document show the same margin lines. The
        // master sources themselves are set in Mostrar.
        t->SetMasterFields(QLatin1String(maestros[i]));
        auto* f = new TZRBDataSource(this);
        f->setObjectName(QStringLiteral("DataSource") + QString::number(i + 12));
        f->SetDataSet(t);
        f->AutoEdit = true;
        *destino[i] = t;
        *fuentes[i] = f;
    }
    // The amount of an operation or an alternative is worked out by the panel and is not a stored
    // column. The field is created while the tables are still closed. Components get no calculated
    // field here.
    for (TZRBTable* t : {Table12, Table14}) {
        t->CreateField(QStringLiteral("Importe"), fw::dataset::TFieldKind::Calculated, fw::db::TColumnKind::Float);
        t->OnCalcFields = [this, t](TDataSet&) { CalcularImporte(t); };
    }

    PageControl3 = new QTabWidget(this);
    PageControl3->setObjectName(QStringLiteral("PageControl3"));
    const auto pagina = [&](const char* Nombre, const QString& Titulo) {
        auto* p = new QWidget(PageControl3);
        p->setObjectName(QLatin1String(Nombre));
        PageControl3->addTab(p, Titulo);
        auto* v = new QVBoxLayout(p);
        v->setContentsMargins(2, 2, 2, 2);
        return p;
    };
    // Adds a caption and a value label to the foot of a page and returns the value label, the one
    // whose text changes later.
    const auto etiqueta = [&](QHBoxLayout* Pie, const QString& Titulo, const char* Nombre) {
        Pie->addWidget(new QLabel(Titulo, this));
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(Nombre));
        l->setMinimumWidth(90);
        Pie->addWidget(l);
        return l;
    };
    const QStringList tipos{QStringLiteral("Interna"), QStringLiteral("Externa")};
    const QStringList unidades{QStringLiteral("P/Hora"), QStringLiteral("Horas")};
    const QStringList siNo{QStringLiteral("SI"), QStringLiteral("NO")};

    TabSheetOperaciones = pagina("TabSheetOperaciones", QStringLiteral("Operaciones"));
    DBGrid12 = CrearRejilla(TabSheetOperaciones, "DBGrid12", DataSource12);
    // The last columns of operations and alternatives alike.
    const QList<fw::ui::TColumn> finales{ColumnaRuta("PorcentajeDefectuosas", QStringLiteral("%Def"), 50),
                                         ColumnaRuta("OperacionCronometrada", QStringLiteral("Crono"), 50, siNo),
                                         ColumnaRuta("CodigoOperario", QStringLiteral("Operario"), 60),
                                         ColumnaRuta("CodigoUtillaje", QStringLiteral("Utillaje"), 80, {}, true),
                                         ColumnaRuta("CodigoGama", QStringLiteral("Gama Control"), 80, {}, true),
                                         ColumnaRuta("OperacionPERT", QStringLiteral("Operación PERT"), 90)};
    // Importe is read-only because CalcularImporte fills it. The columns are also found by field
    // name elsewhere, as in ColumnaRejilla, so their order may change while the names may not.
    DBGrid12->SetColumns(QList<fw::ui::TColumn>{
                             ColumnaRuta("NumeroOperacion", QStringLiteral("Númro"), 50),
                             ColumnaRuta("CodigoOperacion", QStringLiteral("C.Op"), 60),
                             ColumnaRuta("TipoOperacion", QStringLiteral("Tipo"), 60, tipos),
                             ColumnaRuta("CodigoProceso", QStringLiteral("Proceso"), 60),
                             ColumnaRuta("Descripcion", QStringLiteral("Descripción Operación"), 180),
                             ColumnaRuta("DescripcionAmpliada", QStringLiteral("..."), 24, {}, true),
                             ColumnaRuta("TiempoPreparacionPrev", QStringLiteral("T.Prep"), 60),
                             ColumnaRuta("TiempoEjecucionPrev", QStringLiteral("T.Ejecución"), 70),
                             ColumnaRuta("UnidadTiempo", QStringLiteral("Unidad"), 60, unidades),
                             ColumnaRuta("Precio", QStringLiteral("Precio"), 70),
                             ColumnaRuta("PorcentajeMargen", QStringLiteral("%Margen"), 60),
                             ColumnaRuta("Importe", QStringLiteral("Importe"), 70, {}, false, true),
                         }
                         + finales);
    TabSheetOperaciones->layout()->addWidget(DBGrid12);
    auto* pieOperaciones = new QHBoxLayout;
    LabelCentroProceso = etiqueta(pieOperaciones, QStringLiteral("Centro Proceso:"), "LabelCentroProceso");
    LabelOperario = etiqueta(pieOperaciones, QStringLiteral("Operario:"), "LabelOperario");
    pieOperaciones->addStretch(1);
    LabelPrecioOperaciones = etiqueta(pieOperaciones, QStringLiteral("Precio Operaciones:"), "LabelPrecioOperaciones");
    static_cast<QVBoxLayout*>(TabSheetOperaciones->layout())->addLayout(pieOperaciones);

    TabSheetComponentes = pagina("TabSheetComponentes", QStringLiteral("Componentes"));
    DBGrid13 = CrearRejilla(TabSheetComponentes, "DBGrid13", DataSource13);
    DBGrid13->SetColumns(
        {ColumnaRuta("NumeroSecuencia", QStringLiteral("Secuencia"), 60),
         ColumnaRuta("CodigoComponente", QStringLiteral("Componente"), 120),
         ColumnaRuta("CodigoRutaComponente", QStringLiteral("Ruta"), 60),
         ColumnaRuta("Descripcion", QStringLiteral("Descripción"), 180),
         ColumnaRuta("Cantidad", QStringLiteral("Cantidad"), 60), ColumnaRuta("Precio", QStringLiteral("Precio"), 70),
         ColumnaRuta("PorcentajeMargen", QStringLiteral("%Margen"), 60),
         ColumnaRuta("Importe", QStringLiteral("Importe"), 70, {}, false, true),
         ColumnaRuta("Tipo", QStringLiteral("Tipo"), 80,
                     {QStringLiteral("Pieza"), QStringLiteral("Conjunto"), QStringLiteral("Desperdicio")}),
         ColumnaRuta("ComponenteVariable", QStringLiteral("Variable"), 50, siNo),
         ColumnaRuta("NumeroOperacion", QStringLiteral("Op."), 40),
         ColumnaRuta("DescuentoManual", QStringLiteral("Dto.Manual"), 60,
                     {QStringLiteral("NO"), QStringLiteral("SI")})});
    TabSheetComponentes->layout()->addWidget(DBGrid13);
    auto* pieComponentes = new QHBoxLayout;
    pieComponentes->addStretch(1);
    LabelPrecioComponentes = etiqueta(pieComponentes, QStringLiteral("Precio Componentes:"), "LabelPrecioComponentes");
    static_cast<QVBoxLayout*>(TabSheetComponentes->layout())->addLayout(pieComponentes);

    TabSheetAlternativas = pagina("TabSheetAlternativas", QStringLiteral("Op.Alternativas"));
    DBGrid14 = CrearRejilla(TabSheetAlternativas, "DBGrid14", DataSource14);
    DBGrid14->SetColumns(QList<fw::ui::TColumn>{
                             ColumnaRuta("CodigoOperacion", QStringLiteral("C.Op"), 60),
                             ColumnaRuta("TipoOperacion", QStringLiteral("Tipo"), 60, tipos),
                             ColumnaRuta("CodigoProceso", QStringLiteral("Proceso"), 60),
                             ColumnaRuta("Descripcion", QStringLiteral("Descripción Operación"), 180),
                             ColumnaRuta("DescripcionAmpliada", QStringLiteral("..."), 24, {}, true),
                             ColumnaRuta("TiempoPreparacionPrev", QStringLiteral("T.Preparc"), 60),
                             ColumnaRuta("TiempoEjecucionPrev", QStringLiteral("T.Ejecución"), 70),
                             ColumnaRuta("Precio", QStringLiteral("Precio"), 70),
                             ColumnaRuta("PorcentajeMargen", QStringLiteral("%Margen"), 60),
                             ColumnaRuta("Importe", QStringLiteral("Importe"), 70, {}, false, true),
                             ColumnaRuta("UnidadTiempo", QStringLiteral("Unidad"), 60, unidades),
                         }
                         + finales);
    TabSheetAlternativas->layout()->addWidget(DBGrid14);
    auto* pieAlternativas = new QHBoxLayout;
    LabelCentroProcesoAlt = etiqueta(pieAlternativas, QStringLiteral("Centro Proceso:"), "LabelCentroProcesoAlt");
    LabelOperarioAlt = etiqueta(pieAlternativas, QStringLiteral("Operario:"), "LabelOperarioAlt");
    LabelNumeroOperacionAlt = etiqueta(pieAlternativas, QStringLiteral("Número Operación:"), "LabelNumeroOperacionAlt");
    pieAlternativas->addStretch(1);
    static_cast<QVBoxLayout*>(TabSheetAlternativas->layout())->addLayout(pieAlternativas);

    TabSheetMargenes = pagina("TabSheetMargenes", QStringLiteral("Márgenes"));
    auto* cabeceraMargenes = new QHBoxLayout;
    LabelCodigoMargen = new QLabel(this);
    LabelCodigoMargen->setObjectName(QStringLiteral("LabelCodigoMargen"));
    cabeceraMargenes->addWidget(LabelCodigoMargen, 1);
    pbActualizarMargenes = new QPushButton(QStringLiteral("Actualizar márgenes"), this);
    pbActualizarMargenes->setObjectName(QStringLiteral("pbActualizarMargenes"));
    connect(pbActualizarMargenes, &QPushButton::clicked, this, [this] { pbActualizarMargenesClick(); });
    cabeceraMargenes->addWidget(pbActualizarMargenes);
    static_cast<QVBoxLayout*>(TabSheetMargenes->layout())->addLayout(cabeceraMargenes);
    DBGrid15 = CrearRejilla(TabSheetMargenes, "DBGrid15", DataSource15);
    DBGrid15->SetColumns({ColumnaRuta("Linea", QStringLiteral("Línea"), 40),
                          ColumnaRuta("Descripcion", QStringLiteral("Descripción"), 200),
                          ColumnaRuta("Variable", QStringLiteral("Variable"), 70),
                          ColumnaRuta("Expresion", QStringLiteral("Expresión"), 260, {}, true),
                          ColumnaRuta("Resultado", QStringLiteral("Resultado"), 80, {}, false, true)});
    TabSheetMargenes->layout()->addWidget(DBGrid15);
    auto* pieMargenes = new QHBoxLayout;
    pieMargenes->addStretch(1);
    LabelTotalMargenes = etiqueta(pieMargenes, QStringLiteral("Total Márgenes:"), "LabelTotalMargenes");
    static_cast<QVBoxLayout*>(TabSheetMargenes->layout())->addLayout(pieMargenes);

    TabSheetSimulador = pagina("TabSheetSimulador", QStringLiteral("Simulador"));
    auto* simulador = new QGridLayout;
    simulador->addWidget(new QLabel(QStringLiteral("Cantidad"), this), 0, 0);
    EditCantidadSimulacion = new QLineEdit(this);
    EditCantidadSimulacion->setObjectName(QStringLiteral("EditCantidadSimulacion"));
    simulador->addWidget(EditCantidadSimulacion, 0, 1);
    pbSimular = new QPushButton(QStringLiteral("Ejecutar simulación"), this);
    pbSimular->setObjectName(QStringLiteral("pbSimular"));
    connect(pbSimular, &QPushButton::clicked, this, [this] { pbSimularClick(); });
    simulador->addWidget(pbSimular, 0, 2);
    simulador->addWidget(new QLabel(QStringLiteral("Unitario"), this), 1, 1);
    simulador->addWidget(new QLabel(QStringLiteral("Total"), this), 1, 2);
    const QString filas[] = {QStringLiteral("Operaciones Internas"),
                             QStringLiteral("Operaciones Externas"),
                             QStringLiteral("Componentes"),
                             QStringLiteral("Subtotal"),
                             QStringLiteral("Margen"),
                             QStringLiteral("Total")};
    // Rows 0 and 1 of the layout hold the quantity and the headings, so result f goes to row f +
    // 2; column 0 holds its name, so value c goes to column c + 1. The unit subtotal (f = 3, c =
    // 0) is EditSimulacion30, in row 5, column 1. The order of the names must match the array of
    // values in pbSimularClick, which fills these boxes by index.
    for (int f = 0; f < 6; ++f) {
        simulador->addWidget(new QLabel(filas[f], this), f + 2, 0);
        for (int c = 0; c < 2; ++c) {
            auto* e = new QLineEdit(this);
            e->setObjectName(QStringLiteral("EditSimulacion%1%2").arg(f).arg(c));
            e->setReadOnly(true);
            e->setAlignment(Qt::AlignRight);
            Simulacion[f][c] = e;
            simulador->addWidget(e, f + 2, c + 1);
        }
    }
    // Row 8 is the first one after the six results (2 to 7). Giving it the stretch keeps the
    // results together at the top of the page.
    simulador->setRowStretch(8, 1);
    static_cast<QVBoxLayout*>(TabSheetSimulador->layout())->addLayout(simulador);
    static_cast<QVBoxLayout*>(layout())->addWidget(PageControl3, 1);
    connect(PageControl3, &QTabWidget::currentChanged, this, [this](int Pagina) { AlCambiarPagina(Pagina); });
}

void TPanelRutaAuxiliar::CrearMenu()
{
    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    // The handlers get a null sender when called from the menu, so they must not rely on the
    // argument to know who called them.
    const auto item = [&](const char* Nombre, const QString& Texto, void (TPanelRutaAuxiliar::*Manejador)(QObject*)) {
        QAction* a = PopupMenu3->addAction(Texto);
        a->setObjectName(QLatin1String(Nombre));
        connect(a, &QAction::triggered, this, [this, Manejador] { (this->*Manejador)(nullptr); });
        return a;
    };
    Copiar1 = item("Copiar1", QStringLiteral("&Copiar"), &TPanelRutaAuxiliar::Copiar1Click);
    PegarOperacionesYComponentes1 =
        item("PegarOperacionesYComponentes1", QStringLiteral("&Pegar Operaciones y Componentes"),
             &TPanelRutaAuxiliar::PegarOperacionesYComponentes1Click);
    PegarOperaciones1 =
        item("PegarOperaciones1", QStringLiteral("Pegar O&peraciones"), &TPanelRutaAuxiliar::PegarOperaciones1Click);
    PegarComponentes1 =
        item("PegarComponentes1", QStringLiteral("Pegar C&omponentes"), &TPanelRutaAuxiliar::PegarComponentes1Click);
    // The paste items start disabled, since nothing has been copied when the panel is made.
    for (QAction* a : {PegarOperacionesYComponentes1, PegarOperaciones1, PegarComponentes1})
        a->setEnabled(false);
    // One menu serves the four detail grids. For a scrolling view the requested point is in
    // viewport coordinates, so it has to be mapped from the viewport; mapping from the grid itself
    // would shift the menu by the size of its headers and frame.
    for (TZRBDBGrid* g : {DBGrid12, DBGrid13, DBGrid14, DBGrid15})
        connect(g, &QWidget::customContextMenuRequested, this,
                [this, g](const QPoint& Punto) { PopupMenu3->popup(g->viewport()->mapToGlobal(Punto)); });
}

void TPanelRutaAuxiliar::EnlazarEventos()
{
    Table11->OnNewRecord = [this](TDataSet&) {
        // A new header of the current line.
        Table11->FieldByName(QStringLiteral("NumeroDocumento"))->SetAsString(fDocumento);
        // The document and article come from the last call of Mostrar. They are the same two
        // values as the range on Table11, so the new header stays within the rows shown.
        Table11->FieldByName(QStringLiteral("CodigoArticulo"))->SetAsString(fArticulo);
        Table11->FieldByName(QStringLiteral("CantidadLote"))->SetAsFloat(0);
        Table11->FieldByName(QStringLiteral("CodigoRuta"))->SetAsString(QString());
        if (fw::db::TDbConnection* c = ConexionRutas())
            Table11->FieldByName(QStringLiteral("Version"))
                ->SetAsString(
                    c->Scalar(QStringLiteral("SELECT Version FROM ARTICULO WHERE Codigo = ?"), {fArticulo}).toString());
        Table11->FieldByName(QStringLiteral("FechaAprobacion"))->SetAsDateTime(TModuloDatosModulo::Hoy());
        // Last of the assignments, so that with duplication the copied values replace the defaults
        // set above.
        Duplicar(Table11);
        if (PageControl3->isVisible())
            PageControl3->setCurrentWidget(TabSheetOperaciones);
    };
    // The row current when an insert begins is the source of add with
    // duplication.
    for (TZRBTable* t : {Table11, Table12, Table13, Table14, Table15})
        t->BeforeInsert = [this, t](TDataSet&) {
            fOferta->PosicionRegistroDuplicacion = ModuloDatos ? ModuloDatos->PosicionActual(t) : QString();
        };
    // Taken before the first change, when the row still holds its stored values.
    // CabeceraAntesDeGrabar needs the old route code to rename the detail rows, and
    // CabeceraTrasGrabar compares the lot with the saved values.
    Table11->BeforeEdit = [this](TDataSet&) {
        DatosAnteriores11 = ModuloDatos ? ModuloDatos->GuardaValoresAnterioresRegistro(Table11) : QVariant();
        fRutaAnterior = TextoDe(Table11, "CodigoRuta");
    };
    Table11->BeforePost = [this](TDataSet&) { CabeceraAntesDeGrabar(); };
    Table11->AfterPost = [this](TDataSet&) { CabeceraTrasGrabar(); };
    for (TZRBTable* t : {Table12, Table13, Table14, Table15}) {
        t->OnNewRecord = [this, t](TDataSet&) { NuevaFila(t); };
        t->BeforePost = [this, t](TDataSet&) {
            // Remembered before the post because afterwards the table is back in browse state.
            // TrasGrabarFila uses it to tell an inserted row from a changed one.
            fEstadoAnterior = t->State();
            // Margin lines skip the route validation below. Their result uses the internal,
            // external and component costs last left in the members, so those must be current,
            // which is why EvaluarMargenes and pbActualizarMargenesClick go through MostrarCostes.
            if (t == Table15) {
                // A margin line edited by hand is worked out as it is stored.
                t->FieldByName(QStringLiteral("Resultado"))
                    ->SetAsFloat(rutasAuxiliares::ValorMargen(
                        TextoDe(t, "Expresion"), rutasAuxiliares::VariablesMargenRuta(
                                                     NumeroDe(t, "Variable"), fInternas, fExternas, fComponentes)));
                return;
            }
            // A failed validation aborts the post, so the row is not written and the after-post
            // steps do not run.
            if (!ValidarRutaAuxiliar(QString()))
                fw::dataset::Abort();
        };
        t->AfterPost = [this, t](TDataSet&) { TrasGrabarFila(t); };
    }
    // The values are kept before the edit so that TrasGrabarFila can hand them to the offer
    // window, which follows the change in production. The operation number is kept apart, because
    // it is part of the key and may itself be edited.
    Table12->BeforeEdit = [this](TDataSet&) {
        DatosAnteriores12 = ModuloDatos ? ModuloDatos->GuardaValoresAnterioresRegistro(Table12) : QVariant();
        fOperacionAnterior = Table12->FieldByName(QStringLiteral("NumeroOperacion"))->AsInteger();
    };
    Table13->BeforeEdit = [this](TDataSet&) {
        DatosAnteriores13 = ModuloDatos ? ModuloDatos->GuardaValoresAnterioresRegistro(Table13) : QVariant();
    };
    Table14->BeforeEdit = [this](TDataSet&) {
        DatosAnteriores14 = ModuloDatos ? ModuloDatos->GuardaValoresAnterioresRegistro(Table14) : QVariant();
    };
    // Only a move to another column counts as leaving a cell; moving up or down within the same
    // column does not. The first selection has no previous cell and is skipped. A view gets a new
    // selection model when its model is set, so these connections have to be made after the grids
    // are bound, and made again if a grid ever changes its model.
    for (TZRBDBGrid* g : {DBGrid12, DBGrid13, DBGrid14})
        connect(g->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this, g](const QModelIndex& Actual, const QModelIndex& Anterior) {
                    if (Anterior.isValid() && Actual.column() != Anterior.column())
                        AlCambiarCelda(g, Anterior.column(), Actual.column());
                });
    for (TZRBDBGrid* g : {DBGrid12, DBGrid13, DBGrid14, DBGrid15}) {
        // In the margins grid the ellipsis button opens the expression builder; in the other three
        // it opens the memo editor for the current column.
        g->OnEditButtonClick = [this, g](fw::ui::TDBGrid&) {
            Proteger([this, g] {
                if (g == DBGrid15)
                    EditarExpresion();
                else
                    EditarMemo(g);
            });
        };
        // Only Ctrl+Delete is handled here, and other keys keep their normal effect. The key is
        // cleared before the checks, so the grid does not act on it even when the deletion is
        // refused because the row is being edited or the table is empty. The answer starts as NO,
        // and nothing is deleted unless it comes back as SI.
        g->OnKeyDown = [this, g](QObject*, int& Key, Qt::KeyboardModifiers Shift) {
            if (Key != Qt::Key_Delete || !(Shift & Qt::ControlModifier))
                return;
            Key = 0; // never the grid's own deletion
            TZRBTable* t = TablaDeRejilla(g);
            if (!t || EnEdicionRuta(t) || t->IsEmpty())
                return;
            QString respuesta;
            MensajeConfirmacion(QStringLiteral("¿ Está seguro de querer eliminar la linea ?"), QStringLiteral("NO"),
                                respuesta);
            if (respuesta == QLatin1String("SI"))
                Proteger([this, t] { EliminarFila(t); });
        };
        connect(g, &QAbstractItemView::doubleClicked, this, [this, g] { Proteger([this, g] { BuscarEnRejilla(g); }); });
    }
    // While a route row is edited the form's navigator offers only accept
    // and cancel.
    for (TZRBDataSource* f : {DataSource11, DataSource12, DataSource13, DataSource14, DataSource15})
        connect(f, &fw::dataset::TDataSource::StateChange, this, [this] {
            // All three levels are asked on each change, because one table leaving edit state does
            // not mean that the rest have. Looking at the route alone would release the navigator
            // while the offer's header or a line was still being edited.
            fOferta->ActivarControlesEdicion(Editando() || fOferta->EditandoCabecera() || fOferta->EditandoLineas());
        });
    // A null field means that the row as a whole changed; a field means that one value did. Costs
    // are read again only in the first case, so typing in the header does not run their queries
    // for each value.
    connect(DataSource11, &fw::dataset::TDataSource::DataChange, this, [this](fw::dataset::TField* Campo) {
        if (!Campo)
            MostrarCostes();
    });
    for (TZRBDataSource* f : {DataSource12, DataSource14})
        connect(f, &fw::dataset::TDataSource::DataChange, this, [this, f](fw::dataset::TField* Campo) {
            if (!Campo) {
                MostrarNombres();
                return;
            }
            // A change in either time passes through ConvertirTiempo for the table behind this
            // source. Values assigned by code raise the same event, which is why NuevaFila changes
            // the time mode while it fills a row.
            const QString nombre = Campo->FieldName();
            if (nombre == QLatin1String("TiempoPreparacionPrev") || nombre == QLatin1String("TiempoEjecucionPrev"))
                ConvertirTiempo(f == DataSource12 ? Table12 : Table14, nombre);
        });
}

// Points the panel at one offer line. The tables are opened on the first call only; later calls
// move the range and reread the versions and costs. The master sources are set after the header
// table is open and before the detail tables are, so the details open already limited to the
// current route. Alternatives follow the operations source, the other three the header source.
void TPanelRutaAuxiliar::Mostrar(const QString& Documento, const QString& Articulo)
{
    if (!fAbiertas) {
        Table11->Open();
        Table12->SetMasterSource(DataSource11);
        Table13->SetMasterSource(DataSource11);
        Table14->SetMasterSource(DataSource12);
        Table15->SetMasterSource(DataSource11);
        for (TZRBTable* t : {Table12, Table13, Table14, Table15})
            t->Open();
        fAbiertas = true;
        fw::db::TDbConnection* c = ConexionRutas();
        // Read once, on the first showing, so a change of this setting is noticed only by a new
        // panel. The oldest PARAGENE row counts here, by lowest IdRegistro, whereas
        // ParametroProduccion takes the row with the highest.
        MargenSimple =
            c
            && c->Scalar(QStringLiteral("SELECT ModoMargenBeneficio FROM PARAGENE ORDER BY IdRegistro LIMIT 1"))
                       .toString()
                       .trimmed()
                   == QLatin1String("Simple");
        if (MargenSimple) {
            pbActualizarMargenes->setText(QStringLiteral("Refrescar"));
            for (TZRBDBGrid* g : {DBGrid15})
                g->ReadOnly = true;
            // In simple mode the margin lines are shown but not edited, so the variable and
            // expression columns are hidden. The column list is taken, changed and set again as a
            // whole, and the hidden columns stay in it.
            QList<fw::ui::TColumn> columnas = DBGrid15->Columns();
            for (fw::ui::TColumn& col : columnas)
                col.Visible = col.FieldName == QLatin1String("Linea") || col.FieldName == QLatin1String("Descripcion")
                              || col.FieldName == QLatin1String("Resultado");
            DBGrid15->SetColumns(columnas);
        }
    }
    // Set before the range below, because new rows, cost queries and the header's defaults all
    // read these two members. If the range moved first, a data change could show the costs of the
    // previous document.
    fDocumento = Documento;
    fArticulo = Articulo;
    EditNumeroDocumento->setText(Documento);
    // Every route of the document and article: the range over the first
    // two key fields.
    Table11->SetRange({Documento, Articulo}, {Documento, Articulo});
    // The version list: the article's other versions.
    if (fw::db::TDbConnection* c = ConexionRutas()) {
        // The versions are stored as one text with a version on each line. Runs of line breaks
        // count as one separator, so "A\r\nB\n\nC" gives A, B and C.
        QStringList versiones;
        for (const QString& v :
             c->Scalar(QStringLiteral("SELECT OtrasVersiones FROM ARTICULO WHERE Codigo = ?"), {Articulo})
                 .toString()
                 .split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts))
            versiones << v.trimmed();
        EditVersion->SetItems(versiones);
    }
    MostrarCostes();
}

// Gives an empty key when there is no stored header. Code that has just created one must not rely
// on this until Table11 has been refreshed; NuevaFila shows how that case is handled.
rutasAuxiliares::TClaveRuta TPanelRutaAuxiliar::ClaveActual() const
{
    if (!HayCabecera())
        return {};
    return {TextoDe(Table11, "NumeroDocumento"), TextoDe(Table11, "CodigoArticulo"), TextoDe(Table11, "CodigoRuta")};
}

// True when the current route exists in the table. A header being edited counts, but one being
// inserted does not, as no detail row can belong to it yet.
bool TPanelRutaAuxiliar::HayCabecera() const
{
    return fAbiertas && Table11->Active() && !Table11->IsEmpty() && Table11->State() != TDataSetState::dsInsert;
}

bool TPanelRutaAuxiliar::Editando() const
{
    for (const TZRBTable* t : {Table11, Table12, Table13, Table14, Table15})
        if (EnEdicionRuta(t))
            return true;
    return false;
}

// Stores whatever is being edited, header first, because the detail rows depend on its key. It
// stops at the first failure and returns false, leaving the later tables as they were, so callers
// must not go on as if everything had been stored. True also covers the case where nothing was
// being edited.
bool TPanelRutaAuxiliar::Grabar()
{
    for (TZRBTable* t : {Table11, Table12, Table13, Table14, Table15}) {
        if (!EnEdicionRuta(t))
            continue;
        const bool nueva = t->State() == TDataSetState::dsInsert;
        // A new row that has not been touched is dropped, not stored. This matters because
        // TrasGrabarFila opens an empty row after each insertion, and leaving the grid would
        // otherwise store a row of mere defaults.
        if (nueva && !t->Modified()) {
            t->Cancel();
            continue;
        }
        try {
            t->Post();
        } catch (const std::exception&) {
            // A row still being edited was not written: the user is told and the change is
            // cancelled. If the table has already left edit state, there is nothing to cancel and
            // no message is shown, but the result is false all the same.
            if (EnEdicionRuta(t)) {
                MensajeAviso(nueva ? QStringLiteral("¡ El registro no ha sido grabado !")
                                   : QStringLiteral("¡ Imposible modificar el registro. Es posible que esté siendo "
                                                    "modificado por otro usuario. !"));
                t->Cancel();
            }
            return false;
        }
    }
    return true;
}

// Goes in the opposite order to Grabar, so the detail rows are undone while the header they depend
// on is still in place.
void TPanelRutaAuxiliar::Cancelar()
{
    for (TZRBTable* t : {Table15, Table14, Table13, Table12, Table11})
        if (EnEdicionRuta(t))
            t->Cancel();
}

QString TPanelRutaAuxiliar::TextoDe(TZRBTable* Tabla, const char* Campo) const
{
    // Never a null text: an empty route code is bound as '', as stored.
    const auto* f = Tabla->FindField(QLatin1String(Campo));
    const QString texto = f ? f->AsString().trimmed() : QString();
    return texto.isNull() ? QStringLiteral("") : texto;
}

// A missing field, an infinite value or a NaN counts as 0, so one bad number cannot spread through
// the cost sums.
double TPanelRutaAuxiliar::NumeroDe(TZRBTable* Tabla, const char* Campo) const
{
    const auto* f = Tabla->FindField(QLatin1String(Campo));
    const double v = f ? f->AsFloat() : 0.0;
    return std::isfinite(v) ? v : 0.0;
}

double TPanelRutaAuxiliar::ValorCabecera(const char* Campo) const
{
    return HayCabecera() ? NumeroDe(Table11, Campo) : 0.0;
}

// Gives null for the grid of routes or any other object. The callers use that to recognise a grid
// that has no detail table.
TZRBTable* TPanelRutaAuxiliar::TablaDeRejilla(const QObject* Rejilla) const
{
    if (Rejilla == DBGrid12)
        return Table12;
    if (Rejilla == DBGrid13)
        return Table13;
    if (Rejilla == DBGrid14)
        return Table14;
    if (Rejilla == DBGrid15)
        return Table15;
    return nullptr;
}

// Anything other than the first three detail tables falls through to the margins grid, and that
// includes Table11 and null. Pass only Table12 to Table15.
TZRBDBGrid* TPanelRutaAuxiliar::RejillaDeTabla(const TZRBTable* Tabla) const
{
    return Tabla == Table12 ? DBGrid12 : Tabla == Table13 ? DBGrid13 : Tabla == Table14 ? DBGrid14 : DBGrid15;
}

// Translates a column position as seen on screen into a field name, so code that reacts to cells
// does not depend on the column order. No grid or no such column gives an empty name.
QString TPanelRutaAuxiliar::ColumnaRejilla(const TZRBDBGrid* Rejilla, int Columna) const
{
    const fw::ui::TColumn* c = Rejilla ? Rejilla->ColumnaDeVista(Columna) : nullptr;
    return c ? c->FieldName : QString();
}

// ------------------------------------------------------------ new rows

int TPanelRutaAuxiliar::SiguienteNumero(const char* Tabla, const char* Campo, int Incremento, bool PorOperacion)
{
    fw::db::TDbConnection* c = ConexionRutas();
    if (!c)
        return Incremento;
    // Takes the highest number of the route plus the increment, not the first gap. With rows 10,
    // 20 and 35 and an increment of 10 the next is 45. Without rows MAX is null, which reads as 0,
    // so the first number is the increment itself. Table and field names are joined into the text
    // and must be literals; the key values are bound.
    QString sql = QStringLiteral("SELECT MAX(") + QLatin1String(Campo) + QStringLiteral(") FROM ")
                  + QLatin1String(Tabla)
                  + QStringLiteral(" WHERE NumeroDocumento = ? AND CodigoArticulo = ? AND CodigoRuta = ?");
    const rutasAuxiliares::TClaveRuta clave = ClaveActual();
    QVariantList valores{fDocumento, fArticulo, clave.CodigoRuta};
    // For alternatives the count starts again in each operation, so the query is narrowed to the
    // operation current in Table12.
    if (PorOperacion) {
        sql += QStringLiteral(" AND NumeroOperacion = ?");
        valores << Table12->FieldByName(QStringLiteral("NumeroOperacion"))->AsInteger();
    }
    return c->Scalar(sql, valores).toInt() + Incremento;
}

void TPanelRutaAuxiliar::CrearCabeceraSiFalta()
{
    if (HayCabecera() || fDocumento.isEmpty())
        return;
    // The line has no route yet: its header is made first, route code empty.
    if (fw::db::TDbConnection* c = ConexionRutas()) {
        const QString version =
            c->Scalar(QStringLiteral("SELECT Version FROM ARTICULO WHERE Codigo = ?"), {fArticulo}).toString();
        // Written straight to the database and not through Table11, because this runs in the
        // middle of an insertion in a detail table. Table11 does not see the new header until
        // TrasGrabarFila refreshes it.
        c->Exec(QStringLiteral("INSERT INTO RUTAAUX (NumeroDocumento, CodigoArticulo, CodigoRuta, Version, "
                               "FechaAprobacion, CantidadLote) VALUES (?, ?, '', ?, ?, 0)"),
                {fDocumento, fArticulo, version, TModuloDatosModulo::Hoy()});
    }
    fOferta->OlvidarDatosRejilla();
}

void TPanelRutaAuxiliar::NuevaFila(TZRBTable* Tabla)
{
    // Has to be asked before the header is created. Afterwards Table11 still does not hold the new
    // row, so ClaveActual would give an empty key; in that case the key is put together from the
    // document, the article and an empty route code.
    const bool sinCabecera = !HayCabecera();
    CrearCabeceraSiFalta();
    const rutasAuxiliares::TClaveRuta clave =
        sinCabecera ? rutasAuxiliares::TClaveRuta{fDocumento, fArticulo, QStringLiteral("")} : ClaveActual();
    Tabla->FieldByName(QStringLiteral("NumeroDocumento"))->SetAsString(clave.NumeroDocumento);
    // Margin lines belong to the document, so they take no article or route code.
    if (Tabla != Table15) {
        Tabla->FieldByName(QStringLiteral("CodigoArticulo"))->SetAsString(clave.CodigoArticulo);
        Tabla->FieldByName(QStringLiteral("CodigoRuta"))->SetAsString(clave.CodigoRuta);
    }
    // At least 1: a missing, zero or unreadable setting would otherwise give an increment of 0,
    // and the new row would repeat the highest number already there.
    const int intervalo = qMax(1, ParametroProduccion("IntervaloSecuencia").toInt());
    // Assigning a time raises the data change that calls ConvertirTiempo. The mode is set to
    // Centesimal while the row is filled and put back on the last line, so code added in between
    // must not return early.
    const QString anterior = SexagesimalOCentesimal;
    SexagesimalOCentesimal = QStringLiteral("Centesimal");
    if (Tabla == Table12) {
        Tabla->FieldByName(QStringLiteral("NumeroOperacion"))
            ->SetAsInteger(SiguienteNumero("OPERAUX", "NumeroOperacion", intervalo, false));
        Tabla->FieldByName(QStringLiteral("TipoOperacion"))->SetAsString(QStringLiteral("Interna"));
        // These settings have the same name in PARAPROD as in the operation row, so one name
        // serves for reading and for writing.
        for (const char* campo : {"UnidadTiempo", "OperacionCronometrada", "OperacionPERT"})
            Tabla->FieldByName(QLatin1String(campo))->SetAsString(ParametroProduccion(campo));
    } else if (Tabla == Table13) {
        Tabla->FieldByName(QStringLiteral("NumeroSecuencia"))
            ->SetAsInteger(SiguienteNumero("COMPOAUX", "NumeroSecuencia", intervalo, false));
        Tabla->FieldByName(QStringLiteral("Tipo"))->SetAsString(QStringLiteral("Pieza"));
        Tabla->FieldByName(QStringLiteral("ComponenteVariable"))->SetAsString(QStringLiteral("NO"));
        Tabla->FieldByName(QStringLiteral("DescuentoManual"))->SetAsString(ParametroProduccion("DescuentoManual"));
        Tabla->FieldByName(QStringLiteral("Cantidad"))->SetAsFloat(1);
        // A new component is tied to the first operation of the route, the one with the lowest
        // number: with operations 10, 20 and 30 it gets 10. A route without operations gives null,
        // which is stored as 0.
        int primera = 0;
        if (fw::db::TDbConnection* c = ConexionRutas())
            primera = c->Scalar(QStringLiteral("SELECT MIN(NumeroOperacion) FROM OPERAUX WHERE NumeroDocumento = ? AND "
                                               "CodigoArticulo = ? AND CodigoRuta = ?"),
                                {clave.NumeroDocumento, clave.CodigoArticulo, clave.CodigoRuta})
                          .toInt();
        Tabla->FieldByName(QStringLiteral("NumeroOperacion"))->SetAsInteger(primera);
    } else if (Tabla == Table14) {
        // The alternative starts as a copy of its operation.
        for (const char* campo : {"CodigoOperacion", "TipoOperacion", "CodigoProceso", "Descripcion",
                                  "DescripcionAmpliada", "TiempoPreparacionPrev", "TiempoEjecucionPrev", "UnidadTiempo",
                                  "Precio", "PorcentajeMargen", "PorcentajeDefectuosas", "OperacionCronometrada",
                                  "CodigoOperario", "CodigoUtillaje", "CodigoGama", "OperacionPERT", "NumeroOperacion"})
            Tabla->FieldByName(QLatin1String(campo))->SetValue(Table12->FieldByName(QLatin1String(campo))->Value());
        // Numbered one by one within its operation, without the configured interval. The operation
        // number has just been copied from Table12, the same row that SiguienteNumero looks at.
        Tabla->FieldByName(QStringLiteral("Linea"))->SetAsInteger(SiguienteNumero("OPALTAUX", "Linea", 1, true));
    } else {
        int linea = 1;
        if (fw::db::TDbConnection* c = ConexionRutas())
            linea = c->Scalar(QStringLiteral("SELECT MAX(Linea) FROM MARGNAUX WHERE NumeroDocumento = ?"),
                              {clave.NumeroDocumento})
                        .toInt()
                    + 1;
        Tabla->FieldByName(QStringLiteral("Linea"))->SetAsInteger(linea);
    }
    // Copied times are stored ones: never converted again.
    Duplicar(Tabla);
    SexagesimalOCentesimal = anterior;
}

// The mode is recognised by the caption of the offer window's add button, so a change to that text
// must go through TituloAgregarConDuplicacion or duplication stops working. The source row is the
// position saved by BeforeInsert.
void TPanelRutaAuxiliar::Duplicar(TZRBTable* Tabla)
{
    // In add with duplication the new row takes every field but its key of
    // the row that was current: its own number stays the next one.
    if (ModuloDatos && fOferta->Agregar && fOferta->Agregar->text() == TfFormularioFicha::TituloAgregarConDuplicacion())
        ModuloDatos->AgregarConDuplicacion(Tabla, fOferta->PosicionRegistroDuplicacion);
}

// ------------------------------------------------------------ posts and deletions

void TPanelRutaAuxiliar::CabeceraAntesDeGrabar()
{
    // Kept for CabeceraTrasGrabar, which has to know whether the header was new once the post is
    // over.
    fEstadoAnterior = Table11->State();
    if (!ValidarRutaAuxiliar(QString()))
        fw::dataset::Abort();
    // Only an existing route whose code has changed goes on. A new header has no detail rows to
    // move.
    if (Table11->State() != TDataSetState::dsEdit || TextoDe(Table11, "CodigoRuta") == fRutaAnterior)
        return;
    // The route's own rows follow its new code.
    if (fw::db::TDbConnection* c = ConexionRutas()) {
        // Runs before the header itself is written. If R1 becomes R2, the rows of R1 are moved to
        // R2 first and the header follows with its own post. An empty reason means success; any
        // other text is shown and the post is aborted, so the header keeps its stored code.
        const QString motivo = rutasAuxiliares::RenombrarRuta(
            *c, {TextoDe(Table11, "NumeroDocumento"), TextoDe(Table11, "CodigoArticulo"), fRutaAnterior},
            TextoDe(Table11, "CodigoRuta"));
        if (!motivo.isEmpty()) {
            MensajeAviso(motivo);
            fw::dataset::Abort();
        }
    }
}

void TPanelRutaAuxiliar::CabeceraTrasGrabar()
{
    fOferta->OlvidarDatosRejilla();
    // A new header has no earlier values to compare, so the lot counts as changed only after an
    // edit.
    const bool loteCambiado =
        ModuloDatos && fEstadoAnterior != TDataSetState::dsInsert
        && ModuloDatos->HaCambiadoValorCampo(Table11, QStringLiteral("CantidadLote"), DatosAnteriores11);
    fEstadoAnterior = TDataSetState::dsBrowse;
    // A new lot has its effect on the line's price through preparation time, so the document's
    // operations are searched for one with a time above 0. Without any, showing the costs again is
    // enough.
    bool preparacion = false;
    if (fw::db::TDbConnection* c = ConexionRutas(); c && loteCambiado)
        preparacion = c->Scalar(QStringLiteral("SELECT COUNT(*) FROM OPERAUX WHERE NumeroDocumento = ? AND "
                                               "TiempoPreparacionPrev > 0"),
                                {fDocumento})
                          .toInt()
                      > 0;
    // Importe depends on the lot in the header, so the operations are reread to have it calculated
    // again.
    Table12->Refresh();
    // Passing true updates the line's price without comparing it first with the one already
    // stored.
    if (preparacion)
        TrasCambioRuta(true);
    else
        MostrarCostes();
}

// Runs after a detail row is stored: production is brought into line, a header created on the way
// is shown, costs are updated and, after an insertion, a further row is opened. The remembered
// state is reset on each way out, so that it cannot be taken for that of a later post.
void TPanelRutaAuxiliar::TrasGrabarFila(TZRBTable* Tabla)
{
    fOferta->OlvidarDatosRejilla();
    // The change followed in production; a component that could not be
    // followed ends the after-post here.
    if (!fOferta->PropagarFilaRuta(Tabla, fEstadoAnterior, Tabla == Table12 ? DatosAnteriores12 : DatosAnteriores13)) {
        fEstadoAnterior = TDataSetState::dsBrowse;
        return;
    }
    // The header made for the first row of a line without a route.
    if (Table11->IsEmpty() && Table11->State() == TDataSetState::dsBrowse)
        Table11->Refresh();
    // While a route is being imported the rows are posted one after another, and updating the
    // price for each would be wasted work on an incomplete route.
    if (!ImportandoRutaAux)
        TrasCambioRuta();
    // Copied before the state is reset on the next line, as the rest of the method still needs it.
    const bool insertada = fEstadoAnterior == TDataSetState::dsInsert;
    fEstadoAnterior = TDataSetState::dsBrowse;
    if (!insertada || Tabla == Table15)
        return;
    // Entry goes on row after row: every grid from its first column and a
    // new row of the same table, once the post that brought it here is over.
    for (TZRBDBGrid* g : {DBGrid12, DBGrid13, DBGrid14})
        fOferta->SeleccionarColumna(g, 0);
    // The append is queued because the table is still inside its own post. By the time it runs the
    // panel may be gone, hence the guarded pointer, or the table may be closed or an edit begun,
    // in which case no row is opened. If the user leaves the new row untouched, Grabar drops it.
    QPointer<TPanelRutaAuxiliar> yo(this);
    QMetaObject::invokeMethod(
        this,
        [yo, Tabla] {
            if (!yo || !Tabla->Active() || Tabla->State() != TDataSetState::dsBrowse || yo->Editando())
                return;
            yo->Proteger([&] { Tabla->Append(); });
        },
        Qt::QueuedConnection);
}

// Deletes the current row after the user has confirmed it. Operations go through a helper of their
// own, the others through the table. Without a connection nothing happens.
void TPanelRutaAuxiliar::EliminarFila(TZRBTable* Tabla)
{
    fw::db::TDbConnection* c = ConexionRutas();
    if (!c)
        return;
    bool ok = true;
    if (Tabla == Table12) {
        // The operation goes with its alternatives, in one transaction.
        ok = rutasAuxiliares::EliminarOperacion(*c, ClaveActual(),
                                                Table12->FieldByName(QStringLiteral("NumeroOperacion"))->AsInteger())
                 .isEmpty();
        // The helper deletes in the database behind the tables' backs, so both are reread, even
        // after a failure.
        Table12->Refresh();
        Table14->Refresh();
    } else {
        // Called before the deletion, while the component is still the current row and its values
        // can be read.
        if (Tabla == Table13)
            fOferta->PropagarEliminacionComponenteRuta();
        try {
            Tabla->Delete();
        } catch (const std::exception&) {
            ok = false;
        }
    }
    if (!ok) {
        MensajeAviso(QStringLiteral("¡No ha sido posible eliminar la línea!"));
        return;
    }
    // Operations and components make up the cost, so the line's price may have to follow. Deleting
    // an alternative or a margin line only needs the figures shown again.
    if (Tabla == Table12 || Tabla == Table13)
        TrasCambioRuta();
    else
        MostrarCostes();
}

// ------------------------------------------------------------ page changes

void TPanelRutaAuxiliar::AlCambiarPagina(int Pagina)
{
    // Going back to the previous page below raises this same event again. The flag makes that
    // second call return at once, so the message appears only once.
    if (fCambiandoPagina)
        return;
    // An operation or a component being edited keeps its page.
    QWidget* editada = EnEdicionRuta(Table12)   ? TabSheetOperaciones
                       : EnEdicionRuta(Table13) ? TabSheetComponentes
                                                : nullptr;
    // The event arrives when the page has already changed, so the change is undone rather than
    // prevented. Only edits in operations and components hold the page.
    if (editada && PageControl3->widget(Pagina) != editada) {
        MensajeAviso(QStringLiteral("¡Debe terminar la edición antes de cambiar de carpeta!"));
        fCambiandoPagina = true;
        PageControl3->setCurrentWidget(editada);
        fCambiandoPagina = false;
        return;
    }
    fPaginaAnterior = Pagina;
}

bool TPanelRutaAuxiliar::eventFilter(QObject* Objeto, QEvent* Evento)
{
    // Entering the header (the only controls watched here) stores the
    // offer's line being edited first.
    if (Evento->type() == QEvent::FocusIn && fOferta->EditandoLineas())
        Proteger([this] { fOferta->GrabarDatos(fOferta->Table2); });
    // The focus event is passed on as usual, so the control still receives the focus whether or
    // not the line could be stored.
    return QWidget::eventFilter(Objeto, Evento);
}

// ------------------------------------------------------------ costs

void TPanelRutaAuxiliar::CalcularImporte(TZRBTable* Tabla)
{
    // Without a stored header there is no lot to calculate with. The field is set to null rather
    // than 0, so as not to show an amount that was never worked out.
    if (!HayCabecera()) {
        Tabla->FieldByName(QStringLiteral("Importe"))->SetValue(QVariant());
        return;
    }
    // The times, price and margin come from the row, but the lot comes from the current header.
    // That is why CabeceraTrasGrabar refreshes the operations after a change.
    rutasAuxiliares::TValoresOperacion o;
    o.TipoOperacion = TextoDe(Tabla, "TipoOperacion");
    o.UnidadTiempo = TextoDe(Tabla, "UnidadTiempo");
    o.TiempoPreparacionPrev = NumeroDe(Tabla, "TiempoPreparacionPrev");
    o.TiempoEjecucionPrev = NumeroDe(Tabla, "TiempoEjecucionPrev");
    o.Precio = NumeroDe(Tabla, "Precio");
    o.PorcentajeMargen = NumeroDe(Tabla, "PorcentajeMargen");
    Tabla->FieldByName(QStringLiteral("Importe"))
        ->SetAsFloat(rutasAuxiliares::ImporteOperacion(o, NumeroDe(Table11, "CantidadLote")));
}

// Rereads the cost figures from the database and shows them. The members it leaves behind are also
// the inputs for the margin formulas, so other methods call it before evaluating them. It does not
// return early: without a connection or a header the labels are still rewritten, and no figure of
// the previous route stays on screen.
void TPanelRutaAuxiliar::MostrarCostes()
{
    fInternas = fExternas = fComponentes = fMargenes = fCoste = 0;
    fw::db::TDbConnection* c = ConexionRutas();
    if (c && HayCabecera() && MDAlmacen) {
        try {
            // The call returns the unit cost and fills the other three figures through its
            // arguments, so they change together with it. Components come before internal and
            // external operations in the argument list; all are doubles, and a swap would compile
            // unnoticed.
            fCoste = MDAlmacen->PrecioCostoUnitario(fDocumento, 0, fComponentes, fInternas, fExternas);
        } catch (const std::exception&) {
            fCoste = 0; // a cost that cannot be read counts as 0
        }
        bool ok = false;
        // The sum over no lines is null. Whether the conversion then fails or gives 0, the total
        // ends up as 0.
        fMargenes =
            c->Scalar(QStringLiteral("SELECT SUM(Resultado) FROM MARGNAUX WHERE NumeroDocumento = ?"), {fDocumento})
                .toDouble(&ok);
        if (!ok || !std::isfinite(fMargenes))
            fMargenes = 0;
    }
    // Without a header the cost box is left empty, while the labels below go through the price
    // format with their value of 0.
    EditPrecioCosto->setText(HayCabecera() ? TextoPrecioRuta(fCoste) : QString());
    LabelPrecioOperaciones->setText(TextoPrecioRuta(fInternas + fExternas));
    LabelPrecioComponentes->setText(TextoPrecioRuta(fComponentes));
    LabelTotalMargenes->setText(TextoPrecioRuta(fMargenes));
    // The line's margin code and its description.
    QString margen;
    // The document number is split into offer and line. If that fails, or the line has no matching
    // margin, the text stays empty, and this also disables the offer's own margins page below.
    int oferta = 0, linea = 0;
    if (c && rutasAuxiliares::PartesDocumento(fDocumento, oferta, linea))
        c->ReadRows(QStringLiteral("SELECT M.CodigoMargen, M.Descripcion FROM LOFERTA L JOIN MARGEN M ON "
                                   "M.CodigoMargen = L.CodigoMargen WHERE L.NumeroOferta = ? AND L.Linea = ?"),
                    {oferta, linea}, 2, [&](const QVariant* v) {
                        margen = v[0].toString().trimmed() + QStringLiteral("  ") + v[1].toString();
                    });
    LabelCodigoMargen->setText(margen);
    // The offer's own margins are reached while the route shows a margin
    // code.
    if (fOferta->TabSheetMargenes)
        fOferta->TabSheetMargenes->setEnabled(HayCabecera() && !margen.isEmpty());
    MostrarNombres();
}

// Carries a change in the route over to the offer line. Only a line whose price type is Costo
// takes its cost from the route; for any other the method stops after showing the figures.
// SinComparar forces the update even if the cost looks the same.
void TPanelRutaAuxiliar::TrasCambioRuta(bool SinComparar)
{
    MostrarCostes();
    TZRBTable* lineas = fOferta->Table2;
    if (!HayCabecera() || !lineas->Active() || lineas->IsEmpty())
        return;
    if (lineas->FieldByName(QStringLiteral("TipoPrecio"))->AsString().trimmed() != QLatin1String("Costo"))
        return;
    // Worked out for the quantity of the line, while MostrarCostes passes 0. The call overwrites
    // the three partial costs as well, so afterwards they refer to this quantity until
    // MostrarCostes runs again.
    const double coste =
        MDAlmacen ? MDAlmacen->PrecioCostoUnitario(
            fDocumento, lineas->FieldByName(QStringLiteral("Cantidad"))->AsFloat(), fComponentes, fInternas, fExternas)
                  : 0.0;
    // An unchanged cost does not touch the line. The tolerance absorbs rounding: 12.5 against
    // 12.50000004 differs by 0.00000004 and stops here, while 12.5 against 12.5001 goes on to the
    // update.
    if (!SinComparar && std::fabs(coste - lineas->FieldByName(QStringLiteral("PrecioCosto"))->AsFloat()) < 0.0000001)
        return;
    // If the update leaves the line being edited, it is stored at once, so that the new cost does
    // not wait for the user.
    fOferta->ActualizarPrecioCosto1Click();
    if (fOferta->EditandoLineas())
        fOferta->GrabarDatos(lineas);
}

void TPanelRutaAuxiliar::EvaluarMargenes()
{
    fw::db::TDbConnection* c = ConexionRutas();
    if (!c || !HayCabecera())
        return;
    // The costs come first because they are the inputs of the formulas. The lines are then reread
    // to show their new results, and the second call brings the total up to date with them.
    MostrarCostes();
    rutasAuxiliares::EvaluarMargenesRuta(*c, fDocumento, fInternas, fExternas, fComponentes);
    Table15->Refresh();
    MostrarCostes();
}

void TPanelRutaAuxiliar::pbActualizarMargenesClick(QObject*)
{
    Proteger([this] {
        fw::db::TDbConnection* c = ConexionRutas();
        // Not while a row is being edited: the margin lines are about to be generated again and
        // the table reread under it.
        if (!c || !HayCabecera() || Editando())
            return;
        QString codigo = QStringLiteral("Simple");
        // In simple mode the code is the fixed text Simple. Otherwise it is that of the offer
        // line, and a line without one has nothing to generate from.
        if (!MargenSimple) {
            codigo = fOferta->Table2->FieldByName(QStringLiteral("CodigoMargen"))->AsString().trimmed();
            if (codigo.isEmpty())
                return;
        }
        QString respuesta;
        MensajeConfirmacion(rutasAuxiliares::kPreguntaMargenes, QStringLiteral("NO"), respuesta);
        if (respuesta != QLatin1String("SI"))
            return;
        // Continues only if the lines were generated. They are then reread, evaluated with the
        // current costs and finally carried over to the price of the offer line, each step using
        // the result of the one before.
        if (!rutasAuxiliares::GenerarMargenes(*c, codigo, fDocumento))
            return;
        Table15->Refresh();
        EvaluarMargenes();
        TrasCambioRuta();
    });
}

void TPanelRutaAuxiliar::pbSimularClick(QObject*)
{
    Proteger([this] {
        long double cantidad = 0;
        // The number is read with the regional settings, so its decimal sign is the user's. Text
        // that is not a number clears all twelve results, so that figures from an earlier run are
        // not taken for the answer to this one.
        if (!fw::LeerNumeroRegional(EditCantidadSimulacion->text().trimmed(), cantidad)) {
            MensajeAviso(QStringLiteral("¡El valor de Cantidad es incorrecto! Repita por favor."));
            for (auto& fila : Simulacion)
                for (QLineEdit* e : fila)
                    e->clear();
            return;
        }
        fw::db::TDbConnection* c = ConexionRutas();
        if (!c || !HayCabecera())
            return;
        MostrarCostes();
        const rutasAuxiliares::TSimulacion s =
            rutasAuxiliares::Simular(*c, MDAlmacen, fDocumento, static_cast<double>(cantidad));
        Table15->Refresh();
        // In the order of the rows made in CrearPaginas. The simulation gives unit values, and the
        // second column multiplies them by the quantity: 2.5 a unit for 40 units shows 100.
        const double unidades[6] = {s.Internas, s.Externas, s.Componentes, s.Subtotal(), s.Margen, s.Total()};
        for (int f = 0; f < 6; ++f) {
            Simulacion[f][0]->setText(TextoPrecioRuta(unidades[f]));
            Simulacion[f][1]->setText(TextoPrecioRuta(unidades[f] * static_cast<double>(cantidad)));
        }
        MostrarCostes();
    });
}

void TPanelRutaAuxiliar::EditarExpresion()
{
    // The form is created by its registered name and is owned here, so it is destroyed on every
    // way out. If the name is not registered or gives another kind of form, the cast yields null
    // and nothing is opened.
    std::unique_ptr<QWidget> forma(TModuloDatos::CrearFormularioRegistrado(QStringLiteral("TfGENEEXPR")));
    auto* generador = qobject_cast<TfGENEEXPR*>(forma.get());
    if (!generador || MargenSimple)
        return;
    // The names offered to the user when building the expression. They have to match those that
    // VariablesMargenRuta supplies when the margin is worked out.
    generador->ListaVariables = {QStringLiteral("VARIABLE"), QStringLiteral("PrecioOperacionesInternas"),
                                 QStringLiteral("PrecioOperacionesExternas"), QStringLiteral("PrecioComponentes")};
    if (generador->ShowModal() != TDialogoComun::mrOk || generador->Expresion.isEmpty())
        return;
    // Edit is called only when needed, so a line being inserted stays an insertion. The expression
    // is placed in the row but not posted; its result is worked out in BeforePost when the line is
    // stored.
    if (!EnEdicionRuta(Table15))
        Table15->Edit();
    Table15->FieldByName(QStringLiteral("Expresion"))->SetAsString(generador->Expresion);
}
