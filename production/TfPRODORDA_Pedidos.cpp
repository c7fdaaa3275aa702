// The release form: customer-order lines imported from the order book and
// typed, batches reserved, searches and drop-down lists.
#include "production/TfPRODORDA.h"

#include "common/services/TfGENEINIC.h"
#include "data/PuertaPantallas.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "platform/db/DbConnection.h"
#include "platform/format/Regional.h"
#include "production/ConsultasFormularios.h"
#include "warehouse/TMDAlmacen.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace tfPRODORDAPedidos {

// Brings customer-order lines, batches and search results into the release form. A pending line
// picked with the import button fills the fields and is then checked as an import, while typed
// lines are parsed and summed when their field is left. Batches are proposed from stock, edited by
// the user and kept in ListaNumerosLoteReservados until the launch sends them on. Rows are read by
// lower-case keys, so the column name is lowered first; a missing column or an empty row gives an
// empty text.
QString CampoFilaOrda(const QVariantMap& Fila, const char* Nombre)
{
    return Fila.value(QString::fromLatin1(Nombre).toLower()).toString();
}

// Shared by the import button and the double-click search, so both offer the same lines. Typed
// lines are not held to it: they only have to exist.
const QString kFiltroPendienteOrda = QStringLiteral("Estado = 'Pendiente'");

} // namespace tfPRODORDAPedidos

using namespace tfPRODORDAPedidos;

void TfPRODORDA::pbImportar_PedidoClick(QObject*)
{
    if (!HayServiciosBusqueda())
        return;
    const std::optional<QStringList> r = ServiciosBusqueda().BuscarEnTabla(QStringLiteral("LPEDIDO"), 0, kFiltroPendienteOrda,
                                                                           QString());
    // The search has to return at least the register and the line; a result without both changes
    // nothing.
    if (!r || r->size() < 2)
        return;
    ImportarLineaPedido(r->at(0).trimmed().toInt(), r->at(1).trimmed().toInt());
}

