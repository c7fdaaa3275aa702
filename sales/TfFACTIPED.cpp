// The pending customer-order lines a delivery note is to serve.
#include "sales/TfFACTIPED.h"

#include "common/services/TfGENEINIC.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "helpers/Mensajes.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"
#include "platform/format/Regional.h"
#include "sales/TMDFacturacion.h"
#include "sales/TMDPedidos.h"
#include "warehouse/TMDAlmacen.h"

#include <QBrush>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <optional>

// Lets the user pick the pending order lines, and the quantity of each, that a delivery note will
// serve. ImportacionPedidos prepares two grids, the orders and the lines of the current order, and
// waits modally; Seleccionadas then gives the accepted rows. The data live in Pedidos and
// LTemporal, and the grids are redrawn from them, with fPintando muting the grid signals
// meanwhile. Customer mode loads the lines for ticking, while article mode spreads one typed
// quantity over them by delivery date, already ticked. Two filter lists narrow what is loaded, so
// they must be set before CargarPedidos.
int TfFACTIPED::ClienteImportacionPedidos = 0;
// Static, so the mode of the last use is the one proposed next time. The text must stay equal to
// kCliente, which is declared further down.
QString TfFACTIPED::ModalidadImportacionPedidos = QStringLiteral("Cliente");
QString TfFACTIPED::AlmacenImportacionPedidos;

namespace tfFactIPed {

const QString kCliente = QStringLiteral("Cliente");
const QString kArticuloCantidad = QStringLiteral("Articulo-Cantidad");
const QString kAutomatico = QStringLiteral("AUTOMATICO");
const QString kPendiente = QStringLiteral("Pendiente");
const QString kTerminado = QStringLiteral("Terminado");

// Column positions of DBGrid2. The titles in the constructor and the cells in PintarLineas follow
// this same order, so a new column has to be added in all three places.
enum ColumnaLineaIPed { cSel, cLinea, cArticulo, cDescripcion, cCantidad, cLotes, cEstado, cBultos, cEntrega,
                        cEnviada, cSuLinea, cOrden };

double NumeroIPed(const QVariant& v)
{
    return fw::db::NumeroDeValor(v);
}

// Text that the regional reader refuses counts as 0. A quantity prompt answered with such text is
// therefore treated as no quantity.
double TextoNumeroIPed(const QString& Texto)
{
    long double v = 0;
    return fw::LeerNumeroRegional(Texto.trimmed(), v) ? double(v) : 0;
}

QString TextoCantidadIPed(double Valor)
{
    return fw::NumeroGeneralRegional(Valor);
}

// A delivery date as read: the engine's date, or SQLite's ISO text read
// by its digits (the general reader's text parsing is the bulk of a long
// spread's cost).
QDateTime FechaLeidaIPed(const QVariant& Valor)
{
    if (Valor.typeId() == QMetaType::QString) {
        const QString t = Valor.toString();
        // The length is tested first so that at(4) and at(7) stay inside the text. Year, month and
        // day are then read at positions 0, 5 and 8 of a YYYY-MM-DD text, and any time after them
        // is dropped.
        if (t.size() >= 10 && t.at(4) == u'-' && t.at(7) == u'-') {
            const QDate d(QStringView(t).mid(0, 4).toInt(), QStringView(t).mid(5, 2).toInt(),
                          QStringView(t).mid(8, 2).toInt());
            // An impossible day or month falls through to the general reader below.
            if (d.isValid())
                return QDateTime(d, QTime(0, 0));
        }
    }
    return fw::db::FechaDeValor(Valor);
}

// Whether shipments count in the article's sales unit (quantities typed in
// it while orders keep the measure unit).
bool EnviadaEnUnidadAlternativaIPed(fw::db::TDbConnection& C)
{
    bool r = false;
    // Both conditions are needed: quantities are typed in the sales unit and the orders do not use
    // it. With no row in PARAGENE the answer stays false.
    C.ReadRows(QStringLiteral("SELECT CantidadUdAltVenta, UdAltVentaEnPedido FROM PARAGENE"), {}, 2,
               [&](const QVariant* v) {
                   r = v[0].toString().trimmed() == QLatin1String("SI")
                       && v[1].toString().trimmed() != QLatin1String("SI");
               });
    return r;
}

// The pending lines a condition chooses, each with what its notes shipped
// and so what is still to ship, read in one statement. Condicion is made of
// the caller's own text with every outside value bound.
QList<TfFACTIPED::TFila> LeerLineasIPed(fw::db::TDbConnection& C, const QString& Condicion,
                                       const QVariantList& Valores, const QString& Orden)
{
    // The sales unit and the orders' headers are joined only when the rule
    // or the condition needs them.
    const bool alternativa = EnviadaEnUnidadAlternativaIPed(C);
    // The join depends on the text "P." appearing in Condicion. An Orden that names P needs a
    // condition that names it too, or the statement would refer to a table it does not join.
    const bool cabecera = Condicion.contains(QLatin1String("P."));
    // The %1 is filled with Cantidad or Cantidad2, so both sums share one subquery text that
    // matches notes by order and line number.
    const QString enviada = QStringLiteral("(SELECT SUM(A.%1) FROM LALBARAN A WHERE A.NumeroRegistro = "
                                           "L.NumeroRegistro AND A.LineaRegistro = L.Linea)");
    QList<TfFACTIPED::TFila> r;
    // The row always has 13 columns: ten of the line, the shipped sum, and then the sum in sales
    // units with the article's unit. When the sales unit does not count, "0, NULL" fills those
    // last two places so that the indexes below do not move.
    C.ReadRows(
        QStringLiteral("SELECT L.NumeroRegistro, L.Linea, L.CodigoArticulo, L.Descripcion, L.FechaEntrega, L.Estado, "
                       "L.SuLineaPedido, L.Version, L.NumeroOrden, L.Cantidad, ")
            + enviada.arg(QStringLiteral("Cantidad")) + QStringLiteral(", ")
            + (alternativa ? enviada.arg(QStringLiteral("Cantidad2")) + QStringLiteral(", R.UnidadAlternativaVenta")
                           : QStringLiteral("0, NULL"))
            + QStringLiteral(" FROM LPEDIDO L")
            + (cabecera ? QStringLiteral(" INNER JOIN PEDIDO P ON P.NumeroRegistro = L.NumeroRegistro") : QString())
            + (alternativa ? QStringLiteral(" LEFT JOIN ARTICULO R ON R.Codigo = L.CodigoArticulo") : QString())
            + QStringLiteral(" WHERE ") + Condicion + QStringLiteral(" ORDER BY ") + Orden,
        Valores, 13, [&](const QVariant* v) {
            TfFACTIPED::TFila f;
            f.NumeroRegistro = v[0].toInt();
            f.Linea = v[1].toInt();
            f.CodigoArticulo = v[2].toString().trimmed();
            f.Descripcion = v[3].toString().trimmed();
            f.FechaEntrega = FechaLeidaIPed(v[4]);
            const QString estado = v[5].toString().trimmed();
            f.SuLineaPedido = v[6].toString().trimmed();
            f.Version = v[7].toString().trimmed();
            f.NumeroOrden = v[8].toInt();
            // Even with the rule on, an article without a sales unit of its own is measured by the
            // ordinary shipped quantity.
            const bool enAlternativa = alternativa && !v[12].toString().trimmed().isEmpty();
            f.CantidadEnviada = NumeroIPed(enAlternativa ? v[11] : v[10]);
            const bool vivo = estado == QLatin1String("Pendiente") || estado == QLatin1String("Previsto");
            // An order of 100 with 30 shipped leaves 70 pending; with 120 shipped the difference
            // would be -20 and is held at 0. Lines in a state other than Pendiente or Previsto
            // have nothing to ship.
            f.Pendiente = vivo ? std::max(0.0, NumeroIPed(v[9]) - f.CantidadEnviada) : 0.0;
            // The quantity to serve starts as the whole pending amount; the user or the spread may
            // change it later.
            f.Cantidad = f.Pendiente;
            r << f;
        });
    return r;
}

// The line grid, which tells whether a cell is being edited.
class TRejillaIPed : public QTableWidget {
public:
    using QTableWidget::QTableWidget;
    // QAbstractItemView::state() is protected, so a derived class is needed to ask for it from
    // outside.
    bool Editando() const { return state() == QAbstractItemView::EditingState; }
};

// The object built is a TRejillaIPed although a QTableWidget pointer is returned. EditandoLinea
// casts back to that class, so the line grid has to be made here. The parent widget owns it.
QTableWidget* RejillaIPed(QWidget* Padre, const char* Nombre, const QStringList& Titulos, const QString& Pista)
{
    auto* t = new TRejillaIPed(Padre);
    t->setObjectName(QLatin1String(Nombre));
    t->setColumnCount(int(Titulos.size()));
    t->setHorizontalHeaderLabels(Titulos);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setToolTip(Pista);
    t->verticalHeader()->setVisible(false);
    return t;
}

} // namespace tfFactIPed

