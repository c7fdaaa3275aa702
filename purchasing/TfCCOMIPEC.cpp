// The selection of a customer order's lines for a purchase order.
#include "purchasing/TfCCOMIPEC.h"

#include "common/services/TfGENEINIC.h"
#include "data/ContextoDatos.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "platform/dataset/Abort.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/format/Regional.h"
#include "purchasing/Compras_Interno.h"
#include "purchasing/EdicionDocumentoCompra.h"
#include "purchasing/TMDCompras.h"
#include "purchasing/TfListadoDocumentoCompras.h"
#include "warehouse/FuncionesPedidos.h"

#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

using fw::dataset::TDataSetState;

namespace tfCcomIpec {

// Column positions of DBGrid2. The header labels set in the constructor and the list of texts
// built in MostrarLineas follow this same order, so a column added or moved has to change in all
// three places. MostrarLineas leaves kNL blank.
enum ColumnaLineaCliente { kMarca, kArticulo, kDescripcion, kCantidad, kNL, kEntrega, kSuLinea };
const QString kNoExisteCliente = QStringLiteral("¡No existe el cliente!");
const QString kFinalizarEdicion = QStringLiteral("¡Debe finalizar la edición de la linea!");

} // namespace tfCcomIpec

using namespace tfCcomIpec;

// Registers a factory under the class name, so that the form can be created from its name alone.
// Each call of the factory returns a new form without a parent.
void RegistrarSelectorPedidosCliente()
{
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfCCOMIPEC"), [] { return new TfCCOMIPEC(); });
}

