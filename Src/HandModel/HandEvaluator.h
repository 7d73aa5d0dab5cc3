#pragma once

// Poker hand values and all-in equities.
//
// Cards are numbered 1..52 in four blocks of thirteen by suit (clubs,
// diamonds, hearts, spades), deuce to ace within a block. A set of cards is a
// 64-bit mask of four 16-bit lanes, one per suit in the same order; inside a
// lane the ranks occupy bits 3..15 (deuce at bit 3, ace at bit 15).
//
// A hand value is an unsigned 32-bit number: the made-hand category (1 high
// card .. 9 straight flush) in bits 24-27 and the tie-breaking detail below.
// A larger value is a better hand; equal values tie.

#include "Foundation/Array.h"

#include <cstdint>
#include <functional>

// The made-hand categories of a hand value.
const uint32_t kHighCard = 0x01000000;
const uint32_t kOnePair = 0x02000000;
const uint32_t kTwoPair = 0x03000000;
const uint32_t kTrips = 0x04000000;
const uint32_t kStraight = 0x05000000;
const uint32_t kFlush = 0x06000000;
const uint32_t kFullHouse = 0x07000000;
const uint32_t kQuads = 0x08000000;
const uint32_t kStraightFlush = 0x09000000;

enum eGameType
{
    eGameHoldem = 0,
    eGameOmaha = 1,
    eGameOmahaHiLo = 2
};

// Single-card masks, indexed by card number minus one.
extern uint64_t g_cardMasks[52];
// Tables indexed by a 13-bit rank set (bit 0 deuce .. bit 12 ace); every
// entry fits 16 bits.
extern uint16_t g_ranksCount[8192];
extern uint16_t g_ranksTop1[8192];
extern uint16_t g_ranksTop2[8192];
extern uint16_t g_ranksTop3[8192];
extern uint16_t g_ranksTop5[8192];
extern uint16_t g_straights[8192];
extern uint16_t g_rankValues[8192];

// Evaluation by keys. Every card has a 64-bit key: in the low 32 bits a rank
// key chosen so that the sums over any five to seven cards (at most four of a
// rank) differ whenever the multisets of ranks differ, in bits 32-59 one
// 7-bit suit field per suit to which each card of the suit adds 13, and in
// bits 60-63 a card counter. Adding keys adds hands, so a hand is built one
// card at a time and a shared part (a board) is added once for every player.
//
// Thirteen a card puts five to nine cards of a suit (65..117) exactly where
// bit 6 of the field is set and four or fewer (at most 52) below it, so a
// flush is one test of the key against a constant.
//
// A hand class is the place of a hand value among all hand values, 0 the
// weakest: classes order and tie exactly as values do, and they fit 13 bits,
// so that the tables below hold two bytes an entry. Comparing hands needs
// only the class; g_classValues gives its value.
//
// A rank multiset is found by a perfect hash of its rank key, without a
// multiplication: the key's low 13 bits pick a bucket among those of its card
// count (8,192 for seven cards, 8,192 for five and six), whose displacement
// moves the rest of the key into a slot among those of its card count
// (65,536 for seven cards, 32,768 for five and six). The slots are filled
// from the start of each region, the multisets that most deals hold first:
// the 49,205 seven-card multisets take the first 51,929 slots, so a
// seven-card class reads 16 KB of displacements and about 99 KB of classes,
// and nearly half of all deals find their class in the first 32 KB. Every
// slot of a region stays readable, so that a key no hand has (a card given
// twice) still reads inside the tables.
//
// The values of seven cards have a hash of their own, by rows: the rank
// key's bits above its low eleven pick a row, and the row's start added to the
// whole key gives the slot (a start is the row's first slot less the key the
// row begins at, modulo 2^32). That is a shift, an addition from memory and
// the load, two steps fewer than a bucket of low bits takes, and the rows
// follow the key's order, so that hands alike in their high cards (a pair of
// hole cards on every board) read few rows and nearby slots. The 49,205
// multisets take the first 50,663 slots (198 KB), with 84 KB of row starts. Every row a sum of seven card keys can reach has a start, and
// every start keeps its row's 2,048 keys inside the values, so that a key no
// hand has still reads inside the tables.
//
// Five cards alone (every combination Omaha scores) have a table of their
// own, small enough for the first-level cache: the key's low 12 bits pick one
// of 4,096 buckets, whose displacement moves the rest into one of 8,192
// slots (24 KB in all).
const int kRankKeyBucketBits = 14;
const uint32_t kSevenCardSlots = 1u << 16;
const uint32_t kShortHandSlots = 1u << 15;
const int kFiveCardBucketBits = 12;
const uint32_t kFiveCardSlots = 1u << 13;
// The highest rank key (the ace's): seven of it bound every seven-card sum.
const uint32_t kHighestRankKey = 6303692;
const int kSevenCardRowBits = 11;
const uint32_t kSevenCardRows = (7 * kHighestRankKey >> kSevenCardRowBits) + 1;
// The last row to start starts at slot 48,731, and its 2,048 keys end
// inside (checked when the tables are built).
const uint32_t kSevenCardValueSlots = 50784;

