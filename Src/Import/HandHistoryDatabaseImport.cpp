#include "Import/HandHistoryDatabaseImport.h"
#include "Import/ImportParseAhead.h"

#include "Database/ConnectionManager.h"
#include "Database/LookupManager.h"
#include "Database/PostgresConnection.h"
#include "Import/DatabaseVariables.h"
#include "Import/HandImportRows.h"
#include "Import/ImportOptions.h"
#include "Foundation/Log.h"
#include "Foundation/TextUtil.h"
#include "Sites/SiteInterface.h"
#include "Statistics/StatManager.h"

#include <wx/utils.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <tuple>

typedef HandHistoryDatabaseImport::DatabaseVariables DatabaseVariables;

namespace
{

const char* const kLogSource = "HandHistoryDatabaseImport";

std::atomic<int> g_waitBoundMs{120000};
// Set by tests before an import begins and cleared after it ended.
std::function<void(bool)> g_commitHook;

// The live hand's COMMIT does not wait for the disk: on a busy disk that
// wait is tens to hundreds of milliseconds, which the HUD would wait too.
// The writer keeps the hand until the server shows the commit on disk.
const char* const kLazyHandCommit = "SET LOCAL synchronous_commit TO off;";
// A COMMIT that waits for the disk, of a transaction that writes nothing
// but one record to the server's log: every commit the server made before it
// is on disk with it. The record is needed: the server does not wait for the
// disk at the COMMIT of a transaction that wrote nothing to its log before
// the COMMIT's own record, even one that took an id.
const char* const kDurableMark =
    "BEGIN;SET LOCAL synchronous_commit TO on;SELECT pg_logical_emit_message(true, 'vantrel', '');COMMIT;";

// A duplicate hand: the summary table's unique index on hand number and site.
bool isDuplicateError(Connection* connection)
{
    PostgresConnection* pg = dynamic_cast<PostgresConnection*>(connection);
    return pg && pg->lastSqlState() == "23505" && pg->lastConstraintName().Contains("-unique_");
}

// Another writer stored rows under the ids this one handed out.
bool isIdConflict(Connection* connection)
{
    PostgresConnection* pg = dynamic_cast<PostgresConnection*>(connection);
    return pg && pg->lastSqlState() == "23505" && !pg->lastConstraintName().Contains("-unique_");
}

// Where the connection's last COMMIT stands in the server's log (read just
// after it): the session it ran on always, the positions only when they were
// read in that same session.
HandHistoryDatabaseImport::wal_point walPointAfterCommit(Connection* connection)
{
    HandHistoryDatabaseImport::wal_point point;
    PostgresConnection* pg = dynamic_cast<PostgresConnection*>(connection);
    if (!pg)
        return point;
    point.session = pg->sessionNumber();
    try {
        wxString error;
        SmartPointer<ResultSet> rs =
            connection->execute("SELECT (pg_current_wal_insert_lsn() - '0/0'::pg_lsn)::bigint::text, "
                                "(pg_current_wal_flush_lsn() - '0/0'::pg_lsn)::bigint::text;",
                                error);
        long long lsn = -1, flushed = -1;
        if (!rs.isNull() && rs->next() && rs->getString(0).ToLongLong(&lsn) && rs->getString(1).ToLongLong(&flushed) &&
            pg->sessionNumber() == point.session) {
            point.lsn = lsn;
            point.flushed = flushed;
        } else if (rs.isNull()) {
            logMessage(kLogSource, "Where a commit stands in the server's log could not be read: " + error);
        }
    } catch (const ConnectionLostException&) {
        // The commit stands; where is asked again in a new session.
    }
    return point;
}

} // namespace

wxString HandHistoryDatabaseImport::refusalText(Connection* connection, const wxString& error)
{
    const wxString reason = lastingRefusal(connection);
    if (reason.empty())
        return wxString();
    return "Database " + connection->getDatabaseName() + " refuses writes (" + reason + "): " + error;
}

wxString HandHistoryDatabaseImport::lastingRefusal(Connection* connection)
{
    PostgresConnection* pg = dynamic_cast<PostgresConnection*>(connection);
    if (!pg)
        return wxString();
    const wxString& state = pg->lastSqlState();
    if (state == "25006")
        return "it is read-only";
    if (state == "42501")
        return "permission denied";
    if (state == "53100")
        return "the disk is full";
    return wxString();
}

namespace
{

// Ends the connection's transaction. A connection lost meanwhile has ended
// it already.
void rollbackQuietly(Connection* connection)
{
    try
    {
        connection->execute(connection->rollback());
    }
    catch (const ConnectionLostException&)
    {
    }
}

// Whether the detail and history tables of a connection's database have the
// columns their binary rows are written for. Binary rows hold each value in
// its column type's own form, so tables of other types (a database of
// another layout) are written as text, which the server converts; so are
// those on another kind of connection, which is given its rows as text.
bool binaryRowsFit(Connection* connection)
{
    if (!dynamic_cast<PostgresConnection*>(connection))
        return false;
    wxString error;
    SmartPointer<ResultSet> rs = connection->execute(
        "SELECT t.kind, string_agg(format_type(a.atttypid, a.atttypmod), ',' ORDER BY a.attnum) "
        "FROM (VALUES ('holdem_hand_player_detail', 0), ('tourney_holdem_hand_player_detail', 0), "
        "('omaha_hand_player_detail', 1), ('tourney_omaha_hand_player_detail', 1), "
        "('holdem_hand_histories', 2), ('tourney_holdem_hand_histories', 2), ('omaha_hand_histories', 2), "
        "('tourney_omaha_hand_histories', 2)) AS t(name, kind) "
        "JOIN pg_attribute a ON a.attrelid = to_regclass(t.name) AND a.attnum > 0 AND NOT a.attisdropped "
        "GROUP BY t.name, t.kind",
        error);
    if (rs.isNull())
        return false;
    auto joined = [](const std::vector<std::string>& types) {
        wxString text;
        for (const std::string& type : types)
            text += (text.empty() ? "" : ",") + wxString::FromUTF8(type);
        return text;
    };
    const wxString expected[3] = {joined(detailColumnTypes(false)), joined(detailColumnTypes(true)),
                                  joined(historyColumnTypes())};
    int matched = 0;
    while (rs->next()) {
        const int kind = rs->getInt(0);
        if (kind < 0 || kind > 2 || rs->getString(1) != expected[kind])
            return false;
        ++matched;
    }
    return matched == 8;
}

// COPY of rows in UTF-8: a PostgreSQL connection sends the bytes as they
// are; another connection is given them as text.
SmartPointer<ResultSet> copyUtf8(Connection* connection, const wxString& sql, const std::string& data, wxString& error)
{
    if (PostgresConnection* pg = dynamic_cast<PostgresConnection*>(connection))
        return pg->executeCopyUtf8(sql, data, error);
    return connection->executeCopy(sql, wxString::FromUTF8(data.data(), data.size()), error);
}

bool holdemHand(const HandHistoryDatabase::hand_info& hand)
{
    return hand.game == L"Holdem";
}

bool tournamentHand(const HandHistoryDatabase::hand_info& hand)
{
    return hand.table_type == L"Tournament";
}

// What a batch's later steps read of its hand, copied with storage of its
// own: the number, site, game and table type for the duplicate look-up and
// the reports; the pot, rake and each player's name, hole cards, winnings,
// commitment and flop rounds for undoing its sessions and completing the
// hole cards of a stored copy. The rest (its text, the other rounds, the
// hand analyses) is in the hand's rows already and is not copied.
HandHistoryDatabase::hand_info keptOfHand(const HandHistoryDatabase::hand_info& hand)
{
    HandHistoryDatabase::hand_info kept;
    kept.tourney_no = hand.tourney_no;
    kept.site_id = hand.site_id;
    kept.game = hand.game;
    kept.hand_no = hand.hand_no;
    kept.table_name = hand.table_name;
    kept.date = hand.date;
    kept.table_type = hand.table_type;
    kept.pot = hand.pot;
    kept.rake = hand.rake;
    kept.observed = hand.observed;
    kept.should_import = hand.should_import;
    kept.players = Array<HandHistoryDatabase::player_info>(0, std::max(hand.players.getSize(), 1));
    for (int i = 0; i < hand.players.getSize(); ++i)
    {
        const HandHistoryDatabase::player_info& from = hand.players.access(i);
        // Filled in place: a record copied in is large.
        HandHistoryDatabase::player_info& to = kept.players.appendDefault();
        to.name = from.name;
        to.seat = from.seat;
        to.card1 = from.card1;
        to.card2 = from.card2;
        to.card3 = from.card3;
        to.card4 = from.card4;
        to.won = from.won;
        to.committed = from.committed;
        if (from.flop_rounds.getSize() > 0)
            to.flop_rounds = Array<HandHistoryDatabase::round_info>(0, from.flop_rounds.getSize());
        for (int r = 0; r < from.flop_rounds.getSize(); ++r)
            to.flop_rounds.append(from.flop_rounds.access(r));
    }
    return kept;
}

// The tables' prefix of a tournament's hands and their game, as texts made
// once: a literal given where a text is asked for is converted anew.
const wxString& tablesPrefix(bool tournament)
{
    static const wxString prefixes[2] = {wxString(), wxString("tourney_")};
    return prefixes[tournament ? 1 : 0];
}

const wxString& tablesGame(bool holdem)
{
    static const wxString games[2] = {wxString("omaha"), wxString("holdem")};
    return games[holdem ? 1 : 0];
}

// The hand number as the SQL literal of a bigint: digits only, at most the
// largest bigint (9223372036854775807, nineteen digits).
bool digitsOnly(const wxString& text)
{
    static const wxString largest = "9223372036854775807";
    if (text.empty() || text.length() > largest.length())
        return false;
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it)
        if (*it < '0' || *it > '9')
            return false;
    return text.length() < largest.length() || text <= largest;
}

// Replaces the id at the start of a row ("<id>\t...").
void withId(std::string& row, int id)
{
    const size_t tab = row.find('\t');
    if (tab != std::string::npos)
        row.replace(0, tab, std::to_string(id));
}

// A hand's key in the summary table's unique index: "site:number".
wxString handKey(const HandHistoryDatabaseImport::copy_info& info)
{
    return wxString::Format("%d:", info.hand.site_id) + info.hand.hand_no;
}

void renumber(HandHistoryDatabaseImport::copy_info& info, int id)
{
    info.id_hand = id;
    info.summary.id_hand = id;
    if (!info.history.empty())
        withId(info.history, id);
    for (db_ho_hand_player_statistics& row : info.statistics)
        row.id_hand = id;
    for (db_ho_hand_player_detail& row : info.details)
        row.id_hand = id;
    for (db_ho_hand_player_combinations& row : info.combinations)
        row.id_hand = id;
}

// The COPY statements of a batch: the rows of its hands that are not left
// out, one statement per table, the summaries first (a duplicate or an id
// taken by another writer shows there, before any other row is sent).
// sessions holds the session (or tournament) id of each of their
// statistics rows, in order; family is the tables' prefix and game.
std::vector<HandHistoryDatabaseImport::dbconn::copy_stmts>
batchStatements(const std::vector<HandHistoryDatabaseImport::copy_info>& batch, const std::vector<int>& sessions,
                const wxString& family, bool tournament, bool binaryRows)
{
    // Room for the rows at once, by the usual length of each kind of row
    // (a longer one only makes its text grow).
    size_t hands = 0, players = 0, combinations = 0, history = 0;
    for (const HandHistoryDatabaseImport::copy_info& info : batch) {
        if (info.skip)
            continue;
        ++hands;
        players += info.statistics.size();
        combinations += info.combinations.size();
        history += info.history.size();
    }
    std::string texts[5];
    texts[0].reserve(hands * 192);
    texts[1].reserve(players * 320);
    texts[2].reserve(players * (binaryRows ? 768 : 384));
    texts[3].reserve(combinations * 128);
    texts[4].reserve(history + (binaryRows ? 10 * hands + 32 : 0));
    size_t next = 0;
    CopyDateTexts dates;
    // The detail and history rows go in binary form, unless a row does not
    // fit it: then all of that table's rows go as text.
    bool binary[5] = {false, false, binaryRows, false, binaryRows};
    size_t details = 0, histories = 0;
    for (int t : {2, 4})
        if (binary[t])
            beginBinaryCopy(texts[t]);
    for (const HandHistoryDatabaseImport::copy_info& info : batch) {
        if (info.skip)
            continue;
        appendCopyRow(texts[0], info.summary, tournament, info.omaha, dates);
        for (const db_ho_hand_player_statistics& row : info.statistics)
            appendCopyRow(texts[1], row, tournament, info.omaha, sessions.at(next++), dates);
        for (const db_ho_hand_player_detail& row : info.details) {
            if (binary[2])
                binary[2] = appendBinaryCopyRow(texts[2], row, info.omaha);
            else if (!binaryRows)
                appendCopyRow(texts[2], row, info.omaha);
            ++details;
        }
        for (const db_ho_hand_player_combinations& row : info.combinations)
            appendCopyRow(texts[3], row);
        if (!info.history.empty()) {
            if (binary[4])
                binary[4] = appendBinaryHistoryRow(texts[4], info.history);
            else if (!binaryRows)
                texts[4] += info.history;
            ++histories;
        }
    }
    for (int t : {2, 4}) {
        if (binary[t]) {
            if ((t == 2 ? details : histories) > 0)
                endBinaryCopy(texts[t]);
            else
                texts[t].clear();
        } else if (binaryRows) {
            texts[t].clear();
            for (const HandHistoryDatabaseImport::copy_info& info : batch)
                if (!info.skip) {
                    if (t == 4)
                        texts[t] += info.history;
                    else
                        for (const db_ho_hand_player_detail& row : info.details)
                            appendCopyRow(texts[t], row, info.omaha);
                }
        }
    }
    static const char* const tables[5] = {"_hand_summary", "_hand_player_statistics", "_hand_player_detail",
                                          "_hand_player_combinations", "_hand_histories"};
    // Room for every statement at once: a list that grows copies what it
    // holds (the toolkit's string has no move that cannot throw), the rows
    // of each statement with it.
    std::vector<HandHistoryDatabaseImport::dbconn::copy_stmts> statements;
    statements.reserve(6);
    for (int t = 0; t < 5; ++t) {
        if (texts[t].empty())
            continue;
        statements.emplace_back();
        statements.back().statement =
            "COPY " + family + tables[t] + (binary[t] ? " FROM STDIN (FORMAT binary);" : " FROM STDIN;");
        statements.back().data = std::move(texts[t]);
    }
    wxString results;
    for (const HandHistoryDatabaseImport::copy_info& info : batch)
        if (!info.skip)
            results += info.results;
    if (!results.empty()) {
        statements.emplace_back();
        statements.back().statement = results;
        statements.back().plain = true;
    }
    return statements;
}

} // namespace

