// Report SQL over the hand tables: select list, main table, FROM list with
// its optional tables and joins, WHERE and HAVING, the markers the filter
// engine resolves, and the cached form over the statistics cache tables.
#include "StatTestSupport.h"

#include "PgSupport.h"
#include "Database/ConnectionManager.h"
#include "Database/PostgresConnection.h"
#include "Foundation/TextUtil.h"

using namespace stattest;

namespace {

// Checks the report SQL that StatManager builds, first as text and then by running it on a
// PostgreSQL database. A fixture writes a small set of column definitions to the shipped
// statistics files and loads them into a StatManager, and each test asks that manager for
// statements through the sql() helper. The text tests compare whole statements or look for pieces
// that must or must not appear. The database fixture adds cache tables and a connection, so the
// cached form can be compared and run. Before a statement is run its filter markers have to be
// resolved, and a cached one first has to be split into its live part and its combining part.
// Definitions must be written before load(), because sql() works on the manager loaded last.
const char kHands[] = "Holdem Cash Hands";
const char kCashStats[] = "Holdem Cash Player Statistics";
// The word Tournament in a section name is not just a label: addColumns looks for it to choose
// between cash and tournament tables.
const char kTourneyStats[] = "Holdem Tournament Player Statistics";
const char kOmahaStats[] = "Omaha Cash Player Statistics";
const char kOmahaTourney[] = "Omaha Tournament Player Statistics";

// The columns every test section holds, over the tables a report can use.
void addColumns(Sections& s, const wxString& section, const wxString& g)
{
    // The section name decides cash or tournament and g decides the game. For kTourneyStats with g
    // "holdem" the prefix is "tourney_" and stats becomes "tourney_holdem_hand_player_statistics";
    // for kHands the prefix is empty and stats is "holdem_hand_player_statistics".
    const wxString t = section.Find("Tournament") != wxNOT_FOUND ? "tourney_" : "";
    const wxString stats = t + g + "_hand_player_statistics";
    s.column(section, "name", "player.player_name", 1);
    s.column(section, "str_player_name", "player.player_name", 1);
    // player_real is a second alias of the player table, so a report can show both names side by
    // side. The cached form lists it as "player player_real" with its own join.
    s.column(section, "str_player_name_real", "player_real.player_name", 1);
    s.column(section, "id_player", stats + ".id_player");
    s.column(section, "hands", "count(" + stats + ".id_hand)");
    // The if[a, b, c] form is not PostgreSQL syntax and stays in the built statement, as the
    // expected cache text below shows. That is why run() passes statements through the
    // connection's fix() before executing them.
    s.column(section, "cnt_vpip", "sum(if[" + stats + ".flg_vpip, 1, 0])");
    // Built from the names of two other columns instead of a table, so its tables are known once
    // those names are expanded. It is also the column that keeps a report off the cache in
    // ColumnsOutsideTheCacheGiveThePlainStatement.
    s.column(section, "vpip_pct", "cnt_vpip * 100 / hands", 5);
    s.column(section, "amt_pot", "sum(" + t + g + "_hand_summary.amt_pot)", 5);
    // lookup_actions_f is one of four aliases of lookup_actions, one per street. Naming it here
    // makes that one alias required while the other three stay optional.
    s.column(section, "cnt_flop_raise", "sum(if[lookup_actions_f.action LIKE 'R%', 1, 0])");
    s.column(section, "cnt_comb", "sum(if[" + t + g + "_hand_player_combinations.flg_f_cat_0, 1, 0])");
    s.column(section, "hand_rank", "max(lookup_hand_ranks.group_name)", 1);
    s.column(section, "position_name", "lookup_positions.description", 1);
    s.column(section, "bets", "sum(" + t + g + "_hand_player_detail.amt_bet_ttl)", 5);
    s.column(section, "hand_no", t + g + "_hand_summary.hand_no", 1);
    s.column(section, "hole_cards", "lookup_hole_cards.hole_cards", 1);
    // Cash sections get limits, table sessions and tables; tournament sections get blinds,
    // results, buy-ins and table types. A column asked for in the wrong kind of section is
    // therefore not defined there.
    if (t.empty()) {
        s.column(section, "limit_name", g + "_limit.limit_name", 1);
        s.column(section, "session_minutes", "sum(" + g + "_table_session_summary.cnt_minutes)");
        s.column(section, "table_name", g + "_table.table_name", 1);
    } else {
        s.column(section, "blinds_name", "tourney_" + g + "_blinds.blinds_name", 1);
        s.column(section, "finish", "min(tourney_" + g + "_results.val_finish)");
        s.column(section, "buyin", "sum(tourney_" + g + "_summary.amt_buyin)", 5);
        s.column(section, "table_type", "tourney_table_type.description", 1);
    }
    // These columns hold plain values, not aggregates, so they have to be grouped. The flag also
    // sends a condition to WHERE instead of HAVING: "name <> 'x'" is tested per row, "hands > 10"
    // per group. hand_rank is left out because its max() is already an aggregate. Names the
    // section does not have match nothing, so one list serves both kinds.
    for (const char* group : {"name", "str_player_name", "str_player_name_real", "id_player", "position_name",
                              "limit_name", "hand_no", "hole_cards", "table_name", "blinds_name", "table_type"}) {
        // A reference is needed, since the flags must be set in s itself before writeShipped()
        // stores it.
        SM::st_section& sec = s.section(section);
        for (int i = 0; i < sec.columns.getSize(); ++i)
            if (sec.columns.access(i).name == group)
                sec.columns.access(i).groupBy = true;
    }
}

// Holds the loaded definitions for the text tests; none of these needs a database server.
class QuerySql : public StatFiles
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, then the schema and the definitions are put in place,
        // and load() comes last because it reads them.
        StatFiles::SetUp();
        copyShippedSchema();
        Sections s;
        addColumns(s, kHands, "holdem");
        addColumns(s, kCashStats, "holdem");
        addColumns(s, kTourneyStats, "holdem");
        addColumns(s, kOmahaStats, "omaha");
        addColumns(s, kOmahaTourney, "omaha");
        writeShipped(s);
        m = load();
    }

    // The defaults describe the ordinary report: no conditions, no order, no active player, filter
    // markers on, not for the HUD. The builder's error text is not handed back, so a test judges
    // the returned statement alone.
    wxString sql(const wxString& section, std::initializer_list<const char*> columns,
                 std::initializer_list<const char*> conditions = {}, const wxString& orderBy = wxString(),
                 bool activePlayer = false, bool filter = true, bool hud = false)
    {
        wxString error;
        return m->buildQuerySQL(section, names(columns), names(conditions), Array<wxString>(), orderBy, activePlayer,
                                filter, hud, error);
    }

    // Replaced by tests that write their own definitions; sql() uses whichever manager is held
    // here at the time of the call.
    std::unique_ptr<StatManager> m;
};

