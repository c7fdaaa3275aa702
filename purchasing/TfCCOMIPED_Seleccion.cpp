// The window of pending purchase-order lines: filling the result table from
// a supplier's pending orders or from an article and a quantity, and
// marking orders and lines.
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "helpers/Referencias.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/dataset/Field.h"
#include "platform/format/Regional.h"
#include "purchasing/Compras_Interno.h"
#include "purchasing/TMDCompras.h"
#include "purchasing/TfCCOMIPED.h"
#include "warehouse/TMDAlmacen.h"

#include <QLineEdit>
#include <QToolButton>

namespace tfCcomIpedSeleccion {

// Fills LTemporal with rows copied from the order lines of LPedido, in one of two ways, and lets
// those rows be marked or unmarked. CargarLineasProveedor copies the lines of a supplier's pending
// orders unmarked; pbSeleccionar2_PorArticuloCantidadClick copies only the lines that absorb a
// quantity, already marked. Both work in the same order: restrict Pedido, detach LTemporal from
// it, empty and fill it with fCargando raised, then join the two again so that the lines follow
// the current order. ListaPedidoAFiltrar and ListaPedidoSeleccionado carry the chosen orders
// between the handlers. A row that fails is cancelled and reported as a tolerated failure.
const QString kPendienteSel = QStringLiteral("Pendiente");
const QString kTerminadoSel = QStringLiteral("Terminado");
// The margin under which a line counts as fully received.
constexpr double kMargenRecibido = 0.00001;

// The margin absorbs rounding in the floating-point quantities. With 10 pending, a quantity of 4
// gives "Pendiente", 10 gives "Terminado", and so does 9.999995, since 10 is below 10.000005. A
// quantity above the pending one is "Terminado" too.
QString EstadoPorCantidad(double Pendiente, double Cantidad)
{
    return Pendiente <= Cantidad + kMargenRecibido ? kTerminadoSel : kPendienteSel;
}

// Without the warehouse module nothing counts as pending: the article selection then takes no
// line, and a marked line with quantity 0 or more comes out as "Terminado".
double CantidadPteRecibirPedido(int NumeroPedido, int Linea)
{
    return MDAlmacen ? MDAlmacen->CantidadPteRecibirPedido(NumeroPedido, Linea) : 0.0;
}

} // namespace tfCcomIpedSeleccion

using namespace tfCcomIpedSeleccion;

// Reads the order and line from the current row of LTemporal, so the cursor must already be on the
// row in question.
double TfCCOMIPED::PendienteFilaTemporal() const
{
    return CantidadPteRecibirPedido(LTemporal->FieldByName(QStringLiteral("NumeroPedido"))->AsInteger(),
                                    LTemporal->FieldByName(QStringLiteral("Linea"))->AsInteger());
}

void TfCCOMIPED::LimpiarPedidosSeleccionados()
{
    ListaPedidoSeleccionado.clear();
}

void TfCCOMIPED::ProgresoLeyendo(int NumeroPedido, int Linea)
{
    if (ModuloDatos)
        ModuloDatos->MensajeProgreso(QString(), QString(),
                                     QStringLiteral("Leyendo Pedido ") + QString::number(NumeroPedido)
                                         + QStringLiteral(" Linea ") + QString::number(Linea),
                                     QString());
}

void TfCCOMIPED::RestringirPedidos()
{
    if (!Pedido->Active())
        return;
    // The same key at both ends keeps only the pending orders of one supplier. The values go by
    // position, state first and supplier second, so the active index of Pedido must begin with
    // those two fields. An empty supplier box reads as 0.
    const QVariantList clave{kPendienteSel, EditCodigoProveedor->text().trimmed().toInt()};
    Pedido->SetRange(clave, clave);
}

void TfCCOMIPED::SepararLineasDePedidos()
{
    if (!LTemporal->Active())
        return;
    // While the master link is on, LTemporal shows only the rows of the current order. It has to
    // be off before the table is emptied, filled or searched across orders.
    LTemporal->SetMasterSource(nullptr);
    LTemporal->SetMasterFields(QString());
    LTemporal->SetIndexFieldNames(QString());
}

