// Cell texts: number formats, the invalid-value cell, tooltips, percentage
// details, average summaries and the row colour.

#include "TestSupport.h"

#include "FreshSettings.h"
#include "QueryTestRows.h"

#include "Query/Query.h"

#include <string>

// Checks the verdict on a format together with the text it produces. On a refusal the whole format
// is replaced, its literal text too: "%d left" with -2.7 gives "-2.70".
TEST(QueryFormatTest, NumberFormatsFormatOrFallBack)
{
    struct Case
    {
        const char* format;
        double value;
        const char* expected;
        bool valid;
    };
    // Small differences in shape decide. "%8f" and "%5d" pass while the bare "%f" and "%d" are
    // refused, and "%.1f%% " passes only with its trailing blank. A text without any conversion is
    // valid and hides the value.
    const Case cases[] = {
        {"%.2f", 3.14159, "3.14", true},
        {"%.0f", 3.7, "4", true},
        {"%5d", 3.7, "    3", true},   // "d" takes the integer
        {"%d left", -2.7, "-2.70", false},
        {"%-4d|", 3, "3   |", true},
        {"%+d", 3, "+3", true},
        {"%8f", 1.5, "1.500000", true},
        {"%.1f%% ", 12.34, "12.3% ", true},
        {"%%%.1f", 12.34, "%12.3", true},
        {"no number", 1, "no number", true},
        {"%.2f €", 2, "2.00 €", true},
        // Refused: each falls back to "%.2f".
        {"%f", 3.14159, "3.14", false},
        {"%d", 3.14159, "3.14", false},
        {"%6.2f", 3.14159, "3.14", false},
        {"%+.2f", 3.14159, "3.14", false},
        {"%.1f%%", 3.14159, "3.14", false},
        {"%%", 3.14159, "3.14", false},
        {"%%%s", 3.14159, "3.14", false},
        {"%%%n", 3.14159, "3.14", false},
        {"%n", 3.14159, "3.14", false},
        {"%s", 3.14159, "3.14", false},
        {"%.2f%.2f", 3.14159, "3.14", false},
        {"%.2f%d", 3.14159, "3.14", false},
        {"%5s", 3.14159, "3.14", false},
        {"%.2lf", 3.14159, "3.14", false},
        {"%*d", 3.14159, "3.14", false},
        {"%1$f", 3.14159, "3.14", false},
        {"%.2", 3.14159, "3.14", false},
        {"%", 3.14159, "3.14", false},
        {"%.2f%", 3.14159, "3.14", false},
        {"%.9999f", 3.14159, "3.14", false},
        {"%99999999d", 3.14159, "3.14", false},
        {"%x", 3.14159, "3.14", false},
    };
    for (const Case& c : cases) {
        // The formats are decoded as UTF-8 because one of them contains a euro sign.
        EXPECT_EQ(c.valid, prvValidateFormat(wxString::FromUTF8(c.format))) << c.format;
        EXPECT_EQ(c.expected, str(prvFormatNumber(wxString::FromUTF8(c.format), QE_Token(c.value)))) << c.format;
    }
}

class QueryCellTest : public FreshSettings
{
};

