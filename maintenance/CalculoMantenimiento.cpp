#include "maintenance/CalculoMantenimiento.h"

#include "helpers/Fechas.h"
#include "helpers/Redondeo.h"
#include "platform/format/Regional.h"

#include <cmath>

namespace mantenimiento {

namespace calculoPrevision {

constexpr qint64 kMilisegundosDia = 86400000;
// Bounds of the steps a forecast takes, far beyond any plan, so that a
// periodicity typed wrong can never overflow the arithmetic of dates.
constexpr qint64 kMaximoDias = 3650000;
constexpr int kMaximoMeses = 120000;
constexpr int kMaximoAnios = 10000;

QDateTime FechaOCero(const QDateTime& Fecha)
{
    return fw::EsFechaVacia(Fecha) ? fw::FechaCero() : Fecha;
}

// A number truncated toward zero into a whole number within ±Limite; not a
// number gives 0.
qint64 TruncarAcotado(double Valor, qint64 Limite)
{
    if (std::isnan(Valor))
        return 0;
    const double t = std::trunc(Valor);
    if (t > double(Limite))
        return Limite;
    if (t < -double(Limite))
        return -Limite;
    return qint64(t);
}

QDateTime SumarDias(const QDateTime& Fecha, qint64 Dias)
{
    return QDateTime(Fecha.date().addDays(Dias), Fecha.time());
}

// The average use per day over the span between the first and the last
// use (one day when either is unknown); 0 when it cannot be worked out.
qint64 TasaMedia(const TDatosPrevision& Datos)
{
    qint64 lapso = 1;
    if (!fw::EsFechaVacia(Datos.PrimeraFechaUso) && !fw::EsFechaVacia(Datos.UltimaFechaUso))
        lapso = TruncarAcotado(DiasEntre(Datos.PrimeraFechaUso, Datos.UltimaFechaUso), kMaximoDias);
    if (lapso == 0)
        return 0;
    const double tasa = Datos.UsoAcumulado / double(lapso);
    return std::isfinite(tasa) ? TruncarAcotado(tasa, kMaximoDias) : 0;
}

} // namespace calculoPrevision

using namespace calculoPrevision;

QStringList UnidadesPeriodicidad()
{
    return {kHoras, kDias, kSemanas, kMeses, kAnios, kKm, kPiezas};
}

bool EsUnidadCalendario(const QString& Unidad)
{
    return Unidad == kDias || Unidad == kSemanas || Unidad == kMeses || Unidad == kAnios;
}

bool EsUnidadUso(const QString& Unidad)
{
    return Unidad == kHoras || Unidad == kPiezas || Unidad == kKm;
}

double DiasEntre(const QDateTime& Desde, const QDateTime& Hasta)
{
    const QDateTime a = FechaOCero(Desde);
    const QDateTime b = FechaOCero(Hasta);
    const qint64 dias = a.date().daysTo(b.date());
    const qint64 ms = qint64(b.time().msecsSinceStartOfDay()) - a.time().msecsSinceStartOfDay();
    return double(dias) + double(ms) / double(kMilisegundosDia);
}

double PuntoCalendario(const QString& Unidad, const QDateTime& Fecha, const QDateTime& PrimeraFechaUso, int Decimales)
{
    // An equipment with no date of registration and no use has not started
    // counting: its time is none, not the days since the empty date.
    if (fw::EsFechaVacia(PrimeraFechaUso))
        return 0;
    const double dias = DiasEntre(PrimeraFechaUso, Fecha);
    if (Unidad == kDias)
        return dias;
    if (Unidad == kSemanas)
        return RedondearDecimales(Decimales, dias / 7.0L);
    if (Unidad == kMeses)
        return RedondearDecimales(Decimales, dias / 30.0L);
    if (Unidad == kAnios)
        return RedondearDecimales(Decimales, dias / 365.0L);
    return 0;
}

bool EsOperacionDiaria(const QString& Unidad, double Periodicidad)
{
    return Unidad == kDias && Periodicidad < 7;
}

QDateTime SumarAnios(int Anios, const QDateTime& Fecha)
{
    const QDate d = FechaOCero(Fecha).date();
    const int anio = d.year() + Anios;
    int dia = d.day();
    if (d.month() == 2 && dia == 29 && !QDate::isLeapYear(anio))
        dia = 28;
    return QDateTime(QDate(anio, d.month(), dia), QTime(0, 0));
}

int TasaDiariaUso(const TDatosPrevision& Datos)
{
    const double R = Datos.PuntoUltimaRealizacion;
    const double A = Datos.UsoAcumulado;
    qint64 tasa = 0;
    if (R != 0 && A > R) {
        const qint64 dias = TruncarAcotado(DiasEntre(Datos.Inicio, Datos.Hoy), kMaximoDias);
        tasa = dias > 0 ? TruncarAcotado((A - R) / double(dias), kMaximoDias) : TasaMedia(Datos);
    } else if (R == 0) {
        tasa = TasaMedia(Datos);
    }
    if (tasa < 1)
        tasa = 1;
    if (Datos.Unidad == kHoras && tasa > 24)
        tasa = 24;
    if (Datos.Unidad == kKm && tasa > 100)
        tasa = 100;
    return int(tasa);
}

QDateTime FechaPrevista(const TDatosPrevision& Datos)
{
    const QString& u = Datos.Unidad;
    if (fw::EsFechaVacia(Datos.Inicio) || (!EsUnidadCalendario(u) && !EsUnidadUso(u)))
        return QDateTime();
    const QDateTime& S = Datos.Inicio;
    if (EsUnidadCalendario(u)) {
        // A period below one unit would leave the date where it is and a
        // caller stepping periods would never get past it.
        const qint64 n = std::max<qint64>(1, TruncarAcotado(Datos.Periodicidad, kMaximoDias));
        if (u == kDias)
            return SumarDias(S, n);
        if (u == kSemanas)
            return SumarDias(S, std::min(7 * n, kMaximoDias));
        if (u == kMeses)
            return SumarMeses(int(std::min<qint64>(n, kMaximoMeses)), S);
        return SumarAnios(int(std::min<qint64>(n, kMaximoAnios)), S);
    }
    const qint64 tasa = TasaDiariaUso(Datos);
    const qint64 dias = std::max<qint64>(1, TruncarAcotado(Datos.Periodicidad / double(tasa), kMaximoDias));
    return SumarDias(S, dias);
}

bool EstaVencida(double UsoAcumulado, double Periodicidad, double PuntoUltimaRealizacion)
{
    return UsoAcumulado >= Periodicidad + PuntoUltimaRealizacion;
}

} // namespace mantenimiento
