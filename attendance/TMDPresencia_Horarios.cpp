// Schedules and calendars: which schedule an operator's day has, its
// shift's hours, the schedule data of a day, the entry tolerance, multiples,
// the rounding of times to a quantum and the break inside a stay.
#include "attendance/TMDPresencia.h"

#include "attendance/ValoresPresencia.h"
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"

#include <QStringList>

#include <cmath>

namespace presenciaHorarios {

using namespace presenciaValores;

// Times of day are held as fractions of a day, so 0.25 is 06:00; durations for shifts and counters
// are in hours.
constexpr double kSegundosDia = 86400.0;

// A quotient that comes within a rounding error of a whole number is that
// number (8 / 0.1 is 80, not 79.999…).
double Ajustado(double Valor)
{
    // Infinite and NaN values come back unchanged, because the comparison below is false for them.
    // Callers that divide by a parameter test for them afterwards.
    const double r = std::round(Valor);
    return std::fabs(Valor - r) < 1e-9 ? r : Valor;
}

// The numbers of a comma list, in order, up to its first empty entry; an
// entry that does not read stops the list too.
QList<int> ListaHorarios(const QString& Lista)
{
    // "3,5,,7" gives 3 and 5: the 7 behind the gap is not reached.
    QList<int> r;
    for (const QString& entrada : Lista.split(u',')) {
        bool ok = false;
        const int n = entrada.trimmed().toInt(&ok);
        if (entrada.trimmed().isEmpty() || !ok)
            break;
        r << n;
    }
    return r;
}

// How much of a day's schedule g–h a stay P–U covers, in days.
double SolapeDiurno(double g, double h, double P, double U)
{
    // The cases are a stay that covers the schedule, starts inside it, ends inside it, or lies
    // within it. For a schedule 0.25–0.5 and a stay 0.375–0.75 only the second applies and gives
    // 0.125, three hours. With no overlap, 0 is left.
    double o = 0;
    if (P <= g && U >= h)
        o = h - g;
    if (g <= P && P < h && U >= h)
        o = h - P;
    if (P <= g && g < U && U <= h)
        o = U - g;
    if (g <= P && P < h && g < U && U <= h)
        o = U - P;
    return o;
}

// The same for a night schedule g–h (h the next morning).
double SolapeNocturno(double g, double h, double P, double U)
{
    // Several cases can match and the last one wins, so the order of the tests is part of the
    // result. The added 1 carries a morning time into the next day: schedule 21:00–06:00
    // (0.875–0.25) with a stay 22:30–03:00 (0.9375–0.125) gives 0.125 + 1 - 0.9375 = 0.1875, four
    // and a half hours.
    double o = 0;
    if (P <= g && U >= h)
        o = h + 1 - g;
    if (P >= g && U >= h)
        o = h + 1 - P;
    if (P <= h && U >= h)
        o = h - P;
    if (P <= g && U >= g)
        o = U - g;
    if (P <= g && U <= h)
        o = U + 1 - g;
    if (P >= g && U >= g)
        o = U - P;
    if (P >= g && U <= h)
        o = U + 1 - P;
    if (P <= h && U <= h)
        o = U - P;
    // Must stay last. A stay in the daytime gap, such as 09:00–18:00 against 21:00–06:00, has
    // already matched the first case with 9 hours, and this sets it back to none.
    if (P >= h && U <= g && P <= U)
        o = 0;
    return o;
}

// The schedule number of a row of a calendar (CALENOPE of an operator or
// CALENDAR of a calendar) on a date; 0 when there is none.
int HorarioDeCalendario(fw::db::TDbConnection& c, const char* Sentencia, int Codigo, const QDate& Fecha)
{
    int n = 0;
    c.ReadRows(QLatin1String(Sentencia), {Codigo, Fecha}, 1, [&](const QVariant* v) { n = v[0].toInt(); });
    return n;
}

// Both sentences take the code first and the date second, the order in which HorarioDeCalendario
// binds them.
const char* const kHorarioOperario = "SELECT NumeroHorario FROM CALENOPE WHERE CodigoOperario = ? AND Fecha = ?";
const char* const kHorarioCalendario = "SELECT NumeroHorario FROM CALENDAR WHERE Codigo = ? AND Fecha = ?";

// The operator's calendar; false for an unknown operator.
bool CalendarioOperario(fw::db::TDbConnection& c, int CodigoOperario, int& Calendario)
{
    // Calendario is written only when the operator exists, so callers must check the result before
    // they use it.
    bool hay = false;
    c.ReadRows(QStringLiteral("SELECT CodigoCalendario FROM OPERARIO WHERE Codigo = ?"), {CodigoOperario}, 1,
               [&](const QVariant* v) {
                   hay = true;
                   Calendario = v[0].toInt();
               });
    return hay;
}

// HorarioDeFila reads these columns by position, so a field added or moved here has to be changed
// there and in the count below too. The table must carry the alias h in every query that uses the
// list.
const char* const kCamposHorario =
    "h.Numero, h.Descripcion, h.TipoHorario, h.TipoTurno, h.HoraInicio1, h.HoraFinal1, h.HoraInicio2, h.HoraFinal2, "
    "h.Agrupacion, h.NumeroHoras, h.HoraInicioParada, h.HoraFinalParada, h.TiempoSuplementario, "
    "h.MinReqTiempoSuplementario, h.GrupoAnalisis";
constexpr int kNumeroCamposHorario = 15;

TMDPresencia::THorario HorarioDeFila(const QVariant* v)
{
    TMDPresencia::THorario h;
    h.Numero = v[0].toInt();
    h.Descripcion = v[1].toString().trimmed();
    h.TipoHorario = v[2].toString().trimmed();
    h.TipoTurno = v[3].toString().trimmed();
    h.HoraInicio1 = FraccionValor(v[4]);
    h.HoraFinal1 = FraccionValor(v[5]);
    h.HoraInicio2 = FraccionValor(v[6]);
    h.HoraFinal2 = FraccionValor(v[7]);
    h.Agrupacion = v[8].toString().trimmed();
    h.NumeroHoras = v[9].toDouble();
    h.HoraInicioParada = FraccionValor(v[10]);
    h.HoraFinalParada = FraccionValor(v[11]);
    h.TiempoSuplementario = v[12].toDouble();
    h.MinReqTiempoSuplementario = v[13].toDouble();
    h.GrupoAnalisis = v[14].toString().trimmed();
    return h;
}

} // namespace presenciaHorarios

