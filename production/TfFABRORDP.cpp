// The templates of project orders: components, creation, the header's
// events and the template's documents.
#include "production/TfFABRORDP.h"

#include "common/services/TfGENEINIC.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "platform/widgets/TDBComboBox.h"
#include "platform/widgets/TDBEdit.h"
#include "platform/widgets/TDBMemo.h"
#include "production/ConsultasFormularios.h"
#include "production/TMDFabricacion.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QScopedValueRollback>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using fw::dataset::TDataSet;

namespace tfFabrOrdp {

// Maintains order templates: a header in ORDENFP and three detail tables of units, commercial,
// external and internal, joined to it by CodigoPlantilla. The constructor makes tables and
// controls, and TrasCrear then links the details to the header and wraps the header's table events
// around those already set by the base class. Storing the header stores the units first, then may
// copy the director from the main template, and after an edit rescales the units. DatosAnteriores
// carries the header's earlier values from the start of an edit until the post is done.
fw::ui::TColumn ColumnaPlantilla(const char* Campo, const QString& Titulo = QString(), const QStringList& Lista = {})
{
    fw::ui::TColumn c;
    c.FieldName = QLatin1String(Campo);
    // A column without a title of its own shows the field name.
    c.Title = Titulo.isEmpty() ? QLatin1String(Campo) : Titulo;
    c.PickList = Lista;
    // The long description is opened from a button in the cell, which leads to the
    // OnEditButtonClick handlers set in CrearPaginas.
    if (c.FieldName == QLatin1String("DescripcionAmpliada"))
        c.ButtonStyle = fw::ui::TColumnButtonStyle::cbsEllipsis;
    return c;
}

} // namespace tfFabrOrdp

using namespace tfFabrOrdp;

// Registers the window under its class name with a function that builds it, so it can be created
// from the name alone. It has to run before the window is asked for.
void RegistrarPlantillasOrdenes()
{
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfFABRORDP"), [] { return new TfFABRORDP(); });
}

// The order matters: tables and sources come first because the controls bind to them, and the key
// field can be set only once CrearCabecera has made its edit.
TfFABRORDP::TfFABRORDP(QWidget* Parent)
    : TfMaestroEstandar(TVarianteMaestro::Ficha, QStringLiteral("fFABRORDP"), Titulo(), QStringLiteral("ORDENFP"),
                        Parent)
{
    RepintarAlActivar = true;
    const char* tablas[] = {"UDADCOMP", "UDADEXTP", "UDADINTP"};
    // Three parallel lists: position i ties a table name to the members that receive its objects.
    // With i = 0, UDADCOMP goes to Table2 and DataSource2, hence the i + 2 in the object names.
    TZRBTable** destino[] = {&Table2, &Table3, &Table4};
    TZRBDataSource** fuentes[] = {&DataSource2, &DataSource3, &DataSource4};
    for (int i = 0; i < 3; ++i) {
        auto* t = new TZRBTable(this);
        t->setObjectName(QStringLiteral("Table") + QString::number(i + 2));
        t->SetDatabaseName(QStringLiteral("ZRBPDX"));
        t->SetTableName(QLatin1String(tablas[i]));
        // Only the linking field is named here; the master source is assigned in TrasCrear.
        t->SetMasterFields(QStringLiteral("CodigoPlantilla"));
        auto* f = new TZRBDataSource(this);
        f->setObjectName(QStringLiteral("DataSource") + QString::number(i + 2));
        f->SetDataSet(t);
        f->AutoEdit = true;
        *destino[i] = t;
        *fuentes[i] = f;
    }
    // The header row is added to the client layout before the pages, which places it above them.
    CrearCabecera();
    CrearPaginas();
    CrearNombres();
    SetCampoClave(EditCodigoPlantilla);
    resize(980, 620);
    FormCreate();
}

TfFABRORDP::~TfFABRORDP()
{
    // The tables are children of the form, so Qt destroys them in the base destructor, when this
    // class's members no longer exist. Handlers that captured the form must be gone by then.
    for (TZRBTable* t : {Table2, Table3, Table4}) {
        t->BeforePost = nullptr;
        t->OnNewRecord = nullptr;
    }
    // The tables close after the form is gone: nothing of it may be called.
    for (TZRBDataSource* f : {DataSource1, DataSource2, DataSource3, DataSource4})
        f->OnStateChange = nullptr;
}

