// The stock of one lot, version or location of an article, now or at a
// date, with the movement that set it; whether a lot is reserved by an
// open work order; where a lot is stored, when it expires and which
// version it is.
#include "warehouse/ConsultasAlmacen_Interno.h"
#include "warehouse/TMDAlmacen.h"

#include "warehouse/FuncionesStock.h"

#include "platform/format/Regional.h"

#include <QRegularExpression>

using namespace consultasAlmacen;

namespace tmdAlmacenLotes {

// The running column of the latest movement of the article whose field
// equals the value (an empty value: the rows without one), up to the date
// when one is given; 0 and movement 0 when there is none. Correcta tells
// whether the statement ran.
double UltimoMovimiento(QObject* Propietario, const QString& Columna, const QString& CodigoArticulo,
                        const QString& Campo, const QString& Valor, const QDateTime* Fecha, int& NumeroMovimiento,
                        bool& Correcta)
{
    NumeroMovimiento = 0;
    QString condicion;
    QVariantList valores{CodigoArticulo};
    CampoIgual(Campo, Valor, condicion, valores);
    // Up to a date: the empty date is no date at all, and finds nothing.
    if (Fecha) {
        if (fw::EsFechaVacia(*Fecha)) {
            Correcta = true;
            return 0;
        }
        condicion += QStringLiteral(" AND Fecha <= ?");
        valores << *Fecha;
    }
    const QList<QVariantList> filas =
        Filas(Propietario,
              QStringLiteral("SELECT ") + Columna + QStringLiteral(", Numero FROM MOVIMTO WHERE CodigoArticulo = ?")
                  + condicion + QStringLiteral(" ORDER BY Fecha DESC, Hora DESC, Numero DESC LIMIT 1"),
              valores, &Correcta);
    if (filas.isEmpty() || filas.first().size() < 2)
        return 0;
    NumeroMovimiento = filas.first().at(1).toInt();
    return Numero(filas.first().at(0));
}

// One reservation of a work order's list per line: lines may come back
// with CR LF, LF, the middle dot of record texts or blanks between them.
bool ListaReservaContiene(const QString& Lista, const QString& CodigoArticulo, const QString& NumeroLote)
{
    static const QRegularExpression separadores(QStringLiteral("[\\r\\n\\x{00B7} ]+"));
    const QString reserva = CodigoArticulo + u';' + NumeroLote;
    for (const QString& linea : Lista.split(separadores, Qt::SkipEmptyParts))
        if (linea.compare(reserva, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace tmdAlmacenLotes

using tmdAlmacenLotes::UltimoMovimiento;

bool TMDAlmacen::ArticuloSinStock(const QString& CodigoArticulo)
{
    return Valor(this, QStringLiteral("SELECT Comportamiento FROM ARTICULO WHERE Codigo = ?"), {CodigoArticulo})
               .toString()
           == QLatin1String("Sin Stock");
}

bool TMDAlmacen::ElLoteEstaACero(double Cantidad)
{
    return Cantidad >= -0.0001 && Cantidad <= 0.0001;
}

double TMDAlmacen::StockLote(const QString& CodigoArticulo, const QString& NumeroLote)
{
    fw::db::TDbConnection* conexion = Conexion();
    return conexion ? fw::funciones::fnTalven_StockLote(*conexion, CodigoArticulo, NumeroLote) : 0;
}

double TMDAlmacen::StockLote(const QString& CodigoArticulo, const QString& NumeroLote, int& NumeroMovimiento)
{
    NumeroMovimiento = 0;
    if (CodigoArticulo.isEmpty() || ArticuloSinStock(CodigoArticulo))
        return 0;
    bool correcta = false;
    const double stock =
        UltimoMovimiento(this, QStringLiteral("StockLote"), CodigoArticulo, QStringLiteral("NumeroLote"), NumeroLote,
                         nullptr, NumeroMovimiento, correcta);
    if (!correcta)
        throw EAbortStock(QStringLiteral("Error localizando el stock del artículo ") + CodigoArticulo);
    if (ElLoteEstaACero(stock)) {
        NumeroMovimiento = 0;
        return 0;
    }
    return stock;
}

double TMDAlmacen::StockLoteFecha(const QString& CodigoArticulo, const QString& NumeroLote, const QDateTime& Fecha)
{
    int numero = 0;
    return StockLoteFecha(CodigoArticulo, NumeroLote, Fecha, numero);
}

double TMDAlmacen::StockLoteFecha(const QString& CodigoArticulo, const QString& NumeroLote, const QDateTime& Fecha,
                                  int& NumeroMovimiento)
{
    NumeroMovimiento = 0;
    if (CodigoArticulo.isEmpty())
        return 0;
    if (!NumeroLote.isEmpty()) {
        const QList<TStockLote> lotes = StockLotesFecha(CodigoArticulo, NumeroLote, QDateTime(), Fecha);
        if (lotes.isEmpty())
            return 0;
        NumeroMovimiento = lotes.first().NumeroMovimiento;
        return lotes.first().Stock;
    }
    // The stock without lot: the rows that have none, empty or null.
    if (ArticuloSinStock(CodigoArticulo))
        return 0;
    bool correcta = false;
    const double stock = UltimoMovimiento(this, QStringLiteral("StockLote"), CodigoArticulo,
                                          QStringLiteral("NumeroLote"), NumeroLote, &Fecha, NumeroMovimiento, correcta);
    if (ElLoteEstaACero(stock)) {
        NumeroMovimiento = 0;
        return 0;
    }
    return stock;
}

QList<TMDAlmacen::TStockLote> TMDAlmacen::StockLotesFecha(const QString& CodigoArticulo, const QString& NumeroLote,
                                                          const QDateTime& Desde, const QDateTime& Fecha)
{
    // The empty date is no date at all, and finds nothing.
    if (CodigoArticulo.isEmpty() || fw::EsFechaVacia(Fecha) || ArticuloSinStock(CodigoArticulo))
        return {};
    QString lotes = QStringLiteral("SELECT DISTINCT NumeroLote FROM MOVIMTO WHERE CodigoArticulo = ?");
    QVariantList valores{CodigoArticulo};
    if (!NumeroLote.isEmpty()) {
        lotes += QStringLiteral(" AND NumeroLote = ?");
        valores << NumeroLote;
    } else {
        lotes += QStringLiteral(" AND NumeroLote IS NOT NULL AND NumeroLote <> ''");
        if (!fw::EsFechaVacia(Desde)) {
            lotes += QStringLiteral(" AND Fecha >= ?");
            valores << Desde;
        }
    }
    lotes += QStringLiteral(" AND Fecha <= ?");
    valores << Fecha << CodigoArticulo << Fecha;
    // Each lot with its latest movement up to the date.
    const QList<QVariantList> filas =
        Filas(this,
              QStringLiteral("SELECT D.NumeroLote, M.StockLote, M.Numero FROM (") + lotes
                  + QStringLiteral(") D INNER JOIN MOVIMTO M ON M.Numero = (SELECT M2.Numero FROM MOVIMTO M2 "
                                   "WHERE M2.CodigoArticulo = ? AND M2.NumeroLote = D.NumeroLote AND M2.Fecha <= ? "
                                   "ORDER BY M2.Fecha DESC, M2.Hora DESC, M2.Numero DESC LIMIT 1) "
                                   "ORDER BY D.NumeroLote"),
              valores);
    QList<TStockLote> resultado;
    resultado.reserve(filas.size());
    for (const QVariantList& f : filas) {
        TStockLote lote{f.value(0).toString(), Numero(f.value(1)), f.value(2).toInt()};
        if (ElLoteEstaACero(lote.Stock)) {
            lote.Stock = 0;
            lote.NumeroMovimiento = 0;
        }
        resultado << lote;
    }
    return resultado;
}

double TMDAlmacen::StockVersion(const QString& CodigoArticulo, const QString& Version)
{
    fw::db::TDbConnection* conexion = Conexion();
    return conexion ? fw::funciones::fnTalven_StockVersion(*conexion, CodigoArticulo, Version) : 0;
}

double TMDAlmacen::StockVersionFecha(const QString& CodigoArticulo, const QString& Version, const QDateTime& Fecha)
{
    int numero = 0;
    return StockVersionFecha(CodigoArticulo, Version, Fecha, numero);
}

double TMDAlmacen::StockVersionFecha(const QString& CodigoArticulo, const QString& Version, const QDateTime& Fecha,
                                     int& NumeroMovimiento)
{
    NumeroMovimiento = 0;
    if (CodigoArticulo.isEmpty() || ArticuloSinStock(CodigoArticulo))
        return 0;
    bool correcta = false;
    return UltimoMovimiento(this, QStringLiteral("StockVersion"), CodigoArticulo, QStringLiteral("Version"), Version,
                            &Fecha, NumeroMovimiento, correcta);
}

double TMDAlmacen::StockUbicacion(const QString& CodigoArticulo, const QString& Ubicacion)
{
    if (CodigoArticulo.isEmpty() || ArticuloSinStock(CodigoArticulo))
        return 0;
    int numero = 0;
    bool correcta = false;
    return UltimoMovimiento(this, QStringLiteral("StockUbicacion"), CodigoArticulo, QStringLiteral("Ubicacion"),
                            Ubicacion, nullptr, numero, correcta);
}

double TMDAlmacen::StockUbicacionFecha(const QString& CodigoArticulo, const QString& Ubicacion, const QDateTime& Fecha)
{
    int numero = 0;
    return StockUbicacionFecha(CodigoArticulo, Ubicacion, Fecha, numero);
}

double TMDAlmacen::StockUbicacionFecha(const QString& CodigoArticulo, const QString& Ubicacion, const QDateTime& Fecha,
                                       int& NumeroMovimiento)
{
    NumeroMovimiento = 0;
    if (CodigoArticulo.isEmpty() || ArticuloSinStock(CodigoArticulo))
        return 0;
    bool correcta = false;
    return UltimoMovimiento(this, QStringLiteral("StockUbicacion"), CodigoArticulo, QStringLiteral("Ubicacion"),
                            Ubicacion, &Fecha, NumeroMovimiento, correcta);
}

bool TMDAlmacen::EsLoteReservado(const QString& CodigoArticulo, const QString& NumeroLote)
{
    if (EsRutinaRedefinida(QStringLiteral("EsLoteReservado"))) {
        const auto& gancho = MDAlmacenExt().EsLoteReservado;
        return gancho ? gancho(CodigoArticulo, NumeroLote) : true;
    }
    if (CodigoArticulo.isEmpty())
        return false;
    // The statement only narrows the orders down; a reservation counts
    // when one line of the list is exactly this article and this lot, so
    // that a longer code or lot that merely contains them is not taken for
    // it.
    const QList<QVariantList> filas =
        Filas(this,
              QStringLiteral("SELECT Numero, NumerosLoteReservados FROM ORDEN "
                             "WHERE (Situacion <> ? OR Situacion IS NULL) AND NumerosLoteReservados LIKE ? "
                             "ORDER BY Numero"),
              {QStringLiteral("Cerrada"), QStringLiteral("%") + CodigoArticulo + u';' + NumeroLote + u'%'});
    for (const QVariantList& fila : filas)
        if (tmdAlmacenLotes::ListaReservaContiene(fila.value(1).toString(), CodigoArticulo, NumeroLote))
            return true;
    return false;
}

QString TMDAlmacen::UbicacionLote(const QString& CodigoArticulo, const QString& NumeroLote, int& NumeroMovimiento)
{
    NumeroMovimiento = 0;
    if (CodigoArticulo.isEmpty() || NumeroLote.isEmpty())
        return QString();
    const QString entradas =
        QStringLiteral("SELECT Numero, Ubicacion FROM MOVIMTO M WHERE CodigoArticulo = ? AND NumeroLote = ?"
                       " AND TipoMovimiento IN ('I', 'EC', 'EOF', 'EI', 'ET', 'EDF')");
    const QString orden = QStringLiteral(" ORDER BY Fecha DESC, Hora DESC, Numero DESC LIMIT 1");
    // The latest entry of the lot into a location, not older than the
    // lot's latest inventory in that location, with lot and location stock
    // left.
    QList<QVariantList> filas =
        Filas(this,
              entradas
                  + QStringLiteral(" AND Ubicacion <> '' AND Ubicacion IS NOT NULL"
                                   " AND Fecha >= COALESCE((SELECT MAX(M1.Fecha) FROM MOVIMTO M1"
                                   " WHERE M1.CodigoArticulo = M.CodigoArticulo AND M1.NumeroLote = M.NumeroLote"
                                   " AND M1.Ubicacion = M.Ubicacion AND M1.TipoMovimiento = 'I'), M.Fecha)"
                                   " AND StockLote > 0 AND StockUbicacion > 0")
                  + orden,
              {CodigoArticulo, NumeroLote});
    // Every location spent or none kept: the latest entry of the lot with
    // stock left, wherever it went.
    if (filas.isEmpty() || filas.first().value(1).toString().isEmpty())
        filas = Filas(this, entradas + QStringLiteral(" AND StockLote > 0") + orden, {CodigoArticulo, NumeroLote});
    if (filas.isEmpty())
        return QString();
    NumeroMovimiento = filas.first().value(0).toInt();
    return filas.first().value(1).toString();
}

QDateTime TMDAlmacen::FechaCaducidadLote(const QString& CodigoArticulo, const QString& NumeroLote)
{
    if (CodigoArticulo.isEmpty() || NumeroLote.isEmpty())
        return QDateTime();
    const QDateTime caducidad =
        Fecha(Valor(this,
                    QStringLiteral("SELECT FechaCaducidad FROM MOVIMTO WHERE CodigoArticulo = ? AND NumeroLote = ?"
                                   " AND FechaCaducidad IS NOT NULL AND FechaCaducidad <> ?"
                                   " ORDER BY Fecha DESC, Hora DESC, Numero DESC LIMIT 1"),
                    {CodigoArticulo, NumeroLote, QDateTime(QDate(1899, 12, 30), QTime(0, 0))}));
    return caducidad;
}

QString TMDAlmacen::VersionLote(const QString& CodigoArticulo, const QString& NumeroLote)
{
    if (CodigoArticulo.isEmpty() || NumeroLote.isEmpty())
        return QString();
    return Valor(this,
                 QStringLiteral("SELECT COALESCE(Version, '') FROM MOVIMTO WHERE CodigoArticulo = ? AND NumeroLote = ?"
                                " ORDER BY COALESCE(Version, '') DESC LIMIT 1"),
                 {CodigoArticulo, NumeroLote})
        .toString();
}
