// The manual import parses the next files on a worker while it stores the
// ones before: what a file holds is still told, counted, checked for
// duplicates and moved away in the order of the files, and a stop drops
// what was parsed ahead without storing or moving any of it.
#include "FixtureImport.h"
#include "FixtureHands.h"
#include "ManualImportRun.h"
#include "PgSupport.h"
#include "StoredRowsCheck.h"

#include "Database/ConnectionManager.h"
#include "Foundation/NumberUtil.h"
#include "Import/HandHistoryFeeder.h"
#include "Import/ImportManual.h"
#include "Import/ImportOptions.h"
#include "Import/ImportParseAhead.h"

#include <wx/filename.h>

#include <algorithm>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// 69 cash hands of one table.
const char* const kSource = "/handhistories/cash/Stars/Flop/NLHE-6max-EUR-0.05-0.10-200911.txt";
const int kHands = 69;
const char* const kHeader = "PokerStars Game #";

// The text with every hand number led by tag: each copy holds hands of its own.
std::string renumbered(const std::string& text, const std::string& tag)
{
    std::string out;
    const std::string header = kHeader;
    size_t from = 0;
    for (size_t at; (at = text.find(header, from)) != std::string::npos; from = at + header.size()) {
        out += text.substr(from, at - from) + header + tag;
    }
    return out + text.substr(from);
}

// The text with its second hand cut off after its seats: that hand is
// refused, the others are stored.
std::string secondHandCut(const std::string& text)
{
    const size_t second = text.find(kHeader, text.find(kHeader) + 1);
    const size_t third = text.find(kHeader, second + 1);
    const size_t cards = text.find("*** HOLE CARDS ***", second);
    return text.substr(0, cards) + "\r\n\r\n" + text.substr(third);
}

class ParseAhead : public FixtureImport
{
protected:
    void SetUp() override
    {
        FixtureImport::SetUp();
        if (IsSkipped())
            return;
        m_source = vltest::readFile(vltest::fixturesDir() + kSource);
        ASSERT_EQ(vltest::recordLines(m_source, kHeader).size(), size_t(kHands));
        m_database = dbtest::addDatabase("ParseAhead", m_db.name());
        ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(m_database, true));
    }
    void TearDown() override
    {
        FixtureImport::TearDown();
        g_setupWizardRunning = false;
    }

    // Files the import finishes are moved into a folder of their own (as
    // while the setup wizard runs); its path, empty when it cannot be made.
    std::string moveFinishedFiles()
    {
        const std::string done = m_dir.file("done");
        if (!wxFileName::Mkdir(wxString::FromUTF8(done)))
            return std::string();
        ImportOptions::moveProcessedFiles(true);
        ImportOptions::moveProcessedFilesDirectory(wxString::FromUTF8(done));
        ImportOptions::moveProcessedFilesBySite(false);
        ImportOptions::moveProcessedFilesByDate(false);
        g_setupWizardRunning = true;
        return done;
    }
    std::string put(const std::string& name, const std::string& text)
    {
        const std::string path = m_dir.file(name);
        vltest::writeFile(path, text);
        return path;
    }
    // Imports the files in their order; the run's messages by file.
    std::map<std::string, vltest::FileOutcome> import(const std::vector<std::string>& paths,
                                                      std::vector<wxString>& messages)
    {
        Array<wxString> list;
        for (const std::string& path : paths)
            list.append(wxString::FromUTF8(path));
        EXPECT_EQ(ImportManual::inst()->startImportingFiles(list, false), wxOK);
        EXPECT_TRUE(vltest::waitForManualImport(120000, &messages));
        return vltest::outcomesByFile(messages);
    }
    int storedWithTag(const std::string& tag)
    {
        return std::stoi(m_db.scalar("SELECT count(*) FROM holdem_hand_summary WHERE hand_no::text LIKE '" + tag +
                                     "%'"));
    }

    vltest::TempDir m_dir;
    vltest::PgTestDatabase m_db;
    wxString m_database;
    std::string m_source;
};

// What the database holds of every hand, in the order of their numbers: its
// winner's hand and each player's final hand and winnings (the hand's
// analysis) and the sessions its players' rows belong to, by their counts.
const char* const kHandsAsStored =
    "SELECT string_agg(concat_ws('|', h.hand_no, h.id_win_hand, h.amt_pot, h.amt_rake, (SELECT string_agg(concat_ws("
    "'/', p.id_final_hand, p.amt_won, s.cnt_hands, s.amt_won), ',' ORDER BY p.amt_won, "
    "p.id_final_hand, s.cnt_hands) FROM holdem_hand_player_statistics p LEFT JOIN holdem_table_session_summary s ON "
    "s.id_session = p.id_session WHERE p.id_hand = h.id_hand)), E'\\n' ORDER BY h.hand_no) FROM holdem_hand_summary h";