// Lays out the row with the code, the description and the two buttons, in the order in which they
// are added.
void TfFABRORDP::CrearCabecera()
{
    auto* fila = new QHBoxLayout();
    // Names a control, binds it to the header's source and returns it with its own type, so it can
    // be assigned to the member directly.
    auto enlazar = [&](auto* Control, const char* Nombre, const char* Campo) {
        Control->setObjectName(QLatin1String(Nombre));
        Control->SetDataSource(DataSource1);
        Control->SetDataField(QLatin1String(Campo));
        return Control;
    };
    EditCodigoPlantilla = enlazar(new fw::ui::TDBEdit(AreaCliente()), "EditCodigoPlantilla", "CodigoPlantilla");
    EditDescripcion = enlazar(new fw::ui::TDBEdit(AreaCliente()), "EditDescripcion", "Descripcion");
    EditCodigoPlantilla->setMaximumWidth(240);
    fila->addWidget(new QLabel(QStringLiteral("C.Plantilla"), AreaCliente()));
    fila->addWidget(EditCodigoPlantilla);
    fila->addWidget(new QLabel(QStringLiteral("Descripción"), AreaCliente()));
    fila->addWidget(EditDescripcion, 1);
    // The handler is passed as text and connected by name, so renaming a click method means
    // changing its text here too.
    auto boton = [&](const char* Nombre, const QString& Pista, QStyle::StandardPixmap Icono, const char* Manejador) {
        auto* b = new QToolButton(AreaCliente());
        b->setObjectName(QLatin1String(Nombre));
        b->setToolTip(Pista);
        b->setIcon(style()->standardIcon(Icono));
        ConectarBoton(b, QLatin1String(Manejador));
        fila->addWidget(b);
        return b;
    };
    pbDuplicar = boton("pbDuplicar", QStringLiteral("Duplicar la plantilla actual en otra nueva"),
                       QStyle::SP_FileDialogNewFolder, "pbDuplicarClick");
    pbDocumentacionElectronica =
        boton("pbDocumentacionElectronica", QStringLiteral("Acceso a la Documentación Electrónica"),
              QStyle::SP_FileDialogDetailedView, "pbDocumentacionElectronicaClick");
    DisposicionCliente()->addLayout(fila);
    // The description follows the code typed into a new template.
    connect(EditCodigoPlantilla, &QLineEdit::textEdited, this,
            [this] { EditCodigoPlantillaKeyUp(EditCodigoPlantilla); });
}

