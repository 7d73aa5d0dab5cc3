// The names of the two pipes of the HUD channel, one function for both
// programs. A name is the pipe's base name, the channel suffix and "." with
// the user id, so two users of one machine never meet on the same segment or
// semaphore. The suffix is empty for the installed programs; test runs and
// benchmarks give each process its own through the environment variable
// VL_HUD_CHANNEL (a launched HUD program inherits it) or setSuffix.
#pragma once

#include <wx/string.h>

namespace HudChannel {

// The environment variable that holds the suffix.
extern const char* const suffixVariable;

// Main program to HUD program.
wxString clientPipeName();
// HUD program to main program.
wxString serverPipeName();
// base + suffix + "." + user id.
wxString pipeName(const wxString& base);

// The suffix in use: the one set here, else the environment's.
wxString suffix();
// Sets the suffix of this process and exports it, so a HUD program started
// afterwards opens the same pipes. Call it before other threads run.
void setSuffix(const wxString& suffix);
// Sets the suffix of this process only (no environment change, so it is
// safe while other threads run): the HUD launcher hands it to the HUD
// program it starts.
void useSuffix(const wxString& suffix);
// A fresh random part for a channel name: 16 hex digits.
wxString randomPart();

} // namespace HudChannel
