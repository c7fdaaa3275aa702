// The purchase-order window's tool bar, the pop-up menu of its lines' grid,
// the "Stocks" page and the grid's zoom. What the buttons and items do with
// the order is the purchasing module's (PedidosCompraAcciones,
// PedidosCompraImportacion); the window hands them the order shown.
#include "purchasing/TfCCOMPEDI.h"

#include "common/services/PlataformaDocumentos.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/db/DbConnection.h"
#include "platform/format/Regional.h"
#include "purchasing/Compras_Interno.h"
#include "purchasing/PedidosCompraAcciones.h"
#include "purchasing/PedidosCompraImportacion.h"
#include "purchasing/TMDCompras.h"
#include "warehouse/TMDAlmacen.h"

#include <QAction>
#include <QBoxLayout>
#include <QFrame>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPalette>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>

using fw::dataset::TDataSetState;

namespace tfCcomPediAcciones {

// Passed by pb_VuRAClick to AccesoProgramaAutorizado as the program the user asks to enter, so the
// permission check is made on this very text and a change of wording changes what is asked.
const QString kTituloVuRA = QStringLiteral("Introducción de documentos VuRA");

} // namespace tfCcomPediAcciones

using namespace tfCcomPediAcciones;

// ------------------------------------------------------------ components

void TfCCOMPEDI::CrearBarra()
{
    // The buttons stand in the order of these calls. The last argument of each one names its click
    // handler as text, so the compiler does not tie the two: a handler renamed in the class has to
    // be renamed here as well.
    auto* barra = new QHBoxLayout();
    barra->setSpacing(2);
    pbGrid_Zoom = AgregarBotonBarra(barra, "pbGrid_Zoom", QStringLiteral("Activar/Desactivar el zoom de rejilla"),
                                    QStyle::SP_TitleBarMaxButton, "pbGrid_ZoomClick");
    // pbGrid_ZoomClick takes the new zoom state from isChecked(), which stays false on a button
    // that is not checkable.
    pbGrid_Zoom->setCheckable(true);
    pbImportar2_Orden = AgregarBotonBarra(barra, "pbImportar2_Orden", QStringLiteral("Incorporar datos desde O.F."),
                                          QStyle::SP_ArrowDown, "pbImportar2_OrdenClick");
    pbImprimir = AgregarBotonBarra(barra, "pbImprimir", QStringLiteral("Imprimir el pedido actual"),
                                   QStyle::SP_DriveFDIcon, "pbImprimirClick");
    pbImportar = AgregarBotonBarra(barra, "pbImportar",
                                   QStringLiteral("Importar pedidos desde un fichero de texto (ASCII)"),
                                   QStyle::SP_DialogOpenButton, "pbImportarClick");
    pbExportar = AgregarBotonBarra(barra, "pbExportar",
                                   QStringLiteral("Exportar los pedidos activos a un fichero de texto (ASCII)"),
                                   QStyle::SP_DialogSaveButton, "pbExportarClick");
    pbImprimir2_InformesInspeccion =
        AgregarBotonBarra(barra, "pbImprimir2_InformesInspeccion",
                          QStringLiteral("Imprimir los Informes de Inspección del Pedido"),
                          QStyle::SP_FileDialogListView, "pbImprimir2_InformesInspeccionClick");
    pbDuplicar = AgregarBotonBarra(barra, "pbDuplicar", QStringLiteral("Duplicar el pedido actual en otro nuevo"),
                                   QStyle::SP_FileDialogNewFolder, "pbDuplicarClick");
    pbImportar3_Pedido = AgregarBotonBarra(barra, "pbImportar3_Pedido", QStringLiteral("Importar Pedido de Cliente"),
                                           QStyle::SP_ArrowRight, "pbImportar3_PedidoClick");
    pbImportar4_Oferta = AgregarBotonBarra(barra, "pbImportar4_Oferta",
                                           QStringLiteral("Importar Oferta de Proveedor"), QStyle::SP_ArrowLeft,
                                           "pbImportar4_OfertaClick");
    // The stretch takes the spare width, so the buttons added before it keep to the left and those
    // added after it go to the right end.
    barra->addStretch(1);
    pbMailing_EnviarEMail = AgregarBotonBarra(barra, "pbMailing_EnviarEMail",
                                              QStringLiteral("Enviar el documento en formato PDF por Correo Electrónico"),
                                              QStyle::SP_DialogYesButton, "pbMailing_EnviarEMailClick");
    pbEnviar_GAIANET = AgregarBotonBarra(barra, "pbEnviar_GAIANET",
                                         QStringLiteral("Enviar el Pedido a la plataforma GAIA NET"),
                                         QStyle::SP_DriveNetIcon, "pbEnviar_GAIANETClick");
    pbDocumentacionElectronica =
        AgregarBotonBarra(barra, "pbDocumentacionElectronica", QStringLiteral("Acceso a la Documentación Electrónica"),
                          QStyle::SP_FileDialogDetailedView, "pbDocumentacionElectronicaClick");
    pbWord = AgregarBotonBarra(barra, "pbWord", QStringLiteral("Crear/Revisar documento Word adjunto"),
                               QStyle::SP_FileIcon, "pbWordClick");
    pbBorrar_DocumentoWord = AgregarBotonBarra(barra, "pbBorrar_DocumentoWord",
                                               QStringLiteral("Eliminar el documento Word adjunto"),
                                               QStyle::SP_TrashIcon, "pbBorrar_DocumentoWordClick");
    pb_VuRA = AgregarBotonBarra(barra, "pb_VuRA", QStringLiteral("Gestionar el documento VuRA"),
                                QStyle::SP_FileDialogInfoView, "pb_VuRAClick");
    pb_VuRA->setText(QStringLiteral("VuRA"));
    pb_VuRA->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The layout was made without a parent; adding it here places it in the window and hands its
    // ownership to the client layout.
    DisposicionCliente()->addLayout(barra);
}

