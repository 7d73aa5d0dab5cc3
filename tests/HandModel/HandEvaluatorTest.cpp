#include "HandModel/HandEvaluator.h"

#include "ReferenceEvaluator.h"
#include "TestSupport.h"

#include <algorithm>
#include <array>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// "Ah" -> 39: rank within the suit block, blocks clubs, diamonds, hearts, spades.
int card(const std::string& text)
{
    const std::string ranks = "23456789TJQKA", suits = "cdhs";
    return int(suits.find(text[1]) * 13 + ranks.find(text[0]) + 1);
}

std::vector<int> cards(const std::string& list)
{
    std::vector<int> result;
    std::istringstream in(list);
    std::string one;
    while (in >> one)
        result.push_back(card(one));
    return result;
}

// Deals count random cards to the front of deck, from the whole deck or
// from clubs and spades alone (where flushes are common).
void dealRandomly(bool twoSuits, int count, std::mt19937& rng, int* deck)
{
    const int deckSize = twoSuits ? 26 : 52;
    for (int k = 0; k < deckSize; ++k)
        deck[k] = twoSuits ? (k < 13 ? k + 1 : k + 27) : k + 1;
    for (int i = 0; i < count; ++i)
        std::swap(deck[i], deck[std::uniform_int_distribution<int>(i, deckSize - 1)(rng)]);
}

Array<int> cardArray(const std::string& list)
{
    Array<int> result;
    for (int c : cards(list))
        result.append(c);
    return result;
}

unsigned value(HandEvaluatorBitMask& e, const std::string& list)
{
    std::vector<int> c = cards(list);
    return e.getHoldemHandValue(c.data(), int(c.size()));
}

uint64_t maskOf(const std::string& list)
{
    uint64_t m = 0;
    for (int c : cards(list))
        m |= g_cardMasks[c - 1];
    return m;
}

struct ValueCase
{
    const char* cards;
    unsigned expected;
};

TEST(HandEvaluator, ValueLayout)
{
    HandEvaluatorBitMask e;
    const ValueCase cases[] = {
        {"As Ks Qs Js Ts", 0x0900000E},          // royal flush
        {"Ac 2d 3h 4s 5c", 0x05000005},          // wheel
        {"Ac Ad Ah As Kc", 0x080E000D},          // four aces, king
        {"Ac Ad Ah Ks Kc", 0x070C000B},          // aces full of kings
        {"Kc Kd Kh As Qc", 0x040B1400},          // three kings, ace queen
        {"Ac Ad Kh Ks Qc", 0x030C0B0C},          // aces and kings, queen
        {"Ac Ad Kh Qs Jc", 0x020E0E00},          // aces, king queen jack
        {"Ac Kd Qh Js 9c", 0x01001E80},          // ace-king-queen-jack-nine
        {"2c 3d 4h 5s 6c Ah", 0x05000006},       // six-high run beats the wheel
        {"Ac Kc Qc Jc 9c 8c 7c", 0x06001E80},    // flush keeps its five highest
        {"9h Th Jh Qh Kh Ah", 0x0900000E},       // the highest straight flush
        {"Ah 2h 3h 4h 5h Kd", 0x09000005},       // steel wheel
        {"2c 3c 4c 5c 9c 6d 7s", 0x0600008F},    // flush in clubs over a straight in mixed suits
        {"Ac Ad Kh Ks Qc Qd 2s", 0x030C0B0C},    // three pairs: the third pair is the kicker
        {"Kc Kd Kh 7s 7c 7d 2s", 0x070B0005},    // two trips: higher full of lower
        {"Ac Ad Ah As Kc Kd Ks", 0x080E000D},    // quads with trips beside
        {"5c 5d 9h 9s 9c 2d 2s", 0x07070003},    // trips with two pairs: the higher pair
        {"Qc Qd Qh Ah 9c 3d 2s", 0x040A1080},    // trips with two kickers
    };
    for (const ValueCase& c : cases) {
        EXPECT_EQ(value(e, c.cards), c.expected) << c.cards;
        const std::vector<int> numbers = cards(c.cards);
        EXPECT_EQ(HandEvaluatorBitMask::holdemHandValueOfRanks(numbers.data(), int(numbers.size())), c.expected)
            << c.cards << " from the ranks";
    }
}

