// The hours of an operator's day: presence from the entry-exit pairs, the
// hours its incidences impute, overtime over the shift; and the hours
// present within a time band of the day.
#include "attendance/TMDPresencia.h"

#include "attendance/ValoresPresencia.h"
#include "platform/format/Regional.h"

#include <cmath>

namespace presenciaHoras {

using namespace presenciaValores;

// A band's bound: "HH:MM" or "HH:MM:SS", or the regional time text.
double HoraTexto(const QString& Texto)
{
    // Tries the form with seconds first, then the one without, and leaves the regional reading for
    // text that neither accepts. "H" takes one or two digits, so "8:30" and "08:30" both give 8.5
    // / 24, about 0.354 of a day.
    const QString t = Texto.trimmed();
    QTime hora = QTime::fromString(t, QStringLiteral("H:mm:ss"));
    if (!hora.isValid())
        hora = QTime::fromString(t, QStringLiteral("H:mm"));
    if (!hora.isValid())
        fw::LeerHoraRegional(t, hora);
    return TMDPresencia::FraccionDia(hora);
}

const QString kNocturno = QStringLiteral("Nocturno");

} // namespace presenciaHoras

using namespace presenciaHoras;

TMDPresencia::THorasDia TMDPresencia::CalculaHorasOperario(int CodigoOperario, const QDate& Fecha,
                                                           double ToleranciaHorarioEntrada, double MultiploHorasExtra,
                                                           double MultiploHorasActividad,
                                                           double MultiploHorasIncidencia)
{
    THorasDia r;
    fw::db::TDbConnection* c = ConexionEmpresaActiva();
    if (!c)
        return r;
    const TAjustesHoras ajustes = AjustesHoras();
    // Set before the absence exit below, so that a day without a schedule still returns its shift
    // hours.
    r.HorasTurno = HorasPorTurno(CodigoOperario, Fecha);
    const TDatosHorario datos = CalcularDatosHorario(CodigoOperario, Fecha);
    r.NumeroHorario = datos.NumeroHorario;
    r.CodigoGrupoAnalisis = datos.CodigoGrupoAnalisis;
    r.EsNocturno = datos.EsNocturno;
    // Schedule number 0 makes the day an absence: it returns here, so its clockings are not read
    // and no incidence is listed or imputed.
    if (datos.NumeroHorario == 0) {
        r.EsAusencia = true;
        r.HorasExtra = AplicarMultiplo(r.HorasActividad - r.HorasTurno, MultiploHorasExtra, 0);
        return r;
    }

    // The day's clockings: a night day runs from noon to noon.
    const QString campos = QStringLiteral("SELECT Fecha, Hora, TipoMarcaje, CodigoIncidencia FROM MARCAJE "
                                          "WHERE CodigoOperario = ? AND ");
    const QString orden = QStringLiteral(" ORDER BY Fecha, Hora, Numero");
    QList<TMarcajeDia> marcajes;
    if (datos.EsNocturno) {
        // With NocturnasDiaSalida a night belongs to the day it ends on: for the 10th the window
        // runs from the 9th at 12:00 to the 10th at 12:00. Without it, the window runs from the
        // 10th at noon to the 11th at noon. The upper bound is exclusive, so a clocking at exactly
        // noon falls in one window only.
        const QDate desde = ajustes.NocturnasDiaSalida ? Fecha.addDays(-1) : Fecha;
        const QTime mediodia(12, 0);
        marcajes =
            MarcajesDia(*c, campos + QStringLiteral("((Fecha = ? AND Hora >= ?) OR (Fecha = ? AND Hora < ?))") + orden,
                        {CodigoOperario, desde, mediodia, desde.addDays(1), mediodia});
    } else {
        marcajes = MarcajesDia(*c, campos + QStringLiteral("Fecha = ?") + orden, {CodigoOperario, Fecha});
    }

    // Presence from the pairs.
    const QString turno = datos.EsNocturno ? kNocturno : QString();
    double actividad = 0;
    bool hayEntrada = false;
    double entrada = 0, entradaHoras = 0, entradaAjustada = 0;
    // Relies on the order by day, time and number: an exit is measured against the latest entry
    // before it. An entry that follows another entry replaces it, and an exit before the first
    // entry is ignored.
    for (const TMarcajeDia& m : std::as_const(marcajes)) {
        if (m.Tipo == QLatin1String("Entrada")) {
            hayEntrada = true;
            entrada = m.Hora;
            entradaHoras = HorasDeHora(m.Hora);
            // The tolerance is applied to the real time and the result is then rounded. The
            // unadjusted values are kept beside it, because the quantum test, the midnight test
            // and the break use the real times.
            entradaAjustada =
                RedondearHoras(ajustes.RedondeoEntradas,
                               AplicarToleranciaEntrada(datos.NumeroHorario, m.Hora, ToleranciaHorarioEntrada),
                               ajustes.Cuantificacion);
        } else if (m.Tipo == QLatin1String("Salida") && hayEntrada) {
            // Real hours, not rounded ones. With a quantum of 0.25, an entry at 8.0 and an exit at
            // 8.1 differ by 0.1 and the pair is skipped.
            const double salidaHoras = HorasDeHora(m.Hora);
            // A stay shorter than the quantum is no presence.
            if (std::fabs(salidaHoras - entradaHoras) < ajustes.Cuantificacion)
                continue;
            // Both ends are rounded separately, each with its own rounding setting, and only then
            // subtracted.
            double estancia =
                RedondearHoras(ajustes.RedondeoSalidas, salidaHoras, ajustes.Cuantificacion) - entradaAjustada;
            // An exit earlier in the day than its entry lies past midnight: in at 22, out at 6
            // gives 6 - 22 = -16, and 24 more makes 8 hours.
            if (salidaHoras < entradaHoras)
                estancia += 24;
            // The schedule's break is taken off each stay, measured with the real entry and exit,
            // unless the settings count breaks as presence.
            if (!ajustes.ParadaEsPresencia)
                estancia -= TiempoParada(datos.HoraInicioParada, datos.HoraFinalParada, turno, entrada, m.Hora);
            actividad += estancia;
        }
    }

    // The day's incidences, one line each.
    QList<int> codigos;
    // One line per incidence code: CalculaHorasIncidencia already adds up the whole day for a
    // code, so a second line would count the same hours twice. The first clocking of a code
    // decides whether its line is an absence or a stop.
    for (const TMarcajeDia& m : std::as_const(marcajes)) {
        const bool ausencia = m.Tipo == QLatin1String("Incidencia");
        if ((!ausencia && m.Tipo != QLatin1String("Final Parada")) || codigos.contains(m.Incidencia))
            continue;
        codigos << m.Incidencia;
        r.ListaIncidencias << LineaIncidencia(
            m.Incidencia, CalculaHorasIncidencia(CodigoOperario, Fecha, Fecha, m.Incidencia, MultiploHorasIncidencia),
            ausencia ? QStringLiteral("Ausencia") : QStringLiteral("Parada"));
    }

    r.HorasActividad = AplicarMultiplo(actividad, MultiploHorasActividad, 0);

    // Imputed hours, within each incidence's yearly maximum.
    for (const QString& texto : std::as_const(r.ListaIncidencias)) {
        // The hours come back from the line's text, so what is imputed is the figure as
        // LineaIncidencia wrote it, with at most two decimals.
        const TLineaIncidencia linea = DesencadenaListaIncidencias(texto);
        // Null when the accumulator holds no row for this operator and incidence, as outside a
        // statistical run. Both accumulated figures are then 0 and the yearly maximum limits only
        // this line's hours.
        TAcumuladoIncidencia* acumulado = AcumuladoIncidencia(CodigoOperario, linea.CodigoIncidencia);
        const double anterior = acumulado ? acumulado->HorasAcumuladasAnt : 0.0;
        const double durante = acumulado ? acumulado->HorasAcumuladasPost : 0.0;
        // Absences count whatever the settings say; stops count only if the setting for their
        // kind, imputable or not, is on.
        const bool cuenta = linea.TipoIncidencia == QLatin1String("Ausencia")
                            || (ajustes.ContarImputables && linea.Imputable)
                            || (ajustes.ContarNoImputables && !linea.Imputable);
        // With a maximum of 40, 30 hours before the run and 8 during it, the margin is 2, so a
        // line of 5 hours imputes 2.
        const double margen = linea.HorasMaximo - anterior - durante;
        if (cuenta && margen > 0)
            r.HorasImputadas += std::min(linea.Horas, margen);
        // The accumulator takes the line's full hours, even those over the maximum or not counted.
        // Within a run each day should therefore be calculated once, or its hours use up the
        // margin twice.
        if (acumulado)
            acumulado->HorasAcumuladasPost += linea.Horas;
    }

    // Presence is copied before the imputed and supplementary hours are added, so it holds clocked
    // time alone.
    r.HorasPresencia = r.HorasActividad;
    r.HorasActividad += r.HorasImputadas;
    // The minimum is compared with clocked plus imputed hours, before the supplement itself is
    // added.
    r.EsDiaConTiempoSuplementario = r.HorasActividad >= datos.MinReq && datos.TiempoSuplementario != 0;
    if (r.EsDiaConTiempoSuplementario)
        r.HorasActividad += datos.TiempoSuplementario;
    // Overtime is fixed before the adjustment below. With a shift of 8, an activity of 7.9 and a
    // tolerance of 0.25, the activity becomes 8 but the overtime was worked out from -0.1.
    r.HorasExtra = AplicarMultiplo(r.HorasActividad - r.HorasTurno, MultiploHorasExtra, 0);
    // A variable schedule a little short of the shift counts the shift.
    if (datos.EsVariable && r.HorasTurno > r.HorasActividad
        && r.HorasTurno <= r.HorasActividad + ToleranciaHorarioEntrada)
        r.HorasActividad = r.HorasTurno;
    return r;
}

