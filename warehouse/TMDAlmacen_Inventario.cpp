// The dates and times of an article's inventory movements ("I"), from
// which the stock queries and the cost regeneration start again. They
// count only while stock is held by lot: otherwise every answer is the
// empty date, and inventories are not starting points.
#include "warehouse/ConsultasAlmacen_Interno.h"
#include "warehouse/TMDAlmacen.h"

#include "platform/format/Regional.h"

using namespace consultasAlmacen;

namespace tmdAlmacenInventario {

// A time read back from a row: the engine's time, or the "HH:MM:SS" text
// of a computed column; invalid when there is none.
QTime HoraDeValor(const QVariant& Valor)
{
    if (!Valor.isValid() || Valor.isNull())
        return QTime();
    if (Valor.typeId() == QMetaType::QTime)
        return Valor.toTime();
    if (Valor.typeId() == QMetaType::QDateTime)
        return Valor.toDateTime().time();
    const QString texto = Valor.toString().trimmed();
    // A time alone, or the time part of a date and time.
    const QString hora = texto.size() > 8 ? texto.right(8) : texto;
    const QTime t = QTime::fromString(hora, QStringLiteral("HH:mm:ss"));
    return t.isValid() ? t : QTime::fromString(hora, QStringLiteral("H:mm:ss"));
}

} // namespace tmdAlmacenInventario

QDateTime TMDAlmacen::FechaUltimoInventario(const QString& CodigoArticulo, const QDateTime& FechaActual)
{
    if (Parametro(QStringLiteral("ControlNumeroLote")) != QLatin1String("SI") || fw::EsFechaVacia(FechaActual))
        return QDateTime();
    return Fecha(Valor(this,
                       QStringLiteral("SELECT MAX(Fecha) FROM MOVIMTO WHERE CodigoArticulo = ?"
                                      " AND TipoMovimiento = 'I' AND Fecha <= ?"),
                       {CodigoArticulo, FechaActual}));
}

QTime TMDAlmacen::HoraInventario(const QString& CodigoArticulo, const QDateTime& FechaInventario)
{
    if (Parametro(QStringLiteral("ControlNumeroLote")) != QLatin1String("SI") || fw::EsFechaVacia(FechaInventario))
        return QTime();
    return tmdAlmacenInventario::HoraDeValor(
        Valor(this,
              QStringLiteral("SELECT MIN(Hora) FROM MOVIMTO WHERE CodigoArticulo = ?"
                             " AND TipoMovimiento = 'I' AND Fecha = ?"),
              {CodigoArticulo, FechaInventario}));
}

QDateTime TMDAlmacen::FechaPrimerInventario(const QString& CodigoArticulo, const QDateTime& FechaActual)
{
    // Without an inventory on or after the date the answer is the empty
    // date, as its sister routines answer.
    if (Parametro(QStringLiteral("ControlNumeroLote")) != QLatin1String("SI") || fw::EsFechaVacia(FechaActual))
        return QDateTime();
    return Fecha(Valor(this,
                       QStringLiteral("SELECT MIN(Fecha) FROM MOVIMTO WHERE CodigoArticulo = ?"
                                      " AND TipoMovimiento = 'I' AND Fecha >= ?"),
                       {CodigoArticulo, FechaActual}));
}
