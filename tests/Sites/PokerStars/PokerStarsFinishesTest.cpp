/*
 * Checks how buffered tournament finishes are turned into reported places, prizes and ticket
 * flags. A test fills the parser's buffer, sets the pool and ticket prices where they matter, then
 * empties it through processBufferedTournamentSummaryPlaces, which can work out seats from the
 * pool, or through flushBufferedTournamentSummaryPlaces. The parser signals the finishes one by
 * one, and a connected slot writes them down as lines of text. The expected lists compare those
 * lines, so the order of reporting counts as much as the values.
 */
#include "TestSupport.h"

#include "Sites/PokerStars/PokerStarsHandHistory.h"

#include <vector>

namespace {

// The parser with its finish buffer and prize values in reach.
class FinishesParser : public PokerStarsHandHistory
{
public:
    FinishesParser() { slots += sigTnySumPlace.connect(this, &FinishesParser::place); }

    void add(const char* name, int place, double winnings, bool ticket = false, const char* prizeText = "")
    {
        PlayerFinish f;
        f.name = name;
        f.place = place;
        f.winnings = winnings;
        f.ticket = ticket;
        f.prizeText = prizeText;
        m_finishes.append(f);
    }
    void prizes(double pool, double buyin, double targetBuyin, double targetFee)
    {
        m_prizePool = pool;
        m_buyin = buyin;
        m_targetBuyin = targetBuyin;
        m_targetFee = targetFee;
    }
    int buffered() const { return m_finishes.getSize(); }

    void place(wxString name, int place, double winnings, bool ticket)
    {
        reported.push_back(wxString::Format("%s %d %.2f %s", name, place, winnings, ticket ? "T" : "-"));
    }

    std::vector<wxString> reported;
    // Holds the connection made in the constructor. Declared after reported, it is destroyed
    // before the list its slot writes to.
    SlotContainer slots;
};

// Nine players, places 1 to 9, none paid in money.
void nineUnpaid(FinishesParser& p)
{
    const char* names[] = {"p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8", "p9"};
    for (int i = 0; i < 9; ++i)
        p.add(names[i], i + 1, 0);
}

TEST(PokerStarsFinishes, SatelliteSeatsFromTheRemainingPool)
{
    struct Case
    {
        // A ticket is worth the two added together: 30, 22 and 0 in the three cases, against a
        // pool of 90.
        double targetBuyin, targetFee;
        std::vector<wxString> expected;
    } cases[] = {
        // 90 - 3 x 30 = 0: three seats, shared first place.
        {28, 2, {"p1 1 30.00 T", "p2 1 30.00 T", "p3 1 30.00 T", "p4 4 0.00 -", "p5 5 0.00 -", "p6 6 0.00 -",
                 "p7 7 0.00 -", "p8 8 0.00 -", "p9 9 0.00 -"}},
        // 90 is no whole number of 22 tickets: places stay as read.
        {20, 2, {"p1 1 0.00 -", "p2 2 0.00 -", "p3 3 0.00 -", "p4 4 0.00 -", "p5 5 0.00 -", "p6 6 0.00 -",
                 "p7 7 0.00 -", "p8 8 0.00 -", "p9 9 0.00 -"}},
        // A ticket worth nothing never uses the pool up: no seats, and no endless loop.
        {10, -10, {"p1 1 0.00 -", "p2 2 0.00 -", "p3 3 0.00 -", "p4 4 0.00 -", "p5 5 0.00 -", "p6 6 0.00 -",
                   "p7 7 0.00 -", "p8 8 0.00 -", "p9 9 0.00 -"}},
    };
    for (const Case& c : cases) {
        FinishesParser p;
        nineUnpaid(p);
        p.prizes(90, 10, c.targetBuyin, c.targetFee);
        p.processBufferedTournamentSummaryPlaces();
        EXPECT_EQ(c.expected, p.reported) << c.targetBuyin << "+" << c.targetFee;
        EXPECT_EQ(0, p.buffered());
    }
}

TEST(PokerStarsFinishes, PoolFromEntrantsWhenTheSummaryGivesNone)
{
    FinishesParser p;
    p.add("a", 1, 0);
    p.add("b", 2, 0);
    p.add("c", 3, 0);
    p.prizes(0, 10, 9, 1);  // 3 x 10 = 30: three tickets of 10
    p.processBufferedTournamentSummaryPlaces();
    EXPECT_EQ((std::vector<wxString>{"a 1 10.00 T", "b 1 10.00 T", "c 1 10.00 T"}), p.reported);
}

TEST(PokerStarsFinishes, EqualPrizeToTheFirstLineSharesFirstPlace)
{
    FinishesParser p;
    // b was read as second but has the same prize as a, so it becomes first; c keeps 3, leaving no
    // second place.
    p.add("a", 1, 50);
    p.add("b", 2, 50);
    p.add("c", 3, 20);
    p.processBufferedTournamentSummaryPlaces();
    EXPECT_EQ((std::vector<wxString>{"a 1 50.00 -", "b 1 50.00 -", "c 3 20.00 -"}), p.reported);
}

TEST(PokerStarsFinishes, UnvaluedSeatsAreReportedLastWithTheTicketValue)
{
    FinishesParser p;
    p.add("a", 1, 0, true);
    p.add("b", 2, 0, true);
    p.add("c", 3, 0);
    p.add("d", 0, 0, true);  // still playing: a ticket flag without a place is dropped
    // Since the pool does not divide (25 - 2 x 11 = 3), a and b keep places 1 and 2 instead of
    // sharing first. They are held back until c and d are out, then reported with the ticket's
    // value, 10 + 1.
    p.prizes(25, 10, 10, 1);  // 25 is no whole number of 11 tickets
    p.processBufferedTournamentSummaryPlaces();
    EXPECT_EQ((std::vector<wxString>{"c 3 0.00 -", "d 0 0.00 -", "a 1 11.00 T", "b 2 11.00 T"}), p.reported);
}

TEST(PokerStarsFinishes, EmptyBufferReportsNothing)
{
    FinishesParser p;
    p.prizes(100, 10, 10, 1);
    p.processBufferedTournamentSummaryPlaces();
    p.flushBufferedTournamentSummaryPlaces();
    EXPECT_TRUE(p.reported.empty());
}

TEST(PokerStarsFinishes, HandFlushSharesFirstPlaceAmongWinnersOfTheSamePrize)
{
    FinishesParser three;
    // The texts start with different names, so the comparison has to leave the name out. x and w
    // then match and share first; z won a different ticket and keeps 4. The buffer's order is
    // kept, x before w.
    three.add("x", 2, 0, true, "x wins a Sunday Million ticket");
    three.add("w", 1, 0, true, "w wins a Sunday Million ticket");
    three.add("y", 3, 0, false, "y finished the tournament in 3rd place");
    three.add("z", 4, 0, true, "z wins a Sunday Storm ticket");
    three.flushBufferedTournamentSummaryPlaces();
    EXPECT_EQ((std::vector<wxString>{"x 1 0.00 T", "w 1 0.00 T", "y 3 0.00 -", "z 4 0.00 T"}), three.reported);
    EXPECT_EQ(0, three.buffered());

    // With the same two winners alone in the buffer, places stay as read.
    FinishesParser two;
    two.add("x", 2, 0, true, "x wins a Sunday Million ticket");
    two.add("w", 1, 0, true, "w wins a Sunday Million ticket");
    two.flushBufferedTournamentSummaryPlaces();
    EXPECT_EQ((std::vector<wxString>{"x 2 0.00 T", "w 1 0.00 T"}), two.reported);
}

} // namespace
