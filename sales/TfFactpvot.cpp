// The valuation proposal of a work order, and the note window's import of
// it ("&Importar una Orden de Trabajo").
#include "sales/TfFactpvot.h"

#include "common/services/TfGENEINIC.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TModuloDatosModulo.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "helpers/Referencias.h"
#include "platform/format/Redondeo.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"
#include "platform/format/Regional.h"
#include "sales/DocumentosVenta.h"
#include "sales/TMDFacturacion.h"
#include "sales/TfFACTALBA.h"
#include "warehouse/TMDAlmacen.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <optional>
#include <stdexcept>

namespace tfFactpvot {

// Builds an editable price proposal for one work order and, once accepted, appends it as lines to
// the current delivery note. CalcularPropuesta refills Temporal from the database, Pintar copies
// Temporal to the grid, and typed cells go back by row number through the margin, price and
// discount handlers, which repaint. The note window's import creates the dialog, calculates before
// showing it, and reads Temporal after acceptance. It asks its questions before opening the
// transaction, and the import flags it sets on the note window are cleared on the way out.
enum ColumnaPvot { cArticulo, cDescripcion, cAmpliada, cCantidad, cCoste, cMargen, cVenta, cDto1, cDto2, cDto3, cImporte };

double NumeroPvot(const QVariant& v)
{
    return fw::db::NumeroDeValor(v);
}

// Text that the regional reader rejects counts as 0, so a mistyped margin, price or discount
// becomes 0 instead of keeping the old value.
double TextoNumeroPvot(const QString& Texto)
{
    long double v = 0;
    return fw::LeerNumeroRegional(Texto.trimmed(), v) ? double(v) : 0;
}

// The parameters the proposal reads, once per calculation.
struct TParametrosPvot {
    // Margins are percentages over cost, so 25 turns a cost of 80 into a price of 100. They stay
    // at 0, a sale at cost, when the parameter table has no row.
    double MargenMaterial = 0, MargenManoObra = 0, MargenExternos = 0;
    QString TarifaPTrabajoEnAlbaran;
    QString IncluirGastosEnCostes;
    double PrecioHoraMO = 0;
};

// Each query fills its own part of the result through a callback. An empty table leaves the
// defaults above, and with several rows the last one read wins.
TParametrosPvot LeerParametrosPvot(fw::db::TDbConnection& C)
{
    TParametrosPvot p;
    C.ReadRows(QStringLiteral("SELECT MargenBeneficioMaterial, MargenBeneficioManoObra, MargenBeneficioExternos FROM "
                              "PARAGENE"),
               {}, 3, [&](const QVariant* v) {
                   p.MargenMaterial = NumeroPvot(v[0]);
                   p.MargenManoObra = NumeroPvot(v[1]);
                   p.MargenExternos = NumeroPvot(v[2]);
               });
    C.ReadRows(QStringLiteral("SELECT TarifaPTrabajoEnAlbaran, IncluirGastosEnCostes, PrecioHoraMO FROM PARAFABR"), {}, 3,
               [&](const QVariant* v) {
                   // Trimmed because these two texts are later compared exactly with "Por Defecto"
                   // and "SI"; padding blanks would select the other branch.
                   p.TarifaPTrabajoEnAlbaran = v[0].toString().trimmed();
                   p.IncluirGastosEnCostes = v[1].toString().trimmed();
                   p.PrecioHoraMO = NumeroPvot(v[2]);
               });
    return p;
}

} // namespace tfFactpvot

using namespace tfFactpvot;

