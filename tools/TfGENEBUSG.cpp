// The general search dialog: its components, how it is prepared and shown
// for each search, its settings per user and table, and the search itself
// (the result grid is in TfGENEBUSG_Rejilla.cpp).
#include "tools/TfGENEBUSG.h"

#include "common/services/Aspecto.h"
#include "common/services/TfGENEINIC.h"
#include "data/ContextoDatos.h"
#include "data/FalloSentencia.h"
#include "data/TEstructurasTablas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBQuery.h"
#include "helpers/BasesDatos.h"
#include "helpers/Mensajes.h"
#include "helpers/Textos.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/MemDataSet.h"
#include "platform/db/DbError.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/TDBNavigator.h"
#include "tools/BusquedaGeneral.h"
#include "tools/BusquedaModal.h"
#include "tools/TfGENEBUSG_Interno.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>
#include <utility>

namespace tfgenebusg {

// These names are both the keys of the "name=value" lines in Configuracion and the labels the
// settings editor shows. The stored entry uses the short key ClaveConfiguracion derives from them,
// so changing a name here also touches what users have already saved.
const QString kNumeroMaximo = QStringLiteral("Número Máximo de Registros a Mostrar");
const QString kTiempoEspera = QStringLiteral("Tiempo de Espera Máximo");
const QString kModalidad = QStringLiteral("Modalidad de Búsqueda por Defecto");
const QString kMostrarSiempre = QStringLiteral("Mostrar Resultados Siempre");
const QString kFormatoRejilla = QStringLiteral("Formato de Rejilla");
// One user variable holds the entries of all the tables searched, which is why saving replaces a
// single entry inside its text instead of writing the variable anew.
const QString kVariableConfiguracion = QStringLiteral("DatosBusquedaG");
const QString kNoHaSidoPosible = QStringLiteral("No ha sido posible realizar la búsqueda");

// Matched by position with NombresConfiguracion: the first value, "100", belongs to the first
// name, and so on. A setting added to one list must be added at the same place in the other two,
// or the loops that read them with at(i) run past the end or pair the wrong values.
const QStringList& ValoresPorDefecto()
{
    static const QStringList valores{QStringLiteral("100"), QStringLiteral("5"), QStringLiteral("Auto"),
                                     QStringLiteral("NO"), QStringLiteral("Auto")};
    return valores;
}

const QStringList& ValoresOfrecidos()
{
    static const QStringList valores{QStringLiteral("100,1000,10000,Todos"), QStringLiteral("1,5,15,30,Ilimitado"),
                                     QStringLiteral("Auto,Directa,Comprehensiva,Restrictiva,Limitada,Filtrado"),
                                     QStringLiteral("SI,NO"), QStringLiteral("Auto,Personalizado")};
    return valores;
}

// A function-local static, built at its first use and returned by reference, so that SetResponder
// and EjecutarBusquedaGeneral work on the same object. While it is empty nothing answers the
// dialog in the user's place.
TfGENEBUSG::TResponder& ResponderBusqueda()
{
    static TfGENEBUSG::TResponder responder;
    return responder;
}

// Shared in the same way between SetSeleccionColumna and the F2 choice of a column. When it holds
// a function, that function is asked instead of the option list of the common services.
TfGENEBUSG::TSeleccionColumna& SeleccionColumnaBusqueda()
{
    static TfGENEBUSG::TSeleccionColumna seleccion;
    return seleccion;
}

// A QPointer turns null by itself when the dialog is destroyed, so after Liberar nobody is left
// holding a dangling address.
QPointer<TfGENEBUSG>& InstanciaBusqueda()
{
    static QPointer<TfGENEBUSG> instancia;
    return instancia;
}

// Tries first the two exception types that carry their own text, the engine's and the dataset's;
// anything else gives what(), read in the local 8-bit encoding. The casts are made on pointers, so
// a type that does not match gives null instead of throwing.
QString MotivoErrorBusqueda(const std::exception& e)
{
    if (const auto* b = dynamic_cast<const fw::db::TDbException*>(&e))
        return b->Error.Text;
    if (const auto* d = dynamic_cast<const fw::dataset::TDataSetError*>(&e))
        return d->Texto();
    return QString::fromLocal8Bit(e.what());
}

// The key of the table's entry: a table function is known by its name
// without its arguments.
QString ClaveTablaBusquedaG(const QString& NombreTabla, const QString& TipoObjeto)
{
    // With "Function", a name such as "Lista(1,2)" gives "Lista", so calls with different
    // arguments share one entry of settings. Other object types keep the whole name.
    return TipoObjeto == QLatin1String("Function") ? NombreTabla.section(QLatin1Char('('), 0, 0) : NombreTabla;
}

} // namespace tfgenebusg

using namespace tfgenebusg;

// ---- Creation ----

TfGENEBUSG::TfGENEBUSG(QWidget* Parent) : TForm(Parent)
{
    // One dialog serves the whole run: closing hides it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Both are set before the dialog is first shown, because a change of modality does not act on
    // a window already visible.
    setWindowFlags(Qt::Dialog);
    setWindowModality(Qt::ApplicationModal);
    setObjectName(QStringLiteral("fGENEBUSG"));
    SetCaption(QStringLiteral("Búsqueda General"));
    CrearComponentes();
    // Builds one line per setting, such as "Mostrar Resultados Siempre=NO". The text is kept as
    // ConfiguracionInicial, from which each search starts again and which the settings editor
    // receives as its defaults.
    for (int i = 0; i < NombresConfiguracion().size(); ++i)
        ConfiguracionInicial +=
            NombresConfiguracion().at(i) + QLatin1Char('=') + ValoresPorDefecto().at(i) + QStringLiteral("\r\n");
    Configuracion = LineasTexto(ConfiguracionInicial);
    resize(ScaleValue(760), ScaleValue(480));
}

TfGENEBUSG::~TfGENEBUSG() = default;

