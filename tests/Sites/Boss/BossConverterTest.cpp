// The Boss Media session converter: XML hands of the client's session files
// to the lines of the network's text form, and the following of a session
// file that the client is still writing.
#include "TestSupport.h"

#include "Foundation/Log.h"
#include "HandModel/HandHistory.h"
#include "Sites/Boss/BossHandHistoryFeeder.h"

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

// A cash hand: Bob small blind, Cy big blind, Ann the last dealt to (the
// button), Cy the hero; a flop; Ann wins.
const std::string kHand =
    "<HISTORY ID=\"1001\" SESSION=\"session77.xml\" TABLE=\"Table TH 1\" GAME=\"GAME_THM\" "
    "GAMETYPE=\"GAMETYPE_REAL\" GAMEKIND=\"GAMEKIND_CASH\" TABLECURRENCY=\"USD\" LIMIT=\"NL\" "
    "STAKES=\"0.05/0.10\" DATE=\"1280219334\" TABLETOURNEYID=\"\">\n"
    "<PLAYER NAME=\"Ann\" SEAT=\"1\" AMOUNT=\"10.00\"></PLAYER>\n"
    "<PLAYER NAME=\"Bob\" SEAT=\"2\" AMOUNT=\"8.00\"></PLAYER>\n"
    "<PLAYER NAME=\"UNKNOWN\" SEAT=\"3\" AMOUNT=\"0.00\"></PLAYER>\n"
    "<PLAYER NAME=\"Cy\" SEAT=\"4\" AMOUNT=\"12.00\"></PLAYER>\n"
    "<ACTION TYPE=\"HAND_BLINDS\" PLAYER=\"Bob\" KIND=\"HAND_SB\" VALUE=\"0.05\"></ACTION>\n"
    "<ACTION TYPE=\"HAND_BLINDS\" PLAYER=\"Cy\" KIND=\"HAND_BB\" VALUE=\"0.10\"></ACTION>\n"
    "<ACTION TYPE=\"HAND_DEAL\" PLAYER=\"Bob\">\n<CARD LINK=\"b\"></CARD>\n<CARD LINK=\"b\"></CARD></ACTION>\n"
    "<ACTION TYPE=\"HAND_DEAL\" PLAYER=\"Cy\">\n<CARD LINK=\"0\"></CARD>\n<CARD LINK=\"25\"></CARD></ACTION>\n"
    "<ACTION TYPE=\"HAND_DEAL\" PLAYER=\"Ann\">\n<CARD LINK=\"b\"></CARD>\n<CARD LINK=\"b\"></CARD></ACTION>\n"
    "<ACTION TYPE=\"ACTION_RAISE\" PLAYER=\"Ann\" VALUE=\"0.30\"></ACTION>\n"
    "<ACTION TYPE=\"ACTION_FOLD\" PLAYER=\"Bob\"></ACTION>\n"
    "<ACTION TYPE=\"ACTION_CALL\" PLAYER=\"Cy\" VALUE=\"0.20\"></ACTION>\n"
    "<ACTION TYPE=\"HAND_BOARD\" VALUE=\"BOARD_FLOP\" POT=\"0.65\">\n"
    "<CARD LINK=\"26\"></CARD>\n<CARD LINK=\"51\"></CARD>\n<CARD LINK=\"9\"></CARD></ACTION>\n"
    "<ACTION TYPE=\"ACTION_CHECK\" PLAYER=\"Cy\"></ACTION>\n"
    "<ACTION TYPE=\"ACTION_BET\" PLAYER=\"Ann\" VALUE=\"0.50\"></ACTION>\n"
    "<ACTION TYPE=\"ACTION_FOLD\" PLAYER=\"Cy\"></ACTION>\n"
    "<SHOWDOWN NAME=\"HAND_SHOWDOWN\" POT=\"0.62\" RAKE=\"0.03\" MAINPOT=\"9.99\">\n"
    "<RESULT PLAYER=\"Ann\" WIN=\"0.62\" HAND=\"$(STR_BY_DEFAULT)\"></RESULT>\n"
    "<RESULT PLAYER=\"Cy\" WIN=\"0.00\" HAND=\"$(STR_G_FOLD)\"></RESULT></SHOWDOWN>";

// What the converter makes of kHand. Card links count 13 to a suit from the ace, in the order d,
// c, h, s: 9 is Td, 25 = 13 + 12 is Kc, 51 = 39 + 12 is Ks. The UNKNOWN seat is left out, and
// MAINPOT is not used. The pot is 0.05 + 0.30 + 0.30 = 0.65 less the rake of 0.03, so 0.62. The
// time holds for a machine set to UTC, and two empty lines end the hand.
const std::string kText = "BossMedia Game #1001: Table Table TH 1 - $0.05/$0.10 - No Limit Hold'em - "
                          "08:28:54 - 2010/07/27\r\n"
                          "Seat 1: Ann ($10.00)\r\n"
                          "Seat 2: Bob ($8.00)\r\n"
                          "Seat 4: Cy ($12.00)\r\n"
                          "Bob posts the small blind of $0.05\r\n"
                          "Cy posts the big blind of $0.10\r\n"
                          "Ann is the button\r\n"
                          "*** HOLE CARDS ***\r\n"
                          "Dealt to Cy [Ad Kc]\r\n"
                          "Ann raises $0.30\r\n"
                          "Bob folds\r\n"
                          "Cy calls $0.20\r\n"
                          "*** FLOP *** [Ah Ks Td]\r\n"
                          "Cy checks\r\n"
                          "Ann bets $0.50\r\n"
                          "Cy folds\r\n"
                          "*** SUMMARY ***\r\n"
                          "Total pot $0.62 | Rake $0.03\r\n"
                          "Board: [Ah Ks Td]\r\n"
                          "Ann won ($0.62), mucks\r\n"
                          "Cy won ($0.00), mucks\r\n"
                          "\r\n\r\n";

