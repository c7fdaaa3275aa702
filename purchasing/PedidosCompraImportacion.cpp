// Purchase-order lines made from work orders, customer orders and supplier
// offers, and orders exchanged with text files, through the order window's
// own tables and checks.
#include "purchasing/PedidosCompraImportacion.h"

#include "common/services/Excepciones.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/db/DbConnection.h"
#include "platform/widgets/TDBEdit.h"
#include "purchasing/Compras_Interno.h"
#include "purchasing/TMDCompras.h"
#include "purchasing/TMDOfProveedor.h"
#include "purchasing/TfCCOMIPEC.h"
#include "purchasing/TfCCOMPEDI.h"
#include "purchasing/TfOPROIOFE.h"
#include "warehouse/TMDAlmacen.h"

#include <QToolButton>

using fw::dataset::TDataSetState;

namespace pedidosCompraImportacion {

// Shown by the imports from work orders, customer orders and offers. An order added while Table1
// is filtered could fall outside the filter and disappear from the window in the middle of the
// import.
const QString kQuitarFiltrosPedido = QStringLiteral("¡Debe eliminar los filtros antes de realizar este proceso!");
const QString kGrabarOCancelar = QStringLiteral("¡Debe grabar o cancelar la edición previamente!");
const QString kNoExisteProveedorImportacion = QStringLiteral("¡No existe el proveedor!");
const QString kTituloProgresoOfertas = QStringLiteral("Importación de Ofertas de Proveedor");

// Gives nullptr while the purchasing module does not exist. The imports that read or write through
// this connection return without a message in that case, and after the test they use MDCompras
// directly.
fw::db::TDbConnection* ConexionCompras()
{
    return MDCompras ? MDCompras->Conexion() : nullptr;
}

// The supplier exists when the query gives a row: Primero returns an invalid value without one.
// Code 0 gets no special treatment here, so callers for which 0 means "no supplier" must test for
// it themselves.
bool ExisteProveedorImportacion(fw::db::TDbConnection& C, int Codigo)
{
    return compras::Primero(C, QStringLiteral("SELECT Codigo FROM PROVEEDR WHERE Codigo = ?"), {Codigo}).isValid();
}

// The empty line the grid offered is dropped before lines are added.
void DescartarLineaVacia(TfCCOMPEDI& Form)
{
    // A row with typed changes is kept, so this can be called before each Append without losing
    // what the user entered.
    if (Form.Table2->State() == TDataSetState::dsInsert && !Form.Table2->Modified())
        Form.Table2->Cancel();
}

// True means that the user has a line in hand and has already been told to post or cancel it, so
// the caller only has to return. An insert without changes gives false, because
// DescartarLineaVacia can drop that row.
bool LineaEnEdicionImportacion(TfCCOMPEDI& Form)
{
    if (Form.Table2->State() != TDataSetState::dsEdit
        && !(Form.Table2->State() == TDataSetState::dsInsert && Form.Table2->Modified()))
        return false;
    MensajeAviso(kGrabarOCancelar);
    return true;
}

// A new line with Valores, posted through the window (checked and priced);
// false when it stays unposted.
bool GrabarLineaImportada(TfCCOMPEDI& Form)
{
    return Form.GrabarDatos(Form.Table2);
}

} // namespace pedidosCompraImportacion

using namespace pedidosCompraImportacion;

