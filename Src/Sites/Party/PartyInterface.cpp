/*
 * Registers the site with the framework and links a recorded hand to an open table window. The
 * constructor hands over factories that make a new parser, feeder and auto-importer per call,
 * while PartyOptions answers for saved hands and launchers. For the HUD, locateTableWindow picks
 * one window by its title, and tableSize then decides which seat points and preferred seat go with
 * it.
 */
#include "Sites/Party/PartyInterface.h"

#include "Foundation/TextUtil.h"
#include "Sites/Party/PartyAutoImporter.h"
#include "Sites/Party/PartyHandHistory.h"
#include "Sites/Party/PartyHandHistoryFeederText.h"
#include "Sites/Party/PartyOptions.h"

PartyInterface::PartyInterface()
    : SiteInterface({.id = 200, .abbr = "PTY", .name = "PartyGaming", .displayName = "partypoker",
                     .launchExe = "PartyPoker.app", .exportEncoding = 1, .configPanel = "PartyConfigPanel",
                     .topThreePayout = true, .canOpenTable = true, .supportsSelectionOmaha = true,
                     .parser = [] { return new PartyHandHistory(); },
                     .feeder = [] { return new PartyHandHistoryFeederText(); },
                     .autoImporter = [] { return new PartyAutoImporter(); },
                     .autoStart = [] { return PartyOptions::isSavingHands(); },
                     .launchers = &PartyOptions::getExecutables})
{
}

void PartyInterface::getSelectionSites(Array<int>& codes, Array<wxString>& names, Array<int>& third,
                                       Array<int>& ids)
{
    appendSelectionSite(codes, names, third, ids, 1, 1);
    appendSelectionSite(codes, names, third, ids, 262144, 1);
    // The suffix goes on whichever name is last in the list, so this line has to stay directly
    // behind its own append call.
    names.access(names.getSize() - 1) += ".IT";
    appendSelectionSite(codes, names, third, ids, 131072, 1);
    names.access(names.getSize() - 1) += ".FR";
}

int PartyInterface::tableSize(HandHistoryDatabase::hand_info const& hand)
{
    const int highest = highestPlayerSeat(hand);
    // A tournament's limit text carries a part up to the first "|" that is cut off before the size
    // is looked for.
    const wxString limit = hand.tourney_no.empty() ? hand.limit : hand.limit.AfterFirst('|');
    int size = 10;
    if (hand.tourney_no.empty() && limit.Contains("NL") && !hand.table_name.Contains("Beginners"))
        size = 9;
    // The stated maximum counts only when the highest seat taken fits it. A "6 max" cash NL hand
    // with a player in seat 8 stays at 9, since a 6-seat layout would have no point for that
    // player.
    if (limit.Contains("9 max") && highest <= 9)
        size = 9;
    else if (limit.Contains("6 max") && highest <= 6)
        size = 6;
    else if (limit.Contains("2 max") && highest <= 2)
        size = 2;
    return size;
}

void PartyInterface::locateTableWindow(HandInfo const& hand, WindowList& windows, WindowList& matched,
                                       TableList& tables)
{
    wxString name = hand.table_name;
    if (name.StartsWith("Speed #Rebuy"))
        name = wxReplace(name, "#Rebuy", "Rebuy");
    if (name.Contains("Speed #("))
        name = wxReplace(name, "Speed #(", "Speed (");
    const wxString noHash = wxReplace(name, "#", "");
    // The name must end where the title goes on with " - " or " (". Without this, "Table 1" would
    // also match the window of "Table 12".
    const auto followedRight = [](const wxString& title, const wxString& start) {
        return title.StartsWith(start + " - ") || title.StartsWith(start + " (");
    };
    for (int i = 0; i < windows.getSize(); ++i) {
        const wxString title = wxReplace(wxReplace(windows.access(i).name, "Ingen AB", "No DP"), " Bord ", " Table ");
        bool match = false;
        if (title.StartsWith(name))
            match = followedRight(title, name);
        else if (title.StartsWith(noHash))
            match = followedRight(title, noHash);
        if (match) {
            matched.append(windows.access(i));
            break;
        }
    }
    // Only tournament hands get this looser search, and only when no title matched from its start.
    // The test for "(" also guards the Mid call, which needs a valid position.
    if (matched.getSize() == 0 && !hand.tourney_no.empty() && name.Contains("(")) {
        const wxString part = name.Mid(name.find('('));
        for (int i = 0; i < windows.getSize(); ++i)
            if (windows.access(i).name.Contains(part)) {
                matched.append(windows.access(i));
                break;
            }
    }
    // Without a window, tables is left as it was and no seat layout is worked out.
    if (matched.getSize() == 0)
        return;
    const int size = tableSize(hand);
    tables.append(tableDetail(wxString::Format("PartyGaming - %d max - %s", size, hand.table_type), 790, 550,
                              PartyOptions::centerPoints(size), PartyOptions::preferredSeat(size),
                              matched.access(0).name, hand.table_type));
}
