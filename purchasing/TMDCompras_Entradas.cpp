// What a goods receipt does beyond its own rows: the rates of its freight,
// its totals, how far it has been invoiced, its accounting destinations
// and the stock movements of its lines.
#include "data/TModuloDatos.h"
#include "helpers/Mensajes.h"
#include "helpers/Redondeo.h"
#include "helpers/Referencias.h"
#include "helpers/Textos.h"
#include "platform/format/Regional.h"
#include "purchasing/Compras_Interno.h"
#include "purchasing/TMDCompras.h"
#include "purchasing/TotalesCompras.h"
#include "warehouse/TMDAlmacen.h"

#include <cmath>

namespace tmdComprasEntradas {

// Picks one named value out of the parameter text that describes a receipt or delivery note line.
// A value that was not found comes back empty, so callers test for empty and not for absence.
QString ValorEntrada(const QString& Texto, const QString& Nombre)
{
    QString r;
    ValorParametro(Nombre, Texto, r);
    return r.trimmed();
}

// Text that is empty or not a number in the regional format counts as 0, so a missing discount or
// quantity raises no error.
double NumeroEntrada(const QString& Texto)
{
    long double v = 0;
    return fw::LeerNumeroRegional(Texto.trimmed(), v) ? static_cast<double>(v) : 0.0;
}

// The date of a text's first word; invalid when it is none.
QDateTime FechaEntrada(const QString& Texto)
{
    QDateTime f;
    // Only the part before the first space is read, so "31/12/2024 10:15:00" is taken as
    // "31/12/2024" and the time is dropped.
    const QString palabra = Texto.trimmed().section(u' ', 0, 0);
    if (palabra.isEmpty() || !fw::LeerFechaHoraRegional(palabra, f))
        return QDateTime();
    return f;
}

// The supplier's VAT mode; empty when the supplier cannot be read.
QString ModalidadProveedor(fw::db::TDbConnection& C, int Codigo)
{
    // Trimmed because the callers compare it with the exact names of the modes.
    return compras::Primero(C, QStringLiteral("SELECT ModalidadIVA FROM PROVEEDR WHERE Codigo = ?"), {Codigo})
        .toString()
        .trimmed();
}

// The rate of freight's VAT type in the general parameters (Iva1…Iva5 or
// Recargo1…Recargo5; type 0 is 0).
double TasaPortes(fw::db::TDbConnection& C, const char* Prefijo)
{
    // The type is a number from 1 to 5 that picks the column: type 2 with the prefix "Iva" reads
    // Iva2. Anything outside that range gives 0, which also keeps the query from naming a column
    // that does not exist.
    const int tipo = static_cast<int>(compras::Numero(compras::Primero(
        C, QStringLiteral("SELECT TipoIVAPortesCompra FROM PARAGENE ORDER BY IdRegistro LIMIT 1"), {})));
    if (tipo < 1 || tipo > 5)
        return 0;
    // A column name cannot be bound as a parameter, so it is built into the SQL. Prefijo must
    // therefore be a fixed text of the program, as it is in both callers.
    return compras::Numero(compras::Primero(C,
                                            QStringLiteral("SELECT ") + QLatin1String(Prefijo) + QString::number(tipo)
                                                + QStringLiteral(" FROM PARAGENE ORDER BY IdRegistro LIMIT 1"),
                                            {}));
}

} // namespace tmdComprasEntradas

using namespace tmdComprasEntradas;

// Freight bears VAT only when the supplier's mode is one of the four listed. Any other mode, an
// unreadable supplier or a missing connection gives 0.
double TMDCompras::PorcentajeIVAPortes(int CodigoProveedor)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return 0;
    const QString modalidad = ModalidadProveedor(*c, CodigoProveedor);
    for (const char* m : {"Normal", "Normal+Rgo", "Alternativo", "Alternativo+Rgo"})
        if (modalidad == QLatin1String(m))
            return TasaPortes(*c, "Iva");
    return 0;
}

