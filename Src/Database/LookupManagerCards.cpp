// Card and starting-hand group codes of LookupManager: fixed tables built
// once from the rank and suit rules, and the conversions between card texts,
// group texts and the small integers the hand tables store.

#include "Database/LookupManager.h"

#include "Foundation/TextUtil.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace {

const char kRanksLowToHigh[] = "23456789TJQKA";
const char kRanksHighToLow[] = "AKQJT98765432";
const char kSuits[] = "cdhs";

struct CodeTables
{
    std::vector<wxString> cards;  // 52 card texts, value 1 at index 0
    std::vector<wxString> pairs;  // 169 two-card groups
    std::vector<wxString> quads;  // 1820 four-rank groups
    std::unordered_map<std::wstring, int> pairIndex;
    std::unordered_map<std::wstring, int> quadIndex;

    CodeTables()
    {
        for (int s = 0; s < 4; ++s)
            for (int r = 0; r < 13; ++r)
                cards.push_back(wxString(kRanksLowToHigh[r]) + wxString(kSuits[s]));

        for (int hi = 0; hi < 13; ++hi) {
            wxString h(kRanksHighToLow[hi]);
            pairs.push_back(h + h);
            for (int lo = hi + 1; lo < 13; ++lo) {
                wxString l(kRanksHighToLow[lo]);
                pairs.push_back(h + l + "s");
                pairs.push_back(h + l + "o");
            }
        }

        for (int a = 0; a < 13; ++a)
            for (int b = a; b < 13; ++b)
                for (int c = b; c < 13; ++c)
                    for (int d = c; d < 13; ++d) {
                        wxString q;
                        q << kRanksHighToLow[a] << kRanksHighToLow[b] << kRanksHighToLow[c] << kRanksHighToLow[d];
                        quads.push_back(q);
                    }

        for (size_t i = 0; i < pairs.size(); ++i)
            pairIndex.emplace(pairs[i].ToStdWstring(), int(i) + 1);
        for (size_t i = 0; i < quads.size(); ++i)
            quadIndex.emplace(quads[i].ToStdWstring(), int(i) + 1);
    }
};

const CodeTables& tables()
{
    static const CodeTables t;
    return t;
}


// First and last character of a card text ("" for an empty text).
wxString rankOf(const wxString& card)
{
    return card.empty() ? wxString() : card.Left(1);
}

wxString suitOf(const wxString& card)
{
    return card.empty() ? wxString() : card.Right(1);
}

// Position of the card's rank letter in `ranks`; a letter not in the list
// (or no letter) takes position 0.
int rankPosition(const wxString& card, const char* ranks)
{
    if (card.empty())
        return 0;
    wxUniChar c = card[0];
    for (int i = 0; ranks[i]; ++i)
        if (c == wxUniChar(ranks[i]))
            return i;
    return 0;
}

// Order of the four cards, highest rank (in 2..A order) first, the earlier
// argument first among equal ranks.
void quadOrder(const wxString* cards[4], int order[4])
{
    int pos[4];
    for (int i = 0; i < 4; ++i)
        pos[i] = rankPosition(*cards[i], kRanksLowToHigh);
    bool taken[4] = {false, false, false, false};
    for (int n = 0; n < 4; ++n) {
        int best = -1;
        for (int i = 0; i < 4; ++i)
            if (!taken[i] && (best < 0 || pos[i] > pos[best]))
                best = i;
        taken[best] = true;
        order[n] = best;
    }
}

} // namespace

wxString LookupManager::getCardValue(int value)
{
    if (value < 1 || value > 52)
        return wxString();
    return tables().cards[value - 1];
}

int LookupManager::getCardIndex(wxString card)
{
    return wxGetCardIndex(card);
}

wxString LookupManager::getCardPairValue(int index)
{
    if (index < 1 || index > 169)
        return wxString();
    return tables().pairs[index - 1];
}

int LookupManager::getCardPairIndex(wxString group)
{
    if (group.empty())
        return 0;
    auto it = tables().pairIndex.find(group.ToStdWstring());
    return it == tables().pairIndex.end() ? 0 : it->second;
}

int LookupManager::getCardPairIndex(const wxString& card1, const wxString& card2)
{
    if (card1.empty() || card2.empty())
        return 0;
    // Two cards of a rank and a suit each (nearly every pair): the group's
    // place in the table is counted out, without its text. The table holds
    // for each rank, highest first, its pair, then with each lower rank the
    // suited and the offsuit group.
    if (card1.length() == 2 && card2.length() == 2)
    {
        const int p1 = rankPosition(card1, kRanksHighToLow), p2 = rankPosition(card2, kRanksHighToLow);
        if (card1[0] == wxUniChar(kRanksHighToLow[p1]) && card2[0] == wxUniChar(kRanksHighToLow[p2]))
        {
            const int high = std::min(p1, p2), low = std::max(p1, p2);
            // The groups of the ranks above high: 1 + 2 * (12 - rank) each.
            int place = high * (1 + 2 * 12) - high * (high - 1);
            if (low != high)
                place += 1 + 2 * (low - high - 1) + (card1[1] == card2[1] ? 0 : 1);
            return place + 1;
        }
    }
    return getCardPairIndex(makeCardPair(card1, card2));
}

wxString LookupManager::makeCardPair(wxString card1, wxString card2)
{
    int p1 = rankPosition(card1, kRanksHighToLow);
    int p2 = rankPosition(card2, kRanksHighToLow);
    wxString suited = suitOf(card1) == suitOf(card2) ? "s" : "o";
    if (p1 < p2)
        return rankOf(card1) + rankOf(card2) + suited;
    if (p2 < p1)
        return rankOf(card2) + rankOf(card1) + suited;
    return rankOf(card1) + rankOf(card2);
}

wxString LookupManager::getCardQuadValue(int index)
{
    if (index < 1 || index > 1820)
        return wxString();
    return tables().quads[index - 1];
}

int LookupManager::getCardQuadIndex(wxString group)
{
    if (group.empty())
        return 0;
    auto it = tables().quadIndex.find(group.ToStdWstring());
    return it == tables().quadIndex.end() ? 0 : it->second;
}

wxString LookupManager::makeCardQuad(wxString card1, wxString card2, wxString card3, wxString card4,
                                     wxString* suits)
{
    if (card1.empty())
        return wxString();
    const wxString* cards[4] = {&card1, &card2, &card3, &card4};
    int order[4];
    quadOrder(cards, order);
    wxString result;
    for (int i : order) {
        result += kRanksLowToHigh[rankPosition(*cards[i], kRanksLowToHigh)];
        if (suits)
            *suits += suitOf(*cards[i]);
    }
    return result;
}

void LookupManager::sortCards(wxString& card1, wxString& card2, wxString& card3, wxString& card4)
{
    if (card1.empty())
        return;
    const wxString* cards[4] = {&card1, &card2, &card3, &card4};
    int order[4];
    quadOrder(cards, order);
    wxString sorted[4];
    for (int n = 0; n < 4; ++n)
        sorted[n] = *cards[order[n]];
    card1 = sorted[0];
    card2 = sorted[1];
    card3 = sorted[2];
    card4 = sorted[3];
}

wxString LookupManager::getHandGroupName(int group)
{
    static const char* const names[] = {"Straight Flush", "Four of a Kind", "Full House",    "Flush",    "Straight",
                                        "Three of a Kind", "Two Pair",     "One Pair",      "High Card"};
    if (group < 1 || group > 9)
        return wxString();
    return names[group - 1];
}
