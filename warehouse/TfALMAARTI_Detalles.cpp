// The item master: the tables that hang on an item, their grids, and the
// picture.
#include "warehouse/TfALMAARTI.h"

#include "common/masters/PaginasFicha.h"
#include "common/services/TfGENEINIC.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/format/Regional.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/TDBCheckBox.h"
#include "platform/widgets/TDBEdit.h"
#include "warehouse/ConsultasAlmacen_Interno.h"
#include "warehouse/TMDAlmacen.h"

#include <QAction>
#include <QFileDialog>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMetaObject>
#include <QPixmap>
#include <QPointer>
#include <QTabWidget>

using fw::dataset::TDataSet;
using fw::dataset::TDataSetState;
using fw::dataset::TField;

// Builds the detail tables of an item, keeps them ranged to the item on screen, fills their new
// lines and calculated columns, and loads, stores or removes the item's picture.
// CrearTablasDetalle has to run first, because the other methods use the tables it creates.
// ActualizarDetallesArticulo is the centre: it takes the item code from Table1, moves the detail
// ranges to it, then refreshes the stock views and the picture. Some values travel between events
// in members: what a BeforeInsert or BeforePost handler notes is read by the NewRecord or
// AfterPost handler that follows. The grid handlers put a line into edit through EditarFila before
// they write a chosen value.
TfALMAARTI::TDialogoImagen TfALMAARTI::DialogoAbrirImagen;

namespace tfAlmaArtiDetalles {

const QString kIdFoto = QStringLiteral("Foto");
const QString kNoExisteEquivalente = QStringLiteral("¡No existe el artículo equivalente!");
const QString kNoExisteEcologico = QStringLiteral("¡No existe el artículo ecológico!");

// A blank code returns an empty text without touching the database. This matters because the
// calculated columns call it for lines whose code has not been typed yet.
QString DescripcionArticulo(QObject* Propietario, const QString& Codigo)
{
    if (Codigo.isEmpty())
        return QString();
    return consultasAlmacen::Valor(Propietario, QStringLiteral("SELECT Descripcion FROM ARTICULO WHERE Codigo = ?"),
                                   {Codigo})
        .toString();
}

// A blank code counts as not existing and skips the query, so the BeforePost handlers that rely on
// this also refuse a line with no code.
bool ExisteArticuloDetalle(QObject* Propietario, const QString& Codigo)
{
    return !Codigo.isEmpty()
           && consultasAlmacen::Valor(Propietario, QStringLiteral("SELECT COUNT(*) FROM ARTICULO WHERE Codigo = ?"),
                                      {Codigo})
                      .toInt()
                  > 0;
}

} // namespace tfAlmaArtiDetalles

using tfAlmaArtiDetalles::DescripcionArticulo;

// ------------------------------------------------------------ tables

void TfALMAARTI::CrearTablasDetalle()
{
    using fw::dataset::TFieldKind;
    using fw::db::TColumnKind;
    // Each source is created with the form as its parent, so the form destroys it. AutoEdit is
    // switched on for every source made here.
    auto fuente = [this](const char* Nombre, TZRBTable* Tabla) {
        auto* f = new TZRBDataSource(this);
        f->setObjectName(QLatin1String(Nombre));
        f->SetDataSet(Tabla);
        f->AutoEdit = true;
        return f;
    };
    GATablas = NuevaTablaDetalle("GATablas", "GRANTAB");
    // The calculated columns added in this method are not stored in the tables. Each depends on
    // its table's CalcFields handler for a value, so a new one needs both the field here and its
    // calculation there.
    GATablas->CreateField(QStringLiteral("CategoriaGA"), TFieldKind::Calculated, TColumnKind::Text, 30);
    GATablas->CreateField(QStringLiteral("DescripcionGA"), TFieldKind::Calculated, TColumnKind::Text, 100);
    DSGATablas = fuente("DSGATablas", GATablas);
    Almacen = NuevaTablaDetalle("Almacen", "ALMACEN");
    Almacen->CreateField(QStringLiteral("StockExistencias"), TFieldKind::Calculated, TColumnKind::Float);
    DSAlmacen = fuente("DSAlmacen", Almacen);
    Tarifa = NuevaTablaDetalle("Tarifa", "TARIFA");
    DSTarifa = fuente("DSTarifa", Tarifa);
    DescArticulo = NuevaTablaDetalle("DescArticulo", "DESARTIC");
    DSDescArticulo = fuente("DSDescArticulo", DescArticulo);
    EqArticulo = NuevaTablaDetalle("EqArticulo", "EQVARTIC");
    EqArticulo->CreateField(QStringLiteral("DescripcionArticuloEq"), TFieldKind::Calculated, TColumnKind::Text, 40);
    DSEqArticulo = fuente("DSEqArticulo", EqArticulo);
    EcoArticulo = NuevaTablaDetalle("EcoArticulo", "ECOARTIC");
    // The size of 20 goes with the cut to 20 characters in EcoArticuloCalcFields; change both
    // together.
    EcoArticulo->CreateField(QStringLiteral("DescripcionArticuloEco"), TFieldKind::Calculated, TColumnKind::Text, 20);
    EcoArticulo->CreateField(QStringLiteral("PrecioArticuloEco"), TFieldKind::Calculated, TColumnKind::Float);
    DSEcoArticulo = fuente("DSEcoArticulo", EcoArticulo);
    Especificaciones = NuevaTablaDetalle("Especificaciones", "SPECTECD");
    DSEspecificaciones = fuente("DSEspecificaciones", Especificaciones);
}

