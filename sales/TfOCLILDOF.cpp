// The customer offer printout.
#include "sales/TfOCLILDOF.h"

#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "helpers/FechasTexto.h"
#include "helpers/Textos.h"
#include "platform/format/Regional.h"
#include "printing/TfVAZEROVE.h"
#include "sales/TMDOfertas.h"
#include "warehouse/TMDAlmacen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <utility>

namespace tfOcliLdof {

// The two template types this printout works with. The first also goes to the base constructor as
// the printout's own type, and both go to CargarPlantillas, so the texts must match the types
// stored with the templates.
const QString kOfertaCliente = QStringLiteral("Oferta Cliente");
const QString kOfertaEMail = QStringLiteral("Oferta E-Mail");

// Turns the text of a date field into midnight of that day. Both limits of the FechaOferta range
// pass through here, so they are bound as date-times with the same time of day, whatever spaces
// surround the text.
QDateTime InicioDiaOferta(const QString& Texto)
{
    QDate fecha;
    fw::LeerFechaRegional(Texto.trimmed(), fecha);
    return QDateTime(fecha, QTime(0, 0));
}

// Text that is empty, not a number or too big for an int gives 0, with no error raised here. The
// widest default, 999999999, fits in an int.
int EnteroCampo(const QLineEdit* Campo)
{
    return Campo->text().trimmed().toInt();
}

// The name of a code in a table of names ("" when there is none).
QString NombreDe(const char* Campo, const char* Tabla, const QVariant& Codigo)
{
    // The column and table names become part of the statement's text, so callers must pass
    // literals; only the code is bound as a value. A null code turns into 0 and is looked up as
    // such.
    const QString campo = QLatin1String(Campo);
    return TfListadoImpreso::Fila({campo},
                                  QStringLiteral("FROM ") + QLatin1String(Tabla) + QStringLiteral(" WHERE Codigo = ?"),
                                  {Codigo.toInt()})
        .Texto(campo);
}

} // namespace tfOcliLdof

using namespace tfOcliLdof;

// Builds the selection fields and options that the rest of the class reads directly. A new range
// needs a field here, a limit in ValidarSeleccion, a condition with its bound values in
// RellenarCabeceras and, if callers can preset it, a line in TomarPreseleccion.
TfOCLILDOF::TfOCLILDOF(QWidget* Parent)
    : TfListadoDocumentoCompras(QStringLiteral("fOCLILDOF"), Titulo(), kOfertaCliente, Parent)
{
    // The numeric ranges open at their widest, so limits left alone let through codes from 0 to
    // 999999999, or to 9999 for the agent and the account manager.
    DesdeOferta = AgregarCampo("DesdeOferta", QStringLiteral("Desde Oferta"), QStringLiteral("0"), 9);
    HastaOferta = AgregarCampo("HastaOferta", QStringLiteral("Hasta"), QStringLiteral("999999999"), 9);
    DesdeCliente = AgregarCampo("DesdeCliente", QStringLiteral("Desde Cliente"), QStringLiteral("0"), 9);
    HastaCliente = AgregarCampo("HastaCliente", QStringLiteral("Hasta"), QStringLiteral("999999999"), 9);
    DesdeFecha = AgregarCampo("DesdeFecha", QStringLiteral("Desde Fecha"), PrimerDiaAnio(), 10);
    HastaFecha = AgregarCampo("HastaFecha", QStringLiteral("Hasta"), UltimoDiaAnio(), 10);
    DesdeAgente = AgregarCampo("DesdeAgente", QStringLiteral("Desde Agente"), QStringLiteral("0"), 4);
    HastaAgente = AgregarCampo("HastaAgente", QStringLiteral("Hasta"), QStringLiteral("9999"), 4);
    DesdeResponsable = AgregarCampo("DesdeResponsable", QStringLiteral("Desde Responsable"), QStringLiteral("0"), 4);
    HastaResponsable = AgregarCampo("HastaResponsable", QStringLiteral("Hasta"), QStringLiteral("9999"), 4);
    // Works as the master switch for prices: while it is unticked no offer is valued, even if the
    // customer's instructions say "SI". It is also the fallback when the customer says nothing.
    ListarOfertasValoradas = AgregarOpcion("ListarOfertasValoradas", QStringLiteral("Listar Ofertas Valoradas"), true);
    DetallarComponentesEnOferta =
        AgregarOpcion("DetallarComponentesEnOferta", QStringLiteral("Detallar Componentes En Oferta"), false);
    // Has two effects: it adds the operation rows under the lines, and it is the starting value of
    // DetallarRutaEnOferta, which decides whether cost prices are filled.
    DetallarOperacionesEnOferta =
        AgregarOpcion("DetallarOperacionesEnOferta", QStringLiteral("Detallar Operaciones En Oferta"), false);
    // While ticked, the customer's "OfertasValoradas" instruction is consulted, which can remove
    // the prices from that customer's offers. Unticked, the instruction is not read.
    ListarOfertasValoradasDependiendoCliente =
        AgregarOpcion("ListarOfertasValoradasDependiendoCliente",
                      QStringLiteral("Listar Ofertas Valoradas dependiendo del Cliente"), true);
    // Stays last and in this constructor: the fields above exist by now, and virtual calls made
    // from here reach the overrides of this class, which they would not do from the base
    // constructor.
    FormCreate();
}

