// Hand histories mailed to the player, imported from a real POP3 server into
// a test database: plain, base64 and quoted-printable bodies, a multipart
// message with an HTML part, an HTML-only message, format=flowed text;
// backups; removal from the server only after the message was imported.
#include "TestSupport.h"

#include "Dovecot.h"
#include "FreshSettings.h"
#include "ImportFakes.h"
#include "ManualImportRun.h"
#include "PgSupport.h"
#include "Database/ConnectionManager.h"
#include "Foundation/MessageBox.h"
#include "Import/ImportManual.h"
#include "Import/ImportOptions.h"
#include "Import/MailBox.h"
#include "Sites/GenericInterface.h"
#include "Sites/PokerStars/PokerStarsInterface.h"

#include <wx/base64.h>
#include <wx/dir.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

namespace {

// The n-th hand of a fixture file (all of it when n < 0), lines ending in
// CR LF.
std::string handOf(const std::string& file, int n = -1)
{
    std::string text = vltest::readFile(vltest::fixturesDir() + "/handhistories/cash/Stars/Flop/" + file);
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);
    if (n >= 0) {
        size_t at = text.find("PokerStars ");
        for (int i = 0; i < n && at != std::string::npos; ++i)
            at = text.find("\nPokerStars ", at + 1);
        EXPECT_NE(at, std::string::npos) << file << " " << n;
        if (text[at] == '\n')
            ++at;
        const size_t end = text.find("\nPokerStars ", at);
        text = text.substr(at, end == std::string::npos ? std::string::npos : end + 1 - at);
    }
    std::string out;
    for (char c : text)
        if (c != '\r')
            out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

std::string base64Lines(const std::string& bytes)
{
    const std::string encoded = wxBase64Encode(bytes.data(), bytes.size()).ToStdString();
    std::string out;
    for (size_t i = 0; i < encoded.size(); i += 76)
        out += encoded.substr(i, 76) + "\r\n";
    return out;
}

// Quoted-printable with soft breaks before 76 characters.
std::string quotedPrintable(const std::string& bytes)
{
    std::string out, line;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            out += line + "\r\n";
            line.clear();
            ++i;
            continue;
        }
        char piece[4];
        if (c == '=' || c >= 127)
            std::snprintf(piece, sizeof piece, "=%02X", c);
        else
            piece[0] = static_cast<char>(c), piece[1] = 0;
        if (line.size() + std::strlen(piece) > 75) {
            out += line + "=\r\n";
            line.clear();
        }
        line += piece;
    }
    return out + line;
}

// format=flowed: long lines broken after a blank, the blank kept before the
// line end.
std::string flowed(const std::string& bytes)
{
    std::string out;
    size_t from = 0;
    while (from < bytes.size()) {
        size_t end = bytes.find("\r\n", from);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(from, end - from);
        while (line.size() > 40) {
            const size_t blank = line.find(' ', 30);
            if (blank == std::string::npos)
                break;
            out += line.substr(0, blank + 1) + "\r\n";
            line = line.substr(blank + 1);
        }
        out += line + "\r\n";
        from = end + 2;
    }
    return out;
}

std::string headers(const char* subject, const std::string& more)
{
    return "From: Hero <hero@example.com>\r\nTo: hero@example.com\r\nSubject: " + std::string(subject) +
           "\r\nDate: Wed, 16 Dec 2026 10:00:00 +0000\r\nMIME-Version: 1.0\r\n" + more;
}

class EmailIntoDatabase : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        VLTEST_REQUIRE_PG();
        VLTEST_REQUIRE_FIXTURES();
        POP3TEST_REQUIRE_DOVECOT();
        m_db = std::make_unique<vltest::PgTestDatabase>();
        const wxString name = dbtest::addDatabase("EmailImport", m_db->name());
        ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(name, true));
        registry.sites.push_back(&stars);
        registry.generic = &generic;
        ImportSites::setForTests(&registry);
        ImportOptions::moveProcessedFiles(false);
        // The confirmation box answers OK without a window.
        vlxSetMessageBoxLogOnly(true);
    }
    void TearDown() override
    {
        vlxSetMessageBoxLogOnly(false);
        ImportSites::setForTests(nullptr);
    }
    int storedHands() { return std::stoi(m_db->scalar("SELECT count(*) FROM holdem_hand_summary")) +
                               std::stoi(m_db->scalar("SELECT count(*) FROM omaha_hand_summary")); }

    std::unique_ptr<vltest::PgTestDatabase> m_db;
    PokerStarsInterface starsSite;
    GenericInterface genericSite;
    RegisteredSite stars{&starsSite};
    RegisteredSite generic{&genericSite};
    vltest::TestSites registry;
};

// Connects a mailbox to the server and lists it.
SmartPointer<MailBox> openBox(const pop3test::Dovecot& server)
{
    SmartPointer<MailBox> box = new MailBox;
    wxString error;
    EXPECT_TRUE(box->connect("localhost", server.tlsPort, pop3test::Dovecot::kUser, pop3test::Dovecot::kPassword, true,
                             error))
        << error;
    EXPECT_TRUE(box->refresh(error)) << error;
    return box;
}

} // namespace

