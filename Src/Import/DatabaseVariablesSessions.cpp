// Cash-game sessions of DatabaseVariables: one player's uninterrupted stay at
// one table and seat, hands no more than 30 minutes apart.
#include "Import/DatabaseVariables.h"

#include "Database/ConnectionManager.h"
#include "Database/LookupManager.h"
#include "Database/PostgresConnection.h"
#include "Foundation/Log.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using DatabaseVariables = HandHistoryDatabaseImport::DatabaseVariables;
using session_info = DatabaseVariables::session_info;
using session_info_sub = DatabaseVariables::session_info_sub;

namespace {

const wxTimeSpan kWindow = wxTimeSpan::Milliseconds(1800000);
// A hand that matches no session even after a new one was started for it
// would otherwise start sessions for ever.
const int kMaxDepth = 4;

// The session tables' prefix of a game, as texts made once: each player of
// every cash hand asks for it.
const wxString& prefixOf(const wxString& game)
{
    static const wxString holdem(L"holdem"), omaha(L"omaha");
    return game == L"Holdem" ? holdem : omaha;
}

int minutesBetween(const wxDateTime& later, const wxDateTime& earlier)
{
    return (int)(later - earlier).GetMinutes();
}

int flopPlayers(const HandHistoryDatabase::hand_info& hand)
{
    int count = 0;
    for (int i = 0; i < hand.players.getSize(); ++i)
        if (hand.players.access(i).flop_rounds.getSize() > 0)
            ++count;
    return count;
}

// The session's rake shares are counted in units of 10^-12 of the currency.
const long long kUnitsPerCent = 10000000000LL;

// An amount in cents, as the hand rows store it.
long long cents(double amount)
{
    return std::llround(amount * 100.0);
}

// The cents of an amount the server wrote as it writes a numeric with two
// decimals ("-12.50"; digits only before the point, up to twelve of them):
// false for any other text. Such a text read as a number and counted in cents
// (cents of wxGetAsDouble, as getDouble reads it) gives the same whole.
bool plainCents(const char* text, long long& value)
{
    const bool negative = *text == '-';
    const char* at = text + (negative ? 1 : 0);
    long long whole = 0;
    int digits = 0;
    for (; *at >= '0' && *at <= '9'; ++at, ++digits)
        whole = whole * 10 + (*at - '0');
    if (digits == 0 || digits > 12 || at[0] != '.' || at[1] < '0' || at[1] > '9' || at[2] < '0' || at[2] > '9' ||
        at[3] != '\0')
        return false;
    whole = whole * 100 + (at[1] - '0') * 10 + (at[2] - '0');
    value = negative ? -whole : whole;
    return true;
}

// The cents of a column, as cents(getDouble) gives them; the server's text
// is read in place when it is plain.
long long columnCents(ResultSet& rs, PostgresResultSet* postgres, int column)
{
    long long value = 0;
    if (postgres) {
        const char* text = postgres->getBytes(column);
        if (text && plainCents(text, value))
            return value;
    }
    return cents(rs.getDouble(column));
}

// Appends a statement to a text piece by piece, each value as wxString::Format
// writes it ("%d", "%.2f", "%s"), without its reading of a format per call.
class SqlText
{
public:
    explicit SqlText(wxString& text) : m_text(text) {}
    ~SqlText() { m_text.append(m_wide.data(), m_wide.size()); }
    SqlText(const SqlText&) = delete;
    SqlText& operator=(const SqlText&) = delete;

    SqlText& operator<<(const char* ascii)
    {
        for (; *ascii; ++ascii)
            m_wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*ascii)));
        return *this;
    }
    SqlText& operator<<(const wxString& text)
    {
        m_wide.append(text.wx_str(), text.length());
        return *this;
    }
    SqlText& operator<<(int value)
    {
        char digits[16];
        const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        m_wide.insert(m_wide.end(), static_cast<const char*>(digits), end);
        return *this;
    }
    // Two decimals, as "%.2f" (the C library's, as the format's) writes them.
    SqlText& operator<<(double value)
    {
        char digits[512];
        const int n = std::snprintf(digits, sizeof digits, "%.2f", value);
        if (n > 0 && (size_t)n < sizeof digits)
            m_wide.insert(m_wide.end(), static_cast<const char*>(digits), static_cast<const char*>(digits + n));
        else
            m_wide.append(wxString::Format("%.2f", value).wc_str());
        return *this;
    }

private:
    wxString& m_text;
    std::wstring m_wide;
};

// numerator / denominator (positive) rounded to the nearest whole, a half
// away from zero.
long long dividedRounded(__int128 numerator, long long denominator)
{
    const __int128 half = denominator / 2;
    const __int128 whole = numerator < 0 ? -((-numerator + half) / denominator) : (numerator + half) / denominator;
    return static_cast<long long>(whole);
}

// Units of a session's rake sums as the amount written with two decimals.
double amountOfUnits(long long units)
{
    return static_cast<double>(dividedRounded(units, kUnitsPerCent)) / 100.0;
}

