// What an operation done outside costs with a supplier, how long it takes
// and how it is described on the supplier's documents. The operation is a
// work order's (its sequence, or an alternative line of it) or a
// routing's (article, route, operation number, or an alternative line);
// the supplier's price agreement is always looked up by supplier, article,
// route and operation number.
#include "warehouse/PreciosAlmacen_Interno.h"
#include "warehouse/TMDAlmacen.h"

#include "helpers/Numeros.h"
#include "helpers/Textos.h"

#include <exception>

using namespace preciosAlmacen;

namespace tmdAlmacenEspecOperacion {

// The line break that joins the parts of a DescripcionAmpliada text: heading, component's text,
// operation's text.
const QString kSaltoLineaOperacion = QStringLiteral("\r\n");

// The operation of a work order or of a routing, as the arguments name it.
TRegistro LeerOperacion(fw::db::TDbConnection* Conexion, const QString& CodigoArticulo, const QString& CodigoRuta,
                        int NumeroOperacion, int NumeroOrden, int NumeroSecuencia, int LineaAlternativa)
{
    if (NumeroOrden != 0)
        return LineaAlternativa != 0
                   ? Registro(Conexion,
                              QStringLiteral("SELECT * FROM OORDALT WHERE NumeroOrden = ? AND NumeroSecuencia = ?"
                                             " AND Linea = ?"),
                              {NumeroOrden, NumeroSecuencia, LineaAlternativa})
                   : Registro(Conexion,
                              QStringLiteral("SELECT * FROM OORDEN WHERE NumeroOrden = ? AND NumeroSecuencia = ?"),
                              {NumeroOrden, NumeroSecuencia});
    // Without an order the sequence is ignored and the routing's full key applies; a line other
    // than 0 again picks the table of alternatives.
    return LineaAlternativa != 0
               ? Registro(Conexion,
                          QStringLiteral("SELECT * FROM OPERALT WHERE CodigoArticulo = ? AND CodigoRuta = ?"
                                         " AND NumeroOperacion = ? AND Linea = ?"),
                          {CodigoArticulo, CodigoRuta, NumeroOperacion, LineaAlternativa})
               : Registro(Conexion,
                          QStringLiteral("SELECT * FROM OPERCION WHERE CodigoArticulo = ? AND CodigoRuta = ?"
                                         " AND NumeroOperacion = ?"),
                          {CodigoArticulo, CodigoRuta, NumeroOperacion});
}

// The key has no order, sequence or alternative line, so one agreement serves the operation and
// its alternatives alike. The general answer takes its fields; the range answer only asks whether
// the row exists, to decide on the currency division.
TRegistro LeerEspecificacion(fw::db::TDbConnection* Conexion, int CodigoProveedor, const QString& CodigoArticulo,
                             const QString& CodigoRuta, int NumeroOperacion)
{
    return Registro(Conexion,
                    QStringLiteral("SELECT * FROM PROVOPE WHERE CodigoProveedor = ? AND CodigoArticulo = ?"
                                   " AND CodigoRuta = ? AND NumeroOperacion = ?"),
                    {CodigoProveedor, CodigoArticulo, CodigoRuta, NumeroOperacion});
}

// A row's field as an answer: texts when not empty, numbers and dates when
// not null; invalid otherwise.
QVariant ValorCampo(const TRegistro& Fila, const QString& Campo)
{
    // The names come from the caller's list and the same list is tried on tables with different
    // columns, so a column that is missing gives an invalid value instead of an error. Callers
    // skip invalid values and keep what an earlier source gave.
    if (!Fila.Tiene(Campo))
        return QVariant();
    const QVariant v = Fila.Valor(Campo);
    if (v.isNull())
        return QVariant();
    // A blank text counts as no value, so it cannot wipe out an earlier one. A number 0 does count
    // and replaces what was there.
    if (Fila.EsTexto(Campo))
        return v.toString().isEmpty() ? QVariant() : QVariant(v.toString());
    return v.typeId() == QMetaType::QDateTime ? v : QVariant(NumeroDeValor(v));
}

} // namespace tmdAlmacenEspecOperacion

