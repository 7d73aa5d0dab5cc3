// The HUD's statistics queries on the server: real PokerStars hands (a cash
// session and a tournament) imported into a test database with the cache
// rebuilt, a table whose newest hand is the file's last, the queries that
// retrieve queues for it run as the driver runs them (its filters and
// rewriters), and their hand counts and VP$IP compared with direct SQL over
// the hand tables: all hands, all hands through the cache, and the current
// session (tournament) only.
#include "TestSupport.h"

#include "SiteIntoDatabase.h"

#include "Query/FilterManager.h"
#include "Foundation/BuildPaths.h"
#include "Hud/HudSqlEdit.h"
#include "Hud/Layouts/HudOptions.h"
#include "Hud/TableItem.h"
#include "Hud/TableManager.h"
#include "Hud/WindowUpdater.h"
#include "Sites/PokerStars/PokerStarsInterface.h"
#include "Statistics/StatManager.h"

#include <wx/filename.h>

#include <cmath>
#include <map>
#include <sstream>

namespace {

using TM = TableManager;

const char kCashFile[] = "cash/Stars/Flop/NLHE-FR-USD-0.01-0.02-201005.microgrind.txt";
const char kTourneyFile[] = "tour/Stars/Flop/NLHE-9max-Freeroll-MTT-201209.concatenated.partial.txt";

// Hands and VP$IP (in percent) of one player.
struct Figures
{
    int hands = 0;
    double vpip = 0;
};
using FiguresByName = std::map<std::string, Figures>;

std::string text(const FiguresByName& figures)
{
    std::ostringstream out;
    for (const auto& [name, f] : figures)
        out << name << ":" << f.hands << "/" << std::round(f.vpip * 10) / 10 << " ";
    return out.str();
}

class HudQueriesOnServer : public SiteIntoDatabase
{
protected:
    void SetUp() override
    {
        SiteIntoDatabase::SetUp();
        useSite(m_stars, "HudQueries");
        if (IsSkipped() || HasFatalFailure())
            return;
        Array<wxString> files;
        for (const char* f : {kCashFile, kTourneyFile})
            files.append(wxString::FromUTF8(vltest::fixturesDir() + "/handhistories/" + f));
        ImportManual::inst()->startImportingFiles(files, false);
        ASSERT_TRUE(vltest::waitForManualImport(120000));
        ASSERT_GT(storedHands(), 100);

        wxString error;
        m_connection = ConnectionManager::inst()->getConnection("HudQueries", error, false);
        ASSERT_FALSE(m_connection.isNull()) << error;
        // The shipped statistics definitions.
        m_previousDirectory = Options::getDirectory();
        Options::setDirectory(wxFileName(wxString(vlBuildTreeDataDir())).GetPath());
        StatManager::inst()->loadStats();
        // The store the HUD builds its queries on.
        LayoutManager::inst()->getStats().loadStats();
        FilterManager::inst()->loadFilters();
        ASSERT_TRUE(StatManager::inst()->cacheUpdate(m_connection, error, true, true)) << error;

        // No filter beyond the players: the direct SQL reads every hand.
        HudOptions::currentLimitOnly(false);
        HudOptions::currentBlindOnly(false);
        HudOptions::playerRangesSet(Array<int>(), Array<int>());
        HudOptions::lastXHands(0);
        HudOptions::retrieveSessionStats(true);

        TableManagerSettings s;
        s.connect = [](const wxString&, wxString& e) {
            e = "not used";
            return SmartPointer<Connection>();
        };
        m_driver.reset(new TableManager(s));
    }
    void TearDown() override
    {
        m_driver.reset();
        m_connection = SmartPointer<Connection>();
        ConnectionManager::inst()->clearConnections(true);
        if (!m_previousDirectory.empty())
            Options::setDirectory(m_previousDirectory);
        SiteIntoDatabase::TearDown();
    }