void TfCCOMPEDI::CrearMenuLineas()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Makes one menu item, stores it in the member given by reference and ties it to a handler
    // given as a member pointer, so a wrong handler name fails at compile time.
    const auto item = [this](QAction*& Accion, const char* Nombre, const QString& Texto,
                             void (TfCCOMPEDI::*Manejador)(QObject*)) {
        Accion = PopupMenu1->addAction(Texto);
        Accion->setObjectName(QLatin1String(Nombre));
        QAction* a = Accion;
        // The handler receives the item itself as its Sender, which is how SegregarPedidoClick
        // tells its two items apart. With the window as context object, the connection ends when
        // the window is destroyed.
        connect(a, &QAction::triggered, this, [this, a, Manejador] { (this->*Manejador)(a); });
    };
    item(VerDetalleCantidadRecibida1, "VerDetalleCantidadRecibida1", QStringLiteral("Ver &Detalle de Cantidad Recibida"),
         &TfCCOMPEDI::VerDetalleCantidadRecibida1Click);
    PopupMenu1->addSeparator();
    // This item and the next share one handler. It compares the Sender with SegregarPedidoNuevo1,
    // so that member must keep pointing to this action.
    item(SegregarPedidoNuevo1, "SegregarPedidoNuevo1", QStringLiteral("Segregar la línea actual en un Pedido Nuevo"),
         &TfCCOMPEDI::SegregarPedidoClick);
    item(SegregarPedidoExistente1, "SegregarPedidoExistente1",
         QStringLiteral("Segregar la línea actual en un Pedido ya Existente"), &TfCCOMPEDI::SegregarPedidoClick);
    PopupMenu1->addSeparator();
    item(CambiarlaFechadeEntregadelasLneas1, "CambiarlaFechadeEntregadelasLneas1",
         QStringLiteral("&Cambiar la Fecha de Entrega a Todas las Líneas"),
         &TfCCOMPEDI::CambiarlaFechadeEntregadelasLneas1Click);
    item(CambiarelDestinoaTodaslasLneas1, "CambiarelDestinoaTodaslasLneas1",
         QStringLiteral("Cambiar el Destino a Todas las Líneas"), &TfCCOMPEDI::CambiarelDestinoaTodaslasLneas1Click);
    PopupMenu1->addSeparator();
    item(RestaurarConfiguracionOriginalRejilla1, "RestaurarConfiguracionOriginalRejilla1",
         QStringLiteral("&Restaurar Configuración Original Rejilla"),
         &TfCCOMPEDI::RestaurarConfiguracionOriginalRejilla1Click);
    // aboutToShow comes before the menu is drawn, so the segregation items are enabled or disabled
    // afresh for the order on screen at each opening.
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] { PopupMenu1Popup(PopupMenu1); });
    Rejilla->SetPopupMenu(PopupMenu1);
}

