/*
 * Turns an older poker database, read over a PostgreSQL connection, into work for the manual
 * import. The prepare step opens that connection and fills a work list with one colon-separated
 * entry per site that has stored hands, followed by the paths of text files into which the
 * tournament summaries were written. Later openEntry turns a hand entry back into a parser and a
 * feeder, and finish copies the player aliases and deletes the text files. The old connection, the
 * open summary file and the decision about aliases are members shared by these steps, so prepare
 * has to run first and finish last, once the summary files have been read. Progress and failures
 * go out as status messages through the ImportManual given at construction.
 */
#include "Import/ImportConversion.h"

#include "Database/ConnectionManager.h"
#include "Database/DatabaseOptions.h"
#include "Database/LookupManager.h"
#include "Database/PostgresConnection.h"
#include "Foundation/DateUtil.h"
#include "Foundation/FileUtil.h"
#include "Foundation/Log.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/Platform.h"
#include "Foundation/TextUtil.h"
#include "Import/ImportManual.h"
#include "Import/ImportServices.h"

#include <wx/filefn.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Upper bound of tournaments in one text file: 1200 tournaments give three files, holding 500, 500
// and 200.
const int kTournamentsPerFile = 500;

// One row per player of a tournament, best place first. The column order is a contract with
// readRow, which picks the values by position; column 0, the id, is not read there. The tables are
// inner-joined, so a tournament without a matching type, description, site or placing gives no
// rows. The {1} is filled in by writeTournament.
const char* kTournamentQuery =
    "SELECT  tourney.tourney_id, poker_sites.site_abbrev, tourney.tourney_start, tourney.tourney_end, "
    "tourney.buy_in, tourney.fee, tourney.tourney_type, tourney_desc.tdesc, tourney.tourney_number, "
    "tourney.number_of_players, players.screen_name, tourney_summary.place_of_finish, tourney_summary.amt_won, "
    "tourney_summary.sat_seat_won, tourney_summary.total_rebuys, tourney_summary.rebuy_amt, "
    "tourney_summary.total_addons, tourney_summary.addon_amt FROM tourney, tourney_summary, tourney_type, "
    "tourney_desc, players, poker_sites WHERE tourney.tourney_id = tourney_summary.tourney_id AND "
    "tourney.tourney_type = tourney_type.ttype_id AND tourney.table_type = tourney_desc.tdesc_id AND "
    "tourney_summary.player_id = players.player_id AND tourney.site_id = poker_sites.site_id AND "
    "players.player_id > 0 AND tourney.tourney_id = {1} ORDER BY tourney_summary.place_of_finish;";

// Pairs each aliased player with the player the alias points to: name and site of the first, then
// name and site of the second. The loop in finish reads the four columns by position.
const char* kAliasQuery = "SELECT p.screen_name, ps.site_abbrev, p2.screen_name, ps2.site_abbrev FROM players p, "
                          "poker_sites ps, players p2, poker_sites ps2 WHERE p.alias_id > 0 AND ps.site_id = "
                          "p.main_site_id AND p2.player_id = p.alias_id AND ps2.site_id = p2.main_site_id;";

wxString money(double value)
{
    return wxFormatMoney(value, 2, true, "$");
}

// An integer column that may be wider than 32 bits, as its decimal text.
wxString wideNumber(ResultSet& rs, int column)
{
    // The wide read is tried first, so a number beyond the 32-bit range keeps its digits; the
    // plain integer read serves only when that text doesn't convert.
    long long value = 0;
    if (rs.getBigInt(column).ToLongLong(&value))
        return wxString::Format("%" wxLongLongFmtSpec "d", value);
    return wxString::Format("%d", rs.getInt(column));
}

// A flag column stored as an integer or a boolean.
bool flag(ResultSet& rs, int column)
{
    // PostgreSQL gives a boolean as "t" or "f" and an integer as digits, so a leading "t" or a
    // nonzero number counts as set. Lower-casing first lets "T" and "TRUE" pass as well.
    const wxString text = rs.getString(column).Lower();
    return text.StartsWith("t") || wxGetAsInt(text, 10, 0) != 0;
}

