#pragma once
// What the attendance units share when they read rows: dates and times as
// the engines give them (a date, a date and time, a time, or their ISO text).
#include "data/ContextoDatos.h"
#include "data/TZRBDatabase.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>
#include <QVariant>

#include <cmath>

namespace presenciaValores {

// A time of day as a fraction of a day; null (or what does not read) is 0.
inline double FraccionValor(const QVariant& Valor)
{
    const QTime t = fw::db::HoraDeValor(Valor);
    return t.isValid() ? t.msecsSinceStartOfDay() / 86400000.0 : 0.0;
}

// The date of a date value; invalid when it does not read.
inline QDate FechaValor(const QVariant& Valor)
{
    return fw::db::FechaDeValor(Valor).date();
}

// A fraction of a day as the time a statement binds.
inline QTime HoraDeFraccion(double Fraccion)
{
    const double parte = Fraccion - std::floor(Fraccion);
    return QTime::fromMSecsSinceStartOfDay(int(std::llround(parte * 86400000.0) % 86400000));
}

// A clocking as the day's calculations read it.
struct TMarcajeDia {
    QDate Fecha;
    double Hora = 0;
    QString Tipo;
    int Incidencia = 0;
};

// The clockings a statement selects: Fecha, Hora, TipoMarcaje,
// CodigoIncidencia in that order.
inline QList<TMarcajeDia> MarcajesDia(fw::db::TDbConnection& c, const QString& Sentencia, const QVariantList& Valores)
{
    QList<TMarcajeDia> r;
    c.ReadRows(Sentencia, Valores, 4, [&](const QVariant* v) {
        r.append({FechaValor(v[0]), FraccionValor(v[1]), v[2].toString().trimmed(), v[3].toInt()});
    });
    return r;
}

} // namespace presenciaValores
