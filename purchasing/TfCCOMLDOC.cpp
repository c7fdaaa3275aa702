// The purchase-order printout.
#include "purchasing/TfCCOMLDOC.h"

#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "helpers/Referencias.h"
#include "helpers/Textos.h"
#include "platform/format/Regional.h"
#include "printing/TfVAZEROVE.h"
#include "purchasing/TMDCompras.h"
#include "warehouse/TMDAlmacen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <cmath>

namespace tfCcomLdoc {

// The same text is the entry offered in the NumeroCopias list, the one word ValidarSeleccion lets
// through beside the numbers, and the value RellenarCabecera compares with to take the supplier's
// own copies. The three must stay identical, so use the constant and not a second literal.
const QString kPorProveedor = QStringLiteral("Por Proveedor");

// A whole number typed, or nothing.
bool EnteroDe(const QString& Texto, int& Valor)
{
    // Blanks around the number are accepted, so " 12 " gives 12. An empty text, "3.5", "12a" or a
    // number too big for an int return false, and toInt then leaves Valor at 0 whatever it held
    // before.
    bool ok = false;
    Valor = Texto.trimmed().toInt(&ok);
    return ok;
}

// The default stands in for a text that is not a whole number, not for a zero: with a default of
// 1, "3" gives 3, "Por Proveedor" gives 1 and "0" stays 0.
int EnteroODefecto(const QString& Texto, int Defecto)
{
    int v = 0;
    return EnteroDe(Texto, v) ? v : Defecto;
}

// PEDIDOC is filtered with date-time values, so the typed date is turned into midnight of that day
// before it is bound. The result of the read is not looked at here; the two date fields are
// expected to have passed ValidarSeleccion.
QDateTime InicioDia(const QString& Texto)
{
    QDate fecha;
    fw::LeerFechaRegional(Texto.trimmed(), fecha);
    return QDateTime(fecha, QTime(0, 0));
}

// The text before the first "/" of a reference's document part, as a number.
int DocumentoReferencia(const QString& Referencia)
{
    // section returns the whole text when there is no "/", so a document part of "1234/2" and one
    // of "1234" both give 1234. A part that does not start with a whole number gives 0.
    QString doc;
    ParteReferencia(QStringLiteral("DOC"), Referencia, doc);
    return EnteroODefecto(doc.section(u'/', 0, 0), 0);
}

} // namespace tfCcomLdoc

// One selection for the whole program, handed out by reference: whoever wants the printout preset
// writes into it before the form reads it, and TomarPreseleccion clears it through the same
// reference.
TSeleccionInicialPedidos& SeleccionInicialPedidos()
{
    // Being a function's static, it is built at the first call, so it does not depend on the order
    // in which the program's globals are initialised.
    static TSeleccionInicialPedidos seleccion;
    return seleccion;
}

// The fields are created in the order they are declared here, each with its name, label and
// starting text. TomarPreseleccion, ValidarSeleccion and the filling methods use these pointers
// without testing them for null, so a field must be assigned here before any of them can run.
TfCCOMLDOC::TfCCOMLDOC(QWidget* Parent)
    : TfListadoDocumentoCompras(QStringLiteral("fCCOMLDOC"), Titulo(), QStringLiteral("Pedido Proveedor"), Parent)
{
    // The starting limits, 0 to 999999999 for orders and suppliers and the first to the last day
    // of the year for the dates, make a wide selection that the user narrows down.
    DesdeNumeroPedido = AgregarCampo("DesdeNumeroPedido", QStringLiteral("Desde Nº Pedido"), QStringLiteral("0"), 9);
    HastaNumeroPedido = AgregarCampo("HastaNumeroPedido", QStringLiteral("Hasta"), QStringLiteral("999999999"), 9);
    LineasAImprimir = AgregarCampo("LineasAImprimir", QStringLiteral("Líneas a Imprimir"), QStringLiteral("Todas"), 0);
    DesdeProveedor = AgregarCampo("DesdeProveedor", QStringLiteral("Desde Proveedor"), QStringLiteral("0"), 9);
    HastaProveedor = AgregarCampo("HastaProveedor", QStringLiteral("Hasta"), QStringLiteral("999999999"), 9);
    DesdeFecha = AgregarCampo("DesdeFecha", QStringLiteral("Desde Fecha"), PrimerDiaAnio(), 10);
    HastaFecha = AgregarCampo("HastaFecha", QStringLiteral("Hasta"), UltimoDiaAnio(), 10);
    NumeroCopias = AgregarLista("NumeroCopias", QStringLiteral("Número Copias"), {tfCcomLdoc::kPorProveedor}, true);
    ListarPedidosValorados = AgregarOpcion("ListarPedidosValorados", QStringLiteral("Listar Pedidos Valorados"), true);
    ListarPedidosValoradosDependiendoProveedor =
        AgregarOpcion("ListarPedidosValoradosDependiendoProveedor",
                      QStringLiteral("Listar Pedidos Valorados dependiendo del Proveedor"), true);
    // clicked comes from the user's action on the box and not from setChecked, so code that
    // changes ListarPedidosValorados must call ListarPedidosValoradosClick itself to keep the
    // dependent box in step.
    connect(ListarPedidosValorados, &QCheckBox::clicked, this, [this] { ListarPedidosValoradosClick(); });
    // Kept last, once the fields and the connection exist, because the overrides of this class
    // that the base may call work on those fields.
    FormCreate();
}

