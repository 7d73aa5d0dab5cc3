// The iPoker session converter: dates and amounts in their national forms,
// the lines written for small XML sessions, the tournament summary, and a
// session file followed while the client writes it.
#include "TestSupport.h"

#include "AppendWhenLengthTaken.h"

#include "../FullTilt/ParserEvents.h"
#include "Sites/iPoker/iPokerHandHistory.h"
#include "Sites/iPoker/iPokerHandHistoryFeeder.h"

#include "HandModel/HandHistory.h"

#include <wx/filename.h>

#include <regex>
#include <string>
#include <vector>

namespace {

// The euro sign as its three UTF-8 bytes, so the tests do not depend on the encoding of this
// source; expected texts are compared as UTF-8 too.
const std::string kEuro = "\xE2\x82\xAC";

// Opens the session element and leaves it open: the caller appends games and, when the test needs
// it, the closing tag. A session the client is still writing is therefore built by plain
// concatenation.
std::string head(const std::string& general, const std::string& code = "4711")
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<session sessioncode=\"" + code + "\">\n<general>\n" +
           general + "\n</general>\n";
}

// The head of a cash session. The defaults are chosen to show in the output: of the table name
// "Rome, 2" the converted text keeps "Rome", and the nickname makes the player "Hero" the one
// whose cards are dealt face up.
std::string cashHead(const std::string& gameType = "Holdem NL $0.01/$0.02", const std::string& table = "Rome, 2",
                     const std::string& currency = "<tablecurrency>USD</tablecurrency>")
{
    // The session starts at 21:05:09, one second before the default date of a game, so an expected
    // line shows which of the two dates was used.
    return head("<mode>real</mode><gametype>" + gameType + "</gametype><tablename>" + table + "</tablename>" +
                currency + "<startdate>2014-07-31 21:05:09</startdate><nickname>Hero</nickname>");
}

// One player element. The amounts are text, passed through as given, so a test can write any
// currency form or a crooked value. What is passed as extra lands inside the element and has to
// start with a blank, as in " rebuy=\"0\"".
std::string player(const std::string& seat, const std::string& name, const std::string& chips, const std::string& win,
                   const std::string& bet, const std::string& extra = "")
{
    // Seat 2 is the dealer in games built here; with seats 1 and 2 this puts the mark on Villain,
    // who posts the small blind, as heads-up play has it.
    return "<player seat=\"" + seat + "\" name=\"" + name + "\" chips=\"" + chips + "\" dealer=\"" +
           (seat == "2" ? "1" : "0") + "\" win=\"" + win + "\" bet=\"" + bet + "\"" + extra + "/>";
}

// One action element. The expected lines below show how the types are written: 0 is Fold, 1 Post
// SB, 2 Post BB, 3 Call, 4 Check, 5 Bet, 7 Allin and 23 Raise (NF). The number gives the order of
// play, which may differ from the order in the document.
std::string action(int no, const std::string& who, int type, const std::string& sum)
{
    return "<action no=\"" + std::to_string(no) + "\" player=\"" + who + "\" type=\"" + std::to_string(type) +
           "\" sum=\"" + sum + "\"/>";
}

// A player's pocket cards; "X X" stands for cards that are not shown, and such a player gets no
// "Dealt to" line.
std::string cards(const std::string& who, const std::string& shown)
{
    return "<cards type=\"Pocket\" player=\"" + who + "\">" + shown + "</cards>";
}

// Round 0 holds the posts, round 1 the pocket cards with the betting before the flop, round 2 the
// flop. The converter reads the same action type differently by round: a post in round 1 or a call
// in round 0 is refused when it moves money.
std::string roundOf(int no, const std::string& body)
{
    return "<round no=\"" + std::to_string(no) + "\">" + body + "</round>\n";
}

// One whole game, closed, with a line break after it. The rounds may be empty where a test looks
// at the header or the seats alone; the players' win and bet values then still give the pot.
std::string game(const std::string& code, const std::string& players, const std::string& rounds,
                 const std::string& date = "2014-07-31 21:05:10")
{
    return "<game gamecode=\"" + code + "\"><general><startdate>" + date + "</startdate><players>" + players +
           "</players></general>\n" + rounds + "</game>\n";
}

// Villain posts the small blind and folds to Hero's big blind.
std::string blindsWalk(const std::string& code = "100", const std::string& sb = "$0.01", const std::string& bb = "$0.02",
                       const std::string& win = "$0.03")
{
    // The bets repeat the two posts, and the default win is their sum: 0.01 + 0.02 = 0.03, so the
    // pot is 0.03 and the rake 0. A test that passes other blinds and checks the pot has to pass
    // the matching win as well, as the pound case does with 0.05, 0.10 and 0.15.
    return game(code,
                player("1", "Hero", "$1", win, bb) + player("2", "Villain", "$2", "$0", sb),
                roundOf(0, action(1, "Villain", 1, sb) + action(2, "Hero", 2, bb)) +
                    roundOf(1, cards("Hero", "HA S10") + cards("Villain", "X X") + action(3, "Villain", 0, "$0")));
}

// Converts with a feeder of its own, so nothing taken in one call is remembered in the next. Tests
// that need several reads or the messages about skipped games hold their own feeder instead.
std::string convert(const std::string& xml, bool realMoney = true)
{
    iPokerHandHistoryFeeder feeder;
    feeder.setRealMoney(realMoney);
    // The date passed here stands for the day of the file: a game with a time but no day gets 31
    // July 2014 from it. The last argument says that the file is finished, so an unclosed last
    // game is not waited for.
    return feeder.convertText(xml, wxDateTime(31, wxDateTime::Jul, 2014, 12, 0, 0), true);
}

// Splits at line breaks and keeps empty lines. Text after the last break is dropped: "a\n\nb"
// gives "a" and an empty line, but no "b".
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    size_t at = 0;
    // The loop's last expression searches from the position that the body has just moved past the
    // break; without that step it would find the same break for ever.
    for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', at)) {
        out.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

// Compares whole lines, so blanks at the end count. The expected line "Hero: " is met by an action
// written without a kind, and not by "Hero: Check".
bool hasLine(const std::string& text, const std::string& line)
{
    for (const std::string& l : lines(text))
        if (l == line)
            return true;
    return false;
}

} // namespace

// Covers two date repairs. The first takes the game's code too, because for dates without the
// "(UK): " mark the code decides whether the day or the month comes first; the second works from
// the date alone.
TEST(iPokerNormalisation, Dates)
{
    struct
    {
        // With the mark in front, 31/07/2014 is read day first. A date with no time keeps the
        // blank that would precede it ("2014-07-31 "), and a form that is not recognised comes
        // back with no more than the mark removed.
        const char* date;
        // Empty where the mark settles the order. The two neighbouring codes pin the border:
        // 07/08/2015 is 8 July for 1501102520 and 7 August for 1501102521. The code 5000000000
        // exceeds 4294967295, so a 32-bit number could not hold it.
        const char* gameCode;
        const char* expected;
    } williamHill[] = {
        {"(UK): 31/07/2014 21:05:09", "", "2014-07-31 21:05:09"},
        {"07/31/2014 21:05:09", "1400000000", "2014-07-31 21:05:09"},
        // The order changes after game 1501102520; codes beyond 32 bits are later.
        {"07/08/2015 10:00:00", "1501102520", "2015-07-08 10:00:00"},
        {"07/08/2015 10:00:00", "1501102521", "2015-08-07 10:00:00"},
        {"07/08/2015 10:00:00", "5000000000", "2015-08-07 10:00:00"},
        {"(UK): 2014-07-31 21:05:09", "", "2014-07-31 21:05:09"},
        {"31/07/2014", "", "2014-07-31 "},
        {"(UK): 1/7/14", "", "1/7/14"},
        {"31.07/2014 x", "", "31.07/2014 x"},
    };
    for (const auto& c : williamHill)
        EXPECT_EQ(prvFixWilliamHillDate(c.date, c.gameCode).utf8_string(), c.expected) << c.date << " " << c.gameCode;

    // Here dots turn into colons wherever they stand, which suits 21.05.09 but also makes
    // 31:07:2014 out of 31.07.2014. Dates with slashes are turned round to year first, and a month
    // written as a name is left alone.
    struct
    {
        const char* date;
        const char* expected;
    } general[] = {
        {"2014-07-31 21.05.09", "2014-07-31 21:05:09"},
        {"31/07/2014 21.05.09", "2014-07-31 21:05:09"},
        {"2014-07-31 21:05:09", "2014-07-31 21:05:09"},
        {"31.07.2014", "31:07:2014"},
        {"22-Jan-2011 21:25:31", "22-Jan-2011 21:25:31"},
    };
    for (const auto& c : general)
        EXPECT_EQ(prvFixDate(c.date).utf8_string(), c.expected) << c.date;
}