// The tables of evaluation by keys, in one object. Built by the first
// HandEvaluatorBitMask; read-only afterwards. An evaluation reads three or
// four of them, and in a position-independent program each separate array
// would hold a register of the caller's loop for its address; members of one
// object are all reached from one, which leaves a loop over boards the
// registers for its partial sums.
struct HandKeyTables
{
    uint64_t cardKeys[53];          // indexed by card number (0: no card)
    // The single-card masks again, indexed by card number (0: no card), as
    // cardKeys is: adding a card reads both with the card number as index.
    uint64_t cardNumberMasks[53];
    uint16_t rankKeyDisplace[1 << kRankKeyBucketBits];
    uint16_t rankKeyClasses[kSevenCardSlots + kShortHandSlots];   // the slots' classes
    uint16_t flushClasses[8192];    // class of a flush suit's rank set
    uint16_t fiveCardDisplace[1 << kFiveCardBucketBits];
    uint16_t fiveCardClasses[kFiveCardSlots];
    // Values for callers that want one, a load fewer than a class and its
    // value: of five and six cards in the short hands' slots (less
    // kSevenCardSlots), of seven in the rows, and of the flush rank sets.
    uint32_t shortHandValues[kShortHandSlots];
    uint32_t sevenCardRowStarts[kSevenCardRows];
    uint32_t sevenCardValues[kSevenCardValueSlots];
    uint32_t flushValues[8192];
    uint32_t classValues[8192];     // the value of each class
};
extern HandKeyTables g_handKeyTables;

// The tables by their own names.
inline constexpr auto& g_cardKeys = g_handKeyTables.cardKeys;
inline constexpr auto& g_cardNumberMasks = g_handKeyTables.cardNumberMasks;
inline constexpr auto& g_rankKeyDisplace = g_handKeyTables.rankKeyDisplace;
inline constexpr auto& g_rankKeyClasses = g_handKeyTables.rankKeyClasses;
inline constexpr auto& g_flushClasses = g_handKeyTables.flushClasses;
inline constexpr auto& g_fiveCardDisplace = g_handKeyTables.fiveCardDisplace;
inline constexpr auto& g_fiveCardClasses = g_handKeyTables.fiveCardClasses;
inline constexpr auto& g_shortHandValues = g_handKeyTables.shortHandValues;
inline constexpr auto& g_sevenCardRowStarts = g_handKeyTables.sevenCardRowStarts;
inline constexpr auto& g_sevenCardValues = g_handKeyTables.sevenCardValues;
inline constexpr auto& g_flushValues = g_handKeyTables.flushValues;
inline constexpr auto& g_classValues = g_handKeyTables.classValues;

// A set of cards as the sum of its card keys and the union of its masks.
struct HandKey
{
    uint64_t key = 0;
    uint64_t mask = 0;

    // card: 1..52, not yet in the set. Two tables of eight-byte entries
    // indexed by the card number, so that each is one load.
    void add(int card)
    {
        key += g_cardKeys[card];
        mask |= g_cardNumberMasks[card];
    }
    HandKey operator+(const HandKey& other) const
    {
        HandKey sum;
        sum.key = key + other.key;
        sum.mask = mask | other.mask;
        return sum;
    }
};

// A partial sum of card keys that the compiler keeps as it stands: left
// alone, it turns a tree of additions back into one chain.
inline uint64_t handKeyTreeNode(uint64_t sum)
{
#if defined(__has_builtin)
#if __has_builtin(__builtin_assoc_barrier)
    return __builtin_assoc_barrier(sum);
#endif
#endif
    return sum;
}