// Builds the dialog from top to bottom in the order of the main layout: tools, words, grid,
// footer. The dataset comes before its data source, and that one before the grid and the
// navigator, since each is handed to the next. The signals are connected last, when all the
// widgets exist.
void TfGENEBUSG::CrearComponentes()
{
    auto* principal = new QVBoxLayout(this);
    // Makes a tool button with its name, hint and standard icon but does not place it: a button
    // made here still has to be added to a layout by the caller.
    auto boton = [this](QWidget* Padre, const QString& Nombre, const QString& Pista, QStyle::StandardPixmap Icono) {
        auto* b = new QToolButton(Padre);
        b->setObjectName(Nombre);
        b->setToolTip(Pista);
        b->setIcon(style()->standardIcon(Icono));
        return b;
    };

    PanelToolBar = new QWidget(this);
    PanelToolBar->setObjectName(QStringLiteral("PanelToolBar"));
    auto* barra = new QHBoxLayout(PanelToolBar);
    barra->setContentsMargins(0, 0, 0, 0);
    pbConfigurar = boton(PanelToolBar, QStringLiteral("pbConfigurar"), QStringLiteral("Configurar la búsqueda"),
                         QStyle::SP_FileDialogDetailedView);
    pbImprimir = boton(PanelToolBar, QStringLiteral("pbImprimir"),
                       QStringLiteral("Listado Programable del resultado de la búsqueda"), QStyle::SP_FileIcon);
    pbLimpiar =
        boton(PanelToolBar, QStringLiteral("pbLimpiar"),
              QStringLiteral("Limpiar el Texto a Buscar y los Filtros por Campos"), QStyle::SP_DialogResetButton);
    pb_ConmutarBusqueda = new QToolButton(PanelToolBar);
    pb_ConmutarBusqueda->setObjectName(QStringLiteral("pb_ConmutarBusqueda"));
    pb_ConmutarBusqueda->setText(QStringLiteral("C"));
    pb_ConmutarBusqueda->setToolTip(
        QStringLiteral("Conmutar entre búsqueda Directa/Comprehensiva/Restrictiva/Limitada"));
    lbTipoBusqueda = new QLabel(QStringLiteral("Búsqueda Comprehensiva"), PanelToolBar);
    lbTipoBusqueda->setObjectName(QStringLiteral("lbTipoBusqueda"));
    pbAyuda_BusquedaGeneral =
        boton(PanelToolBar, QStringLiteral("pbAyuda_BusquedaGeneral"),
              QStringLiteral("Ver el vídeo de ayuda (Búsqueda General)"), QStyle::SP_DialogHelpButton);
    for (QWidget* w :
         {static_cast<QWidget*>(pbConfigurar), static_cast<QWidget*>(pbImprimir), static_cast<QWidget*>(pbLimpiar),
          static_cast<QWidget*>(pb_ConmutarBusqueda), static_cast<QWidget*>(lbTipoBusqueda)})
        barra->addWidget(w);
    barra->addStretch();
    barra->addWidget(pbAyuda_BusquedaGeneral);
    principal->addWidget(PanelToolBar);

    PanelBuscar = new QWidget(this);
    PanelBuscar->setObjectName(QStringLiteral("PanelBuscar"));
    auto* buscar = new QHBoxLayout(PanelBuscar);
    buscar->setContentsMargins(0, 0, 0, 0);
    auto* etiqueta = new QLabel(QStringLiteral("Texto a buscar"), PanelBuscar);
    TextoABuscar = new QLineEdit(PanelBuscar);
    TextoABuscar->setObjectName(QStringLiteral("TextoABuscar"));
    TextoABuscar->setToolTip(QStringLiteral("Introduzca las palabras que desee separadas por coma"));
    etiqueta->setBuddy(TextoABuscar);
    pbFiltrar = new QPushButton(QStringLiteral("Filtrado por campos"), PanelBuscar);
    pbFiltrar->setObjectName(QStringLiteral("pbFiltrar"));
    pbBuscar = new QPushButton(QStringLiteral("Buscar"), PanelBuscar);
    pbBuscar->setObjectName(QStringLiteral("pbBuscar"));
    pbBuscar->setToolTip(QStringLiteral("Hacer efectiva la búsqueda"));
    buscar->addWidget(etiqueta);
    buscar->addWidget(TextoABuscar, 1);
    buscar->addWidget(pbFiltrar);
    buscar->addWidget(pbBuscar);
    principal->addWidget(PanelBuscar);

    ClientDataSet1 = new fw::dataset::TMemDataSet(this);
    ClientDataSet1->setObjectName(QStringLiteral("ClientDataSet1"));
    DataSource1 = new fw::dataset::TDataSource(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    // The rows are a result to choose from, so typing over the grid must not put the copy into
    // edit mode.
    DataSource1->AutoEdit = false;
    DataSource1->SetDataSet(ClientDataSet1);
    DBGrid1 = new TZRBDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->ReadOnly = true;
    DBGrid1->SetDataSource(DataSource1);
    DBGrid1->Loaded();
    // The new delegate is handed the one the grid has at this moment, so this must come after the
    // grid has been created and loaded.
    DBGrid1->setItemDelegate(NuevoDelegadoBusquedaGeneral(this, DBGrid1->itemDelegate()));
    DBGrid1->horizontalHeader()->setSectionsMovable(true);
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    DBGrid1->OnEditButtonClick = [this](fw::ui::TDBGrid&) { DBGrid1EditButtonClick(DBGrid1); };
    principal->addWidget(DBGrid1, 1);

    auto* pie = new QHBoxLayout;
    DBNavigator1 = new fw::ui::TDBNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->SetDataSource(DataSource1);
    using fw::ui::TNavigateBtn;
    // The buttons that change or refresh data are hidden, leaving those that move through the
    // rows. Boton may give null for a button, hence the check.
    for (TNavigateBtn b : {TNavigateBtn::nbInsert, TNavigateBtn::nbDelete, TNavigateBtn::nbEdit, TNavigateBtn::nbPost,
                           TNavigateBtn::nbCancel, TNavigateBtn::nbRefresh})
        if (QToolButton* t = DBNavigator1->Boton(b))
            t->hide();
    pbAceptar = new QPushButton(QStringLiteral("&Seleccionar"), this);
    pbAceptar->setObjectName(QStringLiteral("pbAceptar"));
    pbAceptar->setToolTip(QStringLiteral("Aceptar el registro seleccionado"));
    pbCancelar = new QPushButton(QStringLiteral("C&ancelar"), this);
    pbCancelar->setObjectName(QStringLiteral("pbCancelar"));
    pbCancelar->setToolTip(QStringLiteral("Abandonar sin seleccionar ningún registro"));
    pie->addWidget(DBNavigator1);
    pie->addStretch();
    pie->addWidget(pbAceptar);
    pie->addWidget(pbCancelar);
    principal->addLayout(pie);

    // The handlers are given by name as text. Renaming one of these methods means changing its
    // string here too, and the compiler does not notice when they differ.
    ConectarBoton(pbConfigurar, QStringLiteral("pbConfigurarClick"));
    ConectarBoton(pbImprimir, QStringLiteral("pbImprimirClick"));
    ConectarBoton(pbLimpiar, QStringLiteral("pbLimpiarClick"));
    ConectarBoton(pb_ConmutarBusqueda, QStringLiteral("pb_ConmutarBusquedaClick"));
    ConectarBoton(pbAyuda_BusquedaGeneral, QStringLiteral("pbAyuda_BusquedaGeneralClick"));
    ConectarBoton(pbFiltrar, QStringLiteral("pbFiltrarClick"));
    ConectarBoton(pbBuscar, QStringLiteral("pbBuscarClick"));
    ConectarBoton(pbAceptar, QStringLiteral("pbAceptarClick"));
    ConectarBoton(pbCancelar, QStringLiteral("pbCancelarClick"));
    // This signal also fires when the program itself calls setText or clear, which is why those
    // calls are wrapped in fCambiandoTexto.
    connect(TextoABuscar, &QLineEdit::textChanged, this, [this] { TextoABuscarChange(); });
    // Lets eventFilter see the double click on the words, for which QLineEdit has no signal.
    TextoABuscar->installEventFilter(this);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { DBGrid1DblClick(DBGrid1); });
    // Ctrl and click marks or unmarks the row, but only in a search opened with Multiseleccion; a
    // plain click just moves to the row and leaves the marks alone.
    connect(DBGrid1, &QAbstractItemView::clicked, this, [this] {
        if (QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier)
            && Opciones.contains(QStringLiteral("Multiseleccion")))
            SeleccionarFilaActual();
    });
    // Moving a column only raises this flag. Whether the new order is kept is settled when the
    // dialog closes, in FormClose.
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionMoved, this, [this] { DBGrid1Modificado = true; });
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int Columna) {
        // A column with no field behind it gives null, and the click on its title is then ignored.
        if (const fw::dataset::TField* campo = DBGrid1->CampoDeColumna(Columna))
            DBGrid1TitleClick(campo->FieldName());
    });
}

