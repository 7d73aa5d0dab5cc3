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