TEST(HandEvaluator, WrongCardCountGivesZero)
{
    HandEvaluatorBitMask e;
    for (const char* list : {"Ac Kd Qh Js", "Ac Kd Qh Js 9c 8c 7c 6c"}) {
        EXPECT_EQ(value(e, list), 0u) << list;
        const std::vector<int> numbers = cards(list);
        EXPECT_EQ(HandEvaluatorBitMask::holdemHandValueOfRanks(numbers.data(), int(numbers.size())), 0u) << list;
    }
}

TEST(HandEvaluator, CategoriesOrderAcrossTheBoundaries)
{
    HandEvaluatorBitMask e;
    // Each hand is the weakest or the strongest of its category next to the
    // neighbouring category, in increasing order.
    const char* ascending[] = {
        "2c 3d 4h 5s 7c",   "Ac Kd Qh Js 9c",   // high card
        "2c 2d 3h 4s 5c",   "Ac Ad Kh Qs Jc",   // one pair
        "3c 3d 2h 2s 4c",   "Ac Ad Kh Ks Qc",   // two pair
        "2c 2d 2h 3s 4c",   "Ac Ad Ah Ks Qc",   // trips
        "Ac 2d 3h 4s 5c",   "Ac Kd Qh Js Tc",   // straights
        "2c 3c 4c 5c 7c",   "Ac Kc Qc Jc 9c",   // flushes
        "2c 2d 2h 3s 3c",   "Ac Ad Ah Ks Kc",   // full houses
        "2c 2d 2h 2s 3c",   "Ac Ad Ah As Kc",   // quads
        "Ac 2c 3c 4c 5c",   "Ac Kc Qc Jc Tc",   // straight flushes
    };
    unsigned previous = 0;
    for (const char* hand : ascending) {
        const unsigned v = value(e, hand);
        EXPECT_GT(v, previous) << hand;
        previous = v;
    }
}

// The value of seven cards is that of their best five, for many random deals.
TEST(HandEvaluator, SevenCardsAreTheBestFive)
{
    HandEvaluatorBitMask e;
    std::mt19937 rng(12345);
    std::vector<int> deck;
    for (int k = 1; k <= 52; ++k)
        deck.push_back(k);
    for (int round = 0; round < 20000; ++round) {
        std::shuffle(deck.begin(), deck.end(), rng);
        const unsigned seven = e.getHoldemHandValue(deck.data(), 7);
        unsigned best = 0;
        for (int skipA = 0; skipA < 7; ++skipA)
            for (int skipB = skipA + 1; skipB < 7; ++skipB) {
                int five[5], n = 0;
                for (int i = 0; i < 7; ++i)
                    if (i != skipA && i != skipB)
                        five[n++] = deck[i];
                best = std::max(best, e.getHoldemHandValue(five, 5));
            }
        ASSERT_EQ(seven, best) << "deal " << round;
        const unsigned six = e.getHoldemHandValue(deck.data(), 6);
        ASSERT_LE(six, seven);
    }
}

// The tables built ahead on one thread while evaluators are made and used on
// others (each test runs in a process of its own, so nothing has built them
// yet): every evaluator waits for the one build, and values each hand as the
// valuation from the cards' ranks, which reads no key tables, does.
TEST(HandEvaluator, TablesBuiltAheadWhileOtherThreadsEvaluate)
{
    std::mt19937 rng(11);
    std::vector<std::array<int, 7>> hands(3000);
    std::vector<unsigned> expected;
    for (size_t i = 0; i < hands.size(); ++i) {
        int deck[52];
        dealRandomly(i % 2 == 1, 7, rng, deck);
        std::copy(deck, deck + 7, hands[i].begin());
        expected.push_back(HandEvaluatorBitMask::holdemHandValueOfRanks(deck, 5 + int(i % 3)));
    }
    std::vector<std::vector<unsigned>> valued(3);
    std::thread ahead([] { HandEvaluatorBitMask::prepareTables(); });
    std::vector<std::thread> users;
    for (size_t t = 0; t < valued.size(); ++t)
        users.emplace_back([&hands, &valued, t] {
            HandEvaluatorBitMask evaluator;
            for (size_t i = 0; i < hands.size(); ++i)
                valued[t].push_back(evaluator.getHoldemHandValue(hands[i].data(), 5 + int(i % 3)));
        });
    ahead.join();
    for (std::thread& user : users)
        user.join();
    for (const std::vector<unsigned>& values : valued)
        EXPECT_EQ(values, expected);
}

