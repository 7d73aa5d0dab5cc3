// The POP3 client against a real, strict server: plain text upgraded with
// STLS and TLS from the start, the listing, TOP, byte-stuffed RETR of
// messages made from real hand histories, and deletions that the server
// carries out at QUIT.
#include "TestSupport.h"

#include "Dovecot.h"
#include "Foundation/FileUtil.h"
#include "Foundation/Options.h"
#include "Import/ImportOptions.h"
#include "Import/Mail.h"
#include "Import/MailBox.h"
#include "PgSupport.h"

#include <wx/base64.h>

namespace {

class Downloads : public MailBox::ImportState
{
public:
    Downloads() { MailBox::setImportStateForTests(this); }
    ~Downloads() override { MailBox::setImportStateForTests(nullptr); }
    bool isRunning() override { return true; }
    bool isPaused() override { return false; }
    bool isStopRequested() override { return false; }
    void addInfo(const wxString&) override {}
};

// The first hand of a fixture file, lines ending in CR LF.
std::string firstHand(const std::string& relative)
{
    std::string text = vltest::readFile(vltest::fixturesDir() + "/handhistories/" + relative);
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);
    std::string out;
    for (char c : text.substr(0, text.find("\n\n")))
        if (c != '\r')
            out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out + "\r\n";
}

std::string bytes(const Buffer& buffer)
{
    return std::string(reinterpret_cast<const char*>(buffer.getData()), buffer.getSize());
}

} // namespace

TEST(MailBoxOnDovecot, SpeaksPop3WithAStrictServer)
{
    VLTEST_REQUIRE_FIXTURES();
    POP3TEST_REQUIRE_DOVECOT();
    pop3test::Dovecot server;
    Downloads downloads;

    // A plain message whose text holds a line that begins with a dot (sent
    // byte-stuffed) and a multipart one with the hand as a base64 attachment.
    const std::string hand = firstHand("cash/Stars/Flop/2025-NL-uncalled-bet.txt");
    ASSERT_GT(hand.size(), 200u);
    const std::string plain = "From: Hero <hero@example.com>\r\nSubject: Plain hand\r\n"
                              "Date: Wed, 16 Dec 2026 10:00:00 +0000\r\n\r\n" + hand + ".dotted line\r\n";
    const std::string encoded = wxBase64Encode(hand.data(), hand.size()).ToStdString();
    std::string wrapped;
    for (size_t i = 0; i < encoded.size(); i += 76)
        wrapped += encoded.substr(i, 76) + "\r\n";
    const std::string attached = "From: Club <club@example.com>\r\nSubject: Attached\r\nMIME-Version: 1.0\r\n"
                                 "Content-Type: multipart/mixed; boundary=\"=_b1\"\r\n\r\n"
                                 "--=_b1\r\nContent-Type: text/plain\r\n\r\nSee attached.\r\n"
                                 "--=_b1\r\nContent-Type: text/plain; name=hand.txt\r\n"
                                 "Content-Transfer-Encoding: base64\r\n\r\n" + wrapped + "--=_b1--\r\n";
    server.deliver("1.plain", plain);
    server.deliver("2.attached", attached);

    struct
    {
        const char* mode;
        int port;
        bool ssl;
    } modes[] = {{"STLS", server.plainPort, false}, {"TLS", server.tlsPort, true}};
    for (const auto& m : modes) {
        MailBox box;
        wxString error;
        ASSERT_TRUE(box.connect("localhost", m.port, pop3test::Dovecot::kUser, pop3test::Dovecot::kPassword, m.ssl,
                                error))
            << m.mode << ": " << error << "\n" << server.log();
        ASSERT_TRUE(box.refresh(error)) << m.mode << ": " << error;
        ASSERT_EQ(box.getMessageCount(), 2) << m.mode;
        EXPECT_EQ(box.getMessageSize(0, error), static_cast<wxInt64>(plain.size())) << m.mode;
        EXPECT_EQ(box.getMessageSubject(0, error), "Plain hand") << m.mode;
        EXPECT_EQ(box.getMessageFrom(1, error), "Club <club@example.com>") << m.mode;
        EXPECT_EQ(box.getMessageDate(0, error).ToUTC().Format("%Y-%m-%d %H:%M"), "2026-12-16 10:00") << m.mode;
        EXPECT_EQ(box.getMessage(0, error).ToStdString(wxConvISO8859_1), plain) << m.mode;

        Mail mail;
        mail.load(box.getMessage(1, error));
        ASSERT_EQ(mail.getSectionCount(), 3) << m.mode;
        EXPECT_EQ(mail.getSection(0)->accessEmailHeaders()->getField(EMAIL_HEADER_SUBJECT, 0), "Attached");
        EXPECT_EQ(bytes(mail.getSection(2)->getDecodedData()), hand) << m.mode;
        box.disconnect();
    }
    // Both logins went over TLS: the upgrade in the first, from the start in
    // the second.
    const std::string log = server.log();
    size_t logins = 0;
    for (size_t at = log.find("Login: user=<hero>"); at != std::string::npos; at = log.find("Login: user=<hero>", at + 1)) {
        ++logins;
        const std::string line = log.substr(at, log.find('\n', at) - at);
        EXPECT_NE(line.find(", TLS"), std::string::npos) << line;
    }
    EXPECT_EQ(logins, 2u);

    // A wrong password.
    MailBox refused;
    wxString error;
    EXPECT_FALSE(refused.connect("localhost", server.plainPort, pop3test::Dovecot::kUser, "wrong", false, error));
    EXPECT_EQ(error, "Invalid username or password");

    // Deletion happens at QUIT, not before.
    {
        MailBox box;
        ASSERT_TRUE(box.connect("localhost", server.tlsPort, pop3test::Dovecot::kUser, pop3test::Dovecot::kPassword,
                                true, error))
            << error;
        ASSERT_TRUE(box.refresh(error));
        EXPECT_TRUE(box.removeMessage(0, error)) << error;
        EXPECT_EQ(server.messages().size(), 2u);
    }
    EXPECT_EQ(server.messagesLeft(1), std::vector<std::string>{"2.attached"});
}

