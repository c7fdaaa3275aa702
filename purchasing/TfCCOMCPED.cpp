// The purchase-order query: its ranges, statement, the totals of each order
// and the colours of the states.
#include "purchasing/TfCCOMCPED.h"

#include "common/services/Aspecto.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "platform/dataset/Field.h"
#include "purchasing/Compras_Interno.h"
#include "purchasing/TMDCompras.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

using fw::db::TColumnKind;

namespace tfCcomCped {

// Positions within a row, in step with both DefinirColumnas and the SELECT list of
// SentenciaConsulta. cPedNumero to cPedEstado are read by the statement, and the last three are
// filled in by CalcularCamposFilas. A column added in one place has to be added at the same
// position in the others, or values land under the wrong name.
enum EColumna {
    cPedNumero,
    cPedFecha,
    cPedProveedor,
    cPedNombre,
    cPedMoneda,
    cPedNuestroPedido,
    cPedEstado,
    cPedAbreviatura,
    cPedBase,
    cPedTotal
};

} // namespace tfCcomCped

using namespace tfCcomCped;

TfCCOMCPED::TfCCOMCPED(QWidget* Parent)
    : TfConsultaDocumentos(QStringLiteral("fCCOMCPED"), Titulo(), QStringLiteral("C.Pedidos P."), Titulo(),
                           QStringLiteral("Proveedor"), QStringLiteral(";NumeroPedido"), Parent)
{
    // The edit members are null until these calls set them. IniciarSeleccion and ValidarRangos use
    // them without a check, so the ranges have to be built before either runs.
    CrearRango(0, QStringLiteral("Desde F.Pedido"), QStringLiteral("FPedido"), EditDesdeFPedido, EditHastaFPedido);
    CrearRangoProveedor(1, EditDesdeProveedor, EditHastaProveedor, true);
    CrearRango(2, QStringLiteral("Desde Nº Pedido"), QStringLiteral("Pedido"), EditDesdePedido, EditHastaPedido);

    // Each key list ends in NumeroPedido, so two orders of one supplier on the same date still
    // come in a fixed sequence.
    PorFechaPedido = CrearOrdenacion(QStringLiteral("PorFechaPedido"), QStringLiteral("Por Fecha Pedido"),
                                     QStringLiteral("Fecha;NumeroPedido"));
    PorProveedor = CrearOrdenacion(QStringLiteral("PorProveedor"), QStringLiteral("Por Proveedor"),
                                   QStringLiteral("CodigoProveedor;Fecha;NumeroPedido"));
    PorNumeroPedido = CrearOrdenacion(QStringLiteral("PorNumeroPedido"), QStringLiteral("Por Nº Pedido"),
                                      QStringLiteral("NumeroPedido"));
    PorProveedor->setChecked(true);
    // Each box runs the query again: there is no filter of the copy here.
    Pendientes = CrearSituacion(QStringLiteral("Pendientes"), QStringLiteral("Pendientes"), true,
                                QStringLiteral("PendientesClick"));
    // Handlers are given by name, so renaming a Q_INVOKABLE method without its string still
    // compiles.
    Terminados = CrearSituacion(QStringLiteral("Terminados"), QStringLiteral("Terminados"), false,
                                QStringLiteral("TerminadosClick"));
    Anulados = CrearSituacion(QStringLiteral("Anulados"), QStringLiteral("Anulados"), false,
                              QStringLiteral("PendientesClick"));
    ValoracionEnMonedaBase = new QCheckBox(QStringLiteral("Valoración en Moneda Base"), this);
    ValoracionEnMonedaBase->setObjectName(QStringLiteral("ValoracionEnMonedaBase"));
    // Ticked before the handler is connected, so this cannot start a query while the form is still
    // being built.
    ValoracionEnMonedaBase->setChecked(true);
    ConectarBoton(ValoracionEnMonedaBase, QStringLiteral("TerminadosClick"));
    Seleccion->addWidget(ValoracionEnMonedaBase, 3, 5);

    // The entries marked true are the calculated ones, absent from the statement. CodigoMoneda
    // gets no title or width: it is read for the currency lookup in CalcularCamposFilas.
    DefinirColumnas({{QStringLiteral("NumeroPedido"), TColumnKind::Integer, 0, QStringLiteral("Nº Pedido"), 70},
                     {QStringLiteral("Fecha"), TColumnKind::DateTime, 0, QStringLiteral("Fecha"), 80},
                     {QStringLiteral("CodigoProveedor"), TColumnKind::Integer, 0, QStringLiteral("Proveedor"), 70},
                     {QStringLiteral("Nombre"), TColumnKind::Text, 40, QStringLiteral("Nombre"), 200},
                     {QStringLiteral("CodigoMoneda"), TColumnKind::SmallInt, 0, QString(), 0},
                     {QStringLiteral("NuestroPedido"), TColumnKind::Text, 30, QString(), 0},
                     {QStringLiteral("Estado"), TColumnKind::Text, 20, QString(), 0},
                     {QStringLiteral("AbreviaturaMoneda"), TColumnKind::Text, 5, QStringLiteral("Mon"), 40, true},
                     {QStringLiteral("BaseImponible"), TColumnKind::Float, 0, QStringLiteral("B.Imponible"), 90, true},
                     {QStringLiteral("TotalPedido"), TColumnKind::Float, 0, QStringLiteral("Total Pedido"), 90, true}});
    // Both fields come from the statement, so they are defined among the read columns above.
    // Adding their grid columns here places them after the total instead.
    DBGrid1->SetColumns(DBGrid1->Columns() << ColumnaRejilla("NuestroPedido", QStringLiteral("Nuestro Pedido"), 120)
                                           << ColumnaRejilla("Estado", QStringLiteral("Estado"), 80));
    // The state is compared exactly, case included. Any other word, "Pendiente" among them, gives
    // an invalid QColor, which means no colour of its own.
    DBGrid1->OnColorFila = [](fw::dataset::TDataSet& D) {
        const QString e = D.FieldByName(QStringLiteral("Estado"))->AsString();
        return e == QLatin1String("Previsto")    ? GetBetterColor(Qt::darkGreen)
               : e == QLatin1String("Terminado") ? GetBetterColor(Qt::red)
               : e == QLatin1String("Anulado")   ? GetBetterColor(Qt::gray)
                                                 : QColor();
    };
    EditTotalBaseImponible = CrearPanelTotal(QStringLiteral("EditTotalBaseImponible"),
                                             QStringLiteral("Total B.Imponible"), QStringLiteral("BaseImponible"), 3);
    EditTotalTotalPedido = CrearPanelTotal(QStringLiteral("EditTotalTotalPedido"), QStringLiteral("Total Pedidos"),
                                           QStringLiteral("TotalPedido"), 3);
    DefinirAcceso(QStringLiteral("pbAccederA_IntroduccionPedido"),
                  QStringLiteral("Acceso a la Introducción de Pedidos"),
                  {QStringLiteral("TfCCOMPEDI"), QStringLiteral("fCCOMPEDI"), QStringLiteral("Introducción de Pedidos"),
                   QStringLiteral("Table1"), QStringLiteral("NumeroPedido"), QStringLiteral("NumeroPedido")});
    VerDetalledePedido =
        AgregarItemDetalle(QStringLiteral("VerDetalledePedido"), QStringLiteral("&Ver Detalle de Pedido"),
                           QStringLiteral("VerDetalledePedidoClick"));
    resize(1000, 620);
    FormCreate(this);
}