// ------------------------------------------------------------ the item on screen

void TfALMAARTI::ActualizarDetallesArticulo()
{
    // The flag stops a nested call: something refreshed below may raise an event that asks for the
    // same refresh again.
    if (fActualizando || !Table1->Active())
        return;
    // The flag is cleared after Proteger returns. An early exit added to the work must therefore
    // stay inside the lambda, where a return leaves only the lambda and still reaches the reset.
    fActualizando = true;
    Proteger([this] {
        ActualizarTitulosLotes();
        // While an item is being inserted the code comes from CodigoArticulo(); in any other state
        // it is read from the record itself.
        const QString codigo = Table1->State() == TDataSetState::dsInsert
                                   ? CodigoArticulo()
                                   : Table1->FieldByName(QStringLiteral("Codigo"))->AsString();
        // Analysis groups and technical data lines are keyed by table name plus code, not by code
        // alone, so both ranges need this name.
        const QString tabla =
            ModuloDatos ? ModuloDatos->NombreTablaOriginal(Table1->TableName()) : QStringLiteral("ARTICULO");
        // A range that cannot be set leaves the grid as it was.
        auto rango = [](TZRBTable* Tabla, const QVariantList& Clave) {
            // A table that is closed or being edited keeps its present range, so a half-written
            // line is not disturbed by the refresh.
            if (!Tabla->Active() || EstadoEdicion(Tabla->State()))
                return;
            // The same key is given as start and end, which leaves only the rows with exactly that
            // key. With {codigo} equal to A100 the range runs from A100 to A100; for the two-part
            // keys both the table name and the code must match.
            fw::dataset::MejorEsfuerzo("ranging a detail table of the item", [&] { Tabla->SetRange(Clave, Clave); });
        };
        rango(GATablas, {tabla, codigo});
        QWidget* actual = PageControl1->currentWidget();
        // The last inventory date is looked up only while one of these four tabs is showing; on
        // other tabs the member keeps its earlier value. With no warehouse module or no item code
        // it becomes a null date.
        if (actual == TabVersiones || actual == TabLotes || actual == TabAlmacenes || actual == TabUbicaciones)
            FechaInventarioArticulo = MDAlmacen && !codigo.isEmpty()
                                          ? MDAlmacen->FechaUltimoInventario(codigo, TMDAlmacen::Hoy())
                                          : QDateTime();
        // The warehouse table is ranged only when its tab is in front, since each of its rows asks
        // for a stock figure in AlmacenCalcFields. Until then it keeps its previous range.
        if (actual == TabAlmacenes)
            rango(Almacen, {codigo});
        rango(Tarifa, {codigo});
        rango(DescArticulo, {codigo});
        rango(EqArticulo, {codigo});
        rango(EcoArticulo, {codigo});
        rango(Especificaciones, {tabla, codigo});
        if (actual == TabStocks)
            MostrarCantidadesStock();
        ActualizarVistasStock();
        CargarFoto();
        ColorStock();
    });
    fActualizando = false;
}

