// The two rewriters of the HUD's statistics statements, as exact texts.
#include "TestSupport.h"

#include "Hud/HudSqlEdit.h"

#include <string>

namespace {

std::string str(const wxString& text)
{
    return text.utf8_string();
}

Array<wxString> names(std::initializer_list<const char*> list)
{
    Array<wxString> out;
    for (const char* n : list)
        out.append(wxString::FromUTF8(n));
    return out;
}

} // namespace

TEST(SqlEditTest, CacheKeepsOnlyTheCacheBranch)
{
    struct Case
    {
        const char* sql;
        const char* expected;
    };
    const Case cases[] = {
        {"SELECT a FROM t WHERE x", "SELECT a FROM t WHERE x"},
        {"SELECT * FROM (SELECT live UNION SELECT cached FROM c ) AS CacheTable GROUP BY 1",
         " SELECT cached FROM c "},
        // The engine's own join of the branches.
        {"SELECT * FROM ( SELECT live UNION ALL SELECT cached FROM c ) AS CacheTable", " SELECT cached FROM c "},
        // The last marker ends the branch.
        {"SELECT * FROM (a UNION b) AS CacheTable x) AS CacheTable", " b) AS CacheTable x"},
        // Without the end marker the text is left whole.
        {"a UNION b", "a UNION b"},
    };
    SqlEditCache edit;
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, str(edit.edit(c.sql))) << c.sql;
}

TEST(SqlEditTest, SessionJoinsTheSessionListOfTheListedPlayers)
{
    const std::string holdemSession =
        "(SELECT hhps.id_session as id_session, if[p.id_player_alias <> 0, p.id_player_alias, p.id_player] as "
        "id_player, p.player_name as str_player_name, p.player_name_search as str_player_name_search, p.val_icon as "
        "val_icon FROM player as p, holdem_hand_summary as hhs, holdem_hand_player_statistics as hhps WHERE ( "
        "p.id_site = 100 AND (p.player_name_search='o''brien' OR p.player_name_search='a\\b') ) AND p.id_player = "
        "hhps.id_player_real AND hhps.id_hand = hhs.id_hand AND hhs.hand_no = '4711') as session";
    struct Case
    {
        const char* game;
        const char* sql;
        std::string expected;
    };
    const Case cases[] = {
        // Cash: the player table is replaced by the session list, its columns
        // are read from it and the statistics join on the session id.
        {"Holdem",
         "SELECT player.player_name, count(*) FROM holdem_hand_player_statistics , player, holdem_limit "
         "WHERE player.id_player = holdem_hand_player_statistics.id_player GROUP BY 1",
         "SELECT player.player_name, count(*)  FROM holdem_hand_player_statistics," + holdemSession +
             ", holdem_limit WHERE (holdem_hand_player_statistics.id_session = session.id_session) AND "
             "session.id_player = holdem_hand_player_statistics.id_player GROUP BY 1"},
        // Only "player player_real,": that entry becomes the session list and
        // every player_real reads player.
        {"Holdem",
         "SELECT (player.player_name) FROM holdem_hand_player_statistics, player player_real, x "
         "WHERE player_real.id_player = 1",
         "SELECT (session.str_player_name)  FROM holdem_hand_player_statistics, " + holdemSession +
             ", x WHERE (holdem_hand_player_statistics.id_session = session.id_session) AND "
             "session.id_player = 1"},
        // Tournament statements read the tournament tables and join on the
        // tournament id; the cache branch is limited to the players.
        {"Holdem",
         "SELECT a FROM tourney_holdem_hand_player_statistics, player, y WHERE z UNION SELECT c FROM "
         "tourney_holdem_cache, player WHERE w ) AS CacheTable",
         "SELECT a  FROM tourney_holdem_hand_player_statistics,(SELECT hhps.id_tourney as id_tourney, "
         "if[p.id_player_alias <> 0, p.id_player_alias, p.id_player] as id_player, p.player_name as str_player_name, "
         "p.player_name_search as str_player_name_search, p.val_icon as val_icon FROM player as p, "
         "tourney_holdem_hand_summary as hhs, tourney_holdem_hand_player_statistics as hhps WHERE ( p.id_site = 100 "
         "AND (p.player_name_search='o''brien' OR p.player_name_search='a\\b') ) AND p.id_player = "
         "hhps.id_player_real AND hhps.id_hand = hhs.id_hand AND hhs.hand_no = '4711') as session, y WHERE "
         "(tourney_holdem_hand_player_statistics.id_tourney = session.id_tourney) AND z UNION SELECT c FROM "
         "tourney_holdem_cache, player WHERE player.id_site = 100 AND (player.player_name_search='o''brien' OR "
         "player.player_name_search='a\\b') AND w ) AS CacheTable"},
        // Omaha: the Omaha tables and icon column.
        {"Omaha", "SELECT (player.val_icon_omaha) FROM omaha_hand_player_statistics, player, q WHERE r",
         "SELECT (session.val_icon_omaha)  FROM omaha_hand_player_statistics,(SELECT hhps.id_session as id_session, "
         "if[p.id_player_alias <> 0, p.id_player_alias, p.id_player] as id_player, p.player_name as str_player_name, "
         "p.player_name_search as str_player_name_search, p.val_icon_omaha as val_icon_omaha FROM player as p, "
         "omaha_hand_summary as hhs, omaha_hand_player_statistics as hhps WHERE ( p.id_site = 100 AND "
         "(p.player_name_search='o''brien' OR p.player_name_search='a\\b') ) AND p.id_player = hhps.id_player_real "
         "AND hhps.id_hand = hhs.id_hand AND hhs.hand_no = '4711') as session, q WHERE "
         "(omaha_hand_player_statistics.id_session = session.id_session) AND r"},
        // Nothing to find: unchanged.
        {"Holdem", "SELECT 1", "SELECT 1"},
    };
    for (const Case& c : cases) {
        SqlEditSession edit(100, names({"O'Brien", "a\\b"}), "4711", c.game);
        EXPECT_EQ(c.expected, str(edit.edit(c.sql))) << c.sql;
    }
}

