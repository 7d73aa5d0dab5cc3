/*
 * Names the poker hand that hole cards make with a board and works out its details and draws, for
 * Hold'em and Omaha. Card texts are read into records of rank, suit and key, then counted into a
 * parse result that the later steps share. Hold'em is analysed once over the growing board; Omaha
 * is analysed for each hole pair with each three board cards, and the results are merged. The
 * weighing of straight outs reads made hands and draw flags from the record, so it runs after the
 * shared analysis. Ranks run from 0 for a two to 12 for an ace.
 */
#include "HandModel/Hand.h"

#include "HandModel/HandEvaluator.h"
#include "Foundation/Log.h"
#include "Foundation/TextUtil.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

constexpr const char* g_rank_s = "23456789TJQKA";

const char* const g_rank_d[13] = {"Two", "Three", "Four", "Five", "Six", "Seven", "Eight",
                                  "Nine", "Ten", "Jack", "Queen", "King", "Ace"};
const char* const g_rank_p[13] = {"Twos", "Threes", "Fours", "Fives", "Sixes", "Sevens", "Eights",
                                  "Nines", "Tens", "Jacks", "Queens", "Kings", "Aces"};

// Straight-draw patterns over the rank string (distinct ranks, highest
// first, with an ace repeated at the end), each with the ranks that complete it.
struct draw_pattern
{
    const char* ranks;
    const char* outs;
};

// Four ranks in a row that a card at either end completes. AKQJ stands with the gutshots because
// only a ten completes it, while 5432 belongs here since an ace also counts below the two.
constexpr draw_pattern oesdDraws[] = {
    {"KQJT", "A9"}, {"QJT9", "K8"}, {"JT98", "Q7"}, {"T987", "J6"}, {"9876", "T5"},
    {"8765", "94"}, {"7654", "83"}, {"6543", "72"}, {"5432", "A6"},
};
// Five ranks with two separate gaps: in 7543A a six fills seven to three, and a two fills five to
// the low ace.
constexpr draw_pattern dblgutshotDraws[] = {
    {"AQJT8", "K9"}, {"KJT97", "Q8"}, {"QT986", "J7"}, {"J9875", "T6"},
    {"T8764", "95"}, {"97653", "84"}, {"86542", "73"}, {"7543A", "62"},
};
constexpr draw_pattern gutshotDraws[] = {
    {"AKQJ", "T"}, {"AQJT", "K"}, {"AKJT", "Q"}, {"AKQT", "J"}, {"KJT9", "Q"}, {"KQT9", "J"}, {"KQJ9", "T"},
    {"QT98", "J"}, {"QJ98", "T"}, {"QJT8", "9"}, {"J987", "T"}, {"JT87", "9"}, {"JT97", "8"}, {"T876", "9"},
    {"T976", "8"}, {"T986", "7"}, {"9765", "8"}, {"9865", "7"}, {"9875", "6"}, {"8654", "7"}, {"8754", "6"},
    {"8764", "5"}, {"7543", "6"}, {"7643", "5"}, {"7653", "4"}, {"6432", "5"}, {"6532", "4"}, {"6542", "3"},
    {"532A", "4"}, {"542A", "3"}, {"543A", "2"}, {"432A", "5"},
};
// Three ranks that fit into one straight, so that the turn and the river together could complete
// it. No outs are listed, since a single card is not enough.
constexpr const char* bdstraightDraws[] = {
    "AKQ", "AKJ", "AKT", "AQJ", "AQT", "AJT", "KQJ", "KQT", "KQ9", "KJT", "KJ9", "KT9", "QJT", "QJ9", "QJ8",
    "QT9", "QT8", "Q98", "JT9", "JT8", "JT7", "J98", "J97", "J87", "T98", "T97", "T96", "T87", "T86", "T76",
    "987", "986", "985", "976", "975", "965", "876", "875", "874", "865", "864", "854", "765", "764", "763",
    "754", "753", "743", "654", "653", "652", "643", "642", "632", "543", "542", "54A", "532", "53A", "52A",
};

constexpr int rankOfChar(char c)
{
    for (int r = 0; r < 13; ++r)
        if (g_rank_s[r] == c)
            return r;
    return -1;
}

// A draw pattern as bits over rank positions (rank r at r + 1; an ace after
// another rank, the ace that ends the rank string again, at 0). The rank
// string lists distinct ranks in falling positions, so the pattern is a part
// of it exactly when the ranks present between its lowest and its highest
// position are its own.
struct draw_mask
{
    int span;      // every position from the pattern's lowest to its highest
    int pattern;   // the pattern's positions
    int outs;      // bit per out rank
};

// An ace at the start of a pattern takes position 13, an ace elsewhere position 0. AKQT becomes
// positions 13, 12, 11 and 9 with the span 9 to 13, so position 10, the missing jack, must be
// absent for a match. outs may be null, and the out set is then empty.
constexpr draw_mask maskOf(const char* ranks, const char* outs)
{
    draw_mask m = {0, 0, 0};
    int lowest = 14, highest = -1;
    for (int i = 0; ranks[i]; ++i) {
        const int position = ranks[i] == 'A' ? (i == 0 ? 13 : 0) : rankOfChar(ranks[i]) + 1;
        m.pattern |= 1 << position;
        lowest = position < lowest ? position : lowest;
        highest = position > highest ? position : highest;
    }
    for (int position = lowest; position <= highest; ++position)
        m.span |= 1 << position;
    for (int i = 0; outs && outs[i]; ++i)
        m.outs |= 1 << rankOfChar(outs[i]);
    return m;
}

template <size_t N>
constexpr std::array<draw_mask, N> masksOf(const draw_pattern (&table)[N])
{
    std::array<draw_mask, N> masks = {};
    for (size_t i = 0; i < N; ++i)
        masks[i] = maskOf(table[i].ranks, table[i].outs);
    return masks;
}

template <size_t N>
constexpr std::array<draw_mask, N> masksOf(const char* const (&table)[N])
{
    std::array<draw_mask, N> masks = {};
    for (size_t i = 0; i < N; ++i)
        masks[i] = maskOf(table[i], nullptr);
    return masks;
}

constexpr auto oesdMasks = masksOf(oesdDraws);
constexpr auto dblgutshotMasks = masksOf(dblgutshotDraws);
constexpr auto gutshotMasks = masksOf(gutshotDraws);
constexpr auto bdstraightMasks = masksOf(bdstraightDraws);

// The rank positions of a set of ranks: each rank at r + 1, an ace also at 0.
int rankPositions(int rankSet)
{
    return (rankSet << 1) | ((rankSet >> 12) & 1);
}

// Comparing over the whole span, not just the pattern's own bits, rejects a hand that also holds
// the rank in the gap, since that is another draw or already a straight.
bool matches(int positions, const draw_mask& m)
{
    return (positions & m.span) == m.pattern;
}

