// The order window's lines: the grid, a new line, the confirmations before
// a line is edited, the line checks as a column or the grid is left and
// before a save, the pricing, the lines by optimal-lot ranges, what saving
// and deleting a line sets going, and how the lines are drawn.
#include "sales/TfPEDIPEDI.h"

#include "common/services/Aspecto.h"
#include "common/services/TfGENEINIC.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"
#include "purchasing/RejillaDocumentoCompra.h"
#include "sales/DocumentosVenta.h"
#include "sales/TMDFacturacion.h"
#include "sales/TMDOfertas.h"
#include "sales/TMDPedidos.h"
#include "warehouse/FuncionesPedidos.h"
#include "warehouse/TMDAlmacen.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <cmath>

using fw::dataset::TDataSet;
using fw::dataset::TDataSetState;
using fw::dataset::TField;

namespace tfPediPediLineas {

// Value of MotivoGrabacion while the lines change because of the order's header. ValidarLinea then
// passes the line without checks, and Table2AfterDelete skips its recalculations.
const QString kModificacionCabeceraPed = QStringLiteral("ModificacionCabecera");
// Value of MotivoGrabacion while GenerarLineaRangosLoteOptimo writes its lines. Table2BeforePost
// lets them through unchecked, and Table2AfterPost does not move the grid to each one.
const QString kLoteOptimoPed = QStringLiteral("GenerarLineaRangosLoteOptimo");

double NumeroLin(const QVariant& v)
{
    return fw::db::NumeroDeValor(v);
}

// Gives the first column of the first row the query returns. The answer is an invalid QVariant
// when there is no connection or no row, and the delete code relies on that: it calls isValid() to
// learn whether a row exists.
QVariant ValorLin(const QString& Sql, const QVariantList& Valores)
{
    QVariant r;
    bool leido = false;
    if (fw::db::TDbConnection* c = TMDPedidos::Conexion())
        c->ReadRows(Sql, Valores, 1, [&](const QVariant* v) {
            // The callback runs once per row, so the flag keeps the first value when a query
            // returns several.
            if (!leido)
                r = v[0];
            leido = true;
        });
    return r;
}

// An optimal lot below one is no lot at all.
double LoteOptimoLin(const QString& Articulo)
{
    const double lote = NumeroLin(ValorLin(QStringLiteral("SELECT LoteOptimo FROM ARTICULO WHERE Codigo = ?"), {Articulo}));
    // 0 stands for "no lot" in what follows: CantidadPrecioLin then returns the quantity as it is,
    // and GenerarLineaRangosLoteOptimo does not split the total.
    return lote >= 1 ? lote : 0;
}

// The quantity a line is priced at: one lot when it holds whole lots.
double CantidadPrecioLin(double Cantidad, double Lote)
{
    // This test also keeps the remainder below from dividing by zero, since a lot under 1 would
    // truncate to 0.
    if (Lote < 1)
        return Cantidad;
    const auto lotes = static_cast<long long>(std::trunc(Lote));
    // With a lot of 50, a quantity of 150 leaves no remainder and is priced as 50, while 120
    // leaves 20 and is priced as 120. The remainder is taken on truncated numbers, but the value
    // returned is the lot or the quantity untouched.
    return static_cast<long long>(std::trunc(Cantidad)) % lotes == 0 ? Lote : Cantidad;
}

} // namespace tfPediPediLineas

using namespace tfPediPediLineas;