// The surcharge applies only to the two "+Rgo" modes. A supplier in "Normal" thus gets a VAT rate
// from PorcentajeIVAPortes and 0 here.
double TMDCompras::PorcentajeRgoPortes(int CodigoProveedor)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return 0;
    const QString modalidad = ModalidadProveedor(*c, CodigoProveedor);
    if (modalidad == QLatin1String("Normal+Rgo") || modalidad == QLatin1String("Alternativo+Rgo"))
        return TasaPortes(*c, "Recargo");
    return 0;
}

void TMDCompras::CalculaTotalesRegEntrada(int NumeroRegEntrada, TTotalesRegEntrada& TotalesRegEntrada,
                                          const QString& Opciones)
{
    // Reset before anything can fail, so that on an early return the caller does not go on with
    // the totals of an earlier receipt.
    TotalesRegEntrada = TTotalesRegEntrada();
    fw::db::TDbConnection* c = Conexion();
    if (NumeroRegEntrada == 0 || !c)
        return;
    fw::funciones::TTotalesCompra t;
    if (!fw::funciones::fnTalven_CalculaTotalesRegEntrada(*c, NumeroRegEntrada, Opciones, t))
        return;
    TotalesRegEntrada.ImporteDtoComercial = t.ImporteDtoComercial;
    TotalesRegEntrada.ImporteDtoEspecial = t.ImporteDtoEspecial;
    TotalesRegEntrada.ImporteDtoPPago = t.ImporteDtoPPago;
    TotalesRegEntrada.ImporteRgoFinanciacion = t.ImporteRgoFinanciacion;
    TotalesRegEntrada.Subtotal = t.Subtotal;
    TotalesRegEntrada.BaseImponible = t.BaseImponible;
    TotalesRegEntrada.Impuestos = t.Impuestos;
    TotalesRegEntrada.TotalRegEntrada = t.Total;
}

// Counts the lines that have no invoice number; the receipt is invoiced when there are none. A
// receipt without lines also counts 0 and gives true, whereas SituacionRegistroEntrada calls it
// "Pendiente". A failed query gives false.
bool TMDCompras::EsEntradaFacturada(int NumeroRegistro)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return false;
    bool ok = false;
    const QVariant n = compras::Primero(*c,
                                        QStringLiteral("SELECT COUNT(*) FROM LENTRADA WHERE NumeroRegistro = ? AND "
                                                       "COALESCE(NumeroFactura, '') = ''"),
                                        {NumeroRegistro}, &ok);
    return ok && compras::Numero(n) == 0;
}

// Sorts the lines into invoiced and pending by whether they carry an invoice number. Two invoiced
// lines and one pending give "ParcialmenteFacturado", and a receipt with no lines gives
// "Pendiente". An empty answer means that the lines could not be read.
QString TMDCompras::SituacionRegistroEntrada(int NumeroRegistro)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return QString();
    int facturadas = 0, pendientes = 0;
    if (!c->ReadRows(QStringLiteral("SELECT NumeroFactura FROM LENTRADA WHERE NumeroRegistro = ? ORDER BY Linea"),
                     {NumeroRegistro}, 1, [&](const QVariant* v) {
                         if (v[0].toString().trimmed().isEmpty())
                             ++pendientes;
                         else
                             ++facturadas;
                     }))
        return QString();
    if (facturadas > 0 && pendientes > 0)
        return QStringLiteral("ParcialmenteFacturado");
    return facturadas > 0 ? QStringLiteral("Facturado") : QStringLiteral("Pendiente");
}

