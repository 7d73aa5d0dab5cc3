/*
 * Describes the Cereus Network to the host program and links a hand to the client window it was
 * played in. The constructor passes the base class the fixed settings and the callbacks that
 * create the parser, feeder and importer. locateTableWindow compares the hand's table name with
 * the window titles, then turns the matching window into a table description with its seat layout.
 * The active hero's name is read from that same title and kept in the object between calls.
 */
#include "Sites/Cereus/CereusInterface.h"

#include "Foundation/Log.h"
#include "Foundation/Platform.h"
#include "Foundation/TextUtil.h"
#include "Import/HandHistoryFeeder.h"
#include "Sites/Cereus/CereusAutoImporter.h"
#include "Sites/Cereus/CereusHandHistory.h"
#include "Sites/Cereus/CereusOptions.h"

#include <algorithm>

namespace {

const wxString kSource = "CereusInterface";

// The title without the "( ... ) - " piece some clients put after the
// table's name.
wxString preparedTitle(const wxString& title)
{
    // The cut stops at the closing bracket, so the " - " behind it survives for the title tests:
    // "Foo(x) - 1/2" becomes "Foo - 1/2".
    const size_t close = title.find(") - ");
    if (close == wxString::npos)
        return title;
    const size_t open = title.find('(');
    // A first "(" that lies after the first ") - " forms no pair with it, so the title stays as it
    // is.
    if (open == wxString::npos || open > close)
        return title;
    return wxReplace(title, title.Mid(open, close - open + 1), "");
}

const char* skinName(CereusOptions::e_ttype skin)
{
    return skin == CereusOptions::UltimateBet ? "UltimateBet" : skin == CereusOptions::Absolute ? "Absolute" : "Unknown";
}

// One entry per installed client: "UltimateBet", then "Absolute".
void launchers(Array<wxString>& names, Array<wxString>& paths)
{
    // Both arrays grow together, so a name and its path share an index; a client that is not
    // installed adds to neither.
    for (CereusOptions::e_ttype skin : {CereusOptions::UltimateBet, CereusOptions::Absolute}) {
        const wxString path = CereusOptions::getExecutable(skin);
        if (!path.empty() && Vlx::ApplicationExists(path)) {
            names.append(skinName(skin));
            paths.append(path);
        }
    }
}

} // namespace

CereusInterface::CereusInterface()
    : SiteInterface({.id = 800, .abbr = "ABS", .name = "Cereus Network", .configPanel = "CereusConfigPanel",
                     .topThreePayout = true, .supportsSelectionOmaha = true, .supportsAutoImport = false,
                     .autoTreatAs = true, .selectionCode = 2, .selectionCode2 = 2,
                     .parser = [] { return new CereusHandHistory(); },
                     // Text files; the feeder tells UTF-8 from 8-bit text.
                     .feeder = [] { return new HandHistoryFeederUTF8(); },
                     .autoImporter = [] { return new CereusAutoImporter(); },
                     .autoStart = [] { return CereusOptions::handHistoryDirectories().getSize() > 0; },
                     .launchers = launchers})
{
}

void CereusInterface::adjustExportHandHistory(wxString& text)
{
    // Looks for the start of a following hand in the last 200 characters: a text of 1000 is
    // searched from 800. Starting at 1 or later keeps a short hand's own "Stage #" header at
    // position 0 from being taken for the next one, which would empty the text.
    const int from = std::max(1, int(text.length()) - 200);
    const int at = wxFind(text, "Stage #", from);
    if (at > 0)
        text = text.Left(at);
}

