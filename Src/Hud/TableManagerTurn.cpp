// The statistics part of a table's turn on the HUD driver thread: notes
// brought onto the tables, showdown cards put up and taken down, finished
// statistics queries shown on the HUD, the warning when nothing is ever
// found, and the start of the next waiting query. Runs under the table lock.

#include "Database/ConnectionManager.h"
#include "Foundation/Log.h"
#include "Foundation/MessageBox.h"
#include "Foundation/Options.h"
#include "Hud/HudIpcInterface.h"
#include "Hud/HudServices.h"
#include "Hud/Layouts/HudOptions.h"
#include "Hud/TableItem.h"
#include "Hud/TableManager.h"
#include "Hud/WindowUpdater.h"
#include "Statistics/StatManager.h"

#include <wx/defs.h>

#include <cmath>
#include <stdexcept>

namespace {

const char* const kSource = "TableManager";
const char* const kError = "TableManager (Error)";
// Limit on queries running at once over all tables together; startQuery tests m_runningQueries
// against it.
const int kMaxRunning = 3;

void nullPointer(const char* what, int line)
{
    logMessage(kError, wxString::Format("Found a null pointer: %s at line %d", what, line));
}

// The text before the first "\nThis Session: " (all of it when absent).
wxString beforeSession(const wxString& tip)
{
    // Cutting the old section first lets callers append a new one without piling them up: "Value:
    // 12\nThis Session: 9" gives "Value: 12".
    const size_t at = tip.find("\nThis Session: ");
    return at == wxString::npos ? tip : tip.Left(at);
}

// Entries without a profile query count as ordinary ones, so callers need no null test of their
// own.
bool isPopupQuery(const TableManager::query_info& entry)
{
    return entry.m_profileQuery && entry.m_profileQuery->m_showType == LayoutManager::show_popup_only;
}

// Whether the entry at index fills popup grids of a table whose groups on
// the table still wait for values (a query of theirs is queued or runs). The
// popups are read only when the user opens one, and their query is the
// profile's largest: it starts after the table shows its values, so that it
// never holds a connection or the server while those are due.
bool popupWaitsForShown(const Array<TableManager::query_info>& queries, int index)
{
    const TableManager::query_info& entry = queries.access(index);
    if (!isPopupQuery(entry))
        return false;
    // The entry cannot block itself, since popup queries are skipped. Waiting and running entries
    // both count; the popup query is free once the last ordinary one of its table has left the
    // list.
    for (int q = 0; q < queries.getSize(); ++q) {
        const TableManager::query_info& other = queries.access(q);
        if (other.m_profileQuery && !isPopupQuery(other) && other.m_tableIndex == entry.m_tableIndex)
            return true;
    }
    return false;
}

// The order in which waiting entries start: lower first.
int startRank(const TableManager::query_info& entry)
{
    // Capping the priority at 100 keeps the two ranges apart: an ordinary entry of priority 250
    // ranks 100, a popup entry of priority 2 ranks 1002.
    return (isPopupQuery(entry) ? 1000 : 0) + std::min(entry.m_priority, 100);
}

} // namespace

// Tells whether the queue still holds an entry, waiting or running, for the table's present
// layout. Entries are matched by the address of their profile query, so those of another layout do
// not count. A table without a layout has none.
bool TableManager::hasQueries(const table_info& table)
{
    if (table.m_tableItems.isNull())
        return false;
    const Array<LayoutManager::profile_query>& queries = table.m_tableItems->m_profileData.m_queries;
    for (int q = 0; q < m_queries.getSize(); ++q)
        for (int p = 0; p < queries.getSize(); ++p)
            if (m_queries.access(q).m_profileQuery == &queries.access(p))
                return true;
    return false;
}

// ---------------------------------------------------------------------------
// Notes changed in the notes window