using namespace presenciaHorarios;

// ---- Times and hours ----

double TMDPresencia::FraccionDia(const QTime& Hora)
{
    // An invalid time gives 0, the same value as midnight. The methods below use 0 in all their
    // times as the sign that there is none.
    return Hora.isValid() ? Hora.msecsSinceStartOfDay() / (kSegundosDia * 1000.0) : 0.0;
}

// Drops whole days and rounds to the second: 1.75 gives 18 hours. The remainder matters just
// before midnight, where rounding can reach 86400 seconds; that becomes 0 and not 24.
double TMDPresencia::HorasDeHora(double Hora)
{
    const double parte = Hora - std::floor(Hora);
    const qint64 segundos = qint64(std::llround(parte * kSegundosDia)) % qint64(kSegundosDia);
    return segundos / 3600.0;
}

// Turns decimal hours into a fraction of a day: 7.5 becomes 75000, which splits into 7 hours and
// 50 hundredths, that is 30 minutes, so 07:30. Negative or non-finite input gives 0.
double TMDPresencia::HoraDeHoras(double Horas)
{
    if (!std::isfinite(Horas) || Horas < 0)
        return 0;
    // Without the adjustment, a product a hair below a whole number would lose its last digit when
    // truncated.
    const qint64 digitos = qint64(std::trunc(Ajustado(Horas * 10000)));
    if (digitos > 999999)
        return 0;
    const int h = int(digitos / 10000);
    const int m = int(std::lround((digitos / 100 % 100) * 0.6));
    const int s = int(std::lround((digitos % 100) * 0.6));
    const QTime t(h, m, s);
    // From 24 hours up there is no valid QTime, so the result is 0, as it is for the 100 hours or
    // more turned away above.
    return t.isValid() ? FraccionDia(t) : 0.0;
}

// ---- Schedules ----

bool TMDPresencia::THorario::EsNocturno() const
{
    return TipoTurno == QLatin1String("Nocturno");
}

bool TMDPresencia::THorario::EsVariable() const
{
    return TipoHorario == QLatin1String("Variable");
}

bool TMDPresencia::THorario::EsAutomatico() const
{
    // An automatic schedule stands for a group: ElegirHorario picks one of the numbers in its
    // Agrupacion by the clocking times.
    return TipoHorario == QLatin1String("Automatico");
}

// When it returns false, Horario keeps what it held before, so its contents mean nothing unless
// the result is checked.
bool TMDPresencia::LeerHorario(int Numero, THorario& Horario)
{
    fw::db::TDbConnection* c = ConexionEmpresaActiva();
    if (!c)
        return false;
    bool hay = false;
    c->ReadRows(QStringLiteral("SELECT ") + QLatin1String(kCamposHorario)
                    + QStringLiteral(" FROM HORARIO h WHERE h.Numero = ?"),
                {Numero}, kNumeroCamposHorario, [&](const QVariant* v) {
                    hay = true;
                    Horario = HorarioDeFila(v);
                });
    return hay;
}