// Loads one line into the form, replacing what the fields held. Both early exits come before the
// first change, so a line that is not found or is already served leaves the form as it was.
void TfPRODORDA::ImportarLineaPedido(int Registro, int Linea)
{
    const QVariantMap l = produccion::Fila(
        QStringLiteral("SELECT NumeroRegistro, Linea, CodigoArticulo, CodigoCliente, Cantidad, FechaEntrega, Estado, "
                       "Version, Descripcion, Observaciones FROM LPEDIDO WHERE NumeroRegistro = ? AND Linea = ?"),
        {Registro, Linea});
    if (l.isEmpty())
        return;
    // The state is read again from the row, as the line may have been finished after the search
    // listed it.
    if (CampoFilaOrda(l, "Estado").trimmed() == QLatin1String("Terminado")) {
        MensajeAviso(QStringLiteral("¡La línea del pedido ya está servida (Terminada)!"));
        return;
    }
    EsImportacionPedido = true;
    const QString articulo = CampoFilaOrda(l, "CodigoArticulo");
    double cantidad = l.value(QStringLiteral("cantidad")).toDouble();
    // Only "NO" prevents the conversion; an empty parameter lets it happen. It comes before the
    // addition below, so only the imported quantity is converted and not the one already in the
    // field.
    if (MDAlmacen && MDAlmacen->TieneUnidadAlternativa(articulo, QStringLiteral("Venta"))
        && Parametro("PARAGENE", "UdAltVentaEnPedido") != QLatin1String("NO"))
        cantidad = MDAlmacen->ConvertirCantidad(cantidad, articulo, QStringLiteral("VentaAMedida"));
    const QString item = QString::number(Registro) + u'/' + QString::number(Linea);
    QString respuesta;
    // With no line in the field there is no question, respuesta stays empty and the import
    // replaces the quantity, so the default 1 of a new form is not added.
    if (!EditNumeroPedido->text().trimmed().isEmpty())
        MensajeConfirmacion(QStringLiteral("¿Desea agregar el pedido y la cantidad a los datos a lanzar?"),
                            QStringLiteral("NO"), respuesta);
    if (respuesta == QLatin1String("SI")) {
        EditNumeroPedido->setText(EditNumeroPedido->text().trimmed() + u',' + item);
        cantidad += TextoAFloat(EditCantidad->text(), QString());
    } else {
        EditNumeroPedido->setText(item);
    }
    EditCantidad->setText(fw::NumeroGeneralRegional(cantidad));
    EditCodigoArticulo->setText(articulo);
    // Customer 0 is shown as an empty field; Lanzar turns it back into 0.
    const int cliente = l.value(QStringLiteral("codigocliente")).toInt();
    EditCodigoCliente->setText(cliente == 0 ? QString() : QString::number(cliente));
    const QDateTime entrega = l.value(QStringLiteral("fechaentrega")).toDateTime();
    EditFechaEntrega->setText(entrega.isValid() ? fw::FechaRegional(entrega.date()) : QString());
    // setEditText accepts a version that is not among the list's items.
    EditVersion->setEditText(CampoFilaOrda(l, "Version"));
    EditDescripcion->setText(CampoFilaOrda(l, "Descripcion"));
    const QVariantMap su = produccion::Fila(
        QStringLiteral("SELECT P.SuPedido, LP.SuLineaPedido FROM LPEDIDO LP JOIN PEDIDO P ON LP.NumeroRegistro = "
                       "P.NumeroRegistro WHERE LP.NumeroRegistro = ? AND LP.Linea = ?"),
        {Registro, Linea});
    // The customer's own order and line references open the notes. If the join finds no row, the
    // text still starts with "Su Pedido N. /".
    QString notas = QStringLiteral("Su Pedido N. ") + CampoFilaOrda(su, "SuPedido") + u'/' + CampoFilaOrda(su, "SuLineaPedido");
    if (!CampoFilaOrda(l, "Observaciones").trimmed().isEmpty()) {
        notas += QStringLiteral("\r\n") + CampoFilaOrda(l, "Observaciones");
    } else {
        // Only a line without notes of its own takes those of the route, from the lowest route
        // code for that article and version.
        const QVariantMap ruta = produccion::Fila(
            QStringLiteral("SELECT Observaciones FROM RUTA WHERE CodigoArticulo = ? AND Version = ? "
                           "ORDER BY CodigoRuta LIMIT 1"),
            {articulo, CampoFilaOrda(l, "Version")});
        notas += QStringLiteral("\r\n") + CampoFilaOrda(ruta, "Observaciones");
        // Without route notes the line break just added would be left hanging: "Su Pedido N. 77/2"
        // plus a break becomes "Su Pedido N. 77/2" again.
        while (notas.endsWith(u'\n') || notas.endsWith(u'\r'))
            notas.chop(1);
    }
    EditObservaciones->setPlainText(notas);
    // The button as sender marks this as the check after an import. A refusal keeps the imported
    // data and only moves the focus.
    if (!ValidacionDatosOK(pbImportar_Pedido))
        EditCodigoArticulo->setFocus();
}

// The lines typed: each must exist; what they have to deliver is the
// quantity.
void TfPRODORDA::EditNumeroPedidoExit(QObject*)
{
    // A user on the way out through "&Salir" is not held back by a message and a returned focus.
    if (QApplication::focusWidget() == pbSalir)
        return;
    QList<QPair<int, int>> lineas;
    QString erroneo;
    if (!LineasPedido(EditNumeroPedido->text(), lineas, erroneo)) {
        MensajeInformacion(QStringLiteral("¡No existe la línea de pedido ") + erroneo + QStringLiteral("!"));
        EditNumeroPedido->setFocus();
        return;
    }
    double pendiente = 0;
    // The first missing line ends the method, so the quantity changes only when all the lines
    // exist.
    for (const auto& [registro, linea] : lineas) {
        if (produccion::Fila(QStringLiteral("SELECT NumeroRegistro FROM LPEDIDO WHERE NumeroRegistro = ? AND Linea = ?"),
                             {registro, linea})
                .isEmpty()) {
            MensajeInformacion(QStringLiteral("¡No existe la línea de pedido ") + QString::number(registro) + u'/'
                               + QString::number(linea) + QStringLiteral("!"));
            EditNumeroPedido->setFocus();
            return;
        }
        if (MDAlmacen)
            pendiente += MDAlmacen->CantidadPteEnviarPedido(registro, linea);
    }
    // Pending amounts of 5 and 10 put 15 in the field, over whatever was typed there. A sum of 0,
    // as with no lines or without MDAlmacen, leaves the quantity alone.
    if (pendiente != 0)
        EditCantidad->setText(fw::NumeroGeneralRegional(pendiente));
}