// One player's shares of one hand, in units, from the hand's amounts in
// cents: of the rake, what he collected over the raked pot (when he
// collected anything, the hand was raked and something was left); of the
// hand's rake, his part among its players. Each is exact to a unit, so sums
// do not depend on the order or the runs in which the hands came.
struct HandShares
{
    long long rake = 0;
    long long mgr = 0;
};

HandShares handShares(long long wonCents, long long potCents, long long rakeCents, int players)
{
    HandShares shares;
    const long long raked = potCents - rakeCents;
    if (wonCents > 0 && rakeCents > 0 && raked > 0)
        shares.rake = dividedRounded(static_cast<__int128>(wonCents) * rakeCents * kUnitsPerCent, raked);
    if (players > 0)
        shares.mgr = dividedRounded(static_cast<__int128>(rakeCents) * kUnitsPerCent, players);
    return shares;
}

void addHand(session_info_sub& s, const HandHistoryDatabase::hand_info& hand,
             const HandHistoryDatabase::player_info& player, int sign)
{
    int count = hand.players.getSize();
    s.pot += sign * hand.pot;
    s.won += sign * (player.won - player.committed);
    // What he collected as his rows keep it: his net amount won and his
    // total bet, each in cents.
    const HandShares shares = handShares(cents(player.won - player.committed) + cents(player.committed),
                                         cents(hand.pot), cents(hand.rake), count);
    s.rake += sign * shares.rake;
    s.mgr += sign * shares.mgr;
    s.hands += sign;
    if (player.won > 0.001)
        s.hands_won += sign;
    s.players += sign * count;
    s.players_flop += sign * flopPlayers(hand);
    s.dirty = true;
}

// A session of the hand's site, limit, table, seat and game.
session_info_sub newSession(const HandHistoryDatabase::hand_info& hand, int limit, int table, int seat,
                            const wxString& prefix)
{
    session_info_sub s;
    s.site = hand.site_id;
    s.limit = limit;
    s.table = table;
    s.seat = seat;
    s.game = prefix;
    return s;
}

// The setting that marks a database some run is writing into, and the
// advisory lock every such run holds shared while it lives.
const char* const kRunSetting = "import_unfinished";
const char* const kRunLock = "1448365105";

// Two sessions of one player, site, limit, table and seat are one when
// either ends less than 30 minutes from the other's start (never when a
// date is not known).
bool sessionsJoin(const wxDateTime& start, const wxDateTime& end, const wxDateTime& otherStart,
                  const wxDateTime& otherEnd)
{
    if (!start.IsValid() || !end.IsValid() || !otherStart.IsValid() || !otherEnd.IsValid())
        return false;
    return std::abs(minutesBetween(end, otherStart)) <= 29 || std::abs(minutesBetween(otherEnd, start)) <= 29;
}

bool withinWindow(const wxDateTime& start, const wxDateTime& end, const wxDateTime& time)
{
    // An invalid date holds the smallest 64-bit value: never shifted.
    if (!start.IsValid() || !end.IsValid() || !time.IsValid())
        return false;
    return start <= time + kWindow && end >= time - kWindow;
}

} // namespace

// The entry of a player in the cache, made when missing. A full cache is
// written out and emptied first.
session_info* DatabaseVariables::sessionEntry(int player, const wxString& name, bool& flushFailed, wxString& error)
{
    flushFailed = false;
    const auto known = m_sessionIndex.find(player);
    if (known != m_sessionIndex.end())
        return &m_sessions.access(known->second);
    if (m_sessionNext >= m_sessions.getSize()) {
        if (!flushSessions(error)) {
            flushFailed = true;
            return nullptr;
        }
        waitForEmpty();
        for (int i = 0; i < m_sessionCount; ++i)
            m_sessionsAllCached.erase(m_sessions.access(i).player);
        for (int i = 0; i < m_sessions.getSize(); ++i) {
            m_sessions.access(i).used = 0;
            m_sessions.access(i).player = 0;
        }
        m_sessionNext = 0;
        m_sessionCount = 0;
        m_sessionIndex.clear();
    }
    session_info& entry = m_sessions.access(m_sessionNext);
    m_sessionIndex[player] = m_sessionNext;
    entry.player = player;
    entry.name = name;
    entry.used = 0;
    if (entry.sessions.getSize() == 0)
        entry.sessions = Array<session_info_sub>(4);
    ++m_sessionNext;
    if (m_sessionCount < m_sessions.getSize())
        ++m_sessionCount;
    return &entry;
}

