// The customer-order line query: its ranges, statement, the shipped and
// pending quantities of each line, the extended state, the totals and the
// finishing of the marked lines.
#include "sales/TfPEDIDPED.h"

#include "common/services/Aspecto.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemDataSet.h"
#include "platform/db/DbConnection.h"
#include "sales/TMDPedidos.h"
#include "sales/TfPEDIPEDI.h"
#include "warehouse/FuncionesPedidos.h"

#include <QAction>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

#include <map>
#include <set>

using fw::db::TColumnKind;

namespace tfPediDped {

// The statement's columns, then the calculated ones.
enum EColumnaDetallePedidos {
    // These positions index the raw rows in CalcularCamposFilas, so they must follow both the
    // SELECT list of SentenciaConsulta and the list given to DefinirColumnas. A column added to
    // only one of the three shifts everything after it, and values are then read from or written
    // to the wrong field.
    cDpNumero,
    cDpLinea,
    cDpFecha,
    cDpCliente,
    cDpArticulo,
    cDpDescripcion,
    cDpDescripcionAmpliada,
    cDpCantidad,
    cDpPrecio,
    cDpDto1,
    cDpDto2,
    cDpDto3,
    cDpImporte,
    cDpPorcentajeIVA,
    cDpPorcentajeRgo,
    cDpFechaEntrega,
    cDpEstado,
    cDpNumeroOrden,
    cDpVersion,
    cDpNumeroOferta,
    cDpLineaOferta,
    cDpSuLineaPedido,
    cDpFechaEntregaJIT,
    cDpObservaciones,
    cDpTipoComision,
    cDpComision,
    cDpNombreCliente,
    cDpSuPedido,
    cDpCambio,
    cDpNombre,
    cDpCodigoMoneda,
    cDpDecimales,
    // From here on the columns are not in the statement: positions 0 to 31 come from the database,
    // 32 to 35 are filled by CalcularCamposFilas.
    cDpCantidadPendiente,
    cDpCantidadEnviada,
    cDpImportePendiente,
    cDpEstadoExtendido
};

// Exists only in EstadoExtendido, never in the stored Estado. Its 19 characters fit the 20 given
// to that column in DefinirColumnas.
const QString kCursadoProveedor = QStringLiteral("Cursado a Proveedor");
// Stored in the notes of each line that TerminarLineasPedidoClick finishes.
const QString kAnulacionAutomatica = QStringLiteral("Anulación automática de pedido");

QString ClaveLineaPedido(int Numero, int Linea)
{
    return QString::number(Numero) + u'/' + QString::number(Linea);
}

} // namespace tfPediDped

using namespace tfPediDped;