// Searches the rank positions for the patterns of one table: the first match
// adds its out ranks and answers true.
template <size_t N>
bool findDraw(int positions, const std::array<draw_mask, N>& table, int& outRanks)
{
    for (const draw_mask& m : table)
        if (matches(positions, m)) {
            // Added to the set, not assigned, because the caller collects the outs of three tables
            // in the same variable.
            outRanks |= m.outs;
            return true;
        }
    return false;
}

// The number of ranks in a set, counted in place: without a processor
// option the compiler's own count is a call into its support library, and
// the Omaha draws count a few hundred windows a hand.
int bitCount(int set)
{
    // Neighbouring bits are summed into pairs, pairs into fours and fours into bytes; the
    // multiplication then gathers the four byte counts in the top byte, which the shift brings
    // down.
    unsigned v = unsigned(set);
    v = v - ((v >> 1) & 0x55555555u);
    v = (v & 0x33333333u) + ((v >> 2) & 0x33333333u);
    return int((((v + (v >> 4)) & 0x0F0F0F0Fu) * 0x01010101u) >> 24);
}

// The set must not be empty, because __builtin_clz has no defined result for 0. Callers loop while
// bits remain or know that the suit has cards.
int highestBit(int set)
{
    return 31 - __builtin_clz(unsigned(set));
}

wxString joined(const Array<wxString>& cards)
{
    wxString text;
    for (int i = 0; i < cards.getSize(); ++i) {
        if (i)
            text += " ";
        text += cards.access(i);
    }
    return text;
}

// Room for the read cards of a list: inline for the usual few.
template <class T>
class card_buffer
{
public:
    explicit card_buffer(int size)
    {
        if (size > int(sizeof(m_inline) / sizeof(m_inline[0]))) {
            m_heap.resize(size_t(size));
            m_data = m_heap.data();
        }
    }
    T* data() { return m_data; }

private:
    T m_inline[16];
    std::vector<T> m_heap;
    // Points into the object itself until more than 16 elements are needed, so a buffer is used
    // where it was built and is not copied.
    T* m_data = m_inline;
};

const int kRoyalRanks = 0x1F00;                            // ten to ace
const int kWheelRanks = (1 << 12) | 0xF;                   // ace to five

} // namespace

// Only upper-case letters and the digits 2 to 9 are ranks: T gives 8, 9 gives 7, and an empty or
// any other text gives -1.
int Hand::prvGetRank(const wxString& card)
{
    if (card.empty())
        return -1;
    switch (int(card[0].GetValue())) {
    case 'A': return 12;
    case 'K': return 11;
    case 'Q': return 10;
    case 'J': return 9;
    case 'T': return 8;
    default: break;
    }
    const int c = int(card[0].GetValue());
    return c >= '2' && c <= '9' ? c - '2' : -1;
}

int Hand::prvGetSuit(const wxString& card)
{
    if (card.length() < 2)
        return -1;
    switch (int(card[1].GetValue())) {
    case 'c': return 0;
    case 'd': return 1;
    case 'h': return 2;
    case 's': return 3;
    default: return -1;
    }
}

// The index i runs through hole and board as one list, so a repeated text on the board finds its
// first appearance among the hole cards. The ace of spades gets the number 3 * 13 + 12 + 1 = 52
// and the two of clubs 1, which leaves 0 free for a card that cannot be read.
void Hand::prvRead(const Array<wxString>& hole, const Array<wxString>& board, card_info* holeCards,
                   card_info* boardCards)
{
    const int holeSize = hole.getSize(), total = holeSize + board.getSize();
    for (int i = 0; i < total; ++i) {
        const wxString& text = i < holeSize ? hole.access(i) : board.access(i - holeSize);
        card_info& card = i < holeSize ? holeCards[i] : boardCards[i - holeSize];
        card.rank = prvGetRank(text);
        card.suit = prvGetSuit(text);
        // The number wxGetCardIndex gives: the same tables, two characters only.
        card.number = text.length() == 2 && card.rank >= 0 && card.suit >= 0 ? card.suit * 13 + card.rank + 1 : 0;
        // A numbered card's text is its rank and suit; any other text is keyed
        // by the first card of the same text.
        card.key = card.number;
        if (card.key == 0) {
            // Keys from 100 up cannot meet the card numbers 1 to 52. Cards that cannot be read but
            // have equal texts share a key and so count as one card when cards are chosen.
            card.key = 100 + i;
            for (int j = 0; j < i; ++j) {
                const card_info& earlier = j < holeSize ? holeCards[j] : boardCards[j - holeSize];
                const wxString& earlierText = j < holeSize ? hole.access(j) : board.access(j - holeSize);
                if (earlier.number == 0 && earlierText == text) {
                    card.key = earlier.key;
                    break;
                }
            }
        }
    }
}

// The counters are added to, so p has to come in zeroed. A card without a rank or a suit is
// ignored. For K K 7 7 A, ranks lists ace, king, seven and byCount lists king, seven, ace, which
// lets prvHandType read a hand's leading ranks from the front of byCount.
void Hand::prvParse(card_span first, card_span second, parse_result& p)
{
    for (const card_span* list : {&first, &second})
        for (int i = 0; i < list->size; ++i) {
            const int rank = (*list)[i].rank;
            const int suit = (*list)[i].suit;
            if (rank < 0 || suit < 0)
                continue;
            ++p.suitCount[suit];
            ++p.rankCount[rank];
            p.rankSet |= 1 << rank;
            p.suitRanks[suit] |= 1 << rank;
        }
    // The ranks held, highest first, each also put in the set of the ranks
    // held as often; more than four cards of a rank (duplicated texts)
    // still list the rank, after all others.
    p.distinct = 0;
    int heldTimes[6] = {};
    for (int left = p.rankSet; left != 0;) {
        const int rank = highestBit(left);
        left &= ~(1 << rank);
        p.ranks[p.distinct++] = rank;
        heldTimes[std::min(p.rankCount[rank], 5)] |= 1 << rank;
    }
    int n = 0;
    for (const int count : {4, 3, 2, 1, 5})
        for (int left = heldTimes[count]; left != 0;) {
            const int rank = highestBit(left);
            left &= ~(1 << rank);
            p.byCount[n++] = rank;
        }
}

// The ranks must be distinct and falling. Runs of five are tried from the highest down and the
// wheel last, so an ace with six to two gives the top 4, the six, and not 3, the five.
bool Hand::prvIsStraight(const int* ranks, int count, int& top)
{
    for (int i = 0; i + 5 <= count; ++i) {
        int j = 1;
        while (j < 5 && ranks[i + j] == ranks[i] - j)
            ++j;
        if (j == 5) {
            top = ranks[i];
            return true;
        }
    }
    // The wheel's ace stands first in the list, not next to the two, so it needs its own test: A 9
    // 5 4 3 2 has 12 in front and 3, 2, 1, 0 at the end.
    if (count >= 5 && ranks[0] == 12 && ranks[count - 4] == 3 && ranks[count - 3] == 2 && ranks[count - 2] == 1
        && ranks[count - 1] == 0) {
        top = 3;
        return true;
    }
    return false;
}