// The templates of the preset type, else of both offer types by code;
// when the preset type has none, those of both by description.
void TfOCLILDOF::CargarPlantillas()
{
    // Reads the preset type that TomarPreseleccion clears, so the templates have to be loaded
    // before the preset is taken; afterwards the type would be empty.
    CargarPlantillasDeDosTipos(SeleccionInicialOfertas().TipoDocumento, kOfertaCliente, kOfertaEMail);
}

// The preset is taken once: the ranges while the offer range is not 0 to
// 0, the template and the type whenever they were given.
void TfOCLILDOF::TomarPreseleccion()
{
    // A reference to the shared preset, not a copy: the clearing below is what keeps the next
    // opening of the printout from taking the same values again.
    TSeleccionInicialOfertas& p = SeleccionInicialOfertas();
    ElegirPlantilla(p.CodigoImpreso);
    p.CodigoImpreso.clear();
    p.TipoDocumento.clear();
    // Only 0 to 0 means that no ranges were given. A preset of 0 to 50 is taken, while 0 to 0
    // leaves the fields as they were.
    if (p.DesdeOferta == 0 && p.HastaOferta == 0)
        return;
    const auto poner = [](QLineEdit* Campo, int Valor) { Campo->setText(QString::number(Valor)); };
    poner(DesdeOferta, p.DesdeOferta);
    poner(HastaOferta, p.HastaOferta);
    poner(DesdeCliente, p.DesdeCliente);
    poner(HastaCliente, p.HastaCliente);
    poner(DesdeAgente, p.DesdeAgente);
    poner(HastaAgente, p.HastaAgente);
    poner(DesdeResponsable, p.DesdeResponsable);
    poner(HastaResponsable, p.HastaResponsable);
    DesdeFecha->setText(TextoFecha(p.DesdeFecha));
    HastaFecha->setText(TextoFecha(p.HastaFecha));
    // Resetting the offer range is enough to mark the ranges as used. The customer, agent, account
    // manager and date values stay in the preset, but they are not read again until a new offer
    // range is set.
    p.DesdeOferta = 0;
    p.HastaOferta = 0;
}

bool TfOCLILDOF::ValidarSeleccion()
{
    // The entries flagged true are the two date limits, which are later read as dates by
    // InicioDiaOferta; the others are read as whole numbers by EnteroCampo, which would turn bad
    // text into 0 silently.
    return ValidarLimites({{DesdeOferta, "Desde Oferta"},
                           {HastaOferta, "Hasta Oferta"},
                           {DesdeCliente, "Desde Cliente"},
                           {HastaCliente, "Hasta Cliente"},
                           {DesdeAgente, "Desde Agente"},
                           {HastaAgente, "Hasta Agente"},
                           {DesdeResponsable, "Desde Responsable de Cuenta"},
                           {HastaResponsable, "Hasta Responsable de Cuenta"},
                           {DesdeFecha, "Desde Fecha Oferta", true},
                           {HastaFecha, "Hasta Fecha Oferta", true}});
}

// ------------------------------------------------------------ the tables