const int kSuitFieldShift = 32;
const int kSuitFieldBits = 7;
const uint64_t kSuitCardWeight = 13;
const int kCardCountShift = 60;

// A value in every suit field of a key.
constexpr uint64_t handKeyEverySuit(uint64_t fieldValue)
{
    return fieldValue << kSuitFieldShift | fieldValue << (kSuitFieldShift + kSuitFieldBits)
           | fieldValue << (kSuitFieldShift + 2 * kSuitFieldBits) | fieldValue << (kSuitFieldShift + 3 * kSuitFieldBits);
}

// Bit 6 of every suit field: set in a field exactly when its suit holds five
// cards or more.
const uint64_t kHandKeyFlushBits = handKeyEverySuit(64);

// The cards a key holds.
inline unsigned handKeyCardCount(uint64_t key)
{
    return unsigned(key >> kCardCountShift);
}

// The flush bit of the suit, if any, that holds five or more cards of a key;
// 0 for none.
inline uint64_t handKeyFlushBits(uint64_t key)
{
    return key & kHandKeyFlushBits;
}

// The flush bits again where a flush was found: the compiler otherwise keeps
// the bits of the test for the flush branch, and a test that keeps its result
// is a copy and an and where a plain test is one instruction.
inline uint64_t handKeyFlushBitsAfterTest(uint64_t key)
{
#if defined(__GNUC__)
    __asm__("" : "+r"(key));
#endif
    return key & kHandKeyFlushBits;
}

// Whether some suit holds five or more cards: one test of the key.
inline bool handKeyHasFlush(uint64_t key)
{
    return (key & kHandKeyFlushBits) != 0;
}

// Bucket of a rank key: its low 13 bits, among the buckets of its count.
inline uint32_t handKeyBucket(uint64_t key)
{
    const uint32_t low = uint32_t(key) & ((1u << (kRankKeyBucketBits - 1)) - 1);
    return handKeyCardCount(key) == 7 ? low : low | 1u << (kRankKeyBucketBits - 1);
}

// Slot of a rank key given its bucket's displacement: the rest of the key
// moved by the displacement. The keys of a bucket differ in that rest, and
// by less than the slots of a count, so they never clash with each other.
// Counts other than five to seven read some slot of the short hands, never
// outside the tables.
inline uint32_t handKeyRankSlot(uint64_t key, uint32_t displace)
{
    const uint32_t moved = (uint32_t(key) >> (kRankKeyBucketBits - 1)) + displace;
    return handKeyCardCount(key) == 7 ? moved & (kSevenCardSlots - 1)
                                      : kSevenCardSlots | (moved & (kShortHandSlots - 1));
}

// Slot of a set without five cards of a suit.
inline uint32_t handKeySlot(uint64_t key)
{
    return handKeyRankSlot(key, g_rankKeyDisplace[handKeyBucket(key)]);
}

// The rank set of the flush suit, given its flush bit: the bits 38, 45, 52
// and 59 of the four suits are 4, 5, 6 and 7 in eighths.
inline uint32_t handKeyFlushLane(uint64_t mask, uint64_t flushBits)
{
    const int lane = (__builtin_ctzll(flushBits) >> 3) - 4;
    return uint32_t(mask >> (16 * lane + 3)) & 0x1FFF;
}

// Slot of a five-card rank key in the five-card table.
inline uint32_t fiveCardSlot(uint32_t rank)
{
    const uint32_t displace = g_fiveCardDisplace[rank & ((1u << kFiveCardBucketBits) - 1)];
    return ((rank >> kFiveCardBucketBits) + displace) & (kFiveCardSlots - 1);
}

// Class of five cards without five of a suit, from their rank key.
inline unsigned fiveCardRankClass(uint32_t rank)
{
    return g_fiveCardClasses[fiveCardSlot(rank)];
}

// The rank part of any sum of up to nine card keys lies below 2^26, so what
// is left of it past a bucket's bits is below 8,192.
const int kRankKeySumBits = 26;
const uint32_t kSevenCardDisplaceLimit = kSevenCardSlots - (1u << (kRankKeySumBits - (kRankKeyBucketBits - 1)));

