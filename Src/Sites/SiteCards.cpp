#include "Sites/SiteCards.h"

#include "Foundation/TextUtil.h"

Array<wxString> lastBracketedCards(const wxString& line)
{
    const int open = wxFindReverse(line, "[");
    if (open < 0)
        return Array<wxString>();
    wxString inside = line.Mid(open + 1);
    const size_t close = inside.find(']');
    if (close != wxString::npos)
        inside = inside.Left(close);
    return wxTokenize(inside, ", ", false);
}

Array<wxString> lastBracketedCardsTenAsT(const wxString& line)
{
    const int open = wxFindReverse(line, "[");
    if (open < 0)
        return Array<wxString>();
    const int close = wxFind(line, "]", open + 1);
    const wxString inside = close < 0 ? line.Mid(open + 1) : line.Mid(open + 1, close - open - 1);
    return wxTokenize(wxReplace(inside, "10", "T"), " ", false);
}
