/*
 * Passes status lines on to the import window and cuts texts at a mark; the overloads for a built
 * mark search here, those for a literal leave it to the shared text helpers.
 */
#include "Sites/PokerStars/PokerStarsServices.h"

#include "Import/ImportManual.h"
#include "Foundation/TextUtil.h"


namespace pokerstars
{

void importMessage(const wxString& text, int kind)
{
    ImportManual::inst()->addMessage(text, (ImportManual::status_type_e)kind);
}

wxString after(const wxString& text, const wxString& mark)
{
    const int at = wxFind(text, mark);
    // A mark at the very start is found at 0, so only a negative position means absent.
    return at < 0 ? wxString() : text.Mid(at + mark.length());
}

wxString before(const wxString& text, const wxString& mark)
{
    const int at = wxFind(text, mark);
    return at < 0 ? text : text.Left(at);
}

wxString after(const wxString& text, const char* mark)
{
    return vlxAfter(text, mark);
}

wxString before(const wxString& text, const char* mark)
{
    return vlxBefore(text, mark);
}

} // namespace pokerstars
