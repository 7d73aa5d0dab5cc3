// Schema migration steps of PostgresConnection: step N brings a database from
// schema version N to N+1 and stores N+1 as its last data statement. The
// driver (update) runs them in ascending order from the stored version.
//
// Statements a step may pass over (tolerant and "already exists" tolerant
// statements) run under a savepoint when a transaction is open, so that their
// failure does not abort the statements after them; "already exists" is
// recognised by its SQLSTATE.

#include "Database/PostgresConnection.h"
#include "Database/PostgresInternal.h"

#include "Database/DatabaseServices.h"
#include "Foundation/FileUtil.h"
#include "Foundation/Log.h"
#include "Foundation/TextUtil.h"

#include <wx/time.h>

#include <iterator>
#include <set>
#include <vector>

namespace {

const char kSource[] = "PostgresConnection";

// Only builds the text; the caller decides what it is tied to. Step 300038 sends it inside the
// transaction of its table change, so both are kept or lost together. Step 300033 sends it after
// its list has committed, and can run again on the table it has already rebuilt.
wxString versionStatement(int version)
{
    return wxString::Format("UPDATE settings SET setting_value='%d' WHERE setting_name='dbversion';", version);
}

// Columns of the rebuilt hand statistics tables, in table order, each with
// its type. Tournament tables have id_blinds and id_tourney in place of
// id_limit and id_session, no flg_blind_ds/flg_blind_db and amt_won wider.
std::vector<std::pair<wxString, wxString> > statisticsColumns(bool tourney)
{
    // The list is built in table order, because statisticsRebuild derives the CREATE TABLE and the
    // copying SELECT from it. Without tourney it holds 9 keys, 9 preflop names, 24 street names,
    // 19 hand names and 68 situation names, 129 columns in all; with tourney it holds 127, as two
    // blind flags are left out.
    std::vector<wxString> names;
    std::vector<std::pair<wxString, wxString> > keys = {
        {"id_hand", "integer NOT NULL"},
        {"id_player", "integer NOT NULL"},
        {"id_player_real", "integer NOT NULL"},
        {"id_holecard", "smallint NOT NULL"},
        {tourney ? "id_blinds" : "id_limit", "smallint NOT NULL"},
        {tourney ? "id_tourney" : "id_session", "integer NOT NULL"},
        {"date_played", "timestamp NOT NULL"},
        {"\"position\"", "smallint"},
        {"cnt_players", "smallint"},
    };
    for (const char* n : {"flg_p_open", "flg_p_open_opp", "cnt_p_raise", "flg_p_first_raise", "cnt_p_call",
                          "flg_p_limp", "flg_p_fold", "flg_p_ccall", "flg_vpip"})
        names.push_back(n);
    // Eight names per letter: "f" gives flg_f_bet, cnt_f_raise, flg_f_first_raise and so on up to
    // flg_f_saw, before the names of "t" follow.
    for (const char* s : {"f", "t", "r"})
        for (const char* n : {"flg_%s_bet", "cnt_%s_raise", "flg_%s_first_raise", "cnt_%s_call", "flg_%s_check",
                              "flg_%s_check_raise", "flg_%s_fold", "flg_%s_saw"})
            names.push_back(wxString::Format(n, s));
    const char* hand1[] = {"enum_allin", "enum_face_allin", "enum_face_allin_action", "flg_blind_s", "flg_blind_b",
                           "flg_blind_ds", "flg_blind_db", "flg_sb_steal_fold", "flg_bb_steal_fold",
                           "flg_blind_def_opp", "flg_steal_att", "flg_steal_opp", "flg_blind_k", "flg_showdown",
                           "flg_won_hand", "amt_won", "id_final_hand", "flg_showed", "enum_folded"};
    for (const char* n : hand1) {
        wxString name(n);
        if (tourney && (name == "flg_blind_ds" || name == "flg_blind_db"))
            continue;
        names.push_back(name);
    }
    // Each letter yields one face_raise flag and then four names per kind. "p" with three kinds
    // gives 1 + 3 * 4 = 13 columns, from flg_p_face_raise to enum_p_squeeze_action; "t" with five
    // kinds gives 21.
    const std::pair<const char*, std::vector<const char*> > situations[] = {
        {"p", {"3bet", "4bet", "squeeze"}},
        {"f", {"3bet", "4bet", "cbet"}},
        {"t", {"3bet", "4bet", "cbet", "float", "donk"}},
        {"r", {"3bet", "4bet", "cbet", "float", "donk"}},
    };
    for (const auto& [s, kinds] : situations) {
        names.push_back(wxString::Format("flg_%s_face_raise", s));
        for (const char* k : kinds) {
            names.push_back(wxString::Format("flg_%s_%s", s, k));
            names.push_back(wxString::Format("flg_%s_%s_opp", s, k));
            names.push_back(wxString::Format("flg_%s_%s_def_opp", s, k));
            names.push_back(wxString::Format("enum_%s_%s_action", s, k));
        }
    }

    std::vector<std::pair<wxString, wxString> > columns = keys;
    // The type follows from the prefix of the name, so a name added above needs one of these
    // prefixes or a branch of its own; otherwise it falls through to smallint NOT NULL. The key
    // columns bring their types with them and do not pass through here, which is why cnt_players
    // has no default.
    for (const wxString& n : names) {
        wxString type;
        if (n.StartsWith("flg_"))
            type = "boolean DEFAULT false";
        else if (n.StartsWith("cnt_"))
            type = "smallint DEFAULT 0";
        else if (n.StartsWith("enum_"))
            type = "char(1)";
        else if (n == "amt_won")
            type = tourney ? "numeric(11,2) DEFAULT 0" : "numeric(9,2) DEFAULT 0";
        else
            type = "smallint NOT NULL";  // id_final_hand
        columns.emplace_back(n, type);
    }
    return columns;
}

// The columns the player index of a hand statistics table carries besides
// its key: those of one player's reports and graphs.
const char* playerIndexIncludes(bool tourney)
{
    // These are stored in the index without being part of its key, so that PostgreSQL can answer a
    // query on them from the index alone. The text serves both statisticsRebuild and
    // schemaIndexes. Changing the list does not by itself make schemaIndexState treat an existing
    // index as outdated, since the mark it looks for is just " INCLUDE (".
    return tourney ? "id_blinds, id_hand, id_tourney, date_played, amt_won, flg_vpip"
                   : "id_limit, id_hand, id_session, date_played, amt_won, flg_vpip";
}

// The hand index of each combinations table (name, table): a purge deletes
// the rows of its hands by id_hand.
const std::pair<const char*, const char*> kHandIndexOfCombinations[] = {
    {"hhpc:idx1-id_hand", "holdem_hand_player_combinations"},
    {"thhpc:idx2-id_hand", "tourney_holdem_hand_player_combinations"},
    {"ohpc:idx2-id_hand", "omaha_hand_player_combinations"},
    {"tohpc:idx2-id_hand", "tourney_omaha_hand_player_combinations"},
};

// The statements that rebuild a hand statistics table with the column
// cnt_players taken from the hand summary.
Array<wxString> statisticsRebuild(bool tourney, const wxString& user)
{
    // The list is meant for migrationStrict: it opens and commits its own transaction, and
    // PostgreSQL can roll back table changes, so a failure at any statement before COMMIT leaves
    // the old table as it was. Every column except cnt_players must already exist in the old
    // table, because the SELECT names them one by one.
    const wxString table = tourney ? "tourney_holdem_hand_player_statistics" : "holdem_hand_player_statistics";
    const wxString summary = tourney ? "tourney_holdem_hand_summary" : "holdem_hand_summary";
    // Steps 300033 and 300034 drop a table of exactly this name before they run the list; the
    // names there have to follow a change here.
    const wxString temp = table + "_temp";
    const wxString prefix = tourney ? "thhps" : "hhps";
    auto columns = statisticsColumns(tourney);

    Array<wxString> list;
    list.append("BEGIN;");
    wxString create = "CREATE TABLE " + temp + " (";
    wxString select;
    // The INSERT further down names no target columns, so its values are matched by position.
    // Building the definition and the SELECT in one loop keeps the two in the same order.
    // cnt_players is read from the summary (hhs), the others from the old statistics (hhps), as in
    // "hhps.id_hand, ..., hhs.cnt_players, ...".
    for (size_t i = 0; i < columns.size(); ++i) {
        create += (i ? ", " : "") + columns[i].first + " " + columns[i].second;
        select += (i ? ", " : "") + wxString(columns[i].first == "cnt_players" ? "hhs." : "hhps.") + columns[i].first;
    }
    list.append(create + ");");
    list.append("ALTER TABLE public." + temp + " OWNER TO " + PostgresConnection::quoteIdentifier(user) + ";");
    const std::pair<const char*, const char*> comments[] = {
        {"enum_allin", "Poss Values: P, F, T, R, N"},
        {"enum_face_allin", "Poss Values: P, F, T, R, N"},
        {"enum_face_allin_action", "Poss Values: F, C, R, N"},
        {"enum_folded", "Poss Values: P, F, T, R, N"},
        {"enum_p_3bet_action", "(R)aise, (C)all, (F)old"},
        {"enum_p_4bet_action", "(R)aise, (C)all, (F)old"},
        {"enum_f_3bet_action", "(R)aise, (C)all, (F)old"},
        {"enum_f_4bet_action", "(R)aise, (C)all, (F)old"},
        {"enum_t_3bet_action", "(R)aise, (C)all, (F)old"},
        {"enum_t_4bet_action", "(R)aise, (C)all, (F)old"},
        {"enum_r_3bet_action", "(R)aise, (C)all, (F)old"},
        {"enum_r_4bet_action", "(R)aise, (C)all, (F)old"},
    };
    for (const auto& [column, text] : comments)
        list.append("COMMENT ON COLUMN " + temp + "." + column + " IS '" + text + "';");
    // This is an inner join: a statistics row is copied when its hand has a row in the summary,
    // which is where its player count comes from.
    list.append("INSERT INTO " + temp + " SELECT " + select + " FROM " + table + " hhps, " + summary +
                " hhs WHERE hhs.id_hand = hhps.id_hand;");
    // The old table has to go before the rename, and also before the indexes are made: index names
    // are unique within a schema, and dropping the table frees the names of its primary key and
    // indexes for the statements that follow.
    list.append("DROP TABLE " + table + ";");
    list.append("ALTER TABLE " + temp + " RENAME TO " + table);
    list.append("ALTER TABLE ONLY " + table + " ADD CONSTRAINT " + table +
                "_primary_key PRIMARY KEY (id_player, id_hand);");
    // The player index carries the columns of one player's reports and
    // graphs, as in a new database.
    struct Index
    {
        const char* name;
        const char* columns;
        const char* include;
    };
    // The indexes common to both kinds come first. A null include means that no INCLUDE clause is
    // written. The names are completed with the table prefix below, so "idx2-id_player" becomes
    // "hhps:idx2-id_player" or "thhps:idx2-id_player", the names schemaIndexes looks for later.
    std::vector<Index> indexes = {
        {"idx1-id_hand", "id_hand", nullptr},
        {"idx2-id_player", "id_player, \"position\"", playerIndexIncludes(tourney)}};
    if (tourney) {
        indexes.push_back({"idx3-id_blinds", "id_blinds", nullptr});
        indexes.push_back({"idx4-date_played", "date_played", nullptr});
        indexes.push_back({"idx5-position", "\"position\"", nullptr});
    } else {
        indexes.push_back({"idx3-id_limit", "id_limit", nullptr});
        indexes.push_back({"idx4-date_played", "date_played", nullptr});
        indexes.push_back({"idx5-id_session", "id_session", nullptr});
        indexes.push_back({"idx6-position", "\"position\"", nullptr});
    }
    // The names contain a colon and a hyphen and are therefore valid only in double quotes. The
    // first entry without tourney becomes CREATE INDEX "hhps:idx1-id_hand" ON
    // holdem_hand_player_statistics USING btree (id_hand);
    for (const Index& index : indexes)
        list.append("CREATE INDEX \"" + prefix + ":" + index.name + "\" ON " + table + " USING btree (" + index.columns +
                    ")" + (index.include ? " INCLUDE (" + wxString(index.include) + ")" : wxString()) + ";");
    // This only records which index a later CLUSTER is to use; it does not reorder any rows now.
    // It needs the primary key made above.
    list.append("ALTER TABLE " + table + " CLUSTER ON \"" + table + "_primary_key\";");
    // The caches of both kinds are emptied by the rebuild without tourney, so the tournament list
    // of the following step has no such statements. They are part of the transaction, so a failed
    // rebuild keeps the cached rows too.
    if (!tourney) {
        list.append("DELETE FROM holdem_cache;");
        list.append("DELETE FROM tourney_holdem_cache;");
        list.append("UPDATE settings SET setting_value='0' WHERE setting_name='cache_update:holdem';");
        list.append("UPDATE settings SET setting_value='0' WHERE setting_name='cache_update:tourney_holdem';");
    }
    list.append("COMMIT;");
    return list;
}

// One row of lookup_positions, identified by the number of players and the position number. The
// single group letter stands for the four boolean columns at the end of the row, so exactly one of
// them is true for the letters b, e, m and l.
struct PositionRow
{
    int players;
    int position;
    const char* description;
    char group;  // b blind, e early, m middle, l late
};

// The values are given by position, so they must match the column order of the table. {7, 2,
// "MP+1", 'm'} gives VALUES (7, 2, 'MP+1', false, false, true, false). The description is placed
// between quotes without escaping, so it must not contain a single quote.
wxString positionInsert(const PositionRow& r)
{
    return wxString::Format("INSERT INTO lookup_positions VALUES (%d, %d, '%s', %s, %s, %s, %s);", r.players,
                            r.position, r.description, r.group == 'b' ? "true" : "false",
                            r.group == 'e' ? "true" : "false", r.group == 'm' ? "true" : "false",
                            r.group == 'l' ? "true" : "false");
}

// Added by step 300035 to the rows already in the table. A migration that goes on to step 300039
// loses them again, as that step empties the table first.
const PositionRow kPositions300035[] = {
    {2, 0, "BUTTON", 'l'}, {2, 1, "CO", 'l'},     {3, 1, "CO", 'l'},     {3, 2, "UTG", 'e'},
    {4, 2, "MP", 'm'},     {4, 3, "UTG", 'e'},    {5, 3, "MP", 'm'},     {5, 4, "UTG", 'e'},
    {6, 4, "UTG+1", 'e'},  {6, 5, "UTG", 'e'},    {7, 5, "UTG+1", 'e'},  {7, 6, "UTG", 'e'},
    {8, 6, "UTG+1", 'e'},  {8, 7, "UTG", 'e'},    {9, 7, "UTG", 'e'},
};

// The complete content of the table after step 300039, not an addition. 8 is the big blind and 9
// the small blind for every player count, matching the numbers step 300032 assigns; 0 is the
// button from three players up, and two players have just the blinds here.
const PositionRow kPositions300039[] = {
    {2, 8, "BB", 'b'},      {2, 9, "SB", 'b'},
    {3, 0, "BUTTON", 'l'},  {3, 8, "BB", 'b'},     {3, 9, "SB", 'b'},
    {4, 0, "BUTTON", 'l'},  {4, 1, "UTG", 'e'},    {4, 8, "BB", 'b'},     {4, 9, "SB", 'b'},
    {5, 0, "BUTTON", 'l'},  {5, 1, "CO", 'l'},     {5, 2, "UTG", 'e'},    {5, 8, "BB", 'b'},    {5, 9, "SB", 'b'},
    {6, 0, "BUTTON", 'l'},  {6, 1, "CO", 'l'},     {6, 2, "MP", 'm'},     {6, 3, "UTG", 'e'},   {6, 8, "BB", 'b'},
    {6, 9, "SB", 'b'},
    {7, 0, "BUTTON", 'l'},  {7, 1, "CO", 'l'},     {7, 3, "MP", 'm'},     {7, 4, "UTG+1", 'e'}, {7, 5, "UTG", 'e'},
    {7, 8, "BB", 'b'},      {7, 9, "SB", 'b'},
    {8, 0, "BUTTON", 'l'},  {8, 1, "CO", 'l'},     {8, 2, "MP+1", 'm'},   {8, 3, "MP", 'm'},    {8, 4, "UTG+1", 'e'},
    {8, 5, "UTG", 'e'},     {8, 8, "BB", 'b'},     {8, 9, "SB", 'b'},
    {9, 0, "BUTTON", 'l'},  {9, 1, "CO", 'l'},     {9, 2, "LP", 'l'},     {9, 3, "MP+1", 'm'},  {9, 4, "MP", 'm'},
    {9, 5, "UTG+1", 'e'},   {9, 6, "UTG", 'e'},    {9, 7, "UTG", 'e'},    {9, 8, "BB", 'b'},    {9, 9, "SB", 'b'},
    {10, 0, "BUTTON", 'l'}, {10, 1, "CO", 'l'},    {10, 2, "LP", 'l'},    {10, 3, "MP+2", 'm'}, {10, 4, "MP+1", 'm'},
    {10, 5, "MP", 'm'},     {10, 6, "UTG+1", 'e'}, {10, 7, "UTG", 'e'},   {10, 8, "BB", 'b'},   {10, 9, "SB", 'b'},
};

// None of these pairs of player count and position occurs in the set of step 300039; they
// supplement it. (7, 2) is the row that step 300045 inserts and step 300046 deletes, so it returns
// here.
const PositionRow kPositions300047[] = {
    {2, 0, "BUTTON", 'l'}, {2, 1, "CO", 'l'},    {3, 1, "CO", 'l'},    {3, 2, "UTG", 'e'},    {4, 2, "UTG+1", 'e'},
    {4, 3, "UTG", 'e'},    {5, 3, "UTG+1", 'e'}, {5, 4, "UTG", 'e'},   {6, 4, "UTG+1", 'e'},  {6, 5, "UTG", 'e'},
    {7, 2, "MP+1", 'm'},   {7, 6, "UTG+1", 'e'}, {7, 7, "UTG", 'e'},   {8, 6, "UTG+1", 'e'},  {8, 7, "UTG", 'e'},
};

// Covers objects and columns, not rows: a duplicate key on INSERT has the SQLSTATE 23505 and is
// not accepted here. Inserts that may fail for that reason go through migrationTolerant instead.
bool isAlreadyExists(const wxString& sqlState)
{
    // 42P07 duplicate table/index, 42701 duplicate column, 42710 duplicate object
    return sqlState == "42P07" || sqlState == "42701" || sqlState == "42710";
}

// Takes its argument by value because Trim changes the string in place: Trim(true) removes blanks
// at the right end, Trim(false) at the left.
wxString trimmed(wxString text)
{
    text.Trim(true).Trim(false);
    return text;
}

} // namespace

