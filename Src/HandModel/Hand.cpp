#include "HandModel/Hand.h"

#include "HandModel/HandEvaluator.h"
#include "Foundation/Log.h"
#include "Foundation/TextUtil.h"

#include <cstring>
#include <initializer_list>
#include <string>

namespace {

const char* const g_rank_s = "23456789TJQKA";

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

const draw_pattern oesdDraws[] = {
    {"KQJT", "A9"}, {"QJT9", "K8"}, {"JT98", "Q7"}, {"T987", "J6"}, {"9876", "T5"},
    {"8765", "94"}, {"7654", "83"}, {"6543", "72"}, {"5432", "A6"},
};
const draw_pattern dblgutshotDraws[] = {
    {"AQJT8", "K9"}, {"KJT97", "Q8"}, {"QT986", "J7"}, {"J9875", "T6"},
    {"T8764", "95"}, {"97653", "84"}, {"86542", "73"}, {"7543A", "62"},
};
const draw_pattern gutshotDraws[] = {
    {"AKQJ", "T"}, {"AQJT", "K"}, {"AKJT", "Q"}, {"AKQT", "J"}, {"KJT9", "Q"}, {"KQT9", "J"}, {"KQJ9", "T"},
    {"QT98", "J"}, {"QJ98", "T"}, {"QJT8", "9"}, {"J987", "T"}, {"JT87", "9"}, {"JT97", "8"}, {"T876", "9"},
    {"T976", "8"}, {"T986", "7"}, {"9765", "8"}, {"9865", "7"}, {"9875", "6"}, {"8654", "7"}, {"8754", "6"},
    {"8764", "5"}, {"7543", "6"}, {"7643", "5"}, {"7653", "4"}, {"6432", "5"}, {"6532", "4"}, {"6542", "3"},
    {"532A", "4"}, {"542A", "3"}, {"543A", "2"}, {"432A", "5"},
};
const char* const bdstraightDraws[] = {
    "AKQ", "AKJ", "AKT", "AQJ", "AQT", "AJT", "KQJ", "KQT", "KQ9", "KJT", "KJ9", "KT9", "QJT", "QJ9", "QJ8",
    "QT9", "QT8", "Q98", "JT9", "JT8", "JT7", "J98", "J97", "J87", "T98", "T97", "T96", "T87", "T86", "T76",
    "987", "986", "985", "976", "975", "965", "876", "875", "874", "865", "864", "854", "765", "764", "763",
    "754", "753", "743", "654", "653", "652", "643", "642", "632", "543", "542", "54A", "532", "53A", "52A",
};

int rankOfChar(char c)
{
    const char* at = std::strchr(g_rank_s, c);
    return at && c ? int(at - g_rank_s) : -1;
}

// Searches the rank string for the patterns of one table: the first match
// adds its out ranks and answers true.
template <size_t N>
bool findDraw(const wxString& rankString, const draw_pattern (&table)[N], int& outRanks)
{
    for (const draw_pattern& pattern : table)
        if (wxFind(rankString, pattern.ranks) >= 0) {
            for (const char* out = pattern.outs; *out; ++out)
                outRanks |= 1 << rankOfChar(*out);
            return true;
        }
    return false;
}

int bitCount(int set)
{
    return __builtin_popcount(unsigned(set));
}

Array<wxString> prefixOf(const Array<wxString>& cards, int count)
{
    Array<wxString> result;
    for (int i = 0; i < count && i < cards.getSize(); ++i)
        result.append(cards.access(i));
    return result;
}

bool contains(const Array<wxString>& cards, const wxString& card)
{
    for (int i = 0; i < cards.getSize(); ++i)
        if (cards.access(i) == card)
            return true;
    return false;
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

const int kRoyalRanks = 0x1F00;                            // ten to ace
const int kWheelRanks = (1 << 12) | 0xF;                   // ace to five

} // namespace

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

void Hand::prvParse(const Array<wxString>& first, const Array<wxString>& second, parse_result& p)
{
    for (const Array<wxString>* list : {&first, &second})
        for (int i = 0; i < list->getSize(); ++i) {
            const int rank = prvGetRank(list->access(i));
            const int suit = prvGetSuit(list->access(i));
            if (rank < 0 || suit < 0)
                continue;
            ++p.suitCount[suit];
            ++p.rankCount[rank];
        }
    p.distinct = 0;
    for (int rank = 12; rank >= 0; --rank)
        if (p.rankCount[rank] > 0)
            p.ranks[p.distinct++] = rank;
    int n = 0;
    for (int count = 4; count >= 1; --count)
        for (int i = 0; i < p.distinct; ++i)
            if (p.rankCount[p.ranks[i]] == count)
                p.byCount[n++] = p.ranks[i];
    // More than four cards of a rank (duplicated texts) still list the rank.
    for (int i = 0; i < p.distinct; ++i)
        if (p.rankCount[p.ranks[i]] > 4)
            p.byCount[n++] = p.ranks[i];
}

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
    if (count >= 5 && ranks[0] == 12 && ranks[count - 4] == 3 && ranks[count - 3] == 2 && ranks[count - 2] == 1
        && ranks[count - 1] == 0) {
        top = 3;
        return true;
    }
    return false;
}

