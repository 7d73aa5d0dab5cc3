/*
 * Reads stored hands from the database and writes them to text files, one tournament or one cash
 * session at a time. Both exports collect hand ids sorted by date, look up the row that gives the
 * site and the file name, and send the ids through writeHands, which sits on the batch reader
 * eachHandText. Failures travel up as a false return, and the broken flag tells a failed statement
 * or file from an item with nothing to export. An ExportFile is opened, given its header, filled
 * and finished in that order.
 */
#include "Replay/HandExport.h"

#include "Database/Connection.h"
#include "Database/ConnectionManager.h"
#include "Database/LookupManager.h"
#include "Foundation/Log.h"
#include "Foundation/TextUtil.h"
#include "Replay/ExportFiles.h"
#include "Replay/TournamentSummaryText.h"

#include <algorithm>
#include <charconv>
#include <chrono>

namespace {

// Hand texts read by one statement.
const int kBatch = 5000;

// The statements are written for the hold'em tables; for the exact text "Omaha" the table prefix
// is swapped wherever it occurs, so tourney_holdem_summary becomes tourney_omaha_summary. Any
// other game leaves the statement as it is.
wxString forGame(const wxString& sql, const wxString& game)
{
    return game == "Omaha" ? wxReplace(sql, "holdem_", "omaha_") : sql;
}

wxString lower(const wxString& game)
{
    return game.Lower();
}

// The hand ids of a statement's first column, in row order.
bool handIds(Connection& connection, const wxString& sql, Array<int>& ids, wxString& error)
{
    SmartPointer<ResultSet> rows = connection.execute(sql, error);
    // A null result set means the statement failed. A statement that finds no rows still returns
    // true and adds nothing to ids.
    if (rows.isNull())
        return false;
    while (rows->next())
        ids.append(rows->getInt(0));
    return true;
}

// Formats a duration for the log with three decimals, so 1234567 microseconds read "1.235 s".
wxString seconds(std::chrono::steady_clock::duration d)
{
    return wxString::Format("%.3f s", std::chrono::duration<double>(d).count());
}

} // namespace

bool HandExport::eachHandText(Connection& connection, const wxString& historiesTable, const Array<int>& hands,
                              const std::function<bool(int, const std::string*)>& visit, wxString& error)
{
    // 12000 hands take three statements: 0 to 4999, 5000 to 9999 and 10000 to 11999. An empty list
    // runs no statement and returns true.
    for (int start = 0; start < hands.getSize(); start += kBatch) {
        const int end = std::min(hands.getSize(), start + kBatch);
        // One row for each id of the batch, in the order of the list: whether
        // the hand has a text row, then its text. The text is looked up for
        // each id in turn (the subquery keeps it from becoming a join that
        // sorts the texts), and the rows come as the server sends them.
        std::string sql = "SELECT h.id_hand IS NOT NULL, h.history FROM unnest('{";
        // The longest 32-bit integer, -2147483648, has 11 characters, so 16 are enough. to_chars
        // writes no terminating zero; its returned pointer marks the end of the digits.
        char number[16];
        for (int i = start; i < end; ++i) {
            if (i > start)
                sql += ',';
            sql.append(number, std::to_chars(number, number + sizeof number, hands.access(i)).ptr);
        }
        // The left join keeps a row for an id without a text, and the sort by n restores the list
        // order. The index i below counts rows, so it matches the hand list just as long as each
        // id yields exactly one row.
        sql += "}'::integer[]) WITH ORDINALITY AS u(id, n) LEFT JOIN LATERAL (SELECT id_hand, history FROM " +
               historiesTable.utf8_string() + " WHERE id_hand = u.id OFFSET 0) h ON true ORDER BY u.n";
        int i = start;
        // Keeps the visitor's last answer, so that a stop asked for by visit is seen after the
        // statement whatever executeEachRow itself returns for it.
        bool go = true;
        std::string text;
        if (!connection.executeEachRow(
                wxString::FromUTF8(sql),
                [&](ResultSet& row) {
                    if (!row.getBool(0))
                        return go = visit(i++, nullptr);
                    // The visitor gets a pointer to this one string, which the next row
                    // overwrites, so it must use or copy the text before it returns.
                    text = row.getUtf8(1);
                    return go = visit(i++, &text);
                },
                error))
            return false;
        if (!go)
            return false;
    }
    return true;
}