class HandHistoryDatabaseImport::Doorbell
{
public:
    void ring()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_rings;
        }
        m_rung.notify_all();
    }

    unsigned long long rings()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_rings;
    }

    // Returns at once when a ring came after seen.
    void wait(unsigned long long seen, int milliseconds)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_rung.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] { return m_rings != seen; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_rung;
    unsigned long long m_rings = 0;
};

// The sender of a slot: one thread that runs a batch's transaction (BEGIN,
// its COPYs, COMMIT) while the import thread parses on. It reports how the
// batch ended; what follows from that is done on the import thread.
class HandHistoryDatabaseImport::Sender
{
public:
    struct Outcome
    {
        bool ok = false;
        // The statement that failed (0: the summary COPY).
        int step = -1;
        // The failure or loss came at COMMIT: the batch may be stored.
        bool atCommit = false;
        bool duplicate = false;
        bool idConflict = false;
        wxString error;
        // The connection was lost (twice before COMMIT, or at COMMIT).
        std::exception_ptr lost;
        // Where the COMMIT of a lazy batch stands.
        wal_point wal;
    };

    explicit Sender(std::shared_ptr<Doorbell> doorbell)
        : m_doorbell(std::move(doorbell)), m_thread([this] { run(); })
    {
    }
    ~Sender()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    Sender(const Sender&) = delete;
    Sender& operator=(const Sender&) = delete;

    // Both run on the sender's thread ahead of the transaction: build makes
    // its statements, then before is asked; when it answers false the batch
    // is not sent and ends as lost. Statements before gives (again) are sent
    // after the batch's rows, in its transaction.
    typedef std::function<std::vector<dbconn::copy_stmts>()> Build;
    typedef std::function<bool(wxString& again)> Before;
    // A lazy batch commits without waiting for the disk; with readPoint
    // the sender reads where its COMMIT stands.
    void submit(Connection* connection, Build build, Before before, bool lazy, bool readPoint)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_connection = connection;
            m_lazy = lazy;
            m_readPoint = readPoint;
            m_build = std::move(build);
            m_before = std::move(before);
            m_outcome = Outcome();
            m_pending = true;
            m_done = false;
        }
        m_wake.notify_all();
    }

    // Whether the batch has ended, waiting at most milliseconds for it.
    bool done(int milliseconds = 0)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (milliseconds > 0)
            m_finished.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_done; });
        return m_done;
    }

    Outcome take()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_done = false;
        return m_outcome;
    }

private:
    void run()
    {
        for (;;) {
            Connection* connection = nullptr;
            Build build;
            Before before;
            bool lazy = false, readPoint = false;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stop || m_pending; });
                if (m_stop)
                    return;
                m_pending = false;
                connection = m_connection;
                lazy = m_lazy;
                readPoint = m_readPoint;
                build.swap(m_build);
                before.swap(m_before);
            }
            Outcome outcome;
            std::vector<dbconn::copy_stmts> statements;
            bool built = true;
            try {
                statements = build();
            } catch (const std::exception& e) {
                // The rows could not be written out (no memory): the batch
                // fails, and its hands are tried again one by one.
                built = false;
                outcome.step = 0;
                outcome.error = wxString::FromUTF8(e.what());
            }
            wxString again;
            if (built && before && !before(again)) {
                // Rows the hands point at were lost on their way: the
                // hands are not stored, and the loss ends the run.
                outcome.error = "Connection Lost to Database: " + connection->getDatabaseName();
                outcome.lost = std::make_exception_ptr(ConnectionLostException(outcome.error));
            } else if (built) {
                if (!again.empty()) {
                    statements.emplace_back();
                    statements.back().statement = again;
                    statements.back().plain = true;
                }
                outcome = send(connection, statements, lazy, readPoint);
            }
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_outcome = std::move(outcome);
                m_done = true;
            }
            m_finished.notify_all();
            if (m_doorbell)
                m_doorbell->ring();
        }
    }

    static Outcome send(Connection* connection, const std::vector<dbconn::copy_stmts>& statements, bool lazy,
                        bool readPoint)
    {
        Outcome outcome;
        // A session lost inside the transaction stored nothing of the batch:
        // it is sent once more on a new session before the loss is passed on.
        for (int attempt = 0;; ++attempt) {
            outcome = Outcome();
            try {
                wxString error;
                const wxString begin = lazy ? connection->begin() + kLazyHandCommit : connection->begin();
                // The server's own connection takes the BEGIN with the first
                // COPY, in one round trip.
                PostgresConnection* pg = dynamic_cast<PostgresConnection*>(connection);
                const bool beginWithFirst = pg && !statements.empty() && !statements[0].plain;
                if (!beginWithFirst)
                    connection->execute(begin, error);
                for (size_t i = 0; i < statements.size(); ++i) {
                    error.clear();
                    const dbconn::copy_stmts& statement = statements[i];
                    bool failed;
                    if (statement.plain)
                        failed = connection->execute(statement.statement, error).isNull();
                    else if (i == 0 && beginWithFirst)
                        failed = pg->executeCopyUtf8(statement.statement, statement.data, error, begin).isNull();
                    else
                        failed = copyUtf8(connection, statement.statement, statement.data, error).isNull();
                    if (failed) {
                        if (refused(connection, error, outcome))
                            return outcome;
                        outcome.step = int(i);
                        outcome.duplicate = isDuplicateError(connection);
                        outcome.idConflict = isIdConflict(connection);
                        outcome.error = error;
                        rollbackQuietly(connection);
                        return outcome;
                    }
                }
                outcome.atCommit = true;
                error.clear();
                if (g_commitHook)
                    g_commitHook(false);
                if (connection->execute(connection->commit(), error).isNull()) {
                    if (refused(connection, error, outcome))
                        return outcome;
                    outcome.step = int(statements.size());
                    outcome.error = error.empty() ? wxString("The COMMIT failed.") : error;
                    rollbackQuietly(connection);
                    return outcome;
                }
                if (g_commitHook)
                    g_commitHook(true);
                outcome.ok = true;
                if (readPoint)
                    outcome.wal = walPointAfterCommit(connection);
                return outcome;
            } catch (const ConnectionLostException& e) {
                rollbackQuietly(connection);
                outcome.error = wxString::FromUTF8(e.what());
                if (outcome.atCommit || attempt > 0) {
                    outcome.lost = std::current_exception();
                    return outcome;
                }
            }
        }
    }

    // A database that refuses every write ends the run as a lost
    // connection does, once, with the database and the reason: nothing of
    // the batch is stored, and the hands are left for the next import.
    static bool refused(Connection* connection, const wxString& error, Outcome& outcome)
    {
        const wxString text = refusalText(connection, error);
        if (text.empty())
            return false;
        rollbackQuietly(connection);
        outcome = Outcome();
        outcome.error = text;
        outcome.lost = std::make_exception_ptr(ConnectionLostException(outcome.error));
        return true;
    }

    std::shared_ptr<Doorbell> m_doorbell;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_finished;
    Connection* m_connection = nullptr;
    Build m_build;
    Before m_before;
    Outcome m_outcome;
    bool m_lazy = false;
    bool m_readPoint = false;
    bool m_pending = false;
    bool m_done = false;
    bool m_stop = false;
    std::thread m_thread;
};

HandHistoryDatabaseImport::HandHistoryDatabaseImport(bool immediate) : m_immediate(immediate) {}

HandHistoryDatabaseImport::~HandHistoryDatabaseImport()
{
    // Reached after a lost connection too: nothing may leave a destructor.
    try
    {
        // A writer ended without processEnd carries its live hands to disk
        // all the same, before its feeder may move their file.
        if (m_mainVars)
        {
            endKept();
            try
            {
                settleParked();
            }
            catch (const ConnectionLostException&)
            {
            }
        }
        // A slot still sending (a loss or a time-out left it busy) has its
        // sender wait for the writer of the import state: the senders end
        // before the state goes.
        m_slots.clear();
        if (m_mainVars)
            DatabaseVariables::release(m_mainVars, this);
        if (m_observedVars)
            DatabaseVariables::release(m_observedVars, this);
    }
    catch (const std::exception& e)
    {
        logMessage(kLogSource, "Ending the import state failed: " + wxString::FromUTF8(e.what()));
    }
}

wxString HandHistoryDatabaseImport::storedHandNo(const wxString& handNo)
{
    size_t zeros = 0;
    while (zeros + 1 < handNo.length() && handNo[zeros] == '0')
        ++zeros;
    return zeros == 0 ? handNo : handNo.Mid(zeros);
}

size_t HandHistoryDatabaseImport::fmtInto(const wxDateTime& date, char* text)
{
    static const char kNoDate[] = "1970/01/01 00:00:00";
    if (!date.IsValid())
    {
        std::memcpy(text, kNoDate, sizeof kNoDate - 1);
        return sizeof kNoDate - 1;
    }
    const wxDateTime::Tm tm = date.GetTm(wxDateTime::Local);
    const int fields[6] = {tm.year, (int)tm.mon + 1, (int)tm.mday, (int)tm.hour, (int)tm.min, (int)tm.sec};
    if (tm.year < 0 || tm.year > 9999)
    {
        const int n = snprintf(text, kDateTextRoom, "%04d/%02d/%02d %02d:%02d:%02d", fields[0], fields[1], fields[2],
                               fields[3], fields[4], fields[5]);
        return n > 0 ? std::min<size_t>((size_t)n, kDateTextRoom - 1) : 0;
    }
    // Digits written by hand: the formatted print costs more than the rest
    // of a hand's date column.
    char* at = text;
    *at++ = char('0' + fields[0] / 1000);
    *at++ = char('0' + fields[0] / 100 % 10);
    const char separators[6] = {'/', '/', ' ', ':', ':', '\0'};
    for (int f = 0; f < 6; ++f)
    {
        *at++ = char('0' + fields[f] / 10 % 10);
        *at++ = char('0' + fields[f] % 10);
        if (separators[f])
            *at++ = separators[f];
    }
    return size_t(at - text);
}

wxString HandHistoryDatabaseImport::fmt(const wxDateTime& date)
{
    if (!date.IsValid())
        return "1970/01/01 00:00:00";
    // A hand's rows write its date several times in a row: the last text
    // of each thread is kept, for the same instant under the same TZ.
    struct last_text
    {
        wxLongLong ticks;
        std::string zone;
        wxString text;
        bool set = false;
    };
    thread_local last_text last;
    const char* zone = getenv("TZ");
    const wxLongLong ticks = date.GetValue();
    if (last.set && last.ticks == ticks && last.zone == (zone ? zone : ""))
        return last.text;
    char text[kDateTextRoom];
    const size_t size = fmtInto(date, text);
    last.ticks = ticks;
    last.zone = zone ? zone : "";
    last.text = wxString::FromAscii(text, size);
    last.set = true;
    return last.text;
}

void HandHistoryDatabaseImport::setWaitBoundForTests(int milliseconds)
{
    g_waitBoundMs = milliseconds;
}

void HandHistoryDatabaseImport::setCommitHookForTests(std::function<void(bool committed)> hook)
{
    g_commitHook = std::move(hook);
}

void HandHistoryDatabaseImport::listenTo(HandHistoryDatabase* hand, HandHistory* parser, const wxString& mainDatabase,
                                         const wxString& observedDatabase)
{
    m_source = hand;
    m_parser = parser;
    if (mainDatabase.empty() && !m_mainDatabase.empty())
        return;
    m_mainDatabase = mainDatabase;
    m_observedDatabase = observedDatabase;
}