// Builds the page with the header's remaining fields and one page with a grid for each kind of
// unit, then attaches the handlers they share.
void TfFABRORDP::CrearPaginas()
{
    PageControl1 = new QTabWidget(AreaCliente());
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    DisposicionCliente()->addWidget(PageControl1, 1);

    auto* general = new QWidget(PageControl1);
    general->setObjectName(QStringLiteral("TabGeneral"));
    PageControl1->addTab(general, QStringLiteral("General"));
    auto* rejilla = new QGridLayout(general);
    // Each field takes two cells, the label at Columna and the control beside it. Fields therefore
    // start at column 0 or 2, and the stretch is given to columns 1 and 3.
    auto enlazar = [&](auto* Control, const char* Nombre, const char* Campo, const QString& Titulo, int Fila,
                       int Columna) {
        Control->setObjectName(QLatin1String(Nombre));
        Control->SetDataSource(DataSource1);
        Control->SetDataField(QLatin1String(Campo));
        rejilla->addWidget(new QLabel(Titulo, general), Fila, Columna);
        rejilla->addWidget(Control, Fila, Columna + 1);
        return Control;
    };
    EditTipoOrden =
        enlazar(new fw::ui::TDBComboBox(general), "EditTipoOrden", "TipoOrden", QStringLiteral("Tipo"), 0, 0);
    // The list only suggests types; a new one can be typed in.
    EditTipoOrden->setEditable(true);
    EditCodigoArticulo =
        enlazar(new fw::ui::TDBEdit(general), "EditCodigoArticulo", "CodigoArticulo", QStringLiteral("Artículo"), 1, 0);
    EditCodigoCliente =
        enlazar(new fw::ui::TDBEdit(general), "EditCodigoCliente", "CodigoCliente", QStringLiteral("Cliente"), 2, 0);
    EditCantidad = enlazar(new fw::ui::TDBEdit(general), "EditCantidad", "Cantidad", QStringLiteral("Cantidad"), 3, 0);
    EditPrecioVenta = enlazar(new fw::ui::TDBEdit(general), "EditPrecioVenta", "PrecioVenta",
                              QStringLiteral("Precio de Venta"), 4, 0);
    EditPlazoEntrega = enlazar(new fw::ui::TDBEdit(general), "EditPlazoEntrega", "PlazoEntrega",
                               QStringLiteral("Plazo Entrega"), 5, 0);
    EditPlantillaPrincipal = enlazar(new fw::ui::TDBEdit(general), "EditPlantillaPrincipal", "PlantillaPrincipal",
                                     QStringLiteral("Plantilla Principal"), 0, 2);
    EditPrecioKilometro = enlazar(new fw::ui::TDBEdit(general), "EditPrecioKilometro", "PrecioKilometro",
                                  QStringLiteral("Precio Kilómetro"), 1, 2);
    EditOperarioDirectorProyecto = enlazar(new fw::ui::TDBEdit(general), "EditOperarioDirectorProyecto",
                                           "OperarioDirectorProyecto", QStringLiteral("Director Proyecto"), 2, 2);
    MemoDescripcionAmpliada = enlazar(new fw::ui::TDBMemo(general), "MemoDescripcionAmpliada", "DescripcionAmpliada",
                                      QStringLiteral("D.Ampliada"), 6, 0);
    rejilla->setColumnStretch(1, 1);
    rejilla->setColumnStretch(3, 1);
    rejilla->setRowStretch(6, 1);
    // Makes a page holding one grid over the given source and returns the grid, so the three unit
    // pages differ just in names, source and columns.
    auto pagina = [&](const char* Nombre, const QString& Titulo, const char* NombreRejilla, TZRBDataSource* Fuente,
                      const QList<fw::ui::TColumn>& Columnas) {
        auto* p = new QWidget(PageControl1);
        p->setObjectName(QLatin1String(Nombre));
        PageControl1->addTab(p, Titulo);
        auto* d = new QVBoxLayout(p);
        auto* g = new TZRBDBGrid(p);
        g->setObjectName(QLatin1String(NombreRejilla));
        g->SetDataSource(Fuente);
        // Cells are selected one by one rather than by row, and editing starts by typing, by the
        // edit key, by a double click or by clicking a selected cell.
        g->setSelectionBehavior(QAbstractItemView::SelectItems);
        g->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                           | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
        g->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
        g->SetColumns(Columnas);
        d->addWidget(g, 1);
        return g;
    };
    const QString desc = QStringLiteral("Descripción"), ini = QStringLiteral("F.Inicio"),
                  fin = QStringLiteral("F.Final"), plano = QStringLiteral("Número Plano"),
                  prov = QStringLiteral("Proveedor"), gama = QStringLiteral("Gama Control"),
                  op = QStringLiteral("Operación");
    // The object names DBGrid2 to DBGrid4 follow the numbers of their data sources, while the
    // members are named after the pages.
    DBGridComercial = pagina(
        "TabComercial", QStringLiteral("Comercial"), "DBGrid2", DataSource2,
        {ColumnaPlantilla("Unidad"), ColumnaPlantilla("CodigoArticulo", QStringLiteral("Artículo")),
         ColumnaPlantilla("Descripcion", desc), ColumnaPlantilla("DescripcionAmpliada", "..."),
         ColumnaPlantilla("FechaInicio", ini), ColumnaPlantilla("FechaFinal", fin),
         ColumnaPlantilla("NumeroPlano", plano), ColumnaPlantilla("CodigoProveedor", prov),
         ColumnaPlantilla("Cantidad"), ColumnaPlantilla("Precio"), ColumnaPlantilla("Descuento", QStringLiteral("Dto")),
         ColumnaPlantilla("Importe"), ColumnaPlantilla("CodigoGama", gama)});
    DBGridExternos = pagina(
        "TabExternos", QStringLiteral("T.Externos"), "DBGrid3", DataSource3,
        {ColumnaPlantilla("Unidad"), ColumnaPlantilla("CodigoOperacion", op), ColumnaPlantilla("Descripcion", desc),
         ColumnaPlantilla("DescripcionAmpliada", "..."), ColumnaPlantilla("FechaInicio", ini),
         ColumnaPlantilla("FechaFinal", fin), ColumnaPlantilla("NumeroPlano", plano),
         ColumnaPlantilla("CodigoProveedor", prov), ColumnaPlantilla("Cantidad"),
         ColumnaPlantilla("PrecioTrabajos", QStringLiteral("P.Trabajos")),
         ColumnaPlantilla("PrecioMateriales", QStringLiteral("P.Materiales")), ColumnaPlantilla("CodigoGama", gama)});
    // TipoOperacion is the one column with a pick list, offering "Interna" and "Control".
    DBGridInternos =
        pagina("TabInternos", QStringLiteral("T.Internos"), "DBGrid4", DataSource4,
               {ColumnaPlantilla("Unidad"), ColumnaPlantilla("CodigoOperacion", op),
                ColumnaPlantilla("Descripcion", desc), ColumnaPlantilla("DescripcionAmpliada", "..."),
                ColumnaPlantilla("FechaInicio", ini), ColumnaPlantilla("FechaFinal", fin),
                ColumnaPlantilla("NumeroPlano", plano), ColumnaPlantilla("CodigoProceso", QStringLiteral("Proceso")),
                ColumnaPlantilla("CodigoOperario", QStringLiteral("Operario")),
                ColumnaPlantilla("Tiempo", QStringLiteral("T.Previsto")), ColumnaPlantilla("Tarifa"),
                ColumnaPlantilla("TipoOperacion", QStringLiteral("Tipo Operación"),
                                 {QStringLiteral("Interna"), QStringLiteral("Control")}),
                ColumnaPlantilla("CodigoGama", gama)});
    // The three grids share their key, double click and exit handlers; the grid concerned is
    // passed along so the handler can tell them apart.
    for (TZRBDBGrid* g : {DBGridComercial, DBGridExternos, DBGridInternos}) {
        g->OnKeyDown = [this](QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) {
            DBGrid1KeyDown(Sender, Key, Shift);
        };
        connect(g, &QAbstractItemView::doubleClicked, this, [this, g] { DBGrid1DblClick(g); });
        // Its cell editors are inside the grid: only another control of the
        // window is leaving it.
        g->OnExit = [this, g](fw::ui::TDBGrid&) { DBGrid1Exit(g); };
    }
    // Leaving a header edit checks what was typed in it.
    for (fw::ui::TDBEdit* e : {EditCodigoArticulo, EditCodigoCliente, EditCantidad, EditPlazoEntrega,
                               EditPlantillaPrincipal, EditOperarioDirectorProyecto})
        connect(e, &QLineEdit::editingFinished, this, [this, e] {
            // The check runs only while the header is being edited or inserted. Moving through the
            // fields of a template that is just being viewed validates nothing.
            const fw::dataset::TDataSetState estado = Table1->State();
            if (estado == fw::dataset::TDataSetState::dsEdit || estado == fw::dataset::TDataSetState::dsInsert)
                ValidacionWinControl(e);
        });
    // The numbers of these handlers run one below the object names: DBGrid1EditButtonClick serves
    // the commercial grid, whose object name is DBGrid2.
    DBGridComercial->OnEditButtonClick = [this](fw::ui::TDBGrid&) { DBGrid1EditButtonClick(DBGridComercial); };
    DBGridExternos->OnEditButtonClick = [this](fw::ui::TDBGrid&) { DBGrid2EditButtonClick(DBGridExternos); };
    DBGridInternos->OnEditButtonClick = [this](fw::ui::TDBGrid&) { DBGrid3EditButtonClick(DBGridInternos); };
}