// Builds the lines' table first, then its calculated field, then the grid whose columns name those
// fields, and last the handlers and the popup menu. PendienteEnviarLinea has to exist before the
// grid shows it and before Table2CalcFields writes to it.
void TfPEDIPEDI::CrearLineas()
{
    CrearTablaLineas(QStringLiteral("LPEDIDO"), QStringLiteral("NumeroRegistro"));
    // Calculated, so it is not a column of LPEDIDO: Table2CalcFields fills it. Table2BeforeEdit
    // and ColorTextoLinea compare it with Cantidad to tell a partly shipped line.
    Table2->CreateField(QStringLiteral("PendienteEnviarLinea"), fw::dataset::TFieldKind::Calculated,
                        fw::db::TColumnKind::Float);
    AbrirTablasAuxiliares({"ECOARTIC", "TARIFA", "CLIEARTI", "LALBARAN", "ALBARAN", "PARAFACT", "PARAPEDI", "OFERTA",
                           "LOFERTA", "SERIE", "COBRO", "DIRCCION"});
    QWidget* panel = CrearRejillaLineas();
    fw::ui::TColumn ampliada = ColumnaLinea("DescripcionAmpliada", QStringLiteral("..."), 30);
    ampliada.ButtonStyle = fw::ui::TColumnButtonStyle::cbsEllipsis;
    fw::ui::TColumn estado = ColumnaLinea("Estado", QStringLiteral("Estado"), 80);
    estado.PickList = TMDPedidos::EstadosLinea();
    fw::ui::TColumn comision = ColumnaLinea("TipoComision", QStringLiteral("Tipo Comisión"), 110);
    comision.PickList = {QStringLiteral("Porcentaje"), QStringLiteral("Importe por Cantidad"),
                         QStringLiteral("Importe Fijo")};
    Rejilla->SetColumns({ColumnaLinea("CodigoArticulo", QStringLiteral("Artículo"), 120),
                         ColumnaLinea("Version", QStringLiteral("Versión"), 60),
                         ColumnaLinea("Descripcion", QStringLiteral("Descripción"), 220),
                         ampliada,
                         ColumnaLinea("Cantidad", QStringLiteral("Cantidad"), 90),
                         ColumnaLinea("PendienteEnviarLinea", QStringLiteral("Pdte.Enviar"), 70, true),
                         ColumnaLinea("FechaEntregaJIT", QStringLiteral("F.Entrega JIT"), 80),
                         ColumnaLinea("FechaEntrega", QStringLiteral("F. Entrega"), 80),
                         ColumnaLinea("Precio", QStringLiteral("Precio"), 80),
                         ColumnaLinea("Dto1", QStringLiteral("%Dto1"), 50),
                         ColumnaLinea("Dto2", QStringLiteral("%Dto2"), 50),
                         ColumnaLinea("Dto3", QStringLiteral("%Dto3"), 50),
                         ColumnaLinea("Importe", QStringLiteral("Importe"), 90),
                         estado,
                         ColumnaLinea("PorcentajeIVA", QStringLiteral("%IVA"), 50),
                         ColumnaLinea("PorcentajeRgo", QStringLiteral("%Rgo"), 50),
                         comision,
                         ColumnaLinea("Comision", QStringLiteral("Comisión"), 60),
                         ColumnaLinea("SuLineaPedido", QStringLiteral("S/L.Pedido"), 80),
                         ColumnaLinea("NumeroOrden", QStringLiteral("OF"), 60, true),
                         ColumnaLinea("NumeroOferta", QStringLiteral("Nº Oferta"), 60, true),
                         ColumnaLinea("LineaOferta", QStringLiteral("Lin. Of."), 50, true),
                         ColumnaLinea("Observaciones", QStringLiteral("Observaciones"), 150),
                         ColumnaLinea("CodigoPromocion", QStringLiteral("C.Promoción"), 90)});
    DisposicionCliente()->addWidget(panel, 1);
    Rejilla->OnEstiloFila = [this](TDataSet& Lineas) {
        fw::ui::TDBGrid::TEstiloFila estilo;
        estilo.Texto = ColorTextoLinea(Lineas);
        // The background depends on the line's number alone, while the text colour comes from the
        // line's state, so the two can be changed separately.
        estilo.Fondo = fw::ventas::ColorFondoLineaEco(Lineas.FieldByName(QStringLiteral("Linea"))->AsInteger());
        return estilo;
    };
    // The quantity with its unit, right-aligned at the cell's top.
    Rejilla->OnTextoCelda = [this](TDataSet& Lineas, const TField& Campo) -> QString {
        if (Campo.FieldName().compare(QLatin1String("Cantidad"), Qt::CaseInsensitive) != 0)
            return QString();
        return TextoCantidadLinea(Lineas);
    };
    ImportesRejillaEnMoneda();
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    VerDetalleCantidadEnviada1 = PopupMenu1->addAction(QStringLiteral("Ver &Detalle de Cantidad Enviada"));
    VerDetalleCantidadEnviada1->setObjectName(QStringLiteral("VerDetalleCantidadEnviada1"));
    connect(VerDetalleCantidadEnviada1, &QAction::triggered, this, [this] {
        // An empty table has no current line whose number could be passed on, so the menu entry
        // does nothing.
        if (!TModuloDatos::EsTablaVacia(Table2))
            Proteger([this] {
                TMDPedidos::VerDetalledeCantidadEnviada(NumeroRegistroActual(),
                                                        Table2->FieldByName(QStringLiteral("Linea"))->AsInteger());
            });
    });
    VerDetalleCantidadPedida1 = PopupMenu1->addAction(QStringLiteral("Ver Detalle de Cantidad Pedida a Proveedor"));
    VerDetalleCantidadPedida1->setObjectName(QStringLiteral("VerDetalleCantidadPedida1"));
    connect(VerDetalleCantidadPedida1, &QAction::triggered, this, [this] {
        if (!TModuloDatos::EsTablaVacia(Table2))
            Proteger([this] {
                TMDPedidos::VerDetalledeCantidadPedidaaProveedor(
                    NumeroRegistroActual(), Table2->FieldByName(QStringLiteral("Linea"))->AsInteger());
            });
    });
    Rejilla->SetPopupMenu(PopupMenu1);
    Rejilla->OnEnter = [this](fw::ui::TDBGrid&) { DBGrid1Enter(Rejilla); };
    // Leaving for the cancel button is no leaving (DBGrid1Exit).
    Rejilla->OnExit = [this](fw::ui::TDBGrid&) { DBGrid1Exit(Rejilla); };
    // Every change of a priced field is noted for the pricing, and an
    // amount typed is kept as typed.
    connect(DataSource2, &fw::dataset::TDataSource::DataChange, this, [this](TField* Campo) {
        // The version list follows the line's article.
        if (Campo && Campo->FieldName().compare(QLatin1String("CodigoArticulo"), Qt::CaseInsensitive) == 0)
            Proteger([this] { CargarVersionesArticulo(); });
        // A notice without a field says nothing about which value changed, and a change outside an
        // edit is not the user's work on a line. Neither is noted, so neither sets off the
        // pricing.
        if (Campo && EditandoLineas())
            AnotarCambioLinea(*Campo, CamposPrecioLinea());
    });
}

// ------------------------------------------------------------ a new line

void TfPEDIPEDI::Table2BeforeInsert(QObject*)
{
    // The position has to be taken here, before the insert moves the cursor to the new record.
    // Table2NewRecord hands it to AgregarConDuplicacion as the line to copy from.
    if (ModuloDatos)
        PosicionRegistroDuplicacion = ModuloDatos->PosicionActual(Table2);
    // The number chosen here is kept in ContadorLineas, written by Table2NewRecord and written
    // again by Table2BeforePost. Without ModuloDatos it starts at 1. The line numbers an order can
    // use run from 1 to 8999, so 8999 is still accepted and 9000 stops the insert.
    ContadorLineas = ModuloDatos ? ModuloDatos->ContadorLinea(Table2, 1, 1, 8999) : 1;
    if (ContadorLineas > 8999) {
        // Numbers from 9000 up are the eco-tax lines'.
        MensajeAviso(textosPedidoCliente::kSinMasLineas);
        fw::dataset::Abort();
    }
}

// Fills a new line in a fixed order: the copy of the earlier line first, if the button asks for
// one, then the order's key, the line number and the state. The later writes replace what the copy
// brought, which would otherwise repeat the source line's key.
void TfPEDIPEDI::Table2NewRecord(QObject*)
{
    if (Agregar->text() == TituloAgregarConDuplicacion() && ModuloDatos)
        ModuloDatos->AgregarConDuplicacion(Table2, PosicionRegistroDuplicacion);
    Table2->FieldByName(QStringLiteral("NumeroRegistro"))->SetAsInteger(NumeroRegistroActual());
    Table2->FieldByName(QStringLiteral("Linea"))->SetAsInteger(ContadorLineas);
    Table2->FieldByName(QStringLiteral("Estado"))->SetAsString(TMDPedidos::Parametro(QStringLiteral("SituacionPedido")));
    for (const char* campo : {"CodigoCliente", "Fecha"}) {
        const TField* f = Table1->FieldByName(QLatin1String(campo));
        // An empty header field is not copied, so the line keeps whatever it already has there.
        if (!f->IsNull())
            Table2->FieldByName(QLatin1String(campo))->SetValue(f->Value());
    }
    // Forgetting comes after the fills above, so that values set by the window do not count as
    // changes typed by the user and do not make CalculoLineaPedido price the line. Clearing
    // CodigoArticuloAnterior lets the optimal-lot question be asked again for this line.
    CodigoArticuloAnterior.clear();
    CamposModificados.clear();
    OlvidarImporteLineaTecleado();
    DatosAnteriores2.clear();
    MostrarStocksLinea();
}