// Every hand of five, six and seven cards, built card by card as the equity
// code builds them, has the value of an evaluator that branches on the
// category instead of reading tables; its class maps back to that value, the
// card-number entry point and the seven-card forms agree, and the classes
// rise with the values, so comparing classes orders hands exactly as
// comparing values.
TEST(HandEvaluator, EveryHandMatchesTheReference)
{
    HandEvaluatorBitMask e;
    unsigned topClass = 0;
    for (int size = 5; size <= 7; ++size) {
        long hands = 0;
        std::string difference;
        int cards[7] = {};
        HandKey keys[8];
        uint64_t masks[8] = {};
        // Depth-first over card numbers in rising order: keys[d] and
        // masks[d] hold the first d cards.
        int depth = 0;
        while (depth >= 0 && difference.empty()) {
            if (++cards[depth] > 52 - (size - 1 - depth)) {
                --depth;
                continue;
            }
            keys[depth + 1] = keys[depth];
            keys[depth + 1].add(cards[depth]);
            masks[depth + 1] = masks[depth] | g_cardMasks[cards[depth] - 1];
            if (depth + 1 < size) {
                ++depth;
                cards[depth] = cards[depth - 1];
                continue;
            }
            ++hands;
            const unsigned expected = referenceHandValue(masks[size], size);
            const unsigned rank = handKeyClass(keys[size]);
            const unsigned byKey = handKeyValue(keys[size]);
            const unsigned byCards = e.getHoldemHandValue(cards, size);
            const unsigned byRanks = HandEvaluatorBitMask::holdemHandValueOfRanks(cards, size);
            // The seven-card forms, where they apply, agree with the general ones.
            const unsigned bySeven = size == 7 ? sevenCardValue(keys[7]) : byKey;
            const unsigned sevenRank = size == 7 ? sevenCardClass(keys[7]) : rank;
            topClass = std::max(topClass, rank);
            if (byKey != expected || g_classValues[rank] != expected || byCards != expected || bySeven != byKey
                || sevenRank != rank || byRanks != expected) {
                std::ostringstream text;
                for (int i = 0; i < size; ++i)
                    text << cards[i] << ' ';
                text << std::hex << "key value " << byKey << ", class value " << g_classValues[rank]
                     << ", card value " << byCards << ", seven-card value " << bySeven << " class "
                     << sevenRank << ", from the ranks " << byRanks << ", reference " << expected;
                difference = text.str();
            }
        }
        EXPECT_EQ(difference, "") << size << " cards";
        const long all[] = {2598960, 20358520, 133784560};
        EXPECT_EQ(hands, all[size - 5]);
    }
    // Five-card poker has 7,462 distinct values.
    EXPECT_EQ(topClass, 7461u);
    for (unsigned c = 1; c <= topClass; ++c)
        ASSERT_LT(g_classValues[c - 1], g_classValues[c]) << "class " << c;
}

struct EquityCase
{
    const char* name;
    std::vector<std::string> hands;
    const char* board;
    const char* dead;
    std::vector<double> expected;
};