using namespace tfFactIPed;

// Builds the bar and the two grids and connects their signals. No orders are read here:
// ImportacionPedidos does that each time the window is shown.
TfFACTIPED::TfFACTIPED(QWidget* Parent)
    : TDialogoModal(TfGENEINIC::Instancia(), QStringLiteral("fFACTIPED"), Titulo(), Parent)
{
    auto* raiz = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout();
    EditCodigoCliente = new QLineEdit(this);
    EditCodigoCliente->setObjectName(QStringLiteral("EditCodigoCliente"));
    EditCodigoCliente->setMaximumWidth(90);
    EditNombreCliente = new QLabel(this);
    EditNombreCliente->setObjectName(QStringLiteral("EditNombreCliente"));
    pbConmutar = new QToolButton(this);
    pbConmutar->setObjectName(QStringLiteral("pbConmutar"));
    pbConmutar->setCheckable(true);
    pbConmutar->setToolTip(QStringLiteral("Conmutar entre Seleccion por Cliente o Por Artículo/Cantidad"));
    pbConmutar->setText(QStringLiteral("A/C"));
    const auto boton = [&](const char* Nombre, const QString& Texto, const QString& Pista) {
        auto* b = new QPushButton(Texto, this);
        b->setObjectName(QLatin1String(Nombre));
        b->setToolTip(Pista);
        return b;
    };
    pbImportar_PorArticuloCantidad = boton("pbImportar_PorArticuloCantidad", QStringLiteral("Artículo"),
                                           QStringLiteral("Seleccionar un Artículo/Cantidad"));
    pbVer_Lotes = boton("pbVer_Lotes", QStringLiteral("Lotes"), QStringLiteral("Ver y seleccionar los lotes asociados"));
    pbSeleccionar_PedidosOT = boton("pbSeleccionar_PedidosOT", QStringLiteral("OT"),
                                    QStringLiteral("Seleccionar los Pedidos de una Orden de Trabajo"));
    pbSeleccionar2_UnPedido = boton("pbSeleccionar2_UnPedido", QStringLiteral("Pedido"),
                                    QStringLiteral("Seleccionar un Pedido concreto"));
    pbConforme = boton("pbConforme", QStringLiteral("&Conforme"), QStringLiteral("Incorpora los pedidos señalados al albarán"));
    pbCancelar = boton("pbCancelar", QStringLiteral("&Cancelar"), QStringLiteral("Cancela el proceso"));
    barra->addWidget(new QLabel(QStringLiteral("Cliente"), this));
    barra->addWidget(EditCodigoCliente);
    barra->addWidget(EditNombreCliente, 1);
    for (QWidget* w : std::initializer_list<QWidget*>{pbConmutar, pbImportar_PorArticuloCantidad, pbVer_Lotes,
                                                      pbSeleccionar_PedidosOT, pbSeleccionar2_UnPedido, pbConforme,
                                                      pbCancelar})
        barra->addWidget(w);
    raiz->addLayout(barra);
    DBGrid1 = RejillaIPed(this, "DBGrid1",
                          {QString(), QStringLiteral("N.Registro"), QStringLiteral("Fecha"), QStringLiteral("S/Pedido Nº"),
                           QStringLiteral("D.Envío"), QStringLiteral("Estado Global")},
                          QStringLiteral("Haga doble clic para marcar/desmarcar los registros de pedido"));
    // The orders are only ticked, never typed into, so a double click is free to mark them.
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid2 = RejillaIPed(this, "DBGrid2",
                          {QString(), QStringLiteral("Línea"), QStringLiteral("Artículo"), QStringLiteral("Descripción"),
                           QStringLiteral("Cantidad"), QStringLiteral("NL"), QStringLiteral("Estado"),
                           QStringLiteral("N.Bultos"), QStringLiteral("F.Entrega"), QStringLiteral("C.Enviada"),
                           QStringLiteral("S/Línea"), QStringLiteral("OF")},
                          QStringLiteral("Haga doble clic para marcar/desmarcar las lineas del registro de pedido"));
    // Editing is allowed for the grid as a whole; PintarLineas removes the editable flag from the
    // cells that must not be typed into.
    DBGrid2->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                             | QAbstractItemView::AnyKeyPressed);
    raiz->addWidget(DBGrid1, 1);
    raiz->addWidget(DBGrid2, 2);

    connect(pbConmutar, &QToolButton::clicked, this, [this] { pbConmutarClick(pbConmutar); });
    connect(pbImportar_PorArticuloCantidad, &QPushButton::clicked, this,
            [this] { pbImportar_PorArticuloCantidadClick(pbImportar_PorArticuloCantidad); });
    connect(pbVer_Lotes, &QPushButton::clicked, this, [this] { pbVer_LotesClick(pbVer_Lotes); });
    connect(pbSeleccionar_PedidosOT, &QPushButton::clicked, this,
            [this] { pbSeleccionar_PedidosOTClick(pbSeleccionar_PedidosOT); });
    connect(pbSeleccionar2_UnPedido, &QPushButton::clicked, this,
            [this] { pbSeleccionar2_UnPedidoClick(pbSeleccionar2_UnPedido); });
    connect(pbConforme, &QPushButton::clicked, this, [this] { pbConformeClick(pbConforme); });
    connect(pbCancelar, &QPushButton::clicked, this, [this] { pbCancelarClick(pbCancelar); });
    connect(EditCodigoCliente, &QLineEdit::editingFinished, this, [this] {
        // Leaving the box towards the cancel button skips the customer check, so a wrong code does
        // not hold up someone who is giving up.
        if (focusWidget() != pbCancelar)
            EditCodigoClienteExit();
    });
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this](int Fila, int) {
        if (Fila >= 0 && Fila < DBGrid1->rowCount())
            DBGrid1DblClick(DBGrid1->item(Fila, 1)->text().toInt());
    });
    // Filling the grid moves the current cell as well. Without the fPintando test that would
    // select orders, and could read the cell of a row whose items are not yet set.
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this](int Fila, int, int, int) {
        if (!fPintando && Fila >= 0 && Fila < DBGrid1->rowCount())
            SeleccionarPedido(DBGrid1->item(Fila, 1)->text().toInt());
    });
    // Only two columns act on a double click here: the lots cell opens the lot list and the first
    // one ticks the line. On quantity, state and packages the same gesture opens the cell editor
    // instead.
    connect(DBGrid2, &QTableWidget::cellDoubleClicked, this, [this](int Fila, int Columna) {
        if (Fila < 0 || Fila >= DBGrid2->rowCount())
            return;
        const int linea = DBGrid2->item(Fila, cLinea)->text().toInt();
        if (Columna == cLotes)
            DBGrid2EditButtonClick(PedidoActual, linea);
        else if (Columna == cSel)
            DBGrid2DblClick(PedidoActual, linea);
    });
    // Fires for each item placed during a redraw as well as for typed changes, hence the test of
    // fPintando. Typed text goes to the matching row of LTemporal, which is where the selection is
    // read from later.
    connect(DBGrid2, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* Item) {
        if (fPintando || !Item)
            return;
        const int linea = DBGrid2->item(Item->row(), cLinea)->text().toInt();
        if (Item->column() == cCantidad)
            CambiarCantidad(PedidoActual, linea, TextoNumeroIPed(Item->text()));
        else if (Item->column() == cEstado)
            CambiarEstado(PedidoActual, linea, Item->text().trimmed());
        else if (Item->column() == cBultos)
            CambiarBultos(PedidoActual, linea, TextoNumeroIPed(Item->text()));
        // Redrawing from the stored row shows the state that follows from a new quantity and puts
        // back the old text when a state is refused. Item must not be used after this call, since
        // the redraw replaces the cells.
        PintarLineas();
    });
    resize(900, 600);
}