// Only builds and wires the window. Temporal stays empty until the caller runs CalcularPropuesta,
// which has to come after this because it reads the check boxes created here.
TfFactpvot::TfFactpvot(int NumeroOrden, int Cliente, const QDateTime& FechaNota, int Moneda, double Cambio,
                       QWidget* Parent)
    : TDialogoModal(TfGENEINIC::Instancia(), QStringLiteral("fFactpvot"), Titulo(), Parent)
    , EditNumeroOrden(NumeroOrden)
    , CodigoCliente(Cliente)
    , Fecha(FechaNota)
    , CodigoMoneda(Moneda)
    , CambioMoneda(Cambio)
{
    auto* raiz = new QVBoxLayout(this);
    auto* orden = new QLabel(QStringLiteral("Orden Nº ") + QString::number(NumeroOrden), this);
    orden->setObjectName(QStringLiteral("EditNumeroOrden"));
    raiz->addWidget(orden);
    // The four boxes share this helper and one handler. The clicked signal comes from the user and
    // not from setChecked, so setting the initial state starts no calculation.
    const auto caja = [&](const char* Nombre, const QString& Texto, bool Marcada) {
        auto* c = new QCheckBox(Texto, this);
        c->setObjectName(QLatin1String(Nombre));
        c->setChecked(Marcada);
        raiz->addWidget(c);
        connect(c, &QCheckBox::clicked, this, [this, c] { IncluirClick(c); });
        return c;
    };
    IncluirMateriales =
        caja("IncluirMateriales", QStringLiteral("Incluir los partes de materiales de la Orden como líneas del albarán"), true);
    IncluirManoObra =
        caja("IncluirManoObra", QStringLiteral("Incluir la Mano de Obra de la Orden como una línea de albarán"), true);
    IncluirTrabajosExternos =
        caja("IncluirTrabajosExternos", QStringLiteral("Incluir los Trabajos Externos como líneas de albarán"), true);
    UtilizarPrecioVenta = caja("UtilizarPrecioVenta", QStringLiteral("Utilizar precios de venta en materiales"), false);
    DBGrid1 = new QTableWidget(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setColumnCount(11);
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Artículo"), QStringLiteral("Descripción"), QStringLiteral("..."),
                                        QStringLiteral("Cantidad"), QStringLiteral("P.Coste"), QStringLiteral("%Margen"),
                                        QStringLiteral("P.Venta"), QStringLiteral("Dto1"), QStringLiteral("Dto2"),
                                        QStringLiteral("Dto3"), QStringLiteral("Importe")});
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    raiz->addWidget(DBGrid1, 1);
    auto* pie = new QHBoxLayout();
    panSubtotal = new QLabel(this);
    panSubtotal->setObjectName(QStringLiteral("panSubtotal"));
    pie->addWidget(new QLabel(QStringLiteral("Subtotal"), this));
    pie->addWidget(panSubtotal, 1);
    pbAceptar = new QPushButton(QStringLiteral("  &Aceptar "), this);
    pbAceptar->setObjectName(QStringLiteral("pbAceptar"));
    pbAceptar->setToolTip(QStringLiteral("Aceptar los datos actuales y generar albarán"));
    pbCancelar = new QPushButton(QStringLiteral("&Rechazar"), this);
    pbCancelar->setObjectName(QStringLiteral("pbCancelar"));
    pbCancelar->setToolTip(QStringLiteral("Abandonar sin generar albarán de venta"));
    pie->addWidget(pbAceptar);
    pie->addWidget(pbCancelar);
    raiz->addLayout(pie);
    connect(pbAceptar, &QPushButton::clicked, this, [this] { pbAceptarClick(pbAceptar); });
    connect(pbCancelar, &QPushButton::clicked, this, [this] { pbCancelarClick(pbCancelar); });
    // Only the "..." column opens the extended description. The row is checked against Temporal
    // because grid rows and proposal rows are matched by position alone.
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this](int Fila, int Columna) {
        if (Columna == cAmpliada && Fila >= 0 && Fila < Temporal.size())
            PuertaPantallas().MostrarDetalle(QStringLiteral("Artículo ") + Temporal.at(Fila).CodigoArticulo
                                                 + QStringLiteral(" - Descripción Ampliada"),
                                             Temporal.at(Fila).DescripcionAmpliada, QString());
    });
    // Qt also emits itemChanged when Pintar places its items, so fPintando is tested first;
    // otherwise each painted cell would be taken for typing and start another recalculation and
    // repaint.
    connect(DBGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* Item) {
        if (fPintando || !Item)
            return;
        const double v = TextoNumeroPvot(Item->text());
        switch (Item->column()) {
        case cMargen: TemporalPorcentajeMargenChange(Item->row(), v); break;
        case cVenta: TemporalPrecioVentaChange(Item->row(), v); break;
        case cDto1: TemporalDtoChange(Item->row(), 1, v); break;
        case cDto2: TemporalDtoChange(Item->row(), 2, v); break;
        case cDto3: TemporalDtoChange(Item->row(), 3, v); break;
        default: break;
        }
    });
    resize(950, 500);
}

