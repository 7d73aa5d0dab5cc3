// The Everest settings and table facts. The user's hand-history folders and
// the HUD's seat centre points live in the group "Site.Everest" of the main
// settings file; two facts the Everest text form does not carry come from the
// shipped table data file Data/Config/Everest.cfg: the seats of short-handed
// tables and the buy-in, rake and entries of tournament tables.
// Every operation is static.
#pragma once

#include "Sites/SiteOptions.h"

class EverestOptions : public SiteFolderList<EverestOptions>, public SiteSeatPoints<EverestOptions>
{
public:
    static constexpr char kGroup[] = "Site.Everest";
    // The HUD's seat centres of an 800 x 600 table, used unless the stored
    // list has one point per seat.
    static constexpr SeatPointsOfSize kBuiltInPoints[] = {
        {10, "399,399|183,411|49,277|49,129|250,43|399,36|549,43|749,129|740,277|613,411"},
        {6, "400,396|178,409|246,39|401,36|550,39|611,409"},
        {2, "399,399|399,36"},
    };

    // The Everest client to start: none is known on this system.
    static wxString getExecutable() { return wxString(); }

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
