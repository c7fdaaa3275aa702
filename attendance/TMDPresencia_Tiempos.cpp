// The working time between two moments that may lie on different days: by
// the schedules of a calendar (the operator's or a shared one), or by the
// operator's entry and exit clockings. Hours, rounded to 2 decimals; times
// of day as fractions of a day.
#include "attendance/TMDPresencia.h"
#include "attendance/ValoresPresencia.h"
#include "helpers/Redondeo.h"
#include "platform/format/Regional.h"

#include <functional>

namespace presenciaTiempos {

// The part of the window [a, b] of one day that a night schedule works.
double ParteNocturna(double a, double b, double I1, double F1)
{
    if (I1 >= a && F1 < a) {
        if (I1 >= b && F1 < b)
            return b - a;
        if (b <= 1 && I1 < b)
            return b - I1;
        if (F1 >= b)
            return 1 - I1 + b;
        if (F1 <= b && I1 > b)
            return 1 - I1 + F1;
    }
    if (a <= 1 && I1 < a) {
        if (b <= 1 && I1 < b)
            return b - a;
        if (F1 >= b)
            return b + 1 - a;
        if (F1 <= b && I1 > b)
            return F1 + 1 - a;
    }
    if (F1 >= a) {
        if (F1 >= b)
            return b - a;
        if (I1 > b)
            return F1 - a;
    }
    return b - a;
}

// The part of the window [a, b] of one day that a day schedule works: a
// window that touches no working period counts whole, one that overlaps
// counts only the overlap.
double ParteDiurna(double a, double b, double I1, double F1, double I2, double F2)
{
    if (I1 >= a) {
        if (I1 >= b)
            return b - a;
        if (F1 >= b)
            return b - I1;
        if (I2 >= b)
            return F1 - I1;
        if (F2 >= b)
            return (b - I2) + (F1 - I1);
        return (F1 - I1) + (F2 - I2);
    }
    if (F1 >= a) {
        if (F1 >= b)
            return b - a;
        if (I2 >= b)
            return F1 - a;
        if (F2 >= b)
            return (b - I2) + (F1 - a);
        return (F2 - I2) + (F1 - a);
    }
    if (I2 >= a) {
        if (I2 >= b)
            return b - a;
        if (F2 >= b)
            return b - I2;
        return F2 - I2;
    }
    if (F2 >= a)
        return F2 >= b ? b - a : F2 - a;
    return b - a;
}

bool EmpiezaDespues(const QDate& FechaInicio, double HoraInicio, const QDate& FechaFinal, double HoraFinal)
{
    return !FechaInicio.isValid() || !FechaFinal.isValid() || FechaInicio > FechaFinal
           || (FechaInicio == FechaFinal && HoraInicio > HoraFinal);
}

// The time by the schedules of a calendar, whose shift hours and schedule
// of a day the caller gives (the operator's or a shared calendar's).
double TiempoSegunHorarios(TMDPresencia& Presencia, bool AjustarAHorario,
                           const std::function<double(const QDate&)>& HorasTurno,
                           const std::function<int(const QDate&, double, double)>& Horario, const QDate& FechaInicio,
                           double HoraInicio, const QDate& FechaFinal, double HoraFinal)
{
    if (EmpiezaDespues(FechaInicio, HoraInicio, FechaFinal, HoraFinal))
        return 0;
    double suma = 0;
    for (QDate d = FechaInicio; d <= FechaFinal; d = d.addDays(1)) {
        double a = 0, b = 1;
        if (d != FechaInicio && d != FechaFinal) {
            suma += HorasTurno(d) / 24.0;
            b = 0;
        }
        if (d == FechaInicio)
            a = HoraInicio;
        if (d == FechaFinal)
            b = HoraFinal;
        TMDPresencia::THorario h;
        if (!Presencia.LeerHorario(Horario(d, a, b), h)) {
            suma += b < a ? b + 1 - a : b - a;
            continue;
        }
        if (!AjustarAHorario)
            suma += b - a;
        else if (h.EsNocturno())
            suma += ParteNocturna(a, b, h.HoraInicio1, h.HoraFinal1);
        else
            suma += ParteDiurna(a, b, h.HoraInicio1, h.HoraFinal1, h.HoraInicio2, h.HoraFinal2);
        suma -= TMDPresencia::TiempoParada(h.HoraInicioParada, h.HoraFinalParada, h.TipoTurno, a, b) / 24.0;
    }
    return RedondearDecimales(2, suma * 24.0);
}

} // namespace presenciaTiempos

using namespace presenciaTiempos;

double TMDPresencia::CalculaTiempoSegunCalendario(int CodigoOperario, const QDate& FechaInicio, double HoraInicio,
                                                  const QDate& FechaFinal, double HoraFinal)
{
    ReleerParametros();
    return TiempoSegunHorarios(
        *this, Parametro("AjusteTiempoAHorario") != QLatin1String("NO"),
        [&](const QDate& Dia) { return HorasPorTurno(CodigoOperario, Dia); },
        [&](const QDate& Dia, double Primero, double Ultimo) {
            return CalculaNumeroHorario(CodigoOperario, Dia, Primero, Ultimo);
        },
        FechaInicio, HoraInicio, FechaFinal, HoraFinal);
}