// ---------------------------------------------------------------------------
// Ways a step runs its statements

bool PostgresConnection::migrationStrict(const Array<wxString>& list, wxString& error, bool logging)
{
    // The statements run one at a time and the first failure ends the list. The rollback closes
    // whatever transaction is open, whether the list began it with "BEGIN;" or the caller did with
    // begin(), so a caller just returns false afterwards. It is run without the error argument, so
    // the message of the failed statement is what the caller gets. Without an open transaction the
    // earlier statements stay in effect.
    for (int i = 0; i < list.getSize(); ++i) {
        const wxString& sql = list.access(i);
        if (logging)
            logMessage(kSource, "Executing: " + sql);
        if (execute(sql, error).isNull()) {
            execute(rollback());
            return false;
        }
    }
    return true;
}

// Runs one statement whose failure the caller may accept. In PostgreSQL an error aborts the whole
// open transaction and every later statement is refused until a rollback; the savepoint limits
// that to this statement. The statement must not contain BEGIN or COMMIT, as ending the
// transaction would also remove the savepoint.
bool PostgresConnection::migrationGuarded(const wxString& sql, wxString& statementError, wxString& sqlState)
{
    bool tx = inTransaction();
    if (tx)
        execute("SAVEPOINT vl_migration;");
    statementError.clear();
    bool ok = !execute(sql, statementError).isNull();
    // Read before the savepoint statements below, because they are statements of their own on the
    // same connection, and the callers need the state of the guarded one.
    sqlState = ok ? wxString() : lastSqlState();
    // Uses the answer taken before the statement ran. ROLLBACK TO undoes the failed statement but
    // keeps the savepoint, so RELEASE is needed on both paths; otherwise savepoints of the same
    // name would pile up in the transaction.
    if (tx) {
        if (!ok)
            execute("ROLLBACK TO SAVEPOINT vl_migration;");
        execute("RELEASE SAVEPOINT vl_migration;");
    }
    return ok;
}

