// The customer order confirmation printout.
#include "sales/TfPEDILCNF.h"

#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "helpers/Textos.h"
#include "platform/format/Regional.h"
#include "printing/TfVAZEROVE.h"
#include "sales/TMDPedidos.h"
#include "warehouse/FuncionesPedidos.h"
#include "warehouse/TMDAlmacen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <utility>

// One preset shared by the whole program, handed out by reference so that a caller can fill it
// before the listing opens and TomarPreseleccion can reset its order range afterwards.
// CargarPlantillas reads its document type. It is created at the first call.
TPreseleccionConfirmacion& PreseleccionConfirmacion()
{
    static TPreseleccionConfirmacion p;
    return p;
}

namespace tfPediLcnf {

// These two texts are the document types under which the templates of this printout are looked up,
// so they must match the stored values letter by letter.
const QString kTipoPedidoCliente = QStringLiteral("Pedido Cliente");
const QString kTipoPedidoEMail = QStringLiteral("Pedido E-Mail");
// Compared with Estado both in the orders and in their lines.
const QString kPendienteConfirmacion = QStringLiteral("Pendiente");

// Text that is not a whole number gives 0 rather than an error, so "12a" as an upper limit would
// select nothing above 0. ValidarSeleccion is where the fields are checked.
int EnteroCampoConfirmacion(const QLineEdit* Campo)
{
    return Campo->text().trimmed().toInt();
}

// The name of a code in a table of names ("" when there is none).
QString NombreDeConfirmacion(const char* Campo, const char* Tabla, const QVariant& Codigo)
{
    // The column and the table are joined into the statement because names cannot be bound as
    // parameters; they must be constants of the code, while the code itself is bound. An empty
    // code is looked up as 0.
    const QString campo = QLatin1String(Campo);
    return TfListadoImpreso::Fila({campo},
                                  QStringLiteral("FROM ") + QLatin1String(Tabla) + QStringLiteral(" WHERE Codigo = ?"),
                                  {Codigo.toInt()})
        .Texto(campo);
}

} // namespace tfPediLcnf

using namespace tfPediLcnf;

// Creates the selection fields and boxes with their starting values: all orders and customers up
// to 999999999, the dates from PrimerDiaAnio to UltimoDiaAnio, cancelled lines left out and
// amounts printed.
TfPEDILCNF::TfPEDILCNF(QWidget* Parent)
    : TfListadoDocumentoCompras(QStringLiteral("fPEDILCNF"), Titulo(), kTipoPedidoCliente, Parent)
{
    DesdeRegistro = AgregarCampo("DesdeRegistro", QStringLiteral("Desde Registro"), QStringLiteral("0"), 9);
    HastaRegistro = AgregarCampo("HastaRegistro", QStringLiteral("Hasta"), QStringLiteral("999999999"), 9);
    DesdeCliente = AgregarCampo("DesdeCliente", QStringLiteral("Desde Cliente"), QStringLiteral("0"), 9);
    HastaCliente = AgregarCampo("HastaCliente", QStringLiteral("Hasta"), QStringLiteral("999999999"), 9);
    DesdeFecha = AgregarCampo("DesdeFecha", QStringLiteral("Desde Fecha"), PrimerDiaAnio(), 10);
    HastaFecha = AgregarCampo("HastaFecha", QStringLiteral("Hasta"), UltimoDiaAnio(), 10);
    ExcluirLineasAnuladas =
        AgregarOpcion("ExcluirLineasAnuladas", QStringLiteral("Excluir Líneas Anuladas"), true);
    ListarConfirmacionesValoradas =
        AgregarOpcion("ListarConfirmacionesValoradas", QStringLiteral("Listar Confirmaciones Valoradas"), true);
    ListarSoloArticulosPdtes = AgregarOpcion("ListarSoloArticulosPdtes",
                                             QStringLiteral("Listar Sólo Artículos Pendientes de Enviar"), false);
    // Kept last because the overrides of this class, such as TomarPreseleccion and
    // ValidarSeleccion, use the field pointers set above. While the base constructor runs, virtual
    // calls do not reach this class yet.
    FormCreate();
}

// The templates of the preset type, else of both order types by code;
// when the preset type has none, those of both by description.
void TfPEDILCNF::CargarPlantillas()
{
    // The type comes from the shared preset, so the preset must be filled before the templates are
    // loaded.
    CargarPlantillasDeDosTipos(PreseleccionConfirmacion().TipoDocumento, kTipoPedidoCliente, kTipoPedidoEMail);
}