void TableManager::updateNotes()
{
    // Each request reads "siteId:name". It is split at the first colon, so "12:a:b" means site 12
    // and player "a:b".
    for (int r = 0; r < m_notes.getSize(); ++r) {
        const wxString request = m_notes.access(r);
        logMessage(kSource, wxString::Format("Updating notes for Player: %s", request));
        long siteId = 0;
        request.BeforeFirst(':').ToLong(&siteId, 10);
        const wxString name = request.AfterFirst(':');
        bool seated = false;
        for (int t = 0; t < m_tables.getSize() && !seated; ++t) {
            const table_info& table = m_tables.access(t);
            if (table.m_siteId != siteId)
                continue;
            for (int p = 0; p < table.m_players.getSize() && !seated; ++p)
                seated = table.m_players.access(p).m_name == name;
        }
        // A player who sits at none of the site's tables has no editor to update, so the database
        // is not asked.
        if (!seated)
            continue;
        wxString error;
        Array<wxString> notes;
        Array<wxDateTime> dates;
        SmartPointer<Connection> connection =
            ConnectionManager::inst()->getConnectionWait(ConnectionManager::inst()->getActiveDatabase(), error, "Notes",
                                                         false);
        HudPlayerNotes* store = HudServices::playerNotes();
        if (!store)
            error = "No notes store is registered.";
        // The store and the connection are tested before the call that uses them. A failure skips
        // this request alone, and it is not tried again because the list is emptied at the end.
        if (!store || connection.isNull() || !store->getPlayerNotes(connection, siteId, name, notes, dates, error)) {
            logMessage(kSource, "Unable to get player notes.  Player ID: " + request + "; Reason: " + error);
            continue;
        }
        for (int t = 0; t < m_tables.getSize(); ++t) {
            table_info& table = m_tables.access(t);
            if (table.m_siteId != siteId || table.m_tableItems.isNull())
                continue;
            LayoutManager::profile_data& data = table.m_tableItems->m_profileData;
            if (data.m_noteEditors.getSize() == 0)
                continue;
            for (int p = 0; p < table.m_players.getSize(); ++p) {
                const player_info& player = table.m_players.access(p);
                if (player.m_name != name)
                    continue;
                // Seats count from 1 and the editors from 0; a seat of 0 becomes -1 and is
                // rejected by the range test.
                const int seat = player.m_seat - 1;
                if (seat >= 0 && seat < data.m_noteEditors.getSize() && !data.m_noteEditors.access(seat).isNull()) {
                    SmartPointer<TableItemNoteEditor> editor = data.m_noteEditors.access(seat);
                    editor->setNotes(m_databases, siteId, name, notes);
                    // With no queries in the profile no result will ever reach displayRows, which
                    // otherwise decides whether an editor appears, so it is shown here.
                    if (data.m_queries.getSize() == 0 && player.m_hands > 0 && !editor->isShown() &&
                        !table.m_windowUpdater.isNull())
                        table.m_windowUpdater->showTableItem(editor);
                }
                break;
            }
        }
    }
    m_notes = Array<wxString>();
}

// ---------------------------------------------------------------------------
// Showdown cards

