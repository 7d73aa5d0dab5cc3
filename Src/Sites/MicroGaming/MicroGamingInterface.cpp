/*
 * Registers the network with the site framework, pairs the client's cash tables with hands for the
 * HUD and decides which tournament a hand belongs to. The constructor hands over factories, so
 * parsers, feeders and importers are made when asked for. generateUniqueTourneyNo, endTourney and
 * clearTourneys work on one shared list of tournaments, and each holds the same lock while doing
 * so.
 */
#include "Sites/MicroGaming/MicroGamingInterface.h"

#include "Foundation/DateUtil.h"
#include "Foundation/MessageBox.h"
#include "Sites/MicroGaming/MicroGamingAutoImporter.h"
#include "Sites/MicroGaming/MicroGamingHandHistory.h"
#include "Sites/MicroGaming/MicroGamingHandHistoryFeeder.h"
#include "Sites/MicroGaming/MicroGamingOptions.h"

#include <wx/defs.h>

#include <atomic>

namespace {

// Atomic because the notice is tested and cleared in a single exchange: of two threads that meet a
// tournament table at once, only one gets true and shows it.
std::atomic<bool> g_tournamentNotice{true};

} // namespace

MicroGamingInterface::MicroGamingInterface()
    : SiteInterface({.id = 1100, .abbr = "PNL", .name = "MicroGaming", .displayName = "MicroGaming (MPN)",
                     .exportEncoding = 1, .configPanel = "MicroGamingConfigPanel", .topThreePayout = true,
                     .supportsAutoImport = false, .selectionCode = 64, .selectionCode2 = -1,
                     .parser = [] { return new MicroGamingHandHistory(); },
                     .feeder = [] { return new MicroGamingHandHistoryFeeder(false); },
                     .autoImporter = [] { return new MicroGamingAutoImporter(); },
                     .autoStart = [] { return MicroGamingOptions::handHistoryDatabases().getSize() > 0; }})
{
}

void MicroGamingInterface::resetTournamentNoticeForTests()
{
    g_tournamentNotice = true;
}

int MicroGamingInterface::seatCount(const wxString& tableType, const wxString& limit, const wxString& title)
{
    // A size named by either text counts, and the larger size is tried first: limit "6 max" with
    // title "8 Seat" gives 8. When neither names one, a cash table counts as 9 seats; any other
    // has 10 unless its title says "9 Seat".
    for (int size : {8, 6, 5, 2})
        if (limit.Contains(wxString::Format("%d max", size)) || title.Contains(wxString::Format("%d Seat", size)))
            return size;
    if (tableType == "Cash")
        return 9;
    return title.Contains("9 Seat") ? 9 : 10;
}

void MicroGamingInterface::locateTableWindow(HandInfo const& hand, WindowList& windows, WindowList& matched,
                                             TableList& found)
{
    if (hand.table_type == "Tournament") {
        // Shown once per run; the table-tracking thread does not wait for it.
        if (g_tournamentNotice.exchange(false))
            wxMessageBoxVL3Async("Vantrel cannot display the Hud on MicroGaming tournament tables at this time "
                                 "because they cannot be uniquely identified.",
                                 "Tournaments Not Supported", wxOK | wxICON_EXCLAMATION, nullptr, true);
        return;
    }
    // The space before and the bracket after the name keep table "Oak" from matching a title with
    // "Oak 2 [".
    const wxString part = " " + hand.table_name + " [";
    for (int i = 0; i < windows.getSize(); ++i) {
        const WindowManager::window_detail& window = windows.access(i);
        if (!window.name.Contains(part))
            continue;
        matched.append(window);
        const int seats = seatCount(hand.table_type, hand.limit, window.name);
        TableManager::table_detail detail =
            tableDetail(wxString::Format("MicroGaming - %d max - %s", seats, hand.table_type), 800, 600,
                        MicroGamingOptions::centerPoints(seats), MicroGamingOptions::preferredSeat(seats), window.name,
                        hand.table_type);
        detail.m_scaleWidth = false;
        detail.m_treatAs8 = detail.m_treatAs6 = detail.m_treatAs5 = true;
        detail.m_anonymousTable = hand.table_name.Contains("Anon ");
        found.append(detail);
        return;
    }
}

wxString MicroGamingInterface::generateUniqueTourneyNo(const wxString& siteNumber, const wxString& dateText,
                                                       double bigBlind, bool force)
{
    static const wxDateTime epoch(1, wxDateTime::Jan, 2003, 0, 0, 0);
    const wxDateTime when = wxParseDate(dateText, false);

    wxCriticalSectionLocker held(m_tourneyLock);
    for (int i = 0; i < m_tourneys.getSize(); ++i) {
        tourney_info& t = m_tourneys.access(i);
        // Blinds only rise within a tournament, so a hand at 50 does not join an entry already at
        // 100. An ended entry is joined only with force.
        if (t.siteNumber != siteNumber || t.bigBlind > bigBlind || (t.ended && !force))
            continue;
        // A hand without a readable date joins the tournament of its number.
        if (when.IsValid() && t.lastSeen.IsValid() && (when - t.lastSeen).GetMinutes() > 15)
            continue;
        // The 15 minutes run from the latest joined hand, not from the first: hands at 20:00,
        // 20:12 and 20:24 share one key.
        if (when.IsValid())
            t.lastSeen = when;
        t.bigBlind = bigBlind;
        return t.key;
    }
    tourney_info t;
    // The first hand's time is built into the key: site number "77" at 01:30 on 1 January 2003
    // gives 90 minutes and "7790". Without a readable date the minutes are 0 and the key is "770".
    const long long minutes = when.IsValid() ? (when - epoch).GetSeconds().GetValue() / 60 : 0;
    t.key = siteNumber + wxString::Format("%lld", minutes);
    t.siteNumber = siteNumber;
    t.firstSeen = t.lastSeen = when;
    t.bigBlind = bigBlind;
    m_tourneys.append(t);
    return t.key;
}

void MicroGamingInterface::endTourney(wxString& tourneyNo)
{
    wxCriticalSectionLocker held(m_tourneyLock);
    for (int i = 0; i < m_tourneys.getSize(); ++i)
        if (m_tourneys.access(i).key == tourneyNo) {
            m_tourneys.access(i).ended = true;
            return;
        }
}

void MicroGamingInterface::clearTourneys()
{
    wxCriticalSectionLocker held(m_tourneyLock);
    m_tourneys = Array<tourney_info>();
}
