// The MicroGaming network's settings (group "Site.MicroGaming"): the client
// hand databases to follow, the preferred seat and the seat centre points per
// table size, and which file names are client hand databases.
#pragma once

#include "Foundation/Array.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

class MicroGamingOptions
{
public:
    static Array<wxString> handHistoryDatabases();
    // An empty list is stored as "-".
    static void handHistoryDatabases(Array<wxString> paths);

    // Whether the path names a skin's client database: one of the skin names
    // and ".dat", both in any letter case.
    static bool backupDatFile(const wxString& path);
    // Whether the path names any client database: "gamehistory" and ".dat",
    // or a skin's database (any letter case).
    static bool isClientDatabase(const wxString& path);

    static bool clearDatabaseEndAutoImport();
    static void clearDatabaseEndAutoImport(bool clear);

    // 1-based seat; 0 means no preference.
    static int preferredSeat(int seats);
    static void preferredSeat(int seats, int seat);

    // One point per seat at the client's 800 x 600 table: the stored list
    // when it has one point per seat, else the built-in list of the size
    // (sizes without one give the stored list as it is).
    static Array<wxPoint> centerPoints(int seats);
};
