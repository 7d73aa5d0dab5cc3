// Card texts as the text sites write them in brackets.
#pragma once

#include "Foundation/Array.h"

#include <wx/string.h>

// The cards of the last bracketed group of a line ("[7c,5h]", "[7s 9d]"),
// split at commas and blanks, written as they stand; to the line end when
// the group is not closed; none when the line holds no "[".
Array<wxString> lastBracketedCards(const wxString& line);

// The same group split at blanks only, written as they stand.
Array<wxString> lastBracketedCardsAtBlanks(const wxString& line);

// The same group split at blanks only, "10" written "T" ("[10h Js]" gives
// "Th" and "Js").
Array<wxString> lastBracketedCardsTenAsT(const wxString& line);
