// The walk over a hand's XML (which operation each element calls, with what,
// in which order), the decoding of attribute values, the position names, and
// the walk's answer to cut or malformed hands.
#include "FixtureHandXml.h"

#include "Foundation/Xml.h"
#include "Replay/HandFormatter.h"
#include "Replay/HandFormatters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Writes every call as one line.
class Recorder : public HandFormatter
{
public:
    // The calls in the order the walk made them. Tests compare this list whole, so a missing,
    // extra or misplaced call fails as surely as a wrong argument.
    std::vector<std::string> calls;

    // What was recorded is read from calls, so the formatted result stays empty.
    wxString getResult() override { return wxString(); }
    void site(wxString s) override { add("site " + s); }
    void handInfo(wxString g, wxString t, wxString l, int n) override
    {
        // The last number is the hand's player count. It is reported before the first player call,
        // so the walk has to know it before it hands over any player.
        add(wxString::Format("handInfo %s|%s|%s|%d", g, t, l, n));
    }
    // The winner and hero flags are printed side by side without a separator: "01" is the hero who
    // did not win, "10" a winner who is not the hero. The last field, sb, belongs to the hand
    // rather than the player, so it is the same on each player line of a hand.
    void player(wxString name, double chips, int seat, int position, bool winner, bool hero, wxString finalHand,
                bool sb) override
    {
        add(wxString::Format("player %s|%.2f|%d|%d|%d%d|%s|%d", name, chips, seat, position, winner, hero, finalHand,
                             sb));
    }
    // The posts and bets share one line format and differ only in the leading word, so a call sent
    // to the wrong operation shows up as a different word.
    void processActionPostAnte(wxString p, double a, bool i) override { amount("ante", p, a, i); }
    void processActionPostSB(wxString p, double a, bool i) override { amount("sb", p, a, i); }
    void processActionPostBB(wxString p, double a, bool i) override { amount("bb", p, a, i); }
    void processActionPostDB(wxString p, double a, bool i) override { amount("db", p, a, i); }
    void processActionPostStraddle(wxString p, double a, bool i) override { amount("straddle", p, a, i); }
    // It takes no arguments, so what the tests check is its place among the other lines.
    void processActionStart() override { add("start"); }
    void processActionRaise(wxString p, double a, bool i) override { amount("raise", p, a, i); }
    void processActionCall(wxString p, double a, bool i) override { amount("call", p, a, i); }
    void processActionBet(wxString p, double a, bool i) override { amount("bet", p, a, i); }
    void processActionFold(wxString p) override { add("fold " + p); }
    void processActionCheck(wxString p) override { add("check " + p); }
    void cardsDown(wxString c, wxString p, double pot) override { add(wxString::Format("down %s|%s|%.2f", c, p, pot)); }
    void cardsFlop(wxString c, double pot, int n) override { street("flop", c, pot, n); }
    void cardsTurn(wxString c, double pot, int n) override { street("turn", c, pot, n); }
    void cardsRiver(wxString c, double pot, int n) override { street("river", c, pot, n); }
    void showDown(wxString p, wxString c, bool m, double a, double b, double d) override
    {
        // %g drops trailing zeros, so an equity of 0.90 is recorded as 0.9 and an unknown one as
        // plain -1. Expected lines have to be written the same way.
        add(wxString::Format("showdown %s|%s|%d|%g,%g,%g", p, c, m, a, b, d));
    }
    void winner(wxString p, double a) override { add(wxString::Format("winner %s|%.2f", p, a)); }

private:
    // Stored as UTF-8, so expected names with accents are spelled out as bytes, such as \xC3\xAB.
    void add(const wxString& line) { calls.push_back(line.utf8_string()); }
    void amount(const char* what, const wxString& p, double a, bool i)
    {
        add(wxString::Format("%s %s|%.2f|%d", what, p, a, i));
    }
    void street(const char* what, const wxString& c, double pot, int n)
    {
        add(wxString::Format("%s %s|%.2f|%d", what, c, pot, n));
    }
};

