/*
 * Exports the stored hands and tournament summaries of a selection to text files, Holdem first and
 * then Omaha. For each game, run() opens a connection, turns the selection into one SQL condition
 * text, reads the matching hand ids and hands them to a GameRun, which writes the files. For
 * tournaments the same condition text is reused in a second statement that lists the tournaments
 * to summarize. That text carries numbered placeholders, which each query builder replaces with
 * its own table names. Counts, errors and the end state gather in one Outcome shared by both
 * games, so work finished before a stop is still reported.
 */
#include "Replay/AdvancedExport.h"

#include "Database/Connection.h"
#include "Foundation/Log.h"
#include "Foundation/MessageBox.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/TextUtil.h"
#include "Query/FilterSelection.h"
#include "Replay/ExportFiles.h"
#include "Replay/HandExport.h"

#include <map>

namespace {

const char* const kSource = "WindowDialogExport";

// The table text is spliced into SQL table names and compared with "omaha" to pick the Omaha
// branches, so its lower-case spelling matters. The name text goes into file names and progress
// titles.
struct Game
{
    const char* table;
    const char* name;
};
const Game kGames[] = {{"holdem", "Holdem"}, {"omaha", "Omaha"}};

void replaceAll(wxString& text, const wxString& from, const wxString& to)
{
    text.Replace(from, to, true);
}

// The run of one game; `stopped` once a failure ends the whole export.
class GameRun
{
public:
    GameRun(Connection& connection, const wxString& folder, const Game& game, bool tournaments,
            AdvancedExport::Progress& progress, AdvancedExport::Outcome& outcome)
        : m_connection(connection), m_folder(folder), m_game(game), m_tournaments(tournaments),
          m_progress(progress), m_outcome(outcome)
    {
    }

    // Writes the hands; false when a failure stops the export (its reason is
    // in the outcome's errors).
    bool writeHands(const Array<int>& hands, const Array<int>& sites, int perFile, const wxDateTime& stamp)
    {
        // With no hands there is no progress display and no file, and the game counts as done.
        if (hands.getSize() == 0)
            return true;
        m_progress.begin("Exporting " + wxString(m_game.name) + (m_tournaments ? " tournament" : " cash") +
                             " hands...",
                         hands.getSize());
        // The time is taken once, so the files of this game share the same time in their names and
        // differ by number.
        const wxDateTime start = stamp.IsValid() ? stamp : wxDateTime::Now();
        const wxString histories = (m_tournaments ? "tourney_" : "") + wxString(m_game.table) + "_hand_histories";
        ExportFile file;
        SiteExportSettings settings;
        int fileSite = 0;
        int number = 0;
        bool cancelled = false;
        wxString error;
        const bool ok = HandExport::eachHandText(
            m_connection, histories, hands,
            [&](int i, const std::string* text) {
                // A new file starts at the first hand, when the current file is full, or when the
                // site changes. With perFile 100, 150 hands of one site followed by 10 of another
                // give files 1 to 3 holding 100, 50 and 10 hands. The fullness test runs before a
                // hand is written, so hand 101 opens the second file. Hands are not sorted by
                // site, so a site that comes back later gets a further file.
                if (!file.isOpen() || file.hands() >= perFile || sites.access(i) != fileSite) {
                    if (file.isOpen() && !finish(file, error))
                        return false;
                    fileSite = sites.access(i);
                    // The settings outlive this call because the later hands of the same file are
                    // written with them.
                    settings = SiteExportSettings::forSite(fileSite);
                    wxString siteFolder;
                    // The number goes up with each file opened, whatever its site, and begins at 1
                    // again for the other game. The && chain stops at the first failure, leaving
                    // that step's message in error.
                    if (!makeSiteFolder(m_folder, settings, siteFolder, error) ||
                        !file.open(siteFolder,
                                   AdvancedExport::fileName(settings.folderName, m_game.name, start, m_tournaments,
                                                            ++number),
                                   error) ||
                        !file.writeHeader(settings, error))
                        return false;
                }
                // A hand without stored text is passed over but still advances the progress.
                if (text && !file.writeStoredHand(settings, *text, error))
                    return false;
                cancelled = !m_progress.step(i + 1);
                return !cancelled;
            },
            error);
        // A cancelled file holds whole hands and is kept.
        const bool done = (ok || cancelled) && (!file.isOpen() || finish(file, error));
        m_progress.end();
        if (!done)
            m_outcome.errors.append(error);
        // A cancel whose last file closes properly also returns true; false is kept for failures.
        return done;
    }