// The tab's title follows the serial number check box. If the page is not in the tab control,
// indexOf gives -1 and Qt ignores the call.
void TfALMAARTI::ActualizarTitulosLotes()
{
    const bool serie = CheckControlNumerosSerie->isChecked();
    PageControl1->setTabText(PageControl1->indexOf(TabLotes),
                             serie ? QStringLiteral("Números Serie") : QStringLiteral("Lotes"));
}

// Moves the grid to its first column, but through a queued call. The NewRecord handlers call this
// while the insert is still under way, so the move waits until control is back in the event loop.
// The QPointers become null if the form or the grid is destroyed in the meantime.
void TfALMAARTI::PrimeraColumna(TZRBDBGrid* Rejilla)
{
    QPointer<TfALMAARTI> yo(this);
    QPointer<TZRBDBGrid> rejilla(Rejilla);
    QMetaObject::invokeMethod(
        this,
        [yo, rejilla] {
            if (!yo || !rejilla || !rejilla->model() || rejilla->model()->rowCount() == 0)
                return;
            const QModelIndex actual = rejilla->currentIndex();
            // Without a valid current cell the row comes from FilaActual(), raised to 0 when
            // negative: -1 gives row 0, 3 stays 3.
            const int fila = actual.isValid() ? actual.row() : qMax(0, rejilla->FilaActual());
            yo->SeleccionarColumna(rejilla, 0);
            rejilla->selectionModel()->setCurrentIndex(rejilla->model()->index(fila, 0),
                                                       QItemSelectionModel::ClearAndSelect);
        },
        Qt::QueuedConnection);
}

// Puts the table into edit and tells whether it got there. In browse state an empty table gets a
// new line, because there is no row to edit, and any other table edits its current row; a table
// already being edited is left as it is. An EAbort raised on the way means false, while other
// exceptions pass on to the caller.
bool TfALMAARTI::EditarFila(TZRBTable* Tabla)
{
    try {
        if (Tabla->State() == TDataSetState::dsBrowse) {
            if (TModuloDatos::EsTablaVacia(Tabla))
                Tabla->Append();
            else
                Tabla->Edit();
        }
    } catch (const fw::dataset::EAbort&) {
        return false;
    }
    return Editando(Tabla);
}

// ------------------------------------------------------------ warehouses

void TfALMAARTI::AlmacenBeforeInsert(QObject*)
{
    // The position has to be noted before the insert, because in AlmacenNewRecord the current
    // record is already the new one. Without a data module it is left empty, which turns
    // duplication off there.
    fPosicionAlmacen = ModuloDatos ? ModuloDatos->PosicionActual(Almacen) : QString();
}

void TfALMAARTI::AlmacenNewRecord(QObject*)
{
    Almacen->FieldByName(QStringLiteral("CodigoArticulo"))->SetAsString(CodigoArticulo());
    // The caption of the button is what tells a plain add from an add with duplication, so
    // changing that text changes the behaviour here. The source row is the one noted in
    // AlmacenBeforeInsert.
    if (Agregar->text() == TituloAgregarConDuplicacion() && ModuloDatos && !fPosicionAlmacen.isEmpty())
        ModuloDatos->AgregarConDuplicacion(Almacen, fPosicionAlmacen);
    PrimeraColumna(DBGridAlmacenes);
}

void TfALMAARTI::AlmacenCalcFields(QObject*)
{
    const QString articulo = Almacen->FieldByName(QStringLiteral("CodigoArticulo"))->AsString();
    const QString almacen = Almacen->FieldByName(QStringLiteral("CodigoAlmacen"))->AsString();
    // The stock is worked out for each row as it is calculated, and is 0 when there is no
    // warehouse module or the row has no item code yet.
    Almacen->FieldByName(QStringLiteral("StockExistencias"))
        ->SetValue(MDAlmacen && !articulo.isEmpty() ? MDAlmacen->StockAlmacen(articulo, almacen) : 0.0);
}

