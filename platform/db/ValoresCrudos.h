#pragma once
// Values as ReadRawRows hands them, read as numbers and texts without a
// QVariant made of each: for readers of thousands of rows.
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"

#include <QString>

namespace fw::db {

// Null, empty or not a number gives 0.
inline double NumeroDeValorCrudo(const TRawValue& V)
{
    switch (V.Kind) {
    case TRawValue::TKind::Null:
        return 0;
    case TRawValue::TKind::Integer:
        return static_cast<double>(V.Integer);
    case TRawValue::TKind::Real:
        return V.Real;
    case TRawValue::TKind::Text:
        return NumeroDeValor(QString::fromUtf8(V.Text, V.Bytes));
    case TRawValue::TKind::Other:
        break;
    }
    return V.Value ? NumeroDeValor(*V.Value) : 0;
}

// Null gives the null string.
inline QString TextoDeValorCrudo(const TRawValue& V)
{
    switch (V.Kind) {
    case TRawValue::TKind::Null:
        return QString();
    case TRawValue::TKind::Integer:
        return QString::number(V.Integer);
    case TRawValue::TKind::Real:
        return QString::number(V.Real, 'g', 17);
    case TRawValue::TKind::Text:
        return QString::fromUtf8(V.Text, V.Bytes);
    case TRawValue::TKind::Other:
        break;
    }
    return V.Value ? V.Value->toString() : QString();
}

} // namespace fw::db