void CereusInterface::locateTableWindow(HandInfo const& hand, WindowList& windows, WindowList& matched,
                                        TableList& found)
{
    const int highestSeat = highestPlayerSeat(hand);

    // A tournament table named "1234-5" splits into tournament "1234" and table "5". Without a
    // dash the whole name is the tournament and the table part stays empty.
    const bool tourney = !hand.tourney_no.empty();
    const bool dashed = hand.table_name.Contains("-");
    wxString tourneyPart, tablePart;
    if (tourney) {
        tourneyPart = vlxTrimmed(dashed ? hand.table_name.BeforeFirst('-') : hand.table_name);
        tablePart = dashed ? vlxTrimmed(hand.table_name.AfterFirst('-')) : wxString();
    }
    const wxString table = hand.table_name.Upper();

    // The first matching window wins: a value of 0 or more also ends the loop.
    int match = -1;
    for (int i = 0; i < windows.getSize() && match < 0; ++i) {
        const wxString title = preparedTitle(windows.access(i).name);
        const wxString upper = title.Upper();
        if (!tourney) {
            // The " - " after the name keeps table "Foo" from matching a window titled "Foo 2 -
            // ...".
            if (upper.StartsWith(table + " - "))
                match = i;
            continue;
        }
        if (!dashed) {
            if (upper.Contains("TABLE " + table + " - "))
                match = i;
        } else {
            // These halves are not trimmed, so "1234 - 5" fails here on its extra spaces and is
            // left to the trimmed comparison below.
            const wxString head = table.BeforeFirst('-');
            const wxString tail = table.AfterFirst('-');
            if (upper.Contains("TABLE " + tail + " - ") &&
                (upper.StartsWith(head + ", ") || upper.StartsWith("TOURNAMENT " + head + " - ")))
                match = i;
        }
        if (match >= 0)
            break;
        const wxString low = title.Lower();
        const wxString windowTourney = vlxTrimmed(wxGetBetween(low, "tournament ", " - "));
        const wxString windowTable = vlxTrimmed(wxGetBetween(low, "table ", " - "));
        if (windowTourney.empty())
            continue;
        const wxString values = wxString::Format("Hand: %s / %s, Wind: %s / %s", tourneyPart, tablePart,
                                                 windowTourney, windowTable);
        logMessage(kSource, "Values: " + values);
        if (windowTourney == tourneyPart && windowTable == tablePart) {
            logMessage(kSource, "Matched Values: " + values);
            match = i;
        }
    }
    if (match < 0)
        return;

    const WindowManager::window_detail window = windows.access(match);
    logMessage(kSource, "Matched Table: " + hand.table_name + " Window: " + window.name);
    matched.append(window);

    // The limit text alone does not shrink the table: "6 max" with a player in seat 8 stays at 9,
    // so that no seat falls outside the layout.
    int size = 9;
    if (hand.limit.Contains("6 max") && highestSeat <= 6)
        size = 6;
    else if (hand.limit.Contains("2 max") && highestSeat <= 2)
        size = 2;
    const CereusOptions::e_ttype skin = CereusOptions::currentTableType(window);
    const int view = CereusOptions::currentTableViewType(skin);
    const wxString label = wxString::Format("%s (%d max)", skinName(skin), size);

    TableManager::table_detail detail =
        tableDetail(wxString::Format("Cereus - %d max - %s - %s", size, skinName(skin), hand.table_type), 792, 566,
                    CereusOptions::centerPoints(size, skin, view), CereusOptions::preferredSeat(skin, size),
                    window.name, hand.table_type);
    detail.m_treatAs8 = hand.table_type == "Tournament";
    detail.m_treatAs6 = detail.m_treatAs4 = detail.m_treatAs2 = true;
    logMessage(kSource, wxString::Format("Preferred Seat for %s: %d", label, detail.m_playerSeat));
    found.append(detail);

    // A title with neither phrase leaves the hero from an earlier call in place; if both occur,
    // the "Logged in as" name wins because it is assigned last.
    if (window.name.Contains("Good Luck"))
        m_activeHero = vlxTrimmed(wxGetBetween(window.name, "Good Luck ", "!"));
    if (window.name.Contains("Logged in as"))
        m_activeHero = vlxTrimmed(wxGetBetween(window.name, "Logged in as", ""));
    logMessage(kSource, "Active Hero: " + m_activeHero);
}
