// The receipt window's lines while they are typed: the grid, the defaults
// of a new line, the checks of a field left and of the whole line, the
// recalculation of descriptions, taxes, prices and amount from the
// supplier's price agreements, the lookups and the stock page.
#include "purchasing/TfCCOMRECE.h"

#include "common/services/Aspecto.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "helpers/Redondeo.h"
#include "helpers/Referencias.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/db/DbConnection.h"
#include "platform/widgets/FiltroEventos.h"
#include "purchasing/Compras_Interno.h"
#include "purchasing/RejillaDocumentoCompra.h"
#include "purchasing/TMDCompras.h"
#include "warehouse/PantallasAlmacen.h"
#include "warehouse/TMDAlmacen.h"

#include <QAbstractItemView>
#include <QAction>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QMetaObject>
#include <QPointer>
#include <QScopeGuard>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using fw::dataset::TDataSet;
using fw::dataset::TDataSetState;
using fw::dataset::TField;

namespace tfCcomReceLineas {

// The two closed-order texts and the not-homologated one only inform, and the line goes on. Each
// of the others goes with a check that refuses the field.
const QString kNoExisteAlmacen = QStringLiteral("No existe el Almacén");
const QString kNoExisteUbicacion = QStringLiteral("¡No existe la Ubicacion!");
const QString kArticuloNoHomologado = QStringLiteral("¡Artículo No Homologado!");
const QString kOFCerrada = QStringLiteral("¡La Orden de Fabricación está cerrada!");
const QString kOTCerrada = QStringLiteral("¡La Orden de Trabajo está cerrada!");
const QString kNoExisteArticuloNiOF = QStringLiteral("¡No existe el Artículo ni la Orden de Fabricación!");
const QString kNoExterna = QStringLiteral("¡La operación no es Externa!");
const QString kNoExisteUC = QStringLiteral("¡No existe la Unidad Comercial!");
const QString kNoExisteUE = QStringLiteral("¡No existe la Unidad Externa!");
const QString kNoExisteOFSecuencia = QStringLiteral("¡No existe la Orden de Fabricación ni la Secuencia!");
const QString kNoExisteOT = QStringLiteral("¡No existe la Orden de Trabajo!");
const QString kNoAltaAlmacen = QStringLiteral("¡No se ha dado de Alta el Artículo en el Almacén!");

// The fields whose change asks for the line's recalculation.
const QStringList kCamposRecalculo = {QStringLiteral("CodigoArticulo"), QStringLiteral("Cantidad"),
                                      QStringLiteral("Precio"), QStringLiteral("Dto1"), QStringLiteral("Dto2"),
                                      QStringLiteral("Dto3")};

// True for any of the four reference forms that may stand in place of an article code. The checks
// and the recalculation use it to keep references out of what only suits a plain article: the
// master's description, the registration in the warehouse and the second quantity as typed.
bool EsReferenciaLinea(const QString& Codigo)
{
    return EsReferenciaOF(Codigo) || EsReferenciaOT(Codigo) || EsReferenciaUC(Codigo) || EsReferenciaUE(Codigo);
}

// ParteReferencia's own result is not looked at: a part it does not fill comes back as an empty
// text, which the callers' toInt() turns into order or sequence 0. Those numbers are then searched
// for like any other, so a reference with a part lacking is refused by the "does not exist" checks
// and needs no test here.
QString Parte(const char* Nombre, const QString& Referencia)
{
    QString r;
    ParteReferencia(QLatin1String(Nombre), Referencia, r);
    return r.trimmed();
}

// A column of the lines' grid (the warehouse windows' own column).
fw::ui::TColumn ColumnaLinea(const char* Campo, const QString& Titulo, int Ancho, bool SoloLectura = false)
{
    return pantallasAlmacen::Columna(Campo, Titulo, Ancho, SoloLectura);
}

} // namespace tfCcomReceLineas

using namespace tfCcomReceLineas;

// ------------------------------------------------------------ components

