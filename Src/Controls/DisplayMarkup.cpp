/*
 * Turns tagged display texts into what is drawn or measured. A text is read from its start by
 * nextLeadingTag, which sorts each tag through kindOf; shownText builds on that loop and hands
 * what is left to removeFmt. Both removeFmt overloads share one template, so wide and UTF-8 texts
 * lose the same tags. The functions keep no state between calls apart from constant tag names.
 */
#include "Controls/DisplayMarkup.h"

namespace DisplayMarkup {

namespace {

// removeFmt over any string type with find/erase (wxString or std::string).
template <class S>
S removeTags(S text, const S& ignore, const S (&names)[3])
{
    // One kind of tag is removed at a time, and each search starts again at the front, so a tag
    // that an erase joins together from its two sides is found as well.
    for (const S& open : names) {
        for (;;) {
            size_t start = text.find(open);
            if (start == S::npos)
                break;
            size_t close = text.find('}', start + open.length());
            if (close == S::npos)
                return text;
            text.erase(start, close - start + 1);
        }
    }
    for (size_t at = text.find(ignore); at != S::npos; at = text.find(ignore, at))
        text.erase(at, ignore.length());
    return text;
}

} // namespace

int hexValue(wxUniChar c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool nextLeadingTag(const wxString& text, size_t& pos, Tag& tag)
{
    if (pos >= text.length() || text[pos] != '{')
        return false;
    size_t close = text.find('}', pos + 1);
    if (close == wxString::npos)
        return false;
    // For "{CLR:FF0000}x" read at 0, close is 11, the body gets the 10 characters between the
    // braces and pos ends at 12, on the "x".
    tag.body = text.substr(pos + 1, close - pos - 1);
    tag.kind = kindOf(tag.body);
    pos = close + 1;
    return true;
}

TagKind kindOf(const wxString& body)
{
    if (body == "IGNORE")
        return TagKind::Ignore;
    if (body.StartsWith("CLR:"))
        return TagKind::Colour;
    if (body.StartsWith("IMG:"))
        return TagKind::Image;
    if (body.StartsWith("SYM:"))
        return TagKind::Symbol;
    return TagKind::Other;
}

bool parseColour(const wxString& body, unsigned char& red, unsigned char& green, unsigned char& blue)
{
    if (body.length() != 10 || !body.StartsWith("CLR:"))
        return false;
    // All six digits are read before a colour is written, so a bad last digit cannot leave half a
    // colour behind. "FF" gives 15 * 16 + 15 = 255.
    int v[6];
    for (int i = 0; i < 6; ++i)
        if ((v[i] = hexValue(body[4 + i])) < 0)
            return false;
    red = static_cast<unsigned char>(v[0] * 16 + v[1]);
    green = static_cast<unsigned char>(v[2] * 16 + v[3]);
    blue = static_cast<unsigned char>(v[4] * 16 + v[5]);
    return true;
}

wxString removeFmt(const wxString& text)
{
    if (text.find('{') == wxString::npos)
        return text;
    static const wxString names[3] = {"{CLR:", "{IMG:", "{SYM:"};
    static const wxString ignore = "{IGNORE}";
    return removeTags(text, ignore, names);
}

std::string removeFmt(std::string_view utf8)
{
    // Searching bytes is enough here: in UTF-8 a brace never occurs inside a longer character.
    if (utf8.find('{') == std::string_view::npos)
        return std::string(utf8);
    static const std::string names[3] = {"{CLR:", "{IMG:", "{SYM:"};
    static const std::string ignore = "{IGNORE}";
    return removeTags(std::string(utf8), ignore, names);
}

wxString shownText(const wxString& text, bool bodyCell, bool& image)
{
    image = false;
    if (text.find('{') == wxString::npos)
        return text;
    size_t pos = 0;
    Tag tag;
    bool infinity = false;
    while (nextLeadingTag(text, pos, tag)) {
        if (tag.kind == TagKind::Ignore && bodyCell)
            break;
        if (tag.kind == TagKind::Image && bodyCell) {
            image = true;
            return wxString();
        }
        if (tag.kind == TagKind::Symbol && tag.body.EndsWith("infinite"))
            infinity = true;
    }
    // Leading tags of an unknown kind are gone too, since pos has passed them: "{foo}bar" gives
    // "bar" here, while removeFmt alone would keep it.
    const wxString rest = removeFmt(pos ? text.Mid(pos) : text);
    return rest.empty() && infinity ? wxString(wxUniChar(0x221E)) : rest;
}

bool isSafeImageName(const wxString& name)
{
    if (name.empty() || name[0] == '/' || name[0] == '\\')
        return false;
    // The whole name is checked, suffixes included: the image cache decides
    // where the file part ends.
    const wxString& file = name;
    size_t start = 0;
    // The name is compared part by part, so "a/../b" is refused and "a..b" is not. The "<=" also
    // lets an empty last part through the loop, which then ends with start past the length.
    while (start <= file.length()) {
        size_t end = file.find_first_of("/\\", start);
        if (end == wxString::npos)
            end = file.length();
        if (file.substr(start, end - start) == "..")
            return false;
        start = end + 1;
    }
    return true;
}

std::vector<wxString> wrapText(const wxString& text, int width,
                               const std::function<int(const wxString&)>& measure)
{
    std::vector<wxString> lines;
    size_t start = 0;
    for (;;) {
        // Blanks after start, while the text before them fits (widths grow
        // with the text, so the first that does not fit ends the search).
        size_t lastFit = wxString::npos;
        size_t blank = text.find(' ', start);
        for (; blank != wxString::npos; blank = text.find(' ', blank + 1)) {
            if (measure(text.substr(start, blank - start)) > width)
                break;
            lastFit = blank;
        }
        // A blank that ended the search means the text before it is already too wide, so the whole
        // rest need not be measured.
        bool restFits = blank == wxString::npos && measure(text.substr(start)) <= width;
        if (restFits || lastFit == wxString::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        // With one unit per character and width 5, "aa bb cc" is cut at blank 5 into "aa bb" and
        // "cc". Each cut moves start forward by at least one, which ends the loop.
        lines.push_back(text.substr(start, lastFit - start));
        start = lastFit + 1;
    }
}

} // namespace DisplayMarkup