// The meaning of a separator follows from its place. When both occur, the later one is the decimal
// mark: 1.234,56 and 1,234.56 are the same amount. A single one followed by three digits groups
// thousands (1.234 is 1234, 10.000 is 10000), otherwise it is decimal (0,5 is 0.5). Empty text and
// text without digits give 0, and -$3.00 gives 3.
TEST(iPokerNormalisation, Amounts)
{
    struct
    {
        // In the pound row the literal is split after the sign's bytes because a hex escape takes
        // in all hex digits that follow it; written together, the digit 1 would become part of the
        // escape.
        std::string text;
        double value;
    } cases[] = {
        {kEuro + "1.234,56", 1234.56}, {"$1,234.56", 1234.56}, {kEuro + "0,5", 0.5}, {"\xC2\xA3" "1.5", 1.5},
        {"1.234", 1234},               {"1,234", 1234},        {"$12", 12},         {"-$3.00", 3},
        {"", 0},                       {"1,50", 1.5},          {"1.000,00", 1000},  {"10.000", 10000},
        {"0.05", 0.05},                {"5", 5},               {"USD", 0},
    };
    // Compared with a tolerance, since values such as 0.05 have no exact binary form.
    for (const auto& c : cases)
        EXPECT_NEAR(prvConvertCurrencyToDollars(wxString::FromUTF8(c.text)), c.value, 1e-6) << c.text;
}

// Pins the complete text of the smallest game, blank line at the end included, where later tests
// pick out single lines. A change of order, spacing or wording in the converter shows up here
// first.
TEST(iPokerConverter, WritesTheLinesOfAGameInOrder)
{
    // In the expected text the date is the game's 21:05:10, not the session's 21:05:09. Villain's
    // hidden cards leave no trace, and Hero, who wins without a showdown, is written as mucking
    // his own cards.
    const std::string text = convert(cashHead() + blindsWalk() + "</session>\n");
    EXPECT_EQ(text, "GAME #100: Texas Hold'em  NL $0.01/$0.02 2014-07-31 21:05:10\n"
                    "Table Rome\n"
                    "Seat 1: Hero ($1.00 in chips)\n"
                    "Seat 2: Villain ($2.00 in chips) DEALER\n"
                    "Villain: Post SB $0.01\n"
                    "Hero: Post BB $0.02\n"
                    "*** HOLE CARDS ***\n"
                    "Dealt to Hero [HA S10]\n"
                    "Villain: Fold\n"
                    "*** SUMMARY ***\n"
                    "Total pot $0.03 Rake $0.00\n"
                    "Hero: Mucks [HA S10]\n"
                    "Hero: wins $0.03\n"
                    "\n");
}

// A table of sessions that differ in one value of the head, a game's date or a player's amounts.
// Each row names the lines in which that value must show.
TEST(iPokerConverter, SessionValues)
{
    // The pound sign as its two UTF-8 bytes, kept apart from the digits so that they are not drawn
    // into the hex escape.
    const std::string pound = "\xC2\xA3";
    struct
    {
        // Printed when a line is missing; the rows share one loop, so this text is what identifies
        // the failed one.
        const char* what;
        // The session without its closing tag, which the loop adds.
        std::string xml;
        // Lines that must occur somewhere in the text; their order is not checked. In the row of
        // the called raise Hero puts in 0.02 + 0.02 and Villain 0.04 in all, so the pot is 0.08,
        // equal to the win. Villain's written bet of 0.05 taken as it stands would make a pot of
        // 0.09 and a rake of 0.01.
        std::vector<std::string> expected;
    } cases[] = {
        {"pound from currency when tablecurrency is empty",
         cashHead("Holdem NL " + pound + "0.05/" + pound + "0.10", "Leeds", "<tablecurrency></tablecurrency><currency>GBP</currency>") +
             blindsWalk("1", pound + "0.05", pound + "0.10", pound + "0.15"),
         {"GAME #1: Texas Hold'em  NL " + pound + "0.05/" + pound + "0.10 2014-07-31 21:05:10",
          "Villain: Post SB " + pound + "0.05", "Total pot " + pound + "0.15 Rake " + pound + "0.00"}},
        {"any other currency is written with the dollar sign",
         cashHead("Holdem NL SEK1/SEK2", "Oslo", "<tablecurrency>SEK</tablecurrency>") + blindsWalk("2", "SEK1", "SEK2"),
         {"GAME #2: Texas Hold'em  NL $1/$2 2014-07-31 21:05:10", "Hero: Post BB $2.00"}},
        {"euro table with its 16-character code, limit from LP",
         cashHead("Omaha Hi-Lo LP " + kEuro + "1/" + kEuro + "2", "Cannes ABCDEFGHIJKLMNOP",
                  "<tablecurrency>EUR</tablecurrency>") + blindsWalk("3", kEuro + "1", kEuro + "2"),
         {"GAME #3: Omaha  Hi-Lo  PL " + kEuro + "1/" + kEuro + "2 2014-07-31 21:05:10", "Table Cannes",
          "Hero: Post BB " + kEuro + "2.00"}},
        {"euro cents keep their decimals",
         cashHead("Holdem NL " + kEuro + "0.02/" + kEuro + "0.04", "Nice", "<tablecurrency>EUR</tablecurrency>") +
             blindsWalk("4"),
         {"GAME #4: Texas Hold'em  NL " + kEuro + "0.02/" + kEuro + "0.04 2014-07-31 21:05:10"}},
        {"the stakes of a game type with an ante",
         cashHead("Holdem NL $0.05/$0.10 Ante $0.01") + blindsWalk("5"),
         {"GAME #5: Texas Hold'em  NL $0.05/$0.10 2014-07-31 21:05:10"}},
        {"flat limit game type", cashHead("LH 20/40 x2 Limit $10.00/$20.00") + blindsWalk("6"),
         {"GAME #6: Texas Hold'em L $10/$20 2014-07-31 21:05:10"}},
        {"an unknown game type is named", cashHead("PL $2/$4") + blindsWalk("7"),
         {"GAME #7: GAMETYPE: PL $2/$4$2/$4 2014-07-31 21:05:10"}},
        {"a time-only date takes the file's day", cashHead() + game("8", player("1", "Hero", "$1", "$0.03", "$0.02") +
                                                                    player("2", "Villain", "$2", "$0", "$0.01"),
                                                                "", "21:05:09"),
         {"GAME #8: Texas Hold'em  NL $0.01/$0.02 2014/07/31 21:05:09"}},
        {"a William Hill date of a later game, day first", cashHead() + game("1600000000", player("1", "Hero", "$1", "$0.03", "$0.02") +
                                                     player("2", "Villain", "$2", "$0", "$0.01"),
                                                 "", "(UK): 31/07/2014 21:05:09"),
         {"GAME #1600000000: Texas Hold'em  NL $0.01/$0.02 2014-07-31 21:05:09"}},
        {"no chips and no bet: one unit of chips",
         cashHead() + game("10", player("1", "Hero", "0", "$0.03", "0") + player("2", "Villain", "$2", "$0", "$0.01"), ""),
         {"Seat 1: Hero ($1.00 in chips)"}},
        // The small and the big blind posted at once: the dead part is in
        // the player's bet and in the pot, not rake.
        {"two big blinds, the second larger, make no rake",
         cashHead() + game("11",
                           player("1", "Hero", "$1", "$0.10", "$0.04") + player("2", "Villain", "$2", "$0", "$0.06"),
                           roundOf(0, action(1, "Hero", 2, "$0.04") + action(2, "Villain", 2, "$0.06"))),
         {"Villain: Post BB $0.06", "Total pot $0.10 Rake $0.00"}},
        // The small blind raises to 0.04 and is called; the client writes
        // his bet as 0.05 (the blind counted twice).
        {"a small blind's called raise makes no rake",
         cashHead() + game("14",
                           player("1", "Hero", "$1", "$0", "$0.04") + player("2", "Villain", "$2", "$0.08", "$0.05"),
                           roundOf(0, action(1, "Villain", 1, "$0.01") + action(2, "Hero", 2, "$0.02")) +
                               roundOf(1, action(3, "Villain", 23, "$0.04") + action(4, "Hero", 3, "$0.02"))),
         {"Villain: Raise (NF) $0.04", "Hero: Call $0.02", "Total pot $0.08 Rake $0.00"}},
        {"kinds without money: no post line, nothing after the name",
         cashHead() + game("12",
                           player("1", "Hero", "$1", "$0.03", "$0.02") + player("2", "Villain", "$2", "$0", "$0.01"),
                           roundOf(0, action(1, "Villain", 1, "$0.01") + action(2, "Hero", 8, "$0")) +
                               roundOf(1, action(3, "Villain", 4, "DP") + action(4, "Hero", 99, "$0") +
                                              action(5, "Hero", 4, "$0"))),
         {"Villain: Post SB $0.01", "*** HOLE CARDS ***", "Hero: ", "Hero: Check"}},
        {"a game without a winner says so",
         cashHead() + game("13", player("1", "Hero", "$1", "$0", "$0.02") + player("2", "Villain", "$2", "$0", "$0.01"),
                           ""),
         {"Error: No winner found in hand #13"}},
    };
    for (const auto& c : cases) {
        const std::string text = convert(c.xml + "</session>\n");
        // Checked with EXPECT rather than ASSERT, so one run reports all missing lines of all
        // rows.
        for (const std::string& line : c.expected)
            EXPECT_TRUE(hasLine(text, line)) << c.what << ": no line \"" << line << "\" in\n" << text;
    }
}

