#include "platform/db/PlanesTransaccion.h"

#include "platform/db/DbConnection.h"

namespace fw::db {

bool PlanificarPorValoresEnTransaccion(TDbConnection& c)
{
    if (!c.InTransaction())
        return false;
    if (c.Engine() != TDbEngine::PostgreSQL)
        return true;
    // Under the statement's own savepoint, whose release hands the LOCAL
    // setting to the level that asked.
    return c.Exec(QStringLiteral("SET LOCAL plan_cache_mode = force_custom_plan")).Ok();
}

} // namespace fw::db