// Scores the case with every remaining board and compares each share.
void expectExactEquities(const EquityCase& c, bool omahaHiLo)
{
    HandEvaluatorBitMask e;
    Array<Array<int> > hands;
    for (const std::string& h : c.hands)
        hands.append(cardArray(h));
    Array<double> out;
    if (omahaHiLo)
        e.getOmahaEquityValues(true, hands, 0, cardArray(c.board), cardArray(c.dead), 1, out);
    else
        e.getHoldemEquityValues(hands, 0, cardArray(c.board), cardArray(c.dead), 1, out);
    ASSERT_EQ(out.getSize(), int(c.expected.size())) << c.name;
    for (int i = 0; i < out.getSize(); ++i)
        EXPECT_NEAR(out.access(i), c.expected[size_t(i)], 1e-12) << c.name << " player " << i;
}

// All hands known and three or more board cards: every remaining board is
// scored, so the shares are exact.
TEST(HandEvaluator, EnumeratedEquities)
{
    const EquityCase cases[] = {
        // Kings need both remaining kings: 1 of the 990 turn-river pairs.
        {"kings against a set of aces", {"Ks Kh", "As Ad"}, "Ac 7d 2s", "", {1.0 / 990, 989.0 / 990}},
        // Seven hearts complete the flush without pairing the board.
        {"flush draw against a set on the turn", {"Ah Kh", "7c 7d"}, "7h 2h 9s Qc", "", {7.0 / 44, 37.0 / 44}},
        // The same with two dead hearts: five winning cards of 42.
        {"dead cards leave the deck", {"Ah Kh", "7c 7d"}, "7h 2h 9s Qc", "3h 4h", {5.0 / 42, 37.0 / 42}},
        {"full board, one winner", {"Ah Kh", "7c 7d"}, "7h 2h 9s Qc 3h", "", {1.0, 0.0}},
        {"board plays for three", {"2c 3d", "4c 5d", "6c 8d"}, "As Ks Qs Js Ts", "", {1.0 / 3, 1.0 / 3, 1.0 / 3}},
        {"split between two of three", {"Ac Kd", "As Kh", "Qc Qd"}, "Ah Kc 7d 7s 2c", "", {0.5, 0.5, 0.0}},
    };
    for (const EquityCase& c : cases)
        expectExactEquities(c, false);
}

TEST(HandEvaluator, SampledPreflopEquities)
{
    HandEvaluatorBitMask e;
    e.seedRandom(42);
    Array<Array<int> > hands;
    hands.append(cardArray("As Ah"));
    hands.append(cardArray("Kd Kc"));
    Array<double> out;
    e.getHoldemEquityValues(hands, 0, Array<int>(), Array<int>(), 50000, out);
    ASSERT_EQ(out.getSize(), 2);
    // Aces hold about 82% against kings.
    EXPECT_NEAR(out.access(0), 0.82, 0.01);
    EXPECT_NEAR(out.access(0) + out.access(1), 1.0, 1e-9);

    // An unknown opponent: aces win about 85% against a random hand.
    Array<Array<int> > one;
    one.append(cardArray("As Ah"));
    Array<double> vsRandom;
    e.getHoldemEquityValues(one, 1, Array<int>(), Array<int>(), 50000, vsRandom);
    ASSERT_EQ(vsRandom.getSize(), 2);
    EXPECT_NEAR(vsRandom.access(0), 0.85, 0.01);

    // The same seed gives the same sample.
    HandEvaluatorBitMask a, b;
    a.seedRandom(7);
    b.seedRandom(7);
    Array<double> outA, outB;
    a.getHoldemEquityValues(hands, 0, Array<int>(), Array<int>(), 2000, outA);
    b.getHoldemEquityValues(hands, 0, Array<int>(), Array<int>(), 2000, outB);
    EXPECT_EQ(outA.access(0), outB.access(0));

    // An injected source decides the deal. Always taking index 0 draws the
    // first live card (2c), whose place the last live card (Ks) takes, then
    // Ks, Qs, Js, Ts: the aces make a royal flush.
    HandEvaluatorBitMask fixed;
    fixed.setRandomSource([](int) { return 0; });
    Array<double> outFixed;
    fixed.getHoldemEquityValues(hands, 0, Array<int>(), Array<int>(), 1, outFixed);
    EXPECT_EQ(outFixed.access(0), 1.0);
    EXPECT_EQ(outFixed.access(1), 0.0);
}