// An action the converter does not know for its round that moves money
// would be left out of the text, and the game stored out of balance: the
// game is refused with the action's type; the next game is converted.
TEST(iPokerConverter, AnActionOfAnUnknownKindWithMoneyRefusesItsGame)
{
    // Bets and win are the same for all rows and balance at 0.03. What differs is the rounds, so a
    // refusal comes from the action and not from the totals.
    const std::string players = player("1", "Hero", "$1", "$0.03", "$0.02") + player("2", "Villain", "$2", "$0", "$0.01");
    const struct
    {
        // In the rows the strange action moves money in the posts, in the play, in the wrong kind
        // of round, or in a later round; the last two give a type that is a control character and
        // no type at all.
        std::string rounds;
        // An unprintable character is expected as an escape: the byte 13 hex appears in the
        // message as the four characters \x13. A missing type appears as two quotes with nothing
        // between them.
        const char* type; // quoted, as the message names it
    } cases[] = {
        {roundOf(0, action(1, "Villain", 1, "$0.01") + action(2, "Hero", 99, "$0.02")), "\"99\""},
        {roundOf(0, action(1, "Villain", 1, "$0.01")) + roundOf(1, action(2, "Hero", 99, "$0.01")), "\"99\""},
        // A post in the play, a play in the posts.
        {roundOf(0, action(1, "Villain", 1, "$0.01")) + roundOf(1, action(2, "Hero", 2, "$0.02")), "\"2\""},
        {roundOf(0, action(1, "Villain", 3, "$0.01")), "\"3\""},
        {roundOf(0, action(1, "Villain", 1, "$0.01")) +
             roundOf(2, "<action no=\"2\" player=\"Hero\" type=\"\x13\" sum=\"$0.02\"/>"),
         "\"\\x13\""},
        {roundOf(0, action(1, "Villain", 1, "$0.01")) + roundOf(1, "<action no=\"2\" player=\"Hero\" sum=\"$0.02\"/>"),
         "\"\""},
    };
    for (const auto& c : cases) {
        // A feeder of its own instead of convert(), because the messages about skipped games are
        // asked of the feeder after the conversion.
        iPokerHandHistoryFeeder feeder;
        feeder.setRealMoney(true);
        // A sound game 13 follows the refused game 12, which shows that the refusal ends with the
        // game's own element.
        const std::string text = feeder.convertText(cashHead() + game("12", players, c.rounds) + blindsWalk("13") +
                                                        "</session>\n",
                                                    wxDateTime(31, wxDateTime::Jul, 2014, 12, 0, 0), true);
        // The colon belongs to the search text: it ends the number, so game 12 is not confused
        // with a longer number that starts the same way.
        EXPECT_EQ(text.find("GAME #12:"), std::string::npos) << c.rounds;
        EXPECT_NE(text.find("GAME #13:"), std::string::npos) << c.rounds;
        // Comparing the whole list also proves that game 13 added no message and that game 12 was
        // reported once.
        EXPECT_EQ(feeder.takeSkippedHands(),
                  std::vector<wxString>{wxString::FromUTF8("Game #12 holds an action of a kind the converter does "
                                                           "not know (type " + std::string(c.type) + ")")})
            << c.rounds;
    }
}

// A seat, a dealer mark, an action's number or an amount that does not read
// whole as its number refuses the game with the element named (leading
// zeros read as the number), as does a player element with an attribute
// against its name (he and his blind would be left out, the pot and rake
// written wrong); the next game is converted.
TEST(iPokerConverter, ANumberThatDoesNotReadWholeRefusesTheGameNamingItsElement)
{
    // Converts one version of game 12 followed by a sound game 13. The text is returned, and the
    // messages replace what the caller's list held from the run before.
    const auto run = [](const std::string& game12, std::vector<wxString>& said) {
        iPokerHandHistoryFeeder feeder;
        feeder.setRealMoney(true);
        const std::string text = feeder.convertText(cashHead() + game12 + blindsWalk("13") + "</session>\n",
                                                    wxDateTime(31, wxDateTime::Jul, 2014, 12, 0, 0), true);
        said = feeder.takeSkippedHands();
        return text;
    };
    // The sound form of game 12. Each check below changes a fresh copy of it in one place, so a
    // refusal can be traced to that one change.
    const std::string written = blindsWalk("12");
    std::vector<wxString> said;
    // The text of the unchanged game, used later to prove that a leading zero changes nothing. The
    // two ASSERTs end the test if this game is itself refused, since the comparisons would then
    // mean nothing.
    const std::string control = run(written, said);
    ASSERT_NE(control.find("GAME #12:"), std::string::npos);
    ASSERT_TRUE(said.empty());
    const struct
    {
        // Has to occur in the sound game: replace() throws when find() returns npos. The first
        // match decides whose value changes; seat, dealer, chips and win hit Hero's element, the
        // number and the sum hit his big blind.
        const char* from; // first of its kind in the game
        const char* name;
        // How the message goes on to quote the element. Quotes inside the quoted XML are written
        // as \x22. For the seat and the action number the text stops before the value, because
        // there the value is the one being changed.
        const char* open;
        // Values that must be refused: out of range for a seat or a dealer mark, signed, padded
        // with blanks, hexadecimal, or empty. 2147483648 is one more than a signed 32-bit number
        // can hold, so it tests that the value does not wrap round.
        std::vector<std::string> crooked;
        // A second way to write the same number, which must be accepted. The amounts have none
        // here and hold null.
        const char* same;
    } places[] = {
        {"seat=\"1\"", "seat", "<player seat=", {"99", "0", "11", "-1", "2147483648", "", " 1", "+1", "0x1"}, "01"},
        {"dealer=\"0\"", "dealer", "<player seat=\\x221\\x22", {"2", "-1", "", " 0", "+0"}, "00"},
        {"no=\"2\"", "no", "<action no=", {"-1", "2147483648", "", " 2", "+2", "0x2"}, "02"},
        {"chips=\"$1\"", "chips", "<player seat=\\x221\\x22", {"-1", "$-1", "", " $1", "+1", "$1 ", "0x1"}, nullptr},
        {"sum=\"$0.02\"", "sum", "<action no=\\x222\\x22", {"-0.02", "", " 0.02", "+0.02", "$0.02 "}, nullptr},
        {"win=\"$0.03\"", "win", "<player seat=\\x221\\x22", {"-$0.03", "", "$0.03x"}, nullptr},
    };
    for (const auto& p : places) {
        const std::string from = p.from;
        // The attribute up to its opening quote, used both to build the changed game and to form
        // the expected message.
        const std::string attribute = std::string(p.name) + "=\"";
        for (const std::string& value : p.crooked) {
            std::string game12 = written;
            // For the first place and value this turns seat="1" into seat="99". The old attribute
            // is replaced as a whole, so the new value may have any length, or none.
            game12.replace(game12.find(from), from.size(), attribute + value + "\"");
            const std::string text = run(game12, said);
            EXPECT_EQ(text.find("GAME #12:"), std::string::npos) << p.name << "=" << value;
            EXPECT_NE(text.find("GAME #13:"), std::string::npos) << p.name << "=" << value;
            // The start of the message only; it goes on with the rest of the element, which is why
            // the comparison below cuts it to this length.
            const std::string named = "Game #12 holds a number that does not read whole (" + attribute + value +
                                      "\") in \"" + p.open;
            // An ASSERT, because the next line reads the first message and must not run on an
            // empty list.
            ASSERT_EQ(said.size(), 1u) << p.name << "=" << value;
            EXPECT_EQ(said[0].utf8_string().substr(0, named.size()), named);
        }
        if (p.same) {
            std::string game12 = written;
            game12.replace(game12.find(from), from.size(), attribute + p.same + "\"");
            // The whole text is compared, not just the header, so 01 must give the same seat line,
            // dealer mark and order of actions as 1.
            EXPECT_EQ(run(game12, said), control) << p.same;
        }
    }
    std::string glued = written;
    // Sixteen is the length of <player seat="2", the part that is replaced. Losing the blank glues
    // the attribute to the element's name, for Villain alone; Hero's element stays sound.
    glued.replace(glued.find("<player seat=\"2\""), 16, "<playerseat=\"2\"");
    EXPECT_EQ(run(glued, said).find("GAME #12:"), std::string::npos);
    ASSERT_EQ(said.size(), 1u);
    // A reverse search limited to position 0 can match nowhere else, so a result of 0 means that
    // the message starts with this text.
    EXPECT_EQ(said[0].utf8_string().rfind("Game #12 holds an attribute written against its element's name in "
                                          "\"<playerseat=\\x222\\x22 name=\\x22Villain\\x22",
                                          0),
              0u)
        << said[0];
}

