// Inventory documents (INVENT and its lines LINVENT) recorded from a list
// of counted articles, each valued, and the value of an article's stock at
// a date by one of several price bases.
#include "warehouse/ConsultasAlmacen_Interno.h"
#include "warehouse/MovimientosAlmacen.h"
#include "warehouse/TMDAlmacen.h"

#include "helpers/Redondeo.h"

namespace tmdAlmacenInventarios {

// The tries of a new inventory code taken by another user meanwhile.
constexpr int kIntentosInventario = 10;

// The highest numeric code plus one (1 when there is none); codes that are
// not whole numbers do not count.
qlonglong SiguienteCodigo(fw::db::TDbConnection& Conexion, bool& Correcto)
{
    // Starting from 0 makes an empty table give 1, and leaves negative codes out.
    qlonglong maximo = 0;
    fw::db::TDbError error;
    Correcto = Conexion.ReadRows(
        QStringLiteral("SELECT Codigo FROM INVENT"), {}, 1,
        [&](const QVariant* v) {
            bool numero = false;
            // Compared as numbers and not as text, where "9" would come after "10": the codes "9",
            // "10" and "A5" give 11.
            const qlonglong n = v[0].toString().trimmed().toLongLong(&numero);
            if (numero && n > maximo)
                maximo = n;
        },
        &error);
    // A value is returned even when the read failed, so the caller must look at Correcto before
    // using it.
    return maximo + 1;
}

} // namespace tmdAlmacenInventarios

using namespace tmdAlmacenInventarios;

// Takes the average price when there is one; otherwise it asks for the supplier's price for this
// quantity today and converts it to the stock unit. The answer is 0 when neither source has a
// price.
double TMDAlmacen::PrecioInventario(const QString& CodigoArticulo, double Cantidad)
{
    double precio = PrecioMedio(CodigoArticulo);
    if (precio != 0)
        return precio;
    // Never valued: the usual supplier's price, per stock unit.
    const QList<QVariantList> articulo = consultasAlmacen::Filas(
        this, QStringLiteral("SELECT CodigoProveedor, FactorConversionCompra FROM ARTICULO WHERE Codigo = ?"),
        {CodigoArticulo});
    if (articulo.isEmpty())
        return 0;
    const int proveedor = articulo.first().value(0).toInt();
    const TEspecificacion precioProveedor =
        MirarEspecificacionRangoProveedor(proveedor, CodigoArticulo, Hoy(), Cantidad, 1);
    // Both a missing specification and an empty one leave the price at 0; first() on an empty list
    // would be invalid.
    if (precioProveedor && !precioProveedor->isEmpty())
        precio = consultasAlmacen::Numero(precioProveedor->first());
    const double factor = consultasAlmacen::Numero(articulo.first().value(1));
    // The supplier's price is per purchase unit: 24 with a factor of 12 gives 2 per stock unit,
    // and 10 with a factor of 3 gives 3.33. A factor of 0 counts as not set and leaves the price
    // unconverted, which also avoids the division by zero.
    if (factor != 0)
        precio = RedondearDecimales(2, static_cast<long double>(precio) / factor);
    return precio;
}