// Changes the first occurrence only, so the text searched for must be long enough to hit the
// intended element. A text that is not found fails the test instead of quietly leaving the hand
// unchanged, which would let a case pass without testing anything.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    // EXPECT rather than ASSERT, as the ASSERT macros return without a value and cannot be used in
    // a function that returns one. The test goes on with the unchanged text.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// Uses a new feeder for each hand, so nothing carries over between calls. The result of
// convertHand is not looked at: a refused hand shows as an empty text.
std::string convert(const std::string& hand)
{
    BossHandHistoryFeeder feeder;
    std::string out;
    feeder.convertHand(hand, out);
    return out;
}

// Must repeat the text in kHand character for character, line ends included, or replaced will not
// find it. The same holds for kCyResult.
const std::string kAnnDeal =
    "<ACTION TYPE=\"HAND_DEAL\" PLAYER=\"Ann\">\n<CARD LINK=\"b\"></CARD>\n<CARD LINK=\"b\"></CARD></ACTION>\n";
const std::string kCyResult = "<RESULT PLAYER=\"Cy\" WIN=\"0.00\" HAND=\"$(STR_G_FOLD)\"></RESULT>";

// Builds a result for Cy in place of kCyResult, one card per character: 0, 1, 2 and 3 give links
// 0, 25, 26 and 51, which are Ad, Kc, Ah and Ks. So "01" is expected as [Ad Kc].
std::string cyShows(const std::string& links)
{
    std::string cards;
    for (char c : links)
        cards += std::string("<CARD LINK=\"") + (c == '0' ? "0" : c == '1' ? "25" : c == '2' ? "26" : "51") +
                 "\"></CARD>";
    return "<RESULT PLAYER=\"Cy\" WIN=\"0.00\">" + cards + "</RESULT>";
}

} // namespace

// Compares the whole text, so a line added, lost or moved, or a changed line end, fails here. The
// edge cases below look for single lines and rely on this test for the rest.
TEST(BossConverter, WritesTheHandsLinesInTheOrderOfPlay)
{
    EXPECT_EQ(convert(kHand), kText);
}

