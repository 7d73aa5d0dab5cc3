// The game-XML converter: which lines one game XML gives, as a table of
// small games that each show one rule.
#include "TestSupport.h"

#include "FreshSettings.h"
#include "Foundation/TextUtil.h"
#include "PgSupport.h"
#include "Sites/MicroGaming/MicroGamingHandHistoryFeeder.h"

#include <string>
#include <vector>

namespace {

// Built from code points, so the expected texts do not depend on the encoding of this source file.
// The table below joins them into its strings, as do the tests after it.
const wxString kEuro(wxUniChar(0x20AC));
const wxString kPound(wxUniChar(0xA3));

// Wraps the three parts in a game that has id 77 and a fixed date, which is why expected texts and
// messages name hand 77. The parts go in unescaped, so a caller writes &apos; itself and does not
// repeat the id or date.
wxString game(const wxString& attributes, const wxString& seats, const wxString& gameplay)
{
    return "<Game id=\"77\" date=\"2012-08-10 23:41:28\" " + attributes + ">\n<Seats>\n" + seats +
        "</Seats>\n<Gameplay>\n" + gameplay + "</Gameplay>\n</Game>";
}

// The base from which cases derive their own header by replacing one attribute. A replacement has
// to match this text exactly, otherwise the case would silently test the unchanged game.
const wxString kCash = "tablename=\"Newbury\" stakes=\"0.10|0.20\" betlimit=\"NL\" tabletype=\"Cash Game\" "
                       "gametype=\"Hold&apos;em\" realmoney=\"true\" currencysymbol=\"rCA=\" istournament=\"0\"";
// Chips balance: 10.00 and 20.00 at the start, 9.90 and 20.10 at the end. The number replacement
// test also searches this text, so its spelling matters there.
const wxString kTwoSeats = "<Seat num=\"1\" alias=\"Ann\" balance=\"10.00\" endbalance=\"9.90\"/>\n"
                           "<Seat num=\"2\" alias=\"Bob\" balance=\"20.00\" endbalance=\"20.10\" dealer=\"true\"/>\n";

// One row of the rule table. Attributes, seats and gameplay are the three arguments of game().
struct Case
{
    const char* name;
    wxString attributes;
    wxString seats;
    wxString gameplay;
    // Each part must occur somewhere in the text, but their order among each other is not checked.
    // A rule about order therefore has to stand in a single part, line feeds included.
    std::vector<wxString> present;
    // Needed where a wrong result could stand beside the right one, such as the old stakes 20|40
    // still showing after 10|20 was written.
    std::vector<wxString> absent;
};

} // namespace

// Adds nothing to the fresh settings; it gives the converter tests their own name.
class MicroGamingConverter : public FreshSettings
{
};

