/*
 * Describes the site to the framework as a set of values and factories, and turns a cash hand into
 * a located table window. The hand's table name picks a window by its title, and the title's last
 * part names the skin. BossOptions then says whether that skin runs in mini view, which together
 * with the table size decides the dimensions, seat points and player seat handed on. Tournament
 * hands stop at a notice guarded by an atomic flag, shown once until the flag is set again.
 */
#include "Sites/Boss/BossInterface.h"

#include "Foundation/Log.h"
#include "Foundation/MessageBox.h"
#include "Sites/Boss/BossAutoImporter.h"
#include "Sites/Boss/BossHandHistory.h"
#include "Sites/Boss/BossHandHistoryFeeder.h"
#include "Sites/Boss/BossOptions.h"

#include <algorithm>
#include <atomic>

namespace {

// Whether the tournament notice is still to be shown in this run.
std::atomic<bool> g_tournamentNotice{true};

} // namespace

// autoStart may search the disk: with no folders stored, handHistoryDirectories(false) looks
// through the client's folder.
BossInterface::BossInterface()
    : SiteInterface({.id = 700, .abbr = "BMN", .name = "Boss Media", .displayName = "GTECH G2 (Boss)",
                     .exportEncoding = 1, .configPanel = "BossConfigPanel", .topThreePayout = true,
                     .supportsAutoImport = false,
                     .selectionCode = 4096, .selectionCode2 = 13, .parser = [] { return new BossHandHistory(); },
                     .feeder = [] { return new BossHandHistoryFeeder(); },
                     .autoImporter = [] { return new BossAutoImporter(); },
                     .autoStart = [] { return BossOptions::handHistoryDirectories(false).getSize() > 0; }})
{
}

void BossInterface::resetTournamentNoticeForTests()
{
    g_tournamentNotice = true;
}

void BossInterface::locateTableWindow(HandInfo const& hand, WindowList& windows, WindowList& matched, TableList& found)
{
    if (hand.table_type == "Tournament") {
        // Shown once; the table manager's thread does not wait for it.
        if (g_tournamentNotice.exchange(false))
            wxMessageBoxVL3Async("Vantrel cannot display the Hud on GTECH G2 (Boss) tournament tables at this time "
                                 "because they cannot be uniquely identified.",
                                 "Tournaments Not Supported", wxOK | wxICON_EXCLAMATION, nullptr, true);
        return;
    }

    const int highestSeat = highestPlayerSeat(hand);

    // "Boss Poker - <table> - <skin>", or "<table> - <skin>".
    const wxString table = adjustAccentedChars(hand.table_name).Lower();
    int match = -1;
    // The stricter pattern is tried on every window first. For table "Oslo", the looser one would
    // also match "New Oslo - Skin", so it serves only when no title has " - " before the name.
    for (const wxString& pattern : {"* - " + table + " - *", "*" + table + " - *"}) {
        for (int i = 0; i < windows.getSize() && match < 0; ++i)
            if (windows.access(i).name.Lower().Matches(pattern))
                match = i;
        if (match >= 0)
            break;
    }
    if (match < 0)
        return;

    const WindowManager::window_detail window = windows.access(match);
    matched.append(window);
    // The skin is the title's last part.
    const size_t dash = window.name.rfind(" - ");
    const bool mini = BossOptions::miniViewEnabled(dash == wxString::npos ? window.name : window.name.Mid(dash + 3));

    // Stays 10 unless the limit text names a smaller size that fits. In normal view, "6 max" with
    // a player in seat 8 is refused and ends as 10; mini view takes the named size whatever the
    // seats.
    int size = 10;
    for (int seats : {9, 6, 5, 2}) {
        if (!hand.limit.Contains(wxString::Format("%d max", seats)))
            continue;
        if (!mini && highestSeat > seats)
            continue;
        size = seats;
        break;
    }

    TableManager::table_detail detail = tableDetail(
        wxString::Format("Boss - %d max - %s%s", size, mini ? "MiniView - " : "", hand.table_type), mini ? 504 : 800,
        mini ? 348 : 600, BossOptions::centerPoints(size, mini), 0, window.name, hand.table_type);
    // The stored preferred seat counts in normal view only; mini view has a fixed seat for each
    // size, such as 4 at a six-seat table.
    if (!mini)
        detail.m_playerSeat = BossOptions::preferredSeat(size);
    else
        detail.m_playerSeat = size == 5 ? 3 : size == 6 ? 4 : size == 9 ? 5 : 6;
    detail.m_treatAs9 = detail.m_treatAs6 = detail.m_treatAs5 = detail.m_treatAs2 = true;
    logMessage("BossInterface",
               wxString::Format("Player Seat: %d  MiniView: %s", detail.m_playerSeat, mini ? "true" : "false"));
    found.append(detail);
}

// Tournament hands pass before currency and date are looked at. Cash hands fail on "kr", the sign
// the feeder writes for SEK, or on a valid date up to the end of 2011; an invalid date passes.
bool BossInterface::validAllinExp(int, HandHistoryDatabase::hand_info const& hand)
{
    if (!hand.tourney_no.empty())
        return true;
    if (hand.limit.Contains("kr"))
        return false;
    return !(hand.date.IsValid() && hand.date.GetYear() <= 2011);
}