void TfCCOMIPED::UnirLineasAPedidos()
{
    // The order grid gets its source back before the check on LTemporal, because the loading
    // methods take it away and it must return even when the line table is closed.
    DBGrid1->SetDataSource(DSPedido);
    if (!LTemporal->Active())
        return;
    // The index comes before the link: the master field NumeroPedido is matched against the
    // leading field of this index, and Linea then orders the rows within each order.
    LTemporal->SetIndexFieldNames(QStringLiteral("NumeroPedido;Linea"));
    LTemporal->SetMasterFields(QStringLiteral("NumeroPedido"));
    LTemporal->SetMasterSource(DSPedido);
}

bool TfCCOMIPED::AgregarFilaTemporal(double Cantidad, const QString& Estado, const QString& Seleccionado,
                                     double Recibida)
{
    const auto linea = [this](const char* Campo) { return LPedido->FieldByName(QLatin1String(Campo)); };
    // The values of the order line are read before the try block, so a failure here reaches the
    // caller; only what follows is tolerated row by row.
    const int numero = linea("NumeroPedido")->AsInteger();
    const int lineaPedido = linea("Linea")->AsInteger();
    const QString articulo = linea("CodigoArticulo")->AsString();
    ProgresoLeyendo(numero, lineaPedido);
    try {
        // A subcontracted operation names the component it makes.
        QString componente;
        // The component is looked up by the order and sequence parts of the reference, for example
        // 120 and 10 in "OF:120/10". For an ordinary article, or without a connection,
        // CodigoArticulo2 stays empty.
        if (EsReferenciaOF(articulo) && MDCompras && MDCompras->Conexion()) {
            QString orden, secuencia;
            ParteReferencia(QStringLiteral("OF"), articulo, orden);
            ParteReferencia(QStringLiteral("SEC"), articulo, secuencia);
            componente = compras::Primero(*MDCompras->Conexion(),
                                          QStringLiteral("SELECT CodigoComponente FROM OORDEN "
                                                         "WHERE NumeroOrden = ? AND NumeroSecuencia = ?"),
                                          {orden.toInt(), secuencia.toInt()})
                             .toString();
        }
        LTemporal->Append();
        const auto fila = [this](const char* Campo) { return LTemporal->FieldByName(QLatin1String(Campo)); };
        fila("NumeroPedido")->SetAsInteger(numero);
        fila("Linea")->SetAsInteger(lineaPedido);
        fila("VSeleccionado")->SetAsString(Seleccionado);
        fila("CodigoArticulo")->SetAsString(articulo);
        fila("CodigoArticulo2")->SetAsString(componente);
        fila("Descripcion")->SetAsString(linea("Descripcion")->AsString());
        fila("Cantidad")->SetAsFloat(Cantidad);
        // A line without delivery date leaves the field of the new row untouched, so that it does
        // not receive a date nobody entered.
        if (!linea("FechaEntrega")->IsNull())
            fila("FechaEntrega")->SetAsDateTime(linea("FechaEntrega")->AsDateTime());
        fila("Estado")->SetAsString(Estado);
        fila("CantidadRecibida")->SetAsFloat(Recibida);
        fila("Precio")->SetAsFloat(linea("Precio")->AsFloat());
        LTemporal->Post();
        return true;
    } catch (const std::exception&) {
        // The half-filled row is dropped so that the next Append starts clean. The false result
        // tells the article selection not to count this line as the last one taken nor its order
        // as chosen; the supplier loading simply goes on with the next line.
        fw::dataset::CancelarTrasFallo(LTemporal);
        fw::dataset::FalloTolerado("fCCOMIPED: una línea del pedido no pasó a la selección");
        return false;
    }
}

void TfCCOMIPED::DSProveedorDataChange(QObject*)
{
    // The first notification only lowers the flag and loads nothing. From then on a change of
    // supplier reloads the lines, except in article mode, where a reload would replace the rows
    // spread from the quantity.
    if (EsPrimeraVez) {
        EsPrimeraVez = false;
        return;
    }
    if (pbConmutar->isChecked() || !LTemporal->Active() || !Pedido->Active() || !LPedido->Active())
        return;
    CargarLineasProveedor();
}