// In the case of two big blinds the seats decide, not the order in the file: Bob in seat 2 has the
// small blind, the next taken seat is 4, so Cy keeps the big blind and Ann in seat 1 gets a dead
// one, though her post is written first. Dead blinds are held back until the other posts are out
// and come just before the button line; antes and straddles are written where they stand.
TEST(BossConverter, EdgeCases)
{
    // The signs as UTF-8 bytes, the encoding in which convertHand writes its text.
    const std::string euro = "\xE2\x82\xAC", pound = "\xC2\xA3";
    // Each case changes kHand in one respect and lists what must and must not appear. A board
    // action repeats all cards so far, so four links make a turn and five a river, the new card in
    // brackets of its own. Cards are shown for two or four links; three fall back to "mucks".
    struct Case
    {
        const char* name;
        // Tournament hands take their number from the digits of the SESSION name: session4711.xml
        // gives (4711). A currency that is no code is left out, since a line break inside it would
        // otherwise write a line of its own, here a seat for Eve.
        std::string hand;
        // The check adds the line end, so an entry must reach to the end of its line but may start
        // anywhere in it. An entry with "\r\n" inside also pins which lines follow each other, as
        // the blinds cases do.
        std::vector<std::string> present; // lines (without their line end)
        // Plain substrings, so a short entry covers much: "$" in the euro case rules out a dollar
        // sign anywhere in the hand.
        std::vector<std::string> absent;  // texts found nowhere
    } cases[] = {
        {"euro table",
         replaced(kHand, "\"USD\"", "\"EUR\""),
         {"BossMedia Game #1001: Table Table TH 1 - " + euro + "0.05/" + euro + "0.10 - No Limit Hold'em - 08:28:54 - "
          "2010/07/27",
          "Seat 1: Ann (" + euro + "10.00)", "Ann raises " + euro + "0.30", "Total pot " + euro + "0.62 | Rake " + euro +
          "0.03", "Ann won (" + euro + "0.62), mucks"},
         {"$"}},
        {"currency missing from the table", replaced(kHand, "\"USD\"", "\"JPY\""), {"Seat 2: Bob ($8.00)"}, {}},
        {"pounds", replaced(replaced(kHand, "\"USD\"", "\"GBP\""), "\"0.05/0.10\"", "\"1/2\""),
         {"BossMedia Game #1001: Table Table TH 1 - " + pound + "1/" + pound + "2 - No Limit Hold'em - 08:28:54 - "
          "2010/07/27"},
         {}},
        {"kronor", replaced(kHand, "\"USD\"", "\"SEK\""), {"Cy calls kr0.20"}, {}},
        {"Canadian dollars", replaced(kHand, "\"USD\"", "\"CAD\""), {"Cy calls C$0.20"}, {}},
        {"lira", replaced(kHand, "\"USD\"", "\"TRY\""), {"Cy calls TL0.20"}, {}},
        {"sit and go: tournament number from the session, no currency",
         replaced(replaced(replaced(kHand, "GAMEKIND_CASH", "GAMEKIND_SITGO"), "session77.xml", "session4711.xml"),
                  "Table TH 1", "Rio"),
         {"BossMedia Game #1001: Table (4711), Rio [SNG] - 0.05/0.10 - No Limit Hold'em - 08:28:54 - 2010/07/27",
          "Seat 1: Ann (10.00)", "Total pot 0.62 | Rake 0.03", "Ann won (0.62), mucks"},
         {"$"}},
        {"tournament: chips, the table's currency on a line of its own",
         replaced(replaced(kHand, "GAMEKIND_CASH", "GAMEKIND_TOURNAMENT"), "\"USD\"", "\"CAD\""),
         {"BossMedia Game #1001: Table (77), Table TH 1 - 0.05/0.10 - No Limit Hold'em - 08:28:54 - 2010/07/27\r\n"
          "Table currency: CAD",
          "Seat 1: Ann (10.00)"},
         {"[SNG]", "C$"}},
        {"tournament whose currency is no code", replaced(replaced(kHand, "GAMEKIND_CASH", "GAMEKIND_TOURNAMENT"),
                                                          "\"USD\"", "\"C\r\nSeat 9: Eve (1)\""),
         {"BossMedia Game #1001: Table (77), Table TH 1 - 0.05/0.10 - No Limit Hold'em - 08:28:54 - 2010/07/27"},
         {"Table currency", "Eve"}},
        {"date zero", replaced(kHand, "\"1280219334\"", "\"0\""),
         {"BossMedia Game #1001: Table Table TH 1 - $0.05/$0.10 - No Limit Hold'em - 00:00:00 - 1970/01/01"},
         {}},
        {"date not a number", replaced(kHand, "\"1280219334\"", "\"soon\""), {}, {"soon"}},
        {"games and limits",
         replaced(replaced(kHand, "GAME_THM", "GAME_OMAHL"), "LIMIT=\"NL\"", "LIMIT=\"PL\""),
         {"BossMedia Game #1001: Table Table TH 1 - $0.05/$0.10 - Pot Limit Omaha Hi/Lo - 08:28:54 - 2010/07/27"},
         {}},
        {"unknown game, fixed limit", replaced(replaced(kHand, "GAME_THM", "GAME_OMATU"), "LIMIT=\"NL\"", "LIMIT=\"FL\""),
         {"BossMedia Game #1001: Table Table TH 1 - $0.05/$0.10 - Limit GAME_OMATU - 08:28:54 - 2010/07/27"},
         {}},
        {"two big blinds: the one seated first after the small blind keeps it",
         replaced(kHand, "<ACTION TYPE=\"HAND_BLINDS\" PLAYER=\"Cy\"",
                  "<ACTION TYPE=\"HAND_BLINDS\" PLAYER=\"Ann\" KIND=\"HAND_BB\" VALUE=\"0.10\"></ACTION>\n"
                  "<ACTION TYPE=\"HAND_BLINDS\" PLAYER=\"Cy\""),
         {"Bob posts the small blind of $0.05\r\nCy posts the big blind of $0.10\r\nAnn posts the dead blind of "
          "$0.10\r\nAnn is the button"},
         {"Ann posts the big blind"}},
        {"one big blind out of position stays a big blind",
         replaced(kHand, "PLAYER=\"Cy\" KIND=\"HAND_BB\"", "PLAYER=\"Ann\" KIND=\"HAND_BB\""),
         {"Ann posts the big blind of $0.10"},
         {"dead"}},
        {"straddle at once, other kinds held as dead blinds, antes",
         replaced(kHand, "<ACTION TYPE=\"HAND_BLINDS\" PLAYER=\"Cy\"",
                  "<ACTION TYPE=\"HAND_ANTE\" PLAYER=\"Ann\" VALUE=\"0.01\"></ACTION>\n"
                  "<ACTION TYPE=\"HAND_BLINDS\" PLAYER=\"Ann\" KIND=\"HAND_STB\" VALUE=\"0.20\"></ACTION>\n"
                  "<ACTION TYPE=\"HAND_BLINDS\" PLAYER=\"Ann\" KIND=\"HAND_XX\" VALUE=\"0.05\"></ACTION>\n"
                  "<ACTION TYPE=\"HAND_BLINDS\" PLAYER=\"Cy\""),
         {"Bob posts the small blind of $0.05\r\nAnn antes $0.01\r\nAnn posts the straddle of $0.20\r\nCy posts the "
          "big blind of $0.10\r\nAnn posts the dead blind of $0.05\r\nAnn is the button"},
         {}},
        {"no deal: no button and no hole cards", replaced(replaced(replaced(kHand, kAnnDeal, ""),
             "<ACTION TYPE=\"HAND_DEAL\" PLAYER=\"Bob\">\n<CARD LINK=\"b\"></CARD>\n<CARD LINK=\"b\"></CARD></ACTION>\n", ""),
             "<ACTION TYPE=\"HAND_DEAL\" PLAYER=\"Cy\">\n<CARD LINK=\"0\"></CARD>\n<CARD LINK=\"25\"></CARD></ACTION>\n", ""),
         {"Cy posts the big blind of $0.10\r\nAnn raises $0.30"},
         {"button", "HOLE CARDS", "Dealt to"}},
        {"a deal without cards still makes the button", replaced(kHand, kAnnDeal,
             "<ACTION TYPE=\"HAND_DEAL\" PLAYER=\"Ann\"></ACTION>\n"),
         {"Ann is the button"}, {"Dealt to Ann"}},
        {"flop, turn and river",
         replaced(kHand, "<ACTION TYPE=\"ACTION_FOLD\" PLAYER=\"Cy\"></ACTION>",
                  "<ACTION TYPE=\"ACTION_CALL\" PLAYER=\"Cy\" VALUE=\"0.50\"></ACTION>"
                  "<ACTION TYPE=\"HAND_BOARD\"><CARD LINK=\"26\"></CARD><CARD LINK=\"51\"></CARD><CARD LINK=\"9\"></CARD>"
                  "<CARD LINK=\"14\"></CARD></ACTION>"
                  "<ACTION TYPE=\"HAND_BOARD\"><CARD LINK=\"26\"></CARD><CARD LINK=\"51\"></CARD><CARD LINK=\"9\"></CARD>"
                  "<CARD LINK=\"14\"></CARD><CARD LINK=\"28\"></CARD></ACTION>"),
         {"*** FLOP *** [Ah Ks Td]", "*** TURN *** [Ah Ks Td] [2c]", "*** RIVER *** [Ah Ks Td 2c] [3h]",
          "Board: [Ah Ks Td 2c 3h]"},
         {}},
        {"two shown cards", replaced(kHand, kCyResult, cyShows("01")), {"Cy won ($0.00), showed [Ad Kc]"}, {}},
        {"four shown cards", replaced(kHand, kCyResult, cyShows("0123")), {"Cy won ($0.00), showed [Ad Kc Ah Ks]"}, {}},
        {"three shown cards are written as a result without cards", replaced(kHand, kCyResult, cyShows("012")),
         {"Cy won ($0.00), mucks"}, {"showed"}},
        {"entities in names",
         replaced(replaced(replaced(kHand, "NAME=\"Ann\"", "NAME=\"A&amp;n\""), "PLAYER=\"Ann\" VALUE=\"0.30\"",
                           "PLAYER=\"A&amp;n\" VALUE=\"0.30\""),
                  "NAME=\"Bob\"", "NAME=\"B&amp;lt;&quot;b&apos;&gt;\""),
         {"Seat 1: A&n ($10.00)", "A&n raises $0.30", "Seat 2: B<&quot;b'> ($8.00)"},
         {}},
        {"all-in", replaced(kHand, "TYPE=\"ACTION_CALL\" PLAYER=\"Cy\" VALUE=\"0.20\"",
                            "TYPE=\"ACTION_ALLIN\" PLAYER=\"Cy\" VALUE=\"12.00\""),
         {"Cy goes all-in with $12.00"}, {}},
    };
    for (const Case& c : cases) {
        // Converted once per case; the whole text is printed with a failure, as a missing line is
        // hard to judge without its neighbours.
        const std::string text = convert(c.hand);
        for (const std::string& line : c.present)
            EXPECT_NE(text.find(line + "\r\n"), std::string::npos) << c.name << ": " << line << "\n" << text;
        for (const std::string& part : c.absent)
            EXPECT_EQ(text.find(part), std::string::npos) << c.name << ": " << part << "\n" << text;
    }
}