bool HandHistoryDatabaseImport::processBegin(int connections, wxString& err)
{
    if (m_mainVars && !processEnd(err))
        return false;
    // The import has begun for the maintenance operations, which refuse from
    // now on, not only once the connections below are had.
    DatabaseVariables::ClaimScope mainClaim(m_mainDatabase), observedClaim(m_observedDatabase);
    m_slots.clear();
    if (!m_doorbell)
        m_doorbell = std::make_shared<Doorbell>();
    m_slots.resize(connections > 0 ? connections : 1);
    ConnectionManager* pool = ConnectionManager::inst();
    bool sameDatabase = m_observedDatabase == m_mainDatabase;
    for (dbconn& slot : m_slots)
    {
        slot.main = pool->getConnectionWait(m_mainDatabase, err, "HandHistoryDatabaseImport::processBegin",
                                            connections == 1);
        if (slot.main.isNull())
            return false;
        if (sameDatabase)
            slot.observed = slot.main;
        else
        {
            slot.observed = pool->getConnectionWait(m_observedDatabase, err, "HandHistoryDatabaseImport::processBegin",
                                                    connections == 1);
            if (slot.observed.isNull())
                return false;
        }
        if (!pool->updatedDatabase(slot.main) || !pool->updatedDatabase(slot.observed))
        {
            err = "Vantrel is configured to import into an outdated database.  This must be corrected before an "
                  "import can succeed.";
            return false;
        }
        slot.busy = false;
        slot.active = slot.main;
        slot.sender = std::make_shared<Sender>(m_doorbell);
    }
    m_binaryRows = binaryRowsFit(m_slots[0].main.get()) && (sameDatabase || binaryRowsFit(m_slots[0].observed.get()));
    m_mainVars = DatabaseVariables::get(m_mainDatabase, this, m_immediate);
    m_observedVars = DatabaseVariables::get(sameDatabase ? m_mainDatabase : m_observedDatabase, this, m_immediate);
    m_pending.clear();
    m_waiting.clear();
    m_spentWaiting.clear();
    m_findsStored = false;
    m_pendingLoss = nullptr;
    m_inDoubt = 0;
    m_parked.clear();
    m_parkedItem = INT_MAX;
    m_item = m_resultItem = 0;
    m_itemMarks.clear();
    m_itemLosses.clear();
    for (batch_info& batch : m_batches)
    {
        batch.hands.clear();
        batch.hands.reserve(batchSize);
        batch.count = 0;
    }
    m_holdemSeen = m_omahaSeen = false;
    return true;
}

int HandHistoryDatabaseImport::process(wxString& err)
{
    if (!m_source)
    {
        err = "Not listening to a HandHistoryDatabase object";
        return resultError;
    }
    // Called for every line: the connections are looked at once per hand
    // and now and then in between, not on every line.
    if (!m_source->isHandComplete())
    {
        if (pollDue())
            processConnections();
        return resultNothing;
    }
    return writeSourceHand(err);
}

int HandHistoryDatabaseImport::writeSourceHand(wxString& err)
{
    // Until its rows are committed (or refused), a lost connection leaves
    // the hand to be written again: auto-import keeps it until the database
    // is back. That holds for the loss of an earlier batch seen before the
    // hand is sent as well. Any other failure is the hand's own.
    m_lostHand = m_immediate;
    try
    {
        processConnections();
        // An earlier hand's batch whose COMMIT went unanswered (its loss
        // came while no hand was being written) is settled first.
        if (!m_unanswered.hands.empty())
            settleUnanswered();
        if (m_keptUnsure)
            settleKept();
        const HandHistoryDatabase::hand_info& hand = m_source->accessHandInfo();
        int code = resultNothing;
        bool summaryOnly = false;
        if (m_source->isTourneySummary())
        {
            wxString text = m_source->getHistoryText();
            code = process(m_source->accessTourneySummaryInfo(), hand, text, err);
            summaryOnly = hand.hand_no.empty();
        }
        if (!summaryOnly)
        {
            // A hand with more behind it waits to be written with them; the
            // one with nothing behind it is written at once, after them.
            if (m_holdBack && !m_source->isTourneySummary())
            {
                code = holdHand(hand);
                m_lostHand = false;
                return code;
            }
            writeHeld();
            code = process(hand, err);
        }
        m_lostHand = false;
        return code;
    }
    catch (const ConnectionLostException&)
    {
        // Hands held back and not stored go with the loss: their text is
        // read again once the database is back.
        bool held = !m_waiting.empty();
        for (const batch_info& batch : m_batches)
            held = held || batch.count > 0;
        if (held || m_heldLoss)
        {
            m_heldLoss = true;
            dropHeld();
        }
        throw;
    }
    catch (...)
    {
        m_lostHand = false;
        throw;
    }
}

ImportWriter::lost_hand_e HandHistoryDatabaseImport::lostHand() const
{
    if (!m_lostHand)
        return lostNone;
    // The batch left unanswered may be an earlier hand's.
    for (const copy_info& info : m_unanswered.hands)
        if (!info.skip && isHeld(info))
            return lostUnanswered;
    return lostUnstored;
}

bool HandHistoryDatabaseImport::isHeld(const copy_info& info) const
{
    if (!m_lostHand || !m_source)
        return false;
    const HandHistoryDatabase::hand_info& hand = m_source->accessHandInfo();
    return info.hand.site_id == hand.site_id && info.hand.hand_no == storedHandNo(hand.hand_no);
}

void HandHistoryDatabaseImport::pendUnreached(const copy_info& info)
{
    if (m_immediate && !isHeld(info))
        pendError("Hand #" + info.hand.hand_no + ": " + ImportWriter::kUnreached, info.item);
}

int HandHistoryDatabaseImport::writeLostHand(wxString& err)
{
    if (!m_lostHand || !m_source)
        return resultNothing;
    if (!m_unanswered.hands.empty())
    {
        const HandHistoryDatabase::hand_info& hand = m_source->accessHandInfo();
        const wxString held = wxString::Format("%d:", hand.site_id) + storedHandNo(hand.hand_no);
        std::set<wxString> stored;
        try
        {
            stored = settleUnanswered();
        }
        catch (const ConnectionLostException&)
        {
            throw;
        }
        catch (...)
        {
            m_lostHand = false;
            throw;
        }
        if (stored.count(held))
        {
            // Its COMMIT went through before the server went: counted now.
            m_lostHand = false;
            return resultNothing;
        }
    }
    return writeSourceHand(err);
}

std::set<wxString> HandHistoryDatabaseImport::settleUnanswered()
{
    unanswered_info& unanswered = m_unanswered;
    const std::map<wxString, stored_hand> stored =
        storedHands(unanswered.connection.get(), unanswered.hands, (int)unanswered.hands.size(),
                    tablesPrefix(unanswered.tournament), unanswered.game);
    // A COMMIT that did not wait for the disk and is found stored may not
    // be on disk yet: its hands are kept as if it had been answered, from a
    // session that may already be new (settleKept then asks again).
    kept_info kept;
    if (unanswered.lazy)
        static_cast<batch_place&>(kept) = unanswered;
    std::set<wxString> keys;
    for (copy_info& info : unanswered.hands)
    {
        if (info.skip)
            continue;
        if (stored.count(handKey(info)))
        {
            keys.insert(handKey(info));
            if (unanswered.lazy)
                kept.hands.push_back(info);
            countImported(info);
            if (unanswered.vars)
                unanswered.vars->forgetRegisteredHand(info.hand.hand_no, info.hand.site_id);
        }
        else
        {
            if (unanswered.vars)
                dropHand(unanswered.vars, info, false, wxString());
            if (info.held)
                m_heldLoss = true;
            else
                pendUnreached(info);
        }
    }
    if (!kept.hands.empty())
    {
        m_kept.push_back(std::move(kept));
        m_keptUnsure = true;
    }
    m_unanswered = unanswered_info();
    return keys;
}

int HandHistoryDatabaseImport::processParsed(std::unique_ptr<ImportParsedHand>& given, wxString& err)
{
    if (m_pendingLoss)
        writeWaiting();
    ImportParsedHand* parsed = given.get();
    if (!parsed)
    {
        if (pollDue())
            processConnections();
        return resultNothing;
    }
    // A hand held back (read ahead of the immediate writer): it waits to be
    // written with the hands after it. Should the connection go, it goes
    // with the held ones, its text to be read again.
    if (m_immediate && m_holdBack && !parsed->summary)
    {
        try
        {
            processConnections();
            const int code = holdHand(std::move(given));
            // A hand done with goes back in its place, as to the
            // parse-ahead: the caller frees it where it was made.
            if (!m_spentWaiting.empty())
            {
                given = std::move(m_spentWaiting.back());
                m_spentWaiting.pop_back();
            }
            return code;
        }
        catch (const ConnectionLostException&)
        {
            m_heldLoss = true;
            dropHeld();
            throw;
        }
    }
    processConnections();
    // A hand given while the hands before it were found stored may come
    // unanalysed: analysed here, as the parse-ahead would have, before
    // anything but the look-up of its stored copy reads it.
    if (parsed->hand.analysis_pending && (m_immediate || parsed->summary))
        HandHistoryDatabase::analyseHand(parsed->hand);
    if (parsed->summary)
    {
        // The hands before the summary are written first, as they came.
        writeWaiting();
        int code = process(parsed->tourney, parsed->hand, parsed->text, err);
        if (parsed->hand.hand_no.empty())
            return code;
    }
    if (!m_immediate)
    {
        // The hand waits for the look-up of its stored copy, made for a
        // batch of hands at once; it is written (or counted) in its turn.
        if (!parsed->hand.should_import)
            return resultHudOnly;
        // The hand is taken whole (a hand's texts are not moved but copied),
        // and a hand done with goes back in its place, so that the
        // parse-ahead frees it on the thread that made its blocks: freed
        // here, a hand's many blocks would each take the lock of the
        // parse-ahead's allocator arena from under it.
        m_waiting.push_back(std::move(given));
        if (!m_spentWaiting.empty())
        {
            given = std::move(m_spentWaiting.back());
            m_spentWaiting.pop_back();
        }
        if (m_waiting.size() >= size_t(batchSize))
            writeWaiting();
        return resultImported;
    }
    // The hand's tournament is the one parsed with it, not the hand
    // model's.
    m_parsedTourney = &parsed->tourney;
    int code;
    try
    {
        code = process(parsed->hand, err);
    }
    catch (...)
    {
        m_parsedTourney = nullptr;
        throw;
    }
    m_parsedTourney = nullptr;
    return code;
}

int HandHistoryDatabaseImport::batchIndex(bool holdem, bool tournament, bool observed)
{
    return (holdem ? 0 : 4) + (tournament ? 2 : 0) + (observed ? 1 : 0);
}

bool HandHistoryDatabaseImport::admitted(const HandHistoryDatabase::hand_info& hand, wxString& err,
                                         DatabaseVariables*& vars, int& code)
{
    if (!hand.should_import)
    {
        code = resultHudOnly;
        return false;
    }
    if (!m_mainVars)
    {
        err = "The import has not begun.";
        code = resultError;
        return false;
    }
    vars = m_mainVars;
    if (hand.observed)
    {
        if (!ImportOptions::importObservedHands() && m_immediate)
        {
            code = resultNothing;
            return false;
        }
        vars = m_observedVars;
    }
    code = resultError;
    if (!hand.date.IsValid())
    {
        // Sessions and tournaments are matched by date: a hand without one
        // cannot be placed.
        pendError("Invalid date for hand #" + hand.hand_no);
        return false;
    }
    if (hand.players.getSize() > 10)
    {
        pendError(wxString::Format("Hand #%s has more than 10 players", hand.hand_no));
        return false;
    }
    return true;
}

int HandHistoryDatabaseImport::process(const HandHistoryDatabase::hand_info& hand, wxString& err)
{
    DatabaseVariables* vars = nullptr;
    int code = resultNothing;
    if (!admitted(hand, err, vars, code))
        return code;
    // A stored hand is a duplicate before anything of it is written.
    const std::map<size_t, stored_hand> stored = storedOf({{vars, &hand}});
    if (!stored.empty())
    {
        countStored(vars, hand, stored.begin()->second);
        return resultImported;
    }
    return writeHand(vars, hand, err);
}