// The dialog is kept in the shared pointer of InstanciaBusqueda. The callback has the common
// services configure the form, and does nothing when there are no such services.
TfGENEBUSG& TfGENEBUSG::Instancia()
{
    return busquedaModal::InstanciaUnica<TfGENEBUSG>(InstanciaBusqueda(), [](TfGENEBUSG* Dialogo) {
        if (TfGENEINIC* servicios = ServiciosComunesBusqueda())
            servicios->ConfigurarForm(Dialogo, QString());
    });
}

// Deleting a null pointer does nothing, and the QPointer is null after the first call, so calling
// this twice or before any search is harmless.
void TfGENEBUSG::Liberar()
{
    delete InstanciaBusqueda().data();
}

// Replaces the earlier function; an empty one takes it away. It is looked up just before the
// dialog is shown, so a change counts from the next search on.
void TfGENEBUSG::SetResponder(TResponder Responder)
{
    ResponderBusqueda() = std::move(Responder);
}

void TfGENEBUSG::SetSeleccionColumna(TSeleccionColumna Seleccion)
{
    SeleccionColumnaBusqueda() = std::move(Seleccion);
}

// ---- Settings ----

const QStringList& TfGENEBUSG::NombresConfiguracion()
{
    // The order counts twice: it pairs each name with its default and its offered values, and it
    // is the order in which EntradaConfiguracion writes the parts of the stored entry.
    static const QStringList nombres{kNumeroMaximo, kTiempoEspera, kModalidad, kMostrarSiempre, kFormatoRejilla};
    return nombres;
}

// Loading and saving both go through this key; if only one of them changed, the values saved would
// no longer be found.
QString TfGENEBUSG::ClaveConfiguracion(const QString& Parametro)
{
    return TEstructurasTablas::GetAcronimoParametroCfg(Parametro);
}

// Reads the settings in memory, not the user's stored ones: those count only once
// CargarConfiguracion has laid them over the defaults.
QString TfGENEBUSG::ValorConfiguracion(const QString& Parametro) const
{
    QString valor;
    ValorDeLista(Parametro, Configuracion, valor);
    return valor;
}

void TfGENEBUSG::SetValorConfiguracion(const QString& Parametro, const QString& Valor)
{
    AsignarValorLista(Parametro, Valor, Configuracion);
}

// Lays the user's stored values over the defaults, which must already be in Configuracion: a
// setting with no stored value keeps its default. Two stored values carry more than the editor can
// show, the column list and the search column, so these are split off into the Cfg members and the
// setting is left as a plain word the editor offers.
void TfGENEBUSG::CargarConfiguracion()
{
    if (ModuloDatos) {
        const QString datos = ModuloDatos->LeerConfiguracionUsuario(TModuloDatos::CodigoUsuarioActual(),
                                                                    kVariableConfiguracion, QString());
        for (const QString& parametro : NombresConfiguracion()) {
            QString valor;
            if (fw::busqueda::ValorGrupoConfiguracion(datos, ClaveTablaBusquedaG(NombreTabla, fTipoObjeto),
                                                      ClaveConfiguracion(parametro), valor))
                SetValorConfiguracion(parametro, valor);
        }
    }
    // Any value other than "Auto" is the column list itself. A stored "Codigo;Nombre" becomes two
    // items in CfgDBGridColumns and the setting then reads "Personalizado"; EntradaConfiguracion
    // makes the reverse change on saving.
    const QString rejilla = ValorConfiguracion(kFormatoRejilla);
    if (rejilla == QLatin1String("Auto")) {
        CfgDBGridColumns.clear();
    } else {
        CfgDBGridColumns = rejilla.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        SetValorConfiguracion(kFormatoRejilla, QStringLiteral("Personalizado"));
    }
    // "Auto>>Limitada>>Nombre" gives the setting "Auto", the mode in force "Limitada" and the
    // column "Nombre"; "Limitada>>Nombre" gives a fixed limited mode on that column. The split
    // yields at least one item even for an empty text, so first() always has something to return.
    const QStringList modo = ValorConfiguracion(kModalidad).split(QStringLiteral(">>"));
    if (modo.first() == QLatin1String("Auto")) {
        // A bare "Auto", the default, brings no mode, and the one EjecutarBusquedaGeneral set
        // before loading stays: "Comprehensiva".
        if (!modo.value(1).isEmpty())
            CfgModalidadBusqueda = modo.value(1);
        if (CfgModalidadBusqueda == QLatin1String("Limitada"))
            CfgBusquedaLimitada = modo.value(2);
        SetValorConfiguracion(kModalidad, QStringLiteral("Auto"));
    } else if (modo.first() == QLatin1String("Limitada")) {
        CfgBusquedaLimitada = modo.value(1);
        SetValorConfiguracion(kModalidad, QStringLiteral("Limitada"));
    } else {
        CfgBusquedaLimitada.clear();
    }
}

// The reverse of CargarConfiguracion: writes the table's key, a colon and one "(key:value)" part
// per setting, putting the column list and the search column back into their values.
QString TfGENEBUSG::EntradaConfiguracion() const
{
    QString entrada = ClaveTablaBusquedaG(NombreTabla, fTipoObjeto) + QLatin1Char(':');
    for (const QString& parametro : NombresConfiguracion()) {
        QString valor = ValorConfiguracion(parametro);
        if (parametro == kFormatoRejilla && valor == QLatin1String("Personalizado")) {
            // Without a result on the grid the layout in force is kept: it
            // must not be lost by opening and closing the dialog.
            QStringList columnas = ColumnasRejilla();
            if (columnas.isEmpty())
                columnas = CfgDBGridColumns;
            // With no layout known the part is left out, and the next load falls back to "Auto".
            // Writing the word "Personalizado" instead would make that load take it for the name
            // of a column.
            if (columnas.isEmpty())
                continue;
            valor = columnas.join(QLatin1Char(';'));
        } else if (parametro == kModalidad && valor == QLatin1String("Limitada")) {
            // The column written in the search box goes before the remembered one, because the
            // user may have changed it by hand after entering the limited mode. The value stored
            // reads like "Limitada>>Nombre".
            QString columna = fw::busqueda::ColumnaBusquedaLimitada(TextoABuscar->text());
            valor += QStringLiteral(">>") + (columna.isEmpty() ? CfgBusquedaLimitada : columna);
        } else if (parametro == kModalidad && valor == QLatin1String("Auto")) {
            valor += QStringLiteral(">>") + CfgModalidadBusqueda;
            if (CfgModalidadBusqueda == QLatin1String("Limitada"))
                valor += QStringLiteral(">>") + CfgBusquedaLimitada;
        }
        entrada += QLatin1Char('(') + ClaveConfiguracion(parametro) + QLatin1Char(':') + valor + QLatin1Char(')');
    }
    return entrada;
}

