/*
 * Turns the hands in the client's SQLite database into text for the parser, while other files are
 * read as text by the base feeder. loadFile picks the mode by the file's ending. In database mode
 * readMore calls pass, which works on a copy of the database: it selects hands not yet delivered,
 * converts a batch, and adds tournament summaries after the last waiting hand. pendingHands and
 * nextPending carry the remaining hands over to the next call, and m_forceRead asks for that call.
 * Hand ids and tournament results already taken are remembered, so that a changed database yields
 * what is new.
 */
#include "Sites/OnGame/OnGameHandHistoryFeeder.h"

#include "Database/SQLiteConnection.h"
#include "Foundation/DateUtil.h"
#include "Foundation/FileUtil.h"
#include "Foundation/Log.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/TextUtil.h"
#include "Sites/OnGame/OnGameQueries.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <chrono>
#include <ctime>
#include <sys/stat.h>
#include <thread>

namespace {

const wxString kSource = "OnGameHandHistoryFeeder";
// Hands converted in one pass.
const int kBatch = 100;
// Passes in a row that may end early while hands wait before the rest is
// reported as not converted.
const int kRetries = 5;

// Doubles apostrophes, so that a name such as it's becomes 'it''s' and does not end the SQL string
// early. Names and hand ids put into queries go through here.
wxString quoted(const wxString& text)
{
    return "'" + wxReplace(text, "'", "''") + "'";
}

// Drops the error text; a failed query shows as a null result, which callers have to test before
// reading rows.
SmartPointer<ResultSet> run(Connection& db, const wxString& sql)
{
    wxString error;
    return db.execute(sql, error);
}

// Values run from 0 for "2" to 12 for "A", so value 8 with color 2 is "10H". A value outside that
// range gives an empty text, a color outside 0 to 3 a rank without suit.
wxString card(int value, int color)
{
    static const char* const ranks[] = {"2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A"};
    static const char* const suits[] = {"C", "S", "H", "D"};
    if (value < 0 || value > 12)
        return wxString();
    return wxString(ranks[value]) + (color >= 0 && color <= 3 ? suits[color] : "");
}

// One row of the Player table. Amounts are in cents, position counts from 0, and cards stays empty
// unless two cards are known.
struct Player
{
    wxString name;
    int position = 0;
    int cash = 0;
    int betAmount = 0;
    int potShare = 0;
    int netResult = 0;
    wxString cards;
};

} // namespace

OnGameHandHistoryFeeder::OnGameHandHistoryFeeder(bool autoImport) : m_autoImport(autoImport)
{
    // The client's database is never moved away after an import; it is
    // read again by its modification time, not followed by position.
    moveProcessed(false);
    m_followRewrites = false;
}

// The connection is closed before the file goes, since some systems do not delete a file that is
// still open.
OnGameHandHistoryFeeder::~OnGameHandHistoryFeeder()
{
    if (m_copy)
        m_copy->disconnect();
    if (!copyPath.empty() && wxFileExists(copyPath) && !wxRemoveFile(copyPath))
        logMessage(kSource, "Unable to remove temporary db file: " + copyPath);
}

// Writes whole amounts without decimals: 1250 becomes "$12.50" and 1200 "$12".
wxString OnGameHandHistoryFeeder::money(int cents)
{
    return wxReplace(wxFormatMoney(cents / 100.0, 2, false, "$"), ".00", "");
}

// Sets textMode, on which the other overrides depend, before the base opens the file.
bool OnGameHandHistoryFeeder::loadFile(wxString name, bool complete, wxString& err)
{
    if (name.Lower().EndsWith(".db")) {
        textMode = false;
        // Beside the database, named after this feeder: no two live feeders
        // share a copy, and no auto-import pattern takes it.
        copyPath = name.Left(name.length() - 3) + wxString::Format(".%08lx.xb", (unsigned long)(uintptr_t)this);
    } else {
        textMode = true;
        // Takes back the constructor's setting: unlike the database, a text file may be moved once
        // it is processed.
        moveProcessed(true);
    }
    return HandHistoryFeederText::loadFile(name, complete, err);
}

// A time of 0 means that none could be read and does not count as a change.
bool OnGameHandHistoryFeeder::changedSinceLastPass() const
{
    const long long changed = vlxModifiedNanos(m_fileName);
    return changed != 0 && changed != m_seenChange;
}

// A database can change without growing, which the base would not notice. A new read is asked for
// here, but not before the text of the last pass has been used up.
void OnGameHandHistoryFeeder::process(HandHistory& parser)
{
    if (!textMode && m_position >= m_buffer.length() && m_pendingLine.empty() && changedSinceLastPass())
        m_forceRead = true;
    HandHistoryFeederUTF8::process(parser);
}