void TfCCOMPEDI::CrearPaginaStocks(QWidget* Pagina)
{
    // The page must arrive with a QGridLayout already set: the cast gives null for any other
    // layout, and both helpers below place their widgets through g.
    auto* g = qobject_cast<QGridLayout*>(Pagina->layout());
    // Builds one column of the page, with the caption in row 0 and the empty figure under it in
    // row 1. The label is stored in the member passed by reference, where MostrarStocksLinea later
    // fills it.
    const auto figura = [&](QLabel*& Panel, const char* Nombre, const QString& Titulo, int Columna) {
        Panel = new QLabel(Pagina);
        Panel->setObjectName(QLatin1String(Nombre));
        Panel->setFrameShape(QFrame::Panel);
        Panel->setMinimumWidth(110);
        g->addWidget(new QLabel(Titulo, Pagina), 0, Columna);
        g->addWidget(Panel, 1, Columna);
    };
    figura(PanelDisponible, "PanelDisponible", QStringLiteral("Disponible"), 0);
    figura(PanelPteEnviar, "PanelPteEnviar", QStringLiteral("Pte.Enviar"), 1);
    figura(PanelPteRecibir, "PanelPteRecibir", QStringLiteral("Pte.Recibir"), 2);
    figura(PanelReservadoFabricacion, "PanelReservadoFabricacion", QStringLiteral("Res.Fabricación"), 3);
    figura(PanelRecibida, "PanelRecibida", QStringLiteral("Recibida"), 4);
    // The breakdowns of the figures: the warehouse's detail windows on the
    // line's article.
    const auto detalle = [&](QToolButton*& Boton, const char* Nombre, const QString& Pista, int Columna,
                             void (TMDAlmacen::*Rutina)(const QString&)) {
        Boton = new QToolButton(Pagina);
        Boton->setObjectName(QLatin1String(Nombre));
        Boton->setToolTip(Pista);
        Boton->setText(QStringLiteral("..."));
        g->addWidget(Boton, 2, Columna);
        // Only the window and the routine are captured, both by value, because Boton, Columna and
        // the other references belong to a call that has ended by the time of a click. The article
        // is read at the click, so the button follows the line then current.
        connect(Boton, &QToolButton::clicked, this, [this, Rutina] {
            Proteger([&] {
                // With the lines closed or empty the article is an empty string and no detail
                // window opens. Active() is tested first so that the other checks are made only on
                // an open table.
                const QString articulo = Table2->Active() && !TModuloDatos::EsTablaVacia(Table2)
                                             ? Table2->FieldByName(QStringLiteral("CodigoArticulo"))->AsString().trimmed()
                                             : QString();
                if (MDAlmacen && !articulo.isEmpty())
                    (MDAlmacen->*Rutina)(articulo);
            });
        });
    };
    // Columns 1 to 3 put each button in row 2 beneath the figure it breaks down; the figures in
    // columns 0 and 4 have no button.
    detalle(pbVer_DetallePendienteEnviar, "pbVer_DetallePendienteEnviar",
            QStringLiteral("Ver Desglose de la Cantidad Pendiente de Enviar"), 1,
            &TMDAlmacen::VerDetalleCantidadPendienteEnviar);
    detalle(pbVer_DetallePendienteRecibir, "pbVer_DetallePendienteRecibir",
            QStringLiteral("Ver Desglose de la Cantidad Pendiente de Recibir"), 2,
            &TMDAlmacen::VerDetalleCantidadPendienteRecibir);
    detalle(pbVer_DetalleReservadoFabricacion, "pbVer_DetalleReservadoFabricacion",
            QStringLiteral("Ver Desglose de la Cantidad Reservada para Fabricación"), 3,
            &TMDAlmacen::VerDetalleCantidadReservadaFabricacion);
    // Column 5 holds no widget. It takes the extra width, so the five figures stay together on the
    // left when the window grows.
    g->setColumnStretch(5, 1);
}