TfFACTIPED::~TfFACTIPED() = default;

// ------------------------------------------------------------ state

bool TfFACTIPED::EnModoArticulo() const
{
    // A click toggles the button before its handler runs, so pbConmutarClick already sees the new
    // mode here.
    return pbConmutar->isChecked();
}

bool TfFACTIPED::ControlLotes() const
{
    return MDAlmacen && MDAlmacen->Parametro(QStringLiteral("ControlNumeroLote")) == QLatin1String("SI");
}

// Valid because RejillaIPed created the grid as a TRejillaIPed.
bool TfFACTIPED::EditandoLinea() const
{
    return static_cast<const TRejillaIPed*>(DBGrid2)->Editando();
}

// Order and line number together identify a row. The pointer goes straight into LTemporal, so it
// must be dropped as soon as that list is cleared, assigned or extended. Null means that the line
// is not loaded.
TfFACTIPED::TFila* TfFACTIPED::Buscar(int NumeroRegistro, int Linea)
{
    for (TFila& f : LTemporal)
        if (f.NumeroRegistro == NumeroRegistro && f.Linea == Linea)
            return &f;
    return nullptr;
}

// Tells the state the order line will have after serving Cantidad. With 10 pending, 10 gives
// Terminado and 4 gives Pendiente; the margin of 0.00001 lets 9.999995 still count as complete
// despite rounding.
QString TfFACTIPED::EstadoPorCantidad(double Pendiente, double Cantidad)
{
    return Pendiente <= Cantidad + 0.00001 ? kTerminado : kPendiente;
}

// Copies the ticked rows out, leaving LTemporal as it is. The result is ordered by order, delivery
// date and line, whatever order the rows were loaded in.
QList<TfFACTIPED::TFila> TfFACTIPED::Seleccionadas() const
{
    QList<TFila> r;
    for (const TFila& f : LTemporal) {
        if (f.VSeleccionado != QLatin1String("SI"))
            continue;
        if (!ListaLPedidoAFiltrar.isEmpty()
            && !ListaLPedidoAFiltrar.contains(QString::number(f.NumeroRegistro) + u'/' + QString::number(f.Linea)))
            continue;
        r << f;
    }
    std::stable_sort(r.begin(), r.end(), [](const TFila& a, const TFila& b) {
        if (a.NumeroRegistro != b.NumeroRegistro)
            return a.NumeroRegistro < b.NumeroRegistro;
        if (a.FechaEntrega != b.FechaEntrega)
            return a.FechaEntrega < b.FechaEntrega;
        return a.Linea < b.Linea;
    });
    return r;
}

// ------------------------------------------------------------ showing

