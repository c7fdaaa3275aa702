// Small services around lots and orders: the lots of an article with their
// stock for a grid or as a statement, the routing of a version and the
// version of a routing, the order quantity fitted to the lot sizes, the
// name of a movement's customer or supplier, automatic assembly and the
// family of a work-order number.
#include "warehouse/ConsultasAlmacen_Interno.h"
#include "warehouse/TMDAlmacen.h"

#include "data/TZRBQuery.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "helpers/Redondeo.h"
#include "helpers/Textos.h"
#include "platform/format/Regional.h"

#include <QStringList>

using namespace consultasAlmacen;

namespace tmdAlmacenConsultasLote {

// True when a Name=Value line names the parameter, whatever its value.
bool NombraParametro(const QString& Parametros, const QString& Nombre)
{
    for (const QString& linea : LineasTexto(Parametros))
        if (linea.section(u'=', 0, 0).trimmed().compare(Nombre, Qt::CaseInsensitive) == 0 && linea.contains(u'='))
            return true;
    return false;
}

// A date of the parameters, typed in the user's format.
QDateTime FechaParametro(const QString& Parametros, const QString& Nombre)
{
    QString texto;
    ValorParametroDef(Nombre, Parametros, QStringLiteral("31/12/9940"), texto);
    if (texto.isEmpty())
        texto = QStringLiteral("31/12/9940");
    QDateTime fecha;
    if (!fw::LeerFechaHoraRegional(texto, fecha))
        return fw::FechaCero();
    return fecha;
}

double NumeroParametro(const QString& Parametros, const QString& Nombre, const QString& Defecto)
{
    QString texto;
    ValorParametroDef(Nombre, Parametros, Defecto, texto);
    if (texto.isEmpty())
        texto = Defecto;
    return TextoAFloatDef(texto);
}

// Routings in force: those "En Vigor" and those that say nothing.
const QString kRutaEnVigor = QStringLiteral(" AND (Situacion = 'En Vigor' OR Situacion = '' OR Situacion IS NULL)");

} // namespace tmdAlmacenConsultasLote

using namespace tmdAlmacenConsultasLote;

void TMDAlmacen::CargarDatosMovLote(TZRBQuery* MovLote, const QString& CodigoArticulo, const QString& Parametros)
{
    if (!MovLote)
        return;
    QDateTime desde = FechaParametro(Parametros, QStringLiteral("DesdeFecha"));
    const QDateTime hasta = FechaParametro(Parametros, QStringLiteral("HastaFecha"));
    if (fw::EsFechaVacia(desde) || desde.date() < QDate(1900, 1, 1))
        desde = QDateTime(QDate(1990, 1, 1), QTime(0, 0));
    // Without bounds only the lots that hold stock are shown.
    const bool conLimites = NombraParametro(Parametros, QStringLiteral("DesdeStock"))
                            || NombraParametro(Parametros, QStringLiteral("HastaStock"));
    const double desdeStock =
        conLimites ? NumeroParametro(Parametros, QStringLiteral("DesdeStock"), QStringLiteral("-999999999")) : 0.000001;
    const double hastaStock = NumeroParametro(Parametros, QStringLiteral("HastaStock"), QStringLiteral("999999999"));

    // The lots that moved in the period, each with its stock at its end,
    // read together.
    QStringList numeros;
    for (const TStockLote& lote : StockLotesFecha(CodigoArticulo, QString(), desde, hasta))
        if (lote.NumeroMovimiento != 0 && lote.Stock >= desdeStock && lote.Stock <= hastaStock)
            numeros << QString::number(lote.NumeroMovimiento);

    MovLote->Close();
    if (TContextoDatos* contexto = ContextoDatos())
        MovLote->SetConnection(contexto->Database());
    // The numbers are the movements' own, read above: never a user's text.
    MovLote->SetSQLText(QStringLiteral("SELECT M1.CodigoArticulo, M1.NumeroLote, M1.StockLote, M1.Fecha, M1.Hora,"
                                       " M1.Numero, M1.FechaCaducidad, M1.Ubicacion FROM MOVIMTO M1")
                        + (numeros.isEmpty() ? QStringLiteral(" WHERE Numero = -1 ")
                                             : QStringLiteral(" WHERE Numero IN (") + numeros.join(QStringLiteral(", "))
                                                   + QStringLiteral(") "))
                        + QStringLiteral("ORDER BY M1.CodigoArticulo, M1.NumeroLote"));
    MovLote->Params.clear();
    if (!ModuloDatos || !ModuloDatos->EjecutarQuery(MovLote, QStringLiteral("Open")))
        MensajeAviso(QStringLiteral("Error cargando datos de lotes"));
}