TEST_F(MicroGamingConverter, WritesTheTextFormOfEachRule)
{
    // Two rows are worth tracing. Stakes 20|40 with posts of 10.00 and 20.00 become 10|20 in a
    // tournament but stay in a cash game. Actions written with seq 3, 1, none and 2 come out as 1,
    // 2, 3 and then the one without, because it stands behind 3 in the file.
    const Case cases[] = {
        {"header and end of a euro cash hand",
         kCash,
         kTwoSeats,
         "",
         {"** Game ID 77 Version:0 starting - 2012-08-10 23:41:28\n** Newbury [Hold'em] (0.10|0.20 NL - " + kEuro +
              " Cash Game) Real Money\n\n",
          "\nEnd of game 77\n\n[" + wxString('-', 91) + "]\n\n"},
         {}},
        {"the dealer and sitting-out marks stand before the end chips",
         kCash,
         "<Seat num=\"2\" alias=\"Bob\" balance=\"20.00\" endbalance=\"20.10\" dealer=\"true\" sittingout=\"1\"/>",
         "",
         {"- Bob sitting in seat 2 with " + kEuro + "20.00 [Dealer] [Sitting out] at end " + kEuro + "20.10\n"},
         {}},
        {"pound symbol before every amount",
         wxReplace(kCash, "rCA=", "owA="),
         kTwoSeats,
         "<Action seq=\"1\" type=\"Call\" seat=\"1\" value=\"0.20\"/>",
         {"(0.10|0.20 NL - " + kPound + " Cash Game)", "Ann called - " + kPound + "0.20\n"},
         {}},
        {"another symbol gives the dollar",
         wxReplace(kCash, "rCA=", "IAAkAA=="),
         kTwoSeats,
         "<Action seq=\"1\" type=\"Bet\" seat=\"1\" value=\"1.00\"/>",
         {"- $ Cash Game)", "Ann bet - $1.00\n"},
         {}},
        {"no symbol, no mark",
         wxReplace(kCash, "rCA=", ""),
         kTwoSeats,
         "<Action seq=\"1\" type=\"Raise\" seat=\"1\" value=\"1.00\"/>",
         {"NL - Cash Game)", "Ann raised - 1.00\n"},
         {}},
        {"a tournament writes no symbol and shows the posted blinds",
         "tablename=\"Freeroll [123]:Table 1\" stakes=\"20|40\" betlimit=\"NL\" tabletype=\"MTT\" "
         "gametype=\"Multi Table Hold &apos;em Turbo\" realmoney=\"true\" currencysymbol=\"rCA=\" istournament=\"1\"",
         kTwoSeats,
         "<Action seq=\"1\" type=\"SmallBlind\" seat=\"1\" value=\"10.00\"/>"
         "<Action seq=\"2\" type=\"BigBlind\" seat=\"2\" value=\"20.00\"/>",
         {"** Freeroll [123]:Table 1 [Hold 'em] (10|20 NL - MTT) Real Money", "Ann posted the small blind - 10.00\n",
          "with 10.00 at end 9.90"},
         {"20|40"}},
        {"a tournament whose blinds match its stakes keeps them",
         "tablename=\"T\" stakes=\"20|40\" betlimit=\"NL\" tabletype=\"MTT\" gametype=\"Hold&apos;em\" "
         "realmoney=\"true\" istournament=\"1\"",
         kTwoSeats,
         "<Action seq=\"1\" type=\"SmallBlind\" seat=\"1\" value=\"20.00\"/>"
         "<Action seq=\"2\" type=\"BigBlind\" seat=\"2\" value=\"40.00\"/>",
         {"(20|40 NL - MTT)"},
         {}},
        {"a cash hand never changes its stakes",
         wxReplace(kCash, "0.10|0.20", "20|40"),
         kTwoSeats,
         "<Action seq=\"1\" type=\"SmallBlind\" seat=\"1\" value=\"10\"/>"
         "<Action seq=\"2\" type=\"BigBlind\" seat=\"2\" value=\"20\"/>",
         {"(20|40 NL"},
         {"(10|20"}},
        {"table size and bad beat follow the table type",
         kCash + " tablesize=\"6\" badbeat=\"true\"",
         kTwoSeats,
         "",
         {"Cash Gameseats:6 badbeat ) Real Money"},
         {}},
        {"a line feed in the table name becomes a blank",
         wxReplace(kCash, "Newbury", "New\nbury"),
         kTwoSeats,
         "",
         {"** New bury [Hold'em]"},
         {}},
        {"a seat without chips is left out and its actions name nobody",
         kCash,
         "<Seat num=\"3\" alias=\"Cid\"/>" + kTwoSeats,
         "<Action seq=\"1\" type=\"Fold\" seat=\"3\"/>",
         {"\n folded\n"},
         {"Cid"}},
        {"actions in order of seq; one without seq after the smaller ones",
         kCash,
         kTwoSeats,
         "<Action seq=\"3\" type=\"Check\" seat=\"2\"/><Action seq=\"1\" type=\"Check\" seat=\"1\"/>"
         "<Action type=\"Fold\" seat=\"1\"/><Action seq=\"2\" type=\"Call\" seat=\"2\" value=\"1\"/>",
         {"Ann checked\nBob called - " + kEuro + "1\nBob checked\nAnn folded\n"},
         {}},
        {"an all-in before the small blind was an ante",
         kCash,
         kTwoSeats,
         "<Action seq=\"1\" type=\"AllIn\" seat=\"2\" value=\"0.05\"/>"
         "<Action seq=\"2\" type=\"SmallBlind\" seat=\"1\" value=\"0.10\"/>",
         {"Bob posted the ante - " + kEuro + "0.05\nAnn posted the small blind - " + kEuro + "0.10\n"},
         {"went all-in"}},
        {"cards by value and suit initial",
         kCash,
         kTwoSeats,
         "<Action seq=\"1\" type=\"DealCards\" seat=\"1\"><Card value=\"Ace\" suit=\"Spades\"/>"
         "<Card value=\"10\" suit=\"Hearts\"/></Action><Action seq=\"2\" type=\"DealFlop\"></Action>"
         "<Action seq=\"3\" type=\"FoldnShow\" seat=\"2\"><Card value=\"K\" suit=\"d\"/></Action>",
         {"** Dealing card to Ann: A of s, 10 of h\n", "** Dealing the flop: \n", "Bob folded\nBob shows: K of d\n"},
         {}},
        {"winners of the main pot and a side pot",
         kCash,
         kTwoSeats,
         "<Action type=\"Win\"><Seat num=\"1\" amount=\"1.50\" pot=\"0\"/><Seat num=\"2\" amount=\"0.50\" "
         "pot=\"1\"/></Action>",
         {"Ann wins " + kEuro + "1.50 from the main pot\nBob wins " + kEuro + "0.50 from side pot 1\n"},
         {}},
        {"chat, money returned and unknown kinds beside a player's play write nothing",
         kCash,
         kTwoSeats,
         "<Action seq=\"1\" type=\"Chat\" seat=\"1\"/><Action seq=\"2\" type=\"MoneyReturned\" seat=\"1\"/>"
         "<Action seq=\"3\" type=\"Dance\" seat=\"1\"/><Action seq=\"4\" type=\"\" seat=\"1\"/>"
         "<Action seq=\"5\" type=\"Fold\" seat=\"1\"/>",
         {"Bob sitting in seat 2 with " + kEuro + "20.00 [Dealer] at end " + kEuro +
          "20.10\n\nAnn folded\n\nEnd of game 77"},
         {}},
        {"a game without seats or gameplay still has its header and end",
         kCash,
         "",
         "",
         {"** Newbury [Hold'em]", "End of game 77"},
         {}},
    };
    // One feeder converts all the rows, so nothing from one game, such as its currency symbol or
    // seat names, may carry over into the next.
    MicroGamingHandHistoryFeeder feeder(false);
    for (const Case& c : cases) {
        const wxString text = feeder.parseXML(game(c.attributes, c.seats, c.gameplay));
        for (const wxString& part : c.present)
            EXPECT_TRUE(text.Contains(part)) << c.name << "\nmissing: " << part << "\nin:\n" << text;
        // A part that must be absent proves little alone, as an empty text would pass too; the
        // rows that use it also name parts that must be present.
        for (const wxString& part : c.absent)
            EXPECT_FALSE(text.Contains(part)) << c.name << "\nunexpected: " << part << "\nin:\n" << text;
    }
}