// Hands still waiting for a later batch keep the feeder from being taken as done, even when the
// file itself has been read to its end.
bool OnGameHandHistoryFeeder::isComplete()
{
    if (!textMode && pendingHands.getSize() > 0)
        return false;
    return HandHistoryFeederText::isComplete();
}

bool OnGameHandHistoryFeeder::canProcessNow()
{
    if (!textMode && (pendingHands.getSize() > 0 || changedSinceLastPass()))
        return true;
    return HandHistoryFeederText::canProcessNow();
}

// Runs one pass, then decides whether another is needed for hands still waiting and when to stop
// trying.
wxString OnGameHandHistoryFeeder::readMore()
{
    if (textMode)
        return HandHistoryFeederUTF8::readMore();
    const wxString out = pass();
    const bool waiting = pendingHands.getSize() > 0;
    if (waiting && out.empty()) {
        // A pass that ended early while hands wait is tried again a few
        // times; then the rest is given up, so that an import can end.
        if (++m_failedPasses > kRetries) {
            logMessage(kSource, wxString::Format("%d hands not converted: the database copy could not be read.",
                                                 pendingHands.getSize() - nextPending));
            // Entries before nextPending were handled by earlier passes, so the report begins
            // there.
            for (int i = nextPending; i < pendingHands.getSize(); ++i)
                reportSkippedHand("Hand #" + pendingHands.access(i).handId +
                                  " not converted: the database copy could not be read.");
            // The ids stay in deliveredHandIds, so hands given up here are not selected again
            // later.
            pendingHands = Array<new_hand_info>();
            nextPending = 0;
            m_failedPasses = 0;
            return out;
        }
    } else {
        m_failedPasses = 0;
    }
    // Asks the base for another call while hands wait; the length of the file alone would not
    // bring one.
    m_forceRead = waiting;
    return out;
}

// Makes or reuses the copy, selects hands if none wait, and returns the text of one batch. An
// empty result while hands still wait is counted by readMore as a failed pass.
wxString OnGameHandHistoryFeeder::pass()
{
    // The database is never read as text: the base only calls again when the
    // file's length changes or a pass asks for it.
    if (m_file.IsOpened())
        m_file.SeekEnd();

    // While hands of the last selection wait and the database is as it was
    // copied, the open copy serves the next batch.
    const bool reuse = m_copy && pendingHands.getSize() > 0 && vlxModifiedNanos(m_fileName) == m_copyOf;
    // If the database has changed since it was copied, a new copy is made even in the middle of a
    // selection. The waiting hands are then read from it by their ids.
    if (!reuse) {
        closeCopy();
        // Wait until the client has left the file alone for a moment.
        const auto began = std::chrono::steady_clock::now();
        for (;;) {
            const long long changed = vlxModifiedNanos(m_fileName);
            // The last change must lie at least m_quietMillis back; the factor turns milliseconds
            // into nanoseconds. A time of 0 could not be read and ends the wait.
            if (changed == 0 || vlxWallClockNanos() - changed >= m_quietMillis * 1000000LL)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(m_quietMillis));
            const auto waited =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began)
                    .count();
            // Whole seconds are compared: 10999 ms still counts as 10, so the wait ends at 11000
            // ms. The file is then copied as it stands.
            if (waited / 1000 > 10) {
                logMessage(kSource, "Waited for 10 seconds for file to become available, aborting.");
                break;
            }
        }
        // Noted before the copy is made. A write during or after the copying gets a later time and
        // brings another pass; noted afterwards, it would be missed.
        m_seenChange = vlxModifiedNanos(m_fileName);

        // A copy may be left over from a pass that failed before closeCopy could remove it.
        if (wxFileExists(copyPath) && !wxRemoveFile(copyPath)) {
            logMessage(kSource, "Unable to remove temporary db file: " + copyPath);
            return wxString();
        }
        if (!wxCopyFile(m_fileName, copyPath, true)) {
            logMessage(kSource, "Unable to create temporary db file: " + copyPath);
            return wxString();
        }
        m_copyOf = m_seenChange;
        m_copy = std::make_unique<SQLiteConnection>();
        wxString error;
        if (!m_copy->connect(copyPath, error, false, true)) {
            logMessage(kSource, "Unable to load temporary db file: " + copyPath);
            // Dropped, so that the reuse test above cannot take a connection that never opened.
            m_copy.reset();
            return wxString();
        }
        m_limits = Array<limit_info>();
        // The limits are read once for each copy and serve all the batches taken from it.
        if (!loadTableLimits(*m_copy, m_limits)) {
            logMessage(kSource, "Unable to retrieve limit information: " + copyPath);
            m_copy->disconnect();
            m_copy.reset();
            return wxString();
        }
    }
    SQLiteConnection& db = *m_copy;
    const Array<limit_info>& limits = m_limits;
    if (nextPending >= pendingHands.getSize()) {
        nextPending = 0;
        pendingHands = Array<new_hand_info>();
        // If the tournament query fails, cash hands already gathered stay in pendingHands. The
        // next pass then converts them without selecting again.
        if (!selectNewHands(db) || pendingHands.getSize() == 0) {
            closeCopy();
            return wxString();
        }
        // The client keeps no index on a hand's rows; for more than a few
        // hands the copy, which is the feeder's own, gets them (a failure
        // only makes the pass slower).
        if (pendingHands.getSize() > 10) {
            wxString error;
            for (const char* table : {"Player", "PlayerCard", "CommunityCard", "Action"})
                db.execute(wxString::Format("CREATE INDEX IF NOT EXISTS vl_%s_hand ON %s (handID)", table, table),
                           error);
        }
    }

    wxString out;
    // With 250 hands waiting, three passes take the hands 0 to 99, 100 to 199 and 200 to 249.
    const int end = std::min(nextPending + kBatch, pendingHands.getSize());
    for (int i = nextPending; i < end; ++i) {
        const new_hand_info& hand = pendingHands.access(i);
        if (hand.handId.empty())
            continue;
        // Other threads get the processor between hands.
        std::this_thread::yield();
        wxString reason;
        // A text without a reason comes back empty just for a hand without an id, so a skipped
        // hand is reported exactly when there is something to say.
        const wxString text = convertHand(db, hand, limits, copyPath, reportedResults, &reason);
        if (!text.empty())
            out += text + "\r\n\r\n";
        else if (!reason.empty())
            reportSkippedHand(reason);
    }
    nextPending = end;
    if (nextPending >= pendingHands.getSize()) {
        // An empty list is what tells readMore, isComplete and canProcessNow that nothing waits
        // any more.
        pendingHands = Array<new_hand_info>();
        nextPending = 0;
    }
    // A failed summary keeps what was written before it: those hands are
    // counted as delivered and would not come again.
    if (pendingHands.getSize() == 0) {
        summariesDue(db, out);
        closeCopy();
    }
    return out;
}