// The template preset is chosen when given; the ranges are taken while
// the order range is not 0 to 0, which returns to 0 afterwards.
void TfPEDILCNF::TomarPreseleccion()
{
    TPreseleccionConfirmacion& p = PreseleccionConfirmacion();
    // Comes before the range check, so a preset that gives only a template still takes effect.
    ElegirPlantilla(p.CodigoImpreso);
    // With 0 to 0 there is no preset range, and the starting values of the constructor stay in the
    // fields.
    if (p.DesdeRegistro == 0 && p.HastaRegistro == 0)
        return;
    // All six limits are taken together: once the order range is given, the customer and date
    // limits of the preset replace the defaults too, so the caller has to fill them as well.
    const auto poner = [](QLineEdit* Campo, int Valor) { Campo->setText(QString::number(Valor)); };
    poner(DesdeRegistro, p.DesdeRegistro);
    poner(HastaRegistro, p.HastaRegistro);
    poner(DesdeCliente, p.DesdeCliente);
    poner(HastaCliente, p.HastaCliente);
    DesdeFecha->setText(TextoFecha(p.DesdeFecha));
    HastaFecha->setText(TextoFecha(p.HastaFecha));
    // Uses the range up: the next opening sees 0 to 0 and starts with its own defaults. The
    // customer and date limits need no reset, since they are read only when the order range is
    // set.
    p.DesdeRegistro = 0;
    p.HastaRegistro = 0;
}

// Pairs each field with the name used for it in the check; the extra true is given for the two
// date fields. RellenarCabeceras turns the order and customer texts into numbers without checking
// them again.
bool TfPEDILCNF::ValidarSeleccion()
{
    return ValidarLimites({{DesdeRegistro, "Desde Pedido"},
                           {HastaRegistro, "Hasta Pedido"},
                           {DesdeCliente, "Desde Cliente"},
                           {HastaCliente, "Hasta Cliente"},
                           {DesdeFecha, "Desde Fecha", true},
                           {HastaFecha, "Hasta Fecha", true}});
}

// ------------------------------------------------------------ the tables