// Each walk gets its own recorder, so calls from one hand never run into the next.
std::vector<std::string> walk(const wxString& xml)
{
    Recorder recorder;
    walkHandXml(xml, recorder);
    return recorder.calls;
}

} // namespace

// Codes 0 to 7 count from the button, with the blinds at the end of the row: six players with a
// small blind run BTN, CO, MP, UTG+1, UTG, BB, SB. Codes 8 and 9 name the big and small blind
// directly. From three players on, code 9 is invalid without a small blind; with two players the
// flag changes nothing. One and eleven players have no names at all.
TEST(HandPositions, NamesByPlayersCodeAndSmallBlind)
{
    struct Case
    {
        int players;
        bool smallBlind;
        const char* names; // codes 0..9, then -1
    } cases[] = {
        {1, true, "INVALID POS,INVALID POS,INVALID POS,INVALID POS,INVALID POS,INVALID POS,INVALID POS,INVALID POS,"
                  "INVALID POS,INVALID POS,INVALID POS"},
        {2, true, "BB,SB,INVALID POS,INVALID POS,INVALID POS,INVALID POS,INVALID POS,INVALID POS,BB,SB,INVALID POS"},
        {2, false, "BB,SB,INVALID POS,INVALID POS,INVALID POS,INVALID POS,INVALID POS,INVALID POS,BB,SB,INVALID POS"},
        {3, true, "BTN,BB,SB,INVALID POS,INVALID POS,INVALID POS,INVALID POS,INVALID POS,BB,SB,INVALID POS"},
        {3, false, "BTN,UTG,BB,INVALID POS,INVALID POS,INVALID POS,INVALID POS,INVALID POS,BB,INVALID POS,INVALID POS"},
        {4, true, "BTN,UTG,BB,SB,INVALID POS,INVALID POS,INVALID POS,INVALID POS,BB,SB,INVALID POS"},
        {4, false, "BTN,CO,UTG,BB,INVALID POS,INVALID POS,INVALID POS,INVALID POS,BB,INVALID POS,INVALID POS"},
        {5, true, "BTN,CO,UTG,BB,SB,INVALID POS,INVALID POS,INVALID POS,BB,SB,INVALID POS"},
        {5, false, "BTN,CO,MP,UTG,BB,INVALID POS,INVALID POS,INVALID POS,BB,INVALID POS,INVALID POS"},
        {6, true, "BTN,CO,MP,UTG,BB,SB,INVALID POS,INVALID POS,BB,SB,INVALID POS"},
        {6, false, "BTN,CO,MP,UTG+1,UTG,BB,INVALID POS,INVALID POS,BB,INVALID POS,INVALID POS"},
        {7, true, "BTN,CO,MP,UTG+1,UTG,BB,SB,INVALID POS,BB,SB,INVALID POS"},
        {7, false, "BTN,CO,MP+1,MP,UTG+1,UTG,BB,INVALID POS,BB,INVALID POS,INVALID POS"},
        {8, true, "BTN,CO,MP+1,MP,UTG+1,UTG,BB,SB,BB,SB,INVALID POS"},
        {8, false, "BTN,CO,LP,MP+1,MP,UTG+1,UTG,BB,BB,INVALID POS,INVALID POS"},
        {9, true, "BTN,CO,LP,MP+1,MP,UTG+1,UTG,BB,BB,SB,INVALID POS"},
        {9, false, "BTN,CO,LP,MP+2,MP+1,MP,UTG+1,UTG,BB,INVALID POS,INVALID POS"},
        {10, true, "BTN,CO,LP,MP+2,MP+1,MP,UTG+1,UTG,BB,SB,INVALID POS"},
        {10, false, "BTN,CO,LP,MP+2,MP+1,MP,UTG+2,UTG+1,BB,INVALID POS,INVALID POS"},
        {11, true, "INVALID POS,INVALID POS,INVALID POS,INVALID POS,INVALID POS,INVALID POS,INVALID POS,"
                   "INVALID POS,INVALID POS,INVALID POS,INVALID POS"},
    };
    // The recorder does not override getPositionName, so the names come from the base class.
    Recorder formatter;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.players << " players, small blind " << c.smallBlind);
        wxString names;
        // Step 10 stands for code -1, which makes eleven names per row joined by commas.
        for (int code = 0; code <= 10; ++code)
            names += (code ? "," : "") + formatter.getPositionName(c.players, code == 10 ? -1 : code, c.smallBlind);
        EXPECT_EQ(c.names, names.utf8_string());
    }
}

