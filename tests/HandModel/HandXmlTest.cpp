/*
 * Checks how a hand's win shares are calculated and how they and the players end up in the hand's
 * XML. The first tests call the share calculation directly with a chosen board and a list of who
 * takes part, then through a whole hand, which fills one list each for before the flop, the flop
 * and the turn. The next tests hand such lists to the step that finishes a partly built XML text.
 * The last ones raise a parser's events by hand and read the XML the listening model has stored
 * once the hand has ended. Finished XML is mostly parsed again with pugixml, so a badly escaped
 * name fails the test at the load.
 */
#include "HandModel/HandXml.h"

#include "HandModel/HandHistoryDatabaseDetail.h"
#include "Foundation/TextUtil.h"

#include "TestSupport.h"

#include <pugixml.hpp>

namespace {

typedef HandHistoryDatabase::player_info player_info;
typedef HandHistoryDatabase::hand_info hand_info;

// The number of words in the card text decides what is filled: fewer than two leave the player
// without cards, two or three fill the first two fields, and four or more fill all four. Players
// count as having shown their cards unless the caller says otherwise.
player_info player(const wxString& name, int seat, const wxString& cards, bool hero = false, bool atShowdown = true)
{
    player_info p;
    p.name = name;
    p.seat = seat;
    p.hero = hero;
    p.at_showdown = atShowdown;
    const wxArrayString list = wxSplit(cards, ' ');
    if (list.size() >= 2) {
        p.card1 = list[0];
        p.card2 = list[1];
    }
    if (list.size() >= 4) {
        p.card3 = list[2];
        p.card4 = list[3];
    }
    return p;
}

// An empty text gives an empty board, which stands for the time before the flop. Empty pieces from
// the split are skipped so that they never become card indices.
Array<int> board(const wxString& cards)
{
    Array<int> result;
    for (const wxString& c : wxSplit(cards, ' '))
        if (!c.empty())
            result.append(wxGetCardIndex(c));
    return result;
}

// Builds the mask of who takes part, with one entry per player in the same order as the player
// list.
Array<bool> all(int count, bool value = true)
{
    Array<bool> result(count);
    for (int i = 0; i < count; ++i)
        result.access(i) = value;
    return result;
}

// The expected list needs one entry per player, including those without a value. Cases that expect
// only -1 use a tolerance of 0, while sampled shares need a wide one.
struct EquityCase
{
    const char* name;
    std::vector<player_info> players;
    const char* board;
    std::vector<double> expected;   // -1: no value
    double tolerance;
};

TEST(HandEquities, ValuesPerPlayer)
{
    // With two hands and four board cards known, 44 rivers are left. Nine hearts remain for the
    // flush, but the nine and the queen of hearts pair the board and give the sevens a full house,
    // so 7 of 44 win. The hero's unshown three and four of hearts take away two more winning cards
    // and two rivers, which leaves 5 of 42.
    const EquityCase cases[] = {
        {"two shown hands and a folded player without cards",
         {player("A", 1, "Ah Kh"), player("B", 2, "7c 7d"), player("C", 3, "")},
         "7h 2h 9s Qc", {7.0 / 44, 37.0 / 44, -1}, 1e-9},
        {"the hero's unshown cards are dead",
         {player("A", 1, "Ah Kh"), player("Hero", 2, "3h 4h", true, false), player("B", 3, "7c 7d")},
         "7h 2h 9s Qc", {5.0 / 42, -1, 37.0 / 42}, 1e-9},
        {"the hero's shown cards count",
         {player("Hero", 1, "Ah Kh", true, true), player("B", 2, "7c 7d")},
         "7h 2h 9s Qc", {7.0 / 44, 37.0 / 44}, 1e-9},
        {"a lone contender has no value",
         {player("A", 1, "Ah Kh"), player("B", 2, "")}, "7h 2h 9s Qc", {-1, -1}, 0},
        {"an unknown card text gives no values",
         {player("A", 1, "Ah Xx"), player("B", 2, "7c 7d")}, "7h 2h 9s Qc", {-1, -1}, 0},
        {"before the flop the shares are sampled",
         {player("A", 1, "As Ah"), player("B", 2, "Kd Kc")}, "", {0.82, 0.18}, 0.015},
    };
    SmartPointer<HandEvaluator> evaluator(new HandEvaluatorBitMask());
    hand_info hand;
    hand.game = "Holdem";
    for (const EquityCase& c : cases) {
        Array<player_info> players;
        for (const player_info& p : c.players)
            players.append(p);
        const Array<double> values =
            calc::equities(evaluator, board(c.board), players, all(players.getSize()), hand);
        // The sizes must agree before the loop, which indexes the expected values by the position
        // in the result.
        ASSERT_EQ(values.getSize(), int(c.expected.size())) << c.name;
        for (int i = 0; i < values.getSize(); ++i)
            EXPECT_NEAR(values.access(i), c.expected[size_t(i)], c.tolerance) << c.name << " player " << i;
    }
}

// The board is complete, so nothing is sampled and the shares can be compared exactly. Both
// players taking part have ace-deuce for the low 8-4-3-2-A, and three kings beat the pair of jacks
// for the high half: 0.5 + 0.25 against 0.25.
TEST(HandEquities, PlayersNotTakingPartAndOmahaHiLo)
{
    SmartPointer<HandEvaluator> evaluator(new HandEvaluatorBitMask());
    hand_info hand;
    hand.game = "Omaha";
    hand.limit = "0.50 PL Hi/Lo";
    Array<player_info> players;
    players.append(player("A", 1, "Ac 2d Kh Ks"));
    players.append(player("B", 2, "Ah 2c Jh Js"));
    players.append(player("C", 3, "9c 9d 8h 8s"));
    Array<bool> taking = all(3);
    // The third player keeps his cards in the list but is masked out, so he must get -1 and not a
    // share of 0.
    taking.access(2) = false;
    // Identical lows quarter the low half; A's kings take the high half.
    const Array<double> values = calc::equities(evaluator, board("3c 4d 8d Kd 9s"), players, taking, hand);
    ASSERT_EQ(values.getSize(), 3);
    EXPECT_DOUBLE_EQ(values.access(0), 0.75);
    EXPECT_DOUBLE_EQ(values.access(1), 0.25);
    EXPECT_EQ(values.access(2), -1.0);

    // Omaha high only: the kings take it all.
    hand.limit = "0.50 PL Hi";
    // Only the limit text differs from the first call, so it alone decides whether the pot is
    // split. The jacks now get 0, not -1, because that player takes part and loses.
    const Array<double> high = calc::equities(evaluator, board("3c 4d 8d Kd 9s"), players, taking, hand);
    EXPECT_DOUBLE_EQ(high.access(0), 1.0);
    EXPECT_DOUBLE_EQ(high.access(1), 0.0);
}

// The same hand is evaluated three times: at street 3, where all lists must stay empty, at street
// 4 with one player lacking later rounds, and at street 4 with rounds for both.
TEST(HandEquities, OnlyShowdownHandsGetLists)
{
    hand_info hand;
    hand.game = "Holdem";
    hand.players.append(player("A", 1, "As Ah"));
    hand.players.append(player("B", 2, "Kd Kc"));
    hand.flop1 = "2c";
    hand.flop2 = "7d";
    hand.flop3 = "9h";
    hand.turn = "Js";
    hand.river = "3s";
    // A is all in before the flop: he takes part on the flop and the turn
    // only with rounds there.
    hand.players.access(1).flop_rounds.append(HandHistoryDatabase::round_info());
    hand.players.access(1).turn_rounds.append(HandHistoryDatabase::round_info());

    Array<double> lists[3];
    hand.street = 3;
    handEquities(hand, lists);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(lists[k].getSize(), 0) << k;

    hand.street = 4;
    handEquities(hand, lists);
    // Both players count before the flop although neither has any round recorded there. The share
    // is near 0.82 although the hand's full board is set, on which the aces would win outright, so
    // the later cards must not enter this list.
    EXPECT_NEAR(lists[0].access(0), 0.82, 0.015);
    // On the flop and the turn only B takes part: a lone contender.
    for (int k = 1; k < 3; ++k) {
        // A street with a lone contender still gets a full list holding -1 for each player, unlike
        // the empty lists at street 3.
        EXPECT_EQ(lists[k].access(0), -1.0) << k;
        EXPECT_EQ(lists[k].access(1), -1.0) << k;
    }

    hand.players.access(0).flop_rounds.append(HandHistoryDatabase::round_info());
    hand.players.access(0).turn_rounds.append(HandHistoryDatabase::round_info());
    // The lists still hold the values of the previous call. Reading the new shares at positions 0
    // and 1 works only if the call replaces the old entries and does not append to them.
    handEquities(hand, lists);
    // On the turn (2c 7d 9h Js) kings need one of the two kings of 44 cards.
    EXPECT_NEAR(lists[2].access(1), 2.0 / 44, 1e-9);
    EXPECT_NEAR(lists[2].access(0), 42.0 / 44, 1e-9);
}

TEST(HandXml, FinishedXmlRoundTripsAwkwardNames)
{
    // Bob is the tail of BigBob, so a search for his placeholder without the opening quote would
    // also hit the other one. The third name needs escaping in an attribute, and the last has a
    // character outside ASCII.
    const wxString names[] = {"Bob", "BigBob", "Tom \"the\" <Cat> & co", wxString::FromUTF8("Zoë")};
    hand_info hand;
    hand.raw_text = wxString::FromUTF8("PokerStars Hand #1: Zoë wins\nsecond line");
    // The seats run against the list order, so the output is right only if the players are sorted:
    // seats 1, 2, 4 and 6 give Zoë, BigBob, Tom and Bob.
    int seats[] = {6, 2, 4, 1};
    for (int i = 0; i < 4; ++i) {
        player_info p;
        p.name = names[i];
        p.seat = seats[i];
        p.chips = 10.5 * (i + 1);
        p.position = i;
        hand.players.append(p);
    }
    hand.players.access(1).won = 12.25;
    hand.players.access(2).hero = true;
    hand.players.access(2).final_hand = "Two Pair, Kings and Sevens";

    // This is the text before finishing: the root is still open, the playerinfo tag marks where
    // the players go, and each equity attribute holds the escaped name followed by "equities" as a
    // placeholder. The table name is already escaped and must not be escaped again.
    wxString xml = "<VL3Hand Site=\"PokerStars\" HandNo=\"1\" Date=\"2026/01/02 03:04:05\">"
                   "<HandInfo GameType=\"Holdem\" TableType=\"\" TableName=\"T &amp; T\" Limit=\"0.50 NL\" "
                   "TourneyNo=\"\" Seats=\"6\"/><playerinfo><HandAction></HandAction>";
    for (int i = 0; i < 4; ++i)
        xml += "<Showdown player=\"" + handmodel::xmlAttr(names[i]) + "\" mucked=\"false\" cards=\"Ah Kh\" equity=\""
               + handmodel::xmlAttr(names[i]) + "equities\"/>";

    Array<double> lists[3];
    // Each column belongs to one player. The second one has 0.75, 0.866 and 1, which become
    // "0.75,0.87,1.00" with two decimals, and the third has no value at all, so his attribute ends
    // up empty.
    const double pre[] = {0.25, 0.75, -1, 0.5}, flop[] = {0.134, 0.866, -1, -1}, turn[] = {0, 1, -1, -1};
    for (int i = 0; i < 4; ++i) {
        lists[0].append(pre[i]);
        lists[1].append(flop[i]);
        lists[2].append(turn[i]);
    }
    const wxString finished = handXmlFinish(xml, hand, lists);

    pugi::xml_document doc;
    const std::string utf8 = finished.ToStdString(wxConvUTF8);
    ASSERT_TRUE(doc.load_string(utf8.c_str())) << utf8;
    pugi::xml_node root = doc.child("VL3Hand");
    ASSERT_TRUE(root);
    EXPECT_STREQ(root.child("HandInfo").attribute("TableName").value(), "T & T");

    // Players in seat order, right after the hand information.
    const char* expectedOrder[] = {"Zoë", "BigBob", "Tom \"the\" <Cat> & co", "Bob"};
    int n = 0;
    for (pugi::xml_node p = root.child("Player"); p; p = p.next_sibling("Player"), ++n)
        EXPECT_EQ(wxString::FromUTF8(p.attribute("name").value()), wxString::FromUTF8(expectedOrder[n]));
    // The loop compares only the nodes it finds, so a missing player would go unnoticed without
    // this count.
    EXPECT_EQ(n, 4);
    EXPECT_STREQ(root.child("HandInfo").next_sibling().name(), "Player");
    pugi::xml_node bigBob = root.find_child_by_attribute("Player", "name", "BigBob");
    EXPECT_STREQ(bigBob.attribute("winner").value(), "true");
    EXPECT_STREQ(bigBob.attribute("chips").value(), "21.00");
    // A missing attribute is an empty handle that tests as false, so this checks that the
    // attribute is left out, not that it says "false".
    EXPECT_FALSE(bigBob.attribute("hero"));
    pugi::xml_node tom = root.find_child_by_attribute("Player", "name", "Tom \"the\" <Cat> & co");
    EXPECT_STREQ(tom.attribute("hero").value(), "true");
    EXPECT_STREQ(tom.attribute("finalhand").value(), "Two Pair, Kings and Sevens");

    // Equities: the three moments in order, -1 left out, whole names only.
    const char* expectedEquity[] = {"0.25,0.13,0.00", "0.75,0.87,1.00", "", "0.50"};
    for (int i = 0; i < 4; ++i) {
        const std::string name = names[i].ToStdString(wxConvUTF8);
        pugi::xml_node s = root.find_child_by_attribute("Showdown", "player", name.c_str());
        ASSERT_TRUE(s) << name;
        EXPECT_STREQ(s.attribute("equity").value(), expectedEquity[i]) << name;
    }

    // The raw text, Base64 of its UTF-8 bytes, then the end of the root.
    const std::string data = root.child("HandHistory").attribute("data").value();
    EXPECT_EQ(data, "UG9rZXJTdGFycyBIYW5kICMxOiBab8OrIHdpbnMKc2Vjb25kIGxpbmU=");
    EXPECT_TRUE(finished.EndsWith("\"/></VL3Hand>"));
    EXPECT_EQ(finished.Find("<playerinfo>"), wxNOT_FOUND);
}

// The lists are empty here, which is fine as long as the text has no placeholder. The history
// element and the closing root tag are added all the same, with empty data for an empty raw text.
TEST(HandXml, WithoutShowdownOrHandInformation)
{
    hand_info hand;
    player_info p;
    p.name = "Ann";
    p.seat = 3;
    hand.players.append(p);
    Array<double> lists[3];
    // No marker: the player text is lost; no placeholder: nothing to fill.
    const wxString finished = handXmlFinish("<VL3Hand Site=\"x\" HandNo=\"1\" Date=\"d\">", hand, lists);
    EXPECT_EQ(finished, "<VL3Hand Site=\"x\" HandNo=\"1\" Date=\"d\"><HandHistory data=\"\"/></VL3Hand>");
}

} // namespace