const QList<TColumnaTemporal>& TfPEDILCNF::ColumnasCabecera()
{
    // One row of this table is one printed order. Each entry gives position, name, type and size,
    // and a flag that is set only for NumeroRegistro, the column that tells one header from
    // another. RellenarCabecera fills the columns by name, so renaming one here means renaming it
    // there too. The columns from DtoPPago to ImporteRgo3, except Observaciones and its like, hold
    // amounts.
    static const QList<TColumnaTemporal> c = {
        {1, "NumeroRegistro", "ftInteger", 0, true},
        {2, "NumeroCopias", "ftSmallInt", 0, false},
        {3, "CodigoImpreso", "ftString", 20, false},
        {4, "FechaPedido", "ftDateTime", 0, false},
        {5, "CodigoCliente", "ftInteger", 0, false},
        {6, "Nombre", "ftString", 40, false},
        {7, "RazonSocial", "ftString", 100, false},
        {8, "Direccion", "ftString", 100, false},
        {9, "CodigoPostal", "ftString", 20, false},
        {10, "Poblacion", "ftString", 40, false},
        {11, "Provincia", "ftString", 40, false},
        {12, "Pais", "ftString", 40, false},
        {13, "Membrete", "ftMemo", 10, false},
        {14, "CIF", "ftString", 30, false},
        {15, "CodigoAgente", "ftSmallInt", 0, false},
        {16, "NombreAgente", "ftString", 40, false},
        {17, "CodigoFPago", "ftSmallInt", 0, false},
        {18, "DescripcionFPago", "ftString", 40, false},
        {19, "CodigoMoneda", "ftSmallInt", 0, false},
        {20, "DescripcionMoneda", "ftString", 40, false},
        {21, "AbreviaturaMoneda", "ftString", 5, false},
        {22, "Cambio", "ftFloat", 0, false},
        {23, "CodigoTransporte", "ftFloat", 0, false},
        {24, "NombreTransporte", "ftString", 40, false},
        {25, "CodigoReexpedidor", "ftSmallInt", 0, false},
        {26, "NombreReexpedidor", "ftString", 40, false},
        {27, "Reexpedidor", "ftString", 40, false},
        {28, "PlazoEntrega", "ftString", 30, false},
        {29, "SuPedido", "ftString", 30, false},
        {30, "TipoPortes", "ftString", 10, false},
        {31, "TipoEmbalaje", "ftString", 30, false},
        {32, "MarcasEmbalaje", "ftString", 20, false},
        {33, "NumeroBultos", "ftFloat", 0, false},
        {34, "PesoNeto", "ftFloat", 0, false},
        {35, "PesoBruto", "ftFloat", 0, false},
        {36, "Volumen", "ftFloat", 0, false},
        {37, "EstadoGlobal", "ftString", 10, false},
        {38, "DtoPPago", "ftFloat", 0, false},
        {39, "ImporteDtoPPago", "ftFloat", 0, false},
        {40, "RgoFinanciacion", "ftFloat", 0, false},
        {41, "ImporteRgoFinanciacion", "ftFloat", 0, false},
        {42, "DtoComercial", "ftFloat", 0, false},
        {43, "ImporteDtoComercial", "ftFloat", 0, false},
        {44, "DtoEspecial", "ftFloat", 0, false},
        {45, "ImporteDtoEspecial", "ftFloat", 0, false},
        {46, "ImporteEmbalaje", "ftFloat", 0, false},
        {47, "ImportePortes", "ftFloat", 0, false},
        {48, "ImporteAnticipo", "ftFloat", 0, false},
        {49, "Subtotal", "ftFloat", 0, false},
        {50, "BaseImponible", "ftFloat", 0, false},
        {51, "Impuestos", "ftFloat", 0, false},
        {52, "TotalPedido", "ftFloat", 0, false},
        {53, "BaseImponible1", "ftFloat", 0, false},
        {54, "PorcentajeIVA1", "ftFloat", 0, false},
        {55, "ImporteIVA1", "ftFloat", 0, false},
        {56, "PorcentajeRgo1", "ftFloat", 0, false},
        {57, "ImporteRgo1", "ftFloat", 0, false},
        {58, "BaseImponible2", "ftFloat", 0, false},
        {59, "PorcentajeIVA2", "ftFloat", 0, false},
        {60, "ImporteIVA2", "ftFloat", 0, false},
        {61, "PorcentajeRgo2", "ftFloat", 0, false},
        {62, "ImporteRgo2", "ftFloat", 0, false},
        {63, "BaseImponible3", "ftFloat", 0, false},
        {64, "PorcentajeIVA3", "ftFloat", 0, false},
        {65, "ImporteIVA3", "ftFloat", 0, false},
        {66, "PorcentajeRgo3", "ftFloat", 0, false},
        {67, "ImporteRgo3", "ftFloat", 0, false},
        {68, "Observaciones", "ftMemo", 10, false},
        {69, "ObservacionesPedido", "ftMemo", 10, false},
        {70, "Incoterms", "ftString", 40, false},
        {71, "Seguros", "ftFloat", 0, false},
        {72, "Fletes", "ftFloat", 0, false},
        {73, "RealizadoPor", "ftInteger", 0, false},
        {74, "NombreRealizadoPor", "ftString", 40, false},
        {75, "FechaRealizacion", "ftDateTime", 0, false},
        {76, "AprobadoPor", "ftInteger", 0, false},
        {77, "NombreAprobadoPor", "ftString", 40, false},
        {78, "FechaAprobacion", "ftDateTime", 0, false},
        {79, "CodigoBanco", "ftSmallInt", 0, false},
        {80, "CodigoResponsableCuenta", "ftInteger", 0, false},
        {81, "NombreResponsableCuenta", "ftString", 40, false},
    };
    return c;
}

