// The purchase-order line query: its ranges, statement, the received and
// pending quantities of each line, the component of subcontracted
// operations and the totals.
#include "purchasing/TfCCOMDPED.h"

#include "common/services/Aspecto.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBQuery.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "helpers/Referencias.h"
#include "platform/dataset/Field.h"
#include "purchasing/Compras_Interno.h"
#include "purchasing/TMDCompras.h"
#include "tools/TfGENEVDET.h"
#include "warehouse/FuncionesPedidos.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

using fw::db::TColumnKind;

namespace tfCcomDped {

// Lists purchase-order lines in a grid, with the received and pending amounts worked out row by
// row. The constructor declares ranges, orders, situation boxes and columns; ValidarRangos checks
// the edits and SentenciaConsulta turns them into a statement with bound values. CalcularCampos
// completes a row, AceptarFila applies the article range to subcontracted lines and
// ComputarEnTotales decides whether the row adds to the totals. AceptarFila reads the component
// CalcularCampos stores, so the calculation must come first. These positions index the row
// directly and must match both the SELECT list and DefinirColumnas, the five calculated columns
// last.
enum EColumna {
    cLinNumero,
    cLinLinea,
    cLinFecha,
    cLinProveedor,
    cLinArticulo,
    cLinDescripcion,
    cLinCantidad,
    cLinPrecio,
    cLinDto1,
    cLinDto2,
    cLinDto3,
    cLinImporte,
    cLinFechaEntrega,
    cLinEstado,
    cLinDestino,
    cLinPendiente,
    cLinRecibida,
    cLinImportePendiente,
    cLinArticulo2,
    cLinNombreProveedor
};

} // namespace tfCcomDped

using namespace tfCcomDped;