// Prepares an edit and gives the user the chance to refuse it. The questions are independent and
// come one after another, so a line with a works order and a promotion asks twice, and a single NO
// stops the edit.
void TfPEDIPEDI::Table2BeforeEdit(QObject*)
{
    OlvidarImporteLineaTecleado();
    // ValidarLinea compares the article with this snapshot to learn whether it was changed, so it
    // has to be taken before any field is touched.
    if (ModuloDatos)
        DatosAnteriores2 = ModuloDatos->GuardaValoresAnterioresRegistro(Table2);
    ClaveAnterior2 = {NumeroRegistroActual(), Table2->FieldByName(QStringLiteral("Linea"))->Value()};
    const auto preguntar = [](const QString& Texto) {
        QString respuesta;
        // NO is passed as the default answer, and only an answer of exactly NO aborts.
        MensajeConfirmacion(Texto, QStringLiteral("NO"), respuesta);
        if (respuesta == QLatin1String("NO"))
            fw::dataset::Abort();
    };
    if (Table2->FieldByName(QStringLiteral("Estado"))->AsString().trimmed() == QLatin1String("Terminado"))
        preguntar(QStringLiteral("La línea de pedido está completamente servida. ¿Desea continuar en cualquier caso?"));
    if (Table2->FieldByName(QStringLiteral("NumeroOrden"))->AsInteger() != 0)
        preguntar(QStringLiteral("¡La línea tiene una OF asociada!. ¿Desea continuar con la edición?"));
    if (!Table2->FieldByName(QStringLiteral("CodigoPromocion"))->AsString().trimmed().isEmpty())
        preguntar(QStringLiteral(
            "La línea de pedido tiene una promoción aplicada. ¿Desea continuar en cualquier caso?"));
    // The small margin keeps rounding in the two floating-point numbers from passing for a
    // shipment. A quantity of 100 with 60 pending asks; 100 with 100 pending does not.
    if (Table2->FieldByName(QStringLiteral("Cantidad"))->AsFloat()
        > Table2->FieldByName(QStringLiteral("PendienteEnviarLinea"))->AsFloat() + 0.0000001)
        preguntar(QStringLiteral("La línea se ha servido parcialmente. ¿Desea continuar en cualquier caso?"));
}

// The cancelled changes must not be taken for changes of the next line edited, which would be
// priced again because of them.
void TfPEDIPEDI::Table2AfterCancel(QObject*)
{
    CamposModificados.clear();
    OlvidarImporteLineaTecleado();
}

void TfPEDIPEDI::Table2AfterScroll(QObject*)
{
    MostrarStocksLinea();
    Proteger([this] { CargarVersionesArticulo(); });
}

void TfPEDIPEDI::Table2CalcFields(QObject*)
{
    // While a line is checked the column waits; otherwise a line's page of
    // pending quantities is read once, in one statement, and kept until the
    // lines are read again or one is saved or deleted.
    fw::db::TDbConnection* c = TMDPedidos::Conexion();
    // ValidarLinea raises fValidando for the length of its checks. Field writes made there can
    // recalculate the record, and the pending quantity is not looked up again for each of them.
    if (fValidando || !c)
        return;
    const int numero = NumeroRegistroActual();
    // The cache is asked for one line, and the function passed with it reads a whole range of line
    // numbers, Desde to Hasta, when the cache needs it. Drawing the grid therefore does not cost a
    // query per row.
    const double pendiente =
        fPaginaPendientes.Valor(numero, Table2->FieldByName(QStringLiteral("Linea"))->AsInteger(),
                                [c, numero](int Desde, int Hasta) {
                                    return fw::funciones::CantidadesPteEnviarPedido(*c, numero, Desde, Hasta);
                                });
    Table2->FieldByName(QStringLiteral("PendienteEnviarLinea"))->SetAsFloat(pendiente);
}

// Has to run whenever stored lines change. Table2AfterPost and Table2AfterDelete call it before
// anything else, because the recalculations and refreshes that follow would otherwise show the
// pending quantities read earlier.
void TfPEDIPEDI::OlvidarDatosRejilla()
{
    fPaginaPendientes.Olvidar();
}

// Refills the version column's list for the current line. It runs on each scroll and whenever the
// article changes, and does nothing if the warehouse module does not control versions.
void TfPEDIPEDI::CargarVersionesArticulo()
{
    fw::db::TDbConnection* c = TMDPedidos::Conexion();
    if (!c || !MDAlmacen || !MDAlmacen->ControlVersion() || !Table2->Active())
        return;
    // An empty table has no article to read, except while its first line is being typed: then the
    // edited record already holds one.
    const QString articulo = TModuloDatos::EsTablaVacia(Table2) && !EditandoLineas()
                                 ? QString()
                                 : Table2->FieldByName(QStringLiteral("CodigoArticulo"))->AsString().trimmed();
    QStringList versiones = articulo.isEmpty() ? QStringList() : compras::VersionesArticulo(*c, articulo);
    // An article without a version of its own still lets a line keep none.
    if (!versiones.isEmpty()
        && ValorLin(QStringLiteral("SELECT Version FROM ARTICULO WHERE Codigo = ?"), {articulo})
               .toString()
               .trimmed()
               .isEmpty())
        versiones.prepend(QString());
    // The list is set even when it is empty, so that the versions of the previous line's article
    // do not stay on offer.
    compras::ListaVersionesRejilla(*Rejilla, versiones);
}

// Shows the stock figures of the current line's article. They are looked up only while the stocks
// tab is in front and the grid is not zoomed, which keeps scrolling from running these lookups for
// labels nobody sees.
void TfPEDIPEDI::MostrarStocksLinea()
{
    const bool visible = PageControl1 && PageControl1->currentWidget() == TabSheetStocks && !pbGrid_Zoom->isChecked();
    const QString articulo = Table2->Active() && !TModuloDatos::EsTablaVacia(Table2)
                                 ? Table2->FieldByName(QStringLiteral("CodigoArticulo"))->AsString().trimmed()
                                 : QString();
    if (!visible || !MDAlmacen || articulo.isEmpty()) {
        // All four labels are emptied together, so no figure of the previous article is left
        // beside a blank one.
        for (QLabel* p : {EditDisponible, EditPteEnviar, EditPteRecibir, EditEnviada})
            p->clear();
        return;
    }
    const QString disponible = MDAlmacen->TextoDisponible(articulo, QStringLiteral("Venta"));
    EditDisponible->setText(disponible);
    // The sign is read from the formatted text, so a text that starts with a minus turns red. The
    // empty style sheet in the other case takes the red of an earlier article away.
    EditDisponible->setStyleSheet(disponible.startsWith(u'-') ? QStringLiteral("color: red") : QString());
    EditPteEnviar->setText(MDAlmacen->TextoPteEnviar(articulo));
    EditPteRecibir->setText(MDAlmacen->TextoPteRecibir(articulo));
    // What the order line shipped, in the quantity mask and a blank.
    QString enviada;
    // Mask 1 is used when it is defined and mask 0 otherwise.
    FormatearNumero(PlantillaNumerica(1).isEmpty() ? 0 : 1,
                    MDAlmacen->CantidadEnviadaPedido(NumeroRegistroActual(),
                                                     Table2->FieldByName(QStringLiteral("Linea"))->AsInteger()),
                    enviada);
    EditEnviada->setText(enviada + u' ');
}

// ------------------------------------------------------------ entering and leaving the grid