using namespace tmdAlmacenEspecOperacion;

// Answers in two passes over one list: the operation's row fills it first, then the supplier's
// agreement overwrites the fields for which it has a value. The result follows the order of Campos
// with TieneEspecificacion added at the end, and callers read it by position. When neither row is
// found the list still comes back, with invalid elements.
TMDAlmacen::TEspecificacion TMDAlmacen::MirarEspecificacionOperacion(int CodigoProveedor, const QString& CodigoArticulo,
                                                                     const QString& CodigoRuta, int NumeroOperacion,
                                                                     int NumeroOrden, int NumeroSecuencia,
                                                                     const QString& Campos, int LineaOperacionAlt)
{
    QString lista = Campos + QStringLiteral(";TieneEspecificacion");
    // A list that already ends in a semicolon would get an empty name in the middle: "Precio;"
    // becomes "Precio;;TieneEspecificacion" and is reduced to two names. Double separators inside
    // Campos collapse too, which moves the later names one position down.
    lista.replace(QStringLiteral(";;"), QStringLiteral(";"));
    const int elementos = static_cast<int>(lista.count(u';')) + 1;
    QStringList nombres;
    for (int i = 0; i < elementos; ++i) {
        QString token;
        ExtraerToken(i, lista, QStringLiteral(";"), token);
        nombres << token.trimmed();
    }
    // Every position exists before the passes start, because they assign by index; what no source
    // fills stays invalid.
    QVariantList r;
    for (int i = 0; i < elementos; ++i)
        r << QVariant();
    // Any name that contains "Precio" counts as asking for a price, not just the exact field; the
    // supplier pass needs this for TieneEspecificacion.
    bool pidePrecio = false;
    for (const QString& n : nombres)
        pidePrecio = pidePrecio || n.contains(QLatin1String("Precio"));

    fw::db::TDbConnection* c = Conexion();
    const bool enOrden = NumeroOrden != 0;
    TRegistro operacion;
    QString componente;
    QString descripcionComponente;
    try {
        operacion = LeerOperacion(c, CodigoArticulo, CodigoRuta, NumeroOperacion, NumeroOrden, NumeroSecuencia,
                                  LineaOperacionAlt);
        if (operacion.Existe && enOrden) {
            const TRegistro orden = Registro(c, QStringLiteral("SELECT * FROM ORDEN WHERE Numero = ?"), {NumeroOrden});
            // The component's code and description are kept outside this block because the
            // supplier pass builds its heading from them again.
            componente = operacion.Texto(QStringLiteral("CodigoComponente"));
            const TRegistro articulo =
                Registro(c, QStringLiteral("SELECT Descripcion, DescripcionAmpliada FROM ARTICULO WHERE Codigo = ?"),
                         {componente});
            descripcionComponente = articulo.Texto(QStringLiteral("Descripcion"));
            QString sufijo;
            const QString version = orden.Texto(QStringLiteral("Version")).trimmed();
            if (!version.isEmpty())
                sufijo += QStringLiteral(", Ver: ") + version;
            // A lot of "Auto" is treated as no lot. Version "B" with lot "L7" gives ", Ver: B,
            // Lote: L7"; with "Auto" only ", Ver: B" is left.
            const QString lote = orden.Texto(QStringLiteral("NumeroLote")).trimmed();
            if (!lote.isEmpty() && lote != QLatin1String("Auto"))
                sufijo += QStringLiteral(", Lote: ") + lote;
            for (int i = 0; i < elementos; ++i) {
                const QString& n = nombres.at(i);
                // The names with a special source are tested before the general lookup: a work
                // order's row holds its price in Tarifa, so looking up "Precio" by name would not
                // reach it.
                if (n == QLatin1String("Precio"))
                    r[i] = operacion.Numero(QStringLiteral("Tarifa"));
                else if (n == QLatin1String("DescripcionAmpliada"))
                    r[i] = QStringLiteral("Artículo: ") + componente + QStringLiteral(" - ") + descripcionComponente
                           + sufijo + kSaltoLineaOperacion + articulo.Texto(QStringLiteral("DescripcionAmpliada"))
                           + kSaltoLineaOperacion + operacion.Texto(QStringLiteral("DescripcionAmpliada"));
                else if (n == QLatin1String("TieneEspecificacion"))
                    r[i] = QStringLiteral("NO");
                else if (const QVariant v = ValorCampo(operacion, n); v.isValid())
                    r[i] = v;
            }
        } else if (operacion.Existe) {
            // A routing's row holds the price under its own name, and its DescripcionAmpliada goes
            // through the general lookup, without the heading a work order's text gets.
            for (int i = 0; i < elementos; ++i) {
                const QString& n = nombres.at(i);
                if (n == QLatin1String("Precio"))
                    r[i] = operacion.Numero(QStringLiteral("Precio"));
                else if (n == QLatin1String("TieneEspecificacion"))
                    r[i] = QStringLiteral("NO");
                else if (const QVariant v = ValorCampo(operacion, n); v.isValid())
                    r[i] = v;
            }
        }
    } catch (const std::exception&) {
        // What was gathered stands.
    }

    try {
        const TRegistro propia = LeerEspecificacion(c, CodigoProveedor, CodigoArticulo, CodigoRuta, NumeroOperacion);
        // This pass does not depend on the first: an agreement fills its fields even when the
        // operation was not found.
        if (propia.Existe) {
            for (int i = 0; i < elementos; ++i) {
                const QString& n = nombres.at(i);
                if (n == QLatin1String("TieneEspecificacion")) {
                    // "SI" needs both a price among the names asked for and an agreement whose
                    // Precio is not null; a price of 0 is enough. A caller asking only for times
                    // gets "NO" even though the agreement exists.
                    r[i] = pidePrecio && !propia.Valor(QStringLiteral("Precio")).isNull() ? QStringLiteral("SI")
                                                                                          : QStringLiteral("NO");
                } else if (n == QLatin1String("DescripcionAmpliada")) {
                    const QString texto = propia.Texto(n);
                    // With no text from the supplier, the description of the first pass stays.
                    if (texto.isEmpty())
                        continue;
                    if (enOrden) {
                        // A leading plus sign adds the supplier's text to the operation's:
                        // "+Pulir" gives the operation's text, a line break and "Pulir", while
                        // "Pulir" alone takes its place.
                        const QString propiaOperacion = texto.startsWith(u'+')
                                                            ? operacion.Texto(QStringLiteral("DescripcionAmpliada"))
                                                                  + kSaltoLineaOperacion + texto.mid(1)
                                                            : texto;
                        r[i] = QStringLiteral("Artículo: ") + componente + QStringLiteral(" - ") + descripcionComponente
                               + kSaltoLineaOperacion + propiaOperacion;
                    } else {
                        r[i] = QStringLiteral("Artículo: ") + CodigoArticulo + QStringLiteral(" - ")
                               + ValorSentencia(c, QStringLiteral("SELECT Descripcion FROM ARTICULO WHERE Codigo = ?"),
                                                {CodigoArticulo})
                                     .toString()
                               + kSaltoLineaOperacion + operacion.Texto(QStringLiteral("DescripcionAmpliada"));
                    }
                } else if (const QVariant v = ValorCampo(propia, n); v.isValid()) {
                    r[i] = v;
                }
            }
        }
    } catch (const std::exception&) {
        // What was gathered stands.
    }
    return r;
}