// A refused hand must return false and also leave the output empty, as half a hand in the text
// would be read as a real one.
TEST(BossConverter, HandsThatCannotBeConvertedAreSkipped)
{
    // Shared by all cases, so a refused hand is followed by others on the same feeder.
    BossHandHistoryFeeder feeder;
    // The players case removes the UNKNOWN seat as well as the three real ones. The other two cut
    // the text at the first <SHOWDOWN or <RESULT; the last closes the showdown again, so that the
    // missing results are its sole defect.
    struct
    {
        const char* name;
        std::string hand;
    } cases[] = {
        {"no players", replaced(replaced(replaced(replaced(kHand, "<PLAYER NAME=\"Ann\" SEAT=\"1\" AMOUNT=\"10.00\"></PLAYER>\n", ""),
            "<PLAYER NAME=\"Bob\" SEAT=\"2\" AMOUNT=\"8.00\"></PLAYER>\n", ""),
            "<PLAYER NAME=\"UNKNOWN\" SEAT=\"3\" AMOUNT=\"0.00\"></PLAYER>\n", ""),
            "<PLAYER NAME=\"Cy\" SEAT=\"4\" AMOUNT=\"12.00\"></PLAYER>\n", "")},
        {"no showdown", kHand.substr(0, kHand.find("<SHOWDOWN"))},
        {"no results", kHand.substr(0, kHand.find("<RESULT")) + "</SHOWDOWN>"},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_FALSE(feeder.convertHand(c.hand, out)) << c.name;
        EXPECT_EQ(out, "") << c.name;
    }
}

// An action of a kind the converter does not know that carries money would
// be left out of the text, and every player charged wrong: the hand is
// refused with the type as the file writes it. One without money is passed
// over as before.
TEST(BossConverter, AnActionOfAnUnknownKindWithMoneyRefusesTheHand)
{
    BossHandHistoryFeeder feeder;
    std::string out, why;
    // The type holds a real control byte, 0x16, and the reason must show it as the four characters
    // \x16, so that it stays readable in a message. The action carries Bob's 0.05, which is the
    // money that makes the hand fail.
    EXPECT_FALSE(feeder.convertHand(replaced(kHand, "TYPE=\"HAND_BLINDS\" PLAYER=\"Bob\"",
                                             "TYPE=\"HAND_BL\x16NDS\" PLAYER=\"Bob\""),
                                    out, &why));
    EXPECT_EQ(out, "");
    EXPECT_EQ(why, "Action of a kind the converter does not know (TYPE \"HAND_BL\\x16NDS\") in XML for hand #1001");
    // A VALUE of 0.00 counts as no money, so the added action is passed over and the text equals
    // kText without a trace of it.
    EXPECT_TRUE(feeder.convertHand(
        replaced(kHand, "<ACTION TYPE=\"ACTION_FOLD\" PLAYER=\"Bob\">",
                 "<ACTION TYPE=\"HAND_SITOUT\" PLAYER=\"Bob\" VALUE=\"0.00\"></ACTION>\n<ACTION TYPE=\"ACTION_FOLD\" "
                 "PLAYER=\"Bob\">"),
        out, &why));
    EXPECT_EQ(out, kText);
}

