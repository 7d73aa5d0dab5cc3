// The replayer's equities shared out among threads: the figures depend on
// the seed alone, never on the number of threads or on other computations
// running at the same time; every trial counts once; refused cards give no
// figures.
#include "Database/LookupManager.h"
#include "HandModel/HandEvaluator.h"
#include "Replay/EquityTrials.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

struct Deal
{
    const char* name;
    int holes;
    bool hiLo;
    std::vector<std::vector<const char*> > known;
    int hidden;
    std::vector<const char*> board;
    int trials;
};

Array<Array<int> > cardsOf(const std::vector<std::vector<const char*> >& hands)
{
    Array<Array<int> > out;
    for (const std::vector<const char*>& hand : hands) {
        Array<int> cards;
        for (const char* card : hand)
            cards.append(LookupManager::getCardIndex(card));
        out.append(cards);
    }
    return out;
}

Array<int> boardOf(const std::vector<const char*>& cards)
{
    Array<int> out;
    for (const char* card : cards)
        out.append(LookupManager::getCardIndex(card));
    return out;
}

Array<double> run(const Deal& d, int threads, uint64_t seed)
{
    return equityTrials(cardsOf(d.known), d.hidden, boardOf(d.board), d.holes, d.hiLo, d.trials, threads, seed);
}

std::vector<double> values(const Array<double>& a)
{
    std::vector<double> out;
    for (int i = 0; i < a.getSize(); ++i)
        out.push_back(a.access(i));
    return out;
}

// The slow steps of the replayer: several known hands before the flop.
const Deal kDeals[] = {
    {"Hold'em 3 known v 5 hidden", 2, false, {{"Ah", "Ad"}, {"Kh", "Qh"}, {"7c", "7d"}}, 5, {}, 50000},
    {"Omaha hi/lo 2 known v 2 hidden on a flop", 4, true, {{"Ac", "2d", "Kd", "Qs"}, {"9c", "Tc", "Jd", "5h"}}, 2,
     {"3c", "8d", "Kh"}, 10000},
    {"Omaha 3 known v 3 hidden", 4, false,
     {{"Ah", "Ad", "Kh", "Qs"}, {"9c", "Tc", "Jd", "Qd"}, {"2s", "3s", "4h", "5h"}}, 3, {}, 10000},
    // Fewer trials than slices: one trial a slice.
    {"Hold'em 1 known v 1 hidden, 5 trials", 2, false, {{"Ah", "Ad"}}, 1, {}, 5},
};

} // namespace

TEST(EquityTrials, TheFiguresDependOnTheSeedAloneAndEveryTrialCountsOnce)
{
    for (const Deal& d : kDeals) {
        const std::vector<double> alone = values(run(d, 1, 42));
        ASSERT_EQ(alone.size(), d.known.size() + size_t(d.hidden)) << d.name;
        for (int threads : {2, 3, 8, 16})
            EXPECT_EQ(values(run(d, threads, 42)), alone) << d.name << " on " << threads << " threads";
        // Each trial's pot is shared out whole: a slice lost or counted
        // twice would move the sum off 1.
        double sum = 0;
        for (double share : alone)
            sum += share;
        EXPECT_NEAR(sum, 1, 1e-9) << d.name;
        if (d.trials >= 1000) {
            EXPECT_NE(values(run(d, 8, 43)), alone) << d.name << ": another seed deals other cards";
        }
    }
}

TEST(EquityTrials, ComputationsAtTheSameTimeKeepTheirOwnFigures)
{
    std::vector<std::vector<double> > expected;
    for (const Deal& d : kDeals)
        expected.push_back(values(run(d, 1, 7)));
    const size_t callers = sizeof kDeals / sizeof kDeals[0];
    std::vector<std::vector<std::vector<double> > > got(callers);
    std::vector<std::thread> threads;
    for (size_t c = 0; c < callers; ++c)
        threads.emplace_back([&, c] {
            for (int round = 0; round < 5; ++round)
                got[c].push_back(values(run(kDeals[c], 8, 7)));
        });
    for (std::thread& t : threads)
        t.join();
    for (size_t c = 0; c < callers; ++c)
        for (size_t round = 0; round < got[c].size(); ++round)
            EXPECT_EQ(got[c][round], expected[c]) << kDeals[c].name << ", round " << round;
}

TEST(EquityTrials, EveryHandKnownOnAFlopGoesThroughTheBoardsLeft)
{
    const Deal d{"Hold'em 2 known on a flop", 2, false, {{"Ah", "Ad"}, {"9h", "Th"}}, 0, {"7h", "8h", "Kc"}, 50000};
    HandEvaluatorBitMask evaluator;
    Array<double> exact;
    evaluator.getHoldemEquityValues(cardsOf(d.known), 0, boardOf(d.board), Array<int>(), d.trials, exact);
    ASSERT_EQ(exact.getSize(), 2);
    for (uint64_t seed : {1u, 2u})
        EXPECT_EQ(values(run(d, 8, seed)), values(exact)) << "seed " << seed;
}

TEST(EquityTrials, CardsTheEvaluatorRefusesGiveNoFigures)
{
    const Deal refused[] = {
        {"a card twice", 2, false, {{"Ah", "Ad"}, {"Ah", "Kc"}}, 3, {}, 50000},
        {"a card on the board and in a hand", 2, false, {{"Ah", "Kd"}}, 1, {"Ah", "2c", "3c"}, 10000},
        {"an Omaha hand of two cards", 4, false, {{"Ah", "Ad"}}, 3, {"2c", "3c", "4c"}, 10000},
    };
    for (const Deal& d : refused)
        for (int threads : {1, 8})
            EXPECT_EQ(run(d, threads, 1).getSize(), 0) << d.name << " on " << threads << " threads";
}

// A card not shown ("XX") is dealt from the cards nobody holds: the hand's
// share is the mean of its shares over every card it can be, within what
// sampling allows, the same whatever the number of threads.
TEST(EquityTrials, AHandWithACardNotShownIsSampledOverThatCard)
{
    const Deal d{"XX Qs v 1 hidden on the river", 2, false, {{"XX", "Qs"}}, 1, {"6d", "9c", "Jd", "5s", "6c"}, 50000};
    const std::vector<double> got = values(run(d, 8, 5));
    ASSERT_EQ(got.size(), 2u);
    EXPECT_NEAR(got[0] + got[1], 1, 1e-9);
    EXPECT_EQ(values(run(d, 1, 5)), got);

    const Array<int> board = boardOf(d.board);
    const int queen = LookupManager::getCardIndex("Qs");
    HandEvaluatorBitMask evaluator;
    double sum = 0;
    int cards = 0;
    for (int card = 1; card <= 52; ++card) {
        bool used = card == queen;
        for (int i = 0; i < board.getSize(); ++i)
            used = used || board.access(i) == card;
        if (used)
            continue;
        Array<Array<int> > hand;
        Array<int> holes;
        holes.append(card);
        holes.append(queen);
        hand.append(holes);
        Array<double> out;
        evaluator.getHoldemEquityValues(hand, 1, board, Array<int>(), 20000, out);
        ASSERT_EQ(out.getSize(), 2);
        sum += out.access(0);
        cards += 1;
    }
    EXPECT_NEAR(got[0], sum / cards, 0.015);
}
