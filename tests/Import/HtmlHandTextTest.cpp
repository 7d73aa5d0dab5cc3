// Hand histories kept as HTML reach the readers as their plain text: tags
// dropped, references decoded, the lines as the plain text has them; any
// text that does not begin as HTML, the sites' XML files among them, goes on
// unchanged, and a chunk boundary anywhere changes nothing.
#include "Import/HtmlHandText.h"

#include <gtest/gtest.h>

namespace {

// The text given in chunks of n characters.
wxString inChunks(const wxString& text, size_t n)
{
    HtmlHandText html;
    wxString out;
    for (size_t at = 0; at < text.length(); at += n)
        out += html.next(text.Mid(at, n), at + n >= text.length());
    return out;
}

struct PlainCase
{
    const char* html;
    const char* plain;
};

// Each HTML text reads as its plain text (line ends as "\n", the page's
// blanks at the ends left out), whatever chunks it comes in.
void expectPlainTexts(std::initializer_list<PlainCase> cases)
{
    for (const PlainCase& c : cases) {
        SCOPED_TRACE(c.html);
        const wxString html = wxString::FromUTF8(c.html);
        wxString plain = HtmlHandText::plain(html);
        plain.Replace("\r", "");
        plain.Trim();
        EXPECT_EQ(plain.utf8_string(), std::string(c.plain));
        for (size_t n : {1, 5})
            EXPECT_EQ(inChunks(html, n), HtmlHandText::plain(html)) << "chunks of " << n;
    }
}

} // namespace