// Tells apart a game that is dropped, which is logged and listed as skipped, from an action that
// is dropped, which is only logged while its game is still written.
TEST_F(MicroGamingConverter, PlayMoneyAndUnknownActionsAreLoggedAndCounted)
{
    // Set up before the first game is parsed, so that the log lines of all three games are caught.
    dbtest::LogCapture capture;
    MicroGamingHandHistoryFeeder feeder(false);
    EXPECT_EQ(feeder.parseXML(game(wxReplace(kCash, "realmoney=\"true\"", "realmoney=\"false\""), kTwoSeats, "")), "");
    // A value that is neither true nor false does not drop the game: it is converted and labelled
    // Play Money.
    EXPECT_TRUE(feeder.parseXML(game(wxReplace(kCash, "realmoney=\"true\"", "realmoney=\"maybe\""), kTwoSeats, ""))
                    .Contains(") Play Money\n"));
    // The unknown action has no value, and seat 1 also folds, so the game is kept.
    feeder.parseXML(game(kCash, kTwoSeats,
                         "<Action seq=\"1\" type=\"Dance\" seat=\"1\"/><Action seq=\"2\" type=\"Fold\" seat=\"1\"/>"));
    const std::string log = capture.text();
    EXPECT_NE(log.find("Play money hand skipped: 77"), std::string::npos);
    EXPECT_NE(log.find("Unknown action: seq=\"1\" type=\"Dance\" seat=\"1\"/>"), std::string::npos);
    // Three games went in and one is listed. Neither the "maybe" game nor the unknown action
    // counts as a skipped hand.
    EXPECT_EQ(feeder.takeSkippedHands(), std::vector<wxString>{"Hand #77: Play money hand skipped"});
}

