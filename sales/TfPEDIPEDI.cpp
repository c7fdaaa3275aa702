// The customer-order window: components, creation, saving, cancelling,
// deleting an order with its lines, and the window's other commands.
#include "sales/TfPEDIPEDI.h"

#include "common/services/TfGENEINIC.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/db/DbConnection.h"
#include "platform/widgets/FiltroEventos.h"
#include "platform/widgets/TDBComboBox.h"
#include "platform/widgets/TDBEdit.h"
#include "platform/widgets/TDBLookupComboBox.h"
#include "platform/widgets/TDBMemo.h"
#include "sales/DocumentosVenta.h"
#include "sales/TMDFacturacion.h"
#include "sales/TMDPedidos.h"
#include "warehouse/TMDAlmacen.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using fw::dataset::TDataSet;
using fw::dataset::TDataSetState;
using fw::dataset::TField;

namespace tfPediPedi {

// PreguntaEliminacionMultiple hands this text out. The refusal it announces is made order by order
// in Table1BeforeDelete, which looks for a delivery note line of the order.
const QString kConfirmarEliminacionMultiplePed = QStringLiteral(
    "No se podrán eliminar los pedidos parcial o totalmente servidos. ¿Desea continuar de todos modos?");

// The fields of a footer grid (a title over each box) from column Columnas
// on go below the first ones, as a second band: the footer then needs half
// the width and the window fits a 1366x768 screen with its totals in view.
void PartirRejillaPie(QGridLayout* Rejilla, int Columnas)
{
    // A null grid is accepted because one caller passes the result of a qobject_cast. A grid with
    // no column at or beyond Columnas has nothing to move and stays as it is.
    if (!Rejilla || Rejilla->columnCount() <= Columnas)
        return;
    // The row count is read before anything moves, as it is the offset of the second band. In a
    // grid of two rows split at column 5, the title at row 0, column 6 goes to row 2, column 1,
    // and its box at row 1 goes to row 3 of that same column.
    const int filas = Rejilla->rowCount();
    // The position and spans are kept beside the item because the layout forgets them once takeAt
    // removes it.
    struct TMovido {
        QLayoutItem* Item;
        int Fila, Columna, Filas, Columnas;
    };
    QList<TMovido> movidos;
    // The walk goes backwards because takeAt shifts the index of every later item; going forwards
    // would skip some. Prepending gives the list back its original order, so the items return to
    // the grid in the sequence they had.
    for (int i = Rejilla->count() - 1; i >= 0; --i) {
        int f = 0, c = 0, fs = 0, cs = 0;
        Rejilla->getItemPosition(i, &f, &c, &fs, &cs);
        // Only the starting column counts: an item that begins before Columnas and spans past it
        // stays whole in the first band.
        if (c >= Columnas)
            movidos.prepend({Rejilla->takeAt(i), f, c, fs, cs});
    }
    // takeAt passed the ownership of each item to this function, and addItem returns it to the
    // grid. An item left out here would leak and its widget would lose its place in the layout.
    for (const TMovido& m : movidos)
        Rejilla->addItem(m.Item, m.Fila + filas, m.Columna - Columnas, m.Filas, m.Columnas);
}

} // namespace tfPediPedi

using namespace tfPediPedi;

// ------------------------------------------------------------ components

TfPEDIPEDI::TfPEDIPEDI(QWidget* Parent)
    : TfDocumentoVenta(QStringLiteral("fPEDIPEDI"), Titulo(), QStringLiteral("PEDIDO"), Parent)
{
    RepintarAlActivar = true;
    GuardarRejillaAlCerrar = true;
    CampoNumeracion = QStringLiteral("NumeroRegistro");
    CrearImportesVenta({"ImporteDtoComercial", "ImporteDtoEspecial", "ImporteDtoPPago", "ImporteRgoFinanciacion",
                        "Subtotal", "BaseImponible", "Impuestos", "TotalRegistro"});
    // This calculated field has to exist before CrearCabecera, which ties the read-only box
    // EditEstadoGlobal to it by name.
    Table1->CreateField(QStringLiteral("EstadoGlobal"), fw::dataset::TFieldKind::Calculated,
                        fw::db::TColumnKind::Text, 30);
    // The order of these steps matters. The boxes must exist before the key field is set, since
    // SetCampoClave receives the EditNumeroRegistro that CrearCabecera makes, and FormCreate runs
    // last, on a window with all its controls.
    CrearBarra();
    CrearCabecera();
    CrearLineas();
    CrearPie();
    CrearAccionesPedido();
    SetCampoClave(EditNumeroRegistro);
    EnlazarEventosVenta();
    resize(1150, 760);
    FormCreate();
}