const QList<TColumnaTemporal>& TfOCLILDOF::ColumnasCabecera()
{
    // The header table, one row per offer, built once and shared by later calls. RellenarCabecera
    // assigns by name, so renaming a column here means renaming it there, and columns copied
    // straight from OFERTA must keep the name they have in that table.
    static const QList<TColumnaTemporal> c = {
        {1, "NumeroOferta", "ftInteger", 0, true},
        {2, "NumeroCopias", "ftSmallInt", 0, false},
        {3, "CodigoImpreso", "ftString", 20, false},
        {4, "FechaOferta", "ftDateTime", 0, false},
        {5, "FechaSolicitud", "ftDateTime", 0, false},
        {6, "FechaValidez", "ftDateTime", 0, false},
        {7, "CodigoCliente", "ftInteger", 0, false},
        {8, "Nombre", "ftString", 40, false},
        {9, "RazonSocial", "ftString", 100, false},
        {10, "Direccion", "ftString", 100, false},
        {11, "CodigoPostal", "ftString", 20, false},
        {12, "Poblacion", "ftString", 40, false},
        {13, "Provincia", "ftString", 40, false},
        {14, "Pais", "ftString", 40, false},
        {15, "Membrete", "ftMemo", 10, false},
        {16, "PersonaContacto", "ftString", 40, false},
        {17, "SuReferencia", "ftString", 40, false},
        {18, "CIF", "ftString", 30, false},
        {19, "FAX", "ftString", 30, false},
        {20, "Telefono", "ftString", 30, false},
        {21, "RealizadoPor", "ftInteger", 0, false},
        {22, "NombreRealizadoPor", "ftString", 40, false},
        {23, "FechaRealizacion", "ftDateTime", 0, false},
        {24, "AprobadoPor", "ftInteger", 0, false},
        {25, "NombreAprobadoPor", "ftString", 40, false},
        {26, "FechaAprobacion", "ftDateTime", 0, false},
        {27, "CodigoAgente", "ftSmallInt", 0, false},
        {28, "NombreAgente", "ftString", 40, false},
        {29, "CodigoFPago", "ftSmallInt", 0, false},
        {30, "DescripcionFPago", "ftString", 40, false},
        {31, "CodigoMoneda", "ftSmallInt", 0, false},
        {32, "DescripcionMoneda", "ftString", 40, false},
        {33, "AbreviaturaMoneda", "ftString", 5, false},
        {34, "Cambio", "ftFloat", 0, false},
        {35, "CodigoTransporte", "ftFloat", 0, false},
        {36, "NombreTransporte", "ftString", 40, false},
        {37, "CodigoReexpedidor", "ftFloat", 0, false},
        {38, "NombreReexpedidor", "ftString", 40, false},
        {39, "Reexpedidor", "ftString", 40, false},
        {40, "PlazoEntrega", "ftString", 30, false},
        {41, "TipoPortes", "ftString", 10, false},
        {42, "ImportePortes", "ftFloat", 0, false},
        {43, "TipoEmbalaje", "ftString", 30, false},
        {44, "MarcasEmbalaje", "ftString", 20, false},
        {45, "ImporteEmbalaje", "ftFloat", 0, false},
        {46, "PesoBruto", "ftFloat", 0, false},
        {47, "PesoNeto", "ftFloat", 0, false},
        {48, "Volumen", "ftFloat", 0, false},
        {49, "NumeroBultos", "ftFloat", 0, false},
        {50, "EstadoGlobal", "ftString", 10, false},
        {51, "DtoPPago", "ftFloat", 0, false},
        {52, "ImporteDtoPPago", "ftFloat", 0, false},
        {53, "RgoFinanciacion", "ftFloat", 0, false},
        {54, "ImporteRgoFinanciacion", "ftFloat", 0, false},
        {55, "DtoComercial", "ftFloat", 0, false},
        {56, "ImporteDtoComercial", "ftFloat", 0, false},
        {57, "DtoEspecial", "ftFloat", 0, false},
        {58, "ImporteDtoEspecial", "ftFloat", 0, false},
        {59, "Seguros", "ftFloat", 0, false},
        {60, "Fletes", "ftFloat", 0, false},
        {61, "Subtotal", "ftFloat", 0, false},
        {62, "BaseImponible", "ftFloat", 0, false},
        {63, "Impuestos", "ftFloat", 0, false},
        {64, "ImporteBruto", "ftFloat", 0, false},
        {65, "BaseImponible1", "ftFloat", 0, false},
        {66, "BaseImponible2", "ftFloat", 0, false},
        {67, "BaseImponible3", "ftFloat", 0, false},
        {68, "PorcentajeIVA1", "ftFloat", 0, false},
        {69, "PorcentajeIVA2", "ftFloat", 0, false},
        {70, "PorcentajeIVA3", "ftFloat", 0, false},
        {71, "ImporteIVA1", "ftFloat", 0, false},
        {72, "ImporteIVA2", "ftFloat", 0, false},
        {73, "ImporteIVA3", "ftFloat", 0, false},
        {74, "PorcentajeRgo1", "ftFloat", 0, false},
        {75, "PorcentajeRgo2", "ftFloat", 0, false},
        {76, "PorcentajeRgo3", "ftFloat", 0, false},
        {77, "ImporteRgo1", "ftFloat", 0, false},
        {78, "ImporteRgo2", "ftFloat", 0, false},
        {79, "ImporteRgo3", "ftFloat", 0, false},
        {80, "TotalOferta", "ftFloat", 0, false},
        {81, "Incoterms", "ftString", 40, false},
        {82, "Observaciones", "ftMemo", 10, false},
        {83, "ObservacionesOferta", "ftMemo", 10, false},
        {84, "TotalPesoNeto", "ftFloat", 0, false},
        {85, "CodigoBanco", "ftSmallInt", 0, false},
        {86, "CodigoResponsableCuenta", "ftInteger", 0, false},
        {87, "NombreResponsableCuenta", "ftString", 40, false},
        {88, "FechaEnLetras", "ftString", 50, false},
    };
    return c;
}

const QList<TColumnaTemporal>& TfOCLILDOF::ColumnasLineas()
{
    // The lines table holds both the offer's lines and the breakdown rows under them. Linea is
    // therefore a running number given by NuevaFila, while LineaOferta and LineaRegistro keep the
    // number the line has in LOFERTA and are not set on breakdown rows.
    static const QList<TColumnaTemporal> c = {
        {1, "NumeroOferta", "ftInteger", 0, true},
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
        {13, "FechaEntrega", "ftDateTime", 0, false},
        {14, "PorcentajeIVA", "ftFloat", 0, false},
        {15, "PorcentajeRgo", "ftFloat", 0, false},
        {16, "Estado", "ftString", 10, false},
        {17, "Version", "ftString", 6, false},
        {18, "LineaRegistro", "ftSmallint", 0, false},
        {19, "PrecioNeto", "ftFloat", 0, false},
        {20, "CodigoMercancia", "ftString", 20, false},
        {21, "CodigoAlternativo", "ftString", 30, false},
        {22, "CodigoAlternativo2", "ftString", 30, false},
        {23, "PrecioCosto", "ftFloat", 0, false},
        {24, "PrecioOperaciones", "ftFloat", 0, false},
        {25, "PrecioComponentes", "ftFloat", 0, false},
        {26, "LineaOferta", "ftSmallint", 0, false},
        {27, "CodigoEnvase", "ftString", 30, false},
    };
    return c;
}

