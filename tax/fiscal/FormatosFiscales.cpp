// The formatters of the tax formats: amounts, rates and dates written the
// same whatever the regional settings, and raw XML text escaped.
#include "tax/fiscal/TMDCFactura.h"

#include "platform/format/Redondeo.h"
#include "platform/format/Regional.h"

namespace TMDCFactura {

namespace {

// The template's digits with "." for decimals: the regional decimal
// separator (a comma in Spain) turned back into a point; the template
// groups no thousands.
QString ConPunto(double Valor, const QString& Plantilla)
{
    QString texto = fw::FormatearConPlantilla(RedondearDecimales(2, Valor), Plantilla);
    return texto.replace(u',', u'.');
}

} // namespace

QString FormatearImporte(double Valor)
{
    return ConPunto(Valor, QStringLiteral("###########0.00"));
}

QString FormatearPorcentaje(double Valor)
{
    return ConPunto(Valor, QStringLiteral("##0.00"));
}

QString EscaparTextoXML(const QString& Texto)
{
    QString r = Texto;
    r.replace(u'&', QStringLiteral("&amp;"));
    r.replace(u'<', QStringLiteral("&lt;"));
    r.replace(u'>', QStringLiteral("&gt;"));
    return r;
}

QString FormatearFecha(const QString& Separador, const QDate& Fecha)
{
    const QString s = Separador.isEmpty() ? QStringLiteral("-") : Separador;
    if (!Fecha.isValid())
        return QString();
    auto dos = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    return dos(Fecha.day()) + s + dos(Fecha.month()) + s + QStringLiteral("%1").arg(Fecha.year(), 4, 10, QLatin1Char('0'));
}

QString QuitarLineasVacias(const QString& Texto)
{
    QStringList lineas;
    for (const QString& l : Texto.split(QStringLiteral("\n"))) {
        QString linea = l;
        if (linea.endsWith(u'\r'))
            linea.chop(1);
        if (!linea.isEmpty())
            lineas << linea;
    }
    return lineas.join(QStringLiteral("\r\n"));
}

} // namespace TMDCFactura
