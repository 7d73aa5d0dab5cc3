// The Enet parser over converted hands: whole hands through the hand model,
// first lines and limits, heads-up match numbering and the refusals.
#include "TestSupport.h"

#include "../FullTilt/ParserEvents.h"
#include "EnetSamples.h"
#include "ModelRun.h"
#include "HandModel/HandHistoryDatabase.h"
#include "Sites/Enet/EnetHandHistory.h"
#include "Sites/Enet/EnetHandHistoryFeeder.h"

#include <wx/tokenzr.h>

#include <cstdlib>

using namespace enetsamples;

namespace {

class EnetParsing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("TZ", "UTC", 1);
        tzset();
    }
};

// The converted text of record lines without its carriage returns.
wxString converted(const std::vector<std::string>& lines, enet_network_e network = network_winning)
{
    EnetHandHistoryFeeder feeder(network);
    wxString text;
    for (const std::string& line : lines)
        text += feeder.convertLine(line);
    // The samples and expected texts of these tests use bare line feeds, while the feeder writes
    // CRLF.
    text.Replace("\r", "");
    return text;
}


} // namespace

TEST_F(EnetParsing, ConvertedCashHandIsWholeInTheHandModel)
{
    EnetHandHistory parser;
    const ModelRun run = throughModel(parser, converted({cashHand("1001", "ABC-", "DEF-", "GHI-")}, network_enet));
    EXPECT_TRUE(run.reports.empty()) << ::testing::PrintToString(run.reports);
    ASSERT_EQ(run.complete, 1);
    const HandHistoryDatabase::hand_info& hand = run.hands[0];
    EXPECT_EQ(hand.hand_no, "1001");
    EXPECT_EQ(hand.table_type, "Cash");
    EXPECT_NEAR(hand.rake, 0.03, 1e-9);
    for (int i = 0; i < hand.players.getSize(); ++i)
        if (hand.players.access(i).name == "ABC-joe") {
            // won is what joe took from the pot, 0.65 - 0.03 = 0.62, and not his gain of 0.32; the
            // tolerance allows for binary fractions.
            EXPECT_NEAR(hand.players.access(i).won, 0.62, 1e-9);
        }
}

namespace {

// The HandInfo event of a converted first hand (header lines only).
std::string handInfoOf(const wxString& header)
{
    EnetHandHistory parser;
    // Made before the text is fed, so that it records the event. Without a HandInfo event the
    // result is an empty string, which fails the comparison instead of reading past an empty
    // vector.
    ParserEvents events(parser);
    feedText(parser, header);
    const std::vector<std::string> info = events.take({"HandInfo("});
    return info.empty() ? std::string() : info[0];
}

} // namespace

