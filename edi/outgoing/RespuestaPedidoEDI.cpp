// The order response of a customer order, written through the template
// engine: [CABECERA] once, the line section once per article line of the
// order, [PIE] once.
#include "edi/module/TMDOdette.h"
#include "edi/module/TMDOdetteExt.h"
#include "edi/outgoing/GrabacionEDI.h"
#include "edi/outgoing/MensajesSalidaEDI.h"
#include "helpers/Textos.h"
#include "platform/db/ValoresLeidos.h"
#include "warehouse/TMDAlmacen.h"

namespace {

using GrabacionEDI::ValorEDI;

// A format other than EDIFACT's takes its values as they are.
bool FormatoConLiberacion(const QString& Formato)
{
    // The name is compared whole, without regard to case or outer spaces. An empty format, as for
    // an unknown configuration, counts as one with release characters.
    const QString f = Formato.trimmed().toUpper();
    return f != QLatin1String("X12") && f != QLatin1String("VDA") && f != QLatin1String("XML");
}

// The unit an order response names: kilograms and litres by their codes,
// pieces for anything else.
QString UnidadRespuesta(const QString& Unidad)
{
    // "kg " and "KIL" both give KGM; an empty unit or one such as "M2" ends as PCE.
    const QString u = Unidad.trimmed().toUpper();
    if (u == QLatin1String("K") || u == QLatin1String("KG") || u == QLatin1String("KIL") || u == QLatin1String("KGM"))
        return QStringLiteral("KGM");
    if (u == QLatin1String("L") || u == QLatin1String("LT") || u == QLatin1String("LIT") || u == QLatin1String("LTR"))
        return QStringLiteral("LTR");
    return QStringLiteral("PCE");
}

// Builds one message: Generar loads the order, customer and company rows and runs the sections,
// and the engine calls back into this object for every placeholder. The line counter and the
// open-lines mark are not reset, so each message needs a new object.
class TRespuestaPedidoEDI {
public:
    // The engine keeps a function that holds this object's address, so the object must not be
    // copied or moved. Nothing is called during construction; the rows it reads are filled in by
    // Generar before the first section.
    TRespuestaPedidoEDI(int NumeroRegistro)
        : fNumero(NumeroRegistro),
          fMotor(TGeneradorPlantillaEDI::RespuestaPedido, QString(),
                 [this](const QString& C, const QString& F, const QString&, const QString&) {
                     return ValorCampoRespuestaPedido(C, F);
                 })
    {
    }

    void Generar(const QString& NombreFichero, const QString& CodigoConfiguracion, bool RetornoDeCarro,
                 QString& Error);
    QString ValorCampoRespuestaPedido(const QString& Campo, const QString& Formato);

private:
    // The cut comes before the escape: 35 is the length of the data, release characters are added
    // on top, and none is parted from the character it releases.
    QString Cut35(const QString& Texto) const { return fMotor.Dato(Texto.left(35)); }
    // Decimals go out with a point whatever the format produced: "12,5" becomes "12.5". Any other
    // comma in the formatted text is turned as well.
    QString Numero(const QString& Formato, double Valor) const
    {
        return FormatoEDI::FormatoNumero(Formato, Valor).replace(u',', u'.');
    }
    // Hallado tells a line field whose value is empty from a name that is no line field; only the
    // second goes on to the fields of the document.
    QString ValorLinea(const QString& Campo, const QString& Formato, bool& Hallado);

