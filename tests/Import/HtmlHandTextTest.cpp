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
    for (const char* start : {"\xEF\xBB\xBF<HTML>", "\n\n<html lang=\"en\">", " <!doctype HTML>", "<PRE>x"})
        EXPECT_TRUE(HtmlHandText::startsAsHtml(wxString::FromUTF8(start))) << start;
}

TEST(HtmlHandText, WhatIsNoReferenceOrTagStaysAsWritten)
{
    const struct
    {
        const char* html;
        const char* plain;
    } cases[] = {
        {"<pre>a &unknown; b</pre>", "a &unknown; b"},
        {"<pre>a & b</pre>", "a & b"},
        {"<pre>a &#0; &#xD800; &#99999999; b</pre>", "a &#0; &#xD800; &#99999999; b"},
        {"<pre>a &amp b</pre>", "a &amp b"},
        // Cut off by the text's end: as written.
        {"<pre>a &am", "a &am"},
        {"<pre>a <b", "a <b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.html);
        const wxString html = wxString::FromUTF8(c.html);
        wxString plain = HtmlHandText::plain(html);
        plain.Trim();
        EXPECT_EQ(plain.utf8_string(), std::string(c.plain));
        EXPECT_EQ(inChunks(html, 1), HtmlHandText::plain(html));
    }
}
