/*
 * Sends HTTP over real loopback sockets and compares what the reader and the writer make of the
 * bytes. In the response tests a scripted server sends a reply whole, in pieces or cut short, and
 * Response::read either fills in code, fields and content or throws an Exception whose text is
 * compared. The request tests go the other way: the server keeps the raw bytes it received, and
 * these are matched with the expected text. Each server is created before the socket that connects
 * to it. The Headers tests work in memory alone.
 */
#include "TestSupport.h"

#include "Foundation/Exception.h"
#include "Foundation/Http.h"
#include "NetTestClient.h"
#include "Foundation/Url.h"

#include <chrono>
#include <cstring>
#include <gmock/gmock.h>
#include <thread>

using nettest::Connection;
using nettest::Server;
using nettest::Tls;

namespace {

// Builds the text from pointer and size, so a zero byte in the body would not cut it short. An
// empty buffer is answered without asking for the address of its byte 0.
std::string contentOf(const Response& r)
{
    const Buffer& b = r.getContent();
    return b.getSize() ? std::string(reinterpret_cast<const char*>(b.getData(0)), b.getSize()) : std::string();
}

struct ReplyCase
{
    const char* name;
    std::string reply;
    int code;          // expected code when no error
    std::string body;  // expected content
    const char* error; // expected exception text, or null
    bool splittable;   // the reply still reads whole when it arrives in small pieces
};

// Chunk sizes are hexadecimal: "a" announces the 10 digits and "1A" the 26 letters, so the decoded
// body has 36 bytes. The capital in "Chunked" and the ";name=value" after the second size must
// both be accepted.
const std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: Chunked\r\n\r\n"
                            "a\r\n0123456789\r\n1A;name=value\r\nabcdefghijklmnopqrstuvwxyz\r\n0\r\n\r\n";

// "ignored" marks bytes after the header that must not become content: there the length is zero or
// negative, or nothing tells how long the body is. Rows with an error text leave code and body at
// 0 and empty, since the test never looks at them. An error text quotes the server's own value, so
// "12x" must appear whole although it starts with a number.
const ReplyCase replyCases[] = {
    {"content length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", 200, "hello", nullptr, true},
    {"chunked", chunked, 200, "0123456789abcdefghijklmnopqrstuvwxyz", nullptr, true},
    {"until idle", "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\nidle body", 200,
     "idle body", nullptr, false},
    {"keep-alive without length", "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: keep-alive\r\n\r\nignored",
     200, "", nullptr, true},
    {"no content type", "HTTP/1.1 204 No Content\r\n\r\nignored", 204, "", nullptr, true},
    {"zero length", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nContent-Type: text/plain\r\n\r\nignored", 200, "",
     nullptr, true},
    {"negative length", "HTTP/1.1 200 OK\r\nContent-Length: -4\r\n\r\nignored", 200, "", nullptr, true},
    {"not found", "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\ngone", 404, "gone", nullptr, true},
    {"bad chunk size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nxx\r\n0\r\n\r\n", 0, "",
     "Invalid chunk size given by server 'zz'", true},
    {"negative chunk size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n-5\r\nxx\r\n0\r\n\r\n", 0, "",
     "Invalid chunk size given by server '-5'", true},
    {"bad length", "HTTP/1.1 200 OK\r\nContent-Length: 12x\r\n\r\nhello", 0, "",
     "Invalid content-length given by server '12x'", true},
    {"letters for a code", "HTTP/1.1 abc Fine\r\n\r\n", 0, "", "Invalid response code given by server 'abc'", true},
    {"garbage status line", "garbage\r\n\r\n", 0, "", "Invalid response code given by server ''", true},
};

// The parameters are the transport and whether the reply is sent in small pieces.
class ResponseOverSocket : public ::testing::TestWithParam<std::tuple<Tls, bool>>
{
};

TEST_P(ResponseOverSocket, ReadsEveryKindOfReply)
{
    const auto [tls, inPieces] = GetParam();
    for (const ReplyCase& c : replyCases) {
        // This leaves out the "until idle" row alone: with no length to count, a gap between two
        // pieces could pass for the end of the body.
        if (inPieces && !c.splittable)
            continue;
        SCOPED_TRACE(c.name);
        // The handler refers to c and inPieces of this iteration. The socket is declared after the
        // server and is therefore destroyed first.
        Server server(
            [&](Connection& conn) {
                if (inPieces)
                    conn.sendInPieces(c.reply, 3, 1);
                else
                    conn.send(c.reply);
                // The connection is held open after the reply, so the reader must find the end by
                // length, chunks or silence and cannot lean on the server closing.
                conn.waitForStop(5000);
            },
            tls);
        auto socket = nettest::connectTo(server, tls);
        // With pieces there is no wait, so that reading can overlap with the arrival of the data
        // and a line or chunk size may be split between two reads.
        if (!inPieces) {
            // The whole reply is waiting before the read starts.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        Response r;
        if (c.error) {
            try {
                r.read(socket.get());
                ADD_FAILURE() << "no exception";
            } catch (const Exception& e) {
                EXPECT_STREQ(e.what(), c.error);
            }
            // After a failed read the code and the content have no expected value, so the checks
            // below are skipped.
            continue;
        }
        r.read(socket.get());
        EXPECT_EQ(r.getResponseCode(), c.code);
        EXPECT_EQ(contentOf(r), c.body);
    }
}

// Two transports times two ways of sending give four runs of the whole table.
INSTANTIATE_TEST_SUITE_P(Net, ResponseOverSocket,
                         ::testing::Combine(::testing::Values(Tls::None, Tls::Trusted), ::testing::Bool()));

// The reply is untidy on purpose. Runs of spaces in the status line count as one separator and the
// trailing one is dropped, leaving "Not Found" as the reason. The line that starts with a space
// continues X-A, which becomes "1 2". The two cookie fields differ only in case and so are values
// 0 and 1 of one field. A line without a colon is kept as a field with an empty value.
TEST(Response, StatusLineAndHeaderFields)
{
    Server server(Server::reply("HTTP/1.1   404   Not Found \r\n"
                                "X-A:  1 \r\n"
                                " 2\r\n"
                                "Set-Cookie: a=1\r\n"
                                "set-cookie: b=2\r\n"
                                "NoColon\r\n"
                                "Content-Length: 0\r\n\r\n"));
    auto socket = nettest::connectTo(server, Tls::None);
    // 18 is the length of the literal without its terminating zero: 14 characters and two CRLF
    // pairs.
    socketWriteAll(socket.get(), "GET / HTTP/1.1\r\n\r\n", 18);
    Response r;
    r.read(socket.get());
    EXPECT_EQ(r.getVersion(), "HTTP/1.1");
    EXPECT_EQ(r.getResponseCode(), 404);
    EXPECT_EQ(r.getReason(), "Not Found");
    // A class constant matches by the hundreds, so 404 is a CLIENT_ERROR, while a plain number
    // matches that one code only.
    EXPECT_TRUE(r.responseCodeMatches(Response::CLIENT_ERROR));
    EXPECT_TRUE(r.responseCodeMatches(404));
    EXPECT_FALSE(r.responseCodeMatches(Response::SUCCESS));
    EXPECT_FALSE(r.responseCodeMatches(403));
    const Headers& h = r.getHeaders();
    EXPECT_EQ(h.getField("x-a"), "1 2");
    EXPECT_EQ(h.getField("Set-Cookie"), "a=1");
    EXPECT_EQ(h.getField("Set-Cookie", 1), "b=2");
    EXPECT_TRUE(h.hasField("NoColon"));
    EXPECT_EQ(h.getField("NoColon"), "");
}

// After decoding, the fields describe the content as held in memory: the length is 10 + 26 = 36,
// and the transfer encoding, which no longer applies, is gone.
TEST(Response, ChunkedBodyIsRecordedAsContentLength)
{
    Server server(Server::reply(chunked));
    auto socket = nettest::connectTo(server, Tls::None);
    socketWriteAll(socket.get(), "GET / HTTP/1.1\r\n\r\n", 18);
    Response r;
    r.read(socket.get());
    EXPECT_EQ(r.getHeaders().getField(FIELD_CONTENT_LENGTH), "36");
    EXPECT_FALSE(r.getHeaders().hasField(FIELD_TRANSFER_ENCODING));
}

TEST(Response, HostileRepliesFailWithAnError)
{
    // Each handler breaks off or overdoes its reply in one way. The long header line has 1 << 20 =
    // 1048576 letters, sixteen times the limit named in the error, and the chunk announces
    // hexadecimal 100 = 256 bytes but brings three. The read has to end in an Exception, not in a
    // short body.
    struct Case
    {
        const char* name;
        std::function<void(Connection&)> handler;
        // More than one text is allowed because the same break is reported differently by a plain
        // and a TLS socket, and a reset may be noticed at different moments.
        std::vector<std::string> errors;
    } cases[] = {
        {"header line of 1 MB",
         [](Connection& c) { c.send("HTTP/1.1 200 OK\r\nX-Big: " + std::string(1 << 20, 'a') + "\r\n\r\n"); },
         {"Line from server longer than 65536 bytes"}},
        {"reset in the middle of the body",
         [](Connection& c) {
             c.send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n0123456789");
             // Gives the reader time to take the header and the ten bytes, so that the reset falls
             // inside the body and not before the status line.
             std::this_thread::sleep_for(std::chrono::milliseconds(100));
             c.reset();
         },
         {"Error reading from socket", "Not connected to server", "Unable to read from secure socket"}},
        {"closed in the middle of a chunk",
         [](Connection& c) { c.send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n100\r\nabc"); },
         {"Not connected to server", "Unable to read from secure socket"}},
        {"closed in the middle of the status line", [](Connection& c) { c.send("HTTP/1.1 20"); },
         {"Not connected to server", "Unable to read from secure socket"}},
    };
    for (Tls tls : {Tls::None, Tls::Trusted}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (tls == Tls::None ? " (plain)" : " (TLS)"));
            Server server(c.handler, tls);
            auto socket = nettest::connectTo(server, tls);
            Response r;
            try {
                r.read(socket.get());
                ADD_FAILURE() << "no exception";
            } catch (const Exception& e) {
                // Contains compares whole strings here: the message must equal one entry, and a
                // text that merely includes one fails.
                EXPECT_THAT(c.errors, ::testing::Contains(std::string(e.what())));
            }
        }
    }
}

// The target is path and query for a direct request and the full URL through a proxy. The Host
// field goes before the caller's fields and names the port unless it is http's own 80; 443 is
// written. A Host field set by the caller stays in its place, after X-A, and no second one is
// added. Empty content brings neither a length nor a type field.
TEST(Request, WritesRequestLineHostFieldsAndContent)
{
    struct Case
    {
        const char* name;
        const char* url;
        bool viaProxy;
        const char* method;
        const char* content;
        const char* hostField; // set by the caller, or null
        std::string expected;
    } cases[] = {
        {"plain GET", "http://h/p?q=1", false, "GET", "", nullptr,
         "GET /p?q=1 HTTP/1.1\r\nHost: h\r\nX-A: 1\r\n\r\n"},
        {"port in the host field", "http://h:8080/p", false, "GET", "", nullptr,
         "GET /p HTTP/1.1\r\nHost: h:8080\r\nX-A: 1\r\n\r\n"},
        {"443 is written too", "https://h/p", false, "GET", "", nullptr,
         "GET /p HTTP/1.1\r\nHost: h:443\r\nX-A: 1\r\n\r\n"},
        {"through a proxy", "http://h:8080/p?q=1", true, "POST", "a=1", nullptr,
         "POST http://h:8080/p?q=1 HTTP/1.1\r\nHost: h:8080\r\nX-A: 1\r\nContent-Length: 3\r\n"
         "Content-Type: text/plain\r\n\r\na=1"},
        {"caller's host field", "http://h/", false, "GET", "", "elsewhere",
         "GET / HTTP/1.1\r\nX-A: 1\r\nHost: elsewhere\r\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string received;
        {
            // The handler fills received and returns only when the client has closed. The inner
            // scope ends socket and server before the text is compared.
            Server capture([&](Connection& conn) { received = conn.readUntilClosed(); });
            auto socket = nettest::connectTo(capture, Tls::None);
            Request request;
            request.setMethod(c.method);
            request.accessHeaders().addField("X-A", "1");
            if (c.hostField)
                request.accessHeaders().addField("Host", c.hostField);
            request.setContent(Buffer(static_cast<int>(strlen(c.content)), c.content), "text/plain");
            request.write(socket.get(), Url(c.url), c.viaProxy);
            // Ends the handler's readUntilClosed; without it the server would still be waiting for
            // more of the request.
            socket->close();
        }
        EXPECT_EQ(received, c.expected);
    }
}

// 3 << 20 is 3145728 bytes. A TLS record carries at most 16384, so the write needs at least 192 of
// them and must go on until the last byte is out.
TEST(Request, LargeContentIsSentWhole)
{
    std::string content(3 << 20, 'x');
    Server server(Server::reply("HTTP/1.1 204 No Content\r\n\r\n"), Tls::Trusted);
    auto socket = nettest::connectTo(server, Tls::Trusted);
    Request request;
    request.setMethod("POST");
    request.setContent(Buffer(static_cast<int>(content.size()), content.data()), "text/plain");
    request.write(socket.get(), Url("https://localhost/up"), false);
    Response response;
    response.read(socket.get());
    EXPECT_EQ(response.getResponseCode(), 204);

    // An assertion that stops the test, because the next line takes element 0.
    ASSERT_EQ(server.requests().size(), 1u);
    const std::string received = server.requests()[0];
    // Guards the subtraction below: sizes are unsigned, and a request shorter than its content
    // would make the start position wrap round to a huge number.
    ASSERT_GT(received.size(), content.size());
    EXPECT_EQ(received.substr(received.size() - content.size()), content);
    EXPECT_NE(received.find("Content-Length: 3145728\r\n"), std::string::npos);
}

// The second call removes the fields the first one set, even though it names a content type again.
TEST(Request, EmptyContentRemovesItsFields)
{
    Request request;
    request.setContent(Buffer(3, "a=1"), "text/plain");
    request.setContent(Buffer(), "text/plain");
    EXPECT_FALSE(request.accessHeaders().hasField(FIELD_CONTENT_LENGTH));
    EXPECT_FALSE(request.accessHeaders().hasField(FIELD_CONTENT_TYPE));
}

TEST(Headers, FieldsByNameAndIndex)
{
    Headers h;
    // Setting value 2 of a field that does not exist yet fills values 0 and 1 with empty text,
    // which then count as present.
    h.setField("Accept", 2, "third");
    EXPECT_TRUE(h.hasField("accept", 0));
    EXPECT_EQ(h.getField("ACCEPT", 0), "");
    EXPECT_EQ(h.getField("Accept", 2), "third");
    EXPECT_FALSE(h.hasField("Accept", 3));
    // Without an index the call replaces value 0 and leaves the others alone.
    h.setField("Accept", "first");
    EXPECT_EQ(h.getField("Accept"), "first");
    // Later values move down: "first", "", "third" becomes "first", "third", so the old value 2 is
    // now found at 1.
    h.removeField("Accept", 1);
    EXPECT_EQ(h.getField("Accept", 1), "third");
    EXPECT_EQ(h.getField("Missing"), "");
    h.removeAllFields();
    EXPECT_FALSE(h.hasField("Accept"));
}

TEST(HttpVersion, IsHttp11)
{
    EXPECT_EQ(HttpVersion::getVersionString(), "HTTP/1.1");
    EXPECT_EQ(FIELD_WWW_AUTHENTICATE, "WWW-Authenticate");
    EXPECT_EQ(FIELD_ETAG, "ETag");
}

} // namespace