TfFactpvot::~TfFactpvot() = default;

// The amount depends on quantity, price, the three discounts and the note's currency. Without the
// warehouse module it is 0.
double TfFactpvot::ImporteFila(const TFila& F) const
{
    return MDAlmacen ? MDAlmacen->CalculaImporteLinea(F.Cantidad, F.PrecioVenta, F.Dto1, F.Dto2, F.Dto3, CodigoMoneda) : 0;
}

// Rows are numbered from 1 and the description keeps its first 40 characters. The returned
// reference points into Temporal and may dangle after the next Agregar, so a row must be filled in
// before another is added.
TfFactpvot::TFila& TfFactpvot::Agregar(const QString& Descripcion)
{
    TFila f;
    f.Linea = int(Temporal.size()) + 1;
    f.Descripcion = Descripcion.left(40);
    Temporal << f;
    return Temporal.last();
}

// Adds the stored amounts without working them out again, so a discount just typed shows here only
// after that row gets a new price or margin.
double TfFactpvot::Subtotal() const
{
    double s = 0;
    for (const TFila& f : Temporal)
        s += f.Importe;
    return s;
}

// Margin to price: a cost of 80 with a margin of 25 gives 80 * 1.25 = 100, rounded to 6 decimals,
// and the amount follows. With a cost of 0 there is nothing to apply the margin to, so it is
// stored and price and amount stay as they were.
void TfFactpvot::TemporalPorcentajeMargenChange(int Fila, double Margen)
{
    if (Fila < 0 || Fila >= Temporal.size())
        return;
    TFila& f = Temporal[Fila];
    f.PorcentajeMargen = Margen;
    // While CalculandoMargen is on, a nested call to either handler only stores its value and
    // repaints, so margin and price cannot keep recalculating each other.
    if (f.PrecioCoste != 0 && !CalculandoMargen) {
        CalculandoMargen = true;
        f.PrecioVenta = RedondearDecimales(6, static_cast<long double>(f.PrecioCoste) * (1 + Margen / 100.0L));
        f.Importe = ImporteFila(f);
        CalculandoMargen = false;
    }
    Pintar();
}

// Price to margin, the inverse of the handler above: a price of 100 over a cost of 80 gives (100 -
// 80) / 80 * 100 = 25. The amount is renewed even when the cost is 0, as a price is enough for it.
void TfFactpvot::TemporalPrecioVentaChange(int Fila, double Precio)
{
    if (Fila < 0 || Fila >= Temporal.size())
        return;
    TFila& f = Temporal[Fila];
    f.PrecioVenta = Precio;
    if (!CalculandoMargen) {
        CalculandoMargen = true;
        // A cost of 0 would divide by zero, so the row then keeps the margin it had.
        if (f.PrecioCoste != 0)
            f.PorcentajeMargen =
                RedondearDecimales(6, (static_cast<long double>(Precio) - f.PrecioCoste) / f.PrecioCoste * 100);
        f.Importe = ImporteFila(f);
        CalculandoMargen = false;
    }
    Pintar();
}

// Numero picks the discount: 1 and 2 name the first two, and any other value writes the third.
void TfFactpvot::TemporalDtoChange(int Fila, int Numero, double Dto)
{
    if (Fila < 0 || Fila >= Temporal.size())
        return;
    // A discount alone does not work out the amount; the next price or
    // margin does.
    TFila& f = Temporal[Fila];
    (Numero == 1 ? f.Dto1 : Numero == 2 ? f.Dto2 : f.Dto3) = Dto;
    Pintar();
}

