#include "TestSupport.h"

#include "Foundation/Log.h"
#include "NetTestClient.h"
#include "Foundation/Options.h"
#include "Foundation/Socket.h"
#include "Foundation/ThreadPool.h"
#include "Foundation/ThreadedNetwork.h"

#include <chrono>
#include <functional>
#include <memory>
#include <vector>
#include <thread>

using nettest::Connection;
using nettest::Server;
using nettest::Tls;

namespace {

using Clock = std::chrono::steady_clock;

long msSince(Clock::time_point start)
{
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

std::string text(const Buffer& b)
{
    return b.getSize() ? std::string(reinterpret_cast<const char*>(b.getData(0)), b.getSize()) : std::string();
}

const std::string okReply = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello";

class ThreadedRead : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Options::Initialize();
        setProxy("", 0);
        nettest::trustTestAuthority();
        ApplicationOptions::setLoggingOverride(true);
        vlxLog::restart();
    }
    void TearDown() override
    {
        setProxy("", 0);
        ApplicationOptions::setLoggingOverride(false);
        vlxLog::restart();
        // Reaps the workers that earlier calls abandoned and that have ended.
        for (int i = 0; i < 20; ++i)
            ThreadDestroyer::m_inst.checkThreads();
    }
    static void setProxy(const wxString& server, int port)
    {
        Options::setString("General", "ProxyServer", server);
        Options::setInteger("General", "ProxyPort", port);
    }
    static std::string log()
    {
        return vltest::readFile((vlxLog::folder() + "/Vantrel.log").utf8_string());
    }
    // Waits up to ms for one of the texts to show in the log.
    static bool logShowsOneOf(const std::vector<std::string>& parts, int ms)
    {
        const auto start = Clock::now();
        for (;;) {
            const std::string now = log();
            for (const std::string& part : parts) {
                if (now.find(part) != std::string::npos)
                    return true;
            }
            if (msSince(start) > ms)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    static bool logShows(const std::string& part, int ms) { return logShowsOneOf({part}, ms); }
};

std::string expectedGet(const Server& server, const std::string& host, const std::string& target)
{
    return "GET " + target + " HTTP/1.1\r\nHost: " + host + ":" + std::to_string(server.port())
         + "\r\nReferer: Vantrel Application\r\nUser-Agent: Vantrel 3.15\r\n\r\n";
}

TEST_F(ThreadedRead, FetchesBodiesOverHttpAndHttps)
{
    struct Case
    {
        const char* name;
        std::function<void(Connection&)> handler;
        std::string body;
    };
    const std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                                "5\r\nhello\r\n6;x=y\r\n world\r\n0\r\n\r\n";
    const std::string idle = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\nidle body";
    const std::string big(200000, 'b');
    const Case cases[] = {
        {"content length", Server::reply(okReply), "hello"},
        {"chunked", Server::reply(chunked), "hello world"},
        {"until idle", Server::reply(idle), "idle body"},
        {"many small packets",
         [&](Connection& c) {
             c.readRequest();
             c.sendInPieces(chunked, 2, 2);
         },
         "hello world"},
        {"large body", Server::reply("HTTP/1.1 201 Created\r\nContent-Length: 200000\r\n\r\n" + big), big},
    };
    for (Tls tls : {Tls::None, Tls::Trusted}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (tls == Tls::None ? " (http)" : " (https)"));
            Server server(c.handler, tls);
            Buffer out;
            ASSERT_TRUE(wxThreadedRead(server.address(), "/p?x=1", 5000, out, ""));
            EXPECT_EQ(text(out), c.body);
            ASSERT_EQ(server.requests().size(), 1u);
            EXPECT_EQ(server.requests()[0],
                      expectedGet(server, tls == Tls::None ? "127.0.0.1" : "localhost", "/p?x=1"));
        }
    }
    EXPECT_TRUE(logShows("[System] Attempting to connect to: http://127.0.0.1:", 0));
    EXPECT_TRUE(logShows("[wxThreadedRead] Getting data ...", 0));
}

TEST_F(ThreadedRead, PostSendsTheDataAsPlainText)
{
    Server server(Server::reply(okReply));
    Buffer out;
    ASSERT_TRUE(wxThreadedRead(server.address(), "/vl_feed/post", 5000, out, "a=1"));
    EXPECT_EQ(text(out), "hello");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0], "POST /vl_feed/post HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.port())
                                        + "\r\nReferer: Vantrel Application\r\nUser-Agent: Vantrel 3.15\r\n"
                                          "Content-Length: 3\r\nContent-Type: text/plain\r\n\r\na=1");
    // The frequent requests of the table-finding service stay out of the log.
    EXPECT_EQ(log().find("Attempting to connect to:"), std::string::npos);
}

