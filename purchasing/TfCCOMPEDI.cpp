// The purchase-order window: components, creation, the header's life (a new
// order and its number, the supplier's defaults, the post with its lines'
// supplier and date, the totals) and the deletion of a whole order in one
// transaction.
#include "purchasing/TfCCOMPEDI.h"
#include "data/ViolacionClave.h"

#include "common/services/Excepciones.h"
#include "common/services/TfGENEINIC.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/Identificadores.h"
#include "platform/widgets/FiltroEventos.h"
#include "platform/widgets/TDBComboBox.h"
#include "platform/widgets/TDBEdit.h"
#include "platform/widgets/TDBLookupComboBox.h"
#include "platform/widgets/TDBMemo.h"
#include "purchasing/CabeceraDocumentoCompra.h"
#include "purchasing/Compras_Interno.h"
#include "purchasing/EdicionDocumentoCompra.h"
#include "purchasing/TMDCompras.h"
#include "purchasing/RejillaDocumentoCompra.h"
#include "purchasing/TransaccionPropia.h"
#include "warehouse/PantallasAlmacen.h"
#include "warehouse/TMDAlmacen.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QTime>
#include <QToolButton>
#include <QVBoxLayout>

using fw::dataset::TDataSet;
using fw::dataset::TDataSetState;
using fw::dataset::TField;
using namespace textosPedidoC;

namespace tfCcomPedi {

const QString kPreguntaEliminar = QStringLiteral("¿Está seguro de querer eliminar el registro y todas sus líneas?");
const QString kRecepcionadoEditar =
    QStringLiteral("El pedido ha sido recepcionado. ¿Desea continuar en cualquier caso?");
const QString kRecepcionadoEliminar =
    QStringLiteral("El pedido está recepcionado. ¿Desea continuar en cualquier caso?");
const QString kAvisoEliminacionMultiple = QStringLiteral(
    "Podría haber pedidos recepcionados que también serán eliminados. ¿Desea continuar en cualquier caso?");

// The confirmed number's own width, before it takes the room of hidden
// destinations.
constexpr int kAnchoNuestroPedido = 140;

// The grid's numbers: quantities, prices, discounts, amounts and rates.
const QString kMascaraNumerosLineas = QStringLiteral("#,###.##");

// The delivery address's data shown under its list.
const char* const kDatosDireccionRecepcionPedido[] = {"Nombre",    "Direccion", "CodigoPostal",
                                                      "Poblacion", "Provincia", "Pais"};

bool PedidoEnEdicion(const TDataSet* Tabla)
{
    // A missing table counts as not being edited, so callers need no check of their own.
    return Tabla && (Tabla->State() == TDataSetState::dsEdit || Tabla->State() == TDataSetState::dsInsert);
}

// A new line that holds nothing of the user's: no article or document, no
// text, no quantity, price or amount. What the window fills in by itself
// as Tab passes over it (the state, the supplier, the date) makes no line.
bool LineaNuevaVacia(const TDataSet& Lineas)
{
    // Applies to new rows alone. A stored line whose texts and amounts have been emptied is still
    // a line and must be saved as such, not thrown away by GrabarDatos.
    if (Lineas.State() != TDataSetState::dsInsert)
        return false;
    for (const char* campo : {"CodigoArticulo", "Descripcion", "DescripcionAmpliada"})
        if (!Lineas.FieldByName(QLatin1String(campo))->AsString().trimmed().isEmpty())
            return false;
    for (const char* campo : {"Cantidad", "Precio", "Importe"})
        if (Lineas.FieldByName(QLatin1String(campo))->AsFloat() != 0)
            return false;
    return true;
}

} // namespace tfCcomPedi

using namespace tfCcomPedi;

void RegistrarPedidosProveedor()
{
    // Ties the class name to a maker of windows, so that the window can be opened by its name.
    // Each call of the maker gives a new window.
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfCCOMPEDI"), [] { return new TfCCOMPEDI(); });
}

// ------------------------------------------------------------ components

TfCCOMPEDI::TfCCOMPEDI(QWidget* Parent)
    : TfEntradaDocumento(QStringLiteral("fCCOMPEDI"), Titulo(), QStringLiteral("PEDIDOC"), Parent)
{
    RepintarAlActivar = true;
    AltaAlAbrirVacio = true;
    // These eight are computed and not stored. Table1CalcFields fills them by name, and CrearPie
    // binds its read-only boxes to them, so a name changed here has to change in those places too.
    CrearImportesCabecera({"ImporteDtoComercial", "ImporteDtoEspecial", "ImporteDtoPPago", "ImporteRgoFinanciacion",
                           "Subtotal", "BaseImponible", "Impuestos", "TotalPedido"},
                          QStringLiteral("#,##0.00"));
    // The order matters: the header, the lines and the foot are laid out from top to bottom as
    // they are made, SetCampoClave needs the number's edit from CrearCabecera, and the events are
    // linked once the controls they use exist.
    CrearBarra();
    CrearCabecera();
    CrearLineas();
    CrearMenuLineas();
    CrearPie();
    SetCampoClave(EditNumeroPedido);
    EnlazarEventosPedido();
    resize(1150, 720);
    FormCreate();
}

TfCCOMPEDI::~TfCCOMPEDI() = default;

