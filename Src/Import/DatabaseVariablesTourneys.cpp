// Tournament rows of DatabaseVariables: the summary and results rows that
// tournament hands and tournament summaries create and update.
#include "Import/DatabaseVariables.h"

#include "Database/ConnectionManager.h"
#include "Database/LookupManager.h"
#include "Foundation/DateUtil.h"
#include "Import/ImportManual.h"
#include "Database/PostgresConnection.h"
#include "Foundation/Log.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/TextUtil.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <vector>

using DatabaseVariables = HandHistoryDatabaseImport::DatabaseVariables;
using tourney_info = DatabaseVariables::tourney_info;

namespace {

const char* const kErrorSource = "HandHistoryDatabaseImport (Error)";

wxString literal(const wxString& text)
{
    return PostgresConnection::quoteLiteral(text);
}

// Appends the text as an SQL literal, as quoteLiteral writes it, without
// copying a long text more than once.
void appendLiteral(wxString& sql, const wxString& text)
{
    sql += '\'';
    size_t from = 0;
    for (;;) {
        const size_t quote = text.find('\'', from);
        if (quote == wxString::npos) {
            sql.append(text, from, wxString::npos);
            break;
        }
        sql.append(text, from, quote + 1 - from);
        sql += '\'';
        from = quote + 1;
    }
    sql += '\'';
}

wxString ts(const wxDateTime& date)
{
    return HandHistoryDatabaseImport::fmt(date);
}

// A time as an SQL value: NULL while it is not known (a tournament known
// only from a summary that names no date).
wxString timeValue(const wxDateTime& date)
{
    return date.IsValid() ? "'" + ts(date) + "'" : wxString("NULL");
}

// A summary's time, unknown when the summary named none (the hand model
// leaves its start in 2101 and its end in 1979 then).
wxDateTime summaryTime(const wxDateTime& date, int noneYear)
{
    return date.IsValid() && date != wxDateTime(1, wxDateTime::Jan, noneYear) ? date : wxDateTime();
}

// A statement that would carry an unset time is refused.
bool badTime(const wxString& sql)
{
    return sql.Contains("'1970/") || sql.Contains("'1969/");
}

// The key of a player in a tournament's player list (his name lowered as
// vlxLower lowers it), made in a buffer the caller keeps.
void listKey(const wxString& name, std::wstring& key)
{
    key.assign(name.wc_str(), name.length());
    for (wchar_t& c : key)
        c = static_cast<wchar_t>(vlxLowerChar(wxUniChar(c)).GetValue());
}

// The same for a stored name given as the server's bytes, when they are all
// ASCII (each byte its character); false, with nothing made, otherwise.
bool asciiListKey(const char* bytes, std::wstring& key)
{
    key.clear();
    for (const char* c = bytes; *c; ++c) {
        const unsigned char b = static_cast<unsigned char>(*c);
        if (b >= 0x80)
            return false;
        key += static_cast<wchar_t>(b >= 'A' && b <= 'Z' ? b + 32 : b);
    }
    return true;
}

// A result row as stored, or as a summary would leave it.
struct ResultValues
{
    int finish = 0;
    double won = 0, rebuy = 0, addon = 0;
    int rebuys = 0, addons = 0;
    bool seat = false;
};

// Amounts as the numeric(.., 2) columns keep them.
bool sameAmount(double a, double b)
{
    return std::llround(a * 100) == std::llround(b * 100);
}

bool sameTime(const wxDateTime& a, const wxDateTime& b)
{
    if (!a.IsValid() || !b.IsValid())
        return a.IsValid() == b.IsValid();
    return a == b;
}

bool sameResult(const ResultValues& a, const ResultValues& b)
{
    return a.finish == b.finish && sameAmount(a.won, b.won) && sameAmount(a.rebuy, b.rebuy) &&
           sameAmount(a.addon, b.addon) && a.rebuys == b.rebuys && a.addons == b.addons && a.seat == b.seat;
}

// A number of a result row as the server wrote it; 0 when it is NULL.
template <class T>
T storedNumber(PGresult* result, int row, int column)
{
    const char* text = PQgetvalue(result, row, column);
    T value = 0;
    std::from_chars(text, text + std::strlen(text), value);
    return value;
}

// A summary of more new places than this goes to the server in slices of
// at least this many: the server's work on a slice (most of it index
// upkeep) overlaps the building of the next and its work on the others.
const int kResultSlicePlaces = 5000;
std::atomic<int> g_resultSlicePlaces{kResultSlicePlaces};
// Slices at most: each opens a connection of its own while it is written.
const int kMaxResultSlices = 6;

// A large summary's new players and result rows, sent in slices, each in a
// transaction of its own on a connection of its own, on a thread of its own
// (the server stores one slice while the next is built, and several at once);
// every transaction stays open until the caller ends them all, so that they
// commit only once every slice was taken. The connections open and begin
// while the first slice is built. A slice that found no connection comes
// back to the caller, who sends its rows on the writer's way.
class ResultSlices
{
public:
    // A slice's rows: its new players (their ids first to last) and results.
    struct Rows
    {
        std::string players, results;
        int first = 0, last = 0;
    };

    ResultSlices(const wxString& database, const wxString& sql, int count) : m_sql(sql)
    {
        m_given.resize((size_t)count);
        try {
            for (std::promise<Rows>& given : m_given)
                m_pending.push_back(std::async(std::launch::async,
                                               [database, sql = m_sql, rows = given.get_future()]() mutable {
                                                   return sendSlice(database, sql, rows);
                                               }));
        } catch (const std::system_error&) {
            // No thread for the rest: their rows come back to the caller.
        }
        m_given.resize(m_pending.size());
    }
    ResultSlices(const ResultSlices&) = delete;
    ResultSlices& operator=(const ResultSlices&) = delete;
    // What was not ended is rolled back before the connections close.
    ~ResultSlices()
    {
        Rows left;
        wxString sql, error, refusal;
        wait(left, sql, error, refusal);
        std::vector<std::pair<int, int>> lost;
        end(false, error, refusal, lost);
    }

    // The next slice's rows (one call per slice planned); those of a slice
    // without a thread are kept for the caller.
    void send(Rows rows)
    {
        if (m_sent < m_given.size())
            m_given[m_sent++].set_value(std::move(rows));
        else
            join(m_left, rows);
    }

    // Waits for every slice: the rows of slices no connection took are
    // appended to left; false with the first refused statement, its reason
    // and its refusal (empty unless the database refuses every write) when
    // the server refused a slice.
    bool wait(Rows& left, wxString& sql, wxString& error, wxString& refusal)
    {
        while (m_sent < m_given.size())
            m_given[m_sent++].set_value(Rows());
        bool taken = true;
        for (auto& pending : m_pending) {
            Slice slice = pending.get();
            m_bySlice.push_back(slice.connection);
            if (slice.connection.isNull()) {
                join(left, slice.rows);
                continue;
            }
            if (!slice.sent && taken) {
                taken = false;
                sql = slice.failed;
                error = slice.error;
                refusal = slice.refusal;
            }
            m_open.push_back({slice.connection, slice.rows.first, slice.rows.last});
        }
        m_pending.clear();
        join(left, m_left);
        m_left = Rows();
        return taken;
    }