// An action of a kind the converter does not know in place of a player's
// only play (his fold) would leave him out of the game: it is refused with
// the type. Beside his other play it is passed over.
TEST(iPokerConverter, AnActionOfAnUnknownKindThatIsAPlayersOnlyPlayRefusesItsGame)
{
    // Cy puts in no money, so the blinds of 0.03 equal Hero's win with or without him. The totals
    // cannot reveal that he is missing; his lack of a readable play has to.
    const std::string players = player("1", "Hero", "$1", "$0.03", "$0.02") +
                                player("2", "Villain", "$2", "$0", "$0.01") + player("3", "Cy", "$3", "$0", "$0");
    // Puts Cy's plays between the posts, numbered 1 and 2, and Villain's fold, numbered 5; numbers
    // 3 and 4 are free for him.
    const auto gameWith = [&](const std::string& cyPlays) {
        return game("12", players,
                    roundOf(0, action(1, "Villain", 1, "$0.01") + action(2, "Hero", 2, "$0.02")) +
                        roundOf(1, cyPlays + action(5, "Villain", 0, "$0")));
    };
    const struct
    {
        // Nothing, a single unknown play, a fold written "+0", or an unknown play followed by a
        // real fold. "+0" is not read as 0, so it counts as unknown and the message quotes it as
        // written.
        std::string cyPlays;
        const char* refused; // "" when converted
    } cases[] = {
        {action(3, "Cy", 0, "$0"), ""},
        {action(3, "Cy", 99, "$0"), "Game #12 holds an action of a kind the converter does not know (type \"99\")"},
        {"<action no=\"3\" player=\"Cy\" type=\"+0\" sum=\"$0\"/>",
         "Game #12 holds an action of a kind the converter does not know (type \"+0\")"},
        {action(3, "Cy", 99, "$0") + action(4, "Cy", 0, "$0"), ""},
    };
    for (const auto& c : cases) {
        iPokerHandHistoryFeeder feeder;
        feeder.setRealMoney(true);
        const std::string text = feeder.convertText(cashHead() + gameWith(c.cyPlays) + "</session>\n",
                                                    wxDateTime(31, wxDateTime::Jul, 2014, 12, 0, 0), true);
        // Tests the first character: an empty string marks a row whose game is converted.
        if (*c.refused) {
            EXPECT_EQ(text.find("GAME #12:"), std::string::npos) << c.cyPlays;
            EXPECT_EQ(feeder.takeSkippedHands(), std::vector<wxString>{wxString::FromUTF8(c.refused)}) << c.cyPlays;
        } else {
            // The fold must be written, not just the game: the line proves that Cy was kept
            // although the action before it was passed over.
            EXPECT_TRUE(hasLine(text, "Cy: Fold")) << c.cyPlays << "\n" << text;
            EXPECT_TRUE(feeder.takeSkippedHands().empty()) << c.cyPlays;
        }
    }
}

// A stud game (its bring-in an action of a kind the converter has no line
// for) is refused by the reader as a game it does not support, as it was
// before the converter refused actions of kinds it does not know.
TEST(iPokerConverter, AStudGameIsRefusedAsAGameNotSupported)
{
    // This test goes on past the converter: the text it writes is fed to the reader, which is the
    // part that has to refuse the game.
    iPokerHandHistoryFeeder feeder;
    feeder.setRealMoney(true);
    const std::string text = feeder.convertText(
        cashHead("7 Card Stud L $0.02/$0.04") +
            game("12", player("1", "Hero", "$1", "$0.03", "$0.02") + player("2", "Villain", "$2", "$0", "$0.01"),
                 roundOf(0, action(1, "Villain", 15, "$0.01") + action(2, "Hero", 15, "$0.01")) +
                     roundOf(1, action(3, "Villain", 16, "$0.01") + action(4, "Hero", 0, "$0"))) +
            "</session>\n",
        wxDateTime(31, wxDateTime::Jul, 2014, 12, 0, 0), true);
    // The actions here move money and have types without a line, which in a hold'em game would
    // make the converter refuse it. An empty list shows that it let this game through, so the user
    // gets the reader's message and not one about action types.
    EXPECT_TRUE(feeder.takeSkippedHands().empty());
    iPokerHandHistory parser;
    // Attached before the text is fed, so that it is there when the reader reports.
    ParserEvents events(parser);
    feedText(parser, wxString::FromUTF8(text));
    // Takes errors and warnings together: a single entry then shows that the refusal brings no
    // further complaints after it.
    const std::vector<std::string> said = events.take({"Error(", "Warning("});
    ASSERT_EQ(said.size(), 1u) << text;
    EXPECT_EQ(said[0].rfind("Error(Unknown gametype. Please Contact Support. (GAME #12: GAMETYPE: 7 Card Stud", 0), 0u)
        << said[0];
}

// Covers how a game's own content shapes its lines: when a raise counts as all-in, the order of
// the actions, who mucks or shows, and when a game is dropped.
TEST(iPokerConverter, GameShapes)
{
    // Both players put in their whole stack of 1.00, and Hero wins the 2.00, so the pot balances.
    // The rows that use it differ in their rounds.
    const std::string twoPlayers = player("1", "Hero", "$1", "$2.00", "$1") + player("2", "Villain", "$1", "$0", "$1");
    struct
    {
        const char* what;
        std::string game;
        // In the first row Hero raises 1.00 out of a stack of 1.00 and does nothing afterwards, so
        // the raise is written as all-in. In the second he raises 0.50 and bets in the next round,
        // so the raise stays plain.
        std::vector<std::string> expected;
        // Lines that must not occur. They are compared whole, so they have to be kept in step with
        // the converter's wording, or the check would no longer test anything.
        std::vector<std::string> absent;
    } cases[] = {
        {"a raise of the whole stack with no later action is all-in",
         game("1", twoPlayers,
              roundOf(1, action(1, "Hero", 23, "$1") + action(2, "Villain", 3, "$1")) + roundOf(2, "<cards type=\"Flop\" player=\"\">H2 C3 D4</cards>")),
         {"Hero: Raise (NF) Allin $1.00", "Villain: Call $1.00", "*** FLOP *** [H2 C3 D4]"},
         {}},
        {"with a later action of the same player it is a raise",
         game("2", twoPlayers,
              roundOf(1, action(1, "Hero", 23, "$0.50") + action(2, "Villain", 3, "$0.50")) +
                  roundOf(2, action(3, "Hero", 5, "$0.50") + action(4, "Villain", 3, "$0.50"))),
         {"Hero: Raise (NF) $0.50", "Hero: Bet $0.50"},
         {}},
        {"actions in number order, not document order",
         game("3", twoPlayers, roundOf(1, action(2, "Villain", 3, "$1") + action(1, "Hero", 7, "$1"))),
         {"Hero: Allin $1.00"},
         {}},
        {"the hero folds: no muck line",
         game("4", player("1", "Hero", "$1", "$0", "$0.02") + player("2", "Villain", "$2", "$0.03", "$0.01"),
              roundOf(1, cards("Hero", "HA SK") + action(1, "Hero", 0, "$0"))),
         {"Dealt to Hero [HA SK]", "Villain: wins $0.03"},
         {"Hero: Mucks [HA SK]"}},
        {"a showdown keeps the shown cards",
         game("5", twoPlayers,
              roundOf(1, cards("Hero", "HA SK") + cards("Villain", "D2 C7") + action(1, "Hero", 3, "$1") +
                           action(2, "Villain", 4, "$0"))),
         {"Villain: Shows [D2 C7]", "Hero: Shows [HA SK]", "Hero: wins $2.00"},
         {}},
        {"one named player only: the game is dropped",
         game("6", player("1", "Hero", "$1", "$0", "$0") + player("2", "", "$1", "$0", "$0"), ""),
         {},
         {"GAME #6: Texas Hold'em  NL $0.01/$0.02 2014-07-31 21:05:10"}},
    };
    for (const auto& c : cases) {
        const std::string text = convert(cashHead() + c.game + "</session>\n");
        for (const std::string& line : c.expected)
            EXPECT_TRUE(hasLine(text, line)) << c.what << ": no line \"" << line << "\" in\n" << text;
        for (const std::string& line : c.absent)
            EXPECT_FALSE(hasLine(text, line)) << c.what << ": line \"" << line << "\" in\n" << text;
    }
}