void TfCCOMPEDI::CrearCabecera()
{
    auto* rejilla = new QGridLayout();
    rejilla->setHorizontalSpacing(6);
    rejilla->setVerticalSpacing(4);
    DisposicionCliente()->addLayout(rejilla);
    const auto edit = [this](const char* Nombre, const char* Campo, int Ancho, bool SoloLectura = false) {
        return EditCabecera(Nombre, Campo, Ancho, SoloLectura);
    };
    auto lista = [&](const char* Nombre, const char* Campo, const QStringList& Valores) {
        auto* c = EnlazarControlFicha(new fw::ui::TDBComboBox(AreaCliente()), Nombre, Campo);
        c->SetItems(Valores);
        return c;
    };
    // Places a caption and, one row below, its control, so each call takes two grid rows: 0 and 1
    // for the first line of fields, 2 and 3 for the second. The addresses start at row 4 for that
    // reason.
    auto etiqueta = [&](const QString& Texto, QWidget* Control, int Fila, int Columna) {
        auto* l = new QLabel(Texto, AreaCliente());
        l->setBuddy(Control);
        rejilla->addWidget(l, Fila, Columna);
        rejilla->addWidget(Control, Fila + 1, Columna);
        return l;
    };
    EditNumeroPedido = edit("EditNumeroPedido", "NumeroPedido", 110);
    EditFecha = edit("EditFecha", "Fecha", 100);
    EditCodigoProveedor = edit("EditCodigoProveedor", "CodigoProveedor", 80);
    // The payment terms by their description, in the list's own order.
    FPago = compras::TablaListaCodigos(this, "FPago", "FPAGO", "DSFPago", DSFPago, QStringLiteral("Descripcion"));
    EditCodigoFPago =
        EnlazarControlFicha(new fw::ui::TDBLookupComboBox(AreaCliente()), "EditCodigoFPago", "CodigoFPago");
    compras::ListarCodigos(EditCodigoFPago, DSFPago, "Descripcion");
    EditCodigoFPago->setMinimumWidth(180);
    EditTipoPedido = lista("EditTipoPedido", "TipoPedido",
                           {QStringLiteral("Normal"), QStringLiteral("Urgente"), QStringLiteral("Retenido")});
    // "Terminado" is compared letter by letter in Table1BeforeEdit and Table1BeforeDelete to ask
    // before touching a received order. A change of the text here has to be made there as well.
    EditEstado = lista("EditEstado", "Estado",
                       {QStringLiteral("Pendiente"), QStringLiteral("Terminado"), QStringLiteral("Anulado")});
    EditNuestroPedido = edit("EditNuestroPedido", "NuestroPedido", kAnchoNuestroPedido);
    EditRevision = edit("EditRevision", "Revision", 80);
    EditIncoterms = edit("EditIncoterms", "Incoterms", 140);
    EditDestinoContable = edit("EditDestinoContable", "DestinoContable", 120);
    EditDestinoContable2 = edit("EditDestinoContable2", "DestinoContable2", 120);
    // This caption is kept in a member because it also holds state: while it reads "Serie", the
    // number field contains a series still to be exchanged for an order number. ValidarDatos and
    // GrabarTabla1 test its text.
    LabelNumeroPedido = etiqueta(QStringLiteral("Nº Pedido"), EditNumeroPedido, 0, 0);
    LabelNumeroPedido->setObjectName(QStringLiteral("LabelNumeroPedido"));
    etiqueta(QStringLiteral("Forma de Pago"), EditCodigoFPago, 0, 1);
    etiqueta(QStringLiteral("Estado"), EditEstado, 0, 2);
    etiqueta(QStringLiteral("Fecha"), EditFecha, 0, 3);
    etiqueta(QStringLiteral("Proveedor"), EditCodigoProveedor, 0, 4);
    etiqueta(QStringLiteral("Tipo Pedido"), EditTipoPedido, 0, 5);
    // The confirmed number and the two accounting destinations side by side,
    // 2 apart: the number widens into the room of a destination hidden.
    auto* fila = new QHBoxLayout();
    fila->setSpacing(2);
    const auto apilado = [&](const QString& Texto, QWidget* Control) {
        auto* pila = new QVBoxLayout();
        pila->setSpacing(0);
        auto* l = new QLabel(Texto, AreaCliente());
        l->setBuddy(Control);
        pila->addWidget(l);
        pila->addWidget(Control);
        fila->addLayout(pila);
        return l;
    };
    LabelNuestroPedido = apilado(QStringLiteral("N.Pedido Confirmado"), EditNuestroPedido);
    LabelDestinoContable = apilado(QStringLiteral("Destino"), EditDestinoContable);
    LabelDestinoContable2 = apilado(QStringLiteral("Destino 2"), EditDestinoContable2);
    // Fixes each field at its maximum width. AplicarParametros later reads maximumWidth() as the
    // real width of the destinations, to share out their room and to size the captions.
    for (QWidget* w : {static_cast<QWidget*>(EditNuestroPedido), static_cast<QWidget*>(EditDestinoContable),
                       static_cast<QWidget*>(EditDestinoContable2)})
        w->setFixedWidth(w->maximumWidth());
    fila->addStretch(1);
    rejilla->addLayout(fila, 2, 0, 2, 3, Qt::AlignLeft);
    etiqueta(QStringLiteral("Revisión"), EditRevision, 2, 3);
    etiqueta(QStringLiteral("Incoterms"), EditIncoterms, 2, 4);
    // The delivery address chosen by its name.
    DirRecepcion = compras::TablaListaCodigos(this, "DirRecepcion", "DIRRECEP", "DSDirrecep", DSDirrecep);
    QStringList campos;
    for (const char* campo : kDatosDireccionRecepcionPedido)
        campos << QLatin1String(campo);
    Direcciones = compras::CrearPaginasDirecciones(AreaCliente(), rejilla, 4, 7, FuenteFicha(), DSDirrecep, "Nombre",
                                                   QStringLiteral("Dirección"), campos);
    // A double click on the supplier or a destination searches its table.
    for (fw::ui::TDBEdit* e : {EditCodigoProveedor, EditDestinoContable, EditDestinoContable2})
        pantallasAlmacen::AlDobleClic(e, [this, e] { BuscarDatosDBEdit(e); });
    rejilla->setColumnStretch(6, 1);
    // The supplier's data are fetched on leaving the field, not while typing. The date uses one
    // handler for entering and leaving, so an emptied date is filled again on the way out.
    fw::ui::AlEvento(EditCodigoProveedor, QEvent::FocusOut, [this] { EditCodigoProveedorExit(EditCodigoProveedor); });
    fw::ui::AlEvento(EditFecha, QEvent::FocusIn, [this] { EditFechaEnter(EditFecha); });
    fw::ui::AlEvento(EditFecha, QEvent::FocusOut, [this] { EditFechaEnter(EditFecha); });
}

void TfCCOMPEDI::MostrarDireccionRecepcion()
{
    // With the table closed an empty code is passed, and without the purchasing module a null
    // connection, so the page can be refreshed at any moment of the window's life.
    Direcciones.MostrarDireccionRecepcion(
        MDCompras ? MDCompras->Conexion() : nullptr,
        Table1->Active() ? Table1->FieldByName(QStringLiteral("CodigoDireccionRecepcion"))->AsString() : QString());
}