// ------------------------------------------------------------ the lines' figures

void TfCCOMPEDI::MostrarStocksLinea()
{
    // PanelDisponible is the first label CrearPaginaStocks makes and answers here for all five, so
    // a call made before the page is built does nothing.
    if (!PanelDisponible)
        return;
    // Clearing comes before the checks, so each early return below leaves the figures blank and
    // not showing those of the line seen before.
    for (QLabel* l : {PanelDisponible, PanelPteEnviar, PanelPteRecibir, PanelReservadoFabricacion, PanelRecibida})
        l->clear();
    // The warehouse is asked only when the figures can be seen. With the zoom on or another page
    // in front nothing is calculated, which is why the page change and the zoom button both call
    // for the figures again.
    if (!MDAlmacen || ZoomRejilla || PageControl1->currentWidget() != TabSheetStocks || !Table2->Active()
        || TModuloDatos::EsTablaVacia(Table2))
        return;
    const QString articulo = Table2->FieldByName(QStringLiteral("CodigoArticulo"))->AsString().trimmed();
    if (articulo.isEmpty())
        return;
    const QString disponible = MDAlmacen->TextoDisponible(articulo, QStringLiteral("Compra"));
    PanelDisponible->setText(disponible);
    // The colour is decided from the text: "-5" or "  -5" turns red, while "5" takes the window's
    // normal text colour. It has to be set in both cases, or the red of one article would remain
    // for the next.
    QPalette paleta = PanelDisponible->palette();
    paleta.setColor(QPalette::WindowText, disponible.trimmed().startsWith(u'-')
                                              ? QColor(255, 0, 0)
                                              : palette().color(QPalette::WindowText));
    PanelDisponible->setPalette(paleta);
    PanelPteEnviar->setText(MDAlmacen->TextoPteEnviar(articulo));
    PanelPteRecibir->setText(MDAlmacen->TextoPteRecibir(articulo));
    // Unlike the other figures, which are asked for by article, this one is asked for by order
    // number and line number, so it tells what was received on this order line alone.
    PanelRecibida->setText(
        fw::FormatearConPlantilla(MDAlmacen->CantidadRecibidaPedido(NumeroPedidoActual(),
                                                                    Table2->FieldByName(QStringLiteral("Linea"))->AsInteger()),
                                  QStringLiteral("#,###.##"))
        + u' ');
    PanelReservadoFabricacion->setText(
        MDAlmacen->TextoCantidad(articulo, MDAlmacen->ReservadoFabricacion(articulo), QStringLiteral("Medida")));
}

void TfCCOMPEDI::PageControl1Change(QObject*)
{
    // The figures are not worked out while the page is hidden, so they are filled when it comes to
    // the front; turning to another page needs nothing.
    if (PageControl1->currentWidget() == TabSheetStocks)
        PaginaFigurasLineaElegida([this] { MostrarStocksLinea(); });
}

void TfCCOMPEDI::pbGrid_ZoomClick(QObject*)
{
    // The flag is set before ZoomLineas receives the callback, because MostrarStocksLinea reads
    // it: with the zoom on it leaves the figures blank, and with the zoom off it fills them again.
    ZoomRejilla = pbGrid_Zoom->isChecked();
    ZoomLineas(PanelPie, ZoomRejilla, [this] { MostrarStocksLinea(); });
}