// The parameters are read again on every call. Code that goes through many clockings does better
// to call it once and keep the result.
TMDPresencia::TAjustesHoras TMDPresencia::AjustesHoras()
{
    ReleerParametros();
    TAjustesHoras a;
    const auto si = [&](const char* Campo) { return Parametro(Campo) == QLatin1String("SI"); };
    a.NocturnasDiaSalida = si("ImputarNocturnasDiaSalida");
    a.ParadaEsPresencia = si("TiempoParadaEsPresencia");
    a.ContarImputables = si("ContarIncImputables");
    a.ContarNoImputables = si("ContarIncNoImputables");
    const fw::dataset::TField* cuanto =
        Parametros->Active() ? Parametros->FindField(QStringLiteral("CuantificacionHoras")) : nullptr;
    // 0 when the parameter cannot be read, which makes RedondearHoras leave times as they are.
    a.Cuantificacion = cuanto && !TModuloDatos::EsTablaVacia(Parametros) ? double(cuanto->AsFloat()) : 0.0;
    a.RedondeoEntradas = Parametro("RedondeoEntradas");
    a.RedondeoSalidas = Parametro("RedondeoSalidas");
    a.RedondeoIncidencias = Parametro("RedondeoIncidencias");
    return a;
}

// Turns the number found in a calendar into the schedule that really applies. A number without a
// row in HORARIO, 0 included, comes back as it is.
int TMDPresencia::ElegirHorario(int Numero, double Primero, double Ultimo)
{
    THorario horario;
    if (!LeerHorario(Numero, horario))
        return Numero;
    // No clocking times to compare, so the first schedule of the grouping stands for the group,
    // whatever the schedule's type. If the grouping does not start with a number, the schedule
    // stands for itself.
    if (Primero == 0 && Ultimo == 0) {
        bool ok = false;
        const int primero = horario.Agrupacion.section(u',', 0, 0).trimmed().toInt(&ok);
        return ok ? primero : Numero;
    }
    if (!horario.EsAutomatico())
        return Numero;
    int elegido = 0;
    double mejor = 0;
    for (int candidato : ListaHorarios(horario.Agrupacion)) {
        THorario h;
        if (!LeerHorario(candidato, h))
            continue;
        const double o = h.EsNocturno() ? SolapeNocturno(h.HoraInicio1, h.HoraFinal1, Primero, Ultimo)
                                        : SolapeDiurno(h.HoraInicio1, h.HoraFinal1, Primero, Ultimo);
        // On a tie the schedule listed first stays, since only a larger overlap replaces it.
        // Overlaps of half a day or more are not considered.
        if (o > mejor && o < 0.5) {
            mejor = o;
            elegido = candidato;
        }
    }
    // 0 when no candidate overlaps the stay, so an automatic schedule can end up as no schedule.
    return elegido;
}

int TMDPresencia::CalculaNumeroHorario(int CodigoOperario, const QDate& Fecha, double HoraPrimerMarcaje,
                                       double HoraUltimoMarcaje)
{
    fw::db::TDbConnection* c = ConexionEmpresaActiva();
    if (!c)
        return 0;
    QDate fecha = Fecha;
    // A first clocking later than the last means the stay crosses midnight. With the setting on,
    // the shift belongs to the day of the exit: in on Monday at 22:00 and out at 06:00 looks up
    // Tuesday. The settings are read only for such stays.
    if (HoraPrimerMarcaje > HoraUltimoMarcaje && AjustesHoras().NocturnasDiaSalida)
        fecha = fecha.addDays(1);
    int calendario = 0;
    if (!CalendarioOperario(*c, CodigoOperario, calendario))
        return 0;
    // The operator's own entry for the day takes precedence; the general calendar is asked only
    // when there is none or its number is 0.
    int numero = HorarioDeCalendario(*c, kHorarioOperario, CodigoOperario, fecha);
    if (numero == 0)
        numero = HorarioDeCalendario(*c, kHorarioCalendario, calendario, fecha);
    return ElegirHorario(numero, HoraPrimerMarcaje, HoraUltimoMarcaje);
}

