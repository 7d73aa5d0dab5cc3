/*
 * Describes the site to the framework and finds the table window that belongs to a hand. The
 * constructor passes factories, each of which makes a new object per call. locateTableWindow
 * compares window titles with the hand's table name and turns the first match into a table
 * description with size, seat points and preferred seat. Its two result lists grow together or,
 * without a match, stay as they were.
 */
#include "Sites/Entraction/EntractionInterface.h"

#include "Foundation/Log.h"
#include "Foundation/MessageBox.h"
#include "Foundation/TextUtil.h"
#include "Import/HandHistoryFeeder.h"
#include "Sites/Entraction/EntractionAutoImporter.h"
#include "Sites/Entraction/EntractionHandHistory.h"
#include "Sites/Entraction/EntractionOptions.h"

#include <wx/defs.h>

#include <atomic>

namespace {

// Read and cleared in one step by exchange, so two threads arriving together cannot both show the
// notice. It is tested last in its condition: a table of another size or without a preferred seat
// does not use it up.
std::atomic<bool> g_seatingNotice{true};

} // namespace

void EntractionInterface::resetSeatingNoticeForTests()
{
    g_seatingNotice = true;
}

EntractionInterface::EntractionInterface()
    : SiteInterface({.id = 1000, .abbr = "B2B", .name = "Entraction", .displayName = "IGT Poker Network",
                     .configPanel = "EntractionConfigPanel", .topThreePayout = true, .supportsAutoImport = false,
                     .parser = [] { return new EntractionHandHistory(); },
                     // The client writes UTF-8 ("€" in tournament names); the feeder tells
                     // it from 8-bit text.
                     .feeder = [] { return new HandHistoryFeederUTF8(); },
                     .autoImporter = [] { return new EntractionAutoImporter(); },
                     .autoStart = [] { return EntractionOptions::handHistoryDirectories().getSize() > 0; }})
{
}

void EntractionInterface::locateTableWindow(HandInfo const& hand, WindowList& windows, WindowList& matched,
                                            TableList& found)
{
    const bool tourney = hand.table_type == "Tournament";
    wxString id = hand.table_name;
    if (tourney) {
        // The last two words of the name: "<tournament> <table>".
        const int last = wxFindReverse(id, " ");
        // For "Big Event 123 4" the last blank stands before "4" and the second before "123", so
        // id becomes "123 4". A name with fewer than two blanks is searched for whole.
        const int second = last > 0 ? wxFindReverse(id.Left(last), " ") : -1;
        if (second >= 0)
            id = id.Mid(second + 1);
    }
    int match = -1;
    for (int i = 0; i < windows.getSize() && match < 0; ++i) {
        const wxString& title = windows.access(i).name;
        if (tourney) {
            logMessage("EntractionInterface", "Searching for tournament id: " + id);
            if (title.Contains(id))
                match = i;
        } else if (title.StartsWith(hand.table_name + " (")) {
            // The " (" behind the name keeps "Table 1" from matching the window of "Table 12
            // (...".
            match = i;
        }
    }
    if (match < 0)
        return;
    const WindowManager::window_detail window = windows.access(match);
    matched.append(window);

    int seats = hand.max_seats;
    // A hand without a seat count takes it from the limit text, and 10 when no size is named
    // there.
    if (seats == 0)
        seats = hand.limit.Contains("9 max") ? 9 : hand.limit.Contains("6 max") ? 6 : hand.limit.Contains("2 max") ? 2 : 10;

    // The one preferred seat the client's settings keep for every size.
    TableManager::table_detail detail = tableDetail(
        wxString::Format("Entraction - %d max - %s", seats, hand.table_type), 794, 535,
        EntractionOptions::centerPoints(seats), EntractionOptions::preferredSeat(10), window.name, hand.table_type);
    found.append(detail);

    // The table-tracking thread never waits for this notice.
    if (seats == 6 && detail.m_playerSeat > 0 && g_seatingNotice.exchange(false))
        wxMessageBoxVL3Async("Vantrel cannot display the villain HUD positions correctly in all cases due to "
                             "limitations in the Entraction hand history format.\n\nYou may have to adjust your HUD "
                             "groups to match the players positions at the tables.",
                             "Entraction Preferred Seating", wxOK | wxICON_INFORMATION, nullptr, true);
}