// Does nothing without an open copy, so it may be called at any stage. The connection is closed
// before the file is removed.
void OnGameHandHistoryFeeder::closeCopy()
{
    if (!m_copy)
        return;
    m_copy->disconnect();
    m_copy.reset();
    if (wxFileExists(copyPath) && !wxRemoveFile(copyPath))
        logMessage(kSource, "Unable to remove temporary db file: " + copyPath);
}

// Fills pendingHands with cash hands first and tournament hands after them. False means that a
// query failed; hands appended before that remain in the list.
bool OnGameHandHistoryFeeder::selectNewHands(Connection& db)
{
    SmartPointer<ResultSet> cash = run(db, g_sqlNewCashHands);
    if (cash.isNull()) {
        logMessage(kSource, "No new hands available");
        return false;
    }
    while (cash->next()) {
        const wxString id = cash->getString(0);
        // The query can return hands that were taken in an earlier pass; the id decides.
        if (deliveredHandIds.count(id.utf8_string()))
            continue;
        new_hand_info h;
        // The column numbers follow the query's order, and the two queries differ from column 2
        // on: here rake and pot are 2 and 3, for tournament hands 15 and 2. A change to either
        // query has to be carried over here.
        h.handId = id;
        h.dealerPosition = cash->getInt(1);
        h.rake = cash->getInt(2);
        h.pot = cash->getInt(3);
        h.tableId = cash->getString(4);
        h.year = cash->getInt(5);
        h.month = cash->getInt(6);
        h.day = cash->getInt(7);
        h.hour = cash->getInt(8);
        h.minute = cash->getInt(9);
        h.second = cash->getInt(10);
        h.tableName = cash->getString(11);
        h.timeline = cash->getString(12);
        h.moneyType = cash->getInt(13);
        pendingHands.append(h);
        // Marked as soon as it is selected, not once converted, so a hand that convertHand skips
        // does not return in each later pass.
        deliveredHandIds.insert(id.utf8_string());
    }

    SmartPointer<ResultSet> tny = run(db, g_sqlNewTournamentHands);
    if (tny.isNull()) {
        logMessage(kSource, "No new hands available");
        return false;
    }
    while (tny->next()) {
        const wxString id = tny->getString(0);
        if (deliveredHandIds.count(id.utf8_string()))
            continue;
        new_hand_info h;
        h.handId = id;
        h.dealerPosition = tny->getInt(1);
        h.pot = tny->getInt(2);
        h.tableId = tny->getString(3);
        h.year = tny->getInt(4);
        h.month = tny->getInt(5);
        h.day = tny->getInt(6);
        h.hour = tny->getInt(7);
        h.minute = tny->getInt(8);
        h.second = tny->getInt(9);
        h.tableName = tny->getString(10);
        h.timeline = tny->getString(11);
        // convertHand tells a tournament hand from a cash hand by an id other than 0.
        h.tournamentId = tny->getInt(12);
        h.moneyType = tny->getInt(13);
        h.entryFeePot = tny->getInt(14);
        h.rake = tny->getInt(15);

        // The players who went out in this hand, and the winner when the
        // second place went out.
        const wxString join = "SELECT TournamentResult.tournamentID, Player.name, TournamentResult.finalPosition, "
                              "TournamentResult.winAmount FROM Player, TournamentResult WHERE Player.name = "
                              "TournamentResult.name AND Player.handID = " +
                              quoted(id) + wxString::Format(" AND TournamentResult.tournamentID = %d", h.tournamentId);
        // A player is out when the loss equals the stack: cash 1500 and netResult -1500 add up to
        // 0.
        SmartPointer<ResultSet> out =
            run(db, "SELECT Player.name FROM Player WHERE Player.netResult + Player.cash = 0 AND Player.handID = " +
                        quoted(id));
        bool second = false;
        while (!out.isNull() && out->next()) {
            SmartPointer<ResultSet> r = run(db, join + " AND Player.netResult + Player.cash = 0 AND Player.name = " +
                                                    quoted(out->getString(0)));
            // A player who is out but has no result row yet adds no finish to this hand.
            if (!r.isNull() && r->next()) {
                tournament_finish_info f{r->getInt(0), r->getString(1), r->getInt(2), r->getInt(3)};
                // Once place 2 is taken the tournament is decided, and the player with chips left
                // is the winner.
                second = second || f.finalPosition == 2;
                h.finishes.append(f);
            }
        }
        if (second) {
            // The shared query already fixes hand and tournament, so the reversed chip test leaves
            // the player who did not go out.
            SmartPointer<ResultSet> r = run(db, join + " AND Player.netResult + Player.cash <> 0");
            if (!r.isNull() && r->next())
                h.finishes.append(tournament_finish_info{r->getInt(0), r->getString(1), r->getInt(2), r->getInt(3)});
        }
        pendingHands.append(h);
        deliveredHandIds.insert(id.utf8_string());
    }
    return true;
}

