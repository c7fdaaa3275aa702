// The item master: creation, the events of the item, the key, saving,
// cancelling and deleting.
#include "warehouse/TfALMAARTI.h"

#include "common/services/Aspecto.h"
#include "common/services/Excepciones.h"
#include "common/services/TfGENEINIC.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/widgets/TDBCheckBox.h"
#include "platform/widgets/TDBEdit.h"
#include "platform/widgets/TDBMemo.h"
#include "warehouse/ConsultasAlmacen_Interno.h"
#include "warehouse/PantallasAlmacen.h"
#include "warehouse/TMDAlmacen.h"
#include "warehouse/TfALMACEXI.h"
#include "warehouse/TfALMALDMO.h"
#include "warehouse/TfALMALFAR.h"
#include "warehouse/TfALMAMOVI.h"
#include "warehouse/TfALMASART.h"

#include <QAction>
#include <QHBoxLayout>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using fw::dataset::TDataSet;
using fw::dataset::TDataSetState;
using fw::dataset::TField;

// Pairs each window's class name with a function that builds a fresh window without a parent. No
// window is created here, only when the function is called.
void RegistrarPantallasAlmacen()
{
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfALMAARTI"), [] { return new TfALMAARTI(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfALMAMOVI"), [] { return new TfALMAMOVI(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfALMACEXI"), [] { return new TfALMACEXI(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfALMASART"), [] { return new TfALMASART(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfALMALFAR"), [] { return new TfALMALFAR(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfALMALDMO"), [] { return new TfALMALDMO(); });
}

namespace tfAlmaArti {

const QString kPreguntaEliminar = QStringLiteral("¿Está seguro de querer eliminar el registro y todas sus líneas?");
const QString kSinAutorizacion = QStringLiteral("¡Ud. no tiene autorización para eliminar este registro!");
const QString kConMovimientos = QStringLiteral("¡No puede eliminarse el artículo porque tiene movimientos de almacén!");
const QString kNoModificado = QStringLiteral("¡El registro no ha sido modificado! Motivo: ");
const QString kYaExiste = QStringLiteral("¡ Este registro ya existe !");
const QString kPreguntaCodigo = QStringLiteral("Introduzca el Código a buscar: ");
const QString kNoExisteArticulo = QStringLiteral("¡No existe el artículo!");

// COUNT gives a row even when nothing matches, so a missing item reads as 0. It asks the stored
// table, and an item still being typed in Table1 does not count until it is posted.
bool ExisteArticulo(QObject* Propietario, const QString& Codigo)
{
    return consultasAlmacen::Valor(Propietario, QStringLiteral("SELECT COUNT(*) FROM ARTICULO WHERE Codigo = ?"),
                                   {Codigo})
               .toInt()
           > 0;
}

} // namespace tfAlmaArti

// ------------------------------------------------------------ components