// A text's lines.
std::vector<std::string> rowsOf(const std::string& text)
{
    std::vector<std::string> rows;
    std::istringstream in(text);
    for (std::string row; std::getline(in, row);)
        rows.push_back(row);
    return rows;
}

} // namespace

// A hand in two files, and every hand twice in one file: stored once, and
// the copy in the later file (or later in the file) is the duplicate.
TEST_F(ParseAhead, DuplicatesAreCountedInTheFileThatHoldsTheLaterCopy)
{
    const std::string first = renumbered(m_source, "11");
    const std::string second = renumbered(m_source, "12");
    const std::vector<std::string> files = {put("a.txt", first), put("b.txt", first),
                                            put("c.txt", second + "\r\n\r\n" + second)};
    std::vector<wxString> messages;
    std::map<std::string, vltest::FileOutcome> outcome = import(files, messages);

    const int expected[][2] = {{kHands, 0}, {0, kHands}, {kHands, kHands}};
    for (size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(outcome[files[i]].hands, expected[i][0]) << files[i];
        EXPECT_EQ(outcome[files[i]].duplicates, expected[i][1]) << files[i];
        EXPECT_EQ(outcome[files[i]].errors, 0) << files[i];
    }
    EXPECT_EQ(ImportManual::inst()->getDuplicateCount(), 2 * kHands);
    EXPECT_EQ(storedWithTag("11"), kHands);
    EXPECT_EQ(storedWithTag("12"), kHands);
}

// A file's refused hand is told between that file's name and its closing
// line, and counted with it, although its parsing ran ahead of the files
// before it being stored.
TEST_F(ParseAhead, AProblemIsToldWithTheFileThatHoldsIt)
{
    const std::vector<std::string> files = {put("a.txt", renumbered(m_source, "13")),
                                            put("b.txt", secondHandCut(renumbered(m_source, "14"))),
                                            put("c.txt", renumbered(m_source, "15"))};
    std::vector<wxString> messages;
    std::map<std::string, vltest::FileOutcome> outcome = import(files, messages);

    for (const std::string& clean : {files[0], files[2]}) {
        EXPECT_EQ(outcome[clean].hands, kHands) << clean;
        EXPECT_TRUE(outcome[clean].problems.empty()) << clean << ": " << outcome[clean].problems.front();
    }
    const vltest::FileOutcome& cut = outcome[files[1]];
    EXPECT_EQ(cut.hands, kHands - 1);
    EXPECT_EQ(cut.errors + cut.notStored, 1);
    EXPECT_EQ(cut.problems.size(), size_t(1));
    EXPECT_EQ(storedWithTag("14"), kHands - 1);
}

// Stopped while later files were parsed ahead: only the files the import
// finished are moved away, the others stay where they are, and no hand of
// a file it never began is stored, then or later.
TEST_F(ParseAhead, AStopLeavesTheFilesItDidNotFinishInPlace)
{
    const std::string done = moveFinishedFiles();
    ASSERT_FALSE(done.empty());

    std::vector<std::string> files;
    Array<wxString> list;
    // Enough files that the import cannot finish them all in the moment
    // between the first one's closing line and the stop, on a busy machine.
    const int kFiles = 36;
    for (int i = 0; i < kFiles; ++i) {
        files.push_back(put("f" + std::to_string(20 + i) + ".txt", renumbered(m_source, std::to_string(20 + i))));
        // Written long ago: a moved file does not stay behind for its client.
        wxDateTime old = wxDateTime::Now() - wxTimeSpan::Hours(1);
        wxFileName(wxString::FromUTF8(files.back())).SetTimes(&old, &old, nullptr);
        list.append(wxString::FromUTF8(files.back()));
    }
    ImportManual* im = ImportManual::inst();
    ASSERT_EQ(im->startImportingFiles(list, false), wxOK);
    std::vector<wxString> messages;
    for (int waited = 0; waited < 60000; waited += 2) {
        Array<wxString> texts;
        Array<ImportManual::status_type_e> kinds;
        im->getNextStatusMessages(texts, kinds);
        bool complete = false;
        for (int i = 0; i < texts.getSize(); ++i) {
            messages.push_back(texts.access(i));
            complete = complete || texts.access(i).Contains("+ Complete");
        }
        if (complete)
            break;
        wxMilliSleep(2);
    }
    im->stopImport();
    ASSERT_TRUE(vltest::waitForManualImport(60000, &messages));
    const int stored = std::stoi(m_db.scalar(vltest::storedHandsQuery()));
    std::map<std::string, vltest::FileOutcome> outcome = vltest::outcomesByFile(messages);
    // What the stop still stored is counted too, in the run's total and in
    // its last message.
    EXPECT_EQ(im->getCurrentHands(), stored);
    const wxString total = "Import interrupted. " + vlxCountText(stored, "hand", "hands");
    EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [&](const wxString& m) { return m.StartsWith(total); }))
        << total;

    int finished = 0;
    for (int i = 0; i < kFiles; ++i) {
        const std::string& path = files[i];
        const std::string name = path.substr(path.find_last_of('/') + 1);
        const std::string tag = std::to_string(20 + i);
        const bool moved = wxFileExists(wxString::FromUTF8(done + "/" + name));
        const bool inPlace = wxFileExists(wxString::FromUTF8(path));
        const bool begun = outcome.count(path) > 0;
        EXPECT_NE(moved, inPlace) << name;
        if (begun && outcome[path].hands == kHands) {
            ++finished;
            EXPECT_TRUE(moved) << name;
        }
        // A file goes away only once all of it is stored (a stop while its
        // last batch is written still stores that batch).
        if (moved) {
            EXPECT_EQ(storedWithTag(tag), kHands) << name;
        }
        if (!begun) {
            EXPECT_FALSE(moved) << name;
            EXPECT_EQ(storedWithTag(tag), 0) << name;
        }
    }
    EXPECT_GE(finished, 1);
    EXPECT_LT(finished, kFiles) << "the stop came too late to find anything";
    wxMilliSleep(300);
    EXPECT_EQ(std::stoi(m_db.scalar(vltest::storedHandsQuery())), stored);
}