void TfPEDIPEDI::DBGrid1KeyDown(QObject*, int& Key, Qt::KeyboardModifiers Shift)
{
    // Only Ctrl+Delete on a line that is not being edited goes on. The keypad flag is masked out
    // first, so the Delete key of the numeric keypad works as well.
    if (Key != Qt::Key_Delete || (Shift & ~Qt::KeypadModifier) != Qt::ControlModifier || EditandoLineas()
        || TModuloDatos::EsTablaVacia(Table2))
        return;
    // The line and what its deletion gives back (its offer line) go
    // together, or nothing does.
    fw::db::TDbConnection* c = TMDPedidos::Conexion();
    // The key is read before the deletion, because afterwards the cursor stands on another line or
    // on none.
    const QVariantList clave{NumeroRegistroActual(), Table2->FieldByName(QStringLiteral("Linea"))->Value()};
    // True only if the transaction was opened here. Without a connection, or if none could be
    // begun, the deletion still runs but this method neither commits nor rolls back.
    const bool propia = c && c->BeginTransaction();
    TeclaEliminarLinea(Key, Shift);
    if (!propia)
        return;
    // Whether the line was really deleted is read from the database, since TeclaEliminarLinea
    // gives no answer here. If the row is still there, because the user said no or a check
    // aborted, everything is rolled back, including an offer line already released by
    // Table2BeforeDelete. A failed commit is rolled back too.
    const bool sigue =
        ValorLin(QStringLiteral("SELECT Linea FROM LPEDIDO WHERE NumeroRegistro = ? AND Linea = ?"), clave).isValid();
    if (sigue || !c->Commit())
        c->Rollback();
}

// A double click on any column puts the line into edit, but only the article's column opens the
// search. On an empty table with no line being typed nothing happens.
void TfPEDIPEDI::DBGrid1DblClick(QObject*)
{
    Proteger([this] {
        const TField* campo = Rejilla->CampoDeColumna(ColumnaSeleccionada(Rejilla));
        if (!campo)
            return;
        if (!EditandoLineas()) {
            if (TModuloDatos::EsTablaVacia(Table2))
                return;
            // Starting the edit brings up the questions of Table2BeforeEdit, so a NO there ends
            // the double click before the search opens.
            Table2->Edit();
        }
        if (campo->FieldName() != QLatin1String("CodigoArticulo"))
            return;
        const std::optional<QStringList> r =
            ServiciosBusqueda().BuscarEnTabla(QStringLiteral("ARTICULO"), 0, QString(), QString());
        // Nothing is written when the search ends without a choice. Otherwise writing the field
        // raises DataChange, which reloads the version list and notes the change.
        if (r && !r->isEmpty())
            Table2->FieldByName(QStringLiteral("CodigoArticulo"))->SetAsString(r->first());
    });
}

// ------------------------------------------------------------ checks

bool TfPEDIPEDI::ValidarColumnaLinea(const TField* Campo)
{
    // A missing field becomes "?", which matches no column name. An empty name must not be passed
    // here, because ValidarLinea takes it for the save and would run every check.
    return ValidarLinea(Campo ? Campo->FieldName() : QStringLiteral("?"));
}

