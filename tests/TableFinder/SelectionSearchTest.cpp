/*
 * Runs fetchTables() against a local HTTPS server and checks both the requests that arrive and
 * what the search makes of the replies. The helpers build a reply as text, request() builds the
 * matching query, and search() wires the callbacks so that messages, delivered tables and invalid
 * elements collect in one SearchRun. The tests then cover request order, good and broken replies,
 * the fields of a delivered table, transports that must fail, and a stop during a slow read. The
 * expected limits and times depend on the fixed values in these helpers.
 */
#include "FreshSettings.h"
#include "NetTestServer.h"

#include "Foundation/Log.h"
#include "Foundation/ThreadPool.h"
#include "TableFinder/SelectionTables.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>


using nettest::Server;
using nettest::Tls;

namespace {

// The length counts bytes, not characters, which is what HTTP asks for; a name such as "José"
// takes five bytes in UTF-8.
std::string httpReply(const std::string& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Builds one table element. The defaults give a no-limit table with a big bet of 2, labelled "$2
// NL". The small bet is fixed at 1 and the site's own table id is "x" plus the tid. `seated` is
// what the element claims and need not match the number of player elements in `players`.
std::string table(int tid, int seats, int seated, const std::string& players, int structure = 1,
                  const std::string& big = "2")
{
    return "<table tid=\"" + std::to_string(tid) + "\"><gid value=\"1\"/><small_bet value=\"1\"/><big_bet value=\"" +
           big + "\"/><structure_id value=\"" + std::to_string(structure) +
           "\"/><name value=\"Table " + std::to_string(tid) + "\"/><sid value=\"4\"/><sitetableid value=\"x" +
           std::to_string(tid) + "\"/><max_players value=\"" + std::to_string(seats) +
           "\"/><num_players value=\"" + std::to_string(seated) +
           "\"/><last_update value=\"2026-12-19 10:00:00\"/>" + players + "</table>";
}

// A reply without this line counts as incomplete. Its time is 5 seconds after the last_update that
// table() writes.
const std::string serverTime = "server_time=\"2026-12-19 10:00:05\"\n";

struct SearchRun
{
    selection::search_end end = selection::search_end::done;
    wxString error;
    std::vector<wxString> messages;
    Array<SelectionTableInfo> tables;
    int invalid = 0;
};

// Fills parallel lists: entry i of the three site lists describes one site, and entry j of amounts
// and structures one limit. `limits` must not exceed 3, the size of the array of amounts.
selection::search_request request(int sites, int limits)
{
    selection::search_request r;
    r.game = 2;
    r.minPlayers = 2;
    r.maxPlayers = 6;
    for (int i = 0; i < sites; ++i) {
        r.serviceIds.append(1 << i);
        r.siteIds.append(1001 + i * 100);
        r.serviceCodes.append(i + 1);
    }
    const double amounts[] = {2, 0.5, 10};
    for (int j = 0; j < limits; ++j) {
        r.amounts.append(amounts[j]);
        r.structures.append(j);
    }
    return r;
}

SearchRun search(const std::string& address, const selection::search_request& r, std::function<bool()> stop = {},
           int timeoutMs = 5000)
{
    SearchRun run;
    // The hooks hold references to the local `run`, so they must not be called after this function
    // returns.
    selection::search_hooks hooks;
    hooks.stopRequested = stop;
    hooks.showMessage = [&](const wxString& html) { run.messages.push_back(html); };
    // Tables are appended, so several deliveries within one search add up in the order they
    // arrive.
    hooks.deliver = [&](Array<SelectionTableInfo>& tables, int) {
        for (int i = 0; i < tables.getSize(); ++i)
            run.tables.append(tables.access(i));
    };
    // Throws away what was delivered before the broken element, so a count above 0 comes with only
    // those tables that were delivered afterwards.
    hooks.invalidElement = [&] {
        ++run.invalid;
        run.tables = Array<SelectionTableInfo>();
    };
    run.end = selection::fetchTables(wxString::FromUTF8(address), r, selection::size_choice(), hooks, run.error,
                                     timeoutMs);
    return run;
}

class SeatwiseSearch : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        // Makes the certificates behind Tls::Trusted acceptable to the client; Tls::Untrusted
        // stays the case that must be refused.
        nettest::trustTestAuthority();
    }
    void TearDown() override
    {
        for (int i = 0; i < 20; ++i)
            ThreadDestroyer::m_inst.checkThreads();
    }
};