int TMDPresencia::CalculaNumeroHorarioCalendario(int CodigoCalendario, const QDate& Fecha, double HoraPrimerMarcaje,
                                                 double HoraUltimoMarcaje)
{
    fw::db::TDbConnection* c = ConexionEmpresaActiva();
    if (!c)
        return 0;
    // Unlike the operator's version, the date is used as given, even when the times cross
    // midnight.
    return ElegirHorario(HorarioDeCalendario(*c, kHorarioCalendario, CodigoCalendario, Fecha), HoraPrimerMarcaje,
                         HoraUltimoMarcaje);
}

double TMDPresencia::HorasPorTurno(int CodigoOperario, const QDate& Fecha)
{
    fw::db::TDbConnection* c = ConexionEmpresaActiva();
    int calendario = 0;
    if (!c || !CalendarioOperario(*c, CodigoOperario, calendario))
        return 0;
    THorario h;
    const int propio = HorarioDeCalendario(*c, kHorarioOperario, CodigoOperario, Fecha);
    // If the operator's own number has no schedule behind it, the calendar's hours are used.
    // ElegirHorario is not involved here: the hours are those of the schedule named, not of one in
    // its grouping.
    if (propio != 0 && LeerHorario(propio, h))
        return h.NumeroHoras;
    return HorasPorTurnoCalendario(calendario, Fecha);
}

double TMDPresencia::HorasPorTurnoCalendario(int CodigoCalendario, const QDate& Fecha)
{
    fw::db::TDbConnection* c = ConexionEmpresaActiva();
    THorario h;
    if (!c || !LeerHorario(HorarioDeCalendario(*c, kHorarioCalendario, CodigoCalendario, Fecha), h))
        return 0;
    return h.NumeroHoras;
}

// Goes by the schedule stored with the clockings, not by the calendars. A day without a matching
// clocking returns the structure with its initial values.
TMDPresencia::TDatosHorario TMDPresencia::CalcularDatosHorario(int CodigoOperario, const QDate& Fecha)
{
    TDatosHorario d;
    fw::db::TDbConnection* c = ConexionEmpresaActiva();
    if (!c)
        return d;
    // The first entry, exit or incidence of the day whose schedule is there.
    c->ReadRows(QStringLiteral("SELECT m.TipoMarcaje, ") + QLatin1String(kCamposHorario)
                    + QStringLiteral(" FROM MARCAJE m JOIN HORARIO h ON h.Numero = m.NumeroHorario "
                                     "WHERE m.CodigoOperario = ? AND m.Fecha = ? "
                                     "AND m.TipoMarcaje IN ('Entrada', 'Salida', 'Incidencia') "
                                     "ORDER BY m.Fecha, m.Hora, m.Numero")
                    + c->Dialect().LimitClause(1),
                {CodigoOperario, Fecha}, 1 + kNumeroCamposHorario, [&](const QVariant* v) {
                    // Column 0 is the clocking type, so the schedule's fields start one further
                    // on.
                    const THorario h = HorarioDeFila(v + 1);
                    d.NumeroHorario = h.Numero;
                    d.CodigoGrupoAnalisis = h.GrupoAnalisis;
                    // A day that starts with an exit ends yesterday's shift.
                    d.EsNocturno = h.EsNocturno() || v[0].toString().trimmed() == QLatin1String("Salida");
                    d.EsSimple = h.EsSimple();
                    d.EsVariable = h.EsVariable();
                    d.TiempoSuplementario = h.TiempoSuplementario;
                    d.MinReq = h.MinReqTiempoSuplementario;
                    d.HoraInicio1 = h.HoraInicio1;
                    d.HoraFinal1 = h.HoraFinal1;
                    d.HoraInicio2 = h.HoraInicio2;
                    d.HoraFinal2 = h.HoraFinal2;
                    d.HoraInicioParada = h.HoraInicioParada;
                    d.HoraFinalParada = h.HoraFinalParada;
                });
    return d;
}

// ---- Tolerance, multiples, rounding and breaks ----

double TMDPresencia::AplicarToleranciaEntrada(int NumeroHorario, double HoraEntrada, double ToleranciaHorarioEntrada)
{
    // Takes a fraction of a day and returns hours. Variable schedules and those with all four
    // times at 0 have no start to adjust to, so the real time is returned.
    const double horas = HorasDeHora(HoraEntrada);
    THorario h;
    if (!LeerHorario(NumeroHorario, h) || h.EsVariable()
        || (h.HoraInicio1 == 0 && h.HoraFinal1 == 0 && h.HoraInicio2 == 0 && h.HoraFinal2 == 0))
        return horas;
    const double entrada = HoraEntrada - std::floor(HoraEntrada);
    // Only late entries are moved back to the start. With a start of 08:00 and a tolerance of 0.25
    // hours, 08:10 counts as 8, while 08:20 stays at 8.33 and 07:50 is not changed either. The
    // tiny margin lets an entry exactly on the limit pass despite rounding errors.
    const auto enPeriodo = [&](double Inicio, double Final) {
        return entrada > Inicio && entrada <= Final && horas <= HorasDeHora(Inicio) + ToleranciaHorarioEntrada + 1e-9;
    };
    if (enPeriodo(h.HoraInicio1, h.HoraFinal1))
        return HorasDeHora(h.HoraInicio1);
    if (enPeriodo(h.HoraInicio2, h.HoraFinal2))
        return HorasDeHora(h.HoraInicio2);
    return horas;
}

