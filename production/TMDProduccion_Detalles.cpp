// The detail windows of a work order: its work reports, its material lines,
// the purchase-order lines of an operation, the customer-order lines it
// serves and the components of a parent. Every value is bound.
#include "production/TMDProduccion.h"

#include "data/ContextoDatos.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBQuery.h"
#include "helpers/Mensajes.h"
#include "tools/TfGENEVDET.h"
#include "warehouse/PantallasAlmacen.h"

namespace tmdProduccionDetalles {

using TColumnasDetalle = QList<fw::ui::TColumn>;
using pantallasAlmacen::Columna;

// How the window's statement is opened: through the central module (a
// failure told there), or directly with the warning of a statement that
// could not run.
enum class TApertura { Modulo, ModuloSiempre, Directa };

// The one path by which all five detail methods reach the screen. It puts the title, columns,
// statement and values into a new TfGENEVDET, opens its query in the way Apertura selects, and
// shows the window. Valores are matched to the ? marks of Sentencia by position, so a caller must
// add both in the same order and number.
void MostrarDetalleOrden(const QString& Titulo, const TColumnasDetalle& Columnas, const QString& Sentencia,
                         const QVariantList& Valores, TApertura Apertura)
{
    // Both the module and the context are required in every mode, even Directa, which does not
    // call the module. If one is missing, nothing is shown and no message is given here.
    TContextoDatos* contexto = ContextoDatos();
    if (!ModuloDatos || !contexto)
        return;
    TfGENEVDET detalle;
    detalle.SetCaption(Titulo);
    // The grid is detached while its columns and the query behind it are replaced; the query is
    // handed to the window only at the end, through Mostrar.
    detalle.DBGrid1->SetDataSource(nullptr);
    detalle.SetColumnas(Columnas);
    TZRBQuery* q = detalle.QueryDetalle;
    // The query is closed before its connection and text change, and the values go in after the
    // text whose ? marks they fill.
    q->Close();
    q->SetConnection(contexto->Database());
    q->SetSQLText(Sentencia);
    q->Params = Valores;
    if (Apertura == TApertura::Directa) {
        // Only this mode turns an exception into a warning here; the text of what() is read as
        // UTF-8, and the window is not shown.
        try {
            q->Open();
        } catch (const std::exception& e) {
            MensajeAviso(QStringLiteral("¡Imposible ejecutar la sentencia SQL!. Motivo: ")
                         + QString::fromUtf8(e.what()));
            return;
        }
    } else if (!ModuloDatos->EjecutarQuery(q, QStringLiteral("Open")) && Apertura == TApertura::Modulo) {
        // EjecutarQuery stands first in the condition, so it runs in both module modes. After a
        // failure Modulo leaves here, while ModuloSiempre goes on and shows the window anyway.
        // With the two operands swapped, ModuloSiempre would never open its query.
        return;
    }
    // q points into the local window, so it must not be kept after this function returns.
    detalle.Mostrar(q);
}

} // namespace tmdProduccionDetalles

using namespace tmdProduccionDetalles;