// Returns the marked lines of the order shown, or an empty list when the marks were made in
// another order. Marks are not erased when the order changes, so this comparison is what keeps
// them from being applied to the wrong one.
QList<int> TfCCOMPEDI::LineasSeleccionadas() const
{
    // The grid's current row is only where the cursor stands: what is
    // selected is what the user marked in this order.
    if (fPedidoMarcado == 0 || fPedidoMarcado != NumeroPedidoActual())
        return {};
    // The member keeps the lines in the order they were marked, and only the copy is sorted: marks
    // made on 7, 2 and 5 are returned as 2, 5, 7.
    QList<int> lineas = fLineasMarcadas;
    std::sort(lineas.begin(), lineas.end());
    return lineas;
}

bool TfCCOMPEDI::LineaMarcada(int Linea) const
{
    return Linea != 0 && fPedidoMarcado != 0 && fPedidoMarcado == NumeroPedidoActual()
           && fLineasMarcadas.contains(Linea);
}

// Changes the marks as a click or key asks: Shift adds a range, Ctrl switches one line, and no
// modifier removes the marks. Shift is tested first, so Ctrl+Shift acts as Shift. A Linea of 0
// adds nothing.
void TfCCOMPEDI::MarcarLinea(int Linea, Qt::KeyboardModifiers Modificadores)
{
    const int pedido = NumeroPedidoActual();
    // The marks belong to one order at a time. The first action in another order drops the old
    // marks and the anchor, so that a range cannot start from a line number of the previous order.
    if (pedido != fPedidoMarcado) {
        fLineasMarcadas.clear();
        fAnclaMarca = 0;
        fPedidoMarcado = pedido;
    }
    if (Modificadores & Qt::ShiftModifier) {
        if (Linea != 0) {
            // From the last line marked (or this one) to this one, as the
            // order has them.
            const int desde = qMin(fAnclaMarca != 0 ? fAnclaMarca : Linea, Linea);
            // The smaller number goes first whichever way the user moved: anchor 5 and a click on
            // 2 give 2 to 5. Without an anchor both ends are the clicked line, so only that one is
            // marked. Shift does not move the anchor, so further Shift clicks are measured from
            // the same line.
            const int hasta = qMax(fAnclaMarca != 0 ? fAnclaMarca : Linea, Linea);
            if (fw::db::TDbConnection* c = MDCompras ? MDCompras->Conexion() : nullptr)
                c->ReadRows(QStringLiteral("SELECT Linea FROM LPEDIDOC WHERE NumeroPedido = ? AND Linea BETWEEN ? "
                                           "AND ? ORDER BY Linea"),
                            {pedido, desde, hasta}, 1, [&](const QVariant* v) {
                                const int l = v[0].toInt();
                                // Ranges may overlap lines already marked. Each line must be in
                                // the list once, because Ctrl removes a single entry and a
                                // repeated line would stay marked after it.
                                if (!fLineasMarcadas.contains(l))
                                    fLineasMarcadas << l;
                            });
        }
    } else if (Modificadores & Qt::ControlModifier) {
        if (Linea != 0) {
            // removeOne tells whether the line was there: if it was, it is now unmarked, and if
            // not, it is added. The line becomes the anchor of the next range in both cases.
            if (!fLineasMarcadas.removeOne(Linea))
                fLineasMarcadas << Linea;
            fAnclaMarca = Linea;
        }
    } else {
        // A plain click does not mark the line clicked; it only moves the cursor there. With the
        // anchor at 0, a Shift click after it marks just its own line.
        fLineasMarcadas.clear();
        fAnclaMarca = 0;
    }
    // The marks live in the window and not in the grid, so the grid has to be told to repaint its
    // rows after they change.
    Rejilla->viewport()->update();
}