int HandHistoryDatabaseImport::writeHand(DatabaseVariables* vars, const HandHistoryDatabase::hand_info& hand,
                                         wxString&)
{
    bool holdem = holdemHand(hand);
    bool tournament = tournamentHand(hand);
    const int writerLosses = vars->writerLosses();
    int limitId = vars->getLimitID(hand.limit, tournament, hand);
    if (limitId < 0)
    {
        pendError("Invalid limit (" + hand.limit + ") for hand #" + hand.hand_no);
        return resultError;
    }
    int tableId = vars->getTableID(hand.table_name, hand);

    // The rows first: a value that its column cannot hold refuses the hand
    // before its tournament and sessions take it in.
    db_ho_hand_summary summary;
    HandPlayerIds players(vars, hand);
    populateStruct(tableId, limitId, 0, hand, summary, vars, players);
    db_ho_hand_player_detail details[10];
    db_ho_hand_player_statistics statistics[10];
    wxString tooLarge = outOfColumnRange(summary);
    for (int i = 0; i < hand.players.getSize(); ++i)
    {
        const HandHistoryDatabase::player_info& player = hand.players.access(i);
        const int playerId = players.alias(i);
        populateStruct(tableId, limitId, playerId, 0, hand, player, details[i], vars);
        populateStruct(tableId, limitId, playerId, players.own(i), 0, hand, player, statistics[i], details[i], vars);
        if (tooLarge.empty())
            tooLarge = outOfColumnRange(statistics[i], tournament, player.name);
        if (tooLarge.empty())
            tooLarge = outOfColumnRange(details[i], player.name);
    }
    if (!tooLarge.empty())
    {
        pendError(tooLarge + " (Hand #" + hand.hand_no + ")");
        return resultError;
    }

    int tourneyId = 0;
    wxString results;
    if (tournament)
    {
        HandHistoryDatabase::tourney_summary_info tourneySummary;
        if (m_parsedTourney)
            tourneySummary = *m_parsedTourney;
        else if (m_source)
            m_source->copyTourneySummaryInfo(tourneySummary);
        wxString error;
        if (!vars->processTourney(hand.tourney_no, &tourneyId, hand, error, tourneySummary, &results))
        {
            pendError(error);
            return resultError;
        }
    }
    m_handId = vars->nextHandId(holdem, tournament);

    bool observed = hand.observed;
    int index = batchIndex(holdem, tournament, observed);
    batch_info& batch = m_batches[index];
    if (batch.count >= batchSize)
        sendBatch(index);

    // Built in its place in the batch: the toolkit's strings copy when moved.
    // (A hand left half built by an exception is dropped here.)
    // A batch handed to a sender leaves an empty vector behind: room for a
    // whole batch is made once, not grown hand by hand (each growth copies
    // every hand built so far).
    if (batch.hands.capacity() < size_t(batchSize))
        batch.hands.reserve(batchSize);
    batch.hands.resize(batch.count);
    batch.hands.emplace_back();
    copy_info& info = batch.hands.back();
    info.id_hand = m_handId;
    info.writerLosses = writerLosses;
    info.item = m_item;
    info.held = m_writingHeld;
    info.hand = keptOfHand(hand);
    info.hand.hand_no = storedHandNo(hand.hand_no);
    info.tournament = tournament;
    info.omaha = !holdem;
    info.statistics.reserve(hand.players.getSize());
    info.details.reserve(hand.players.getSize());
    info.combinations.reserve(hand.players.getSize());
    info.sessions = Array<int>(0, 10);

    summary.id_hand = m_handId;
    summary.id_tourney = tourneyId;

    try
    {
        for (int i = 0; i < hand.players.getSize(); ++i)
        {
            const HandHistoryDatabase::player_info& player = hand.players.access(i);
            int sessionId = tourneyId;
            if (!tournament)
            {
                wxString error;
                int limit = limitId;
                vars->processSession(details[i].id_player, limit, tableId, &sessionId, hand, player, error, 0);
            }
            db_ho_hand_player_detail& detail = details[i];
            detail.id_hand = m_handId;
            db_ho_hand_player_statistics& stats = statistics[i];
            stats.id_session = sessionId;
            stats.id_hand = m_handId;
            info.details.push_back(detail);
            info.statistics.push_back(stats);
            info.sessions.append(sessionId);
            if (!player.card1.empty() && !hand.flop1.empty())
            {
                db_ho_hand_player_combinations combinations;
                populateStruct(tableId, limitId, detail.id_player, sessionId, hand, player, combinations);
                combinations.id_hand = m_handId;
                info.combinations.push_back(combinations);
            }
        }
    }
    catch (...)
    {
        // A connection lost while the sessions were looked up: the players
        // counted so far leave their sessions again, and the half-built hand
        // goes, so that writing it again counts it once.
        const std::exception_ptr failure = std::current_exception();
        try
        {
            if (!tournament)
                for (int i = 0; i < info.sessions.getSize(); ++i)
                    vars->processSessionUndo(info.sessions.access(i), hand, hand.players.access(i));
        }
        catch (const std::exception& e)
        {
            // A session no longer in memory could not be read back: the
            // run is marked, so that the next one rebuilds its sessions.
            logMessage(kLogSource, "A session could not be undone: " + wxString::FromUTF8(e.what()));
            vars->noteUnfinished();
        }
        batch.hands.pop_back();
        std::rethrow_exception(failure);
    }
    info.summary = summary;
    info.results.swap(results);
    if (!hand.raw_text.empty() && (!hand.observed || ImportOptions::importObservedHandsText()))
    {
        info.history = std::to_string(m_handId);
        info.history += '\t';
        vlxAppendUTF8(info.history, hand.raw_text);
        info.history += '\n';
    }

    ++batch.count;
    // Registered before it can be sent: its commit takes it out again.
    vars->regHandExists(info.hand.hand_no, hand.site_id);

    if (m_immediate && m_writingHeld)
    {
        // Whether the cache was complete is known before the family's
        // first batch is sent.
        if (!m_slots.empty())
            cacheWasComplete(observed ? m_slots[0].observed : m_slots[0].main, holdem, tournament);
        m_heldFamilies.insert(std::make_tuple(observed, holdem, tournament));
    }
    else if (m_immediate)
    {
        int slotIndex = findEmptyConnection(false);
        if (slotIndex >= 0)
        {
            dbconn& slot = m_slots[slotIndex];
            slot.active = observed ? slot.observed : slot.main;
            // The writer's first connection stays with it to its end, so that
            // the hands committed there can be followed to the disk.
            slot.lazy = slotIndex == 0 && dynamic_cast<PostgresConnection*>(slot.active.get());
            const bool complete = cacheWasComplete(slot.active, holdem, tournament);
            copyInfo(slot, vars, batch.hands, batch.count, tablesGame(holdem));
            // Committed or refused: its outcome is pending, whatever follows.
            m_lostHand = false;
            // Hands the server may have lost are stored again before the
            // cache is brought up to date.
            if (m_keptUnsure)
                settleKept();
            else if (m_kept.size() > size_t(keptMost))
                makeKeptDurable();
            afterImmediateWrite(vars, slot.active, holdem, tournament, complete);
        }
        else
            sendBatch(index);
    }

    noteSeen(hand, holdem, tournament);
    return resultImported;
}

bool HandHistoryDatabaseImport::cacheWasComplete(const SmartPointer<Connection>& connection, bool holdem,
                                                 bool tournament)
{
    const wxString game = holdem ? "Holdem" : "Omaha";
    const wxString database = connection->getDatabaseName();
    bool complete = false;
    bool known = false;
    for (int i = 0; i < m_cacheStates.getSize(); ++i)
    {
        const cache_comp_info& state = m_cacheStates.access(i);
        if (state.database == database && state.game == game && state.tournament == tournament)
        {
            complete = state.complete;
            known = true;
            break;
        }
    }
    if (!known)
    {
        cache_comp_info state;
        state.database = database;
        state.game = game;
        state.tournament = tournament;
        state.complete = complete = StatManager::inst()->cacheComplete(connection, game, tournament);
        m_cacheStates.append(state);
    }
    return complete;
}

void HandHistoryDatabaseImport::afterImmediateWrite(DatabaseVariables* vars, const SmartPointer<Connection>& connection,
                                                    bool holdem, bool tournament, bool cacheComplete)
{
    wxString error;
    vars->flushSessions(error);
    if (pendingDuplicates() == 0)
    {
        vars->handleAutoRate(holdem, !holdem);
        if (cacheComplete)
        {
            // The HUD waits for the cache, whose commit need not wait for the
            // disk: its progress row goes back with what a failing server
            // loses, and the hands are kept until on disk (m_kept).
            wxString cacheError;
            StatManager::inst()->cacheUpdate(connection, holdem ? "Holdem" : "Omaha", tournament, true, cacheError,
                                             true);
        }
    }
}

int HandHistoryDatabaseImport::holdHand(const HandHistoryDatabase::hand_info& hand)
{
    if (!hand.should_import)
        return resultHudOnly;
    // A copy waits with its tournament as the hand model holds it now.
    auto held = std::make_unique<ImportParsedHand>();
    held->hand = hand;
    if (tournamentHand(hand) && m_source)
        m_source->copyTourneySummaryInfo(held->tourney);
    return holdHand(std::move(held));
}

int HandHistoryDatabaseImport::holdHand(std::unique_ptr<ImportParsedHand> held)
{
    if (!held->hand.should_import)
        return resultHudOnly;
    widenForHeld();
    // Its checks and its look-up come with the others' (writeWaiting).
    m_waiting.push_back(std::move(held));
    // The hands a batch is done with are kept to go back one by one (see
    // processParsed); those no call took back go with the next batch.
    if (m_waiting.size() >= size_t(batchSize))
        writingHeld([this] { writeWaiting(); });
    return resultImported;
}

void HandHistoryDatabaseImport::writingHeld(const std::function<void()>& write)
{
    m_writingHeld = true;
    try
    {
        write();
    }
    catch (const ConnectionLostException&)
    {
        m_writingHeld = false;
        m_heldLoss = true;
        dropHeld();
        throw;
    }
    catch (...)
    {
        m_writingHeld = false;
        throw;
    }
    m_writingHeld = false;
}

void HandHistoryDatabaseImport::writeHeld()
{
    bool held = !m_waiting.empty();
    for (const batch_info& batch : m_batches)
        held = held || batch.count > 0;
    if (!m_immediate || !held)
        return;
    writingHeld([this] {
        writeWaiting();
        m_spentWaiting.clear();
        for (int index = 0; index < batchCount; ++index)
            if (m_batches[index].count > 0)
                sendBatch(index);
        // Every held hand is sent: the wait for their batches is the
        // writer's own.
        m_writingHeld = false;
        findEmptyConnection(true);
    });
    narrowAfterHeld();
    std::set<std::tuple<bool, bool, bool>> families;
    families.swap(m_heldFamilies);
    for (const auto& family : families)
    {
        const bool observed = std::get<0>(family);
        DatabaseVariables* vars = observed ? m_observedVars : m_mainVars;
        if (!vars || m_slots.empty())
            continue;
        const SmartPointer<Connection>& connection = observed ? m_slots[0].observed : m_slots[0].main;
        afterImmediateWrite(vars, connection, std::get<1>(family), std::get<2>(family),
                            cacheWasComplete(connection, std::get<1>(family), std::get<2>(family)));
    }
}

void HandHistoryDatabaseImport::widenForHeld()
{
    if (!m_immediate || m_slots.size() != 1)
        return;
    ConnectionManager* pool = ConnectionManager::inst();
    const bool sameDatabase = m_observedDatabase == m_mainDatabase;
    while (m_slots.size() < size_t(heldSlots))
    {
        // Connections of its own (not shared), and only real ones: a pool
        // that has none to spare leaves the writer as it is.
        wxString err;
        dbconn slot;
        slot.main = pool->getConnection(m_mainDatabase, err, false);
        if (slot.main.isNull() || !dynamic_cast<PostgresConnection*>(slot.main.get()))
            break;
        slot.observed = sameDatabase ? slot.main : pool->getConnection(m_observedDatabase, err, false);
        if (slot.observed.isNull() || !dynamic_cast<PostgresConnection*>(slot.observed.get()))
            break;
        slot.active = slot.main;
        slot.sender = std::make_shared<Sender>(m_doorbell);
        m_slots.push_back(std::move(slot));
    }
}

void HandHistoryDatabaseImport::narrowAfterHeld()
{
    while (m_slots.size() > 1 && !m_slots.back().busy && m_slots.back().batch.empty())
        m_slots.pop_back();
}

void HandHistoryDatabaseImport::dropHeld()
{
    m_waiting.clear();
    m_heldFamilies.clear();
    for (int index = 0; index < batchCount; ++index)
    {
        batch_info& batch = m_batches[index];
        DatabaseVariables* vars = index % 2 ? m_observedVars : m_mainVars;
        for (int i = 0; i < batch.count; ++i)
            if (vars)
            {
                dropHand(vars, batch.hands[i], false, wxString());
                vars->forgetRegisteredHand(batch.hands[i].hand.hand_no, batch.hands[i].hand.site_id);
            }
        batch.hands.clear();
        batch.count = 0;
    }
}

bool HandHistoryDatabaseImport::takeHeldLoss()
{
    const bool lost = m_heldLoss;
    m_heldLoss = false;
    // The text is read again: what is still held comes again with it.
    if (lost)
        dropHeld();
    return lost;
}

bool HandHistoryDatabaseImport::resultHand(wxString& handNo, wxString& table) const
{
    if (!m_resultKnown)
        return false;
    handNo = m_resultHand.first;
    table = m_resultHand.second;
    return true;
}

void HandHistoryDatabaseImport::countImported(const copy_info& info)
{
    pending_results& pending = pendingOf(info.item);
    ++pending.imported;
    pending.importedHands.emplace_back(info.hand.hand_no, info.hand.table_name);
}

void HandHistoryDatabaseImport::countDuplicate(int item, const wxString& handNo, const wxString& table)
{
    pending_results& pending = pendingOf(item);
    ++pending.duplicates;
    pending.duplicateHands.emplace_back(handNo, table);
}

void HandHistoryDatabaseImport::noteSeen(const HandHistoryDatabase::hand_info& hand, bool holdem, bool tournament)
{
    if (holdem)
        m_holdemSeen = true;
    else
        m_omahaSeen = true;
    if (tournament)
        noteTourney(hand.site_id, hand.tourney_no, hand.game);
}

