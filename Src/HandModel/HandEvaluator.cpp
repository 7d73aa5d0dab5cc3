#include "HandModel/HandEvaluator.h"

#include <chrono>
#include <cstring>
#include <mutex>

// Rank counting uses the processor's population count where it has one.
#if defined(__x86_64__) && !defined(__POPCNT__)
#pragma GCC target("popcnt")
#endif

uint64_t g_cardMasks[52];
uint32_t g_ranksCount[8192];
uint32_t g_ranksTop1[8192];
uint32_t g_ranksTop2[8192];
uint32_t g_ranksTop3[8192];
uint32_t g_ranksTop5[8192];
uint32_t g_straights[8192];
uint32_t g_rankValues[8192];

namespace {

const int kMaxPlayers = 10;

const uint32_t kHighCard = 0x01000000;
const uint32_t kOnePair = 0x02000000;
const uint32_t kTwoPair = 0x03000000;
const uint32_t kTrips = 0x04000000;
const uint32_t kStraight = 0x05000000;
const uint32_t kFlush = 0x06000000;
const uint32_t kFullHouse = 0x07000000;
const uint32_t kQuads = 0x08000000;
const uint32_t kStraightFlush = 0x09000000;

const unsigned kNoLow = 255;

std::once_flag g_tablesOnce;

void buildTables()
{
    for (int k = 1; k <= 52; ++k)
        g_cardMasks[k - 1] = uint64_t(1) << (16 * ((k - 1) / 13) + 3 + ((k - 1) % 13));

    for (uint32_t j = 0; j < 8191; ++j) {
        uint32_t count = 0, top1 = 0, top2 = 0, top3 = 0, top5 = 0, straight = 0;
        for (int bit = 12; bit >= 0; --bit) {
            if (j & (1u << bit)) {
                ++count;
                if (count <= 1)
                    top1 |= 1u << bit;
                if (count <= 2)
                    top2 |= 1u << bit;
                if (count <= 3)
                    top3 |= 1u << bit;
                if (count <= 5)
                    top5 |= 1u << bit;
            }
            // The run n-3 .. n+1 can only lie inside the set from n = 11
            // (ace high) down to n = 3 (six high).
            if (straight == 0 && bit >= 3 && bit <= 11) {
                uint32_t run = 0x1Fu << (bit - 3);
                if ((j & run) == run)
                    straight = bit + 3;
            }
        }
        const uint32_t wheel = (1u << 12) | 0xFu;
        if (straight == 0 && (j & wheel) == wheel)
            straight = 5;
        g_ranksCount[j] = count;
        g_ranksTop1[j] = top1;
        g_ranksTop2[j] = top2;
        g_ranksTop3[j] = top3;
        g_ranksTop5[j] = top5;
        g_straights[j] = straight;
    }
    for (int i = 0; i <= 12; ++i)
        g_rankValues[1u << i] = i + 2;
}

// Rank index (0 deuce .. 12 ace) of a single-bit rank set.
inline uint32_t rankIndex(uint32_t single)
{
    return uint32_t(__builtin_ctz(single));
}

inline uint32_t lane(uint64_t mask, int suit)
{
    return uint32_t(mask >> (16 * suit + 3)) & 0x1FFF;
}

uint64_t splitMix(uint64_t& state)
{
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

inline uint64_t rotl(uint64_t x, int k)
{
    return (x << k) | (x >> (64 - k));
}

// The cards of a mask in card-number order.
int cardsOfMask(uint64_t mask, uint64_t* singles)
{
    int n = 0;
    while (mask) {
        uint64_t low = mask & (~mask + 1);
        singles[n++] = low;
        mask ^= low;
    }
    return n;
}

} // namespace

HandEvaluator::~HandEvaluator() = default;

bool HandEvaluator::sanityCheck(const Array<Array<int> >& hands, const Array<int>& board, const Array<int>& dead)
{
    uint64_t seen = 0;
    auto take = [&seen](int card) {
        if (card < 1 || card > 52)
            return false;
        const uint64_t bit = uint64_t(1) << (card - 1);
        if (seen & bit)
            return false;   // the same card twice: a malformed deal
        seen |= bit;
        return true;
    };
    for (int i = 0; i < hands.getSize(); ++i)
        for (int j = 0; j < hands.access(i).getSize(); ++j)
            if (!take(hands.access(i).access(j)))
                return false;
    for (int i = 0; i < board.getSize(); ++i)
        if (!take(board.access(i)))
            return false;
    for (int i = 0; i < dead.getSize(); ++i)
        if (!take(dead.access(i)))
            return false;
    return true;
}

void HandEvaluator::getHoldemEquityValues(Array<Array<int> > hands, int unknownCount, Array<int> board,
                                          Array<int> dead, int trials, Array<double>& out)
{
    arrayEquities(2, false, hands, unknownCount, board, dead, trials, out);
}

void HandEvaluator::getOmahaEquityValues(bool hiLo, Array<Array<int> > hands, int unknownCount,
                                         Array<int> board, Array<int> dead, int trials, Array<double>& out)
{
    arrayEquities(4, hiLo, hands, unknownCount, board, dead, trials, out);
}

void HandEvaluator::arrayEquities(int holeCards, bool hiLo, const Array<Array<int> >& hands, int unknownCount,
                                  const Array<int>& board, const Array<int>& dead, int trials,
                                  Array<double>& out)
{
    if (!sanityCheck(hands, board, dead))
        return;
    // The pointer forms read exactly holeCards cards per hand and at most a
    // full board; anything else would read past the given cards.
    if (board.getSize() > 5 || unknownCount < 0)
        return;
    const int handCount = hands.getSize();
    for (int i = 0; i < handCount; ++i)
        if (hands.access(i).getSize() != holeCards)
            return;
    // Every player and the missing board cards must fit in the deck.
    const int players = std::min(handCount + unknownCount, kMaxPlayers);
    const int unknownPlayers = std::max(0, players - handCount);
    if (handCount * holeCards + board.getSize() + dead.getSize() + unknownPlayers * holeCards
            + (5 - board.getSize()) > 52)
        return;

    std::vector<int> cards(size_t(handCount) * holeCards);
    std::vector<const int*> pointers(static_cast<size_t>(handCount));
    for (int i = 0; i < handCount; ++i) {
        for (int j = 0; j < holeCards; ++j)
            cards[size_t(i) * holeCards + j] = hands.access(i).access(j);
        pointers[size_t(i)] = cards.data() + size_t(i) * holeCards;
    }
    if (out.getSize() == 0) {
        out.refCreate(players, kMaxPlayers);
        for (int i = 0; i < players; ++i)
            out.access(i) = 0.0;
    }
    if (holeCards == 2)
        getHoldemEquityValues(pointers.data(), handCount, unknownCount, board.accessData(), board.getSize(),
                              dead.accessData(), dead.getSize(), trials, out.accessData(), out.getSize());
    else
        getOmahaEquityValues(hiLo, pointers.data(), handCount, unknownCount, board.accessData(),
                             board.getSize(), dead.accessData(), dead.getSize(), trials, out.accessData(),
                             out.getSize());
}

HandEvaluatorBitMask::HandEvaluatorBitMask()
{
    std::call_once(g_tablesOnce, buildTables);
    for (unsigned j = 0; j < 256; ++j)
        m_lowTable[j] = __builtin_popcount(j) >= 5 ? j : kNoLow;

    static std::atomic<uint64_t> instances{0};
    uint64_t seed = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count())
                    ^ (instances.fetch_add(1) * 0xD1B54A32D192ED03ull)
                    ^ uint64_t(reinterpret_cast<uintptr_t>(this));
    seedRandom(seed);
}

