// The MicroGaming text parser: a whole hand's events, the table line's
// readings as a table, seats, actors, blinds, the hand form, the
// tournament summary block and the refusals, each followed by a good hand.
#include "TestSupport.h"

#include "../FullTilt/ParserEvents.h"
#include "FreshSettings.h"
#include "Foundation/TextUtil.h"
#include "Sites/MicroGaming/MicroGamingHandHistory.h"

#include <string>
#include <vector>

namespace {

// Built from its code point and declared first: kTable and kSeats use it, and constants of one
// file are set up in the order they are written.
const wxString kEuro(wxUniChar(0x20AC));

wxString hand(const wxString& tableLine, const wxString& body, const wxString& number = "1")
{
    return "** Game ID " + number + " Version:2 starting - 2012-08-10 23:41:28\n" + tableLine + "\n\n" + body +
        "\nEnd of game " + number + "\n\n";
}

const wxString kTable = "** Newbury [Hold 'em] (0.10|0.20 NL - " + kEuro + " Cash Game) Real Money";
const wxString kSeats = "- Ann sitting in seat 1 with " + kEuro + "10.00 at end " + kEuro +
    "10.10\n"
    "- Bob sitting in seat 2 with " +
    kEuro + "20.00 [Dealer] at end " + kEuro + "19.90\n\n";

// Each call has a new parser, so nothing carries over between texts. With names in only, other
// events are dropped unseen, so a test that cares about a refusal has to list Error or Warning.
std::vector<std::string> eventsOf(const wxString& text, std::initializer_list<const char*> only = {})
{
    MicroGamingHandHistory parser;
    ParserEvents events(parser);
    feedText(parser, text);
    return only.size() ? events.take(only) : events.take();
}

} // namespace

class MicroGamingParser : public FreshSettings
{
protected:
    // The override replaces the base SetUp, so that has to be called here. tzset makes the C
    // library take up the changed TZ, whatever the machine's own zone.
    void SetUp() override
    {
        FreshSettings::SetUp();
        setenv("TZ", "UTC", 1);
        tzset();
    }
};

TEST_F(MicroGamingParser, AConvertedCashHandGivesItsEvents)
{
    const wxString body = kSeats + "Ann posted the small blind - " + kEuro + "0.10\nBob posted the big blind - " +
        kEuro + "0.20\n** Dealing card to Ann: A of s, 10 of h\nAnn called - " + kEuro +
        "0.10\nBob checked\n** Dealing the flop: K of d, 2 of c, 3 of h\nAnn bet - " + kEuro +
        "0.20\nBob folded\nAnn mucks: A of s, 10 of h\nAnn wins " + kEuro + "0.60 from the main pot\n";
    // In the street events the second value is the action: 1 folded, 2 checked, 3 called, 4 bet.
    // The chips in Player are those at the start, 10 and 20, not those at the end. 10 of h is
    // reported as Th, and Ann's mucked cards still give a Show.
    EXPECT_EQ(
        eventsOf(hand(kTable, body)),
        (std::vector<std::string>{"HandBegin(1|2012-08-10 23:41:28|16)", "HandInfo(Holdem|Cash|Newbury|€0.20 NL||0)",
                                  "Player(1|Ann|10)", "Button(2)", "Player(2|Bob|20)", "Small(Ann|0.1)", "Big(Bob|0.2)",
                                  "Dealt(Ann|As Th)", "ActionBegin", "Preflop(Ann|3|0.1|0)", "Preflop(Bob|2|0|0)",
                                  "Flop(Kd 2c 3h)", "FlopAct(Ann|4|0.2|0)", "FlopAct(Bob|1|0|0)", "Show(Ann|As Th|1)",
                                  "ActionEnd", "Winner(Ann|0.6)", "HandEnd(0|0)"}));
}