TEST(HtmlHandText, TheLinesOfAHandKeptAsHtml)
{
    const std::string hand = "PokerStars Hand #1: Hold'em No Limit ($0.10/$0.20 USD)\n"
                             "Table 'Owa III' 6-max Seat #1 is the button\n"
                             "Seat 1: Bob <b> & \"Al\" (\xE2\x82\xAC"
                             "5 in chips)\n"
                             "\n"
                             "Next\n";
    const struct
    {
        const char* form;
        const char* html;
    } cases[] = {
        {"a saved page, the hand in a <pre>",
         "<!DOCTYPE html>\n<html><head><title>Hand &amp; more</title><style>pre { x }</style></head>\n"
         "<body><pre>PokerStars Hand #1: Hold&#x27;em No Limit ($0.10/$0.20 USD)\n"
         "Table &#39;Owa III&#39; 6-max Seat #1 is the button\n"
         "Seat 1: Bob &lt;b&gt; &amp; &quot;Al&quot; (&euro;5 in chips)\n"
         "\n"
         "Next\n</pre></body></html>\n"},
        {"a mailer's part, one <br> a line",
         "<html><body><div dir=\"ltr\">PokerStars Hand #1: Hold&#x27;em No Limit ($0.10/$0.20 USD)<br>\r\n"
         "  Table <span>&#x27;Owa III&#x27;</span> 6-max Seat #1 is the button<br>\r\n"
         "Seat 1: Bob &lt;b&gt; &amp; &quot;Al&quot; (&#8364;5 in chips)<br><!-- a <br> note -->\r\n"
         "<div><br></div>Next</div></body></html>"},
        {"a plain text put in a <pre> with line ends of its own",
         "<pre>PokerStars Hand #1: Hold&#x27;em No Limit ($0.10/$0.20 USD)\r\n"
         "Table &#x27;Owa III&#x27; 6-max Seat #1 is the button\r\n"
         "Seat 1: Bob &lt;b&gt; &amp; &quot;Al&quot; (&#x20ac;5 in chips)\r\n"
         "\r\n"
         "Next\r\n</pre>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        const wxString html = wxString::FromUTF8(c.html);
        ASSERT_TRUE(HtmlHandText::startsAsHtml(html));
        wxString plain = HtmlHandText::plain(html);
        plain.Replace("\r", "");
        // A page may end with empty lines after the hand: no line of a hand.
        while (plain.EndsWith("\n\n"))
            plain.RemoveLast();
        EXPECT_EQ(plain.utf8_string(), hand);
        for (size_t n : {1, 2, 3, 7}) {
            wxString chunked = inChunks(html, n);
            EXPECT_EQ(chunked, HtmlHandText::plain(html)) << "chunks of " << n;
        }
    }
}

TEST(HtmlHandText, TextThatDoesNotBeginAsHtmlGoesOnUnchanged)
{
    const char* const texts[] = {
        "PokerStars Hand #1: Hold'em &amp; <b> &#x27;\n",
        "#Game No : 1\n<html> in a line\n",
        "<?xml version=\"1.0\"?>\n<session sessioncode=\"1\"><general>&amp;</general></session>\n",
        "<session sessioncode=\"1\">&lt;</session>\n",
        "<HISTORY><GAME> &#x27; <br></GAME></HISTORY>\n",
        "<htmlish>not a page</htmlish>\n",
        "<prefix> &amp;\n",
        // The other sites' XML: none begins with an element of HTML.
        "<description type=\"Holdem\">&amp;</description>\n",
        "<SESSION time=\"1\">&amp;</SESSION>\n",
        "<Game id=\"1\">&amp;</Game>\n",
        "<ROOT>&amp;</ROOT>\n",
        "<game id=\"1\">&amp;</game>\n",
        "<bold> &amp;\n",
        "<p2> &amp;\n",
        "",
        "\n\n  \n",
    };
    for (const char* text : texts) {
        const wxString t = wxString::FromUTF8(text);
        EXPECT_FALSE(HtmlHandText::startsAsHtml(t)) << text;
        EXPECT_EQ(HtmlHandText::plain(t), t) << text;
        EXPECT_EQ(inChunks(t, 3), t) << text;
    }
    // Blank lines and a byte-order mark before the start decide nothing.
    for (const char* start : {"\xEF\xBB\xBF<HTML>", "\n\n<html lang=\"en\">", " <!doctype HTML>", "<PRE>x",
                              // A web mailer's part: its body's first element.
                              "<div dir=\"ltr\">x", "<DIV>x", "<p>x", "<br/>x", "<span style=\"x\">x",
                              "<table>x", "<font face=\"Arial\">x"})
        EXPECT_TRUE(HtmlHandText::startsAsHtml(wxString::FromUTF8(start))) << start;
}

TEST(HtmlHandText, WhatIsNoReferenceOrTagStaysAsWritten)
{
    expectPlainTexts({
        {"<pre>a &unknown; b</pre>", "a &unknown; b"},
        {"<pre>a & b</pre>", "a & b"},
        {"<pre>a &#0; &#xD800; &#99999999; b</pre>", "a &#0; &#xD800; &#99999999; b"},
        {"<pre>a &#39 b</pre>", "a &#39 b"},
        {"<pre>a &EACUTE; &Zz; &#x; &x#1; b</pre>", "a &EACUTE; &Zz; &#x; &x#1; b"},
        {"<pre>a &CounterClockwiseContourIntegralx; b</pre>", "a &CounterClockwiseContourIntegralx; b"},
        // Cut off by the text's end: as written.
        {"<pre>a &am", "a &am"},
        {"<pre>a <b", "a <b"},
    });
}

// Every named reference HTML defines is decoded as HTML reads it: letters
// of every alphabet, the names of two characters, the legacy names written
// without ";" (on their own or at the start of a longer word).
TEST(HtmlHandText, NamedReferencesAreReadAsHtmlReadsThem)
{
    expectPlainTexts({
        {"<pre>Jos&eacute; &Eacute;mile Bj&ouml;rn &Aring;sa</pre>",
         "Jos\xC3\xA9 \xC3\x89mile Bj\xC3\xB6rn \xC3\x85sa"},
        {"<pre>&Lcy;&icy;&mcy;&icy;&tcy; &alpha;&Omega; &scaron;&OElig;</pre>",
         "\xD0\x9B\xD0\xB8\xD0\xBC\xD0\xB8\xD1\x82 \xCE\xB1\xCE\xA9 \xC5\xA1\xC5\x92"},
        {"<pre>&CounterClockwiseContourIntegral; &NotEqualTilde; &AMP;</pre>", "\xE2\x88\xB3 \xE2\x89\x82\xCC\xB8 &"},
        {"<pre>a &amp b &eacute, &copy2010 &notin; &notit;</pre>",
         "a & b \xC3\xA9, \xC2\xA9" "2010 \xE2\x88\x89 \xC2\xACit;"},
        // A non-breaking blank is the plain text's blank.
        {"<pre>a&nbsp;b&nbsp c</pre>", "a b  c"},
    });
}

// Inside <pre> a <br> ends a line: with a line end right after it, that is
// the same end (an empty line after it stays one).
TEST(HtmlHandText, ABreakAndTheLineEndAfterItInsideAPreAreOneLineEnd)
{
    expectPlainTexts({
        {"<pre>a<br>\nb<br>\r\nc<br></font>\nd</pre>", "a\nb\nc\nd"},
        {"<pre>a<br>\n\nb<br><br>\nc</pre>", "a\n\nb\n\nc"},
        {"<pre>a<br>b\nc</pre>", "a\nb\nc"},
    });
}
