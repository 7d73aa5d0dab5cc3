// Hand histories mailed to the player, imported from a real POP3 server into
// a test database: plain, base64 and quoted-printable bodies, a multipart
// message with an HTML part, an HTML-only message, format=flowed text;
// backups; removal from the server only after the message was imported; a
// server that drops the connection or refuses removals (a scripted one).
#include "TestSupport.h"

#include "Dovecot.h"
#include "EnvironmentReads.h"
#include "FreshSettings.h"
#include "ImportFakes.h"
#include "ManualImportRun.h"
#include "PgSupport.h"
#include "Pop3Script.h"
#include "StoredRowsCheck.h"
#include "Database/ConnectionManager.h"
#include "Foundation/MessageBox.h"
#include "Import/ImportManual.h"
#include "Import/ImportOptions.h"
#include "Import/MailBox.h"
#include "Sites/GenericInterface.h"
#include "Sites/PokerStars/PokerStarsInterface.h"

#include <wx/base64.h>
#include <wx/dir.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>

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
        // The sections' temporary files go to a folder of the test's own, so
        // that another test's files are not taken for this one's.
        const char* tmp = getenv("TMPDIR");
        m_oldTmp = tmp ? tmp : "";
        // (dovecot's processes, started under it, read the folder too).
        ::chmod(m_tmp.path().c_str(), 0755);
        setenv("TMPDIR", m_tmp.path().c_str(), 1);
    }
    void TearDown() override
    {
        if (m_oldTmp.empty())
            unsetenv("TMPDIR");
        else
            setenv("TMPDIR", m_oldTmp.c_str(), 1);
        vlxSetMessageBoxLogOnly(false);
        ImportSites::setForTests(nullptr);
    }
    // The temporary section files left behind.
    size_t sectionFilesLeft() const
    {
        wxArrayString left;
        wxDir::GetAllFiles(wxString::FromUTF8(m_tmp.path()), &left, "VL3EMAIL*", wxDIR_FILES);
        return left.GetCount();
    }
    int storedHands() { return std::stoi(m_db->scalar("SELECT count(*) FROM holdem_hand_summary")) +
                               std::stoi(m_db->scalar("SELECT count(*) FROM omaha_hand_summary")); }

    std::unique_ptr<vltest::PgTestDatabase> m_db;
    vltest::TempDir m_tmp;
    std::string m_oldTmp;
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