void TfCCOMPEDI::CrearPie()
{
    PanelPie = new QWidget(AreaCliente());
    QWidget* panel = PanelPie;
    panel->setObjectName(QStringLiteral("PanelPie"));
    auto* fila = new QHBoxLayout(panel);
    fila->setContentsMargins(0, 0, 0, 0);
    PageControl1 = new QTabWidget(panel);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    fila->addWidget(PageControl1, 1);
    auto pagina = [&](const char* Nombre, const QString& Titulo) {
        auto* p = new QWidget(PageControl1);
        p->setObjectName(QLatin1String(Nombre));
        PageControl1->addTab(p, Titulo);
        auto* g = new QGridLayout(p);
        g->setContentsMargins(4, 4, 4, 4);
        return g;
    };
    // Makes the edit, binds it to its header field and hands it back through the reference,
    // because the discount and currency edits are needed later to link their focus events.
    auto campo = [&](QGridLayout* G, int Columna, const QString& Titulo, fw::ui::TDBEdit*& Edit, const char* Nombre,
                     const char* Campo) {
        Edit = EnlazarControlFicha(new fw::ui::TDBEdit(panel), Nombre, Campo);
        Edit->setMaximumWidth(110);
        G->addWidget(new QLabel(Titulo, panel), 0, Columna);
        G->addWidget(Edit, 1, Columna);
    };
    // A box for a computed amount. It takes the focus by mouse, so its text can be selected and
    // copied, but Tab passes over it on the way through the fields that can be typed in.
    auto calculado = [&](QGridLayout* G, int Fila, int Columna, const char* Campo) {
        auto* e = EnlazarControlFicha(new fw::ui::TDBEdit(panel), Campo, Campo);
        e->setObjectName(QStringLiteral("Edit") + QLatin1String(Campo));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::ClickFocus);
        e->setMaximumWidth(110);
        G->addWidget(e, Fila, Columna);
    };
    QGridLayout* g = pagina("TabSheetDescuentos", QStringLiteral("Descuentos"));
    TabSheetDescuentos = g->parentWidget();
    campo(g, 0, QStringLiteral("Dto.Comercial"), EditDtoComercial, "EditDtoComercial", "DtoComercial");
    calculado(g, 2, 0, "ImporteDtoComercial");
    campo(g, 1, QStringLiteral("Dto.Especial"), EditDtoEspecial, "EditDtoEspecial", "DtoEspecial");
    calculado(g, 2, 1, "ImporteDtoEspecial");
    campo(g, 2, QStringLiteral("Dto.Pr.Pago"), EditDtoPPago, "EditDtoPPago", "DtoPPago");
    calculado(g, 2, 2, "ImporteDtoPPago");
    campo(g, 3, QStringLiteral("Rgo.Financiación"), EditRgoFinanciacion, "EditRgoFinanciacion", "RgoFinanciacion");
    calculado(g, 2, 3, "ImporteRgoFinanciacion");
    campo(g, 4, QStringLiteral("Anticipo"), EditImporteAnticipo, "EditImporteAnticipo", "ImporteAnticipo");
    g = pagina("TabSheetMoneda", QStringLiteral("Moneda"));
    campo(g, 0, QStringLiteral("Moneda"), EditCodigoMoneda, "EditCodigoMoneda", "CodigoMoneda");
    campo(g, 1, QStringLiteral("Cambio"), EditCambio, "EditCambio", "Cambio");
    g = pagina("TabSheetTransporte", QStringLiteral("Transporte"));
    // The carriers by their name, in the list's own order.
    Transporte = compras::TablaListaCodigos(this, "Transporte", "TRANSPRT", "DSTransporte", DSTransporte,
                                            QStringLiteral("Nombre"));
    EditCodigoTransporte =
        EnlazarControlFicha(new fw::ui::TDBLookupComboBox(panel), "EditCodigoTransporte", "CodigoTransporte");
    compras::ListarCodigos(EditCodigoTransporte, DSTransporte, "Nombre");
    EditCodigoTransporte->setMinimumWidth(180);
    g->addWidget(new QLabel(QStringLiteral("Transportista"), panel), 0, 0);
    g->addWidget(EditCodigoTransporte, 1, 0);
    EditTipoPortes = EnlazarControlFicha(new fw::ui::TDBComboBox(panel), "EditTipoPortes", "TipoPortes");
    // The empty fourth entry lets the user leave the carriage terms blank.
    EditTipoPortes->SetItems(
        {QStringLiteral("Debidos"), QStringLiteral("Pagados"), QStringLiteral("En Factura"), QString()});
    g->addWidget(new QLabel(QStringLiteral("Tipo Portes"), panel), 0, 1);
    g->addWidget(EditTipoPortes, 1, 1);
    g = pagina("TabSheetObservaciones", QStringLiteral("Observaciones"));
    MemoObservaciones = EnlazarControlFicha(new fw::ui::TDBMemo(panel), "MemoObservaciones", "Observaciones");
    g->addWidget(MemoObservaciones, 0, 0);
    g = pagina("TabSheetStocks", QStringLiteral("Stocks"));
    TabSheetStocks = g->parentWidget();
    CrearPaginaStocks(TabSheetStocks);
    PageControl1->setCurrentWidget(TabSheetDescuentos);
    // Linked after the pages have been added and the first one chosen, since QTabWidget also
    // signals a change while it is being filled, and the handler would then run on a half-built
    // window.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(PageControl1); });

    auto* totales = new QGridLayout();
    int f = 0;
    // The totals stand beside the pages and not in one of them, so they stay in view whichever
    // page is open.
    for (const auto& [campoTotal, titulo] :
         {std::pair{"Subtotal", "Subtotal"}, std::pair{"BaseImponible", "B.Imponible "},
          std::pair{"Impuestos", "Impuestos"}, std::pair{"TotalPedido", "Total Pedido"}}) {
        totales->addWidget(new QLabel(QString::fromUtf8(titulo), panel), f, 0);
        calculado(totales, f, 1, campoTotal);
        ++f;
    }
    fila->addLayout(totales);
    // Leaving a header discount stores the header, so that the totals follow.
    for (fw::ui::TDBEdit* e : {EditDtoComercial, EditDtoEspecial, EditDtoPPago, EditRgoFinanciacion})
        fw::ui::AlEvento(e, QEvent::FocusOut, [this, e] { EditTotalesExit(e); });
    fw::ui::AlEvento(EditCodigoMoneda, QEvent::FocusOut, [this] { EditCodigoMonedaClick(EditCodigoMoneda); });
    DisposicionCliente()->addWidget(panel);
}

void TfCCOMPEDI::EnlazarEventosPedido()
{
    // The shared document events go first; what follows is particular to the order. In the handler
    // below a null field means that the whole record changed, for instance on moving to another
    // order, so both the currency and the address are refreshed. With a field given, the one it
    // concerns is.
    EnlazarEventosDocumento();
    // The price and amount captions follow the order's currency.
    connect(DataSource1, &fw::dataset::TDataSource::DataChange, this, [this](TField* Campo) {
        if (!Campo || Campo->FieldName().compare(QLatin1String("CodigoMoneda"), Qt::CaseInsensitive) == 0)
            Proteger([this] { MostrarMonedaLineas(); });
        if (!Campo || Campo->FieldName().compare(QLatin1String("CodigoDireccionRecepcion"), Qt::CaseInsensitive) == 0)
            Proteger([this] { MostrarDireccionRecepcion(); });
    });
}

