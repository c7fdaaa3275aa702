// The stock query by item range.
#include "warehouse/TfALMACEXI.h"

#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBDatabase.h" // TZRBQuery.h needs it whole
#include "data/TZRBQuery.h"
#include "data/TZRBTable.h"
#include "platform/widgets/TCursorEspera.h"
#include "warehouse/PantallasAlmacen.h"
#include "warehouse/TMDAlmacen.h"
#include "warehouse/TfALMAARTI.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using fw::dataset::TDataSet;
using pantallasAlmacen::Columna;

namespace tfAlmaCexi {

// Lists the items between two codes with six stock figures that are worked out in memory instead
// of coming from the item query. Applying the range rebuilds the query, fills fCifras through
// MDAlmacen for the whole selection and only then opens Articulo. From there the record filter and
// the calculated fields both ask ValoresArticulo for the current row, which computes through
// CalcularCantidades and keeps the result in fCache. That sequence matters: figures cached before
// fCifras is complete would stay until the next apply. These six names create, find and fill the
// calculated fields by position, so their order is shared by several methods.
const char* const kCampos[] = {"Existencia",      "Reservado",        "Disponible",
                               "PendienteEnviar", "PendienteRecibir", "PendienteFabricar"};

// The item columns the query reads: the grid's code and description, the
// units the figures are shown in and the factors that convert them.
const QStringList kColumnas{QStringLiteral("A.Codigo"),
                            QStringLiteral("A.Descripcion"),
                            QStringLiteral("A.UnidadMedida"),
                            QStringLiteral("A.UnidadAlternativaCompra"),
                            QStringLiteral("A.UnidadAlternativaVenta"),
                            QStringLiteral("A.FactorConversionCompra"),
                            QStringLiteral("A.FactorConversionVenta")};

} // namespace tfAlmaCexi

TfALMACEXI::TfALMACEXI(QWidget* Parent) : TfFormularioConsulta(QStringLiteral("fALMACEXI"), Titulo(), QString(), Parent)
{
    // The components come first because CrearMenu attaches its menu to DBGrid1, and FormCreate
    // runs last, once every widget and the dataset exist.
    CrearComponentes();
    CrearMenu();
    resize(1000, 600);
    FormCreate(this);
}

TfALMACEXI::~TfALMACEXI()
{
    // Articulo has this form as parent, so Qt deletes it only after this destructor has ended and
    // the form's own members are gone. Both callbacks capture this, and clearing them keeps a late
    // row event from reaching destroyed members.
    if (Articulo) {
        Articulo->OnCalcFields = nullptr;
        Articulo->OnFilterRecord = nullptr;
    }
}