// For statements whose failure does not stop a step, for whatever reason they fail. The message is
// dropped; the result still tells whether the statement worked, which step 300043 uses to choose
// the new type number.
bool PostgresConnection::migrationTolerant(const wxString& sql)
{
    wxString statementError, sqlState;
    return migrationGuarded(sql, statementError, sqlState);
}

// Lets a step be run again after it stopped halfway: a column or index added by the earlier run
// counts as success. Other failures, such as a missing table, are reported, and error is left
// untouched when the function returns true.
bool PostgresConnection::migrationExistingTolerant(const wxString& sql, wxString& error)
{
    wxString statementError, sqlState;
    if (migrationGuarded(sql, statementError, sqlState) || isAlreadyExists(sqlState))
        return true;
    error = statementError;
    return false;
}

// Ends the steps whose statements have already taken effect on their own. The caller passes the
// version it has reached, so step 300041 passes 300042. As the number is stored last, a step that
// stops earlier is repeated from its beginning on the next run.
bool PostgresConnection::migrationClose(int version, wxString& error)
{
    execute(begin());
    if (execute(versionStatement(version), error).isNull()) {
        execute(rollback());
        return false;
    }
    execute(commit());
    return true;
}

// ---------------------------------------------------------------------------
// Steps 300029 to 300039

