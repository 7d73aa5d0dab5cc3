// Hand histories kept as HTML: a mailer's HTML part, or a web page saved
// with the hand in a <pre>. Their tags are dropped and their character
// references decoded before the lines reach the readers, so that a reader
// gets the hand's lines as its plain text has them ("Table 'Owa III'", not
// "Table &#x27;Owa III&#x27;").
//
// A text is taken for HTML only by its start (after blanks and a byte-order
// mark): "<!DOCTYPE html", or the tag of an element of HTML ("<html",
// "<pre", "<div dir="ltr">", "<br/>"), any case, its name followed by a
// blank, ">" or "/". No plain hand history begins with "<", and the XML
// files of the sites that write them begin otherwise ("<?xml", "<session",
// "<HISTORY", ...): every other text goes on unchanged.
//
// References: the numeric ones and every named one HTML defines, also its
// legacy names written without ";" ("&eacute"), read as HTML reads them.
//
// Lines: inside <pre> the text's own line ends are the lines, and a <br>
// ends one (with a line end right after it, that is the same end). Elsewhere
// <br> ends a line (an empty one too: "<div><br></div>" is the empty line
// between two hands), and a line end of the source and the block elements
// (p, div, tr, li, table, headings, pre, body) end the line when it holds
// text, so that "line<br>" followed by a line end is one line, and a plain
// text put in a <p> keeps its lines. The indentation of the source, the
// content of head, title, script and style, and comments are dropped.
#pragma once

#include <wx/string.h>

class HtmlHandText
{
public:
    // Whether a text's start is that of HTML (see above).
    static bool startsAsHtml(const wxString& head);
    // The plain text of a whole text: as it is when it is not HTML.
    static wxString plain(const wxString& text);

    // Begins a new text: its start decides whether it is HTML (held back
    // while too short to tell: blanks alone, or "<ht").
    void restart();
    // The next chunk of the text, as plain text (unchanged for a text that
    // is not HTML). A tag or reference cut by the chunk's end is completed
    // by the next chunk; last says that none follows (what is held then goes
    // out as written).
    wxString next(const wxString& chunk, bool last);
    // The same in place: chunk becomes its plain text. A text that is not
    // HTML is left as it is, not copied (a feeder's chunks are large).
    void makePlain(wxString& chunk, bool last);

private:
    enum class State
    {
        Text,
        Tag,       // after "<", up to ">"
        Reference, // after "&", up to ";"
        Comment    // after "<!--", up to "-->"
    };
    void takeTag();
    void takeReference(bool complete);
    // The text a reference stands for (UTF-8), as the page's text.
    void addReferenced(const char* utf8);
    void endLine(bool always);
    void addText(wxUniChar c);

    bool m_decided = false;
    bool m_html = false;
    // The text's start while it cannot yet tell whether it is HTML.
    wxString m_start;
    State m_state = State::Text;
    wxString m_held; // the tag or reference being read
    wxString m_out;
    bool m_inPre = false;
    // Inside head, title, script or style: the text is no part of the page.
    bool m_hidden = false;
    // The output line holds nothing yet.
    bool m_lineEmpty = true;
    // Inside <pre>, a <br> was the last thing read: a line end right after
    // it is the one it stands for.
    bool m_afterBreak = false;
};
