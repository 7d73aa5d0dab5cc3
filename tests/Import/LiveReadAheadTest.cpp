// The thread that reads a followed file's backlog ahead of the feed loop:
// it passes on the cash hands to hold back, in the file's order, and the
// hands the parser refuses with their problems and text, and hands the file
// back after the first line whose outcome is the feed loop's (a
// tournament's hand, the file's last hand), leaving that outcome in the
// parser's problems and the hand model as a line fed by the feed loop
// would; asked to, it goes on after it. Parked, it stops and keeps what it
// read for the next takes. The hands it passes on are analysed by another
// thread, as a plain read analyses them.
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
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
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

// Everything the analysis of a hand's end gives, as one text (with whether
// it is still pending).
std::string analysisOf(const HandHistoryDatabase::hand_info& hand)
{
    std::ostringstream text;
    text << hand.hand_no.utf8_string() << " " << hand.game.utf8_string() << (hand.analysis_pending ? " pending" : "")
         << " won with '" << hand.winning_hand.utf8_string() << "' " << hand.winning_hand_rank << "\n";
    for (int i = 0; i < hand.players.getSize(); ++i) {
        const HandHistoryDatabase::player_info& p = hand.players.access(i);
        const auto& a = p.analysis;
        text << p.name.utf8_string() << ": '" << p.final_hand.utf8_string() << "' " << p.final_hand_rank << " "
             << p.hand_value << " street " << a.streetReached;
        for (int street = 0; street < 3; ++street)
            text << " [" << a.madeHand[street] << " " << a.madeDetail[street] << " " << a.kicker[street] << " "
                 << a.holeCardsUsed[street] << " " << a.handValue[street] << "]";
        for (int street = 0; street < 2; ++street) {
            text << " {" << a.gutshot[street] << a.doubleGutshot[street] << a.openEnded[street] << a.flushDraw[street]
                 << " " << a.flushDrawQuality[street] << " " << a.straightOutRanks[street] << " "
                 << a.straightOutScore[street];
            for (int rank = 0; rank < 13; ++rank)
                text << " " << a.straightOutWeights[street][rank];
            text << "}";
        }
        text << " " << a.backdoorFlush << a.backdoorStraight << "\n";
    }
    return text.str();
}

// What one run of the thread gave, up to its handover.
struct ReadRun
{
    std::vector<std::string> held;
    // Every record with a hand or problems, in order: "held N" or
    // "refused N" (the hand's number as the record gives it).
    std::vector<std::string> order;
    // The raw text of each refused hand, and the problems said of it.
    std::vector<std::string> refusedText;
    std::vector<std::string> refusedProblems;
    // The analysis of each hand held and of the one handed back finished.
    std::vector<std::string> analysed;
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
        while (ahead.pending()) {
            std::unique_ptr<LiveReadAhead::record> step = ahead.next();
            take(*step, run);
            if (step->handover)
                run.lineFed = step->lineFed;
        }
        if (run.lineFed) {
            run.problems = !problems.take().empty();
            if (model.isHandComplete()) {
                run.ended = model.accessHandInfo().hand_no.utf8_string();
                run.analysed.push_back(analysisOf(model.accessHandInfo()));
            }
            if (model.hasError() || model.hasWarning())
                model.reset(false, false);
        }
        return run;
    }

    // Takes count records that are not a handover.
    ReadRun takeSome(int count)
    {
        ReadRun run;
        for (int i = 0; i < count; ++i) {
            std::unique_ptr<LiveReadAhead::record> step = ahead.next();
            EXPECT_FALSE(step->handover);
            take(*step, run);
        }
        return run;
    }

    static void take(const LiveReadAhead::record& step, ReadRun& run)
    {
        EXPECT_FALSE(step.failed) << step.text;
        if (step.hand) {
            run.held.push_back(step.hand->hand.hand_no.utf8_string());
            run.order.push_back("held " + run.held.back());
            run.analysed.push_back(analysisOf(step.hand->hand));
        }
        if (!step.problems.empty()) {
            run.order.push_back("refused " + step.handNo.utf8_string());
            run.refusedText.push_back(step.historyText.utf8_string());
            std::string said;
            for (const ParserProblems::problem& p : step.problems)
                said += (p.warning ? "warning: " : "error: ") + p.text.utf8_string() + "\n";
            run.refusedProblems.push_back(said);
        }
    }

    vltest::TempDir folder;
    HandHistoryFeederUTF8 feeder;
    PokerStarsHandHistory parser;
    HandHistoryDatabase model;
    ParserProblems problems;
    LiveReadAhead ahead;
};

