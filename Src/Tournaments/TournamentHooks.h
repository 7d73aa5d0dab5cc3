// The answers of the currencies and the tournament table types to the hooks
// of the lower layers.
#pragma once

namespace TournamentHooks {

// Registers the currency manager and the table type descriptions with the
// database access, and tournament detection with the import.
void registerHooks();

} // namespace TournamentHooks