// Lists the work reports of an order, or of one sequence of it. A NumeroSecuencia of 0 means the
// whole order: 120 and 0 bind one value and the title ends in "120", while 120 and 30 bind two and
// the title ends in "120/30".
void TMDProduccion::VerDetalledePartesdeTrabajo(int NumeroOrden, int NumeroSecuencia)
{
    TColumnasDetalle columnas{tmdProduccionDetalles::Columna("CodigoOperario", QStringLiteral("Oper"), 33),
                              tmdProduccionDetalles::Columna("Fecha", QStringLiteral("Fecha"), 53)};
    // The sequence gets its own column only when rows of several sequences can be mixed. The
    // statement reads the field in both cases.
    if (NumeroSecuencia == 0)
        columnas << tmdProduccionDetalles::Columna("NumeroSecuencia", QStringLiteral("Sec"), 33);
    columnas << tmdProduccionDetalles::Columna("CodigoProceso", QStringLiteral("Proceso"), 51)
             << tmdProduccionDetalles::Columna("CantidadTerminada", QStringLiteral("Cantidad"), 57)
             << tmdProduccionDetalles::Columna("CantidadDefectuosas", QStringLiteral("Defctuosas"), 57)
             << tmdProduccionDetalles::Columna("CantidadRecuperable", QStringLiteral("Recuperab"), 57)
             << tmdProduccionDetalles::Columna("TiempoPreparacion", QStringLiteral("T.Prep"), 57)
             << tmdProduccionDetalles::Columna("TiempoEjecucion", QStringLiteral("T.Ejec"), 57)
             << tmdProduccionDetalles::Columna("TiempoOperario", QStringLiteral("T.Oper"), 57)
             << tmdProduccionDetalles::Columna("GradoAvance", QStringLiteral("GA"), 17);
    QString sql = QStringLiteral("SELECT CodigoOperario, Fecha, NumeroSecuencia, CodigoProceso, CantidadTerminada, "
                                 "CantidadDefectuosas, CantidadRecuperable, TiempoPreparacion, TiempoEjecucion, "
                                 "TiempoOperario, GradoAvance FROM PARTE WHERE NumeroOrden = ?");
    QVariantList valores{NumeroOrden};
    QString titulo = QStringLiteral("Detalle de Partes de Trabajo de la Orden: ") + QString::number(NumeroOrden);
    if (NumeroSecuencia != 0) {
        // The condition and its value are added in the same branch, which keeps the ? marks and
        // the values equal in number.
        sql += QStringLiteral(" AND NumeroSecuencia = ?");
        valores << NumeroSecuencia;
        titulo = QStringLiteral("Detalle de Partes de Trabajo de la Orden/Secuencia: ") + QString::number(NumeroOrden)
                 + u'/' + QString::number(NumeroSecuencia);
    }
    // The ORDER BY is joined on last because the optional AND has to come before it. Hora and
    // NumeroParte order the rows without being selected.
    MostrarDetalleOrden(titulo, columnas, sql + QStringLiteral(" ORDER BY Fecha, Hora, CodigoOperario, NumeroParte"),
                        valores, TApertura::ModuloSiempre);
}

// Lists the material lines of an order, narrowed to one component when CodigoComponente is given.
// An empty or null code means all components; a code made only of spaces is not empty and would be
// used as a filter.
void TMDProduccion::VerDetalledePartesdeMateriales(int NumeroOrden, const QString& CodigoComponente)
{
    TColumnasDetalle columnas;
    // With a component given, its code is already in the title and the same in each row, so the
    // column is left out.
    if (CodigoComponente.isEmpty())
        columnas << tmdProduccionDetalles::Columna("CodigoComponente", QStringLiteral("Componente"), 67);
    columnas << tmdProduccionDetalles::Columna("CodigoMaterial", QStringLiteral("Material"), 67)
             << tmdProduccionDetalles::Columna("Descripcion", QStringLiteral("Descripción"), 140)
             << tmdProduccionDetalles::Columna("Fecha", QStringLiteral("Fecha"), 53)
             << tmdProduccionDetalles::Columna("Cantidad", QStringLiteral("Cantidad"), 57)
             << tmdProduccionDetalles::Columna("Precio", QStringLiteral("Precio"), 57)
             << tmdProduccionDetalles::Columna("Importe", QStringLiteral("Importe"), 57);
    QString sql = QStringLiteral("SELECT CodigoComponente, CodigoMaterial, Descripcion, Fecha, Cantidad, Precio, "
                                 "Importe FROM PARTMAT WHERE NumeroOrden = ?");
    QVariantList valores{NumeroOrden};
    QString titulo = QStringLiteral("Detalle de Partes de Materiales de la Orden: ") + QString::number(NumeroOrden);
    if (!CodigoComponente.isEmpty()) {
        sql += QStringLiteral(" AND CodigoComponente = ?");
        valores << CodigoComponente;
        titulo = QStringLiteral("Detalle de Partes de Materiales de la Orden/Componente: ")
                 + QString::number(NumeroOrden) + u'/' + CodigoComponente;
    }
    MostrarDetalleOrden(titulo, columnas, sql + QStringLiteral(" ORDER BY CodigoComponente, Linea"), valores,
                        TApertura::ModuloSiempre);
}