// One row per printed line, laid out as in ColumnasCabecera. The flag is set for NumeroRegistro,
// Linea and LineaMemo, so those three together tell the rows apart; NumeroRegistro links a line to
// its header.
const QList<TColumnaTemporal>& TfPEDILCNF::ColumnasLineas()
{
    static const QList<TColumnaTemporal> c = {
        {1, "NumeroRegistro", "ftInteger", 0, true},
        {2, "Linea", "ftSmallint", 0, true},
        {3, "LineaMemo", "ftSmallint", 0, true},
        {4, "CodigoArticulo", "ftString", 30, false},
        {5, "Descripcion", "ftMemo", 10, false},
        {6, "DescripcionAmpliada", "ftMemo", 10, false},
        {7, "Cantidad", "ftFloat", 0, false},
        {8, "Precio", "ftFloat", 0, false},
        {9, "Dto1", "ftFloat", 0, false},
        {10, "Dto2", "ftFloat", 0, false},
        {11, "Dto3", "ftFloat", 0, false},
        {12, "Importe", "ftFloat", 0, false},
        {13, "SuLineaPedido", "ftString", 20, false},
        {14, "FechaEntrega", "ftDateTime", 0, false},
        {15, "PorcentajeIVA", "ftFloat", 0, false},
        {16, "PorcentajeRgo", "ftFloat", 0, false},
        {17, "Estado", "ftString", 10, false},
        {18, "NumeroOrden", "ftInteger", 0, false},
        {19, "Version", "ftString", 20, false},
        {20, "LineaRegistro", "ftSmallint", 0, false},
        {21, "PrecioNeto", "ftFloat", 0, false},
        {22, "CodigoAlternativo", "ftString", 30, false},
        {23, "CodigoAlternativo2", "ftString", 30, false},
        {24, "VersionAlternativa", "ftString", 6, false},
        {25, "CodigoEnvaseInterno", "ftString", 30, false},
        {26, "CantidadPendienteEnviar", "ftFloat", 0, false},
    };
    return c;
}

// Turns the header columns into the text form of the first temporary table, the one
// RellenarCabeceras reaches as Impresion.Temporal.
QString TfPEDILCNF::DefinicionCabecera() const
{
    return Definicion(QStringLiteral("Tabla Temporal 1"), ColumnasCabecera());
}

// The same for the lines, reached as Impresion.LTemporal. Taking both texts from the column lists
// keeps the definition and the filled fields in one place.
QString TfPEDILCNF::DefinicionLineas() const
{
    return Definicion(QStringLiteral("Tabla Temporal 2"), ColumnasLineas());
}

// ------------------------------------------------------------ filling

bool TfPEDILCNF::PrepararDatosListado(TfVAZEROVE& Impresion)
{
    // The base does the preparing; the answer given here depends only on whether the listing was
    // cancelled, so a selection without orders still returns true.
    TfListadoDocumentoCompras::PrepararDatosListado(Impresion);
    return !ListadoCancelado();
}

// Selects the orders and writes each one as a header followed by its lines. An empty selection
// leaves both tables without new rows.
void TfPEDILCNF::RellenarCabeceras(TfVAZEROVE& Impresion)
{
    // Read once for the whole run and kept in the object, since RellenarLineas needs it to compose
    // the description of every line.
    fComposicion = TMDPedidos::Parametro(QStringLiteral("CfgDescripcionPedido"));
    // The question marks are filled by position: two order limits, two customer limits, two dates
    // and then the optional state. A condition added here needs its value at the same place in the
    // list. The upper date is tested with "less than", so the second value of DiasCompletos is
    // itself left out.
    QString resto = QStringLiteral("FROM PEDIDO WHERE NumeroRegistro >= ? AND NumeroRegistro <= ? AND CodigoCliente >= ? "
                                   "AND CodigoCliente <= ? AND Fecha >= ? AND Fecha < ?");
    QVariantList valores{EnteroCampoConfirmacion(DesdeRegistro), EnteroCampoConfirmacion(HastaRegistro), EnteroCampoConfirmacion(DesdeCliente),
                         EnteroCampoConfirmacion(HastaCliente)};
    valores += DiasCompletos(DesdeFecha, HastaFecha);
    // Filters on the state of the order itself; RellenarLineas applies the same state to the
    // lines, so a pending order prints only its pending lines.
    if (ListarSoloArticulosPdtes->isChecked()) {
        resto += QStringLiteral(" AND Estado = ?");
        valores << kPendienteConfirmacion;
    }
    resto += QStringLiteral(" ORDER BY NumeroRegistro");
    // These are the only order fields RellenarCabecera and RellenarLineas can read from the row. A
    // field to be copied to the header must be added to this list first.
    const QList<TFilaListado> pedidos = Filas(
        {QStringLiteral("NumeroRegistro"),   QStringLiteral("Fecha"),          QStringLiteral("CodigoCliente"),
         QStringLiteral("SuPedido"),         QStringLiteral("CodigoMoneda"),   QStringLiteral("Cambio"),
         QStringLiteral("Estado"),           QStringLiteral("Observaciones"),  QStringLiteral("Nombre"),
         QStringLiteral("CodigoAgente"),     QStringLiteral("CodigoFPago"),    QStringLiteral("CodigoTransporte"),
         QStringLiteral("RazonSocial"),      QStringLiteral("Direccion"),      QStringLiteral("CodigoPostal"),
         QStringLiteral("Poblacion"),        QStringLiteral("Provincia"),      QStringLiteral("Pais"),
         QStringLiteral("DtoPPago"),         QStringLiteral("RgoFinanciacion"), QStringLiteral("DtoComercial"),
         QStringLiteral("DtoEspecial"),      QStringLiteral("ImporteAnticipo"), QStringLiteral("TipoPortes"),
         QStringLiteral("Incoterms"),        QStringLiteral("ImportePortes"),  QStringLiteral("PesoNeto"),
         QStringLiteral("PesoBruto"),        QStringLiteral("NumeroBultos"),   QStringLiteral("TipoEmbalaje"),
         QStringLiteral("ImporteEmbalaje"),  QStringLiteral("CIF"),            QStringLiteral("Reexpedidor"),
         QStringLiteral("PlazoEntrega"),     QStringLiteral("CodigoReexpedidor"), QStringLiteral("Seguros"),
         QStringLiteral("Fletes"),           QStringLiteral("Volumen"),        QStringLiteral("MarcasEmbalaje"),
         QStringLiteral("CodigoResponsableCuenta")},
        resto, valores);
    // Read once, so that the header and lines of all orders are treated alike.
    const bool valorada = ListarConfirmacionesValoradas->isChecked();
    TZRBTable& cabecera = *Impresion.Temporal;
    for (const TFilaListado& pedido : pedidos) {
        // Looked at between orders, so a cancelled run stops with the lines of the last header
        // already written.
        if (ListadoCanceladoAhora())
            break;
        // RellenarCabecera only assigns fields, so it has to run between Append and Post, on the
        // row being added. The header is posted before its lines are written.
        cabecera.Append();
        RellenarCabecera(cabecera, pedido, valorada);
        cabecera.Post();
        RellenarLineas(*Impresion.LTemporal, pedido, valorada);
    }
}

