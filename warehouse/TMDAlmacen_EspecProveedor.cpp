// What a supplier charges for an article and how it describes it: any
// list of fields of the supplier's price agreement, and the price and
// discounts for a date and a quantity. The article may be a work-order
// operation ("OF:"), or a commercial ("UC:") or external ("UE:") unit of a
// project; the answer then comes from that operation or unit. A supplier's
// record of the article (PROVARTI) overrides the answer last.
#include "warehouse/EspecificacionesAlmacen_Interno.h"
#include "warehouse/PreciosAlmacen_Interno.h"
#include "warehouse/TMDAlmacen.h"

#include "helpers/Numeros.h"
#include "helpers/Redondeo.h"
#include "helpers/Referencias.h"
#include "platform/format/Regional.h"

#include <exception>

using namespace preciosAlmacen;
using namespace especificacionesAlmacen;

namespace tmdAlmacenEspecProveedor {

// Joins the parts of a built description: the component line with an operation's own text, and a
// "+" text with what stood before it.
const QString kSaltoLineaProveedor = QStringLiteral("\r\n");

// A number as the user reads it.
QString TextoNumero(double Valor)
{
    return fw::NumeroGeneralRegional(Valor);
}

// A reference's part as an integer (0 when it is none).
int ParteEntera(const QString& Parte, const QString& Referencia)
{
    QString texto;
    ParteReferencia(Parte, Referencia, texto);
    return texto.toInt();
}

// The text of a value read regionally or as the database gives it.
double NumeroRegional(const QVariant& Valor)
{
    // The specification mixes regional texts from TextoNumero with plain numbers, such as a price
    // rounded per purchase unit, so the type decides how the value is read.
    if (Valor.typeId() == QMetaType::QString)
        return TextoAFloatDef(Valor.toString());
    return NumeroDeValor(Valor);
}

} // namespace tmdAlmacenEspecProveedor

using namespace tmdAlmacenEspecProveedor;