void TfCCOMIPED::CargarLineasProveedor()
{
    if (ModuloDatos)
        ModuloDatos->MensajeProgreso(QStringLiteral("ON"), QStringLiteral("Selección de Pedidos"),
                                     QStringLiteral("Leyendo..."), QString());
    RestringirPedidos();
    LTemporal->SetFiltered(false);
    SepararLineasDePedidos();
    fw::dataset::MejorEsfuerzo("fCCOMIPED: vaciar la selección", [this] { LTemporal->EmptyTable(); });
    // The order grid is detached because the loop below moves Pedido through all its rows;
    // UnirLineasAPedidos attaches it again.
    DBGrid1->SetDataSource(nullptr);
    fCargando = true;
    Pedido->DisableControls();
    for (Pedido->First(); !Pedido->Eof(); Pedido->Next()) {
        const int numero = Pedido->FieldByName(QStringLiteral("NumeroPedido"))->AsInteger();
        try {
            // LPedido is limited to one order at a time by its number, so its index must begin
            // with NumeroPedido. If the range fails the loop stops, and the rows copied so far are
            // kept.
            LPedido->SetRange({numero}, {numero});
        } catch (const std::exception&) {
            fw::dataset::FalloTolerado("fCCOMIPED: las líneas del pedido no se pudieron leer");
            break;
        }
        for (LPedido->First(); !LPedido->Eof(); LPedido->Next()) {
            const int linea = LPedido->FieldByName(QStringLiteral("Linea"))->AsInteger();
            // The row starts with everything still pending as its quantity and with the line's own
            // state. Marking it unchanged therefore gives "Terminado", while lowering 10 to 4
            // before marking gives "Pendiente".
            AgregarFilaTemporal(CantidadPteRecibirPedido(numero, linea),
                                LPedido->FieldByName(QStringLiteral("Estado"))->AsString(), QStringLiteral("NO"),
                                MDAlmacen ? MDAlmacen->CantidadRecibidaPedido(numero, linea) : 0.0);
        }
    }
    Pedido->EnableControls();
    fw::dataset::MejorEsfuerzo("fCCOMIPED: líneas sin rango", [this] { LPedido->CancelRange(); });
    UnirLineasAPedidos();
    if (ModuloDatos)
        ModuloDatos->MensajeProgreso(QStringLiteral("OFF"), QString(), QString(), QString());
    Pedido->First();
    // The rows have just been rebuilt with "NO", so no order may remain listed as marked whole;
    // otherwise the next double click on it would unmark instead of mark.
    LimpiarPedidosSeleccionados();
    DBGrid1->viewport()->update();
    DBGrid2->viewport()->update();
    fCargando = false;
}

void TfCCOMIPED::MarcarLinea(bool Marcar)
{
    try {
        LTemporal->Edit();
        LTemporal->FieldByName(QStringLiteral("VSeleccionado"))
            ->SetAsString(Marcar ? QStringLiteral("SI") : QStringLiteral("NO"));
        QString estado = kPendienteSel;
        // Cantidad is compared with what is pending now, not with what was pending at loading
        // time. An unmarked row goes back to "Pendiente" whatever its quantity.
        if (Marcar)
            estado = EstadoPorCantidad(PendienteFilaTemporal(),
                                       LTemporal->FieldByName(QStringLiteral("Cantidad"))->AsFloat());
        LTemporal->FieldByName(QStringLiteral("Estado"))->SetAsString(estado);
        LTemporal->Post();
    } catch (const std::exception&) {
        fw::dataset::CancelarTrasFallo(LTemporal);
        fw::dataset::FalloTolerado("fCCOMIPED: la marca de la línea no se grabó");
    }
}

