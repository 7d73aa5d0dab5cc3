// The Everest text parser: header lines as a table (table data from a test
// Everest.cfg), posts, actions, the blind winner, tournament finishes,
// refusals, recognition, and the table data looked up from two threads.
#include "TestSupport.h"

#include "../FullTilt/ParserEvents.h"
#include "FreshSettings.h"
#include "Foundation/Options.h"
#include "Sites/Everest/EverestHandHistory.h"
#include "Sites/Everest/EverestOptions.h"

#include <wx/filename.h>

#include <algorithm>
#include <thread>

namespace {

// A resources folder whose table data file lists a few tables.
class EverestParser : public FreshSettings
{
protected:
    // The base fixture runs first, and the caches are emptied last. EverestOptions keeps every
    // answer it has looked up, so without the reset after the directory switch a table name asked
    // for by an earlier test could be answered from that test's file.
    void SetUp() override
    {
        FreshSettings::SetUp();
        // The options directory is shared by the whole process, so it is remembered before it is
        // changed and TearDown can put it back.
        m_savedDirectory = Options::getDirectory();
        wxFileName::Mkdir(wxString::FromUTF8(m_resources.path() + "/Data/Config"), 0777, wxPATH_MKDIR_FULL);
        // The first section gives seats per table name. The second gives up to three numbers: for
        // Turbo a buy-in of 10, a rake of 1 and 180.9 entries, which come back as 180. Short has
        // only two numbers, and the tests below expect a lookup of it to give zeros.
        vltest::writeFile(m_resources.path() + "/Data/Config/Everest.cfg",
                          "[Everest-ShortHandedTables]\nDuel=2\nParis=6\nNine=9\n"
                          "[Everest-TourneyTables]\nTurbo=10,1,180.9\nShort=5,0.5\n");
        Options::setDirectory(wxString::FromUTF8(m_resources.path()));
        EverestOptions::resetCachesForTests();
    }
    // The directory is restored before the caches are emptied, so whatever is looked up next is
    // read from the restored folder and not from the temporary one.
    void TearDown() override
    {
        Options::setDirectory(m_savedDirectory);
        EverestOptions::resetCachesForTests();
    }

    // The events of the given kinds (all without kinds).
    std::vector<std::string> parse(const std::string& text, std::initializer_list<const char*> prefixes = {})
    {
        // Each call gets a parser of its own, so no seats or half-read hand carry over from one
        // case to the next. The recorder has to be attached before the text is fed, because the
        // events are announced while the parser reads.
        EverestHandHistory parser;
        ParserEvents events(parser);
        feedText(parser, wxString::FromUTF8(text));
        return prefixes.size() == 0 ? events.take() : events.take(prefixes);
    }

