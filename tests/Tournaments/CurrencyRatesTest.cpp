/*
 * Checks that exchange rates are fetched over TLS, stored scrambled in a file and read back as
 * conversion factors, and that a failed fetch leaves the stored ones alone. The fixture removes
 * the rates file and fixes the clock, so a test decides what is stored and what counts as today.
 * Tests that use the network start a local server with a canned answer and pass its address to the
 * settings before the manager runs. They then compare the requests the server saw, the stored file
 * and the rates the manager returns.
 */
#include "FreshSettings.h"
#include "NetTestServer.h"
#include "PgSupport.h"

#include "Foundation/FileUtil.h"
#include "Foundation/Options.h"
#include "Tournaments/CurrencyManager.h"

#include <wx/filename.h>

#include <regex>
#include <string>
#include <vector>

using nettest::Server;
using nettest::Tls;

namespace {

// Content-Length is counted from the body given, so even an answer cut in half arrives as a
// complete HTTP response. Such a case therefore tests the reading of the XML, not a broken
// transfer.
std::string httpOk(const std::string& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
}

// A spot answer of the rate service for the given day and pairs.
std::string spotAnswer(const std::string& day, const std::vector<std::tuple<std::string, std::string, std::string>>& rates)
{
    // Values go in as they are, without a check or escaping, which lets a test send a rate such as
    // "x" or "-2".
    std::string body = "<?xml version=\"1.0\"?><ConversionRates><Date date=\"" + day + "\"/>";
    for (const auto& [from, to, rate] : rates)
        body += "<Results><Symbol from=\"" + from + "\" to=\"" + to + "\" rate=\"" + rate + "\"/></Results>";
    return body + "</ConversionRates>";
}

// The two EUR rates are not inverses: 1/0.95 is about 1.0526, not 1.05. A rate worked out from the
// opposite direction would miss the expected value by far more than the 1e-9 tolerance.
const std::string goodAnswer =
    spotAnswer("2026-12-19", {{"USD", "EUR", "0.95"}, {"EUR", "USD", "1.05"}, {"USD", "GBP", "0.8"}});

wxDateTime at(int year, wxDateTime::Month month, int day, int hour = 12)
{
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day), month, year,
                      static_cast<wxDateTime::wxDateTime_t>(hour));
}

// The (from, to) pairs of a request body, in order.
std::vector<std::string> pairsOf(const std::string& request)
{
    std::vector<std::string> pairs;
    // Matches a symbol only when its date range follows directly, so a pair sent without dates is
    // missing from the result. Equal start and end give "EUR-USD 2014-07-30"; a differing end adds
    // " to " and that day, which makes a comparison with single days fail.
    const std::regex convert("<Symbol from=\"([^\"]*)\" to=\"([^\"]*)\"/><Date start=\"([^\"]*)\" end=\"([^\"]*)\"/>");
    for (std::sregex_iterator it(request.begin(), request.end(), convert), end; it != end; ++it)
        pairs.push_back((*it)[1].str() + "-" + (*it)[2].str() + " " + (*it)[3].str() +
                        ((*it)[3] == (*it)[4] ? "" : " to " + (*it)[4].str()));
    return pairs;
}

// Gives each test its own manager, apart from the shared CurrencyManager::m_inst, with no stored
// rates and a clock that stands at noon on 2026-12-19, the day goodAnswer is dated.
class Rates : public FreshSettings
{
protected:
    CurrencyManager cm;

    void SetUp() override
    {
        FreshSettings::SetUp();
        nettest::trustTestAuthority();
        wxRemoveFile(CurrencyManager::ratesFile());
        Options::setDirectory(vltest::dataDir() + "/..");
        cm.setClock([] { return at(2026, wxDateTime::Dec, 19); });
        cm.setRequestTimeout(3000);
    }

    void useService(const std::string& address) { Options::setString("General", "UpdateServiceAddress", address); }