// A set of seven cards, as every Hold'em showdown holds: the card count is
// not looked at. No seven-card multiset's slot goes round the end of the
// region, and no displacement is above kSevenCardDisplaceLimit (both checked
// when the tables are built), so the slot needs no wrapping: one step fewer
// between the two loads, and a key no hand has still reads inside the region.
inline uint32_t sevenCardSlot(uint64_t key)
{
    const uint32_t rank = uint32_t(key);
    const uint32_t displace = g_rankKeyDisplace[rank & ((1u << (kRankKeyBucketBits - 1)) - 1)];
    return (rank >> (kRankKeyBucketBits - 1)) + displace;
}

// Slot of a set of seven cards in the values' rows: the count is not looked
// at, and the sum wraps modulo 2^32 as the row starts expect.
inline uint32_t sevenCardValueSlot(uint64_t key)
{
    const uint32_t rank = uint32_t(key);
    return rank + g_sevenCardRowStarts[rank >> kSevenCardRowBits];
}

// Value of seven cards without five of a suit (handKeyHasFlush false).
inline unsigned sevenCardRankValue(uint64_t key)
{
    return g_sevenCardValues[sevenCardValueSlot(key)];
}

// Value of five or six cards without five of a suit.
inline unsigned shortHandRankValue(uint64_t key)
{
    return g_shortHandValues[handKeySlot(key) & (kShortHandSlots - 1)];
}

// Value of five to seven cards without five of a suit.
inline unsigned handKeyRankValue(uint64_t key)
{
    return handKeyCardCount(key) == 7 ? sevenCardRankValue(key) : shortHandRankValue(key);
}

// Class of seven cards without five of a suit, from their rank slot alone.
inline unsigned sevenCardRankClass(uint64_t key)
{
    return g_rankKeyClasses[sevenCardSlot(key)];
}

// The entry of a set in the flush table of its flush suit, or else
// rankEntry(key) of its rank multiset. With at most seven cards a suit of
// five leaves no room for quads or a full house, so a flush decides alone.
template <typename Entry, typename RankEntry>
inline unsigned handKeyEntry(const HandKey& hand, const Entry* flushEntries, RankEntry rankEntry)
{
    if (__builtin_expect(handKeyHasFlush(hand.key), 0))
        return flushEntries[handKeyFlushLane(hand.mask, handKeyFlushBitsAfterTest(hand.key))];
    return rankEntry(hand.key);
}

// Class and value of the best five of a set of five to seven cards, and the
// same for a set of exactly seven.
inline unsigned handKeyClass(const HandKey& hand)
{
    return handKeyEntry(hand, g_flushClasses, [](uint64_t key) { return unsigned(g_rankKeyClasses[handKeySlot(key)]); });
}
inline unsigned handKeyValue(const HandKey& hand)
{
    return handKeyEntry(hand, g_flushValues, [](uint64_t key) { return handKeyRankValue(key); });
}
inline unsigned sevenCardClass(const HandKey& hand)
{
    return handKeyEntry(hand, g_flushClasses, [](uint64_t key) { return sevenCardRankClass(key); });
}
inline unsigned sevenCardValue(const HandKey& hand)
{
    return handKeyEntry(hand, g_flushValues, [](uint64_t key) { return sevenCardRankValue(key); });
}

// The flush value of count cards holding five or more of a suit, whose keys
// sum to key. Out of line, so that a caller's loop keeps no card in a
// register for it.
__attribute__((cold, noinline)) unsigned flushEntryOfCards(const int* cards, int count, uint64_t key,
                                                          const uint32_t* values);

// The sum of the keys of seven cards given by card number. Summed as a
// tree, so that the additions do not wait on each other: the lookups that
// follow wait on the sum, and a chain of seven additions made a random-order
// evaluation a fifth slower.
inline uint64_t sevenCardKeySum(const int* cards)
{
    const uint64_t* keys = g_cardKeys;
    const uint64_t first = handKeyTreeNode(keys[unsigned(cards[0])] + keys[unsigned(cards[1])]);
    const uint64_t second = handKeyTreeNode(keys[unsigned(cards[2])] + keys[unsigned(cards[3])]);
    const uint64_t third = handKeyTreeNode(handKeyTreeNode(keys[unsigned(cards[4])] + keys[unsigned(cards[5])])
                                           + keys[unsigned(cards[6])]);
    return handKeyTreeNode(first + second) + third;
}