// An action of a kind the converter does not know that carries money would
// be left out of the text, and the hand stored out of balance: the hand is
// refused with the type as the file writes it.
TEST_F(MicroGamingConverter, AnActionOfAnUnknownKindWithMoneyRefusesTheHand)
{
    MicroGamingHandHistoryFeeder feeder(false);
    // The escape \x16 ends before the letter l, which is no hexadecimal digit, so the type holds
    // one control character between C and ll.
    EXPECT_EQ(feeder.parseXML(game(kCash, kTwoSeats, "<Action seq=\"1\" type=\"C\x16ll\" seat=\"1\" value=\"0.10\"/>")),
              "");
    // The message shows the control character as the four visible characters \x16, hence the
    // doubled backslash in the expected text.
    EXPECT_EQ(feeder.takeSkippedHands(),
              std::vector<wxString>{"Hand #77: an action of a kind the converter does not know (type \"C\\x16ll\")"});
    // Money given back is passed over on purpose.
    EXPECT_NE(feeder.parseXML(game(kCash, kTwoSeats, "<Action seq=\"1\" type=\"MoneyReturned\" seat=\"1\" value=\"0.10\"/>")),
              "");
    // Also shows that taking the list empties it, for the refusal above was reported by this same
    // feeder.
    EXPECT_TRUE(feeder.takeSkippedHands().empty());
}