// The batches the order's components will use, proposed from stock and
// edited by the user: one line "component;batch" each.
void TfPRODORDA::pbNumerosLoteReservadosClick(QObject*)
{
    const QString articulo = EditCodigoArticulo->text().trimmed();
    if (articulo.isEmpty() || !MDAlmacen)
        return;
    // Without warehouse control the search for batches gets an empty warehouse.
    const QString almacen = Parametro("PARAALMA", "ControlAlmacenes") == QLatin1String("SI")
                                ? Parametro("PARAALMA", "AlmacenProduccion")
                                : QString();
    // A list that already has content goes straight to the editor, so the user's changes survive a
    // second press. A later change of article or quantity brings no new proposal until the list is
    // emptied.
    if (ListaNumerosLoteReservados.isEmpty()) {
        const double cantidadOrden = TextoAFloat(EditCantidad->text(), QString());
        fw::db::TDbConnection* c = produccion::ConexionEmpresa();
        QList<QPair<QString, double>> componentes;
        if (c)
            c->ReadRows(QStringLiteral("SELECT CodigoComponente, Cantidad FROM COMPONEN WHERE CodigoArticulo = ? AND "
                                       "CodigoRuta = ? ORDER BY NumeroSecuencia"),
                        {articulo, EditCodRuta->currentText().trimmed()}, 2, [&](const QVariant* v) {
                            // The component's quantity is per unit made: 2 per unit in an order
                            // for 5 asks for 10.
                            componentes << qMakePair(v[0].toString(), v[1].toDouble() * cantidadOrden);
                        });
        for (const auto& [componente, cantidad] : componentes) {
            if (cantidad == 0)
                continue;
            const QString propuesta =
                MDAlmacen->ListaNumerosLote(almacen, componente, QString(), cantidad, QStringLiteral("Venta"));
            for (const QString& linea : propuesta.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
                // The batch is the first part of each proposed line. An empty one signals a
                // shortage: the user is warned and the other lines are still taken.
                const QString lote = linea.section(u';', 0, 0).trimmed();
                if (lote.isEmpty())
                    MensajeAviso(QStringLiteral("¡El componente ") + componente
                                 + QStringLiteral(" no tiene lotes suficientes!"));
                else
                    ListaNumerosLoteReservados << componente + u';' + lote;
            }
        }
    }
    if (ListaNumerosLoteReservados.isEmpty() || !TfGENEINIC::Instancia())
        return;
    // The editor separates its columns with "|", so "C1;L7" goes in as "C1|L7" and is turned back
    // afterwards.
    QStringList datos;
    for (const QString& l : ListaNumerosLoteReservados)
        if (!l.section(u';', 0, 0).trimmed().isEmpty())
            datos << l.section(u';', 0, 0) + u'|' + l.section(u';', 1, 1);
    const QString editadas = TfGENEINIC::Instancia()->MantenimientoLista(
        QStringLiteral("Titulo=Números de Lote/Serie a Reservar\r\nNumeroCampos=2\r\n"
                       "DefinicionCampos=CodigoArticulo,ftString,30;NumeroLote,ftString,20;\r\n"),
        datos.join(QStringLiteral("\r\n")));
    // The edited text replaces the list completely. Lines without a component are dropped, and an
    // empty text leaves no reservations.
    ListaNumerosLoteReservados.clear();
    for (const QString& l : editadas.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        if (!l.section(u'|', 0, 0).trimmed().isEmpty())
            ListaNumerosLoteReservados << l.section(u'|', 0, 0).trimmed() + u';' + l.section(u'|', 1, 1).trimmed();
}

void TfPRODORDA::BuscarDatosDBEdit(QObject* Sender)
{
    if (!HayServiciosBusqueda())
        return;
    if (Sender == EditCodigoArticulo) {
        const auto r = ServiciosBusqueda().BuscarEnTabla(QStringLiteral("ARTICULO"), 0, QString(), QString());
        if (r && !r->isEmpty()) {
            EditCodigoArticulo->setText(r->first());
            // setText does not move the focus, so the exit handler is called here to check the
            // chosen article.
            EditCodigoArticuloExit(EditCodigoArticulo);
        }
    } else if (Sender == EditCodigoCliente) {
        const auto r = ServiciosBusqueda().BuscarEnTabla(QStringLiteral("CLIENTE"), 1, QString(), QString());
        if (r && !r->isEmpty()) {
            EditCodigoCliente->setText(r->first());
            EditCodigoClienteExit(EditCodigoCliente);
        }
    } else if (Sender == EditNumeroPedido) {
        // Once an article is entered, only its own pending lines are offered; VariantASQL writes
        // the code as an SQL literal for the filter.
        QString filtro = kFiltroPendienteOrda;
        const QString articulo = EditCodigoArticulo->text().trimmed();
        if (!articulo.isEmpty()) {
            QString literal;
            VariantASQL(articulo, QString(), literal);
            filtro += QStringLiteral(" AND CodigoArticulo = ") + literal;
        }
        const auto r = ServiciosBusqueda().BuscarEnTabla(QStringLiteral("LPEDIDO"), 0, filtro, QString());
        if (r && r->size() >= 2) {
            const QString item = r->at(0).trimmed() + u'/' + r->at(1).trimmed();
            const QString actual = EditNumeroPedido->text().trimmed();
            // Adds the line after those already present. Its existence and the new quantity are
            // dealt with when the field is left.
            EditNumeroPedido->setText(actual.isEmpty() ? item : actual + u',' + item);
        }
    } else if (Sender == EditCodRuta || Sender == EditCodRuta->lineEdit()) {
        const auto r = ServiciosBusqueda().BuscarEnTabla(QStringLiteral("RUTA"), 0, QString(), QString());
        // Joins the first and last values of the result: "R5" and "10" give "Generica:R5;10".
        if (r && r->size() >= 2)
            EditCodRuta->setEditText(QStringLiteral("Generica:") + r->at(0).trimmed() + u';' + r->back().trimmed());
    }
}

void TfPRODORDA::ListaDesplegable(QComboBox* Lista, const QString& Sql, const QVariantList& Valores)
{
    // Clearing the list erases the text, and the first item added would take its place, so the
    // text is saved and put back even when the query does not return it. Without a connection the
    // list ends empty but the text stays.
    const QString actual = Lista->currentText();
    Lista->clear();
    if (fw::db::TDbConnection* c = produccion::ConexionEmpresa())
        c->ReadRows(Sql, Valores, 1, [Lista](const QVariant* v) { Lista->addItem(v[0].toString()); });
    Lista->setEditText(actual);
}

// Offers the types already used in stored orders, so there is no separate table to maintain.
void TfPRODORDA::EditTipoOrdenDropDown(QObject*)
{
    ListaDesplegable(EditTipoOrden,
                     QStringLiteral("SELECT DISTINCT TipoOrden FROM ORDEN WHERE COALESCE(TipoOrden, '') <> '' "
                                    "ORDER BY TipoOrden"),
                     {});
}

// eventFilter runs this each time the list gets the focus, so the routes follow the article typed
// at that moment.
void TfPRODORDA::EditCodRutaDropDown(QObject*)
{
    ListaDesplegable(EditCodRuta,
                     QStringLiteral("SELECT DISTINCT CodigoRuta FROM RUTA WHERE CodigoArticulo = ? ORDER BY CodigoRuta"),
                     {EditCodigoArticulo->text().trimmed()});
}

// Versions are taken from RUTA, so the list shows only those that have a route; others can still
// be typed.
void TfPRODORDA::EditVersionDropDown(QObject*)
{
    ListaDesplegable(EditVersion,
                     QStringLiteral("SELECT DISTINCT Version FROM RUTA WHERE CodigoArticulo = ? ORDER BY Version"),
                     {EditCodigoArticulo->text().trimmed()});
}
