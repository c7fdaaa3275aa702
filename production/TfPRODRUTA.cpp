// The routings master: components, creation, the state of the commands,
// the key edits, saving, new rows and deleting.
#include "production/TfPRODRUTA.h"

#include "common/services/TfGENEINIC.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "platform/db/DbConnection.h"
#include "platform/widgets/TDBComboBox.h"
#include "platform/widgets/TDBEdit.h"
#include "platform/widgets/TDBMemo.h"
#include "production/ConsultasFormularios.h"
#include "production/TMDProduccion.h"
#include "warehouse/TMDAlmacen.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using fw::dataset::TDataSet;
using fw::dataset::TDataSetState;

namespace tfProdRuta {

// This question covers the whole route and the next one a single line; EliminarRuta and
// DBGridKeyDown go on only when the answer is "SI".
const QString kPreguntaRuta = QStringLiteral("¿Está seguro de querer eliminar el registro y todas sus líneas?");
const QString kPreguntaLineaRuta = QStringLiteral("¿ Está seguro de querer eliminar la linea ?");
const QString kTransaccionIncompleta = QStringLiteral("¡ La transacción no ha sido completada ! Inténtelo de nuevo.");
const QString kNoModificado =
    QStringLiteral("¡ Imposible modificar el registro. Es posible que esté siendo modificado por otro usuario. !");

// Builds one grid column. Lista becomes the column's pick list, and Boton adds the ellipsis button
// whose click reaches DBGridEditButtonClick.
fw::ui::TColumn Columna(const char* Campo, const QString& Titulo, const QStringList& Lista = {}, bool Boton = false)
{
    fw::ui::TColumn c;
    c.FieldName = QLatin1String(Campo);
    c.Title = Titulo;
    c.PickList = Lista;
    if (Boton)
        c.ButtonStyle = fw::ui::TColumnButtonStyle::cbsEllipsis;
    return c;
}

// The columns of an operation, from the standard operation's code on; the
// alternatives title the set-up time "T.Preparc".
QList<fw::ui::TColumn> ColumnasOperacion(const QString& TituloPreparacion)
{
    const QStringList siNo{QStringLiteral("SI"), QStringLiteral("NO")};
    // Both operation grids take this list, so a field named here must exist in OPERCION and in
    // OPERALT. The list order is the order on screen; the operations grid puts the number and the
    // alternatives mark in front of it.
    return {Columna("CodigoOperacion", QStringLiteral("C.Op")),
            Columna("TipoOperacion", QStringLiteral("Tipo"), {QStringLiteral("Interna"), QStringLiteral("Externa")}),
            Columna("CodigoProceso", QStringLiteral("Proceso")),
            Columna("Descripcion", QStringLiteral("Descripción Operación")),
            Columna("DescripcionAmpliada", QStringLiteral("..."), {}, true),
            Columna("TiempoPreparacionPrev", TituloPreparacion),
            Columna("TiempoEjecucionPrev", QStringLiteral("T.Ejecución")),
            Columna("FactorConversionCompra", QStringLiteral("Factor")),
            Columna("CantidadLote", QStringLiteral("C.Lote")),
            Columna("Precio", QStringLiteral("Precio")),
            Columna("UnidadTiempo", QStringLiteral("Unidad"), {QStringLiteral("P/Hora"), QStringLiteral("Horas")}),
            Columna("PorcentajeDefectuosas", QStringLiteral("%Def")),
            Columna("OperacionCronometrada", QStringLiteral("Crono"), siNo),
            Columna("CodigoOperario", QStringLiteral("Operario")),
            Columna("CodigoUtillaje", QStringLiteral("Utillaje"), {}, true),
            Columna("CodigoGama", QStringLiteral("Gama Control"), {}, true),
            Columna("NivelSolapamiento", QStringLiteral("N.Solapamiento"),
                    {QString(), QStringLiteral("Auto"), QStringLiteral("25"), QStringLiteral("50"),
                     QStringLiteral("75"), QStringLiteral("100")}),
            Columna("OperacionPERT", QStringLiteral("Operación PERT")),
            Columna("TextoAviso", QStringLiteral("Texto Aviso..."), {}, true)};
}

} // namespace tfProdRuta

using namespace tfProdRuta;

// Registers the form under its class name with a function that builds a new instance per call, so
// that it can be opened by name. It has to run before the form is first asked for.
void RegistrarMaestroRutas()
{
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfPRODRUTA"), [] { return new TfPRODRUTA(); });
}

// ------------------------------------------------------------ components

TfPRODRUTA::TfPRODRUTA(QWidget* Parent)
    : TfMaestroEstandar(TVarianteMaestro::Ficha, QStringLiteral("fPRODRUTA"), Titulo(), QStringLiteral("RUTA"),
                        Parent)
{
    RepintarAlActivar = true;
    // These four arrays run in parallel: index 0 is OPERCION with Table2 and DataSource2, index 1
    // COMPONEN with Table3, index 2 OPERALT with Table4. The alternatives also match on
    // NumeroOperacion because they hang on an operation, not on the route alone.
    const char* tablas[] = {"OPERCION", "COMPONEN", "OPERALT"};
    const char* maestros[] = {"CodigoArticulo;CodigoRuta", "CodigoArticulo;CodigoRuta",
                              "CodigoArticulo;CodigoRuta;NumeroOperacion"};
    TZRBTable** destino[] = {&Table2, &Table3, &Table4};
    TZRBDataSource** fuentes[] = {&DataSource2, &DataSource3, &DataSource4};
    for (int i = 0; i < 3; ++i) {
        // The form is the Qt parent of the tables and sources, so they are destroyed with it and
        // must not be deleted by hand.
        auto* t = new TZRBTable(this);
        t->setObjectName(QStringLiteral("Table") + QString::number(i + 2));
        t->SetDatabaseName(QStringLiteral("ZRBPDX"));
        t->SetTableName(QLatin1String(tablas[i]));
        t->SetMasterFields(QLatin1String(maestros[i]));
        auto* f = new TZRBDataSource(this);
        f->setObjectName(QStringLiteral("DataSource") + QString::number(i + 2));
        f->SetDataSet(t);
        f->AutoEdit = true;
        *destino[i] = t;
        *fuentes[i] = f;
    }
    // The names of the codes, worked out for every row shown.
    for (TZRBTable* t : {Table2, Table4}) {
        // Calculated fields have no column in the database; CalcularOperacion gives them their
        // values through OnCalcFields, so they cannot be used in a query on the table.
        t->CreateField(QStringLiteral("DescripcionProceso"), fw::dataset::TFieldKind::Calculated,
                       fw::db::TColumnKind::Text, 40);
        t->CreateField(QStringLiteral("NombreOperario"), fw::dataset::TFieldKind::Calculated,
                       fw::db::TColumnKind::Text, 40);
        // The table is captured so that one method serves both the operations and the
        // alternatives.
        t->OnCalcFields = [this, t](TDataSet&) { CalcularOperacion(t); };
    }
    // Only the operations have this field; its grid cell turns "SI" into the information mark.
    Table2->CreateField(QStringLiteral("TieneOpAlt"), fw::dataset::TFieldKind::Calculated, fw::db::TColumnKind::Text,
                        2);
    Table3->CreateField(QStringLiteral("Descripcion"), fw::dataset::TFieldKind::Calculated, fw::db::TColumnKind::Text,
                        40);
    // Reads the component's description from ARTICULO for the row being calculated. A blank
    // component skips the query, and an unknown one gives an empty description.
    Table3->OnCalcFields = [this](TDataSet&) {
        const QString componente = Table3->FieldByName(QStringLiteral("CodigoComponente"))->AsString().trimmed();
        const QVariantMap a = componente.isEmpty()
                                  ? QVariantMap()
                                  : produccion::Fila(QStringLiteral("SELECT Descripcion FROM ARTICULO WHERE Codigo = ?"),
                                                     {componente});
        Table3->FieldByName(QStringLiteral("Descripcion"))->SetAsString(a.value(QStringLiteral("descripcion")).toString());
    };
    // The order matters: the pages need the sources made above, and the menu connects to the grids
    // that CrearPaginas creates.
    CrearCabecera();
    CrearPaginas();
    CrearMenuEmergente();
    resize(1100, 680);
    FormCreate();
}