TEST_F(EmailIntoDatabase, EveryHandOfTheChosenMessagesIsStoredOnceAndTheMessagesGo)
{
    pop3test::Dovecot server;
    const std::string a = handOf("2025-NL-uncalled-bet.txt");
    const std::string b = handOf("258753941248_anon5.txt");
    const std::string c = handOf("NLHE-6max-EUR-0.05-0.10-200911.txt", 0);
    const std::string d = handOf("NLHE-6max-EUR-0.05-0.10-200911.txt", 1);
    const std::string e = handOf("NLH-PLO-6max-USD-0.10-0.20-201204.txt");
    server.deliver("1.plain", headers("Plain", "Content-Type: text/plain\r\n\r\n") + a);
    server.deliver("2.attached", headers("Attached", "Content-Type: multipart/mixed; boundary=\"=_b\"\r\n\r\n") +
                                     "--=_b\r\nContent-Type: text/plain\r\n\r\nMy hands of today.\r\n"
                                     "--=_b\r\nContent-Type: application/octet-stream; name=\"hand.txt\"\r\n"
                                     "Content-Transfer-Encoding: base64\r\n\r\n" +
                                     base64Lines(b) + "--=_b--\r\n");
    server.deliver("3.qp", headers("QP", "Content-Type: text/plain; charset=utf-8\r\n"
                                         "Content-Transfer-Encoding: quoted-printable\r\n\r\n") +
                               quotedPrintable(c));
    server.deliver("4.html", headers("With HTML", "Content-Type: multipart/mixed; boundary=XX\r\n\r\n") +
                                 "--XX\r\nContent-Type: text/html; charset=utf-8\r\n\r\n<p>" + d + "</p>\r\n"
                                 "--XX\r\nContent-Type: text/plain\r\n\r\n" + d + "--XX--\r\n");
    server.deliver("5.htmlonly", headers("HTML only", "Content-Type: Text/HTML\r\n\r\n") + "<pre>" + a + "</pre>\r\n");
    server.deliver("6.flowed", headers("Flowed", "Content-Type: text/plain; charset=utf-8; format=flowed\r\n\r\n") +
                                   flowed(e));

    vltest::TempDir backups;
    ImportOptions::moveProcessedFiles(true);
    ImportOptions::moveProcessedFilesDirectory(wxString::FromUTF8(backups.path()));

    Array<int> chosen;
    for (int i : {0, 1, 2, 3, 4, 5, 9})
        chosen.append(i);
    std::vector<wxString> messages;
    {
        SmartPointer<MailBox> box = openBox(server);
        ASSERT_EQ(box->getMessageCount(), 6);
        ASSERT_EQ(ImportManual::inst()->startImportingEmails(box, chosen, true), wxOK);
    }
    ASSERT_TRUE(vltest::waitForManualImport(120000, &messages));
    std::string all;
    for (const wxString& m : messages)
        all += m.utf8_string() + "\n";

    EXPECT_EQ(storedHands(), 5) << all;
    EXPECT_EQ(ImportManual::inst()->getCurrentHands(), 5) << all;
    EXPECT_NE(all.find("Importing email: HTML only"), std::string::npos) << all;
    EXPECT_NE(all.find("Unable to download email message. Reason: Message index out of bounds"), std::string::npos)
        << all;
    // Every listed message was imported whole, so every one went at QUIT
    // (which the import sends as it closes the box, after its last line).
    for (int i = 0; i < 200 && !server.messages().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(server.messages(), std::vector<std::string>{}) << all;
    // The temporary section files are gone.
    wxArrayString left;
    wxDir::GetAllFiles(wxFileName::GetTempDir(), &left, "VL3EMAIL*", wxDIR_FILES);
    EXPECT_EQ(left.GetCount(), 0u);
    // A backup of each downloaded message and of each usable section.
    int eml = 0, sections = 0;
    for (const auto& entry : std::filesystem::directory_iterator(backups.path())) {
        const std::string name = entry.path().filename().string();
        eml += name.rfind("EmailBackup_", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".eml";
        sections += name.rfind("EmailBackupSection", 0) == 0;
    }
    EXPECT_EQ(eml, 6);
    EXPECT_GE(sections, 6);

    // A second run of the same hands without deletion adds nothing and
    // leaves the messages on the server.
    server.deliver("7.again", headers("Again", "Content-Type: text/plain\r\n\r\n") + a);
    ImportOptions::moveProcessedFiles(false);
    {
        SmartPointer<MailBox> box = openBox(server);
        ASSERT_EQ(box->getMessageCount(), 1);
        Array<int> first;
        first.append(0);
        ASSERT_EQ(ImportManual::inst()->startImportingEmails(box, first, false), wxOK);
    }
    ASSERT_TRUE(vltest::waitForManualImport(120000));
    EXPECT_EQ(storedHands(), 5);
    EXPECT_EQ(ImportManual::inst()->getDuplicateCount(), 1);
    EXPECT_EQ(server.messages(), std::vector<std::string>{"7.again"});
}
