// The text helpers of the sites' parsers, one set for all of them: cuts of a
// hand-history line at its markers, case-free prefixes, the seat a line
// names, and the numbers and amounts the lines carry.
// Each reads the text the way the clients write it; where two sites read a
// number differently (a C number, bare digits, digits with one point) each
// form has its own name, so a parser says which one its format uses.
#pragma once

#include "Foundation/Array.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/TextUtil.h"

#include <wx/string.h>

#include <vector>

namespace sitetext {

// ---- Markers -------------------------------------------------------------

// From just after the first marker to the end; "" when the marker is missing.
inline wxString after(const wxString& text, const wxString& marker)
{
    return vlxAfter(text, marker);
}

// From the start up to the first marker; "" when the marker is missing
// (vlxBefore gives the whole text then).
inline wxString before(const wxString& text, const wxString& marker)
{
    return text.find(marker) == wxString::npos ? wxString() : vlxBefore(text, marker);
}

// The text between the first open marker and the close marker after it
// (wxGetBetween from the start, nothing skipped).
inline wxString between(const wxString& text, const wxString& open, const wxString& close)
{
    return wxGetBetween(text, open, close, 0, 0);
}

// The text after the first open marker up to the next close marker, or to
// the end when no close marker follows; "" without the open marker.
wxString afterUpTo(const wxString& text, const wxString& open, const wxString& close);

inline wxString stripped(const wxString& text)
{
    return vlxTrimmed(text);
}

// stripped(text.Mid(from, count)), cut out once.
wxString strippedPart(const wxString& text, size_t from, size_t count = wxString::npos);

// ---- Case-free text ------------------------------------------------------

// The text starts with the prefix, ASCII letters compared without case
// (the clients' headers are ASCII; other characters must match exactly).
bool startsNoCase(const wxString& text, const wxString& prefix);

// The text holds the part anywhere, without case.
inline bool containsNoCase(const wxString& text, const wxString& part)
{
    return wxFindIgnoreCase(text, part) >= 0;
}
inline bool containsNoCase(const wxString& text, const char* part)
{
    return wxFindIgnoreCase(text, part) >= 0;
}

// ---- Seats ---------------------------------------------------------------

// The number (1 to 10) of a line that starts "Seat N" and the separator
// (": ", " :", " (" ...); 0 when it starts no such way.
int seatNumber(const wxString& line, const wxString& separator);

// The index of the longest seated name that the text starts with, followed
// by the separator (empty for none); -1 when there is none. Every reader
// that finds a line's player by the start of the line asks this, so that a
// name that begins with another seated name is never taken for it.
int seatStarting(const Array<wxString>& names, const wxString& text, const wxString& separator);
int seatStarting(const std::vector<wxString>& names, const wxString& text, const wxString& separator);

// ---- Numbers and amounts -------------------------------------------------

// The C number a text starts with (blanks, a sign, a point and an exponent
// as strtod reads them); 0 when it starts with none.
double leadingNumber(const wxString& text);

// The digits a text starts with, as a whole number (at most nine are read);
// 0 when it starts with none.
long leadingDigits(const wxString& text);

// The digits a text starts with and one point among them, as a number;
// 0 when it starts with none (no blank, sign or exponent is read).
double leadingDecimal(const wxString& text);

// Whether the part of a text from `from` to `to` is one to nine decimal
// digits alone; value receives their number (what wxGetAsInt reads of them).
// The parsers read seat numbers so in place.
bool plainNumber(const wxString& text, size_t from, size_t to, int& value);

// A whole number written alone, blanks around it allowed (as wxGetAsInt
// reads it); 0 when the text is none.
inline int wholeNumber(const wxString& text)
{
    return wxGetAsInt(vlxTrimmed(text), 10, 0);
}

// An amount written alone, blanks around it allowed, in any currency the
// clients write (as convertCurrencyToDollars reads it).
inline double amount(const wxString& text)
{
    return convertCurrencyToDollars(vlxTrimmed(text));
}

// The same of the part of a text that text.Mid(from, count) gives, read in
// place (the parsers read an amount from most lines).
double amountIn(const wxString& text, size_t from, size_t count = wxString::npos);

// ---- Hand numbers --------------------------------------------------------

// What is wrong with a hand's numbers, which are stored as SQL bigints: the
// hand number, then (for a tournament hand) the tournament number, when it
// is not such a number ("Invalid hand number: ..."); "" when both are.
wxString badHandNumbers(const wxString& handNo, bool tournament, const wxString& tourneyNo);

// ---- Limits --------------------------------------------------------------

// The limit of a hand from its stakes and its lower-cased game description:
// a cash game's "small/big" with a play-chip mark (" SP" or " PS" after the
// amounts) written "SP" before each amount; a no-limit or pot-limit game
// (" NL", " PL") named by its big blind when cash, by its stakes otherwise;
// no ".00", and "$0." for "$.".
wxString stakesLimit(wxString stakes, bool cash, const wxString& description);

} // namespace sitetext
