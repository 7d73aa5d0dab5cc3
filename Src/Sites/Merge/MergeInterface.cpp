/*
 * Describes the Merge site to the framework through one set of constants and factory functions,
 * and matches a hand to an open client window. The callbacks read the hand history folders from
 * MergeOptions at the time they are called. locateTableWindow builds a search text from the hand,
 * takes the first window that fits, and works out a table size that selects the seat layout handed
 * to the HUD.
 */
#include "Sites/Merge/MergeInterface.h"

#include "Foundation/MessageBox.h"
#include "Foundation/TextUtil.h"
#include "Sites/Merge/MergeAutoImporter.h"
#include "Sites/Merge/MergeHandHistory.h"
#include "Sites/Merge/MergeHandHistoryFeeder.h"
#include "Sites/Merge/MergeOptions.h"

#include <wx/defs.h>

#include <algorithm>

bool MergeInterface::sm_warnedGridMode = false;

namespace {

// Applied to the table name and the window title alike, so that quotes and underscores cannot keep
// the two from matching.
wxString cleaned(wxString text)
{
    text.Replace("\"", "");
    text.Replace("_", " ");
    return text;
}

// Appends a name and a path together, so both arrays stay in step; a folder without "/history" is
// skipped. "C:\Games\Skin\history" gives the name "Skin" and the path "C:\Games\Skin\client.exe".
void launchers(Array<wxString>& names, Array<wxString>& paths)
{
    Array<wxString> folders = MergeOptions::handHistoryDirectories();
    for (int i = 0; i < folders.getSize(); ++i) {
        wxString path = folders.access(i);
        path.Replace("\\", "/");
        const int at = wxFindIgnoreCase(path, "/history");
        if (at < 0)
            continue;
        const wxString skin = path.Left(at);
        const int slash = wxFindReverse(skin, "/");
        names.append(slash < 0 ? wxString() : skin.Mid(slash + 1));
        wxString program = skin + "/client.exe";
        program.Replace("/", "\\");
        paths.append(program);
    }
}

} // namespace

MergeInterface::MergeInterface()
    : SiteInterface({.id = 2100, .abbr = "MRG", .name = "Merge", .displayName = "Merge Network",
                     .configPanel = "MergeConfigPanel", .topThreePayout = true, .autoTreatAs = true,
                     .selectionCode = 8192, .selectionCode2 = 14, .parser = [] { return new MergeHandHistory(); },
                     .feeder = [] { return new MergeHandHistoryFeeder(); },
                     .autoImporter = [] { return new MergeAutoImporter(); },
                     .autoStart = [] { return MergeOptions::handHistoryDirectories().getSize() > 0; },
                     .launchers = launchers})
{
}

void MergeInterface::locateTableWindow(HandInfo const& hand, WindowList& windows, WindowList& matched,
                                       TableList& tables)
{
    wxString pattern = "- " + cleaned(hand.table_name);
    // The text after the last comma is dropped: "Main Event, 12" of tournament 555 becomes "- Main
    // Event" here and "555 Main Event" below.
    const int comma = wxFindReverse(pattern, ",");
    if (comma >= 0)
        pattern = pattern.Left(comma);
    if (hand.table_type == "Tournament")
        pattern = hand.tourney_no + pattern.Mid(1);
    const int highest = highestPlayerSeat(hand);

    int chosen = -1;
    for (int i = 0; i < windows.getSize() && chosen < 0; ++i) {
        const wxString& title = windows.access(i).name;
        // An empty table name would be a prefix of any title, hence the check before StartsWith.
        if ((!hand.table_name.empty() && title.StartsWith(hand.table_name)) ||
            wxFindIgnoreCase(cleaned(title), pattern) >= 0)
            chosen = i;
    }
    if (chosen < 0)
        return;
    const WindowManager::window_detail window = windows.access(chosen);
    if (window.name.Contains("|") && !sm_warnedGridMode) {
        sm_warnedGridMode = true;
        // Posted without waiting: this thread holds the table lock that the
        // window thread may need before it can show the box.
        wxMessageBoxVL3Async("The HUD does not work properly in grid mode.", "Merge HUD Warning",
                             wxOK | wxICON_EXCLAMATION, nullptr, true);
    }
    matched.append(window);

    int size;
    bool offers = true;
    // A seat count given by the hand wins. Otherwise a size named in the limit or title holds only
    // while the highest seat fits it: "6 max" with a highest seat of 7 falls through to 10 for a
    // tournament and 0 for another table.
    if (hand.max_seats != 0) {
        size = hand.max_seats;
        offers = false;
    } else if (hand.limit.Contains("9 max") && highest <= 9) {
        size = 9;
    } else if ((hand.limit.Contains("6 max") || window.name.Contains("6 Handed")) && highest <= 6) {
        size = 6;
    } else if ((hand.limit.Contains("2 max") || window.name.Contains("Heads Up")) && highest <= 2) {
        size = 2;
    } else {
        size = hand.table_type == "Tournament" ? 10 : 0;
    }

    TableManager::table_detail detail =
        tableDetail(wxString::Format("Merge - %d max - %s", size, hand.table_type), 757, 569,
                    MergeOptions::centerPoints(size), MergeOptions::preferredSeat(size), window.name, hand.table_type);
    // True only when the size was worked out above instead of given by the hand.
    detail.m_treatAs9 = detail.m_treatAs6 = detail.m_treatAs2 = offers;
    detail.m_heroName = getActiveHero();
    if (detail.m_heroName.empty() && window.name.Contains(": "))
        detail.m_heroName = window.name.Left(window.name.find(": "));
    tables.append(detail);
}