// Lists the purchase-order lines of one operation. NumeroSecuencia has no special zero here: it
// always takes part in the search.
void TMDProduccion::VerDetalledePedidosaProveedorOrden(int NumeroOrden, int NumeroSecuencia)
{
    const TColumnasDetalle columnas{tmdProduccionDetalles::Columna("NumeroPedido", QStringLiteral("N.Pedido"), 53),
                                    tmdProduccionDetalles::Columna("Linea", QStringLiteral("Línea"), 33),
                                    tmdProduccionDetalles::Columna("CodigoProveedor", QStringLiteral("Proveedor"), 53),
                                    tmdProduccionDetalles::Columna("Nombre", QStringLiteral("Nombre"), 120),
                                    tmdProduccionDetalles::Columna("Fecha", QStringLiteral("Fecha"), 60),
                                    tmdProduccionDetalles::Columna("FechaEntrega", QStringLiteral("FechaEntrega"), 60),
                                    tmdProduccionDetalles::Columna("Cantidad", QStringLiteral("Cantidad"), 57),
                                    tmdProduccionDetalles::Columna("Precio", QStringLiteral("Precio"), 57)};
    // The purchase lines are found through their article code, which is compared with a text built
    // from both numbers: order 120 and sequence 30 give "OF:120/30", without padding or spaces.
    // The inner join drops lines whose supplier is not in PROVEEDR.
    MostrarDetalleOrden(
        QStringLiteral("Detalle de Pedidos a Proveedor de la Orden: ") + QString::number(NumeroOrden), columnas,
        QStringLiteral("SELECT T1.NumeroPedido, T1.Linea, T1.CodigoProveedor, T2.Nombre, T1.Fecha, "
                       "T1.FechaEntrega, T1.Cantidad, T1.Precio FROM LPEDIDOC T1 "
                       "INNER JOIN PROVEEDR T2 ON T1.CodigoProveedor = T2.Codigo "
                       "WHERE T1.CodigoArticulo = ? ORDER BY T1.NumeroPedido, T1.Linea"),
        {QStringLiteral("OF:") + QString::number(NumeroOrden) + u'/' + QString::number(NumeroSecuencia)},
        TApertura::Directa);
}

// Lists the customer-order lines an order serves, in two steps: it reads the reference text kept
// in ORDEN, then turns each usable item into a condition with two bound values. "1001/1,1002/3"
// gives two conditions and the values 1001, 1, 1002, 3. Without a connection or a usable item it
// returns and shows nothing.
void TMDProduccion::VerDetalledePedidosdeClienteOrden(int NumeroOrden)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return;
    // An empty reference still splits into one empty item, so the loop below ends at once and no
    // window appears.
    const QString referencia =
        c->Scalar(QStringLiteral("SELECT NumeroPedido FROM ORDEN WHERE Numero = ?"), {NumeroOrden}).toString();
    // The lines the order serves, "register/line" joined by ","; the visit
    // stops at the first empty item. Only whole numbers reach the
    // statement, each bound.
    QStringList condiciones;
    QVariantList valores;
    for (const QString& item : referencia.split(u',')) {
        // An item of only spaces counts as empty too. In "5/1,,6/2" just 5/1 is taken.
        if (item.trimmed().isEmpty())
            break;
        bool registroOk = false, lineaOk = false;
        // section returns an empty text when the piece is absent, and toInt then reports failure,
        // so "1001" without a line is rejected. In "1001/2/7" the third piece is ignored.
        const int registro = item.section(u'/', 0, 0).trimmed().toInt(&registroOk);
        const int linea = item.section(u'/', 1, 1).trimmed().toInt(&lineaOk);
        // A malformed item, or a number too large for int, is skipped and the later items are
        // still read, unlike the empty item, which ends the visit.
        if (!registroOk || !lineaOk)
            continue;
        condiciones << QStringLiteral("(T1.NumeroRegistro = ? AND T1.Linea = ?)");
        // Register first, then line, as in the condition just added.
        valores << registro << linea;
    }
    // With no condition the statement would have WHERE followed directly by ORDER BY, which is not
    // valid SQL.
    if (condiciones.isEmpty())
        return;
    const TColumnasDetalle columnas{tmdProduccionDetalles::Columna("NumeroRegistro", QStringLiteral("N.Registro"), 53),
                                    tmdProduccionDetalles::Columna("Linea", QStringLiteral("Línea"), 33),
                                    tmdProduccionDetalles::Columna("Fecha", QStringLiteral("Fecha"), 53),
                                    tmdProduccionDetalles::Columna("CodigoCliente", QStringLiteral("Cliente"), 53),
                                    tmdProduccionDetalles::Columna("Nombre", QStringLiteral("Nombre"), 120),
                                    tmdProduccionDetalles::Columna("SuLineaPedido", QStringLiteral("S/Lin"), 33),
                                    tmdProduccionDetalles::Columna("Cantidad", QStringLiteral("Cantidad"), 53),
                                    tmdProduccionDetalles::Columna("FechaEntrega", QStringLiteral("F.Entrega"), 53),
                                    tmdProduccionDetalles::Columna("Estado", QStringLiteral("Estado"), 53)};
    // The conditions are joined by OR and nothing else follows WHERE. An AND added to this
    // statement would need parentheses around the whole OR group, or it would bind to the last
    // pair only. An item repeated in the reference does not repeat its row.
    MostrarDetalleOrden(
        QStringLiteral("Detalle de Pedidos de Cliente de la Orden: ") + QString::number(NumeroOrden), columnas,
        QStringLiteral("SELECT T1.NumeroRegistro, T1.Linea, T1.Fecha, T1.CodigoCliente, T2.Nombre, "
                       "T1.SuLineaPedido, T1.Cantidad, T1.FechaEntrega, T1.Estado FROM LPEDIDO T1 "
                       "INNER JOIN CLIENTE T2 ON T1.CodigoCliente = T2.Codigo WHERE ")
            + condiciones.join(QStringLiteral(" OR ")) + QStringLiteral(" ORDER BY T1.NumeroRegistro, T1.Linea"),
        valores, TApertura::Modulo);
}