// Builds the controls by hand, connects them and finally creates the temporary table. The upper
// grid lists the customer's orders and the lower one the lines of the current order; the lower
// grid is just a view of LTemporal, where marks and quantities really live.
TfCCOMIPEC::TfCCOMIPEC(QWidget* Parent) : TForm(Parent)
{
    setObjectName(QStringLiteral("fCCOMIPEC"));
    SetCaption(QStringLiteral("Seleccionar el Pedido a Incorporar"));
    // Keys go to the standard handling of the shared services form, and are left alone when that
    // form has no instance.
    OnKeyDown = [](fw::ui::TForm& Form, int& Key, Qt::KeyboardModifiers Shift) {
        if (TfGENEINIC* servicios = TfGENEINIC::Instancia())
            servicios->FormKeyDownStandard(&Form, Key, Shift);
    };
    auto* raiz = new QVBoxLayout(this);
    auto* fila = new QHBoxLayout;
    EditCodigoCliente = new QLineEdit(this);
    EditCodigoCliente->setObjectName(QStringLiteral("EditCodigoCliente"));
    EditNombreCliente = new QLineEdit(this);
    EditNombreCliente->setObjectName(QStringLiteral("EditNombreCliente"));
    EditNombreCliente->setReadOnly(true);
    pbSeleccionar2_UnPedido = new QPushButton(QStringLiteral("..."), this);
    pbSeleccionar2_UnPedido->setObjectName(QStringLiteral("pbSeleccionar2_UnPedido"));
    pbSeleccionar2_UnPedido->setToolTip(QStringLiteral("Seleccionar un Pedido concreto"));
    fila->addWidget(new QLabel(QStringLiteral("Cliente"), this));
    fila->addWidget(EditCodigoCliente);
    fila->addWidget(EditNombreCliente, 1);
    fila->addWidget(pbSeleccionar2_UnPedido);
    raiz->addLayout(fila);
    DBGrid1 = new QTableWidget(0, 4, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels(
        {QString(), QStringLiteral("N.Registro"), QStringLiteral("Fecha"), QStringLiteral("S/Pedido Nº")});
    // Whole rows are selected and nothing can be typed here: an order is marked by double click,
    // and its row number is the index into fPedidos.
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setToolTip(QStringLiteral("Haga doble clic para marcar/desmarcar los registros de pedido"));
    raiz->addWidget(DBGrid1, 1);
    // This grid keeps its edit triggers because the quantity can be typed over; MostrarLineas
    // takes the editable flag off the cells of the other columns.
    DBGrid2 = new QTableWidget(0, 7, this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setHorizontalHeaderLabels({QString(), QStringLiteral("Artículo"), QStringLiteral("Descripción"),
                                        QStringLiteral("Cantidad"), QStringLiteral("NL"), QStringLiteral("F.Entrega"),
                                        QStringLiteral("S/Línea")});
    DBGrid2->setToolTip(QStringLiteral("Haga doble clic para marcar/desmarcar las lineas del registro de pedido"));
    raiz->addWidget(DBGrid2, 1);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    pbConforme = new QPushButton(QStringLiteral("&Conforme"), this);
    pbConforme->setObjectName(QStringLiteral("pbConforme"));
    pbCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    pbCancelar->setObjectName(QStringLiteral("pbCancelar"));
    botones->addWidget(pbConforme);
    botones->addWidget(pbCancelar);
    raiz->addLayout(botones);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    raiz->addWidget(StatusBar1);
    ConectarBoton(pbConforme, QStringLiteral("pbConformeClick"));
    ConectarBoton(pbCancelar, QStringLiteral("pbCancelarClick"));
    ConectarBoton(pbSeleccionar2_UnPedido, QStringLiteral("pbSeleccionar2_UnPedidoClick"));
    // The exit handler runs here without a sender, which is how it tells the user's typing from
    // the call made by SeleccionarUnPedido, where the form passes itself.
    connect(EditCodigoCliente, &QLineEdit::editingFinished, this, [this] { EditCodigoClienteExit(); });
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { DBGrid1DblClick(); });
    // Moving to another order refills the lines grid. CargarPedidos blocks this signal while it
    // fills the orders and calls MostrarLineas itself at the end.
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this] { MostrarLineas(); });
    connect(DBGrid2, &QTableWidget::cellDoubleClicked, this, [this] { DBGrid2DblClick(); });
    // A quantity typed goes into its line at once.
    connect(DBGrid2, &QTableWidget::cellChanged, this, [this](int Fila, int Columna) {
        // Changes made by the filling, in other columns or in a row without a header are ignored.
        // The row's header text is the line number, the key used to find the record.
        if (fRellenando || Columna != kCantidad || !DBGrid2->verticalHeaderItem(Fila))
            return;
        long double cantidad = 0;
        // IrALinea has to come last in this test: it leaves LTemporal on the record that the Edit
        // below changes. Text that cannot be read as a number never gets as far as the table.
        if (!fw::LeerNumeroTecleado(DBGrid2->item(Fila, Columna)->text(), cantidad)
            || !IrALinea(DBGrid2->verticalHeaderItem(Fila)->text().toInt()))
            return;
        LTemporal->Edit();
        LTemporal->FieldByName(QStringLiteral("Cantidad"))->SetAsFloat(static_cast<double>(cantidad));
        LTemporal->Post();
    });
    resize(760, 420);
    CrearTemporal();
}

// Closes the temporary table and then drops it, in that order. The table object itself is a child
// of the form, so Qt frees it afterwards.
TfCCOMIPEC::~TfCCOMIPEC()
{
    if (!LTemporal)
        return;
    try {
        LTemporal->Close();
        // The drop depends on the TablaTemporal property, so a table that does not carry that mark
        // is closed but not deleted.
        if (!LTemporal->TableName().isEmpty() && LTemporal->property("TablaTemporal").toBool())
            LTemporal->DeleteTable();
    } catch (const std::exception&) {
        // An exception must not leave a destructor, so a failed close or drop is just noted here.
        fw::dataset::FalloTolerado("the orders' temporary table went with its connection");
    }
}