void TfCCOMPEDI::TrasCrear()
{
    // The parameters are reread before AplicarParametros uses them, so that changes made in other
    // windows count. The lines are linked to the header before Last() moves to the final order, so
    // that they follow that move.
    Proteger([this] {
        if (MDAlmacen)
            MDAlmacen->Parametros->Refresh();
        if (MDCompras)
            MDCompras->RefrescarParametros();
        AplicarParametros();
        MascaraNumerosLineas();
        Table2->SetMasterSource(DataSource1);
        Table1->Last();
        MostrarMonedaLineas();
    });
    // Drops whatever the opening itself left in these, so that the user's first edit starts with
    // no previous values.
    DatosAnteriores.clear();
    ClaveAnterior2.clear();
}

// ------------------------------------------------------------ state

bool TfCCOMPEDI::NumeracionPorSeries() const
{
    // Without the purchasing module the answer is no, and the numbering is treated as a single
    // run.
    return MDCompras && MDCompras->ParametroSI(QStringLiteral("SeriesPedidosC"));
}

int TfCCOMPEDI::NumeroPedidoActual() const
{
    // 0 stands for no order: Table1AfterScroll relies on it to pass an empty document key.
    return Table1->Active() ? Table1->FieldByName(QStringLiteral("NumeroPedido"))->AsInteger() : 0;
}

QString TfCCOMPEDI::Param(const char* Tabla, const char* Campo) const
{
    return compras::ParametroEmpresa(MDCompras ? MDCompras->Conexion() : nullptr, Tabla, Campo);
}

void TfCCOMPEDI::AplicarParametros()
{
    const compras::TColumnasCompra p = compras::LeerColumnasCompra(MDCompras ? MDCompras->Conexion() : nullptr);
    // The columns are taken out as a copy, changed and set back; changing the copy alone would not
    // reach the grid.
    QList<fw::ui::TColumn> columnas = Rejilla->Columns();
    compras::AplicarColumnasCompra(columnas, p);
    Rejilla->SetColumns(columnas);
    LabelDestinoContable->setText(p.TituloDestino);
    LabelDestinoContable2->setText(p.TituloDestino2);
    // A destination and its caption are shown or hidden together, as the company's settings say.
    // The width of the confirmed number is worked out from the same settings just after.
    for (QWidget* w : {static_cast<QWidget*>(EditDestinoContable), static_cast<QWidget*>(LabelDestinoContable)})
        w->setVisible(p.Destino);
    for (QWidget* w : {static_cast<QWidget*>(EditDestinoContable2), static_cast<QWidget*>(LabelDestinoContable2)})
        w->setVisible(p.Destino2);
    // The confirmed number takes the room of the destinations hidden; each
    // label is as wide as its field.
    EditNuestroPedido->setFixedWidth(kAnchoNuestroPedido
                                     + compras::AnchoLibreDestinos(p, EditDestinoContable->maximumWidth(),
                                                                   EditDestinoContable2->maximumWidth()));
    const std::pair<QWidget*, QLabel*> etiquetados[] = {{EditNuestroPedido, LabelNuestroPedido},
                                                        {EditDestinoContable, LabelDestinoContable},
                                                        {EditDestinoContable2, LabelDestinoContable2}};
    for (const auto& [campo, etiqueta] : etiquetados)
        etiqueta->setFixedWidth(campo->maximumWidth());
}

// The fields are looked up with FindField, so a column that the lines table does not have is
// passed over and does not raise an error.
void TfCCOMPEDI::MascaraNumerosLineas()
{
    // Prices and amounts go in the decimals of the order's currency.
    for (const char* campo :
         {"Cantidad", "Cantidad2", "PendienteRecibirLinea", "Dto1", "Dto2", "Dto3", "PorcentajeIVA", "PorcentajeRgo"})
        if (TField* f = Table2->FindField(QLatin1String(campo)))
            f->DisplayFormat = kMascaraNumerosLineas;
}

void TfCCOMPEDI::MostrarMonedaLineas()
{
    fw::db::TDbConnection* c = MDCompras ? MDCompras->Conexion() : nullptr;
    if (!c || !Table1->Active())
        return;
    // An empty table with no header being edited has no currency to follow, so the grid takes the
    // decimals of the base currency and captions without an abbreviation. An order being entered
    // in an empty table does count, from its first field on.
    const bool sinPedido = TModuloDatos::EsTablaVacia(Table1) && !EditandoCabecera();
    const int moneda = Table1->FieldByName(QStringLiteral("CodigoMoneda"))->AsInteger();
    DecimalesImportesRejilla(sinPedido ? TModuloDatos::DecimalesMonedaBase
                                       : compras::DecimalesMoneda(*c, moneda, TModuloDatos::DecimalesMonedaBase));
    const QString abreviatura = sinPedido ? QString() : compras::AbreviaturaMoneda(*c, moneda);
    // The captions are rewritten when the abbreviation changes, as this runs on each change of
    // record. The stored value starts out unset, which differs from an empty abbreviation, so the
    // first call does write them. The decimals are set before this test because two currencies may
    // share an abbreviation.
    if (fAbreviaturaMoneda && *fAbreviaturaMoneda == abreviatura)
        return;
    fAbreviaturaMoneda = abreviatura;
    compras::TitulosMonedaRejilla(*Rejilla, abreviatura);
}

QString TfCCOMPEDI::NombreTablaDestino(int Cual) const
{
    // 1 asks for the first destination; any other value gives the second.
    return Param("PARACONT", Cual == 1 ? "NombreTablaDestino" : "NombreTablaDestino2");
}

// ------------------------------------------------------------ new order and its number

void TfCCOMPEDI::CompletarNuevoRegistro()
{
    fw::db::TDbConnection* c = MDCompras ? MDCompras->Conexion() : nullptr;
    // A first proposal, the address with the lowest code. AsignarDatosProveedor replaces it when
    // the supplier has one of its own.
    if (c)
        Table1->FieldByName(QStringLiteral("CodigoDireccionRecepcion"))
            ->SetAsString(
                compras::Primero(*c, QStringLiteral("SELECT Codigo FROM DIRRECEP ORDER BY Codigo LIMIT 1"), {})
                    .toString());
    if (MDCompras)
        Table1->FieldByName(QStringLiteral("TipoPedido"))
            ->SetAsString(MDCompras->Parametro(QStringLiteral("TipoPedido")));
    Table1->FieldByName(QStringLiteral("Fecha"))->SetAsDateTime(QDateTime(QDate::currentDate(), QTime(0, 0)));
    // Forgets the series of the previous new order. The zeros have a meaning: with fHastaSerie at
    // 0 GrabarTabla1 renumbers without a range, and with FormaPagoSerie at 0 the supplier's
    // payment terms are used.
    fDesdeSerie = 0;
    fHastaSerie = 0;
    FormaPagoSerie = 0;
    ModalidadIVASerie.clear();
    // With numbering by series the number starts out null and the caption says "Serie". That
    // caption is what tells ValidarDatos and GrabarTabla1 that the typed value is not an order
    // number yet.
    if (NumeracionPorSeries()) {
        // The user types the series; its next number replaces it on leaving.
        Table1->FieldByName(QStringLiteral("NumeroPedido"))->Clear();
        LabelNumeroPedido->setText(QStringLiteral("Serie"));
    } else {
        LabelNumeroPedido->setText(QStringLiteral("Nº Pedido"));
        // This number is just a proposal and is not reserved. Another station may store it first,
        // a case that GrabarTabla1 settles when saving.
        if (MDCompras)
            Table1->FieldByName(QStringLiteral("NumeroPedido"))->SetAsInteger(MDCompras->NuevoNumeroPedido(0));
    }
}