namespace {

template <class Chosen, class Span>
bool isChosen(const Chosen& chosen, const Span& card)
{
    for (int i = 0; i < chosen.size; ++i)
        if (chosen.keys[i] == card.key)
            return true;
    return false;
}

// The first card of the list with this rank (and suit, when not -1) that is
// not yet among the chosen ones.
template <class Chosen, class Span>
bool takeCard(const Span& cards, int rank, int suit, Chosen& chosen)
{
    // Callers ask the hole cards first and the board second, so a rank held in both places comes
    // from the hole; holeCardsUsed rests on that. The room in keys is not checked here, so callers
    // must stop at five.
    for (int i = 0; i < cards.size; ++i) {
        const auto& card = cards[i];
        if (card.rank == rank && (suit < 0 || card.suit == suit) && !isChosen(chosen, card)) {
            chosen.keys[chosen.size++] = card.key;
            return true;
        }
    }
    return false;
}

} // namespace

// On true, suit and top describe the flush. On false, suit has a meaning only if fourFlush was
// set, and is then the first suit with exactly four cards.
bool Hand::prvIsFlush(const parse_result& p, int& suit, int& top, bool& fourFlush)
{
    for (int s = 0; s < 4; ++s) {
        if (p.suitCount[s] >= 5) {
            suit = s;
            top = highestBit(p.suitRanks[s]);
            return true;
        }
        if (p.suitCount[s] == 4 && !fourFlush) {
            fourFlush = true;
            suit = s;
        }
    }
    return false;
}

// The codes rise with strength from 0, high card, to 8, straight flush; -1 means that no card
// could be read. The value holds the rank that names the hand, or two ranks as first * 100 +
// second: kings full of sevens give 11 * 100 + 5 = 1105. bestFive, value and flushInfo may each be
// null.
int Hand::prvHandType(card_span hole, card_span board, const parse_result& p, chosen_cards* bestFive, int* value,
                      int* flushInfo)
{
    if (p.distinct == 0)
        return -1;

    chosen_cards five = {{}, 0};
    int code = -1, val = 0, second = 0;
    bool flush = false, fourFlush = false, straight = false;
    int flushSuit = -1, flushTop = -1, straightTop = -1;

    if (p.distinct >= 4) {
        flush = prvIsFlush(p, flushSuit, flushTop, fourFlush);

        // How close the draw's highest hole card is to the nut card of the suit.
        if ((flush || fourFlush) && flushInfo && (board.size == 3 || board.size == 4)) {
            int holeTop = -1;
            for (int i = 0; i < hole.size; ++i)
                if (hole[i].suit == flushSuit)
                    holeTop = std::max(holeTop, hole[i].rank);
            if (holeTop >= 0) {
                int boardOfSuit = 0;
                for (int i = 0; i < board.size; ++i)
                    if (board[i].suit == flushSuit && board[i].rank >= 0)
                        boardOfSuit |= 1 << board[i].rank;
                // Counts the ranks from the ace down to the hole card that the board does not hold
                // in this suit, so 1 is the highest card still open. Ace and five of hearts with
                // king and nine of hearts on the board give 11 - 1 + 10 = 20. A queen as highest
                // hole card with the king on the board has position 2.
                int position = 0;
                for (int rank = 12; rank >= holeTop; --rank)
                    if (!(boardOfSuit & (1 << rank)))
                        ++position;
                int quality = 11 - position;
                if (hole.size == 2 && hole[0].suit >= 0 && hole[0].suit == hole[1].suit)
                    quality += 10;
                flushInfo[board.size == 3 ? 0 : 1] = quality;
            }
        }

        straight = prvIsStraight(p.ranks, p.distinct, straightTop);
    }

    if (straight) {
        val = straightTop;
        if (bestFive)
            for (int i = 0; i < 5; ++i) {
                // The fifth card of the wheel is the ace, which sits at rank 12 and not at 3 - 4.
                const int rank = straightTop == 3 && i == 4 ? 12 : straightTop - i;
                if (!takeCard(hole, rank, -1, five))
                    takeCard(board, rank, -1, five);
            }
    }
    if (flush) {
        int flushRanks[13] = {}, n = 0, flushStraightTop = -1;
        for (int i = 0; i < p.distinct; ++i)
            if (p.suitRanks[flushSuit] & (1 << p.ranks[i]))
                flushRanks[n++] = p.ranks[i];
        // The ranks of the flush suit alone must form the straight; a straight of mixed suits
        // beside a flush stays a flush. The top comes from the suited run because the plain one
        // may reach higher: nine to five of hearts with the ten of clubs is nine high here.
        if (straight && prvIsStraight(flushRanks, n, flushStraightTop)) {
            code = 8;
            val = flushStraightTop;
        } else {
            code = 5;
            val = flushTop;
            if (bestFive) {
                // A straight may have filled the five cards already; they are dropped because the
                // flush is now the hand.
                five.size = 0;
                for (int i = 0; i < n && five.size < 5; ++i)
                    if (!takeCard(hole, flushRanks[i], flushSuit, five))
                        takeCard(board, flushRanks[i], flushSuit, five);
            }
        }
    } else if (straight) {
        code = 4;
    } else {
        for (int i = 0; i < p.distinct && five.size < 5 && bestFive; ++i) {
            const int rank = p.byCount[i];
            for (int k = 0; k < p.rankCount[rank] && five.size < 5; ++k)
                if (!takeCard(hole, rank, -1, five))
                    takeCard(board, rank, -1, five);
        }
        // The two leading entries of byCount decide. Threes of two ranks also make a full house,
        // with the higher rank as the trips, and of three pairs the higher two name the hand.
        const int first = p.rankCount[p.byCount[0]];
        const int next = p.distinct > 1 ? p.rankCount[p.byCount[1]] : 0;
        val = p.byCount[0];
        second = p.distinct > 1 ? p.byCount[1] : 0;
        if (first >= 4) {
            code = 7;
        } else if (first == 3) {
            code = next >= 2 ? 6 : 3;
            if (code == 6)
                val = val * 100 + second;
        } else if (first == 2) {
            code = next == 2 ? 2 : 1;
            if (code == 2)
                val = val * 100 + second;
        } else {
            code = 0;
        }
    }

    if (bestFive)
        *bestFive = five;
    if (value)
        *value = val;
    return code;
}

