// The whole import chain on the real hand histories: manual import of every
// PokerStars and Full Tilt file through the registered sites, their parsers,
// the hand model and the hand writer, into a database of the test cluster.
#include "PgSupport.h"
#include "FixtureFiles.h"
#include "FreshSettings.h"
#include "StoredRowsCheck.h"

#include "Database/ConnectionManager.h"
#include "Import/HandHistoryFeeder.h"
#include "Import/ImportManual.h"
#include "Sites/SiteRegistration.h"

#include <wx/filename.h>
#include <wx/utils.h>

#include <atomic>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

namespace {

// The file's text as UTF-8; UTF-16 files (with their byte-order mark) are
// decoded as the feeder decodes them, an odd last byte ignored.
std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    std::string bytes = s.str();
    if (HandHistoryFeederUTF16::isUTF16le(bytes))
        return HandHistoryFeederUTF16::fromUTF16(bytes.substr(2), true, false).utf8_string();
    if (HandHistoryFeederUTF16::isUTF16be(bytes))
        return HandHistoryFeederUTF16::fromUTF16(bytes.substr(2), false, false).utf8_string();
    return bytes;
}

// The hand histories of one site's folders (the .txt files).
// Lines that begin a hand.
int handHeaders(const Array<wxString>& files, const std::string& pattern)
{
    std::regex header("^(\xEF\xBB\xBF)?" + pattern);
    int count = 0;
    for (int i = 0; i < files.getSize(); ++i)
    {
        std::istringstream in(readAll(files.access(i).utf8_string()));
        std::string line;
        while (std::getline(in, line))
            if (std::regex_search(line, header))
                ++count;
    }
    return count;
}

// Waits for the manual import to end (up to 10 minutes); gives the number
// of tournament summaries it reported stored.
int waitForImport()
{
    int summaries = 0;
    for (int waited = 0; waited < 600000; waited += 20)
    {
        Array<wxString> texts;
        Array<ImportManual::status_type_e> kinds;
        ImportManual::inst()->getNextStatusMessages(texts, kinds);
        for (int i = 0; i < texts.getSize(); ++i)
            if (texts.access(i).Contains("Tournament summary imported."))
                ++summaries;
        if (!ImportManual::inst()->isImporting() && !ImportManual::inst()->isRunning())
            return summaries;
        wxMilliSleep(20);
    }
    ADD_FAILURE() << "the import did not end";
    return summaries;
}

// The net result in cents of each player of a .hp expectation file (a
// printed dictionary keyed by player name).
std::map<std::string, long> expectedProfits(const std::string& path)
{
    std::map<std::string, long> profits;
    std::istringstream in(readAll(path));
    std::regex player("^\\{?\\s*u?'((?:[^'\\\\]|\\\\.)*)': \\{");
    std::regex profit("'totalProfit': (-?[0-9]+)");
    std::string line, name;
    std::smatch m;
    while (std::getline(in, line))
    {
        if (std::regex_search(line, m, player))
        {
            // \xNN escapes are Latin-1 characters.
            std::string raw = m[1], decoded;
            for (size_t i = 0; i < raw.size(); ++i)
            {
                if (raw[i] == '\\' && i + 3 < raw.size() && raw[i + 1] == 'x')
                {
                    wxString ch((wxChar)std::stoi(raw.substr(i + 2, 2), nullptr, 16));
                    decoded += ch.utf8_string();
                    i += 3;
                }
                else
                    decoded += raw[i];
            }
            name = decoded;
        }
        else if (std::regex_search(line, m, profit) && !name.empty())
        {
            profits[name] = std::stol(m[1]);
            name.clear();
        }
    }
    return profits;
}

// The hand's rake and its pot (all winnings plus the rake) in cents, summed
// over the players of a .hp expectation file.
std::pair<long, long> expectedRakeAndPot(const std::string& path)
{
    std::istringstream in(readAll(path));
    std::regex rake("'rake': (-?[0-9]+)");
    std::regex winnings("'winnings': (-?[0-9]+)");
    long totalRake = 0, totalWinnings = 0;
    std::string line;
    std::smatch m;
    while (std::getline(in, line))
    {
        if (std::regex_search(line, m, rake))
            totalRake += std::stol(m[1]);
        else if (std::regex_search(line, m, winnings))
            totalWinnings += std::stol(m[1]);
    }
    return {totalRake, totalWinnings + totalRake};
}