// The converter adds the returned part to the written win, so that pot and win agree and no rake
// appears.
TEST(iPokerConverter, AnUncalledBetPaidBackApartCountsInTheWin)
{
    // Newer clients pay an uncalled bet back apart: it is in the bet, not in
    // the win.
    const struct
    {
        const char* what;
        std::string players;
        std::string rounds;
        // In the first row the big blind of 5.00 is met by 2.50. The contested pot is 2 x 2.50 =
        // 5.00, which is the written win, and the returned 2.50 brings it to 7.50.
        const char* win;
        // In the second row Villain's 15.00 meets Hero's 5.00: the written win is 2 x 5.00 =
        // 10.00, the returned part 15.00 - 5.00 = 10.00, together 20.00. The written bet of 17.50
        // is 15.00 plus the small blind of 2.50 and must not enter the pot as it stands.
        const char* total;
    } cases[] = {
        {"the big blind's uncalled half",
         player("1", "Hero", "$600", "$0", "$2.50") + player("2", "Villain", "$500", "$5.00", "$5.00"),
         roundOf(0, action(1, "Hero", 1, "$2.50") + action(2, "Villain", 2, "$5.00")) +
             roundOf(1, action(3, "Hero", 0, "$0")),
         "Villain: wins $7.50", "Total pot $7.50 Rake $0.00"},
        // The small blind raises to 15.00 and the big blind folds: the client
        // writes the raiser's bet as 17.50 (its blind counted twice).
        {"a small blind's raise to 15.00 that nobody calls",
         player("1", "Hero", "$600", "$0", "$5.00") + player("2", "Villain", "$500", "$10.00", "$17.50"),
         roundOf(0, action(1, "Villain", 1, "$2.50") + action(2, "Hero", 2, "$5.00")) +
             roundOf(1, action(3, "Villain", 23, "$15.00") + action(4, "Hero", 0, "$0")),
         "Villain: wins $20.00", "Total pot $20.00 Rake $0.00"},
    };
    for (const auto& c : cases) {
        // Uses head() directly, because the element that announces the separate payment belongs
        // among the session's general values, where cashHead() has no place for it.
        const std::string xml =
            head("<uncalled_bet_enabled>true</uncalled_bet_enabled><mode>real</mode><gametype>Omaha PL $2.50/$5.00"
                 "</gametype><tablename>Alpamayo, 1</tablename><currency>USD</currency><nickname>Hero</nickname>") +
            game("1", c.players, c.rounds) + "</session>\n";
        const std::string text = convert(xml);
        EXPECT_TRUE(hasLine(text, c.win)) << c.what << "\n" << text;
        EXPECT_TRUE(hasLine(text, c.total)) << c.what << "\n" << text;
    }
}

// The head still says mode "real" here; what counts for the mark is the value set on the feeder.
TEST(iPokerConverter, PlayMoneyTablesAreMarked)
{
    const std::string fun = convert(cashHead() + blindsWalk("1") + blindsWalk("2") + "</session>\n", false);
    // Adds one for each line that matches, since a true comparison counts as 1. Two games must
    // give two marked lines, so the mark is not limited to the first game of a session.
    size_t marked = 0;
    for (const std::string& line : lines(fun))
        marked += line == "Table (Fun) Rome";
    EXPECT_EQ(marked, 2u) << fun;
    // A name that already carries the mark, in whatever case, is left as it is and gets no second
    // one.
    const std::string already = convert(cashHead("Holdem NL $0.01/$0.02", "(FUN) Rome") + blindsWalk() + "</session>\n", false);
    EXPECT_TRUE(hasLine(already, "Table (FUN) Rome")) << already;
}

// The reader needs a name for the table, so one is formed. Its digits are not fixed, and the test
// checks just their number; the line breaks in the pattern make it match a whole line.
TEST(iPokerConverter, AnEmptyTableNameIsMadeUp)
{
    const std::string text = convert(cashHead("Holdem NL $0.01/$0.02", "") + blindsWalk() + "</session>\n");
    EXPECT_TRUE(std::regex_search(text, std::regex("\nTable iPoker Table [0-9]{14}\n"))) << text;
}

// The number of players in the first game is written into the table's name and kept for later
// games. If it followed the players still seated, one tournament would appear under two table
// names.
TEST(iPokerConverter, DoubleUpTablesCarryThePlayerCountOfTheirFirstGame)
{
    // Six players with 1500 each, then three with 3000 each: the 9000 chips in play stay the same
    // while half the players are out.
    std::string six, three;
    for (int seat = 1; seat <= 6; ++seat)
        six += player(std::to_string(seat), "P" + std::to_string(seat), "1500", seat == 1 ? "60" : "0", "10");
    for (int seat = 1; seat <= 3; ++seat)
        three += player(std::to_string(seat), "P" + std::to_string(seat), "3000", seat == 1 ? "30" : "0", "10");
    const std::string xml =
        head("<mode>real</mode><gametype>Holdem NL</gametype><tablename>Double Up, 123</tablename><currency>USD"
             "</currency><nickname>P1</nickname><tournamentname>Double Up</tournamentname><buyin>$1+$0.10</buyin>",
             "999") +
        game("1", six, "") + game("2", three, "") + "</session>\n";
    const std::string text = convert(xml);
    // Both table lines must carry {*6}, the one of the game with three players included. The mark
    // is placed before the first comma of the name, and the session code follows at the end.
    size_t marked = 0;
    for (const std::string& line : lines(text))
        marked += line == "Table Double Up {*6}, 123, 999 (Tournament: Double Up Buy-In: $1+$0.10)";
    EXPECT_EQ(marked, 2u) << text;
}

namespace {

// The head of a tournament session. Buy-in, total, place and win go into extra, because those are
// the values the tests vary; the code is a parameter because a code of 0 counts as none.
std::string tournamentHead(const std::string& extra, const std::string& code = "4711",
                           const std::string& gameType = "Holdem NL")
{
    return head("<mode>real</mode><gametype>" + gameType +
                    "</gametype><tablename>Sit'n'Go 8, 123</tablename><startdate>2014-07-31 21:05:09</startdate>"
                    "<currency>USD</currency><nickname>Hero</nickname><tournamentname>Sit'n'Go 8</tournamentname>" +
                    extra,
                code);
}

// Heads-up blinds of 10 and 20 and a fold, with amounts in chips and no currency sign. The bets
// add up to 30, the same as Hero's win. What is passed as extra goes to both players.
std::string tournamentGame(const std::string& code = "1", const std::string& extra = "")
{
    return game(code,
                player("1", "Hero", "1500", "30", "20", extra) + player("2", "Villain", "1500", "0", "10", extra),
                roundOf(0, action(1, "Villain", 1, "10") + action(2, "Hero", 2, "20")) +
                    roundOf(1, action(3, "Villain", 0, "0")));
}

// The lines of the summary block at the start of a converted text.
std::vector<std::string> summary(const std::string& text)
{
    // Collects up to the first game header, so a check on the result cannot be satisfied by a line
    // of a game. A cash session has no such block and gives an empty list.
    std::vector<std::string> out;
    for (const std::string& line : lines(text)) {
        if (line.rfind("GAME #", 0) == 0)
            break;
        out.push_back(line);
    }
    return out;
}

} // namespace

// Pins the whole summary and the lines in which a tournament game differs from a cash game.
TEST(iPokerConverter, TournamentHeaderAndSummary)
{
    const std::string text = convert(tournamentHead("<buyin>$10+$1</buyin><totalbuyin> $33 </totalbuyin><place>2</place>"
                                                    "<win>$20</win>") +
                                     tournamentGame() + "</session>\n");
    // One entry costs 10 + 1 = 11, and 33 in total makes three entries, the first of which is not
    // a rebuy: 2. The blanks around the total are passed over. Both times are the session's
    // 21:05:09, not the game's 21:05:10.
    EXPECT_EQ(summary(text), (std::vector<std::string>{"iPoker Tournament Summary", "Tournament #: 4711",
                                                       "Started: 2014/07/31 21:05:09", "Finished: 2014/07/31 21:05:09",
                                                       "Buyin: $10.00", "Fee: $1.00", "Tourney Type: No Limit", "",
                                                       "Place: 2, Player: Hero, Won: $20, Rebuys: 2,", ""}));
    // The word Tournament stands where a cash game has its stakes.
    EXPECT_TRUE(hasLine(text, "GAME #1: Texas Hold'em  NL  Tournament 2014-07-31 21:05:10")) << text;
    // The session code follows the table's name and the buy-in follows in its written form, so the
    // line identifies the tournament even apart from the summary.
    EXPECT_TRUE(hasLine(text, "Table Sit'n'Go 8, 123, 4711 (Tournament: Sit'n'Go 8 Buy-In: $10+$1)")) << text;
    // Chips are written like money, with a dollar sign, a thousands separator and two decimals.
    EXPECT_TRUE(hasLine(text, "Seat 1: Hero ($1,500.00 in chips)")) << text;
    EXPECT_TRUE(hasLine(text, "Total pot $30.00 Rake $0.00")) << text;
}