// The indexes follow the select list of kTournamentQuery; adding or moving a column there means
// renumbering here. The site is still the abbreviation at this point, and writeTournament replaces
// it with the full name.
ImportConversion::SummaryRow readRow(ResultSet& rs)
{
    ImportConversion::SummaryRow row;
    row.site = rs.getString(1);
    row.start = rs.getDateTime(2);
    row.end = rs.getDateTime(3);
    row.buyIn = rs.getDouble(4);
    row.fee = rs.getDouble(5);
    row.tourneyType = rs.getInt(6);
    row.description = rs.getString(7);
    row.tourneyNumber = wideNumber(rs, 8);
    row.players = rs.getInt(9);
    row.screenName = rs.getString(10);
    row.place = rs.getInt(11);
    row.won = rs.getDouble(12);
    row.satellite = flag(rs, 13);
    row.rebuys = rs.getInt(14);
    row.rebuyAmount = rs.getDouble(15);
    row.addons = rs.getInt(16);
    row.addonAmount = rs.getDouble(17);
    return row;
}

// The folder exists, is a folder (not a link to one) and is the user's own,
// readable by nobody else.
bool makePrivateFolder(const wxString& folder, wxString& error)
{
    const wxCharBuffer path = folder.fn_str();
    // An existing entry is not an error here, since the folder stays from one conversion to the
    // next; what it really is gets checked below. Only the last path level is created, so the
    // parent must exist.
    if (mkdir(path, 0700) != 0 && errno != EEXIST) {
        error = wxString::FromUTF8(std::strerror(errno));
        return false;
    }
    struct stat st;
    // lstat looks at the entry itself, where stat would follow a link and report its target. This
    // test has to come before chmod, which does follow links.
    if (lstat(path, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) {
        error = folder + " is not a folder of this user";
        return false;
    }
    // Covers a folder that existed with other permissions, and a umask that took bits away at
    // creation: 0755 is brought back to 0700, while 0700 needs no call.
    if ((st.st_mode & 0777) != 0700 && chmod(path, 0700) != 0) {
        error = wxString::FromUTF8(std::strerror(errno));
        return false;
    }
    return true;
}

} // namespace

ImportConversion::ImportConversion(ImportManual& manual) : m_manual(manual) {}

ImportConversion::~ImportConversion()
{
    // Closes a summary file that is still open; without one the call does nothing.
    closeSummaryFile();
}

void ImportConversion::queue(const wxString& text, int kind)
{
    // The kind is passed as a plain int and cast back, so callers must hand in one of
    // ImportManual's status values.
    m_manual.addMessage(text, static_cast<ImportManual::status_type_e>(kind));
}

wxString ImportConversion::summaryFolder()
{
    return vlxUserDataDir() + "/Conversion";
}

void ImportConversion::removeSummaryFiles()
{
    // The pattern has to keep matching the names built in openSummaryFile, or the text files would
    // stay behind after a conversion.
    Array<wxString> files = wxDirFiles(summaryFolder(), "Temp_VL2*.txt");
    for (int i = 0; i < files.getSize(); ++i)
        wxRemoveFile(files.access(i));
}

// ---------------------------------------------------------------------------
// Preparation
// ---------------------------------------------------------------------------

bool ImportConversion::prepare(const wxString& database, const wxString& type, const wxString& activeDatabase,
                               Array<wxString>& work, int64_t& totalWork)
{
    queue("Converting Vantrel v2 Database: " + database, ImportManual::status_info);
    queue("Retrieving hand count from database...", ImportManual::status_info);
    // Any other database type ends here with success but adds no work and opens no old connection,
    // which is why later steps test m_old for null.
    if (type != "postgres")
        return true;

    wxString server, user, password, err;
    int port = 0;
    // Connection settings stored for this old database win; if there are none, the default
    // PostgreSQL settings are used for all four values together.
    if (!DatabaseOptions::vl2PostgresInfo(database, server, port, user, password)) {
        server = DatabaseOptions::defaultPostgresServer();
        port = DatabaseOptions::defaultPostgresPort();
        user = DatabaseOptions::defaultPostgresUser();
        password = DatabaseOptions::defaultPostgresPassword();
    }
    PostgresConnection* old = new PostgresConnection;
    // The smart pointer owns the connection from here on; the raw pointer is kept only to call the
    // connect of the PostgreSQL class. On failure m_old is emptied again, so a connection that
    // never opened is not used later.
    m_old = SmartPointer<Connection>(old);
    if (!old->connect(database, server, port, user, password, err)) {
        m_old = SmartPointer<Connection>();
        queue("Unable to connect to database: " + database + ". Reason: " + err, ImportManual::status_error);
        return false;
    }

    // Hands go into the work list before the summary files, and the list order is the order of the
    // entries.
    prepareHands(work, totalWork);
    prepareSummaries(work);

    // Aliases are carried over only into a database that has none yet.
    SmartPointer<Connection> active =
        ConnectionManager::inst()->getConnectionWait(activeDatabase, err, "ImportManual conversion alias", true);
    // Without a connection to the active database the alias question stays undecided here, but the
    // conversion itself goes on.
    if (!active.isNull()) {
        SmartPointer<ResultSet> rs = active->execute("SELECT count(id_player) FROM player WHERE id_player_alias <> 0;", err);
        // A failed count query gives false, so aliases are not carried over when it is unknown
        // whether some exist. A count of 0 gives true, a count of 3 gives false.
        m_carryAliases = !rs.isNull() && (!rs->next() || rs->getInt(0) == 0);
    }
    return true;
}