TfPRODRUTA::~TfPRODRUTA()
{
    for (TZRBTable* t : {Table2, Table3, Table4}) {
        // These handlers capture the form, while the tables are its children and outlive this
        // destructor's body. Clearing them keeps a late event from calling into a form already
        // taken apart.
        t->BeforePost = nullptr;
        t->AfterPost = nullptr;
        t->OnNewRecord = nullptr;
        t->BeforeDelete = nullptr;
        t->BeforeEdit = nullptr;
        t->OnCalcFields = nullptr;
    }
    // The tables close after the form is gone: nothing of it may be called.
    for (TZRBDataSource* f : {DataSource1, DataSource2, DataSource3, DataSource4}) {
        f->OnStateChange = nullptr;
        // Drops the DataChange connections made in TrasCrear, which would otherwise call
        // MostrarNombres while the form is being destroyed.
        disconnect(f, nullptr, this, nullptr);
    }
    // Table1 comes from the standard master, but TrasCrear hung handlers of this form on it, so
    // they are removed here too.
    Table1->AfterScroll = nullptr;
    Table1->BeforePost = nullptr;
    Table1->BeforeDelete = nullptr;
}

void TfPRODRUTA::CrearCabecera()
{
    auto* rejilla = new QGridLayout();
    // Binds a control to a field of the route and places it with its label. It is generic so that
    // it returns the control's own type, which the typed members need. Columna here is a layout
    // column, not the helper above: the label takes it and the control the next one, so 4 puts the
    // version edit in column 5.
    auto enlazar = [&](auto* Control, const char* Nombre, const char* Campo, const QString& Titulo, int Fila,
                       int Columna) {
        Control->setObjectName(QLatin1String(Nombre));
        Control->SetDataSource(DataSource1);
        Control->SetDataField(QLatin1String(Campo));
        auto* etiqueta = new QLabel(Titulo, AreaCliente());
        etiqueta->setBuddy(Control);
        rejilla->addWidget(etiqueta, Fila, Columna);
        rejilla->addWidget(Control, Fila, Columna + 1);
        return Control;
    };
    EditCodigoArticulo = enlazar(new fw::ui::TDBEdit(AreaCliente()), "EditCodigoArticulo", "CodigoArticulo",
                                 QStringLiteral("Artículo"), 0, 0);
    LabelDescripcionArticulo = new QLabel(AreaCliente());
    LabelDescripcionArticulo->setObjectName(QStringLiteral("LabelDescripcionArticulo"));
    rejilla->addWidget(LabelDescripcionArticulo, 0, 2, 1, 4);
    EditCodigoRuta =
        enlazar(new fw::ui::TDBEdit(AreaCliente()), "EditCodigoRuta", "CodigoRuta", QStringLiteral("Ruta"), 1, 0);
    EditSustituyeACodigoRuta = enlazar(new fw::ui::TDBEdit(AreaCliente()), "EditSustituyeACodigoRuta",
                                       "SustituyeACodigoRuta", QStringLiteral("Sustituye A"), 1, 2);
    EditVersion =
        enlazar(new fw::ui::TDBComboBox(AreaCliente()), "EditVersion", "Version", QStringLiteral("Versión"), 1, 4);
    // The version can be typed as well as picked from the list.
    EditVersion->setEditable(true);
    EditFechaAprobacion = enlazar(new fw::ui::TDBEdit(AreaCliente()), "EditFechaAprobacion", "FechaAprobacion",
                                  QStringLiteral("F.Aprobación"), 2, 0);
    EditSituacion = enlazar(new fw::ui::TDBComboBox(AreaCliente()), "EditSituacion", "Situacion",
                            QStringLiteral("Situación"), 2, 2);
    EditSituacion->SetItems({QStringLiteral("En Vigor"), QStringLiteral("Discontinuada")});
    EditDescripcion = enlazar(new fw::ui::TDBEdit(AreaCliente()), "EditDescripcion", "Descripcion",
                              QStringLiteral("Descripción"), 3, 0);
    // enlazar placed the description in a single cell; it is taken out and put back to span the
    // five columns up to the right edge.
    rejilla->removeWidget(EditDescripcion);
    rejilla->addWidget(EditDescripcion, 3, 1, 1, 5);
    auto* barra = new QHBoxLayout();
    // The handler is given by its name as text, so renaming one of these methods means changing
    // the string here as well; the compiler will not point it out.
    auto boton = [&](const char* Nombre, const QString& Pista, QStyle::StandardPixmap Icono, const char* Manejador) {
        auto* b = new QToolButton(AreaCliente());
        b->setObjectName(QLatin1String(Nombre));
        b->setToolTip(Pista);
        b->setIcon(style()->standardIcon(Icono));
        ConectarBoton(b, QLatin1String(Manejador));
        barra->addWidget(b);
        return b;
    };
    pbDocumentacionElectronica =
        boton("pbDocumentacionElectronica", QStringLiteral("Acceso a la Documentación Electrónica"),
              QStyle::SP_FileDialogDetailedView, "pbDocumentacionElectronicaClick");
    pbDuplicar = boton("pbDuplicar", QStringLiteral("Duplicar la Ruta actual en otra nueva"),
                       QStyle::SP_FileDialogNewFolder, "pbDuplicarClick");
    pbImprimir = boton("pbImprimir", QStringLiteral("Imprimir el documento actual"), QStyle::SP_DialogSaveButton,
                       "pbImprimirClick");
    barra->addStretch(1);
    // Columns 1, 3 and 5 hold the controls and share the spare width; the label columns keep their
    // natural size.
    rejilla->setColumnStretch(1, 1);
    rejilla->setColumnStretch(3, 1);
    rejilla->setColumnStretch(5, 1);
    DisposicionCliente()->addLayout(barra);
    DisposicionCliente()->addLayout(rejilla);
    // Leaving the key edits and the header's checked controls.
    for (QWidget* w : std::initializer_list<QWidget*>{EditCodigoArticulo, EditCodigoRuta, EditSustituyeACodigoRuta,
                                                      EditVersion, EditSituacion})
        w->installEventFilter(this);
    // textChanged also fires when the program sets the text, for instance on moving to another
    // route, so CampoClaveChange runs then too and not just while the user types.
    connect(EditCodigoRuta, &QLineEdit::textChanged, this, [this] { CampoClaveChange(EditCodigoRuta); });
}

