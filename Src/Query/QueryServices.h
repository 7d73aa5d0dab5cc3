// What the query engine asks of higher layers, and its own answers to the
// hand model's hooks.
#pragma once

namespace QueryServices {

// Registers the query engine's answers to the hand model's hooks: a query's
// name and connection for the equity calculations.
void registerHooks();

} // namespace QueryServices