// val must come from prvHandType together with the code, because codes 2 and 6 split it by 100:
// 1105 with code 6 reads as kings full of sevens. For a code outside 0 to 8 the text is left
// unchanged.
void Hand::prvHandText(int code, int val, wxString& text)
{
    // Joined, not formatted: this runs for every player of every hand. The
    // pieces are ASCII, widened a character at a time into one buffer: a
    // narrow text handed to the toolkit goes through its conversion, which
    // cost more than the rest of the valuing.
    auto join = [&text](std::initializer_list<const char*> parts) {
        wchar_t wide[64];
        size_t length = 0;
        for (const char* part : parts)
            for (; *part && length < sizeof(wide) / sizeof(wide[0]); ++part)
                wide[length++] = static_cast<wchar_t>(static_cast<unsigned char>(*part));
        text.assign(wide, length);
    };
    switch (code) {
    case 0: join({"High Card, ", g_rank_d[val]}); break;
    case 1: join({"One Pair, ", g_rank_p[val]}); break;
    case 2: join({"Two Pair, ", g_rank_p[val / 100], " and ", g_rank_p[val % 100]}); break;
    case 3: join({"Three of a Kind, ", g_rank_p[val]}); break;
    case 4: join({"Straight, ", g_rank_d[val], " High"}); break;
    case 5: join({"Flush, ", g_rank_d[val], " High"}); break;
    case 6: join({"Full House, ", g_rank_p[val / 100], " full of ", g_rank_p[val % 100]}); break;
    case 7: join({"Four of a Kind, ", g_rank_p[val]}); break;
    case 8:
        if (val == 12)
            text = L"Royal Flush";
        else
            join({"Straight Flush, ", g_rank_d[val], " High"});
        break;
    default: break;
    }
}

// Grades how the hole cards sit in the straight: 5 or 4 when two are used, and 3, 2 or 1 for a
// single card at the top, inside or at the bottom. With none used, detail keeps the value it came
// with.
void Hand::prvProcessStraight(int used, int usedCard, int& detail, const int* holeRanks, const parse_result& board)
{
    bool present[13] = {};
    for (int i = 0; i < board.distinct; ++i)
        present[board.ranks[i]] = true;
    auto complete = [&present](int top) {
        for (int r = top - 4; r <= top; ++r)
            if (!present[r])
                return false;
        return true;
    };
    if (used == 2) {
        int window = -1;
        // The highest run of five with three board ranks is the best straight two cards can make.
        // On 9 8 7 it is jack high: jack and ten complete it and give 5, six and five do not and
        // give 4. A wheel on A 3 2 finds no run and gives 5.
        for (int top = 12; top >= 4 && window < 0; --top) {
            int onBoard = 0;
            for (int r = top - 4; r <= top; ++r)
                onBoard += present[r];
            if (onBoard >= 3)
                window = top;
        }
        present[holeRanks[0]] = present[holeRanks[1]] = true;
        detail = window < 0 || complete(window) ? 5 : 4;
    } else if (used == 1) {
        present[holeRanks[0]] = present[holeRanks[1]] = true;
        int top = -1;
        for (int t = 12; t >= 4 && top < 0; --t)
            if (complete(t))
                top = t;
        // No complete run means the wheel, whose lowest card is the ace at 12 and whose top is the
        // five at 3. On 9 8 7 6 a ten gives 3 and a five gives 1.
        const int bottom = top < 0 ? 12 : top - 4;
        if (top < 0)
            top = 3;
        const int usedRank = holeRanks[usedCard];
        detail = usedRank == top ? 3 : usedRank == bottom ? 1 : 2;
    }
}