void TfALMACEXI::CrearComponentes()
{
    Articulo = new TZRBQuery(this);
    Articulo->setObjectName(QStringLiteral("Articulo"));
    Articulo->SetDatabaseName(QStringLiteral("ZRBPDX"));
    // These fields have no column in the SQL; ArticuloCalcFields writes them. They have to exist
    // before the query opens, since CamposFila looks them up by name and uses them without a null
    // check.
    for (const char* campo : tfAlmaCexi::kCampos) {
        fw::dataset::TField* f = Articulo->CreateField(QLatin1String(campo), fw::dataset::TFieldKind::Calculated,
                                                       fw::db::TColumnKind::Float);
        f->DisplayFormat = QStringLiteral("#,###.##");
        f->Alignment = Qt::AlignRight;
    }
    Articulo->CreateField(QStringLiteral("Unidad"), fw::dataset::TFieldKind::Calculated, fw::db::TColumnKind::Text, 5);
    // Both callbacks ignore the dataset they receive and work on the current row of Articulo, so
    // they suit this dataset only.
    Articulo->OnCalcFields = [this](TDataSet&) { ArticuloCalcFields(Articulo); };
    Articulo->OnFilterRecord = [this](TDataSet&, bool& Acepta) { Acepta = ArticuloFilterRecord(); };
    DataSource1 = new TZRBDataSource(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DataSource1->SetDataSet(Articulo);
    DataSource1->AutoEdit = false;

    auto* disposicion = new QVBoxLayout(this);
    disposicion->setContentsMargins(4, 4, 4, 4);
    auto* seleccion = new QGridLayout();
    disposicion->addLayout(seleccion);
    // The click handler travels as text, so the compiler does not check it: renaming a handler
    // means changing its string here as well.
    auto boton = [&](const char* Nombre, const QString& Texto, const QString& Pista, const char* Manejador) {
        auto* b = new QPushButton(Texto, this);
        b->setObjectName(QLatin1String(Nombre));
        b->setToolTip(Pista);
        ConectarBoton(b, QLatin1String(Manejador));
        return b;
    };
    EditDesdeArticulo = new QLineEdit(this);
    EditDesdeArticulo->setObjectName(QStringLiteral("EditDesdeArticulo"));
    EditHastaArticulo = new QLineEdit(this);
    EditHastaArticulo->setObjectName(QStringLiteral("EditHastaArticulo"));
    for (QLineEdit* e : {EditDesdeArticulo, EditHastaArticulo})
        e->setMaxLength(30);
    EnlazarRangoClaves(EditDesdeArticulo, EditHastaArticulo, QStringLiteral("ARTICULO"));
    pbAplicar = boton("pbAplicar", QStringLiteral("&Aplicar"), QStringLiteral("Aplicar el rango seleccionado (F9)"),
                      "pbAplicarClick");
    pbRangoGruposAnalisis = boton("pbRangoGruposAnalisis", QStringLiteral("Grupos Análisis"),
                                  QStringLiteral("Desde-Hasta Grupo de Análisis"), "pbRangoGruposAnalisisClick");
    seleccion->addWidget(new QLabel(QStringLiteral("Desde Artículo"), this), 0, 0);
    seleccion->addWidget(EditDesdeArticulo, 0, 1);
    seleccion->addWidget(new QLabel(QStringLiteral("Hasta"), this), 0, 2);
    seleccion->addWidget(EditHastaArticulo, 0, 3);
    seleccion->addWidget(pbAplicar, 0, 4);
    seleccion->addWidget(pbRangoGruposAnalisis, 0, 5);
    auto* opciones = new QGroupBox(QStringLiteral("Opciones"), this);
    auto* dispOpciones = new QHBoxLayout(opciones);
    // The radio buttons share the group box as parent, which makes Qt treat them as mutually
    // exclusive. At most one alternative unit can therefore be checked when CalcularCantidades
    // reads them.
    auto opcion = [&](const char* Nombre, const QString& Texto) {
        auto* r = new QRadioButton(Texto, opciones);
        r->setObjectName(QLatin1String(Nombre));
        dispOpciones->addWidget(r);
        return r;
    };
    UnidadMedida = opcion("UnidadMedida", QStringLiteral("En Unidad de Medida"));
    UnidadAlternativaCompra = opcion("UnidadAlternativaCompra", QStringLiteral("En Unidad Alternativa de Compra"));
    UnidadAlternativaVenta = opcion("UnidadAlternativaVenta", QStringLiteral("En Unidad Alternativa de Venta"));
    UnidadMedida->setChecked(true);
    seleccion->addWidget(opciones, 1, 0, 1, 6);
    // Column 6 holds no widget; it takes the spare width, so the controls in columns 0 to 5 stay
    // together on the left.
    seleccion->setColumnStretch(6, 1);

    DBGrid1 = new TZRBDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->ReadOnly = true;
    DBGrid1->SetDataSource(DataSource1);
    // The first argument of each column is a field name: Codigo and Descripcion come from the
    // query, the rest are calculated fields. UnidadMedida is read by the query but not shown,
    // because Unidad already carries the unit that applies to the row.
    DBGrid1->SetColumns(
        {Columna("Codigo", QStringLiteral("Código"), 120), Columna("Descripcion", QStringLiteral("Descripción"), 240),
         Columna("Existencia", QStringLiteral("Existencia"), 90), Columna("Reservado", QStringLiteral("Reservado"), 90),
         Columna("Disponible", QStringLiteral("Disponible"), 90),
         Columna("PendienteEnviar", QStringLiteral("Pdte. Enviar"), 90),
         Columna("PendienteRecibir", QStringLiteral("Pdte. Recibir"), 90),
         Columna("PendienteFabricar", QStringLiteral("Pdte. Fabricar"), 90),
         Columna("Unidad", QStringLiteral("U.M."), 50)});
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { pbAccederA_MaestroArticulosClick(DBGrid1); });
    DBGrid1->Loaded();
    disposicion->addWidget(DBGrid1, 1);

    auto* pie = new QHBoxLayout();
    pbImprimir =
        boton("pbImprimir", QStringLiteral("Imprimir"), QStringLiteral("Listado Programable"), "pbImprimirClick");
    pbAccederA_MaestroArticulos = boton("pbAccederA_MaestroArticulos", QStringLiteral("Maestro"),
                                        QStringLiteral("Acceso al Maestro de Artículos del artículo seleccionado"),
                                        "pbAccederA_MaestroArticulosClick");
    pbSalir = boton("pbSalir", QStringLiteral("&Salir"), QStringLiteral("Salir"), "pbSalirClick");
    pie->addWidget(pbImprimir);
    pie->addWidget(pbAccederA_MaestroArticulos);
    pie->addStretch(1);
    pie->addWidget(pbSalir);
    disposicion->addLayout(pie);
}