// A seat, an order or an amount that does not read whole as its number
// refuses the game with the element named (leading zeros read as the
// number), as does an attribute written against its element's name; an
// action of a kind not known in place of a player's only play refuses it
// too.
TEST_F(MicroGamingConverter, ANumberThatDoesNotReadWholeRefusesTheGameNamingItsElement)
{
    // A complete small hand that adds up: blinds of 0.10 and 0.20 make the 0.30 that Bob wins.
    // Each number changed below is therefore the single thing wrong with its game.
    const wxString play = "<Action seq=\"1\" type=\"SmallBlind\" seat=\"1\" value=\"0.10\"/>\n"
                          "<Action seq=\"2\" type=\"BigBlind\" seat=\"2\" value=\"0.20\"/>\n"
                          "<Action seq=\"3\" type=\"Fold\" seat=\"1\"/>\n"
                          "<Action seq=\"4\" type=\"Win\"><Seat num=\"2\" amount=\"0.30\" pot=\"0\"/></Action>\n";
    // Converts the unchanged hand first. Its text proves that the hand is accepted as it stands,
    // and is what the games with leading zeros must reproduce exactly.
    MicroGamingHandHistoryFeeder control(false);
    const wxString written = control.parseXML(game(kCash, kTwoSeats, play));
    ASSERT_TRUE(written.Contains("Ann folded\n")) << written;
    const struct
    {
        // Has to contain the attribute in name, and is looked for in the seats before the play.
        // "num=\"2\" amount=\"0.30\"" occurs only in the winner's element, so it cannot hit Bob's
        // seat by mistake.
        const char* from; // in the seats or the play, first of its kind
        const char* name;
        // Messages write a double quote as \x22. Where the changed attribute comes early in its
        // element, this text stops before the changed value, so it fits all the values tried.
        const char* open; // the start of the element as the message names it
        // Chooses between the two lists of bad values, and limits the leading zero check to seats
        // and orders.
        bool amount;
    } places[] = {
        {"<Seat num=\"1\"", "num", "<Seat num=", false},
        {"type=\"Fold\" seat=\"1\"", "seat", "<Action seq=\\x223\\x22 type=\\x22Fold", false},
        {"<Action seq=\"2\"", "seq", "<Action seq=", false},
        {"num=\"2\" amount=\"0.30\"", "num", "<Seat num=", false},
        {"balance=\"10.00\"", "balance", "<Seat num=\\x221\\x22", true},
        {"value=\"0.20\"", "value", "<Action seq=\\x222\\x22", true},
        {"amount=\"0.30\"", "amount", "<Seat num=\\x222\\x22", true},
    };
    for (const auto& p : places) {
        const wxString from = p.from;
        // The attribute with its opening quote, used to cut the snippet. For <Seat num="1" it is
        // found at 6, before becomes <Seat num=" and oldValue becomes 1.
        const wxString attribute = wxString(p.name) + "=\"";
        const size_t at = from.find(attribute);
        const wxString before = from.Left(at + attribute.length());
        const wxString oldValue = from.Mid(at + attribute.length()).BeforeFirst('"');
        // Both lists hold an empty value, a sign, a leading blank and a hexadecimal form. Amounts
        // add comma decimals and a currency symbol; seats and orders add 99 and 2147483648, one
        // more than a 32-bit signed integer holds.
        const std::vector<wxString> crooked =
            p.amount ? std::vector<wxString>{"-1", "", " 3", "+3", "0x3", "3 ", "1000,50", "0,30", kEuro + "0.30"}
                     : std::vector<wxString>{"99", "-1", "2147483648", "", " 3", "+3", "0x3"};
        for (const wxString& value : crooked) {
            if (!p.amount && value == "99" && wxString(p.name) == "seq")
                continue; // an order of 99 is one
            // Puts the new value in place of the old one and keeps the rest of the snippet; the
            // added 1 steps over the old closing quote. With num changed to 99, num="2"
            // amount="0.30" becomes num="99" amount="0.30".
            const wxString to = before + value + "\"" + from.Mid(at + attribute.length() + oldValue.length() + 1);
            wxString seats = kTwoSeats, gameplay = play;
            // Decides by the unchanged snippet which copy to edit. Only the first occurrence is
            // replaced, so a single element is altered.
            wxString& where = seats.Contains(from) ? seats : gameplay;
            where.Replace(from, to, false);
            // A new feeder for each value, so that its list of skipped hands can hold this refusal
            // alone.
            MicroGamingHandHistoryFeeder feeder(false);
            EXPECT_EQ(feeder.parseXML(game(kCash, seats, gameplay)), "") << p.name << "=" << value;
            const std::vector<wxString> said = feeder.takeSkippedHands();
            // The value is repeated as the file has it, blanks and currency symbol included,
            // followed by the start of the element it stands in.
            const wxString named = "Hand #77: a number that does not read whole (" + wxString(p.name) + "=\"" +
                value + "\") in \"" + p.open;
            ASSERT_EQ(said.size(), 1u) << p.name << "=" << value;
            // Compared from the start only, because the message goes on with the rest of the
            // element.
            EXPECT_TRUE(said[0].StartsWith(named)) << said[0];
        }
        // A zero is put in front of the old value, so <Seat num="1" becomes <Seat num="01". The
        // whole text must equal that of the unchanged hand, which shows that the seat still finds
        // its player and the order its place.
        if (!p.amount) {
            wxString seats = kTwoSeats, gameplay = play;
            wxString& where = seats.Contains(from) ? seats : gameplay;
            where.Replace(from, before + "0" + from.Mid(at + attribute.length()), false);
            MicroGamingHandHistoryFeeder feeder(false);
            EXPECT_EQ(feeder.parseXML(game(kCash, seats, gameplay)), written) << p.from;
        }
    }
    // Refusals with a message of their own form. Without the blank, the element's name and its
    // first attribute run together as Seatnum.
    const struct
    {
        const char* from;
        const char* to;
        const char* said;
    } others[] = {
        {"<Seat num=\"1\"", "<Seatnum=\"1\"",
         "Hand #77: an attribute written against its element's name in \"<Seatnum=\\x221\\x22 alias="},
    };
    for (const auto& o : others) {
        wxString seats = kTwoSeats, gameplay = play;
        wxString& where = seats.Contains(o.from) ? seats : gameplay;
        where.Replace(o.from, o.to, false);
        MicroGamingHandHistoryFeeder feeder(false);
        EXPECT_EQ(feeder.parseXML(game(kCash, seats, gameplay)), "") << o.to;
        const std::vector<wxString> said = feeder.takeSkippedHands();
        ASSERT_EQ(said.size(), 1u) << o.to;
        EXPECT_TRUE(said[0].StartsWith(o.said)) << said[0];
    }
    // Ann's fold, her only play once her blind is gone, written as a kind not
    // known.
    wxString gameplay = play;
    // The text removed must match the line in play exactly, line feed included. If the blind
    // stayed, Ann would have another play and the fold would no longer be her only one.
    gameplay.Replace("<Action seq=\"1\" type=\"SmallBlind\" seat=\"1\" value=\"0.10\"/>\n", "");
    MicroGamingHandHistoryFeeder folds(false);
    // Makes sure that the hand without the small blind is accepted, so the refusal below can come
    // only from the changed type.
    EXPECT_TRUE(folds.parseXML(game(kCash, kTwoSeats, gameplay)).Contains("Ann folded\n"));
    // F0ld carries no money, just like the Dance action that was passed over earlier. The
    // difference is that Ann now has no known action left.
    gameplay.Replace("type=\"Fold\"", "type=\"F0ld\"");
    MicroGamingHandHistoryFeeder feeder(false);
    EXPECT_EQ(feeder.parseXML(game(kCash, kTwoSeats, gameplay)), "");
    EXPECT_EQ(feeder.takeSkippedHands(),
              std::vector<wxString>{"Hand #77: an action of a kind the converter does not know (type \"F0ld\")"});
}

