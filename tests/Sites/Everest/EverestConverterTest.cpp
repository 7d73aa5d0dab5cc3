// The Everest session converter: small XML samples to the lines of the text
// form, session values, tournament result lines, dropped hands and a session
// file followed while the client writes it.
#include "TestSupport.h"

#include "Sites/Everest/EverestHandHistoryFeeder.h"
#include "Sites/XmlSiteText.h"

#include <cstdlib>
#include <ctime>

namespace {

// Dates are written in local time: the tests run in UTC.
class EverestConverter : public ::testing::Test
{
protected:
    // Hand time 1237065303 is 2009/03/14 21:15:03 in UTC, the moment kOpening and the header cases
    // spell out. In another zone the expected clock time, and for some zones the date, would
    // differ.
    void SetUp() override
    {
        // The value is copied into a string before setenv runs, because setenv may invalidate the
        // pointer that getenv returned.
        const char* tz = std::getenv("TZ");
        m_savedTz = tz ? tz : "";
        setenv("TZ", "UTC", 1);
        // The C library keeps its own copy of the zone, so changing the variable is not enough:
        // tzset makes it read TZ again. TearDown needs the same call after it puts the old value
        // back.
        tzset();
    }
    void TearDown() override
    {
        // An empty saved value removes the variable instead of setting it, so a TZ that was absent
        // before the test is absent again after it.
        if (m_savedTz.empty())
            unsetenv("TZ");
        else
            setenv("TZ", m_savedTz.c_str(), 1);
        tzset();
    }

    // The converted text of a whole session.
    std::string convert(const std::string& data)
    {
        std::string out;
        // The count of bytes taken, which convertData returns, is ignored here;
        // SessionValuesAreKeptFromAReadWithoutHands checks it.
        feeder.convertData(data, true, out);
        return out;
    }

