#include "maintenance/PizarraPeriodos.h"

#include "common/services/SemanasCalendario.h"
#include "helpers/Fechas.h"
#include "platform/format/Regional.h"

#include <algorithm>
#include <charconv>
#include <iterator>

namespace pizarra {

namespace {

QDate DiaPizarra(const QDateTime& Fecha)
{
    return fw::EsFechaVacia(Fecha) ? fw::FechaCero().date() : Fecha.date();
}

QString FechaCortaPizarra(const QDate& Dia)
{
    return fw::FechaRegional(Dia);
}

} // namespace

QDateTime DesdeFechaAjustada(const QDateTime& DesdeFecha, TTipoPeriodo Tipo)
{
    if (Tipo != TTipoPeriodo::Semanas || Semana(DesdeFecha) != 53)
        return DesdeFecha;
    int ejercicio = 0;
    int semana = 0;
    EjercicioYSemana(ejercicio, semana, DesdeFecha);
    const int anio = DiaPizarra(DesdeFecha).year();
    // Only the first days of January belong to the week 53 of the year
    // before; those of late December are their own year's last week.
    if (ejercicio >= anio)
        return DesdeFecha;
    return FechaSemana(anio, 1, 1);
}

QString AbreviaturaMes(int Mes)
{
    QString nombre;
    NombreMes(Mes, nombre);
    return nombre.left(3);
}

QList<TColumnaPeriodo> ColumnasPeriodos(const QDateTime& DesdeFecha, TTipoPeriodo Tipo)
{
    QList<TColumnaPeriodo> columnas;
    columnas.reserve(kPeriodos);
    const QDate desde = DiaPizarra(DesdeFecha);
    // The week-numbering year, not the calendar year: 29 to 31 December may
    // be week 1 of the next year, and their columns are titled after it.
    int ejercicio = 0;
    int semana = 0;
    EjercicioYSemana(ejercicio, semana, DesdeFecha);
    for (int j = 1; j <= kPeriodos; ++j) {
        TColumnaPeriodo c;
        if (Tipo == TTipoPeriodo::Semanas) {
            if (semana > UltimaSemanaEjercicio(ejercicio)) {
                ++ejercicio;
                semana = 1;
            }
            const QDate jueves = FechaSemana(ejercicio, semana, 4).date();
            c.Semana = semana;
            c.Ejercicio = ejercicio;
            c.Titulo = QStringLiteral("S.") + QString::number(semana) + QStringLiteral(" (")
                       + AbreviaturaMes(jueves.month()) + u' '
                       + QStringLiteral("%1").arg(jueves.year() % 100, 2, 10, QLatin1Char('0')) + u')';
            ++semana;
        } else {
            c.Dia = desde.addDays(j - 1);
            c.Titulo = FechaCortaPizarra(c.Dia);
        }
        columnas.append(c);
    }
    return columnas;
}

// The first day the period columns count from: the from-date by days; by
// weeks the Monday of the from-date's ISO week, so that each column holds
// the Monday to Sunday of the week it is titled after (the first column
// only from the from-date on: what lies before it is "Anterior").
static QDate PrimerDiaPeriodos(const QDate& Desde, TTipoPeriodo Tipo)
{
    return Tipo == TTipoPeriodo::Dias ? Desde : Desde.addDays(1 - Desde.dayOfWeek());
}

int PeriodoFecha(const QDateTime& Fecha, const QDateTime& DesdeFecha, const QDateTime& HastaFecha, TTipoPeriodo Tipo)
{
    const QDate dia = DiaPizarra(Fecha);
    const QDate desde = DiaPizarra(DesdeFecha);
    if (dia < desde)
        return 0;
    if (dia > DiaPizarra(HastaFecha))
        return kPeriodos;
    const qint64 dias = PrimerDiaPeriodos(desde, Tipo).daysTo(dia);
    const qint64 columna = (Tipo == TTipoPeriodo::Dias ? dias : dias / 7) + 1;
    return int(std::min<qint64>(columna, kPeriodos));
}

bool DentroDePeriodos(const QDateTime& Fecha, const QDateTime& DesdeFecha, TTipoPeriodo Tipo)
{
    const qint64 dias = PrimerDiaPeriodos(DiaPizarra(DesdeFecha), Tipo).daysTo(DiaPizarra(Fecha));
    return dias < qint64(kPeriodos) * (Tipo == TTipoPeriodo::Dias ? 1 : 7);
}

// ---------------------------------------------------------------- cells

void TCeldaPizarra::Agregar(const QString& Letra, qint64 Numero)
{
    if (fLlena)
        return;
    char cifras[24];
    const auto fin = std::to_chars(std::begin(cifras), std::end(cifras), Numero).ptr;
    const QLatin1StringView numero(cifras, fin - cifras);
    const qsizetype longitud = fMarcas.size() + (fMarcas.isEmpty() ? 0 : 1) + Letra.size() + 1 + numero.size();
    if (longitud > kLongitudCelda) {
        fLlena = true;
        return;
    }
    if (!fMarcas.isEmpty())
        fMarcas += u';';
    fMarcas += Letra;
    fMarcas += u':';
    fMarcas += numero;
}

QString TCeldaPizarra::Texto() const
{
    if (!fLlena)
        return fMarcas;
    // Whole marks only, as many as leave room for the marker: the marks
    // kept end where a ";" of the joined text begins.
    qsizetype longitud = fMarcas.size();
    while (longitud > 0 && longitud + 1 + kMarcaCeldaLlena.size() > kLongitudCelda)
        longitud = std::max<qsizetype>(fMarcas.lastIndexOf(u';', longitud - 1), 0);
    if (longitud == 0)
        return kMarcaCeldaLlena;
    return fMarcas.left(longitud) + u';' + kMarcaCeldaLlena;
}

QList<TMarcaCelda> MarcasCelda(const QString& Texto)
{
    QList<TMarcaCelda> marcas;
    for (const QString& pieza : Texto.split(u';')) {
        if (pieza.isEmpty())
            break;
        const qsizetype dosPuntos = pieza.indexOf(u':');
        marcas.append(dosPuntos < 0 ? TMarcaCelda{pieza, QString()}
                                    : TMarcaCelda{pieza.left(dosPuntos), pieza.mid(dosPuntos + 1)});
    }
    return marcas;
}

QString LineaPeriodoDetalle(int Columna, const QDateTime& DesdeFecha, TTipoPeriodo Tipo,
                            const QList<TColumnaPeriodo>& Columnas)
{
    if (Columna <= 0)
        return QStringLiteral("Anterior al.......: ") + FechaCortaPizarra(DiaPizarra(DesdeFecha));
    if (Columna > Columnas.size())
        return QString();
    const TColumnaPeriodo& c = Columnas.at(Columna - 1);
    if (Tipo == TTipoPeriodo::Dias)
        return QStringLiteral("Día...............: ") + c.Titulo;
    // The week the column is titled after, in the year of that title: a
    // column past the year end is a week of the next year.
    const QDate lunes = FechaSemana(c.Ejercicio, c.Semana, 1).date();
    return QStringLiteral("Semana ") + QString::number(c.Semana)
           + (c.Semana < 10 ? QStringLiteral("..........:") : QStringLiteral(".........:")) + QStringLiteral(" del ")
           + FechaCortaPizarra(lunes) + QStringLiteral(" al ") + FechaCortaPizarra(lunes.addDays(6));
}

} // namespace pizarra
