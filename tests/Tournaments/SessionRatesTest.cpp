// Setting the exchange rate of chosen cash sessions, on a database holding a
// euro and a dollar Hold'em cash fixture: fixed rates from the typed box
// texts, the day rates of a fake rate service, a service that does not
// answer, and limits whose currency the import did not know.
#include "FreshSettings.h"
#include "ManualImportRun.h"
#include "NetTestServer.h"
#include "PgSupport.h"
#include "StoredRowsCheck.h"

#include "Database/ConnectionManager.h"
#include "Foundation/Options.h"
#include "Import/ImportManual.h"
#include "Query/FilterManager.h"
#include "Statistics/StatManager.h"
#include "Sites/SiteRegistration.h"
#include "Tournaments/CurrencyManager.h"
#include "Tournaments/SessionRates.h"

#include <memory>
#include <string>

using nettest::Server;
using nettest::Tls;

namespace {

vltest::PgTestDatabase* g_db = nullptr;
std::string g_failure;

class SessionRatesTest : public FreshSettings
{
protected:
    CurrencyManager cm;
    int m_euro = 0;
    int m_dollar = 0;

    void SetUp() override
    {
        FreshSettings::SetUp();
        VLTEST_REQUIRE_PG();
        VLTEST_REQUIRE_FIXTURES();
        nettest::trustTestAuthority();
        Options::setDirectory(vltest::dataDir() + "/..");
        Options::setString("General", "UpdateServiceAddress", "");
        cm.setRequestTimeout(3000);
        cm.loadCurrencies();
        if (!g_db && g_failure.empty())
            importFixtures();
        ASSERT_TRUE(g_db) << g_failure;
        ConnectionManager::inst()->setActiveDatabase(dbtest::addDatabase("Rates", g_db->name()), true);
        g_db->exec("UPDATE holdem_table_session_summary SET val_curr_conv = 1.25;"
                   "UPDATE holdem_hand_player_statistics SET val_curr_conv = 1.25;");
        m_euro = std::stoi("0" + g_db->scalar(sessionOf("\xe2\x82\xac")));
        m_dollar = std::stoi("0" + g_db->scalar(sessionOf("$")));
        ASSERT_NE(0, m_euro) << g_db->scalar("SELECT string_agg(limit_name || '=' || limit_currency, ',') FROM holdem_limit");
        ASSERT_NE(0, m_dollar);
    }

    // A session at the limit whose name begins with the sign. The import
    // stores the euro limit's currency blank when it was not told of euros
    // (as here: the test's currency keeper is not the one it asks).
    static std::string sessionOf(const std::string& sign)
    {
        return "SELECT min(s.id_session) FROM holdem_table_session_summary s JOIN holdem_limit l USING (id_limit) "
               "WHERE l.limit_name LIKE '" + sign + "%'";
    }

    static void importFixtures()
    {
        registerSiteInterfaces();
        g_db = new vltest::PgTestDatabase(); // kept for the whole run
        ConnectionManager::inst()->setActiveDatabase(dbtest::addDatabase("Rates", g_db->name()), true);
        Array<wxString> files;
        const wxString base = wxString::FromUTF8(vltest::fixturesDir() + "/handhistories/cash/Stars/Flop/");
        files.append(base + "NLHE-6max-EUR-0.05-0.10-200911.txt");
        files.append(base + "NLHE-10max-USD-1.00-2.00-200910.HM1.shows.one.txt");
        StatManager::inst()->loadStats();
        FilterManager::inst()->loadFilters();
        if (ImportManual::inst()->startImportingFiles(files, false) != wxOK || !vltest::waitForManualImport(240000)) {
            g_failure = "the import of the cash fixtures did not end";
            delete g_db;
            g_db = nullptr;
        }
    }

    SessionRates::Request request(bool automatic)
    {
        SessionRates::Request r;
        r.database = "Rates";
        r.game = "Holdem";
        r.global = "USD";
        r.automatic = automatic;
        r.manager = &cm;
        return r;
    }

    Array<wxString> run(const SessionRates::Request& r)
    {
        Array<int> ids;
        ids.append(m_euro);
        ids.append(m_dollar);
        SessionRates::Progress progress;
        return SessionRates::apply(r, ids, progress);
    }

    // The stored rate of a session, in its summary and in its hands.
    std::string rateOf(int session)
    {
        const std::string s = std::to_string(session);
        const std::string summary =
            g_db->scalar("SELECT val_curr_conv FROM holdem_table_session_summary WHERE id_session = " + s);
        const std::string hands = g_db->scalar(
            "SELECT string_agg(DISTINCT val_curr_conv::text, ',') FROM holdem_hand_player_statistics WHERE "
            "id_session = " + s);
        return summary == hands ? summary : summary + " but hands " + hands;
    }