// Gives one value per entry of Campos, in the same order, so callers can read by position. It
// first fills the values from the operation, the unit or the article with its defaults, then lets
// the PROVARTI record override them. No value at all (nullopt) means an empty code, an article
// code that is not in ARTICULO, or a redefined routine without a hook.
TMDAlmacen::TEspecificacion TMDAlmacen::MirarEspecificacionProveedor(int CodigoProveedor, const QString& CodigoArticulo,
                                                                     const QString& Campos, double Cambio)
{
    if (EsRutinaRedefinida(QStringLiteral("MirarEspecificacionProveedor"))) {
        const auto& gancho = MDAlmacenExt().MirarEspecificacionProveedor;
        // Once the routine is marked as redefined the built-in answer is never used: an unset hook
        // gives nullopt.
        return gancho ? gancho(CodigoProveedor, CodigoArticulo, Campos, Cambio) : std::nullopt;
    }
    if (CodigoArticulo.isEmpty())
        return std::nullopt;
    fw::db::TDbConnection* c = Conexion();
    // An article code must have its ARTICULO row. A work-order or unit reference goes on with an
    // empty article record, which is why the later uses of that record must bear its absence.
    const bool esArticulo = EsCodigoArticulo(CodigoArticulo);
    TRegistro articulo;
    if (esArticulo) {
        articulo = Registro(c, QStringLiteral("SELECT * FROM ARTICULO WHERE Codigo = ?"), {CodigoArticulo});
        if (!articulo.Existe)
            return std::nullopt;
    }
    // An unknown supplier is no failure; it merely leaves out the translated descriptions and the
    // supplier's default discounts.
    const TRegistro proveedor =
        Registro(c, QStringLiteral("SELECT * FROM PROVEEDR WHERE Codigo = ?"), {CodigoProveedor});
    TRegistro idioma;
    if (proveedor.Existe && esArticulo)
        idioma = Registro(c, QStringLiteral("SELECT * FROM DESARTIC WHERE CodigoArticulo = ? AND Idioma = ?"),
                          {CodigoArticulo, proveedor.Texto(QStringLiteral("Idioma"))});
    // Looked up with the code exactly as received, so a row stored under a whole "OF:", "UC:" or
    // "UE:" reference overrides too.
    const TRegistro propio =
        Registro(c, QStringLiteral("SELECT * FROM PROVARTI WHERE CodigoProveedor = ? AND CodigoArticulo = ?"),
                 {CodigoProveedor, CodigoArticulo});
    TRegistro operacion;
    TRegistro unidad;
    if (EsReferenciaOF(CodigoArticulo)) {
        operacion = Registro(
            c, QStringLiteral("SELECT * FROM OORDEN WHERE NumeroOrden = ? AND NumeroSecuencia = ?"),
            {ParteEntera(QStringLiteral("OF"), CodigoArticulo), ParteEntera(QStringLiteral("SEC"), CodigoArticulo)});
    } else if (EsReferenciaUC(CodigoArticulo) || EsReferenciaUE(CodigoArticulo)) {
        const bool comercial = EsReferenciaUC(CodigoArticulo);
        QString codigoUnidad;
        ParteReferencia(comercial ? QStringLiteral("UC") : QStringLiteral("UE"), CodigoArticulo, codigoUnidad);
        // Unit codes are texts ("10" before "9"): compared as texts.
        const QVariant unidadEnlazada(codigoUnidad);
        unidad = Registro(c,
                          comercial ? QStringLiteral("SELECT * FROM UDADCOM WHERE NumeroOrden = ? AND Unidad = ?")
                                    : QStringLiteral("SELECT * FROM UDADEXT WHERE NumeroOrden = ? AND Unidad = ?"),
                          {ParteEntera(QStringLiteral("OT"), CodigoArticulo), unidadEnlazada});
    }

    // An exchange rate of 0 counts as 1, which also keeps the divisions below defined. An
    // operation's rate of 10 with a Cambio of 2 is answered as 5; a unit's price and the PROVARTI
    // price are taken as stored.
    const long double cambio = Cambio == 0 ? 1.0L : static_cast<long double>(Cambio);

    // The default line discounts, by the parameters' priority; an article
    // only when the code is one.
    const TDescuentos deArticulo = esArticulo ? Descuentos(articulo) : TDescuentos{};
    const TDescuentos deProveedor = proveedor.Existe ? Descuentos(proveedor) : TDescuentos{};
    TDescuentos defecto;
    // One whole set of discounts is chosen; the two are not mixed line by line. With 5 for the
    // article and 10 for the supplier, "Proveedor" gives 10 and any other setting gives 5. A set
    // of zeros yields to the other one under both settings.
    if (preciosAlmacen::ParametroGeneral(c, QStringLiteral("PrioridadDtosLineaCompra")) == QLatin1String("Proveedor"))
        defecto = proveedor.Existe && !deProveedor.SonCero() ? deProveedor : deArticulo;
    else
        defecto = deArticulo.SonCero() ? deProveedor : deArticulo;

    const bool operacionExterna =
        operacion.Existe && operacion.Texto(QStringLiteral("TipoOperacion")).trimmed() == QLatin1String("Externa");
    const QList<TEntrada> entradas = Entradas(Campos);
    QVariantList resultado;
    for (const TEntrada& e : entradas) {
        QVariant v;
        const int dto = IndiceDescuento(e.Nombre);
        // These fields depend on what the code refers to, so they are settled before the discounts
        // and the plain article columns. For a plain article no branch below fills "Descuento",
        // and its place stays empty at this stage.
        const bool especial = e.Nombre == QLatin1String("PrecioCompra") || e.Nombre == QLatin1String("Descuento")
                              || e.Nombre == QLatin1String("Descripcion")
                              || e.Nombre == QLatin1String("DescripcionAmpliada");
        if (especial) {
            try {
                if (EsReferenciaOF(CodigoArticulo)) {
                    // For an operation that is missing or not external, the four special fields
                    // stay empty here.
                    if (operacionExterna) {
                        if (e.Nombre == QLatin1String("PrecioCompra")) {
                            v = TextoNumero(static_cast<double>(operacion.Numero(QStringLiteral("Tarifa")) / cambio));
                        } else if (e.Nombre == QLatin1String("DescripcionAmpliada")) {
                            const QString componente = operacion.Texto(QStringLiteral("CodigoComponente"));
                            const QString descripcion =
                                ValorSentencia(c, QStringLiteral("SELECT Descripcion FROM ARTICULO WHERE Codigo = ?"),
                                               {componente})
                                    .toString();
                            // The extended text opens with the component, as in "Artículo: A1 -
                            // Plate", and the operation's own text follows on the next line.
                            v = QStringLiteral("Artículo: ") + componente + QStringLiteral(" - ") + descripcion
                                + kSaltoLineaProveedor + operacion.Texto(QStringLiteral("DescripcionAmpliada"));
                        } else {
                            v = operacion.Texto(e.Nombre);
                        }
                    }
                } else if (EsReferenciaUC(CodigoArticulo) || EsReferenciaUE(CodigoArticulo)) {
                    if (unidad.Existe) {
                        if (e.Nombre == QLatin1String("PrecioCompra"))
                            v = TextoNumero(unidad.Numero(EsReferenciaUC(CodigoArticulo)
                                                              ? QStringLiteral("Precio")
                                                              : QStringLiteral("PrecioTrabajos")));
                        else
                            v = unidad.Texto(e.Nombre);
                    }
                } else if (e.Nombre == QLatin1String("PrecioCompra")) {
                    QString precio = propio.Existe ? TextoNumero(propio.Numero(QStringLiteral("PrecioCompra")))
                                                   : QStringLiteral("0");
                    v = precio;
                    // The test compares formatted texts, so a missing record, a price of 0 and a
                    // price that is shown as 0 all lead to the last purchase.
                    if (precio == TextoNumero(0)) {
                        // No agreed price: the last purchase from this
                        // supplier, per purchase unit when purchases count
                        // in one.
                        const long double ultimo = UltimoPrecioCompra(CodigoArticulo, QDateTime(), CodigoProveedor,
                                                                      QStringLiteral("PrecioBruto"))
                                                   / cambio;
                        const double factor = articulo.Numero(QStringLiteral("FactorConversionCompra"));
                        // A last price of 2.5 with a factor of 12 gives 30 per purchase unit,
                        // stored as a number and not as regional text. A factor of 0 would wipe
                        // out the price, so the unconverted one is given instead.
                        if (TieneUnidadAlternativa(CodigoArticulo, QStringLiteral("Compra")) && factor != 0)
                            v = RedondearDecimales(2, ultimo * factor);
                        else
                            v = TextoNumero(static_cast<double>(ultimo));
                    }
                } else if (e.Nombre == QLatin1String("Descripcion")
                           || e.Nombre == QLatin1String("DescripcionAmpliada")) {
                    // The row in the supplier's language wins by existing: if its text is blank,
                    // the article's own text is not used in its place.
                    v = idioma.Existe ? idioma.Texto(e.Nombre) : articulo.Texto(e.Nombre);
                }
            } catch (const std::exception&) {
                // A fault costs this one field, which becomes an empty text; the remaining entries
                // are still worked out.
                v = QString();
            }
        } else if (dto >= 0) {
            // For a reference the article's set is zero, so these can come from the supplier
            // alone.
            v = TextoNumero(defecto.Dto[dto]);
        } else if (articulo.Tiene(e.Nombre)) {
            v = articulo.Texto(e.Nombre);
        }
        // Appended even when nothing was found, because the override pass and the callers match
        // values to entries by position.
        resultado << v;
    }

    if (propio.Existe) {
        TPasada reglas;
        reglas.Excluidos << QStringLiteral("UnidadAlternativaCompra");
        // A record with a price or any discount states the whole agreement, so its zeros count: a
        // price of 100 with no discounts turns a default discount of 5 into 0. When price and
        // discounts are all 0, the discount rule returns false and leaves the element untouched.
        const bool conValores = !Descuentos(propio).SonCero() || propio.Numero(QStringLiteral("PrecioCompra")) != 0;
        reglas.Descuento = [&](const TEntrada& e, QVariant& Elemento) {
            if (!conValores)
                return false;
            Elemento = propio.Numero(e.Nombre);
            return true;
        };
        // An extended text that begins with "+" adds to the one so far.
        reglas.Texto = [](const TEntrada& e, const QVariant& Actual, const QString& Nuevo) -> QVariant {
            // With "Steel plate" so far, "+cut to size" gives both texts on two lines, without the
            // plus sign. A text without the sign replaces the earlier one.
            if (e.Nombre == QLatin1String("DescripcionAmpliada") && Nuevo.startsWith(u'+'))
                return Actual.toString() + kSaltoLineaProveedor + Nuevo.mid(1);
            return Nuevo;
        };
        // Must run after the loop, since the text rule adds to values that are already in place.
        Pasada(propio, entradas, reglas, resultado);
    }
    return resultado;
}