// Creates the table that holds the loaded lines, one record per order line, with the mark in
// VSeleccionado ("SI" or "NO") and the quantity to buy. If the creation fails the user is told and
// the index and handlers are not set; ImportacionPedidos returns false when the table is not
// active.
void TfCCOMIPEC::CrearTemporal()
{
    LTemporal = new TZRBTable(this);
    LTemporal->setObjectName(QStringLiteral("LTemporal"));
    // The three columns flagged true are the ones the index below is built on. The mark and the
    // quantity stay out of the index, so changing them does not move a record while a loop walks
    // the table.
    static const QList<TColumnaTemporal> c = {
        {1, "NumeroRegistro", "ftInteger", 0, true},
        {2, "FechaEntrega", "ftDateTime", 0, true},
        {3, "Linea", "ftSmallint", 0, true},
        {4, "VSeleccionado", "ftString", 2, false},
        {5, "CodigoArticulo", "ftString", 30, false},
        {6, "Descripcion", "ftString", 40, false},
        {7, "DescripcionAmpliada", "ftMemo", 10, false},
        {8, "Cantidad", "ftFloat", 0, false},
        {9, "SuLineaPedido", "ftString", 20, false},
        {10, "Version", "ftString", 20, false},
    };
    if (!ContextoDatos()
        || !ContextoDatos()->CreacionTablaOK(
            LTemporal, TfListadoDocumentoCompras::Definicion(QStringLiteral("Tabla Temporal"), c))) {
        MensajeError(QStringLiteral("No es posible crear la tabla temporal de los pedidos."));
        return;
    }
    LTemporal->SetIndexFieldNames(QStringLiteral("NumeroRegistro;FechaEntrega;Linea"));
    // The user adds no lines: only the loading does.
    LTemporal->BeforeInsert = [this](fw::dataset::TDataSet&) {
        if (!fCargando)
            fw::dataset::Abort();
    };
    // With the filter switched on, the marked lines alone are visible. Loading switches it off,
    // since new lines start as "NO" and would be hidden from the grids.
    LTemporal->SetOnFilterRecord([](fw::dataset::TDataSet& D, bool& Aceptar) {
        Aceptar = D.FieldByName(QStringLiteral("VSeleccionado"))->AsString() == QLatin1String("SI");
    });
}

// Runs one whole selection: clears what an earlier one left, waits for the user's choice and
// returns whether it was accepted. On true, the caller finds the chosen lines in LTemporal. It
// returns false at once when the temporary table is not open.
bool TfCCOMIPEC::ImportacionPedidos()
{
    if (!LTemporal || !LTemporal->Active())
        return false;
    LTemporal->SetFiltered(false);
    LTemporal->EmptyTable();
    LTemporal->Refresh();
    fPedidos.clear();
    // With no customer remembered, typing the same code as in the previous selection loads its
    // orders again.
    fClienteCargado.clear();
    PedidoSeleccionado = 0;
    ListaPedidoAFiltrar.clear();
    DBGrid1->setRowCount(0);
    DBGrid2->setRowCount(0);
    // Both flags have to be lowered before the wait. Terminar and FormCloseQuery raise fFinalizado
    // to end it, and fAceptado stays false unless Conforme is pressed, so closing the window
    // counts as a refusal.
    fFinalizado = false;
    fAceptado = false;
    compras::EsperarEleccion(this, EditCodigoCliente, fFinalizado);
    // The marked lines, whichever order the cursor stands on.
    compras::RecogerEleccion(LTemporal, fAceptado);
    return fAceptado;
}

// Common end of both buttons. While a line is still being edited it leaves the flags untouched and
// the form goes on waiting.
void TfCCOMIPEC::Terminar(bool Aceptado)
{
    if (compras::LineaEnEdicion(LTemporal, DBGrid2, kFinalizarEdicion))
        return;
    fAceptado = Aceptado;
    fFinalizado = true;
}

void TfCCOMIPEC::pbConformeClick(QObject*)
{
    Terminar(true);
}

void TfCCOMIPEC::pbCancelarClick(QObject*)
{
    // The pending edit is dropped first; otherwise the check in Terminar would find the line in
    // edition and refuse to cancel.
    if (LTemporal && LTemporal->State() != TDataSetState::dsBrowse)
        LTemporal->Cancel();
    Terminar(false);
}

// Closing the window obeys the same rule as the buttons: not while a line is in edition. When it
// may close, the wait is ended too, because ImportacionPedidos would otherwise go on waiting for a
// form that is gone.
void TfCCOMIPEC::FormCloseQuery(bool& CanClose)
{
    CanClose = !compras::LineaEnEdicion(LTemporal, DBGrid2, kFinalizarEdicion);
    if (CanClose)
        fFinalizado = true;
}

// ------------------------------------------------------------ the customer and its orders

