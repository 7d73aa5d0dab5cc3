// The fixed choices of the system backup and restore: the optional files a
// backup can include and a restore can put back, the backup option and the
// six restore options, with their labels, file names, tooltips and flags.
// The dialog keeps its own check boxes beside these rows (same order).
#pragma once

#include <wx/string.h>

#include <vector>

namespace BackupTables {

struct FileEntry
{
    wxString label;
    // One name or several separated by ";", relative to the configuration
    // folder; the two generated rows begin with "/".
    wxString files;
    wxString description;
    // Written by the backup from the databases (the notes and filters
    // exports), not copied.
    bool generated = false;
    // Restoring it from an archive made on another platform asks again.
    bool warnCrossPlatform = false;
};

struct OptionEntry
{
    wxString label;
    wxString description;
    bool defaultValue = true;
};

// The nine optional files, in their order (the generated rows keep their
// places: rows added later go after them).
const std::vector<FileEntry>& files();
// "Backup Databases".
const OptionEntry& backupOption();
// The six restore options, in their order.
const std::vector<OptionEntry>& restoreOptions();

// The row numbers of the two generated rows.
constexpr int kNotesRow = 6;
constexpr int kFiltersRow = 7;

// The ";"-separated names of a row, empty parts left out.
std::vector<wxString> splitNames(const wxString& files);
// True when any of the names exists as a file in the folder.
bool anyFileExists(const wxString& files, const wxString& folder);

} // namespace BackupTables