// Describes the window to the base class mostly by field name, so a column renamed in the
// statement has to be renamed in the orders, the grid and the totals too; the compiler does not
// notice a mismatch.
TfCCOMDPED::TfCCOMDPED(QWidget* Parent)
    : TfConsultaDocumentos(QStringLiteral("fCCOMDPED"), Titulo(), QStringLiteral("C.D.Pedidos P."), Titulo(),
                           QStringLiteral("Articulo,Proveedor"), QStringLiteral(";NumeroPedido;Linea"), Parent)
{
    // The delivery dates may be left blank and the other date and supplier edits may not;
    // ValidarRangos and SentenciaConsulta both rely on that difference.
    CrearRango(0, QStringLiteral("Desde F.Entrega"), QStringLiteral("FEntrega"), EditDesdeFEntrega, EditHastaFEntrega);
    CrearRangoProveedor(1, EditDesdeProveedor, EditHastaProveedor);
    CrearRango(2, QStringLiteral("Desde F.Pedido"), QStringLiteral("Fecha"), EditDesdeFecha, EditHastaFecha);
    CrearRangoArticulo(3, EditDesdeArticulo, EditHastaArticulo);

    // The four orders end in NumeroPedido and Linea, so rows with the same date, supplier, article
    // or destination still come out in a settled sequence.
    PorFechaEntrega = CrearOrdenacion(QStringLiteral("PorFechaEntrega"), QStringLiteral("Por Fecha Entrega"),
                                      QStringLiteral("FechaEntrega;NumeroPedido;Linea"));
    PorProveedor = CrearOrdenacion(QStringLiteral("PorProveedor"), QStringLiteral("Por Proveedor"),
                                   QStringLiteral("CodigoProveedor;NumeroPedido;Linea"));
    PorArticulo = CrearOrdenacion(QStringLiteral("PorArticulo"), QStringLiteral("Por Artículo"),
                                  QStringLiteral("CodigoArticulo;FechaEntrega;NumeroPedido;Linea"));
    PorDestino = CrearOrdenacion(QStringLiteral("PorDestino"), QStringLiteral("Por Destino"),
                                 QStringLiteral("Destino;FechaEntrega;NumeroPedido;Linea"));
    PorProveedor->setChecked(true);
    // Each box runs the query again.
    Previstos = CrearSituacion(QStringLiteral("Previstos"), QStringLiteral("Previstos"), true,
                               QStringLiteral("PrevistosClick"));
    Pendientes = CrearSituacion(QStringLiteral("Pendientes"), QStringLiteral("Pendientes"), true,
                                QStringLiteral("PendientesClick"));
    Terminados = CrearSituacion(QStringLiteral("Terminados"), QStringLiteral("Terminados"), false,
                                QStringLiteral("TerminadosClick"));
    Anulados =
        CrearSituacion(QStringLiteral("Anulados"), QStringLiteral("Anulados"), false, QStringLiteral("PrevistosClick"));

    using TC = TColumnKind;
    // The order is that of EColumna: NumeroPedido is 0, Destino is 14, and CantidadPendiente opens
    // the calculated columns at 15. Those five carry the final true and are not in the SELECT
    // list, so a new stored column has to go in before them, in the enum, here and in the
    // statement alike.
    DefinirColumnas({{QStringLiteral("NumeroPedido"), TC::Integer, 0, QString(), 0},
                     {QStringLiteral("Linea"), TC::SmallInt, 0, QString(), 0},
                     {QStringLiteral("Fecha"), TC::DateTime, 0, QString(), 0},
                     {QStringLiteral("CodigoProveedor"), TC::Integer, 0, QString(), 0},
                     {QStringLiteral("CodigoArticulo"), TC::Text, 30, QString(), 0},
                     {QStringLiteral("Descripcion"), TC::Text, 40, QString(), 0},
                     {QStringLiteral("Cantidad"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("Precio"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("Dto1"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("Dto2"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("Dto3"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("Importe"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("FechaEntrega"), TC::DateTime, 0, QString(), 0},
                     {QStringLiteral("Estado"), TC::Text, 20, QString(), 0},
                     {QStringLiteral("Destino"), TC::Text, 50, QString(), 0},
                     {QStringLiteral("CantidadPendiente"), TC::Float, 0, QString(), 0, true},
                     {QStringLiteral("CantidadRecibida"), TC::Float, 0, QString(), 0, true},
                     {QStringLiteral("ImportePendiente"), TC::Float, 0, QString(), 0, true},
                     {QStringLiteral("CodigoArticulo2"), TC::Text, 30, QString(), 0, true},
                     {QStringLiteral("NombreProveedor"), TC::Text, 40, QString(), 0, true}});
    // The grid finds its columns by name, so their order here is free. The article shown is
    // CodigoArticulo2, which holds the component for an "OF:" line and the line's own article
    // otherwise.
    DBGrid1->SetColumns(
        {ColumnaRejilla("FechaEntrega", QStringLiteral("F.Entrega"), 80),
         ColumnaRejilla("CodigoArticulo2", QStringLiteral("Artículo"), 110),
         ColumnaRejilla("Destino", QStringLiteral("Destino"), 90),
         ColumnaRejilla("CodigoProveedor", QStringLiteral("Proveedor"), 60),
         ColumnaRejilla("NumeroPedido", QStringLiteral("N.Pedido"), 60),
         ColumnaRejilla("Cantidad", QStringLiteral("C.Pedida"), 70),
         ColumnaRejilla("CantidadRecibida", QStringLiteral("C.Recibida"), 70),
         ColumnaRejilla("CantidadPendiente", QStringLiteral("C.Pendte"), 70),
         ColumnaRejilla("Estado", QStringLiteral("Estado"), 70), ColumnaRejilla("Precio", QStringLiteral("Precio"), 70),
         ColumnaRejilla("Dto1", QStringLiteral("Dto.1"), 45), ColumnaRejilla("Dto2", QStringLiteral("Dto.2"), 45),
         ColumnaRejilla("Dto3", QStringLiteral("Dto.3"), 45),
         ColumnaRejilla("ImportePendiente", QStringLiteral("Importe Pte."), 80),
         ColumnaRejilla("NombreProveedor", QStringLiteral("Nombre Proveedor"), 160),
         ColumnaRejilla("Descripcion", QStringLiteral("Descripción"), 180),
         ColumnaRejilla("Fecha", QStringLiteral("Fecha Pedido"), 80)});
    // A pending line, or one in a state not named here, gets the invalid QColor(), which stands
    // for no colour of its own.
    DBGrid1->OnColorFila = [](fw::dataset::TDataSet& D) {
        const QString e = D.FieldByName(QStringLiteral("Estado"))->AsString();
        return e == QLatin1String("Previsto")    ? GetBetterColor(Qt::darkGreen)
               : e == QLatin1String("Terminado") ? GetBetterColor(Qt::red)
               : e == QLatin1String("Anulado")   ? GetBetterColor(Qt::gray)
                                                 : QColor();
    };
    // Three of the four totals are taken from calculated columns, so they depend on CalcularCampos
    // having filled the row. Cantidad is the one that comes straight from LPEDIDOC.
    EditTotalCantidad =
        CrearPanelTotal(QStringLiteral("EditTotalCantidad"), QStringLiteral("C.Pedida"), QStringLiteral("Cantidad"), 1);
    EditTotalCantidadRecibida = CrearPanelTotal(QStringLiteral("EditTotalCantidadRecibida"),
                                                QStringLiteral("C.Recibida"), QStringLiteral("CantidadRecibida"), 1);
    EditTotalCantidadPendiente = CrearPanelTotal(QStringLiteral("EditTotalCantidadPendiente"),
                                                 QStringLiteral("C.Pendiente"), QStringLiteral("CantidadPendiente"), 1);
    EditTotalImportePendiente = CrearPanelTotal(QStringLiteral("EditTotalImportePendiente"),
                                                QStringLiteral("Importe Pte."), QStringLiteral("ImportePendiente"), 3);
    // Despite the button's name, this leads to the order entry window, with NumeroPedido as the
    // field that identifies the order.
    DefinirAcceso(QStringLiteral("pbAccederA_InformeInspeccion"),
                  QStringLiteral("Acceso a la Introducción de Pedidos a Proveedor"),
                  {QStringLiteral("TfCCOMPEDI"), QStringLiteral("fCCOMPEDI"),
                   QStringLiteral("Introducción de Pedidos a Proveedor"), QStringLiteral("Table1"),
                   QStringLiteral("NumeroPedido"), QStringLiteral("NumeroPedido")});
    // The handler is given as text, like those of the situation boxes. Its name must stay equal to
    // the Q_INVOKABLE method's, since a wrong one still compiles.
    VerDetalledeCantidadRecibida1 = AgregarItemDetalle(QStringLiteral("VerDetalledeCantidadRecibida1"),
                                                       QStringLiteral("&Ver Detalle de Cantidad Recibida"),
                                                       QStringLiteral("VerDetalledeCantidadRecibida1Click"));
    resize(1100, 640);
    // Comes last because the edits, boxes, columns and totals declared above must already exist.
    FormCreate(this);
}

TfCCOMDPED::~TfCCOMDPED() = default;

// Sets a selection that passes ValidarRangos as it stands. The order dates cover the current year:
// in 2025 they run from 01/01/2025 to 31/12/2025, so older orders appear only when the user widens
// the range.
void TfCCOMDPED::IniciarSeleccion()
{
    const QString anio = QString::number(TModuloDatosModulo::Hoy().date().year());
    EditDesdeFEntrega->clear();
    // A far date keeps the upper end practically open while the lower one is blank.
    EditHastaFEntrega->setText(QStringLiteral("31/12/9940"));
    EditDesdeProveedor->setText(QStringLiteral("0"));
    EditHastaProveedor->setText(QStringLiteral("999999999"));
    EditDesdeFecha->setText(QStringLiteral("01/01/") + anio);
    EditHastaFecha->setText(QStringLiteral("31/12/") + anio);
    EditDesdeArticulo->clear();
    // Thirty characters, the width given to CodigoArticulo in DefinirColumnas, serve as a high
    // upper end. The edit must not be left empty: as an upper bound, an empty text would shut out
    // ordinary articles both in the statement and in AceptarFila.
    EditHastaArticulo->setText(QString(30, u'z'));
    TerminarIniciarSeleccion(EditDesdeArticulo);
}

// Returns true when the statement can be built from the edits. The article range has no check, as
// any text can be compared.
bool TfCCOMDPED::ValidarRangos()
{
    // The chain stops at the first edit that fails, so the later ones are not checked until it is
    // corrected. A blank delivery date passes without reaching ValidarFecha; a blank order date
    // does reach it, because SentenciaConsulta binds both order dates in every run.
    bool correcto = (EditDesdeFEntrega->text().trimmed().isEmpty()
                     || ValidarFecha(EditDesdeFEntrega->text(), QStringLiteral("Desde Fecha Entrega")))
                    && (EditHastaFEntrega->text().trimmed().isEmpty()
                        || ValidarFecha(EditHastaFEntrega->text(), QStringLiteral("Hasta Fecha Entrega")))
                    && ValidarEntero(EditDesdeProveedor->text(), QStringLiteral("Desde Proveedor"))
                    && ValidarEntero(EditHastaProveedor->text(), QStringLiteral("Hasta Proveedor"))
                    && ValidarFecha(EditDesdeFecha->text(), QStringLiteral("Desde Fecha"))
                    && ValidarFecha(EditHastaFecha->text(), QStringLiteral("Hasta Fecha"));
    // Checked even when a range has already failed. With no box ticked there would be no state to
    // put in the IN list of SentenciaConsulta.
    if (!Previstos->isChecked() && !Pendientes->isChecked() && !Terminados->isChecked() && !Anulados->isChecked()) {
        MensajeAviso(QStringLiteral("¡Debe seleccionar al menos una Situación!"));
        return false;
    }
    return correcto;
}

// Returns the statement and fills Valores in the order of its question marks. Text and values grow
// together, so a condition inserted in the middle needs its value at the same place in the list.
QString TfCCOMDPED::SentenciaConsulta(QVariantList& Valores)
{
    // Both caches last for one run. Emptying them here makes the next run read supplier names and
    // planned orders again, so changes made in between are seen.
    fNombres.clear();
    fComputables.clear();
    QString join, where;
    // The join text goes before WHERE and the conditions at the very end. Valores is not passed
    // here and is assigned further down, so these conditions bring no bound values with them.
    CondicionesGrupos(QStringLiteral("ARTICULO=LP.CodigoArticulo,PROVEEDR=LP.CodigoProveedor"), join, where);
    // Lines of subcontracted operations are read whatever the article
    // range: the range applies to their component, in the copy.
    QString sql = QStringLiteral("SELECT LP.NumeroPedido, LP.Linea, LP.Fecha, LP.CodigoProveedor, LP.CodigoArticulo, "
                                 "LP.Descripcion, LP.Cantidad, LP.Precio, LP.Dto1, LP.Dto2, LP.Dto3, LP.Importe, "
                                 "LP.FechaEntrega, LP.Estado, LP.Destino FROM LPEDIDOC LP ")
                  + join
                  + QStringLiteral(" WHERE (LP.CodigoArticulo LIKE ? OR (LP.CodigoArticulo >= ? AND "
                                   "LP.CodigoArticulo <= ?)) AND LP.CodigoProveedor >= ? AND LP.CodigoProveedor <= ? "
                                   "AND LP.Fecha >= ? AND LP.Fecha <= ?");
    // Seven values for the seven marks above. The first is the pattern that lets through articles
    // starting with "OF:", whatever the two article bounds that follow it; AceptarFila filters
    // those lines later.
    Valores = {QStringLiteral("OF:%"),
               EditDesdeArticulo->text(),
               EditHastaArticulo->text(),
               EditDesdeProveedor->text().trimmed().toLongLong(),
               EditHastaProveedor->text().trimmed().toLongLong(),
               TextoAFechaHoraDef(EditDesdeFecha->text()),
               TextoAFechaHoraDef(EditHastaFecha->text())};
    // Receives Valores to add the values its own conditions need, so it must stay after the
    // assignment above, which replaces the list, and before the states are added.
    sql += CondicionFechasOpcionales(QStringLiteral("LP.FechaEntrega"), EditDesdeFEntrega, EditHastaFEntrega, Valores);
    const QStringList estados = PalabrasSituacion({QStringLiteral("Previsto"), QStringLiteral("Pendiente"),
                                                   QStringLiteral("Terminado"), QStringLiteral("Anulado")});
    // One mark is written for each state: with two states, Previsto and Pendiente, the text is IN
    // (?,?) and the loop below adds those two words in the same order.
    sql += QStringLiteral(" AND LP.Estado IN (") + QStringList(estados.size(), QStringLiteral("?")).join(u',') + u')';
    for (const QString& e : estados)
        Valores << e;
    // Without group conditions the text is blank, and a bare AND would break the statement.
    if (!where.trimmed().isEmpty())
        sql += QStringLiteral(" AND ") + where;
    return sql;
}

// Fills positions 15 to 19 of the row from its order number, line, supplier and article. Without a
// connection it leaves them as they were, and the stored columns can still be shown.
void TfCCOMDPED::CalcularCampos(fw::dataset::TFila& Fila)
{
    fw::db::TDbConnection* c = MDCompras ? MDCompras->Conexion() : nullptr;
    if (!c)
        return;
    const int pedido = Fila.at(cLinNumero).toInt();
    const int linea = Fila.at(cLinLinea).toInt();
    // The three amounts come from the shared order functions, asked by order and line. They are
    // not derived here from Cantidad and Importe, so the rules on what is still to be received
    // stay in one place.
    Fila[cLinPendiente] = fw::funciones::fnTalven_CantidadPteRecibirPedido(*c, pedido, linea);
    Fila[cLinRecibida] = fw::funciones::fnTalven_CantidadRecibidaPedido(*c, pedido, linea);
    Fila[cLinImportePendiente] = fw::funciones::fnTalven_ImportePteRecibirPedido(*c, pedido, linea);
    const QString articulo = Fila.at(cLinArticulo).toString();
    // An ordinary article is copied unchanged, so the grid can read one column for both kinds of
    // line. The component may come back empty, a case AceptarFila handles.
    Fila[cLinArticulo2] =
        articulo.startsWith(QLatin1String("OF:")) ? compras::ComponenteOperacion(*c, articulo) : articulo;
    const int proveedor = Fila.at(cLinProveedor).toInt();
    // Each supplier is looked up once a run: 300 lines from 12 suppliers cost 12 reads. A supplier
    // that is not found is kept with an empty name, so it is not sought again either.
    if (!fNombres.contains(proveedor))
        fNombres.insert(
            proveedor, compras::Primero(*c, QStringLiteral("SELECT Nombre FROM PROVEEDR WHERE Codigo = ?"), {proveedor})
                           .toString());
    Fila[cLinNombreProveedor] = fNombres.value(proveedor);
}

// The statement has already applied the article range to ordinary lines, so they pass at once.
// Lines of operations came through on their "OF:" prefix and are judged here by their component.
bool TfCCOMDPED::AceptarFila(fw::dataset::TDataSet& Fila)
{
    const QString articulo = Fila.FieldByName(QStringLiteral("CodigoArticulo"))->AsString();
    if (!EsReferenciaOF(articulo))
        return true;
    const QString componente = Fila.FieldByName(QStringLiteral("CodigoArticulo2"))->AsString();
    // With no component there is nothing to compare. The line is kept when the lower article bound
    // is blank, as it is at first, and dropped when the user has asked for articles from a given
    // one.
    if (componente.isEmpty())
        return EditDesdeArticulo->text().isEmpty();
    // Both ends are included and case is ignored. With a range from A100 to A200, component a150
    // is accepted and B1 is refused.
    return componente.compare(EditDesdeArticulo->text(), Qt::CaseInsensitive) >= 0
           && componente.compare(EditHastaArticulo->text(), Qt::CaseInsensitive) <= 0;
}

// Lines in a state other than Previsto count without further question. For a planned line the
// answer belongs to its order, so the lines of one order are counted or left out together.
bool TfCCOMDPED::ComputarEnTotales(fw::dataset::TDataSet& Fila)
{
    if (Fila.FieldByName(QStringLiteral("Estado"))->AsString() != QLatin1String("Previsto"))
        return true;
    const int pedido = Fila.FieldByName(QStringLiteral("NumeroPedido"))->AsInteger();
    // The answer is kept by order number, so an order with four planned lines is asked about once.
    // Without the purchasing module the planned lines count.
    if (!fComputables.contains(pedido))
        fComputables.insert(pedido, !MDCompras || MDCompras->EsPedidoPrevistoComputable(pedido, 0));
    return fComputables.value(pedido);
}

// Serves the Anulados box as well as Previstos, so a change meant for one of them would reach the
// other.
void TfCCOMDPED::PrevistosClick(QObject*)
{
    pbAplicarClick(nullptr);
}

void TfCCOMDPED::PendientesClick(QObject*)
{
    pbAplicarClick(nullptr);
}

void TfCCOMDPED::TerminadosClick(QObject*)
{
    pbAplicarClick(nullptr);
}

void TfCCOMDPED::pbAccederA_InformeInspeccionClick(QObject* Sender)
{
    pbAccesoClick(Sender);
}

// Opens the receipts of the grid's current line. Their date and delivery note come from the
// receipt header through an outer join, so a receipt line without a header is still listed, with
// those two columns empty.
void TfCCOMDPED::VerDetalledeCantidadRecibida1Click(QObject*)
{
    Proteger([this] {
        // With the query closed or without rows there is no current line to read, and the request
        // ends without a message.
        if (!ModuloDatos || !ClientDataSet1->Active() || ClientDataSet1->IsEmpty())
            return;
        const int pedido = ClientDataSet1->FieldByName(QStringLiteral("NumeroPedido"))->AsInteger();
        const int linea = ClientDataSet1->FieldByName(QStringLiteral("Linea"))->AsInteger();
        // The window is local to this block and is destroyed when it ends, so its query must be
        // filled and shown before then.
        TfGENEVDET detalle;
        detalle.SetCaption(QStringLiteral("Detalle de Entradas del Pedido/Línea: ") + QString::number(pedido)
                           + u'/' + QString::number(linea));
        detalle.SetColumnas({ColumnaRejilla("NumeroRegistro", QStringLiteral("R.Entrada"), 60),
                             ColumnaRejilla("Linea", QStringLiteral("Línea"), 35),
                             ColumnaRejilla("Fecha", QStringLiteral("Fecha"), 70),
                             ColumnaRejilla("NumeroAlbaran", QStringLiteral("Albarán"), 80),
                             ColumnaRejilla("CodigoAlmacenEntrada", QStringLiteral("AL"), 30),
                             ColumnaRejilla("Cantidad", QStringLiteral("Cantidad"), 60),
                             ColumnaRejilla("NumeroLote", QStringLiteral("Lote"), 80),
                             ColumnaRejilla("NumeroFactura", QStringLiteral("N.Factura"), 70),
                             ColumnaRejilla("Version", QStringLiteral("Versión"), 50),
                             ColumnaRejilla("Destino", QStringLiteral("Destino"), 100)});
        // A planned line stands for its whole order: what was received
        // against any of its lines answers it.
        QString sentencia = QStringLiteral(
            "SELECT T1.NumeroRegistro, T1.Linea, T2.Fecha, T2.NumeroAlbaran, T1.CodigoAlmacenEntrada, T1.Cantidad, "
            "T1.NumeroLote, T1.NumeroFactura, T1.Version, T1.Destino FROM LENTRADA T1 "
            "LEFT OUTER JOIN ENTRADA T2 ON T1.NumeroRegistro = T2.NumeroRegistro WHERE T1.NumeroPedido = ?");
        QVariantList valores{pedido};
        if (ClientDataSet1->FieldByName(QStringLiteral("Estado"))->AsString().trimmed() != QLatin1String("Previsto")) {
            sentencia += QStringLiteral(" AND T1.LineaPedido = ?");
            valores << linea;
        }
        // Added last because the optional line condition has to fall inside the WHERE clause.
        sentencia += QStringLiteral(" ORDER BY T1.NumeroRegistro, T1.Linea");
        detalle.QueryDetalle->SetSQLText(sentencia);
        detalle.QueryDetalle->Params = valores;
        // When the query fails the user gets this notice, and the window is not shown empty.
        if (!ModuloDatos->EjecutarQuery(detalle.QueryDetalle, QStringLiteral("Open,Silencio"))) {
            MensajeAviso(QStringLiteral("¡Imposible ejecutar la sentencia SQL!"));
            return;
        }
        detalle.Mostrar(detalle.QueryDetalle);
    });
}