TfALMAARTI::TfALMAARTI(QWidget* Parent)
    : TfMaestroEstandar(TVarianteMaestro::Ficha, QStringLiteral("fALMAARTI"), Titulo(), QStringLiteral("ARTICULO"),
                        Parent)
{
    // The figures only the window computes, never stored.
    using fw::db::TColumnKind;
    // The size is given only for the text columns; numbers and dates pass 0. The names starting
    // with StockExistencias matter beyond this table, because the DataChange handler picks its
    // repaints by that prefix.
    const struct {
        const char* Nombre;
        TColumnKind Tipo;
        int Tamano;
    } calculados[] = {{"StockExistencias", TColumnKind::Float, 0},
                      {"StockExistenciasAltCompra", TColumnKind::Float, 0},
                      {"StockExistenciasAltVenta", TColumnKind::Float, 0},
                      {"FechaUltimoMovimiento", TColumnKind::DateTime, 0},
                      {"PrecioMedio", TColumnKind::Float, 0},
                      {"UltimoPrecioCompra", TColumnKind::Float, 0},
                      {"Tarifa1", TColumnKind::Float, 0},
                      {"Tarifa2", TColumnKind::Float, 0},
                      {"Tarifa3", TColumnKind::Float, 0},
                      {"GrupoAnalisis1", TColumnKind::Text, 10},
                      {"NombreClienteHabitual", TColumnKind::Text, 40},
                      {"NombreProveedorHabitual", TColumnKind::Text, 40},
                      {"TituloCuentaVentas", TColumnKind::Text, 40},
                      {"TituloCuentaCompras", TColumnKind::Text, 40}};
    for (const auto& c : calculados)
        Table1->CreateField(QLatin1String(c.Nombre), fw::dataset::TFieldKind::Calculated, c.Tipo, c.Tamano);

    // The order is fixed by what each step uses. The pages need their tables and PageControl1, and
    // EnlazarEventosArticulo takes the pointers of tables, grids and edits, so it runs after all
    // of them exist. FormCreate comes last, on a window already wired.
    CrearTablasDetalle();
    CrearCabecera();
    PageControl1 = new QTabWidget(AreaCliente());
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    DisposicionCliente()->addWidget(PageControl1, 1);
    CrearPaginaGeneral();
    CrearPaginaComercial();
    CrearPaginaPrecios();
    CrearPaginaStocks();
    CrearPaginaEmpaque();
    CrearPaginaAlmacenes();
    CrearPaginasLotesVersiones();
    CrearPaginaIdiomas();
    CrearPaginaAvisos();
    CrearPaginaPlanificacion();
    CrearPaginaUbicaciones();
    CrearPaginaEspecificaciones();
    CrearBarraConsultas();
    CrearBotonesConsultas();
    CrearVistasStock();
    EnlazarEventosArticulo();

    SetCampoClave(EditCodigo);
    resize(980, 680);
    FormCreate();
}

TfALMAARTI::~TfALMAARTI()
{
    // The tables close as the form's children go: nothing of the form may
    // follow them by then.
    disconnect(DataSource1, nullptr, this, nullptr);
    // Tables whose parent is the form are deleted by the base destructors, when this class's own
    // part is already gone. Their handlers capture this, so one fired by a closing table would run
    // on a form half destroyed.
    for (TZRBTable* tabla :
         {Table1, GATablas, Almacen, Tarifa, DescArticulo, EqArticulo, EcoArticulo, Especificaciones}) {
        tabla->OnCalcFields = nullptr;
        tabla->AfterScroll = nullptr;
        tabla->BeforeCancel = nullptr;
    }
}

// The table belongs to the form, which deletes it, so callers keep the pointer without owning it.
// It is returned unopened and without handlers; EnlazarEventosArticulo adds those later.
TZRBTable* TfALMAARTI::NuevaTablaDetalle(const char* Nombre, const char* Tabla)
{
    auto* t = new TZRBTable(this);
    t->setObjectName(QLatin1String(Nombre));
    t->SetDatabaseName(QStringLiteral("ZRBPDX"));
    t->SetTableName(QLatin1String(Tabla));
    return t;
}

