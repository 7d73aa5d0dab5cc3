/*
 * Describes the Betfair site to the framework through factories for its parser, feeder and
 * auto-importer, and links a parsed hand to its table window. The window search stops at the first
 * title match, then picks a seat layout from the hand's limit text and highest occupied seat.
 */
#include "Sites/Betfair/BetfairInterface.h"

#include "Sites/Betfair/BetfairAutoImporter.h"
#include "Sites/Betfair/BetfairHandHistory.h"
#include "Sites/Betfair/BetfairHandHistoryFeederText.h"
#include "Sites/Betfair/BetfairOptions.h"

BetfairInterface::BetfairInterface()
    : SiteInterface({.id = 1400, .abbr = "BFR", .name = "Betfair", .configPanel = "BetfairConfigPanel",
                     .topThreePayout = true, .canOpenTable = true, .supportsAutoImport = false,
                     .parser = [] { return new BetfairHandHistory(); },
                     .feeder = [] { return new BetfairHandHistoryFeederText(); },
                     .autoImporter = [] { return new BetfairAutoImporter(); },
                     .autoStart = [] { return BetfairOptions::isSavingHands(); },
                     .launchers = &BetfairOptions::getExecutables})
{
}

void BetfairInterface::locateTableWindow(HandInfo const& hand, WindowList& windows, WindowList& matched,
                                         TableList& tables)
{
    const int highest = highestPlayerSeat(hand);
    // For table "Death 1" the prefix becomes "Betfair Poker - Death". The fixed lead-in contains
    // blanks, so rfind always finds one to cut at.
    const wxString whole = "Betfair Poker - " + hand.table_name;
    const wxString prefix = whole.Left(whole.rfind(' '));
    int found = -1;
    for (int i = 0; i < windows.getSize() && found < 0; ++i)
        if (windows.access(i).name.StartsWith(prefix))
            found = i;
    if (found < 0)
        return;
    matched.append(windows.access(found));
    // The parser writes the table's size into the limit as "(6 max)"; the
    // client's own "6-max" counts too.
    const auto sized = [&hand](const char* size) {
        return hand.limit.Contains(wxString(size) + "-max") || hand.limit.Contains(wxString(size) + " max");
    };
    int seats = 9, width = 840, height = 400;
    // The limit's size counts only if every player's seat fits it: "(6 max)" with someone in seat
    // 8 keeps the nine-seat defaults, so no player lacks a centre point.
    if (sized("6") && highest <= 6) {
        seats = 6;
        width = 990;
        height = 490;
    } else if (sized("2") && highest <= 2) {
        seats = 2;
        width = 990;
        height = 490;
    }
    TableManager::table_detail detail =
        tableDetail(wxString::Format("Betfair - %d max - %s", seats, hand.table_type), width, height,
                    BetfairOptions::centerPoints(seats), BetfairOptions::preferredSeat(seats),
                    windows.access(found).name, hand.table_type);
    detail.m_treatAs9 = detail.m_treatAs6 = detail.m_treatAs2 = true;
    // When the client centres the player, the HUD must take seat 1 as the player's seat.
    if (BetfairOptions::autoCenterEnabled())
        detail.m_playerSeat = 1;
    tables.append(detail);
}