// Checks one column as it is left, or the whole line before a save when Campo is empty. It returns
// false to hold the user back. Some failures return at once, while others only lower resultado so
// that the remaining checks can still give their messages. The pricing runs near the end, and only
// on a line that passed.
bool TfPEDIPEDI::ValidarLinea(const QString& Campo)
{
    // Nothing is checked when neither the line nor the header is being edited, when the user is on
    // the cancel button, or when the header's change is rewriting the lines.
    if (!(EditandoLineas() || EditandoCabecera()) || ActiveControl() == pbCancelar
        || MotivoGrabacion == kModificacionCabeceraPed)
        return true;
    fValidando = true;
    // The destructor lowers the flag on each way out, including the early returns and an
    // exception. If it stayed raised, Table2CalcFields would stop filling the pending column.
    struct TFin {
        bool& Validando;
        ~TFin() { Validando = false; }
    } fin{fValidando};
    const bool guardar = Campo.isEmpty();
    const auto es = [&](const char* Nombre) { return Campo.compare(QLatin1String(Nombre), Qt::CaseInsensitive) == 0; };
    // Two tests with different reach: es is true only when that very column is left, deja is true
    // then and also on saving. Steps that fill in or ask something use es, so that saving does not
    // repeat them.
    const auto deja = [&](const char* Nombre) { return guardar || es(Nombre); };
    const auto valor = [this](const char* Nombre) { return Table2->FieldByName(QLatin1String(Nombre)); };
    const int numero = NumeroRegistroActual();
    const int linea = valor("Linea")->AsInteger();
    const int cliente = Table1->FieldByName(QStringLiteral("CodigoCliente"))->AsInteger();
    const bool insertando = Table2->State() == TDataSetState::dsInsert;
    // A new line has no earlier values to compare with, so this is false for it.
    const bool articuloCambiado = !insertando && ModuloDatos
                                  && ModuloDatos->HaCambiadoValorCampo(Table2, QStringLiteral("CodigoArticulo"),
                                                                       DatosAnteriores2);
    bool resultado = true;

    double servida = 0;
    // The shipped quantity costs a lookup, so it is read only where a check below uses it: for the
    // state, on saving, or after a change of article. Elsewhere it stays 0, so a new check on
    // servida has to widen this condition as well.
    if (MDAlmacen && (deja("Estado") || (es("CodigoArticulo") && articuloCambiado)))
        servida = MDAlmacen->CantidadEnviadaPedido(numero, linea);

    const QString codigo = valor("CodigoArticulo")->AsString().trimmed();
    if (deja("CodigoArticulo") && MDAlmacen) {
        // This is a warning only; the article can still be changed.
        if (articuloCambiado && servida > 0)
            MensajeAviso(QStringLiteral("¡La línea está parcial o totalmente servida!"));
        QString articulo;
        if (!codigo.isEmpty() && MDAlmacen->ExisteCodigoClienteArticulo(cliente, codigo, articulo)) {
            // The lookup may answer with another code than the one typed. That code replaces it,
            // and the field is left alone when both are equal so as not to raise a needless
            // change.
            if (articulo != codigo)
                valor("CodigoArticulo")->SetAsString(articulo);
            // The version is taken from the article only when the user has just changed the
            // article. On saving, or on passing through the column, a version chosen by hand
            // stays.
            if (!guardar && CamposModificados.contains(QStringLiteral("CodigoArticulo"), Qt::CaseInsensitive)
                && MDAlmacen->ControlVersion())
                valor("Version")->SetAsString(
                    ValorLin(QStringLiteral("SELECT Version FROM ARTICULO WHERE Codigo = ?"), {articulo}).toString().trimmed());
            const QString aviso =
                ValorLin(QStringLiteral("SELECT TextoAviso FROM ARTICULO WHERE Codigo = ?"), {articulo}).toString();
            if (ModuloDatos && !aviso.trimmed().isEmpty())
                ModuloDatos->MostrarAviso(QStringLiteral("Aviso de Pedido de Cliente:"), aviso);
            // The question is put only for a new line, on leaving the article's column. After a NO
            // the article is remembered, so coming back to the column with the same one does not
            // ask again.
            if (insertando && es("CodigoArticulo") && CodigoArticuloAnterior != articulo
                && TMDPedidos::RangosPorLoteOptimoCliente(articulo, cliente)) {
                QString respuesta;
                MensajeConfirmacion(QStringLiteral("El artículo ") + articulo
                                        + QStringLiteral(" tiene rangos por lote optimo para este cliente. ¿Desea "
                                                         "introducir la cantidad completa a continuación? En caso "
                                                         "contrario deberá introducir las líneas manualmente."),
                                    QStringLiteral("NO"), respuesta);
                if (respuesta != QLatin1String("SI")) {
                    CodigoArticuloAnterior = articulo;
                } else {
                    QString total;
                    MensajePedirDato(QStringLiteral("Cantidad total para el artículo ") + articulo, total);
                    if (ValidarEntero(total, QStringLiteral("Cantidad total"))) {
                        // The half-typed line is dropped first, because the generated lines are
                        // appended to this same table. The method then returns false, since the
                        // line it was checking no longer exists.
                        Table2->Cancel();
                        GenerarLineaRangosLoteOptimo(articulo, total.trimmed().toDouble());
                        return false;
                    }
                }
            }
        } else if (!codigo.isEmpty()) {
            // A code that was not found is offered to AltaArticulo. If no article comes out of it
            // the check fails; otherwise the line takes the new article's description and VAT
            // rate.
            if (!MDAlmacen->AltaArticulo(codigo))
                return false;
            valor("Descripcion")->SetAsString(
                ValorLin(QStringLiteral("SELECT Descripcion FROM ARTICULO WHERE Codigo = ?"), {codigo}).toString());
            valor("PorcentajeIVA")->SetAsFloat(MDAlmacen->PorcentajeIVAVenta(cliente, codigo, QString()));
        }
        MostrarStocksLinea();
    }
    // A new line without article nor quantity is a text line.
    if (guardar && insertando && valor("CodigoArticulo")->AsString().trimmed().isEmpty()
        && valor("Cantidad")->AsFloat() == 0)
        valor("Estado")->SetAsString(QStringLiteral("Terminado"));
    const QDate fechaPedido = Table1->FieldByName(QStringLiteral("Fecha"))->AsDateTime().date();
    // An empty date passes. A date before the order's own day fails the check, so an order of the
    // 10th accepts the 10th but not the 9th. A weekend day, 6 or 7 in Qt's numbering, only gives a
    // notice.
    const auto fecha = [&](const char* Nombre, const QString& Menor, const QString& Festivo) {
        if (!deja(Nombre) || valor(Nombre)->IsNull())
            return;
        const QDate f = valor(Nombre)->AsDateTime().date();
        if (f < fechaPedido) {
            MensajeAviso(Menor);
            resultado = false;
        } else if (f.dayOfWeek() >= 6) {
            MensajeInformacion(Festivo);
        }
    };
    fecha("FechaEntrega", QStringLiteral("¡La Fecha de Entrega no puede ser menor que la Fecha del Pedido!"),
          QStringLiteral("La Fecha de Entrega es Sábado o Domingo"));
    fecha("FechaEntregaJIT", QStringLiteral("¡La Fecha de Entrega JIT no puede ser menor que la Fecha del Pedido!"),
          QStringLiteral("La Fecha de Entrega JIT es Sábado o Domingo"));
    // The delivery date follows the JIT date less the address's transit days.
    if (es("FechaEntregaJIT") && !valor("FechaEntregaJIT")->IsNull()) {
        const int dias = TMDPedidos::DiasTransitoCliente(
            cliente, Table1->FieldByName(QStringLiteral("CodigoDireccionEnvio"))->AsString().trimmed());
        // With a JIT date of the 20th and 3 transit days the delivery date becomes the 17th. It is
        // written after the date checks above, so this new value is tested when its own column is
        // left or the line is saved.
        valor("FechaEntrega")->SetAsDateTime(valor("FechaEntregaJIT")->AsDateTime().addDays(-dias));
    }
    // A refused quantity ends the check here, so the line is not priced with it.
    if (deja("Cantidad") && !ComprobarCantidadLinea())
        return false;
    if (deja("Cantidad") && valor("Cantidad")->AsFloat() != 0) {
        const QString articulo = valor("CodigoArticulo")->AsString().trimmed();
        const double minima =
            NumeroLin(ValorLin(QStringLiteral("SELECT CantidadMinimaEnvio FROM ARTICULO WHERE Codigo = ?"), {articulo}));
        // A minimum of 0 means the article has none. Falling short of it only warns, and a
        // quantity of 0 is not compared at all.
        if (minima != 0 && valor("Cantidad")->AsFloat() < minima)
            MensajeAviso(QStringLiteral("La Cantidad introducida es inferior a la Cantidad Mínima de Envio del "
                                        "Artículo ")
                         + articulo);
    }
    // Only the list of the grid's selected column is checked: the column
    // being left, or where the cursor stands when the line is saved.
    int columna = guardar ? ColumnaSeleccionada(Rejilla) : -1;
    // Looks up the grid column that shows the field being left. A field without a column leaves
    // the index at -1, and the list check is skipped.
    if (!guardar)
        for (int i = 0; i < Rejilla->model()->columnCount(); ++i)
            if (const TField* f = Rejilla->CampoDeColumna(i);
                f && f->FieldName().compare(Campo, Qt::CaseInsensitive) == 0)
                columna = i;
    if (columna >= 0 && !ValidarColumnasConLista(Rejilla, columna))
        resultado = false;
    // A line can be cancelled only while nothing of it has been shipped. The condition on the
    // state matches the one that loaded servida, so the 0 tested here is a real answer whenever
    // MDAlmacen exists.
    if (resultado && deja("Estado") && valor("Estado")->AsString().trimmed() == QLatin1String("Anulado")
        && servida > 0) {
        MensajeAviso(QStringLiteral("¡No se puede anular un pedido parcial o totalmente servido, introduzca una nueva "
                                    "linea con la cantidad anulada!"));
        resultado = false;
    }
    if (resultado && guardar && !ComprobarMonedaDocumento(textosPedidoCliente::kAlPedido, true))
        resultado = false;
    // Pricing waits for the checks, so a rejected value does not alter the line's price or amount.
    if (resultado)
        CalculoLineaPedido(Campo);
    // Comes after the pricing so that it works with the new amount. Its outcome does not enter the
    // value returned.
    if (deja("Importe") && valor("Importe")->AsFloat() != 0
        && TMDFacturacion::Parametro(QStringLiteral("ControlRiesgosCliente")) == QLatin1String("SI"))
        ComprobarRiesgoLinea();
    return resultado;
}

