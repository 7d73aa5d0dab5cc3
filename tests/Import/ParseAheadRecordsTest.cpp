// The records of a run parsed ahead reach the import thread in the order of
// the files, every hand analysed, whatever the pace at which that thread
// takes them. Hands are analysed by the analyst or by a thread that would
// otherwise wait for it, and the records with nothing to analyse that come
// between hands (a file's opening and end, a refused hand's problems) pass
// on with the hands around them.
#include "FixtureHands.h"
#include "TestSupport.h"

#include "Foundation/Options.h"
#include "Import/HandHistoryFeeder.h"
#include "Import/ImportOptions.h"
#include "Import/ImportParseAhead.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <chrono>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace vltest;

namespace {

const char* const kRecordsSource = "/handhistories/cash/Stars/Flop/NLHE-6max-EUR-0.05-0.10-200911.txt";

// The hands of the text, each from its header to the next one's.
std::vector<std::string> handTexts(const std::string& text)
{
    std::vector<std::string> hands;
    const std::string header = "PokerStars Game #";
    for (size_t at = text.find(header); at != std::string::npos;) {
        const size_t next = text.find(header, at + 1);
        hands.push_back(text.substr(at, next == std::string::npos ? std::string::npos : next - at));
        at = next;
    }
    return hands;
}

std::string handNumberOf(const std::string& hand)
{
    std::smatch m;
    return std::regex_search(hand, m, std::regex("Game #(\\d+)")) ? m[1].str() : std::string();
}

struct FileSeen
{
    std::string path;
    std::vector<std::string> hands;
    int problems = 0;
    bool ended = false;
};

// How the import thread takes the records: how long it waits for one, and
// how long it works on every nth.
struct Pace
{
    int waitMs;
    int pauseEvery;
    int pauseMicroseconds;
};

} // namespace

TEST(ParseAheadRecords, ShortFilesReachTheImportThreadInOrderWithEveryHandAnalysed)
{
    VLTEST_REQUIRE_FIXTURES();
    useShippedSites();
    const std::vector<std::string> hands = handTexts(readFile(fixturesDir() + kRecordsSource));
    ASSERT_GT(hands.size(), 60u);

    // A file per hand; every third one also holds a copy of the next hand
    // cut off after its seats, which is refused.
    TempDir dir;
    Array<wxString> files;
    std::vector<FileSeen> expected;
    for (size_t i = 0; i + 1 < hands.size(); ++i) {
        FileSeen file;
        file.path = dir.file("hand" + std::to_string(i) + ".txt");
        file.hands.push_back(handNumberOf(hands[i]));
        std::string text = hands[i];
        if (i % 3 == 0) {
            const std::string& next = hands[i + 1];
            text += next.substr(0, next.find("*** HOLE CARDS ***")) + "\r\n\r\n";
            file.problems = 1;
        }
        writeFile(file.path, text);
        files.append(wxString::FromUTF8(file.path));
        expected.push_back(file);
    }

    const Pace paces[] = {{2, 0, 0}, {0, 1, 200}, {2, 7, 3000}, {1, 2, 50}};
    for (const Pace& pace : paces) {
        SCOPED_TRACE("wait " + std::to_string(pace.waitMs) + " ms, a pause of " +
                     std::to_string(pace.pauseMicroseconds) + " us every " + std::to_string(pace.pauseEvery));
        std::vector<FileSeen> seen;
        bool done = false;
        {
            ImportParseAhead ahead(files);
            ASSERT_TRUE(ahead.start());
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            int taken = 0;
            while (!done && std::chrono::steady_clock::now() < deadline) {
                std::unique_ptr<ImportParsedStep> step = ahead.next(pace.waitMs);
                if (!step)
                    continue;
                if (pace.pauseEvery > 0 && ++taken % pace.pauseEvery == 0)
                    std::this_thread::sleep_for(std::chrono::microseconds(pace.pauseMicroseconds));
                switch (step->kind) {
                case ImportParsedStep::fileOpened:
                    seen.push_back(FileSeen{step->path.utf8_string(), {}, 0, false});
                    EXPECT_EQ(step->file.kind, ImportOpenedFile::ready) << step->path;
                    if (step->file.feeder.isNull())
                        ahead.fileDone();
                    else
                        ImportParseAhead::keepFile(step->file.feeder);
                    break;
                case ImportParsedStep::line:
                    ASSERT_FALSE(seen.empty());
                    if (step->hand) {
                        EXPECT_FALSE(step->hand->hand.analysis_pending) << step->hand->hand.hand_no;
                        seen.back().hands.push_back(step->hand->hand.hand_no.utf8_string());
                    }
                    seen.back().problems += step->problems.empty() ? 0 : 1;
                    ahead.giveBack(std::move(step));
                    break;
                case ImportParsedStep::fileEnded:
                    ASSERT_FALSE(seen.empty());
                    seen.back().ended = true;
                    ahead.fileDone();
                    break;
                case ImportParsedStep::allDone:
                    done = true;
                    break;
                case ImportParsedStep::fatal:
                    FAIL() << step->text;
                }
            }
        }
        ASSERT_TRUE(done) << "the run did not end within a minute, after " << seen.size() << " files";
        ASSERT_EQ(seen.size(), expected.size());
        for (size_t i = 0; i < seen.size(); ++i) {
            EXPECT_EQ(seen[i].path, expected[i].path);
            EXPECT_EQ(seen[i].hands, expected[i].hands) << seen[i].path;
            EXPECT_EQ(seen[i].problems, expected[i].problems) << seen[i].path;
            EXPECT_TRUE(seen[i].ended) << seen[i].path;
        }
    }
}