TfPEDIPEDI::~TfPEDIPEDI() = default;

void TfPEDIPEDI::CrearBarra()
{
    auto* barra = new QHBoxLayout();
    barra->setSpacing(2);
    pbImportar2_Oferta = AgregarBotonBarra(barra, "pbImportar2_Oferta", QStringLiteral("Importar ofertas a cliente"),
                                           QStyle::SP_ArrowDown, "pbImportar2_OfertaClick");
    pbImportar3_GAIANET = AgregarBotonBarra(barra, "pbImportar3_GAIANET",
                                            QStringLiteral("Importar un pedido GAIA NET desde un fichero XML"),
                                            QStyle::SP_FileIcon, "pbImportar3_GAIANETClick");
    pbDocumentacionElectronica =
        AgregarBotonBarra(barra, "pbDocumentacionElectronica", QStringLiteral("Acceso a la Documentación Electrónica"),
                          QStyle::SP_FileDialogDetailedView, "pbDocumentacionElectronicaClick");
    pbGrid_Zoom = AgregarBotonBarra(barra, "pbGrid_Zoom", QStringLiteral("Activar/Desactivar el zoom de rejilla"),
                                    QStyle::SP_TitleBarMaxButton, "pbGrid_ZoomClick");
    pbGrid_Zoom->setCheckable(true);
    // The buttons added here must come before the stretch, which takes the spare width and keeps
    // the whole row packed to one side.
    CrearBarraPedido(barra);
    barra->addStretch(1);
    DisposicionCliente()->addLayout(barra);
    fBarraPedido = barra;
}