void ImportConversion::prepareHands(Array<wxString>& work, int64_t& totalWork)
{
    ImportSites* sites = ImportSites::inst();
    const int count = sites->getInterfaceCount(false);
    for (int i = 0; i < count; ++i) {
        // The loop index becomes part of the entry and is resolved again in openEntry, so both
        // places must walk the same list, the one counted with getInterfaceCount(false).
        ImportSite* site = sites->getInterface(i);
        if (!site)
            continue;
        wxString err;
        SmartPointer<ResultSet> rs = m_old->execute(
            "SELECT site_id FROM poker_sites WHERE site_abbrev=" + PostgresConnection::quoteLiteral(site->getSiteAbbr()) +
                ";",
            err);
        // A site the old database doesn't know, or a failed query, just drops that site; the
        // others are still counted.
        if (rs.isNull() || !rs->next())
            continue;
        const int siteId = rs->getInt(0);
        rs = m_old->execute(wxString::Format("SELECT count(*) FROM hand_histories WHERE site_id=%d;", siteId), err);
        if (rs.isNull() || !rs->next())
            continue;
        const int hands = rs->getInt(0);
        if (hands <= 0)
            continue;
        const wxString name = site->getSiteName();
        queue(wxString::Format("Database contains %s %s hands.", wxFormatNumber(hands, 0, true), name),
              ImportManual::status_info);
        // The entry has four parts split by colons: site index, site name, the query that lists
        // the game numbers, and the query for one hand. Its "game_number=%d" is left unfilled on
        // purpose for the feeder. Since openEntry splits on colons, no part may contain one. A
        // site at index 3 gives an entry that starts with "3:" and its name.
        work.append(wxString::Format("%d", i) + ":" + name + ":" +
                    wxString::Format("SELECT DISTINCT game_number FROM hand_histories WHERE site_id=%d;", siteId) + ":" +
                    wxString::Format("SELECT hand_history FROM hand_histories WHERE site_id=%d AND ", siteId) +
                    "game_number=%d;");
        // Only hands are added to the total; the tournaments put into text files are not part of
        // it.
        totalWork += hands;
    }
}