namespace {

// What a record tells the import thread, as one text: the run's records
// compare as a list of these. A hand is told by what the writer reads of it
// and of the tournament it came with, so a hand read with another model
// state than a plain run's shows.
std::string recordText(const ImportParsedStep& step)
{
    std::ostringstream out;
    out << "kind " << step.kind << " path " << step.path.utf8_string() << " failed " << step.failed << " text "
        << step.text.utf8_string() << " progress " << step.progress.utf8_string() << " bytes " << step.bytes
        << " site " << step.site.utf8_string();
    if (step.kind == ImportParsedStep::fileOpened)
        out << " opened " << step.file.kind << " " << step.file.reason.utf8_string() << " " << step.file.size;
    for (const ImportManual::said& said : step.said)
        out << " said " << said.kind << " " << said.text.utf8_string();
    for (const ParserProblems::problem& problem : step.problems)
        out << " problem " << problem.warning << " " << problem.text.utf8_string();
    for (const wxString& skipped : step.skipped)
        out << " skipped " << skipped.utf8_string();
    if (!step.hand)
        return out.str();
    const HandHistoryDatabase::hand_info& h = step.hand->hand;
    out << " hand " << h.hand_no.utf8_string() << " summary " << step.hand->summary << " tourney "
        << h.tourney_no.utf8_string() << " buyin " << h.buyin_text.utf8_string() << " currency "
        << h.tourney_currency.utf8_string() << " game " << h.game.utf8_string() << " table "
        << h.table_name.utf8_string() << " " << h.table_type.utf8_string() << " limit " << h.limit.utf8_string()
        << " pot " << h.pot << " rake " << h.rake << " raiser " << h.preflop_raiser.utf8_string() << " winning "
        << h.winning_hand.utf8_string() << " text " << h.raw_text.length() << " " << step.hand->text.length();
    for (int i = 0; i < h.players.getSize(); ++i) {
        const HandHistoryDatabase::player_info& p = h.players.access(i);
        out << " player " << p.name.utf8_string() << " " << p.seat << " " << p.chips << " " << p.won << " "
            << p.card1.utf8_string() << p.card2.utf8_string() << " " << p.preflop_rounds.getSize()
            << p.flop_rounds.getSize() << p.turn_rounds.getSize() << p.river_rounds.getSize();
    }
    const HandHistoryDatabase::tourney_summary_info& t = step.hand->tourney;
    out << " places of " << t.tourney_no.utf8_string() << " " << t.player_count << " last "
        << t.hero_last_hand.utf8_string() << " ended " << t.ended;
    for (int i = 0; i < t.places.getSize(); ++i) {
        const HandHistoryDatabase::tourney_place_info& p = t.places.access(i);
        out << " place " << p.name.utf8_string() << " " << p.place << " " << p.rebuy_count << " " << p.rebuy_amount
            << " " << p.addon_count << " " << p.addon_amount << " " << p.tracked_chips;
    }
    return out.str();
}

// Every record of a run over the files, as the import thread takes them.
std::vector<std::string> recordsOfRun(const Array<wxString>& files, int parsers)
{
    std::vector<std::string> records;
    ImportParseAhead ahead(files, parsers);
    // As in a re-import: the writer finds the hands stored.
    ahead.leaveAnalysis(true);
    EXPECT_TRUE(ahead.start());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        std::unique_ptr<ImportParsedStep> step = ahead.next(2);
        if (!step)
            continue;
        records.push_back(recordText(*step));
        if (step->kind == ImportParsedStep::fileOpened) {
            if (step->file.feeder.isNull())
                ahead.fileDone();
            else
                ImportParseAhead::keepFile(step->file.feeder);
        } else if (step->kind == ImportParsedStep::fileEnded) {
            ahead.fileDone();
        } else if (step->kind == ImportParsedStep::line) {
            ahead.giveBack(std::move(step));
        } else {
            return records;
        }
    }
    ADD_FAILURE() << "the run did not end within a minute";
    return records;
}

