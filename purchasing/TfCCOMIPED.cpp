// The window of pending purchase-order lines for a receipt: components,
// life cycle, the line grid's checks. The filling and marking of the lines
// are in TfCCOMIPED_Seleccion.cpp.
#include "purchasing/TfCCOMIPED.h"

#include "common/services/TfGENEINIC.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "platform/dataset/Abort.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/TDBGrid.h"
#include "warehouse/PantallasAlmacen.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tfCcomIped {

// These two texts are both the pick list of the Estado column and the values ValidarLineaTemporal
// writes, so a changed text stays valid for the check. The filter on LPedido spells 'Pendiente'
// out by itself and has to be changed along with kPendiente.
const QString kPendiente = QStringLiteral("Pendiente");
const QString kTerminado = QStringLiteral("Terminado");

// The temporary table of the chosen lines: the order line it answers, the
// quantity to receive now, the state the line is to take, what was
// received before, lot and expiry typed by the user and, for a
// subcontracted operation, the component the operation makes.
const QString kDefinicionTemporal = QStringLiteral("Tabla Temporal 0\r\n"
                                                   "/C/1/NumeroPedido/ftInteger/0/*\r\n"
                                                   "/C/2/Linea/ftSmallint/0/*\r\n"
                                                   "/C/3/VSeleccionado/ftString/2/\r\n"
                                                   "/C/4/CodigoArticulo/ftString/30/\r\n"
                                                   "/C/5/Descripcion/ftString/40/\r\n"
                                                   "/C/6/Cantidad/ftFloat/0/\r\n"
                                                   "/C/7/FechaEntrega/ftDateTime/0/\r\n"
                                                   "/C/8/Estado/ftString/10/\r\n"
                                                   "/C/9/CantidadRecibida/ftFloat/0/\r\n"
                                                   "/C/10/NumeroLote/ftString/20/\r\n"
                                                   "/C/11/FechaCaducidad/ftDateTime/0/\r\n"
                                                   "/C/12/Precio/ftFloat/0/\r\n"
                                                   "/C/13/CodigoArticulo2/ftString/30/\r\n"
                                                   "/I/1/<Primary>/NumeroPedido;Linea\r\n");

// An empty Tabla leaves the database and table names unset. LTemporal is made that way, because
// CrearTablaTemporal gives it its structure later from kDefinicionTemporal.
TZRBTable* NuevaTabla(QObject* Propietario, const char* Nombre, const QString& Tabla)
{
    auto* t = new TZRBTable(Propietario);
    t->setObjectName(QLatin1String(Nombre));
    if (!Tabla.isEmpty()) {
        t->SetDatabaseName(QStringLiteral("Database"));
        t->SetTableName(Tabla);
    }
    return t;
}

TZRBDataSource* NuevoDataSource(QObject* Propietario, const char* Nombre, TZRBTable* Tabla)
{
    auto* d = new TZRBDataSource(Propietario);
    d->setObjectName(QLatin1String(Nombre));
    d->SetDataSet(Tabla);
    return d;
}

QToolButton* NuevoBotonHerramienta(QWidget* Padre, const char* Nombre, const QString& Texto, const QString& Pista)
{
    auto* b = new QToolButton(Padre);
    b->setObjectName(QLatin1String(Nombre));
    b->setText(Texto);
    b->setToolTip(Pista);
    return b;
}

} // namespace tfCcomIped

using namespace tfCcomIped;

// Nothing is built here: the lambda makes a new window, without a parent, when it is run.
void RegistrarPantallasCompras()
{
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfCCOMIPED"), [] { return new TfCCOMIPED(); });
}