bool TfCCOMPEDI::AsignarNumeroSerie()
{
    fw::db::TDbConnection* c = MDCompras ? MDCompras->Conexion() : nullptr;
    if (!c)
        return false;
    // Here the number field still holds the series as typed. If the user types 5 and the next
    // number of that series is 5012, the field ends with 5012 and the caption goes back to "Nº
    // Pedido". When it fails, field and caption stay as they were, so the user can correct the
    // series.
    const int serie = Table1->FieldByName(QStringLiteral("NumeroPedido"))->AsInteger();
    bool hallada = false;
    QVariant formaPago;
    QString modalidad;
    c->ReadRows(QStringLiteral("SELECT Codigo, FormaPago, ModalidadIVA FROM SERIE WHERE Codigo = ?"), {serie}, 3,
                [&](const QVariant* v) {
                    hallada = true;
                    formaPago = v[1];
                    modalidad = v[2].toString().trimmed();
                });
    qlonglong desde = 0, hasta = 0;
    // A series missing from SERIE and one for which no number can be given both end as -1, and the
    // user gets the same message for either.
    const int numero = hallada ? MDCompras->NuevoNumeroPedido(serie, desde, hasta) : -1;
    if (numero == -1) {
        MensajeAviso(kNoExisteSerie);
        return false;
    }
    bool ok = false;
    FormaPagoSerie = formaPago.toString().trimmed().toInt(&ok);
    if (!ok)
        FormaPagoSerie = 0;
    ModalidadIVASerie = modalidad;
    // The range is kept beyond this call: if the number turns out to be taken when the order is
    // saved, GrabarTabla1 looks for the new one within the same series.
    fDesdeSerie = desde;
    fHastaSerie = hasta;
    // Changing the caption marks the exchange as done. Were it left at "Serie", the next check
    // would take the order number for a series and look it up again.
    LabelNumeroPedido->setText(QStringLiteral("Nº Pedido"));
    Table1->FieldByName(QStringLiteral("NumeroPedido"))->SetAsInteger(numero);
    return true;
}

bool TfCCOMPEDI::ValidarDatos(int)
{
    // Asked by the standard master on leaving the number: a typed series
    // becomes its next number first.
    if (Table1->State() == TDataSetState::dsInsert && LabelNumeroPedido->text() == QLatin1String("Serie")) {
        // On a wrong series the focus goes back to the number, and the check fails before the
        // usual validation, which would see a series where it expects an order number.
        if (!AsignarNumeroSerie()) {
            DevolverFoco(EditNumeroPedido);
            return false;
        }
    } else if (!NumeracionPorSeries()) {
        // Payment terms and tax regime of a series make no sense without series, so nothing left
        // from before may reach AsignarDatosProveedor.
        FormaPagoSerie = 0;
        ModalidadIVASerie.clear();
    }
    return ValidarDatos(EditNumeroPedido, QStringLiteral("NumeroPedido"));
}

void TfCCOMPEDI::GrabarTabla1()
{
    // A stored order keeps its number, so there is no collision to resolve and a plain post is
    // enough.
    if (Table1->State() != TDataSetState::dsInsert) {
        Table1->Post();
        return;
    }
    // Covers a save made while the focus has not left the number field: the series has to be
    // exchanged now, or it would be stored as the order number. Abort stops the save silently, the
    // reason having been told already.
    if (LabelNumeroPedido->text() == QLatin1String("Serie") && !AsignarNumeroSerie())
        fw::dataset::Abort();
    try {
        Table1->Post();
        return;
    } catch (const fw::dataset::EAbort&) {
        // A silent refusal goes on unchanged. It has to be caught ahead of the general handler,
        // which would examine it as a database failure.
        throw;
    } catch (const std::exception&) {
        // Another failure than a taken number is told as the engine gave it.
        if (!fw::moduloDatos::EsViolacionClave(std::current_exception()))
            throw;
    }
    // Another station took the number meanwhile.
    QString respuesta;
    MensajeConfirmacion(QStringLiteral("¡El pedido ") + Table1->FieldByName(QStringLiteral("NumeroPedido"))->AsString()
                            + QStringLiteral(" ya existe!. ") + QStringLiteral("¿Desea que se reasigne uno nuevo?"),
                        QStringLiteral("NO"), respuesta);
    // Any answer but yes gives up the new order altogether, with what was typed in the header.
    if (respuesta != QLatin1String("SI")) {
        Table1->Cancel();
        return;
    }
    // The stored maximum plus one, read again (within the series).
    TField* campo = Table1->FieldByName(QStringLiteral("NumeroPedido"));
    // Without the data module no new number can be found. GrabarDatos turns this abort into a
    // false.
    if (!ModuloDatos)
        fw::dataset::Abort();
    // An upper end above 0 means that the number came from a series, and the new one is sought
    // between its two ends, so the order does not slip into another series.
    if (fHastaSerie > 0)
        ModuloDatos->GrabarRegistroSeguro(Table1, campo, fDesdeSerie, fHastaSerie);
    else
        ModuloDatos->GrabarRegistroSeguro(Table1, campo);
}

// ------------------------------------------------------------ saving

bool TfCCOMPEDI::GrabarDatos(TZRBTable* Tabla)
{
    // The answer tells whether the caller may go on: true when there was nothing to save or the
    // row was stored, false when it is still being edited. pbConformeClick leaves the lines alone
    // after a false for the header.
    if (!PedidoEnEdicion(Tabla))
        return true;
    // The blank line that is opened after each saved one is dropped here when the user leaves it
    // unused, and counts as success.
    if (Tabla == Table2 && LineaNuevaVacia(*Table2)) {
        Table2->Cancel();
        return true;
    }
    // Noted before posting, because after it the table is no longer in insert state and a new row
    // could not be told from a changed one.
    const bool insertando = Tabla->State() == TDataSetState::dsInsert;
    try {
        if (Tabla == Table1)
            GrabarTabla1();
        else
            Tabla->Post();
    } catch (const fw::dataset::EAbort&) {
        return false; // the check that refused it has told the user
    } catch (const fw::db::TDbException&) {
        // A new header goes up to the general handler with the engine's reason. For a changed
        // header or a line the refusal is explained here and the row stays open.
        if (Tabla == Table1 && insertando)
            throw; // told with its reason by the application's handler
        // The row stays as typed, to be put right or cancelled.
        compras::AvisarRechazoGrabacion(std::current_exception());
        return false;
    }
    // A post can return without error and leave the row in edit; that counts as not saved.
    if (PedidoEnEdicion(Tabla))
        return false;
    // Opens the next blank line and puts the focus in the grid. During an import the rows are
    // added by the importing code, and a blank line opened in between would get in its way.
    if (insertando && Tabla == Table2 && !ImportacionEnCurso && !EsImportacionDatos && !EsImportacionOfertas) {
        // Lines are entered one after another.
        Proteger([this] { Table2->Append(); });
        SetActiveControl(Rejilla);
    }
    return true;
}

