#pragma once
// Values read back from either engine as numbers and dates: a column comes
// back as the engine's own type, or as text (SQLite keeps dates as ISO text).
#include <QDateTime>
#include <QTime>
#include <QVariant>

namespace fw::db {

// Null, empty or unreadable gives 0.
inline double NumeroDeValor(const QVariant& Valor)
{
    if (!Valor.isValid() || Valor.isNull())
        return 0;
    bool ok = false;
    const double n = Valor.toDouble(&ok);
    return ok ? n : 0;
}

// Null or not a date gives the empty (invalid) date.
inline QDateTime FechaDeValor(const QVariant& Valor)
{
    if (!Valor.isValid() || Valor.isNull())
        return QDateTime();
    if (Valor.typeId() == QMetaType::QDateTime)
        return Valor.toDateTime();
    if (Valor.typeId() == QMetaType::QDate)
        return QDateTime(Valor.toDate(), QTime(0, 0));
    const QDateTime f = QDateTime::fromString(Valor.toString().left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (f.isValid())
        return f;
    const QDate d = QDate::fromString(Valor.toString().left(10), QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
}

// A time of day in any of the engines' forms (a time, a date and time, or
// their ISO text); null or not a time gives the empty (invalid) time.
QTime HoraDeValor(const QVariant& Valor);

enum class TColumnKind;
// The value a row's insert writes for a field of kind Tipo: an empty text
// field the empty text, an empty number 0; empty dates stay null (the empty
// date is null in the database).
QVariant ValorNeutroEscritura(const QVariant& Valor, TColumnKind Tipo);

} // namespace fw::db
