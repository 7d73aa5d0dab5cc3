/*
 * Scans the text once, keeping a stack of the open containers as indexes into the registered list.
 * At each position the innermost container's closer is tried first, then the delimiters, then the
 * openers. The text between splits goes to one helper that applies the stripping and dropping
 * flags.
 */
#include "Foundation/StringTokenizer.h"

#include "Foundation/Exception.h"

#include <cwchar>

namespace {

const int maxOpenContainers = 100;

// An empty what never matches, so a container with an empty opener never opens.
bool startsAt(const wchar_t* text, int length, int i, const wxString& what, int whatLength)
{
    if (whatLength <= 0 || i + whatLength > length)
        return false;
    return std::wmemcmp(text + i, what.wc_str(), whatLength) == 0;
}

void addToken(Array<wxString>& tokens, const wxString& token, long flags)
{
    // Trim changes its string, hence the copies.
    if ((flags & StringTokenizer::DROP_EMPTY) && wxString(token).Trim(true).Trim(false).empty())
        return;
    if (flags & StringTokenizer::STRIP)
        tokens.append(wxString(token).Trim(true).Trim(false));
    else
        tokens.append(token);
}

} // namespace

void StringTokenizer::addContainer(wxString open, wxString close, container_type_e type)
{
    container c;
    c.open = open;
    c.close = close;
    c.openLength = static_cast<int>(open.length());
    c.closeLength = static_cast<int>(close.length());
    c.type = type;
    m_containers.append(c);
}

Array<wxString> StringTokenizer::tokenize(wxString text, wxString delimiters, long flags) const
{
    Array<wxString> tokens;
    std::wstring chars = text.ToStdWstring();
    const wchar_t* s = chars.c_str();
    const int n = static_cast<int>(chars.length());
    std::wstring delims = delimiters.ToStdWstring();

    int stack[maxOpenContainers];
    int depth = 0;
    int tokenStart = 0;

    for (int i = 0; i < n; ++i) {
        bool delimiterTest = true;
        bool openerTest = true;
        if (depth > 0) {
            const container& top = m_containers.access(stack[depth - 1]);
            // Closing is tried before opening, so a quote equal to its opener ends the container.
            // With a literal quote container and delimiter ",", the text a,"b,c",d gives a, "b,c"
            // and d: the comma at 4 is passed over, the one at 7 splits.
            if (startsAt(s, n, i, top.close, top.closeLength)) {
                --depth;
                if (depth > 0)
                    continue;
                // The closing quote must not open a new container at once, though it may still be
                // a delimiter.
                openerTest = false;
            } else if (top.type == LITERAL) {
                continue;
            } else {
                delimiterTest = false;
            }
        }
        if (delimiterTest && delims.find(s[i]) != std::wstring::npos) {
            // Neighbouring delimiters yield no empty token, whatever the flags.
            if (i > tokenStart)
                addToken(tokens, wxString(s + tokenStart, i - tokenStart), flags);
            if (flags & RETURN_DELIMITERS)
                tokens.append(wxString(s[i]));
            tokenStart = i + 1;
        }
        if (!openerTest)
            continue;
        // The first registered match wins, so a longer opener has to be registered before one that
        // is its prefix.
        for (int c = 0; c < m_containers.getSize(); ++c) {
            const container& candidate = m_containers.access(c);
            if (!startsAt(s, n, i, candidate.open, candidate.openLength))
                continue;
            if (depth == maxOpenContainers)
                throw Exception("Too many containers for StringTokenizer to parse");
            stack[depth++] = c;
            break;
        }
    }
    // A container left open is no error: the rest, delimiters included, becomes the last token.
    if (tokenStart < n)
        addToken(tokens, wxString(s + tokenStart, n - tokenStart), flags);
    return tokens;
}