bool DatabaseVariables::sessionMatches(const session_info_sub& s, int limit, int table, const wxString& prefix,
                                       const HandHistoryDatabase::hand_info& hand, int seat)
{
    if (s.id == -1 || s.table != table || s.game != prefix)
        return false;
    // Sessions never span a change of betting structure; a session of the
    // hand's own limit is of its kind by definition.
    if (s.limit != limit) {
        if (hand.game == L"Omaha") {
            wxString desc;
            for (int i = 0; i < m_omahaLimits.getSize(); ++i)
                if (!m_omahaLimits.access(i).tourney && m_omahaLimits.access(i).id == s.limit)
                    desc = m_omahaLimits.access(i).name;
            if (desc.Contains("Hi/Lo") != hand.limit.Contains("Hi/Lo"))
                return false;
        } else {
            wxString desc;
            for (int i = 0; i < m_holdemLimits.getSize(); ++i)
                if (!m_holdemLimits.access(i).tourney && m_holdemLimits.access(i).id == s.limit)
                    desc = m_holdemLimits.access(i).name;
            if (desc.Contains("PL") != hand.limit.Contains("PL") || desc.Contains("NL") != hand.limit.Contains("NL"))
                return false;
        }
    }
    if (s.seat != seat && !hand.ignore_seat_in_session)
        return false;
    if (!m_autoTreatAs && s.limit != limit)
        return false;
    return withinWindow(s.start, s.end, hand.date);
}

void DatabaseVariables::mergeSessions(session_info& entry, int index)
{
    session_info_sub& s = entry.sessions.access(index);
    for (int i = 0; i < entry.used; ++i) {
        if (i == index)
            continue;
        session_info_sub& o = entry.sessions.access(i);
        // Hold'em and Omaha ids are counted apart: equal limit and table ids
        // of the two games are different tables.
        if (o.id == -1 || o.game != s.game || o.site != s.site || o.limit != s.limit || o.table != s.table ||
            o.seat != s.seat || !sessionsJoin(s.start, s.end, o.start, o.end))
            continue;
        s.pot += o.pot;
        s.won += o.won;
        s.rake += o.rake;
        s.mgr += o.mgr;
        s.hands += o.hands;
        s.hands_won += o.hands_won;
        s.players += o.players;
        s.players_flop += o.players_flop;
        if (o.start < s.start)
            s.start = o.start;
        if (o.end > s.end)
            s.end = o.end;
        s.dirty = true;
        bool holdem = o.game == L"holdem";
        session_delete_info merge;
        merge.old_id = o.id;
        merge.new_id = s.id;
        // Earlier merges into the absorbed session now lead to the survivor,
        // so no id is left pointing at a deleted row.
        Array<session_delete_info>& merges = holdem ? m_holdemSessionMerges : m_omahaSessionMerges;
        for (int m = 0; m < merges.getSize(); ++m)
            if (merges.access(m).new_id == o.id)
                merges.access(m).new_id = s.id;
        merges.append(merge);
        (holdem ? m_holdemRepoints : m_omahaRepoints).append(merge);
        // A session never written has no row to delete.
        if (o.stored)
            (holdem ? m_removedHoldemSessions : m_removedOmahaSessions).append(o.id);
        execute(wxString::Format("UPDATE %s_hand_player_statistics SET id_session = %d WHERE id_session = %d;",
                                 o.game, s.id, o.id));
        o.id = -1;
    }
}

void DatabaseVariables::sharesFromHands(session_info_sub& s, int player)
{
    // The rows of hands still on their way (or whose session row counts
    // others) are not the session's hands: its stored sums stand then.
    const wxString& game = s.game;
    wxString error;
    wxString sql;
    SqlText(sql) << "SELECT p.amt_won, d.amt_bet_ttl, h.amt_pot, h.amt_rake, h.cnt_players FROM " << game
                 << "_hand_player_statistics p JOIN " << game << "_hand_summary h ON h.id_hand = p.id_hand JOIN "
                 << game << "_hand_player_detail d ON d.id_hand = p.id_hand AND d.id_player = p.id_player WHERE "
                    "p.id_session = " << s.id << " AND p.id_player = " << player;
    SmartPointer<ResultSet> rs = m_connection->execute(sql, error);
    HandShares sum;
    int hands = 0;
    PostgresResultSet* postgres = rs.isNull() ? nullptr : dynamic_cast<PostgresResultSet*>(rs.get());
    while (!rs.isNull() && rs->next()) {
        const HandShares shares = handShares(columnCents(*rs, postgres, 0) + columnCents(*rs, postgres, 1),
                                             columnCents(*rs, postgres, 2), columnCents(*rs, postgres, 3),
                                             rs->getInt(4));
        sum.rake += shares.rake;
        sum.mgr += shares.mgr;
        ++hands;
    }
    if (rs.isNull() || hands != s.hands)
        return;
    s.rake = sum.rake;
    s.mgr = sum.mgr;
}