bool TfFACTIPED::ImportacionPedidos()
{
    // Work left from an earlier showing is dropped first, including the work order number that
    // CargarPedidos would otherwise stamp on the new lines.
    NumeroOT = 0;
    ProcesandoDatos = false;
    LTemporal.clear();
    Pedidos.clear();
    EsPrimeraVez = true;
    int cliente = ClienteImportacionPedidos;
    fw::db::TDbConnection* c = TMDPedidos::Conexion();
    // With no customer handed over, the lowest code in the table is proposed.
    if (cliente == 0 && c)
        cliente = c->Scalar(QStringLiteral("SELECT MIN(Codigo) FROM CLIENTE")).toInt();
    EditCodigoCliente->setText(QString::number(cliente));
    if (c)
        EditNombreCliente->setText(
            c->Scalar(QStringLiteral("SELECT Nombre FROM CLIENTE WHERE Codigo = ?"), {cliente}).toString().trimmed());
    pbVer_Lotes->setEnabled(false);
    pbImportar_PorArticuloCantidad->setEnabled(false);
    DBGrid2->setColumnHidden(cLotes, !ControlLotes());
    // setChecked does not emit clicked, so the handler is called by hand. In this mode it goes
    // straight to the article search, before the window itself is shown.
    if (ModalidadImportacionPedidos == kArticuloCantidad) {
        pbConmutar->setChecked(true);
        pbConmutarClick(pbConmutar);
        DBGrid1->setFocus();
    } else {
        EditCodigoCliente->setFocus();
        // The customer the caller hands over is the one the user came for:
        // his pending orders are listed at once rather than after leaving
        // the box. A customer merely proposed (none handed over) still
        // waits for the user.
        if (ClienteImportacionPedidos != 0 && c
            && c->Scalar(QStringLiteral("SELECT COUNT(*) FROM CLIENTE WHERE Codigo = ?"), {cliente}).toInt() > 0)
            CargarPedidos(cliente);
    }
    PintarPedidos();
    const int resultado = ShowModal();
    // Kept in the static member even when the window was cancelled, so the next opening starts in
    // the mode the user left.
    ModalidadImportacionPedidos = EnModoArticulo() ? kArticuloCantidad : kCliente;
    ListaPedidoSeleccionado.clear();
    // A cancelled selection leaves no rows behind, so Seleccionadas is empty afterwards too.
    if (resultado != mrOk) {
        LTemporal.clear();
        return false;
    }
    // Accepting without any ticked line reports false, the same answer as cancelling.
    return !Seleccionadas().isEmpty();
}

// Checks the typed customer, shows the name and any order warning, and in customer mode loads the
// orders. It also clears both filters, so a caller that wants to narrow the list must set them
// again after this returns. False means that the code is not a number or has no customer.
bool TfFACTIPED::EditCodigoClienteExit()
{
    ListaPedidoAFiltrar.clear();
    ListaLPedidoAFiltrar.clear();
    fw::db::TDbConnection* c = TMDPedidos::Conexion();
    bool ok = false;
    const int cliente = EditCodigoCliente->text().trimmed().toInt(&ok);
    QString nombre, aviso;
    bool existe = false;
    if (c && ok)
        c->ReadRows(QStringLiteral("SELECT Nombre, TextoAviso FROM CLIENTE WHERE Codigo = ?"), {cliente}, 2,
                    [&](const QVariant* v) {
                        existe = true;
                        nombre = v[0].toString().trimmed();
                        aviso = v[1].toString();
                    });
    if (!existe) {
        MensajeAviso(QStringLiteral("¡No existe el cliente!"));
        EditCodigoCliente->setFocus();
        return false;
    }
    EditNombreCliente->setText(nombre);
    if (ModuloDatos && !aviso.trimmed().isEmpty())
        ModuloDatos->MostrarAviso(QStringLiteral("Aviso de Pedido:"), aviso);
    EsPrimeraVez = false;
    // In article mode the lines come from the spread, so a change of customer loads nothing until
    // an article is chosen.
    if (!EnModoArticulo())
        CargarPedidos(cliente);
    return true;
}

// Reads order headers only, into Pedidos. A CodigoCliente of 0 adds no customer condition. The
// caller redraws the grid.
void TfFACTIPED::LeerPedidos(int CodigoCliente)
{
    Pedidos.clear();
    fw::db::TDbConnection* c = TMDPedidos::Conexion();
    if (!c)
        return;
    // Each order with its state text as the order services word it: its
    // state, and " (Previsto)" when the switch asks and a line is planned.
    const bool previstas =
        TMDFacturacion::Parametro(QStringLiteral("ServirPrevistoPorCantidad")) == QLatin1String("SI");
    QString sql = QStringLiteral("SELECT P.NumeroRegistro, P.Fecha, P.SuPedido, P.Estado, P.CodigoCliente, "
                                 "P.CodigoDireccionEnvio, (SELECT COUNT(*) FROM LPEDIDO L WHERE L.NumeroRegistro = "
                                 "P.NumeroRegistro AND L.Estado = 'Previsto') FROM PEDIDO P WHERE P.Estado = 'Pendiente'");
    QVariantList valores;
    if (CodigoCliente != 0) {
        sql += QStringLiteral(" AND P.CodigoCliente = ?");
        valores << CodigoCliente;
    }
    sql += QStringLiteral(" ORDER BY P.Estado, P.CodigoCliente, P.NumeroRegistro");
    c->ReadRows(sql, valores, 7, [&](const QVariant* v) {
        TPedido p;
        p.NumeroRegistro = v[0].toInt();
        // An empty filter shows every order read; otherwise only the listed numbers are kept,
        // without changing their order.
        if (!ListaPedidoAFiltrar.isEmpty() && !ListaPedidoAFiltrar.contains(p.NumeroRegistro))
            return;
        p.Fecha = fw::db::FechaDeValor(v[1]);
        p.SuPedido = v[2].toString().trimmed();
        p.Estado = v[3].toString().trimmed();
        p.CodigoCliente = v[4].toInt();
        p.CodigoDireccionEnvio = v[5].toInt();
        // A pending order with planned lines reads "Pendiente (Previsto)" when the switch is on.
        // PintarPedidos looks for that word to choose the colour.
        p.EstadoGlobal = p.Estado;
        if (previstas && p.Estado.compare(QLatin1String("Previsto"), Qt::CaseInsensitive) != 0
            && NumeroIPed(v[6]) > 0)
            p.EstadoGlobal += QStringLiteral(" (Previsto)");
        Pedidos << p;
    });
}