double TMDPresencia::AplicarMultiplo(double Horas, double Multiplo, double Direccion)
{
    if (Multiplo == 0)
        return Horas;
    const double cociente = Direccion / Multiplo;
    const double b = std::isfinite(cociente) ? std::trunc(std::round(cociente)) : 0.0;
    const double e = Ajustado(Horas / Multiplo);
    if (!std::isfinite(e))
        return 0;
    // Goes to a whole multiple in the direction of Direccion: 1.4 hours with a multiple of 0.5
    // give 1.0 when Direccion is 0 and 1.5 when it is 2.
    if (Horas >= 0)
        return Multiplo * (b + std::trunc(e - b));
    // Negative hours do not use Direccion and go to the multiple below: -1.4 with 0.5 gives -2.8,
    // then -3, so -1.5. The offset falls just short of a half so that an exact multiple stays
    // where it is.
    return Multiplo * std::round(e - 0.499);
}

double TMDPresencia::RedondearHoras(const QString& Modo, double Valor, double Cuanto)
{
    if (Cuanto == 0 || Modo.trimmed().isEmpty() || Modo.trimmed() == QLatin1String("Ninguno"))
        return Valor;
    const double cociente = Ajustado(Valor / Cuanto);
    // A value already on a multiple is returned untouched, so it is not altered by being divided
    // and multiplied again.
    if (!std::isfinite(cociente) || cociente == std::trunc(cociente))
        return Valor;
    // "Arriba" rounds up and any other mode down: 7.6 with a quantum of 0.25 is 30.4 quanta,
    // giving 7.75 or 7.5.
    return Cuanto * (Modo.trimmed() == QLatin1String("Arriba") ? std::ceil(cociente) : std::floor(cociente));
}

// Entries, exits and incidences share one quantum and differ only in their rounding mode.
double TMDPresencia::RedondearEntrada(double Valor)
{
    const TAjustesHoras a = AjustesHoras();
    return RedondearHoras(a.RedondeoEntradas, Valor, a.Cuantificacion);
}

double TMDPresencia::RedondearSalida(double Valor)
{
    const TAjustesHoras a = AjustesHoras();
    return RedondearHoras(a.RedondeoSalidas, Valor, a.Cuantificacion);
}

double TMDPresencia::RedondearIncidencia(double Valor)
{
    const TAjustesHoras a = AjustesHoras();
    return RedondearHoras(a.RedondeoIncidencias, Valor, a.Cuantificacion);
}

// Takes fractions of a day and returns hours. Start and end both at 0 mean that the schedule has
// no break.
double TMDPresencia::TiempoParada(double HoraInicioParada, double HoraFinalParada, const QString& TipoTurno,
                                  double HoraEntrada, double HoraSalida)
{
    const double inicio = HoraInicioParada;
    const double final = HoraFinalParada;
    if (inicio == 0 && final == 0)
        return 0;
    if (TipoTurno == QLatin1String("Nocturno") && HoraEntrada > HoraSalida) {
        // The stay crosses midnight. A break that crosses it too lies inside
        // the stay once it starts after the entry, wherever it ends.
        if (inicio > final)
            return inicio >= HoraEntrada ? HorasDeHora(final) + 24 - HorasDeHora(inicio) : 0.0;
        // A break on one side of midnight must lie wholly before the exit or wholly after the
        // entry; in a stay 22:00–06:00, 02:00–02:30 counts half an hour.
        const bool antesDeLaEntrada = inicio < HoraSalida && final < HoraSalida;
        const bool despuesDeLaEntrada = inicio > HoraEntrada && final > HoraEntrada;
        return antesDeLaEntrada || despuesDeLaEntrada ? HorasDeHora(final) - HorasDeHora(inicio) : 0.0;
    }
    // A break counts in full or not at all: leaving at 13:30 during a break 13:00–14:00 gives 0.
    return inicio >= HoraEntrada && final <= HoraSalida ? HorasDeHora(final) - HorasDeHora(inicio) : 0.0;
}
