// The stock movement window: creation, layout, the events of its fields and
// the look-ups.
#include "warehouse/TfALMAMOVI.h"

#include "common/services/Aspecto.h"
#include "common/services/TfGENEINIC.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "platform/format/Regional.h"
#include "platform/widgets/FiltroEventos.h"
#include "platform/widgets/TDBComboBox.h"
#include "platform/widgets/TDBEdit.h"
#include "platform/widgets/TDBText.h"
#include "warehouse/ConsultasAlmacen_Interno.h"
#include "warehouse/PantallasAlmacen.h"
#include "warehouse/TMDAlmacen.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using fw::dataset::TDataSet;
using fw::dataset::TDataSetState;
using fw::dataset::TField;
using pantallasAlmacen::Columna;

namespace tfAlmaMovi {

// Compares whole codes without regard to case: "ec" matches "EC", while "E" does not. An empty
// type matches none of the codes listed in this file.
bool EsTipo(const QString& Tipo, std::initializer_list<const char*> Tipos)
{
    for (const char* t : Tipos)
        if (Tipo.compare(QLatin1String(t), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace tfAlmaMovi

// ------------------------------------------------------------ components

TfALMAMOVI::TfALMAMOVI(QWidget* Parent)
    : TfMaestroEstandar(TVarianteMaestro::Ficha, QStringLiteral("fALMAMOVI"), Titulo(), QStringLiteral("MOVIMTO"),
                        Parent)
{
    // Created before the controls because the three description texts are bound to these names.
    // They are calculated fields, filled by Table1CalcFields.
    for (const char* nombre : {"DescripcionArticulo", "NombreCuenta", "DescripcionUbicacion"})
        Table1->CreateField(QLatin1String(nombre), fw::dataset::TFieldKind::Calculated, fw::db::TColumnKind::Text, 40);
    CrearControles();
    // Must follow CrearControles, since it connects the edits and the grid created there.
    // FormCreate comes last, with controls and handlers already in place.
    EnlazarEventosMovimiento();
    SetCampoClave(EditNumero);
    resize(1000, 660);
    FormCreate();
}

TfALMAMOVI::~TfALMAMOVI()
{
    // The table and the data source outlive this body, and their handlers capture this window.
    // They are released here so that what the base destructor does with the table cannot call into
    // a window already half destroyed.
    disconnect(DataSource1, nullptr, this, nullptr);
    Table1->OnCalcFields = nullptr;
    Table1->BeforeEdit = nullptr;
}

// Lays the window out from top to bottom: the button bar, the grid in a panel of its own, and the
// fields of the current record. Grid and fields share DataSource1, so moving through the table
// updates both.
void TfALMAMOVI::CrearControles()
{
    QWidget* area = AreaCliente();
    auto* barra = new QHBoxLayout();
    auto boton = [&](const char* Nombre, const QString& Pista, QStyle::StandardPixmap Icono) {
        auto* b = new QToolButton(area);
        b->setObjectName(QLatin1String(Nombre));
        b->setToolTip(Pista);
        b->setIcon(style()->standardIcon(Icono));
        b->setAutoRaise(true);
        barra->addWidget(b);
        return b;
    };
    pbImprimir = boton("pbImprimir", QStringLiteral("Imprimir el documento del movimiento actual"),
                       QStyle::SP_FileDialogDetailedView);
    pbGrid_Zoom =
        boton("pbGrid_Zoom", QStringLiteral("Activar/Desactivar la rejilla de datos"), QStyle::SP_TitleBarShadeButton);
    barra->addStretch(1);
    connect(pbImprimir, &QToolButton::clicked, this, [this] { pbImprimirClick(pbImprimir); });
    connect(pbGrid_Zoom, &QToolButton::clicked, this, [this] { pbGrid_ZoomClick(pbGrid_Zoom); });
    DisposicionCliente()->addLayout(barra);

    // The grid has its own panel so that pbGrid_ZoomClick can hide it and measure its height as
    // one piece.
    PanelGrid = new QFrame(area);
    PanelGrid->setObjectName(QStringLiteral("PanelGrid"));
    auto* dispGrid = new QVBoxLayout(PanelGrid);
    dispGrid->setContentsMargins(0, 0, 0, 0);
    GridMovimientos = new TZRBDBGrid(PanelGrid);
    GridMovimientos->setObjectName(QStringLiteral("DBGrid1"));
    GridMovimientos->SetDataSource(DataSource1);
    // The grid only shows the movements: it is read-only and takes no focus, so the Tab key stays
    // among the record's fields, where the exit checks are.
    GridMovimientos->ReadOnly = true;
    GridMovimientos->setFocusPolicy(Qt::NoFocus);
    // OcultarDimensiones looks these columns up by field name. A column renamed here must be
    // renamed there too, or it stays visible when its dimension is not controlled.
    GridMovimientos->SetColumns({Columna("Numero", QStringLiteral("Número"), 70),
                                 Columna("TipoMovimiento", QStringLiteral("Tipo"), 40),
                                 Columna("Fecha", QStringLiteral("Fecha"), 80),
                                 Columna("Hora", QStringLiteral("Hora"), 65),
                                 Columna("CodigoArticulo", QStringLiteral("Artículo"), 110),
                                 Columna("CodigoAlmacen", QStringLiteral("AL"), 40),
                                 Columna("CodigoCuenta", QStringLiteral("Cuenta"), 60),
                                 Columna("NumeroDocumento", QStringLiteral("Documento"), 70),
                                 Columna("Cantidad", QStringLiteral("Cantidad"), 80),
                                 Columna("Precio", QStringLiteral("Precio"), 80),
                                 Columna("Importe", QStringLiteral("Importe"), 80),
                                 Columna("NumeroLote", QStringLiteral("N.Lote"), 90),
                                 Columna("FechaCaducidad", QStringLiteral("Caducidad"), 80),
                                 Columna("Ubicacion", QStringLiteral("Ubicación"), 80),
                                 Columna("Version", QStringLiteral("Versión"), 60),
                                 Columna("LineaDocumento", QStringLiteral("Línea Doc"), 55),
                                 Columna("PrecioMedio", QStringLiteral("Precio Medio"), 80),
                                 Columna("StockArticulo", QStringLiteral("Stock Artículo"), 80),
                                 Columna("StockAlmacen", QStringLiteral("Stock Almacén"), 80),
                                 Columna("StockLote", QStringLiteral("Stock Lote"), 80),
                                 Columna("StockVersion", QStringLiteral("Stock Versión"), 80),
                                 Columna("StockUbicacion", QStringLiteral("Stock Ubicación"), 80)});
    dispGrid->addWidget(GridMovimientos);
    DisposicionCliente()->addWidget(PanelGrid, 1);

    auto* rejilla = new QGridLayout();
    auto edit = [&](const char* Nombre, const char* Campo) {
        auto* e = new fw::ui::TDBEdit(area);
        e->setObjectName(QLatin1String(Nombre));
        e->SetDataSource(DataSource1);
        e->SetDataField(QLatin1String(Campo));
        return e;
    };
    auto texto = [&](const char* Nombre, const char* Campo) {
        auto* t = new fw::ui::TDBText(area);
        t->setObjectName(QLatin1String(Nombre));
        t->SetDataSource(DataSource1);
        t->SetDataField(QLatin1String(Campo));
        return t;
    };
    // The label goes in column Col and the control in Col + 1, over Ancho columns. The remarks, at
    // column 0 with a width of 5, take columns 1 to 5.
    auto poner = [&](const QString& Etiqueta, QWidget* Control, int Fila, int Col, int Ancho = 1) {
        rejilla->addWidget(new QLabel(Etiqueta, area), Fila, Col);
        rejilla->addWidget(Control, Fila, Col + 1, 1, Ancho);
    };
    EditNumero = edit("EditNumero", "Numero");
    // The number is not typed: Table1NewRecord assigns it.
    EditNumero->setEnabled(false);
    EditTipoMovimiento = new fw::ui::TDBComboBox(area);
    EditTipoMovimiento->setObjectName(QStringLiteral("EditTipoMovimiento"));
    EditTipoMovimiento->SetDataSource(DataSource1);
    EditTipoMovimiento->SetDataField(QStringLiteral("TipoMovimiento"));
    EditTipoMovimiento->SetItems(TMDAlmacen::CodigosTipoMovimiento());
    // Each code shows its description.
    for (int i = 0; i < EditTipoMovimiento->count(); ++i)
        EditTipoMovimiento->setItemData(i, TMDAlmacen::DescripcionTipoMovimiento(EditTipoMovimiento->itemText(i)),
                                        Qt::ToolTipRole);
    EditFecha = edit("EditFecha", "Fecha");
    EditHora = edit("EditHora", "Hora");
    EditCodigoArticulo = edit("EditCodigoArticulo", "CodigoArticulo");
    DBTextDescripcionArticulo = texto("DBTextDescripcionArticulo", "DescripcionArticulo");
    EditCodigoCuenta = edit("EditCodigoCuenta", "CodigoCuenta");
    DBTextNombreCuenta = texto("DBTextNombreCuenta", "NombreCuenta");
    EditCodigoAlmacen = edit("EditCodigoAlmacen", "CodigoAlmacen");
    EditCantidad = edit("EditCantidad", "Cantidad");
    EditPrecio = edit("EditPrecio", "Precio");
    EditImporte = edit("EditImporte", "Importe");
    EditNumeroDocumento = edit("EditNumeroDocumento", "NumeroDocumento");
    EditLineaDocumento = edit("EditLineaDocumento", "LineaDocumento");
    EditObservaciones = edit("EditObservaciones", "Observaciones");
    EditNumeroLote = edit("EditNumeroLote", "NumeroLote");
    EditVersion = edit("EditVersion", "Version");
    EditFechaCaducidad = edit("EditFechaCaducidad", "FechaCaducidad");
    EditUbicacion = edit("EditUbicacion", "Ubicacion");
    DBTextDescripcionUbicacion = texto("DBTextDescripcionUbicacion", "DescripcionUbicacion");

    poner(QStringLiteral("N.Movimiento"), EditNumero, 0, 0);
    poner(QStringLiteral("Tipo"), EditTipoMovimiento, 0, 2);
    poner(QStringLiteral("Fecha"), EditFecha, 0, 4);
    poner(QStringLiteral("Hora"), EditHora, 0, 6);
    poner(QStringLiteral("Artículo"), EditCodigoArticulo, 1, 0);
    rejilla->addWidget(DBTextDescripcionArticulo, 1, 2, 1, 4);
    poner(QStringLiteral("Cuenta"), EditCodigoCuenta, 2, 0);
    rejilla->addWidget(DBTextNombreCuenta, 2, 2, 1, 4);
    poner(QStringLiteral("Almacén"), EditCodigoAlmacen, 3, 0);
    poner(QStringLiteral("Cantidad"), EditCantidad, 4, 0);
    poner(QStringLiteral("Precio"), EditPrecio, 4, 2);
    poner(QStringLiteral("Importe"), EditImporte, 4, 4);
    poner(QStringLiteral("Documento"), EditNumeroDocumento, 5, 0);
    poner(QStringLiteral("Línea"), EditLineaDocumento, 5, 2);
    poner(QStringLiteral("Observaciones"), EditObservaciones, 6, 0, 5);
    poner(QStringLiteral("N.Lote/Serie"), EditNumeroLote, 7, 0);
    poner(QStringLiteral("Versión"), EditVersion, 7, 2);
    poner(QStringLiteral("F. Caducidad"), EditFechaCaducidad, 7, 4);
    poner(QStringLiteral("Ubicación"), EditUbicacion, 8, 0);
    rejilla->addWidget(DBTextDescripcionUbicacion, 8, 2, 1, 4);
    DisposicionCliente()->addLayout(rejilla);
}

// Connects table, data source and edits to the window's methods. It assigns single handlers on
// Table1, so each assignment replaces the one set before. A handler that still needs the standard
// behaviour has to call the base method itself, as Table1BeforeInsert does.
void TfALMAMOVI::EnlazarEventosMovimiento()
{
    Table1->OnCalcFields = [this](TDataSet&) { Table1CalcFields(Table1); };
    // The window's own handlers in place of the standard master's.
    Table1->BeforeInsert = [this](TDataSet&) { Table1BeforeInsert(Table1); };
    Table1->OnNewRecord = [this](TDataSet&) { Table1NewRecord(Table1); };
    Table1->BeforePost = [this](TDataSet&) { Table1BeforePost(Table1); };
    Table1->BeforeEdit = [this](TDataSet&) { Table1BeforeEdit(Table1); };
    Table1->BeforeDelete = [](TDataSet&) {
        // The movements go only through the warehouse routine: a delete
        // through the table would leave the running stock wrong.
        fw::dataset::Abort();
    };
    // Runs on changes of record and of field alike, so the handler has to be cheap and must look
    // at the table's state before it takes a value as stored.
    connect(DataSource1, &fw::dataset::TDataSource::DataChange, this,
            [this](TField*) { DataSource1DataChange(DataSource1); });
    // Leaving a checked field checks it; a failed check keeps the focus.
    for (QWidget* control :
         std::initializer_list<QWidget*>{EditCodigoArticulo, EditCodigoCuenta, EditFecha, EditHora, EditNumeroLote,
                                         EditVersion, EditFechaCaducidad, EditUbicacion, EditCodigoAlmacen})
        pantallasAlmacen::AlSalir(control, [this, control] {
            Proteger([this, control] {
                // The movement check runs only after TextoAdmitido has accepted the text, so a
                // rejected entry does not go on to ValidarMovimiento.
                if (auto* e = qobject_cast<fw::ui::TDBEdit*>(control); e && !TextoAdmitido(e))
                    return;
                ValidarMovimiento(control);
            });
        });
    // The quantity is handled apart from the loop above because leaving it does more than check:
    // it proposes the price, raises the stock alert and recalculates the amount.
    pantallasAlmacen::AlSalir(EditCantidad, [this] {
        Proteger([this] {
            if (TextoAdmitido(EditCantidad))
                EditCantidadExit(EditCantidad);
        });
    });
    // The price and the amount are typed only where the user values the
    // movement: otherwise entering them moves on to the remarks.
    fw::ui::AlEvento(EditPrecio, QEvent::FocusIn, [this] { EditPrecioEnter(EditPrecio); });
    fw::ui::AlEvento(EditImporte, QEvent::FocusIn, [this] { EditImporteEnter(EditImporte); });
    // Qt emits textEdited for what the user types and not for text set by the program. The price
    // proposed by EditCantidadExit therefore does not count as typed.
    connect(EditPrecio, &QLineEdit::textEdited, this, [this] { fPrecioTecleado = true; });
    pantallasAlmacen::AlSalir(EditPrecio, [this] {
        Proteger([this] {
            if (TextoAdmitido(EditPrecio))
                CalculaImporte(EditPrecio);
        });
    });
    for (QWidget* control : std::initializer_list<QWidget*>{EditCodigoArticulo, EditCodigoCuenta, EditNumeroLote,
                                                            EditFechaCaducidad, EditUbicacion, EditCodigoAlmacen})
        pantallasAlmacen::AlDobleClic(control, [this, control] { BuscarDatosDBEdit(control); });
    GridMovimientos->Loaded();
}

// ------------------------------------------------------------ creation

void TfALMAMOVI::TrasCrear()
{
    OcultarDimensiones();
    Table1->FieldByName(QStringLiteral("Hora"))->EditMask = QStringLiteral("!90:00:00;1; ");
    // The time typed as the mask asks: two digits each, the first optional.
    EditHora->setInputMask(QStringLiteral("09:99:99; "));
    for (const char* campo : {"Cantidad", "Precio", "Importe", "StockArticulo", "StockAlmacen", "StockLote",
                              "StockVersion", "StockUbicacion", "PrecioMedio"})
        Table1->FieldByName(QLatin1String(campo))->DisplayFormat = QStringLiteral("#,###.##");
    // Goes to the last movement before DupTipoMovimiento is read below, so the type first proposed
    // for a new movement is that of the last one in the table's order.
    Proteger([this] {
        if (Table1->Active())
            Table1->Last();
    });
    DupFecha = TMDAlmacen::Hoy();
    DupHora = QTime::currentTime();
    // Rebuilt from hours, minutes and seconds to drop the milliseconds, which the field's mask has
    // no place for. Table1NewRecord does the same with the current time.
    DupHora = QTime(DupHora.hour(), DupHora.minute(), DupHora.second());
    DupTipoMovimiento = Table1->Active() && !TModuloDatos::EsTablaVacia(Table1)
                            ? Table1->FieldByName(QStringLiteral("TipoMovimiento"))->AsString()
                            : QStringLiteral("EC");
    // Called once by hand so that the expiry date's state and the quantity and price noted for
    // CalculaImporte fit the record shown at opening.
    DataSource1DataChange(DataSource1);
}

// The dimensions the warehouse does not control are hidden from the grid
// and disabled in the record.
void TfALMAMOVI::OcultarDimensiones()
{
    // A dimension counts as controlled only when its parameter is exactly "SI". Without the
    // warehouse module none is, and the four are hidden.
    auto control = [](const char* Campo) {
        return MDAlmacen && MDAlmacen->Parametro(QLatin1String(Campo)) == QLatin1String("SI");
    };
    // Each row ties a parameter to its grid columns and its controls, so a new dimension needs
    // just another row. The expiry date goes with the lot number and has no column listed here:
    // its column stays visible when lots are not controlled.
    const struct {
        const char* Parametro;
        std::initializer_list<const char*> Columnas;
        std::initializer_list<QWidget*> Controles;
    } dimensiones[] = {
        {"ControlAlmacenes", {"CodigoAlmacen", "StockAlmacen"}, {EditCodigoAlmacen}},
        {"ControlNumeroLote", {"NumeroLote", "StockLote"}, {EditNumeroLote, EditFechaCaducidad}},
        {"ControlUbicaciones", {"Ubicacion", "StockUbicacion"}, {EditUbicacion, DBTextDescripcionUbicacion}},
        {"ControlVersion", {"Version", "StockVersion"}, {EditVersion}},
    };
    // Works on a copy of the columns, which takes effect when SetColumns hands it back after the
    // loop.
    QList<fw::ui::TColumn> columnas = GridMovimientos->Columns();
    for (const auto& d : dimensiones) {
        if (control(d.Parametro))
            continue;
        for (fw::ui::TColumn& c : columnas)
            for (const char* nombre : d.Columnas)
                if (c.FieldName.compare(QLatin1String(nombre), Qt::CaseInsensitive) == 0)
                    c.Visible = false;
        for (QWidget* w : d.Controles) {
            w->setEnabled(false);
            // The background takes the colour of a button, so the disabled field looks like part
            // of the window and not like a place to type.
            QPalette paleta = w->palette();
            paleta.setColor(QPalette::Base, palette().color(QPalette::Button));
            w->setPalette(paleta);
        }
    }
    GridMovimientos->SetColumns(columnas);
}

bool TfALMAMOVI::Editando() const
{
    return EstadoEdicion(Table1->State());
}

// ------------------------------------------------------------ the record

void TfALMAMOVI::Table1CalcFields(QObject*)
{
    // Runs for each record whose calculated fields are needed and makes up to three queries:
    // article, account and location. An empty code skips its query, so a new movement costs none
    // until something is entered.
    const QString articulo = Table1->FieldByName(QStringLiteral("CodigoArticulo"))->AsString();
    if (!articulo.isEmpty())
        Table1->FieldByName(QStringLiteral("DescripcionArticulo"))
            ->SetAsString(consultasAlmacen::Valor(
                              this, QStringLiteral("SELECT Descripcion FROM ARTICULO WHERE Codigo = ?"), {articulo})
                              .toString());
    const QString tipo = Table1->FieldByName(QStringLiteral("TipoMovimiento"))->AsString();
    const int cuenta = Table1->FieldByName(QStringLiteral("CodigoCuenta"))->AsInteger();
    // The movement type decides where the account is looked up: account 25 is a supplier in a
    // supplier movement and a customer in a customer one. With any other type, or with account 0,
    // no name is set.
    if (cuenta != 0) {
        QString sentencia;
        if (TMDAlmacen::EsMovimientoProveedor(tipo))
            sentencia = QStringLiteral("SELECT Nombre FROM PROVEEDR WHERE Codigo = ?");
        else if (TMDAlmacen::EsMovimientoCliente(tipo))
            sentencia = QStringLiteral("SELECT Nombre FROM CLIENTE WHERE Codigo = ?");
        if (!sentencia.isEmpty())
            Table1->FieldByName(QStringLiteral("NombreCuenta"))
                ->SetAsString(consultasAlmacen::Valor(this, sentencia, {cuenta}).toString());
    }
    const QString ubicacion = Table1->FieldByName(QStringLiteral("Ubicacion"))->AsString();
    if (!ubicacion.isEmpty() && MDAlmacen
        && MDAlmacen->Parametro(QStringLiteral("ControlUbicaciones")) == QLatin1String("SI"))
        Table1->FieldByName(QStringLiteral("DescripcionUbicacion"))
            ->SetAsString(consultasAlmacen::Valor(
                              this, QStringLiteral("SELECT Descripcion FROM UBICCION WHERE Ubicacion = ?"), {ubicacion})
                              .toString());
}

// Notes the position of the current record before the insert leaves it, because Table1NewRecord
// needs it to duplicate that record. Taken any later, the position would no longer be that of the
// record to copy.
void TfALMAMOVI::Table1BeforeInsert(QObject* Sender)
{
    PosicionRegistroDuplicacion = ModuloDatos ? ModuloDatos->PosicionActual(Table1) : QString();
    TfMaestroEstandar::Table1BeforeInsert(Sender);
}

void TfALMAMOVI::Table1NewRecord(QObject*)
{
    // A price typed in the previous movement must not hold back the proposal for this one.
    fPrecioTecleado = false;
    const int numero = ModuloDatos ? ModuloDatos->ContadorLinea(Table1, 1, -1, -1) : 1;
    Table1->FieldByName(QStringLiteral("Numero"))->SetValue(numero);
    Table1->FieldByName(QStringLiteral("TipoMovimiento"))->SetAsString(DupTipoMovimiento);
    Table1->FieldByName(QStringLiteral("Fecha"))->SetValue(DupFecha);
    // A movement dated today takes the present time, and one of another day the remembered time.
    // With DupFecha on yesterday and DupHora at 10:15:00, the new movement starts at 10:15:00
    // whatever the clock says.
    const bool hoy = DupFecha.date() == TMDAlmacen::Hoy().date();
    const QTime ahora = QTime::currentTime();
    Table1->FieldByName(QStringLiteral("Hora"))
        ->SetValue(hoy ? QTime(ahora.hour(), ahora.minute(), ahora.second()) : DupHora);
    // With warehouses controlled, the lowest code in NALMACEN is proposed; when the table has no
    // rows the field is set to empty text.
    if (MDAlmacen && MDAlmacen->ControlAlmacenes())
        Table1->FieldByName(QStringLiteral("CodigoAlmacen"))
            ->SetAsString(
                consultasAlmacen::Valor(this, QStringLiteral("SELECT Codigo FROM NALMACEN ORDER BY Codigo"), {})
                    .toString());
    // The caption of the add button tells which mode is on. Duplication comes after the defaults
    // above, so it works on a record that already has its number, type, date and time.
    if (Agregar->text() == TituloAgregarConDuplicacion() && ModuloDatos)
        ModuloDatos->AgregarConDuplicacion(Table1, PosicionRegistroDuplicacion);
}

void TfALMAMOVI::DataSource1DataChange(QObject*)
{
    const QString tipo =
        Table1->Active() ? Table1->FieldByName(QStringLiteral("TipoMovimiento"))->AsString() : QString();
    const bool lotes = MDAlmacen && MDAlmacen->ControlNumeroLote();
    EditFechaCaducidad->setEnabled(lotes && tfAlmaMovi::EsTipo(tipo, {"I", "EC"}));
    // In browse state the fields hold the stored values, and that pair is what CalculaImporte
    // compares with. Noting it during an edit as well would hide the very change that method looks
    // for.
    if (Table1->Active() && Table1->State() == TDataSetState::dsBrowse)
        fImporteSobre = CantidadPrecio();
}

// Both values pass through double, so two readings of unchanged fields compare equal and the exact
// comparison in CalculaImporte can be relied on.
QPair<double, double> TfALMAMOVI::CantidadPrecio() const
{
    return {double(Table1->FieldByName(QStringLiteral("Cantidad"))->AsFloat()),
            double(Table1->FieldByName(QStringLiteral("Precio"))->AsFloat())};
}

void TfALMAMOVI::CalculaImporte(QObject*)
{
    if (!Editando())
        return;
    // Only a quantity or a price changed gives a new amount: passing through
    // them leaves the amount as it is, the one the user typed included.
    const QPair<double, double> ahora = CantidadPrecio();
    // With 2 at 5 noted, a quantity changed to 3 gives a new amount of 15. Leaving the field with
    // 2 and 5 still there returns here and keeps the amount as it is.
    if (ahora == fImporteSobre)
        return;
    // The new pair is noted so that leaving the field a second time does not overwrite an amount
    // the user has corrected in the meantime.
    fImporteSobre = ahora;
    Table1->FieldByName(QStringLiteral("Importe"))
        ->SetValue(double(Table1->FieldByName(QStringLiteral("Cantidad"))->AsFloat()
                          * Table1->FieldByName(QStringLiteral("Precio"))->AsFloat()));
}

// Runs on leaving the quantity, and the order counts: the price is set first because the amount in
// the last step is calculated from it. It acts only on a new movement, so correcting the quantity
// of a stored one keeps its price and its amount here.
void TfALMAMOVI::EditCantidadExit(QObject*)
{
    if (Table1->State() != TDataSetState::dsInsert || !MDAlmacen)
        return;
    const QString articulo = Table1->FieldByName(QStringLiteral("CodigoArticulo"))->AsString();
    const QString tipo = Table1->FieldByName(QStringLiteral("TipoMovimiento"))->AsString();
    const QDateTime fecha = Table1->FieldByName(QStringLiteral("Fecha"))->AsDateTime();
    // 1. The price proposed: the last purchase for a purchase, the average
    // cost at the date otherwise (an assembled article's EOF at its cost).
    // A price the user already typed stays: the quantity corrected after
    // it does not bring the proposal back over it.
    if (!fPrecioTecleado) {
        double precio = 0;
        if (tfAlmaMovi::EsTipo(tipo, {"EC"}))
            precio = MDAlmacen->UltimoPrecioCompra(articulo, QString());
        else
            precio = MDAlmacen->PrecioMedioFecha(articulo, fecha);
        // Replaces the average price obtained just above. The article's current version is turned
        // into a route, and the assembly is costed for that route.
        if (tfAlmaMovi::EsTipo(tipo, {"EOF"}) && MDAlmacen->TieneMontajeAutomatico(articulo)) {
            const QString ruta = MDAlmacen->VersionARuta(articulo, MDAlmacen->VersionActual(articulo), QString());
            precio = MDAlmacen->PrecioCosteMontaje(articulo, ruta);
        }
        Table1->FieldByName(QStringLiteral("Precio"))->SetValue(precio);
    }
    // 2. The stock alert of an exit.
    if (TMDAlmacen::EsMovimientoSalida(tipo)) {
        // The alert gets the article, the quantity and each dimension of the exit. Nothing here
        // waits for an answer: unless the call throws, the amount is calculated afterwards
        // whatever the alert finds.
        TAlertaStock alerta;
        alerta.CodigoArticulo = articulo;
        alerta.CodigoAlmacen = Table1->FieldByName(QStringLiteral("CodigoAlmacen"))->AsString();
        alerta.Cantidad = Table1->FieldByName(QStringLiteral("Cantidad"))->AsFloat();
        alerta.Ubicacion = Table1->FieldByName(QStringLiteral("Ubicacion"))->AsString();
        alerta.NumeroLote = Table1->FieldByName(QStringLiteral("NumeroLote"))->AsString();
        alerta.Version = Table1->FieldByName(QStringLiteral("Version"))->AsString();
        MDAlmacen->ComprobacionAlertaStockArticulo(alerta);
    }
    // 3.
    CalculaImporte(EditCantidad);
}

// A movement of a type valued at the average price is priced by the
// system: its price is not typed.
void TfALMAMOVI::EditPrecioEnter(QObject*)
{
    if (!Table1->Active())
        return;
    // The types are judged on entry and not beforehand, because the type of the movement can still
    // change while it is being edited.
    if (TMDAlmacen::EsMovimientoValoradoAPrecioMedio(Table1->FieldByName(QStringLiteral("TipoMovimiento"))->AsString()))
        PasarAObservaciones(EditPrecio);
}

// The amount follows the quantity and the price: it is typed only when both
// are 0, and never for a movement the system values.
void TfALMAMOVI::EditImporteEnter(QObject*)
{
    if (!Table1->Active())
        return;
    const bool valorado =
        TMDAlmacen::EsMovimientoValoradoAPrecioMedio(Table1->FieldByName(QStringLiteral("TipoMovimiento"))->AsString());
    // One value other than 0 is enough to pass the focus on: a quantity of 3 with a price of 0
    // already does. For a movement not valued at the average price, both at 0 leave the amount
    // open for typing.
    if (valorado || Table1->FieldByName(QStringLiteral("Cantidad"))->AsFloat() != 0
        || Table1->FieldByName(QStringLiteral("Precio"))->AsFloat() != 0)
        PasarAObservaciones(EditImporte);
}

// Takes the focus away from a field that must not be typed in, forward to the remarks or back to
// an earlier field. The move is queued, so the caller's focus event ends first.
void TfALMAMOVI::PasarAObservaciones(QWidget* Desde)
{
    // Guarded pointers, because the queued call runs later, when either control may already have
    // been destroyed; they then read as null.
    QPointer<QWidget> desde(Desde);
    QPointer<QWidget> observaciones(EditObservaciones);
    // Coming back with Shift+Tab the user is going the other way: the field
    // passes the focus to the one before it (which may pass it on again),
    // so the fields before it can be reached from the keyboard.
    const bool atras = fw::ui::RazonFocoEnCurso() == Qt::BacktabFocusReason;
    // The focus is still changing while the caller's event runs, and moving it from inside that
    // event would get in its way. The reason for the focus is read before queuing because it
    // belongs to the event in progress.
    QMetaObject::invokeMethod(
        this,
        [desde, observaciones, atras] {
            // If the user has moved elsewhere in the meantime, the focus is left where it is.
            if (!desde || QApplication::focusWidget() != desde)
                return;
            if (atras) {
                // The focus chain is a ring, so the walk ends when it comes back to the starting
                // field. Controls that are disabled, hidden, out of the Tab order or in another
                // window are passed over.
                for (QWidget* w = desde->previousInFocusChain(); w && w != desde; w = w->previousInFocusChain())
                    if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(desde->window())
                        && w->window() == desde->window() && w != desde->window()) {
                        // The reason must stay Backtab. Going back from the amount can land on the
                        // price, whose own handler reads this reason and, for a movement valued at
                        // the average price, passes the focus further back instead of returning it
                        // to the remarks.
                        w->setFocus(Qt::BacktabFocusReason);
                        return;
                    }
                return;
            }
            // Moved on as Tab moves, so that what is typed there replaces
            // the remarks shown, as in any field Tab reaches.
            if (observaciones && observaciones->isEnabled())
                observaciones->setFocus(Qt::TabFocusReason);
        },
        Qt::QueuedConnection);
}

// ------------------------------------------------------------ look-ups

void TfALMAMOVI::BuscarDatosDBEdit(QObject* Sender)
{
    // Double clicks pass their control as the sender. For a sender that is not a widget, or none,
    // the search is made for the active control.
    auto* control = qobject_cast<QWidget*>(Sender);
    if (!control)
        control = ActiveControl();
    Proteger([this, control] {
        // A record being browsed is put in edit first, so that the chosen value can be written to
        // it. An empty table has no record to edit, and the search then ends at the next check.
        if (Table1->State() == TDataSetState::dsBrowse && !TModuloDatos::EsTablaVacia(Table1))
            Table1->Edit();
        if (!Editando())
            return;
        const QString tipo = Table1->FieldByName(QStringLiteral("TipoMovimiento"))->AsString();
        QString tabla;
        QString campo;
        if (control == EditCodigoArticulo) {
            tabla = QStringLiteral("ARTICULO");
            campo = QStringLiteral("CodigoArticulo");
        } else if (control == EditCodigoCuenta) {
            // The account is searched among customers or suppliers according to the type. For a
            // type that is neither, tabla stays empty and no search opens.
            campo = QStringLiteral("CodigoCuenta");
            if (TMDAlmacen::EsMovimientoCliente(tipo))
                tabla = QStringLiteral("CLIENTE");
            else if (TMDAlmacen::EsMovimientoProveedor(tipo))
                tabla = QStringLiteral("PROVEEDR");
        } else if (control == EditCodigoAlmacen) {
            tabla = QStringLiteral("NALMACEN");
            campo = QStringLiteral("CodigoAlmacen");
        } else if (control == EditUbicacion) {
            tabla = QStringLiteral("UBICCION");
            campo = QStringLiteral("Ubicacion");
        } else if (control == EditNumeroLote && TMDAlmacen::EsMovimientoSalida(tipo) && MDAlmacen) {
            // Only an exit chooses from the lots in stock, for the warehouse and article already
            // entered in the movement. In other movements the lot number has no list, and the
            // method ends with tabla empty.
            QString lista = MDAlmacen->ListaNumerosLote(
                Table1->FieldByName(QStringLiteral("CodigoAlmacen"))->AsString(),
                Table1->FieldByName(QStringLiteral("CodigoArticulo"))->AsString(), QString(), 0, QString());
            // The list arrives with its fields parted by ';' and is passed on with '|', the same
            // mark by which the chosen line is split below.
            lista.replace(QLatin1Char(';'), QLatin1Char('|'));
            const QString elegida = PuertaPantallas().MantenimientoLista(
                QStringLiteral("Titulo=Selección de Numeros de Lote\r\nNumeroCampos=3\r\nDefinicionCampos=NumeroLote,"
                               "ftString,20;Cantidad,ftFloat,0;FechaCaducidad,ftDateTime,0\r\nModo=Consulta\r\n"),
                lista);
            // Only the first line of the answer counts. From "L01|12|" the lot L01 and the
            // quantity 12 are taken; an empty answer gives an empty first part and changes
            // nothing.
            const QStringList partes = elegida.section(QStringLiteral("\r\n"), 0, 0).split(QLatin1Char('|'));
            if (!partes.value(0).isEmpty()) {
                Table1->FieldByName(QStringLiteral("NumeroLote"))->SetAsString(partes.value(0));
                long double cantidad = 0;
                // The lot's quantity replaces the one in the movement only if it reads as a number
                // in the regional format; otherwise the lot number alone is set.
                if (fw::LeerNumeroRegional(partes.value(1), cantidad))
                    Table1->FieldByName(QStringLiteral("Cantidad"))->SetValue(double(cantidad));
            }
            return;
        }
        if (tabla.isEmpty())
            return;
        // A search without a result leaves the field as it was. Of the values returned, the last
        // one is taken as the code.
        const std::optional<QStringList> elegido = ServiciosBusqueda().BuscarEnTabla(tabla, 0, QString(), QString());
        if (elegido && !elegido->isEmpty())
            Table1->FieldByName(campo)->SetAsString(elegido->last());
    });
}

// ------------------------------------------------------------ grid and printing

void TfALMAMOVI::pbGrid_ZoomClick(QObject*)
{
    Proteger([this] {
        if (PanelGrid->isVisible()) {
            // The height is measured before hiding and kept in the window, since showing the grid
            // again adds it back to the frame.
            fAlturaGrid = PanelGrid->height();
            PanelGrid->hide();
            // Without a data source the hidden grid no longer follows the table, so moving through
            // the movements does not keep it working unseen.
            GridMovimientos->SetDataSource(nullptr);
            // The frame shrinks by the height of the grid but not below 200: from 700 with a grid
            // of 350 it goes to 350, and from 500 it stops at 200 instead of 150.
            if (QWidget* marco = parentWidget())
                marco->resize(marco->width(), qMax(200, marco->height() - fAlturaGrid));
            return;
        }
        PanelGrid->show();
        if (QWidget* marco = parentWidget())
            marco->resize(marco->width(), marco->height() + fAlturaGrid);
        GridMovimientos->SetDataSource(DataSource1);
        // The refresh reads the movements again for the grid just reconnected. It is limited to
        // browse state, so a record being edited or inserted is not disturbed.
        if (Table1->State() == TDataSetState::dsBrowse)
            Table1->Refresh();
    });
}

void TfALMAMOVI::pbImprimirClick(QObject*)
{
    Proteger([this] {
        // The right to print is asked under the listing's title, before its window is created;
        // without the data module nothing opens.
        if (!ModuloDatos
            || !ModuloDatos->AccesoProgramaAutorizado(TModuloDatos::CodigoUsuarioActual(), TituloListado(), QString()))
            return;
        QWidget* form = nullptr;
        // The form is returned through the second argument and stays null if the program was not
        // opened. With an empty table the listing may open, but there is no movement number to
        // hand over.
        ModuloDatos->LlamarPrograma(QStringLiteral("TfALMALDMO"), form, QStringLiteral("fALMALDMO"), QString());
        if (!form || TModuloDatos::EsTablaVacia(Table1))
            return;
        const QString numero = Table1->FieldByName(QStringLiteral("Numero"))->AsString();
        // The properties are set by name, so this window needs no header of the listing. The names
        // must match its Q_PROPERTY declarations: with a wrong one Qt just stores a dynamic
        // property and the range is not filled. Equal ends, such as 120 and 120, print that single
        // movement.
        form->setProperty("DesdeMovimiento", numero);
        form->setProperty("HastaMovimiento", numero);
    });
}
