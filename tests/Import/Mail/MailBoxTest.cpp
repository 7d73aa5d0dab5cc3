// The POP3 client against a scripted loopback server: the login paths (CAPA,
// STLS, APOP, USER and PASS), the listing and its announced count, header
// blocks, downloads that obey the import's state, deletion, and servers that
// stall, cut or never end a line.
#include "TestSupport.h"

#include "Import/MailBox.h"
#include "PgSupport.h"
#include "Pop3Script.h"

#include <wx/utils.h>

#include <atomic>
#include <chrono>
#include <mutex>

using pop3test::Mailbox;
using pop3test::Peer;
using pop3test::Server;

namespace {

// The import state a download obeys, set by the test.
class FakeImport : public MailBox::ImportState
{
public:
    // Installs this object as the process-wide import state, and the destructor takes it out
    // again. The pointer handed over is a raw one, so only one such object should exist at a time.
    // The tests declare it before their MailBox, so it is destroyed after the box.
    FakeImport() { MailBox::setImportStateForTests(this); }
    ~FakeImport() override { MailBox::setImportStateForTests(nullptr); }
    bool isRunning() override { return running; }
    bool isPaused() override { return paused; }
    bool isStopRequested() override { return stop; }
    void addInfo(const wxString& text) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        infos.push_back(text.utf8_string());
    }
    // Hands over the notices gathered so far and leaves the list empty, so a later call returns
    // only what was added in between. The return value is built before the lock is released.
    std::vector<std::string> takeInfos()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return std::move(infos);
    }
    // Atomic because a test may change a flag from another thread while a download is reading it.
    std::atomic<bool> running{true}, paused{false}, stop{false};

private:
    std::mutex mutex;
    std::vector<std::string> infos;
};

// Logs in as "hero" over plain text, with the ssl argument false. Any move to TLS then depends on
// what the scripted server lists in its capabilities.
bool connectTo(MailBox& box, const Server& server, wxString& error, const char* password = "secret")
{
    return box.connect("127.0.0.1", server.port(), "hero", password, false, error);
}

// Meant to be called after disconnect(), so that the list also holds the closing commands.
std::vector<std::string> commandsOf(Server& server)
{
    // The QUIT of a disconnect may still be on its way: give it a moment.
    wxMilliSleep(50);
    return server.received();
}

// The message as it goes over the wire, already byte-stuffed: the body line "..." stands for "..",
// which is what a download must return.
const std::string kMessage = "From: Table Mate <mate@example.com>\r\n"
                             "Subject: Hands of Tuesday\r\n"
                             "Date: Tue, 15 Dec 2026 20:15:00 +0000\r\n"
                             "\r\n"
                             "first line\r\n"
                             "...\r\n"
                             "last line\r\n";

} // namespace

TEST(MailBox, LoginPaths)
{
    // One capture spans all the cases, so the password checks after the loop cover every login
    // made here.
    dbtest::LogCapture log;
    struct Case
    {
        const char* name;
        Mailbox script;
        const char* password;
        bool ok;
        const char* error;
        std::vector<std::string> commands; // before QUIT
        // Text that must appear in the log, or nullptr when the case makes no demand on it.
        const char* logged;
    };
    // Left at its defaults. The expected commands show the client going on from CAPA to USER and
    // PASS.
    Mailbox capaRefused;
    Mailbox stlsRefused;
    // The lower-case "stls" must still be recognised as an offer: the case expects the STLS
    // command to follow CAPA.
    stlsRefused.capabilities = {"TOP", "stls", "USER"};
    Mailbox apopNoStamp;
    apopNoStamp.capabilities = {"APOP"};
    Mailbox apopAccepted;
    // The part in angle brackets is the stamp. The client hashes it, brackets included, together
    // with the password to form the APOP digest.
    apopAccepted.greeting = "+OK POP3 server ready <1896.697170952@dbc.mtview.ca.us>";
    apopAccepted.capabilities = {"apop", "TOP"};
    apopAccepted.acceptApop = true;
    // Copied after the greeting and capabilities are set, so the two scripts differ only in
    // whether APOP is accepted. After a rejection the client is expected to fall back to USER and
    // PASS on the same connection and still log in.
    Mailbox apopRejected = apopAccepted;
    apopRejected.acceptApop = false;
    Case cases[] = {
        {"CAPA refused", capaRefused, "secret", true, "", {"CAPA", "USER hero", "PASS secret"}, nullptr},
        // A server that offers TLS and refuses it is not given the account in
        // the clear.
        {"STLS refused", stlsRefused, "secret", false, "Unable to connect to secure socket", {"CAPA", "STLS"}, nullptr},
        {"APOP without a stamp", apopNoStamp, "secret", true, "", {"CAPA", "USER hero", "PASS secret"},
         "Unable to locate digest in greeting"},
        // The digest of the stamp and the password (the example of the POP3
        // standard).
        {"APOP accepted", apopAccepted, "tanstaaf", true, "", {"CAPA", "APOP hero c4c9334bac560ecc979e58001b3e22fb"},
         nullptr},
        {"APOP rejected", apopRejected, "secret", true, "",
         {"CAPA", "APOP hero 3f18b52881e44c0cc6067f46e0ced7bc", "USER hero", "PASS secret"}, nullptr},
        {"wrong password", capaRefused, "wrong", false, "Invalid username or password",
         {"CAPA", "USER hero", "PASS wrong"}, "Unable to validate password"},
    };
    for (Case& c : cases) {
        Server server(c.script);
        MailBox box;
        wxString error;
        EXPECT_EQ(connectTo(box, server, error, c.password), c.ok) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
        box.disconnect();
        std::vector<std::string> commands = commandsOf(server);
        // Only the login dialogue is compared. A closing QUIT is dropped if it is there but not
        // demanded, as some of these logins fail.
        if (!commands.empty() && commands.back() == "QUIT")
            commands.pop_back();
        EXPECT_EQ(commands, c.commands) << c.name;
        if (c.logged) {
            EXPECT_NE(log.text().find(c.logged), std::string::npos) << c.name;
        }
    }
    // The password never reaches the log.
    EXPECT_EQ(log.text().find("PASS secret"), std::string::npos);
    // Shows that the PASS command was logged at all; without this, the check above would also pass
    // on an empty log.
    EXPECT_NE(log.text().find("LINE OUT: PASS <removed>"), std::string::npos);
}