// Each table's own handlers are set first and the shared BeforeInsert checks are wrapped round
// them afterwards. Setting a BeforeInsert after those wrappers would drop the checks they add.
void TfALMAARTI::EnlazarEventosArticulo()
{
    Table1->OnCalcFields = [this](TDataSet&) { Table1CalcFields(Table1); };
    Table1->AfterScroll = [this](TDataSet&) { Table1AfterScroll(Table1); };
    Table1->BeforeCancel = [this](TDataSet&) { Table1BeforeCancel(Table1); };
    Table1->BeforeDelete = [this](TDataSet&) { Table1BeforeDelete(Table1); };
    Table1->AfterCancel = [this](TDataSet&) { ActualizarDetallesArticulo(); };
    // The handler already on AfterPost is kept and runs first, so the details are refreshed after
    // its work. The other Table1 events here are assigned outright and replace whatever they held.
    auto trasGrabar = Table1->AfterPost;
    Table1->AfterPost = [this, trasGrabar](TDataSet& Datos) {
        if (trasGrabar)
            trasGrabar(Datos);
        ActualizarDetallesArticulo();
    };
    connect(DataSource1, &fw::dataset::TDataSource::DataChange, this, [this](TField* Campo) {
        // Without a field the change is not tied to one column, so the stock colour is worked out
        // again. With one, only the StockExistencias columns, alternative units included and in
        // either letter case, call for it.
        if (!Campo) {
            ColorStock();
            return;
        }
        if (Campo->FieldName().startsWith(QLatin1String("StockExistencias"), Qt::CaseInsensitive))
            ColorStock();
    });
    // The buttons follow Table1's state through this signal, so code that starts or ends an edit
    // does not have to switch them itself.
    auto estado = [this] { ActivarBotonesEdicion(EstadoEdicion(Table1->State())); };
    connect(DataSource1, &fw::dataset::TDataSource::StateChange, this, estado);

    Almacen->BeforeInsert = [this](TDataSet&) { AlmacenBeforeInsert(Almacen); };
    Almacen->OnNewRecord = [this](TDataSet&) { AlmacenNewRecord(Almacen); };
    Almacen->OnCalcFields = [this](TDataSet&) { AlmacenCalcFields(Almacen); };
    Tarifa->BeforeInsert = [this](TDataSet&) { TarifaBeforeInsert(Tarifa); };
    Tarifa->OnNewRecord = [this](TDataSet&) { TarifaNewRecord(Tarifa); };
    Tarifa->BeforePost = [this](TDataSet&) { TarifaBeforePost(Tarifa); };
    Tarifa->AfterPost = [this](TDataSet&) { TarifaAfterPost(Tarifa); };
    DescArticulo->OnNewRecord = [this](TDataSet&) { DescArticuloNewRecord(DescArticulo); };
    EqArticulo->OnNewRecord = [this](TDataSet&) { EqArticuloNewRecord(EqArticulo); };
    EqArticulo->BeforePost = [this](TDataSet&) { EqArticuloBeforePost(EqArticulo); };
    EqArticulo->OnCalcFields = [this](TDataSet&) { EqArticuloCalcFields(EqArticulo); };
    EcoArticulo->OnNewRecord = [this](TDataSet&) { EcoArticuloNewRecord(EcoArticulo); };
    EcoArticulo->BeforePost = [this](TDataSet&) { EcoArticuloBeforePost(EcoArticulo); };
    EcoArticulo->OnCalcFields = [this](TDataSet&) { EcoArticuloCalcFields(EcoArticulo); };
    Especificaciones->OnNewRecord = [this](TDataSet&) { EspecificacionesNewRecord(Especificaciones); };
    // The row stored keeps the descriptions the user typed over the code's.
    Especificaciones->BeforePost = [this](TDataSet&) {
        // Aborting here stops the post, so a row whose check fails is not stored.
        if (!ValidarEspecificacion(true))
            fw::dataset::Abort();
    };
    GATablas->OnNewRecord = [this](TDataSet&) { GATablasNewRecord(GATablas); };
    GATablas->OnCalcFields = [this](TDataSet&) { GATablasCalcFields(GATablas); };
    // A detail row hangs on a stored item: the one being typed is saved
    // first.
    for (TZRBTable* detalle : {Almacen, DescArticulo, EqArticulo, EcoArticulo, Especificaciones, GATablas}) {
        // The earlier handler is captured by value, since the assignment below overwrites the
        // field it came from. It runs last, once the item is stored and has a code. Abort throws,
        // so a refused row never reaches it.
        auto previo = detalle->BeforeInsert;
        detalle->BeforeInsert = [this, previo](TDataSet& Datos) {
            if (Table1->State() == TDataSetState::dsInsert)
                GrabarDatos();
            if (CodigoArticulo().isEmpty())
                fw::dataset::Abort();
            if (previo)
                previo(Datos);
        };
    }
    // Tarifa is left out of the list above and gets the same steps here. Adding it to that list as
    // well would run the checks twice for each new row.
    auto previoTarifa = Tarifa->BeforeInsert;
    Tarifa->BeforeInsert = [this, previoTarifa](TDataSet& Datos) {
        if (Table1->State() == TDataSetState::dsInsert)
            GrabarDatos();
        if (CodigoArticulo().isEmpty())
            fw::dataset::Abort();
        if (previoTarifa)
            previoTarifa(Datos);
    };
    // Leaving a checked control runs its checks; a failed one keeps the
    // focus there.
    for (QWidget* control :
         std::initializer_list<QWidget*>{EditCodigoEAN, MemoCodigoGama, MemoOtrasVersiones, EditCuentaVentas,
                                         EditCuentaCompras, EditCodigoCliente, EditCodigoProveedor})
        pantallasAlmacen::AlSalir(control, [this, control] {
            Proteger([this, control] {
                // The text typed is moved to the field before the check, for edits and memos
                // alike. Without this step a check that reads the field would still see the value
                // from before the typing.
                if (auto* edit = qobject_cast<fw::ui::TDBEdit*>(control))
                    edit->UpdateRecord();
                else if (auto* memo = qobject_cast<fw::ui::TDBMemo*>(control))
                    memo->UpdateRecord();
                if (!ValidarCampo(control))
                    DevolverFoco(control);
            });
        });
    // Loaded is called once the handlers above are in place, so whatever it sets going already
    // finds them. Grids go first, then the data sources, then the tables.
    for (TZRBDBGrid* rejilla : {DBGridGA, DBGridAlmacenes, DBGridTarifa, DBGridDescArticulo, DBGridEqArticulo,
                                DBArticuloEco, DBGridEspecificaciones})
        rejilla->Loaded();
    for (TZRBDataSource* fuente :
         {DSGATablas, DSAlmacen, DSTarifa, DSDescArticulo, DSEqArticulo, DSEcoArticulo, DSEspecificaciones})
        fuente->Loaded();
    for (TZRBTable* tabla : {GATablas, Almacen, Tarifa, DescArticulo, EqArticulo, EcoArticulo, Especificaciones})
        tabla->Loaded();
}