    // Writes the summaries of the listed tournaments; false when the export
    // stops (cancelled: End::Aborted; or a folder or file failure).
    bool writeSummaries(SmartPointer<Connection> connection, const Array<int>& tourneys)
    {
        if (tourneys.getSize() == 0)
            return true;
        m_progress.begin("Exporting " + wxString(m_game.name) + " tournament summaries...", tourneys.getSize());
        bool go = true;
        for (int i = 0; go && i < tourneys.getSize(); ++i) {
            wxString error;
            // Separates two kinds of failure: one tournament that cannot be exported is recorded
            // and the loop goes on, while a set flag ends the loop after its error is recorded.
            bool broken = false;
            if (HandExport::exportTournament(connection, m_folder, m_game.name, tourneys.access(i), false, error,
                                             nullptr, &broken))
                ++m_outcome.summaries;
            else
                m_outcome.errors.append(error);
            if (broken)
                go = false;
            else if (!m_progress.step(i + 1)) {
                m_outcome.end = AdvancedExport::End::Aborted;
                go = false;
            }
        }
        m_progress.end();
        return go;
    }

private:
    // Hands enter the outcome only here, once their file has been finished successfully.
    bool finish(ExportFile& file, wxString& error)
    {
        if (!file.finish(error))
            return false;
        m_outcome.hands += file.hands();
        return true;
    }

    // These are references, so what they point to must outlive the run. In runGame the connection
    // pointer is declared before the GameRun and is therefore destroyed after it.
    Connection& m_connection;
    const wxString& m_folder;
    const Game& m_game;
    bool m_tournaments;
    AdvancedExport::Progress& m_progress;
    AdvancedExport::Outcome& m_outcome;
};

// Appends to both arrays in step, so index i means the same hand in each; writeHands relies on
// that. The statement must return the hand id first and the site id second.
bool readHands(Connection& connection, const wxString& sql, Array<int>& hands, Array<int>& sites, wxString& error)
{
    SmartPointer<ResultSet> rows = connection.executeReadOnly(sql, error);
    if (rows.isNull())
        return false;
    while (rows->next()) {
        hands.append(rows->getInt(0));
        sites.append(rows->getInt(1));
    }
    return true;
}

// One game of the run; false when the export stops.
bool runGame(const wxString& database, const wxString& folder, const AdvancedExport::Selection& selection,
             const Game& game, int perFile, AdvancedExport::Progress& progress, const wxDateTime& stamp,
             AdvancedExport::Outcome& outcome)
{
    wxString error;
    SmartPointer<Connection> connection = PurgeSelection::connect(database, false, error);
    if (connection.isNull()) {
        outcome.end = AdvancedExport::End::Unable;
        outcome.reason = error;
        return false;
    }
    const bool omaha = wxString(game.table) == "omaha";
    Array<int> limits = selection.limits.copy();
    // The selection holds Holdem limit ids, which have to be translated for Omaha. Tournament
    // conditions ignore limits, so no translation is needed there.
    if (!selection.tournaments && omaha && limits.getSize() > 0) {
        limits = Array<int>();
        if (!AdvancedExport::omahaLimits(*connection, selection.limits, limits, error)) {
            outcome.end = AdvancedExport::End::Unable;
            outcome.reason = error;
            return false;
        }
        // Ticked limits of which Omaha knows none: no Omaha cash hand.
        if (limits.getSize() == 0)
            return true;
    }
    const wxString filter = selection.tournaments ? (omaha ? selection.omahaFilter : selection.holdemFilter)
                                                  : wxString();
    // Built once and used for both statements, so the summaries follow the same selection as the
    // hands.
    const wxString conditions = AdvancedExport::conditions(selection, limits, filter);
    const wxString sql = AdvancedExport::handQuery(game.table, selection.tournaments, conditions, !filter.empty());
    logMessage(kSource, "Executing: " + sql);
    Array<int> hands, sites;
    if (!readHands(*connection, sql, hands, sites, error)) {
        outcome.end = AdvancedExport::End::Unable;
        outcome.reason = error;
        return false;
    }
    GameRun run(*connection, folder, game, selection.tournaments, progress, outcome);
    if (!run.writeHands(hands, sites, perFile, stamp))
        return false;
    if (!selection.tournaments)
        return true;

    const wxString summaries = AdvancedExport::summariesQuery(game.table, conditions);
    logMessage(kSource, "Executing: " + summaries);
    SmartPointer<ResultSet> rows = connection->executeReadOnly(summaries, error);
    // A failed summaries statement skips the game's summaries.
    if (rows.isNull()) {
        // The failure goes to the log alone, not to the outcome's errors, and the export moves on
        // to the next game.
        logMessage(kSource, error);
        return true;
    }
    Array<int> tourneys;
    while (rows->next())
        tourneys.append(rows->getInt(0));
    return run.writeSummaries(connection, tourneys);
}

} // namespace

