// The thread that reads a followed file's backlog ahead of the feed loop:
// it passes on the cash hands to hold back, in the file's order, and hands
// the file back after the first line whose outcome is the feed loop's (a
// refused hand, a tournament's hand, the file's last hand), leaving that
// outcome in the parser's problems and the hand model as a line fed by the
// feed loop would; asked to, it goes on after it.
#include "StarsHandText.h"
#include "TestSupport.h"

#include "HandModel/HandHistoryDatabase.h"
#include "Import/HandHistoryFeeder.h"
#include "Import/LiveReadAhead.h"
#include "Import/ParserProblems.h"
#include "Sites/PokerStars/PokerStarsHandHistory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A cash hand whose flop line is cut: the parser refuses it.
std::string refusedHand(long number, int index)
{
    std::string text = vltest::starsCashHand(number, 1, index);
    const std::string flop = "*** FLOP *** [2c 7d Jh]\n";
    text.replace(text.find(flop), flop.size(), "*** FLOP *** [2c 7d\n");
    return text;
}

// What one run of the thread gave, up to its handover.
struct ReadRun
{
    std::vector<std::string> held;
    bool lineFed = false;
    // With lineFed: the hand the model finished on that line, and whether
    // the parser's problems of it were left to be taken.
    std::string ended;
    bool problems = false;
};

// A followed file with its feeder, PokerStars parser, hand model and
// problem catcher, and the thread that reads it ahead.
struct Followed
{
    explicit Followed(const std::string& text, std::function<bool()> stopping = [] { return false; })
        : ahead(feeder, parser, model, problems, std::move(stopping))
    {
        model.listenTo(parser, false);
        problems.listen(parser);
        const std::string path = folder.file("table.txt");
        if (FILE* f = std::fopen(path.c_str(), "wb")) {
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
        }
        wxString err;
        EXPECT_TRUE(feeder.loadFile(wxString::FromUTF8(path), false, err)) << err;
        EXPECT_TRUE(feeder.readsAgain());
    }

    // Reads until the thread hands the file back, and takes what the line
    // it stopped after left as the feed loop does (a refused hand's model
    // begins afresh).
    ReadRun readUntilHandedBack()
    {
        ReadRun run;
        EXPECT_TRUE(ahead.resume());
        while (ahead.reading()) {
            std::unique_ptr<LiveReadAhead::record> step = ahead.next();
            if (step->hand)
                run.held.push_back(step->hand->hand.hand_no.utf8_string());
            if (step->handover)
                run.lineFed = step->lineFed;
        }
        if (run.lineFed) {
            run.problems = !problems.take().empty();
            if (model.isHandComplete())
                run.ended = model.accessHandInfo().hand_no.utf8_string();
            if (model.hasError() || model.hasWarning())
                model.reset(false, false);
        }
        return run;
    }

    vltest::TempDir folder;
    HandHistoryFeederUTF8 feeder;
    PokerStarsHandHistory parser;
    HandHistoryDatabase model;
    ParserProblems problems;
    LiveReadAhead ahead;
};

std::vector<std::string> numbers(long first, int count)
{
    std::vector<std::string> all;
    for (long n = first; n < first + count; ++n)
        all.push_back(std::to_string(n));
    return all;
}

} // namespace

TEST(LiveReadAhead, CashHandsAreHeldInOrderAndTheLastOneIsHandedBack)
{
    Followed file(vltest::starsCashHands(100, 300, 1));
    const ReadRun run = file.readUntilHandedBack();
    EXPECT_EQ(run.held, numbers(100, 299));
    EXPECT_TRUE(run.lineFed);
    EXPECT_EQ(run.ended, "399");
    EXPECT_FALSE(run.problems);
}

TEST(LiveReadAhead, WhatIsTheFeedLoopsIsHandedBackAndTheReadingGoesOnAfterIt)
{
    struct Case
    {
        const char* what;
        std::string middle;
        // The hand the model holds finished at the handover (none for the
        // refused one), and whether problems waited.
        std::string ended;
        bool problems;
    };
    const Case cases[] = {
        {"a refused hand", refusedHand(500, 100), "", true},
        {"a tournament hand", vltest::starsTourneyHand(500, 1, 0, 10), "500", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Followed file(vltest::starsCashHands(100, 100, 1) + c.middle + vltest::starsCashHands(600, 100, 1));
        const ReadRun first = file.readUntilHandedBack();
        EXPECT_EQ(first.held, numbers(100, 100));
        EXPECT_TRUE(first.lineFed);
        EXPECT_EQ(first.problems, c.problems);
        EXPECT_EQ(first.ended, c.ended);
        const ReadRun rest = file.readUntilHandedBack();
        EXPECT_EQ(rest.held, numbers(600, 99));
        EXPECT_TRUE(rest.lineFed);
        EXPECT_EQ(rest.ended, "699");
        EXPECT_FALSE(rest.problems);
    }
}

TEST(LiveReadAhead, AStopHandsTheFileBackAtOnceAndADropWaitsForTheThread)
{
    std::atomic<bool> stopping{true};
    Followed file(vltest::starsCashHands(100, 300, 1), [&stopping] { return stopping.load(); });
    // Stopping before its first line: nothing is read.
    const ReadRun stopped = file.readUntilHandedBack();
    EXPECT_TRUE(stopped.held.empty());
    EXPECT_FALSE(stopped.lineFed);
    // Dropped while it reads: the thread is stopped and nothing is left to
    // take; read again, the file goes on after what was dropped.
    stopping = false;
    ASSERT_TRUE(file.ahead.resume());
    const std::unique_ptr<LiveReadAhead::record> first = file.ahead.next();
    ASSERT_TRUE(first->hand);
    EXPECT_EQ(first->hand->hand.hand_no, "100");
    file.ahead.drop();
    EXPECT_FALSE(file.ahead.reading());
    EXPECT_TRUE(file.problems.empty());
    EXPECT_FALSE(file.model.isHandComplete());
}