// Returns the two accounting destinations joined by a comma, which stays even when both are empty.
// For ENTRADA they are the header's own; for LENTRADA the line's, completed from the header.
// Another table name gives an empty string without a comma.
QString TMDCompras::GetDestinosContables(const QString& NombreTabla, const QString& Clave)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return QString();
    const int registro = Clave.section(u'/', 0, 0).trimmed().toInt();
    QString d1, d2;
    c->ReadRows(QStringLiteral("SELECT DestinoContable, DestinoContable2 FROM ENTRADA WHERE NumeroRegistro = ?"),
                {registro}, 2, [&](const QVariant* v) {
                    d1 = v[0].toString();
                    d2 = v[1].toString();
                });
    if (NombreTabla.compare(QLatin1String("ENTRADA"), Qt::CaseInsensitive) == 0)
        return d1 + u',' + d2;
    if (NombreTabla.compare(QLatin1String("LENTRADA"), Qt::CaseInsensitive) != 0)
        return QString();
    QString l1, l2;
    c->ReadRows(QStringLiteral("SELECT DestinoContable, DestinoContable2 FROM LENTRADA WHERE NumeroRegistro = ? AND "
                               "Linea = ?"),
                {registro, Clave.section(u'/', 1, 1).trimmed().toInt()}, 2, [&](const QVariant* v) {
                    l1 = v[0].toString();
                    l2 = v[1].toString();
                });
    // Each destination falls back on its own. With "600" and "601" in the header and an empty
    // first and "602" second in the line, the result is "600,602".
    return (l1.isEmpty() ? d1 : l1) + u',' + (l2.isEmpty() ? d2 : l2);
}

// Books the stock movement through MovimientoLineaEntrada and then writes its number on the
// receipt line. The answer is the movement number, an empty string when the line needs no
// movement, or a text starting with "Error:".
QString TMDCompras::InsertarMovimientoRegistroEntrada(const QString& Datos, const QString& Opciones)
{
    const QString respuesta = MovimientoLineaEntrada(Datos, Opciones);
    bool numero = false;
    const int movimiento = respuesta.toInt(&numero);
    fw::db::TDbConnection* c = Conexion();
    // Only a number means that a movement was made. An empty answer or an error text does not
    // convert, so it goes back to the caller unchanged and the line is not updated.
    if (!numero || !c)
        return respuesta;
    const fw::db::TDbResult r =
        c->Exec(QStringLiteral("UPDATE LENTRADA SET NumeroMovimiento = ? WHERE NumeroRegistro = ? AND Linea = ?"),
                {movimiento, ValorEntrada(Datos, QStringLiteral("NumeroRegistro")).toInt(),
                 ValorEntrada(Datos, QStringLiteral("Linea")).toInt()});
    if (!r.Ok())
        return QStringLiteral("Error: Movimiento no registrado. Motivo: ") + r.Error.Text;
    return respuesta;
}

