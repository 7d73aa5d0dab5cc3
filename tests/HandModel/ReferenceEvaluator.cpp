#include "ReferenceEvaluator.h"

#include "HandModel/HandEvaluator.h"

#if defined(__x86_64__) && !defined(__POPCNT__)
#pragma GCC target("popcnt")
#endif

namespace {

inline uint32_t rankIndex(uint32_t single)
{
    return uint32_t(__builtin_ctz(single));
}

inline uint32_t lane(uint64_t mask, int suit)
{
    return uint32_t(mask >> (16 * suit + 3)) & 0x1FFF;
}

} // namespace

unsigned referenceHandValue(uint64_t mask, int n)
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