// Copies the shared preset into the fields and then spends it, so that the next time the form is
// opened it starts from its own default limits.
void TfCCOMLDOC::TomarPreseleccion()
{
    TSeleccionInicialPedidos& p = SeleccionInicialPedidos();
    // The order range decides whether there is a preset: with both ends at 0 the supplier, the
    // dates and the lines are ignored even if they were filled in. A caller that wants to preset
    // just a supplier must also give a range of orders.
    if (p.DesdeNumeroPedido == 0 && p.HastaNumeroPedido == 0)
        return;
    DesdeNumeroPedido->setText(QString::number(p.DesdeNumeroPedido));
    HastaNumeroPedido->setText(QString::number(p.HastaNumeroPedido));
    LineasAImprimir->setText(p.LineasAImprimir);
    DesdeFecha->setText(TextoFecha(p.DesdeFecha));
    HastaFecha->setText(TextoFecha(p.HastaFecha));
    DesdeProveedor->setText(QString::number(p.DesdeProveedor));
    HastaProveedor->setText(QString::number(p.HastaProveedor));
    // Zeroing both ends is what marks the preset as used. The dates and suppliers can keep their
    // old values because the test above never reaches them, while the lines go back to "Todas" so
    // that a later preset which sets no lines does not inherit a choice made for another order.
    p.DesdeNumeroPedido = 0;
    p.HastaNumeroPedido = 0;
    p.LineasAImprimir = QStringLiteral("Todas");
}

// The second option refines the first, so it makes no sense alone: unticking
// ListarPedidosValorados disables it and unticks it too. Ticking the first again enables the
// second but leaves it unticked, and the user has to choose it anew.
void TfCCOMLDOC::ListarPedidosValoradosClick(QObject*)
{
    const bool valorados = ListarPedidosValorados->isChecked();
    ListarPedidosValoradosDependiendoProveedor->setEnabled(valorados);
    if (!valorados)
        ListarPedidosValoradosDependiendoProveedor->setChecked(false);
}

// Parses the text of LineasAImprimir. True with an empty list means every line of the order; true
// with numbers means just those; false means the text cannot be used, and Lineas may then hold the
// numbers read before the bad one. For instance "1, 3" gives 1 and 3, "todas" gives an empty list,
// and "1,a" gives false.
bool TfCCOMLDOC::LineasSeleccionadas(const QString& Texto, QList<int>& Lineas)
{
    Lineas.clear();
    const QString t = Texto.trimmed();
    if (t.isEmpty() || t.compare(QLatin1String("Todas"), Qt::CaseInsensitive) == 0)
        return true;
    // Reading ends at the first empty item, so a trailing comma does no harm: "2,5," gives 2 and
    // 5. What follows an empty item is not read, so "2,,5" gives 2 alone.
    for (const QString& item : t.split(u',')) {
        if (item.trimmed().isEmpty())
            break;
        int linea = 0;
        // Only whole numbers reach the statement, and they go bound.
        if (!tfCcomLdoc::EnteroDe(item, linea))
            return false;
        Lineas << linea;
    }
    return true;
}

// Checks run from the limits to the lines and then the copies, and the first that fails stops the
// rest, so the user gets one message at a time. The filling code later converts these same texts
// without checking them again.
bool TfCCOMLDOC::ValidarSeleccion()
{
    if (!ValidarLimites({{DesdeNumeroPedido, "Desde Nº Pedido"},
                         {HastaNumeroPedido, "Hasta Nº Pedido"},
                         {DesdeProveedor, "Desde Proveedor"},
                         {HastaProveedor, "Hasta Proveedor"},
                         {DesdeFecha, "Desde Fecha", true},
                         {HastaFecha, "Hasta Fecha", true}}))
        return false;
    // The numbers themselves are thrown away; the parse is done here for its verdict.
    // CondicionLineasAImprimir parses the text again when the statements are built.
    QList<int> lineas;
    if (!LineasSeleccionadas(LineasAImprimir->text(), lineas)) {
        MensajeAviso(QStringLiteral("¡El valor de Líneas a Imprimir es incorrecto! Repita por favor."));
        return false;
    }
    // Besides a number of copies, the supplier's choice is a valid text; RellenarCabecera resolves
    // it to a number for each order.
    return ValidarCopias(NumeroCopias, {tfCcomLdoc::kPorProveedor}, QStringLiteral("Número Copias"));
}

// Builds the extra condition on LPEDIDOC and appends its values to Valores, one for each marker.
// The values bind by position, so the caller must already have put in those of the markers that
// come before, and must join the condition right after them. With order 500 and "1,3" the text is
// " AND Linea IN (?, ?)" and the values are 500, 1, 3.
QString TfCCOMLDOC::CondicionLineasAImprimir(QVariantList& Valores) const
{
    QList<int> lineas;
    // An empty list must not reach the statement as "IN ()", which is not valid SQL in common
    // databases. No condition at all gives the meaning wanted, every line.
    if (!LineasSeleccionadas(LineasAImprimir->text(), lineas) || lineas.isEmpty())
        return QString();
    QStringList marcas;
    for (int l : lineas) {
        marcas << QStringLiteral("?");
        Valores << l;
    }
    return QStringLiteral(" AND Linea IN (") + marcas.join(QStringLiteral(", ")) + u')';
}

// ------------------------------------------------------------ the tables

