// The detail windows of an order or one of its units: work reports,
// purchase-order lines, material reports and the delivery-note lines that
// served it.
#include "production/TMDFabricacion.h"

#include "data/ContextoDatos.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBQuery.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "tools/TfGENEVDET.h"

namespace tmdFabricacionDetalles {

using TColumnas = QList<fw::ui::TColumn>;

using fw::ui::Columna;

// The window on a table of the company, on an index and within a range;
// nothing when the table cannot be opened (the opening says why).
void MostrarTabla(const QString& Titulo, const TColumnas& Columnas, const QString& Tabla, const QString& Indice,
                  const QVariantList& Desde, const QVariantList& Hasta)
{
    // Both are needed below: the data module translates the table and index names, and the context
    // opens the table. Without either, no window appears.
    TContextoDatos* contexto = ContextoDatos();
    if (!ModuloDatos || !contexto)
        return;
    // The window is local and goes when this function returns, so whatever the user does with it
    // has to happen within Mostrar.
    TfGENEVDET detalle;
    detalle.SetCaption(Titulo);
    // The grid is detached first, so that it does not follow the table while its columns, name,
    // index and range are being changed.
    detalle.DBGrid1->SetDataSource(nullptr);
    detalle.SetColumnas(Columnas);
    detalle.TablaDetalle->Close();
    detalle.TablaDetalle->SetTableName(ModuloDatos->NombreTablaReal(Tabla));
    if (!contexto->AperturaTablaOK(detalle.TablaDetalle))
        return;
    // The index goes before the range, because the range's values are matched by position to the
    // fields of the index in use. The real index name is looked up from the table itself, after it
    // has been opened.
    detalle.TablaDetalle->SetIndexName(ModuloDatos->IndexNameReal(detalle.TablaDetalle, Indice));
    detalle.TablaDetalle->SetRange(Desde, Hasta);
    detalle.Mostrar(detalle.TablaDetalle);
}

// Order 15 with unit A gives the title followed by "15 Unidad: A"; without a unit the title ends
// at the order's number.
QString TituloUnidad(const QString& Titulo, int NumeroOrden, const QString& Unidad)
{
    QString t = Titulo + QString::number(NumeroOrden);
    if (!Unidad.isEmpty())
        t += QStringLiteral(" Unidad: ") + Unidad;
    return t;
}

} // namespace tmdFabricacionDetalles

using namespace tmdFabricacionDetalles;

// An empty unit shows the reports of the whole order, and only then is there a column for the
// unit: with a unit given, it would repeat the same value on every row.
void TMDFabricacion::VerDetallePartes(int NumeroOrden, const QString& Unidad)
{
    TColumnas columnas;
    if (Unidad.isEmpty())
        columnas << Columna("Unidad", QStringLiteral("Unidad"), 40);
    columnas << Columna("CodigoOperario", QStringLiteral("Operario"), 45)
             << Columna("Fecha", QStringLiteral("Fecha"), 62) << Columna("Hora", QStringLiteral("Hora"), 48)
             << Columna("CodigoProceso", QStringLiteral("C.Proceso"), 67)
             << Columna("CodigoOperacion", QStringLiteral("C.Operación"), 67)
             << Columna("Tiempo", QStringLiteral("Tiempo"), 64);
    // The same key serves as both ends of the range, which makes it an equality. The order alone
    // takes in all its units; order and unit take in just that one. This relies on Clave2
    // beginning with the order and then the unit, so a change to that index must keep those fields
    // in front.
    const QVariantList clave = Unidad.isEmpty() ? QVariantList{NumeroOrden} : QVariantList{NumeroOrden, Unidad};
    MostrarTabla(TituloUnidad(QStringLiteral("Detalle de Partes de Trabajo de la Orden: "), NumeroOrden, Unidad),
                 columnas, QStringLiteral("PARTEF"), QStringLiteral("Clave2"), clave, clave);
}

// Purchase lines refer to their unit by one text made of prefix, order and unit, so the range runs
// over text here and not over separate fields. Any type other than "COM" is looked up as external
// work, under "UE:".
void TMDFabricacion::VerDetallePedidos(int NumeroOrden, const QString& Unidad, const QString& TipoUnidad)
{
    const QString prefijo = TipoUnidad == QLatin1String("COM") ? QStringLiteral("UC:") : QStringLiteral("UE:");
    const TColumnas columnas{Columna("NumeroPedido", QStringLiteral("N.Pedido"), 60),
                             Columna("Linea", QStringLiteral("Línea"), 32),
                             Columna("Fecha", QStringLiteral("Fecha"), 62),
                             Columna("CodigoArticulo", QStringLiteral("C.Artículo"), 76),
                             Columna("Descripcion", QStringLiteral("Descripción"), 156),
                             Columna("FechaEntrega", QStringLiteral("F.Entrega"), 62),
                             Columna("Cantidad", QStringLiteral("Cantidad"), 50),
                             Columna("Estado", QStringLiteral("Estado"), 56)};
    // Without a unit, the units of this order only: "UC:1/" to "UC:1/z"
    // leaves order 10's out.
    const QString desde = ReferenciaUnidadOT(prefijo, NumeroOrden, Unidad);
    // With a unit, both ends are the same reference and only the lines bought for that unit
    // appear.
    const QString hasta = Unidad.isEmpty() ? ReferenciaUnidadOT(prefijo, NumeroOrden, QStringLiteral("z")) : desde;
    MostrarTabla(TituloUnidad(QStringLiteral("Detalle de Pedidos de la Orden: "), NumeroOrden, Unidad), columnas,
                 QStringLiteral("LPEDIDOC"), QStringLiteral("Clave6"), {desde}, {hasta});
}