    // A table whose newest hand is the last one stored of the kind (the
    // user is the one dealt the cards in the file), with a HUD of one query
    // shown for everyone.
    int addTable(bool tournament, bool useCache)
    {
        const std::string prefix = tournament ? "tourney_" : "";
        m_handNo = scalar("SELECT hand_no FROM " + prefix +
                          "holdem_hand_summary ORDER BY date_played DESC, hand_no DESC LIMIT 1");
        const std::string names =
            scalar("SELECT string_agg(p.player_name, E'\\n' ORDER BY p.player_name) FROM " + prefix +
                   "holdem_hand_player_statistics s JOIN player p ON p.id_player = s.id_player_real JOIN " + prefix +
                   "holdem_hand_summary h ON h.id_hand = s.id_hand WHERE h.hand_no = " + m_handNo);
        HandHistoryDatabase::hand_info hand;
        hand.site_id = 100;
        hand.hand_no = wxString::FromUTF8(m_handNo);
        hand.game = "Holdem";
        hand.table_type = tournament ? "Tournament" : "Cash";
        hand.limit = tournament ? "20/40" : "$0.01/$0.02 NL";
        hand.date = wxDateTime::Now();
        std::istringstream lines(names);
        std::string name;
        m_names.clear();
        for (int seat = 1; std::getline(lines, name); ++seat) {
            HandHistoryDatabase::player_info p;
            p.name = wxString::FromUTF8(name);
            p.seat = seat;
            p.hero = name == (tournament ? "Player6" : "Hero");
            hand.players.append(p);
            m_names.push_back(name);
            if (p.hero)
                m_hero = name;
        }

        const wxString section = tournament ? "Holdem Tournament Player Statistics" : "Holdem Cash Player Statistics";
        Array<wxString> stats;
        // BB/100 divides inside a conditional: the statement must come
        // through the session rewrite whole.
        for (const char* stat : {"_PlayerNameReal", "Hands", "VP$IP", "BB/100"})
            stats.append(stat);
        StatManager* store = &LayoutManager::inst()->getStats();
        const wxString report = tournament ? "Hud server test T" : "Hud server test C";
        store->addReport(section, report, "", stats, Array<wxString>(), false, Array<StatManager::st_orderby>(),
                         Array<StatManager::st_override>(), false, "", false);

        wxMutexLocker lock(m_driver->getMutex());
        TM::table_info t;
        t.m_siteId = 100;
        t.m_tableName = "Server";
        t.m_detail.m_titleBar = "Server table";
        t.m_detail.m_tableType = tournament ? "Tournament" : "Cash";
        t.m_useCache = useCache;
        t.m_tableItems = new TM::table_layout_info;
        LayoutManager::profile_query q;
        q.m_query = new Query(section, report, true, store);
        q.m_showType = LayoutManager::show_everyone;
        q.m_stats = stats;
        t.m_tableItems->m_profileData.m_queries.append(q);
        t.m_hands.append(hand);
        m_driver->tables().append(t);
        const int index = m_driver->tables().getSize() - 1;
        m_driver->processPlayers(index);
        return index;
    }

    // Keeps the statement a run's rewriter gives, to show what it read.
    class Recorded : public Query::SqlEdit
    {
    public:
        explicit Recorded(SmartPointer<Query::SqlEdit> inner) : m_inner(inner) {}
        wxString edit(wxString sql) override
        {
            m_sql = m_inner.isNull() ? sql : m_inner->edit(sql);
            return m_sql;
        }
        SmartPointer<Query::SqlEdit> m_inner;
        wxString m_sql;
    };

