// The inspection rules the production module asks of quality: whether an
// inspection may be skipped by the inspection level of its supplier,
// article and control range, and whether the inspections of a work-order
// operation count its pieces.
#include "quality/TMDCalidad.h"

#include "data/TModuloDatos.h"

#include <QList>
#include <QStringList>
#include <QVariant>

namespace tmdCalidadInspecciones {

QList<QVariantList> FilasInspeccion(QObject* Propietario, const QString& SentenciaSQL, const QVariantList& Valores)
{
    return ModuloDatos ? ModuloDatos->FilasSentencia(SentenciaSQL, Valores, QStringLiteral("Open"), Propietario)
                       : QList<QVariantList>();
}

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
        FilasInspeccion(this,
                        QStringLiteral("SELECT InspeccionesIniciales FROM NIVINSP WHERE CodigoProveedor = ? "
                                       "AND CodigoArticulo = ? AND CodigoGama = ?"),
                        clave);
    if (nivel.isEmpty())
        return false;
    const qlonglong credito = NumeroInspeccion(nivel.first().value(0));

    // The clean finished reports since the last defective one; the credit
    // of the level stands only while none was defective.
    qlonglong cuenta = credito;
    const QList<QVariantList> informes = FilasInspeccion(
        this,
        QStringLiteral("SELECT NumeroInforme, Estado, CantidadDefectuosas FROM INSPECC WHERE CodigoCuenta = ? "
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

    const QList<QVariantList> lineas = FilasInspeccion(
        this,
        QStringLiteral("SELECT NumInspeccionesMin, FrecuenciaInspeccion FROM LNIVINSP WHERE CodigoProveedor = ? "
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
    const QList<QVariantList> maximo = FilasInspeccion(
        this, QStringLiteral("SELECT MAX(PiezasContables) FROM INSPECC WHERE NumeroDocumento = ?"), {referencia});
    if (!maximo.isEmpty() && maximo.first().value(0).toString().trimmed() == QLatin1String("SI"))
        return true;
    const QList<QVariantList> operacion = FilasInspeccion(
        this, QStringLiteral("SELECT CodigoGama FROM OORDEN WHERE NumeroOrden = ? AND NumeroSecuencia = ?"),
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
        FilasInspeccion(this,
                        QStringLiteral("SELECT COUNT(*) FROM GCNTROL WHERE PiezasContables = 'SI' AND Codigo IN (")
                            + gamas.join(QLatin1Char(',')) + QLatin1Char(')'),
                        valores);
    return !cuenta.isEmpty() && NumeroInspeccion(cuenta.first().value(0)) != 0;
}