// Builds the four tabs: operations, components and alternatives as grids on their own sources, and
// the notes as a memo on the route itself. The grid events are connected at the end, in loops, so
// that the three grids behave alike.
void TfPRODRUTA::CrearPaginas()
{
    PageControl1 = new QTabWidget(AreaCliente());
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    DisposicionCliente()->addWidget(PageControl1, 1);
    auto rejilla = [&](QWidget* Pagina, const char* Nombre, TZRBDataSource* Fuente,
                       const QList<fw::ui::TColumn>& Columnas) {
        auto* g = new TZRBDBGrid(Pagina);
        g->setObjectName(QLatin1String(Nombre));
        g->SetDataSource(Fuente);
        g->setSelectionBehavior(QAbstractItemView::SelectItems);
        g->setTabKeyNavigation(true);
        g->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                           | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
        g->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
        g->SetColumns(Columnas);
        // This policy makes Qt emit customContextMenuRequested, which CrearMenuEmergente uses to
        // open the shared menu.
        g->setContextMenuPolicy(Qt::CustomContextMenu);
        return g;
    };
    auto pagina = [&](const char* Nombre, const QString& Titulo) {
        auto* p = new QWidget(PageControl1);
        p->setObjectName(QLatin1String(Nombre));
        PageControl1->addTab(p, Titulo);
        return p;
    };
    auto nombre = [&](QWidget* Pagina, const char* Objeto) {
        auto* l = new QLabel(Pagina);
        l->setObjectName(QLatin1String(Objeto));
        return l;
    };

    QWidget* operaciones = pagina("TabOperaciones", QStringLiteral("Operaciones"));
    // The operation number and the alternatives mark lead the grid; the columns shared with the
    // alternatives are appended after them.
    QList<fw::ui::TColumn> columnas{Columna("NumeroOperacion", QStringLiteral("Número")),
                                    Columna("TieneOpAlt", QStringLiteral("Alt"))};
    columnas << ColumnasOperacion(QStringLiteral("T.Prep"));
    RejillaOperaciones = rejilla(operaciones, "DBGrid1", DataSource2, columnas);
    LabelProcesoOperacion = nombre(operaciones, "LabelProcesoOperacion");
    LabelOperarioOperacion = nombre(operaciones, "LabelOperarioOperacion");
    auto* d = new QVBoxLayout(operaciones);
    d->addWidget(RejillaOperaciones, 1);
    auto* pie = new QHBoxLayout();
    pie->addWidget(new QLabel(QStringLiteral("Centro Proceso:"), operaciones));
    pie->addWidget(LabelProcesoOperacion, 1);
    pie->addWidget(new QLabel(QStringLiteral("Operario:"), operaciones));
    pie->addWidget(LabelOperarioOperacion, 1);
    d->addLayout(pie);

    QWidget* componentes = pagina("TabComponentes", QStringLiteral("Componentes"));
    RejillaComponentes =
        rejilla(componentes, "DBGrid2", DataSource3,
                {Columna("NumeroSecuencia", QStringLiteral("Secuencia")),
                 Columna("CodigoComponente", QStringLiteral("Componente")),
                 Columna("CodigoRutaComponente", QStringLiteral("Ruta/Versión")),
                 Columna("Descripcion", QStringLiteral("Descripción")), Columna("Cantidad", QStringLiteral("Cantidad")),
                 Columna("Tipo", QStringLiteral("Tipo"),
                         {QStringLiteral("Pieza"), QStringLiteral("Conjunto"), QStringLiteral("Desperdicio")}),
                 Columna("ComponenteVariable", QStringLiteral("Variable"), {QStringLiteral("SI"), QStringLiteral("NO")}),
                 Columna("NumeroOperacion", QStringLiteral("Op.")),
                 Columna("DescuentoManual", QStringLiteral("Dto.Manual"), {QStringLiteral("NO"), QStringLiteral("SI")})});
    (new QVBoxLayout(componentes))->addWidget(RejillaComponentes, 1);

    QWidget* alternativas = pagina("TabAlternativas", QStringLiteral("Op.Alternativas"));
    // The alternatives grid does not repeat the operation number as a column, since its rows
    // belong to one operation; the label at the foot of the page is there for it.
    RejillaAlternativas = rejilla(alternativas, "DBGrid3", DataSource4, ColumnasOperacion(QStringLiteral("T.Preparc")));
    LabelProcesoAlternativa = nombre(alternativas, "LabelProcesoAlternativa");
    LabelOperarioAlternativa = nombre(alternativas, "LabelOperarioAlternativa");
    LabelNumeroOperacionAlternativa = nombre(alternativas, "LabelNumeroOperacionAlternativa");
    auto* da = new QVBoxLayout(alternativas);
    da->addWidget(RejillaAlternativas, 1);
    auto* pieA = new QHBoxLayout();
    pieA->addWidget(new QLabel(QStringLiteral("Centro Proceso:"), alternativas));
    pieA->addWidget(LabelProcesoAlternativa, 1);
    pieA->addWidget(new QLabel(QStringLiteral("Operario:"), alternativas));
    pieA->addWidget(LabelOperarioAlternativa, 1);
    pieA->addWidget(new QLabel(QStringLiteral("Número Operación:"), alternativas));
    pieA->addWidget(LabelNumeroOperacionAlternativa);
    da->addLayout(pieA);

    QWidget* observaciones = pagina("TabObservaciones", QStringLiteral("Observaciones"));
    MemoObservaciones = new fw::ui::TDBMemo(observaciones);
    MemoObservaciones->setObjectName(QStringLiteral("EditObservaciones"));
    MemoObservaciones->SetDataSource(DataSource1);
    MemoObservaciones->SetDataField(QStringLiteral("Observaciones"));
    (new QVBoxLayout(observaciones))->addWidget(MemoObservaciones, 1);

    for (TZRBDBGrid* g : {RejillaOperaciones, RejillaComponentes, RejillaAlternativas}) {
        // Key is passed by reference: DBGridKeyDown sets it to 0 to tell the grid that the key has
        // been dealt with.
        g->OnKeyDown = [this](QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) {
            DBGridKeyDown(Sender, Key, Shift);
        };
        connect(g, &QAbstractItemView::doubleClicked, this, [this, g] { DBGridDblClick(g); });
        g->OnEditButtonClick = [this, g](fw::ui::TDBGrid&) { DBGridEditButtonClick(g); };
        // The grid's own enter and exit: its cell editors are inside it, so
        // typing into a cell neither stores the route again nor drops the
        // line being typed.
        g->OnEnter = [this, g](fw::ui::TDBGrid&) { AlEntrarEnRejilla(g); };
        g->OnExit = [this, g](fw::ui::TDBGrid&) { AlSalirDeRejilla(g); };
    }
    // Memo cells show their first line in grey, "..." when more follow; an
    // operation with alternatives shows the information mark.
    for (TZRBDBGrid* g : {RejillaOperaciones, RejillaAlternativas}) {
        // A null string leaves the cell with the grid's own text, while an empty but non-null one
        // blanks it. That is why the two kinds of return must not be swapped.
        g->OnTextoCelda = [](TDataSet&, const fw::dataset::TField& Campo) -> QString {
            const QString nombre = Campo.FieldName();
            if (nombre == QLatin1String("TieneOpAlt"))
                return Campo.AsString() == QLatin1String("SI") ? QStringLiteral("\u24D8") : QStringLiteral("");
            if (nombre != QLatin1String("CodigoGama") && nombre != QLatin1String("CodigoUtillaje")
                && nombre != QLatin1String("TextoAviso"))
                return QString();
            // Both kinds of line break are split on, so "Uno\r\nDos" is shown as "Uno..." and
            // "Uno" alone without the dots.
            const QStringList lineas = Campo.AsString().split(QRegularExpression(QStringLiteral("\r\n|\n")));
            if (Campo.AsString().isEmpty())
                return QStringLiteral("");
            return lineas.first() + (lineas.size() > 1 ? QStringLiteral("...") : QString());
        };
        g->OnColorCelda = [](TDataSet&, const fw::dataset::TField& Campo) {
            const QString nombre = Campo.FieldName();
            // The three memo fields are painted grey; an invalid QColor leaves the other cells
            // with their usual colour.
            return nombre == QLatin1String("CodigoGama") || nombre == QLatin1String("CodigoUtillaje")
                           || nombre == QLatin1String("TextoAviso")
                       ? QColor(0x80, 0x80, 0x80)
                       : QColor();
        };
    }
    // Connected after the tabs exist, because adding the first tab already emits currentChanged
    // and would call the handler too early.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(PageControl1); });
}