// A seat, a card or an amount that does not read whole as its number
// refuses the hand with the element named (leading zeros read as the
// number); so does a player element with an attribute against its name. The
// client writes its amounts as plain decimals ("1000.50"): a thousands or
// decimal comma, a currency sign, a blank or a suffix cannot be placed.
TEST(BossConverter, ANumberThatDoesNotReadWholeRefusesTheHandNamingItsElement)
{
    // Seats 0 and 11 and card 52 lie just outside what is accepted, and 2147483648 is one more
    // than a 32-bit int holds. "0." and ".20" show that an amount needs digits on both sides of
    // its point. The euro sign is a literal of its own, because a hex escape would take the digits
    // after it as part of the number.
    const struct
    {
        // Being the first of its kind matters because replaced changes the first match: POT="0.62"
        // meets the showdown, as the board's POT is 0.65.
        const char* from;      // the value as written in the hand, first of its kind
        const char* attribute; // its attribute
        // Written with \x22 for each quote, the form in which the reason quotes an element.
        const char* open;      // the start of its element
        std::vector<std::string> crooked;
        // Null for the amounts, which skips the second half of the loop. "02" and "025" must give
        // the very text of seat 2 and card 25.
        const char* same; // a form that reads as written
    } cases[] = {
        {"2", "SEAT", "<PLAYER NAME=\\x22Bob\\x22", {"99", "0", "11", "-1", "2147483648", "", " 2", "+2", "0x2"}, "02"},
        {"25", "LINK", "<CARD LINK=", {"99", "52", "-1", "2147483648", "", " 25", "+25", "0x19"}, "025"},
        {"0.20", "VALUE", "<ACTION TYPE=\\x22ACTION_CALL",
         {"-0.20", "", " 0.20", "+0.20", "0x3", "0.20 ", "1,000.50", "1000,50", "$1000.50", "\xE2\x82\xAC" "1000.50",
          "1 000.50", "1.5K", "0.", ".20"},
         nullptr},
        {"8.00", "AMOUNT", "<PLAYER NAME=\\x22Bob\\x22", {"-8", "", "8.00 ", "+8", "1,008.00", "$8.00", "8,00"},
         nullptr},
        {"0.62", "WIN", "<RESULT PLAYER=\\x22Ann", {"-0.62", "", "0.62x", "1,000.62", "0,62"}, nullptr},
        {"0.62", "POT", "<SHOWDOWN NAME=", {"1,000.50", "1000,50", "\xE2\x82\xAC" "0.62"}, nullptr},
        {"0.03", "RAKE", "<SHOWDOWN NAME=", {"-0.03", " 0.03", "0,03", "$0.03"}, nullptr},
    };
    for (const auto& c : cases) {
        // Attribute and value together, so that a bare "2" cannot match inside another number.
        const std::string written = std::string(c.attribute) + "=\"" + c.from + "\"";
        for (const std::string& value : c.crooked) {
            // A new feeder for each value, so that no refusal depends on the one before.
            BossHandHistoryFeeder feeder;
            std::string out, why;
            EXPECT_FALSE(feeder.convertHand(replaced(kHand, written, std::string(c.attribute) + "=\"" + value + "\""),
                                            out, &why))
                << c.attribute << "=" << value;
            EXPECT_EQ(out, "") << c.attribute << "=" << value;
            // The attribute's value appears here as it is in the file, while the quotes of the
            // element after it are escaped.
            const std::string named = "Hand #1001 holds a number that does not read whole (" +
                                      std::string(c.attribute) + "=\"" + value + "\") in \"" + c.open;
            // Compares the start only, since the rest of the quoted element differs from case to
            // case.
            EXPECT_EQ(why.substr(0, named.size()), named) << why;
        }
        if (c.same) {
            BossHandHistoryFeeder feeder;
            std::string out;
            EXPECT_TRUE(feeder.convertHand(replaced(kHand, written, std::string(c.attribute) + "=\"" + c.same + "\""),
                                           out));
            EXPECT_EQ(out, kText) << c.same;
        }
    }
    BossHandHistoryFeeder feeder;
    std::string out, why;
    // Without the blank the tag reads PLAYERNAME. Were it passed over as an unknown element, Bob
    // would drop out of the seats while his actions stayed in the hand.
    EXPECT_FALSE(feeder.convertHand(replaced(kHand, "<PLAYER NAME=\"Bob\"", "<PLAYERNAME=\"Bob\""), out, &why));
    EXPECT_EQ(why, "Hand #1001 holds an attribute written against its element's name in "
                   "\"<PLAYERNAME=\\x22Bob\\x22 SEAT=\\x222\\x22 AMOUNT=\\x228.00\\x22>\"");
}