// Covers the odd forms of buy-in, fee and total. A buy-in in points has no money value and is
// written as 0, and with no price per entry the rebuys are 0 and not the result of a division.
TEST(iPokerConverter, TournamentSummaryValues)
{
    struct
    {
        const char* what;
        // Goes into the session's head. In the row of a fee in parts all that follows the first
        // amount is fee: 0.07 + 0.26 = 0.33. In the Italian row buy-in and fee come from the
        // total's text, 0.40 + 0.10, and not from the plain buy-in of 0,50.
        std::string extra;
        std::string gameType;
        // Goes into both player elements. When they have rebuy attributes, the summary line ends
        // before the count, although the total of 33 would make 2 rebuys.
        std::string playerExtra;
        std::vector<std::string> expected;
    } cases[] = {
        {"a buy-in without fee", "<buyin>$5</buyin>", "Holdem NL", "", {"Buyin: $5.00", "Fee: $0.00"}},
        {"points", "<buyin>pt 100+pt 10</buyin>", "Holdem NL", "", {"Buyin: $0.00", "Fee: $0.00"}},
        {"points written Pts", "<buyin>Pts 11.00+Pts 0.00</buyin><totalbuyin>$0.55</totalbuyin>", "Holdem NL", "",
         {"Buyin: $0.00", "Fee: $0.00", "Place: , Player: Hero, Won: , Rebuys: 0,"}},
        {"a fee in parts", "<buyin>$0.67+$0.07+$0.26</buyin>", "Holdem NL", "", {"Buyin: $0.67", "Fee: $0.33"}},
        {"pot limit is Limit", "<buyin>$1+$0.10</buyin>", "Holdem PL", "", {"Tourney Type: Limit"}},
        {"Omaha in any case", "<buyin>$1+$0.10</buyin><x>OMAHA</x>", "Holdem NL", "", {"Game: Omaha"}},
        {"rebuy attributes: no rebuy count", "<buyin>$10+$1</buyin><totalbuyin>$33</totalbuyin><place>3</place>",
         "Holdem NL", " rebuy=\"0\" addon=\"0\"", {"Place: 3, Player: Hero, Won: ,"}},
        {"a free buy-in with a fee prices no rebuy", "<buyin>$0+$1</buyin><totalbuyin>$5</totalbuyin>", "Holdem NL",
         "", {"Place: , Player: Hero, Won: , Rebuys: 0,"}},
        {"Italian skin", "<buyin>" + kEuro + "0,50</buyin><totalbuyin>Iscriviti[ " + kEuro + "0,40 + " + kEuro +
                             "0,10 N2EFE10CC57E3ATN ] <br/></totalbuyin><win>" + kEuro + "0,80</win><place>1</place>",
         "Holdem NL", "", {"Buyin: $0.40", "Fee: $0.10", "Place: 1, Player: Hero, Won: $0.80, Rebuys: 0,"}},
    };
    for (const auto& c : cases) {
        const std::string text = convert(tournamentHead(c.extra, "4711", c.gameType) + tournamentGame("1", c.playerExtra) +
                                         "</session>\n");
        const std::vector<std::string> block = summary(text);
        // Searches the summary block, not the whole text, since a line in a game would not do.
        for (const std::string& line : c.expected)
            EXPECT_NE(std::find(block.begin(), block.end(), line), block.end())
                << c.what << ": no line \"" << line << "\" in\n" << text;
    }
}

TEST(iPokerConverter, TournamentCodes)
{
    // A negative session code is read as unsigned.
    const std::string negative = convert(tournamentHead("<buyin>" + kEuro + "10</buyin>", "-5") + tournamentGame() +
                                         "</session>\n");
    // The code -5 in 32 bits without a sign is 4294967296 - 5 = 4294967291. A buy-in without a fee
    // is written with a fee of 0 in the same currency.
    EXPECT_TRUE(hasLine(negative, "Table Sit'n'Go 8, 123, 4294967291 (Tournament: Sit'n'Go 8 Buy-In: " + kEuro +
                                      "10+" + kEuro + "0)"))
        << negative;
    // No code: one made from the session's start, the same in every read
    // and in every import of the file.
    iPokerHandHistoryFeeder feeder;
    // The one feeder serves both reads below: what it remembers from the first decides what the
    // second writes.
    feeder.setRealMoney(true);
    // No closing tag, so that another game can be appended as the client would do it. The code 0
    // counts as no code.
    std::string xml = tournamentHead("<buyin>$1+$0.10</buyin>", "0") + tournamentGame("1");
    const std::string first = feeder.convertText(xml, wxDateTime::Now());
    xml += tournamentGame("2");
    // The second read brings a game the first did not have, and the code must not change with it.
    // Otherwise the games of one tournament would be split over two numbers.
    const std::string second = feeder.convertText(xml, wxDateTime::Now());
    // The third text comes from a new feeder, which stands for importing the same file again. The
    // code is the start of the session with its separators left out: 2014-07-31 21:05:09 becomes
    // 20140731210509.
    for (const std::string& text : {first, second, convert(xml)}) {
        EXPECT_TRUE(hasLine(text, "Tournament #: 20140731210509")) << text;
        EXPECT_TRUE(hasLine(text, "Table Sit'n'Go 8, 123, 20140731210509 (Tournament: Sit'n'Go 8 Buy-In: $1+$0.10)"))
            << text;
    }
    // The second read wrote only the new game, after the summary.
    EXPECT_FALSE(hasLine(second, "GAME #1: Texas Hold'em  NL  Tournament 2014-07-31 21:05:10")) << second;
    EXPECT_TRUE(hasLine(second, "GAME #2: Texas Hold'em  NL  Tournament 2014-07-31 21:05:10")) << second;
}

// Follows one feeder through the states of a file that grows. It keeps its place between calls, so
// the order of the checks matters: each builds on what the ones before have taken.
TEST(iPokerConverter, ReadsOfAGrowingSession)
{
    iPokerHandHistoryFeeder feeder;
    feeder.setRealMoney(true);
    const wxDateTime now = wxDateTime::Now();
    // The numbers of the converted games. Six is the length of "GAME #": in "GAME #12: ..." the
    // colon stands at 8, so 8 - 6 = 2 characters are taken.
    auto games = [](const std::string& text) {
        std::vector<std::string> out;
        for (const std::string& line : lines(text))
            if (line.rfind("GAME #", 0) == 0)
                out.push_back(line.substr(6, line.find(':') - 6));
        return out;
    };
    using V = std::vector<std::string>;
    // A head without a game: nothing.
    EXPECT_EQ(feeder.convertText(cashHead(), now), "");
    // Two games and short closing tags; a third game written over the tags.
    std::string xml = cashHead() + blindsWalk("1") + blindsWalk("2");
    // The closing tag is passed with the text but not kept in it, so the third game later starts
    // where the tag stood. The feeder must therefore not count the tag as taken, or it would miss
    // the start of that game.
    EXPECT_EQ(games(feeder.convertText(xml + "</session>", now)), (V{"1", "2"}));
    // The same text again brings nothing, as both games are already taken.
    EXPECT_EQ(games(feeder.convertText(xml + "</session>", now)), V{});
    // A game cut by the end of what the client wrote so far waits for its end.
    const std::string third = blindsWalk("3");
    // Half a game gives no lines and must not move the place of reading either; the next check
    // depends on the game's start still being ahead.
    EXPECT_EQ(games(feeder.convertText(xml + third.substr(0, third.size() / 2), now)), V{});
    xml += third;
    // The game comes once, whole, after its first half was already seen.
    EXPECT_EQ(games(feeder.convertText(xml + "</session>", now)), (V{"3"}));
    // A file now shorter than what was taken starts again.
    EXPECT_EQ(games(feeder.convertText(cashHead() + blindsWalk("9"), now)), (V{"9"}));
    // With a byte-order mark.
    iPokerHandHistoryFeeder marked;
    marked.setRealMoney(true);
    // The mark is three bytes before the declaration, and must neither hide the first game nor
    // count as text of the session.
    EXPECT_EQ(games(marked.convertText("\xEF\xBB\xBF" + cashHead() + blindsWalk("1"), now)), (V{"1"}));
    // Several documents: every read converts every game again.
    iPokerHandHistoryFeeder several;
    several.setRealMoney(true);
    const std::string two = cashHead() + blindsWalk("1") + "</session>\n" + cashHead() + blindsWalk("2") + "</session>\n";
    EXPECT_EQ(games(several.convertText(two, now)), (V{"1", "2"}));
    EXPECT_EQ(games(several.convertText(two, now)), (V{"1", "2"}));
    // A blank line before the declaration is no document of its own.
    iPokerHandHistoryFeeder blank;
    blank.setRealMoney(true);
    EXPECT_EQ(games(blank.convertText("\n" + cashHead() + blindsWalk("1"), now)), (V{"1"}));
    // The second read is the real check: were the blank line counted as a document, the text would
    // hold several, and game 1 would be converted again.
    EXPECT_EQ(games(blank.convertText("\n" + cashHead() + blindsWalk("1"), now)), V{});
}