TfCCOMCPED::~TfCCOMCPED() = default;

// Defaults to the whole year of Hoy(): a day in 2024 gives 01/01/2024 to 31/12/2024. The number
// ranges run from 0 to 999999999, so a higher number is left out until the user widens them.
void TfCCOMCPED::IniciarSeleccion()
{
    const QString anio = QString::number(TModuloDatosModulo::Hoy().date().year());
    EditDesdeFPedido->setText(QStringLiteral("01/01/") + anio);
    EditHastaFPedido->setText(QStringLiteral("31/12/") + anio);
    EditDesdeProveedor->setText(QStringLiteral("0"));
    EditHastaProveedor->setText(QStringLiteral("999999999"));
    EditDesdePedido->setText(QStringLiteral("0"));
    EditHastaPedido->setText(QStringLiteral("999999999"));
    TerminarIniciarSeleccion(EditDesdeFPedido);
}

// The && chain stops at the first range that fails, so later ones are not checked in that pass.
// The situation test below runs in either case.
bool TfCCOMCPED::ValidarRangos()
{
    const bool correcto = ValidarFecha(EditDesdeFPedido->text(), QStringLiteral("Desde Fecha Pedido"))
                          && ValidarFecha(EditHastaFPedido->text(), QStringLiteral("Hasta Fecha Pedido"))
                          && ValidarEntero(EditDesdeProveedor->text(), QStringLiteral("Desde Proveedor"))
                          && ValidarEntero(EditHastaProveedor->text(), QStringLiteral("Hasta Proveedor"))
                          && ValidarEntero(EditDesdePedido->text(), QStringLiteral("Desde Nº Pedido"))
                          && ValidarEntero(EditHastaPedido->text(), QStringLiteral("Hasta Nº Pedido"));
    // With no box ticked there would be no state to ask for, and SentenciaConsulta would write "IN
    // ()", which is not valid standard SQL.
    if (!Pendientes->isChecked() && !Terminados->isChecked() && !Anulados->isChecked()) {
        MensajeAviso(QStringLiteral("¡Debe seleccionar al menos una Situación!"));
        return false;
    }
    return correcto;
}