const QList<TColumnaTemporal>& TfCCOMLDOC::ColumnasCabecera()
{
    // The names here are the contract with RellenarCabecera, which writes the columns by name:
    // renaming one means changing it there too, and in the templates that print it. Each entry
    // gives position, name, type, size and a flag that is set for NumeroPedido, the number that
    // tells one header from another.
    static const QList<TColumnaTemporal> c = {
        {1, "NumeroPedido", "ftInteger", 0, true},
        {2, "NumeroCopias", "ftSmallInt", 0, false},
        {3, "CodigoImpreso", "ftString", 20, false},
        {4, "FechaPedido", "ftDateTime", 0, false},
        {5, "CodigoProveedor", "ftInteger", 0, false},
        {6, "NombreProveedor", "ftString", 40, false},
        {7, "RazonSocialProveedor", "ftString", 40, false},
        {8, "DireccionProveedor", "ftString", 100, false},
        {9, "CodigoPostalProveedor", "ftString", 20, false},
        {10, "PoblacionProveedor", "ftString", 40, false},
        {11, "ProvinciaProveedor", "ftString", 40, false},
        {12, "PaisProveedor", "ftString", 40, false},
        {13, "Membrete", "ftMemo", 10, false},
        {14, "CIFProveedor", "ftString", 30, false},
        {15, "CodigoDireccionRecepcion", "ftString", 10, false},
        {16, "NombreRecepcion", "ftString", 40, false},
        {17, "RazonSocialRecepcion", "ftString", 40, false},
        {18, "DireccionRecepcion", "ftString", 100, false},
        {19, "CodigoPostalRecepcion", "ftString", 20, false},
        {20, "PoblacionRecepcion", "ftString", 40, false},
        {21, "ProvinciaRecepcion", "ftString", 40, false},
        {22, "PaisRecepcion", "ftString", 40, false},
        {23, "TelefonoRecepcion", "ftString", 30, false},
        {24, "FaxRecepcion", "ftString", 30, false},
        {25, "PersonaContactoRecepcion", "ftString", 40, false},
        {26, "CodigoFPago", "ftSmallInt", 0, false},
        {27, "DescripcionFPago", "ftString", 40, false},
        {28, "CodigoMoneda", "ftSmallInt", 0, false},
        {29, "DescripcionMoneda", "ftString", 40, false},
        {30, "AbreviaturaMoneda", "ftString", 5, false},
        {31, "Cambio", "ftFloat", 0, false},
        {32, "CodigoTransporte", "ftFloat", 0, false},
        {33, "NombreTransporte", "ftString", 40, false},
        {34, "TipoPortes", "ftString", 10, false},
        {35, "Incoterms", "ftString", 40, false},
        {36, "EstadoGlobal", "ftString", 10, false},
        {37, "DtoPPago", "ftFloat", 0, false},
        {38, "ImporteDtoPPago", "ftFloat", 0, false},
        {39, "RgoFinanciacion", "ftFloat", 0, false},
        {40, "ImporteRgoFinanciacion", "ftFloat", 0, false},
        {41, "DtoComercial", "ftFloat", 0, false},
        {42, "ImporteDtoComercial", "ftFloat", 0, false},
        {43, "DtoEspecial", "ftFloat", 0, false},
        {44, "ImporteDtoEspecial", "ftFloat", 0, false},
        {45, "ImporteAnticipo", "ftFloat", 0, false},
        {46, "Subtotal", "ftFloat", 0, false},
        {47, "BaseImponible", "ftFloat", 0, false},
        {48, "Impuestos", "ftFloat", 0, false},
        {49, "TotalPedido", "ftFloat", 0, false},
        {50, "Observaciones", "ftMemo", 10, false},
        {51, "TipoPedido", "ftString", 15, false},
        {52, "RealizadoPor", "ftSmallInt", 0, false},
        {53, "NombreRealizadoPor", "ftString", 40, false},
        {54, "AprobadoPor", "ftSmallInt", 0, false},
        {55, "NombreAprobadoPor", "ftString", 40, false},
        {56, "DiaPago1", "ftSmallInt", 0, false},
        {57, "DiaPago2", "ftSmallInt", 0, false},
        {58, "DiaPago3", "ftSmallInt", 0, false},
        {59, "EjercicioPedido", "ftSmallInt", 0, false},
        {60, "PrimerNumeroOrden", "ftInteger", 0, false},
        {61, "Revision", "ftString", 10, false},
        {62, "RegistradoPor", "ftSmallInt", 0, false},
        {63, "NombreRegistradoPor", "ftString", 40, false},
        {64, "UrlVuRA", "ftString", 255, false},
    };
    return c;
}

// The flag is set for NumeroPedido, Linea and LineaMemo. RellenarLineas keeps that trio different
// for each row by numbering Linea from 1 within the order and leaving LineaMemo at 0. The
// positions go from 32 to 34, so do not take the position for an index into the list.
const QList<TColumnaTemporal>& TfCCOMLDOC::ColumnasLineas()
{
    // Version takes the width of the order line's own column.
    static const QList<TColumnaTemporal> c = {
        {1, "NumeroPedido", "ftInteger", 0, true},
        {2, "Linea", "ftSmallint", 0, true},
        {3, "LineaMemo", "ftSmallint", 0, true},
        {4, "CodigoArticulo", "ftString", 30, false},
        {5, "Version", "ftString", 20, false},
        {6, "CodigoAlternativo", "ftString", 30, false},
        {7, "CodigoAlternativo2", "ftString", 30, false},
        {8, "Descripcion", "ftMemo", 10, false},
        {9, "Cantidad", "ftFloat", 0, false},
        {10, "Precio", "ftFloat", 0, false},
        {11, "Dto1", "ftFloat", 0, false},
        {12, "Dto2", "ftFloat", 0, false},
        {13, "Dto3", "ftFloat", 0, false},
        {14, "Importe", "ftFloat", 0, false},
        {15, "PrecioNeto", "ftFloat", 0, false},
        {16, "FechaEntrega", "ftDateTime", 0, false},
        {17, "PorcentajeIVA", "ftFloat", 0, false},
        {18, "PorcentajeRgo", "ftFloat", 0, false},
        {19, "Estado", "ftString", 10, false},
        {20, "Destino", "ftString", 50, false},
        {21, "LineaPedido", "ftSmallint", 0, false},
        {22, "DescripcionAmpliada", "ftMemo", 10, false},
        {23, "UnidadMedida", "ftString", 5, false},
        {24, "NumeroOrden", "ftInteger", 0, false},
        {25, "NumeroSecuencia", "ftInteger", 0, false},
        {26, "Unidad", "ftString", 10, false},
        {27, "CodigoEnvaseInterno", "ftString", 30, false},
        {28, "NumeroBultos", "ftFloat", 0, false},
        {29, "CodigoArticuloSub", "ftString", 30, false},
        {30, "CodigoRuta", "ftString", 20, false},
        {31, "NumeroOperacion", "ftInteger", 0, false},
        {32, "CodigoProveedor", "ftInteger", 0, false},
        {34, "Cantidad2", "ftFloat", 0, false},
    };
    return c;
}