// ------------------------------------------------------------ creation

void TfALMAARTI::TrasCrear()
{
    // The General tab is selected before currentChanged is connected, so opening the window does
    // not run PageControl1Change and its posts.
    VisibilidadPaginas();
    PageControl1->setCurrentWidget(TabGeneral);
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(PageControl1); });
    ActivarBotonesEdicion(false);
    EstaDuplicando = false;
    // Multiple deletion waits for the first change of edit state.
    EliminacionMultiple1->setEnabled(false);
    if (ModuloDatos) {
        const QString digitos =
            consultasAlmacen::Valor(this, QStringLiteral("SELECT DigitosCuentas FROM PARACONT ORDER BY IdRegistro"), {})
                .toString();
        // The account edits accept as many characters as an account has digits. A missing, zero or
        // non-numeric setting reads as 0 and leaves their length as it was.
        if (digitos.toInt() > 0) {
            EditCuentaVentas->setMaxLength(digitos.toInt());
            EditCuentaCompras->setMaxLength(digitos.toInt());
        }
    }
    // Both SI and AUTO enable the box. Without the warehouse module the text is empty and the box
    // stays disabled.
    const QString montaje = MDAlmacen ? MDAlmacen->Parametro(QStringLiteral("MontajeAutomatico")) : QString();
    CheckMontajeAutomatico->setEnabled(montaje == QLatin1String("SI") || montaje == QLatin1String("AUTO"));
    LlenarListas();
    Proteger([this] {
        if (Table1->Active())
            Table1->First();
    });
    // Called outside the block above, so the details are brought up to date even when Table1 is
    // not open and there was no first record to go to.
    ActualizarDetallesArticulo();
}

void TfALMAARTI::VisibilidadPaginas()
{
    // A parameter other than SI, or no warehouse module at all, hides the tab. The tab of lots by
    // warehouse needs both controls: warehouses SI with lots NO shows TabAlmacenes but not
    // TabAlmacenLote.
    auto control = [](const char* Campo) {
        return MDAlmacen && MDAlmacen->Parametro(QLatin1String(Campo)) == QLatin1String("SI");
    };
    const bool almacenes = control("ControlAlmacenes");
    const bool lotes = control("ControlNumeroLote");
    auto visible = [this](QWidget* Pagina, bool Valor) {
        PageControl1->setTabVisible(PageControl1->indexOf(Pagina), Valor);
    };
    visible(TabAlmacenes, almacenes);
    visible(TabLotes, lotes);
    visible(TabVersiones, control("ControlVersion"));
    visible(TabUbicaciones, control("ControlUbicaciones"));
    visible(TabAlmacenLote, almacenes && lotes);
    visible(TabPlanificacion, true);
}