bool PostgresConnection::updateFrom300029(wxString& error)
{
    // The transaction opened here stays open until the strict list of step
    // 300031 commits it (a migration that starts at 300029 or below).
    if (execute(begin(), error).isNull())
        return false;
    // The name has to be freed before the index is created again under it. The second index is
    // needed later: step 300031 names "thr:idx2-id_player" in a CLUSTER ON, which fails if the
    // index does not exist.
    Array<wxString> list;
    list.append("DROP INDEX \"thr:idx1-id_site\";");
    list.append("CREATE INDEX \"thr:idx1-id_site\" ON tourney_holdem_results USING btree (id_site);");
    list.append("CREATE INDEX \"thr:idx2-id_player\" ON public.tourney_holdem_results USING btree (id_player);");
    if (!migrationStrict(list, error, true))
        return false;
    if (execute(versionStatement(300030), error).isNull()) {
        execute(rollback());
        return false;
    }
    return true;
}

bool PostgresConnection::updateFrom300030(wxString& error)
{
    const wxString insert = "INSERT INTO lookup_actions VALUES (0, '');";
    logMessage(kSource, "Executing: " + insert);
    // The row may already be there. When the transaction of step 300029 is still open, the
    // savepoint keeps a failure here from making the version statement below fail as well.
    migrationTolerant(insert);
    if (execute(versionStatement(300031), error).isNull()) {
        // Do not leave the transaction of step 300029 open on the connection.
        if (inTransaction())
            execute(rollback());
        return false;
    }
    return true;
}

bool PostgresConnection::updateFrom300031(wxString& error)
{
    // The detail tables are listed with two constraint names each, since a database can have
    // either one. Dropping a name that does not exist is an error, so these drops cannot be part
    // of the strict list, where they would end the step.
    const std::pair<const char*, const char*> drops[] = {
        {"holdem_hand_player_statistics", "holdem_hand_player_statistics_primary_key"},
        {"holdem_hand_player_detail", "holdem_hand_player_primary_key"},
        {"holdem_hand_player_detail", "holdem_hand_player_detail_primary_key"},
        {"holdem_hand_player_combinations", "holdem_hand_player_combinations_primary_key"},
        {"tourney_holdem_hand_player_combinations", "tourney_holdem_hand_player_combinations_primary_key"},
        {"tourney_holdem_hand_player_detail", "tourney_holdem_hand_player_primary_key"},
        {"tourney_holdem_hand_player_detail", "tourney_holdem_hand_player_detail_primary_key"},
        {"tourney_holdem_hand_player_statistics", "tourney_holdem_hand_player_statistics_primary_key"},
    };
    for (const auto& [table, constraint] : drops)
        migrationTolerant(wxString("ALTER TABLE ") + table + " DROP CONSTRAINT " + constraint + ";");
    migrationTolerant("DROP INDEX \"hhpc:idx2-id_player\";");
    // Of the four entries the two holdem tables are handled, the test also matching
    // "tourney_holdem"; the omaha tables are first created by step 300036. The indexes are dropped
    // here so that the strict list can create them again under the same names.
    for (const auto& [index, table] : kHandIndexOfCombinations)
        if (wxString(table).Contains("holdem"))
            migrationTolerant("DROP INDEX " + quoteIdentifier(index) + ";");

    Array<wxString> list;
    // If step 300029 left its transaction open, PostgreSQL answers this BEGIN with a warning and
    // carries on in that transaction. The COMMIT at the end then makes the work of all three steps
    // permanent, and a failure in between undoes them together, including the stored versions
    // 300030 and 300031.
    list.append("BEGIN;");
    for (const char* table : {"holdem_hand_player_statistics", "holdem_hand_player_detail",
                              "holdem_hand_player_combinations", "tourney_holdem_hand_player_combinations",
                              "tourney_holdem_hand_player_detail", "tourney_holdem_hand_player_statistics"})
        list.append(wxString("ALTER TABLE ONLY ") + table + " ADD CONSTRAINT " + table +
                    "_primary_key PRIMARY KEY (id_player, id_hand);");
    // CLUSTER ON needs an existing index, so each call must come after the statement that creates
    // its index: the primary keys added above, "thr:idx2-id_player" from step 300029, and names
    // the database already has, such as "player_primary_key".
    auto clusterOn = [&list](const char* table, const char* index) {
        list.append(wxString("ALTER TABLE ") + table + " CLUSTER ON \"" + index + "\";");
    };
    clusterOn("holdem_hand_summary", "holdem_hand_summary_primary_key");
    clusterOn("holdem_hand_player_statistics", "holdem_hand_player_statistics_primary_key");
    clusterOn("holdem_hand_player_detail", "holdem_hand_player_detail_primary_key");
    list.append("CREATE INDEX \"hhpc:idx2-id_player\" ON holdem_hand_player_combinations USING btree (id_player);");
    clusterOn("holdem_hand_player_combinations", "holdem_hand_player_combinations_primary_key");
    clusterOn("holdem_hand_histories", "holdem_hand_histories_primary_key");
    clusterOn("holdem_limit", "holdem_limit_primary_key");
    clusterOn("holdem_table", "holdem_table_primary_key");
    list.append("CREATE INDEX \"htss:idx3-date_start\" ON holdem_table_session_summary USING btree (date_start);");
    clusterOn("holdem_table_session_summary", "htss:idx1-id_player");
    clusterOn("tourney_holdem_hand_summary", "tourney_holdem_hand_summary_primary_key");
    list.append("CREATE INDEX \"thhpc:idx1-id_player\" ON tourney_holdem_hand_player_combinations USING btree "
                "(id_player);");
    clusterOn("tourney_holdem_hand_player_combinations", "tourney_holdem_hand_player_combinations_primary_key");
    for (const auto& [index, table] : kHandIndexOfCombinations)
        if (wxString(table).Contains("holdem"))
            list.append("CREATE INDEX " + quoteIdentifier(index) + " ON " + table + " USING btree (id_hand);");
    clusterOn("tourney_holdem_hand_player_detail", "tourney_holdem_hand_player_detail_primary_key");
    clusterOn("tourney_holdem_hand_player_statistics", "tourney_holdem_hand_player_statistics_primary_key");
    clusterOn("tourney_holdem_blinds", "tourney_holdem_blinds_id_blinds_primary_key");
    clusterOn("tourney_holdem_summary", "tourney_holdem_summary_primary_key");
    clusterOn("tourney_holdem_results", "thr:idx2-id_player");
    clusterOn("tourney_holdem_table", "tourney_holdem_table_primary_key");
    clusterOn("tourney_holdem_hand_histories", "tourney_holdem_hand_histories_primary_key");
    clusterOn("notes", "idx1:notes-id_x");
    clusterOn("player", "player_primary_key");
    list.append("COMMIT;");
    if (!migrationStrict(list, error, true))
        return false;
    return !execute(versionStatement(300032), error).isNull();
}