// A value of the form "(a / b) * 100" is treated as a percentage whose two counts can be shown.
// The columns vary the blanks, the nesting and the denominator to find where that recognition
// ends.
TEST_F(QueryCellTest, SlashFormatsAndPercentageColumns)
{
    Query query("<query><sql><raw>x</raw><select type='string' name='s'/><select type='int' name='won'/>"
                "<select type='int' name='hands'/><select type='float' name='f'/></sql>"
                "<display><column title='text' value='s' format='/%.1f'/>"
                "<column title='pct' value=' ( won / hands ) * 100 ' format='/%6.2f' detail='Won share'/>"
                "<column title='pct0' value='(won / f) * 100' format='format_number(won, 0, false, false)'/>"
                "<column title='nested' value='((won / 2) / hands) * 100'/>"
                "<column title='plain' value='(won / hands)*100' detail='Plain'/>"
                "<column title='difference' value='( won / hands ) * 100 - ( 0 / hands ) * 100' format='/%.2f'/>"
                "</display></query>");
    // Each inner list is a row in the order of the select elements: s, won, hands, f. The second
    // row has hands = 0 to reach the invalid-value cell.
    feed(query, {{"abc", "1234", "5678", "0"}, {"7.25", "3", "0", "0"}});

    ASSERT_TRUE(query.next());
    EXPECT_EQ("abc", str(query.getFormatted(0)));      // text is shown as it is
    EXPECT_EQ("21.73", str(query.getFormatted(1)));    // "%6.2f" refused
    EXPECT_EQ("1234", str(query.getFormatted(2)));     // a denominator of 0.000000 is not 0
    // The counts are grouped by thousands, although the cell itself shows only the ratio.
    EXPECT_EQ("1,234/5,678", str(query.getPercentDetails(1)));
    EXPECT_EQ("Won share\nValue: 21.73 (1,234/5,678)", str(query.getToolTip(1)));
    // The split is made at the outer division, so the numerator is the evaluated "(won / 2)": 1234
    // / 2 = 617.
    EXPECT_EQ("617/5,678", str(query.getPercentDetails(3)));
    // The same arithmetic as column 1, but with no blanks around the "*", and it yields no counts.
    EXPECT_EQ("", str(query.getPercentDetails(4)));
    // Without a column format the tooltip shows six decimals. The value fits a quotient held as
    // 0.217330 before it is multiplied; at full precision it would end in 005.
    EXPECT_EQ("Plain\nValue: 21.733000", str(query.getToolTip(4)));
    // A difference of two percentages: the first parenthesis closes before
    // the end, so the value is evaluated whole and has no counts.
    EXPECT_EQ("", str(query.getPercentDetails(5)));
    EXPECT_EQ("21.73", str(query.getFormatted(5)));

    // A denominator of integer 0 shows the invalid-value cell.
    ASSERT_TRUE(query.next());
    EXPECT_EQ("7.25", str(query.getFormatted(0)));
    EXPECT_EQ("{CLR:c0c0c0}NA", str(query.getFormatted(1)));
    // Changed while the row is current: the next read of the same cell must already show the new
    // text. The colour loses its "#" and comes out in lower case.
    GeneralOptions::setInvalidValueTextParts("n/a", "#AbCdEf");
    EXPECT_EQ("{CLR:abcdef}n/a", str(query.getFormatted(1)));
    // The tooltip takes the invalid-value text without its colour tag and still lists the counts,
    // here 3/0.
    EXPECT_EQ("Won share\nValue: n/a (3/0)", str(query.getToolTip(1)));
}

TEST_F(QueryCellTest, TooltipsDropOneLeadingTag)
{
    Query query("<query><sql><raw>x</raw><select type='string' name='s'/></sql>"
                "<display><column title='a' value='s' format='format(\"{CLR:00AA00}{1}\", s)' detail='Detail'/>"
                "<column title='b' value='s' format='format(\"{CLR:00AA00}\")' detail='Only tag'/>"
                "<column title='c' value='\"\"' format='\"\"'/></display></query>");
    feed(query, {{"{IMG:x.png}value"}});
    ASSERT_TRUE(query.next());
    // The formatted text is "{CLR:00AA00}{IMG:x.png}value". Only the first tag goes, so the image
    // tag that came with the data stays.
    EXPECT_EQ("Detail\nValue: {IMG:x.png}value", str(query.getToolTip(0)));
    // Nothing left after the tag: the value itself, without its own tag.
    EXPECT_EQ("Only tag\nValue: value", str(query.getToolTip(1)));
    EXPECT_EQ("", str(query.getToolTip(2)));
    // There are three columns, so index 3 is out of range and gives an empty text.
    EXPECT_EQ("", str(query.getToolTip(3)));
}