TEST_F(ThreadedRead, RepliesOutsideSuccessGiveAnEmptyBody)
{
    struct Case
    {
        std::string reply;
        int code;
    } cases[] = {
        {"HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found", 404},
        {"HTTP/1.1 301 Moved Permanently\r\nLocation: /elsewhere\r\nContent-Length: 0\r\n\r\n", 301},
        {"HTTP/1.1 500 Internal Server Error\r\nContent-Length: 4\r\n\r\noops", 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Server server(Server::reply(c.reply));
        Buffer out(4, "keep");
        ASSERT_TRUE(wxThreadedRead(server.address(), "/p", 5000, out, ""));
        EXPECT_EQ(out.getSize(), 0);
        // Redirects are not followed.
        EXPECT_EQ(server.connectionCount(), 1);
        EXPECT_TRUE(logShows("[ConnectorReadThread] Server responded with: " + std::to_string(c.code) + "\r\n", 0));
    }
}

TEST_F(ThreadedRead, FailuresReturnFalseWithoutWaitingForTheTimeOut)
{
    struct Case
    {
        const char* name;
        Tls tls;
        std::function<void(Connection&)> handler; // null: no server at all
        std::string address;                      // "" for the server's own
        std::string logged;
    } cases[] = {
        {"unknown host", Tls::None, nullptr, "http://no-such-host.invalid",
         "Exception:Host not found: no-such-host.invalid"},
        {"wrong host name", Tls::WrongHost, Server::reply(okReply), "", "Exception:Unable to connect to secure socket"},
        {"untrusted certificate", Tls::Untrusted, Server::reply(okReply), "",
         "Exception:Unable to connect to secure socket"},
        {"garbage status line", Tls::None, Server::reply("garbage\r\n\r\n"), "",
         "Exception:Invalid response code given by server ''"},
        {"bad chunk size", Tls::Trusted,
         Server::reply("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nxyz\r\n"), "",
         "Exception:Invalid chunk size given by server 'xyz'"},
        {"header line of 1 MB", Tls::None,
         Server::reply("HTTP/1.1 200 OK\r\nX-Big: " + std::string(1 << 20, 'a') + "\r\n\r\n"), "",
         "Exception:Line from server longer than 65536 bytes"},
        {"reset in the middle of the body", Tls::None,
         [](Connection& c) {
             c.readRequest();
             c.send("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\npartial");
             std::this_thread::sleep_for(std::chrono::milliseconds(100));
             c.reset();
         },
         "", "Exception:"},
        {"closed without a reply", Tls::None, [](Connection& c) { c.readRequest(); }, "",
         "Exception:Connection closed by server without a reply"},
        {"malformed address", Tls::None, nullptr, "http://bad_host", "Exception:Host name 'bad_host' is not a valid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Server> server;
        if (c.handler)
            server = std::make_unique<Server>(c.handler, c.tls);
        Buffer out(4, "keep");
        const auto start = Clock::now();
        EXPECT_FALSE(wxThreadedRead(c.address.empty() ? server->address() : c.address, "/p", 10000, out, ""));
        EXPECT_LT(msSince(start), 3000);
        EXPECT_EQ(text(out), "keep");
        EXPECT_TRUE(logShows("[ConnectorReadThread] " + c.logged, 0)) << log();
    }
}

TEST_F(ThreadedRead, SlowServersHitTheTimeOutAndTheWorkerEndsLater)
{
    struct Case
    {
        const char* name;
        std::function<void(Connection&)> handler;
    } cases[] = {
        {"never answers",
         [](Connection& c) {
             c.readRequest();
             c.waitForStop(20000);
         }},
        {"stalls in the middle of the body",
         [](Connection& c) {
             c.readRequest();
             c.send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nsome");
             c.waitForStop(20000);
         }},
    };
    for (Tls tls : {Tls::None, Tls::Trusted}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (tls == Tls::None ? " (http)" : " (https)"));
            vlxLog::restart();
            Server server(c.handler, tls);
            Buffer out(4, "keep");
            const auto start = Clock::now();
            EXPECT_FALSE(wxThreadedRead(server.address(), "/p", 1000, out, ""));
            const long elapsed = msSince(start);
            // Returns at the time-out, not after a second one or the worker's
            // end; the slack allows for a loaded machine.
            EXPECT_GE(elapsed, 1000);
            EXPECT_LT(elapsed, 1900);
            EXPECT_EQ(text(out), "keep");
            // The abandoned worker does not wait for ever: its reads and its wait
            // for the reply are bounded by the same time-out.
            EXPECT_TRUE(logShowsOneOf({"[ConnectorReadThread] Exception:No reply from server within 1000 ms",
                                       "[ConnectorReadThread] Exception:Error reading from socket",
                                       "[ConnectorReadThread] Exception:Unable to read from secure socket"},
                                      3000))
                << log();
        }
    }
}