bool PostgresConnection::updateFrom300032(wxString& error)
{
    Array<wxString> list;
    // BB is moved to 88 first so that SB can take 9 without the two sharing a number, and then BB
    // gets its final 8. The rows are found by description, not by their old number, so running the
    // three statements a second time gives the same result.
    list.append("UPDATE lookup_positions SET \"position\"=88 WHERE description='BB';");
    list.append("UPDATE lookup_positions SET \"position\"=9 WHERE description='SB';");
    list.append("UPDATE lookup_positions SET \"position\"=8 WHERE description='BB';");
    if (!migrationStrict(list, error, false))
        return false;
    return !execute(versionStatement(300033), error).isNull();
}

bool PostgresConnection::updateFrom300033(wxString& error)
{
    // The list creates this table without IF NOT EXISTS, so one left over under the same name
    // would stop the rebuild.
    migrationTolerant("DROP TABLE IF EXISTS holdem_hand_player_statistics_temp;");
    if (!migrationStrict(statisticsRebuild(false, m_user), error, true))
        return false;
    return !execute(versionStatement(300034), error).isNull();
}

bool PostgresConnection::updateFrom300034(wxString& error)
{
    migrationTolerant("DROP TABLE IF EXISTS tourney_holdem_hand_player_statistics_temp;");
    if (!migrationStrict(statisticsRebuild(true, m_user), error, true))
        return false;
    return !execute(versionStatement(300035), error).isNull();
}

bool PostgresConnection::updateFrom300035(wxString& error)
{
    Array<wxString> list;
    list.append("BEGIN;");
    for (const PositionRow& r : kPositions300035)
        list.append(positionInsert(r));
    list.append("COMMIT;");
    if (!migrationStrict(list, error, true))
        return false;
    return !execute(versionStatement(300036), error).isNull();
}

bool PostgresConnection::updateFrom300036(wxString& error)
{
    const wxString startMark = "-- QUERY: OMAHA START";
    const wxString endMark = "-- QUERY: OMAHA END";
    wxString script = wxReadFile(vlpg::schemaScriptPath());

    wxString text = "BEGIN;\n";
    bool found = false;
    int from = 0;
    // Collects every section between a start and an end mark in the order of the script. The
    // copied text begins with the start mark, which is harmless as "--" makes it an SQL comment,
    // and stops before the end mark. The search resumes behind that mark. A start mark without an
    // end mark ends the loop, and the sections found before it are still used.
    for (;;) {
        int start = wxFind(script, startMark, from);
        if (start < 0)
            break;
        int end = wxFind(script, endMark, start);
        if (end < 0)
            break;
        text += script.Mid(start, end - start) + "\n";
        found = true;
        from = end + endMark.length();
    }
    if (!found) {
        error = "Unable to find any Omaha start/end tags in schema.postgres.sql";
        logMessage(kSource, error);
        return false;
    }
    // Doubling a double quote is the escape inside a quoted identifier, so a user a"b becomes
    // a""b. Unlike quoteIdentifier this adds no surrounding quotes; the script has to have them
    // around the placeholder.
    text = wxReplace(text, "{postgresuser}", wxReplace(m_user, "\"", "\"\""));
    text += "COMMIT;";
    // All sections go to the server as one text with its own BEGIN and COMMIT, so either the whole
    // omaha schema is created or none of it. The rollback is needed because a failure leaves the
    // transaction open in its aborted state.
    if (execute(text, error).isNull()) {
        execute(rollback());
        return false;
    }

    vlpg::setLocaleDefaults(*this, m_database);
    return !execute(versionStatement(300037), error).isNull();
}

bool PostgresConnection::updateFrom300037(wxString& error)
{
    // The seven values fit the player table as it is before step 300038, which inserts
    // val_icon_omaha ahead of the last column. The steps therefore have to run in this order;
    // afterwards the same statement would put FALSE into an integer column.
    migrationTolerant("INSERT INTO player VALUES (-1, 0, '[No Low Winner]', '[No Low Winner]', 0, 0, FALSE);");
    return !execute(versionStatement(300038), error).isNull();
}

bool PostgresConnection::updateFrom300038(wxString& error)
{
    // The transaction covers the table change and the version statement, so the player table is
    // never left dropped or half copied. A failure inside the list is rolled back by
    // migrationStrict, one in the version statement by the step itself.
    execute(begin());
    Array<wxString> list;
    // The table is copied instead of altered: ADD COLUMN would append val_icon_omaha at the end,
    // whereas here it stands before flg_note. The position matters to inserts that name no
    // columns. Existing players get 0 in the new column.
    list.append("CREATE TABLE player_temp (id_player integer NOT NULL, id_site smallint NOT NULL, player_name text, "
                "player_name_search text, id_player_alias integer, val_icon integer, val_icon_omaha integer, "
                "flg_note boolean DEFAULT false);");
    list.append("INSERT INTO player_temp SELECT p.id_player, p.id_site, p.player_name, p.player_name_search, "
                "p.id_player_alias, p.val_icon, 0, p.flg_note FROM player p; ");
    // Order counts within this text: dropping the old table frees the table name for the rename
    // and the names of the primary key and the index for their creation.
    list.append("DROP TABLE player; ALTER TABLE player_temp RENAME TO player; ALTER TABLE public.player OWNER TO " +
                quoteIdentifier(m_user) +
                "; ALTER TABLE ONLY player ADD CONSTRAINT player_primary_key PRIMARY KEY (id_player); "
                "CREATE INDEX \"idx1:player_name_search\" ON player USING btree (player_name_search); "
                "ALTER TABLE player CLUSTER ON \"player_primary_key\";");
    if (!migrationStrict(list, error, false))
        return false;
    if (execute(versionStatement(300039), error).isNull()) {
        execute(rollback());
        return false;
    }
    execute(commit());
    return true;
}

bool PostgresConnection::updateFrom300039(wxString& error)
{
    execute(begin());
    Array<wxString> list;
    // Deletes everything, including the rows of step 300035, and fills the table from the complete
    // list. Both statements share one transaction, so other connections see either the old rows or
    // the new ones, not an empty table.
    list.append("DELETE FROM lookup_positions;");
    wxString inserts;
    for (const PositionRow& r : kPositions300039)
        inserts += positionInsert(r);
    list.append(inserts);
    if (!migrationStrict(list, error, false))
        return false;
    if (execute(versionStatement(300040), error).isNull()) {
        execute(rollback());
        return false;
    }
    execute(commit());
    return true;
}