    // The stored answer, unscrambled.
    static std::string storedAnswer()
    {
        // A missing file reads as an empty answer, so a comparison with the expected text fails
        // plainly.
        if (!wxFileName::FileExists(CurrencyManager::ratesFile()))
            return "";
        std::string bytes;
        vlxReadFileBytes(CurrencyManager::ratesFile(), bytes);
        return wxDecrypt(wxString::FromUTF8(bytes.data(), bytes.size())).utf8_string();
    }
};

} // namespace

TEST_F(Rates, SpotRatesAreFetchedForTwelvePairsStoredAndRead)
{
    // The server has to exist before useService, because the address to store comes from it.
    Server server(Server::reply(httpOk(goodAnswer)), Tls::Trusted);
    useService(server.address());
    cm.load();
    ASSERT_EQ(server.requests().size(), 1u);
    const std::string request = server.requests()[0];
    EXPECT_NE(request.find("POST /currencyRates.php HTTP/1.1"), std::string::npos) << request;
    EXPECT_NE(request.find("\r\n\r\n<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><CurrencyConverter>"
                           "<Convert><Symbol"),
              std::string::npos);
    // Six currencies in both directions make twelve pairs. USD is paired with itself too, hence
    // the first two equal entries, and PLY is not asked for.
    EXPECT_EQ(pairsOf(request),
              (std::vector<std::string>{"USD-USD 2026-12-19", "USD-USD 2026-12-19", "USD-EUR 2026-12-19",
                                        "EUR-USD 2026-12-19", "USD-GBP 2026-12-19", "GBP-USD 2026-12-19",
                                        "USD-SEK 2026-12-19", "SEK-USD 2026-12-19", "USD-CAD 2026-12-19",
                                        "CAD-USD 2026-12-19", "USD-TRY 2026-12-19", "TRY-USD 2026-12-19"}));
    EXPECT_EQ(storedAnswer(), goodAnswer);
    EXPECT_EQ(cm.getSpotRateDate().FormatISODate(), wxString("2026-12-19"));
    EXPECT_NEAR(cm.getRate("EUR", "USD"), 1.05, 1e-9);
    EXPECT_NEAR(cm.getRate("USD", "GBP"), 0.8, 1e-9);
    // Equal currencies convert at 1 and play money at 0 in both directions. EUR to GBP is not in
    // the answer and gives 1, not the 0.84 that going through USD would give (1.05 * 0.8).
    EXPECT_DOUBLE_EQ(cm.getRate("EUR", "EUR"), 1.0);
    EXPECT_DOUBLE_EQ(cm.getRate("PLY", "USD"), 0.0);
    EXPECT_DOUBLE_EQ(cm.getRate("USD", "PLY"), 0.0);
    EXPECT_DOUBLE_EQ(cm.getRate("EUR", "GBP"), 1.0);

    // Rates of today are not fetched again at the next start.
    CurrencyManager next;
    // A second manager starts without rates in memory, so its 1.05 comes from the file. The later
    // hour of the same date does not make the rates old.
    next.setClock([] { return at(2026, wxDateTime::Dec, 19, 23); });
    next.load();
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_NEAR(next.getRate("EUR", "USD"), 1.05, 1e-9);
}

TEST_F(Rates, RatesOfAnEarlierDayAreRefreshedAtStart)
{
    // The file is written through wxEncrypt because the manager expects the scrambled form. Its
    // rate of 1.1 differs from the server's 1.05, which shows below that the new answer replaced
    // it.
    vltest::writeFile(CurrencyManager::ratesFile().utf8_string(),
                      wxEncrypt(wxString::FromUTF8(spotAnswer("2026-12-18", {{"EUR", "USD", "1.1"}}))).utf8_string());
    Server server(Server::reply(httpOk(goodAnswer)), Tls::Trusted);
    useService(server.address());
    dbtest::LogCapture log;
    cm.load();
    EXPECT_NE(log.text().find("Rates are 1 days old"), std::string::npos);
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_NEAR(cm.getRate("EUR", "USD"), 1.05, 1e-9);
}

