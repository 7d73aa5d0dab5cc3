// The Entraction parser: amounts and headers as tables, whole hands as
// event sequences, and the ways a file goes wrong.
#include "TestSupport.h"

#include "../FullTilt/ParserEvents.h"
#include "Sites/Entraction/EntractionHandHistory.h"

#include <cstdlib>

namespace {

// Feeds made-up hand texts to the Entraction parser and compares the events it reports, written as
// strings such as "Small(Hero|5)", with the expected ones. Most tests build a text with hand(),
// change the part under test and pass it to parse(), which records the events and returns those
// with the wanted names. Two tests call the parser directly, for amounts and for recognising a
// file. The set-up fixes the time zone, because the expected events contain times.
class EntractionParsing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The last argument replaces a zone that is already set, and tzset() makes the C library
        // take up the new one.
        setenv("TZ", "UTC", 1);
        tzset();
    }
    // Each call has its own parser, so an unfinished hand cannot leak into the next case. The
    // listener is attached before the text is fed, or the first events would be lost. Without a
    // filter the full list is returned.
    static std::vector<std::string> parse(const wxString& text, std::initializer_list<const char*> only = {})
    {
        EntractionHandHistory parser;
        ParserEvents events(parser);
        feedText(parser, text);
        return only.size() ? events.take(only) : events.take();
    }
};

// The amounts add up: Hero puts in 5 + 15 + 10 = 30 and Player0 10 + 20 = 30. The flop bet of 10
// goes back, leaving 60 = 59.25 won + 0.75 rake. The raw string ends at the first closing
// parenthesis followed by a quote, so the text must not contain that pair.
const char* const kHeadsUp = R"(Game # 2145163746 - Texas Hold'em Fixed Limit EUR 10/20 - Table "Lorient"

Players(max 6):
Hero                        (EUR 468.50 in seat 4)
Player0                     (EUR 528.50 in seat 5)

Dealer:                     Player0
Small Blind:                Hero        (5.00)
Big Blind:                  Player0     (10.00)

Hero was dealt:             9c - 7d

Hero                        Raise       (15.00)
Player0                     Raise       (20.00)
Hero                        Call        (10.00)

Flop                        2c - Ad - 4h

Hero                        Check
Player0                     Bet         (10.00)
Hero                        Fold
Player0                     Payback     (10.00)

Player0 didn't show hand

Player0 wins:               EUR 59.25
Rake:                       EUR 0.75

Game ended 2011-03-26 13:19:18 GMT
)";

// A hand with the given header, seats and hole-card line, ended.
wxString hand(const wxString& header, const wxString& seats, const wxString& dealt = "Hero was dealt:             9c - 7d")
{
    return header + "\n\nPlayers(max 6):\n" + seats + "\nDealer:                     Hero\n" +
           "Small Blind:                Hero        (5.00)\n" + dealt +
           "\n\nHero                        Fold\n\nP wins:                     EUR 5.00\nRake:                       EUR "
           "0.00\n\nGame ended 2011-03-26 13:19:18 GMT\n";
}

// The names Hero and P are the ones used in the dealer, blind, fold and winner lines of hand().
const wxString kTwoSeats = "Hero                        (EUR 468.50 in seat 4)\nP                           (EUR 10.00 in seat 5)\n";

} // namespace

