// Customer orders from delivery schedules: the schedule's lines become
// order lines, the pending lines of an open order withdrawn and readjusted
// by the acknowledged delivery note, every schedule line linked to the
// order line made from it.
//
// A message is one transaction: the lines are read first, in the order of
// article, delivery point and line, so that the lines of one group follow
// each other; a step that fails throws its reason, and the message is rolled
// back whole, told to the user. Every value reaches SQL bound with its type.
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "edi/module/TMDOdette.h"
#include "edi/module/TMDOdetteExt.h"
#include "helpers/Mensajes.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"
#include "platform/format/Regional.h"
#include "sales/TMDFacturacion.h"
#include "sales/TMDPedidos.h"
#include "sales/TfPEDIPEDI.h"
#include "warehouse/MemoriaEspecificaciones.h"
#include "warehouse/TMDAlmacen.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QSet>
#include <memory>
#include <optional>
#include <stdexcept>

namespace {

// These two texts are the values of DELINS.Tipo, compared there without regard to case. They also
// begin the keys of destinos, so an open and a closed order never share a key.
const QString kPedidoAbierto = QStringLiteral("Pedido Abierto");
const QString kPedidoCerrado = QStringLiteral("Pedido Cerrado");
const QString kTituloAbiertos = QStringLiteral("Generando Pedidos Abiertos");
const QString kTituloCerrados = QStringLiteral("Generando Pedidos Cerrados");

// One schedule line with what its header gives it.
struct TLineaDELINS {
    // Message number and line together identify the LDELINS row, which LineaTerminada needs to
    // write the link back.
    QString NumeroMensaje;
    int Linea = 0;
    QString CodigoDireccionEnvio, SuPedido, CodigoArticulo;
    int UltimoAlbaran = 0;
    double Cantidad = 0;
    // An invalid date stands for no date: it is stored as null and no transit days are taken from
    // it.
    QDateTime FechaEntrega;
    double Precio = 0, Dto1 = 0, Dto2 = 0, Dto3 = 0;
    QString TipoEntrega, SituacionPrograma, Observaciones;
    int CodigoCliente = 0;
    QDateTime FechaMensaje;
};

// A step that failed: its reason, for the message's rollback.
class TFalloPedidos : public std::runtime_error {
public:
    // The reason is also kept as a QString, ready to be shown. Inside GenerarPedidosDeCliente it
    // must not be empty, since an empty motivo there means success; EnTransaccionPropia looks only
    // at the throw, so an empty reason serves there.
    explicit TFalloPedidos(const QString& Motivo) : std::runtime_error(Motivo.toStdString()), motivo(Motivo) { }
    QString motivo;
};

// A missing date becomes a null that still has the date-time type, so the parameter is bound with
// the same type in both cases.
QVariant FechaParametro(const QDateTime& Fecha)
{
    return Fecha.isValid() ? QVariant(Fecha) : QVariant(QMetaType(QMetaType::QDateTime));
}

// The number is cut to an integer, not rounded.
int EnteroPedidos(const QVariant& v)
{
    return static_cast<int>(fw::db::NumeroDeValor(v));
}

// The statements of one generation on the company connection; each failure
// throws what was being done.
class TGeneracionPedidos {
public:
    // Only a reference is kept: the connection must outlive this object, and the caller opens and
    // ends the transaction.
    explicit TGeneracionPedidos(fw::db::TDbConnection& Conexion) : c(Conexion) { }
    ~TGeneracionPedidos()
    {
        // A header left half entered is cancelled before the table is destroyed. The callers that
        // open a transaction create this object inside their try block, so this happens before
        // their Commit or Rollback.
        if (pedido)
            fw::dataset::CancelarTrasFallo(pedido.get());
    }

    // Valores are bound to the question marks in order. Motivo is the whole sentence the user may
    // read, so callers name the line or order in it.
    void Ejecutar(const QString& Sql, const QVariantList& Valores, const QString& Motivo)
    {
        if (!c.Exec(Sql, Valores).Ok())
            throw TFalloPedidos(Motivo);
    }
    // Fila runs once per row and not at all for an empty result, so callers give their variables
    // the "not found" value beforehand. An empty result is no failure; only a failed read throws.
    void Leer(const QString& Sql, const QVariantList& Valores, int Columnas,
              const std::function<void(const QVariant*)>& Fila)
    {
        if (!c.ReadRows(Sql, Valores, Columnas, Fila))
            throw TFalloPedidos(QStringLiteral("No ha sido posible leer los pedidos: ") + c.LastError().Text);
    }
    // Returns an invalid value when there is no row, and the last one if there were several; the
    // callers ask for an aggregate or use LIMIT 1.
    QVariant Valor(const QString& Sql, const QVariantList& Valores)
    {
        QVariant v;
        Leer(Sql, Valores, 1, [&](const QVariant* f) { v = f[0]; });
        return v;
    }

    void TratarLineaDELINS(const TLineaDELINS& L);
    void TratarLineaPedidoCerrado(const TLineaDELINS& L);
    void BuscarRegistroYLinea(const QString& Tipo, const QString& Articulo, int& Linea, int& NumeroRegistro,
                              const QString& Direccion, const QString& SuPedido, int Cliente);
    int AltaCabeceraRegistro(const TLineaDELINS& L);
    void AltaLineaRegistro(const TLineaDELINS& L, int NumeroRegistro, int Linea);
    void EliminaPedidosPendientesAnteriores(const QString& Articulo, int Cliente, const QString& Direccion);
    void ReajustaPedido(const QString& Articulo, int Cliente, const QString& Direccion);
    int UltimoAlbaranEnvioAceptado(const QString& Articulo, int Cliente, const QString& Direccion);
    bool MarcarUltimoAlbaranEnvioAceptado(const QString& Articulo, int Cliente, int Albaran, const QString& Direccion);

private:
    struct TPendiente {
        // Order number and line identify the row; Cantidad is the quantity on the order line, not
        // what is still to be sent, which PendienteEnviar gives.
        int NumeroRegistro = 0, Linea = 0;
        double Cantidad = 0;
    };
    QList<TPendiente> LineasPendientes(const QString& Articulo, int Cliente, const QString& Direccion);
    void CerrarPedido(int NumeroRegistro);
    static double PendienteEnviar(int NumeroRegistro, int Linea)
    {
        // Without the warehouse module nothing counts as left to send.
        return MDAlmacen ? MDAlmacen->CantidadPteEnviarPedido(NumeroRegistro, Linea) : 0;
    }
    void LineaTerminada(const TLineaDELINS& L, int NumeroRegistro, int Linea);