// Completes the window once tables and controls exist. Handlers already present on Table1 are
// copied and called from the new ones for BeforePost, AfterPost and AfterScroll; assigning without
// that would lose the base class's behaviour.
void TfFABRORDP::TrasCrear()
{
    Proteger([this] {
        for (TZRBTable* t : {Table2, Table3, Table4})
            t->SetMasterSource(DataSource1);
    });
    EnlazarEventosUnidades();
    // The header's own events around the standard master's.
    Table1->BeforeEdit = [this](TDataSet&) {
        if (ModuloDatos)
            DatosAnteriores = ModuloDatos->GuardaValoresAnterioresRegistro(Table1);
    };
    // The earlier handler must be captured before the assignment below replaces it.
    auto antesDeGrabar = Table1->BeforePost;
    Table1->BeforePost = [this, antesDeGrabar](TDataSet& Datos) {
        if (antesDeGrabar) {
            // The whole header is checked as it is stored.
            const QScopedValueRollback<bool> grabando(fGrabandoCabecera, true);
            antesDeGrabar(Datos);
        }
        // Noted now because after the post the table is back to browsing and an edit can no longer
        // be told from an insert.
        fEditado = Table1->State() == fw::dataset::TDataSetState::dsEdit;
        // Units still being typed are stored ahead of the header. If that fails, Abort stops the
        // header's post as well.
        if (!GrabarUnidades())
            fw::dataset::Abort();
        // A template under another takes its director unless it has one.
        const QString principal = Table1->FieldByName(QStringLiteral("PlantillaPrincipal"))->AsString().trimmed();
        // A director of 0 counts as none, so one already chosen is kept.
        if (!principal.isEmpty() && Table1->FieldByName(QStringLiteral("OperarioDirectorProyecto"))->AsInteger() == 0
            && ModuloDatos) {
            // The query returns its result as text, with errors reported in the same text. That is
            // why the answer is tested for "Error" before it is used as a number.
            const QString director = ModuloDatos->EjecutarSentenciaSQLParametros(
                QStringLiteral("SELECT OperarioDirectorProyecto FROM ORDENFP WHERE CodigoPlantilla = ?"),
                QStringLiteral("Database"), QStringLiteral("Silenciosa"), {principal});
            // Fields are separated by '|', so "12|" gives 12. A text that is not a number gives 0,
            // which leaves the template without a director.
            if (!director.startsWith(QLatin1String("Error")))
                Table1->FieldByName(QStringLiteral("OperarioDirectorProyecto"))
                    ->SetAsInteger(director.section(u'|', 0, 0).trimmed().toInt());
        }
    };
    auto trasGrabar = Table1->AfterPost;
    Table1->AfterPost = [this, trasGrabar](TDataSet& Datos) {
        if (trasGrabar)
            trasGrabar(Datos);
        // Rescaling applies to a changed template, not to a newly inserted one. It must run before
        // DatosAnteriores is cleared below.
        if (fEditado)
            ReescalarUnidades();
        // Both are reset so that the next post does not work with the state of this one.
        fEditado = false;
        DatosAnteriores = QVariant();
    };
    auto trasMover = Table1->AfterScroll;
    // A template or unit printed under a blocking control stays.
    for (TZRBTable* t : {Table1, Table2, Table3, Table4})
        t->BeforeDelete = [](TDataSet& Datos) {
            if (TfGENEINIC* servicios = TfGENEINIC::Instancia())
                servicios->DataSetBeforeDeleteStandard(Datos);
        };
    // The base handler runs first, then the documents icon and the names are brought up to date
    // for the new record.
    Table1->AfterScroll = [this, trasMover](TDataSet& Datos) {
        if (trasMover)
            trasMover(Datos);
        Table1AfterScroll(Table1);
    };
    // A unit being typed is editing as the template is: the accept and
    // cancel buttons serve it.
    produccion::SeguirEstados(DataSource1, {DataSource2, DataSource3, DataSource4}, [this] { EstadoCambiado(); });
    DatosAnteriores = QVariant();
    DatosAnteriores2 = QVariant();
    // Fills the list of types once at the start, through the same method that serves the
    // drop-down.
    EditTipoOrdenDropDown(EditTipoOrden);
    PageControl1->setCurrentIndex(0);
    // Delete acts on the template and its units together.
    disconnect(pbEliminar, nullptr, this, nullptr);
    connect(pbEliminar, &QAbstractButton::clicked, this, [this] { EliminarPlantilla(); });
    // The menu entry gets the same treatment as the button, so both ways of deleting do the same.
    disconnect(Eliminar1, nullptr, this, nullptr);
    connect(Eliminar1, &QAction::triggered, this, [this] { EliminarPlantilla(); });
    // The handler was installed just above, so it is called by hand to bring the icon and names in
    // line with the record already shown.
    Table1AfterScroll(Table1);
}