void TfPEDIPEDI::CrearCabecera()
{
    QGridLayout* rejilla = NuevaRejillaCabecera();
    const auto edit = [this](const char* Nombre, const char* Campo, int Ancho, bool SoloLectura = false) {
        return EditCabecera(Nombre, Campo, Ancho, SoloLectura);
    };
    auto etiqueta = [&](const QString& Texto, QWidget* Control, int Fila, int Columna) {
        return EtiquetaSobre(rejilla, Texto, Control, Fila, Columna);
    };
    EditNumeroRegistro = edit("EditNumeroRegistro", "NumeroRegistro", 110);
    EditFecha = edit("EditFecha", "Fecha", 100);
    EditCodigoCliente = edit("EditCodigoCliente", "CodigoCliente", 80);
    EditSuPedido = edit("EditSuPedido", "SuPedido", 200);
    // Called before the labels because EditCodigoFPago and EditCodigoDireccion, placed further
    // down with the other boxes, are not made by the edit helper here.
    CrearListasCabecera();
    EditCIF = edit("EditCIF", "CIF", 120);
    EditEstadoGlobal = edit("EditEstadoGlobal", "EstadoGlobal", 140, true);
    EditPlazoEntrega = edit("EditPlazoEntrega", "PlazoEntrega", 160);
    EditNumeroRegistroWeb = edit("EditNumeroRegistroWeb", "NumeroRegistroWeb", 100, true);
    // Labelled boxes are given rows 0 and 2, a step of two that leaves room for a label and its
    // box. The address boxes, which carry no label, start at row 4.
    LabelNumeroRegistro = etiqueta(QStringLiteral("N.Registro"), EditNumeroRegistro, 0, 0);
    LabelNumeroRegistro->setObjectName(QStringLiteral("LabelNumeroRegistro"));
    EtiquetaClave = LabelNumeroRegistro;
    TextoEtiquetaClave = QStringLiteral("N.Registro");
    etiqueta(QStringLiteral("Fecha"), EditFecha, 0, 1);
    etiqueta(QStringLiteral("Cliente"), EditCodigoCliente, 0, 2);
    etiqueta(QStringLiteral("Su Pedido"), EditSuPedido, 0, 3);
    etiqueta(QStringLiteral("F.Pago"), EditCodigoFPago, 0, 4);
    etiqueta(QStringLiteral("Dirección Envío"), EditCodigoDireccion, 0, 5);
    etiqueta(QStringLiteral("CIF"), EditCIF, 2, 0);
    etiqueta(QStringLiteral("Estado"), EditEstadoGlobal, 2, 1);
    etiqueta(QStringLiteral("Plazo"), EditPlazoEntrega, 2, 2);
    etiqueta(QStringLiteral("N. Registro Web"), EditNumeroRegistroWeb, 2, 3);
    int columna = 0;
    // Four boxes fit in a row: Nombre, with columna 0, goes to row 4, column 0; CodigoPostal, with
    // 3, closes that row; Poblacion, with 4, opens row 5; and Pais, with 6, ends at row 5, column
    // 2. A field added to the list finds its cell by itself.
    for (const char* campo : {"Nombre", "RazonSocial", "Direccion", "CodigoPostal", "Poblacion", "Provincia", "Pais"}) {
        // The joined name lives in a temporary QByteArray, so its pointer is good only during this
        // call. The next line sets the object name again from a QString that owns its text.
        auto* e = edit(QByteArray("Edit").append(campo).constData(), campo, 0);
        e->setObjectName(QStringLiteral("Edit") + QLatin1String(campo));
        rejilla->addWidget(e, 4 + columna / 4, columna % 4);
        ++columna;
    }
    fw::ui::AlEvento(EditCodigoCliente, QEvent::FocusOut, [this] { EditCodigoClienteExit(EditCodigoCliente); });
    fw::ui::AlEvento(EditFecha, QEvent::FocusOut, [this] { EditFechaExit(EditFecha); });
    // The date box runs the same handler on entering as on leaving, so EditFechaExit must bear
    // being called when nothing has been typed yet.
    fw::ui::AlEvento(EditFecha, QEvent::FocusIn, [this] { EditFechaExit(EditFecha); });
    // The jump is for orders being inserted; in one already saved the focus goes where the user
    // sent it. Focus that has moved to the cancel button is left there, so that a new order can
    // still be given up from this box.
    fw::ui::AlEvento(EditPlazoEntrega, QEvent::FocusOut, [this] {
        // Leaving the lead time of a new order goes on to its lines.
        if (Table1->State() == TDataSetState::dsInsert && QApplication::focusWidget() != pbCancelar)
            SetActiveControl(Rejilla);
    });
}