TEST(HandEvaluator, CheckedFormsRejectBadCards)
{
    HandEvaluatorBitMask e;
    struct BadCase
    {
        const char* name;
        std::vector<std::vector<int> > hands;
        std::vector<int> board;
        std::vector<int> dead;
    };
    const BadCase cases[] = {
        {"card 0", {{0, 2}, {3, 4}}, {10, 11, 12}, {}},
        {"card 53", {{1, 2}, {3, 4}}, {10, 11, 53}, {}},
        {"dead card 53", {{1, 2}, {3, 4}}, {10, 11, 12}, {53}},
        {"card twice across hands", {{1, 2}, {2, 4}}, {10, 11, 12}, {}},
        {"hole card on the board", {{1, 2}, {3, 4}}, {1, 11, 12}, {}},
        {"dead card held", {{1, 2}, {3, 4}}, {10, 11, 12}, {4}},
        {"hand of three cards", {{1, 2, 5}, {3, 4}}, {10, 11, 12}, {}},
        {"board of six cards", {{1, 2}, {3, 4}}, {10, 11, 12, 13, 14, 15}, {}},
    };
    for (const BadCase& c : cases) {
        Array<Array<int> > hands;
        for (const auto& h : c.hands) {
            Array<int> hand;
            for (int x : h)
                hand.append(x);
            hands.append(hand);
        }
        Array<int> board, dead;
        for (int x : c.board)
            board.append(x);
        for (int x : c.dead)
            dead.append(x);
        Array<double> out;
        out.append(-7.0);
        out.append(-7.0);
        e.getHoldemEquityValues(hands, 0, board, dead, 100, out);
        ASSERT_EQ(out.getSize(), 2) << c.name;
        EXPECT_EQ(out.access(0), -7.0) << c.name;
        EXPECT_EQ(out.access(1), -7.0) << c.name;
    }
}

TEST(HandEvaluator, ShortBoardWithKnownHandsGivesZeros)
{
    HandEvaluatorBitMask e;
    Array<Array<int> > hands;
    hands.append(cardArray("As Ah"));
    hands.append(cardArray("Kd Kc"));
    Array<double> out;
    e.getHoldemEquityValues(hands, 0, cardArray("2c 3c"), Array<int>(), 100, out);
    ASSERT_EQ(out.getSize(), 2);
    EXPECT_EQ(out.access(0), 0.0);
    EXPECT_EQ(out.access(1), 0.0);
}

TEST(HandEvaluator, OmahaUsesExactlyTwoHoleAndThreeBoardCards)
{
    HandEvaluatorBitMask e;
    struct Case
    {
        const char* name;
        const char* hole;
        const char* board;
        unsigned category;
    };
    const Case cases[] = {
        {"four hearts in the hand, one on the board", "Ah Kh Qh Jh", "2h 7c 8d 9s 4c", 1},
        {"one heart in the hand, four on the board", "Ah Kc Qd Js", "2h 7h 8h 9h 4c", 1},
        {"two hearts in the hand, three on the board", "Ah Kh Qd Js", "2h 7h 8h 9c 4c", 6},
        {"broadway on the board needs two hole cards", "2c 3d 4h 6s", "Ac Kd Qh Js Tc", 1},
        {"quads in the hand play as a pair", "Ac Ad Ah As", "2c 7d 8h 9s Jc", 2},
        {"a set needs the pocket pair", "Kc Kd 2h 3s", "Kh 7c 8d 9s 4c", 4},
    };
    for (const Case& c : cases) {
        std::vector<int> hole = cards(c.hole);
        const unsigned v = e.omahaStrength(maskOf(c.board), hole.data(), nullptr);
        EXPECT_EQ(v >> 24, c.category) << c.name;
    }
}