// Turns the data of a receipt line into a warehouse movement and returns its number as text. It
// writes nothing to LENTRADA; InsertarMovimientoRegistroEntrada does that. An empty answer means
// that no movement is due, while a failure comes back as an "Error:" text.
QString TMDCompras::MovimientoLineaEntrada(const QString& Datos, const QString& Opciones)
{
    const QString articulo = ValorEntrada(Datos, QStringLiteral("CodigoArticulo"));
    // These four kinds of reference make no stock movement. They are tested first, so such lines
    // pass quietly even without a warehouse module or connection.
    if (EsReferenciaOF(articulo) || EsReferenciaOT(articulo) || EsReferenciaUC(articulo) || EsReferenciaUE(articulo))
        return QString();
    // Without the warehouse module the company keeps no stock: the line
    // stands without a movement, and there is nothing to tell.
    if (!MDAlmacen)
        return QString();
    fw::db::TDbConnection* c = Conexion();
    if (!c || !ModuloDatos)
        return QStringLiteral("Error: Movimiento no registrado. Motivo: ¡ No hay conexión con la empresa !");
    const QDateTime fecha = FechaEntrada(ValorEntrada(Datos, QStringLiteral("Fecha")));
    // Unlike the other failures, an unreadable date is thrown and not returned as text, so callers
    // must be ready to catch it.
    if (!fecha.isValid())
        throw std::runtime_error("La fecha del movimiento no es una fecha");
    // An article with an alternative purchase unit is booked by Cantidad2 instead of Cantidad. Its
    // price is then always worked out from the amount, since Precio is not used for it.
    const bool alternativa = MDAlmacen->TieneUnidadAlternativa(articulo, QStringLiteral("Compra"));
    const double cantidad =
        NumeroEntrada(ValorEntrada(Datos, alternativa ? QStringLiteral("Cantidad2") : QStringLiteral("Cantidad")));
    const double cambio = NumeroEntrada(ValorEntrada(Datos, QStringLiteral("Cambio")));
    // The amount and the price are both taken to the base currency at the
    // receipt's rate, as every amount of the company is.
    const double importe =
        ModuloDatos->ValorAlCambio(NumeroEntrada(ValorEntrada(Datos, QStringLiteral("Importe"))), cambio, QString());
    // A fractional discount counts as one as much as a whole one.
    const auto descuento = [&](const char* Nombre) { return NumeroEntrada(ValorEntrada(Datos, QLatin1String(Nombre))); };
    double precio = 0;
    // The line's own price holds only without discounts and without an alternative unit. Otherwise
    // the price is the amount spread over the quantity: 10 units at 10 with a 10 % discount amount
    // to 90, which gives a price of 9.
    if (!alternativa && descuento("Dto1") == 0 && descuento("Dto2") == 0 && descuento("Dto3") == 0) {
        precio =
            ModuloDatos->ValorAlCambio(NumeroEntrada(ValorEntrada(Datos, QStringLiteral("Precio"))), cambio, QString());
    } else {
        const double p = importe / cantidad;
        // A quantity of 0 makes the division infinite or not a number; the price is then 0, so
        // that neither value reaches the warehouse.
        precio = std::isfinite(p) ? p : 0;
    }
    TDatosMovimiento m;
    m.CodigoArticulo = articulo;
    m.Fecha = fecha.date();
    const QDateTime hora = FechaEntrada(ValorEntrada(Datos, QStringLiteral("Hora")));
    m.Hora = hora.isValid() ? hora.time() : QTime::fromString(ValorEntrada(Datos, QStringLiteral("Hora")), "HH:mm:ss");
    // The sign of the quantity survives only in the movement type, as quantity and amount are
    // stored without it. A line of -5 units becomes an "SDC" of 5, and one of 5 units an "EC" of
    // 5.
    m.TipoMovimiento = cantidad < 0 ? QStringLiteral("SDC") : QStringLiteral("EC");
    m.CodigoCuenta = ValorEntrada(Datos, QStringLiteral("CodigoProveedor")).toInt();
    m.CodigoAlmacen = ValorEntrada(Datos, QStringLiteral("CodigoAlmacenEntrada"));
    // The default entry warehouse is filled in only when warehouses are controlled; otherwise the
    // movement keeps an empty one.
    if (m.CodigoAlmacen.isEmpty() && MDAlmacen->ControlAlmacenes())
        m.CodigoAlmacen = MDAlmacen->Parametro(QStringLiteral("AlmacenEntrada"));
    m.Cantidad = std::fabs(cantidad);
    m.Precio = precio;
    m.Importe = std::fabs(importe);
    m.NumeroDocumento = ValorEntrada(Datos, QStringLiteral("NumeroRegistro")).toInt();
    m.LineaDocumento = ValorEntrada(Datos, QStringLiteral("Linea")).toInt();
    m.NumeroLote = ValorEntrada(Datos, QStringLiteral("NumeroLote"));
    m.FechaCaducidad = FechaEntrada(ValorEntrada(Datos, QStringLiteral("FechaCaducidad")));
    m.Version = ValorEntrada(Datos, QStringLiteral("Version"));
    m.Ubicacion = ValorEntrada(Datos, QStringLiteral("Ubicacion"));
    int numero = 0;
    QString error;
    // Of all the options only "SinRegeneracion" is passed on to the warehouse; others that the
    // caller gave are left out.
    if (!MDAlmacen->InsertarMovimiento(
            m, Opciones.contains(QLatin1String("SinRegeneracion")) ? QStringLiteral("SinRegeneracion") : QString(),
            numero, error))
        return QStringLiteral("Error: Movimiento no registrado. Motivo: ") + error;
    return QString::number(numero);
}