// The hands of a text from the first whose header begins with header.
std::vector<std::string> handsOf(const std::string& text, const std::string& header)
{
    std::vector<std::string> hands;
    for (size_t at = text.find(header); at != std::string::npos;) {
        const size_t next = text.find(header, at + 1);
        hands.push_back(text.substr(at, next == std::string::npos ? std::string::npos : next - at));
        at = next;
    }
    return hands;
}

std::string joined(const std::vector<std::string>& hands, size_t from, size_t to)
{
    std::string text;
    for (size_t i = from; i < to && i < hands.size(); ++i)
        text += hands[i];
    return text;
}

} // namespace

// Files read on parser threads, each with a model of its own, give the
// records of one model reading every file in its order: cash files around a
// tournament split over two files (whose second file, and the files after
// it, a new model would read otherwise: its players' rebuys, when they are
// tracked, and its buy-in, which the model keeps for the hands after it),
// with files of no hands, a missing one and another site's between them.
TEST(ParseAheadRecords, FilesReadOnParserThreadsGiveTheRecordsOfOneModelReadingThemInOrder)
{
    VLTEST_REQUIRE_FIXTURES();
    useShippedSites();
    const std::vector<std::string> cash = handsOf(readFile(fixturesDir() + kRecordsSource), "PokerStars Game #");
    const std::vector<std::string> tourney =
        handsOf(readFile(fixturesDir() + "/handhistories/tour/Stars/Flop/NLHE-USD-MTT-5r-200710.txt"),
                "PokerStars Game #");
    ASSERT_GT(cash.size(), 60u);
    ASSERT_GT(tourney.size(), 300u);
    // The tournament's second file begins after the hero's first rebuy.
    size_t split = 0;
    while (split < tourney.size() && tourney[split].find(" re-buys ") == std::string::npos)
        ++split;
    ASSERT_LT(split + 20, tourney.size());
    ++split;

    TempDir dir;
    const std::vector<std::pair<std::string, std::string>> layout = {
        {"cash1.txt", joined(cash, 0, 30)},
        {"tourney1.txt", joined(tourney, 0, split)},
        {"cash2.txt", joined(cash, 30, 32)},
        {"tourney2.txt", joined(tourney, split, tourney.size())},
        {"cash3.txt", joined(cash, 32, 50)},
        {"empty.txt", ""},
        {"missing.txt", std::string()},
        {"other-site.txt", readFile(fixturesDir() + "/handhistories/cash/FTP/Flop/PLO-6max-USD-0.01-0.02.201003.txt")},
        {"cash4.txt", joined(cash, 50, cash.size())},
        {"notes.txt", "Nothing a site reads.\n"},
    };
    Array<wxString> files;
    for (const auto& file : layout) {
        const std::string path = dir.file(file.first);
        if (file.first != "missing.txt")
            writeFile(path, file.second);
        files.append(wxString::FromUTF8(path));
    }
    // Cash files only: each is read apart, with a new model.
    Array<wxString> cashFiles;
    for (int i = 0; i < 4; ++i)
        cashFiles.append(wxString::FromUTF8(dir.file("cash" + std::to_string(i + 1) + ".txt")));

    for (const bool tracked : {false, true}) {
        SCOPED_TRACE(tracked ? "rebuys tracked" : "rebuys not tracked");
        Options::setBoolean("Import", "CalculateAddonsFromHH", tracked);
        for (const Array<wxString>* run : {&files, &cashFiles}) {
            const std::vector<std::string> plain = recordsOfRun(*run, 0);
            ASSERT_GT(plain.size(), size_t(run->getSize()));
            for (const int parsers : {1, 2}) {
                SCOPED_TRACE(std::to_string(parsers) + " parser threads");
                const std::vector<std::string> apart = recordsOfRun(*run, parsers);
                ASSERT_EQ(apart.size(), plain.size());
                for (size_t i = 0; i < plain.size(); ++i)
                    ASSERT_EQ(apart[i], plain[i]) << "record " << i;
            }
        }
    }
    Options::setBoolean("Import", "CalculateAddonsFromHH", false);
}

