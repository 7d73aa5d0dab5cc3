#pragma once

// Text helpers over wxString shared by every subsystem: searching, replacing,
// cutting between markers, splitting, numbered placeholders, UTF-8
// conversion and card texts. All are stateless and thread-safe.
//
// Positions are character indexes; "not found" is -1.

#include "Foundation/Array.h"

#include <wx/string.h>

#include <cstdint>
#include <string>
#include <vector>

// The shared empty text that marks an unset value.
extern const wxString vlxEmptyString;
// The platform's path separator as a one-character text.
extern const wxString wxPathSeparator;

// Searching.
int wxFind(const wxString& text, const wxString& pattern, int start = 0);
int wxFindIgnoreCase(const wxString& text, const wxString& pattern, int start = 0);
// The first place at which the text holds the beginning followed by one of
// the rests, compared as wxFindIgnoreCase compares, -1 for none; which
// receives the rest's index. Several texts that begin the same way are
// looked for so in one search instead of one search each.
int vlxFindFollowedIgnoreCase(const wxString& text, const wxString& beginning, const std::vector<wxString>& rests,
                              size_t* which = nullptr);
// Last position at which pattern occurs and ends at or before end (-1 = end of
// text; other values are clamped to 0..length).
int wxFindReverse(const wxString& text, const wxString& pattern, int end = -1);
int wxFindReverseIgnoreCase(const wxString& text, const wxString& pattern, int end = -1);
// The same searches for a literal: an ASCII pattern is compared in place,
// character by character, without building a text of it first (the parsers
// search every line for dozens of literals). A pattern with other bytes is
// read as a wxString reads it.
int wxFind(const wxString& text, const char* pattern, int start = 0);
int wxFindIgnoreCase(const wxString& text, const char* pattern, int start = 0);
int wxFindReverse(const wxString& text, const char* pattern, int end = -1);
bool vlxContains(const wxString& text, const char* pattern);
bool vlxStartsWith(const wxString& text, const char* prefix);
bool vlxEndsWith(const wxString& text, const char* suffix);
bool vlxEquals(const wxString& text, const char* literal);
// Index of the first element equal to text (case-sensitive), else -1.
int wxFindStringInArray(const wxString& text, const Array<wxString>& array);

// Lower case by the Unicode rules, the same under every locale (player
// names, their search keys and every comparison of names without case).
wxUniChar vlxLowerChar(wxUniChar c);
wxString vlxLower(const wxString& text);
// The same lowering in the text's own room (a look-up key lowered for
// every player of every hand keeps its room).
void vlxLowerInPlace(wxString& text);
// The two texts are equal ignoring case, by the rules of vlxLower.
bool vlxSameNoCase(const wxString& a, const wxString& b);
// The same text as text.Lower() (wxTolower on each character, under the C
// library's current locale), made without a library call per character.
wxString vlxLowerAsWx(const wxString& text);

// The text without leading and trailing white space.
wxString vlxTrimmed(const wxString& text);
// The same piece as text.Mid(from, count), made in one copy (the toolkit's
// Mid copies its piece twice): the readers cut names and amounts out of
// every line.
wxString vlxMid(const wxString& text, size_t from, size_t count = wxString::npos);
// The text after the first occurrence of marker; "" when it does not occur.
wxString vlxAfter(const wxString& text, const wxString& marker);
// The text before the first occurrence of marker; the whole text when it does
// not occur.
wxString vlxBefore(const wxString& text, const wxString& marker);
// The same for a literal marker (compared in place when it is ASCII).
wxString vlxAfter(const wxString& text, const char* marker);
wxString vlxBefore(const wxString& text, const char* marker);
// The text after the last blank; the whole text when it holds none.
wxString vlxLastWord(const wxString& text);

// Replacing; the input is not changed.
wxString wxReplace(const wxString& text, const wxString& oldText, const wxString& newText);
wxString wxReplaceIgnoreCase(const wxString& text, const wxString& oldText, const wxString& newText);
wxString wxReplaceLongString(const wxString& text, const wxString& oldText, const wxString& newText);

// The text between the first open marker and the next close marker. An empty
// open marker starts at 0, an empty close marker ends at the end of the text.
// startOffset moves the start, endOffset the end (1 keeps the first character
// of the close marker). "" when a marker is missing.
wxString wxGetBetween(const wxString& text, const wxString& open, const wxString& close,
                      int startOffset = 0, int endOffset = 0);
