// EDI dates and numbers.
#include "edi/module/TMDOdette.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "platform/format/Regional.h"

#include <cmath>

namespace {

// The digits of the text as a number; false when any character is not a
// digit.
bool Digitos(QStringView Texto, int& Valor)
{
    if (Texto.isEmpty())
        return false;
    Valor = 0;
    for (const QChar c : Texto) {
        if (c < u'0' || c > u'9')
            return false;
        Valor = Valor * 10 + (c.unicode() - u'0');
    }
    return true;
}

} // namespace

namespace TMDOdette {

QDate FechaTextoEDI(const QString& Texto)
{
    const QString t = Texto.size() > 8 ? Texto.left(8) : Texto;
    qsizetype largoAnio = 0;
    switch (t.size()) {
    case 8:
        largoAnio = 4;
        break;
    case 6:
        largoAnio = 2;
        break;
    case 5:
        largoAnio = 1;
        break;
    default:
        MensajeAviso(QStringLiteral("El formato de la fecha ") + Texto + QStringLiteral(" es incorrecto"));
        return QDate();
    }
    int anio = 0, mes = 0, dia = 0;
    const QStringView v(t);
    if (!Digitos(v.left(largoAnio), anio) || !Digitos(v.mid(largoAnio, 2), mes)
        || !Digitos(v.mid(largoAnio + 2, 2), dia))
        return QDate();
    if (largoAnio < 4)
        anio += anio < 50 ? 2000 : 1900;
    // QDate refuses a day or month out of range: the date is then empty.
    return QDate(anio, mes, dia);
}

void TextoDecimalPunto(int Decimales, double Valor, QString& Resultado)
{
    const int d = (Decimales == 4 || Decimales == 6 || Decimales == 8) ? Decimales : 2;
    Resultado = QString::number(Valor, 'f', d);
}

QDateTime FechaInicioMes(const QDateTime& Fecha)
{
    const QDate d = Fecha.date();
    return QDateTime(QDate(d.year(), d.month(), 1), QTime(0, 0));
}

QDateTime HoraDeFecha(const QDateTime& FechaHora)
{
    return QDateTime(fw::FechaCero().date(), FechaHora.time());
}

QDate FechaCampoEDI(const QString& Texto)
{
    QString t = Texto;
    t.remove(u'-').remove(u'/');
    return FechaTextoEDI(t);
}

QString TextoNumeroEDI(const QString& Texto)
{
    QString t = Texto;
    t.remove(u' ').replace(u'.', u',');
    return t;
}

bool LeerNumeroEDI(const QString& Texto, double& Valor)
{
    // As TextoAFloat reads it: the thousands separator of the settings
    // dropped, then the number under them.
    QString t = TextoNumeroEDI(Texto);
    t.remove(fw::AjustesRegionales().SeparadorMiles);
    long double v = 0;
    Valor = 0;
    if (!fw::LeerNumeroRegional(t, v) || !std::isfinite(static_cast<double>(v)))
        return false;
    Valor = static_cast<double>(v);
    return true;
}

double NumeroEDI(const QString& Texto)
{
    double v = 0;
    LeerNumeroEDI(Texto, v);
    return v;
}

} // namespace TMDOdette