void TfCCOMIPEC::EditCodigoClienteExit(QObject* Sender)
{
    // Going to Cancel must not raise the "no existe" message. The focus test applies to both kinds
    // of caller, while the suspension flag stops just the edit's own signal.
    if (pbCancelar->hasFocus() || (fSuspenderSalida && Sender != this))
        return;
    // Typed by the user: every order of the customer passes again.
    if (Sender != this)
        ListaPedidoAFiltrar.clear();
    bool numero = false;
    const int cliente = EditCodigoCliente->text().trimmed().toInt(&numero);
    const TFilaCompras c = TfListadoDocumentoCompras::Fila({QStringLiteral("Nombre"), QStringLiteral("TextoAviso")},
                                                           QStringLiteral("FROM CLIENTE WHERE Codigo = ?"), {cliente});
    // Text that is not a number is refused even if a customer with code 0 exists, since the failed
    // conversion gives 0 and the query has already run with it.
    if (!numero || !c.Contiene(QStringLiteral("Nombre"))) {
        EditNombreCliente->clear();
        MensajeAviso(kNoExisteCliente);
        EditCodigoCliente->setFocus();
        return;
    }
    EditNombreCliente->setText(c.Texto(QStringLiteral("Nombre")));
    if (ModuloDatos && !c.Texto(QStringLiteral("TextoAviso")).trimmed().isEmpty())
        ModuloDatos->MostrarAviso(QStringLiteral("Aviso de Pedido:"), c.Texto(QStringLiteral("TextoAviso")));
    // Leaving the edit again with the same customer does not reload, because CargarPedidos empties
    // the table and would lose the marks and the quantities typed.
    if (fClienteCargado != QString::number(cliente) || Sender == this) {
        fClienteCargado = QString::number(cliente);
        CargarPedidos();
    }
}