// Collects tournaments with results not seen before and those where the player has been knocked
// out, then writes one summary for each id. A tournament can be summarised again in a later pass
// when more results have come in.
bool OnGameHandHistoryFeeder::summariesDue(Connection& db, wxString& out)
{
    Array<int> due;
    // Both queries can name the same tournament; it is listed once.
    const auto addDue = [&](int id) {
        for (int i = 0; i < due.getSize(); ++i)
            if (due.access(i) == id)
                return;
        due.append(id);
    };
    SmartPointer<ResultSet> results =
        run(db, "SELECT tournamentID, TournamentResult.name, TournamentResult.finalPosition, "
                "TournamentResult.winAmount FROM TournamentResult, Tournament WHERE TournamentResult.tournamentID = "
                "Tournament.id AND Tournament.moneyType > 0 ORDER BY tournamentID, TournamentResult.finalPosition;");
    if (results.isNull()) {
        logMessage(kSource, "Unable to retrieve tournament results information: " + copyPath);
        return false;
    }
    while (results->next()) {
        const tournament_finish_info f{results->getInt(0), results->getString(1), results->getInt(2),
                                       results->getInt(3)};
        bool known = false;
        // Finishes that convertHand wrote with a hand are in this list too, so they do not call
        // for a summary by themselves.
        for (int i = 0; i < reportedResults.getSize() && !known; ++i)
            known = reportedResults.access(i).sameAs(f);
        if (known)
            continue;
        reportedResults.append(f);
        addDue(f.tournamentId);
    }
    SmartPointer<ResultSet> knockedOut =
        run(db, "SELECT id FROM Tournament WHERE playerHasBeenKnockedOut = 1 AND Tournament.moneyType > 0 ;");
    if (knockedOut.isNull()) {
        logMessage(kSource, "Unable to retrieve player finished tournament information: " + copyPath);
        return false;
    }
    while (knockedOut->next()) {
        const int id = knockedOut->getInt(0);
        bool known = false;
        for (int i = 0; i < summarisedTournaments.getSize() && !known; ++i)
            known = summarisedTournaments.access(i) == id;
        if (known)
            continue;
        summarisedTournaments.append(id);
        addDue(id);
    }
    // Stops at the first summary that fails; those before it are already in the text and stay
    // there.
    for (int i = 0; i < due.getSize(); ++i) {
        wxString text;
        if (!tournamentSummary(db, due.access(i), copyPath, text))
            return false;
        out += text;
    }
    return true;
}

