// Incidences: the hours of one incidence of an operator over a range of
// days (its stops and its absences), the accumulator of a statistical run
// that keeps yearly maxima, and the lines of a day's incidence list.
#include "attendance/TMDPresencia.h"

#include "attendance/ValoresPresencia.h"
#include "helpers/RangosSQL.h"
#include "platform/format/Regional.h"

#include <QCoreApplication>

#include <cmath>

namespace presenciaIncidencias {

using namespace presenciaValores;

// The end of an absence that starts at p (hours): the stretches it adds
// and the hour it ends at (for the break inside it). None: nothing added.
struct TFinAusencia {
    // Hours, at most two stretches: one in each period of a split schedule. The caller applies the
    // multiple to each one separately.
    QList<double> Tramos;
    // Only meaningful when there are stretches; the caller takes the break off between the start
    // of the absence and this hour.
    double Fin = 0;
};

// Where an absence ends, by the kind of the day's schedule, when the
// absence starts and what the next clocking is (Siguiente nullptr: none).
// A stretch before the return that would be negative (an absence that starts
// between the two periods) adds nothing.
TFinAusencia FinAusencia(const TMDPresencia::TDatosHorario& d, const QDate& Fecha, double p,
                         const TMarcajeDia* Siguiente, double Entrada)
{
    // Periods and clockings are compared in hours of the day. F1 closes the first period; I2 and
    // F2 bound the second, which matters only for schedules that are neither night nor simple.
    TFinAusencia r;
    const double F1 = TMDPresencia::HorasDeHora(d.HoraFinal1);
    const double I2 = TMDPresencia::HorasDeHora(d.HoraInicio2);
    const double F2 = TMDPresencia::HorasDeHora(d.HoraFinal2);
    const bool entrada = Siguiente && Siguiente->Tipo == QLatin1String("Entrada");
    // An exit or another incidence as the next clocking leaves this absence without hours. Of two
    // absences in a row, only the last can add some.
    if (Siguiente && !entrada)
        return r;
    // A return on a later day does not end the absence on its own day, so the branches below fall
    // back on the schedule's end, except for a night shift that returns the next morning.
    const bool mismoDia = entrada && Siguiente->Fecha == Fecha;
    // A single unbroken stretch, from the given start to the given end.
    const auto hasta = [&](double Fin, double Desde) {
        r.Tramos << Fin - Desde;
        r.Fin = Fin;
    };
    // Adds the rest of the first period, if any is left, and sets the final hour apart from it,
    // since the absence may end in the second period.
    const auto mananaHasta = [&](double Fin) {
        if (F1 > p)
            r.Tramos << F1 - p;
        r.Fin = Fin;
    };
    if (d.EsNocturno) {
        // Noon divides the night: a start from 12 on is the evening side, and the shift then ends
        // on the next day.
        if (p >= 12) {
            if (mismoDia)
                hasta(Entrada, p);
            else if (entrada && Siguiente->Fecha == Fecha.addDays(1) && Entrada < 12) {
                // Return after midnight: away from 22 until 2 gives 2 + 24 - 22 = 4 hours. The
                // final hour stays as 2, an hour of the day, not 26.
                r.Tramos << Entrada + 24 - p;
                r.Fin = Entrada;
            } else {
                // No usable return, so the absence lasts to the end of the shift: from 22 with an
                // end at 6, 6 + 24 - 22 = 8 hours.
                r.Tramos << F1 + 24 - p;
                r.Fin = F1;
            }
        } else if (!Siguiente)
            hasta(F1, p);
        else if (mismoDia && Entrada < 12)
            hasta(Entrada, p);
        else if (F1 > p)
            hasta(F1, p);
        // Past midnight the end lies on the same day, so no 24 is added. With a return that is not
        // that morning and the shift already over, nothing is added.
        return r;
    }
    // One period only: the absence ends at the same-day return, or else at F1 if it started no
    // later than that.
    if (d.EsSimple) {
        if (mismoDia)
            hasta(Entrada, p);
        else if (F1 >= p)
            hasta(F1, p);
        return r;
    }
    // From here on the schedule has two periods. A start in the second one leaves a single
    // stretch, to the return or to F2.
    if (p >= I2) {
        if (mismoDia)
            hasta(Entrada, p);
        else
            hasta(F2, p);
        return r;
    }
    if (!mismoDia) {
        // Away for the rest of the day. With periods 8-13 and 15-18 and an absence from 11, the
        // stretches are 2 and 3 hours; the gap between periods is not counted.
        mananaHasta(F2);
        r.Tramos << F2 - I2;
    } else if (Entrada <= F1)
        hasta(Entrada, p);
    else if (Entrada < I2)
        mananaHasta(F1);
    else {
        // Back during the second period: with the same 8-13 and 15-18, away from 11 until 16 gives
        // 2 + 1 = 3 hours.
        mananaHasta(Entrada);
        r.Tramos << Entrada - I2;
    }
    return r;
}

} // namespace presenciaIncidencias