// One menu serves the three grids. The paste, PERT and search commands are actions tied to methods
// by name.
void TfPRODRUTA::CrearMenuEmergente()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto item = [&](const char* Nombre, const QString& Texto, const char* Manejador) {
        QAction* a = PopupMenu1->addAction(Texto);
        a->setObjectName(QLatin1String(Nombre));
        const QString manejador = QLatin1String(Manejador);
        // The action is passed as the sender because some handlers are shared: three PERT items
        // run AsignarOperacionPERTClick and two search items run BuscarRutaEnClick.
        connect(a, &QAction::triggered, this, [this, a, manejador] { fw::ui::InvocarMetodo(this, manejador, a); });
        return a;
    };
    CopiarOperacionesyComponentes1 =
        item("CopiarOperacionesyComponentes1", QStringLiteral("&Copiar"), "CopiarOperacionesyComponentes1Click");
    PegarOperacionesyComponentes1 = item("PegarOperacionesyComponentes1",
                                         QStringLiteral("&Pegar Operaciones y Componentes"),
                                         "PegarOperacionesyComponentes1Click");
    PegarOperaciones1 = item("PegarOperaciones1", QStringLiteral("Pegar O&peraciones"), "PegarOperaciones1Click");
    PegarComponentes1 = item("PegarComponentes1", QStringLiteral("Pegar C&omponentes"), "PegarComponentes1Click");
    PopupMenu1->addSeparator();
    PERTAnteriorIniciada1 = item("PERTAnteriorIniciada1", QStringLiteral("PERT: Operación Anterior Iniciada Requerida"),
                                 "AsignarOperacionPERTClick");
    PERTAnteriorFinalizada1 = item("PERTAnteriorFinalizada1",
                                   QStringLiteral("PERT: Operación Anterior Finalizada Requerida"),
                                   "AsignarOperacionPERTClick");
    PERTForzarSiguiente1 = item("PERTForzarSiguiente1",
                                QStringLiteral("PERT: Forzar la Finalización de la Operación Siguiente"),
                                "AsignarOperacionPERTClick");
    PopupMenu1->addSeparator();
    GenerarEspecificacionProveedorOperacion1 =
        item("GenerarEspecificacionProveedorOperacion1", QStringLiteral("Generar una Especificación Proveedor-Operación"),
             "GenerarEspecificacionProveedorOperacionClick");
    PopupMenu1->addSeparator();
    BuscarRutaEnOperaciones1 = item("BuscarRutaEnOperaciones1", QStringLiteral("Buscar una Ruta en la tabla de Operaciones"),
                                    "BuscarRutaEnClick");
    BuscarRutaEnComponentes1 = item("BuscarRutaEnComponentes1",
                                    QStringLiteral("Buscar una Ruta en la tabla de Componentes"), "BuscarRutaEnClick");
    // The paste commands start disabled; PopupMenu1Popup runs whenever the menu is about to show.
    for (QAction* a : {PegarOperacionesyComponentes1, PegarOperaciones1, PegarComponentes1})
        a->setEnabled(false);
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] { PopupMenu1Popup(PopupMenu1); });
    // A scrolling view reports the point in the coordinates of its viewport, so it has to be
    // mapped through the viewport; going through the grid would shift the menu by the headers.
    for (TZRBDBGrid* g : {RejillaOperaciones, RejillaComponentes, RejillaAlternativas})
        connect(g, &QWidget::customContextMenuRequested, this,
                [this, g](const QPoint& Punto) { PopupMenu1->popup(g->viewport()->mapToGlobal(Punto)); });
}

// ------------------------------------------------------------ creation

void TfPRODRUTA::TrasCrear()
{
    // The tables are linked before they are opened, so that they open on the lines of the current
    // route. Table4 hangs on DataSource2, hence the operations are opened before their
    // alternatives.
    Proteger([this] {
        Table2->SetMasterSource(DataSource1);
        Table3->SetMasterSource(DataSource1);
        Table4->SetMasterSource(DataSource2);
        for (TZRBTable* t : {Table2, Table3, Table4})
            if (!t->Active())
                t->Open();
    });
    EnlazarEventosLineas();
    // The handler already on the table is kept and called first, so that the standard master's own
    // work on moving is not lost when this one takes its place.
    auto trasMover = Table1->AfterScroll;
    Table1->AfterScroll = [this, trasMover](TDataSet& Datos) {
        if (trasMover)
            trasMover(Datos);
        Proteger([this] {
            if (TfGENEINIC* servicios = TfGENEINIC::Instancia())
                servicios->TablaAfterScroll(*Table1);
            // The icon changes when the current route has documents. An empty or closed table has
            // no key to ask about, so it counts as having none.
            const bool documentos =
                ModuloDatos && Table1->Active() && !Table1->IsEmpty()
                && ModuloDatos->TieneDocumentacionElectronica(QStringLiteral("RUTA"), ClaveDocumentacionElectronica());
            pbDocumentacionElectronica->setIcon(style()->standardIcon(
                documentos ? QStyle::SP_FileDialogContentsView : QStyle::SP_FileDialogDetailedView));
            MostrarNombres();
        });
    };
    // The route's own checks stand for the standard master's.
    Table1->BeforePost = [this](TDataSet&) {
        if (!ValidacionDatosOK(Table1))
            fw::dataset::Abort();
    };
    Table1->BeforeDelete = [](TDataSet& Datos) {
        if (TfGENEINIC* servicios = TfGENEINIC::Instancia())
            servicios->DataSetBeforeDeleteStandard(Datos);
    };
    // A state change in the route or in its lines calls EstadoCambiado, because typing a line must
    // enable the editing commands just as typing the header does.
    produccion::SeguirEstados(DataSource1, {DataSource2, DataSource3, DataSource4}, [this] { EstadoCambiado(); });
    // The names below the grids follow the current row. DataSource3 is left out because the
    // components page has no such labels: its description is a calculated column.
    connect(DataSource1, &fw::dataset::TDataSource::DataChange, this, [this] { MostrarNombres(); });
    connect(DataSource2, &fw::dataset::TDataSource::DataChange, this, [this] { MostrarNombres(); });
    connect(DataSource4, &fw::dataset::TDataSource::DataChange, this, [this] { MostrarNombres(); });
    // The components' route column is hidden where sub-levels take their
    // standard routes; it is titled by whether versions are controlled.
    const bool version = MDAlmacen && MDAlmacen->ControlVersion();
    // The columns are worked on as a local list, so the new title and visibility take effect when
    // SetColumns hands the list back.
    QList<fw::ui::TColumn> columnas = RejillaComponentes->Columns();
    for (fw::ui::TColumn& c : columnas)
        if (c.FieldName == QLatin1String("CodigoRutaComponente")) {
            c.Title = version ? QStringLiteral("Ruta/Versión") : QStringLiteral("Ruta");
            // The column is hidden when the parameter is "SI"; another value, or no production
            // module, leaves it in view.
            c.Visible = !(MDProduccion
                          && MDProduccion->ParametroProduccion(QStringLiteral("UtilizarRutaStdSubniveles"))
                                 == QLatin1String("SI"));
        }
    RejillaComponentes->SetColumns(columnas);
    EditVersion->setEnabled(version);
    // The route sheet prints where the program has its listing.
    pbImprimir->setEnabled(TModuloDatos::ClaseFormularioRegistrada(QStringLiteral("TfPRODLDHR")));
    // Delete acts on the route with its lines.
    disconnect(pbEliminar, nullptr, this, nullptr);
    connect(pbEliminar, &QAbstractButton::clicked, this, [this] { Eliminar1Click(pbEliminar); });
    disconnect(Eliminar1, nullptr, this, nullptr);
    connect(Eliminar1, &QAction::triggered, this, [this] { Eliminar1Click(Eliminar1); });
    PageControl1->setCurrentIndex(0);
    // fPaginaAnterior is kept in step with the tab shown; change both together, as
    // RellenarCamposFijos does.
    fPaginaAnterior = 0;
    // Called once by hand, since the tables may reach their present state without a further change
    // to report it.
    EstadoCambiado();
    MostrarNombres();
}

