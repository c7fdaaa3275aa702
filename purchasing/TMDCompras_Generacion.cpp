// Purchase orders made from other modules' requests: a line described by
// Name=Value lines goes to the order the caller names, or to a new order
// of the supplier with the supplier's terms, priced from the supplier's
// price agreements.
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Redondeo.h"
#include "helpers/Referencias.h"
#include "helpers/Textos.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/dataset/Field.h"
#include "platform/format/Regional.h"
#include "production/TMDProduccion.h"
#include "purchasing/Compras_Interno.h"
#include "purchasing/TMDCompras.h"
#include "warehouse/TMDAlmacen.h"

#include <exception>

namespace tmdComprasGeneracion {

// Gives an empty text when ValorParametro puts nothing in r, and the callers take an empty text as
// a value that was not given.
QString Valor(const QString& Texto, const QString& Nombre)
{
    QString r;
    ValorParametro(Nombre, Texto, r);
    return r;
}

// A number as the user writes it; false when the text is not one.
bool LeerNumero(const QString& Texto, double& Valor)
{
    // Read into a separate variable so that Valor keeps what it had when the text is not a number.
    long double v = 0;
    if (!fw::LeerNumeroRegional(Texto.trimmed(), v))
        return false;
    Valor = static_cast<double>(v);
    return true;
}

// Here an empty or unreadable text and a real zero look the same, so callers that must tell them
// apart test the text for emptiness or use LeerNumero.
double NumeroUsuario(const QString& Texto)
{
    double v = 0;
    return LeerNumero(Texto, v) ? v : 0.0;
}

// A whole number, 0 when the text is not one.
int Entero(const QString& Texto)
{
    // toInt accepts nothing but a plain whole number within range, so "12,5" gives 0 rather than
    // 12.
    bool ok = false;
    const int n = Texto.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// Looks for the word anywhere in the text, whatever its case, so an option whose name contains
// another's would switch on both.
bool Opcion(const QString& Opciones, const QString& Palabra)
{
    return Opciones.contains(Palabra, Qt::CaseInsensitive);
}

// The supplier's terms a new order takes.
struct TProveedorPedido {
    // Set when a row is read, which tells a supplier that does not exist from one whose terms are
    // all blank.
    bool Existe = false;
    QString Nombre, RazonSocial, Direccion, CodigoPostal, Poblacion, Provincia, Pais, TipoPortes, Incoterms, TextoAviso,
        Homologado;
    double DtoComercial = 0, DtoPPago = 0, RgoFinanciacion = 0;
    int CodigoTransporte = 0, CodigoFPago = 0, CodigoMoneda = 0;
};

// The indexes of v follow the order of the columns in the SELECT, and 17 is their number, so a new
// column means changing all three places. TipoPortes and Homologado are trimmed because they are
// later tested for emptiness or compared with SI.
TProveedorPedido LeerProveedor(fw::db::TDbConnection& C, int Codigo)
{
    TProveedorPedido p;
    C.ReadRows(QStringLiteral("SELECT Nombre, RazonSocial, Direccion, CodigoPostal, Poblacion, Provincia, Pais, "
                              "TipoPortes, Incoterms, TextoAviso, Homologado, DtoComercial, DtoPPago, RgoFinanciacion, "
                              "CodigoTransporte, CodigoFPago, CodigoMoneda FROM PROVEEDR WHERE Codigo = ?"),
               {Codigo}, 17, [&](const QVariant* v) {
                   p.Existe = true;
                   p.Nombre = v[0].toString();
                   p.RazonSocial = v[1].toString();
                   p.Direccion = v[2].toString();
                   p.CodigoPostal = v[3].toString();
                   p.Poblacion = v[4].toString();
                   p.Provincia = v[5].toString();
                   p.Pais = v[6].toString();
                   p.TipoPortes = v[7].toString().trimmed();
                   p.Incoterms = v[8].toString();
                   p.TextoAviso = v[9].toString();
                   p.Homologado = v[10].toString().trimmed();
                   p.DtoComercial = compras::Numero(v[11]);
                   p.DtoPPago = compras::Numero(v[12]);
                   p.RgoFinanciacion = compras::Numero(v[13]);
                   p.CodigoTransporte = static_cast<int>(compras::Numero(v[14]));
                   p.CodigoFPago = static_cast<int>(compras::Numero(v[15]));
                   p.CodigoMoneda = static_cast<int>(compras::Numero(v[16]));
               });
    return p;
}

// Silences just the message: the caller still learns of the failure from a number left at 0.
void AvisoCompras(bool Silencioso, const QString& Texto)
{
    if (!Silencioso)
        MensajeAviso(Texto);
}

} // namespace tmdComprasGeneracion

using namespace tmdComprasGeneracion;

// Posts a new header and returns its number, or 0 when it could not. The supplier comes from the
// parameter, not from DatosPedido, because GeneraPedidoCompras may have taken it from an operation
// or an article. ModalidadIVASerie is filled only when orders go by series; otherwise it stays as
// the caller passed it.
int TMDCompras::GrabarCabeceraPedido(const QString& DatosPedido, int CodigoProveedor, const QString& Opciones,
                                     QString& ModalidadIVASerie)
{
    const bool silencioso = Opcion(Opciones, QStringLiteral("Silencioso"));
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return 0;
    const TProveedorPedido proveedor = LeerProveedor(*c, CodigoProveedor);
    if (!proveedor.Existe) {
        AvisoCompras(silencioso, QStringLiteral("¡No ha sido definido el Proveedor!"));
        return 0;
    }
    RefrescarParametros();
    int numero = 0;
    int serie = 0;
    int formaPagoSerie = 0;
    // The limits go from NuevoNumeroPedido to GrabarRegistroSeguro, so that a number replaced
    // while posting stays in the same range.
    qlonglong desde = 0, hasta = 0;
    // With this parameter off, a CodigoSerie in the request is ignored and the order carries no
    // series.
    if (ParametroSI(QStringLiteral("SeriesPedidosC"))) {
        QString textoSerie = Valor(DatosPedido, QStringLiteral("CodigoSerie")).trimmed();
        if (textoSerie.isEmpty()) {
            // The user chooses the series even in a silent call: an order
            // must not land in a series nobody picked.
            const QVariant primera =
                compras::Primero(*c, QStringLiteral("SELECT Codigo FROM SERIE ORDER BY Codigo LIMIT 1"), {});
            // The first series is offered as the initial answer, or an empty text when there are
            // none.
            textoSerie = primera.isValid() ? primera.toString() : QString();
            MensajePedirDato(QStringLiteral("Introduzca la Serie por Defecto para el Proveedor ") + proveedor.Nombre,
                             textoSerie);
        }
        serie = Entero(textoSerie);
        bool hallada = false;
        c->ReadRows(QStringLiteral("SELECT FormaPago, ModalidadIVA FROM SERIE WHERE Codigo = ?"), {serie}, 2,
                    [&](const QVariant* v) {
                        hallada = true;
                        // 0 when the series has no form of payment or it is not a whole number;
                        // the supplier's is used then.
                        formaPagoSerie = Entero(v[0].toString());
                        ModalidadIVASerie = v[1].toString().trimmed();
                    });
        // An answer that is not a number has become series 0 and normally ends here, before any
        // order number is asked for.
        if (!hallada) {
            AvisoCompras(silencioso, QStringLiteral("¡ No existe la Serie !"));
            return 0;
        }
        numero = NuevoNumeroPedido(serie, desde, hasta);
    } else {
        numero = NuevoNumeroPedido(0, desde, hasta);
    }

    const QString fallo = QStringLiteral("¡No ha sido posible grabar la cabecera del pedido!");
    if (numero <= 0) {
        AvisoCompras(silencioso, fallo);
        return 0;
    }
    try {
        PedidoC->Append();
        const auto campo = [&](const char* Nombre) { return PedidoC->FieldByName(QLatin1String(Nombre)); };
        campo("NumeroPedido")->SetAsInteger(numero);
        campo("Fecha")->SetAsDateTime(Hoy());
        campo("CodigoProveedor")->SetAsInteger(CodigoProveedor);
        // An order without a series leaves the field untouched instead of storing 0.
        if (serie != 0)
            campo("CodigoSerie")->SetAsInteger(serie);
        campo("Revision")->SetAsString(Valor(DatosPedido, QStringLiteral("Revision")));
        campo("NuestroPedido")->SetAsString(Valor(DatosPedido, QStringLiteral("NuestroPedido")));
        // A silent call skips both notices, the supplier's text and the one on approval, but
        // neither of them stops the order in any case.
        if (!silencioso) {
            if (ModuloDatos)
                ModuloDatos->MostrarAviso(QStringLiteral("Aviso de Pedido:"), proveedor.TextoAviso);
            if (ParametroSI(QStringLiteral("AlertaAvisosHomologacion")) && proveedor.Homologado != QLatin1String("SI"))
                MensajeAviso(QStringLiteral("¡Proveedor No Homologado!"));
        }
        campo("DtoComercial")->SetAsFloat(proveedor.DtoComercial);
        campo("DtoPPago")->SetAsFloat(proveedor.DtoPPago);
        campo("RgoFinanciacion")->SetAsFloat(proveedor.RgoFinanciacion);
        campo("CodigoTransporte")->SetAsInteger(proveedor.CodigoTransporte);
        // The series' form of payment wins over the supplier's: with 3 in the series and 5 in the
        // supplier the order takes 3, and with 0 in the series it takes 5.
        campo("CodigoFPago")->SetAsInteger(formaPagoSerie != 0 ? formaPagoSerie : proveedor.CodigoFPago);
        campo("Nombre")->SetAsString(proveedor.Nombre);
        campo("RazonSocial")->SetAsString(proveedor.RazonSocial);
        campo("Direccion")->SetAsString(proveedor.Direccion);
        campo("CodigoPostal")->SetAsString(proveedor.CodigoPostal);
        campo("Poblacion")->SetAsString(proveedor.Poblacion);
        campo("Provincia")->SetAsString(proveedor.Provincia);
        campo("Pais")->SetAsString(proveedor.Pais);
        // The general parameter fills in for a supplier with no carriage type of its own.
        campo("TipoPortes")
            ->SetAsString(proveedor.TipoPortes.isEmpty() ? Parametro(QStringLiteral("TipoPortes"))
                                                         : proveedor.TipoPortes);
        campo("Incoterms")->SetAsString(proveedor.Incoterms);
        campo("CodigoMoneda")->SetAsInteger(proveedor.CodigoMoneda);
        bool hallada = false;
        double cambio = 1;
        c->ReadRows(QStringLiteral("SELECT Cambio FROM MONEDA WHERE Codigo = ?"), {proveedor.CodigoMoneda}, 1,
                    [&](const QVariant* v) {
                        hallada = true;
                        cambio = compras::Numero(v[0]);
                    });
        // A currency with no row in MONEDA counts at a rate of 1, which leaves amounts
        // unconverted.
        campo("Cambio")->SetAsFloat(hallada ? cambio : 1.0);
        campo("DestinoContable")->SetAsString(Valor(DatosPedido, QStringLiteral("DestinoContable")));
        campo("DestinoContable2")->SetAsString(Valor(DatosPedido, QStringLiteral("DestinoContable2")));
        campo("Estado")->SetAsString(Parametro(QStringLiteral("SituacionPedido")));
        campo("TipoPedido")->SetAsString(QStringLiteral("Normal"));
        // A new order takes the reception address with the lowest code.
        campo("CodigoDireccionRecepcion")
            ->SetAsString(
                compras::Primero(*c, QStringLiteral("SELECT Codigo FROM DIRRECEP ORDER BY Codigo LIMIT 1"), {})
                    .toString());
        // Another user may take the number meanwhile: the safe post moves
        // on to the next free one, within the series when there is one.
        if (ModuloDatos)
            ModuloDatos->GrabarRegistroSeguro(PedidoC, campo("NumeroPedido"), desde, hasta);
        else
            PedidoC->Post();
        // A post can end without an exception and still leave the record in insertion, which means
        // it was not stored. Throwing sends that case through the same cancelling and warning as
        // the others.
        if (PedidoC->State() == fw::dataset::TDataSetState::dsInsert)
            throw std::runtime_error("La cabecera del pedido no se ha grabado");
        // Read back from the field because the safe post may have stored a number other than the
        // one first obtained.
        return campo("NumeroPedido")->AsInteger();
    } catch (const std::exception&) {
        // Drops the half-filled record, which would otherwise remain pending in the shared
        // PedidoC.
        fw::dataset::CancelarTrasFallo(PedidoC);
        AvisoCompras(silencioso, fallo);
        return 0;
    }
}

// Settles the supplier, finds or creates the order, then prices and posts one line. The two
// numbers tell the caller how far it got: both 0 means no order, and an order number with
// LineaPedido at 0 means the order is there but no line was written, either because none was asked
// for or because it failed.
void TMDCompras::GeneraPedidoCompras(const QString& DatosPedido, int& NumeroPedido, int& LineaPedido,
                                     const QString& Opciones)
{
    // A redefined routine replaces all that follows. It does not receive Opciones, and with no
    // hook installed both numbers stay at 0.
    if (EsRutinaRedefinida(QStringLiteral("GeneraPedidoCompras"))) {
        NumeroPedido = 0;
        LineaPedido = 0;
        if (const auto& gancho = MDComprasExt().GeneraPedidoCompras)
            gancho(DatosPedido, NumeroPedido, LineaPedido);
        return;
    }
    NumeroPedido = 0;
    LineaPedido = 0;
    const bool silencioso = Opcion(Opciones, QStringLiteral("Silencioso"));
    fw::db::TDbConnection* c = Conexion();
    // Returns with both numbers at 0 and no message when there is no connection or a table does
    // not open.
    if (!c || !AbrirTablas({PedidoC, LPedidoC}))
        return;

    QString textoNumero = Valor(DatosPedido, QStringLiteral("NumeroPedido")).trimmed();
    // A request may carry 0 to mean that there is no order yet. Other text that is not a number is
    // not cleared, so it becomes 0 further down and has to be found in PEDIDOC.
    if (textoNumero == QLatin1String("0"))
        textoNumero.clear();
    const QString articulo = Valor(DatosPedido, QStringLiteral("CodigoArticulo"));
    // An article code containing "OF:" stands for an operation of a production order, and its
    // order and sequence numbers are taken out of that same text.
    const bool operacion = articulo.contains(QLatin1String("OF:"));
    int proveedor = Entero(Valor(DatosPedido, QStringLiteral("CodigoProveedor")));
    // Looks at the text and not at the number, so a supplier that cannot be read still counts as
    // given and does not fall back to the article's.
    const bool proveedorDado = !Valor(DatosPedido, QStringLiteral("CodigoProveedor")).trimmed().isEmpty();

    // The supplier: an operation's own process (the supplier who does it),
    // else the one given, else the article's usual supplier.
    int orden = 0, secuencia = 0, numeroOperacion = 0;
    QString componente;
    bool existeArticulo = false;
    int periodoSuministro = 0;
    if (operacion) {
        QString parte;
        ParteReferencia(QStringLiteral("OF"), articulo, parte);
        orden = Entero(parte);
        // Emptied so that a reference without its SEC part cannot pass the order number off as the
        // sequence.
        parte.clear();
        ParteReferencia(QStringLiteral("SEC"), articulo, parte);
        secuencia = Entero(parte);
        bool hallada = false;
        c->ReadRows(QStringLiteral("SELECT CodigoProceso, CodigoComponente, NumeroOperacion FROM OORDEN "
                                   "WHERE NumeroOrden = ? AND NumeroSecuencia = ?"),
                    {orden, secuencia}, 3, [&](const QVariant* v) {
                        hallada = true;
                        // Replaces even a supplier named in the request.
                        proveedor = Entero(v[0].toString());
                        componente = v[1].toString();
                        numeroOperacion = static_cast<int>(compras::Numero(v[2]));
                    });
        if (!hallada)
            return;
    } else {
        int proveedorArticulo = 0;
        // Read even when the supplier was given, because the supply period is needed later for the
        // delivery date.
        c->ReadRows(QStringLiteral("SELECT CodigoProveedor, PeriodoSuministro FROM ARTICULO WHERE Codigo = ?"),
                    {articulo}, 2, [&](const QVariant* v) {
                        existeArticulo = true;
                        proveedorArticulo = static_cast<int>(compras::Numero(v[0]));
                        periodoSuministro = static_cast<int>(compras::Numero(v[1]));
                    });
        if (!proveedorDado) {
            // An unknown article is accepted if the request names a supplier; without one there is
            // nobody to order from, and the call ends with no message.
            if (!existeArticulo)
                return;
            proveedor = proveedorArticulo;
        }
    }

    // Stays empty when the line goes to an existing order, and the tax percentages are then asked
    // for without a series' mode.
    QString modalidadIVASerie;
    if (!textoNumero.isEmpty()) {
        const int numero = Entero(textoNumero);
        if (!compras::Primero(*c, QStringLiteral("SELECT NumeroPedido FROM PEDIDOC WHERE NumeroPedido = ?"), {numero})
                 .isValid()) {
            AvisoCompras(silencioso, QStringLiteral("¡No se ha encontrado el Número de Pedido: ") + textoNumero
                                         + QStringLiteral("!"));
            return;
        }
        // Set once the order is known to exist, so that a wrong number is not returned to the
        // caller.
        NumeroPedido = numero;
    } else {
        NumeroPedido = GrabarCabeceraPedido(DatosPedido, proveedor, Opciones, modalidadIVASerie);
        if (NumeroPedido == 0)
            return;
    }

    const QString descripcion = Valor(DatosPedido, QStringLiteral("Descripcion"));
    const QString textoCantidad = Valor(DatosPedido, QStringLiteral("Cantidad"));
    const double cantidad = NumeroUsuario(textoCantidad);
    // A request with no article, description or quantity is for the header alone, and the order
    // stays with no new line.
    if (articulo.isEmpty() && descripcion.isEmpty() && cantidad == 0)
        return;

    // The header's date, supplier, currency and rate.
    QDateTime fechaPedido;
    // Read back from the order because an existing one may belong to a supplier other than the one
    // worked out above. The line's prices, taxes and currency follow the header.
    int proveedorPedido = 0, monedaPedido = 0;
    double cambioPedido = 1;
    c->ReadRows(
        QStringLiteral("SELECT Fecha, CodigoProveedor, CodigoMoneda, Cambio FROM PEDIDOC WHERE NumeroPedido = ?"),
        {NumeroPedido}, 4, [&](const QVariant* v) {
            fechaPedido = compras::Fecha(v[0]);
            proveedorPedido = static_cast<int>(compras::Numero(v[1]));
            monedaPedido = static_cast<int>(compras::Numero(v[2]));
            cambioPedido = compras::Numero(v[3]);
        });
    const bool ampliada =
        compras::Primero(
            *c, QStringLiteral("SELECT IncorporarDAmpliadaCompra FROM PARAGENE ORDER BY IdRegistro LIMIT 1"), {})
            .toString()
            .trimmed()
        == QLatin1String("SI");

    try {
        LPedidoC->Append();
        const auto campo = [&](const char* Nombre) { return LPedidoC->FieldByName(QLatin1String(Nombre)); };
        campo("NumeroPedido")->SetAsInteger(NumeroPedido);
        const QVariant maximo = compras::Primero(
            *c, QStringLiteral("SELECT MAX(Linea) FROM LPEDIDOC WHERE NumeroPedido = ?"), {NumeroPedido});
        campo("Linea")->SetAsInteger(static_cast<int>(compras::Numero(maximo)) + 1);
        if (fechaPedido.isValid())
            campo("Fecha")->SetAsDateTime(fechaPedido);
        campo("CodigoProveedor")->SetAsInteger(proveedorPedido);
        campo("CodigoArticulo")->SetAsString(articulo);
        // A blank quantity leaves the field unset, whereas a written 0 is stored; both count as 0
        // in the amounts.
        if (!textoCantidad.trimmed().isEmpty())
            campo("Cantidad")->SetAsFloat(cantidad);
        const QString textoCantidad2 = Valor(DatosPedido, QStringLiteral("Cantidad2"));
        if (!textoCantidad2.trimmed().isEmpty())
            campo("Cantidad2")->SetAsFloat(NumeroUsuario(textoCantidad2));
        // Without the warehouse module the percentages stay unset, and no agreement or last price
        // is looked up below.
        if (MDAlmacen) {
            campo("PorcentajeIVA")
                ->SetAsFloat(MDAlmacen->PorcentajeIVACompra(proveedorPedido, articulo, modalidadIVASerie));
            campo("PorcentajeRgo")
                ->SetAsFloat(MDAlmacen->PorcentajeRgoCompra(proveedorPedido, articulo, modalidadIVASerie));
        }
        QString descripcionLinea = descripcion;
        QString ampliadaLinea;
        // Each value of the request takes a single line, so its line breaks travel as a middle dot
        // and are restored here.
        if (ampliada)
            ampliadaLinea =
                Valor(DatosPedido, QStringLiteral("DescripcionAmpliada")).replace(u'·', QStringLiteral("\r\n"));
        campo("Version")->SetAsString(Valor(DatosPedido, QStringLiteral("Version")));
        const QString textoPrecio = Valor(DatosPedido, QStringLiteral("Precio"));
        // A written 0 counts as a given price and keeps the article's agreements from replacing
        // it.
        const bool precioDado = !textoPrecio.trimmed().isEmpty();
        double precio = NumeroUsuario(textoPrecio);
        double dto1 = 0, dto2 = 0, dto3 = 0;

        // For an operation the last price other than 0 wins, even over the one given: with 10 in
        // the request, 12 in the agreement and 11 in the range for this quantity, the line takes
        // 11; with 0 in the range it takes 12.
        if (operacion && MDAlmacen) {
            const QString ruta =
                compras::Primero(*c, QStringLiteral("SELECT CodigoRuta FROM ORDEN WHERE Numero = ?"), {orden})
                    .toString();
            const TMDAlmacen::TEspecificacion e = MDAlmacen->MirarEspecificacionOperacion(
                proveedorPedido, componente, ruta, numeroOperacion, orden, secuencia,
                QStringLiteral("Descripcion;DescripcionAmpliada;Precio"), 0);
            // The size is checked before the positions are read, and empty texts or a zero price
            // leave what the request brought.
            if (e && e->size() >= 3) {
                if (!e->at(0).toString().isEmpty())
                    descripcionLinea = e->at(0).toString();
                if (ampliada && !e->at(1).toString().isEmpty())
                    ampliadaLinea = e->at(1).toString();
                if (compras::Numero(e->at(2)) != 0)
                    precio = compras::Numero(e->at(2));
            }
            const TMDAlmacen::TEspecificacion r =
                MDAlmacen->MirarEspecificacionRangoOperacion(proveedorPedido, componente, ruta, numeroOperacion, orden,
                                                             secuencia, fechaPedido, cantidad, cambioPedido, 0);
            if (r && !r->isEmpty() && compras::Numero(r->at(0)) != 0)
                precio = compras::Numero(r->at(0));
            // A price per lot of a subcontracted operation is spread over
            // the lots the quantity makes, a part lot counting whole.
            const double lote = NumeroUsuario(Valor(DatosPedido, QStringLiteral("CantidadLote")));
            if (lote > 0) {
                const long double division = static_cast<long double>(cantidad) / lote;
                // The cast drops the fraction and the next test adds one lot if there was any: 25
                // units in lots of 10 give 2.5, then 2, then 3 lots, so a price of 90 becomes 30.
                // Exactly 20 units stay at 2 lots.
                long double lotes = static_cast<long double>(static_cast<long long>(division));
                if (division - lotes > 0)
                    lotes += 1;
                // A quantity of 0 makes no lots, and the price is left alone instead of being
                // divided by zero.
                if (lotes != 0)
                    precio = static_cast<double>(precio / lotes);
            }
        } else if (MDAlmacen) {
            // For an article, unlike an operation, what the request gives comes first: the
            // agreement supplies the description when it is missing and the price when none was
            // written.
            const TMDAlmacen::TEspecificacion e = MDAlmacen->MirarEspecificacionProveedor(
                proveedorPedido, articulo, QStringLiteral("Descripcion;DescripcionAmpliada;PrecioCompra"),
                cambioPedido);
            if (e && e->size() >= 3) {
                if (descripcion.isEmpty()) {
                    descripcionLinea = e->at(0).toString();
                    if (ampliada)
                        ampliadaLinea = e->at(1).toString();
                }
                if (!precioDado)
                    precio = compras::Numero(e->at(2));
            }
            const TMDAlmacen::TEspecificacion r = MDAlmacen->MirarEspecificacionRangoProveedor(
                proveedorPedido, articulo, fechaPedido, cantidad, cambioPedido);
            // The price for the range of quantity and date replaces the general one unless the
            // request gave its own. The three discounts are taken in either case.
            if (r && r->size() >= 4) {
                if (!precioDado)
                    precio = compras::Numero(r->at(0));
                dto1 = compras::Numero(r->at(1));
                dto2 = compras::Numero(r->at(2));
                dto3 = compras::Numero(r->at(3));
            }
            // The last resort, also reached when the price given was 0: the article's last
            // purchase price.
            if (precio == 0 && !articulo.isEmpty())
                precio = MDAlmacen->UltimoPrecioCompra(articulo, QStringLiteral("PrecioBruto"));
        }
        double dtoDado = 0;
        // A Dto1 that reads as a number replaces the agreement's, so a written 0 removes that
        // discount. The second and third have no counterpart in the request.
        if (LeerNumero(Valor(DatosPedido, QStringLiteral("Dto1")), dtoDado))
            dto1 = dtoDado;

        campo("Descripcion")->SetAsString(descripcionLinea);
        campo("DescripcionAmpliada")->SetAsString(ampliadaLinea);
        // The field stays unset when no price was given or found, which keeps that case apart from
        // a price written as 0.
        if (precioDado || precio != 0)
            campo("Precio")->SetAsFloat(precio);
        campo("Dto1")->SetAsFloat(dto1);
        campo("Dto2")->SetAsFloat(dto2);
        campo("Dto3")->SetAsFloat(dto3);
        const int decimales = compras::DecimalesMoneda(*c, monedaPedido, TModuloDatos::DecimalesMonedaBase);
        double importe = RedondearDecimales(decimales, static_cast<long double>(cantidad) * precio);
        // The discounts apply one after another, each on the rounded result of the previous one: 4
        // units at 25 make 100, then 90 after 10 %, then 85.5 after 5 %, not the 85 that a single
        // 15 % would give.
        for (double dto : {dto1, dto2, dto3})
            importe = RedondearDecimales(decimales, importe * (1.0L - dto / 100.0L));
        campo("Importe")->SetAsFloat(importe);

        const QString textoEntrega = Valor(DatosPedido, QStringLiteral("FechaEntrega")).trimmed();
        if (textoEntrega.isEmpty()) {
            // An order of 1 March for an article with a supply period of 10 days is due on 11
            // March. Operations never get this default, since existeArticulo stays false for them.
            if (existeArticulo && periodoSuministro > 0 && fechaPedido.isValid())
                campo("FechaEntrega")->SetAsDateTime(fechaPedido.addDays(periodoSuministro));
        } else {
            QDateTime entrega;
            // A date that cannot be read gives up the whole line, while a blank one is allowed.
            if (!fw::LeerFechaHoraRegional(textoEntrega, entrega))
                throw std::runtime_error("La fecha de entrega no es una fecha");
            campo("FechaEntrega")->SetAsDateTime(entrega);
        }
        campo("Estado")->SetAsString(QStringLiteral("Pendiente"));
        campo("Destino")->SetAsString(Valor(DatosPedido, QStringLiteral("Destino")));
        campo("DestinoContable")->SetAsString(Valor(DatosPedido, QStringLiteral("DestinoContable")));
        campo("DestinoContable2")->SetAsString(Valor(DatosPedido, QStringLiteral("DestinoContable2")));
        if (ModuloDatos)
            ModuloDatos->GrabarRegistroSeguro(LPedidoC, campo("Linea"));
        else
            LPedidoC->Post();
        if (LPedidoC->State() == fw::dataset::TDataSetState::dsInsert)
            throw std::runtime_error("La línea del pedido no se ha grabado");
        // Taken after posting because the safe post may have changed the line number.
        LineaPedido = campo("Linea")->AsInteger();
        // An ordered operation is under way: production records its start.
        // When it cannot, the line goes again, so that the failure the user
        // is told of leaves no line behind.
        if (operacion && MDProduccion) {
            // Taken once, so that the start and end passed to production are the same moment.
            const QTime ahora = QTime::currentTime();
            if (!MDProduccion->GenerarPartePorDefecto(0, orden, secuencia, fechaPedido, ahora, fechaPedido, ahora,
                                                      QStringLiteral("Iniciar Operacion"))) {
                // The line is already posted by now, so the cancelling in the catch block could
                // not remove it; it has to be deleted before throwing.
                LPedidoC->Delete();
                throw std::runtime_error("La operación pedida no se ha podido iniciar");
            }
        }
    } catch (const std::exception&) {
        fw::dataset::CancelarTrasFallo(LPedidoC);
        // May already hold the posted line's number when production fails, so it is cleared.
        // NumeroPedido is kept because the order itself is still there.
        LineaPedido = 0;
        AvisoCompras(silencioso, QStringLiteral("¡No ha sido posible grabar la línea del pedido!"));
    }
}

// Runs with no options, so messages are shown. The number returned shows that there is an order,
// not that its line was written.
int TMDCompras::GeneraPedidoCompras(const QString& DatosPedido)
{
    int numero = 0, linea = 0;
    GeneraPedidoCompras(DatosPedido, numero, linea, QString());
    return numero;
}

// Makes one order out of several articles. Entries in DatosArticulo are separated by a middle dot
// and their fields by a vertical bar, with the article first and the quantity third; the second
// field is not used here. Each entry becomes a Name=Value text for the main routine, and the
// result is the order's number, or 0 if none was made.
int TMDCompras::GeneraPedidoCompras(int CodigoProveedor, int CodigoSerie, const QString& NuestroPedido,
                                    const QString& DatosArticulo, const QString& Opciones)
{
    if (EsRutinaRedefinida(QStringLiteral("GeneraPedidoCompras"))) {
        const auto& gancho = MDComprasExt().GeneraPedidoComprasArticulos;
        return gancho ? gancho(CodigoProveedor, CodigoSerie, NuestroPedido, DatosArticulo, Opciones) : 0;
    }
    int numero = 0;
    const QString crlf = QStringLiteral("\r\n");
    for (const QString& entrada : DatosArticulo.split(u'·')) {
        if (entrada.isEmpty())
            continue;
        const QStringList campos = entrada.split(u'|');
        const QString articulo = campos.value(0);
        // value() gives an empty text for a missing field, so a short entry counts as quantity 0
        // instead of failing.
        double cantidad = NumeroUsuario(campos.value(2));
        // The conversion comes before the text is built, so the line and its price ranges work
        // with the converted quantity.
        if (MDAlmacen && MDAlmacen->TieneUnidadAlternativa(articulo, QStringLiteral("Compra")))
            cantidad = MDAlmacen->ConvertirCantidad(cantidad, articulo, QStringLiteral("MedidaACompra"));
        // The quantity is written with the regional decimal separator because the main routine
        // reads it back that way: where that is a comma, 2.5 travels as "2,5". The series is
        // written even when it is 0, so the user is not asked for one.
        QString texto =
            QStringLiteral("CodigoProveedor=") + QString::number(CodigoProveedor) + crlf
            + QStringLiteral("CodigoSerie=") + QString::number(CodigoSerie) + crlf + QStringLiteral("NuestroPedido=")
            + NuestroPedido + crlf + QStringLiteral("CodigoArticulo=") + articulo + crlf + QStringLiteral("Cantidad=")
            + QString::number(cantidad, 'g', 15).replace(u'.', fw::AjustesRegionales().SeparadorDecimal) + crlf;
        // From the first order made onwards, the entries name it and are added to it as lines
        // instead of each opening a new one.
        if (numero != 0)
            texto += QStringLiteral("NumeroPedido=") + QString::number(numero) + crlf;
        int n = 0, linea = 0;
        GeneraPedidoCompras(texto, n, linea, Opciones);
        // An entry that fails returns 0 and must not erase the number already obtained, or the
        // next entry would start another order.
        if (n != 0)
            numero = n;
    }
    return numero;
}