// Appends a limit entry for each row of betting round 0. What low and high mean depends on the
// game: the two blinds in no-limit and pot-limit, the two bet sizes otherwise.
bool OnGameHandHistoryFeeder::loadTableLimits(Connection& db, Array<limit_info>& limits)
{
    struct Blinds
    {
        int first, second;
        wxString tableId;
    };
    // The table is joined with itself, so that the blinds with counter 0 and 1 arrive together in
    // one row.
    std::vector<Blinds> blinds;
    SmartPointer<ResultSet> b = run(db, "SELECT bi1.amount, bi2.amount, bi1.tableID FROM BlindInfo bi1, BlindInfo bi2 "
                                        "WHERE bi1.tableID = bi2.tableID AND bi1.counter = 0 AND bi2.counter = 1");
    if (b.isNull())
        return false;
    while (b->next())
        blinds.push_back({b->getInt(0), b->getInt(1), b->getString(2)});
    SmartPointer<ResultSet> l =
        run(db, "SELECT LimitInfo.isNoLimit, LimitInfo.isPotLimit, LimitInfo.lowLimit, LimitInfo.highLimit, "
                "LimitInfo.round, LimitInfo.tableID, PokerTable.id, PokerTable.maxPlayers, PokerTable.ante FROM "
                "LimitInfo, PokerTable WHERE PokerTable.id = LimitInfo.tableID AND LimitInfo.round = 0;");
    if (l.isNull())
        return false;
    while (l->next()) {
        limit_info li;
        li.isNoLimit = l->getInt(0) != 0;
        li.isPotLimit = l->getInt(1) != 0;
        li.tableId = l->getString(5);
        li.maxPlayers = l->getInt(7);
        li.low = l->getInt(2);
        li.high = l->getInt(3);
        if (li.isNoLimit || li.isPotLimit) {
            bool found = false;
            for (const Blinds& bl : blinds)
                if (bl.tableId == li.tableId) {
                    li.low = bl.first;
                    li.high = bl.second;
                    found = true;
                    break;
                }
            // Without blind rows half the stored limits stand in for the blinds: 100 and 200
            // become 50 and 100.
            if (!found) {
                li.low = l->getInt(2) / 2;
                li.high = l->getInt(3) / 2;
            }
        }
        limits.append(li);
    }
    return true;
}