// For every spread of up to seven cards over the suits, a key holds a
// flush (by its one-test check and by its flush bits) exactly when a suit
// holds five.
TEST(HandEvaluator, FlushTestsAgreeWithTheSuitCounts)
{
    HandEvaluatorBitMask e;
    std::string difference;
    int counts[4];
    for (counts[0] = 0; counts[0] <= 7; ++counts[0])
        for (counts[1] = 0; counts[0] + counts[1] <= 7; ++counts[1])
            for (counts[2] = 0; counts[0] + counts[1] + counts[2] <= 7; ++counts[2])
                for (counts[3] = 0; counts[0] + counts[1] + counts[2] + counts[3] <= 7; ++counts[3]) {
                    // Distinct ranks within a suit, a different first rank per suit.
                    HandKey hand;
                    int most = 0;
                    for (int suit = 0; suit < 4; ++suit) {
                        for (int i = 0; i < counts[suit]; ++i)
                            hand.add(suit * 13 + (suit * 3 + i) % 13 + 1);
                        most = std::max(most, counts[suit]);
                    }
                    std::ostringstream text;
                    text << counts[0] << counts[1] << counts[2] << counts[3];
                    if (handKeyHasFlush(hand.key) != (most >= 5) || (handKeyFlushBits(hand.key) != 0) != (most >= 5))
                        difference += " flush " + text.str();
                }
    EXPECT_EQ(difference, "");
}

// Seven cards ranked from their card numbers alone, and from their rank
// slot where no suit holds five, have the reference evaluator's value:
// random deals, half of them from two suits so that flushes are common.
TEST(HandEvaluator, SevenCardClassOfCardsMatchesTheReference)
{
    HandEvaluatorBitMask e;
    std::mt19937 rng(80);
    int flushes = 0;
    std::string difference;
    for (int n = 0; n < 400000 && difference.empty(); ++n) {
        int deck[52];
        dealRandomly(n % 2 != 0, 7, rng, deck);
        uint64_t mask = 0;
        HandKey hand;
        for (int i = 0; i < 7; ++i) {
            mask |= g_cardMasks[deck[i] - 1];
            hand.add(deck[i]);
        }
        const unsigned expected = referenceHandValue(mask, 7);
        const bool flush = handKeyHasFlush(hand.key);
        flushes += flush;
        const unsigned byCards = g_classValues[sevenCardClassOfCards(deck)];
        const unsigned byRanks = flush ? expected : g_classValues[sevenCardRankClass(hand.key)];
        if (byCards != expected || byRanks != expected) {
            std::ostringstream text;
            for (int i = 0; i < 7; ++i)
                text << deck[i] << ' ';
            text << std::hex << "cards " << byCards << ", ranks " << byRanks << ", reference " << expected;
            difference = text.str();
        }
    }
    EXPECT_EQ(difference, "");
    EXPECT_GT(flushes, 40000);
}

// Seven cards that hold a card more than once (up to seven of a rank, the
// suits taken in turn so that no suit reaches five) have keys no hand has:
// their slots, for classes and for values, still lie inside the tables.
TEST(HandEvaluator, SevenCardsWithRepeatedCardsReadInsideTheTables)
{
    HandEvaluatorBitMask e;
    long sets = 0;
    std::string outside;
    std::vector<int> ranks;
    // Every multiset of seven ranks, rising.
    std::function<void(int)> visit = [&](int lowest) {
        if (ranks.size() == 7) {
            ++sets;
            HandKey hand;
            for (size_t i = 0; i < ranks.size(); ++i)
                hand.add(int(i % 4) * 13 + ranks[i] + 1);
            if (handKeyHasFlush(hand.key) || sevenCardSlot(hand.key) >= kSevenCardSlots
                || sevenCardValueSlot(hand.key) >= kSevenCardValueSlots)
                outside = "ranks ending in " + std::to_string(ranks.back()) + ", set " + std::to_string(sets);
            return;
        }
        for (int r = lowest; r < 13 && outside.empty(); ++r) {
            ranks.push_back(r);
            visit(r);
            ranks.pop_back();
        }
    };
    visit(0);
    EXPECT_EQ(outside, "");
    EXPECT_EQ(sets, 50388);   // seven of thirteen ranks with repetition
}