namespace {

// The first card of the list with this rank (and suit, when not -1) that is
// not yet among the chosen ones.
bool takeCard(const Array<wxString>& cards, int rank, int suit, Array<wxString>& chosen, int (*getRank)(const wxString&),
              int (*getSuit)(const wxString&))
{
    for (int i = 0; i < cards.getSize(); ++i) {
        const wxString& card = cards.access(i);
        if (getRank(card) == rank && (suit < 0 || getSuit(card) == suit) && !contains(chosen, card)) {
            chosen.append(card);
            return true;
        }
    }
    return false;
}

} // namespace

bool Hand::prvIsFlush(const int* suitCount, int& suit, const Array<wxString>& cards, const int* ranks, int count,
                      int& top, bool& fourFlush)
{
    for (int s = 0; s < 4; ++s) {
        if (suitCount[s] >= 5) {
            suit = s;
            for (int i = 0; i < count; ++i)
                for (int c = 0; c < cards.getSize(); ++c)
                    if (prvGetRank(cards.access(c)) == ranks[i] && prvGetSuit(cards.access(c)) == s) {
                        top = ranks[i];
                        return true;
                    }
            return true;
        }
        if (suitCount[s] == 4 && !fourFlush) {
            fourFlush = true;
            suit = s;
        }
    }
    return false;
}