// Lines of a message that are a lone "." (or begin with one) come through
// byte-stuffed: they neither end the message nor the header block of the
// message list, and the replies that follow stay in step.
TEST(MailBoxOnDovecot, ALoneDotLineKeepsTheConversationInStep)
{
    VLTEST_REQUIRE_FIXTURES();
    POP3TEST_REQUIRE_DOVECOT();
    pop3test::Dovecot server;
    Downloads downloads;
    const std::string hand = firstHand("cash/Stars/Flop/2025-NL-uncalled-bet.txt");
    // The body's first line (the one line TOP sends of it) is a lone dot.
    const std::string first = "From: Hero <hero@example.com>\r\nSubject: Dots\r\n\r\n.\r\n" + hand +
                              ".\r\n..\r\n. x\r\n.x\r\n" + hand;
    const std::string second = "From: Club <club@example.com>\r\nSubject: After the dots\r\n\r\n" + hand;
    server.deliver("1.dots", first);
    server.deliver("2.after", second);

    MailBox box;
    wxString error;
    ASSERT_TRUE(box.connect("localhost", server.tlsPort, pop3test::Dovecot::kUser, pop3test::Dovecot::kPassword, true,
                            error))
        << error;
    ASSERT_TRUE(box.refresh(error)) << error;
    ASSERT_EQ(box.getMessageCount(), 2);
    EXPECT_EQ(box.getMessageSubject(0, error), "Dots") << error;
    EXPECT_EQ(box.getMessageHeaders(0, error), "From: Hero <hero@example.com>\r\nSubject: Dots") << error;
    EXPECT_EQ(box.getMessageSubject(1, error), "After the dots") << error;
    EXPECT_EQ(box.getMessage(0, error).ToStdString(wxConvISO8859_1), first) << error;
    EXPECT_EQ(box.getMessage(1, error).ToStdString(wxConvISO8859_1), second) << error;
    EXPECT_TRUE(box.removeMessage(1, error)) << error;
    box.disconnect();
    EXPECT_EQ(server.messagesLeft(1), std::vector<std::string>{"1.dots"});
}

// With logging on, the log has the dialogue's commands and status replies;
// the messages' own lines (addresses, hands) only in the detailed protocol
// log the user turns on for that.
TEST(MailBoxOnDovecot, MessageLinesReachOnlyTheDetailedProtocolLog)
{
    VLTEST_REQUIRE_FIXTURES();
    POP3TEST_REQUIRE_DOVECOT();
    Options::Initialize();
    pop3test::Dovecot server;
    Downloads downloads;
    const std::string hand = firstHand("cash/Stars/Flop/2025-NL-uncalled-bet.txt");
    const std::string seat = hand.substr(hand.find("Seat 1:"), hand.find("\r\n", hand.find("Seat 1:")) - hand.find("Seat 1:"));
    const std::string message = "From: Table Mate <mate@example.com>\r\nSubject: A hand\r\n\r\n" + hand;
    server.deliver("1.hand", message);
    for (bool detailed : {false, true}) {
        ImportOptions::emailPopProtocolLog(detailed);
        dbtest::LogCapture log;
        MailBox box;
        wxString error;
        ASSERT_TRUE(box.connect("localhost", server.tlsPort, pop3test::Dovecot::kUser, pop3test::Dovecot::kPassword,
                                true, error))
            << error;
        ASSERT_TRUE(box.refresh(error)) << error;
        EXPECT_EQ(box.getMessageFrom(0, error), "Table Mate <mate@example.com>");
        EXPECT_EQ(box.getMessage(0, error).ToStdString(wxConvISO8859_1), message) << error;
        box.disconnect();
        const std::string text = log.text();
        EXPECT_NE(text.find("LINE OUT: RETR 1"), std::string::npos) << text;
        EXPECT_NE(text.find("LINE IN : +OK"), std::string::npos) << text;
        EXPECT_EQ(text.find("mate@example.com") != std::string::npos, detailed) << text;
        EXPECT_EQ(text.find(seat) != std::string::npos, detailed) << text;
    }
    ImportOptions::emailPopProtocolLog(false);
}
