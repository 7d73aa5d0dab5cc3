// Entry values of tournaments and tickets that a site names in its hands and
// summaries without a price (satellite steps, tickets), kept per site in a
// settings file of the configuration folder, group "TournamentValues": each
// key a name as the site writes it, each value the entry in dollars as text;
// "Unknown" marks a name whose value the player still has to enter.
#pragma once

#include <wx/string.h>

namespace tourneyvalues {

// The value stored under name in file; empty for "Unknown" or a missing
// name. The file is created when missing, and the built-in step values
// fill any step that has no value.
wxString read(const wxString& file, const wxString& name);
// Stores value under name in file.
void store(const wxString& file, const wxString& name, const wxString& value);

} // namespace tourneyvalues