void ImportConversion::prepareSummaries(Array<wxString>& work)
{
    queue("Retrieving tournament summary information from database...", ImportManual::status_info);
    wxString err;
    SmartPointer<ResultSet> rs = m_old->execute("SELECT  tourney.tourney_id FROM tourney ORDER BY tourney.tourney_id;", err);
    if (rs.isNull()) {
        queue("No tournament summaries found.", ImportManual::status_info);
        return;
    }
    const int n = rs->getRowCount();
    queue(wxString::Format("Database contains %s tournament summaries.", wxFormatNumber(n, 0, true)),
          ImportManual::status_info);
    queue("Extracting summaries...", ImportManual::status_info);
    Array<int> ids;
    // The ids are copied out first, so the result set can be released before writeTournament runs
    // its own queries on the same connection.
    while (rs->next())
        ids.append(rs->getInt(0));
    rs = SmartPointer<ResultSet>();

    // With no tournaments the folder is neither made nor checked, and the loop below writes no
    // file.
    if (ids.getSize() > 0 && !makePrivateFolder(summaryFolder(), err)) {
        queue("Unable to write tournament summaries. Reason: " + err, ImportManual::status_error);
        return;
    }
    int lastPercent = -1;
    for (int k = 0; k < ids.getSize(); ++k) {
        if (n > kTournamentsPerFile) {
            // Progress is told only when the whole percentage changes and is a multiple of ten.
            // With 2000 tournaments, k = 0 gives 0 and tells 0%, the next 18 stay at 0 and are
            // silent, and k = 199 gives 10 and tells 10%. Starting lastPercent at -1 is what lets
            // the 0 through.
            const int percent = static_cast<int>(static_cast<double>(k + 1) / static_cast<double>(n) * 100.0);
            if (percent != lastPercent) {
                lastPercent = percent;
                if (percent % 10 == 0)
                    queue(wxString::Format("\t%d%% complete...", percent), ImportManual::status_info);
            }
        }
        // Every 500th tournament starts a new file: k = 0 opens number 1, k = 500 number 2. The
        // previous file is closed first because openSummaryFile takes a non-null m_file as its
        // sign of success. If opening fails, files already finished stay in the work list.
        if (k % kTournamentsPerFile == 0) {
            closeSummaryFile();
            if (!openSummaryFile(k / kTournamentsPerFile + 1, work))
                return;
        }
        writeTournament(ids.access(k));
    }
    closeSummaryFile();
}