// Gives a std::string, so that the tests can use find() with npos and a failed comparison prints
// readable text.
std::string text(const wxString& s)
{
    return s.utf8_string();
}

} // namespace

TEST_F(QuerySql, PlayerNameAndHandCountWithFilterMarkers)
{
    // Text between two equal {FILTERREQ:x} markers is needed only if a filter uses x. Each
    // optional table carries its comma inside the markers, and each optional condition its AND, so
    // a block can be cut without breaking the list around it. With all blocks cut, FROM keeps
    // holdem_hand_player_statistics and player, and WHERE keeps the join between them. In the
    // cache window, COALESCE turns a missing setting into 0, which leaves the window open to all
    // hands with an id above 0.
    const std::string expected =
        "SELECT (player.player_name) as \"name\",\n"
        "(count(holdem_hand_player_statistics.id_hand)) as \"hands\"\n"
        "{FILTERBEG}FROM\t{FILTERREQ:holdem_limit}holdem_limit,{FILTERREQ:holdem_limit}\n"
        "{FILTERREQ:lookup_actions_r}lookup_actions lookup_actions_r,{FILTERREQ:lookup_actions_r}\n"
        "{FILTERREQ:lookup_actions_t}lookup_actions lookup_actions_t,{FILTERREQ:lookup_actions_t}\n"
        "{FILTERREQ:lookup_actions_f}lookup_actions lookup_actions_f,{FILTERREQ:lookup_actions_f}\n"
        "{FILTERREQ:lookup_actions_p}lookup_actions lookup_actions_p,{FILTERREQ:lookup_actions_p}\n"
        "{FILTERREQ:holdem_hand_player_detail}holdem_hand_player_detail,{FILTERREQ:holdem_hand_player_detail}\n"
        "{FILTERREQ:holdem_hand_summary}holdem_hand_summary,{FILTERREQ:holdem_hand_summary}\n"
        "holdem_hand_player_statistics {FILTERREQ:holdem_hand_player_combinations}LEFT OUTER JOIN "
        "holdem_hand_player_combinations ON holdem_hand_player_statistics.id_hand = "
        "holdem_hand_player_combinations.id_hand AND holdem_hand_player_statistics.id_player = "
        "holdem_hand_player_combinations.id_player{FILTERREQ:holdem_hand_player_combinations},\n"
        "player\n"
        "WHERE (player.id_player = holdem_hand_player_statistics.id_player)\n"
        " {FILTERREQ:holdem_cache} AND (holdem_hand_player_statistics.id_hand > {CACHEPROGRESS:holdem} AND "
        "holdem_hand_player_statistics.id_hand > COALESCE(CAST( (SELECT "
        "setting_value FROM settings WHERE setting_name='cache_update:holdem') AS integer ),0) "
        "){FILTERREQ:holdem_cache}\n"
        " {FILTERREQ:holdem_hand_summary} AND (holdem_hand_summary.id_hand = "
        "holdem_hand_player_statistics.id_hand){FILTERREQ:holdem_hand_summary}\n"
        " {FILTERREQ:holdem_hand_player_detail} AND (holdem_hand_player_detail.id_hand = "
        "holdem_hand_player_statistics.id_hand AND holdem_hand_player_detail.id_player = "
        "holdem_hand_player_statistics.id_player){FILTERREQ:holdem_hand_player_detail}\n"
        " {FILTERREQ:lookup_actions_p} AND lookup_actions_p.id_action = "
        "holdem_hand_player_detail.id_action_p{FILTERREQ:lookup_actions_p}\n"
        " {FILTERREQ:lookup_actions_f} AND lookup_actions_f.id_action = "
        "holdem_hand_player_detail.id_action_f{FILTERREQ:lookup_actions_f}\n"
        " {FILTERREQ:lookup_actions_t} AND lookup_actions_t.id_action = "
        "holdem_hand_player_detail.id_action_t{FILTERREQ:lookup_actions_t}\n"
        " {FILTERREQ:lookup_actions_r} AND lookup_actions_r.id_action = "
        "holdem_hand_player_detail.id_action_r{FILTERREQ:lookup_actions_r}\n"
        " {FILTERREQ:holdem_limit} AND (holdem_limit.id_limit = "
        "holdem_hand_player_statistics.id_limit){FILTERREQ:holdem_limit}"
        "{FILTEREND} GROUP BY  (player.player_name) ";
    EXPECT_EQ(text(sql(kHands, {"name", "hands"})), expected);

    // Unfiltered, the same columns carry no aliases, markers of the filter
    // or cache window.
    const std::string plain = text(sql(kHands, {"name", "hands"}, {}, "", false, false));
    // rfind with position 0 matches at the start of the text or not at all, so this is a prefix
    // test. FROM must follow the select list directly, with no {FILTERBEG} between them.
    EXPECT_EQ(plain.rfind("SELECT (player.player_name),\n(count(holdem_hand_player_statistics.id_hand))\nFROM\t", 0),
              0u)
        << plain;
    for (const char* absent : {"{FILTERBEG}", "{FILTEREND}", "holdem_cache", " as \""})
        EXPECT_EQ(plain.find(absent), std::string::npos) << absent;
}

