// Where the GUI thread is while a tick of the gap timer is late. With
// VL_GAP_STACKS=<ms> in the environment, a watchdog thread signals the GUI
// thread every 5 ms while a tick is overdue; the signal handler records the
// thread's stack. After each figure the stacks of the stretches that grew
// longer than <ms> are printed, one block per stretch, each distinct stack
// once with the number of samples that hit it. Without the variable nothing
// runs.
#pragma once

namespace gapstacks {

// Arms the watchdog from the GUI thread (again after a report); a no-op
// without VL_GAP_STACKS.
void start();
// A tick of the gap timer (GUI thread).
void tick();
// Disarms the watchdog, prints the stacks recorded since start and forgets
// them.
void report(const char* what);
// Stops the watchdog thread.
void stop();

} // namespace gapstacks