TfCCOMIPED::TfCCOMIPED(QWidget* Parent)
    : TDialogoModal(TfGENEINIC::Instancia(), QStringLiteral("fCCOMIPED"), Titulo(), Parent)
{
    // The components come first because the steps after it use the grid, the tables and LTemporal,
    // which are null until this call has made them.
    CrearComponentes();
    // FormCreate: the layout of the line grid the user saved, the tables,
    // the order table on its state-and-supplier index, the result table.
    resize(760, 385);
    if (ModuloDatos)
        ModuloDatos->AplicarConfiguracionGrid(objectName(), DBGrid2);
    if (fServicios)
        fServicios->AbrirTablasForm(this);
    // The index can be changed only once AbrirTablasForm has had its turn, and the Active test
    // covers the case where Pedido did not open.
    if (ModuloDatos && Pedido->Active())
        ModuloDatos->CambiarIndiceTabla(Pedido, QStringLiteral("Clave2"));
    CrearTablaTemporal();
    // FormShow runs when the window is shown, not here, so it sees the values ModalidadImportacion
    // and CodigoProveedorImportacion are given between construction and ImportacionPedidos.
    OnShow = [this](fw::ui::TForm&) { FormShow(); };
}

TfCCOMIPED::~TfCCOMIPED()
{
    // FormDestroy: the result table goes with the window.
    fw::dataset::MejorEsfuerzo("fCCOMIPED: borrar la tabla temporal", [this] {
        // An unfinished edit is cancelled and the master link removed before the table is deleted.
        // The work runs inside MejorEsfuerzo because an exception that leaves a destructor ends
        // the program.
        if (LTemporal->Active()) {
            fw::dataset::CancelarTrasFallo(LTemporal);
            LTemporal->SetMasterSource(nullptr);
            LTemporal->DeleteTable();
        }
    });
    // Each table is closed in a call of its own, so trouble with one does not keep the next from
    // being closed.
    for (TZRBTable* t : {Pedido, LPedido, Proveedor})
        fw::dataset::MejorEsfuerzo("fCCOMIPED: cerrar las tablas", [t] { t->Close(); });
}

