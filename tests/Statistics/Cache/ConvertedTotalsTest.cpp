// Totals over hands of several currencies: a player who played at a euro and
// at a dollar table has his amounts added at the stored spot rates, in the
// player statistics from the hand tables and through the statistics cache
// (with live hands above it and after it folded them in), in his sessions
// and in his hands; the rates are those stored when the report is read, not
// those of the day the cache was built. Without a usable rate such a total
// is shown as "mixed".
#include "SiteIntoDatabase.h"
#include "StoredSpotRates.h"

#include "Database/ConnectionManager.h"
#include "Foundation/BuildPaths.h"
#include "Foundation/FileUtil.h"
#include "Foundation/Options.h"
#include "Query/Filter.h"
#include "Query/FilterManager.h"
#include "Query/Query.h"
#include "Sites/PokerStars/PokerStarsInterface.h"
#include "Statistics/StatManager.h"
#include "Tournaments/CurrencyManager.h"

#include <wx/filename.h>

#include <map>
#include <string>

namespace {

const char* const kDatabase = "ConvertedTotals";
const char* const kPlayerSection = "Holdem Cash Player Statistics";

// What a report shows for one player: values and texts by column title;
// and the texts of its total row.
struct Shown
{
    std::map<wxString, double> value;
    std::map<wxString, wxString> text;
    std::map<wxString, wxString> total;
};

class ConvertedTotals : public SiteIntoDatabase
{
protected:
    void SetUp() override
    {
        SiteIntoDatabase::SetUp();
        m_previous = Options::getDirectory();
        Options::setDirectory(wxFileName(wxString(vlBuildTreeDataDir())).GetPath());
        Options::setString("General", "UpdateServiceAddress", "");
        useSite(m_site, kDatabase);
        if (IsSkipped() || HasFatalFailure())
            return;
        vltest::loadCurrenciesInDollars();
        FilterManager::inst()->loadFilters();
        stats().loadStats();
        addReports();
    }

    // The reports read here: the player statistics with $/100 beside the
    // amount, each hand of a player (the rows of the graph by hand) and the
    // tournament results.
    // A cache rebuild reloads the definitions, so they are added again
    // after one.
    static void addReports()
    {
        auto report = [](const wxString& section, std::initializer_list<const char*> names) {
            Array<wxString> list;
            for (const char* name : names)
                list.append(name);
            stats().addReport(section, "Totals", "", list, Array<wxString>(), false,
                              Array<StatManager::st_orderby>(), Array<StatManager::st_override>(), false, "", true);
        };
        report(kPlayerSection, {"Player", "Hands", "Amount Won", "$/100"});
        // The same columns with the grid's total row.
        Array<wxString> totalled;
        for (const char* name : {"Player", "Hands", "Amount Won", "$/100"})
            totalled.append(name);
        stats().addReport(kPlayerSection, "Total Row", "", totalled, Array<wxString>(), false,
                          Array<StatManager::st_orderby>(), Array<StatManager::st_override>(), true, "", true);
        report("Holdem Cash Hand", {"Player", "Amount Won"});
        report("Holdem Tournament Tournaments", {"Player", "Net Won", "$/Tournament", "ROI"});
        report("Holdem Tournament Hand", {"Player", "Prize Won"});
    }

    void TearDown() override
    {
        // The process-wide rates go back to none for the tests that follow.
        vltest::clearSpotRates();
        ConnectionManager::inst()->clearConnections(true);
        SiteIntoDatabase::TearDown();
        if (!m_previous.empty())
            Options::setDirectory(m_previous);
    }

    void import(std::initializer_list<const char*> names)
    {
        Array<wxString> files;
        for (const char* name : names)
            files.append(wxString::FromUTF8(vltest::fixturesDir() + "/handhistories/" + name));
        ASSERT_EQ(ImportManual::inst()->startImportingFiles(files, false), wxOK);
        ASSERT_TRUE(vltest::waitForManualImport(240000));
        // A connection the import opened may have built the cache tables,
        // which reloads the definitions.
        addReports();
    }