// Imports the chosen messages of the mailbox, which lists listed messages,
// and waits for the run to end: its status lines, one a line.
std::string importMessages(const pop3test::Dovecot& server, int listed, const Array<int>& chosen, bool remove)
{
    std::vector<wxString> messages;
    {
        SmartPointer<MailBox> box = openBox(server);
        EXPECT_EQ(box->getMessageCount(), listed);
        EXPECT_EQ(ImportManual::inst()->startImportingEmails(box, chosen, remove), wxOK);
    }
    EXPECT_TRUE(vltest::waitForManualImport(120000, &messages));
    std::string all;
    for (const wxString& m : messages)
        all += m.utf8_string() + "\n";
    return all;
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
    const std::string f = handOf("NLHE-6max-EUR-0.05-0.10-200911.txt", 2);
    const std::string g = handOf("NLHE-6max-EUR-0.05-0.10-200911.txt", 3);
    server.deliver("1.plain", headers("Plain", "Content-Type: text/plain\r\n\r\n") + a);
    server.deliver("2.attached", headers("Attached", "Content-Type: multipart/mixed; boundary=\"=_b\"\r\n\r\n") +
                                     "--=_b\r\nContent-Type: text/plain\r\n\r\nMy hands of today.\r\n"
                                     "--=_b\r\nContent-Type: application/octet-stream; name=\"hand.txt\"\r\n"
                                     "Content-Transfer-Encoding: base64\r\n\r\n" +
                                     base64Lines(b) + "--=_b--\r\n");
    server.deliver("3.qp", headers("QP", "Content-Type: text/plain; charset=utf-8\r\n"
                                         "Content-Transfer-Encoding: quoted-printable\r\n\r\n") +
                               quotedPrintable(c));
    // An HTML part is read as the file import reads an HTML file: beside a
    // plain part of the same hand, the hand comes twice; as the other form
    // of a plain-text part (multipart/alternative) it is not read.
    server.deliver("4.html", headers("With HTML", "Content-Type: multipart/mixed; boundary=XX\r\n\r\n") +
                                 "--XX\r\nContent-Type: text/html; charset=utf-8\r\n\r\n<p>" + d + "</p>\r\n"
                                 "--XX\r\nContent-Type: text/plain\r\n\r\n" + d + "--XX--\r\n");
    // A mailer's HTML body: its first element, one <br> a line, the
    // apostrophes as references.
    std::string mailed = "<div dir=\"ltr\">";
    for (size_t from = 0, end; from < f.size(); from = end + 2) {
        end = f.find("\r\n", from);
        if (end == std::string::npos)
            end = f.size();
        std::string line = f.substr(from, end - from);
        for (size_t q = line.find('\''); q != std::string::npos; q = line.find('\'', q))
            line.replace(q, 1, "&#x27;");
        mailed += line + "<br>\r\n";
    }
    server.deliver("5.htmlonly", headers("HTML only", "Content-Type: Text/HTML\r\n\r\n") + mailed + "</div>\r\n");
    server.deliver("6.flowed", headers("Flowed", "Content-Type: text/plain; charset=utf-8; format=flowed\r\n\r\n") +
                                   flowed(e));
    server.deliver("6b.alternative",
                   headers("Alternative", "Content-Type: multipart/alternative; boundary=AA\r\n\r\n") +
                       "--AA\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n" + g +
                       "--AA\r\nContent-Type: text/html; charset=utf-8\r\n\r\n<div>" + g + "</div>\r\n--AA--\r\n");

    vltest::TempDir backups;
    ImportOptions::moveProcessedFiles(true);
    ImportOptions::moveProcessedFilesDirectory(wxString::FromUTF8(backups.path()));

    Array<int> chosen;
    for (int i : {0, 1, 2, 3, 4, 5, 6, 9})
        chosen.append(i);
    std::string all;
    {
        // The run's thread takes the temporary folder of its sections as
        // the main thread read it.
        vltest::EnvironmentReads reads;
        all = importMessages(server, 7, chosen, true);
        EXPECT_EQ(reads.offMainThread(), 0) << reads.names();
    }

    EXPECT_EQ(storedHands(), 7) << all;
    // The HTML parts' hands are stored as their plain text: no tag or
    // reference in any hand's text.
    EXPECT_EQ(m_db->scalar("SELECT count(*) FROM holdem_hand_histories WHERE history ~ '&#|<br|<div|<p>'"), "0");
    EXPECT_EQ(ImportManual::inst()->getCurrentHands(), 7) << all;
    EXPECT_EQ(ImportManual::inst()->getDuplicateCount(), 1) << all;
    EXPECT_NE(all.find("Importing email: HTML only"), std::string::npos) << all;
    EXPECT_NE(all.find("Unable to download email message. Reason: Message index out of bounds"), std::string::npos)
        << all;
    EXPECT_NE(all.find("Import complete. 7 hands in 7 email messages ("), std::string::npos) << all;
    EXPECT_NE(all.find(" were imported. (1 error, 1 duplicate)"), std::string::npos) << all;
    // Every message whose hands were all stored went, the HTML-only one too.
    EXPECT_EQ(server.messagesLeft(0), std::vector<std::string>{}) << all;
    // The temporary section files are gone.
    EXPECT_EQ(sectionFilesLeft(), 0u);
    // A backup of each downloaded message and of each usable section.
    int eml = 0, sections = 0;
    for (const auto& entry : std::filesystem::directory_iterator(backups.path())) {
        const std::string name = entry.path().filename().string();
        eml += name.rfind("EmailBackup_", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".eml";
        sections += name.rfind("EmailBackupSection", 0) == 0;
    }
    EXPECT_EQ(eml, 7);
    EXPECT_GE(sections, 8);

    // A second run of the same hands without deletion adds nothing and
    // leaves the messages on the server.
    server.deliver("7.again", headers("Again", "Content-Type: text/plain\r\n\r\n") + a);
    ImportOptions::moveProcessedFiles(false);
    Array<int> again;
    again.append(0);
    importMessages(server, 1, again, false);
    EXPECT_EQ(storedHands(), 7);
    EXPECT_EQ(ImportManual::inst()->getDuplicateCount(), 1);
    EXPECT_EQ(server.messages(), (std::vector<std::string>{"7.again"}));
    EXPECT_STORED_ROWS_CONSISTENT(m_db->conninfo());
}

namespace {

// A hand the reader refuses: its flop holds one card.
std::string refused(std::string hand)
{
    const size_t at = hand.find("*** FLOP *** [");
    EXPECT_NE(at, std::string::npos);
    const size_t end = hand.find(']', at);
    return hand.replace(at, end - at, "*** FLOP *** [Qh");
}

std::string multipart(const char* subject, const std::string& parts)
{
    return headers(subject, "Content-Type: multipart/mixed; boundary=\"=_p\"\r\n\r\n") + parts + "--=_p--\r\n";
}

std::string textPart(const std::string& text)
{
    return "--=_p\r\nContent-Type: text/plain\r\n\r\n" + text;
}

std::string attachment(const char* name, const std::string& base64)
{
    return "--=_p\r\nContent-Type: text/plain; name=\"" + std::string(name) +
           "\"\r\nContent-Transfer-Encoding: base64\r\n\r\n" + base64;
}

} // namespace

// With "delete after import" on, a mailbox of every case: exactly the
// messages whose hands were all stored (or were stored before), and that held
// one, go; the others stay, and the run says which and why.
TEST_F(EmailIntoDatabase, DeletionTakesOnlyMessagesWhoseHandsWereAllStored)
{
    pop3test::Dovecot server;
    const std::string file = "NLHE-FR-USD-0.01-0.02-201005.microgrind.txt";
    std::vector<std::string> hand;
    for (int i = 0; i < 12; ++i)
        hand.push_back(handOf(file, i));
    const std::string courchevel = handOf("PL-Courchevel-6max-USD-3.00-6.00-201303.txt");
    std::string summary;
    for (char c : vltest::readFile(vltest::fixturesDir() + "/handhistories/summaries/Stars/NLHE-GBP-MTT-75-201212.txt"))
        if (c != '\r')
            summary += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // Two hands in base64, cut inside the second.
    std::string cut = base64Lines(hand[7] + "\r\n" + hand[8]);
    cut = cut.substr(0, cut.size() * 2 / 3);
    while (cut.back() == '\n' || cut.back() == '\r')
        cut.pop_back();
    if (std::count_if(cut.begin(), cut.end(), [](char c) { return c != '\r' && c != '\n'; }) % 4 == 0)
        cut.pop_back();
    cut += "\r\n";

    struct Message
    {
        const char* name;
        std::string text;
        bool kept;
    };
    const std::vector<Message> mailbox = {
        {"01.good", headers("Good", "Content-Type: text/plain\r\n\r\n") + hand[0], false},
        {"02.refused", headers("Refused", "Content-Type: text/plain\r\n\r\n") + refused(hand[3]), true},
        {"03.notstored", headers("Courchevel", "Content-Type: text/plain\r\n\r\n") + courchevel, true},
        {"04.cover", headers("Cover note", "Content-Type: text/plain\r\n\r\n") + "My hands follow tomorrow.\r\n", true},
        {"05.garbage", headers("Garbage", "Content-Type: application/octet-stream\r\n\r\n") +
                           "\x01\x02\x03 zzz \xff\xfe\r\nqqq\r\n", true},
        // A forwarded message whose hand is an attachment of its own.
        {"06.forwarded",
         multipart("Fwd: hands", textPart("Forwarded.\r\n") + "--=_p\r\nContent-Type: message/rfc822\r\n\r\n" +
                                     "From: Friend <f@example.com>\r\nSubject: hands\r\nMIME-Version: 1.0\r\n"
                                     "Content-Type: multipart/mixed; boundary=inner\r\n\r\n"
                                     "--inner\r\nContent-Type: text/plain\r\n\r\nSee attached.\r\n"
                                     "--inner\r\nContent-Type: text/plain; name=h.txt\r\n"
                                     "Content-Transfer-Encoding: base64\r\n\r\n" +
                                     base64Lines(hand[4]) + "--inner--\r\n"),
         false},
        // A text part whose line ends in a date (what the split repair looks
        // for) beside a base64 attachment with no line over 77 characters.
        {"07.repair",
         multipart("Repair", textPart("The session at the table Alcyone, 2010/05/05\r\nwas short.\r\n") +
                                 attachment("hand.txt", base64Lines(hand[5]))),
         false},
        {"08.cut", multipart("Cut", attachment("hands.txt", cut)), true},
        {"09.noboundary", headers("No boundary", "Content-Type: multipart/mixed\r\n\r\n") + hand[9], true},
        {"10.mixed", multipart("Mixed", attachment("a.txt", base64Lines(hand[6])) +
                                            attachment("b.txt", base64Lines(refused(hand[10])))),
         true},
        {"11.duplicate", headers("Again", "Content-Type: text/plain\r\n\r\n") + hand[0], false},
        // A lone "." line in the body (sent as "..") and a hand after it.
        {"12.lonedot", headers("Lone dot", "Content-Type: text/plain\r\n\r\n") + hand[1] + "\r\n.\r\n\r\n" + hand[2],
         false},
        // A tournament summary alone: stored, and the message stays.
        {"13.summary", headers("Summary", "Content-Type: text/plain\r\n\r\n") + summary, true},
    };
    std::vector<std::string> kept;
    Array<int> chosen;
    for (size_t i = 0; i < mailbox.size(); ++i) {
        server.deliver(mailbox[i].name, mailbox[i].text);
        if (mailbox[i].kept)
            kept.push_back(mailbox[i].name);
        chosen.append(static_cast<int>(i));
    }

    const std::string all = importMessages(server, static_cast<int>(mailbox.size()), chosen, true);

    // good 1, lone dot 2, forwarded 1, repair 1, mixed 1.
    EXPECT_EQ(storedHands(), 6) << all;
    EXPECT_EQ(m_db->scalar("SELECT count(*) FROM tourney_holdem_summary"), "1") << all;
    EXPECT_EQ(server.messagesLeft(kept.size()), kept) << all;
    for (const char* said : {
             "Email message kept on the server: its hand was not stored.",
             "Email message kept on the server: no hand was found in it.",
             "Unable to import email part 1 (hands.txt). Reason: its base64 text is cut short or damaged: it does "
             "not decode whole",
             "Email message kept on the server: 1 part of it could not be read.",
             "Unable to read email message \"No boundary\". Reason: Email specifies multipart but does not contain "
             "a boundary string",
             "Email message kept on the server: it could not be read.",
             "Email message kept on the server: 1 of its 2 hands was not stored.",
             "Importing email: Summary\n\t\t- Tournament summary imported.\n\t\t+ Complete (0 hands, 0 errors, 0 "
             "duplicates)\nEmail message kept on the server: its tournament summary was stored, but it held no hand.\n",
             "8 email messages were kept on the server: 3 with hands not stored, 2 that could not all be read, 3 "
             "without a hand.",
             "Import complete. 6 hands in 13 email messages (4 attachments) were imported.",
         })
        EXPECT_NE(all.find(said), std::string::npos) << said << "\n" << all;
    EXPECT_EQ(sectionFilesLeft(), 0u);
    EXPECT_STORED_ROWS_CONSISTENT(m_db->conninfo());
}

// A server that drops the connection, or refuses to remove messages: each
// message that could not be downloaded or removed is an error of the run,
// said with its reason and counted in the closing line.
TEST_F(EmailIntoDatabase, MessagesThatCouldNotBeDownloadedOrRemovedAreErrors)
{
    struct Case
    {
        const char* name;
        // The command at which the server drops the connection; null: none.
        const char* dropAt;
        bool refuseRemovals;
        int stored;
        int errors;
        const char* closing;
    };
    const Case cases[] = {
        {"dropped at the third download", "RETR 3", false, 2, 2,
         "Import complete. 2 hands in 2 email messages were imported. (2 errors, 0 duplicates)"},
        {"dropped at the second removal", "DELE 2", false, 2, 3,
         "Import complete. 2 hands in 2 email messages were imported. (3 errors, 0 duplicates)"},
        {"removals refused", nullptr, true, 4, 4,
         "Import complete. 4 hands in 4 email messages were imported. (4 errors, 0 duplicates)"},
    };
    const std::string file = "NLHE-FR-USD-0.01-0.02-201005.microgrind.txt";
    int next = 0;
    for (const Case& c : cases) {
        pop3test::Mailbox script;
        for (int i = 0; i < 4; ++i) {
            script.messages.push_back(headers("Hand", "Content-Type: text/plain\r\n\r\n") + handOf(file, next++));
            script.listLines.push_back(std::to_string(i + 1) + " " + std::to_string(script.messages.back().size()));
        }
        script.refuseDele = c.refuseRemovals;
        const std::string dropAt = c.dropAt ? c.dropAt : "";
        script.override = [dropAt](pop3test::Peer& peer, const std::string& command) {
            if (command != dropAt)
                return false;
            peer.close();
            return true;
        };
        pop3test::Server server(script);
        const int before = storedHands();
        std::vector<wxString> messages;
        {
            SmartPointer<MailBox> box = new MailBox;
            wxString error;
            ASSERT_TRUE(box->connect("127.0.0.1", server.port(), "hero", "secret", false, error)) << c.name << error;
            ASSERT_TRUE(box->refresh(error)) << c.name << error;
            Array<int> chosen;
            for (int i = 0; i < 4; ++i)
                chosen.append(i);
            ASSERT_EQ(ImportManual::inst()->startImportingEmails(box, chosen, true), wxOK) << c.name;
        }
        ASSERT_TRUE(vltest::waitForManualImport(120000, &messages)) << c.name;
        std::string all;
        int failed = 0;
        for (const wxString& m : messages) {
            all += m.utf8_string() + "\n";
            failed += m.StartsWith("Unable to download email message. Reason: ") ||
                      m.StartsWith("Unable to remove email message. Reason: ");
        }
        EXPECT_EQ(storedHands() - before, c.stored) << c.name << "\n" << all;
        EXPECT_EQ(failed, c.errors) << c.name << "\n" << all;
        EXPECT_EQ(ImportManual::inst()->getErrorCount(), c.errors) << c.name << "\n" << all;
        EXPECT_NE(all.find(c.closing), std::string::npos) << c.name << "\n" << all;
    }
    EXPECT_STORED_ROWS_CONSISTENT(m_db->conninfo());
}