// Gives the three line tables their common events and then those that differ. The handlers share
// members of the form, so what they keep refers to the latest insert, edit or post.
void TfPRODRUTA::EnlazarEventosLineas()
{
    for (TZRBTable* t : {Table2, Table3, Table4}) {
        t->OnNewRecord = [this, t](TDataSet&) { NuevaLinea(t); };
        t->BeforePost = [this, t](TDataSet&) {
            // The state is noted before the post because afterwards the table is back in browse;
            // TrasGrabarLinea needs it to tell a new line from a changed one.
            EstadoAnterior = t->State();
            if (!ValidacionDatosOK(t))
                fw::dataset::Abort();
        };
        t->AfterPost = [this, t](TDataSet&) { TrasGrabarLinea(t); };
        // The position is taken before the insert, while the cursor is still on the line that may
        // be duplicated. NuevaLinea hands it to AgregarConDuplicacion once the new line is
        // current.
        t->BeforeInsert = [this, t](TDataSet&) {
            PosicionRegistroDuplicacion = ModuloDatos ? ModuloDatos->PosicionActual(t) : QString();
        };
    }
    // The old values are kept before the edit starts, since the fields show the new ones from then
    // on. The alternatives have their own copy, so editing one table does not overwrite what was
    // kept for the other.
    Table2->BeforeEdit = [this](TDataSet&) {
        DatosAnteriores = ModuloDatos ? ModuloDatos->GuardaValoresAnterioresRegistro(Table2) : QVariant();
    };
    Table4->BeforeEdit = [this](TDataSet&) {
        DatosAnteriores4 = ModuloDatos ? ModuloDatos->GuardaValoresAnterioresRegistro(Table4) : QVariant();
    };
    // Keeps the component's route as it was before the edit; after the post the field holds the
    // new one.
    Table3->BeforeEdit = [this](TDataSet&) {
        RutaComponenteAnterior = Table3->FieldByName(QStringLiteral("CodigoRutaComponente"))->AsString();
    };
    // The common checks first: an operation they refuse keeps its
    // alternatives.
    Table2->BeforeDelete = [this](TDataSet& Datos) {
        if (TfGENEINIC* servicios = TfGENEINIC::Instancia())
            servicios->DataSetBeforeDeleteStandard(Datos);
        EliminarAlternativasOperacion();
    };
    for (TZRBTable* t : {Table3, Table4})
        t->BeforeDelete = [](TDataSet& Datos) {
            if (TfGENEINIC* servicios = TfGENEINIC::Instancia())
                servicios->DataSetBeforeDeleteStandard(Datos);
        };
    // The connection belongs to the selection model the grid has at this moment; giving the grid
    // another model later would leave AlCambiarCelda without its calls.
    for (TZRBDBGrid* g : {RejillaOperaciones, RejillaComponentes, RejillaAlternativas})
        connect(g->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this, g](const QModelIndex& Actual, const QModelIndex& Anterior) {
                    AlCambiarCelda(g, Actual, Anterior);
                });
}

TZRBTable* TfPRODRUTA::TablaDeRejilla(const QObject* Rejilla) const
{
    if (Rejilla == RejillaOperaciones)
        return Table2;
    if (Rejilla == RejillaComponentes)
        return Table3;
    if (Rejilla == RejillaAlternativas)
        return Table4;
    // An object that is none of the three grids gives null, so callers test the result before
    // using it.
    return nullptr;
}

TZRBDBGrid* TfPRODRUTA::RejillaDeTabla(const TZRBTable* Tabla) const
{
    // There is no null here: a table other than Table2 or Table3 gives the alternatives grid, so
    // Table1 must not be passed.
    return Tabla == Table2 ? RejillaOperaciones : Tabla == Table3 ? RejillaComponentes : RejillaAlternativas;
}

// Joins article and route with a bar, as in "P100|R1". The check for documents and the button that
// opens them both use this key, so they have to agree on its form.
QString TfPRODRUTA::ClaveDocumentacionElectronica() const
{
    return produccion::ClaveCampo(Table1, "CodigoArticulo") + u'|'
           + produccion::ClaveCampo(Table1, "CodigoRuta");
}

// ------------------------------------------------------------ states

void TfPRODRUTA::EstadoCambiado()
{
    // Sets the form according to the states of the four tables: whether the key can be typed, and
    // whether something is being edited.
    const TDataSetState cabecera = Table1->State();
    const bool insertando = cabecera == TDataSetState::dsInsert;
    // Only a new route's key is typed.
    for (fw::ui::TDBEdit* e : {EditCodigoArticulo, EditCodigoRuta}) {
        e->setReadOnly(!insertando);
        QPalette paleta = e->palette();
        // The key edits take the button colour while they are read-only, so that the user sees
        // they cannot be typed into.
        paleta.setColor(QPalette::Base, palette().color(insertando ? QPalette::Base : QPalette::Button));
        e->setPalette(paleta);
    }
    // One table in edition is enough: a line being typed enables the commands even though the
    // route itself is only being browsed.
    bool editando = produccion::EnEdicion(Table1);
    for (TZRBTable* t : {Table2, Table3, Table4})
        editando = editando || produccion::EnEdicion(t);
    ActivarControlesEdicion(editando);
}

// ------------------------------------------------------------ key edits

bool TfPRODRUTA::eventFilter(QObject* Objeto, QEvent* Evento)
{
    // Reacts when the focus goes to another control, as judged by SaleAOtroControl. The filter is
    // installed on the five header controls in CrearCabecera, and the two key edits have exit
    // methods of their own.
    if (Evento->type() == QEvent::FocusOut && SaleAOtroControl(Evento)) {
        if (Objeto == EditCodigoArticulo)
            CampoClaveP1Exit(EditCodigoArticulo);
        else if (Objeto == EditCodigoRuta)
            CampoClaveExit(EditCodigoRuta);
        else if (Objeto == EditVersion || Objeto == EditSituacion || Objeto == EditSustituyeACodigoRuta) {
            // Version, situation and replaced route are checked only while the route is being
            // edited, so that passing through them when browsing brings up no messages.
            if (produccion::EnEdicion(Table1))
                Proteger([&] {
                    if (!ValidacionDatosOK(Objeto))
                        DevolverFoco(qobject_cast<QWidget*>(Objeto));
                });
        }
    }
    // The standard master watches only its own key edit, which this form has not.
    return fw::ui::TForm::eventFilter(Objeto, Evento);
}

// Entering a grid stores the route being edited first, then the grid starts
// at its first column.
void TfPRODRUTA::AlEntrarEnRejilla(TZRBDBGrid* Rejilla)
{
    // When the route is not being edited there is nothing to store, and the grid keeps its current
    // column.
    if (!produccion::EnEdicion(Table1))
        return;
    Proteger([this, Rejilla] {
        // If the route is refused the column stays as it was; GrabarDatos has seen to the message.
        if (GrabarDatos(Table1))
            SeleccionarColumna(Rejilla, 0);
    });
}

// Leaving a grid for another control of the window drops its new line when
// the user typed nothing in it; a line typed into stays, to be stored with
// the accept button.
void TfPRODRUTA::AlSalirDeRejilla(TZRBDBGrid* Rejilla)
{
    TZRBTable* t = TablaDeRejilla(Rejilla);
    // This depends on Modified() staying false after the defaults that NuevaLinea writes; if they
    // counted as typing, untouched lines would stay pending.
    if (t && t->State() == TDataSetState::dsInsert && !t->Modified())
        Proteger([t] { t->Cancel(); });
}

