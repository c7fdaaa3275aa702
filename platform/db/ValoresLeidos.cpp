#include "platform/db/ValoresLeidos.h"

#include "platform/db/Dialect.h"

namespace fw::db {

QTime HoraDeValor(const QVariant& Valor)
{
    return TDialect::ValueOfKind(Valor, TColumnKind::Time).toTime();
}

} // namespace fw::db