// A batch holds more hands than one of these files: the files' hands share
// batches. A hand the server refuses in a batch of two files' hands is told
// with the file that holds it, before that file's closing line, and each
// closing line counts its own file's hands only.
TEST_F(ParseAhead, AHandRefusedInABatchOfTwoFilesIsToldWithItsOwnFile)
{
    const std::string first = renumbered(m_source, "41"), second = renumbered(m_source, "42");
    // The last hand of the first file and the first of the second.
    const auto numbers = [](const std::string& text) {
        std::vector<std::string> found;
        const std::regex number(std::string(kHeader) + "([0-9]+)");
        for (std::sregex_iterator it(text.begin(), text.end(), number), end; it != end; ++it)
            found.push_back((*it)[1]);
        return found;
    };
    const std::string last = numbers(first).back(), next = numbers(second).front();
    m_db.exec("ALTER TABLE holdem_hand_summary ADD CONSTRAINT refused_here CHECK (hand_no NOT IN (" + last + ", " +
              next + "))");
    const std::vector<std::string> files = {put("a.txt", first), put("b.txt", second)};
    std::vector<wxString> messages;
    std::map<std::string, vltest::FileOutcome> outcome = import(files, messages);

    const std::string refused[] = {last, next};
    for (size_t i = 0; i < files.size(); ++i) {
        const vltest::FileOutcome& file = outcome[files[i]];
        EXPECT_EQ(file.hands, kHands - 1) << files[i];
        EXPECT_EQ(file.errors, 1) << files[i];
        ASSERT_EQ(file.problems.size(), size_t(1)) << files[i];
        EXPECT_NE(file.problems[0].find("Hand #" + refused[i]), std::string::npos) << file.problems[0];
    }
    EXPECT_EQ(storedWithTag("41") + storedWithTag("42"), 2 * (kHands - 1));
    m_db.exec("ALTER TABLE holdem_hand_summary DROP CONSTRAINT refused_here");
    EXPECT_STORED_ROWS_CONSISTENT(m_db.conninfo());
}