void TableManager::showdownCards(int index)
{
    // Puts up the cards of the table's hand 0 and stamps the time from which takeCardsOff counts.
    // The two early returns leave m_review set, so a requested review waits until there is a hand
    // and a layout.
    table_info& t = m_tables.access(index);
    if (t.m_hands.getSize() == 0)
        return;
    // The clock is in milliseconds and the division drops the remainder, so a hand counts as
    // recent up to 9999 ms. A review has no age limit.
    if (!((now() - t.m_lastHandClock) / 1000 < 10 || t.m_review) || t.m_tableItems.isNull())
        return;
    const HandHistoryDatabase::hand_info& hand = t.m_hands.access(0);
    if (HudOptions::muckedCardsDisplay() || t.m_review) {
        // The hero's cards do not count: a hand in which no other player's cards are known puts
        // nothing up, unless it is under review.
        int shown = 0;
        for (int i = 0; i < hand.players.getSize(); ++i) {
            const HandHistoryDatabase::player_info& p = hand.players.access(i);
            if (!p.card1.empty() && p.name != t.m_hero)
                ++shown;
        }
        if (shown > 0 || t.m_review) {
            LayoutManager::profile_data& data = t.m_tableItems->m_profileData;
            try {
                logMessage(kSource, "Updating showdown cards");
                for (int i = 0; i < hand.players.getSize(); ++i) {
                    const HandHistoryDatabase::player_info& p = hand.players.access(i);
                    // Keeps players whose cards are known and who either showed them or stayed in
                    // to the end; a player who folded without showing is left out.
                    if (p.card1.empty() || !(p.showed || !p.folded))
                        continue;
                    Array<wxString> cards;
                    cards.append(p.card1);
                    cards.append(p.card2);
                    // A third card marks a four-card hand, so the list has either two or four
                    // entries, and the log line below relies on that.
                    if (!p.card3.empty()) {
                        cards.append(p.card3);
                        cards.append(p.card4);
                    }
                    for (int j = 0; j < t.m_players.getSize(); ++j) {
                        const player_info& player = t.m_players.access(j);
                        if (player.m_name != p.name)
                            continue;
                        if (cards.getSize() == 2)
                            logMessage(kSource, wxString::Format("CARDS: Seat %d %s shows [%s %s]", player.m_seat,
                                                                 player.m_name, p.card1, p.card2));
                        else
                            logMessage(kSource, wxString::Format("CARDS: Seat %d %s shows [%s %s %s %s]", player.m_seat,
                                                                 player.m_name, p.card1, p.card2, p.card3, p.card4));
                        // The last entry is the board's.
                        if (player.m_seat < 1 || player.m_seat >= data.m_cards.getSize())
                            continue;
                        // With 10 entries, seats 1 to 9 use entries 0 to 8 and entry 9 stays free
                        // for the board.
                        SmartPointer<TableItemCards> item = data.m_cards.access(player.m_seat - 1);
                        if (item.isNull()) {
                            nullPointer("ti.m_tableItems->m_profileData.m_cards[seat - 1]", 3121);
                            continue;
                        }
                        // The amount is the net result: winning 50 after committing 20 gives 30,
                        // and losing those 20 gives -20.
                        item->setCards(cards, p.won - p.committed);
                        item->setToolTip(p.final_hand);
                        if (t.m_windowUpdater.isNull())
                            nullPointer("ti.m_windowUpdater", 3128);
                        else
                            t.m_windowUpdater->showTableItem(item);
                    }
                }
                logMessage(kSource, "Copying Board Cards");
                Array<wxString> board;
                board.append(hand.flop1);
                board.append(hand.flop2);
                board.append(hand.flop3);
                board.append(hand.turn);
                board.append(hand.river);
                logMessage(kSource, "Setting Board Cards");
                // The board goes on the last entry, without an amount. An empty list is tested
                // first because its last index would be -1.
                if (data.m_cards.getSize() > 0 && !data.m_cards.access(data.m_cards.getSize() - 1).isNull()) {
                    SmartPointer<TableItemCards> item = data.m_cards.access(data.m_cards.getSize() - 1);
                    logMessage(kSource, "Set Cards");
                    item->setCards(board, 0);
                    if (!t.m_windowUpdater.isNull()) {
                        logMessage(kSource, "Show Cards");
                        t.m_windowUpdater->showTableItem(item);
                    }
                }
                logMessage(kSource, "Update Hole Cards: Finished");
            } catch (...) {
                // The exception ends here, so the time stamp below is still set and cards already
                // put up are taken down later.
                logMessage(kSource, "Error: Exception");
            }
            // A nonzero stamp tells takeCardsOff that cards are up. Showing cards again restarts
            // their time.
            t.m_cardsShownAt = now();
        }
    }
    // A review request is good for one pass, whether or not cards were put up.
    t.m_review = false;
}

