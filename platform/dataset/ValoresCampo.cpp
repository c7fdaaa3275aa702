#include "platform/dataset/ValoresCampo.h"

#include "platform/format/Regional.h"

#include <QRegularExpression>
#include <cmath>

namespace fw::dataset {

namespace {

constexpr qint64 kMsPorDia = 86400000;

// Years 1 to 9999, as the date-time number always allowed.
constexpr long double kMinimoDias = -693593.0L;
constexpr long double kMaximoDias = 2958466.0L;

bool LeerHoraTexto(const QString& texto, QTime& hora)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2})(?:[.,](\\d{1,3}))?)?$"));
    const auto m = re.match(texto);
    if (!m.hasMatch())
        return false;
    const int ms = m.captured(4).isEmpty() ? 0 : m.captured(4).leftJustified(3, QLatin1Char('0')).toInt();
    QTime t(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).isEmpty() ? 0 : m.captured(3).toInt(), ms);
    if (!t.isValid())
        return false;
    hora = t;
    return true;
}

} // namespace

// The texts are the formatting service's own, so a field shows a date or a
// number exactly as every other place of the program writes it.
QDateTime FechaHoraCero()
{
    return fw::FechaCero();
}

QDateTime FechaHoraDeNumero(long double Dias)
{
    if (std::isnan(static_cast<double>(Dias)) || Dias < kMinimoDias || Dias >= kMaximoDias + 1.0L)
        return QDateTime();
    const long double entero = std::trunc(Dias);
    const long double fraccion = std::fabs(Dias - entero);
    qint64 ms = static_cast<qint64>(std::llround(static_cast<double>(fraccion * kMsPorDia)));
    qint64 dias = static_cast<qint64>(entero);
    if (ms >= kMsPorDia) {
        ms -= kMsPorDia;
        ++dias;
    }
    const QDate fecha = FechaHoraCero().date().addDays(dias);
    return QDateTime(fecha, QTime(0, 0).addMSecs(static_cast<int>(ms)));
}

long double NumeroDeFechaHora(const QDateTime& Valor)
{
    if (!Valor.isValid())
        return 0.0L;
    const qint64 dias = FechaHoraCero().date().daysTo(Valor.date());
    const long double fraccion = static_cast<long double>(Valor.time().msecsSinceStartOfDay()) / kMsPorDia;
    // Before the zero date the fraction still counts forwards from the day.
    return dias >= 0 ? dias + fraccion : dias - fraccion;
}

QString TextoFechaHora(const QDateTime& Valor)
{
    return fw::FechaHoraRegional(Valor);
}

QString TextoHora(const QTime& Valor)
{
    return fw::HoraRegional(Valor);
}

QString TextoNumero(long double Valor)
{
    return fw::NumeroGeneralRegional(Valor);
}

bool LeerFechaHora(const QString& Texto, QDateTime& Resultado)
{
    const QString texto = Texto.trimmed();
    if (texto.isEmpty())
        return false;

    static const QRegularExpression iso(
        QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[ T](\\d{1,2}:\\d{1,2}(?::\\d{1,2}(?:[.,]\\d{1,3})?)?))?$"));
    static const QRegularExpression regional(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{2}|\\d{4})(?:\\s+(\\S+))?$"));

    QDate fecha;
    QString textoHora;
    if (const auto m = iso.match(texto); m.hasMatch()) {
        fecha = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        textoHora = m.captured(4);
    } else if (const auto r = regional.match(texto); r.hasMatch()) {
        // Only a year typed with two digits is placed near today; one
        // written with four is that year ("0000" is none and is refused).
        const int escrito = r.captured(3).toInt();
        const int anio = r.captured(3).size() == 2 ? fw::AnioCuatroCifras(escrito) : escrito;
        fecha = QDate(anio, r.captured(2).toInt(), r.captured(1).toInt());
        textoHora = r.captured(4);
    } else {
        QTime hora;
        if (!LeerHoraTexto(texto, hora))
            return false;
        Resultado = QDateTime(FechaHoraCero().date(), hora);
        return true;
    }
    if (!fecha.isValid())
        return false;
    QTime hora(0, 0);
    if (!textoHora.isEmpty() && !LeerHoraTexto(textoHora, hora))
        return false;
    Resultado = QDateTime(fecha, hora);
    return true;
}

bool LeerNumero(const QString& Texto, long double& Resultado)
{
    const QString texto = Texto.trimmed();
    if (texto.isEmpty())
        return false;
    // The program's own regional settings, never the machine's locale: a
    // field reads "5,00" alike on every machine.
    long double n = 0;
    if (!fw::LeerNumeroTecleado(texto, n) || !std::isfinite(static_cast<double>(n)))
        return false;
    Resultado = static_cast<double>(n);
    return true;
}

} // namespace fw::dataset