void TfALMAARTI::RellenarCamposFijos()
{
    // Values go in through Table1's fields, so the table must already be in insert or edit. A name
    // that is not a column of the table fails at FieldByName.
    auto poner = [this](const char* Campo, const QVariant& Valor) {
        Table1->FieldByName(QLatin1String(Campo))->SetValue(Valor);
    };
    poner("TipoIVA", 1);
    poner("TipoIVAAlternativo", 1);
    poner("ControlNumerosSerie", QStringLiteral("NO"));
    poner("TarifasUdAltVenta", QStringLiteral("NO"));
    poner("EmitirCertificadoCalidad", QStringLiteral("SI"));
    poner("TraspasoConsignacion", QStringLiteral("NO"));
    poner("MontajeAutomatico", QStringLiteral("NO"));
    poner("Homologable", QStringLiteral("NO"));
}

void TfALMAARTI::CompletarNuevoRegistro()
{
    MostrarGeneral();
    SetActiveControl(EditCodigo);
}

QString TfALMAARTI::CodigoArticulo() const
{
    // The code comes from the edit, not from Table1, so it is the one on screen even before the
    // item is stored. Spaces at the ends are dropped, and the result is empty while the edit does
    // not exist yet.
    return EditCodigo ? EditCodigo->text().trimmed() : QString();
}

bool TfALMAARTI::Editando(const TZRBTable* Tabla) const
{
    return Tabla && EstadoEdicion(Tabla->State());
}

void TfALMAARTI::GrabarDetallePendiente(TZRBTable* Tabla)
{
    GrabarTablaPendiente(Tabla);
}

bool TfALMAARTI::PaginaVisible(QWidget* Pagina) const
{
    // While ListadoProgramable1Click runs, each page counts as shown, whichever tab is current.
    return EsListadoProgramable || PageControl1->currentWidget() == Pagina;
}

// Editing enables accept, cancel and "&Cancelar Edición" and disables the
// rest; browse does the reverse (the frame's own switch, plus multiple
// deletion, which waits for the first change).
void TfALMAARTI::ActivarBotonesEdicion(bool Editando)
{
    ActivarControlesEdicion(Editando);
    EliminacionMultiple1->setEnabled(!Editando);
}

// ------------------------------------------------------------ adding and saving

void TfALMAARTI::AgregarClick(QObject* Sender)
{
    TfMaestroEstandar::AgregarClick(Sender);
    // The base class may have left the table out of insert, so the tab and the focus move only
    // when a new record has really begun.
    if (Table1->State() == TDataSetState::dsInsert) {
        MostrarGeneral();
        SetActiveControl(EditCodigo);
    }
}

void TfALMAARTI::pbConformeClick(QObject*)
{
    Proteger([this] {
        // A detail row being typed is saved with the item.
        for (TZRBTable* detalle : {GATablas, Almacen, Tarifa, DescArticulo, EqArticulo, EcoArticulo, Especificaciones})
            GrabarDetallePendiente(detalle);
        // The detail rows above are saved even when the item itself is not being edited; only the
        // rest of the method needs Table1 in edit or insert.
        if (!Editando(Table1))
            return;
        // Read before posting, because a successful post takes the table out of insert and the
        // answer is still needed afterwards.
        const bool insertando = Table1->State() == TDataSetState::dsInsert;
        Table1->UpdateRecord();
        try {
            GrabarTabla1();
        } catch (const fw::dataset::EAbort&) {
            // This handler must stand before the general one. It leaves the record in edit with
            // what was typed, so the user can correct it, while the general handler cancels the
            // edit.
            throw; // the check that refused it has told the user
        } catch (const std::exception&) {
            // The reason is taken while the exception is current, before Cancel runs. On a new
            // item Cancel also passes through Table1BeforeCancel, which may remove the detail rows
            // typed under its code.
            const QString motivo = TraducirExcepcion(std::current_exception()).Texto;
            Table1->Cancel();
            MensajeAviso(insertando ? tfAlmaArti::kYaExiste : tfAlmaArti::kNoModificado + motivo);
            return;
        }
        // Items are entered one after another.
        if (insertando) {
            Table1->Insert();
            MostrarGeneral();
            SetActiveControl(EditCodigo);
        }
    });
}