void HandEvaluatorBitMask::seedRandom(uint64_t seed)
{
    for (uint64_t& word : m_rng)
        word = splitMix(seed);
}

void HandEvaluatorBitMask::setRandomSource(RandomUpTo source)
{
    m_randomSource = std::move(source);
}

int HandEvaluatorBitMask::randomUpTo(int m)
{
    if (m_randomSource)
        return m_randomSource(m);
    // xoshiro256**: fast and uniform; the bound is applied by a multiply
    // instead of a modulo.
    const uint64_t result = rotl(m_rng[1] * 5, 7) * 9;
    const uint64_t t = m_rng[1] << 17;
    m_rng[2] ^= m_rng[0];
    m_rng[3] ^= m_rng[1];
    m_rng[1] ^= m_rng[2];
    m_rng[0] ^= m_rng[3];
    m_rng[2] ^= t;
    m_rng[3] = rotl(m_rng[3], 45);
    return int(((result >> 32) * uint64_t(m)) >> 32);
}

__attribute__((always_inline)) inline unsigned HandEvaluatorBitMask::prvGetHandValue(uint64_t mask, int n)
{
    const uint32_t c = lane(mask, 0), d = lane(mask, 1), h = lane(mask, 2), s = lane(mask, 3);
    const uint32_t ranks = c | d | h | s;
    const int r = __builtin_popcount(ranks);
    const int dups = n - r;

    // 1. Straight flush, flush or straight. With at most seven cards a flush
    //    or a straight leaves fewer than three duplicates, so nothing better
    //    than it can remain.
    if (r >= 5) {
        uint32_t flushSuit = 0;
        if (__builtin_popcount(c) >= 5)
            flushSuit = c;
        else if (__builtin_popcount(d) >= 5)
            flushSuit = d;
        else if (__builtin_popcount(h) >= 5)
            flushSuit = h;
        else if (__builtin_popcount(s) >= 5)
            flushSuit = s;
        uint32_t candidate = 0;
        if (flushSuit) {
            if (g_straights[flushSuit])
                return kStraightFlush | g_straights[flushSuit];
            candidate = kFlush | g_ranksTop5[flushSuit];
        } else if (g_straights[ranks]) {
            candidate = kStraight | g_straights[ranks];
        }
        if (candidate && dups < 3)
            return candidate;
    }

    // 2. No duplicates: the five highest ranks.
    if (dups == 0)
        return kHighCard | g_ranksTop5[ranks];

    // 3. One duplicate: the single ranks are those held an odd number of
    //    times; the pair is the rest.
    const uint32_t odd = c ^ d ^ h ^ s;
    if (dups == 1)
        return kOnePair | (g_rankValues[ranks ^ odd] << 16) | g_ranksTop3[odd];

    // 4. Quads: a rank held in all four lanes.
    if (dups >= 3) {
        const uint32_t quads = c & d & h & s;
        if (quads)
            return kQuads | (g_rankValues[quads] << 16) | g_rankValues[g_ranksTop1[ranks ^ quads]];
    }

    // 5. The highest rank held exactly three times (held twice or more and an
    //    odd number of times) is the trips; every other rank held twice or
    //    more is a pair, highest first, so a second trips counts as a pair.
    const uint32_t twoOrMore = (c & d) | (h & s) | ((c | d) & (h | s));
    const uint32_t tripsTop = g_ranksTop1[twoOrMore & odd];
    const uint32_t pairs = twoOrMore ^ tripsTop;
    const uint32_t firstPair = g_ranksTop1[pairs];
    if (tripsTop) {
        if (dups == 2)
            return kTrips | (rankIndex(tripsTop) << 16) | g_ranksTop2[ranks ^ tripsTop];
        return kFullHouse | (rankIndex(tripsTop) << 16) | rankIndex(firstPair);
    }
    const uint32_t secondPair = g_ranksTop1[pairs ^ firstPair];
    return kTwoPair | (rankIndex(firstPair) << 16) | (rankIndex(secondPair) << 8)
           | g_rankValues[g_ranksTop1[ranks ^ firstPair ^ secondPair]];
}