// Each pass looks at the first three, four or five board cards and fills index s for that street.
// In Omaha the board passed in is a three-card subset, so only index 0 is filled.
void Hand::prv_analyzeHoldemOmaha(card_span hole, card_span board, analysis& a, bool wantFlushQuality,
                                  game_type_e game, int* low)
{
    parse_result hp = {};
    prvParse(hole, card_span{nullptr, 0}, hp);
    if (hp.distinct == 0)
        return;
    const int holeRanks[2] = {hp.ranks[0], hp.distinct > 1 ? hp.ranks[1] : hp.ranks[0]};
    const int high = holeRanks[0], lowHole = holeRanks[1];
    int holeCount = 0;
    for (int r = 0; r < 13; ++r)
        holeCount += hp.rankCount[r];
    const bool pocketPair = hp.distinct == 1 && holeCount == 2;
    const bool suited = hole.size == 2 && hole[0].suit >= 0 && hole[0].suit == hole[1].suit;
    int holeOfSuit[4] = {};
    for (int i = 0; i < hole.size; ++i)
        if (hole[i].suit >= 0)
            ++holeOfSuit[hole[i].suit];

    // With fewer than three board cards the count is zero or negative, so the loop does not run
    // and the record keeps what it held.
    const int streets = std::min(std::min(a.streetReached, board.size - 2), 3);
    for (int s = 0; s < streets; ++s) {
        const card_span prefix{board.cards, std::min(s + 3, board.size)};
        parse_result bp = {}, cp = {};
        prvParse(prefix, card_span{nullptr, 0}, bp);
        prvParse(hole, prefix, cp);

        // Eight-or-better low: five distinct ranks, none from nine to king,
        // written from the highest as digits with the ace last as 1.
        if (low && cp.distinct == 5) {
            // The low is a number in which smaller is better: 8 5 4 2 A gives 85421 and the best
            // one, 5 4 3 2 A, gives 54321. Ranks 7 to 11 are nine to king; an ace comes first in
            // the list but is appended last.
            bool qualifies = true;
            int digits = 0;
            for (int i = 0; i < 5; ++i)
                if (cp.ranks[i] >= 7 && cp.ranks[i] <= 11)
                    qualifies = false;
                else if (cp.ranks[i] != 12)
                    digits = digits * 10 + cp.ranks[i] + 2;
            if (cp.ranks[0] == 12)
                digits = digits * 10 + 1;
            if (qualifies)
                *low = digits;
        }

        chosen_cards five = {{}, 0};
        int value = 0;
        int flushInfo[2] = {0, 0};
        const int code = prvHandType(hole, prefix, cp, &five, &value, wantFlushQuality ? flushInfo : nullptr);
        a.madeHand[s] = code;
        // An Omaha flush needs both hole cards, so an unsuited pair has no flush draw to grade.
        if (game == game_omaha && !suited)
            flushInfo[0] = 0;

        int used = 0, usedCard = 0;
        // Counts the hole cards among the five chosen ones. usedCard has a meaning only when used
        // is 1, because a second used card overwrites it.
        for (int i = 0; i < hole.size; ++i)
            if (isChosen(five, hole[i])) {
                ++used;
                usedCard = hole[i].rank == high ? 0 : 1;
            }
        a.holeCardsUsed[s] = used;

        // Rank comparisons against the board.
        const int top = bp.distinct ? bp.ranks[0] : -1;
        const int second = bp.distinct > 1 ? bp.ranks[1] : -1;
        const int third = bp.distinct > 2 ? bp.ranks[2] : -1;
        const int lowest = bp.distinct ? bp.ranks[bp.distinct - 1] : -1;
        const int boardMost = bp.distinct ? bp.rankCount[bp.byCount[0]] : 0;
        auto onBoard = [&bp](int rank) { return rank >= 0 && bp.rankCount[rank] > 0; };
        // Position 1 is the best kicker that the board leaves open. A queen with an ace on the
        // board has only the king above it and gets 2.
        auto kickerPosition = [&onBoard](int rank) {
            int position = 1;
            for (int r = 12; r > rank; --r)
                if (!onBoard(r))
                    ++position;
            return position;
        };
        int detail = 0, kicker = 0;
        // detail has its own scale for each hand code, so it can be read only together with
        // madeHand.
        switch (code) {
        case 0:
            detail = (high > top) + (lowHole > top);
            break;
        case 1:
            if (pocketPair) {
                // A pocket pair gets 6 above the whole board, 5 between the two highest board
                // ranks, 4 above the lowest one and 0 otherwise. Tens on Q 8 3 give 5.
                detail = high > top ? 6 : second >= 0 && high > second ? 5 : high > lowest ? 4 : 0;
            } else if (boardMost < 2) {
                const int paired = cp.byCount[0];
                // Ace and nine on 9 7 2 pair the top rank, so detail is 3, and the ace is kicker
                // position 1.
                detail = paired == top ? 3 : paired == second ? 2 : 1;
                if (used == 2)
                    kicker = kickerPosition(paired == high ? lowHole : high);
            } else {
                if (used == 1)
                    kicker = kickerPosition(onBoard(high) ? lowHole : high);
                else if (used == 2)
                    kicker = kickerPosition(high);
            }
            break;
        case 2:
            if (boardMost >= 2) {
                if (pocketPair) {
                    detail = high > top ? 6 : second >= 0 && high > second ? 5 : 4;
                } else {
                    // One pair lies on the board, so the player's own pair is the hole rank that
                    // is also found there. If neither rank is, both pairs belong to the board;
                    // matched stays -1 and detail is 1.
                    const int matched = onBoard(high) ? high : onBoard(lowHole) ? lowHole : -1;
                    detail = matched == top ? 3 : matched >= 0 && matched >= second ? 2 : 1;
                    if (used == 2)
                        kicker = kickerPosition(matched == high ? lowHole : high);
                }
            } else {
                // On K 9 4, king and nine give 9, king and four 8, nine and four 7.
                detail = high == cp.ranks[0] && lowHole == cp.ranks[1] ? 9 : high == cp.ranks[0] ? 8 : 7;
            }
            break;
        case 3:
            if (boardMost == 3) {
                if (used >= 1)
                    kicker = kickerPosition(high);
            } else if (boardMost < 2) {
                const int set = cp.byCount[0];
                // Without a pair on the board, three of a kind takes a pocket pair. On Q 8 3,
                // queens give 6, eights 5 and threes 4.
                detail = set == top ? 6 : third >= 0 && set > third ? 5 : 4;
            } else {
                const int paired = bp.byCount[0];
                detail = paired == top ? 3 : paired != lowest ? 2 : 1;
                if (used >= 1)
                    kicker = kickerPosition(onBoard(high) ? lowHole : high);
            }
            break;
        case 4:
        case 8:
            prvProcessStraight(used, usedCard, detail, holeRanks, bp);
            break;
        case 5: {
            int missing = 12;
            for (int r = 12; r >= 8; --r)
                if (cp.rankCount[r] == 0) {
                    missing = r;
                    break;
                }
            if (used == 2) {
                detail = high > missing || lowHole > missing ? 6
                         : high > missing / 2 || lowHole > missing / 2 ? 5
                                                                       : 4;
            } else if (used == 1) {
                const int usedRank = holeRanks[usedCard];
                detail = usedRank > missing ? 3 : usedRank > missing / 2 ? 2 : 1;
            }
            break;
        }
        case 6:
            if (used == 0)
                break;
            // With three of a kind on the board, a pocket pair gives 3 or 2, and a single card 4
            // if it pairs the highest other board rank, else 5. Otherwise a pocket pair gives 9 or
            // 8 and unpaired hole cards 6 or 7, depending on whether the trips outrank the pair:
            // eights on Q Q 8 give 8.
            if (boardMost == 3) {
                if (used == 2) {
                    detail = high > top ? 3 : 2;
                } else {
                    const int trips = bp.byCount[0];
                    int nextHighest = -1;
                    for (int i = 0; i < bp.distinct && nextHighest < 0; ++i)
                        if (bp.ranks[i] != trips)
                            nextHighest = bp.ranks[i];
                    detail = holeRanks[usedCard] == nextHighest ? 4 : 5;
                }
            } else if (pocketPair) {
                detail = cp.byCount[0] >= cp.byCount[1] ? 9 : 8;
            } else {
                detail = cp.byCount[0] < cp.byCount[1] ? 7 : 6;
            }
            break;
        case 7:
            // With all four on the board, detail is 1 if a hole card plays as the fifth card and 0
            // if not. Three on the board give 2, and a pocket pair that meets a board pair gives
            // 3.
            detail = boardMost == 4 ? used : boardMost == 3 ? 2 : 3;
            break;
        default:
            break;
        }
        a.madeDetail[s] = detail;
        a.kicker[s] = kicker;

        // The best flush draw of the flop and of the turn.
        if (code >= 0 && code <= 5)
            for (int j = 0; j < 2; ++j)
                if (flushInfo[j] > 0 && (a.flushDrawQuality[j] <= 0 || flushInfo[j] < a.flushDrawQuality[j]))
                    a.flushDrawQuality[j] = flushInfo[j];

        // Straight and flush draws on the flop and the turn.
        if (s <= 1) {
            // The three tables are searched separately, so one street can set several flags: J T 9
            // 8 6 is open-ended through JT98 and a gutshot through T986. A made straight skips the
            // search.
            if (code != 4 && code != 8) {
                // The patterns are read over the distinct ranks, highest
                // first, with an ace repeated at the end.
                const int positions = rankPositions(cp.rankSet);
                if (findDraw(positions, gutshotMasks, a.straightOutRanks[s]))
                    a.gutshot[s] = true;
                if (findDraw(positions, dblgutshotMasks, a.straightOutRanks[s]))
                    a.doubleGutshot[s] = true;
                if (findDraw(positions, oesdMasks, a.straightOutRanks[s]))
                    a.openEnded[s] = true;
                if (s == 0)
                    for (const draw_mask& m : bdstraightMasks)
                        if (matches(positions, m)) {
                            a.backdoorStraight = true;
                            break;
                        }
            }
            for (int suit = 0; suit < 4; ++suit) {
                // In Omaha both cards of the pair must be of the suit, while Hold'em takes any
                // split between hole and board. The counts are compared exactly, so a made flush
                // is not flagged as a draw.
                const bool holeOk = game == game_holdem || holeOfSuit[suit] == 2;
                if (s == 0 && cp.suitCount[suit] == 3) {
                    if (holeOk)
                        a.backdoorFlush = true;
                } else if (cp.suitCount[suit] == 4) {
                    if (holeOk)
                        a.flushDraw[s] = true;
                    break;
                }
            }
        }

        // The evaluator's value of the hole cards with this street's board.
        int numbers[7], count = 0;
        bool known = true;
        // The assignment stands to the left of && so that each number is stored and count moves on
        // even after an unknown card. One unknown card makes the street's value 0.
        for (int i = 0; i < hole.size && count < 7; ++i)
            known = (numbers[count++] = hole[i].number) > 0 && known;
        for (int i = 0; i < prefix.size && count < 7; ++i)
            known = (numbers[count++] = prefix[i].number) > 0 && known;
        a.handValue[s] = known ? int(HandEvaluatorBitMask::holdemHandValueOfRanks(numbers, count)) : 0;
    }
}