// Cash hands whose hero holds, in turn, cards that make each kind of hand
// and draw on the flop 2c 7d Jh: Hold'em hands and Omaha hands.
std::string variedHands(long first, int count)
{
    const char* const holdem[] = {"Ah Kd", "7c 7h", "Qs Ts", "8h 9h", "Jc 2d", "3h 4h", "Kh Qh", "Jd Js"};
    const char* const omaha[] = {"Ah Kd 5s 6s", "7c 7h Qs Ts", "8h 9h Th 3c", "Jc 2d Ks Kc", "3h 4h 5h 6d"};
    std::string text;
    for (int i = 0; i < count; ++i) {
        std::string hand = vltest::starsCashHand(first + i, 1, i);
        std::string cards = holdem[i % 8];
        if (i % 3 == 2) {
            const std::string game = "Hold'em No Limit";
            hand.replace(hand.find(game), game.size(), "Omaha Pot Limit");
            cards = omaha[i % 5];
        }
        const std::string dealt = "[Ah Kd]";
        hand.replace(hand.find(dealt), dealt.size(), "[" + cards + "]");
        text += hand;
    }
    return text;
}

// The analysis of each hand of the file as a plain read gives it, the hand
// model analysing each hand as it ends.
std::vector<std::string> plainAnalysis(const std::string& path)
{
    HandHistoryFeederUTF8 feeder;
    PokerStarsHandHistory parser;
    HandHistoryDatabase model;
    model.listenTo(parser, false);
    wxString err;
    EXPECT_TRUE(feeder.loadFile(wxString::FromUTF8(path), false, err)) << err;
    std::vector<std::string> analysed;
    while (feeder.canProcessNow()) {
        feeder.process(parser);
        if (model.isHandComplete())
            analysed.push_back(analysisOf(model.accessHandInfo()));
    }
    return analysed;
}

std::vector<std::string> numbers(long first, int count)
{
    std::vector<std::string> all;
    for (long n = first; n < first + count; ++n)
        all.push_back(std::to_string(n));
    return all;
}

// A run that held count hands from first and handed the file back after a
// line that finished the hand ended, with no problems left to take.
void expectHandedBackAfter(const ReadRun& run, long first, int count, const std::string& ended)
{
    EXPECT_EQ(run.held, numbers(first, count));
    EXPECT_TRUE(run.lineFed);
    EXPECT_EQ(run.ended, ended);
    EXPECT_FALSE(run.problems);
}

} // namespace

TEST(LiveReadAhead, CashHandsAreHeldInOrderAndTheLastOneIsHandedBack)
{
    Followed file(vltest::starsCashHands(100, 300, 1));
    expectHandedBackAfter(file.readUntilHandedBack(), 100, 299, "399");
}

TEST(LiveReadAhead, WhatIsTheFeedLoopsIsHandedBackAndTheReadingGoesOnAfterIt)
{
    Followed file(vltest::starsCashHands(100, 100, 1) + vltest::starsTourneyHand(500, 1, 0, 10) +
                  vltest::starsCashHands(600, 100, 1));
    expectHandedBackAfter(file.readUntilHandedBack(), 100, 100, "500");
    expectHandedBackAfter(file.readUntilHandedBack(), 600, 99, "699");
}

// A refused hand is taken on the reading thread as the feed loop takes one:
// its record, in its place among the held hands, carries the parser's
// problems and the hand's raw text, nothing of it is held, and the model
// reads the hands after it as new ones.
TEST(LiveReadAhead, ARefusedHandIsTakenWithItsProblemsAndTheReadingGoesOn)
{
    const std::string refused = refusedHand(500, 100);
    Followed file(vltest::starsCashHands(100, 100, 1) + refused + vltest::starsCashHands(600, 100, 1));
    const ReadRun run = file.readUntilHandedBack();
    std::vector<std::string> order;
    for (const std::string& n : numbers(100, 100))
        order.push_back("held " + n);
    order.push_back("refused 500");
    for (const std::string& n : numbers(600, 99))
        order.push_back("held " + n);
    EXPECT_EQ(run.order, order);
    ASSERT_EQ(run.refusedProblems.size(), 1u);
    EXPECT_NE(run.refusedProblems[0].find("error: Invalid flop line encountered"), std::string::npos)
        << run.refusedProblems[0];
    // The text as far as the model held it: the hand up to its bad line,
    // its lines ended as the model keeps them for the store.
    std::string held;
    for (const char c : refused.substr(0, refused.find("*** FLOP ***")))
        held += c == '\n' ? std::string("\\n") : std::string(1, c);
    EXPECT_EQ(run.refusedText, std::vector<std::string>{held});
    EXPECT_TRUE(run.lineFed);
    EXPECT_EQ(run.ended, "699");
    EXPECT_FALSE(run.problems);
}

