// The offered lines of a customer, to be taken into a customer order.
#include "sales/TfPEDIIOFE.h"

#include "common/services/TfGENEINIC.h"
#include "helpers/Mensajes.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"
#include "sales/TMDPedidos.h"
#include "warehouse/TMDAlmacen.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QLocale>
#include <QVBoxLayout>
#include <algorithm>

namespace tfPediIOfe {

// Every number this dialog reads passes through here, codes and counts included, so callers cast
// the double back to int where they need one; a double holds any 32-bit integer exactly, so the
// cast loses nothing.
double NumeroIOfe(const QVariant& v)
{
    return fw::db::NumeroDeValor(v);
}

// Builds both grids the same way: one column per title, with no rows yet. The grids only display
// the working rows; Pintar fills them.
QTableWidget* RejillaIOfe(QWidget* Padre, const char* Nombre, const QStringList& Titulos, const QString& Pista)
{
    auto* t = new QTableWidget(Padre);
    t->setObjectName(QLatin1String(Nombre));
    t->setColumnCount(int(Titulos.size()));
    t->setHorizontalHeaderLabels(Titulos);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Cells cannot be typed in, which leaves the double click free for marking. Text typed here
    // would never reach Lineas and would be gone at the next Pintar.
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setToolTip(Pista);
    return t;
}

} // namespace tfPediIOfe

using namespace tfPediIOfe;

// Builds the window and wires the signals but loads no customer; the grids stay empty until
// CargarCliente runs, either from the code field or from ImportacionOfertas.
TfPEDIIOFE::TfPEDIIOFE(QWidget* Parent)
    : TDialogoModal(TfGENEINIC::Instancia(), QStringLiteral("fPEDIIOFE"), Titulo(), Parent)
{
    auto* raiz = new QVBoxLayout(this);
    auto* cabecera = new QHBoxLayout();
    EditCodigoCliente = new QLineEdit(this);
    EditCodigoCliente->setObjectName(QStringLiteral("EditCodigoCliente"));
    EditCodigoCliente->setMaximumWidth(90);
    EditNombre = new QLabel(this);
    EditNombre->setObjectName(QStringLiteral("EditNombre"));
    auto* conforme = new QPushButton(QStringLiteral("&Conforme"), this);
    conforme->setObjectName(QStringLiteral("pbConforme"));
    auto* cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("pbCancelar"));
    cabecera->addWidget(new QLabel(QStringLiteral("Cliente"), this));
    cabecera->addWidget(EditCodigoCliente);
    cabecera->addWidget(EditNombre, 1);
    cabecera->addWidget(conforme);
    cabecera->addWidget(cancelar);
    raiz->addLayout(cabecera);
    DBGridOfertas = RejillaIOfe(this, "DBGridOfertas",
                            {QString(), QStringLiteral("N.Oferta"), QStringLiteral("F.Oferta"),
                             QStringLiteral("S/Referencia"), QStringLiteral("Estado")},
                            QStringLiteral("Haga doble clic para activar/desactivar los registros de pedido"));
    DBGridLineas = RejillaIOfe(this, "DBGridLineas",
                           {QString(), QStringLiteral("Artículo"), QStringLiteral("Descripción"),
                            QStringLiteral("Cantidad"), QStringLiteral("Estado"), QStringLiteral("F.Entrega"),
                            QStringLiteral("C. Aceptada")},
                           QStringLiteral("Haga doble clic para activar/desactivar las lineas del registro de pedido"));
    raiz->addWidget(DBGridOfertas, 1);
    raiz->addWidget(DBGridLineas, 2);
    connect(conforme, &QPushButton::clicked, this, [this] { pbConformeClick(); });
    connect(cancelar, &QPushButton::clicked, this, [this] { pbCancelarClick(); });
    // Fires on Enter and when the field loses the focus. Text that is not a number is looked up as
    // customer 0, and a customer that cannot be loaded sends the focus back to the field.
    connect(EditCodigoCliente, &QLineEdit::editingFinished, this, [this] {
        bool ok = false;
        const int codigo = EditCodigoCliente->text().trimmed().toInt(&ok);
        if (!CargarCliente(ok ? codigo : 0))
            EditCodigoCliente->setFocus();
    });
    // Pintar paints Ofertas in list order, so the grid row is also the index in the list.
    connect(DBGridOfertas, &QTableWidget::cellDoubleClicked, this, [this](int Fila, int) {
        if (Fila >= 0 && Fila < Ofertas.size())
            MarcarOferta(Ofertas.at(Fila));
    });
    // The lines grid shows just the current offer, so its row is not an index in Lineas. The loop
    // counts the lines of that offer until it reaches the row. With two lines of offer 10 followed
    // by three of offer 11, row 1 under offer 11 is the fourth entry of Lineas. The filter and
    // order must stay the same as in Pintar.
    connect(DBGridLineas, &QTableWidget::cellDoubleClicked, this, [this](int Fila, int) {
        const int oferta = DBGridOfertas->currentRow() >= 0 ? Ofertas.value(DBGridOfertas->currentRow()) : 0;
        int n = 0;
        for (const TLineaOferta& l : Lineas)
            if (l.NumeroOferta == oferta && n++ == Fila) {
                MarcarLinea(l.NumeroOferta, l.Linea);
                return;
            }
    });
    // Moving to another offer repaints the lines grid with the lines of that offer.
    connect(DBGridOfertas, &QTableWidget::currentCellChanged, this, [this] { Pintar(); });
    resize(760, 520);
}