// Hides the showdown cards, the board included, once their display time is over. It does nothing
// while m_cardsShownAt is 0, which is how the table records that no cards are due to come down.
void TableManager::takeCardsOff(table_info& t)
{
    if (t.m_cardsShownAt == 0 || t.m_tableItems.isNull())
        return;
    // The option is in seconds and the clock in milliseconds: with 5 seconds the cards stay at
    // 4999 ms and go at 5000. Widening before the multiplication keeps a large setting from
    // overflowing int.
    if (now() - t.m_cardsShownAt < int64_t(HudOptions::muckedCardsLength()) * 1000)
        return;
    const Array<SmartPointer<TableItemCards>>& cards = t.m_tableItems->m_profileData.m_cards;
    for (int c = 0; c < cards.getSize(); ++c) {
        if (cards.access(c).isNull()) {
            nullPointer("ti.m_tableItems->m_profileData.m_cards[c]", 3170);
            continue;
        }
        if (!cards.access(c)->isShown())
            continue;
        if (t.m_windowUpdater.isNull())
            nullPointer("ti.m_windowUpdater", 3174);
        else
            t.m_windowUpdater->hideTableItem(cards.access(c));
    }
    // Clearing the stamp stops later calls from going through the cards again until showdownCards
    // sets it.
    t.m_cardsShownAt = 0;
}

// ---------------------------------------------------------------------------
// Finished queries

// Whether an earlier pass of the same profile query of the same table is
// still listed: its results are shown first.
bool TableManager::heldBack(int index)
{
    const query_info& entry = m_queries.access(index);
    if (!entry.m_profileQuery)
        return false;
    // The earlier pass blocks whether it is waiting, running or finished, as long as it is listed.
    // Equal priorities do not block each other, so two such passes cannot wait on one another
    // forever.
    for (int q = 0; q < m_queries.getSize(); ++q) {
        const query_info& other = m_queries.access(q);
        if (q != index && other.m_profileQuery == entry.m_profileQuery &&
            other.m_tableIndex == entry.m_tableIndex && other.m_priority < entry.m_priority)
            return true;
    }
    return false;
}

// Shows the finished queries, sweeping again while a sweep both removed a result and held one
// back. This ends because every sweep that sets shown has taken at least one entry off the list.
void TableManager::collectQueries()
{
    // A pass held back behind an earlier one that is shown in this sweep is
    // shown in the next.
    for (;;) {
        bool shown = false, held = false;
        collectSweep(shown, held);
        if (!shown || !held)
            return;
    }
}

// Goes through the list once and handles each started entry that has finished. It runs from the
// end so that removing an entry does not shift those still to be visited. A later pass that stands
// behind its predecessor is therefore met first and held, which is why collectQueries may need
// another sweep.
void TableManager::collectSweep(bool& shown, bool& held)
{
    for (int q = m_queries.getSize() - 1; q >= 0; --q) {
        query_info& entry = m_queries.access(q);
        if (!entry.m_started)
            continue;
        if (heldBack(q)) {
            held = true;
            continue;
        }
        // The entry was counted as running when it started, so its place has to be given back even
        // though there is nothing to read.
        if (entry.m_query.isNull()) {
            nullPointer("m_queries[q].m_query", 3206);
            --m_runningQueries;
            m_queries.remove(q);
            continue;
        }
        wxString error;
        const bool complete = entry.m_query->executeComplete(error);
        // Not complete and no error means still running; the entry stays for a later call.
        if (!complete && error.empty())
            continue;
        // Set for a failed query as well, because removing it can release a pass held back behind
        // it.
        shown = true;
        if (!error.empty()) {
            // Never a wrong value: the failed query is dropped, and the
            // following ones do not read the cache.
            logMessage(kError, entry.m_logPrefix + "Query failed: " + error);
            --m_runningQueries;
            entry.m_query->reset();
            // entry refers into the list and must not be used after the removal, so the index is
            // saved first. hasQueries is asked afterwards so that the failed entry does not count
            // as pending.
            const int tableIndex = entry.m_tableIndex;
            m_queries.remove(q);
            m_cacheDisabled = true;
            if (tableIndex >= 0 && tableIndex < m_tables.getSize() && !hasQueries(m_tables.access(tableIndex)))
                resetDone(m_tables.access(tableIndex));
            continue;
        }
        // A result with no profile query or no valid table is not displayed, but it still leaves
        // the list and frees its running place below.
        if (entry.m_profileQuery && entry.m_tableIndex >= 0 && entry.m_tableIndex < m_tables.getSize()) {
            table_info& table = m_tables.access(entry.m_tableIndex);
            m_position = 10;
            wxString updated;
            int rows = 0;
            displayRows(entry, table, updated, rows);
            resetDone(table);
            // Each name was added with a leading ", ", which Mid(2) cuts off. The entry is still
            // listed here, hence one less in the pending count.
            logMessage(kSource, table.m_detail.m_titleBar +
                                    wxString::Format(": Players Updated: %d (%s) (%d queries pending)", rows,
                                                     updated.Mid(2), m_queries.getSize() - 1));
        }
        --m_runningQueries;
        m_queries.remove(q);
    }
}

