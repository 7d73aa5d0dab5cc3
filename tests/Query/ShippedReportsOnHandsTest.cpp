// The shipped reports and filters on imported hands: the Winamax cash
// fixtures are imported into a fresh database, and the queries built from the
// shipped statistic definitions ("Summary-Players", and
// "General-Player-Statistics" for one player) are run, alone and under
// filters of the shipped catalogue, and compared with direct SQL on the hand
// tables.
#include "SiteIntoDatabase.h"

#include "Database/LookupManager.h"
#include "Query/Filter.h"
#include "Query/FilterManager.h"
#include "Query/Query.h"
#include "Foundation/BuildPaths.h"
#include "Sites/Winamax/WinamaxInterface.h"
#include "Statistics/StatManager.h"

#include <wx/filename.h>

#include <cmath>
#include <map>
#include <sstream>

namespace {

// What one player's row says: hands, VP$IP and PFR in per cent, amount won.
struct Figures
{
    double hands = 0;
    double vpip = 0;
    double pfr = 0;
    double won = 0;
};
using ByPlayer = std::map<std::string, Figures>;

void expectSame(const ByPlayer& report, const ByPlayer& direct, const std::string& what)
{
    ASSERT_EQ(report.size(), direct.size()) << what;
    for (const auto& [name, d] : direct) {
        auto at = report.find(name);
        ASSERT_NE(at, report.end()) << what << ": no row for " << name;
        const Figures& r = at->second;
        // The engine keeps values to a few decimal places.
        EXPECT_NEAR(r.hands, d.hands, 1e-3) << what << ": " << name;
        EXPECT_NEAR(r.vpip, d.vpip, 1e-3) << what << ": " << name;
        EXPECT_NEAR(r.pfr, d.pfr, 1e-3) << what << ": " << name;
        EXPECT_NEAR(r.won, d.won, 1e-3) << what << ": " << name;
    }
}

class ShippedReportsOnHands : public SiteIntoDatabase
{
protected:
    void SetUp() override
    {
        SiteIntoDatabase::SetUp();
        m_previous = Options::getDirectory();
        Options::setDirectory(wxFileName(wxString(vlBuildTreeDataDir())).GetPath());
        useSite(m_site, kDatabase);
        if (IsSkipped() || HasFatalFailure())
            return;
        importFolder("cash/Winamax");
        FilterManager::inst()->loadFilters();
        m_stats.loadStats();
    }
    void TearDown() override
    {
        ConnectionManager::inst()->clearConnections(true);
        SiteIntoDatabase::TearDown();
        if (!m_previous.empty())
            Options::setDirectory(m_previous);
    }

    // Runs a shipped report from its plan on the hand tables; rows by the
    // "Player" and "Site" columns, "name|site" (or one row named "" when the
    // report has no player).
    ByPlayer runReport(const wxString& section, const wxString& report, const Array<wxString>& params, Filter filter)
    {
        ByPlayer out;
        Query query(section, report, false, &m_stats);
        query.setAllowCache(false);
        wxString error;
        EXPECT_TRUE(query.execute(wxString(kDatabase), params, filter, error)) << report << ": " << error;
        std::map<wxString, int> column;
        for (int c = 0; c < query.getDisplayColCount(); ++c)
            column[query.getDisplayColTitle(c)] = c;
        for (const char* title : {"Hands", "VP$IP", "PFR", "Amount Won"})
            EXPECT_TRUE(column.count(title)) << report << " shows no " << title;
        while (query.next()) {
            const std::string name =
                column.count("Player")
                    ? (query.getString(column["Player"]) + "|" + query.getString(column["Site"])).utf8_string()
                    : "";
            Figures& f = out[name];
            f.hands = query.getDouble(column["Hands"]);
            f.vpip = query.getDouble(column["VP$IP"]);
            f.pfr = query.getDouble(column["PFR"]);
            f.won = query.getDouble(column["Amount Won"]);
        }
        return out;
    }