// A card whose value or suit names no card would be stored as no card at
// all: the game is refused naming the element. The client's own forms of
// the values and suits read (see the rule for cards above).
TEST_F(MicroGamingConverter, ACardThatDoesNotReadWholeRefusesTheGameNamingItsElement)
{
    // A good card dealt before the one under test, so the message has to pick out the bad card and
    // not simply the first in the action.
    const wxString seen = "<Card value=\"K\" suit=\"d\"/>";
    const auto deal = [&](const wxString& card) {
        return game(kCash, kTwoSeats, "<Action seq=\"1\" type=\"DealCards\" seat=\"1\">" + seen + card + "</Action>");
    };
    // The values cover a letter O for the zero, a decimal, numbers that are no card and an empty
    // text. A missing attribute is reported just like an empty one, as (value="") or (suit="").
    const struct
    {
        const char* card;
        // The first two rows give the element in full, to show how it is quoted. The others stop
        // after the attribute, which is enough as the message is compared from its start.
        const char* said; // after "Hand #77: a card that does not read whole "
    } cases[] = {
        {"<Card value=\"1O\" suit=\"d\"/>", "(value=\"1O\") in \"<Card value=\\x221O\\x22 suit=\\x22d\\x22/>\""},
        {"<Card value=\"\" suit=\"d\"/>", "(value=\"\") in \"<Card value=\\x22\\x22 suit=\\x22d\\x22/>\""},
        {"<Card value=\"10.0\" suit=\"d\"/>", "(value=\"10.0\")"},
        {"<Card value=\"99\" suit=\"d\"/>", "(value=\"99\")"},
        {"<Card value=\"1\" suit=\"d\"/>", "(value=\"1\")"},
        {"<Card value=\"10\" suit=\"x\"/>", "(suit=\"x\")"},
        {"<Card value=\"10\" suit=\"\"/>", "(suit=\"\")"},
        {"<Card value=\"10\" suit=\"Diamond\"/>", "(suit=\"Diamond\")"},
        {"<Card suit=\"d\"/>", "(value=\"\")"},
        {"<Card value=\"10\"/>", "(suit=\"\")"},
    };
    MicroGamingHandHistoryFeeder control(false);
    // The same deal with a good second card must convert, which shows that neither the first card
    // nor the frame around them causes the refusals.
    ASSERT_TRUE(control.parseXML(deal("<Card value=\"10\" suit=\"d\"/>")).Contains("Ann: K of d, 10 of d\n"));
    for (const auto& c : cases) {
        MicroGamingHandHistoryFeeder feeder(false);
        EXPECT_EQ(feeder.parseXML(deal(c.card)), "") << c.card;
        const std::vector<wxString> said = feeder.takeSkippedHands();
        ASSERT_EQ(said.size(), 1u) << c.card;
        const wxString named = wxString("Hand #77: a card that does not read whole ") + c.said;
        EXPECT_TRUE(said[0].StartsWith(named)) << said[0];
    }
}