// Reads all rows of a finished query: column 0 is the player's name, column 1 the hand count, and
// the statistics start at column 2. Counts and values are set first, then the notes, which depend
// on the new counts, and last the table averages. entry.m_profileQuery must not be null;
// collectSweep tests it.
void TableManager::displayRows(query_info& entry, table_info& q, wxString& updated, int& rows)
{
    const LayoutManager::profile_query& pq = *entry.m_profileQuery;
    Query& query = *entry.m_query;
    const int showType = pq.m_showType;
    // True when the result is an addition to all-hands values. On a session-only table the session
    // result is itself the main one and is treated as such.
    const bool sessionResult = entry.m_session && !q.m_sessionOnly;
    const int minHands = HudOptions::minHandsRequired();
    while (query.next()) {
        ++rows;
        const wxString name = query.getFormatted(0);
        // The row is counted before it is skipped, so averages, which are filled after the loop,
        // still know that something was found.
        if (name.empty() || showType == LayoutManager::show_table_averages)
            continue;
        for (int p = 0; p < q.m_players.getSize(); ++p) {
            player_info& player = q.m_players.access(p);
            // Names are compared without regard to case.
            if (!player.m_name.IsSameAs(name, false))
                continue;
            updated += ", " + name + " (" + query.getString(1) + " hands)";
            // A session pass leaves m_hands alone, so the minimum below is tested against the
            // all-hands count that the earlier pass stored.
            if (!sessionResult) {
                wxString count = query.getFormatted(1);
                // Drops markup in braces before the number: "{...}92.00" becomes "92.00".
                if (count.Contains("}"))
                    count = count.AfterLast('}').Strip(wxString::both);
                // The count comes in the statistic's own format, which may
                // carry decimals ("92.00"): read as a number, not as digits.
                double hands = 0;
                // ToCDouble expects a decimal point whatever the user's locale is. "92.00" gives
                // 92, and text that is not a number gives 0.
                player.m_hands = count.Strip(wxString::both).ToCDouble(&hands) ? int(std::lround(hands)) : 0;
                player.m_played = 0;
            }
            // The minimum applies to show types 1 to 3; other types show their values however few
            // hands there are. The count stored above remains even if the values are skipped.
            if (showType >= 1 && showType <= 3 && player.m_hands < minHands)
                continue;
            // A hero-only group has its item in slot 0 wherever the hero sits; other groups use
            // the player's seat, counted from 0.
            const int seat = showType == LayoutManager::show_hero_only ? 0 : player.m_seat - 1;
            if (query.getDisplayColCount() > 0 && pq.m_items.getSize() > 0 && seat >= 0 &&
                seat < pq.m_items.access(0).getSize()) {
                const bool heroRow = !q.m_hero.empty() && name == q.m_hero;
                // The last argument makes the row the item's main value: for an all-hands pass,
                // for the hero's own row, and on a session-only table. Other session rows go into
                // the tooltip.
                setPlayerValues(query, pq, q, name, seat, !entry.m_session || heroRow || q.m_sessionOnly);
                player.m_hasStats = true;
            }
        }
    }
    // Counts queries that returned rows, not the rows. One is enough to keep noStatisticsWarning
    // quiet.
    if (rows > 0)
        ++m_resultsSeen;

    LayoutManager::profile_data& data = q.m_tableItems->m_profileData;
    // Notes are read once the table's main values arrive; session additions, averages and popup
    // results do not read them again.
    if (data.m_noteEditors.getSize() > 0 && !sessionResult && showType != LayoutManager::show_table_averages &&
        showType != LayoutManager::show_popup_only) {
        // A finished query has handed its connection back: the notes are
        // read over one of the HUD's own connections to the same databases.
        SmartPointer<Connection> connection = query.getConnection();
        // Takes the first non-null connection of the HUD when the query has none left.
        for (int c = 0; c < m_connections.getSize() && connection.isNull(); ++c)
            connection = m_connections.access(c);
        for (int p = 0; p < q.m_players.getSize(); ++p) {
            const player_info& player = q.m_players.access(p);
            Array<wxString> notes;
            Array<wxDateTime> dates;
            wxString error;
            HudPlayerNotes* store = HudServices::playerNotes();
            if (!store)
                error = "No notes store is registered.";
            if (!store || !store->getPlayerNotes(connection, q.m_siteId, player.m_name, notes, dates, error)) {
                logMessage(kSource, "Unable to get player notes.  Player: " + player.m_name + "; Reason: " + error);
                continue;
            }
            const int seat = player.m_seat - 1;
            if (seat < 0 || seat >= data.m_noteEditors.getSize() || data.m_noteEditors.access(seat).isNull())
                continue;
            SmartPointer<TableItemNoteEditor> editor = data.m_noteEditors.access(seat);
            editor->setNotes(m_databases, q.m_siteId, player.m_name, notes);
            const int noteShow = seat < data.m_noteShowTypes.getSize() ? data.m_noteShowTypes.access(seat) : 0;
            const bool hero = player.m_name == q.m_hero;
            const bool toShow = noteShow == LayoutManager::show_everyone ||
                                (noteShow == LayoutManager::show_everyone_but_hero && !hero) ||
                                (noteShow == LayoutManager::show_hero_only && hero);
            // An editor needs a player with hands as well as a matching show type. This step shows
            // editors but does not hide one that is already up.
            if (toShow && player.m_hands > 0 && !editor->isShown() && !q.m_windowUpdater.isNull())
                q.m_windowUpdater->showTableItem(editor);
        }
    }

    if (showType == LayoutManager::show_table_averages && rows > 0) {
        const wxString section = "Holdem " + q.m_detail.m_tableType + " Player Statistics";
        for (int c = 2; c < query.getDisplayColCount(); ++c) {
            // Column c belongs to m_stats[c] but to m_items[c - 2], as the name and the count have
            // no item: column 2 is statistic 2 and item 0. An average is not tied to a seat, so
            // entry 0 of the item's list is used.
            if (c >= pq.m_stats.getSize() || c - 2 >= pq.m_items.getSize() || pq.m_items.access(c - 2).getSize() == 0)
                continue;
            SmartPointer<TableItemText> item = pq.m_items.access(c - 2).access(0);
            if (item.isNull()) {
                nullPointer("tit", 3305);
                continue;
            }
            const wxString summary = query.getFormattedSummary(c);
            const wxString description = m_statManager->getStatDesc(section, pq.m_stats.access(c));
            // The main result sets the text and a new tooltip; a session result changes just the
            // "This Session" part of the tooltip.
            if (!entry.m_session || q.m_sessionOnly) {
                item->setText(summary, summary);
                if (!q.m_windowUpdater.isNull())
                    q.m_windowUpdater->showTableItem(item);
                item->setToolTip("Stat: " + description + "\n" + "Value: " + summary);
            } else {
                item->setToolTip(beforeSession(item->getToolTip(wxPoint())) + "\nThis Session: " + summary);
            }
        }
    }
}