void TfCCOMPEDI::PrepararMarcasLineas()
{
    // The clicks on the grid's rows and Ctrl+Space on its current row,
    // seen before the grid moves to the row.
    class TMarcasLineas : public QObject {
    public:
        // The window is the filter's parent and deletes it, so fForm does not outlive its target.
        // Being local to a member function, the class may use the window's private members.
        explicit TMarcasLineas(TfCCOMPEDI* Form) : QObject(Form), fForm(Form) { }
        bool eventFilter(QObject* Objeto, QEvent* Evento) override
        {
            TZRBDBGrid* rejilla = fForm->Rejilla;
            // Qt delivers mouse presses to the scroll area's viewport and key presses to the grid
            // itself, so each branch checks which of the two objects the event was meant for.
            if (Evento->type() == QEvent::MouseButtonPress && Objeto == rejilla->viewport()) {
                const auto* raton = static_cast<QMouseEvent*>(Evento);
                const QModelIndex i = rejilla->indexAt(raton->position().toPoint());
                // The line number comes from the row under the mouse, because the table is still
                // on the earlier record at this point. A click outside the rows, or with another
                // button, leaves the marks as they are.
                if (raton->button() == Qt::LeftButton && i.isValid())
                    fForm->MarcarLinea(rejilla->ValorEnFila(i.row(), QStringLiteral("Linea")).toInt(),
                                       raton->modifiers());
            } else if (Evento->type() == QEvent::KeyPress && Objeto == rejilla) {
                const auto* tecla = static_cast<QKeyEvent*>(Evento);
                // The modifiers must be exactly Ctrl, so Ctrl+Shift+Space goes on to the grid.
                // There is no mouse position here, and the line is taken from the table's current
                // record.
                if (tecla->key() == Qt::Key_Space && tecla->modifiers() == Qt::ControlModifier
                    && fForm->Table2->Active() && !TModuloDatos::EsTablaVacia(fForm->Table2)) {
                    fForm->MarcarLinea(fForm->Table2->FieldByName(QStringLiteral("Linea"))->AsInteger(),
                                       Qt::ControlModifier);
                    // The key ends here, so the grid does not also act on it. Mouse presses return
                    // false below, and the grid still moves to the row clicked.
                    return true;
                }
            }
            return false;
        }

    private:
        TfCCOMPEDI* fForm;
    };
    auto* filtro = new TMarcasLineas(this);
    Rejilla->viewport()->installEventFilter(filtro);
    Rejilla->installEventFilter(filtro);
}

// ------------------------------------------------------------ tool bar

void TfCCOMPEDI::pbImportar2_OrdenClick(QObject*)
{
    pedidosCompra::ImportarOrdenFabricacion(*this);
}

void TfCCOMPEDI::pbImprimirClick(QObject*)
{
    // An empty list is passed when nothing is marked in this order; the line under the cursor is
    // not put in its place.
    pedidosCompra::ImprimirPedido(*this, LineasSeleccionadas());
}

void TfCCOMPEDI::pbImportarClick(QObject*)
{
    pedidosCompra::ImportarFicheroPedidos(*this);
}

void TfCCOMPEDI::pbExportarClick(QObject*)
{
    pedidosCompra::ExportarFicheroPedidos(*this);
}

void TfCCOMPEDI::pbImprimir2_InformesInspeccionClick(QObject*)
{
    pedidosCompra::ImprimirInformesInspeccionPedido(*this);
}

void TfCCOMPEDI::pbDuplicarClick(QObject*)
{
    pedidosCompra::DuplicarPedido(*this);
}

void TfCCOMPEDI::pbImportar3_PedidoClick(QObject*)
{
    pedidosCompra::ImportarPedidoCliente(*this);
}

void TfCCOMPEDI::pbImportar4_OfertaClick(QObject*)
{
    pedidosCompra::ImportarOfertaProveedor(*this);
}

void TfCCOMPEDI::pbMailing_EnviarEMailClick(QObject*)
{
    pedidosCompra::EnviarPedidoEMail(*this);
}