// Books a consignment delivery note line as two movements, one out of the source warehouse and one
// into the destination. The answer holds one part for each, in that order and each closed by a
// bar, as in "501|502|". Without an article or a destination warehouse nothing is booked and the
// answer is empty.
QString TMDCompras::InsertarMovimientoAlbaranConsignacion(const QString& Datos, const QString& Opciones)
{
    const QString articulo = ValorEntrada(Datos, QStringLiteral("CodigoArticulo"));
    const QString entrada = ValorEntrada(Datos, QStringLiteral("CodigoAlmacenEntrada"));
    if (articulo.isEmpty() || entrada.isEmpty())
        return QString();
    fw::db::TDbConnection* c = Conexion();
    if (!MDAlmacen || !c)
        return QStringLiteral("Error: Movimiento no registrado. Motivo: el almacén no está disponible|");
    const QDateTime fecha = FechaEntrada(ValorEntrada(Datos, QStringLiteral("Fecha")));
    if (!fecha.isValid())
        throw std::runtime_error("La fecha del movimiento no es una fecha");
    TDatosMovimiento m;
    m.CodigoArticulo = articulo;
    m.Fecha = fecha.date();
    // The last eight characters are the time whether the value comes alone or after a date:
    // "01/02/2024 08:30:00" gives 08:30:00.
    m.Hora = QTime::fromString(ValorEntrada(Datos, QStringLiteral("Hora")).right(8), QStringLiteral("HH:mm:ss"));
    m.CodigoCuenta = ValorEntrada(Datos, QStringLiteral("CodigoProveedor")).toInt();
    // The sign is dropped and, unlike in MovimientoLineaEntrada, does not change the type, because
    // the direction is fixed by the two steps below. No price or amount is set either.
    m.Cantidad = std::fabs(NumeroEntrada(ValorEntrada(Datos, QStringLiteral("Cantidad"))));
    m.NumeroDocumento = ValorEntrada(Datos, QStringLiteral("NumeroAlbaran")).toInt();
    m.LineaDocumento = ValorEntrada(Datos, QStringLiteral("Linea")).toInt();
    m.NumeroLote = ValorEntrada(Datos, QStringLiteral("NumeroLote"));
    m.Version = ValorEntrada(Datos, QStringLiteral("Version"));
    const QString opciones =
        Opciones.contains(QLatin1String("SinRegeneracion")) ? QStringLiteral("SinRegeneracion") : QString();
    QString respuesta;
    // Each step ties a movement type to its warehouse and to the LALBACOP column that keeps its
    // number. The order of the rows is the order of the parts in the answer, so swapping them
    // would change what callers read.
    const struct {
        const char* Tipo;
        QString Almacen;
        const char* Campo;
    } pasos[] = {{"ST", ValorEntrada(Datos, QStringLiteral("CodigoAlmacenSalida")), "NumeroMovimientoSalida"},
                 {"ET", entrada, "NumeroMovimientoEntrada"}};
    // Both movements share the same data in m; only the type and the warehouse change between
    // them.
    for (const auto& paso : pasos) {
        m.TipoMovimiento = QLatin1String(paso.Tipo);
        m.CodigoAlmacen = paso.Almacen;
        int numero = 0;
        QString error;
        if (!MDAlmacen->InsertarMovimiento(m, opciones, numero, error)) {
            respuesta += QStringLiteral("Error: Movimiento no registrado. Motivo: ") + error + u'|';
            // A failed step leaves its error text in its place and the next one is still tried, so
            // an answer can hold an error and a number side by side.
            continue;
        }
        const fw::db::TDbResult r = c->Exec(QStringLiteral("UPDATE LALBACOP SET ") + QLatin1String(paso.Campo)
                                                + QStringLiteral(" = ? WHERE NumeroAlbaran = ? AND Linea = ?"),
                                            {numero, m.NumeroDocumento, m.LineaDocumento});
        respuesta += (r.Ok() ? QString::number(numero)
                             : QStringLiteral("Error: Movimiento no registrado. Motivo: ") + r.Error.Text)
                     + u'|';
    }
    return respuesta;
}

// The standard program does nothing after a receipt and returns an empty string. Only a company's
// redefined routine acts here, and its hook gets the receipt number and the options as they came.
QString TMDCompras::PostprocesarEntrada(int NumeroRegistro, const QString& Opciones)
{
    if (EsRutinaRedefinida(QStringLiteral("PostprocesarEntrada"))) {
        const auto& gancho = MDComprasExt().PostprocesarEntrada;
        return gancho ? gancho(NumeroRegistro, Opciones) : QString();
    }
    return QString();
}