// ---------------------------------------------------------------------------
// Steps 300040 to 300048

bool PostgresConnection::updateFrom300040(wxString& error)
{
    // Both reads must succeed before anything changes.
    SmartPointer<ResultSet> holdem = execute("SELECT id_limit, limit_name FROM holdem_limit;", error);
    if (holdem.isNull())
        return false;
    SmartPointer<ResultSet> omaha = execute("SELECT id_limit, limit_name FROM omaha_limit;", error);
    if (omaha.isNull())
        return false;

    // These run before the transaction is opened and take effect on their own. If a later update
    // fails, the columns stay, and the next run passes over them as already existing.
    if (!migrationExistingTolerant("ALTER TABLE holdem_limit ADD COLUMN limit_currency char(3);", error) ||
        !migrationExistingTolerant("ALTER TABLE omaha_limit ADD COLUMN limit_currency char(3);", error))
        return false;

    execute(begin());
    const std::pair<SmartPointer<ResultSet>, const char*> games[] = {{holdem, "holdem_limit"}, {omaha, "omaha_limit"}};
    // Fills the new column from the limit name, column 1 of the result; column 0 is the id that
    // selects the row. One failed update rolls back the updates of both tables, and the version
    // stays at 300040.
    for (const auto& [rs, table] : games) {
        while (rs->next()) {
            wxString currency = DatabaseServices::currencyOfLimit(rs->getString(1));
            wxString sql = wxString::Format("UPDATE %s SET limit_currency=", table) + quoteLiteral(currency) +
                           wxString::Format(" WHERE id_limit=%d;", rs->getInt(0));
            if (execute(sql, error).isNull()) {
                execute(rollback());
                return false;
            }
        }
    }
    if (execute(versionStatement(300041), error).isNull()) {
        execute(rollback());
        return false;
    }
    execute(commit());
    return true;
}

bool PostgresConnection::updateFrom300041(wxString& error)
{
    // numeric(12,8) leaves four digits before the decimal point and eight after it, so the largest
    // value is 9999.99999999. Each table is altered on its own; after a stop halfway the next run
    // passes over the tables that already have the column.
    for (const char* table : {"holdem_hand_player_statistics", "holdem_table_session_summary", "tourney_holdem_results",
                              "omaha_hand_player_statistics", "omaha_table_session_summary", "tourney_omaha_results"})
        if (!migrationExistingTolerant(
                wxArg("ALTER TABLE {1} ADD COLUMN val_curr_conv numeric(12,8) DEFAULT 0;", table), error))
            return false;
    return migrationClose(300042, error);
}

bool PostgresConnection::updateFrom300042(wxString& error)
{
    SmartPointer<ResultSet> holdem = execute("SELECT id_limit, limit_name, limit_currency FROM holdem_limit;", error);
    if (holdem.isNull())
        return false;
    SmartPointer<ResultSet> omaha = execute("SELECT id_limit, limit_name, limit_currency FROM omaha_limit;", error);
    if (omaha.isNull())
        return false;

    execute(begin());
    const std::pair<SmartPointer<ResultSet>, const char*> games[] = {{holdem, "holdem_limit"}, {omaha, "omaha_limit"}};
    for (const auto& [rs, table] : games) {
        while (rs->next()) {
            int id = rs->getInt(0);
            wxString name = rs->getString(1);
            // char(3) pads an empty code with blanks
            wxString stored = trimmed(rs->getString(2));
            wxString currency = DatabaseServices::currencyOfLimit(name);
            // The currency is worked out again after the renaming because it is derived from the
            // name, and the stored code has to match the name that is stored with it.
            if (name.Contains("YTL")) {
                name = wxReplace(name, "YTL", "TL");
                wxString sql = wxString::Format("UPDATE %s SET limit_name=", table) + quoteLiteral(name) +
                               wxString::Format(" WHERE id_limit=%d;", id);
                if (execute(sql, error).isNull()) {
                    execute(rollback());
                    return false;
                }
                currency = DatabaseServices::currencyOfLimit(name);
            }
            // Compared with the trimmed value, because char(3) comes back padded and an empty code
            // would otherwise look different from the empty result. Rows that already agree are
            // not written.
            if (currency != stored) {
                wxString sql = wxString::Format("UPDATE %s SET limit_currency=", table) + quoteLiteral(currency) +
                               wxString::Format(" WHERE id_limit=%d;", id);
                if (execute(sql, error).isNull()) {
                    execute(rollback());
                    return false;
                }
            }
        }
    }
    if (execute(versionStatement(300043), error).isNull()) {
        execute(rollback());
        return false;
    }
    execute(commit());
    return true;
}