    // Commits (or rolls back) every slice's transaction; false with the first
    // error (and its refusal, as wait gives it) when one did not commit, the
    // ids of whose new players go in lost.
    bool end(bool commit, wxString& error, wxString& refusal, std::vector<std::pair<int, int>>& lost)
    {
        bool ended = true;
        for (Open& open : m_open) {
            wxString failed;
            bool done = false;
            try {
                done = !open.connection->execute(commit ? "COMMIT;" : "ROLLBACK;", failed).isNull();
            } catch (const std::exception& e) {
                failed = wxString::FromUTF8(e.what());
            }
            if (!done && commit) {
                if (ended) {
                    error = failed;
                    refusal = HandHistoryDatabaseImport::refusalText(open.connection.get(), failed);
                }
                ended = false;
                if (open.first != 0)
                    lost.push_back({open.first, open.last});
            }
        }
        m_open.clear();
        m_bySlice.clear();
        return ended;
    }

    // After wait: the connection in whose transaction a slice's rows are,
    // null for a slice that came back (its rows are the caller's).
    PostgresConnection* connectionOf(int slice) const
    {
        return slice >= 0 && slice < (int)m_bySlice.size() ? dynamic_cast<PostgresConnection*>(m_bySlice[slice].get())
                                                           : nullptr;
    }

private:
    struct Slice
    {
        // Null when no connection took the rows, which stay here.
        SmartPointer<Connection> connection;
        Rows rows;
        bool sent = false;
        // The refused statement, the server's text and, for a database that
        // refuses every write, the refusal.
        wxString failed, error, refusal;
    };
    struct Open
    {
        SmartPointer<Connection> connection;
        int first, last;
    };

    static Slice sendSlice(const wxString& database, const wxString& sql, std::future<Rows>& given)
    {
        Slice slice;
        SmartPointer<Connection> connection;
        PostgresConnection* results = nullptr;
        try {
            // A connection of the slice's own, outside the pool: the slices
            // take none that the program's windows may be waiting for.
            wxString error;
            PostgresConnection* own = new PostgresConnection();
            connection = SmartPointer<Connection>(own);
            if (own->connect(database, error) && !own->execute("BEGIN;", error).isNull())
                results = own;
        } catch (const std::exception&) {
            results = nullptr;
        }
        slice.rows = given.get();
        if (!results || (slice.rows.players.empty() && slice.rows.results.empty())) {
            if (results)
                rollBack(*results);
            return slice;
        }
        slice.connection = connection;
        // The players first: the results name them.
        slice.sent = true;
        const wxString players = "COPY player FROM STDIN;";
        for (const auto& [statement, rows] : {std::pair(&players, &slice.rows.players), {&sql, &slice.rows.results}}) {
            if (rows->empty())
                continue;
            try {
                slice.sent = !results->executeCopyUtf8(*statement, *rows, slice.error).isNull();
            } catch (const std::exception& e) {
                slice.sent = false;
                slice.error = wxString::FromUTF8(e.what());
            }
            if (!slice.sent) {
                slice.failed = *statement;
                slice.refusal = HandHistoryDatabaseImport::refusalText(results, slice.error);
                break;
            }
        }
        std::string().swap(slice.rows.players);
        std::string().swap(slice.rows.results);
        return slice;
    }

    // Rows of consecutive slices as one: the players' ids run on.
    static void join(Rows& into, const Rows& rows)
    {
        into.players += rows.players;
        into.results += rows.results;
        if (rows.first != 0) {
            if (into.first == 0)
                into.first = rows.first;
            into.last = rows.last;
        }
    }

    static void rollBack(PostgresConnection& connection)
    {
        wxString ignored;
        try {
            connection.execute("ROLLBACK;", ignored);
        } catch (const std::exception&) {
        }
    }

    wxString m_sql;
    std::vector<std::promise<Rows>> m_given;
    size_t m_sent = 0;
    Rows m_left;
    std::vector<std::future<Slice>> m_pending;
    std::vector<Open> m_open;
    std::vector<SmartPointer<Connection>> m_bySlice;
};

// Hand numbers compare as numbers ("999" before "1000"); text that is not a
// number compares as text.
int compareHandNo(const wxString& a, const wxString& b)
{
    long long x = 0, y = 0;
    if (a.ToLongLong(&x) && b.ToLongLong(&y))
        return x < y ? -1 : (x > y ? 1 : 0);
    return a.compare(b);
}

wxString prefixOfHand(const wxString& game)
{
    return game == L"Holdem" ? L"holdem" : L"omaha";
}

} // namespace

int DatabaseVariables::findTourney(const wxString& number, const wxString& prefix, int site)
{
    for (int i = 0; i < m_tourneyCount; ++i) {
        const tourney_info& t = m_tourneys.access(i);
        if (t.site == site && t.number == number && t.game.Lower() == prefix)
            return i;
    }
    return -1;
}

int DatabaseVariables::newTourneyElement(const wxString& prefix, const wxDateTime& start, const wxDateTime& end)
{
    if (m_tourneyCount >= m_tourneys.getSize())
        m_tourneys.resize(m_tourneys.getSize() > 0 ? m_tourneys.getSize() * 2 : 100);
    tourney_info& t = m_tourneys.access(m_tourneyCount);
    t = tourney_info();
    t.game = prefix;
    t.start = start;
    t.end = end;
    return m_tourneyCount;
}

// Adds a player to the tournament's list; false when it was listed already.
bool DatabaseVariables::addTourneyPlayer(tourney_info& t, const wxString& name)
{
    return addTourneyPlayerKey(t, vlxLower(name));
}

// The same with the player's search key (his name in lower case) at hand.
bool DatabaseVariables::addTourneyPlayerKey(tourney_info& t, const wxString& search)
{
    return t.player_list.insert(std::wstring_view(search.wc_str(), search.length()));
}

// The tournament's listed players as the database stores them: the players
// of its result rows. A list that cannot be read stays as it was.
void DatabaseVariables::readTourneyPlayers(tourney_info& info)
{
    waitForEmpty();
    SmartPointer<ResultSet> players = m_connection->execute(wxString::Format(
        "SELECT DISTINCT p.player_name_search FROM player p, tourney_%s_results thr WHERE thr.id_tourney = %d AND "
        "p.id_player = thr.id_player_real;",
        info.game, info.id));
    if (!players.isNull()) {
        info.player_list.clear();
        // Names of ASCII (nearly all) are lowered from the server's bytes,
        // without a text of their own each.
        const PostgresResultSet* pg = dynamic_cast<const PostgresResultSet*>(players.get());
        std::wstring key;
        while (players->next()) {
            const char* bytes = pg ? pg->getBytes(0) : nullptr;
            if (!bytes || !asciiListKey(bytes, key))
                listKey(players->getString(0), key);
            info.player_list.insert(key);
        }
    }
}