// The count is the lines the listing holds; a count the server announces
// and does not list is only logged.
TEST(MailBox, ListingCountsTheListedLines)
{
    dbtest::LogCapture log;
    struct
    {
        const char* listReply;
        std::vector<std::string> lines;
        int count;
        // Expected sizes by zero-based index. A listed line whose size is absent or not a number
        // still counts as a message, with size 0: in the last case "3" and "4 x" give the two
        // zeros, so the count is 4.
        std::vector<wxInt64> sizes;
        const char* logged;
    } cases[] = {
        {"+OK 2 messages (320 octets)", {"1 120", "2 200", "3 7"}, 3, {120, 200, 7}, "Message count 2 announced, 3 listed."},
        {"+OK 3 messages", {"1 120", "2 200"}, 2, {120, 200}, "Message count 3 announced, 2 listed."},
        {"+OK 50000000 messages", {"1 120"}, 1, {120}, "Message count 50000000 announced, 1 listed."},
        // Each line loses the dot of byte-stuffing once the line as it came
        // is known not to end the listing: "..hidden 9" is the text
        // ".hidden 9" and lists nothing, nor does "..", and ".2 7" lists
        // "2 7".
        {"+OK", {"1 5", "..hidden 9", ".2 7", "..", "3", "4 x"}, 4, {5, 7, 0, 0}, nullptr},
    };
    for (const auto& c : cases) {
        Mailbox script;
        script.listReply = c.listReply;
        script.listLines = c.lines;
        Server server(script);
        MailBox box;
        wxString error;
        // Without a listing the count is -1, which keeps "not listed yet" apart from an empty
        // mailbox with 0 messages.
        EXPECT_EQ(box.getMessageCount(), -1);
        EXPECT_EQ(box.getMessageSize(0, error), 0);
        EXPECT_EQ(error, "Message index out of bounds");
        ASSERT_TRUE(connectTo(box, server, error)) << error;
        ASSERT_TRUE(box.refresh(error)) << error;
        EXPECT_EQ(box.getMessageCount(), c.count) << c.listReply;
        for (size_t i = 0; i < c.sizes.size(); ++i)
            EXPECT_EQ(box.getMessageSize(static_cast<int>(i), error), c.sizes[i]) << c.listReply << " " << i;
        // The same text was put in error by the check before connecting. Clearing it makes sure
        // that the next call sets it anew.
        error.clear();
        // Indexes run from 0 to count - 1, so the count itself is the first one out of bounds.
        EXPECT_EQ(box.getMessageSize(c.count, error), 0);
        EXPECT_EQ(error, "Message index out of bounds");
        if (c.logged) {
            EXPECT_NE(log.text().find(c.logged), std::string::npos) << c.listReply;
        }
        box.disconnect();
        // Disconnecting also drops the listing, and the box answers as it did before it connected.
        EXPECT_EQ(box.getMessageCount(), -1);
        error.clear();
        EXPECT_EQ(box.getMessageSize(0, error), 0);
        EXPECT_EQ(error, "Message index out of bounds");
    }

    Mailbox refused;
    refused.listReply = "-ERR later";
    Server server(refused);
    MailBox box;
    wxString error;
    ASSERT_TRUE(connectTo(box, server, error));
    EXPECT_FALSE(box.refresh(error));
    EXPECT_EQ(error, "Unable to list emails");
    EXPECT_EQ(box.getMessageCount(), -1);
}

