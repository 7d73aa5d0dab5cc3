// Helpers shared by the sources of the PokerStars parser.
#pragma once

#include <wx/string.h>

namespace pokerstars
{
// A status line of the manual import window (kind 0 information, 2 warning).
void importMessage(const wxString& text, int kind);

// The text after the first occurrence of mark ("" when it does not occur).
wxString after(const wxString& text, const wxString& mark);
// The text before the first occurrence of mark (the whole text when absent).
wxString before(const wxString& text, const wxString& mark);
// The same for a literal mark, without building a text of it.
wxString after(const wxString& text, const char* mark);
wxString before(const wxString& text, const char* mark);
} // namespace pokerstars
