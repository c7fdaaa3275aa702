// The lots proposed for stock that leaves a warehouse, the lots a work
// order produced, and the versions of an article.
#include "warehouse/ConsultasAlmacen_Interno.h"
#include "warehouse/TMDAlmacen.h"

#include "platform/format/Regional.h"
#include "platform/widgets/TCursorEspera.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

using namespace consultasAlmacen;

namespace tmdAlmacenPropuesta {

const QString kCRLF = QStringLiteral("\r\n");

// The proposal as it grows: its lines, the lots already in it and the
// total proposed so far against the quantity asked (0: no limit).
struct TPropuesta {
    double Cantidad = 0;
    // Written on each line as the caller gave it, so it is empty when the proposal isn't limited
    // to one warehouse.
    QString Almacen;
    QStringList Lineas;
    // Holds the lots that got a line; one that gave nothing is not noted and may be tried again.
    QStringList Lotes;
    double Total = 0;

    bool Contiene(const QString& Lote) const
    {
        return std::any_of(Lotes.begin(), Lotes.end(),
                           [&](const QString& l) { return l.compare(Lote, Qt::CaseInsensitive) == 0; });
    }
    // With no limit this stays false, and the search then runs through the remaining lots to the
    // end.
    bool Cubierta() const { return Cantidad != 0 && Total >= Cantidad; }
    // What the lot can give towards the quantity asked, added as a line
    // when it is more than nothing.
    void Asignar(const QString& Lote, double Disponible, const QString& Caducidad)
    {
        double propuesta = Disponible;
        // Cuts the last lot to what is missing: with 100 asked, 70 proposed and 50 available, it
        // gives 30. Once the quantity is reached the cut leaves 0, and the lot gets no line.
        if (Cantidad != 0 && Total + Disponible >= Cantidad)
            propuesta = Cantidad - Total;
        Total += propuesta;
        if (propuesta <= 0)
            return;
        // The order of the fields is lot, quantity, expiry date and warehouse, with a semicolon
        // after the last one too.
        Lineas << Lote + u';' + fw::NumeroGeneralRegional(propuesta) + u';' + Caducidad + u';' + Almacen + u';';
        Lotes << Lote;
    }
};

} // namespace tmdAlmacenPropuesta

using tmdAlmacenPropuesta::kCRLF;

QString TMDAlmacen::ListaNumerosLote(const QString& CodigoAlmacen, const QString& CodigoArticulo,
                                     const QString& NumerosLotePorDefecto, double Cantidad, const QString& TipoUnidad)
{
    // The form without a version passes an empty one.
    return ListaNumerosLote(CodigoAlmacen, CodigoArticulo, NumerosLotePorDefecto, Cantidad, TipoUnidad, QString());
}

QString TMDAlmacen::ListaNumerosLote(const QString& CodigoAlmacen, const QString& CodigoArticulo,
                                     const QString& NumerosLotePorDefecto, double Cantidad, const QString& TipoUnidad,
                                     const QString& Version)
{
    // A redefined routine replaces the whole proposal. When it is marked as redefined but no
    // function is set, the result is empty; the standard search below is not used instead.
    if (EsRutinaRedefinida(QStringLiteral("ListaNumerosLote"))) {
        const auto& gancho = MDAlmacenExt().ListaNumerosLote;
        return gancho ? gancho(CodigoAlmacen, CodigoArticulo, NumerosLotePorDefecto, Cantidad, TipoUnidad, Version)
                      : QString();
    }

    const QList<QVariantList> articulo = Filas(
        this, QStringLiteral("SELECT UnidadAlternativaCompra, UnidadAlternativaVenta FROM ARTICULO WHERE Codigo = ?"),
        {CodigoArticulo});
    if (CodigoArticulo.isEmpty() || articulo.isEmpty())
        return QString();
    const fw::ui::TCursorEspera espera;

    // Sales may take lots that open work orders hold; nothing else may.
    const bool saltarReservados = TipoUnidad != QLatin1String("Venta");
    QString unidad = TipoUnidad;
    // Without an alternative unit for the operation there is nothing to convert, and the
    // quantities stay as the stock gives them.
    if ((unidad == QLatin1String("Compra") && articulo.first().value(0).toString().isEmpty())
        || (unidad == QLatin1String("Venta") && articulo.first().value(1).toString().isEmpty()))
        unidad.clear();
    // Brings the stock into the unit of the quantity asked before the two are compared in Asignar.
    auto enUnidad = [&](double Stock) {
        if (unidad == QLatin1String("Compra"))
            return ConvertirCantidad(Stock, CodigoArticulo, QStringLiteral("MedidaACompra"));
        if (unidad == QLatin1String("Venta"))
            return ConvertirCantidad(Stock, CodigoArticulo, QStringLiteral("MedidaAVenta"));
        return Stock;
    };

    tmdAlmacenPropuesta::TPropuesta propuesta;
    propuesta.Cantidad = Cantidad;
    propuesta.Almacen = CodigoAlmacen;

    // The caller's lots first, in the caller's order.
    for (const QString& linea : NumerosLotePorDefecto.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        if (linea.isEmpty() || propuesta.Contiene(linea))
            continue;
        const double stock = StockArticulo(CodigoArticulo, CodigoAlmacen, QString(), linea, QString());
        if (!EsLoteReservado(CodigoArticulo, linea) && stock > 0)
            propuesta.Asignar(linea, enUnidad(stock), QString());
    }

    // Then the other lots with stock, those that expire first before the
    // others; lots without expiry date before all dated ones.
    const QDateTime inventario = FechaUltimoInventario(CodigoArticulo, Hoy());
    QString condicion;
    // The article is the first placeholder of the statement; the inventory date and the warehouse
    // follow only if their conditions are added, each with its text.
    QVariantList valores{CodigoArticulo};
    if (inventario.isValid()) {
        condicion += QStringLiteral(" AND Fecha >= ?");
        valores << inventario;
    }
    condicion += QStringLiteral(" AND StockLote > 0");
    if (!CodigoAlmacen.isEmpty()) {
        condicion += QStringLiteral(" AND CodigoAlmacen = ?");
        valores << CodigoAlmacen;
    }
    // Finds candidates from the movements; the quantity proposed comes from StockArticulo below.
    // COALESCE puts null and empty lot numbers into one group, so stock without a lot is tried
    // once.
    QList<QVariantList> lotes = Filas(
        this,
        QStringLiteral("SELECT COALESCE(NumeroLote, ''), MAX(FechaCaducidad) FROM MOVIMTO WHERE CodigoArticulo = ?")
            + condicion
            + QStringLiteral(" GROUP BY COALESCE(NumeroLote, '')"
                             " ORDER BY CASE WHEN MAX(FechaCaducidad) IS NULL THEN 0 ELSE 1 END,"
                             " MAX(FechaCaducidad), COALESCE(NumeroLote, '')"),
        valores);
    // With no candidate at all the blank lot is still tried, so stock that carries no lot can be
    // proposed.
    if (lotes.isEmpty())
        lotes.append(QVariantList{QString(), QVariant()});
    for (const QVariantList& fila : lotes) {
        const QString lote = fila.value(0).toString();
        if (propuesta.Contiene(lote))
            continue;
        const double stock =
            StockArticulo(CodigoArticulo, CodigoAlmacen, Version, lote.isEmpty() ? QStringLiteral("En Blanco") : lote,
                          QStringLiteral("Todas"));
        if (stock <= 0)
            continue;
        if (saltarReservados && EsLoteReservado(CodigoArticulo, lote))
            continue;
        // An undated lot shows the empty date, as every date field does.
        const QDateTime caducidad = Fecha(fila.value(1));
        propuesta.Asignar(lote, enUnidad(stock),
                          (caducidad.isValid() ? caducidad.date() : fw::FechaCero().date())
                              .toString(fw::AjustesRegionales().FormatoFechaCorta));
        // Stops further stock queries as soon as the quantity is reached.
        if (propuesta.Cubierta())
            break;
    }

    // What the lots can't cover goes on a last line without lot or date: with 100 asked and 80
    // proposed in warehouse A it reads ";20;;A". Without a quantity asked there is no shortage to
    // show.
    if (Cantidad != 0 && propuesta.Total < Cantidad)
        propuesta.Lineas << u';' + fw::NumeroGeneralRegional(Cantidad - propuesta.Total) + QStringLiteral(";;")
                                + CodigoAlmacen;
    return propuesta.Lineas.join(kCRLF);
}