// Lists the components of the parent CodigoArticulo within an order. A NumeroOperacion of 0 takes
// in all operations; another value adds a third condition and lengthens the title, as in
// "120/ABC/10".
void TMDProduccion::VerDetalledeComponentesOrden(int NumeroOrden, const QString& CodigoArticulo, int NumeroOperacion)
{
    const TColumnasDetalle columnas{
        tmdProduccionDetalles::Columna("CodigoComponente", QStringLiteral("Componente"), 67),
        tmdProduccionDetalles::Columna("Descripcion", QStringLiteral("Descripción"), 180),
        tmdProduccionDetalles::Columna("Cantidad", QStringLiteral("Cantidad"), 53),
        tmdProduccionDetalles::Columna("Tipo", QStringLiteral("Tipo"), 53),
        tmdProduccionDetalles::Columna("NumeroOperacion", QStringLiteral("Op"), 33)};
    // The description comes from ARTICULO through an inner join, so a component without an article
    // record is not listed. CodigoArticulo is always compared, even when empty.
    QString sql =
        QStringLiteral("SELECT T1.NumeroOrden, T1.CodigoComponente, T2.Descripcion, T1.Cantidad, T1.Tipo, "
                       "T1.NumeroOperacion FROM CORDEN T1 INNER JOIN ARTICULO T2 "
                       "ON T1.CodigoComponente = T2.Codigo WHERE T1.NumeroOrden = ? AND T1.CodigoArticulo = ?");
    QVariantList valores{NumeroOrden, CodigoArticulo};
    QString titulo = QStringLiteral("Detalle de Componentes de la Orden/Componente: ") + QString::number(NumeroOrden)
                     + u'/' + CodigoArticulo;
    if (NumeroOperacion != 0) {
        sql += QStringLiteral(" AND T1.NumeroOperacion = ?");
        valores << NumeroOperacion;
        titulo = QStringLiteral("Detalle de Componentes de la Orden/Componente/Op: ") + QString::number(NumeroOrden)
                 + u'/' + CodigoArticulo + u'/' + QString::number(NumeroOperacion);
    }
    // Rows are grouped by operation first, which matters when no single operation was asked for.
    MostrarDetalleOrden(titulo, columnas, sql + QStringLiteral(" ORDER BY T1.NumeroOperacion, T1.CodigoComponente"),
                        valores, TApertura::Modulo);
}