bool DatabaseVariables::processSession(int player, int& limit, int table, int* sessionOut,
                                       HandHistoryDatabase::hand_info const& hand,
                                       HandHistoryDatabase::player_info const& playerInfo, wxString& error, int depth)
{
    wxMutexLocker lock(m_lock);
    if (sessionOut)
        *sessionOut = 0;
    if (depth > kMaxDepth) {
        error = wxString::Format("No session matches hand %s of player %d.", hand.hand_no, player);
        logMessage("SESSIONS", error);
        return false;
    }
    const wxString& prefix = prefixOf(hand.game);
    int seat = hand.ignore_seat_in_session ? 0 : playerInfo.seat;
    bool flushFailed = false;
    session_info* entry = sessionEntry(player, playerInfo.name, flushFailed, error);
    if (!entry)
        return false;

    for (int i = 0; i < entry->used; ++i) {
        session_info_sub& s = entry->sessions.access(i);
        if (!sessionMatches(s, limit, table, prefix, hand, seat))
            continue;
        if (hand.date < s.start)
            s.start = hand.date;
        if (hand.date > s.end)
            s.end = hand.date;
        addHand(s, hand, playerInfo, 1);
        if (m_autoTreatAs)
            s.limit = limit;
        if (sessionOut)
            *sessionOut = s.id;
        mergeSessions(*entry, i);
        return true;
    }

    int size = entry->sessions.getSize();
    if (entry->used >= (size > 64 ? size : 64)) {
        if (!flushSessions(error))
            return false;
        entry->used = 0;
        m_sessionsAllCached.erase(player);
    }
    // A full list that keeps its sessions only grows: nothing leaves memory,
    // so nothing needs writing first. (A flush waits for every batch in
    // flight; one here, each time a player's list of tables filled, left
    // the writer's connections idle while the import thread waited.)
    if (entry->used >= size)
        entry->sessions.resize(size * 2);

    wxString sql;
    if (m_autoTreatAs)
        SqlText(sql) << "SELECT id_session, date_start, date_end, amt_won, amt_pot, amt_rake, amt_mgr, cnt_hands, "
                        "cnt_hands_won, cnt_ttl_players, cnt_ttl_players_flop, id_limit FROM "
                     << prefix << "_table_session_summary WHERE id_player = " << player << " AND id_table = " << table
                     << " AND seat = " << seat << " ";
    else
        SqlText(sql) << "SELECT id_session, date_start, date_end, amt_won, amt_pot, amt_rake, amt_mgr, cnt_hands, "
                        "cnt_hands_won, cnt_ttl_players, cnt_ttl_players_flop FROM "
                     << prefix << "_table_session_summary WHERE id_player = " << player << " AND id_limit = " << limit
                     << " AND id_table = " << table << " AND seat = " << seat << " ";
    wxString queryError;
    SmartPointer<ResultSet> rs;
    if (!m_sessionsAllCached.count(player))
        rs = m_connection->execute(sql, queryError);
    const int firstAppended = entry->used;
    bool appended = false;
    while (!rs.isNull() && rs->next()) {
        if (entry->used >= entry->sessions.getSize())
            entry->sessions.resize(entry->sessions.getSize() * 2);
        int id = rs->getInt(0);
        wxDateTime start = rs->getDateTime(1);
        wxDateTime end = rs->getDateTime(2);
        if (!withinWindow(start, end, hand.date) || id == -1)
            continue;
        bool known = false;
        for (int i = 0; i < entry->used && !known; ++i)
            known = entry->sessions.access(i).id == id;
        if (known)
            continue;
        session_info_sub& s = entry->sessions.access(entry->used);
        s = newSession(hand, limit, table, seat, prefix);
        s.id = id;
        s.start = start;
        s.end = end;
        s.won = rs->getDouble(3);
        s.pot = rs->getDouble(4);
        s.rake = cents(rs->getDouble(5)) * kUnitsPerCent;
        s.mgr = cents(rs->getDouble(6)) * kUnitsPerCent;
        s.hands = rs->getInt(7);
        s.hands_won = rs->getInt(8);
        s.players = rs->getInt(9);
        s.players_flop = rs->getInt(10);
        s.stored = true;
        s.dirty = false;
        if (m_autoTreatAs) {
            long stored = 0;
            if (!rs->getString(11).ToLong(&stored))
                stored = 0;
            // The stored row keeps its limit until the next flush writes it.
            s.limit = (int)stored;
            if (stored != limit)
                s.dirty = true;
        }
        ++entry->used;
        appended = true;
    }
    for (int i = firstAppended; i < entry->used; ++i)
        sharesFromHands(entry->sessions.access(i), player);
    if (!appended) {
        if (entry->used >= entry->sessions.getSize())
            entry->sessions.resize(entry->sessions.getSize() * 2);
        session_info_sub& s = entry->sessions.access(entry->used);
        s = newSession(hand, limit, table, seat, prefix);
        s.id = (prefix == L"holdem" ? m_nextHoldemSessionId : m_nextOmahaSessionId)++;
        s.start = hand.date;
        s.end = hand.date;
        s.stored = false;
        s.dirty = true;
        ++entry->used;
    }
    return processSession(player, limit, table, sessionOut, hand, playerInfo, error, depth + 1);
}