// Each case names what the statement must and must not hold.
TEST_F(QuerySql, TablesJoinsAndConditions)
{
    // Pieces are compared instead of whole statements, so a case fails for the rule it names and
    // not for an unrelated change elsewhere in the SQL.
    const struct
    {
        const char* what;
        const char* section;
        // An initializer_list only points at its elements. The arrays behind these members live as
        // long as cases because they are bound in its brace initialization; a copied list does not
        // take the elements along.
        std::initializer_list<const char*> columns;
        std::initializer_list<const char*> conditions;
        // Tables named only in this text must still reach FROM: ordering by
        // holdem_hand_summary.hand_no brings in holdem_hand_summary although no selected column
        // uses it.
        const char* orderBy;
        // Adds a condition that ties the main table's id_player to the placeholder {1}. With only
        // "name" selected there is no statistics table to tie it to, so the flag must also bring
        // that table in.
        bool activePlayer;
        // Line breaks inside these pieces matter. In the tournament results case they show that
        // results is the main table and that the optional table type needs its own summary alias,
        // thsttt; in the next case buyin already requires the summary, so the table type joins it
        // directly.
        std::initializer_list<const char*> present;
        // These pieces often differ from a permitted one only by their surroundings.
        // "\nholdem_hand_summary,\n" matches the table as a required entry, while the optional
        // entry has a marker between the line break and the name and is not matched.
        std::initializer_list<const char*> absent;
    } cases[] = {
        {"aggregate condition goes to HAVING, group-by condition to WHERE",
         kHands,
         {"name", "hands"},
         {"hands > 10", "name <> 'x'"},
         "",
         false,
         {" GROUP BY  (player.player_name)  HAVING (((count(holdem_hand_player_statistics.id_hand)) > 10))",
          " AND (((player.player_name) <> 'x')) {FILTEREND}"},
         {}},
        {"HAVING keeps the conditions' order and drops repeats",
         kHands,
         {"name", "hands"},
         {"hands > 1", "hands > 2", "hands > 2"},
         "",
         false,
         {"{FILTEREND} GROUP BY  (player.player_name)  HAVING (((count(holdem_hand_player_statistics.id_hand)) > "
          "1)) AND (((count(holdem_hand_player_statistics.id_hand)) > 2))"},
         {"> 2)) AND (((count(holdem_hand_player_statistics.id_hand)) > 2))"}},
        {"a condition naming no column clears the filter markers",
         kHands,
         {"name", "hands"},
         {"1 = 1"},
         "",
         false,
         {"\nWHERE (player.id_player", " AND ((1 = 1)) "},
         {"{FILTERBEG}", "{FILTEREND}"}},
        {"active player without a table reads the statistics table",
         kHands,
         {"name"},
         {},
         "",
         true,
         {"FROM\t{FILTERREQ:holdem_limit}", "\nplayer,\nholdem_hand_player_statistics\nWHERE ",
          " AND (holdem_hand_player_statistics.id_player = {1})\n"},
         {}},
        {"tournament results link the summary and table type through thsttt",
         kTourneyStats,
         {"name", "finish"},
         {},
         "",
         false,
         {"\n{FILTERREQ:tourney_table_type}tourney_table_type {COMMA} tourney_holdem_summary "
          "thsttt,{FILTERREQ:tourney_table_type}\n{FILTERREQ:tourney_holdem_summary}tourney_holdem_summary,"
          "{FILTERREQ:tourney_holdem_summary}\nplayer,\ntourney_holdem_results\nWHERE ",
          " {FILTERREQ:tourney_holdem_summary} AND (tourney_holdem_summary.id_tourney = "
          "tourney_holdem_results.id_tourney){FILTERREQ:tourney_holdem_summary}",
          " {FILTERREQ:tourney_table_type}AND (thsttt.id_tourney = tourney_holdem_results.id_tourney AND "
          "thsttt.id_table_type = tourney_table_type.id_table_type){FILTERREQ:tourney_table_type}",
          "(player.id_player = tourney_holdem_results.id_player)"},
         {"tourney_holdem_hand_summary,", "tourney_holdem_blinds", "CACHE|"}},
        {"tournament summary present: table type joins it directly",
         kTourneyStats,
         {"name", "buyin", "hands"},
         {},
         "",
         false,
         {"{FILTERREQ:tourney_table_type}tourney_table_type,{FILTERREQ:tourney_table_type}",
          " {FILTERREQ:tourney_table_type}AND (tourney_holdem_summary.id_table_type = "
          "tourney_table_type.id_table_type){FILTERREQ:tourney_table_type}",
          "(tourney_holdem_hand_player_statistics.id_tourney = tourney_holdem_summary.id_tourney)",
          "{FILTERREQ:tourney_holdem_blinds}tourney_holdem_blinds,",
          "{FILTERREQ:tourney_holdem_cache} AND (tourney_holdem_hand_player_statistics.id_hand > ",
          "setting_name='cache_update:tourney_holdem'"},
         {"thsttt"}},
        {"a flop action lookup leaves the other three streets optional",
         kHands,
         {"name", "cnt_flop_raise"},
         {},
         "",
         false,
         {"\nlookup_actions lookup_actions_f\nWHERE ", "(lookup_actions_f.id_action=holdem_hand_player_detail.id_action_f)",
          "{FILTERREQ:lookup_actions_p}lookup_actions lookup_actions_p,",
          "{FILTERREQ:lookup_actions_r}lookup_actions lookup_actions_r,",
          " {FILTERREQ:holdem_hand_player_statistics} AND (holdem_hand_player_statistics.id_hand = "
          "holdem_hand_player_detail.id_hand"},
         {"{FILTERREQ:lookup_actions_f}", "{FILTERREQ:holdem_limit}"}},
        {"an optional condition first in WHERE keeps its blank and marker",
         kHands,
         {"hands"},
         {},
         "",
         false,
         {"\nWHERE  {FILTERREQ:holdem_cache} AND (holdem_hand_player_statistics.id_hand > "},
         {}},
        {"lookup positions join the statistics table alone: the hand summary stays for a filter",
         kHands,
         {"position_name", "hands"},
         {},
         "",
         false,
         {"{FILTERREQ:holdem_hand_summary}holdem_hand_summary,{FILTERREQ:holdem_hand_summary}\n",
          " {FILTERREQ:holdem_hand_summary} AND (holdem_hand_summary.id_hand = "
          "holdem_hand_player_statistics.id_hand){FILTERREQ:holdem_hand_summary}\n",
          "(lookup_positions.\"position\"=holdem_hand_player_statistics.\"position\" AND "
          "lookup_positions.cnt_players=holdem_hand_player_statistics.cnt_players)"},
         {"\nholdem_hand_summary,\n", " AND (holdem_hand_summary.id_hand = holdem_hand_player_statistics.id_hand)\n"}},
        {"hand ranks and hole cards join the statistics table, before the combinations",
         kHands,
         {"hand_rank", "hole_cards", "hands"},
         {},
         "",
         false,
         {"holdem_hand_player_statistics LEFT OUTER JOIN lookup_hole_cards ON "
          "holdem_hand_player_statistics.id_holecard=lookup_hole_cards.id_holecard LEFT OUTER JOIN "
          "lookup_hand_ranks ON holdem_hand_player_statistics.id_final_hand=lookup_hand_ranks.id_hand_rank "
          "{FILTERREQ:holdem_hand_player_combinations}LEFT OUTER JOIN"},
         {"\nlookup_hand_ranks,", "\nlookup_hole_cards,"}},
        {"the order-by text adds its tables",
         kHands,
         {"name"},
         {},
         "holdem_hand_summary.hand_no",
         false,
         {"{FILTERBEG}FROM\tholdem_hand_summary,\nplayer\nWHERE 1=1{FILTEREND} GROUP BY  (player.player_name)  ORDER BY "
          "holdem_hand_summary.hand_no"},
         {"holdem_hand_player_statistics"}},
        {"sessions take the limit but no hand summary",
         kHands,
         {"name", "session_minutes"},
         {},
         "",
         false,
         {"FROM\t{FILTERREQ:holdem_limit}holdem_limit,{FILTERREQ:holdem_limit}\n{FILTERREQ:lookup_actions_r}",
          "\nplayer,\nholdem_table_session_summary\nWHERE (player.id_player = holdem_table_session_summary.id_player)",
          " {FILTERREQ:holdem_limit} AND (holdem_limit.id_limit = "
          "holdem_table_session_summary.id_limit){FILTERREQ:holdem_limit}"},
         {"{FILTERREQ:holdem_hand_summary}holdem_hand_summary,"}},
    };
    // The checks do not stop at a failure, so one run reports all broken cases, each with its
    // label and the complete statement.
    for (const auto& c : cases) {
        const std::string s =
            text(sql(c.section, c.columns, c.conditions, wxString::FromUTF8(c.orderBy), c.activePlayer));
        for (const char* p : c.present)
            EXPECT_NE(s.find(p), std::string::npos) << c.what << ": missing " << p << "\n" << s;
        for (const char* a : c.absent)
            EXPECT_EQ(s.find(a), std::string::npos) << c.what << ": holds " << a << "\n" << s;
    }
}

