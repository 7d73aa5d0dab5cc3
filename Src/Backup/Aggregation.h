// The notes and the named filters of several databases in one file each
// (vlnotes.xml, vlfilters.xml), written by a system backup and merged back
// by a restore. Notes name their players, hands, tournaments and cash
// sessions by what identifies them on the site, not by database ids, so a
// merge finds them in any database that holds them; it adds only the notes
// the target does not hold already. Filters replace the target's filter of
// the same name and are added to its per-section filter lists.
#pragma once

#include "Backup/BackupRun.h"
#include "Database/Connection.h"
#include "Foundation/Array.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <functional>
#include <vector>

namespace Aggregation {

// The largest notes or filters file a merge reads.
constexpr long long kMaxFileBytes = 64LL << 20;

struct Progress
{
    // A status text (the dialog's queue and the log).
    std::function<void(const wxString&)> report;
    std::function<bool()> stopRequested;
    // A message box with an OK button (message, caption).
    std::function<void(const wxString&, const wxString&)> box;
    // The connection of a configured database: the export takes the pool's,
    // tests may give their own. Empty: the pool.
    std::function<SmartPointer<Connection>(const wxString& name, wxString& error)> pooled;
};

// Writes the file from the chosen databases; false when it cannot be
// written whole (the file then stays as far as it got).
bool exportNotes(const std::vector<Backup::DatabaseChoice>& databases, const wxString& file, const Progress& progress);
bool exportFilters(const std::vector<Backup::DatabaseChoice>& databases, const wxString& file,
                   const Progress& progress);

// Merges the file into the configured database of that name; false when it
// could not be read or the database not reached, with the reason in why
// (when given).
bool mergeNotes(const wxString& configuredName, const wxString& file, const Progress& progress,
                wxString* why = nullptr);
bool mergeFilters(const wxString& configuredName, const wxString& file, const Progress& progress,
                  wxString* why = nullptr);

// True when some j has notes[j] == note and dates[j] the same moment.
bool noteExists(const wxString& note, const wxDateTime& date, const Array<wxString>& notes,
                const Array<wxDateTime>& dates);

// Adds the filter's name to a tab-separated list when the setting name is
// of that section ("holdem-cash:") and the name is not listed yet.
bool buildFilterList(wxString& list, const wxString& sectionColon, const wxString& settingName);

} // namespace Aggregation