// Names are data: quotes, backslashes, placeholders, the expression
// language's brackets and accents are written as literals, never spliced.
TEST(SqlEditTest, HostileNamesAndHandNumbersStayLiterals)
{
    SqlEditSession edit(7, names({"x{3}", "x{1}", "if[a", "p.x", "Zoë"}), "99", "Holdem");
    const std::string sql = str(edit.edit("SELECT a FROM s, player WHERE b UNION SELECT c FROM k WHERE d ) AS CacheTable"));
    EXPECT_NE(std::string::npos,
              sql.find("WHERE ( p.id_site = 7 AND (p.player_name_search='x{3}' OR p.player_name_search='x{1}' OR "
                       "p.player_name_search='if[a' OR p.player_name_search='p.x' OR "
                       "p.player_name_search='zoë') ) AND"))
        << sql;
    // The cache branch's condition names its alias; the names keep "p.".
    EXPECT_NE(std::string::npos, sql.find("WHERE player.id_site = 7 AND (player.player_name_search='x{3}' OR "
                                          "player.player_name_search='x{1}' OR player.player_name_search='if[a' OR "
                                          "player.player_name_search='p.x' OR player.player_name_search='zoë') AND d"))
        << sql;
    EXPECT_NE(std::string::npos, sql.find("hhs.hand_no = '99')")) << sql;

    // A hand number that is not digits matches no hand.
    SqlEditSession odd(7, names({"a"}), "12' OR '1'='1", "Holdem");
    const std::string oddSql = str(odd.edit("SELECT a FROM s, player WHERE b"));
    EXPECT_NE(std::string::npos, oddSql.find("hhs.hand_no = NULL)")) << oddSql;
    EXPECT_EQ(std::string::npos, oddSql.find("'1'='1")) << oddSql;
}