void TfALMAARTI::pbCancelarClick(QObject*)
{
    Proteger([this] {
        // The details are cancelled before the item they hang on. Table1BeforeCancel repeats this
        // for cancels that do not come from this button and then finds nothing left to do.
        for (TZRBTable* detalle : {GATablas, Almacen, Tarifa, DescArticulo, EqArticulo, EcoArticulo, Especificaciones})
            if (Editando(detalle))
                detalle->Cancel();
        Table1->Cancel();
    });
}

bool TfALMAARTI::ValidarDatos(int)
{
    // The number received is not used. The checks are those run on leaving a control, called here
    // with no control given.
    return ValidarCampo(nullptr);
}

// ------------------------------------------------------------ cancelling

void TfALMAARTI::Table1BeforeCancel(QObject*)
{
    for (TZRBTable* detalle : {GATablas, Almacen, Tarifa, DescArticulo, EqArticulo, EcoArticulo, Especificaciones})
        if (Editando(detalle))
            detalle->Cancel();
    // Cancelling the edit of a stored item removes no rows. Neither does cancelling a new one
    // while the focus is still on its code.
    if (Table1->State() != TDataSetState::dsInsert || ActiveControl() == EditCodigo)
        return;
    // The rows typed in the grids of an item never saved go with it; the
    // rows of an item that is stored under that code (another user's, or
    // this one's before) are its own and stay.
    const QString codigo = CodigoArticulo();
    // The item being cancelled was never posted, so ExisteArticulo finds one only if it is stored
    // under the same code. For a new code A1 with no stored A1 the detail rows go; otherwise they
    // stay.
    if (!codigo.isEmpty() && !tfAlmaArti::ExisteArticulo(this, codigo))
        EliminarDetallesArticulo(codigo);
}

// ------------------------------------------------------------ deleting

void TfALMAARTI::Eliminar1Click(QObject*)
{
    Proteger([this] {
        if (Table1->ReadOnly()) {
            MensajeAviso(tfAlmaArti::kSinAutorizacion);
            return;
        }
        // Deleting starts only from browse and with a record to delete; in edit or insert the
        // command does nothing and says nothing.
        if (Table1->State() != TDataSetState::dsBrowse || TModuloDatos::EsTablaVacia(Table1))
            return;
        const QString codigo = Table1->FieldByName(QStringLiteral("Codigo"))->AsString();
        // The movements of an item keep its running stock: while any
        // exists the item stays (and the question is not asked in vain).
        if (consultasAlmacen::Valor(this, QStringLiteral("SELECT COUNT(*) FROM MOVIMTO WHERE CodigoArticulo = ?"),
                                    {codigo})
                .toInt()
            > 0) {
            MensajeAviso(tfAlmaArti::kConMovimientos);
            return;
        }
        QString respuesta;
        // NO is the proposed answer, and anything but an exact SI leaves the item in place.
        MensajeConfirmacion(tfAlmaArti::kPreguntaEliminar, QStringLiteral("NO"), respuesta);
        if (respuesta != QLatin1String("SI"))
            return;
        bool eliminado = false;
        try {
            // The two routes report failure differently. EliminarRegistroStandard counts as done
            // if it returns without throwing, while EliminarRegistroYAsociados gives its own
            // result. With neither service at hand the flag stays false and the user is told.
            if (TfGENEINIC* servicios = Servicios()) {
                servicios->EliminarRegistroStandard(*Table1);
                eliminado = true;
            } else if (ModuloDatos) {
                eliminado = ModuloDatos->EliminarRegistroYAsociados(Table1);
            }
        } catch (const fw::dataset::EAbort&) {
            // Passed on so that the general message does not follow one already shown, such as the
            // movements warning that Table1BeforeDelete gives before it aborts.
            throw;
        } catch (const std::exception&) {
            fw::dataset::FalloTolerado("deleting an item");
            eliminado = false;
        }
        if (!eliminado)
            MensajeAviso(textosFicha::kNoPuedeEliminarse);
        // Reached after both success and a tolerated failure, so the details shown match the
        // record Table1 is left on.
        ActualizarDetallesArticulo();
    });
}