// ------------------------------------------------------------ pricing

void TfPEDIPEDI::CalculoLineaPedido(const QString& Columna)
{
    // Fills in what follows from the article, the quantity and the customer, in stages that feed
    // each other: the article's texts, then taxes, commission and price, then the amount. Each
    // stage runs if its fields were changed by the user, or if a full recalculation is forced.
    // Imports bring their own values and are left alone.
    if (EsImportacionDatos || EsImportacionOfertas || !EditandoLineas() || !MDAlmacen)
        return;
    QString columna = Columna;
    // On saving no column is named, so the selected one stands for it. A value typed there just
    // before the save is priced as if the column had been left.
    if (columna.isEmpty())
        if (const TField* f = Rejilla->CampoDeColumna(ColumnaSeleccionada(Rejilla)))
            columna = f->FieldName();
    columna = columna.left(30);
    const auto f = [this](const char* Nombre) { return Table2->FieldByName(QLatin1String(Nombre)); };
    const auto es = [&](const char* Nombre) { return columna.compare(QLatin1String(Nombre), Qt::CaseInsensitive) == 0; };
    const auto modificado = [&](const char* Nombre) {
        return CamposModificados.contains(QLatin1String(Nombre), Qt::CaseInsensitive);
    };
    if (f("Estado")->AsString().trimmed().isEmpty())
        f("Estado")->SetAsString(QStringLiteral("Pendiente"));
    // Customer and date are copied from the header before the forced mode is looked at, so they
    // follow the header even when the prices must not change.
    f("CodigoCliente")->SetValue(Table1->FieldByName(QStringLiteral("CodigoCliente"))->Value());
    f("Fecha")->SetValue(Table1->FieldByName(QStringLiteral("Fecha"))->Value());
    // Three cases: "NO" leaves prices and amount as they are, "SI" redoes every stage, and any
    // other value redoes only what the user's changes call for.
    const QString forzado = ForzadoRecalculoLineasPedido;
    if (forzado == QLatin1String("NO"))
        return;
    const bool todo = forzado == QLatin1String("SI");
    const int cliente = Table1->FieldByName(QStringLiteral("CodigoCliente"))->AsInteger();
    const QString articulo = f("CodigoArticulo")->AsString().trimmed();

    if (todo || (es("CodigoArticulo") && modificado("CodigoArticulo"))) {
        const TMDAlmacen::TEspecificacion e = MDAlmacen->MirarEspecificacionCliente(
            cliente, articulo, QStringLiteral("Descripcion;DescripcionAmpliada;Version"));
        // The values come in the order in which the fields were asked for: 0 is the description, 1
        // the extended one, 2 the version. Without an answer the line keeps its texts.
        if (e) {
            f("Descripcion")->SetAsString(e->value(0).toString());
            if (ParamGeneral("IncorporarDAmpliadaVenta") == QLatin1String("SI"))
                f("DescripcionAmpliada")->SetAsString(e->value(1).toString());
            if (MDAlmacen->ControlVersion())
                f("Version")->SetAsString(e->value(2).toString());
        }
        // The old price belonged to the former article. Noting Precio as changed makes the last
        // stage recompute the amount, even when no price is found for the new article.
        f("Precio")->SetAsFloat(0);
        CamposModificados << QStringLiteral("Precio");
    }
    if (todo
        || (f("NumeroOferta")->AsInteger() == 0
            && ((es("Cantidad") && modificado("Cantidad")) || (es("CodigoArticulo") && modificado("CodigoArticulo"))))) {
        // Both tax rates are looked up with the same VAT mode, which is refreshed here because it
        // belongs to the order.
        ModalidadIVASerie = ModalidadIVAPedido();
        f("PorcentajeIVA")->SetAsFloat(MDAlmacen->PorcentajeIVAVenta(cliente, articulo, ModalidadIVASerie));
        f("PorcentajeRgo")->SetAsFloat(MDAlmacen->PorcentajeRgoVenta(cliente, articulo, ModalidadIVASerie));
        f("TipoComision")->SetAsString(MDAlmacen->TipoComisionVenta(articulo));
        const QDateTime fecha = Table1->FieldByName(QStringLiteral("Fecha"))->AsDateTime();
        f("Comision")->SetAsFloat(MDAlmacen->ComisionVenta(cliente,
                                                           Table1->FieldByName(QStringLiteral("CodigoAgente"))->AsInteger(),
                                                           articulo, f("Cantidad")->AsFloat(), fecha));
        double cantidad = f("Cantidad")->AsFloat();
        // Only the price search uses the reduced quantity. For an article with lot ranges and a
        // lot of 50, a line of 150 looks up the price for 50, yet its amount is still worked out
        // on 150.
        if (TMDPedidos::RangosPorLoteOptimoCliente(articulo, cliente))
            cantidad = CantidadPrecioLin(cantidad, LoteOptimoLin(articulo));
        const TMDAlmacen::TEspecificacion e = MDAlmacen->MirarEspecificacionRangoCliente(
            cliente, articulo, fecha, cantidad, Table1->FieldByName(QStringLiteral("Cambio"))->AsFloat());
        // No price for the article (the answer's 0): the line keeps the
        // price and discounts it has.
        if (e && NumeroLin(e->value(0)) != 0) {
            f("Precio")->SetAsFloat(NumeroLin(e->value(0)));
            f("Dto1")->SetAsFloat(NumeroLin(e->value(1)));
            f("Dto2")->SetAsFloat(NumeroLin(e->value(2)));
            f("Dto3")->SetAsFloat(NumeroLin(e->value(3)));
        }
        TAlertaStock alerta;
        alerta.CodigoArticulo = articulo;
        alerta.Version = f("Version")->AsString().trimmed();
        // The stock alert gets the line's full quantity, not the one used to find the price.
        alerta.Cantidad = f("Cantidad")->AsFloat();
        MDAlmacen->ComprobacionAlertaStockArticulo(alerta);
    }
    // The amount: quantity times price less the discounts in cascade; one
    // the user typed after them stays, unless the header's change reprices
    // the line whole.
    if (todo
        || (!ImporteLineaTecleado()
            && (modificado("Cantidad") || modificado("Precio") || modificado("Dto1") || modificado("Dto2")
                || modificado("Dto3")))) {
        // Leaving a priced column of an order without a currency tells why
        // its amount stays 0.
        if (es("Cantidad") || es("Precio") || es("Dto1") || es("Dto2") || es("Dto3"))
            ComprobarMonedaDocumento(textosPedidoCliente::kAlPedido, true);
        PonerImporteLinea(MDAlmacen->CalculaImporteLinea(
            f("Cantidad")->AsFloat(), f("Precio")->AsFloat(), f("Dto1")->AsFloat(), f("Dto2")->AsFloat(),
            f("Dto3")->AsFloat(), Table1->FieldByName(QStringLiteral("CodigoMoneda"))->AsInteger()));
    }
}