void HandHistoryDatabaseImport::noteTourney(int siteId, const wxString& tourneyNo, const wxString& game)
{
    const bool retype = m_mainVars && m_mainVars->takeRetype(tourneyNo, game, siteId);
    for (auto& noted : m_tournies)
    {
        tourney_info& t = noted.second;
        if (noted.first == m_item && t.site_id == siteId && t.tourney_no == tourneyNo && t.game.IsSameAs(game, false))
        {
            t.retype = t.retype || retype;
            return;
        }
    }
    tourney_info t;
    t.site_id = siteId;
    t.tourney_no = tourneyNo;
    t.game = game;
    t.retype = retype;
    m_tournies.emplace_back(m_item, t);
}

bool HandHistoryDatabaseImport::sendBatch(int index)
{
    batch_info& batch = m_batches[index];
    int slotIndex = findEmptyConnection(false);
    if (slotIndex < 0)
    {
        // No connection came free: the hands of the batch fail.
        DatabaseVariables* vars = index % 2 ? m_observedVars : m_mainVars;
        for (int i = 0; i < batch.count; ++i)
            dropHand(vars, batch.hands[i], false, "The database did not accept the hand in time.");
        for (int i = 0; i < batch.count; ++i)
            pendError("Hand #" + batch.hands[i].hand.hand_no + ": " + batch.hands[i].error, batch.hands[i].item);
        batch.hands.clear();
        batch.count = 0;
        return false;
    }
    dbconn& slot = m_slots[slotIndex];
    bool observed = index % 2 == 1;
    slot.active = observed ? slot.observed : slot.main;
    slot.lazy = false;
    copyInfo(slot, observed ? m_observedVars : m_mainVars, batch.hands, batch.count, tablesGame(index < 4));
    return true;
}

void HandHistoryDatabaseImport::pendError(const wxString& text, int item)
{
    pendingOf(item).errors.append(text);
}

HandHistoryDatabaseImport::pending_results& HandHistoryDatabaseImport::pendingOf(int item)
{
    return m_pending[item < 0 ? m_item : item];
}

int HandHistoryDatabaseImport::pendingDuplicates() const
{
    int duplicates = 0;
    for (const auto& pending : m_pending)
        duplicates += pending.second.duplicates;
    return duplicates;
}

void HandHistoryDatabaseImport::dropHand(DatabaseVariables* vars, copy_info& info, bool duplicate, const wxString& error)
{
    info.skip = true;
    info.duplicate = duplicate;
    info.error = error;
    if (info.tournament)
        return;
    for (int i = 0; i < info.hand.players.getSize() && i < info.sessions.getSize(); ++i)
        vars->processSessionUndo(info.sessions.access(i), info.hand, info.hand.players.access(i));
}

std::map<wxString, HandHistoryDatabaseImport::stored_hand> HandHistoryDatabaseImport::storedHands(
    Connection* connection, const std::vector<copy_info>& batch, int count, const wxString& prefix,
    const wxString& game)
{
    std::map<wxString, stored_hand> found;
    std::map<int, std::vector<wxString>> numbers;
    std::map<int, std::set<wxString>> counted;
    for (int i = 0; i < count; ++i)
    {
        const copy_info& info = batch[i];
        if (info.skip || !digitsOnly(info.hand.hand_no))
            continue;
        numbers[info.hand.site_id].push_back(info.hand.hand_no);
        counted[info.hand.site_id].insert(info.hand.hand_no);
    }
    for (const auto& site : numbers)
        for (const auto& copy : storedCopies(connection, site.first, prefix, game, site.second, counted[site.first]))
            found[wxString::Format("%d:", site.first) + copy.first] = copy.second;
    return found;
}

std::map<wxString, HandHistoryDatabaseImport::stored_hand> HandHistoryDatabaseImport::storedCopies(
    Connection* connection, int site, const wxString& prefix, const wxString& game,
    const std::vector<wxString>& numbers, const std::set<wxString>& counted)
{
    std::map<wxString, stored_hand> found;
    wxString list, flags;
    for (const wxString& number : numbers)
    {
        if (!digitsOnly(number))
            continue;
        // Characters, not literals: a literal appended is converted anew.
        if (!list.empty())
        {
            list += L',';
            flags += L',';
        }
        list += number;
        flags += counted.count(number) ? L't' : L'f';
    }
    if (list.empty())
        return found;
    // Each number is looked for in the unique index by itself: the lateral
    // look-up, kept from being flattened into a join (OFFSET 0), is a
    // nested loop of index probes whatever the statistics say, so that the
    // tables a first import filled and autovacuum has not analysed yet get
    // no hash join over all their rows. The player rows are read only for
    // the stored hands whose hole cards are asked for, each hand's by its
    // index; a hand has ten players at most, and the limit tells the planner
    // so (tables without statistics would otherwise be priced high enough
    // to have the statement compiled at each look-up).
    wxString error;
    SmartPointer<ResultSet> rs = connection->execute(
        wxString::Format("SELECT s.hand_no, s.id_hand, CASE WHEN n.counted THEN (SELECT count(*) FROM (SELECT 1 FROM "
                         "%s%s_hand_player_statistics p WHERE p.id_hand = s.id_hand AND p.id_holecard <> 0 LIMIT 10) "
                         "c) ELSE -1 END FROM unnest('{%s}'::bigint[], '{%s}'::boolean[]) AS n(hand_no, counted) CROSS JOIN "
                         "LATERAL (SELECT hand_no, id_hand FROM %s%s_hand_summary WHERE hand_no = n.hand_no AND "
                         "id_site = %d OFFSET 0) s;",
                         prefix, game, list, flags, prefix, game, site),
        error);
    if (rs.isNull())
        return found;
    while (rs->next())
    {
        stored_hand& stored = found[rs->getBigInt(0)];
        stored.id = rs->getInt(1);
        const int holeCards = rs->getInt(2);
        stored.counted = holeCards >= 0;
        stored.holeCards = stored.counted ? holeCards : 0;
    }
    return found;
}

std::map<size_t, HandHistoryDatabaseImport::stored_hand> HandHistoryDatabaseImport::storedOf(
    const std::vector<std::pair<DatabaseVariables*, const HandHistoryDatabase::hand_info*>>& hands)
{
    // One look-up per database, table family and site.
    struct family
    {
        std::vector<wxString> numbers;
        std::set<wxString> counted;
    };
    std::map<std::tuple<DatabaseVariables*, bool, bool, int>, family> families;
    for (const auto& entry : hands)
    {
        const HandHistoryDatabase::hand_info& hand = *entry.second;
        const wxString number = storedHandNo(hand.hand_no);
        if (!digitsOnly(number))
            continue;
        family& f = families[std::make_tuple(entry.first, holdemHand(hand), tournamentHand(hand), hand.site_id)];
        f.numbers.push_back(number);
        if (!holdemHand(hand))
            continue;
        for (int i = 0; i < hand.players.getSize(); ++i)
            if (!hand.players.access(i).card1.empty())
            {
                f.counted.insert(number);
                break;
            }
    }
    std::map<std::tuple<DatabaseVariables*, bool, bool, int>, std::map<wxString, stored_hand>> stored;
    for (const auto& f : families)
    {
        DatabaseVariables* vars = std::get<0>(f.first);
        auto lookUp = [&]() {
            stored[f.first] =
                storedCopies(vars->lookupConnection(), std::get<3>(f.first), tablesPrefix(std::get<2>(f.first)),
                             tablesGame(std::get<1>(f.first)), f.second.numbers, f.second.counted);
        };
        try
        {
            // The look-up only reads: a connection that a server restart
            // left behind is made again and asked once more, as a batch
            // in flight is sent again.
            try
            {
                lookUp();
            }
            catch (const ConnectionLostException&)
            {
                lookUp();
            }
        }
        catch (const ConnectionLostException& e)
        {
            vars->lookupLost(wxString::FromUTF8(e.what()));
            // The batches the slots committed before the server went are
            // counted before the loss is passed on.
            const std::exception_ptr lost = std::current_exception();
            try
            {
                processConnections();
            }
            catch (const ConnectionLostException&)
            {
            }
            std::rethrow_exception(lost);
        }
    }
    std::map<size_t, stored_hand> found;
    for (size_t i = 0; i < hands.size(); ++i)
    {
        const HandHistoryDatabase::hand_info& hand = *hands[i].second;
        auto copies = stored.find(std::make_tuple(hands[i].first, holdemHand(hand), tournamentHand(hand), hand.site_id));
        if (copies == stored.end())
            continue;
        auto copy = copies->second.find(storedHandNo(hand.hand_no));
        if (copy != copies->second.end())
            found[i] = copy->second;
    }
    return found;
}

void HandHistoryDatabaseImport::countStored(DatabaseVariables* vars, const HandHistoryDatabase::hand_info& hand,
                                            const stored_hand& stored)
{
    countDuplicate(m_item, hand.hand_no, hand.table_name);
    const bool holdem = holdemHand(hand);
    const bool tournament = tournamentHand(hand);
    // The hand's id is used up as by a copy written and refused: the ids of
    // the hands after it do not depend on whether a look-up or the COPY
    // found the stored copy.
    vars->nextHandId(holdem, tournament);
    if (stored.counted)
        completeHoleCards(vars->lookupConnection(), vars, hand, stored, tablesPrefix(tournament), tablesGame(holdem));
    noteSeen(hand, holdem, tournament);
}

void HandHistoryDatabaseImport::writeWaiting()
{
    if (m_pendingLoss)
    {
        std::exception_ptr lost;
        lost.swap(m_pendingLoss);
        std::rethrow_exception(lost);
    }
    if (m_waiting.empty())
        return;
    std::vector<std::unique_ptr<ImportParsedHand>> waiting;
    waiting.swap(m_waiting);
    // The hands' checks first (their failures are told as before), then one
    // look-up for the hands that passed them.
    std::vector<std::pair<DatabaseVariables*, const HandHistoryDatabase::hand_info*>> hands;
    std::vector<size_t> order;
    for (size_t i = 0; i < waiting.size(); ++i)
    {
        DatabaseVariables* vars = nullptr;
        int code = resultNothing;
        wxString err;
        if (!admitted(waiting[i]->hand, err, vars, code))
            continue;
        hands.emplace_back(vars, &waiting[i]->hand);
        order.push_back(i);
    }
    if (hands.empty())
        return;
    // A lost connection ends the run: the hands not written yet are left
    // for the next import, as the hands not parsed yet are.
    const std::map<size_t, stored_hand> stored = storedOf(hands);
    m_findsStored = stored.size() == hands.size();
    for (size_t n = 0; n < hands.size(); ++n)
    {
        auto copy = stored.find(n);
        if (copy != stored.end())
        {
            countStored(hands[n].first, *hands[n].second, copy->second);
            continue;
        }
        ImportParsedHand& hand = *waiting[order[n]];
        // The hand's tournament is the one parsed with it, not the hand
        // model's.
        m_parsedTourney = &hand.tourney;
        wxString err;
        try
        {
            // Left pending only for a hand that was expected stored.
            if (hand.hand.analysis_pending)
                HandHistoryDatabase::analyseHand(hand.hand);
            writeHand(hands[n].first, hand.hand, err);
        }
        catch (const ConnectionLostException&)
        {
            m_parsedTourney = nullptr;
            throw;
        }
        catch (const std::exception& e)
        {
            // The hand's own failure: the others go on.
            m_parsedTourney = nullptr;
            const wxString text = wxString::FromUTF8(e.what());
            pendError("Hand #" + hand.hand.hand_no + ": " + (text.empty() ? wxString("Unknown Exception.") : text));
            continue;
        }
        m_parsedTourney = nullptr;
    }
    // Kept to go back in the records of the next hands (see processParsed).
    if (m_spentWaiting.empty())
        m_spentWaiting.swap(waiting);
}

void HandHistoryDatabaseImport::copyInfo(dbconn& slot, DatabaseVariables* vars, std::vector<copy_info>& batch,
                                         int& count, const wxString& game)
{
    if (count == 0)
        return;

    // A hand that comes twice in one batch is a duplicate of its first copy.
    // Hands are told apart by their site and number, as handKey does.
    auto sameHand = [](const copy_info& info) { return std::make_pair(info.hand.site_id, info.hand.hand_no); };
    std::set<std::pair<int, wxString>> seen;
    for (int i = 0; i < count; ++i) {
        copy_info& info = batch[i];
        if (info.skip)
            continue;
        if (!seen.insert(sameHand(info)).second)
            dropHand(vars, info, true, wxString());
    }
    // A hand that a batch still in flight on another slot holds too waits
    // for that batch's end: its copy then meets the stored one, so the later
    // copy is always the duplicate (two batches racing on the unique index
    // could store either).
    bool shared = false;
    for (const dbconn& other : m_slots) {
        if (&other == &slot || !other.busy)
            continue;
        for (const copy_info& info : other.batch)
            if (!info.skip && seen.count(sameHand(info))) {
                shared = true;
                break;
            }
        if (shared)
            break;
    }
    if (shared)
        findEmptyConnection(true);

    // The batch goes to the slot (by swap when it is whole), reported when
    // its sender has ended it.
    if ((int)batch.size() == count)
        slot.batch.swap(batch);
    else
        slot.batch.assign(batch.begin(), batch.begin() + count);
    count = 0;
    batch.clear();
    slot.batchVars = vars;
    slot.game = game;
    slot.tournament = slot.batch[0].tournament;
    slot.checkedStored = false;
    slot.idRetries = 0;
    sendSlot(slot);
    // A hand written at once is waited for; held hands are written while
    // the next ones are read.
    if (m_immediate && !m_writingHeld)
        findEmptyConnection(true);
}