    // Googletest builds a new fixture for each test, so this feeder starts without session values
    // or dropped hands. Tests that call convert() can question it afterwards, for instance for
    // droppedHands(). Table tests that need a clean state for each case make a local feeder
    // instead.
    EverestHandHistoryFeeder feeder;
    std::string m_savedTz;
};

// The id is fixed with dots in it, and the expected texts show it as 123456, without them. Callers
// pass the attributes that decide game, limit and currency. The closing newline matters to the
// test that compares the bytes taken with the size of this text.
std::string session(const std::string& attributes)
{
    return "<SESSION time=\"1\" tableName=\"Lyon\" id=\"12.345.6\" " + attributes + "/>\n";
}

// Built during static initialization by calling session(), so it must stay in this file and below
// that function. Tests put it in front of their hands because the converter takes game, limit and
// currency from the SESSION element.
const std::string kRingNL = session("type=\"ring\" money=\"$\" game=\"hold-em\" gametype=\"no-limit\"");

// A hand of three players: A (position 0, the button and small blind), B
// (1, big blind) and C (2); blinds 5 and 10, A holds Ah Kd.
std::string hand(const std::string& body, const std::string& attributes = "blinds=\"$0.05/$0.10\"",
                 const std::string& blinds = "<BLIND position=\"0\" amount=\"5\" penalty=\"0\"/>\n"
                                             "<BLIND position=\"1\" amount=\"10\" penalty=\"0\"/>\n",
                 const std::string& holes =
                     "  <HOLE position=\"0\">Ah</HOLE><HOLE position=\"1\">--</HOLE><HOLE position=\"2\">--</HOLE>\n"
                     "  <HOLE position=\"0\">Kd</HOLE><HOLE position=\"1\">--</HOLE><HOLE position=\"2\">--</HOLE>\n")
{
    // Amounts in the elements are hundredths: balance 1000 becomes $10.00, and B's 100000000
    // becomes $1,000,000.00, which also exercises the thousands separators. Seats are written as
    // position plus one. Changing a name, balance, id or time here breaks kOpening and the tests
    // that search for these exact strings in order to replace them.
    return "<HAND time=\"1237065303\" id=\"4711\" index=\"1\" " + attributes +
           ">\n"
           "  <SEAT position=\"0\" name=\"A\" balance=\"1000\"/>\n"
           "  <SEAT position=\"1\" name=\"B\" balance=\"100000000\"/>\n"
           "  <SEAT position=\"2\" name=\"C\" balance=\"2500\"/>\n"
           "  <DEALER position=\"0\"/>\n" +
           blinds + holes + body + "</HAND>\n";
}

// The amount is what the player adds with this action, not his total for the round. After a small
// blind of 5, bet(0, 15) brings A to 20 and is expected as a call of $0.15. An amount of 0 is a
// check, or with allIn a disconnected player.
std::string bet(int position, int amount, bool allIn = false)
{
    return "<BET position=\"" + std::to_string(position) + "\" amount=\"" + std::to_string(amount) + "\"" +
           (allIn ? " allin=\"1\"" : "") + "/>\n";
}

std::string element(const std::string& name, int position, const std::string& rest = "")
{
    // The rest is appended directly after the closing quote of the position, so it has to begin
    // with a blank, as win() does. Without one the attributes would stand against each other, a
    // form that other tests write on purpose.
    return "<" + name + " position=\"" + std::to_string(position) + "\"" + rest + "/>\n";
}

std::string win(int position, int amount)
{
    return element("WIN", position, " amount=\"" + std::to_string(amount) + "\" pot=\"0\"");
}

// The expected start of the text for kRingNL followed by hand() with its default blinds and cards.
// It has to be kept in step with both. Only A gets a Dealt line, since the cards of B and C are
// given as "--".
const std::string kOpening = "EverestPoker Game #4711: Table Lyon - $0.05/$0.10 - No Limit Hold'em - 21:15:03 - "
                             "2009/03/14\n"
                             "Seat 1: A ($10.00)\n"
                             "Seat 2: B ($1,000,000.00)\n"
                             "Seat 3: C ($25.00)\n"
                             "A posts the small blind of $0.05\n"
                             "B posts the big blind of $0.10\n"
                             "The button is in seat #1\n"
                             "*** HOLE CARDS ***\n"
                             "Dealt to A [Ah Kd]\n";

std::string afterHoleCards(const std::string& text)
{
    // The number 19 below is the length of this search text with its newline. If the line is
    // missing, the whole text is returned, so a failed comparison shows everything that was
    // converted.
    const size_t at = text.find("Dealt to A [Ah Kd]\n");
    return at == std::string::npos ? text : text.substr(at + 19);
}

int count(const std::string& text, const std::string& part)
{
    int n = 0;
    // The search resumes one character after the last match, not after its end, so overlapping
    // matches would count too. The parts searched for here cannot overlap themselves.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST_F(EverestConverter, AHandWonOnTheFlopIsWrittenWholeInOrder)
{
    // Before the flop each player reaches 20: C bets 20, A adds 15 to his 5, B adds 10 to his 10,
    // which gives the 60 in SWEEP. On the flop B bets 50, C makes it 150, and B's further 150
    // brings him to 200, written as a raise to $2.00. C stopped at 150, so 50 goes back to B, the
    // amount in PUSH.
    const std::string body = bet(2, 20) + bet(0, 15) + bet(1, 10) + "<SWEEP rake=\"0\">60</SWEEP>\n" +
                             "<COMMUNITY>Ah, 10d, 3c</COMMUNITY>\n" + bet(0, 0) + bet(1, 50) + bet(2, 150) +
                             bet(1, 150) + element("FOLD", 0) + element("FOLD", 2) + element("PUSH", 1, " amount=\"50\"") +
                             element("XSHOW", 1) + win(1, 410);
    // The whole text is compared, so a line added, lost or moved fails the test. SWEEP and XSHOW
    // stand in the input but give no line of their own.
    EXPECT_EQ(convert(kRingNL + hand(body)), kOpening +
                                                 "C raises to $0.20\n"
                                                 "A calls $0.15\n"
                                                 "B calls $0.10\n"
                                                 "*** FLOP *** [Ah 10d 3c]\n"
                                                 "A checks\n"
                                                 "B bets $0.50\n"
                                                 "C raises to $1.50\n"
                                                 "B raises to $2.00\n"
                                                 "A folds\n"
                                                 "C folds\n"
                                                 "Uncalled bet of $0.50 returned to B\n"
                                                 "*** SUMMARY ***\n"
                                                 "B collects $4.10\n"
                                                 "\n");
}

TEST_F(EverestConverter, HeadersFollowTheSessionAndTheStakesText)
{
    // The type in the SESSION element does not settle whether a hand is a tournament's: the stakes
    // text can overrule it both ways. A ring session with 100/200 gets a Tourney ID, while a
    // tournament session with $1/$2 or with SP amounts is written as a cash game.
    struct
    {
        const char* name;
        std::string sessionAttributes;
        std::string handAttributes;
        // The fixed parts, the game number before it and the time and date after it, are added in
        // the comparison. The amounts show the normal form: "1,50€/3€" becomes €1.50/€3, with the
        // currency in front and a decimal point, and $.05 gains its leading zero.
        std::string header; // from the table part to the game
    } cases[] = {
        {"blinds read from the BLIND elements, tournament session",
         "type=\"tournament\" money=\"$\" game=\"hold-em\" gametype=\"no-limit\"", "blinds=\"\"",
         "Tourney ID: 123456, Table Lyon - $0.05/$0.10 - No Limit Hold'em"},
        {"stakes without a currency are a tournament's", "type=\"ring\" money=\"$\" game=\"hold-em\"",
         "stakes=\"100/200\"", "Tourney ID: 123456, Table Lyon - 100/200 - Limit Hold'em"},
        {"stakes with the currency are a cash game's", "type=\"tournament\" money=\"$\" game=\"hold-em\"",
         "stakes=\"$1/$2\"", "Table Lyon - $1/$2 - Limit Hold'em"},
        {"currency written after the amounts", "type=\"ring\" money=\"€\" game=\"omaha-hi\" gametype=\"pot-limit\"",
         "blinds=\"1,50€/3€\"", "Table Lyon - €1.50/€3 - Pot Limit Omaha"},
        {"as the client writes it, with blanks", "type=\"ring\" money=\"€\" game=\"hold-em\" gametype=\"no-limit\"",
         "blinds=\"0,01 €/0,02 €\"", "Table Lyon - €0.01/€0.02 - No Limit Hold'em"},
        {"a decimal comma at the end", "type=\"ring\" money=\"$\" game=\"omaha-hi-lo\" gametype=\"fixed-limit\"",
         "stakes=\"$0.10/$0,25\"", "Table Lyon - $0.10/$0.25 - Limit Omaha Hi/Lo"},
        {"no leading zero", "type=\"ring\" money=\"\" game=\"stud\"", "stakes=\"$.05/$.10\"",
         "Table Lyon - $0.05/$0.10 - Limit stud"},
        {"SP stakes are a cash game's", "type=\"tournament\" money=\"$\" game=\"hold-em\" gametype=\"pot-limit\"",
         "blinds=\"0.25 SP/0.50 SP\"", "Table Lyon - 0.25 SP/0.50 SP - Pot Limit Hold'em"},
    };
    for (const auto& c : cases) {
        // A new feeder for each case, so that a currency, limit or game left from the case before
        // cannot make the next one pass.
        EverestHandHistoryFeeder f;
        std::string out;
        f.convertData(session(c.sessionAttributes) + hand(win(1, 15), c.handAttributes), true, out);
        // Only the first line is compared; the rest of the hand is the same kind of text in each
        // case and is covered by other tests.
        EXPECT_EQ(out.substr(0, out.find('\n')),
                  "EverestPoker Game #4711: " + c.header + " - 21:15:03 - 2009/03/14")
            << c.name;
    }
}

TEST_F(EverestConverter, SessionValuesAreKeptFromAReadWithoutHands)
{
    // No hand follows the SESSION element. The feeder must still keep its values, since a client
    // may write the element long before the first hand, and the hands come in later reads.
    const std::string head = session("type=\"sng\" money=\"\" game=\"omaha-hi\" gametype=\"pot-limit\"");
    std::string out;
    // Taken up to the end of the element.
    EXPECT_EQ(feeder.convertData(head, false, out), head.size() - 1);
    // A SESSION element alone gives no text, only state, which the getters below expose.
    EXPECT_EQ(out, "");
    EXPECT_EQ(feeder.tableName(), "Lyon");
    EXPECT_EQ(feeder.game(), "Omaha");
    EXPECT_EQ(feeder.limit(), "Pot Limit");
    // The name of the attribute that holds the stakes depends on the limit: this pot limit game
    // has them in "blinds". In the samples of the header test the no limit and pot limit games use
    // "blinds", and the limit games use "stakes".
    EXPECT_EQ(feeder.stakesAttribute(), "blinds");
    EXPECT_EQ(feeder.tourneyId(), "123456");
    EXPECT_EQ(feeder.currency(), "$");
    EXPECT_TRUE(feeder.tourney());
    // "type" is not read from "gametype" written before it.
    EverestHandHistoryFeeder other;
    // A plain search for type=" would hit the tail of gametype=" first and read no-limit as the
    // session type. Both values are checked, so neither attribute can be taken for the other.
    other.convertData("<SESSION gametype=\"no-limit\" type=\"ring\" tableName=\"X\"/>", true, out);
    EXPECT_FALSE(other.tourney());
    EXPECT_EQ(other.limit(), "No Limit");
}

TEST_F(EverestConverter, BetsAllInsAndDisconnections)
{
    // C goes all-in for 300. A's bet of 0 marked all-in is not a check but the sign of a lost
    // connection. B adds 290 to his blind of 10, which equals C's 300, so his line is a call of
    // $2.90 and not a raise.
    const std::string text = afterHoleCards(
        convert(kRingNL + hand(bet(2, 300, true) + bet(0, 0, true) + bet(1, 290, true) + win(2, 615))));
    EXPECT_EQ(text, "C raises to $3.00, and is all-in\n"
                    "A has been disconnected, and is allin\n"
                    "B calls $2.90, and is all-in\n"
                    "*** SUMMARY ***\n"
                    "C collects $6.15\n\n");
}

TEST_F(EverestConverter, BlindsAntesAndPenalties)
{
    // Each case sees its blinds through the first action after them, because call or raise depends
    // on what counts as bet. With a penalty of 5, A's blind of 10 is live: 10 more makes 20, a
    // raise. A third blind is dead: A's 5 plus 5 reaches 10, a call. An ante of 1 is not counted,
    // or C's 10 would make 11 and read as a raise.
    struct
    {
        const char* name;
        std::string posts;
        std::string body;
        std::string expected; // the lines between the seats and the button line, then the actions
    } cases[] = {
        {"a single blind is the big blind and sets the bet level",
         "<BLIND position=\"1\" amount=\"10\" penalty=\"0\"/>\n", bet(2, 10),
         "B posts the big blind of $0.10\nThe button is in seat #1\n*** HOLE CARDS ***\nDealt to A [Ah Kd]\n"
         "C calls $0.10\n"},
        {"a penalty is dead money, the blind counts",
         "<BLIND position=\"0\" amount=\"10\" penalty=\"5\"/>\n<BLIND position=\"1\" amount=\"10\" penalty=\"0\"/>\n",
         bet(0, 10),
         "A posts the small blind of $0.05\nA posts $0.10\nB posts the big blind of $0.10\n"
         "The button is in seat #1\n*** HOLE CARDS ***\nDealt to A [Ah Kd]\nA raises to $0.20\n"},
        {"antes come first and are not bets",
         "<ANTE position=\"0\" amount=\"1\"/><ANTE position=\"2\" amount=\"1\"/>\n<DEALER position=\"0\"/>\n"
         "<BLIND position=\"0\" amount=\"5\" penalty=\"0\"/>\n<BLIND position=\"1\" amount=\"10\" penalty=\"0\"/>\n",
         bet(2, 10),
         "A posts the ante of $0.01\nC posts the ante of $0.01\nA posts the small blind of $0.05\n"
         "B posts the big blind of $0.10\nThe button is in seat #1\n*** HOLE CARDS ***\nDealt to A [Ah Kd]\n"
         "C calls $0.10\n"},
        {"a third blind is dead",
         "<BLIND position=\"0\" amount=\"5\" penalty=\"0\"/>\n<BLIND position=\"1\" amount=\"10\" penalty=\"0\"/>\n"
         "<BLIND position=\"2\" amount=\"10\" penalty=\"0\"/>\n",
         bet(0, 5),
         "A posts the small blind of $0.05\nB posts the big blind of $0.10\nC posts the dead blind of $0.10\n"
         "The button is in seat #1\n*** HOLE CARDS ***\nDealt to A [Ah Kd]\nA calls $0.05\n"},
    };
    for (const auto& c : cases) {
        EverestHandHistoryFeeder f;
        std::string text;
        // The win at the end gives the hand its winner; the SUMMARY line it leads to marks where
        // the compared part stops.
        f.convertData(kRingNL + hand(c.body + win(1, 30), "blinds=\"$0.05/$0.10\"", c.posts), true, text);
        const size_t from = text.find("Seat 3: C ($25.00)\n");
        // A fatal check, because the substr below would start at a meaningless offset if the seat
        // line were missing.
        ASSERT_NE(from, std::string::npos) << c.name << "\n" << text;
        // 19 is the length of the seat line with its newline. The compared part runs from the line
        // after it up to the summary, so antes, blinds, button, cards and first action are checked
        // together and in order.
        EXPECT_EQ(text.substr(from + 19, text.find("*** SUMMARY") - from - 19), c.expected) << c.name;
    }
}

TEST_F(EverestConverter, HoleCardsByGame)
{
    // The cards are dealt out of seat order and mixed between players. Each player's cards must be
    // gathered by position, in the order written: A gets Ah and then 10c, which is shown as Tc. C
    // has only "--" and gets no line.
    const std::string holes = "<HOLE position=\"2\">--</HOLE><HOLE position=\"0\">Ah</HOLE>"
                              "<HOLE position=\"1\">Qs</HOLE><HOLE position=\"0\">10c</HOLE>"
                              "<HOLE position=\"1\">Js</HOLE><HOLE position=\"2\">--</HOLE>\n";
    const std::string blinds = "<BLIND position=\"0\" amount=\"5\" penalty=\"0\"/>\n";
    // Converts one hand of the given game in a feeder of its own and returns just its Dealt lines,
    // each with its newline, so the cases can compare cards without the rest of the text.
    const auto dealt = [&](const std::string& game, const std::string& holeCards) {
        EverestHandHistoryFeeder f;
        std::string out;
        f.convertData(session("type=\"ring\" money=\"$\" game=\"" + game + "\"") +
                          hand(win(1, 5), "stakes=\"$0.05/$0.10\"", blinds, holeCards),
                      true, out);
        std::string lines;
        for (size_t at = out.find("Dealt to "); at != std::string::npos; at = out.find("Dealt to ", at + 1))
            lines += out.substr(at, out.find('\n', at) - at + 1);
        return lines;
    };
    EXPECT_EQ(dealt("hold-em", holes), "Dealt to A [Ah Tc]\nDealt to B [Qs Js]\n");
    // One more HOLE, at a position without a SEAT, and no Dealt line is written for anyone, not
    // even for A and B, whose cards are the same as in the case above.
    EXPECT_EQ(dealt("hold-em", holes + "<HOLE position=\"3\">--</HOLE>\n"), "");
    // Omaha takes four cards for a player. Here B alone has HOLE elements, and his line is still
    // written.
    EXPECT_EQ(dealt("omaha-hi", "<HOLE position=\"1\">Ah</HOLE><HOLE position=\"1\">Kd</HOLE><HOLE position=\"1\">10c</"
                                "HOLE><HOLE position=\"1\">2s</HOLE>\n"),
              "Dealt to B [Ah Kd Tc 2s]\n");
}

TEST_F(EverestConverter, BoardShowdownAndWinners)
{
    // Several rules are pinned here. A board given at once is split into flop, turn and river
    // lines. A show repeated in the play is repeated in the text but stands once in the summary.
    // Without a winner only the bets of the last round return: A's 40 on the flop, not the 10 each
    // player put in before it.
    struct
    {
        const char* name;
        std::string body;
        std::string expected;
    } cases[] = {
        {"a five-card board opens the river at once",
         bet(2, 10) + bet(0, 5) + bet(1, 0) + "<COMMUNITY>8s, 4d, 10d, Js, Jc</COMMUNITY>\n" +
             "<SHOW position=\"2\">10h, Jd</SHOW>\n<SHOW position=\"2\">10h, Jd</SHOW>\n<MUCK position=\"0\">2c, "
             "3c</MUCK>\n" +
             win(2, 20) + win(0, 10),
         "C calls $0.10\nA calls $0.05\nB checks\n*** FLOP *** [8s 4d 10d]\n*** TURN *** [Js]\n*** RIVER *** [Jc]\n"
         "C shows [Th Jd]\nC shows [Th Jd]\nA mucked [2c 3c]\n*** SUMMARY ***\nC shows [Th Jd]\nA mucked [2c 3c]\n"
         "C collects $0.20\nA collects $0.10\n\n"},
        {"no winner: the last round's bets go back",
         bet(2, 10) + bet(0, 5) + bet(1, 0) + "<COMMUNITY>8s, 4d, 10d</COMMUNITY>\n" + bet(0, 40),
         "C calls $0.10\nA calls $0.05\nB checks\n*** FLOP *** [8s 4d 10d]\nA bets $0.40\n*** SUMMARY ***\n"
         "Uncalled bet of $0.40 returned to A\n\n"},
        {"a chat holding \"/\" cuts nothing short",
         "<CHAT time=\"1\" name=\"C\">a/b <i>x</i></CHAT>\n" + element("FOLD", 2) + win(1, 15),
         "C folds\n*** SUMMARY ***\nB collects $0.15\n\n"},
        {"actions after the winner have no round", win(1, 15) + element("FOLD", 2) + bet(0, 5),
         "*** SUMMARY ***\nB collects $0.15\n\n"},
    };
    // One feeder serves all these cases, unlike in the tables above. Each conversion begins with
    // its own SESSION element, and nothing of the hand before may show in the next result.
    for (const auto& c : cases)
        EXPECT_EQ(afterHoleCards(convert(kRingNL + hand(c.body))), c.expected) << c.name;
}

TEST_F(EverestConverter, AtMostAThousandElementsOfAHandAreRead)
{
    std::string body;
    // With 1200 folds the limit is passed by 200, and the WIN stands behind them all. Exactly 1000
    // folds come out, so the seats, blinds and hole cards before them do not use up the allowance.
    for (int i = 0; i < 1200; ++i)
        body += element("FOLD", 2);
    const std::string text = convert(kRingNL + hand(body + win(1, 15)));
    EXPECT_EQ(count(text, "C folds\n"), 1000);
    // The WIN lies beyond the limit and is not read, so nobody collects, yet the hand is still
    // closed with its one SUMMARY line.
    EXPECT_EQ(count(text, "collects"), 0);
    EXPECT_EQ(count(text, "*** SUMMARY ***\n"), 1);
}

TEST_F(EverestConverter, DroppedHandsAddNothingAndTheOthersAreConverted)
{
    // The broken hands are copies of a good one and stand between two good ones. This shows that a
    // dropped hand ends cleanly: the hand after it is still found and converted.
    const std::string good = hand(win(1, 15));
    std::string noBlind = good, noHole = good, badPosition = good;
    // Only the "<" is replaced, which turns the start into "<XBLIND BLIND". That no longer
    // contains "<BLIND", so the same statement run again finds the second blind.
    noBlind.replace(noBlind.find("<BLIND"), 1, "<XBLIND ");
    noBlind.replace(noBlind.find("<BLIND"), 1, "<XBLIND ");
    // "<HOLE" and "<CARD" have the same length, so the offset stays valid and the search can go on
    // from it. Only opening tags are changed.
    for (size_t at = noHole.find("<HOLE "); at != std::string::npos; at = noHole.find("<HOLE ", at))
        noHole.replace(at, 5, "<CARD");
    badPosition.replace(badPosition.find("<SEAT position=\"2\""), 18, "<SEAT position=\"12\"");
    // The broken copies get the id 13 so that their traces can be told from the two good hands,
    // both 4711. The 9 is the length of the replaced attribute with its quotes.
    for (std::string* h : {&noBlind, &noHole, &badPosition})
        h->replace(h->find("id=\"4711\""), 9, "id=\"13\"");
    const std::string text = convert(kRingNL + good + noBlind + noHole + badPosition + good);
    EXPECT_EQ(count(text, "EverestPoker Game #4711:"), 2);
    EXPECT_EQ(count(text, "#13"), 0);
    // Reasons are kept in the order of the hands, each with the hand's id in front. Inside a
    // quoted element a double quote is written as \x22, so \x2212\x22 is the value 12 between its
    // quotes.
    EXPECT_EQ(feeder.droppedHands(),
              (std::vector<std::string>{"13: no BLIND before the hole cards", "13: no HOLE",
                                        "13: a seat position outside 0 to 9 (position=\"12\") in \"<SEAT "
                                        "position=\\x2212\\x22 name=\\x22C\\x22 balance=\\x222500\\x22/>\""}));
}

// A position is read where it is used, as every attribute is read: one
// outside the seat tables, wherever it stands and however it is written,
// drops its hand; the next hand is converted.
TEST_F(EverestConverter, APositionOutsideTheSeatsDropsItsHandWhereverItStands)
{
    const std::string good = hand(win(1, 15));
    const struct
    {
        // The first occurrence of this text in the good hand is replaced by the text in "to". The
        // forms include an attribute set directly against the quote before it, a negative number,
        // a trailing blank and a trailing letter.
        const char* from;
        const char* to;
    } cases[] = {
        // Right after the quote of the attribute before it.
        {"<SEAT position=\"2\" name=\"C\" balance=\"2500\"/>", "<SEAT name=\"C\" balance=\"2500\"position=\"12\"/>"},
        {"<DEALER position=\"0\"/>", "<DEALER position=\"99\"/>"},
        {"<BLIND position=\"0\"", "<BLIND position=\"-1\""},
        {"<BLIND position=\"1\" amount=\"10\"", "<BLIND amount=\"10\"position=\"4000000\""},
        {"<HOLE position=\"2\">--</HOLE>\n", "<HOLE position=\"2 \">--</HOLE>\n"},
        {"<WIN position=\"1\"", "<WIN position=\"1x\""},
    };
    for (const auto& c : cases) {
        std::string crooked = good;
        const size_t at = crooked.find(c.from);
        // If hand() changes and the text is no longer found, the test stops here instead of
        // converting an undamaged hand.
        ASSERT_NE(at, std::string::npos) << c.from;
        crooked.replace(at, std::string(c.from).size(), c.to);
        crooked.replace(crooked.find("id=\"4711\""), 9, "id=\"13\"");
        EverestHandHistoryFeeder f;
        std::string text;
        // The good hand follows the damaged one, so the single 4711 header expected below proves
        // that the drop did not swallow it.
        f.convertData(kRingNL + crooked + good, true, text);
        EXPECT_EQ(count(text, "#13"), 0) << c.to;
        EXPECT_EQ(count(text, "EverestPoker Game #4711:"), 1) << c.to;
        ASSERT_EQ(f.droppedHands().size(), 1u) << c.to;
        // rfind with position 0 can match only at the start, so this is a test for the beginning
        // of the reason. The value and the element after it differ from case to case.
        EXPECT_EQ(f.droppedHands()[0].rfind("13: a seat position outside 0 to 9 (position=\"", 0), 0u)
            << f.droppedHands()[0];
    }
    // In the play: a bet, a fold, a show.
    for (const std::string& play : {std::string("<BET amount=\"5\"position=\"4000000\"/>\n"),
                                    element("FOLD", 10), std::string("<SHOW position=\"-3\">Ah, Kd</SHOW>\n")}) {
        // These actions come after seats, blinds and cards have been read. The hand must vanish
        // whole all the same, without a header or opening lines left in the text.
        std::string crooked = hand(play + win(1, 15));
        crooked.replace(crooked.find("id=\"4711\""), 9, "id=\"13\"");
        EverestHandHistoryFeeder f;
        std::string text;
        f.convertData(kRingNL + crooked + good, true, text);
        EXPECT_EQ(count(text, "#13"), 0) << play;
        ASSERT_EQ(f.droppedHands().size(), 1u) << play;
        EXPECT_EQ(f.droppedHands()[0].rfind("13: a seat position outside 0 to 9 (position=\"", 0), 0u)
            << f.droppedHands()[0];
    }
}

// A position or an amount that does not read whole as its number drops the
// hand with the element named (leading zeros read as the number): an empty
// position would give the pot to, or seat a player on, position 0. So does
// an attribute written against its element's name (the element would be
// passed over, its player lost).
TEST_F(EverestConverter, ANumberThatDoesNotReadWholeDropsTheHandNamingItsElement)
{
    const std::string written = hand(bet(2, 10) + element("FOLD", 0) + win(1, 25));
    EverestHandHistoryFeeder control;
    std::string expected;
    // The expected text comes from the converter itself, from the undamaged hand. Every damaged
    // variant is put in front of that same hand and must leave the output equal to this.
    control.convertData(kRingNL + written, true, expected);
    // Guards the comparisons below: if the control hand were dropped, an empty text would equal an
    // empty text and prove nothing.
    ASSERT_NE(expected.find("B collects $0.25"), std::string::npos) << expected;
    const struct
    {
        // The text must hold the attribute with its value and both quotes, since the loop cuts the
        // value out of it. Being the first match matters too: penalty="0" stands first in A's
        // blind, which is why the reason quotes position 0.
        const char* from; // first of its kind in the hand
        const char* name;
        const char* reason; // the start of the reason given
        const char* open;
        // Chooses the list of bad values. A position is refused for its range as well as for its
        // form; 10 and 99 are well-formed amounts but no seats.
        bool amount;
    } places[] = {
        {"<SEAT position=\"2\"", "position", "a seat position outside 0 to 9", "<SEAT position=", false},
        {"<DEALER position=\"0\"", "position", "a seat position outside 0 to 9", "<DEALER position=", false},
        {"<BLIND position=\"1\"", "position", "a seat position outside 0 to 9", "<BLIND position=", false},
        {"<HOLE position=\"0\"", "position", "a seat position outside 0 to 9", "<HOLE position=", false},
        {"<WIN position=\"1\"", "position", "a seat position outside 0 to 9", "<WIN position=", false},
        {"balance=\"2500\"", "balance", "a number that does not read whole", "<SEAT position=\\x222\\x22", true},
        {"amount=\"10\" penalty", "amount", "a number that does not read whole", "<BLIND position=\\x221\\x22", true},
        {"penalty=\"0\"", "penalty", "a number that does not read whole", "<BLIND position=\\x220\\x22", true},
        {"<BET position=\"2\" amount=\"10\"", "amount", "a number that does not read whole", "<BET position=", true},
        {"amount=\"25\"", "amount", "a number that does not read whole", "<WIN position=", true},
    };
    for (const auto& p : places) {
        const std::string from = p.from;
        const std::string attribute = std::string(p.name) + "=\"";
        // The two offsets enclose the value without its quotes. In <SEAT position="2" the
        // attribute begins at 6 and is 10 long, so the value starts at 16 and its closing quote is
        // at 17.
        const size_t at = from.find(attribute) + attribute.size();
        const size_t end = from.find('"', at);
        // Both lists hold signs, blanks, a hexadecimal form and an empty value. For a position, 10
        // is the first number past the range and 2147483648 the first past a signed 32-bit int.
        // For an amount, 1.5 must not be read as 1, and sixteen nines are refused for their size.
        const std::vector<std::string> crooked =
            p.amount ? std::vector<std::string>{"-5", "", " 5", "+5", "0x5", "5 ", "1.5", "9999999999999999"}
                     : std::vector<std::string>{"99", "10", "-1", "2147483648", "", " 1", "+1", "0x1"};
        for (const std::string& value : crooked) {
            std::string text = written;
            text.replace(text.find(from), from.size(), from.substr(0, at) + value + from.substr(end));
            text.replace(text.find("id=\"4711\""), 9, "id=\"13\"");
            EverestHandHistoryFeeder f;
            std::string out;
            f.convertData(kRingNL + text + written, true, out);
            EXPECT_EQ(out, expected) << p.from << " " << value;
            // The reason has to repeat the attribute just as it was written, for example
            // (position="99"), and then the element it stands in, so that the place can be found
            // in the session file.
            const std::string named = "13: " + std::string(p.reason) + " (" + attribute + value + "\") in \"" + p.open;
            ASSERT_EQ(f.droppedHands().size(), 1u) << p.from << " " << value;
            EXPECT_EQ(f.droppedHands()[0].rfind(named, 0), 0u) << f.droppedHands()[0];
        }
        std::string text = written;
        // A zero put in front of the good value, 02 for 2 or 025 for 25, must give exactly the
        // control text. This keeps the strict reading from refusing numbers that are merely
        // padded.
        text.replace(text.find(from), from.size(), from.substr(0, at) + "0" + from.substr(at));
        EverestHandHistoryFeeder f;
        std::string out;
        f.convertData(kRingNL + text, true, out);
        EXPECT_EQ(out, expected) << p.from;
    }
    std::string glued = written;
    // Removes the blank between name and attribute; the 14 characters replaced are "<FOLD
    // position". The only hand of the session is then dropped, so the output is empty, without
    // even a header.
    glued.replace(glued.find("<FOLD position"), 14, "<FOLDposition");
    EverestHandHistoryFeeder f;
    std::string out;
    f.convertData(kRingNL + glued, true, out);
    EXPECT_EQ(out, "");
    EXPECT_EQ(f.droppedHands(), std::vector<std::string>{"4711: an attribute written against its element's name in "
                                                         "\"<FOLDposition=\\x220\\x22/>\""});
}

// An element the converter does not know that carries money would be left
// out of the text, and the hand stored out of balance: the hand is dropped
// with the element's name, as it is when the element is a player's only
// action. Elements known and passed over stay so.
TEST_F(EverestConverter, AnElementOfAnUnknownKindWithMoneyDropsItsHand)
{
    // An unknown element drops the hand when it carries money or when its player would be left
    // without an action. RAKE with amount 3 does, RAKE with amount 0 does not, and a NOTE without
    // an amount passes. F0LD, with a digit, has no money but takes the place of C's only action.
    const struct
    {
        std::string body;
        const char* dropped; // "" when the hand is converted
    } cases[] = {
        {"<B\x16T position=\"2\" amount=\"10\"/>\n", "13: an element of a kind the converter does not know: \"B\\x16T\""},
        {"<RAKE position=\"2\" amount=\"3\"/>\n", "13: an element of a kind the converter does not know: \"RAKE\""},
        // In place of a player's only action (C's fold) it would leave him out.
        {"<F0LD position=\"2\"/>\n", "13: an element of a kind the converter does not know: \"F0LD\""},
        {"<RAKE position=\"2\" amount=\"0\"/>\n<NOTE position=\"1\"/>\n<FOLD position=\"2\"/>\n", ""},
        {"<SWEEP rake=\"150\" tax=\"100\">60</SWEEP>\n<XSHOW position=\"1\"/>\n<CHAT time=\"1\" name=\"B\">hi</CHAT>\n", ""},
    };
    for (const auto& c : cases) {
        std::string h = hand(c.body + win(1, 15));
        h.replace(h.find("id=\"4711\""), 9, "id=\"13\"");
        EverestHandHistoryFeeder f;
        std::string text;
        f.convertData(kRingNL + h, true, text);
        if (*c.dropped) {
            EXPECT_EQ(text, "") << c.body;
            // The list is compared as a whole, so exactly one reason is given for the hand. A
            // control character in a name appears there as its escape, \x16, in readable form.
            EXPECT_EQ(f.droppedHands(), std::vector<std::string>{c.dropped}) << c.body;
        } else {
            EXPECT_EQ(count(text, "B collects $0.15\n"), 1) << c.body;
            EXPECT_TRUE(f.droppedHands().empty()) << c.body;
        }
    }
    // A blind of a kind not known is no blind that the next one stands in for.
    std::string h = hand(win(1, 15));
    // Replaces A's small blind name by one of the same length. B's blind is still there and alone
    // would pass for a single big blind, so without the drop A's 5 would go missing unnoticed.
    h.replace(h.find("<BLIND position=\"0\""), 6, "<BL\x16ND");
    EverestHandHistoryFeeder f;
    std::string text;
    f.convertData(kRingNL + h, true, text);
    EXPECT_EQ(text, "");
    EXPECT_EQ(f.droppedHands(),
              std::vector<std::string>{"4711: an element of a kind the converter does not know: \"BL\\x16ND\""});
}

// An end tag standing alone before a hand belongs to no hand: the hand after
// it is converted once, by itself.
TEST_F(EverestConverter, AStrayEndTagBeforeAHandLeavesItWhole)
{
    std::string second = hand(win(1, 15));
    second.replace(second.find("id=\"4711\""), 9, "id=\"4712\"");
    // The junk holds a doubled opening bracket and an end tag but no proper start of a hand. If
    // the end tag were paired with a neighbour, hand 4711 would come twice or 4712 would be lost;
    // the counts below rule out both.
    const std::string text = convert(kRingNL + hand(win(1, 15)) + "<<HAND>> junk </HAND>\n" + second);
    EXPECT_EQ(count(text, "EverestPoker Game #4711:"), 1);
    EXPECT_EQ(count(text, "EverestPoker Game #4712:"), 1);
    EXPECT_EQ(count(text, "collects"), 2);
    EXPECT_TRUE(feeder.droppedHands().empty());
}

TEST_F(EverestConverter, TournamentResultsJoinTheHandBeforeThem)
{
    const std::string mtt = session("type=\"tournament\" money=\"\" game=\"hold-em\" gametype=\"no-limit\"");
    // The results are written as places 2, 4, 3 but expected as 4, 3, 2, from the worst place to
    // the best. A PLACE has no prize and is written as won $0; "90 €" becomes €90.
    const std::string text = convert(mtt + hand(win(1, 15), "blinds=\"5/10\"") +
                                     "<PRIZE name=\"B\" place=\"2\" prize=\"90 €\"/>\n"
                                     "<PLACE name=\"C\" place=\"4\"/>\n<PLACE name=\"A\" place=\"3\"/>\n" +
                                     hand(win(1, 15), "blinds=\"5/10\""));
    // One unbroken piece is searched for, from the last line of the first hand to the header of
    // the second. It proves that the results stand before the blank line that closes the hand, not
    // after it.
    EXPECT_NE(text.find("B collects $0.15\n"
                        "C finished in place 4 and won $0\n"
                        "A finished in place 3 and won $0\n"
                        "B finished in place 2 and won €90\n"
                        "\n"
                        "EverestPoker Game #4711: Tourney ID: 123456, Table Lyon"),
              std::string::npos)
        << text;
}

TEST_F(EverestConverter, TheInputModeComesFromTheNameOrTheFirstBytes)
{
    vltest::TempDir dir;
    // The three files separate the two signs. Session.XML holds plain text, so its name decides,
    // whatever the case of the letters. hands.txt is recognised by its leading SESSION element.
    // other.txt has neither and is taken as text, mode 1.
    struct
    {
        const char* name;
        std::string content;
        int textMode;
    } cases[] = {
        {"Session.XML", "EverestPoker Game #1: ...\n", 0},
        {"hands.txt", kRingNL, 0},
        {"other.txt", "EverestPoker Game #1: ...\n", 1},
    };
    for (const auto& c : cases) {
        vltest::writeFile(dir.file(c.name), c.content);
        EverestHandHistoryFeeder f;
        wxString err;
        ASSERT_TRUE(f.loadFile(wxString::FromUTF8(dir.file(c.name)), true, err)) << err;
        EXPECT_EQ(f.textMode(), c.textMode) << c.name;
    }
}

TEST_F(EverestConverter, AGrowingSessionGivesEachHandOnceAndWhole)
{
    vltest::TempDir dir;
    const std::string path = dir.file("Lyon.xml");
    std::string first = hand(win(1, 15)), second = hand(element("FOLD", 2) + win(1, 15));
    second.replace(second.find("id=\"4711\""), 9, "id=\"4712\"");
    const std::string bytes = kRingNL + first + second;
    // Cuts the file in the middle of the second hand, as if the client were still writing it,
    // while the first hand is complete.
    const size_t cut = kRingNL.size() + first.size() + second.size() / 2;
    vltest::writeFile(path, bytes.substr(0, cut));

    EverestHandHistoryFeeder f;
    wxString err;
    // Loaded with false, where the long session test below passes true: the hand already complete
    // in the file is not handed out by readMore afterwards.
    ASSERT_TRUE(f.loadFile(wxString::FromUTF8(path), false, err)) << err;
    wxString text = f.readMore();
    // Each game header holds a "#", so none in the text means that neither the old hand nor the
    // half-written one was given out.
    EXPECT_EQ(text.Freq('#'), 0) << "the first read was taken by the line buffer";
    vltest::writeFile(path, bytes);
    text = f.readMore();
    // The file now holds both hands, but only the second is new. Its fold line is checked as well,
    // because that line comes from the part of the hand around the former cut.
    EXPECT_EQ(text.utf8_string().find("#4711"), std::string::npos);
    EXPECT_NE(text.utf8_string().find("EverestPoker Game #4712:"), std::string::npos);
    EXPECT_NE(text.utf8_string().find("C folds\n"), std::string::npos);
    // With nothing added to the file a further read gives an empty text, which callers use as the
    // sign that they are up to date.
    EXPECT_EQ(f.readMore(), "");
    // Complete hands are read once; the part of the hand still being
    // written is read again by each read until its end is there.
    EXPECT_EQ(f.sessionBytesRead(), static_cast<long long>(bytes.size() + second.size()));
}

// A long session is read a step at a time as the text feeder asks for more:
// every hand comes once, in order, and the results that follow a hand stay
// with it wherever a step ends, as when the file is converted in one piece.
TEST_F(EverestConverter, ALongSessionIsReadInStepsWithEachHandsResults)
{
    const std::string mtt = session("type=\"tournament\" money=\"\" game=\"hold-em\" gametype=\"no-limit\"");
    std::string bytes = mtt;
    // Ids run from 5000 to 5399, and the places differ from hand to hand, so a result attached to
    // the wrong hand changes the text. The place from PLACE is always 400 above the one from
    // PRIZE.
    for (int i = 0; i < 400; ++i) {
        std::string h = hand(win(1, 15), "blinds=\"5/10\"");
        h.replace(h.find("id=\"4711\""), 9, "id=\"" + std::to_string(5000 + i) + "\"");
        // Every hand has results after it: a step cut between the two would
        // lose them.
        bytes += h + "<PLACE name=\"C\" place=\"" + std::to_string(900 - i) + "\"/>\n<PRIZE name=\"A\" place=\"" +
                 std::to_string(500 - i) + "\" prize=\"5 \xE2\x82\xAC\"/>\n";
    }
    vltest::TempDir dir;
    const std::string path = dir.file("Lyon.xml");
    vltest::writeFile(path, bytes);
    // Makes sure that the session stays longer than 196608 bytes. If hand() shrank and the file
    // fitted into one step, no step boundary would be tested.
    ASSERT_GT(bytes.size(), 3u * 64 * 1024);

    class Peek : public EverestHandHistoryFeeder
    {
    public:
        // The first step is already in the line buffer when loadFile returns, and readMore does
        // not give it again. The test has to look into the buffer, or the first hands would be
        // missing from the comparison.
        std::string buffer() const { return m_buffer.utf8_string(); }
    } f;
    f.moveProcessed(false);
    wxString err;
    ASSERT_TRUE(f.loadFile(wxString::FromUTF8(path), true, err)) << err;
    std::string read = f.buffer();
    int reads = 1;
    // The buffer counts as the first read. The loop ends at the first empty text, so a step in the
    // middle that gave nothing would cut the result short and fail the comparison below.
    for (wxString more = f.readMore(); !more.empty(); more = f.readMore(), ++reads)
        read += more.utf8_string();
    // More than two reads prove that the text really came in steps and not all at load.
    EXPECT_GT(reads, 2);
    // The same bytes converted in one piece are the reference. They pass through decoded() and
    // back to UTF-8, because the feeder's text also comes as a wxString, and the prizes contain
    // the euro sign.
    EXPECT_EQ(read, xmlsite::decoded(convert(bytes)).utf8_string());
    // Each step is read about once.
    EXPECT_LT(f.sessionBytesRead(), static_cast<long long>(bytes.size()) * 5 / 4);
    // A results line or a hand split by a step must be completed by the next read, not reported as
    // a broken hand.
    EXPECT_TRUE(f.droppedHands().empty());
}

} // namespace
