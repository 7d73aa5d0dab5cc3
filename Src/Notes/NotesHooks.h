// The notes' answers to the hooks of the query engine.
#pragma once

namespace NotesHooks {

// Registers the rating icons' descriptions with the query engine.
void registerHooks();

} // namespace NotesHooks
