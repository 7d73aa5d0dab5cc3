// The answers of the currencies and the tournament table types to the hooks
// of the lower layers.
#pragma once

namespace TournamentHooks {

// Registers the currency manager and the table type descriptions with the
// database access.
void registerHooks();

} // namespace TournamentHooks