class ImportEndToEnd : public FreshSettings
{
protected:
    void SetUp() override
    {
        FreshSettings::SetUp();
        VLTEST_REQUIRE_FIXTURES();
        VLTEST_REQUIRE_PG();
        registerSiteInterfaces();
        m_db = std::make_unique<vltest::PgTestDatabase>();
        m_name = dbtest::addDatabase("EndToEnd", m_db->name());
        ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(m_name, true));
    }
    void TearDown() override
    {
        ImportManual::inst()->stopImport();
        waitForImport();
        m_db.reset();
    }

    std::string scalar(const std::string& sql) { return m_db->scalar(sql); }
    int storedHands()
    {
        return std::stoi(scalar("SELECT (SELECT count(*) FROM holdem_hand_summary) + (SELECT count(*) FROM "
                                "omaha_hand_summary) + (SELECT count(*) FROM tourney_holdem_hand_summary) + (SELECT "
                                "count(*) FROM tourney_omaha_hand_summary)"));
    }

    // Imports the files twice; pattern matches a hand's first line, with the
    // hand number as its first group.
    void importTwice(const std::vector<std::string>& folders, const std::string& pattern);

    std::unique_ptr<vltest::PgTestDatabase> m_db;
    wxString m_name;
};

void ImportEndToEnd::importTwice(const std::vector<std::string>& folders, const std::string& pattern)
{
    Array<wxString> files = vltest::fixtureTextFiles(folders);
    ASSERT_GT(files.getSize(), 0);
    int headers = handHeaders(files, pattern);

    ASSERT_EQ(ImportManual::inst()->startImportingFiles(files, false), wxOK);
    const int summaries = waitForImport();
    int imported = ImportManual::inst()->getCurrentHands();
    int errors = ImportManual::inst()->getErrorCount();
    int duplicates = ImportManual::inst()->getDuplicateCount();
    // What was reported imported is what is stored, and no hand is stored
    // twice. (The error count holds file-level errors too.)
    EXPECT_EQ(storedHands(), imported);
    EXPECT_GT(imported, headers * 8 / 10) << "headers " << headers << ", errors " << errors;
    EXPECT_LE(imported + duplicates, headers) << "errors " << errors << ", duplicates " << duplicates;
    EXPECT_EQ(scalar("SELECT count(*) FROM holdem_hand_summary h WHERE NOT EXISTS (SELECT 1 FROM "
                     "holdem_hand_player_statistics s WHERE s.id_hand = h.id_hand)"),
              "0");
    // Sessions for the cash hands, tournaments for the tournament hands.
    EXPECT_NE(scalar("SELECT count(*) FROM holdem_table_session_summary"), "0");
    EXPECT_NE(scalar("SELECT count(*) FROM tourney_holdem_hand_summary"), "0");
    EXPECT_NE(scalar("SELECT count(*) FROM tourney_holdem_summary"), "0");
    EXPECT_EQ(scalar("SELECT count(*) FROM tourney_holdem_hand_summary h WHERE NOT EXISTS (SELECT 1 FROM "
                     "tourney_holdem_summary t WHERE t.id_tourney = h.id_tourney)"),
              "0");
    EXPECT_EQ(scalar("SELECT count(*) FROM holdem_hand_player_statistics s WHERE NOT EXISTS (SELECT 1 FROM "
                     "holdem_table_session_summary t WHERE t.id_session = s.id_session)"),
              "0");

    // The stored net results match the expectations of the sample files.
    int checked = 0, potsChecked = 0;
    for (int i = 0; i < files.getSize(); ++i)
    {
        std::string path = files.access(i).utf8_string();
        if (!wxFileExists(files.access(i) + ".hp"))
            continue;
        std::map<std::string, long> profits = expectedProfits(path + ".hp");
        std::smatch m;
        std::string text = readAll(path);
        if (!std::regex_search(text, m, std::regex(pattern)))
            continue;
        std::string handNo = m[1];
        // The stored rake and pot of the sample cash hand.
        auto [rakeCents, potCents] = expectedRakeAndPot(path + ".hp");
        for (const char* family : {"holdem_", "omaha_"}) // tournament chips carry no rake
        {
            std::string stored = scalar(std::string("SELECT round(amt_rake * 100) || ' ' || round(amt_pot * 100) FROM ") +
                                        family + "hand_summary WHERE hand_no = " + handNo);
            if (stored.empty())
                continue;
            EXPECT_EQ(stored, std::to_string(rakeCents) + " " + std::to_string(potCents)) << path;
            ++potsChecked;
        }
        for (const auto& [name, cents] : profits)
        {
            std::string quoted = name;
            for (size_t p = quoted.find('\''); p != std::string::npos; p = quoted.find('\'', p + 2))
                quoted.insert(p, "'");
            std::string won;
            for (const char* family : {"holdem_", "omaha_"})
            {
                won = scalar(std::string("SELECT round(s.amt_won * 100) FROM ") + family +
                             "hand_player_statistics s JOIN " + family +
                             "hand_summary h USING (id_hand) JOIN player p ON p.id_player = s.id_player_real WHERE "
                             "h.hand_no = " + handNo + " AND p.player_name = '" + quoted + "'");
                if (!won.empty())
                    break;
            }
            if (won.empty())
                continue; // the hand was refused by the parser
            EXPECT_EQ(std::stol(won), cents) << path << " " << name;
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
    EXPECT_GT(potsChecked, 0);

    // A second import adds nothing: every hand, and every summary stored
    // the first time, is a duplicate.
    ASSERT_EQ(ImportManual::inst()->startImportingFiles(files, false), wxOK);
    EXPECT_EQ(waitForImport(), 0);
    EXPECT_EQ(storedHands(), imported);
    EXPECT_EQ(ImportManual::inst()->getCurrentHands(), 0);
    EXPECT_EQ(ImportManual::inst()->getDuplicateCount(), imported + duplicates + summaries);
}

TEST_F(ImportEndToEnd, PokerStarsFilesAreStoredOnceWithTheirResults)
{
    importTwice({"cash/Stars", "tour/Stars"}, "PokerStars (?:Hand|Game|Zoom Hand) #([0-9]+):");
}

// A second import of files whose every hand is stored changes no row:
// another connection that checks the whole database again and again while
// it runs finds every session equal to its hands each time, and no session,
// player, tournament result, hand player or cache row is written again
// (each row keeps the version the first import wrote).
TEST_F(ImportEndToEnd, AReimportOfStoredHandsChangesNoRow)
{
    Array<wxString> files = vltest::fixtureTextFiles({"cash/Stars", "tour/Stars"});
    ASSERT_GT(files.getSize(), 0);
    ASSERT_EQ(ImportManual::inst()->startImportingFiles(files, false), wxOK);
    const int summaries = waitForImport();
    const int imported = ImportManual::inst()->getCurrentHands();
    const int duplicates = ImportManual::inst()->getDuplicateCount();
    // Files that hold no hand are refused again the second time.
    const int errors = ImportManual::inst()->getErrorCount();
    ASSERT_GT(imported, 500);
    EXPECT_STORED_ROWS_CONSISTENT(m_db->conninfo());
    std::string versions = "SELECT concat_ws(' ', 'rows'";
    for (const char* table : {"holdem_table_session_summary", "omaha_table_session_summary", "player",
                              "tourney_holdem_results", "holdem_hand_player_statistics",
                              "holdem_cache", "tourney_holdem_cache"})
        if (scalar(std::string("SELECT to_regclass('") + table + "') IS NOT NULL") == "t")
            versions += std::string(", '") + table + "', (SELECT count(*) || ':' || md5(string_agg(ctid::text || "
                        "xmin::text, ',' ORDER BY ctid)) FROM " + table + ")";
    versions += ")";
    const std::string before = scalar(versions);

    std::atomic<bool> running{true};
    std::atomic<int> checks{0};
    std::vector<std::string> problems;
    std::thread checker([&] {
        while (running && problems.empty()) {
            problems = vltest::storedRowsProblems(m_db->conninfo());
            ++checks;
        }
    });
    ASSERT_EQ(ImportManual::inst()->startImportingFiles(files, false), wxOK);
    waitForImport();
    running = false;
    checker.join();
    EXPECT_TRUE(problems.empty()) << "after " << checks << " checks:\n" << vltest::joinProblems(problems);
    EXPECT_GE(checks, 2);
    EXPECT_EQ(ImportManual::inst()->getCurrentHands(), 0);
    EXPECT_EQ(ImportManual::inst()->getErrorCount(), errors);
    EXPECT_EQ(ImportManual::inst()->getDuplicateCount(), imported + duplicates + summaries);
    EXPECT_EQ(scalar(versions), before);
    EXPECT_STORED_ROWS_CONSISTENT(m_db->conninfo());
}

TEST_F(ImportEndToEnd, FullTiltFilesAreStoredOnceWithTheirResults)
{
    importTwice({"cash/FTP", "tour/FTP"}, "Full ?Tilt ?Poker (?:Game|Hand) #([0-9]+):");
}

} // namespace