// The last game of a file the client still writes waits for its end. In a
// finished file, a last game that lacks only its closing tags (files saved
// from a session) is whole and converted; one that ends inside its rounds
// was cut off (some of its players and bets may be missing): it is
// reported, not converted.
TEST(iPokerConverter, TheUnclosedLastGameOfAFinishedFile)
{
    // Eight characters are the closing tag of the game and its line break, so the cut leaves all
    // rounds whole. The session's own closing tag is missing too.
    const std::string second = blindsWalk("2");
    const std::string unclosed = cashHead() + blindsWalk("1") + second.substr(0, second.size() - 8);
    const char* const header = "GAME #2: Texas Hold'em  NL $0.01/$0.02 2014-07-31 21:05:10";
    iPokerHandHistoryFeeder growing;
    growing.setRealMoney(true);
    // The last argument is what differs from the next check. While the file may still grow, the
    // game is neither converted nor reported, because its end can still come.
    EXPECT_FALSE(hasLine(growing.convertText(unclosed, wxDateTime::Now(), false), header));
    EXPECT_TRUE(growing.takeSkippedHands().empty());
    iPokerHandHistoryFeeder whole;
    whole.setRealMoney(true);
    // The same text as a finished file: nothing more will come, and since the rounds are complete
    // the game is converted without a message.
    EXPECT_TRUE(hasLine(whole.convertText(unclosed, wxDateTime::Now(), true), header));
    EXPECT_TRUE(whole.takeSkippedHands().empty());

    // Thirty characters reach back into Villain's fold: the text ends right after the opening
    // quote of its type, before the 0. The fold is not readable, and nothing tells what would have
    // followed.
    const std::string cut = cashHead() + blindsWalk("1") + second.substr(0, second.size() - 30);
    iPokerHandHistoryFeeder finished;
    finished.setRealMoney(true);
    const std::string text = finished.convertText(cut, wxDateTime::Now(), true);
    // Game 1 precedes the cut and is converted; the message is about the last game alone.
    EXPECT_NE(text.find("GAME #1: "), std::string::npos) << text;
    EXPECT_FALSE(hasLine(text, header));
    EXPECT_EQ(finished.takeSkippedHands(), std::vector<wxString>{"The file ends inside the XML of game #2"});
}

// The kind of input and the money come from the name or, failing that, from the first bytes of the
// file.
TEST(iPokerConverterFile, InputModeAndMoneyFromNameOrFirstBytes)
{
    vltest::TempDir dir;
    struct
    {
        // The first row's extension in capitals is enough, whatever the content. The .txt files
        // are told apart by what they start with.
        const char* name;
        // The third row stops in the middle of the head: the mode is found although the elements
        // around it are not closed.
        std::string bytes;
        int mode;
        // Real money is the result unless the head says "fun"; a file that says nothing about it
        // counts as real.
        bool real;
    } cases[] = {
        {"a.XML", "anything", iPokerHandHistoryFeeder::INPUT_XML, true},
        {"b.txt", cashHead(), iPokerHandHistoryFeeder::INPUT_XML, true},
        {"c.txt", "<session sessioncode=\"1\"><general><mode>fun</mode>", iPokerHandHistoryFeeder::INPUT_XML, false},
        {"d.txt", "GAME #1: Texas Hold'em  NL $0.01/$0.02 2014-07-31 21:05:10\n", iPokerHandHistoryFeeder::INPUT_TEXT,
         true},
    };
    for (const auto& c : cases) {
        const std::string path = dir.file(c.name);
        vltest::writeFile(path, c.bytes);
        iPokerHandHistoryFeeder feeder;
        wxString error;
        ASSERT_TRUE(feeder.loadFile(wxString::FromUTF8(path), true, error)) << c.name;
        EXPECT_EQ(feeder.inputMode(), c.mode) << c.name;
        EXPECT_EQ(feeder.realMoney(), c.real) << c.name;
    }
    iPokerHandHistoryFeeder missing;
    wxString error;
    // The file was not written. Loading has to return false and fill in the message, which is
    // checked by its beginning because the path differs from run to run.
    EXPECT_FALSE(missing.loadFile(wxString::FromUTF8(dir.file("none.xml")), true, error));
    EXPECT_TRUE(error.StartsWith("Unable to open file: ")) << error;
}

TEST(iPokerConverterFile, AGameOfTheFileDateIsDatedByTheFile)
{
    vltest::TempDir dir;
    const std::string path = dir.file("session.xml");
    vltest::writeFile(path, cashHead() + game("1", player("1", "Hero", "$1", "$0.03", "$0.02") +
                                                       player("2", "Villain", "$2", "$0", "$0.01"),
                                                "", "21:05:09") +
                                "</session>\n");
    // The game has a time but no day, so the day must come from the file's own date. Without
    // setting it, the file would carry the day of the test run and the expected date would not
    // match.
    const wxDateTime modified(31, wxDateTime::Jul, 2014, 10, 0, 0);
    // Set before loading, so that the feeder sees it. Null leaves the access and creation times
    // alone.
    ASSERT_TRUE(wxFileName(wxString::FromUTF8(path)).SetTimes(nullptr, &modified, nullptr));
    iPokerHandHistoryFeeder feeder;
    wxString error;
    ASSERT_TRUE(feeder.loadFile(wxString::FromUTF8(path), true, error));
    // The lines the feeder hands out: the converted text.
    class Lines : public HandHistory
    {
    public:
        Lines() : HandHistory("Lines", "Lines", 1) {}
        // Keeps the lines as they are handed on, without interpreting them as a hand.
        void nextLine(const wxString& line) override { seen.push_back(line.utf8_string()); }
        std::vector<std::string> seen;
    } parser;
    // One call handles a part of the file, so the feeder is called until it reports the end.
    while (!feeder.isComplete())
        feeder.process(parser);
    // Ends the test before the first element of an empty list is read.
    ASSERT_FALSE(parser.seen.empty());
    EXPECT_EQ(parser.seen[0], "GAME #1: Texas Hold'em  NL $0.01/$0.02 2014/07/31 21:05:09");
}

// A long session is converted and fed a part at a time: every line comes
// once, in order, as one conversion of the whole file gives it, and no hand
// but the last is taken for the file's last.
// The session's text saved as UTF-16LE with its byte-order mark.
std::string asUtf16le(const std::string& utf8)
{
    const wxString text = wxString::FromUTF8(utf8);
    // The length in bytes is needed because UTF-16 text is full of zero bytes: the letter G is 47
    // 00. A string built from the bare pointer would stop at the first of them.
    size_t length = 0;
    const wxCharBuffer units = wxMBConvUTF16LE().cWC2MB(text.wc_str(), text.length(), &length);
    // The length 2 is given for the mark as well, so that its two bytes are taken as they are.
    return std::string("\xFF\xFE", 2) + std::string(units.data(), length);
}