// A post, call, bet, raise or all-in moves the amount of its own value: one
// without it refuses the game, were a card inside the action to carry a
// value; the action's other attributes are its own too.
TEST_F(MicroGamingConverter, AnActionReadsItsOwnAttributesAndOneThatMovesMoneyNeedsItsAmount)
{
    const wxString named = "Hand #77: a number that does not read whole (value=\"\") in \"<Action seq=\\x221";
    // The second form holds a card with value="10". Were that read as the amount, the call would
    // pass as 10; the message must instead report the action's own value as empty.
    for (const wxString& crooked : {wxString("<Action seq=\"1\" type=\"Call\" seat=\"1\"/>"),
                                    wxString("<Action seq=\"1\" type=\"Call\" seat=\"1\"><Card value=\"10\" "
                                             "suit=\"d\"/></Action>")}) {
        MicroGamingHandHistoryFeeder feeder(false);
        EXPECT_EQ(feeder.parseXML(game(kCash, kTwoSeats, crooked)), "") << crooked;
        const std::vector<wxString> said = feeder.takeSkippedHands();
        ASSERT_EQ(said.size(), 1u) << crooked;
        EXPECT_TRUE(said[0].StartsWith(named)) << said[0];
    }
    // The seat and order of a deal are its own, not its winners'.
    MicroGamingHandHistoryFeeder feeder(false);
    // The flop has no order of its own, while its card carries seq="0". Read from the card, that
    // would put the flop before both checks; it comes last because it follows the action with seq
    // 2.
    const wxString text = feeder.parseXML(game(
        kCash, kTwoSeats,
        "<Action seq=\"2\" type=\"Check\" seat=\"2\"/><Action type=\"DealFlop\"><Card value=\"K\" suit=\"d\" "
        "seq=\"0\"/></Action><Action seq=\"1\" type=\"Check\" seat=\"1\"/>"));
    EXPECT_TRUE(text.Contains("Ann checked\nBob checked\n** Dealing the flop: K of d\n")) << text;
}

// Reads a stretch of file that ends in the middle of a game, as happens while the client is still
// writing.
TEST_F(MicroGamingConverter, GameXmlFileKeepsAnUnfinishedGameForTheNextRead)
{
    MicroGamingHandHistoryFeeder feeder(false);
    const wxString first = game(kCash, kTwoSeats, "");
    // The same game under another id, so that 78 in the text could come only from the unfinished
    // one.
    const wxString second = wxReplace(first, "id=\"77\"", "id=\"78\"");
    wxString last;
    // The first 60 characters reach just past the table name, so the id 78 is already there to be
    // read but the closing tag is not.
    const wxString text = feeder.xmlFileParse("----PRIMA.DAT----\n" + first + "\n" + second.Left(60), last);
    EXPECT_TRUE(text.Contains("End of game 77"));
    EXPECT_FALSE(text.Contains("78"));
    // Receives the last complete game exactly as it stands in the input, without the line before
    // it or the started game after it.
    EXPECT_EQ(last, first);
}
