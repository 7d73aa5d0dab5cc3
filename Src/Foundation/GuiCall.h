// Runs a function on the GUI thread and waits for it: at once when the
// caller is the GUI thread, otherwise through the main window's task queue.
// The wait is bounded: false when there is no main window to run it, or when
// it did not run within the time-out (it then never runs afterwards).
#pragma once

#include <functional>

// noMainWindow (when given) tells a refusal for want of a main window from a
// time-out.
bool vlxCallOnGuiThread(const std::function<void()>& fn, int timeoutMs, bool* noMainWindow = nullptr);
