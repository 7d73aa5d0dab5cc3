/*
 * Describes the iPoker network to the site framework and matches a hand to the client window that
 * shows its table. The constructor passes one record of settings and factory functions to the base
 * class, and the framework calls back through them. For the HUD, locateTableWindow scans the
 * window titles; the hand's size from tableSize then picks the seat points and the seat to centre.
 * Nothing is cached here: folders and options come from iPokerOptions at each call.
 */
#include "Sites/iPoker/iPokerInterface.h"

#include "Foundation/TextUtil.h"
#include "Sites/iPoker/iPokerAutoImporter.h"
#include "Sites/iPoker/iPokerHandHistory.h"
#include "Sites/iPoker/iPokerHandHistoryFeeder.h"
#include "Sites/iPoker/iPokerOptions.h"

namespace {

// Titles and table names compared alike: no double quotes, "_" as a blank.
wxString cleaned(const wxString& text)
{
    return wxReplace(wxReplace(text, "\"", ""), "_", " ");
}

// The seat the HUD turns to the hero's place when centring is on.
int centreSeat(int size)
{
    // Counted from 1, seat 8 of the built-in two-handed list is the point 143,423. A size without
    // a case gives 0, the same value locateTableWindow passes when centring is off.
    switch (size) {
    case 2:
        return 8;
    case 4:
    case 8:
        return 4;
    case 6:
        return 3;
    case 9:
    case 10:
        return 5;
    default:
        return 0;
    }
}

// One entry per configured folder below a client's "History" folder:
// the client folder's name and its casino.exe.
void launchers(Array<wxString>& names, Array<wxString>& commands)
{
    const Array<wxString> folders = iPokerOptions::handHistoryDirectories();
    for (int i = 0; i < folders.getSize(); ++i) {
        const wxString folder = wxReplace(folders.access(i), "\\", "/");
        // A folder "D:\Games\Foo\History\nick" is cut at "/History" to "D:/Games/Foo", which gives
        // the name "Foo" and the command "D:\Games\Foo\casino.exe". A folder without that part has
        // no client to start and adds nothing, so both lists stay the same length.
        const int history = wxFindIgnoreCase(folder, "/History");
        if (history < 0)
            continue;
        const wxString client = folder.Left(history);
        names.append(client.AfterLast('/'));
        commands.append(wxReplace(client + "/casino.exe", "/", "\\"));
    }
}

} // namespace

iPokerInterface::iPokerInterface()
    : SiteInterface({.id = 400, .abbr = "IPN", .name = "iPoker", .displayName = "iPoker Network", .exportEncoding = 1,
                     .configPanel = "iPokerConfigPanel", .topThreePayout = true, .canOpenTable = true,
                     .supportsAutoImport = false,
                     .ignoreSeatNumberTreatAs = true, .selectionCode = 256, .selectionCode2 = 9,
                     .parser = [] { return new iPokerHandHistory(); },
                     .feeder = [] { return new iPokerHandHistoryFeeder(); },
                     .autoImporter = [] { return new iPokerAutoImporter(); },
                     .autoStart = [] { return iPokerOptions::handHistoryDirectories().getSize() > 0; },
                     .launchers = launchers})
{
}

int iPokerInterface::tableSize(HandHistoryDatabase::hand_info const& hand)
{
    // The mark in the limit text wins; the table name is looked at when no size is marked.
    for (int size : {10, 9, 8, 6, 4, 2})
        if (hand.limit.Contains(wxString::Format("%d max", size)))
            return size;
    // "Double Up {*10}": braces and blanks do not count.
    wxString name = hand.table_name.Lower();
    for (const char* drop : {" ", "{", "}"})
        name = wxReplace(name, drop, "");
    return name.Contains("doubleup*10") ? 10 : 9;
}

void iPokerInterface::locateTableWindow(HandInfo const& hand, WindowList& windows, WindowList& matched,
                                        TableList& found)
{
    wxString key = ": " + cleaned(hand.table_name);
    wxString extra;
    const int comma = wxFind(key, ", ");
    if (comma >= 0) {
        // Tournament tables: "<name>, <table number>, <tournament number>".
        const int next = wxFind(key, ",", comma + 2);
        // For ": Foo, 12, 345" the key becomes "Foo" and extra "12". With a single comma extra
        // stays empty and the name alone decides.
        if (next >= 0)
            extra = key.Mid(comma + 2, next - comma - 2);
        key = key.Mid(2, comma - 2);
    }
    const wxString lowerKey = key.Lower();
    for (int i = 0; i < windows.getSize(); ++i) {
        const WindowManager::window_detail& window = windows.access(i);
        if (window.name.StartsWith("Hand history - "))
            continue;
        if (!cleaned(window.name).Lower().Contains(lowerKey))
            continue;
        if (!extra.empty() && !window.name.Contains(extra))
            continue;

        const int size = tableSize(hand);
        TableManager::table_detail detail =
            tableDetail(wxString::Format("iPoker - %d max - %s%s", size, "", hand.table_type), 800, 600,
                        iPokerOptions::centerPoints(size, false),
                        iPokerOptions::autoCenterEnabled() ? centreSeat(size) : 0, window.name, hand.table_type);
        detail.m_heroName = wxGetBetween(window.name, "Hello ", ", ");
        // Without a greeting the title's text before its first ": " is taken, so "nick: Foo" gives
        // "nick".
        if (detail.m_heroName.empty()) {
            const int colon = wxFind(window.name, ": ");
            detail.m_heroName = colon < 0 ? wxString() : window.name.Left(colon);
        }
        // The sizes switched on are the ones tableSize can return; 5 and 3 are not among them.
        detail.m_treatAs10 = detail.m_treatAs9 = detail.m_treatAs8 = detail.m_treatAs6 = true;
        detail.m_treatAs4 = detail.m_treatAs2 = true;
        detail.m_treatAs5 = detail.m_treatAs3 = false;
        // The HUD scales positions by the window's height alone.
        detail.m_scaleWidth = false;
        // Both lists grow together, so a window and its table detail share an index.
        matched.append(window);
        found.append(detail);
        return;
    }
}