int DatabaseVariables::undoInSessions(int id, const wxString& prefix, const HandHistoryDatabase::hand_info& hand,
                                      const HandHistoryDatabase::player_info& playerInfo)
{
    int found = 0;
    for (int e = 0; e < m_sessionCount; ++e) {
        session_info& entry = m_sessions.access(e);
        for (int i = 0; i < entry.used; ++i) {
            session_info_sub& s = entry.sessions.access(i);
            if (s.id != id || s.game != prefix)
                continue;
            addHand(s, hand, playerInfo, -1);
            ++found;
        }
    }
    return found;
}

void DatabaseVariables::processSessionUndo(int session, HandHistoryDatabase::hand_info const& hand,
                                           HandHistoryDatabase::player_info const& playerInfo)
{
    wxMutexLocker lock(m_lock);
    const wxString& prefix = prefixOf(hand.game);
    int id = checkSessionUpdate(session, hand.game);
    int found = undoInSessions(id, prefix, hand, playerInfo);
    if (found > 1)
        logMessage("SESSIONS", wxString::Format("The %s session id %d was listed %d times (hand_no:%s)", prefix, id,
                                                found, hand.hand_no));
    if (found > 0)
        return;
    SmartPointer<ResultSet> rs = m_connection->execute(wxString::Format(
        "SELECT id_site, id_player, id_limit, id_table, seat, date_start, date_end, amt_won, amt_pot, amt_rake, "
        "amt_mgr, cnt_hands, cnt_hands_won, cnt_ttl_players, cnt_ttl_players_flop FROM %s_table_session_summary "
        "WHERE id_session = %d",
        prefix, id));
    if (rs.isNull() || !rs->next())
        return;
    session_info_sub s;
    s.site = rs->getInt(0);
    int player = rs->getInt(1);
    s.limit = rs->getInt(2);
    s.table = rs->getInt(3);
    s.seat = rs->getInt(4);
    s.start = rs->getDateTime(5);
    s.end = rs->getDateTime(6);
    s.won = rs->getDouble(7);
    s.pot = rs->getDouble(8);
    s.rake = cents(rs->getDouble(9)) * kUnitsPerCent;
    s.mgr = cents(rs->getDouble(10)) * kUnitsPerCent;
    s.hands = rs->getInt(11);
    s.hands_won = rs->getInt(12);
    s.players = rs->getInt(13);
    s.players_flop = rs->getInt(14);
    s.game = prefix;
    s.id = id;
    s.stored = true;
    s.dirty = false;
    sharesFromHands(s, player);
    bool flushFailed = false;
    wxString error;
    session_info* entry = sessionEntry(player, playerInfo.name, flushFailed, error);
    if (!entry)
        return;
    if (entry->used >= entry->sessions.getSize())
        entry->sessions.resize(entry->sessions.getSize() * 2);
    entry->sessions.access(entry->used++) = s;
    undoInSessions(id, prefix, hand, playerInfo);
}

int DatabaseVariables::checkSessionUpdate(int session, wxString const& game)
{
    wxMutexLocker lock(m_lock);
    Array<session_delete_info>& merges = game == L"Holdem" ? m_holdemSessionMerges : m_omahaSessionMerges;
    for (int i = merges.getSize() - 1; i >= 0; --i)
        if (merges.access(i).old_id == session)
            return merges.access(i).new_id;
    return session;
}

// Writes every new and changed session and deletes the merged-away ones, in
// one transaction on the object's connection, sent from here rather than
// through the writer queue, so the result is known.
bool DatabaseVariables::flushSessions(wxString& error)
{
    // A lost connection is this flush's failure: the sessions stay pending,
    // and the caller (an importer's end, or a destructor) goes on.
    try {
        return flushSessionsOnce(error);
    } catch (const ConnectionLostException& e) {
        error = wxString::FromUTF8(e.what());
        logMessage("HandHistoryDatabaseImport::DatabaseVariables::flushSessions (Error)", error);
        return false;
    }
}

