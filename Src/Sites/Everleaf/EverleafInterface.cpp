/*
 * Describes the Everleaf site to the framework and finds the table window that belongs to a hand.
 * The constructor hands the base class one descriptor, whose lambdas build a new parser, feeder or
 * importer on each call. For the HUD, locateTableWindow searches the window titles and reports the
 * window it settles on twice: as the window itself, and as a table entry with its seat count from
 * tableSize and its layout from EverleafOptions.
 */
#include "Sites/Everleaf/EverleafInterface.h"

#include "Sites/Everleaf/EverleafAutoImporter.h"
#include "Sites/Everleaf/EverleafHandHistory.h"
#include "Sites/Everleaf/EverleafHandHistoryFeeder.h"
#include "Sites/Everleaf/EverleafOptions.h"
#include "Sites/SiteText.h"

EverleafInterface::EverleafInterface()
    : SiteInterface({.id = 2300, .abbr = "EL", .name = "Everleaf", .launchExe = "Everleaf", .exportEncoding = 2,
                     .configPanel = "EverleafConfigPanel", .topThreePayout = true, .supportsAutoImport = false,
                     .autoTreatAs = true, .parser = [] { return new EverleafHandHistory(); },
                     .feeder = [] { return new EverleafHandHistoryFeeder(false); },
                     .autoImporter = [] { return new EverleafAutoImporter(); },
                     .autoStart =
                         [] {
                             wxString folder;
                             return EverleafOptions::isInstalled() && EverleafOptions::isSavingHands(folder);
                         }})
{
}

int EverleafInterface::tableSize(HandHistoryDatabase::hand_info const& hand)
{
    if (hand.max_seats != 0)
        return hand.max_seats;
    const int highest = highestPlayerSeat(hand);
    const wxString& limit = hand.limit;
    // A size named in the limit counts only while the highest seat fits it: "6 max" with highest
    // seat 5 gives 6, but with highest seat 8 it stays at 10.
    int seats = 10;
    if (limit.Contains("8 max") && highest <= 8)
        seats = 8;
    if (limit.Contains("6 max") && highest <= 6)
        seats = 6;
    if (limit.Contains("4 max") && highest <= 4)
        seats = 4;
    if (limit.Contains("2 max") && highest <= 2)
        seats = 2;
    return seats;
}

void EverleafInterface::locateTableWindow(HandInfo const& hand, WindowList& windows, WindowList& matched,
                                          TableList& tables)
{
    const wxString search = hand.table_type == "Tournament" ? "Tournament ID: " + hand.tourney_no : hand.table_name;
    // A tournament's search text has its prefix, so this stops hands without a table name; an
    // empty text would be found in any title.
    if (search.empty())
        return;
    const WindowSearch found = searchWindows(
        windows,
        [&](const wxString& title) {
            if (!title.Contains(search) || !title.Contains(" - "))
                return TitleMatch::None;
            // For the search "Rio", the title "Rio - $1/$2" is exact and "Rio Grande - $1/$2" is
            // loose.
            return sitetext::stripped(sitetext::before(title, " - ")) == search ? TitleMatch::Exact : TitleMatch::Loose;
        },
        true);
    const int chosen = found.exact >= 0 ? found.exact : found.loose;
    if (chosen < 0)
        return;
    const WindowManager::window_detail window = windows.access(chosen);
    matched.append(window);

    const int seats = tableSize(hand);
    const wxString theme = EverleafOptions::currentTheme();
    tables.append(tableDetail(wxString::Format("Everleaf - %d max - %s - %s", seats, theme, hand.table_type), 788, 544,
                              EverleafOptions::centerPoints(seats, theme), EverleafOptions::preferredSeat(seats),
                              window.name, hand.table_type));
}