// Writes the query's current row to the items of one seat, so it has to be called before the next
// query.next(). seat counts from 0 and must not be negative; a seat or column beyond the profile's
// lists is skipped.
void TableManager::setPlayerValues(Query& query, const LayoutManager::profile_query& pq, const table_info& q,
                                   const wxString& name, int seat, bool mainDisplay)
{
    const wxString section = "Holdem " + q.m_detail.m_tableType + " Player Statistics";
    const bool heroRow = !q.m_hero.empty() && name == q.m_hero;
    for (int c = 2; c < query.getDisplayColCount(); ++c) {
        if (c >= pq.m_stats.getSize() || c - 2 >= pq.m_items.getSize() || seat >= pq.m_items.access(c - 2).getSize())
            continue;
        const wxString text = query.getFormatted(c);
        wxString details = query.getPercentDetails(c);
        const wxString value = query.getString(c);
        wxString displayed = text;
        // The details go in front of the text between percent marks: details "12/40" with text
        // "30" give "%%%12/40%30". This has to come before details is rewritten as " (12/40)" for
        // the tooltip.
        if (!details.empty()) {
            displayed = "%%%" + details + "%" + text;
            details = " (" + details + ")";
        }
        // An image tag means nothing in a tooltip, so the plain value stands in for it.
        const wxString tipValue = text.StartsWith("{IMG:") ? value : text;
        SmartPointer<TableItemText> item = pq.m_items.access(c - 2).access(seat);
        if (item.isNull()) {
            nullPointer("tit", 3350);
            continue;
        }
        if (mainDisplay) {
            item->setText(displayed, value);
            wxString tip = "Player: " + name + "\n" + "Stat: " +
                           m_statManager->getStatDesc(section, pq.m_stats.access(c)) + "\n" + "Value: " + tipValue +
                           details;
            // On the hero's row the value is labelled as the session's.
            if (heroRow)
                tip.Replace("\nValue: ", "\nThis Session: ");
            const wxString present = item->getToolTip(wxPoint());
            // A tooltip that begins with the session part was written by a session row that found
            // it empty. It is kept behind the new main text, so the order of arrival does not lose
            // it.
            if (present.StartsWith("\nThis Session:"))
                tip += present;
            item->setToolTip(tip);
        } else {
            const wxString present = item->getToolTip(wxPoint());
            // An empty tooltip means no main value has been written yet, so the session value
            // fills the item for now. Otherwise the displayed text stays and only the tooltip
            // changes.
            if (present.empty())
                item->setText(displayed, value);
            item->setToolTip(beforeSession(present) + "\nThis Session: " + tipValue + details);
        }
        if (q.m_windowUpdater.isNull())
            nullPointer("ti.m_windowUpdater", 3371);
        else
            q.m_windowUpdater->showTableItem(item);
    }
}