void TfPEDIPEDI::CrearPie()
{
    // This has to come first: the pages below are added to PageControl1, and the memo and the
    // totals are looked for in or created on PanelPie.
    CrearPanelPie();
    const auto pagina = [this](const char* Nombre, const QString& Titulo) {
        return PaginaPie(PageControl1, Nombre, Titulo);
    };
    const auto campo = [this](QGridLayout* G, int Columna, const QString& Titulo, const char* Campo) {
        return CampoPie(G, Columna, Titulo, Campo);
    };
    auto [descuentos, g] = pagina("TabSheetDescuentos", QStringLiteral("Descuentos"));
    TabSheetDescuentos = descuentos;
    EditDtoComercial = campo(g, 0, QStringLiteral("Dto.Comercial"), "DtoComercial");
    EditDtoPPago = campo(g, 1, QStringLiteral("Dto.Pr.Pago"), "DtoPPago");
    EditRgoFinanciacion = campo(g, 2, QStringLiteral("Rgo.Financ."), "RgoFinanciacion");
    EditDtoEspecial = campo(g, 3, QStringLiteral("Dto.Especial"), "DtoEspecial");
    campo(g, 4, QStringLiteral("Anticipo"), "ImporteAnticipo");
    auto [moneda, gm] = pagina("TabSheetMoneda", QStringLiteral("Moneda"));
    Q_UNUSED(moneda);
    CrearMoneda(gm);
    auto [portes, gp] = pagina("TabSheetPortes", QStringLiteral("Portes"));
    Q_UNUSED(portes);
    campo(gp, 0, QStringLiteral("Transportista"), "CodigoTransporte");
    CrearTipoPortes(gp, 1);
    EditImportePortes = campo(gp, 2, QStringLiteral("Importe Portes"), "ImportePortes");
    campo(gp, 3, QStringLiteral("Reexpedidor"), "Reexpedidor");
    CrearIncoterms(gp, 4);
    campo(gp, 5, QStringLiteral("Seguros"), "Seguros");
    campo(gp, 6, QStringLiteral("Transportista Reexpedidor"), "CodigoReexpedidor");
    campo(gp, 7, QStringLiteral("Fletes"), "Fletes");
    auto [embalaje, ge] = pagina("TabSheetEmbalaje", QStringLiteral("Embalaje"));
    Q_UNUSED(embalaje);
    campo(ge, 0, QStringLiteral("Tipo Embalaje"), "TipoEmbalaje");
    campo(ge, 1, QStringLiteral("I. Embalaje"), "ImporteEmbalaje");
    campo(ge, 2, QStringLiteral("%IVA"), "PorcentajeIVAPortes");
    campo(ge, 3, QStringLiteral("%Rgo"), "PorcentajeRgoPortes");
    EditPesoNeto = campo(ge, 4, QStringLiteral("P.Neto"), "PesoNeto");
    campo(ge, 5, QStringLiteral("P.Bruto"), "PesoBruto");
    campo(ge, 6, QStringLiteral("NºBultos"), "NumeroBultos");
    campo(ge, 7, QStringLiteral("Marcas Embalaje"), "MarcasEmbalaje");
    campo(ge, 8, QStringLiteral("Volumen"), "Volumen");
    auto [agente, ga] = pagina("TabSheetAgente", QStringLiteral("Agente"));
    Q_UNUSED(agente);
    campo(ga, 0, QStringLiteral("Agente"), "CodigoAgente");
    campo(ga, 1, QStringLiteral("Responsable de Cuenta"), "CodigoResponsableCuenta");
    auto [observaciones, go] = pagina("TabSheetObservaciones", QStringLiteral("Observaciones"));
    Q_UNUSED(observaciones);
    MemoObservaciones = EnlazarControlFicha(new fw::ui::TDBMemo(PanelPie), "MemoObservaciones", "Observaciones");
    go->addWidget(MemoObservaciones, 0, 0);
    campo(go, 1, QStringLiteral("Promoción"), "CodigoPromocion");
    auto [stocks, gs] = pagina("TabSheetStocks", QStringLiteral("Stocks"));
    TabSheetStocks = stocks;
    // Unlike campo, this helper is given no field name: the stock figures are not tied here to a
    // column of the order.
    const auto panel = [this, gs](const char* Nombre, const QString& Titulo, int Columna) {
        return FiguraPie(gs, Nombre, Titulo, Columna);
    };
    EditDisponible = panel("EditDisponible", QStringLiteral("Disponible"), 0);
    EditPteEnviar = panel("EditPteEnviar", QStringLiteral("Pte.Enviar"), 1);
    EditPteRecibir = panel("EditPteRecibir", QStringLiteral("Pte.Recibir"), 2);
    EditEnviada = panel("EditEnviada", QStringLiteral("Enviada"), 3);
    // The box is captured by value, so each handler keeps its own and tells EditDescuentosExit
    // which discount was left. A capture by reference would outlive the loop variable.
    for (fw::ui::TDBEdit* e : {EditDtoComercial, EditDtoEspecial, EditDtoPPago, EditRgoFinanciacion})
        fw::ui::AlEvento(e, QEvent::FocusOut, [this, e] { EditDescuentosExit(e); });
    CrearPiePedido();
    // The grids are split once their boxes are all in place, since the split moves only what it
    // finds. On the Portes page columns 5 to 7 become 0 to 2 of the second band, and on Embalaje
    // columns 5 to 8 become 0 to 3.
    PartirRejillaPie(gp, 5);
    PartirRejillaPie(ge, 5);
    if (auto* totales = PanelPie->findChild<QWidget*>(QStringLiteral("PanelTotales")))
        PartirRejillaPie(qobject_cast<QGridLayout*>(totales->layout()), 4);
    DisposicionCliente()->addWidget(PanelPie);
    PageControl1->setCurrentWidget(TabSheetDescuentos);
}

