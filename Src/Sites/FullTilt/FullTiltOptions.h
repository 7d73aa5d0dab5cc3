// What the program knows about the local Full Tilt client and the user's
// Full Tilt settings (group "Site.FullTilt" of the settings store): where the
// client is installed, which folder its hand histories go to, the client's
// own table style and auto-rotate preference (read from its XML preference
// files), the seat centre points of each table size and view, and the Rush
// table names of the shipped FullTilt.cfg.
//
// Every operation is static and reads the settings or the client's files
// afresh; only the client's data folder is cached once it has been found.
#pragma once

#include "Foundation/Array.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

class FullTiltOptions
{
public:
    // The table view the client draws.
    enum e_ttype
    {
        TABLE_CLASSIC = 1,
        TABLE_RACETRACK = 2
    };

    static bool isInstalled();
    // The client program, or "" when it is not installed.
    static wxString getExecutable();

    // The folder to import from: the client's own folder unless the user
    // chose one; "" when the user chose none.
    static wxString handHistoryDirectory();
    // Stores the user's folder; "" is stored as "-" (no folder).
    static void handHistoryDirectory(wxString folder);
    // The client saves hand histories into an existing folder.
    static bool isSavingHands();

    // The client's auto-rotate preference.
    static bool autoCenterEnabledSystem();
    // The user's choice, or the client's preference while the user has none.
    static bool autoCenterEnabled();
    static void autoCenterEnabled(bool on);

    // The client's table view: racetrack when its style preference is "1".
    static int currentTableType();
    // One point per seat in a 794 x 547 table, in seat order.
    static Array<wxPoint> centerPoints(int size, e_ttype view);

    // Rush table names of the main and the French client (FullTilt.cfg).
    static Array<wxString> rushTables();
    static Array<wxString> rushTablesFr();

    // The FullTilt.cfg that is read: the copy in the configuration folder,
    // copied there from the shipped data when missing.
    static wxString configFile();

    // For tests: forgets the cached client data folder.
    static void resetForTests();

    // The folder the client itself writes hand histories to ("" when none).
    static wxString prvHandHistoryDirectory();
};
