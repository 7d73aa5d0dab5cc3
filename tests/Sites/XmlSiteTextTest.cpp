#include "TestSupport.h"

#include "Import/HandHistoryFeeder.h"
#include "Sites/XmlSiteText.h"

#include <string>
#include <string_view>
#include <vector>

// The XML converters' text is read as the UTF-8 feeder's lenient decoder
// reads it, whatever mix of ASCII, UTF-8 and stray bytes it holds.
TEST(XmlSiteText, DecodedReadsAsTheLenientDecoder)
{
    const std::string cases[] = {
        "",
        "Seat 1: Bob ($10)\r\n",
        "\xE2\x82\xAC" "0.05/\xE2\x82\xAC" "0.10",       // euro as UTF-8
        "\x80" "0.05",                                    // euro as Windows-1252
        "J\xC3\xBCrgen\n\xC3\xBC",                        // UTF-8 at the start, middle and end
        "caf\xE9 \xE9\xE9 x\xC3",                         // Latin-1 bytes, a cut sequence last
        "a\xE2\x82" "b\xF0\x9F\x82\xA1" "c\xED\xA0\x80",   // cut sequence, a four-byte one, a surrogate
        "\xC3\xBC\xE2\x82\xAC\x80\xF0\x9F\x82\xA1",      // one run of high bytes, mixed
    };
    for (const std::string& bytes : cases)
        EXPECT_EQ(xmlsite::decoded(bytes), vlxDecodeUTF8Lenient(bytes, false, nullptr)) << bytes;
}

// A number of the markup reads whole as a plain decimal in its range, or not
// at all; leading zeros read as the number.
TEST(XmlSiteText, NumbersReadWholeOrNotAtAll)
{
    const struct
    {
        const char* text;
        long long least, most;
        bool reads;
        long long value;
    } cases[] = {
        {"3", 0, 9, true, 3},
        {"03", 0, 9, true, 3},
        {"0000000000000000000000009", 0, 9, true, 9},
        {"0", 0, 9, true, 0},
        {"10", 0, 9, false, 0},
        {"99", 0, 9, false, 0},
        {"0", 1, 10, false, 0},
        {"-1", -5, 9, false, 0},
        {"+3", 0, 9, false, 0},
        {" 3", 0, 9, false, 0},
        {"3 ", 0, 9, false, 0},
        {"0x3", 0, 9, false, 0},
        {"3.0", 0, 9, false, 0},
        {"", 0, 9, false, 0},
        {"2147483647", 0, 2147483647, true, 2147483647},
        {"2147483648", 0, 2147483647, false, 0},
        {"9223372036854775807", 0, 9223372036854775807LL, true, 9223372036854775807LL},
        {"9223372036854775808", 0, 9223372036854775807LL, false, 0},
        {"99999999999999999999999", 0, 9223372036854775807LL, false, 0},
    };
    for (const auto& c : cases) {
        long long value = -7;
        EXPECT_EQ(xmlsite::number(c.text, c.least, c.most, value), c.reads) << '"' << c.text << '"';
        EXPECT_EQ(value, c.reads ? c.value : -7) << '"' << c.text << '"';
    }
    int small = -7;
    EXPECT_TRUE(xmlsite::number("10", 1, 10, small));
    EXPECT_EQ(small, 10);
    EXPECT_FALSE(xmlsite::number("4294967306", 1, 10, small)); // 2^32 + 10
    EXPECT_EQ(small, 10);
}

TEST(XmlSiteText, AmountsReadWholeWithTheClientsSignsAndMarks)
{
    for (const char* whole : {"0", "0.04", "$0.25", "$1,234.50", "\xE2\x82\xAC" "1,50", "\xC2\xA3" "9.99", "RSD9",
                              "9,999", "12.50"})
        EXPECT_TRUE(xmlsite::amountReadsWhole(whole)) << whole;
    for (const char* crooked : {"", "-1", "+3", " 3", "3 ", "0x3", "$", "1.", ".5", "$-1", "1e5", "1-2", "1 000"})
        EXPECT_FALSE(xmlsite::amountReadsWhole(crooked)) << crooked;
}