TEST_F(QuerySql, OmahaStatementsUseOmahaTablesWhicheverNamesTheColumnsUse)
{
    // Two count columns that differ only in the game their tables name, both in an Omaha section.
    // The builder has to turn the holdem name into the omaha one.
    Sections s;
    s.column("Omaha Cash Hands", "name", "player.player_name", 1);
    s.column("Omaha Cash Hands", "hands_o", "count(omaha_hand_player_statistics.id_hand)");
    s.column("Omaha Cash Hands", "hands_h", "count(holdem_hand_player_statistics.id_hand)");
    // Index 0 is "name", the first column added above; grouping it makes these statements match
    // the shape of an ordinary report.
    s.section("Omaha Cash Hands").columns.access(0).groupBy = true;
    // Writing alone changes nothing for sql(); the manager made in SetUp has to be replaced by one
    // that loads the new definitions.
    writeShipped(s);
    m = load();
    const wxString viaOmaha = sql("Omaha Cash Hands", {"name", "hands_o"});
    wxString viaHoldem = sql("Omaha Cash Hands", {"name", "hands_h"});
    // The alias is the column's own name and so differs by design. It is evened out first, and the
    // quotes in the pattern keep the replacement to the alias.
    viaHoldem.Replace("\"hands_h\"", "\"hands_o\"");
    EXPECT_EQ(text(viaOmaha), text(viaHoldem));
    // Equality alone would also hold if both statements used holdem tables, so the absence of the
    // word is checked separately.
    EXPECT_EQ(viaOmaha.Find("holdem"), wxNOT_FOUND) << viaOmaha;
    EXPECT_NE(viaOmaha.Find("\nomaha_hand_player_statistics {FILTERREQ:omaha_hand_player_combinations}"), wxNOT_FOUND);
    EXPECT_NE(viaOmaha.Find("{FILTERREQ:omaha_cache}"), wxNOT_FOUND);
    EXPECT_NE(viaOmaha.Find("setting_name='cache_update:omaha'"), wxNOT_FOUND);
}