void TfCCOMPEDI::pbConformeClick(QObject*)
{
    Proteger([this] {
        // Brings the text of the focused control into the record first; without it the last thing
        // typed before the click would be missing from the save.
        Table1->UpdateRecord();
        // The header goes before the lines, which belong to its number. If it cannot be saved, the
        // lines are not touched and keep what was typed.
        if (EditandoCabecera() && !GrabarDatos(Table1))
            return;
        Table2->UpdateRecord();
        ConfirmarEdicionRejilla(Rejilla);
        // A new line that nobody changed is discarded without validation. One that was changed
        // goes to GrabarDatos, which still drops it if it holds nothing of the user's.
        if (Table2->State() == TDataSetState::dsInsert && !Table2->Modified()) {
            Table2->Cancel();
            return;
        }
        GrabarDatos(Table2);
    });
}

void TfCCOMPEDI::pbCancelarClick(QObject*)
{
    Proteger([this] {
        // The lines are cancelled before the header they hang from. The caption is restored
        // because a new order given up halfway may have left it at "Serie".
        Table2->Cancel();
        Table1->Cancel();
        LabelNumeroPedido->setText(QStringLiteral("Nº Pedido"));
    });
}

// ------------------------------------------------------------ supplier, date, currency

void TfCCOMPEDI::EditCodigoProveedorExit(QObject*)
{
    // Going to the cancel button also takes the focus from the field. Looking up the supplier then
    // would raise notices and move the focus while the user is giving up.
    if (!EditandoCabecera() || ActiveControl() == pbCancelar)
        return;
    Proteger([this] {
        EditCodigoProveedor->UpdateRecord();
        AsignarDatosProveedor();
    });
}

void TfCCOMPEDI::AsignarDatosProveedor()
{
    fw::db::TDbConnection* c = MDCompras ? MDCompras->Conexion() : nullptr;
    if (!c)
        return;
    const int codigo = Table1->FieldByName(QStringLiteral("CodigoProveedor"))->AsInteger();
    // These thirteen columns have the same name in the supplier and in the order and are copied by
    // one loop. The five read after them need handling of their own and sit at n to n + 4: notice
    // text, approval, payment terms, carriage terms and delivery address.
    static const QStringList kCampos = {
        QStringLiteral("DtoComercial"),     QStringLiteral("DtoPPago"),     QStringLiteral("RgoFinanciacion"),
        QStringLiteral("CodigoTransporte"), QStringLiteral("Nombre"),       QStringLiteral("RazonSocial"),
        QStringLiteral("Direccion"),        QStringLiteral("CodigoPostal"), QStringLiteral("Poblacion"),
        QStringLiteral("Provincia"),        QStringLiteral("Pais"),         QStringLiteral("Incoterms"),
        QStringLiteral("CodigoMoneda")};
    QVariantList fila;
    c->ReadRows(QStringLiteral("SELECT ") + kCampos.join(QStringLiteral(", "))
                    + QStringLiteral(", TextoAviso, Homologado, CodigoFPago, TipoPortes, "
                                     "CodigoDireccionRecepcion FROM PROVEEDR WHERE Codigo = ?"),
                {codigo}, kCampos.size() + 5, [&](const QVariant* v) {
                    for (int i = 0; i < kCampos.size() + 5; ++i)
                        fila << v[i];
                });
    // An unknown supplier leaves the header's other fields as they were and sends the focus back
    // to the code.
    if (fila.isEmpty()) {
        MensajeAviso(kNoExisteProveedor);
        DevolverFoco(EditCodigoProveedor);
        return;
    }
    const int n = kCampos.size();
    if (ModuloDatos && !fila[n].toString().trimmed().isEmpty())
        ModuloDatos->MostrarAviso(QStringLiteral("Aviso de Pedido:"), fila[n].toString());
    if (MDCompras->ParametroSI(QStringLiteral("AlertaAvisosHomologacion"))
        && fila[n + 1].toString().trimmed() != QLatin1String("SI"))
        MensajeAviso(QStringLiteral("¡Proveedor No Homologado!"));
    // A null in the supplier clears the order's field, so nothing remains of a supplier chosen
    // before. This runs each time the field is left while the header is being edited, and
    // discounts or addresses changed by hand are then overwritten.
    for (int i = 0; i < n; ++i) {
        TField* campo = Table1->FieldByName(kCampos[i]);
        if (fila[i].isNull())
            campo->Clear();
        else
            campo->SetValue(fila[i]);
    }
    // The payment terms of the series, when it has them, win over the supplier's. 0 means that the
    // series has none.
    Table1->FieldByName(QStringLiteral("CodigoFPago"))
        ->SetAsInteger(FormaPagoSerie != 0 ? FormaPagoSerie : static_cast<int>(compras::Numero(fila[n + 2])));
    // The supplier's carriage terms, or the company's default when it has none.
    QString portes = fila[n + 3].toString().trimmed();
    if (portes.isEmpty())
        portes = MDCompras->Parametro(QStringLiteral("TipoPortes"));
    Table1->FieldByName(QStringLiteral("TipoPortes"))->SetAsString(portes);
    if (const QString dir = fila[n + 4].toString().trimmed(); !dir.isEmpty())
        Table1->FieldByName(QStringLiteral("CodigoDireccionRecepcion"))->SetAsString(dir);
    // Has to come after the copying loop, because it looks up the currency that the loop has just
    // written. A currency that is not found counts with a rate of 1.
    const QVariant cambio = compras::Primero(*c, QStringLiteral("SELECT Cambio FROM MONEDA WHERE Codigo = ?"),
                                             {Table1->FieldByName(QStringLiteral("CodigoMoneda"))->AsInteger()});
    Table1->FieldByName(QStringLiteral("Cambio"))->SetAsFloat(cambio.isValid() ? compras::Numero(cambio) : 1.0);
    Table1->FieldByName(QStringLiteral("Estado"))->SetAsString(MDCompras->Parametro(QStringLiteral("SituacionPedido")));
    // A new order goes on to its lines, while a changed one goes to the confirm button.
    if (Table1->State() == TDataSetState::dsInsert)
        DevolverFoco(Rejilla);
    else
        DevolverFoco(pbConforme);
}

