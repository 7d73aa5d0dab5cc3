/*
 * Drives the TCP and TLS sockets, and the line reader built on them, against servers scripted by
 * lambdas that run concurrently with the test body. Atomics shared by both sides hold the server
 * at a given step until the test has looked at the state it wants. Failures are compared by their
 * exact exception text, which a helper turns into a string. Some reader tests also read the
 * program log back from disk, so they switch logging on before the traffic starts and off again at
 * the end.
 */
#include "TestSupport.h"

#include "Foundation/Exception.h"
#include "Foundation/Log.h"
#include "NetTestClient.h"
#include "Foundation/Options.h"
#include "Foundation/Socket.h"

#include <chrono>
#include <functional>
#include <thread>

using nettest::Connection;
using nettest::Server;
using nettest::Tls;

namespace {

const unsigned loopback = 0x7f000001;

// Polls the condition for up to two seconds.
bool eventually(const std::function<bool()>& condition)
{
    for (int i = 0; i < 200; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // One more look after the last sleep, so a condition that turned true during it still counts.
    return condition();
}

// Only Exception is caught; another type passes through and fails the test. A call that throws
// nothing gives a marker text, so one comparison covers both outcomes.
std::string exceptionOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const Exception& e) {
        return e.what();
    }
    return "(no exception)";
}

TEST(Dns, LooksUpNamesAndAddresses)
{
    // A name may have several addresses, so loopback need only be among them.
    Array<unsigned int> all = Dns::lookupMulti("localhost");
    bool found = false;
    for (int i = 0; i < all.getSize(); ++i)
        found = found || all.access(i) == loopback;
    EXPECT_TRUE(found);
    EXPECT_EQ(Dns::lookup("127.0.0.1"), loopback);
    EXPECT_EQ(Dns::lookup("10.1.2.3"), 0x0a010203u);
    // The top-level domain "invalid" is reserved and never resolves, so this fails on every
    // network.
    EXPECT_EQ(exceptionOf([] { Dns::lookup("no-such-host.invalid"); }), "Host not found: no-such-host.invalid");
    EXPECT_EQ(exceptionOf([] { Dns::lookupMulti(""); }), "Host not found: ");
}