// Starting values of a template: quantity 1 and the price per kilometre from the manufacturing
// parameters. If those are not open or have no record, the price is left untouched.
void TfFABRORDP::RellenarCamposFijos()
{
    Table1->FieldByName(QStringLiteral("Cantidad"))->SetAsFloat(1);
    TZRBTable* parametros = MDFabricacion ? MDFabricacion->Parametros : nullptr;
    if (parametros && parametros->Active() && !parametros->IsEmpty())
        Table1->FieldByName(QStringLiteral("PrecioKilometro"))
            ->SetAsFloat(parametros->FieldByName(QStringLiteral("PrecioKilometro"))->AsFloat());
}

// While a template is being inserted, typing the code "A1" sets the description to "Plantilla A1".
// Further typing in the code overwrites the description, even one written by hand; existing
// templates are not touched.
void TfFABRORDP::EditCodigoPlantillaKeyUp(QObject*)
{
    if (Table1->State() != fw::dataset::TDataSetState::dsInsert)
        return;
    Proteger([this] {
        Table1->FieldByName(QStringLiteral("Descripcion"))
            ->SetAsString(QStringLiteral("Plantilla ") + EditCodigoPlantilla->text());
    });
}

// Reloads the suggested types and puts back the text that was in the box, since replacing the
// items could change it.
void TfFABRORDP::EditTipoOrdenDropDown(QObject*)
{
    if (!ModuloDatos)
        return;
    const QString actual = EditTipoOrden->currentText();
    const QString lista = ModuloDatos->ListaParaComboBox(QStringLiteral("ORDENFP"), QStringLiteral("TipoOrden"),
                                                         QString(), QString(), QString());
    // Signals are held back while the list is replaced, so the refill is not taken for a change
    // made by the user.
    const QSignalBlocker bloqueo(EditTipoOrden);
    // The list arrives as one text with a type per line; empty lines are dropped.
    EditTipoOrden->SetItems(lista.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts));
    EditTipoOrden->setEditText(actual);
}