// Many files of a few hands each, more than the worker may be ahead: each
// file's hands, its duplicate of an earlier file's hand and its refused hand
// are counted with it, every hand is stored once, and every file is moved
// away once all of it is stored.
TEST_F(ParseAhead, ManySmallFilesAreEachCountedAndFinished)
{
    const std::string done = moveFinishedFiles();
    ASSERT_FALSE(done.empty());

    // The first three hands of a text.
    const auto firstThree = [](const std::string& text) {
        size_t end = 0;
        for (int i = 0; i < 3; ++i)
            end = text.find(kHeader, end + 1);
        return text.substr(0, end);
    };
    const int count = 3 * ImportParseAhead::kFilesAhead;
    std::vector<std::string> files;
    for (int i = 0; i < count; ++i) {
        std::string text = firstThree(renumbered(m_source, std::to_string(500 + i)));
        if (i == count / 2)
            text = secondHandCut(text + firstThree(renumbered(m_source, "500")));
        files.push_back(put("s" + std::to_string(i) + ".txt", text));
        wxDateTime old = wxDateTime::Now() - wxTimeSpan::Hours(1);
        wxFileName(wxString::FromUTF8(files.back())).SetTimes(&old, &old, nullptr);
    }
    std::vector<wxString> messages;
    std::map<std::string, vltest::FileOutcome> outcome = import(files, messages);

    for (int i = 0; i < count; ++i) {
        const vltest::FileOutcome& file = outcome[files[i]];
        const bool odd = i == count / 2;
        // The odd file: its own three hands but the second, cut off, then
        // the first file's three hands again.
        EXPECT_EQ(file.hands, odd ? 2 : 3) << files[i];
        EXPECT_EQ(file.errors + file.notStored, odd ? 1 : 0) << files[i];
        EXPECT_EQ(file.duplicates, odd ? 3 : 0) << files[i];
        const std::string name = files[i].substr(files[i].find_last_of('/') + 1);
        EXPECT_TRUE(wxFileExists(wxString::FromUTF8(done + "/" + name))) << name;
    }
    EXPECT_EQ(std::stoi(m_db.scalar(vltest::storedHandsQuery())), 3 * count - 1);
    EXPECT_EQ(ImportManual::inst()->getDuplicateCount(), 3);
    EXPECT_STORED_ROWS_CONSISTENT(m_db.conninfo());
}

// A folder of files stored before and new files, and files that hold both
// (stored hands first, or new ones first): every stored hand comes back as
// a duplicate of its own file, every new one is stored, the run's counts
// add up, and the database then holds what one import of the same files
// into an empty database holds: the new hands read while the writer found
// the hands before them stored (their analysis left to the writer) are
// analysed as the others.
TEST_F(ParseAhead, StoredAndNewFilesInOneRunAreStoredAsAFreshImportStoresThem)
{
    const std::vector<std::string> seen = {renumbered(m_source, "61"), renumbered(m_source, "63")};
    const std::string unseen = renumbered(m_source, "62");
    // The first 30 hands of a text, and the others.
    const auto cut = [](const std::string& text, bool head) {
        size_t at = 0;
        for (int i = 0; i < 30; ++i)
            at = text.find(kHeader, at + 1);
        return head ? text.substr(0, at) : text.substr(at);
    };
    const std::string storedFirst = cut(seen[1], true) + cut(renumbered(m_source, "64"), false);
    const std::string newFirst = cut(renumbered(m_source, "65"), true) + cut(seen[0], false);
    std::vector<wxString> messages;
    import({put("seen1.txt", seen[0]), put("seen2.txt", seen[1])}, messages);
    ASSERT_EQ(ImportManual::inst()->getCurrentHands(), 2 * kHands);

    const std::vector<std::string> files = {put("a.txt", seen[0]), put("b.txt", unseen), put("c.txt", seen[1]),
                                            put("d.txt", storedFirst), put("e.txt", newFirst)};
    messages.clear();
    std::map<std::string, vltest::FileOutcome> outcome = import(files, messages);
    // Each file's hands stored and duplicates.
    const int expected[][2] = {{0, kHands}, {kHands, 0}, {0, kHands}, {kHands - 30, 30}, {30, kHands - 30}};
    for (size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(outcome[files[i]].hands, expected[i][0]) << files[i];
        EXPECT_EQ(outcome[files[i]].duplicates, expected[i][1]) << files[i];
        EXPECT_EQ(outcome[files[i]].errors + outcome[files[i]].notStored, 0) << files[i];
    }
    EXPECT_EQ(ImportManual::inst()->getCurrentHands(), 2 * kHands);
    EXPECT_EQ(ImportManual::inst()->getDuplicateCount(), 3 * kHands);
    EXPECT_EQ(ImportManual::inst()->getErrorCount(), 0);
    EXPECT_EQ(std::stoi(m_db.scalar(vltest::storedHandsQuery())), 4 * kHands);
    EXPECT_STORED_ROWS_CONSISTENT(m_db.conninfo());
    const std::vector<std::string> mixed = rowsOf(m_db.scalar(kHandsAsStored));

    vltest::PgTestDatabase clean;
    const wxString cleanName = dbtest::addDatabase("ParseAheadClean", clean.name());
    ASSERT_TRUE(ConnectionManager::inst()->setActiveDatabase(cleanName, true));
    messages.clear();
    import(files, messages);
    EXPECT_EQ(ImportManual::inst()->getCurrentHands(), 4 * kHands);
    const std::vector<std::string> fresh = rowsOf(clean.scalar(kHandsAsStored));
    ASSERT_EQ(fresh.size(), mixed.size());
    for (size_t i = 0; i < mixed.size(); ++i)
        ASSERT_EQ(mixed[i], fresh[i]) << "hand row " << i;
    ConnectionManager::inst()->clearConnections(true);
}