// Reads the document's movements and keeps the lots of the EOF ones. A lot entered in several
// movements appears as many times, and an entry without a lot leaves an empty line.
QString TMDAlmacen::ListaNumerosLoteOF(int NumeroOrden)
{
    if (NumeroOrden == 0)
        return QString();
    // The order's movements in the order of its document and line.
    const QList<QVariantList> filas =
        Filas(this,
              QStringLiteral("SELECT NumeroLote, TipoMovimiento FROM MOVIMTO WHERE NumeroDocumento = ?"
                             " ORDER BY NumeroDocumento, LineaDocumento, Numero"),
              {NumeroOrden});
    QStringList lotes;
    for (const QVariantList& fila : filas)
        if (fila.value(1).toString() == QLatin1String("EOF"))
            lotes << fila.value(0).toString();
    return lotes.join(kCRLF);
}

QString TMDAlmacen::ListaVersiones(const QString& CodigoArticulo)
{
    // As in ListaNumerosLote, a routine marked as redefined but with no function set gives an
    // empty list.
    if (EsRutinaRedefinida(QStringLiteral("ListaVersiones"))) {
        const auto& gancho = MDAlmacenExt().ListaVersiones;
        return gancho ? gancho(CodigoArticulo) : QString();
    }
    const QList<QVariantList> filas =
        Filas(this, QStringLiteral("SELECT Version, OtrasVersiones FROM ARTICULO WHERE Codigo = ?"), {CodigoArticulo});
    if (filas.isEmpty())
        return QString();
    // Spaces and line ends both separate versions, in runs of any length, so a version listed here
    // can't contain a space.
    QStringList versiones =
        filas.first().value(1).toString().split(QRegularExpression(QStringLiteral("[ \r\n]+")), Qt::SkipEmptyParts);
    // Placed first so that its spelling is the one kept: version "a" with others "B A" gives "a"
    // and "B".
    versiones.prepend(filas.first().value(0).toString());
    // Each version once, in ascending order, whatever its case.
    QStringList unicas;
    for (const QString& v : versiones)
        if (!v.isEmpty() && std::none_of(unicas.begin(), unicas.end(), [&](const QString& u) {
                return u.compare(v, Qt::CaseInsensitive) == 0;
            }))
            unicas << v;
    // Ignores case as the removal of duplicates did, so no two entries compare equal and the order
    // is fully determined.
    std::sort(unicas.begin(), unicas.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    QString resultado;
    for (const QString& v : unicas)
        resultado += v + kCRLF;
    return resultado;
}

// Gives the article's main version alone; the other versions and the redefinition hook play no
// part here.
QString TMDAlmacen::VersionActual(const QString& CodigoArticulo)
{
    return Valor(this, QStringLiteral("SELECT Version FROM ARTICULO WHERE Codigo = ?"), {CodigoArticulo}).toString();
}