void TfCCOMIPED::DBGrid1DblClick(QObject*)
{
    if (!Pedido->Active() || Pedido->IsEmpty() || !LTemporal->Active())
        return;
    const QString numero = Pedido->FieldByName(QStringLiteral("NumeroPedido"))->AsString();
    // The list decides the direction, not the rows: an order absent from it gets marked, one
    // present gets unmarked. An order whose lines were marked one by one is not in the list, so
    // its first double click marks the remaining lines.
    const bool agregar = !ListaPedidoSeleccionado.contains(numero);
    if (agregar)
        ListaPedidoSeleccionado.append(numero);
    else
        ListaPedidoSeleccionado.removeAll(numero);
    // The order's own rows: the line table follows the current order.
    QList<int> lineas;
    // The line numbers are gathered first and the rows edited afterwards, each found again by its
    // key, so that posting never happens in the middle of the walk.
    LTemporal->RecorrerFilas([&] {
        if (LTemporal->FieldByName(QStringLiteral("NumeroPedido"))->AsString() == numero)
            lineas.append(LTemporal->FieldByName(QStringLiteral("Linea"))->AsInteger());
        return true;
    });
    for (int linea : lineas) {
        if (!LTemporal->Locate(QStringLiteral("NumeroPedido;Linea"), QVariantList{numero.toInt(), linea}))
            continue;
        const bool marcada = LTemporal->FieldByName(QStringLiteral("VSeleccionado"))->AsString() == QLatin1String("SI");
        if (agregar && LTemporal->FieldByName(QStringLiteral("VSeleccionado"))->AsString() == QLatin1String("NO"))
            MarcarLinea(true);
        else if (!agregar && marcada)
            MarcarLinea(false);
    }
    LTemporal->First();
    DBGrid1->viewport()->update();
}

void TfCCOMIPED::DBGrid2DblClick(QObject*)
{
    if (!LTemporal->Active() || LTemporal->IsEmpty())
        return;
    // Any text other than "SI" counts as unmarked and gets marked. Only the row changes;
    // ListaPedidoSeleccionado keeps its content.
    MarcarLinea(LTemporal->FieldByName(QStringLiteral("VSeleccionado"))->AsString() != QLatin1String("SI"));
}

void TfCCOMIPED::ReiniciarSeleccion()
{
    SepararLineasDePedidos();
    fw::dataset::MejorEsfuerzo("fCCOMIPED: vaciar la selección", [this] {
        if (LTemporal->Active())
            LTemporal->EmptyTable();
    });
    UnirLineasAPedidos();
    ListaPedidoAFiltrar.clear();
    Pedido->SetFiltered(false);
}

void TfCCOMIPED::pbConmutarClick(QObject*)
{
    // The rows of one mode mean nothing in the other, so the table is emptied and the order filter
    // lifted before the new mode starts.
    ReiniciarSeleccion();
    const bool porArticulo = pbConmutar->isChecked();
    pbSeleccionar2_PorArticuloCantidad->setEnabled(porArticulo);
    if (porArticulo) {
        pbSeleccionar2_PorArticuloCantidadClick(pbConmutar);
        ModalidadImportacion = QStringLiteral("Articulo-Cantidad");
    } else {
        ModalidadImportacion = QStringLiteral("Proveedor");
    }
}

