#include "Sites/SiteCards.h"

#include "Foundation/TextUtil.h"

namespace {

// The text inside the last "[" of a line and the first "]" after it (to the
// line end when none follows); false when the line holds no "[".
bool lastBracketedGroup(const wxString& line, wxString& group)
{
    const int open = wxFindReverse(line, "[");
    if (open < 0)
        return false;
    const int close = wxFind(line, "]", open + 1);
    group = close < 0 ? line.Mid(open + 1) : line.Mid(open + 1, close - open - 1);
    return true;
}

// The separators and the ten's two forms, made once: cards are read on many
// lines of every hand.
const wxString kCommaBlank = ", ";
const wxString kBlank = " ";
const wxString kTen = "10";
const wxString kT = "T";

} // namespace

Array<wxString> lastBracketedCards(const wxString& line)
{
    wxString group;
    return lastBracketedGroup(line, group) ? wxTokenize(group, kCommaBlank, false) : Array<wxString>();
}

Array<wxString> lastBracketedCardsAtBlanks(const wxString& line)
{
    wxString group;
    return lastBracketedGroup(line, group) ? wxTokenize(group, kBlank, false) : Array<wxString>();
}

Array<wxString> lastBracketedCardsTenAsT(const wxString& line)
{
    wxString group;
    return lastBracketedGroup(line, group) ? wxTokenize(wxReplace(group, kTen, kT), kBlank, false) : Array<wxString>();
}
