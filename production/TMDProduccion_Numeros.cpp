// A work order's identity and stock: its next number (plain or within a
// number series), the serial range of a new order of an article, the
// warehouse that stocks its production, and the transfer of material an
// inspection report accepts out of the quality warehouse.
#include "production/TMDProduccion.h"

#include "helpers/Mensajes.h"
#include "helpers/Referencias.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"
#include "warehouse/TMDAlmacen.h"

#include <cmath>

namespace tmdProduccionNumeros {

// Takes the value from the row with the highest IdRegistro, so when a parameter table holds
// several rows the newest one rules. Table and field names cannot be bound as values and are
// joined into the SQL, so callers must pass fixed names, as those here do. The result is trimmed,
// which lets callers compare it directly with "SI".
QString ParametroNumeros(fw::db::TDbConnection& C, const QString& Tabla, const QString& Campo)
{
    return C
        .Scalar(QStringLiteral("SELECT ") + Campo + QStringLiteral(" FROM ") + Tabla
                + QStringLiteral(" ORDER BY IdRegistro DESC LIMIT 1"))
        .toString()
        .trimmed();
}

// Condicion is appended to the statement as it stands, so it must bring its own leading space and
// WHERE, with its values in Valores.
int MaximoOrden(fw::db::TDbConnection& C, const QString& Condicion = QString(), const QVariantList& Valores = {})
{
    return static_cast<int>(
        fw::db::NumeroDeValor(C.Scalar(QStringLiteral("SELECT MAX(Numero) FROM ORDEN") + Condicion, Valores)));
}

} // namespace tmdProduccionNumeros

using namespace tmdProduccionNumeros;

// One more than the highest order number, or 1 without a connection. Nothing is written here: a
// repeated call gives the same number until an order with it is stored.
int TMDProduccion::SiguienteNumeroOF()
{
    fw::db::TDbConnection* c = Conexion();
    return c ? MaximoOrden(*c) + 1 : 1;
}

// Answers -1 without a connection or when the series does not exist, so callers must test for it
// before storing an order.
int TMDProduccion::NuevoNumeroOF(int CodigoSerie)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return -1;
    // Unless the parameter is exactly "SI", the series given is ignored and the numbering is the
    // plain one of SiguienteNumeroOF.
    if (ParametroNumeros(*c, QStringLiteral("PARAPROD"), QStringLiteral("Series")) != QLatin1String("SI"))
        return MaximoOrden(*c) + 1;
    bool existe = false;
    int digitos = 0;
    c->ReadRows(QStringLiteral("SELECT NumeroDigitos FROM SERIE WHERE Codigo = ?"), {CodigoSerie}, 1,
                [&](const QVariant* v) {
                    existe = true;
                    digitos = static_cast<int>(fw::db::NumeroDeValor(v[0]));
                });
    if (!existe)
        return -1;
    // Nine digits is the ceiling because 999999999 still fits in an int while ten digits may not.
    // A length outside 4 to 9 counts as 9.
    if (digitos < 4 || digitos > 9)
        digitos = 9;
    // Series 12 of 6 digits holds 120000 to 129999.
    const QString codigo = QString::number(CodigoSerie);
    // Nine padding characters are enough for the longest number allowed, and left() then cuts to
    // the series' length: "12" becomes "12000000000" and, with 6 digits, 120000.
    const int desde = (codigo + QStringLiteral("000000000")).left(digitos).toInt();
    const int hasta = (codigo + QStringLiteral("999999999")).left(digitos).toInt();
    const QVariant maximo =
        c->Scalar(QStringLiteral("SELECT MAX(Numero) FROM ORDEN WHERE Numero >= ? AND Numero <= ?"), {desde, hasta});
    // MAX over no rows is NULL, which means that the series is still empty. Its first order is
    // then desde + 1, so series 12 of 6 digits starts at 120001 and not at 120000. With 120045 as
    // the highest, the next is 120046.
    return maximo.isNull() || !maximo.isValid() ? desde + 1 : static_cast<int>(fw::db::NumeroDeValor(maximo)) + 1;
}

