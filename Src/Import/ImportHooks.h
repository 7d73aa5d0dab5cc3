// The import's answers to the hooks of the lower layers.
#pragma once

namespace ImportHooks {

// Registers the import state with the connection pool.
void registerHooks();

} // namespace ImportHooks