void HandHistoryDatabaseImport::sendSlot(dbconn& slot)
{
    std::vector<copy_info>& batch = slot.batch;
    DatabaseVariables* vars = slot.batchVars;
    const bool tournament = slot.tournament;
    // The session of each statistics row of the hands still in the batch,
    // as it stands now (a session may have been merged into another since).
    std::vector<int> sessions;
    int live = 0;
    for (const copy_info& info : batch) {
        if (info.skip)
            continue;
        ++live;
        for (int n = 0; n < info.sessions.getSize(); ++n) {
            int id = info.sessions.access(n);
            if (!tournament)
                id = vars->checkSessionUpdate(id, info.hand.game);
            sessions.push_back(id);
        }
    }
    if (live == 0) {
        // Nothing to send: every hand of the batch is a duplicate or failed.
        std::vector<copy_info> ended;
        ended.swap(batch);
        slot.batchVars = nullptr;
        reportDropped(ended, (int)ended.size());
        return;
    }
    // The sender writes the rows' COPY text on its own thread from the
    // slot's batch, which stays as it is until the sender has ended.
    const std::vector<copy_info>* hands = &batch;
    const wxString family = tablesPrefix(tournament) + slot.game;
    Sender::Build build = [hands, sessions = std::move(sessions), family, tournament, binary = m_binaryRows] {
        return batchStatements(*hands, sessions, family, tournament, binary);
    };
    // The rows the hands point at (players, tables, limits and blind levels,
    // their tournaments) go through the writer's queue: the batch commits
    // only after the writer has sent every statement queued before it.
    int losses = 0;
    bool first = true;
    for (const copy_info& info : batch)
        if (!info.skip && (first || info.writerLosses < losses)) {
            losses = info.writerLosses;
            first = false;
        }
    const long long mark = vars ? vars->writerMark() : 0;
    Sender::Before before;
    if (vars)
        before = [vars, mark, losses](wxString& again) {
            if (!vars->waitForWriter(mark, losses))
                return false;
            // The new lookup rows the writer committed without waiting for
            // the disk are stored again where a failed server lost them.
            again = vars->lazyRowsUpTo(mark);
            return true;
        };
    slot.writerMark = mark;
    // The manual writer's batch commits without waiting for the disk and is
    // parked, unless enough are parked already.
    slot.parks = !m_immediate && dynamic_cast<PostgresConnection*>(slot.active.get());
    slot.durable = m_parked.size() >= size_t(parkedMost);
    slot.sessionsAtSend.clear();
    if (slot.parks)
        for (const dbconn& each : m_slots)
            for (const SmartPointer<Connection>& connection : {each.main, each.observed}) {
                PostgresConnection* pg = dynamic_cast<PostgresConnection*>(connection.get());
                slot.sessionsAtSend.push_back(pg ? pg->sessionNumber() : -1);
            }
    slot.busy = true;
    slot.sender->submit(slot.active.get(), std::move(build), std::move(before),
                        slot.lazy || (slot.parks && !slot.durable), slot.lazy || slot.parks);
}

void HandHistoryDatabaseImport::reportDropped(const std::vector<copy_info>& batch, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const copy_info& info = batch[i];
        if (!info.skip || info.resent)
            continue;
        if (info.duplicate)
            countDuplicate(info.item, info.hand.hand_no, info.hand.table_name);
        else
            pendError("Hand #" + info.hand.hand_no + ": " + info.error, info.item);
    }
}

void HandHistoryDatabaseImport::resendAlone(dbconn& slot, DatabaseVariables* vars, std::vector<copy_info>& batch,
                                            int count, const wxString& game)
{
    logMessage(kLogSource, "A batch failed and is sent again hand by hand.");
    for (int i = 0; i < count; ++i)
    {
        copy_info& info = batch[i];
        if (info.skip)
            continue;
        std::vector<copy_info> single(1, info);
        info.skip = true;
        info.resent = true;
        int one = 1;
        findEmptyConnection(true);
        copyInfo(slot, vars, single, one, game);
    }
    findEmptyConnection(true);
    reportDropped(batch, count);
}

void HandHistoryDatabaseImport::completeHoleCards(Connection* connection, DatabaseVariables* vars,
                                                  const HandHistoryDatabase::hand_info& hand,
                                                  const stored_hand& storedHand, const wxString& prefix,
                                                  const wxString& game)
{
    // Omaha rows hold four-card values, which this completion does not
    // rebuild: it is done for Hold'em only.
    if (game != L"holdem" || !digitsOnly(storedHandNo(hand.hand_no)))
        return;
    wxString error;
    const int storedId = storedHand.id;
    const int known = storedHand.holeCards;
    // Only cards that name a pair are counted and written: a copy whose
    // player shows one card only (or cards no pair index names) would write
    // the same 0 again at every import of it.
    auto pairOf = [](const HandHistoryDatabase::player_info& p) {
        return p.card1.empty() ? 0 : LookupManager::getCardPairIndex(p.card1, p.card2);
    };
    // Nearly always the stored copy holds every card shown: that is told
    // without naming the pairs.
    int shown = 0;
    for (int i = 0; i < hand.players.getSize(); ++i)
        if (!hand.players.access(i).card1.empty())
            ++shown;
    if (known >= shown)
        return;
    shown = 0;
    for (int i = 0; i < hand.players.getSize(); ++i)
        if (pairOf(hand.players.access(i)) != 0)
            ++shown;
    if (known >= shown)
        return;
    SmartPointer<ResultSet> rs = connection->execute(
        wxString::Format("SELECT id_holecard, id_player FROM %s%s_hand_player_statistics WHERE id_hand=%d;", prefix,
                         game, storedId),
        error);
    if (rs.isNull())
        return;
    wxString statements;
    while (rs->next())
    {
        if (rs->getInt(0) != 0)
            continue;
        int storedPlayer = rs->getInt(1);
        for (int i = 0; i < hand.players.getSize(); ++i)
        {
            const HandHistoryDatabase::player_info& p = hand.players.access(i);
            if (pairOf(p) == 0 || vars->getPlayerID(p.name, hand.site_id, true, false) != storedPlayer)
                continue;
            statements += wxString::Format("UPDATE %s%s_hand_player_statistics SET id_holecard=%d WHERE id_hand=%d AND "
                                           "id_player=%d;",
                                           prefix, game, LookupManager::getCardPairIndex(p.card1, p.card2), storedId,
                                           storedPlayer);
            statements += wxString::Format("UPDATE %s%s_hand_player_detail SET holecard_1=%d, holecard_2=%d WHERE "
                                           "id_hand=%d AND id_player=%d;",
                                           prefix, game, LookupManager::getCardIndex(p.card1),
                                           LookupManager::getCardIndex(p.card2), storedId, storedPlayer);
        }
    }
    if (statements.empty())
        return;
    // No transaction is open here: the look-up's connection runs none, and
    // a failed batch's was rolled back before its stored hands were looked up.
    wxString text = connection->begin() + statements + connection->commit();
    if (connection->execute(text, error).isNull())
        rollbackQuietly(connection);
}

void HandHistoryDatabaseImport::finishSlot(dbconn& slot, const wxString& error)
{
    std::vector<copy_info> batch;
    batch.swap(slot.batch);
    DatabaseVariables* vars = slot.batchVars;
    slot.batchVars = nullptr;
    if (batch.empty())
        return;
    int live = 0;
    for (const copy_info& info : batch)
        if (!info.skip)
            ++live;
    if (!error.empty() && live > 1)
    {
        // One of the hands broke the transaction: each is sent again on its
        // own, so that the others are stored.
        logMessage(kLogSource, "Batch failed: " + error);
        resendAlone(slot, vars, batch, (int)batch.size(), tablesGame(holdemHand(batch[0].hand)));
        return;
    }
    reportDropped(batch, (int)batch.size());
    for (copy_info& info : batch)
    {
        if (info.skip)
            continue;
        if (error.empty())
        {
            if (!info.again)
                countImported(info);
            if (vars)
                vars->forgetRegisteredHand(info.hand.hand_no, info.hand.site_id);
        }
        else
        {
            dropHand(vars, info, false, error);
            pendError("Hand #" + info.hand.hand_no + ": " + error, info.item);
        }
    }
}

void HandHistoryDatabaseImport::committedSlot(dbconn& slot, const wal_point& point)
{
    if (slot.parks)
        releaseParked(slot, point);
    if (slot.lazy)
        keepCommitted(slot, point);
    else if (slot.parks && !slot.durable)
    {
        parkCommitted(slot, point);
        return;
    }
    else if (slot.batchVars)
    {
        // Its COMMIT waited for the disk, after every row the writer had
        // sent before the batch: those rows are on disk with it.
        slot.batchVars->lazyRowsDurable(slot.writerMark);
    }
    finishSlot(slot, wxString());
}

size_t HandHistoryDatabaseImport::sessionIndex(const dbconn& slot, bool observed) const
{
    return size_t(&slot - m_slots.data()) * 2 + (observed ? 1 : 0);
}

void HandHistoryDatabaseImport::parkCommitted(dbconn& slot, const wal_point& point)
{
    std::vector<copy_info> batch;
    batch.swap(slot.batch);
    DatabaseVariables* vars = slot.batchVars;
    slot.batchVars = nullptr;
    // The hands left out are told now: nothing of them is stored.
    reportDropped(batch, (int)batch.size());
    parked_info parked;
    parked.vars = vars;
    parked.writerMark = slot.writerMark;
    parked.point = point;
    parked.game = slot.game;
    parked.tournament = slot.tournament;
    parked.sessions = slot.sessionsAtSend;
    // The session its COMMIT ran on vouches for it too (the batch may have
    // been sent again on a new session before its COMMIT).
    const size_t own = sessionIndex(slot, slot.active.get() != slot.main.get());
    if (own < parked.sessions.size())
        parked.sessions[own] = point.session;
    for (const copy_info& info : batch)
    {
        if (info.skip)
            continue;
        parked.hands.push_back({info.item, info.hand.site_id, info.hand.hand_no, info.hand.table_name});
        // Committed: the database's look-ups find it from now on.
        if (vars)
            vars->forgetRegisteredHand(info.hand.hand_no, info.hand.site_id);
    }
    if (parked.hands.empty())
        return;
    m_parked.push_back(std::move(parked));
    noteParkedItem();
}

void HandHistoryDatabaseImport::releaseParked(const dbconn& slot, const wal_point& point)
{
    if (m_parked.empty() || point.flushed < 0)
        return;
    const size_t index = sessionIndex(slot, slot.active.get() != slot.main.get());
    bool told = false;
    for (auto it = m_parked.begin(); it != m_parked.end();)
    {
        if (it->vouchedBy(slot.batchVars, index, point.session) && it->point.lsn >= 0 && point.flushed >= it->point.lsn)
        {
            tellParked(*it);
            it = m_parked.erase(it);
            told = true;
            continue;
        }
        ++it;
    }
    if (told)
        noteParkedItem();
}

void HandHistoryDatabaseImport::tellParked(parked_info& parked)
{
    // The lookup rows sent before it are on disk with it.
    if (parked.vars)
        parked.vars->lazyRowsDurable(parked.writerMark);
    for (parked_info::told& hand : parked.hands)
    {
        pending_results& pending = pendingOf(hand.item);
        ++pending.imported;
        pending.importedHands.emplace_back(std::move(hand.handNo), std::move(hand.table));
    }
}

void HandHistoryDatabaseImport::noteParkedItem()
{
    m_parkedItem = INT_MAX;
    for (const parked_info& parked : m_parked)
        for (const parked_info::told& hand : parked.hands)
            m_parkedItem = std::min(m_parkedItem, hand.item);
}

void HandHistoryDatabaseImport::settleParked()
{
    std::exception_ptr lost;
    for (size_t s = 0; s < m_slots.size() && !m_parked.empty(); ++s)
    {
        const dbconn& slot = m_slots[s];
        if (slot.busy)
            continue;
        for (const bool observed : {false, true})
        {
            const SmartPointer<Connection>& connection = observed ? slot.observed : slot.main;
            if (m_parked.empty() || (observed && connection.get() == slot.main.get()))
                break;
            PostgresConnection* pg = dynamic_cast<PostgresConnection*>(connection.get());
            DatabaseVariables* vars = observed ? m_observedVars : m_mainVars;
            const size_t index = sessionIndex(slot, observed);
            const long long session = pg ? pg->sessionNumber() : -1;
            if (!pg || std::none_of(m_parked.begin(), m_parked.end(), [&](const parked_info& parked) {
                    return parked.vouchedBy(vars, index, session);
                }))
                continue;
            try
            {
                wxString error;
                if (connection->execute(kDurableMark, error).isNull())
                {
                    logMessage(kLogSource, "The batches committed without waiting for the disk could not be carried "
                                           "there: " + error);
                    rollbackQuietly(connection.get());
                    continue;
                }
            }
            catch (const ConnectionLostException&)
            {
                if (!lost)
                    lost = std::current_exception();
                continue;
            }
            if (pg->sessionNumber() != session)
                continue;
            // Every commit the server made before the mark is on disk with it.
            for (auto it = m_parked.begin(); it != m_parked.end();)
            {
                if (it->vouchedBy(vars, index, session))
                {
                    tellParked(*it);
                    it = m_parked.erase(it);
                }
                else
                    ++it;
            }
        }
    }
    for (auto it = m_parked.begin(); it != m_parked.end();)
    {
        bool settled = false;
        try
        {
            settled = lookUpParked(*it);
        }
        catch (const ConnectionLostException&)
        {
            if (!lost)
                lost = std::current_exception();
        }
        it = settled ? m_parked.erase(it) : it + 1;
    }
    // What could not be looked up may be stored or not: in doubt, as a
    // COMMIT left unanswered, its files kept for the next import.
    for (const parked_info& parked : m_parked)
    {
        m_inDoubt += (int)parked.hands.size();
        for (const parked_info::told& hand : parked.hands)
            m_itemLosses.insert(hand.item);
        if (parked.vars)
            parked.vars->noteUnfinished();
    }
    m_parked.clear();
    noteParkedItem();
    if (lost)
        std::rethrow_exception(lost);
}