bool HandExport::writeHands(Connection& connection, const wxString& historiesTable, const Array<int>& hands,
                            const SiteExportSettings& settings, ExportFile& file, wxString& error)
{
    // A null text returns true, so the hand is skipped and the reading goes on. When
    // writeStoredHand fails, its false return ends the batch loop and its reason stays in error.
    // The callers have opened the file and written its header by now.
    return eachHandText(
        connection, historiesTable, hands,
        [&](int, const std::string* text) { return !text || file.writeStoredHand(settings, *text, error); }, error);
}

// The inner select lists the site and hand number pairs of the given session; the outer one finds
// each session that holds one of them. If hand 500 of site 1 is stored under sessions 12 and 15,
// asking for 12 returns both. A session without hands returns no row, not even itself.
wxString HandExport::joinedSessionsQuery(const wxString& game, int sessionId)
{
    // A hand number belongs to its site: another site's hand of the same
    // number is another table.
    return forGame(wxString::Format(
                       "SELECT DISTINCT id_session FROM holdem_hand_summary, holdem_hand_player_statistics WHERE "
                       "holdem_hand_summary.id_hand = holdem_hand_player_statistics.id_hand AND "
                       "(holdem_hand_summary.id_site, holdem_hand_summary.hand_no) IN (SELECT DISTINCT "
                       "holdem_hand_summary.id_site, holdem_hand_summary.hand_no FROM holdem_hand_summary, "
                       "holdem_hand_player_statistics WHERE holdem_hand_summary.id_hand = "
                       "holdem_hand_player_statistics.id_hand AND holdem_hand_player_statistics.id_session=%d)",
                       sessionId),
                   game);
}

bool HandExport::exportTournament(SmartPointer<Connection> connection, const wxString& folder, const wxString& game,
                                  int tourneyId, bool withHands, wxString& error, int* handsWritten, bool* broken)
{
    error.clear();
    if (handsWritten)
        *handsWritten = 0;
    // Every way out but a tournament that is not there breaks the run.
    if (broken)
        *broken = true;
    if (connection.isNull()) {
        error = "No connection to the database.";
        return false;
    }
    Array<int> hands;
    if (withHands) {
        // date_played is selected although only the id is read, because SELECT DISTINCT can sort
        // only by columns in its select list. The id breaks ties between hands of the same time.
        if (!handIds(*connection,
                     wxString::Format("SELECT DISTINCT id_hand, date_played FROM tourney_%s_hand_summary WHERE "
                                      "id_tourney=%d ORDER BY date_played, id_hand",
                                      lower(game), tourneyId),
                     hands, error))
            return false;
        // A tournament without stored hands is logged and not refused: the hands file is left out
        // below, but the summary is still written.
        if (hands.getSize() == 0)
            logMessage("Export Warning", wxString::Format("No Hands Found in id_tourney:%d", tourneyId));
    }

    SmartPointer<ResultSet> tourney = connection->execute(
        forGame(wxString::Format("SELECT id_site, tourney_no, amt_buyin, amt_rake, date_start, tourney_currency FROM "
                                 "tourney_holdem_summary WHERE tourney_holdem_summary.id_tourney=%d;",
                                 tourneyId),
                game),
        error);
    if (tourney.isNull())
        return false;
    // The statement worked but found no such tournament, so broken is taken back and a run of
    // exports can go on with the next one.
    if (!tourney->next()) {
        if (broken)
            *broken = false;
        return false;
    }
    // Columns are read by position, so these numbers follow the select list above: 0 site, 1
    // number, 2 buy-in, 3 rake, 4 start date, 5 currency. A change there must be made here too.
    const SiteExportSettings settings = SiteExportSettings::forSite(tourney->getInt(0));
    const wxString currency = vlxTrimmed(tourney->getString(5));
    const wxString name = "T#" + exportNamePart(tourney->getString(1)) + " - " +
                          exportBuyinText(tourney->getDouble(2), tourney->getDouble(3), currency) + " - " +
                          exportDateText(tourney->getDateTime(4));
    wxString siteFolder;
    if (!makeSiteFolder(folder, settings, siteFolder, error))
        return false;

    int written = 0;
    if (hands.getSize() > 0) {
        ExportFile file;
        // The conditions run left to right and stop at the first failure, so nothing is written to
        // a file that did not open, and finish runs only after all hands went through.
        if (!file.open(siteFolder, name + ".txt", error) || !file.writeHeader(settings, error) ||
            !writeHands(*connection, "tourney_" + lower(game) + "_hand_histories", hands, settings, file, error) ||
            !file.finish(error))
            return false;
        written = file.hands();
    }

    SmartPointer<ResultSet> rows = connection->execute(tournamentSummaryQuery(game, tourneyId), error);
    if (rows.isNull())
        return false;
    Array<TournamentSummaryRow> summary;
    while (rows->next())
        summary.append(TournamentSummaryRow::read(*rows));
    // Without summary rows no summary file is made and the export still succeeds. The folder is
    // worked out again from the site of the first summary row.
    if (summary.getSize() > 0) {
        const int siteId = summary.access(0).siteId;
        wxString summaryFolder;
        ExportFile file;
        if (!makeSiteFolder(folder, SiteExportSettings::forSite(siteId), summaryFolder, error) ||
            !file.open(summaryFolder, name + " - Summary.txt", error) ||
            !file.writeText(tournamentSummaryText(summary, LookupManager::inst()->getSiteName(siteId), game,
                                                  exportSummarySign(currency)),
                            error) ||
            !file.finish(error))
            return false;
    }
    // Reached after both files are done, so a failure in the summary leaves the count at the 0 set
    // on entry.
    if (handsWritten)
        *handsWritten = written;
    if (broken)
        *broken = false;
    return true;
}