// Inserts the summary row of a new tournament at once. Its id comes from the
// counter; when another program has taken that id meanwhile, the counter is
// moved past the stored maximum and the insert tried once more.
bool DatabaseVariables::insertTourneyRow(tourney_info& t, wxString& error)
{
    int& counter = t.game == L"holdem" ? m_nextHoldemTourneyId : m_nextOmahaTourneyId;
    for (int attempt = 0; attempt < 2; ++attempt) {
        t.id = counter++;
        wxString sql = wxString::Format("INSERT INTO tourney_%s_summary VALUES (%d, %d, 0, 0, ", t.game, t.id, t.site) +
                       literal(t.number) + ", " + timeValue(t.start) + ", " + timeValue(t.end) + ", " +
                       wxString::Format("%.2f, %.2f, 0, 0, '', 0, 0, FALSE, 0);", t.buyin, t.fee);
        if (badTime(sql)) {
            logMessage(kErrorSource, "Invalid Insert SQL Encountered: " + sql);
            error = "Invalid Insert SQL Encountered: " + sql;
            return false;
        }
        if (!m_connection->execute(sql, error).isNull())
            return true;
        // A database that refuses every write ends the run at once.
        const wxString refused = HandHistoryDatabaseImport::refusalText(m_connection.get(), error);
        if (!refused.empty())
            throw ConnectionLostException(refused);
        int next = readMax("SELECT max(id_tourney) FROM tourney_" + t.game + "_summary;");
        if (next > counter)
            counter = next;
    }
    logMessage(kErrorSource, error);
    return false;
}

bool DatabaseVariables::tourneyRetrieve(wxString tourneyNo, int site, tourney_info& info, wxString& error)
{
    wxMutexLocker lock(m_lock);
    waitForEmpty();
    SmartPointer<ResultSet> rs = m_connection->execute(
        "SELECT id_tourney, id_site, id_table_type, id_tourney_type, tourney_no, date_start, date_end, amt_buyin, "
        "amt_rake, hand_no_start, hand_no_end, summary, tourney_no_target, cnt_players, tourney_currency FROM tourney_" +
        info.game + "_summary WHERE tourney_no = " + literal(tourneyNo) + wxString::Format(" AND id_site = %d;", site));
    if (!rs.isNull() && rs->getRowCount() > 0) {
        if (!rs->next()) {
            error = "Unable to retrieve tournament summary.";
            return false;
        }
        info.id = rs->getInt(0);
        info.site = rs->getInt(1);
        info.table_type = rs->getInt(2);
        info.type = rs->getInt(3);
        info.number = tourneyNo;
        info.start = rs->getDateTime(5);
        info.end = rs->getDateTime(6);
        info.buyin = rs->getDouble(7);
        info.fee = rs->getDouble(8);
        info.first_hand = rs->getString(9);
        info.last_hand = rs->getString(10);
        info.summary = rs->getString(11);
        info.target = rs->getInt(12);
        info.players = rs->getInt(13);
        // A stored summary's count of entrants is final: the players of
        // hands imported after it are among them already.
        info.count_final = !info.summary.empty() && info.players > 0;
        info.currency = rs->getString(14);
        info.currency.Trim(true).Trim(false);
        if (info.first_hand.empty())
            info.first_hand = "0";
        if (info.last_hand.empty())
            info.last_hand = "0";
        readTourneyPlayers(info);
        return true;
    }
    info.site = site;
    info.table_type = 0;
    info.type = 0;
    info.number = tourneyNo;
    info.buyin = 0;
    info.fee = 0;
    info.first_hand = "0";
    info.last_hand = "0";
    info.summary.clear();
    info.currency.clear();
    info.target = 0;
    info.players = 0;
    return insertTourneyRow(info, error);
}