void TfALMAARTI::VerDetalleLotesAlmacenClick(QObject*)
{
    Proteger([this] {
        if (!MDAlmacen || TModuloDatos::EsTablaVacia(Almacen))
            return;
        const QString almacen = Almacen->FieldByName(QStringLiteral("CodigoAlmacen"))->AsString();
        QString lista = MDAlmacen->ListaNumerosLote(almacen, CodigoArticulo(), QString(), 0, QString());
        // The list arrives with semicolons and is handed on with bars in their place. In the
        // parameters below, line breaks separate the settings, semicolons the field definitions,
        // and commas the name, type and size of a field. NumeroCampos has to agree with the number
        // of definitions, three here.
        lista.replace(QLatin1Char(';'), QLatin1Char('|'));
        const QString parametros =
            QStringLiteral("Titulo=Detalle de Lotes en el Almacén ") + almacen
            + QStringLiteral("\r\nNumeroCampos=3\r\nDefinicionCampos=NumeroLote,ftString,20;"
                             "Cantidad,ftFloat,0;FechaCaducidad,ftDateTime,0\r\nModo=Consulta\r\n");
        PuertaPantallas().MantenimientoLista(parametros, lista);
    });
}

// ------------------------------------------------------------ tariffs

void TfALMAARTI::TarifaBeforeInsert(QObject*)
{
    // The next number after the item's highest tariff (the table is ranged
    // to the item).
    Tarifa->Last();
    // The number is kept in a member because TarifaNewRecord runs when the cursor has already left
    // the last row. Tariffs 1, 2 and 5 give 6: gaps are not filled. An item without tariffs starts
    // at 1. This relies on the table's order putting the highest number last.
    fContadorTarifas =
        TModuloDatos::EsTablaVacia(Tarifa) ? 1 : Tarifa->FieldByName(QStringLiteral("NumeroTarifa"))->AsInteger() + 1;
}

void TfALMAARTI::TarifaNewRecord(QObject*)
{
    Tarifa->FieldByName(QStringLiteral("CodigoArticulo"))->SetAsString(CodigoArticulo());
    // Uses the number prepared in TarifaBeforeInsert, so the two handlers must stay connected as a
    // pair.
    Tarifa->FieldByName(QStringLiteral("NumeroTarifa"))->SetValue(fContadorTarifas);
    Tarifa->FieldByName(QStringLiteral("RedondeoA"))->SetValue(0);
    Tarifa->FieldByName(QStringLiteral("AplicarIVA"))->SetAsString(QStringLiteral("NO"));
    Tarifa->FieldByName(QStringLiteral("RecalculoTarifaAuto"))->SetAsString(QStringLiteral("NO"));
    // The empty date: no limit.
    Tarifa->FieldByName(QStringLiteral("DesdeFecha"))->Clear();
    Tarifa->FieldByName(QStringLiteral("HastaFecha"))->Clear();
    PrimeraColumna(DBGridTarifa);
}

void TfALMAARTI::TarifaBeforePost(QObject*)
{
    // By the time AfterPost runs the table is no longer in its insert state, so the state is saved
    // here while it still tells an insert from an edit.
    fEstadoTarifa = Tarifa->State();
}

void TfALMAARTI::TarifaAfterPost(QObject*)
{
    // Only a newly inserted tariff causes a refresh; posting a change to an existing one does not.
    if (fEstadoTarifa == TDataSetState::dsInsert && ModuloDatos)
        ModuloDatos->RefrescarTabla(Tarifa, QString());
}

// ------------------------------------------------------------ descriptions by language

void TfALMAARTI::DescArticuloNewRecord(QObject*)
{
    DescArticulo->FieldByName(QStringLiteral("CodigoArticulo"))->SetAsString(CodigoArticulo());
    PrimeraColumna(DBGridDescArticulo);
}

void TfALMAARTI::DBGridDescArticuloEditButtonClick(QObject*)
{
    Proteger([this] {
        if (!EditarFila(DescArticulo))
            return;
        const QString titulo =
            QStringLiteral("Idioma ") + DescArticulo->FieldByName(QStringLiteral("Idioma"))->AsString()
            + QStringLiteral(" - Artículo ") + CodigoArticulo() + QStringLiteral(" - Descripción Ampliada");
        // No returned value leaves the field as it was. A returned empty text is different: it is
        // written and blanks the description.
        if (const std::optional<QString> texto = ServiciosBusqueda().VisualizarAsignarCampoTexto(
                DescArticulo, titulo, QStringLiteral("DescripcionAmpliada")))
            DescArticulo->FieldByName(QStringLiteral("DescripcionAmpliada"))->SetAsString(*texto);
    });
}

// ------------------------------------------------------------ equivalent and eco-tax items