void TfALMAARTI::Table1BeforeDelete(QObject*)
{
    // The code is read from the record being deleted, not from the edit on screen as
    // CodigoArticulo does.
    const QString codigo = Table1->FieldByName(QStringLiteral("Codigo"))->AsString();
    // Inside the delete's transaction: a movement recorded meanwhile, or a
    // detail row that cannot go, takes the whole delete back.
    if (consultasAlmacen::Valor(this, QStringLiteral("SELECT COUNT(*) FROM MOVIMTO WHERE CodigoArticulo = ?"), {codigo})
            .toInt()
        > 0) {
        MensajeAviso(tfAlmaArti::kConMovimientos);
        fw::dataset::Abort();
    }
    // EliminarDetallesArticulo runs its statements silently and returns only true or false, so the
    // text for the user travels in this error. Throwing also stops the delete before the item's
    // own row goes.
    if (!EliminarDetallesArticulo(codigo))
        throw fw::dataset::TDataSetError(textosFicha::kNoPuedeEliminarse);
    if (TfGENEINIC* servicios = Servicios())
        servicios->DataSetBeforeDeleteStandard(*Table1);
}

bool TfALMAARTI::EliminarDetallesArticulo(const QString& Codigo)
{
    // An empty code returns false before any statement runs, and Table1BeforeDelete takes that as
    // a failure and stops the delete.
    if (!ModuloDatos || Codigo.isEmpty())
        return false;
    // GRANTAB rows are found by table name as well as key, so its statement takes two values, the
    // name first. The other three take the code alone, and ConTabla tells them apart.
    const QString tabla = ModuloDatos->NombreTablaOriginal(Table1->TableName());
    const struct {
        const char* Sentencia;
        bool ConTabla;
    } borrados[] = {{"DELETE FROM GRANTAB WHERE NombreTabla = ? AND ClaveTabla = ?", true},
                    {"DELETE FROM ALMACEN WHERE CodigoArticulo = ?", false},
                    {"DELETE FROM TARIFA WHERE CodigoArticulo = ?", false},
                    {"DELETE FROM DESARTIC WHERE CodigoArticulo = ?", false}};
    bool correcto = true;
    for (const auto& b : borrados) {
        const QVariantList valores = b.ConTabla ? QVariantList{tabla, Codigo} : QVariantList{Codigo};
        const QString error = ModuloDatos->EjecutarSentenciaSQLParametros(
            QLatin1String(b.Sentencia), QStringLiteral("Database"), QStringLiteral("Silenciosa"), valores);
        // The loop goes on after an error: if TARIFA fails, DESARTIC is still tried and the result
        // is false. The rows already deleted come back only if the caller undoes the transaction.
        if (!error.isEmpty())
            correcto = false; // the caller says so and the transaction goes back
    }
    return correcto;
}

// ------------------------------------------------------------ look-ups

void TfALMAARTI::pbBuscar_BusquedaEspecialClick(QObject*)
{
    Proteger([this] {
        QString texto;
        MensajePedirDato(tfAlmaArti::kPreguntaCodigo, texto);
        if (texto.trimmed().isEmpty() || !MDAlmacen)
            return;
        QString codigo;
        // The text is tried first as an article code and then as a customer's code for an article.
        // Either search leaves the article's real code in codigo, which may differ from what was
        // typed.
        bool hallado = MDAlmacen->ExisteCodigoArticulo(texto.trimmed(), codigo);
        if (!hallado)
            hallado = MDAlmacen->ExisteCodigoClienteArticulo(0, texto.trimmed(), codigo);
        // FindKey also moves Table1 to the item. A code the searches know but Table1 cannot reach
        // gets the same message as an unknown one.
        if (!hallado || !Table1->FindKey({codigo})) {
            MensajeInformacion(tfAlmaArti::kNoExisteArticulo);
            return;
        }
        ActualizarDetallesArticulo();
    });
}