bool HandHistoryDatabaseImport::lookUpParked(parked_info& parked)
{
    SmartPointer<Connection> connection;
    for (const dbconn& slot : m_slots)
        if (!slot.busy && connection.isNull())
            connection = parked.vars == m_mainVars ? slot.main : slot.observed;
    PostgresConnection* pg = dynamic_cast<PostgresConnection*>(connection.get());
    if (!pg)
        return false;
    std::map<int, std::vector<wxString>> numbers;
    for (const parked_info::told& hand : parked.hands)
        if (digitsOnly(hand.handNo))
            numbers[hand.site].push_back(hand.handNo);
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        // The look-up and the mark in one unbroken session: the hands it
        // finds were committed on the server the mark carried to disk.
        const long long session = pg->sessionNumber();
        std::set<wxString> found;
        for (const auto& site : numbers)
            for (const auto& copy : storedCopies(connection.get(), site.first, tablesPrefix(parked.tournament),
                                                 parked.game, site.second, std::set<wxString>()))
                found.insert(wxString::Format("%d:", site.first) + copy.first);
        wxString error;
        const bool marked = !connection->execute(kDurableMark, error).isNull();
        if (!marked)
            rollbackQuietly(connection.get());
        if (!marked || pg->sessionNumber() != session)
            continue;
        parked_info told;
        told.writerMark = parked.writerMark;
        int missing = 0;
        for (parked_info::told& hand : parked.hands)
        {
            if (found.count(wxString::Format("%d:", hand.site) + hand.handNo))
                told.hands.push_back(std::move(hand));
            else
            {
                m_itemLosses.insert(hand.item);
                ++missing;
            }
        }
        if (missing > 0)
        {
            logMessage(kLogSource, wxString::Format("The server lost %d hands committed without waiting for the "
                                                    "disk: their files are left for the next import.",
                                                    missing));
            // The next run rebuilds the sessions that counted them.
            if (parked.vars)
                parked.vars->noteUnfinished();
        }
        else
        {
            // The batch is on disk, and with it the lookup rows sent before it
            // (those the server lost are sent again with the next batches).
            told.vars = parked.vars;
        }
        tellParked(told);
        return true;
    }
    return false;
}

HandHistoryDatabaseImport::batch_place HandHistoryDatabaseImport::placeOf(const dbconn& slot)
{
    batch_place place;
    place.vars = slot.batchVars;
    place.connection = slot.active;
    place.game = slot.game;
    place.tournament = slot.tournament;
    return place;
}

void HandHistoryDatabaseImport::keepCommitted(dbconn& slot, const wal_point& point)
{
    // The batches kept before, on the same connection: on disk once the
    // server has written its log past their commits in the same session.
    for (auto it = m_kept.begin(); it != m_kept.end();)
    {
        if (it->connection.get() != slot.active.get())
        {
            ++it;
            continue;
        }
        if (it->point.session != point.session)
            m_keptUnsure = true;
        else if (it->point.lsn >= 0 && point.flushed >= it->point.lsn)
        {
            // The lookup rows sent before it are on disk with it.
            if (it->vars)
                it->vars->lazyRowsDurable(it->writerMark);
            it = m_kept.erase(it);
            continue;
        }
        ++it;
    }
    kept_info kept;
    for (const copy_info& info : slot.batch)
        if (!info.skip)
            kept.hands.push_back(info);
    if (kept.hands.empty())
        return;
    for (copy_info& info : kept.hands)
        info.again = false;
    static_cast<batch_place&>(kept) = placeOf(slot);
    kept.writerMark = slot.writerMark;
    kept.point = point;
    m_kept.push_back(std::move(kept));
}

void HandHistoryDatabaseImport::settleKept()
{
    m_keptUnsure = false;
    std::deque<kept_info> unsure;
    for (auto it = m_kept.begin(); it != m_kept.end();)
    {
        PostgresConnection* pg = dynamic_cast<PostgresConnection*>(it->connection.get());
        if (pg && pg->sessionNumber() == it->point.session)
        {
            ++it;
            continue;
        }
        unsure.push_back(std::move(*it));
        it = m_kept.erase(it);
    }
    while (!unsure.empty())
    {
        kept_info& kept = unsure.front();
        // The hands to store again, until the slot has taken them.
        std::vector<copy_info> missing;
        try
        {
            // The look-up and the log's position in one unbroken session:
            // the hands it finds were committed before that position.
            std::map<wxString, stored_hand> stored;
            wal_point point;
            bool unbroken = false;
            for (int attempt = 0; attempt < 3 && !unbroken; ++attempt)
            {
                PostgresConnection* pg = dynamic_cast<PostgresConnection*>(kept.connection.get());
                const long long session = pg ? pg->sessionNumber() : 0;
                stored = storedHands(kept.connection.get(), kept.hands, (int)kept.hands.size(),
                                     tablesPrefix(kept.tournament), kept.game);
                point = walPointAfterCommit(kept.connection.get());
                unbroken = point.session == session;
            }
            if (!unbroken)
                throw ConnectionLostException("Connection Lost to Database: " + kept.connection->getDatabaseName());
            // Whatever the lost session took with it (the sessions' last
            // flushes), the next run rebuilds the sessions from the hands.
            if (kept.vars)
                kept.vars->noteUnfinished();
            kept_info found = kept;
            found.hands.clear();
            found.point = point;
            for (copy_info& info : kept.hands)
                (stored.count(handKey(info)) ? found.hands : missing).push_back(std::move(info));
            if (!found.hands.empty())
                m_kept.push_back(std::move(found));
            if (!missing.empty())
            {
                logMessage(kLogSource, wxString::Format("The server lost %d hands committed without waiting for the "
                                                        "disk: they are stored again.",
                                                        (int)missing.size()));
                for (copy_info& info : missing)
                {
                    info.again = true;
                    renumber(info, kept.vars->nextHandId(!info.omaha, kept.tournament));
                    // The rows it points at went before its first commit; those
                    // the server may have lost with it are sent again with it
                    // (lazyRowsUpTo), so the writer's losses since are not its.
                    info.writerLosses = kept.vars->writerLosses();
                }
                findEmptyConnection(true);
                dbconn& slot = m_slots[0];
                slot.active = kept.connection;
                slot.lazy = true;
                int count = (int)missing.size();
                copyInfo(slot, kept.vars, missing, count, kept.game);
            }
        }
        catch (...)
        {
            if (!missing.empty())
            {
                kept.hands.swap(missing);
                for (copy_info& info : kept.hands)
                    info.again = false;
            }
            for (kept_info& left : unsure)
                if (!left.hands.empty())
                    m_kept.push_back(std::move(left));
            m_keptUnsure = true;
            throw;
        }
        unsure.pop_front();
    }
}

void HandHistoryDatabaseImport::makeKeptDurable()
{
    for (int round = 0; round < 3 && !m_kept.empty(); ++round)
    {
        settleKept();
        std::vector<SmartPointer<Connection>> connections;
        for (const kept_info& kept : m_kept)
            if (std::none_of(connections.begin(), connections.end(),
                             [&kept](const SmartPointer<Connection>& c) { return c.get() == kept.connection.get(); }))
                connections.push_back(kept.connection);
        for (const SmartPointer<Connection>& connection : connections)
        {
            PostgresConnection* pg = dynamic_cast<PostgresConnection*>(connection.get());
            if (!pg)
                continue;
            const long long session = pg->sessionNumber();
            wxString error;
            if (connection->execute(kDurableMark, error).isNull())
            {
                logMessage(kLogSource, "The hands committed without waiting for the disk could not be carried there: " +
                                           error);
                rollbackQuietly(connection.get());
                continue;
            }
            const bool unbroken = pg->sessionNumber() == session;
            for (auto it = m_kept.begin(); it != m_kept.end();)
            {
                if (it->connection.get() != connection.get())
                    ++it;
                else if (unbroken && it->point.session == session)
                {
                    if (it->vars)
                        it->vars->lazyRowsDurable(it->writerMark);
                    it = m_kept.erase(it);
                }
                else
                {
                    m_keptUnsure = true;
                    ++it;
                }
            }
        }
    }
}

void HandHistoryDatabaseImport::endKept()
{
    if (m_kept.empty())
        return;
    try
    {
        makeKeptDurable();
    }
    catch (const std::exception& e)
    {
        logMessage(kLogSource, "The hands committed without waiting for the disk are not known to be there: " +
                                   wxString::FromUTF8(e.what()));
    }
    // Not known to be on disk: the server may come back with them or
    // without them.
    for (const kept_info& kept : m_kept)
    {
        m_inDoubt += (int)kept.hands.size();
        if (kept.vars)
            kept.vars->noteUnfinished();
    }
    m_kept.clear();
    m_keptUnsure = false;
}

void HandHistoryDatabaseImport::processConnections()
{
    // Taken before the slots are looked at: a batch that ends after this
    // look rings again, and the next wait returns at once.
    if (m_doorbell)
        m_ringsSeen = m_doorbell->rings();
    // Every slot is seen before a lost server is passed on, so that the
    // batches other slots committed meanwhile are counted.
    std::exception_ptr lost;
    for (dbconn& slot : m_slots)
    {
        try
        {
            processConnection(slot);
        }
        catch (const ConnectionLostException&)
        {
            if (!lost)
                lost = std::current_exception();
        }
    }
    if (lost)
        std::rethrow_exception(lost);
}

void HandHistoryDatabaseImport::processConnection(dbconn& slot)
{
    if (!slot.busy || !slot.sender->done())
        return;
    const Sender::Outcome outcome = slot.sender->take();
    slot.busy = false;
    if (outcome.ok) {
        committedSlot(slot, outcome.wal);
        return;
    }
    DatabaseVariables* vars = slot.batchVars;
    if (outcome.lost) {
        // A COMMIT the server may have carried out before it went away:
        // whether its hands are stored is not known until the server is
        // back. They are neither counted as stored nor failed, nor sent
        // again (a stored one would come back as a duplicate): they are in
        // doubt. A batch lost before its COMMIT (twice) stored nothing; its
        // hands are left for the next import. Either way the loss goes on
        // to the caller.
        // The immediate writer keeps an unanswered batch, sessions and all,
        // until the database says whether it stored it (writeLostHand).
        if (vars)
            vars->noteUnfinished();
        // Kept hands on their way to be stored again stay kept: whether
        // this try stored them is asked once the database is back.
        kept_info again;
        for (copy_info& info : slot.batch)
            if (!info.skip && info.again) {
                again.hands.push_back(std::move(info));
                again.hands.back().again = false;
                info.skip = true;
                info.resent = true;
            }
        if (!again.hands.empty()) {
            static_cast<batch_place&>(again) = placeOf(slot);
            again.writerMark = slot.writerMark;
            m_kept.push_back(std::move(again));
            m_keptUnsure = true;
        }
        // Hands held back are neither kept nor in doubt: their text is read
        // again, and whether the COMMIT stored them shows there.
        bool held = false;
        for (const copy_info& info : slot.batch)
            held = held || (!info.skip && info.held);
        const bool kept = m_immediate && outcome.atCommit && !held;
        for (copy_info& info : slot.batch)
            if (!info.skip && !kept) {
                if (vars)
                    dropHand(vars, info, false, wxString());
                if (info.held) {
                    m_heldLoss = true;
                    continue;
                }
                m_itemLosses.insert(info.item);
                if (outcome.atCommit)
                    ++m_inDoubt;
                pendUnreached(info);
            }
        if (kept) {
            for (copy_info& info : slot.batch)
                m_unanswered.hands.push_back(std::move(info));
            static_cast<batch_place&>(m_unanswered) = placeOf(slot);
            m_unanswered.lazy = slot.lazy;
        }
        slot.batch.clear();
        slot.batchVars = nullptr;
        std::rethrow_exception(outcome.lost);
    }
    const bool holdem = slot.game == L"holdem";
    const wxString& prefix = tablesPrefix(slot.tournament);
    if (outcome.step == 0 && outcome.duplicate && !slot.checkedStored) {
        // One query names every hand of the batch that is stored already,
        // with its id and how many of its players' hole cards it holds.
        slot.checkedStored = true;
        const std::map<wxString, stored_hand> stored =
            storedHands(slot.active.get(), slot.batch, (int)slot.batch.size(), prefix, slot.game);
        for (copy_info& info : slot.batch) {
            if (info.skip)
                continue;
            auto found = stored.find(handKey(info));
            if (found == stored.end())
                continue;
            if (info.again) {
                // A kept hand that is stored after all keeps its sessions,
                // and was told before.
                info.skip = true;
                info.resent = true;
                continue;
            }
            dropHand(vars, info, true, wxString());
            vars->forgetRegisteredHand(info.hand.hand_no, info.hand.site_id);
            completeHoleCards(slot.active.get(), vars, info.hand, found->second, prefix, slot.game);
        }
        sendSlot(slot);
        return;
    }
    if (outcome.step == 0 && outcome.idConflict && slot.idRetries < 3) {
        // Another writer took these ids: move past its rows and renumber.
        ++slot.idRetries;
        vars->resyncHandId(holdem, slot.tournament);
        for (copy_info& info : slot.batch)
            if (!info.skip)
                renumber(info, vars->nextHandId(holdem, slot.tournament));
        sendSlot(slot);
        return;
    }
    // The rejected row is not named in a language-independent way: a batch
    // of several hands is sent again hand by hand, so that only the bad one
    // fails.
    finishSlot(slot, outcome.error);
}