void TfCCOMIPED::CrearComponentes()
{
    Pedido = NuevaTabla(this, "Pedido", QStringLiteral("PEDIDOC"));
    LPedido = NuevaTabla(this, "LPedido", QStringLiteral("LPEDIDOC"));
    Proveedor = NuevaTabla(this, "Proveedor", QStringLiteral("PROVEEDR"));
    LTemporal = NuevaTabla(this, "LTemporal", QString());
    // The orders' mark: the orders chosen whole.
    Pedido->CreateField(QStringLiteral("VSeleccionado"), fw::dataset::TFieldKind::Calculated, fw::db::TColumnKind::Text,
                        2);
    // The mark is worked out from ListaPedidoSeleccionado and is not stored in PEDIDOC. With
    // "1234" in the list, the row of order 1234 shows SI and an order outside the list shows an
    // empty mark. The list must hold the numbers written as AsString gives them.
    Pedido->OnCalcFields = [this](fw::dataset::TDataSet& D) {
        D.FieldByName(QStringLiteral("VSeleccionado"))
            ->SetAsString(ListaPedidoSeleccionado.contains(D.FieldByName(QStringLiteral("NumeroPedido"))->AsString())
                              ? QStringLiteral("SI")
                              : QString());
    };
    // PedidoFilterRecord: only the orders the grid is restricted to.
    Pedido->SetOnFilterRecord([this](fw::dataset::TDataSet& D, bool& Aceptar) {
        // An empty list accepts no order at all. An unrestricted grid therefore needs the filter
        // switched off, not just an empty list, which is why EditCodigoProveedorExit does both.
        Aceptar = ListaPedidoAFiltrar.contains(D.FieldByName(QStringLiteral("NumeroPedido"))->AsString());
    });
    // LPedidoFilterRecord: pending order lines only.
    LPedido->SetFilter(QStringLiteral("Estado = 'Pendiente'"));
    LPedido->SetFiltered(true);
    // Code that adds rows to LTemporal has to set fCargando first, or Abort stops the insert. The
    // same flag makes ValidarLineaTemporal accept the row unchecked, so it must be cleared again
    // before the user edits.
    LTemporal->BeforeInsert = [this](fw::dataset::TDataSet&) {
        // LTemporalBeforeInsert: the user adds no rows of their own.
        if (!fCargando)
            fw::dataset::Abort();
    };
    // This repeats the check made on leaving a column, for a row posted while the cursor is still
    // in the edited column. A refused value aborts the post. During a change of supplier the check
    // is skipped, so a half-edited row cannot block the change.
    LTemporal->BeforePost = [this](fw::dataset::TDataSet&) {
        if (!EsSeleccionProveedor && !ValidarLineaTemporal())
            fw::dataset::Abort();
    };
    DSPedido = NuevoDataSource(this, "DSPedido", Pedido);
    DSProveedor = NuevoDataSource(this, "DSProveedor", Proveedor);
    DSLTemporal = NuevoDataSource(this, "DSLTemporal", LTemporal);
    // A null Campo means the record as a whole changed, as when the cursor moves to another
    // supplier; a change in a single field is ignored. The counter lets EditCodigoProveedorExit
    // find out whether its search already came through here and loaded the lines.
    connect(DSProveedor, &fw::dataset::TDataSource::DataChange, this, [this](fw::dataset::TField* Campo) {
        if (Campo)
            return;
        ++fCambiosProveedor;
        DSProveedorDataChange(DSProveedor);
    });

    auto* panelSuperior = new QWidget(this);
    panelSuperior->setObjectName(QStringLiteral("PanelSuperior"));
    auto* etiqueta = new QLabel(QStringLiteral("Proveedor"), panelSuperior);
    EditCodigoProveedor = new QLineEdit(panelSuperior);
    EditCodigoProveedor->setObjectName(QStringLiteral("EditCodigoProveedor"));
    EditNombreProveedor = new QLineEdit(panelSuperior);
    EditNombreProveedor->setObjectName(QStringLiteral("EditNombreProveedor"));
    EditNombreProveedor->setReadOnly(true);
    EditNombreProveedor->setFocusPolicy(Qt::NoFocus);
    pbConforme = new QPushButton(QStringLiteral("&Conforme"), panelSuperior);
    pbConforme->setObjectName(QStringLiteral("pbConforme"));
    pbConforme->setToolTip(QStringLiteral("Incorpora los pedidos señalados al albarán"));
    pbCancelar = new QPushButton(QStringLiteral("&Cancelar"), panelSuperior);
    pbCancelar->setObjectName(QStringLiteral("pbCancelar"));
    pbCancelar->setToolTip(QStringLiteral("Cancela el proceso"));
    connect(pbConforme, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
    connect(pbCancelar, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    auto* superior = new QHBoxLayout(panelSuperior);
    superior->addWidget(etiqueta);
    superior->addWidget(EditCodigoProveedor);
    superior->addWidget(EditNombreProveedor, 1);
    superior->addWidget(pbConforme);
    superior->addWidget(pbCancelar);
    // While fSuspenderSalida is set, the focus can leave the box without the supplier being looked
    // up.
    pantallasAlmacen::AlSalir(EditCodigoProveedor, [this] {
        if (!fSuspenderSalida)
            EditCodigoProveedorExit(EditCodigoProveedor);
    });
    pantallasAlmacen::AlDobleClic(EditCodigoProveedor, [this] { BuscarDatosDBEdit(EditCodigoProveedor); });

    auto* herramientas = new QWidget(this);
    herramientas->setObjectName(QStringLiteral("ToolBar1"));
    pbConmutar =
        NuevoBotonHerramienta(herramientas, "pbConmutar", QStringLiteral("Art./Cant."),
                              QStringLiteral("Conmutar entre Seleccion por Proveedor o Por Artículo/Cantidad"));
    pbConmutar->setCheckable(true);
    pbSeleccionar2_PorArticuloCantidad =
        NuevoBotonHerramienta(herramientas, "pbSeleccionar2_PorArticuloCantidad", QStringLiteral("Artículo"),
                              QStringLiteral("Seleccionar un Artículo/Cantidad"));
    // The button starts disabled to match pbConmutar, which starts unchecked, that is, in supplier
    // mode.
    pbSeleccionar2_PorArticuloCantidad->setEnabled(false);
    pbBuscar_UnPedido = NuevoBotonHerramienta(herramientas, "pbBuscar_UnPedido", QStringLiteral("Pedido"),
                                              QStringLiteral("Seleccionar un Pedido concreto"));
    connect(pbConmutar, &QToolButton::clicked, this, [this] { pbConmutarClick(pbConmutar); });
    connect(pbSeleccionar2_PorArticuloCantidad, &QToolButton::clicked, this,
            [this] { pbSeleccionar2_PorArticuloCantidadClick(pbSeleccionar2_PorArticuloCantidad); });
    connect(pbBuscar_UnPedido, &QToolButton::clicked, this, [this] { pbBuscar_UnPedidoClick(pbBuscar_UnPedido); });
    auto* barra = new QHBoxLayout(herramientas);
    barra->setContentsMargins(0, 0, 0, 0);
    barra->addWidget(pbConmutar);
    barra->addWidget(pbSeleccionar2_PorArticuloCantidad);
    barra->addWidget(pbBuscar_UnPedido);
    barra->addStretch();

    DBGrid1 = new TZRBDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->ReadOnly = true;
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setToolTip(QStringLiteral("Haga doble clic para activar/desactivar los registros de pedido"));
    DBGrid1->SetColumns({pantallasAlmacen::Columna("VSeleccionado", QStringLiteral("VS"), 24, true),
                         pantallasAlmacen::Columna("NumeroPedido", QStringLiteral("Núm.Pedido"), 80, true),
                         pantallasAlmacen::Columna("Fecha", QStringLiteral("Fecha"), 80, true),
                         pantallasAlmacen::Columna("NuestroPedido", QStringLiteral("Nuestro Pedido"), 160, true),
                         pantallasAlmacen::Columna("Estado", QStringLiteral("Estado"), 80, true)});
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { DBGrid1DblClick(DBGrid1); });

    DBGrid2 = new TZRBDBGrid(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setToolTip(QStringLiteral("Haga doble clic para activar/desactivar las lineas del pedido"));
    fw::ui::TColumn estado = pantallasAlmacen::Columna("Estado", QStringLiteral("Estado"), 80);
    // The list is more than a help for typing: ValidarValorColumna refuses an Estado that is not
    // in it.
    estado.PickList = QStringList{kPendiente, kTerminado};
    DBGrid2->SetColumns({pantallasAlmacen::Columna("VSeleccionado", QStringLiteral("VS"), 24, true),
                         pantallasAlmacen::Columna("CodigoArticulo", QStringLiteral("CodigoArticulo"), 110, true),
                         pantallasAlmacen::Columna("Descripcion", QStringLiteral("Descripcion"), 200, true),
                         pantallasAlmacen::Columna("Cantidad", QStringLiteral("Cantidad"), 80), estado,
                         pantallasAlmacen::Columna("FechaEntrega", QStringLiteral("FechaEntrega"), 80, true),
                         pantallasAlmacen::Columna("CodigoArticulo2", QStringLiteral("Artículo Op. Ext."), 110),
                         pantallasAlmacen::Columna("CantidadRecibida", QStringLiteral("C.Recibida"), 80, true),
                         pantallasAlmacen::Columna("Precio", QStringLiteral("Precio"), 80),
                         pantallasAlmacen::Columna("NumeroLote", QStringLiteral("N.Lote/Serie"), 100),
                         pantallasAlmacen::Columna("FechaCaducidad", QStringLiteral("F.Caducidad"), 80)});
    DBGrid2->SetDataSource(DSLTemporal);
    connect(DBGrid2, &QAbstractItemView::doubleClicked, this, [this] { DBGrid2DblClick(DBGrid2); });
    // Leaving a column runs its check; a refused value keeps the cursor.
    connect(DBGrid2->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& Actual, const QModelIndex& Anterior) {
                // The first cell entered and a move up or down within the same column leave no
                // column behind, so there is nothing to check and just the column is noted.
                if (!Anterior.isValid() || Actual.column() == Anterior.column()) {
                    fColumnaActual = Actual.column();
                    return;
                }
                // By the time this signal arrives the grid's current cell is already the new one,
                // so the check is told which column was left. Going from column 3 to column 4,
                // fColumnaActual is 3 during the check and becomes 4 once it passes. If the check
                // fails it stays at 3, in step with the cursor that is put back there.
                fColumnaActual = Anterior.column();
                if (!DBGrid2ColExit(DBGrid2)) {
                    // Without the blocker, putting the cursor back would raise currentChanged
                    // again and run this handler inside itself. NoUpdate moves the current cell
                    // and leaves the selection as it is.
                    const QSignalBlocker bloqueo(DBGrid2->selectionModel());
                    DBGrid2->selectionModel()->setCurrentIndex(DBGrid2->model()->index(Actual.row(), Anterior.column()),
                                                               QItemSelectionModel::NoUpdate);
                    return;
                }
                fColumnaActual = Actual.column();
            });
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* restaurar = PopupMenu1->addAction(QStringLiteral("&Restaurar Configuración Original Rejilla"));
    restaurar->setObjectName(QStringLiteral("RestaurarConfiguracinOriginalRejilla1"));
    connect(restaurar, &QAction::triggered, this, [this] { RestaurarConfiguracinOriginalRejilla1Click(); });
    DBGrid2->SetPopupMenu(PopupMenu1);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);

    auto* principal = new QVBoxLayout(this);
    principal->setContentsMargins(2, 2, 2, 2);
    principal->addWidget(panelSuperior);
    principal->addWidget(herramientas);
    principal->addWidget(DBGrid1, 1);
    principal->addWidget(DBGrid2, 2);
    principal->addWidget(StatusBar1);
}