int Hand::prvHandType(const Array<wxString>& hole, const Array<wxString>& board, const parse_result& p,
                      wxString* text, Array<wxString>* bestFive, int* value, int* flushInfo)
{
    if (p.distinct == 0)
        return -1;
    const Array<wxString> all = hole + board;
    auto has = [&all](int rank, int suit) {
        for (int i = 0; i < all.getSize(); ++i)
            if (prvGetRank(all.access(i)) == rank && prvGetSuit(all.access(i)) == suit)
                return true;
        return false;
    };

    Array<wxString> five;
    int code = -1, val = 0, second = 0;
    bool flush = false, fourFlush = false, straight = false;
    int flushSuit = -1, flushTop = -1, straightTop = -1;

    if (p.distinct >= 4) {
        flush = prvIsFlush(p.suitCount, flushSuit, all, p.ranks, p.distinct, flushTop, fourFlush);

        // How close the draw's highest hole card is to the nut card of the suit.
        if ((flush || fourFlush) && flushInfo && (board.getSize() == 3 || board.getSize() == 4)) {
            int holeTop = -1;
            for (int i = 0; i < hole.getSize(); ++i)
                if (prvGetSuit(hole.access(i)) == flushSuit)
                    holeTop = std::max(holeTop, prvGetRank(hole.access(i)));
            if (holeTop >= 0) {
                int position = 0;
                for (int rank = 12; rank >= holeTop; --rank) {
                    bool onBoard = false;
                    for (int i = 0; i < board.getSize(); ++i)
                        if (prvGetRank(board.access(i)) == rank && prvGetSuit(board.access(i)) == flushSuit)
                            onBoard = true;
                    if (!onBoard)
                        ++position;
                }
                int quality = 11 - position;
                if (hole.getSize() == 2 && prvGetSuit(hole.access(0)) >= 0
                    && prvGetSuit(hole.access(0)) == prvGetSuit(hole.access(1)))
                    quality += 10;
                flushInfo[board.getSize() == 3 ? 0 : 1] = quality;
            }
        }

        straight = prvIsStraight(p.ranks, p.distinct, straightTop);
    }

    if (straight) {
        val = straightTop;
        if (bestFive)
            for (int i = 0; i < 5; ++i) {
                const int rank = straightTop == 3 && i == 4 ? 12 : straightTop - i;
                if (!takeCard(hole, rank, -1, five, prvGetRank, prvGetSuit))
                    takeCard(board, rank, -1, five, prvGetRank, prvGetSuit);
            }
    }
    if (flush) {
        int flushRanks[13] = {}, n = 0, flushStraightTop = -1;
        for (int i = 0; i < p.distinct; ++i)
            if (has(p.ranks[i], flushSuit))
                flushRanks[n++] = p.ranks[i];
        if (straight && prvIsStraight(flushRanks, n, flushStraightTop)) {
            code = 8;
            val = flushStraightTop;
        } else {
            code = 5;
            val = flushTop;
            if (bestFive) {
                five = Array<wxString>();
                for (int i = 0; i < n && five.getSize() < 5; ++i)
                    if (!takeCard(hole, flushRanks[i], flushSuit, five, prvGetRank, prvGetSuit))
                        takeCard(board, flushRanks[i], flushSuit, five, prvGetRank, prvGetSuit);
            }
        }
    } else if (straight) {
        code = 4;
    } else {
        for (int i = 0; i < p.distinct && five.getSize() < 5 && bestFive; ++i) {
            const int rank = p.byCount[i];
            for (int k = 0; k < p.rankCount[rank] && five.getSize() < 5; ++k)
                if (!takeCard(hole, rank, -1, five, prvGetRank, prvGetSuit))
                    takeCard(board, rank, -1, five, prvGetRank, prvGetSuit);
        }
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

    if (text) {
        // Joined, not formatted: this runs for every player of every hand.
        auto join = [text](std::initializer_list<const char*> parts) {
            std::string joined;
            for (const char* part : parts)
                joined += part;
            *text = wxString::FromAscii(joined.c_str());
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
                *text = wxString("Royal Flush");
            else
                join({"Straight Flush, ", g_rank_d[val], " High"});
            break;
        default: break;
        }
    }
    if (bestFive)
        *bestFive = five;
    if (value)
        *value = val;
    return code;
}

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
        const int bottom = top < 0 ? 12 : top - 4;
        if (top < 0)
            top = 3;
        const int usedRank = holeRanks[usedCard];
        detail = usedRank == top ? 3 : usedRank == bottom ? 1 : 2;
    }
}

