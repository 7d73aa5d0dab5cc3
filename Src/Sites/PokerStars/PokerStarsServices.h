// Helpers shared by the sources of the PokerStars parser, and the one call it
// makes into the manual import window, kept behind a replaceable hook until
// that window's controller is connected.
#pragma once

#include <wx/string.h>

#include <functional>

namespace pokerstars
{
// A status line of the import window (kind 0 information, 2 warning). The
// default writes it to the program log.
std::function<void(const wxString&, int)>& importMessageHook();
void importMessage(const wxString& text, int kind);

// The text after the first occurrence of mark ("" when it does not occur).
wxString after(const wxString& text, const wxString& mark);
// The text before the first occurrence of mark (the whole text when absent).
wxString before(const wxString& text, const wxString& mark);
// The leading decimal number of a text (strtod), 0 when it starts with none.
double leadingNumber(const wxString& text);
} // namespace pokerstars