    // Imports the first file, builds the cache from its hands, then imports
    // the second, whose hands are live above the cache.
    void importAboveTheCache(const char* cached, const char* live)
    {
        import({cached});
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(cacheUpdate(true));
        import({live});
    }

    // The player's hands and amount won at the limits of one currency,
    // straight from the hand rows.
    struct Part
    {
        double hands = 0;
        double won = 0;
    };
    Part part(const std::string& player, const std::string& currency)
    {
        const std::string from = " FROM holdem_hand_player_statistics s JOIN player p ON p.id_player = s.id_player "
                                 "JOIN holdem_limit l ON l.id_limit = s.id_limit WHERE p.player_name = '" +
                                 player + "' AND l.limit_currency = '" + currency + "'";
        Part p;
        p.hands = std::stod(scalar("SELECT count(*)" + from));
        p.won = std::stod(scalar("SELECT COALESCE(sum(s.amt_won), 0)" + from));
        return p;
    }
    std::string playerId(const std::string& name)
    {
        return scalar("SELECT id_player FROM player WHERE player_name = '" + name + "'");
    }

    // One player's row of a report; rows of several hands or sessions are
    // added up (the texts are those of the last row). The total row is the
    // report's, over every player.
    Shown run(const wxString& section, const wxString& report, const std::string& player, bool cache,
              const Array<wxString>& params = Array<wxString>())
    {
        Shown shown;
        Query query(section, report, false, &stats());
        query.setAllowCache(cache);
        if (cache) {
            EXPECT_TRUE(query.getCacheSql().Contains("holdem_cache")) << report << " has no cached form";
        }
        wxString error;
        Filter none;
        EXPECT_TRUE(query.execute(wxString(kDatabase), params, none, error)) << report << ": " << error;
        std::map<wxString, int> column;
        for (int c = 0; c < query.getDisplayColCount(); ++c)
            column[query.getDisplayColTitle(c)] = c;
        while (query.next()) {
            if (column.count("Player") && query.getString(column["Player"]) != wxString::FromUTF8(player))
                continue;
            for (const auto& [title, c] : column) {
                shown.value[title] += query.getDouble(c);
                shown.text[title] = query.getFormatted(c);
            }
        }
        for (const auto& [title, c] : column)
            shown.total[title] = query.getFormattedSummary(c);
        return shown;
    }

    // The total row's "Won" of a query file (a tab's or a dialog's list).
    wxString listTotal(const wxString& name, const Array<wxString>& params)
    {
        Query list(name);
        wxString error;
        Filter none;
        EXPECT_TRUE(list.execute(wxString(kDatabase), params, none, error)) << name << ": " << error;
        while (list.next())
            ;
        for (int c = 0; c < list.getDisplayColCount(); ++c)
            if (list.getDisplayColTitle(c) == "Won")
                return list.getFormattedSummary(c);
        ADD_FAILURE() << name << " shows no Won";
        return wxString();
    }

    bool cacheUpdate(bool rebuild)
    {
        wxString error;
        SmartPointer<Connection> conn = ConnectionManager::inst()->getConnection(kDatabase, error, false);
        EXPECT_FALSE(conn.isNull()) << error;
        if (conn.isNull())
            return false;
        const bool done = rebuild ? stats().cacheUpdate(conn, error, true, true)
                                  : stats().cacheUpdate(conn, "Holdem", false, true, error);
        EXPECT_TRUE(done) << error;
        addReports();
        return done;
    }

    // The process-wide store: the query run builds its statements from it.
    static StatManager& stats() { return *StatManager::inst(); }

