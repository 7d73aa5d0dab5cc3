#include "TestSupport.h"

#include "StringsOf.h"

#include "Foundation/Exception.h"
#include "Foundation/StringTokenizer.h"

#include <string>
#include <vector>

namespace {

enum Containers
{
    None,
    Quote,           // " as literal
    QuoteAndBracket, // ( ) nesting, then " literal
    BracketAndQuote, // " literal registered after ( )... same set, other order
};

StringTokenizer make(Containers which)
{
    StringTokenizer t;
    if (which == Quote)
        t.addContainer("\"", "\"", StringTokenizer::LITERAL);
    if (which == QuoteAndBracket) {
        t.addContainer("(", ")", StringTokenizer::NESTED);
        t.addContainer("\"", "\"", StringTokenizer::LITERAL);
    }
    if (which == BracketAndQuote) {
        t.addContainer("'", "'", StringTokenizer::LITERAL);
        t.addContainer("[", "]", StringTokenizer::NESTED);
        t.addContainer("/*", "*/", StringTokenizer::LITERAL);
    }
    return t;
}

} // namespace

TEST(StringTokenizer, ContainersAndFlags)
{
    struct Case
    {
        Containers containers;
        const char* text;
        const char* delimiters;
        long flags;
        std::vector<std::string> tokens;
    };
    const Case cases[] = {
        // A quoted part keeps its delimiter and its quotes.
        {Quote, "1:true:\"a;b\";2:false:\"c\";", ";", 0, {"1:true:\"a;b\"", "2:false:\"c\""}},
        {Quote, "x;\"y;z\";w", ";", 0, {"x", "\"y;z\"", "w"}},
        // A quote inside brackets hides a closing bracket and a comma.
        {QuoteAndBracket, "f(a, \"),\"), b", ",", 0, {"f(a, \"),\")", " b"}},
        {QuoteAndBracket, "f(g(1,2),3),x", ",", 0, {"f(g(1,2),3)", "x"}},
        // Without containers a quote splits like any other character.
        {None, "\"a;b\"", ";", 0, {"\"a", "b\""}},
        // Adjacent, leading and trailing delimiters make no empty tokens.
        {None, ";;a;;", ";", 0, {"a"}},
        {None, ";;a;;", ";", 1, {";", ";", "a", ";", ";"}},
        {None, " a ; ; b ", ";", 2 + 4, {"a", "b"}},
        {None, " a ; ; b ", ";", 2, {"a", "", "b"}},
        {None, " a ; ; b ", ";", 0, {" a ", " ", " b "}},
        {None, " a ; ; b ", ";", 4, {" a ", " b "}},
        {None, "a,b;c", ",;", 1, {"a", ",", "b", ";", "c"}},
        // An unclosed quote swallows the rest of the text.
        {Quote, "a;\"b;c;d", ";", 0, {"a", "\"b;c;d"}},
        // A delimiter right after the outermost container closes splits.
        {Quote, "\"a\";b", ";", 1, {"\"a\"", ";", "b"}},
        // Literal containers hide openers; multi-character texts work.
        {BracketAndQuote, "[a,'],[',b],/*,]*/,c", ",", 0, {"[a,'],[',b]", "/*,]*/", "c"}},
        {None, "", ";", 1, {}},
    };
    for (const Case& c : cases) {
        StringTokenizer t = make(c.containers);
        EXPECT_EQ(stringsOf(t.tokenize(wxString::FromUTF8(c.text), c.delimiters, c.flags)), c.tokens)
            << "text " << c.text << " flags " << c.flags;
    }
}

TEST(StringTokenizer, AtMostOneHundredNestedContainers)
{
    StringTokenizer t;
    t.addContainer("(", ")", StringTokenizer::NESTED);
    Array<wxString> tokens = t.tokenize(wxString('(', 100) + "x" + wxString(')', 100) + ",y", ",", 0);
    EXPECT_EQ(tokens.getSize(), 2);
    try {
        t.tokenize(wxString('(', 101), ",", 0);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Too many containers for StringTokenizer to parse");
    }
}

TEST(StringTokenizer, KeepsNonAsciiCharacters)
{
    StringTokenizer t;
    t.addContainer("\"", "\"", StringTokenizer::LITERAL);
    Array<wxString> tokens = t.tokenize(wxString::FromUTF8("100:true:\"Jos\xC3\xA9;\xE2\x82\xAC\";"), ";", 0);
    ASSERT_EQ(tokens.getSize(), 1);
    EXPECT_EQ(tokens.access(0), wxString::FromUTF8("100:true:\"Jos\xC3\xA9;\xE2\x82\xAC\""));
}