// Serves all four boxes, whichever was clicked: the whole proposal is rebuilt, so prices and
// margins typed before the click are replaced.
void TfFactpvot::IncluirClick(QObject*)
{
    CalcularPropuesta();
}

// Saves nothing itself. The rows stay in Temporal, as last edited, for the caller to read once
// ShowModal returns mrOk.
void TfFactpvot::pbAceptarClick(QObject*)
{
    SetModalResult(mrOk);
}

void TfFactpvot::pbCancelarClick(QObject*)
{
    SetModalResult(mrCancel);
}

// Adds rows in a fixed order: the order itself, materials, labour, expenses, external work. The
// import depends on the order's row being first, since it looks there for the order number.
// Without a connection or the warehouse module it returns before clearing, so earlier rows remain.
void TfFactpvot::CalcularPropuesta()
{
    fw::db::TDbConnection* c = TMDFacturacion::Conexion();
    if (!c || !MDAlmacen)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Temporal.clear();
    const TParametrosPvot par = LeerParametrosPvot(*c);
    const QString orden = QString::number(EditNumeroOrden);

    // The order's own row.
    double precioOrden = 0;
    c->ReadRows(QStringLiteral("SELECT CodigoArticulo, Descripcion, DescripcionAmpliada, Cantidad, PrecioVenta FROM ORDENF "
                               "WHERE NumeroOrden = ?"),
                {EditNumeroOrden}, 5, [&](const QVariant* v) {
                    TFila& f = Agregar(v[1].toString().trimmed());
                    f.CodigoArticulo = v[0].toString().trimmed();
                    // The first line of this text carries the order number, "OT:123" for order
                    // 123. The import cuts the text at the first line break to read it back, so
                    // the prefix and the break must stay together.
                    f.DescripcionAmpliada = QStringLiteral("OT:") + orden + QStringLiteral("\r\n") + v[2].toString();
                    f.Cantidad = NumeroPvot(v[3]);
                    // The price is also kept outside the row, because it decides how all the later
                    // rows are valued.
                    f.PrecioVenta = precioOrden = NumeroPvot(v[4]);
                    f.Importe = ImporteFila(f);
                });
    // With an order price of 150, say, the rows below get quantities but no cost or price, so
    // their amounts stay at 0 and the work is not charged twice. An order price of 0 has them
    // valued one by one.
    const bool valorada = precioOrden != 0;

    // Materials reported on the order.
    if (IncluirMateriales->isChecked()) {
        // The rows are gathered first, so the cost and price lookups below run after this query
        // has been read to its end.
        QList<QVariantList> materiales;
        // Reports of the same article and description are added up: 3 and 2 units give one row of
        // 5. The same article under two descriptions gives two rows.
        c->ReadRows(QStringLiteral("SELECT CodigoArticulo, Descripcion, SUM(Cantidad) FROM PARTMATF WHERE NumeroOrden = ? "
                                   "GROUP BY CodigoArticulo, Descripcion ORDER BY CodigoArticulo, Descripcion"),
                    {EditNumeroOrden}, 3, [&](const QVariant* v) { materiales << QVariantList{v[0], v[1], v[2]}; });
        if (!materiales.isEmpty())
            Agregar(QStringLiteral("-Lista de Materiales de la Orden Nº ") + orden + QStringLiteral(": "));
        for (const QVariantList& m : materiales) {
            // The article code goes only into the extended description. CodigoArticulo stays empty
            // on these rows, so the import writes their lines without a code and looks up VAT and
            // commission with an empty one.
            const QString articulo = m.at(0).toString().trimmed();
            TFila& f = Agregar(m.at(1).toString().trimmed());
            if (!articulo.isEmpty())
                f.DescripcionAmpliada = QStringLiteral("C.Artículo: ") + articulo;
            f.Cantidad = NumeroPvot(m.at(2));
            if (valorada)
                continue;
            // The average cost is taken as of today, while the customer's price below is looked up
            // for the note's date.
            f.PrecioCoste = articulo.isEmpty() ? 0 : MDAlmacen->PrecioMedioFecha(articulo, TModuloDatosModulo::Hoy());
            // The handlers take a row index, not the row. The reference f stays valid through them
            // because they add no rows.
            const int fila = int(Temporal.size()) - 1;
            // Cost plus margin applies when the sale price box is unmarked and a cost is known.
            // Otherwise an article with a code takes the customer's price, so an unmarked box
            // still leads there when the average cost is 0. A row without a code is left with its
            // quantity only.
            if (!UtilizarPrecioVenta->isChecked() && f.PrecioCoste != 0) {
                TemporalPorcentajeMargenChange(fila, par.MargenMaterial);
            } else if (!articulo.isEmpty()) {
                // The quantity has to be set on the row before this call, since it is part of the
                // lookup. The result holds the price at position 0 and the discounts at 1 to 3,
                // hence the size check.
                const TMDAlmacen::TEspecificacion e =
                    MDAlmacen->MirarEspecificacionRangoCliente(CodigoCliente, articulo, Fecha, f.Cantidad, CambioMoneda);
                if (e && e->size() >= 4) {
                    // The discounts go in before the price, because the price handler works out
                    // the amount with whatever discounts the row has at that moment.
                    f.Dto1 = NumeroPvot(e->at(1));
                    f.Dto2 = NumeroPvot(e->at(2));
                    f.Dto3 = NumeroPvot(e->at(3));
                    TemporalPrecioVentaChange(fila, NumeroPvot(e->at(0)));
                }
            }
        }
    }

    // Labour and expenses; hours of 0 cost nothing.
    if (IncluirManoObra->isChecked()) {
        // An aggregate query without grouping returns one row even when the order has no reports,
        // so the count, and not the arrival of a row, tells whether there is labour to add.
        bool hay = false;
        double horas = 0, importe = 0, gastos = 0;
        // Expenses join the reported expenses and the travel at the order's price per kilometre:
        // 20 of expenses and 10 km at 0.30 make 23.
        c->ReadRows(QStringLiteral("SELECT COUNT(*), SUM(P.Tiempo), SUM(P.Importe), SUM(P.ImporteGastos) + "
                                   "SUM(P.Kilometros * O.PrecioKilometro) FROM PARTEF P INNER JOIN ORDENF O ON "
                                   "O.NumeroOrden = P.NumeroOrden WHERE P.NumeroOrden = ?"),
                    {EditNumeroOrden}, 4, [&](const QVariant* v) {
                        hay = NumeroPvot(v[0]) > 0;
                        horas = NumeroPvot(v[1]);
                        importe = NumeroPvot(v[2]);
                        gastos = NumeroPvot(v[3]);
                    });
        if (hay) {
            TFila& f = Agregar(QStringLiteral("-Mano de Obra de la Orden Nº ") + orden);
            f.Cantidad = horas;
            const int fila = int(Temporal.size()) - 1;
            if (!valorada) {
                // The hourly cost is the general rate under "Por Defecto", or else the average of
                // the reports: 200 over 8 hours gives 25. The test on the hours avoids dividing by
                // zero.
                f.PrecioCoste = par.TarifaPTrabajoEnAlbaran == QLatin1String("Por Defecto") ? par.PrecioHoraMO
                                : horas != 0                                               ? importe / horas
                                                                                           : 0;
                TemporalPorcentajeMargenChange(fila, par.MargenManoObra);
            }
            // Expenses get a row only when the order has no price of its own, the parameter says
            // "SI" and there is an amount. The row is one unit at the total cost, with the labour
            // margin on top. Being inside this block, it also needs at least one labour report.
            if (!valorada && par.IncluirGastosEnCostes == QLatin1String("SI") && gastos != 0) {
                TFila& g = Agregar(QStringLiteral("-Gastos de la Orden Nº ") + orden);
                g.Cantidad = 1;
                g.PrecioCoste = gastos;
                TemporalPorcentajeMargenChange(int(Temporal.size()) - 1, par.MargenManoObra);
            }
        }
    }

    // External work received for this order: its destination names the
    // order exactly.
    if (IncluirTrabajosExternos->isChecked()) {
        // Gathered in full first, so the heading row is added only when there is some work to list
        // under it.
        QList<QVariantList> trabajos;
        c->ReadRows(QStringLiteral("SELECT Descripcion, DescripcionAmpliada, Cantidad, Importe FROM LENTRADA WHERE "
                                   "Destino = ? ORDER BY NumeroRegistro, Linea"),
                    {QStringLiteral("UE:") + orden}, 4,
                    [&](const QVariant* v) { trabajos << QVariantList{v[0], v[1], v[2], v[3]}; });
        if (!trabajos.isEmpty())
            Agregar(QStringLiteral("-Lista de Trabajos de la Orden Nº ") + orden + QStringLiteral(": "));
        for (const QVariantList& t : trabajos) {
            TFila& f = Agregar(t.at(0).toString().trimmed());
            f.DescripcionAmpliada = t.at(1).toString();
            f.Cantidad = NumeroPvot(t.at(2));
            // The unit cost is the amount paid divided by the quantity: 300 for 4 units gives 75.
            // A quantity of 0 leaves the cost at 0.
            if (!valorada && f.Cantidad != 0)
                f.PrecioCoste = NumeroPvot(t.at(3)) / f.Cantidad;
            // Also called for an order with its own price. The cost is 0 there, so the margin is
            // noted on the row but price and amount stay at 0.
            TemporalPorcentajeMargenChange(int(Temporal.size()) - 1, par.MargenExternos);
        }
    }
    QApplication::restoreOverrideCursor();
    // The handlers repaint as they go, but rows that went through none of them, such as headings
    // or the order's own row, may reach the grid only here.
    Pintar();
}

