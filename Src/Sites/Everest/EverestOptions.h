// The Everest settings and table facts. The user's hand-history folders and
// the HUD's seat centre points live in the group "Site.Everest" of the main
// settings file; two facts the Everest text form does not carry come from the
// shipped table data file Data/Config/Everest.cfg: the seats of short-handed
// tables and the buy-in, rake and entries of tournament tables.
// Every operation is static.
#pragma once

#include "Foundation/Array.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

class EverestOptions
{
public:
    // The Everest client to start: none is known on this system.
    static wxString getExecutable() { return wxString(); }

    // The stored folders; "-" (or "-;") is a list saved empty.
    static Array<wxString> handHistoryDirectories();
    // Stores the folders, each followed by ";"; an empty list as "-".
    static void handHistoryDirectories(Array<wxString> folders);
    // Clears the stored folder list to "".
    static void handHistoryDirectoriesReset();

    // The HUD's seat centres of an 800 x 600 table of a size: the stored
    // "CenterPoints.<size>" list when it has one point per seat, else the
    // built-in list of sizes 10, 6 and 2; a malformed point reads (0, 0).
    static Array<wxPoint> centerPoints(int tableSize);

    // The seats of a short-handed table (the name before its first "-"),
    // 0 when the table data file does not list it.
    static int tablePlayers(const wxString& tableName);
    // Buy-in, rake and entries of a tournament table; 0, 0, 0 when not listed
    // or when its row does not hold three values.
    static void tourneyTables(const wxString& tableName, double* buyin, double* rake, int* entries);

    // The table data file.
    static wxString tableDataFile();
    // Empties both lookup caches (tests point the resources folder elsewhere).
    static void resetCachesForTests();
};
