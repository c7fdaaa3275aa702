// The customer-order services.
#include "sales/TMDPedidos.h"

#include "data/ContextoDatos.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBQuery.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"
#include "sales/TMDFacturacion.h"
#include "sales/TotalesVentas.h"
#include "tools/TfGENEVDET.h"
#include "warehouse/EstadoPedidos.h"
#include "warehouse/TMDAlmacen.h"

// Serves customer orders through static calls that take an order, line or customer number and go
// to the database each time. The instance matters at creation, when missing tables and the
// parameter row are made; afterwards the methods get their connection from Conexion and their
// settings from Parametro. Totals come from the shared sales calculation and are copied into the
// order's own structure. States go through the service behind EstadoPedidos, except in
// PonerLineaPedidoPendiente, which writes LPEDIDO directly. The two detail windows only build a
// statement, its values and its columns for one common routine.
TMDPedidos* MDPedidos = nullptr;

namespace tmdPedidos {

// Handed to CrearTablasQueFalten at creation. Besides the order tables it names the series,
// address, currency, delivery-note and purchase tables that the queries below read, so a new query
// on another table may need its name here. CLIENTE is read below but is not in the list.
const char* const kTablasPedidosPed[] = {"PEDIDO", "LPEDIDO",  "PARAPEDI", "PARAFACT", "SERIE",   "DIRCCION",
                                      "MONEDA", "LALBARAN", "ALBARAN",  "LPEDIDOC", "PROVEEDR", "COBRO",
                                      "PROMCION", "COMPOPED"};

double NumeroPed(const QVariant& v)
{
    return fw::db::NumeroDeValor(v);
}

// Campo has to be the name of a column the detail statement selects, since the grid column is tied
// to the data by that name alone.
fw::ui::TColumn ColumnaDetalle(const char* Campo, const QString& Titulo, int Ancho)
{
    fw::ui::TColumn c;
    c.FieldName = QLatin1String(Campo);
    c.Title = Titulo;
    c.Width = Ancho;
    return c;
}

// The detail window over a statement with its values bound; a statement
// that cannot run is told and the window not shown.
void MostrarDetallePedido(const QString& Titulo, const QList<fw::ui::TColumn>& Columnas, const QString& Sql,
                    const QVariantList& Valores)
{
    if (!ModuloDatos)
        return;
    TfGENEVDET detalle;
    detalle.SetCaption(Titulo);
    detalle.SetColumnas(Columnas);
    // Both statements shown through this routine select a column called Cantidad; a new one should
    // do the same for the total to have something to add.
    detalle.CamposTotalizadores = QStringLiteral("Cantidad");
    detalle.QueryDetalle->SetSQLText(Sql);
    detalle.QueryDetalle->Params = Valores;
    // The query is opened in silence because the failure is told here, once, with a message of its
    // own.
    if (!ModuloDatos->EjecutarQuery(detalle.QueryDetalle, QStringLiteral("Open,Silencio"))) {
        MensajeAviso(QStringLiteral("¡Imposible ejecutar la sentencia SQL!"));
        return;
    }
    detalle.Mostrar(detalle.QueryDetalle);
}

} // namespace tmdPedidos

using namespace tmdPedidos;

// The parameter table is only configured here, not opened; ModuloDatosCreate opens it once the
// missing tables have been made. It is created with this module as its owner, so the destructor
// has nothing to release.
TMDPedidos::TMDPedidos(QObject* Owner) : TModuloDatosModulo(QStringLiteral("MDPedidos"), Owner)
{
    fParametros = new TZRBTable(this);
    fParametros->setObjectName(QStringLiteral("Parametros"));
    fParametros->SetDatabaseName(QStringLiteral("ZRBPDX"));
    fParametros->SetTableName(QStringLiteral("PARAPEDI"));
}

TMDPedidos::~TMDPedidos() = default;

TMDPedidos* TMDPedidos::CrearMDPedidos(QObject* Owner)
{
    return CrearInstancia(MDPedidos, Owner);
}