// A post, call, bet, raise or all-in moves the amount of its own VALUE: one
// without it (were it on a card inside the action) refuses the hand, naming
// the action. A fold or check needs none.
TEST(BossConverter, AnActionThatMovesMoneyWithoutItsOwnAmountRefusesTheHand)
{
    // Must match the call in kHand exactly, as it is the text that gets replaced.
    const std::string call = "<ACTION TYPE=\"ACTION_CALL\" PLAYER=\"Cy\" VALUE=\"0.20\"></ACTION>";
    // A missing VALUE is reported like an empty one, as VALUE="".
    const std::string named =
        "Hand #1001 holds a number that does not read whole (VALUE=\"\") in \"<ACTION TYPE=\\x22ACTION_CALL";
    // In the second form the amount stands on a card inside the action. A search through the whole
    // action would find 0.20 there and take it for the call.
    for (const std::string& crooked :
         {std::string("<ACTION TYPE=\"ACTION_CALL\" PLAYER=\"Cy\"></ACTION>"),
          std::string("<ACTION TYPE=\"ACTION_CALL\" PLAYER=\"Cy\"><CARD LINK=\"b\" VALUE=\"0.20\"></CARD></ACTION>")}) {
        BossHandHistoryFeeder feeder;
        std::string out, why;
        EXPECT_FALSE(feeder.convertHand(replaced(kHand, call, crooked), out, &why)) << crooked;
        EXPECT_EQ(out, "");
        EXPECT_EQ(why.substr(0, named.size()), named) << why;
    }
    BossHandHistoryFeeder feeder;
    std::string out;
    // The reverse case: the 9 on the card must neither refuse the fold nor show up in the text,
    // which stays equal to kText.
    EXPECT_TRUE(feeder.convertHand(replaced(kHand, "<ACTION TYPE=\"ACTION_FOLD\" PLAYER=\"Bob\"></ACTION>",
                                            "<ACTION TYPE=\"ACTION_FOLD\" PLAYER=\"Bob\"><CARD LINK=\"b\" "
                                            "VALUE=\"9\"></CARD></ACTION>"),
                                   out));
    EXPECT_EQ(out, kText);
}

// An action of a kind the converter does not know in place of a player's
// only play (his fold) would leave him out of the hand: it is refused with
// the type. After his other play it is passed over.
TEST(BossConverter, AnActionOfAnUnknownKindThatIsAPlayersOnlyPlayRefusesTheHand)
{
    BossHandHistoryFeeder feeder;
    std::string out, why;
    // With the small blind gone, the fold is Bob's only play; being dealt cards does not count as
    // one.
    const std::string twoBobFolds =
        replaced(kHand, "<ACTION TYPE=\"HAND_BLINDS\" PLAYER=\"Bob\" KIND=\"HAND_SB\" VALUE=\"0.05\"></ACTION>\n", "");
    // Shows that the hand converts without the blind, so the refusal that follows is due to the
    // changed type alone.
    EXPECT_TRUE(feeder.convertHand(twoBobFolds, out, &why)) << why;
    // Emptied after the hand that was converted, so that the check for an empty text speaks for
    // the refused hand.
    out.clear();
    // The type has a zero in place of the letter O, and the action carries no VALUE, so it is not
    // money that refuses this hand.
    EXPECT_FALSE(feeder.convertHand(replaced(twoBobFolds, "TYPE=\"ACTION_FOLD\" PLAYER=\"Bob\"",
                                             "TYPE=\"ACTION_F0LD\" PLAYER=\"Bob\""),
                                    out, &why));
    EXPECT_EQ(out, "");
    EXPECT_EQ(why, "Action of a kind the converter does not know (TYPE \"ACTION_F0LD\") in XML for hand #1001");
    // Bob posted his small blind: the fold's loss leaves him in the hand.
    EXPECT_TRUE(feeder.convertHand(replaced(kHand, "TYPE=\"ACTION_FOLD\" PLAYER=\"Bob\"",
                                            "TYPE=\"ACTION_F0LD\" PLAYER=\"Bob\""),
                                   out, &why));
}

// The date line is the hand's start in the machine's local time.
TEST(BossConverter, DateIsWrittenInLocalTime)
{
    // Zones with different offsets: 1280219334 is 08:28:54 UTC, so 10:28:54 in Berlin in summer;
    // 1357510457 is 22:14:17 UTC, so 23:14:17 in Berlin in winter and 17:14:17 in New York.
    struct Zone
    {
        const char* tz;
        const char* date;
        const char* expected;
    } zones[] = {
        {"Europe/Berlin", "1280219334", "10:28:54 - 2010/07/27"}, // summer, UTC+2
        {"Europe/Berlin", "1357510457", "23:14:17 - 2013/01/06"}, // winter, UTC+1
        {"America/New_York", "1357510457", "17:14:17 - 2013/01/06"},
    };
    const char* saved = std::getenv("TZ");
    // Copied at once, because the pointer from getenv may no longer hold after setenv.
    const std::string before = saved ? saved : "";
    for (const Zone& z : zones) {
        setenv("TZ", z.tz, 1);
        // The C library takes over a changed TZ for local times through this call; setting the
        // variable alone may leave the old zone in use.
        tzset();
        const std::string text = convert(replaced(kHand, "1280219334", z.date));
        EXPECT_NE(text.find(std::string("No Limit Hold'em - ") + z.expected + "\r\n"), std::string::npos)
            << z.tz << "\n" << text;
    }
    // The zone belongs to the whole process, so it has to be put back for the tests that follow.
    // Where none was set, UTC is, the zone in which the time in kText holds.
    setenv("TZ", before.empty() ? "UTC" : before.c_str(), 1);
    tzset();
}