TEST_F(SeatwiseSearch, RequestsGoSiteThenLimitWithTheirKeys)
{
    Server server(Server::reply(httpReply(serverTime)), Tls::Trusted);
    const SearchRun run = search(server.address(), request(2, 3));
    EXPECT_EQ(run.end, selection::search_end::done);
    const std::vector<std::string> requests = server.requests();
    // Two sites times three limits make six requests. The assertion also keeps the loop below
    // within the six expected strings.
    ASSERT_EQ(requests.size(), 6u);
    const char* expected[] = {
        "GET /vl_feed.php?min_players=2&max_players=6&bigblind=2.00&stid=0&shash=1&gid=3 ",
        "GET /vl_feed.php?min_players=2&max_players=6&bigblind=0.50&stid=1&shash=1&gid=3 ",
        "GET /vl_feed.php?min_players=2&max_players=6&bigblind=10.00&stid=2&shash=1&gid=3 ",
        "GET /vl_feed.php?min_players=2&max_players=6&bigblind=2.00&stid=0&shash=2&gid=3 ",
        "GET /vl_feed.php?min_players=2&max_players=6&bigblind=0.50&stid=1&shash=2&gid=3 ",
        "GET /vl_feed.php?min_players=2&max_players=6&bigblind=10.00&stid=2&shash=2&gid=3 "};
    // rfind() with position 0 can match only at the start, so this is a prefix test. The blank at
    // the end of each expected string closes the last value; without it "gid=3" would also accept
    // "gid=30".
    for (size_t i = 0; i < requests.size(); ++i)
        EXPECT_EQ(requests[i].rfind(expected[i], 0), 0u) << requests[i];
}

// Each reply against what the search makes of it.
TEST_F(SeatwiseSearch, RepliesAsOneTable)
{
    const std::string alice = "<player value=\"alice\" stack=\"100\" tables=\"3\"/>";
    const std::string bob = "<player value=\"bob\" stack=\"50.5\"/>";
    struct Case
    {
        const char* what;
        std::string body;
        selection::search_end end;
        const char* error;
        // Compared one by one, in the order in which the search showed them.
        std::vector<const char*> messages;
        std::vector<const char*> limits; // of the tables delivered
        int invalid;
    };
    const std::string twoTables = table(1, 6, 2, alice + bob, 0, "1") + table(2, 9, 1, alice, 1, "2");
    // The server time decides between messageOnly and done when a message is present. A message
    // runs up to its line feed, so one without it is shown as empty text; `<br/>` survives while
    // other markup is escaped. A broken element ends as done with no error text, and the
    // invalidElement callback is its only sign. 2147483647 is the largest 32-bit int, so adding 1
    // to it would overflow. In the last row 0xC3 opens a two-byte character, but 0x28 cannot
    // continue one.
    const Case cases[] = {
        {"tables", serverTime + twoTables, selection::search_end::done, "", {}, {"$1/$1 (6 max)", "$2 NL"}, 0},
        {"message with two lines", "Message: Down for maintenance<br/>Back soon\n",
         selection::search_end::messageOnly, "", {"Down for maintenance<br/>Back soon"}, {}, 0},
        {"message without line feed", "Message: hello", selection::search_end::messageOnly, "", {""}, {}, 0},
        {"markup in a message is escaped", "Message: <b>x</b> & y\n" + serverTime,
         selection::search_end::done, "", {"&lt;b&gt;x&lt;/b&gt; &amp; y"}, {}, 0},
        {"error line is only logged", "Error: busy\n" + serverTime + table(3, 6, 1, alice),
         selection::search_end::done, "", {}, {"$2 NL (6 max)"}, 0},
        {"no server time", twoTables, selection::search_end::failed,
         "The server returned invalid or incomplete information.", {}, {}, 0},
        {"empty reply", "", selection::search_end::failed, "The server returned invalid or incomplete information.",
         {}, {}, 0},
        {"a broken second element", serverTime + table(1, 6, 1, alice) + "<table tid=\"2\"><gid></table>",
         selection::search_end::done, "", {}, {}, 1},
        {"no table at all", serverTime, selection::search_end::done, "", {}, {}, 0},
        {"impossible seat counts are skipped",
         serverTime + table(4, 2147483647, 3, alice) + table(5, 6, 2147483647, alice) + table(6, 1, 0, "") +
             table(7, 4, 1, alice),
         selection::search_end::done, "", {}, {"$2 NL"}, 0},
        {"invalid UTF-8", serverTime + table(1, 6, 1, "<player value=\"\xC3\x28\"/>"), selection::search_end::failed,
         "The server returned invalid or incomplete information.", {}, {}, 0},
    };
    for (const Case& c : cases) {
        // Each case gets a server of its own, and request(1, 1) asks once, so the body is used for
        // exactly one reply.
        Server server(Server::reply(httpReply(c.body)), Tls::Trusted);
        const SearchRun run = search(server.address(), request(1, 1));
        EXPECT_EQ(run.end, c.end) << c.what;
        EXPECT_EQ(run.error, c.error) << c.what;
        // The sizes are asserted before the loops index both lists; a mismatch therefore ends the
        // test and the remaining cases do not run.
        ASSERT_EQ(run.messages.size(), c.messages.size()) << c.what;
        for (size_t i = 0; i < c.messages.size(); ++i)
            EXPECT_EQ(run.messages[i], c.messages[i]) << c.what;
        ASSERT_EQ(run.tables.getSize(), static_cast<int>(c.limits.size())) << c.what;
        for (size_t i = 0; i < c.limits.size(); ++i)
            EXPECT_EQ(run.tables.access(static_cast<int>(i)).limit, c.limits[i]) << c.what;
        EXPECT_EQ(run.invalid, c.invalid) << c.what;
    }
}