unsigned HandEvaluatorBitMask::getHoldemHandValue(const int* cards, int count)
{
    if (count < 5 || count > 7)
        return 0;
    uint64_t mask = g_cardMasks[cards[0] - 1] | g_cardMasks[cards[1] - 1] | g_cardMasks[cards[2] - 1]
                    | g_cardMasks[cards[3] - 1] | g_cardMasks[cards[4] - 1];
    // One inlined copy per count, so that each is compiled for its own count.
    if (count == 7)
        return prvGetHandValue(mask | g_cardMasks[cards[5] - 1] | g_cardMasks[cards[6] - 1], 7);
    if (count == 6)
        return prvGetHandValue(mask | g_cardMasks[cards[5] - 1], 6);
    return prvGetHandValue(mask, 5);
}

unsigned HandEvaluatorBitMask::lowOfRanks(uint32_t ranks) const
{
    // Ace low: ace, deuce .. king in bits 0..12.
    const uint32_t rotated = ((ranks << 1) | (ranks >> 12)) & 0x1FFF;
    if (rotated & 0x1F00)   // nine to king
        return kNoLow;
    return m_lowTable[rotated & 0xFF];
}

unsigned HandEvaluatorBitMask::pairStrength(uint64_t pairMask, const uint64_t* subsets, unsigned* low)
{
    unsigned best = 0;
    if (low)
        *low = kNoLow;
    for (int i = 0; i < 10; ++i) {
        const uint64_t five = pairMask | subsets[i];
        const unsigned value = prvGetHandValue(five, 5);
        if (value > best)
            best = value;
        if (low) {
            const unsigned l = lowOfRanks(lane(five, 0) | lane(five, 1) | lane(five, 2) | lane(five, 3));
            if (l < *low)
                *low = l;
        }
    }
    return best;
}