QString TfOCLILDOF::DefinicionCabecera() const
{
    // The header table goes by "Tabla Temporal" and the lines table by "Tabla Temporal 1"; they
    // are the ones filled through Impresion.Temporal and Impresion.LTemporal.
    return Definicion(QStringLiteral("Tabla Temporal"), ColumnasCabecera());
}

QString TfOCLILDOF::DefinicionLineas() const
{
    return Definicion(QStringLiteral("Tabla Temporal 1"), ColumnasLineas());
}

// ------------------------------------------------------------ filling

bool TfOCLILDOF::PrepararDatosListado(TfVAZEROVE& Impresion)
{
    // The base's own result is not used: only a cancelled run makes this return false, so finding
    // no offers is not by itself a reason to stop.
    TfListadoDocumentoCompras::PrepararDatosListado(Impresion);
    return !ListadoCancelado();
}

void TfOCLILDOF::RellenarCabeceras(TfVAZEROVE& Impresion)
{
    // Read once per run and kept for RellenarLineas, which composes the description of the lines
    // with it. Without the offers module the description and its extension are both used.
    fComposicion =
        MDOfertas ? MDOfertas->ParametrosCfgDescripcionOferta() : QStringLiteral("Descripcion+DescripcionAmpliada");
    // The ten values must follow the order of the placeholders: offer, customer, agent, account
    // manager and date, each as from and to. BETWEEN includes both ends, and an offer whose agent
    // or account manager is null matches no range, not even the widest. The column list must hold
    // whatever RellenarCabecera reads from the row.
    const QList<TFilaListado> ofertas = Filas(
        {QStringLiteral("NumeroOferta"),
         QStringLiteral("FechaOferta"),
         QStringLiteral("FechaSolicitud"),
         QStringLiteral("FechaValidez"),
         QStringLiteral("CodigoCliente"),
         QStringLiteral("Nombre"),
         QStringLiteral("RazonSocial"),
         QStringLiteral("Direccion"),
         QStringLiteral("CodigoPostal"),
         QStringLiteral("Poblacion"),
         QStringLiteral("Provincia"),
         QStringLiteral("Pais"),
         QStringLiteral("PersonaContacto"),
         QStringLiteral("SuReferencia"),
         QStringLiteral("CodigoAgente"),
         QStringLiteral("CodigoFPago"),
         QStringLiteral("CodigoMoneda"),
         QStringLiteral("Cambio"),
         QStringLiteral("CodigoTransporte"),
         QStringLiteral("CodigoReexpedidor"),
         QStringLiteral("Reexpedidor"),
         QStringLiteral("PlazoEntrega"),
         QStringLiteral("TipoPortes"),
         QStringLiteral("ImportePortes"),
         QStringLiteral("TipoEmbalaje"),
         QStringLiteral("MarcasEmbalaje"),
         QStringLiteral("ImporteEmbalaje"),
         QStringLiteral("PesoBruto"),
         QStringLiteral("PesoNeto"),
         QStringLiteral("Volumen"),
         QStringLiteral("NumeroBultos"),
         QStringLiteral("EstadoGlobal"),
         QStringLiteral("DtoPPago"),
         QStringLiteral("RgoFinanciacion"),
         QStringLiteral("DtoComercial"),
         QStringLiteral("DtoEspecial"),
         QStringLiteral("Seguros"),
         QStringLiteral("Fletes"),
         QStringLiteral("Incoterms"),
         QStringLiteral("Observaciones"),
         QStringLiteral("CodigoResponsableCuenta")},
        QStringLiteral("FROM OFERTA WHERE NumeroOferta BETWEEN ? AND ? AND CodigoCliente BETWEEN ? AND ? AND "
                       "CodigoAgente BETWEEN ? AND ? AND CodigoResponsableCuenta BETWEEN ? AND ? AND FechaOferta >= ? "
                       "AND FechaOferta <= ? ORDER BY NumeroOferta"),
        {EnteroCampo(DesdeOferta), EnteroCampo(HastaOferta), EnteroCampo(DesdeCliente), EnteroCampo(HastaCliente),
         EnteroCampo(DesdeAgente), EnteroCampo(HastaAgente), EnteroCampo(DesdeResponsable),
         EnteroCampo(HastaResponsable), InicioDiaOferta(DesdeFecha->text()), InicioDiaOferta(HastaFecha->text())});
    TZRBTable& cabecera = *Impresion.Temporal;
    for (const TFilaListado& oferta : ofertas) {
        // Cancelling is looked at between offers, so an offer already begun gets its header and
        // its lines complete before the loop ends.
        if (ListadoCanceladoAhora())
            break;
        cabecera.Append();
        // The order matters: RellenarCabecera sets the members that RellenarLineas reads for the
        // same offer, and its result is handed on so that header and lines agree on showing
        // prices.
        const bool valorada = RellenarCabecera(cabecera, oferta);
        cabecera.Post();
        RellenarLineas(*Impresion.LTemporal, oferta, valorada);
    }
}