// For Hold'em, index 0 is the flop and 1 the turn, and the arguments after game are not used. For
// Omaha, hole is one pair, holeAll supplies the four cards that are out of the deck, and the
// result goes to index 0 for either street; prv_analyzeStraightDrawsOmaha moves it.
void Hand::prv_analyzeStraightDraws(card_span hole, card_span board, analysis& a, game_type_e game,
                                    card_span holeAll, int street, int minTop, const int* minTopPerRank)
{
    const bool omaha = game == game_omaha;
    int holeSet = 0;
    for (int i = 0; i < hole.size; ++i)
        if (hole[i].rank >= 0)
            holeSet |= 1 << hole[i].rank;
    const card_span holeCounted = omaha ? holeAll : hole;
    const int pairHighRank = omaha && hole.size == 2 ? std::max(hole[0].rank, hole[1].rank) : -1;
    const int pairLowRank = omaha && hole.size == 2 ? std::min(hole[0].rank, hole[1].rank) : -1;

    const int streets = omaha ? 1 : 2;
    for (int k = 0; k < streets; ++k) {
        const int boardCards = omaha ? (street == 1 ? 3 : 4) : k + 3;
        if (board.size < boardCards)
            continue;
        // Only hands below a straight are weighed. A street that was not analysed still has -1
        // here and is skipped too.
        if (a.madeHand[k] < 0 || a.madeHand[k] > 3)
            continue;
        if (!a.gutshot[k] && !a.doubleGutshot[k] && !a.openEnded[k])
            continue;

        // 1. Unseen cards of each out rank.
        int boardSet = 0;
        int unseen[13] = {};
        // Each out rank starts with four cards and loses one for each copy on the board or in the
        // hole, so a nine held once leaves 3. A rank that reaches 0 ends with weight 0.
        for (int e = 0; e < 13; ++e)
            if (a.straightOutRanks[k] & (1 << e))
                unseen[e] = 4;
        for (int i = 0; i < boardCards; ++i) {
            const int rank = board[i].rank;
            if (rank < 0)
                continue;
            boardSet |= 1 << rank;
            if (unseen[rank] > 0)
                --unseen[rank];
        }
        for (int i = 0; i < holeCounted.size; ++i) {
            const int rank = holeCounted[i].rank;
            if (rank >= 0 && unseen[rank] > 0)
                --unseen[rank];
        }

        // 2. The lowest top a straight must reach (Hold'em).
        int threshold = 0;
        if (!omaha)
            for (int n = 12; n >= 5 && threshold == 0; --n)
                if (bitCount(boardSet & (0x1F << (n - 5))) >= 3)
                    threshold = n;

        // 3. The best straight each out rank makes.
        bool found[13] = {};
        int pairHigh[13] = {}, pairLow[13] = {}, bestTop[13];
        std::fill(bestTop, bestTop + 13, -1);
        int shared = 0;
        for (int e = 12; e >= 0; --e) {
            if (unseen[e] <= 0)
                continue;
            if (!omaha) {
                bool boardStraight = false;
                const int with = boardSet | (1 << e);
                for (int b = 0; b <= 7; ++b)
                    if ((with & (0x1F << b)) == (0x1F << b))
                        boardStraight = true;
                if ((holeSet & (1 << e)) || boardStraight) {
                    unseen[e] = 0;
                    continue;
                }
            }
            // Tries each pair of ranks c1 > c2, at most four apart, in each window from h - 4 to
            // h. Hold'em goes through all such pairs, held or not, to find the best straight;
            // Omaha admits only the player's pair.
            for (int c1 = 12; c1 >= 0; --c1)
                for (int c2 = c1 - 1; c2 >= std::max(c1 - 4, 0); --c2)
                    for (int h = 12; h >= 4; --h) {
                        const int b = h - 4;
                        if (e < b || e > h || c1 < b || c1 > h || c2 < b || c2 > h)
                            continue;
                        if (omaha) {
                            if (h < minTop || h < minTopPerRank[e] || c1 != pairHighRank || c2 != pairLowRank)
                                continue;
                        } else if (h < threshold) {
                            continue;
                        }
                        const int window = 0x1F << b;
                        if (((boardSet | (1 << e) | (1 << c1) | (1 << c2)) & window) != window)
                            continue;
                        if (h < bestTop[e])
                            continue;
                        // A higher top restarts the count at 1 and an equal one adds to it, so
                        // shared counts the rank pairs that reach the best top. An equal top also
                        // replaces the remembered pair.
                        shared = h > bestTop[e] ? 1 : shared + 1;
                        found[e] = true;
                        pairHigh[e] = 1 << c1;
                        pairLow[e] = 1 << c2;
                        bestTop[e] = h;
                    }
        }

        // 4. Weights: four times the unseen cards for straights the player
        //    holds the cards of, once otherwise.
        const int known = boardSet | holeSet;
        a.straightOutScore[k] = 0;
        for (int e = 0; e < 13; ++e) {
            const int u = unseen[e];
            // In Omaha a pair that was found is the player's own, so both its ranks are known and
            // the out gets full weight: three unseen cards weigh 12. A rank without a straight has
            // empty masks here and counts as not known.
            const bool highKnown = (pairHigh[e] & known) != 0, lowKnown = (pairLow[e] & known) != 0;
            int weight;
            if ((!highKnown || !lowKnown) && (omaha || shared < 2 || (!highKnown && !lowKnown))) {
                weight = u;
                const int withE = known | (1 << e);
                if ((e == 11 || e == 12) && (withE & kRoyalRanks) == kRoyalRanks) {
                    weight = 4 * u;
                } else if ((e <= 2 || e == 12) && (withE & kWheelRanks) == kWheelRanks) {
                    const bool lowBoard = (boardSet & (1 << 12)) && bitCount(boardSet & 0x3) == 1
                                          && !(boardSet & 0xC) && !(withE & 0x70);
                    if ((omaha && e == 12) || lowBoard)
                        weight = 4 * u;
                }
            } else {
                weight = found[e] ? 4 * u : u;
            }
            a.straightOutWeights[k][e] = weight;
            a.straightOutScore[k] += weight;
        }
    }
}

