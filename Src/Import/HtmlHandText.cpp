#include "Import/HtmlHandText.h"

#include "Import/HtmlReferences.h"

#include <cstring>

namespace {

bool blank(wxUniChar c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

wxUniChar lower(wxUniChar c)
{
    return c >= 'A' && c <= 'Z' ? wxUniChar(c.GetValue() + ('a' - 'A')) : c;
}

// Whether text at `at` begins with the ASCII word (any case) followed by a
// blank, ">" or "/" (a tag's end: "<br/>").
bool opensWith(const wxString& text, size_t at, const char* word)
{
    const size_t n = std::strlen(word);
    if (text.length() <= at + n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (lower(text[at + i]) != wxUniChar(word[i]))
            return false;
    const wxUniChar next = text[at + n];
    return blank(next) || next == '>' || next == '/';
}

// The element name of a tag's text ("/div class=x" gives "div"), lower case.
wxString tagName(const wxString& tag, bool& closing)
{
    size_t at = 0;
    closing = !tag.empty() && tag[0] == '/';
    if (closing)
        ++at;
    wxString name;
    for (; at < tag.length(); ++at) {
        const wxUniChar c = lower(tag[at]);
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            break;
        name += c;
    }
    return name;
}

bool isBlock(const wxString& name)
{
    static const char* const kBlocks[] = {"p",  "div", "tr", "li", "table", "h1", "h2",         "h3",
                                          "h4", "h5",  "h6", "ul", "ol",    "body", "blockquote", "html"};
    for (const char* block : kBlocks)
        if (name == block)
            return true;
    return false;
}

bool isHidden(const wxString& name)
{
    return name == "head" || name == "title" || name == "script" || name == "style";
}

// The longest name of a named reference (31 characters) and its ";".
const size_t kLongestReference = 32;

// The character of a numeric reference (its text between "&" and ";",
// "#233" or "#xE9"); 0 when it names none.
unsigned numbered(const wxString& name)
{
    const bool hex = name.length() >= 2 && (name[1] == 'x' || name[1] == 'X');
    const size_t from = hex ? 2 : 1;
    if (from >= name.length() || name.length() - from > 7)
        return 0;
    unsigned long code = 0;
    for (size_t i = from; i < name.length(); ++i) {
        const wxUniChar c = lower(name[i]);
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = static_cast<int>(c.GetValue() - '0');
        else if (hex && c >= 'a' && c <= 'f')
            digit = static_cast<int>(c.GetValue() - 'a' + 10);
        if (digit < 0)
            return 0;
        code = code * (hex ? 16 : 10) + static_cast<unsigned long>(digit);
    }
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return static_cast<unsigned>(code);
}

// The named reference, if HTML defines one, of the name as written (letters
// and digits only: no other character is part of a name).
const HtmlReference* named(const wxString& name)
{
    return HtmlReference::find(name.ToAscii());
}

// What a text kept as HTML begins with: a document's start, or the tag of
// an element of HTML, as a web mailer's part saved as a file begins with
// its body's first element ("<div dir="ltr">"). No plain hand history
// begins with "<", and the XML files of the sites that write them begin
// with "<?xml" or with an element of their own ("<session", "<HISTORY",
// "<Game", ...), none of which is HTML's.
const char* const kOpenings[] = {
    "<!doctype html", "<html", "<head", "<body", "<meta", "<title", "<style", "<pre", "<div", "<p", "<span",
    "<br", "<table", "<tbody", "<tr", "<td", "<font", "<b", "<i", "<u", "<em", "<strong", "<small", "<big",
    "<center", "<tt", "<code", "<blockquote", "<ul", "<ol", "<li", "<h1", "<h2", "<h3", "<h4", "<h5", "<h6",
    "<hr", "<a", "<img", "<section", "<article", "<header", "<footer", "<main"};

// Whether the text from `at` on is too short to tell: empty, or the start of
// an opening (or an opening without the character after it).
bool mayYetOpen(const wxString& text, size_t at)
{
    const size_t n = text.length() - at;
    if (n == 0)
        return true;
    for (const char* opening : kOpenings) {
        const size_t length = std::strlen(opening);
        if (n > length)
            continue;
        bool prefix = true;
        for (size_t i = 0; i < n && prefix; ++i)
            prefix = lower(text[at + i]) == wxUniChar(opening[i]);
        if (prefix)
            return true;
    }
    return false;
}

} // namespace

bool HtmlHandText::startsAsHtml(const wxString& head)
{
    size_t at = 0;
    while (at < head.length() && (blank(head[at]) || head[at] == wxUniChar(0xFEFF)))
        ++at;
    for (const char* opening : kOpenings)
        if (opensWith(head, at, opening))
            return true;
    return false;
}

wxString HtmlHandText::plain(const wxString& text)
{
    HtmlHandText html;
    return html.next(text, true);
}

wxString HtmlHandText::next(const wxString& chunk, bool last)
{
    wxString text = chunk;
    makePlain(text, last);
    return text;
}

void HtmlHandText::restart()
{
    *this = HtmlHandText();
}

void HtmlHandText::endLine(bool always)
{
    if (m_hidden || (!always && m_lineEmpty))
        return;
    m_out += '\n';
    m_lineEmpty = true;
}

void HtmlHandText::addText(wxUniChar c)
{
    if (m_hidden)
        return;
    if (m_inPre) {
        // A line end right after a <br> is the one the <br> stood for.
        if (m_afterBreak && (c == '\r' || c == '\n')) {
            m_afterBreak = c == '\r';
            return;
        }
        m_afterBreak = false;
        m_out += c;
        m_lineEmpty = c == '\n';
        return;
    }
    // Outside <pre> the source's indentation is no part of a line.
    if (m_lineEmpty && (c == ' ' || c == '\t'))
        return;
    m_out += c;
    m_lineEmpty = false;
}

void HtmlHandText::takeTag()
{
    bool closing = false;
    const wxString name = tagName(m_held, closing);
    if (name == "br") {
        endLine(true);
        m_afterBreak = m_inPre && !m_hidden;
    } else if (name == "pre") {
        endLine(false);
        m_inPre = !closing;
    } else if (isHidden(name)) {
        m_hidden = !closing;
    } else if (isBlock(name)) {
        endLine(false);
    }
}

void HtmlHandText::addReferenced(const char* utf8)
{
    for (const wxUniChar c : wxString::FromUTF8(utf8))
        // A non-breaking blank stands for the blank of the plain text.
        addText(c == wxUniChar(0xA0) ? wxUniChar(' ') : c);
}

void HtmlHandText::takeReference(bool complete)
{
    const wxString end = complete ? wxString(";") : wxString();
    if (m_held.StartsWith("#")) {
        const unsigned code = complete ? numbered(m_held) : 0;
        if (code != 0) {
            addText(wxUniChar(code));
            return;
        }
    } else if (const HtmlReference* reference = named(m_held + end)) {
        addReferenced(reference->text);
        return;
    } else {
        // As HTML reads it: the longest of the names it knows without their
        // ";" ("&eacute", "&not") that the text begins with stands for its
        // character, and the rest is text ("&notin" is "¬in").
        for (size_t n = m_held.length(); n > 1; --n) {
            const HtmlReference* legacy = named(m_held.Left(n));
            if (!legacy)
                continue;
            addReferenced(legacy->text);
            for (const wxUniChar c : m_held.Mid(n) + end)
                addText(c);
            return;
        }
    }
    // No reference: the text as written.
    addText('&');
    for (const wxUniChar c : m_held + end)
        addText(c);
}

void HtmlHandText::makePlain(wxString& text, bool last)
{
    if (m_decided && !m_html)
        return;
    if (!m_decided) {
        // The text's start is held until it shows whether it is HTML.
        if (m_start.empty())
            m_start.swap(text);
        else
            m_start += text;
        wxString().swap(text);
        size_t at = 0;
        while (at < m_start.length() && (blank(m_start[at]) || m_start[at] == wxUniChar(0xFEFF)))
            ++at;
        if (!last && mayYetOpen(m_start, at))
            return;
        m_decided = true;
        m_html = startsAsHtml(m_start);
        text.swap(m_start);
        if (!m_html)
            return;
    }
    m_out.clear();
    const wxString& in = text;
    for (size_t i = 0; i < in.length(); ++i) {
        const wxUniChar c = in[i];
        switch (m_state) {
        case State::Text:
            if (c == '<') {
                m_state = State::Tag;
                m_held.clear();
            } else if (c == '&') {
                m_state = State::Reference;
                m_held.clear();
            } else if (!m_inPre && (c == '\r' || c == '\n')) {
                endLine(false);
            } else {
                addText(c);
            }
            break;
        case State::Tag:
            if (c == '>') {
                m_state = State::Text;
                takeTag();
            } else {
                m_held += c;
                if (m_held == "!--") {
                    m_state = State::Comment;
                    m_held.clear();
                }
            }
            break;
        case State::Reference:
            if (c == ';') {
                m_state = State::Text;
                takeReference(true);
            } else if (m_held.length() < kLongestReference &&
                       ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        (c == '#' && m_held.empty()))) {
                m_held += c;
            } else {
                m_state = State::Text;
                takeReference(false);
                --i; // the character is read again as text
            }
            break;
        case State::Comment:
            // Only the last two characters matter for the comment's end.
            if (c == '>' && m_held == "--") {
                m_state = State::Text;
                m_held.clear();
            } else {
                m_held = (m_held + c).Right(2);
            }
            break;
        }
    }
    if (last) {
        if (m_state == State::Tag) {
            addText('<');
            for (const wxUniChar c : m_held)
                addText(c);
        } else if (m_state == State::Reference) {
            takeReference(false);
        }
        m_state = State::Text;
        m_held.clear();
    }
    text.swap(m_out);
    m_out.clear();
}
