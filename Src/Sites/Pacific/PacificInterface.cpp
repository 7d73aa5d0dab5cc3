/*
 * Describes 888 Poker to the site framework through the values and factory functions given to the
 * base constructor, and finds the table window of a hand. locateTableWindow builds three title
 * texts from the hand, takes the first window that fits one, and then settles the table size that
 * selects the seat layout. For no-limit and pot-limit hands that size can depend on jackpotTable,
 * which looks the table and its limit up in 888.cfg.
 */
#include "Sites/Pacific/PacificInterface.h"

#include "Foundation/Log.h"
#include "Foundation/Options.h"
#include "Foundation/TextUtil.h"
#include "Import/HandHistoryFeeder.h"
#include "Sites/Pacific/PacificAutoImporter.h"
#include "Sites/Pacific/PacificHandHistory.h"
#include "Sites/Pacific/PacificOptions.h"

#include <wx/filename.h>

namespace {

const wxString kSource = "Pacific Interface";

wxString cutBeforeParenthesis(const wxString& text)
{
    const size_t open = text.find('(');
    return open == wxString::npos ? text : text.Left(open);
}

} // namespace

PacificInterface::PacificInterface()
    : SiteInterface({.id = 900, .abbr = "PCF", .name = "888 Poker", .configPanel = "PacificConfigPanel",
                     .topThreePayout = true, .supportsAutoImport = false, .ignoreSeatNumberTreatAs = true,
                     .autoTreatAs = true, .selectionCode = 4, .selectionCode2 = 3,
                     .parser = [] { return new PacificHandHistory(); },
                     // Text files; the feeder tells UTF-8 (the newer clients) from 8-bit text.
                     .feeder = [] { return new HandHistoryFeederUTF8(); },
                     .autoImporter = [] { return new PacificAutoImporter(); },
                     .autoStart = [] { return PacificOptions::handHistoryDirectories().getSize() > 0; },
                     .launchers = &PacificOptions::getExecutables})
{
}

wxString PacificInterface::configFile()
{
    const wxString shipped = Options::getDirectory() + "/Data/Config/888.cfg";
    const wxString folder = Options::getConfigDirectory();
    if (folder.empty())
        return shipped;
    // An existing copy is not overwritten, so the user's own entries stay. The path is returned
    // even when there was nothing to copy, which is why jackpotTable tests for the file before it
    // reads it.
    const wxString path = folder + "/888.cfg";
    if (!wxFileExists(path) && wxFileExists(shipped))
        wxCopyFile(shipped, path, false);
    return path;
}

bool PacificInterface::jackpotTable(const HandHistoryDatabase::hand_info& hand)
{
    bool jackpot = hand.table_name.Contains("Royal");
    if (!jackpot) {
        const wxString file = configFile();
        wxString table = hand.table_name;
        // The table name is the key looked up in the settings file, so blanks at its end have to
        // go first. Both the table and the limit must be listed.
        table.Trim(true);
        jackpot = wxFileExists(file) && Options::getBoolean("JackpotTables", table, false, file) &&
                  Options::getBoolean("JackpotLimits", hand.limit, false, file);
    }
    logMessage(kSource, hand.table_name + " Jackpot Table=" + (jackpot ? "Y" : "N"));
    return jackpot;
}

void PacificInterface::locateTableWindow(HandInfo const& hand, WindowList& windows, WindowList& matched,
                                         TableList& found)
{
    // For a Hold'em cash table "Lima" the first text is "Hold'em Lima". For tournament 123 at
    // table 4 the texts are "Tournament: #123 table 4" and "123 Table 4". Other games look for the
    // table name alone.
    wxString a = hand.table_name, b = hand.table_name, c = hand.table_name;
    if (hand.game == "Holdem") {
        if (hand.tourney_no.empty()) {
            a = "Hold'em " + hand.table_name;
        } else {
            a = "Tournament: #" + hand.tourney_no + " table " + hand.table_name;
            b = hand.tourney_no + " Table " + hand.table_name;
            a.Trim(true);
            b.Trim(true);
        }
    }
    if (c.Contains("Max")) {
        // "Lima 6 Max" is looked for as "Lima".
        for (int n = 2; n <= 10; ++n)
            c.Replace(wxString::Format("%d Max", n), "");
        c.Trim(true).Trim(false);
    }
    a = cutBeforeParenthesis(a);
    b = cutBeforeParenthesis(b);
    c = cutBeforeParenthesis(c);

    // Three passes over the windows, from the fullest title to the loosest. A window found in an
    // earlier pass wins even when another one, earlier in the list, would fit a later pass.
    int match = -1;
    for (int i = 0; i < windows.getSize() && match < 0; ++i)
        if (windows.access(i).name.StartsWith(a))
            match = i;
    for (int i = 0; i < windows.getSize() && match < 0; ++i)
        if (wxFindIgnoreCase(windows.access(i).name, b) >= 0)
            match = i;
    for (int i = 0; i < windows.getSize() && match < 0; ++i)
        if (windows.access(i).name.StartsWith(c))
            match = i;
    if (match < 0)
        return;
    const WindowManager::window_detail window = windows.access(match);
    matched.append(window);

    // Ten seats unless the limit is NL or PL, which means nine. The nine-seat layout has no point
    // for seat 8, so a player in that seat proves a table of ten, and jackpotTable is then not
    // asked.
    int size = 10;
    if (hand.limit.Contains("NL") || hand.limit.Contains("PL")) {
        bool seatEight = false;
        for (int i = 0; i < hand.players.getSize(); ++i)
            seatEight = seatEight || hand.players.access(i).seat == 8;
        size = seatEight || jackpotTable(hand) ? 10 : 9;
    }
    static const struct
    {
        const char* text;
        int size;
    } named[] = {{"10 max", 10}, {"9 max", 9}, {"8 max", 8}, {"6 max", 6}, {"2 max", 2}};
    // A size written in the limit itself overrides the one worked out above.
    for (const auto& n : named)
        if (hand.limit.Contains(n.text)) {
            size = n.size;
            break;
        }

    TableManager::table_detail detail = tableDetail(
        wxString::Format("Pacific Poker - %d max - %s", size, hand.table_type), 810, 584,
        PacificOptions::centerPoints(size, false), PacificOptions::preferredSeat(size), window.name, hand.table_type);
    detail.m_treatAs10 = detail.m_treatAs9 = detail.m_treatAs8 = detail.m_treatAs6 = detail.m_treatAs2 = true;
    detail.m_treatAs5 = detail.m_treatAs4 = detail.m_treatAs3 = false;
    found.append(detail);
}