namespace {

// A parser that reads nothing. The tests call its inherited event methods directly, so the model
// sees exactly the events written in the test, in that order.
class QuietParser : public HandHistory
{
public:
    QuietParser() : HandHistory("QuietParser", "PokerStars", 100) {}
    void nextLine(const wxString&) override {}
    bool supportsHistory(wxString, wxString, bool&) override { return true; }
    void reset() override {}
};

// A hand played to a showdown through the model's events, with the XML on.
TEST(HandXml, ShowdownHandFromTheModel)
{
    QuietParser parser;
    // Declared after the parser, so the model is destroyed first, while the parser it listens to
    // still exists.
    HandHistoryDatabase model;
    model.listenTo(parser, true);
    typedef HandHistory H;
    parser.onHandBegin("1001", wxDateTime(2, wxDateTime::Mar, 2026, 20, 15, 0), 0);
    parser.onHandInfo("Holdem", "Cash", "Table One", "$2 NL", "", 6);
    parser.onPlayerInfo(1, "Al & \"Co\"", 100, 0);
    parser.onPlayerInfo(2, "Bo", 100, 0);
    parser.onSeatButton(1);
    parser.onBlindPostSmall("Al & \"Co\"", 1);
    parser.onBlindPostBig("Bo", 2);
    parser.onActionBegin(0);
    // The raise is given as the total of 6, the call as the 4 added to the big blind of 2. Both
    // players so have 6 in the pot, which matches the 12 won and the 12 at the hand's end.
    parser.onPreflopAction("Al & \"Co\"", H::raise, 6, false, -1);
    parser.onPreflopAction("Bo", H::call, 4, false, -1);
    parser.onFlop("2c", "7d", "Jh");
    parser.onFlopAction("Bo", H::check, 0, false, -1);
    parser.onFlopAction("Al & \"Co\"", H::check, 0, false, -1);
    parser.onTurn("9s");
    parser.onTurnAction("Bo", H::check, 0, false, -1);
    parser.onTurnAction("Al & \"Co\"", H::check, 0, false, -1);
    parser.onRiver("3c");
    parser.onRiverAction("Bo", H::check, 0, false, -1);
    parser.onRiverAction("Al & \"Co\"", H::check, 0, false, -1);
    parser.onActionEnd();
    Array<wxString> aces, kings;
    aces.append("Ah");
    aces.append("Ad");
    kings.append("Kc");
    kings.append("Kd");
    parser.onShowdown("Al & \"Co\"", aces, false);
    parser.onShowdown("Bo", kings, false);
    parser.onWinner("Al & \"Co\"", 12, false);
    parser.onHandEnd(12, 0, false);
    ASSERT_TRUE(model.isHandComplete()) << model.getError();

    const wxString xml = model.accessHandInfo().hand_xml;
    pugi::xml_document doc;
    const std::string utf8 = xml.ToStdString(wxConvUTF8);
    ASSERT_TRUE(doc.load_string(utf8.c_str())) << utf8;
    pugi::xml_node root = doc.child("VL3Hand");
    pugi::xml_node al = root.find_child_by_attribute("Showdown", "player", "Al & \"Co\"");
    pugi::xml_node bo = root.find_child_by_attribute("Showdown", "player", "Bo");
    ASSERT_TRUE(al && bo) << utf8;
    // Before the flop (sampled), on the flop and on the turn, where the kings
    // need one of two kings among 44 cards.
    const wxArrayString alValues = wxSplit(al.attribute("equity").value(), ',');
    const wxArrayString boValues = wxSplit(bo.attribute("equity").value(), ',');
    // The sizes are checked first because the values are read by position below.
    ASSERT_EQ(alValues.size(), 3u) << utf8;
    ASSERT_EQ(boValues.size(), 3u) << utf8;
    EXPECT_NEAR(wxAtof(alValues[0]), 0.82, 0.02);
    // 42/44 is 0.9545 and 2/44 is 0.0455, which round to these two texts. They are the turn's
    // shares, so the river card already dealt plays no part.
    EXPECT_EQ(alValues[2], "0.95");
    EXPECT_EQ(boValues[2], "0.05");
    pugi::xml_node player = root.find_child_by_attribute("Player", "name", "Al & \"Co\"");
    EXPECT_STREQ(player.attribute("winner").value(), "true");
    EXPECT_TRUE(xml.EndsWith("</VL3Hand>"));
}

// The Limit of the hand XML is the limit as a hand's header shows it: a
// tournament's buy-in as the parser read it, then its level, never the
// parsers' "buy-in|level" notation.
TEST(HandXml, TheLimitReadsAsTheHandsHeader)
{
    struct Case
    {
        const char* tableType;
        const char* limit; // as the parser passes it
        const char* shown;
    } const cases[] = {
        {"Cash", "$2 NL", "$2 NL"},
        {"Tournament", "$332.50+$35|300/600 Ante 60 NL", "$332.50+$35 - 300/600 Ante 60 NL"},
        // The model keeps such a buy-in as "€1.00+€0.60"; the header keeps
        // the three parts.
        {"Tournament", "\u20ac1+\u20ac0.50+\u20ac0.10|10/20 PL", "\u20ac1+\u20ac0.50+\u20ac0.10 - 10/20 PL"},
        // A freeroll: no buy-in.
        {"Tournament", "|350/700 NL (6 max)", "350/700 NL (6 max)"},
        {"Tournament", "10/20 NL", "10/20 NL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        // Each case gets its own parser and model, so nothing of the previous hand can reach the
        // next.
        QuietParser parser;
        HandHistoryDatabase model;
        model.listenTo(parser, true);
        typedef HandHistory H;
        parser.onHandBegin("1002", wxDateTime(2, wxDateTime::Mar, 2026, 20, 15, 0), 0);
        parser.onHandInfo("Holdem", c.tableType, "Table One", wxString::FromUTF8(c.limit), "77", 6);
        parser.onPlayerInfo(1, "Al", 1500, 0);
        parser.onPlayerInfo(2, "Bo", 1500, 0);
        parser.onSeatButton(1);
        parser.onBlindPostSmall("Al", 10);
        parser.onBlindPostBig("Bo", 20);
        parser.onActionBegin(0);
        // The small blind folds at once, so the hand completes without a showdown and Bo wins the
        // blinds, 10 + 20 = 30.
        parser.onPreflopAction("Al", H::fold, 0, false, -1);
        parser.onActionEnd();
        parser.onWinner("Bo", 30, false);
        parser.onHandEnd(30, 0, false);
        ASSERT_TRUE(model.isHandComplete()) << model.getError();
        pugi::xml_document doc;
        const std::string utf8 = model.accessHandInfo().hand_xml.ToStdString(wxConvUTF8);
        ASSERT_TRUE(doc.load_string(utf8.c_str())) << utf8;
        // A bar with a buy-in before it turns into " - ", a bar with nothing before it disappears,
        // and a limit without a bar stays as it is.
        EXPECT_STREQ(doc.child("VL3Hand").child("HandInfo").attribute("Limit").value(), c.shown) << utf8;
    }
}

} // namespace