// Fills the header record the caller has opened and leaves posting it to the caller. It also sets
// DetallarRutaEnOferta and OfertaValoradaCliente for this offer, and returns whether the offer
// goes out with prices.
bool TfOCLILDOF::RellenarCabecera(TZRBTable& Cabecera, const TFilaListado& Oferta)
{
    const int numero = Oferta.Entero(QStringLiteral("NumeroOferta"));
    const int cliente = Oferta.Entero(QStringLiteral("CodigoCliente"));
    auto poner = [&Cabecera](const char* Campo, const QVariant& Valor) {
        Asignar(Cabecera, QLatin1String(Campo), Valor);
    };
    // Works only for columns with the same name in OFERTA and in the header table.
    auto copiar = [&](std::initializer_list<const char*> Campos) {
        for (const char* c : Campos)
            poner(c, Oferta.Valor(QLatin1String(c)));
    };
    // Discounts, carriage, packing, insurance and freight amounts are left out on purpose of this
    // list: they are copied further down, only for a valued offer, so an unvalued header carries
    // none of them.
    copiar({"NumeroOferta",     "FechaOferta",       "FechaSolicitud",
            "FechaValidez",     "CodigoCliente",     "Nombre",
            "RazonSocial",      "Direccion",         "CodigoPostal",
            "Poblacion",        "Provincia",         "Pais",
            "PersonaContacto",  "SuReferencia",      "CodigoAgente",
            "CodigoFPago",      "CodigoMoneda",      "Cambio",
            "CodigoTransporte", "CodigoReexpedidor", "Reexpedidor",
            "PlazoEntrega",     "TipoPortes",        "TipoEmbalaje",
            "MarcasEmbalaje",   "PesoBruto",         "PesoNeto",
            "Volumen",          "NumeroBultos",      "EstadoGlobal",
            "Incoterms",        "Observaciones",     "CodigoResponsableCuenta"});
    // One copy is the default; it is replaced below when the customer asks for more than 0. With
    // CopiasOferta at 3 the header says 3, with 0 it stays at 1.
    poner("NumeroCopias", 1);
    poner("Membrete", Membrete(Oferta));

    // This and OfertaValoradaCliente are members that outlive the offer, so they start afresh
    // here. Otherwise a customer without instructions would inherit the choice of the customer
    // printed before.
    DetallarRutaEnOferta = DetallarOperacionesEnOferta->isChecked();
    OfertaValoradaCliente.clear();
    const TFilaListado datosCliente =
        Fila({QStringLiteral("Codigo"), QStringLiteral("Telefono"), QStringLiteral("FAX"), QStringLiteral("CIF"),
              QStringLiteral("CopiasOferta"), QStringLiteral("Instrucciones")},
             QStringLiteral("FROM CLIENTE WHERE Codigo = ?"), {cliente});
    // The presence of Codigo tells that the customer was found. If not, telephone, fax, tax number
    // and template stay unset, and the printout's own options decide on prices and route costs.
    if (datosCliente.Contiene(QStringLiteral("Codigo"))) {
        poner("Telefono", datosCliente.Valor(QStringLiteral("Telefono")));
        poner("FAX", datosCliente.Valor(QStringLiteral("FAX")));
        poner("CIF", datosCliente.Valor(QStringLiteral("CIF")));
        if (datosCliente.Entero(QStringLiteral("CopiasOferta")) > 0)
            poner("NumeroCopias", datosCliente.Entero(QStringLiteral("CopiasOferta")));
        // One text field holds several named parameters; the template, the route detail and the
        // valuation are each picked out of it by name.
        const QString instrucciones = datosCliente.Texto(QStringLiteral("Instrucciones"));
        QString impreso;
        // A PDF is what goes by mail: only the customer's mail template
        // counts then.
        ValorParametro(ImpresoraIncondicional.startsWith(QLatin1String("PDF"), Qt::CaseInsensitive)
                           ? QStringLiteral("ImpresoOfertaClienteEMail")
                           : QStringLiteral("ImpresoOfertaCliente"),
                       instrucciones, impreso);
        poner("CodigoImpreso", impreso);
        QString detallar;
        ValorParametro(QStringLiteral("DetallarRutaEnOferta"), instrucciones, detallar);
        // The customer's word wins over the checkbox in both directions. The comparison is exact:
        // "SI" turns the route costs on, and any other text that is not empty, "si" included,
        // turns them off.
        if (!detallar.isEmpty())
            DetallarRutaEnOferta = detallar == QLatin1String("SI");
        if (ListarOfertasValoradasDependiendoCliente->isChecked())
            ValorParametro(QStringLiteral("OfertasValoradas"), instrucciones, OfertaValoradaCliente);
    }
    // Reached with nothing set when the customer was not found, has no such instruction, or the
    // option to follow the customer is unticked; the general checkbox then decides.
    if (OfertaValoradaCliente.isEmpty())
        OfertaValoradaCliente = ListarOfertasValoradas->isChecked() ? QStringLiteral("SI") : QStringLiteral("NO");

    // The names are looked up one by one, with a query each, and a code without a row gives an
    // empty text instead of stopping the printout.
    poner("NombreAgente", NombreDe("Nombre", "AGENTE", Oferta.Valor(QStringLiteral("CodigoAgente"))));
    poner("DescripcionFPago", NombreDe("Descripcion", "FPAGO", Oferta.Valor(QStringLiteral("CodigoFPago"))));
    poner("DescripcionMoneda", NombreDe("Descripcion", "MONEDA", Oferta.Valor(QStringLiteral("CodigoMoneda"))));
    poner("AbreviaturaMoneda", NombreDe("Abreviatura", "MONEDA", Oferta.Valor(QStringLiteral("CodigoMoneda"))));
    poner("NombreTransporte", NombreDe("Nombre", "TRANSPRT", Oferta.Valor(QStringLiteral("CodigoTransporte"))));
    // A forwarder that is not a carrier of the table has no name.
    poner("NombreReexpedidor", NombreDe("Nombre", "TRANSPRT", Oferta.Valor(QStringLiteral("CodigoReexpedidor"))));
    poner("NombreResponsableCuenta",
          NombreDe("Nombre", "RESPCTA", Oferta.Valor(QStringLiteral("CodigoResponsableCuenta"))));

    // Observaciones receives the offer's notes whole; ObservacionesOferta receives only the
    // parameter of that name found inside them.
    QString observaciones;
    ValorParametro(QStringLiteral("Observaciones de Oferta"), Oferta.Texto(QStringLiteral("Observaciones")),
                   observaciones);
    poner("ObservacionesOferta", observaciones);
    AsignarResponsabilidad(Cabecera, QStringLiteral("OFERTA"), numero,
                           {QStringLiteral("RealizadoPor"), QStringLiteral("FechaRealizacion"),
                            QStringLiteral("AprobadoPor"), QStringLiteral("FechaAprobacion"),
                            QStringLiteral("NombreRealizadoPor"), QStringLiteral("NombreAprobadoPor")});
    // NombreDe serves here to fetch a number: its text is turned back into an integer, so a
    // customer without a bank, or no customer at all, gives 0.
    poner("CodigoBanco", NombreDe("CodigoBancoCobro", "CLIENTE", cliente).toInt());

    // Both conditions are needed. Checkbox ticked and customer "NO" gives no prices; checkbox
    // unticked and customer "SI" gives none either; only ticked with "SI" does.
    const bool valorada = ListarOfertasValoradas->isChecked() && OfertaValoradaCliente == QLatin1String("SI");
    if (valorada) {
        copiar({"DtoPPago", "RgoFinanciacion", "DtoComercial", "DtoEspecial", "ImportePortes", "ImporteEmbalaje",
                "Seguros", "Fletes"});
        TTotalesOferta t;
        if (MDOfertas)
            MDOfertas->CalculaTotalesOferta(numero, t);
        // Column and total are paired by hand because the names do not always agree:
        // PorcentajeRGO1 goes to PorcentajeRgo1, and ImporteBruto receives the same Subtotal as
        // the column Subtotal.
        const std::pair<const char*, double> totales[] = {
            {"ImporteDtoPPago", t.ImporteDtoPPago},
            {"ImporteRgoFinanciacion", t.ImporteRgoFinanciacion},
            {"ImporteDtoComercial", t.ImporteDtoComercial},
            {"ImporteDtoEspecial", t.ImporteDtoEspecial},
            {"Subtotal", t.Subtotal},
            {"BaseImponible", t.BaseImponible},
            {"Impuestos", t.Impuestos},
            {"ImporteBruto", t.Subtotal},
            {"BaseImponible1", t.BaseImponible1},
            {"BaseImponible2", t.BaseImponible2},
            {"BaseImponible3", t.BaseImponible3},
            {"PorcentajeIVA1", t.PorcentajeIVA1},
            {"PorcentajeIVA2", t.PorcentajeIVA2},
            {"PorcentajeIVA3", t.PorcentajeIVA3},
            {"ImporteIVA1", t.ImporteIVA1},
            {"ImporteIVA2", t.ImporteIVA2},
            {"ImporteIVA3", t.ImporteIVA3},
            {"PorcentajeRgo1", t.PorcentajeRGO1},
            {"PorcentajeRgo2", t.PorcentajeRGO2},
            {"PorcentajeRgo3", t.PorcentajeRGO3},
            {"ImporteRgo1", t.ImporteRGO1},
            {"ImporteRgo2", t.ImporteRGO2},
            {"ImporteRgo3", t.ImporteRGO3},
            {"TotalOferta", t.TotalOferta},
            {"TotalPesoNeto", t.TotalPesoNeto},
        };
        for (const auto& [campo, valor] : totales)
            poner(campo, valor);
    }
    // The date in words is that of the moment of printing, not the offer's own date.
    QString fecha;
    FechaEnLetras(QDateTime::currentDateTime(), fecha);
    poner("FechaEnLetras", fecha);
    return valorada;
}