// Cards that are no hand (one of them twice) are valued from the ranks as
// the tables value them, whatever that is.
TEST(HandEvaluator, RepeatedCardsFromTheRanksAsInTheTables)
{
    HandEvaluatorBitMask e;
    for (const char* list : {"Ac Ac Kd Qh Js", "Ac Ac Ad Kh Ks Qc", "Ac Ac Kc Qc Jc Tc 2d", "7h 7h 7h 7h 7d 7d 7c",
                             "As Ks Qs Js Ts As Ks"}) {
        const std::vector<int> numbers = cards(list);
        EXPECT_EQ(HandEvaluatorBitMask::holdemHandValueOfRanks(numbers.data(), int(numbers.size())),
                  e.getHoldemHandValue(numbers.data(), int(numbers.size())))
            << list;
    }
}

// The five-card table Omaha scoring reads gives every five-card hand
// without five of a suit the reference evaluator's value.
TEST(HandEvaluator, FiveCardRankTableMatchesTheReference)
{
    HandEvaluatorBitMask e;
    long checked = 0;
    std::string difference;
    for (int a = 1; a <= 52 && difference.empty(); ++a)
        for (int b = a + 1; b <= 52; ++b)
            for (int c = b + 1; c <= 52; ++c)
                for (int d = c + 1; d <= 52; ++d)
                    for (int f = d + 1; f <= 52; ++f) {
                        HandKey hand;
                        uint64_t mask = 0;
                        for (int card : {a, b, c, d, f}) {
                            hand.add(card);
                            mask |= g_cardMasks[card - 1];
                        }
                        if (handKeyFlushBits(hand.key))
                            continue;
                        ++checked;
                        const unsigned expected = referenceHandValue(mask, 5);
                        const unsigned got = g_classValues[fiveCardRankClass(uint32_t(hand.key))];
                        if (got != expected && difference.empty())
                            difference = std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) + " "
                                         + std::to_string(d) + " " + std::to_string(f);
                    }
    EXPECT_EQ(difference, "");
    EXPECT_EQ(checked, 2598960 - 5148);   // every hand but the flushes and straight flushes
}

// Omaha strength against the plain rule over random deals: every two of
// the four hole cards with every three of the five board cards, each
// scored by the reference evaluator; the low from the same ten times six
// combinations. Half the deals come from a deck of two suits, where
// flushes and flush draws are common.
TEST(HandEvaluator, OmahaMatchesEveryTwoPlusThreeCombination)
{
    HandEvaluatorBitMask e;
    std::mt19937 rng(93);
    const int deals = 200000;
    int flushes = 0, lows = 0;
    std::string difference;
    for (int n = 0; n < deals && difference.empty(); ++n) {
        int deck[52];
        dealRandomly(n % 2 != 0, 9, rng, deck);
        const int* hole = deck;
        const int* board = deck + 4;
        uint64_t boardMask = 0;
        for (int i = 0; i < 5; ++i)
            boardMask |= g_cardMasks[board[i] - 1];

        unsigned expectedHigh = 0, expectedLow = 255;
        for (int a = 0; a < 4; ++a)
            for (int b = a + 1; b < 4; ++b)
                for (int x = 0; x < 5; ++x)
                    for (int y = x + 1; y < 5; ++y)
                        for (int z = y + 1; z < 5; ++z) {
                            const int five[5] = {hole[a], hole[b], board[x], board[y], board[z]};
                            uint64_t mask = 0;
                            unsigned lowBits = 0;
                            for (int card : five) {
                                mask |= g_cardMasks[card - 1];
                                const int rank = (card - 1) % 13;   // 0 deuce .. 12 ace
                                const int lowRank = rank == 12 ? 0 : rank + 1;   // ace low
                                lowBits |= lowRank <= 7 ? 1u << lowRank : 0x100u;
                            }
                            expectedHigh = std::max(expectedHigh, referenceHandValue(mask, 5));
                            if (lowBits < 0x100 && __builtin_popcount(lowBits) == 5)
                                expectedLow = std::min(expectedLow, lowBits);
                        }
        unsigned low = 0;
        const unsigned high = e.omahaStrength(boardMask, hole, &low);
        const unsigned highAlone = e.omahaStrength(boardMask, hole, nullptr);
        flushes += (expectedHigh >> 24) == 6 || (expectedHigh >> 24) == 9;
        lows += expectedLow != 255;
        if (high != expectedHigh || highAlone != expectedHigh || low != expectedLow) {
            std::ostringstream text;
            text << "hole";
            for (int i = 0; i < 4; ++i)
                text << ' ' << hole[i];
            text << " board";
            for (int i = 0; i < 5; ++i)
                text << ' ' << board[i];
            text << std::hex << ": high " << high << " / " << highAlone << ", reference " << expectedHigh << "; low "
                 << low << ", reference " << expectedLow;
            difference = text.str();
        }
    }
    EXPECT_EQ(difference, "");
    // The sample reaches the cases that matter.
    EXPECT_GT(flushes, deals / 20);
    EXPECT_GT(lows, deals / 20);
}