    // What does not change while a message is generated, read once: an
    // article's texts (with the customer's own), a delivery point's transit
    // days, an order's VAT mode and currency, an article's rates in a mode.
    struct TArticuloPedido {
        QString Descripcion, Ampliada, Version;
    };
    struct TPedidoLinea {
        QString Modalidad;
        int Moneda = 0;
        double Cambio = 0;
    };
    const TArticuloPedido& ArticuloLinea(int Cliente, const QString& Articulo);
    const TPedidoLinea& DatosPedido(int NumeroRegistro);

    fw::db::TDbConnection& c;
    // Opened for the first new header and kept for the following ones; null until then.
    std::unique_ptr<TZRBTable> pedido;
    // The key is customer and article, since the customer's own texts are already mixed into the
    // value.
    QHash<QString, TArticuloPedido> articulos;
    QHash<QString, int> diasTransito;
    QHash<int, TPedidoLinea> pedidos;
    // First the VAT rate, then the surcharge rate; the key holds customer, delivery point, article
    // and VAT mode.
    QHash<QString, std::pair<double, double>> impuestos;
    // A customer's price and discounts for an article, date, quantity and
    // rate.
    QHash<QString, std::optional<QVariantList>> rangos;
    // The order and last line that took the last line of each destination
    // (type, article, customer, point, reference) in this generation: the
    // next line of that destination goes after it. Forgotten whenever
    // pending lines are withdrawn or readjusted.
    QHash<QString, std::pair<int, int>> destinos;
    // Set by BuscarRegistroYLinea and read by LineaTerminada, so the two must be called in that
    // order for the same schedule line, with no other search in between.
    QString ultimoDestino;
    // The orders whose state is recomputed once their lines are written.
    QSet<int> estadosPendientes;
    // -1 means not read yet; ArticuloLinea reads both settings together and stores 0 or 1.
    int controlVersion = -1, ampliadaVenta = -1;

public:
    // The state of every order that took lines, recomputed.
    void ActualizarEstados()
    {
        // Being a set, it holds an order once however many lines it took: 200 new lines in one
        // order cost one recomputation.
        for (const int n : std::as_const(estadosPendientes))
            TMDPedidos::ActualizarEstadoPedido(n);
        estadosPendientes.clear();
    }
};

// Handles a line of an open order: moves the acknowledgement mark, looks for the order that
// already has this article for the same point and reference, creates a header when there is none,
// and writes the line.
void TGeneracionPedidos::TratarLineaDELINS(const TLineaDELINS& L)
{
    // The mark is a hint the customer gives; a mark that cannot be moved
    // leaves the previous one standing.
    MarcarUltimoAlbaranEnvioAceptado(L.CodigoArticulo, L.CodigoCliente, L.UltimoAlbaran, L.CodigoDireccionEnvio);
    int linea = 0, numero = 0;
    BuscarRegistroYLinea(kPedidoAbierto, L.CodigoArticulo, linea, numero, L.CodigoDireccionEnvio, L.SuPedido,
                         L.CodigoCliente);
    // Number 0 is the search's way of saying that no order was found.
    if (numero == 0) {
        numero = AltaCabeceraRegistro(L);
        linea = 1;
    }
    LineaTerminada(L, numero, linea);
}

// The article is left out of the search, so different articles with the same customer, delivery
// point and reference become lines of one closed order. No acknowledgement mark is moved for these
// orders.
void TGeneracionPedidos::TratarLineaPedidoCerrado(const TLineaDELINS& L)
{
    int linea = 0, numero = 0;
    BuscarRegistroYLinea(kPedidoCerrado, QString(), linea, numero, L.CodigoDireccionEnvio, L.SuPedido, L.CodigoCliente);
    if (numero == 0) {
        numero = AltaCabeceraRegistro(L);
        linea = 1;
    }
    LineaTerminada(L, numero, linea);
}

// The common end of both kinds of line. The destination is remembered only after the insert,
// because a failed insert throws; the next line of that destination then takes the number after
// this one.
void TGeneracionPedidos::LineaTerminada(const TLineaDELINS& L, int NumeroRegistro, int Linea)
{
    AltaLineaRegistro(L, NumeroRegistro, Linea);
    destinos.insert(ultimoDestino, {NumeroRegistro, Linea});
    // This link is what leads from the schedule line to the order line made from it.
    Ejecutar(QStringLiteral("UPDATE LDELINS SET NumeroRegistro = ?, LineaRegistro = ? WHERE NumeroMensaje = ? AND "
                            "Linea = ?"),
             {NumeroRegistro, Linea, L.NumeroMensaje, L.Linea},
             QStringLiteral("No ha sido posible enlazar la línea ") + QString::number(L.Linea)
                 + QStringLiteral(" del mensaje con su pedido."));
}

void TGeneracionPedidos::BuscarRegistroYLinea(const QString& Tipo, const QString& Articulo, int& Linea,
                                              int& NumeroRegistro, const QString& Direccion, const QString& SuPedido,
                                              int Cliente)
{
    Linea = 0;
    NumeroRegistro = 0;
    const bool cerrado = Tipo == kPedidoCerrado;
    // The key carries the article for open orders alone, matching the condition of the query
    // below; if the two differed, the remembered order could be the wrong one.
    ultimoDestino = Tipo + u'|' + (cerrado ? QString() : Articulo) + u'|' + QString::number(Cliente) + u'|' + Direccion
                    + u'|' + SuPedido;
    // A destination already served needs no query: if its last line was 6 of order 120, this one
    // is 7 of order 120.
    const auto conocido = destinos.constFind(ultimoDestino);
    if (conocido != destinos.constEnd()) {
        NumeroRegistro = conocido->first;
        Linea = conocido->second + 1;
        return;
    }
    QVariantList valores;
    // The article's question mark comes first in the statement and exists only for open orders, so
    // its value is added under the same condition.
    if (!cerrado)
        valores << Articulo;
    valores << Cliente << Direccion << SuPedido;
    Leer(QStringLiteral("SELECT L.NumeroRegistro, L.Linea FROM LPEDIDO L JOIN PEDIDO P ON L.NumeroRegistro = "
                        "P.NumeroRegistro WHERE ")
             + (cerrado ? QString() : QStringLiteral("L.CodigoArticulo = ? AND "))
             + QStringLiteral("P.CodigoCliente = ? AND P.CodigoDireccionEnvio = ? AND P.SuPedido = ? "
                              "ORDER BY L.NumeroRegistro DESC, L.Linea DESC LIMIT 1"),
         valores, 2, [&](const QVariant* v) {
             NumeroRegistro = EnteroPedidos(v[0]);
             Linea = EnteroPedidos(v[1]);
         });
    // Other articles may have higher lines in the same order. If this article's last line is 3 and
    // the order's last is 5, the new line must be 6, not 4.
    if (NumeroRegistro != 0)
        Linea = std::max(Linea,
                         EnteroPedidos(Valor(QStringLiteral("SELECT MAX(Linea) FROM LPEDIDO WHERE NumeroRegistro = ?"),
                                             {NumeroRegistro})));
    ++Linea;
}

// Creates the PEDIDO header for a schedule line and returns its number. The order of work is:
// series, table, proposed number, customer data, delivery address, message data, save. A failure
// at any of the checks throws, which ends the whole message.
int TGeneracionPedidos::AltaCabeceraRegistro(const TLineaDELINS& L)
{
    const QString noGrabada = QStringLiteral("No ha sido posible grabar el pedido de la línea ")
                              + QString::number(L.Linea) + QStringLiteral(" del mensaje ") + L.NumeroMensaje
                              + QStringLiteral(".");
    int serie = 0;
    // With series in use the user is asked at each new header, with the first series code as the
    // proposal. An answer that is not an integer counts as series 0, meaning none.
    if (TMDPedidos::Parametro(QStringLiteral("Series")) == QLatin1String("SI")) {
        QString respuesta =
            Valor(QStringLiteral("SELECT Codigo FROM SERIE ORDER BY Codigo LIMIT 1"), {}).toString().trimmed();
        MensajePedirDato(QStringLiteral("Introduzca la Serie por Defecto:"), respuesta);
        bool ok = false;
        serie = respuesta.trimmed().toInt(&ok);
        if (!ok)
            serie = 0;
    }
    if (!pedido && !ModuloDatos)
        throw TFalloPedidos(noGrabada);
    if (!pedido) {
        // Owned by the central module, whose chain gives it the company's
        // connection.
        pedido = std::make_unique<TZRBTable>(ModuloDatos);
        pedido->SetDatabaseName(QStringLiteral("ZRBPDX"));
        pedido->SetTableName(QStringLiteral("PEDIDO"));
        try {
            pedido->Open();
        } catch (const std::exception&) {
            // The table that did not open is dropped, so the destructor does not try to cancel an
            // entry on it.
            pedido.reset();
            throw TFalloPedidos(noGrabada);
        }
    }
    // The number depends on the series; zero or less means there is none to give, and the message
    // stops.
    const int numeroPropuesto = TMDPedidos::SiguienteNumeroPedido(serie);
    if (numeroPropuesto <= 0)
        throw TFalloPedidos(QStringLiteral("¡ No existe la Serie !"));
    // The first and last number of the series. Both stay 0 without a series or when its range
    // cannot be found, and the save below is then called without limits.
    qlonglong desde = 0, hasta = 0;
    if (serie != 0) {
        int s = 0;
        QString m;
        if (!TMDFacturacion::SerieDeNumero(numeroPropuesto, s, desde, hasta, m))
            desde = hasta = 0;
    }
    try {
        pedido->Append();
        const auto campo = [&](const char* Nombre) { return pedido->FieldByName(QLatin1String(Nombre)); };
        // The customer's data come first because the fields set further down must win over
        // whatever this call puts in them.
        TMDPedidos::DatosClientePedido(nullptr, pedido.get(), L.CodigoCliente);
        campo("CodigoCliente")->SetAsInteger(L.CodigoCliente);
        // The columns follow the order of nombres, which is used by index; change both together.
        // If the delivery point has no address row, these fields keep what they already held.
        Leer(QStringLiteral("SELECT Nombre, RazonSocial, Direccion, CodigoPostal, Poblacion, Provincia, Pais FROM "
                            "DIRCCION WHERE CodigoCliente = ? AND Tipo = 'Envio' AND CodigoDireccion = ? "
                            "ORDER BY CodigoCliente LIMIT 1"),
             {L.CodigoCliente, L.CodigoDireccionEnvio}, 7, [&](const QVariant* v) {
                 const char* const nombres[] = {"Nombre",    "RazonSocial", "Direccion", "CodigoPostal",
                                                "Poblacion", "Provincia",   "Pais"};
                 for (int i = 0; i < 7; ++i)
                     campo(nombres[i])->SetAsString(v[i].toString());
             });
        campo("NumeroRegistro")->SetAsInteger(numeroPropuesto);
        if (serie != 0)
            campo("CodigoSerie")->SetAsInteger(serie);
        // The VAT mode follows from the order number, so the number must be known before the rates
        // for carriage are asked for.
        const QString modalidad = TMDFacturacion::GetModalidadIVASerie(numeroPropuesto);
        if (MDAlmacen) {
            campo("PorcentajeIVAPortes")->SetAsFloat(MDAlmacen->PorcentajeIVAPortes(L.CodigoCliente, modalidad));
            campo("PorcentajeRgoPortes")->SetAsFloat(MDAlmacen->PorcentajeRgoPortes(L.CodigoCliente, modalidad));
        }
        if (L.FechaMensaje.isValid())
            campo("Fecha")->SetAsDateTime(L.FechaMensaje);
        else
            campo("Fecha")->Clear();
        campo("SuPedido")->SetAsString(L.SuPedido);
        campo("CodigoDireccionEnvio")->SetAsString(L.CodigoDireccionEnvio);
        campo("Estado")->SetAsString(QStringLiteral("Pendiente"));
        // The key field is handed over with the record, and the series' limits too when they are
        // known.
        if (serie != 0 && hasta > 0)
            ModuloDatos->GrabarRegistroSeguro(pedido.get(), campo("NumeroRegistro"), desde, hasta);
        else
            ModuloDatos->GrabarRegistroSeguro(pedido.get(), campo("NumeroRegistro"));
        // A table that is not back in browse state still holds an unsaved entry, so the header is
        // treated as not stored even though nothing was thrown.
        if (pedido->State() != fw::dataset::TDataSetState::dsBrowse)
            throw TFalloPedidos(noGrabada);
        // The number is read back after the save and not taken from numeroPropuesto, so the lines
        // go to the order as it was really stored.
        const int numero = campo("NumeroRegistro")->AsInteger();
        // Anything remembered under this number is dropped: the mode and currency for the lines
        // must be read from this new header.
        pedidos.remove(numero);
        return numero;
    } catch (const TFalloPedidos&) {
        // The entry begun by Append is cancelled and the reason passed on unchanged; the next
        // handler gives every other exception the general reason instead.
        fw::dataset::CancelarTrasFallo(pedido.get());
        throw;
    } catch (const std::exception&) {
        fw::dataset::CancelarTrasFallo(pedido.get());
        throw TFalloPedidos(noGrabada);
    }
}

// Builds the texts for an order line from the article and, over them, the customer's own. The
// reference points into the hash and holds until the next insertion there. An article that is not
// found gives empty texts, which are remembered too.
const TGeneracionPedidos::TArticuloPedido& TGeneracionPedidos::ArticuloLinea(int Cliente, const QString& Articulo)
{
    const QString clave = QString::number(Cliente) + u'|' + Articulo;
    auto it = articulos.constFind(clave);
    if (it != articulos.constEnd())
        return *it;
    // Read at the first article and not in the constructor, so searches that write no lines do not
    // pay for it.
    if (controlVersion < 0) {
        controlVersion = MDAlmacen && MDAlmacen->ControlVersion() ? 1 : 0;
        ampliadaVenta = TMDFacturacion::ParametroGeneral("IncorporarDAmpliadaVenta") == QLatin1String("SI") ? 1 : 0;
    }
    TArticuloPedido a;
    Leer(QStringLiteral("SELECT Descripcion, DescripcionAmpliada, Version FROM ARTICULO WHERE Codigo = ? "
                        "ORDER BY Codigo LIMIT 1"),
         {Articulo}, 3, [&](const QVariant* v) {
             a.Descripcion = v[0].toString();
             a.Ampliada = v[1].toString();
             a.Version = v[2].toString();
         });
    // Without version control the line carries no version, whatever the article says.
    if (!controlVersion)
        a.Version.clear();
    // The customer's own texts for the article replace the article's.
    if (MDAlmacen) {
        // The answer is read by position: 0 description, 1 extended description, 2 version, as
        // listed in the text passed here.
        const TMDAlmacen::TEspecificacion e = MDAlmacen->MirarEspecificacionCliente(
            Cliente, Articulo, QStringLiteral("Descripcion;DescripcionAmpliada;Version"));
        // Gives an empty text for a missing answer or one that is too short, so the tests below
        // need no further checks.
        const auto texto = [&](int i) { return e && i < e->size() ? e->at(i).toString() : QString(); };
        // A blank text does not replace anything: with "Tapa" in the article and "  " for the
        // customer, "Tapa" stays. The other two texts also depend on their settings.
        if (!texto(0).trimmed().isEmpty())
            a.Descripcion = texto(0);
        if (!texto(1).trimmed().isEmpty() && ampliadaVenta)
            a.Ampliada = texto(1);
        if (!texto(2).trimmed().isEmpty() && controlVersion)
            a.Version = texto(2);
    }
    return *articulos.insert(clave, a);
}

// Gives the VAT mode, currency and exchange rate used to price an order's lines, read once per
// order. AltaCabeceraRegistro and CerrarPedido remove the entry when the order is new or has
// changed.
const TGeneracionPedidos::TPedidoLinea& TGeneracionPedidos::DatosPedido(int NumeroRegistro)
{
    auto it = pedidos.constFind(NumeroRegistro);
    if (it != pedidos.constEnd())
        return *it;
    TPedidoLinea p;
    p.Modalidad = TMDFacturacion::GetModalidadIVASerie(NumeroRegistro);
    Leer(QStringLiteral("SELECT CodigoMoneda, Cambio FROM PEDIDO WHERE NumeroRegistro = ?"), {NumeroRegistro}, 2,
         [&](const QVariant* v) {
             p.Moneda = EnteroPedidos(v[0]);
             p.Cambio = fw::db::NumeroDeValor(v[1]);
         });
    // The lines are priced in the order's currency: one that cannot price
    // them stops the message, as the order window refuses it, rather than
    // storing lines of amount 0.
    if (MDAlmacen && !MDAlmacen->MonedaImporteLinea(p.Moneda))
        throw TFalloPedidos(TMDAlmacen::TextoMonedaImporteLinea(p.Moneda, textosPedidoCliente::kAlPedido, false));
    return *pedidos.insert(NumeroRegistro, p);
}

// Gathers texts, transit days, rates, price and amount, and inserts the order line as pending. The
// number and line must come from BuscarRegistroYLinea or a new header, as they are not checked
// again here.
void TGeneracionPedidos::AltaLineaRegistro(const TLineaDELINS& L, int NumeroRegistro, int Linea)
{
    // A reference into articulos; it stays valid because nothing further down in this method adds
    // to that hash.
    const TArticuloPedido& articulo = ArticuloLinea(L.CodigoCliente, L.CodigoArticulo);
    const QString punto = QString::number(L.CodigoCliente) + u'|' + L.CodigoDireccionEnvio;
    auto dt = diasTransito.constFind(punto);
    if (dt == diasTransito.constEnd())
        dt = diasTransito.insert(punto, TMDPedidos::DiasTransitoCliente(L.CodigoCliente, L.CodigoDireccionEnvio));
    const int dias = *dt;
    const TPedidoLinea datosPedido = DatosPedido(NumeroRegistro);
    const QString claveImpuestos = punto + u'|' + L.CodigoArticulo + u'|' + datosPedido.Modalidad;
    auto imp = impuestos.constFind(claveImpuestos);
    if (imp == impuestos.constEnd()) {
        std::pair<double, double> tipos{0.0, 0.0};
        if (MDAlmacen)
            tipos = {MDAlmacen->PorcentajeIVAVenta(L.CodigoCliente, L.CodigoArticulo, datosPedido.Modalidad),
                     MDAlmacen->PorcentajeRgoVenta(L.CodigoCliente, L.CodigoArticulo, datosPedido.Modalidad)};
        imp = impuestos.insert(claveImpuestos, tipos);
    }
    const double iva = imp->first;
    const double rgo = imp->second;
    double precio = 0, dto1 = 0, dto2 = 0, dto3 = 0;
    // A price above 0 in the message wins and brings the message's discounts with it. Otherwise
    // neither is used: price and discounts come from the customer's terms for the date and
    // quantity, or stay at 0.
    if (L.Precio > 0) {
        precio = L.Precio;
        dto1 = L.Dto1;
        dto2 = L.Dto2;
        dto3 = L.Dto3;
    } else if (MDAlmacen) {
        // Quantity and exchange rate are written with 17 significant digits, enough to tell any
        // two different doubles apart; with fewer, two close quantities could share one price.
        const QString claveRango = QString::number(L.CodigoCliente) + u'|' + L.CodigoArticulo + u'|'
                                   + L.FechaMensaje.toString(Qt::ISODate) + u'|' + QString::number(L.Cantidad, 'g', 17)
                                   + u'|' + QString::number(datosPedido.Cambio, 'g', 17);
        auto r = rangos.constFind(claveRango);
        if (r == rangos.constEnd())
            r = rangos.insert(claveRango, MDAlmacen->MirarEspecificacionRangoCliente(L.CodigoCliente, L.CodigoArticulo,
                                                                                     L.FechaMensaje, L.Cantidad,
                                                                                     datosPedido.Cambio));
        const TMDAlmacen::TEspecificacion& e = *r;
        // The list holds the price and then up to three discounts. Without a valid price the
        // discounts are ignored as well; discounts missing at the end count as 0.
        if (e && !e->isEmpty() && e->at(0).isValid()) {
            const auto elemento = [&](int i) { return i < e->size() ? fw::db::NumeroDeValor(e->at(i)) : 0.0; };
            precio = elemento(0);
            dto1 = elemento(1);
            dto2 = elemento(2);
            dto3 = elemento(3);
        }
    }
    // The amount is calculated in the order's currency, which DatosPedido has already accepted.
    const double importe =
        MDAlmacen ? MDAlmacen->CalculaImporteLinea(L.Cantidad, precio, dto1, dto2, dto3, datosPedido.Moneda)
                  : L.Cantidad * precio;
    QString observaciones = L.Observaciones;
    // Delivery type and schedule status go in front of the remarks: "A", "2" and "urgente" give "A
    // 2 urgente". As the column receives 40 characters, a long text loses the end of the remarks
    // and not these two.
    if (!L.TipoEntrega.isEmpty() || !L.SituacionPrograma.isEmpty())
        observaciones = L.TipoEntrega + u' ' + L.SituacionPrograma + u' ' + L.Observaciones;
    // The customer's date less the transit days is the day the goods must leave: delivery on the
    // 20th with 3 days in transit gives the 17th. Both are stored, the 20th in FechaEntregaJIT and
    // the 17th in FechaEntrega.
    const QDateTime entrega = L.FechaEntrega.isValid() ? L.FechaEntrega.addDays(-dias) : QDateTime();
    // Twenty values for twenty-one columns: Estado is written in the statement itself, between the
    // dates and the rates. A new column must take the same place in the list of columns, the
    // question marks and the values.
    Ejecutar(QStringLiteral("INSERT INTO LPEDIDO (NumeroRegistro, Linea, CodigoCliente, CodigoArticulo, Descripcion, "
                            "DescripcionAmpliada, Version, Cantidad, Fecha, FechaEntregaJIT, FechaEntrega, Estado, "
                            "PorcentajeIVA, PorcentajeRgo, Precio, Dto1, Dto2, Dto3, Importe, SuLineaPedido, "
                            "Observaciones) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'Pendiente', ?, ?, ?, ?, ?, ?, ?, "
                            "?, ?)"),
             {NumeroRegistro,
              Linea,
              L.CodigoCliente,
              L.CodigoArticulo,
              articulo.Descripcion.left(40),
              articulo.Ampliada,
              articulo.Version,
              L.Cantidad,
              FechaParametro(L.FechaMensaje),
              FechaParametro(L.FechaEntrega),
              FechaParametro(entrega),
              iva,
              rgo,
              precio,
              dto1,
              dto2,
              dto3,
              importe,
              QString::number(L.Linea),
              observaciones.left(40)},
             QStringLiteral("No ha sido posible grabar la línea ") + QString::number(Linea)
                 + QStringLiteral(" del pedido ") + QString::number(NumeroRegistro) + QStringLiteral(" (línea ")
                 + QString::number(L.Linea) + QStringLiteral(" del mensaje)."));
    // Reached only when the insert succeeded, so the set names orders that really took a line.
    estadosPendientes.insert(NumeroRegistro);
}

// Reads the whole list before returning it, because the callers update and delete these same rows
// as they go through it. The order by number keeps an order's lines together, which the callers
// need to notice when one order ends.
QList<TGeneracionPedidos::TPendiente> TGeneracionPedidos::LineasPendientes(const QString& Articulo, int Cliente,
                                                                           const QString& Direccion)
{
    QList<TPendiente> lineas;
    Leer(QStringLiteral("SELECT L.NumeroRegistro, L.Linea, L.Cantidad FROM LPEDIDO L JOIN PEDIDO P ON "
                        "L.NumeroRegistro = P.NumeroRegistro WHERE L.CodigoArticulo = ? AND P.CodigoCliente = ? AND "
                        "P.CodigoDireccionEnvio = ? AND L.Estado = 'Pendiente' ORDER BY L.NumeroRegistro, L.Linea"),
         {Articulo, Cliente, Direccion}, 3, [&](const QVariant* v) {
             lineas << TPendiente{EnteroPedidos(v[0]), EnteroPedidos(v[1]), fw::db::NumeroDeValor(v[2])};
         });
    return lineas;
}

// Finishes an order after lines were withdrawn: one that still has lines gets its state
// recomputed, and one left empty is deleted.
void TGeneracionPedidos::CerrarPedido(int NumeroRegistro)
{
    if (EnteroPedidos(Valor(QStringLiteral("SELECT COUNT(*) FROM LPEDIDO WHERE NumeroRegistro = ?"), {NumeroRegistro}))
        > 0)
        TMDPedidos::ActualizarEstadoPedido(NumeroRegistro);
    else
        Ejecutar(QStringLiteral("DELETE FROM PEDIDO WHERE NumeroRegistro = ?"), {NumeroRegistro},
                 QStringLiteral("No ha sido posible eliminar el pedido ") + QString::number(NumeroRegistro)
                     + QStringLiteral(" sin líneas."));
    // The order may be gone, so nothing remembered about it may be used again. Its state needs no
    // later recomputation either, unless AltaLineaRegistro adds a line and enters it again.
    pedidos.remove(NumeroRegistro);
    estadosPendientes.remove(NumeroRegistro);
}

// Clears the way for a new schedule of this article and delivery point: what was already sent
// stays as finished lines and the rest is withdrawn. It must run before the first new line is
// written, as the new lines are pending too and would be withdrawn with the old ones.
void TGeneracionPedidos::EliminaPedidosPendientesAnteriores(const QString& Articulo, int Cliente,
                                                            const QString& Direccion)
{
    // The remembered orders and line numbers may disappear below, so the next search must go to
    // the database.
    destinos.clear();
    int anterior = 0;
    for (const TPendiente& p : LineasPendientes(Articulo, Cliente, Direccion)) {
        const double pendiente = PendienteEnviar(p.NumeroRegistro, p.Linea);
        const QString motivo = QStringLiteral("No ha sido posible retirar la línea ") + QString::number(p.Linea)
                               + QStringLiteral(" del pedido ") + QString::number(p.NumeroRegistro)
                               + QStringLiteral(".");
        // Part of the line has been sent. With 100 ordered and 40 still to send, the line is
        // closed at 60; with 100 still to send, nothing went out and the line is deleted.
        if (p.Cantidad > pendiente)
            Ejecutar(QStringLiteral("UPDATE LPEDIDO SET Cantidad = ?, Estado = 'Terminado' WHERE NumeroRegistro = ? "
                                    "AND Linea = ?"),
                     {p.Cantidad - pendiente, p.NumeroRegistro, p.Linea}, motivo);
        else
            Ejecutar(QStringLiteral("DELETE FROM LPEDIDO WHERE NumeroRegistro = ? AND Linea = ?"),
                     {p.NumeroRegistro, p.Linea}, motivo);
        // An order is closed when the first line of another one has been handled: for lines of
        // orders 7, 7 and 9, order 7 is closed at the third line and order 9 after the loop.
        // Closing at each line could delete or recompute an order too early.
        if (anterior > 0 && anterior != p.NumeroRegistro)
            CerrarPedido(anterior);
        anterior = p.NumeroRegistro;
    }
    if (anterior > 0)
        CerrarPedido(anterior);
}

// Takes off the pending lines what was sent in delivery notes later than the last one the customer
// acknowledged. It runs after the new lines are written, since those are the ones to be reduced.
void TGeneracionPedidos::ReajustaPedido(const QString& Articulo, int Cliente, const QString& Direccion)
{
    if (TMDOdetteExt::EstaRedefinida(QStringLiteral("ReajustaPedido"))) {
        TMDOdetteExt::ReajustaPedido(Articulo, Cliente, Direccion);
        return;
    }
    // Without an acknowledged note there is no point to count from, and the lines stay as they
    // are.
    const int aceptado = UltimoAlbaranEnvioAceptado(Articulo, Cliente, Direccion);
    if (aceptado == 0)
        return;
    destinos.clear();
    // The acknowledged note itself is left out by the ">": only higher note numbers count as sent
    // but not yet acknowledged.
    double enviada = fw::db::NumeroDeValor(
        Valor(QStringLiteral("SELECT SUM(L.Cantidad) FROM LALBARAN L JOIN ALBARAN A ON L.NumeroAlbaran = "
                             "A.NumeroAlbaran WHERE L.CodigoArticulo = ? AND A.CodigoCliente = ? AND "
                             "A.CodigoDireccionEnvio = ? AND L.NumeroAlbaran > ?"),
              {Articulo, Cliente, Direccion, aceptado}));
    if (enviada <= 0)
        return;
    int anterior = 0;
    for (const TPendiente& p : LineasPendientes(Articulo, Cliente, Direccion)) {
        const double pendiente = PendienteEnviar(p.NumeroRegistro, p.Linea);
        const QString motivo = QStringLiteral("No ha sido posible reajustar la línea ") + QString::number(p.Linea)
                               + QStringLiteral(" del pedido ") + QString::number(p.NumeroRegistro)
                               + QStringLiteral(".");
        // The sent quantity is used up line by line in order. With 120 sent and lines with 50 and
        // 100 to send, the first is finished, leaving 70, and the second is reduced by 70.
        if (pendiente >= enviada) {
            Ejecutar(QStringLiteral("UPDATE LPEDIDO SET Cantidad = ? WHERE NumeroRegistro = ? AND Linea = ?"),
                     {p.Cantidad - enviada, p.NumeroRegistro, p.Linea}, motivo);
            // Nothing is left to take off, so further lines with 0 or more to send are written
            // with their own quantity unchanged.
            enviada = 0;
        } else {
            Ejecutar(QStringLiteral("UPDATE LPEDIDO SET Estado = 'Terminado' WHERE NumeroRegistro = ? AND Linea = ?"),
                     {p.NumeroRegistro, p.Linea}, motivo);
            enviada -= pendiente;
        }
        // Here the lines are changed but not deleted, so an order cannot end up empty and
        // recomputing its state is enough.
        if (anterior > 0 && anterior != p.NumeroRegistro)
            TMDPedidos::ActualizarEstadoPedido(anterior);
        anterior = p.NumeroRegistro;
    }
    if (anterior > 0)
        TMDPedidos::ActualizarEstadoPedido(anterior);
}

// Uses ReadRows directly and not Leer, which would throw. If several notes carry the mark, the
// highest number counts; 0 means none.
int TGeneracionPedidos::UltimoAlbaranEnvioAceptado(const QString& Articulo, int Cliente, const QString& Direccion)
{
    // A note that cannot be read counts as none acknowledged.
    int numero = 0;
    c.ReadRows(QStringLiteral("SELECT L.NumeroAlbaran FROM LALBARAN L JOIN ALBARAN A ON L.NumeroAlbaran = "
                              "A.NumeroAlbaran WHERE L.UltimoEnvioAceptado = 'SI' AND L.CodigoArticulo = ? AND "
                              "A.CodigoCliente = ? AND A.CodigoDireccionEnvio = ? ORDER BY L.NumeroAlbaran DESC "
                              "LIMIT 1"),
               {Articulo, Cliente, Direccion}, 1, [&](const QVariant* v) { numero = EnteroPedidos(v[0]); });
    return numero;
}

// Moves the mark in two steps: clears it from the article's lines in the notes of this customer
// and delivery point, then sets it on the given note. The result says whether both statements ran;
// they belong in one transaction.
bool TGeneracionPedidos::MarcarUltimoAlbaranEnvioAceptado(const QString& Articulo, int Cliente, int Albaran,
                                                          const QString& Direccion)
{
    // Note 0 means the message names none; the existing mark stays and this counts as success.
    if (Albaran == 0)
        return true;
    // Keeps both updates within the notes of one customer and delivery point, so the same article
    // sent elsewhere keeps its mark. Its two values come last in each statement, hence the order
    // of the bound values.
    const QString notas = QStringLiteral(
        "NumeroAlbaran IN (SELECT NumeroAlbaran FROM ALBARAN WHERE CodigoCliente = ? AND CodigoDireccionEnvio = ?)");
    if (!c.Exec(QStringLiteral("UPDATE LALBARAN SET UltimoEnvioAceptado = '' WHERE CodigoArticulo = ? AND ") + notas,
                {Articulo, Cliente, Direccion})
             .Ok())
        return false;
    return c
        .Exec(QStringLiteral("UPDATE LALBARAN SET UltimoEnvioAceptado = 'SI' WHERE CodigoArticulo = ? AND "
                             "NumeroAlbaran = ? AND ")
                  + notas,
              {Articulo, Albaran, Cliente, Direccion})
        .Ok();
}

// The message's lines with their header's customer and date, in the order
// of article, delivery point and line.
bool LeerLineasDELINS(fw::db::TDbConnection& c, const QString& NumeroMensaje, QList<TLineaDELINS>& Lineas)
{
    // The columns are read by position, v[0] to v[15], so the list and the assignments must change
    // together. The order of rows is a condition of GenerarPedidosDeCliente, which recognises a
    // new group only by comparing a line with the one before. A line without its header is not
    // returned.
    return c.ReadRows(
        QStringLiteral("SELECT L.Linea, L.CodigoDireccionEnvio, L.SuPedido, L.CodigoArticulo, L.UltimoAlbaran, "
                       "L.Cantidad, L.FechaEntrega, L.Precio, L.Dto1, L.Dto2, L.Dto3, L.TipoEntrega, "
                       "L.SituacionPrograma, L.Observaciones, D.CodigoCliente, D.FechaMensaje FROM LDELINS L JOIN "
                       "DELINS D ON L.NumeroMensaje = D.NumeroMensaje WHERE L.NumeroMensaje = ? "
                       "ORDER BY L.CodigoArticulo, L.CodigoDireccionEnvio, L.Linea"),
        {NumeroMensaje}, 16, [&](const QVariant* v) {
            TLineaDELINS l;
            l.NumeroMensaje = NumeroMensaje;
            l.Linea = EnteroPedidos(v[0]);
            l.CodigoDireccionEnvio = v[1].toString();
            l.SuPedido = v[2].toString();
            l.CodigoArticulo = v[3].toString();
            l.UltimoAlbaran = EnteroPedidos(v[4]);
            l.Cantidad = fw::db::NumeroDeValor(v[5]);
            l.FechaEntrega = fw::db::FechaDeValor(v[6]);
            l.Precio = fw::db::NumeroDeValor(v[7]);
            l.Dto1 = fw::db::NumeroDeValor(v[8]);
            l.Dto2 = fw::db::NumeroDeValor(v[9]);
            l.Dto3 = fw::db::NumeroDeValor(v[10]);
            l.TipoEntrega = v[11].toString();
            l.SituacionPrograma = v[12].toString();
            l.Observaciones = v[13].toString();
            l.CodigoCliente = EnteroPedidos(v[14]);
            l.FechaMensaje = fw::db::FechaDeValor(v[15]);
            Lineas << l;
        });
}

QString TextoProgreso(const TLineaDELINS& L)
{
    // The parts are message, line, article, quantity and delivery date, joined by " - "; without a
    // date the last part is empty.
    return QStringLiteral("Grabando linea de pedido ")
           + QStringList{L.NumeroMensaje, QString::number(L.Linea), L.CodigoArticulo,
                         fw::NumeroGeneralRegional(static_cast<long double>(L.Cantidad)),
                         L.FechaEntrega.isValid() ? fw::FechaRegional(L.FechaEntrega.date()) : QString()}
                 .join(QStringLiteral(" - "));
}

// A routine run on its own, outside a generation, in a transaction of its
// own; false when a step failed (nothing then changed).
template <typename F> bool EnTransaccionPropia(F&& Paso)
{
    fw::db::TDbConnection* c = TMDOdette::Conexion();
    if (!c || !c->BeginTransaction())
        return false;
    try {
        // The object lives only inside the try block, so a header table it opened is closed before
        // the transaction ends.
        TGeneracionPedidos g(*c);
        Paso(g);
    } catch (const TFalloPedidos&) {
        c->Rollback();
        return false;
    }
    // A commit that fails is also reported as false.
    return c->Commit();
}

} // namespace