// A listing past the bound is refused, and the connection, whose reply was
// not read to its end, goes with it.
TEST(MailBox, AListingPastTheBoundIsRefused)
{
    Mailbox script;
    // Returning false leaves the command to the script's normal replies, so the login works as
    // usual. Returning true means the reply has been sent here.
    script.override = [](Peer& peer, const std::string& command) {
        if (command != "LIST")
            return false;
        std::string lines = "+OK\r\n";
        // One line more than the 1,000,000 that the error message names, so the reply is just past
        // the bound.
        for (int i = 1; i <= 1000001; ++i)
            lines += std::to_string(i) + " 100\r\n";
        peer.send(lines + ".\r\n");
        return true;
    };
    Server server(script);
    MailBox box;
    wxString error;
    ASSERT_TRUE(connectTo(box, server, error)) << error;
    EXPECT_FALSE(box.refresh(error));
    EXPECT_EQ(error, "Unable to list emails: the server listed more than 1,000,000 messages");
    EXPECT_EQ(box.getMessageCount(), -1);
    // On a connection left open, the rest of the first listing could be taken for the reply to
    // this second LIST.
    EXPECT_FALSE(box.refresh(error));
    EXPECT_EQ(error, "Not connected to server");
}

TEST(MailBox, HeadersMessagesAndDeletion)
{
    FakeImport import;
    Mailbox script;
    script.listLines = {"1 150", "2 40"};
    script.messages = {kMessage, "Subject:   \r\nX-Other: 1\r\n\r\nbody\r\n"};
    Server server(script);
    MailBox box;
    wxString error;
    ASSERT_TRUE(connectTo(box, server, error));
    ASSERT_TRUE(box.refresh(error));

    // The block ends before the blank line: it has neither the last header's line ending nor the
    // body line that TOP 1 1 asks for.
    EXPECT_EQ(box.getMessageHeaders(0, error), "From: Table Mate <mate@example.com>\r\nSubject: Hands of Tuesday\r\n"
                                                "Date: Tue, 15 Dec 2026 20:15:00 +0000");
    EXPECT_EQ(box.getMessageFrom(0, error), "Table Mate <mate@example.com>");
    EXPECT_EQ(box.getMessageSubject(0, error), "Hands of Tuesday");
    const wxDateTime date = box.getMessageDate(0, error);
    ASSERT_TRUE(date.IsValid());
    // Converted to UTC first, so the result does not depend on the time zone of the machine
    // running the test.
    EXPECT_EQ(date.ToUTC().Format("%Y-%m-%d %H:%M"), "2026-12-15 20:15");
    // The second message has no From or Date, and its Subject is only spaces. Missing and blank
    // values both come back as empty strings, and a missing date as an invalid wxDateTime.
    EXPECT_EQ(box.getMessageFrom(1, error), "");
    EXPECT_EQ(box.getMessageSubject(1, error), "");
    EXPECT_FALSE(box.getMessageDate(1, error).IsValid());

    // Byte-stuffing is undone; the second download comes from the cache.
    const wxString text = box.getMessage(0, error);
    EXPECT_EQ(text, wxString::FromUTF8(kMessage.substr(0, kMessage.find("...")) + "..\r\nlast line\r\n"));
    EXPECT_EQ(box.getMessage(0, error), text);
    EXPECT_EQ(box.getMessage(5, error), "");
    EXPECT_EQ(error, "Message index out of bounds");
    const std::vector<std::string> infos = import.takeInfos();
    // Three calls to getMessage, three notices: the one answered from the cache and the one with
    // index 5 are announced too.
    EXPECT_EQ(std::count(infos.begin(), infos.end(), "Reading Email"), 3);

    EXPECT_TRUE(box.removeMessage(1, error));
    EXPECT_FALSE(box.removeMessage(2, error));
    EXPECT_EQ(error, "Message index out of bounds");
    box.disconnect();
    const std::vector<std::string> commands = commandsOf(server);
    // One TOP for the three header values, one RETR for two downloads.
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "TOP 1 1"), 1);
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "RETR 1"), 1);
    EXPECT_EQ(commands.back(), "QUIT");
    // Indexes start at 0 but message numbers at 1, so removing index 1 sends DELE 2. As it stands
    // directly before QUIT, the refused removal of index 2 sent no command after it.
    EXPECT_EQ(commands[commands.size() - 2], "DELE 2");
}