double TMDPresencia::CalculaTiempoCalendario(int CodigoCalendario, const QDate& FechaInicio, double HoraInicio,
                                             const QDate& FechaFinal, double HoraFinal)
{
    ReleerParametros();
    return TiempoSegunHorarios(
        *this, Parametro("AjusteTiempoAHorario") != QLatin1String("NO"),
        [&](const QDate& Dia) { return HorasPorTurnoCalendario(CodigoCalendario, Dia); },
        [&](const QDate& Dia, double Primero, double Ultimo) {
            return CalculaNumeroHorarioCalendario(CodigoCalendario, Dia, Primero, Ultimo);
        },
        FechaInicio, HoraInicio, FechaFinal, HoraFinal);
}

double TMDPresencia::CalculaTiempoSegunMarcajes(int CodigoOperario, const QDate& FechaInicio, double HoraInicio,
                                                const QDate& FechaFinal, double HoraFinal)
{
    fw::db::TDbConnection* c = ConexionEmpresaActiva();
    if (!c || EmpiezaDespues(FechaInicio, HoraInicio, FechaFinal, HoraFinal))
        return 0;
    ReleerParametros();
    long double tolerancia = 0;
    if (!fw::LeerNumeroRegional(Parametro("ToleranciaHorarioEntrada"), tolerancia))
        tolerancia = 0;

    // The entries and exits within the two moments, in order.
    struct TElemento {
        QDate Fecha;
        double Hora = 0;
        bool Entrada = false;
        int Horario = 0;
    };
    QList<TElemento> lista;
    fw::db::TDbError error;
    const bool leidos = c->ReadRows(
        QStringLiteral(
            "SELECT Fecha, Hora, TipoMarcaje, NumeroHorario FROM MARCAJE WHERE CodigoOperario = ? AND "
            "TipoMarcaje IN ('Entrada', 'Salida') AND Fecha >= ? AND Fecha < ? ORDER BY Fecha, Hora, Numero"),
        {CodigoOperario, FechaInicio, FechaFinal.addDays(1)}, 4,
        [&](const QVariant* v) {
            TElemento e;
            e.Fecha = presenciaValores::FechaValor(v[0]);
            e.Hora = presenciaValores::FraccionValor(v[1]);
            if ((e.Fecha == FechaInicio && e.Hora < HoraInicio) || (e.Fecha == FechaFinal && e.Hora > HoraFinal))
                return;
            e.Entrada = v[2].toString().trimmed() == QLatin1String("Entrada");
            e.Horario = v[3].toInt();
            lista << e;
        },
        &error);
    if (!leidos)
        return 0;
    // A stay open at the start counts from the start, one open at the end
    // up to the end.
    if (lista.isEmpty() || !lista.first().Entrada)
        lista.prepend(
            {FechaInicio, HoraInicio, true, CalculaNumeroHorario(CodigoOperario, FechaInicio, HoraInicio, HoraInicio)});
    if (lista.last().Entrada)
        lista.append(
            {FechaFinal, HoraFinal, false, CalculaNumeroHorario(CodigoOperario, FechaFinal, HoraFinal, HoraFinal)});

    // One walk over the days in order: a stay opened before midnight stays
    // open into the next day and is closed there by its exit, so a night
    // stay counts once, on the day of its entry, and nothing is carried
    // twice.
    double total = 0;
    bool abierta = false;
    double entrada = 0, horaEntrada = 0;
    THorario horarioEstancia;
    bool conHorario = false;
    for (const TElemento& e : lista) {
        THorario h;
        const bool existe = LeerHorario(e.Horario, h);
        if (e.Entrada) {
            double hora = e.Hora;
            if (existe && h.EsVariable()) {
                if (hora < h.HoraInicio1)
                    hora = h.HoraInicio1;
                else if (hora > h.HoraFinal1 && hora < h.HoraInicio2)
                    hora = h.HoraInicio2;
            }
            entrada = AplicarToleranciaEntrada(e.Horario, hora, double(tolerancia));
            horaEntrada = hora;
            horarioEstancia = h;
            conHorario = existe;
            abierta = true;
            continue;
        }
        if (!abierta)
            continue;
        double hora = e.Hora;
        // A day shift's exit before its start counts from the start; a
        // night shift's exit after midnight is its own.
        if (existe && !h.EsNocturno() && hora < h.HoraInicio1)
            hora = h.HoraInicio1;
        double estancia = HorasDeHora(hora) - entrada;
        if (HorasDeHora(hora) < entrada)
            estancia += 24.0;
        if (conHorario)
            estancia -= TiempoParada(horarioEstancia.HoraInicioParada, horarioEstancia.HoraFinalParada,
                                     horarioEstancia.TipoTurno, horaEntrada, hora);
        total += estancia;
        abierta = false;
    }
    return RedondearDecimales(2, total);
}
