/*
 * Checks how values are read from XML by XPath, what a failed load reports and leaves behind, and
 * how percent and ampersand escapes are decoded. The path tests load one small document and then
 * query it, with relative paths starting at its root element.
 */
#include "TestSupport.h"

#include "StringsOf.h"

#include "Foundation/Xml.h"

#include <string>
#include <vector>

namespace {

const char* document = R"(<?xml version="1.0" encoding="ISO-8859-1"?>
<query name="top">
  <a n="1">x</a>
  <b><c>inner</c></b>
  <empty/>
  <a n="2">
     two   words
  </a>
  <player>Jos&#233; &amp; Co</player>
</query>)";

} // namespace

TEST(XPathExpression, ValueRules)
{
    XPathExpression xml;
    wxString error;
    ASSERT_TRUE(xml.load(document, error)) << error;
    struct Case
    {
        const char* path;
        const char* value;
    };
    const Case cases[] = {
        {"a", "x"},                      // an element gives its first child's text
        {"a/@n", "1"},                   // an attribute gives its value
        {"a[@n='2']", "two words"},      // text white space condensed
        {"b", "c"},                      // first child is an element: its tag name
        {"empty", "empty"},              // no children: its own tag name
        {"/query/@name", "top"},         // absolute paths start at the document
        {"missing", ""},
        {"player", "Jos\xC3\xA9 & Co"},  // entities decoded, accents kept
        {"count(a)", "2"},               // non-node results give their text
        {"a[", ""},                      // a broken path gives nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(xml.findValue(c.path).utf8_string(), c.value) << c.path;

    // For elements findValues gives tag names, where findValue gives the first child's text: a
    // yields "a" here but "x" above. Asking for text() gets the texts.
    EXPECT_EQ(stringsOf(xml.findValues("a")), (std::vector<std::string>{"a", "a"}));
    EXPECT_EQ(stringsOf(xml.findValues("a/@n")), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(stringsOf(xml.findValues("a/text()")), (std::vector<std::string>{"x", "two words"}));
    EXPECT_EQ(stringsOf(xml.findValues("nothing")), std::vector<std::string>{});
}

TEST(XPathExpression, SyntaxErrorGivesRowAndColumnFromOne)
{
    XPathExpression xml;
    wxString error;
    // Loaded first so that the failed load below has a document to drop; if it stayed, a would
    // still give 1.
    ASSERT_TRUE(xml.load("<r><a>1</a></r>", error));
    EXPECT_FALSE(xml.load("<r>\n  <a>1</a>\n  <b>2</c>\n</r>", error));
    // In row 3 the closing tag starts at column 7, so column 9 is its mismatched letter c.
    EXPECT_TRUE(error.EndsWith("(3, 9)")) << error.utf8_string();
    EXPECT_GT(error.length(), 8u);
    EXPECT_EQ(xml.findValue("a"), "") << "a failed load leaves no document to read";
    EXPECT_EQ(xml.findValues("a").getSize(), 0);

    EXPECT_FALSE(xml.load("", error));
    EXPECT_FALSE(error.empty());
    XPathExpression never;
    EXPECT_EQ(never.findValue("a"), "");
}

TEST(Xml, Decoders)
{
    struct Case
    {
        const char* in;
        const char* out;
    };
    // Decoding is a single pass, so %2541 stops at %41. Bytes are read as Windows-1252, where 80
    // is the euro sign. Incomplete or non-hex escapes stay as they are.
    const Case percent[] = {
        {"%41B%41", "ABA"}, {"%G1", "%G1"}, {"%2541", "%41"}, {"50%", "50%"}, {"%4", "%4"},
        {"%E9t%E9", "\xC3\xA9t\xC3\xA9"}, {"%80", "\xE2\x82\xAC"},
    };
    for (const Case& c : percent)
        EXPECT_EQ(Xml::decodePercent(wxString::FromUTF8(c.in)).utf8_string(), c.out) << c.in;
    // &amp; is replaced before &apos;, so &amp;apos; becomes &apos; and then a quote.
    const Case ampersand[] = {
        {"a &amp; b", "a & b"}, {"it&apos;s", "it's"}, {"&amp;apos;", "'"}, {"&lt;", "&lt;"},
    };
    for (const Case& c : ampersand)
        EXPECT_EQ(Xml::decodeAmpersand(c.in).utf8_string(), c.out) << c.in;
    // Percent goes first: %26amp; becomes &amp; and then &. The other order would stop at &amp;.
    EXPECT_EQ(Xml::decode("%26amp;"), "&");
}
