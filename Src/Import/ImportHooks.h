// The import's answers to the hooks of the lower layers.
#pragma once

namespace ImportHooks {

// Registers the site registry and the import settings with the hand model,
// and the import state with the connection pool.
void registerHooks();

} // namespace ImportHooks