TfPEDIIOFE::~TfPEDIIOFE() = default;

// CambiarEstado accepts these texts and no others. The list is built at the first call and shared
// afterwards.
const QStringList& TfPEDIIOFE::EstadosLinea()
{
    static const QStringList estados{QStringLiteral("Solicitada"), QStringLiteral("Ofertada"),
                                     QStringLiteral("Aceptada"), QStringLiteral("Denegada")};
    return estados;
}

// Replaces the whole working set. The lists are emptied before anything is checked, so a failed
// load leaves no rows or marks of the previous customer behind. Without a connection it returns
// false with no warning; an unknown customer is warned about. A customer without offers is still a
// success, with empty grids.
bool TfPEDIIOFE::CargarCliente(int CodigoCliente)
{
    fw::db::TDbConnection* c = TMDPedidos::Conexion();
    Ofertas.clear();
    Lineas.clear();
    ListaOfertaSeleccionada.clear();
    if (!c)
        return false;
    bool existe = false;
    QString nombre;
    c->ReadRows(QStringLiteral("SELECT Nombre FROM CLIENTE WHERE Codigo = ?"), {CodigoCliente}, 1,
                [&](const QVariant* v) {
                    existe = true;
                    nombre = v[0].toString().trimmed();
                });
    if (!existe) {
        MensajeAviso(QStringLiteral("¡No existe el cliente!"));
        Pintar();
        return false;
    }
    // Writes the code back in plain form, so "007" becomes "7", and fills the field when the load
    // did not come from typing.
    EditCodigoCliente->setText(QString::number(CodigoCliente));
    EditNombre->setText(nombre);
    c->ReadRows(QStringLiteral("SELECT NumeroOferta FROM OFERTA WHERE EstadoGlobal = 'Ofertada' AND CodigoCliente = ? "
                               "ORDER BY NumeroOferta, FechaOferta"),
                {CodigoCliente}, 1, [&](const QVariant* v) { Ofertas << static_cast<int>(NumeroIOfe(v[0])); });
    // The offers are read completely before their lines, so no query starts inside the callback of
    // another. Lines come out grouped by offer and ordered by Linea.
    for (int oferta : Ofertas) {
        const bool leido = c->ReadRows(
            QStringLiteral("SELECT Linea, CodigoArticulo, Descripcion, Cantidad, FechaEntrega, Estado FROM LOFERTA "
                           "WHERE Estado = 'Ofertada' AND NumeroOferta = ? ORDER BY Linea"),
            {oferta}, 6, [&](const QVariant* v) {
                TLineaOferta l;
                l.NumeroOferta = oferta;
                l.Linea = static_cast<int>(NumeroIOfe(v[0]));
                l.CodigoArticulo = v[1].toString().trimmed();
                l.Descripcion = v[2].toString();
                l.Cantidad = NumeroIOfe(v[3]);
                l.FechaEntrega = fw::db::FechaDeValor(v[4]);
                l.Estado = v[5].toString().trimmed();
                Lineas << l;
            });
        // A failed read ends the loop; the lines read up to then stay in the working set.
        if (!leido)
            break;
    }
    // Done once all rows are in, outside the read callbacks. Without MDAlmacen the accepted
    // quantity keeps its initial 0.
    if (MDAlmacen)
        for (TLineaOferta& l : Lineas)
            l.CantidadAceptada = MDAlmacen->CantidadAceptadaOferta(l.NumeroOferta, l.Linea);
    Pintar();
    // Needs the rows that Pintar has just created. Moving the current cell emits
    // currentCellChanged, and that second Pintar shows the lines of the first offer.
    if (!Ofertas.isEmpty())
        DBGridOfertas->setCurrentCell(0, 1);
    return true;
}