void TfOCLILDOF::NuevaFila(TZRBTable& Lineas, int NumeroOferta, int& Contador)
{
    Lineas.Append();
    Asignar(Lineas, QStringLiteral("NumeroOferta"), NumeroOferta);
    Asignar(Lineas, QStringLiteral("Linea"), Contador++);
    Asignar(Lineas, QStringLiteral("LineaMemo"), 0);
}

// Writes one row per line of the offer, followed by its breakdown when asked for. It relies on
// fComposicion and DetallarRutaEnOferta having been set earlier in the same run.
void TfOCLILDOF::RellenarLineas(TZRBTable& Lineas, const TFilaListado& Oferta, bool Valorada)
{
    const int numero = Oferta.Entero(QStringLiteral("NumeroOferta"));
    const int cliente = Oferta.Entero(QStringLiteral("CodigoCliente"));
    const QList<TFilaListado> filas =
        Filas({QStringLiteral("Linea"), QStringLiteral("CodigoArticulo"), QStringLiteral("Descripcion"),
               QStringLiteral("DescripcionAmpliada"), QStringLiteral("Cantidad"), QStringLiteral("Precio"),
               QStringLiteral("Dto1"), QStringLiteral("Dto2"), QStringLiteral("Dto3"), QStringLiteral("Importe"),
               QStringLiteral("FechaEntrega"), QStringLiteral("PorcentajeIVA"), QStringLiteral("PorcentajeRgo"),
               QStringLiteral("Estado"), QStringLiteral("Version")},
              QStringLiteral("FROM LOFERTA WHERE NumeroOferta = ? ORDER BY Linea"), {numero});
    // Starts at 1 again for each offer; the rows stay distinct because NumeroOferta is stored
    // beside the number.
    int contador = 1;
    for (const TFilaListado& l : filas) {
        auto poner = [&Lineas](const char* Campo, const QVariant& Valor) {
            Asignar(Lineas, QLatin1String(Campo), Valor);
        };
        const QString articulo = l.Texto(QStringLiteral("CodigoArticulo"));
        const double cantidad = l.Real(QStringLiteral("Cantidad"));
        NuevaFila(Lineas, numero, contador);
        // The line's real number has to be kept apart, since Linea drifts away from it as soon as
        // breakdown rows are inserted.
        poner("LineaOferta", l.Valor(QStringLiteral("Linea")));
        poner("LineaRegistro", l.Valor(QStringLiteral("Linea")));
        poner("CodigoArticulo", articulo);
        poner("Descripcion", ComponerDescripcion(fComposicion, l.Texto(QStringLiteral("Descripcion")),
                                                 l.Texto(QStringLiteral("DescripcionAmpliada")), QString(), QString()));
        for (const char* c : {"DescripcionAmpliada", "Cantidad", "FechaEntrega", "Estado", "Version"})
            poner(c, l.Valor(QLatin1String(c)));
        const TFilaListado art = Fila({QStringLiteral("Codigo"), QStringLiteral("CodigoMercancia"),
                                       QStringLiteral("CodigoAlternativo"), QStringLiteral("CodigoEnvase")},
                                      QStringLiteral("FROM ARTICULO WHERE Codigo = ?"), {articulo});
        // For an article that is not in the table the goods, alternative and packaging codes are
        // left unset; the line is still printed.
        if (art.Contiene(QStringLiteral("Codigo"))) {
            poner("CodigoMercancia", art.Valor(QStringLiteral("CodigoMercancia")));
            QString alternativo;
            if (MDAlmacen) {
                const TMDAlmacen::TEspecificacion e =
                    MDAlmacen->MirarEspecificacionCliente(cliente, articulo, QStringLiteral("CodigoAlternativo"));
                // The result may be absent or empty, so both are ruled out before its first value
                // is taken. A value of blanks only is trimmed to nothing and falls through to the
                // article's own alternative code.
                if (e && !e->isEmpty())
                    alternativo = e->first().toString().trimmed();
            }
            if (alternativo.isEmpty())
                alternativo = art.Texto(QStringLiteral("CodigoAlternativo"));
            poner("CodigoAlternativo", alternativo);
            // CodigoAlternativo2 falls back on the article code, CodigoAlternativo does not. With
            // "X-9" for the customer both hold "X-9"; with no alternative anywhere, article "A100"
            // leaves the first empty and puts "A100" in the second.
            poner("CodigoAlternativo2", alternativo.isEmpty() ? articulo : alternativo);
            poner("CodigoEnvase", art.Valor(QStringLiteral("CodigoEnvase")));
        }
        // Without valuation the price, discount, amount and tax columns of the row are simply not
        // assigned.
        if (Valorada) {
            for (const char* c : {"Precio", "Dto1", "Dto2", "Dto3", "Importe", "PorcentajeIVA", "PorcentajeRgo"})
                poner(c, l.Valor(QLatin1String(c)));
            // The net price is what one unit costs after the line's discounts: an Importe of 90
            // for a quantity of 10 gives 9. A quantity of 0 leaves it unset, as there is nothing
            // to divide by.
            if (cantidad != 0)
                poner("PrecioNeto", l.Real(QStringLiteral("Importe")) / cantidad);
        }
        const QString documento = QString::number(numero) + u'/' + l.Texto(QStringLiteral("Linea"));
        // Depends on the route option, not on whether the offer is valued. The call fills the
        // three amounts through its arguments, so it has to come before they are stored; internal
        // 12 and external 5 give 17 for operations.
        if (DetallarRutaEnOferta && MDAlmacen) {
            double materiales = 0, interna = 0, externa = 0;
            poner("PrecioCosto", MDAlmacen->PrecioCostoUnitario(documento, 0, materiales, interna, externa));
            poner("PrecioComponentes", materiales);
            poner("PrecioOperaciones", interna + externa);
        }
        // The line must be posted before its breakdown, which appends further rows to the same
        // table.
        Lineas.Post();
        // The checkboxes decide here, not DetallarRutaEnOferta: a customer with "SI" and both
        // boxes unticked gets cost prices on the line but no breakdown rows.
        if (DetallarOperacionesEnOferta->isChecked() || DetallarComponentesEnOferta->isChecked())
            RellenarDetalleRuta(Lineas, numero, l, contador);
    }
}