namespace {

// The feeder's buffer after loadFile: the text form of the hands read.
class PeekFeeder : public BossHandHistoryFeeder
{
public:
    PeekFeeder() { moveProcessed(false); }
    // Reaches the base class's m_buffer, which is why the tests use a derived class, and returns a
    // copy that later reads do not change.
    std::string buffer() const { return m_buffer.utf8_string(); }
};

// Gives a hand its own number and leaves all else alone. It looks for ID="1001", so it works on
// kHand or a variant that still has that number, not on a hand numbered before.
std::string numbered(const std::string& hand, int number)
{
    return replaced(hand, "ID=\"1001\"", "ID=\"" + std::to_string(number) + "\"");
}

// Mostly used with "BossMedia Game #", which each converted hand has once in its header, so the
// count is the number of hands.
int count(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

} // namespace

TEST(BossConverterFile, InputModeFromNameOrFirstBytes)
{
    vltest::TempDir dir;
    // kHand stops after its showdown; a finished hand in a session file needs the closing tag
    // added here.
    const std::string xml = kHand + "</HISTORY>";
    // The extension counts in capitals too and settles an empty file, which has no bytes to judge
    // by. Under a .txt name the content decides: an XML declaration or a bare <HISTORY element
    // means XML, a text header means text.
    struct
    {
        const char* file;
        std::string content;
        int mode;
    } cases[] = {
        {"session1.XML", xml, BossHandHistoryFeeder::INPUT_XML},
        {"declared.txt", "<?xml version=\"1.0\"?>\n<ROOT>\n" + xml, BossHandHistoryFeeder::INPUT_XML},
        {"undeclared.txt", xml, BossHandHistoryFeeder::INPUT_XML},
        {"hands.txt", "BossMedia Game #1: Table T - $1/$2 - No Limit Hold'em - 10:00:00 - 2012/01/01\n",
         BossHandHistoryFeeder::INPUT_TEXT},
        {"empty.xml", "", BossHandHistoryFeeder::INPUT_XML},
    };
    for (const auto& c : cases) {
        vltest::writeFile(dir.file(c.file), c.content);
        PeekFeeder feeder;
        wxString err;
        ASSERT_TRUE(feeder.loadFile(wxString::FromUTF8(dir.file(c.file)), true, err)) << c.file << err;
        EXPECT_EQ(feeder.inputMode(), c.mode) << c.file;
        // Each file holds one hand except the empty one, which must load without error and give
        // none.
        EXPECT_EQ(count(feeder.buffer(), "BossMedia Game #"), c.content.empty() ? 0 : 1) << c.file;
    }
}

TEST(BossConverterFile, FollowsASessionCutInsideAHand)
{
    vltest::TempDir dir;
    const std::string path = dir.file("session9.xml");
    const std::string third = numbered(kHand, 3) + "</HISTORY>";
    // Ten characters into the tag, so the file ends after "<ACTION TY", in the middle of an
    // attribute's name.
    const size_t cut = third.find("<ACTION TYPE=\"ACTION_CALL\"") + 10;
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ROOT>\n" + numbered(kHand, 1) +
                             "</HISTORY>\n" + numbered(kHand, 2) + "</HISTORY>\n";
    vltest::writeFile(path, head + third.substr(0, cut));

    PeekFeeder feeder;
    wxString err;
    // Loaded as not finished, so the half-written third hand is held back and the first two are
    // converted.
    ASSERT_TRUE(feeder.loadFile(wxString::FromUTF8(path), false, err)) << err;
    const std::string first = feeder.buffer();
    EXPECT_EQ(count(first, "BossMedia Game #"), 2);
    EXPECT_NE(first.find("BossMedia Game #2:"), std::string::npos);
    EXPECT_EQ(feeder.readMore(), "") << "nothing new is complete";

    // Taken after the idle readMore, so that the difference covers the next read alone. That is 1
    // byte for the line end after the second hand, the whole third hand, and 8 bytes for the line
    // end and </ROOT>.
    const long long readBefore = feeder.sessionBytesRead();
    // Writes the file anew with the same beginning, which stands for the client adding to it. The
    // bytes already taken up must stay the same, as the feeder goes on from where it stopped.
    vltest::writeFile(path, head + third + "\n</ROOT>");
    const std::string rest = feeder.readMore().utf8_string();
    // The third hand is converted whole, once its end is written.
    EXPECT_EQ(rest, convert(numbered(kHand, 3)));
    // Only what was not yet taken up is read again.
    EXPECT_EQ(feeder.sessionBytesRead() - readBefore, static_cast<long long>(1 + third.size() + 8));
    EXPECT_EQ(feeder.readMore(), "");
}

TEST(BossConverterFile, BadHandsAreLoggedAndTheNextOnesConverted)
{
    vltest::TempDir dir;
    const std::string path = dir.file("session5.xml");
    const std::string second = numbered(kHand, 2), third = numbered(kHand, 3);
    // Cuts from the first player to the first action, which removes all four player elements and
    // leaves the rest of the hand whole.
    const std::string noPlayers = second.substr(0, second.find("<PLAYER")) + second.substr(second.find("<ACTION"));
    const std::string noResults = third.substr(0, third.find("<RESULT")) + "</SHOWDOWN>";
    // A hand the client never finished, followed by the next hand.
    const std::string cutShort = numbered(kHand, 4).substr(0, 300);
    // Hand 4 has no closing tag and stops inside its player list, so the start of hand 5 must end
    // it; otherwise hand 5 would be lost with it. The last element is closed but holds nothing
    // readable, and it must not make loadFile fail.
    vltest::writeFile(path, numbered(kHand, 1) + "</HISTORY>" + noPlayers + "</HISTORY>" + noResults + "</HISTORY>" +
                                cutShort + numbered(kHand, 5) + "</HISTORY><HISTORY garbage</HISTORY>");
    PeekFeeder feeder;
    wxString err;
    ASSERT_TRUE(feeder.loadFile(wxString::FromUTF8(path), true, err)) << err;
    const std::string text = feeder.buffer();
    // Hands 1 and 5 are the ones expected, on either side of the three that are dropped.
    EXPECT_EQ(count(text, "BossMedia Game #"), 2) << text;
    EXPECT_NE(text.find("BossMedia Game #1:"), std::string::npos);
    EXPECT_NE(text.find("BossMedia Game #5:"), std::string::npos);
}

TEST(BossConverterFile, TheUnclosedLastHandOfAFinishedFileIsConverted)
{
    vltest::TempDir dir;
    const std::string path = dir.file("session6.xml");
    // The client stopped writing after the last result.
    vltest::writeFile(path, numbered(kHand, 1) + "</HISTORY>\n" + numbered(kHand, 2) + "\n");
    // The same bytes are read both ways: in a finished file nothing more can come, so the unclosed
    // hand counts, while in a file still being written it has to wait, leaving one hand.
    for (bool finished : {true, false}) {
        PeekFeeder feeder;
        wxString err;
        ASSERT_TRUE(feeder.loadFile(wxString::FromUTF8(path), finished, err)) << err;
        EXPECT_EQ(count(feeder.buffer(), "BossMedia Game #"), finished ? 2 : 1) << finished;
    }
}

// A long session is converted and fed a step at a time: every line comes
// once, in order, as the hands convert one by one, and no hand but the last
// is taken for the file's last.
TEST(BossConverterFile, ALongSessionIsFedAsItsHandsConvert)
{
    vltest::TempDir dir;
    const std::string path = dir.file("session8.xml");
    // Meant to be far more than one step takes up. The read count at the end allows a quarter more
    // than the file's size, which leaves room for rereading around the steps but not for starting
    // over at each one.
    const int hands = 600;
    std::string bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ROOT>\n";
    std::string expected;
    for (int i = 1; i <= hands; ++i) {
        bytes += numbered(kHand, i) + "</HISTORY>\n";
        // The expected text comes from single conversions, so any difference is due to the reading
        // in steps.
        expected += convert(numbered(kHand, i));
    }
    // The client stopped writing after the last result.
    bytes += numbered(kHand, hands + 1) + "\n";
    // Keeps the line end that follows the unclosed hand in the file, so both conversions get the
    // same bytes.
    expected += convert(numbered(kHand, hands + 1) + "\n");
    vltest::writeFile(path, bytes);

    // Stands in for the site's parser: it collects the lines it is fed and notes at the end of
    // each hand whether the feeder calls it the last.
    class Lines : public HandHistory
    {
    public:
        explicit Lines(HandHistoryFeeder& feeder) : HandHistory("Lines", "Lines", 1), m_feeder(feeder) {}
        void nextLine(const wxString& given) override
        {
            wxString line = given;
            // Trimming on the right drops a carriage return, so the lines compare without their
            // line ends and an empty line is seen as empty.
            line.Trim(true);
            if (!line.empty()) {
                seen += line.utf8_string() + "\n";
                ended = false;
            } else if (!ended) {
                // A hand ends with two empty lines; the flag makes the first one count and the
                // second pass, so each hand adds one entry. The question is asked here because the
                // feeder's answer depends on how far it has got.
                ended = true;
                lastHand.push_back(m_feeder.atLastHand());
            }
        }
        std::string seen;
        std::vector<bool> lastHand;
        // Starts as true so that empty lines before the first hand add no entry.
        bool ended = true;

    private:
        // A reference, so the feeder must outlive the parser; the test declares it first for that
        // reason.
        HandHistoryFeeder& m_feeder;
    };
    BossHandHistoryFeeder feeder;
    feeder.moveProcessed(false);
    Lines parser(feeder);
    wxString err;
    ASSERT_TRUE(feeder.loadFile(wxString::FromUTF8(path), true, err)) << err;
    // One call handles one step, so the loop goes on until the file is complete or the feeder has
    // nothing to process for now.
    while (feeder.canProcessNow() && !feeder.isComplete())
        feeder.process(parser);

    std::string lines;
    // Splits the expected text at its line ends and skips the empty lines, as the parser does. The
    // step of 2 passes over "\r\n".
    for (size_t at = 0, end; (end = expected.find("\r\n", at)) != std::string::npos; at = end + 2)
        if (end > at)
            lines += expected.substr(at, end - at) + "\n";
    EXPECT_EQ(parser.seen, lines);
    // Asserted before the loop, which indexes the entries and would run past the end if hands were
    // missing. The loop covers the first 600 entries and leaves out the last hand's own.
    ASSERT_EQ(parser.lastHand.size(), static_cast<size_t>(hands + 1));
    for (int i = 0; i < hands; ++i)
        ASSERT_FALSE(parser.lastHand[i]) << "hand " << i + 1;
    // Each step is read about once.
    EXPECT_LT(feeder.sessionBytesRead(), static_cast<long long>(bytes.size()) * 5 / 4);
}