TfPEDIDPED::TfPEDIDPED(QWidget* Parent)
    : TfConsultaDocumentos(QStringLiteral("fPEDIDPED"), Titulo(), QStringLiteral("C.D.Pedidos"),
                           QStringLiteral("Consulta de Detalle de Pedidos"), QStringLiteral("Articulo,Cliente"),
                           QStringLiteral(";NumeroRegistro;Linea"), Parent)
{
    CrearRango(0, QStringLiteral("Desde F.Entrega"), QStringLiteral("FEntrega"), EditDesdeFEntrega, EditHastaFEntrega);
    CrearRangoArticulo(1, EditDesdeArticulo, EditHastaArticulo);
    CrearRango(2, QStringLiteral("Desde F.Pedido"), QStringLiteral("Fecha"), EditDesdeFecha, EditHastaFecha);
    CrearRango(3, QStringLiteral("Desde Cliente"), QStringLiteral("Cliente"), EditDesdeCliente, EditHastaCliente, 110,
               9);
    CopiarAlSalir(EditDesdeCliente, EditHastaCliente, true);

    // Each ordering ends in the order number and line, so rows with the same date, customer or
    // article still come out in a fixed order.
    PorFechaEntrega = CrearOrdenacion(QStringLiteral("PorFechaEntrega"), QStringLiteral("Por Fecha Entrega"),
                                      QStringLiteral("FechaEntrega;NumeroRegistro;Linea"));
    PorCliente = CrearOrdenacion(QStringLiteral("PorCliente"), QStringLiteral("Por Cliente"),
                                 QStringLiteral("CodigoCliente;Fecha;NumeroRegistro;Linea"));
    PorArticulo = CrearOrdenacion(QStringLiteral("PorArticulo"), QStringLiteral("Por Artículo"),
                                  QStringLiteral("CodigoArticulo;NumeroRegistro;Linea"));
    PorOF = CrearOrdenacion(QStringLiteral("PorOF"), QStringLiteral("Por O.F."),
                            QStringLiteral("NumeroOrden;NumeroRegistro;Linea"));
    PorCliente->setChecked(true);
    Previstos = CrearSituacion(QStringLiteral("Previstos"), QStringLiteral("Previstos"), false);
    // The only situation marked at the start; ValidarRangos refuses a query with none of the four.
    Pendientes = CrearSituacion(QStringLiteral("Pendientes"), QStringLiteral("Pendientes"), true);
    Terminados = CrearSituacion(QStringLiteral("Terminados"), QStringLiteral("Terminados"), false);
    Anulados = CrearSituacion(QStringLiteral("Anulados"), QStringLiteral("Anulados"), false);
    // The click slot is given by name, so the compiler does not notice if
    // ValoracionMonedaBaseClick is renamed and this text is not.
    ValoracionMonedaBase = CrearSituacion(QStringLiteral("ValoracionMonedaBase"),
                                          QStringLiteral("Valoración en Moneda Base"), true,
                                          QStringLiteral("ValoracionMonedaBaseClick"));
    // Not a situation: it only runs the query again.
    Situaciones.removeAll(ValoracionMonedaBase);

    using TC = TColumnKind;
    // Same order as EColumnaDetallePedidos. The closing true on the last four marks the calculated
    // columns, which the SELECT does not return.
    DefinirColumnas({{QStringLiteral("NumeroRegistro"), TC::Integer, 0, QString(), 0},
                     {QStringLiteral("Linea"), TC::SmallInt, 0, QString(), 0},
                     {QStringLiteral("Fecha"), TC::DateTime, 0, QString(), 0},
                     {QStringLiteral("CodigoCliente"), TC::Integer, 0, QString(), 0},
                     {QStringLiteral("CodigoArticulo"), TC::Text, 30, QString(), 0},
                     {QStringLiteral("Descripcion"), TC::Text, 40, QString(), 0},
                     {QStringLiteral("DescripcionAmpliada"), TC::Text, 0, QString(), 0},
                     {QStringLiteral("Cantidad"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("Precio"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("Dto1"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("Dto2"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("Dto3"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("Importe"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("PorcentajeIVA"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("PorcentajeRgo"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("FechaEntrega"), TC::DateTime, 0, QString(), 0},
                     {QStringLiteral("Estado"), TC::Text, 10, QString(), 0},
                     {QStringLiteral("NumeroOrden"), TC::Integer, 0, QString(), 0},
                     {QStringLiteral("Version"), TC::Text, 20, QString(), 0},
                     {QStringLiteral("NumeroOferta"), TC::Integer, 0, QString(), 0},
                     {QStringLiteral("LineaOferta"), TC::SmallInt, 0, QString(), 0},
                     {QStringLiteral("SuLineaPedido"), TC::Text, 20, QString(), 0},
                     {QStringLiteral("FechaEntregaJIT"), TC::DateTime, 0, QString(), 0},
                     {QStringLiteral("Observaciones"), TC::Text, 0, QString(), 0},
                     {QStringLiteral("TipoComision"), TC::Text, 20, QString(), 0},
                     {QStringLiteral("Comision"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("NombreCliente"), TC::Text, 100, QString(), 0},
                     {QStringLiteral("SuPedido"), TC::Text, 30, QString(), 0},
                     {QStringLiteral("Cambio"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("Nombre"), TC::Text, 100, QString(), 0},
                     {QStringLiteral("CodigoMoneda"), TC::SmallInt, 0, QString(), 0},
                     {QStringLiteral("Decimales"), TC::SmallInt, 0, QString(), 0},
                     {QStringLiteral("CantidadPendiente"), TC::Float, 0, QString(), 0, true},
                     {QStringLiteral("CantidadEnviada"), TC::Float, 0, QString(), 0, true},
                     {QStringLiteral("ImportePendiente"), TC::Float, 0, QString(), 0, true},
                     {QStringLiteral("EstadoExtendido"), TC::Text, 20, QString(), 0, true}});
    // These are tied to the fields by name, so their order is only that of the screen and can
    // change without touching the enum or the statement. The column titled "Estado" shows
    // EstadoExtendido, not the stored state.
    DBGrid1->SetColumns({ColumnaRejilla("FechaEntrega", QStringLiteral("F.Entrega"), 80),
                         ColumnaRejilla("CodigoArticulo", QStringLiteral("Artículo"), 110),
                         ColumnaRejilla("CodigoCliente", QStringLiteral("Cliente"), 60),
                         ColumnaRejilla("NumeroRegistro", QStringLiteral("N.Registro"), 60),
                         ColumnaRejilla("EstadoExtendido", QStringLiteral("Estado"), 110),
                         ColumnaRejilla("Cantidad", QStringLiteral("C.Pedida"), 70),
                         ColumnaRejilla("CantidadEnviada", QStringLiteral("C.Enviada"), 70),
                         ColumnaRejilla("CantidadPendiente", QStringLiteral("C.Pendiente"), 70),
                         ColumnaRejilla("ImportePendiente", QStringLiteral("Importe Pte."), 80),
                         ColumnaRejilla("SuPedido", QStringLiteral("Su Pedido"), 80),
                         ColumnaRejilla("SuLineaPedido", QStringLiteral("Su L.Pedido"), 60),
                         ColumnaRejilla("NumeroOrden", QStringLiteral("N.Orden"), 60),
                         ColumnaRejilla("Version", QStringLiteral("Versión"), 50),
                         ColumnaRejilla("Descripcion", QStringLiteral("Descripción Línea"), 180),
                         ColumnaRejilla("NumeroOferta", QStringLiteral("N.Oferta"), 60),
                         ColumnaRejilla("LineaOferta", QStringLiteral("L.Oferta"), 50),
                         ColumnaRejilla("NombreCliente", QStringLiteral("Nombre Cliente"), 160),
                         ColumnaRejilla("FechaEntregaJIT", QStringLiteral("F.Entrega JIT"), 80),
                         ColumnaRejilla("Observaciones", QStringLiteral("Observaciones"), 120),
                         ColumnaRejilla("Precio", QStringLiteral("Precio"), 70),
                         ColumnaRejilla("Dto1", QStringLiteral("Dto1"), 45),
                         ColumnaRejilla("Dto2", QStringLiteral("Dto2"), 45),
                         ColumnaRejilla("Dto3", QStringLiteral("Dto3"), 45),
                         ColumnaRejilla("Importe", QStringLiteral("Importe"), 80),
                         ColumnaRejilla("Fecha", QStringLiteral("Fecha Pedido"), 80),
                         ColumnaRejilla("TipoComision", QStringLiteral("Tipo Comisión"), 70),
                         ColumnaRejilla("Comision", QStringLiteral("Comisión"), 60),
                         ColumnaRejilla("Nombre", QStringLiteral("Nombre"), 160)});
    MostrarArticuloConVersion();
    // Looks at the extended state, so a pending line with a purchase order raised for it turns
    // blue. Pending and cancelled lines get an invalid QColor, meaning no colour of their own.
    DBGrid1->OnColorFila = [](fw::dataset::TDataSet& D) {
        const QString e = D.FieldByName(QStringLiteral("EstadoExtendido"))->AsString();
        return e == QLatin1String("Previsto")    ? GetBetterColor(Qt::darkGreen)
               : e == kCursadoProveedor                   ? GetBetterColor(Qt::blue)
               : e == QLatin1String("Terminado") ? GetBetterColor(Qt::red)
                                                 : QColor();
    };
    EditTotalCantidad =
        CrearPanelTotal(QStringLiteral("EditTotalCantidad"), QStringLiteral("C.Pedida"), QStringLiteral("Cantidad"), 1);
    EditTotalCantidadEnviada = CrearPanelTotal(QStringLiteral("EditTotalCantidadEnviada"),
                                               QStringLiteral("C.Enviada"), QStringLiteral("CantidadEnviada"), 1);
    EditTotalCantidadPendiente = CrearPanelTotal(QStringLiteral("EditTotalCantidadPendiente"),
                                                 QStringLiteral("C.Pendiente"), QStringLiteral("CantidadPendiente"), 1);
    EditTotalImportePendiente = CrearPanelTotal(QStringLiteral("EditTotalImportePendiente"),
                                                QStringLiteral("Importe Pte."), QStringLiteral("ImportePendiente"), 3);
    pbCancelar_DarPorTerminadas = new QPushButton(QStringLiteral("Terminar"), this);
    pbCancelar_DarPorTerminadas->setObjectName(QStringLiteral("pbCancelar_DarPorTerminadas"));
    pbCancelar_DarPorTerminadas->setToolTip(QStringLiteral("Dar por terminadas las líneas de pedido seleccionadas"));
    // Stays off until SeleccionMultipleClick turns multiple selection on; the menu item
    // DarPorTerminadas1 follows the same rule.
    pbCancelar_DarPorTerminadas->setEnabled(false);
    // The button and the menu item DarPorTerminadas1 share this slot, so both go through the same
    // checks and the same question.
    ConectarBoton(pbCancelar_DarPorTerminadas, QStringLiteral("TerminarLineasPedidoClick"));
    Pie->addWidget(pbCancelar_DarPorTerminadas);
    VerDetalledeCantidadEnviada1 = AgregarItemDetalle(QStringLiteral("VerDetalledeCantidadEnviada1"),
                                                      QStringLiteral("&Ver Detalle de Cantidad Enviada"),
                                                      QStringLiteral("VerDetalledeCantidadEnviada1Click"));
    SeleccionMultiple1 = AgregarItemDetalle(QStringLiteral("SeleccionMultiple1"), QStringLiteral("&Selección Múltiple"),
                                            QStringLiteral("SeleccionMultipleClick"));
    // The check mark is the state of the mode itself: SeleccionMultipleClick and
    // TerminarLineasPedidoClick both read it from here.
    SeleccionMultiple1->setCheckable(true);
    DarPorTerminadas1 = AgregarItemDetalle(QStringLiteral("DarPorTerminadas1"),
                                           QStringLiteral("Dar por &Terminadas las líneas seleccionadaas"),
                                           QStringLiteral("TerminarLineasPedidoClick"));
    DarPorTerminadas1->setEnabled(false);
    DefinirAcceso(QStringLiteral("pbAccederA_PedidosClientes"),
                  QStringLiteral("Acceso a la Introducción de Registros de Pedidos de Clientes"),
                  {QStringLiteral("TfPEDIPEDI"), QStringLiteral("fPEDIPEDI"), TfPEDIPEDI::Titulo(),
                   QStringLiteral("Table1"), QStringLiteral("NumeroRegistro"), QStringLiteral("NumeroRegistro")});
    resize(1150, 660);
    // Kept last, because the methods of this class use the range and situation boxes without
    // testing them for null. Called from this constructor, it can also reach this class's
    // overrides, which a virtual call made in the base constructor could not.
    FormCreate(this);
}

TfPEDIDPED::~TfPEDIDPED() = default;

void TfPEDIDPED::IniciarSeleccion()
{
    // Left empty, which ValidarRangos admits for the delivery dates only; the order dates must
    // hold a valid date and so get both limits here.
    EditDesdeFEntrega->clear();
    EditHastaFEntrega->setText(QStringLiteral("31/12/9940"));
    EditDesdeArticulo->clear();
    // As long as the CodigoArticulo column, 30 characters, so that the upper limit of the
    // statement lies above ordinary codes.
    EditHastaArticulo->setText(QString(30, u'z'));
    EditDesdeFecha->setText(QStringLiteral("01/01/1990"));
    EditHastaFecha->setText(QStringLiteral("31/12/9940"));
    EditDesdeCliente->setText(QStringLiteral("0"));
    EditHastaCliente->setText(QStringLiteral("999999999"));
    TerminarIniciarSeleccion(EditDesdeFEntrega);
}

bool TfPEDIDPED::ValidarRangos()
{
    // The chain stops at the first value refused, so the later ones are not checked until that one
    // is right. The result is kept rather than returned at once, so the test of the situations
    // below runs even when a range is wrong.
    const bool correcto = (EditDesdeFEntrega->text().trimmed().isEmpty()
                           || ValidarFecha(EditDesdeFEntrega->text(), QStringLiteral("Desde Fecha Entrega")))
                          && (EditHastaFEntrega->text().trimmed().isEmpty()
                              || ValidarFecha(EditHastaFEntrega->text(), QStringLiteral("Hasta Fecha Entrega")))
                          && ValidarEntero(EditDesdeCliente->text(), QStringLiteral("Desde Cliente"))
                          && ValidarEntero(EditHastaCliente->text(), QStringLiteral("Hasta Cliente"))
                          && ValidarFecha(EditDesdeFecha->text(), QStringLiteral("Desde Fecha"))
                          && ValidarFecha(EditHastaFecha->text(), QStringLiteral("Hasta Fecha"));
    // With none marked, AceptarFila would have no state to let through and the result would be
    // empty whatever the ranges. ValoracionMonedaBase does not count as one of them.
    if (!Previstos->isChecked() && !Pendientes->isChecked() && !Terminados->isChecked() && !Anulados->isChecked()) {
        MensajeAviso(QStringLiteral("¡Debe seleccionar al menos una Situación!"));
        return false;
    }
    return correcto;
}

QString TfPEDIDPED::SentenciaConsulta(QVariantList& Valores)
{
    QString join, where;
    // The conditions refer to the aliases L and P, so these must stay as they are in the statement
    // below. Valores is not handed over here, so the text returned must not bring parameters of
    // its own.
    CondicionesGrupos(QStringLiteral("ARTICULO=L.CodigoArticulo,CLIENTE=P.CodigoCliente"), join, where);
    // The column order is the one of EColumnaDetallePedidos. The joins are inner ones: a line
    // whose customer, order or currency record is missing does not appear. C.Nombre is renamed
    // because the order brings a Nombre too. No condition on the state is set here; AceptarFila
    // applies it to the rows once read.
    QString sql = QStringLiteral(
        "SELECT L.NumeroRegistro, L.Linea, L.Fecha, L.CodigoCliente, L.CodigoArticulo, L.Descripcion, "
        "L.DescripcionAmpliada, L.Cantidad, L.Precio, L.Dto1, L.Dto2, L.Dto3, L.Importe, L.PorcentajeIVA, "
        "L.PorcentajeRgo, L.FechaEntrega, L.Estado, L.NumeroOrden, L.Version, L.NumeroOferta, L.LineaOferta, "
        "L.SuLineaPedido, L.FechaEntregaJIT, L.Observaciones, L.TipoComision, L.Comision, C.Nombre AS NombreCliente, "
        "P.SuPedido, P.Cambio, P.Nombre, P.CodigoMoneda, M.Decimales FROM LPEDIDO L "
        "JOIN CLIENTE C ON L.CodigoCliente = C.Codigo JOIN PEDIDO P ON L.NumeroRegistro = P.NumeroRegistro "
        "JOIN MONEDA M ON P.CodigoMoneda = M.Codigo ");
    // The joins of the groups have to go before WHERE. The eight marks that follow are matched by
    // position with the eight values below, so a condition added in the middle needs its value at
    // the same place.
    sql += join
           + QStringLiteral(" WHERE L.NumeroOrden >= ? AND L.NumeroOrden <= ? AND L.CodigoCliente >= ? AND "
                            "L.CodigoCliente <= ? AND L.CodigoArticulo >= ? AND L.CodigoArticulo <= ? AND L.Fecha >= ? "
                            "AND L.Fecha <= ?");
    // Customers go as numbers, and a text that is not a number would become 0, which is why
    // ValidarRangos checks them first. Article codes go exactly as typed, blanks included.
    Valores = {DesdeOrden,
               HastaOrden,
               EditDesdeCliente->text().trimmed().toLongLong(),
               EditHastaCliente->text().trimmed().toLongLong(),
               EditDesdeArticulo->text(),
               EditHastaArticulo->text(),
               TextoAFechaHoraDef(EditDesdeFecha->text()),
               TextoAFechaHoraDef(EditHastaFecha->text())};
    // Receives Valores to add its own values at the end, so it has to come after the assignment
    // above, which would discard them, and its text has to follow the eight fixed conditions.
    sql += CondicionFechasOpcionales(QStringLiteral("L.FechaEntrega"), EditDesdeFEntrega, EditHastaFEntrega, Valores);
    if (!where.trimmed().isEmpty())
        sql += QStringLiteral(" AND ") + where;
    return sql;
}

void TfPEDIDPED::CalcularCamposFilas(QList<fw::dataset::TFila>& Filas)
{
    // Emptied before the early return, so that an empty result does not leave the keys of the
    // previous query for ComputarEnTotales.
    fTrasPrevisto.clear();
    fw::db::TDbConnection* c = TMDPedidos::Conexion();
    if (!c || Filas.isEmpty())
        return;
    // The purchase-order lines raised for customer-order lines, and the
    // orders' lines in forecast, read once for the whole result.
    QSet<QString> cursados;
    // Destino "PC:1250/3" loses its first three characters and becomes "1250/3", the form
    // ClaveLineaPedido gives. Blanks are trimmed first, as padding at the end would make the
    // comparison fail.
    c->ReadRows(QStringLiteral("SELECT DISTINCT Destino FROM LPEDIDOC WHERE Destino LIKE ?"), {QStringLiteral("PC:%")},
                1, [&](const QVariant* v) { cursados.insert(v[0].toString().trimmed().mid(3)); });
    // Lowest and highest order number of the result, so that one statement serves all its rows.
    // Orders 1200, 1250 and 1310 read the range 1200 to 1310; the orders in between that are not
    // in the result are read too but never looked up.
    int menor = Filas.first().at(cDpNumero).toInt(), mayor = menor;
    for (const fw::dataset::TFila& f : Filas) {
        menor = qMin(menor, f.at(cDpNumero).toInt());
        mayor = qMax(mayor, f.at(cDpNumero).toInt());
    }
    // The first forecast line of each order and article.
    std::map<std::pair<int, QString>, int> previstos;
    c->ReadRows(QStringLiteral("SELECT NumeroRegistro, CodigoArticulo, MIN(Linea) FROM LPEDIDO WHERE NumeroRegistro "
                               ">= ? AND NumeroRegistro <= ? AND Estado = ? GROUP BY NumeroRegistro, CodigoArticulo"),
                {menor, mayor, QStringLiteral("Previsto")}, 3, [&](const QVariant* v) {
                    // The article is kept just as the database returns it, and the lookup below
                    // uses it untrimmed as well; trimming only one side would lose matches.
                    previstos[{v[0].toInt(), v[1].toString()}] = v[2].toInt();
                });
    for (fw::dataset::TFila& f : Filas) {
        const int numero = f.at(cDpNumero).toInt();
        const int linea = f.at(cDpLinea).toInt();
        // These three are asked for row by row, unlike the two reads above, so their cost grows
        // with the number of lines in the result.
        f[cDpCantidadPendiente] = fw::funciones::fnTalven_CantidadPteEnviarPedido(*c, numero, linea);
        f[cDpCantidadEnviada] = fw::funciones::fnTalven_CantidadEnviadaPedido(*c, numero, linea);
        f[cDpImportePendiente] = fw::funciones::fnTalven_ImportePteEnviarPedido(*c, numero, linea, QString());
        const QString estado = f.at(cDpEstado).toString().trimmed();
        // Only a pending line changes its name; a finished, cancelled or forecast one keeps its
        // stored state even if a purchase order was raised for it.
        f[cDpEstadoExtendido] =
            estado == QLatin1String("Pendiente") && cursados.contains(ClaveLineaPedido(numero, linea)) ? kCursadoProveedor : estado;
        const auto p = previstos.find({numero, f.at(cDpArticulo).toString()});
        if (estado != QLatin1String("Previsto") && p != previstos.end() && p->second < linea)
            fTrasPrevisto.insert(ClaveLineaPedido(numero, linea));
    }
}

bool TfPEDIDPED::AceptarFila(fw::dataset::TDataSet& Fila)
{
    // Uses the stored state and not the extended one, so a line shown as "Cursado a Proveedor"
    // passes with the pending ones. A state other than these four is left out whatever is marked.
    const QString estado = Fila.FieldByName(QStringLiteral("Estado"))->AsString().trimmed();
    return (SituacionFiltrada(Previstos) && estado == QLatin1String("Previsto"))
           || (SituacionFiltrada(Pendientes) && estado == QLatin1String("Pendiente"))
           || (SituacionFiltrada(Terminados) && estado == QLatin1String("Terminado"))
           || (SituacionFiltrada(Anulados) && estado == QLatin1String("Anulado"));
}

bool TfPEDIDPED::ComputarEnTotales(fw::dataset::TDataSet& Fila)
{
    return !Previstos->isChecked()
           || !fTrasPrevisto.contains(ClaveLineaPedido(Fila.FieldByName(QStringLiteral("NumeroRegistro"))->AsInteger(),
                                                 Fila.FieldByName(QStringLiteral("Linea"))->AsInteger()));
}

void TfPEDIDPED::ValoracionMonedaBaseClick(QObject*)
{
    pbAplicarClick(nullptr);
}

void TfPEDIDPED::VerDetalledeCantidadEnviada1Click(QObject*)
{
    Proteger([this] {
        // FieldByName reads the current row, so there must be one: a closed or empty query does
        // nothing.
        if (ClientDataSet1->Active() && !ClientDataSet1->IsEmpty())
            TMDPedidos::VerDetalledeCantidadEnviada(
                ClientDataSet1->FieldByName(QStringLiteral("NumeroRegistro"))->AsInteger(),
                ClientDataSet1->FieldByName(QStringLiteral("Linea"))->AsInteger(), EsFilaPrevista());
    });
}

void TfPEDIDPED::SeleccionMultipleClick(QObject*)
{
    const bool activa = SeleccionMultiple1->isChecked();
    // Cleared before the change of mode, so cells picked one by one do not remain as part of a
    // multiple selection, nor marked rows after leaving it.
    DBGrid1->clearSelection();
    // Whole rows are needed because TerminarLineasPedidoClick asks for selectedRows(), and Qt
    // returns there only rows selected in all their columns.
    DBGrid1->setSelectionBehavior(activa ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    // In MultiSelection a plain click adds or removes a row without touching the others.
    DBGrid1->setSelectionMode(activa ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
    pbCancelar_DarPorTerminadas->setEnabled(activa);
    DarPorTerminadas1->setEnabled(activa);
}

void TfPEDIDPED::TerminarLineasPedidoClick(QObject*)
{
    Proteger([this] {
        fw::db::TDbConnection* c = TMDPedidos::Conexion();
        QItemSelectionModel* seleccion = DBGrid1->selectionModel();
        // Outside multiple selection nothing is finished, even if a row happens to be selected.
        if (!c || !SeleccionMultiple1->isChecked() || !seleccion || seleccion->selectedRows().isEmpty())
            return;
        QString respuesta;
        MensajeConfirmacion(QStringLiteral("¿Está seguro de dar por Terminadas las líneas de pedido seleccionadas?"),
                            QStringLiteral("NO"), respuesta);
        // The question offers "NO", and any answer other than "SI" leaves the lines untouched.
        if (respuesta != QLatin1String("SI"))
            return;
        // What is needed of each marked row, copied from the grid before the first update, so the
        // work that follows does not depend on the selection or on the rows on screen.
        struct TLineaMarcada {
            int Numero, Linea;
            double Enviada;
        };
        QList<TLineaMarcada> marcadas;
        for (const QModelIndex& i : seleccion->selectedRows())
            marcadas.append({DBGrid1->ValorEnFila(i.row(), QStringLiteral("NumeroRegistro")).toInt(),
                             DBGrid1->ValorEnFila(i.row(), QStringLiteral("Linea")).toInt(),
                             DBGrid1->ValorEnFila(i.row(), QStringLiteral("CantidadEnviada")).toDouble()});
        // A set, so an order with several marked lines has its state brought up to date once.
        std::set<int> pedidos;
        for (const TLineaMarcada& m : marcadas) {
            // The notes keep what they said; the reason goes after it.
            const QString notas =
                c->Scalar(QStringLiteral("SELECT Observaciones FROM LPEDIDO WHERE NumeroRegistro = ? AND Linea = ?"),
                          {m.Numero, m.Linea})
                    .toString();
            // Empty notes take the reason alone; "Llamar" becomes "Llamar", a line break and the
            // reason; notes already ending in a line break get the reason directly, with no blank
            // line between.
            const QString nuevas = notas.trimmed().isEmpty()       ? kAnulacionAutomatica
                                   : notas.endsWith(QLatin1String("\n")) ? notas + kAnulacionAutomatica
                                                                        : notas + QStringLiteral("\r\n") + kAnulacionAutomatica;
            // The shipped quantity decides the state: a line with 3 of 10 shipped becomes
            // "Terminado", one with 0 shipped becomes "Anulado". The figure is the one in the
            // grid, that is, from the last time the query ran. A failed update shows its error and
            // the loop goes on with the next line.
            if (!c->Exec(QStringLiteral("UPDATE LPEDIDO SET Estado = ?, Observaciones = ? WHERE NumeroRegistro = ? "
                                        "AND Linea = ?"),
                         {m.Enviada != 0 ? QStringLiteral("Terminado") : QStringLiteral("Anulado"), nuevas, m.Numero,
                          m.Linea})
                     .Ok())
                MensajeAviso(c->LastError().Text);
            pedidos.insert(m.Numero);
        }
        // Done after the loop, when all the marked lines of each order have been through their
        // update, and not after each line.
        for (const int p : pedidos)
            TMDPedidos::ActualizarEstadoPedido(p);
        // Runs the query again to show the new states. With only Pendientes marked, the lines just
        // finished disappear from the grid, as AceptarFila no longer lets them through.
        AplicarRangoSeleccionado();
    });
}

void TfPEDIDPED::pbAccederA_PedidosClientesClick(QObject* Sender)
{
    // Sender is passed on unchanged, being the only thing that tells the common routine where the
    // click came from.
    pbAccesoClick(Sender);
}