// Replaces both lists with the pending orders and lines of one customer, so ticks and typed
// quantities made before are lost. The first order becomes the current one and the grids are
// redrawn at the end.
void TfFACTIPED::CargarPedidos(int CodigoCliente)
{
    if (ModuloDatos)
        ModuloDatos->MensajeProgreso(QStringLiteral("ON"), QStringLiteral("Selección de Pedidos"),
                                     QStringLiteral("Leyendo..."), QString());
    // The headers come first because the lines below are kept only for orders that passed the
    // filter here.
    LeerPedidos(CodigoCliente);
    LTemporal.clear();
    fw::db::TDbConnection* c = TMDPedidos::Conexion();
    if (c && !Pedidos.isEmpty()) {
        // One statement reads the customer's lines for all the orders at once, instead of one
        // query per order.
        QList<TFila> filas =
            LeerLineasIPed(*c, QStringLiteral("P.Estado = 'Pendiente' AND P.CodigoCliente = ? AND L.Estado = 'Pendiente'"),
                           {CodigoCliente}, QStringLiteral("L.NumeroRegistro, L.FechaEntrega, L.Linea"));
        QList<int> mostrados;
        for (const TPedido& p : Pedidos)
            mostrados << p.NumeroRegistro;
        for (TFila& f : filas) {
            if (!mostrados.contains(f.NumeroRegistro))
                continue;
            if (!ListaLPedidoAFiltrar.isEmpty()
                && !ListaLPedidoAFiltrar.contains(QString::number(f.NumeroRegistro) + u'/' + QString::number(f.Linea)))
                continue;
            // The earlier shipments are already discounted in Pendiente, so the shipped column
            // starts at 0 in this mode.
            f.CantidadEnviada = 0;
            // Lines loaded through a work order carry its number, as in "OT:57".
            if (NumeroOT != 0)
                f.Origen = QStringLiteral("OT:") + QString::number(NumeroOT);
            LTemporal << f;
        }
    }
    if (ModuloDatos)
        ModuloDatos->MensajeProgreso(QStringLiteral("OFF"), QString(), QString(), QString());
    ListaPedidoSeleccionado.clear();
    PedidoActual = Pedidos.isEmpty() ? 0 : Pedidos.first().NumeroRegistro;
    PintarPedidos();
}

// Changes only which lines are shown; the ticks stay in LTemporal, so moving between orders loses
// nothing.
void TfFACTIPED::SeleccionarPedido(int NumeroRegistro)
{
    PedidoActual = NumeroRegistro;
    PintarLineas();
}

// ------------------------------------------------------------ ticking and editing

void TfFACTIPED::DBGrid1DblClick(int NumeroRegistro)
{
    // The same gesture ticks or unticks: an order not yet in the list enters it together with its
    // lines, and one already there leaves with them.
    const bool entra = !ListaPedidoSeleccionado.contains(NumeroRegistro);
    if (entra)
        ListaPedidoSeleccionado << NumeroRegistro;
    else
        ListaPedidoSeleccionado.removeAll(NumeroRegistro);
    for (TFila& f : LTemporal) {
        if (f.NumeroRegistro != NumeroRegistro)
            continue;
        // Only lines that are still unticked change here, so one ticked by hand earlier keeps its
        // state and its lots.
        if (entra && f.VSeleccionado == QLatin1String("NO")) {
            f.VSeleccionado = QStringLiteral("SI");
            f.Estado = EstadoPorCantidad(f.Pendiente, f.Cantidad);
        } else if (!entra && f.VSeleccionado == QLatin1String("SI")) {
            f.VSeleccionado = QStringLiteral("NO");
            // Unticking returns the line to Pendiente and forgets its lots, but the typed quantity
            // stays for a later tick.
            f.Estado = kPendiente;
            f.DatosLotes.clear();
        }
    }
    PedidoActual = NumeroRegistro;
    PintarPedidos();
}

// Toggles one line without touching the order's own mark. The chosen lots are forgotten in both
// directions, so they have to be picked again after ticking.
void TfFACTIPED::DBGrid2DblClick(int NumeroRegistro, int Linea)
{
    TFila* f = Buscar(NumeroRegistro, Linea);
    if (!f)
        return;
    if (f->VSeleccionado == QLatin1String("SI")) {
        f->VSeleccionado = QStringLiteral("NO");
        f->Estado = kPendiente;
    } else {
        f->VSeleccionado = QStringLiteral("SI");
        f->Estado = EstadoPorCantidad(f->Pendiente, f->Cantidad);
    }
    f->DatosLotes.clear();
    PintarLineas();
}

// Keeps the quantity and derives the state from it again, which replaces a state typed by hand.
// The line is not ticked by this; false means that it is not loaded.
bool TfFACTIPED::CambiarCantidad(int NumeroRegistro, int Linea, double Cantidad)
{
    TFila* f = Buscar(NumeroRegistro, Linea);
    if (!f)
        return false;
    f->Cantidad = Cantidad;
    f->Estado = EstadoPorCantidad(f->Pendiente, Cantidad);
    return true;
}

// Accepts only the exact words Pendiente and Terminado. It lets the user close a line served
// short, or leave open one served in full, provided that the quantity is not changed afterwards.
bool TfFACTIPED::CambiarEstado(int NumeroRegistro, int Linea, const QString& Estado)
{
    TFila* f = Buscar(NumeroRegistro, Linea);
    if (!f)
        return false;
    if (Estado != kPendiente && Estado != kTerminado) {
        MensajeAviso(QStringLiteral("¡ El valor \"") + Estado + QStringLiteral("\" de la columna \"Estado\" no es correcto !"));
        return false;
    }
    f->Estado = Estado;
    return true;
}

void TfFACTIPED::CambiarBultos(int NumeroRegistro, int Linea, double Bultos)
{
    if (TFila* f = Buscar(NumeroRegistro, Linea))
        f->NumeroBultos = Bultos;
}

// Edits the lots of one line, held as text with one lot per row and the fields number, quantity
// and expiry date separated by semicolons. The window asks again until the lots add up to the
// line's quantity or the user accepts the difference.
void TfFACTIPED::DBGrid2EditButtonClick(int NumeroRegistro, int Linea)
{
    TFila* f = Buscar(NumeroRegistro, Linea);
    if (!f || !MDAlmacen)
        return;
    // A proposal is requested only when the line has no lots yet, so reopening the window shows
    // the earlier choice. It starts from the lots of the line's NumeroOrden.
    if (f->DatosLotes.trimmed().isEmpty())
        f->DatosLotes = MDAlmacen->ListaNumerosLote(AlmacenImportacionPedidos, f->CodigoArticulo,
                                                    MDAlmacen->ListaNumerosLoteOF(f->NumeroOrden), f->Cantidad,
                                                    QStringLiteral("Venta"), f->Version);
    for (;;) {
        QString datos = f->DatosLotes;
        // The list editor is given bars between the fields, while the stored text uses semicolons;
        // the swap is undone on return.
        datos.replace(u';', u'|');
        datos = PuertaPantallas().MantenimientoLista(
            QStringLiteral("Titulo=Selección de N.Lote (") + f->CodigoArticulo
                + QStringLiteral(")\r\nNumeroCampos=3\r\nDefinicionCampos=NumeroLote,ftString,20;Cantidad,ftFloat,0;"
                                 "FechaCaducidad,ftDateTime,0\r\n"),
            datos);
        datos.replace(u'|', u';');
        f->DatosLotes = datos;
        // Only the second field of each row is added up: rows of 4 and 6 make 10 and match a line
        // of 10. Both kinds of line break are accepted, and empty rows are skipped.
        double suma = 0;
        for (const QString& l : datos.split(QRegularExpression(QStringLiteral("\r\n|\n")), Qt::SkipEmptyParts))
            suma += TextoNumeroIPed(l.section(u';', 1, 1));
        if (std::abs(suma - f->Cantidad) <= 0.00001)
            break;
        QString respuesta;
        MensajeConfirmacion(QStringLiteral("¡La cantidad seleccionada en los lotes no coincide la del pedido!. "
                                           "¿Desea continuar en cualquier caso?"),
                            QStringLiteral("NO"), respuesta);
        // Any other answer goes round again, with the list just edited as the starting text.
        if (respuesta == QLatin1String("SI"))
            break;
    }
    PintarLineas();
}