QString TfCCOMLDOC::DefinicionCabecera() const
{
    return Definicion(QStringLiteral("Tabla Temporal"), ColumnasCabecera());
}

QString TfCCOMLDOC::DefinicionLineas() const
{
    return Definicion(QStringLiteral("Tabla Temporal 1"), ColumnasLineas());
}

// ------------------------------------------------------------ filling

void TfCCOMLDOC::RellenarCabeceras(TfVAZEROVE& Impresion)
{
    // These two settings hold for the whole run, so they are read once, before the first order.
    // RellenarLineas depends on both: fComposicion goes into each description and
    // fUnidadAlternativa decides which unit of measure is shown.
    fComposicion =
        Fila({QStringLiteral("CfgDescripcionPedidoC")}, QStringLiteral("FROM PARACCOM ORDER BY IdRegistro LIMIT 1"), {})
            .Texto(QStringLiteral("CfgDescripcionPedidoC"));
    // The setting counts as on just when it is exactly "SI"; any other text leaves the article's
    // normal unit in use.
    fUnidadAlternativa =
        Fila({QStringLiteral("CantidadUdAltCompra")}, QStringLiteral("FROM PARAGENE ORDER BY IdRegistro LIMIT 1"), {})
            .Texto(QStringLiteral("CantidadUdAltCompra"))
        == QLatin1String("SI");
    // Both ends of the three ranges are included, and the six values must stay in the order of the
    // markers. toInt turns a text it cannot read into 0, so this counts on the limits having been
    // validated before.
    const QList<TFilaCompras> pedidos =
        Filas({QStringLiteral("NumeroPedido"),
               QStringLiteral("Fecha"),
               QStringLiteral("CodigoProveedor"),
               QStringLiteral("Nombre"),
               QStringLiteral("RazonSocial"),
               QStringLiteral("Direccion"),
               QStringLiteral("CodigoPostal"),
               QStringLiteral("Poblacion"),
               QStringLiteral("Provincia"),
               QStringLiteral("Pais"),
               QStringLiteral("CodigoDireccionRecepcion"),
               QStringLiteral("CodigoFPago"),
               QStringLiteral("CodigoMoneda"),
               QStringLiteral("Cambio"),
               QStringLiteral("CodigoTransporte"),
               QStringLiteral("TipoPortes"),
               QStringLiteral("Incoterms"),
               QStringLiteral("Estado"),
               QStringLiteral("DtoPPago"),
               QStringLiteral("RgoFinanciacion"),
               QStringLiteral("DtoComercial"),
               QStringLiteral("DtoEspecial"),
               QStringLiteral("ImporteAnticipo"),
               QStringLiteral("Observaciones"),
               QStringLiteral("TipoPedido"),
               QStringLiteral("Revision")},
              QStringLiteral("FROM PEDIDOC WHERE NumeroPedido BETWEEN ? AND ? AND CodigoProveedor BETWEEN ? AND ? AND "
                             "Fecha BETWEEN ? AND ? ORDER BY NumeroPedido"),
              {DesdeNumeroPedido->text().trimmed().toInt(), HastaNumeroPedido->text().trimmed().toInt(),
               DesdeProveedor->text().trimmed().toInt(), HastaProveedor->text().trimmed().toInt(),
               tfCcomLdoc::InicioDia(DesdeFecha->text()), tfCcomLdoc::InicioDia(HastaFecha->text())});
    TZRBTable& cabecera = *Impresion.Temporal;
    // Each order is written whole before the next: its header is posted first and then its lines.
    // Valorado is worked out while the header is filled and passed on to the lines, so that header
    // and lines agree on whether prices are shown.
    for (const TFilaCompras& pedido : pedidos) {
        // Cancelling takes effect between orders, so an order already begun gets its header and
        // its lines, and those written before stay in the tables.
        if (ListadoCanceladoAhora())
            break;
        cabecera.Append();
        bool valorado = false;
        RellenarCabecera(cabecera, pedido, valorado);
        cabecera.Post();
        RellenarLineas(*Impresion.LTemporal, pedido, valorado);
    }
}