void TfPRODRUTA::CampoClaveP1Exit(QObject*)
{
    // The article is part of the key and is typed only for a new route, so leaving the edit at
    // other times does nothing.
    if (Table1->State() != TDataSetState::dsInsert)
        return;
    Proteger([this] {
        // Going to the cancel button, or leaving the article blank, gives up the new route instead
        // of complaining about it.
        if (QApplication::focusWidget() == pbCancelar || EditCodigoArticulo->text().trimmed().isEmpty()) {
            Table1->Cancel();
            return;
        }
        // Writes the typed text into the record first, so that the field and the edit agree when
        // the checks run.
        EditCodigoArticulo->UpdateRecord();
        if (!ValidacionDatosOK(EditCodigoArticulo))
            DevolverFoco(EditCodigoArticulo);
    });
}

void TfPRODRUTA::CampoClaveExit(QObject*)
{
    // The state is read here and captured, because the checks and the duplicate test below need
    // the one in which the user left the edit.
    const TDataSetState estado = Table1->State();
    if (estado != TDataSetState::dsInsert && estado != TDataSetState::dsEdit)
        return;
    Proteger([this, estado] {
        // Unlike in CampoClaveP1Exit, both parts of the key must be blank for the route to be
        // given up; with just one of them missing the checks decide.
        if (QApplication::focusWidget() == pbCancelar
            || (EditCodigoArticulo->text().trimmed().isEmpty() && EditCodigoRuta->text().trimmed().isEmpty())) {
            Table1->Cancel();
            return;
        }
        try {
            EditCodigoRuta->UpdateRecord();
        } catch (const std::exception&) {
            // The focus goes back before the exception is thrown on, so the user returns to the
            // faulty edit once Proteger has dealt with the error.
            DevolverFoco(EditCodigoRuta);
            throw;
        }
        if (!ValidacionDatosOK(EditCodigoRuta)) {
            DevolverFoco(EditCodigoRuta);
            return;
        }
        const bool existe = !produccion::Fila(QStringLiteral("SELECT CodigoRuta FROM RUTA WHERE CodigoArticulo = ? "
                                                             "AND CodigoRuta = ?"),
                                              {produccion::ClaveCampo(Table1, "CodigoArticulo"),
                                               produccion::ClaveCampo(Table1, "CodigoRuta")})
                                 .isEmpty();
        // While editing, a route finds itself in this query, so the match counts as a duplicate
        // only if the key was modified. For a new route, finding the key at all means it is taken.
        if (existe && (estado == TDataSetState::dsInsert || ClaveModificada)) {
            MensajeAviso(textosFicha::kYaExisteRegistro);
            if (estado == TDataSetState::dsInsert)
                DevolverFoco(EditCodigoRuta);
        }
    });
}

// ------------------------------------------------------------ saving

bool TfPRODRUTA::GrabarDatos(TZRBTable* Tabla)
{
    const TDataSetState estado = Tabla->State();
    if (estado != TDataSetState::dsEdit && estado != TDataSetState::dsInsert)
        return true;
    // A new line left untouched is dropped, as the grids drop it.
    if (Tabla != Table1 && estado == TDataSetState::dsInsert && !Tabla->Modified()) {
        Tabla->Cancel();
        return true;
    }
    try {
        if (ModuloDatos)
            ModuloDatos->GrabarRegistroPendiente(Tabla);
        else
            Tabla->Post();
        // A call that ends with the table in the same state has not stored anything, so it is
        // turned into a refusal and caught just below.
        if (Tabla->State() == estado)
            throw fw::dataset::EAbort();
        return true;
    } catch (const fw::dataset::EAbort&) {
        // The check that refused it has told the user.
        return false;
    } catch (const std::exception&) {
        // Told with its reason (a number too large for its column, a key
        // already there…) in the system's own words.
        AvisoConMotivo(estado == TDataSetState::dsEdit ? kNoModificado : textosFicha::kNoGrabado);
        // After a failed write the pending row is cancelled, so the table does not stay in edit
        // with values the database will not take.
        Tabla->Cancel();
        return false;
    }
}

void TfPRODRUTA::pbConformeClick(QObject*)
{
    Proteger([this] {
        // Text still in an open cell editor has not reached its table, so it is brought in before
        // the checks and the saving.
        for (TZRBDBGrid* g : {RejillaOperaciones, RejillaComponentes, RejillaAlternativas})
            ConfirmarEdicionRejilla(g);
        if (!ValidacionDatosOK(nullptr))
            return;
        // In the form's order: alternatives, operations, components, header.
        for (TZRBTable* t : {Table4, Table2, Table3, Table1})
            if (!GrabarDatos(t))
                return;
    });
}

void TfPRODRUTA::pbCancelarClick(QObject*)
{
    Proteger([this] {
        // The same order as when saving: the lines are dropped while the route they hang on is
        // still there.
        for (TZRBTable* t : {Table4, Table2, Table3, Table1})
            t->Cancel();
    });
}

bool TfPRODRUTA::ValidarDatos(int)
{
    // A null sender asks for the check of the whole record, not of one control.
    return ValidacionDatosOK(nullptr);
}

// ------------------------------------------------------------ new rows

void TfPRODRUTA::RellenarCamposFijos()
{
    // Fills a new route: blank code, today as approval date, "En Vigor" as situation and, under
    // version control, the article's current version.
    Table1->FieldByName(QStringLiteral("CodigoRuta"))->SetAsString(QString());
    if (MDAlmacen && MDAlmacen->ControlVersion()) {
        const QString articulo = produccion::ClaveCampo(Table1, "CodigoArticulo");
        // Without an article there is no version to look up, and the field is left as it is.
        if (!articulo.isEmpty())
            Table1->FieldByName(QStringLiteral("Version"))->SetAsString(MDAlmacen->VersionActual(articulo));
    }
    Table1->FieldByName(QStringLiteral("FechaAprobacion"))->SetValue(QDateTime(QDate::currentDate(), QTime(0, 0)));
    Table1->FieldByName(QStringLiteral("Situacion"))->SetAsString(QStringLiteral("En Vigor"));
    PageControl1->setCurrentIndex(0);
    fPaginaAnterior = 0;
    // Entry starts at the article, the first part of the key; its exit is handled by
    // CampoClaveP1Exit.
    SetActiveControl(EditCodigoArticulo);
}