bool DatabaseVariables::processTourney(wxString tourneyNo, int* tourneyId, HandHistoryDatabase::hand_info const& hand,
                                       wxString& error, HandHistoryDatabase::tourney_summary_info& summaryInfo)
{
    wxMutexLocker lock(m_lock);
    const TourneyStatements named(tourneyNo);
    wxString prefix = prefixOfHand(hand.game);
    if (!hand.hand_no.empty() && handExists(hand.hand_no, hand.site_id, prefix, true))
        return true;
    int index = findTourney(tourneyNo, prefix, hand.site_id);
    if (index < 0) {
        if (*tourneyId == -1) {
            error = "Tourney " + tourneyNo + " recursion error.";
            logMessage(kErrorSource, error);
            return false;
        }
        index = newTourneyElement(prefix, hand.date, hand.date);
        if (!tourneyRetrieve(tourneyNo, hand.site_id, m_tourneys.access(index), error))
            return false;
        ++m_tourneyCount;
        *tourneyId = -1;
        return processTourney(tourneyNo, tourneyId, hand, error, summaryInfo);
    }

    tourney_info& t = m_tourneys.access(index);
    *tourneyId = t.id;
    bool changed = false;
    // The first hands of a tournament read from its summary alone.
    if (t.first_hand == "0" && !t.summary.empty())
        t.retype = true;
    if (t.first_hand == "0" || compareHandNo(t.first_hand, hand.hand_no) > 0) {
        t.first_hand = hand.hand_no;
        changed = true;
    }
    if (t.last_hand == "0" || compareHandNo(t.last_hand, hand.hand_no) < 0) {
        t.last_hand = hand.hand_no;
        changed = true;
    }
    if (hand.date.IsValid() && (!t.start.IsValid() || t.start > hand.date)) {
        t.start = hand.date;
        changed = true;
    }
    if (hand.date.IsValid() && (!t.end.IsValid() || t.end < hand.date)) {
        t.end = hand.date;
        changed = true;
    }
    LookupManager* lookups = LookupManager::inst();
    if (hand.limit.Contains(" NL")) {
        int id = lookups->getTourneyType("No Limit");
        if (t.type != id) {
            t.type = id;
            changed = true;
        }
    } else if (hand.limit.Contains(" PL")) {
        int id = lookups->getTourneyType("Pot Limit");
        if (t.type != id) {
            t.type = id;
            changed = true;
        }
    } else if (t.type == 0) {
        t.type = lookups->getTourneyType("Limit");
        changed = true;
    }
    double buyin, fee;
    if (t.buyin <= 0.001 && HandHistoryDatabase::buyinOf(hand.buyin_text, buyin, fee)) {
        t.buyin = buyin;
        t.fee = fee;
        changed = true;
    }
    // The tournament's amounts are in the currency its buy-in is written in
    // (its sign or code before or after the amount), else in the one the
    // hand names elsewhere; a hand naming none leaves it unknown, and a
    // summary's currency holds.
    if (t.currency.empty()) {
        const wxString code = HandHistoryDatabase::tourneyCurrencyOf(hand);
        if (!code.empty()) {
            t.currency = code;
            changed = true;
        }
    }

    wxString inserts;
    wxString ids;
    wxString when = ts(hand.date);
    for (int i = 0; i < hand.players.getSize(); ++i) {
        const wxString& name = hand.players.access(i).name;
        int alias = getPlayerID(name, hand.site_id, true, false);
        if (!ids.empty())
            ids += ",";
        ids += wxString::Format("%d", alias);
        if (!addTourneyPlayer(t, name))
            continue;
        // Entrants are at least the players listed; a count stored before
        // (a summary's, a detection's) is not raised by players it holds.
        if (!t.count_final && t.players < (int)t.player_list.size())
            t.players = (int)t.player_list.size();
        changed = true;
        int own = getPlayerID(name, hand.site_id, true, true);
        inserts += wxString::Format("INSERT INTO tourney_%s_results VALUES (%d, %d, %d, %d, '%s', '%s', 0, 0.0, 0.0, "
                                    "0.0, 0, 0, 0.0, false, 0);",
                                    prefix, t.id, t.site, alias, own, when, when);
    }
    if (!inserts.empty())
        execute(inserts);
    // Rows that a summary without a date created have no times yet.
    if (!ids.empty() && hand.date.IsValid()) {
        execute(wxString::Format("UPDATE tourney_%s_results SET date_start='%s' WHERE id_tourney=%d AND id_player IN "
                                 "(%s) AND (date_start IS NULL OR date_start>'%s');",
                                 prefix, when, t.id, ids, when));
        execute(wxString::Format("UPDATE tourney_%s_results SET date_end='%s' WHERE id_tourney=%d AND id_player IN "
                                 "(%s) AND (date_end IS NULL OR date_end<'%s');",
                                 prefix, when, t.id, ids, when));
    }
    wxString batch;
    processTourneyRebuysAddons(tourneyNo, tourneyId, hand, error, summaryInfo, batch, index);
    if (!changed)
        return true;
    wxString sql = "UPDATE tourney_" + prefix + "_summary SET ";
    if (t.table_type > 0)
        sql += wxString::Format("id_table_type = %d, ", t.table_type);
    sql += wxString::Format("id_tourney_type = %d, date_start = %s, date_end = %s, hand_no_start = ", t.type,
                            timeValue(t.start), timeValue(t.end)) +
           literal(t.first_hand) + ", hand_no_end = " + literal(t.last_hand) +
           wxString::Format(", cnt_players = %d, amt_buyin = %.2f, amt_rake = %.2f", t.players, t.buyin, t.fee) +
           (t.currency.empty() ? wxString() : ", tourney_currency = " + literal(t.currency)) +
           wxString::Format(" WHERE id_tourney = %d;", t.id);
    if (badTime(sql)) {
        logMessage(kErrorSource, "Invalid Update SQL Encountered: " + sql);
        error = "Invalid Update SQL Encountered: " + sql;
        return false;
    }
    execute(sql);
    return true;
}

bool DatabaseVariables::processTourneyRebuysAddons(wxString, int*, HandHistoryDatabase::hand_info const& hand,
                                                   wxString&, HandHistoryDatabase::tourney_summary_info& summaryInfo,
                                                   wxString& batch, int index)
{
    wxMutexLocker lock(m_lock);
    Array<HandHistoryDatabase::tourney_place_info>& places = summaryInfo.places;
    bool pending = false;
    for (int i = 0; i < places.getSize() && !pending; ++i)
        pending = places.access(i).rebuys_known;
    if (!pending)
        return false;
    wxString prefix = prefixOfHand(hand.game);
    if (!hand.hand_no.empty() && handExists(hand.hand_no, hand.site_id, prefix, true))
        return false;
    const tourney_info& t = m_tourneys.access(index);
    for (int i = 0; i < places.getSize(); ++i) {
        HandHistoryDatabase::tourney_place_info& place = places.access(i);
        if (!place.rebuys_known)
            continue;
        int alias = getPlayerID(place.name, summaryInfo.site_id, true, false);
        bool withAddons = true;
        if (place.created_by_rebuy) {
            SmartPointer<ResultSet> rs = m_connection->execute(wxString::Format(
                "SELECT amt_rebuy, amt_addon, cnt_rebuy, cnt_addon FROM tourney_%s_results WHERE id_tourney=%d AND "
                "id_site=%d AND id_player=%d",
                prefix, t.id, summaryInfo.site_id, alias));
            if (!rs.isNull() && rs->next()) {
                place.rebuy_amount += wxGetAsDouble(rs->getString(0), 0);
                place.addon_amount += wxGetAsDouble(rs->getString(1), 0);
                place.rebuy_count += rs->getInt(2);
                place.addon_count += rs->getInt(3);
            }
            place.created_by_rebuy = false;
        } else {
            // Add-ons the hands cannot vouch for leave the stored values alone.
            withAddons = m_calculateAddons && !hand.observed;
        }
        int handAlias = getPlayerID(place.name, hand.site_id, true, false);
        if (withAddons)
            batch += wxString::Format("UPDATE tourney_%s_results SET amt_rebuy=%.2f, amt_addon=%.2f, cnt_rebuy=%d, "
                                      "cnt_addon=%d WHERE id_tourney=%d AND id_site=%d AND id_player=%d;",
                                      prefix, place.rebuy_amount, place.addon_amount, place.rebuy_count,
                                      place.addon_count, t.id, t.site, handAlias);
        else
            batch += wxString::Format("UPDATE tourney_%s_results SET amt_rebuy=%.2f, cnt_rebuy=%d WHERE id_tourney=%d "
                                      "AND id_site=%d AND id_player=%d;",
                                      prefix, place.rebuy_amount, place.rebuy_count, t.id, t.site, handAlias);
        place.rebuys_known = false;
    }
    if (batch.empty())
        return false;
    execute(batch);
    waitForEmpty();
    return true;
}

// A statement of a summary's results on their own connection, its rows (if
// any) sent as COPY text; a refusal is reported as the writer reports one
// when report is set.
bool DatabaseVariables::sendResults(PostgresConnection& connection, const wxString& sql, const std::string* rows,
                                    const wxString& tourneyNo, bool report)
{
    wxString error;
    bool sent = false;
    try {
        sent = !(rows ? connection.executeCopyUtf8(sql, *rows, error) : connection.execute(sql, error)).isNull();
    } catch (const std::exception& e) {
        error = wxString::FromUTF8(e.what());
    }
    if (!sent && report)
        summaryRefused(HandHistoryDatabaseImport::refusalText(&connection, error), sql, tourneyNo, error);
    return sent;
}