// ---------------------------------------------------------------------------
// The warning when no statistics are ever found

void TableManager::noStatisticsWarning()
{
    // Waits for six started queries per table, 12 for two tables, before concluding that nothing
    // is found. A single query with rows prevents the message.
    if (m_tables.getSize() == 0 || m_queriesStarted < 6 * m_tables.getSize() || m_resultsSeen != 0)
        return;
    const wxString address =
        Options::getString("Hud", "HudOptionsTutorialUrl", "https://www.vantrel.com/support/hud-options");
    const wxString message =
        "The Hud is not finding any information on the players at your table" +
        wxString(m_tables.getSize() >= 2 ? "s" : "") +
        ".  There are several possible causes for this:\n\n<ol><li>The players may not have enough hands in your "
        "database.  See the 'Minimum Hands Required' setting in the Hud Options.\n</li><li>The players may not have "
        "enough hands in the current player range.  See the 'Player Ranges' setting in the Hud Options.\n</li><li>The "
        "Hud may be configured to only read from databases that currently aren't being imported into.</li></ol>\n\n"
        "For more information, please see the Tutorial on <a href=\"" +
        address + "\">Configuring Hud Options</a>.";
    logMessage(kSource, "No Hud Statistics Found");
    wxMessageBoxVL3Async(message, "No Hud Statistics Found", wxOK | wxICON_INFORMATION, nullptr, true, true);
    // Counts the message as a result, so that the test above does not raise it again on the next
    // turn.
    m_resultsSeen = 1;
}