TEST_F(QuerySql, NoTableGivesNoStatementAndNoMainTableNoCacheWindow)
{
    // "one" is a constant that names no table, and "hands" here counts on the hand summary instead
    // of the player statistics.
    Sections s;
    s.column(kHands, "one", "1");
    s.column(kHands, "hands", "count(holdem_hand_summary.id_hand)");
    writeShipped(s);
    m = load();
    // Without a table there is no FROM list to build, and the result is an empty string instead of
    // a partial SELECT. An empty column list ends the same way.
    EXPECT_EQ(text(sql(kHands, {"one"})), "");
    EXPECT_EQ(text(sql(kHands, {})), "");

    // The hand summary alone brings no player statistics table, so there is nothing to apply the
    // cache window or the optional joins to. With no join condition left, WHERE gets 1=1, and with
    // no grouped column there is no GROUP BY.
    const std::string summaryOnly = text(sql(kHands, {"hands"}));
    EXPECT_EQ(summaryOnly,
              "SELECT (count(holdem_hand_summary.id_hand)) as \"hands\"\n"
              "{FILTERBEG}FROM\tholdem_hand_summary\nWHERE 1=1{FILTEREND}");
}

namespace {

// The statement as the filter engine leaves it when no filter applies: the
// blocks only a filter needs removed with their markers, the filter markers
// gone, the player filled in.
wxString resolved(wxString sql)
{
    // Cuts from an opening marker to the closing brace of the next one. In
    // "x{FILTERREQ:t}t,{FILTERREQ:t}y" a is 1, b is 16 and c is 28, so 28 characters go and "xy"
    // remains. Markers are paired by position and not by name, which works as long as blocks do
    // not nest.
    for (int a = wxFind(sql, "{FILTERREQ:"); a >= 0; a = wxFind(sql, "{FILTERREQ:")) {
        // 11 is the length of "{FILTERREQ:", so the search starts behind the opening marker and
        // cannot find it again.
        const int b = wxFind(sql, "{FILTERREQ:", a + 11);
        // A marker without a partner ends the loop, which would otherwise find the same one for
        // ever. It stays in the text and the server then rejects the statement.
        if (b < 0)
            break;
        const int c = wxFind(sql, "}", b);
        sql.erase(a, c - a + 1);
    }
    // Unlike the blocks above, the text between these two markers is kept: it holds FROM and
    // WHERE.
    sql = wxReplace(sql, "{FILTERBEG}", "");
    sql = wxReplace(sql, "{FILTEREND}", "");
    // {COMMA} stands for a comma inside one table entry, as in "tourney_table_type {COMMA}
    // tourney_holdem_summary thsttt". Those in removed blocks are already gone.
    sql = wxReplace(sql, "{COMMA}", ",");
    // 1 is just a valid integer for id_player; the tests ask whether a statement runs, not which
    // rows it finds. {CACHEPROGRESS:...} needs no value here because it goes with the cache
    // window's block.
    return wxReplace(sql, "{1}", "1");
}

// Adds a real database to the definitions, since the cached form is expected only in tests that
// use this fixture.
class QuerySqlDatabase : public QuerySql
{
protected:
    void SetUp() override
    {
        QuerySql::SetUp();
        // Without a server m_db stays null and nothing is connected. Each test therefore begins
        // with VLTEST_REQUIRE_PG() before it touches the database.
        if (!vltest::pgAvailable())
            return;
        m_db.reset(new vltest::PgTestDatabase);
        // The first letter picks the key: 't' matches both tournament names, which get id_blinds,
        // and the others get id_limit. Of the defined statistics, hands and cnt_vpip have a column
        // here and vpip_pct has none; the tests of the cached form rely on that.
        for (const char* cache : {"holdem_cache", "tourney_holdem_cache", "omaha_cache", "tourney_omaha_cache"})
            m_db->exec(std::string("CREATE TABLE ") + cache +
                       " (id_player integer, " + (cache[0] == 't' ? "id_blinds" : "id_limit") +
                       " integer, cnt_players integer, position integer, position_type integer, hands integer, "
                       "cnt_vpip integer);");
        // Makes the new database the active one for the manager under test; m_connection below is
        // a separate connection to the same database, used by run().
        ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(dbtest::addDatabase("QuerySql", m_db->name()), true));
        wxString error;
        ASSERT_TRUE(dbtest::connect(m_connection, m_db->name(), error)) << error;
    }