void DatabaseVariables::setSummarySlicePlaces(int places)
{
    g_resultSlicePlaces = places > 0 ? places : kResultSlicePlaces;
}

// Progress of large summaries, shown by the manual import.
void DatabaseVariables::reportProgress(const wxString& text)
{
    ImportManual::inst()->addMessage(text, ImportManual::status_info);
}

bool DatabaseVariables::tourneyHasHands(const wxString& tourneyNo, const wxString& game, int site)
{
    wxMutexLocker lock(m_lock);
    const wxString prefix = (game.empty() || game.Lower() == "holdem") ? wxString("holdem") : wxString("omaha");
    const int index = findTourney(tourneyNo, prefix, site);
    return index >= 0 && m_tourneys.access(index).first_hand != "0";
}

bool DatabaseVariables::takeRetype(const wxString& tourneyNo, const wxString& game, int site)
{
    wxMutexLocker lock(m_lock);
    const int index = findTourney(tourneyNo, prefixOfHand(game), site);
    if (index < 0)
        return false;
    const bool retype = m_tourneys.access(index).retype;
    m_tourneys.access(index).retype = false;
    return retype;
}

bool DatabaseVariables::processTourneySummary(HandHistoryDatabase::tourney_summary_info const& summaryInfo,
                                              bool isSummary, wxString& text, wxString& error, bool* unchanged)
{
    return processTourneySummaryPass(summaryInfo, isSummary, text, error, false, unchanged);
}