// Puts this table's entry into the user's variable, leaving the entries of other tables to
// SustituirEntradaConfiguracion. Nothing is saved without a data module or a table name, when the
// INI switch below says "SI", or for tables of the general database.
void TfGENEBUSG::GuardarConfiguracionBusqueda()
{
    if (!ModuloDatos || NombreTabla.isEmpty())
        return;
    if (TModuloDatos::LeerValorArchivoINI(QString(), QStringLiteral("Configuración"),
                                          QStringLiteral("DesactivarIndicesPorUsuarioEnBusquedas"),
                                          QStringLiteral("NO"))
        == QLatin1String("SI"))
        return;
    // Both names are tested, the one the caller gave and the original one, since either may be the
    // one that shows where the table belongs.
    if (EsTablaBaseDatosGeneral(fTablaSQL) || EsTablaBaseDatosGeneral(NombreTabla))
        return;

    const QString usuario = TModuloDatos::CodigoUsuarioActual();
    const QString datos = ModuloDatos->LeerConfiguracionUsuario(usuario, kVariableConfiguracion, QString());
    const QString nuevos = fw::busqueda::SustituirEntradaConfiguracion(datos, EntradaConfiguracion());
    // Nothing is written when the text comes out the same, so a search closed without changes
    // costs no write.
    if (nuevos != datos)
        ModuloDatos->GrabarConfiguracionUsuario(usuario, kVariableConfiguracion, nuevos);
}

// ---- Preparing and showing ----

QString TfGENEBUSG::EjecutarBusquedaGeneral(const QString& NombreTablaBuscada, const QString& Filtro,
                                            const QString& OpcionesBusqueda)
{
    // The same dialog serves search after search, so all that follows up to the call to Mostrar
    // replaces what the last one left. The object type goes first because both the settings key
    // and the shape of the result depend on it; without a data module the name is taken for a
    // table.
    fTipoObjeto = ModuloDatos ? ModuloDatos->TipoObjetoSQLServer(NombreTablaBuscada, QStringLiteral("Database"))
                              : QStringLiteral("Table");
    // The options are looked for as pieces of the text, not as items of a list, so a title or a
    // datum that contains one of these words turns the option on as well.
    const bool simplificada = OpcionesBusqueda.contains(QStringLiteral("Simplificada"));
    PanelToolBar->setVisible(!simplificada);
    PanelBuscar->setVisible(!simplificada);
    DBGrid1->SetMultiSeleccion(OpcionesBusqueda.contains(QStringLiteral("Multiseleccion")));

    Opciones = OpcionesBusqueda;
    // The copy is closed and the grid loses its columns before the new table is prepared;
    // otherwise the dialog would open showing the last table's result.
    ClientDataSet1->Close();
    DBGrid1->SetColumns({});
    FilasSeleccionadas.clear();
    NombreIndice.clear();
    ProximaOrdenacion = QStringLiteral("Ascendente");
    fTablaSQL = NombreTablaBuscada;
    // Without a data module the name is what follows the last dot: "Datos.dbo.Clientes" gives
    // "Clientes". With no dot lastIndexOf gives -1, the cut starts at 0 and the whole name stays.
    NombreTabla = ModuloDatos ? ModuloDatos->NombreTablaOriginal(NombreTablaBuscada)
                              : NombreTablaBuscada.mid(NombreTablaBuscada.lastIndexOf(QLatin1Char('.')) + 1);
    // Decides which connection EjecutarConsulta uses, the general database's or the ordinary one.
    fTablaGeneral = EsTablaBaseDatosGeneral(NombreTablaBuscada) || EsTablaBaseDatosGeneral(NombreTabla);

    QString titulo;
    // The 7 is the length of "Titulo=". The title runs up to the next comma, so
    // "Titulo=Clientes,Multiseleccion" gives "Clientes", and a title cannot itself contain a
    // comma.
    if (Opciones.contains(QStringLiteral("Titulo=")))
        titulo = Opciones.mid(Opciones.indexOf(QStringLiteral("Titulo=")) + 7).section(QLatin1Char(','), 0, 0);
    SetCaption(titulo.isEmpty() ? QStringLiteral("Búsqueda General en la tabla ") + NombreTabla : titulo);

    // The columns: all of them, and those the user may see.
    fColumnasTabla.clear();
    ListaCampos.clear();
    fCamposTabla.clear();
    const QString lista =
        ModuloDatos ? ModuloDatos->ListaCamposTabla(NombreTablaBuscada, QStringLiteral("CfgExtendida")) : QString();
    // When the list could not be read the three lists stay empty and the dialog opens all the
    // same. Without a data module the text is empty, so the loop never gets as far as using
    // ModuloDatos.
    if (!EsFalloSentenciaSQL(lista))
        for (const QString& linea : LineasTexto(lista)) {
            const QString nombre = linea.section(QLatin1Char(','), 0, 0).trimmed();
            if (nombre.isEmpty())
                continue;
            // Three lists come out of one pass: fColumnasTabla has the full line of every column,
            // fCamposTabla just the names, and ListaCampos the lines of the columns this user may
            // see, which are the ones the search is validated against.
            fColumnasTabla << linea;
            fCamposTabla << nombre;
            if (!ModuloDatos->EsCampoNoVisibleUsuarioActual(nombre))
                ListaCampos << linea;
        }

    // Keeps TextoABuscarChange from switching modes while the box is prepared: the button and the
    // settings still belong to the last search.
    fCambiandoTexto = true;
    TextoABuscar->clear();
    // A comma is added at each end so that the datum has a closing one even when it comes last:
    // "DatoABuscar=tuerca" becomes ",DatoABuscar=tuerca," and gives "tuerca". A datum with a comma
    // inside would be cut there.
    const QString conComas = QLatin1Char(',') + Opciones + QLatin1Char(',');
    if (conComas.contains(QStringLiteral("DatoABuscar="))) {
        QString dato;
        TextoEntre(conComas, QStringLiteral("DatoABuscar="), QStringLiteral(","), dato);
        TextoABuscar->setText(dato);
    }
    fCambiandoTexto = false;
    FiltroRestrictivo = Filtro;

    // Back to the defaults before loading, because CargarConfiguracion replaces only the values it
    // finds; without this a table with no entry would inherit the settings of the table searched
    // before it.
    Configuracion = LineasTexto(ConfiguracionInicial);
    CfgModalidadBusqueda = QStringLiteral("Comprehensiva");
    CfgBusquedaLimitada.clear();
    CfgDBGridColumns.clear();
    DBGrid1Modificado = false;
    CargarConfiguracion();

    // One "Campo=" line with no value per column is the empty field filter. It is kept as
    // FiltroCamposInicial, to go back to when clearing and to give to ValidarBusqueda beside the
    // current filter.
    QStringList inicial;
    for (const QString& campo : fCamposTabla)
        inicial << campo + QLatin1Char('=');
    FiltroCamposInicial = inicial.join(QStringLiteral("\r\n"));
    FiltroCampos = inicial;
    // The key fields, separated by ";". They identify a marked row and are what an accepted search
    // on a table returns.
    CamposIndice = ModuloDatos ? ModuloDatos->NombreCamposIndice(NombreTablaBuscada, QString()) : QString();

    // The result of the last search must not survive: closeEvent cancels only while this is
    // mrNone. The static_assert stops the build if the constants of the modal helper ever differ
    // from the form's.
    ModalResult = mrNone;
    static_assert(mrNone == busquedaModal::kSinResultado && mrCancel == busquedaModal::kCancelado);
    const std::function<void()> alMostrar = [this] { FormShow(); };
    std::function<void()> responder;
    if (ResponderBusqueda())
        responder = [this] { ResponderBusqueda()(*this); };
    // Control stays in this call until the search is decided; Terminar records the result and ends
    // the wait through fBucle.
    busquedaModal::Mostrar(*this, ModalResult, fBucle, alMostrar, responder);
    // Emptied before looking at the result, so that a cancelled search does not leave the rows of
    // an earlier one for the caller to read.
    Elementos.clear();
    if (ModalResult != mrOk)
        return QString();
    // The same rows go out in two shapes: Elementos keeps an empty key value empty, while the
    // returned text writes it as "NULL".
    Elementos = LineasAceptadas(false);
    return ResultadoAceptado();
}