void TfCCOMRECE::CrearLineas()
{
    // Its master is set once the tables are open (TrasCrear).
    CrearTablaLineas(QStringLiteral("LENTRADA"), QStringLiteral("NumeroRegistro"));
    // Calculated fields, so they belong to the open dataset and not to the stored line. They are
    // created here, together with the table's set-up and before the window opens it.
    for (const char* nombre : {"Disponible", "PteEnviar", "PteRecibir"})
        Table2->CreateField(QLatin1String(nombre), fw::dataset::TFieldKind::Calculated, fw::db::TColumnKind::Text, 30);
    // The tables the line's effects write by statement are opened with the
    // window, so that a company that lacks them gets them.
    AbrirTablasAuxiliares({"PARTE", "PARTMAT", "PARTMATF", "ECOARTIC", "TARIFA", "HOMOARTI", "PARAFABR"});

    PanelLineas = CrearRejillaLineas();
    Rejilla->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { color: navy; font-weight: bold; }"));
    fw::ui::TColumn ampliada = ColumnaLinea("DescripcionAmpliada", QStringLiteral("..."), 30);
    ampliada.ButtonStyle = fw::ui::TColumnButtonStyle::cbsEllipsis;
    // The order counts. Table2NewRecord picks its starting column by position, 0 for the warehouse
    // and 1 for the article, so a column put before those two moves the start of a new line. The
    // last argument makes the order, movement and invoice columns read-only in the grid.
    Rejilla->SetColumns({ColumnaLinea("CodigoAlmacenEntrada", QStringLiteral("AE"), 50),
                         ColumnaLinea("CodigoArticulo", QStringLiteral("Artículo"), 120),
                         ColumnaLinea("Version", QStringLiteral("Versión"), 60),
                         ColumnaLinea("NumeroLote", QStringLiteral("N.Lote/Serie"), 90),
                         ColumnaLinea("Ubicacion", QStringLiteral("Ubicacion"), 70),
                         ColumnaLinea("Descripcion", QStringLiteral("Descripcion"), 220),
                         ampliada,
                         ColumnaLinea("Cantidad", QStringLiteral("Cantidad"), 80),
                         ColumnaLinea("Cantidad2", QStringLiteral("Cantidad (2)"), 80),
                         ColumnaLinea("Precio", QStringLiteral("Precio"), 80),
                         ColumnaLinea("Dto1", QStringLiteral("%Dto1"), 50),
                         ColumnaLinea("Dto2", QStringLiteral("%Dto2"), 50),
                         ColumnaLinea("Dto3", QStringLiteral("%Dto3"), 50),
                         ColumnaLinea("Importe", QStringLiteral("Importe"), 90),
                         ColumnaLinea("PorcentajeIVA", QStringLiteral("%IVA"), 50),
                         ColumnaLinea("PorcentajeRgo", QStringLiteral("%Rgo"), 50),
                         ColumnaLinea("FechaCaducidad", QStringLiteral("F.Caducidad"), 80),
                         ColumnaLinea("Destino", QStringLiteral("Destino"), 100),
                         ColumnaLinea("DestinoContable", QStringLiteral("Destino Contable"), 100),
                         ColumnaLinea("NumeroPedido", QStringLiteral("Nº Pedido"), 70, true),
                         ColumnaLinea("DestinoContable2", QStringLiteral("Destino Contable 2"), 100),
                         ColumnaLinea("LineaPedido", QStringLiteral("Lin.Ped."), 50, true),
                         ColumnaLinea("NumeroMovimiento", QStringLiteral("Nº Movimiento"), 80, true),
                         ColumnaLinea("NumeroFactura", QStringLiteral("Nº Factura"), 90, true)});
    DisposicionCliente()->addWidget(PanelLineas, 1);
    // Invoiced lines in red; eco-tax lines on money green.
    Rejilla->OnEstiloFila = [](TDataSet& Lineas) {
        fw::ui::TDBGrid::TEstiloFila estilo;
        // The two tests are independent: an eco-tax line already invoiced gets both the red text
        // and the green background.
        if (!Lineas.FieldByName(QStringLiteral("NumeroFactura"))->AsString().trimmed().isEmpty())
            estilo.Texto = GetBetterColor(QColor(255, 0, 0));
        if (Lineas.FieldByName(QStringLiteral("Linea"))->AsInteger() > 8999)
            estilo.Fondo = QColor(0xC0, 0xDC, 0xC0);
        return estilo;
    };
    // Quantities with their unit: a subcontracted operation's in the
    // supplier's unit for it, any other article's in its purchase unit, and
    // the second quantity in the measure unit when the article buys in
    // another.
    Rejilla->OnTextoCelda = [this](TDataSet& Lineas, const TField& Campo) -> QString {
        if (!MDAlmacen)
            return QString();
        const QString articulo = Lineas.FieldByName(QStringLiteral("CodigoArticulo"))->AsString().trimmed();
        if (Campo.FieldName().compare(QLatin1String("Cantidad"), Qt::CaseInsensitive) == 0) {
            // The supplier travels inside the mode text because TextoCantidad has no parameter for
            // it: an operation subcontracted to supplier 40 is asked for with
            // "Subcontratación;40;". An ordinary article's purchase unit does not depend on the
            // supplier here, so plain "Compra" is enough.
            const QString modo = EsReferenciaOF(articulo)
                                     ? QStringLiteral("Subcontratación;")
                                           + Table1->FieldByName(QStringLiteral("CodigoProveedor"))->AsString()
                                           + u';'
                                     : QStringLiteral("Compra");
            return MDAlmacen->TextoCantidad(articulo, Campo.AsFloat(), modo);
        }
        if (Campo.FieldName().compare(QLatin1String("Cantidad2"), Qt::CaseInsensitive) == 0
            && MDAlmacen->TieneUnidadAlternativa(articulo, QStringLiteral("Compra")))
            return MDAlmacen->TextoCantidad(articulo, Campo.AsFloat(), QStringLiteral("Medida"));
        return QString();
    };
    // Prices and amounts in the decimals of the document's currency.
    ImportesRejillaEnMoneda();
    SaltarDeArticuloACantidad();
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    DuplicarLineaNumerosLote = PopupMenu1->addAction(QStringLiteral("&Duplicar la Línea para otros Números de Lote"));
    DuplicarLineaNumerosLote->setObjectName(QStringLiteral("DuplicarLineaNumerosLote"));
    connect(DuplicarLineaNumerosLote, &QAction::triggered, this,
            [this] { DuplicarLineaNumerosLoteClick(DuplicarLineaNumerosLote); });
    // The menu decides what is enabled each time it is about to open, since that depends on the
    // edit state of the lines at that moment.
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] { PopupMenu1Popup(PopupMenu1); });
    Rejilla->SetPopupMenu(PopupMenu1);
    // Coming into the lines from another control of the window: the grid's
    // own enter, not a focus its cell editors or a message give back.
    Rejilla->OnEnter = [this](fw::ui::TDBGrid&) { DBGrid1Enter(Rejilla); };
    // Every change of the fields that price the line is noted; a price,
    // discount or description written by anyone but the line's own checks
    // and the imports is the user's.
    connect(DataSource2, &fw::dataset::TDataSource::DataChange, this, [this](TField* Campo) {
        // The two lists answer different questions. ValoresTecleados says who wrote a value and
        // protects it from later lookups; CamposModificados says only that it changed and asks for
        // the recalculation. A price taken from an agreement during a check enters the second list
        // and not the first, so a later quantity may still replace it, while a typed price stays.
        if (Campo && !fValidandoLinea && !EsImportacionPedidos && !EsImportacionDatos && EditandoLineas()
            && compras::CampoTecleableLinea(Campo->FieldName())
            && !ValoresTecleados.contains(Campo->FieldName(), Qt::CaseInsensitive))
            ValoresTecleados << Campo->FieldName();
        if (!Campo || !kCamposRecalculo.contains(Campo->FieldName(), Qt::CaseInsensitive))
            return;
        // The versions offered belong to one article, so they are loaded again as soon as the code
        // changes, without waiting for the column to be left.
        if (Campo->FieldName().compare(QLatin1String("CodigoArticulo"), Qt::CaseInsensitive) == 0)
            CargarVersionesArticulo();
        if (!CamposModificados.contains(Campo->FieldName(), Qt::CaseInsensitive)) {
            CamposModificados << Campo->FieldName();
            CamposModificados.sort();
        }
    });
}