void TfALMACEXI::CrearMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Handlers here are member pointers, unlike the named ones of the buttons, so a wrong one
    // fails to compile. The action is captured to be passed on as the sender.
    auto entrada = [this](const char* Nombre, const QString& Texto, void (TfALMACEXI::*Manejador)(QObject*)) {
        QAction* a = PopupMenu1->addAction(Texto);
        a->setObjectName(QLatin1String(Nombre));
        connect(a, &QAction::triggered, this, [this, a, Manejador] { (this->*Manejador)(a); });
        return a;
    };
    VerDetalledelaCantidadPendientedeEnviar1 = entrada("VerDetalledelaCantidadPendientedeEnviar1",
                                                       QStringLiteral("Ver Detalle de la Cantidad Pendiente de Enviar"),
                                                       &TfALMACEXI::VerDetalledelaCantidadPendientedeEnviar1Click);
    VerDetalledelaCantidadPendientedeRecibir1 = entrada(
        "VerDetalledelaCantidadPendientedeRecibir1", QStringLiteral("Ver Detalle de la Cantidad Pendiente de Recibir"),
        &TfALMACEXI::VerDetalledelaCantidadPendientedeRecibir1Click);
    VerDetalledelaCantidadPendientedeFabricar1 =
        entrada("VerDetalledelaCantidadPendientedeFabricar1",
                QStringLiteral("Ver Detalle de la Cantidad Pendiente de Fabricar"),
                &TfALMACEXI::VerDetalledelaCantidadPendientedeFabricar1Click);
    VerDetalledelaCantidadReservadaenFabricacin1 =
        entrada("VerDetalledelaCantidadReservadaenFabricacin1",
                QStringLiteral("Ver Detalle de la Cantidad Reservada en Fabricación"),
                &TfALMACEXI::VerDetalledelaCantidadReservadaenFabricacin1Click);
    // Qt emits customContextMenuRequested only under this policy. For a scroll area the point
    // arrives in viewport coordinates, hence the mapping through viewport() and not through the
    // grid, which would shift the menu by the header's size.
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(p)); });
}

QString TfALMACEXI::ArticuloActual() const
{
    // A closed dataset counts as having no row. A menu entry chosen before the first apply
    // therefore passes an empty code on to MDAlmacen.
    if (!Articulo->Active() || Articulo->IsEmpty())
        return QString();
    return Articulo->FieldByName(QStringLiteral("Codigo"))->AsString();
}