bool PostgresConnection::updateFrom300043(wxString& error)
{
    wxString create = "BEGIN;"
                      "CREATE TABLE tourney_table_type (id_table_type smallint NOT NULL,description text,val_tables "
                      "smallint,val_seats smallint,amt_chips numeric(9,2),amt_bb numeric(9,2),val_speed char(1),"
                      "val_flags char(16));"
                      "ALTER TABLE public.tourney_table_type OWNER TO " +
                      quoteIdentifier(m_user) +
                      ";"
                      "ALTER TABLE ONLY tourney_table_type ADD CONSTRAINT tourney_table_type_primary_key PRIMARY KEY "
                      "(id_table_type);"
                      "ALTER TABLE tourney_table_type CLUSTER ON \"tourney_table_type_primary_key\";"
                      "INSERT INTO tourney_table_type VALUES (0, 'N/A', 0, 0, 0.0, 0.0, '', '');"
                      "COMMIT;";
    // The text has its own BEGIN, so a failure leaves an aborted transaction that must be rolled
    // back before anything else can run. The SQLSTATE is fetched before that rollback. An existing
    // table means an earlier run got this far, and the step goes on with the conversion.
    wxString statementError;
    if (execute(create, statementError).isNull()) {
        wxString state = lastSqlState();
        execute(rollback());
        if (!isAlreadyExists(state)) {
            error = statementError;
            return false;
        }
    }

    // The message goes into a variable of its own because a failing read is not an error of the
    // step: the old lookup table is dropped at the end, so a repeated run may no longer find it.
    // inUse is then null and the conversion is skipped.
    wxString readError;
    SmartPointer<ResultSet> inUse = execute(
        "SELECT DISTINCT id_table_type, description FROM tourney_holdem_summary, lookup_tourney_table_type WHERE "
        "tourney_holdem_summary.id_table_type = lookup_tourney_table_type.id_type UNION SELECT DISTINCT "
        "id_table_type, description FROM tourney_omaha_summary, lookup_tourney_table_type WHERE "
        "tourney_omaha_summary.id_table_type = lookup_tourney_table_type.id_type;",
        readError);
    TableTypeService* tableTypes = DatabaseServices::tableTypes().get();
    // Without the service the old descriptions cannot be interpreted. The step stops before the
    // lookup table is dropped and before the version is stored, so the information is still there
    // for a later run.
    if (!inUse.isNull() && !tableTypes) {
        error = "The tournament table types cannot be converted: no table type service is registered.";
        return false;
    }
    if (!inUse.isNull()) {
        // New types are numbered after the highest one present. With just the 'N/A' row the
        // maximum is 0 and numbering starts at 1; if an earlier run had already added types 1 to
        // 5, it starts at 6.
        int next = 1;
        SmartPointer<ResultSet> max = execute("SELECT MAX(id_table_type) FROM tourney_table_type;");
        if (!max.isNull() && max->next())
            next = max->getInt(0) + 1;

        // Old numbers and the new number each takes. The tournaments are
        // renumbered by one statement per table at the end: renumbering type
        // by type would let a new number that equals an old number not yet
        // converted merge two types' tournaments.
        wxString cases, olds;
        while (inUse->next()) {
            int old = inUse->getInt(0);
            // Numbers below 1 stay as they are; 0 is the 'N/A' row of the new table.
            if (old < 1)
                continue;
            int tables = 0, seats = 0;
            wxString speed, flags;
            // 0 is the fallback: a description that is not recognised, or that comes out as "N/A",
            // sends its tournaments to the 'N/A' row. If the type is known but its insert fails,
            // target is the old number and the tournaments are left alone. The number next is used
            // up in either case.
            int target = 0;
            bool known = tableTypes->detectLegacyTableTypeInfo(inUse->getString(1), tables, seats, speed, flags);
            wxString desc = tableTypes->getTableTypeDesc(tables, seats, speed, flags);
            if (known && desc != "N/A") {
                wxString insert = wxString::Format("INSERT INTO tourney_table_type VALUES (%d, ", next) +
                                  quoteLiteral(desc) + wxString::Format(", %d, %d, 0.0, 0.0, ", tables, seats) +
                                  quoteLiteral(speed) + ", " + quoteLiteral(flags) + ");";
                target = migrationTolerant(insert) ? next : old;
                ++next;
            }
            if (target == old)
                continue;
            // With old types 3 and 7 taking the new numbers 1 and 2, cases is " WHEN 3 THEN 1 WHEN
            // 7 THEN 2" and olds is "3, 7". Every number in olds must have its WHEN branch, since
            // a CASE without a match and without ELSE yields NULL.
            cases += wxString::Format(" WHEN %d THEN %d", old, target);
            olds += wxString::Format("%s%d", olds.empty() ? "" : ", ", old);
        }
        if (!olds.empty()) {
            for (const char* game : {"holdem", "omaha"}) {
                wxString sql = wxString::Format("UPDATE tourney_%s_summary SET id_table_type = CASE id_table_type", game) +
                               cases + " END WHERE id_table_type IN (" + olds + ");";
                if (execute(sql, error).isNull())
                    return false;
            }
        }
    }
    // Must come after the conversion, which reads the old descriptions from this table.
    migrationTolerant("DROP TABLE IF EXISTS lookup_tourney_table_type;");
    return migrationClose(300044, error);
}

bool PostgresConnection::updateFrom300044(wxString& error)
{
    // Step 300043 writes rows of eight values that include these two columns, so they can go only
    // after it. Both drops are one statement and take effect together; if the columns are already
    // gone, the failure is passed over.
    migrationTolerant("ALTER TABLE tourney_table_type DROP COLUMN amt_chips, DROP COLUMN amt_bb;");
    if (!migrationExistingTolerant("ALTER TABLE tourney_holdem_summary ADD COLUMN tourney_currency char(3);", error) ||
        !migrationExistingTolerant("ALTER TABLE tourney_omaha_summary ADD COLUMN tourney_currency char(3);", error))
        return false;
    return migrationClose(300045, error);
}

bool PostgresConnection::updateFrom300045(wxString& error)
{
    // The same row that positionInsert would produce from {7, 2, "MP+1", 'm'}. The next step
    // deletes it again and step 300047 brings it back with its own list, so a database starting at
    // any of these versions goes through the same final insert.
    if (execute("INSERT INTO lookup_positions VALUES (7, 2, 'MP+1', false, false, true, false);", error).isNull()) {
        execute(rollback());
        return false;
    }
    return migrationClose(300046, error);
}

bool PostgresConnection::updateFrom300046(wxString& error)
{
    if (execute("DELETE FROM lookup_positions WHERE cnt_players='7' AND position='2';", error).isNull()) {
        execute(rollback());
        return false;
    }
    return migrationClose(300047, error);
}

bool PostgresConnection::updateFrom300047(wxString& error)
{
    // Each row is inserted on its own, so one that is refused does not keep the others out.
    for (const PositionRow& r : kPositions300047)
        migrationTolerant(positionInsert(r));
    return migrationClose(300048, error);
}

bool PostgresConnection::updateFrom300048(wxString& error)
{
    for (const char* game : {"holdem", "omaha"}) {
        // The doubled percent sign is for Format; the server receives 'Tournament #: %'. SIMILAR
        // TO compares the whole string, so the trailing % is what lets any text follow the prefix.
        // A summary is also emptied, whatever its text, when its site is neither 100 nor 300.
        wxString sql = wxString::Format("UPDATE tourney_%s_summary  SET summary='' WHERE (summary SIMILAR TO "
                                        "'Tournament #: %%') OR (id_site<>100 AND id_site<>300);",
                                        game);
        if (execute(sql, error).isNull()) {
            execute(rollback());
            return false;
        }
    }
    return migrationClose(300049, error);
}

// ---------------------------------------------------------------------------
// Indexes of the current schema that databases made at this schema version
// before them lack: the covering player index of the hand statistics tables
// and the hand index of the combinations tables (without it, deleting a
// hand's rows reads the whole table).

namespace {

// An index that should exist in its current form. The name is the final one; while it is being
// rebuilt the replacement carries the same name with "-new" appended.
struct SchemaIndex
{
    const char* name;
    const char* table;
    // Columns and options after "USING btree ".
    wxString definition;
    // Text of pg_indexes.indexdef that the current form carries.
    const char* mark;
};

// Eight entries: four covering player indexes and four hand indexes. The order must be the same on
// each call, because schemaIndexState reports its results by position in this list and
// updateSchemaIndexes applies them to a list it fetches separately.
std::vector<SchemaIndex> schemaIndexes()
{
    std::vector<SchemaIndex> list = {
        {"hhps:idx2-id_player", "holdem_hand_player_statistics", "", " INCLUDE ("},
        {"thhps:idx2-id_player", "tourney_holdem_hand_player_statistics", "", " INCLUDE ("},
        {"ohps:idx2-id_player", "omaha_hand_player_statistics", "", " INCLUDE ("},
        {"tohps:idx2-id_player", "tourney_omaha_hand_player_statistics", "", " INCLUDE ("},
    };
    // The definitions are filled in here because the included columns depend on the kind of table,
    // recognised by the "tourney_" prefix. An older index on (id_player, "position") without
    // INCLUDE lacks the mark and so counts as outdated.
    for (SchemaIndex& index : list)
        index.definition = wxString("(id_player, \"position\") INCLUDE (") +
                           playerIndexIncludes(wxString(index.table).StartsWith("tourney_")) + ")";
    for (const auto& [name, table] : kHandIndexOfCombinations)
        list.push_back({name, table, "(id_hand)", "(id_hand)"});
    return list;
}

} // namespace

