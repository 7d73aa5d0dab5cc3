// Fetching a file from the loopback HTTP and HTTPS test servers: every way
// an answer's body can end, the failures that must not leave a file that
// looks complete, the bounds of every wait, a stop, and the dialog's texts.
#include "TestSupport.h"

#include "Foundation/HttpDownload.h"
#include "NetTestServer.h"

#include <wx/filefn.h>

#include <chrono>
#include <thread>

using nettest::Connection;
using nettest::Server;
using nettest::Tls;

namespace {

bool exists(const std::string& path)
{
    return wxFileExists(wxString::FromUTF8(path));
}

class Download : public ::testing::Test
{
protected:
    void SetUp() override
    {
        HttpDownload::Limits fast;
        fast.connectMs = 2000;
        fast.answerMs = 1000;
        fast.stallMs = 400;
        fast.maxHeaderBytes = 4096;
        HttpDownload::setLimitsForTests(&fast);
        nettest::trustTestAuthority();
    }
    void TearDown() override { HttpDownload::setLimitsForTests(nullptr); }

    // Fetches /files/pg.bin of the server into the folder's "pg.bin".
    bool fetch(const Server& server, wxString& error, HttpDownload** handle = nullptr)
    {
        HttpDownload download(wxString::FromUTF8(server.address() + "/files/pg.bin"), wxString::FromUTF8(file()));
        if (handle)
            *handle = &download;
        return download.run(error);
    }
    std::string file() const { return dir.file("pg.bin"); }

    vltest::TempDir dir;
};

} // namespace

TEST_F(Download, EveryKindOfBodyIsSavedWholeAndOnlyThen)
{
    const std::string header200 = "HTTP/1.1 200 OK\r\n";
    struct Case
    {
        const char* name;
        std::string reply;
        bool inPieces;      // sent three bytes at a time
        bool closeAfter;    // the server closes after the reply (else it stays silent)
        const char* saved;  // the file's bytes, or null when the fetch must fail
        const char* error;  // the start of the failure's text
    } cases[] = {
        {"length", header200 + "Content-Length: 10\r\n\r\n0123456789", false, false, "0123456789", nullptr},
        {"length in pieces", header200 + "Content-Length: 10\r\n\r\n0123456789", true, false, "0123456789", nullptr},
        {"length, field in lower case", header200 + "content-length: 4\r\n\r\nabcd", false, false, "abcd", nullptr},
        {"chunked", header200 + "Transfer-Encoding: chunked\r\n\r\na\r\n0123456789\r\n3;x=y\r\nabc\r\n0\r\n\r\n", true,
         false, "0123456789abc", nullptr},
        {"until the server closes", "HTTP/1.0 200 OK\r\n\r\nall of it", false, true, "all of it", nullptr},
        {"header ending in bare line feeds", "HTTP/1.0 200 OK\nContent-Length: 2\n\nok", true, false, "ok", nullptr},
        {"not found", "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\ngone", false, false, nullptr,
         "The server did not send the file: HTTP/1.1 404 Not Found"},
        {"cut body", header200 + "Content-Length: 10\r\n\r\n0123", false, true, nullptr,
         "The server closed the connection after 4 of 10 bytes"},
        {"cut chunk", header200 + "Transfer-Encoding: chunked\r\n\r\na\r\n0123", false, true, nullptr,
         "The server closed the connection before the end of the file"},
        {"silent after part of a body without length", "HTTP/1.0 200 OK\r\n\r\nhalf", false, false, nullptr,
         "Server is not responding"},
        {"silent in the middle of a known length", header200 + "Content-Length: 10\r\n\r\n01", false, false, nullptr,
         "Server is not responding"},
        {"endless header", header200 + "X-Filler: " + std::string(10000, 'a'), false, false, nullptr,
         "The server's answer has a header without an end"},
        {"header and then a close", header200 + "Content-Length: 10\r\n", false, true, nullptr,
         "The server closed the connection before the end of its answer"},
        {"bad length", header200 + "Content-Length: 12x\r\n\r\nhello", false, false, nullptr,
         "Invalid content-length given by server '12x'"},
        {"unknown encoding", header200 + "Transfer-Encoding: gzip\r\n\r\nzz", false, false, nullptr,
         "The server sent the file in an encoding that cannot be read: gzip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vltest::writeFile(file(), "earlier copy");
        Server server([&](Connection& conn) {
            conn.readRequest();
            if (c.inPieces)
                conn.sendInPieces(c.reply, 3, 2);
            else
                conn.send(c.reply);
            if (!c.closeAfter)
                conn.waitForStop(5000);
        });
        wxString error;
        const bool ok = fetch(server, error);
        if (c.saved) {
            EXPECT_TRUE(ok) << error;
            EXPECT_EQ(vltest::readFile(file()), c.saved);
            EXPECT_FALSE(exists(file() + ".part"));
        } else {
            EXPECT_FALSE(ok);
            EXPECT_TRUE(error.StartsWith(c.error)) << error;
            EXPECT_EQ(vltest::readFile(file()), "earlier copy") << "nothing renamed after a failure";
        }
    }
}

TEST_F(Download, TheRequestCarriesTheProgramsFieldsAndNothingElse)
{
    Server server(Server::reply("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"));
    wxString error;
    ASSERT_TRUE(fetch(server, error)) << error;
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0], "GET /files/pg.bin HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.port()) +
                                        "\r\nReferer: Vantrel Application\r\nUser-Agent: Vantrel 3.15\r\n\r\n");
    EXPECT_EQ(vltest::readFile(file()), "");
}