// The result is set before the loop is told to quit, as it is read once the loop has ended. With
// no loop running only the result is recorded.
void TfGENEBUSG::Terminar(int Resultado)
{
    ModalResult = Resultado;
    if (fBucle)
        fBucle->quit();
}

// "Auto" means the mode last used on this table, which ConmutarATipoBusqueda keeps up to date; the
// other values are a fixed mode.
QString TfGENEBUSG::ModoPorDefecto() const
{
    const QString modo = ValorConfiguracion(kModalidad);
    return modo == QLatin1String("Auto") ? CfgModalidadBusqueda : modo;
}

// Translates the word of a setting into the letter ConmutarATipoBusqueda takes. "Filtrado" has no
// letter and changes nothing, and any word not known here gives the comprehensive search.
void TfGENEBUSG::ConmutarPorModo(const QString& Modo, const QString& ColumnaLimitada)
{
    if (Modo == QLatin1String("Directa"))
        ConmutarATipoBusqueda(QStringLiteral("D"));
    else if (Modo == QLatin1String("Restrictiva"))
        ConmutarATipoBusqueda(QStringLiteral("R"));
    else if (Modo == QLatin1String("Limitada"))
        ConmutarATipoBusqueda(QStringLiteral("L>>") + ColumnaLimitada);
    else if (Modo != QLatin1String("Filtrado"))
        ConmutarATipoBusqueda(QStringLiteral("C"));
}

void TfGENEBUSG::FormShow()
{
    if (TfGENEINIC* servicios = ServiciosComunesBusqueda())
        servicios->SetInternacionalizacion(this);
    const QString modo = ModoPorDefecto();
    // "Filtrado" is opened as comprehensive because ConmutarPorModo ignores that word, and the
    // button and the label would still show the mode of the last search.
    ConmutarPorModo(modo == QLatin1String("Filtrado") ? QStringLiteral("Comprehensiva") : modo, CfgBusquedaLimitada);
    // The search runs at once only when the caller brought a fixed filter or the user asked for
    // results always. Otherwise the dialog waits for the words, or goes straight to the field
    // filter when the setting is "Filtrado".
    if (FiltroRestrictivo.trimmed().isEmpty() && ValorConfiguracion(kMostrarSiempre) != QLatin1String("SI")) {
        if (ValorConfiguracion(kModalidad) == QLatin1String("Filtrado"))
            pbFiltrarClick(this);
        TextoABuscar->setFocus();
        TextoABuscar->end(false);
        return;
    }
    pbBuscarClick(this);
    // With 10 rows or fewer the focus goes to the grid, ready to choose one. With 11 or more, or
    // when the search gave no result, it goes to the words so that they can be changed.
    if (ClientDataSet1->Active() && ClientDataSet1->RecordCount() <= 10)
        DBGrid1->setFocus();
    else
        TextoABuscar->setFocus();
}

void TfGENEBUSG::FormClose()
{
    // Brings back the panels a "Simplificada" search hid.
    PanelToolBar->setVisible(true);
    PanelBuscar->setVisible(true);
    // The question is asked only while the layout is not yet the user's own. Once it is
    // "Personalizado", the columns as they stand are saved without asking.
    if (ValorConfiguracion(kFormatoRejilla) != QLatin1String("Personalizado") && DBGrid1Modificado) {
        QString respuesta;
        MensajeConfirmacion(QStringLiteral("Ha cambiado el orden de las columnas de la rejilla. ¿Desea que las "
                                           "búsquedas en la tabla actual mantengan estos cambios?"),
                            QStringLiteral("NO"), respuesta);
        if (respuesta == QLatin1String("SI")) {
            SetValorConfiguracion(kFormatoRejilla, QStringLiteral("Personalizado"));
            MensajeInformacion(QStringLiteral("Si desea volver al formato original, cambie el Formato de Rejilla al "
                                              "modo Auto en la configuración de la búsqueda"));
        }
    }
    // Must come after the question: with the answer "SI" the setting is "Personalizado" by now,
    // and the entry saved includes the new order of the columns.
    GuardarConfiguracionBusqueda();
    TForm::FormClose();
}

void TfGENEBUSG::closeEvent(QCloseEvent* Evento)
{
    // The window's close button cancels; the dialog only hides.
    Evento->ignore();
    // Only a search still undecided is cancelled; a result already recorded is left as it is.
    if (ModalResult == mrNone)
        Terminar(mrCancel);
}

bool TfGENEBUSG::eventFilter(QObject* Objeto, QEvent* Evento)
{
    // The search is run but the event is not held back: it goes on to the base class and the box
    // still gets its double click.
    if (Objeto == TextoABuscar && Evento->type() == QEvent::MouseButtonDblClick)
        TextoABuscarDblClick(TextoABuscar);
    return TForm::eventFilter(Objeto, Evento);
}

// ---- Modes ----

void TfGENEBUSG::ConmutarATipoBusqueda(const QString& Tipo)
{
    // Tipo is "C", "D", "R", "L" or "L" followed by ">>" and a column. The mode lives in the text
    // itself, as a leading "*", "&" or the limited search's opening words, so switching means
    // rewriting the text as well as the button and the label.
    QString texto = TextoABuscar->text();
    // The old mark goes first so that marks do not pile up: going from direct to restrictive turns
    // "*tuerca" into "&tuerca".
    if (texto.startsWith(QLatin1Char('*')) || texto.startsWith(QLatin1Char('&')))
        texto.remove(0, 1);
    pb_ConmutarBusqueda->setText(Tipo.left(1));
    QString etiqueta = QStringLiteral("Búsqueda Comprehensiva");
    if (Tipo == QLatin1String("D") || Tipo == QLatin1String("R")) {
        const QString prefijo = Tipo == QLatin1String("D") ? QStringLiteral("*") : QStringLiteral("&");
        // The text of a limited search is dropped whole, as it names a column that means nothing
        // in these modes; only the mark remains.
        texto = texto.startsWith(kBuscarEn) ? prefijo : prefijo + texto;
        etiqueta =
            Tipo == QLatin1String("D") ? QStringLiteral("Búsqueda Directa") : QStringLiteral("Búsqueda Restrictiva");
    } else if (Tipo.startsWith(QLatin1Char('L'))) {
        const int i = Tipo.indexOf(QStringLiteral(">>"));
        // "L>>Nombre" has the arrows at position 1, so the column is what follows position 3. A
        // plain "L", as the switching button sends, leaves it empty and the field of the table's
        // "Clave2" index is used.
        CfgBusquedaLimitada = i < 0 ? QString() : Tipo.mid(i + 2);
        if (CfgBusquedaLimitada.isEmpty() && ModuloDatos)
            CfgBusquedaLimitada = ModuloDatos->NombreCamposIndice(fTablaSQL, QStringLiteral("Clave2"));
        if (!CfgBusquedaLimitada.isEmpty()) {
            // Whatever words there were are replaced by the opening of a limited search, which
            // ends in a blank for the user to type after it.
            texto = kBuscarEn + CfgBusquedaLimitada + QStringLiteral(">> ");
            etiqueta = QStringLiteral("Búsqueda Limitada");
        }
    }
    lbTipoBusqueda->setText(etiqueta);
    // The mode is taken from the second word of the label: "Búsqueda Directa" gives "Directa". The
    // label texts therefore have to keep this shape and the very words ConmutarPorModo compares.
    if (ValorConfiguracion(kModalidad) == QLatin1String("Auto"))
        CfgModalidadBusqueda = etiqueta.section(QLatin1Char(' '), 1, 1);
    // Without the flag this setText would call TextoABuscarChange, which would judge the mode
    // again in the middle of the switch.
    fCambiandoTexto = true;
    TextoABuscar->setText(texto);
    fCambiandoTexto = false;
    if (isVisible())
        TextoABuscar->setFocus();
    // Puts the cursor at the end with nothing selected, so the next key adds to the text instead
    // of replacing the mark.
    TextoABuscar->end(false);
}