// ------------------------------------------------------------ creation

void TfPEDIPEDI::TrasCrear()
{
    fTablasAbiertas = true;
    Proteger([this] {
        if (MDAlmacen)
            MDAlmacen->Parametros->Refresh();
        Table2->SetMasterSource(DataSource1);
        // The work order and the offer a line comes from are never typed.
        for (const char* campo : {"NumeroOrden", "NumeroOferta", "LineaOferta"})
            if (fw::dataset::TField* f = Table2->FindField(QLatin1String(campo)))
                f->ReadOnly = true;
        if (ModuloDatos)
            ModuloDatos->AplicarConfiguracionGrid(objectName(), Rejilla);
    });
    SeguirSalidaColumna();
    // Connected here and not in CrearPie, so the page chosen while the footer was being built does
    // not reach these two handlers.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        PageControl1Change(PageControl1);
        PaginaPedidoElegida();
    });
    AplicarParametros();
    PageControl1->setCurrentWidget(TabSheetDescuentos);
    Proteger([this] { Table1->Last(); });
}

void TfPEDIPEDI::AplicarParametros()
{
    // Columns() is taken into a local list, so the changes made to each column reach the grid only
    // through SetColumns at the end.
    QList<fw::ui::TColumn> columnas = Rejilla->Columns();
    for (fw::ui::TColumn& c : columnas)
        AplicarColumnaVenta(c);
    Rejilla->SetColumns(columnas);
}

int TfPEDIPEDI::NumeroRegistroActual() const
{
    return NumeroDocumentoActual();
}

fw::db::TDbConnection* TfPEDIPEDI::ConexionDocumento() const
{
    return TMDPedidos::Conexion();
}

QString TfPEDIPEDI::PreguntaEliminacionMultiple() const
{
    return kConfirmarEliminacionMultiplePed;
}

// The answer is also no while EliminarPedidoCompleto removes the lines, because it fills
// MotivoGrabacion for that time. Whoever sets that reason must clear it afterwards, or new lines
// would stop following one another.
bool TfPEDIPEDI::SigueConLineaNueva() const
{
    // Lines an import or the optimal-lot ranges write are not followed by
    // an empty one.
    return !EsImportacionOfertas && !EsImportacionDatos && MotivoGrabacion.isEmpty();
}

// ------------------------------------------------------------ saving

void TfPEDIPEDI::GrabarTabla1()
{
    // Only an insertion needs a number secured. Changes to an existing order, or a window without
    // the data module, are posted directly.
    if (!ModuloDatos || Table1->State() != TDataSetState::dsInsert) {
        Table1->Post();
        return;
    }
    const qlonglong numero = Table1->FieldByName(QStringLiteral("NumeroRegistro"))->Value().toLongLong();
    // A series that does not exist gives no number: nothing is saved.
    if (numero <= 0) {
        MensajeAviso(textosPedidoCliente::kNoExisteSerie);
        DevolverFoco(EditNumeroRegistro);
        fw::dataset::Abort();
    }
    // A number another user took meanwhile moves to the next free one,
    // within the order's series when numbered by series.
    qlonglong desde = 1, hasta = 999999999;
    int serie = 0;
    QString modalidad;
    // SerieDeNumero receives desde and hasta by reference to narrow them to the series. When it
    // finds none the full range is put back, since the call may have altered them; without
    // numbering by series it is not called and the range stays from 1 to 999999999.
    if (TMDPedidos::Parametro(QStringLiteral("Series")) == QLatin1String("SI")
        && !TMDFacturacion::SerieDeNumero(numero, serie, desde, hasta, modalidad)) {
        desde = 1;
        hasta = 999999999;
    }
    ModuloDatos->GrabarRegistroSeguro(Table1, Table1->FieldByName(QStringLiteral("NumeroRegistro")), desde, hasta);
}