// ------------------------------------------------------------ buttons

void TfFACTIPED::pbConformeClick(QObject*)
{
    // A value still in the cell editor has not reached LTemporal, so accepting now would serve the
    // old quantity.
    if (EditandoLinea()) {
        MensajeAviso(QStringLiteral("¡Debe finalizar la edición de la linea!"));
        DBGrid2->setFocus();
        return;
    }
    ProcesandoDatos = true;
    // Only the order marks are cleared; the ticked lines remain in LTemporal for Seleccionadas.
    ListaPedidoSeleccionado.clear();
    SetModalResult(mrOk);
}

void TfFACTIPED::pbCancelarClick(QObject*)
{
    if (EditandoLinea())
        DBGrid2->closePersistentEditor(DBGrid2->currentItem());
    DBGrid2->setCurrentItem(nullptr);
    // Emptied before closing, so that no ticked line survives a cancelled selection.
    LTemporal.clear();
    ListaPedidoSeleccionado.clear();
    SetModalResult(mrCancel);
}

// Runs after the button has toggled. Everything loaded for the old mode is thrown away, filters
// included, because its rows and ticks mean nothing in the other one.
void TfFACTIPED::pbConmutarClick(QObject*)
{
    LTemporal.clear();
    Pedidos.clear();
    ListaPedidoSeleccionado.clear();
    ListaPedidoAFiltrar.clear();
    ListaLPedidoAFiltrar.clear();
    const bool articulo = EnModoArticulo();
    pbImportar_PorArticuloCantidad->setEnabled(articulo);
    pbVer_Lotes->setEnabled(articulo && ControlLotes());
    if (articulo) {
        // Article mode starts without lots and opens the search at once; the lots become automatic
        // when the import succeeds.
        DatosLotes.clear();
        ModalidadImportacionPedidos = kArticuloCantidad;
        pbImportar_PorArticuloCantidadClick(pbImportar_PorArticuloCantidad);
    } else {
        DatosLotes = kAutomatico;
        ModalidadImportacionPedidos = kCliente;
        bool ok = false;
        const int cliente = EditCodigoCliente->text().trimmed().toInt(&ok);
        if (ok)
            CargarPedidos(cliente);
    }
    PintarPedidos();
}

// Shares Cantidad among the customer's pending lines of one article and version, earliest delivery
// first. With lines of 30, 50 and 40 pending and 60 to send, the first gives 30 and becomes
// Terminado, the second gives 30 and stays Pendiente, and the third is not reached. The orders
// used are added to ListaPedidoAFiltrar, which the caller must have cleared.
QList<TfFACTIPED::TFila> TfFACTIPED::RepartirCantidad(int CodigoCliente, const QString& Articulo,
                                                      const QString& Version, double Cantidad, double Bultos,
                                                      double Exceso)
{
    QList<TFila> r;
    fw::db::TDbConnection* c = TMDPedidos::Conexion();
    if (!c)
        return r;
    // The order by date decides who is served first; order and line number break ties, so the same
    // data give the same spread.
    const QList<TFila> lineas = LeerLineasIPed(
        *c,
        QStringLiteral("L.CodigoArticulo = ? AND L.Estado = 'Pendiente' AND L.Version = ? AND L.CodigoCliente = ?"),
        {Articulo, Version, CodigoCliente}, QStringLiteral("L.FechaEntrega, L.NumeroRegistro, L.Linea"));
    // The orders that have planned lines, read once when the switch asks.
    const bool previstas =
        TMDFacturacion::Parametro(QStringLiteral("ServirPrevistoPorCantidad")) == QLatin1String("SI");
    // A set, because it is consulted once for each line in the loop below.
    QSet<int> conPrevistas;
    if (previstas) {
        c->ReadRows(QStringLiteral("SELECT DISTINCT P.NumeroRegistro, P.Estado FROM PEDIDO P INNER JOIN LPEDIDO L ON "
                                   "L.NumeroRegistro = P.NumeroRegistro WHERE P.CodigoCliente = ? AND (L.Estado = "
                                   "'Previsto' OR P.Estado = 'Previsto')"),
                    {CodigoCliente}, 2, [&](const QVariant* v) { conPrevistas << v[0].toInt(); });
    }
    double resto = Cantidad;
    bool primera = true;
    QSet<int> listados(ListaPedidoAFiltrar.cbegin(), ListaPedidoAFiltrar.cend());
    for (const TFila& l : lineas) {
        if (resto <= 0)
            break;
        // With the switch on, orders outside the set are passed over and their share falls to
        // later lines.
        if (previstas && !conPrevistas.contains(l.NumeroRegistro))
            continue;
        const double p = l.Pendiente;
        if (p <= 0)
            continue;
        // The smaller of what the line still needs and what is left to share.
        const double toma = p >= resto ? resto : p;
        resto -= toma;
        TFila f = l;
        f.VSeleccionado = QStringLiteral("SI");
        f.Cantidad = toma;
        // The packages typed are for the whole shipment, so they go on the first line alone;
        // repeating them would multiply the total.
        f.NumeroBultos = primera ? Bultos : 0;
        f.Estado = EstadoPorCantidad(p, toma);
        primera = false;
        r << f;
        // The set answers quickly whether an order is listed already, while the list keeps the
        // orders as the spread first met them.
        if (!listados.contains(f.NumeroRegistro)) {
            listados.insert(f.NumeroRegistro);
            ListaPedidoAFiltrar << f.NumeroRegistro;
        }
    }
    // What exceeds the pending amount goes on the last line served. With 120 pending and 130 to
    // send, the loop hands out 120 and the last line of 40 ends with 50.
    if (!r.isEmpty() && Exceso != 0)
        r.last().Cantidad += Exceso;
    return r;
}