// Continues from the lot of the article's highest-numbered order that has a real one, passing over
// empty lots and "Auto". After "00000011-00000020", a quantity of 5 gives "00000021-00000025". An
// empty answer means no connection or no range to give.
QString TMDProduccion::SiguienteRangoNumerosSeriePorOF(const QString& CodigoArticulo, double Cantidad)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return QString();
    // A null code is sent as an empty text, because in SQL a comparison with NULL matches no row.
    const QString lote = c->Scalar(QStringLiteral("SELECT NumeroLote FROM ORDEN WHERE CodigoArticulo = ? "
                                                  "AND NumeroLote <> '' AND NumeroLote <> 'Auto' "
                                                  "ORDER BY Numero DESC LIMIT 1"),
                                   {CodigoArticulo.isNull() ? QStringLiteral("") : CodigoArticulo})
                             .toString()
                             .trimmed();
    // A range ends with the text after its first dash, "00000020" in "00000011-00000020". A lot
    // without a dash is itself the last number.
    const QString ultimoTexto = lote.contains(QLatin1Char('-')) ? lote.section(QLatin1Char('-'), 1).trimmed() : lote;
    bool ok = false;
    qlonglong ultimo = ultimoTexto.toLongLong(&ok);
    // A lot that is not a plain number cannot be continued, so the count starts again from zero.
    if (!ok)
        ultimo = 0;
    // Only whole units get a serial number: a quantity of 5.9 counts as 5.
    const qlonglong fin = ultimo + static_cast<qlonglong>(std::trunc(Cantidad));
    // Zero comes from having no earlier number and less than one whole unit, and then there is no
    // range to write.
    if (fin == 0)
        return QString();
    // The width of the earlier number is kept, so "0020" is followed by "0021". A first range uses
    // 8 digits: 5 units give "00000001-00000005". The width is a minimum and a longer number is
    // not cut.
    const int ancho = ultimo == 0 ? 8 : static_cast<int>(ultimoTexto.size());
    return QStringLiteral("%1-%2").arg(ultimo + 1, ancho, 10, QLatin1Char('0')).arg(fin, ancho, 10, QLatin1Char('0'));
}

// An empty answer means that warehouses are not controlled or that there is no connection.
// Otherwise the order's own warehouse comes first and the general production warehouse stands in
// for a blank one.
QString TMDProduccion::CodigoAlmacenOF(int NumeroOrden)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c
        || ParametroNumeros(*c, QStringLiteral("PARAALMA"), QStringLiteral("ControlAlmacenes")) != QLatin1String("SI"))
        return QString();
    const QString almacen = c->Scalar(QStringLiteral("SELECT CodigoAlmacen FROM ORDEN WHERE Numero = ?"), {NumeroOrden})
                                .toString()
                                .trimmed();
    return almacen.isEmpty() ? ParametroNumeros(*c, QStringLiteral("PARAALMA"), QStringLiteral("AlmacenProduccion"))
                             : almacen;
}

