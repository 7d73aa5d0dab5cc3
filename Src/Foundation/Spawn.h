#pragma once

// Starting other programs: always by argument vector, never through a shell,
// so no character of a path or an argument is ever interpreted.

#include <wx/string.h>

#include <string>
#include <sys/types.h>
#include <vector>

// Starts argv[0] with the arguments that follow, without waiting for it:
// no signal blocked, SIGPIPE and SIGCHLD at their default handling, env as
// its environment (this process's own when null). The child's id, or -1
// with the reason in error.
pid_t vlxSpawn(const std::vector<std::string>& argv, const std::vector<std::string>* env, wxString* error);

// The same for a program nobody waits for: its end is collected on a thread
// of its own, so it leaves no zombie behind. False with the reason in error.
bool vlxSpawnDetached(const std::vector<std::string>& argv, wxString* error);

// The first executable file of that name in the folders of PATH; "" when
// there is none.
wxString vlxFindOnPath(const wxString& name);