    // Runs a statement; the server's error text, "" when it ran.
    std::string run(const wxString& sql)
    {
        wxString error;
        SmartPointer<ResultSet> rows = m_connection.execute(m_connection.fix(sql), error);
        // A null result never comes back as "", even when the error text is empty: "no result"
        // takes its place, so comparing with "" is a sure test that the statement ran.
        return rows.isNull() ? (error.empty() ? std::string("no result") : error.utf8_string()) : std::string();
    }

    // Members are destroyed in reverse order, so m_connection goes before the database object it
    // is connected to. Keep this order.
    std::unique_ptr<vltest::PgTestDatabase> m_db;
    PostgresConnection m_connection;
};

} // namespace

TEST_F(QuerySqlDatabase, CachedFormSumsTheCacheAndTheNewerHands)
{
    VLTEST_REQUIRE_PG();
    // _pos_cnt_vpip_ep is not among the columns addColumns defines. The builder works it out from
    // the name: the expected text sums cnt_vpip over the cache rows with position_type 1.
    const wxString all = sql(kCashStats, {"id_player", "hands", "cnt_vpip", "_pos_cnt_vpip_ep", "str_player_name",
                                          "str_player_name_real"},
                             {}, "", true);
    // A cached result is two statements in one string: "CACHE|", the live statement, "|CACHE
    // BEGIN|", and the statement that combines both sources, with {sql} marking the place of the
    // live one.
    ASSERT_TRUE(all.StartsWith("CACHE|SELECT ")) << all;
    const int begin = all.Find("|CACHE BEGIN|");
    ASSERT_NE(begin, wxNOT_FOUND);
    // 13 is the length of "|CACHE BEGIN|". The outer SELECT adds up the two parts: 4 newer hands
    // and 10 cached ones give one row with 14. UNION ALL matters here, since a plain UNION would
    // merge equal rows and lose their hands.
    EXPECT_EQ(all.Mid(begin + 13).utf8_string(),
              "SELECT id_player, sum(hands), sum(cnt_vpip), sum(_pos_cnt_vpip_ep), str_player_name, "
              "str_player_name_real FROM ( {sql} UNION ALL SELECT holdem_cache.id_player, sum(holdem_cache.hands), "
              "sum(holdem_cache.cnt_vpip), sum(if[holdem_cache.position_type=1, holdem_cache.cnt_vpip, 0]), "
              "(player.player_name), (player_real.player_name){FILTERBEG} FROM holdem_cache, player, player "
              "player_real WHERE holdem_cache.id_player = {1} AND (player.id_player = holdem_cache.id_player) AND "
              "(player_real.id_player = holdem_cache.id_player){FILTEREND} GROUP BY holdem_cache.id_player, "
              "(player.player_name), (player_real.player_name)) AS CacheTable  GROUP BY "
              "id_player, str_player_name, str_player_name_real");
    // A report's own condition holds for hands, which the cache rows are
    // sums of: tested on each part of the union it would drop a player whose
    // total passes. The statement reads the hand tables alone.
    const wxString conditioned = sql(kCashStats, {"id_player", "hands", "str_player_name"}, {"hands > 10"}, "", true);
    // For example, 6 newer hands and 8 cached ones make 14, which passes "> 10", while neither
    // part would pass alone.
    EXPECT_TRUE(conditioned.StartsWith("SELECT ")) << conditioned;
    EXPECT_TRUE(conditioned.Contains("HAVING (((count(holdem_hand_player_statistics.id_hand)) > 10))")) << conditioned;
    // An order of selected columns orders the combined rows by their places
    // in the select list; the live part keeps its own order in brackets.
    const wxString ordered = sql(kCashStats, {"id_player", "hands", "str_player_name"}, {},
                                 "(count(holdem_hand_player_statistics.id_hand)) desc, (player.player_name) asc", true);
    // SQL accepts an ORDER BY inside one part of a union only if that part is in brackets, hence
    // ({sql}) here and a bare {sql} when there is no order.
    EXPECT_TRUE(ordered.Contains("|CACHE BEGIN|SELECT id_player, sum(hands), str_player_name FROM ( ({sql}) UNION ALL "))
        << ordered;
    // hands is the second selected column and str_player_name the third, so the count expression
    // becomes 2 and the name expression 3, each with its own direction.
    EXPECT_TRUE(ordered.EndsWith(" GROUP BY id_player, str_player_name ORDER BY 2 desc, 3 asc")) << ordered;
    // An order by what is not selected has no cached form.
    EXPECT_TRUE(sql(kCashStats, {"id_player", "hands"}, {}, "(holdem_hand_player_statistics.amt_won) desc", true)
                    .StartsWith("SELECT "));

    // Omaha reads the Omaha cache; tournaments key on the blind level.
    const wxString omaha = sql(kOmahaTourney, {"id_player", "hands"});
    // No active player is asked for and no name is selected, so the cache part has neither a
    // player condition nor a join, and WHERE is left with 1=1.
    EXPECT_NE(omaha.Find("|CACHE BEGIN|SELECT id_player, sum(hands) FROM ( {sql} UNION ALL SELECT "
                         "tourney_omaha_cache.id_player, sum(tourney_omaha_cache.hands){FILTERBEG} FROM "
                         "tourney_omaha_cache WHERE 1=1{FILTEREND} GROUP BY tourney_omaha_cache.id_player) AS "
                         "CacheTable  GROUP BY id_player"),
              wxNOT_FOUND)
        << omaha;
    // Searches the whole string, so the live part before "|CACHE BEGIN|" must be free of holdem
    // names as well.
    EXPECT_EQ(omaha.Find("holdem"), wxNOT_FOUND);
}