TEST(TcpSocket, ReadinessFollowsThePeer)
{
    // 0 keeps the server silent, 1 lets it send one byte and hold the connection, 2 lets the
    // handler return, which closes it.
    std::atomic<int> step{0};
    Server server([&](Connection& c) {
        while (step == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        c.send("x");
        while (step == 1)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    TcpSocket socket;
    EXPECT_FALSE(socket.isOpen());
    EXPECT_EQ(exceptionOf([&] {
                  char c;
                  socket.read(&c, 1);
              }),
              "Not connected to server");
    socket.connect(blue::InetAddress(loopback), server.port());
    EXPECT_TRUE(socket.isOpen());
    EXPECT_TRUE(socket.canWrite());
    EXPECT_FALSE(socket.canRead());
    EXPECT_FALSE(socket.isSeekable());

    step = 1;
    EXPECT_TRUE(eventually([&] { return socket.canRead(); }));
    char c = 0;
    // A read of no bytes returns 0 and takes nothing: the 'x' is still there for the next read.
    EXPECT_EQ(socket.read(&c, 0), 0);
    EXPECT_EQ(socket.read(&c, 1), 1);
    EXPECT_EQ(c, 'x');
    // The server still holds the connection here, so this means "no data", not "peer gone".
    EXPECT_FALSE(socket.canRead());

    step = 2; // the server closes
    // No read comes in between, so isOpen itself has to notice that the peer has closed.
    EXPECT_TRUE(eventually([&] { return !socket.isOpen(); }));
    EXPECT_FALSE(socket.canRead());
    EXPECT_EQ(exceptionOf([&] { socket.read(&c, 1); }), "Not connected to server");
    EXPECT_EQ(exceptionOf([&] { socket.write("y", 1); }), "Not connected to server");
}

TEST(TcpSocket, ConnectFailuresLeaveTheSocketReusable)
{
    Server server([](Connection& c) { c.waitForStop(5000); });
    int closedPort;
    {
        // Lives for this block only. Its port number outlasts it, and with the server gone nothing
        // accepts connections there.
        Server gone([](Connection&) {});
        closedPort = gone.port();
    }
    TcpSocket socket;
    EXPECT_EQ(exceptionOf([&] { socket.connect(blue::InetAddress(loopback), closedPort); }),
              "Unable to connect to socket");
    // A failed connect must leave no descriptor behind; the same object is connected again below.
    EXPECT_EQ(socket.getSocket(), -1);
    // Ports end at 65535. Cut to 16 bits, 70000 would become 4464 and reach some other port, so it
    // has to fail instead.
    EXPECT_EQ(exceptionOf([&] { socket.connect(blue::InetAddress(loopback), 70000); }),
              "Unable to connect to socket");
    socket.connect(blue::InetAddress(loopback), server.port());
    EXPECT_TRUE(socket.isOpen());
    EXPECT_EQ(exceptionOf([&] { socket.connect(blue::InetAddress(loopback), server.port()); }),
              "Cannot connect an already connected socket");
    socket.close();
    EXPECT_EQ(socket.getSocket(), -1);
    socket.connect(blue::InetAddress(loopback), server.port());
    EXPECT_TRUE(socket.isOpen());
}

TEST(SslSocket, RefusesServersItCannotVerify)
{
    nettest::trustTestAuthority();
    // Each row pairs the server's certificate with the name the client expects. The row without an
    // expected name fails although the same certificate passes in the first two rows: leaving the
    // name out does not switch the check off.
    struct Case
    {
        const char* name;
        Tls tls;
        const char* peerName;
        bool ok;
    } cases[] = {
        {"trusted, by name", Tls::Trusted, "localhost", true},
        {"trusted, by address", Tls::Trusted, "127.0.0.1", true},
        {"name not in the certificate", Tls::WrongHost, "localhost", false},
        {"address not in the certificate", Tls::WrongHost, "127.0.0.1", false},
        {"unknown authority", Tls::Untrusted, "localhost", false},
        {"no expected name", Tls::Trusted, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Server server(Server::reply("HTTP/1.1 200 OK\r\n\r\n"), c.tls);
        // With true, connect() also carries out the TLS handshake; the reader tests pass false and
        // call sslConnect() later.
        SslSocket socket(true);
        // Has to be set before connect(), whose handshake checks the certificate against it.
        socket.setPeerName(c.peerName);
        const std::string error = exceptionOf([&] { socket.connect(blue::InetAddress(loopback), server.port()); });
        if (c.ok) {
            EXPECT_EQ(error, "(no exception)");
            EXPECT_TRUE(socket.isOpen());
        } else {
            EXPECT_EQ(error, "Unable to connect to secure socket");
            // The TCP connection had been made by the time the handshake failed; it must not stay
            // usable without TLS.
            EXPECT_EQ(socket.getSocket(), -1);
        }
    }
}

TEST(SslSocket, DecryptedBytesCountAsWaiting)
{
    Server server(
        [](Connection& c) {
            c.send("ab");
            c.waitForStop(5000);
        },
        Tls::Trusted);
    auto socket = nettest::connectTo(server, Tls::Trusted);
    char c;
    // Takes half of what was decrypted. A canRead() that asked only the descriptor would now say
    // no, and a caller waiting for it would miss 'b'.
    ASSERT_EQ(socket->read(&c, 1), 1);
    EXPECT_EQ(c, 'a');
    // 'b' arrived in the same record and now sits in the TLS layer alone.
    EXPECT_TRUE(socket->canRead());
    ASSERT_EQ(socket->read(&c, 1), 1);
    EXPECT_EQ(c, 'b');
    EXPECT_FALSE(socket->canRead());
}

// Lines of a text protocol, in the clear and then upgraded to TLS in place.
TEST(SocketReader, ReadsAndWritesLinesBeforeAndAfterStartingTls)
{
    nettest::trustTestAuthority();
    Options::Initialize();
    ApplicationOptions::setLoggingOverride(true);
    vlxLog::restart();

    // These hold the server between the two halves of "partial", so the client meets first no data
    // and then half a line.
    std::atomic<bool> sendPart{false}, sendRest{false};
    std::string fromClient, fromClientSecure;
    Server server([&](Connection& c) {
        // Two lines in one send: the reader has to keep the second for the next readLine.
        c.send("+OK ready\r\n..x\r\n");
        while (!sendPart)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        c.send("part");
        while (!sendRest)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        c.send("ial\r\n");
        fromClient = c.readRequest(); // up to the empty line below
        c.send("+OK begin TLS\r\n");
        c.startTls();
        c.send("+OK secure\r\n");
        fromClientSecure = c.readRequest();
    });

    SslSocket* socket = new SslSocket(false);
    socket->setPeerName("localhost");
    socket->connect(blue::InetAddress(loopback), server.port());
    // The first flag gives the reader the socket, so nothing here deletes it; tests that keep it
    // in a smart pointer pass false. The second has the lines logged.
    SocketReader reader(0, socket, true, true);
    wxString line;
    SocketReader::read_failure_reason_e reason;

    ASSERT_TRUE(reader.readLine(line, reason, true));
    EXPECT_EQ(line, "+OK ready");
    // A line is given as it came: byte-stuffing is a matter of multi-line
    // replies (readReplyLine).
    ASSERT_TRUE(reader.readLine(line, reason, true));
    EXPECT_EQ(line, "..x");
    // With false as the last argument the call does not wait. It also clears the "..x" left in
    // line by the call before.
    EXPECT_FALSE(reader.readLine(line, reason, false));
    EXPECT_EQ(reason, SocketReader::READ_NO_DATA);
    EXPECT_EQ(line, "");
    sendPart = true;
    ASSERT_TRUE(eventually([&] { return socket->canRead(); }));
    EXPECT_FALSE(reader.readLine(line, reason, false));
    EXPECT_EQ(reason, SocketReader::READ_NO_DATA);
    EXPECT_EQ(line, "part");
    // The piece handed out is gone from the reader: this call finds nothing, and the rest arrives
    // later as "ial". A caller that does not wait must join the pieces itself.
    EXPECT_FALSE(reader.readLine(line, reason, false));
    EXPECT_EQ(line, "");
    EXPECT_EQ(reason, SocketReader::READ_NO_DATA);
    sendRest = true;
    ASSERT_TRUE(reader.readLine(line, reason, true));
    EXPECT_EQ(line, "ial");

    reader.writeLine("PASS s3cret");
    reader.writeLine("");
    ASSERT_TRUE(reader.readLine(line, reason, true));
    EXPECT_EQ(line, "+OK begin TLS");
    // Upgrades the open connection under the reader, which goes on using the same socket. The
    // server sends nothing between its answer and the handshake, so no clear text is left over.
    socket->sslConnect(SslSocket::TLSv1);
    ASSERT_TRUE(reader.readLine(line, reason, true));
    EXPECT_EQ(line, "+OK secure");
    reader.writeLine("STAT");
    reader.writeLine("");
    ASSERT_TRUE(eventually([&] { return !fromClientSecure.empty(); }));

    EXPECT_EQ(fromClient, "PASS s3cret\r\n\r\n");
    EXPECT_EQ(fromClientSecure, "STAT\r\n\r\n");
    const std::string log = vltest::readFile((vlxLog::folder() + "/Vantrel.log").utf8_string());
    EXPECT_NE(log.find("[SocketReader] LINE IN : +OK ready\r\n"), std::string::npos) << log;
    // Only the log loses the password; the server received the line whole, as checked above.
    EXPECT_NE(log.find("[SocketReader] LINE OUT: PASS <removed>\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[SocketReader] LINE OUT: STAT\r\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("s3cret"), std::string::npos) << log;
    ApplicationOptions::setLoggingOverride(false);
    vlxLog::restart();
}

// Multi-line replies: the terminator is the line "." as it came, before a
// stuffed line loses its first dot; the mail's own lines are logged only
// when asked for.
TEST(SocketReader, ReplyLinesEndAtTheRawTerminator)
{
    // ".." is not the terminator, so it loses one dot and gives "." with last false; "." alone
    // gives an empty line and true. Removing the dot before the comparison would end the reply at
    // "..".
    struct
    {
        const char* sent;
        const char* line;
        bool last;
    } cases[] = {
        {"..", ".", false}, // a lone "." of the message, stuffed
        {"...", "..", false},
        {"..x", ".x", false},
        {".x", "x", false}, // stuffed although it needed not be
        {"x.", "x.", false},
        {"", "", false},
        {".", "", true},
    };
    std::string wire;
    for (const auto& c : cases)
        wire += std::string(c.sent) + "\r\n";
    Options::Initialize();
    for (bool detailed : {false, true}) {
        ApplicationOptions::setLoggingOverride(true);
        vlxLog::restart();
        Server server([&](Connection& c) {
            c.send(wire + "+OK after\r\n");
            c.waitForStop(5000);
        });
        auto socket = nettest::connectTo(server, Tls::None);
        SocketReader reader(0, socket.get(), false, true);
        reader.setLogReplyLines(detailed);
        wxString line;
        // Starts as true, so the false expected for the first row must come from the call.
        bool last = true;
        SocketReader::read_failure_reason_e reason;
        for (const auto& c : cases) {
            ASSERT_TRUE(reader.readReplyLine(line, last, reason)) << c.sent;
            EXPECT_EQ(line, c.line) << c.sent;
            EXPECT_EQ(last, c.last) << c.sent;
        }
        // The reply ended exactly there: the next line is the next reply's.
        ASSERT_TRUE(reader.readLine(line, reason, true));
        EXPECT_EQ(line, "+OK after");
        const std::string log = vltest::readFile((vlxLog::folder() + "/Vantrel.log").utf8_string());
        // Holds in both rounds and shows that the log is being written, without which finding no
        // reply line would prove nothing.
        EXPECT_NE(log.find("LINE IN : +OK after"), std::string::npos) << log;
        // Matches the row sent as ".x" if lines are logged as they came, or "..x" if logged
        // without the stuffed dot.
        EXPECT_EQ(log.find("LINE IN : .x") != std::string::npos, detailed) << log;
    }
    ApplicationOptions::setLoggingOverride(false);
    vlxLog::restart();
}

// Bytes a server sent in the clear after its answer to a TLS upgrade are
// dropped, never read as if they had come under TLS.
TEST(SocketReader, ReadAheadDroppedBeforeTlsIsNeverTaken)
{
    nettest::trustTestAuthority();
    Server server([&](Connection& c) {
        c.send("+OK begin TLS\r\n+OK injected\r\n");
        c.startTls();
        c.send("+OK secure\r\n");
        c.waitForStop(5000);
    });
    SslSocket* socket = new SslSocket(false);
    socket->setPeerName("localhost");
    socket->connect(blue::InetAddress(loopback), server.port());
    SocketReader reader(0, socket, true, false);
    wxString line;
    SocketReader::read_failure_reason_e reason;
    // Both lines come in one block; the reader holds the second.
    ASSERT_TRUE(eventually([&] { return socket->canRead(); }));
    // canRead() is true from the first byte on; the pause lets the second line arrive too.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(reader.readLine(line, reason, true));
    EXPECT_EQ(line, "+OK begin TLS");
    // Belongs exactly here: any earlier it could lose the answer itself, any later "+OK injected"
    // would be the next line read.
    reader.dropReadAhead();
    socket->sslConnect(SslSocket::TLSv1);
    ASSERT_TRUE(reader.readLine(line, reason, true));
    EXPECT_EQ(line, "+OK secure");
}

TEST(SocketReader, PeerClosingInTheMiddleOfALineEndsTheWait)
{
    for (Tls tls : {Tls::None, Tls::Trusted}) {
        // The handler returns at once, which closes the connection after an unfinished line.
        Server server([](Connection& c) { c.send("no line end"); }, tls);
        auto socket = nettest::connectTo(server, tls);
        SocketReader reader(0, socket.get(), false, false);
        wxString line;
        SocketReader::read_failure_reason_e reason;
        // A waiting read must throw here, since the line end can no longer come; the fragment is
        // not passed off as a line.
        EXPECT_EQ(exceptionOf([&] { reader.readLine(line, reason, true); }), "Not connected to server");
    }
}

} // namespace