void TMDPedidos::ModuloDatosCreate(QObject*)
{
    if (!ModuloDatos)
        return;
    // Must come before AbrirParametros: PARAPEDI is itself in the list, and a new company would
    // otherwise have no parameter table to open.
    CrearTablasQueFalten(kTablasPedidosPed);
    // The parameter row is read where it is used; it is only made here.
    if (!AbrirParametros(fParametros))
        return;
    // The lambda only supplies the starting values of a row being created. "Series" starts as
    // "NO", which makes SiguienteNumeroPedido number all orders in one run until it is set to
    // "SI".
    CrearFilaParametros(fParametros, TFaltaParametros::SinFila1, [](TZRBTable& fila) {
        fila.FieldByName(QStringLiteral("SituacionPedido"))->SetAsString(QStringLiteral("Pendiente"));
        fila.FieldByName(QStringLiteral("Series"))->SetAsString(QStringLiteral("NO"));
        fila.FieldByName(QStringLiteral("AgregarPrecioAEspec"))->SetAsString(QStringLiteral("NO"));
        fila.FieldByName(QStringLiteral("CfgDescripcionPedido"))
            ->SetAsString(QStringLiteral("Descripcion+DescripcionAmpliada"));
    });
    fParametros->Close();
}

// Built on the first call and shared from then on, so the reference returned stays valid for the
// whole run.
const QStringList& TMDPedidos::EstadosLinea()
{
    static const QStringList estados{QStringLiteral("Previsto"), QStringLiteral("Pendiente"),
                                     QStringLiteral("Terminado"), QStringLiteral("Anulado")};
    return estados;
}

// Borrowed from the invoicing module, so orders and invoices work on the same connection. It may
// be null, and callers test it before use.
fw::db::TDbConnection* TMDPedidos::Conexion()
{
    return TMDFacturacion::Conexion();
}

// The column name is joined into the text because SQL can bind values but not names; Campo must
// therefore never come from user input. No connection and no row 1 both give an empty string, so a
// comparison with "SI" then reads as no.
QString TMDPedidos::Parametro(const QString& Campo)
{
    fw::db::TDbConnection* c = Conexion();
    QString valor;
    // The field name is one of the program's own.
    if (c)
        c->ReadRows(QStringLiteral("SELECT ") + Campo + QStringLiteral(" FROM PARAPEDI WHERE IdRegistro = 1"), {}, 1,
                    [&](const QVariant* v) { valor = v[0].toString().trimmed(); });
    return valor;
}

// ------------------------------------------------------------ totals and numbers

void TMDPedidos::CalculaTotalesPedido(int NumeroPedido, const QString& Opciones, TotalesPedido& Totales)
{
    // Cleared before any early return, so a caller reusing the structure cannot see the totals of
    // a previous order.
    Totales = TotalesPedido();
    fw::db::TDbConnection* c = Conexion();
    if (NumeroPedido == 0 || !c)
        return;
    fw::funciones::TTotalesVenta t;
    fw::funciones::fnTalven_CalculaTotalesPedido(fw::funciones::LectorConexion(*c), NumeroPedido, Opciones, t);
    Totales.ImporteDtoComercial = t.ImporteDtoComercial;
    Totales.ImporteDtoEspecial = t.ImporteDtoEspecial;
    Totales.ImporteDtoPPago = t.ImporteDtoPPago;
    Totales.ImporteRgoFinanciacion = t.ImporteRgoFinanciacion;
    Totales.Subtotal = t.Subtotal;
    Totales.BaseImponible = t.BaseImponible;
    Totales.Impuestos = t.Impuestos;
    // The calculation's result structure is shared with offers, hence the order total arriving in
    // TotalOferta.
    Totales.TotalPedido = t.TotalOferta;
    Totales.TotalPesoNeto = t.TotalPesoNeto;
    const double bases[] = {t.BaseImponible1, t.BaseImponible2, t.BaseImponible3};
    const double iva[] = {t.PorcentajeIVA1, t.PorcentajeIVA2, t.PorcentajeIVA3};
    const double importeIva[] = {t.ImporteIVA1, t.ImporteIVA2, t.ImporteIVA3};
    const double rgo[] = {t.PorcentajeRGO1, t.PorcentajeRGO2, t.PorcentajeRGO3};
    const double importeRgo[] = {t.ImporteRGO1, t.ImporteRGO2, t.ImporteRGO3};
    // The bands count from 1 in the order's arrays: band 1 comes from bases[0] and goes to
    // BaseImponibleIVA[1]. Index 0 and bands 4 to 10 keep the zeros set at the start.
    for (int i = 0; i < 3; ++i) {
        Totales.BaseImponibleIVA[i + 1] = bases[i];
        Totales.PorcentajeIVA[i + 1] = iva[i];
        Totales.ImporteIVA[i + 1] = importeIva[i];
        Totales.PorcentajeRgo[i + 1] = rgo[i];
        Totales.ImporteRgo[i + 1] = importeRgo[i];
    }
}