TEST_F(QuerySqlDatabase, ColumnsOutsideTheCacheGiveThePlainStatement)
{
    VLTEST_REQUIRE_PG();
    // The same three columns are asked for each time; vpip_pct keeps them off the cache. Only a
    // HUD request on the player statistics section is expected to log the reason: the ordinary
    // report and the hands section fall back silently.
    const struct
    {
        const char* section;
        bool hud;
        // Null means that the log must hold no such message up to this point.
        const char* logged;
    } cases[] = {
        {kCashStats, false, nullptr},
        {kHands, true, nullptr},
        {kCashStats, true, "Unable to use cache due to column: vpip_pct (vpip_pct)"},
    };
    // The log is read after each case: only the last may have written.
    for (const auto& c : cases) {
        const wxString all = sql(c.section, {"id_player", "hands", "vpip_pct"}, {}, "", true, true, c.hud);
        EXPECT_TRUE(all.StartsWith("SELECT ")) << all;
        EXPECT_EQ(all.Find("|CACHE BEGIN|"), wxNOT_FOUND);
        EXPECT_EQ(logged("Unable to use cache"), c.logged != nullptr) << c.section << " " << c.hud;
        // The guard keeps a null pointer from being passed to logged().
        if (c.logged) {
            EXPECT_TRUE(logged(c.logged));
        }
    }
}