TEST_F(ThreadedRead, PlainRequestsGoThroughTheProxyWithTheCompleteAddress)
{
    struct Case
    {
        const char* proxyText;
        Tls proxyTls; // a proxy named with "https://" is reached over TLS
    } cases[] = {
        {"127.0.0.1", Tls::None},
        {"https://localhost", Tls::Trusted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.proxyText);
        vlxLog::restart();
        Server proxy(Server::reply(okReply), c.proxyTls);
        setProxy(c.proxyText, proxy.port());
        Buffer out;
        ASSERT_TRUE(wxThreadedRead("http://origin.test:8080", "/p?q=1", 5000, out, ""));
        EXPECT_EQ(text(out), "hello");
        ASSERT_EQ(proxy.requests().size(), 1u);
        EXPECT_EQ(proxy.requests()[0], "GET http://origin.test:8080/p?q=1 HTTP/1.1\r\nHost: origin.test:8080\r\n"
                                       "Referer: Vantrel Application\r\nUser-Agent: Vantrel 3.15\r\n\r\n");
        EXPECT_TRUE(logShows("Using proxy server: " + std::string(c.proxyText) + ":" + std::to_string(proxy.port()), 0));
    }
    // A tunnel inside TLS to the proxy is not made: the request fails at once.
    setProxy("https://localhost", 1);
    Buffer out;
    EXPECT_FALSE(wxThreadedRead("https://origin.test", "/p", 5000, out, ""));
    EXPECT_TRUE(logShows("Exception:An HTTPS request cannot be tunnelled through a TLS connection to the proxy", 0));
}

TEST_F(ThreadedRead, SecureRequestsTunnelThroughTheProxyAndCheckTheServer)
{
    struct Case
    {
        const char* name;
        std::string proxyAnswer;
        bool trustedServer;
        bool ok;
        std::string logged;
    } cases[] = {
        {"tunnel", "HTTP/1.1 200 Connection established\r\n\r\n", true, true, ""},
        {"refused tunnel", "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n", true, false,
         "Exception:Proxy refused the tunnel: HTTP/1.1 403 Forbidden"},
        {"wrong certificate behind the tunnel", "HTTP/1.1 200 OK\r\n\r\n", false, false,
         "Exception:Unable to connect to secure socket"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vlxLog::restart();
        std::string connect, inner;
        Server proxy([&](Connection& conn) {
            connect = conn.readRequest();
            conn.send(c.proxyAnswer);
            if (!c.proxyAnswer.starts_with("HTTP/1.1 200"))
                return;
            // The proxy passes the bytes on; here it plays the server itself.
            conn.startTls();
            inner = conn.readRequest();
            conn.send(okReply);
        });
        if (!c.trustedServer)
            proxy.useIdentityForStartTls(Tls::WrongHost);
        setProxy("127.0.0.1", proxy.port());
        Buffer out;
        EXPECT_EQ(wxThreadedRead("https://localhost:4443", "/p", 5000, out, ""), c.ok);
        EXPECT_EQ(connect, "CONNECT localhost:4443 HTTP/1.1\r\nHost: localhost:4443\r\n\r\n");
        if (c.ok) {
            EXPECT_EQ(text(out), "hello");
            EXPECT_EQ(inner, "GET /p HTTP/1.1\r\nHost: localhost:4443\r\nReferer: Vantrel Application\r\n"
                             "User-Agent: Vantrel 3.15\r\n\r\n");
        } else {
            EXPECT_TRUE(logShows("[ConnectorReadThread] " + c.logged, 0)) << log();
        }
    }
}

TEST_F(ThreadedRead, AProxyPortWithoutAProxyServerIsIgnored)
{
    Server server(Server::reply(okReply));
    setProxy("", 1);
    Buffer out;
    ASSERT_TRUE(wxThreadedRead(server.address(), "/", 5000, out, ""));
    EXPECT_EQ(text(out), "hello");
}

TEST(ThreadedConnect, ReportsOnlyWhetherTheWorkerFinished)
{
    Server server([](Connection& c) { c.waitForStop(5000); });
    int closedPort;
    {
        Server gone([](Connection&) {});
        closedPort = gone.port();
    }
    struct Case
    {
        const char* host;
        int port;
        bool open;
    } cases[] = {
        {"127.0.0.1", server.port(), true},
        {"localhost", server.port(), true},
        {"127.0.0.1", closedPort, false},
        {"no-such-host.invalid", server.port(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.host) + ":" + std::to_string(c.port));
        TcpSocket socket;
        const auto start = Clock::now();
        ASSERT_TRUE(wxThreadedConnect(&socket, c.host, c.port, 5000));
        EXPECT_LT(msSince(start), 1000);
        EXPECT_EQ(socket.isOpen(), c.open);
    }
    // Without a socket of the caller's the worker connects one of its own.
    EXPECT_TRUE(wxThreadedConnect(nullptr, "127.0.0.1", server.port(), 5000));
}

} // namespace
