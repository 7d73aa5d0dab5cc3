// The members of Query that take or give window-toolkit types.

#include "Query/Query.h"
#include "Foundation/Options.h"

#include <wx/colour.h>

wxColour Query::getDisplayRowColor()
{
    const wxString text = getDisplayRowColorText();
    return text.empty() ? wxColour() : GeneralOptions::stringToColor(text);
}