using namespace presenciaIncidencias;

double TMDPresencia::CalculaHorasIncidencia(int CodigoOperario, const QDate& DesdeFecha, const QDate& HastaFecha,
                                            int CodigoIncidencia, double MultiploIncidencias)
{
    fw::db::TDbConnection* c = ConexionEmpresaActiva();
    if (!c)
        return 0;
    const TAjustesHoras ajustes = AjustesHoras();
    double total = 0;

    // Stops: from each start to the end that follows it.
    const QString seleccion = QStringLiteral("SELECT Fecha, Hora, TipoMarcaje, CodigoIncidencia FROM MARCAJE "
                                             "WHERE CodigoOperario = ? AND Fecha >= ? AND Fecha <= ? AND ");
    // Restricted to this incidence, so stops of other codes cannot break up a pair. Their hours
    // enter the total as clocked, without the rounding or the multiple that absences get.
    const QList<TMarcajeDia> paradas =
        MarcajesDia(*c,
                    seleccion
                        + QStringLiteral("CodigoIncidencia = ? AND TipoMarcaje IN ('Inicio Parada', 'Final Parada') "
                                         "ORDER BY Fecha, Hora, Numero"),
                    {CodigoOperario, DesdeFecha, HastaFecha, CodigoIncidencia});
    bool iniciada = false;
    double inicio = 0;
    // A second start before any end replaces the first, and an end without a start is ignored. A
    // pair with one half outside the range of days adds nothing.
    for (const TMarcajeDia& m : paradas) {
        const double horas = HorasDeHora(m.Hora);
        if (m.Tipo == QLatin1String("Inicio Parada")) {
            iniciada = true;
            inicio = horas;
        } else if (iniciada) {
            // A stop over midnight: from 23.5 to 0.5 gives 0.5 - 23.5 + 24 = 1 hour.
            total += horas - inicio + (inicio > horas ? 24 : 0);
            iniciada = false;
        }
    }

    // Absences: from each absence clocking to the return, or to the end of
    // the schedule's periods.
    const QList<TMarcajeDia> marcajes =
        MarcajesDia(*c,
                    seleccion
                        + QStringLiteral("TipoMarcaje IN ('Entrada', 'Salida', 'Incidencia') "
                                         "ORDER BY Fecha, Hora, Numero"),
                    {CodigoOperario, DesdeFecha, HastaFecha});
    // The list holds presence and absence clockings of every code, because whatever follows an
    // absence decides how it ends. The code is therefore tested here and not in the query.
    const auto esAusencia = [&](const TMarcajeDia& m) {
        return m.Tipo == QLatin1String("Incidencia") && m.Incidencia == CodigoIncidencia;
    };
    for (qsizetype i = 0; i < marcajes.size(); ++i) {
        if (!esAusencia(marcajes[i]))
            continue;
        const TMarcajeDia& ausencia = marcajes[i];
        const double p =
            RedondearHoras(ajustes.RedondeoIncidencias, HorasDeHora(ausencia.Hora), ajustes.Cuantificacion);
        // The schedule of the absence's own day, which may change from one day of the range to the
        // next.
        const TDatosHorario datos = CalcularDatosHorario(CodigoOperario, ausencia.Fecha);
        // Null at the end of the list, which stops at HastaFecha: a return on a later day is not
        // seen, and the absence then runs to the end of the schedule.
        const TMarcajeDia* siguiente = i + 1 < marcajes.size() ? &marcajes[i + 1] : nullptr;
        // The return is rounded as an entry, the start above as an incidence. For a next clocking
        // of another type FinAusencia leaves before it uses this value.
        const double entrada =
            siguiente ? RedondearHoras(ajustes.RedondeoEntradas, HorasDeHora(siguiente->Hora), ajustes.Cuantificacion)
                      : 0.0;
        const TFinAusencia fin = FinAusencia(datos, ausencia.Fecha, p, siguiente, entrada);
        for (double tramo : fin.Tramos)
            total += AplicarMultiplo(tramo, MultiploIncidencias, 24);
        // The break is deducted once per absence, over its whole span and not per stretch, and
        // only if the absence added something; otherwise the total would drop for an absence worth
        // nothing.
        if (!fin.Tramos.isEmpty() && !ajustes.ParadaEsPresencia)
            total -= TiempoParada(datos.HoraInicioParada, datos.HoraFinalParada,
                                  datos.EsNocturno ? QStringLiteral("Nocturno") : QString(), HoraDeHoras(p),
                                  HoraDeHoras(fin.Fin));
        if (!siguiente)
            break;
    }
    return total;
}

// ---- The accumulator of a statistical run ----