TEST(EntractionAmounts, DecimalCommaAndThousands)
{
    // A comma followed by three digits separates thousands, and one followed by two digits is the
    // decimal sign. "1,000,00" has both: the first comma is dropped, the second gives .00, and the
    // result is 1000. Currency words, signs and spaces are skipped.
    const struct
    {
        const char* in;
        double out;
    } cases[] = {
        {"1,50", 1.5}, {"1,000", 1000}, {"1,000,00", 1000}, {"EUR 0.42", 0.42}, {"6,003.00", 6003},
        {"  7.50 ", 7.5}, {"", 0},     {"$1 000,25", 1000.25},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(EntractionHandHistory::convertCurrency(c.in), c.out, 1e-6) << c.in;
}

TEST_F(EntractionParsing, HeadersGiveGameAndLimit)
{
    // Built from its UTF-8 bytes, so it does not depend on the encoding of the source or the
    // locale.
    const wxString euro = wxString::FromUTF8("\xE2\x82\xAC");
    // A currency before the blinds means a cash game, its absence a tournament. Cash no-limit and
    // pot-limit show only the big blind, so 0.50/1 becomes "$1 NL", while fixed limit and
    // tournaments show both amounts. The tournament number is the last but one word of the table
    // name. A buy-in such as 10+1 in that name adds a field before the limit, and gets two
    // decimals when it carries a currency sign.
    const struct
    {
        wxString header;
        wxString info;
    } cases[] = {
        {"Game # 1 - Texas Hold'em No Limit USD 0.50/1 - Table \"T\"", "HandInfo(Holdem|Cash|T|$1 NL (6 max)||6)"},
        {"Game # 1 - Texas Hold'em Fixed Limit USD 1/2 - Table \"T\"", "HandInfo(Holdem|Cash|T|$1/$2 (6 max)||6)"},
        {"Game # 1 - Omaha High Pot Limit EUR 0.02/0.04 - Table \"T\"",
         "HandInfo(Omaha|Cash|T|" + euro + "0.04 PL Hi (6 max)||6)"},
        {"Game # 1 - Texas Hold'em No Limit USD .50/1 and .10 ante - Table \"T\"",
         "HandInfo(Holdem|Cash|T|$1 Ante $0.10 NL (6 max)||6)"},
        {"Game # 1 - Texas Hold'em No Limit 1,000/2,000 - Table \"Turbo 123456 7\"",
         "HandInfo(Holdem|Tournament|Turbo 123456 7|1000/2000 NL (6 max)|123456|6)"},
        {"Game # 1 - Texas Hold'em No Limit 7.50/15 - Table \"Turbo 123456 7\"",
         "HandInfo(Holdem|Tournament|Turbo 123456 7|7.50/15 NL (6 max)|123456|6)"},
        {"Game # 1 - Texas Hold'em No Limit 25/50 - Table \"" + euro + "10+1/1000VIP(" + euro +
             "10) Super Turbo Sit & Go 12713943 1\"",
         "HandInfo(Holdem|Tournament|" + euro + "10+1/1000VIP(" + euro + "10) Super Turbo Sit & Go 12713943 1|" + euro +
             "10.00+" + euro + "1.00|25/50 NL (6 max)|12713943|6)"},
        {"Game # 1 - Texas Hold'em No Limit 25/50 - Table \"10+1 Sit & Go 555 1\"",
         "HandInfo(Holdem|Tournament|10+1 Sit & Go 555 1|10+1|25/50 NL (6 max)|555|6)"},
    };
    for (const auto& c : cases) {
        const auto events = parse(hand(c.header, kTwoSeats), {"HandInfo"});
        // Stops the test when the event is absent, since events[0] would then be read from an
        // empty list.
        ASSERT_EQ(events.size(), 1u) << c.header;
        EXPECT_EQ(events[0], c.info.utf8_string()) << c.header;
    }
}

TEST_F(EntractionParsing, PlayersLineGivesTheTableSize)
{
    // The size comes from the players line alone. Six seats also add "(6 max)" to the limit text,
    // nine and ten do not, and without a size the count is 0.
    const struct
    {
        const char* players;
        const char* info;
    } cases[] = {
        {"Players(max 6):", "HandInfo(Holdem|Cash|T|$1 NL (6 max)||6)"},
        {"Players(max 9):", "HandInfo(Holdem|Cash|T|$1 NL||9)"},
        {"Players(max 10):", "HandInfo(Holdem|Cash|T|$1 NL||10)"},
        {"Players:", "HandInfo(Holdem|Cash|T|$1 NL||0)"},
    };
    for (const auto& c : cases) {
        wxString text = hand("Game # 1 - Texas Hold'em No Limit USD 0.50/1 - Table \"T\"", kTwoSeats);
        text.Replace("Players(max 6):", c.players);
        EXPECT_EQ(parse(text, {"HandInfo"}), std::vector<std::string>{c.info}) << c.players;
    }
}

TEST_F(EntractionParsing, AHandBecomesItsEvents)
{
    // The first number after a name is the action: 1 fold, 2 check, 3 call, 4 bet, 5 raise. The
    // button is a seat, found by looking up the dealer's name among the players read before. The
    // euro literal is split before "10" and "20" because a hex escape would take in the digits
    // that follow it.
    const std::vector<std::string> expected = {
        "HandBegin(2145163746|2011-03-26 13:19:18|0)",
        "HandInfo(Holdem|Cash|Lorient|\xE2\x82\xAC" "10/\xE2\x82\xAC" "20 (6 max)||6)",
        "Player(4|Hero|468.5)",
        "Player(5|Player0|528.5)",
        "Button(5)",
        "Small(Hero|5)",
        "Big(Player0|10)",
        "Dealt(Hero|9c 7d)",
        "ActionBegin",
        "Preflop(Hero|5|15|0)",
        "Preflop(Player0|5|20|0)",
        "Preflop(Hero|3|10|0)",
        "Flop(2c Ad 4h)",
        "FlopAct(Hero|2|0|0)",
        "FlopAct(Player0|4|10|0)",
        "FlopAct(Hero|1|0|0)",
        "Uncalled(Player0|10)",
        "ActionEnd",
        "Winner(Player0|59.25)",
        "HandEnd(59.25|0.75)",
    };
    // A short name lets through several events: "Hand" covers HandBegin, HandInfo and HandEnd, and
    // "Flop" covers the cards and the actions.
    EXPECT_EQ(parse(kHeadsUp, {"Hand", "Player", "Button", "Small", "Big", "Dealt", "Action", "Preflop", "Flop",
                               "Uncalled", "Winner", "Error", "Warning"}),
              expected);
}

TEST_F(EntractionParsing, HoleCardsOfTheHeroWrittenInAnotherCase)
{
    const auto events =
        parse(hand("Game # 1 - Texas Hold'em No Limit EUR 0.10/0.20 - Table \"T\"", kTwoSeats,
                   "hero was dealt:             4c - 5c"),
              {"Dealt"});
    // The event carries the name as the seat line spells it, so the cards reach the seated player.
    EXPECT_EQ(events, std::vector<std::string>{"Dealt(Hero|4c 5c)"});
}

TEST_F(EntractionParsing, RefusedHands)
{
    // The point of refusal shows in the events. An unsupported game or a seat clash is an error
    // after HandBegin, while play money and an unknown game give a warning and no HandBegin at
    // all. The last row is the counterpart of the seat clash: seat 0 does not collide with seat
    // 10, so that hand ends normally.
    const struct
    {
        wxString text;
        std::vector<std::string> events;
    } cases[] = {
        {hand("Game # 1 - 5-Card Omaha High Pot Limit EUR 0.10/0.20 - Table \"N\"", kTwoSeats),
         {"HandBegin(1|2011-03-26 13:19:18|0)", "Error(5-Card Omaha is not supported. (Hand #1))"}},
        {hand("Game # 1 - Texas Hold'em No Limit Fun 10/20 - Table \"N\"", kTwoSeats),
         {"Warning(Play money hands are not supported.)"}},
        // One warning for the hand, whatever its length.
        {hand("Game # 1 - Seven Card Stud Fixed Limit EUR 1/2 - Table \"N\"", kTwoSeats),
         {"Warning(Unrecognized game type: Game # 1 - Seven Card Stud Fixed Limit EUR 1/2 - Table \"N\")"}},
        // Seat 11 is read as seat 10; a player already there refuses the hand.
        {hand("Game # 1 - Texas Hold'em No Limit EUR 0.10/0.20 - Table \"N\"",
              "Hero                        (EUR 1.00 in seat 10)\nP                           (EUR 1.00 in seat 11)\n"),
         {"HandBegin(1|2011-03-26 13:19:18|0)", "Error(Invalid seat number (Hand #1))"}},
        {hand("Game # 1 - Texas Hold'em No Limit EUR 0.10/0.20 - Table \"N\"",
              "Hero                        (EUR 1.00 in seat 0)\nP                           (EUR 1.00 in seat 11)\n"),
         {"HandBegin(1|2011-03-26 13:19:18|0)", "HandEnd(5|0)"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse(c.text, {"Error", "Warning", "HandBegin", "HandEnd"}), c.events) << c.text;
}

TEST_F(EntractionParsing, AHandCutByTheNextHeaderIsReportedAndTheNextIsRead)
{
    // There is no "Game ended" line, so only the next header can show that hand 7 is over.
    const wxString cut = "Game # 7 - Texas Hold'em No Limit EUR 0.10/0.20 - Table \"N\"\n\nPlayers(max 6):\n" + kTwoSeats +
                         "\nDealer:                     Hero\ngarbage between hands\n";
    const wxString next = hand("Game # 8 - Texas Hold'em No Limit EUR 0.10/0.20 - Table \"N\"", kTwoSeats);
    // The time stands in a hand's last line but is reported in HandBegin, so hand 7, which never
    // got that line, carries 1970-01-01. Hand 8 is reported twice: the parser does not filter
    // repeated hand numbers.
    EXPECT_EQ(parse(cut + next + next, {"Error", "HandBegin", "HandEnd"}),
              (std::vector<std::string>{"HandBegin(7|1970-01-01 00:00:00|0)",
                                        "Error(Encountered unexpected end of hand history. (Hand #7))",
                                        "HandBegin(8|2011-03-26 13:19:18|0)", "HandEnd(5|0)",
                                        "HandBegin(8|2011-03-26 13:19:18|0)", "HandEnd(5|0)"}));
}

TEST_F(EntractionParsing, AWinnerLineRepeatingTheMainPotIsSkipped)
{
    wxString text = hand("Game # 1 - Texas Hold'em No Limit EUR 0.10/0.20 - Table \"N\"", kTwoSeats);
    // P's 5.00 now stands in two lines but may count once. The total in HandEnd is therefore 5 + 1
    // = 6; counting both lines would give 11.
    text.Replace("P wins:                     EUR 5.00\n",
                 "P wins:                     EUR 5.00 main pot\nP wins:                     EUR 5.00\n"
                 "Hero wins:                  EUR 1.00\n");
    EXPECT_EQ(parse(text, {"Winner", "HandEnd"}),
              (std::vector<std::string>{"Winner(P|5)", "Winner(Hero|1)", "HandEnd(6|0)"}));
}

TEST(EntractionRecognition, NeedsTheDealerLine)
{
    EntractionHandHistory parser;
    // Starts as true, so the first call shows that accepting a text leaves it true, and the second
    // that refusing one clears it. The calls share the variable and must stay in this order.
    bool flag = true;
    EXPECT_TRUE(parser.supportsHistory("a.txt", "Game # 1 - x\n\nDealer:                     P\n", flag));
    EXPECT_TRUE(flag);
    // Here the dealer's name follows after a single space, and no blank line comes before.
    EXPECT_FALSE(parser.supportsHistory("a.txt", "Game # 1 - x\nDealer: P\n", flag));
    EXPECT_FALSE(flag);
}