// Fills LTemporal and the orders grid with the customer's pending orders, limited to
// ListaPedidoAFiltrar when it holds something. The customer is read from the edit again, so
// EditCodigoClienteExit must have checked it before.
void TfCCOMIPEC::CargarPedidos()
{
    fw::db::TDbConnection* c = MDCompras ? MDCompras->Conexion() : nullptr;
    if (!c || !LTemporal || !LTemporal->Active())
        return;
    if (ModuloDatos)
        ModuloDatos->MensajeProgreso(QStringLiteral("ON"), QStringLiteral("Selección de Pedidos"),
                                     QStringLiteral("Leyendo..."), QString());
    const int cliente = EditCodigoCliente->text().trimmed().toInt();
    const QList<TFilaCompras> pedidos = TfListadoDocumentoCompras::Filas(
        {QStringLiteral("NumeroRegistro"), QStringLiteral("Fecha"), QStringLiteral("SuPedido")},
        QStringLiteral("FROM PEDIDO WHERE Estado = 'Pendiente' AND CodigoCliente = ? ORDER BY NumeroRegistro"),
        {cliente});
    // A record in edition is abandoned before the table is emptied under it.
    if (LTemporal->State() != TDataSetState::dsBrowse)
        LTemporal->Cancel();
    LTemporal->SetFiltered(false);
    LTemporal->EmptyTable();
    LTemporal->Refresh();
    PedidoSeleccionado = 0;
    fPedidos.clear();
    fCargando = true;
    // These pointers refer to the elements of pedidos, which is constant and lives until the end
    // of the method, so they stay valid while the grid is filled.
    QList<const TFilaCompras*> mostrados;
    for (const TFilaCompras& p : pedidos) {
        const int pedido = p.Entero(QStringLiteral("NumeroRegistro"));
        if (!ListaPedidoAFiltrar.isEmpty() && !ListaPedidoAFiltrar.contains(QString::number(pedido)))
            continue;
        // fPedidos and mostrados grow together, so row i of DBGrid1 is always fPedidos[i]. An
        // order is added before its lines are looked at, and is therefore listed even if none of
        // them is left to buy.
        fPedidos << pedido;
        mostrados << &p;
        const QList<TFilaCompras> lineas = TfListadoDocumentoCompras::Filas(
            {QStringLiteral("Linea"), QStringLiteral("CodigoArticulo"), QStringLiteral("Descripcion"),
             QStringLiteral("DescripcionAmpliada"), QStringLiteral("FechaEntrega"), QStringLiteral("SuLineaPedido"),
             QStringLiteral("Version"), QStringLiteral("Cantidad")},
            QStringLiteral("FROM LPEDIDO WHERE NumeroRegistro = ? AND Estado = 'Pendiente' ORDER BY Linea"), {pedido});
        for (const TFilaCompras& l : lineas) {
            const int linea = l.Entero(QStringLiteral("Linea"));
            const double pteEnviar = fw::funciones::fnTalven_CantidadPteEnviarPedido(*c, pedido, linea);
            // What purchase-order lines already buy for this line.
            const double enPedidos =
                compras::Numero(TfListadoDocumentoCompras::Fila({QStringLiteral("SUM(Cantidad) AS EnPedidos")},
                                                                QStringLiteral("FROM LPEDIDOC WHERE Destino = ?"),
                                                                {QStringLiteral("PC:%1/%2").arg(pedido).arg(linea)})
                                    .Valor(QStringLiteral("EnPedidos")));
            const double porCubrir = compras::Numero(l.Valor(QStringLiteral("Cantidad"))) - enPedidos;
            if (pteEnviar <= 0 || porCubrir <= 0)
                continue;
            if (ModuloDatos)
                ModuloDatos->MensajeProgreso(QString(), QStringLiteral("Selección de Pedidos"),
                                             QStringLiteral("Leyendo Pedido ") + QString::number(pedido)
                                                 + QStringLiteral(" Linea ") + QString::number(linea),
                                             QString());
            try {
                LTemporal->Append();
                auto poner = [this](const char* Campo, const QVariant& Valor) {
                    TfListadoDocumentoCompras::Asignar(*LTemporal, QLatin1String(Campo), Valor);
                };
                poner("NumeroRegistro", pedido);
                poner("Linea", linea);
                poner("VSeleccionado", QStringLiteral("NO"));
                for (const char* campo : {"CodigoArticulo", "Descripcion", "DescripcionAmpliada", "FechaEntrega",
                                          "SuLineaPedido", "Version"})
                    poner(campo, l.Valor(QLatin1String(campo)));
                // The smaller of the two amounts is proposed: with 6 to cover and 8 to send the
                // line gets 6, and with 6 to cover and 5 to send it gets 5.
                poner("Cantidad", porCubrir < pteEnviar ? porCubrir : pteEnviar);
                LTemporal->Post();
            } catch (const std::exception&) {
                fw::dataset::FalloTolerado("a customer-order line that cannot be loaded is left out");
                // Back to browse, so that the next line can be appended after a failed one.
                if (LTemporal->State() != TDataSetState::dsBrowse)
                    LTemporal->Cancel();
            }
        }
    }
    fCargando = false;
    {
        // Without the blocker, setting the current cell would call MostrarLineas in the middle of
        // the filling; it is called once below instead.
        const QSignalBlocker bloqueo(DBGrid1);
        DBGrid1->setRowCount(mostrados.size());
        for (int i = 0; i < mostrados.size(); ++i) {
            const TFilaCompras& p = *mostrados.at(i);
            const QStringList textos = {QString(), p.Texto(QStringLiteral("NumeroRegistro")),
                                        p.Texto(QStringLiteral("Fecha")), p.Texto(QStringLiteral("SuPedido"))};
            for (int col = 0; col < textos.size(); ++col)
                DBGrid1->setItem(i, col, new QTableWidgetItem(textos.at(col)));
        }
        // Row -1 leaves the grid without a current cell, and PedidoActual then answers 0.
        DBGrid1->setCurrentCell(mostrados.isEmpty() ? -1 : 0, 1);
    }
    if (ModuloDatos)
        ModuloDatos->MensajeProgreso(QStringLiteral("OFF"), QString(), QString(), QString());
    MostrarLineas();
}

// Restricts the form to one order and loads it through its customer. Returns false, with nothing
// changed, when the order does not exist or is not pending.
bool TfCCOMIPEC::SeleccionarUnPedido(int NumeroRegistro)
{
    const TFilaCompras p = TfListadoDocumentoCompras::Fila(
        {QStringLiteral("CodigoCliente")},
        QStringLiteral("FROM PEDIDO WHERE Estado = 'Pendiente' AND NumeroRegistro = ?"), {NumeroRegistro});
    if (!p.Contiene(QStringLiteral("CodigoCliente")))
        return false;
    ListaPedidoAFiltrar = {QString::number(NumeroRegistro)};
    // The customer edit's own exit stays out of this move.
    fSuspenderSalida = true;
    EditCodigoCliente->setText(p.Texto(QStringLiteral("CodigoCliente")));
    DBGrid1->setFocus();
    EditCodigoClienteExit(this);
    fSuspenderSalida = false;
    return true;
}

