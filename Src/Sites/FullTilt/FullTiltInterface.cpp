/*
 * Registers the site with the framework through one initializer and finds the client window that
 * shows a given hand. The search turns the hand's table name into the forms a window title may
 * use, then takes the first window whose title carries one of them and, for a tournament, its
 * number as well. From the hand and the client's current view it then builds the table's size,
 * seat points and flags. Both output lists are appended to, and stay as they were when no title
 * fits.
 */
#include "Sites/FullTilt/FullTiltInterface.h"

#include "Import/AutoImporter.h"
#include "Foundation/Log.h"
#include "Sites/FullTilt/FullTiltAutoImporter.h"
#include "Sites/FullTilt/FullTiltHandHistory.h"
#include "Sites/FullTilt/FullTiltHandHistoryFeeder.h"
#include "Sites/FullTilt/FullTiltOptions.h"
#include "Sites/FullTilt/FullTiltText.h"
#include "Foundation/TextUtil.h"

#include <algorithm>
#include <atomic>

namespace {

using namespace FullTiltText;

} // namespace

FullTiltInterface::FullTiltInterface()
    : SiteInterface({.id = 300, .abbr = "FTP", .name = "Full Tilt", .launchExe = "FullTiltPoker.exe",
                     .exportEncoding = 1, .saveSummaryText = true, .configPanel = "FullTiltConfigPanel",
                     .topThreePayout = true,
                     .canOpenTable = true, .supportsSelectionOmaha = true,
                     .selectionCode = 8, .selectionCode2 = 4, .parser = [] { return new FullTiltHandHistory(); },
                     .feeder = [] { return new FullTiltHandHistoryFeeder(); },
                     .autoImporter = [] { return new FullTiltAutoImporter; },
                     .autoStart = [] { return FullTiltOptions::isSavingHands(); },
                     .launchers = oneProgram("Full Tilt", &FullTiltOptions::getExecutable, false)})
{
}

void FullTiltInterface::locateTableWindow(HandInfo const& hand, WindowList& windows, WindowList& matched,
                                          TableList& found)
{
    const int highestSeat = highestPlayerSeat(hand);

    // The table name as the window title writes it; "$" signs are ignored on
    // both sides.
    wxString name = wxReplace(hand.table_name, "$", "");
    if (name.Contains("Matrix") && name.Contains("Table"))
        name = wxReplace(name, ", Table ", ", Match ");
    wxString alt = name;
    if (name.Contains("Matrix 4x"))
        alt = wxReplace(name, "Sit & Go", "Sit...");
    else if (name.Contains("Super Turbo Matrix"))
        alt = wxReplace(name, "Matrix", "M...");
    else if (name.Contains("Sit & Go"))
        alt = wxReplace(wxReplace(name, "Sit & Go", "Sit&Go"), " + ", "+");

    wxString tourney = hand.tourney_no;
    wxString tourneyMark, tableMark;
    if (!tourney.empty()) {
        wxString cut = " (" + tourney + "),";
        tourneyMark = " - Tournament " + tourney;
        if (name.Contains("Matrix")) {
            // The last digit of a Matrix number is its match.
            wxString number = tourney.Left(tourney.length() - 1);
            // With tourney number 1234567893 the title must contain " - Tournament 123456789,
            // Match 3", and the name is cut at " (123456789),".
            tourneyMark = " - Tournament " + number + ", Match " + tourney.Right(1);
            cut = " (" + number + "),";
        }
        // Taken before the cuts below, which drop the end of the name and the table number with
        // it.
        if (name.Matches("* Table *"))
            tableMark = "Table " + name.Mid(wxFind(name, "Table ") + 6);
        if (name.Contains(cut))
            name = before(name, cut);
        if (alt.Contains(cut))
            alt = before(alt, cut);
    }

    int match = -1;
    for (int i = 0; i < windows.getSize() && match < 0; ++i) {
        wxString title = wxReplace(windows.access(i).name, "$", "");
        bool candidate = title.Contains(name + " - ") || title.Contains(name + "  - ") || title.Contains(alt + " - ") ||
                         title.Contains(alt + "  - ");
        if (candidate && !tourney.empty())
            candidate = title.Contains(tourneyMark) && (tableMark.empty() || title.Contains(tableMark));
        if (candidate)
            match = i;
    }
    if (match < 0)
        return;

    // The limit text alone does not decide the size: a "6 max" hand with a player in seat 7 keeps
    // 9, so that each seat gets a centre point.
    int size = 9;
    if (hand.limit.Contains("6 max") && highestSeat <= 6)
        size = 6;
    else if (hand.limit.Contains("2 max") && highestSeat <= 2)
        size = 2;
    int view = FullTiltOptions::currentTableType();

    const WindowManager::window_detail window = windows.access(match);
    matched.append(window);
    TableManager::table_detail table = tableDetail(
        wxString::Format("Full Tilt - %d max - %s - %s", size,
                         view == FullTiltOptions::TABLE_CLASSIC ? "Classic View" : "Racetrack View", hand.table_type),
        794, 547, FullTiltOptions::centerPoints(size, FullTiltOptions::e_ttype(view)), 0, window.name, hand.table_type);
    // Counted from 1, these seats are the bottom centre points of the built-in classic layouts:
    // 399,477 for six seats, 397,475 for nine and 402,474 for two.
    if (FullTiltOptions::autoCenterEnabled())
        table.m_playerSeat = size == 6 ? 3 : size == 9 ? 5 : 1;
    table.m_treatAs6 = table.m_treatAs2 = hand.table_type == "Tournament";
    found.append(table);
}