    // The same figures straight from the hand table of the game; where is a
    // condition on "s" (the player statistics) and "h" (the hand summary).
    ByPlayer direct(const std::string& game, const std::string& where, bool perPlayer = true)
    {
        const std::string sql =
            "SELECT string_agg(line, E'\\n') FROM (SELECT " +
            std::string(perPlayer ? "p.player_name || '|' || p.id_site" : "''") +
            " || '|' || count(*) || '|' || sum(CASE WHEN s.flg_vpip THEN 1 ELSE 0 END) || '|' || sum(CASE WHEN "
            "s.cnt_p_raise > 0 THEN 1 ELSE 0 END) || '|' || sum(s.amt_won) AS line FROM " +
            game + "_hand_player_statistics s JOIN player p ON p.id_player = s.id_player JOIN " + game +
            "_hand_summary h ON h.id_hand = s.id_hand JOIN " + game + "_limit l ON l.id_limit = h.id_limit WHERE " +
            where + (perPlayer ? " GROUP BY p.player_name, p.id_site" : "") + ") x";
        ByPlayer out;
        std::istringstream lines(scalar(sql));
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream fields(line);
            std::string name, site, hands, vpip, pfr, won;
            std::getline(fields, name, '|');
            if (perPlayer) {
                std::getline(fields, site, '|');
                name += "|" + LookupManager::inst()->getSiteDisplayName(std::stoi(site)).utf8_string();
            }
            std::getline(fields, hands, '|');
            std::getline(fields, vpip, '|');
            std::getline(fields, pfr, '|');
            std::getline(fields, won, '|');
            Figures& f = out[name];
            f.hands = std::stod(hands);
            f.vpip = std::stod(vpip) / f.hands * 100;
            f.pfr = std::stod(pfr) / f.hands * 100;
            f.won = std::stod(won);
        }
        return out;
    }

    static constexpr const char* kDatabase = "ShippedReports";
    WinamaxInterface m_site;
    StatManager m_stats;
    wxString m_previous;
};

struct Game
{
    const char* word;       // "Holdem", table prefix in lower case
    const char* section;    // of the statistics
    const char* filters;    // of the catalogue
};
const Game kGames[] = {
    {"Holdem", "Holdem Cash Player Statistics", "Holdem Cash"},
    {"Omaha", "Omaha Cash Player Statistics", "Omaha Cash"},
};

std::string lower(const char* word)
{
    return wxString(word).Lower().utf8_string();
}

} // namespace

TEST_F(ShippedReportsOnHands, EveryPlayerAndOnePlayerMatchTheHandTables)
{
    for (const Game& g : kGames) {
        SCOPED_TRACE(g.word);
        const std::string game = lower(g.word);
        // A player is a name on a site: the second busiest player takes the
        // busiest one's name on another site, and the two stay two rows.
        const std::string busiest = scalar("SELECT string_agg(id_player::text, ',') FROM (SELECT id_player FROM " +
                                           game + "_hand_player_statistics GROUP BY id_player ORDER BY count(*) "
                                                  "DESC, id_player LIMIT 2) x");
        const std::string first = busiest.substr(0, busiest.find(','));
        const std::string second = busiest.substr(busiest.find(',') + 1);
        ASSERT_NE(first, second);
        scalar("UPDATE player SET id_site = 100, player_name = (SELECT player_name FROM player WHERE id_player = " +
               first + ") WHERE id_player = " + second + " RETURNING id_player");
        const ByPlayer all = direct(game, "true");
        ASSERT_GT(all.size(), 2u) << "the fixtures hold " << g.word << " cash hands";
        expectSame(runReport(g.section, "Summary-Players", Array<wxString>(), Filter(g.filters)), all,
                   "Summary-Players");

        // The busiest player alone, through the active-player report.
        const std::string id = scalar("SELECT id_player FROM " + game +
                                      "_hand_player_statistics GROUP BY id_player ORDER BY count(*) DESC, id_player "
                                      "LIMIT 1");
        Array<wxString> params;
        params.append(wxString::FromUTF8(id));
        expectSame(runReport(g.section, "General-Player-Statistics", params, Filter(g.filters)),
                   direct(game, "s.id_player = " + id, false), "General-Player-Statistics");
    }
}

