#include "helpers/Horas.h"

#include <QString>
#include <cmath>

QTime HoraDesdeDecimal(double Horas)
{
    // Six digits, zeros in front: the value read to four decimals, rounded
    // as the printed form would round it.
    if (!std::isfinite(Horas) || Horas < 0 || Horas >= 24)
        return QTime(0, 0, 0);
    const qint64 escalado = std::llround(static_cast<long double>(Horas) * 10000.0L);
    const QString digitos = QStringLiteral("%1").arg(escalado, 6, 10, QLatin1Char('0'));
    auto par = [&](int Desde) {
        bool ok = false;
        const int n = digitos.mid(Desde, 2).toInt(&ok);
        return ok ? n : 0;
    };
    const int hora = par(0);
    const int minuto = static_cast<int>(par(2) * 0.6);
    const int segundo = static_cast<int>(par(4) * 0.6);
    // Rounding 23.99995 and above gives "240000": no time of day.
    if (!QTime::isValid(hora, minuto, segundo))
        return QTime(0, 0, 0);
    return QTime(hora, minuto, segundo);
}

double HorasMinutosADecimal(double Horas)
{
    const long double valor = Horas;
    const long double entera = std::trunc(valor);
    return static_cast<double>(entera + (valor - entera) * 1.6666666666666666666L);
}