// Columns of the current schema that databases made at this schema version
// before them lack, with their definitions.
namespace {

// A column to be added if missing. The definition is appended to ADD COLUMN and must be valid for
// a table that already has rows, so a NOT NULL column would need a default.
struct SchemaColumn
{
    const char* table;
    const char* column;
    const char* definition;
};

const SchemaColumn kSchemaColumns[] = {
    // A tournament whose detection after an import has not finished: 1, or
    // 2 when its type is to be decided again from all its facts.
    {"tourney_holdem_summary", "val_detect", "smallint DEFAULT 0"},
    {"tourney_omaha_summary", "val_detect", "smallint DEFAULT 0"},
};

} // namespace

bool PostgresConnection::updateSchemaColumns(wxString& error)
{
    // Asked of the catalog itself: the same question through
    // information_schema costs every import run several milliseconds at its
    // start.
    wxString wanted;
    // Produces pairs such as (to_regclass('public.tourney_holdem_summary'), 'val_detect') for the
    // IN list. to_regclass gives NULL for a table that does not exist, so such a pair matches
    // nothing instead of failing the whole query.
    for (const SchemaColumn& c : kSchemaColumns)
        wanted += (wanted.empty() ? "(to_regclass(" : ", (to_regclass(") + quoteLiteral(wxString("public.") + c.table) +
                  "), " + quoteLiteral(c.column) + ")";
    SmartPointer<ResultSet> found =
        execute("SELECT c.relname || '.' || a.attname FROM pg_catalog.pg_attribute a JOIN pg_catalog.pg_class c ON "
                "c.oid = a.attrelid WHERE NOT a.attisdropped AND (a.attrelid, a.attname) IN (" +
                    wanted + ");",
                error);
    if (found.isNull())
        return false;
    // The query returns "table.column", and the loop below builds the same key. Dropped columns
    // are excluded in the query because PostgreSQL keeps their entries in pg_attribute.
    std::set<wxString> present;
    while (found->next())
        present.insert(found->getString(0));
    for (const SchemaColumn& c : kSchemaColumns) {
        if (present.count(wxString(c.table) + "." + c.column))
            continue;
        // Still tolerant although the column was just found missing: another connection may add it
        // between the query and this statement. A missing table is reported as an error.
        if (!migrationExistingTolerant(
                wxString::Format("ALTER TABLE %s ADD COLUMN %s %s;", c.table, c.column, c.definition), error))
            return false;
    }
    return true;
}

// Fills two lists parallel to schemaIndexes. current is true if the index exists and its
// definition contains the mark, and stays false for an index that is absent. leftover is true if a
// "-new" index exists, whatever its definition. Both lists are set only when the query succeeds.
bool PostgresConnection::schemaIndexState(std::vector<bool>& current, std::vector<bool>& leftover, wxString& error)
{
    const std::vector<SchemaIndex> indexes = schemaIndexes();
    wxString names;
    for (const SchemaIndex& index : indexes)
        names += (names.empty() ? "" : ", ") + quoteLiteral(index.name) + ", " +
                 quoteLiteral(wxString(index.name) + "-new");
    SmartPointer<ResultSet> found = execute(
        "SELECT indexname, indexdef FROM pg_indexes WHERE schemaname = 'public' AND indexname IN (" + names + ");",
        error);
    if (found.isNull())
        return false;
    current.assign(indexes.size(), false);
    leftover.assign(indexes.size(), false);
    while (found->next()) {
        const wxString name = found->getString(0);
        for (size_t i = 0; i < indexes.size(); ++i) {
            if (name == indexes[i].name)
                current[i] = found->getString(1).Contains(indexes[i].mark);
            else if (name == wxString(indexes[i].name) + "-new")
                leftover[i] = true;
        }
    }
    return true;
}

// Only reads, so a caller can use it to find out whether updateSchemaIndexes has anything to do. A
// leftover "-new" index counts as work too, even when the index itself is current.
bool PostgresConnection::schemaIndexesCurrent()
{
    std::vector<bool> current, leftover;
    wxString error;
    if (!schemaIndexState(current, leftover, error))
        return true; // nothing that could be done about it here
    for (size_t i = 0; i < current.size(); ++i)
        if (!current[i] || leftover[i])
            return false;
    return true;
}

// Must be called without an open transaction, since PostgreSQL refuses CREATE INDEX CONCURRENTLY
// inside one. rebuilt counts the indexes replaced so far and is also valid when the function fails
// or is stopped. Work already done is kept, and the next call examines the indexes anew and
// continues with the rest.
bool PostgresConnection::updateSchemaIndexes(int& rebuilt, wxString& error, const std::function<bool()>& stopped)
{
    rebuilt = 0;
    std::vector<bool> current, leftover;
    if (!schemaIndexState(current, leftover, error))
        return false;
    const std::vector<SchemaIndex> indexes = schemaIndexes();
    for (size_t i = 0; i < indexes.size(); ++i) {
        // Asked between indexes, not during a build. Stopping is not an error: the result is true
        // and the remaining indexes are left for a later call.
        if (stopped && stopped())
            return true;
        const SchemaIndex& table = indexes[i];
        const wxString index = table.name;
        const wxString fresh = index + "-new";
        // A build that an earlier run left unfinished is dropped first.
        if (leftover[i] && execute("DROP INDEX IF EXISTS " + quoteIdentifier(fresh) + ";", error).isNull())
            return false;
        if (current[i])
            continue;
        logMessage(kSource, "Bringing the index " + index + " of " + table.table + " up to date");
        const wxLongLong started = wxGetUTCTimeMillis();
        // Built beside the old index (if any) without holding the writers
        // back; the old one then gives way to it in one short transaction.
        if (execute("CREATE INDEX CONCURRENTLY " + quoteIdentifier(fresh) + " ON " + table.table + " USING btree " +
                        table.definition + ";",
                    error)
                .isNull())
            return false;
        // Inside the transaction the name has to be freed before the rename. Others see either the
        // old index or the new one under it. If the swap fails, the rollback keeps the old index,
        // and the finished "-new" one is found as a leftover and dropped on the next call.
        if (execute("BEGIN;DROP INDEX IF EXISTS " + quoteIdentifier(index) + ";ALTER INDEX " + quoteIdentifier(fresh) +
                        " RENAME TO " + quoteIdentifier(index) + ";COMMIT;",
                    error)
                .isNull()) {
            execute(rollback());
            return false;
        }
        ++rebuilt;
        // The difference is in milliseconds, so 12345 is logged as 12.3 s. It covers both the
        // build and the swap.
        logMessage(kSource, wxString::Format("Index %s of %s up to date (%.1f s)", index, table.table,
                                             (wxGetUTCTimeMillis() - started).ToDouble() / 1000.0));
    }
    return true;
}