// The key of two card numbers stored side by side, read with one load.
inline uint64_t storedCardPairKey(const int* pair)
{
    uint64_t both;
    __builtin_memcpy(&both, pair, sizeof both);
    return g_cardKeys[uint32_t(both)] + g_cardKeys[uint32_t(both >> 32)];
}

// The sum of the keys of five to seven cards read from memory, as a tree as
// above, with two card numbers a load: seven cards take four loads of card
// numbers in place of seven (an evaluation is bound by its loads more than by
// its arithmetic; a random-order evaluation gains about 5%). Not for cards a
// caller holds in registers: it would make them go through memory.
inline uint64_t storedCardKeySum(const int* cards, int count)
{
    const uint64_t first = handKeyTreeNode(storedCardPairKey(cards));
    const uint64_t second = handKeyTreeNode(storedCardPairKey(cards + 2));
    uint64_t key = handKeyTreeNode(first + second);
    if (count == 5)
        key += g_cardKeys[unsigned(cards[4])];
    else if (count == 6)
        key += handKeyTreeNode(storedCardPairKey(cards + 4));
    else
        key += handKeyTreeNode(handKeyTreeNode(storedCardPairKey(cards + 4)) + g_cardKeys[unsigned(cards[6])]);
    return key;
}

// The entry (class or value) of seven cards given by card number: the keys
// alone are summed, the masks only for a flush. The flush is read in line,
// so that a caller's cards need not be stored for a call: cards a caller has
// just written into an array are read back one by one, each load taking its
// value from the store before it.
template <typename Entry, typename RankEntry>
inline unsigned sevenCardEntryOfCards(const int* cards, const Entry* flushEntries, RankEntry rankEntry)
{
    const uint64_t key = sevenCardKeySum(cards);
    if (__builtin_expect(handKeyHasFlush(key), 0)) {
        uint64_t mask = 0;
        for (int i = 0; i < 7; ++i)
            mask |= g_cardNumberMasks[unsigned(cards[i])];
        return flushEntries[handKeyFlushLane(mask, handKeyFlushBitsAfterTest(key))];
    }
    return rankEntry(key);
}

inline unsigned sevenCardClassOfCards(const int* cards)
{
    return sevenCardEntryOfCards(cards, g_flushClasses, [](uint64_t key) { return sevenCardRankClass(key); });
}

inline unsigned sevenCardValueOfCards(const int* cards)
{
    return sevenCardEntryOfCards(cards, g_flushValues, [](uint64_t key) { return sevenCardRankValue(key); });
}

class HandEvaluator
{
public:
    virtual ~HandEvaluator();

    // Value of the best five of count (5, 6 or 7) cards; 0 for any other count.
    virtual unsigned getHoldemHandValue(const int* cards, int count) = 0;

    // Pot shares (0..1) of every player of an all-in. hands[i] points to the
    // hole cards of known player i; unknownCount further players hold random
    // cards; dead cards are out of play. out[i] is written for every i below
    // min(player count, outCount). These forms trust their input.
    virtual void getHoldemEquityValues(const int* const* hands, int handCount, int unknownCount,
                                       const int* board, int boardCount, const int* dead, int deadCount,
                                       int trials, double* out, int outCount) = 0;
    virtual void getOmahaEquityValues(bool hiLo, const int* const* hands, int handCount, int unknownCount,
                                      const int* board, int boardCount, const int* dead, int deadCount,
                                      int trials, double* out, int outCount) = 0;

    // Checked forms used by every caller. When the input fails sanityCheck
    // (or a hand has the wrong number of cards for the game, or the board
    // holds more than five cards) out is left untouched. An empty out is
    // given one entry per player (at most 10).
    void getHoldemEquityValues(Array<Array<int> > hands, int unknownCount, Array<int> board,
                               Array<int> dead, int trials, Array<double>& out);
    void getOmahaEquityValues(bool hiLo, Array<Array<int> > hands, int unknownCount, Array<int> board,
                              Array<int> dead, int trials, Array<double>& out);