// DatosArticulo holds entries separated by "·" with fields separated by "|": the first is the
// article and the third the quantity, as in "A1||5·B2||3". The document is written whole or not at
// all, and the answer is its new code, or empty on failure.
QString TMDAlmacen::GenerarInventario(const QString& DatosArticulo, const QString& Descripcion, const QString& Opciones,
                                      QString* MensajeError)
{
    if (EsRutinaRedefinida(QStringLiteral("GenerarInventario"))) {
        // A redefined routine with no function installed answers with an empty code instead of
        // calling nothing.
        const auto& gancho = MDAlmacenExt().GenerarInventario;
        return gancho ? gancho(DatosArticulo, Descripcion, Opciones) : QString();
    }
    if (MensajeError)
        MensajeError->clear();
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return QString();
    // The lines valued first: the prices read nothing the document writes.
    struct TLinea {
        // One counted article, with its price fixed before the transaction so that a retry under
        // another code does not value it again.
        QString Articulo;
        double Cantidad = 0;
        double Precio = 0;
    };
    QList<TLinea> lineas;
    for (const QString& linea : DatosArticulo.split(QStringLiteral("·"), Qt::SkipEmptyParts)) {
        const QStringList campos = linea.split(u'|');
        TLinea l;
        // value() gives an empty text for a field that is not there, so a short entry cannot read
        // past the list. An entry without an article is skipped and takes no line number.
        l.Articulo = campos.value(0).trimmed();
        if (l.Articulo.isEmpty())
            continue;
        l.Cantidad = campos.value(2).trimmed().toDouble();
        l.Precio = PrecioInventario(l.Articulo, l.Cantidad);
        lineas << l;
    }

    TMovimientosAlmacen motor(*c, DecimalesImporte());
    QString motivo;
    const QDateTime ahora = Hoy();
    for (int intento = 0; intento < kIntentosInventario; ++intento) {
        bool leido = false;
        // Read again on each try: after a collision the other user's code is in the table, and the
        // highest plus one moves past it.
        const QString codigo = QString::number(SiguienteCodigo(*c, leido));
        if (!leido || !motor.Iniciar({}, motivo))
            break;
        // The header goes first, so a code already taken shows up before any line has been
        // written.
        fw::db::TDbResult r =
            c->Exec(QStringLiteral("INSERT INTO INVENT (Codigo, Descripcion, Fecha, Hora) VALUES (?, ?, ?, ?)"),
                    {codigo, Descripcion, ahora.date(), QTime::currentTime()});
        bool ok = r.Ok();
        for (int i = 0; ok && i < lineas.size(); ++i) {
            const TLinea& l = lineas.at(i);
            // Lines are numbered from 1 in the order given, and an article that appears twice gets
            // two lines. Warehouse, version, lot and location stay empty because the input list
            // carries none that are read here.
            r = c->Exec(QStringLiteral("INSERT INTO LINVENT (Codigo, Linea, CodigoArticulo, CodigoAlmacen, Version, "
                                       "NumeroLote, Ubicacion, Cantidad, Precio, Importe) "
                                       "VALUES (?, ?, ?, '', '', '', '', ?, ?, ?)"),
                        {codigo, i + 1, l.Articulo, l.Cantidad, l.Precio, l.Cantidad * l.Precio});
            ok = r.Ok();
        }
        // The loop stops at the first failure, so r is still the result of the statement that
        // failed.
        if (!ok)
            motivo = TMovimientosAlmacen::MotivoError(r.Error);
        // Only this kind of failure is worth another code; any other would simply repeat itself.
        const bool tomado = !ok && r.Error.Class == fw::db::TDbErrorClass::KeyViolation;
        // The failed attempt has to be closed even when another follows, because the next one
        // calls Iniciar again.
        if (!motor.Terminar(ok, motivo) || !ok) {
            // Another user took the code meanwhile: the next one.
            if (tomado)
                continue;
            break;
        }
        return codigo;
    }
    // Reached after a break or when all the tries are used up; the reason is that of the last
    // failure.
    if (MensajeError)
        *MensajeError = motivo;
    return QString();
}

// Fills the three output values and also returns the amount. An unknown TipoValoracion is not an
// error: the quantity is right, and price and amount are 0.
double TMDAlmacen::GetInventarioArticulo(const QString& CodigoAlmacen, const QString& CodigoArticulo,
                                         const QDateTime& FechaInventario, const QString& TipoValoracion,
                                         double& Cantidad, double& Precio, double& Importe)
{
    // An empty warehouse code asks for the article's stock without separating warehouses.
    Cantidad = CodigoAlmacen.isEmpty() ? StockArticuloFecha(CodigoArticulo, FechaInventario)
                                       : StockAlmacenFecha(CodigoArticulo, CodigoAlmacen, FechaInventario);
    Precio = 0;
    const auto campo = [&](const QString& Sql, const QVariantList& Valores) {
        return consultasAlmacen::Numero(consultasAlmacen::Valor(this, Sql, Valores));
    };
    if (TipoValoracion == QLatin1String("PrecioStandard")) {
        Precio = campo(QStringLiteral("SELECT PrecioStandard FROM ARTICULO WHERE Codigo = ?"), {CodigoArticulo});
    } else if (TipoValoracion == QLatin1String("PrecioMedio")) {
        // The only basis that is given the inventory date; the others are asked for without it, so
        // an old inventory can change value when those prices change.
        Precio = PrecioMedioFecha(CodigoArticulo, FechaInventario);
    } else if (TipoValoracion == QLatin1String("PrecioCompra")) {
        Precio = campo(QStringLiteral("SELECT PrecioCompra FROM ARTICULO WHERE Codigo = ?"), {CodigoArticulo});
        // An article without its own purchase price takes the last one paid, the same figure as
        // "UltPrecioCompra".
        if (Precio == 0)
            Precio = UltimoPrecioCompra(CodigoArticulo, QString());
    } else if (TipoValoracion == QLatin1String("UltPrecioCompra")) {
        Precio = UltimoPrecioCompra(CodigoArticulo, QString());
    } else if (TipoValoracion.contains(QLatin1String("PrecioTarifa"))) {
        // The tariff named by the second word; without one there is no
        // tariff to read, and the price stays 0.
        bool numero = false;
        // "PrecioTarifa 3" reads tariff 3; repeated blanks between the two words do not matter.
        const int tarifa = TipoValoracion.section(u' ', 1, 1, QString::SectionSkipEmpty).toInt(&numero);
        if (numero)
            Precio = campo(QStringLiteral("SELECT Precio FROM TARIFA WHERE CodigoArticulo = ? AND NumeroTarifa = ?"),
                           {CodigoArticulo, tarifa});
    }
    Importe = Cantidad * Precio;
    return Importe;
}
