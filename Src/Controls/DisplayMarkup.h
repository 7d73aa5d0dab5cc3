// Display markup: the tags that the query engine and the windows that fill
// lists write at the start of shown texts. "{CLR:rrggbb}" colours the rest of
// the text, "{IMG:name}" stands for an image of Data/Images, "{SYM:...}" for a
// symbol (only "infinite" is drawn) and "{IGNORE}" stops the reading of tags.
// The helpers here read and strip that markup; drawing is the controls' job.
#pragma once

#include <wx/string.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace DisplayMarkup {

enum class TagKind { Colour, Image, Symbol, Ignore, Other };

// One tag read from the start of a text: its kind and the characters between
// its braces ("CLR:FF0000").
struct Tag
{
    TagKind kind = TagKind::Other;
    wxString body;
};

// Reads the tag that starts at pos when the text there begins with "{" and a
// "}" follows; pos then moves past the "}". False (pos unchanged) otherwise.
bool nextLeadingTag(const wxString& text, size_t& pos, Tag& tag);

// The kind of a tag body: "IGNORE", or the prefixes "CLR:", "IMG:", "SYM:".
TagKind kindOf(const wxString& body);

// The value of one hexadecimal digit (either case); -1 for any other character.
int hexValue(wxUniChar c);

// The colour of a "CLR:rrggbb" body: exactly six hexadecimal digits after the
// colon. False for anything else (the colour then stays as it was).
bool parseColour(const wxString& body, unsigned char& red, unsigned char& green, unsigned char& blue);

// The text without its CLR, IMG and SYM tags wherever they stand, and without
// "{IGNORE}". A tag without its closing "}" stops the removal: the text is
// returned as it is at that point. Other brace texts stay.
wxString removeFmt(const wxString& text);
std::string removeFmt(std::string_view utf8);

// The text a grid's cell draws of a shown text, for measuring it: the
// leading tags read as the cell reads them and the markup removed. In a body
// cell (bodyCell) "{IGNORE}" ends the reading and an image tag makes the
// cell its image alone: image is then set and the text empty. An infinity
// symbol is its character when no text follows it (text after it is drawn
// from its place on).
wxString shownText(const wxString& text, bool bodyCell, bool& image);

// Whether an image name from a text may be loaded: a name relative to the
// program's image folder, with no ".." step and no leading "/" or "\" (names
// come from hand files, so they must not reach other files). An optional
// "|x,y,w,h" cut and ":percent" opacity may follow the file.
bool isSafeImageName(const wxString& name);

// Splits a text into the lines that fit the width: while the rest is wider,
// it is cut at the last blank before which it fits; a rest with no such blank
// is one line however wide. The blank at a cut is dropped. Ends for any width.
std::vector<wxString> wrapText(const wxString& text, int width, const std::function<int(const wxString&)>& measure);

} // namespace DisplayMarkup