TEST_F(SeatwiseSearch, TheRecordHoldsTheReplysPlayersAndNoMoreThanTenOfThem)
{
    std::string players;
    // Fourteen players follow the two put in front below, sixteen in all. The first ten elements
    // are the bad name, José and p0 to p7; dropping the bad one leaves nine.
    for (int i = 0; i < 14; ++i)
        players += "<player value=\"p" + std::to_string(i) + "\" stack=\"" + std::to_string(i) + "\"/>";
    // A name with a control character is dropped; the accented one kept.
    players = "<player value=\"badbad&#x1;name#9;name\" stack=\"1\"/><player value=\"Jos\xC3\xA9\" stack=\"2\" tables=\"4\"/>" +
              players;
    Server server(Server::reply(httpReply(serverTime + table(9, 10, 10, players, 2, "0.5"))), Tls::Trusted);
    const SearchRun run = search(server.address(), request(1, 1));
    ASSERT_EQ(run.tables.getSize(), 1);
    const SelectionTableInfo& t = run.tables.access(0);
    // A fractional amount is written with two decimals, a whole one without ("$2 NL"). Structure 2
    // gives PL.
    EXPECT_EQ(t.limit, "$0.50 PL");
    EXPECT_EQ(t.siteId, 1000);
    EXPECT_EQ(t.serviceTableId, "x9");
    ASSERT_EQ(t.players.getSize(), 9); // ten elements read, one dropped
    EXPECT_EQ(t.players.access(0), wxString::FromUTF8("Jos\xC3\xA9"));
    EXPECT_EQ(t.tables.access(0), 4);
    EXPECT_EQ(t.tables.access(1), 1); // missing attribute
    // Index 1 is p0, whose stack in the reply is 0; it is stored as 1e-10 and not as zero. José at
    // index 0 shows that stacks, tables and names stay aligned after an element was dropped.
    EXPECT_DOUBLE_EQ(t.stacks.access(1) , 0 + 1e-10);
    // The server's clock runs 5 s behind the table's update... shifted onto ours.
    EXPECT_TRUE(t.lastUpdate.IsValid());
}

TEST_F(SeatwiseSearch, HostileTransportsFailTheSearch)
{
    // A 50 MB body is refused at its announced length.
    Server big(
        [](nettest::Connection& c) {
            c.readRequest();
            // 52428800 is 50 * 1024 * 1024. The body starts with a valid server time, so the
            // failure cannot come from that line being absent. The connection then stays open for
            // up to 2 seconds.
            c.send("HTTP/1.1 200 OK\r\nContent-Length: 52428800\r\n\r\n" + serverTime);
            c.waitForStop(2000);
        },
        Tls::Trusted);
    EXPECT_EQ(search(big.address(), request(1, 1)).error, "The server returned invalid or incomplete information.");

    Server untrusted(Server::reply(httpReply(serverTime)), Tls::Untrusted);
    // A refused certificate is reported as a communication error, unlike a reply that arrived and
    // could not be used.
    EXPECT_EQ(search(untrusted.address(), request(1, 1)).error,
              "Vantrel was unable to communicate with the server at this time.");

    // A plain http address is never asked.
    Server plain(Server::reply(httpReply(serverTime)), Tls::None);
    const SearchRun run = search(plain.address(), request(1, 1));
    EXPECT_EQ(run.end, selection::search_end::failed);
    // No connection at all shows that the address was turned down before any network traffic, not
    // after a failed handshake.
    EXPECT_EQ(plain.connectionCount(), 0);
    EXPECT_EQ(search("", request(1, 1)).end, selection::search_end::failed);
}

TEST_F(SeatwiseSearch, AStopEndsASlowReadWithinASecond)
{
    Server slow(
        [](nettest::Connection& c) {
            c.readRequest();
            // Holds the reply back for up to 30 seconds, and the search below gets a timeout of 60
            // seconds, so neither can end the read in time; what is left is the stop.
            c.waitForStop(30000);
        },
        Tls::Trusted);
    // Atomic because the stopper thread writes it while the search reads it.
    std::atomic<bool> stop{false};
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        stop = true;
    });
    const auto start = std::chrono::steady_clock::now();
    const SearchRun run = search(slow.address(), request(2, 2), [&] { return stop.load(); }, 60000);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    // Joined after the time was taken, so the wait does not count. The thread refers to `stop` and
    // must end before that goes out of scope; destroying a joinable std::thread would also
    // terminate the program.
    stopper.join();
    EXPECT_EQ(run.end, selection::search_end::stopped);
    // The stop comes after 300 ms, and one second is allowed on top.
    EXPECT_LT(ms, 1300);
    // Two sites and two limits would make four requests; the stop during the first keeps the other
    // three from being sent.
    EXPECT_EQ(slow.requests().size(), 1u);
}

} // namespace