namespace TMDOdette {

// Turns the message into orders: finds its type, reads its lines, and within one transaction
// writes them and recomputes the orders' states. False means that nothing was kept; a message
// without lines gives true.
bool GenerarPedidosDeCliente(const QString& NumeroMensaje)
{
    if (TMDOdetteExt::EstaRedefinida(QStringLiteral("GenerarPedidosDeCliente")))
        return TMDOdetteExt::GenerarPedidosDeCliente(NumeroMensaje);
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return false;
    QString tipo;
    bool hay = false;
    // The read itself may succeed without a row, so hay tells a missing message from one whose
    // type is empty. Both are then treated as open orders.
    if (!c->ReadRows(QStringLiteral("SELECT Tipo FROM DELINS WHERE NumeroMensaje = ?"), {NumeroMensaje}, 1,
                     [&](const QVariant* v) {
                         hay = true;
                         tipo = v[0].toString().trimmed();
                     }))
        return false;
    // A message that is not there has no lines: nothing is made of it.
    if (!hay || tipo.isEmpty())
        tipo = kPedidoAbierto;
    // The type must be one of the two known texts; with any other the method ends before the
    // progress window is shown.
    const bool abierto = tipo.compare(kPedidoAbierto, Qt::CaseInsensitive) == 0;
    if (!abierto && tipo.compare(kPedidoCerrado, Qt::CaseInsensitive) != 0)
        return false;
    const QString titulo = abierto ? kTituloAbiertos : kTituloCerrados;
    MostrarMensajeProgreso(QStringLiteral("ON"), titulo, QStringLiteral("Generando..."), QString());
    // The destructor turns the progress window off on every way out of the method, including the
    // early returns below.
    struct TCierreProgreso {
        QString titulo;
        ~TCierreProgreso() { MostrarMensajeProgreso(QStringLiteral("OFF"), titulo, QString(), QString()); }
    } cierre{titulo};

    QList<TLineaDELINS> lineas;
    // The lines are in memory before the transaction begins, so writing the links to LDELINS does
    // not disturb a read in progress.
    if (!LeerLineasDELINS(*c, NumeroMensaje, lineas))
        return false;
    if (!c->BeginTransaction()) {
        MensajeAviso(QStringLiteral("No ha sido posible generar los pedidos del mensaje EDI ") + NumeroMensaje
                     + QStringLiteral(": ") + c->LastError().Text);
        return false;
    }
    // Empty means success from here on; each handler below must put a reason in it.
    QString motivo;
    try {
        // The generation writes orders only: what the price questions read
        // of articles, customers and rates stands for the whole message.
        const TMemoriaEspecificaciones memoriaPrecios;
        TGeneracionPedidos g(*c);
        QString articulo, direccion;
        int cliente = 0;
        // The line is shown at most ten times a second: drawing every line
        // of a long message would cost more than writing it.
        QElapsedTimer mostrada;
        for (const TLineaDELINS& l : lineas) {
            if (!mostrada.isValid() || mostrada.elapsed() >= 100) {
                mostrada.start();
                MostrarMensajeProgreso(QString(), titulo, TextoProgreso(l), QString());
            }
            // Closed orders have no groups: nothing earlier is withdrawn or readjusted for them.
            if (!abierto) {
                g.TratarLineaPedidoCerrado(l);
                continue;
            }
            // A change of article or delivery point ends a group. For lines A/P1, A/P1, A/P2 the
            // steps are: withdraw A/P1, write two lines, readjust A/P1, withdraw A/P2, write one
            // line, and readjust A/P2 after the loop. The customer is not compared, as all lines
            // share the message's header.
            if (l.CodigoArticulo != articulo || l.CodigoDireccionEnvio != direccion) {
                // An empty article means that there is no earlier group to finish.
                if (!articulo.isEmpty())
                    g.ReajustaPedido(articulo, cliente, direccion);
                g.EliminaPedidosPendientesAnteriores(l.CodigoArticulo, l.CodigoCliente, l.CodigoDireccionEnvio);
            }
            g.TratarLineaDELINS(l);
            articulo = l.CodigoArticulo;
            cliente = l.CodigoCliente;
            direccion = l.CodigoDireccionEnvio;
        }
        // The last group has no following line to end it, so it is readjusted here.
        if (abierto && !articulo.isEmpty())
            g.ReajustaPedido(articulo, cliente, direccion);
        // Comes last, when the lines have their final quantities, and still inside the
        // transaction, so states and lines are stored or undone together.
        g.ActualizarEstados();
    } catch (const TFalloPedidos& f) {
        motivo = f.motivo;
    } catch (const std::exception& e) {
        motivo = QString::fromStdString(e.what());
    }
    if (motivo.isEmpty() && !c->Commit())
        motivo = c->LastError().Text;
    if (!motivo.isEmpty()) {
        // Also reached after a failed commit. The rollback precedes the warning, so the
        // transaction is not held open while the user reads it.
        c->Rollback();
        MensajeAviso(QStringLiteral("No ha sido posible generar los pedidos del mensaje EDI ") + NumeroMensaje
                     + QStringLiteral(": ") + motivo);
        return false;
    }
    return true;
}

// The same work as within a generation, for a single article and delivery point; false also when
// there is no connection or no transaction could begin.
bool ReajustaPedido(const QString& CodigoArticulo, int CodigoCliente, const QString& CodigoDireccionEnvio)
{
    return EnTransaccionPropia(
        [&](TGeneracionPedidos& g) { g.ReajustaPedido(CodigoArticulo, CodigoCliente, CodigoDireccionEnvio); });
}

// Withdraws the pending lines without writing new ones, and keeps the change only if every step
// succeeds.
bool EliminaPedidosPendientesAnteriores(const QString& CodigoArticulo, int CodigoCliente,
                                        const QString& CodigoDireccionEnvio)
{
    return EnTransaccionPropia([&](TGeneracionPedidos& g) {
        g.EliminaPedidosPendientesAnteriores(CodigoArticulo, CodigoCliente, CodigoDireccionEnvio);
    });
}

// Only reads, so it needs no transaction. Without a connection the answer is 0, the same as no
// acknowledged note.
int UltimoAlbaranEnvioAceptado(const QString& CodigoArticulo, int CodigoCliente, const QString& CodigoDireccionEnvio)
{
    fw::db::TDbConnection* c = Conexion();
    return c ? TGeneracionPedidos(*c).UltimoAlbaranEnvioAceptado(CodigoArticulo, CodigoCliente, CodigoDireccionEnvio)
             : 0;
}

bool MarcarUltimoAlbaranEnvioAceptado(const QString& CodigoArticulo, int CodigoCliente, int NumeroAlbaran,
                                      const QString& CodigoDireccionEnvio)
{
    return EnTransaccionPropia([&](TGeneracionPedidos& g) {
        // The false result is turned into a throw because that is what makes EnTransaccionPropia
        // roll back. Otherwise the commit could keep the old mark cleared with no new one set.
        if (!g.MarcarUltimoAlbaranEnvioAceptado(CodigoArticulo, CodigoCliente, NumeroAlbaran, CodigoDireccionEnvio))
            throw TFalloPedidos(QString());
    });
}

void BuscarRegistroYLinea(const QString& Tipo, const QString& CodigoArticulo, int& Linea, int& NumeroRegistro,
                          const QString& CodigoDireccionEnvio, const QString& SuPedido, int CodigoCliente)
{
    Linea = 1;
    NumeroRegistro = 0;
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return;
    try {
        TGeneracionPedidos(*c).BuscarRegistroYLinea(Tipo, CodigoArticulo, Linea, NumeroRegistro, CodigoDireccionEnvio,
                                                    SuPedido, CodigoCliente);
    } catch (const TFalloPedidos&) {
        // The search may have changed the two results before it failed, so they are set again.
        Linea = 1;
        NumeroRegistro = 0;
    }
}

} // namespace TMDOdette
