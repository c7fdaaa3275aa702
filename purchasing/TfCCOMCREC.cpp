// The receipt-line query: its ranges, statement, the component of
// subcontracted operations, the discounts as text, the amount in the base
// currency for the totals, and the situation and article filters of the
// copy.
#include "purchasing/TfCCOMCREC.h"

#include "common/services/Aspecto.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "helpers/Referencias.h"
#include "platform/dataset/Field.h"
#include "platform/format/Regional.h"
#include "purchasing/Compras_Interno.h"
#include "purchasing/TMDCompras.h"
#include "warehouse/TMDAlmacen.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

using fw::db::TColumnKind;

namespace tfCcomCrec {

// Positions within a row. Everything up to cEntAbreviatura follows the SELECT list of
// SentenciaConsulta, and the last four are filled in by CalcularCampos. The match is by position,
// not by name: P.Nombre, for instance, arrives as NombreProveedor. The enum, the statement and
// DefinirColumnas have to change together.
enum EColumna {
    cEntProveedor,
    cEntArticulo,
    cEntLote,
    cEntDestino,
    cEntCantidad,
    cEntPrecio,
    cEntDto1,
    cEntDto2,
    cEntDto3,
    cEntImporte,
    cEntRegistro,
    cEntLinea,
    cEntPedido,
    cEntLineaPedido,
    cEntDescripcion,
    cEntAmpliada,
    cEntMoneda,
    cEntCambio,
    cEntFecha,
    cEntAlbaran,
    cEntFactura,
    cEntNombreProveedor,
    cEntAbreviatura,
    cEntArticulo2,
    cEntDescuento,
    cEntPedidoLinea,
    cEntImporteBase
};

// A discount as the grid writes it: the number in the user's format.
QString TextoDescuentoEntrada(double Valor)
{
    // A zero discount leaves no text, and the trailing space separates it from the next one.
    // Discounts of 10, 0 and 5 joined by CalcularCampos give "10 5 ", so the text does not tell
    // which of the three was zero.
    return Valor == 0 ? QString() : fw::NumeroGeneralRegional(Valor) + u' ';
}

} // namespace tfCcomCrec

using namespace tfCcomCrec;

