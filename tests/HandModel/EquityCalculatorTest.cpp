// Pots and equities of all-in hands built in memory (no database): the pot
// construction, the board of the all-in street and the result codes.
#include "HandModel/EquityCalculator.h"

#include "Query/Query.h"

#include "TestSupport.h"

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

typedef HandHistoryDatabase::hand_info hand_info;
typedef HandHistoryDatabase::player_info player_info;
typedef HandHistoryDatabase::round_info round_info;

// One player: money in, showdown, fold, the street of his all-in (-1 none),
// a street on which he only faced an all-in (-1 none), hole cards.
struct Seat
{
    std::string name;
    double committed;
    bool showdown;
    bool folded;
    int allinStreet;
    std::string cards;
    // Has a default and stands last, so most seat lists below can leave it out.
    int facedStreet = -1;
};

// Returns a reference so that makeHand can append through it. Any street outside 0 to 2 falls to
// the river list.
Array<round_info>& roundsOf(player_info& p, int street)
{
    switch (street) {
    case 0: return p.preflop_rounds;
    case 1: return p.flop_rounds;
    case 2: return p.turn_rounds;
    default: return p.river_rounds;
    }
}

// Builds a hand as if it had been loaded. Board and hole cards are strings separated by blanks;
// players keep the order of seats, and that order gives the bit numbers in the masks used by the
// tests.
hand_info makeHand(const std::vector<Seat>& seats, double pot, const std::string& board = "", double rake = 0)
{
    hand_info hand;
    hand.pot = pot;
    hand.rake = rake;
    hand.limit = "NL";
    std::istringstream b(board);
    wxString* slots[] = {&hand.flop1, &hand.flop2, &hand.flop3, &hand.turn, &hand.river};
    std::string one;
    // Stops at the first missing card, so a short or empty board leaves the later slots as they
    // were constructed.
    for (int i = 0; i < 5 && b >> one; ++i)
        *slots[i] = wxString::FromUTF8(one);
    for (const Seat& s : seats) {
        player_info p;
        p.name = wxString::FromUTF8(s.name);
        p.committed = s.committed;
        p.at_showdown = s.showdown;
        p.folded = s.folded;
        std::istringstream c(s.cards);
        wxString* holes[] = {&p.card1, &p.card2, &p.card3, &p.card4};
        for (int i = 0; i < 4 && c >> one; ++i)
            *holes[i] = wxString::FromUTF8(one);
        // Each player gets one round on each street, even after a fold. The value -1 matches no
        // street, so both flags stay false throughout.
        for (int street = 0; street <= 3; ++street) {
            round_info r;
            r.allin = street == s.allinStreet;
            r.faced_allin = street == s.facedStreet;
            roundsOf(p, street).append(r);
        }
        hand.players.append(p);
    }
    return hand;
}

// A query named like the Hold'em reports (two hole cards).
Query& holdemQuery()
{
    // Built on the first call and shared by the tests; being static, it outlives the calculators
    // that are given its address.
    static Query query("<query id='Holdem Cash Player Statistics/Test'><sql><raw>SELECT 1</raw></sql></query>");
    return query;
}

struct ExpectedPot
{
    double total, cap;
    // eligible and matched are bit masks over the players, bit 0 being the first seat: 0b110 means
    // the second and third. street is that of the all-in which formed the pot, or 3 for the extra
    // pot.
    int eligible, matched, street;
};