void Hand::prv_analyzeHoldemOmaha(const Array<wxString>& hole, const Array<wxString>& board, analysis& a,
                                  bool wantFlushQuality, game_type_e game, int* low)
{
    parse_result hp = {};
    prvParse(hole, Array<wxString>(), hp);
    if (hp.distinct == 0)
        return;
    const int holeRanks[2] = {hp.ranks[0], hp.distinct > 1 ? hp.ranks[1] : hp.ranks[0]};
    const int high = holeRanks[0], lowHole = holeRanks[1];
    int holeCount = 0;
    for (int r = 0; r < 13; ++r)
        holeCount += hp.rankCount[r];
    const bool pocketPair = hp.distinct == 1 && holeCount == 2;
    const bool suited = hole.getSize() == 2 && prvGetSuit(hole.access(0)) >= 0
                        && prvGetSuit(hole.access(0)) == prvGetSuit(hole.access(1));

    // Its hand values read shared tables only: one evaluator serves every
    // call (making one per call cost more than the values it gave).
    static HandEvaluatorBitMask evaluator;
    const int streets = std::min(std::min(a.streetReached, board.getSize() - 2), 3);
    for (int s = 0; s < streets; ++s) {
        const Array<wxString> prefix = prefixOf(board, s + 3);
        parse_result bp = {}, cp = {};
        prvParse(prefix, Array<wxString>(), bp);
        prvParse(hole, prefix, cp);

        // Eight-or-better low: five distinct ranks, none from nine to king,
        // written from the highest as digits with the ace last as 1.
        if (low && cp.distinct == 5) {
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

        Array<wxString> five;
        int value = 0;
        int flushInfo[2] = {0, 0};
        const int code = prvHandType(hole, prefix, cp, nullptr, &five, &value, wantFlushQuality ? flushInfo : nullptr);
        a.madeHand[s] = code;
        if (game == game_omaha && !suited)
            flushInfo[0] = 0;

        int used = 0, usedCard = 0;
        for (int i = 0; i < hole.getSize(); ++i)
            if (contains(five, hole.access(i))) {
                ++used;
                usedCard = prvGetRank(hole.access(i)) == high ? 0 : 1;
            }
        a.holeCardsUsed[s] = used;

        // Rank comparisons against the board.
        const int top = bp.distinct ? bp.ranks[0] : -1;
        const int second = bp.distinct > 1 ? bp.ranks[1] : -1;
        const int third = bp.distinct > 2 ? bp.ranks[2] : -1;
        const int lowest = bp.distinct ? bp.ranks[bp.distinct - 1] : -1;
        const int boardMost = bp.distinct ? bp.rankCount[bp.byCount[0]] : 0;
        auto onBoard = [&bp](int rank) { return rank >= 0 && bp.rankCount[rank] > 0; };
        auto kickerPosition = [&onBoard](int rank) {
            int position = 1;
            for (int r = 12; r > rank; --r)
                if (!onBoard(r))
                    ++position;
            return position;
        };
        int detail = 0, kicker = 0;
        switch (code) {
        case 0:
            detail = (high > top) + (lowHole > top);
            break;
        case 1:
            if (pocketPair) {
                detail = high > top ? 6 : second >= 0 && high > second ? 5 : high > lowest ? 4 : 0;
            } else if (boardMost < 2) {
                const int paired = cp.byCount[0];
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
                    const int matched = onBoard(high) ? high : onBoard(lowHole) ? lowHole : -1;
                    detail = matched == top ? 3 : matched >= 0 && matched >= second ? 2 : 1;
                    if (used == 2)
                        kicker = kickerPosition(matched == high ? lowHole : high);
                }
            } else {
                detail = high == cp.ranks[0] && lowHole == cp.ranks[1] ? 9 : high == cp.ranks[0] ? 8 : 7;
            }
            break;
        case 3:
            if (boardMost == 3) {
                if (used >= 1)
                    kicker = kickerPosition(high);
            } else if (boardMost < 2) {
                const int set = cp.byCount[0];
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
            if (code != 4 && code != 8) {
                wxString rankString;
                for (int i = 0; i < cp.distinct; ++i)
                    rankString += g_rank_s[cp.ranks[i]];
                if (vlxStartsWith(rankString, "A"))
                    rankString += "A";
                if (findDraw(rankString, gutshotDraws, a.straightOutRanks[s]))
                    a.gutshot[s] = true;
                if (findDraw(rankString, dblgutshotDraws, a.straightOutRanks[s]))
                    a.doubleGutshot[s] = true;
                if (findDraw(rankString, oesdDraws, a.straightOutRanks[s]))
                    a.openEnded[s] = true;
                if (s == 0)
                    for (const char* pattern : bdstraightDraws)
                        if (wxFind(rankString, pattern) >= 0) {
                            a.backdoorStraight = true;
                            break;
                        }
            }
            for (int suit = 0; suit < 4; ++suit) {
                int holeOfSuit = 0;
                for (int i = 0; i < hole.getSize(); ++i)
                    holeOfSuit += prvGetSuit(hole.access(i)) == suit;
                const bool holeOk = game == game_holdem || holeOfSuit == 2;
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
        for (int i = 0; i < hole.getSize() && count < 7; ++i)
            known = (numbers[count++] = wxGetCardIndex(hole.access(i))) > 0 && known;
        for (int i = 0; i < prefix.getSize() && count < 7; ++i)
            known = (numbers[count++] = wxGetCardIndex(prefix.access(i))) > 0 && known;
        a.handValue[s] = known ? int(evaluator.getHoldemHandValue(numbers, count)) : 0;
    }
}

void Hand::prv_analyzeStraightDraws(const Array<wxString>& hole, const Array<wxString>& board, analysis& a,
                                    game_type_e game, const Array<wxString>& holeAll, int street, int minTop,
                                    const int* minTopPerRank)
{
    const bool omaha = game == game_omaha;
    int holeSet = 0;
    for (int i = 0; i < hole.getSize(); ++i)
        if (prvGetRank(hole.access(i)) >= 0)
            holeSet |= 1 << prvGetRank(hole.access(i));
    const Array<wxString>& holeCounted = omaha ? holeAll : hole;
    const int pairHighRank = omaha && hole.getSize() == 2 ? std::max(prvGetRank(hole.access(0)), prvGetRank(hole.access(1))) : -1;
    const int pairLowRank = omaha && hole.getSize() == 2 ? std::min(prvGetRank(hole.access(0)), prvGetRank(hole.access(1))) : -1;

    const int streets = omaha ? 1 : 2;
    for (int k = 0; k < streets; ++k) {
        const int boardCards = omaha ? (street == 1 ? 3 : 4) : k + 3;
        if (board.getSize() < boardCards)
            continue;
        if (a.madeHand[k] < 0 || a.madeHand[k] > 3)
            continue;
        if (!a.gutshot[k] && !a.doubleGutshot[k] && !a.openEnded[k])
            continue;

        // 1. Unseen cards of each out rank.
        int boardSet = 0;
        int unseen[13] = {};
        for (int e = 0; e < 13; ++e)
            if (a.straightOutRanks[k] & (1 << e))
                unseen[e] = 4;
        for (int i = 0; i < boardCards; ++i) {
            const int rank = prvGetRank(board.access(i));
            if (rank < 0)
                continue;
            boardSet |= 1 << rank;
            if (unseen[rank] > 0)
                --unseen[rank];
        }
        for (int i = 0; i < holeCounted.getSize(); ++i) {
            const int rank = prvGetRank(holeCounted.access(i));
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

void Hand::prv_analyzeStraightDrawsOmaha(const Array<wxString>& pair, const Array<wxString>& board, analysis& a,
                                         const Array<wxString>& holeAll, int street)
{
    if (street != 1 && street != 2)
        return;
    const int boardCards = street == 1 ? 3 : 4;
    if (board.getSize() < boardCards || pair.getSize() != 2)
        return;
    const int first = prvGetRank(pair.access(0)), second = prvGetRank(pair.access(1));
    if (first == second || first < 0 || second < 0)
        return;
    int boardSet = 0;
    for (int i = 0; i < boardCards; ++i)
        if (prvGetRank(board.access(i)) >= 0)
            boardSet |= 1 << prvGetRank(board.access(i));

    // Positions: rank r at r + 1, and the ace also at 0.
    auto positions = [](int set) { return (set << 1) | ((set >> 12) & 1); };
    int minTop = -1;
    int minTopPerRank[13] = {};
    for (int k = 0; k < 13; ++k) {
        const int with = boardSet | (1 << k);
        const int all = with | (1 << first) | (1 << second);
        bool completes = false;
        for (int w = 0; w <= 9; ++w) {
            const int window = 0x1F << w;
            if (bitCount(positions(boardSet) & window) >= 3)
                minTop = w + 3;
            if (bitCount(positions(with) & window) >= 3)
                minTopPerRank[k] = w + 3;
            auto inWindow = [w](int rank) {
                const int position = rank == 12 && w == 0 ? 0 : rank + 1;
                return position >= w && position <= w + 4;
            };
            if ((positions(all) & window) == window && inWindow(k) && inWindow(first) && inWindow(second))
                completes = true;
        }
        if (!completes)
            a.straightOutRanks[0] &= ~(1 << k);
    }

    int keptRanks = 0, keptScore = 0, keptWeights[13];
    if (street == 2) {
        keptRanks = a.straightOutRanks[0];
        keptScore = a.straightOutScore[0];
        std::copy(a.straightOutWeights[0], a.straightOutWeights[0] + 13, keptWeights);
    }
    a.straightOutScore[0] = 0;
    prv_analyzeStraightDraws(pair, board, a, game_omaha, holeAll, street, minTop, minTopPerRank);
    if (street == 2) {
        a.straightOutRanks[1] = a.straightOutRanks[0];
        a.straightOutScore[1] = a.straightOutScore[0];
        std::copy(a.straightOutWeights[0], a.straightOutWeights[0] + 13, a.straightOutWeights[1]);
        a.straightOutRanks[0] = keptRanks;
        a.straightOutScore[0] = keptScore;
        std::copy(keptWeights, keptWeights + 13, a.straightOutWeights[0]);
    } else if (board.getSize() >= 4) {
        prv_analyzeStraightDrawsOmaha(pair, board, a, holeAll, 2);
    }
}

int Hand::handTypeHoldem(Array<wxString> hole, Array<wxString> board, wxString* text)
{
    parse_result p = {};
    prvParse(hole, board, p);
    int value = 0;
    return prvHandType(hole, board, p, text, nullptr, &value, nullptr);
}

namespace {

struct omaha_parts
{
    std::vector<Array<wxString> > pairs;
    std::vector<Array<wxString> > subsets;
    std::vector<int> subsetStreet;   // 1 flop, 2 turn, 3 river
};

// The six hole pairs and the three-card board subsets: the flop first, then
// those with the turn card, then those with the river card.
omaha_parts omahaParts(const Array<wxString>& hole, const Array<wxString>& board)
{
    omaha_parts parts;
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j) {
            Array<wxString> pair;
            pair.append(hole.access(i));
            pair.append(hole.access(j));
            parts.pairs.push_back(pair);
        }
    const int cards = std::min(board.getSize(), 5);
    for (int c = 2; c < cards; ++c)
        for (int a = 0; a < c; ++a)
            for (int b = a + 1; b < c; ++b) {
                Array<wxString> subset;
                subset.append(board.access(a));
                subset.append(board.access(b));
                subset.append(board.access(c));
                parts.subsets.push_back(subset);
                parts.subsetStreet.push_back(c - 1);
            }
    return parts;
}

} // namespace

int Hand::handTypeOmaha(Array<wxString> hole, Array<wxString> board, wxString* text)
{
    if (hole.getSize() != 4 || board.getSize() < 3)
        return -1;
    const omaha_parts parts = omahaParts(hole, board);
    int bestCode = -1, bestValue = 0;
    wxString bestText;
    for (const Array<wxString>& pair : parts.pairs)
        for (const Array<wxString>& subset : parts.subsets) {
            parse_result p = {};
            prvParse(pair, subset, p);
            int value = 0;
            wxString t;
            const int code = prvHandType(pair, subset, p, &t, nullptr, &value, nullptr);
            if (code > bestCode || (code == bestCode && value > bestValue)) {
                bestCode = code;
                bestValue = value;
                bestText = t;
            }
        }
    if (text && bestCode >= 0)
        *text = bestText;
    return bestCode;
}

void Hand::analyzeHoldem(Array<wxString> hole, Array<wxString> board, analysis& a)
{
    prv_analyzeHoldemOmaha(hole, board, a, board.getSize() > 2, game_holdem, nullptr);
    prv_analyzeStraightDraws(hole, board, a, game_holdem, Array<wxString>(), 0, -1, nullptr);
}

void Hand::analyzeOmaha(Array<wxString> hole, Array<wxString> board, analysis& a, int* low)
{
    if (hole.getSize() != 4 || board.getSize() < 3)
        return;
    const omaha_parts parts = omahaParts(hole, board);

    struct combination
    {
        analysis record;
        int street;
    };
    std::vector<combination> combos;
    int bestLow = 0;
    for (const Array<wxString>& pair : parts.pairs)
        for (size_t i = 0; i < parts.subsets.size(); ++i) {
            combination c;
            c.street = parts.subsetStreet[i];
            c.record.streetReached = a.streetReached;
            int comboLow = 0;
            prv_analyzeHoldemOmaha(pair, parts.subsets[i], c.record, c.street == 1 || c.street == 2, game_omaha,
                                   low ? &comboLow : nullptr);
            prv_analyzeStraightDrawsOmaha(pair, board, c.record, hole, c.street);
            if (comboLow > 0 && (bestLow == 0 || comboLow < bestLow))
                bestLow = comboLow;
            combos.push_back(c);
        }

    // An out rank counts once for the player: only the combination with its
    // largest flop weight keeps it in its score.
    for (int r = 0; r < 12; ++r) {
        int keeper = -1;
        for (size_t i = 0; i < combos.size(); ++i) {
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
            if (c.street > s + 1)
                continue;
            if (best < 0 || c.record.handValue[0] > combos[size_t(best)].record.handValue[0])
                best = int(i);
            if (s > 1)
                continue;
            const analysis& r = c.record;
            const bool draw = r.gutshot[0] || r.doubleGutshot[0] || r.openEnded[0];
            a.gutshot[s] = a.gutshot[s] || r.gutshot[0];
            a.doubleGutshot[s] = a.doubleGutshot[s] || r.doubleGutshot[0];
            a.openEnded[s] = a.openEnded[s] || r.openEnded[0];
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
        a.holeCardsUsed[s] = 2;
    }

    if (low && bestLow > 0)
        *low = bestLow;
}