// Asks for article, version, quantity and packages, then fills LTemporal through RepartirCantidad.
// The prompts come before any change to the loaded lines, so giving up at one of them leaves the
// earlier rows in place.
void TfFACTIPED::pbImportar_PorArticuloCantidadClick(QObject*)
{
    if (!EnModoArticulo() || !MDAlmacen)
        return;
    fw::db::TDbConnection* c = TMDPedidos::Conexion();
    if (!c)
        return;
    // Must be empty here: LeerPedidos filters by it, and the spread adds its orders to whatever it
    // holds.
    ListaPedidoAFiltrar.clear();
    // The customer code is bound as a number: the search's condition
    // carries no text of the user's.
    bool ok = false;
    const int cliente = EditCodigoCliente->text().trimmed().toInt(&ok);
    if (!ok)
        return;
    const std::optional<QStringList> elegido = ServiciosBusqueda().BuscarEnTabla(
        QStringLiteral("ARTICULO"), 0,
        QStringLiteral("Codigo IN (SELECT DISTINCT(CodigoArticulo) FROM LPEDIDO WHERE CodigoCliente = %1 AND "
                       "Estado = 'Pendiente')")
            .arg(cliente),
        QString());
    if (!elegido || elegido->isEmpty())
        return;
    const QString articulo = elegido->first().trimmed();
    QString version;
    bool existe = false;
    c->ReadRows(QStringLiteral("SELECT Version, Descripcion FROM ARTICULO WHERE Codigo = ?"), {articulo}, 2,
                [&](const QVariant* v) {
                    existe = true;
                    version = v[0].toString().trimmed();
                });
    if (!existe) {
        MensajeAviso(QStringLiteral("¡No existe el Artículo!"));
        return;
    }
    // The article's own version is offered as the default. Without version control it is used as
    // it is, and the spread matches it against the version of each line.
    if (MDAlmacen->Parametro(QStringLiteral("ControlVersion")) == QLatin1String("SI"))
        MensajePedirDato(QStringLiteral("Introduzca la Versión del Artículo:"), version);
    version = version.trimmed();
    QString texto = QStringLiteral("0");
    MensajePedirDato(QStringLiteral("Introduzca la Cantidad a Enviar:"), texto);
    const double cantidad = TextoNumeroIPed(texto);
    // Zero covers both an untouched prompt and text that is not a number, and either one ends the
    // import.
    if (cantidad == 0)
        return;
    texto = QStringLiteral("0");
    MensajePedirDato(QStringLiteral("Introduzca el Número de Bultos:"), texto);
    const double bultos = TextoNumeroIPed(texto);

    // What is pending of the article for the customer, from the lines the
    // spread reads.
    double pendiente = 0;
    for (const TFila& l : LeerLineasIPed(
             *c, QStringLiteral("L.CodigoArticulo = ? AND L.Estado = 'Pendiente' AND L.CodigoCliente = ?"),
             {articulo, cliente}, QStringLiteral("L.NumeroRegistro, L.Linea")))
        pendiente += l.Pendiente;
    double exceso = 0;
    // Sending 130 when 120 are pending needs a "SI" and sets the excess to 10. Otherwise the
    // excess stays 0.
    if (cantidad > pendiente) {
        QString respuesta;
        MensajeConfirmacion(QStringLiteral("La cantidad a enviar al cliente es mayor que la pendiente. ¿Desea continuar "
                                           "en cualquier caso?"),
                            QStringLiteral("NO"), respuesta);
        if (respuesta != QLatin1String("SI"))
            return;
        exceso = cantidad - pendiente;
    }
    // Read without a filter, so that if the spread finds nothing the grid still lists the
    // customer's pending orders.
    LeerPedidos(cliente);
    LTemporal = RepartirCantidad(cliente, articulo, version, cantidad, bultos, exceso);
    if (LTemporal.isEmpty()) {
        MensajeInformacion(QStringLiteral("¡ No hay pedidos pendientes !"));
        PintarPedidos();
        return;
    }
    // The orders reached by the spread are shown as ticked, in step with their lines, which come
    // out of it already selected.
    ListaPedidoSeleccionado = ListaPedidoAFiltrar;
    // Read a second time, now that the filter holds the spread's orders, so only those remain in
    // the upper grid.
    LeerPedidos(cliente);
    PedidoActual = Pedidos.isEmpty() ? 0 : Pedidos.first().NumeroRegistro;
    DatosLotes = kAutomatico;
    PintarPedidos();
    // The button is enabled only in article mode with lot control on, so its state decides whether
    // the lots are asked for right away.
    if (pbVer_Lotes->isEnabled())
        pbVer_LotesClick(pbVer_Lotes);
}

// Chooses the lots for the whole shipment rather than line by line, and leaves them in DatosLotes
// in place of the automatic mark.
void TfFACTIPED::pbVer_LotesClick(QObject*)
{
    if (!MDAlmacen || LTemporal.isEmpty())
        return;
    double q = 0;
    for (const TFila& f : LTemporal)
        if (ListaPedidoAFiltrar.contains(f.NumeroRegistro))
            q += f.Cantidad;
    // All the rows come from one article's spread, so the first row's code stands for the rest.
    QString datos = MDAlmacen->ListaNumerosLote(AlmacenImportacionPedidos, LTemporal.first().CodigoArticulo,
                                                QString(), q, QStringLiteral("Venta"));
    datos.replace(u';', u'|');
    datos = PuertaPantallas().MantenimientoLista(
        QStringLiteral("Titulo=Selección de Numeros de Lote\r\nNumeroCampos=4\r\nDefinicionCampos=NumeroLote,ftString,"
                       "20;Cantidad,ftFloat,0;FechaCaducidad,ftDateTime,0;CodigoAlmacen,ftString,8;\r\n"),
        datos);
    DatosLotes = datos.replace(u'|', u';');
}