void TfALMAARTI::EqArticuloNewRecord(QObject*)
{
    EqArticulo->FieldByName(QStringLiteral("CodigoArticulo"))->SetAsString(CodigoArticulo());
    // The order of preference comes from the line counter of the data module; without that module
    // the line gets 1.
    const int siguiente = ModuloDatos ? ModuloDatos->ContadorLinea(EqArticulo, 1, -1, -1) : 1;
    EqArticulo->FieldByName(QStringLiteral("OrdenPreferencia"))->SetValue(siguiente);
    PrimeraColumna(DBGridEqArticulo);
}

void TfALMAARTI::EqArticuloBeforePost(QObject*)
{
    // Refuses a line whose equivalent code is blank or not found among the items. The warning has
    // to come before Abort, which leaves the handler by raising an exception and so stops the
    // post.
    if (!tfAlmaArtiDetalles::ExisteArticuloDetalle(
            this, EqArticulo->FieldByName(QStringLiteral("CodigoArticuloEq"))->AsString())) {
        MensajeAviso(tfAlmaArtiDetalles::kNoExisteEquivalente);
        fw::dataset::Abort();
    }
}

void TfALMAARTI::EqArticuloCalcFields(QObject*)
{
    EqArticulo->FieldByName(QStringLiteral("DescripcionArticuloEq"))
        ->SetAsString(
            DescripcionArticulo(this, EqArticulo->FieldByName(QStringLiteral("CodigoArticuloEq"))->AsString()));
}

void TfALMAARTI::DBGridEqArticuloDblClick(QObject*)
{
    Proteger([this] {
        if (!EditarFila(EqArticulo))
            return;
        const std::optional<QStringList> elegido =
            ServiciosBusqueda().BuscarEnTabla(QStringLiteral("ARTICULO"), 0, QString(), QString());
        // The code is taken from the last element of the chosen list. The empty test must stay in
        // front of last(), which needs at least one element. When nothing is chosen, the line
        // remains in edit with its code unchanged.
        if (elegido && !elegido->isEmpty())
            EqArticulo->FieldByName(QStringLiteral("CodigoArticuloEq"))->SetAsString(elegido->last());
    });
}

void TfALMAARTI::EcoArticuloNewRecord(QObject*)
{
    EcoArticulo->FieldByName(QStringLiteral("CodigoArticulo"))->SetAsString(CodigoArticulo());
    PrimeraColumna(DBArticuloEco);
}

void TfALMAARTI::EcoArticuloBeforePost(QObject*)
{
    // Works like the check on equivalents: a blank or unknown code stops the post after the
    // warning.
    if (!tfAlmaArtiDetalles::ExisteArticuloDetalle(
            this, EcoArticulo->FieldByName(QStringLiteral("CodigoArticuloEco"))->AsString())) {
        MensajeAviso(tfAlmaArtiDetalles::kNoExisteEcologico);
        fw::dataset::Abort();
    }
}

void TfALMAARTI::EcoArticuloCalcFields(QObject*)
{
    const QString eco = EcoArticulo->FieldByName(QStringLiteral("CodigoArticuloEco"))->AsString();
    // The text is cut to the 20 characters given to this field in CrearTablasDetalle.
    EcoArticulo->FieldByName(QStringLiteral("DescripcionArticuloEco"))
        ->SetAsString(DescripcionArticulo(this, eco).left(20));
    // The price of tariff 1 of the eco-tax item; empty when it has none.
    const QVariant precio =
        eco.isEmpty()
            ? QVariant()
            : consultasAlmacen::Valor(
                this, QStringLiteral("SELECT Precio FROM TARIFA WHERE CodigoArticulo = ? AND NumeroTarifa = 1"), {eco});
    TField* campo = EcoArticulo->FieldByName(QStringLiteral("PrecioArticuloEco"));
    // Keeps a missing price apart from a price of zero: a stored 0 is shown as 0, whereas a
    // missing tariff or a null price leaves the column empty.
    if (precio.isValid() && !precio.isNull())
        campo->SetValue(consultasAlmacen::Numero(precio));
    else
        campo->Clear();
}

void TfALMAARTI::DBArticuloEcoDblClick(QObject*)
{
    Proteger([this] {
        if (!EditarFila(EcoArticulo))
            return;
        const std::optional<QStringList> elegido =
            ServiciosBusqueda().BuscarEnTabla(QStringLiteral("ARTICULO"), 0, QString(), QString());
        if (elegido && !elegido->isEmpty())
            EcoArticulo->FieldByName(QStringLiteral("CodigoArticuloEco"))->SetAsString(elegido->last());
    });
}