    // True when every card of the hands, the board and the dead list lies in
    // 1..52 and no card occurs twice among them.
    static bool sanityCheck(const Array<Array<int> >& hands, const Array<int>& board, const Array<int>& dead);

private:
    void arrayEquities(int holeCards, bool hiLo, const Array<Array<int> >& hands, int unknownCount,
                       const Array<int>& board, const Array<int>& dead, int trials, Array<double>& out);
};

class HandEvaluatorBitMask : public HandEvaluator
{
public:
    // A source of random indexes: given m > 0, a uniform integer in 0..m-1.
    typedef std::function<int(int)> RandomUpTo;

    HandEvaluatorBitMask();

    // Builds the key tables every evaluator reads, once in the process: the
    // first evaluator made builds them otherwise (tens of milliseconds on
    // several threads). A caller that knows evaluations are coming builds
    // them ahead, on a thread of its own, so that the first one finds them
    // ready; a call while another thread builds them waits for that build.
    static void prepareTables();
    // Starts prepareTables() on a thread of its own, once in the process,
    // and returns at once: for a caller that knows evaluations are coming
    // soon. The thread is joined at the program's exit; without a thread the
    // first evaluator builds the tables, as before.
    static void prepareTablesAhead();

    using HandEvaluator::getHoldemEquityValues;
    using HandEvaluator::getOmahaEquityValues;

    // Inline and final, so that callers holding the concrete class (or a
    // reference to it) evaluate without a call; the mask is only gathered
    // for a flush. Seven cards, the common case, are read one by one: a
    // caller that has just built the array (as hand analysis does) would
    // otherwise have two stores read back by one wider load, which waits
    // until both have reached the cache.
    unsigned getHoldemHandValue(const int* cards, int count) final
    {
        if (count == 7)
            return sevenCardValueOfCards(cards);
        if (count < 5 || count > 7)
            return 0;
        const uint64_t key = storedCardKeySum(cards, count);
        if (__builtin_expect(handKeyHasFlush(key), 0))
            return flushEntryOfCards(cards, count, key, g_flushValues);
        return shortHandRankValue(key);
    }
    // The value getHoldemHandValue gives, worked out from the cards' ranks
    // and suits without the key tables, whose first build costs as much as
    // the analyses of a great many hands, each of which asks for a few
    // values. Repeated cards, or cards outside 1..52, are valued by the
    // tables as getHoldemHandValue values them.
    static unsigned holdemHandValueOfRanks(const int* cards, int count);
    void getHoldemEquityValues(const int* const* hands, int handCount, int unknownCount,
                               const int* board, int boardCount, const int* dead, int deadCount,
                               int trials, double* out, int outCount) override;
    void getOmahaEquityValues(bool hiLo, const int* const* hands, int handCount, int unknownCount,
                              const int* board, int boardCount, const int* dead, int deadCount,
                              int trials, double* out, int outCount) override;
    virtual void getEquityValues(const int* const* hands, int handCount, int unknownCount,
                                 const int* board, int boardCount, const int* dead, int deadCount,
                                 int trials, double* out, int outCount, eGameType game);

    // Best high value of a two-card hole pair played with exactly three of
    // the five board cards; low (when given) receives the best
    // eight-or-better low of those combinations, 255 for none.
    unsigned getStrengthPlayerCardsMustPlay(uint64_t pairMask, uint64_t boardMask, unsigned* low);
    // Best Omaha high value of four hole cards on a five-card board.
    unsigned omahaStrength(uint64_t boardMask, const int* hole, unsigned* low);
    // Scores one complete Omaha deal, adding each player's pot share to
    // equity; highs and lows receive each player's high hand class and low.
    void checkOmahaHandValue(int handCount, int playerCount, uint64_t boardMask, const int* const* hands,
                             const int (*unknownHands)[4], eGameType game, unsigned* lows, unsigned* highs,
                             double* equity);

    // Replaces the random source of the sampling (an empty function restores
    // the built-in generator). Tests use it to make sampling repeatable.
    void setRandomSource(RandomUpTo source);
    // Restarts the built-in generator from a fixed seed.
    void seedRandom(uint64_t seed);

protected:
    unsigned m_lowTable[256];

private:
    // Value of five to seven cards given as a mask.
    static unsigned prvGetHandValue(uint64_t mask, int count);
    int randomUpTo(int m);

    RandomUpTo m_randomSource;
    uint64_t m_rng[4];
};
