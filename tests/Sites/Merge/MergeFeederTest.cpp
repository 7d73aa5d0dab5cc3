// The Merge game-file conversion: small games that show one rule each, a
// file that grows game by game and mid-game, and every real Merge file.
#include "TestSupport.h"

#include "AppendWhenLengthTaken.h"

#include "../FullTilt/ParserEvents.h"
#include "HandModel/HandHistory.h"
#include "Sites/Merge/MergeHandHistory.h"
#include "Sites/Merge/MergeHandHistoryFeeder.h"

#include <wx/arrstr.h>
#include <wx/dir.h>

#include <regex>
#include <string>
#include <vector>

namespace {

// A game element: players (each "seat:name:balance[:dealtin]") and rounds XML.
std::string game(const std::string& id, const std::string& players, const std::string& rounds, int dealer = 0,
                 const std::string& extra = "data=\"20110416|Alder (987)|987|987-1|false\"")
{
    // The id given here is the number the converted header shows. The default data keeps naming
    // 987-1 whatever the id is, so a test with several games need not pass its own. The extra text
    // goes into the tag as it stands and may add further attributes, such as seats or version.
    std::string out = "<game id=\"" + id + "\" starttime=\"20110416150310\" numholecards=\"2\" " + extra +
                      ">\n<players dealer=\"" + std::to_string(dealer) + "\">\n";
    // Cuts the list at each semicolon. The last player has none after it, which empties the rest
    // and ends the loop.
    std::string rest = players;
    while (!rest.empty()) {
        const size_t semi = rest.find(';');
        const std::string one = rest.substr(0, semi);
        rest = semi == std::string::npos ? std::string() : rest.substr(semi + 1);
        std::smatch m;
        // The fields are split at colons, so a name in these lists cannot hold one. The fourth
        // field is optional: "0:Ann:$10" gives dealtin "true", and "0:Ann:$10:false" gives
        // "false".
        std::regex re("([^:]*):([^:]*):([^:]*)(?::(.*))?");
        std::regex_match(one, m, re);
        out += "<player seat=\"" + m[1].str() + "\" nickname=\"" + m[2].str() + "\" balance=\"" + m[3].str() +
               "\" dealtin=\"" + (m[4].matched ? m[4].str() : "true") + "\" />\n";
    }
    return out + "</players>\n" + rounds + "</game>\n";
}

std::string round(const std::string& id, const std::string& body)
{
    return "<round id=\"" + id + "\">\n" + body + "</round>\n";
}

std::string event(const std::string& type, const std::string& player, const std::string& amount = "")
{
    // An empty amount leaves the attribute out, which is not the same as an amount of "0": a fold
    // has none, while a blind of "0" stands for the poster's whole stack.
    return "<event type=\"" + type + "\" player=\"" + player + "\"" +
           (amount.empty() ? std::string() : " amount=\"" + amount + "\"") + " />\n";
}

std::string cards(const std::string& type, const std::string& cardList, const std::string& player)
{
    return "<cards type=\"" + type + "\" cards=\"" + cardList + "\" player=\"" + player + "\" hand=\"x\" />\n";
}

std::string winner(const std::string& player, const std::string& amount, const std::string& more = "")
{
    // The additional text follows the fixed attributes. Passing uncalled there writes that
    // attribute twice in one element, and the first test expects the win line all the same.
    return "<winner amount=\"" + amount + "\" uncalled=\"false\" player=\"" + player + "\"" + more + " />\n";
}

const std::string kDescription = "<description type=\"Holdem\" stakes=\"No Limit ($0.25/$0.50)\"/>\n";
// Seats 1 and 2 post, which fits a dealer at seat 0 with three players. In the games that list
// just seats 0 and 1, the big blind therefore comes from a seat without a player element.
const std::string kBlinds =
    round("BLINDS", event("SMALL_BLIND", "1", "$0.25") + event("BIG_BLIND", "2", "$0.50"));

// The text a feeder handed out so far.
struct Probe : MergeHandHistoryFeeder
{
    // Deriving from the feeder gives access to its buffer, which is returned as a UTF-8 copy.
    // Tests that load a file as finished read the text this way.
    std::string buffer() const { return std::string(m_buffer.utf8_str()); }
};

// Converts a text as a finished file with a new feeder, so no state passes from one case to the
// next. Being finished matters at the end of the text: a game cut off there is reported, not
// waited for.
std::string convert(const std::string& text)
{
    MergeHandHistoryFeeder feeder;
    return feeder.convertText(text, true);
}

// Counts matches that do not overlap, by searching on from the end of the last one. The part must
// not be empty, since the search would then find the same place forever.
int countOf(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

} // namespace

TEST(MergeFeeder, WritesAGameAsTextInOrder)
{
    // The events of a round stand before its cards here, yet the street line with its cards has to
    // come first in the text. The last round also holds events and a zero win that must leave no
    // line.
    const std::string text =
        kDescription +
        game("987-1", "0:Ann:$10.00;1:Bob:$1,234.50;2:Cid:$5.00",
             kBlinds +
                 round("PREFLOP", event("CALL", "0", "$0.50") + event("FOLD", "1") + event("CHECK", "2") +
                                      cards("HOLE", "Ah,Kd", "0") + cards("HOLE", "X,X", "2")) +
                 round("POSTFLOP", event("BET", "2", "1.5") + event("RAISE", "0", "$3") + event("CALL", "2", "$1.50") +
                                       cards("COMMUNITY", "2c,7d,9h", "-1")) +
                 round("POSTTURN", event("CHECK", "2") + event("CHECK", "0") +
                                       cards("COMMUNITY", "2c,7d,9h,Js", "-1")) +
                 round("POSTRIVER", event("ALL_IN", "2", "$1") + event("SIT_OUT", "1") + event("CHAT", "0") +
                                        event("FOLD", "0") + cards("COMMUNITY", "2c,7d,9h,Js,3s", "-1")) +
                 round("END_OF_GAME", winner("2", "$7.25") + winner("2", "$1", " uncalled=\"true\"") +
                                          winner("0", "0")),
             0);
    // Seats are written one higher than in the file. Action amounts get a dollar sign and two
    // decimals, so 1.5 becomes $1.50, while the balance of $1,234.50 keeps its comma. The file
    // lists the whole board on each street and the text shows just the new card after the flop.
    // Hidden cards, the sit-out, the chat and Ann's win of 0 do not appear.
    EXPECT_EQ("Merge Game #987-1 | Holdem No Limit ($0.25/$0.50) | 04/16/2011 15:03:10 EST\n"
              "Table Alder (987)\n"
              "Seat 1: Ann ($10.00 in chips) DEALER\n"
              "Seat 2: Bob ($1,234.50 in chips)\n"
              "Seat 3: Cid ($5.00 in chips)\n"
              "Bob: Post SB $0.25\n"
              "Cid: Post BB $0.50\n"
              "*** HOLE CARDS ***\n"
              "Dealt to Ann [Ah Kd]\n"
              "Ann: Call $0.50\n"
              "Bob: Fold\n"
              "Cid: Check\n"
              "*** FLOP *** [2c 7d 9h]\n"
              "Cid: Bet $1.50\n"
              "Ann: Raise $3.00\n"
              "Cid: Call $1.50\n"
              "*** TURN *** [Js]\n"
              "Cid: Check\n"
              "Ann: Check\n"
              "*** RIVER *** [3s]\n"
              "Cid: Allin $1.00\n"
              "Ann: Fold\n"
              "*** SUMMARY ***\n"
              "Cid: wins $7.25\n"
              "Cid: wins $1.00\n"
              "\n",
              convert(text));
}

TEST(MergeFeeder, GameBodyRules)
{
    const std::string three = "0:Ann:$10;1:Bob:$20;2:Cid:$30";
    // A winner is needed in nearly all of these games: without one the outcome would be a
    // cancelled game or an error, and the rule under test would be mixed with that.
    const std::string win = round("END_OF_GAME", winner("0", "$1"));
    struct Case
    {
        const char* what;
        std::string players;
        std::string rounds;
        int dealer;
        // Parts that must occur somewhere in the output. A part spanning several lines also fixes
        // their order and that nothing stands between them.
        std::vector<std::string> has;
        // Parts that must not occur, for rules about something being left out or a game being
        // refused.
        std::vector<std::string> hasNot;
    };
    // With the dealer at 0 and three or more players, seats 1 and 2 are the blind seats. Dan at
    // seat 3 belongs to neither, so his all-in blind can be placed only once the others are known:
    // Cid has the big blind, which leaves the small one. Heads-up the dealer posts the small
    // blind. The single-card turn gives empty brackets because the new card is taken from the
    // fourth place of the board.
    const Case cases[] = {
        {"a seat without a player gets a placeholder before the first seat line", three,
         kBlinds + round("PREFLOP", event("FOLD", "6")) + win, 0,
         {"Table Alder (987)\nSeat 7: _Unknown7 ($999,999.00 in chips) UNKNOWN\nSeat 1: Ann", "_Unknown7: Fold\n"},
         {}},
        {"a blind of 0 is the poster's whole stack", three,
         round("BLINDS", event("SMALL_BLIND", "1", "0") + event("BIG_BLIND", "2", "$0.50")) + win, 0,
         {"Bob: Post SB $20.00\n"}, {}},
        {"heads-up: the button's all-in blind is the small blind", "0:Ann:$10;1:Bob:$20",
         round("BLINDS", event("ALL_IN", "0", "$0.25") + event("BIG_BLIND", "1", "$0.50")) + win, 0,
         {"Seat 1: Ann ($10.00 in chips) DEALER", "Ann: Post SB $0.25\n", "Bob: Post BB $0.50\n"}, {}},
        {"an all-in blind of neither blind seat is placed after the river", three + ";3:Dan:$5",
         round("BLINDS", event("ALL_IN", "3", "$0.10") + event("ALL_IN", "2", "$0.50")) + win, 0,
         {"Dan: Post SB $0.10\n", "Cid: Post BB $0.50\n"}, {"*BLIND_NOT_FOUND*"}},
        {"antes and dead blinds", three,
         round("BLINDS", event("ANTE", "0", "$0.05") + event("RETURN_BLIND", "1", "$0.25") +
                             event("INITIAL_BLIND", "2", "$0.50")) +
             win,
         0, {"Ann: Post Ante $0.05\n", "Bob: Post DB $0.25\n", "Cid: Post DB $0.50\n"}, {}},
        {"play inside the blinds round is read as the pre-flop round", three,
         round("BLINDS", event("SMALL_BLIND", "1", "$0.25") + event("BIG_BLIND", "2", "$0.50") +
                             event("FOLD", "0") + event("CALL", "1", "$0.25")) +
             win,
         0, {"Bob: Post SB $0.25\nCid: Post BB $0.50\n*** HOLE CARDS ***\nAnn: Fold\nBob: Call $0.25\n"},
         {"Bob: Post SB $0.25\nCid: Post BB $0.50\n*** HOLE CARDS ***\nAnn: Fold\nBob: Call $0.25\nBob: Post"}},
        {"another player's hole cards are shown in the summary; hidden cards are not written", three,
         kBlinds + round("PREFLOP", cards("HOLE", "2c,2d", "0") + cards("HOLE", "Ah,Kd", "1") +
                                        cards("HOLE", "X,X", "2")) +
             round("SHOWDOWN", cards("MUCKED", "2c,2d", "0")) + win,
         0, {"Dealt to Ann [2c 2d]\n", "*** SUMMARY ***\nBob: Shows [Ah Kd]\nAnn: Mucks [2c 2d]\n"}, {"[X X]"}},
        {"a turn listing one card writes empty brackets", three,
         kBlinds + round("POSTTURN", cards("COMMUNITY", "5s", "-1")) + win, 0, {"*** TURN *** []\n"}, {}},
        {"a second board", three,
         kBlinds + round("POSTFLOP2", cards("COMMUNITY2", "2c,3c,4c", "-1")) +
             round("POSTTURN2", cards("COMMUNITY2", "2c,3c,4c,5c", "-1")) +
             round("POSTRIVER2", cards("COMMUNITY2", "2c,3c,4c,5c,6c", "-1")) + win,
         0, {"*** FLOP2 *** [2c 3c 4c]\n*** TURN2 *** [5c]\n*** RIVER2 *** [6c]\n"}, {}},
        {"a jackpot winner is named as written", three,
         kBlinds + round("END_OF_GAME", winner("1", "$2")) +
             round("SHOWDOWN", "<jackpotwinner player=\"Someone\" amount=\"$5\" />\n"),
         0, {"Someone: wins $5.00 (jackpot)\nBob: wins $2.00\n"}, {}},
        {"a negative dealer refuses the game, naming it", three, kBlinds + win, -3,
         {"Warning: hand #987-1 holds a number that does not read whole (dealer=\"-3\") in "
          "\"<players dealer=\\x22-3\\x22>\" and was skipped.\n"},
         {"Merge Game #"}},
        {"a seat that is not a number refuses the game", three + ";x:Zed:$1", kBlinds + win, 0,
         {"holds a number that does not read whole (seat=\"x\") in \"<player seat=\\x22x\\x22 nickname="},
         {"Merge Game #"}},
        {"a player who is not dealt in but acts is seated", "0:Ann:$10:false;1:Bob:$20;2:Cid:$5",
         round("BLINDS", event("SMALL_BLIND", "1", "$0.25")) + round("PREFLOP", event("FOLD", "0")) + win, 0,
         {"Seat 1: Ann ($10.00 in chips)", "Seat 2: Bob ($20.00 in chips)"}, {}},
        {"with one player dealt in, everyone listed is seated, heads-up blinds", "0:Ann:$10:false;1:Bob:$20",
         round("BLINDS", event("ALL_IN", "0", "$0.25")) + round("END_OF_GAME", winner("1", "$1")), 0,
         {"Seat 1: Ann ($10.00 in chips) DEALER\nSeat 2: Bob ($20.00 in chips)\n", "Ann: Post SB $0.25\n"}, {}},
    };
    // The output is printed with the case's description on a failure, since the loop shares the
    // same check lines among the cases.
    for (const Case& c : cases) {
        const std::string out = convert(kDescription + game("987-1", c.players, c.rounds, c.dealer));
        for (const std::string& part : c.has)
            EXPECT_NE(std::string::npos, out.find(part)) << c.what << "\n" << out;
        for (const std::string& part : c.hasNot)
            EXPECT_EQ(std::string::npos, out.find(part)) << c.what << "\n" << out;
    }
}

TEST(MergeFeeder, GameOutcomes)
{
    const std::string two = "0:Ann:$10;1:Bob:$20";
    struct Case
    {
        const char* what;
        std::string players;
        std::string rounds;
        std::string expected;
    };
    // The cancelling round comes after a winner and still cancels the game. The next two cases
    // differ in one event: when nobody wins after plain blinds, the game counts as cancelled, but
    // an all-in big blind means there was something to win, so the missing winner is an error.
    const Case cases[] = {
        {"one player is no game: left out, and said so", "0:Ann:$10", kBlinds,
         "Warning: hand #987-1 has fewer than two players and was skipped.\n\n"},
        {"any event of a cancelled round cancels the game", two,
         kBlinds + round("END_OF_GAME", winner("0", "$1")) + round("GAME_CANCELLED", event("CANCEL", "-1")),
         "Warning: hand #987-1 cancelled\n\n"},
        {"no winner after plain blinds is a cancelled game", two, kBlinds, "Warning: hand #987-1 cancelled\n\n"},
        {"no winner after an all-in big blind is an error", two,
         round("BLINDS", event("SMALL_BLIND", "0", "$0.25") + event("ALL_IN", "1", "$0.50")),
         "Error: No winner found in hand #987-1\n"},
        {"no winner after the hero left", two,
         kBlinds + round("PREFLOP", event("LEAVE", "0")), "Warning: Hero left table - cannot import hand #987-1\n"},
    };
    for (const Case& c : cases) {
        const std::string out = convert(kDescription + game("987-1", c.players, c.rounds));
        // Outcomes starting with "Warning: hand" replace the game, so they must be the entire
        // output. The error and the "Warning: Hero" line stand inside a written game, directly
        // after its summary line, so they are searched for. The comparison is by exact case, which
        // is what keeps "Hero" out of the first branch.
        if (c.expected.empty() || c.expected.rfind("Warning: hand", 0) == 0)
            EXPECT_EQ(c.expected, out) << c.what;
        else
            EXPECT_NE(std::string::npos, out.find("*** SUMMARY ***\n" + c.expected + "\n")) << c.what << "\n" << out;
    }
}

TEST(MergeFeeder, HeaderLines)
{
    const std::string players = "0:Ann:$10;1:Bob:$20;2:Cid:$30";
    const std::string win = round("END_OF_GAME", winner("0", "$1"));
    // Builds the data of a tournament game: the name is the part that varies, and the final true
    // marks the tournament where the cash games have false. From the other parts the expected
    // lines take 445 as the table number and 4712-1 as the game number.
    const auto tour = [](const std::string& name) {
        return "data=\"20110416|" + name + "|445-1|4712-1|true\"";
    };
    struct Case
    {
        const char* what;
        std::string description;
        std::string extra;
        std::string rounds;
        std::string expected;
    };
    // Without a description the limit is judged from the raises. With a big blind of $0.50, a
    // raise to $2.00 is exactly four of them and still limit, and $2.01 is not. Limit stakes are
    // then the doubled blinds, $0.50/$1. The fee follows the buy-in: $5 gives $0.50, while a
    // double up of $3 gives $0.24. The two "Big Stack" cases differ in a description date one day
    // apart, and the later one loses "(445)" from its name, which leaves two spaces.
    const Case cases[] = {
        {"cash stakes rewritten", "<description type=\"Holdem\" stakes=\"NL ($1.00/$2.00)\"/>\n",
         "data=\"x|Alder|987|987-1|false\"", kBlinds,
         "Merge Game #987-1 | Holdem No Limit ($1/$2) | 04/16/2011 15:03:10 EST\nTable Alder (987)\n"},
        {"a name ending in a parenthesis is kept", "<description type=\"Omaha\" stakes=\"PL ($0.50/$1.00)\"/>\n",
         "data=\"x|Siberia (Heads Up)|987|987-1|false\" seats=\"2\"", kBlinds,
         "Merge Game #987-1 | Omaha Pot Limit ($0.50/$1) | 04/16/2011 15:03:10 EST\nTable Siberia (Heads Up), Seats 2\n"},
        {"no description: raises up to four big blinds are limit", "", "data=\"x|Alder|987|987-1|false\"",
         round("BLINDS", event("SMALL_BLIND", "1", "0.25") + event("BIG_BLIND", "0", "0.50")) +
             round("PREFLOP", event("RAISE", "1", "2.00")),
         "Merge Game #987-1 | Holdem Limit ($0.50/$1) | "},
        {"no description: a larger raise is no limit", "", "data=\"x|Alder|987|987-1|false\"",
         round("BLINDS", event("SMALL_BLIND", "1", "0.25") + event("BIG_BLIND", "0", "0.50")) +
             round("PREFLOP", event("RAISE", "1", "2.01")),
         "Merge Game #987-1 | Holdem No Limit ($0.25/$0.50) | "},
        {"no description, tournament", "", tour("$5 Turbo") + " version=\"2\"", kBlinds,
         "Merge Game #4712-1 (Tournament) | Holdem No Limit ($0.00/$0.00) | 04/16/2011 15:03:10 EST | Version:2\n"
         "Table $5 Turbo, 445 (Tournament: $5 Turbo, 445 Buy-In: $5+$0.50)\n"},
        {"Dollar tables", "<description type=\"Holdem Tournament\" stakes=\"No Limit\"/>\n", tour("Dollar Daily"),
         kBlinds, "Buy-In: $1+$0.10)\n"},
        {"freerolls", "<description type=\"Holdem Tournament\" stakes=\"No Limit\"/>\n", tour("Freeroll Sunday"),
         kBlinds, "Buy-In: $0+$0.00)\n"},
        {"double up fee", "<description type=\"Holdem Tournament\" stakes=\"No Limit\"/>\n", tour("$3 Double Up"),
         kBlinds, "Buy-In: $3+$0.24)\n"},
        {"guaranteed: no buy-in", "<description type=\"Holdem Tournament\" stakes=\"No Limit\"/>\n",
         tour("$11 Sunday Guaranteed"), kBlinds, "(Tournament: $11 Sunday Guaranteed, 445)\n"},
        {"long buy-in text: none", "<description type=\"Holdem Tournament\" stakes=\"No Limit\"/>\n",
         tour("$100 Bounty"), kBlinds, "(Tournament: $100 Bounty, 445)\n"},
        {"newer form: type number, description version, tournament number out of the name",
         "<description type=\"37\" stakes=\"Pot Limit\" starttime=\"20140718120000\" version=\"2\"/>\n",
         tour("Big Stack (445) Table 4"), kBlinds,
         "Merge Game #4712-1 (Tournament) | Omaha H/L8 Pot Limit | 04/16/2011 15:03:10 EST | Version:2\n"
         "Table Big Stack  Table 4, 445 (Tournament: Big Stack  Table 4, 445)\n"},
        {"older form keeps the name",
         "<description type=\"Holdem Tournament\" stakes=\"No Limit\" starttime=\"20140717120000\" version=\"2\"/>\n",
         tour("Big Stack (445) Table 4"), kBlinds, "Table Big Stack (445) Table 4, 445 (Tournament:"},
        {"type number with two hole cards", "<description type=\"5\" stakes=\"Limit\"/>\n",
         "data=\"x|Alder|987|987-1|false\"", kBlinds, "| Holdem Limit |"},
        {"colon-separated data", kDescription, "data=\"x:Birch:654:654-1:false\"", kBlinds, "\nTable Birch (654)\n"},
        {"a date with slashes as written; a short one left empty", kDescription,
         "data=\"x|Alder|987|987-1|false\" seats=\"6\"", kBlinds, " | 04/16/2011 15:03:10 EST\n"},
    };
    for (const Case& c : cases) {
        // The game id has to agree with the data passed in, so it is chosen by whether the data
        // holds the tournament number.
        const std::string out = convert(c.description + game(c.extra.find("4712") != std::string::npos ? "4712-1" : "987-1",
                                                             players, c.rounds + win, 0, c.extra));
        EXPECT_NE(std::string::npos, out.find(c.expected)) << c.what << "\n" << out;
    }

    std::string slashes = game("987-1", players, kBlinds + win, 0, "data=\"x|Alder|987|987-1|false\"");
    // Replaces the 14 digits of the start time. The data passed above has "x" in place of a date,
    // so nothing else in the game looks like it. The offset must come through unchanged, with no
    // EST added.
    slashes.replace(slashes.find("20110416150310"), 14, "2012/08/23 02:10:05 -0300");
    EXPECT_NE(std::string::npos, convert(kDescription + slashes).find(" | 2012/08/23 02:10:05 -0300\n"));
    std::string shortDate = game("987-1", players, kBlinds + win, 0, "data=\"x|Alder|987|987-1|false\"");
    // Four digits are too few for a date. The header keeps its separator and ends with nothing
    // after it, and the game is still converted.
    shortDate.replace(shortDate.find("20110416150310"), 14, "2011");
    EXPECT_NE(std::string::npos, convert(kDescription + shortDate).find("($0.25/$0.50) | \nTable"));
}

TEST(MergeFeeder, AGameWithoutTableDataIsSkippedAlone)
{
    const std::string players = "0:Ann:$10;1:Bob:$20";
    const std::string rounds = kBlinds + round("END_OF_GAME", winner("0", "$1"));
    // The bad game stands between two good ones, so the test shows both that the reader goes on
    // after it and that the game before it is not lost. Its data has none of the separators the
    // parts are split at.
    const std::string out = convert(kDescription + game("987-1", players, rounds) +
                                    game("987-2", players, rounds, 0, "data=\"nothing\"") +
                                    game("987-3", players, rounds));
    EXPECT_NE(std::string::npos, out.find("Merge Game #987-1 "));
    EXPECT_NE(std::string::npos, out.find("Warning: game 987-2 has no table data and was skipped.\n"));
    EXPECT_NE(std::string::npos, out.find("Merge Game #987-3 "));
}

TEST(MergeFeeder, ClassifiesFilesByNameAndFirstBytes)
{
    vltest::TempDir dir;
    const std::string gameText = kDescription + game("987-1", "0:Ann:$10;1:Bob:$20",
                                                     kBlinds + round("END_OF_GAME", winner("0", "$1")));
    struct Case
    {
        const char* name;
        std::string content;
        int type;
    };
    // The first case is XML by its name alone, in capitals and with contents that are not XML. The
    // next two have a text name and are recognised by how they begin, with or without an XML
    // declaration. What has neither sign is taken as text.
    const Case cases[] = {
        {"HISTORY.XML", "not xml at all\n", MergeHandHistoryFeeder::FILE_XML},
        {"history.txt", gameText, MergeHandHistoryFeeder::FILE_XML},
        {"declared.txt", "<?xml version=\"1.0\"?>\n" + gameText, MergeHandHistoryFeeder::FILE_XML},
        {"plain.txt", "Merge Game #1 | Holdem No Limit ($1/$2) | 04/16/2011 15:03:10 EST\n",
         MergeHandHistoryFeeder::FILE_TEXT},
    };
    for (const Case& c : cases) {
        vltest::writeFile(dir.file(c.name), c.content);
        MergeHandHistoryFeeder feeder;
        wxString err;
        ASSERT_TRUE(feeder.loadFile(dir.file(c.name), true, err)) << c.name;
        EXPECT_EQ(c.type, feeder.fileType()) << c.name;
    }
    // Text is handed out as it is.
    Probe text;
    wxString err;
    ASSERT_TRUE(text.loadFile(dir.file("plain.txt"), true, err));
    // The file ends with one line end and the buffer with three: two more follow the text of a
    // finished file.
    EXPECT_EQ("Merge Game #1 | Holdem No Limit ($1/$2) | 04/16/2011 15:03:10 EST\n\n\n", text.buffer());

    MergeHandHistoryFeeder missing;
    // A file that cannot be opened makes loadFile return false and put the path into the message.
    // No exception is expected.
    EXPECT_FALSE(missing.loadFile(dir.file("gone.xml"), true, err));
    EXPECT_EQ("Unable to open file: " + dir.file("gone.xml"), err.ToStdString());
}

TEST(MergeFeeder, AGrowingFileConvertsEachGameOnce)
{
    vltest::TempDir dir;
    const std::string path = dir.file("growing.xml");
    // Seat 1 wins, so the name written in Windows-1252 is converted in a win line as well as in a
    // seat line.
    const std::string rounds = kBlinds + round("END_OF_GAME", winner("1", "$1"));
    // Names in UTF-8 and in Windows-1252.
    const std::string players = "0:Jos\xC3\xA9:$10;1:Ren\xE9:$20;2:Cid:$30";
    std::string whole = kDescription;
    for (int i = 1; i <= 6; ++i)
        whole += game("987-" + std::to_string(i), players, rounds);
    // Cut inside the description, inside games, inside a multi-byte name and
    // between games.
    const size_t cuts[] = {20, kDescription.size() + 40, whole.find("Jos\xC3\xA9", 900) + 4,
                           whole.find("</game>", 1500), whole.find("<game ", 2000), whole.size()};
    MergeHandHistoryFeeder feeder;
    wxString err;
    vltest::writeFile(path, whole.substr(0, cuts[0]));
    // Loaded as a file still being written, with 20 bytes in it. Success must not depend on a
    // complete element being there.
    ASSERT_TRUE(feeder.loadFile(path, false, err));
    std::string out;
    // Starts at 1 because the first size was written before loading. Rewriting the file with a
    // longer beginning of the same text looks like appending to a reader that goes on from its
    // last offset.
    for (size_t c = 1; c < std::size(cuts); ++c) {
        vltest::writeFile(path, whole.substr(0, cuts[c]));
        out += std::string(feeder.readMore().utf8_str());
    }
    // One more read with nothing added: it must not bring a game a second time, which the counts
    // below would show.
    out += std::string(feeder.readMore().utf8_str());
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(1, countOf(out, "Merge Game #987-" + std::to_string(i) + " ")) << out;
    EXPECT_EQ(6, countOf(out, "Seat 1: Jos\xC3\xA9 ($10.00 in chips)")) << out;
    // The single byte E9 must come out as the two bytes of UTF-8, while the other name, already
    // UTF-8 in the same game, stays as it is. One decoding for the whole file could not give both.
    EXPECT_EQ(6, countOf(out, "Ren\xC3\xA9: wins $1.00")) << out;
    // Reading resumes right behind the last closing tag, whose text is 7 characters long. The line
    // end after it is not counted as read.
    EXPECT_EQ(static_cast<int64_t>(whole.rfind("</game>") + 7), feeder.resumeOffset());
    // A game that is incomplete at a read is waited for here. The same cut in a finished file
    // gives a warning.
    EXPECT_EQ(std::string::npos, out.find("Warning")) << out;
}

TEST(MergeFeeder, AGameAppendedWhileTheFeederReadsComesAtTheNextRead)
{
    // The client appends the session's last game between the feeder taking
    // the file's length and reading up to it: that game is read next time,
    // not passed over as if read (no later write would bring it).
    vltest::TempDir dir;
    const std::string path = dir.file("growing.xml");
    const std::string players = "0:Ann:$10;1:Bob:$20";
    const std::string rounds = kBlinds + round("END_OF_GAME", winner("0", "$1"));
    vltest::writeFile(path, kDescription + game("987-1", players, rounds) + game("987-2", players, rounds));

    // Stands in for a real parser and records the number of each header line it is given, so the
    // test sees what the feeder delivers and in what order.
    class Headers : public HandHistory
    {
    public:
        Headers() : HandHistory("Headers", "Headers", 1) {}
        void nextLine(const wxString& line) override
        {
            if (line.StartsWith("Merge Game #"))
                seen.push_back(line.Mid(12).BeforeFirst(' ').utf8_string());
        }
        std::vector<std::string> seen;
    } parser;
    MergeHandHistoryFeeder feeder;
    wxString err;
    // Has to exist before loadFile, because the append must be waiting when the feeder takes the
    // file's length.
    const vltest::AppendWhenLengthTaken lastGame(path, game("987-3", players, rounds));
    ASSERT_TRUE(feeder.loadFile(path, false, err));
    // The limit on the passes turns a feeder that always claims to have more into a failed test,
    // not an endless one.
    for (int pass = 0; pass < 100000 && feeder.canProcessNow(); ++pass)
        feeder.process(parser);
    // Checked first, so that a third game that was never appended is not mistaken for one the
    // feeder passed over.
    ASSERT_TRUE(lastGame.appended());
    EXPECT_EQ(parser.seen, (std::vector<std::string>{"987-1", "987-2", "987-3"}));
}

TEST(MergeFeeder, BadInput)
{
    const std::string players = "0:Ann:$10;1:Bob:$20";
    const std::string rounds = kBlinds + round("END_OF_GAME", winner("0", "$1"));
    const std::string one = game("987-1", players, rounds);
    struct Case
    {
        const char* what;
        std::string text;
        std::string expected;
    };
    // The opening tag of this game takes 105 characters. Cut at 120 or 150, the text therefore
    // still holds the id the warning names, but not the end of the game. The same unfinished state
    // is worded differently at the end of the file and before another game.
    const Case cases[] = {
        {"empty", "", ""},
        {"not XML", "garbage \x01\x02 text\n", ""},
        {"a finished file ending inside a game", kDescription + one + one.substr(0, 120),
         "Warning: the file ends inside game 987-1.\n\n"},
        {"a game left unfinished before the next", kDescription + one.substr(0, 150) + game("987-2", players, rounds),
         "Warning: game 987-1 is unfinished and was skipped.\n\nMerge Game #987-2 "},
    };
    for (const Case& c : cases) {
        const std::string out = convert(c.text);
        // An empty expectation needs its own check, since a search for an empty string succeeds in
        // whatever text comes out.
        if (c.expected.empty())
            EXPECT_EQ("", out) << c.what;
        else
            EXPECT_NE(std::string::npos, out.find(c.expected)) << c.what << "\n" << out;
    }
}

// An event of a kind the converter does not know that carries money would be
// left out of the text: the game is refused with its type as the file writes
// it, the next game converted. Kinds without money pass as before.
TEST(MergeFeeder, AnEventOfAnUnknownKindWithMoneyRefusesItsGame)
{
    const std::string players = "0:Ann:$10;1:Bob:$20";
    // Builds a complete game around the given pre-flop events, with blinds and a winner, so that
    // the events decide whether it is refused.
    const auto play = [&](const std::string& id, const std::string& events) {
        return game(id, players, kBlinds + round("PREFLOP", events) + round("END_OF_GAME", winner("1", "$0.75")));
    };
    // The first game has a control byte inside the type and an amount of $0.25. The second has an
    // unknown kind with $0 and must still be converted, so it is the money that decides. The
    // letters after the hex escape are not hex digits, which ends the escape after two places.
    const std::string out = convert(kDescription + play("987-1", event("C\x16LL", "0", "$0.25")) +
                                    play("987-2", event("SIT_OUT", "0") + event("NUDGE", "0", "$0") +
                                                      event("FOLD", "0")));
    // The control byte appears in the warning as the four visible characters \x16, so the message
    // can be read while still showing what the file holds.
    EXPECT_NE(out.find("Warning: hand #987-1 holds an event of a kind the converter does not know (type "
                       "\"C\\x16LL\") and was skipped.\n\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("Merge Game #987-1 "), std::string::npos) << out;
    EXPECT_NE(out.find("Merge Game #987-2 "), std::string::npos) << out;
}

// A seat, a player, the dealer or an amount that does not read whole as its
// number refuses the game with the element named (leading zeros read as
// the number): read by its first digit, it would charge another player or
// make one up. So does a player element with an attribute against its name.
TEST(MergeFeeder, ANumberThatDoesNotReadWholeRefusesTheGameNamingItsElement)
{
    const std::string written =
        kDescription + game("987-1", "0:Ann:$10;1:Bob:$20;2:Cid:$5",
                            kBlinds +
                                round("PREFLOP", event("CALL", "0", "$0.50") + event("FOLD", "1") +
                                                     event("CHECK", "2") + cards("HOLE", "Ah,Kd", "0")) +
                                round("POSTFLOP", cards("COMMUNITY", "2c,7d,9h", "-1") + event("CHECK", "2") +
                                                      event("CHECK", "0")) +
                                round("END_OF_GAME", winner("2", "$1.25")));
    // The unchanged game serves twice: it proves that the refusals below come from the replaced
    // value, and it is the text the leading-zero variants must reproduce exactly.
    const std::string control = convert(written);
    ASSERT_EQ(control.find("Warning"), std::string::npos) << control;
    const struct
    {
        const char* from; // first of its kind in the game
        // The attribute whose value is replaced. It must occur in the search text above, as its
        // position there is calculated from it.
        const char* name;
        // How the warning's quotation of the element begins, with the quotation marks written as
        // \x22.
        const char* open;
        // Chooses the list of bad values, and whether a leading zero is tried.
        bool amount;
    } places[] = {
        {"<player seat=\"1\"", "seat", "<player seat=", false},
        {"type=\"CALL\" player=\"0\"", "player", "<event type=\\x22CALL\\x22", false},
        {"BIG_BLIND\" player=\"2\"", "player", "<event type=\\x22BIG_BLIND", false},
        {"cards=\"Ah,Kd\" player=\"0\"", "player", "<cards type=\\x22HOLE", false},
        {"uncalled=\"false\" player=\"2\"", "player", "<winner amount=", false},
        {"<players dealer=\"0\"", "dealer", "<players dealer=", false},
        {"player=\"0\" amount=\"$0.50\"", "amount", "<event type=\\x22CALL\\x22", true},
        {"balance=\"$20\"", "balance", "<player seat=\\x221\\x22", true},
        {"<winner amount=\"$1.25\"", "amount", "<winner amount=", true},
    };
    for (const auto& p : places) {
        const std::string from = p.from;
        const std::string attribute = std::string(p.name) + "=\"";
        // Finds the value between its quotation marks. In the search text for seat 1 the attribute
        // begins at 8 and is 6 characters long, so the value starts at 14 and its closing mark is
        // at 15.
        const size_t at = from.find(attribute) + attribute.size();
        const size_t end = from.find('"', at);
        // Some values would pass a lenient reader: "0x3" or "3-" begins with a number, and
        // 2147483648 is one more than a signed 32-bit integer holds. The comma amounts are refused
        // although $1,234.50 is accepted elsewhere, because here the comma does not separate
        // thousands. 99 and 10 are plain numbers and are still refused as seats.
        const std::vector<std::string> crooked =
            p.amount ? std::vector<std::string>{"-1", "", " 3", "+3", "0x3", "$3 ", "3-", "$1000,50", "0,50", "RSD1"}
                     : std::vector<std::string>{"99", "10", "-2", "2147483648", "", " 1", "+1", "0x1"};
        // Nobody (-1) moves no money: a call or a blind of nobody is refused.
        std::vector<std::string> values = crooked;
        // The cards are left out because the board's own cards name -1 as their player. The
        // pointer is wrapped in a string so that the texts are compared, not the addresses.
        if (std::string(p.name) == "player" && std::string(p.open) != "<cards type=\\x22HOLE")
            values.push_back("-1");
        for (const std::string& value : values) {
            std::string text = written;
            text.replace(text.find(from), from.size(), from.substr(0, at) + value + from.substr(end));
            const std::string out = convert(text);
            EXPECT_EQ(out.find("Merge Game #987-1"), std::string::npos) << p.from << " " << value << "\n" << out;
            const std::string named = "Warning: hand #987-1 holds a number that does not read whole (" + attribute +
                                      value + "\") in \"" + p.open;
            // The warning must be the very start of the output, so nothing of the refused game may
            // come before it.
            EXPECT_EQ(out.rfind(named, 0), 0u) << out;
        }
        // Skipped for amounts, whose values start with a dollar sign: a zero put in front would
        // give "0$0.50", which is no leading zero of the number.
        if (!p.amount) {
            std::string text = written;
            text.replace(text.find(from), from.size(), from.substr(0, at) + "0" + from.substr(at));
            EXPECT_EQ(convert(text), control) << p.from;
        }
    }
    std::string glued = written;
    // Replaces the 16 characters of the tag and its first attribute with the same text minus the
    // space. The seat number itself is still good, so the refusal has to come from the joined name
    // and has its own wording.
    glued.replace(glued.find("<player seat=\"1\""), 16, "<playerseat=\"1\"");
    EXPECT_EQ(convert(glued).rfind("Warning: hand #987-1 holds an attribute written against its element's name in "
                                   "\"<playerseat=\\x221\\x22 nickname=\\x22Bob\\x22",
                                   0),
              0u)
        << convert(glued);
}

// A stud game (its bring-in an event of a kind the converter has no line
// for) is refused by the reader as a game it does not support, as it was
// before the converter refused events of kinds it does not know.
TEST(MergeFeeder, AStudGameIsRefusedAsAGameNotSupported)
{
    // The bring-in carries $0.05 and is of a kind without a line of its own, which in another game
    // would refuse it with the warning for unknown kinds.
    const std::string text =
        convert("<description type=\"Stud\" stakes=\"Limit ($0.10/$0.20)\"/>\n" +
                game("987-1", "0:Ann:$10;1:Bob:$20",
                     round("BLINDS", event("ANTE", "0", "$0.01") + event("ANTE", "1", "$0.01")) +
                         round("PREFLOP", event("BRING_IN", "0", "$0.05") + event("FOLD", "1")) +
                         round("END_OF_GAME", winner("0", "$0.07"))));
    EXPECT_EQ(text.find("does not know"), std::string::npos) << text;
    // Passes the converted text on to the real parser, since the refusal expected here is the
    // parser's and not the converter's. Exactly one message may come out, so the unknown event
    // must not cause a second one.
    MergeHandHistory parser;
    ParserEvents events(parser);
    feedText(parser, wxString::FromUTF8(text));
    EXPECT_EQ(events.take({"Error(", "Warning("}),
              std::vector<std::string>{"Warning(Unrecognized game type: stud limit)"})
        << text;
}

TEST(MergeFeeder, EveryRealGameFileConvertsEveryGame)
{
    VLTEST_REQUIRE_FIXTURES();
    wxArrayString files;
    // Both folders are searched with their subfolders, and the results collect in the same list.
    for (const char* kind : {"cash", "tour"})
        wxDir::GetAllFiles(vltest::fixturesDir() + "/handhistories/" + kind + "/Merge", &files, "*", wxDIR_FILES | wxDIR_DIRS);
    int gameFiles = 0, games = 0, headers = 0, other = 0;
    for (const wxString& name : files) {
        // Files with these endings lie beside the game files and are not game files, so they are
        // left out of the count too.
        if (name.EndsWith(".hp") || name.EndsWith(".hands") || name.EndsWith(".gt"))
            continue;
        ++gameFiles;
        Probe feeder;
        wxString err;
        ASSERT_TRUE(feeder.loadFile(name, true, err)) << err;
        EXPECT_EQ(MergeHandHistoryFeeder::FILE_XML, feeder.fileType()) << name;
        const std::string bytes = vltest::readFile(name.ToStdString());
        const std::string out = feeder.buffer();
        // Counted in the raw bytes, independently of the feeder, so a game the feeder passes over
        // shows as a difference from the headers.
        games += countOf(bytes, "<game ");
        headers += countOf(out, "Merge Game #");
        other += countOf(out, "Warning: ") + countOf(out, "Error: ");
        // The offset must be behind the last closing tag, which shows that the feeder got through
        // the whole file and did not stop at an earlier game.
        EXPECT_EQ(static_cast<int64_t>(bytes.rfind("</game>") + 7), feeder.resumeOffset()) << name;
        // Every hand ends with its empty line.
        EXPECT_EQ(countOf(out, "Merge Game #"), countOf(out, "*** SUMMARY ***\n")) << name;
    }
    // The totals belong to this set of files and change when one is added or removed. They also
    // keep an empty folder from passing as a success.
    EXPECT_EQ(23, gameFiles);
    EXPECT_EQ(81, games);
    EXPECT_EQ(81, headers);
    // The one game the hero left without a winner.
    EXPECT_EQ(1, other);
}