// Only reads the current maximum and reserves nothing: two calls with no order saved between them
// return the same number.
int TMDPedidos::SiguienteNumeroPedido(int CodigoSerie)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return Parametro(QStringLiteral("Series")) == QLatin1String("SI") ? -1 : 1;
    // Without series the code passed in is ignored. MAX over an empty table is null and gives 1; a
    // highest order of 250 gives 251.
    if (Parametro(QStringLiteral("Series")) != QLatin1String("SI")) {
        fw::db::TDbError error;
        const QVariant maximo = c->Scalar(QStringLiteral("SELECT MAX(NumeroRegistro) FROM PEDIDO"), {}, &error);
        return error.IsError() || maximo.isNull() ? 1 : static_cast<int>(NumeroPed(maximo)) + 1;
    }
    bool existe = false;
    // Nine digits is the widest number allowed and keeps the result within an int.
    int ancho = 9;
    c->ReadRows(QStringLiteral("SELECT Codigo, NumeroDigitos FROM SERIE WHERE Codigo = ?"), {CodigoSerie}, 2,
                [&](const QVariant* v) {
                    existe = true;
                    bool ok = false;
                    const int n = v[1].toString().trimmed().toInt(&ok);
                    // An empty, non-numeric or out-of-range width falls back to 9: "6" gives 6,
                    // while "3" and "12" both give 9.
                    ancho = ok && n >= 4 && n <= 9 ? n : 9;
                });
    if (!existe)
        return -1;
    const QString codigo = QString::number(CodigoSerie);
    // Padding with nine digits and then cutting gives the exact width whatever the length of the
    // code. Series 12 with width 6 covers 120000 to 129999; series 1 with width 4 covers 1000 to
    // 1999.
    const qlonglong desde = (codigo + QStringLiteral("000000000")).left(ancho).toLongLong();
    const qlonglong hasta = (codigo + QStringLiteral("999999999")).left(ancho).toLongLong();
    fw::db::TDbError error;
    // BETWEEN includes both ends and keeps the numbers of other series out of the maximum.
    const QVariant ultimo =
        c->Scalar(QStringLiteral("SELECT MAX(NumeroRegistro) FROM PEDIDO WHERE NumeroRegistro BETWEEN ? AND ?"),
                  {desde, hasta}, &error);
    if (error.IsError())
        return -1;
    // An empty series starts one above its lower end, so series 12 with width 6 begins at 120001;
    // with 120045 as the highest, the next is 120046.
    return static_cast<int>(ultimo.isNull() ? desde + 1 : static_cast<qlonglong>(NumeroPed(ultimo)) + 1);
}

// ------------------------------------------------------------ states

bool TMDPedidos::ActualizarEstadoPedido(int NumeroPedido)
{
    // EstadoPedidos may return null, which gives false here just as a failed update does.
    IEstadoPedidos* servicio = EstadoPedidos();
    return servicio && servicio->SetEstadoPedido(NumeroPedido);
}

