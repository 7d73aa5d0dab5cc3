/*
 * Holds the backup and restore rows in function-local static tables and looks up the files a row
 * names. Each table is built on its first call and handed out by const reference, so callers share
 * one copy. Rows carry no identifier of their own, so their position is what tells them apart. A
 * row's file text may hold several names, which splitNames separates before anyFileExists tests
 * them against a folder.
 */
#include "Backup/BackupTables.h"

#include <wx/filename.h>
#include <wx/tokenzr.h>

namespace BackupTables {

const std::vector<FileEntry>& files()
{
    // The two flags closing each row are generated and warnCrossPlatform. kNotesRow (6) and
    // kFiltersRow (7) index this table from 0, so a row inserted above the two generated ones
    // would leave both constants pointing at the wrong entries.
    static const std::vector<FileEntry> table = {
        {"Vantrel.cfg", "Vantrel.cfg",
         "Vantrel.cfg - The main configuration file. It contains the database list, location of hand histories, "
         "among many other items.",
         false, true},
        {"Custom Layouts", "Layouts.vl3",
         "Layouts.vl3 - Statistics displayed, positions and fonts used in the HUD. See menu item \"Configure\\Configure "
         "Hud\".",
         false, false},
        {"Custom Reports", "ReportsCustomized.vl3",
         "ReportsCustomized.vl3 - User-defined reports as defined from \"Cash Games\\Reports\" & "
         "\"Tournaments\\Reports\" sub-tabs.",
         false, false},
        {"Custom Stats", "StatDefinitionsCustomized.vl3",
         "StatDefinitionsCustomized.vl3 - User-defined statistics as defined from the menu item "
         "\"Configure\\Configure Stats\"",
         false, false},
        {"Poker Site Config Files", "Everest.cfg;PokerStars.cfg",
         "Everest.cfg & PokerStars.cfg contain data specific to these poker sites.", false, false},
        {"Buddies", "Buddies.cfg",
         "Buddies.cfg - The list of players you have selected as buddies. See Buddy checkbox in \"Cash "
         "Games\\General\" sub-tabs",
         false, false},
        {"Aggregated Notes", "/vlnotes.xml",
         "Combined notes from all databases. If no databases are selected upon restore, these notes will merge into "
         "the active database.",
         true, false},
        {"Aggregated Filters", "/vlfilters.xml",
         "Combined filters from all databases. If no databases are selected upon restore, these filters will merge "
         "into the active database.",
         true, false},
        {"Custom Filters", "FilterDefinitionsCustomized.vl3",
         "FilterDefinitionsCustomized.vl3 - User-defined filters and filter display groups as defined from the menu "
         "item \"Configure\\Configure Filters\"",
         false, false},
    };
    return table;
}

const OptionEntry& backupOption()
{
    static const OptionEntry option = {"Backup Databases", "", true};
    return option;
}

const std::vector<OptionEntry>& restoreOptions()
{
    // The dialog's check boxes are matched to these rows by position alone, so a change of order
    // here needs the same change there.
    static const std::vector<OptionEntry> table = {
        {"Always Prompt Before Overwrite", "Prompt before overwriting any file.", true},
        {"Overwrite Existing Optional Files",
         "Overwrite optional files selected in the \"Optional Files\" group above.", true},
        {"Overwrite Existing DBs", "Overwrite databases selected in the \"Databases\" group.", true},
        {"Include DBs in Current Configuration",
         "Modify configuration file (Vantrel.cfg) to include the restored databases.", true},
        {"Use Default Server/Port for DBs",
         "Use default database server/port as opposed to the server/port that was used when archived. Normally this "
         "should only be unchecked when restoring to a remote system.",
         true},
        {"Use Default User/Pword for DBs",
         "Use default database username/password as opposed to the username/password that was used when archived. "
         "Normally this should only be unchecked when restoring to a remote system.",
         true},
    };
    return table;
}

std::vector<wxString> splitNames(const wxString& files)
{
    std::vector<wxString> out;
    // wxTOKEN_STRTOK treats a run of separators as one and drops those at the ends: "a;;b;" gives
    // "a" and "b", and an empty text gives no names. Spaces around a name are kept.
    wxStringTokenizer tokens(files, ";", wxTOKEN_STRTOK);
    while (tokens.HasMoreTokens())
        out.push_back(tokens.GetNextToken());
    return out;
}

// Stops at the first name found, so one of "Everest.cfg;PokerStars.cfg" is enough. A directory of
// that name does not count, and an empty list gives false.
bool anyFileExists(const wxString& files, const wxString& folder)
{
    for (const wxString& name : splitNames(files))
        if (wxFileName::FileExists(folder + "/" + name))
            return true;
    return false;
}

} // namespace BackupTables