    // Runs the table's queued queries of the kind (the session rewrite's, or
    // all hands) as the driver does and reads their rows; fromCache says
    // whether they must read the statistics cache alone.
    FiguresByName run(int index, bool session, bool fromCache)
    {
        FiguresByName figures;
        wxMutexLocker lock(m_driver->getMutex());
        EXPECT_TRUE(m_driver->retrieve(index, false, false));
        int ran = 0;
        for (int q = 0; q < m_driver->queries().getSize(); ++q) {
            TM::query_info& entry = m_driver->queries().access(q);
            const bool sessionRewrite = dynamic_cast<SqlEditSession*>(entry.m_sqlEdit.get()) != nullptr;
            if (sessionRewrite != session)
                continue;
            ++ran;
            // The session and user passes run on copies of the profile's
            // query, so that they need not wait for the all-hands pass.
            EXPECT_EQ(session, entry.m_query.get() != entry.m_profileQuery->m_query.get());
            Query& query = *entry.m_query;
            SmartPointer<Recorded> recorded = new Recorded(entry.m_sqlEdit);
            query.setSqlEditor(recorded);
            query.setAllowCache(entry.m_allowCache);
            wxString error;
            EXPECT_TRUE(query.execute(m_connection, Array<wxString>(), entry.m_filter, error)) << error;
            const wxString& sql = recorded->m_sql;
            EXPECT_EQ(fromCache, sql.Contains("holdem_cache") && !sql.Contains("hand_player_statistics")) << sql;
            while (query.next()) {
                wxString hands = query.getFormatted(1);
                if (hands.Contains("}"))
                    hands = hands.AfterLast('}');
                Figures& f = figures[query.getFormatted(0).Lower().utf8_string()];
                f.hands = wxAtoi(hands.Strip(wxString::both));
                // A count shows as a whole number ("92", not "92.00").
                EXPECT_EQ(wxString::Format("%d", f.hands), hands.Strip(wxString::both));
                wxString vpip = query.getFormatted(2);
                if (vpip.Contains("}"))
                    vpip = vpip.AfterLast('}');
                f.vpip = wxAtof(vpip.Strip(wxString::both));
            }
        }
        // The session comes in two runs: the others', then the user's.
        EXPECT_EQ(ran, session ? 2 : 1);
        m_driver->queries().resize(0);
        return figures;
    }

    // The same figures straight from the hand tables; sessionOnly limits each
    // player to his session (tournament) of the current hand, also adds a
    // condition on the hand rows (alias s). The user's own row is always this
    // session's: the all-hands run leaves him out.
    FiguresByName direct(bool tournament, bool sessionOnly, const std::string& also = std::string())
    {
        const std::string prefix = tournament ? "tourney_" : "";
        const std::string id = tournament ? "id_tourney" : "id_session";
        std::string in;
        for (const std::string& n : m_names)
            if (sessionOnly || n != m_hero)
                in += (in.empty() ? "" : ",") + PostgresConnection::quoteLiteral(wxString::FromUTF8(n)).utf8_string();
        std::string sql = "SELECT string_agg(name || ':' || hands || ':' || vpip, E'\\n') FROM (SELECT "
                          "lower(p.player_name) AS name, count(*) AS hands, sum(CASE WHEN s.flg_vpip THEN 1 ELSE 0 "
                          "END) AS vpip FROM " +
                          prefix + "holdem_hand_player_statistics s JOIN player p ON p.id_player = s.id_player "
                                   "WHERE p.id_site = 100 AND p.player_name IN (" +
                          in + ")" + also;
        if (sessionOnly)
            sql += " AND s." + id + " IN (SELECT c." + id + " FROM " + prefix +
                   "holdem_hand_player_statistics c JOIN " + prefix +
                   "holdem_hand_summary h ON h.id_hand = c.id_hand WHERE h.hand_no = " + m_handNo +
                   " AND c.id_player = s.id_player)";
        sql += " GROUP BY 1) AS f";
        FiguresByName figures;
        std::istringstream rows(scalar(sql));
        std::string row;
        while (std::getline(rows, row)) {
            const size_t a = row.rfind(':', row.rfind(':') - 1);
            const size_t b = row.rfind(':');
            Figures& f = figures[row.substr(0, a)];
            f.hands = std::stoi(row.substr(a + 1, b - a - 1));
            f.vpip = 100.0 * std::stoi(row.substr(b + 1)) / f.hands;
        }
        return figures;
    }

    static void expectEqual(const FiguresByName& expected, const FiguresByName& actual)
    {
        ASSERT_EQ(text(expected), text(actual));
        for (const auto& [name, f] : expected)
            EXPECT_NEAR(f.vpip, actual.at(name).vpip, 0.051) << name;
    }