void TfALMACEXI::VerDetalledelaCantidadPendientedeEnviar1Click(QObject*)
{
    Proteger([this] {
        if (MDAlmacen)
            MDAlmacen->VerDetalleCantidadPendienteEnviar(ArticuloActual());
    });
}

void TfALMACEXI::VerDetalledelaCantidadPendientedeRecibir1Click(QObject*)
{
    Proteger([this] {
        if (MDAlmacen)
            MDAlmacen->VerDetalleCantidadPendienteRecibir(ArticuloActual());
    });
}

void TfALMACEXI::VerDetalledelaCantidadPendientedeFabricar1Click(QObject*)
{
    Proteger([this] {
        if (MDAlmacen)
            MDAlmacen->VerDetalleCantidadPendienteFabricar(ArticuloActual());
    });
}

void TfALMACEXI::VerDetalledelaCantidadReservadaenFabricacin1Click(QObject*)
{
    Proteger([this] {
        if (MDAlmacen)
            MDAlmacen->VerDetalleCantidadReservadaFabricacion(ArticuloActual());
    });
}

void TfALMACEXI::IniciarSeleccion()
{
    SetActiveControl(pbSalir);
}

// ------------------------------------------------------------ figures

TfALMACEXI::TCantidades TfALMACEXI::CalcularCantidades(const TDatosArticulo& Datos) const
{
    // Folds the code and delegates, so that both overloads apply one rule.
    return CalcularCantidades(Datos, fw::funciones::ClaveArticulo(Datos.Codigo));
}

TfALMACEXI::TCantidades TfALMACEXI::CalcularCantidades(const TDatosArticulo& Datos, const QString& Clave) const
{
    // The six figures are keyed by the folded code: it is folded once here.
    auto cifra = [&Clave](const fw::funciones::TValoresArticulos& Valores) { return Valores.value(Clave, 0.0); };
    // The result starts with six zeros and the stock unit, and that is what an item with an empty
    // code gets, or any item when MDAlmacen is null.
    TCantidades c;
    c.Unidad = Datos.UnidadMedida;
    const QString& codigo = Datos.Codigo;
    if (!MDAlmacen || codigo.isEmpty())
        return c;
    // The sale factor goes before the purchase factor, the reverse of their order in
    // TDatosArticulo. Both are doubles, so swapping them would compile and give wrong quantities.
    auto convertir = [&](double Cantidad, const QString& Modo) {
        return MDAlmacen->ConvertirCantidadFactores(Cantidad, codigo, Modo, Datos.FactorVenta, Datos.FactorCompra);
    };
    // The maps hold no entry for an item without a figure, and cifra turns that into 0.
    c.Existencia = cifra(fCifras.Existencia);
    c.Reservado = cifra(fCifras.Reservado);
    c.Disponible = cifra(fCifras.Disponible);
    c.PendienteEnviar = cifra(fCifras.PendienteEnviar);
    // The pending documents' figures are brought to the stock unit first, shipments from the sale
    // unit and receipts from the purchase unit, so that the option step below can treat all six
    // alike. An item without the alternative unit keeps the figure as read.
    if (!Datos.UnidadVenta.isEmpty())
        c.PendienteEnviar = convertir(c.PendienteEnviar, QStringLiteral("VentaAMedida"));
    c.PendienteRecibir = cifra(fCifras.PendienteRecibir);
    if (!Datos.UnidadCompra.isEmpty())
        c.PendienteRecibir = convertir(c.PendienteRecibir, QStringLiteral("CompraAMedida"));
    c.PendienteFabricar = cifra(fCifras.PendienteFabricar);
    QString modo;
    // The option applies only to items that have the alternative unit. With the purchase option
    // checked, an item whose UnidadCompra is CJ is converted and labelled CJ, while one with an
    // empty UnidadCompra keeps modo empty and stays in UnidadMedida. One grid can thus mix units,
    // and the Unidad column tells them apart.
    if (UnidadAlternativaCompra->isChecked() && !Datos.UnidadCompra.isEmpty()) {
        modo = QStringLiteral("MedidaACompra");
        c.Unidad = Datos.UnidadCompra;
    } else if (UnidadAlternativaVenta->isChecked() && !Datos.UnidadVenta.isEmpty()) {
        modo = QStringLiteral("MedidaAVenta");
        c.Unidad = Datos.UnidadVenta;
    }
    // An empty modo means the stock unit, with nothing left to convert. Under the purchase option
    // PendienteRecibir is converted twice, CompraAMedida above and MedidaACompra here.
    if (!modo.isEmpty())
        for (double* x : {&c.Existencia, &c.Reservado, &c.Disponible, &c.PendienteEnviar, &c.PendienteRecibir,
                          &c.PendienteFabricar})
            *x = convertir(*x, modo);
    return c;
}

