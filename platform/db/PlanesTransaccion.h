#pragma once
// How the server plans the statements of one transaction.
namespace fw::db {

class TDbConnection;

// For the rest of the open transaction of c (or until the level that asked
// is rolled back), every statement is planned for the values it runs with,
// never once for any values: for a transaction that writes many rows into
// tables its kept statements first met nearly empty, where a plan made then
// (a sequential scan) would stay while the transaction fills them.
// PostgreSQL: plan_cache_mode set LOCAL; SQLite plans a kept statement when
// it is prepared, on the table's indexes: nothing to do. False outside a
// transaction or when the setting fails (c's LastError says why).
bool PlanificarPorValoresEnTransaccion(TDbConnection& c);

} // namespace fw::db