bool TfCCOMIPED::CrearTablaTemporal()
{
    // A false result means there are no services or the table could not be created. The formats
    // below wait for success because the fields come from the table's definition.
    if (!fServicios || !fServicios->CreacionTablaOK(LTemporal, kDefinicionTemporal))
        return false;
    // Quantities with thousands and two decimals, prices with every decimal
    // they carry.
    for (const char* campo : {"Cantidad", "CantidadRecibida"})
        LTemporal->FieldByName(QLatin1String(campo))->DisplayFormat = QStringLiteral("#,##0.##");
    // Formats affect what is shown, not what is stored: a quantity of 1234.567 appears rounded to
    // two decimals, while a price of 0.12345 keeps its five.
    LTemporal->FieldByName(QStringLiteral("Precio"))->DisplayFormat = QStringLiteral("#,##0.##############");
    return true;
}

// Runs the whole dialog and returns its modal result. The chosen lines are left in LTemporal:
// after mrOk it is filtered to them, after any other result it is emptied. The window object stays
// alive, so the caller can read the table afterwards.
int TfCCOMIPED::ImportacionPedidos()
{
    // The lines are detached from the current order before the table is emptied, so the clearing
    // is not tied to the order the cursor was on. What an earlier run left behind must not mix
    // with the new choice.
    SepararLineasDePedidos();
    fw::dataset::MejorEsfuerzo("fCCOMIPED: vaciar la selección", [this] {
        if (LTemporal->Active())
            LTemporal->EmptyTable();
    });
    DBGrid1->SetDataSource(nullptr);
    // The casts give both branches the common type QWidget*, which the conditional operator needs
    // for two different widget classes.
    SetActiveControl(ModalidadImportacion == QLatin1String("Proveedor") ? static_cast<QWidget*>(EditCodigoProveedor)
                                                                        : static_cast<QWidget*>(DBGrid1));
    // FormShow runs inside this call, after the table was emptied and DBGrid1 unlinked, so the
    // lines it lists are not wiped by the preparation above.
    const int resultado = ShowModal();
    if (LTemporal->Active()) {
        // Rows marked NO are hidden by the filter, not deleted, so they are still in the table if
        // the filter is taken off. A row passes with any other mark, an empty one included.
        if (resultado == mrOk) {
            // LTemporalFilterRecord: the chosen rows only.
            LTemporal->SetOnFilterRecord([](fw::dataset::TDataSet& D, bool& Aceptar) {
                Aceptar = D.FieldByName(QStringLiteral("VSeleccionado"))->AsString() != QLatin1String("NO");
            });
            LTemporal->SetFiltered(true);
        } else {
            // An edit still open is dropped first, then the lines are detached and the table
            // emptied, so a caller that ignores the result finds no lines to receive.
            fw::dataset::CancelarTrasFallo(LTemporal);
            SepararLineasDePedidos();
            fw::dataset::MejorEsfuerzo("fCCOMIPED: vaciar la selección", [this] { LTemporal->EmptyTable(); });
        }
    }
    LimpiarPedidosSeleccionados();
    // The caller sees every chosen row of every order in key order.
    SepararLineasDePedidos();
    // The cursor is put on the first row so that the caller can read straight through.
    if (LTemporal->Active())
        LTemporal->First();
    return resultado;
}