const TfALMACEXI::TCantidades& TfALMACEXI::ValoresArticulo(const TDatosArticulo& Datos)
{
    // The key is the code as the row gives it, whereas fCifras is keyed by the folded code. An
    // entry keeps the unit option that was checked when it was worked out, and only
    // AbrirConsultaArticulos empties the cache.
    auto it = fCache.find(Datos.Codigo);
    if (it == fCache.end()) {
        ++fCalculos;
        it = fCache.insert(Datos.Codigo, CalcularCantidades(Datos, fw::funciones::ClaveArticulo(Datos.Codigo)));
    }
    // The reference points into fCache, so use it before another item is inserted or the cache is
    // cleared.
    return it.value();
}

const TfALMACEXI::TCamposFila& TfALMACEXI::CamposFila() const
{
    // Remembered pointers are only compared, not followed, so a field that no longer exists does
    // no harm here. value() gives null for an index past the end, so a shortened field list also
    // counts as a change.
    if (fCampos) {
        const QList<fw::dataset::TField*>& campos = Articulo->Fields();
        for (const auto& [indice, campo] : std::as_const(fCampos->Posiciones))
            if (campos.value(indice) != campo) {
                // The reset destroys the very list being iterated, so the loop must be left at
                // once.
                fCampos.reset();
                break;
            }
    }
    if (!fCampos) {
        auto campo = [this](const char* Nombre) { return Articulo->FieldByName(QLatin1String(Nombre)); };
        TCamposFila c;
        c.Codigo = campo("Codigo");
        c.UnidadMedida = campo("UnidadMedida");
        c.UnidadCompra = campo("UnidadAlternativaCompra");
        c.UnidadVenta = campo("UnidadAlternativaVenta");
        // The two factors may be absent: FindField is used for them, a null pointer is left out of
        // Posiciones, and DatosArticuloActual reads it as 0.
        c.FactorCompra = Articulo->FindField(QStringLiteral("FactorConversionCompra"));
        c.FactorVenta = Articulo->FindField(QStringLiteral("FactorConversionVenta"));
        // Cifras follows the order of kCampos, so index 2 is Disponible both here and in the
        // values ArticuloCalcFields writes.
        for (int i = 0; i < 6; ++i)
            c.Cifras[i] = campo(tfAlmaCexi::kCampos[i]);
        c.Unidad = campo("Unidad");
        for (fw::dataset::TField* f : {c.Codigo, c.UnidadMedida, c.UnidadCompra, c.UnidadVenta, c.FactorCompra,
                                       c.FactorVenta, c.Cifras[0], c.Cifras[1], c.Cifras[2], c.Cifras[3], c.Cifras[4],
                                       c.Cifras[5], c.Unidad})
            if (f)
                c.Posiciones << std::make_pair(int(Articulo->Fields().indexOf(f)), f);
        fCampos = c;
    }
    return *fCampos;
}