namespace {

// The ten three-card subsets of a five-card board, in card-number order.
void boardSubsets(uint64_t boardMask, uint64_t* subsets)
{
    uint64_t cards[64];
    const int n = cardsOfMask(boardMask, cards);
    int k = 0;
    for (int a = 0; a < n && a < 5; ++a)
        for (int b = a + 1; b < n && b < 5; ++b)
            for (int c = b + 1; c < n && c < 5; ++c)
                subsets[k++] = cards[a] | cards[b] | cards[c];
    while (k < 10)
        subsets[k++] = 0;
}

} // namespace

unsigned HandEvaluatorBitMask::getStrengthPlayerCardsMustPlay(uint64_t pairMask, uint64_t boardMask, unsigned* low)
{
    uint64_t subsets[10];
    boardSubsets(boardMask, subsets);
    return pairStrength(pairMask, subsets, low);
}

unsigned HandEvaluatorBitMask::omahaStrength(uint64_t boardMask, const int* hole, unsigned* low)
{
    uint64_t subsets[10];
    boardSubsets(boardMask, subsets);
    return holeStrength(subsets, hole, low);
}

unsigned HandEvaluatorBitMask::holeStrength(const uint64_t* subsets, const int* hole, unsigned* low)
{
    unsigned best = 0;
    if (low)
        *low = kNoLow;
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b) {
            unsigned pairLow = kNoLow;
            const uint64_t pair = g_cardMasks[hole[a] - 1] | g_cardMasks[hole[b] - 1];
            const unsigned value = pairStrength(pair, subsets, low ? &pairLow : nullptr);
            if (value > best)
                best = value;
            if (low && pairLow < *low)
                *low = pairLow;
        }
    return best;
}

void HandEvaluatorBitMask::checkOmahaHandValue(int handCount, int playerCount, uint64_t boardMask,
                                               const int* const* hands, const int (*unknownHands)[4],
                                               eGameType game, unsigned* lows, unsigned* highs, double* equity)
{
    const bool wantLow = game == eGameOmahaHiLo;
    uint64_t subsets[10];
    boardSubsets(boardMask, subsets);
    unsigned bestHigh = 0;
    unsigned bestLow = kNoLow;
    for (int i = 0; i < playerCount; ++i) {
        const int* hole = i < handCount ? hands[i] : unknownHands[i];
        highs[i] = holeStrength(subsets, hole, wantLow ? &lows[i] : nullptr);
        if (highs[i] > bestHigh)
            bestHigh = highs[i];
        if (wantLow && lows[i] < bestLow)
            bestLow = lows[i];
    }
    int highWinners = 0, lowWinners = 0;
    for (int i = 0; i < playerCount; ++i) {
        if (highs[i] == bestHigh)
            ++highWinners;
        if (wantLow && bestLow != kNoLow && lows[i] == bestLow)
            ++lowWinners;
    }
    const double highShare = (lowWinners ? 0.5 : 1.0) / highWinners;
    const double lowShare = lowWinners ? 0.5 / lowWinners : 0.0;
    for (int i = 0; i < playerCount; ++i) {
        if (highs[i] == bestHigh)
            equity[i] += highShare;
        if (lowWinners && lows[i] == bestLow)
            equity[i] += lowShare;
    }
}

void HandEvaluatorBitMask::getHoldemEquityValues(const int* const* hands, int handCount, int unknownCount,
                                                 const int* board, int boardCount, const int* dead,
                                                 int deadCount, int trials, double* out, int outCount)
{
    getEquityValues(hands, handCount, unknownCount, board, boardCount, dead, deadCount, trials, out, outCount,
                    eGameHoldem);
}

void HandEvaluatorBitMask::getOmahaEquityValues(bool hiLo, const int* const* hands, int handCount,
                                                int unknownCount, const int* board, int boardCount,
                                                const int* dead, int deadCount, int trials, double* out,
                                                int outCount)
{
    getEquityValues(hands, handCount, unknownCount, board, boardCount, dead, deadCount, trials, out, outCount,
                    hiLo ? eGameOmahaHiLo : eGameOmaha);
}