void TfCCOMIPED::FormShow()
{
    // First and FindKey below can move the supplier cursor and so set off DSProveedorDataChange.
    // The flag marks those moves as part of the opening, and it is cleared before the deliberate
    // listing at the end.
    EsPrimeraVez = true;
    if (Proveedor->Active()) {
        // Zero stands for no supplier given, and the first one in the table is taken. With an
        // empty table the code stays 0 and no lines are listed.
        if (CodigoProveedorImportacion == 0) {
            Proveedor->First();
            if (!Proveedor->IsEmpty())
                CodigoProveedorImportacion = Proveedor->FieldByName(QStringLiteral("Codigo"))->AsInteger();
        }
        EditCodigoProveedor->setText(QString::number(CodigoProveedorImportacion));
        // The search may find nothing, so the condition at the end compares Codigo with the
        // requested code again before it lists any lines.
        Proveedor->FindKey({CodigoProveedorImportacion});
        EditNombreProveedor->setText(Proveedor->FieldByName(QStringLiteral("Nombre"))->AsString());
    }
    EsPrimeraVez = false;
    if (ModalidadImportacion == QLatin1String("Articulo-Cantidad")) {
        // setChecked does not emit clicked, so the handler connected to that signal has to be
        // called by hand. The return then skips the listing by supplier, which does not belong to
        // this mode.
        pbConmutar->setChecked(true);
        pbConmutarClick(pbConmutar);
        return;
    }
    // In supplier mode the supplier the window opens with has its pending
    // lines listed at once: the user sees them without leaving the box
    // (leaving it for another supplier lists that one's).
    if (Proveedor->Active() && !Proveedor->IsEmpty()
        && Proveedor->FieldByName(QStringLiteral("Codigo"))->AsInteger() == CodigoProveedorImportacion)
        DSProveedorDataChange(DSProveedor);
}