QString TMDAlmacen::SentenciaSQLMovLote(const QString& CodigoArticulo, const QString& CodigoAlmacen)
{
    // A statement text for the production screens, which run it
    // themselves: the article and the warehouse travel as quoted literals.
    QString articulo;
    Entrecomillar(CodigoArticulo, articulo);
    QString sentencia =
        QStringLiteral("SELECT DISTINCT M1.Numero, M1.CodigoArticulo, M1.NumeroLote, M1.Fecha, M1.Hora, M1.StockLote,"
                       " M1.TipoMovimiento, M1.CodigoAlmacen, M1.FechaCaducidad, M1.Ubicacion"
                       " FROM MOVIMTO M1"
                       " WHERE M1.CodigoArticulo = ")
        + articulo
        + QStringLiteral(" AND M1.NumeroLote IS NOT NULL AND M1.NumeroLote <> ''"
                         " AND M1.Numero = (SELECT M2.Numero FROM MOVIMTO M2"
                         " WHERE M2.CodigoArticulo = M1.CodigoArticulo AND M2.NumeroLote = M1.NumeroLote"
                         " ORDER BY M2.Fecha DESC, M2.Hora DESC, M2.Numero DESC LIMIT 1)"
                         " AND M1.StockLote > 0"
                         " AND (NOT EXISTS (SELECT 1 FROM MOVIMTO M3"
                         " WHERE M3.CodigoArticulo = M1.CodigoArticulo AND M3.TipoMovimiento = 'I')"
                         " OR M1.Fecha >= (SELECT MAX(M4.Fecha) FROM MOVIMTO M4"
                         " WHERE M4.CodigoArticulo = M1.CodigoArticulo AND M4.TipoMovimiento = 'I'))");
    if (!CodigoAlmacen.isEmpty()) {
        QString almacen;
        Entrecomillar(CodigoAlmacen, almacen);
        sentencia += QStringLiteral(" AND M1.CodigoAlmacen = ") + almacen;
    }
    return sentencia + QStringLiteral(" ORDER BY M1.NumeroLote, M1.Fecha, M1.Hora");
}

QString TMDAlmacen::VersionARuta(const QString& CodigoArticulo, const QString& Version, const QString& Opciones)
{
    QString condicion;
    QVariantList valores{CodigoArticulo};
    CampoIgual(QStringLiteral("Version"), Version, condicion, valores);
    if (!Opciones.contains(QLatin1String("IncluirDisconinuadas")))
        condicion += kRutaEnVigor;
    const QList<QVariantList> filas = Filas(
        this,
        QStringLiteral("SELECT COUNT(*), MIN(COALESCE(CodigoRuta, '')) FROM RUTA WHERE CodigoArticulo = ?") + condicion,
        valores);
    // The version has routings: the lowest code, an empty one included.
    if (!filas.isEmpty() && Numero(filas.first().value(0)) > 0)
        return filas.first().value(1).toString();
    if (Opciones.contains(QLatin1String("GetRutaNula")))
        return QStringLiteral("null");
    return Valor(this,
                 QStringLiteral("SELECT MIN(COALESCE(CodigoRuta, '')) FROM RUTA WHERE CodigoArticulo = ?")
                     + kRutaEnVigor,
                 {CodigoArticulo})
        .toString();
}

QString TMDAlmacen::RutaAVersion(const QString& CodigoArticulo, const QString& CodigoRuta)
{
    QString condicion;
    QVariantList valores{CodigoArticulo};
    CampoIgual(QStringLiteral("CodigoRuta"), CodigoRuta, condicion, valores);
    return Valor(this, QStringLiteral("SELECT MAX(Version) FROM RUTA WHERE CodigoArticulo = ?") + condicion, valores)
        .toString();
}