// ------------------------------------------------------------ technical data lines

void TfALMAARTI::EspecificacionesNewRecord(QObject*)
{
    // The table name and the item code together must equal the key used for the range in
    // ActualizarDetallesArticulo. With any other pair the new line would fall outside the range
    // and not appear under the item.
    Especificaciones->FieldByName(QStringLiteral("NombreTabla"))
        ->SetAsString(ModuloDatos ? ModuloDatos->NombreTablaOriginal(Table1->TableName()) : QStringLiteral("ARTICULO"));
    Especificaciones->FieldByName(QStringLiteral("ClaveTabla"))->SetAsString(CodigoArticulo());
    const int linea = ModuloDatos ? ModuloDatos->ContadorLinea(Especificaciones, 1, 1, 8999) : 1;
    Especificaciones->FieldByName(QStringLiteral("Linea"))->SetValue(linea);
    PrimeraColumna(DBGridEspecificaciones);
}

void TfALMAARTI::DBGridEspecificacionesColExit(QObject*)
{
    if (!Editando(Especificaciones))
        return;
    // Leaving a cell is checked only during an edit. When the value is not valid the grid goes
    // back to column 1, the one whose double click looks up the specification code.
    if (!ValidarCampo(DBGridEspecificaciones))
        SeleccionarColumna(DBGridEspecificaciones, 1);
}

void TfALMAARTI::DBGridEspecificacionesDblClick(QObject*)
{
    Proteger([this] {
        const QModelIndex actual = DBGridEspecificaciones->currentIndex();
        // The search belongs to column 1, the second one since Qt counts from 0. The test comes
        // before EditarFila so that a double click elsewhere does not start an edit or append a
        // line. With no current cell, as in an empty grid, the search goes ahead.
        if (actual.isValid() && actual.column() != 1)
            return;
        if (!EditarFila(Especificaciones))
            return;
        const std::optional<QStringList> elegido =
            ServiciosBusqueda().BuscarEnTabla(QStringLiteral("CODSPECT"), 0, QString(), QString());
        if (elegido && !elegido->isEmpty())
            Especificaciones->FieldByName(QStringLiteral("CodigoEspecificacion"))->SetAsString(elegido->last());
    });
}

void TfALMAARTI::DBGridEspecificacionesEditButtonClick(QObject*)
{
    Proteger([this] {
        if (!EditarFila(Especificaciones))
            return;
        const QString titulo = QStringLiteral("Especificación Técnica ")
                               + Especificaciones->FieldByName(QStringLiteral("CodigoEspecificacion"))->AsString()
                               + QStringLiteral(" - Descripción Ampliada");
        // As with the descriptions by language, the field is written only when a text comes back.
        if (const std::optional<QString> texto = ServiciosBusqueda().VisualizarAsignarCampoTexto(
                Especificaciones, titulo, QStringLiteral("DescripcionAmpliada")))
            Especificaciones->FieldByName(QStringLiteral("DescripcionAmpliada"))->SetAsString(*texto);
    });
}

// ------------------------------------------------------------ analysis groups

void TfALMAARTI::GATablasNewRecord(QObject*)
{
    fGruposAnalisis->NuevoRegistro();
}

void TfALMAARTI::GATablasCalcFields(QObject*)
{
    fGruposAnalisis->CalcularCampos();
}

void TfALMAARTI::DBGridGADblClick(QObject*)
{
    fGruposAnalisis->DobleClic();
}

void TfALMAARTI::SeleccionMultipleDeGAClick(QObject*)
{
    // Switching multiple selection needs no write permission, unlike the copy and removal of
    // groups below, which check it first.
    fGruposAnalisis->AlternarSeleccionMultiple();
}

void TfALMAARTI::CopiarGAsAOtrosRegistrosClick(QObject*)
{
    if (!SinDerechoEscritura())
        fGruposAnalisis->CopiarEnRegistros();
}

void TfALMAARTI::EliminarGAsEnRegistrosClick(QObject*)
{
    if (!SinDerechoEscritura())
        fGruposAnalisis->EliminarEnRegistros();
}

// ------------------------------------------------------------ picture