void TfCCOMPEDI::EditFechaEnter(QObject*)
{
    if (!EditandoCabecera())
        return;
    TField* fecha = Table1->FieldByName(QStringLiteral("Fecha"));
    // Serves both for entering and leaving the field: a missing or unreadable date becomes today
    // at midnight, and a valid one is left alone.
    if (fecha->IsNull() || !fecha->AsDateTime().isValid())
        fecha->SetAsDateTime(QDateTime(QDate::currentDate(), QTime(0, 0)));
}

void TfCCOMPEDI::EditCodigoMonedaClick(QObject*)
{
    Proteger([this] {
        fw::db::TDbConnection* c = MDCompras ? MDCompras->Conexion() : nullptr;
        if (!c || !EditandoCabecera())
            return;
        // The typed code has to reach the record before its rate is looked up, or the rate would
        // be that of the previous currency.
        EditCodigoMoneda->UpdateRecord();
        const QVariant cambio = compras::Primero(*c, QStringLiteral("SELECT Cambio FROM MONEDA WHERE Codigo = ?"),
                                                 {Table1->FieldByName(QStringLiteral("CodigoMoneda"))->AsInteger()});
        // An unknown currency keeps the rate already in the order, unlike AsignarDatosProveedor,
        // which sets 1.
        if (cambio.isValid())
            Table1->FieldByName(QStringLiteral("Cambio"))->SetAsFloat(compras::Numero(cambio));
        // A stored order is saved at once, so that its totals follow the new rate. A new one
        // waits, as it may still lack data that the check before posting asks for.
        if (Table1->State() == TDataSetState::dsEdit)
            GrabarDatos(Table1);
    });
}

void TfCCOMPEDI::EditTotalesExit(QObject*)
{
    // Acts on stored orders being changed; a new order is not to be saved for passing over a
    // discount. Leaving towards the cancel button does not save either.
    if (Table1->State() != TDataSetState::dsEdit || ActiveControl() == pbCancelar)
        return;
    Proteger([this] { GrabarDatos(Table1); });
}

void TfCCOMPEDI::BuscarDatosDBEdit(QObject* Sender)
{
    const auto* edit = qobject_cast<const fw::ui::TDBEdit*>(Sender);
    // A sender that is not a data edit gets an empty search, which is not valid, so the edit is
    // not used further down. The header field decides which table is searched.
    const compras::TBusquedaReferencia busqueda =
        edit ? compras::BusquedaCampoCabecera(MDCompras ? MDCompras->Conexion() : nullptr, edit->DataField())
             : compras::TBusquedaReferencia();
    if (busqueda.Valida())
        BuscarParaCampo(Table1, edit->DataField(), busqueda.Tabla);
}

// ------------------------------------------------------------ header events

void TfCCOMPEDI::Table1AfterScroll(QObject*)
{
    if (TfGENEINIC* s = Servicios())
        s->TablaAfterScroll(*Table1);
    MarcarDocumentacionElectronica(pbDocumentacionElectronica,
                                   NumeroPedidoActual() != 0 ? QString::number(NumeroPedidoActual()) : QString());
}

void TfCCOMPEDI::Table1BeforeEdit(QObject*)
{
    // Asks before a received order is opened for changes, with no as the prepared answer. The
    // abort keeps the record from entering edit at all, so there is nothing to undo.
    if (Table1->FieldByName(QStringLiteral("Estado"))->AsString().trimmed() == QLatin1String("Terminado")) {
        QString respuesta;
        MensajeConfirmacion(kRecepcionadoEditar, QStringLiteral("NO"), respuesta);
        if (respuesta != QLatin1String("SI"))
            fw::dataset::Abort();
    }
    // The values before the change are taken once it is certain that the edit goes ahead, and are
    // dropped again in Table1AfterPost.
    if (ModuloDatos)
        DatosAnteriores = ModuloDatos->GuardaValoresAnterioresRegistro(Table1);
}

void TfCCOMPEDI::Table1BeforePost(QObject*)
{
    // Kept because after the post the table no longer shows whether the order was being added or
    // changed.
    EstadoAnterior = Table1->State();
    if (!ValidarDatos(nullptr, QString()))
        fw::dataset::Abort();
}

void TfCCOMPEDI::Table1AfterPost(QObject*)
{
    if (TfGENEINIC* s = Servicios())
        s->DataSetAfterPostStandard(*Table1);
    // The reason stands just while the lines are being rewritten, and is cleared right after so
    // that later saves are not taken for part of a header change.
    MotivoGrabacion = QStringLiteral("ModificacionCabecera");
    ReasignarDatosLineas();
    MotivoGrabacion.clear();
    DatosAnteriores.clear();
    LabelNumeroPedido->setText(QStringLiteral("Nº Pedido"));
}

void TfCCOMPEDI::ReasignarDatosLineas()
{
    fw::db::TDbConnection* c = MDCompras ? MDCompras->Conexion() : nullptr;
    if (!c)
        return;
    const int numero = NumeroPedidoActual();
    QVariantList lineas;
    // The line numbers are read first and then updated one by one. A line that fails gives its own
    // warning and the rest go on, so after a warning some lines may hold the new supplier and date
    // and others the old ones.
    c->ReadRows(QStringLiteral("SELECT Linea FROM LPEDIDOC WHERE NumeroPedido = ? ORDER BY Linea"), {numero}, 1,
                [&](const QVariant* v) { lineas << v[0]; });
    const QVariant proveedor = Table1->FieldByName(QStringLiteral("CodigoProveedor"))->Value();
    const QVariant fecha = Table1->FieldByName(QStringLiteral("Fecha"))->Value();
    for (const QVariant& linea : lineas)
        if (!c->Exec(QStringLiteral("UPDATE LPEDIDOC SET CodigoProveedor = ?, Fecha = ? WHERE NumeroPedido = ? "
                                    "AND Linea = ?"),
                     {proveedor, fecha, numero, linea})
                 .Ok())
            MensajeAviso(kCabeceraNoReasignada);
    // Refresh can lose the grid's place, so the key of the current line is noted before and looked
    // for after. With no lines there is nothing to go back to.
    const QVariantList actual = Table2->Active() && !TModuloDatos::EsTablaVacia(Table2)
                                    ? QVariantList{numero, Table2->FieldByName(QStringLiteral("Linea"))->Value()}
                                    : QVariantList();
    Table2->Refresh();
    if (!actual.isEmpty())
        Table2->FindKey(actual);
}