void TfCCOMIPED::pbSeleccionar2_PorArticuloCantidadClick(QObject*)
{
    if (!pbConmutar->isChecked() || !LTemporal->Active() || !Pedido->Active() || !LPedido->Active())
        return;
    ListaPedidoAFiltrar.clear();
    QString articulo;
    MensajePedirDato(QStringLiteral("Introduzca el Código de Artículo:"), articulo);
    articulo = articulo.trimmed();
    if (articulo.isEmpty())
        return;
    // "OF:" alone asks for a pick list. The two values chosen, order and sequence, build the
    // reference: 120 and 10 give "OF:120/10", the form AgregarFilaTemporal takes apart again.
    // Other text that EsCodigoArticulo rejects goes on without a lookup.
    if (articulo == QLatin1String("OF:")) {
        // An external operation of a work order, picked from the list.
        const std::optional<QStringList> elegida = PuertaPantallas().ServiciosBusqueda().BuscarEnTabla(
            QStringLiteral("OORDEN"), 0, QStringLiteral("TipoOperacion = 'Externa'"), QString());
        if (!elegida || elegida->size() < 2)
            return;
        articulo = QStringLiteral("OF:") + elegida->at(0) + QLatin1Char('/') + elegida->at(1);
    } else if (EsCodigoArticulo(articulo)) {
        const bool existe =
            MDCompras && MDCompras->Conexion()
            && compras::Primero(*MDCompras->Conexion(), QStringLiteral("SELECT Codigo FROM ARTICULO WHERE Codigo = ?"),
                                {articulo})
                   .isValid();
        if (!existe) {
            MensajeAviso(QStringLiteral("¡No existe el Artículo!"));
            return;
        }
    }
    QString textoCantidad;
    MensajePedirDato(QStringLiteral("Introduzca la Cantidad a Recepcionar:"), textoCantidad);
    long double leida = 0;
    // Text that cannot be read as a number becomes 0 and ends the selection like a typed 0. The
    // rows already in LTemporal are still there at this point, since the table is emptied only
    // after the last question.
    double cantidad = fw::LeerNumeroRegional(textoCantidad.trimmed(), leida) ? static_cast<double>(leida) : 0.0;
    if (cantidad == 0)
        return;
    const int proveedor = EditCodigoProveedor->text().trimmed().toInt();
    TFiltroPendiente filtro;
    filtro.CodigoProveedor = proveedor;
    const double pendiente = MDAlmacen ? MDAlmacen->CantidadPteRecibir(articulo, filtro) : 0.0;
    double exceso = 0;
    // The excess is set aside before the spreading begins. With 20 arrived and 15 pending, a "SI"
    // leaves exceso at 5; any other answer abandons the selection.
    if (cantidad > pendiente) {
        QString textoPendiente;
        FormatearNumero(1, pendiente, textoPendiente);
        QString respuesta;
        MensajeConfirmacion(QStringLiteral("La cantidad a recepcionar del proveedor es mayor que la pendiente (")
                                + textoPendiente + QStringLiteral("). ")
                                + QStringLiteral("¿Desea continuar en cualquier caso?"),
                            QStringLiteral("NO"), respuesta);
        if (respuesta != QLatin1String("SI"))
            return;
        exceso = cantidad - pendiente;
    }

    RestringirPedidos();
    SepararLineasDePedidos();
    fw::dataset::MejorEsfuerzo("fCCOMIPED: vaciar la selección", [this] { LTemporal->EmptyTable(); });
    DBGrid1->SetDataSource(nullptr);
    fCargando = true;
    if (ModuloDatos)
        ModuloDatos->MensajeProgreso(QStringLiteral("ON"), QStringLiteral("Selección de Pedidos"),
                                     QStringLiteral("Leyendo..."), QString());
    // The oldest pending lines of the article first, in the order of its
    // article-and-state index; the quantity is spread until it is used up.
    QVariantList ultima;
    try {
        if (ModuloDatos)
            ModuloDatos->CambiarIndiceTabla(LPedido, QStringLiteral("Clave4"));
        // The range covers the article's pending lines of every supplier, because the supplier is
        // not part of the key given; the loop skips those of others.
        LPedido->SetRange({articulo, kPendienteSel}, {articulo, kPendienteSel});
        for (LPedido->First(); !LPedido->Eof() && cantidad > 0; LPedido->Next()) {
            if (LPedido->FieldByName(QStringLiteral("CodigoProveedor"))->AsInteger() != proveedor)
                continue;
            const int numero = LPedido->FieldByName(QStringLiteral("NumeroPedido"))->AsInteger();
            const int linea = LPedido->FieldByName(QStringLiteral("Linea"))->AsInteger();
            const double resto = CantidadPteRecibirPedido(numero, linea);
            double tomada = 0;
            // Each line takes the smaller of its remainder and what is left. With 12 to spread
            // over remainders of 5 and 10, the first takes 5 and becomes "Terminado", the second
            // takes 7 and stays "Pendiente", and the loop ends at 0. Lines with nothing pending
            // get no row.
            if (resto <= 0) {
                tomada = 0;
            } else if (resto >= cantidad) {
                tomada = cantidad;
                cantidad = 0;
            } else {
                tomada = resto;
                cantidad -= resto;
            }
            if (tomada <= 0)
                continue;
            const double recibida = MDAlmacen ? MDAlmacen->CantidadRecibidaPedido(numero, linea) : 0.0;
            if (AgregarFilaTemporal(tomada, EstadoPorCantidad(resto, tomada), QStringLiteral("SI"), recibida)) {
                ultima = {numero, linea};
                if (!ListaPedidoAFiltrar.contains(QString::number(numero)))
                    ListaPedidoAFiltrar.append(QString::number(numero));
            }
        }
    } catch (const std::exception&) {
        fw::dataset::FalloTolerado("fCCOMIPED: las líneas del artículo no se pudieron leer");
    }
    // What arrived beyond the pending quantity goes to the last line taken.
    if (exceso != 0 && !ultima.isEmpty() && LTemporal->Locate(QStringLiteral("NumeroPedido;Linea"), ultima)) {
        try {
            LTemporal->Edit();
            auto* campo = LTemporal->FieldByName(QStringLiteral("Cantidad"));
            campo->SetAsFloat(campo->AsFloat() + exceso);
            LTemporal->Post();
        } catch (const std::exception&) {
            fw::dataset::CancelarTrasFallo(LTemporal);
            fw::dataset::FalloTolerado("fCCOMIPED: el exceso no se sumó a la última línea");
        }
    }
    // The orders found count as marked, so a double click on one of them unmarks its lines. The
    // filter then limits the order grid to them.
    ListaPedidoSeleccionado = ListaPedidoAFiltrar;
    Pedido->SetFiltered(true);
    fw::dataset::MejorEsfuerzo("fCCOMIPED: líneas en su índice", [this] {
        // The range belongs to the Clave4 index and is cancelled before leaving it.
        // CargarLineasProveedor later ranges LPedido by order number, which would not work in
        // article order.
        LPedido->CancelRange();
        if (ModuloDatos)
            ModuloDatos->CambiarIndiceTabla(LPedido, QString());
    });
    UnirLineasAPedidos();
    if (ModuloDatos)
        ModuloDatos->MensajeProgreso(QStringLiteral("OFF"), QString(), QString(), QString());
    Pedido->First();
    fCargando = false;
}