void HandEvaluatorBitMask::getEquityValues(const int* const* hands, int handCount, int unknownCount,
                                           const int* board, int boardCount, const int* dead, int deadCount,
                                           int trials, double* out, int outCount, eGameType game)
{
    const int holeCount = game == eGameHoldem ? 2 : 4;

    // 1. The live deck: every card not held, on the board or dead.
    uint64_t used = 0;
    for (int i = 0; i < handCount; ++i)
        for (int j = 0; j < holeCount; ++j)
            used |= g_cardMasks[hands[i][j] - 1];
    uint64_t boardMask = 0;
    for (int i = 0; i < boardCount; ++i)
        boardMask |= g_cardMasks[board[i] - 1];
    used |= boardMask;
    for (int i = 0; i < deadCount; ++i)
        used |= g_cardMasks[dead[i] - 1];
    int deck[52];
    int live = 0;
    for (int k = 1; k <= 52; ++k)
        if (!(used & g_cardMasks[k - 1]))
            deck[live++] = k;

    // 2. Players and counters.
    const int players = std::min(handCount + unknownCount, kMaxPlayers);
    const int known = std::min(handCount, players);
    double wins[kMaxPlayers] = {};
    double ties[kMaxPlayers] = {};
    double omaha[kMaxPlayers] = {};
    unsigned lows[kMaxPlayers], highs[kMaxPlayers];

    // 3. Hole masks of the known Hold'em players.
    uint64_t holeMasks[kMaxPlayers] = {};
    if (game == eGameHoldem)
        for (int i = 0; i < known; ++i)
            holeMasks[i] = g_cardMasks[hands[i][0] - 1] | g_cardMasks[hands[i][1] - 1];

    int unknownHands[kMaxPlayers][4];

    auto score = [&](uint64_t fullBoard) {
        if (game != eGameHoldem) {
            checkOmahaHandValue(handCount, players, fullBoard, hands, unknownHands, game, lows, highs, omaha);
            return;
        }
        unsigned best = 0;
        int holding = 0;
        unsigned values[kMaxPlayers];
        for (int i = 0; i < players; ++i) {
            const unsigned v = prvGetHandValue(fullBoard | holeMasks[i], 7);
            values[i] = v;
            if (v > best) {
                best = v;
                holding = 1;
            } else if (v == best) {
                ++holding;
            }
        }
        if (holding == 1) {
            for (int i = 0; i < players; ++i)
                if (values[i] == best) {
                    wins[i] += 1.0;
                    break;
                }
        } else {
            const double share = 1.0 / holding;
            for (int i = 0; i < players; ++i)
                if (values[i] == best)
                    ties[i] += share;
        }
    };

    // 4. Sample or enumerate the missing cards.
    double divisor = 0;
    const int missing = 5 - boardCount;
    const int unknownPlayers = players - known;
    if (boardCount == 0 || unknownCount > 0) {
        // Each draw takes a random live card and swaps it behind the live
        // part of the deck, so the deck needs no copy between deals.
        if (missing + unknownPlayers * holeCount <= live && trials > 0) {
            for (int t = 0; t < trials; ++t) {
                int m = live;
                uint64_t full = boardMask;
                for (int k = 0; k < missing; ++k) {
                    const int pick = randomUpTo(m);
                    const int card = deck[pick];
                    deck[pick] = deck[--m];
                    deck[m] = card;
                    full |= g_cardMasks[card - 1];
                }
                for (int p = known; p < players; ++p) {
                    uint64_t hole = 0;
                    for (int k = 0; k < holeCount; ++k) {
                        const int pick = randomUpTo(m);
                        const int card = deck[pick];
                        deck[pick] = deck[--m];
                        deck[m] = card;
                        unknownHands[p][k] = card;
                        hole |= g_cardMasks[card - 1];
                    }
                    holeMasks[p] = hole;
                }
                score(full);
            }
            divisor = trials;
        }
    } else if (boardCount == 3) {
        for (int a = 0; a < live; ++a)
            for (int b = a + 1; b < live; ++b) {
                score(boardMask | g_cardMasks[deck[a] - 1] | g_cardMasks[deck[b] - 1]);
                divisor += 1;
            }
    } else if (boardCount == 4) {
        for (int a = 0; a < live; ++a) {
            score(boardMask | g_cardMasks[deck[a] - 1]);
            divisor += 1;
        }
    } else if (boardCount == 5) {
        score(boardMask);
        divisor = 1;
    }

    // 6. Pot shares.
    const int count = std::min(players, outCount);
    for (int i = 0; i < count; ++i) {
        const double total = game == eGameHoldem ? wins[i] + ties[i] : omaha[i];
        out[i] = divisor > 0 ? total / divisor : 0.0;
    }
}
