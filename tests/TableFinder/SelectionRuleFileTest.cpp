/*
 * Checks the text form of the seat selection rules: a file of bracketed categories, each with
 * lines of a score, a tab and a Base64 rule. Score lists are written and read back, then damaged
 * texts are read to see which lines are skipped. Lists are matched to categories by index, in the
 * order of scoreCategories().
 */
#include "StringsOf.h"
#include "TestSupport.h"

#include "Foundation/Buffer.h"
#include "Foundation/FileUtil.h"
#include "TableFinder/SelectionRuleFile.h"

namespace {

using namespace selection;

// Encodes any text, well formed or not, so that the tests can build rules the encoder would not
// produce.
wxString rule(const wxString& lines)
{
    return wxBase64Encode(Buffer(lines));
}

// Four decimals give a fixed text for comparing, where the numbers themselves might differ by
// rounding.
std::vector<std::string> scoresOf(const score_list& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.values.getSize(); ++i)
        out.push_back(wxString::Format("%.4f", list.values.access(i)).utf8_string());
    return out;
}

TEST(SeatwiseRuleFile, WritesEveryCategoryInOrderAndReadsItBack)
{
    std::vector<score_list> lists(scoreCategories().getSize());
    const wxString hands = encodeScoreRule({{"Hands", 2, 10, 0}});
    EXPECT_EQ(hands, "SGFuZHMJMgkxMC4wMDAwCTAuMDAwMAo=");
    // Scores are written with two decimals, so the values used here have no more and survive the
    // round trip.
    lists[0].values.append(1.93);
    lists[0].rules.append(hands);
    lists[5].values.append(-2.5);
    lists[5].rules.append(encodeScoreRule({{"VP$IP", 4, 20, 35.5}, {"PFR", 0, 12, 0}}));
    lists[5].values.append(7);
    lists[5].rules.append(hands);

    const std::string text = scoreRuleFileText(lists);
    EXPECT_EQ(text.rfind("[Default]\n1.93\tSGFuZHMJMgkxMC4wMDAwCTAuMDAwMAo=\n\n[8-9-10 Max", 0), 0u) << text;
    // A category without scores still gets its heading and a blank line.
    EXPECT_NE(text.find("[5-6 Max Tables: Limit]\n\n[2 Max Tables: NL/PL]\n-2.50\t"), std::string::npos);
    // The last heading has 21 characters and two line breaks follow, which makes 23.
    EXPECT_EQ(text.substr(text.size() - 23), "[2 Max Tables: Limit]\n\n");

    const std::vector<score_list> back = readScoreRuleFile(wxString::FromUTF8(text));
    ASSERT_EQ(back.size(), lists.size());
    for (size_t k = 0; k < lists.size(); ++k) {
        EXPECT_EQ(scoresOf(back[k]), scoresOf(lists[k])) << k;
        EXPECT_EQ(stringsOf(back[k].rules), stringsOf(lists[k].rules)) << k;
    }
    const std::vector<condition> between = decodeScoreRule(back[5].rules.access(0));
    ASSERT_EQ(between.size(), 2u);
    EXPECT_EQ(between[0].stat, "VP$IP");
    EXPECT_EQ(between[0].op, 4);
    EXPECT_DOUBLE_EQ(between[0].second, 35.5);
}

TEST(SeatwiseRuleFile, ReadingSkipsWhatItCannotUse)
{
    const wxString good = rule("Hands\t2\t10.0000\t0.0000\n");
    // Categories 1 to 5 must stay empty in every case, so just the first and the last have
    // expected scores.
    struct Case
    {
        const char* what;
        wxString text;
        std::vector<std::string> defaults;     // scores of "Default"
        std::vector<std::string> twoMaxLimit; // scores of "2 Max Tables: Limit"
    };
    // A score needs at least one digit, and a comma in it is skipped: "1,250.5" reads as 1250.5.
    // Rules fail with three fields, operator 9 or a word as number. Category names are case
    // sensitive and need the closing bracket; lines below a heading that is not accepted are
    // dropped.
    const Case cases[] = {
        {"CR LF lines", "[Default]\r\n1.5\t" + good + "\r\n\r\n[2 Max Tables: Limit]\r\n2\t" + good + "\r\n",
         {"1.5000"}, {"2.0000"}},
        {"a category named twice gets both blocks",
         "[Default]\n1\t" + good + "\n[2 Max Tables: Limit]\n9\t" + good + "\n[Default]\n2\t" + good + "\n",
         {"1.0000", "2.0000"}, {"9.0000"}},
        {"bad scores", "[Default]\nabc\t" + good + "\n-\t" + good + "\n\t" + good + "\n1,250.5\t" + good + "\n",
         {"1250.5000"}, {}},
        {"empty rule and no tab", "[Default]\n3\t\n4\n5\t" + good + "\n", {"5.0000"}, {}},
        {"rules that are not condition lines",
         "[Default]\n1\t" + rule("Hands\t2\t10\n") + "\n2\t" + rule("Hands\t9\t1\t0\n") + "\n3\tnot*base64\n4\t" +
             rule("Hands\t2\tmany\t0\n") + "\n5\t" + good + "\n",
         {"5.0000"}, {}},
        {"lines before the first category, unknown and nameless categories",
         "1\t" + good + "\n[default]\n2\t" + good + "\n[Default\n3\t" + good + "\n[Nowhere]\n4\t" + good +
             "\n[Default]\n6.125\t" + good + "\n",
         {"6.1250"}, {}},
        {"no category at all", "nothing here\n", {}, {}},
    };
    for (const Case& c : cases) {
        const std::vector<score_list> lists = readScoreRuleFile(c.text);
        ASSERT_EQ(lists.size(), 7u) << c.what;
        EXPECT_EQ(scoresOf(lists[0]), c.defaults) << c.what;
        EXPECT_EQ(scoresOf(lists[6]), c.twoMaxLimit) << c.what;
        for (int k = 1; k < 6; ++k)
            EXPECT_EQ(lists[k].values.getSize(), 0) << c.what << " " << k;
        // Scores and rules are parallel lists, so a line skipped for a bad rule must not leave its
        // score behind.
        for (const score_list& list : lists)
            EXPECT_EQ(list.values.getSize(), list.rules.getSize()) << c.what;
    }
}

TEST(SeatwiseRuleFile, FilterRulesHoldOneConditionWithTwoDecimals)
{
    const wxString text = encodeFilterRule({" SW: Score", 3, 0, 0});
    // The leading blank belongs to the name and is kept. Unlike a score rule, this text has no
    // line break at its end.
    EXPECT_EQ(wxBase64Decode(text).toString(false), " SW: Score\t3\t0.00\t0.00");
    condition back;
    ASSERT_TRUE(decodeFilterRule(rule(" SW: Score\t3\t0\t0"), back));
    EXPECT_EQ(back.stat, " SW: Score");
    EXPECT_EQ(back.op, 3);
    // Refused are three fields, five fields, operator 7 and an empty text.
    for (const char* bad : {" SW: Score\t3\t0", " SW: Score\t3\t0\t0\t1", "Hands\t7\t1\t0", ""})
        EXPECT_FALSE(decodeFilterRule(rule(bad), back)) << bad;
}

} // namespace