// Fills the current header row in two parts: the identification, addresses, names and notes
// always, and the amounts only for a valued confirmation. It neither adds nor posts the row; the
// caller does.
void TfPEDILCNF::RellenarCabecera(TZRBTable& Cabecera, const TFilaListado& Pedido, bool Valorada)
{
    const int numero = Pedido.Entero(QStringLiteral("NumeroRegistro"));
    const int cliente = Pedido.Entero(QStringLiteral("CodigoCliente"));
    auto poner = [&Cabecera](const char* Campo, const QVariant& Valor) {
        Asignar(Cabecera, QLatin1String(Campo), Valor);
    };
    // For fields that have the same name in the order and in the temporary table; those with
    // another name are assigned one by one below.
    auto copiar = [&](std::initializer_list<const char*> Campos) {
        for (const char* c : Campos)
            poner(c, Pedido.Valor(QLatin1String(c)));
    };
    copiar({"NumeroRegistro", "CodigoCliente",  "Nombre",           "RazonSocial",       "Direccion",
            "CodigoPostal",   "Poblacion",      "Provincia",        "Pais",              "CodigoAgente",
            "CodigoFPago",    "CodigoMoneda",   "Cambio",           "CodigoTransporte",  "CodigoReexpedidor",
            "Reexpedidor",    "PlazoEntrega",   "SuPedido",         "TipoPortes",        "TipoEmbalaje",
            "MarcasEmbalaje", "NumeroBultos",   "PesoNeto",         "PesoBruto",         "Volumen",
            "Observaciones",  "Incoterms",      "CodigoResponsableCuenta"});
    // These two change their name on the way: Fecha becomes FechaPedido and Estado becomes
    // EstadoGlobal.
    poner("FechaPedido", Pedido.Valor(QStringLiteral("Fecha")));
    poner("EstadoGlobal", Pedido.Valor(QStringLiteral("Estado")));
    // The starting value, replaced further down when the customer asks for a number of copies
    // above 0. A customer with 0 copies, or one that is not found, still gets one.
    poner("NumeroCopias", 1);
    poner("Membrete", Membrete(Pedido));
    // The tax number written in the order comes first; the customer's is used only when the order
    // has none.
    QString cif = Pedido.Texto(QStringLiteral("CIF"));

    // Codigo is asked for just to know whether the customer exists. When it does not, the copies
    // stay at 1, the tax number is the order's own and CodigoImpreso is not assigned.
    const TFilaListado datosCliente = Fila({QStringLiteral("Codigo"), QStringLiteral("CIF"),
                                            QStringLiteral("CopiasPedido"), QStringLiteral("Instrucciones")},
                                           QStringLiteral("FROM CLIENTE WHERE Codigo = ?"), {cliente});
    if (datosCliente.Contiene(QStringLiteral("Codigo"))) {
        if (datosCliente.Entero(QStringLiteral("CopiasPedido")) > 0)
            poner("NumeroCopias", datosCliente.Entero(QStringLiteral("CopiasPedido")));
        if (cif.isEmpty())
            cif = datosCliente.Texto(QStringLiteral("CIF"));
        // A PDF is what goes by mail: only the customer's mail template
        // counts then.
        QString impreso;
        // The template name is read from the customer's Instrucciones text. The printer is tested
        // by the start of its name without regard to case, so "pdf" and "PDF" choose the mail
        // parameter alike.
        ValorParametro(ImpresoraIncondicional.startsWith(QLatin1String("PDF"), Qt::CaseInsensitive)
                           ? QStringLiteral("ImpresoPedidoClienteEMail")
                           : QStringLiteral("ImpresoPedidoCliente"),
                       datosCliente.Texto(QStringLiteral("Instrucciones")), impreso);
        poner("CodigoImpreso", impreso);
    }
    // Assigned outside the block above so that an order whose customer is missing still prints its
    // own number.
    poner("CIF", cif);

    // The order stores only codes; each name is fetched with its own query, and a code without a
    // row gives an empty name instead of stopping the printout.
    poner("NombreAgente", NombreDeConfirmacion("Nombre", "AGENTE", Pedido.Valor(QStringLiteral("CodigoAgente"))));
    poner("NombreResponsableCuenta",
          NombreDeConfirmacion("Nombre", "RESPCTA", Pedido.Valor(QStringLiteral("CodigoResponsableCuenta"))));
    poner("DescripcionFPago", NombreDeConfirmacion("Descripcion", "FPAGO", Pedido.Valor(QStringLiteral("CodigoFPago"))));
    poner("DescripcionMoneda", NombreDeConfirmacion("Descripcion", "MONEDA", Pedido.Valor(QStringLiteral("CodigoMoneda"))));
    poner("AbreviaturaMoneda", NombreDeConfirmacion("Abreviatura", "MONEDA", Pedido.Valor(QStringLiteral("CodigoMoneda"))));
    poner("NombreTransporte", NombreDeConfirmacion("Nombre", "TRANSPRT", Pedido.Valor(QStringLiteral("CodigoTransporte"))));
    // The forwarder is looked up in the same table as the carrier, with its own code. The order's
    // Reexpedidor text was already copied as it stands.
    poner("NombreReexpedidor", NombreDeConfirmacion("Nombre", "TRANSPRT", Pedido.Valor(QStringLiteral("CodigoReexpedidor"))));

    // The header carries the notes twice: Observaciones has the whole text, while
    // ObservacionesPedido has only the part stored under "Observaciones de Pedido".
    QString observaciones;
    ValorParametro(QStringLiteral("Observaciones de Pedido"), Pedido.Texto(QStringLiteral("Observaciones")),
                   observaciones);
    poner("ObservacionesPedido", observaciones);
    // The six names are passed by position, so their order matters: who made it and when, who
    // approved it and when, and then the two names.
    AsignarResponsabilidad(Cabecera, QStringLiteral("PEDIDO"), numero,
                           {QStringLiteral("RealizadoPor"), QStringLiteral("FechaRealizacion"),
                            QStringLiteral("AprobadoPor"), QStringLiteral("FechaAprobacion"),
                            QStringLiteral("NombreRealizadoPor"), QStringLiteral("NombreAprobadoPor")});
    // The lookup returns text, so the bank code is turned back into a number; a customer without
    // one gives 0.
    poner("CodigoBanco", NombreDeConfirmacion("CodigoBancoCobro", "CLIENTE", cliente).toInt());

    // An unvalued confirmation ends here, with the discount, charge, tax and total columns left
    // unassigned. Currency and exchange rate are already in.
    if (!Valorada)
        return;
    // These are the percentages and charges as stored in the order; the amounts that follow from
    // them are calculated below.
    copiar({"DtoPPago", "RgoFinanciacion", "DtoComercial", "DtoEspecial", "ImporteAnticipo", "ImporteEmbalaje",
            "ImportePortes", "Seguros", "Fletes"});
    TotalesPedido t;
    // The totals follow the same box as the lines: with cancelled lines left out of the printout
    // they are left out of the sums too. An empty option asks for no such exclusion.
    TMDPedidos::CalculaTotalesPedido(
        numero, ExcluirLineasAnuladas->isChecked() ? QStringLiteral("ExcluirAnulados") : QString(), t);
    const std::pair<const char*, double> totales[] = {
        {"ImporteDtoComercial", t.ImporteDtoComercial},
        {"ImporteDtoEspecial", t.ImporteDtoEspecial},
        {"ImporteDtoPPago", t.ImporteDtoPPago},
        {"ImporteRgoFinanciacion", t.ImporteRgoFinanciacion},
        {"Subtotal", t.Subtotal},
        {"BaseImponible", t.BaseImponible},
        {"Impuestos", t.Impuestos},
        {"TotalPedido", t.TotalPedido},
    };
    for (const auto& [campo, valor] : totales)
        poner(campo, valor);
    // The tax breakdown has three groups, numbered from 1 both in the column names and in the
    // arrays: i = 2 fills BaseImponible2 from BaseImponibleIVA[2]. Element 0 is not read.
    for (int i = 1; i <= 3; ++i) {
        const QString n = QString::number(i);
        Asignar(Cabecera, QStringLiteral("BaseImponible") + n, t.BaseImponibleIVA[i]);
        Asignar(Cabecera, QStringLiteral("PorcentajeIVA") + n, t.PorcentajeIVA[i]);
        Asignar(Cabecera, QStringLiteral("ImporteIVA") + n, t.ImporteIVA[i]);
        Asignar(Cabecera, QStringLiteral("PorcentajeRgo") + n, t.PorcentajeRgo[i]);
        Asignar(Cabecera, QStringLiteral("ImporteRgo") + n, t.ImporteRgo[i]);
    }
}