// As written by the client, and as re-saved in UTF-16 by an editor: read
// on from where each read stopped, through the text of the session.
TEST(iPokerConverterFile, ALongSessionIsFedAsOneConversionGivesIt)
{
    for (const bool utf16 : {false, true}) {
        // Adds the encoding to a failure message; the checks are the same in both passes.
        SCOPED_TRACE(utf16 ? "UTF-16LE" : "UTF-8");
        vltest::TempDir dir;
        const std::string path = dir.file("session.xml");
        std::string bytes = cashHead();
        // Game numbers run on, so a lost, doubled or displaced game shows in the comparison. Games
        // 7, 14, 21 and so on have a win of 0.04 instead of 0.03, so the blocks are not all alike.
        for (int i = 1; i <= 3000; ++i)
            bytes += blindsWalk(std::to_string(i), "$0.01", "$0.02", i % 7 == 0 ? "$0.04" : "$0.03");
        // A last game the client never closed is cut off: it is reported, not
        // converted.
        bytes += blindsWalk("3001").substr(0, 300);
        vltest::writeFile(path, utf16 ? asUtf16le(bytes) : bytes);

        // The reference: the whole text converted at once. It is given the UTF-8 text in both
        // passes, so the UTF-16 file must lead to the same lines.
        iPokerHandHistoryFeeder whole;
        whole.setRealMoney(true);
        std::vector<std::string> expected;
        // Blank lines are left out here and in what is fed, so the comparison rests on the lines
        // with content.
        for (const std::string& line : lines(whole.convertText(bytes, wxDateTime::Now(), true)))
            if (!line.empty())
                expected.push_back(line);

        class Lines : public HandHistory
        {
        public:
            // Keeps a reference to the feeder it is fed by, which therefore has to be declared
            // before it and outlive it.
            explicit Lines(HandHistoryFeeder& feeder) : HandHistory("Lines", "Lines", 1), m_feeder(feeder) {}
            void nextLine(const wxString& line) override
            {
                // A blank line ends a hand. Blank lines that follow one another count once, so
                // lastHand gets one entry for each hand: the feeder's answer at the moment that
                // hand ended.
                if (!line.empty())
                    seen.push_back(line.utf8_string());
                else if (!seen.empty() && seen.back() != "")
                    seen.push_back(""), lastHand.push_back(m_feeder.atLastHand());
            }
            std::vector<std::string> seen;
            std::vector<bool> lastHand;

        private:
            HandHistoryFeeder& m_feeder;
        };
        iPokerHandHistoryFeeder feeder;
        feeder.moveProcessed(false);
        Lines parser(feeder);
        wxString error;
        ASSERT_TRUE(feeder.loadFile(wxString::FromUTF8(path), true, error));
        while (feeder.canProcessNow() && !feeder.isComplete())
            feeder.process(parser);

        std::vector<std::string> fed;
        for (const std::string& line : parser.seen)
            if (!line.empty())
                fed.push_back(line);
        // A lost or doubled line ends the test here by the count, before the long lists are
        // compared.
        ASSERT_EQ(fed.size(), expected.size());
        EXPECT_EQ(fed, expected);
        // One entry for each of the 3000 closed games; the cut game hands on no hand.
        ASSERT_EQ(parser.lastHand.size(), 3000u);
        // The 300 characters kept of game 3001 end inside the small blind's post, so it lacks
        // actions and not just closing tags.
        EXPECT_EQ(feeder.takeSkippedHands(), std::vector<wxString>{"The file ends inside the XML of game #3001"});
        // Stops before the last entry, which is the one allowed to be true. Written as i + 1 <
        // size because size - 1 would wrap round on an empty list.
        for (size_t i = 0; i + 1 < parser.lastHand.size(); ++i)
            ASSERT_FALSE(parser.lastHand[i]) << "hand " << i + 1;
        // The first read takes the whole file (its documents are counted), the
        // later ones only what was not yet converted.
        EXPECT_LT(feeder.sessionBytesRead(), 3 * static_cast<long long>(bytes.size()));
    }
}

namespace {

// Takes the game numbers of the text the feeder hands on.
class GameHeaders : public HandHistory
{
public:
    GameHeaders() : HandHistory("Headers", "Headers", 1) {}
    void nextLine(const wxString& line) override
    {
        // Lines other than game headers are passed over. From "GAME #12: Texas ..." the first six
        // characters are dropped and the text before the colon is kept: "12".
        if (line.StartsWith("GAME #"))
            seen.push_back(line.Mid(6).BeforeFirst(':').utf8_string());
    }
    std::vector<std::string> seen;
};

} // namespace

// Follows a file on disk as a client writes it, with one feeder and one parser from start to end,
// so a game that is handed on twice would show in the list.
TEST(iPokerConverterFile, FollowsAGrowingSessionReadingOnlyWhatIsNew)
{
    vltest::TempDir dir;
    const std::string path = dir.file("session.xml");
    std::string bytes = cashHead();
    for (int i = 1; i <= 40; ++i)
        bytes += blindsWalk(std::to_string(i));
    // Written without the closing tag, so that whole games can be appended behind the last one.
    vltest::writeFile(path, bytes);

    GameHeaders parser;
    iPokerHandHistoryFeeder feeder;
    wxString error;
    ASSERT_TRUE(feeder.loadFile(wxString::FromUTF8(path), false, error));
    // Runs until the feeder has nothing to do for now. That is not the end of the file: after an
    // append the same loop finds work again.
    const auto drain = [&] {
        while (feeder.canProcessNow())
            feeder.process(parser);
    };
    drain();
    // Games appended one by one, the last written in two pieces.
    for (int i = 41; i <= 60; ++i) {
        const std::string next = blindsWalk(std::to_string(i));
        // Append mode leaves the bytes already written alone, and binary mode keeps line breaks as
        // one character, so the file's length matches the text counted in the test.
        FILE* f = std::fopen(path.c_str(), "ab");
        ASSERT_NE(f, nullptr);
        if (i == 60) {
            std::fwrite(next.data(), 1, next.size() / 2, f);
            // Without the flush the half game would stay in the C library's buffer, and the next
            // read would not meet a partly written game at all.
            std::fflush(f);
            // Must hand on nothing of game 60. A feeder that counted the half as read would miss
            // the game once the rest arrives.
            drain();
            // The second length is the size less the first half, so an odd size loses no byte: 533
            // is written as 266 and 267.
            std::fwrite(next.data() + next.size() / 2, 1, next.size() - next.size() / 2, f);
        } else {
            std::fwrite(next.data(), 1, next.size(), f);
        }
        // Closing writes out what is buffered, so it has to come before the drain that is to find
        // the game.
        std::fclose(f);
        // Keeps step with the file, as the limit on bytes read is measured against its final size.
        bytes += next;
        drain();
    }
    ASSERT_EQ(parser.seen.size(), 60u);
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(parser.seen[i], std::to_string(i + 1));
    // Each refill reads the head and the new games, not the whole file.
    EXPECT_LT(feeder.sessionBytesRead(), 3 * static_cast<long long>(bytes.size()));

    // A file rewritten with another head is read whole again.
    vltest::writeFile(path, cashHead("Holdem NL $0.05/$0.10", "Lyon") + blindsWalk("61") + blindsWalk("62"));
    // The new file is shorter and has another head. The place remembered from the old one does not
    // apply, and both of its games must come.
    drain();
    ASSERT_EQ(parser.seen.size(), 62u);
    EXPECT_EQ(parser.seen[61], "62");
}

TEST(iPokerConverterFile, AGameAppendedWhileTheFeederReadsComesAtTheNextRead)
{
    // The client appends the session's last game between the feeder taking
    // the file's length and reading up to it: that game is read next time,
    // not passed over as if read (no later write would bring it).
    vltest::TempDir dir;
    const std::string path = dir.file("session.xml");
    std::string bytes = cashHead();
    for (int i = 1; i <= 3; ++i)
        bytes += blindsWalk(std::to_string(i));
    vltest::writeFile(path, bytes);

    GameHeaders parser;
    iPokerHandHistoryFeeder feeder;
    wxString error;
    // Set up before loading, so that it is in place when the feeder takes the file's length; it
    // stays alive until the end of the test.
    const vltest::AppendWhenLengthTaken lastGame(path, blindsWalk("4"));
    ASSERT_TRUE(feeder.loadFile(wxString::FromUTF8(path), false, error));
    // The pass limit turns a feeder that never comes to rest into a failed test instead of one
    // that hangs.
    for (int pass = 0; pass < 100000 && feeder.canProcessNow(); ++pass)
        feeder.process(parser);
    // Makes sure that the append took place at the intended moment; without it a missing game 4
    // could have its cause in the set-up.
    ASSERT_TRUE(lastGame.appended());
    EXPECT_EQ(parser.seen, (std::vector<std::string>{"1", "2", "3", "4"}));
}

// Broken input must neither stop the sound games around it nor be offered again at the next read.
TEST(iPokerConverter, BadInputConvertsWhatItCanAndNothingTwice)
{
    const std::string good = blindsWalk("7");
    struct
    {
        const char* what;
        // In the last row game 5 never ends: a second start follows inside its player list. The
        // reading has to begin again at that start, or game 7 would be lost along with game 5.
        std::string xml;
        std::vector<std::string> games;
    } cases[] = {
        {"an empty file", "", {}},
        {"garbage", "\x01\x02 not xml at all <<<>>>", {}},
        {"a game without a head", good, {"7"}},
        {"a game without players, then a good one", cashHead() + "<game gamecode=\"6\"></game>\n" + good, {"7"}},
        {"a game cut by a second start, then a good one",
         cashHead() + "<game gamecode=\"5\"><general><players>" + good, {"7"}},
    };
    for (const auto& c : cases) {
        iPokerHandHistoryFeeder feeder;
        feeder.setRealMoney(true);
        const std::string first = feeder.convertText(c.xml, wxDateTime::Now());
        std::vector<std::string> games;
        for (const std::string& line : lines(first))
            if (line.rfind("GAME #", 0) == 0)
                games.push_back(line.substr(6, line.find(':') - 6));
        EXPECT_EQ(games, c.games) << c.what << "\n" << first;
        // The same feeder gets the same text again. An empty result shows that it has moved past
        // the broken parts as well as past the converted game.
        EXPECT_EQ(feeder.convertText(c.xml, wxDateTime::Now()), "") << c.what;
    }
}