// NL and PL cash limits keep the big blind alone, 0.10|0.20 NL as €0.20 NL; fixed limits keep
// both, 1.00|2.00 as €1/€2; tournaments keep both without a currency. A cash table with no
// currency sign gets the dollar. The tournament number is the bracket of digits, so [€10K GTD]
// before [1234567] is passed over.
TEST_F(MicroGamingParser, TableLinesGiveGameLimitAndTournament)
{
    struct Case
    {
        // The number after "Version:" in the start line. 4 is enough to have a hand refused as
        // Blaze, though the table Heads Up 3 does not carry that word; 2 and 5 are read.
        wxString version;
        wxString tableLine;
        std::string expected;
    } cases[] = {
        {"2", kTable, "HandInfo(Holdem|Cash|Newbury|€0.20 NL||0)"},
        {"2", "** Leeds [Hold 'em] (0.10|0.20 NL - Cash Game) Real Money", "HandInfo(Holdem|Cash|Leeds|$0.20 NL||0)"},
        {"2", "** Cut-Off HILO 1 [Omaha H/L] (1|2 PL - " + kEuro + " Cash Game) Real Money",
         "HandInfo(Omaha|Cash|Cut-Off HILO 1|€2 PL Hi/Lo||0)"},
        {"2", "** Ely [Hold 'em] (1.00|2.00 Fixed - " + kEuro + " Cash Game) Real Money",
         "HandInfo(Holdem|Cash|Ely|€1/€2||0)"},
        {"2", "** Ely [Hold 'em] (1|2 No Limit - " + kEuro + " Cash Game) Real Money",
         "HandInfo(Holdem|Cash|Ely|€2 NL||0)"},
        {"5", "** Kelsi - " + kEuro + "1K Max [Omaha] (5|10 PL - " + kEuro + " Cash Gameseats:6 badbeat ) Real Money",
         "HandInfo(Omaha|Cash|Kelsi - €1K Max|€10 PL Hi||0)"},
        {"2", "** Kelsi (6 max) [Omaha] (5|10 PL - " + kEuro + " Cash Game) Real Money",
         "HandInfo(Omaha|Cash|Kelsi (6 max)|€10 PL Hi (6 max)||0)"},
        {"2", "** VIP Freeroll [4685921]:Table 1 [Multi Table Hold'em] (50|100 NL - MTT) Real Money",
         "HandInfo(Holdem|Tournament|VIP Freeroll|50/100 NL|4685921|0)"},
        {"2", "** Sunday [" + kEuro + "10K GTD][1234567] [Hold 'em] (50|100 NL - MTT) Real Money",
         "HandInfo(Holdem|Tournament|Sunday|50/100 NL|1234567|0)"},
        {"2", "** Derby [Stud] (1|2 NL - " + kEuro + " Cash Game) Real Money",
         "Warning(Unrecognized game type: Stud (hand #1))"},
        {"4", "** Heads Up 3 [Hold 'em] (1|2 NL - " + kEuro + " Cash Game) Real Money",
         "Warning(Blaze hands are not currently supported.)"},
        {"2", "** Freeroll [Hold 'em] (50|100 NL - MTT) Real Money",
         "Error(No tournament identifier found in hand #1)"},
    };
    for (const auto& c : cases) {
        const wxString text = wxReplace(hand(c.tableLine, kSeats), "Version:2", "Version:" + c.version);
        const std::vector<std::string> got = eventsOf(text, {"HandInfo", "Warning", "Error"});
        EXPECT_EQ(got, std::vector<std::string>{c.expected}) << c.tableLine;
    }
    // Two hands in a row refused in their header: an error each.
    EXPECT_EQ(eventsOf(wxReplace(hand(kTable, kSeats) + "\n" + hand(kTable, kSeats, "2"), "2012-08-10 23:41:28",
                                 "yesterday"),
                       {"Error", "HandBegin"}),
              (std::vector<std::string>{"Error(Invalid date encountered: yesterday (Hand #1))",
                                        "Error(Invalid date encountered: yesterday (Hand #2))"}));
}

