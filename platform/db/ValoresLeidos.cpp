/*
 * Turns stored values into times of day through the dialect's conversion, and picks what to write
 * for an empty field by its column kind.
 */
#include "platform/db/ValoresLeidos.h"

#include "platform/db/Dialect.h"

#include <limits>

namespace fw::db {

QTime HoraDeValor(const QVariant& Valor)
{
    return TDialect::ValueOfKind(Valor, TColumnKind::Time).toTime();
}

QVariant ValorNeutroEscritura(const QVariant& Valor, TColumnKind Tipo)
{
    const bool nulo = !Valor.isValid() || Valor.isNull();
    switch (Tipo) {
    case TColumnKind::Text:
    case TColumnKind::Memo:
        return nulo ? QVariant(QStringLiteral("")) : Valor; // empty, not a null text
    case TColumnKind::Integer:
    case TColumnKind::SmallInt:
    case TColumnKind::BigInt:
        return nulo ? QVariant(0) : Valor;
    case TColumnKind::Float:
    case TColumnKind::Decimal:
        // Positive infinity is written as 0.0 as well; other values that are not null pass with
        // their own type.
        return nulo || Valor.toDouble() == std::numeric_limits<double>::infinity() ? QVariant(0.0) : Valor;
    default:
        return Valor;
    }
}

} // namespace fw::db
