#pragma once
// What the attendance units share when they read rows: the company's
// connection, and dates and times as the engines give them (a date, a date
// and time, a time, or their ISO text).
#include "data/ContextoDatos.h"
#include "data/TZRBDatabase.h"
#include "platform/db/DbConnection.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>
#include <QVariant>

#include <cmath>

namespace presenciaValores {

inline fw::db::TDbConnection* ConexionEmpresa()
{
    return ConexionEmpresaActiva();
}

// A time of day as a fraction of a day; null (or what does not read) is 0.
inline double FraccionValor(const QVariant& Valor)
{
    if (Valor.isNull() || !Valor.isValid())
        return 0;
    QTime t;
    if (Valor.typeId() == QMetaType::QTime)
        t = Valor.toTime();
    else if (Valor.typeId() == QMetaType::QDateTime)
        t = Valor.toDateTime().time();
    else {
        const QString s = Valor.toString().trimmed();
        t = QTime::fromString(s, Qt::ISODate);
        if (!t.isValid())
            t = QDateTime::fromString(s.left(19).replace(u' ', u'T'), Qt::ISODate).time();
    }
    return t.isValid() ? t.msecsSinceStartOfDay() / 86400000.0 : 0.0;
}

// The date of a date value; invalid when it does not read.
inline QDate FechaValor(const QVariant& Valor)
{
    if (Valor.typeId() == QMetaType::QDateTime)
        return Valor.toDateTime().date();
    if (Valor.typeId() == QMetaType::QDate)
        return Valor.toDate();
    return QDate::fromString(Valor.toString().trimmed().left(10), Qt::ISODate);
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
