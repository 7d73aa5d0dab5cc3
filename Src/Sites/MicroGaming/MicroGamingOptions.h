// The MicroGaming network's settings (group "Site.MicroGaming"): the client
// hand databases to follow, the preferred seat and the seat centre points per
// table size, and which file names are client hand databases.
#pragma once

#include "Sites/SiteOptions.h"

class MicroGamingOptions : public SiteSeatPoints<MicroGamingOptions>
{
public:
    static constexpr char kGroup[] = "Site.MicroGaming";
    // One point per seat at the client's 800 x 600 table, used unless the
    // stored list has one point per seat (sizes without one give the stored
    // list as it is).
    static constexpr SeatPointsOfSize kBuiltInPoints[] = {
        {2, "400,454|400,19"},
        {5, "562,21|733,371|400,454|66,371|236,21"},
        {6, "712,92|733,371|400,454|66,371|85,93|400,19"},
        {8, "559,21|714,92|734,373|398,455|69,372|85,95|237,21|400,21"},
        {9, "568,100|721,171|740,350|568,433|405,432|244,433|74,350|92,173|247,101"},
        {10, "561,21|713,93|733,370|562,454|400,454|238,454|68,370|84,93|236,19|400,19"},
    };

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
};