// Works as VerDetallePartes does, on PARTMATF: the unit decides both the length of the key and
// whether its column is shown. The type of unit is accepted but has no effect.
void TMDFabricacion::VerDetallePartesMateriales(int NumeroOrden, const QString& Unidad, const QString& /*TipoUnidad*/)
{
    TColumnas columnas{Columna("NumeroParte", QStringLiteral("N.Parte"), 64)};
    if (Unidad.isEmpty())
        columnas << Columna("Unidad", QStringLiteral("Unidad"), 40);
    columnas << Columna("CodigoArticulo", QStringLiteral("Artículo"), 100)
             << Columna("Descripcion", QStringLiteral("Descripción"), 180)
             << Columna("Fecha", QStringLiteral("Fecha"), 62) << Columna("Cantidad", QStringLiteral("Cantidad"), 64);
    const QVariantList clave = Unidad.isEmpty() ? QVariantList{NumeroOrden} : QVariantList{NumeroOrden, Unidad};
    MostrarTabla(TituloUnidad(QStringLiteral("Detalle de Partes de Materiales de la Orden: "), NumeroOrden, Unidad),
                 columnas, QStringLiteral("PARTMATF"), QStringLiteral("Clave2"), clave, clave);
}

// The lines to show are scattered pairs of note and line, which no single index range can cover,
// so this window runs a query of its own instead of going through MostrarTabla.
void TMDFabricacion::VerAlbaranesOrden(int NumeroOrden, const QString& ListaAlbaranes)
{
    if (!ModuloDatos)
        return;
    TfGENEVDET detalle;
    detalle.SetCaption(QStringLiteral("Detalle de Albaranes de la Orden: ") + QString::number(NumeroOrden));
    detalle.SetColumnas(
        {Columna("NumeroAlbaran", QStringLiteral("N.Albarán"), 53), Columna("Linea", QStringLiteral("Línea"), 33),
         Columna("Fecha", QStringLiteral("Fecha"), 57), Columna("CodigoAlmacenSalida", QStringLiteral("AL"), 17),
         Columna("Descripcion", QStringLiteral("Descripción"), 150),
         Columna("Cantidad", QStringLiteral("Cantidad"), 47), Columna("Precio", QStringLiteral("Precio"), 57),
         Columna("Importe", QStringLiteral("Importe"), 60), Columna("NumeroLote", QStringLiteral("Lote"), 77),
         Columna("NumeroFactura", QStringLiteral("N.Factura"), 51), Columna("Version", QStringLiteral("Versión"), 40)});
    // Each "number/line" of the order's text is bound; any other line is
    // skipped, so nothing of the text reaches the statement.
    QStringList condiciones;
    QVariantList valores;
    // Each pair adds one condition and two values, in step. "12/1" and "12/3" on two lines give
    // two conditions joined by OR and the values 12, 1, 12, 3; changing the order of either would
    // bind numbers to the wrong column.
    for (const auto& [albaran, linea] : LineasAlbaranOT(ListaAlbaranes)) {
        condiciones << QStringLiteral("(L.NumeroAlbaran = ? AND L.Linea = ?)");
        valores << albaran << linea;
    }
    // With no usable pair the statement would end in a bare WHERE followed by ORDER BY, which is
    // not valid SQL. The query is then left unopened, and Mostrar is still called below.
    if (!condiciones.isEmpty()) {
        // The delivery note's warehouse is the one the goods left from.
        detalle.QueryDetalle->SetSQLText(
            QStringLiteral("SELECT L.NumeroAlbaran, L.Linea, A.Fecha, L.CodigoAlmacen AS CodigoAlmacenSalida, "
                           "L.Descripcion, L.Cantidad, L.Precio, L.Importe, L.NumeroLote, L.NumeroFactura, L.Version "
                           "FROM LALBARAN L LEFT JOIN ALBARAN A ON A.NumeroAlbaran = L.NumeroAlbaran WHERE ")
            + condiciones.join(QStringLiteral(" OR ")) + QStringLiteral(" ORDER BY L.NumeroAlbaran, L.Linea"));
        detalle.QueryDetalle->Params = valores;
        // A failed query gives the notice here and returns before Mostrar, so no window opens for
        // it.
        if (!ModuloDatos->EjecutarQuery(detalle.QueryDetalle, QStringLiteral("Open,Silencio"))) {
            MensajeAviso(QStringLiteral("¡Imposible ejecutar la sentencia SQL!"));
            return;
        }
    }
    detalle.Mostrar(detalle.QueryDetalle);
}

// Reads one "number/line" per row of text, for both CantidadServidaOT and VerAlbaranesOrden, so
// the quantity served and the window rest on the same pairs. Order and repeats are kept. Trimming
// also removes a carriage return left by the split: " 120/3\r" gives (120, 3).
QList<QPair<int, int>> LineasAlbaranOT(const QString& ListaAlbaranes)
{
    QList<QPair<int, int>> r;
    for (QString l : ListaAlbaranes.split(u'\n')) {
        l = l.trimmed();
        // The split is at the first slash. "120" has none and is skipped; "1/2/3" leaves "2/3" as
        // its line, which is no integer, and is skipped as well.
        const qsizetype barra = l.indexOf(u'/');
        if (barra < 0)
            continue;
        bool okAlbaran = false, okLinea = false;
        const int albaran = l.left(barra).trimmed().toInt(&okAlbaran);
        const int linea = l.mid(barra + 1).trimmed().toInt(&okLinea);
        if (okAlbaran && okLinea)
            r.append({albaran, linea});
    }
    return r;
}