// Appends the operations and components of one offer line after it, continuing the caller's
// numbering through Contador.
void TfOCLILDOF::RellenarDetalleRuta(TZRBTable& Lineas, int NumeroOferta, const TFilaListado& Linea, int& Contador)
{
    const QString articulo = Linea.Texto(QStringLiteral("CodigoArticulo"));
    const QString documento = QString::number(NumeroOferta) + u'/' + Linea.Texto(QStringLiteral("Linea"));
    // A route without code is the empty text, never null (which matches no
    // row on a server).
    QString ruta =
        MDAlmacen ? MDAlmacen->VersionARuta(articulo, Linea.Texto(QStringLiteral("Version")), QString()) : QString();
    if (ruta.isNull())
        ruta = QStringLiteral("");
    // Only a line with its own route, for this article and the route of its version, is broken
    // down. The queries below filter by document alone, so this check is what ties them to the
    // article and route.
    if (!Fila({QStringLiteral("NumeroDocumento")},
              QStringLiteral("FROM RUTAAUX WHERE NumeroDocumento = ? AND CodigoArticulo = ? AND CodigoRuta = ?"),
              {documento, articulo, ruta})
             .Contiene(QStringLiteral("NumeroDocumento")))
        return;
    // A complete breakdown row, from opening to posting. An empty argument {} is a null value, so
    // four of them make the blank row used as a separator.
    auto fila = [&](const QVariant& Articulo, const QVariant& Descripcion, const QVariant& Ampliada,
                    const QVariant& Cantidad) {
        NuevaFila(Lineas, NumeroOferta, Contador);
        Asignar(Lineas, QStringLiteral("CodigoArticulo"), Articulo);
        Asignar(Lineas, QStringLiteral("Descripcion"), Descripcion);
        Asignar(Lineas, QStringLiteral("DescripcionAmpliada"), Ampliada);
        Asignar(Lineas, QStringLiteral("Cantidad"), Cantidad);
        Lineas.Post();
    };
    if (DetallarOperacionesEnOferta->isChecked()) {
        const QList<TFilaListado> operaciones = Filas(
            {QStringLiteral("NumeroOperacion"), QStringLiteral("Descripcion"), QStringLiteral("DescripcionAmpliada")},
            QStringLiteral("FROM OPERAUX WHERE NumeroDocumento = ? ORDER BY NumeroOperacion"), {documento});
        // The separator and the title are written only if there is something to list under them.
        if (!operaciones.isEmpty()) {
            fila({}, {}, {}, {});
            fila({}, QStringLiteral("Desglose de Operaciones:"), {}, {});
            // The article column is reused for the operation number, as in "Op:10", and the
            // quantity is left null.
            for (const TFilaListado& o : operaciones)
                fila(QStringLiteral("Op:") + o.Texto(QStringLiteral("NumeroOperacion")),
                     o.Valor(QStringLiteral("Descripcion")), o.Valor(QStringLiteral("DescripcionAmpliada")), {});
        }
    }
    if (DetallarComponentesEnOferta->isChecked()) {
        const QList<TFilaListado> componentes =
            Filas({QStringLiteral("CodigoComponente"), QStringLiteral("Descripcion"), QStringLiteral("Cantidad")},
                  QStringLiteral("FROM COMPOAUX WHERE NumeroDocumento = ? ORDER BY NumeroSecuencia"), {documento});
        if (!componentes.isEmpty()) {
            fila({}, {}, {}, {});
            fila({}, QStringLiteral("Desglose de Componentes:"), {}, {});
            // Component quantities are stored per unit of the article, so they are multiplied by
            // the line's quantity: 10 units with 2.5 of a component print 25. The extended
            // description comes from the component's own article, with a query for each one.
            const double cantidad = Linea.Real(QStringLiteral("Cantidad"));
            for (const TFilaListado& c : componentes)
                fila({}, c.Valor(QStringLiteral("Descripcion")),
                     Fila({QStringLiteral("DescripcionAmpliada")}, QStringLiteral("FROM ARTICULO WHERE Codigo = ?"),
                          {c.Texto(QStringLiteral("CodigoComponente"))})
                         .Valor(QStringLiteral("DescripcionAmpliada")),
                     cantidad * c.Real(QStringLiteral("Cantidad")));
            // Only the component list closes with a blank row, setting it apart from the next
            // offer line; the operations list ends without one.
            fila({}, {}, {}, {});
        }
    }
}