// Mixes well-formed elements with unknown types and unreadable numbers. The button, the hand
// history, the "sits out" action and the "Fifth" cards must leave no line behind.
TEST(HandXmlWalk, CallsInDocumentOrder)
{
    // Written on one line, as the hand model writes it.
    const wxString xml =
        "<VL3Hand Site=\"Poker&amp;Co\" HandNo=\"7\"><HandInfo GameType=\"Holdem\" TableType=\"Cash\" "
        "Limit=\"$1/$2 NL\"/><playerinfo><Player name=\"A&amp;B &lt;x&gt;\" seat=\"1\" chips=\"100.50\" "
        "position=\"0\" hero=\"true\"/><Player name=\"Zo&#235; &#x5B;&quot;\" seat=\"3\" chips=\"abc\" position=\"8\" "
        "winner=\"true\" finalhand=\"a pair &amp; more\"/></playerinfo><Button Seat=\"1\"/><HandAction>"
        "<Action street=\"PreFlop\" player=\"A&amp;B &lt;x&gt;\" type=\"Post SB\" amount=\"0.50\"/>"
        "<Action street=\"PreFlop\" player=\"B\" type=\"Post Ante\" amount=\"0.10\"/>"
        "<Action street=\"PreFlop\" player=\"D\" type=\"Post Straddle\" amount=\"2.00\"/>"
        "<Cards player=\"A&amp;B &lt;x&gt;\" type=\"Down\" cards=\"Ah Kd\" pot=\"3.00\"/>"
        "<Action street=\"PreFlop\" player=\"B\" type=\"sits out\" amount=\"0\"/>"
        "<Action street=\"PreFlop\" player=\"B\" type=\"raise\" amount=\"6.00\" allin=\"true\"/>"
        "<Action street=\"PreFlop\" player=\"C\" type=\"Post DB\" amount=\"1\" allin=\"TRUE\"/>"
        "<Action street=\"PreFlop\" player=\"C\" type=\"fold\"/><Cards type=\"Down\" cards=\"2c 2d\"/>"
        "<Cards type=\"Flop\" cards=\"2c 7d Jh\" pot=\"12.00\" players=\"2\"/><Cards type=\"Turn\" cards=\"9s\" "
        "pot=\"x\" players=\"two\"/><Cards type=\"River\" cards=\"3c\" pot=\"20\" players=\"2\"/>"
        "<Cards type=\"Fifth\" cards=\"4c\"/><Action street=\"River\" player=\"B\" type=\"check\"/>"
        "<Action street=\"River\" player=\"B\" type=\"bet\" amount=\"4\"/><Action player=\"B\" type=\"call\" "
        "amount=\"4\"/></HandAction><Showdown player=\"B\" mucked=\"false\" cards=\"Ah Ad\" equity=\"0.82,0.90,0.95\"/>"
        "<Showdown player=\"B\" mucked=\"true\" cards=\"Kc\" equity=\"0.5,0.6\"/><Showdown player=\"B\" cards=\"\" "
        "equity=\"\"/><Showdown player=\"B\" equity=\"0.1,x,0.3\"/><Winner player=\"B\" amount=\"12.00\"/>"
        "<HandHistory data=\"UG9rZXI=\"/></VL3Hand>";
    // Chips "abc", pot "x" and players "two" become 0, and allin "TRUE" counts as false because
    // only the lower-case form is accepted here. Both players carry sb 1 although the "Post SB"
    // action comes after them in the text. "start" comes once, after the opening posts and the
    // first cards, and the later "Post DB" does not repeat it. Two equities instead of three give
    // -1 for all three, while one bad value among three gives -1 only in its own place.
    const std::vector<std::string> expected = {
        "site Poker&Co",
        "handInfo Holdem|Cash|$1/$2 NL|2",
        "player A&B <x>|100.50|1|0|01||1",
        "player Zo\xC3\xAB [\"|0.00|3|8|10|a pair & more|1",
        "sb A&B <x>|0.50|0",
        "ante B|0.10|0",
        "straddle D|2.00|0",
        "down Ah Kd|A&B <x>|3.00",
        "start",
        "raise B|6.00|1",
        "db C|1.00|0",
        "fold C",
        "down 2c 2d||0.00",
        "flop 2c 7d Jh|12.00|2",
        "turn 9s|0.00|0",
        "river 3c|20.00|2",
        "check B",
        "bet B|4.00|0",
        "call B|4.00|0",
        "showdown B|Ah Ad|0|0.82,0.9,0.95",
        "showdown B|Kc|1|-1,-1,-1",
        "showdown B||0|-1,-1,-1",
        "showdown B||0|0.1,-1,0.3",
        "winner B|12.00",
    };
    EXPECT_EQ(expected, walk(xml));
}