    PokerStarsInterface m_stars;
    SmartPointer<Connection> m_connection;
    std::unique_ptr<TableManager> m_driver;
    std::string m_handNo;
    wxString m_previousDirectory;
    std::vector<std::string> m_names;
    std::string m_hero;
};

TEST_F(HudQueriesOnServer, CashQueriesEqualDirectSql)
{
    // The file is one sitting: its first 40 hands are moved to an earlier
    // session, so that this session's figures differ from all hands'.
    scalar("UPDATE holdem_hand_player_statistics SET id_session = id_session + 100000 WHERE id_hand IN (SELECT "
           "id_hand FROM holdem_hand_summary ORDER BY date_played, id_hand LIMIT 40) RETURNING 1");
    addTable(false, false);
    {
        wxMutexLocker lock(m_driver->getMutex());
        m_driver->tables().resize(0);
    }
    ASSERT_EQ(56, direct(false, true).at("hero").hands); // of 96

    struct Case
    {
        const char* what;
        bool useCache;
        bool session;
    };
    for (const Case& c : {Case{"all hands", false, false}, Case{"all hands from the cache", true, false},
                          Case{"this session", false, true}, Case{"this session beside the cache", true, true}}) {
        SCOPED_TRACE(c.what);
        const int table = addTable(false, c.useCache);
        const FiguresByName expected = direct(false, c.session);
        ASSERT_EQ(expected.size(), m_names.size() - (c.session ? 0 : 1));
        expectEqual(expected, run(table, c.session, c.useCache && !c.session));
    }
}

TEST_F(HudQueriesOnServer, TournamentQueriesEqualDirectSql)
{
    for (bool useCache : {false, true})
        for (bool session : {false, true}) {
            SCOPED_TRACE(std::string(useCache ? "cache " : "no cache ") + (session ? "tournament" : "all hands"));
            const int table = addTable(true, useCache);
            const FiguresByName expected = direct(true, session);
            ASSERT_EQ(expected.size(), m_names.size() - (session ? 0 : 1));
            expectEqual(expected, run(table, session, useCache && !session));
        }
}

// The HUD options that narrow the hands (players dealt in, the table's own
// limit or blind level) keep the all-hands pass on the cache: the run reads
// the cache alone and its figures equal direct SQL with the same conditions.
TEST_F(HudQueriesOnServer, HudOptionsKeepTheCacheWithTheSameFigures)
{
    for (bool tournament : {false, true}) {
        SCOPED_TRACE(tournament ? "tournament" : "cash");
        const std::string prefix = tournament ? "tourney_" : "";
        const int table = addTable(tournament, true);
        // The level the newest hand was played at, as the hand tables name it.
        const std::string level =
            tournament ? scalar("SELECT b.blinds_name FROM tourney_holdem_blinds b JOIN tourney_holdem_hand_summary h "
                                "ON h.id_blinds = b.id_blinds WHERE h.hand_no = " + m_handNo)
                       : scalar("SELECT l.limit_name FROM holdem_limit l JOIN holdem_hand_summary h ON h.id_limit = "
                                "l.id_limit WHERE h.hand_no = " + m_handNo);
        ASSERT_FALSE(level.empty());
        const int seated = static_cast<int>(m_names.size());
        {
            wxMutexLocker lock(m_driver->getMutex());
            m_driver->tables().access(table).m_hands.access(0).limit = wxString::FromUTF8(level);
        }
        Array<int> mins, maxes;
        mins.append(2);
        maxes.append(seated - 1);
        mins.append(seated);
        maxes.append(10);
        HudOptions::playerRangesSet(mins, maxes);
        HudOptions::currentLimitOnly(!tournament);
        HudOptions::currentBlindOnly(tournament);

        const std::string levelTable = tournament ? "tourney_holdem_blinds" : "holdem_limit";
        const std::string levelKey = tournament ? "id_blinds" : "id_limit";
        const std::string levelName = tournament ? "blinds_name" : "limit_name";
        const std::string also = wxString::Format(" AND s.cnt_players BETWEEN %d AND 10", seated).utf8_string() +
                                 " AND s." + levelKey + " IN (SELECT " + levelKey + " FROM " + levelTable +
                                 " WHERE " + levelName + " = " +
                                 PostgresConnection::quoteLiteral(wxString::FromUTF8(level)).utf8_string() + ")";
        const FiguresByName expected = direct(tournament, false, also);
        // The conditions leave some hands out, so that a filter dropped on
        // the way would show.
        ASSERT_NE(text(expected), text(direct(tournament, false)));
        expectEqual(expected, run(table, false, true));
    }
}

} // namespace