TEST(EquityCalculatorPots, PotsOfTheAllinSituations)
{
    struct Case
    {
        const char* what;
        std::vector<Seat> seats;
        double pot;
        std::string hero;
        // Expected return value of calcSidePots. It is separate from the list, since a false
        // result can still come with pots filled in.
        bool built;
        std::vector<ExpectedPot> pots;
    };
    // Caps are per player and per layer. With 50, 150 and 150 in, the main pot takes 50 from each,
    // 150 in all, and the side pot the remaining 100 from each of two, 200. In the first case the
    // folded player's 1 only adds to the total: 100 + 100 + 1 = 201, and his bit is in neither
    // mask. With 50, 300 and 300 in, 650 - 150 leaves 500, which is 250 from each of two.
    const std::vector<Case> cases = {
        {"heads-up all-in pre-flop",
         {{"A", 100, true, false, 0, ""}, {"B", 100, true, false, -1, ""}, {"C", 1, false, true, -1, ""}},
         201, "A", true, {{201, 100, 0b011, 0b011, 0}}},
        {"short stack all-in: main pot for three first, then the side pot's own share",
         {{"S", 50, true, false, 0, ""}, {"B", 150, true, false, 0, ""}, {"C", 150, true, false, -1, ""}},
         350, "B", true, {{150, 50, 0b111, 0b001, 0}, {200, 100, 0b110, 0b110, 0}}},
        {"the same pots found from either all-in are kept once",
         {{"S", 50, true, false, 0, ""}, {"B", 50, true, false, 0, ""}},
         100, "S", true, {{100, 50, 0b11, 0b11, 0}}},
        {"money beyond the all-in pots, bet by two players never all-in: an extra river pot, unsettled",
         {{"S", 50, true, false, 0, ""}, {"B", 300, true, false, -1, ""}, {"C", 300, true, false, -1, ""}},
         650, "S", false, {{150, 50, 0b111, 0b001, 0}, {500, 250, 0b110, 0, 3}}},
        {"a matched pot whose contestant left before showdown cannot be settled",
         {{"A", 100, true, false, 0, ""}, {"B", 100, true, false, -1, ""}, {"C", 100, false, true, -1, ""}},
         300, "A", false, {{300, 100, 0b111, 0b111, 0}}},
        {"no player of the hero's name: no pots", {{"A", 100, true, false, 0, ""}, {"B", 100, true, false, -1, ""}},
         200, "nobody", false, {}},
        {"nobody all-in: no pots", {{"A", 100, true, false, -1, ""}, {"B", 100, true, false, -1, ""}},
         200, "A", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EquityCalculator calc(&holdemQuery(), 1, 100, wxString::FromUTF8(c.hero), 0);
        // Writing the hand straight into the calculator takes the place of loading it.
        calc.accessHandInfo() = makeHand(c.seats, c.pot);
        Array<SidePot> pots;
        EXPECT_EQ(c.built, calc.calcSidePots(pots));
        // Must be fatal, because the loop below indexes the expected pots by the same counter.
        ASSERT_EQ(int(c.pots.size()), pots.getSize());
        for (int i = 0; i < pots.getSize(); ++i) {
            const SidePot& got = pots.access(i);
            const ExpectedPot& want = c.pots[size_t(i)];
            EXPECT_NEAR(want.total, got.total, 1e-9) << "pot " << i;
            EXPECT_NEAR(want.cap, got.cap, 1e-9) << "pot " << i;
            EXPECT_EQ(want.eligible, got.eligible) << "pot " << i;
            EXPECT_EQ(want.matched, got.matched) << "pot " << i;
            EXPECT_EQ(want.street, got.street) << "pot " << i;
        }
    }
}

TEST(EquityCalculatorPots, FoldedChipsAboveTheShowdownLevelGoToTheCoveringPlayer)
{
    // A covers everybody; B (all-in for 100) is the only other showdown
    // player; C put in 150 and folded: A's live amount is 100 and the 50 of
    // C above that level are A's without a contest. B covers nobody.
    EquityCalculator calc(&holdemQuery(), 1, 100, "A", 0);
    calc.accessHandInfo() = makeHand(
        {{"A", 200, true, false, 1, ""}, {"B", 100, true, false, 0, ""}, {"C", 150, false, true, -1, ""}}, 450);
    double uncontested = 0;
    // The first argument is the player's index, so 0 is A and 1 is B.
    EXPECT_DOUBLE_EQ(100, calc.getAmtBetTtlLive(0, uncontested));
    EXPECT_DOUBLE_EQ(50, uncontested);
    // Cleared so that the 50 of the first call cannot show up in the check of the second.
    uncontested = 0;
    EXPECT_DOUBLE_EQ(100, calc.getAmtBetTtlLive(1, uncontested));
    EXPECT_DOUBLE_EQ(0, uncontested);

    SidePot pot;
    // Player index first, then street: B's all-in is on street 0, so asking for street 1 finds
    // none.
    EXPECT_FALSE(calc.calcSidePot(1, 1, pot)) << "B was not all-in on the flop";
    ASSERT_TRUE(calc.calcSidePot(1, 0, pot));
    // Indexed by player: A's 50 is recorded even though the pot is built from B's all-in.
    EXPECT_DOUBLE_EQ(50, pot.uncontested[0]);
}

TEST(EquityCalculatorEquity, BoardOfTheAllinStreetAndCodes)
{
    // The flop and the cards dealt after it: an all-in on the flop values
    // the flop only (the turn and river are enumerated), exact equities of
    // an independent enumeration.
    const std::string board = "2c 7d 9s Kh 3c";
    // The expected value is either an equity from 0 to 1 or a negative result code. Codes use
    // tolerance 0, which demands an exact match.
    struct Case
    {
        const char* what;
        std::vector<Seat> seats;
        std::string hero;
        int eligible;
        double expected;
        double tolerance;
    };
    // Heads-up on the flop 52 - 4 - 3 = 45 cards are left, giving 990 turn and river pairs, and
    // 907 / 990 = 0.916161616; the caller's value is the rest up to 1. With three hands 43 cards
    // are left, giving 903 pairs, and 749 / 903 = 0.829457364. The dealt turn Kh would give V
    // three kings, so using it by mistake would push H's equity far below these values.
    const std::vector<Case> cases = {
        {"all-in on the flop: turn and river enumerated although dealt",
         {{"H", 100, true, false, 1, "Ah Ad"}, {"V", 100, true, false, -1, "Kc Ks", 1}}, "H", 0xffff,
         0.916161616, 1e-6},
        {"the caller who is not all-in gets the board of the all-in street",
         {{"H", 100, true, false, 1, "Ah Ad"}, {"V", 100, true, false, -1, "Kc Ks", 1}}, "V", 0xffff,
         0.083838384, 1e-6},
        {"three hands on the flop", {{"H", 100, true, false, 1, "Ah Ad"}, {"V", 100, true, false, 1, "Kc Ks"},
                                      {"W", 100, true, false, 1, "Qh Qd"}},
         "H", 0xffff, 0.829457364, 1e-6},
        {"only the eligible players' hands count", {{"H", 100, true, false, 1, "Ah Ad"}, {"V", 100, true, false, 1, "Kc Ks"},
                                                    {"W", 100, true, false, 1, "Qh Qd"}},
         "H", 0b011, 0.916161616, 1e-6},
        {"a folded opponent is no hand: the hero alone gives -4",
         {{"H", 100, true, false, 1, "Ah Ad"}, {"V", 10, false, true, -1, "Kc Ks"}}, "H", 0xffff, -4, 0},
        {"a hero of no known cards gives -4",
         {{"H", 100, true, false, 1, ""}, {"V", 100, true, false, 1, "Kc Ks"}}, "H", 0xffff, -4, 0},
        {"no all-in of the hero and none faced: -2",
         {{"H", 100, true, false, -1, "Ah Ad"}, {"V", 100, true, false, -1, "Kc Ks"}}, "H", 0xffff, -2, 0},
        {"an opponent who showed one card: the evaluator refuses, -1",
         {{"H", 100, true, false, 1, "Ah Ad"}, {"V", 100, true, false, 1, "Kc"}}, "H", 0xffff, -1, 0},
        {"a card given twice: the evaluator refuses, -1",
         {{"H", 100, true, false, 1, "Ah Ad"}, {"V", 100, true, false, 1, "Ah Ks"}}, "H", 0xffff, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EquityCalculator calc(&holdemQuery(), 1, 100, wxString::FromUTF8(c.hero), 0);
        calc.accessHandInfo() = makeHand(c.seats, 200, board);
        // With false the calculator works on the hand stored above. The mask selects the hands
        // that compete, 0 means no dead cards, and 3 lets all-ins up to the river count.
        const double equity = calc.getEquityForHero(false, c.eligible, 0, 3);
        EXPECT_NEAR(c.expected, equity, c.tolerance);
    }
}

TEST(EquityCalculatorEquity, DeadCardsAndTheStreetLimit)
{
    // W's queens are dead (out of the deck); H against V alone.
    EquityCalculator calc(&holdemQuery(), 1, 100, "H", 0);
    calc.accessHandInfo() = makeHand({{"H", 100, true, false, 1, "Ah Ad"}, {"V", 100, true, false, 1, "Kc Ks"},
                                      {"W", 100, true, false, 1, "Qh Qd"}},
                                     300, "2c 7d 9s Kh 3c");
    // The third argument is a mask like the second: 0b100 takes W's two queens out of the deck,
    // leaving 43 cards and 903 pairs, and 824 / 903 = 0.912513843.
    EXPECT_NEAR(0.912513843, calc.getEquityForHero(false, 0b011, 0b100, 3), 1e-6);
    // With no dead mask W's cards stay in the deck although he sits in the hand, so the result
    // equals the heads-up value of 907 / 990.
    EXPECT_NEAR(0.916161616, calc.getEquityForHero(false, 0b011, 0, 3), 1e-6);
    // Up to the pre-flop street there is no all-in of the hero.
    EXPECT_EQ(-2, calc.getEquityForHero(false, 0xffff, 0, 0));
}

TEST(EquityCalculatorEquity, NoQueryOrConnectionMeansNoHandAndTheAmountWon)
{
    // The last constructor argument is the amount actually won, which getExpectedAmtWonForHero
    // returns when no hand can be loaded.
    EquityCalculator nothing(nullptr, 1, 100, "H", -12.5);
    // Passing true asks for the hand to be loaded, which fails here. The code is the same -1 as
    // when the evaluator refuses the cards, so the value alone does not tell the two apart.
    EXPECT_EQ(-1, nothing.getEquityForHero(true, 0xffff, 0, 3));
    EXPECT_EQ(-12.5, nothing.getExpectedAmtWonForHero());
    // A query that never ran has no connection.
    EquityCalculator notRun(&holdemQuery(), 1, 100, "H", 7);
    EXPECT_EQ(-1, notRun.getEquityForHero(true, 0xffff, 0, 3));
    EXPECT_EQ(7, notRun.getExpectedAmtWonForHero());
}

} // namespace