// Loads the orders named in a work order. Its NumeroPedido holds entries such as "125/1, 125/3,
// 130/2", which give orders 125 and 130 and the three lines as filters.
void TfFACTIPED::pbSeleccionar_PedidosOTClick(QObject*)
{
    fw::db::TDbConnection* c = TMDPedidos::Conexion();
    if (!c)
        return;
    const std::optional<QStringList> elegido =
        ServiciosBusqueda().BuscarEnTabla(QStringLiteral("ORDENF"), 0, QString(), QString());
    // A cancelled search gives 0. If no work order has that number the customer stays 0, and the
    // filters and lines on screen are kept.
    NumeroOT = elegido && !elegido->isEmpty() ? elegido->first().trimmed().toInt() : 0;
    int cliente = 0;
    QString lista;
    c->ReadRows(QStringLiteral("SELECT CodigoCliente, NumeroPedido FROM ORDENF WHERE NumeroOrden = ?"), {NumeroOT}, 2,
                [&](const QVariant* v) {
                    cliente = v[0].toInt();
                    lista = v[1].toString();
                });
    if (cliente == 0)
        return;
    ListaPedidoAFiltrar.clear();
    ListaLPedidoAFiltrar.clear();
    for (QString e : lista.split(u',', Qt::SkipEmptyParts)) {
        // Blanks go out so that each entry equals the "order/line" text built when the lines are
        // filtered.
        e.remove(u' ');
        if (e.isEmpty())
            continue;
        const int pedido = e.section(u'/', 0, 0).toInt();
        if (!ListaPedidoAFiltrar.contains(pedido))
            ListaPedidoAFiltrar << pedido;
        ListaLPedidoAFiltrar << e;
    }
    EditCodigoCliente->setText(QString::number(cliente));
    // Copies are taken because EditCodigoClienteExit clears both filters and loads the customer's
    // orders without them; the second load below applies them again.
    const QList<int> pedidos = ListaPedidoAFiltrar;
    const QStringList lineas = ListaLPedidoAFiltrar;
    // The customer's check without dropping the filters just set.
    if (EditCodigoClienteExit() && !EnModoArticulo()) {
        ListaPedidoAFiltrar = pedidos;
        ListaLPedidoAFiltrar = lineas;
        CargarPedidos(cliente);
    }
}

// Narrows the window to one order found by search, moving to its customer on the way.
void TfFACTIPED::pbSeleccionar2_UnPedidoClick(QObject*)
{
    fw::db::TDbConnection* c = TMDPedidos::Conexion();
    if (!c)
        return;
    const std::optional<QStringList> elegido =
        ServiciosBusqueda().BuscarEnTabla(QStringLiteral("PEDIDO"), 0, QStringLiteral("Estado='Pendiente'"), QString());
    if (!elegido || elegido->isEmpty())
        return;
    const int pedido = elegido->first().trimmed().toInt();
    QString estado;
    int cliente = 0;
    c->ReadRows(QStringLiteral("SELECT Estado, CodigoCliente FROM PEDIDO WHERE NumeroRegistro = ?"), {pedido}, 2,
                [&](const QVariant* v) {
                    estado = v[0].toString().trimmed();
                    cliente = v[1].toInt();
                });
    // Checked again on the order's own row, since its state may have changed after the search
    // listed it.
    if (estado == kTerminado) {
        MensajeInformacion(QStringLiteral("Este pedido ya está servido"));
        return;
    }
    if (cliente == 0)
        return;
    EditCodigoCliente->setText(QString::number(cliente));
    if (EditCodigoClienteExit() && !EnModoArticulo()) {
        // Set only after the customer check, which empties the filters. With no line filter, every
        // pending line of the order is loaded.
        ListaLPedidoAFiltrar.clear();
        ListaPedidoAFiltrar = {pedido};
        CargarPedidos(cliente);
        SeleccionarPedido(pedido);
    }
}

// ------------------------------------------------------------ drawing

void TfFACTIPED::PintarPedidos()
{
    // Raised while the cells are replaced, so that moving the current cell does not call
    // SeleccionarPedido on a half-filled grid.
    fPintando = true;
    DBGrid1->setRowCount(int(Pedidos.size()));
    // The current order keeps its row after a redraw; if it is no longer listed, the first row is
    // highlighted.
    int actual = 0;
    for (int i = 0; i < Pedidos.size(); ++i) {
        const TPedido& p = Pedidos.at(i);
        const QStringList celdas = {ListaPedidoSeleccionado.contains(p.NumeroRegistro) ? QStringLiteral("✔") : QString(),
                                    QString::number(p.NumeroRegistro), fw::FechaRegional(p.Fecha.date()), p.SuPedido,
                                    QString::number(p.CodigoDireccionEnvio), p.EstadoGlobal};
        const QColor color = p.EstadoGlobal.contains(QLatin1String("Previsto")) ? QColor(Qt::darkGreen)
                                                                                 : palette().color(QPalette::WindowText);
        for (int k = 0; k < celdas.size(); ++k) {
            auto* item = new QTableWidgetItem(celdas.at(k));
            item->setForeground(color);
            DBGrid1->setItem(i, k, item);
        }
        if (p.NumeroRegistro == PedidoActual)
            actual = i;
    }
    if (!Pedidos.isEmpty())
        DBGrid1->setCurrentCell(actual, 1);
    fPintando = false;
    // Called explicitly because the selection signal was muted. It comes after this grid is
    // finished, as PintarLineas uses the same plain flag and lowers it at its end.
    PintarLineas();
}

// Shows only the lines of PedidoActual, although LTemporal holds those of all the loaded orders.
void TfFACTIPED::PintarLineas()
{
    fPintando = true;
    // Pointers avoid copying the rows. They stay good because nothing alters LTemporal until the
    // drawing ends.
    QList<const TFila*> filas;
    for (const TFila& f : LTemporal)
        if (f.NumeroRegistro == PedidoActual)
            filas << &f;
    DBGrid2->setRowCount(int(filas.size()));
    for (int i = 0; i < filas.size(); ++i) {
        const TFila& f = *filas.at(i);
        // One text per column, in the order of ColumnaLineaIPed. The lots column shows an arrow
        // once the line has lots and dots while it has none.
        const QStringList celdas = {f.VSeleccionado == QLatin1String("SI") ? QStringLiteral("✔") : QString(),
                                    QString::number(f.Linea),
                                    f.CodigoArticulo,
                                    f.Descripcion,
                                    TextoCantidadIPed(f.Cantidad),
                                    f.DatosLotes.trimmed().isEmpty() ? QStringLiteral(" ...") : QStringLiteral(" ->"),
                                    f.Estado,
                                    TextoCantidadIPed(f.NumeroBultos),
                                    fw::FechaRegional(f.FechaEntrega.date()),
                                    TextoCantidadIPed(f.CantidadEnviada),
                                    f.SuLineaPedido,
                                    QString::number(f.NumeroOrden)};
        for (int k = 0; k < celdas.size(); ++k) {
            auto* item = new QTableWidgetItem(celdas.at(k));
            // Quantity, state and packages are the only cells open to typing, and the only ones
            // the itemChanged handler stores.
            if (k != cCantidad && k != cEstado && k != cBultos)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            if (k == cLotes && !f.DatosLotes.trimmed().isEmpty())
                item->setForeground(QBrush(Qt::red));
            DBGrid2->setItem(i, k, item);
        }
    }
    fPintando = false;
}