    // Being a member, the folder outlives TearDown: GoogleTest destroys the fixture only after
    // that has run.
    vltest::TempDir m_resources;
    wxString m_savedDirectory;
};

// Builds a whole header line including its newline. The caller supplies the word "Table" or the
// "Tourney ID" part within the table argument. The hand number is fixed, which is why the errors
// expected further down end in "(Hand #77)".
std::string header(const std::string& table, const std::string& stakes, const std::string& game)
{
    return "EverestPoker Game #77: " + table + " - " + stakes + " - " + game + " - 09:15:00 - 2009/05/04\n";
}

const std::string kSeats = "Seat 1: Bob ($10.00)\nSeat 5: Di ($20.00)\nSeat 6: Cy ($1,000,000.00)\n";

// No-limit and pot-limit cash games are described by the big blind alone ($0.10/$0.25 becomes
// "$0.25 NL"), limit games by both stakes. "Big - Fish" holds the same separator as the fields
// around it, so the line cannot simply be cut at the first " - ". Table data is found without the
// number suffix: Duel-4 takes the 2 of Duel, and Turbo-2 gets $10.00+$1.00. Nine=9 adds no "max"
// text, and the point in tournament 4.567 is dropped.
TEST_F(EverestParser, HeaderLines)
{
    struct
    {
        std::string line;
        std::string expected; // the HandInfo event, or the error or warning
    } cases[] = {
        {header("Table Big - Fish", "$0.10/$0.25", "No Limit Hold'em"), "HandInfo(Holdem|Cash|Big - Fish|$0.25 NL||0)"},
        {header("Table Big - Fish", "$0.10/$0.25", "Pot Limit Omaha"), "HandInfo(Omaha|Cash|Big - Fish|$0.25 PL Hi||0)"},
        {header("Table Big - Fish", "$0.10/$0.25", "Pot Limit Omaha Hi/Lo"),
         "HandInfo(Omaha|Cash|Big - Fish|$0.25 PL Hi/Lo||0)"},
        {header("Table Big - Fish", "$0.10/$0.25", "7 Card Stud"), "Warning(Unrecognized game type: 7 Card Stud)"},
        {header("Table Lyon", "$1.00/$2.00", "Limit Hold'em"), "HandInfo(Holdem|Cash|Lyon|$1/$2||0)"},
        {header("Table Lyon", "0.25 SP/0.50 SP", "Limit Hold'em"), "HandInfo(Holdem|Cash|Lyon|SP0.25/SP0.50||0)"},
        {header("Table Lyon", "$.25/$.50", "Limit Hold'em"), "HandInfo(Holdem|Cash|Lyon|$0.25/$0.50||0)"},
        {header("Table Lyon", "$1,000/$2,000", "Limit Hold'em"), "HandInfo(Holdem|Cash|Lyon|$1000/$2000||0)"},
        {header("Table Lyon", "$5", "No Limit Hold'em"), "HandInfo(Holdem|Cash|Lyon| NL||0)"},
        {header("Tourney ID: 4.567, Table 3", "100/200", "No Limit Hold'em"),
         "HandInfo(Holdem|Tournament|3|$0.00+$0.00|100/200 NL|4567|0)"},
        {header("Tourney ID: 4567, Table Turbo-2", "$100/$200", "Limit Hold'em"),
         "HandInfo(Holdem|Tournament|Turbo-2|$10.00+$1.00|100/200|4567|0)"},
        {header("Tourney ID: 4567, Table Short", "100/200", "Limit Hold'em"),
         "HandInfo(Holdem|Tournament|Short|$0.00+$0.00|100/200|4567|0)"},
        {header("Table Duel-4", "$0.10/$0.25", "No Limit Hold'em"), "HandInfo(Holdem|Cash|Duel-4|$0.25 NL (2 max)||0)"},
        {header("Table Paris", "$0.10/$0.25", "No Limit Hold'em"), "HandInfo(Holdem|Cash|Paris|$0.25 NL (6 max)||0)"},
        {header("Table Nine", "$0.10/$0.25", "No Limit Hold'em"), "HandInfo(Holdem|Cash|Nine|$0.25 NL||0)"},
        {"EverestPoker Game #77: Table Lyon - $1/$2 - Limit Hold'em - 2009/05/04\n",
         "Error(Invalid hand history line: EverestPoker Game #77: Table Lyon - $1/$2 - Limit Hold'em - 2009/05/04)"},
        {"EverestPoker Game #77: Table Lyon - $1/$2 - Limit Hold'em - --:--:-- - ----/--/--\n",
         "Error(Invalid date specified in hand history)"},
        {"EverestPoker Game #7x7: Table Lyon - $1/$2 - Limit Hold'em - 09:15:00 - 2009/05/04\n",
         "Error(Invalid hand number: 7x7)"},
        {"Error: The hand could not be written\n", "Error(The hand could not be written)"},
    };
    for (const auto& c : cases) {
        // The comparison is with a list of exactly one event, so it also shows what is absent: the
        // stud header gives its warning and no HandInfo, and a refused header gives its error and
        // nothing else of these three kinds.
        const std::vector<std::string> got = parse(c.line, {"HandInfo(", "Error(", "Warning("});
        EXPECT_EQ(got, std::vector<std::string>{c.expected}) << c.line;
    }
}

// The second field of an action is its kind; the cases in this document show 2 for a check, 3 for
// a call, 4 for a bet and 5 for a raise. The amount follows, then 1 for all-in. Di's disconnection
// is reported as a call of 0 without the all-in mark.
TEST_F(EverestParser, AHandFromTheHeaderToItsEnd)
{
    // The text mixes spellings that must come out alike: "10d" and "Td" both give Td, and
    // "$1,000.00" gives 1000. The empty line at the end closes the hand and brings HandEnd.
    const std::string hand = header("Table Lyon", "$0.10/$0.25", "No Limit Hold'em") + kSeats +
                             "Cy posts the ante of $0.01\n"
                             "Bob posts the small blind of $0.10\n"
                             "Di posts the big blind of $0.25\n"
                             "Cy posts $0.25\n"
                             "The button is in seat #6\n"
                             "*** HOLE CARDS ***\n"
                             "Dealt to Bob [Ah 10d]\n"
                             "Cy raises to $1,000.00, and is all-in\n"
                             "Bob calls $5, and is all-in\n"
                             "Di has been disconnected, and is allin\n"
                             "*** FLOP *** [Ah 10d 3c]\n"
                             "Di bets $1\n"
                             "*** TURN *** [Kc]\n"
                             "*** RIVER *** [2c]\n"
                             "Bob shows [Ah Td]\n"
                             "Uncalled bet of $995.00 returned to Cy\n"
                             "*** SUMMARY ***\n"
                             "Cy mucked [2s 3s]\n"
                             "Bob collects $10.50\n"
                             "\n";
    // No kinds are passed, so this is the complete event stream in order, and an extra, missing or
    // moved event fails the test. ActionBegin comes with the hole cards line and ActionEnd with
    // the summary line, so Cy's mucked cards are reported after the action is over. The last field
    // of Show is 1 for mucked cards and 0 for shown ones.
    EXPECT_EQ(parse(hand), (std::vector<std::string>{
                                   "HandBegin(77|2009-05-04 09:15:00|0)",
                                   "HandInfo(Holdem|Cash|Lyon|$0.25 NL||0)",
                                   "Player(1|Bob|10)",
                                   "Player(5|Di|20)",
                                   "Player(6|Cy|0)",
                                   "Ante(Cy|0.01)",
                                   "Small(Bob|0.1)",
                                   "Big(Di|0.25)",
                                   "Dead(Cy|0.25)",
                                   "Button(6)",
                                   "ActionBegin",
                                   "Dealt(Bob|Ah Td)",
                                   "Preflop(Cy|5|1000|1)",
                                   "Preflop(Bob|3|5|1)",
                                   "Preflop(Di|3|0|0)",
                                   "Flop(Ah Td 3c)",
                                   "FlopAct(Di|4|1|0)",
                                   "Turn(Kc)",
                                   "River(2c)",
                                   "Show(Bob|Ah Td|0)",
                                   "Uncalled(Cy|995)",
                                   "ActionEnd",
                                   "Show(Cy|2s 3s|1)",
                                   "Winner(Bob|10.5)",
                                   "HandEnd(0|0)",
                               }));
}

// What a post counts as depends on the posts before it and not on its wording alone. Cy's ante of
// $0.01 is an Ante before the blinds, but the same line after Di's big blind becomes
// Dead(Cy|0.01).
TEST_F(EverestParser, PostsAreCountedBlindsFirst)
{
    struct
    {
        const char* name;
        std::string posts;
        std::vector<std::string> expected;
    } cases[] = {
        {"a second big blind is dead",
         "Bob posts the small blind of $0.10\nDi posts the big blind of $0.25\nCy posts the big blind of $0.25\n",
         {"Small(Bob|0.1)", "Big(Di|0.25)", "Dead(Cy|0.25)"}},
        {"antes before the blinds are antes",
         "Bob posts the ante of $0.01\nCy posts the ante of $0.01\nBob posts the small blind of $0.10\n"
         "Di posts the big blind of $0.25\nCy posts the ante of $0.01\n",
         {"Ante(Bob|0.01)", "Ante(Cy|0.01)", "Small(Bob|0.1)", "Big(Di|0.25)", "Dead(Cy|0.01)"}},
        {"a post without a kind is dead", "Cy posts $0.25\n", {"Dead(Cy|0.25)"}},
    };
    // None of these texts reaches the hole cards, so the posts have to be announced without
    // waiting for that line.
    for (const auto& c : cases)
        EXPECT_EQ(parse(header("Table Lyon", "$0.10/$0.25", "No Limit Hold'em") + kSeats + c.posts,
                        {"Small(", "Big(", "Dead(", "Ante("}),
                  c.expected)
            << c.name;
}

TEST_F(EverestParser, APotFoldedToABlindIsTheBlindsUnlessSomebodyPutMoneyIn)
{
    // Neither hand built on this has a "collects" line, so the parser must work out the winner
    // from the blinds and the actions.
    const std::string start = header("Table Lyon", "$0.10/$0.25", "No Limit Hold'em") + kSeats +
                              "Bob posts the small blind of $0.10\nCy posts the big blind of $0.25\n"
                              "*** HOLE CARDS ***\n";
    // Di and Bob fold, which leaves Cy with the big blind. He is named the winner with an amount
    // of 0, since the text states none, and the hand ends normally.
    EXPECT_EQ(parse(start + "Di folds\nBob folds\n*** SUMMARY ***\n\n", {"Winner(", "HandEnd(", "Error("}),
              (std::vector<std::string>{"Winner(Cy|0)", "HandEnd(0|0)"}));
    // Di's call is money beyond the blinds, so the pot is not given to the big blind. The hand is
    // refused, with neither a Winner nor a HandEnd.
    EXPECT_EQ(parse(start + "Di calls $0.25\nBob folds\n*** SUMMARY ***\n\n", {"Winner(", "HandEnd(", "Error("}),
              (std::vector<std::string>{
                  "Error(Encountered unexpected end of hand history (no winner defined). (Hand #77))"}));
}

TEST_F(EverestParser, ATournamentEndingAtItsTable)
{
    // Gathers each number the signal sends, so the test can check how often it fired as well as
    // its value. The container keeps what connect returns.
    struct Ends
    {
        std::vector<int> players;
        void add(int n) { players.push_back(n); }
        SlotContainer s;
    } ends;
    EverestHandHistory parser;
    ParserEvents events(parser);
    // Connected before the text is fed, since the signal is sent during parsing.
    ends.s += parser.sigTnyEndAtXPlayers.connect(&ends, &Ends::add);
    feedText(parser, wxString::FromUTF8(header("Tourney ID: 9, Table 9-1", "10/20", "Limit Hold'em") + kSeats +
                                        "Bob posts the small blind of $10.00\nCy posts the big blind of $20.00\n"
                                        "*** HOLE CARDS ***\nDi folds\nBob folds\n*** SUMMARY ***\n"
                                        "Cy collects $30.00\n"
                                        "Di finished in place 3 and won $0\n"
                                        "Bob finished in place 2 and won €90\n"
                                        "Cy finished in place 1 and won $1,000\n\n"));
    // The prize is read whatever its currency sign, and with its thousands separator: €90 gives 90
    // and $1,000 gives 1000. The places are reported in the order of the lines, before the hand
    // ends.
    EXPECT_EQ(events.take({"TnyPlace(", "HandEnd("}),
              (std::vector<std::string>{"TnyPlace(Di|3|0|0)", "TnyPlace(Bob|2|90|0)", "TnyPlace(Cy|1|1000|0)",
                                        "HandEnd(0|0)"}));
    // Three finish lines are read, but the signal comes exactly once, with the value 2.
    EXPECT_EQ(ends.players, std::vector<int>{2});
}

TEST_F(EverestParser, BrokenHandsAreRefusedAndTheNextOneIsRead)
{
    // A complete hand, closed by its empty line. It follows each broken text directly, with no
    // empty line between, so its header must be recognised while the broken hand is still open.
    const std::string next = header("Table Lyon", "$0.10/$0.25", "No Limit Hold'em") + kSeats +
                             "Bob posts the small blind of $0.10\nCy posts the big blind of $0.25\n*** HOLE CARDS "
                             "***\nBob folds\n*** SUMMARY ***\nCy collects $0.35\n\n";
    struct
    {
        const char* name;
        std::string broken;
        std::string error;
    } cases[] = {
        {"a seat outside the table", header("Table Lyon", "$1/$2", "Limit Hold'em") + "Seat 11: Al ($1)\n",
         "Error(Invalid seat number: Seat 11: Al ($1) (Hand #77))"},
        {"a header before the hole cards", header("Table Lyon", "$1/$2", "Limit Hold'em") + kSeats,
         "Error(Encountered unexpected end of hand history. (Hand #77))"},
        {"a flop of two cards", header("Table Lyon", "$1/$2", "Limit Hold'em") + kSeats + "*** HOLE CARDS ***\n*** FLOP *** [Ah Kd]\n",
         "Error(Invalid flop line encountered: *** FLOP *** [Ah Kd] (Hand #77))"},
        {"no seat before the hole cards", header("Table Lyon", "$1/$2", "Limit Hold'em") + "*** HOLE CARDS ***\n",
         "Error(Encountered unexpected end of hand history. (Hand #77))"},
    };
    // One error followed by one HandEnd shows both halves of the rule: the broken hand never ends
    // normally, and nothing of it spoils the hand after it.
    for (const auto& c : cases)
        EXPECT_EQ(parse(c.broken + next, {"Error(", "HandEnd("}),
                  (std::vector<std::string>{c.error, "HandEnd(0|0)"}))
            << c.name;
    // A header in the summary ends the hand before it normally.
    EXPECT_EQ(parse(next.substr(0, next.size() - 1) + next, {"Error(", "HandEnd("}),
              (std::vector<std::string>{"HandEnd(0|0)", "HandEnd(0|0)"}));
}

// The shorter name sits in the lower seat and comes first in the text, so taking the first seated
// name that fits would give the raise to Bob. The expected events keep them apart: a raise to 1 by
// Bob Smith and a check by Bob.
TEST_F(EverestParser, ALineBelongsToTheLongestSeatedNameThatBeginsIt)
{
    // "Bob Smith raises" is Bob Smith's line, though it begins with "Bob ".
    EXPECT_EQ(parse(header("Table Lyon", "$0.10/$0.25", "No Limit Hold'em") +
                        "Seat 2: Bob ($10.00)\nSeat 5: Bob Smith ($20.00)\n*** HOLE CARDS ***\n"
                        "Bob Smith raises to $1\nBob checks\n",
                    {"Preflop("}),
              (std::vector<std::string>{"Preflop(Bob Smith|5|1|0)", "Preflop(Bob|2|0|0)"}));
}

TEST_F(EverestParser, RecognisesTextAndSessions)
{
    EverestHandHistory parser;
    // Starts as true, so the check after the two accepted texts shows that they left it so, and
    // the refused one must clear it.
    bool flag = true;
    EXPECT_TRUE(parser.supportsHistory("a.txt", "EverestPoker Game #1: Table X", flag));
    EXPECT_TRUE(parser.supportsHistory("a.txt", "<SESSION time=\"1\" tableName=\"X\"/>\n<HAND time=\"2\"", flag));
    EXPECT_TRUE(flag);
    // Only the session element is present here, with no HAND element after it.
    EXPECT_FALSE(parser.supportsHistory("a.xml", "<SESSION time=\"1\" tableName=\"X\"/>", flag));
    EXPECT_FALSE(flag);
}

TEST_F(EverestParser, TableDataIsReadOncePerNameAndSharedByThreads)
{
    std::vector<std::thread> threads;
    // Sized before the threads start, and each thread writes only to its own index, so the vectors
    // need no lock and never reallocate.
    std::vector<int> seats(8);
    std::vector<double> buyins(8);
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                // Alternates between the plain name and a numbered table of it. Both must give the
                // 6 of Paris while the threads compete for the same caches.
                seats[t] = EverestOptions::tablePlayers(i % 2 ? "Paris-3" : "Paris");
                double rake = 0;
                int entries = 0;
                EverestOptions::tourneyTables("Turbo", &buyins[t], &rake, &entries);
            }
        });
    // The results may be read only after every thread has been joined.
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(seats, std::vector<int>(8, 6));
    for (double b : buyins)
        EXPECT_NEAR(b, 10.0, 1e-9);
    // Set to 1 beforehand, so the zeros expected for Short prove that the lookup wrote all three
    // values.
    double buyin = 1, rake = 1;
    int entries = 1;
    EverestOptions::tourneyTables("Short", &buyin, &rake, &entries);
    EXPECT_EQ(std::vector<double>({buyin, rake, double(entries)}), std::vector<double>({0, 0, 0}));
    // The suffix is dropped here as well: Turbo-7 gets Turbo's 10 and 1, and its 180.9 entries are
    // cut to 180.
    EverestOptions::tourneyTables("Turbo-7", &buyin, &rake, &entries);
    EXPECT_NEAR(buyin, 10, 1e-9);
    EXPECT_NEAR(rake, 1, 1e-9);
    EXPECT_EQ(entries, 180);
    // Answered from the cache once looked up: an edited file is read at the next start.
    vltest::writeFile(m_resources.path() + "/Data/Config/Everest.cfg", "[Everest-ShortHandedTables]\nParis=2\n");
    // The file now says 2, but no reset has come between, so the 6 looked up by the threads still
    // stands.
    EXPECT_EQ(EverestOptions::tablePlayers("Paris"), 6);
}

} // namespace