TEST_F(ShippedReportsOnHands, CatalogueFiltersSelectTheHandsDirectSqlSelects)
{
    for (const Game& g : kGames) {
        SCOPED_TRACE(g.word);
        const std::string game = lower(g.word);
        // Values taken from the imported hands, so that each filter keeps some
        // rows and drops others.
        const std::string limitId = scalar("SELECT id_limit FROM " + game +
                                           "_hand_summary GROUP BY id_limit ORDER BY count(*) DESC LIMIT 1");
        const std::string limitName = scalar("SELECT limit_name FROM " + game + "_limit WHERE id_limit = " + limitId);
        ASSERT_FALSE(limitName.empty());
        const std::string site = scalar("SELECT max(id_site) FROM " + game + "_hand_summary");
        struct Pick
        {
            const char* name;
            std::vector<std::string> values;
        };
        struct Case
        {
            std::vector<Pick> picks;
            int combination; // 0 all of them, 1 any of them
            std::string where;
        };
        const std::vector<Case> cases = {
            {{{"Players - At Table", {"2", "4"}}}, 0, "s.cnt_players BETWEEN 2 AND 4"},
            {{{"Position - =", {"0"}}}, 0, "s.position = 0"},
            {{{"Position - Between", {"1", "3"}}}, 0, "s.position BETWEEN 1 AND 3"},
            {{{"Limits", {limitId}}}, 0, "s.id_limit IN (" + limitId + ")"},
            {{{"Hud - Limits", {limitName}}}, 0, "l.limit_name = '" + limitName + "'"},
            {{{"Sites", {site}}}, 0, "p.id_site IN (" + site + ")"},
            {{{"Players - At Flop", {"2", "9"}}, {"Position - =", {"0"}}}, 0,
             "h.cnt_players_f BETWEEN 2 AND 9 AND s.position = 0"},
            {{{"Players - At Flop", {"2", "9"}}, {"Position - =", {"0"}}}, 1,
             "(h.cnt_players_f BETWEEN 2 AND 9 OR s.position = 0)"},
        };
        for (const Case& c : cases) {
            Filter filter(g.filters);
            Filter::group root;
            root.section = g.filters;
            root.combination = c.combination;
            for (const Pick& p : c.picks) {
                Filter::info item;
                item.name = p.name;
                for (const std::string& v : p.values)
                    item.parameters.append(wxString::FromUTF8(v));
                root.items.append(item);
            }
            filter.setFilters(root);
            const ByPlayer expected = direct(game, c.where);
            EXPECT_FALSE(expected.empty()) << c.where;
            expectSame(runReport(g.section, "Summary-Players", Array<wxString>(), filter), expected, c.where);
        }
    }
}

// An amount over hands of several currencies is never shown as one sum: the
// shipped reports and the cash query files mark it "mixed", in the rows that
// span the currencies and in the summary row; a row of one currency keeps
// its number.
TEST_F(ShippedReportsOnHands, AmountsOverSeveralCurrenciesAreMarkedMixed)
{
    for (const Game& g : kGames) {
        SCOPED_TRACE(g.word);
        const std::string game = lower(g.word);
        // The busiest player's most played limit turns to play money.
        const std::string player = scalar("SELECT id_player FROM " + game +
                                          "_hand_player_statistics GROUP BY id_player ORDER BY count(*) DESC, "
                                          "id_player LIMIT 1");
        const std::string limit = scalar("SELECT id_limit FROM " + game + "_hand_player_statistics WHERE id_player = " +
                                         player + " GROUP BY id_limit ORDER BY count(*) DESC, id_limit LIMIT 1");
        ASSERT_EQ(scalar("SELECT count(DISTINCT id_limit) > 1 FROM " + game +
                         "_hand_player_statistics WHERE id_player = " + player),
                  "t")
            << "the busiest player plays more than one limit";
        const std::string before = scalar("SELECT limit_currency FROM " + game + "_limit WHERE id_limit = " + limit);
        ASSERT_NE(before, "PLY");
        scalar("UPDATE " + game + "_limit SET limit_currency = 'PLY' WHERE id_limit = " + limit +
               " RETURNING id_limit");

        // The report of every player, from the hand tables and through the
        // statistics cache: rows of the busiest player and the summary are
        // mixed; a player who never played that limit is not.
        wxString error;
        for (bool cache : {false, true}) {
            SCOPED_TRACE(cache ? "through the cache" : "from the hand tables");
            Query report(g.section, "Summary-Players", false, &m_stats);
            report.setAllowCache(cache);
            Filter filter(g.filters);
            ASSERT_TRUE(report.execute(wxString(kDatabase), Array<wxString>(), filter, error)) << error;
            std::map<wxString, int> column;
            for (int c = 0; c < report.getDisplayColCount(); ++c)
                column[report.getDisplayColTitle(c)] = c;
            const wxString busiest = wxString::FromUTF8(
                scalar("SELECT player_name FROM player WHERE id_player = " + player));
            // A player who never played that limit, where there is one.
            const std::string other = scalar("SELECT p.player_name FROM player p JOIN " + game +
                                             "_hand_player_statistics s USING (id_player) GROUP BY p.player_name HAVING "
                                             "bool_and(s.id_limit <> " +
                                             limit + ") ORDER BY 1 LIMIT 1");
            ASSERT_EQ(column.count("Amount Won"), 1u);
            const int won = column["Amount Won"];
            int seen = 0;
            while (report.next()) {
                const wxString name = report.getString(column["Player"]);
                const wxString shown = report.getFormatted(won);
                double number = 0;
                if (name == busiest) {
                    EXPECT_EQ(shown, "mixed");
                    ++seen;
                } else if (!other.empty() && name == wxString::FromUTF8(other)) {
                    EXPECT_TRUE(shown.ToCDouble(&number)) << shown;
                    ++seen;
                }
            }
            EXPECT_EQ(seen, other.empty() ? 1 : 2);
            EXPECT_EQ(report.getFormattedSummary(won), "mixed");
        }

        // The tab's query files by limit, day and position, and the session
        // list of the currency, export, purge and limit dialogs: the limit
        // and session rows keep their numbers, the total over them is mixed.
        for (const char* kind : {"-Cash-Limits", "-Cash-Days", "-Cash-Positions", " Cash Session/Sessions"}) {
            Query byKind(wxString(g.word) + kind);
            Array<wxString> params;
            params.append(wxString::FromUTF8(player));
            Filter none;
            ASSERT_TRUE(byKind.execute(wxString(kDatabase), params, none, error)) << kind << ": " << error;
            int won = -1;
            for (int c = 0; c < byKind.getDisplayColCount(); ++c)
                if (byKind.getDisplayColTitle(c) == "Won")
                    won = c;
            ASSERT_GE(won, 0) << kind;
            int numbers = 0;
            while (byKind.next())
                numbers += byKind.getFormatted(won) != "mixed";
            if (std::string(kind) != "-Cash-Days" && std::string(kind) != "-Cash-Positions") {
                EXPECT_GT(numbers, 1) << kind << ": each limit and session has one currency";
            }
            EXPECT_EQ(byKind.getFormattedSummary(won), "mixed") << kind;
        }
        scalar("UPDATE " + game + "_limit SET limit_currency = '" + before + "' WHERE id_limit = " + limit +
               " RETURNING id_limit");
    }
}