// ---------------------------------------------------------------------------
// Starting the next query

int TableManager::nextToStart(const Array<query_info>& queries)
{
    // The waiting entry of the lowest priority (all hands, then the session,
    // then the user's row), first in the list, popup grids after the groups
    // shown on the tables; an entry whose query runs or holds the results of
    // another entry waits for it, and popup grids wait until their table's
    // shown groups have their values.
    int pick = -1;
    for (int q = 0; q < queries.getSize(); ++q) {
        const query_info& entry = queries.access(q);
        if (entry.m_started || entry.m_query.isNull() || entry.m_query->isExecuting() ||
            popupWaitsForShown(queries, q))
            continue;
        bool busy = false;
        // Several entries can share one query object. While one of them is started, its results
        // are still in that object, and starting another would overwrite them. The entry does not
        // match itself, as it has not started.
        for (int r = 0; r < queries.getSize() && !busy; ++r)
            busy = queries.access(r).m_started && queries.access(r).m_query.get() == entry.m_query.get();
        if (busy)
            continue;
        // The strict comparison leaves equal ranks to the entry listed first.
        if (pick < 0 || startRank(entry) < startRank(queries.access(pick)))
            pick = q;
    }
    return pick;
}

// Starts at most one waiting query and tells whether it did. False means that the limit is
// reached, that no entry is ready or that no connection is free; in each case the queue is
// unchanged.
bool TableManager::startQuery()
{
    if (m_runningQueries >= kMaxRunning)
        return false;
    const int pick = nextToStart(m_queries);
    if (pick < 0)
        return false;
    query_info& entry = m_queries.access(pick);
    // With one database a connection is shared by at most two holders;
    // with several only one query uses it at a time. Statements on one
    // connection run one after the other: the query goes to the free
    // connection that runs the fewest of the HUD's queries, so that two
    // queries started together run side by side.
    const int maxOwners = m_databases.Contains("\n") ? 1 : 2;
    int chosen = -1;
    int chosenRunning = 0;
    for (int c = 0; c < m_connections.getSize(); ++c) {
        // Taken by reference, since a copy of the pointer would add a holder to the count tested
        // next. With a limit of 2, counts of 1 and 2 pass and 3 is full; with a limit of 1, the
        // slot must be its only holder.
        const SmartPointer<Connection>& slot = m_connections.access(c);
        // The slot itself is one holder.
        if (slot.isNull() || slot.getCount() > maxOwners)
            continue;
        int running = 0;
        // m_slot is read for started entries only, as it is assigned when a query starts.
        for (int r = 0; r < m_queries.getSize(); ++r)
            running += m_queries.access(r).m_started && m_queries.access(r).m_slot == c;
        // On a tie the lower slot stays: with 1, 0 and 0 running queries, slot 1 is chosen.
        if (chosen < 0 || running < chosenRunning) {
            chosen = c;
            chosenRunning = running;
        }
    }
    if (chosen < 0)
        return false;
    // The settings are handed over before the query is launched, because it runs in the background
    // from then on.
    entry.m_query->setLogPrefix(entry.m_logPrefix);
    entry.m_query->setSqlEditor(entry.m_sqlEdit);
    entry.m_query->setAllowCache(entry.m_allowCache);
    entry.m_query->executeBackground(m_connections.access(chosen), Array<wxString>(), entry.m_filter, false);
    // From here collectSweep polls the entry, and its slot counts as busy for the next choice.
    // m_runningQueries goes down again when the entry is collected, while m_queriesStarted keeps
    // the total for noStatisticsWarning.
    entry.m_started = true;
    entry.m_slot = chosen;
    entry.m_startedAt = wxDateTime::Now();
    ++m_runningQueries;
    ++m_queriesStarted;
    return true;
}