void TfCCOMPEDI::pbEnviar_GAIANETClick(QObject*)
{
    Proteger([this] {
        if (TModuloDatos::EsTablaVacia(Table1))
            return;
        QString respuesta;
        MensajeConfirmacion(QStringLiteral("¿Está seguro de enviar el pedido actual a la plataforma GAIA NET?"),
                            QStringLiteral("NO"), respuesta);
        // Only the exact answer "SI" goes on; any other text, an empty one included, ends the
        // action with nothing sent.
        if (respuesta != QLatin1String("SI"))
            return;
        // Without the data module the progress notice is simply skipped and the sending goes
        // ahead.
        const auto progreso = [](const QString& Funcion, const QString& Titulo, const QString& Mensaje) {
            if (ModuloDatos)
                ModuloDatos->MensajeProgreso(Funcion, Titulo, Mensaje, QString());
        };
        progreso(QStringLiteral("ON"), QStringLiteral("Envío de Documentos a Plataforma GAIA NET"),
                 QStringLiteral("Enviando documento..."));
        QString aviso;
        // The notice switched "ON" has to be switched "OFF" on both ways out. On a failure it is
        // closed here and the same exception goes on to the enclosing Proteger.
        try {
            aviso = EnviarDocumentoPlataforma(QStringLiteral("Pedido"), NumeroPedidoActual());
        } catch (...) {
            progreso(QStringLiteral("OFF"), QString(), QString());
            throw;
        }
        // Closed before the warning, so the progress notice is not still up while the user reads
        // the message. A blank result means there is nothing to tell.
        progreso(QStringLiteral("OFF"), QString(), QString());
        if (!aviso.trimmed().isEmpty())
            MensajeAviso(aviso);
    });
}

void TfCCOMPEDI::pbDocumentacionElectronicaClick(QObject* Sender)
{
    // A call without a Sender is passed on as if it came from the DocumentacionElectronica1
    // member. Afterwards the button is marked by the order number as text, or by an empty text
    // when the number is 0.
    DocumentacionElectronica1Click(Sender ? Sender : DocumentacionElectronica1);
    // Documents added or removed there show on the button at once.
    MarcarDocumentacionElectronica(pbDocumentacionElectronica,
                                   NumeroPedidoActual() != 0 ? QString::number(NumeroPedidoActual()) : QString());
}

void TfCCOMPEDI::pbWordClick(QObject*)
{
    Proteger([this] {
        if (ModuloDatos && !TModuloDatos::EsTablaVacia(Table1))
            ModuloDatos->CreacionRevisionDocumentoWord(Table1, Table2);
    });
}

void TfCCOMPEDI::pbBorrar_DocumentoWordClick(QObject*)
{
    Proteger([this] {
        fw::db::TDbConnection* c = MDCompras ? MDCompras->Conexion() : nullptr;
        if (!c || !ModuloDatos || TModuloDatos::EsTablaVacia(Table1))
            return;
        QString respuesta;
        MensajeConfirmacion(QStringLiteral("¿Desea eliminar el documento adjunto definitivamente?"),
                            QStringLiteral("NO"), respuesta);
        if (respuesta != QLatin1String("SI"))
            return;
        // The key the Word button keeps the document under.
        if (!c->Exec(QStringLiteral("DELETE FROM BLOBTAB WHERE NombreTabla = ? AND ClaveTabla = ? AND IdObjeto = ?"),
                     {ModuloDatos->NombreTablaOriginal(Table1->TableName()), Table1->Fields().first()->AsString(),
                      QStringLiteral("DocumentoWord")})
                 .Ok())
            MensajeAviso(c->LastError().Text);
    });
}