// A format that fails, whether in evaluation or in parsing, must not stop the reading of rows; its
// message takes the place of the cell.
TEST_F(QueryCellTest, FormatErrorsBecomeTheCellText)
{
    Query query("<query><sql><raw>x</raw><select type='string' name='s'/></sql>"
                "<display hassummary='true'><column title='a' value='s' format='sqrt(s)' summaryformat='sqrt(s)'/>"
                "<column title='b' value='s' format='((('/></display></query>");
    feed(query, {{"abc"}});
    ASSERT_TRUE(query.next());
    EXPECT_EQ("Expression: Invalid parameter passed to sqrt: 'abc'", str(query.getFormatted(0)));
    // Only the colour tag at the start is checked, which leaves the wording of the parse error
    // free.
    EXPECT_EQ(0u, str(query.getFormatted(1)).find("{CLR:990000}"));
    // The single row is used up here, and the summaries are read after that.
    EXPECT_FALSE(query.next());
    // The summary value of s is its count, which sqrt accepts.
    EXPECT_EQ("1.000000", str(query.getFormattedSummary(0)));
    // Index 5 lies beyond the two columns and gives an empty text.
    EXPECT_EQ("", str(query.getFormattedSummary(5)));
}

// The attribute value 'Tee' switches averages on and 'false' leaves the plain sums. The ignore
// list goes by column title, allows a blank after the comma and tolerates a title that no column
// has.
TEST_F(QueryCellTest, AverageSummaries)
{
    Query query(
        "<query><sql><raw>x</raw><select type='int' name='n'/><select type='float' name='amount'/>"
        "<select type='string' name='s'/></sql>"
        "<display hassummary='true' averagesummary='Tee' averagesummaryignore='kept, missing'>"
        "<column title='int' value='n' summaryformat='/%.2f'/>"
        "<column title='num' value='amount' format='format_number(amount, 1, false, false)'/>"
        "<column title='money' value='amount' format='format_money(amount * 1, false)'/>"
        "<column title='kept' value='n' format='format_number(n, 0, false, false)'/>"
        "<column title='short' value='n' format='format_number(n, 1)'/>"
        "<column title='empty' value='n' format='format_number(, 1, false, false)'/>"
        "<column title='text' value='s' format='s'/></display></query>");
    feed(query, {{"3", "-1.5", "a"}, {"4", "-2.5", "b"}});
    const std::vector<std::string> rows = readAll(query);
    // Two data rows and the total row, which readAll marks with a leading "=".
    ASSERT_EQ(3u, rows.size());
    // int: 7 / 2 rows; num: -4 / 2 in place of "amount"; money: "amount * 1" replaced by
    // the quoted negative average; kept: the plain sum; too few commas or an
    // empty argument: nothing; text: its count, which the total row leaves
    // blank.
    EXPECT_EQ("=3.50|-2.0|-$2.00|7|||", rows[2]);

    // Averages off: the plain summaries.
    Query plain("<query><sql><raw>x</raw><select type='int' name='n'/></sql>"
                "<display hassummary='true' averagesummary='false' averagesummaryignore='x'>"
                "<column title='x' value='n' summaryformat='/%.2f'/></display></query>");
    feed(plain, {{"3"}, {"4"}});
    EXPECT_EQ("=7.00", readAll(plain).back());
}

// The colour is read as three pairs of hex digits. A pair that is not hex or is missing counts as
// 00, so "zz0001" gives 000001 and "12" gives 120000. A result of all zeros means no colour, hence
// the empty text for "0000zz".
TEST_F(QueryCellTest, RowColour)
{
    Query query("<query><sql><raw>x</raw><select type='string' name='c'/></sql>"
                "<display rowcolor='\"{CLR:\" + c + \"}\"'/></query>");
    struct Case
    {
        const char* colour;
        const char* expected;
    };
    const Case cases[] = {
        {"00ff80", "00FF80"}, {"000000", ""}, {"0000zz", ""}, {"zz0001", "000001"}, {"12", "120000"},
    };
    for (const Case& c : cases) {
        // The same query is fed again for each colour, so next() has to start over at the new row.
        feed(query, {{c.colour}});
        ASSERT_TRUE(query.next());
        EXPECT_EQ(c.expected, str(query.getDisplayRowColorText())) << c.colour;
    }

    // With neither a display element nor a current row the colour is simply empty.
    Query none("<query><sql><raw>x</raw></sql></query>");
    EXPECT_EQ("", str(none.getDisplayRowColorText()));
}
