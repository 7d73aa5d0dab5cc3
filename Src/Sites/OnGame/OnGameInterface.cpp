#include "Sites/OnGame/OnGameInterface.h"

#include "Foundation/Log.h"
#include "Foundation/TextUtil.h"
#include "Import/HandHistoryFeeder.h"
#include "Sites/OnGame/OnGameAutoImporter.h"
#include "Sites/OnGame/OnGameHandHistory.h"
#include "Sites/OnGame/OnGameHandHistoryFeeder.h"
#include "Sites/OnGame/OnGameOptions.h"

#include <wx/filefn.h>

OnGameInterface::OnGameInterface()
    : SiteInterface({.id = 600, .abbr = "PR", .name = "OnGame", .displayName = "OnGame Network", .exportEncoding = 1,
                     .configPanel = "OnGameConfigPanel", .topThreePayout = true,
                     .selectionCode = 512, .selectionCode2 = 10, .parser = [] { return new OnGameHandHistory(); },
                     // Client databases and the P5 client's text files alike.
                     .feeder = [] { return new OnGameHandHistoryFeeder(false); },
                     .autoImporter = [] { return new OnGameAutoImporter(); },
                     .autoStart = [] { return OnGameOptions::handHistoryDirectories(false).getSize() > 0; }})
{
}

void OnGameInterface::locateTableWindow(HandInfo const& hand, WindowList& windows, WindowList& matched,
                                        TableList& found)
{
    // The hand names the table "Aachen [123456]", the client's title
    // "Aachen, 0.50/1 NL Hold'em - 123456".
    const int bracket = wxFind(hand.table_name, " [");
    const wxString name = bracket < 0 ? wxString() : adjustAccentedChars(hand.table_name.Left(bracket));
    const wxString number = wxGetBetween(hand.table_name, " [", "]", 0, 0);
    const wxString pattern = name + ", *";

    int match = -1;
    for (int i = 0; i < windows.getSize() && match < 0; ++i) {
        const wxString& title = windows.access(i).name;
        if (wxMatchWild(pattern, title, false) && title.Contains(number))
            match = i;
    }
    if (match < 0)
        return;
    windows.access(match).flag = true;
    const WindowManager::window_detail window = windows.access(match);
    matched.append(window);

    TableManager::table_detail detail =
        tableDetail(wxString::Format("OnGame - %s", hand.table_type), 1004, 554, OnGameOptions::centerPoints(10, false),
                    OnGameOptions::preferredSeat(10), window.name, hand.table_type);
    if (hand.table_type == "Tournament" && detail.m_playerSeat == 0)
        detail.m_playerSeat = 8;
    // Seat positions follow the window's height alone.
    detail.m_scaleWidth = false;
    detail.m_alwaysOnTop = OnGameOptions::alwaysOnTop();
    found.append(detail);
    logMessage("OnGameInterface", "Found Table: " + window.name);
}

bool OnGameInterface::validAllinExp(int player, HandHistoryDatabase::hand_info const& hand)
{
    if (player < 0 || player >= hand.players.getSize())
        return true;
    const auto& rounds = hand.players.access(player).river_rounds;
    for (int i = 0; i < rounds.getSize(); ++i) {
        const auto& r = rounds.access(i);
        if (r.allin || r.faced_allin || r.allin_after_action)
            return false;
    }
    return true;
}