// Gives four numbers: the price and three line discounts. They start from the general
// specification, and the range row that fits the date and the quantity then replaces those for
// which it has a value.
TMDAlmacen::TEspecificacion TMDAlmacen::MirarEspecificacionRangoProveedor(int CodigoProveedor,
                                                                          const QString& CodigoArticulo,
                                                                          const QDateTime& Fecha, double Cantidad,
                                                                          double Cambio)
{
    fw::db::TDbConnection* c = Conexion();
    // In line order, so that of rows that overlap the highest line wins.
    const QList<TRegistro> rangos =
        Registros(c,
                  QStringLiteral("SELECT * FROM PROVARTR WHERE CodigoProveedor = ? AND CodigoArticulo = ?"
                                 " ORDER BY Linea"),
                  {CodigoProveedor, CodigoArticulo});
    // The order of these names fixes the positions of the result and must match the campos array
    // below.
    const TEspecificacion especificacion = MirarEspecificacionProveedor(
        CodigoProveedor, CodigoArticulo, QStringLiteral("PrecioCompra;DtoLinea1;DtoLinea2;DtoLinea3"), Cambio);
    if (!especificacion)
        return std::nullopt;
    QVariantList r = *especificacion;
    // A redefined routine may return fewer values, and the code below indexes four.
    while (r.size() < 4)
        r << QVariant();
    for (int i = 0; i < 4; ++i)
        r[i] = NumeroRegional(r.at(i));

    const QDateTime fecha = Fecha;
    for (auto it = rangos.crbegin(); it != rangos.crend(); ++it) {
        const TRegistro& rango = *it;
        const QDateTime desde = rango.Valor(QStringLiteral("DesdeFecha")).toDateTime();
        const QDateTime hasta = rango.Valor(QStringLiteral("HastaFecha")).toDateTime();
        // Both ends of each range belong to it, and dates are compared with their time of day. An
        // upper quantity of 0 does not mean "no limit"; it shuts out every positive quantity.
        if (!(desde <= fecha && fecha <= hasta && rango.Numero(QStringLiteral("DesdeCantidad")) <= Cantidad
              && Cantidad <= rango.Numero(QStringLiteral("HastaCantidad"))))
            continue;
        const char* const campos[] = {"PrecioCompra", "DtoLinea1", "DtoLinea2", "DtoLinea3"};
        for (int i = 0; i < 4; ++i) {
            const double v = rango.Numero(QLatin1String(campos[i]));
            // A zero in the range keeps the general value, so a range cannot bring a discount down
            // to 0.
            if (v != 0)
                r[i] = v;
        }
        // Lower lines are not consulted, even for the fields this row left at zero.
        break;
    }
    // Done last so that the limit reaches discounts from the range as well as the general ones.
    LimitarDescuentos(
        static_cast<int>(NumeroDeValor(preciosAlmacen::ParametroGeneral(c, QStringLiteral("NumeroDtosLineaCompra")))),
        r);
    return r;
}
