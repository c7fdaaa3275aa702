// The forecast facts of many plan operations read at once. The board
// steps the due dates of every operation of every equipment across up to
// a year: asking the routines one due date at a time would run tens of
// statements per step. Here each fact is read for the whole range of
// equipment in one grouped statement, and the rules applied in memory are
// the very ones of the single routines (AcumuladoUsoEquipo,
// PrimeraFechaUso, UltimaFechaUso, FechaUltimaRealizacion,
// PuntoUltimaRealizacion), so that both always answer alike.
#include "maintenance/TMDMantenimiento.h"

#include "data/TModuloDatos.h"
#include "platform/format/Regional.h"

#include <QHash>

using namespace mantenimiento;

namespace tmdMantenimientoPlan {

// Keys compare as the database compares texts: without regard to case.
QString ClavePlan(const QString& Texto)
{
    return Texto.trimmed().toCaseFolded();
}

QString ClavePlan(const QString& A, const QString& B)
{
    return ClavePlan(A) + QLatin1Char('\x1f') + ClavePlan(B);
}

QDateTime FechaPlan(const QVariant& Valor)
{
    if (Valor.isNull() || Valor.typeId() != QMetaType::QDateTime)
        return QDateTime();
    const QDateTime f = Valor.toDateTime();
    return fw::EsFechaVacia(f) ? QDateTime() : f;
}

double NumeroPlan(const QVariant& Valor)
{
    bool ok = false;
    const double n = Valor.isNull() ? 0 : Valor.toDouble(&ok);
    return ok ? n : 0;
}

QDateTime AntesPlan(const QDateTime& A, const QDateTime& B)
{
    if (fw::EsFechaVacia(A))
        return B;
    if (fw::EsFechaVacia(B))
        return A;
    return B < A ? B : A;
}

QDateTime DespuesPlan(const QDateTime& A, const QDateTime& B)
{
    if (fw::EsFechaVacia(A))
        return B;
    if (fw::EsFechaVacia(B))
        return A;
    return B > A ? B : A;
}

// " AND Campo >= ? AND Campo <= ?" for the bounds given.
QString RangoPlan(const QString& Campo, const QString& Desde, const QString& Hasta, QVariantList& Valores)
{
    QString condicion;
    if (!Desde.isEmpty()) {
        condicion += QStringLiteral(" AND ") + Campo + QStringLiteral(" >= ?");
        Valores << Desde;
    }
    if (!Hasta.isEmpty()) {
        condicion += QStringLiteral(" AND ") + Campo + QStringLiteral(" <= ?");
        Valores << Hasta;
    }
    return condicion;
}

struct TEquipoPlan {
    QDateTime FechaAlta;
    QString CodigoProceso;
    QDateTime PrimerUso; // usage reports, any unit
    QDateTime UltimoUso;
    QDateTime PrimeraFechaUso;
    QDateTime UltimaFechaUso;
};

struct TProcesoPlan {
    QDateTime Primera; // reports after 1 January 1900
    QDateTime Ultima; // reports up to today
    double Horas = 0; // up to today
    double Piezas = 0;
};

struct TRealizacionPlan {
    QDateTime Fecha;
    double Punto = 0;
};

} // namespace tmdMantenimientoPlan

QDateTime TSituacionOperacionPlan::InicioPorDefecto() const
{
    return FechaUltimaRealizacion;
}

QDateTime TSituacionOperacionPlan::FechaPrevista(const QDateTime& Desde) const
{
    TDatosPrevision datos = Prevision;
    datos.Inicio = fw::EsFechaVacia(Desde) ? InicioPorDefecto() : Desde;
    return mantenimiento::FechaPrevista(datos);
}

bool TSituacionOperacionPlan::Vencida() const
{
    return EstaVencida(Prevision.UsoAcumulado, Prevision.Periodicidad, Prevision.PuntoUltimaRealizacion);
}

QList<TSituacionOperacionPlan> TMDMantenimiento::SituacionPlanEquipos(const QString& DesdeEquipo,
                                                                      const QString& HastaEquipo)
{
    QList<TSituacionOperacionPlan> situacion;
    SituacionPlanEquipos(DesdeEquipo, HastaEquipo,
                         [&](const TSituacionOperacionPlan& Operacion) { situacion.append(Operacion); });
    return situacion;
}