void TMDPresencia::InicializarCalculoEstadistico(int DesdeCodigoOperario, int HastaCodigoOperario,
                                                 const QDate& FechaInicial, double MultiploIncidencias)
{
    // Starting a run over an unfinished one drops its rows first, so hours of two runs never mix.
    if (CalculoInicializado)
        FinalizarCalculoEstadistico();
    fw::db::TDbConnection* c = ConexionEmpresaActiva();
    if (!c)
        return;
    const QDate inicioAnio(FechaInicial.year(), 1, 1);
    QString condicion;
    CondicionRango(QStringLiteral("Codigo"), QString::number(DesdeCodigoOperario), QString::number(HastaCodigoOperario),
                   QStringLiteral("ftInteger"), condicion);
    QList<int> operarios;
    c->ReadRows(QStringLiteral("SELECT Codigo FROM OPERARIO WHERE ") + condicion + QStringLiteral(" ORDER BY Codigo"),
                {}, 1, [&](const QVariant* v) { operarios << v[0].toInt(); });
    QList<QPair<int, bool>> incidencias;
    c->ReadRows(QStringLiteral("SELECT Codigo, Imputable FROM INCIDENC ORDER BY Codigo"), {}, 2,
                [&](const QVariant* v) {
                    // Any value other than SI counts as not imputable.
                    incidencias.append({v[0].toInt(), v[1].toString().trimmed() == QLatin1String("SI")});
                });
    for (int operario : std::as_const(operarios))
        for (const auto& [codigo, imputable] : std::as_const(incidencias)) {
            TAcumuladoIncidencia fila;
            fila.Imputable = imputable;
            // Hours from 1 January to the day before the run. For a run that starts on 1 January
            // the range ends before it begins, no clocking matches and the figure is 0.
            fila.HorasAcumuladasAnt =
                CalculaHorasIncidencia(operario, inicioAnio, FechaInicial.addDays(-1), codigo, MultiploIncidencias);
            // Only the hours before the run are filled in here; CalculaHorasOperario adds those of
            // the run itself as it goes through the days.
            fAcumulado.insert({operario, codigo}, fila);
            // Every pair of operator and incidence costs several queries, so pending events are
            // handled in between to keep the interface alive. Code run from here finds the table
            // partly filled and CalculoInicializado still false.
            QCoreApplication::processEvents();
        }
    CalculoInicializado = true;
}

void TMDPresencia::FinalizarCalculoEstadistico()
{
    // Until the rows are dropped, AcumuladoIncidencia keeps finding them and later day
    // calculations go on using and raising them.
    fAcumulado.clear();
    CalculoInicializado = false;
}

TMDPresencia::TAcumuladoIncidencia* TMDPresencia::AcumuladoIncidencia(int CodigoOperario, int CodigoIncidencia)
{
    // The pointer leads into fAcumulado itself, so the caller's additions stay there. It must not
    // be kept once the run is finished and the table cleared.
    const auto it = fAcumulado.find({CodigoOperario, CodigoIncidencia});
    return it == fAcumulado.end() ? nullptr : &it.value();
}

// ---- The lines of a day's incidence list ----

QString TMDPresencia::LineaIncidencia(int CodigoIncidencia, double Horas, const QString& TipoIncidencia)
{
    // Where the decimal mark is a comma, 7.5 hours of incidence 5 become "5;7,5;Ausencia".
    // DesencadenaListaIncidencias splits at the semicolons, so order and separator have to match
    // in both.
    return QString::number(CodigoIncidencia) + u';' + fw::FormatearConPlantilla(Horas, QStringLiteral("#,##0.##"))
           + u';' + TipoIncidencia;
}

TMDPresencia::TLineaIncidencia TMDPresencia::DesencadenaListaIncidencias(const QString& TextoIncidencia)
{
    TLineaIncidencia r;
    const QStringList partes = TextoIncidencia.split(u';');
    bool ok = false;
    // A missing or non-numeric code gives back an empty result; value() yields an empty text for
    // an absent part, so a short line cannot index past the end.
    const int codigo = partes.value(0).trimmed().toInt(&ok);
    if (!ok)
        return r;
    r.CodigoIncidencia = codigo;
    long double horas = 0;
    // The hours as the line writes them: regional, thousands grouped.
    QString texto = partes.value(1).trimmed();
    texto.remove(fw::AjustesRegionales().SeparadorMiles);
    if (!fw::LeerNumeroRegional(texto, horas))
        return r;
    r.Horas = double(horas);
    // Without a type the incidence record is not looked up, so the imputable flag and the yearly
    // maximum keep their initial values.
    if (partes.size() < 3)
        return r;
    r.TipoIncidencia = partes.value(2).trimmed();
    fw::db::TDbConnection* c = ConexionEmpresaActiva();
    if (!c)
        return r;
    // One query per line read. If the code has no record, the callback does not run and the
    // maximum stays at its initial value.
    c->ReadRows(QStringLiteral("SELECT Imputable, HorasMaximoAno, Descripcion FROM INCIDENC WHERE Codigo = ?"),
                {codigo}, 3, [&](const QVariant* v) {
                    r.Imputable = v[0].toString().trimmed() == QLatin1String("SI");
                    r.HorasMaximo = v[1].toDouble();
                    r.Descripcion = v[2].toString().trimmed();
                });
    return r;
}
