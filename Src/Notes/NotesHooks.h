// The notes' answers to the hooks of the lower layers and of the HUD link.
#pragma once

namespace NotesHooks {

// Registers the rating icons' descriptions with the query engine and the
// notes store with the HUD link (hand notes of "Mark hand for review", the
// players' notes on the HUD).
void registerHooks();

} // namespace NotesHooks
