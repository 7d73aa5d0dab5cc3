// The records of a run parsed ahead reach the import thread in the order of
// the files, every hand analysed, whatever the pace at which that thread
// takes them. Hands are analysed by the analyst or by a thread that would
// otherwise wait for it, and the records with nothing to analyse that come
// between hands (a file's opening and end, a refused hand's problems) pass
// on with the hands around them.
#include "FixtureHands.h"
#include "TestSupport.h"

#include "Import/ImportParseAhead.h"

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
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