bool TMDMantenimiento::SituacionPlanEquipos(
    const QString& DesdeEquipo, const QString& HastaEquipo,
    const std::function<void(const TSituacionOperacionPlan& Operacion)>& Operacion)
{
    const QDateTime hoy = Hoy();
    const int decimales = DecimalesPuntos();

    // The facts of every equipment of the range are read first and kept by
    // equipment; the plan operations come last, each computed and handed on
    // as its row is read, so that the plan itself is never held.
    QVariantList valores;
    const QString rango =
        tmdMantenimientoPlan::RangoPlan(QStringLiteral("CodigoEquipo"), DesdeEquipo, HastaEquipo, valores);

    // The equipment: date of entry and process.
    QHash<QString, tmdMantenimientoPlan::TEquipoPlan> equipos;
    RecorrerFilas(QStringLiteral("SELECT CodigoEquipo, FechaAlta, CodigoProceso FROM EQUIPO WHERE 1 = 1") + rango,
                  valores, [&](const QVariant* f) {
                      tmdMantenimientoPlan::TEquipoPlan& e = equipos[tmdMantenimientoPlan::ClavePlan(f[0].toString())];
                      e.FechaAlta = tmdMantenimientoPlan::FechaPlan(f[1]);
                      e.CodigoProceso = f[2].toString().trimmed();
                  });

    // Usage reports per equipment and unit: first and last date, and the
    // use up to today (every report number).
    QHash<QString, double> usoUnidad;
    {
        QVariantList v{hoy, hoy, 999999999};
        v << valores;
        RecorrerFilas(QStringLiteral("SELECT CodigoEquipo, UnidadMedida, MIN(Fecha) AS Primera, MAX(Fecha) AS Ultima, "
                                     "SUM(CASE WHEN Fecha < ? OR (Fecha = ? AND NumeroParte <= ?) "
                                     "THEN Cantidad ELSE 0 END) AS Uso FROM PMUSOEQ WHERE 1 = 1")
                          + rango + QStringLiteral(" GROUP BY CodigoEquipo, UnidadMedida"),
                      v, [&](const QVariant* f) {
                          const QString equipo = f[0].toString();
                          tmdMantenimientoPlan::TEquipoPlan& e = equipos[tmdMantenimientoPlan::ClavePlan(equipo)];
                          e.PrimerUso =
                              tmdMantenimientoPlan::AntesPlan(e.PrimerUso, tmdMantenimientoPlan::FechaPlan(f[2]));
                          e.UltimoUso =
                              tmdMantenimientoPlan::DespuesPlan(e.UltimoUso, tmdMantenimientoPlan::FechaPlan(f[3]));
                          usoUnidad[tmdMantenimientoPlan::ClavePlan(equipo, f[1].toString())] +=
                              tmdMantenimientoPlan::NumeroPlan(f[4]);
                      });
    }

    // Production and work-order reports of the processes of the range.
    QHash<QString, tmdMantenimientoPlan::TProcesoPlan> produccion, fabricacion;
    struct TFuenteProceso {
        const char* Tabla;
        const char* Horas;
        const char* Piezas;
        QHash<QString, tmdMantenimientoPlan::TProcesoPlan>* Destino;
    };
    const TFuenteProceso fuentes[] = {
        {"PARTE", "TiempoEjecucion", "CantidadTerminada + CantidadDefectuosas + CantidadRecuperable", &produccion},
        {"PARTEF", "Tiempo", "CantidadRealizada + CantidadDefectuosas", &fabricacion}};
    for (const TFuenteProceso& fuente : fuentes) {
        QVariantList v{QDateTime(QDate(1900, 1, 1), QTime(0, 0)), hoy, hoy, hoy};
        v << valores;
        const QString sql =
            QStringLiteral("SELECT CodigoProceso, MIN(CASE WHEN Fecha > ? THEN Fecha END) AS Primera, "
                           "MAX(CASE WHEN Fecha <= ? THEN Fecha END) AS Ultima, "
                           "SUM(CASE WHEN Fecha <= ? THEN %2 ELSE 0 END) AS Horas, "
                           "SUM(CASE WHEN Fecha <= ? THEN %3 ELSE 0 END) AS Piezas FROM %1 "
                           "WHERE CodigoProceso IN (SELECT CodigoProceso FROM EQUIPO WHERE CodigoProceso <> ''%4) "
                           "GROUP BY CodigoProceso")
                .arg(QLatin1String(fuente.Tabla), QLatin1String(fuente.Horas), QLatin1String(fuente.Piezas), rango);
        RecorrerFilas(sql, v, [&](const QVariant* f) {
            tmdMantenimientoPlan::TProcesoPlan& p = (*fuente.Destino)[tmdMantenimientoPlan::ClavePlan(f[0].toString())];
            p.Primera = tmdMantenimientoPlan::FechaPlan(f[1]);
            p.Ultima = tmdMantenimientoPlan::FechaPlan(f[2]);
            p.Horas = tmdMantenimientoPlan::NumeroPlan(f[3]);
            p.Piezas = tmdMantenimientoPlan::NumeroPlan(f[4]);
        });
    }

    // The latest preventive report of each operation.
    QHash<QString, tmdMantenimientoPlan::TRealizacionPlan> realizaciones;
    {
        QVariantList v{kPreventivo};
        v << valores;
        RecorrerFilas(
            QStringLiteral("SELECT CodigoEquipo, NumeroOperacion, Fecha, PuntoRealizacion FROM ("
                           "SELECT CodigoEquipo, NumeroOperacion, Fecha, PuntoRealizacion, ROW_NUMBER() "
                           "OVER (PARTITION BY CodigoEquipo, NumeroOperacion ORDER BY Fecha DESC, "
                           "NumeroParte DESC) AS Orden FROM PMPARTEO WHERE TipoMantenimiento = ?")
                + rango + QStringLiteral(") U WHERE Orden = 1"),
            v, [&](const QVariant* f) {
                tmdMantenimientoPlan::TRealizacionPlan& r =
                    realizaciones[tmdMantenimientoPlan::ClavePlan(f[0].toString(), QString::number(f[1].toLongLong()))];
                r.Fecha = tmdMantenimientoPlan::FechaPlan(f[2]);
                r.Punto = tmdMantenimientoPlan::NumeroPlan(f[3]);
            });
    }

    // The first and last dates of use of each equipment, by the rules of
    // PrimeraFechaUso and UltimaFechaUso.
    for (tmdMantenimientoPlan::TEquipoPlan& e : equipos) {
        e.PrimeraFechaUso = fw::EsFechaVacia(e.FechaAlta) ? e.PrimerUso : e.FechaAlta;
        e.UltimaFechaUso = fw::EsFechaVacia(e.UltimoUso) ? e.FechaAlta : e.UltimoUso;
        if (e.CodigoProceso.isEmpty())
            continue;
        const QString proceso = tmdMantenimientoPlan::ClavePlan(e.CodigoProceso);
        for (const QHash<QString, tmdMantenimientoPlan::TProcesoPlan>* fuente : {&produccion, &fabricacion}) {
            const tmdMantenimientoPlan::TProcesoPlan p = fuente->value(proceso);
            if (!fw::EsFechaVacia(e.PrimeraFechaUso))
                e.PrimeraFechaUso = tmdMantenimientoPlan::AntesPlan(e.PrimeraFechaUso, p.Primera);
            e.UltimaFechaUso = tmdMantenimientoPlan::DespuesPlan(e.UltimaFechaUso, p.Ultima);
        }
    }

    // The plan operations of the range.
    const tmdMantenimientoPlan::TEquipoPlan sinEquipo;
    const tmdMantenimientoPlan::TRealizacionPlan sinRealizacion;
    TSituacionOperacionPlan s;
    auto operacion = [&](const QVariant* f) {
        s = TSituacionOperacionPlan();
        s.CodigoEquipo = f[0].toString();
        s.NumeroOperacion = f[1].toInt();
        s.CodigoOperacion = f[2].toString();
        s.Descripcion = f[3].toString();
        const auto equipo = equipos.constFind(tmdMantenimientoPlan::ClavePlan(s.CodigoEquipo));
        const tmdMantenimientoPlan::TEquipoPlan& e = equipo == equipos.constEnd() ? sinEquipo : *equipo;
        const auto realizacion = realizaciones.constFind(
            tmdMantenimientoPlan::ClavePlan(s.CodigoEquipo, QString::number(s.NumeroOperacion)));
        const tmdMantenimientoPlan::TRealizacionPlan& r =
            realizacion == realizaciones.constEnd() ? sinRealizacion : *realizacion;
        s.FechaUltimaRealizacion = fw::EsFechaVacia(r.Fecha) ? e.PrimeraFechaUso : r.Fecha;

        TDatosPrevision& d = s.Prevision;
        d.Unidad = f[5].toString();
        d.Periodicidad = tmdMantenimientoPlan::NumeroPlan(f[4]);
        d.PrimeraFechaUso = e.PrimeraFechaUso;
        d.UltimaFechaUso = e.UltimaFechaUso;
        d.Hoy = hoy;
        d.Inicio = s.InicioPorDefecto();

        // The use up to today, as AcumuladoUsoEquipo counts it.
        double uso = usoUnidad.value(tmdMantenimientoPlan::ClavePlan(s.CodigoEquipo, d.Unidad));
        if (uso == 0 && EsUnidadCalendario(d.Unidad))
            uso = PuntoCalendario(d.Unidad, hoy, e.PrimeraFechaUso, decimales);
        if ((d.Unidad == kHoras || d.Unidad == kPiezas) && !e.CodigoProceso.isEmpty()) {
            for (const QHash<QString, tmdMantenimientoPlan::TProcesoPlan>* fuente : {&produccion, &fabricacion}) {
                const tmdMantenimientoPlan::TProcesoPlan p =
                    fuente->value(tmdMantenimientoPlan::ClavePlan(e.CodigoProceso));
                uso += d.Unidad == kHoras ? p.Horas : p.Piezas;
            }
        }
        d.UsoAcumulado = uso;
        // The point of the last realisation, as PuntoUltimaRealizacion
        // reads it.
        d.PuntoUltimaRealizacion = EsUnidadCalendario(d.Unidad) ? PuntoCalendario(d.Unidad, s.FechaUltimaRealizacion,
                                                                                  e.PrimeraFechaUso, decimales)
                                                                : r.Punto;
        Operacion(s);
    };
    return RecorrerFilas(QStringLiteral("SELECT CodigoEquipo, NumeroOperacion, CodigoOperacion, Descripcion, "
                                        "Periodicidad, UnidadPeriodicidad FROM PMEQUIPO WHERE 1 = 1")
                             + rango + QStringLiteral(" ORDER BY CodigoEquipo, NumeroOperacion"),
                         valores, operacion);
}