// Order 0 stands for no order: nothing is written and the call succeeds without a warning.
bool TMDPedidos::PonerLineaPedidoPendiente(int NumeroPedido, int Linea)
{
    if (NumeroPedido == 0)
        return true;
    fw::db::TDbConnection* c = Conexion();
    if (c
        && c->Exec(QStringLiteral("UPDATE LPEDIDO SET Estado = 'Pendiente' WHERE NumeroRegistro = ? AND Linea = ?"),
                   {NumeroPedido, Linea})
               .Ok())
        return true;
    MensajeAviso(QStringLiteral("¡ El estado de la linea de pedido no ha sido asignado !"));
    return false;
}

bool TMDPedidos::ReabrirLineaPedidoPorAlbaran(int NumeroPedido, int Linea)
{
    IEstadoPedidos* servicio = EstadoPedidos();
    if (!servicio)
        return false;
    // The first attempt passes no transition, leaving the service to decide. Only a refusal marked
    // "Reintentar" in TextoError leads to the question; other failures end here, so TextoError
    // must be read before the service is called again.
    if (servicio->CambiarEstadoLineaPedido(NumeroPedido, Linea, QString()))
        return true;
    if (servicio->TextoError != QLatin1String("Reintentar"))
        return false;
    // "NO" is passed as the default answer, and anything other than an exact "SI" leaves the line
    // as it is.
    QString respuesta;
    MensajeConfirmacion(QStringLiteral("Por la modificación de la cantidad del albarán la Línea ") + QString::number(Linea)
                            + QStringLiteral(" del Pedido ") + QString::number(NumeroPedido)
                            + QStringLiteral(" que estaba en Terminado pasa a Pendiente ¿Desea continuar?"),
                        QStringLiteral("NO"), respuesta);
    if (respuesta != QLatin1String("SI"))
        return false;
    // The second attempt names the transition the user has just accepted, which the first one did
    // not carry.
    return servicio->CambiarEstadoLineaPedido(NumeroPedido, Linea, QStringLiteral("Terminado>Pendiente"));
}

void TMDPedidos::EstadoPedidoTexto(int NumeroPedido, QString& Texto)
{
    // Cleared first, so order 0 or an absent service leaves an empty text and not the caller's old
    // one.
    Texto.clear();
    IEstadoPedidos* servicio = EstadoPedidos();
    if (NumeroPedido == 0 || !servicio)
        return;
    // The delivery-note import of orders reads the same switch.
    const bool previstas =
        TMDFacturacion::Parametro(QStringLiteral("ServirPrevistoPorCantidad")) == QLatin1String("SI");
    servicio->EstadoPedido(NumeroPedido, previstas, Texto);
}

QString TMDPedidos::EstadoPedidoTexto(int NumeroPedido)
{
    QString texto;
    EstadoPedidoTexto(NumeroPedido, texto);
    return texto;
}

// ------------------------------------------------------------ customer