// Keeps only the outs with which both cards of the pair take part in a straight, works out the
// tops a straight must reach, and hands over to prv_analyzeStraightDraws. The board is the
// player's whole board, not the three-card subset.
void Hand::prv_analyzeStraightDrawsOmaha(card_span pair, card_span board, analysis& a, card_span holeAll,
                                         int street)
{
    if (street != 1 && street != 2)
        return;
    const int boardCards = street == 1 ? 3 : 4;
    if (board.size < boardCards || pair.size != 2)
        return;
    const int first = pair[0].rank, second = pair[1].rank;
    // A straight holds no rank twice, so a pocket pair cannot put both cards into one.
    if (first == second || first < 0 || second < 0)
        return;
    int boardSet = 0;
    for (int i = 0; i < boardCards; ++i)
        if (board[i].rank >= 0)
            boardSet |= 1 << board[i].rank;

    // Windows of five positions (rank r at r + 1, the ace also at 0), the
    // lowest at 0. A rank lies in a window by its own position, the ace at
    // 0 only in the lowest.
    auto inWindow = [](int rank, int w) {
        const int position = rank == 12 && w == 0 ? 0 : rank + 1;
        return position >= w && position <= w + 4;
    };
    // The board's ranks in each window; the board's own highest window
    // holding three of them.
    const int boardPositions = rankPositions(boardSet);
    int boardInWindow[10];
    int minTop = -1;
    int pairInWindows = 0;
    // Window w covers positions w to w + 4, so its top rank is w + 3: window 0 is ace to five with
    // top 3, the five. Going upwards, the last window with three board ranks sets minTop.
    for (int w = 0; w <= 9; ++w) {
        boardInWindow[w] = bitCount(boardPositions & (0x1F << w));
        if (boardInWindow[w] >= 3)
            minTop = w + 3;
        if (inWindow(first, w) && inWindow(second, w))
            pairInWindows |= 1 << w;
    }
    // For each rank k: the highest window holding three of the board's
    // ranks with k among them, and whether k and the pair complete one.
    // Only the windows that hold k's position can change with k (at most
    // five, and the lowest for an ace).
    int minTopPerRank[13] = {};
    for (int k = 0; k < 13; ++k) {
        // The positions rank k adds to the board's: at most one in a window
        // (an ace's two are thirteen apart).
        const int added = rankPositions(1 << k) & ~boardPositions;
        const int all = rankPositions(boardSet | (1 << k) | (1 << first) | (1 << second));
        // Selects windows max(0, k - 3) to min(9, k + 1), the ones that hold position k + 1. For a
        // seven, k = 5, these are windows 2 to 6.
        int windows = ((1 << (std::min(9, k + 1) + 1)) - 1) & ~((1 << std::max(0, k - 3)) - 1);
        if (k == 12)
            windows |= 1;
        int top = minTop > 0 ? minTop : 0;
        bool completes = false;
        for (; windows != 0; windows &= windows - 1) {
            const int w = __builtin_ctz(unsigned(windows));
            const int window = 0x1F << w;
            // The new rank and two board ranks make three, which opens this window. On 9 8 2 a ten
            // opens eight to queen, top 10. Jack and seven make only a jack-high straight with
            // that ten, top 9, so prv_analyzeStraightDraws does not accept it and the four tens
            // weigh 4 instead of 16.
            if ((added & window) != 0 && boardInWindow[w] >= 2)
                top = std::max(top, w + 3);
            if ((all & window) == window && (pairInWindows & (1 << w)) && inWindow(k, w))
                completes = true;
        }
        minTopPerRank[k] = top;
        if (!completes)
            a.straightOutRanks[0] &= ~(1 << k);
    }

    int keptRanks = 0, keptScore = 0, keptWeights[13];
    // prv_analyzeStraightDraws writes index 0 for the turn as well, so the flop's values are set
    // aside here, the result is moved to index 1 and the flop's values are put back.
    if (street == 2) {
        keptRanks = a.straightOutRanks[0];
        keptScore = a.straightOutScore[0];
        std::copy(a.straightOutWeights[0], a.straightOutWeights[0] + 13, keptWeights);
    }
    // The weighing can skip a hand without writing a score, so an old one must not remain.
    a.straightOutScore[0] = 0;
    prv_analyzeStraightDraws(pair, board, a, game_omaha, holeAll, street, minTop, minTopPerRank);
    if (street == 2) {
        a.straightOutRanks[1] = a.straightOutRanks[0];
        a.straightOutScore[1] = a.straightOutScore[0];
        std::copy(a.straightOutWeights[0], a.straightOutWeights[0] + 13, a.straightOutWeights[1]);
        a.straightOutRanks[0] = keptRanks;
        a.straightOutScore[0] = keptScore;
        std::copy(keptWeights, keptWeights + 13, a.straightOutWeights[0]);
    } else if (board.size >= 4) {
        // A flop combination is weighed again with the turn card on the board. The recursion ends
        // there, because street 2 takes the other branch.
        prv_analyzeStraightDrawsOmaha(pair, board, a, holeAll, 2);
    }
}

int Hand::handTypeHoldem(const Array<wxString>& hole, const Array<wxString>& board, wxString* text)
{
    card_buffer<card_info> holeCards(hole.getSize()), boardCards(board.getSize());
    prvRead(hole, board, holeCards.data(), boardCards.data());
    const card_span holeSpan{holeCards.data(), hole.getSize()}, boardSpan{boardCards.data(), board.getSize()};
    parse_result p = {};
    prvParse(holeSpan, boardSpan, p);
    int value = 0;
    const int code = prvHandType(holeSpan, boardSpan, p, nullptr, &value, nullptr);
    if (text && code >= 0)
        prvHandText(code, value, *text);
    return code;
}

namespace {

// The six hole pairs and the three-card board subsets: the flop first, then
// those with the turn card, then those with the river card.
template <class Card>
struct omaha_parts
{
    Card pairs[6][2];
    Card subsets[10][3];
    int subsetStreet[10];   // 1 flop, 2 turn, 3 river
    int subsetCount = 0;

    // The hole must hold four cards. c is the highest board index of a subset, so the subsets come
    // in street order: one for the flop, three with the turn card and six with the river card.
    // Board cards beyond the fifth are ignored.
    omaha_parts(const Card* hole, const Card* board, int boardSize)
    {
        int n = 0;
        for (int i = 0; i < 4; ++i)
            for (int j = i + 1; j < 4; ++j) {
                pairs[n][0] = hole[i];
                pairs[n][1] = hole[j];
                ++n;
            }
        const int cards = std::min(boardSize, 5);
        for (int c = 2; c < cards; ++c)
            for (int a = 0; a < c; ++a)
                for (int b = a + 1; b < c; ++b) {
                    subsets[subsetCount][0] = board[a];
                    subsets[subsetCount][1] = board[b];
                    subsets[subsetCount][2] = board[c];
                    subsetStreet[subsetCount] = c - 1;
                    ++subsetCount;
                }
    }
};

} // namespace