// Builds the edits, orders, boxes, columns, colours and totals, and calls FormCreate last, when
// all the members the overrides rely on have been set.
TfCCOMCREC::TfCCOMCREC(QWidget* Parent)
    : TfConsultaDocumentos(QStringLiteral("fCCOMCREC"), Titulo(), QStringLiteral("C.Recepciones"), QString(),
                           QStringLiteral("Articulo,Proveedor"), QStringLiteral(";NumeroRegistro;Linea"), Parent)
{
    DesdeProveedor = CrearEdit(QStringLiteral("DesdeProveedor"));
    HastaProveedor = CrearEdit(QStringLiteral("HastaProveedor"));
    DesdeFecha = CrearEdit(QStringLiteral("DesdeFecha"));
    HastaFecha = CrearEdit(QStringLiteral("HastaFecha"));
    DesdeArticulo = CrearEdit(QStringLiteral("DesdeArticulo"), 220);
    HastaArticulo = CrearEdit(QStringLiteral("HastaArticulo"), 220);
    DesdePedido = CrearEdit(QStringLiteral("DesdePedido"));
    HastaPedido = CrearEdit(QStringLiteral("HastaPedido"));
    // Thirty characters is the width of CodigoArticulo below and the length of the upper limit set
    // by IniciarSeleccion. A smaller limit would make Qt cut that default short.
    DesdeArticulo->setMaxLength(30);
    HastaArticulo->setMaxLength(30);
    PonerRango(0, QStringLiteral("Desde Proveedor"), DesdeProveedor, HastaProveedor);
    PonerRango(1, QStringLiteral("Desde F.Entrada"), DesdeFecha, HastaFecha);
    PonerRango(2, QStringLiteral("Desde Artículo"), DesdeArticulo, HastaArticulo);
    PonerRango(3, QStringLiteral("Desde N.Pedido"), DesdePedido, HastaPedido);
    EnlazarRangoClaves(DesdeArticulo, HastaArticulo, QStringLiteral("ARTICULO"));
    EnlazarRangoClaves(DesdeProveedor, HastaProveedor, QStringLiteral("PROVEEDR"));
    CopiarAlSalir(DesdeProveedor, HastaProveedor);
    CopiarAlSalir(DesdeArticulo, HastaArticulo);

    // Each key list ends in NumeroRegistro;Linea, which keeps the lines of a receipt together and
    // in sequence when the leading keys are equal.
    PorFechaEntrada = CrearOrdenacion(QStringLiteral("PorFechaEntrada"), QStringLiteral("Por Fecha Entrada"),
                                      QStringLiteral("PorFechaEntrada"), QStringLiteral("Fecha;NumeroRegistro;Linea"));
    PorProveedor =
        CrearOrdenacion(QStringLiteral("PorProveedor"), QStringLiteral("Por Proveedor"), QStringLiteral("PorProveedor"),
                        QStringLiteral("CodigoProveedor;NumeroFactura;NumeroRegistro;Linea"));
    // Sorts on the stored code, not on the component shown in CodigoArticulo2, so "OF:" lines are
    // grouped by their operation.
    PorArticulo = CrearOrdenacion(QStringLiteral("PorArticulo"), QStringLiteral("Por Artículo"),
                                  QStringLiteral("PorArticulo"), QStringLiteral("CodigoArticulo;NumeroRegistro;Linea"));
    PorDestino = CrearOrdenacion(QStringLiteral("PorDestino"), QStringLiteral("Por Destino"),
                                 QStringLiteral("PorDestino"), QStringLiteral("Destino;NumeroRegistro;Linea"));
    PorProveedor->setChecked(true);
    // The boxes filter the copy; they do not query again.
    Pendientes = CrearSituacion(QStringLiteral("Pendientes"), QStringLiteral("Pendientes"), true);
    Facturados = CrearSituacion(QStringLiteral("Facturados"), QStringLiteral("Facturados"), false);

    using TC = TColumnKind;
    // Describes the row alone: titles and widths are left blank because the grid gets its own list
    // below, in another order. The four entries marked true are calculated. DescripcionAmpliada
    // holds 100 characters, the length to which the statement cuts it.
    DefinirColumnas({{QStringLiteral("CodigoProveedor"), TC::Integer, 0, QString(), 0},
                     {QStringLiteral("CodigoArticulo"), TC::Text, 30, QString(), 0},
                     {QStringLiteral("NumeroLote"), TC::Text, 30, QString(), 0},
                     {QStringLiteral("Destino"), TC::Text, 50, QString(), 0},
                     {QStringLiteral("Cantidad"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("Precio"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("Dto1"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("Dto2"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("Dto3"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("Importe"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("NumeroRegistro"), TC::Integer, 0, QString(), 0},
                     {QStringLiteral("Linea"), TC::SmallInt, 0, QString(), 0},
                     {QStringLiteral("NumeroPedido"), TC::Integer, 0, QString(), 0},
                     {QStringLiteral("LineaPedido"), TC::SmallInt, 0, QString(), 0},
                     {QStringLiteral("Descripcion"), TC::Text, 40, QString(), 0},
                     {QStringLiteral("DescripcionAmpliada"), TC::Text, 100, QString(), 0},
                     {QStringLiteral("CodigoMoneda"), TC::SmallInt, 0, QString(), 0},
                     {QStringLiteral("Cambio"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("Fecha"), TC::DateTime, 0, QString(), 0},
                     {QStringLiteral("NumeroAlbaran"), TC::Text, 20, QString(), 0},
                     {QStringLiteral("NumeroFactura"), TC::Text, 20, QString(), 0},
                     {QStringLiteral("NombreProveedor"), TC::Text, 40, QString(), 0},
                     {QStringLiteral("AbreviaturaMoneda"), TC::Text, 10, QString(), 0},
                     {QStringLiteral("CodigoArticulo2"), TC::Text, 30, QString(), 0, true},
                     {QStringLiteral("Descuento"), TC::Text, 40, QString(), 0, true},
                     {QStringLiteral("PedidoLinea"), TC::Text, 20, QString(), 0, true},
                     {QStringLiteral("ImporteBase"), TC::Float, 0, QString(), 0, true}});
    // The article column shows CodigoArticulo2, the calculated code, and not the stored one.
    // PedidoLinea and Descuento likewise stand in for the separate fields they are made from.
    QList<fw::ui::TColumn> columnas = {
        ColumnaRejilla("CodigoProveedor", QStringLiteral("Proveedor"), 60),
        ColumnaRejilla("CodigoArticulo2", QStringLiteral("Artículo"), 110),
        ColumnaRejilla("NumeroLote", QStringLiteral("N.Lote/Serie"), 90),
        ColumnaRejilla("Destino", QStringLiteral("Destino"), 90),
        ColumnaRejilla("Cantidad", QStringLiteral("Cantidad"), 70),
        ColumnaRejilla("Precio", QStringLiteral("Precio"), 70),
        ColumnaRejilla("Descuento", QStringLiteral("Descuento"), 80),
        ColumnaRejilla("Importe", QStringLiteral("Importe"), 80),
        ColumnaRejilla("AbreviaturaMoneda", QStringLiteral("Moneda"), 50),
        ColumnaRejilla("NumeroRegistro", QStringLiteral("N.Registro"), 70),
        ColumnaRejilla("Fecha", QStringLiteral("Fecha"), 80),
        ColumnaRejilla("NumeroAlbaran", QStringLiteral("N.Albaran"), 80),
        ColumnaRejilla("PedidoLinea", QStringLiteral("N.Pedido"), 80),
        ColumnaRejilla("NombreProveedor", QStringLiteral("Nombre Proveedor"), 160),
        ColumnaRejilla("Descripcion", QStringLiteral("Descripción Línea"), 180),
        ColumnaRejilla("NumeroFactura", QStringLiteral("N.Factura"), 80),
        ColumnaRejilla("DescripcionAmpliada", QStringLiteral("Descripcion Ampliada"), 180)};
    // The indexes count positions in the list above: 6 is Descuento, a text aligned like the
    // numbers beside it, and 2 is NumeroLote. A column inserted before either one shifts them.
    columnas[6].Alignment = Qt::AlignRight;
    // Lot numbers are shown only where the warehouse keeps them.
    columnas[2].Visible = MDAlmacen && MDAlmacen->ControlNumeroLote();
    DBGrid1->SetColumns(columnas);
    // Invoiced lines in red; subcontracted operations in blue in their column.
    DBGrid1->OnColorFila = [](fw::dataset::TDataSet& D) {
        // Spaces alone count as no invoice number. AceptarFila makes the same test, so the colour
        // and the situation filter agree on what is invoiced.
        return D.FieldByName(QStringLiteral("NumeroFactura"))->AsString().trimmed().isEmpty() ? QColor()
                                                                                              : GetBetterColor(Qt::red);
    };
    // The cell belongs to CodigoArticulo2, but the test reads CodigoArticulo: the shown field
    // already holds the component, and the stored code is the one that carries the operation
    // reference.
    DBGrid1->OnColorCelda = [](fw::dataset::TDataSet& D, const fw::dataset::TField& Campo) {
        if (Campo.FieldName().compare(QLatin1String("CodigoArticulo2"), Qt::CaseInsensitive) == 0
            && EsReferenciaOF(D.FieldByName(QStringLiteral("CodigoArticulo"))->AsString()))
            return GetBetterColor(Qt::blue);
        return QColor();
    };
    EditTotalCantidad =
        CrearPanelTotal(QStringLiteral("EditTotalCantidad"), QStringLiteral("Cantidad"), QStringLiteral("Cantidad"), 1);
    // Totals the calculated ImporteBase, which has no grid column, because the lines may be in
    // different currencies and their Importe values could not be added together.
    EditTotalImporte = CrearPanelTotal(QStringLiteral("EditTotalImporte"), QStringLiteral("Importe (M.Base)"),
                                       QStringLiteral("ImporteBase"), 3);
    DefinirAcceso(QStringLiteral("pbAccederA_IntroduccionRegistrosEntrada"),
                  QStringLiteral("Acceso a la Introducción de Registros de Entrada (Recepciones)"),
                  {QStringLiteral("TfCCOMRECE"), QStringLiteral("fCCOMRECE"),
                   QStringLiteral("Introducción de Registros de Entrada (Recepciones)"), QStringLiteral("Table1"),
                   QStringLiteral("NumeroRegistro"), QStringLiteral("NumeroRegistro")});
    resize(1100, 640);
    FormCreate(this);
}

TfCCOMCREC::~TfCCOMCREC() = default;

// The dates cover the whole year of Hoy(). The article range runs from empty text to thirty "z",
// so that ordinary codes fall inside it. AceptarFila upper-cases both limits before comparing,
// which turns the upper one into thirty "Z".
void TfCCOMCREC::IniciarSeleccion()
{
    const QString anio = QString::number(TModuloDatosModulo::Hoy().date().year());
    DesdeProveedor->setText(QStringLiteral("0"));
    HastaProveedor->setText(QStringLiteral("999999999"));
    DesdeFecha->setText(QStringLiteral("01/01/") + anio);
    HastaFecha->setText(QStringLiteral("31/12/") + anio);
    DesdeArticulo->clear();
    HastaArticulo->setText(QString(30, u'z'));
    DesdePedido->setText(QStringLiteral("0"));
    HastaPedido->setText(QStringLiteral("999999999"));
    TerminarIniciarSeleccion(DesdeProveedor);
}

// Stops at the first range that fails. The article limits are free text and are not checked here.
// An empty upper limit does not mean "no limit": in AceptarFila just an empty article would then
// pass.
bool TfCCOMCREC::ValidarRangos()
{
    return ValidarEntero(DesdeProveedor->text(), QStringLiteral("Desde Proveedor"))
           && ValidarEntero(HastaProveedor->text(), QStringLiteral("Hasta Proveedor"))
           && ValidarFecha(DesdeFecha->text(), QStringLiteral("Desde Fecha"))
           && ValidarFecha(HastaFecha->text(), QStringLiteral("Hasta Fecha"))
           && ValidarEntero(DesdePedido->text(), QStringLiteral("Desde N.Pedido"))
           && ValidarEntero(HastaPedido->text(), QStringLiteral("Hasta N.Pedido"));
}

QString TfCCOMCREC::SentenciaConsulta(QVariantList& Valores)
{
    // Emptied for each run, so that a changed component of an operation is read again.
    fComponentes.clear();
    QString join, where;
    // Groups can be set on both the article and the supplier, each tied to its column of the
    // receipt line. The join and the conditions come back separately because they go into
    // different parts of the statement.
    CondicionesGrupos(QStringLiteral("ARTICULO=L.CodigoArticulo,PROVEEDR=L.CodigoProveedor"), join, where);
    // Lines of subcontracted operations are read whatever the article
    // range: the range applies to their component, in the copy.
    QString sql =
        QStringLiteral("SELECT L.CodigoProveedor, L.CodigoArticulo, L.NumeroLote, L.Destino, L.Cantidad, L.Precio, "
                       "L.Dto1, L.Dto2, L.Dto3, L.Importe, L.NumeroRegistro, L.Linea, L.NumeroPedido, L.LineaPedido, "
                       "L.Descripcion, SUBSTR(L.DescripcionAmpliada, 1, 100), E.CodigoMoneda, E.Cambio, E.Fecha, "
                       "E.NumeroAlbaran, L.NumeroFactura, P.Nombre, M.Abreviatura FROM LENTRADA L INNER JOIN ENTRADA "
                       "E ON L.NumeroRegistro = E.NumeroRegistro LEFT OUTER JOIN PROVEEDR P ON E.CodigoProveedor = "
                       "P.Codigo LEFT OUTER JOIN MONEDA M ON M.Codigo = E.CodigoMoneda ")
        + join
        + QStringLiteral(" WHERE L.CodigoProveedor >= ? AND L.CodigoProveedor <= ? AND ((L.CodigoArticulo >= ? "
                         "AND L.CodigoArticulo <= ?) OR (L.CodigoArticulo >= 'OF:' AND L.CodigoArticulo <= "
                         "'OF:ZZZZZZ')) AND E.Fecha >= ? AND E.Fecha <= ? AND L.NumeroPedido >= ? AND "
                         "L.NumeroPedido <= ?");
    // In the order of the placeholders: supplier, article, receipt date, purchase order. The
    // article limits go in as typed, neither trimmed nor upper-cased. The order range starts at 0
    // by default, which lets through lines whose NumeroPedido is 0; a lower limit of 1 drops them.
    Valores = {DesdeProveedor->text().trimmed().toLongLong(),
               HastaProveedor->text().trimmed().toLongLong(),
               DesdeArticulo->text(),
               HastaArticulo->text(),
               TextoAFechaHoraDef(DesdeFecha->text()),
               TextoAFechaHoraDef(HastaFecha->text()),
               DesdePedido->text().trimmed().toLongLong(),
               HastaPedido->text().trimmed().toLongLong()};
    // Added when there is a group condition; a blank one would leave a dangling AND at the end.
    if (!where.trimmed().isEmpty())
        sql += QStringLiteral(" AND ") + where;
    return sql;
}

// Fills the four calculated positions of one row. AceptarFila filters on CodigoArticulo2, so this
// has to have run on a row before it is filtered.
void TfCCOMCREC::CalcularCampos(fw::dataset::TFila& Fila)
{
    const QString articulo = Fila.at(cEntArticulo).toString();
    if (EsReferenciaOF(articulo)) {
        // Several lines may carry the same operation, so its component is looked up once per run
        // and kept. Without a connection an empty component is stored, and such a line passes the
        // article range while the lower limit is empty.
        if (!fComponentes.contains(articulo)) {
            fw::db::TDbConnection* c = MDCompras ? MDCompras->Conexion() : nullptr;
            fComponentes.insert(articulo, c ? compras::ComponenteOperacion(*c, articulo) : QString());
        }
        Fila[cEntArticulo2] = fComponentes.value(articulo);
    } else {
        Fila[cEntArticulo2] = articulo;
    }
    Fila[cEntDescuento] = TextoDescuentoEntrada(compras::Numero(Fila.at(cEntDto1)))
                          + TextoDescuentoEntrada(compras::Numero(Fila.at(cEntDto2)))
                          + TextoDescuentoEntrada(compras::Numero(Fila.at(cEntDto3)));
    const int pedido = Fila.at(cEntPedido).toInt();
    Fila[cEntPedidoLinea] =
        pedido != 0 ? QString::number(pedido) + u'/' + Fila.at(cEntLineaPedido).toString() : QString();
    const double importe = compras::Numero(Fila.at(cEntImporte));
    // Converted at the rate of the line's own receipt. Without ModuloDatos the amount is kept
    // unconverted.
    Fila[cEntImporteBase] =
        ModuloDatos ? ModuloDatos->ValorAlCambio(importe, compras::Numero(Fila.at(cEntCambio)), QString()) : importe;
}

// Decides from the fields already in the row, with no new query, whether a line is shown: first
// its situation, then its article.
bool TfCCOMCREC::AceptarFila(fw::dataset::TDataSet& Fila)
{
    const bool facturada = !Fila.FieldByName(QStringLiteral("NumeroFactura"))->AsString().trimmed().isEmpty();
    // Each line depends on one box: an invoiced one on Facturados, any other on Pendientes.
    if (facturada ? !SituacionFiltrada(Facturados) : !SituacionFiltrada(Pendientes))
        return false;
    // The article actually received within the range, upper-cased.
    const QString articulo = Fila.FieldByName(QStringLiteral("CodigoArticulo2"))->AsString().toUpper();
    // For an operation's line this is where the article range applies, as the statement lets it
    // through whatever its component. The comparison is of text, character by character: with
    // "A100" to "A199", "a150" is kept, while "B200" and also "A20" are dropped, since "2" sorts
    // after "1".
    return articulo >= DesdeArticulo->text().toUpper() && articulo <= HastaArticulo->text().toUpper();
}

// Hands over to the shared access handler, which works from the target form and the NumeroRegistro
// key given to DefinirAcceso in the constructor.
void TfCCOMCREC::pbAccederA_IntroduccionRegistrosEntradaClick(QObject* Sender)
{
    pbAccesoClick(Sender);
}