    int fNumero;
    TMotorPlantillaEDI fMotor;
    TFilaEDI fPedido, fCliente, fLinea, fEmpresa;
    // Set once the header is written and left on, so [PIE] can still use line fields, which then
    // answer from the last line.
    bool fLineasAbiertas = false;
    // The position of the line being written; after the last one, the number of lines written.
    int fContadorLineas = 0;
};

void TRespuestaPedidoEDI::Generar(const QString& NombreFichero, const QString& CodigoConfiguracion,
                                  bool RetornoDeCarro, QString& Error)
{
    Error.clear();
    // An order that is not there has no response; one whose currency is
    // missing still has one, without the currency's code.
    if (!GrabacionEDI::LeerFilaEDI(
            QStringLiteral("SELECT P.*, M.AbreviaturaInternacional FROM PEDIDO P LEFT JOIN MONEDA M ON M.Codigo = "
                           "P.CodigoMoneda WHERE P.NumeroRegistro = ?"),
            {fNumero}, fPedido)
        || !fPedido.Existe) {
        Error = QStringLiteral("Error: No se ha encontrado el pedido");
        return;
    }
    // The result is not checked: the response is still generated when the customer cannot be read.
    // The currency, by contrast, came with the order's own query.
    GrabacionEDI::LeerFilaEDI(QStringLiteral("SELECT * FROM CLIENTE WHERE Codigo = ?"),
                              {int(fPedido.Numero(QStringLiteral("CodigoCliente")))}, fCliente);
    fEmpresa = GrabacionEDI::EmpresaEDI();
    // Values are escaped while each line is being substituted, so this has to be settled before
    // the first section.
    fMotor.EscaparDatos = FormatoConLiberacion(GrabacionEDI::FormatoConfiguracionEDI(CodigoConfiguracion));
    // An unknown configuration gives an empty template; every section is then empty and no line is
    // added to the message.
    fMotor.CargarSeccionesPlantilla(GrabacionEDI::LeerPlantillaEDI(CodigoConfiguracion));
    try {
        // Line fields are still closed here: a name such as CantidadLinea in the header section is
        // written as itself.
        fMotor.EscribirSeccion(QStringLiteral("CABECERA"));
        QList<TFilaEDI> lineas;
        // Order lines without an article code, empty or null, have no place in the response. The
        // order by Linea makes the numbering repeatable.
        GrabacionEDI::LeerFilasEDI(QStringLiteral("SELECT * FROM LPEDIDO WHERE NumeroRegistro = ? AND "
                                                  "CodigoArticulo <> '' ORDER BY Linea"),
                                   {fNumero}, lineas);
        fLineasAbiertas = true;
        for (const TFilaEDI& l : std::as_const(lineas)) {
            // The row and the counter must both be in place before the section runs, since its
            // placeholders read them. Each line runs the whole section again.
            fLinea = l;
            ++fContadorLineas;
            fMotor.EscribirSeccion(QStringLiteral("LINEAS"));
        }
        fMotor.EscribirSeccion(QStringLiteral("PIE"));
    } catch (const FormatoEDI::TErrorFormatoEDI& e) {
        // Leaving here keeps a message that is only partly built from being saved or recorded.
        Error = e.Mensaje();
        return;
    }
    // The returned result is not needed, because a failure to save or record is already told
    // through Error.
    GrabacionEDI::GrabarMensajeEDI(fMotor, NombreFichero, RetornoDeCarro, QStringLiteral("Respuesta Pedido"), fNumero,
                                   Error);
}

QString TRespuestaPedidoEDI::ValorLinea(const QString& Campo, const QString& Formato, bool& Hallado)
{
    Hallado = true;
    // The article code keys the lookups in ARTICULO below, which run again for every placeholder
    // that needs them.
    const QString articulo = fLinea.Texto(QStringLiteral("CodigoArticulo"));
    if (Campo == QLatin1String("NumeroLinea"))
        return QString::number(fContadorLineas);
    if (Campo == QLatin1String("LineaPedido"))
        return fLinea.Texto(QStringLiteral("Linea"));
    if (Campo == QLatin1String("SuLineaPedido"))
        return fMotor.Dato(fLinea.Texto(QStringLiteral("SuLineaPedido")));
    if (Campo == QLatin1String("CodigoArticulo"))
        return fMotor.Dato(articulo);
    if (Campo == QLatin1String("CodigoAlternativo")) {
        QString alternativo;
        // Without the warehouse module, or when it finds nothing, the field is answered with an
        // empty text instead of falling through and being written as its own name.
        if (MDAlmacen) {
            const auto e = MDAlmacen->MirarEspecificacionCliente(int(fCliente.Numero(QStringLiteral("Codigo"))),
                                                                 articulo, QStringLiteral("CodigoAlternativo"));
            if (e && !e->isEmpty())
                alternativo = e->first().toString();
        }
        return fMotor.Dato(alternativo);
    }
    if (Campo == QLatin1String("DescripcionArticulo"))
        return Cut35(fLinea.Texto(QStringLiteral("Descripcion")));
    // An article that is not found leaves an invalid value, which reads as an empty text.
    if (Campo == QLatin1String("CodigoEAN"))
        return fMotor.Dato(ValorEDI(QStringLiteral("SELECT CodigoEAN FROM ARTICULO WHERE Codigo = ?"), {articulo})
                               .toString());
    if (Campo == QLatin1String("CantidadLinea"))
        return Numero(Formato, fLinea.Numero(QStringLiteral("Cantidad")));
    if (Campo == QLatin1String("UnidadMedida")) {
        QString unidad;
        // The alternative sales unit is used only when the company parameter is exactly "SI". An
        // article that has none falls back to its ordinary unit in the next step.
        if (fEmpresa.Texto(QStringLiteral("CantidadUdAltVenta")) == QLatin1String("SI"))
            unidad = ValorEDI(QStringLiteral("SELECT UnidadAlternativaVenta FROM ARTICULO WHERE Codigo = ?"), {articulo})
                         .toString();
        if (unidad.isEmpty())
            unidad = ValorEDI(QStringLiteral("SELECT UnidadMedida FROM ARTICULO WHERE Codigo = ?"), {articulo})
                         .toString();
        return UnidadRespuesta(unidad);
    }
    if (Campo == QLatin1String("PesoNetoArticulo")) {
        const QVariant masa = ValorEDI(QStringLiteral("SELECT MasaNeta FROM ARTICULO WHERE Codigo = ?"), {articulo});
        // An article without a net mass gives a bare "0", without applying the format.
        if (masa.isNull() || masa.toString().isEmpty())
            return QStringLiteral("0");
        return Numero(Formato, fw::db::NumeroDeValor(masa));
    }
    if (Campo == QLatin1String("PrecioLinea"))
        return Numero(Formato, fLinea.Numero(QStringLiteral("Precio")));
    if (Campo == QLatin1String("PrecioNetoLinea")) {
        // The net price is worked back from the line's amount, so discounts contained in it are
        // reflected: an amount of 90 for 10 pieces gives 9 even when Precio is 10. With a zero
        // amount or quantity there is nothing to divide and Precio is used.
        const double importe = fLinea.Numero(QStringLiteral("Importe"));
        const double cantidad = fLinea.Numero(QStringLiteral("Cantidad"));
        return Numero(Formato, importe != 0 && cantidad != 0 ? importe / cantidad
                                                             : fLinea.Numero(QStringLiteral("Precio")));
    }
    // Two template names for the same discount column.
    if (Campo == QLatin1String("Dto1") || Campo == QLatin1String("DtoLinea"))
        return Numero(Formato, fLinea.Numero(QStringLiteral("Dto1")));
    if (Campo == QLatin1String("ImporteLinea"))
        return Numero(Formato, fLinea.Numero(QStringLiteral("Importe")));
    if (Campo == QLatin1String("PorcentajeIVA"))
        return Numero(Formato, fLinea.Numero(QStringLiteral("PorcentajeIVA")));
    if (Campo == QLatin1String("FechaEntregaLinea"))
        return FormatoEDI::FormatoFechaHora(Formato, fLinea.Fecha(QStringLiteral("FechaEntrega")));
    if (Campo == QLatin1String("FechaEntregaJIT"))
        return FormatoEDI::FormatoFechaHora(Formato, fLinea.Fecha(QStringLiteral("FechaEntregaJIT")));
    // Not a line field: the caller goes on to the fields of the order, the customer and the
    // company.
    Hallado = false;
    return QString();
}

// Answers one placeholder by trying the names in turn, first those of the current line and then
// those of the whole document. Text values pass through the engine's escape, while numbers and
// dates go through their format. Lookups outside the loaded rows query the database on each use.
QString TRespuestaPedidoEDI::ValorCampoRespuestaPedido(const QString& Campo, const QString& Formato)
{
    const auto& p = fPedido;
    const auto& c = fCliente;
    const auto& e = fEmpresa;
    const auto texto = [this](const QString& v) { return fMotor.Dato(v); };
    // The legal name when there is one, otherwise the plain name. It is escaped but not cut to 35
    // characters.
    const auto razon = [&](const TFilaEDI& f) {
        const QString r = f.Texto(QStringLiteral("RazonSocial"));
        return texto(r.isEmpty() ? f.Texto(QStringLiteral("Nombre")) : r);
    };
    // The customer's mailbox is read from the customer's own connection string, under the same
    // parameter name that holds ours in the module's settings.
    const auto buzonCliente = [&] {
        QString buzon;
        ValorParametro(QStringLiteral("NumeroBuzonPVA"), c.Texto(QStringLiteral("CadenaConexionEDI")), buzon);
        return buzon;
    };
    // The engine asks with an empty name for the text after a line's last placeholder; nothing may
    // be added there.
    if (Campo.isEmpty())
        return QString();
    if (fLineasAbiertas) {
        bool hallado = false;
        const QString v = ValorLinea(Campo, Formato, hallado);
        if (hallado)
            return v;
    }
    // Today at midnight: a time pattern used with this field shows zeros. HoraMensaje carries the
    // current time.
    if (Campo == QLatin1String("FechaMensaje"))
        return FormatoEDI::FormatoFechaHora(Formato, QDateTime(QDate::currentDate(), QTime(0, 0)));
    if (Campo == QLatin1String("HoraMensaje"))
        return FormatoEDI::FormatoFechaHora(Formato, QDateTime::currentDateTime());
    if (Campo == QLatin1String("BuzonEmisor"))
        return texto(TMDOdette::ParametroEDI(QStringLiteral("NumeroBuzonPVA")));
    if (Campo == QLatin1String("BuzonReceptor"))
        return texto(buzonCliente());
    if (Campo == QLatin1String("CodigoMonedaISO"))
        return texto(p.Texto(QStringLiteral("AbreviaturaInternacional")));
    if (Campo == QLatin1String("AbreviaturaMoneda"))
        return texto(ValorEDI(QStringLiteral("SELECT Abreviatura FROM MONEDA WHERE Codigo = ?"),
                              {int(p.Numero(QStringLiteral("CodigoMoneda")))})
                         .toString());
    if (Campo == QLatin1String("SuPedido"))
        return texto(p.Texto(QStringLiteral("SuPedido")));
    if (Campo == QLatin1String("NumeroRegistro"))
        return Formato.isEmpty() ? QString::number(fNumero) : FormatoEDI::FormatoEntero(Formato, fNumero);
    if (Campo == QLatin1String("FechaPedido") || Campo == QLatin1String("FechaRegistro"))
        return FormatoEDI::FormatoFechaHora(Formato, p.Fecha(QStringLiteral("Fecha")));
    if (Campo == QLatin1String("NombreEmisor"))
        return Cut35(TMDOdette::ParametroEDI(QStringLiteral("DireccionRemitente")));
    // The code goes through the integer format when it is a whole number and is written as data
    // otherwise, so one template serves both kinds of customer.
    if (Campo == QLatin1String("CodigoProveedor"))
        return fMotor.CodigoConFormato(Formato, c.Texto(QStringLiteral("CodigoProveedor")));
    // In this table and those below, each pair holds the template's name and the column it reads.
    // Here the values are cut to 35 characters; the tables without 35 in their name write them
    // whole.
    static const char* const kCliente35[][2] = {{"NombreCliente", "Nombre"},     {"DireccionCliente", "Direccion"},
                                                {"PoblacionCliente", "Poblacion"}, {"ProvinciaCliente", "Provincia"},
                                                {"PaisCliente", "Pais"}};
    for (const auto& par : kCliente35)
        if (Campo == QLatin1String(par[0]))
            return Cut35(c.Texto(QLatin1String(par[1])));
    static const char* const kCliente[][2] = {
        {"TelefonoCliente", "Telefono"}, {"CIFCliente", "CIF"}, {"CodigoPostalCliente", "CodigoPostal"}};
    for (const auto& par : kCliente)
        if (Campo == QLatin1String(par[0]))
            return texto(c.Texto(QLatin1String(par[1])));
    if (Campo == QLatin1String("RazonSocialCliente"))
        return razon(c);
    // The "Pedido" and "Envio" names read the same columns, since the address is taken from the
    // order row in both cases.
    static const char* const kPedido35[][2] = {
        {"NombrePedido", "Nombre"},       {"DireccionPedido", "Direccion"}, {"PoblacionPedido", "Poblacion"},
        {"ProvinciaPedido", "Provincia"}, {"PaisPedido", "Pais"},           {"NombreEnvio", "Nombre"},
        {"DireccionEnvio", "Direccion"},  {"PoblacionEnvio", "Poblacion"},  {"ProvinciaEnvio", "Provincia"},
        {"PaisEnvio", "Pais"}};
    for (const auto& par : kPedido35)
        if (Campo == QLatin1String(par[0]))
            return Cut35(p.Texto(QLatin1String(par[1])));
    static const char* const kPedido[][2] = {{"CIFPedido", "CIF"},
                                             {"CodigoPostalPedido", "CodigoPostal"},
                                             {"CodigoPostalEnvio", "CodigoPostal"},
                                             {"CodigoDireccionEnvio", "CodigoDireccionEnvio"}};
    for (const auto& par : kPedido)
        if (Campo == QLatin1String(par[0]))
            return texto(p.Texto(QLatin1String(par[1])));
    if (Campo == QLatin1String("RazonSocialPedido") || Campo == QLatin1String("RazonSocialEnvio"))
        return razon(p);
    // The mailbox is looked for in three steps: the order's delivery address, then the customer's
    // address "1", then the customer's general mailbox.
    if (Campo == QLatin1String("BuzonEnvio")) {
        const QString sentencia = QStringLiteral("SELECT PuntoOperacional FROM DIRCCION WHERE CodigoCliente = ? AND "
                                                 "Tipo = 'Envio' AND CodigoDireccion = ?");
        const int cliente = int(p.Numero(QStringLiteral("CodigoCliente")));
        QVariant punto = ValorEDI(sentencia, {cliente, p.Texto(QStringLiteral("CodigoDireccionEnvio"))});
        // The test is for a missing value, not an empty one: an address whose operational point is
        // an empty text ends the search and the field is written empty.
        if (!punto.isValid())
            punto = ValorEDI(sentencia, {cliente, QStringLiteral("1")});
        return texto(punto.isValid() ? punto.toString() : buzonCliente());
    }
    if (Campo == QLatin1String("NombreTransportista"))
        return texto(ValorEDI(QStringLiteral("SELECT Nombre FROM TRANSPRT WHERE Codigo = ?"),
                              {int(p.Numero(QStringLiteral("CodigoTransporte")))})
                         .toString());
    static const char* const kEmpresa[][2] = {
        {"CIFProveedor", "CIF"}, {"CodigoPostalProveedor", "CodigoPostal"}, {"TelefonoProveedor", "Telefono"}};
    for (const auto& par : kEmpresa)
        if (Campo == QLatin1String(par[0]))
            return texto(e.Texto(QLatin1String(par[1])));
    // The supplier in this message is our own company. NombreProveedor and RazonSocialProveedor
    // both give its legal name, cut to 35 characters here, unlike the customer's
    // RazonSocialCliente.
    static const char* const kEmpresa35[][2] = {{"NombreProveedor", "RazonSocial"},
                                                {"RazonSocialProveedor", "RazonSocial"},
                                                {"DireccionProveedor", "Direccion"},
                                                {"PoblacionProveedor", "Poblacion"},
                                                {"ProvinciaProveedor", "Provincia"}};
    for (const auto& par : kEmpresa35)
        if (Campo == QLatin1String(par[0]))
            return Cut35(e.Texto(QLatin1String(par[1])));
    // In [PIE] this is the total of lines written, because the counter is no longer moving.
    if (Campo == QLatin1String("NumeroLineas"))
        return QString::number(fContadorLineas);
    // The engine counts a line before filling it, so the figure includes the line this placeholder
    // stands in.
    if (Campo == QLatin1String("NumeroSegmentos"))
        return QString::number(fMotor.Estado.NumeroSegmentos);
    // An unknown name is written as itself, so a misspelt placeholder shows up in the message as
    // its own text.
    return Campo;
}

} // namespace

namespace TMDOdette {

void GenerarRespuestaPedidoEDI(int NumeroRegistro, const QString& NombreFichero, const QString& CodigoConfiguracion,
                               const QString& /*TipoMensaje*/, bool RetornoDeCarro, QString& Error)
{
    // The hook is asked before anything is read. It receives only Error, so it alone decides what
    // that holds on return.
    if (TMDOdetteExt::EstaRedefinida(QStringLiteral("GenerarRespuestaPedidoEDI"))) {
        TMDOdetteExt::GenerarRespuestaPedidoEDI(Error);
        return;
    }
    // The temporary object lives until the call ends, which keeps the address held by the engine's
    // field function valid throughout.
    TRespuestaPedidoEDI(NumeroRegistro).Generar(NombreFichero, CodigoConfiguracion, RetornoDeCarro, Error);
}

} // namespace TMDOdette