// The opposite way from ConmutarATipoBusqueda: here what the user types decides the mode. Each
// case compares with the letter on the button first, so further typing within the same mode does
// not rewrite the text at each key.
void TfGENEBUSG::TextoABuscarChange()
{
    if (fCambiandoTexto)
        return;
    const QString texto = TextoABuscar->text();
    const QString modo = pb_ConmutarBusqueda->text();
    if (texto.startsWith(QLatin1Char('*'))) {
        if (modo != QLatin1String("D"))
            ConmutarATipoBusqueda(QStringLiteral("D"));
    } else if (texto.startsWith(QLatin1Char('&'))) {
        if (modo != QLatin1String("R"))
            ConmutarATipoBusqueda(QStringLiteral("R"));
    } else if (texto.startsWith(kBuscarEn)) {
        // A limited search typed by hand keeps its column and its words.
        if (modo != QLatin1String("L")) {
            // The button and label are set directly because ConmutarATipoBusqueda would replace
            // the whole text with a fresh opening.
            pb_ConmutarBusqueda->setText(QStringLiteral("L"));
            lbTipoBusqueda->setText(QStringLiteral("Búsqueda Limitada"));
            CfgBusquedaLimitada = fw::busqueda::ColumnaBusquedaLimitada(texto);
            if (ValorConfiguracion(kModalidad) == QLatin1String("Auto"))
                CfgModalidadBusqueda = QStringLiteral("Limitada");
        }
    } else if (modo != QLatin1String("C")) {
        // No mark at the start, for instance after the user deletes the "*", means a comprehensive
        // search again.
        ConmutarATipoBusqueda(QStringLiteral("C"));
    }
}

void TfGENEBUSG::pb_ConmutarBusquedaClick(QObject*)
{
    // The button goes round direct, comprehensive, restrictive, limited and back to direct; any
    // other letter also leads to direct.
    const QString modo = pb_ConmutarBusqueda->text();
    ConmutarATipoBusqueda(modo == QLatin1String("D")   ? QStringLiteral("C")
                          : modo == QLatin1String("C") ? QStringLiteral("R")
                          : modo == QLatin1String("R") ? QStringLiteral("L")
                                                       : QStringLiteral("D"));
}

// Empties the field filter and the words, then goes back to the comprehensive mode. With the mode
// setting on "Auto" that switch also makes it the mode remembered for this table.
void TfGENEBUSG::LimpiarBusqueda()
{
    FiltroCampos = LineasTexto(FiltroCamposInicial);
    fCambiandoTexto = true;
    TextoABuscar->clear();
    fCambiandoTexto = false;
    ConmutarATipoBusqueda(QStringLiteral("C"));
}

void TfGENEBUSG::pbLimpiarClick(QObject*)
{
    LimpiarBusqueda();
}

// Works in two steps: the first F2 goes straight to the "Clave2" field, and another one, with a
// limited search already in the box, lets the user choose a column. A table without that index
// offers the choice at once.
void TfGENEBUSG::SeleccionarCampoBusquedaLimitada()
{
    const QString clave2 =
        ModuloDatos ? ModuloDatos->NombreCamposIndice(fTablaSQL, QStringLiteral("Clave2")) : QString();
    if (!clave2.isEmpty() && !TextoABuscar->text().startsWith(kBuscarEn)) {
        LimpiarBusqueda();
        ConmutarATipoBusqueda(QStringLiteral("L>>") + clave2);
        return;
    }
    QString columna;
    if (SeleccionColumnaBusqueda()) {
        columna = SeleccionColumnaBusqueda()(fCamposTabla);
    } else if (TfGENEINIC* servicios = ServiciosComunesBusqueda()) {
        columna = LineasTexto(servicios->SeleccionOpciones(
                                  QStringLiteral("Titulo=Seleccione el campo para el filtro\r\nFormato=0,0,300,0"),
                                  fCamposTabla.join(QStringLiteral("\r\n"))))
                      .value(0);
    }
    // Nothing chosen leaves the words, the filter and the mode as they were; the cleaning is done
    // only once there is a column.
    if (columna.isEmpty())
        return;
    LimpiarBusqueda();
    ConmutarATipoBusqueda(QStringLiteral("L>>") + columna);
}

void TfGENEBUSG::BuscarDatosDBEdit(QObject*) { }

// ---- Search ----

void TfGENEBUSG::pbBuscarClick(QObject*)
{
    // The words and the field filter are checked against the columns the user may see before
    // anything is touched, so a refused search leaves the last result on the grid.
    const QList<fw::busqueda::TCampoBusqueda> campos =
        fw::busqueda::LeerListaCampos(ListaCampos.join(QStringLiteral("\r\n")));
    if (!fw::busqueda::ValidarBusqueda(TextoABuscar->text(), campos, LineasTexto(FiltroCamposInicial), FiltroCampos))
        return;
    BuscarValidado();
}

// Expects words and filter that have passed ValidarBusqueda; both the search button and the field
// filter end here.
void TfGENEBUSG::BuscarValidado()
{
    EjecutarConsulta();
    // A direct search does not combine with the field filter, as pbFiltrarClick tells the user, so
    // the filter is emptied and does not reappear in the next search.
    if (TextoABuscar->text().startsWith(QLatin1Char('*')))
        FiltroCampos = LineasTexto(FiltroCamposInicial);
    // The marks hold keys of the previous result and would otherwise be returned with the new one.
    // In a multiple selection the current row starts marked, so accepting straight away returns
    // it.
    FilasSeleccionadas.clear();
    if (Opciones.contains(QStringLiteral("Multiseleccion")) && ClientDataSet1->Active() && !ClientDataSet1->IsEmpty())
        FilasSeleccionadas << LineaClaveFila(QStringLiteral("|"));
}

void TfGENEBUSG::TextoABuscarDblClick(QObject*)
{
    pbBuscarClick(TextoABuscar);
}