// The total row of a report over several players totals the counts, works
// the percentages out over the totals, shows numbers in their column's
// format, and leaves the rows' keys (player, site, limit, table) blank.
TEST_F(ShippedReportsOnHands, TheTotalRowTotalsAndLeavesTheRowsKeysBlank)
{
    Query report("Holdem Cash Player Statistics", "Summary-Players", false, &m_stats);
    report.setAllowCache(false);
    Filter filter("Holdem Cash");
    wxString error;
    ASSERT_TRUE(report.execute(wxString(kDatabase), Array<wxString>(), filter, error)) << error;
    int rows = 0;
    while (report.next())
        ++rows;
    ASSERT_GT(rows, 2) << "the fixtures hold several players";
    std::map<wxString, std::string> total;
    for (int c = 0; c < report.getDisplayColCount(); ++c)
        total[report.getDisplayColTitle(c)] = report.getFormattedSummary(c).utf8_string();
    EXPECT_EQ(total["Player"], "");
    EXPECT_EQ(total["Site"], "");
    EXPECT_EQ(total["Hands"], scalar("SELECT count(*) FROM holdem_hand_player_statistics"));
    EXPECT_EQ(total["VP$IP"], scalar("SELECT to_char(100.0 * sum(CASE WHEN flg_vpip THEN 1 ELSE 0 END) / count(*), "
                                     "'FM990.0') FROM holdem_hand_player_statistics"));
    EXPECT_EQ(total["Amount Won"],
              scalar("SELECT to_char(sum(amt_won), 'FM999990.00') FROM holdem_hand_player_statistics"));

    // A player's sessions (the query file of the session lists): the first
    // start, the last end, the minutes and hands as whole numbers, and no
    // stake or table.
    const std::string player = scalar("SELECT id_player FROM holdem_table_session_summary GROUP BY id_player "
                                      "ORDER BY count(*) DESC, id_player LIMIT 1");
    ASSERT_NE(scalar("SELECT count(*) FROM holdem_table_session_summary WHERE id_player = " + player), "1");
    Query sessions("Holdem Cash Session/Sessions");
    Array<wxString> params;
    params.append(wxString::FromUTF8(player));
    Filter none;
    ASSERT_TRUE(sessions.execute(wxString(kDatabase), params, none, error)) << error;
    while (sessions.next())
        ;
    std::string shown;
    for (int c = 1; c < sessions.getDisplayColCount(); ++c)
        shown += sessions.getFormattedSummary(c).utf8_string() + "|";
    EXPECT_EQ(shown, scalar("SELECT to_char(min(date_start), 'YYYY/MM/DD HH24:MI:SS') || '|' || "
                            "to_char(max(date_end), 'YYYY/MM/DD HH24:MI:SS') || '|' || sum(cnt_minutes) || '|||' || "
                            "sum(cnt_hands) || '|' || to_char(sum(amt_won), 'FM999990.00') || '|' "
                            "FROM holdem_table_session_summary WHERE id_player = " +
                            player));
}
