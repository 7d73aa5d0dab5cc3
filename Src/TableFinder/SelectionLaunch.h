#pragma once

// Starting a poker site's client from a launch entry: the command names one
// program file and carries no arguments. A Windows client (".exe") runs
// under wine when wine is on PATH. Never through a shell.

#include <wx/string.h>

#include <string>
#include <vector>

namespace selection {

// The argument vector for the command; false when it cannot be started
// (no such file, a folder, an .exe without wine, a file that is not
// executable).
bool launchArguments(const wxString& command, std::vector<std::string>& argv);

// Starts the client without waiting for it; false when it could not start.
bool launchClient(const wxString& command);

} // namespace selection