bool ImportConversion::openSummaryFile(int number, Array<wxString>& work)
{
    const wxString path = summaryFolder() + wxString::Format("/Temp_VL2TnySum_%08d.txt", number);
    // Only the user reads the file: it holds the names and winnings of
    // everyone in the summaries.
    const int fd = open(path.fn_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    // The mode given to open applies only to a file it creates, so fchmod also narrows a leftover
    // file that was merely truncated. After fdopen succeeds the stream owns the descriptor, and
    // fclose closes both.
    if (fd >= 0 && fchmod(fd, 0600) == 0)
        m_file = fdopen(fd, "wb");
    if (!m_file) {
        // The reason is taken before close, which may change errno.
        const wxString reason = wxString::FromUTF8(std::strerror(errno));
        if (fd >= 0)
            close(fd);
        queue("Unable to write tournament summaries. Reason: " + path + ": " + reason, ImportManual::status_error);
        return false;
    }
    // The path joins the work list only once the file is open; its content is complete only after
    // closeSummaryFile has flushed it.
    work.append(path);
    return true;
}

void ImportConversion::closeSummaryFile()
{
    // The null test and the reset afterwards make repeated calls harmless, which prepareSummaries
    // relies on when it closes before the first file is opened.
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
}

void ImportConversion::writeTournament(int id)
{
    wxString err;
    SmartPointer<ResultSet> rs = m_old->execute(wxArg(kTournamentQuery, wxString::Format("%d", id)), err);
    if (rs.isNull())
        return;
    wxString text;
    SmartPointer<HandHistory> parser;
    bool ticketKnown = false;
    double ticket = 0.0;
    // The header comes from the first row alone, as the tournament's columns repeat on each row.
    // That row also looks up the parser, which later rows use for the ticket price.
    for (bool first = true; rs->next(); first = false) {
        SummaryRow row = readRow(*rs);
        if (first) {
            row.site = siteFor(row.site, &parser);
            text += summaryHeader(row);
        }
        // The amount is a floating-point value, so anything below 0.0001 counts as no amount. A
        // satellite row that does carry an amount keeps it.
        if (row.satellite && row.won < 0.0001) {
            // A seat won shows no amount: it is worth the ticket's price,
            // read from the summary the site wrote.
            if (!ticketKnown && !parser.isNull()) {
                SmartPointer<ResultSet> summary = m_old->execute(
                    wxString::Format("SELECT summary_text FROM tourney WHERE tourney_id = %d", id), err);
                const wxString summaryText =
                    !summary.isNull() && summary->next() ? summary->getString(0) : wxString();
                // The ticket's price is the sum of the two values the parser finds in the summary
                // text: 10 and 1 give 11. A missing text is passed as an empty string, and both
                // values start at 0.
                double a = 0.0, b = 0.0;
                parser->satelliteTicketValue(summaryText, a, b);
                ticket = a + b;
            }
            // Set even when no parser was found, so the lookup is tried at most once per
            // tournament; without a parser the seat is worth 0.
            ticketKnown = true;
            row.won = ticket;
        }
        text += placingLine(row);
    }
    text += "\n\n";
    // The text is written as UTF-8, and the length counts bytes, not characters, because a player
    // name may take more than one byte per letter. The buffer has to stay alive until fwrite is
    // done.
    const wxScopedCharBuffer bytes = text.utf8_str();
    if (m_file)
        std::fwrite(bytes.data(), 1, bytes.length(), m_file);
}

wxString ImportConversion::siteFor(const wxString& abbreviation, SmartPointer<HandHistory>* parser)
{
    ImportSites* sites = ImportSites::inst();
    const int count = sites->getInterfaceCount(false);
    for (int i = 0; i < count; ++i) {
        ImportSite* site = sites->getInterface(i);
        if (site && site->getSiteAbbr() == abbreviation) {
            // The caller's parser is set only on a match. An abbreviation that no registered site
            // uses comes back unchanged and leaves the parser as it was.
            if (parser)
                *parser = site->getHandHistory();
            return site->getSiteName();
        }
    }
    return abbreviation;
}

// ---------------------------------------------------------------------------
// Summary text
// ---------------------------------------------------------------------------

wxString ImportConversion::tableType(const wxString& description)
{
    static const char* const kMap[][2] = {
        {"S&G 6 Players", "SnG (6 Max)"},      {"S&G 2 Step Mini", "SnG"},
        {"S&G 2 Step Higher", "SnG"},          {"S&G 2 Step", "SnG"},
        {"S&G Qualifier", "SnG (Qualifier)"},  {"S&G 1 Step Mini", "SnG"},
        {"S&G 1 Step Higher", "SnG"},          {"S&G 1 Step", "SnG"},
        {"S&G Speed/Turbo", "SnG (Speed/Turbo)"}, {"S&G 5 Table", "SnG (5 Table)"},
        {"Heads Up (MTT)", "MTT (Heads Up)"},  {"Heads Up (4 pl.)", "MTT (Heads Up)"},
        {"S&G 3 Table", "SnG (3 Table)"},      {"S&G 2 Table", "SnG (2 Table)"},
        {"Heads Up (2 pl.)", "SnG (2 Max)"},   {"Multi-Table", "MTT"},
        {"S&G 1 Table", "SnG (1 Table)"},      {"Not Defined (N/A)", "N/A"},
    };
    // The whole description must match, including case: "Heads Up (4 pl.)" becomes "MTT (Heads
    // Up)". A description not in the table is passed on as it is.
    for (const auto& entry : kMap)
        if (description == entry[0])
            return entry[1];
    return description;
}

wxString ImportConversion::summaryHeader(const SummaryRow& row)
{
    static const char* const kLimits[] = {"Limit", "No Limit", "Pot Limit"};
    // The type picks the limit name by index, so 1 gives "No Limit"; the range test keeps values
    // outside 0 to 2 from reading past the array and leaves the field blank.
    const wxString limit = row.tourneyType >= 0 && row.tourneyType <= 2 ? kLimits[row.tourneyType] : "";
    return wxString::Format("Vantrel 3 Tournament Summary\nSite: %s\nTournament #: %s\nStarted: %s\nFinished: "
                            "%s\nBuyin: %s\nFee: %s\nTable Type: %s\nTourney Type: %s\nPlayers: %d\n\n",
                            row.site, row.tourneyNumber, wxFormatDateTime(row.start, "datetimes"),
                            wxFormatDateTime(row.end, "datetimes"), money(row.buyIn), money(row.fee),
                            tableType(row.description), limit, row.players);
}

wxString ImportConversion::placingLine(const SummaryRow& row)
{
    // A negative place is written as 0. Optional parts are appended only when they apply, each
    // ending in a comma and a space.
    wxString line = wxString::Format("Place: %d, Player: %s, Won: %s, ", row.place < 0 ? 0 : row.place,
                                     row.screenName, money(row.won));
    if (row.rebuys > 0)
        line += wxString::Format(" Rebuys: %d, Rebuys Amt: %s, ", row.rebuys, money(row.rebuyAmount));
    if (row.addons > 0)
        line += wxString::Format(" Addons: %d, Addons Amt: %s, ", row.addons, money(row.addonAmount));
    if (row.satellite)
        line += "Satellite: true, ";
    // Strip removes the last space but not the comma before it, so a line ends in "," and a
    // newline.
    return line.Strip(wxString::both) + "\n";
}

// ---------------------------------------------------------------------------
// Feeding a site's stored hands
// ---------------------------------------------------------------------------

bool ImportConversion::openEntry(const wxString& entry, SmartPointer<HandHistory>& parser,
                                 SmartPointer<HandHistoryFeeder>& feeder)
{
    Array<wxString> pieces = wxTokenize(entry, ":", false);
    // An entry with fewer than four parts isn't a hand entry and is refused, as is any entry while
    // no old database is open.
    if (pieces.getSize() < 4 || m_old.isNull())
        return false;
    ImportSites* sites = ImportSites::inst();
    const int index = wxGetAsInt(pieces.access(0), 10, 0);
    // An index past the registered sites would give the generic site.
    ImportSite* site = index >= 0 && index < sites->getInterfaceCount(false) ? sites->getInterface(index) : nullptr;
    if (!site)
        return false;
    // Parser and feeder are handed out through the parameters, and the parser may already be set
    // when a later step fails, so callers should use the two only after a true result.
    parser = site->getHandHistory();
    if (parser.isNull())
        return false;
    queue("Importing " + pieces.access(1) + " hands...", ImportManual::status_info);
    wxString err;
    SmartPointer<ResultSet> games = m_old->execute(pieces.access(2), err);
    if (games.isNull()) {
        queue("Unable to import hands. Reason: " + err, ImportManual::status_error);
        return false;
    }
    queue(wxString::Format("Starting import of %s hands...", wxFormatNumber(games->getRowCount(), 0, true)),
          ImportManual::status_info);
    HandHistoryFeederDatabase* stored = new HandHistoryFeederDatabase;
    // The smart pointer takes ownership before load runs; the raw pointer remains only to reach
    // load. The feeder gets the list of games and the one-hand query with its open %d.
    feeder = SmartPointer<HandHistoryFeeder>(stored);
    if (!stored->load(m_old, games, pieces.access(3), err))
        queue("Unable to import hands. Reason: " + err, ImportManual::status_error);
    return true;
}

// ---------------------------------------------------------------------------
// The end
// ---------------------------------------------------------------------------

void ImportConversion::finish(const wxString& activeDatabase)
{
    wxString err;
    SmartPointer<Connection> active =
        ConnectionManager::inst()->getConnectionWait(activeDatabase, err, "Import Conversion", true);
    if (active.isNull()) {
        queue("Unable to complete conversion process. Reason: " + err, ImportManual::status_error);
    } else if (!m_carryAliases || m_old.isNull()) {
        queue("Not transferring alias information due to aliases existing in the destination database.",
              ImportManual::status_warning);
    } else {
        // Aliases are stored by player id, and ids differ between the databases, so names and
        // sites are looked up again in the active one. A pair with either player not found (-1) is
        // skipped.
        queue("Importing alias information...", ImportManual::status_info);
        SmartPointer<ResultSet> rs = m_old->execute(kAliasQuery, err);
        if (rs.isNull())
            queue("Unable to extract alias information. Reason: " + err, ImportManual::status_error);
        LookupManager* lookups = LookupManager::inst();
        // The null test sits in the loop condition, so a failed query, already told above, simply
        // runs no rounds.
        while (!rs.isNull() && rs->next()) {
            const wxString player = rs->getString(0), site = rs->getString(1);
            const wxString target = rs->getString(2), targetSite = rs->getString(3);
            const int playerId = lookups->getPlayerId(active, player, lookups->getSiteId(site));
            const int targetId = lookups->getPlayerId(active, target, lookups->getSiteId(targetSite));
            if (playerId == -1 || targetId == -1)
                continue;
            queue(wxString::Format("Setting alias %s (%s) -> %s (%s)", player, site, target, targetSite),
                  ImportManual::status_info);
            // One alias that can't be set is told and the loop goes on with the next.
            if (!ConnectionManager::inst()->setAlias(activeDatabase, playerId, targetId, err))
                queue(wxString::Format("Unable to set alias. Reason: %s", err), ImportManual::status_error);
        }
    }
    // Runs on each path through finish, also when the active database couldn't be reached, so the
    // text files with players' names and winnings don't outlive the conversion.
    removeSummaryFiles();
}