// Answers true also when there is nothing to transfer: no connection or warehouse module, a
// document that does not give numbers for both its parts, or no receipt found in the quality
// warehouse. False means that removing the earlier transfer or writing the new one failed.
// Repeating the call for the same report replaces its transfer instead of adding a second one.
bool TMDProduccion::TraspasaMaterialInspeccionado(int NumeroInforme, const QString& NumeroDocumento, double Cantidad)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c || !Almacen())
        return true;
    QString documento, linea;
    ParteReferencia(QStringLiteral("Doc"), NumeroDocumento, documento);
    ParteReferencia(QStringLiteral("Lin"), NumeroDocumento, linea);
    bool okDocumento = false, okLinea = false;
    const int numeroDocumento = documento.trimmed().toInt(&okDocumento);
    const int numeroLinea = linea.trimmed().toInt(&okLinea);
    if (!okDocumento || !okLinea)
        return true;
    const QString calidad = ParametroNumeros(*c, QStringLiteral("PARAALMA"), QStringLiteral("AlmacenCalidad"));
    bool hallado = false;
    TDatosMovimiento m;
    // The first 'EC' movement of that document line in the quality warehouse supplies article,
    // price, amount, lot, expiry date and version, and both movements of the transfer carry them.
    c->ReadRows(QStringLiteral("SELECT CodigoArticulo, Precio, Importe, NumeroLote, FechaCaducidad, Version "
                               "FROM MOVIMTO WHERE NumeroDocumento = ? AND LineaDocumento = ? "
                               "AND TipoMovimiento = 'EC' AND CodigoAlmacen = ? ORDER BY Numero LIMIT 1"),
                {numeroDocumento, numeroLinea, calidad}, 6, [&](const QVariant* v) {
                    hallado = true;
                    m.CodigoArticulo = v[0].toString().trimmed();
                    m.Precio = fw::db::NumeroDeValor(v[1]);
                    m.Importe = fw::db::NumeroDeValor(v[2]);
                    m.NumeroLote = v[3].toString();
                    m.FechaCaducidad = fw::db::FechaDeValor(v[4]);
                    m.Version = v[5].toString();
                });
    if (!hallado)
        return true;
    // The earlier transfer goes before the quantity is looked at, so a call with quantity 0 just
    // undoes what the report had transferred.
    if (!EliminaTraspasosMaterialInspeccionado(NumeroInforme, m.CodigoArticulo))
        return false;
    if (Cantidad == 0)
        return true;
    const QTime ahora = QTime::currentTime();
    m.Fecha = Hoy().date();
    // The time is rebuilt without its milliseconds.
    m.Hora = QTime(ahora.hour(), ahora.minute(), ahora.second());
    m.Cantidad = Cantidad;
    m.NumeroDocumento = NumeroInforme;
    m.LineaDocumento = 0;
    m.Observaciones = QStringLiteral("II:") + QString::number(NumeroInforme);
    int numero = 0;
    QString error;
    // The exit from quality is written first, and the entry into the warehouse named by
    // AlmacenSalida only if that succeeded. Both use the same record, so they differ just in type
    // and warehouse.
    m.TipoMovimiento = QStringLiteral("ST");
    m.CodigoAlmacen = calidad;
    bool correcto = Almacen()->InsertarMovimiento(m, numero, error);
    if (correcto) {
        m.TipoMovimiento = QStringLiteral("ET");
        m.CodigoAlmacen = ParametroNumeros(*c, QStringLiteral("PARAALMA"), QStringLiteral("AlmacenSalida"));
        correcto = Almacen()->InsertarMovimiento(m, numero, error);
    }
    if (!correcto)
        MensajeAviso(QStringLiteral("¡Ha sido imposible traspasar los artículos desde el almacén de calidad!"));
    return correcto;
}

// TraspasaMaterialInspeccionado calls this before writing a new pair. Finding no movements is a
// success, and so is having no connection or warehouse module.
bool TMDProduccion::EliminaTraspasosMaterialInspeccionado(int NumeroInforme, const QString& CodigoArticulo)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c || !Almacen())
        return true;
    // Only the pair written for this report: line 0 and its "II:" mark, so
    // that a transfer of another document with the same number stays.
    QList<int> movimientos;
    // The numbers are gathered first and the movements removed once the reading has ended, so the
    // table is not changed under an open query.
    const bool leidos = c->ReadRows(
        QStringLiteral("SELECT Numero FROM MOVIMTO WHERE CodigoArticulo = ? AND TipoMovimiento IN ('ST', 'ET') "
                       "AND NumeroDocumento = ? AND LineaDocumento = 0 AND Observaciones = ? ORDER BY Numero"),
        {CodigoArticulo.isNull() ? QStringLiteral("") : CodigoArticulo, NumeroInforme,
         QStringLiteral("II:") + QString::number(NumeroInforme)},
        1, [&](const QVariant* v) { movimientos << static_cast<int>(fw::db::NumeroDeValor(v[0])); });
    // A failed read leaves the list empty or short, so its result counts in the answer too.
    bool correcto = leidos;
    // The removal stands to the left of the &&, so the remaining movements are still tried after
    // one fails.
    for (const int numero : movimientos)
        correcto = Almacen()->EliminarMovimiento(numero) && correcto;
    return correcto;
}