// Gives a new line its key, number and defaults, by table. It runs from OnNewRecord, so it serves
// lines added by key, by command or by TrasGrabarLinea alike.
void TfPRODRUTA::NuevaLinea(TZRBTable* Tabla)
{
    // Reads a default from the production parameters, which are named like the fields they fill;
    // without the module it gives an empty text.
    const auto texto = [this](const char* Campo) {
        return MDProduccion ? MDProduccion->ParametroProduccion(QLatin1String(Campo)) : QString();
    };
    // The line takes its key from the route on screen, which ties it to its master.
    for (const char* campo : {"CodigoArticulo", "CodigoRuta"})
        Tabla->FieldByName(QLatin1String(campo))->SetAsString(Table1->FieldByName(QLatin1String(campo))->AsString());
    // Holds the name of the field that numbers the line, set in each branch, for
    // AnotarNumeroPropuesto at the end.
    QString numerado;
    if (Tabla == Table2) {
        Tabla->FieldByName(QStringLiteral("NumeroOperacion"))
            ->SetAsInteger(ModuloDatos ? ModuloDatos->ContadorLinea(Tabla, 1, -1, -1) : 1);
        Tabla->FieldByName(QStringLiteral("TipoOperacion"))->SetAsString(QStringLiteral("Interna"));
        for (const char* campo : {"UnidadTiempo", "OperacionCronometrada", "OperacionPERT"})
            Tabla->FieldByName(QLatin1String(campo))->SetAsString(texto(campo));
        numerado = QStringLiteral("NumeroOperacion");
    } else if (Tabla == Table3) {
        // A blank, non-numeric or negative interval becomes 1, so the numbering has a step to
        // advance by. With 10, and no data module to count with, the line is numbered 10.
        int intervalo = texto("IntervaloSecuencia").toInt();
        if (intervalo <= 0)
            intervalo = 1;
        Tabla->FieldByName(QStringLiteral("NumeroSecuencia"))
            ->SetAsInteger(ModuloDatos ? ModuloDatos->ContadorLinea(Tabla, intervalo, -1, -1) : intervalo);
        Tabla->FieldByName(QStringLiteral("Tipo"))->SetAsString(QStringLiteral("Pieza"));
        Tabla->FieldByName(QStringLiteral("ComponenteVariable"))->SetAsString(QStringLiteral("NO"));
        Tabla->FieldByName(QStringLiteral("DescuentoManual"))->SetAsString(texto("DescuentoManual"));
        Tabla->FieldByName(QStringLiteral("Cantidad"))->SetAsFloat(1);
        // The route's first operation, 0 when it has none (read as stored:
        // a line being typed in the operations stays as it is).
        const QVariantMap primera = produccion::Fila(
            QStringLiteral("SELECT MIN(NumeroOperacion) AS Primera FROM OPERCION WHERE CodigoArticulo = ? "
                           "AND CodigoRuta = ?"),
            {produccion::ClaveCampo(Table1, "CodigoArticulo"),
             produccion::ClaveCampo(Table1, "CodigoRuta")});
        Tabla->FieldByName(QStringLiteral("NumeroOperacion"))
            ->SetAsInteger(primera.value(QStringLiteral("primera")).toInt());
        numerado = QStringLiteral("NumeroSecuencia");
    } else {
        // An alternative starts as a copy of its operation. The number and Linea are set after the
        // copy, so that what was copied cannot replace them.
        if (ModuloDatos)
            ModuloDatos->CopiaCamposCoincidentes(Table2, Tabla, QString(), QString());
        Tabla->FieldByName(QStringLiteral("NumeroOperacion"))
            ->SetAsInteger(Table2->FieldByName(QStringLiteral("NumeroOperacion"))->AsInteger());
        Tabla->FieldByName(QStringLiteral("Linea"))
            ->SetAsInteger(ModuloDatos ? ModuloDatos->ContadorLinea(Tabla, 1, -1, -1) : 1);
        numerado = QStringLiteral("Linea");
    }
    // The text of the Agregar command is the switch for duplication. It is read after the defaults
    // have been set, and the source is the position noted in BeforeInsert.
    if (Agregar->text() == TituloAgregarConDuplicacion() && ModuloDatos)
        ModuloDatos->AgregarConDuplicacion(Tabla, PosicionRegistroDuplicacion);
    // A number another user takes meanwhile moves this line to the next.
    TModuloDatos::AnotarNumeroPropuesto(Tabla, numerado);
}

// Follows a stored line: the common work, then what depends on the table, and after an insert a
// new empty line for continuous entry.
void TfPRODRUTA::TrasGrabarLinea(TZRBTable* Tabla)
{
    if (TfGENEINIC* servicios = TfGENEINIC::Instancia())
        servicios->DataSetAfterPostStandard(*Tabla);
    // A component's route can differ from the one kept in BeforeEdit only after an edit, so
    // inserted lines skip this step.
    if (Tabla == Table3 && EstadoAnterior == TDataSetState::dsEdit)
        ActualizacionGeneralRutaComponente();
    // The operations are read again so that the mark of the operation with alternatives can follow
    // the line just stored.
    if (Tabla == Table4)
        Table2->Refresh();
    if (EstadoAnterior != TDataSetState::dsInsert)
        return;
    // Entry goes on in a fresh line of the same table, once the post that
    // brought it here is over.
    QPointer<TfPRODRUTA> yo(this);
    // The call is queued because starting an insert inside AfterPost would change the table's
    // state while its post is still finishing.
    QMetaObject::invokeMethod(
        this,
        [yo, Tabla] {
            // The form may have been closed before this runs. yo is tested first because the table
            // dies with the form; the state test gives way if the user has started something else
            // meanwhile.
            if (!yo || Tabla->State() != TDataSetState::dsBrowse)
                return;
            yo->Proteger([&] {
                yo->SeleccionarColumna(yo->RejillaDeTabla(Tabla), 0);
                // An added line left untouched causes no trouble: AlSalirDeRejilla or GrabarDatos
                // drops it.
                Tabla->Append();
            });
        },
        Qt::QueuedConnection);
}

// ------------------------------------------------------------ deleting

void TfPRODRUTA::Eliminar1Click(QObject*)
{
    EliminarRuta();
}

// Deletes the route with its three kinds of lines in one transaction, after a "SI". It returns
// true only when the commit succeeded; every early exit leaves eliminado false.
bool TfPRODRUTA::EliminarRuta()
{
    bool eliminado = false;
    Proteger([&] {
        // A route being typed or edited must first be stored or cancelled, and an empty table has
        // nothing to delete.
        if (Table1->State() != TDataSetState::dsBrowse || TModuloDatos::EsTablaVacia(Table1))
            return;
        QString respuesta;
        MensajeConfirmacion(kPreguntaRuta, QStringLiteral("NO"), respuesta);
        if (respuesta != QLatin1String("SI"))
            return;
        // Lines still being typed are dropped now, so none is left pending for a route that is
        // about to go.
        for (TZRBTable* t : {Table4, Table2, Table3})
            t->Cancel();
        fw::db::TDbConnection* c = produccion::ConexionEmpresa();
        // Without a transaction nothing is deleted, since the steps below could not be undone.
        if (!c || !c->BeginTransaction()) {
            MensajeAviso(textosFicha::kNoPuedeEliminarse);
            return;
        }
        // The key is read before anything is deleted; afterwards the table may stand on another
        // route, and the error message still has to name this one.
        const QString articulo = produccion::ClaveCampo(Table1, "CodigoArticulo");
        const QString ruta = produccion::ClaveCampo(Table1, "CodigoRuta");
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The route's lines and the route go together or not at all: each
        // step is checked, and the first that fails or is refused keeps
        // everything.
        QString motivo;
        bool correcto = true;
        // The lines are deleted with direct statements, so the BeforeDelete events of their tables
        // do not run. If COMPONEN fails, OPERALT and the route are not tried, and the rollback
        // brings the OPERCION lines back.
        for (const char* tabla : {"OPERCION", "COMPONEN", "OPERALT"}) {
            const fw::db::TDbResult r =
                c->Exec(QStringLiteral("DELETE FROM ") + QLatin1String(tabla)
                            + QStringLiteral(" WHERE CodigoArticulo = ? AND CodigoRuta = ?"),
                        {articulo, ruta});
            if (!r.Ok()) {
                correcto = false;
                motivo = r.Error.Text;
                break;
            }
        }
        // Keeps a refusal already explained by its own check apart from an error the user has not
        // been told about.
        bool avisado = false;
        if (correcto) {
            try {
                if (TfGENEINIC* servicios = TfGENEINIC::Instancia())
                    servicios->EliminarRegistroStandard(*Table1);
                else
                    Table1->Delete();
            } catch (const fw::dataset::EAbort&) {
                correcto = false;
                avisado = true; // the check that refused it has told the user
            } catch (const std::exception& e) {
                correcto = false;
                motivo = QString::fromUtf8(e.what());
            }
        }
        if (correcto) {
            // A commit can fail too; the result then counts as a failure and what was done is
            // rolled back.
            correcto = c->Commit();
            if (!correcto)
                c->Rollback();
        } else {
            c->Rollback();
        }
        // The wait cursor is taken off before the messages, which need the user's answer.
        QApplication::restoreOverrideCursor();
        if (!correcto) {
            // After a refusal by a check the detailed message is left out, because the user has
            // had it; the notice that the transaction is incomplete still follows.
            if (!avisado || !motivo.isEmpty())
                MensajeAviso(QStringLiteral("¡Se ha producido un error eliminando el registro: ") + articulo
                             + QStringLiteral("/") + ruta + QStringLiteral("!")
                             + (motivo.isEmpty() ? QString() : QStringLiteral(" Motivo: ") + motivo));
            MensajeAviso(kTransaccionIncompleta);
            Table1->Refresh();
        }
        // The lines were deleted behind the tables' backs, or restored by the rollback, so the
        // three are read again in both cases.
        for (TZRBTable* t : {Table2, Table3, Table4})
            t->Refresh();
        eliminado = correcto;
    });
    return eliminado;
}