bool DatabaseVariables::flushSessionsOnce(wxString& error)
{
    waitForEmpty();
    waitForImporter();
    wxMutexLocker lock(m_lock);
    Array<session_info_sub*> written;
    Array<session_info_sub*> emptied;
    // All statements go in one text: the server runs such a text as one
    // implicit transaction, so it is stored whole or not at all, and a
    // failure leaves no open transaction in which the writer thread's next
    // statement on the same connection would fail.
    wxString text;
    bool any = false;
    for (int e = 0; e < m_sessionCount; ++e) {
        session_info& entry = m_sessions.access(e);
        for (int i = 0; i < entry.used; ++i) {
            session_info_sub& s = entry.sessions.access(i);
            if (s.id == -1 || (s.stored && !s.dirty))
                continue;
            // A session row exists only with its hands: one whose hands were
            // all taken back out (duplicates found at their commit) is not
            // written, and its stored row goes.
            if (s.hands <= 0) {
                if (s.stored) {
                    text += wxString::Format("DELETE FROM %s_table_session_summary WHERE id_session = %d AND "
                                             "id_player = %d;",
                                             s.game, s.id, entry.player);
                    emptied.append(&s);
                    any = true;
                }
                continue;
            }
            int minutes = minutesBetween(s.end, s.start) + 1;
            if (!s.stored) {
                int own = getPlayerID(entry.name, s.site, false, true);
                SqlText(text) << "INSERT INTO " << s.game << "_table_session_summary VALUES(" << s.id << ", "
                              << s.site << ", " << entry.player << ", " << own << ", " << s.limit << ", " << s.table
                              << ", '" << HandHistoryDatabaseImport::fmt(s.start) << "', '"
                              << HandHistoryDatabaseImport::fmt(s.end) << "', " << minutes << ", " << s.seat << ", "
                              << s.pot << ", " << s.won << ", " << amountOfUnits(s.rake) << ", "
                              << amountOfUnits(s.mgr) << ", " << s.hands << ", " << s.hands_won << ", " << s.players
                              << ", " << s.players_flop << ", FALSE, 0);";
            } else {
                SqlText(text) << "UPDATE " << s.game << "_table_session_summary SET date_start = '"
                              << HandHistoryDatabaseImport::fmt(s.start) << "', date_end = '"
                              << HandHistoryDatabaseImport::fmt(s.end) << "', id_limit = " << s.limit
                              << ", cnt_minutes = " << minutes << ", amt_won = " << s.won << ", amt_pot = " << s.pot
                              << ", amt_rake = " << amountOfUnits(s.rake) << ", amt_mgr = " << amountOfUnits(s.mgr)
                              << ", cnt_hands = " << s.hands << ", cnt_hands_won = " << s.hands_won
                              << ", cnt_ttl_players = " << s.players << ", cnt_ttl_players_flop = " << s.players_flop
                              << " WHERE id_session = " << s.id << " AND id_player = " << entry.player << ";";
            }
            written.append(&s);
            any = true;
        }
    }
    // Statistics rows that reached the database after the queued re-pointing
    // of their merge follow it here, before the old rows are deleted.
    const struct {
        const char* prefix;
        Array<session_delete_info>* list;
    } repoints[] = {{"holdem", &m_holdemRepoints}, {"omaha", &m_omahaRepoints}};
    for (const auto& r : repoints)
        for (int i = 0; i < r.list->getSize(); ++i, any = true)
            text += wxString::Format("UPDATE %s_hand_player_statistics SET id_session = %d WHERE id_session = %d;",
                                     r.prefix, r.list->access(i).new_id, r.list->access(i).old_id);
    for (int i = 0; i < m_removedHoldemSessions.getSize(); ++i, any = true)
        text += wxString::Format("DELETE FROM holdem_table_session_summary WHERE id_session = %d;",
                                 m_removedHoldemSessions.access(i));
    for (int i = 0; i < m_removedOmahaSessions.getSize(); ++i, any = true)
        text += wxString::Format("DELETE FROM omaha_table_session_summary WHERE id_session = %d;",
                                 m_removedOmahaSessions.access(i));
    if (!any)
        return true;
    // The commit does not wait for the server to write it to disk: the live
    // import flushes the sessions after every hand, and a wait for the disk
    // there (tens to hundreds of milliseconds on a busy one) holds the hand
    // back from the HUD. A machine that fails before the write loses the
    // flushes since the last commit that reached the disk, as a run that
    // ends before its last flush loses its last: the run's mark stays (it
    // goes only once the run has ended and its writer carried its live
    // hands to disk), and the next run rebuilds the sessions.
    SmartPointer<ResultSet> rs;
    try {
        runWriteHook(text);
        rs = m_connection->execute("SET LOCAL synchronous_commit TO off;" + text, error);
    } catch (const std::exception& e) {
        error = wxString::FromUTF8(e.what());
    }
    if (rs.isNull()) {
        logMessage("HandHistoryDatabaseImport::::DatabaseVariables::flushSessions (Error)", error);
        // Ids that another program has taken meanwhile are not given out again.
        int next = readMax("SELECT max(id_session) FROM holdem_table_session_summary;");
        if (next > m_nextHoldemSessionId)
            m_nextHoldemSessionId = next;
        next = readMax("SELECT max(id_session) FROM omaha_table_session_summary;");
        if (next > m_nextOmahaSessionId)
            m_nextOmahaSessionId = next;
        return false;
    }
    for (int i = 0; i < written.getSize(); ++i) {
        written.access(i)->stored = true;
        written.access(i)->dirty = false;
    }
    for (int i = 0; i < emptied.getSize(); ++i) {
        emptied.access(i)->stored = false;
        emptied.access(i)->dirty = false;
    }
    m_removedHoldemSessions = Array<int>();
    m_removedOmahaSessions = Array<int>();
    m_holdemRepoints = Array<session_delete_info>();
    m_omahaRepoints = Array<session_delete_info>();
    return true;
}