// Returns four positions: price, whether a range gave it ("SI" or "NO"), preparation time and
// execution time. The general answer comes first, then the currency division, then the range. That
// order matters, because a range's price is taken as it stands and must not be divided.
TMDAlmacen::TEspecificacion TMDAlmacen::MirarEspecificacionRangoOperacion(
    int CodigoProveedor, const QString& CodigoArticulo, const QString& CodigoRuta, int NumeroOperacion, int NumeroOrden,
    int NumeroSecuencia, const QDateTime& Fecha, double Cantidad, double Cambio, int LineaOpAlternativa)
{
    QVariantList r{0.0, QStringLiteral("NO"), 0.0, 0.0};
    fw::db::TDbConnection* c = Conexion();
    const TRegistro operacion =
        LeerOperacion(c, CodigoArticulo, CodigoRuta, NumeroOperacion, NumeroOrden, NumeroSecuencia, LineaOpAlternativa);
    if (operacion.Existe) {
        r[0] = operacion.Numero(NumeroOrden != 0 ? QStringLiteral("Tarifa") : QStringLiteral("Precio"));
        // These times remain only if the general answer below brings both as 0.
        r[2] = operacion.Numero(QStringLiteral("TiempoPreparacionPrev"));
        r[3] = operacion.Numero(QStringLiteral("TiempoEjecucionPrev"));
    }
    const TEspecificacion e = MirarEspecificacionOperacion(
        CodigoProveedor, CodigoArticulo, CodigoRuta, NumeroOperacion, NumeroOrden, NumeroSecuencia,
        QStringLiteral("Precio;TiempoPreparacionPrev;TiempoEjecucionPrev"), LineaOpAlternativa);
    if (!e)
        return std::nullopt;
    // The positions follow the three names just asked for; the TieneEspecificacion added after
    // them is not read. The price is taken even when it is 0, unlike the times.
    r[0] = VariantAFloat(e->value(0));
    const double preparacion = VariantAFloat(e->value(1));
    const double ejecucion = VariantAFloat(e->value(2));
    // The two times move as a pair so that sources are not mixed: 0 and 5 replace 3 and 4
    // completely, giving 0 and 5.
    if (preparacion != 0 || ejecucion != 0) {
        r[2] = preparacion;
        r[3] = ejecucion;
    }

    long double cambio = Cambio;
    // A rate of 0 means the caller gives none, so the rate of the supplier's currency is used.
    if (cambio == 0)
        cambio = NumeroDeValor(ValorSentencia(
            c,
            QStringLiteral(
                "SELECT M.Cambio FROM PROVEEDR P JOIN MONEDA M ON P.CodigoMoneda = M.Codigo WHERE P.Codigo = ?"),
            {CodigoProveedor}));
    // The rate is a divisor below, so it must not stay 0. With a rate of 1.25 an operation's price
    // of 10 becomes 8; with 1 it stays 10.
    if (cambio == 0)
        cambio = 1;
    // Without the supplier's price agreement the price is the operation's
    // own, in the base currency.
    if (!LeerEspecificacion(c, CodigoProveedor, CodigoArticulo, CodigoRuta, NumeroOperacion).Existe)
        r[0] = FloatValido(static_cast<double>(VariantAFloat(r.at(0)) / cambio), 0);

    const TRegistro rango =
        Registro(c,
                 QStringLiteral("SELECT * FROM PROVOPER WHERE CodigoProveedor = ?"
                                " AND CodigoArticulo = ? AND CodigoRuta = ? AND NumeroOperacion = ?"
                                " AND DesdeFecha <= ? AND HastaFecha >= ?"
                                " AND DesdeCantidad <= ? AND HastaCantidad >= ?"
                                " ORDER BY Linea DESC LIMIT 1"),
                 {CodigoProveedor, CodigoArticulo, CodigoRuta, NumeroOperacion, Fecha, Fecha, Cantidad, Cantidad});
    // A range without a price is ignored whole, its times included, and the mark stays "NO".
    if (rango.Existe && rango.Numero(QStringLiteral("Precio")) != 0) {
        r[0] = rango.Numero(QStringLiteral("Precio"));
        r[1] = QStringLiteral("SI");
        const double preparacionRango = rango.Numero(QStringLiteral("TiempoPreparacionPrev"));
        const double ejecucionRango = rango.Numero(QStringLiteral("TiempoEjecucionPrev"));
        // Again the times replace the earlier pair only together, and a range with both at 0
        // changes just the price.
        if (preparacionRango != 0 || ejecucionRango != 0) {
            r[2] = preparacionRango;
            r[3] = ejecucionRango;
        }
    }
    return r;
}
