// Standard times and activities: the time of a standard operation at its
// highest activity, the share of its planned time that represents, a time
// at the standard activity brought to another activity, and the activity a
// process centre works at.
#include "production/TMDProduccion.h"

#include "helpers/Numeros.h"
#include "helpers/Redondeo.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"

#include <cmath>

namespace tmdProduccionTiempos {

// Converts times between working activities, with the standard activity from the production
// parameters as the common reference. TiempoMaximoOperacion brings a standard operation to its
// highest activity, and ActividadMaximaCosto expresses that time as a percentage of the planned
// one. GetTiempoSegunActividad does the conversion for a given activity, which GetActividadCentro
// can supply. Divisions by zero are not checked beforehand in the scaling formulas: this function
// turns their infinite or undefined results into 0 before rounding.
double Finito(double Valor)
{
    return std::isfinite(Valor) ? Valor : 0;
}

} // namespace tmdProduccionTiempos

using namespace tmdProduccionTiempos;

double TMDProduccion::ActividadStandard()
{
    return fw::db::NumeroDeValor(ParametroProduccion(QStringLiteral("ActividadStandard")));
}

double TMDProduccion::TiempoMaximoOperacion(const QString& CodigoOperacion)
{
    if (EsRutinaRedefinida(QStringLiteral("TiempoMaximoOperacion"))) {
        // A routine marked as redefined without a hook gives 0; the standard calculation is not
        // used in its place.
        const auto& gancho = MDProduccionExt().TiempoMaximoOperacion;
        return gancho ? gancho(CodigoOperacion) : 0;
    }
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return 0;
    bool hay = false;
    QString unidad;
    double base = 0, maxima = 0;
    c->ReadRows(QStringLiteral("SELECT UnidadTiempo, TiempoBase, ActividadMaxima FROM CODIGOOP WHERE Codigo = ?"),
                {CodigoOperacion}, 3, [&](const QVariant* v) {
                    hay = true;
                    unidad = v[0].toString().trimmed();
                    base = fw::db::NumeroDeValor(v[1]);
                    maxima = fw::db::NumeroDeValor(v[2]);
                });
    if (!hay)
        return 0;
    // With standard 100 and maximum 130, a rate of 50 "P/Hora" becomes 50 * 130 / 100 = 65, while
    // a base time of 2 becomes 2 * 100 / 130 = 1.54.
    const double standard = ActividadStandard();
    // A rate grows with the activity; a time per unit shrinks with it.
    const double tiempo = unidad == QLatin1String("P/Hora") ? base * maxima / standard : base * standard / maxima;
    return RedondearDecimales(2, Finito(tiempo));
}

double TMDProduccion::ActividadMaximaCosto(const QString& CodigoOperacion)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return 0;
    const double prevista = fw::db::NumeroDeValor(
        c->Scalar(QStringLiteral("SELECT TiempoEjecucionPrev FROM CODIGOOP WHERE Codigo = ?"), {CodigoOperacion}));
    // Without a planned time there is nothing to compare with, so the share is 0.
    if (prevista == 0)
        return 0;
    // A time of 1.54 against a planned 2 gives 1.54 * 100 / 2 = 77, rounded to a whole number.
    return RedondearDecimales(0, Finito(TiempoMaximoOperacion(CodigoOperacion) * 100 / prevista));
}

double TMDProduccion::GetTiempoSegunActividad(double Tiempo, double Actividad)
{
    // Activity 0 means not stated, and the time is returned unchanged and unrounded.
    if (Actividad == 0)
        return Tiempo;
    // With standard 100, a time of 10 at activity 125 becomes 100 * 10 / 125 = 8.
    return RedondearDecimales(4, Finito(ActividadStandard() * Tiempo / Actividad));
}

// CfgActividad is either a rule, by calendar or by centre, or the activity itself written as a
// number.
double TMDProduccion::GetActividadCentro(const QString& CodigoProceso, const QString& CfgActividad,
                                         const QDateTime& Fecha)
{
    fw::db::TDbConnection* c = Conexion();
    double actividad = 0;
    if (CfgActividad == QLatin1String("S/Calendario")) {
        // 30/12/1899 is day zero of Delphi-style dates, so that day and earlier ones count as no
        // date.
        if (c && Fecha.isValid() && Fecha.date() > QDate(1899, 12, 30))
            actividad = fw::db::NumeroDeValor(
                c->Scalar(QStringLiteral("SELECT Actividad FROM CALENPRO WHERE CodigoProceso = ? AND Fecha = ? "
                                         "ORDER BY CodigoCalendario LIMIT 1"),
                          {CodigoProceso, QDateTime(Fecha.date(), QTime(0, 0))}));
    } else if (CfgActividad == QLatin1String("S/Centro")) {
        if (c)
            actividad = fw::db::NumeroDeValor(
                c->Scalar(QStringLiteral("SELECT Actividad FROM PROCESO WHERE Codigo = ?"), {CodigoProceso}));
        if (actividad == 0)
            actividad = TextoAFloat(CfgActividad, QString());
    } else {
        // A fixed activity written in place of the rule.
        actividad = TextoAFloat(CfgActividad, QString());
    }
    // Whichever way was taken, 0 means no activity was found and becomes 100, so callers can
    // divide by the result.
    return actividad == 0 ? 100 : actividad;
}