TEST_F(Download, HttpsChecksTheServersCertificate)
{
    const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nsecret";
    {
        Server server(Server::reply(reply), Tls::Trusted);
        wxString error;
        ASSERT_TRUE(fetch(server, error)) << error;
        EXPECT_EQ(vltest::readFile(file()), "secret");
    }
    for (Tls bad : {Tls::Untrusted, Tls::WrongHost}) {
        if (exists(file()))
            wxRemoveFile(wxString::FromUTF8(file()));
        Server server(Server::reply(reply), bad);
        wxString error;
        EXPECT_FALSE(fetch(server, error));
        EXPECT_EQ(error, "Unable to connect to secure socket");
        EXPECT_FALSE(exists(file()));
        EXPECT_FALSE(exists(file() + ".part"));
    }
}

TEST_F(Download, AServerThatNeverAnswersOrIsNotThereFailsWithinItsBound)
{
    Server silent([](Connection& conn) {
        conn.readRequest();
        conn.waitForStop(10000);
    });
    const auto start = std::chrono::steady_clock::now();
    wxString error;
    EXPECT_FALSE(fetch(silent, error));
    EXPECT_EQ(error, "Server is not responding");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));

    HttpDownload refused("http://127.0.0.1:1/x", wxString::FromUTF8(file()));
    EXPECT_FALSE(refused.run(error));
    EXPECT_EQ(error, "Unable to connect to socket");
    HttpDownload badUrl("ftp://example.test/x", wxString::FromUTF8(file()));
    EXPECT_FALSE(badUrl.run(error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(exists(file()));
}

TEST_F(Download, AStopEndsTheTransferAndLeavesNoFile)
{
    Server slow([](Connection& conn) {
        conn.readRequest();
        conn.sendInPieces("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + std::string(100000, 'x'), 100, 20);
    });
    HttpDownload download(wxString::FromUTF8(slow.address() + "/big"), wxString::FromUTF8(file()));
    wxString error;
    bool ok = true;
    std::thread worker([&] { ok = download.run(error); });
    int64_t total = 0, received = 0;
    for (int i = 0; i < 200 && received == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        download.getInfo(total, received);
    }
    EXPECT_EQ(total, 100000);
    EXPECT_GT(received, 0);
    download.stop();
    worker.join();
    EXPECT_FALSE(ok);
    EXPECT_TRUE(download.stopped());
    EXPECT_EQ(error, "");
    EXPECT_FALSE(exists(file()));
    EXPECT_FALSE(exists(file() + ".part"));
}

TEST(DownloadText, RatesAndProgress)
{
    struct Case
    {
        int64_t total, received, elapsedMs;
        const char* progress;
    } cases[] = {
        {1048576, 524288, 2000, "512 KB of 1024 KB (50%) - 256 KB/s"},
        {1048577, 1048577, 4000, "1.00 MB of 1.00 MB (100%) - 256 KB/s"},
        {4096, 1024, 999, "1 KB of 4 KB (25%)"}, // no rate before the first whole second
        {0, 1024, 3000, ""},
        {4096, 0, 3000, ""},
        {4096, 1024, 0, ""},
        {int64_t(5) << 30, int64_t(3) << 30, 1024000, "3072.00 MB of 5120.00 MB (60%) - 3072 KB/s"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DownloadText::progress(c.total, c.received, c.elapsedMs), c.progress) << c.progress;
    EXPECT_EQ(DownloadText::rate(10240, 999), "");
    EXPECT_EQ(DownloadText::rate(10240, 2500), "5 KB/s");
}