// Parked, the thread stops and its records are kept: they are taken first,
// and the thread, resumed, reads on after them, so that no hand is missing
// or taken twice. A drop takes parked records too.
TEST(LiveReadAhead, ParkedRecordsComeFirstAndTheReadingGoesOnAfterThem)
{
    // Before it is parked the thread may be a full queue ahead, with the
    // records last fetched still untaken besides: with more hands than that
    // behind the ten taken, it cannot reach the file's last hand first,
    // whose line it would hand back with the objects (still reading then).
    const int hands = 10 + 2 * LiveReadAhead::kAhead + 100;
    Followed file(vltest::starsCashHands(100, hands, 1));
    ASSERT_TRUE(file.ahead.resume());
    const ReadRun before = file.takeSome(10);
    EXPECT_EQ(before.held, numbers(100, 10));
    file.ahead.park();
    EXPECT_FALSE(file.ahead.reading());
    const ReadRun rest = file.readUntilHandedBack();
    std::vector<std::string> held = before.held;
    held.insert(held.end(), rest.held.begin(), rest.held.end());
    EXPECT_EQ(held, numbers(100, hands - 1));
    EXPECT_EQ(rest.ended, std::to_string(100 + hands - 1));

    Followed dropped(vltest::starsCashHands(100, 300, 1));
    ASSERT_TRUE(dropped.ahead.resume());
    dropped.takeSome(5);
    dropped.ahead.park();
    dropped.ahead.drop();
    EXPECT_FALSE(dropped.ahead.pending());
    EXPECT_TRUE(dropped.problems.empty());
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

TEST(LiveReadAhead, HeldHandsAreAnalysedOffTheReadingThreadAsAPlainReadAnalysesThem)
{
    // Fewer hands than the thread may be ahead: the reading thread never
    // waits for room, the one time it would analyse hands itself.
    const int kHands = 120;
    static_assert(kHands < LiveReadAhead::kAhead, "the queue never fills");
    std::mutex lock;
    std::map<std::string, std::vector<bool>> analysedBy;
    LiveReadAhead::setAnalysedHookForTests([&](const ImportParsedHand& hand, bool byReader) {
        std::lock_guard<std::mutex> guard(lock);
        analysedBy[hand.hand.hand_no.utf8_string()].push_back(byReader);
    });
    Followed file(variedHands(100, kHands));
    const ReadRun run = file.readUntilHandedBack();
    LiveReadAhead::setAnalysedHookForTests(nullptr);

    EXPECT_EQ(run.held, numbers(100, kHands - 1));
    EXPECT_EQ(run.ended, std::to_string(100 + kHands - 1));
    // Every hand analysed as a plain read analyses it, the one handed back
    // in the model as the feed loop takes it.
    const std::vector<std::string> plain = plainAnalysis(file.folder.file("table.txt"));
    ASSERT_EQ(plain.size(), size_t(kHands));
    EXPECT_NE(plain[2].find("Omaha"), std::string::npos);
    ASSERT_EQ(run.analysed.size(), plain.size());
    for (size_t i = 0; i < plain.size(); ++i)
        if (run.analysed[i] != plain[i]) {
            ADD_FAILURE() << "read ahead:\n" << run.analysed[i] << "plain read:\n" << plain[i];
            break;
        }
    // Each held hand analysed once, by a thread other than the reading one;
    // the last one in the model, which the queue does not see.
    std::lock_guard<std::mutex> guard(lock);
    EXPECT_EQ(analysedBy.size(), run.held.size());
    for (const std::string& number : run.held)
        EXPECT_EQ(analysedBy[number], std::vector<bool>{false}) << number;
}