// The pointer goes straight into Lineas, so it must not be kept across a CargarCliente. Null when
// the pair is not loaded.
TfPEDIIOFE::TLineaOferta* TfPEDIIOFE::Buscar(int NumeroOferta, int Linea)
{
    for (TLineaOferta& l : Lineas)
        if (l.NumeroOferta == NumeroOferta && l.Linea == Linea)
            return &l;
    return nullptr;
}

// The margin of 0.00001 absorbs rounding in the decimals. With 5 still to accept, a quantity of 5
// gives "Aceptada" and 3 gives "Ofertada". Without MDAlmacen the line is measured against its own
// quantity and so comes out "Aceptada".
QString TfPEDIIOFE::EstadoPorCantidad(const TLineaOferta& L) const
{
    const double pendiente = MDAlmacen ? MDAlmacen->CantidadPteAceptarOferta(L.NumeroOferta, L.Linea) : L.Cantidad;
    return pendiente <= L.Cantidad + 0.00001 ? QStringLiteral("Aceptada") : QStringLiteral("Ofertada");
}

// Toggles the offer in ListaOfertaSeleccionada, where numbers are kept as text, and carries the
// mark over to its lines.
void TfPEDIIOFE::MarcarOferta(int NumeroOferta)
{
    const QString numero = QString::number(NumeroOferta);
    const bool marcar = !ListaOfertaSeleccionada.contains(numero);
    if (marcar)
        ListaOfertaSeleccionada << numero;
    else
        ListaOfertaSeleccionada.removeAll(numero);
    for (TLineaOferta& l : Lineas) {
        if (l.NumeroOferta != NumeroOferta)
            continue;
        // Lines already marked one by one are passed over, so a state chosen for them with
        // CambiarEstado survives marking the whole offer.
        if (marcar && l.VSeleccionado == QLatin1String("NO")) {
            l.VSeleccionado = QStringLiteral("SI");
            l.Estado = EstadoPorCantidad(l);
        } else if (!marcar && l.VSeleccionado == QLatin1String("SI")) {
            l.VSeleccionado = QStringLiteral("NO");
            l.Estado = QStringLiteral("Aceptada");
        }
    }
    Pintar();
}