TEST(HandXmlWalk, NoSmallBlindAndNoAction)
{
    // Player and Action stand directly under the hand here, without the playerinfo and HandAction
    // wrappers, and are still found. The type "SB" is not "Post SB", so it yields no post.
    const wxString xml = "<VL3Hand Site=\"S\"><HandInfo GameType=\"Omaha\" TableType=\"Tournament\" Limit=\"100/200\"/>"
                         "<Player name=\"A\" position=\"9\"/><Action player=\"A\" type=\"Post BB\" amount=\"200\"/>"
                         "<Action player=\"B\" type=\"SB\" amount=\"1\"/></VL3Hand>";
    // The player's last field stays 0 although position 9 is the small blind's code: the flag
    // follows the post, not the position. Missing chips and seat read as 0, and "start" is still
    // called although no bet, call or fold follows the blind.
    const std::vector<std::string> expected = {"site S", "handInfo Omaha|Tournament|100/200|1",
                                               "player A|0.00|0|9|00||0", "bb A|200.00|0", "start"};
    EXPECT_EQ(expected, walk(xml));
}

// Decimal 235 and hexadecimal EB are the same character, and the x may be in either case. D800 is
// half of a surrogate pair and 110000 lies one past the last Unicode code point, so both stay as
// written. 1F0A1 lies above FFFF and takes four bytes in UTF-8.
TEST(XmlEntities, NamedAndNumericDecodedOnce)
{
    struct Case
    {
        const char *text, *decoded;
    } cases[] = {
        {"A&amp;B", "A&B"},
        {"&lt;b&gt; &quot;x&quot; &apos;y&apos;", "<b> \"x\" 'y'"},
        {"Zo&#235; Zo&#xEB; Zo&#XeB;", "Zo\xC3\xAB Zo\xC3\xAB Zo\xC3\xAB"},
        {"&amp;lt;", "&lt;"},                        // one pass: not decoded twice
        {"&nbsp; &#; &#x; &#12a; & x;", "&nbsp; &#; &#x; &#12a; & x;"}, // unknown or broken: as written
        {"&#0; &#xD800; &#x110000;", "&#0; &#xD800; &#x110000;"},     // no character
        {"tail &amp", "tail &amp"},
        {"&#x1F0A1;", "\xF0\x9F\x82\xA1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.decoded, Xml::decodeEntities(wxString::FromUTF8(c.text)).utf8_string()) << c.text;
}

// Cut or malformed hands: the walk and all three formatters finish, and the
// page is still one HTML document.
TEST(HandXmlWalk, CutOrMalformedHands)
{
    // Eleven players is one more than the position names cover, and the last one has position code
    // 10. The showdown names someone who has no seat.
    std::string eleven = "<VL3Hand Site=\"S\"><HandInfo GameType=\"Holdem\" TableType=\"Cash\" Limit=\"$1/$2\"/>";
    for (int i = 0; i < 11; ++i)
        eleven += "<Player name=\"P" + std::to_string(i) + "\" position=\"" + std::to_string(i) + "\" chips=\"5\"/>";
    eleven += "<Showdown player=\"Nobody\" cards=\"Ah\"/></VL3Hand>";
    // The last entry points into eleven's buffer, so that string must be complete before this
    // array is built and must not change afterwards.
    const char* const hands[] = {
        "",
        "<",
        "<VL3Hand Site=\"PokerSta",
        "<VL3Hand Site=\"S\"><HandInfo GameType=\"Holdem\"",
        "<Player name=\"A\" seat=\"x\" chips=\"1e999\" position=\"99999999999\"><Action type=\"raise\" amount=\"-\"",
        "<Showdown player=\"A\" cards=\"Ah Kd\"/>", // a showdown while no seat exists
        "<Winner/><Cards/><Action/><HandInfo/><Player/><VL3Hand/>",
        "<<<>>><><><\n\n\n",
        eleven.c_str(),
    };
    for (const char* hand : hands) {
        SCOPED_TRACE(hand);
        // The calls are not compared; getting through the walk is the check.
        walk(hand);
        TextHandFormatter text;
        walkHandXml(hand, text);
        // Called so that the text is also put together from whatever the cut hand left behind.
        text.getResult();
        ForumHandFormatter forum(true);
        walkHandXml(hand, forum);
        // The RTF conversion gets the same incomplete output, so it has to cope with it too.
        forumToRtf(forum.getResult());
        HtmlHandFormatter html;
        walkHandXml(hand, html);
        const wxString page = html.getResult();
        // This holds for the empty hand as well: the page is opened and closed even when the walk
        // called nothing.
        EXPECT_TRUE(page.StartsWith("<html><body>") && page.EndsWith("</body></html>")) << page;
    }
}

// A real hand's walk: seats in seat order with their codes, the blinds
// before the first action, the showdown with its three equities.
TEST(HandXmlWalk, RealStarsHand)
{
    VLTEST_REQUIRE_FIXTURES();
    const std::vector<wxString> hands = vltest::fixtureHandXml("cash/Stars/Flop/NLHE-6max-USD-0.05-0.10-200912.Allin-pre.txt");
    // A fatal check, because front() on an empty vector is undefined.
    ASSERT_FALSE(hands.empty());
    const std::vector<std::string> calls = walk(hands.front());
    // Keeps the fixed indexes below within the list.
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ("site PokerStars", calls[0]);
    // Compares only the beginning, which leaves the player count after the last bar open.
    EXPECT_EQ(0u, calls[1].find("handInfo Holdem|Cash|$0.25 NL (6 max)|")) << calls[1];
    size_t start = 0, firstPost = 0, showdowns = 0;
    for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i] == "start" && !start)
            start = i;
        // rfind with position 0 matches only at the beginning of the line, so it is a prefix test.
        if (calls[i].rfind("sb ", 0) == 0 && !firstPost)
            firstPost = i;
        if (calls[i].rfind("showdown ", 0) == 0) {
            ++showdowns;
            // A list of the wrong length is recorded as -1,-1,-1, which this search finds.
            EXPECT_EQ(std::string::npos, calls[i].find("-1,")) << calls[i];
        }
    }
    // Also fails when "start" never came, since its index is then still 0.
    EXPECT_GT(start, firstPost);
    // Once for the whole hand, not once per street.
    EXPECT_EQ(1, std::count(calls.begin(), calls.end(), std::string("start")));
    EXPECT_GE(showdowns, 2u);
}