TfALMACEXI::TDatosArticulo TfALMACEXI::DatosArticuloActual() const
{
    const TCamposFila& c = CamposFila();
    auto numero = [](const fw::dataset::TField* f) { return f ? double(f->AsFloat()) : 0.0; };
    // The values fill TDatosArticulo by position, purchase before sale for the units as well as
    // the factors.
    return {c.Codigo->AsString(),      c.UnidadMedida->AsString(), c.UnidadCompra->AsString(),
            c.UnidadVenta->AsString(), numero(c.FactorCompra),     numero(c.FactorVenta)};
}

void TfALMACEXI::ArticuloCalcFields(QObject*)
{
    // AbrirConsultaArticulos keeps this off while it replaces the figures, so no row is calculated
    // from a half-filled fCifras.
    if (!ActivarCalcFields)
        return;
    const TCantidades& c = ValoresArticulo(DatosArticuloActual());
    // The order must match kCampos, since each value is written to the field with the same index.
    const double valores[] = {c.Existencia,      c.Reservado,        c.Disponible,
                              c.PendienteEnviar, c.PendienteRecibir, c.PendienteFabricar};
    const TCamposFila& campos = CamposFila();
    for (int i = 0; i < 6; ++i)
        campos.Cifras[i]->SetValue(valores[i]);
    campos.Unidad->SetAsString(c.Unidad);
}

bool TfALMACEXI::ArticuloFilterRecord()
{
    // With no filters a row is accepted without working out its figures. Otherwise they are passed
    // as values taken from ValoresArticulo, so the test does not depend on the calculated fields
    // being filled already, and an accepted row finds its figures in fCache.
    if (ListaFiltros.isEmpty())
        return true;
    const TCantidades& c = ValoresArticulo(DatosArticuloActual());
    return TModuloDatos::FiltrarCamposCalculadosOK(
        Articulo, {c.Existencia, c.Reservado, c.Disponible, c.PendienteEnviar, c.PendienteRecibir, c.PendienteFabricar},
        ListaFiltros);
}

// ------------------------------------------------------------ the selection

void TfALMACEXI::pbAplicarClick(QObject*)
{
    Proteger([this] {
        const fw::ui::TCursorEspera cursor;
        AbrirConsultaArticulos();
    });
}

void TfALMACEXI::AbrirConsultaArticulos()
{
    // Calculation goes off before anything is discarded, and the grid is detached so that it does
    // not follow the dataset while it closes and reopens.
    ActivarCalcFields = false;
    fCampos.reset();
    fCache.clear();
    fCalculos = 0;
    DBGrid1->SetDataSource(nullptr);
    Articulo->Close();
    QString join;
    QString condicion;
    // Join and condition are filled in by the call, the condition tying the group's article to
    // alias A of the query below. With no groups chosen both stay empty and the code range alone
    // decides.
    if (ModuloDatos && !GruposAnalisisSeleccionados.isEmpty())
        ModuloDatos->AsignaCondicionesSQLGA(GruposAnalisisSeleccionados, QStringLiteral("ARTICULO=A.Codigo"), join,
                                            condicion);
    // The columns the grid shows and the figures' units need: the item's
    // other columns (some sixty) are neither shown nor read, and reading
    // them cost as much as all six figures of the selection.
    QString sql = QStringLiteral("SELECT ") + tfAlmaCexi::kColumnas.join(QStringLiteral(", "))
                  + QStringLiteral(" FROM ARTICULO A ") + join
                  + QStringLiteral(" WHERE A.Codigo >= ? AND A.Codigo <= ?");
    // The group condition narrows the range, whose two bounds are inclusive. Without it the WHERE
    // ends at A.Codigo <= ?.
    if (!condicion.trimmed().isEmpty())
        sql += QStringLiteral(" AND ") + condicion;
    sql += QStringLiteral(" ORDER BY A.Codigo");
    Articulo->SetSQLText(sql);
    // The values bind by position, lower bound first.
    Articulo->Params = {EditDesdeArticulo->text(), EditHastaArticulo->text()};
    // The figures of every item of the selection, read before its rows are.
    fCifras = TCifrasSeleccion();
    // Without the warehouse module the maps stay empty and the items are still listed, with zeros.
    if (MDAlmacen) {
        // The window shows the master's items only: their stock is looked
        // up item by item from ARTICULO rather than listed from every
        // movement.
        fw::funciones::TRangoArticulos rango{EditDesdeArticulo->text(), EditHastaArticulo->text(), join, condicion};
        rango.StockSoloMaestro = true;
        // The range carries the same bounds, join and condition as the row query, so the figures
        // cover the items listed. Disponible has to be read last, because it receives pointers to
        // the other five results.
        fCifras.Existencia = MDAlmacen->StockArticuloRango(rango);
        fCifras.Reservado = MDAlmacen->ReservadoFabricacionRango(rango);
        fCifras.PendienteEnviar = MDAlmacen->CantidadPteEnviarRango(rango);
        fCifras.PendienteRecibir = MDAlmacen->CantidadPteRecibirRango(rango);
        fCifras.PendienteFabricar = MDAlmacen->PendienteFabricacionRango(rango);
        // The available quantity composes figures already read.
        fCifras.Disponible = MDAlmacen->DisponibleRango(
            rango, QString(),
            {&fCifras.Existencia, &fCifras.PendienteFabricar, &fCifras.PendienteRecibir, &fCifras.PendienteEnviar,
             &fCifras.Reservado});
    }
    // Filter and calculation are both on before Open, so the first rows fetched are already tested
    // and calculated, and by now fCifras is complete.
    Articulo->SetFiltered(true);
    ActivarCalcFields = true;
    Articulo->Open();
    DBGrid1->SetDataSource(DataSource1);
}