// Finds a column by its field and not by a fixed position, and gives -1 when there is no model or
// no such column. A hidden column is found all the same, so a caller that wants to go there must
// test for that itself, as IrACantidad does.
int TfCCOMRECE::ColumnaLineas(const char* Campo) const
{
    for (int i = 0; Rejilla->model() && i < Rejilla->model()->columnCount(); ++i)
        if (const TField* f = Rejilla->CampoDeColumna(i);
            f && f->FieldName().compare(QLatin1String(Campo), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Both connections hold to the selection model and the delegate the grid has at this moment. Qt
// gives a view a new selection model with setModel, and setItemDelegate changes the delegate, so
// after either of them this method would have to run again for the jump to work.
void TfCCOMRECE::SaltarDeArticuloACantidad()
{
    // Tab from the article goes on to the quantity: the description comes
    // with the article, and the extended description's "..." is reached by
    // the mouse. A Tab typed in the article's cell editor moves the grid to
    // the next cell first (and opens its editor); the move goes on from
    // there, once the grid is done with it.
    connect(Rejilla->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& Actual, const QModelIndex& Anterior) {
                // Worked out again at each change of cell, so it tells only about the latest move.
                // A move to the left, or to another row, clears it: going back from the article to
                // the warehouse does not send the user to the quantity.
                fSaliendoDeArticulo = Anterior.isValid() && Actual.row() == Anterior.row()
                                      && Anterior.column() == ColumnaLineas("CodigoArticulo")
                                      && Actual.column() > Anterior.column();
            });
    connect(Rejilla->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget*, QAbstractItemDelegate::EndEditHint Pista) {
                // EditNextItem is the hint Qt gives for a Tab typed in a cell editor. Enter and
                // Escape close the editor with other hints, and the cell then stays where the grid
                // leaves it.
                if (Pista != QAbstractItemDelegate::EditNextItem || !fSaliendoDeArticulo)
                    return;
                // Used up at once, so that one move gives one jump and a later closing of another
                // editor does not repeat it.
                fSaliendoDeArticulo = false;
                // The call waits in the event queue and the window may be destroyed before it
                // runs. The guarded pointer is then null and the jump is dropped.
                QPointer<TfCCOMRECE> yo(this);
                QMetaObject::invokeMethod(
                    this,
                    [yo] {
                        // Unless the article was refused and the grid went
                        // back to it.
                        if (yo && yo->ColumnaSeleccionada(yo->Rejilla) != yo->ColumnaLineas("CodigoArticulo"))
                            yo->IrACantidad(true);
                    },
                    Qt::QueuedConnection);
            });
}

// False means that nothing was moved: the quantity column is missing or hidden, or no cell is
// current. DBGrid1KeyDown relies on this to leave the Tab key to the grid in those cases. The
// editor opens only on a line already being edited, so moving across the cells does not put a line
// into edition by itself.
bool TfCCOMRECE::IrACantidad(bool Editar)
{
    const int cantidad = ColumnaLineas("Cantidad");
    if (cantidad < 0 || Rejilla->isColumnHidden(cantidad) || !Rejilla->currentIndex().isValid())
        return false;
    SeleccionarColumna(Rejilla, cantidad);
    if (Editar && EditandoLineas())
        Rejilla->edit(Rejilla->currentIndex());
    return true;
}

// ------------------------------------------------------------ new line

void TfCCOMRECE::Table2BeforeInsert(QObject*)
{
    // Taken now because the insertion moves the cursor to the new record. Table2NewRecord hands
    // this position to AgregarConDuplicacion as the line to copy from.
    if (ModuloDatos)
        PosicionRegistroDuplicacion = ModuloDatos->PosicionActual(Table2);
    // The article read here is still that of the line the cursor stands on before the insertion.
    // The calculated fields stay on only with the zoom button checked, the stock page in front and
    // an article in that line. Table2AfterCancel turns them on again when the insertion is given
    // up.
    if ((pbGrid_Zoom && !pbGrid_Zoom->isChecked()) || PageControl1->currentWidget() != TabSheetStocks
        || Table2->FieldByName(QStringLiteral("CodigoArticulo"))->AsString().isEmpty())
        PermitirTable2CalcFields = false;
}

void TfCCOMRECE::Table2NewRecord(QObject*)
{
    const bool almacenes = MDAlmacen && MDAlmacen->ControlAlmacenes();
    if (almacenes)
        Table2->FieldByName(QStringLiteral("CodigoAlmacenEntrada"))->SetAsString(ParamAlmacen("AlmacenEntrada"));
    // The duplication comes after the default warehouse, so a copied one can replace it, and
    // before the line number and the expiry date, which must not be inherited: the number is
    // counted again and the date is left empty.
    if (Agregar->text() == TituloAgregarConDuplicacion() && ModuloDatos)
        ModuloDatos->AgregarConDuplicacion(Table2, PosicionRegistroDuplicacion);
    // Numbers from 9000 up are the eco-tax lines'.
    if (ModuloDatos)
        Table2->FieldByName(QStringLiteral("Linea"))->SetAsInteger(ModuloDatos->ContadorLinea(Table2, 1, 1, 8999));
    Table2->FieldByName(QStringLiteral("FechaCaducidad"))->Clear();
    // Cleared after the defaults and the copied values have been written, since those writes pass
    // through DataChange too. A copied line therefore starts with nothing noted: its article does
    // not ask for the lookups, nor its amount for a recalculation, until the user changes
    // something.
    CamposModificados.clear();
    ValoresTecleados.clear();
    MostrarStocksArticulo();
    // With warehouse control the line starts at its warehouse, otherwise straight at the article.
    // The choice is made later and depends on the state then: if the insertion has been cancelled
    // meanwhile, the table is no longer in dsInsert.
    fSalidaColumna.ElegirDespues(almacenes ? 0 : 1, [this] { return Table2->State() == TDataSetState::dsInsert; });
}

// Puts back what an insertion and its typing left behind. Both lists describe a single edition:
// names kept from a cancelled line would protect or recalculate fields of the next one edited.
void TfCCOMRECE::Table2AfterCancel(QObject*)
{
    PermitirTable2CalcFields = true;
    CamposModificados.clear();
    ValoresTecleados.clear();
}

// The stock panels and the list of versions show data of the current line only, so both follow the
// cursor.
void TfCCOMRECE::Table2AfterScroll(QObject*)
{
    MostrarStocksArticulo();
    CargarVersionesArticulo();
}

// The list is handed to the grid as a whole and not to a row, so it is right only for the current
// line. That is why it is loaded on each scroll as well as on a change of article. Without version
// control, or before the table is open, nothing is read.
void TfCCOMRECE::CargarVersionesArticulo()
{
    fw::db::TDbConnection* c = MDCompras ? MDCompras->Conexion() : nullptr;
    if (!c || !MDAlmacen || !MDAlmacen->ControlVersion() || !Table2->Active())
        return;
    compras::ListaVersionesRejilla(
        *Rejilla,
        compras::VersionesArticulo(*c, Table2->FieldByName(QStringLiteral("CodigoArticulo"))->AsString().trimmed()));
}

// ------------------------------------------------------------ checks

bool TfCCOMRECE::ValidarColumnaLinea(const TField* Campo)
{
    return ValidarDatosLinea(Campo ? Campo->FieldName() : QString());
}

void TfCCOMRECE::DBGrid1ColExit(QObject*)
{
    ComprobarColumnaLinea();
}

// Checks one field, or the whole line when Campo is empty, and answers whether it may be left.
// Each check runs only while the earlier ones have passed, so the first refusal ends the rest. The
// checks also write: a supplier's code becomes the article's own, and tax, description or
// warehouse may be filled in. Only an accepted line goes on to RecalcularLinea. When there is
// nothing to check against, such as no connection, the answer is true.
bool TfCCOMRECE::ValidarDatosLinea(const QString& Campo)
{
    // A line being imported is not questioned here, nor one whose header is still in edition. With
    // the focus on the cancel button the line is about to be given up, and a refusal would stand
    // in the way of cancelling it.
    if (EditandoCabecera() || EsImportacionPedidos || EsImportacionDatos || ActiveControl() == pbCancelar)
        return true;
    fw::db::TDbConnection* c = MDCompras ? MDCompras->Conexion() : nullptr;
    if (!c)
        return true;
    // Must come before the flag is raised. A value still in the cell editor reaches the table
    // here, and DataChange has to see it as the user's; with the flag already up it would not
    // enter ValoresTecleados and an agreement could overwrite it.
    ConfirmarEdicionRejilla(Rejilla);
    // What the checks and lookups write from here on is theirs, and none of
    // it goes over a value the user typed.
    fValidandoLinea = true;
    // The guard lowers the flag on each return and also when a lookup throws. Were it left up,
    // nothing typed afterwards would count as the user's.
    const auto fin = qScopeGuard([this] { fValidandoLinea = false; });
    auto tecleado = [this](const char* Nombre) {
        return ValoresTecleados.contains(QLatin1String(Nombre), Qt::CaseInsensitive);
    };
    // The article master's description, unless the user typed one.
    const auto descripcionArticulo = [&](const QString& Articulo) {
        if (tecleado("Descripcion"))
            return;
        const QVariant d =
            compras::Primero(*c, QStringLiteral("SELECT Descripcion FROM ARTICULO WHERE Codigo = ?"), {Articulo});
        // An article missing from the master leaves the description as it was instead of emptying
        // it.
        if (d.isValid())
            Table2->FieldByName(QStringLiteral("Descripcion"))->SetAsString(d.toString());
    };
    // The recalculation needs one column's name, because its lookups depend on the field just
    // left. For a whole-line check the grid's current column takes that place: a line saved from
    // the quantity cell is still priced by its quantity.
    const auto recalcular = [&] {
        QString actual = Campo;
        if (actual.isEmpty())
            if (const TField* f = Rejilla->CampoDeColumna(ColumnaSeleccionada(Rejilla)))
                actual = f->FieldName();
        RecalcularLinea(actual);
    };
    if (!MDAlmacen) {
        // Without the warehouse module there are no warehouses, locations or
        // stock to check; the article master still names the article left,
        // and the line is priced from what it holds.
        const QString articulo = Table2->FieldByName(QStringLiteral("CodigoArticulo"))->AsString().trimmed();
        if (Campo.compare(QLatin1String("CodigoArticulo"), Qt::CaseInsensitive) == 0 && !articulo.isEmpty()
            && !EsReferenciaLinea(articulo))
            descripcionArticulo(articulo);
        recalcular();
        return true;
    }
    // The previous value is kept and not taken for true: Table2BeforeInsert may already have
    // turned the calculated fields off for this line, and that must still hold once the check
    // ends.
    const bool calcular = PermitirTable2CalcFields;
    PermitirTable2CalcFields = false;
    // An empty Campo makes this true for any name, and that is how the whole-line check goes
    // through the same conditions as a single column.
    auto es = [&](const char* Nombre) { return Campo.isEmpty() || Campo.compare(QLatin1String(Nombre), Qt::CaseInsensitive) == 0; };
    auto valor = [&](const char* Nombre) { return Table2->FieldByName(QLatin1String(Nombre))->AsString().trimmed(); };
    auto existe = [&](const QString& Sql, const QVariantList& Valores) { return compras::Primero(*c, Sql, Valores).isValid(); };
    auto situacion = [&](const char* Tabla, const QString& Orden) {
        // Work orders are keyed by Numero, project work orders by NumeroOrden.
        const bool of = QLatin1String(Tabla) == QLatin1String("ORDEN");
        // An order that does not exist gives an empty text, which is not "Cerrada". Its absence is
        // left to the existence check that follows, so no closed-order message appears for it.
        return compras::Primero(*c, QStringLiteral("SELECT Situacion FROM ") + QLatin1String(Tabla)
                                        + (of ? QStringLiteral(" WHERE Numero = ?") : QStringLiteral(" WHERE NumeroOrden = ?")),
                                {Orden.toInt()})
            .toString()
            .trimmed();
    };
    const int proveedor = Table1->FieldByName(QStringLiteral("CodigoProveedor"))->AsInteger();
    bool valido = true;
    bool articuloCorrecto = true;

    const QString almacen = valor("CodigoAlmacenEntrada");
    if (es("CodigoAlmacenEntrada") && !almacen.isEmpty()
        && !existe(QStringLiteral("SELECT Codigo FROM NALMACEN WHERE Codigo = ?"), {almacen})) {
        MensajeAviso(kNoExisteAlmacen);
        valido = false;
    }
    const QString ubicacion = valor("Ubicacion");
    if (valido && es("Ubicacion") && !ubicacion.isEmpty()
        && !existe(QStringLiteral("SELECT Ubicacion FROM UBICCION WHERE Ubicacion = ?"), {ubicacion})) {
        MensajeAviso(kNoExisteUbicacion);
        valido = false;
    }
    QString articulo = valor("CodigoArticulo");
    if (valido && es("CodigoArticulo") && !articulo.isEmpty()) {
        QString propio;
        // The code is looked up as the supplier's before anything else. If supplier 40's "X-1"
        // answers with "A-100", the line takes A-100, and the notice, the homologation and the
        // later steps work with that code. The forms of a reference are tried only when this finds
        // nothing.
        if (MDAlmacen->ExisteCodigoProveedorArticulo(proveedor, articulo, propio) && !propio.isEmpty()) {
            if (propio != articulo)
                Table2->FieldByName(QStringLiteral("CodigoArticulo"))->SetAsString(propio);
            articulo = propio;
            const QString aviso =
                compras::Primero(*c, QStringLiteral("SELECT TextoAviso FROM ARTICULO WHERE Codigo = ?"), {articulo})
                    .toString();
            if (!aviso.isEmpty() && aviso != QLatin1String(" ") && ModuloDatos)
                ModuloDatos->MostrarAviso(textosRecepcion::kAvisoRecepcion, aviso);
            if (MDCompras->ParametroSI(QStringLiteral("AlertaAvisosHomologacion")) && EsCodigoArticulo(articulo)
                && compras::Primero(*c, QStringLiteral("SELECT Homologable FROM ARTICULO WHERE Codigo = ?"), {articulo})
                           .toString()
                           .trimmed()
                       == QLatin1String("SI")) {
                bool ok = false;
                const QVariant n = compras::Primero(
                    *c, QStringLiteral("SELECT COUNT(*) FROM HOMOARTI WHERE CodigoProveedor = ? AND CodigoArticulo = ?"),
                    {proveedor, articulo}, &ok);
                // A COUNT gives 0 when there are no rows, so ok is what tells a real 0 from a
                // query that failed. A failed one does not accuse the article, and even a real 0
                // only warns.
                if (ok && compras::Numero(n) == 0)
                    MensajeAviso(kArticuloNoHomologado);
            }
        } else if (EsReferenciaOF(articulo)) {
            const QString orden = Parte("OF", articulo);
            const QString secuencia = Parte("SEC", articulo);
            if (situacion("ORDEN", orden) == QLatin1String("Cerrada"))
                MensajeInformacion(kOFCerrada);
            const QVariant tipo = compras::Primero(
                *c, QStringLiteral("SELECT TipoOperacion FROM OORDEN WHERE NumeroOrden = ? AND NumeroSecuencia = ?"),
                {orden.toInt(), secuencia.toInt()});
            if (!tipo.isValid()) {
                MensajeAviso(kNoExisteArticuloNiOF);
                valido = false;
                articuloCorrecto = false;
            } else if (tipo.toString().trimmed() != QLatin1String("Externa")) {
                MensajeAviso(kNoExterna);
                valido = false;
            }
        } else if (EsReferenciaUC(articulo) || EsReferenciaUE(articulo)) {
            const bool uc = EsReferenciaUC(articulo);
            // The document part may carry more after a slash, and only what comes before it is the
            // order number: "125/3" gives 125.
            const QString orden = Parte("Doc", articulo).section(u'/', 0, 0);
            const QString unidad = Parte(uc ? "UC" : "UE", articulo);
            // Both kinds of unit belong to a project work order: a closed
            // one is told for either.
            if (situacion("ORDENF", orden) == QLatin1String("Cerrada"))
                MensajeInformacion(kOTCerrada);
            if (!existe(QStringLiteral("SELECT NumeroOrden FROM ") + (uc ? QStringLiteral("UDADCOM") : QStringLiteral("UDADEXT"))
                            + QStringLiteral(" WHERE NumeroOrden = ? AND Unidad = ?"),
                        {orden.toInt(), unidad})) {
                MensajeAviso(uc ? kNoExisteUC : kNoExisteUE);
                valido = false;
                articuloCorrecto = false;
            }
        } else if (MDAlmacen->AltaArticulo(articulo)) {
            descripcionArticulo(articulo);
            Table2->FieldByName(QStringLiteral("PorcentajeIVA"))
                ->SetAsFloat(MDAlmacen->PorcentajeIVACompra(proveedor, articulo, QString()));
        } else {
            valido = false;
            articuloCorrecto = false;
        }
        if (valido)
            MostrarStocksArticulo();
    }
    // A plain article must be registered in the entry warehouse of the line. The conditions are in
    // order: AltaArticuloAlmacen comes last, so it is called only when the ALMACEN row is missing,
    // and the line is refused only if that call fails too.
    if (valido && !EsReferenciaLinea(articulo) && MDAlmacen->ControlAlmacenes() && !articulo.isEmpty()
        && articuloCorrecto && (Campo.isEmpty() || es("CodigoArticulo"))
        && !existe(QStringLiteral("SELECT CodigoArticulo FROM ALMACEN WHERE CodigoArticulo = ? AND CodigoAlmacen = ?"),
                   {articulo, valor("CodigoAlmacenEntrada")})
        && !MDAlmacen->AltaArticuloAlmacen(articulo, valor("CodigoAlmacenEntrada"))) {
        MensajeAviso(kNoAltaAlmacen);
        valido = false;
    }
    const QString destino = valor("Destino");
    if (valido && es("Destino")) {
        if (EsReferenciaOF(destino)) {
            const QString orden = Parte("OF", destino);
            if (situacion("ORDEN", orden) == QLatin1String("Cerrada"))
                MensajeInformacion(kOFCerrada);
            // The operation or the order alone will do. With order 125 stored but no sequence 30
            // in it, a destination naming both is still accepted, because the second query finds
            // the order.
            if (!existe(QStringLiteral("SELECT NumeroOrden FROM OORDEN WHERE NumeroOrden = ? AND NumeroSecuencia = ?"),
                        {orden.toInt(), Parte("SEC", destino).toInt()})
                && !existe(QStringLiteral("SELECT Numero FROM ORDEN WHERE Numero = ?"), {orden.toInt()})) {
                MensajeAviso(kNoExisteOFSecuencia);
                valido = false;
            }
        } else if (EsReferenciaOT(destino)) {
            const QString orden = Parte("OT", destino);
            const QString s = situacion("ORDENF", orden);
            if (s == QLatin1String("Cerrada"))
                MensajeInformacion(kOTCerrada);
            if (!existe(QStringLiteral("SELECT NumeroOrden FROM ORDENF WHERE NumeroOrden = ?"), {orden.toInt()})) {
                MensajeAviso(kNoExisteOT);
                valido = false;
            }
        } else if (EsReferenciaUC(destino) || EsReferenciaUE(destino)) {
            const bool uc = EsReferenciaUC(destino);
            const QString orden = Parte("Doc", destino).section(u'/', 0, 0);
            if (situacion("ORDENF", orden) == QLatin1String("Cerrada"))
                MensajeInformacion(kOTCerrada);
            if (!existe(QStringLiteral("SELECT NumeroOrden FROM ") + (uc ? QStringLiteral("UDADCOM") : QStringLiteral("UDADEXT"))
                            + QStringLiteral(" WHERE NumeroOrden = ? AND Unidad = ?"),
                        {orden.toInt(), Parte(uc ? "UC" : "UE", destino)})) {
                MensajeAviso(uc ? kNoExisteUC : kNoExisteUE);
                valido = false;
            }
        } else {
            const QString inspeccion = Param("PARACALI", "GenerarInfInspRecepcion");
            if ((inspeccion == QLatin1String("SI") || inspeccion == QLatin1String("OP")) && MDAlmacen->ControlAlmacenes()
                && !ParamAlmacen("AlmacenCalidad").isEmpty() && !articulo.isEmpty())
                Table2->FieldByName(QStringLiteral("CodigoAlmacenEntrada"))
                    ->SetAsString(AlmacenEntradaInspeccion(articulo));
        }
    }
    // The accounting destinations are checked only when the company asks for them. The number
    // picks the table that ValidarDestino searches, the first or the second.
    if (valido && es("DestinoContable") && SolicitarDestino
        && !ValidarDestino(valor("DestinoContable"), NombreTablaDestino(1)))
        valido = false;
    if (valido && es("DestinoContable2") && SolicitarDestino2
        && !ValidarDestino(valor("DestinoContable2"), NombreTablaDestino(2)))
        valido = false;
    // A line is priced in the receipt's currency: leaving its quantity,
    // price or a discount without one would show an amount of 0.
    if (valido && (es("Cantidad") || es("Precio") || es("Dto1") || es("Dto2") || es("Dto3"))
        && !ComprobarMonedaRecepcion(true))
        valido = false;
    // Last of all, because it reads fields the checks may have just rewritten: the article's own
    // code decides the agreement, and the entry warehouse decides the location.
    if (valido)
        recalcular();
    PermitirTable2CalcFields = calcular;
    return valido;
}

// Chooses between two configured warehouses. The article's CodigoGama leads to GCNTROL, and only a
// row there with PiezasContables at 'SI' sends the goods to AlmacenCalidad. No connection, a
// failed query or no such row leaves AlmacenSalida.
QString TfCCOMRECE::AlmacenEntradaInspeccion(const QString& CodigoArticulo)
{
    QString almacen = ParamAlmacen("AlmacenSalida");
    fw::db::TDbConnection* c = MDCompras ? MDCompras->Conexion() : nullptr;
    if (!c)
        return almacen;
    const QVariant gama =
        compras::Primero(*c, QStringLiteral("SELECT CodigoGama FROM ARTICULO WHERE Codigo = ?"), {CodigoArticulo});
    bool ok = false;
    const QVariant contables = compras::Primero(
        *c, QStringLiteral("SELECT PiezasContables FROM GCNTROL WHERE Codigo = ? AND PiezasContables = 'SI'"),
        {gama.toString()}, &ok);
    if (ok && contables.isValid())
        almacen = ParamAlmacen("AlmacenCalidad");
    return almacen;
}

// ------------------------------------------------------------ recalculation

void TfCCOMRECE::RecalcularLinea(const QString& CampoActual)
{
    if (EsImportacionPedidos || EsImportacionDatos || !ModuloDatos)
        return;
    fw::db::TDbConnection* c = MDCompras ? MDCompras->Conexion() : nullptr;
    if (!c)
        return;
    auto modificado = [&](const char* Nombre) { return CamposModificados.contains(QLatin1String(Nombre), Qt::CaseInsensitive); };
    auto campo = [&](const char* Nombre) { return Table2->FieldByName(QLatin1String(Nombre)); };
    const int proveedor = Table1->FieldByName(QStringLiteral("CodigoProveedor"))->AsInteger();
    const double cambio = Table1->FieldByName(QStringLiteral("Cambio"))->AsFloat();
    const QDateTime fecha = Table1->FieldByName(QStringLiteral("Fecha"))->AsDateTime();
    // Read once and kept. For a commercial unit the field is changed further down to the unit's
    // article, while this copy still holds the reference whose parts are needed to find the order
    // and the unit.
    const QString articulo = campo("CodigoArticulo")->AsString().trimmed();
    // A value of the supplier's price agreement that the field cannot take
    // leaves the field as it was.
    auto tomar = [&](const char* Nombre, const QVariant& Valor) {
        // What the user typed wins: with 12 typed and 10 in the agreement, the price stays at 12.
        // A value the agreement does not give is skipped too, so it does not empty the field.
        if (!Valor.isValid() || ValoresTecleados.contains(QLatin1String(Nombre), Qt::CaseInsensitive))
            return;
        try {
            campo(Nombre)->SetValue(Valor);
        } catch (const std::exception&) {
            fw::dataset::FalloTolerado("a price-agreement value the line field cannot take is left out");
        }
    };
    // The location, rates, price agreements and units are the warehouse
    // module's; without it only the amount is worked out, from the line.
    if (MDAlmacen && CampoActual.compare(QLatin1String("CodigoArticulo"), Qt::CaseInsensitive) == 0
        && modificado("CodigoArticulo")) {
        campo("Ubicacion")->SetAsString(MDAlmacen->UbicacionEntradaAlmacen(campo("CodigoAlmacenEntrada")->AsString()));
        if (MDAlmacen->ControlVersion())
            campo("Version")->SetAsString(
                compras::Primero(*c, QStringLiteral("SELECT Version FROM ARTICULO WHERE Codigo = ?"), {articulo})
                    .toString());
        campo("PorcentajeIVA")->SetAsFloat(MDAlmacen->PorcentajeIVACompra(proveedor, articulo, QString()));
        campo("PorcentajeRgo")->SetAsFloat(MDAlmacen->PorcentajeRgoCompra(proveedor, articulo, QString()));
        // The values come back in the order asked for and are taken by position below, so the list
        // and the indexes must change together. The fourth is named differently for a commercial
        // unit, but in both cases it ends in Dto1.
        const QString campos = EsReferenciaUC(articulo)
                                   ? QStringLiteral("Descripcion;DescripcionAmpliada;PrecioCompra;Descuento")
                                   : QStringLiteral("Descripcion;DescripcionAmpliada;PrecioCompra;DtoLinea1");
        const TMDAlmacen::TEspecificacion e = MDAlmacen->MirarEspecificacionProveedor(proveedor, articulo, campos, cambio);
        if (e) {
            const QVariantList& v = *e;
            if (v.size() > 0)
                tomar("Descripcion", v[0]);
            if (v.size() > 1 && Param("PARAGENE", "IncorporarDAmpliadaCompra") == QLatin1String("SI"))
                tomar("DescripcionAmpliada", v[1]);
            if (v.size() > 2)
                tomar("Precio", v[2]);
            if (v.size() > 3)
                tomar("Dto1", v[3]);
        }
        // Noted even if the agreement brought no price, so that the last stage always works out
        // the amount after a change of article. Otherwise the line could keep the amount of the
        // previous one.
        if (!CamposModificados.contains(QStringLiteral("Precio"))) {
            CamposModificados << QStringLiteral("Precio");
            CamposModificados.sort();
        }
        if (EsReferenciaOF(articulo)) {
            campo("Destino")->SetAsString(articulo);
            campo("Cantidad")->SetAsFloat(compras::Numero(compras::Primero(
                *c, QStringLiteral("SELECT Cantidad FROM OORDEN WHERE NumeroOrden = ? AND NumeroSecuencia = ?"),
                {Parte("OF", articulo).toInt(), Parte("SEC", articulo).toInt()})));
        } else if (EsReferenciaUC(articulo) || EsReferenciaUE(articulo)) {
            const bool uc = EsReferenciaUC(articulo);
            campo("Destino")->SetAsString(articulo);
            QString codigo;
            double cantidad = 0;
            // UDADEXT is not asked for an article, so a constant takes its place and the quantity
            // is the second column for both tables. If no row is found the reader is not called,
            // and the quantity written is the initial 0.
            c->ReadRows(QStringLiteral("SELECT ") + (uc ? QStringLiteral("CodigoArticulo") : QStringLiteral("''"))
                            + QStringLiteral(", Cantidad FROM ") + (uc ? QStringLiteral("UDADCOM") : QStringLiteral("UDADEXT"))
                            + QStringLiteral(" WHERE NumeroOrden = ? AND Unidad = ?"),
                        {Parte("Doc", articulo).section(u'/', 0, 0).toInt(), Parte(uc ? "UC" : "UE", articulo)}, 2,
                        [&](const QVariant* v) {
                            codigo = v[0].toString().trimmed();
                            cantidad = compras::Numero(v[1]);
                        });
            // Only a commercial unit turns into its article; the reference survives in Destino,
            // written just before. This write notes CodigoArticulo as changed again, so the
            // removal from CamposModificados has to stay after it, or the lookups would run once
            // more on the next check.
            if (uc && !codigo.isEmpty())
                campo("CodigoArticulo")->SetAsString(codigo);
            campo("Cantidad")->SetAsFloat(cantidad);
        }
        // A quantity the reference brings is converted as a typed one is.
        const QString recibido = campo("CodigoArticulo")->AsString().trimmed();
        if (EsReferenciaLinea(articulo) && MDAlmacen->TieneUnidadAlternativa(recibido, QStringLiteral("Compra")))
            campo("Cantidad2")->SetAsFloat(MDAlmacen->ConvertirCantidad(campo("Cantidad")->AsFloat(), recibido,
                                                                        QStringLiteral("CompraAMedida")));
        // This article has had its lookups: the line's later checks (the
        // save's among them, whatever column the grid stands on then) leave
        // the location, rates and quantity the user types from now on as
        // typed. Another article typed asks for them again.
        CamposModificados.removeIf([](const QString& Nombre) {
            return Nombre.compare(QLatin1String("CodigoArticulo"), Qt::CaseInsensitive) == 0;
        });
    }
    // The name stays in CamposModificados afterwards, so leaving the quantity again repeats this
    // pricing. That does no harm to typed prices and discounts, which tomar passes over.
    if (MDAlmacen && CampoActual.compare(QLatin1String("Cantidad"), Qt::CaseInsensitive) == 0 && modificado("Cantidad")) {
        const double cantidad = campo("Cantidad")->AsFloat();
        if (MDAlmacen->TieneUnidadAlternativa(articulo, QStringLiteral("Compra")))
            campo("Cantidad2")->SetAsFloat(
                MDAlmacen->ConvertirCantidad(cantidad, articulo, QStringLiteral("CompraAMedida")));
        if (EsReferenciaOF(articulo)) {
            const int orden = Parte("OF", articulo).toInt();
            const int secuencia = Parte("SEC", articulo).toInt();
            const QString ruta =
                compras::Primero(*c, QStringLiteral("SELECT CodigoRuta FROM ORDEN WHERE Numero = ?"), {orden})
                    .toString();
            QString componente;
            int operacion = 0;
            double factor = 1;
            c->ReadRows(QStringLiteral("SELECT CodigoComponente, NumeroOperacion, FactorConversionCompra FROM OORDEN "
                                       "WHERE NumeroOrden = ? AND NumeroSecuencia = ?"),
                        {orden, secuencia}, 3, [&](const QVariant* v) {
                            componente = v[0].toString();
                            operacion = static_cast<int>(compras::Numero(v[1]));
                            factor = compras::Numero(v[2]);
                        });
            // A factor of 0 would divide the price by zero below, so it counts as 1, the same as
            // an operation that is not found.
            if (factor == 0)
                factor = 1;
            const TMDAlmacen::TEspecificacion e = MDAlmacen->MirarEspecificacionRangoOperacion(
                proveedor, componente, ruta, operacion, orden, secuencia, fecha, cantidad, cambio, 0);
            if (e && !e->isEmpty()) {
                double precio = compras::Numero(e->at(0));
                // "NO" in the second value means the price must be divided by the operation's
                // purchase conversion factor: a price of 12 with a factor of 4 goes into the line
                // as 3. With any other value, or none, the 12 is taken as it comes.
                if (e->size() > 1 && e->at(1).toString() == QLatin1String("NO"))
                    precio /= factor;
                tomar("Precio", precio);
            }
        } else {
            const TMDAlmacen::TEspecificacion e =
                MDAlmacen->MirarEspecificacionRangoProveedor(proveedor, articulo, fecha, cantidad, cambio);
            if (e) {
                // In the order in which the range lookup gives its values. A shorter answer fills
                // only the first ones and leaves the remaining discounts as they were.
                const char* nombres[] = {"Precio", "Dto1", "Dto2", "Dto3"};
                for (int i = 0; i < 4 && i < e->size(); ++i)
                    tomar(nombres[i], e->at(i));
            }
        }
    }
    // With none of these noted the amount already in the line is left alone, so checking an
    // untouched line does not change it.
    if (modificado("Cantidad") || modificado("Precio") || modificado("Dto1") || modificado("Dto2") || modificado("Dto3")) {
        // The currency's decimals as stored now (one added since the program
        // started counts too).
        const int decimales = compras::DecimalesMoneda(
            *c, Table1->FieldByName(QStringLiteral("CodigoMoneda"))->AsInteger(), TModuloDatos::DecimalesMonedaBase);
        // Each step is rounded to the currency before the next discount.
        campo("Importe")->SetAsFloat(fw::funciones::ImporteLineaEnCascada(
            campo("Cantidad")->AsFloat(), campo("Precio")->AsFloat(), campo("Dto1")->AsFloat(),
            campo("Dto2")->AsFloat(), campo("Dto3")->AsFloat(), decimales));
    }
}

// ------------------------------------------------------------ grid

void TfCCOMRECE::DBGrid1Enter(QObject*)
{
    EntrarEnLineas(NumeroRegistroActual() != 0);
}

void TfCCOMRECE::DBGrid1KeyDown(QObject*, int& Key, Qt::KeyboardModifiers Shift)
{
    // A receipt takes lines whoever made it (the window, an order import, a
    // file): not only the one whose last line was just typed.
    Proteger([this, &Key, Shift] {
        if (TeclaEliminarLinea(Key, Shift) || TeclaNuevaLinea(Key, Shift, NumeroRegistroActual() != 0))
            return;
        // Tab on the article's cell (not being typed in): on to the quantity.
        if (Key == Qt::Key_Tab && (Shift & ~Qt::KeypadModifier) == Qt::NoModifier
            && ColumnaSeleccionada(Rejilla) == ColumnaLineas("CodigoArticulo")
            && (!EditandoLineas() || ValidarColumnaLinea(Rejilla->CampoDeColumna(ColumnaSeleccionada(Rejilla))))
            && IrACantidad(false))
            Key = 0;
    });
}

// A double click on the lot column assigns a lot number and ends there; on other columns it opens
// the lookup that suits the field, if there is one.
void TfCCOMRECE::DBGrid1DblClick(QObject*)
{
    const TField* campo = Rejilla->CampoDeColumna(ColumnaSeleccionada(Rejilla));
    if (!campo)
        return;
    const QString nombre = campo->FieldName();
    if (nombre == QLatin1String("NumeroLote")) {
        Proteger([this, &nombre] {
            // The line has to be in edition before a field is written; one already being edited or
            // inserted goes on as it is.
            if (!EditandoLineas())
                Table2->Edit();
            if (MDAlmacen)
                Table2->FieldByName(nombre)->SetAsString(MDAlmacen->AsignaNumeroLoteAutomatico(
                    QStringLiteral("EC"), NumeroRegistroActual(), Table2->FieldByName(QStringLiteral("Linea"))->AsInteger()));
        });
        return;
    }
    fw::db::TDbConnection* c = MDCompras ? MDCompras->Conexion() : nullptr;
    // Starts from the search suggested by the reference in the cell. The accounting destinations
    // replace it whole, while the warehouse and the location only set the table and keep the rest.
    compras::TBusquedaReferencia busqueda = compras::BusquedaReferenciaLinea(nombre, campo->AsString());
    if (nombre == QLatin1String("DestinoContable"))
        busqueda = compras::BusquedaDestinoContable(c, 1);
    else if (nombre == QLatin1String("DestinoContable2"))
        busqueda = compras::BusquedaDestinoContable(c, 2);
    else if (nombre == QLatin1String("CodigoAlmacenEntrada"))
        busqueda.Tabla = QStringLiteral("NALMACEN");
    else if (nombre == QLatin1String("Ubicacion"))
        busqueda.Tabla = QStringLiteral("UBICCION");
    // A column with no search of its own leaves this invalid, and the double click does nothing.
    // The function passed turns the key chosen into the text for the field; it refers to the local
    // busqueda, so it must not be kept beyond this call.
    if (busqueda.Valida())
        BuscarParaCampo(Table2, nombre, busqueda.Tabla, busqueda.Filtro,
                        [&busqueda](const QStringList& Clave) { return busqueda.Referencia(Clave); });
}

void TfCCOMRECE::DBGrid1EditButtonClick(QObject*)
{
    EditarDescripcionAmpliadaLinea();
}

// ------------------------------------------------------------ stock page

void TfCCOMRECE::MostrarStocksArticulo()
{
    // Emptied before any test, so that each early return leaves blank panels and not the figures
    // of the previous article.
    PanelDisponible->clear();
    PanelPteEnviar->clear();
    PanelPteRecibir->clear();
    // This runs on each scroll, so the stock figures are asked for only when the page that shows
    // them is in front and the footer is visible.
    if (!MDAlmacen || !pbGrid_Zoom || !Table2->Active() || PageControl1->currentWidget() != TabSheetStocks
        || !PanelPie->isVisible())
        return;
    const QString articulo = Table2->FieldByName(QStringLiteral("CodigoArticulo"))->AsString().trimmed();
    if (articulo.isEmpty())
        return;
    PanelDisponible->setText(MDAlmacen->TextoDisponible(articulo, QStringLiteral("Compra")));
    PanelPteEnviar->setText(MDAlmacen->TextoPteEnviar(articulo));
    PanelPteRecibir->setText(MDAlmacen->TextoPteRecibir(articulo));
}

// ------------------------------------------------------------ grid entry, currency titles

void TfCCOMRECE::DSMonedaDataChange(QObject*)
{
    fw::db::TDbConnection* c = MDCompras ? MDCompras->Conexion() : nullptr;
    if (!c || !Table1->Active())
        return;
    const int moneda = Table1->FieldByName(QStringLiteral("CodigoMoneda"))->AsInteger();
    // Set before the comparison below, since currencies with the same abbreviation may still
    // differ in decimals. Only the titles are spared when the abbreviation has not changed.
    DecimalesImportesRejilla(compras::DecimalesMoneda(*c, moneda, TModuloDatos::DecimalesMonedaBase));
    const QString abreviatura = compras::AbreviaturaMoneda(*c, moneda);
    if (abreviatura == fAbreviaturaMoneda && !Rejilla->Columns().isEmpty())
        return;
    fAbreviaturaMoneda = abreviatura;
    compras::TitulosMonedaRejilla(*Rejilla, abreviatura);
}

// ------------------------------------------------------------ lot duplication

void TfCCOMRECE::PopupMenu1Popup(QObject*)
{
    // A line in edition cannot be duplicated, because the copying moves the table to new records.
    DuplicarLineaNumerosLote->setEnabled(MDAlmacen && MDAlmacen->ControlNumeroLote() && !EditandoLineas());
    if (EditandoLineas()) {
        MensajeAviso(QStringLiteral("¡Debe terminar la edición previamente!"));
        // Qt emits aboutToShow before the menu is on screen, so closing it here would come too
        // early. The queued call closes it once it has been shown.
        QMetaObject::invokeMethod(PopupMenu1, &QMenu::close, Qt::QueuedConnection);
    }
}

void TfCCOMRECE::DuplicarLineaNumerosLoteClick(QObject*)
{
    Proteger([this] {
        // The conditions of the menu are tested again at the moment of the action, together with
        // an empty table, which would give no line to copy.
        if (!ModuloDatos || !MDAlmacen || !MDAlmacen->ControlNumeroLote() || EditandoLineas()
            || TModuloDatos::EsTablaVacia(Table2))
            return;
        QString texto;
        MensajePedirDato(QStringLiteral("Introduzca la cantidad de Números de Lote a duplicar: "), texto);
        if (!ValidarEntero(texto.trimmed(), QStringLiteral("cantidad de Números de Lote")))
            return;
        // A count of 0 or less simply makes no copies, as the loop below does not start.
        const int veces = texto.trimmed().toInt();
        // The quantity and the buffer are taken while the cursor is still on the source line; the
        // first Append leaves it. The quantity is repeated and not shared out: a line of 10
        // duplicated 3 times ends as four lines of 10.
        const double cantidad = Table2->FieldByName(QStringLiteral("Cantidad"))->AsFloat();
        ModuloDatos->CopiarRegistroAlBuffer(Table2);
        const int registro = NumeroRegistroActual();
        for (int i = 0; i < veces; ++i) {
            try {
                Table2->Append();
                ModuloDatos->PegarRegistroDelBuffer(Table2, QStringLiteral("SinIndices"));
                // Counted for each copy after the earlier ones have been stored, so each gets a
                // number of its own, and the lot number below is asked for with it. The pasted
                // number would be the source line's.
                const int linea = ModuloDatos->ContadorLinea(Table2, 1, 1, 8999);
                Table2->FieldByName(QStringLiteral("Linea"))->SetAsInteger(linea);
                // A copy has not been moved nor invoiced. With the invoice number left in, the
                // grid would also paint it red as an invoiced line.
                Table2->FieldByName(QStringLiteral("NumeroMovimiento"))->Clear();
                Table2->FieldByName(QStringLiteral("NumeroFactura"))->Clear();
                Table2->FieldByName(QStringLiteral("Cantidad"))->SetAsFloat(cantidad);
                Table2->FieldByName(QStringLiteral("NumeroLote"))
                    ->SetAsString(MDAlmacen->AsignaNumeroLoteAutomatico(QStringLiteral("EC"), registro, linea));
                // The paste notes the pricing fields as changed. Cleared before the Post, they do
                // not ask for new lookups or a new amount, and the copy keeps the values of its
                // source line.
                CamposModificados.clear();
                Table2->Post();
            } catch (const std::exception&) {
                // A copy that cannot be stored is left out.
                fw::dataset::FalloTolerado("a copy of the line for another lot could not be stored");
                // Takes the table out of the failed insertion, so that the next turn can append
                // again. The copies already stored stay, and the remaining ones are still tried.
                Table2->Cancel();
            }
        }
    });
}
