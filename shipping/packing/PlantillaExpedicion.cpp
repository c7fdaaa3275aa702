/*
 * Turns a carrier's option template into name=value lines. ParametrosIniciales cuts the section
 * out of the configuration text and hands it to ExpandirPlantilla, which goes line by line and
 * uses Antes and Despues to pick the first option and to split joined names. The functions keep no
 * state that changes between calls.
 */
#include "shipping/packing/PlantillaExpedicion.h"

#include <QRegularExpression>
#include <QStringList>

namespace plantillaExpedicion {

QString Antes(const QString& Texto, QChar Separador)
{
    const qsizetype i = Texto.indexOf(Separador);
    return i < 0 ? Texto : Texto.left(i);
}

// With no separator the result is empty while Antes gives the whole text, so "A+B=1" expands to
// "A=1" and "B=".
QString Despues(const QString& Texto, QChar Separador)
{
    const qsizetype i = Texto.indexOf(Separador);
    return i < 0 ? QString() : Texto.mid(i + 1);
}

} // namespace plantillaExpedicion

namespace TMDServiciosWebPlantilla {

using namespace plantillaExpedicion;

QString ExpandirPlantilla(const QString& Plantilla)
{
    static const QRegularExpression finLinea(QStringLiteral("\r\n|\n|\r"));
    const QString crlf = QStringLiteral("\r\n");
    QString r;
    for (const QString& linea : Plantilla.split(finLinea)) {
        const qsizetype igual = linea.indexOf(u'=');
        // Skips blank lines, lines without "=" and lines with no name before it.
        if (igual <= 0)
            continue;
        const QString nombre = linea.left(igual);
        const QString valor = linea.mid(igual + 1);
        // The first option, without its description in brackets.
        const QString primera = valor.contains(u',') ? Antes(Antes(valor, u','), u'(') : valor;
        if (!nombre.contains(u'+')) {
            r += valor.contains(u',') ? nombre + u'=' + primera + crlf : linea + crlf;
            continue;
        }
        r += Antes(nombre, u'+') + u'=' + Antes(primera, u'+') + crlf;
        r += Despues(nombre, u'+') + u'=' + Despues(primera, u'+') + crlf;
    }
    return r;
}

QString ParametrosIniciales(const QString& CfgServicioWeb)
{
    static const QString marca = QStringLiteral("[Plantilla]");
    const qsizetype i = CfgServicioWeb.indexOf(marca);
    if (i < 0)
        return QString();
    const qsizetype desde = i + marca.size();
    // The section ends at the next "[" wherever it stands, or at the end of the text.
    const qsizetype fin = CfgServicioWeb.indexOf(u'[', desde);
    return ExpandirPlantilla(fin < 0 ? CfgServicioWeb.mid(desde) : CfgServicioWeb.mid(desde, fin - desde));
}

} // namespace TMDServiciosWebPlantilla