TEST(XmlSiteText, ATagWithAnAttributeAgainstItsNameIsFound)
{
    EXPECT_EQ(xmlsite::gluedTag("<players>\n<player seat=\"1\"/>\n<playerseat=\"2\" name=\"B\"/>"),
              "<playerseat=\"2\" name=\"B\"/>");
    EXPECT_EQ(xmlsite::gluedTag("<?xml version=\"1.0\"?><players dealer=\"1\"><player seat=\"1\"/></players>"), "");
    EXPECT_EQ(xmlsite::gluedTag("<a b=\"1\"c=\"2\">"), "");
    // A converter's check names a glued tag before any value.
    const xmlsite::AttributeRule seat[] = {{.element = "player", .attribute = "seat", .least = 1, .most = 10}};
    EXPECT_EQ(xmlsite::unreadableValue("<player seat=\"99\" name=\"B\"/><playerseat=\"2\"/>", seat),
              "an attribute written against its element's name in \"<playerseat=\\x222\\x22/>\"");
    EXPECT_TRUE(xmlsite::hasAttribute("<a seat=\"\"/>", "seat"));
    EXPECT_FALSE(xmlsite::hasAttribute("<a myseat=\"1\"/>", "seat"));
}

// Each form of a value reads what a client writes in it and nothing that
// could be read as another number.
TEST(XmlSiteText, EachFormReadsItsClientsValuesWholeOrNotAtAll)
{
    using xmlsite::Form;
    const struct
    {
        Form form;
        std::vector<const char*> whole;
        std::vector<const char*> crooked;
    } cases[] = {
        {Form::Decimal,
         {"0", "10", "0.10", "1000.50", "0099.5"},
         {"", "1,000.50", "1000,50", "$1000.50", "\xE2\x82\xAC" "1000.50", "1 000.50", "1.5K", "1.", ".5", "1.2.3",
          "-1", "+1", " 1", "1e5"}},
        {Form::Grouped,
         {"0", "0.30", "1000.50", "1,000", "1,234.50", "12,345,678.9", "999,999"},
         {"", "1000,50", "1,00", "1,0000", ",100", "100,", "1,,000", "1234,567", "1,000.", "$1.00", "1 000", "-1"}},
        {Form::SignedGrouped,
         {"0.04", "$12.50", "$1,234.50", "\xE2\x82\xAC" "9.99", "\xC2\xA3" "1,000"},
         {"$", "$$1", "RSD9", "$1000,50", "1000,50", "$-1", "$ 1"}},
    };
    for (const auto& c : cases) {
        const xmlsite::AttributeRule rule{.element = "a", .attribute = "v", .form = c.form};
        for (const char* value : c.whole)
            EXPECT_TRUE(xmlsite::valueReads(value, rule)) << static_cast<int>(c.form) << ": " << value;
        for (const char* value : c.crooked)
            EXPECT_FALSE(xmlsite::valueReads(value, rule)) << static_cast<int>(c.form) << ": " << value;
    }
    const xmlsite::AttributeRule listed{
        .element = "Card", .attribute = "suit", .form = Form::Listed, .also = "c|d|Hearts"};
    for (const char* value : {"c", "d", "Hearts"})
        EXPECT_TRUE(xmlsite::valueReads(value, listed)) << value;
    for (const char* value : {"", "x", "h", "Heart", "c|d", "|"})
        EXPECT_FALSE(xmlsite::valueReads(value, listed)) << value;
    const xmlsite::AttributeRule card{.element = "CARD", .attribute = "LINK", .least = 0, .most = 51, .also = "b"};
    for (const char* value : {"0", "51", "b"})
        EXPECT_TRUE(xmlsite::valueReads(value, card)) << value;
    for (const char* value : {"52", "B", "", "bb"})
        EXPECT_FALSE(xmlsite::valueReads(value, card)) << value;
}

namespace {

bool folds(const xmlsite::StartTag& tag)
{
    return tag.attribute("type") == "fold";
}

} // namespace