bool HandExport::exportSession(const wxString& folder, const wxString& game, const wxString& database,
                               int sessionId, wxString& error, int* handsWritten, bool* broken)
{
    error.clear();
    if (handsWritten)
        *handsWritten = 0;
    // Every way out but a session without hands or table breaks the run.
    if (broken)
        *broken = true;
    SmartPointer<Connection> connection =
        ConnectionManager::inst()->getConnectionWait(database, error, "exportSession", false);
    if (connection.isNull())
        return false;

    // The clock is restarted between the two searches: GS in the log line is the time of the
    // session search, GH that of the hand search.
    auto clock = std::chrono::steady_clock::now();
    SmartPointer<ResultSet> sessions = connection->execute(joinedSessionsQuery(game, sessionId), error);
    if (sessions.isNull())
        return false;
    // Sessions 12 and 15 give "12,15,", and dropping the last comma makes the list for the IN
    // clause.
    wxString list;
    while (sessions->next())
        list += wxString::Format("%d,", sessions->getInt(0));
    list.RemoveLast();
    const auto sessionsTime = std::chrono::steady_clock::now() - clock;
    clock = std::chrono::steady_clock::now();

    Array<int> hands;
    // An empty list would make "IN ()", which is not valid SQL, so the search is skipped and the
    // export ends with "No hands found." below.
    if (!list.empty() &&
        !handIds(*connection,
                 "SELECT DISTINCT id_hand, date_played FROM " + game + "_hand_player_statistics WHERE id_session IN (" +
                     list + ") ORDER BY date_played, id_hand;",
                 hands, error))
        return false;
    logMessage("WindowDialogExportPanel", wxString::Format("exportSession: %d GS: %s GH: %s", sessionId,
                                                           seconds(sessionsTime),
                                                           seconds(std::chrono::steady_clock::now() - clock)));
    if (hands.getSize() == 0) {
        error = "No hands found.";
        if (broken)
            *broken = false;
        return false;
    }

    // The ids are sorted by date, so the first one is the earliest hand, and its table, limit and
    // date name the file for all the joined sessions.
    SmartPointer<ResultSet> first = connection->execute(
        forGame(wxString::Format("SELECT id_site, limit_name, table_name, date_played FROM holdem_hand_summary, "
                                 "holdem_limit, holdem_table WHERE holdem_hand_summary.id_table=holdem_table.id_table "
                                 "AND holdem_hand_summary.id_limit=holdem_limit.id_limit AND "
                                 "holdem_hand_summary.id_hand=%d;",
                                 hands.access(0)),
                game),
        error);
    if (first.isNull())
        return false;
    // The joins need both a table row and a limit row for the hand. Without them there is no file
    // name, and the export fails without breaking a run.
    if (!first->next()) {
        if (broken)
            *broken = false;
        return false;
    }
    const SiteExportSettings settings = SiteExportSettings::forSite(first->getInt(0));
    const wxString name = exportNamePart(first->getString(2)) + " - " + exportNamePart(first->getString(1)) + " - " +
                          exportDateText(first->getDateTime(3));
    wxString siteFolder;
    ExportFile file;
    if (!makeSiteFolder(folder, settings, siteFolder, error) || !file.open(siteFolder, name + ".txt", error) ||
        !file.writeHeader(settings, error) ||
        !writeHands(*connection, game + "_hand_histories", hands, settings, file, error) || !file.finish(error))
        return false;
    if (handsWritten)
        *handsWritten = file.hands();
    if (broken)
        *broken = false;
    return true;
}