void TMDPedidos::DatosClientePedido(QObject*, fw::dataset::TDataSet* Tabla, int CodigoCliente)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c || !Tabla)
        return;
    // The names serve as columns of CLIENTE and as fields of the order, so each must exist in
    // both. Positions matter as well: 14 is TipoPortes and 16 is CodigoMoneda, both read by number
    // further down, so inserting a name before them means changing those indexes.
    static const char* const kCopiadosPed[] = {"DtoComercial", "DtoPPago",    "RgoFinanciacion", "CodigoTransporte",
                                            "CodigoFPago",  "CodigoAgente", "Nombre",          "RazonSocial",
                                            "Direccion",    "CodigoPostal", "Poblacion",       "Provincia",
                                            "Pais",         "CIF",          "TipoPortes",      "Incoterms",
                                            "CodigoMoneda"};
    QVariantList fila;
    QString sql = QStringLiteral("SELECT ");
    for (const char* campo : kCopiadosPed)
        sql += QLatin1String(campo) + QStringLiteral(", ");
    // Takes off the ", " left after the last column, which would make the statement invalid.
    sql.chop(2);
    c->ReadRows(sql + QStringLiteral(" FROM CLIENTE WHERE Codigo = ?"), {CodigoCliente}, int(std::size(kCopiadosPed)),
                [&](const QVariant* v) {
                    for (size_t i = 0; i < std::size(kCopiadosPed); ++i)
                        fila << v[i];
                });
    // The row is collected before the order is touched, so an unknown customer leaves every field
    // as it was.
    if (fila.isEmpty())
        return;
    Tabla->FieldByName(QStringLiteral("Fecha"))->SetAsDateTime(TModuloDatosModulo::Hoy());
    Tabla->FieldByName(QStringLiteral("CodigoCliente"))->SetAsInteger(CodigoCliente);
    for (size_t i = 0; i < std::size(kCopiadosPed); ++i)
        Tabla->FieldByName(QLatin1String(kCopiadosPed[i]))->SetValue(fila.at(int(i)));
    // Runs after the copy because it replaces the blank just written. The company's
    // TipoPortesVenta is used only if the general parameters are already open; otherwise the blank
    // stays.
    if (fila.at(14).toString().trimmed().isEmpty() && ModuloDatos && ModuloDatos->ParamGenerales
        && ModuloDatos->ParamGenerales->Active())
        if (const fw::dataset::TField* f = ModuloDatos->ParamGenerales->FindField(QStringLiteral("TipoPortesVenta")))
            Tabla->FieldByName(QStringLiteral("TipoPortes"))->SetAsString(f->AsString().trimmed());
    // Without the warehouse module both carriage percentages keep whatever the order already
    // holds.
    if (MDAlmacen) {
        Tabla->FieldByName(QStringLiteral("PorcentajeIVAPortes"))
            ->SetAsFloat(MDAlmacen->PorcentajeIVAPortes(CodigoCliente, QString()));
        Tabla->FieldByName(QStringLiteral("PorcentajeRgoPortes"))
            ->SetAsFloat(MDAlmacen->PorcentajeRgoPortes(CodigoCliente, QString()));
    }
    // A customer with no currency of its own buys in the company's base
    // currency, as in the order window.
    const int moneda = TMDAlmacen::MonedaDocumentoSocio(static_cast<int>(NumeroPed(fila.at(16))));
    // Overwrites the currency copied from the customer, and has to precede the rate so that both
    // belong to the same currency.
    Tabla->FieldByName(QStringLiteral("CodigoMoneda"))->SetAsInteger(moneda);
    bool leido = false;
    double cambio = 1;
    c->ReadRows(QStringLiteral("SELECT Cambio FROM MONEDA WHERE Codigo = ?"), {moneda}, 1, [&](const QVariant* v) {
        leido = true;
        cambio = NumeroPed(v[0]);
    });
    // A currency with no row in MONEDA gets a rate of 1. The record is not posted here.
    Tabla->FieldByName(QStringLiteral("Cambio"))->SetAsFloat(leido ? cambio : 1.0);
}

int TMDPedidos::DiasTransitoCliente(int CodigoCliente, const QString& CodigoDireccion)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return 0;
    const QVariant direccion =
        c->Scalar(QStringLiteral("SELECT DiasTransito FROM DIRCCION WHERE CodigoCliente = ? AND CodigoDireccion = ?"),
                  {CodigoCliente, CodigoDireccion});
    bool ok = false;
    const int dias = direccion.toString().trimmed().toInt(&ok);
    // Zero counts as not given: an address with 0 or blank days passes on to the customer's value,
    // while an address with 3 returns 3 without reading CLIENTE.
    if (ok && dias != 0)
        return dias;
    const int cliente =
        c->Scalar(QStringLiteral("SELECT DiasTransito FROM CLIENTE WHERE Codigo = ?"), {CodigoCliente})
            .toString()
            .trimmed()
            .toInt(&ok);
    // The second conversion has rewritten ok, so it now speaks for the customer's value; blank or
    // missing gives 0.
    return ok ? cliente : 0;
}