// Every statement of a small definition set runs on a database built from
// the schema script, plain and (with cache tables made here) cached.
TEST_F(QuerySqlDatabase, StatementsRunOnTheSchema)
{
    VLTEST_REQUIRE_PG();
    // The cases together use the columns over the joins most likely to clash: several lookups in
    // one statement, sessions with limits, results with table types, and both games in cash and
    // tournament form.
    const struct
    {
        const char* section;
        std::initializer_list<const char*> columns;
        std::initializer_list<const char*> conditions;
        // "1" orders by the first selected column, a position that PostgreSQL accepts directly.
        const char* orderBy;
    } cases[] = {
        {kHands, {"name", "vpip_pct", "hands", "cnt_vpip"}, {"hands > 0"}, ""},
        {kHands, {"name", "cnt_flop_raise", "bets", "position_name"}, {}, ""},
        {kHands, {"hand_no", "amt_pot", "hole_cards", "hand_rank", "cnt_comb", "hands"}, {}, "1"},
        {kHands, {"name", "limit_name", "session_minutes", "table_name"}, {}, ""},
        {kCashStats, {"id_player", "hands", "cnt_vpip", "str_player_name", "str_player_name_real"}, {"hands > 0"}, ""},
        {kTourneyStats, {"id_player", "hands", "cnt_vpip", "str_player_name"}, {}, ""},
        {kTourneyStats, {"name", "finish", "table_type"}, {}, ""},
        {kTourneyStats, {"name", "buyin", "blinds_name", "hands", "cnt_flop_raise"}, {}, ""},
        {kOmahaStats, {"id_player", "hands", "cnt_vpip", "str_player_name"}, {}, ""},
        {kOmahaStats, {"name", "bets", "position_name", "cnt_comb", "limit_name"}, {"cnt_vpip > 0"}, ""},
        {kOmahaTourney, {"name", "finish", "hands", "amt_pot"}, {}, ""},
    };
    for (const auto& c : cases) {
        // Each case is built with and without the active player, because that flag adds a
        // condition and can add a table.
        for (bool active : {false, true}) {
            const wxString all =
                sql(c.section, c.columns, c.conditions, wxString::FromUTF8(c.orderBy), active, true);
            ASSERT_FALSE(all.empty()) << c.section;
            // A result without the "CACHE|" prefix is already the plain statement; cached then
            // stays empty and the combined run is skipped.
            wxString plainSql = all, cached;
            if (all.StartsWith("CACHE|")) {
                const int begin = all.Find("|CACHE BEGIN|");
                // "CACHE|" has 6 characters, so the live statement starts at 6 and is begin - 6
                // long.
                plainSql = all.Mid(6, begin - 6);
                cached = all.Mid(begin + 13);
            }
            EXPECT_EQ(run(resolved(plainSql)), "") << resolved(plainSql);
            if (!cached.empty()) {
                // The live statement goes in before the markers are resolved, so that one pass
                // clears those of both parts.
                const wxString union_ = resolved(wxReplace(cached, "{sql}", plainSql));
                EXPECT_EQ(run(union_), "") << union_;
            }
            // The unfiltered form is run as one piece, without looking for the cache prefix, so it
            // has to be a plain statement. It still goes through resolved(), which also fills in
            // {1} for the active player.
            EXPECT_EQ(run(resolved(sql(c.section, c.columns, c.conditions, wxString::FromUTF8(c.orderBy), active,
                                       false))),
                      "")
                << c.section;
        }
    }
}