// Splits the total into a line of whole lots and a line for what is left, and writes both without
// the user passing through the grid. Each line is filled and priced here in full, since
// Table2BeforePost skips the checks that would otherwise do it.
void TfPEDIPEDI::GenerarLineaRangosLoteOptimo(const QString& CodigoArticulo, double CantidadTotal)
{
    if (!MDAlmacen)
        return;
    // Has to be set before the first Post. The destructor below empties it on any exit, so that a
    // failure halfway does not leave later lines unchecked.
    MotivoGrabacion = kLoteOptimoPed;
    struct TFin {
        QString& Motivo;
        ~TFin() { Motivo.clear(); }
    } fin{MotivoGrabacion};
    const double lote = LoteOptimoLin(CodigoArticulo);
    double enLotes = CantidadTotal, resto = 0;
    if (lote > 0) {
        // A total of 130 with a lot of 50 gives 2 whole lots: one line of 100 and one of 30. A
        // total of 40 gives no whole lot, so all of it stays in a single line, as it does for an
        // article without a lot.
        const double n = std::trunc(CantidadTotal / lote);
        if (n > 0) {
            enLotes = n * lote;
            resto = CantidadTotal - enLotes;
        }
    }
    const int cliente = Table1->FieldByName(QStringLiteral("CodigoCliente"))->AsInteger();
    // Read once, outside the function below, because both lines share the article's texts.
    const TMDAlmacen::TEspecificacion e = MDAlmacen->MirarEspecificacionCliente(
        cliente, CodigoArticulo, QStringLiteral("Descripcion;DescripcionAmpliada;Version"));
    ModalidadIVASerie = ModalidadIVAPedido();
    const QDateTime fecha = Table1->FieldByName(QStringLiteral("Fecha"))->AsDateTime();
    const int moneda = Table1->FieldByName(QStringLiteral("CodigoMoneda"))->AsInteger();
    // Precio is not a price: it is the quantity at which the price is looked up, and it can differ
    // from the quantity written on the line.
    const auto linea = [&](double Cantidad, double Precio) {
        // Append goes through Table2BeforeInsert and Table2NewRecord, which give each line its own
        // number, the order's key and the initial state. That is why none of them is set here.
        Table2->Append();
        const auto f = [this](const char* Nombre) { return Table2->FieldByName(QLatin1String(Nombre)); };
        f("CodigoCliente")->SetAsInteger(cliente);
        f("Fecha")->SetAsDateTime(fecha);
        f("CodigoArticulo")->SetAsString(CodigoArticulo);
        if (e) {
            f("Descripcion")->SetAsString(e->value(0).toString());
            if (ParamGeneral("IncorporarDAmpliadaVenta") == QLatin1String("SI"))
                f("DescripcionAmpliada")->SetAsString(e->value(1).toString());
            if (MDAlmacen->ControlVersion())
                f("Version")->SetAsString(e->value(2).toString());
        }
        f("Cantidad")->SetAsFloat(Cantidad);
        const TMDAlmacen::TEspecificacion p = MDAlmacen->MirarEspecificacionRangoCliente(
            cliente, CodigoArticulo, fecha, Precio, Table1->FieldByName(QStringLiteral("Cambio"))->AsFloat());
        if (p) {
            f("Precio")->SetAsFloat(NumeroLin(p->value(0)));
            f("Dto1")->SetAsFloat(NumeroLin(p->value(1)));
            f("Dto2")->SetAsFloat(NumeroLin(p->value(2)));
            f("Dto3")->SetAsFloat(NumeroLin(p->value(3)));
        }
        TAlertaStock alerta;
        alerta.CodigoArticulo = CodigoArticulo;
        alerta.Cantidad = Cantidad;
        MDAlmacen->ComprobacionAlertaStockArticulo(alerta);
        // The price and discounts are read back from the line, so the amount has to come after
        // them.
        f("Importe")->SetAsFloat(MDAlmacen->CalculaImporteLinea(Cantidad, f("Precio")->AsFloat(), f("Dto1")->AsFloat(),
                                                                f("Dto2")->AsFloat(), f("Dto3")->AsFloat(), moneda));
        f("PorcentajeIVA")->SetAsFloat(MDAlmacen->PorcentajeIVAVenta(cliente, CodigoArticulo, ModalidadIVASerie));
        f("PorcentajeRgo")->SetAsFloat(MDAlmacen->PorcentajeRgoVenta(cliente, CodigoArticulo, ModalidadIVASerie));
        Table2->Post();
    };
    // For 130 with a lot of 50, the line of 100 is priced as 50 and the remaining 30 as 30. When
    // no remainder is left, only the first line is written.
    linea(enLotes, CantidadPrecioLin(enLotes, lote));
    if (resto > 0)
        linea(resto, resto);
}

// ------------------------------------------------------------ saving a line

void TfPEDIPEDI::Table2BeforePost(QObject*)
{
    // The number reserved when the insert began is written again, so a value changed in the field
    // meanwhile does not reach the table.
    if (Table2->State() == TDataSetState::dsInsert)
        Table2->FieldByName(QStringLiteral("Linea"))->SetAsInteger(ContadorLineas);
    // These lines come complete from GenerarLineaRangosLoteOptimo; checking them would bring up
    // the questions and warnings meant for typed lines.
    if (MotivoGrabacion == kLoteOptimoPed)
        return;
    if (!ValidarCampo(nullptr))
        fw::dataset::Abort();
}

bool TfPEDIPEDI::TieneImpuestoEcologico() const
{
    return TMDFacturacion::Parametro(QStringLiteral("TieneImpuestoEcologico")) == QLatin1String("SI");
}

// Rebuilds the order's eco-tax lines from the customer, currency and VAT mode in the header. An
// order without a number yet has nothing to rebuild.
void TfPEDIPEDI::RegenerarLineasEco()
{
    const int numero = NumeroRegistroActual();
    fw::db::TDbConnection* c = TMDPedidos::Conexion();
    if (numero == 0 || !c)
        return;
    fw::ventas::RegenerarLineasEco(*c, QStringLiteral("LPEDIDO"), QStringLiteral("NumeroRegistro"), numero,
                                   Table1->FieldByName(QStringLiteral("CodigoCliente"))->AsInteger(),
                                   Table1->FieldByName(QStringLiteral("CodigoMoneda"))->AsInteger(),
                                   ModalidadIVAPedido());
}