bool DatabaseVariables::processTourneySummaryPass(HandHistoryDatabase::tourney_summary_info const& summaryInfo,
                                                  bool isSummary, wxString& text, wxString& error, bool repeated,
                                                  bool* unchanged)
{
    if (unchanged)
        *unchanged = false;
    wxMutexLocker lock(m_lock);
    if (!repeated)
        m_summaryRefusal.clear();
    const TourneyStatements named(summaryInfo.tourney_no);
    wxString prefix =
        (summaryInfo.game.empty() || summaryInfo.game.Lower() == "holdem") ? wxString("holdem") : wxString("omaha");
    int index = findTourney(summaryInfo.tourney_no, prefix, summaryInfo.site_id);
    if (index < 0) {
        if (repeated) {
            error = "Tourney " + summaryInfo.tourney_no + " recursion error.";
            logMessage(kErrorSource, error);
            return false;
        }
        index = newTourneyElement(prefix, summaryTime(summaryInfo.start_time, 2101),
                                  summaryTime(summaryInfo.end_time, 1979));
        if (!tourneyRetrieve(summaryInfo.tourney_no, summaryInfo.site_id, m_tourneys.access(index), error))
            return false;
        ++m_tourneyCount;
        return processTourneySummaryPass(summaryInfo, isSummary, text, error, true, unchanged);
    }

    tourney_info& t = m_tourneys.access(index);
    int tableType = getTourneyTableTypeID(summaryInfo.table_type_text);
    int places = summaryInfo.places.getSize();
    // The summary's times, invalid where it names none.
    const wxDateTime start = summaryTime(summaryInfo.start_time, 2101);
    const wxDateTime end = summaryTime(summaryInfo.end_time, 1979);
    // The row's values before the summary, to tell whether it changed them.
    struct
    {
        double buyin, fee;
        int players, tableType, type;
        wxDateTime start, end;
        wxString currency;
    } const before = {t.buyin, t.fee, t.players, t.table_type, t.type, t.start, t.end, t.currency};
    // Whether a summary was stored before this one (its count of entrants
    // or its text): its places then hold in merge mode.
    const bool summaryBefore = t.count_final || !t.summary.empty();
    bool changed = false;
    // The summary's amounts are in the currency it names, which holds over
    // the one the hands' buy-in showed (as its buy-in and fee do).
    if (!summaryInfo.currency.empty() && t.currency != summaryInfo.currency) {
        t.currency = summaryInfo.currency;
        changed = true;
    }
    if (!m_overwriteSummary) {
        // A summary's buy-in and fee hold over those read from the hands,
        // which may count a bounty as fee: the stored figures are then the
        // same whichever file came first.
        const bool summaryAmounts = isSummary && (summaryInfo.buyin > 0.001 || summaryInfo.fee > 0.001) &&
                                    (std::abs(t.buyin - summaryInfo.buyin) > 0.001 ||
                                     std::abs(t.fee - summaryInfo.fee) > 0.001);
        if (summaryAmounts || (t.buyin <= 0.001 && summaryInfo.buyin > 0.001) ||
            (t.fee <= 0.001 && summaryInfo.fee > 0.001)) {
            t.buyin = summaryInfo.buyin;
            t.fee = summaryInfo.fee;
            changed = true;
        }
        if (summaryInfo.player_count > 0) {
            changed = changed || t.players != summaryInfo.player_count;
            t.players = summaryInfo.player_count;
            t.count_final = true;
        }
        if (!t.count_final && t.players < places) {
            t.players = places;
            changed = true;
        }
        if (t.table_type == 0 && tableType != 0) {
            t.table_type = tableType;
            changed = true;
        }
        if (t.type == 0 && summaryInfo.tourney_type != 0) {
            t.type = summaryInfo.tourney_type;
            changed = true;
        }
        if (start.IsValid() && (!t.start.IsValid() || t.start > start)) {
            t.start = start;
            changed = true;
        }
        if (end.IsValid() && (!t.end.IsValid() || t.end < end)) {
            t.end = end;
            changed = true;
        }
    } else {
        if (summaryInfo.buyin > 0.001 || summaryInfo.fee > 0.001) {
            t.buyin = summaryInfo.buyin;
            t.fee = summaryInfo.fee;
            changed = true;
        }
        if (t.players < places) {
            t.players = places;
            changed = true;
        }
        if (summaryInfo.player_count > 0) {
            t.players = summaryInfo.player_count;
            t.count_final = true;
            changed = true;
        }
        if (tableType != 0 && tableType != t.table_type) {
            t.table_type = tableType;
            changed = true;
        }
        if (summaryInfo.tourney_type != 0) {
            t.type = summaryInfo.tourney_type;
            changed = true;
        }
        if (start.IsValid()) {
            t.start = start;
            changed = true;
        }
        if (end.IsValid()) {
            t.end = end;
            changed = true;
        }
    }
    // A summary row that would be written with the values it holds is left
    // alone (the same summary imported again).
    bool differs = t.buyin != before.buyin || t.fee != before.fee || t.players != before.players ||
                   t.table_type != before.tableType || t.type != before.type || !sameTime(t.start, before.start) ||
                   !sameTime(t.end, before.end) || t.currency != before.currency || (isSummary && text != t.summary);
    // A summary that brings new facts to a tournament whose hands are stored
    // puts its type in place of the one detected from the hands alone, and
    // the detection after the import decides the type again from all the
    // facts (keeping the flags the site's rules retain, a satellite's), as
    // it does when the summary came first. The same summary again changes
    // nothing.
    if (isSummary && differs && t.first_hand != "0") {
        t.retype = true;
        if (!m_overwriteSummary && tableType != 0 && t.table_type != tableType) {
            t.table_type = tableType;
            changed = true;
        }
    }
    changed = changed && differs;
    if (changed) {
        wxString sql = wxString::Format("UPDATE tourney_%s_summary SET amt_buyin = %.2f, amt_rake = %.2f, cnt_players = "
                                        "%d, id_table_type = %d, id_tourney_type = %d, date_start = %s, date_end = %s",
                                        prefix, t.buyin, t.fee, t.players, t.table_type, t.type, timeValue(t.start),
                                        timeValue(t.end)) +
                      (t.currency.empty() ? wxString() : ", tourney_currency = " + literal(t.currency));
        // The times are checked before the summary text joins the statement
        // (the text may hold anything).
        if (badTime(sql)) {
            sql += wxString::Format(" WHERE id_tourney = %d;", t.id);
            logMessage(kErrorSource, "Invalid Update SQL Encountered: " + sql);
            error = "Invalid Update SQL Encountered: " + sql;
            return false;
        }
        // Finish lines of a hand carry no summary text: a stored one stays.
        if (isSummary) {
            sql.reserve(sql.length() + text.length() + 64);
            sql += ", summary = ";
            appendLiteral(sql, text);
            t.summary = text;
        }
        sql += wxString::Format(" WHERE id_tourney = %d;", t.id);
        queueTaking(sql);
    }

    // Places: the players' ids (new players with one COPY), the stored
    // results of the tournament with one read, and every result written in
    // one transaction: the new rows with one COPY, the changed ones with one
    // UPDATE from a COPY into a temporary table. A large summary's places go
    // in slices: the ids of a slice's players are found and its new rows sent
    // on a connection of their own while the next slice is built; the new
    // rows' transactions then commit together with the others.
    const wxString table = "tourney_" + prefix + "_results";
    // The new rows name their columns: the bounty and the conversion rate
    // take their defaults (0), which the server fills in without reading a
    // number for each row.
    const wxString copyNew = "COPY " + table +
                             " (id_tourney, id_site, id_player, id_player_real, date_start, date_end, val_finish, "
                             "amt_won, amt_rebuy, amt_addon, cnt_rebuy, cnt_addon, flg_sat_seat) FROM STDIN;";
    // Slices pay for new rows: a summary imported again, whose players the
    // tournament already lists, goes as one.
    const int sliceAtLeast = g_resultSlicePlaces;
    const bool sliced = places - (int)t.player_list.size() > sliceAtLeast;
    const int slicePlaces = sliced ? std::max(sliceAtLeast, (places + kMaxResultSlices - 1) / kMaxResultSlices) : places;
    std::unique_ptr<ResultSlices> slices;
    if (sliced)
        slices.reset(new ResultSlices(m_database, copyNew, (places + slicePlaces - 1) / slicePlaces));
    // Unsliced, the new players go to the server at once, on the writer's
    // connection, in a transaction left open until the results are written:
    // the server stores the players while the results are built and sent on
    // a second connection, and each transaction commits only when both
    // succeeded.
    bool playersNew = false, writerPlayers = false;
    int firstNew = 0, lastNew = 0;
    const auto writerFailed = std::make_shared<bool>(false);
    auto queuePlayers = [&](const std::string& rows, int first, int last) {
        if (!writerPlayers) {
            wxString none;
            queueWatched("BEGIN;", none, writerFailed);
        }
        writerPlayers = true;
        wxString text = vlxFromUTF8(rows.data(), (unsigned long)rows.size());
        queueWatched("COPY player FROM STDIN;", text, writerFailed, kindPlayers, first, last);
    };

    std::unordered_map<int, ResultValues> stored;
    bool storedRead = false;
    auto readStored = [&]() {
        storedRead = true;
        // Rows that earlier hands queued must be there to be read.
        waitForEmpty();
        SmartPointer<ResultSet> rs = m_connection->execute(
            wxString::Format("SELECT id_player, amt_rebuy, amt_addon, cnt_rebuy, cnt_addon, val_finish, amt_won, "
                             "flg_sat_seat FROM tourney_%s_results WHERE id_tourney=%d AND id_site=%d",
                             prefix, t.id, summaryInfo.site_id));
        // A large tournament's rows are read from the server's text as it
        // came (a wide text per value was most of the read).
        if (PostgresResultSet* pg = dynamic_cast<PostgresResultSet*>(rs.get())) {
            PGresult* result = pg->accessResult();
            const int rows = PQntuples(result);
            stored.reserve((size_t)rows);
            for (int row = 0; row < rows; ++row) {
                ResultValues v;
                v.rebuy = storedNumber<double>(result, row, 1);
                v.addon = storedNumber<double>(result, row, 2);
                v.rebuys = storedNumber<int>(result, row, 3);
                v.addons = storedNumber<int>(result, row, 4);
                v.finish = storedNumber<int>(result, row, 5);
                v.won = storedNumber<double>(result, row, 6);
                v.seat = PQgetvalue(result, row, 7)[0] == 't';
                stored.emplace(storedNumber<int>(result, row, 0), v);
            }
            return;
        }
        while (!rs.isNull() && rs->next()) {
            ResultValues v;
            v.rebuy = wxGetAsDouble(rs->getString(1), 0);
            v.addon = wxGetAsDouble(rs->getString(2), 0);
            v.rebuys = rs->getInt(3);
            v.addons = rs->getInt(4);
            v.finish = rs->getInt(5);
            v.won = wxGetAsDouble(rs->getString(6), 0);
            v.seat = rs->getBool(7);
            stored.emplace(rs->getInt(0), v);
        }
    };

    // The new rows' COPY text holds numbers and dates only: it is written as
    // bytes (a wide-text number conversion per column was a tenth of a large
    // summary's import) and made a text once. An unknown time is NULL.
    const auto copyTime = [](const wxDateTime& date) {
        return date.IsValid() ? std::string(ts(date).utf8_str()) : std::string("\\N");
    };
    const std::string dates = copyTime(t.start) + '\t' + copyTime(t.end) + '\t';
    std::string newRows;
    t.player_list.reserve(t.player_list.size() + (size_t)places);
    auto column = [&newRows](int value) {
        char digits[16];
        newRows.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
        newRows += '\t';
    };
    // An amount with two decimals, as printf's "%.2f" writes it (the
    // largest double has 309 digits).
    auto amount = [&newRows](double value) {
        char digits[512];
        newRows.append(digits, std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 2).ptr);
        newRows += '\t';
    };
    // Changed stored rows by player: a player listed twice is written once,
    // with the values of his last place.
    std::map<int, wxString> updates;
    // The slice of each player's new row: a later place of his (a re-entry)
    // changes the row in that slice's transaction, the only one that sees it.
    std::unordered_map<int, int> newIn;
    bool newWritten = false;
    // The players the summary places, and how many places it gives: a
    // summary that places every entrant leaves no place for anyone else.
    std::unordered_set<int> placed;
    int placesGiven = 0;
    for (int i = 0; i < places; ++i)
        if (summaryInfo.places.access(i).place >= 1)
            ++placesGiven;
    const bool everyEntrantPlaced = t.players > 0 && placesGiven >= t.players;
    // Whether the stored finishes already place every entrant of a final
    // count (read with the stored rows).
    auto storedPlaceEveryone = [&]() {
        if (!t.count_final || t.players <= 0)
            return false;
        int finishes = 0;
        for (const auto& row : stored)
            if (row.second.finish >= 1)
                ++finishes;
        return finishes >= t.players;
    };
    // A hand's finish lines (not a summary) give no place to a player whom
    // the stored finishes leave out where they place every entrant.
    bool storedComplete = false;
    if (!isSummary && t.count_final && t.players > 0 && (int)t.player_list.size() >= t.players) {
        readStored();
        storedComplete = storedPlaceEveryone();
    }
    for (int from = 0; from < places; from += slicePlaces) {
        const int to = std::min(places, from + slicePlaces);
        std::vector<const wxString*> names(to - from);
        for (int i = from; i < to; ++i)
            names[i - from] = &summaryInfo.places.access(i).name;
        Array<int> aliases, owns;
        std::vector<wxString> searches;
        new_players fresh;
        getPlayerIDs(names, summaryInfo.site_id, aliases, owns, searches, fresh);
        ResultSlices::Rows slice;
        if (!fresh.rows.empty()) {
            if (!playersNew)
                firstNew = fresh.first;
            playersNew = true;
            lastNew = fresh.last;
            if (slices) {
                slice.players.swap(fresh.rows);
                slice.first = fresh.first;
                slice.last = fresh.last;
            } else {
                queuePlayers(fresh.rows, fresh.first, fresh.last);
            }
        }
        newRows.reserve((size_t)(to - from) * (dates.size() + 64));
        for (int i = from; i < to; ++i) {
            if (i > 999 && i % 1000 == 0)
                reportProgress(wxString::Format("\t\t\t%d players processed", i));
            const HandHistoryDatabase::tourney_place_info& place = summaryInfo.places.access(i);
            const int alias = aliases.access(i - from);
            placed.insert(alias);
            if (addTourneyPlayerKey(t, searches[i - from])) {
                if (slices)
                    newIn.emplace(alias, from / slicePlaces);
                column(t.id);
                column(t.site);
                column(alias);
                column(owns.access(i - from));
                newRows += dates;
                column(storedComplete ? 0 : place.place);
                amount(storedComplete ? 0.0 : place.winnings);
                amount(isSummary ? place.rebuy_amount : 0.0);
                amount(isSummary ? place.addon_amount : 0.0);
                column(isSummary ? place.rebuy_count : 0);
                column(isSummary ? place.addon_count : 0);
                newRows += place.place_flag && !storedComplete ? 't' : 'f';
                newRows += '\n';
                continue;
            }
            if (!storedRead)
                readStored();
            // A player without a stored row counts as one with every value 0.
            const auto found = stored.find(alias);
            const ResultValues s = found == stored.end() ? ResultValues() : found->second;
            ResultValues v;
            if (!m_overwriteSummary || !isSummary) {
                // A first summary's finish and prize are the site's record:
                // they hold over those a detection estimated from the hands,
                // so that a summary before or after the hands stores the
                // same; a summary stored before keeps its own.
                const bool record = isSummary && !summaryBefore && place.place >= 1;
                v.finish = record || s.finish < 1 ? place.place : s.finish;
                v.won = record || s.won <= 0.001 ? place.winnings : s.won;
                v.rebuy = (s.rebuy <= 0.001 && isSummary) ? place.rebuy_amount : s.rebuy;
                v.addon = (s.addon <= 0.001 && isSummary) ? place.addon_amount : s.addon;
                v.rebuys = (s.rebuys < 1 && isSummary) ? place.rebuy_count : s.rebuys;
                v.addons = (s.addons < 1 && isSummary) ? place.addon_count : s.addons;
                v.seat = s.seat || place.place_flag;
                // A hand's finish line for a player whom the stored summary
                // does not place, where it places every entrant, names one
                // of them otherwise: it adds no place.
                if (storedComplete && s.finish < 1) {
                    v.finish = s.finish;
                    v.won = s.won;
                    v.seat = s.seat;
                }
            } else {
                v.finish = place.place >= 1 ? place.place : s.finish;
                v.won = place.winnings;
                v.rebuy = place.rebuy_count > 0 ? place.rebuy_amount : s.rebuy;
                v.addon = place.addon_count > 0 ? place.addon_amount : s.addon;
                v.rebuys = place.rebuy_count >= 1 ? place.rebuy_count : s.rebuys;
                v.addons = place.addon_count >= 1 ? place.addon_count : s.addons;
                v.seat = place.place_flag;
            }
            // A stored row the summary leaves as it is needs no statement.
            if (found != stored.end() && sameResult(v, s)) {
                updates.erase(alias);
                continue;
            }
            updates[alias] = wxString::Format("%d\t%d\t%.2f\t%.2f\t%.2f\t%d\t%d\t%s\n", alias, v.finish, v.won,
                                              v.rebuy, v.addon, v.rebuys, v.addons, v.seat ? "t" : "f");
        }
        if (slices) {
            newWritten = newWritten || !newRows.empty();
            slice.results.swap(newRows);
            slices->send(std::move(slice));
        }
    }
    // A first summary that places every entrant is the whole record: the
    // finishes and prizes stored before it (a detection's estimates from the
    // hands alone) for players it does not place are taken back, as they
    // would not have been given with the summary there first; the detection
    // after the import reads the tournament again with the summary's facts.
    if (isSummary && !summaryBefore && everyEntrantPlaced) {
        if (!storedRead)
            readStored();
        for (const auto& [alias, s] : stored) {
            if (placed.count(alias) || (s.finish < 1 && s.won <= 0.001 && !s.seat))
                continue;
            updates[alias] = wxString::Format("%d\t0\t0.00\t%.2f\t%.2f\t%d\t%d\tf\n", alias, s.rebuy, s.addon,
                                              s.rebuys, s.addons);
        }
    }
    // Every slice is taken (or refused) before the rest is sent: the rows of
    // a slice no connection took join the writer's and the second
    // connection's.
    bool resultsFailed = false;
    if (slices) {
        ResultSlices::Rows left;
        wxString sql, error, refusal;
        if (!slices->wait(left, sql, error, refusal)) {
            resultsFailed = true;
            summaryRefused(refusal, sql, summaryInfo.tourney_no, error);
        }
        if (!left.players.empty()) {
            queuePlayers(left.players, left.first, left.last);
        }
        newRows.swap(left.results);
    }
    // The changes of rows that a summary's later places make: on the
    // connection that holds the row, one statement set per connection.
    const auto changeRows = [&](const std::map<int, wxString>& changed,
                                const std::function<bool(const wxString&, std::string*)>& run) {
        std::string rows;
        for (const auto& row : changed)
            rows += vlxToUTF8(row.second);
        if (!run("CREATE TEMPORARY TABLE vl_summary_results (id_player integer, val_finish integer, amt_won "
                 "numeric(11,2), amt_rebuy numeric(11,2), amt_addon numeric(11,2), cnt_rebuy integer, cnt_addon "
                 "integer, flg_sat_seat boolean) ON COMMIT DROP;",
                 nullptr))
            return;
        if (!run("COPY vl_summary_results FROM STDIN;", &rows))
            return;
        run("UPDATE " + table +
                " AS r SET val_finish = v.val_finish, amt_won = v.amt_won, amt_rebuy = v.amt_rebuy, amt_addon = "
                "v.amt_addon, cnt_rebuy = v.cnt_rebuy, cnt_addon = v.cnt_addon, flg_sat_seat = v.flg_sat_seat FROM "
                "vl_summary_results AS v WHERE r.id_tourney = " +
                wxString::Format("%d", t.id) + " AND r.id_player = v.id_player;",
            nullptr);
    };
    bool sliceChanged = false;
    if (slices && !updates.empty()) {
        std::map<int, std::map<int, wxString>> bySlice;
        for (auto it = updates.begin(); it != updates.end();) {
            const auto in = newIn.find(it->first);
            if (in != newIn.end() && slices->connectionOf(in->second)) {
                bySlice[in->second].insert(*it);
                it = updates.erase(it);
            } else {
                ++it;
            }
        }
        for (const auto& [slice, changed] : bySlice) {
            sliceChanged = true;
            PostgresConnection* holder = slices->connectionOf(slice);
            changeRows(changed, [&](const wxString& sql, std::string* rows) {
                if (!resultsFailed && !sendResults(*holder, sql, rows, summaryInfo.tourney_no, true))
                    resultsFailed = true;
                return !resultsFailed;
            });
        }
    }
    const bool written = newWritten || sliceChanged || !newRows.empty() || !updates.empty();
    // The other results' transaction: on a second connection when one is at
    // hand, else on the writer's, after the players.
    const bool onSecond = !newRows.empty() || !updates.empty();
    SmartPointer<Connection> second;
    PostgresConnection* results = nullptr;
    if (onSecond) {
        wxString noConnection;
        second = ConnectionManager::inst()->getConnection(m_database, noConnection, false);
        results = dynamic_cast<PostgresConnection*>(second.get());
        if (results && !sendResults(*results, "BEGIN;", nullptr, summaryInfo.tourney_no, false))
            results = nullptr;
        if (!results && !writerPlayers) {
            wxString none;
            queueWatched("BEGIN;", none, writerFailed);
        }
    }
    if (written && !t.count_final)
        t.players = (int)t.player_list.size();
    // A statement of the results, on their connection; on the writer's, it
    // joins the players' transaction.
    auto send = [&](const wxString& sql, std::string* rows) {
        if (results) {
            if (!resultsFailed && !sendResults(*results, sql, rows, summaryInfo.tourney_no, true))
                resultsFailed = true;
            return;
        }
        wxString data = rows ? vlxFromUTF8(rows->data(), (unsigned long)rows->size()) : wxString();
        queueWatched(sql, data, writerFailed);
    };
    if (!newRows.empty())
        send(copyNew, &newRows);
    std::string().swap(newRows);
    if (!updates.empty())
        changeRows(updates, [&](const wxString& sql, std::string* rows) {
            send(sql, rows);
            return true;
        });
    // The writer's transaction ends first (a reader sees the players before
    // their results, as when each statement was its own transaction); it
    // commits only when the results' statements all succeeded, and the
    // results commit only when it did. Players rolled back leave the cache.
    bool writerDone = true;
    if (writerPlayers || (onSecond && !results)) {
        waitForEmpty();
        const bool commit = !watchedFailed(writerFailed) && !resultsFailed;
        wxString none;
        queueWatched(commit ? "COMMIT;" : "ROLLBACK;", none, writerFailed);
        waitForEmpty();
        writerDone = commit && !watchedFailed(writerFailed);
    }
    const bool commitResults = writerDone && !resultsFailed;
    if (!commitResults && playersNew)
        forgetLookup(kindPlayers, firstNew, lastNew);
    bool resultsStored = commitResults;
    if (slices) {
        // The tournament's row, which the writer sends, is there before its
        // results are seen. A slice that did not commit takes its new
        // players out of the cache; the others' are stored.
        if (commitResults)
            waitForEmpty();
        std::vector<std::pair<int, int>> lost;
        wxString error, refusal;
        if (!slices->end(commitResults, error, refusal, lost)) {
            summaryRefused(refusal, "COMMIT;", summaryInfo.tourney_no, error);
            for (const auto& [first, last] : lost)
                forgetLookup(kindPlayers, first, last);
            resultsStored = false;
        }
    }
    if (results && !sendResults(*results, commitResults ? "COMMIT;" : "ROLLBACK;", nullptr, summaryInfo.tourney_no,
                                true))
        resultsStored = false;
    // Rows not stored are not the tournament's: the list is read again, so
    // that the summary imported again writes them.
    if (written && !resultsStored) {
        try {
            readTourneyPlayers(t);
        } catch (const std::exception& e) {
            logMessage(kErrorSource, "Tourney " + summaryInfo.tourney_no +
                                         " players not read again: " + wxString::FromUTF8(e.what()));
        }
    }
    // A stored summary's count of entrants is final, as a later run reads
    // it back: the players of hands read after it in this run do not raise
    // it either, so that one run and two store the same count.
    if (isSummary && !t.summary.empty() && t.players > 0)
        t.count_final = true;
    second = SmartPointer<Connection>();
    waitForEmpty();
    // A database that refuses every write ends the run as it does for
    // hands, once, now that nothing of the summary is left open: the
    // summary is not stored, and the next import writes it whole.
    if (!m_summaryRefusal.empty()) {
        wxString refusal;
        refusal.swap(m_summaryRefusal);
        throw ConnectionLostException(refusal);
    }
    if (unchanged)
        *unchanged = !changed && !written;
    return true;
}
