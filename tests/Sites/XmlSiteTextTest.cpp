#include "TestSupport.h"

#include "Import/HandHistoryFeeder.h"
#include "Sites/XmlSiteText.h"

#include <string>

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
    EXPECT_EQ(xmlsite::unreadableNumber("<player seat=\"99\" name=\"B\"/>", "seat", "99"),
              "a number that does not read whole (seat=\"99\") in \"<player seat=\\x2299\\x22 name=\\x22B\\x22/>\"");
    EXPECT_TRUE(xmlsite::hasAttribute("<a seat=\"\"/>", "seat"));
    EXPECT_FALSE(xmlsite::hasAttribute("<a myseat=\"1\"/>", "seat"));
}
