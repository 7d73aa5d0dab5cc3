// The statistics engine's answers to the hooks of the database access.
#pragma once

namespace StatisticsHooks {

// Registers with the connection pool: the check of every new connection's
// cache tables, the cache as the maintenance operations clear and merge it,
// and what the engine keeps per active database (its catalogue answers and
// the cache tables' fields).
void registerHooks();

} // namespace StatisticsHooks