bool TMDPedidos::RangosPorLoteOptimoCliente(const QString& CodigoArticulo, int CodigoCliente)
{
    if (!MDAlmacen)
        return false;
    const TMDAlmacen::TEspecificacion e =
        MDAlmacen->MirarEspecificacionCliente(CodigoCliente, CodigoArticulo, QStringLiteral("RangosPorLoteOptimo"));
    // The result may be absent or an empty list, so both are tested before first(); anything but
    // "SI" counts as no.
    return e && !e->isEmpty() && e->first().toString().trimmed() == QLatin1String("SI");
}

// ------------------------------------------------------------ detail windows

void TMDPedidos::VerDetalledeCantidadEnviada(int NumeroPedido, int Linea, bool TodoElPedido)
{
    // The line condition and its value are added by the same flag, which must stay in step in both
    // places: one placeholder with one value for the whole order, two with two for a single line.
    // The caption names the line in either case.
    MostrarDetallePedido(QStringLiteral("Detalle de Albaranes del Registro/Línea: ") + QString::number(NumeroPedido) + u'/'
                       + QString::number(Linea),
                   {ColumnaDetalle("NumeroAlbaran", QStringLiteral("N.Albarán"), 53), ColumnaDetalle("Linea", QStringLiteral("Línea"), 33),
                    ColumnaDetalle("Fecha", QStringLiteral("Fecha"), 53), ColumnaDetalle("CodigoAlmacenSalida", QStringLiteral("AL"), 17),
                    ColumnaDetalle("Cantidad", QStringLiteral("Cantidad"), 47), ColumnaDetalle("NumeroLote", QStringLiteral("Lote"), 77),
                    ColumnaDetalle("NumeroFactura", QStringLiteral("N.Factura"), 51),
                    ColumnaDetalle("Version", QStringLiteral("Versión"), 40)},
                   QStringLiteral("SELECT T1.NumeroAlbaran, T1.Linea, T2.Fecha, T1.CodigoAlmacenSalida, T1.Cantidad, "
                                  "T1.NumeroLote, T1.NumeroFactura, T1.Version FROM LALBARAN T1 JOIN ALBARAN T2 ON "
                                  "T1.NumeroAlbaran = T2.NumeroAlbaran WHERE T1.NumeroRegistro = ?")
                       + (TodoElPedido ? QString() : QStringLiteral(" AND T1.LineaRegistro = ?")),
                   TodoElPedido ? QVariantList{NumeroPedido} : QVariantList{NumeroPedido, Linea});
}

void TMDPedidos::VerDetalledeCantidadPedidaaProveedor(int NumeroPedido, int Linea)
{
    MostrarDetallePedido(QStringLiteral("Detalle de Pedidos de Proveedor del Registro/Línea: ") + QString::number(NumeroPedido)
                       + u'/' + QString::number(Linea),
                   {ColumnaDetalle("NumeroPedido", QStringLiteral("N.Pedido"), 65), ColumnaDetalle("Linea", QStringLiteral("Línea"), 33),
                    ColumnaDetalle("Fecha", QStringLiteral("Fecha"), 65), ColumnaDetalle("Cantidad", QStringLiteral("Cantidad"), 50),
                    ColumnaDetalle("Version", QStringLiteral("Versión"), 50),
                    ColumnaDetalle("CodigoProveedor", QStringLiteral("C.Proveedor"), 70),
                    ColumnaDetalle("Nombre", QStringLiteral("Nombre"), 200)},
                   QStringLiteral("SELECT T1.NumeroPedido, T1.Linea, T1.Fecha, T1.Cantidad, T1.Version, "
                                  "T1.CodigoProveedor, T2.Nombre FROM LPEDIDOC T1 LEFT OUTER JOIN PROVEEDR T2 ON "
                                  "T1.CodigoProveedor = T2.Codigo WHERE T1.Destino = ?"),
                   {QStringLiteral("PC:") + QString::number(NumeroPedido) + u'/' + QString::number(Linea)});
}