// ------------------------------------------------------------ actions

void TfALMACEXI::pbSalirClick(QObject*)
{
    Proteger([this] {
        Articulo->Close();
        Cerrar();
    });
}

void TfALMACEXI::pbImprimirClick(QObject*)
{
    Proteger([this] {
        if (ModuloDatos)
            ModuloDatos->ListadoProgramableDataSet(Articulo, QStringLiteral("C.Existencias"), QString());
    });
}

void TfALMACEXI::pbRangoGruposAnalisisClick(QObject*)
{
    Proteger([this] {
        // The choice is only stored; the rows change at the next apply.
        if (ModuloDatos)
            GruposAnalisisSeleccionados = ModuloDatos->SeleccionGruposAnalisis(QStringLiteral("Articulo"),
                                                                               GruposAnalisisSeleccionados, QString());
    });
}

void TfALMACEXI::CancelarFiltros1Click(QObject*)
{
    Proteger([this] {
        // The filter is off while its text and list are cleared, so no row is tested against
        // half-removed conditions. Turned on again with an empty list, ArticuloFilterRecord
        // accepts every row, and fCache still serves the items already worked out.
        Articulo->SetFiltered(false);
        Articulo->SetFilter(QString());
        ListaFiltros.clear();
        Articulo->SetFiltered(true);
    });
}

void TfALMACEXI::pbAccederA_MaestroArticulosClick(QObject*)
{
    Proteger([this] {
        if (!ModuloDatos || !Articulo->Active() || Articulo->IsEmpty())
            return;
        // The permission is checked before the master form is created, so a refusal opens nothing.
        if (!ModuloDatos->AccesoProgramaAutorizado(TModuloDatos::CodigoUsuarioActual(), TfALMAARTI::Titulo(),
                                                   QString()))
            return;
        const QString codigo = Articulo->FieldByName(QStringLiteral("Codigo"))->AsString();
        QWidget* form = nullptr;
        ModuloDatos->LlamarPrograma(QStringLiteral("TfALMAARTI"), form, QStringLiteral("fALMAARTI"), QString());
        // The cast gives null both when no form came back and when it is of another class.
        auto* maestro = qobject_cast<TfALMAARTI*>(form);
        if (!maestro)
            return;
        // FindKey places the master on the item. If the code is not found, the form is closed
        // again and not left on some other record.
        if (!maestro->Table1->FindKey({codigo}))
            maestro->Cerrar();
    });
}