void TfALMAARTI::CargarFoto()
{
    // The code stays empty for a closed or empty table and for an item still being inserted. No
    // picture is then read, and the one from the previous item is cleared from the screen.
    const QString codigo =
        Table1->Active() && Table1->State() != TDataSetState::dsInsert && !TModuloDatos::EsTablaVacia(Table1)
            ? Table1->FieldByName(QStringLiteral("Codigo"))->AsString()
            : QString();
    QImage imagen;
    if (!codigo.isEmpty() && ModuloDatos)
        ModuloDatos->GetFotoEnBLOBTAB(ModuloDatos->NombreTablaOriginal(Table1->TableName()), codigo,
                                      tfAlmaArtiDetalles::kIdFoto, imagen);
    // The picture is fitted into the panel less 6 pixels each way, never into less than 60, and
    // keeps its proportions. A panel of 206 by 156 gives a box of 200 by 150, where a square
    // picture ends up 150 by 150; a panel 50 wide still counts as 60.
    if (imagen.isNull())
        Foto->clear();
    else
        Foto->setPixmap(QPixmap::fromImage(imagen).scaled(
            QSize(qMax(60, PanelFoto->width() - 6), qMax(60, PanelFoto->height() - 6)), Qt::KeepAspectRatio,
            Qt::SmoothTransformation));
    // GuardarFoto reads this property after reloading to learn whether a picture was found, so it
    // must be set on every load.
    Foto->setProperty("TieneFoto", !imagen.isNull());
}

// Stores the file as the picture of the current item, or removes the picture when the name is
// empty. It needs an existing item with a code and returns false without one, so an item being
// inserted cannot receive a picture yet.
bool TfALMAARTI::GuardarFoto(const QString& Archivo)
{
    if (!ModuloDatos || !Table1->Active() || TModuloDatos::EsTablaVacia(Table1)
        || Table1->State() == TDataSetState::dsInsert)
        return false;
    const QString codigo = Table1->FieldByName(QStringLiteral("Codigo"))->AsString();
    if (codigo.isEmpty())
        return false;
    // The stored picture is replaced in one step; an empty name removes it.
    QImage imagen;
    // The image passed is a null one; the picture is identified by the file name, cut to 260
    // characters.
    ModuloDatos->SetFotoEnBLOBTAB(ModuloDatos->NombreTablaOriginal(Table1->TableName()), codigo, &imagen,
                                  Archivo.left(260));
    CargarFoto();
    // Storing counts as done only if the reload just made found a picture. A removal returns true
    // without that test.
    return Archivo.isEmpty() || Foto->property("TieneFoto").toBool();
}

void TfALMAARTI::SoltarArchivos(const QStringList& Archivos)
{
    // Only the first dropped file is used, since an item shows one picture. The list is tested for
    // being empty before first() is called on it.
    if (!Archivos.isEmpty() && !SinDerechoEscritura())
        Proteger([&] { GuardarFoto(Archivos.first()); });
}

void TfALMAARTI::Examinar1Click(QObject*)
{
    Proteger([this] {
        if (SinDerechoEscritura())
            return;
        QString archivo;
        // When DialogoAbrirImagen is set it takes the place of the system dialog. Otherwise the
        // dialog opens only if there is a user to answer it; without one the name stays empty and
        // nothing changes.
        if (DialogoAbrirImagen) {
            archivo = DialogoAbrirImagen(this, FiltroImagenes());
        } else if (!fw::ui::TMessageService::SinUsuario()) {
            archivo = QFileDialog::getOpenFileName(
                this, QStringLiteral("Examinar archivos de imagen"), QString(),
                QStringLiteral("Archivos de Imagen (*.BMP *.JPG *.JPEG *.PNG *.bmp *.jpg *.jpeg *.png)"));
        }
        // This test is essential: a cancelled dialog gives an empty name, and GuardarFoto takes an
        // empty name as an order to remove the stored picture.
        if (!archivo.isEmpty())
            GuardarFoto(archivo);
    });
}

void TfALMAARTI::BorrarlaImgen1Click(QObject*)
{
    Proteger([this] {
        if (SinDerechoEscritura())
            return;
        // The control is reset first; GuardarFoto then removes the stored picture and reloads, so
        // the screen ends up showing what is really stored.
        TModuloDatos::InicializaCampoControl(Foto);
        GuardarFoto(QString());
    });
}