// Builds the text in the order in which it is read: header, table and date, seats, streets,
// showdown, summary. On a failed query or missing data the unfinished text is thrown away and an
// empty one returned.
wxString OnGameHandHistoryFeeder::convertHand(Connection& db, const new_hand_info& h, const Array<limit_info>& limits,
                                              const wxString& copy, Array<tournament_finish_info>& reported,
                                              wxString* skipReason)
{
    if (h.handId.empty())
        return wxString();
    // A hand that cannot be written is left out: logged, and its reason
    // given to the caller.
    const auto skipped = [&](const wxString& reason, const wxString& detail) {
        // The log gets the detail, here the path of the copy, while the caller is given the bare
        // reason.
        logMessage(kSource, reason + detail);
        if (skipReason)
            *skipReason = reason;
        return wxString();
    };
    wxString text = "Texas Hold'em ";
    // The first entry for the table is used; with none the header simply carries no limits.
    for (int i = 0; i < limits.getSize(); ++i) {
        const limit_info& li = limits.access(i);
        if (li.tableId != h.tableId)
            continue;
        // Here high is the big blind, and the header names it and its double: blinds of 50 and 100
        // cents become "$1-$2 NL". Fixed limits are written as they are.
        if (li.isNoLimit || li.isPotLimit)
            text += money(li.high) + "-" + money(2 * li.high) + (li.isNoLimit ? " NL" : " PL");
        else
            text += money(li.low) + "-" + money(li.high);
        if (li.maxPlayers == 5)
            text += " (5 max)";
        else if (li.maxPlayers == 2)
            text += " (2 max)";
        break;
    }
    text += " (real money), hand #" + h.handId;
    if (h.tournamentId != 0)
        text += wxString::Format(" Tournament %d Buy-In: ", h.tournamentId) + money(h.entryFeePot) + "+" + money(h.rake);
    text += "\r\n";

    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Hours 0 and 12 both become 12, told apart by AM and PM, and 13 becomes 1 PM.
    const int hour12 = h.hour % 12 == 0 ? 12 : h.hour % 12;
    text += "Table " + h.tableName + ", " +
            wxString::Format("%d %s %d %d:%02d %s\r\n\r\n", h.day,
                             h.month >= 1 && h.month <= 12 ? months[h.month - 1] : "Unk", h.year, hour12, h.minute,
                             h.hour < 12 ? "AM" : "PM");

    const wxString id = quoted(h.handId);
    SmartPointer<ResultSet> p =
        run(db, "SELECT Player.name, Player.position, Player.relativePosition, Player.cash, Player.betamount, "
                "Player.isActiveUser, Player.potShare, Player.netResult FROM Player WHERE Player.handid = " +
                    id);
    if (p.isNull()) {
        return skipped("Unable to retrieve player information from hand #" + h.handId, ": " + copy);
    }
    std::vector<Player> players;
    bool winner = false;
    while (p->next()) {
        Player pl;
        pl.name = p->getString(0);
        pl.position = p->getInt(1);
        pl.cash = p->getInt(3);
        pl.betAmount = p->getInt(4);
        pl.potShare = p->getInt(6);
        pl.netResult = p->getInt(7);
        winner = winner || pl.potShare > 0;
        players.push_back(pl);
    }
    // With no share of the pot on any player there would be no "wins" line to write, so the hand
    // is left out.
    if (!winner) {
        return skipped("No winner found for hand #" + h.handId, wxString());
    }

    SmartPointer<ResultSet> c = run(db, "SELECT PlayerCard.playerName, PlayerCard.cardColor, PlayerCard.cardValue, "
                                        "PlayerCard.counter FROM PlayerCard WHERE PlayerCard.handID = " +
                                            id);
    if (c.isNull()) {
        return skipped("Unable to retrieve player card information from hand #" + h.handId, ": " + copy);
    }
    struct CardRow
    {
        wxString player;
        int color, value;
    };
    std::vector<CardRow> cardRows;
    while (c->next())
        cardRows.push_back({c->getString(0), c->getInt(1), c->getInt(2)});
    for (Player& pl : players) {
        wxString cards;
        int taken = 0;
        for (const CardRow& r : cardRows) {
            // A value of 13 is passed over, as card() has ranks for 0 to 12.
            if (r.player != pl.name || r.value == 13)
                continue;
            cards += card(r.value, r.color) + ",";
            if (++taken == 2)
                break;
        }
        // A player with just one known card is written without cards. The cut removes the comma
        // after the second: "AH,10D," becomes "AH,10D".
        if (taken == 2)
            pl.cards = cards.Left(cards.length() - 1);
    }
    for (const Player& pl : players)
        text += wxString::Format("Seat %d: %s%s (%s in chips)\r\n", pl.position + 1, pl.name,
                                 pl.cards.empty() ? wxString() : " [ " + pl.cards + " ]", money(pl.cash));

    SmartPointer<ResultSet> bc =
        run(db, "SELECT cardValue, cardColor FROM CommunityCard WHERE handID = " + id + " ORDER BY counter");
    if (bc.isNull()) {
        return skipped("Unable to retrieve board card information from hand #" + h.handId, ": " + copy);
    }
    Array<wxString> board;
    while (bc->next())
        board.append(card(bc->getInt(0), bc->getInt(1)));

    SmartPointer<ResultSet> a =
        run(db, "SELECT Action.counter, Action.action, Action.time, Action.amount, Action.phase, "
                "Action.playerRelativeSeat, Action.isActiveUser, Action.playerName, Action.handID FROM Action WHERE "
                "Action.handID = " +
                    id + " ORDER BY Action.counter");
    if (a.isNull()) {
        return skipped("Unable to retrieve action information from hand #" + h.handId, ": " + copy);
    }
    // Gives the first cards of the board, separated by commas. If there are too few, the given
    // words take their place in the heading and the hand is still written.
    const auto boardText = [&](int count, const char* invalid) {
        if (board.getSize() < count)
            return wxString(invalid);
        wxString out;
        for (int i = 0; i < count; ++i)
            out += (i ? "," : "") + board.access(i);
        return out;
    };
    // Actions are written with ", " after them; the last of a street gets a full stop and a blank
    // line. A street without actions does not end that way and is left as it is.
    const auto endStreet = [&] {
        if (text.EndsWith(", "))
            text = text.Left(text.length() - 2) + ".\r\n\r\n";
    };
    // The last phase whose heading was written: -1 before the first action, 0 for blinds, 1 to 4
    // for the streets, 5 for the showdown.
    int phase = -1;
    int previousCounter = 0;
    bool first = true;
    while (a->next()) {
        const int counter = a->getInt(0);
        const int action = a->getInt(1);
        const int amountCents = a->getInt(3);
        const int actionPhase = a->getInt(4);
        const wxString name = a->getString(7);
        // From the river on the phase no longer follows the rows; the showdown, once opened, would
        // otherwise be overwritten by the next row.
        if (actionPhase != phase && phase <= 3) {
            endStreet();
            if (actionPhase <= 1 || board.getSize() >= 1) {
                // Writes the headings that were jumped over as well: going from phase 1 to 4 gives
                // flop, turn and river, with a blank line between them.
                for (int q = phase + 1; q <= actionPhase; ++q) {
                    if (q > phase + 1)
                        text += "\r\n";
                    if (q == 0)
                        text += "ANTES/BLINDS\r\n";
                    else if (q == 1)
                        text += "PRE-FLOP\r\n";
                    else if (q == 2)
                        text += "FLOP [board cards " + boardText(3, "INVALID FLOP INFORMATION") + " ]\r\n";
                    else if (q == 3)
                        text += "TURN [board cards " + boardText(4, "INVALID TURN INFORMATION") + " ]\r\n";
                    else if (q == 4)
                        text += "RIVER [board cards " + boardText(5, "INVALID RIVER INFORMATION") + " ]\r\n";
                }
            }
            phase = actionPhase;
        }
        // Tells whether a row is numbered apart from the one before: 7 then 8 belong together, 7
        // then 9 do not.
        const bool separate = !first && counter != previousCounter + 1;
        first = false;
        previousCounter = counter;
        const wxString amount = money(amountCents);
        if (phase == 0) {
            text += name + " posts blind (" + amount + "), ";
        } else if (phase >= 1 && phase <= 4) {
            switch (action) {
            case 0:
                text += name + " folds, ";
                break;
            case 1:
                text += name + " checks, ";
                break;
            case 2:
                text += name + " calls " + amount + ", ";
                break;
            case 3:
            case 7:
                text += name + " bets " + amount + ", ";
                break;
            case 8:
                // An all-in numbered right after the previous row is added to the action just
                // written. Standing apart, it becomes a bet with its own amount.
                text += separate ? name + " bets " + amount + " and is all-in, " : wxString(" and is all-in, ");
                break;
            case 9:
                // The first row of this kind ends the betting and opens the showdown. It then goes
                // on to the block below, which writes the player's line; later ones skip this
                // switch, as the phase is 5.
                endStreet();
                text += "SHOWDOWN\r\n";
                phase = 5;
                break;
            case 4:
            case 5:
            case 6:
                // Known, and no line of the text form.
                break;
            default:
                // An action of a kind not known that moves money: written
                // without it, the hand would be stored with its money wrong.
                if (amountCents != 0)
                    return skipped(wxString::Format("Action of a kind the converter does not know (code %d) in hand #",
                                                    action) +
                                       h.handId,
                                   wxString());
                break;
            }
        }
        // Without known cards the player is written as mucking, even for a row that would show
        // them.
        if (phase == 5 && (action == 0 || action == 9)) {
            const Player* who = nullptr;
            for (const Player& pl : players)
                if (pl.name == name) {
                    who = &pl;
                    break;
                }
            if (who && !who->cards.empty())
                text += name + (action == 9 ? " shows [ " : " mucks cards [ ") + who->cards + " ]\r\n";
            else
                text += name + " mucks cards\r\n";
        }
    }
    // The heading is written even if nobody showed, because the "wins" lines follow under it.
    if (phase != 5) {
        if (text.EndsWith(", "))
            text = text.Left(text.length() - 2) + ".\r\n\r\n";
        else
            text += "\r\n";
        text += "SHOWDOWN\r\n";
    }
    for (const Player& pl : players)
        if (pl.potShare > 0)
            text += pl.name + " wins " + money(pl.potShare) + ".\r\n";
    text += "\r\nSUMMARY\r\n";

    const Player* dealer = nullptr;
    // Looks for the dealer at the given position and, if that is empty, at the next lower ones,
    // going from 0 to 10. From position 1 the order is 1, 0, 10, 9 and so on, and 11 steps cover
    // them all.
    for (int step = 0, position = h.dealerPosition; step < 11 && !dealer; ++step, position = position - 1 < 0 ? 10 : position - 1)
        for (const Player& pl : players)
            if (pl.position == position) {
                dealer = &pl;
                break;
            }
    if (!dealer) {
        return skipped("Unable to locate dealer for hand #" + h.handId, wxString());
    }
    text += "Dealer: " + dealer->name + "\r\n";
    // The stored pot is taken as being without the rake: 1900 and a rake of 100 give "Pot: $20,
    // (including rake: $1)". With no board card the pot is written alone.
    if (h.rake != 0 && board.getSize() >= 1)
        text += "Pot: " + money(h.pot + h.rake) + ", (including rake: " + money(h.rake) + ")\r\n";
    else
        text += "Pot: " + money(h.pot) + "\r\n";
    for (const Player& pl : players) {
        text += pl.name;
        // Whoever collected something gets the long form, even with a net loss. Otherwise the sign
        // is turned, so that -500 reads "loses $5".
        if (pl.netResult > 0 || pl.potShare > 0)
            text += " bets " + money(pl.betAmount) + ", collects " + money(pl.potShare) + ", net " +
                    money(pl.netResult);
        else
            text += " loses " + money(-pl.netResult);
        text += "\r\n";
    }
    for (int i = 0; i < h.finishes.getSize(); ++i) {
        const tournament_finish_info& f = h.finishes.access(i);
        bool known = false;
        for (int j = 0; j < reported.getSize() && !known; ++j)
            known = reported.access(j).sameAs(f);
        // A finish is written once. Adding it to the list also keeps summariesDue from taking it
        // as new.
        if (known)
            continue;
        text += wxString::Format("%s finishes in place %d and wins %s\r\n", f.name, f.finalPosition,
                                 money(f.winAmount));
        reported.append(f);
    }
    return text;
}