void TfPRODRUTA::EliminarAlternativasOperacion()
{
    // The operation's alternatives go first; when one cannot go, the
    // operation stays with them.
    fw::db::TDbConnection* c = produccion::ConexionEmpresa();
    // Without a connection an empty result takes the place of the answer; the test below looks at
    // the connection first, so that result is not relied on.
    const fw::db::TDbResult r =
        c ? c->Exec(QStringLiteral("DELETE FROM OPERALT WHERE CodigoArticulo = ? AND CodigoRuta = ? "
                                   "AND NumeroOperacion = ?"),
                    {produccion::ClaveCampo(Table2, "CodigoArticulo"),
                     produccion::ClaveCampo(Table2, "CodigoRuta"),
                     Table2->FieldByName(QStringLiteral("NumeroOperacion"))->AsInteger()})
          : fw::db::TDbResult();
    if (!c || !r.Ok()) {
        MensajeAviso(QStringLiteral("¡Se ha producido un error eliminando el registro: ")
                     + produccion::ClaveCampo(Table1, "CodigoArticulo") + QStringLiteral("/")
                     + produccion::ClaveCampo(Table1, "CodigoRuta") + QStringLiteral("!"));
        // Abort leaves the deletion of the operation by an exception. When it was started from
        // DBGridKeyDown, that method's transaction is rolled back as well.
        fw::dataset::Abort();
    }
    Table4->Refresh();
}

void TfPRODRUTA::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    // F6 deletes the route. The keypad flag is masked out so that it does not count as a modifier,
    // and the key is set to 0 so that it goes no further.
    if (Key == Qt::Key_F6 && (Shift & ~Qt::KeypadModifier) == Qt::NoModifier) {
        Key = 0;
        EliminarRuta();
        return;
    }
    if (Key == Qt::Key_Escape && (Shift & ~Qt::KeypadModifier) == Qt::NoModifier) {
        bool editando = false;
        for (TZRBTable* t : {Table1, Table2, Table3, Table4})
            editando = editando || produccion::EnEdicion(t);
        // Escape cancels only when one of the four tables is being edited; otherwise it goes on to
        // the standard master with its usual meaning there.
        if (editando) {
            Key = 0;
            pbCancelarClick(pbCancelar);
            return;
        }
    }
    TfMaestroEstandar::FormKeyDown(Key, Shift);
}

void TfPRODRUTA::DBGridKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift)
{
    const Qt::KeyboardModifiers mods = Shift & ~Qt::KeypadModifier;
    // May be null when the sender is not one of the grids; the conditions below test for it.
    TZRBTable* tabla = TablaDeRejilla(Sender);
    // Insert starts a line, as in the other detail grids; so does the down
    // arrow past the last line (the grid hands it over only there), the
    // first line of a route that has none included.
    if (tabla && mods == Qt::NoModifier
        && (Key == Qt::Key_Insert
            || (Key == Qt::Key_Down && tabla->State() == TDataSetState::dsBrowse && tabla->Eof()))) {
        Key = 0;
        Proteger([this, tabla] { AgregarLinea(tabla); });
        return;
    }
    // Plain Delete is left to the grid; the line is removed with Ctrl and Delete together.
    if (Key != Qt::Key_Delete || mods != Qt::ControlModifier)
        return;
    // The key never reaches the grid, also while its line is being edited.
    Key = 0;
    // A line being edited is not deleted, and an empty table has none to delete.
    if (!tabla || produccion::EnEdicion(tabla) || TModuloDatos::EsTablaVacia(tabla))
        return;
    QString respuesta;
    MensajeConfirmacion(kPreguntaLineaRuta, QStringLiteral("NO"), respuesta);
    if (respuesta != QLatin1String("SI"))
        return;
    // An operation and its alternatives go together or not at all.
    fw::db::TDbConnection* c = produccion::ConexionEmpresa();
    // If no transaction can be started the line is still deleted, and the commit and rollback
    // below are then skipped.
    const bool transaccion = c && c->BeginTransaction();
    bool eliminada = false;
    try {
        // For an operation this also fires Table2's BeforeDelete, which removes the alternatives
        // inside the same transaction.
        tabla->Delete();
        eliminada = true;
    } catch (const fw::dataset::EAbort&) {
        // told by the step that refused it
    } catch (const std::exception&) {
        MensajeAviso(textosFicha::kNoEliminadaLinea);
    }
    if (transaccion) {
        // If the deletion failed the commit is not tried; that case and a failed commit both end
        // in a rollback.
        if (!eliminada || !c->Commit())
            c->Rollback();
    }
    // After a success the table just deleted from is not read again: deleting an alternative
    // refreshes Table2, so that its mark can follow, and not Table4. After a failure both are
    // refreshed to show what is stored.
    for (TZRBTable* t : {Table2, Table4})
        if (!eliminada || t != tabla)
            t->Refresh();
}

void TfPRODRUTA::AgregarLinea(TZRBTable* Tabla)
{
    // Lines hang on a stored route: one being typed is stored first, as
    // entering a grid does; an alternative hangs on a stored operation.
    if (produccion::EnEdicion(Table1) && !GrabarDatos(Table1))
        return;
    // Tested again after the saving: the line needs a stored route, and an open table that is not
    // already in the middle of another line.
    if (produccion::EnEdicion(Table1) || TModuloDatos::EsTablaVacia(Table1) || !Tabla->Active()
        || Tabla->State() != TDataSetState::dsBrowse)
        return;
    // Without a stored operation the alternative would have no NumeroOperacion to hang on.
    if (Tabla == Table4 && (produccion::EnEdicion(Table2) || TModuloDatos::EsTablaVacia(Table2)))
        return;
    TZRBDBGrid* rejilla = RejillaDeTabla(Tabla);
    // The focus moves before the line is added. Leaving another grid drops its untouched line
    // first, and entering this one has no route left to store.
    SetActiveControl(rejilla);
    // Append fires OnNewRecord, so NuevaLinea has filled the line by the time the first column is
    // selected.
    Tabla->Append();
    SeleccionarColumna(rejilla, 0);
}

void TfPRODRUTA::DocumentacionElectronica1Click(QObject* Sender)
{
    pbDocumentacionElectronicaClick(Sender);
}

void TfPRODRUTA::pbDocumentacionElectronicaClick(QObject* Sender)
{
    Proteger([this, Sender] {
        // When no sender is given the menu command stands in for it, so the service does not
        // receive a null one from a plain call.
        ServiciosBusqueda().DocumentacionElectronica(QStringLiteral("RUTA"), ClaveDocumentacionElectronica(),
                                                     Sender ? Sender : DocumentacionElectronica1);
    });
}
