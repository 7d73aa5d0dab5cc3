/*
 * Registers Barriere with the site framework and matches a hand to its open table window. The
 * constructor gives SiteInterface one record of settings, in which the parser, feeder and
 * auto-importer are functions that make a new object per call. locateTableWindow searches the
 * window titles and uses tableSize to pick the seat centre points from BarriereOptions.
 */
#include "Sites/Barriere/BarriereInterface.h"

#include "Import/HandHistoryFeeder.h"
#include "Sites/Barriere/BarriereAutoImporter.h"
#include "Sites/Barriere/BarriereHandHistory.h"
#include "Sites/Barriere/BarriereOptions.h"

wxString BarriereInterface::getSiteLaunchEXEName(wxString)
{
    return kBarriereClientName + ".app";
}

BarriereInterface::BarriereInterface()
    : SiteInterface({.id = 2600, .abbr = "BAR", .name = "Barriere", .exportEncoding = 1,
                     .configPanel = "BarriereConfigPanel", .topThreePayout = true, .supportsAutoImport = false,
                     .autoTreatAs = false, .parser = [] { return new BarriereHandHistory(); },
                     .feeder = [] { return new HandHistoryFeederUTF8(); },
                     .autoImporter = [] { return new BarriereAutoImporter(); },
                     .autoStart = [] { return BarriereOptions::handHistoryDirectories().getSize() > 0; },
                     .launchers =
                         oneProgram("Barriere Poker", &BarriereOptions::getExecutable, false)})
{
}

BarriereInterface::~BarriereInterface() {}

int BarriereInterface::tableSize(HandHistoryDatabase::hand_info const& hand)
{
    const int highest = highestPlayerSeat(hand);
    const wxString& limit = hand.limit;
    // A size mark counts only while the highest taken seat fits it: "6 max" with seat 6 taken
    // gives 6, with seat 7 taken the size stays 9.
    int size = limit.Contains("10 max") && highest <= 10 ? 10 : 9;
    if (limit.Contains("9 max") && highest < 10)
        size = 9;
    if (limit.Contains("8 max") && highest <= 8)
        size = 8;
    else if (limit.Contains("6 max") && highest <= 6)
        size = 6;
    else if (limit.Contains("2 max") && highest < 3)
        size = 2;
    return size;
}

void BarriereInterface::locateTableWindow(HandInfo const& hand, WindowList& windows, WindowList& matched,
                                          TableList& found)
{
    // The " - " after the name keeps table "Rome 1" from matching a window titled "Rome 12 - ...".
    const wxString mark = hand.table_name + " - ";
    for (int i = 0; i < windows.getSize(); ++i) {
        WindowManager::window_detail& window = windows.access(i);
        if (!window.name.Contains(mark))
            continue;
        // The reference points into the caller's list, so the flag stays set there.
        window.flag = true;
        matched.append(window);
        const int size = tableSize(hand);
        found.append(tableDetail(wxString::Format("Barriere - %d max - %s", size, hand.table_type), 802, 628,
                                 BarriereOptions::centerPoints(size), 0, window.name, hand.table_type));
        return;
    }
}