TEST_F(MicroGamingParser, SeatsAreClampedAndATakenSeatRefusesTheHand)
{
    // Seat 0 becomes 1 and 12 becomes 10, while x is no number and ends the hand. Ann and Bob were
    // reported before the bad line was read, so their events stand ahead of the error.
    const wxString seats = "- Ann sitting in seat 0 with 10 at end 10\n- Bob sitting in seat 12 with 20 at end 20\n"
                           "- Cid sitting in seat x with 30 at end 30\n";
    EXPECT_EQ(
        eventsOf(hand(kTable, seats), {"Player", "Error"}),
        (std::vector<std::string>{"Player(1|Ann|10)", "Player(10|Bob|20)",
                                  "Error(Invalid seat number: - Cid sitting in seat x with 30 at end 30 (Hand #1))"}));
    // The button only counts among the starting chips.
    EXPECT_EQ(eventsOf(hand(kTable, "- Ann sitting in seat 3 with 10 at end 9 [Dealer]\n"), {"Button", "Player"}),
              std::vector<std::string>{"Player(3|Ann|10)"});
}

TEST_F(MicroGamingParser, TheLongestSeatedNameTakesTheLine)
{
    // Bob comes first, and his name begins Bob Smith's. Taking the first seated name that fits
    // would give Bob the raise and leave "Smith raised - 6" as the action.
    const wxString seats =
        "- Bob sitting in seat 1 with 10 at end 10\n- Bob Smith sitting in seat 2 with 20 at end 20\n";
    const wxString body = seats +
        "Bob posted the small blind - 1\nBob Smith posted the big blind - 2\n"
        "Bob Smith raised - 6\nBob called - 5\n";
    EXPECT_EQ(eventsOf(hand(kTable, body), {"Preflop"}),
              (std::vector<std::string>{"Preflop(Bob Smith|5|6|0)", "Preflop(Bob|3|5|0)"}));
}

TEST_F(MicroGamingParser, BlindsAllInsAndTheFirstAction)
{
    const wxString seats = "- A sitting in seat 1 with 1 at end 0\n- B sitting in seat 2 with 2 at end 0\n"
                           "- C sitting in seat 3 with 9 at end 9\n- D sitting in seat 4 with 9 at end 9\n";
    // The first all-in counts as the small blind, A's 1, and the second as the big blind, B's 2.
    // D's check between them and C's lost connection give no event. With both blinds in, C's
    // all-in is an action, 6 with a last value of 1; D's call of 9 ends with 0 although it takes
    // D's whole stack.
    const wxString body = seats +
        "A went all-in - 1\nD checked\nB went all-in - 2\nC was disconnected\n"
        "D posted ante - 0.5\nC went all-in - 9\nD called - 9\n";
    EXPECT_EQ(eventsOf(hand(kTable, body), {"Small", "Big", "Ante", "ActionBegin", "Preflop", "Error"}),
              (std::vector<std::string>{"Small(A|1)", "Big(B|2)", "Ante(D|0.5)", "ActionBegin", "Preflop(C|6|9|1)",
                                        "Preflop(D|3|9|0)"}));
    EXPECT_EQ(eventsOf(hand(kTable, seats + "Zed posted the small blind - 1\n"), {"Error"}),
              std::vector<std::string>{"Error(Invalid player encountered: Zed (hand #1))"});
}

TEST_F(MicroGamingParser, HandFormRaisesAreTotalsAndRakeEndsTheHand)
{
    // In the Hand # form the seat lines have no leading dash, there is no End of game line and the
    // Rake line closes the hand. From "raised 4 to 6" the 6 is taken, without subtracting Ann's
    // small blind of 1.
    const wxString text = "** Hand # 55 starting - 2012-08-10 23:41:28\n" + kTable +
        "\nAnn sitting in seat 1 with 10 at end 10\nBob sitting in seat 2 with 20 at end 20\n"
        "Ann posted the small blind - 1\nBob posted the big blind - 2\n"
        "Ann raised 4 to 6\nBob folded\nAnn wins 5 from the main pot\nRake: 0\n\n";
    EXPECT_EQ(eventsOf(text, {"HandBegin", "Preflop", "Winner", "HandEnd"}),
              (std::vector<std::string>{"HandBegin(55|2012-08-10 23:41:28|16)", "Preflop(Ann|5|6|0)",
                                        "Preflop(Bob|1|0|0)", "Winner(Ann|5)", "HandEnd(0|0)"}));
}