// As wxGetBetween, the open marker being its last occurrence.
wxString wxGetBetweenReverse(const wxString& text, const wxString& open, const wxString& close,
                             int startOffset = 0, int endOffset = 0);

// All pieces between successive open and close markers; the search goes on
// after the first occurrence of each piece found.
Array<wxString> vlTokenizeBetween(const wxString& text, const wxString& open, const wxString& close);
// Tokens between any of the delimiter characters; keepEmpty returns the empty
// token between two adjacent delimiters (none after a final delimiter).
Array<wxString> wxTokenize(const wxString& text, const wxString& delimiters, bool keepEmpty);
// The runs of characters other than delimiter in text.Mid(from, count), as
// wxTokenize gives those of that piece without empty ones, read in place.
Array<wxString> vlxTokensIn(const wxString& text, size_t from, size_t count, wxUniChar delimiter);
// The non-empty pieces between occurrences of the separator text.
Array<wxString> wxTokenizeByString(const wxString& text, const wxString& separator);

// Fills every occurrence of the lowest-numbered placeholder "{n}" (n > 0)
// with value; a template without "{" gets value appended.
wxString wxArg(const wxString& templ, const wxString& value);
// The lowest number n > 0 of a placeholder "{n}" in the text ("{{" opens
// none); with a prefix, "{" + prefix + "n}" counts as well. 0 when none.
int vlxLowestPlaceholder(const wxString& text, const wxString& prefix = wxString());

// UTF-8 bytes as text; "" when they are not valid UTF-8.
wxString vlxFromUTF8(const char* bytes, unsigned long length);
// The text as UTF-8, the same bytes as wxString::utf8_string() and
// utf8_str() give, without their converter's cost per character.
std::string vlxToUTF8(const wxString& text);
// Appends to out the bytes vlxToUTF8 gives for text.
void vlxAppendUTF8(std::string& out, const wxString& text);
// Writes the UTF-8 of a Unicode scalar value (not a surrogate, at most
// U+10FFFF) at out; returns the end of the bytes written.
inline char* vlxPutUTF8(uint32_t c, char* out)
{
    if (c < 0x80) {
        *out++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *out++ = static_cast<char>(0xC0 | (c >> 6));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (c >> 12));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (c >> 18));
        *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}
wxCharBuffer vlxToUTF8Buffer(const wxString& text);
// Whether the bytes are well-formed UTF-8: no overlong forms, no
// surrogates, nothing above U+10FFFF. Such bytes read as text by
// vlxFromUTF8 and written as UTF-8 again are the same bytes, so a caller
// that only passes them on may skip the text. (The reading also takes some
// ill-formed sequences, which do not come back the same.)
bool vlxIsWellFormedUTF8(const char* bytes, size_t length);
// vlxFromUTF8, or fallback when that gives "".
wxString vlxSafeFromUTF8(const char* bytes, unsigned long length, const wxString& fallback);
// The text's own bytes (one byte per character, as read byte for byte) taken
// as UTF-8; the text itself when they do not decode.
wxString vlxSafeFromUTF8(const wxString& text);

// A text starting with "-" becomes its 32-bit unsigned reading ("-1" gives
// "4294967295"); other texts stay.
void formatAsUnsignedIntString(wxString& text);

// True for a non-empty run of card texts (rank "23456789TJQKA", suit "cdhs").
bool vlxIsValidCard(const wxString& text);
// Card number 1-52 ("2c" = 1, "Ac" = 13, "2d" = 14, "As" = 52), 0 otherwise.
int wxGetCardIndex(const wxString& text);

// rand() modulo n, 0..n-1 (0 for n <= 0).
int wxRandomUpTo(int n);

// wxGetBetween for literal markers (compared in place when they are ASCII).
// A name of its own: with one marker a wxString and the other a literal, an
// overload would be ambiguous.
wxString vlxBetween(const wxString& text, const char* open, const char* close, int startOffset = 0,
                    int endOffset = 0);
// The literal occurs in the text at position at.
bool vlxStartsWithAt(const wxString& text, size_t at, const char* literal);