TEST(HandEvaluator, OmahaEightOrBetterLow)
{
    HandEvaluatorBitMask e;
    struct Case
    {
        const char* name;
        const char* hole;
        const char* board;
        unsigned low;   // bit 0 ace .. bit 7 eight; 255 none
    };
    const Case cases[] = {
        {"the wheel", "Ac 2d Kh Ks", "3c 4d 5h 9s Jc", 0x1F},
        {"eight-six low", "Ac 2d Kh Ks", "3c 6d 8h 9s Jc", 0xA7},
        {"only one low card in the hand", "Ac Kd Qh Js", "2c 3d 4h 5s 6c", 255},
        {"a pair among the five disqualifies", "Ac 2d Kh Ks", "Ad 2c 5h 9s Jc", 255},
        {"a nine is too high", "Ac 2d Kh Ks", "3c 4d 9h Ts Jc", 255},
    };
    for (const Case& c : cases) {
        std::vector<int> hole = cards(c.hole);
        unsigned low = 0;
        e.omahaStrength(maskOf(c.board), hole.data(), &low);
        EXPECT_EQ(low, c.low) << c.name;
    }
}

TEST(HandEvaluator, OmahaPotShares)
{
    const EquityCase cases[] = {
        // No hand qualifies for low: the high hand takes it all.
        {"no low", {"Ac Ad Kh Ks", "Qc Qd Jh Js"}, "2c 9d Th Ts Kc", "", {1.0, 0.0}},
        // Best high and the only low scoop.
        {"scoop", {"Ac 2d Kh Ks", "Qc Qd Jh Js"}, "3c 4d 5h Kd Qh", "", {1.0, 0.0}},
        // Identical lows quarter the low half; the better high takes the other half.
        {"quartered", {"Ac 2d Kh Ks", "Ah 2c Jh Js"}, "3c 4d 8h Kd 9c", "", {0.75, 0.25}},
        // Split high, one low.
        {"high split, one low", {"Js Ts 2s 3d", "Jd Td 9c 9d"}, "Ac Kd Qh 7c 6c", "", {0.75, 0.25}},
    };
    for (const EquityCase& c : cases)
        expectExactEquities(c, true);
}

TEST(HandEvaluator, OmahaHighOnlyIgnoresTheLow)
{
    HandEvaluatorBitMask e;
    Array<Array<int> > hands;
    hands.append(cardArray("Ac 2d Kh Ks"));
    hands.append(cardArray("Ah 2c Jh Js"));
    Array<double> out;
    e.getOmahaEquityValues(false, hands, 0, cardArray("3c 4d 8h Kd 9c"), Array<int>(), 1, out);
    ASSERT_EQ(out.getSize(), 2);
    EXPECT_EQ(out.access(0), 1.0);
    EXPECT_EQ(out.access(1), 0.0);
}

} // namespace