// Looks up the supplier typed in the box and lists its pending lines. EsSeleccionProveedor is set
// for the whole change, so that BeforePost lets a half-edited row go, and must be cleared on each
// way out; left set, it would switch the check on posting off for good.
void TfCCOMIPED::EditCodigoProveedorExit(QObject* Sender)
{
    EsSeleccionProveedor = true;
    // Just leaving the supplier box drops a restriction to particular orders; a call with another
    // Sender keeps it. The filter goes off before the list is cleared, since an active filter with
    // an empty list hides all orders.
    if (Sender == EditCodigoProveedor) {
        Pedido->SetFiltered(false);
        ListaPedidoAFiltrar.clear();
    }
    // When the focus goes to Cancelar the code is not looked up, so a wrong or empty code does not
    // hold up the user with a warning.
    if (ActiveControl() != pbCancelar) {
        bool ok = false;
        const int codigo = EditCodigoProveedor->text().trimmed().toInt(&ok);
        // If the counter stands at 7 and FindKey moves to another supplier, DataChange raises it
        // to 8 and the lines are already loaded. If it is still 7 the supplier was current before,
        // and the load is called directly below. Either way the lines are read for the code typed.
        const int cambiosAntes = fCambiosProveedor;
        // Text that is not a number, a closed table and an unknown code end alike: a warning, the
        // focus back in the box and the previous name left on display.
        if (!ok || !Proveedor->Active() || !Proveedor->FindKey({codigo})) {
            EsSeleccionProveedor = false;
            MensajeAviso(QStringLiteral("¡No existe el proveedor!"));
            EditCodigoProveedor->setFocus();
            return;
        }
        EditNombreProveedor->setText(Proveedor->FieldByName(QStringLiteral("Nombre"))->AsString());
        // Locating the supplier that was current already moves nothing; the
        // lines are read all the same.
        if (fCambiosProveedor == cambiosAntes)
            DSProveedorDataChange(DSProveedor);
    }
    EsSeleccionProveedor = false;
}

