// What the converters of the XML sites' session files share: they read the
// client's XML by plain text search on its raw bytes (a session that is
// still being written is not well-formed as a whole), decide from a file's
// name and first bytes whether it is such a session, and keep their folder
// lists in the same settings form.
#pragma once

#include "Foundation/Array.h"

#include <wx/string.h>

#include <array>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace xmlsite {

// The value of an attribute: the text between the first occurrence of the
// name followed by "=\"" and the next double quote; "" when missing. The
// name must start a word, so that ID is not read from TABLETOURNEYID nor no
// from a name ending in "no".
std::string_view attribute(std::string_view text, std::string_view name);
// Whether the text holds the attribute as attribute finds it (an empty value
// is one; a missing attribute is not).
bool hasAttribute(std::string_view text, std::string_view name);
// The start tag of the element whose "<" begins the text, up to its first ">"
// outside a quoted value (the whole text when there is none), with the
// places of its attributes found in the same pass. An element's own
// attributes are read from it, not from its children: attribute gives what
// xmlsite::attribute gives of the tag.
class StartTag
{
public:
    explicit StartTag(std::string_view element);

    std::string_view text() const { return m_text; }
    std::string_view attribute(std::string_view name) const;
    // Whether the tag holds the attribute; value receives it.
    bool find(std::string_view name, std::string_view& value) const;

private:
    std::string_view m_text;
    // Where each "=\"" of the tag stands and the next quote after its own
    // (where its value ends; npos when the tag holds none), the first ones
    // when there are more than the room: the tag is then searched as
    // attribute searches.
    std::array<size_t, 24> m_equals;
    std::array<size_t, 24> m_ends;
    size_t m_count = 0;
    bool m_overflow = false;
};

// A number of the markup read whole: the value a plain decimal, digits
// only (leading zeros read as the number), from least to most. A sign, a
// blank, hex, an empty or an overflowing value is no number: false, and
// value is left as it was.
bool number(std::string_view text, long long least, long long most, long long& value);
bool number(std::string_view text, int least, int most, int& value);

// Whether an amount of the markup reads whole: a currency sign or code the
// client writes before it ("$", "RSD", or a non-ASCII sign such as the
// euro's bytes), then digits with the client's "." and "," marks between them, a digit
// first and last. Signs, blanks, hex and empty values do not.
bool amountReadsWhole(std::string_view text);

// The forms in which the value of an attribute reads whole.
enum class Form
{
    // A plain decimal of digits only, from least to most (number).
    Number,
    // An amount without sign and separator, as a client writes it that puts
    // neither in its amounts: digits, and at most one "." with digits on both
    // sides ("0.10", "1000.50", "10").
    Decimal,
    // The same with "," as a thousands separator between groups of three
    // digits ("1,234.50", "1,000"); a comma anywhere else ("1000,50", "1,00")
    // cannot be told from a decimal mark.
    Grouped,
    // A Grouped amount after a dollar, euro or pound sign, or none.
    SignedGrouped,
    // An amount with the client's signs and marks (amountReadsWhole).
    Amount,
    // Only the values of `also`.
    Listed,
};

// How one attribute of the elements of one name must read. A converter
// keeps one table of these for the markup it reads; unreadableValue checks a
// hand against it before the hand is converted.
struct AttributeRule
{
    // The element's name as the file writes it; "" for every element.
    std::string_view element;
    std::string_view attribute;
    Form form = Form::Number;
    // The range of a Number.
    long long least = 0;
    long long most = 0;
    // Values that read as they stand besides the form's, "|" between them
    // ("b", a card's back); for Listed, the only values that read.
    std::string_view also = {};
    // Whether an element without the attribute breaks the rule (otherwise
    // it is not checked).
    bool required = false;
    // Whether the rule is for an element, by its start tag; for every
    // element of the name when null.
    bool (*applies)(const StartTag& tag) = nullptr;
    // What the message calls a value that breaks the rule.
    std::string_view called = "a number that does not read whole";
};

// Whether a value reads whole by the rule (its also values included).
bool valueReads(std::string_view value, const AttributeRule& rule);

// Why the text cannot be read as its client writes it, "" when it can: an
// attribute written against its element's name (gluedTag), or else the
// first attribute, in document order (an element's attributes in the order
// of the rules), that breaks its rule, as "<called> (<attribute>=<value>) in
// <start tag>" with the value and the tag quoted as the file writes them.
std::string unreadableValue(std::string_view text, std::span<const AttributeRule> rules);

// The first start tag of a text whose name holds "=": an attribute written
// against the tag's name (`<playerseat="3"`), which would hide the element
// from its reader; "" when there is none.
std::string_view gluedTag(std::string_view text);

// Whether the marker stands in the text at `at`, compared in place (the
// readers look at each "<" of a session so).
bool markerAt(std::string_view text, size_t at, std::string_view marker);

// The text between the first open marker and the next close marker after
// it; "" when either is missing.
std::string_view between(std::string_view text, std::string_view open, std::string_view close);

// The elements from "<" + name up to (not including) the next end marker,
// in document order, appended to items.
void elements(std::string_view text, std::vector<std::string_view>& items, std::string_view name,
              std::string_view endMarker);

// Whether an amount as a client writes it ("5.56", "$0", "1,50 EUR") is
// other than nothing: it holds a digit other than 0.
bool holdsMoney(std::string_view amount);

// A text of the file as a message shows it: in double quotes, its bytes
// below 0x20, 0x7F and the quote and backslash written as \xNN, and cut
// after 60 bytes (with "..."); other bytes as they are.
std::string quoted(std::string_view text);

// Appends the parts to a text one after the other, without making a text
// of them first (the converters write every line so).
template <class... Parts>
void append(std::string& text, const Parts&... parts)
{
    (text.append(std::string_view(parts)), ...);
}

// Converted text (UTF-8 bytes, any other byte as Windows-1252) as the
// UTF-8 feeder's lenient decoder reads it, written straight into the text:
// runs of ASCII are copied byte by byte, other runs go to the decoder.
wxString decoded(std::string_view bytes);

// Whether a file is read as XML: its name ends with ".xml" (in any case) or
// its first 500 bytes hold one of the marks. head receives those bytes; a
// file that begins with a UTF-16 byte-order mark (a session re-saved by an
// editor) is judged by its first 500 characters instead, which head then
// receives as UTF-8 without the mark, and utf16 (when given) is set. Zero
// bytes (characters) are left out of head, as the readers leave them out.
bool isXmlInput(const wxString& fileName, std::initializer_list<std::string_view> marks, std::string& head,
                bool* utf16 = nullptr);
bool isXmlInput(const wxString& fileName, const std::vector<std::string_view>& marks, std::string& head,
                bool* utf16 = nullptr);

// The folder list stored under "HandHistoryDirectories" (or another key) of
// a settings group: each folder followed by ";", "-" (or "-;") for a list
// saved empty.
Array<wxString> storedFolders(const wxString& group, const wxString& key = "HandHistoryDirectories");
void storeFolders(const wxString& group, const Array<wxString>& folders,
                  const wxString& key = "HandHistoryDirectories");

} // namespace xmlsite