// One delivery note line is enough to refuse, hence the LIMIT 1. Abort raises an exception, which
// stops the deletion of the header. Without a connection the check finds nothing, but
// EliminarPedidoCompleto then returns false and the deletion is stopped all the same.
void TfPEDIPEDI::Table1BeforeDelete(QObject*)
{
    const int numero = NumeroRegistroActual();
    fw::db::TDbConnection* c = TMDPedidos::Conexion();
    bool servido = false;
    if (c)
        c->ReadRows(QStringLiteral("SELECT NumeroAlbaran FROM LALBARAN WHERE NumeroRegistro = ? LIMIT 1"), {numero}, 1,
                    [&](const QVariant*) { servido = true; });
    if (servido) {
        MensajeAviso(QStringLiteral("No es posible eliminar el pedido Nº: ") + QString::number(numero)
                     + QStringLiteral(" por estar parcial o totalmente servido."));
        fw::dataset::Abort();
    }
    if (!EliminarPedidoCompleto(numero))
        fw::dataset::Abort();
    if (TfGENEINIC* s = Servicios())
        s->DataSetBeforeDeleteStandard(*Table1);
}

// Removes the lines and the associated records in one transaction and returns true only after a
// successful commit. The header is not deleted here: the deletion that called Table1BeforeDelete
// goes on to it when this returns true.
bool TfPEDIPEDI::EliminarPedidoCompleto(int NumeroRegistro)
{
    fw::db::TDbConnection* c = TMDPedidos::Conexion();
    if (!c)
        return false;
    // Inside a transaction already open this is a savepoint of it: a
    // failure undoes the order's part only, never leaving the header alone.
    if (!c->BeginTransaction()) {
        MensajeAviso(fw::ventas::kTransaccionNoCompletada);
        return false;
    }
    QString motivo;
    MotivoGrabacion = QStringLiteral("ModificacionCabecera");
    // Each line goes through its own checks (an offer line given back).
    try {
        // The lines are read again first, so the loop works on those stored now. It deletes the
        // current line until none is left, and relies on a refused Delete raising an exception to
        // get out.
        Table2->Refresh();
        while (Table2->Active() && !TModuloDatos::EsTablaVacia(Table2))
            Table2->Delete();
    } catch (const fw::dataset::EAbort&) {
        // An Abort is a silent refusal, so it is given a fixed reason here. motivo must not stay
        // empty, as an empty one means success to the steps below.
        motivo = QStringLiteral("Líneas");
    } catch (const std::exception& e) {
        motivo = QString::fromUtf8(e.what());
    }
    // Placed after the catch blocks so that it is also cleared when a line refuses to go.
    MotivoGrabacion.clear();
    if (motivo.isEmpty() && ModuloDatos && !ModuloDatos->EliminarRegistrosAsociados(Table1))
        motivo = QStringLiteral("Registros asociados");
    if (motivo.isEmpty() && c->Commit())
        return true;
    // A failed commit arrives here too, not only a failed deletion. The lines are refreshed after
    // the rollback because the grid's table has already dropped those it deleted.
    c->Rollback();
    MensajeAviso(QStringLiteral("Se ha producido un error eliminando el registro ") + QString::number(NumeroRegistro)
                 + QStringLiteral(". Motivo: ") + motivo);
    MensajeAviso(fw::ventas::kTransaccionNoCompletada);
    Table2->Refresh();
    return false;
}

// ------------------------------------------------------------ attached documents

void TfPEDIPEDI::Table1AfterScroll(QObject*)
{
    if (TfGENEINIC* s = Servicios())
        s->TablaAfterScroll(*Table1);
    MostrarPagoTPVVirtual();
    // With no current order the number is 0, and an empty key is passed instead of the text "0",
    // which would look like an order's number.
    MarcarDocumentacionElectronica(pbDocumentacionElectronica,
                                   NumeroRegistroActual() != 0 ? QString::number(NumeroRegistroActual()) : QString());
}

void TfPEDIPEDI::pbDocumentacionElectronicaClick(QObject* Sender)
{
    // A call without a sender is passed on as if it came from the menu entry, so the handler gets
    // an object to work with.
    DocumentacionElectronica1Click(Sender ? Sender : DocumentacionElectronica1);
    // Documents added or removed there show on the button at once.
    MarcarDocumentacionElectronica(pbDocumentacionElectronica,
                                   NumeroRegistroActual() != 0 ? QString::number(NumeroRegistroActual()) : QString());
}