    static std::string joined(const Array<wxString>& errors)
    {
        std::string all;
        for (int i = 0; i < errors.getSize(); ++i)
            all += errors.access(i).utf8_string() + "\n";
        return all;
    }
};

TEST_F(SessionRatesTest, FixedRatesAreReadFromTheTypedTextAndStored)
{
    struct Case
    {
        const char* typed;
        bool readable;
        const char* stored;  // the euro session's rate after the run
    };
    // Run in order: a rate that cannot be read leaves the one before it.
    for (const Case& c : {Case{"$1.0500", true, "1.05000000"}, Case{"no digit", false, "1.05000000"},
                          Case{"1.2.3", false, "1.05000000"}, Case{"1,234.5", true, "1234.50000000"},
                          Case{"\xe2\x82\xac 0.8", true, "0.80000000"}}) {
        SCOPED_TRACE(c.typed);
        double rate = -1;
        EXPECT_EQ(c.readable, SessionRates::parseFixedRate(wxString::FromUTF8(c.typed), rate));
        SessionRates::Request r = request(false);
        if (c.readable) {
            r.currencies.append("EUR");
            r.rates.append(rate);
        } else {
            EXPECT_EQ(-1, rate);
        }
        // The dollar session's currency has no rate on the page (nor, for an
        // unreadable rate, the euro session's): it keeps its rate and is
        // listed.
        const std::string errors = joined(run(r));
        EXPECT_NE(std::string::npos, errors.find("Session " + std::to_string(m_dollar) + " (")) << errors;
        EXPECT_NE(std::string::npos, errors.find("no fixed rate is given for USD; its rate is kept.")) << errors;
        EXPECT_EQ(!c.readable, errors.find("no fixed rate is given for EUR") != std::string::npos) << errors;
        EXPECT_EQ(c.stored, rateOf(m_euro));
        EXPECT_EQ("1.25000000", rateOf(m_dollar));
    }
    EXPECT_STORED_ROWS_CONSISTENT(g_db->conninfo());
}

TEST_F(SessionRatesTest, AutomaticRatesAreTheDayRatesOfTheService)
{
    const std::string body = "<ConversionRates><Results><Symbol from=\"EUR\" to=\"USD\"/><Rates>"
                             "<DateRate date=\"2009-11-19\" rate=\"1.48\"/><DateRate date=\"2009-11-20\" "
                             "rate=\"1.49\"/><DateRate date=\"2009-11-21\" rate=\"1.47\"/></Rates></Results>"
                             "</ConversionRates>";
    Server server(Server::reply("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " +
                                std::to_string(body.size()) + "\r\n\r\n" + body),
                  Tls::Trusted);
    Options::setString("General", "UpdateServiceAddress", server.address());
    EXPECT_EQ("", joined(run(request(true))));
    EXPECT_EQ("1.49000000", rateOf(m_euro));
    // A session in the display currency needs no fetched rate.
    EXPECT_EQ("1.00000000", rateOf(m_dollar));
}

TEST_F(SessionRatesTest, WithoutTheServiceADayRateIsListedAndTheOldRateKept)
{
    const std::string errors = joined(run(request(true)));
    EXPECT_NE(std::string::npos, errors.find("EUR")) << errors;
    EXPECT_NE(std::string::npos, errors.find("11/20/2009")) << errors;
    EXPECT_EQ("1.25000000", rateOf(m_euro));
    EXPECT_EQ("1.00000000", rateOf(m_dollar));
}

TEST_F(SessionRatesTest, ABlankLimitCurrencyIsTakenFromTheLimitNameOrListed)
{
    const std::string euroLimit =
        g_db->scalar("SELECT id_limit FROM holdem_table_session_summary WHERE id_session = " + std::to_string(m_euro));
    const std::string name = g_db->scalar("SELECT limit_name FROM holdem_limit WHERE id_limit = " + euroLimit);
    const std::string stored = g_db->scalar("SELECT limit_currency FROM holdem_limit WHERE id_limit = " + euroLimit);
    g_db->exec("UPDATE holdem_limit SET limit_currency = '   ' WHERE id_limit = " + euroLimit);

    SessionRates::Request r = request(false);
    r.currencies.append("EUR");
    r.rates.append(0.9);
    r.currencies.append("USD");
    r.rates.append(1.0);
    EXPECT_EQ("", joined(run(r))) << name;
    EXPECT_EQ("0.90000000", rateOf(m_euro)) << name;

    // A name without a currency sign: the session is not given the display
    // currency's rate but listed.
    g_db->exec("UPDATE holdem_limit SET limit_name = '0.05-0.10 NL' WHERE id_limit = " + euroLimit);
    r.rates.access(0) = 0.7;
    r.rates.access(1) = 1.1;
    const std::string errors = joined(run(r));
    g_db->exec("UPDATE holdem_limit SET limit_currency = '" + stored + "', limit_name = '" + name +
               "' WHERE id_limit = " + euroLimit);
    EXPECT_NE(std::string::npos, errors.find("0.05-0.10 NL")) << errors;
    EXPECT_EQ("0.90000000", rateOf(m_euro));
    EXPECT_EQ("1.10000000", rateOf(m_dollar));
}

} // namespace