// A text is checked element by element in document order, each element
// against the rules of its name (or of every element) that apply to it; the
// first value that breaks its rule is named with its element's start tag.
TEST(XmlSiteText, TheFirstValueThatBreaksItsRuleIsNamedWithItsElement)
{
    using xmlsite::Form;
    const xmlsite::AttributeRule rules[] = {
        {.element = "seat", .attribute = "no", .least = 1, .most = 10, .required = true},
        {.element = "seat", .attribute = "chips", .form = Form::Decimal},
        {.element = "act", .attribute = "sum", .form = Form::Decimal, .also = "DP"},
        {.element = "act", .attribute = "seat", .least = 1, .most = 10, .applies = folds},
        {.element = "", .attribute = "pos", .least = 0, .most = 9, .called = "a seat position outside 0 to 9"},
    };
    const struct
    {
        const char* text;
        const char* said; // "" when every value reads
    } cases[] = {
        {"<g><seat no=\"1\" chips=\"2.50\"/><act sum=\"DP\"/><act type=\"fold\" seat=\"3\"/></g>", ""},
        {"<seats><seat no=\"1\"/></seats><seatx no=\"99\"/><act sum=\"1\"/>", ""},
        {"<seat no=\"11\" chips=\"x\"/>", "a number that does not read whole (no=\"11\") in \"<seat no=\\x2211\\x22 "
                                           "chips=\\x22x\\x22/>\""},
        {"<seat no=\"2\" chips=\"1,5\"/><seat no=\"0\"/>", "a number that does not read whole (chips=\"1,5\") in "
                                                            "\"<seat no=\\x222\\x22 chips=\\x221,5\\x22/>\""},
        {"<seat chips=\"1\"/>", "a number that does not read whole (no=\"\") in \"<seat chips=\\x221\\x22/>\""},
        // A rule that does not apply, and a missing attribute that is not required.
        {"<act type=\"call\" seat=\"99\"/><act type=\"fold\"/>", ""},
        {"<act type=\"call\" seat=\"99\"/><act type=\"fold\" seat=\"0\"/>",
         "a number that does not read whole (seat=\"0\") in \"<act type=\\x22fold\\x22 seat=\\x220\\x22/>\""},
        {"<x/><y pos=\"10\"/>", "a seat position outside 0 to 9 (pos=\"10\") in \"<y pos=\\x2210\\x22/>\""},
        // A ">" inside a value does not end the tag.
        {"<act name=\"a>b\" sum=\"-1\"/>",
         "a number that does not read whole (sum=\"-1\") in \"<act name=\\x22a>b\\x22 sum=\\x22-1\\x22/>\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(xmlsite::unreadableValue(c.text, rules), c.said) << c.text;
}

// A start tag's attributes found in one pass read as attribute reads them in
// the tag: the converters' checks and their reading see the same values.
TEST(XmlSiteText, AStartTagReadsItsAttributesAsAttributeDoes)
{
    std::string many = "<a";
    for (int i = 0; i < 30; ++i)
        many += " k" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    many += " last=\"yes\"/>";
    const struct
    {
        std::string element;
        std::vector<const char*> names;
    } cases[] = {
        {"<ACTION TYPE=\"ACTION_CALL\" PLAYER=\"Cy\" VALUE=\"0.20\"><CARD VALUE=\"9\"/></ACTION>",
         {"TYPE", "PLAYER", "VALUE", "LINK", "YPE", ""}},
        // A value holding ">", or ending in what looks like another attribute.
        {"<p name=\"a>b\" seat=\"3\">", {"name", "seat"}},
        {"<p name=\"x seat=\" seat=\"3\"/>", {"name", "seat"}},
        // An empty value; a value that is an "=" before its closing quote.
        {"<p a=\"\" b=\"=\" c=\"x\"/>", {"a", "b", "c"}},
        // A name inside another one, one written twice, one without its end.
        {"<p myseat=\"1\" seat=\"2\" seat=\"3\" open=\"4", {"seat", "myseat", "open", "eat"}},
        {many, {"k0", "k23", "k24", "k29", "last", "k30"}},
    };
    for (const auto& c : cases) {
        const xmlsite::StartTag tag(c.element);
        for (const char* name : c.names) {
            std::string_view value;
            EXPECT_EQ(tag.find(name, value), xmlsite::hasAttribute(tag.text(), name)) << c.element << " " << name;
            EXPECT_EQ(tag.attribute(name), xmlsite::attribute(tag.text(), name)) << c.element << " " << name;
        }
    }
    EXPECT_EQ(xmlsite::StartTag("<p name=\"a>b\" seat=\"3\">text</p>").text(), "<p name=\"a>b\" seat=\"3\">");
    EXPECT_EQ(xmlsite::StartTag("<p name=\"a>b").text(), "<p name=\"a>b");
    EXPECT_EQ(xmlsite::StartTag("<p seat=\"3\"/>x").attribute("seat"), "3");
}
