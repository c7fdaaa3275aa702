// The item tracking window.
#include "warehouse/TfALMASART.h"

#include "common/services/Aspecto.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBDatabase.h" // TZRBQuery.h needs it whole
#include "data/TZRBQuery.h"
#include "data/TZRBTable.h"
#include "helpers/Fechas.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "helpers/Redondeo.h"
#include "platform/format/Regional.h"
#include "platform/widgets/TCursorEspera.h"
#include "platform/widgets/TDBEdit.h"
#include "warehouse/ConsultasAlmacen_Interno.h"
#include "warehouse/PantallasAlmacen.h"
#include "warehouse/TMDAlmacen.h"
#include "warehouse/TfALMAMOVI.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using fw::dataset::TDataSet;
using pantallasAlmacen::Columna;

namespace tfAlmaSart {

// Shown by ValidarDatos in two cases: the code typed is not recognised, or it is recognised but
// its record cannot be found in Articulo.
const QString kNoExisteArticulo = QStringLiteral("¡No existe el artículo!");

// The columns of MOVIMTO the window reads (no memo).
const char* const kCamposMovimiento[] = {
    "Numero",          "CodigoArticulo", "Fecha",      "Hora",           "TipoMovimiento",
    "CodigoCuenta",    "CodigoAlmacen",  "Cantidad",   "Precio",         "Importe",
    "NumeroDocumento", "LineaDocumento", "NumeroLote", "FechaCaducidad", "Version",
    "StockArticulo",   "StockAlmacen",   "StockLote",  "StockVersion",   "StockUbicacion",
    "PrecioMedio",     "Ubicacion",      "Auto"};

// Compares whole movement codes without regard to case: "sv" matches "SV", but "S" does not. An
// empty list matches nothing.
bool EsTipoSart(const QString& Tipo, std::initializer_list<const char*> Tipos)
{
    for (const char* t : Tipos)
        if (Tipo.compare(QLatin1String(t), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace tfAlmaSart

// The widgets and datasets are created before FormCreate runs, because the hooks this class
// overrides for the base form, AbrirTablasConsulta and IniciarSeleccion, use them through plain
// member pointers that are null until CrearComponentes has set them.
TfALMASART::TfALMASART(QWidget* Parent) : TfFormularioConsulta(QStringLiteral("fALMASART"), Titulo(), QString(), Parent)
{
    CrearComponentes();
    resize(1100, 640);
    FormCreate(this);
}

// Both calculation handlers capture this window. The datasets are its child objects, which Qt
// deletes only in the QObject base destructor, after this class's own members have gone. Dropping
// the handlers here keeps a late recalculation from calling into a window already half destroyed.
TfALMASART::~TfALMASART()
{
    Movimiento->OnCalcFields = nullptr;
    Articulo->OnCalcFields = nullptr;
}

// Builds datasets first, then widgets, since the grid and the data-bound edits are tied to the
// data sources. Everything is parented to the window or placed in its layouts, so nothing is
// deleted by hand.
void TfALMASART::CrearComponentes()
{
    using fw::dataset::TFieldKind;
    using fw::db::TColumnKind;
    Articulo = new TZRBTable(this);
    Articulo->setObjectName(QStringLiteral("Articulo"));
    Articulo->SetDatabaseName(QStringLiteral("ZRBPDX"));
    Articulo->SetTableName(QStringLiteral("ARTICULO"));
    // These calculated fields are not stored in ARTICULO. ArticuloCalcFields fills them from the
    // running values that AplicarRango takes from the last movement, which lets ordinary
    // data-bound edits show them.
    for (const char* campo : {"TotalStockArticulo", "TotalPrecioMedio", "TotalImporte"})
        Articulo->CreateField(QLatin1String(campo), TFieldKind::Calculated, TColumnKind::Float)->DisplayFormat =
            QStringLiteral("#,###.##");
    Articulo->CreateField(QStringLiteral("TotalFecha"), TFieldKind::Calculated, TColumnKind::DateTime);
    Articulo->OnCalcFields = [this](TDataSet&) { ArticuloCalcFields(Articulo); };
    DSArticulo = new TZRBDataSource(this);
    DSArticulo->setObjectName(QStringLiteral("DSArticulo"));
    DSArticulo->SetDataSet(Articulo);
    DSArticulo->AutoEdit = false;

    Movimiento = new TZRBQuery(this);
    Movimiento->setObjectName(QStringLiteral("Movimiento"));
    Movimiento->SetDatabaseName(QStringLiteral("ZRBPDX"));
    for (const char* campo : {"PrecioVenta", "ImporteVenta"})
        Movimiento->CreateField(QLatin1String(campo), TFieldKind::Calculated, TColumnKind::Float)->DisplayFormat =
            QStringLiteral("#,###.##");
    // Kept apart from the FechaCaducidad column of MOVIMTO, which the query also reads: this one
    // is filled from the lot's own expiry date, and it is the one the grid shows.
    Movimiento->CreateField(QStringLiteral("FechaCaducidadCalc"), TFieldKind::Calculated, TColumnKind::DateTime);
    // The length of 100 goes with the cut to 100 characters in MovimientoCalcFields; change both
    // together.
    Movimiento->CreateField(QStringLiteral("Trazabilidad"), TFieldKind::Calculated, TColumnKind::Text, 100);
    Movimiento->OnCalcFields = [this](TDataSet&) { MovimientoCalcFields(Movimiento); };
    DataSource1 = new TZRBDataSource(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DataSource1->SetDataSet(Movimiento);
    DataSource1->AutoEdit = false;

    auto* disposicion = new QVBoxLayout(this);
    disposicion->setContentsMargins(4, 4, 4, 4);
    auto* seleccion = new QGridLayout();
    disposicion->addLayout(seleccion);
    auto linea = [&](const char* Nombre) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(Nombre));
        return e;
    };
    // The handler is given as text and has to match the name of a Q_INVOKABLE method declared in
    // the header. Renaming such a method means changing the string here too, as the compiler
    // cannot check it.
    auto boton = [&](const char* Nombre, const QString& Texto, const QString& Pista, const char* Manejador) {
        auto* b = new QPushButton(Texto, this);
        b->setObjectName(QLatin1String(Nombre));
        b->setToolTip(Pista);
        ConectarBoton(b, QLatin1String(Manejador));
        return b;
    };
    EditDesdeFecha = linea("EditDesdeFecha");
    EditHastaFecha = linea("EditHastaFecha");
    EditCodigoArticulo = linea("EditCodigoArticulo");
    EditCodigoArticulo->setMaxLength(30);
    EditDescripcionArticulo = linea("EditDescripcionArticulo");
    EditDescripcionArticulo->setReadOnly(true);
    EditDescripcionArticulo->setFocusPolicy(Qt::NoFocus);
    pbAplicar = boton("pbAplicar", QStringLiteral("&Aplicar"), QStringLiteral("Aplicar el rango seleccionado (F9)"),
                      "pbAplicarClick");
    ValoracionEnMonedaBase = new QCheckBox(QStringLiteral("Valoración en Moneda Base"), this);
    ValoracionEnMonedaBase->setObjectName(QStringLiteral("ValoracionEnMonedaBase"));
    ValoracionEnMonedaBase->setChecked(true);
    ConectarBoton(ValoracionEnMonedaBase, QStringLiteral("ValoracionEnMonedaBaseClick"));
    seleccion->addWidget(new QLabel(QStringLiteral("Desde Fecha"), this), 0, 0);
    seleccion->addWidget(EditDesdeFecha, 0, 1);
    seleccion->addWidget(new QLabel(QStringLiteral("Hasta"), this), 0, 2);
    seleccion->addWidget(EditHastaFecha, 0, 3);
    seleccion->addWidget(pbAplicar, 0, 4);
    seleccion->addWidget(new QLabel(QStringLiteral("Artículo"), this), 1, 0);
    seleccion->addWidget(EditCodigoArticulo, 1, 1);
    seleccion->addWidget(EditDescripcionArticulo, 1, 2, 1, 2);
    seleccion->addWidget(ValoracionEnMonedaBase, 1, 4);
    seleccion->setColumnStretch(5, 1);
    // Leaving the field checks the item alone, not the dates, so the user can still move on to
    // correct those. A code that fails brings the focus back here.
    pantallasAlmacen::AlSalir(EditCodigoArticulo, [this] {
        Proteger([this] {
            if (!ValidarDatos(EditCodigoArticulo))
                EditCodigoArticulo->setFocus();
        });
    });
    // The last value of the chosen row is taken as the item code, and a search that returns
    // nothing leaves the text as it was. Only the code is written here: the description follows
    // when ValidarDatos runs, on leaving the field or applying the range.
    pantallasAlmacen::AlDobleClic(EditCodigoArticulo, [this] {
        Proteger([this] {
            const std::optional<QStringList> elegido =
                ServiciosBusqueda().BuscarEnTabla(QStringLiteral("ARTICULO"), 0, QString(), QString());
            if (elegido && !elegido->isEmpty())
                EditCodigoArticulo->setText(elegido->last());
        });
    });

    DBGrid1 = new TZRBDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->ReadOnly = true;
    DBGrid1->setToolTip(QStringLiteral("Haga doble clic para acceder al movimiento seleccionado"));
    // The field names come from three places: the columns of MOVIMTO, the aliases NombreCuenta and
    // NombreAlmacen made in the SELECT, and the calculated fields created above.
    // OcultarColumnasNoControladas finds columns by these same names, so a renamed field has to be
    // changed in each place.
    DBGrid1->SetColumns({Columna("Fecha", QStringLiteral("Fecha"), 80),
                         Columna("Hora", QStringLiteral("Hora"), 65),
                         Columna("TipoMovimiento", QStringLiteral("TM"), 40),
                         Columna("CodigoCuenta", QStringLiteral("Cuenta"), 60),
                         Columna("CodigoAlmacen", QStringLiteral("AL"), 40),
                         Columna("Cantidad", QStringLiteral("Cantidad"), 80),
                         Columna("Precio", QStringLiteral("Precio"), 80),
                         Columna("Importe", QStringLiteral("Importe"), 80),
                         Columna("StockArticulo", QStringLiteral("Stock Artículo"), 80),
                         Columna("PrecioMedio", QStringLiteral("P.Medio"), 80),
                         Columna("StockAlmacen", QStringLiteral("Stock Almacén"), 80),
                         Columna("NumeroLote", QStringLiteral("N.Lote"), 90),
                         Columna("FechaCaducidadCalc", QStringLiteral("Caducidad"), 80),
                         Columna("StockLote", QStringLiteral("Stock Lote"), 80),
                         Columna("Version", QStringLiteral("Versión"), 60),
                         Columna("StockVersion", QStringLiteral("Stock Versión"), 80),
                         Columna("Ubicacion", QStringLiteral("Ubicación"), 80),
                         Columna("StockUbicacion", QStringLiteral("Stock Ubicación"), 80),
                         Columna("NumeroDocumento", QStringLiteral("Documento"), 70),
                         Columna("LineaDocumento", QStringLiteral("Línea"), 50),
                         Columna("PrecioVenta", QStringLiteral("Precio Venta"), 80),
                         Columna("ImporteVenta", QStringLiteral("Importe Venta"), 80),
                         Columna("Numero", QStringLiteral("Núm.Movimiento"), 80),
                         Columna("NombreCuenta", QStringLiteral("Nombre Cuenta"), 150),
                         Columna("NombreAlmacen", QStringLiteral("Nombre Almacén"), 150),
                         Columna("Trazabilidad", QStringLiteral("Trazabilidad"), 200)});
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { pbAccederA_MovimientoClick(DBGrid1); });
    // Has to follow the creation of DBGrid1, because CrearMenu ends by attaching the menu to it.
    CrearMenu();
    DBGrid1->Loaded();
    disposicion->addWidget(DBGrid1, 1);

    auto* pie = new QHBoxLayout();
    // Makes display-only edits that the Tab key skips. Those bound to DataSource1 follow the
    // current movement in the grid, while those bound to DSArticulo show the item's totals, which
    // do not change as the user moves between rows.
    auto dbEdit = [&](const char* Nombre, fw::dataset::TDataSource* Fuente, const char* Campo) {
        auto* e = new fw::ui::TDBEdit(this);
        e->setObjectName(QLatin1String(Nombre));
        e->SetDataSource(Fuente);
        e->SetDataField(QLatin1String(Campo));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    EditNombreAlmacen = dbEdit("EditNombreAlmacen", DataSource1, "NombreAlmacen");
    EditNombreCuenta = dbEdit("EditNombreCuenta", DataSource1, "NombreCuenta");
    pie->addWidget(EditNombreAlmacen, 1);
    pie->addWidget(EditNombreCuenta, 1);
    disposicion->addLayout(pie);

    auto* totales = new QGroupBox(QStringLiteral("Situación al día"), this);
    auto* dispTotales = new QHBoxLayout(totales);
    EditTotalStockArticulo = dbEdit("EditTotalStockArticulo", DSArticulo, "TotalStockArticulo");
    EditTotalPrecioMedio = dbEdit("EditTotalPrecioMedio", DSArticulo, "TotalPrecioMedio");
    EditTotalImporte = dbEdit("EditTotalImporte", DSArticulo, "TotalImporte");
    EditTotalFecha = dbEdit("EditTotalFecha", DSArticulo, "TotalFecha");
    dispTotales->addWidget(EditTotalFecha);
    dispTotales->addWidget(new QLabel(QStringLiteral("Stock"), totales));
    dispTotales->addWidget(EditTotalStockArticulo);
    dispTotales->addWidget(new QLabel(QStringLiteral("Precio Medio"), totales));
    dispTotales->addWidget(EditTotalPrecioMedio);
    dispTotales->addWidget(new QLabel(QStringLiteral("Importe"), totales));
    dispTotales->addWidget(EditTotalImporte);
    pbImprimir = boton("pbImprimir", QStringLiteral("Imprimir"),
                       QStringLiteral("Listado Programable de la consulta actual"), "pbImprimirClick");
    pbAccederA_Movimiento = boton("pbAccederA_Movimiento", QStringLiteral("Movimiento"),
                                  QStringLiteral("Ir al Movimiento del Artículo"), "pbAccederA_MovimientoClick");
    pbSalir = boton("pbSalir", QStringLiteral("&Salir"), QStringLiteral("Salir"), "pbSalirClick");
    auto* botones = new QHBoxLayout();
    botones->addWidget(totales, 1);
    botones->addWidget(pbImprimir);
    botones->addWidget(pbAccederA_Movimiento);
    botones->addWidget(pbSalir);
    disposicion->addLayout(botones);
}

// Sets up the look of the grid without running the movement query, which waits until the user
// applies a range. Repeated calls do no harm: the delegate is installed once and hiding a hidden
// column changes nothing.
void TfALMASART::AbrirTablasConsulta()
{
    DBGrid1DrawColumnCell(DBGrid1);
    OcultarColumnasNoControladas();
}

// Hides the columns of each stock dimension whose warehouse parameter is not exactly "SI". With
// ControlVersion at "NO", for instance, Version and StockVersion disappear. It never turns a
// column back on, so it can run after a user layout without undoing the user's own choices. With
// no warehouse module, all four dimensions count as not controlled.
void TfALMASART::OcultarColumnasNoControladas()
{
    auto control = [](const char* Campo) {
        return MDAlmacen && MDAlmacen->Parametro(QLatin1String(Campo)) == QLatin1String("SI");
    };
    const struct {
        const char* Parametro;
        std::initializer_list<const char*> Columnas;
    } dimensiones[] = {{"ControlAlmacenes", {"CodigoAlmacen", "NombreAlmacen", "StockAlmacen"}},
                       {"ControlVersion", {"Version", "StockVersion"}},
                       {"ControlNumeroLote", {"NumeroLote", "StockLote", "FechaCaducidadCalc"}},
                       {"ControlUbicaciones", {"Ubicacion", "StockUbicacion"}}};
    // Columns are changed in a local list and handed back with SetColumns; without that last step
    // the grid would keep showing them.
    QList<fw::ui::TColumn> columnas = DBGrid1->Columns();
    for (const auto& d : dimensiones)
        if (!control(d.Parametro))
            for (fw::ui::TColumn& c : columnas)
                for (const char* nombre : d.Columnas)
                    if (c.FieldName.compare(QLatin1String(nombre), Qt::CaseInsensitive) == 0)
                        c.Visible = false;
    DBGrid1->SetColumns(columnas);
    EditNombreAlmacen->setVisible(control("ControlAlmacenes"));
}

// Proposes the whole current year and, when the item table is open and not empty, the code of its
// current record. Nothing is queried yet.
void TfALMASART::IniciarSeleccion()
{
    // The year is padded to two digits, so a value of 5 gives "05" and the range reads 1/1/05 to
    // 31/12/05.
    const QString anio = QStringLiteral("%1").arg(AnioDosCifras(TMDAlmacen::Hoy()), 2, 10, QLatin1Char('0'));
    EditDesdeFecha->setText(QStringLiteral("1/1/") + anio);
    EditHastaFecha->setText(QStringLiteral("31/12/") + anio);
    if (Articulo->Active() && !Articulo->IsEmpty())
        EditCodigoArticulo->setText(Articulo->FieldByName(QStringLiteral("Codigo"))->AsString());
    SetActiveControl(EditCodigoArticulo);
}

// ------------------------------------------------------------ selection

bool TfALMASART::ValidarDatos(QWidget* Control)
{
    if (!Control || Control == EditCodigoArticulo) {
        QString codigo;
        // The text may be any code the item is known by, and ExisteCodigoArticulo returns in
        // codigo the one to use. FindKey then moves Articulo to that record, which the description
        // below and the Refresh in AplicarRango both rely on.
        if (!MDAlmacen || !MDAlmacen->ExisteCodigoArticulo(EditCodigoArticulo->text().trimmed(), codigo)
            || !Articulo->FindKey({codigo})) {
            MensajeAviso(tfAlmaSart::kNoExisteArticulo);
            return false;
        }
        // The typed text gives way to the code found because AbrirConsultaMovimientos passes this
        // field's text to the query, where it is compared with MOVIMTO.CodigoArticulo.
        EditCodigoArticulo->setText(codigo);
        EditDescripcionArticulo->setText(Articulo->FieldByName(QStringLiteral("Descripcion"))->AsString());
    }
    if (!Control)
        return ValidarFecha(EditDesdeFecha->text(), QStringLiteral("Desde Fecha"))
               && ValidarFecha(EditHastaFecha->text(), QStringLiteral("Hasta Fecha"));
    return true;
}

void TfALMASART::pbAplicarClick(QObject*)
{
    Proteger([this] { AplicarRango(); });
}

// Changing the valuation alters PrecioVenta and ImporteVenta, which are worked out as rows are
// read, so the whole query is run again.
void TfALMASART::ValoracionEnMonedaBaseClick(QObject*)
{
    Proteger([this] { AplicarRango(); });
}

// The single path by which rows reach the window: the button, the valuation box and the filter
// entries all come here. The order matters: validate, open the movements, take the totals from the
// last one, then refresh the item so its calculated fields pick those totals up.
void TfALMASART::AplicarRango()
{
    const fw::ui::TCursorEspera cursor;
    if (!ValidarDatos(nullptr))
        return;
    // Stays on from the first apply, since rows may be calculated again later. Before that,
    // MovimientoCalcFields returns without doing any lookups.
    CalcularCamposMovimiento = true;
    AbrirConsultaMovimientos();
    // The situation after the last movement shown.
    fHayTotales = false;
    if (Movimiento->Active() && !Movimiento->IsEmpty()) {
        // The bound controls are held still while the cursor goes to the last row and back, so the
        // grid does not jump. The query sorts by date, time and number, which makes the last row
        // the latest movement in the range, and its running values the closing situation.
        Movimiento->DisableControls();
        Movimiento->Last();
        fTotalFecha = Movimiento->FieldByName(QStringLiteral("Fecha"))->AsDateTime();
        fTotalStock = double(Movimiento->FieldByName(QStringLiteral("StockArticulo"))->AsFloat());
        fTotalPrecioMedio = double(Movimiento->FieldByName(QStringLiteral("PrecioMedio"))->AsFloat());
        fHayTotales = true;
        Movimiento->First();
        Movimiento->EnableControls();
    }
    // The flag is on only around this Refresh. When ValidarDatos moves Articulo to another record
    // it is off, so the totals of one item are not written onto another.
    CalcularCamposArticulo = true;
    Articulo->Refresh();
    CalcularCamposArticulo = false;
    QPalette paleta = EditTotalStockArticulo->palette();
    paleta.setColor(QPalette::Text, GetBetterColor(fTotalStock < 0 ? QColor(Qt::red) : QColor(Qt::blue)));
    EditTotalStockArticulo->setPalette(paleta);
}

// Rebuilds the statement on every call, because the filter and the warehouse control may change
// its shape. It expects ValidarDatos to have passed: the item code and dates are taken straight
// from the edits.
void TfALMASART::AbrirConsultaMovimientos()
{
    // The grid is detached while the query closes and reopens, so it does not follow the dataset
    // through the change, and attached again once the rows are there.
    DBGrid1->SetDataSource(nullptr);
    Movimiento->Close();
    const bool almacenes = MDAlmacen && MDAlmacen->ControlAlmacenes();
    QStringList campos;
    for (const char* c : tfAlmaSart::kCamposMovimiento)
        campos << QStringLiteral("MOVIMTO.") + QLatin1String(c);
    QString sql = QStringLiteral("SELECT ") + campos.join(QStringLiteral(", "));
    // Without warehouse control the name is selected as an empty text, so the NombreAlmacen field
    // still exists for the grid column and the edit bound to it.
    sql += almacenes ? QStringLiteral(", NALMACEN.Nombre AS NombreAlmacen") : QStringLiteral(", '' AS NombreAlmacen");
    // CodigoCuenta refers to a customer or a supplier depending on the movement type, so the type
    // decides which table gives the name. Types in neither list get an empty name. A new movement
    // type with an account has to be added to the right list.
    sql += QStringLiteral(
        ", CASE WHEN MOVIMTO.TipoMovimiento IN ('SV', 'EDV', 'EOF', 'EDF', 'SOF') THEN (SELECT Nombre FROM CLIENTE "
        "WHERE CLIENTE.Codigo = MOVIMTO.CodigoCuenta) WHEN MOVIMTO.TipoMovimiento IN ('EC', 'SDC', 'EEX', 'SEX') "
        "THEN (SELECT Nombre FROM PROVEEDR WHERE PROVEEDR.Codigo = MOVIMTO.CodigoCuenta) ELSE '' END AS "
        "NombreCuenta FROM MOVIMTO");
    if (almacenes)
        sql += QStringLiteral(" LEFT JOIN NALMACEN ON MOVIMTO.CodigoAlmacen = NALMACEN.Codigo");
    sql += QStringLiteral(" WHERE MOVIMTO.CodigoArticulo = ? AND MOVIMTO.Fecha >= ? AND MOVIMTO.Fecha <= ?");
    // The rows' own filter (the filter dialog and the value filters write
    // it, their values as quoted literals) applies to the columns shown.
    const QString filtro = Movimiento->Filter().trimmed();
    // Wrapping the statement lets the filter use aliases such as NombreCuenta, which a WHERE at
    // the same level could not. A filter of Cantidad > 5 becomes SELECT * FROM (...) M WHERE
    // (Cantidad > 5). The brackets keep an OR in the filter together, and the three parameters
    // stay in the inner statement in the same order.
    if (Movimiento->Filtered() && !filtro.isEmpty())
        sql = QStringLiteral("SELECT * FROM (") + sql + QStringLiteral(") M WHERE (") + filtro
              + QStringLiteral(") ORDER BY M.Fecha, M.Hora, M.Numero");
    else
        sql += QStringLiteral(" ORDER BY MOVIMTO.Fecha, MOVIMTO.Hora, MOVIMTO.Numero");
    QDate desde;
    QDate hasta;
    fw::LeerFechaRegional(EditDesdeFecha->text(), desde);
    fw::LeerFechaRegional(EditHastaFecha->text(), hasta);
    Movimiento->SetSQLText(sql);
    // The values follow the order of the question marks: item, first day, last day. Both days are
    // passed as midnight and both ends are included; the time of a movement is in its own Hora
    // column.
    Movimiento->Params = {EditCodigoArticulo->text(), QDateTime(desde, QTime(0, 0)), QDateTime(hasta, QTime(0, 0))};
    Movimiento->Open();
    DBGrid1->SetDataSource(DataSource1);
    // The user's own layout names the query's columns: it is applied once
    // they exist, the first time the query opens. The dimensions the
    // warehouse does not control stay hidden whatever the layout says.
    if (!fConfiguracionAplicada && ModuloDatos) {
        // Set before the layout is applied, so it is tried only once per window and later queries
        // keep whatever the user has since changed in the grid.
        fConfiguracionAplicada = true;
        ModuloDatos->AplicarConfiguracionGrid(objectName(), DBGrid1);
        OcultarColumnasNoControladas();
    }
}

// ------------------------------------------------------------ calculated fields

void TfALMASART::MovimientoCalcFields(QObject*)
{
    if (!CalcularCamposMovimiento || !MDAlmacen)
        return;
    auto campo = [this](const char* Nombre) { return Movimiento->FieldByName(QLatin1String(Nombre)); };
    double precioVenta = 0;
    double importeVenta = 0;
    const QString tipo = campo("TipoMovimiento")->AsString();
    if (tfAlmaSart::EsTipoSart(tipo, {"SV", "EDV"})) {
        const QList<QVariantList> filas = consultasAlmacen::Filas(
            this,
            QStringLiteral("SELECT LA.Importe, A.Cambio FROM LALBARAN LA JOIN ALBARAN A ON LA.NumeroAlbaran = "
                           "A.NumeroAlbaran WHERE LA.NumeroAlbaran = ? AND LA.Linea = ?"),
            {campo("NumeroDocumento")->AsInteger(), campo("LineaDocumento")->AsInteger()});
        const double cantidad = double(campo("Cantidad")->AsFloat());
        if (!filas.isEmpty()) {
            const double importe = consultasAlmacen::Numero(filas.first().value(0));
            // The rate is applied only when the box is unticked. For a line of amount 120,
            // quantity 4 and rate 1.25, ticked gives an amount of 120 and a price of 30; unticked
            // gives 150 and 37.5.
            const double cambio =
                ValoracionEnMonedaBase->isChecked() ? 1 : consultasAlmacen::Numero(filas.first().value(1));
            importeVenta = importe * cambio;
            // A line of no quantity has an amount but no price.
            if (!EsCero(cantidad))
                precioVenta = importe / cantidad * cambio;
        } else {
            // With no delivery note line to read, the movement's own price and amount are used as
            // they stand, with no rate applied.
            precioVenta = double(campo("Precio")->AsFloat());
            importeVenta = double(campo("Importe")->AsFloat());
        }
    }
    campo("PrecioVenta")->SetValue(precioVenta);
    campo("ImporteVenta")->SetValue(importeVenta);
    if (MDAlmacen->ControlNumeroLote()) {
        const QDateTime caducidad =
            MDAlmacen->FechaCaducidadLote(campo("CodigoArticulo")->AsString(), campo("NumeroLote")->AsString());
        // An empty expiry date is not written, so the cell stays blank instead of showing a
        // meaningless date.
        if (!fw::EsFechaVacia(caducidad))
            campo("FechaCaducidadCalc")->SetValue(caducidad);
    }
    campo("Trazabilidad")->SetAsString(MDAlmacen->TrazabilidadMovimiento(campo("Numero")->AsInteger()).left(100));
}

// Writes nothing unless AplicarRango is refreshing and the last query returned rows, so an empty
// range has no totals. The amount is average price times stock: 12 units at 2.5 give 30, and a
// negative stock gives a negative amount.
void TfALMASART::ArticuloCalcFields(QObject*)
{
    if (!CalcularCamposArticulo || !fHayTotales)
        return;
    Articulo->FieldByName(QStringLiteral("TotalFecha"))->SetValue(fTotalFecha);
    Articulo->FieldByName(QStringLiteral("TotalStockArticulo"))->SetValue(fTotalStock);
    Articulo->FieldByName(QStringLiteral("TotalPrecioMedio"))->SetValue(fTotalPrecioMedio);
    Articulo->FieldByName(QStringLiteral("TotalImporte"))->SetValue(fTotalPrecioMedio * fTotalStock);
}

// ------------------------------------------------------------ actions

void TfALMASART::pbSalirClick(QObject*)
{
    Proteger([this] { Cerrar(); });
}

// Passes the open query itself to the report, so the listing has the rows of the current range and
// filter; the item code and description go into its title.
void TfALMASART::pbImprimirClick(QObject*)
{
    Proteger([this] {
        if (ModuloDatos)
            ModuloDatos->ListadoProgramableDataSet(Movimiento, QStringLiteral("S.Articulos"),
                                                   QStringLiteral("Seguimiento del Artículo ")
                                                       + EditCodigoArticulo->text() + QStringLiteral(" - ")
                                                       + EditDescripcionArticulo->text());
    });
}

// Shared by the button, the double click on the grid and the menu entry. It does nothing without a
// current row, or when the user is not authorised for the movement window, which is checked under
// that window's title.
void TfALMASART::pbAccederA_MovimientoClick(QObject*)
{
    Proteger([this] {
        if (!ModuloDatos || !Movimiento->Active() || Movimiento->IsEmpty())
            return;
        if (!ModuloDatos->AccesoProgramaAutorizado(TModuloDatos::CodigoUsuarioActual(), TfALMAMOVI::Titulo(),
                                                   QString()))
            return;
        // The number is read before the other window is opened, so what is looked up there is the
        // row the user chose, whatever happens to this query meanwhile.
        const int numero = Movimiento->FieldByName(QStringLiteral("Numero"))->AsInteger();
        QWidget* form = nullptr;
        ModuloDatos->LlamarPrograma(QStringLiteral("TfALMAMOVI"), form, QStringLiteral("fALMAMOVI"), QString());
        // If the call leaves no form, or one of another class, the cast gives null and no record
        // is looked up.
        if (auto* movimientos = qobject_cast<TfALMAMOVI*>(form))
            movimientos->Table1->FindKey({numero});
    });
}