// Fills the record that RellenarCabeceras has just appended and will post afterwards, so it must
// neither append nor post. Columns can be written twice on purpose: a general value goes first and
// a more specific one replaces it, as with the copies and the payment days. Valorado is an output
// for RellenarLineas.
void TfCCOMLDOC::RellenarCabecera(TZRBTable& Cabecera, const TFilaCompras& Pedido, bool& Valorado)
{
    const int numero = Pedido.Entero(QStringLiteral("NumeroPedido"));
    const int proveedor = Pedido.Entero(QStringLiteral("CodigoProveedor"));
    auto poner = [&Cabecera](const char* Campo, const QVariant& Valor) {
        Asignar(Cabecera, QLatin1String(Campo), Valor);
    };
    poner("NumeroPedido", numero);
    poner("Revision", Pedido.Valor(QStringLiteral("Revision")));
    poner("FechaPedido", Pedido.Valor(QStringLiteral("Fecha")));
    poner("CodigoProveedor", proveedor);
    // Pairs of printout column and PEDIDOC column. Name and address come from the order itself and
    // not from the supplier's record, so the printout shows what was stored with the order.
    static const char* const kDireccion[][2] = {{"NombreProveedor", "Nombre"},
                                                {"RazonSocialProveedor", "RazonSocial"},
                                                {"DireccionProveedor", "Direccion"},
                                                {"CodigoPostalProveedor", "CodigoPostal"},
                                                {"PoblacionProveedor", "Poblacion"},
                                                {"ProvinciaProveedor", "Provincia"},
                                                {"PaisProveedor", "Pais"}};
    for (const auto& d : kDireccion)
        poner(d[0], Pedido.Valor(QLatin1String(d[1])));

    // The address block, with the company's line-break character made one.
    poner("Membrete", Membrete(Pedido));

    const QString textoCopias = NumeroCopias->currentText();
    // First value, good when a number was typed: "3" gives 3. "Por Proveedor" is no number and
    // gives 1, which remains if the supplier is not found or has no copies above 0; otherwise the
    // supplier's figure replaces it further down.
    poner("NumeroCopias", tfCcomLdoc::EnteroODefecto(textoCopias, 1));
    const TFilaCompras parametros =
        Fila({QStringLiteral("DiaPago1"), QStringLiteral("DiaPago2"), QStringLiteral("DiaPago3")},
             QStringLiteral("FROM PARACCOM ORDER BY IdRegistro LIMIT 1"), {});
    // The company's payment days serve when the supplier has no record. If it has one, its three
    // days replace these as a set, even where they are 0, so the two sources are never mixed.
    for (const char* dia : {"DiaPago1", "DiaPago2", "DiaPago3"})
        poner(dia, parametros.Entero(QLatin1String(dia)));

    // The member outlives the order, so without this the answer of one supplier would carry over
    // to the next order when that one gives none.
    fPedidoValoradoProveedor.clear();
    const TFilaCompras prov = Fila({QStringLiteral("Codigo"), QStringLiteral("CIF"), QStringLiteral("NumeroCopias"),
                                    QStringLiteral("Instrucciones"), QStringLiteral("DiaPago1"),
                                    QStringLiteral("DiaPago2"), QStringLiteral("DiaPago3")},
                                   QStringLiteral("FROM PROVEEDR WHERE Codigo = ?"), {proveedor});
    // Contiene on a requested column is used throughout as the test that the query found a row.
    // Without a supplier record CIFProveedor and CodigoImpreso are left unwritten and the values
    // set above stand.
    if (prov.Contiene(QStringLiteral("Codigo"))) {
        poner("CIFProveedor", prov.Valor(QStringLiteral("CIF")));
        if (textoCopias == tfCcomLdoc::kPorProveedor && prov.Entero(QStringLiteral("NumeroCopias")) > 0)
            poner("NumeroCopias", prov.Entero(QStringLiteral("NumeroCopias")));
        // Instrucciones holds several named parameters in one text; ValorParametro picks out the
        // template, the mail template and the choice of priced orders by name.
        const QString instrucciones = prov.Texto(QStringLiteral("Instrucciones"));
        QString impreso;
        ValorParametro(QStringLiteral("ImpresoPedidoProveedor"), instrucciones, impreso);
        // A PDF is mostly what goes by mail: the supplier's mail template
        // wins, even an empty one.
        if (ImpresoraIncondicional.left(3).compare(QLatin1String("PDF"), Qt::CaseInsensitive) == 0)
            ValorParametro(QStringLiteral("ImpresoPedidoProveedorEMail"), instrucciones, impreso);
        poner("CodigoImpreso", impreso);
        for (const char* dia : {"DiaPago1", "DiaPago2", "DiaPago3"})
            poner(dia, prov.Entero(QLatin1String(dia)));
        // The supplier's preference is read just when the user asked for it. Otherwise the text
        // stays empty and the form's own option decides below.
        if (ListarPedidosValoradosDependiendoProveedor->isChecked())
            ValorParametro(QStringLiteral("PedidosValorados"), instrucciones, fPedidoValoradoProveedor);
    }
    if (fPedidoValoradoProveedor.isEmpty())
        fPedidoValoradoProveedor = ListarPedidosValorados->isChecked() ? QStringLiteral("SI") : QStringLiteral("NO");
    // Both must agree. With the two boxes ticked, a supplier whose parameter says "NO" gets no
    // prices, one with "SI" gets them, and one without the parameter gets them through the
    // fallback above. A supplier's "SI" cannot bring prices back when ListarPedidosValorados is
    // unticked.
    Valorado = ListarPedidosValorados->isChecked() && fPedidoValoradoProveedor == QLatin1String("SI");

    const QString direccion = Pedido.Texto(QStringLiteral("CodigoDireccionRecepcion"));
    poner("CodigoDireccionRecepcion", direccion);
    static const char* const kRecepcion[][2] = {{"NombreRecepcion", "Nombre"},
                                                {"RazonSocialRecepcion", "RazonSocial"},
                                                {"DireccionRecepcion", "Direccion"},
                                                {"CodigoPostalRecepcion", "CodigoPostal"},
                                                {"PoblacionRecepcion", "Poblacion"},
                                                {"ProvinciaRecepcion", "Provincia"},
                                                {"PaisRecepcion", "Pais"},
                                                {"TelefonoRecepcion", "Telefono"},
                                                {"FaxRecepcion", "Fax"},
                                                {"PersonaContactoRecepcion", "PersonaContacto"}};
    // The column list is taken from the same pairs used to copy the result, so a pair added to the
    // table is both asked for and written without further changes.
    QStringList camposRecepcion;
    for (const auto& r : kRecepcion)
        camposRecepcion << QLatin1String(r[1]);
    const TFilaCompras recepcion = Fila(camposRecepcion, QStringLiteral("FROM DIRRECEP WHERE Codigo = ?"), {direccion});
    if (recepcion.Contiene(QStringLiteral("Nombre"))) {
        for (const auto& r : kRecepcion)
            poner(r[0], recepcion.Valor(QLatin1String(r[1])));
    } else {
        // An order without a reception address of its own is delivered to
        // the company: its address goes under "Entregar en:", never the
        // supplier's.
        static const char* const kEmpresa[][2] = {{"NombreRecepcion", "RazonSocial"},
                                                  {"RazonSocialRecepcion", "RazonSocial"},
                                                  {"DireccionRecepcion", "Direccion"},
                                                  {"CodigoPostalRecepcion", "CodigoPostal"},
                                                  {"PoblacionRecepcion", "Poblacion"},
                                                  {"ProvinciaRecepcion", "Provincia"},
                                                  {"TelefonoRecepcion", "Telefono"},
                                                  {"FaxRecepcion", "FAX"},
                                                  {"PersonaContactoRecepcion", "PersonaContacto"}};
        // RazonSocial feeds two printout columns, so repeated names are dropped: the nine pairs
        // ask for eight columns, and the loop after the query still writes all nine.
        QStringList camposEmpresa;
        for (const auto& e : kEmpresa)
            if (!camposEmpresa.contains(QLatin1String(e[1])))
                camposEmpresa << QLatin1String(e[1]);
        const TFilaCompras empresa =
            Fila(camposEmpresa, QStringLiteral("FROM PARAGENE ORDER BY IdRegistro LIMIT 1"), {});
        for (const auto& e : kEmpresa)
            poner(e[0], empresa.Valor(QLatin1String(e[1])));
    }

    poner("CodigoFPago", Pedido.Valor(QStringLiteral("CodigoFPago")));
    poner("CodigoMoneda", Pedido.Valor(QStringLiteral("CodigoMoneda")));
    poner("Cambio", Pedido.Valor(QStringLiteral("Cambio")));
    poner("CodigoTransporte", Pedido.Valor(QStringLiteral("CodigoTransporte")));
    AsignarDescripcionesCodigos(Cabecera, Pedido);
    poner("TipoPortes", Pedido.Valor(QStringLiteral("TipoPortes")));
    poner("Incoterms", Pedido.Valor(QStringLiteral("Incoterms")));
    poner("EstadoGlobal", Pedido.Valor(QStringLiteral("Estado")));
    poner("TipoPedido", Pedido.Valor(QStringLiteral("TipoPedido")));
    poner("Observaciones", Pedido.Valor(QStringLiteral("Observaciones")));

    AsignarResponsabilidad(Cabecera, QStringLiteral("PEDIDOC"), numero,
                           {QStringLiteral("RealizadoPor"), QStringLiteral("AprobadoPor"),
                            QStringLiteral("NombreRealizadoPor"), QStringLiteral("NombreAprobadoPor"),
                            QStringLiteral("RegistradoPor"), QStringLiteral("NombreRegistradoPor")});

    // Amounts are written just for a priced order. In the others these columns are left untouched,
    // so an unpriced printout has no figures in its data and does not rely on the template to hide
    // them.
    if (Valorado) {
        for (const char* c : {"DtoPPago", "RgoFinanciacion", "DtoComercial", "DtoEspecial", "ImporteAnticipo"})
            poner(c, Pedido.Valor(QLatin1String(c)));
        // The totals are calculated by the purchasing module and not added up here. Without the
        // module the percentages and the advance copied above are still written, but the amounts
        // and totals are not.
        if (MDCompras) {
            TTotalesPedidoC t;
            MDCompras->CalculaTotalesPedido(numero, false, t);
            poner("ImporteDtoComercial", t.ImporteDtoComercial);
            poner("ImporteDtoEspecial", t.ImporteDtoEspecial);
            poner("ImporteDtoPPago", t.ImporteDtoPPago);
            poner("ImporteRgoFinanciacion", t.ImporteRgoFinanciacion);
            poner("Subtotal", t.Subtotal);
            poner("BaseImponible", t.BaseImponible);
            poner("Impuestos", t.Impuestos);
            poner("TotalPedido", t.TotalPedido);
        }
    }

    const QDateTime fecha = Pedido.Fecha(QStringLiteral("Fecha"));
    // An order without a valid date leaves EjercicioPedido unwritten, since there is no year to
    // take.
    if (fecha.isValid())
        poner("EjercicioPedido", fecha.date().year());
    QVariantList valores{numero};
    const QString condicion = CondicionLineasAImprimir(valores);
    const TFilaCompras primera = Fila({QStringLiteral("CodigoArticulo"), QStringLiteral("Destino")},
                                      QStringLiteral("FROM LPEDIDOC WHERE NumeroPedido = ?") + condicion
                                          + QStringLiteral(" ORDER BY Linea LIMIT 1"),
                                      valores);
    const QString articulo = primera.Texto(QStringLiteral("CodigoArticulo"));
    const QString destino = primera.Texto(QStringLiteral("Destino"));
    // The article is looked at first: if it refers to an OF, the number is that part of the
    // reference. Failing that, a destination of type UC or UE gives the number before the "/" of
    // its document. In any other case PrimerNumeroOrden is left unwritten.
    if (EsReferenciaOF(articulo)) {
        QString of;
        ParteReferencia(QStringLiteral("OF"), articulo, of);
        poner("PrimerNumeroOrden", tfCcomLdoc::EnteroODefecto(of, 0));
    } else if (EsReferenciaUC(destino) || EsReferenciaUE(destino)) {
        poner("PrimerNumeroOrden", tfCcomLdoc::DocumentoReferencia(destino));
    }

    // The transport document of the order and its PDF's address; "null"
    // tells the template there is none.
    const TFilaCompras documento =
        Fila({QStringLiteral("NumeroDocumento")},
             QStringLiteral("FROM LDECA WHERE TipoDocumentoAux = ? AND NumeroDocumentoAux = ? ORDER BY "
                            "NumeroDocumento LIMIT 1"),
             {QStringLiteral("Compras"), numero});
    if (documento.Contiene(QStringLiteral("NumeroDocumento")))
        poner("UrlVuRA", Fila({QStringLiteral("Ubicacion")},
                              QStringLiteral("FROM VARUZUZO WHERE NombreTabla = ? AND Nombre = ? AND ClaveTabla = ?"),
                              {QStringLiteral("VURA"), QStringLiteral("pdfURL"),
                               documento.Texto(QStringLiteral("NumeroDocumento"))})
                             .Valor(QStringLiteral("Ubicacion")));
    else
        poner("UrlVuRA", QStringLiteral("null"));
}