void TfFABRORDP::pbDocumentacionElectronicaClick(QObject* Sender)
{
    // Called without a sender, it acts as if the menu entry DocumentacionElectronica1 had been
    // used.
    DocumentacionElectronica1Click(Sender ? Sender : DocumentacionElectronica1);
}

// Runs after a move to another record and once from TrasCrear. It also has to work with the table
// closed or empty, when the code is empty and no documents are looked up.
void TfFABRORDP::Table1AfterScroll(QObject*)
{
    Proteger([this] {
        if (TfGENEINIC* servicios = TfGENEINIC::Instancia())
            servicios->TablaAfterScroll(*Table1);
        // The documents button tells whether the template has any.
        const QString codigo = Table1->Active() && !Table1->IsEmpty()
                                   ? Table1->FieldByName(QStringLiteral("CodigoPlantilla"))->AsString()
                                   : QString();
        const bool documentos = ModuloDatos && !codigo.isEmpty()
                                && ModuloDatos->TieneDocumentacionElectronica(QStringLiteral("ORDENFP"), codigo);
        // The icon is the only sign of the result: one for a template with documents, the other
        // for none.
        pbDocumentacionElectronica->setIcon(
            style()->standardIcon(documentos ? QStyle::SP_FileDialogContentsView : QStyle::SP_FileDialogDetailedView));
        MostrarNombres();
    });
}

// Takes the code from the table's current record, not from the edit box.
void TfFABRORDP::pbDuplicarClick(QObject*)
{
    DuplicarPlantilla(Table1->FieldByName(QStringLiteral("CodigoPlantilla"))->AsString());
}
