// The inspection rules the other modules ask of quality: whether an
// inspection may be skipped by the inspection level of its supplier,
// article and control range, whether the inspections of a work-order
// operation count its pieces, and whether a batch still has pending
// inspections.
#include "quality/TMDCalidad.h"

#include "data/TModuloDatos.h"
#include "helpers/Mensajes.h"

#include <QList>
#include <QStringList>
#include <QVariant>

namespace tmdCalidadInspecciones {

// A count or small number read from a result: empty or unreadable is 0.
qlonglong NumeroInspeccion(const QVariant& Valor)
{
    bool ok = false;
    const double n = Valor.isNull() ? 0 : Valor.toDouble(&ok);
    return ok ? static_cast<qlonglong>(n) : 0;
}

} // namespace tmdCalidadInspecciones

using namespace tmdCalidadInspecciones;

bool TMDCalidad::EsInspeccionExenta(int CodigoProveedor, const QString& CodigoArticulo, const QString& CodigoGama)
{
    const QVariantList clave{CodigoProveedor, CodigoArticulo, CodigoGama};
    const QList<QVariantList> nivel =
        Filas(QStringLiteral("SELECT InspeccionesIniciales FROM NIVINSP WHERE CodigoProveedor = ? "
                             "AND CodigoArticulo = ? AND CodigoGama = ?"),
              clave);
    if (nivel.isEmpty())
        return false;
    const qlonglong credito = NumeroInspeccion(nivel.first().value(0));

    // The clean finished reports since the last defective one; the credit
    // of the level stands only while none was defective.
    qlonglong cuenta = credito;
    const QList<QVariantList> informes =
        Filas(QStringLiteral("SELECT NumeroInforme, Estado, CantidadDefectuosas FROM INSPECC WHERE CodigoCuenta = ? "
                             "AND CodigoArticulo = ? AND CodigoGama = ? "
                             "ORDER BY CodigoCuenta, CodigoArticulo, CodigoGama, Fecha, NumeroInforme"),
              clave);
    for (qsizetype i = informes.size() - 1; i >= 0; --i) {
        if (informes.at(i).value(1).toString().trimmed() != QLatin1String("Terminado"))
            continue;
        if (informes.at(i).value(2).toDouble() == 0) {
            ++cuenta;
        } else {
            cuenta -= credito;
            break;
        }
    }

    const QList<QVariantList> lineas =
        Filas(QStringLiteral("SELECT NumInspeccionesMin, FrecuenciaInspeccion FROM LNIVINSP WHERE CodigoProveedor = ? "
                             "AND CodigoArticulo = ? AND CodigoGama = ? "
                             "ORDER BY CodigoProveedor, CodigoArticulo, CodigoGama, Linea"),
              clave);
    for (qsizetype i = lineas.size() - 1; i >= 0; --i) {
        if (NumeroInspeccion(lineas.at(i).value(0)) >= cuenta)
            continue;
        // Every f-th inspection is still made; a frequency of 0 exempts
        // nothing.
        const qlonglong frecuencia = NumeroInspeccion(lineas.at(i).value(1));
        return frecuencia > 0 && (cuenta + 1) % frecuencia != 0;
    }
    return false;
}

bool TMDCalidad::HayInspeccionConPiezasContables(int NumeroOrden, int NumeroSecuencia)
{
    if (NumeroOrden == 0 || NumeroSecuencia == 0)
        return false;
    const QString referencia = QStringLiteral("OF:%1/%2").arg(NumeroOrden).arg(NumeroSecuencia);
    const QList<QVariantList> maximo =
        Filas(QStringLiteral("SELECT MAX(PiezasContables) FROM INSPECC WHERE NumeroDocumento = ?"), {referencia});
    if (!maximo.isEmpty() && maximo.first().value(0).toString().trimmed() == QLatin1String("SI"))
        return true;
    const QList<QVariantList> operacion =
        Filas(QStringLiteral("SELECT CodigoGama FROM OORDEN WHERE NumeroOrden = ? AND NumeroSecuencia = ?"),
              {NumeroOrden, NumeroSecuencia});
    if (operacion.isEmpty())
        return false;
    QStringList gamas;
    QVariantList valores;
    for (const QString& linea : operacion.first().value(0).toString().split(QLatin1Char('\n'))) {
        gamas << QStringLiteral("?");
        valores << QString(linea).remove(QLatin1Char('\r'));
    }
    if (operacion.first().value(0).toString().isEmpty())
        return false;
    const QList<QVariantList> cuenta =
        Filas(QStringLiteral("SELECT COUNT(*) FROM GCNTROL WHERE PiezasContables = 'SI' AND Codigo IN (")
                  + gamas.join(QLatin1Char(',')) + QLatin1Char(')'),
              valores);
    return !cuenta.isEmpty() && NumeroInspeccion(cuenta.first().value(0)) != 0;
}

bool TMDCalidad::TieneInspeccionesPendientes(const QString& CodigoArticulo, const QString& NumeroLote)
{
    if (CodigoArticulo.trimmed().isEmpty() || NumeroLote.trimmed().isEmpty())
        return false;
    MostrarMensajeProgreso(QStringLiteral("ON"), QStringLiteral("Comprobando Inspecciones Pendientes"),
                           QStringLiteral("Procesando..."), QString());
    // The reports of the work-order operations whose production receipts
    // ("EOF") brought that batch in: "OF:" + order + "/" + sequence.
    const QList<QVariantList> pendientes =
        Filas(QStringLiteral("SELECT I.NumeroDocumento FROM MOVIMTO M INNER JOIN INSPECC I "
                             "ON I.NumeroDocumento LIKE 'OF:' || CAST(M.NumeroDocumento AS VARCHAR(20)) || '/%' "
                             "WHERE M.CodigoArticulo = ? AND M.NumeroLote = ? AND M.TipoMovimiento = 'EOF' "
                             "AND I.Estado = 'Pendiente'"),
              {CodigoArticulo, NumeroLote});
    MostrarMensajeProgreso(QStringLiteral("OFF"), QString(), QString(), QString());
    return !pendientes.isEmpty();
}
