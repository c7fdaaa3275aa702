// The fiscal calendar: the fiscal year of a date, its first and last day,
// relative months (1 is the year's first month) and calendar months, and
// whether a tax period may still be declared.
#include "accounting/TMDContabilidad.h"

#include "helpers/FuncionesGenerales.h"
#include "platform/db/DbConnection.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace tmdContabilidadCalendario {

// The regime whose returns are monthly; any other is quarterly.
const char* const kRegimenMensual = "IVA Normal Mensual";

QDateTime Medianoche(const QDate& Dia)
{
    return Dia.isValid() ? QDateTime(Dia, QTime(0, 0)) : QDateTime();
}

QDate UltimoDiaMes(int Anio, int Mes)
{
    const QDate primero(Anio, Mes, 1);
    return primero.addDays(primero.daysInMonth() - 1);
}

} // namespace tmdContabilidadCalendario

using namespace tmdContabilidadCalendario;

// A module whose parameters could not be read counts years from January.
static int MesInicio(int Mes)
{
    return Mes >= 1 && Mes <= 12 ? Mes : 1;
}

int TMDContabilidad::GetEjercicio(const QDateTime& Fecha) const
{
    return Fecha.isValid() ? fw::funciones::EjercicioDeFecha(Fecha.date(), MesInicio(fMesInicioEjercicio)) : 0;
}

QDateTime TMDContabilidad::GetFechaInicioEjercicio(int Ejercicio) const
{
    return Medianoche(QDate(Ejercicio, MesInicio(fMesInicioEjercicio), 1));
}

QDateTime TMDContabilidad::GetFechaInicioEjercicio(const QDateTime& Fecha) const
{
    return Fecha.isValid() ? GetFechaInicioEjercicio(GetEjercicio(Fecha)) : QDateTime();
}

QDateTime TMDContabilidad::GetFechaFinEjercicio(int Ejercicio) const
{
    const int m = MesInicio(fMesInicioEjercicio);
    return m == 1 ? Medianoche(QDate(Ejercicio, 12, 31)) : Medianoche(UltimoDiaMes(Ejercicio + 1, m - 1));
}

QDateTime TMDContabilidad::GetFechaFinEjercicio(const QDateTime& Fecha) const
{
    return Fecha.isValid() ? GetFechaFinEjercicio(GetEjercicio(Fecha)) : QDateTime();
}

int TMDContabilidad::GetMesReal(int MesRelativo) const
{
    const int t = MesInicio(fMesInicioEjercicio) + MesRelativo - 1;
    return t > 12 ? t - 12 : t;
}

int TMDContabilidad::GetMesRelativo(int MesReal) const
{
    const int r = MesReal - MesInicio(fMesInicioEjercicio) + 1;
    return r > 0 ? r : r + 12;
}

int TMDContabilidad::GetMesRelativo(const QDateTime& Fecha) const
{
    return Fecha.isValid() ? GetMesRelativo(Fecha.date().month()) : 0;
}

QDateTime TMDContabilidad::GetFechaReal(int Ejercicio, int MesRelativo, const QString& Condicion) const
{
    const int mes = GetMesReal(MesRelativo);
    const int anio = MesInicio(fMesInicioEjercicio) + MesRelativo - 1 > 12 ? Ejercicio + 1 : Ejercicio;
    if (mes < 1 || mes > 12)
        return {};
    return Condicion == QLatin1String("Desde") ? Medianoche(QDate(anio, mes, 1)) : Medianoche(UltimoDiaMes(anio, mes));
}

void TMDContabilidad::GetDesdeHastaFechaReal(int Ejercicio, int DesdeMesRelativo, int HastaMesRelativo,
                                             QDateTime& DesdeFecha, QDateTime& HastaFecha) const
{
    DesdeFecha = GetFechaReal(Ejercicio, DesdeMesRelativo, QStringLiteral("Desde"));
    HastaFecha = GetFechaReal(Ejercicio, HastaMesRelativo, QStringLiteral("Hasta"));
}

bool TMDContabilidad::EsGrupo(const QString& CodigoCuenta) const
{
    return CodigoCuenta.size() < fDigitosCuentas;
}