// A run keeps its sessions in memory and writes them apart from their hands,
// so a run that ends before its last flush (the server went away, the
// program was killed) leaves player rows whose session is missing or counts
// too few hands, and a session whose hands were all merged away. The next
// run that finds the mark and is alone in the database rebuilds those
// sessions from the rows of their hands.
void DatabaseVariables::beginRun()
{
    wxString error;
    // The tournaments' detection mark, which a database made before it
    // lacks, is there before a run writes it.
    // A database that cannot take them gets no marks (its tournament rows
    // are written as before).
    PostgresConnection* pg = dynamic_cast<PostgresConnection*>(m_connection.get());
    m_detectMarks = pg && pg->updateSchemaColumns(error);
    if (pg && !m_detectMarks)
        logMessage("HandHistoryDatabaseImport (Error)", "The columns of the current schema are not added: " + error);
    error.clear();
    SmartPointer<ResultSet> rs = m_connection->execute(wxString("SELECT pg_try_advisory_lock(") + kRunLock + ");", error);
    const bool alone = !rs.isNull() && rs->next() && rs->getBool(0);
    if (alone) {
        if (ConnectionManager::inst()->getSetting(m_connection, kRunSetting, "0") == "1") {
            logMessage("SESSIONS", "The last import into " + m_database + " did not end cleanly: its sessions are rebuilt.");
            rebuildSessions("holdem");
            rebuildSessions("omaha");
        }
        m_connection->execute(wxString("SELECT pg_advisory_unlock(") + kRunLock + ");", error);
    }
    m_connection->execute(wxString("SELECT pg_advisory_lock_shared(") + kRunLock + ");", error);
    ConnectionManager::inst()->setSetting(m_connection, kRunSetting, "1");
    m_runMarked = true;
}

// The clean end of a run: every session written. The mark goes when no
// other run holds the database.
void DatabaseVariables::endRun()
{
    if (!m_runMarked || m_unfinished || writerLosses() > 0)
        return;
    m_runMarked = false;
    wxString error;
    m_connection->execute(wxString("SELECT pg_advisory_unlock_shared(") + kRunLock + ");", error);
    SmartPointer<ResultSet> rs = m_connection->execute(wxString("SELECT pg_try_advisory_lock(") + kRunLock + ");", error);
    if (rs.isNull() || !rs->next() || !rs->getBool(0))
        return;
    ConnectionManager::inst()->setSetting(m_connection, kRunSetting, "0");
    m_connection->execute(wxString("SELECT pg_advisory_unlock(") + kRunLock + ");", error);
}

// The sessions of one game rebuilt from their player rows, as the import
// sums them: the sessions without hands go, and every session whose row is
// missing or counts other hands than point at it is written anew. Two
// sessions that the import would have joined (a hand between them whose
// join was lost) are joined, as the import joins them.
void DatabaseVariables::rebuildSessions(const wxString& game)
{
    const wxString sessions = game + "_table_session_summary";
    const wxString players = game + "_hand_player_statistics";
    wxString sql;
    sql += "DELETE FROM " + sessions + " s WHERE NOT EXISTS (SELECT 1 FROM " + players +
           " p WHERE p.id_session = s.id_session);";
    sql += "CREATE TEMP TABLE vl_rebuilt_sessions ON COMMIT DROP AS SELECT c.id_session FROM (SELECT id_session, "
           "count(*) AS hands FROM " + players + " GROUP BY id_session) c LEFT JOIN (SELECT id_session, "
           "sum(cnt_hands) AS hands, count(*) AS copies FROM " + sessions +
           " GROUP BY id_session) s ON s.id_session = c.id_session WHERE s.id_session IS NULL OR s.hands <> c.hands "
           "OR s.copies <> 1;";
    // The player's share of the rake: what he collected over the raked pot;
    // the session's limit is that of its last hand; players seated apart
    // within it mean a site whose sessions ignore the seat.
    const wxString rewrite =
        "DELETE FROM " + sessions + " WHERE id_session IN (SELECT id_session FROM vl_rebuilt_sessions);" +
        "INSERT INTO " + sessions +
        " (id_session, id_site, id_player, id_player_real, id_limit, id_table, date_start, date_end, cnt_minutes, "
        "seat, amt_pot, amt_won, amt_rake, amt_mgr, cnt_hands, cnt_hands_won, cnt_ttl_players, "
        "cnt_ttl_players_flop, flg_note, val_curr_conv) SELECT p.id_session, min(h.id_site), min(p.id_player), "
        "min(p.id_player_real), (array_agg(p.id_limit ORDER BY h.date_played DESC, h.id_hand DESC))[1], "
        "min(h.id_table), min(h.date_played), max(h.date_played), floor(extract(epoch FROM max(h.date_played) - "
        "min(h.date_played)) / 60)::int + 1, CASE WHEN min(d.seat) = max(d.seat) THEN min(d.seat) ELSE 0 END, "
        "sum(h.amt_pot), sum(p.amt_won), round(sum(CASE WHEN p.amt_won + d.amt_bet_ttl > 0.001 AND h.amt_rake > "
        "0.001 AND h.amt_pot - h.amt_rake > 0.001 THEN (p.amt_won + d.amt_bet_ttl) / (h.amt_pot - h.amt_rake) * "
        "h.amt_rake ELSE 0 END), 2), round(sum(CASE WHEN h.cnt_players > 0 THEN h.amt_rake / h.cnt_players ELSE 0 "
        "END), 2), count(*), count(*) FILTER (WHERE p.amt_won + d.amt_bet_ttl > 0.001), sum(h.cnt_players), "
        "sum(h.cnt_players_f), FALSE, 0 FROM " + players + " p JOIN " + game +
        "_hand_summary h ON h.id_hand = p.id_hand JOIN " + game +
        "_hand_player_detail d ON d.id_hand = p.id_hand AND d.id_player = p.id_player WHERE p.id_session IN "
        "(SELECT id_session FROM vl_rebuilt_sessions) GROUP BY p.id_session;";
    // One transaction: stored whole or not.
    wxString error;
    const auto failed = [&] {
        logMessage("SESSIONS", "The " + game + " sessions could not be rebuilt: " + error);
        m_connection->execute("ROLLBACK;", error);
    };
    if (m_connection->execute("BEGIN;" + sql + rewrite, error).isNull())
        return failed();
    const wxString joins = joinRebuiltSessions(game);
    if (!joins.empty() && m_connection->execute(joins + rewrite, error).isNull())
        return failed();
    if (m_connection->execute("COMMIT;", error).isNull())
        failed();
}

