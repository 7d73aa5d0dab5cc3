// The system bell of the controls, through one hook: the windows ring it to
// refuse an action (a second dialog, a move past the end, a click beside the
// rows); tests put a counter in its place.
#pragma once

#include <functional>

void vlxBell();
// Replaces the bell; an empty function restores the system bell.
void vlxSetBellHook(std::function<void()> hook);