namespace pedidosCompra {

// ------------------------------------------------------------ units of work orders

QStringList UnidadesSinPedir(fw::db::TDbConnection& Conexion, const QString& Tipo, std::optional<int> Proveedor,
                             std::optional<int> Orden)
{
    // "UC" reads UDADCOM and its article; any other type reads UDADEXT and its operation. The rest
    // of the query is the same for both, so the column positions are too: 0 is the work order, 1
    // the unit and 5 the supplier. ImportarDesdeFabricacion picks its data by those positions.
    const bool comerciales = Tipo == QLatin1String("UC");
    const QString tabla = comerciales ? QStringLiteral("UDADCOM") : QStringLiteral("UDADEXT");
    const QString codigo = comerciales ? QStringLiteral("CodigoArticulo") : QStringLiteral("CodigoOperacion");
    // The values must stay in the order of the question marks: the destination prefix first, then
    // the supplier, then the work order. The query joins prefix, order and unit into a text such
    // as "UC:1200/3" and leaves out a unit when some order line already has that Destino.
    QVariantList valores{comerciales ? QStringLiteral("UC:") : QStringLiteral("UE:")};
    // NOT EXISTS rather than NOT IN: a line without destination (NULL) would
    // empty a NOT IN list.
    QString sql = QStringLiteral("SELECT U.NumeroOrden, U.Unidad, U.") + codigo
                  + QStringLiteral(", U.Descripcion, U.Cantidad, U.CodigoProveedor FROM ") + tabla
                  + QStringLiteral(" U JOIN ORDENF O ON O.NumeroOrden = U.NumeroOrden WHERE O.Situacion = 'Abierta' "
                                   "AND NOT EXISTS (SELECT 1 FROM LPEDIDOC L WHERE L.Destino = ? || "
                                   "CAST(U.NumeroOrden AS VARCHAR(9)) || '/' || U.Unidad)");
    // Units without a supplier, stored as 0 or NULL, are offered along with the supplier's own,
    // since they can still be ordered from anyone.
    if (Proveedor) {
        sql += QStringLiteral(" AND (U.CodigoProveedor = ? OR U.CodigoProveedor = 0 OR U.CodigoProveedor IS NULL)");
        valores << *Proveedor;
    }
    if (Orden) {
        sql += QStringLiteral(" AND U.NumeroOrden = ?");
        valores << *Orden;
    }
    sql += QStringLiteral(" ORDER BY U.NumeroOrden DESC, U.Unidad");
    QStringList filas;
    fw::db::TDbError error;
    const bool leidas = Conexion.ReadRows(sql, valores, 6, [&](const QVariant* v) {
        QStringList f;
        for (int i = 0; i < 6; ++i) {
            QString t = v[i].toString().trimmed();
            // The list's separators cannot travel inside a value.
            t.replace(u'|', u' ').replace(u'\r', u' ').replace(u'\n', u' ');
            // The chooser declares the work order and the supplier as integer columns, so a
            // missing value travels as "0". ImportarDesdeFabricacion later takes a supplier of "0"
            // as none when it adds to an existing order.
            if ((i == 0 || i == 5) && t.isEmpty())
                t = QStringLiteral("0");
            f << t;
        }
        filas << f.join(u'|');
    }, &error);
    // A failed read is told to the user, and the rows gathered until then are returned; the list
    // is empty when the statement itself was refused.
    if (!leidas)
        MensajeAviso(error.Text);
    return filas;
}

QStringList SeleccionarUnidades(const QString& Tipo, std::optional<int> Proveedor, std::optional<int> Orden)
{
    // Shows the units still to be ordered and returns the rows chosen, in the form
    // UnidadesSinPedir gave them. An empty list stands both for nothing chosen and for no
    // connection, so callers have a single case to stop on.
    fw::db::TDbConnection* c = ConexionCompras();
    if (!c)
        return {};
    const bool comerciales = Tipo == QLatin1String("UC");
    const QString codigo = comerciales ? QStringLiteral("CodigoArticulo") : QStringLiteral("CodigoOperacion");
    const QStringList filas = UnidadesSinPedir(*c, Tipo, Proveedor, Orden);
    // The six field definitions must follow the order and number of the columns UnidadesSinPedir
    // joins with "|". A column added in one place has to be added in the other and in
    // NumeroCampos.
    const QString parametros =
        QStringLiteral("Titulo=")
        + (comerciales ? QStringLiteral("Selección de Unidades Comerciales")
                       : QStringLiteral("Selección de Unidades Externas"))
        + QStringLiteral("\r\nFormato=0,0,900,500\r\nModo=Consulta\r\nNumeroCampos=6\r\n"
                         "DefinicionCampos=NumeroOrden,ftInteger,0,ReadOnly;Unidad,ftString,15,ReadOnly;")
        + codigo
        + QStringLiteral(",ftString,30,ReadOnly;Descripcion,ftString,40,ReadOnly;Cantidad,ftFloat,0,ReadOnly;"
                         "CodigoProveedor,ftInteger,0,ReadOnly;\r\nOpciones=NoRedimensionarGrid,Multiseleccion");
    const QString respuesta = PuertaPantallas().MantenimientoLista(parametros, filas.join(QStringLiteral("\r\n")));
    QStringList elegidas;
    for (const QString& f : respuesta.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        if (!f.trimmed().isEmpty())
            elegidas << f;
    return elegidas;
}

// ------------------------------------------------------------ a new order

bool CrearPedidoNuevo(TfCCOMPEDI& Form, const std::function<void()>& Rellenar)
{
    // Appends a header, lets Rellenar fill it and posts it through the window. True only when the
    // new order is stored and Table1 is browsing on it, so callers can add lines at once. It is
    // shared by the split and by the imports that create an order.
    fw::db::TDbConnection* c = ConexionCompras();
    if (!c)
        return false;
    DescartarLineaVacia(Form);
    // Without numbering by series these stay at 0 and empty, and they are still handed to the
    // window below. That clears whatever an earlier series left there.
    int serie = 0;
    int formaPago = 0;
    QString modalidad;
    const bool porSeries = MDCompras->ParametroSI(QStringLiteral("SeriesPedidosC"));
    if (porSeries) {
        // The lowest series code is offered as the answer. A text that is no number becomes 0,
        // which passes only if SERIE really has a series 0.
        QString respuesta =
            compras::Primero(*c, QStringLiteral("SELECT Codigo FROM SERIE ORDER BY Codigo LIMIT 1"), {}).toString();
        MensajePedirDato(QStringLiteral("Introduzca la Serie por Defecto:"), respuesta);
        bool ok = false;
        serie = respuesta.trimmed().toInt(&ok);
        if (!ok)
            serie = 0;
        bool hallada = false;
        c->ReadRows(QStringLiteral("SELECT Codigo, FormaPago, ModalidadIVA FROM SERIE WHERE Codigo = ?"), {serie}, 3,
                    [&](const QVariant* v) {
                        hallada = true;
                        bool n = false;
                        formaPago = v[1].toString().trimmed().toInt(&n);
                        if (!n)
                            formaPago = 0;
                        modalidad = v[2].toString().trimmed();
                    });
        // The number asked for here is only a test that the series can still give one, -1 meaning
        // that it cannot. It is not kept: the number the order gets is set on posting. Testing now
        // stops the action before a header has been appended.
        if (!hallada || MDCompras->NuevoNumeroPedido(serie) == -1) {
            MensajeAviso(textosPedidoC::kNoExisteSerie);
            return false;
        }
    }
    Form.Table1->Append();
    // A series in the number field becomes its next number when the header
    // is posted, within the series' range, as when the user types it.
    if (porSeries)
        Form.Table1->FieldByName(QStringLiteral("NumeroPedido"))->SetAsInteger(serie);
    // The window gets the series' payment method and VAT mode before Rellenar runs and before the
    // header is posted, so both steps find the values of this order. Rellenar must leave
    // NumeroPedido alone, because the series is waiting in it; the split excludes that field from
    // its copy for this reason.
    Form.FormaPagoSerie = formaPago;
    Form.ModalidadIVASerie = modalidad;
    if (Rellenar)
        Rellenar();
    // A header that is not accepted is cancelled, so the window does not stay in insert state on
    // an order that was not made. Callers get false and must not add lines.
    if (!Form.GrabarDatos(Form.Table1)) {
        if (Form.Table1->State() != TDataSetState::dsBrowse)
            Form.Table1->Cancel();
        return false;
    }
    return Form.Table1->State() == TDataSetState::dsBrowse;
}

bool CrearPedidoImportacion(TfCCOMPEDI& Form, int Proveedor)
{
    // The supplier is written by code, which does not move the focus out of its edit box. The
    // box's exit handler is therefore called by hand, so that the header goes through the same
    // steps as when a user types the supplier and leaves the field.
    return CrearPedidoNuevo(Form, [&] {
        Form.Table1->FieldByName(QStringLiteral("Fecha"))
            ->SetAsDateTime(QDateTime(QDate::currentDate(), QTime(0, 0)));
        Form.Table1->FieldByName(QStringLiteral("CodigoProveedor"))->SetAsInteger(Proveedor);
        Form.EditCodigoProveedorExit(Form.EditCodigoProveedor);
    });
}

// ------------------------------------------------------------ from work orders

void ImportarOrdenFabricacion(TfCCOMPEDI& Form)
{
    EjecutarConGestionExcepciones(&Form, [&] {
        if (TModuloDatos::TieneFiltros(Form.Table1)) {
            MensajeAviso(kQuitarFiltrosPedido);
            return;
        }
        QString respuesta;
        MensajeConfirmacion(QStringLiteral("¿Desea importar datos desde Fabricación?"), QStringLiteral("NO"),
                            respuesta);
        // Two questions choose between three sources. "SI" to the first takes an external
        // operation of a work order ("OF"); otherwise "SI" to the second takes commercial units
        // ("UC") and any other answer external units ("UE"). Nothing is written yet: the import
        // can still be left in the chooser that follows.
        if (respuesta == QLatin1String("SI")) {
            ImportarDesdeFabricacion(Form, QStringLiteral("OF"));
            return;
        }
        MensajeConfirmacion(QStringLiteral("¿Desea importar datos desde Unidades Comerciales?"), QStringLiteral("NO"),
                            respuesta);
        ImportarDesdeFabricacion(Form, respuesta == QLatin1String("SI") ? QStringLiteral("UC") : QStringLiteral("UE"));
    });
}

void ImportarDesdeFabricacion(TfCCOMPEDI& Form, const QString& Tipo)
{
    EjecutarConGestionExcepciones(&Form, [&] {
        fw::db::TDbConnection* c = ConexionCompras();
        if (!c || LineaEnEdicionImportacion(Form))
            return;
        // A table in dsInsert here can only hold an untouched row, since a changed one was turned
        // away above. The user is then standing on a blank line of an order, and the import adds
        // to that order without asking about a new one.
        bool nuevo = false;
        if (Form.Table2->State() != TDataSetState::dsInsert) {
            QString respuesta;
            MensajeConfirmacion(QStringLiteral("¿Desea crear un nuevo pedido?"), QStringLiteral("NO"), respuesta);
            nuevo = respuesta == QLatin1String("SI");
        }
        QStringList referencias;
        QString proveedor;
        if (Tipo == QLatin1String("OF")) {
            // Only external operations are offered. The first two values of the row chosen are the
            // work order and the sequence, so a shorter answer is treated like a cancelled one.
            // Order 1200 with sequence 10 gives the reference "OF:1200/10".
            const std::optional<QStringList> elegida = ServiciosBusqueda().BuscarEnTabla(
                QStringLiteral("OORDEN"), 0, QStringLiteral("TipoOperacion = 'Externa'"), QString());
            if (!elegida || elegida->size() < 2)
                return;
            const QString orden = elegida->at(0).trimmed();
            const QString secuencia = elegida->at(1).trimmed();
            referencias << QStringLiteral("OF:") + orden + u'/' + secuencia;
            // For these operations CodigoProceso is read as the supplier's code. It is kept as
            // text, because it may be empty or not a number, and the checks below treat those
            // cases differently for a new and for an existing order.
            proveedor = compras::Primero(*c,
                                         QStringLiteral("SELECT CodigoProceso FROM OORDEN WHERE NumeroOrden = ? AND "
                                                        "NumeroSecuencia = ?"),
                                         {orden.toInt(), secuencia.toInt()})
                            .toString()
                            .trimmed();
        } else {
            QStringList filas;
            // For a new order no supplier is known yet, so the list can only be narrowed by work
            // order; an answer that is no number means no filter. For an existing order the list
            // is narrowed by the order's supplier instead.
            if (nuevo) {
                QString orden;
                MensajePedirDato(QStringLiteral("Introduzca la Orden de Trabajo para el filtrado de Unidades:"), orden);
                bool ok = false;
                const int n = orden.trimmed().toInt(&ok);
                filas = SeleccionarUnidades(Tipo, std::nullopt, ok ? std::optional<int>(n) : std::nullopt);
            } else {
                filas = SeleccionarUnidades(
                    Tipo, Form.Table1->FieldByName(QStringLiteral("CodigoProveedor"))->AsInteger(), std::nullopt);
            }
            if (filas.isEmpty())
                return;
            // The first row chosen gives the supplier for the whole import. A row
            // "1200|3|A7|Tapa|50|15" gives supplier "15" and, for commercial units, the reference
            // "UC:1200/3", in the same form UnidadesSinPedir compares with Destino.
            proveedor = filas.first().section(u'|', 5, 5).trimmed();
            for (const QString& f : filas)
                referencias << Tipo + u':' + f.section(u'|', 0, 0).trimmed() + u'/' + f.section(u'|', 1, 1).trimmed();
        }
        bool ok = false;
        int codigo = proveedor.toInt(&ok);
        if (nuevo) {
            // A new order cannot do without a valid supplier. When the source names none, or one
            // that is not in PROVEEDR, the user may pick another, and the one picked is checked
            // again before the order is created. Refusing or leaving the search ends the import
            // with nothing written.
            if (!ok || !ExisteProveedorImportacion(*c, codigo)) {
                QString respuesta;
                MensajeConfirmacion(QStringLiteral("¡No existe el proveedor ") + proveedor
                                        + QStringLiteral(" asociado!. ") + QStringLiteral("¿Desea asignar uno nuevo?"),
                                    QStringLiteral("NO"), respuesta);
                if (respuesta != QLatin1String("SI"))
                    return;
                const std::optional<QStringList> elegido =
                    ServiciosBusqueda().BuscarEnTabla(QStringLiteral("PROVEEDR"), 0, QString(), QString());
                if (!elegido || elegido->isEmpty())
                    return;
                codigo = elegido->first().trimmed().toInt(&ok);
                if (!ok || !ExisteProveedorImportacion(*c, codigo))
                    return;
            }
            if (!CrearPedidoImportacion(Form, codigo))
                return;
        } else {
            // In an existing order a source without supplier, empty or "0", is accepted, because
            // the order already has one. A supplier that is named has to exist.
            if (!proveedor.isEmpty() && proveedor != QLatin1String("0")
                && (!ok || !ExisteProveedorImportacion(*c, codigo))) {
                MensajeAviso(kNoExisteProveedorImportacion);
                return;
            }
            // A supplier other than the order's is not an error: the user decides, and only "NO"
            // stops. The lines then go into the order under the order's own supplier.
            if (ok && codigo != 0
                && codigo != Form.Table1->FieldByName(QStringLiteral("CodigoProveedor"))->AsInteger()) {
                QString respuesta;
                MensajeConfirmacion(QStringLiteral("El Proveedor del Pedido actual no coincide con el de la selección.")
                                        + u'\n' + QStringLiteral(" ¿Desea Continuar?"),
                                    QStringLiteral("NO"), respuesta);
                if (respuesta == QLatin1String("NO"))
                    return;
            }
        }
        // Only the reference is written, in CodigoArticulo, and the rest of the line is left to
        // the window's posting. The first reference that cannot be posted is cancelled and ends
        // the loop, while the lines posted before it stay in the order.
        for (const QString& referencia : std::as_const(referencias)) {
            DescartarLineaVacia(Form);
            Form.Table2->Append();
            Form.Table2->FieldByName(QStringLiteral("CodigoArticulo"))->SetAsString(referencia);
            if (!GrabarLineaImportada(Form)) {
                if (Form.Table2->State() != TDataSetState::dsBrowse)
                    Form.Table2->Cancel();
                break;
            }
        }
        DescartarLineaVacia(Form);
    });
}

// ------------------------------------------------------------ from a customer order

QList<TLineaPedidoCliente> LineasPedidoClienteElegidas(TZRBTable* LTemporal)
{
    // Copies the rows marked "SI" out of the chooser's temporary table, so the import that follows
    // works on plain values and does not depend on that table's current row. A missing or closed
    // table gives an empty list, just like no mark at all.
    QList<TLineaPedidoCliente> lineas;
    if (!LTemporal || !LTemporal->Active())
        return lineas;
    LTemporal->RecorrerFilas([&] {
        auto campo = [&](const char* Nombre) { return LTemporal->FieldByName(QLatin1String(Nombre)); };
        // The true returned here passes over the row and goes on with the next one; it does not
        // mean that the row was taken.
        if (campo("VSeleccionado")->AsString() != QLatin1String("SI"))
            return true;
        TLineaPedidoCliente l;
        l.NumeroRegistro = campo("NumeroRegistro")->AsInteger();
        l.Linea = campo("Linea")->AsInteger();
        l.CodigoArticulo = campo("CodigoArticulo")->AsString().trimmed();
        l.Version = campo("Version")->AsString();
        l.Descripcion = campo("Descripcion")->AsString();
        l.DescripcionAmpliada = campo("DescripcionAmpliada")->AsString();
        l.Cantidad = static_cast<double>(campo("Cantidad")->AsFloat());
        // A null date leaves FechaEntrega invalid. ImportarLineasPedidoCliente tests for that and
        // then does not touch the delivery date of the order line.
        if (!campo("FechaEntrega")->IsNull())
            l.FechaEntrega = campo("FechaEntrega")->AsDateTime();
        lineas << l;
        return true;
    });
    return lineas;
}

void ImportarPedidoCliente(TfCCOMPEDI& Form)
{
    EjecutarConGestionExcepciones(&Form, [&] {
        fw::db::TDbConnection* c = ConexionCompras();
        if (!c)
            return;
        if (TModuloDatos::TieneFiltros(Form.Table1)) {
            MensajeAviso(kQuitarFiltrosPedido);
            return;
        }
        if (LineaEnEdicionImportacion(Form))
            return;
        bool nuevo = false;
        // As in the import from manufacturing, a blank line already open means adding to the
        // current order, so the question about a new one is asked only outside dsInsert.
        if (Form.Table2->State() != TDataSetState::dsInsert) {
            QString respuesta;
            MensajeConfirmacion(QStringLiteral("¿ Desea crear un nuevo pedido ?"), QStringLiteral("NO"), respuesta);
            nuevo = respuesta == QLatin1String("SI");
        }
        int proveedor = 0;
        // ok stays false when the search is left, so a cancelled search, a code that is no number
        // and an unknown supplier all end in the same return.
        if (nuevo) {
            const std::optional<QStringList> elegido =
                ServiciosBusqueda().BuscarEnTabla(QStringLiteral("PROVEEDR"), 0, QString(), QString());
            bool ok = false;
            if (elegido && !elegido->isEmpty())
                proveedor = elegido->first().trimmed().toInt(&ok);
            if (!ok || !ExisteProveedorImportacion(*c, proveedor))
                return;
        } else {
            proveedor = Form.Table1->FieldByName(QStringLiteral("CodigoProveedor"))->AsInteger();
            if (!ExisteProveedorImportacion(*c, proveedor)) {
                MensajeAviso(kNoExisteProveedorImportacion);
                return;
            }
        }
        // The chooser opens only after the supplier is settled, and the order is created only
        // after lines have been chosen. Leaving the chooser therefore does not leave an empty
        // order behind.
        TfCCOMIPEC selector;
        selector.ImportacionPedidos();
        const QList<TLineaPedidoCliente> lineas = LineasPedidoClienteElegidas(selector.LTemporal);
        if (lineas.isEmpty())
            return;
        ImportarLineasPedidoCliente(Form, nuevo, proveedor, lineas);
    });
}

namespace {

// One component to be ordered in place of a customer's article. Ruta stays empty when the
// component comes from the offer's auxiliary route and holds the bill's route otherwise;
// RutaAVersion turns it into the version of the order line.
struct TComponenteImportado {
    QString Codigo;
    double Cantidad = 0;
    QString Ruta;
};

// The components of the customer-offer line's auxiliary route for the
// line's version; without them, the article's bill of materials for the
// route of that version.
QList<TComponenteImportado> ComponentesLineaCliente(fw::db::TDbConnection& C, const TLineaPedidoCliente& L)
{
    QList<TComponenteImportado> r;
    C.ReadRows(QStringLiteral("SELECT C.CodigoComponente, C.Cantidad FROM LPEDIDO P JOIN LOFERTA O ON "
                              "P.NumeroOferta = O.NumeroOferta AND P.LineaOferta = O.Linea JOIN RUTAAUX R ON "
                              "CAST(O.NumeroOferta AS VARCHAR(8)) || '/' || CAST(O.Linea AS VARCHAR(8)) = "
                              "R.NumeroDocumento JOIN COMPOAUX C ON R.NumeroDocumento = C.NumeroDocumento AND "
                              "R.CodigoArticulo = C.CodigoArticulo AND (R.CodigoRuta = C.CodigoRuta OR "
                              "(R.CodigoRuta IS NULL AND C.CodigoRuta IS NULL)) WHERE P.NumeroRegistro = ? AND "
                              "P.Linea = ? AND R.Version = ? ORDER BY C.CodigoComponente"),
               {L.NumeroRegistro, L.Linea, L.Version}, 2, [&](const QVariant* v) {
                   r.append({v[0].toString().trimmed(), compras::Numero(v[1]), QString()});
               });
    // The auxiliary route wins as soon as it gives one component; the two sources are not mixed.
    // Without an article code or the warehouse module there is no bill to look up, and the empty
    // list tells the caller to order the line itself.
    if (!r.isEmpty() || L.CodigoArticulo.isEmpty() || !MDAlmacen)
        return r;
    const QString ruta = MDAlmacen->VersionARuta(L.CodigoArticulo, L.Version, QString());
    C.ReadRows(QStringLiteral("SELECT CodigoComponente, Cantidad, CodigoRuta FROM COMPONEN WHERE CodigoArticulo = ? "
                              "AND CodigoRuta = ? ORDER BY CodigoComponente"),
               {L.CodigoArticulo, ruta}, 3, [&](const QVariant* v) {
                   r.append({v[0].toString().trimmed(), compras::Numero(v[1]), v[2].toString().trimmed()});
               });
    return r;
}

} // namespace

void ImportarLineasPedidoCliente(TfCCOMPEDI& Form, bool Nuevo, int Proveedor,
                                 const QList<TLineaPedidoCliente>& Lineas)
{
    fw::db::TDbConnection* c = ConexionCompras();
    if (!c || Lineas.isEmpty())
        return;
    // The window's flag is up during the whole import. Each way out has to lower it again: the
    // return when the order cannot be created, the catch and the normal end.
    Form.ImportacionEnCurso = true;
    try {
        if (Nuevo && !CrearPedidoImportacion(Form, Proveedor)) {
            Form.ImportacionEnCurso = false;
            return;
        }
        for (const TLineaPedidoCliente& l : Lineas) {
            // The quantity in the purchase unit when the article has one.
            double cantidad = l.Cantidad;
            QString descripcionArticulo, ampliadaArticulo;
            bool conArticulo = false;
            if (!l.CodigoArticulo.isEmpty())
                c->ReadRows(QStringLiteral("SELECT Descripcion, DescripcionAmpliada, UnidadAlternativaCompra, "
                                           "FactorConversionCompra FROM ARTICULO WHERE Codigo = ?"),
                            {l.CodigoArticulo}, 4, [&](const QVariant* v) {
                                conArticulo = true;
                                descripcionArticulo = v[0].toString();
                                ampliadaArticulo = v[1].toString();
                                const double factor = compras::Numero(v[3]);
                                // The factor says how many units make one purchase unit: 100 units
                                // with a factor of 25 become 4. Without an alternative unit, or
                                // with a factor of 0, which would be a division by zero, the
                                // customer's quantity is kept.
                                if (!v[2].toString().trimmed().isEmpty() && factor != 0)
                                    cantidad = l.Cantidad / factor;
                            });
            const QString destino = QStringLiteral("PC:") + QString::number(l.NumeroRegistro) + u'/'
                                    + QString::number(l.Linea);
            auto campo = [&](const char* Nombre) { return Form.Table2->FieldByName(QLatin1String(Nombre)); };
            // A line that cannot be posted is cancelled and the import goes on with the next one,
            // unlike the import from manufacturing, which stops at the first failure.
            auto grabar = [&] {
                if (!GrabarLineaImportada(Form) && Form.Table2->State() != TDataSetState::dsBrowse)
                    Form.Table2->Cancel();
            };
            const QList<TComponenteImportado> componentes = ComponentesLineaCliente(*c, l);
            for (const TComponenteImportado& comp : componentes) {
                DescartarLineaVacia(Form);
                Form.Table2->Append();
                // The article goes in first and CalcularLinea is run for it before the version is
                // written, so a version set by that calculation does not replace this one. The
                // quantity follows the same pattern: written first, then calculated.
                campo("CodigoArticulo")->SetAsString(comp.Codigo);
                Form.CalcularLinea(QStringLiteral("CodigoArticulo"));
                if (MDAlmacen)
                    campo("Version")->SetAsString(MDAlmacen->RutaAVersion(comp.Codigo, comp.Ruta));
                campo("Cantidad")->SetAsFloat(comp.Cantidad * cantidad);
                Form.CalcularLinea(QStringLiteral("Cantidad"));
                if (l.FechaEntrega.isValid())
                    campo("FechaEntrega")->SetAsDateTime(l.FechaEntrega);
                campo("Destino")->SetAsString(destino);
                grabar();
            }
            // The components take the place of the article. Only a line without any goes on to the
            // part below, where the article itself is ordered.
            if (!componentes.isEmpty())
                continue;
            DescartarLineaVacia(Form);
            Form.Table2->Append();
            campo("CodigoArticulo")->SetAsString(l.CodigoArticulo);
            campo("Destino")->SetAsString(destino);
            // The calculation for the article runs before the version and the texts are written.
            // The comparison below needs its result: it has to see which description the
            // calculation left in the line.
            Form.CalcularLinea(QStringLiteral("CodigoArticulo"));
            campo("Version")->SetAsString(l.Version);
            // The customer's text replaces a description only when it is still the one stored in
            // ARTICULO. A line whose article is empty or unknown there has nothing to compare
            // with, so it takes both texts from the customer's line directly.
            if (conArticulo) {
                // A description the supplier's agreement gave stays.
                if (campo("Descripcion")->AsString() == descripcionArticulo)
                    campo("Descripcion")->SetAsString(l.Descripcion);
                if (campo("DescripcionAmpliada")->AsString() == ampliadaArticulo)
                    campo("DescripcionAmpliada")->SetAsString(l.DescripcionAmpliada);
            } else {
                campo("Descripcion")->SetAsString(l.Descripcion);
                campo("DescripcionAmpliada")->SetAsString(l.DescripcionAmpliada);
            }
            campo("Cantidad")->SetAsFloat(cantidad);
            Form.CalcularLinea(QStringLiteral("Cantidad"));
            if (l.FechaEntrega.isValid())
                campo("FechaEntrega")->SetAsDateTime(l.FechaEntrega);
            grabar();
        }
    } catch (...) {
        // The flag is lowered before the exception goes on to the handler around the calling
        // action; left up, the window would still behave as if importing afterwards.
        Form.ImportacionEnCurso = false;
        throw;
    }
    // A blank row is dropped first, and then any row still being inserted, changed or not, is
    // cancelled. The table thus leaves the import without a pending new line.
    DescartarLineaVacia(Form);
    if (Form.Table2->State() == TDataSetState::dsInsert)
        Form.Table2->Cancel();
    Form.ImportacionEnCurso = false;
}

// ------------------------------------------------------------ from supplier offers

QList<TLineaOfertaElegida> LineasOfertaElegidas(TZRBTable* LTemporal)
{
    // Takes every row of the chooser's temporary table, with no mark to test as in
    // LineasPedidoClienteElegidas. The quantity is the one in the chooser, and Estado is the state
    // that the offer line will receive once its order line is posted.
    QList<TLineaOfertaElegida> lineas;
    if (!LTemporal || !LTemporal->Active())
        return lineas;
    LTemporal->RecorrerFilas([&] {
        auto campo = [&](const char* Nombre) { return LTemporal->FieldByName(QLatin1String(Nombre)); };
        // The values are given by position, so their order has to follow the fields of
        // TLineaOfertaElegida.
        lineas.append({campo("NumeroOferta")->AsInteger(), campo("Linea")->AsInteger(),
                       static_cast<double>(campo("Cantidad")->AsFloat()), campo("Estado")->AsString().trimmed()});
        return true;
    });
    return lineas;
}

void ImportarOfertaProveedor(TfCCOMPEDI& Form)
{
    EjecutarConGestionExcepciones(&Form, [&] {
        if (TModuloDatos::TieneFiltros(Form.Table1)) {
            MensajeAviso(kQuitarFiltrosPedido);
            return;
        }
        // These are cleared here because an import into an existing order does not go through
        // CrearPedidoNuevo. A VAT mode left by an earlier series would otherwise change the
        // percentages of the lines in ImportarLineasOferta.
        Form.FormaPagoSerie = 0;
        Form.ModalidadIVASerie.clear();
        QString respuesta;
        MensajeConfirmacion(QStringLiteral("¿Desea crear un nuevo Pedido?"), QStringLiteral("NO"), respuesta);
        const bool nuevo = respuesta == QLatin1String("SI");
        // The order's supplier is stored before the chooser is constructed, so it is already there
        // when the chooser's own code starts to run.
        ProveedorInicialOfertas() = Form.Table1->FieldByName(QStringLiteral("CodigoProveedor"))->AsInteger();
        TfOPROIOFE selector;
        selector.ImportacionOfertas();
        const QList<TLineaOfertaElegida> lineas = LineasOfertaElegidas(selector.LTemporal);
        if (!lineas.isEmpty())
            ImportarLineasOferta(Form, nuevo, lineas);
    });
}

void ImportarLineasOferta(TfCCOMPEDI& Form, bool Nuevo, const QList<TLineaOfertaElegida>& Lineas)
{
    fw::db::TDbConnection* c = ConexionCompras();
    if (!c || !MDAlmacen || Lineas.isEmpty())
        return;
    // The offer of the first line chosen stands for the whole selection. Its supplier must be that
    // of an existing order, and for a new order it gives the header.
    const int primera = Lineas.first().NumeroOferta;
    if (!Nuevo) {
        const QVariant proveedor = compras::Primero(
            *c, QStringLiteral("SELECT CodigoProveedor FROM OFERTAP WHERE NumeroOferta = ?"), {primera});
        if (static_cast<int>(compras::Numero(proveedor))
            != Form.Table1->FieldByName(QStringLiteral("CodigoProveedor"))->AsInteger()) {
            MensajeAviso(QStringLiteral("¡El Código de Proveedor debe ser igual al del registro existente!"));
            return;
        }
    }
    // The user's zoom setting is kept so that it can be put back. From here on the progress
    // message is shown and EsImportacionOfertas is up, so each exit below has to call terminar,
    // which undoes all three.
    const bool zoom = Form.ZoomRejilla;
    Form.ZoomRejilla = true;
    Form.EsImportacionOfertas = true;
    MostrarMensajeProgreso(QStringLiteral("ON"), kTituloProgresoOfertas, QStringLiteral("Importando..."), QString());
    auto terminar = [&] {
        MostrarMensajeProgreso(QStringLiteral("OFF"), kTituloProgresoOfertas, QString(), QString());
        Form.EsImportacionOfertas = false;
        Form.ZoomRejilla = zoom;
    };
    try {
        DescartarLineaVacia(Form);
        if (Nuevo) {
            // The header from the first chosen line's offer, under the number
            // the window's numbering gives.
            static const QStringList kCabecera = {
                QStringLiteral("CodigoProveedor"),  QStringLiteral("CodigoFPago"),    QStringLiteral("CodigoMoneda"),
                QStringLiteral("Cambio"),           QStringLiteral("CodigoTransporte"), QStringLiteral("DtoPPago"),
                QStringLiteral("RgoFinanciacion"),  QStringLiteral("DtoComercial"),   QStringLiteral("DtoEspecial"),
                QStringLiteral("TipoPortes"),       QStringLiteral("Nombre"),         QStringLiteral("RazonSocial"),
                QStringLiteral("Direccion"),        QStringLiteral("CodigoPostal"),   QStringLiteral("Poblacion"),
                QStringLiteral("Provincia"),        QStringLiteral("Pais"), QStringLiteral("CodigoDireccionRecepcion")};
            QVariantList oferta;
            // The names serve for both tables, so each one must exist in OFERTAP and in the
            // order's header. CodigoProveedor has to stay first: it is read as oferta[0] to create
            // the order, and the copy below starts at 1 so as not to write it again.
            c->ReadRows(QStringLiteral("SELECT ") + kCabecera.join(QStringLiteral(", "))
                            + QStringLiteral(" FROM OFERTAP WHERE NumeroOferta = ?"),
                        {primera}, kCabecera.size(), [&](const QVariant* v) {
                            for (int i = 0; i < kCabecera.size(); ++i)
                                oferta << v[i];
                        });
            if (oferta.isEmpty()) {
                terminar();
                return;
            }
            MostrarMensajeProgreso(QString(), kTituloProgresoOfertas,
                                   QStringLiteral("Importando Oferta ") + QString::number(primera), QString());
            // The order is first created and posted for the supplier, which gives it its number.
            // Only then is it edited and its terms replaced by those of the offer.
            if (!CrearPedidoImportacion(Form, static_cast<int>(compras::Numero(oferta[0])))) {
                terminar();
                return;
            }
            const int formaPago = Form.FormaPagoSerie;
            Form.Table1->Edit();
            for (int i = 1; i < kCabecera.size(); ++i) {
                fw::dataset::TField* f = Form.Table1->FieldByName(kCabecera[i]);
                // A term the offer leaves empty is cleared in the order as well; otherwise a value
                // brought in when the order was created for the supplier would pass for one the
                // offer agreed.
                if (oferta[i].isNull())
                    f->Clear();
                else
                    f->SetValue(oferta[i]);
            }
            // A payment method given by the series goes before the offer's, so it is written after
            // the copy. 0 means that the series gives none, and the offer's method stays.
            if (formaPago != 0)
                Form.Table1->FieldByName(QStringLiteral("CodigoFPago"))->SetAsInteger(formaPago);
            if (!Form.GrabarDatos(Form.Table1)) {
                if (Form.Table1->State() != TDataSetState::dsBrowse)
                    Form.Table1->Cancel();
                terminar();
                return;
            }
        }
        // Read after the header is complete: in a new order the currency is by now the offer's, in
        // an existing one the order's own. The line amounts are calculated in it.
        const int proveedor = Form.Table1->FieldByName(QStringLiteral("CodigoProveedor"))->AsInteger();
        const int moneda = Form.Table1->FieldByName(QStringLiteral("CodigoMoneda"))->AsInteger();
        const QString situacion = MDCompras->Parametro(QStringLiteral("SituacionPedido"));
        // The positions in this list are used as numbers below. Positions 0 to 9, up to Destino,
        // are copied as they are, 5 to 8 are the price and the three discounts of the amount, and
        // 10 and 11 the two percentages. A new field must not shift them.
        static const QStringList kLinea = {
            QStringLiteral("CodigoArticulo"), QStringLiteral("Version"), QStringLiteral("FechaEntrega"),
            QStringLiteral("Descripcion"),    QStringLiteral("DescripcionAmpliada"), QStringLiteral("Precio"),
            QStringLiteral("Dto1"),           QStringLiteral("Dto2"),    QStringLiteral("Dto3"),
            QStringLiteral("Destino"),        QStringLiteral("PorcentajeIVA"), QStringLiteral("PorcentajeRgo"),
            QStringLiteral("Estado")};
        for (const TLineaOfertaElegida& elegida : Lineas) {
            QVariantList l;
            c->ReadRows(QStringLiteral("SELECT ") + kLinea.join(QStringLiteral(", "))
                            + QStringLiteral(" FROM LOFERTAP WHERE NumeroOferta = ? AND Linea = ?"),
                        {elegida.NumeroOferta, elegida.Linea}, kLinea.size(), [&](const QVariant* v) {
                            for (int i = 0; i < kLinea.size(); ++i)
                                l << v[i];
                        });
            // An offer line that is no longer stored gives no values and is passed over without a
            // message.
            if (l.isEmpty())
                continue;
            MostrarMensajeProgreso(QString(), kTituloProgresoOfertas,
                                   QStringLiteral("Importando Oferta ") + QString::number(elegida.NumeroOferta)
                                       + QStringLiteral(" Linea ") + QString::number(elegida.Linea),
                                   QString());
            // Stays false both when the window refuses the line and when something throws, so the
            // two failures share the same clean-up below.
            bool grabada = false;
            try {
                DescartarLineaVacia(Form);
                Form.Table2->Append();
                auto campo = [&](const QString& Nombre) { return Form.Table2->FieldByName(Nombre); };
                campo(QStringLiteral("Fecha"))->SetAsDateTime(QDateTime(QDate::currentDate(), QTime(0, 0)));
                // Nulls are not written here, so the fields concerned keep what the new row
                // already holds. This differs from the header, where a null clears the field.
                for (int i = 0; i < 10; ++i)
                    if (!l[i].isNull())
                        campo(kLinea[i])->SetValue(l[i]);
                const QString articulo = l[0].toString().trimmed();
                campo(QStringLiteral("CodigoProveedor"))->SetAsInteger(proveedor);
                // The quantity comes from the chooser and not from the offer line, so the second
                // quantity and the amount are calculated again from it instead of being copied.
                campo(QStringLiteral("Cantidad"))->SetAsFloat(elegida.Cantidad);
                // Only an article with an alternative purchase unit has a second quantity; for the
                // others it is 0.
                campo(QStringLiteral("Cantidad2"))
                    ->SetAsFloat(MDAlmacen->TieneUnidadAlternativa(articulo, QStringLiteral("Compra"))
                                     ? MDAlmacen->ConvertirCantidad(elegida.Cantidad, articulo,
                                                                    QStringLiteral("CompraAMedida"))
                                     : 0.0);
                campo(QStringLiteral("Importe"))
                    ->SetAsFloat(MDAlmacen->CalculaImporteLinea(elegida.Cantidad, compras::Numero(l[5]),
                                                                compras::Numero(l[6]), compras::Numero(l[7]),
                                                                compras::Numero(l[8]), moneda));
                // The series decides the VAT only when it names a mode other than "S/Cuenta"; both
                // percentages are then looked up for supplier, article and mode. In the other
                // cases the percentages stored in the offer line are kept.
                if (!Form.ModalidadIVASerie.isEmpty() && Form.ModalidadIVASerie != QLatin1String("S/Cuenta")) {
                    campo(QStringLiteral("PorcentajeIVA"))
                        ->SetAsFloat(MDAlmacen->PorcentajeIVACompra(proveedor, articulo, Form.ModalidadIVASerie));
                    campo(QStringLiteral("PorcentajeRgo"))
                        ->SetAsFloat(MDAlmacen->PorcentajeRgoCompra(proveedor, articulo, Form.ModalidadIVASerie));
                } else {
                    campo(QStringLiteral("PorcentajeIVA"))->SetAsFloat(compras::Numero(l[10]));
                    campo(QStringLiteral("PorcentajeRgo"))->SetAsFloat(compras::Numero(l[11]));
                }
                campo(QStringLiteral("NumeroOferta"))->SetAsInteger(elegida.NumeroOferta);
                campo(QStringLiteral("LineaOferta"))->SetAsInteger(elegida.Linea);
                campo(QStringLiteral("Estado"))->SetAsString(situacion);
                grabada = GrabarLineaImportada(Form);
            } catch (const std::exception&) {
                // An exception from one line ends here and does not stop the import, since the
                // remaining offer lines can still be good. What is not a std::exception goes on to
                // the outer catch, which ends the progress message and throws it again.
                fw::dataset::FalloTolerado("an offer line that cannot become an order line is told and skipped");
            }
            if (!grabada) {
                // The row that failed is cancelled before the message, and the continue keeps its
                // offer line in the state it had.
                if (Form.Table2->State() != TDataSetState::dsBrowse)
                    Form.Table2->Cancel();
                MensajeAviso(textosPedidoC::kRegistroYaExiste);
                continue;
            }
            // Only a posted order line moves its offer line on.
            if (!c->Exec(QStringLiteral("UPDATE LOFERTAP SET Estado = ? WHERE NumeroOferta = ? AND Linea = ?"),
                         {elegida.Estado, elegida.NumeroOferta, elegida.Linea})
                     .Ok())
                MensajeAviso(QStringLiteral("¡ El estado de la oferta no ha sido actualizado !"));
        }
        // The offers' own state is set after the loop, when the lines' new states are already
        // written. Only neighbouring repeats are skipped: offers 10, 10, 12 give two calls, and
        // 10, 12, 10 give three.
        int anterior = 0;
        for (const TLineaOfertaElegida& elegida : Lineas) {
            if (elegida.NumeroOferta == anterior)
                continue;
            anterior = elegida.NumeroOferta;
            if (MDOfProveedor)
                MDOfProveedor->AsignaEstadoOferta(elegida.NumeroOferta);
        }
    } catch (...) {
        terminar();
        throw;
    }
    // The window's flags are put back before the order's state is set and the header reread, so
    // those two steps no longer run as part of an import.
    terminar();
    if (MDCompras)
        MDCompras->AsignaEstadoPedido(Form.Table1->FieldByName(QStringLiteral("NumeroPedido"))->AsInteger());
    // Refreshed only while browsing, so that a header still being edited is not disturbed; its
    // state may have changed through the call above.
    if (Form.Table1->State() == TDataSetState::dsBrowse)
        Form.Table1->Refresh();
}

// ------------------------------------------------------------ text files

void ImportarFicheroPedidos(TfCCOMPEDI& Form, const QString& Opciones)
{
    EjecutarConGestionExcepciones(&Form, [&] {
        if (!ModuloDatos)
            return;
        // The flag tells the window that rows come from a file. It is lowered on both ways out,
        // and the exception is thrown again so that the handler around this action can report it.
        Form.EsImportacionDatos = true;
        try {
            ModuloDatos->ImportarRegistros(Form.Table1, Form.Table2, kFicheroPedidos, Opciones);
        } catch (...) {
            Form.EsImportacionDatos = false;
            throw;
        }
        Form.EsImportacionDatos = false;
        // The rows were added through the module's import, so both tables are reread afterwards,
        // the header before its lines. After a failure this is not reached.
        Form.Table1->Refresh();
        Form.Table2->Refresh();
    });
}

void ExportarFicheroPedidos(TfCCOMPEDI& Form, const QString& Opciones)
{
    EjecutarConGestionExcepciones(&Form, [&] {
        // Exporting needs neither the flag nor a refresh, unlike the import above. Both directions
        // name the same kFicheroPedidos and pass the options on unchanged.
        if (ModuloDatos)
            ModuloDatos->ExportarRegistros(Form.Table1, Form.Table2, kFicheroPedidos, Opciones);
    });
}

} // namespace pedidosCompra
