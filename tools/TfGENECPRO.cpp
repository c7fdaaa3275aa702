/*
 * Lets the user design a listing of one table: which columns, in what order, with which ranges and
 * filters, and keeps such designs as named rows of FORMLIST. ListadoProgramable is the way in: it
 * binds the data, limits FormList to the table's formats, shows the form in its own event loop and
 * ends in Cerrar. The source button decides whether fields come from the caller's open table or
 * from LaTabla, a second opening of it. CargarFormato rebuilds the lists and editors from the
 * current FormList row or from defaults, so code that moves that cursor calls it, or sets the name
 * box itself. The save handlers write the title, columns and filter text back to the row.
 */
#include "tools/TfGENECPRO.h"

#include "common/services/TfGENEINIC.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBQuery.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/NombresTipos.h"
#include "helpers/Textos.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/TDBGrid.h"
#include "platform/widgets/TDBNavigator.h"
#include "tools/FiltrosGuardados.h"
#include "tools/SalidasConsultas.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

using fw::dataset::TDataSet;
using fw::dataset::TField;

namespace geneCpro {

// The static sits inside the function, so it is built on first use and does not depend on the
// order in which other globals start. The reference returned lets SetResponder assign to it.
TfGENECPRO::TResponder& Responder()
{
    static TfGENECPRO::TResponder responder;
    return responder;
}

// Same scheme as Responder: SetEjecutorListado writes through this reference and EjecutorListado
// hands it out for reading.
TfGENECPRO::TEjecutorListado& Ejecutor()
{
    static TfGENECPRO::TEjecutorListado ejecutor;
    return ejecutor;
}

// A QPointer goes back to null when its widget is destroyed, whoever destroys it, so Instancia
// then sees that a new dialog is needed instead of returning a dead one.
QPointer<TfGENECPRO>& InstanciaUnica()
{
    static QPointer<TfGENECPRO> instancia;
    return instancia;
}

// Can run twice, once through LiberarInstancia and again when the application ends: the first
// delete nulls the QPointer, and deleting null does nothing.
void LiberarAlSalir()
{
    delete InstanciaUnica().data();
}

// Without the data module the text after the last dot is taken: "dbo.ARTICULO" gives "ARTICULO",
// and a name with no dot comes back whole.
QString NombreSinPropietario(const QString& Nombre)
{
    return ModuloDatos ? ModuloDatos->NombreTablaOriginal(Nombre) : Nombre.section(u'.', -1);
}

// The analysis-group profile of the tables whose listings offer group
// columns; any other table has none.
QString PerfilGruposAnalisis(const QString& TablaSinPropietario)
{
    // The names are compared exactly, so the caller must pass the table in upper case without its
    // owner, as CargarFormato does. A table added here gets group columns in query mode with no
    // other change in this function.
    static const std::pair<const char*, const char*> kPerfiles[] = {
        {"ARTICULO", "Articulo"}, {"CLIENTE", "Cliente"}, {"PROVEEDR", "Proveedor"}, {"CUENTA", "Cuenta"}};
    for (const auto& [tabla, perfil] : kPerfiles)
        if (TablaSinPropietario == QLatin1String(tabla))
            return QString::fromLatin1(perfil);
    return QString();
}

// Before the data module exists no field counts as hidden.
bool CampoOculto(const QString& Campo)
{
    return ModuloDatos && ModuloDatos->EsCampoNoVisibleUsuarioActual(Campo);
}

// Opens through the TfGENEINIC service when there is one, otherwise through the screens' gateway.
// A standard exception becomes false, so callers have one failure path to handle.
bool AbrirTabla(TZRBTable* Tabla)
{
    try {
        if (TfGENEINIC* servicios = TfGENEINIC::Instancia())
            return servicios->AperturaTablaOK(Tabla);
        return PuertaPantallas().AperturaTablaOK(Tabla);
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace geneCpro

TfGENECPRO::TfGENECPRO(QWidget* Parent) : fw::ui::TForm(Parent)
{
    // The one dialog is reused from run to run, so closing its window must not destroy it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowFlag(Qt::Dialog);
    setObjectName(QStringLiteral("fGENECPRO"));
    SetCaption(QStringLiteral("Listado Programable"));
    CrearComponentes();
}

TfGENECPRO::~TfGENECPRO() = default;

// The dialog is made on demand and has no parent, so its release is left to a routine run when the
// application object is destroyed. That routine is registered once, even if the dialog is freed
// and made again in between.
TfGENECPRO* TfGENECPRO::Instancia()
{
    QPointer<TfGENECPRO>& instancia = geneCpro::InstanciaUnica();
    if (!instancia) {
        static bool registrada = false;
        if (!registrada) {
            qAddPostRoutine(&geneCpro::LiberarAlSalir);
            registrada = true;
        }
        instancia = new TfGENECPRO();
    }
    return instancia.data();
}

// Frees the dialog at once; the next call to Instancia builds a new one. Pointers obtained earlier
// must not be used after this.
void TfGENECPRO::LiberarInstancia()
{
    geneCpro::LiberarAlSalir();
}

// The responder stays set for later runs until it is replaced. ListadoProgramable calls it after
// FormShow, in place of showing the window and waiting.
void TfGENECPRO::SetResponder(TResponder Responder)
{
    geneCpro::Responder() = std::move(Responder);
}

void TfGENECPRO::SetEjecutorListado(TEjecutorListado Ejecutor)
{
    geneCpro::Ejecutor() = std::move(Ejecutor);
}

// Returns a reference to the stored executor, so a caller holding it sees a later
// SetEjecutorListado.
const TfGENECPRO::TEjecutorListado& TfGENECPRO::EjecutorListado()
{
    return geneCpro::Ejecutor();
}

// ------------------------------------------------------------ components

void TfGENECPRO::CrearComponentes()
{
    resize(433, 451);
    auto* principal = new QVBoxLayout(this);
    // Conmutador makes a button that stays down. Its checked state is then the setting itself, as
    // ModoTablaAbierta reads it from pbDatabase_TablaLogica.
    auto boton = [this](const QString& Nombre, const QString& Texto, const QString& Pista, bool Conmutador = false) {
        auto* b = new QToolButton(this);
        b->setObjectName(Nombre);
        b->setText(Texto);
        b->setToolTip(Pista);
        b->setCheckable(Conmutador);
        return b;
    };
    pbGuardar = boton(QStringLiteral("pbGuardar"), QStringLiteral("G"), QStringLiteral("Guardar el formato actual"));
    pbGuardar2_Como = boton(QStringLiteral("pbGuardar2_Como"), QStringLiteral("GC"),
                            QStringLiteral("Guardar el formato actual como..."));
    pbEliminar = boton(QStringLiteral("pbEliminar"), QStringLiteral("E"), QStringLiteral("Eliminar el formato"));
    pbRestablecer_Standard = boton(QStringLiteral("pbRestablecer_Standard"), QStringLiteral("R"),
                                   QStringLiteral("Recuperar el formato estándar por defecto"));
    pbFont = boton(QStringLiteral("pbFont"), QStringLiteral("F"),
                   QStringLiteral("Cambio de Tipo de Letra (Pantalla e Impresora)"));
    pbDatabase_TablaLogica =
        boton(QStringLiteral("pbDatabase_TablaLogica"), QStringLiteral("T"),
              QStringLiteral("Activar el origen de datos desde la Tabla Física/Lógica de la Base de Datos"), true);
    pbExcel_Exportar = boton(QStringLiteral("pbExcel_Exportar"), QStringLiteral("X"),
                             QStringLiteral("Exportar los datos a una Hoja Excel"), true);
    auto* barra = new QHBoxLayout();
    for (QToolButton* b : {pbGuardar, pbGuardar2_Como, pbEliminar, pbRestablecer_Standard, pbFont,
                           pbDatabase_TablaLogica, pbExcel_Exportar})
        barra->addWidget(b);
    barra->addStretch();
    principal->addLayout(barra);
    // Handlers are named as text, which the compiler does not check: renaming one of these methods
    // means changing its string here too.
    ConectarBoton(pbGuardar, QStringLiteral("pbGuardarClick"));
    ConectarBoton(pbGuardar2_Como, QStringLiteral("pbGuardar2_ComoClick"));
    ConectarBoton(pbEliminar, QStringLiteral("pbEliminarClick"));
    ConectarBoton(pbRestablecer_Standard, QStringLiteral("pbRestablecer_StandardClick"));
    ConectarBoton(pbDatabase_TablaLogica, QStringLiteral("pbDatabase_TablaLogicaClick"));
    ConectarBoton(pbFont, QStringLiteral("pbFontClick"));

    auto* cabecera = new QGridLayout();
    NombreFormato = new QComboBox(this);
    NombreFormato->setObjectName(QStringLiteral("NombreFormato"));
    // Editable so that a new name can be typed; pbGuardar2_ComoClick proposes whatever text stands
    // here.
    NombreFormato->setEditable(true);
    NombreFormato->setToolTip(QStringLiteral("Seleccione el formato a utilizar"));
    Titulo = new QLineEdit(this);
    Titulo->setObjectName(QStringLiteral("Titulo"));
    Titulo->setToolTip(QStringLiteral("Introduzca aquí el título del listado"));
    cabecera->addWidget(new QLabel(QStringLiteral("Nombre del Formato"), this), 0, 0);
    cabecera->addWidget(NombreFormato, 0, 1);
    DBNavigator1 = new fw::ui::TDBNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setToolTip(QStringLiteral("Navegador de Formatos"));
    // Deleting goes through pbEliminarClick, which asks its own question; the navigator's delete
    // button is hidden below.
    DBNavigator1->ConfirmDelete = false;
    cabecera->addWidget(DBNavigator1, 0, 2);
    cabecera->addWidget(new QLabel(QStringLiteral("Título del Listado"), this), 1, 0);
    cabecera->addWidget(Titulo, 1, 1);
    principal->addLayout(cabecera);
    // QComboBox emits activated for the user's choice and not for changes made by code, so filling
    // the box while loading does not come back here.
    connect(NombreFormato, &QComboBox::activated, this,
            [this] { fw::ui::InvocarMetodo(this, QStringLiteral("NombreFormatoChange"), NombreFormato); });

    // Must come before the data components below: it creates DBGrid1, which is tied to DataSource1
    // at the end of this method.
    CrearPaginas();
    principal->addWidget(PageControl1, 1);

    auto* formato = new QGroupBox(QStringLiteral("Formato"), this);
    auto* lf = new QHBoxLayout(formato);
    cbTamanio = new QComboBox(formato);
    cbTamanio->setObjectName(QStringLiteral("cbTamanio"));
    cbTamanio->addItems({QStringLiteral("A3"), QStringLiteral("A4")});
    cbTamanio->setCurrentText(QStringLiteral("A4"));
    cbApaisado = new QCheckBox(QStringLiteral("Apaisado"), formato);
    cbApaisado->setObjectName(QStringLiteral("cbApaisado"));
    lf->addWidget(new QLabel(QStringLiteral("Tamaño"), formato));
    lf->addWidget(cbTamanio);
    lf->addWidget(cbApaisado);
    auto* opciones = new QGroupBox(QStringLiteral("Opciones"), this);
    auto* lo = new QHBoxLayout(opciones);
    VisualizacionPrevia = new QCheckBox(QStringLiteral("Visualización Previa"), opciones);
    VisualizacionPrevia->setObjectName(QStringLiteral("VisualizacionPrevia"));
    VisualizacionPrevia->setChecked(true);
    cbClasificado = new QCheckBox(QStringLiteral("Clasificado"), opciones);
    cbClasificado->setObjectName(QStringLiteral("cbClasificado"));
    cbClasificado->setChecked(true);
    cbClasificado->setToolTip(QStringLiteral("Clasificar el listado por los campos seleccionados"));
    LimitarPalabras = new QCheckBox(QStringLiteral("Limitar Palabras"), opciones);
    LimitarPalabras->setObjectName(QStringLiteral("LimitarPalabras"));
    LimitarPalabras->setToolTip(QStringLiteral("Limitar las palabras al tamaño del campo"));
    lo->addWidget(VisualizacionPrevia);
    lo->addWidget(cbClasificado);
    lo->addWidget(LimitarPalabras);
    auto* grupos = new QHBoxLayout();
    grupos->addWidget(formato);
    grupos->addWidget(opciones);
    principal->addLayout(grupos);

    pbConforme = new QPushButton(QStringLiteral("Conforme"), this);
    pbConforme->setObjectName(QStringLiteral("pbConforme"));
    pbConforme->setDefault(true);
    pbSalir = new QPushButton(QStringLiteral("&Salir "), this);
    pbSalir->setObjectName(QStringLiteral("pbSalir"));
    auto* pie = new QHBoxLayout();
    pie->addStretch();
    pie->addWidget(pbConforme);
    pie->addWidget(pbSalir);
    principal->addLayout(pie);
    ConectarBoton(pbConforme, QStringLiteral("pbConformeClick"));
    ConectarBoton(pbSalir, QStringLiteral("pbSalirClick"));

    // A row of FORMLIST is one stored format: Prefijo says which table it belongs to, Nombre names
    // it, and Titulo, ListaSeleccionado and ListaFiltrosSQL hold the design. DSFormList joins it
    // to the navigator, whose buttons therefore move this table's cursor.
    FormList = new TZRBTable(this);
    FormList->setObjectName(QStringLiteral("FormList"));
    FormList->SetDatabaseName(QStringLiteral("ZRBPDX"));
    FormList->SetTableName(QStringLiteral("FORMLIST"));
    DSFormList = new TZRBDataSource(this);
    DSFormList->setObjectName(QStringLiteral("DSFormList"));
    DSFormList->SetDataSet(FormList);
    DBNavigator1->SetDataSource(DSFormList);
    // The navigator moves among the formats: first, prior, next, last; the
    // format reached is loaded once the move is made (the navigator's own
    // handling of the click comes first).
    using fw::ui::TNavigateBtn;
    // Formats are added, changed and deleted by the form's own buttons, whose handlers fill in
    // Prefijo and the lists; the navigator keeps just its moves. Boton may give null, hence the
    // test.
    for (const TNavigateBtn b : {TNavigateBtn::nbInsert, TNavigateBtn::nbDelete, TNavigateBtn::nbEdit,
                                 TNavigateBtn::nbPost, TNavigateBtn::nbCancel, TNavigateBtn::nbRefresh})
        if (QToolButton* boton = DBNavigator1->Boton(b))
            boton->hide();
    for (const TNavigateBtn b : {TNavigateBtn::nbFirst, TNavigateBtn::nbPrior, TNavigateBtn::nbNext, TNavigateBtn::nbLast})
        if (QToolButton* boton = DBNavigator1->Boton(b))
            connect(boton, &QToolButton::clicked, this, [this] {
                ActivarPagina(TabSeleccion);
                CargarFormato(this);
            });
    // Used in query mode: it opens the listed table a second time to supply the fields, while the
    // grid is attached to Query1. In the other mode the caller's table plays both parts.
    LaTabla = new TZRBTable(this);
    LaTabla->setObjectName(QStringLiteral("LaTabla"));
    LaTabla->SetDatabaseName(QStringLiteral("ZRBPDX"));
    Query1 = new TZRBQuery(this);
    Query1->setObjectName(QStringLiteral("Query1"));
    Temporal = new TZRBTable(this);
    Temporal->setObjectName(QStringLiteral("Temporal"));
    Temporal->Mostrar100Percent = true;
    // Has no data set yet: ListadoProgramable attaches the caller's table or Query1 at the start
    // of a run, and Cerrar detaches it.
    DataSource1 = new TZRBDataSource(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DBGrid1->SetDataSource(DataSource1);
}

void TfGENECPRO::CrearPaginas()
{
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    TabSeleccion = new QWidget(PageControl1);
    TabSeleccion->setObjectName(QStringLiteral("TabSeleccion"));
    auto* ls = new QGridLayout(TabSeleccion);
    LBDisponible = new QListWidget(TabSeleccion);
    LBDisponible->setObjectName(QStringLiteral("LBDisponible"));
    LBDisponible->setSelectionMode(QAbstractItemView::ExtendedSelection);
    LBDisponible->setDragEnabled(true);
    LBSeleccionado = new QListWidget(TabSeleccion);
    LBSeleccionado->setObjectName(QStringLiteral("LBSeleccionado"));
    LBSeleccionado->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* pasar = new QPushButton(QStringLiteral(">"), TabSeleccion);
    auto* quitar = new QPushButton(QStringLiteral("<"), TabSeleccion);
    connect(pasar, &QPushButton::clicked, this, [this] { AgregarSeleccionados(); });
    connect(quitar, &QPushButton::clicked, this, [this] { QuitarSeleccionados(); });
    // The clicked item need not be passed on: the click has normally selected it already, and the
    // method works from the selection.
    connect(LBDisponible, &QListWidget::itemDoubleClicked, this, [this] { AgregarSeleccionados(); });
    connect(LBSeleccionado, &QListWidget::itemDoubleClicked, this, [this] { QuitarSeleccionados(); });
    ls->addWidget(new QLabel(QStringLiteral("Campos Disponibles"), TabSeleccion), 0, 0);
    ls->addWidget(new QLabel(QStringLiteral("Campos Seleccionados"), TabSeleccion), 0, 2);
    ls->addWidget(LBDisponible, 1, 0, 2, 1);
    ls->addWidget(pasar, 1, 1);
    ls->addWidget(quitar, 2, 1);
    ls->addWidget(LBSeleccionado, 1, 2, 2, 1);
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("PopupMenu1"));
    // Manejador is copied into the slot because the action fires long after this lambda's
    // parameters are gone.
    auto accion = [this, menu](const QString& Nombre, const QString& Texto, const QString& Manejador) {
        QAction* a = menu->addAction(Texto);
        a->setObjectName(Nombre);
        connect(a, &QAction::triggered, this, [this, Manejador] { fw::ui::InvocarMetodo(this, Manejador, nullptr); });
    };
    accion(QStringLiteral("BorrarFiltros1"), QStringLiteral("&Borrar filtros"), QStringLiteral("BorrarFiltros1Click"));
    accion(QStringLiteral("DeseleccionarTodos1"), QStringLiteral("&Deseleccionar Todos los Campos Seleccionados"),
           QStringLiteral("DeseleccionarTodos1Click"));
    accion(QStringLiteral("SeleccionarTodos1"), QStringLiteral("&Seleccionar Todos los Campos Disponibles"),
           QStringLiteral("SeleccionarTodos1Click"));
    // The menu belongs to the whole form. The position arrives in the form's coordinates and popup
    // wants screen ones, hence mapToGlobal.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& p) { menu->popup(mapToGlobal(p)); });

    TabDesdeHasta = new QWidget(PageControl1);
    TabDesdeHasta->setObjectName(QStringLiteral("TabDesdeHasta"));
    auto* lr = new QVBoxLayout(TabDesdeHasta);
    // Starts without rows; ReconstruirRangos gives it one per field of the table at each load.
    StringGrid1 = new QTableWidget(0, 3, TabDesdeHasta);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setHorizontalHeaderLabels({QStringLiteral("Campo"), QStringLiteral("Desde"), QStringLiteral("Hasta")});
    StringGrid1->verticalHeader()->hide();
    lr->addWidget(StringGrid1);

    TabFiltros = new QWidget(PageControl1);
    TabFiltros->setObjectName(QStringLiteral("TabFiltros"));
    auto* lfi = new QGridLayout(TabFiltros);
    ListaCamposFiltros = new QComboBox(TabFiltros);
    ListaCamposFiltros->setObjectName(QStringLiteral("ListaCamposFiltros"));
    Operador = new QComboBox(TabFiltros);
    Operador->setObjectName(QStringLiteral("Operador"));
    Operador->addItems({QStringLiteral("="), QStringLiteral("<>"), QStringLiteral(">"), QStringLiteral(">="),
                        QStringLiteral("<"), QStringLiteral("<=")});
    Valor = new QLineEdit(TabFiltros);
    Valor->setObjectName(QStringLiteral("Valor"));
    pbAgregar = new QPushButton(QStringLiteral("&Agregar"), TabFiltros);
    pbAgregar->setObjectName(QStringLiteral("pbAgregar"));
    pbAgregar->setToolTip(QStringLiteral("Agregar el filtro a la lista"));
    MemoFiltros = new QPlainTextEdit(TabFiltros);
    MemoFiltros->setObjectName(QStringLiteral("MemoFiltros"));
    lfi->addWidget(new QLabel(QStringLiteral("Campo"), TabFiltros), 0, 0);
    lfi->addWidget(new QLabel(QStringLiteral("Operador"), TabFiltros), 0, 1);
    lfi->addWidget(new QLabel(QStringLiteral("Valor"), TabFiltros), 0, 2);
    lfi->addWidget(ListaCamposFiltros, 1, 0);
    lfi->addWidget(Operador, 1, 1);
    lfi->addWidget(Valor, 1, 2);
    lfi->addWidget(pbAgregar, 1, 3);
    lfi->addWidget(new QLabel(QStringLiteral("Filtros"), TabFiltros), 2, 0);
    lfi->addWidget(MemoFiltros, 3, 0, 1, 4);
    ConectarBoton(pbAgregar, QStringLiteral("pbAgregarClick"));

    TabAjustar = new QWidget(PageControl1);
    TabAjustar->setObjectName(QStringLiteral("TabAjustar"));
    auto* la = new QGridLayout(TabAjustar);
    DBGrid1 = new fw::ui::TDBGrid(TabAjustar);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setToolTip(
        QStringLiteral("Utilice el ratón para ajustar la posición y el tamaño proporcional de las columnas"));
    // Keeps a click or key from opening a cell editor. With the open table as source, the rows
    // shown are the caller's own.
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->horizontalHeader()->setSectionsMovable(true);
    FormatoFicha = new QCheckBox(QStringLiteral("Formato Ficha"), TabAjustar);
    FormatoFicha->setObjectName(QStringLiteral("FormatoFicha"));
    SepararPorPaginas = new QCheckBox(QStringLiteral("Separar por Página"), TabAjustar);
    SepararPorPaginas->setObjectName(QStringLiteral("SepararPorPaginas"));
    NumeroColumnasFicha = new QSpinBox(TabAjustar);
    NumeroColumnasFicha->setObjectName(QStringLiteral("NumeroColumnasFicha"));
    // Raising the minimum to 1 also lifts the starting value from 0 to 1, so no setValue is
    // needed.
    NumeroColumnasFicha->setRange(1, 10);
    NumeroLineasMemoFicha = new QSpinBox(TabAjustar);
    NumeroLineasMemoFicha->setObjectName(QStringLiteral("NumeroLineasMemoFicha"));
    NumeroLineasMemoFicha->setRange(1, 50);
    NumeroLineasMemoFicha->setValue(3);
    la->addWidget(DBGrid1, 0, 0, 1, 6);
    la->addWidget(FormatoFicha, 1, 0);
    la->addWidget(SepararPorPaginas, 1, 1);
    la->addWidget(new QLabel(QStringLiteral("Columnas"), TabAjustar), 1, 2);
    la->addWidget(NumeroColumnasFicha, 1, 3);
    la->addWidget(new QLabel(QStringLiteral("Líneas Memo"), TabAjustar), 1, 4);
    la->addWidget(NumeroLineasMemoFicha, 1, 5);
    connect(FormatoFicha, &QCheckBox::toggled, this,
            [this] { fw::ui::InvocarMetodo(this, QStringLiteral("FormatoFichaClick"), FormatoFicha); });
    // The box starts unchecked and toggled fires on changes alone, so the handler is called once
    // by hand to disable the controls that depend on it. They must exist by now.
    FormatoFichaClick(FormatoFicha);

    PageControl1->addTab(TabSeleccion, QStringLiteral("Selección"));
    PageControl1->addTab(TabDesdeHasta, QStringLiteral("Desde-Hasta"));
    PageControl1->addTab(TabFiltros, QStringLiteral("Filtros"));
    PageControl1->addTab(TabAjustar, QStringLiteral("Ajustar"));
    // Connected after the pages are added: adding the first one already emits currentChanged, and
    // CambioPagina would then run before the tables and data sources exist.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int i) { CambioPagina(i); });
}

// ------------------------------------------------------------ entry

bool TfGENECPRO::ModoTablaAbierta() const
{
    // The mode lives in the button alone. As the dialog is reused, the next run starts in the mode
    // the last one left.
    return pbDatabase_TablaLogica->isChecked();
}

QString TfGENECPRO::PrefijoFormato() const
{
    // The prefix groups a table's formats in FORMLIST. The alternative name wins, letting one
    // table keep separate sets. Either is cut to 20 characters, so a name of 25 keeps its first
    // 20. The same value limits FormList and is written into new rows; the two must agree or a
    // saved format would not be found again.
    if (!NombreTablaAlternativo.isEmpty())
        return NombreTablaAlternativo.left(20);
    const QString tabla =
        ModoTablaAbierta() || !LaTabla ? (TablaOrigen ? TablaOrigen->TableName() : QString()) : LaTabla->TableName();
    return geneCpro::NombreSinPropietario(tabla).left(20);
}

void TfGENECPRO::ListadoProgramable(TZRBTable* Tabla, const QString& NombreTablaAlt, const QString& Opciones,
                                    const QString& TituloListado)
{
    // Returning before anything is touched leaves the dialog as it was.
    if (!Tabla)
        return;
    TituloListadoPorDefecto = TituloListado;
    // Sorting is the default; the word anywhere in Opciones leaves the available fields in the
    // table's own order.
    OrdenarDisponibles = !Opciones.contains(QLatin1String("CamposOrdenadosOFF"));
    TablaOrigen = Tabla;
    FormList->Close();
    NombreTablaAlternativo = NombreTablaAlt;

    if (ModoTablaAbierta()) {
        // Kept so that Cerrar can put them back when the run ends in this mode.
        FiltrosAnteriores = Tabla->Filter();
        FiltrosAnterioresCalculados = Tabla->FiltroCalculado();
        FilteredAnterior = Tabla->Filtered();
        // Columns left from an earlier listing may name fields this table lacks, so they go before
        // the table is attached.
        DBGrid1->SetColumns({});
        DataSource1->SetDataSet(Tabla);
    } else {
        DataSource1->SetDataSet(Query1);
        // Cerrar leaves this table open, so it may still stand on the one from an earlier run; it
        // is closed before its name changes.
        LaTabla->Close();
        LaTabla->SetTableName(ModuloDatos ? ModuloDatos->NombreTablaReal(Tabla->TableName()) : Tabla->TableName());
        if (!geneCpro::AbrirTabla(LaTabla)) {
            MensajeAviso(QStringLiteral("¡No ha sido posible abrir las tablas!"));
            return;
        }
    }
    if (!geneCpro::AbrirTabla(FormList)) {
        MensajeAviso(QStringLiteral("¡No ha sido posible abrir las tablas!"));
        return;
    }
    const QString prefijo = PrefijoFormato();
    // A range with equal ends leaves just the rows whose prefix is this one, so the name list and
    // the navigator stay within this table's formats.
    FormList->SetRange({prefijo}, {prefijo});
    FormList->First();
    // A second call while the dialog is up must not start another event loop inside the first. The
    // outer call is still waiting and will do the closing.
    if (fMostrando) {
        // The source button called again on the same table: reload.
        CargarFormato(this);
        return;
    }

    // Set before the form loads and waits, so that a call made from one of its handlers takes the
    // branch above.
    fMostrando = true;
    FormShow(this);
    // A responder comes before the window and runs to its end here. With neither a responder nor a
    // user, the run goes straight on to Cerrar.
    if (const TResponder& responder = geneCpro::Responder()) {
        responder(*this);
    } else if (!fw::ui::TMessageService::SinUsuario()) {
        // Modality takes effect when a window is shown, so it has to be set before show.
        setWindowModality(Qt::ApplicationModal);
        show();
        raise();
        activateWindow();
        QEventLoop bucle;
        // bucle lives on this stack frame. FormClose reaches it through fBucle, which is cleared
        // right after exec so that it never points at a loop that is gone.
        fBucle = &bucle;
        bucle.exec();
        fBucle = nullptr;
    }
    Cerrar();
}

void TfGENECPRO::FormShow(QObject*)
{
    // The names go in first, since filling the box clears its text and CargarFormato then writes
    // the current format's name. The cursor is kept, so the format loaded is the first one.
    RellenarNombresFormato();
    fModoEstandar = false;
    CargarFormato(this);
    // Going back to the first page must not run CambioPagina, so the signal is held and the
    // previous page is recorded by hand.
    const QSignalBlocker bloqueo(PageControl1);
    PageControl1->setCurrentWidget(TabSeleccion);
    fPaginaAnterior = PageControl1->currentIndex();
}

void TfGENECPRO::Cerrar()
{
    if (ModoTablaAbierta() && TablaOrigen) {
        // The caller's table gives its columns back to its own form.
        for (TField* f : TablaOrigen->Fields())
            f->Tag = 0;
        // Filtering is off while both filter texts are replaced and gets its old state last, so
        // the table is not filtered by a mix of new and old conditions. A failure is told and the
        // rest of the closing still takes place.
        try {
            TablaOrigen->SetFiltered(false);
            TablaOrigen->SetFilter(FiltrosAnteriores);
            TablaOrigen->SetFiltroCalculado(FiltrosAnterioresCalculados);
            TablaOrigen->SetFiltered(FilteredAnterior);
        } catch (const std::exception&) {
            MensajeAviso(QStringLiteral("¡No ha sido posible restaurar los filtros de la tabla!"));
        }
    }
    EliminarTemporal();
    // The listing's rows stay open: a preview shown from here prepares the
    // report again for its prints and exports after the designer is gone.
    DataSource1->SetDataSet(nullptr);
    FormList->Close();
    // From here ListadoProgramable treats a call as a new run. The window is hidden, not
    // destroyed.
    fMostrando = false;
    hide();
}

// Merely ends the wait: the clean-up is in Cerrar, which ListadoProgramable calls once exec
// returns. Under a responder there is no loop and this does nothing.
void TfGENECPRO::FormClose()
{
    if (fBucle)
        fBucle->quit();
}

void TfGENECPRO::closeEvent(QCloseEvent* Evento)
{
    FormClose();
    // The event is refused so that Qt does not close the window itself; Cerrar hides it after
    // restoring the caller's table.
    Evento->ignore();
}

void TfGENECPRO::pbSalirClick(QObject*)
{
    FormClose();
}

void TfGENECPRO::BuscarDatosDBEdit(QObject*) { }

// The button has already changed state when its click arrives, so ModoTablaAbierta answers with
// the new mode. While the dialog is up the call rebinds the data, reloads and returns.
void TfGENECPRO::pbDatabase_TablaLogicaClick(QObject*)
{
    // The same table again in the other mode.
    if (TablaOrigen)
        ListadoProgramable(TablaOrigen, QString(), QString(), QString());
}

// ------------------------------------------------------------ loading

void TfGENECPRO::RellenarNombresFormato()
{
    // Holds the box's signals while its items are replaced, so listeners do not see the passing
    // states.
    const QSignalBlocker bloqueo(NombreFormato);
    NombreFormato->clear();
    if (!FormList->Active())
        return;
    // Reading the names walks the whole table, so the current format is marked and returned to.
    // Without a valid mark the cursor ends on the first row.
    const fw::dataset::TBookmark marca = FormList->GetBookmark();
    QStringList nombres;
    for (FormList->First(); !FormList->Eof(); FormList->Next())
        nombres << FormList->FieldByName(QStringLiteral("Nombre"))->AsString();
    NombreFormato->addItems(nombres);
    if (marca.IsValid())
        FormList->GotoBookmark(marca);
    else
        FormList->First();
}

// Moves the cursor as well as answering: on true, the format found is the current row that
// loading, saving and deleting work on.
bool TfGENECPRO::SituarFormato(const QString& Nombre)
{
    return FormList->Active() && FormList->Locate(QStringLiteral("Nombre"), Nombre);
}

void TfGENECPRO::CargarFormato(QObject*)
{
    using namespace geneCpro;
    // False for a table with no stored formats, which leads to the default design further down.
    const bool hayFormato = FormList->Active() && !FormList->IsEmpty();
    {
        const QSignalBlocker bloqueo(NombreFormato);
        NombreFormato->setCurrentText(hayFormato ? FormList->FieldByName(QStringLiteral("Nombre"))->AsString()
                                                 : QString());
    }
    // ListaCampos, ListaTiposCampo and ListaClasesCampo run in parallel: an index means the same
    // field in the three, so whatever adds to one must add to the others.
    ListaCampos.clear();
    ListaCamposGA.clear();
    ListaTiposCampo.clear();
    ListaClasesCampo.clear();
    LBDisponible->clear();

    TDataSet* origen = ModoTablaAbierta() ? static_cast<TDataSet*>(TablaOrigen) : LaTabla;
    QStringList disponibles;
    QStringList filtrables;
    for (const TField* campo : origen->Fields()) {
        const QString nombre = campo->FieldName();
        // Fields the user may not see are dropped here, which keeps them out of the available,
        // filter and range lists alike. GENEMLISLinea is skipped whatever its case.
        if (CampoOculto(nombre) || nombre.compare(QLatin1String("GENEMLISLinea"), Qt::CaseInsensitive) == 0)
            continue;
        disponibles << nombre;
        QString tipo;
        NombreTipoCampo(campo->DataType(), tipo);
        ListaCampos << nombre;
        ListaTiposCampo << nombre + u'=' + tipo;
        ListaClasesCampo << (campo->FieldKind() == fw::dataset::TFieldKind::Calculated ? QStringLiteral("Calculado")
                                                                                       : QStringLiteral("Data"));
        // Calculated fields are not offered for filters when the caller's open table is the
        // source; in query mode they are.
        if (!ModoTablaAbierta() || !campo->Calculated())
            filtrables << nombre;
    }
    // The analysis-group columns (query mode) come with the table's
    // profile: GA_ and the category without blanks.
    NombreTablaGA.clear();
    // Emptied just above, so in open-table mode, or for a table without a profile, NombreTablaGA
    // stays empty and no group columns follow.
    if (!ModoTablaAbierta() && ModuloDatos) {
        const QString tablaGA = NombreSinPropietario(TablaOrigen->TableName()).toUpper();
        const QString perfil = PerfilGruposAnalisis(tablaGA);
        if (!perfil.isEmpty()) {
            NombreTablaGA = tablaGA;
            for (const QString& categoria : LineasTexto(ModuloDatos->ListaCategoriasGAPerfil(perfil)))
                if (!categoria.trimmed().isEmpty())
                    ListaCamposGA << categoria.trimmed();
        }
    }
    for (const QString& categoria : ListaCamposGA) {
        // remove changes the string in place, so it works on a copy and ListaCamposGA keeps the
        // category as written: "Zona Norte" stays there and gives the column GA_ZonaNorte. These
        // columns can be selected and given ranges but are not added to the filter box.
        QString columna = QStringLiteral("GA_") + QString(categoria).remove(u' ');
        disponibles << columna;
        ListaCampos << columna;
        ListaTiposCampo << columna + QStringLiteral("=ftString");
        ListaClasesCampo << QStringLiteral("Data");
    }
    LBDisponible->addItems(disponibles);
    // Sorts the list box alone. disponibles keeps the table's order, and that is the order the
    // default design uses.
    if (OrdenarDisponibles)
        LBDisponible->sortItems();
    ListaCamposFiltros->clear();
    ListaCamposFiltros->addItems(filtrables);
    Valor->clear();

    // The default design selects the available fields in full, group columns included, with no
    // filter. It serves a table without formats and the request of pbRestablecer_StandardClick.
    if (!hayFormato || fModoEstandar) {
        QString tabla = ModoTablaAbierta() ? TablaOrigen->TableName() : LaTabla->TableName();
        Titulo->setText(!TituloListadoPorDefecto.isEmpty()
                            ? TituloListadoPorDefecto
                            : QStringLiteral("Listado programable de la tabla ") + NombreSinPropietario(tabla));
        SetCamposSeleccionados(disponibles);
        MemoFiltros->clear();
    } else {
        Titulo->setText(FormList->FieldByName(QStringLiteral("Titulo"))->AsString());
        QStringList elegidos;
        for (const QString& linea :
             LineasTexto(FormList->FieldByName(QStringLiteral("ListaSeleccionado"))->AsString())) {
            const QString campo = linea.trimmed();
            // A field the table lost, or one the user may not see, is left.
            const qsizetype i = disponibles.indexOf(campo, 0);
            bool esta = i >= 0;
            if (!esta)
                for (const QString& d : disponibles)
                    esta = esta || d.compare(campo, Qt::CaseInsensitive) == 0;
            if (esta && !CampoOculto(campo))
                elegidos << campo;
        }
        SetCamposSeleccionados(elegidos);
        QString filtro = FormList->FieldByName(QStringLiteral("ListaFiltrosSQL"))->AsString();
        // Stored filters end their lines in CR LF and the editor works with LF; TextoFiltroMemo
        // makes the opposite change when saving.
        filtro.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        MemoFiltros->setPlainText(filtro);
    }
    // The request for the default design holds for one load; the next one reads the stored format
    // again.
    fModoEstandar = false;
    // Comes last because it needs the finished ListaCampos. Ranges are not part of a format, so a
    // load leaves them blank.
    ReconstruirRangos();
}

void TfGENECPRO::ReconstruirRangos()
{
    StringGrid1->clearContents();
    StringGrid1->setRowCount(static_cast<int>(ListaCampos.size()));
    for (int i = 0; i < ListaCampos.size(); ++i) {
        QString abreviado;
        AbreviarNombre(ListaCampos.at(i), 1, abreviado);
        auto* campo = new QTableWidgetItem(ModuloDatos ? ModuloDatos->GetMsgIdioma(abreviado) : abreviado);
        // The visible text is shortened and may be translated, so the real field name travels with
        // the cell as user data.
        campo->setData(Qt::UserRole, ListaCampos.at(i));
        campo->setFlags(campo->flags() & ~Qt::ItemIsEditable);
        StringGrid1->setItem(i, 0, campo);
        // The cells get empty items because QTableWidget returns null for a cell that was never
        // given one. The grid owns the items.
        StringGrid1->setItem(i, 1, new QTableWidgetItem());
        StringGrid1->setItem(i, 2, new QTableWidgetItem());
    }
}

QStringList TfGENECPRO::CamposSeleccionados() const
{
    QStringList campos;
    // The order of the list box is the order of the columns, and it is what gets saved.
    for (int i = 0; i < LBSeleccionado->count(); ++i)
        campos << LBSeleccionado->item(i)->text();
    return campos;
}

void TfGENECPRO::SetCamposSeleccionados(const QStringList& Campos)
{
    LBSeleccionado->clear();
    LBSeleccionado->addItems(Campos);
}

void TfGENECPRO::AgregarSeleccionados()
{
    // Newly picked fields go to the end and ones already chosen are not repeated: with B chosen,
    // picking A, B and C gives B, A, C.
    QStringList elegidos = CamposSeleccionados();
    for (int i = 0; i < LBDisponible->count(); ++i)
        if (LBDisponible->item(i)->isSelected() && !elegidos.contains(LBDisponible->item(i)->text()))
            elegidos << LBDisponible->item(i)->text();
    SetCamposSeleccionados(elegidos);
}

void TfGENECPRO::QuitarSeleccionados()
{
    // Runs from the last row up, since taking an item shifts those below it. takeItem hands the
    // item over, so it has to be deleted here.
    for (int i = LBSeleccionado->count() - 1; i >= 0; --i)
        if (LBSeleccionado->item(i)->isSelected())
            delete LBSeleccionado->takeItem(i);
}

void TfGENECPRO::NombreFormatoChange(QObject*)
{
    // A name that is not stored changes nothing and stays in the box, ready to be proposed by
    // "Guardar como".
    if (!SituarFormato(NombreFormato->currentText()))
        return;
    ActivarPagina(TabSeleccion);
    CargarFormato(this);
}

void TfGENECPRO::pbFontClick(QObject*)
{
    // The grid's font is the one the listing prints with.
    QFont fuente = DBGrid1->font();
    // fuente is a copy, so the grid keeps its font unless ElegirFuente returns true.
    if (fw::salidasConsultas::ElegirFuente(this, fuente))
        DBGrid1->setFont(fuente);
}

void TfGENECPRO::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    // Plain F1 alone asks for help; the keypad flag is ignored, but Shift, Ctrl or Alt send the
    // key on to the base form. Zeroing Key marks it as used.
    if (Key == Qt::Key_F1 && (Shift & ~Qt::KeypadModifier) == Qt::NoModifier) {
        Key = 0;
        PuertaPantallas().MostrarAyuda(windowTitle());
        return;
    }
    fw::ui::TForm::FormKeyDown(Key, Shift);
}

void TfGENECPRO::FormatoFichaClick(QObject*)
{
    const bool ficha = FormatoFicha->isChecked();
    NumeroColumnasFicha->setEnabled(ficha);
    NumeroLineasMemoFicha->setEnabled(ficha);
    SepararPorPaginas->setEnabled(ficha);
    // Page separation follows the card format each time it is switched, though the user may then
    // untick it. Leaving the card format also returns the columns to 1 and the memo lines to 3.
    SepararPorPaginas->setChecked(ficha);
    if (!ficha) {
        NumeroColumnasFicha->setValue(1);
        NumeroLineasMemoFicha->setValue(3);
    }
}

void TfGENECPRO::BorrarFiltros1Click(QObject*)
{
    // Empties the editor and not the stored format, which changes when it is saved.
    MemoFiltros->clear();
}

void TfGENECPRO::DeseleccionarTodos1Click(QObject*)
{
    LBSeleccionado->clear();
}

void TfGENECPRO::SeleccionarTodos1Click(QObject*)
{
    // Replaces the selection instead of adding to it, so an order arranged earlier is lost: the
    // fields come in the order of the available list, alphabetical when it is sorted.
    QStringList todos;
    for (int i = 0; i < LBDisponible->count(); ++i)
        todos << LBDisponible->item(i)->text();
    SetCamposSeleccionados(todos);
}

// ------------------------------------------------------------ formats

QString TfGENECPRO::TextoFiltroMemo() const
{
    // toPlainText separates lines with a single LF, so the replacement cannot double a CR: two
    // lines "A" and "B" become "A", CR LF, "B".
    QString texto = MemoFiltros->toPlainText();
    texto.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return texto;
}

void TfGENECPRO::pbGuardarClick(QObject* Sender)
{
    // Nothing stored yet for the table: saving names a new format.
    if (!FormList->Active() || FormList->IsEmpty()) {
        pbGuardar2_ComoClick(Sender);
        return;
    }
    try {
        // Overwrites the row under the cursor, whatever name is typed in the box; Nombre and
        // Prefijo are left alone. If the row cannot be written, Cancel takes the table out of
        // editing so that it can be moved again.
        FormList->Edit();
        FormList->FieldByName(QStringLiteral("Titulo"))->SetAsString(Titulo->text());
        FormList->FieldByName(QStringLiteral("ListaSeleccionado"))->SetAsString(TextoLineas(CamposSeleccionados()));
        FormList->FieldByName(QStringLiteral("ListaFiltrosSQL"))->SetAsString(TextoFiltroMemo());
        FormList->Post();
    } catch (const std::exception&) {
        FormList->Cancel();
        MensajeAviso(QStringLiteral("¡No ha sido posible grabar el registro!"));
    }
}

void TfGENECPRO::pbGuardar2_ComoClick(QObject*)
{
    QString nombre = NombreFormato->currentText();
    // nombre goes in as the proposal and comes back as the answer. An empty one ends the command
    // with nothing written.
    MensajePedirDato(QStringLiteral("Introduzca el Nombre del Formato:"), nombre);
    if (nombre.isEmpty() || !FormList->Active())
        return;
    try {
        FormList->Append();
        // Has to be the value FormList's range was set with, so that the new row belongs to the
        // formats shown.
        FormList->FieldByName(QStringLiteral("Prefijo"))->SetAsString(PrefijoFormato());
        FormList->FieldByName(QStringLiteral("Nombre"))->SetAsString(nombre);
        FormList->FieldByName(QStringLiteral("Titulo"))->SetAsString(Titulo->text());
        FormList->FieldByName(QStringLiteral("ListaSeleccionado"))->SetAsString(TextoLineas(CamposSeleccionados()));
        FormList->FieldByName(QStringLiteral("ListaFiltrosSQL"))->SetAsString(TextoFiltroMemo());
        FormList->Post();
    } catch (const std::exception&) {
        FormList->Cancel();
        MensajeAviso(QStringLiteral("¡Ya existe el formato!"));
        return;
    }
    // The box is refilled first, which clears its text and leaves the cursor where it was; then
    // the new format is made current and its name written. The editors already show it, so no load
    // is needed.
    RellenarNombresFormato();
    SituarFormato(nombre);
    const QSignalBlocker bloqueo(NombreFormato);
    NombreFormato->setCurrentText(nombre);
}

void TfGENECPRO::pbEliminarClick(QObject*)
{
    if (!FormList->Active() || FormList->IsEmpty())
        return;
    QString respuesta;
    // "NO" is the proposed answer, and anything other than "SI" counts as a refusal.
    MensajeConfirmacion(QStringLiteral("¿ Esta seguro de querer eliminar el formato actual ?"), QStringLiteral("NO"),
                        respuesta);
    if (respuesta != QLatin1String("SI"))
        return;
    try {
        FormList->Delete();
    } catch (const std::exception&) {
        MensajeAviso(QStringLiteral("¡No ha sido posible grabar el registro!"));
    }
    // Done after a failed delete as well, so the form shows what the table really holds. If the
    // last format is gone, CargarFormato falls back to the default design.
    RellenarNombresFormato();
    FormList->First();
    CargarFormato(this);
}

void TfGENECPRO::pbRestablecer_StandardClick(QObject*)
{
    // CargarFormato uses this mark once and clears it. The cursor does not move and nothing is
    // written, so a later pbGuardarClick would store the default design over the current format.
    fModoEstandar = true;
    CargarFormato(this);
}