void TfCCOMIPEC::pbSeleccionar2_UnPedidoClick(QObject*)
{
    const std::optional<QStringList> elegido =
        ServiciosBusqueda().BuscarEnTabla(QStringLiteral("PEDIDO"), 0, QStringLiteral("Estado='Pendiente'"), QString());
    // No choice, or an empty one, leaves the form as it was; otherwise the first value returned is
    // taken as the order number.
    if (elegido && !elegido->isEmpty())
        SeleccionarUnPedido(elegido->first().toInt());
}

// ------------------------------------------------------------ the grids and the marks

int TfCCOMIPEC::PedidoActual() const
{
    const int fila = DBGrid1->currentRow();
    return fila >= 0 && fila < fPedidos.size() ? fPedidos.at(fila) : 0;
}

// Makes the order's row current, which also shows its lines through the grid's signal when the row
// changes. False if the order is not among those loaded.
bool TfCCOMIPEC::IrAPedido(int NumeroRegistro)
{
    const int fila = fPedidos.indexOf(NumeroRegistro);
    if (fila < 0)
        return false;
    DBGrid1->setCurrentCell(fila, 1);
    return true;
}

// Looks for a line of the current order from the start of the table. When found, LTemporal stays
// on that record, ready for the caller's Edit, and the grid row is made current too; when not, the
// cursor ends at the end of the table.
bool TfCCOMIPEC::IrALinea(int Linea)
{
    const int pedido = PedidoActual();
    bool hallada = false;
    LTemporal->First();
    while (!LTemporal->Eof() && !hallada) {
        hallada = LTemporal->FieldByName(QStringLiteral("NumeroRegistro"))->AsInteger() == pedido
                  && LTemporal->FieldByName(QStringLiteral("Linea"))->AsInteger() == Linea;
        // The cursor advances only on a miss, otherwise it would step past the record just found.
        if (!hallada)
            LTemporal->Next();
    }
    if (hallada)
        for (int f = 0; f < DBGrid2->rowCount(); ++f)
            if (DBGrid2->verticalHeaderItem(f) && DBGrid2->verticalHeaderItem(f)->text().toInt() == Linea) {
                const QSignalBlocker bloqueo(DBGrid2);
                DBGrid2->setCurrentCell(f, kArticulo);
            }
    return hallada;
}

// Rebuilds the lines grid from LTemporal and refreshes the tick on the orders. It walks the table
// to its end, so a caller that needs a given record afterwards must look it up again.
void TfCCOMIPEC::MostrarLineas()
{
    const int pedido = PedidoActual();
    const QSignalBlocker bloqueo(DBGrid2);
    fRellenando = true;
    DBGrid2->setRowCount(0);
    // The lines are read in browse state alone, because moving the cursor would disturb a record
    // being edited. In any other state the grid is left empty.
    if (pedido != 0 && LTemporal->State() == TDataSetState::dsBrowse) {
        LTemporal->First();
        while (!LTemporal->Eof()) {
            if (LTemporal->FieldByName(QStringLiteral("NumeroRegistro"))->AsInteger() == pedido) {
                const int f = DBGrid2->rowCount();
                DBGrid2->insertRow(f);
                // The line number goes in the row header, from where IrALinea, the quantity
                // handler and the double click read it back.
                DBGrid2->setVerticalHeaderItem(
                    f, new QTableWidgetItem(LTemporal->FieldByName(QStringLiteral("Linea"))->AsString()));
                const bool marcada =
                    LTemporal->FieldByName(QStringLiteral("VSeleccionado"))->AsString() == QLatin1String("SI");
                const QStringList textos = {
                    marcada ? QStringLiteral("✔") : QString(),
                    LTemporal->FieldByName(QStringLiteral("CodigoArticulo"))->AsString(),
                    LTemporal->FieldByName(QStringLiteral("Descripcion"))->AsString(),
                    fw::FormatearConPlantilla(LTemporal->FieldByName(QStringLiteral("Cantidad"))->AsFloat(),
                                              QStringLiteral("#,##0.##")),
                    QString(),
                    fw::FechaRegional(LTemporal->FieldByName(QStringLiteral("FechaEntrega"))->AsDateTime().date()),
                    LTemporal->FieldByName(QStringLiteral("SuLineaPedido"))->AsString()};
                for (int col = 0; col < textos.size(); ++col) {
                    auto* item = new QTableWidgetItem(textos.at(col));
                    if (col != kCantidad)
                        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
                    DBGrid2->setItem(f, col, item);
                }
            }
            LTemporal->Next();
        }
    }
    for (int f = 0; f < DBGrid1->rowCount(); ++f)
        if (QTableWidgetItem* i = DBGrid1->item(f, 0))
            i->setText(fPedidos.value(f) == PedidoSeleccionado && PedidoSeleccionado != 0 ? QStringLiteral("✔")
                                                                                          : QString());
    if (DBGrid2->rowCount() > 0)
        DBGrid2->setCurrentCell(0, kArticulo);
    fRellenando = false;
}