double TMDPresencia::HorasPresencia(const QString& DesdeHora, const QString& HastaHora, int CodigoOperario,
                                    const QDate& Fecha)
{
    fw::db::TDbConnection* c = ConexionEmpresaActiva();
    if (!c)
        return 0;
    const double desde = HoraTexto(DesdeHora);
    const double hasta = HoraTexto(HastaHora);
    const QTime tDesde = HoraDeFraccion(desde);
    const QTime tHasta = HoraDeFraccion(hasta);
    const QString seleccion = QStringLiteral("SELECT Fecha, Hora, TipoMarcaje, CodigoIncidencia FROM MARCAJE "
                                             "WHERE CodigoOperario = ? AND TipoMarcaje IN ('Entrada', 'Salida', "
                                             "'Incidencia') AND ");
    // A band whose end is not after its start runs into the next day, as 22:00 to 06:00; equal
    // bounds also take this two-day query.
    const bool cruza = !(hasta > desde);
    const QList<TMarcajeDia> marcajes =
        cruza
            ? MarcajesDia(*c,
                          seleccion
                              + QStringLiteral("((Fecha = ? AND Hora >= ?) OR (Fecha = ? AND Hora <= ?)) "
                                               "ORDER BY Fecha, Hora, Numero"),
                          {CodigoOperario, Fecha, tDesde, Fecha.addDays(1), tHasta})
            : MarcajesDia(*c, seleccion + QStringLiteral("Fecha = ? AND Hora >= ? AND Hora <= ? ORDER BY Hora, Numero"),
                          {CodigoOperario, Fecha, tDesde, tHasta});
    // The length of the band from a moment of it to its end.
    const auto hastaElFinal = [&](double Desde) { return (hasta - Desde + (Desde > hasta ? 1 : 0)) * 24; };
    if (marcajes.isEmpty()) {
        // Present the whole band when the last presence clocking before it
        // was an entry.
        QString ultimo;
        // Looks only at Fecha itself, before the band starts. Incidences are included so that an
        // absence clocked after the entry stops the operator from counting as present.
        c->ReadRows(
            QStringLiteral("SELECT TipoMarcaje FROM MARCAJE WHERE CodigoOperario = ? AND Fecha = ? AND Hora < ? "
                           "AND TipoMarcaje IN ('Entrada', 'Salida', 'Incidencia') "
                           "ORDER BY Hora DESC, Numero DESC")
                + c->Dialect().LimitClause(1),
            {CodigoOperario, Fecha, tDesde}, 1, [&](const QVariant* v) { ultimo = v[0].toString().trimmed(); });
        // For a band from 08:00 to 12:00 and a last clocking that is an entry at 07:30, the result
        // is 4 hours.
        return ultimo == QLatin1String("Entrada") ? hastaElFinal(desde) : 0.0;
    }
    double horas = 0;
    // Starts at the band's beginning, so an exit that comes first counts from there. In a band
    // from 22:00 to 06:00, an exit at 02:00 gives 0.083 - 0.917 + 1 = 0.167 of a day, 4 hours.
    double s = desde;
    for (const TMarcajeDia& m : marcajes) {
        if (m.Tipo == QLatin1String("Salida"))
            horas += (m.Hora - s + (s > m.Hora ? 1 : 0)) * 24;
        else if (m.Tipo == QLatin1String("Entrada"))
            s = m.Hora;
    }
    // An entry with no exit after it lasts to the end of the band. An incidence as the last
    // clocking adds no such tail.
    if (marcajes.last().Tipo == QLatin1String("Entrada"))
        horas += hastaElFinal(s);
    return horas;
}

double TMDPresencia::HorasAusencia(const QString& /*DesdeHora*/, const QString& /*HastaHora*/, int /*CodigoOperario*/,
                                   const QDate& /*Fecha*/)
{
    return 0;
}