// Stopped while its parser threads wait with files' records before those
// files' turn, the parse-ahead ends at once, and the files it read ahead,
// to their end or not, stay where they are although read files are moved.
TEST(ParseAheadRecords, AStopEndsParserThreadsThatWaitForTheirFilesTurn)
{
    VLTEST_REQUIRE_FIXTURES();
    useShippedSites();
    const std::string text = readFile(fixturesDir() + kRecordsSource);
    std::string large;
    // More hands than the files read apart keep before their turn.
    while (handsOf(large, "PokerStars Game #").size() <= size_t(ImportParseAhead::kHeldSteps))
        large += text;
    TempDir dir;
    const std::string done = dir.file("done");
    ASSERT_TRUE(wxFileName::Mkdir(wxString::FromUTF8(done)));
    ImportOptions::moveProcessedFiles(true);
    ImportOptions::moveProcessedFilesDirectory(wxString::FromUTF8(done));
    ImportOptions::moveProcessedFilesBySite(false);
    ImportOptions::moveProcessedFilesByDate(false);
    g_setupWizardRunning = true;
    Array<wxString> files;
    for (const std::string name : {"large0.txt", "small1.txt", "small2.txt", "large3.txt"}) {
        const std::string path = dir.file(name);
        writeFile(path, name[0] == 'l' ? large : text);
        files.append(wxString::FromUTF8(path));
    }
    std::chrono::steady_clock::time_point stopped;
    {
        ImportParseAhead ahead(files, 2);
        ahead.leaveAnalysis(true);
        ASSERT_TRUE(ahead.start());
        // The first file's opening, then its first hands; meanwhile the
        // parser threads read the next files, until their room is full.
        int hands = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (hands < 3 && std::chrono::steady_clock::now() < deadline) {
            std::unique_ptr<ImportParsedStep> step = ahead.next(2);
            if (step && step->kind == ImportParsedStep::fileOpened)
                ImportParseAhead::keepFile(step->file.feeder);
            if (step && step->hand)
                ++hands;
        }
        ASSERT_EQ(hands, 3);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        stopped = std::chrono::steady_clock::now();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - stopped, std::chrono::seconds(5));
    g_setupWizardRunning = false;
    ImportOptions::moveProcessedFiles(false);
    for (int i = 0; i < files.getSize(); ++i)
        EXPECT_TRUE(wxFileExists(files.access(i))) << files.access(i);
}