void TfCCOMPEDI::Table1BeforeCancel(QObject*)
{
    // A new order abandoned before it had its number leaves nothing behind
    // on the key it was given.
    if (Table1->State() == TDataSetState::dsInsert && ActiveControl() != EditNumeroPedido
        && !Table1->FieldByName(QStringLiteral("NumeroPedido"))->IsNull())
        EliminarRegistrosAsociadosPedido();
}

void TfCCOMPEDI::Table1CalcFields(QObject*)
{
    // The totals are worked out anew from the order's number each time the fields are computed,
    // which is costly with many rows; hence it is skipped while the grid is zoomed or offers are
    // being imported.
    if (ZoomRejilla || EsImportacionOfertas || !MDCompras)
        return;
    TTotalesPedidoC t;
    MDCompras->CalculaTotalesPedido(NumeroPedidoActual(), QStringLiteral("ExcluirAnulados"), t);
    const std::pair<const char*, double> valores[] = {{"ImporteDtoComercial", t.ImporteDtoComercial},
                                                      {"ImporteDtoEspecial", t.ImporteDtoEspecial},
                                                      {"ImporteDtoPPago", t.ImporteDtoPPago},
                                                      {"ImporteRgoFinanciacion", t.ImporteRgoFinanciacion},
                                                      {"Subtotal", t.Subtotal},
                                                      {"BaseImponible", t.BaseImponible},
                                                      {"Impuestos", t.Impuestos},
                                                      {"TotalPedido", t.TotalPedido}};
    for (const auto& [campo, valor] : valores)
        Table1->FieldByName(QLatin1String(campo))->SetAsFloat(valor);
}

// ------------------------------------------------------------ deleting

void TfCCOMPEDI::Eliminar1Click(QObject*)
{
    Proteger([this] {
        // An open edit of header or lines has to be finished first, since the deletion refreshes
        // the lines and walks through them.
        if (EditandoCabecera() || EditandoLineas() || TModuloDatos::EsTablaVacia(Table1))
            return;
        QString respuesta;
        MensajeConfirmacion(kPreguntaEliminar, QStringLiteral("NO"), respuesta);
        if (respuesta != QLatin1String("SI"))
            return;
        try {
            // This one call sets off the whole sequence: Table1BeforeDelete opens the transaction
            // and removes the lines, the header row goes next, and Table1AfterDelete closes the
            // transaction.
            Table1->Delete();
        } catch (const std::exception&) {
            // A deletion that did not end leaves nothing of it behind.
            if (fTransaccion.Propia()) {
                // The mark goes before the close, so that the close undoes the lines already
                // deleted and does not keep them.
                fTransaccion.MarcarError();
                fTransaccion.Cerrar();
            }
            MensajeAviso(kErrorEliminando);
        }
        Table2->Refresh();
    });
}

void TfCCOMPEDI::Table1BeforeDelete(QObject*)
{
    // In a deletion of several orders the question about received ones has been put once for all
    // of them by EliminacionMultiple1Click, so it is not repeated for each.
    const bool multiple = ModuloDatos && ModuloDatos->EsEliminacionMultiple;
    if (!multiple
        && Table1->FieldByName(QStringLiteral("Estado"))->AsString().trimmed() == QLatin1String("Terminado")) {
        QString respuesta;
        MensajeConfirmacion(kRecepcionadoEliminar, QStringLiteral("NO"), respuesta);
        if (respuesta != QLatin1String("SI"))
            fw::dataset::Abort();
    }
    TfGENEINIC* s = Servicios();
    // Inside a transaction of another process the lines go with it.
    const bool propia = fTransaccion.Abrir();
    // If no transaction could be opened here and none is running, the deletion stops: without one,
    // a failure halfway would leave an order with part of its lines.
    if (!propia && s && !s->TransaccionIniciada())
        fw::dataset::Abort();
    EstaEliminandoCabecera = true;
    const int numero = NumeroPedidoActual();
    QVariantList lineas;
    Table2->Refresh();
    // The line numbers are gathered before anything is deleted, because deleting moves the cursor
    // of the very table being walked.
    Table2->RecorrerFilas([&] {
        lineas << Table2->FieldByName(QStringLiteral("Linea"))->Value();
        return true;
    });
    // Keeps the grid from redrawing at each deleted line. No failure may leave the method before
    // the matching EnableControls, which is why the block below catches and does not throw again.
    Table2->DisableControls();
    try {
        // Each line is found again by its key and deleted through the table, not by one statement,
        // so that the table's own delete events run for it. A line already gone is passed over.
        for (const QVariant& linea : lineas)
            if (Table2->FindKey({numero, linea}))
                Table2->Delete();
        EliminarRegistrosAsociadosPedido();
        if (s)
            s->DataSetBeforeDeleteStandard(*Table1);
    } catch (const std::exception&) {
        const QString motivo = TraducirExcepcion(std::current_exception()).Texto;
        if (!motivo.isEmpty())
            MensajeAviso(QStringLiteral("¡Se ha producido un error eliminando el registro: ") + QString::number(numero)
                         + u'!' + QStringLiteral(" Motivo: ") + motivo);
        // The failure is recorded and not thrown, so that the controls and the flag are restored
        // first; the check at the end acts on it.
        fTransaccion.MarcarError();
    }
    Table2->EnableControls();
    EstaEliminandoCabecera = false;
    // With errors in a transaction opened here, it is closed and the abort keeps the header from
    // being deleted, so order and lines remain together. In a transaction of another process the
    // error is just marked, and ending it is left to its owner.
    if (propia && s && s->TransaccionConErrores()) {
        fTransaccion.Cerrar();
        Table2->Refresh();
        fw::dataset::Abort();
    }
}

void TfCCOMPEDI::Table1AfterDelete(QObject*)
{
    // Closed once the header row is gone too, which puts lines, associated records and header in
    // the same transaction.
    fTransaccion.Cerrar();
    Table2->Refresh();
}

void TfCCOMPEDI::EliminarRegistrosAsociadosPedido()
{
    // A failure here is marked and not thrown. In a deletion, Table1BeforeDelete sees the mark
    // once it has finished and gives up the header; the method also serves Table1BeforeCancel for
    // a new order given up.
    if (ModuloDatos && !ModuloDatos->EliminarRegistrosAsociados(Table1))
        fTransaccion.MarcarError();
}

void TfCCOMPEDI::EliminacionMultiple1Click(QObject*)
{
    Proteger([this] {
        if (EditandoCabecera() || EditandoLineas() || !ModuloDatos)
            return;
        // The warning about received orders is given for the whole selection. Both tables are
        // reread afterwards, since the current order may be among those deleted.
        ModuloDatos->EliminacionMultipleRegistros(Table1, kAvisoEliminacionMultiple);
        Table1->Refresh();
        Table2->Refresh();
    });
}

// ------------------------------------------------------------ keys and closing