// Each part added here begins with " AND", so the result can follow an existing WHERE condition.
// The filter is appended unchanged and has to bring its own connective. {1} stands for the table
// holding the date and site, {2} for the tournament summary table. An empty list adds no
// condition, which means no restriction.
wxString AdvancedExport::conditions(const Selection& selection, const Array<int>& limits, const wxString& filter)
{
    wxString text = PurgeSelection::dateCondition(selection.dates, "{1}date_played");
    if (selection.sites.getSize() > 0)
        text += " AND ({1}id_site IN (" + PurgeSelection::idList(selection.sites) + "))";
    if (!selection.tournaments) {
        if (limits.getSize() > 0)
            text += " AND (id_limit IN (" + PurgeSelection::idList(limits) + "))";
        return text;
    }
    if (selection.buyins.getSize() > 0) {
        wxString amounts;
        for (int i = 0; i < selection.buyins.getSize(); ++i)
            amounts += FilterSelection::buyinValue(selection.buyins.access(i)) + ",";
        // Each amount was added with a trailing comma, so "5,10," becomes "5,10". The size check
        // above guarantees there is a comma to remove.
        amounts.RemoveLast();
        text += " AND ({2}amt_buyin IN (" + amounts + "))";
    }
    if (selection.tableTypes.getSize() > 0)
        text += " AND ({2}id_table_type IN (" + PurgeSelection::idList(selection.tableTypes) + "))";
    return text + filter;
}

wxString AdvancedExport::handQuery(const wxString& table, bool tournaments, const wxString& conditions,
                                   bool filtered)
{
    // The 1=1 lets the conditions start with AND; for tournaments it is later replaced by the join
    // to the summary table.
    wxString sql = "SELECT {1}id_hand, {1}id_site FROM " + table + "_hand_summary {tourney_table_type} WHERE 1=1";
    replaceAll(sql, "{tourney_table_type}", filtered ? ", tourney_table_type" : "");
    if (!tournaments) {
        sql += conditions + " ORDER BY {1}id_table ASC, {1}date_played ASC, {1}hand_no ASC;";
        // A cash query reads a single table, so its columns need no table prefix.
        replaceAll(sql, "{1}", "");
        return sql;
    }
    const wxString summary = "tourney_" + table + "_summary";
    sql += conditions + " ORDER BY " + summary + ".id_tourney ASC, {1}date_played ASC, {1}id_hand ASC;";
    // Turns the cash table name into the tournament one, conditions included. Names that already
    // had the prefix get it twice, as in tourney_tourney_holdem_summary, so the collapsing
    // replacement below must come after this one.
    replaceAll(sql, table + "_", "tourney_" + table + "_");
    replaceAll(sql, "FROM ", "FROM " + summary + ", ");
    replaceAll(sql, "1=1", "(" + summary + ".id_tourney = tourney_" + table + "_hand_summary.id_tourney)");
    replaceAll(sql, "tourney_tourney_", "tourney_");
    replaceAll(sql, "{1}", "tourney_" + table + "_hand_summary.");
    // The hand table has no third meaning; as in the summaries statement a
    // "{3}" goes.
    replaceAll(sql, "{3}", "");
    if (sql.Contains("{2}"))
        sql = wxArg(sql, summary + ".");
    return sql;
}

wxString AdvancedExport::summariesQuery(const wxString& table, const wxString& conditions)
{
    // Both {1} and {2} become the summary table here, because this statement does not read the
    // hand table.
    const wxString summary = "tourney_holdem_summary.";
    wxString text = conditions;
    if (text.Contains("{1}"))
        text = wxArg(text, summary);
    replaceAll(text, "{3}", "");
    if (text.Contains("{2}"))
        text = wxArg(text, summary);
    // The conditions were written for hands; a tournament is selected by its start instead.
    // "{1}date_played" ends up as "tourney_holdem_summary.date_start".
    replaceAll(text, "date_played", "date_start");
    wxString sql = "SELECT DISTINCT tourney_holdem_summary.id_tourney FROM tourney_holdem_summary, "
                   "tourney_holdem_results, tourney_table_type, lookup_tourney_type, player WHERE "
                   "tourney_holdem_summary.id_tourney = tourney_holdem_results.id_tourney AND "
                   "tourney_holdem_summary.id_table_type = tourney_table_type.id_table_type AND "
                   "tourney_holdem_summary.id_tourney_type = lookup_tourney_type.id_type AND player.id_player = "
                   "tourney_holdem_results.id_player_real " +
                   text + " ORDER BY tourney_holdem_summary.id_tourney;";
    // Runs last so that it renames the tables in the fixed text and in the inserted conditions
    // alike.
    if (table == "omaha")
        replaceAll(sql, "holdem", "omaha");
    return sql;
}