// Toggles one line and leaves ListaOfertaSeleccionada as it is, since that list holds only offers
// marked whole. Unmarking gives back "Ofertada", the state the line was loaded with. A line that
// is not loaded is ignored.
void TfPEDIIOFE::MarcarLinea(int NumeroOferta, int Linea)
{
    TLineaOferta* l = Buscar(NumeroOferta, Linea);
    if (!l)
        return;
    if (l->VSeleccionado == QLatin1String("NO")) {
        l->VSeleccionado = QStringLiteral("SI");
        l->Estado = EstadoPorCantidad(*l);
    } else {
        l->VSeleccionado = QStringLiteral("NO");
        l->Estado = QStringLiteral("Ofertada");
    }
    Pintar();
}

// The state is worked out again from the new quantity, replacing one set earlier by CambiarEstado;
// a caller that wants both must change the quantity first. The line is not marked by this.
void TfPEDIIOFE::CambiarCantidad(int NumeroOferta, int Linea, double Cantidad)
{
    if (TLineaOferta* l = Buscar(NumeroOferta, Linea)) {
        l->Cantidad = Cantidad;
        l->Estado = EstadoPorCantidad(*l);
    }
    Pintar();
}

// A line that is not loaded returns false without a warning. The state is checked before anything
// is written, so a rejected text leaves the line as it was.
bool TfPEDIIOFE::CambiarEstado(int NumeroOferta, int Linea, const QString& Estado)
{
    TLineaOferta* l = Buscar(NumeroOferta, Linea);
    if (!l)
        return false;
    if (!EstadosLinea().contains(Estado)) {
        MensajeAviso(QStringLiteral("¡ El valor \"") + Estado + QStringLiteral("\" de la columna \"Estado\" no es "
                                                                         "correcto !"));
        return false;
    }
    l->Estado = Estado;
    Pintar();
    return true;
}

// Redraws both grids from Ofertas and Lineas; each change to the working rows ends here.
void TfPEDIIOFE::Pintar()
{
    // setCurrentCell below would emit currentCellChanged, which is connected to this same method,
    // so the signals are held back until the offers are painted.
    DBGridOfertas->blockSignals(true);
    // Taken before the row count changes, as shrinking the grid can move the current cell.
    const int actual = DBGridOfertas->currentRow();
    DBGridOfertas->setRowCount(int(Ofertas.size()));
    fw::db::TDbConnection* c = TMDPedidos::Conexion();
    for (int i = 0; i < Ofertas.size(); ++i) {
        const int oferta = Ofertas.at(i);
        QStringList datos{ListaOfertaSeleccionada.contains(QString::number(oferta)) ? QStringLiteral("✔") : QString(),
                          QString::number(oferta)};
        // The offer's own data is not kept in memory but read again at each repaint. Without a
        // connection, only the tick and the number are shown.
        if (c)
            c->ReadRows(QStringLiteral("SELECT FechaOferta, SuReferencia, EstadoGlobal FROM OFERTA WHERE NumeroOferta = ?"),
                        {oferta}, 3, [&](const QVariant* v) {
                            const QDateTime f = fw::db::FechaDeValor(v[0]);
                            datos << (f.isValid() ? f.date().toString(QStringLiteral("dd/MM/yyyy")) : QString())
                                  << v[1].toString() << v[2].toString();
                        });
        for (int j = 0; j < datos.size(); ++j)
            DBGridOfertas->setItem(i, j, new QTableWidgetItem(datos.at(j)));
    }
    DBGridOfertas->setCurrentCell(actual, 1);
    DBGridOfertas->blockSignals(false);
    // No current offer gives 0, and value() also gives 0 for a row beyond the list, so the lines
    // grid then comes out empty.
    const int oferta = actual >= 0 ? Ofertas.value(actual) : 0;
    int fila = 0;
    DBGridLineas->setRowCount(0);
    for (const TLineaOferta& l : Lineas) {
        if (l.NumeroOferta != oferta)
            continue;
        DBGridLineas->insertRow(fila);
        const QStringList datos{l.VSeleccionado == QLatin1String("SI") ? QStringLiteral("✔") : QString(),
                                l.CodigoArticulo,
                                l.Descripcion,
                                QLocale().toString(l.Cantidad, 'f', 2),
                                l.Estado,
                                l.FechaEntrega.isValid() ? l.FechaEntrega.date().toString(QStringLiteral("dd/MM/yyyy"))
                                                         : QString(),
                                QLocale().toString(l.CantidadAceptada, 'f', 2)};
        for (int j = 0; j < datos.size(); ++j)
            DBGridLineas->setItem(fila, j, new QTableWidgetItem(datos.at(j)));
        ++fila;
    }
}

