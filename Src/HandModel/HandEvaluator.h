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

enum eGameType
{
    eGameHoldem = 0,
    eGameOmaha = 1,
    eGameOmahaHiLo = 2
};

// Single-card masks, indexed by card number minus one.
extern uint64_t g_cardMasks[52];
// Tables indexed by a 13-bit rank set (bit 0 deuce .. bit 12 ace).
extern uint32_t g_ranksCount[8192];
extern uint32_t g_ranksTop1[8192];
extern uint32_t g_ranksTop2[8192];
extern uint32_t g_ranksTop3[8192];
extern uint32_t g_ranksTop5[8192];
extern uint32_t g_straights[8192];
extern uint32_t g_rankValues[8192];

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

    using HandEvaluator::getHoldemEquityValues;
    using HandEvaluator::getOmahaEquityValues;

    unsigned getHoldemHandValue(const int* cards, int count) override;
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
    // Scores one complete Omaha deal, adding each player's pot share to equity.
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
    unsigned lowOfRanks(uint32_t ranks) const;
    unsigned pairStrength(uint64_t pairMask, const uint64_t* subsets, unsigned* low);
    unsigned holeStrength(const uint64_t* subsets, const int* hole, unsigned* low);

    RandomUpTo m_randomSource;
    uint64_t m_rng[4];
};