    PokerStarsInterface m_site;
    wxString m_previous;
};

const char* const kEuroFile = "cash/Stars/Flop/NLHE-6max-EUR-0.05-0.10-200911.txt";
const char* const kDollarFile = "cash/Stars/Flop/NLHE-6max-USD-0.05-0.10-200911.txt";

// A shown amount: the number the text gives, which must be one.
double number(const wxString& text)
{
    wxString digits = text;
    digits.Replace(",", "");
    double value = 0;
    EXPECT_TRUE(digits.ToCDouble(&value)) << text;
    return value;
}

TEST_F(ConvertedTotals, EuroAndDollarAmountsAreAddedAtTheStoredRate)
{
    // The cache holds the euro hands; the dollar hands are live above it.
    importAboveTheCache(kEuroFile, kDollarFile);
    if (HasFatalFailure())
        return;
    const Part euro = part("Hero", "EUR"), dollar = part("Hero", "USD");
    ASSERT_GT(euro.hands, 0) << "Hero plays at the euro table, stored in euros";
    ASSERT_GT(dollar.hands, 0) << "Hero plays at the dollar table";
    const double hands = euro.hands + dollar.hands;

    for (const char* stage : {"with live hands above the cache", "after the cache update"}) {
        if (std::string(stage) == "after the cache update") {
            ASSERT_TRUE(cacheUpdate(false));
            ASSERT_EQ(scalar("SELECT setting_value FROM settings WHERE setting_name = 'cache_update:holdem'"),
                      scalar("SELECT max(id_hand) FROM holdem_hand_summary"));
        }
        // Two rates in turn over the same cache: the report follows the rate.
        for (const char* euroRate : {"1.5", "0.8"}) {
            SCOPED_TRACE(std::string(stage) + ", EUR to USD at " + euroRate);
            vltest::storeSpotRates(vltest::spotRate("EUR", "USD", euroRate) + vltest::spotRate("USD", "EUR", "0.5"));
            const double won = euro.won * std::stod(euroRate) + dollar.won;
            // The engine keeps a value to four decimal places.
            for (bool cache : {false, true}) {
                SCOPED_TRACE(cache ? "through the cache" : "from the hand tables");
                const Shown s = run(kPlayerSection, "Totals", "Hero", cache);
                EXPECT_NEAR(s.value.at("Hands"), hands, 1e-9);
                EXPECT_NEAR(s.value.at("Amount Won"), won, 1e-6);
                EXPECT_NEAR(number(s.text.at("Amount Won")), won, 0.005 + 1e-9);
                EXPECT_NEAR(s.value.at("$/100"), won / hands * 100, 1e-4);
                EXPECT_NEAR(number(s.text.at("$/100")), won / hands * 100, 0.005 + 1e-9);
            }
            // His sessions and his hands (the rows the graph draws) add up
            // to the same converted total.
            Array<wxString> params;
            params.append(wxString::FromUTF8(playerId("Hero")));
            const Shown sessions = run("Holdem Cash Sessions", "General-Player-Summary", "Hero", false, params);
            EXPECT_NEAR(sessions.value.at("Amount Won"), won, 1e-6);
            EXPECT_NEAR(number(sessions.text.at("Amount Won")), won, 0.005 + 1e-9);
            EXPECT_NEAR(sessions.value.at("$/100"), won / hands * 100, 1e-4);
            // So do the tabs' list by day and the session list of the
            // currency, export, purge and limit dialogs.
            for (const char* list : {"Holdem-Cash-Days", "Holdem Cash Session/Sessions"}) {
                EXPECT_NEAR(number(listTotal(list, params)), won, 0.005 + 1e-9) << list;
            }
            const Shown perHand = run("Holdem Cash Hand", "Totals", "Hero", false);
            EXPECT_NEAR(perHand.value.at("Amount Won"), won, 1e-6);
        }
    }
}

// Where a total's currencies lack a usable rate it is "mixed", in the
// statistics from the hand tables and through the cache; a total of one
// currency keeps its number in that currency.
TEST_F(ConvertedTotals, TotalsWithoutAUsableRateAreMixed)
{
    import({kEuroFile, kDollarFile});
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(cacheUpdate(true));
    // A player of the euro table only, where there is one.
    const std::string euroOnly =
        scalar("SELECT p.player_name FROM player p JOIN holdem_hand_player_statistics s USING (id_player) JOIN "
               "holdem_limit l ON l.id_limit = s.id_limit WHERE p.player_name NOT LIKE '%''%' GROUP BY p.player_name "
               "HAVING bool_and(l.limit_currency = 'EUR') ORDER BY count(*) DESC, 1 LIMIT 1");
    ASSERT_FALSE(euroOnly.empty());
    const Part alone = part(euroOnly, "EUR");
    const std::string dollarLimit =
        scalar("SELECT min(id_limit) FROM holdem_limit WHERE limit_currency = 'USD'");

    struct Case
    {
        const char* what;
        std::string rates;
        bool dollarsToPlayMoney;
    };
    const Case cases[] = {
        {"no rate stored", "", false},
        {"a rate to another currency only", vltest::spotRate("EUR", "GBP", "0.9"), false},
        {"a zero rate", vltest::spotRate("EUR", "USD", "0"), false},
        // Play money is never converted into real money.
        {"the dollar table in play money", vltest::spotRate("EUR", "USD", "1.5"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vltest::storeSpotRates(c.rates);
        scalar("UPDATE holdem_limit SET limit_currency = '" + std::string(c.dollarsToPlayMoney ? "PLY" : "USD") +
               "' WHERE id_limit = " + dollarLimit + " RETURNING id_limit");
        for (bool cache : {false, true}) {
            SCOPED_TRACE(cache ? "through the cache" : "from the hand tables");
            const Shown hero = run(kPlayerSection, "Totals", "Hero", cache);
            EXPECT_EQ(hero.text.at("Amount Won"), "mixed");
            EXPECT_EQ(hero.text.at("$/100"), "mixed");
            const Shown other = run(kPlayerSection, "Totals", euroOnly, cache);
            const double won = alone.won * (c.dollarsToPlayMoney ? 1.5 : 1.0);
            EXPECT_NEAR(number(other.text.at("Amount Won")), won, 0.005 + 1e-9) << euroOnly;
        }
    }
}

// A cash limit of no known currency (stored with a blank currency) is a
// currency of its own without a rate: the total row over it and a dollar
// limit is "mixed" from the hand tables and through the cache, whatever
// order the rows come in; with both currencies known and a rate stored,
// both give the converted sum.
TEST_F(ConvertedTotals, TotalRowsOverALimitOfNoKnownCurrencyAreMixed)
{
    import({kEuroFile, kDollarFile});
    if (HasFatalFailure())
        return;
    auto limits = [this](const char* currency) {
        return scalar("SELECT string_agg(id_limit::text, ',') FROM holdem_limit WHERE limit_currency = '" +
                      std::string(currency) + "'");
    };
    auto won = [this](const std::string& ids) {
        return std::stod(scalar("SELECT sum(amt_won) FROM holdem_hand_player_statistics WHERE id_limit IN (" + ids +
                                ")"));
    };
    const std::string euroLimits = limits("EUR"), dollarLimits = limits("USD");
    ASSERT_FALSE(euroLimits.empty());
    ASSERT_FALSE(dollarLimits.empty());
    const double euros = won(euroLimits), dollars = won(dollarLimits);
    ASSERT_NE(euros, 0);
    ASSERT_NE(dollars, 0);
    vltest::storeSpotRates(vltest::spotRate("EUR", "USD", "1.5"));

    // The rows' order decides which currency an unmended total would keep:
    // each table in turn is the one of no known currency.
    struct Case
    {
        const char* what;
        const char* euro;
        const char* dollar;
        const char* total; // "" for the converted sum
    } const cases[] = {
        {"the euro table of no known currency", "", "USD", "mixed"},
        {"the dollar table of no known currency", "EUR", "", "mixed"},
        {"both currencies known", "EUR", "USD", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scalar(std::string("UPDATE holdem_limit SET limit_currency = CASE WHEN id_limit IN (") + euroLimits +
               ") THEN '" + c.euro + "' ELSE '" + c.dollar + "' END WHERE id_limit IN (" + euroLimits + "," +
               dollarLimits + ") RETURNING 1");
        ASSERT_TRUE(cacheUpdate(true));
        for (bool cache : {false, true}) {
            SCOPED_TRACE(cache ? "through the cache" : "from the hand tables");
            const std::map<wxString, wxString> total = run(kPlayerSection, "Total Row", "", cache).total;
            if (*c.total) {
                EXPECT_EQ(total.at("Amount Won").utf8_string(), c.total);
                EXPECT_EQ(total.at("$/100").utf8_string(), c.total);
            } else {
                EXPECT_NEAR(number(total.at("Amount Won")), euros * 1.5 + dollars, 0.005 + 1e-9);
            }
        }
    }
    expectStoredRowsConsistent();
}

// Tournament results are money in the tournament's currency: a player's
// pound and dollar tournaments, and his prizes of them on their last hands,
// are added at the stored rate, and are mixed without it.
TEST_F(ConvertedTotals, TournamentResultsInSeveralCurrenciesAreAddedAtTheStoredRate)
{
    import({"tour/Stars/Flop/NLHE-GBP-MTT-201107-\xc2\xa3" "5 + \xc2\xa3" "0.50.txt",
            "tour/Stars/Flop/NLHE-USD-STT-20-201006.DONturbo.txt"});
    if (HasFatalFailure())
        return;
    // Each tournament's currency is the one its buy-in is written in.
    EXPECT_EQ(scalar("SELECT string_agg(tourney_no || '=' || coalesce(tourney_currency, ''), ',' ORDER BY "
                     "tourney_no) FROM tourney_holdem_summary"),
              "411616316=GBP,999999999=USD");
    // The dollar tournament pays Hero $40; the pound one pays him £40.
    ASSERT_EQ(scalar("UPDATE tourney_holdem_results r SET amt_won = 40 FROM tourney_holdem_summary t, player p WHERE "
                     "t.id_tourney = r.id_tourney AND p.id_player = r.id_player AND p.player_name = 'Hero' AND "
                     "t.tourney_no = 411616316 RETURNING r.amt_won"),
              "40.00");
    ASSERT_EQ(scalar("SELECT string_agg(t.tourney_currency || '=' || r.amt_won, ',' ORDER BY t.tourney_no) FROM "
                     "tourney_holdem_results r JOIN tourney_holdem_summary t USING (id_tourney) JOIN player p USING "
                     "(id_player) WHERE p.player_name = 'Hero'"),
              "GBP=40.00,USD=40.00");
    // Hero's net won and cost of the tournaments of one currency.
    auto sum = [this](const std::string& amount, const char* currency) {
        return std::stod(scalar("SELECT COALESCE(sum(" + amount + "), 0) FROM tourney_holdem_results r JOIN "
                                "tourney_holdem_summary t ON t.id_tourney = r.id_tourney JOIN player p ON "
                                "p.id_player = r.id_player WHERE p.player_name = 'Hero' AND t.tourney_currency = '" +
                                currency + "'"));
    };
    const std::string paid = "COALESCE(t.amt_buyin, 0) + COALESCE(t.amt_rake, 0) + COALESCE(r.amt_rebuy, 0) + "
                             "COALESCE(r.amt_addon, 0)";
    auto net = [&](const char* currency) { return sum("COALESCE(r.amt_won, 0) - (" + paid + ")", currency); };
    auto cost = [&](const char* currency) { return sum(paid, currency); };
    const double pounds = net("GBP"), dollars = net("USD");
    const double tournaments = std::stod(scalar("SELECT count(*) FROM tourney_holdem_results r JOIN player p ON "
                                                "p.id_player = r.id_player WHERE p.player_name = 'Hero'"));
    ASSERT_NE(pounds, 0) << "Hero's pound tournament";
    ASSERT_NE(dollars, 0) << "Hero's dollar tournament";

    vltest::storeSpotRates(vltest::spotRate("GBP", "USD", "1.6"));
    const Shown converted = run("Holdem Tournament Tournaments", "Totals", "Hero", false);
    EXPECT_NEAR(converted.value.at("Net Won"), pounds * 1.6 + dollars, 1e-6);
    EXPECT_NEAR(number(converted.text.at("Net Won")), pounds * 1.6 + dollars, 0.005 + 1e-9);
    EXPECT_NEAR(converted.value.at("$/Tournament"), (pounds * 1.6 + dollars) / tournaments, 1e-4);
    const double roi = (pounds * 1.6 + dollars) / (cost("GBP") * 1.6 + cost("USD")) * 100;
    EXPECT_NEAR(number(converted.text.at("ROI")), roi, 0.05 + 1e-9);
    const Shown prizes = run("Holdem Tournament Hand", "Totals", "Hero", false);
    EXPECT_NEAR(prizes.value.at("Prize Won"), 40 * 1.6 + 40, 1e-6);
    EXPECT_NEAR(number(prizes.text.at("Prize Won")), 40 * 1.6 + 40, 1e-9);

    vltest::storeSpotRates("");
    const Shown unrated = run("Holdem Tournament Tournaments", "Totals", "Hero", false);
    EXPECT_EQ(unrated.text.at("Net Won"), "mixed");
    EXPECT_EQ(unrated.text.at("$/Tournament"), "mixed");
    EXPECT_EQ(unrated.text.at("ROI"), "mixed");
    EXPECT_EQ(run("Holdem Tournament Hand", "Totals", "Hero", false).text.at("Prize Won"), "mixed");
}

// A tournament whose files name no currency is in a currency of its own,
// without a rate, as a cash limit of no known currency is: added to a
// dollar one it gives "mixed", with a rate stored for every known currency
// as without one; tournaments all of no known currency keep their own sum.
TEST_F(ConvertedTotals, ATournamentOfNoKnownCurrencyIsNeverAddedToAnotherCurrency)
{
    import({"tour/Stars/Flop/NLHE-GBP-MTT-201107-\xc2\xa3" "5 + \xc2\xa3" "0.50.txt",
            "tour/Stars/Flop/NLHE-USD-STT-20-201006.DONturbo.txt"});
    if (HasFatalFailure())
        return;
    // Hero wins 40 in each; the pound tournament is made one of no known
    // currency.
    scalar("UPDATE tourney_holdem_results r SET amt_won = 40 FROM tourney_holdem_summary t, player p WHERE "
           "t.id_tourney = r.id_tourney AND p.id_player = r.id_player AND p.player_name = 'Hero' AND "
           "t.tourney_no = 411616316 RETURNING r.amt_won");
    scalar("UPDATE tourney_holdem_summary SET tourney_currency = NULL WHERE tourney_no = 411616316 RETURNING 1");
    const double net = std::stod(scalar(
        "SELECT sum(r.amt_won - t.amt_buyin - t.amt_rake - coalesce(r.amt_rebuy, 0) - coalesce(r.amt_addon, 0)) FROM "
        "tourney_holdem_results r JOIN tourney_holdem_summary t USING (id_tourney) JOIN player p USING (id_player) "
        "WHERE p.player_name = 'Hero'"));
    ASSERT_EQ(scalar("SELECT string_agg(coalesce(t.tourney_currency, '?') || '=' || r.amt_won, ',' ORDER BY "
                     "t.tourney_no) FROM tourney_holdem_results r JOIN tourney_holdem_summary t USING (id_tourney) "
                     "JOIN player p USING (id_player) WHERE p.player_name = 'Hero'"),
              "?=40.00,USD=40.00");
    struct Case
    {
        const char* name;
        std::string rates;
        bool dollarsUnknown; // the dollar tournament too names no currency
        const char* netWon;  // "" for the sum as is
        const char* prizeWon;
    } const cases[] = {
        {"no rates", "", false, "mixed", "mixed"},
        {"a rate for every known currency", vltest::spotRate("GBP", "USD", "1.6"), false, "mixed", "mixed"},
        {"both of no known currency", vltest::spotRate("GBP", "USD", "1.6"), true, "", "80.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scalar(std::string("UPDATE tourney_holdem_summary SET tourney_currency = ") + (c.dollarsUnknown ? "NULL" : "'USD'") +
               " WHERE tourney_no = 999999999 RETURNING 1");
        vltest::storeSpotRates(c.rates);
        const Shown totals = run("Holdem Tournament Tournaments", "Totals", "Hero", false);
        if (*c.netWon) {
            EXPECT_EQ(totals.text.at("Net Won"), c.netWon);
            EXPECT_EQ(totals.text.at("$/Tournament"), c.netWon);
            EXPECT_EQ(totals.text.at("ROI"), c.netWon);
        } else {
            EXPECT_NEAR(number(totals.text.at("Net Won")), net, 0.005 + 1e-9);
        }
        EXPECT_EQ(run("Holdem Tournament Hand", "Totals", "Hero", false).text.at("Prize Won"), c.prizeWon);
    }
    expectStoredRowsConsistent();
}

// Big blinds won per 100 hands of tournament hands, whose big blinds are 30
// chips and more (a chip is less than a hundredth of a big blind): the
// player statistics grid reads them through the cache, a grid of the same
// section under a filter or with a column the cache lacks from the hand
// tables. Both show one value, with hands above the cache and after an
// update folded them in.
TEST_F(ConvertedTotals, BigBlindsPer100HandsAreOneValueThroughTheCacheAndTheHandTables)
{
    importAboveTheCache("tour/Stars/Flop/NLHE-USD-STT-20-201006.DONturbo.txt",
                        "tour/Stars/Flop/NLHE-USD-MTT-5r-200710.txt");
    if (HasFatalFailure())
        return;
    const std::string from = " FROM tourney_holdem_hand_player_statistics s JOIN tourney_holdem_blinds b USING "
                             "(id_blinds) WHERE s.id_player = ";
    const std::string id = scalar("SELECT id_player FROM tourney_holdem_hand_player_statistics GROUP BY id_player "
                                  "ORDER BY count(*) DESC, id_player LIMIT 1");
    const std::string exact =
        scalar("SELECT to_char(sum(s.amt_won / b.amt_bb) * 100 / count(*), 'FM99990.00')" + from + id);
    const double value = std::stod(scalar("SELECT sum(s.amt_won / b.amt_bb) * 100 / count(*)" + from + id));
    // The hands tell the exact sum from one of results rounded to a
    // hundredth of a big blind hand by hand.
    ASSERT_NE(scalar("SELECT to_char(sum(round(s.amt_won / b.amt_bb, 2)) * 100 / count(*), 'FM99990.00')" + from +
                     id),
              exact);
    ASSERT_GT(std::stoi(scalar("SELECT count(*)" + from + id)), 200);

    Array<wxString> params;
    params.append(wxString::FromUTF8(id));
    for (const char* stage : {"with hands above the cache", "after the cache update"}) {
        if (std::string(stage) == "after the cache update") {
            wxString error;
            SmartPointer<Connection> conn = ConnectionManager::inst()->getConnection(kDatabase, error, false);
            ASSERT_FALSE(conn.isNull()) << error;
            ASSERT_TRUE(stats().cacheUpdate(conn, "Holdem", true, true, error)) << error;
        }
        for (bool cache : {false, true}) {
            SCOPED_TRACE(std::string(stage) + (cache ? ", through the cache" : ", from the hand tables"));
            const Shown s =
                run("Holdem Tournament Player Statistics", "Player-Statistics-Main", "", cache, params);
            EXPECT_EQ(s.text.at("BB/100"), exact);
            // The engine keeps a value to four decimal places.
            EXPECT_NEAR(s.value.at("BB/100"), value, 1e-4);
        }
    }
}

} // namespace