TEST_F(EnetParsing, FirstLinesGiveGameLimitAndTournament)
{
    // The fields are game, kind, table, limit text, tournament number and seats. The limit text of
    // a cash hand takes the second amount, so $1.00/$2.00 gives $2; a tournament keeps both,
    // 100/200. With the single amount ($1) the stake is left out and just (6 max) remains. The
    // euro bytes stand in a literal of their own because a digit right after them would be read as
    // part of the hex escape.
    const struct
    {
        const char* header;
        const char* info;
    } cases[] = {
        {"Enet Network Game #1: No Limit Holdem (\xE2\x82\xAC" "0.25/\xE2\x82\xAC" "0.50) [2010/05/01 18:30:00 UTC]\n"
         "Table: Alpha\nSeats: 6\n",
         "HandInfo(Holdem|Cash|Alpha|\xE2\x82\xAC" "0.50 NL (6 max)||6)"},
        {"Winning Poker Network Game #2: Pot Limit Omaha Hi/Lo ($1/$2) [2010/05/01 18:30:00 UTC]\nTable: B\n"
         "Seats: 9\n",
         "HandInfo(Omaha|Cash|B|$2 PL Hi/Lo||9)"},
        {"Winning Poker Network Game #3: Pot Limit Omaha ($1.00/$2.00) [2010/05/01 18:30:00 UTC]\nTable: C\n"
         "Seats: 10\n",
         "HandInfo(Omaha|Cash|C|$2 PL Hi||10)"},
        {"Winning Poker Network Game #4: No Limit Holdem (100/200) [2010/05/01 18:30:00 UTC]\nTable: D\n"
         "Tournament: 4711\nSeats: 10\n",
         "HandInfo(Holdem|Tournament|D|100/200 NL|4711|10)"},
        {"Winning Poker Network Game #5: Limit Holdem ($1) [2010/05/01 18:30:00 UTC]\nTable: E\nSeats: 6\n",
         "HandInfo(Holdem|Cash|E| (6 max)||6)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(handInfoOf(wxString::FromUTF8(c.header)), c.info) << c.header;
}

TEST_F(EnetParsing, CashHandAfterATournamentHandIsCash)
{
    EnetHandHistory parser;
    // One parser reads both hands. The second has no Tournament line, so the number 4711 of the
    // first must be dropped at the new hand; otherwise the hand would be taken for a tournament
    // one.
    ParserEvents events(parser);
    feedText(parser, "Winning Poker Network Game #4: No Limit Holdem (100/200) [2010/05/01 18:30:00 UTC]\nTable: D\n"
                     "Tournament: 4711\nSeats: 10\n\n"
                     "Winning Poker Network Game #5: Limit Holdem ($1/$2) [2010/05/01 18:30:00 UTC]\nTable: E\n"
                     "Seats: 10\n");
    const std::vector<std::string> info = events.take({"HandInfo("});
    ASSERT_EQ(info.size(), 2u);
    EXPECT_EQ(info[1], "HandInfo(Holdem|Cash|E|$2||10)");
}

TEST_F(EnetParsing, RefusedHandsSayWhy)
{
    const std::string hand = converted({cashHand("9", "", "", "")}).utf8_string();
    // Changes the first occurrence in a fresh copy. If from is not in the hand, find returns npos
    // and std::string::replace throws, so a case that no longer matches the sample does not pass
    // unnoticed.
    auto replaced = [&hand](const std::string& from, const std::string& to) {
        std::string text = hand;
        text.replace(text.find(from), from.size(), to);
        return wxString::FromUTF8(text);
    };
    // The blank line left in place of ann's seat ends the hand early. Without the big blind the
    // hand counts as cancelled; that and a chopped hand give a warning, the others an error. The
    // last text is the feeder's own refusal, reported without its DEBUG mark.
    const struct
    {
        wxString text;
        const char* report;
    } cases[] = {
        {replaced("Seat 2: ann ($10)", "Seat 11: ann ($10)"),
         "Error(Invalid seat number: Seat 11: ann ($10) (Hand #9))"},
        {replaced("Seat 2: ann ($10)", "Seat x: ann ($10)"), "Error(Invalid seat number: Seat x: ann ($10) (Hand #9))"},
        {replaced("*** FLOP *** [Th 7d 2c]", "*** FLOP *** [Th 7d]"),
         "Error(Invalid flop line encountered: *** FLOP *** [Th 7d] (Hand #9))"},
        {replaced("Seat 2: ann ($10)\n", "\n"), "Error(Encountered unexpected end of hand history. (Hand #9))"},
        {replaced("Seat 2: ann lost -$0.05", "Seat 12: ann lost -$0.05"),
         "Error(Invalid seat number: Seat 12: ann lost -$0.05 (Hand #9))"},
        {replaced("Pot: $0.65 | Rake: $0.03 |", "Blinds chopped"), "Warning(Skipping chopped hand.)"},
        {replaced("bob: posts big blind $0.10\n", ""), "Warning(Encountered cancelled hand history.)"},
        {converted({line({start("1", "12", 0, "1", "2", "T", 7098, 6)})}),
         "Error(Unreadable hand record: Unrecognized game type: 7098 in game #12)"},
    };
    for (const auto& c : cases) {
        EnetHandHistory parser;
        // The next hand is read normally.
        const ModelRun run = throughModel(parser, c.text + hand);
        // One report and, below, one complete hand mean that the refused hand was not counted and
        // did not spoil the reading of the good one after it.
        ASSERT_EQ(run.reports.size(), 1u) << c.text;
        EXPECT_EQ(run.reports[0], c.report);
        EXPECT_EQ(run.complete, 1) << c.text;
    }
}

TEST_F(EnetParsing, HeadsUpMatchesAfterABustAreNumberedApart)
{
    // Two heads-up hands of tournament 500: in the first, bob loses his
    // whole stack of 10.
    const std::string bust =
        line({start("40299.5", "1", 0, "1", "2", "Duel", 1098, 2), player(0, "joe", "10"), player(1, "bob", "10"),
              action(0, 0x4000, "1"), action(1, 0x2000, "2"), "7~1~0~0", action(0, 0x1000, "9"),
              action(1, 0x10, "8"), "9~0~20~0~0", result(0, "0", "20", "10"),
              result(1, "2~" + card(2, 1) + "~" + card(7, 2), "0", "-10"), "13~0"});
    // joe posts 1 and raises 9, bob posts 2 and calls 8, so both have 10 in the pot of 20 and bob
    // ends with nothing. The same hand is converted three times, so each later one must open a new
    // match.
    EnetHandHistoryFeeder feeder(network_winning);
    wxString text;
    for (int i = 0; i < 3; ++i)
        text += feeder.convertLine(bust);
    text.Replace("\r", "");
    text.Replace("Table: Duel\n", "Table: Duel\nTournament: 500\n");
    EnetHandHistory parser;
    ParserEvents events(parser);
    feedText(parser, text);
    std::vector<std::string> numbers;
    // An event ends in |500|2). Searching back from size - 4 skips the last bar, which sits at
    // size - 3, and finds the one before the tournament number, leaving 500|2). This holds for a
    // seat count of one digit.
    for (const std::string& info : events.take({"HandInfo("}))
        numbers.push_back(info.substr(info.rfind('|', info.size() - 4) + 1));
    EXPECT_EQ(numbers, (std::vector<std::string>{"500|2)", "500001|2)", "500002|2)"}));
}