// Gathers the request, has SentenciaBusqueda turn it into a statement with parameters, runs that
// in a temporary query and copies the rows into ClientDataSet1. Gives true only when the copy is
// open; the failures handled here show a message and give false.
bool TfGENEBUSG::EjecutarConsulta()
{
    fw::busqueda::TPeticionBusqueda peticion;
    peticion.NombreTabla = fTablaSQL;
    peticion.CamposVisibles = CamposVisibles;
    peticion.FiltroRestrictivo = FiltroRestrictivo;
    peticion.TextoABuscar = TextoABuscar->text();
    peticion.FiltroCampos = FiltroCampos;
    // Two lists go in: the columns the user may see, and just below all the columns of the table.
    peticion.ListaCampos = fw::busqueda::LeerListaCampos(ListaCampos.join(QStringLiteral("\r\n")));
    peticion.Columnas = fw::busqueda::LeerListaCampos(fColumnasTabla.join(QStringLiteral("\r\n")));
    peticion.CamposIndice = CamposIndice.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const QString maximo = ValorConfiguracion(kNumeroMaximo);
    bool esNumero = false;
    const int filas = maximo.trimmed().toInt(&esNumero);
    peticion.MaximoRegistros = maximo == QLatin1String("Todos") ? 0 : (esNumero && filas > 0 ? filas : 100);
    // esNumero is used again here and from now on speaks of the time-out: "Ilimitado" is not a
    // number and is sent as 0.
    const int tiempo = ValorConfiguracion(kTiempoEspera).trimmed().toInt(&esNumero);

    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The grid is cut off while the copy is closed and refilled, so it does not follow a dataset
    // whose fields are changing. It is joined again below whether or not the search worked.
    DBGrid1->SetDataSource(nullptr);
    ClientDataSet1->Close();
    NombreIndice.clear();

    bool abierta = false;
    TContextoDatos* servicios = ContextoDatos();
    TZRBDatabase* conexion = !servicios      ? nullptr
                             : fTablaGeneral ? servicios->DatabaseGeneral()
                                             : servicios->Database();
    const fw::db::TDialect* dialecto = nullptr;
    // A connection that cannot be opened does not end the search here: the dialect stays null and
    // the outcome is told further down.
    try {
        if (conexion && !conexion->Connected())
            conexion->Open();
        if (conexion && conexion->Conexion())
            dialecto = &conexion->Conexion()->Dialect();
    } catch (const std::exception&) {
        dialecto = nullptr;
    }
    const fw::busqueda::TSentenciaBusqueda sentencia = fw::busqueda::SentenciaBusqueda(peticion, dialecto);
    if (sentencia.SQL.isEmpty() || !ModuloDatos || !servicios || !conexion) {
        MensajeAviso(kNoHaSidoPosible);
    } else {
        // The query lives with the connections; its rows move to the
        // client dataset and it is gone before the user sees them.
        TZRBQuery consulta(servicios->Propietario());
        consulta.setObjectName(QStringLiteral("Query1"));
        consulta.SetDatabaseName(conexion->DatabaseName());
        consulta.SetSQLText(sentencia.SQL);
        consulta.Params = sentencia.Parametros;
        // A plain query, so that the search's time-out limits it.
        consulta.Plana = true;
        if (!ModuloDatos->EjecutarQuery(&consulta,
                                        QStringLiteral("Open,TimeOut=") + QString::number(esNumero ? tiempo : 0))) {
            MensajeAviso(kNoHaSidoPosible);
        } else {
            try {
                // The definitions of the last search are removed first, or the new columns would
                // be added behind them.
                ClientDataSet1->FieldDefs.clear();
                for (const fw::dataset::TField* campo : consulta.Fields())
                    ClientDataSet1->AddFieldDef(campo->FieldName(), campo->DataType(), campo->Size());
                QList<fw::dataset::TFila> filas;
                // Values are stored by position, so each row must follow the same field order as
                // the definitions added just above.
                consulta.RecorrerFilas([&] {
                    fw::dataset::TFila fila;
                    for (const fw::dataset::TField* campo : consulta.Fields())
                        fila << campo->Value();
                    filas << fila;
                    return true;
                });
                ClientDataSet1->SetFilas(filas);
                ClientDataSet1->Open();
                // Set only after the copy has opened, so an exception at any earlier step leaves
                // the result false.
                abierta = true;
            } catch (const std::exception& e) {
                MensajeAviso(QStringLiteral("¡Error! Motivo: ") + MotivoErrorBusqueda(e));
            }
        }
        consulta.Close();
    }
    DBGrid1->SetDataSource(DataSource1);
    // Runs after the grid has its data source back, and also after a failed search.
    PrepararRejilla();
    // Override cursors are stacked by Qt: each one set needs its own restore, or the wait cursor
    // would stay for the whole application.
    QGuiApplication::restoreOverrideCursor();
    return abierta;
}

bool TfGENEBUSG::EsCampoDeTabla(const QString& Campo) const
{
    // Ignores case and looks among all the table's columns, including those hidden from the user.
    return fCamposTabla.contains(Campo, Qt::CaseInsensitive);
}

// ---- Settings and field filter editors ----

void TfGENEBUSG::pbConfigurarClick(QObject*)
{
    QString opciones;
    // One line per setting with its choices, such as "Mostrar Resultados Siempre=SI,NO".
    for (int i = 0; i < NombresConfiguracion().size(); ++i)
        opciones += NombresConfiguracion().at(i) + QLatin1Char('=') + ValoresOfrecidos().at(i) + QStringLiteral("\r\n");
    const QString resultado = TModuloDatos::EditarRegistroINI(
        ConfiguracionInicial, Configuracion.join(QStringLiteral("\r\n")),
        QStringLiteral("Configuración de la búsqueda"), QStringLiteral("Parámetro;Valor"), opciones,
        QStringLiteral("Accion=CancelacionEfectiva\r\nFormato=0,0,350,0"));
    if (resultado.startsWith(QLatin1String("Cancelada")))
        return;
    Configuracion = LineasTexto(resultado);
    GuardarConfiguracionBusqueda();
    // The column is read from the box before ConmutarPorModo rewrites the text, so one typed by
    // hand survives the change of settings.
    const QString columna = fw::busqueda::ColumnaBusquedaLimitada(TextoABuscar->text());
    ConmutarPorModo(ModoPorDefecto(), columna.isEmpty() ? CfgBusquedaLimitada : columna);
    // Going back to "Auto" also drops the column list in memory, since the setting alone does not
    // empty it.
    if (ValorConfiguracion(kFormatoRejilla) == QLatin1String("Auto"))
        CfgDBGridColumns.clear();
}

void TfGENEBUSG::pbFiltrarClick(QObject*)
{
    const QString texto = TextoABuscar->text();
    if (texto.startsWith(QLatin1Char('*'))) {
        MensajeInformacion(QStringLiteral("No es posible filtrar registros en una búsqueda directa"));
        return;
    }
    if (texto.startsWith(kBuscarEn)) {
        MensajeInformacion(QStringLiteral("No es posible filtrar registros en una búsqueda limitada por campo"));
        return;
    }
    GuardarConfiguracionBusqueda();

    // Offers the columns on the grid when there is a result, else those of the user's saved
    // layout, and all the columns when neither gives any. Only the part of each item before the
    // first blank is the field name, and those that are not columns of the table are left out.
    QStringList ofrecidos;
    if (ClientDataSet1->Active()) {
        for (const QString& columna : ColumnasRejilla())
            if (EsCampoDeTabla(columna.section(QLatin1Char(' '), 0, 0)))
                ofrecidos << columna.section(QLatin1Char(' '), 0, 0);
    } else if (ValorConfiguracion(kFormatoRejilla) == QLatin1String("Personalizado")) {
        for (const QString& columna : CfgDBGridColumns)
            if (EsCampoDeTabla(columna.section(QLatin1Char(' '), 0, 0)))
                ofrecidos << columna.section(QLatin1Char(' '), 0, 0);
    }
    if (ofrecidos.isEmpty())
        ofrecidos = fCamposTabla;
    QString defecto;
    for (const QString& campo : ofrecidos)
        defecto += campo + QStringLiteral("=\r\n");

    const QList<fw::busqueda::TCampoBusqueda> campos =
        fw::busqueda::LeerListaCampos(ListaCampos.join(QStringLiteral("\r\n")));
    // The editor comes back until its values pass or the user cancels it.
    for (;;) {
        const QString resultado = TModuloDatos::EditarRegistroINI(
            defecto, FiltroCampos.join(QStringLiteral("\r\n")), QStringLiteral("Filtrado por campos"),
            QStringLiteral("Campo;Valor"), QString(), QStringLiteral("Accion=CancelacionEfectiva"));
        if (resultado.startsWith(QLatin1String("Cancelada")))
            return;
        // Stored before being checked, so when the check fails the editor opens again with what
        // the user had typed instead of an empty list.
        FiltroCampos = LineasTexto(resultado);
        if (fw::busqueda::ValidarBusqueda(texto, campos, LineasTexto(FiltroCamposInicial), FiltroCampos)) {
            BuscarValidado();
            return;
        }
    }
}