void TfCCOMIPED::BuscarDatosDBEdit(QObject* Sender)
{
    if (Sender != EditCodigoProveedor)
        return;
    const std::optional<QStringList> elegido =
        PuertaPantallas().ServiciosBusqueda().BuscarEnTabla(QStringLiteral("PROVEEDR"), 0, QString(), QString());
    // The first value of the chosen row goes into the box as the supplier code. This changes the
    // text alone; the lines are read when the box is left. A search closed without a choice leaves
    // the text as it was.
    if (elegido && !elegido->isEmpty())
        EditCodigoProveedor->setText(elegido->first());
}

void TfCCOMIPED::RestaurarConfiguracinOriginalRejilla1Click(QObject*)
{
    // The layout is stored under this window's objectName, the same key the constructor uses to
    // apply it and FormClose to save it.
    if (ModuloDatos)
        ModuloDatos->EliminarConfiguracionGrid(objectName(), DBGrid2);
}

void TfCCOMIPED::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    // The common keys are handled first. Key is passed by reference, and a value of 0 afterwards
    // means the key was used up, so the base class does not act on it a second time.
    if (fServicios)
        fServicios->FormKeyDownStandard(this, Key, Shift);
    if (Key != 0)
        TDialogoModal::FormKeyDown(Key, Shift);
}

void TfCCOMIPED::FormKeyPress(QChar& Key)
{
    if (fServicios)
        fServicios->FormKeyPressStandard(this, Key);
}

void TfCCOMIPED::FormCloseQuery(bool& CanClose)
{
    // A line whose cell is still being typed in must be finished first.
    // An open cell editor is a child of the grid's viewport with the focus.
    const QWidget* foco = QApplication::focusWidget();
    // isAncestorOf is false for the viewport itself, so a focus merely resting on the grid does
    // not block the close; an open editor inside it does. The focus widget is null when the
    // application has no focus.
    if (foco && DBGrid2->viewport()->isAncestorOf(foco)) {
        MensajeAviso(QStringLiteral("¡Debe finalizar la edición de la linea!"));
        DBGrid2->setFocus();
        // The buttons set the modal result before the close is asked for. It has to go back to
        // mrNone, or the dialog would still carry an answer although it stays open.
        ModalResult = mrNone;
        CanClose = false;
        return;
    }
    CanClose = true;
}