void TfCCOMPEDI::pb_VuRAClick(QObject*)
{
    Proteger([this] {
        fw::db::TDbConnection* c = MDCompras ? MDCompras->Conexion() : nullptr;
        // The permission is asked last, since it needs ModuloDatos, and only when there is an
        // order to work on.
        if (!c || !ModuloDatos || TModuloDatos::EsTablaVacia(Table1)
            || !ModuloDatos->AccesoProgramaAutorizado(TModuloDatos::CodigoUsuarioActual(), kTituloVuRA, QString()))
            return;
        bool ok = false;
        // When the order has several transport documents, the one with the lowest number is
        // opened. The result stays in documento, whose validity decides below between opening a
        // document and creating one.
        const QVariant documento = compras::Primero(
            *c,
            QStringLiteral("SELECT NumeroDocumento FROM LDECA WHERE TipoDocumentoAux = 'Compras' AND "
                           "NumeroDocumentoAux = ? ORDER BY NumeroDocumento LIMIT 1"),
            {NumeroPedidoActual()}, &ok);
        if (!ok)
            fw::dataset::FalloTolerado("a company without transport documents has none for the order");
        // The question is put only when a document would have to be created; an existing one is
        // opened without asking.
        if (!documento.isValid()) {
            QString respuesta;
            MensajeConfirmacion(
                QStringLiteral("El documento VuRA aún no existe para este pedido. ¿Desea generarlo ahora?"),
                QStringLiteral("NO"), respuesta);
            if (respuesta != QLatin1String("SI"))
                return;
        }
        // The transport documents' window, by class: the launcher tells when
        // the program does not have it.
        QWidget* form = nullptr;
        // The launcher gives the window back through form. If it stays null there is nothing to
        // direct, and the action ends.
        ModuloDatos->LlamarPrograma(QStringLiteral("TfFACTFDCA"), form, QStringLiteral("fFACTFDCA"), QString());
        if (!form)
            return;
        // The button is looked up by object name among all the window's descendants and hidden for
        // this use; a window without it is left as it is.
        if (QWidget* boton = form->findChild<QWidget*>(QStringLiteral("pbImportar_DocumentoAux")))
            boton->setVisible(false);
        // The window is known here only as a QWidget, so its methods are called by name. The name
        // and the argument types must match what that window declares to Qt, one QVariant in the
        // first case and two QString in the second: order 1234 is passed as "1234". A direct
        // connection runs the call before this handler goes on.
        if (documento.isValid())
            QMetaObject::invokeMethod(form, "IrADocumento", Qt::DirectConnection, Q_ARG(QVariant, documento));
        else
            QMetaObject::invokeMethod(form, "AgregarDocumentoAux", Qt::DirectConnection,
                                      Q_ARG(QString, QString::number(NumeroPedidoActual())),
                                      Q_ARG(QString, QStringLiteral("NuevoVuRA,Compras")));
    });
}

// ------------------------------------------------------------ pop-up menu

void TfCCOMPEDI::PopupMenu1Popup(QObject*)
{
    // Both segregation items follow a single answer, asked again each time the menu opens, so they
    // are enabled or disabled together.
    const bool previsto = pedidosCompra::SegregacionDisponible(*this);
    SegregarPedidoNuevo1->setEnabled(previsto);
    SegregarPedidoExistente1->setEnabled(previsto);
}

void TfCCOMPEDI::VerDetalleCantidadRecibida1Click(QObject*)
{
    Proteger([this] {
        if (MDCompras && !TModuloDatos::EsTablaVacia(Table2))
            MDCompras->VerDetalleCantidadRecibida(NumeroPedidoActual(),
                                                  Table2->FieldByName(QStringLiteral("Linea"))->AsInteger());
    });
}

void TfCCOMPEDI::SegregarPedidoClick(QObject* Sender)
{
    // The flag is true for the "new order" item; any other Sender is taken as segregation into an
    // existing order.
    pedidosCompra::SegregarPedido(*this, Sender == SegregarPedidoNuevo1);
}

void TfCCOMPEDI::CambiarlaFechadeEntregadelasLneas1Click(QObject*)
{
    pedidosCompra::CambiarFechaEntregaTodasLineas(*this);
}

void TfCCOMPEDI::CambiarelDestinoaTodaslasLneas1Click(QObject*)
{
    pedidosCompra::CambiarDestinoTodasLineas(*this);
}

void TfCCOMPEDI::RestaurarConfiguracionOriginalRejilla1Click(QObject*)
{
    Proteger([this] {
        // The grid's configuration is identified by the window's object name together with the
        // grid, so a change of either name would point to a different one.
        if (ModuloDatos)
            ModuloDatos->EliminarConfiguracionGrid(objectName(), Rejilla);
    });
}