void TfGENEBUSG::pbImprimirClick(QObject*)
{
    // The listing is made from the rows already copied, without another query, so a search must
    // have been done; a result with no rows is accepted.
    if (!ClientDataSet1->Active()) {
        MensajeInformacion(QStringLiteral("Debe hacer efectiva la búsqueda previamente"));
        return;
    }
    if (ModuloDatos)
        ModuloDatos->ListadoProgramableDataSet(ClientDataSet1, QStringLiteral("L.Tabla"),
                                               QStringLiteral("Listado de la tabla ") + NombreTabla);
}

void TfGENEBUSG::pbAyuda_BusquedaGeneralClick(QObject* Sender)
{
    // The help video of the button's hint, as the common services show it.
    if (TfGENEINIC* servicios = TfGENEINIC::Instancia())
        servicios->MostrarVideoAyuda(Sender);
}

// ---- Choosing and closing ----

void TfGENEBUSG::pbAceptarClick(QObject*)
{
    // Accepting before any search counts as cancelling. An open result with no rows is still
    // accepted, and its key values then come out as "NULL".
    Terminar(ClientDataSet1->Active() ? mrOk : mrCancel);
}

void TfGENEBUSG::pbCancelarClick(QObject*)
{
    Terminar(mrCancel);
}

void TfGENEBUSG::DBGrid1DblClick(QObject*)
{
    pbAceptarClick(DBGrid1);
}

void TfGENEBUSG::SeleccionarFilaActual()
{
    if (!ClientDataSet1->Active() || ClientDataSet1->IsEmpty())
        return;
    // The key line stands for the row: removeOne fails when it is not in the list, and only then
    // is it added. The list therefore keeps the order of marking, and two rows with equal key
    // fields count as one.
    const QString linea = LineaClaveFila(QStringLiteral("|"));
    if (!FilasSeleccionadas.removeOne(linea))
        FilasSeleccionadas << linea;
}

// With the key "Serie;Numero" and the separator "|", a row with A and 15 gives "A|15". A field not
// found leaves an empty piece instead of being skipped, so each value keeps its place.
QString TfGENEBUSG::LineaClaveFila(const QString& Separador) const
{
    QStringList valores;
    for (const QString& nombre : CamposIndice.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const fw::dataset::TField* campo = ClientDataSet1->FindField(nombre);
        valores << (campo && !ClientDataSet1->IsEmpty() ? TModuloDatos::TextoCampoClave(campo) : QString());
    }
    return valores.join(Separador);
}

QString TfGENEBUSG::ResultadoAceptado() const
{
    return LineasAceptadas(true).join(QStringLiteral("\r\n"));
}

QStringList TfGENEBUSG::LineasAceptadas(bool MarcarVacios) const
{
    // In a multiple selection the result is the marked key lines, whatever the type of object and
    // without regard to MarcarVacios or the current row.
    if (Opciones.contains(QStringLiteral("Multiseleccion")))
        return FilasSeleccionadas;
    const bool hayFila = ClientDataSet1->Active() && !ClientDataSet1->IsEmpty();
    QStringList lineas;
    if (fTipoObjeto == QLatin1String("Table")) {
        // A table gives only its key values, one per line in key order; without key fields the
        // first column of the result takes their place.
        QStringList campos = CamposIndice.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        if (campos.isEmpty() && !ClientDataSet1->Fields().isEmpty())
            campos << ClientDataSet1->Fields().first()->FieldName();
        for (const QString& nombre : campos) {
            const fw::dataset::TField* campo = hayFila ? ClientDataSet1->FindField(nombre) : nullptr;
            const QString valor = campo ? TModuloDatos::TextoCampoClave(campo) : QString();
            lineas << (valor.isEmpty() && MarcarVacios ? QStringLiteral("NULL") : valor);
        }
    } else {
        // Anything that is not a table gives all its fields as "name=value" lines, and here an
        // empty value is written "NULL" even when MarcarVacios is false.
        for (const fw::dataset::TField* campo : ClientDataSet1->Fields()) {
            QString valor = hayFila ? campo->AsString() : QString();
            // The caller reads one line per field, so breaks inside a value become "·". The pair
            // goes first: replacing the single "\n" before it would leave a stray "\r" behind.
            valor.replace(QStringLiteral("\r\n"), QStringLiteral("·"));
            valor.replace(QLatin1Char('\n'), QStringLiteral("·"));
            lineas << campo->FieldName() + QLatin1Char('=') + (valor.isEmpty() ? QStringLiteral("NULL") : valor);
        }
    }
    return lineas;
}

// ---- Keys ----

void TfGENEBUSG::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    // Each key handled here is set to 0 so that it goes no further; the rest reach the base form,
    // whose key map includes Enter.
    const bool enRejilla = ActiveControl() == DBGrid1;
    if ((Key == Qt::Key_Return || Key == Qt::Key_Enter) && enRejilla) {
        Key = 0;
        pbAceptarClick(DBGrid1);
        return;
    }
    // Enter in the words searches (the common key map would move on).
    if ((Key == Qt::Key_Return || Key == Qt::Key_Enter) && ActiveControl() == TextoABuscar
        && (Shift & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // The Enter of the numeric keypad arrives with its own modifier, which the mask above
        // removes. Enter with Shift, Ctrl or Alt is not taken as a search and follows the common
        // map.
        Key = 0;
        pbBuscarClick(TextoABuscar);
        return;
    }
    if (Key == Qt::Key_F2) {
        Key = 0;
        SeleccionarCampoBusquedaLimitada();
        return;
    }
    if (Key == Qt::Key_Escape) {
        Key = 0;
        pbCancelarClick(pbCancelar);
        return;
    }
    // Space marks rows only on the grid of a multiple selection; in the words it must remain an
    // ordinary character.
    if (Key == Qt::Key_Space && enRejilla && Opciones.contains(QStringLiteral("Multiseleccion"))) {
        Key = 0;
        SeleccionarFilaActual();
        return;
    }
    TForm::FormKeyDown(Key, Shift);
}

void TfGENEBUSG::FormKeyPress(QChar& Key)
{
    if (Key == QLatin1Char('\r')) {
        // Enter searches; the focus is then on the result, where it stays.
        if (ActiveControl() == TextoABuscar) {
            Key = QChar();
            pbBuscarClick(TextoABuscar);
            return;
        }
        if (ActiveControl() == DBGrid1) {
            // The character is only swallowed: accepting the row with Enter is the work of
            // FormKeyDown, and here it must not reach the base form.
            Key = QChar();
            return;
        }
    }
    TForm::FormKeyPress(Key);
}