void TfCCOMIPED::FormClose()
{
    TDialogoModal::FormClose();
    if (LTemporal->Active()
        && (LTemporal->State() == fw::dataset::TDataSetState::dsEdit
            || LTemporal->State() == fw::dataset::TDataSetState::dsInsert)) {
        try {
            // Posting here puts the last edit in the table before ImportacionPedidos filters the
            // rows. The post goes through BeforePost, so a refused value ends in the catch, where
            // the edit is cancelled and the window still closes.
            LTemporal->Post();
        } catch (const std::exception&) {
            fw::dataset::CancelarTrasFallo(LTemporal);
            fw::dataset::FalloTolerado("fCCOMIPED: la línea pendiente no se grabó al cerrar");
        }
    }
    // The layout is saved whatever the modal result, so column changes survive a cancelled dialog
    // too.
    if (ModuloDatos)
        ModuloDatos->GuardarConfiguracionGrid(objectName(), DBGrid2);
}

// ---------------------------------------------------------------- checks

QString TfCCOMIPED::ColumnaSeleccionada() const
{
    // The noted column wins over the grid's current cell, which has already moved on while a
    // column is being left. A negative value means none is noted. With no column at that position
    // the name is empty, and the checks that compare it find no match.
    const int columna = fColumnaActual >= 0 ? fColumnaActual : DBGrid2->currentIndex().column();
    const fw::ui::TColumn* c = DBGrid2->ColumnaDeVista(columna);
    return c ? c->FieldName : QString();
}

bool TfCCOMIPED::DBGrid2ColExit(QObject*)
{
    return ValidarLineaTemporal();
}

// Brings the line's state into step with its quantity, then checks the value of the current
// column. It serves both DBGrid2ColExit and BeforePost, and false makes them hold the cursor or
// abort the post.
bool TfCCOMIPED::ValidarLineaTemporal()
{
    const fw::dataset::TDataSetState estado = LTemporal->State();
    // There is nothing to check while the program fills the table, when no row is being edited or
    // when the user is on the way to Cancelar. Past this point the row is in edit or insert state,
    // which writing Estado below requires.
    if (fCargando || (estado != fw::dataset::TDataSetState::dsEdit && estado != fw::dataset::TDataSetState::dsInsert)
        || ActiveControl() == pbCancelar)
        return true;
    // The state is derived just for the Cantidad column, so a state picked by hand is not
    // overwritten when another column is left. With 10 pending, a quantity of 10 or 12 gives
    // Terminado and 9.5 gives Pendiente. The margin of 0.00001 keeps floating-point remainders,
    // such as 0.1 + 0.2 against 0.3, from leaving a covered line pending.
    if (ColumnaSeleccionada().compare(QLatin1String("Cantidad"), Qt::CaseInsensitive) == 0) {
        const double pendiente = PendienteFilaTemporal();
        const double cantidad = LTemporal->FieldByName(QStringLiteral("Cantidad"))->AsFloat();
        LTemporal->FieldByName(QStringLiteral("Estado"))
            ->SetAsString(pendiente <= cantidad + 0.00001 ? kTerminado : kPendiente);
    }
    return ValidarValorColumna();
}

bool TfCCOMIPED::ValidarValorColumna()
{
    const QString seleccionada = ColumnaSeleccionada();
    for (const fw::ui::TColumn& c : DBGrid2->Columns()) {
        // Columns without a pick list accept whatever was typed. Column names are compared without
        // regard to case.
        if (c.PickList.isEmpty() || c.FieldName.compare(seleccionada, Qt::CaseInsensitive) != 0)
            continue;
        const QString valor = LTemporal->FieldByName(c.FieldName)->AsString();
        // The value must match exactly, so "pendiente" in lower case and an empty state are both
        // refused.
        if (!c.PickList.contains(valor)) {
            MensajeAviso(QStringLiteral("¡ El valor \"") + valor + QStringLiteral("\" de la columna \"") + c.Title
                         + QStringLiteral("\" no es correcto !"));
            return false;
        }
    }
    return true;
}