// Changes the mark from De to A on the order's lines. Lines that already hold another value are
// not written, so an order with some lines marked needs writing on the rest alone.
void TfCCOMIPEC::MarcarPedido(int NumeroRegistro, const QString& De, const QString& A)
{
    LTemporal->First();
    while (!LTemporal->Eof()) {
        if (LTemporal->FieldByName(QStringLiteral("NumeroRegistro"))->AsInteger() == NumeroRegistro
            && LTemporal->FieldByName(QStringLiteral("VSeleccionado"))->AsString() == De) {
            LTemporal->Edit();
            LTemporal->FieldByName(QStringLiteral("VSeleccionado"))->SetAsString(A);
            LTemporal->Post();
        }
        LTemporal->Next();
    }
}

// Marks or unmarks a whole order. The lines chosen must come from a single order: while one is
// selected, a double click on another does nothing until the first is released by a double click
// on it.
void TfCCOMIPEC::DBGrid1DblClick(QObject*)
{
    const int pedido = PedidoActual();
    if (pedido == 0 || (PedidoSeleccionado != 0 && PedidoSeleccionado != pedido))
        return;
    // An order selected through some of its lines also lands here, so the double click clears
    // those marks instead of completing them.
    if (PedidoSeleccionado == pedido) {
        PedidoSeleccionado = 0;
        MarcarPedido(pedido, QStringLiteral("SI"), QStringLiteral("NO"));
    } else {
        PedidoSeleccionado = pedido;
        MarcarPedido(pedido, QStringLiteral("NO"), QStringLiteral("SI"));
    }
    MostrarLineas();
}

// Toggles the mark of one line and makes its order the selected one, which from then on shuts out
// the lines of other orders. With order 120 selected, a double click on a line of order 121 is
// ignored.
void TfCCOMIPEC::DBGrid2DblClick(QObject*)
{
    const int pedido = PedidoActual();
    const int fila = DBGrid2->currentRow();
    if (pedido == 0 || fila < 0 || (PedidoSeleccionado != 0 && PedidoSeleccionado != pedido))
        return;
    const int linea = DBGrid2->verticalHeaderItem(fila) ? DBGrid2->verticalHeaderItem(fila)->text().toInt() : 0;
    if (!IrALinea(linea))
        return;
    PedidoSeleccionado = pedido;
    // IrALinea has left the cursor on this line's record, so the edit falls on the line clicked.
    LTemporal->Edit();
    fw::dataset::TField* marca = LTemporal->FieldByName(QStringLiteral("VSeleccionado"));
    marca->SetAsString(marca->AsString() == QLatin1String("SI") ? QStringLiteral("NO") : QStringLiteral("SI"));
    LTemporal->Post();
    MostrarLineas();
    // MostrarLineas goes back to the first row; the row saved before it is made current again so
    // the user keeps their place.
    if (fila < DBGrid2->rowCount()) {
        const QSignalBlocker bloqueo(DBGrid2);
        DBGrid2->setCurrentCell(fila, kArticulo);
    }
}