// Rebuilds every cell from Temporal, which holds the real data; the grid is only its view.
// fPintando covers the whole fill so that itemChanged ignores it.
void TfFactpvot::Pintar()
{
    fPintando = true;
    DBGrid1->setRowCount(int(Temporal.size()));
    for (int i = 0; i < Temporal.size(); ++i) {
        const TFila& f = Temporal.at(i);
        // The order of these texts must match ColumnaPvot, because the edit handler and the
        // read-only test below identify cells by those numbers.
        const QStringList celdas = {f.CodigoArticulo,
                                    f.Descripcion,
                                    QStringLiteral("..."),
                                    fw::NumeroGeneralRegional(f.Cantidad),
                                    fw::NumeroGeneralRegional(f.PrecioCoste),
                                    fw::NumeroGeneralRegional(f.PorcentajeMargen),
                                    fw::NumeroGeneralRegional(f.PrecioVenta),
                                    fw::NumeroGeneralRegional(f.Dto1),
                                    fw::NumeroGeneralRegional(f.Dto2),
                                    fw::NumeroGeneralRegional(f.Dto3),
                                    fw::NumeroGeneralRegional(f.Importe)};
        for (int k = 0; k < celdas.size(); ++k) {
            auto* item = new QTableWidgetItem(celdas.at(k));
            // Margin, sale price and discounts stay editable.
            if (k < cMargen || k == cImporte)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            DBGrid1->setItem(i, k, item);
        }
    }
    panSubtotal->setText(fw::NumeroGeneralRegional(Subtotal()));
    fPintando = false;
}