// Adds the chosen lines of one order to the lines table, in the order of Linea. A line's unit,
// alternative code and range can come from several places, so the order of the writes below is
// part of the result: a later write to the same column wins.
void TfCCOMLDOC::RellenarLineas(TZRBTable& Lineas, const TFilaCompras& Pedido, bool Valorado)
{
    const int numero = Pedido.Entero(QStringLiteral("NumeroPedido"));
    const int proveedor = Pedido.Entero(QStringLiteral("CodigoProveedor"));
    QVariantList valores{numero};
    // The same condition as in the header's query for the first line, which keeps
    // PrimerNumeroOrden in agreement with the first line printed.
    const QString condicion = CondicionLineasAImprimir(valores);
    const QList<TFilaCompras> filas =
        Filas({QStringLiteral("Linea"), QStringLiteral("CodigoArticulo"), QStringLiteral("Version"),
               QStringLiteral("CodigoProveedor"), QStringLiteral("Descripcion"), QStringLiteral("DescripcionAmpliada"),
               QStringLiteral("Cantidad"), QStringLiteral("Cantidad2"), QStringLiteral("Precio"),
               QStringLiteral("Dto1"), QStringLiteral("Dto2"), QStringLiteral("Dto3"), QStringLiteral("Importe"),
               QStringLiteral("PorcentajeIVA"), QStringLiteral("PorcentajeRgo"), QStringLiteral("FechaEntrega"),
               QStringLiteral("Estado"), QStringLiteral("Destino")},
              QStringLiteral("FROM LPEDIDOC WHERE NumeroPedido = ?") + condicion + QStringLiteral(" ORDER BY Linea"),
              valores);
    int contador = 1;
    for (const TFilaCompras& l : filas) {
        auto poner = [&Lineas](const char* Campo, const QVariant& Valor) {
            Asignar(Lineas, QLatin1String(Campo), Valor);
        };
        Lineas.Append();
        poner("NumeroPedido", numero);
        poner("Linea", contador);
        poner("LineaMemo", 0);
        const QString articulo = l.Texto(QStringLiteral("CodigoArticulo"));
        const QString destino = l.Texto(QStringLiteral("Destino"));
        const double cantidad = l.Real(QStringLiteral("Cantidad"));
        poner("CodigoArticulo", articulo);
        poner("Version", l.Valor(QStringLiteral("Version")));
        poner("CodigoProveedor", l.Valor(QStringLiteral("CodigoProveedor")));
        // Filled from the operation or from the article, depending on the branch taken, and used
        // for the description further down. It stays empty for a UC or UE destination and when the
        // lookup finds nothing.
        QString gama;
        // Three kinds of line: work on an operation of an OF, a purchase for a UC or UE
        // destination, and an ordinary article. The article's reference is tested before the
        // destination, so a line with both is treated as an operation.
        if (articulo.contains(QLatin1String("OF:"))) {
            QString of, sec;
            ParteReferencia(QStringLiteral("OF"), articulo, of);
            ParteReferencia(QStringLiteral("SEC"), articulo, sec);
            // Both start at 0 and are still 0 if their part is not a number. The column is then
            // not written, but the lookup of the operation goes on with that 0.
            int orden = 0, secuencia = 0;
            if (tfCcomLdoc::EnteroDe(of, orden))
                poner("NumeroOrden", orden);
            if (tfCcomLdoc::EnteroDe(sec, secuencia))
                poner("NumeroSecuencia", secuencia);
            const TFilaCompras operacion = Fila(
                {QStringLiteral("CodigoGama"), QStringLiteral("CodigoComponente"), QStringLiteral("NumeroOperacion")},
                QStringLiteral("FROM OORDEN WHERE NumeroOrden = ? AND NumeroSecuencia = ?"), {orden, secuencia});
            if (operacion.Contiene(QStringLiteral("CodigoComponente"))) {
                gama = operacion.Texto(QStringLiteral("CodigoGama"));
                const QString componente = operacion.Texto(QStringLiteral("CodigoComponente"));
                const QString ruta =
                    Fila({QStringLiteral("CodigoRuta")}, QStringLiteral("FROM ORDEN WHERE Numero = ?"), {orden})
                        .Texto(QStringLiteral("CodigoRuta"));
                const int numeroOperacion = operacion.Entero(QStringLiteral("NumeroOperacion"));
                // The line's own article code is a reference here, so the real component, its
                // route and its operation go to columns of their own.
                poner("CodigoArticuloSub", componente);
                poner("CodigoRuta", ruta);
                poner("NumeroOperacion", numeroOperacion);
                const TFilaCompras comp =
                    Fila({QStringLiteral("Codigo"), QStringLiteral("UnidadMedida"),
                          QStringLiteral("CodigoEnvaseInterno"), QStringLiteral("CantidadPorEnvaseInterno")},
                         QStringLiteral("FROM ARTICULO WHERE Codigo = ?"), {componente});
                // The unit and the packaging come from the component's record, since it is the
                // component that is sent and packed. The unit is provisional, as the supplier's
                // own for the operation may replace it below.
                if (comp.Contiene(QStringLiteral("Codigo"))) {
                    poner("UnidadMedida", comp.Valor(QStringLiteral("UnidadMedida")));
                    poner("CodigoEnvaseInterno", comp.Valor(QStringLiteral("CodigoEnvaseInterno")));
                    const double porEnvase = comp.Real(QStringLiteral("CantidadPorEnvaseInterno"));
                    // Packages are counted just when the quantity per package is a whole number
                    // above 0, which also rules out a division by zero.
                    if (porEnvase > 0 && std::floor(porEnvase) == porEnvase) {
                        double q = cantidad / porEnvase;
                        if (!std::isfinite(q))
                            q = 1;
                        // Rounds up, as a part-filled package is still a package: 25 pieces at 10
                        // each give 2.5 and so 3, while 20 give exactly 2 and no extra one.
                        poner("NumeroBultos", std::floor(q) == q ? q : std::floor(q) + 1);
                    }
                }
                // A unit agreed with the supplier for this very operation replaces the
                // component's. The search uses the supplier of the line, not that of the order,
                // and needs the component, route and operation number found above.
                const TFilaCompras ope = Fila(
                    {QStringLiteral("UnidadMedida")},
                    QStringLiteral("FROM PROVOPE WHERE CodigoProveedor = ? AND CodigoArticulo = ? AND CodigoRuta = ? "
                                   "AND NumeroOperacion = ?"),
                    {l.Entero(QStringLiteral("CodigoProveedor")), componente, ruta, numeroOperacion});
                if (ope.Contiene(QStringLiteral("UnidadMedida")))
                    poner("UnidadMedida", ope.Valor(QStringLiteral("UnidadMedida")));
            }
        } else if (destino.contains(QLatin1String("UC:")) || destino.contains(QLatin1String("UE:"))) {
            // The destination's document number goes in the same column as the OF number of the
            // other branch, and its LIN part in Unidad.
            poner("NumeroOrden", tfCcomLdoc::DocumentoReferencia(destino));
            QString unidad;
            ParteReferencia(QStringLiteral("LIN"), destino, unidad);
            poner("Unidad", unidad);
        } else {
            const TFilaCompras art =
                Fila({QStringLiteral("Codigo"), QStringLiteral("CodigoGama"), QStringLiteral("CodigoEnvaseInterno")},
                     QStringLiteral("FROM ARTICULO WHERE Codigo = ?"), {articulo});
            if (art.Contiene(QStringLiteral("Codigo"))) {
                gama = art.Texto(QStringLiteral("CodigoGama"));
                poner("CodigoEnvaseInterno", art.Valor(QStringLiteral("CodigoEnvaseInterno")));
            }
        }
        // Put together after the three branches because it needs the range they found;
        // fComposicion, read once for the run, is passed along with the line's two texts.
        poner("Descripcion", ComponerDescripcion(fComposicion, l.Texto(QStringLiteral("Descripcion")),
                                                 l.Texto(QStringLiteral("DescripcionAmpliada")), gama,
                                                 QStringLiteral("Documentación Aplicable: ")));
        poner("DescripcionAmpliada", l.Valor(QStringLiteral("DescripcionAmpliada")));
        // The alternative code is sought in steps: first the one specified for the order's
        // supplier and this article, then, if that is empty, the one in the article's record.
        // Without the warehouse module the first step is skipped.
        QString alternativo;
        if (MDAlmacen) {
            const TMDAlmacen::TEspecificacion e =
                MDAlmacen->MirarEspecificacionProveedor(proveedor, articulo, QStringLiteral("CodigoAlternativo"), 1);
            if (e && !e->isEmpty())
                alternativo = e->first().toString();
        }
        for (const char* c : {"Cantidad", "Cantidad2", "FechaEntrega", "Estado", "Destino"})
            poner(c, l.Valor(QLatin1String(c)));
        // The same rule as in the header: an unpriced order leaves prices, discounts and
        // percentages unwritten in its lines too.
        if (Valorado) {
            for (const char* c : {"Precio", "Dto1", "Dto2", "Dto3", "Importe", "PorcentajeIVA", "PorcentajeRgo"})
                poner(c, l.Valor(QLatin1String(c)));
            // The net price is derived from the amount, so it already includes whatever the amount
            // does: an Importe of 90 for 10 units gives 9. A quantity of 0 leaves it unwritten and
            // avoids the division.
            if (cantidad != 0)
                poner("PrecioNeto", l.Real(QStringLiteral("Importe")) / cantidad);
        }
        poner("LineaPedido", l.Valor(QStringLiteral("Linea")));
        // Searched by the line's own article code, whichever branch was taken. When there is such
        // a record its unit replaces any written before; when there is none, as can happen with a
        // reference in place of a code, the unit found through the component or the operation
        // remains.
        const TFilaCompras art = Fila({QStringLiteral("Codigo"), QStringLiteral("UnidadMedida"),
                                       QStringLiteral("UnidadAlternativaCompra"), QStringLiteral("CodigoAlternativo")},
                                      QStringLiteral("FROM ARTICULO WHERE Codigo = ?"), {articulo});
        if (art.Contiene(QStringLiteral("Codigo"))) {
            const QString alt = art.Texto(QStringLiteral("UnidadAlternativaCompra"));
            // The purchasing unit is used when the company's setting is on and the article has
            // one; otherwise the normal unit. With the setting on and an empty
            // UnidadAlternativaCompra, the line still gets a unit.
            poner("UnidadMedida",
                  fUnidadAlternativa && !alt.isEmpty() ? QVariant(alt) : art.Valor(QStringLiteral("UnidadMedida")));
            if (alternativo.isEmpty())
                alternativo = art.Texto(QStringLiteral("CodigoAlternativo"));
            // This column always ends up with a code to print when the article exists: with no
            // alternative found, article "A1" shows "A1" here, while CodigoAlternativo is left
            // empty.
            poner("CodigoAlternativo2", alternativo.isEmpty() ? articulo : alternativo);
        }
        // Written after the article's lookup because that may have supplied the code; moving it up
        // would lose the second step of the search.
        poner("CodigoAlternativo", alternativo);
        Lineas.Post();
        ++contador;
    }
}
