#include "TestSupport.h"

#include "Database/LookupManager.h"

#include <map>
#include <set>

namespace {

const char kRanks[] = "23456789TJQKA";
const char kSuits[] = "cdhs";

TEST(LookupCards, EveryCardValueRoundTrips)
{
    for (int v = 1; v <= 52; ++v) {
        wxString card = LookupManager::getCardValue(v);
        ASSERT_EQ(card.length(), 2u) << v;
        // suit by suit c, d, h, s; within a suit 2 to A
        EXPECT_EQ(card[0], wxUniChar(kRanks[(v - 1) % 13])) << v;
        EXPECT_EQ(card[1], wxUniChar(kSuits[(v - 1) / 13])) << v;
        EXPECT_EQ(LookupManager::getCardIndex(card), v) << card;
    }
    const std::pair<const char*, int> known[] = {{"2c", 1}, {"Ac", 13}, {"2d", 14}, {"Ad", 26},
                                                 {"2h", 27}, {"Ah", 39}, {"2s", 40}, {"As", 52}};
    for (const auto& k : known)
        EXPECT_EQ(LookupManager::getCardIndex(k.first), k.second) << k.first;
    for (int v : {-1, 0, 53, 1000})
        EXPECT_EQ(LookupManager::getCardValue(v), wxString()) << v;
    for (const char* bad : {"", "ac", "10s", "Asx", "1c", "Ax"})
        EXPECT_EQ(LookupManager::getCardIndex(bad), 0) << bad;
}

TEST(LookupCards, EveryPairGroupRoundTrips)
{
    std::set<wxString> seen;
    for (int i = 1; i <= 169; ++i) {
        wxString g = LookupManager::getCardPairValue(i);
        ASSERT_FALSE(g.empty()) << i;
        EXPECT_TRUE(seen.insert(g).second) << "duplicate " << g;
        EXPECT_EQ(LookupManager::getCardPairIndex(g), i) << g;
    }
    const std::pair<const char*, int> known[] = {{"AA", 1},   {"AKs", 2},  {"AKo", 3},  {"A2o", 25}, {"KK", 26},
                                                 {"KQs", 27}, {"77", 134}, {"32o", 168}, {"22", 169}};
    for (const auto& k : known)
        EXPECT_EQ(LookupManager::getCardPairIndex(wxString(k.first)), k.second) << k.first;
    for (int i : {0, 170, -5})
        EXPECT_EQ(LookupManager::getCardPairValue(i), wxString()) << i;
    for (const char* bad : {"", "AKx", "aks", "KAs", "AAs", "A"})
        EXPECT_EQ(LookupManager::getCardPairIndex(wxString(bad)), 0) << bad;
}

// Every two distinct cards of the deck fall into a group, and each group
// holds the right number of combinations (6 per pair, 4 suited, 12 offsuit).
TEST(LookupCards, EveryTwoCardHandHasItsGroup)
{
    std::map<int, int> combos;
    for (int a = 1; a <= 52; ++a)
        for (int b = 1; b <= 52; ++b) {
            if (a == b)
                continue;
            wxString c1 = LookupManager::getCardValue(a), c2 = LookupManager::getCardValue(b);
            int idx = LookupManager::getCardPairIndex(c1, c2);
            ASSERT_GE(idx, 1) << c1 << c2;
            EXPECT_EQ(idx, LookupManager::getCardPairIndex(c2, c1)) << c1 << c2;
            // The group the two cards' text names.
            EXPECT_EQ(idx, LookupManager::getCardPairIndex(LookupManager::makeCardPair(c1, c2))) << c1 << c2;
            if (a < b)
                ++combos[idx];
        }
    ASSERT_EQ(combos.size(), 169u);
    for (const auto& [idx, n] : combos) {
        wxString g = LookupManager::getCardPairValue(idx);
        int expected = g.length() == 2 ? 6 : (g.Last() == 's' ? 4 : 12);
        EXPECT_EQ(n, expected) << g;
    }
    EXPECT_EQ(LookupManager::makeCardPair("Ah", "Kh"), wxString("AKs"));
    EXPECT_EQ(LookupManager::makeCardPair("Kd", "Ac"), wxString("AKo"));
    EXPECT_EQ(LookupManager::makeCardPair("7s", "7d"), wxString("77"));
    EXPECT_EQ(LookupManager::getCardPairIndex(wxString("Ah"), wxString("Kh")), 2);
    EXPECT_EQ(LookupManager::getCardPairIndex(wxString(""), wxString("Kh")), 0);
    EXPECT_EQ(LookupManager::getCardPairIndex(wxString("Ah"), wxString("")), 0);
    // A letter outside the rank list ranks like an ace and is written as given.
    EXPECT_EQ(LookupManager::makeCardPair("Kd", "Xd"), wxString("XKs"));
    // Other card texts give the group of their first letter as the rank and
    // their last as the suit (which only has to match the other card's): no
    // group for a letter outside the rank list.
    const struct
    {
        const char* card1;
        const char* card2;
        int index;
    } odd[] = {{"Kd", "Xd", 0}, {"Xd", "Xd", 0}, {"ah", "Kh", 0}, {"10h", "Kh", 0}, {"Khh", "Ah", 2},
               {"A", "K", 3},   {"Ax", "Kx", 2}, {"Ax", "Ky", 3}, {"Ax", "Ay", 1},  {"2h", "2h", 169}};
    for (const auto& c : odd)
        EXPECT_EQ(LookupManager::getCardPairIndex(wxString(c.card1), wxString(c.card2)), c.index)
            << c.card1 << c.card2;
}

TEST(LookupCards, EveryQuadGroupRoundTrips)
{
    std::set<wxString> seen;
    for (int i = 1; i <= 1820; ++i) {
        wxString g = LookupManager::getCardQuadValue(i);
        ASSERT_EQ(g.length(), 4u) << i;
        EXPECT_TRUE(seen.insert(g).second) << "duplicate " << g;
        EXPECT_EQ(LookupManager::getCardQuadIndex(g), i) << g;
        // highest rank first within a group, groups in descending order
        for (int k = 1; k < 4; ++k)
            EXPECT_LE(wxString(kRanks).Find(g[k]), wxString(kRanks).Find(g[k - 1])) << g;
    }
    const std::pair<const char*, int> known[] = {{"AAAA", 1},  {"AAAK", 2},  {"AAA2", 13},   {"AAKK", 14},
                                                 {"AKQJ", 105}, {"AK55", 160}, {"KKKK", 456}, {"3222", 1819},
                                                 {"2222", 1820}};
    for (const auto& k : known)
        EXPECT_EQ(LookupManager::getCardQuadIndex(wxString(k.first)), k.second) << k.first;
    for (int i : {0, 1821})
        EXPECT_EQ(LookupManager::getCardQuadValue(i), wxString()) << i;
    for (const char* bad : {"", "KAAA", "AAA", "AAAAA", "aaaa"})
        EXPECT_EQ(LookupManager::getCardQuadIndex(wxString(bad)), 0) << bad;
}

// Every four-card hand of the deck (any order) maps to a group, and together
// they cover all 1820 groups.
TEST(LookupCards, EveryFourCardHandHasItsGroup)
{
    std::vector<bool> covered(1821, false);
    wxString cards[52];
    for (int v = 1; v <= 52; ++v)
        cards[v - 1] = LookupManager::getCardValue(v);
    for (int a = 0; a < 52; ++a)
        for (int b = a + 1; b < 52; ++b)
            for (int c = b + 1; c < 52; ++c)
                for (int d = c + 1; d < 52; ++d) {
                    int idx = LookupManager::getCardQuadIndex(
                        LookupManager::makeCardQuad(cards[d], cards[b], cards[a], cards[c], nullptr));
                    ASSERT_GE(idx, 1) << cards[a] << cards[b] << cards[c] << cards[d];
                    covered[idx] = true;
                }
    for (int i = 1; i <= 1820; ++i)
        EXPECT_TRUE(covered[i]) << LookupManager::getCardQuadValue(i);
}

TEST(LookupCards, QuadSuitsAndSorting)
{
    wxString suits = "x";
    EXPECT_EQ(LookupManager::makeCardQuad("5h", "Ad", "5c", "Kd", &suits), wxString("AK55"));
    EXPECT_EQ(suits, wxString("xddhc"));  // appended, not replaced
    EXPECT_EQ(LookupManager::getCardQuadIndex(wxString("AK55")), 160);

    wxString c1 = "5h", c2 = "Ad", c3 = "5c", c4 = "Kd";
    LookupManager::sortCards(c1, c2, c3, c4);
    EXPECT_EQ(c1 + c2 + c3 + c4, wxString("AdKd5h5c"));

    suits = "keep";
    EXPECT_EQ(LookupManager::makeCardQuad("", "Ad", "5c", "Kd", &suits), wxString());
    EXPECT_EQ(suits, wxString("keep"));
    c1 = "";
    c2 = "2c";
    c3 = "Ad";
    c4 = "Kd";
    LookupManager::sortCards(c1, c2, c3, c4);
    EXPECT_EQ(c2 + c3 + c4, wxString("2cAdKd"));

    // A rank letter outside the list counts and is written as a 2.
    EXPECT_EQ(LookupManager::makeCardQuad("Xh", "Ad", "3c", "2d", nullptr), wxString("A322"));
}

TEST(LookupCards, HandGroupNames)
{
    const char* names[] = {"Straight Flush", "Four of a Kind", "Full House", "Flush", "Straight",
                           "Three of a Kind", "Two Pair", "One Pair", "High Card"};
    for (int i = 1; i <= 9; ++i)
        EXPECT_EQ(LookupManager::getHandGroupName(i), wxString(names[i - 1]));
    EXPECT_EQ(LookupManager::getHandGroupName(0), wxString());
    EXPECT_EQ(LookupManager::getHandGroupName(10), wxString());
}

} // namespace

namespace {

// The hole-card lookup tables of a new database spell the same groups under
// the same indexes as the codes the importer stores.
TEST(LookupCards, DatabaseHoleCardTablesAgreeWithTheCodes)
{
    VLTEST_REQUIRE_PG();
    vltest::PgTestDatabase db;
    std::string pairs, quads;
    for (int i = 1; i <= 169; ++i)
        pairs += (i > 1 ? "," : "") + std::to_string(i) + ":" + LookupManager::getCardPairValue(i).ToStdString();
    for (int i = 1; i <= 1820; ++i)
        quads += (i > 1 ? "," : "") + std::to_string(i) + ":" + LookupManager::getCardQuadValue(i).ToStdString();
    EXPECT_EQ(db.scalar("SELECT string_agg(id_holecard || ':' || hole_cards, ',' ORDER BY id_holecard) "
                        "FROM lookup_hole_cards;"),
              pairs);
    EXPECT_EQ(db.scalar("SELECT string_agg(id_holecard || ':' || hole_cards, ',' ORDER BY id_holecard) "
                        "FROM lookup_hole_cards_omaha;"),
              quads);
}

} // namespace