bool TMDContabilidad::EsCeroContable(double Valor)
{
    // A hair of tolerance, so that a stored 0.005 (never exact in binary)
    // still reads as half a cent.
    return std::fabs(Valor) <= 0.005 + 1e-9;
}

QDate TMDContabilidad::PrimerDiaLaborable(const QDate& Fecha)
{
    if (!Fecha.isValid())
        return {};
    QSet<QDate> festivos;
    if (fw::db::TDbConnection* c = Conexion()) {
        const QString texto =
            c->Scalar(QStringLiteral("SELECT CalendarioDiasFestivos FROM PARAGENE ORDER BY IdRegistro")
                      + c->Dialect().LimitClause(1))
                .toString();
        static const QRegularExpression saltos(QStringLiteral("[\r\n]+"));
        for (const QString& linea : texto.split(saltos, Qt::SkipEmptyParts)) {
            const QString t = linea.trimmed();
            for (const QString& formato : {QStringLiteral("dd/MM/yyyy"), QStringLiteral("d/M/yyyy"),
                                           QStringLiteral("yyyy-MM-dd")}) {
                const QDate d = QDate::fromString(t, formato);
                if (d.isValid()) {
                    festivos.insert(d);
                    break;
                }
            }
        }
    }
    QDate d = Fecha;
    // A year of holidays cannot hide every working day.
    for (int i = 0; i < 400; ++i, d = d.addDays(1))
        if (d.dayOfWeek() <= 5 && !festivos.contains(d))
            return d;
    return Fecha;
}

bool TMDContabilidad::EsPeriodoImpositivoValido(const QString& Periodo)
{
    return EsPeriodoImpositivoValido(Periodo, Hoy().date());
}

bool TMDContabilidad::EsPeriodoImpositivoValido(const QString& Periodo, const QDate& Hoy)
{
    const int barra = Periodo.indexOf(QLatin1Char('/'));
    if (barra < 0 || !Hoy.isValid())
        return false;
    const QString textoAnio = Periodo.left(barra);
    const QString textoMes = Periodo.mid(barra + 1);
    bool okAnio = false, okMes = false;
    const int a = textoAnio.toInt(&okAnio);
    const int p = textoMes.toInt(&okMes);
    if (!okAnio || !okMes || textoAnio.size() != 4 || textoMes.size() != 2 || p < 0 || p > 12)
        return false;

    int diaCorte = 15;
    QString regimen;
    if (fw::db::TDbConnection* c = Conexion())
        c->ReadRows(QStringLiteral("SELECT DiaCortePeriodoImpositivo, RegimenIva FROM PARACONT ORDER BY IdRegistro")
                        + c->Dialect().LimitClause(1),
                    {}, 2, [&](const QVariant* v) {
                        diaCorte = v[0].toInt();
                        regimen = v[1].toString().trimmed();
                    });
    if (diaCorte < 1 || diaCorte > 30)
        diaCorte = 15;
    // The cut-off day of this month; February's never beyond its last day.
    const QDate corte(Hoy.year(), Hoy.month(), std::min(diaCorte, Hoy.daysInMonth()));
    // Before the cut-off, the period before is still open; on a cut-off that
    // is no working day, up to the first working day after it.
    const auto antesDelCorte = [&]() {
        if (Hoy < corte)
            return true;
        const QDate laborable = PrimerDiaLaborable(corte);
        if (Hoy == corte && laborable == corte)
            return true;
        return Hoy < laborable;
    };

    const int m = Hoy.month();
    if (regimen == QLatin1String(kRegimenMensual)) {
        // A past year's month is closed, but for December in January.
        if (p == 12 && m == 1 && a == Hoy.year() - 1)
            return antesDelCorte();
        if (a < Hoy.year())
            return false;
        if (p < m - 1)
            return false;
        if (p == m - 1)
            return antesDelCorte();
        return true;
    }
    const int q = p <= 3 ? 3 : p <= 6 ? 6 : p <= 9 ? 9 : 12;
    if (a == Hoy.year() && q - 2 <= m && m <= q)
        return true;
    if (a == Hoy.year() && m > q)
        return antesDelCorte();
    // In January, last year's fourth quarter.
    if (q == 12 && m == 1 && a == Hoy.year() - 1)
        return antesDelCorte();
    return false;
}