// Omaha plays exactly two hole cards with three board cards, so each pair is tried with each
// subset, up to 6 * 10 = 60 hands. Kickers are not part of the value, and hands that tie on code
// and value give the same text.
int Hand::handTypeOmaha(const Array<wxString>& hole, const Array<wxString>& board, wxString* text)
{
    if (hole.getSize() != 4 || board.getSize() < 3)
        return -1;
    card_buffer<card_info> holeCards(hole.getSize()), boardCards(board.getSize());
    prvRead(hole, board, holeCards.data(), boardCards.data());
    const omaha_parts<card_info> parts(holeCards.data(), boardCards.data(), board.getSize());
    int bestCode = -1, bestValue = 0;
    for (const card_info(&pair)[2] : parts.pairs)
        for (int i = 0; i < parts.subsetCount; ++i) {
            const card_span pairSpan{pair, 2}, subsetSpan{parts.subsets[i], 3};
            parse_result p = {};
            prvParse(pairSpan, subsetSpan, p);
            int value = 0;
            const int code = prvHandType(pairSpan, subsetSpan, p, nullptr, &value, nullptr);
            if (code > bestCode || (code == bestCode && value > bestValue)) {
                bestCode = code;
                bestValue = value;
            }
        }
    // The text follows from the code and the value alone.
    if (text && bestCode >= 0)
        prvHandText(bestCode, bestValue, *text);
    return bestCode;
}

// a.streetReached must be set before the call, since it limits the streets analysed. The second
// step reads the made hands, draw flags and out ranks that the first one writes.
void Hand::analyzeHoldem(const Array<wxString>& hole, const Array<wxString>& board, analysis& a)
{
    card_buffer<card_info> holeCards(hole.getSize()), boardCards(board.getSize());
    prvRead(hole, board, holeCards.data(), boardCards.data());
    const card_span holeSpan{holeCards.data(), hole.getSize()}, boardSpan{boardCards.data(), board.getSize()};
    prv_analyzeHoldemOmaha(holeSpan, boardSpan, a, board.getSize() > 2, game_holdem, nullptr);
    prv_analyzeStraightDraws(holeSpan, boardSpan, a, game_holdem, card_span{nullptr, 0}, 0, -1, nullptr);
}

// Each record covers one pair with three board cards, so its results lie at index 0 whatever its
// street, and c.street tells from which street on it counts. Only the straight outs also have a
// turn entry at index 1. low is left untouched when no combination qualifies.
void Hand::analyzeOmaha(const Array<wxString>& hole, const Array<wxString>& board, analysis& a, int* low)
{
    if (hole.getSize() != 4 || board.getSize() < 3)
        return;
    card_buffer<card_info> holeCards(hole.getSize()), boardCards(board.getSize());
    prvRead(hole, board, holeCards.data(), boardCards.data());
    const card_span holeSpan{holeCards.data(), hole.getSize()}, boardSpan{boardCards.data(), board.getSize()};
    const omaha_parts<card_info> parts(holeCards.data(), boardCards.data(), board.getSize());

    struct combination
    {
        analysis record;
        int street;
    };
    std::vector<combination> combos;
    combos.reserve(size_t(6 * parts.subsetCount));
    int bestLow = 0;
    for (const card_info(&pair)[2] : parts.pairs)
        for (int i = 0; i < parts.subsetCount; ++i) {
            const card_span pairSpan{pair, 2}, subsetSpan{parts.subsets[i], 3};
            combination c;
            c.street = parts.subsetStreet[i];
            c.record.streetReached = a.streetReached;
            int comboLow = 0;
            prv_analyzeHoldemOmaha(pairSpan, subsetSpan, c.record, c.street == 1 || c.street == 2, game_omaha,
                                   low ? &comboLow : nullptr);
            prv_analyzeStraightDrawsOmaha(pairSpan, boardSpan, c.record, holeSpan, c.street);
            // 0 stands for no low yet; otherwise the smaller number is the better low.
            if (comboLow > 0 && (bestLow == 0 || comboLow < bestLow))
                bestLow = comboLow;
            combos.push_back(c);
        }

    // An out rank counts once for the player: only the combination with its
    // largest flop weight keeps it in its score.
    for (int r = 0; r < 12; ++r) {
        int keeper = -1;
        for (size_t i = 0; i < combos.size(); ++i) {
            // Equal weights keep the first combination. If a ten weighs 16 in one and 4 in
            // another, the second one's score loses 4, while the weights themselves stay as they
            // are.
            const int w = combos[i].record.straightOutWeights[0][r];
            if (w > 0 && (keeper < 0 || w > combos[size_t(keeper)].record.straightOutWeights[0][r]))
                keeper = int(i);
        }
        if (keeper < 0)
            continue;
        for (size_t i = 0; i < combos.size(); ++i)
            if (int(i) != keeper)
                combos[i].record.straightOutScore[0] -= combos[i].record.straightOutWeights[0][r];
    }

    const int streets = std::min(a.streetReached, 3);
    for (int s = 0; s < streets; ++s) {
        int best = -1;
        for (size_t i = 0; i < combos.size(); ++i) {
            const combination& c = combos[i];
            // Keeps later cards out of earlier streets: flop subsets count from s = 0, those with
            // the turn card from s = 1 and those with the river card only at s = 2.
            if (c.street > s + 1)
                continue;
            // The highest evaluator value wins and a tie keeps the earlier combination. The test
            // for best < 0 lets the first one in even if its value is 0 because of an unknown
            // card.
            if (best < 0 || c.record.handValue[0] > combos[size_t(best)].record.handValue[0])
                best = int(i);
            if (s > 1)
                continue;
            const analysis& r = c.record;
            const bool draw = r.gutshot[0] || r.doubleGutshot[0] || r.openEnded[0];
            a.gutshot[s] = a.gutshot[s] || r.gutshot[0];
            a.doubleGutshot[s] = a.doubleGutshot[s] || r.doubleGutshot[0];
            a.openEnded[s] = a.openEnded[s] || r.openEnded[0];
            // The flags come from index 0 of the record, the out ranks and the score from index s.
            // A combination adds its score only if it brings at least one new out rank, so the
            // order of the combinations matters.
            if (draw && (r.straightOutRanks[s] & ~a.straightOutRanks[s])) {
                a.straightOutRanks[s] |= r.straightOutRanks[s];
                a.straightOutScore[s] += r.straightOutScore[s];
            }
            if (r.flushDraw[0])
                a.flushDraw[s] = true;
            if (r.flushDrawQuality[0] > a.flushDrawQuality[s])
                a.flushDrawQuality[s] = r.flushDrawQuality[0];
        }
        if (best < 0) {
            logMessage("Hand", "Omaha hand analysis resulted in no hand found: Hole: [" + joined(hole) + "] Board: ["
                                   + joined(board) + "]");
            continue;
        }
        const analysis& b = combos[size_t(best)].record;
        a.madeHand[s] = b.madeHand[0];
        a.madeDetail[s] = b.madeDetail[0];
        a.kicker[s] = b.kicker[0];
        a.handValue[s] = b.handValue[0];
        // An Omaha hand takes exactly two hole cards, so nothing has to be counted here.
        a.holeCardsUsed[s] = 2;
    }

    if (low && bestLow > 0)
        *low = bestLow;
}