void TfALMAARTI::BuscarDatosDBEdit(QObject* Sender)
{
    // When the call comes from something that is not a widget, such as a menu action, the control
    // with the focus says what to search for.
    auto* control = qobject_cast<QWidget*>(Sender);
    if (!control)
        control = ActiveControl();
    // Each row ties a control to the table searched and the field that receives the choice. Linea
    // marks a field that gathers several values, one to a line, where a choice is added and not
    // replaced.
    const struct {
        QWidget* Control;
        const char* Tabla;
        const char* Campo;
        bool Linea;
    } busquedas[] = {{EditCodigoProveedor, "PROVEEDR", "CodigoProveedor", false},
                     {EditCodigoCliente, "CLIENTE", "CodigoCliente", false},
                     {EditCuentaVentas, "CUENTA", "CuentaVentas", false},
                     {EditCuentaCompras, "CUENTA", "CuentaCompras", false},
                     {MemoCodigoGama, "GCNTROL", "CodigoGama", true},
                     {EditUbicacion, "UBICCION", "Ubicacion", false}};
    for (const auto& b : busquedas) {
        if (b.Control != control)
            continue;
        Proteger([&] {
            if (Table1->State() == TDataSetState::dsBrowse)
                Table1->Edit();
            // If Edit did not put the record in edit, the method stops before the search opens, so
            // the user does not choose something that cannot be stored.
            if (!Editando(Table1))
                return;
            const std::optional<QStringList> elegido =
                ServiciosBusqueda().BuscarEnTabla(QLatin1String(b.Tabla), 0, QString(), QString());
            if (!elegido || elegido->isEmpty())
                return;
            TField* campo = Table1->FieldByName(QLatin1String(b.Campo));
            if (b.Linea) {
                // The last value of the chosen row is the one stored. With A already in the field
                // and B chosen, the field becomes A, a line break and B; an empty field takes B
                // alone, with no blank first line.
                const QString actual = campo->AsString();
                campo->SetAsString(actual.isEmpty() ? elegido->last()
                                                    : actual + QStringLiteral("\r\n") + elegido->last());
            } else {
                campo->SetAsString(elegido->last());
            }
        });
        return;
    }
}

void TfALMAARTI::ListadoProgramable1Click(QObject* Sender)
{
    // PaginaVisible reads this flag, so it must be up for the whole base call. It is lowered on an
    // exception too, or the pages would go on counting as shown afterwards.
    EsListadoProgramable = true;
    try {
        TfMaestroEstandar::ListadoProgramable1Click(Sender);
    } catch (...) {
        EsListadoProgramable = false;
        throw;
    }
    EsListadoProgramable = false;
}

// ------------------------------------------------------------ tabs and scrolling

// The window itself shows "General" for a new item: that is no change of
// tab by the user, and posts nothing.
void TfALMAARTI::MostrarGeneral()
{
    // The tab widget signals the change while setCurrentWidget runs, so PageControl1Change sees
    // the flag up and returns. Putting back the earlier value, not false, keeps an outer call
    // protected if calls are nested.
    const bool antes = fMostrandoGeneral;
    fMostrandoGeneral = true;
    PageControl1->setCurrentWidget(TabGeneral);
    fMostrandoGeneral = antes;
}

void TfALMAARTI::PageControl1Change(QObject*)
{
    if (fMostrandoGeneral)
        return;
    Proteger([this] {
        // A new item is posted and the window stays on it: what is typed on
        // the page now shown belongs to that item, not to a next new one.
        if (Table1->State() == TDataSetState::dsInsert) {
            // Taking the focus from the control being typed in lets its exit handling run before
            // the item is posted.
            PageControl1->setFocus();
            GrabarTabla1();
        }
        // Every table of the window being edited is posted first; a new
        // detail row left untouched is dropped, not stored empty.
        GrabarTablasPendientesForm(this);
        // After the posts Table1 is placed again on the item whose code is on screen. This is done
        // only in browse, so a record still in edit is not moved away from.
        const QString codigo = CodigoArticulo();
        if (!codigo.isEmpty() && Table1->State() == TDataSetState::dsBrowse)
            Table1->FindKey({codigo});
        // The calculated fields of the tab now shown.
        if (Table1->State() == TDataSetState::dsBrowse && !TModuloDatos::EsTablaVacia(Table1))
            Table1->Refresh();
        ActualizarDetallesArticulo();
    });
}

void TfALMAARTI::Table1AfterScroll(QObject*)
{
    Proteger([this] {
        // The standard scroll handling runs first and the item's details follow, so they are read
        // for the record Table1 has just reached.
        if (TfGENEINIC* servicios = Servicios())
            servicios->TablaAfterScroll(*Table1);
        ActualizarDetallesArticulo();
    });
}
