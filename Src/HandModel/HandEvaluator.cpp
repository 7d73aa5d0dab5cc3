#include "HandModel/HandEvaluator.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

uint64_t g_cardMasks[52];
uint16_t g_ranksCount[8192];
uint16_t g_ranksTop1[8192];
uint16_t g_ranksTop2[8192];
uint16_t g_ranksTop3[8192];
uint16_t g_ranksTop5[8192];
uint16_t g_straights[8192];
uint16_t g_rankValues[8192];

HandKeyTables g_handKeyTables;

namespace {

const int kMaxPlayers = 10;

const unsigned kNoLow = 255;

std::once_flag g_tablesOnce;
std::once_flag g_rankTablesOnce;

// Rank keys, deuce to ace: each is the smallest number above the one before,
// of a remainder modulo 2,048 drawn once at random for it, that keeps the
// sums of every multiset of up to seven ranks (at most four of each)
// distinct. The remainders scatter the sums' low eleven bits, which place a
// seven-card value within its row of the values' hash: with the smallest
// such keys (1, 5, 24, 112, ...) the sums in a row bunch together, and the
// rows filled their slots at two thirds where these fill them at 97%. The
// largest seven-card sum is 33,620,147, so a rank key fits 32 bits.
const uint32_t kRankKeys[13] = {1061, 2283, 3980, 5192, 5887, 11145, 31435, 69253, 195407, 480192, 1136784,
                                2801793, kHighestRankKey};
static_assert(uint64_t(9) * kHighestRankKey < (uint64_t(1) << kRankKeySumBits),
              "nine of the highest rank key must sum below 2^kRankKeySumBits");

inline uint32_t highestRank(uint32_t set)
{
    return set ? 31 - __builtin_clz(set) : 0;
}

// Value of five to seven cards without five of a suit, from the sets of
// ranks held at least once, exactly twice, three and four times (the layout
// of the header; with at most seven cards a straight leaves too few cards for
// quads or a full house).
uint32_t valueOfRankSets(uint32_t ranks, uint32_t twice, uint32_t thrice, uint32_t fourTimes)
{
    if (fourTimes) {
        const uint32_t quads = highestRank(fourTimes);
        return kQuads | (quads + 2) << 16 | (highestRank(ranks & ~(1u << quads)) + 2);
    }
    // Only the highest trips is one; a second trips counts as a pair.
    const uint32_t trips = thrice ? highestRank(thrice) : 32;
    const uint32_t pairs = twice | (thrice & ~(trips < 32 ? 1u << trips : 0u));
    if (trips < 32 && pairs)
        return kFullHouse | trips << 16 | highestRank(pairs);
    if (g_straights[ranks])
        return kStraight | g_straights[ranks];
    if (trips < 32)
        return kTrips | trips << 16 | g_ranksTop2[ranks & ~(1u << trips)];
    if (pairs) {
        const uint32_t first = highestRank(pairs);
        const uint32_t others = pairs & ~(1u << first);
        if (others) {
            const uint32_t second = highestRank(others);
            return kTwoPair | first << 16 | second << 8
                   | (highestRank(ranks & ~(1u << first) & ~(1u << second)) + 2);
        }
        return kOnePair | (first + 2) << 16 | g_ranksTop3[ranks & ~(1u << first)];
    }
    return kHighCard | g_ranksTop5[ranks];
}

struct RankEntry
{
    uint32_t key;
    uint32_t value;
    uint32_t count;
    uint32_t hands;   // the sets of cards with these ranks: how often a deal holds it
};

// Every multiset of five to seven ranks, at most four of each, with its rank
// key, value and number of card sets; sets[c] gathers the ranks held c times
// so far.
void collectRankMultisets(int rank, int left, uint32_t key, uint32_t hands, uint32_t* sets,
                          std::vector<RankEntry>& out)
{
    if (rank == 13) {
        if (left <= 2)
            out.push_back({key, valueOfRankSets(sets[1] | sets[2] | sets[3] | sets[4], sets[2], sets[3], sets[4]),
                           uint32_t(7 - left), hands});
        return;
    }
    // The ways to pick c of a rank's four suits.
    static const uint32_t kSuitChoices[5] = {1, 4, 6, 4, 1};
    for (int c = 0; c <= 4 && c <= left; ++c) {
        sets[c] |= 1u << rank;
        collectRankMultisets(rank + 1, left - c, key + uint32_t(c) * kRankKeys[rank], hands * kSuitChoices[c], sets,
                             out);
        sets[c] &= ~(1u << rank);
    }
}

// The distance from slot `from` of a ring of `size` bits (a power of two of
// at least 64) to its next free slot, at `from` itself or after it; at least `limit` when
// none is free within `limit`.
inline uint32_t freeSlotAfter(const uint64_t* words, uint32_t size, uint32_t from, uint32_t limit)
{
    const uint32_t mask = size / 64 - 1;
    uint32_t word = from / 64;
    if (const uint64_t bits = words[word] >> (from % 64))
        return uint32_t(__builtin_ctzll(bits));
    uint32_t distance = 64 - from % 64;
    for (; distance < limit; distance += 64) {
        word = (word + 1) & mask;
        if (words[word])
            return distance + uint32_t(__builtin_ctzll(words[word]));
    }
    return distance;
}

// Sixty-four bits of a ring of `size` bits (a power of two of at least 64)
// from bit `from`.
inline uint64_t freeBitsFrom(const uint64_t* words, uint32_t size, uint32_t from)
{
    const uint32_t word = from / 64, shift = from % 64, mask = size / 64 - 1;
    const uint64_t low = words[word] >> shift;
    return shift ? low | words[(word + 1) & mask] << (64 - shift) : low;
}

// A perfect hash of keys without a multiplication. Every key falls in a
// bucket (bucketOf); each bucket, the most used first (the sum of its keys'
// weights), gets the smallest displacement at which every one of its keys
// lands in a free slot (slotOf(key, displacement)) of its region
// (regionOf(key): first slot and slot count, a power of two of at least 64).
// The slots so fill from the start of a region with hardly a gap, the most
// used keys close together: a lookup touches fewer cache lines, and the most
// frequent ones stay in the faster caches. The keys of a bucket must land on
// distinct slots at any displacement. It is deterministic: the same tables
// every run. Returns each key's slot; a bucket without keys keeps its
// displacement.
template <typename BucketOf, typename SlotOf, typename RegionOf, typename Displacement>
std::vector<uint32_t> placeKeys(const std::vector<uint64_t>& keys, const std::vector<double>& weights,
                                uint32_t buckets, uint32_t slots, BucketOf bucketOf, SlotOf slotOf,
                                RegionOf regionOf, Displacement* displacements)
{
    std::vector<uint32_t> start(buckets + 1, 0);
    for (uint64_t key : keys)
        ++start[bucketOf(key) + 1];
    for (uint32_t b = 0; b < buckets; ++b)
        start[b + 1] += start[b];
    // The keys regrouped by bucket.
    std::vector<uint32_t> members(keys.size());
    {
        std::vector<uint32_t> fill(start.begin(), start.end() - 1);
        for (uint32_t e = 0; e < keys.size(); ++e)
            members[fill[bucketOf(keys[e])]++] = e;
    }
    std::vector<double> use(buckets, 0.0);
    for (uint32_t e = 0; e < keys.size(); ++e)
        use[bucketOf(keys[e])] += weights[e];
    std::vector<uint32_t> order(buckets);
    for (uint32_t b = 0; b < buckets; ++b)
        order[b] = b;
    std::stable_sort(order.begin(), order.end(), [&start, &use](uint32_t a, uint32_t b) {
        if (use[a] != use[b])
            return use[a] > use[b];
        return start[a + 1] - start[a] > start[b + 1] - start[b];
    });

    // One bit per slot, set while the slot is free.
    std::vector<uint64_t> free(slots / 64, ~uint64_t(0));
    // By region (its first slot): the first word of free that may still
    // hold a free slot.
    std::map<uint32_t, uint32_t> firstFreeWord;
    std::vector<uint32_t> offsets;
    std::vector<uint32_t> placed(keys.size());
    for (uint32_t b : order) {
        const uint32_t first = start[b], last = start[b + 1];
        if (first == last)
            continue;
        // The bucket's slots at displacement 0, within its region.
        const std::pair<uint32_t, uint32_t> region = regionOf(keys[members[first]]);
        const uint32_t base = region.first, size = region.second;
        offsets.clear();
        for (uint32_t m = first; m < last; ++m)
            offsets.push_back(slotOf(keys[members[m]], 0) - base);
        // Every slot of the region below its first free one is taken, so no
        // displacement that puts the bucket's lowest key there can fit: the
        // search starts past them (a multiple of 64 at or below the first
        // that may fit) and goes round the region, which finds the same
        // smallest displacement as a search from 0, only sooner.
        uint32_t& word = firstFreeWord.emplace(base, base / 64).first->second;
        const uint32_t endWord = (base + size) / 64;
        while (word < endWord && free[word] == 0)
            ++word;
        const uint32_t firstFree = word < endWord ? word * 64 - base + uint32_t(__builtin_ctzll(free[word])) : size;
        const uint32_t lowest = *std::min_element(offsets.begin(), offsets.end());
        const uint32_t begin = firstFree > lowest ? (firstFree - lowest) & ~63u & (size - 1) : 0;
        // Sixty-four displacements at a time: a bit survives when every key
        // of the bucket finds its slot free. The lowest key is tried first,
        // as the most likely to find its slot taken. When a key's own 64
        // slots are all taken, no displacement fits before that key's next
        // free slot, and the search goes on from there: in the parts of the
        // region that are nearly full, that skips many words at once.
        std::sort(offsets.begin(), offsets.end());
        uint32_t displace = size;
        for (uint32_t tried = 0; tried < size;) {
            const uint32_t from = (begin + tried) & (size - 1);
            uint64_t fits = ~uint64_t(0);
            size_t k = 0;
            for (; k < offsets.size(); ++k) {
                fits &= freeBitsFrom(free.data() + base / 64, size, (offsets[k] + from) & (size - 1));
                if (!fits)
                    break;
            }
            if (fits) {
                // Written as a search in aligned steps of 64 from begin gives
                // it (up to 63 past the region's size), whichever steps were
                // skipped: the same tables either way.
                const uint32_t found = tried + uint32_t(__builtin_ctzll(fits));
                displace = ((begin + (found & ~63u)) & (size - 1)) + (found & 63u);
                break;
            }
            tried += std::max<uint32_t>(64, freeSlotAfter(free.data() + base / 64, size,
                                                          (offsets[k] + from) & (size - 1), size));
        }
        if (displace == size)
            std::abort();   // cannot happen with the keys and sizes used
        displacements[b] = Displacement(displace);
        for (uint32_t m = first; m < last; ++m) {
            const uint32_t slot = slotOf(keys[members[m]], displace);
            if (!(free[slot / 64] >> (slot % 64) & 1))
                std::abort();   // two keys of the bucket on one slot: cannot happen either
            free[slot / 64] &= ~(uint64_t(1) << (slot % 64));
            placed[members[m]] = slot;
        }
    }
    return placed;
}

// A thread running `work`, joined when it goes however its scope is left; or,
// when no thread can be had, none, with `work` done here and now.
template <typename Work>
std::jthread startOrRun(Work work)
{
    try {
        return std::jthread(work);
    } catch (const std::system_error&) {
        work();
        return std::jthread();
    }
}

// Card keys, the classes and the perfect hashes of the rank keys.
void buildKeyTables()
{
    for (int k = 0; k < 52; ++k) {
        g_cardKeys[k + 1] = kRankKeys[k % 13] | kSuitCardWeight << (kSuitFieldShift + kSuitFieldBits * (k / 13))
                            | uint64_t(1) << kCardCountShift;
        g_cardNumberMasks[k + 1] = uint64_t(1) << (16 * (k / 13) + 3 + (k % 13));
    }

    // Rank multisets with their keys as five to seven cards would sum them.
    std::vector<RankEntry> entries;
    entries.reserve(73775);
    uint32_t sets[5] = {};
    collectRankMultisets(0, 7, 0, 1, sets, entries);
    std::vector<uint64_t> keys(entries.size());
    std::vector<double> weights(entries.size());
    for (size_t e = 0; e < entries.size(); ++e) {
        keys[e] = entries[e].key | uint64_t(entries[e].count) << kCardCountShift;
        weights[e] = entries[e].hands;
    }

    // The classes: every value a hand can have, in rising order.
    std::vector<uint32_t> classes;
    for (const RankEntry& e : entries)
        classes.push_back(e.value);
    for (uint32_t j = 0; j < 8191; ++j)
        if (g_ranksCount[j] >= 5)
            classes.push_back(g_straights[j] ? kStraightFlush | g_straights[j] : kFlush | g_ranksTop5[j]);
    std::sort(classes.begin(), classes.end());
    classes.erase(std::unique(classes.begin(), classes.end()), classes.end());
    if (classes.size() > sizeof g_classValues / sizeof g_classValues[0])
        std::abort();   // cannot happen: there are 7,462 hand values
    std::copy(classes.begin(), classes.end(), g_classValues);
    auto classOf = [&classes](uint32_t value) {
        return uint16_t(std::lower_bound(classes.begin(), classes.end(), value) - classes.begin());
    };
    for (uint32_t j = 0; j < 8191; ++j)
        if (g_ranksCount[j] >= 5) {
            g_flushValues[j] = g_straights[j] ? kStraightFlush | g_straights[j] : kFlush | g_ranksTop5[j];
            g_flushClasses[j] = classOf(g_flushValues[j]);
        }

    // The seven-card values by rows. The search goes round a region twice
    // the size the rows fill, so that it never needs to: checked below. The
    // rows are placed on a thread of their own while this one places the
    // hash of every count: the two are independent, and take most of the
    // time the tables cost.
    auto placeRows = [&entries]() {
        std::vector<uint64_t> sevenKeys;
        std::vector<double> sevenWeights;
        std::vector<uint32_t> sevenValues;
        for (const RankEntry& e : entries)
            if (e.count == 7) {
                sevenKeys.push_back(e.key);
                sevenWeights.push_back(e.hands);
                sevenValues.push_back(e.value);
            }
        static constexpr uint32_t rowMask = (1u << kSevenCardRowBits) - 1, region = 1u << 17;
        std::vector<uint32_t> firstSlots(kSevenCardRows, 0);
        const std::vector<uint32_t> rowSlots = placeKeys(
            sevenKeys, sevenWeights, kSevenCardRows, region,
            [](uint64_t key) { return uint32_t(key) >> kSevenCardRowBits; },
            [](uint64_t key, uint32_t first) { return ((uint32_t(key) & rowMask) + first) & (region - 1); },
            [](uint64_t) { return std::make_pair(0u, region); }, firstSlots.data());
        for (uint32_t r = 0; r < kSevenCardRows; ++r) {
            if (firstSlots[r] + rowMask >= kSevenCardValueSlots)
                std::abort();   // cannot happen: every row, filled or not, ends inside the values
            g_sevenCardRowStarts[r] = firstSlots[r] - (r << kSevenCardRowBits);
        }
        for (size_t e = 0; e < sevenKeys.size(); ++e) {
            if (rowSlots[e] != sevenCardValueSlot(sevenKeys[e]))
                std::abort();   // nor can a slot go round the region
            g_sevenCardValues[rowSlots[e]] = sevenValues[e];
        }
    };
    const std::jthread rows = startOrRun(placeRows);

    // Every count in one hash: seven cards in the first region, five and
    // six in the second. A bucket's keys are all of one region, and the
    // regions' slots are apart, so each region is placed on its own (the
    // seven cards on a thread of their own too): the buckets of a region
    // come in the same order either way, and so take the same slots.
    std::vector<uint32_t> slots(entries.size());
    auto placeCounts = [&entries, &keys, &weights, &slots](bool seven) {
        std::vector<uint64_t> regionKeys;
        std::vector<double> regionWeights;
        std::vector<uint32_t> regionEntries;
        for (size_t e = 0; e < entries.size(); ++e)
            if ((entries[e].count == 7) == seven) {
                regionKeys.push_back(keys[e]);
                regionWeights.push_back(weights[e]);
                regionEntries.push_back(uint32_t(e));
            }
        const std::vector<uint32_t> placed = placeKeys(
            regionKeys, regionWeights, 1u << kRankKeyBucketBits, kSevenCardSlots + kShortHandSlots,
            [](uint64_t key) { return handKeyBucket(key); },
            [](uint64_t key, uint32_t displace) { return handKeyRankSlot(key, displace); },
            [](uint64_t key) {
                return handKeyCardCount(key) == 7 ? std::make_pair(0u, kSevenCardSlots)
                                                  : std::make_pair(kSevenCardSlots, kShortHandSlots);
            },
            g_rankKeyDisplace);
        for (size_t r = 0; r < placed.size(); ++r)
            slots[regionEntries[r]] = placed[r];
    };
    {
        const std::jthread sevens = startOrRun([&placeCounts]() { placeCounts(true); });
        placeCounts(false);
    }
    // The seven-card lookup leaves out the wrapping: it must not be needed.
    for (uint32_t b = 0; b < (1u << (kRankKeyBucketBits - 1)); ++b)
        if (g_rankKeyDisplace[b] > kSevenCardDisplaceLimit)
            std::abort();   // cannot happen: the region fills from its start
    for (size_t e = 0; e < entries.size(); ++e)
        if (entries[e].count == 7 && slots[e] != sevenCardSlot(keys[e]))
            std::abort();   // nor can a slot past the region's end
    for (size_t e = 0; e < entries.size(); ++e) {
        if (entries[e].count != 7)
            g_shortHandValues[slots[e] - kSevenCardSlots] = entries[e].value;
        g_rankKeyClasses[slots[e]] = classOf(entries[e].value);
    }

    // Five cards alone in their own small hash.
    std::vector<uint64_t> fiveKeys;
    std::vector<uint32_t> fiveEntries;
    for (size_t e = 0; e < entries.size(); ++e)
        if (entries[e].count == 5) {
            fiveKeys.push_back(entries[e].key);
            fiveEntries.push_back(uint32_t(e));
        }
    // The whole table stays in the first-level cache, so its keys are
    // placed by bucket size alone (the largest first): at three quarters
    // full, the large buckets placed last would find no room.
    const std::vector<double> fiveWeights(fiveKeys.size(), 1.0);
    const uint32_t bucketMask = (1u << kFiveCardBucketBits) - 1;
    const std::vector<uint32_t> fiveSlots = placeKeys(
        fiveKeys, fiveWeights, 1u << kFiveCardBucketBits, kFiveCardSlots,
        [bucketMask](uint64_t key) { return uint32_t(key) & bucketMask; },
        [](uint64_t key, uint32_t displace) {
            return ((uint32_t(key) >> kFiveCardBucketBits) + displace) & (kFiveCardSlots - 1);
        },
        [](uint64_t) { return std::make_pair(0u, kFiveCardSlots); }, g_fiveCardDisplace);
    for (size_t f = 0; f < fiveKeys.size(); ++f)
        g_fiveCardClasses[fiveSlots[f]] = classOf(entries[fiveEntries[f]].value);

}

// The card masks and the tables of rank sets: small, and all that a value
// worked out from the ranks needs.
void buildRankTables()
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

void buildTables()
{
    std::call_once(g_rankTablesOnce, buildRankTables);
    buildKeyTables();
    // The threads that placed the hashes kept their scratch memory in
    // allocator arenas of their own, freed but held: it goes back to the
    // system, not kept for the rest of the run.
    malloc_trim(0);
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

// xoshiro256**: fast and uniform. Inline, so that a sampling loop keeps the
// state in registers.
inline uint64_t xoshiroNext(uint64_t* state)
{
    const uint64_t result = rotl(state[1] * 5, 7) * 9;
    const uint64_t t = state[1] << 17;
    state[2] ^= state[0];
    state[3] ^= state[1];
    state[1] ^= state[2];
    state[0] ^= state[3];
    state[2] ^= t;
    state[3] = rotl(state[3], 45);
    return result;
}

// A uniform integer in 0..m-1 from 32 random bits: the bound is applied by a
// multiply instead of a modulo.
inline int upTo(uint32_t bits, int m)
{
    return int((uint64_t(bits) * uint64_t(m)) >> 32);
}

inline int xoshiroUpTo(uint64_t* state, int m)
{
    return upTo(uint32_t(xoshiroNext(state) >> 32), m);
}

// The cards of a mask in card-number order, each as a one-card hand key
// (a lane's bits rise with the card numbers).
int cardsOfMask(uint64_t mask, HandKey* singles)
{
    int n = 0;
    while (mask) {
        const int bit = __builtin_ctzll(mask);
        mask &= mask - 1;
        HandKey one;
        one.add((bit >> 4) * 13 + (bit & 15) - 3 + 1);
        singles[n++] = one;
    }
    return n;
}

HandKey keyOfMask(uint64_t mask)
{
    HandKey singles[64];
    const int n = cardsOfMask(mask, singles);
    HandKey hand;
    for (int i = 0; i < n; ++i)
        hand = hand + singles[i];
    return hand;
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

void HandEvaluatorBitMask::prepareTables()
{
    std::call_once(g_tablesOnce, buildTables);
}

namespace {

// Not a thread of the pool: in a program that does not shut the pool down (a
// benchmark, a test) the toolkit's clean-up waits for the pool's idle threads
// forever; this one is joined at the exit, its build being short.
class TablesAhead
{
public:
    ~TablesAhead()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    void start()
    {
        try {
            m_thread = std::thread([] { HandEvaluatorBitMask::prepareTables(); });
        } catch (const std::system_error&) {
        }
    }

private:
    std::thread m_thread;
};

} // namespace

void HandEvaluatorBitMask::prepareTablesAhead()
{
    static std::once_flag started;
    std::call_once(started, [] {
        static TablesAhead ahead;
        ahead.start();
    });
}

HandEvaluatorBitMask::HandEvaluatorBitMask()
{
    prepareTables();
    for (unsigned j = 0; j < 256; ++j)
        m_lowTable[j] = __builtin_popcount(j) >= 5 ? j : kNoLow;

    static std::atomic<uint64_t> instances{0};
    uint64_t seed = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count())
                    ^ (instances.fetch_add(1) * 0xD1B54A32D192ED03ull)
                    ^ uint64_t(reinterpret_cast<uintptr_t>(this));
    seedRandom(seed);
}

unsigned HandEvaluatorBitMask::holdemHandValueOfRanks(const int* cards, int count)
{
    if (count < 5 || count > 7)
        return 0;
    std::call_once(g_rankTablesOnce, buildRankTables);
    uint64_t mask = 0;
    for (int i = 0; i < count; ++i) {
        const unsigned card = unsigned(cards[i]) - 1;
        if (card >= 52 || (mask & g_cardMasks[card])) {
            // Not a hand: valued as the tables value it.
            static HandEvaluatorBitMask evaluator;
            return evaluator.getHoldemHandValue(cards, count);
        }
        mask |= g_cardMasks[card];
    }
    const uint32_t clubs = lane(mask, 0), diamonds = lane(mask, 1), hearts = lane(mask, 2), spades = lane(mask, 3);
    // Seven cards hold at most one suit of five, and then no quads or full
    // house: the flush is the hand.
    for (const uint32_t suit : {clubs, diamonds, hearts, spades})
        if (g_ranksCount[suit] >= 5)
            return g_straights[suit] ? kStraightFlush | g_straights[suit] : kFlush | g_ranksTop5[suit];
    // The ranks held at least twice, three and four times.
    const uint32_t twice = (clubs & (diamonds | hearts | spades)) | (diamonds & (hearts | spades)) | (hearts & spades);
    const uint32_t thrice = (clubs & diamonds & (hearts | spades)) | ((clubs | diamonds) & hearts & spades);
    const uint32_t fourTimes = clubs & diamonds & hearts & spades;
    return valueOfRankSets(clubs | diamonds | hearts | spades, twice & ~thrice, thrice & ~fourTimes, fourTimes);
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
    return xoshiroUpTo(m_rng, m);
}

unsigned flushEntryOfCards(const int* cards, int count, uint64_t key, const uint32_t* values)
{
    uint64_t mask = 0;
    for (int i = 0; i < count; ++i)
        mask |= g_cardMasks[cards[i] - 1];
    return values[handKeyFlushLane(mask, handKeyFlushBits(key))];
}

unsigned HandEvaluatorBitMask::prvGetHandValue(uint64_t mask, int)
{
    return handKeyValue(keyOfMask(mask));
}

namespace {

// Low of a set of ranks (bit 0 deuce .. bit 12 ace): the eight-or-better
// ranks (ace low: ace, deuce .. eight in bits 0..7) when they are five
// distinct ones, else kNoLow.
inline unsigned lowOfRanks(const unsigned* lowTable, uint32_t ranks)
{
    const uint32_t rotated = ((ranks << 1) | (ranks >> 12)) & 0x1FFF;
    if (rotated & 0x1F00)   // nine to king
        return kNoLow;
    return lowTable[rotated & 0xFF];
}

// The five board cards of an Omaha deal as the ten three-card subsets that
// every hand plays with two of its own cards. With fewer cards the missing
// subsets are empty and the values of those combinations mean nothing (the
// strength routines trust their input).
struct OmahaBoard
{
    uint32_t rankKeys[10] = {};    // the subsets' rank keys
    uint32_t rankSets[10] = {};    // the subsets' ranks
    uint32_t flushRanks[10] = {};  // the subsets' ranks when all three are of the flush suit, else 0
    int flushSuit = -1;            // the suit of three board cards or more (at most one has), -1 for none

    explicit OmahaBoard(uint64_t boardMask)
    {
        uint32_t keys[5], ranks[5];
        int suits[5], n = 0;
        for (uint64_t rest = boardMask; rest && n < 5; rest &= rest - 1, ++n) {
            const int bit = __builtin_ctzll(rest);
            suits[n] = bit >> 4;
            ranks[n] = 1u << ((bit & 15) - 3);
            keys[n] = kRankKeys[(bit & 15) - 3];
        }
        for (int suit = 0; suit < 4; ++suit)
            if (__builtin_popcount(lane(boardMask, suit)) >= 3)
                flushSuit = suit;
        int k = 0;
        for (int a = 0; a < n; ++a)
            for (int b = a + 1; b < n; ++b)
                for (int c = b + 1; c < n; ++c, ++k) {
                    rankKeys[k] = keys[a] + keys[b] + keys[c];
                    rankSets[k] = ranks[a] | ranks[b] | ranks[c];
                    if (suits[a] == flushSuit && suits[b] == flushSuit && suits[c] == flushSuit)
                        flushRanks[k] = rankSets[k];
                }
    }
};

// One hole card as the Omaha scoring reads it.
struct HoleCard
{
    uint32_t rankKey;
    uint32_t rank;   // its rank's bit
    int suit;

    explicit HoleCard(int card)
        : rankKey(kRankKeys[(card - 1) % 13]), rank(1u << ((card - 1) % 13)), suit((card - 1) / 13)
    {
    }
};

// Best hand class of a hole pair played with three board cards; low (when
// given) receives its best low. A flush needs both hole cards of the suit
// the board holds three of, and then only the subsets all of that suit
// make one: every other combination is its rank multiset alone. A flush
// combination's ranks alone rank below its flush, so taking the best of
// both is exact.
inline unsigned pairClass(const OmahaBoard& board, const HoleCard& a, const HoleCard& b, const unsigned* lowTable,
                          unsigned* low)
{
    const uint32_t pairKey = a.rankKey + b.rankKey;
    unsigned best = 0;
    for (int i = 0; i < 10; ++i)
        best = std::max(best, fiveCardRankClass(pairKey + board.rankKeys[i]));
    if (__builtin_expect(a.suit == board.flushSuit && b.suit == board.flushSuit, 0)) {
        const uint32_t pairRanks = a.rank | b.rank;
        for (int i = 0; i < 10; ++i)
            if (board.flushRanks[i])
                best = std::max(best, unsigned(g_flushClasses[pairRanks | board.flushRanks[i]]));
    }
    if (low) {
        const uint32_t pairRanks = a.rank | b.rank;
        unsigned bestLow = kNoLow;
        for (int i = 0; i < 10; ++i)
            bestLow = std::min(bestLow, lowOfRanks(lowTable, pairRanks | board.rankSets[i]));
        *low = bestLow;
    }
    return best;
}

// Best hand class of four hole cards; low as above.
unsigned holeClass(const OmahaBoard& board, const int* hole, const unsigned* lowTable, unsigned* low)
{
    const HoleCard cards[4] = {HoleCard(hole[0]), HoleCard(hole[1]), HoleCard(hole[2]), HoleCard(hole[3])};
    unsigned best = 0, bestLow = kNoLow;
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b) {
            unsigned pairLow = kNoLow;
            best = std::max(best, pairClass(board, cards[a], cards[b], lowTable, low ? &pairLow : nullptr));
            bestLow = std::min(bestLow, pairLow);
        }
    if (low)
        *low = bestLow;
    return best;
}

} // namespace

unsigned HandEvaluatorBitMask::getStrengthPlayerCardsMustPlay(uint64_t pairMask, uint64_t boardMask, unsigned* low)
{
    const OmahaBoard board(boardMask);
    int pair[2] = {1, 1}, n = 0;
    for (uint64_t rest = pairMask; rest && n < 2; rest &= rest - 1, ++n) {
        const int bit = __builtin_ctzll(rest);
        pair[n] = (bit >> 4) * 13 + (bit & 15) - 3 + 1;
    }
    return g_classValues[pairClass(board, HoleCard(pair[0]), HoleCard(pair[1]), m_lowTable, low)];
}

unsigned HandEvaluatorBitMask::omahaStrength(uint64_t boardMask, const int* hole, unsigned* low)
{
    return g_classValues[holeClass(OmahaBoard(boardMask), hole, m_lowTable, low)];
}

void HandEvaluatorBitMask::checkOmahaHandValue(int handCount, int playerCount, uint64_t boardMask,
                                               const int* const* hands, const int (*unknownHands)[4],
                                               eGameType game, unsigned* lows, unsigned* highs, double* equity)
{
    const bool wantLow = game == eGameOmahaHiLo;
    const OmahaBoard board(boardMask);
    unsigned bestHigh = 0;
    unsigned bestLow = kNoLow;
    for (int i = 0; i < playerCount; ++i) {
        const int* hole = i < handCount ? hands[i] : unknownHands[i];
        highs[i] = holeClass(board, hole, m_lowTable, wantLow ? &lows[i] : nullptr);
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
    HandKey boardKey;
    for (int i = 0; i < boardCount; ++i)
        boardKey.add(board[i]);
    used |= boardKey.mask;
    for (int i = 0; i < deadCount; ++i)
        used |= g_cardMasks[dead[i] - 1];
    int deck[52];
    int live = 0;
    for (int k = 1; k <= 52; ++k)
        if (!(used & g_cardMasks[k - 1]))
            deck[live++] = k;
    // The live cards' keys and masks side by side, so that a draw reads both
    // from one place.
    struct CardKeyMask
    {
        uint64_t key;
        uint64_t mask;
    };
    CardKeyMask liveKeys[52];
    for (int i = 0; i < live; ++i)
        liveKeys[i] = {g_cardKeys[deck[i]], g_cardNumberMasks[deck[i]]};

    // 2. Players and counters.
    const int players = std::min(handCount + unknownCount, kMaxPlayers);
    const int known = std::min(handCount, players);
    double wins[kMaxPlayers] = {};
    double ties[kMaxPlayers] = {};
    double omaha[kMaxPlayers] = {};
    unsigned lows[kMaxPlayers], highs[kMaxPlayers];

    // 3. Hole cards of the known Hold'em players, added once to every board.
    HandKey holeKeys[kMaxPlayers];
    if (game == eGameHoldem)
        for (int i = 0; i < known; ++i) {
            holeKeys[i].add(hands[i][0]);
            holeKeys[i].add(hands[i][1]);
        }

    int unknownHands[kMaxPlayers][4];
    // Heads-up Hold'em deals won by the first player, by the second and split.
    int64_t headsUp[3] = {};

    // Inlined into each loop below (a call per deal was a tenth of a sample).
    auto score = [&](const HandKey& fullBoard) __attribute__((always_inline)) {
        if (game != eGameHoldem) {
            checkOmahaHandValue(handCount, players, fullBoard.mask, hands, unknownHands, game, lows, highs, omaha);
            return;
        }
        if (players == 2) {
            // Heads-up: the first wins, the second wins or they split.
            const unsigned a = sevenCardClass(fullBoard + holeKeys[0]);
            const unsigned b = sevenCardClass(fullBoard + holeKeys[1]);
            ++headsUp[a == b ? 2 : a < b];
            return;
        }
        unsigned best = 0;
        int holding = 0;
        unsigned values[kMaxPlayers];
        for (int i = 0; i < players; ++i) {
            const unsigned v = sevenCardClass(fullBoard + holeKeys[i]);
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
        const int dealt = missing + unknownPlayers * holeCount;
        if (dealt <= live && trials > 0) {
            // Deals the missing board cards and the unknown hands of every
            // trial with draw(), which gives the place in deck and liveKeys
            // of the next card and which startDeal() readies for a new deal.
            auto sample = [&](auto&& startDeal, auto&& draw) __attribute__((always_inline)) {
                auto add = [&liveKeys](HandKey& hand, int place) {
                    hand.key += liveKeys[place].key;
                    hand.mask |= liveKeys[place].mask;
                };
                for (int t = 0; t < trials; ++t) {
                    startDeal();
                    HandKey full = boardKey;
                    for (int k = 0; k < missing; ++k)
                        add(full, draw());
                    for (int p = known; p < players; ++p) {
                        HandKey hole;
                        for (int k = 0; k < holeCount; ++k) {
                            const int place = draw();
                            unknownHands[p][k] = deck[place];
                            add(hole, place);
                        }
                        holeKeys[p] = hole;
                    }
                    score(full);
                }
            };
            if (!m_randomSource && 2 * dealt <= live) {
                // The built-in generator picks any live card and draws again
                // when it is already dealt (at most half the deck is, so a
                // draw is rarely repeated): no card moves in memory. Each
                // 64 random bits make two picks, and the generator's state
                // stays in registers over the loop (a local copy, stored back
                // once).
                uint64_t rng[4] = {m_rng[0], m_rng[1], m_rng[2], m_rng[3]};
                uint64_t taken = 0, bits = 0;
                bool half = false;
                sample([&] { taken = 0; },
                       [&] {
                           for (;;) {
                               if (!half)
                                   bits = xoshiroNext(rng);
                               const int pick = upTo(half ? uint32_t(bits) : uint32_t(bits >> 32), live);
                               half = !half;
                               const uint64_t bit = uint64_t(1) << pick;
                               if (__builtin_expect(!(taken & bit), 1)) {
                                   taken |= bit;
                                   return pick;
                               }
                           }
                       });
                std::copy(rng, rng + 4, m_rng);
            } else {
                // Each draw takes a random live card and swaps it behind the
                // live part of the deck, so the deck needs no copy between
                // deals.
                int m = live;
                sample([&] { m = live; },
                       [&] {
                           const int pick = randomUpTo(m);
                           std::swap(deck[pick], deck[--m]);
                           std::swap(liveKeys[pick], liveKeys[m]);
                           return m;
                       });
            }
            divisor = trials;
        }
    } else if (boardCount == 3) {
        for (int a = 0; a < live; ++a) {
            HandKey turn = boardKey;
            turn.add(deck[a]);
            for (int b = a + 1; b < live; ++b) {
                HandKey river = turn;
                river.add(deck[b]);
                score(river);
                divisor += 1;
            }
        }
    } else if (boardCount == 4) {
        for (int a = 0; a < live; ++a) {
            HandKey river = boardKey;
            river.add(deck[a]);
            score(river);
            divisor += 1;
        }
    } else if (boardCount == 5) {
        score(boardKey);
        divisor = 1;
    }

    // 6. Pot shares.
    if (game == eGameHoldem && players == 2) {
        wins[0] += double(headsUp[0]);
        wins[1] += double(headsUp[1]);
        ties[0] += 0.5 * double(headsUp[2]);
        ties[1] += 0.5 * double(headsUp[2]);
    }
    const int count = std::min(players, outCount);
    for (int i = 0; i < count; ++i) {
        const double total = game == eGameHoldem ? wins[i] + ties[i] : omaha[i];
        out[i] = divisor > 0 ? total / divisor : 0.0;
    }
}
