// The .vl3filt exchange file of one catalogue filter: what a written file
// holds and reads back, and the files that hold no valid definition.
#include "FreshSettings.h"

#include "Query/FilterExchange.h"

#include <string>
#include <vector>

namespace {

// Gives each test a temporary folder of its own, so a file that a test does not write is certain
// to be absent.
class ExchangeFile : public FreshSettings
{
protected:
    wxString path(const char* name) { return wxString::FromUTF8(m_dir.path() + "/" + name); }
    vltest::TempDir m_dir;
};

TEST_F(ExchangeFile, AWrittenFilterReadsBackWithItsBlanksLinesAndChoices)
{
    FilterExchange::Record out;
    out.section = "Holdem Cash";
    out.name = "Big pots";
    // Edge blanks and a pipe are what a key=value reader could trim or split, so the comparison
    // below is exact.
    out.description = " Pots|won ";
    out.expression = "holdem_hand_summary.amt_pot > {dbl:1}\nAND holdem_hand_summary.cnt_players > 2";
    out.type = 1;
    out.typeData = "Ten:10\n|Fifty:50";
    const wxString file = path("big.vl3filt");
    wxString error;
    ASSERT_TRUE(FilterExchange::write(file, out, error)) << error;
    const std::string bytes = vltest::readFile(file.utf8_string());
    // In the file the expression's line break stands as two backslashes and an n, which keeps the
    // value on a single line.
    EXPECT_NE(bytes.find("Expression=holdem_hand_summary.amt_pot > {dbl:1}\\\\nAND"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("Type=1"), std::string::npos);

    FilterExchange::Record in;
    ASSERT_TRUE(FilterExchange::read(file, in));
    EXPECT_EQ(in.section, out.section);
    EXPECT_EQ(in.name, out.name);
    EXPECT_EQ(in.description, out.description);
    EXPECT_EQ(in.expression, out.expression);
    EXPECT_EQ(in.type, 1);
    EXPECT_EQ(in.typeData, out.typeData);
    // Section and name are joined by a hyphen, and the slash in "a/b" becomes one too, so the name
    // cannot point into a subfolder.
    EXPECT_EQ(FilterExchange::defaultFileName("Omaha Cash", "a/b"), "Omaha Cash-a-b.vl3filt");
}

TEST_F(ExchangeFile, FilesWithoutSectionNameExpressionOrAKnownTypeAreRefused)
{
    // Type may be missing or 0, and the round trip above also takes 1; 2 and the word "one" are
    // refused. Section, Filter and Expression are required, under the [Filter] heading.
    const std::vector<std::pair<const char*, bool>> cases = {
        {"[Filter]\nSection=S\nFilter=F\nExpression=x.y > 1\n", true},
        {"[Filter]\nSection=S\nFilter=F\nExpression=x.y > 1\nType=0\n", true},
        {"[Filter]\nSection=S\nFilter=F\nExpression=x.y > 1\nType=2\n", false},
        {"[Filter]\nSection=S\nFilter=F\nExpression=x.y > 1\nType=one\n", false},
        {"[Filter]\nFilter=F\nExpression=x.y > 1\n", false},
        {"[Filter]\nSection=S\nExpression=x.y > 1\n", false},
        {"[Filter]\nSection=S\nFilter=F\n", false},
        {"[Other]\nSection=S\nFilter=F\nExpression=x.y > 1\n", false},
        {"", false},
    };
    for (const auto& [content, valid] : cases) {
        const wxString file = path("case.vl3filt");
        vltest::writeFile(file.utf8_string(), content);
        // A new record for each case, so no field is left over from the file before.
        FilterExchange::Record record;
        EXPECT_EQ(FilterExchange::read(file, record), valid) << content;
    }
    FilterExchange::Record record;
    EXPECT_FALSE(FilterExchange::read(path("missing.vl3filt"), record));
}

} // namespace
