#include "Import/HtmlHandText.h"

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
// blank or ">".
bool opensWith(const wxString& text, size_t at, const char* word)
{
    const size_t n = std::strlen(word);
    if (text.length() <= at + n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (lower(text[at + i]) != wxUniChar(word[i]))
            return false;
    const wxUniChar next = text[at + n];
    return blank(next) || next == '>';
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

struct Named
{
    const char* name;
    unsigned code;
};

// The named references a hand history's characters come as.
const Named kNamed[] = {{"amp", '&'},     {"lt", '<'},       {"gt", '>'},       {"quot", '"'},
                        {"apos", '\''},   {"nbsp", ' '},     {"euro", 0x20AC},  {"pound", 0xA3},
                        {"yen", 0xA5},    {"cent", 0xA2},    {"copy", 0xA9},    {"reg", 0xAE},
                        {"trade", 0x2122}, {"hellip", 0x2026}, {"ndash", 0x2013}, {"mdash", 0x2014}};

// The character a reference names (its text between "&" and ";"); 0 when
// it names none.
unsigned referenced(const wxString& name)
{
    if (name.length() >= 2 && name[0] == '#') {
        const bool hex = name[1] == 'x' || name[1] == 'X';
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
    for (const Named& entry : kNamed)
        if (name == entry.name)
            return entry.code;
    return 0;
}

} // namespace

namespace {

const char* const kOpenings[] = {"<!doctype html", "<html", "<pre"};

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
    } else if (name == "pre") {
        endLine(false);
        m_inPre = !closing;
    } else if (isHidden(name)) {
        m_hidden = !closing;
    } else if (isBlock(name)) {
        endLine(false);
    }
}

void HtmlHandText::takeReference(bool complete)
{
    const unsigned code = complete ? referenced(m_held) : 0;
    if (code != 0) {
        // A non-breaking blank stands for the blank of the plain text.
        addText(wxUniChar(code));
        return;
    }
    // No reference: the text as written.
    addText('&');
    for (const wxUniChar c : m_held)
        addText(c);
    if (complete)
        addText(';');
}

wxString HtmlHandText::next(const wxString& given, bool last)
{
    if (m_decided && !m_html)
        return given;
    wxString chunk;
    if (!m_decided) {
        // The text's start is held until it shows whether it is HTML.
        m_start += given;
        size_t at = 0;
        while (at < m_start.length() && (blank(m_start[at]) || m_start[at] == wxUniChar(0xFEFF)))
            ++at;
        if (!last && mayYetOpen(m_start, at))
            return wxString();
        m_decided = true;
        m_html = startsAsHtml(m_start);
        chunk.swap(m_start);
        if (!m_html)
            return chunk;
    }
    const wxString& text = chunk.empty() ? given : chunk;
    m_out.clear();
    for (size_t i = 0; i < text.length(); ++i) {
        const wxUniChar c = text[i];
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
            } else if (m_held.length() < 10 &&
                       ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '#')) {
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
    wxString out;
    out.swap(m_out);
    return out;
}
