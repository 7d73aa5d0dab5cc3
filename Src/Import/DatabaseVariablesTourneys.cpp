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
#include "HandModel/HandHistory.h"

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
#include <string_view>
#include <system_error>
#include <unordered_map>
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
// ASCII (each byte its character); false otherwise.
bool asciiListKey(const char* bytes, size_t length, std::wstring& key)
{
    key.resize(length);
    for (size_t i = 0; i < length; ++i) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (b >= 0x80)
            return false;
        key[i] = static_cast<wchar_t>(b >= 'A' && b <= 'Z' ? b + 32 : b);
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

// The values of a stored result row as the server joins them into one text
// (numbers and a flag between commas), read in place: one value a row
// instead of eight is most of what the client's library does for a large
// tournament. An amount written as digits with a point is its digits over a
// power of ten, the same double that from_chars makes of the text (both are
// the nearest to its value); anything else is read by from_chars.
class StoredFields
{
public:
    StoredFields(const char* text, size_t length) : m_at(text), m_end(text + length) {}

    int number()
    {
        const char* const start = m_at;
        const bool negative = m_at < m_end && *m_at == '-';
        m_at += negative;
        int value = 0, count = 0;
        for (; m_at < m_end && *m_at >= '0' && *m_at <= '9' && count < 9; ++m_at, ++count)
            value = value * 10 + (*m_at - '0');
        if (!endOfField() || count == 0) {
            value = 0;
            std::from_chars(start, skipField(), value);
        } else if (negative) {
            value = -value;
        }
        next();
        return value;
    }

    double amount()
    {
        static const double kTens[] = {1,   10,   100,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        const char* const start = m_at;
        const bool negative = m_at < m_end && *m_at == '-';
        m_at += negative;
        long long digits = 0;
        int count = 0, scale = 0;
        bool point = false;
        for (; m_at < m_end && count < 15; ++m_at) {
            if (*m_at == '.' && !point) {
                point = true;
                continue;
            }
            if (*m_at < '0' || *m_at > '9')
                break;
            digits = digits * 10 + (*m_at - '0');
            ++count;
            scale += point;
        }
        double value = 0;
        if (endOfField() && count > 0) {
            value = (double)digits / kTens[scale];
            if (negative)
                value = -value;
        } else {
            std::from_chars(start, skipField(), value);
        }
        next();
        return value;
    }

    bool flag()
    {
        const bool set = m_at < m_end && *m_at == 't';
        skipField();
        next();
        return set;
    }

private:
    bool endOfField() const { return m_at == m_end || *m_at == ','; }
    const char* skipField()
    {
        while (!endOfField())
            ++m_at;
        return m_at;
    }
    void next() { m_at += m_at < m_end; }

    const char* m_at;
    const char* m_end;
};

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

// A summary names no game when it is a hold'em one.
wxString prefixOfSummary(const wxString& game)
{
    return (game.empty() || game.Lower() == "holdem") ? wxString("holdem") : wxString("omaha");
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
    const wxString search = vlxLower(name);
    return addTourneyPlayerKey(t, std::wstring_view(search.wc_str(), search.length()));
}

// The same with the player's search key (his name in lower case) at hand.
bool DatabaseVariables::addTourneyPlayerKey(tourney_info& t, std::wstring_view search)
{
    return t.player_list.insert(search);
}

// The tournament's listed players as the database stores them: the players
// of its result rows. A list that cannot be read stays as it was.
void DatabaseVariables::readTourneyPlayers(tourney_info& info)
{
    waitForEmpty();
    // One text of every name, each after its length in bytes and a colon: a
    // large tournament's tens of thousands of rows were most of the read.
    SmartPointer<ResultSet> players = m_connection->execute(wxString::Format(
        "SELECT string_agg(octet_length(s) || ':' || s, '') FROM (SELECT DISTINCT coalesce(p.player_name_search, '') "
        "AS s FROM player p, tourney_%s_results thr WHERE thr.id_tourney = %d AND p.id_player = thr.id_player_real) "
        "AS names;",
        info.game, info.id));
    if (players.isNull())
        return;
    info.player_list.clear();
    if (!players->next())
        return;
    // The server's bytes where it gave them (the text is read in place).
    const PostgresResultSet* pg = dynamic_cast<const PostgresResultSet*>(players.get());
    const char* bytes = pg ? pg->getBytes(0) : nullptr;
    const std::string other = bytes ? std::string() : players->getString(0).utf8_string();
    const std::string_view all = bytes ? std::string_view(bytes) : std::string_view(other);
    const char* const end = all.data() + all.size();
    std::wstring key;
    for (const char* at = all.data(); at < end;) {
        size_t length = 0;
        const auto read = std::from_chars(at, end, length);
        if (read.ec != std::errc() || read.ptr >= end || *read.ptr != ':' || length > (size_t)(end - read.ptr - 1))
            break;
        const char* name = read.ptr + 1;
        at = name + length;
        // Names of ASCII (nearly all) are lowered from the server's bytes,
        // without a text of their own each; any other is read as a stored
        // text is (UTF-8, else Latin-1).
        if (!asciiListKey(name, length, key)) {
            wxString text;
            PostgresResultSet::readText(name, length, text);
            listKey(text, key);
        }
        info.player_list.insert(key);
    }
}

void DatabaseVariables::readTourneyHandPlayers(tourney_info& info)
{
    info.hand_players.clear();
    if (info.first_hand == "0")
        return;
    waitForEmpty();
    SmartPointer<ResultSet> players = m_connection->execute(wxString::Format(
        "SELECT DISTINCT p.id_player FROM tourney_%s_hand_summary h JOIN tourney_%s_hand_player_statistics p ON "
        "p.id_hand = h.id_hand WHERE h.id_tourney = %d;",
        info.game, info.game, info.id));
    while (!players.isNull() && players->next())
        info.hand_players.insert(players->getInt(0));
}

wxString DatabaseVariables::detectMarkSql(const tourney_info& t)
{
    HandHistoryDatabaseImport* importer = m_detectMarks ? waitingImporter() : nullptr;
    if (!importer || !importer->marksTourneysForDetection())
        return wxString();
    return wxString::Format(", val_detect = GREATEST(val_detect, %d)", t.retype ? 2 : 1);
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
    // Every tournament number reaches the database here first: one that its
    // bigint column cannot hold is refused in the readers' words, before
    // anything of the tournament is read or written.
    const wxString problem = HandHistory::tourneyNumberProblem(tourneyNo, tourneyNo);
    if (!problem.empty()) {
        error = problem;
        return false;
    }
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
        readTourneyHandPlayers(info);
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
                                       wxString& error, HandHistoryDatabase::tourney_summary_info& summaryInfo,
                                       wxString* withHand)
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
        return processTourney(tourneyNo, tourneyId, hand, error, summaryInfo, withHand);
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
    // Players whose stored times are a summary's: this hand's time replaces
    // them, as if the hand had come before the summary.
    wxString fromSummary;
    wxString when = ts(hand.date);
    for (int i = 0; i < hand.players.getSize(); ++i) {
        const wxString& name = hand.players.access(i).name;
        int alias = getPlayerID(name, hand.site_id, true, false);
        if (!ids.empty())
            ids += ",";
        ids += wxString::Format("%d", alias);
        const bool firstHand = hand.date.IsValid() && t.hand_players.insert(alias).second;
        if (!addTourneyPlayer(t, name)) {
            if (firstHand)
                fromSummary += wxString::Format("%s%d", fromSummary.empty() ? "" : ",", alias);
            continue;
        }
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
    // A run stopped between a player's results row and the summary row's
    // count left the count below the players listed: the tournament's next
    // hand raises it, as the hand that listed the player would have.
    if (!t.count_final && t.players < (int)t.player_list.size()) {
        t.players = (int)t.player_list.size();
        changed = true;
    }
    if (!inserts.empty())
        execute(inserts);
    if (!fromSummary.empty())
        execute(wxString::Format("UPDATE tourney_%s_results SET date_start='%s', date_end='%s' WHERE id_tourney=%d AND "
                                 "id_player IN (%s);",
                                 prefix, when, when, t.id, fromSummary));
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
    if (processTourneyRebuysAddons(tourneyNo, tourneyId, hand, error, summaryInfo, batch, index)) {
        // The hand's rebuys and add-ons are stored with the hand or not at
        // all: added to the results in the hand's own transaction, they
        // count once whatever stops the import.
        if (withHand)
            *withHand += batch;
        else {
            execute(batch);
            waitForEmpty();
        }
    }
    if (!changed)
        return true;
    wxString sql = "UPDATE tourney_" + prefix + "_summary SET ";
    if (t.table_type > 0)
        sql += wxString::Format("id_table_type = %d, ", t.table_type);
    sql += wxString::Format("id_tourney_type = %d, date_start = %s, date_end = %s, hand_no_start = ", t.type,
                            timeValue(t.start), timeValue(t.end)) +
           literal(t.first_hand) + ", hand_no_end = " + literal(t.last_hand) +
           wxString::Format(", cnt_players = %d, amt_buyin = %.2f, amt_rake = %.2f", t.players, t.buyin, t.fee) +
           (t.currency.empty() ? wxString() : ", tourney_currency = " + literal(t.currency)) + detectMarkSql(t) +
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
        int handAlias = getPlayerID(place.name, hand.site_id, true, false);
        bool withAddons = true;
        if (place.created_by_rebuy) {
            // The reports are added to the stored values by the statement
            // itself, so that it adds what this hand brings to whatever the
            // stored hands brought, committed before it or not. The place
            // then holds the sums, for the running totals that later
            // reports of it write.
            batch += wxString::Format("UPDATE tourney_%s_results SET amt_rebuy=COALESCE(amt_rebuy, 0)+%.2f, "
                                      "amt_addon=COALESCE(amt_addon, 0)+%.2f, cnt_rebuy=COALESCE(cnt_rebuy, 0)+%d, "
                                      "cnt_addon=COALESCE(cnt_addon, 0)+%d WHERE id_tourney=%d AND id_site=%d AND "
                                      "id_player=%d;",
                                      prefix, place.rebuy_amount, place.addon_amount, place.rebuy_count,
                                      place.addon_count, t.id, t.site, handAlias);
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
            place.rebuys_known = false;
            continue;
        } else {
            // Add-ons the hands cannot vouch for leave the stored values alone.
            withAddons = m_calculateAddons && !hand.observed;
        }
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
    return !batch.empty();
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
    const int index = findTourney(tourneyNo, prefixOfSummary(game), site);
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
    wxMutexLocker lock(m_lock);
    try {
        return processTourneySummaryPass(summaryInfo, isSummary, text, error, false, unchanged);
    } catch (...) {
        // A pass that the database refused, or whose connection went, has
        // changed the tournament in memory (its text, amounts, currency,
        // count, players) while its rows may not be stored: the tournament
        // is read again from the database when it comes next, so that the
        // summary written again (auto-import keeps it) is not taken for one
        // stored already.
        const int index = findTourney(summaryInfo.tourney_no, prefixOfSummary(summaryInfo.game), summaryInfo.site_id);
        if (index >= 0)
            forgetTourney(index);
        throw;
    }
}

void DatabaseVariables::forgetTourney(int index)
{
    --m_tourneyCount;
    if (index != m_tourneyCount)
        m_tourneys.access(index) = std::move(m_tourneys.access(m_tourneyCount));
    m_tourneys.access(m_tourneyCount) = tourney_info();
}

// The values of a tournament's summary row that a summary may change, to
// tell whether it changed them.
struct DatabaseVariables::summary_row
{
    double buyin, fee;
    int players, tableType, type;
    wxDateTime start, end;
    wxString currency;

    explicit summary_row(const tourney_info& t)
        : buyin(t.buyin), fee(t.fee), players(t.players), tableType(t.table_type), type(t.type), start(t.start),
          end(t.end), currency(t.currency)
    {
    }
    bool operator==(const summary_row& o) const
    {
        return buyin == o.buyin && fee == o.fee && players == o.players && tableType == o.tableType &&
               type == o.type && sameTime(start, o.start) && sameTime(end, o.end) && currency == o.currency;
    }
};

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
    const wxString prefix = prefixOfSummary(summaryInfo.game);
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
    const int tableType = getTourneyTableTypeID(summaryInfo.table_type_text);
    const summary_row before(t);
    // Whether a summary was stored before this one (its count of entrants
    // or its text): its places then hold in merge mode.
    const bool summaryBefore = t.count_final || !t.summary.empty();
    bool changed = m_overwriteSummary ? applySummaryOverwriting(t, summaryInfo, tableType)
                                      : applySummaryMerging(t, summaryInfo, isSummary, tableType);
    // A summary row that would be written with the values it holds is left
    // alone (the same summary imported again); a summary's text not stored
    // yet is written the first time it is read, also when the summary brings
    // no value its hands had not given.
    const bool newText = isSummary && text != t.summary;
    const bool differs = !(summary_row(t) == before) || newText;
    if (retypeAfterSummary(t, isSummary, differs, tableType) || newText)
        changed = true;
    changed = changed && differs;
    if (changed && !writeSummaryRow(t, prefix, isSummary, text, error))
        return false;
    const bool written = writeSummaryPlaces(t, summaryInfo, prefix, isSummary, summaryBefore);
    endSummaryPass(t, isSummary);
    if (unchanged)
        *unchanged = !changed && !written;
    return true;
}

// Merge mode: the stored values hold, except where a summary is the site's
// record (its buy-in, fee, entrants and currency).
bool DatabaseVariables::applySummaryMerging(tourney_info& t,
                                            HandHistoryDatabase::tourney_summary_info const& summaryInfo,
                                            bool isSummary, int tableType)
{
    bool changed = applySummaryCurrency(t, summaryInfo);
    const int places = summaryInfo.places.getSize();
    const wxDateTime start = summaryTime(summaryInfo.start_time, 2101);
    const wxDateTime end = summaryTime(summaryInfo.end_time, 1979);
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
    return changed;
}

// Overwrite mode: the summary's values hold wherever it gives them.
bool DatabaseVariables::applySummaryOverwriting(tourney_info& t,
                                                HandHistoryDatabase::tourney_summary_info const& summaryInfo,
                                                int tableType)
{
    bool changed = applySummaryCurrency(t, summaryInfo);
    const int places = summaryInfo.places.getSize();
    const wxDateTime start = summaryTime(summaryInfo.start_time, 2101);
    const wxDateTime end = summaryTime(summaryInfo.end_time, 1979);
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
    return changed;
}

// The summary's amounts are in the currency it names, which holds over the
// one the hands' buy-in showed (as its buy-in and fee do), in both modes.
bool DatabaseVariables::applySummaryCurrency(tourney_info& t,
                                             HandHistoryDatabase::tourney_summary_info const& summaryInfo)
{
    if (summaryInfo.currency.empty() || t.currency == summaryInfo.currency)
        return false;
    t.currency = summaryInfo.currency;
    return true;
}

// A summary that brings new facts to a tournament whose hands are stored
// puts its type in place of the one detected from the hands alone, and the
// detection after the import decides the type again from all the facts
// (keeping the flags the site's rules retain, a satellite's), as it does
// when the summary came first. The same summary again changes nothing. True
// when the row's type changed.
bool DatabaseVariables::retypeAfterSummary(tourney_info& t, bool isSummary, bool differs, int tableType)
{
    if (!isSummary || !differs || t.first_hand == "0")
        return false;
    t.retype = true;
    if (m_overwriteSummary || tableType == 0 || t.table_type == tableType)
        return false;
    t.table_type = tableType;
    return true;
}

// The tournament's summary row with the summary applied, and its text for a
// real summary (finish lines of a hand carry none: a stored one stays);
// false, with the reason, for a statement that would carry an unset time.
bool DatabaseVariables::writeSummaryRow(tourney_info& t, const wxString& prefix, bool isSummary, const wxString& text,
                                        wxString& error)
{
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
    if (isSummary) {
        sql.reserve(sql.length() + text.length() + 64);
        sql += ", summary = ";
        appendLiteral(sql, text);
        t.summary = text;
    }
    sql += detectMarkSql(t) + wxString::Format(" WHERE id_tourney = %d;", t.id);
    queueTaking(sql);
    return true;
}

// After a summary's rows: its count of entrants is final, and a database
// that refused every write ends the run.
void DatabaseVariables::endSummaryPass(tourney_info& t, bool isSummary)
{
    // A stored summary's count of entrants is final, as a later run reads
    // it back: the players of hands read after it in this run do not raise
    // it either, so that one run and two store the same count.
    if (isSummary && !t.summary.empty() && t.players > 0)
        t.count_final = true;
    waitForEmpty();
    // A database that refuses every write ends the run as it does for
    // hands, once, now that nothing of the summary is left open: the
    // summary is not stored, and the next import writes it whole.
    if (!m_summaryRefusal.empty()) {
        wxString refusal;
        refusal.swap(m_summaryRefusal);
        throw ConnectionLostException(refusal);
    }
}

// The places of one summary written: the players' ids (new players with one
// COPY), the stored results of the tournament with one read, and every
// result written in one transaction: the new rows with one COPY, the changed
// ones with one UPDATE from a COPY into a temporary table. A large summary's
// places go in slices: the ids of a slice's players are found and its new
// rows sent on a connection of their own while the next slice is built; the
// new rows' transactions then commit together with the others.
class DatabaseVariables::SummaryPlaces
{
public:
    SummaryPlaces(DatabaseVariables& vars, tourney_info& t,
                  HandHistoryDatabase::tourney_summary_info const& summaryInfo, const wxString& prefix,
                  bool isSummary, bool summaryBefore)
        : m_vars(vars), m_t(t), m_info(summaryInfo), m_prefix(prefix), m_isSummary(isSummary),
          m_summaryBefore(summaryBefore), m_places(summaryInfo.places.getSize()),
          m_table("tourney_" + prefix + "_results"),
          // The new rows name their columns: the bounty and the conversion
          // rate take their defaults (0), which the server fills in without
          // reading a number for each row.
          m_copyNew("COPY " + m_table +
                    " (id_tourney, id_site, id_player, id_player_real, date_start, date_end, val_finish, "
                    "amt_won, amt_rebuy, amt_addon, cnt_rebuy, cnt_addon, flg_sat_seat) FROM STDIN;")
    {
        // Slices pay for new rows: a summary imported again, whose players
        // the tournament already lists, goes as one.
        const int sliceAtLeast = g_resultSlicePlaces;
        const bool sliced = m_places - (int)t.player_list.size() > sliceAtLeast;
        m_slicePlaces =
            sliced ? std::max(sliceAtLeast, (m_places + kMaxResultSlices - 1) / kMaxResultSlices) : m_places;
        if (sliced)
            m_slices.reset(
                new ResultSlices(vars.m_database, m_copyNew, (m_places + m_slicePlaces - 1) / m_slicePlaces));
    }

    // Every place made a new row or a change of a stored one; a first
    // summary that places every entrant takes back the places it does not
    // give.
    void build()
    {
        // The players the summary places, and how many places it gives: a
        // summary that places every entrant leaves no place for anyone else.
        int placesGiven = 0;
        for (int i = 0; i < m_places; ++i)
            if (m_info.places.access(i).place >= 1)
                ++placesGiven;
        const bool everyEntrantPlaced = m_t.players > 0 && placesGiven >= m_t.players;
        // A hand's finish lines (not a summary) give no place to a player
        // whom the stored finishes leave out where they place every entrant.
        if (!m_isSummary && m_t.count_final && m_t.players > 0 && (int)m_t.player_list.size() >= m_t.players) {
            readStored();
            m_storedComplete = storedPlaceEveryone();
        }
        // The new rows' COPY text holds numbers and dates only: it is
        // written as bytes (a wide-text number conversion per column was a
        // tenth of a large summary's import) and made a text once. An
        // unknown time is NULL.
        const auto copyTime = [](const wxDateTime& date) {
            return date.IsValid() ? std::string(ts(date).utf8_str()) : std::string("\\N");
        };
        // A player without hands has a real summary's own times (none where
        // it names none), whichever came first, its hands or the summary;
        // his hands' times replace them (processTourney). Finish lines of a
        // hand give the tournament's times until the hand gives its own.
        const wxDateTime start = m_isSummary ? summaryTime(m_info.start_time, 2101) : m_t.start;
        const wxDateTime end = m_isSummary ? summaryTime(m_info.end_time, 1979) : m_t.end;
        m_dates = copyTime(start) + '\t' + copyTime(end) + '\t';
        m_rowHead = std::to_string(m_t.id) + '\t' + std::to_string(m_t.site) + '\t';
        m_t.player_list.reserve(m_t.player_list.size() + (size_t)m_places);
        m_placed.reserve((size_t)m_places);
        for (int from = 0; from < m_places; from += m_slicePlaces)
            buildSlice(from, std::min(m_places, from + m_slicePlaces));
        if (m_isSummary && !m_summaryBefore && everyEntrantPlaced)
            takeBackUnplaced();
    }

    // Sends what build made, each transaction committed only when all
    // succeeded; true when there was anything to write.
    bool write()
    {
        collectSlices();
        changeSliceRows();
        const bool written = m_newWritten || m_sliceChanged || !m_newRows.empty() || !m_updates.empty();
        // The other results' transaction: on a second connection when one
        // is at hand, else on the writer's, after the players.
        const bool onSecond = !m_newRows.empty() || !m_updates.empty();
        if (onSecond) {
            wxString noConnection;
            m_second = ConnectionManager::inst()->getConnection(m_vars.m_database, noConnection, false);
            m_results = dynamic_cast<PostgresConnection*>(m_second.get());
            if (m_results && !m_vars.sendResults(*m_results, "BEGIN;", nullptr, m_info.tourney_no, false))
                m_results = nullptr;
            if (!m_results && !m_writerPlayers) {
                wxString none;
                m_vars.queueWatched("BEGIN;", none, m_writerFailed);
            }
        }
        if (written && !m_t.count_final)
            m_t.players = (int)m_t.player_list.size();
        if (!m_newRows.empty())
            send(m_copyNew, &m_newRows);
        std::string().swap(m_newRows);
        if (!m_updates.empty())
            changeRows(m_updates, [&](const wxString& sql, std::string* rows) {
                send(sql, rows);
                return true;
            });
        const bool stored = commit(onSecond);
        // Rows not stored are not the tournament's: the list is read again,
        // so that the summary imported again writes them.
        if (written && !stored) {
            try {
                m_vars.readTourneyPlayers(m_t);
            } catch (const std::exception& e) {
                logMessage(kErrorSource, "Tourney " + m_info.tourney_no +
                                             " players not read again: " + wxString::FromUTF8(e.what()));
            }
        }
        m_second = SmartPointer<Connection>();
        return written;
    }

private:
    // New players go to the server at once, on the writer's connection, in
    // a transaction left open until the results are written: the server
    // stores the players while the results are built and sent on a second
    // connection, and each transaction commits only when both succeeded.
    void queuePlayers(const std::string& rows, int first, int last)
    {
        if (!m_writerPlayers) {
            wxString none;
            m_vars.queueWatched("BEGIN;", none, m_writerFailed);
        }
        m_writerPlayers = true;
        wxString text = vlxFromUTF8(rows.data(), (unsigned long)rows.size());
        m_vars.queueWatched("COPY player FROM STDIN;", text, m_writerFailed, kindPlayers, first, last);
    }

    // The tournament's stored result rows, read once, in the order of their
    // players (a player's first row holds, should the server give two).
    void readStored()
    {
        m_storedRead = true;
        readStoredRows();
        const auto byPlayer = [](const StoredRow& a, const StoredRow& b) { return a.first < b.first; };
        std::stable_sort(m_stored.begin(), m_stored.end(), byPlayer);
        m_stored.erase(std::unique(m_stored.begin(), m_stored.end(),
                                   [](const StoredRow& a, const StoredRow& b) { return a.first == b.first; }),
                       m_stored.end());
    }

    // The stored row of a player, or null.
    const ResultValues* storedOf(int alias) const
    {
        const auto at = std::lower_bound(m_stored.begin(), m_stored.end(), alias,
                                         [](const StoredRow& row, int player) { return row.first < player; });
        return at != m_stored.end() && at->first == alias ? &at->second : nullptr;
    }

    void readStoredRows()
    {
        // Rows that earlier hands queued must be there to be read.
        m_vars.waitForEmpty();
        // A value the row lacks counts as 0 (a flag as false).
        SmartPointer<ResultSet> rs = m_vars.m_connection->execute(wxString::Format(
            "SELECT concat_ws(',', id_player, coalesce(amt_rebuy, 0), coalesce(amt_addon, 0), coalesce(cnt_rebuy, 0), "
            "coalesce(cnt_addon, 0), coalesce(val_finish, 0), coalesce(amt_won, 0), coalesce(flg_sat_seat, false)) "
            "FROM tourney_%s_results WHERE id_tourney=%d AND id_site=%d",
            m_prefix, m_t.id, m_info.site_id));
        const auto add = [this](const char* text, size_t length) {
            StoredFields fields(text, length);
            const int player = fields.number();
            ResultValues v;
            v.rebuy = fields.amount();
            v.addon = fields.amount();
            v.rebuys = fields.number();
            v.addons = fields.number();
            v.finish = fields.number();
            v.won = fields.amount();
            v.seat = fields.flag();
            m_stored.emplace_back(player, v);
        };
        // The server's text is read as it came (a wide text per value was
        // most of the read).
        if (PostgresResultSet* pg = dynamic_cast<PostgresResultSet*>(rs.get())) {
            PGresult* result = pg->accessResult();
            const int rows = PQntuples(result);
            m_stored.reserve((size_t)rows);
            for (int row = 0; row < rows; ++row)
                add(PQgetvalue(result, row, 0), (size_t)PQgetlength(result, row, 0));
            return;
        }
        while (!rs.isNull() && rs->next()) {
            const std::string text = rs->getString(0).utf8_string();
            add(text.data(), text.size());
        }
    }

    // Whether the stored finishes already place every entrant of a final
    // count (read with the stored rows).
    bool storedPlaceEveryone() const
    {
        if (!m_t.count_final || m_t.players <= 0)
            return false;
        int finishes = 0;
        for (const auto& row : m_stored)
            if (row.second.finish >= 1)
                ++finishes;
        return finishes >= m_t.players;
    }

    // The most characters of a whole number ("-2147483648") and of an
    // amount with two decimals (the largest double has 309 digits).
    static constexpr int kNumberMost = 11, kAmountMost = 320;

    // A whole number and its tab written at out; the end of what was written.
    static char* column(char* out, int value)
    {
        out = std::to_chars(out, out + kNumberMost, value).ptr;
        *out++ = '\t';
        return out;
    }
    // An amount with two decimals, as printf's "%.2f" writes it, and its
    // tab. Most amounts of a large summary are nothing: those are written
    // without a conversion (a negative zero is written as printf does).
    static char* amount(char* out, double value)
    {
        if (value == 0 && !std::signbit(value)) {
            std::memcpy(out, "0.00\t", 5);
            return out + 5;
        }
        out = std::to_chars(out, out + kAmountMost, value, std::chars_format::fixed, 2).ptr;
        *out++ = '\t';
        return out;
    }

    // The places from from to to: their players' ids, then a new row for
    // each player the tournament does not list and a change for each one
    // whose stored row the place changes.
    void buildSlice(int from, int to)
    {
        std::vector<const wxString*> names(to - from);
        for (int i = from; i < to; ++i)
            names[i - from] = &m_info.places.access(i).name;
        Array<int> aliases, owns;
        new_players fresh;
        m_vars.getPlaceIDs(names, m_info.site_id, aliases, owns, m_keys, m_keyEnds, fresh);
        ResultSlices::Rows slice;
        if (!fresh.rows.empty()) {
            if (!m_playersNew)
                m_firstNew = fresh.first;
            m_playersNew = true;
            m_lastNew = fresh.last;
            if (m_slices) {
                slice.players.swap(fresh.rows);
                slice.first = fresh.first;
                slice.last = fresh.last;
            } else {
                queuePlayers(fresh.rows, fresh.first, fresh.last);
            }
        }
        m_newRows.reserve((size_t)(to - from) * (m_dates.size() + 64));
        for (int i = from; i < to; ++i) {
            if (i > 999 && i % 1000 == 0)
                m_vars.reportProgress(wxString::Format("\t\t\t%d players processed", i));
            const HandHistoryDatabase::tourney_place_info& place = m_info.places.access(i);
            const int alias = aliases.access(i - from);
            m_placed.push_back(alias);
            const size_t keyFrom = i > from ? m_keyEnds[(size_t)(i - from - 1)] : 0;
            const std::wstring_view search =
                std::wstring_view(m_keys).substr(keyFrom, m_keyEnds[(size_t)(i - from)] - keyFrom);
            if (m_vars.addTourneyPlayerKey(m_t, search)) {
                if (m_slices)
                    m_newIn.emplace(alias, from / m_slicePlaces);
                newRow(place, alias, owns.access(i - from));
                continue;
            }
            changedRow(place, alias);
        }
        if (m_slices) {
            m_newWritten = m_newWritten || !m_newRows.empty();
            slice.results.swap(m_newRows);
            m_slices->send(std::move(slice));
        }
    }

    // The COPY row of a player the tournament did not list: its numbers
    // written into a buffer, joined to the texts every row shares.
    void newRow(const HandHistoryDatabase::tourney_place_info& place, int alias, int own)
    {
        char numbers[6 * (kNumberMost + 1) + 3 * (kAmountMost + 1) + 2];
        char* end = column(column(numbers, alias), own);
        m_newRows += m_rowHead;
        m_newRows.append(numbers, end);
        m_newRows += m_dates;
        end = column(numbers, m_storedComplete ? 0 : place.place);
        end = amount(end, m_storedComplete ? 0.0 : place.winnings);
        end = amount(end, m_isSummary ? place.rebuy_amount : 0.0);
        end = amount(end, m_isSummary ? place.addon_amount : 0.0);
        end = column(end, m_isSummary ? place.rebuy_count : 0);
        end = column(end, m_isSummary ? place.addon_count : 0);
        *end++ = place.place_flag && !m_storedComplete ? 't' : 'f';
        *end++ = '\n';
        m_newRows.append(numbers, end);
    }

    // The change a place makes to a listed player's stored row, if any: a
    // player listed twice is written once, with the values of his last
    // place.
    void changedRow(const HandHistoryDatabase::tourney_place_info& place, int alias)
    {
        if (!m_storedRead)
            readStored();
        // A player without a stored row counts as one with every value 0.
        const ResultValues* const found = storedOf(alias);
        const ResultValues s = found ? *found : ResultValues();
        const ResultValues v = m_vars.m_overwriteSummary && m_isSummary ? overwritten(place, s) : merged(place, s);
        // A stored row the summary leaves as it is needs no statement.
        if (found && sameResult(v, s)) {
            m_updates.erase(alias);
            return;
        }
        m_updates[alias] = wxString::Format("%d\t%d\t%.2f\t%.2f\t%.2f\t%d\t%d\t%s\n", alias, v.finish, v.won, v.rebuy,
                                            v.addon, v.rebuys, v.addons, v.seat ? "t" : "f");
    }

    // Merge mode, or finish lines of a hand: the stored values hold.
    ResultValues merged(const HandHistoryDatabase::tourney_place_info& place, const ResultValues& s) const
    {
        ResultValues v;
        // A first summary's finish and prize are the site's record: they
        // hold over those a detection estimated from the hands, so that a
        // summary before or after the hands stores the same; a summary
        // stored before keeps its own.
        const bool record = m_isSummary && !m_summaryBefore && place.place >= 1;
        v.finish = record || s.finish < 1 ? place.place : s.finish;
        v.won = record || s.won <= 0.001 ? place.winnings : s.won;
        v.rebuy = (s.rebuy <= 0.001 && m_isSummary) ? place.rebuy_amount : s.rebuy;
        v.addon = (s.addon <= 0.001 && m_isSummary) ? place.addon_amount : s.addon;
        v.rebuys = (s.rebuys < 1 && m_isSummary) ? place.rebuy_count : s.rebuys;
        v.addons = (s.addons < 1 && m_isSummary) ? place.addon_count : s.addons;
        v.seat = s.seat || place.place_flag;
        // A hand's finish line for a player whom the stored summary does not
        // place, where it places every entrant, names one of them otherwise:
        // it adds no place.
        if (m_storedComplete && s.finish < 1) {
            v.finish = s.finish;
            v.won = s.won;
            v.seat = s.seat;
        }
        return v;
    }

    // Overwrite mode with a real summary: the summary's values hold.
    static ResultValues overwritten(const HandHistoryDatabase::tourney_place_info& place, const ResultValues& s)
    {
        ResultValues v;
        v.finish = place.place >= 1 ? place.place : s.finish;
        v.won = place.winnings;
        v.rebuy = place.rebuy_count > 0 ? place.rebuy_amount : s.rebuy;
        v.addon = place.addon_count > 0 ? place.addon_amount : s.addon;
        v.rebuys = place.rebuy_count >= 1 ? place.rebuy_count : s.rebuys;
        v.addons = place.addon_count >= 1 ? place.addon_count : s.addons;
        v.seat = place.place_flag;
        return v;
    }

    // A first summary that places every entrant is the whole record: the
    // finishes and prizes stored before it (a detection's estimates from
    // the hands alone) for players it does not place are taken back, as
    // they would not have been given with the summary there first; the
    // detection after the import reads the tournament again with the
    // summary's facts.
    void takeBackUnplaced()
    {
        if (!m_storedRead)
            readStored();
        std::sort(m_placed.begin(), m_placed.end());
        for (const auto& [alias, s] : m_stored) {
            if (std::binary_search(m_placed.begin(), m_placed.end(), alias) ||
                (s.finish < 1 && s.won <= 0.001 && !s.seat))
                continue;
            m_updates[alias] = wxString::Format("%d\t0\t0.00\t%.2f\t%.2f\t%d\t%d\tf\n", alias, s.rebuy, s.addon,
                                                s.rebuys, s.addons);
        }
    }

    // Every slice is taken (or refused) before the rest is sent: the rows
    // of a slice no connection took join the writer's and the second
    // connection's.
    void collectSlices()
    {
        if (!m_slices)
            return;
        ResultSlices::Rows left;
        wxString sql, error, refusal;
        if (!m_slices->wait(left, sql, error, refusal)) {
            m_resultsFailed = true;
            m_vars.summaryRefused(refusal, sql, m_info.tourney_no, error);
        }
        if (!left.players.empty())
            queuePlayers(left.players, left.first, left.last);
        m_newRows.swap(left.results);
    }

    // The changes of rows that a summary's later places make: on the
    // connection that holds the row, one statement set per connection.
    void changeRows(const std::map<int, wxString>& changed,
                    const std::function<bool(const wxString&, std::string*)>& run)
    {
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
        run("UPDATE " + m_table +
                " AS r SET val_finish = v.val_finish, amt_won = v.amt_won, amt_rebuy = v.amt_rebuy, amt_addon = "
                "v.amt_addon, cnt_rebuy = v.cnt_rebuy, cnt_addon = v.cnt_addon, flg_sat_seat = v.flg_sat_seat FROM "
                "vl_summary_results AS v WHERE r.id_tourney = " +
                wxString::Format("%d", m_t.id) + " AND r.id_player = v.id_player;",
            nullptr);
    }

    // A later place of a player whose new row a slice holds (a re-entry)
    // changes the row in that slice's transaction, the only one that sees
    // it.
    void changeSliceRows()
    {
        if (!m_slices || m_updates.empty())
            return;
        std::map<int, std::map<int, wxString>> bySlice;
        for (auto it = m_updates.begin(); it != m_updates.end();) {
            const auto in = m_newIn.find(it->first);
            if (in != m_newIn.end() && m_slices->connectionOf(in->second)) {
                bySlice[in->second].insert(*it);
                it = m_updates.erase(it);
            } else {
                ++it;
            }
        }
        for (const auto& [slice, changed] : bySlice) {
            m_sliceChanged = true;
            PostgresConnection* holder = m_slices->connectionOf(slice);
            changeRows(changed, [&](const wxString& sql, std::string* rows) {
                if (!m_resultsFailed && !m_vars.sendResults(*holder, sql, rows, m_info.tourney_no, true))
                    m_resultsFailed = true;
                return !m_resultsFailed;
            });
        }
    }

    // A statement of the results, on their connection; on the writer's, it
    // joins the players' transaction.
    void send(const wxString& sql, std::string* rows)
    {
        if (m_results) {
            if (!m_resultsFailed && !m_vars.sendResults(*m_results, sql, rows, m_info.tourney_no, true))
                m_resultsFailed = true;
            return;
        }
        wxString data = rows ? vlxFromUTF8(rows->data(), (unsigned long)rows->size()) : wxString();
        m_vars.queueWatched(sql, data, m_writerFailed);
    }

    // The writer's transaction ends first (a reader sees the players before
    // their results, as when each statement was its own transaction); it
    // commits only when the results' statements all succeeded, and the
    // results commit only when it did. Players rolled back leave the cache.
    // True when every result was stored.
    bool commit(bool onSecond)
    {
        bool writerDone = true;
        if (m_writerPlayers || (onSecond && !m_results)) {
            m_vars.waitForEmpty();
            const bool commit = !m_vars.watchedFailed(m_writerFailed) && !m_resultsFailed;
            wxString none;
            m_vars.queueWatched(commit ? "COMMIT;" : "ROLLBACK;", none, m_writerFailed);
            m_vars.waitForEmpty();
            writerDone = commit && !m_vars.watchedFailed(m_writerFailed);
        }
        const bool commitResults = writerDone && !m_resultsFailed;
        if (!commitResults && m_playersNew)
            m_vars.forgetLookup(kindPlayers, m_firstNew, m_lastNew);
        bool resultsStored = commitResults;
        if (m_slices) {
            // The tournament's row, which the writer sends, is there before
            // its results are seen. A slice that did not commit takes its
            // new players out of the cache; the others' are stored.
            if (commitResults)
                m_vars.waitForEmpty();
            std::vector<std::pair<int, int>> lost;
            wxString error, refusal;
            if (!m_slices->end(commitResults, error, refusal, lost)) {
                m_vars.summaryRefused(refusal, "COMMIT;", m_info.tourney_no, error);
                for (const auto& [first, last] : lost)
                    m_vars.forgetLookup(kindPlayers, first, last);
                resultsStored = false;
            }
        }
        if (m_results && !m_vars.sendResults(*m_results, commitResults ? "COMMIT;" : "ROLLBACK;", nullptr,
                                             m_info.tourney_no, true))
            resultsStored = false;
        return resultsStored;
    }

    DatabaseVariables& m_vars;
    tourney_info& m_t;
    HandHistoryDatabase::tourney_summary_info const& m_info;
    const wxString m_prefix;
    const bool m_isSummary, m_summaryBefore;
    const int m_places;
    const wxString m_table, m_copyNew;
    int m_slicePlaces = 0;
    std::unique_ptr<ResultSlices> m_slices;
    // New players: whether any, whether the writer's transaction holds
    // them, and the first and last of their ids.
    bool m_playersNew = false, m_writerPlayers = false;
    int m_firstNew = 0, m_lastNew = 0;
    const std::shared_ptr<bool> m_writerFailed = std::make_shared<bool>(false);
    using StoredRow = std::pair<int, ResultValues>;
    std::vector<StoredRow> m_stored;
    bool m_storedRead = false;
    // Whether the stored finishes place every entrant (read for finish
    // lines of a hand only).
    bool m_storedComplete = false;
    // What every new row holds: its tournament and site, and its times.
    std::string m_rowHead, m_dates;
    std::string m_newRows;
    // A slice's search keys, one after another, and where each ends.
    std::wstring m_keys;
    std::vector<size_t> m_keyEnds;
    // Changed stored rows by player.
    std::map<int, wxString> m_updates;
    // The slice of each player's new row.
    std::unordered_map<int, int> m_newIn;
    bool m_newWritten = false;
    // The players the summary places (sorted when looked through).
    std::vector<int> m_placed;
    bool m_resultsFailed = false;
    bool m_sliceChanged = false;
    SmartPointer<Connection> m_second;
    PostgresConnection* m_results = nullptr;
};

bool DatabaseVariables::writeSummaryPlaces(tourney_info& t,
                                           HandHistoryDatabase::tourney_summary_info const& summaryInfo,
                                           const wxString& prefix, bool isSummary, bool summaryBefore)
{
    SummaryPlaces places(*this, t, summaryInfo, prefix, isSummary, summaryBefore);
    places.build();
    return places.write();
}
