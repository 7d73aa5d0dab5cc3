/*
 * Describes Cake to the site framework by fixed settings and small factory functions, then serves
 * two calls that come later. Each parser made here receives this descriptor, whose counter of
 * completed hands importCompleted takes and clears to decide whether the databases need their
 * filter changed. locateTableWindow does not use that counter: it works from one hand, the open
 * windows' titles and the seat settings in CakeOptions.
 */
#include "Sites/Cake/CakeInterface.h"

#include "Database/ConnectionManager.h"
#include "Foundation/TextUtil.h"
#include "Import/HandHistoryFeeder.h"
#include "Sites/Cake/CakeAutoImporter.h"
#include "Sites/Cake/CakeHandHistory.h"
#include "Sites/Cake/CakeOptions.h"

CakeInterface* CakeInterface::registered()
{
    // The cast gives null both for a null result and for a descriptor of another class, so callers
    // must check before use.
    return dynamic_cast<CakeInterface*>(SiteInterfaceManager::inst()->getInterfaceFromID(1200));
}

CakeInterface::CakeInterface()
    : SiteInterface({.id = 1200, .abbr = "CAK", .name = "Cake", .displayName = "Revolution Gaming Network",
                     .exportEncoding = 1, .configPanel = "CakeConfigPanel", .topThreePayout = true,
                     .supportsAutoImport = false, .ignoreSeatNumberTreatAs = true, .selectionCode = 0x8000,
                     .selectionCode2 = -1, .parser = [this] { return new CakeHandHistory(this); },
                     .feeder = [] { return new HandHistoryFeederUTF8(); },
                     .autoImporter = [] { return new CakeAutoImporter(); },
                     .autoStart = [] { return CakeOptions::isSavingHands(); }})
{
}

void CakeInterface::importCompleted(wxString mainDatabase, wxString observedDatabase)
{
    // Taking the count and clearing it is one step: a hand counted by another
    // thread meanwhile is kept for the next pass.
    if (m_handsImported.exchange(0) == 0)
        return;
    for (const wxString& database : {mainDatabase, observedDatabase}) {
        // The entry is appended to whatever the user already has: "A" becomes "A;Cake;". The test
        // for ";Cake;" keeps later passes from adding it again.
        const wxString filter = ConnectionManager::inst()->getSetting(database, "player-list-filter", "");
        if (!filter.Contains(";Cake;"))
            ConnectionManager::inst()->setSetting(database, "player-list-filter", filter + ";Cake;");
    }
}

void CakeInterface::locateTableWindow(HandInfo const& hand, WindowList& windows, WindowList& matched, TableList& found)
{
    const bool tourney = !hand.tourney_no.empty();
    wxString tableNumber;
    if (tourney) {
        wxString name = hand.table_name;
        name.Trim(true);
        // The table number is the last word of the trimmed name, "Main 12 " giving "12". Without
        // the trim, a trailing blank would make it empty.
        tableNumber = name.AfterLast(' ');
    }
    int match = -1;
    for (int i = 0; i < windows.getSize() && match < 0; ++i) {
        const wxString& title = windows.access(i).name;
        if (tourney) {
            if (wxGetBetween(title, "Tournament: ", " ") == hand.tourney_no &&
                wxGetBetween(title, "Table ", " - ") == tableNumber)
                match = i;
        } else {
            // A cash title may carry the table name in brackets; otherwise the name is what stands
            // before the first " - ". The comparison is exact, and the first matching window ends
            // the loop.
            const wxString table = title.Contains("[") ? wxGetBetween(title, "[", "]") : wxGetBetween(title, "", " - ");
            if (table == hand.table_name)
                match = i;
        }
    }
    if (match < 0)
        return;
    const WindowManager::window_detail window = windows.access(match);
    matched.append(window);

    // Nine seats are assumed when no text names a size. A tournament window takes the hand's own
    // seat count and skips the limit texts; for cash tables the first matching test wins. The size
    // picks both the seat points and the preferred seat below.
    int size = 9;
    if (window.name.Contains("Tournament: "))
        size = hand.max_seats;
    else if (hand.limit.Contains("10 max"))
        size = 10;
    else if (hand.limit.Contains("9 max"))
        size = 9;
    else if (hand.limit.Contains("8 max"))
        size = 8;
    else if (hand.table_name.Contains("6-max") || hand.limit_reported.Contains("6 max") || hand.limit.Contains("6 max"))
        size = 6;
    else if (hand.table_name.Contains("1 on 1") || hand.limit_reported.Contains("2 max") ||
             hand.limit.Contains("2 max"))
        size = 2;

    TableManager::table_detail detail =
        tableDetail(wxString::Format("Cake Network - %d max - %s", size, hand.table_type), 800, 600,
                    CakeOptions::centerPoints(size), CakeOptions::preferredSeat(size), window.name, hand.table_type);
    detail.m_treatAs10 = detail.m_treatAs9 = detail.m_treatAs8 = detail.m_treatAs6 = detail.m_treatAs2 = true;
    found.append(detail);
}