// Matches limits of the two games by name, since their ids come from separate tables. Results are
// appended, so the caller passes an empty array; it also calls this only when at least one limit
// is ticked.
bool AdvancedExport::omahaLimits(Connection& connection, const Array<int>& holdemLimits, Array<int>& omahaLimits,
                                 wxString& error)
{
    SmartPointer<ResultSet> rows =
        connection.execute("SELECT DISTINCT o.id_limit FROM omaha_limit o JOIN holdem_limit h ON h.limit_name = "
                           "o.limit_name WHERE h.id_limit IN (" +
                               PurgeSelection::idList(holdemLimits) + ") ORDER BY o.id_limit;",
                           error);
    if (rows.isNull())
        return false;
    while (rows->next())
        omahaLimits.append(rows->getInt(0));
    return true;
}

bool AdvancedExport::buyinChoices(SmartPointer<Connection> connection, Array<wxString>& out, wxString& error)
{
    return PurgeSelection::buyinChoicesOf(
        connection,
        "SELECT DISTINCT t_amt_buyin FROM (SELECT DISTINCT amt_buyin as t_amt_buyin FROM tourney_holdem_summary UNION "
        "SELECT DISTINCT amt_buyin as t_amt_buyin FROM tourney_omaha_summary) AS amt_buyin_select;",
        out, error);
}

int AdvancedExport::handsPerFile(const wxString& text)
{
    const long count = wxGetAsInt(text, 10, 0);
    // Values outside 101 to 1000000000 fall back to 100, including those that are too large: "250"
    // gives 250, while "40" and "2000000000" both give 100. The upper bound also keeps the cast
    // within int.
    return count > 100 && count <= 1000000000 ? static_cast<int>(count) : 100;
}

wxString AdvancedExport::fileName(const wxString& site, const wxString& game, const wxDateTime& start,
                                  bool tournaments, int number)
{
    // wxDateTime counts months from 0, so March arrives as 2 and is written as 03. The time stops
    // at minutes, and the number is padded to five digits, as in 00003.
    return wxString::Format("%s_%sHandsExport_%04d%02d%02d%02d%02d_%s_%05d.txt", site, game, start.GetYear(),
                            static_cast<int>(start.GetMonth()) + 1, start.GetDay(), start.GetHour(),
                            start.GetMinute(), tournaments ? "tourney" : "cash", number);
}

AdvancedExport::Outcome AdvancedExport::run(const wxString& database, const wxString& folder,
                                            const Selection& selection, int handsPerFile, Progress& progress,
                                            const wxDateTime& stamp)
{
    // Declared outside the try block so that the counts and errors gathered before a lost
    // connection are still returned.
    Outcome outcome;
    try {
        for (const Game& game : kGames)
            if (!runGame(database, folder, selection, game, handsPerFile, progress, stamp, outcome))
                break;
    } catch (const ConnectionLostException& e) {
        // The server went away during a statement that ran in a transaction.
        outcome.errors.append(wxString::FromUTF8(e.what()));
    }
    return outcome;
}

wxString AdvancedExport::errorsText(const Outcome& outcome)
{
    wxString text = "There were errors during the export:\n\n";
    // Lists the messages in the order they occurred, one per line. Each is escaped by itself, as
    // its text comes from elsewhere, such as the database.
    for (int i = 0; i < outcome.errors.getSize(); ++i)
        text += vlxMessageEscape(outcome.errors.access(i)) + "\n";
    return text;
}

wxString AdvancedExport::completeText(const Outcome& outcome)
{
    // Summaries are mentioned only when at least one was written, so a cash export reports hands
    // alone.
    if (outcome.summaries == 0)
        return "Export Complete.\n\n" + wxFormatNumber(outcome.hands, 0, true) + " hands exported.";
    return "Export Complete.\n\n" + wxFormatNumber(outcome.hands, 0, true) + " hands and " +
           wxFormatNumber(outcome.summaries, 0, true) + " tournament summaries exported.";
}