// Brings everything that depends on the lines up to date after a save: eco-tax lines, carriage,
// net weight, the customer's specification, the order's state and the header on screen. The steps
// run in that order, and the grid returns to the saved line last.
void TfPEDIPEDI::Table2AfterPost(QObject*)
{
    OlvidarDatosRejilla();
    // Kept at the start because the steps below may refresh the table or move its cursor, and
    // IrALinea needs the line that was saved.
    const QVariantList clave{NumeroRegistroActual(), Table2->FieldByName(QStringLiteral("Linea"))->Value()};
    // An eco-tax line only refreshes the header. It is itself a product of the regeneration, so it
    // must not set one off.
    if (clave.at(1).toInt() >= 9000) {
        RefrescarCabecera();
        return;
    }
    if (!EsImportacionOfertas && TieneImpuestoEcologico())
        RegenerarLineasEco();
    CalculoPortes();
    CalculoPesoNeto();
    if (!EsImportacionOfertas && TMDPedidos::Parametro(QStringLiteral("AgregarPrecioAEspec")) == QLatin1String("SI")
        && !fw::ventas::GenerarEspecificacionLinea(TMDPedidos::Conexion(),
                                                   Table1->FieldByName(QStringLiteral("CodigoCliente"))->AsInteger(),
                                                   *Table2))
        return;
    CamposModificados.clear();
    OlvidarImporteLineaTecleado();
    // The state is stored before the header is refreshed, so that the refreshed header shows the
    // new one.
    TMDPedidos::ActualizarEstadoPedido(NumeroRegistroActual());
    RefrescarCabecera();
    if (TfGENEINIC* s = Servicios())
        s->DataSetAfterPostStandard(*Table2);
    // During an import or a run of generated lines the grid is not moved after each save.
    if (!EsImportacionOfertas && MotivoGrabacion.isEmpty())
        IrALinea(clave);
}

// ------------------------------------------------------------ deleting a line

void TfPEDIPEDI::Table2BeforeDelete(QObject*)
{
    if (ModuloDatos)
        DatosAnteriores2 = ModuloDatos->GuardaValoresAnterioresRegistro(Table2);
    const int numero = NumeroRegistroActual();
    const int linea = Table2->FieldByName(QStringLiteral("Linea"))->AsInteger();
    // Once the record is gone its number cannot be read from the table, so Table2AfterDelete takes
    // it from here.
    ClaveAnterior2 = {numero, linea};
    // One delivery-note line that refers to this order line is enough to refuse the deletion. The
    // test comes before the offer is touched, so a refused deletion changes nothing there.
    if (ValorLin(QStringLiteral("SELECT NumeroAlbaran FROM LALBARAN WHERE NumeroRegistro = ? AND LineaRegistro = ?"),
              {numero, linea})
            .isValid()) {
        MensajeAviso(QStringLiteral("¡No puede eliminar una línea parcial o totalmente servida!"));
        fw::dataset::Abort();
    }
    // The offer line the line came from is offered again.
    const int oferta = Table2->FieldByName(QStringLiteral("NumeroOferta"))->AsInteger();
    const int lineaOferta = Table2->FieldByName(QStringLiteral("LineaOferta"))->AsInteger();
    const QString referencia = QString::number(numero) + u'/' + QString::number(linea);
    if (oferta != 0 && MDOfertas) {
        // The offer's line is released first and the state of the whole offer set afterwards. A
        // failure in either only warns, and the deletion goes on.
        if (!MDOfertas->AsignaEstadoOfertadaLOferta(oferta, lineaOferta))
            MensajeAviso(QStringLiteral("El estado de la linea de la oferta asociada a la línea de pedido: ") + referencia
                         + QStringLiteral(" no ha sido actualizado a ofertada."));
        if (!MDOfertas->AsignaEstadoOferta(oferta))
            MensajeAviso(QStringLiteral("El estado global de la oferta asociada a la línea de pedido: ") + referencia
                         + QStringLiteral(" no ha sido asignado."));
    }
    if (TfGENEINIC* s = Servicios())
        s->DataSetBeforeDeleteStandard(*Table2);
}

// Repeats for a deletion the recalculations that follow a save. They are skipped while the
// header's change removes lines and during a multiple deletion, where they would run once per
// line.
void TfPEDIPEDI::Table2AfterDelete(QObject*)
{
    OlvidarDatosRejilla();
    if (MotivoGrabacion == kModificacionCabeceraPed || (ModuloDatos && ModuloDatos->EsEliminacionMultiple))
        return;
    // The number tested is the one saved by Table2BeforeDelete. Deleting an eco-tax line, 9000 or
    // above, does not regenerate them; otherwise the line just removed could come straight back.
    if (ClaveAnterior2.value(1).toInt() < 9000 && TieneImpuestoEcologico())
        RegenerarLineasEco();
    CalculoPortes();
    CalculoPesoNeto();
    TMDPedidos::ActualizarEstadoPedido(NumeroRegistroActual());
    RefrescarCabecera();
    IrALinea(ClaveAnterior2);
}

// ------------------------------------------------------------ display

QColor TfPEDIPEDI::ColorTextoLinea(TDataSet& Lineas)
{
    using fw::ventas::ColorBGR;
    // The first match decides, so the state outranks a partial shipment, and that outranks a
    // promotion. The colours are written blue-green-red: 0x0000FF is red and 0xFF0000 is blue.
    const QString estado = Lineas.FieldByName(QStringLiteral("Estado"))->AsString().trimmed();
    if (estado == QLatin1String("Previsto"))
        return GetBetterColor(ColorBGR(0x008000));
    if (estado == QLatin1String("Terminado"))
        return GetBetterColor(ColorBGR(0x0000FF));
    if (estado == QLatin1String("Anulado"))
        return GetBetterColor(ColorBGR(0x808080));
    const double pendiente = Lineas.FieldByName(QStringLiteral("PendienteEnviarLinea"))->AsFloat();
    // Partly shipped means something is pending, but not the whole quantity: 4 pending of 10
    // qualifies, while 0 or 10 pending does not.
    if (pendiente != 0 && pendiente != Lineas.FieldByName(QStringLiteral("Cantidad"))->AsFloat())
        return GetBetterColor(ColorBGR(0xFF0000));
    if (!Lineas.FieldByName(QStringLiteral("CodigoPromocion"))->AsString().trimmed().isEmpty())
        return GetBetterColor(ColorBGR(0x800080));
    // An invalid colour says that the line has none of its own.
    return QColor();
}

QString TfPEDIPEDI::TextoCantidadLinea(TDataSet& Lineas)
{
    if (!MDAlmacen)
        return QString();
    // Only a parameter of exactly "NO" selects the measuring unit. Any other value, or none, shows
    // the quantity in the sales unit.
    return MDAlmacen->TextoCantidad(Lineas.FieldByName(QStringLiteral("CodigoArticulo"))->AsString().trimmed(),
                                    Lineas.FieldByName(QStringLiteral("Cantidad"))->AsFloat(),
                                    ParamGeneral("UdAltVentaEnPedido") == QLatin1String("NO") ? QStringLiteral("Medida")
                                                                                              : QStringLiteral("Venta"));
}