TEST_F(MicroGamingParser, StreetsWithTheWrongCardCountAndCutHandsAreRefused)
{
    // The good hand carries number 2 and comes last, so its events show that the parser goes on
    // after a refused hand.
    const wxString good = hand(kTable, kSeats + "Ann wins 1 from the main pot\n", "2");
    const wxString badFlop = hand(kTable, kSeats + "** Dealing the flop: K of d, 2 of c\n");
    EXPECT_EQ(
        eventsOf(badFlop + good, {"Error", "HandEnd"}),
        (std::vector<std::string>{"Error(Invalid flop line encountered: ** Dealing the flop: K of d, 2 of c (Hand #1))",
                                  "HandEnd(0|0)"}));
    // The cut hand has no End of game line. The next start line gives it away, so its error comes
    // after its own HandBegin and before that of hand 2.
    const wxString cut = "** Game ID 1 Version:2 starting - 2012-08-10 23:41:28\n" + kTable + "\n" + kSeats;
    EXPECT_EQ(eventsOf(cut + good, {"Error", "HandBegin", "HandEnd"}),
              (std::vector<std::string>{"HandBegin(1|2012-08-10 23:41:28|16)",
                                        "Error(Encountered unexpected end of hand history. (Hand #1))",
                                        "HandBegin(2|2012-08-10 23:41:28|16)", "HandEnd(0|0)"}));
}

TEST_F(MicroGamingParser, TournamentSummaryReportsTheHerosPlace)
{
    const wxString table = "** VIP Freeroll [4685921]:Table 1 [Hold 'em] (50|100 NL - MTT) Real Money";
    const wxString body = "- Hero sitting in seat 3 with 4860 at end 0\n- Ann sitting in seat 4 with 10 at end 4870\n"
                          "** Dealing card to Hero: Q of c, 4 of c\nHero went all-in - 4860\nAnn called - 10\n"
                          "Ann wins 4870 from the main pot\n";
    // The summary names neither the tournament nor the player. 4685921 and Hero both come from the
    // hand before it, so the block has to follow its hand. The buy-in 10+1 is split into 10 and 1.
    const wxString summary = "** TNYSUM START **\nbuyin:10+1 \nplace=\"7\" prize=\"12.50\"\n** TNYSUM END **\n";
    EXPECT_EQ(eventsOf(hand(table, body) + summary, {"TnyBegin", "TnyBuyin", "TnyPlace", "TnyEnd"}),
              (std::vector<std::string>{"TnyBegin(4685921)", "TnyBuyin(10|1)", "TnyPlace(Hero|7|12.5|0)", "TnyEnd"}));
}

TEST_F(MicroGamingParser, RecognisesItsFilesByHeadOrName)
{
    // A known start is enough under any name. Without one the path must both end in .dat and hold
    // a known word, in any letter case, a folder's name included: /x/Betway/hands.dat passes,
    // /x/betway.txt and /x/hands.dat fail.
    struct Case
    {
        const char* name;
        const char* head;
        bool expected;
    } cases[] = {
        {"a.txt", "** Game ID 1 Version:2 starting - 2012", true},
        {"a.txt", "** Hand # 1 starting - 2012", true},
        {"a.txt", "----PRIMA.DAT----\n<Game ", true},
        {"/x/GameHistory.DAT", "", true},
        {"/x/gamehistory-old.dat", "", true},
        {"/x/Betway/hands.dat", "", true},
        {"/x/betway.txt", "<Game id=", false},
        {"/x/hands.dat", "", false},
    };
    MicroGamingHandHistory parser;
    for (const auto& c : cases) {
        // Starts as true so that a refusal passes only if supportsHistory itself writes false.
        bool flag = true;
        EXPECT_EQ(parser.supportsHistory(c.name, c.head, flag), c.expected) << c.name;
        EXPECT_EQ(flag, c.expected) << c.name;
    }
}