// The joins that the import would have made among the sessions of the
// players whose sessions were rebuilt (vl_rebuilt_sessions): two sessions of
// one player, site, limit, table and seat that one of them rebuilt, and
// that join by the import's rule, become the one of the lower id. Gives the
// statements that re-point the absorbed sessions' hands and add the
// survivors to those rebuilt; empty when there is nothing to join.
wxString DatabaseVariables::joinRebuiltSessions(const wxString& game)
{
    const wxString sessions = game + "_table_session_summary";
    wxString error;
    SmartPointer<ResultSet> rs = m_connection->execute(
        "SELECT s.id_session, s.id_player, s.id_site, s.id_limit, s.id_table, s.seat, s.date_start, s.date_end, "
        "s.id_session IN (SELECT id_session FROM vl_rebuilt_sessions) FROM " + sessions +
            " s WHERE s.id_player IN (SELECT r.id_player FROM " + sessions +
            " r WHERE r.id_session IN (SELECT id_session FROM vl_rebuilt_sessions)) ORDER BY s.id_player, s.id_site, "
            "s.id_limit, s.id_table, s.seat, s.id_session;",
        error);
    struct Stored
    {
        int id;
        int key[5];
        wxDateTime start;
        wxDateTime end;
        bool rebuilt;
        int into;
    };
    std::vector<Stored> rows;
    while (!rs.isNull() && rs->next())
        rows.push_back({rs->getInt(0),
                        {rs->getInt(1), rs->getInt(2), rs->getInt(3), rs->getInt(4), rs->getInt(5)},
                        rs->getDateTime(6),
                        rs->getDateTime(7),
                        rs->getBool(8),
                        -1});
    wxString text;
    for (size_t first = 0; first < rows.size();) {
        size_t last = first;
        while (last < rows.size() && std::equal(rows[first].key, rows[first].key + 5, rows[last].key))
            ++last;
        // Joined until no pair of the group joins any more; a survivor
        // spans both and counts as rebuilt.
        for (bool joined = true; joined;) {
            joined = false;
            for (size_t a = first; a < last; ++a)
                for (size_t b = a + 1; b < last; ++b) {
                    Stored& s = rows[a];
                    Stored& o = rows[b];
                    if (s.into >= 0 || o.into >= 0 || !(s.rebuilt || o.rebuilt) ||
                        !sessionsJoin(s.start, s.end, o.start, o.end))
                        continue;
                    if (o.start < s.start)
                        s.start = o.start;
                    if (o.end > s.end)
                        s.end = o.end;
                    s.rebuilt = true;
                    o.into = s.id;
                    joined = true;
                }
        }
        // A session joined into one that was joined on: its hands go to the
        // last survivor.
        const auto survivor = [&](int id) {
            for (size_t a = first; a < last; ++a)
                if (rows[a].id == id && rows[a].into >= 0)
                    return rows[a].into;
            return id;
        };
        for (size_t a = first; a < last; ++a) {
            if (rows[a].into < 0)
                continue;
            int to = rows[a].into;
            for (int next = survivor(to); next != to; next = survivor(to))
                to = next;
            text += wxString::Format("UPDATE %s_hand_player_statistics SET id_session = %d WHERE id_session = "
                                     "%d;INSERT INTO vl_rebuilt_sessions VALUES (%d), (%d);",
                                     game, to, rows[a].id, to, rows[a].id);
        }
        first = last;
    }
    return text;
}