int HandHistoryDatabaseImport::findEmptyConnection(bool all)
{
    auto start = std::chrono::steady_clock::now();
    for (;;)
    {
        processConnections();
        bool anyBusy = false;
        for (size_t i = 0; i < m_slots.size(); ++i)
        {
            if (!m_slots[i].busy)
            {
                if (!all)
                    return (int)i;
            }
            else
                anyBusy = true;
        }
        if (all && !anyBusy)
            return 0;
        if (m_slots.empty())
            return all ? 0 : -1;
        auto waited = std::chrono::steady_clock::now() - start;
        if (std::chrono::duration_cast<std::chrono::milliseconds>(waited).count() >= g_waitBoundMs)
        {
            // The server does not answer: the running statements are
            // cancelled and their batches fail.
            for (dbconn& slot : m_slots)
            {
                if (!slot.busy)
                    continue;
                slot.active->cancel();
                slot.sender->done(g_waitBoundMs);
                if (!slot.sender->done())
                    continue;
                const Sender::Outcome outcome = slot.sender->take();
                slot.busy = false;
                if (outcome.ok)
                    committedSlot(slot, outcome.wal);
                else
                    finishSlot(slot, "The database did not answer in time.");
            }
            return all ? 0 : -1;
        }
        waitForSender();
    }
}

void HandHistoryDatabaseImport::waitForSender()
{
    if (m_doorbell)
        m_doorbell->wait(m_ringsSeen, 1);
}

void HandHistoryDatabaseImport::comeToRest()
{
    // A slot whose batch is lost or refused comes to rest at once and
    // passes the loss on, the other slots' senders go on to their COMMITs:
    // each loss seen is taken, until no slot is busy (a batch sent again
    // hand by hand makes its slot busy once more). The wait for each is
    // findEmptyConnection's, with its bound.
    for (size_t round = 0; round < 4 * m_slots.size() + 4; ++round)
    {
        try
        {
            findEmptyConnection(true);
        }
        catch (const ConnectionLostException&)
        {
        }
        catch (const std::exception& e)
        {
            logMessage(kLogSource, "A batch could not be taken: " + wxString::FromUTF8(e.what()));
        }
        bool busy = false;
        for (const dbconn& slot : m_slots)
            busy = busy || slot.busy;
        if (!busy)
            break;
    }
    // The batches parked on connections still reachable are told, the
    // others are in doubt.
    try
    {
        settleParked();
    }
    catch (const ConnectionLostException&)
    {
    }
}

bool HandHistoryDatabaseImport::pollDue()
{
    if (++m_pollCalls < pollInterval)
        return false;
    m_pollCalls = 0;
    return true;
}

int HandHistoryDatabaseImport::checkResults(wxString& err)
{
    // Called for every line as well: results already known go out first
    // (after a lost connection the caller still learns every batch that was
    // committed before it); new ones are looked for now and then (isFlushed
    // always looks).
    if (m_pending.empty() && pollDue())
        processConnections();
    // The first item's results first.
    while (!m_pending.empty())
    {
        auto first = m_pending.begin();
        // The items after one whose hands are parked wait for it.
        if (first->first > m_parkedItem)
            break;
        pending_results& pending = first->second;
        m_resultItem = first->first;
        m_resultKnown = false;
        int result = resultNothing;
        if (pending.errors.getSize() > 0)
        {
            err = pending.errors.access(0);
            pending.errors.remove(0);
            result = resultError;
        }
        else if (pending.duplicates > 0)
        {
            --pending.duplicates;
            result = resultDuplicate;
            if (!pending.duplicateHands.empty())
            {
                m_resultHand = std::move(pending.duplicateHands.front());
                pending.duplicateHands.pop_front();
                m_resultKnown = !m_resultHand.first.empty();
            }
        }
        else if (pending.imported > 0)
        {
            --pending.imported;
            result = resultImported;
            if (!pending.importedHands.empty())
            {
                m_resultHand = std::move(pending.importedHands.front());
                pending.importedHands.pop_front();
                m_resultKnown = true;
            }
        }
        else if (pending.summaries > 0)
        {
            --pending.summaries;
            result = resultSummary;
        }
        if (pending.errors.getSize() == 0 && pending.duplicates == 0 && pending.imported == 0 &&
            pending.summaries == 0)
            m_pending.erase(first);
        if (result != resultNothing)
            return result;
    }
    return resultNothing;
}

void HandHistoryDatabaseImport::endItem()
{
    // The item's last hands take their places before its mark is taken. A
    // connection lost meanwhile is passed on by the next call that writes,
    // so that the item is ended (and told as interrupted) first.
    try
    {
        writeWaiting();
    }
    catch (const ConnectionLostException&)
    {
        m_itemLosses.insert(m_item);
        m_pendingLoss = std::current_exception();
    }
    m_itemMarks[m_item] = {m_mainVars ? m_mainVars->writerMark() : 0, m_observedVars ? m_observedVars->writerMark() : 0};
    ++m_item;
}

bool HandHistoryDatabaseImport::itemWritten(int item)
{
    if (item >= m_item || m_itemLosses.count(item) || m_parkedItem <= item)
        return false;
    if (!m_pending.empty() && m_pending.begin()->first <= item)
        return false;
    const auto holds = [item](const copy_info& info) { return info.item <= item; };
    for (const batch_info& batch : m_batches)
        for (int i = 0; i < batch.count; ++i)
            if (holds(batch.hands[i]))
                return false;
    for (const dbconn& slot : m_slots)
        for (const copy_info& info : slot.batch)
            if (holds(info))
                return false;
    for (const copy_info& info : m_unanswered.hands)
        if (holds(info))
            return false;
    // Its rows that went through the writer queues (summaries, tournaments)
    // are sent.
    const auto mark = m_itemMarks.find(item);
    if (mark != m_itemMarks.end())
    {
        if (m_mainVars && !m_mainVars->writerReached(mark->second.first))
            return false;
        if (m_observedVars && m_observedVars != m_mainVars && !m_observedVars->writerReached(mark->second.second))
            return false;
    }
    return true;
}

bool HandHistoryDatabaseImport::isFlushed()
{
    writeWaiting();
    for (int index : {0, 1, 2, 3, 4, 5, 6, 7})
    {
        if (m_batches[index].count > 0)
        {
            sendBatch(index);
            return false;
        }
    }
    // Asked in a loop while the last batches are written: a batch in
    // flight is waited for a moment (the end of any wakes the wait at once).
    for (const dbconn& slot : m_slots)
        if (slot.busy)
        {
            waitForSender();
            break;
        }
    processConnections();
    if (!m_parked.empty() &&
        std::none_of(m_slots.begin(), m_slots.end(), [](const dbconn& slot) { return slot.busy; }))
        settleParked();
    if (!m_pending.empty())
        return false;
    for (const dbconn& slot : m_slots)
        if (slot.busy)
            return false;
    bool mainFlushed = !m_mainVars || m_mainVars->isFlushed();
    bool observedFlushed = !m_observedVars || m_observedVars->isFlushed();
    return mainFlushed && observedFlushed;
}

bool HandHistoryDatabaseImport::processEnd(wxString& err)
{
    // Every batch is sent and every slot comes to rest; results that the
    // caller did not collect stay pending. Hands still waiting for their
    // look-up are written first; with the connection lost they are left
    // for the next import.
    try
    {
        if (m_immediate)
            writeHeld();
        else
            writeWaiting();
    }
    catch (const ConnectionLostException& e)
    {
        m_waiting.clear();
        m_pendingLoss = nullptr;
        logMessage(kLogSource, "Hands left unwritten: " + wxString::FromUTF8(e.what()));
    }
    for (int index = 0; index < batchCount; ++index)
        if (m_batches[index].count > 0)
            sendBatch(index);
    findEmptyConnection(true);
    // The live hands are on disk before the run ends: the caller may then
    // move or delete their file, and the run's sessions count as written.
    endKept();
    try
    {
        settleParked();
    }
    catch (const ConnectionLostException& e)
    {
        logMessage(kLogSource, "Hands committed without waiting for the disk are not known to be there: " +
                                   wxString::FromUTF8(e.what()));
    }
    // A COMMIT never answered stays in doubt: the run ends without knowing.
    for (const copy_info& info : m_unanswered.hands)
        if (!info.skip)
            ++m_inDoubt;
    m_unanswered = unanswered_info();
    m_lostHand = false;
    bool result = true;
    if (!m_immediate)
    {
        if (m_mainVars && !m_mainVars->flushSessions(err))
            result = false;
        if (m_observedVars && m_observedVars != m_mainVars)
        {
            wxString error;
            if (!m_observedVars->flushSessions(error))
            {
                if (result)
                    err = error;
                result = false;
            }
        }
        if (m_mainVars)
            m_mainVars->handleAutoRate(m_holdemSeen, m_omahaSeen);
        if (m_observedVars && m_observedVars != m_mainVars)
            m_observedVars->handleAutoRate(m_holdemSeen, m_omahaSeen);
    }
    wxMilliSleep(1);
    if (m_mainVars)
        DatabaseVariables::release(m_mainVars, this);
    if (m_observedVars)
        DatabaseVariables::release(m_observedVars, this);
    m_mainVars = m_observedVars = nullptr;
    SiteInterfaceManager* sites = SiteInterfaceManager::inst();
    for (int i = 0; i < sites->getInterfaceCount(false); ++i)
        sites->getInterface(i)->importCompleted(m_mainDatabase, m_observedDatabase);
    return m_immediate ? true : result;
}

void HandHistoryDatabaseImport::getTournies(Array<tourney_info>& out)
{
    out = Array<tourney_info>();
    for (const auto& noted : m_tournies)
        out.append(noted.second);
    m_tournies.clear();
}

void HandHistoryDatabaseImport::getItemTournies(int item, Array<tourney_info>& out)
{
    out = Array<tourney_info>();
    std::vector<std::pair<int, tourney_info>> others;
    for (auto& noted : m_tournies)
    {
        if (noted.first == item)
            out.append(noted.second);
        else
            others.push_back(noted);
    }
    m_tournies.swap(others);
}

int HandHistoryDatabaseImport::process(const HandHistoryDatabase::tourney_summary_info& summaryInfo,
                                       const HandHistoryDatabase::hand_info& hand, wxString& text, wxString& err)
{
    if (!m_mainVars)
    {
        err = "The import has not begun.";
        return resultError;
    }
    bool isSummary = (summaryInfo.places.getSize() > 1 && summaryInfo.buyin != 0) || hand.hand_no.empty();
    if (!isSummary)
    {
        wxString prefix = hand.game == L"Holdem" ? L"holdem" : L"omaha";
        if (m_mainVars->handExists(hand.hand_no, hand.site_id, prefix, true))
            return resultNothing;
    }
    wxString stored;
    if (isSummary)
    {
        SiteInterface* site = SiteInterfaceManager::inst()->getInterfaceFromID(hand.site_id);
        if (site && site->saveSummaryText())
        {
            // A large tournament's text runs to megabytes: taken, not copied.
            stored.swap(text);
            if (stored.StartsWith("Vantrel"))
                stored.clear();
        }
    }
    bool unchanged = false;
    if (!m_mainVars->processTourneySummary(summaryInfo, isSummary, stored, err, &unchanged))
    {
        // A summary's failure is its outcome, reported with the results;
        // finish lines of a hand leave the outcome to the hand.
        if (isSummary)
            pendError(err);
        return resultError;
    }
    if (isSummary && unchanged)
    {
        // The same summary again: nothing to store.
        countDuplicate(m_item, wxString(), wxString());
        return resultDuplicate;
    }
    if (isSummary)
    {
        // A summary of a tournament whose hands are stored brings facts the
        // detection after the import reads with them (its entrants, buy-in,
        // finishes): it is detected again, as when the summary came first.
        const wxString game = summaryInfo.game.empty() ? wxString("Holdem") : summaryInfo.game;
        if (m_mainVars->tourneyHasHands(summaryInfo.tourney_no, game, summaryInfo.site_id))
            noteTourney(summaryInfo.site_id, summaryInfo.tourney_no, game);
        ++pendingOf().summaries;
        return resultSummary;
    }
    return resultNothing;
}