// Whatever goes wrong with a refresh, the stored rates stay as they were.
TEST_F(Rates, AFailedRefreshKeepsTheStoredRates)
{
    const std::string stored = spotAnswer("2026-12-18", {{"EUR", "USD", "1.1"}});
    const std::string html = "<html><body>Service unavailable</body></html>";
    // Several answers are wrong in one respect only. The HTML page is well-formed XML without
    // rates, the 2 MiB answer is goodAnswer followed by spaces, and the cut answer still holds one
    // whole rate, USD to EUR, before it breaks off.
    struct Case
    {
        const char* name;
        Tls tls;
        Server::Handler handler;
        bool plainAddress; // an http address
        // Leaves the address setting empty while the server still runs, so that a stray request
        // would be counted.
        bool noAddress;
    } cases[] = {
        {"server error", Tls::Trusted,
         Server::reply("HTTP/1.1 500 Internal Server Error\r\nContent-Length: 4\r\n\r\noops"), false, false},
        {"HTML page", Tls::Trusted, Server::reply(httpOk(html)), false, false},
        {"zero and negative rates", Tls::Trusted,
         Server::reply(httpOk(spotAnswer("2026-12-19", {{"EUR", "USD", "0"}, {"GBP", "USD", "-2"}}))), false, false},
        {"unreadable rate", Tls::Trusted, Server::reply(httpOk(spotAnswer("2026-12-19", {{"EUR", "USD", "x"}}))),
         false, false},
        {"cut answer", Tls::Trusted, Server::reply(httpOk(goodAnswer.substr(0, goodAnswer.size() / 2))), false,
         false},
        {"2 MiB answer", Tls::Trusted, Server::reply(httpOk(goodAnswer + std::string(2 * 1024 * 1024, ' '))), false,
         false},
        {"untrusted certificate", Tls::Untrusted, Server::reply(httpOk(goodAnswer)), false, false},
        {"time-out", Tls::Trusted, [](nettest::Connection& c) { c.readRequest(); c.waitForStop(6000); }, false, false},
        {"http address", Tls::None, Server::reply(httpOk(goodAnswer)), true, false},
        {"no service set", Tls::Trusted, Server::reply(httpOk(goodAnswer)), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew for each case, so a case that damages the file cannot affect the next one.
        vltest::writeFile(CurrencyManager::ratesFile().utf8_string(), wxEncrypt(wxString::FromUTF8(stored)).utf8_string());
        Server server(c.handler, c.tls);
        useService(c.noAddress ? "" : server.address());
        CurrencyManager manager;
        // Must stay below the 6000 for which the time-out handler holds the connection, or that
        // case would not end by the client's limit.
        manager.setRequestTimeout(1500);
        dbtest::LogCapture log;
        manager.reload();
        EXPECT_EQ(storedAnswer(), stored);
        EXPECT_NEAR(manager.getRate("EUR", "USD"), 1.1, 1e-9);
        // Without a service address, or with an http one, no request may leave at all. The other
        // cases must end in the logged failure.
        if (c.plainAddress || c.noAddress)
            EXPECT_EQ(server.requests().size(), 0u);
        else
            EXPECT_NE(log.text().find("Unable to get current rates."), std::string::npos) << log.text();
    }
}

TEST_F(Rates, AStoredAnswerWithoutRatesConvertsEveryPairAtOne)
{
    // These bytes were not written through wxEncrypt, so they hold no rates. Unknown pairs then
    // fall back to 1, while play money stays at 0 and the date stays invalid.
    vltest::writeFile(CurrencyManager::ratesFile().utf8_string(), "garbled bytes");
    cm.loadRates();
    EXPECT_DOUBLE_EQ(cm.getRate("EUR", "USD"), 1.0);
    EXPECT_DOUBLE_EQ(cm.getRate("PLY", "USD"), 0.0);
    EXPECT_FALSE(cm.getSpotRateDate().IsValid());
}

TEST_F(Rates, HistoricalRatesAreFetchedOncePerCurrencyAndDay)
{
    // In a historical answer the rates sit in DateRate elements, one for each day, instead of on
    // the symbol.
    const std::string answer =
        "<ConversionRates>"
        "<Results><Symbol from=\"EUR\" to=\"USD\"/><Rates><DateRate date=\"2014-07-30\" rate=\"1.34\"/>"
        "<DateRate date=\"2014-07-31\" rate=\"1.35\"/></Rates></Results>"
        "<Results><Symbol from=\"CAD\" to=\"USD\"/><Rates><DateRate date=\"2014-07-30\" rate=\"0\"/></Rates></Results>"
        "</ConversionRates>";
    Server server(Server::reply(httpOk(answer)), Tls::Trusted);
    useService(server.address());
    cm.load();
    // Loading may already have asked this server for spot rates, so later counts are taken
    // relative to this one.
    const size_t afterLoad = server.requests().size();
    auto session = [](const char* currency, wxDateTime start) {
        ConnectionManager::SessionCurrencyInfo s;
        s.currency = currency;
        s.date_start = start;
        return s;
    };
    // Seven sessions shrink to three pairs: the two EUR sessions of 30 July share one, and USD,
    // play money and the blank currency need none. The order of first appearance is kept.
    Array<ConnectionManager::SessionCurrencyInfo> sessions;
    sessions.append(session("EUR", at(2014, wxDateTime::Jul, 30, 9)));
    sessions.append(session("EUR", at(2014, wxDateTime::Jul, 30, 21)));
    sessions.append(session("USD", at(2014, wxDateTime::Jul, 30)));
    sessions.append(session("PLY", at(2014, wxDateTime::Jul, 30)));
    sessions.append(session("   ", at(2014, wxDateTime::Jul, 30)));
    sessions.append(session("EUR", at(2014, wxDateTime::Jul, 31)));
    sessions.append(session("CAD", at(2014, wxDateTime::Jul, 30)));
    cm.downloadHistoricalRates(sessions);
    ASSERT_EQ(server.requests().size(), afterLoad + 1);
    EXPECT_EQ(pairsOf(server.requests().back()),
              (std::vector<std::string>{"EUR-USD 2014-07-30", "EUR-USD 2014-07-31", "CAD-USD 2014-07-30"}));
    // Looked up at 3:00 although the sessions began at 9:00 and 21:00: the date alone selects the
    // rate.
    EXPECT_NEAR(cm.getRate(at(2014, wxDateTime::Jul, 30, 3), "EUR", "USD"), 1.34, 1e-9);
    EXPECT_NEAR(cm.getRate(at(2014, wxDateTime::Jul, 31), "EUR", "USD"), 1.35, 1e-9);
    EXPECT_DOUBLE_EQ(cm.getRate(at(2014, wxDateTime::Jul, 30), "PLY", "USD"), 0.0);
    {
        // The zero rate was dropped: the day converts at 1, logged.
        dbtest::LogCapture log;
        EXPECT_DOUBLE_EQ(cm.getRate(at(2014, wxDateTime::Jul, 30), "CAD", "USD"), 1.0);
        EXPECT_NE(log.text().find("(Error) getRate: From: CAD, To: USD, Date: 2014-07-30"), std::string::npos);
    }

    // Held rates are not asked for again; only the CAD day is still missing.
    Array<ConnectionManager::SessionCurrencyInfo> again;
    // Both EUR days are held by now, which leaves nothing to ask for, and no request is sent.
    again.append(session("EUR", at(2014, wxDateTime::Jul, 30)));
    again.append(session("EUR", at(2014, wxDateTime::Jul, 31)));
    cm.downloadHistoricalRates(again);
    EXPECT_EQ(server.requests().size(), afterLoad + 1);
}

TEST_F(Rates, CodesInARequestAreEscaped)
{
    Server server(Server::reply(httpOk("<ConversionRates></ConversionRates>")), Tls::Trusted);
    useService(server.address());
    // Without a call to load, the historical request is the only one the server sees. A raw quote
    // in the code would end the attribute early, and a raw "<" is not allowed inside one.
    Array<ConnectionManager::SessionCurrencyInfo> sessions;
    ConnectionManager::SessionCurrencyInfo s;
    s.currency = "E\"<R";
    s.date_start = at(2014, wxDateTime::Jul, 30);
    sessions.append(s);
    cm.downloadHistoricalRates(sessions);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_NE(server.requests()[0].find("from=\"E&quot;&lt;R\""), std::string::npos) << server.requests()[0];
}