double TMDAlmacen::CalcularLoteOptimo(double LoteMinimo, double LoteOptimo, double Cantidad)
{
    // Up to the next whole number, unless the fraction is below about a
    // millionth.
    auto arriba = [](long double x) { return Redondear(x + 0.499999L); };
    if (LoteMinimo == 0) {
        if (LoteOptimo == 0)
            return Cantidad;
        return double(LoteOptimo * arriba(static_cast<long double>(Cantidad) / LoteOptimo));
    }
    if (LoteMinimo > Cantidad)
        return LoteMinimo;
    if (LoteOptimo == 0)
        return Cantidad;
    return double(LoteMinimo + LoteOptimo * arriba((static_cast<long double>(Cantidad) - LoteMinimo) / LoteOptimo));
}

QString TMDAlmacen::NombreCuentaMovimiento(int NumeroMovimiento)
{
    const QList<QVariantList> filas =
        Filas(this,
              QStringLiteral("SELECT TipoMovimiento, CodigoCuenta, NumeroDocumento, LineaDocumento FROM MOVIMTO"
                             " WHERE Numero = ?"),
              {NumeroMovimiento});
    if (filas.isEmpty())
        return QString();
    const QString tipo = filas.first().value(0).toString();
    const int cuenta = filas.first().value(1).toInt();
    const int documento = filas.first().value(2).toInt();
    const int linea = filas.first().value(3).toInt();
    auto nombre = [&](const QString& Tabla) {
        // The table is one of the two named below, never a user's text.
        return Valor(this, QStringLiteral("SELECT Nombre FROM ") + Tabla + QStringLiteral(" WHERE Codigo = ?"),
                     {cuenta})
            .toString();
    };
    if (EsMovimientoCliente(tipo))
        return nombre(QStringLiteral("CLIENTE"));
    if (EsMovimientoProveedor(tipo))
        return nombre(QStringLiteral("PROVEEDR"));
    QString codigo = CodigoTipoMovimiento(tipo);
    if (codigo.isEmpty())
        codigo = tipo;
    if (codigo != QLatin1String("ET") && codigo != QLatin1String("ST"))
        return QString();
    // A consignment transfer: the account is the supplier of the
    // consignment delivery-note line, or of the receipt, when it is that
    // supplier; a customer otherwise.
    const QVariant proveedorAlbaran =
        Valor(this, QStringLiteral("SELECT CodigoProveedor FROM LALBACOP WHERE NumeroAlbaran = ? AND Linea = ?"),
              {documento, linea});
    const QVariant proveedor =
        proveedorAlbaran.isValid()
            ? proveedorAlbaran
            : Valor(this, QStringLiteral("SELECT CodigoProveedor FROM ENTRADA WHERE NumeroRegistro = ?"), {documento});
    if (proveedor.isValid() && !proveedor.isNull() && proveedor.toInt() == cuenta)
        return nombre(QStringLiteral("PROVEEDR"));
    return nombre(QStringLiteral("CLIENTE"));
}

bool TMDAlmacen::TieneMontajeAutomaticoArticulo(const QString& CodigoArticulo)
{
    const QString montaje = Parametro(QStringLiteral("MontajeAutomatico"));
    if (montaje != QLatin1String("SI") && montaje != QLatin1String("AUTO"))
        return false;
    return Valor(this, QStringLiteral("SELECT MontajeAutomatico FROM ARTICULO WHERE Codigo = ?"), {CodigoArticulo})
               .toString()
           == QLatin1String("SI");
}

QString TMDAlmacen::OrigenOF(int NumeroOrden)
{
    if (Numero(Valor(this, QStringLiteral("SELECT COUNT(*) FROM ORDEN WHERE Numero = ?"), {NumeroOrden})) > 0)
        return QStringLiteral("Produccion");
    if (Numero(Valor(this, QStringLiteral("SELECT COUNT(*) FROM ORDENF WHERE NumeroOrden = ?"), {NumeroOrden})) > 0)
        return QStringLiteral("Fabricacion");
    return QString();
}