// Writes one tournament with all its places. The caller's text is set after both queries have
// succeeded and is left untouched on failure.
bool OnGameHandHistoryFeeder::tournamentSummary(Connection& db, int tournamentId, const wxString& copy,
                                                wxString& text)
{
    SmartPointer<ResultSet> t = run(
        db, wxString::Format("SELECT startedAtYear, startedAtMonth, startedAtDay, startedAtHour, startedAtMinute, "
                             "startedAtSecond, duration, entryFeePot, entryFeeRake, name, nrOfContestants, "
                             "tournamentType FROM Tournament WHERE id = %d;",
                             tournamentId));
    if (t.isNull() || !t->next()) {
        logMessage(kSource, "Unable to retrieve tournament summary information: " + copy);
        return false;
    }
    const wxString started = wxString::Format("%4d/%02d/%02d %02d:%02d:%02d", t->getInt(0), t->getInt(1),
                                              t->getInt(2), t->getInt(3), t->getInt(4), t->getInt(5));
    wxDateTime end = wxParseDate(started, false);
    // The duration is in milliseconds: 5400000 added to 20:00:00 gives 21:30:00. If the start
    // cannot be read as a date, its text serves for the end as well.
    if (end.IsValid())
        end += wxTimeSpan::Milliseconds(t->getInt(6));
    const wxString finished = end.IsValid() ? end.Format("%Y/%m/%d %H:%M:%S") : started;
    // Unlike money(), this keeps the decimals: 1000 becomes "$10.00".
    const auto cents = [](int c) { return wxString::Format("$%d.%02d", c / 100, c % 100); };
    const wxString buyin = cents(t->getInt(7));
    const wxString fee = cents(t->getInt(8));
    const wxString tourneyType = t->getString(9).StartsWith("NL ") ? "No Limit" : "Limit";
    const wxString players = wxString::Format("%d", t->getInt(10));
    const wxString tableType = t->getInt(11) == 1 ? "MTT" : "STT SNG";
    // The id must match a single tournament, so a second row refuses the summary. The columns are
    // read before this call, because it moves on from the first row.
    if (t->next()) {
        logMessage(kSource, "Unable to retrieve tournament summary information: " + copy);
        return false;
    }
    SmartPointer<ResultSet> r = run(
        db, wxString::Format("SELECT name, finalPosition, winAmount FROM TournamentResult WHERE tournamentID = %d "
                             "ORDER BY finalPosition;",
                             tournamentId));
    if (r.isNull()) {
        logMessage(kSource, "Unable to retrieve tournament results information: " + copy);
        return false;
    }
    text = "OnGame Tournament Summary\r\n" + wxString::Format("Tournament #: %d\r\n", tournamentId) +
           "Started: " + started + "\r\nFinished: " + finished + "\r\nBuyin: " + buyin + "\r\nFee: " + fee +
           "\r\nTable Type: " + tableType + "\r\nTourney Type: " + tourneyType + "\r\nPlayers: " + players +
           "\r\n\r\n";
    while (r->next())
        text += wxString::Format("Place: %d, Player: %s, Won: %s, \r\n", r->getInt(1), r->getString(0),
                                 cents(r->getInt(2)));
    text += "\r\n\r\n";
    return true;
}