// The placeholders are matched by position: order numbers, suppliers, dates, then one per state.
// CondicionesGrupos is not given Valores, so the text it returns must not bring placeholders of
// its own.
QString TfCCOMCPED::SentenciaConsulta(QVariantList& Valores)
{
    // Emptied for each run, so a changed currency abbreviation is picked up by the next query.
    fAbreviaturas.clear();
    QString join, where;
    CondicionesGrupos(QStringLiteral("PROVEEDR=P.CodigoProveedor"), join, where);
    QString sql = QStringLiteral("SELECT P.NumeroPedido, P.Fecha, P.CodigoProveedor, P.Nombre, P.CodigoMoneda, "
                                 "P.NuestroPedido, P.Estado FROM PEDIDOC P ")
                  + join
                  + QStringLiteral(" WHERE P.NumeroPedido >= ? AND P.NumeroPedido <= ? AND P.CodigoProveedor >= ? "
                                   "AND P.CodigoProveedor <= ? AND P.Fecha >= ? AND P.Fecha <= ?");
    Valores = {EditDesdePedido->text().trimmed().toLongLong(),    EditHastaPedido->text().trimmed().toLongLong(),
               EditDesdeProveedor->text().trimmed().toLongLong(), EditHastaProveedor->text().trimmed().toLongLong(),
               TextoAFechaHoraDef(EditDesdeFPedido->text()),      TextoAFechaHoraDef(EditHastaFPedido->text())};
    const QStringList estados =
        PalabrasSituacion({QStringLiteral("Pendiente"), QStringLiteral("Terminado"), QStringLiteral("Anulado")});
    // One placeholder per state word: two words give " AND P.Estado IN (?,?)", and the loop below
    // appends the two values in the same order.
    sql += QStringLiteral(" AND P.Estado IN (") + QStringList(estados.size(), QStringLiteral("?")).join(u',') + u')';
    for (const QString& e : estados)
        Valores << e;
    if (!where.trimmed().isEmpty())
        sql += QStringLiteral(" AND ") + where;
    return sql;
}

// Works on the whole list of rows, so the totals are asked for in one call and not once per order.
// The order numbers are gathered first, the totals come back keyed by number, and the second loop
// writes them into each row.
void TfCCOMCPED::CalcularCamposFilas(QList<fw::dataset::TFila>& Filas)
{
    const bool enBase = ValoracionEnMonedaBase->isChecked();
    // The totals of every order read, at once.
    QList<int> numeros;
    for (const fw::dataset::TFila& fila : Filas)
        numeros << fila.at(cPedNumero).toInt();
    QHash<int, TTotalesPedidoC> totales;
    if (MDCompras)
        MDCompras->CalculaTotalesPedidos(numeros, enBase, totales);
    fw::db::TDbConnection* c = MDCompras ? MDCompras->Conexion() : nullptr;
    for (fw::dataset::TFila& fila : Filas) {
        // value() gives a default-built TTotalesPedidoC for an order without an entry, which is
        // also what every row gets when MDCompras is null.
        const TTotalesPedidoC t = totales.value(fila.at(cPedNumero).toInt());
        fila[cPedBase] = t.BaseImponible;
        fila[cPedTotal] = t.TotalPedido;
        // In the base currency all rows share one abbreviation, so the lookup by currency is
        // skipped.
        if (enBase) {
            fila[cPedAbreviatura] = TModuloDatos::AbreviaturaMonedaBase;
            continue;
        }
        const int moneda = fila.at(cPedMoneda).toInt();
        // One query per currency, not per order: 300 orders in two currencies need two. Without a
        // connection an empty text is stored, and it stays until SentenciaConsulta clears the
        // table.
        if (!fAbreviaturas.contains(moneda))
            fAbreviaturas.insert(
                moneda,
                c ? compras::Primero(*c, QStringLiteral("SELECT Abreviatura FROM MONEDA WHERE Codigo = ?"), {moneda})
                        .toString()
                  : QString());
        fila[cPedAbreviatura] = fAbreviaturas.value(moneda);
    }
}

// Serves Pendientes and Anulados. The states are part of the statement, so a change of box needs a
// new read.
void TfCCOMCPED::PendientesClick(QObject*)
{
    pbAplicarClick(nullptr);
}

// Serves Terminados and the valuation box. The amounts are worked out as rows are read, so
// changing the currency needs a new read too.
void TfCCOMCPED::TerminadosClick(QObject*)
{
    pbAplicarClick(nullptr);
}

void TfCCOMCPED::pbAccederA_IntroduccionPedidoClick(QObject* Sender)
{
    pbAccesoClick(Sender);
}

void TfCCOMCPED::VerDetalledePedidoClick(QObject*)
{
    VerDetalleLineasDocumento(QStringLiteral("LPEDIDOC"), QStringLiteral("NumeroPedido"), QStringLiteral("del Pedido"),
                              QStringLiteral("Fecha"));
}
