// A tracked table's players and the statistics queries that bring their
// values: who sits where as the client shows it, who is due for new
// statistics, and one query per profile query, pass and player set.

#include "Database/PostgresConnection.h"
#include "Foundation/DateUtil.h"
#include "Foundation/Log.h"
#include "Hud/HudSqlEdit.h"
#include "Hud/Layouts/HudOptions.h"
#include "Hud/TableItem.h"
#include "Hud/TableManager.h"
#include "Hud/WindowUpdater.h"

#include <stdexcept>

namespace {

const char* const kSource = "TableManager";
const char* const kError = "TableManager (Error)";

bool usablePoint(const wxPoint& point)
{
    // Both coordinates must be non-zero, so a point lying on either axis does not count as usable.
    return point.x != 0 && point.y != 0;
}

// The player sets of one walk over the table's players (names lower-cased).
struct PlayerSets
{
    // Players whose values are to be fetched now, the user included. dueOthers is the same set
    // without the user, who is kept in user; atTable holds all the others, due or not.
    Array<wxString> due;
    Array<wxString> dueOthers;
    Array<wxString> user;
    Array<wxString> atTable;
};

// The passes a show type queries (0 all hands, 1 session, 2 the user's
// session) and its code in the log prefix.
Array<int> passesOf(int showType)
{
    Array<int> passes;
    switch (showType) {
    case LayoutManager::show_popup_only:
    case LayoutManager::show_everyone:
        passes.append(0);
        passes.append(1);
        passes.append(2);
        break;
    case LayoutManager::show_everyone_but_hero:
    case LayoutManager::show_table_averages:
        passes.append(0);
        passes.append(1);
        break;
    case LayoutManager::show_hero_only:
        passes.append(2);
        break;
    default:
        // An unknown show type gives no passes, so retrieve() queues nothing for it.
        break;
    }
    return passes;
}

wxString showTypeCode(int showType)
{
    switch (showType) {
    case LayoutManager::show_popup_only:
        return "POP";
    case LayoutManager::show_everyone:
        return "EVY";
    case LayoutManager::show_everyone_but_hero:
        return "EBH";
    case LayoutManager::show_hero_only:
        return "HO";
    case LayoutManager::show_table_averages:
        return "TA";
    default:
        return wxString();
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Seats

int TableManager::displayedSeat(const Array<wxPoint>& centerPoints, int playerSeat, int heroHandSeat, int handSeat)
{
    // Turns a seat number of the hand history into the seat where the client draws that player.
    // The client may rotate the table so that the user sits at a fixed place (playerSeat); the
    // user's own seat in the hand gives the amount of rotation, which is then applied to handSeat.
    const int count = centerPoints.getSize();
    int valid = 0;
    for (int i = 0; i < count; ++i)
        if (centerPoints.access(i) != wxPoint(0, 0))
            ++valid;
    // Without centre points, a known user seat or a fixed place there is nothing to rotate by, so
    // the hand's number stands. The same holds when the user already sits at the fixed place.
    if (valid == 0 || heroHandSeat == 0 || playerSeat == 0 || (count == valid && playerSeat == heroHandSeat))
        return handSeat;
    if (count == valid) {
        // Example with 6 seats, playerSeat 5 and the user in hand seat 2: shift is 3. Hand seat 2
        // becomes (3 - 1 + 2) % 6 + 1 = 5, the user's place, and hand seat 6 wraps round to 3.
        // With playerSeat 1 and hand seat 4 the shift of -3 is raised to 3 first, as % would keep
        // the minus sign.
        int shift = playerSeat - heroHandSeat;
        if (shift < 0)
            shift += valid;
        return ((shift - 1 + handSeat) % valid) + 1;
    }
    // Seats without a usable centre point are left out of the rotation: the
    // compact map numbers the usable ones 1, 2, 3, ...
    Array<int> map;
    int running = 0;
    for (int i = 0; i < count; ++i)
        map.append(usablePoint(centerPoints.access(i)) ? ++running : 0);
    // A seat outside the map, or one without a usable point, maps to 0.
    auto mapped = [&map](int seat) { return seat >= 1 && seat <= map.getSize() ? map.access(seat - 1) : 0; };
    // playerSeat is taken as a compact number here. Example: seats 1, 3, 4 and 6 of six are
    // usable, so the map is 1, 0, 2, 3, 0, 4. With playerSeat 3 and the user in hand seat 1, shift
    // is 2. Hand seat 3 has compact number 2, gives k = 4 and is drawn at seat 6.
    int shift = playerSeat - mapped(heroHandSeat);
    if (shift < 0)
        shift += valid;
    const int k = ((mapped(handSeat) - 1 + shift) % valid) + 1;
    // Turns the compact number back into a real seat number.
    for (int i = 0; i < map.getSize(); ++i)
        if (map.access(i) == k)
            return i + 1;
    return k;
}

bool TableManager::isDue(int hands, int played, const Array<int>& from, const Array<int>& to, const Array<int>& every)
{
    // With no refresh ranges set up, or for a player without hands so far, statistics are wanted
    // at once.
    if (from.getSize() == 0 || hands == 0)
        return true;
    // The three lists are read in parallel, so the shortest one sets how many ranges count.
    const int ranges = std::min(from.getSize(), std::min(to.getSize(), every.getSize()));
    for (int i = 0; i < ranges; ++i)
        if (from.access(i) <= hands && hands <= to.access(i))
            return played >= every.access(i);
    return false;
}

// ---------------------------------------------------------------------------
// Players

void TableManager::processPlayers(int index)
{
    // Brings the tracked players into line with the table's first hand. It takes no lock itself.
    // The steps build on each other: the user's seat gives the rotation, the rotation gives the
    // displayed seats, and those decide who stays, who goes and who is new.
    if (index < 0 || index >= m_tables.getSize())
        return;
    table_info& t = m_tables.access(index);
    if (t.m_hands.getSize() == 0 || t.m_tableItems.isNull())
        return;
    // Names the stage reached, for the log line in the handlers below. They log and throw on, so
    // the caller still sees the exception.
    int step = 0;
    try {
        const HandHistoryDatabase::hand_info& hand = t.m_hands.access(0);
        LayoutManager::profile_data& data = t.m_tableItems->m_profileData;

        step = 1;
        t.m_hero.clear();
        // Stays 0 when the user is not in the hand, and displayedSeat() then leaves the seats as
        // they are.
        int heroHandSeat = 0;
        for (int i = 0; i < hand.players.getSize(); ++i) {
            const HandHistoryDatabase::player_info& hp = hand.players.access(i);
            // The user is the player the hand marks as hero or the one whose name matches the
            // client's login name, whichever comes first in the player list.
            if (hp.hero || (!t.m_clientHero.empty() && hp.name == t.m_clientHero)) {
                t.m_hero = hp.name;
                heroHandSeat = hp.seat;
                logMessage(kSource, "Hero for table '" + t.m_tableName + "' is '" + hp.name + "'");
                break;
            }
        }

        step = 2;
        const Array<wxPoint>& points = t.m_detail.m_centerPoints;
        bool anyValid = false;
        for (int i = 0; i < points.getSize() && !anyValid; ++i)
            anyValid = points.access(i) != wxPoint(0, 0);
        if (!anyValid)
            logMessage(kSource, "Center points are invalid for Table '" + t.m_tableName + "'");
        // Parallel to hand.players: seats[i] is the displayed seat of player i. The steps below
        // rely on the shared index.
        Array<int> seats;
        for (int i = 0; i < hand.players.getSize(); ++i)
            seats.append(displayedSeat(points, t.m_detail.m_playerSeat, heroHandSeat, hand.players.access(i).seat));

        step = 3;
        auto seatedInHand = [&](const wxString& name, int seat) {
            for (int i = 0; i < hand.players.getSize(); ++i)
                if (hand.players.access(i).name == name && seats.access(i) == seat)
                    return true;
            return false;
        };
        // A player stays only if both name and displayed seat still match. Someone who changed
        // seats is removed here and added again in step 5, starting with a new player_info. The
        // walk runs backwards because of the removals.
        for (int p = t.m_players.getSize() - 1; p >= 0; --p) {
            const player_info& player = t.m_players.access(p);
            if (seatedInHand(player.m_name, player.m_seat))
                continue;
            if (!t.m_windowUpdater.isNull()) {
                // Group items are indexed from 0 by seat, so seat 1 owns item 0. The items are
                // hidden before the entry goes, since the entry is what tells the seat.
                const int instance = player.m_seat - 1;
                for (int g = 0; g < data.m_playerGroups.getSize(); ++g) {
                    const LayoutManager::profile_group& group = data.m_playerGroups.access(g);
                    if (instance >= 0 && instance < group.m_items.getSize() &&
                        !group.m_items.access(instance).isNull())
                        t.m_windowUpdater->hideTableItem(group.m_items.access(instance));
                }
            }
            t.m_players.remove(p);
        }

        step = 4;
        // In a replayer the items of all seats are hidden, including those of players who stay.
        if (t.m_replayerTable && !t.m_windowUpdater.isNull())
            for (int g = 0; g < data.m_playerGroups.getSize(); ++g) {
                const LayoutManager::profile_group& group = data.m_playerGroups.access(g);
                for (int i = 0; i < group.m_items.getSize(); ++i)
                    if (!group.m_items.access(i).isNull())
                        t.m_windowUpdater->hideTableItem(group.m_items.access(i));
            }

        step = 5;
        for (int i = 0; i < hand.players.getSize(); ++i) {
            const wxString& name = hand.players.access(i).name;
            bool tracked = false;
            // Compares name and seat together, as step 3 does, so that a player is not listed
            // twice.
            for (int p = 0; p < t.m_players.getSize() && !tracked; ++p)
                tracked = t.m_players.access(p).m_name == name && t.m_players.access(p).m_seat == seats.access(i);
            if (tracked)
                continue;
            player_info player;
            player.m_name = name;
            player.m_seat = seats.access(i);
            t.m_players.append(player);
        }

        step = 6;
        const wxString lastUpdate = t.m_hands.access(t.m_hands.getSize() > 1 ? 1 : 0).hand_no;
        for (int p = 0; p < t.m_players.getSize(); ++p) {
            player_info& player = t.m_players.access(p);
            // Each call adds one for every tracked player, those just added included. isDue()
            // measures this count against the refresh rate, so an extra call for the same hand
            // would bring the next query forward.
            ++player.m_played;
            player.m_lastUpdateHand = lastUpdate;
        }

        step = 7;
        // Read from m_players, which holds displayed seats, so this has to follow step 5. It stays
        // 0 if the user is unknown or not listed.
        int heroSeat = 0;
        for (int p = 0; p < t.m_players.getSize() && heroSeat == 0 && !t.m_hero.empty(); ++p)
            if (t.m_players.access(p).m_name == t.m_hero)
                heroSeat = t.m_players.access(p).m_seat;
        for (int g = 0; g < data.m_heroGroups.getSize(); ++g) {
            const LayoutManager::profile_group& group = data.m_heroGroups.access(g);
            for (int i = 0; i < group.m_items.getSize(); ++i) {
                SmartPointer<TableItemGroup> item = group.m_items.access(i);
                if (t.m_hero.empty()) {
                    if (item.isNull()) {
                        logMessage(kError, wxString::Format("Found a null pointer: %s at line %d", "pg[g].m_items[i]",
                                                            2890));
                    } else if (item->isShown()) {
                        if (t.m_windowUpdater.isNull())
                            logMessage(kError, wxString::Format("Found a null pointer: %s at line %d",
                                                                "ti.m_windowUpdater", 2893));
                        else
                            t.m_windowUpdater->hideTableItem(item);
                    }
                } else if (heroSeat != 0 && !item.isNull()) {
                    // The popup index counts from 0 while seats count from 1.
                    item->setPopupIndex(heroSeat - 1);
                }
            }
        }
    } catch (const std::exception& e) {
        logMessage("TableManager::processPlayers (Error)",
                   wxString::Format("Exception: %s (current: %d)", wxString::FromUTF8(e.what()), step));
        throw;
    } catch (...) {
        logMessage("TableManager::processPlayers (Error)", wxString::Format("Exception: Unknown (current: %d)", step));
        throw;
    }
}

// ---------------------------------------------------------------------------
// Statistics queries

namespace {

bool ownsQuery(const TableManager::table_info& t, const LayoutManager::profile_query* query)
{
    // Compares addresses, not contents, because two tables may use equal profile queries. A queue
    // entry belongs to a table only while the layout's m_queries array stays where it is; once the
    // layout is released, no entry is recognised.
    if (t.m_tableItems.isNull() || !query)
        return false;
    const Array<LayoutManager::profile_query>& queries = t.m_tableItems->m_profileData.m_queries;
    for (int i = 0; i < queries.getSize(); ++i)
        if (&queries.access(i) == query)
            return true;
    return false;
}

void addItem(Filter::group& group, const wxString& name, const Array<wxString>& values)
{
    Filter::info item;
    item.name = name;
    item.parameters = values;
    group.items.append(item);
}

void addItem(Filter::group& group, const wxString& name, const wxString& value)
{
    Array<wxString> values;
    values.append(value);
    addItem(group, name, values);
}

} // namespace

bool TableManager::retrieve(int index, bool, bool)
{
    // Queues the statistics queries for one table; it does not run them. It clears or respects
    // what is still waiting, sorts the players into sets, then adds an entry for each profile
    // query and pass that has players to ask for. The result is true on every path, also when
    // nothing was queued.
    if (index < 0 || index >= m_tables.getSize())
        return true;
    table_info& t = m_tables.access(index);
    if (t.m_players.getSize() == 0 || t.m_tableItems.isNull())
        return true;
    if (t.m_hands.getSize() > 0)
        updateLiveStats(t, t.m_hands.access(0));
    if (t.m_hands.getSize() == 0)
        return true;
    const HandHistoryDatabase::hand_info& hand = t.m_hands.access(0);
    Array<LayoutManager::profile_query>& layoutQueries = t.m_tableItems->m_profileData.m_queries;

    for (int q = m_queries.getSize() - 1; q >= 0; --q) {
        query_info& entry = m_queries.access(q);
        if (entry.m_started || !ownsQuery(t, entry.m_profileQuery))
            continue;
        // The table's queries are still waiting: they are not queued twice.
        if (!t.m_detail.m_replaceWaiting)
            return true;
        // Reached when waiting queries may be replaced. An entry whose Query object is executing
        // stays, which can happen to a waiting entry because several passes may share one object
        // (see passQuery()).
        const SmartPointer<Query>& query = entry.m_query;
        if (query.isNull() || !query->isExecuting())
            m_queries.remove(q);
    }

    // Slot 0 serves the all-hands pass and follows the refresh rates. Slot 1 serves both session
    // passes and takes every player.
    PlayerSets sets[2];
    // For tables matched by window the refresh rates do not apply: all players are due in both
    // slots.
    if (t.m_matchByWindow) {
        for (int slot = 0; slot < 2; ++slot)
            for (int p = 0; p < t.m_players.getSize(); ++p) {
                const player_info& player = t.m_players.access(p);
                const wxString name = player.m_name.Lower();
                sets[slot].due.append(name);
                if (player.m_name == t.m_hero) {
                    sets[slot].user.append(name);
                } else {
                    sets[slot].atTable.append(name);
                    sets[slot].dueOthers.append(name);
                }
            }
    } else {
        Array<int> from, to, every;
        HudOptions::refreshRatesGet(from, to, every);
        for (int slot = 0; slot < 2; ++slot)
            for (int p = 0; p < t.m_players.getSize(); ++p) {
                const player_info& player = t.m_players.access(p);
                const wxString name = player.m_name.Lower();
                const bool user = player.m_name == t.m_hero;
                if (!user) {
                    sets[slot].atTable.append(name);
                    // The refresh rate holds back other players only, and only in the all-hands
                    // pass; the user is always asked for. The name is already in atTable by now,
                    // so table averages cover all opponents even when few are due.
                    if (slot == 0 && !isDue(player.m_hands, player.m_played, from, to, every))
                        continue;
                }
                sets[slot].due.append(name);
                (user ? sets[slot].user : sets[slot].dueOthers).append(name);
            }
    }

    Array<int> rangeMin, rangeMax;
    HudOptions::playerRangesGet(rangeMin, rangeMax);
    const bool sessionStats = HudOptions::retrieveSessionStats() && hand.hand_no != "0";
    // Pass 2 is worth its query only if some profile query of this layout shows the user. A layout
    // of popups alone goes without it.
    bool userShown = false;
    for (int q = 0; q < layoutQueries.getSize(); ++q) {
        const int s = layoutQueries.access(q).m_showType;
        userShown = userShown || s == LayoutManager::show_everyone || s == LayoutManager::show_hero_only;
    }
    // Read once for all the table's queries: each read parses the settings.
    const bool currentLimitOnly = HudOptions::currentLimitOnly();
    const bool currentBlindOnly = HudOptions::currentBlindOnly();
    const int lastX = HudOptions::lastXHands();
    // Lower-cased like the names in the sets, so that the two can be compared directly.
    const wxString heroLower = t.m_hero.Lower();
    const wxString section = hand.game + " " + t.m_detail.m_tableType;
    const wxString tableType = t.m_detail.m_tableType;
    int queued = 0;

    for (int q = 0; q < layoutQueries.getSize(); ++q) {
        // Must be a reference to the layout's own element: its address goes into the queue entry,
        // and ownsQuery() looks for exactly that address.
        LayoutManager::profile_query& pq = layoutQueries.access(q);
        const int s = pq.m_showType;
        const Array<int> passes = passesOf(s);
        for (int pi = 0; pi < passes.getSize(); ++pi) {
            const int pass = passes.access(pi);
            if (pass == 1 && !sessionStats)
                continue;
            if (pq.m_query.isNull())
                continue;
            Array<wxString> set;
            bool userTakesPart = s == LayoutManager::show_hero_only;
            if (pass == 2) {
                if (!userShown)
                    continue;
                set = sets[1].user;
                userTakesPart = true;
            } else {
                const PlayerSets& slot = sets[pass];
                switch (s) {
                case LayoutManager::show_popup_only:
                    set = slot.due;
                    break;
                case LayoutManager::show_everyone:
                case LayoutManager::show_everyone_but_hero:
                    set = slot.dueOthers;
                    break;
                case LayoutManager::show_hero_only:
                    set = slot.user;
                    break;
                case LayoutManager::show_table_averages:
                    set = slot.atTable;
                    break;
                default:
                    break;
                }
            }
            if (set.getSize() == 0)
                continue;
            Array<wxString> names;
            for (int n = 0; n < set.getSize(); ++n)
                if (userTakesPart || heroLower.empty() || set.access(n) != heroLower)
                    names.append(set.access(n));

            Filter::group root;
            root.section = section;
            root.combination = Filter::group::combine_and;
            wxString limit = hand.limit;
            // For 8, 9 and 10 max the table size is cut from the limit: "$1/$2 (9 max)" becomes
            // "$1/$2", while "$1/$2 (6 max)" stays whole.
            if (limit.Contains("10 max") || limit.Contains("9 max") || limit.Contains("8 max")) {
                const size_t cut = limit.rfind(" (");
                if (cut != wxString::npos)
                    limit = limit.Left(cut);
            }
            if (tableType == "Cash" && currentLimitOnly)
                addItem(root, "Hud - Limits", limit);
            else if (tableType == "Tournament" && currentBlindOnly)
                addItem(root, "Hud - Blinds", limit);
            // Players sitting out do not count. With 9 players, one of them sitting out, and a
            // range of 7 to 10, seated is 8 and the filter gets "7" and "10". The first fitting
            // range wins; if none fits, no such filter is added.
            const int seated = hand.players.getSize() - hand.sitting_out.getSize();
            for (int r = 0; r < std::min(rangeMin.getSize(), rangeMax.getSize()); ++r)
                if (rangeMin.access(r) <= seated && seated <= rangeMax.access(r)) {
                    Array<wxString> values;
                    values.append(wxString::Format("%d", rangeMin.access(r)));
                    values.append(wxString::Format("%d", rangeMax.access(r)));
                    addItem(root, "Players - At Table", values);
                    break;
                }
            const wxString handDate = wxFormatDateTime(hand.date, "datetimes");
            // In a replayer only hands played before the one on show may count, otherwise the
            // values would include its future.
            if (t.m_replayerTable)
                addItem(root, "Hud - Date Played - Before", "'" + handDate + "'");

            Filter::group players;
            players.section = section;
            players.combination = Filter::group::combine_and;
            SmartPointer<Query::SqlEdit> editor;
            // The all-hands pass picks players by name through the player table. Session passes,
            // and pass 0 of a session-only table, leave the selection to SqlEditSession instead.
            if (pass == 0 && !t.m_sessionOnly) {
                wxString conditions;
                // Names are free text and may contain quote characters, so each goes through
                // quoteLiteral(). The site is part of the condition because the same name can
                // exist on several sites.
                for (int n = 0; n < names.getSize(); ++n)
                    conditions += wxString::Format("(p.id_site=%d AND p.player_name_search=", t.m_siteId) +
                                  PostgresConnection::quoteLiteral(names.access(n)) + ") OR ";
                if (conditions.empty())
                    continue;
                // Removes the last " OR ", which is four characters long. The check above ensures
                // that there is one to remove.
                conditions.RemoveLast(4);
                // A player with an alias is replaced by the alias id, so the statistics are those
                // of the alias.
                addItem(players, "Hud - Players In",
                        "SELECT if[p.id_player_alias <> 0, p.id_player_alias, p.id_player] FROM player p WHERE (" +
                            conditions + ")");
                if (t.m_useCache)
                    editor = new SqlEditCache;
            } else {
                if (hand.hand_no == "0" || names.getSize() == 0)
                    continue;
                // The session editor is built around this hand number, so a value that is not a
                // number ends the pass here with a log entry.
                if (!hudIsHandNumber(hand.hand_no)) {
                    logMessage(kError, "Retrieve: the hand number '" + hand.hand_no +
                                           "' is not a number; no session statistics for '" + t.m_detail.m_titleBar +
                                           "'");
                    continue;
                }
                editor = new SqlEditSession(t.m_siteId, names, hand.hand_no, hand.game);
            }
            if (lastX > 0) {
                wxString statistics;
                if (tableType == "Cash")
                    statistics = hand.game.Lower() + "_hand_player_statistics";
                else if (tableType == "Tournament")
                    statistics = "tourney_" + hand.game.Lower() + "_hand_player_statistics";
                const wxString before = t.m_replayerTable ? "AND date_played < '" + handDate + "'" : wxString();
                // Gives the oldest hand that still counts. With lastX = 500 the inner query takes
                // the player's 500 highest hand ids and min() returns the lowest of them; a player
                // with fewer hands gets their first one. For a Holdem cash table the source is
                // "holdem_hand_player_statistics".
                addItem(players, "Hud - Last X Hands",
                        "(SELECT min(id_hand) FROM (SELECT id_hand FROM " + statistics +
                            " WHERE id_player = player_real.id_player " + before +
                            wxString::Format(" ORDER BY id_hand DESC LIMIT %d) AS LastXHands)", lastX));
            }
            root.groups.append(players);

            query_info entry;
            // Cannot be null: pq.m_query was checked above, and passQuery() falls back on that
            // query when it has no copy.
            entry.m_query = passQuery(t, q, pass);
            entry.m_priority = pass + 1;
            entry.m_filter.setFilters(root);
            entry.m_started = false;
            entry.m_session = pass == 1 || t.m_sessionOnly;
            entry.m_tableIndex = index;
            entry.m_queuedAt = wxDateTime::Now();
            entry.m_profileQuery = &pq;
            entry.m_logPrefix = t.m_detail.m_titleBar + " [" + showTypeCode(s) + wxString::Format("%d]: ", pass);
            entry.m_sqlEdit = editor;
            // Session values depend on the current hand, so only the plain all-hands pass may use
            // the cache, and only while it is not switched off.
            entry.m_allowCache = pass == 0 && !m_cacheDisabled && !t.m_sessionOnly;
            entry.m_query->setLiveTableIndex(index);
            entry.m_query->setWaitForConnection(true);
            // Set to true or false each time, since the Query objects are kept and reused between
            // calls and would otherwise carry an old setting.
            entry.m_query->setSummaryAverage(s == LayoutManager::show_table_averages);
            m_queries.append(entry);
            ++queued;
        }
    }
    logMessage(kSource, wxString::Format("Retrieve: There are %d queries pending (querying '%s' %d queries)",
                                         m_queries.getSize(), t.m_detail.m_titleBar, queued));
    return true;
}

// Gives passes 1 and 2 their own Query object, so that they need not share the one pass 0 runs on.
// Copies are built on first use and kept with the layout: pass 1 in m_pass[0], pass 2 in
// m_pass[1].
SmartPointer<Query> TableManager::passQuery(table_info& t, int q, int pass)
{
    const SmartPointer<Query>& main = t.m_tableItems->m_profileData.m_queries.access(q).m_query;
    if (pass < 1 || pass > 2 || main.isNull())
        return main;
    Array<table_layout_info::pass_queries>& copies = t.m_tableItems->m_passQueries;
    while (copies.getSize() <= q)
        copies.append(table_layout_info::pass_queries());
    table_layout_info::pass_queries& entry = copies.access(q);
    // m_of remembers which query the copies were made from. If the layout has a different one now,
    // both copies are dropped and built anew.
    if (entry.m_of.get() != main.get()) {
        entry = table_layout_info::pass_queries();
        entry.m_of = main;
    }
    SmartPointer<Query>& copy = entry.m_pass[pass - 1];
    if (copy.isNull()) {
        // The query's name is its section and report ("section/report").
        const wxString name = main->getName();
        if (m_statManager && name.Contains("/")) {
            SmartPointer<Query> built(new Query(name.BeforeFirst('/'), name.AfterFirst('/'), true, m_statManager));
            // A copy only when it is the same statement (the report may have
            // changed since the HUD was built).
            if (built->getName() == name && built->getSql() == main->getSql() &&
                built->getCacheSql() == main->getCacheSql() &&
                built->getDisplayColCount() == main->getDisplayColCount())
                copy = built;
        }
        // Without a copy the pass runs on the query itself, after the others.
        if (copy.isNull())
            copy = main;
    }
    return copy;
}

void TableManager::determineCacheUsage(table_info& t)
{
    // Picks the setting by game and table type; anything other than "Tournament" counts as cash.
    // Without a hand, or for a game other than Holdem and Omaha, m_useCache keeps its earlier
    // value.
    if (t.m_hands.getSize() > 0) {
        const HandHistoryDatabase::hand_info& hand = t.m_hands.access(0);
        const bool tournament = hand.table_type == "Tournament";
        if (hand.game == "Holdem")
            t.m_useCache = tournament ? m_cacheHoldemTourney : m_cacheHoldemCash;
        else if (hand.game == "Omaha")
            t.m_useCache = tournament ? m_cacheOmahaTourney : m_cacheOmahaCash;
    }
    logMessage(kSource, "Cache only usage on table: " + t.m_tableName + ": " + (t.m_useCache ? "true" : "false"));
}

void TableManager::clearQueries(table_info& t)
{
    // Removes all of the table's entries, started ones included, unlike the clean-up in
    // retrieve(). It must run while the layout is still there, since ownsQuery() finds nothing
    // without it. Going backwards keeps the remaining indexes valid.
    for (int q = m_queries.getSize() - 1; q >= 0; --q) {
        query_info& entry = m_queries.access(q);
        if (!ownsQuery(t, entry.m_profileQuery))
            continue;
        if (!entry.m_query.isNull()) {
            logMessage(kSource, t.m_tableName + "  Query Reset: " + entry.m_logPrefix);
            entry.m_query->reset();
        }
        // Waiting entries were never added to the running count, so only started ones are taken
        // off.
        if (entry.m_started)
            --m_runningQueries;
        m_queries.remove(q);
    }
}