// Tells whether the marked rows differ from one complete offer. Take an offer with lines of 10 and
// 5: both marked untouched is not partial, one alone is, and so is the first lowered to 8, as 13
// is not 15. No rows at all counts as not partial; rows of two offers, or no connection to compare
// with, count as partial.
bool TfPEDIIOFE::CalcularOfertaParcial(const QList<TLineaOferta>& Marcadas) const
{
    if (Marcadas.isEmpty())
        return false;
    const int oferta = Marcadas.first().NumeroOferta;
    double suma = 0;
    for (const TLineaOferta& l : Marcadas) {
        if (l.NumeroOferta != oferta)
            return true;
        suma += l.Cantidad;
    }
    fw::db::TDbConnection* c = TMDPedidos::Conexion();
    if (!c)
        return true;
    // Counts the lines in any state, while the dialog loads only those "Ofertada". An offer with a
    // line already accepted is therefore partial even with all its shown lines marked.
    const int lineas = static_cast<int>(
        NumeroIOfe(c->Scalar(QStringLiteral("SELECT COUNT(*) FROM LOFERTA WHERE NumeroOferta = ?"), {oferta})));
    const double total = NumeroIOfe(c->Scalar(QStringLiteral("SELECT SUM(Cantidad) FROM LOFERTA WHERE NumeroOferta = ?"),
                                          {oferta}));
    return !(lineas == Marcadas.size() && suma == total);
}

// Loads a customer only when nothing is loaded yet, so rows prepared by an earlier CargarCliente
// are kept. The first customer is the one with the lowest code.
QList<TfPEDIIOFE::TLineaOferta> TfPEDIIOFE::ImportacionOfertas()
{
    if (Lineas.isEmpty() && Ofertas.isEmpty())
        CargarCliente(CodigoClienteInicial != 0
                          ? CodigoClienteInicial
                          : static_cast<int>(NumeroIOfe(TMDPedidos::Conexion()
                                                        ? TMDPedidos::Conexion()->Scalar(
                                                              QStringLiteral("SELECT MIN(Codigo) FROM CLIENTE"))
                                                        : QVariant())));
    // Cleared before showing, so a cancelled dialog does not leave the answer of an earlier run.
    EsOfertaParcial = false;
    if (ShowModal() != mrOk)
        return {};
    QList<TLineaOferta> marcadas;
    for (const TLineaOferta& l : Lineas)
        if (l.VSeleccionado == QLatin1String("SI"))
            marcadas << l;
    // Fixes the order of the result by offer and then line, whatever order Lineas holds.
    std::sort(marcadas.begin(), marcadas.end(), [](const TLineaOferta& a, const TLineaOferta& b) {
        return a.NumeroOferta != b.NumeroOferta ? a.NumeroOferta < b.NumeroOferta : a.Linea < b.Linea;
    });
    EsOfertaParcial = CalcularOfertaParcial(marcadas);
    return marcadas;
}

// mrOk is the one result for which ImportacionOfertas returns rows.
void TfPEDIIOFE::pbConformeClick()
{
    SetModalResult(mrOk);
}

// The marks stay in Lineas; ImportacionOfertas simply returns an empty list.
void TfPEDIIOFE::pbCancelarClick()
{
    SetModalResult(mrCancel);
}