// ------------------------------------------------------------ the note window's import

void TfFACTALBA::ImportarunaOrdendeTrabajo1Click(QObject*)
{
    Proteger([this] {
        // The lines are added to an existing note, so nothing happens without a current note
        // number or while its header or lines are being edited.
        if (EditandoCabecera() || EditandoLineas() || NumeroAlbaranActual() == 0 || !MDAlmacen)
            return;
        fw::db::TDbConnection* c = ConexionDocumento();
        // The import opens its own transaction further down, so it does not start inside one
        // already open.
        if (!c || c->InTransaction())
            return;
        const std::optional<QStringList> elegida =
            ServiciosBusqueda().BuscarEnTabla(QStringLiteral("ORDENF"), 0, QString(), QString());
        if (!elegida || elegida->isEmpty())
            return;
        // The first value of the chosen row is used as the order number. Text that is not a number
        // becomes 0, and the query below then decides whether such an order exists.
        const int orden = elegida->first().trimmed().toInt();
        QString situacion;
        bool existe = false;
        c->ReadRows(QStringLiteral("SELECT Situacion FROM ORDENF WHERE NumeroOrden = ?"), {orden}, 1,
                    [&](const QVariant* v) {
                        existe = true;
                        situacion = v[0].toString().trimmed();
                    });
        if (!existe)
            return;
        QString respuesta;
        if (situacion == QLatin1String("Cerrada")) {
            // The proposed answer is "NO", and anything other than "SI" abandons the import before
            // a proposal is built.
            MensajeConfirmacion(QStringLiteral("La orden está cerrada. ¿Está seguro de que desea continuar?"),
                                QStringLiteral("NO"), respuesta);
            if (respuesta != QLatin1String("SI"))
                return;
        }
        const int cliente = Table1->FieldByName(QStringLiteral("CodigoCliente"))->AsInteger();
        const QDateTime fecha = Table1->FieldByName(QStringLiteral("Fecha"))->AsDateTime();
        const int moneda = Table1->FieldByName(QStringLiteral("CodigoMoneda"))->AsInteger();
        TfFactpvot propuesta(orden, cliente, fecha, moneda, Table1->FieldByName(QStringLiteral("Cambio"))->AsFloat(), this);
        // Must come before ShowModal, as the constructor leaves the proposal empty.
        propuesta.CalcularPropuesta();
        if (propuesta.ShowModal() != TDialogoComun::mrOk)
            return;

        // The questions first; the order is closed with the first line
        // saved, in the import's transaction.
        bool cerrar = false;
        QDate fin;
        MensajeConfirmacion(QStringLiteral("¿Desea terminar la Orden ") + QString::number(orden) + QStringLiteral("?"),
                            QStringLiteral("NO"), respuesta);
        if (respuesta == QLatin1String("SI")) {
            // The note's date is offered as the finishing date. The loop repeats until the text is
            // a valid date or empty.
            QString texto = fw::FechaRegional(fecha.date());
            for (;;) {
                MensajePedirDato(QStringLiteral("Fecha de terminación de la Orden ") + QString::number(orden)
                                     + QStringLiteral("."),
                                 texto);
                // An answer left empty (the question cancelled) keeps the
                // order open.
                if (texto.trimmed().isEmpty() || ValidarFecha(texto, QStringLiteral("final de Orden")))
                    break;
            }
            fin = TextoAFechaHoraDef(texto).date();
            // Closing depends on the text, not on fin, so the date is used only when the user left
            // one in the answer.
            cerrar = !texto.trimmed().isEmpty();
        }

        const QString modalidad = ModalidadIVAAlbaran();
        const int agente = Table1->FieldByName(QStringLiteral("CodigoAgente"))->AsInteger();
        // Kept because the refresh at the end may move the current row, and the window must go
        // back to this note.
        const int numero = NumeroAlbaranActual();
        // The flag is off while the lines are added and gets its earlier value back both on the
        // early exit and at the end.
        const bool nuevoAntes = EsNuevoAlbaran;
        EsNuevoAlbaran = false;
        EsImportacionOT = true;
        EsImportacionPedidos = true; // the import holds the lines' transaction
        NumeroOrdenSinValorar = 0;
        bool guardada = false;
        QString motivo;
        // Nothing has been written yet if the transaction cannot be opened, so it is enough to put
        // the flags back before leaving.
        if (!AbrirTransaccion()) {
            EsImportacionOT = EsImportacionPedidos = false;
            EsNuevoAlbaran = nuevoAntes;
            return;
        }
        try {
            for (const TfFactpvot::TFila& fila : propuesta.Temporal) {
                // guardada is false only for the first row, the order's own. If its amount is 0,
                // the number is read back from its "OT:123" line and left in NumeroOrdenSinValorar
                // while the lines are saved.
                if (!guardada && fila.Importe == 0) {
                    const QString primera = fila.DescripcionAmpliada.section(QStringLiteral("\r\n"), 0, 0);
                    QString ot;
                    ParteReferencia(QStringLiteral("OT"), primera, ot);
                    NumeroOrdenSinValorar = ot.trimmed().toInt();
                }
                Table2->Append();
                const auto f = [this](const char* Nombre) { return Table2->FieldByName(QLatin1String(Nombre)); };
                f("CodigoArticulo")->SetAsString(fila.CodigoArticulo);
                f("Descripcion")->SetAsString(fila.Descripcion);
                f("DescripcionAmpliada")->SetAsString(fila.DescripcionAmpliada);
                f("Cantidad")->SetAsFloat(fila.Cantidad);
                f("Precio")->SetAsFloat(fila.PrecioVenta);
                f("Dto1")->SetAsFloat(fila.Dto1);
                f("Dto2")->SetAsFloat(fila.Dto2);
                f("Dto3")->SetAsFloat(fila.Dto3);
                f("Importe")->SetAsFloat(fila.Importe);
                // The proposal has no VAT, surcharge or commission, so each line gets them here
                // from the customer, the agent, the article and the note's VAT mode.
                f("PorcentajeIVA")->SetAsFloat(MDAlmacen->PorcentajeIVAVenta(cliente, fila.CodigoArticulo, modalidad));
                f("PorcentajeRgo")->SetAsFloat(MDAlmacen->PorcentajeRgoVenta(cliente, fila.CodigoArticulo, modalidad));
                f("TipoComision")->SetAsString(MDAlmacen->TipoComisionVenta(fila.CodigoArticulo));
                f("Comision")->SetAsFloat(
                    MDAlmacen->ComisionVenta(cliente, agente, fila.CodigoArticulo, fila.Cantidad, fecha));
                // An aborted Post becomes an ordinary error carrying the line's description, so
                // the handler below stops the import and the warning names the line. The pending
                // line is cancelled first.
                try {
                    Table2->Post();
                } catch (const fw::dataset::EAbort&) {
                    Table2->Cancel();
                    throw std::runtime_error(fila.Descripcion.toStdString());
                }
                // A failure can also be flagged without an exception leaving Post, so the flag is
                // checked before going on to the next line.
                if (fTransaccionFallida)
                    throw std::runtime_error(fila.Descripcion.toStdString());
                // Runs once, after the first line has been posted, and a failed update stops the
                // import like a failed line.
                if (!guardada && cerrar) {
                    const fw::db::TDbResult r = c->Exec(QStringLiteral("UPDATE ORDENF SET FechaFinal = ?, Situacion = "
                                                                       "'Cerrada' WHERE NumeroOrden = ?"),
                                                        {QDateTime(fin, QTime(0, 0)), orden});
                    if (!r.Ok())
                        throw std::runtime_error(r.Error.Text.toStdString());
                }
                guardada = true;
            }
        } catch (const std::exception& e) {
            motivo = QString::fromUtf8(e.what());
            // A non-empty reason is what triggers the warning further down, so an error without
            // text gets "?" to be reported as well.
            if (motivo.isEmpty())
                motivo = QStringLiteral("?");
            MarcarFallo();
        }
        // An error between Append and Post leaves the lines table in an editing state; it has to
        // return to browsing before the transaction is closed and the tables refreshed.
        if (Table2->State() != fw::dataset::TDataSetState::dsBrowse)
            Table2->Cancel();
        if (!motivo.isEmpty())
            MensajeAviso(QStringLiteral("¡El registro ya existe!. Motivo: ") + motivo);
        CerrarTransaccion();
        EsImportacionOT = false;
        EsImportacionPedidos = false;
        EsNuevoAlbaran = nuevoAntes;
        NumeroOrdenSinValorar = 0;
        Table1->Refresh();
        // The header goes back to the note before its lines are refreshed, so that the lines shown
        // are those of this note.
        Table1->FindKey({numero});
        Table2->Refresh();
    });
}