// Writes the lines of one order, adding and posting each row itself. The order's number and
// customer come from the row already read, and the customer decides which alternative article code
// is printed. An order whose lines are all filtered out adds nothing.
void TfPEDILCNF::RellenarLineas(TZRBTable& Lineas, const TFilaListado& Pedido, bool Valorada)
{
    const int numero = Pedido.Entero(QStringLiteral("NumeroRegistro"));
    const int cliente = Pedido.Entero(QStringLiteral("CodigoCliente"));
    QString resto = QStringLiteral("FROM LPEDIDO WHERE NumeroRegistro = ?");
    QVariantList valores{numero};
    // The two boxes add up: with both ticked a line must be pending and also not cancelled. Each
    // condition adds its value right away, which keeps the values in step with the question marks.
    if (ListarSoloArticulosPdtes->isChecked()) {
        resto += QStringLiteral(" AND Estado = ?");
        valores << kPendienteConfirmacion;
    }
    if (ExcluirLineasAnuladas->isChecked()) {
        resto += QStringLiteral(" AND Estado <> ?");
        valores << QStringLiteral("Anulado");
    }
    // The printed numbering below is given in this order.
    resto += QStringLiteral(" ORDER BY Linea");
    const QList<TFilaListado> filas =
        Filas({QStringLiteral("Linea"), QStringLiteral("CodigoArticulo"), QStringLiteral("Descripcion"),
               QStringLiteral("DescripcionAmpliada"), QStringLiteral("Cantidad"), QStringLiteral("Precio"),
               QStringLiteral("Dto1"), QStringLiteral("Dto2"), QStringLiteral("Dto3"), QStringLiteral("Importe"),
               QStringLiteral("FechaEntrega"), QStringLiteral("PorcentajeIVA"), QStringLiteral("PorcentajeRgo"),
               QStringLiteral("Estado"), QStringLiteral("Version"), QStringLiteral("NumeroOrden"),
               QStringLiteral("SuLineaPedido")},
              resto, valores);
    // What is still to ship of every line of the order, in one statement.
    QHash<int, double> pendientes;
    // Skipped when there are no lines. 32767 is the highest number a 16-bit line can have, so 0 to
    // 32767 covers the order. The result is keyed by the line number of the order, not by the
    // printed one.
    if (fw::db::TDbConnection* c = TMDPedidos::Conexion(); c && !filas.isEmpty())
        pendientes = fw::funciones::CantidadesPteEnviarPedido(*c, numero, 0, 32767);
    int contador = 1;
    for (const TFilaListado& l : filas) {
        auto poner = [&Lineas](const char* Campo, const QVariant& Valor) {
            Asignar(Lineas, QLatin1String(Campo), Valor);
        };
        const QString articulo = l.Texto(QStringLiteral("CodigoArticulo"));
        const double cantidad = l.Real(QStringLiteral("Cantidad"));
        const int linea = l.Entero(QStringLiteral("Linea"));
        // Opens the row that the assignments below write to; it stays open until the Post at the
        // end of the loop.
        Lineas.Append();
        poner("NumeroRegistro", numero);
        poner("Linea", contador++);
        // LineaMemo is part of what identifies a row, so it needs a value; each order line makes a
        // single row here, with 0.
        poner("LineaMemo", 0);
        poner("CodigoArticulo", articulo);
        // The text is built from both descriptions according to the setting read in
        // RellenarCabeceras. DescripcionAmpliada is also copied on its own below.
        poner("Descripcion", ComponerDescripcion(fComposicion, l.Texto(QStringLiteral("Descripcion")),
                                                 l.Texto(QStringLiteral("DescripcionAmpliada")), QString(), QString()));
        for (const char* c :
             {"DescripcionAmpliada", "Cantidad", "FechaEntrega", "Estado", "NumeroOrden", "Version", "SuLineaPedido"})
            poner(c, l.Valor(QLatin1String(c)));
        // Looked up with the original line number; using the printed counter would take the
        // quantity of another line once one has been filtered out. A line without an entry, or a
        // run without a connection, shows 0.
        poner("CantidadPendienteEnviar", pendientes.value(linea, 0.0));
        poner("LineaRegistro", linea);
        // Codigo is asked for to know whether the article exists. For a line whose article is not
        // in the table, the alternative codes, version and packaging are left unassigned and the
        // rest of the row is still printed.
        const TFilaListado art = Fila({QStringLiteral("Codigo"), QStringLiteral("CodigoAlternativo"),
                                       QStringLiteral("Version"), QStringLiteral("CodigoEnvaseInterno")},
                                      QStringLiteral("FROM ARTICULO WHERE Codigo = ?"), {articulo});
        if (art.Contiene(QStringLiteral("Codigo"))) {
            QString alternativo, version;
            if (MDAlmacen) {
                // What was agreed with this customer for the article comes first. The values
                // arrive in the order of the requested names, so 0 is the code and 1 the version;
                // both the result and its content are checked before reading them.
                const TMDAlmacen::TEspecificacion e = MDAlmacen->MirarEspecificacionCliente(
                    cliente, articulo, QStringLiteral("CodigoAlternativo;VersionAlternativa"));
                if (e && !e->isEmpty()) {
                    alternativo = e->value(0).toString().trimmed();
                    version = e->value(1).toString().trimmed();
                }
            }
            // Code and version fall back separately: a customer entry with a code but no version
            // prints that code with the version of the article.
            if (alternativo.isEmpty())
                alternativo = art.Texto(QStringLiteral("CodigoAlternativo"));
            if (version.isEmpty())
                version = art.Texto(QStringLiteral("Version"));
            poner("CodigoAlternativo", alternativo);
            // CodigoAlternativo may stay empty, but this column has the article's own code in that
            // case, so a template using it always has a code to show.
            poner("CodigoAlternativo2", alternativo.isEmpty() ? articulo : alternativo);
            poner("VersionAlternativa", version);
            poner("CodigoEnvaseInterno", art.Valor(QStringLiteral("CodigoEnvaseInterno")));
        }
        // Without amounts these columns are left unassigned, as in the header. The quantities are
        // written in either case.
        if (Valorada) {
            for (const char* c : {"Precio", "Dto1", "Dto2", "Dto3", "Importe", "PorcentajeIVA", "PorcentajeRgo"})
                poner(c, l.Valor(QLatin1String(c)));
            // The net unit price is taken from the line amount, so whatever that amount already
            // includes is in it: 90 for 10 units gives 9. A quantity of 0 would divide by zero, so
            // the column is then left unassigned.
            if (cantidad != 0)
                poner("PrecioNeto", l.Real(QStringLiteral("Importe")) / cantidad);
        }
        Lineas.Post();
    }
}