void TfCCOMIPED::pbBuscar_UnPedidoClick(QObject*)
{
    const std::optional<QStringList> elegido = PuertaPantallas().ServiciosBusqueda().BuscarEnTabla(
        QStringLiteral("PEDIDOC"), 0, QStringLiteral("Estado = 'Pendiente'"), QString());
    if (!elegido || elegido->isEmpty() || !Pedido->Active())
        return;
    const int numero = elegido->first().toInt();
    Pedido->SetFiltered(false);
    Pedido->CancelRange();
    // Giving only the state, the first field of the key, widens the range to the pending orders of
    // all suppliers, so the chosen order can be found whoever supplies it.
    Pedido->SetRange({kPendienteSel}, {kPendienteSel});
    if (!Pedido->Locate(QStringLiteral("NumeroPedido"), numero))
        return;
    if (Pedido->FieldByName(QStringLiteral("Estado"))->AsString() == kTerminadoSel) {
        MensajeInformacion(QStringLiteral("Este pedido ya está servido"));
        return;
    }
    ListaPedidoAFiltrar = QStringList{QString::number(numero)};
    Pedido->SetFiltered(true);
    EditCodigoProveedor->setText(Pedido->FieldByName(QStringLiteral("CodigoProveedor"))->AsString());
    // The flag is up only while the focus moves; the supplier's exit handler is then called
    // directly, with the search button as its sender, once the new supplier code is in the box.
    fSuspenderSalida = true;
    DBGrid1->setFocus();
    fSuspenderSalida = false;
    EditCodigoProveedorExit(pbBuscar_UnPedido);
}