TEST(MailBox, ADownloadObeysTheImport)
{
    FakeImport import;
    std::string big;
    for (int i = 0; i < 2500; ++i)
        big += "line " + std::to_string(i) + "\r\n";
    Mailbox script;
    script.listLines = {"1 30000"};
    script.messages = {"Subject: big\r\n\r\n" + big};
    Server server(script);
    MailBox box;
    wxString error;
    ASSERT_TRUE(connectTo(box, server, error));
    ASSERT_TRUE(box.refresh(error));

    // Paused: nothing is read until the pause ends.
    import.paused = true;
    // getMessage blocks this thread for as long as the import is paused, so another thread has to
    // end the pause.
    std::thread resume([&] {
        wxMilliSleep(300);
        import.paused = false;
    });
    const auto start = std::chrono::steady_clock::now();
    const wxString text = box.getMessage(0, error);
    // Destroying a std::thread that is still joinable terminates the program, so the join must
    // come before the end of the test.
    resume.join();
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    // The text's real length counts, not the listed size: 16 bytes of header and 26,390 of body
    // make 26,406, while the listing says 30,000.
    EXPECT_EQ(text.length(), std::string("Subject: big\r\n\r\n").size() + big.size());
    const std::vector<std::string> infos = import.takeInfos();
    EXPECT_NE(std::find(infos.begin(), infos.end(), "2000 Lines Read"), infos.end());
    EXPECT_NE(std::find(infos.begin(), infos.end(), "{PULSE}"), infos.end());

    // A stop ends the download at once with nothing returned.
    Server second(script);
    // A fresh box, because the first one could answer from its cache without reading anything that
    // a stop might interrupt.
    MailBox other;
    ASSERT_TRUE(connectTo(other, second, error));
    ASSERT_TRUE(other.refresh(error));
    import.stop = true;
    EXPECT_EQ(other.getMessage(0, error), "");
    EXPECT_EQ(error, "Import Stopped");
    const std::vector<std::string> stopped = import.takeInfos();
    // The full download above did report "{PULSE}". Its absence here shows that the stop took
    // effect before that point. The earlier takeInfos() emptied the list, so nothing is left over
    // from the first download.
    EXPECT_EQ(std::find(stopped.begin(), stopped.end(), "{PULSE}"), stopped.end());
}

TEST(MailBox, ServersThatStallCutOrNeverEndALine)
{
    FakeImport import;
    // The timeout is static and holds for every MailBox, so it is set back to 30000 after the
    // loop. The short value keeps the stalled case well inside the five seconds allowed below.
    MailBox::setReadTimeoutForTests(500);
    struct
    {
        const char* name;
        std::function<bool(Peer&, const std::string&)> onRetr;
        const char* error;
    } cases[] = {
        {"stalled reply",
         [](Peer& peer, const std::string&) {
             peer.line("+OK");
             peer.line("first");
             // Keeps the connection open without sending more, so the client meets silence and not
             // a closed socket.
             peer.waitForClose();
             return true;
         },
         "Error reading from socket"},
        {"endless line",
         [](Peer& peer, const std::string&) {
             peer.line("+OK");
             // 1,048,576 bytes without a line ending. The error expected differs from that of the
             // stalled reply, so the two failures stay distinguishable.
             peer.send(std::string(1 << 20, 'x'));
             peer.waitForClose();
             return true;
         },
         "Unable to read line from server"},
        {"cut during the message",
         [](Peer& peer, const std::string&) {
             peer.line("+OK");
             // Stops in the middle of a line, after a complete header block. The part received
             // must not be returned as a message.
             peer.send("Subject: cut\r\n\r\npart of a li");
             peer.close();
             return true;
         },
         "Not connected to server"},
    };
    for (const auto& c : cases) {
        Mailbox script;
        script.listLines = {"1 100"};
        script.override = [&](Peer& peer, const std::string& command) {
            // Because && stops early, onRetr runs for RETR 1 alone; other commands yield false and
            // get the script's normal reply, which lets connect and refresh succeed first.
            return command == "RETR 1" && c.onRetr(peer, command);
        };
        Server server(script);
        MailBox box;
        wxString error;
        ASSERT_TRUE(connectTo(box, server, error)) << c.name;
        ASSERT_TRUE(box.refresh(error)) << c.name;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(box.getMessage(0, error), "") << c.name;
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << c.name;
        box.disconnect();
    }
    MailBox::setReadTimeoutForTests(30000);

    // A server that accepts and never greets.
    Server silent([](Peer& peer) { peer.waitForClose(); });
    MailBox box;
    wxString error;
    // The socket connects, but connect() also needs the greeting and fails without it.
    EXPECT_FALSE(connectTo(box, silent, error));
    EXPECT_EQ(error, "Server did not respond");
}
