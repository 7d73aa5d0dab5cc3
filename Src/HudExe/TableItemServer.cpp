/*
 * Builds, measures and draws the items of a table overlay: text stats, cards, groups, note icons
 * and paged popups. Setters store content, calculate turns it into m_size, and paint draws it at
 * an origin the caller gives. Groups and popups pass layout results, painting and tooltips down in
 * the child's own coordinates. An item's state sits behind its m_lock, which methods take again in
 * nested calls, so it has to be recursive; containers lock themselves first and their children
 * after. Content setters raise m_changed, needsRefresh reports it and painting clears it. Sizes
 * come from the font and bitmap managers, while card bitmaps are made on the GUI thread.
 */
#include "HudExe/TableItemServer.h"

#include "Controls/DisplayMarkup.h"
#include "Foundation/FileUtil.h"
#include "Foundation/GuiCall.h"
#include "Foundation/Log.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/Options.h"
#include "Foundation/TextUtil.h"
#include "Gui/Shell/BitmapManager.h"
#include "Gui/Shell/FontManager.h"
#include "HandModel/Hand.h"
#include "HudExe/HudWindowMain.h"

#include <wx/control.h>
#include <wx/dc.h>
#include <wx/settings.h>
#include <wx/thread.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <vector>

namespace {

// Markup inside item texts. A colour, symbol or image token runs to its closing brace; the ignore
// token is complete as it stands.
const wxString kColourToken = "{CLR:";
const wxString kSymbolToken = "{SYM:";
const wxString kIgnoreToken = "{IGNORE}";
const wxString kImageToken = "{IMG:";
// The value that stands for "no number" in setText.
const double kNoValue = -12.3456;
// How long guiFontFields waits for the GUI thread before it falls back to the defaults of
// FontFields.
const int kGuiCallTimeoutMs = 10000;

// The fields of a font as the font cache takes them.
struct FontFields
{
    // These defaults are what a caller gets when the GUI thread does not answer in time.
    int pointSize = 10;
    int family = wxFONTFAMILY_DEFAULT;
    int style = wxFONTSTYLE_NORMAL;
    int weight = wxFONTWEIGHT_NORMAL;
    bool underlined = false;
    wxString face;
};

// The system's default GUI font, read once on the GUI thread (toolkit
// settings are not read elsewhere).
FontFields guiFontFields()
{
    // The mutex guards just the cached value and is released before the call to the GUI thread.
    // Held across that call, it would block the GUI thread if that asked for the font too, and
    // both would wait. Two threads may therefore read the font at once; they store the same
    // fields.
    static std::mutex mutex;
    static std::optional<FontFields> known;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (known)
            return *known;
    }
    FontFields fields;
    auto read = [&fields] {
        const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
        fields.pointSize = font.GetPointSize();
        fields.family = font.GetFamily();
        fields.style = font.GetStyle();
        fields.weight = font.GetWeight();
        fields.underlined = font.GetUnderlined();
        fields.face = font.GetFaceName();
    };
    // A failed call is not cached, so the next caller asks the GUI thread again instead of keeping
    // the defaults for good.
    if (!vlxCallOnGuiThread(read, kGuiCallTimeoutMs))
        return FontFields();
    std::lock_guard<std::mutex> lock(mutex);
    known = fields;
    return fields;
}

wxFont guiFont()
{
    const FontFields f = guiFontFields();
    return FontManager::inst()->getFont(f.pointSize, f.family, f.style, f.weight, f.underlined, f.face);
}

// The text split at every comma, empty pieces kept.
std::vector<wxString> splitKeepingEmpty(const wxString& text, wxUniChar separator)
{
    // The result has at least one piece: an empty text gives one empty piece. Keeping empty pieces
    // holds later fields at their index, so "10,,Sans" gives "10", "" and "Sans", with the face
    // still at index 2.
    std::vector<wxString> pieces;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        pieces.push_back(text.substr(start, at == wxString::npos ? wxString::npos : at - start));
        if (at == wxString::npos)
            return pieces;
        start = at + 1;
    }
}

// "pointSize,family,faceName,style,weight,underlined"; a missing field or a
// number that does not read keeps the GUI font's value.
FontFields parseFontText(const wxString& text)
{
    // Starts from the GUI font and overwrites what reads. "12,,Sans" sets the size to 12 and the
    // face to Sans; the empty family does not parse and stays, as do the style, weight and
    // underline that are missing.
    FontFields fields = guiFontFields();
    const std::vector<wxString> pieces = splitKeepingEmpty(text, ',');
    // Stores a field if it exists, parses as a whole and fits an int. The positive flag is set for
    // the point size alone, where zero or less makes no font.
    auto number = [&pieces](size_t index, int& target, bool positive) {
        long value = 0;
        if (index < pieces.size() && pieces[index].ToLong(&value) && value >= INT_MIN && value <= INT_MAX &&
            (!positive || value > 0))
            target = static_cast<int>(value);
    };
    number(0, fields.pointSize, true);
    number(1, fields.family, false);
    // Unlike the numbers, a face name that is present but empty replaces the GUI font's face.
    if (pieces.size() > 2)
        fields.face = pieces[2];
    number(3, fields.style, false);
    number(4, fields.weight, false);
    // Any spelling other than exactly "true" turns the underline off.
    if (pieces.size() > 5)
        fields.underlined = pieces[5] == wxS("true");
    return fields;
}

// Up to six hexadecimal digits "rrggbb"; a pair that is missing or not
// hexadecimal counts as 0.
wxColour parseHexColour(const wxString& digits)
{
    int channel[3] = {0, 0, 0};
    for (size_t i = 0; i < 3; ++i) {
        // Stops at the first incomplete pair, and the remaining channels stay 0: "ff8" has one
        // full pair and gives (255, 0, 0). A complete pair with a bad digit leaves just its own
        // channel at 0.
        if (digits.length() < 2 * i + 2)
            break;
        const int high = DisplayMarkup::hexValue(digits[2 * i]);
        const int low = DisplayMarkup::hexValue(digits[2 * i + 1]);
        if (high >= 0 && low >= 0)
            channel[i] = high * 16 + low;
    }
    return wxColour(channel[0], channel[1], channel[2]);
}

// Cuts one "{CLR:...}" token starting at `at`; an unclosed token runs to the
// end of the text. The token's content goes to digits.
wxString cutColourToken(const wxString& text, size_t at, wxString* digits)
{
    // For "{CLR:ff0000}12" with at = 0, the content starts at 5 and the brace is at 11, so digits
    // becomes "ff0000" and the text returned is "12".
    const size_t close = text.find('}', at);
    const size_t start = at + kColourToken.length();
    if (digits)
        *digits = text.substr(start, close == wxString::npos ? wxString::npos : close - start);
    return text.substr(0, at) + (close == wxString::npos ? wxString() : text.substr(close + 1));
}

// The tail of a text that is a number to reformat: after removing "." and
// ",", an optional "-" and digits only, at least one.
bool isNumericTail(const wxString& tail)
{
    // Separators are dropped wherever they stand, so "1,234.5" is tested as "12345" and passes.
    // "12%" fails on the percent sign, and a lone "-" fails because no digit follows it.
    wxString s = tail;
    s.Replace(wxS("."), wxS(""));
    s.Replace(wxS(","), wxS(""));
    size_t i = !s.empty() && s[0] == '-' ? 1 : 0;
    if (i >= s.length())
        return false;
    for (; i < s.length(); ++i)
        if (s[i] < '0' || s[i] > '9')
            return false;
    return true;
}

// Standard Base64: its alphabet only, "=" padding at the end only, and a
// length that leaves no lone character.
bool isBase64(const wxString& text)
{
    // Counts the padding and refuses any data character after it, which keeps "=" at the end.
    size_t padding = 0;
    for (size_t i = 0; i < text.length(); ++i) {
        const wxUniChar c = text[i];
        if (c == '=') {
            ++padding;
            continue;
        }
        if (padding > 0)
            return false;
        const bool alphabet = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                              c == '+' || c == '/';
        if (!alphabet)
            return false;
    }
    // One character carries 6 bits, less than a byte, so a remainder of 1 cannot be decoded.
    // Padding may be left out, but if present it must fill the last group of four: "QUI" and
    // "QUI=" pass, "QUI==" has five characters and fails. An empty text passes.
    const size_t data = text.length() - padding;
    return padding <= 2 && data % 4 != 1 && (padding == 0 || text.length() % 4 == 0);
}

wxString hudImage(const wxString& file)
{
    return Options::getDirectory() + "/Data/Images/Hud/" + file;
}

void fillRect(wxDC& dc, const wxRect& rect, const wxColour& colour)
{
    // Without a pen the rectangle gets no border in another colour. Brush and transparent pen stay
    // selected afterwards, so a caller that draws lines next has to set its own pen.
    dc.SetBrush(wxBrush(colour, wxBRUSHSTYLE_SOLID));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(rect);
}

} // namespace

// Both functions have empty bodies and exclude nobody; code placed between them has to be on the
// GUI thread already, which updateCards checks before it calls them.
void vlxMutexGuiEnter()
{
}

void vlxMutexGuiLeave()
{
}

wxColour hudColour(long bgr)
{
    // Red is in the lowest byte: 0xC08040 gives red 0x40, green 0x80 and blue 0xC0. The digits of
    // a colour token run the other way, red first, so the two forms must not be mixed.
    return wxColour(static_cast<unsigned char>(bgr & 0xFF), static_cast<unsigned char>((bgr >> 8) & 0xFF),
                    static_cast<unsigned char>((bgr >> 16) & 0xFF));
}

// ---------------------------------------------------------------------------
// TableItemServer

TableItemServer::TableItemServer(int id, const wxString& name) : m_id(id), m_name(name)
{
}

bool TableItemServer::needsRefresh()
{
    Guard lock(m_lock);
    return m_changed;
}

void TableItemServer::paint(wxDC&, const wxPoint&, const wxSize&, int)
{
}

// Leaves the rectangle as it came. A container passes in the child's whole area beforehand, and so
// gets that area back as the region the tooltip applies to.
wxString TableItemServer::getToolTip(const wxPoint&, wxRect*)
{
    Guard lock(m_lock);
    return m_toolTip;
}

bool TableItemServer::allowDrag(const wxPoint&)
{
    return true;
}

// False means that the click was not used by this item.
bool TableItemServer::handleClick(const wxPoint&, bool)
{
    return false;
}

// Takes one alternative from each entry of m_popups, the same index in all of them. With index 2
// and entries of 3 and 1 alternatives, the result holds the third of the first entry and nothing
// of the second.
TableItemList TableItemServer::getPopups(const wxPoint&)
{
    Guard lock(m_lock);
    TableItemList chosen;
    // The index -1 left by addPopupGroup shows the first alternative; any other negative index
    // shows no popups.
    const int k = m_popupIndex == -1 ? 0 : m_popupIndex;
    if (k < 0)
        return chosen;
    // The index comes from the main program: an entry without that
    // alternative is left out.
    for (int i = 0; i < m_popups.getSize(); ++i) {
        const TableItemList& entry = m_popups.access(i);
        if (k < entry.getSize())
            chosen.append(entry.access(k));
    }
    return chosen;
}

void TableItemServer::addPopup(SmartPointer<TableItemServer> item)
{
    // A single popup is stored as an entry with one alternative, so getPopups treats it like a
    // group. The index goes back to 0, which drops a choice made earlier, since a higher one would
    // leave this entry out.
    Guard lock(m_lock);
    TableItemList entry;
    entry.append(item);
    m_popups.append(entry);
    m_popupIndex = 0;
}

void TableItemServer::addPopupGroup(const TableItemList& items)
{
    // Adds one entry with several alternatives and resets the index to -1 until setPopupIndex
    // picks one.
    Guard lock(m_lock);
    m_popups.append(items.copy());
    m_popupIndex = -1;
}

void TableItemServer::setPopupIndex(int index)
{
    Guard lock(m_lock);
    m_popupIndex = index;
}

wxSize TableItemServer::getSize() const
{
    Guard lock(m_lock);
    return m_size;
}

void TableItemServer::setSize(const wxSize& size, bool)
{
    Guard lock(m_lock);
    m_size = size;
}

wxPoint TableItemServer::getPosition() const
{
    Guard lock(m_lock);
    return m_position;
}

void TableItemServer::setPosition(const wxPoint& position, bool notify)
{
    {
        // The lock covers the assignment alone and is free again before the message goes out, so a
        // slow send does not hold up a thread that wants this item.
        Guard lock(m_lock);
        m_position = position;
    }
    // Layout code passes false because the positions it sets are computed here. A true reports the
    // new place to the main program under this item's id; sendIpcCommand drops it for a negative
    // id, such as the popup container's -1.
    if (!notify)
        return;
    if (HudWindowMain* main = HudWindowMain::get())
        main->sendIpcCommand(m_id, "TableItem", wxString::Format("setPosition\t%d,%d", position.x, position.y));
}

bool TableItemServer::isShown() const
{
    Guard lock(m_lock);
    return m_shown;
}

void TableItemServer::show(bool shown)
{
    Guard lock(m_lock);
    m_shown = shown;
}

int TableItemServer::getTranslucency() const
{
    Guard lock(m_lock);
    return m_translucency;
}

void TableItemServer::setTranslucency(int translucency)
{
    Guard lock(m_lock);
    m_translucency = translucency;
    m_changed = true;
}

wxString TableItemServer::stripMarkup(const wxString& text)
{
    // Makes plain text for tooltips, which draw no markup: "{CLR:ff0000}12{IGNORE} hands" becomes
    // "12 hands". The infinity symbol turns into a word, and tokens not handled here stay in the
    // text.
    wxString stripped = text;
    // Every pass removes at least the token's opening, so the loop ends.
    for (size_t at = stripped.find(kColourToken); at != wxString::npos; at = stripped.find(kColourToken))
        stripped = cutColourToken(stripped, at, nullptr);
    stripped.Replace(wxS("{SYM:infinite}"), wxS("infinite"));
    stripped.Replace(kIgnoreToken, "");
    return stripped;
}

void TableItemServer::setToolTip(const wxString& text)
{
    const wxString stripped = stripMarkup(text);
    Guard lock(m_lock);
    m_toolTip = stripped;
}

wxString TableItemServer::toolTipText() const
{
    Guard lock(m_lock);
    return m_toolTip;
}

int TableItemServer::getPopupIndex() const
{
    Guard lock(m_lock);
    return m_popupIndex;
}

Array<TableItemList> TableItemServer::popups() const
{
    Guard lock(m_lock);
    // Copies the outer list and every entry, so the caller can walk the result without the lock.
    // The items themselves are shared with this object, not duplicated.
    Array<TableItemList> copy;
    for (int i = 0; i < m_popups.getSize(); ++i)
        copy.append(m_popups.access(i).copy());
    return copy;
}

// ---------------------------------------------------------------------------
// TableItemServerText

const wxUniChar TableItemServerText::infinity(0x221E);

TableItemServerText::TableItemServerText(int id, const wxString& name, const wxString& text, long foreground,
                                         long background, bool transparentBackground, const wxString& font,
                                         const wxPoint& position, const wxString& prefix, const wxString& suffix,
                                         int decimals, int alignment, const Array<cond_fmt>& rules)
    : TableItemServer(id, name), m_text(text), m_prefix(prefix), m_suffix(suffix), m_foreground(foreground),
      m_background(background), m_transparentBackground(transparentBackground), m_decimals(decimals),
      m_alignment(alignment), m_rules(rules.copy())
{
    // The first text is measured just as given. Image tokens, number formatting and colour rules
    // are applied by setText, so they take effect with the first call of it.
    const FontFields f = parseFontText(font);
    m_font = FontManager::inst()->getFont(f.pointSize, f.family, f.style, f.weight, f.underlined, f.face);
    m_position = position;
    calculate();
}

void TableItemServerText::setText(const wxString& text, const wxString& value)
{
    // The lock is held to the end, so a paint on another thread sees either the old text with its
    // old size or the new pair, not a mixture.
    Guard lock(m_lock);
    m_text = text;
    // A zero extent tells calculate to measure again; without the reset it would return the size
    // of the former text.
    m_extent = wxSize(0, 0);
    m_cut = false;
    m_changed = true;
    m_imageName.clear();
    // Measured by the next calculate.
    if (m_text.StartsWith(kSymbolToken))
        return;
    if (m_text.StartsWith(kImageToken)) {
        // The last character is taken to be the closing brace. The length test requires at least
        // one character between the token's opening and that brace, so "{IMG:}" gives an empty
        // name and goes on as text.
        wxString name = m_text.length() > kImageToken.length() + 1
                            ? m_text.substr(kImageToken.length(), m_text.length() - kImageToken.length() - 1)
                            : wxString();
        // "name:50": the colon and two digits are not part of the name.
        if (name.length() >= 3 && name[name.length() - 3] == ':')
            name.RemoveLast(3);
        if (!name.empty()) {
            m_imageName = name;
            const wxSize image = BitmapManager::inst()->getBitmapSize(name);
            // The extent is set here and is not zero, so a later calculate keeps the picture's
            // size instead of measuring the token as text. The 4 extra pixels leave a margin round
            // the picture.
            m_extent = wxSize(image.x + 4, image.y + 4);
            m_size = m_extent;
            return;
        }
    }
    if (m_text.StartsWith(wxS("%%%"))) {
        m_percentText = wxGetBetween(m_text, "%%%", "%");
        // In "%%%12%34" the search starts at index 3, after the three signs, and finds the closing
        // one at 5, so "34" remains as the text. The part between is kept in m_percentText for the
        // "{%}" in the suffix. Without a closing sign the text stays whole.
        const size_t percent = m_text.find('%', 3);
        if (percent != wxString::npos)
            m_text = m_text.substr(percent + 1);
    }
    // With -1 decimals the text is shown as sent: neither the number formatting nor the colour
    // rules below apply.
    if (m_decimals != -1) {
        // Everything up to the last brace is markup and is kept; only what follows may be
        // reformatted. "{CLR:ff0000}12.345" splits into the token and "12.345", so the colour
        // survives the rounding.
        const size_t brace = m_text.rfind('}');
        const wxString head = brace == wxString::npos ? wxString() : m_text.substr(0, brace + 1);
        const wxString tail = brace == wxString::npos ? m_text : m_text.substr(brace + 1);
        // Commas are thousands separators here and have to go before the conversion: "1,234.5" is
        // read as 1234.5.
        wxString number = value;
        number.Replace(wxS(","), wxS(""));
        const double v = wxGetAsDouble(number, kNoValue);
        if (v != kNoValue) {
            // A tail with other characters, such as "12%", keeps its wording, but the colour rules
            // still use its value.
            if (isNumericTail(tail))
                m_text = head + wxFormatNumber(v, m_decimals, true);
            for (int i = 0; i < m_rules.getSize(); ++i) {
                const cond_fmt& rule = m_rules.access(i);
                // Both ends belong to the range and the first match wins, so the order of the
                // rules matters: with 0 to 20 followed by 20 to 40, a value of 20 takes the first
                // colour.
                if (rule.from <= v && v <= rule.to) {
                    // The rule's colour has red in the low byte while the token wants red first,
                    // hence the way through hudColour: 0x0000FF becomes "{CLR:ff0000}". The token
                    // goes in front because segments obeys the first colour token, so the rule
                    // overrides a colour the text brought along.
                    const wxColour c = hudColour(rule.colour);
                    m_text = wxString::Format(wxS("{CLR:%02x%02x%02x}"), c.Red(), c.Green(), c.Blue()) + m_text;
                    break;
                }
            }
        }
    }
    calculate();
}

void TableItemServerText::setFore(long colour)
{
    Guard lock(m_lock);
    m_foreground = colour;
    m_changed = true;
}

void TableItemServerText::setBack(long colour)
{
    Guard lock(m_lock);
    m_background = colour;
    m_changed = true;
}

wxString TableItemServerText::getText() const
{
    Guard lock(m_lock);
    return m_text;
}

long TableItemServerText::getFore() const
{
    Guard lock(m_lock);
    return m_foreground;
}

long TableItemServerText::getBack() const
{
    Guard lock(m_lock);
    return m_background;
}

wxString TableItemServerText::getImageName() const
{
    Guard lock(m_lock);
    return m_imageName;
}

wxString TableItemServerText::getPercentText() const
{
    Guard lock(m_lock);
    return m_percentText;
}

// Splits the text into the strings that are drawn one after another. calculate and paint both use
// it, which keeps the measured width equal to the drawn one; both hold m_lock, as this method
// takes no lock itself. The colour is set only if hasColour comes back true.
void TableItemServerText::segments(Array<wxString>& pieces, bool& hasColour, wxColour& colour) const
{
    wxString text = m_text;
    hasColour = false;
    // The first colour token colours the whole text wherever it stands. It is cut out before the
    // split; later ones are skipped below as tokens that draw nothing.
    const size_t colourAt = text.find(kColourToken);
    if (colourAt != wxString::npos) {
        wxString digits;
        text = cutColourToken(text, colourAt, &digits);
        colour = parseHexColour(digits.substr(0, 6));
        hasColour = true;
    }
    wxString suffix = m_suffix;
    // Filled in on each call because m_percentText can change with every setText, while m_suffix
    // keeps its placeholder.
    suffix.Replace(wxS("{%}"), m_percentText);
    if (text.find('{') == wxString::npos) {
        pieces.append(m_prefix + text + suffix);
        return;
    }
    size_t at = 0;
    while (at < text.length()) {
        // From here to the end the text is one piece without prefix or suffix. Further ignore
        // tokens are removed, but other braces in this rest are drawn as they stand, because the
        // scan stops.
        if (text.compare(at, kIgnoreToken.length(), kIgnoreToken) == 0) {
            wxString rest = text.substr(at);
            rest.Replace(kIgnoreToken, "");
            pieces.append(rest);
            return;
        }
        if (text[at] == '{') {
            const size_t close = text.find('}', at);
            // An unclosed brace swallows the rest of the text, which also makes sure that the scan
            // moves forward.
            const size_t end = close == wxString::npos ? text.length() : close + 1;
            if (text.compare(at, kSymbolToken.length(), kSymbolToken) == 0) {
                // A symbol other than the infinity sign draws just the prefix and suffix, without
                // anything between them.
                const bool isInfinity = text.substr(at, end - at).EndsWith(wxS("infinite}"));
                pieces.append(m_prefix + (isInfinity ? wxString(infinity) : wxString()) + suffix);
            }
            // Any other token draws nothing.
            at = end;
            continue;
        }
        // Only the run that reaches the end of the text gets the prefix and suffix. With "(" and
        // ")", the text "3{X}7" gives "3", nothing for the token, then "(7)".
        const size_t next = text.find('{', at);
        if (next == wxString::npos) {
            pieces.append(m_prefix + text.substr(at) + suffix);
            return;
        }
        pieces.append(text.substr(at, next - at));
        at = next;
    }
}

void TableItemServerText::calculate()
{
    Guard lock(m_lock);
    // Measured once per text: an image keeps the size of its picture.
    if (m_extent.x != 0 && m_extent.y != 0) {
        m_size = m_extent;
        return;
    }
    Array<wxString> pieces;
    bool hasColour = false;
    wxColour colour;
    segments(pieces, hasColour, colour);
    int width = 0, height = 0;
    for (int i = 0; i < pieces.getSize(); ++i) {
        if (pieces.access(i).empty())
            continue;
        const wxSize extent = FontManager::inst()->getTextExtent(m_font, pieces.access(i));
        width += extent.x;
        height = std::max(height, extent.y);
    }
    // The widest text allowed is measured in letters of this font, so the limit grows with the
    // font size. If it is 200 pixels and the pieces add up to 230, m_cut is set and the extent
    // becomes 202.
    const int most = FontManager::inst()->getTextExtent(m_font, wxString('x', mostChars)).x;
    m_cut = width > most;
    // One pixel on each side, matching the offset of 1 at which paint draws. It also makes the
    // extent of an empty text 2 by 2, not zero, so that it counts as measured.
    m_extent = wxSize(std::min(width, most) + 2, height + 2);
    m_size = m_extent;
}

bool TableItemServerText::isCut() const
{
    Guard lock(m_lock);
    return m_cut;
}

void TableItemServerText::paint(wxDC& dc, const wxPoint& origin, const wxSize&, int)
{
    // The lock is held while drawing, so a setter on another thread waits and then raises
    // m_changed again; its update is not lost by clearing the flag first.
    Guard lock(m_lock);
    m_changed = false;
    if (m_font.IsOk())
        dc.SetFont(m_font);
    if (!m_transparentBackground)
        fillRect(dc, wxRect(origin, m_extent), hudColour(m_background));
    if (!m_imageName.empty()) {
        const wxBitmap image = BitmapManager::inst()->getBitmap(m_imageName);
        if (image.IsOk())
            dc.DrawBitmap(image, origin.x - 1, origin.y + 1, true);
        return;
    }
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(hudColour(m_foreground));
    dc.SetTextBackground(hudColour(m_background));
    Array<wxString> pieces;
    bool hasColour = false;
    wxColour colour;
    segments(pieces, hasColour, colour);
    // The colour token wins over m_foreground, which was selected just before.
    if (hasColour)
        dc.SetTextForeground(colour);
    if (m_cut) {
        // The pieces are joined first so that the dots come at the end of the whole line. The
        // width passed is the extent without its two margin pixels.
        wxString whole;
        for (int i = 0; i < pieces.getSize(); ++i)
            whole += pieces.access(i);
        dc.DrawText(wxControl::Ellipsize(whole, dc, wxELLIPSIZE_END, m_extent.x - 2), origin.x + 1, origin.y + 1);
        return;
    }
    int x = origin.x + 1;
    const int last = pieces.getSize() - 1;
    for (int i = 0; i <= last; ++i) {
        const wxString& piece = pieces.access(i);
        if (piece.empty())
            continue;
        dc.DrawText(piece, x, origin.y + 1);
        // Measuring is the costly part of drawing a stat: only a piece
        // that another follows is measured.
        if (i < last)
            x += dc.GetTextExtent(piece).x;
    }
}

// ---------------------------------------------------------------------------
// TableItemServerCards

TableItemServerCards::TableItemServerCards(int id, const wxPoint& position, bool hideResult)
    : TableItemServer(id, "Cards"), m_hideResult(hideResult)
{
    m_position = position;
}

void TableItemServerCards::setCards(const Array<wxString>& cards, double amount)
{
    // Marks the bitmaps stale instead of making them, because the caller may be on another thread.
    // m_size still belongs to the former cards until calculate runs.
    Guard lock(m_lock);
    m_cards = cards.copy();
    m_amount = amount;
    m_changed = true;
    m_bitmapsStale = true;
}

Array<wxString> TableItemServerCards::getCards() const
{
    Guard lock(m_lock);
    return m_cards.copy();
}

double TableItemServerCards::getAmount() const
{
    Guard lock(m_lock);
    return m_amount;
}

// Turns card names into cells of the card sheet: x is the rank, 0 to 12, and y the suit, 0 to 3.
// An empty name ends the list; a name outside these ranges is skipped and the cards after it still
// count. Callers hold m_lock.
Array<wxPoint> TableItemServerCards::cardCells() const
{
    Array<wxPoint> cells;
    for (int i = 0; i < m_cards.getSize(); ++i) {
        const wxString& card = m_cards.access(i);
        if (card.empty())
            break;
        const int rank = Hand::getRank(card);
        const int suit = Hand::getSuit(card);
        if (rank < 0 || rank > 12 || suit < 0 || suit > 3)
            continue;
        cells.append(wxPoint(rank, suit));
    }
    return cells;
}

wxString TableItemServerCards::amountText(double amount)
{
    wxString text = wxFormatMoney(amount, 2, true, "$");
    // Whole amounts lose their cents: "$5.00" becomes "$5", while "$5.50" stays.
    if (text.EndsWith(wxS(".00")))
        text.RemoveLast(3);
    return text;
}

void TableItemServerCards::updateCards()
{
    // Bitmaps are made on the GUI thread; elsewhere the next paint does it.
    if (!wxThread::IsMain())
        return;
    vlxMutexGuiEnter();
    {
        Guard lock(m_lock);
        const wxString sheet = hudImage("cards-4.png");
        const wxSize sheetSize = BitmapManager::inst()->getBitmapSize(sheet);
        // The sheet has 13 columns of ranks and 4 rows of suits. If its size is reported as zero,
        // the loop below adds no card and nothing is divided by it.
        const int cardWidth = sheetSize.x / 13;
        const int cardHeight = sheetSize.y / 4;
        m_cardBitmaps = Array<wxBitmap>();
        const Array<wxPoint> cells = cardCells();
        for (int i = 0; i < cells.getSize() && cardWidth > 0 && cardHeight > 0; ++i) {
            // The part after the bar is the area to cut, as x, y, width and height. With cards of
            // 20 by 30, rank 12 of suit 2 asks for "240,60,20,30".
            const wxPoint cell = cells.access(i);
            // The cache keeps each cut card.
            m_cardBitmaps.append(BitmapManager::inst()->getBitmap(wxString::Format(
                "%s|%d,%d,%d,%d", sheet, cell.x * cardWidth, cell.y * cardHeight, cardWidth, cardHeight)));
        }
        // The amount to draw is taken together with the bitmaps, so both belong to the same
        // setCards call.
        m_shownAmount = m_amount;
        // The strip does not depend on the cards, so it is fetched once and tried again only while
        // it is not valid.
        if (!m_resultBitmap.IsOk())
            m_resultBitmap = BitmapManager::inst()->getBitmap(hudImage("results.png"));
        m_bitmapsStale = false;
    }
    vlxMutexGuiLeave();
}

void TableItemServerCards::calculate()
{
    Guard lock(m_lock);
    // Without cards the former size stays as it was.
    if (m_cards.getSize() == 0)
        return;
    // Sized from the sheet and the result strip without making bitmaps, so
    // that the dispatcher may run it.
    const wxSize sheet = BitmapManager::inst()->getBitmapSize(hudImage("cards-4.png"));
    const int cardWidth = sheet.x / 13;
    const int cardHeight = sheet.y / 4;
    const int count = cardWidth > 0 && cardHeight > 0 ? cardCells().getSize() : 0;
    // Neighbouring cards overlap by one pixel: two cards of 20 are 39 wide. paint advances by the
    // card width less one for the same reason, so the two have to change together. The max keeps
    // zero cards from adding a pixel.
    int width = count * cardWidth - std::max(count - 1, 0);
    int height = count > 0 ? cardHeight : 0;
    // The result strip adds its height below the cards, and nothing if the result is hidden.
    if (!m_hideResult)
        height += BitmapManager::inst()->getBitmapSize(hudImage("results.png")).y;
    m_size = wxSize(std::max(width, 0), height);
}

void TableItemServerCards::paint(wxDC& dc, const wxPoint& origin, const wxSize&, int)
{
    Guard lock(m_lock);
    m_changed = false;
    // Runs with m_lock held and takes it a second time inside; this relies on the lock being
    // recursive.
    if (m_bitmapsStale)
        updateCards();
    int s = 0;
    for (int i = 0; i < m_cardBitmaps.getSize(); ++i) {
        const wxBitmap& card = m_cardBitmaps.access(i);
        if (!card.IsOk())
            continue;
        dc.DrawBitmap(card, origin.x + s, origin.y, true);
        s += card.GetWidth() - 1;
    }
    if (m_hideResult || !m_resultBitmap.IsOk())
        return;
    const int resultWidth = m_resultBitmap.GetWidth();
    const int resultHeight = m_resultBitmap.GetHeight();
    // The strip sits at the bottom edge of m_size, so calculate must have run for its place to be
    // right.
    const int resultTop = m_size.y - resultHeight;
    dc.DrawBitmap(m_resultBitmap, origin.x + s / 2 - resultWidth / 2, origin.y + resultTop, true);
    const wxString text = amountText(m_shownAmount);
    // Wins are green and losses red; a zero amount keeps the text colour the context already has.
    if (m_shownAmount > 0)
        dc.SetTextForeground(wxColour(0, 155, 0));
    else if (m_shownAmount < 0)
        dc.SetTextForeground(wxColour(155, 0, 0));
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    dc.SetFont(font);
    wxSize extent = dc.GetTextExtent(text);
    // Shrinks the font a point at a time until the amount is narrower than the item. From 9 points
    // it tries 8, 7 and 6, then draws at 6 even if the text is still too wide.
    while (font.GetPointSize() > 6 && extent.x >= m_size.x) {
        font.SetPointSize(font.GetPointSize() - 1);
        dc.SetFont(font);
        extent = dc.GetTextExtent(text);
    }
    dc.DrawText(text, origin.x + m_size.x / 2 - extent.x / 2,
                origin.y - extent.y / 2 + resultTop + resultHeight / 2);
}

// ---------------------------------------------------------------------------
// TableItemServerGroup

TableItemServerGroup::TableItemServerGroup(int id, const wxString& name, int type, int padding,
                                           bool transparentBackground, long backgroundColour,
                                           const TableItemList& children)
    : TableItemServer(id, name), m_type(type), m_padding(padding), m_transparentBackground(transparentBackground),
      m_backgroundColour(backgroundColour), m_children(children.copy())
{
    // Lays the children out at once. The layout reads their present sizes, so they must have been
    // measured before the group is built.
    calculate();
}

bool TableItemServerGroup::contains(const SmartPointer<TableItemServer>& item) const
{
    // Compares addresses and looks at direct children; an item inside a nested group is not found.
    for (int i = 0; i < m_children.getSize(); ++i)
        if (m_children.access(i).get() == item.get())
            return true;
    return false;
}

bool TableItemServerGroup::needsRefresh()
{
    Guard lock(m_lock);
    if (m_changed)
        return true;
    // A change in a child counts as a change of the group, because the group's paint draws it. The
    // child's lock is taken while the group's is held; a child calling back into its group under
    // its own lock would reverse this order and could deadlock.
    for (int i = 0; i < m_children.getSize(); ++i)
        if (m_children.access(i)->needsRefresh())
            return true;
    return false;
}

void TableItemServerGroup::calculate()
{
    // Positions the children and sets m_size without calling calculate on them; a child whose text
    // changed has to be calculated first. A type other than these two leaves positions and size
    // alone.
    Guard lock(m_lock);
    if (m_type == layoutGrid)
        layoutGridCells();
    else if (m_type == layoutNormal)
        layoutNormalRows();
}

void TableItemServerGroup::layoutNormalRows()
{
    const int p = m_padding;
    // x and y are where the next child goes, with padding before each one. With padding 2 and
    // children of 10 by 8 and 20 by 12, they land at x = 2 and 14, the row is 36 wide, and a row
    // break moves y from 2 to 16.
    int x = p, y = p, rowWidth = p, rowHeight = 0, widest = 0;
    for (int i = 0; i < m_children.getSize(); ++i) {
        TableItemServer& child = *m_children.access(i);
        child.setPosition(wxPoint(x, y), false);
        const wxString kind = child.getClassName();
        // The break takes no room of its own; it closes the row and remembers its width in case it
        // is the widest.
        if (kind == wxS("TableItemGroupNL")) {
            x = p;
            y += rowHeight + p;
            widest = std::max(widest, rowWidth);
            rowWidth = p;
            rowHeight = 0;
            continue;
        }
        if (kind == wxS("TableItemHorzLine"))
            child.setSize(wxSize(1, 1), false);
        const wxSize size = child.getSize();
        x += p + size.x;
        rowWidth += p + size.x;
        rowHeight = std::max(rowHeight, size.y);
    }
    // widest covers the rows closed by a break and rowWidth the last one, which no break has
    // compared yet.
    const wxSize own(std::max(rowWidth, widest), y + rowHeight);
    for (int i = 0; i < m_children.getSize(); ++i)
        if (m_children.access(i)->getClassName() == wxS("TableItemHorzLine"))
            m_children.access(i)->setSize(wxSize(own.x, 1), false);
    m_size = own;
}

void TableItemServerGroup::layoutGridCells()
{
    const int p = m_padding;
    // First pass: finds the widest cell of each column, the tallest of each row and the number of
    // cells per row. Positions need all of these, since a later row can still widen an early
    // column, so they follow in a second pass.
    std::vector<int> columnWidths, rowHeights, cellsPerRow;
    // c is the last column used in the row, -1 when the row is still empty; c + 1 is therefore its
    // number of cells.
    int c = -1, r = 0;
    for (int i = 0; i < m_children.getSize(); ++i) {
        TableItemServer& child = *m_children.access(i);
        const wxString kind = child.getClassName();
        if (kind == wxS("TableItemGroupNL")) {
            cellsPerRow.push_back(c + 1);
            ++r;
            rowHeights.push_back(0);
            c = -1;
            continue;
        }
        if (kind == wxS("TableItemHorzLine"))
            child.setSize(wxSize(1, 1), false);
        ++c;
        if (static_cast<int>(columnWidths.size()) <= c)
            columnWidths.resize(c + 1, 0);
        if (static_cast<int>(rowHeights.size()) <= r)
            rowHeights.resize(r + 1, 0);
        const wxSize size = child.getSize();
        columnWidths[c] = std::max(columnWidths[c], size.x);
        rowHeights[r] = std::max(rowHeights[r], size.y);
    }
    // The last row has no break behind it, so its cells are counted here.
    cellsPerRow.push_back(c + 1);

    // Padding stands before each column and after the last: with padding 2 and columns of 30 and
    // 20 the width is 2 + 32 + 22 = 56. Heights add up the same way.
    int width = p, height = p;
    for (int w : columnWidths)
        width += p + w;
    for (int h : rowHeights)
        height += p + h;

    int y = p;
    // Runs through all children across the rows; it is not reset, so each row goes on where the
    // row before it ended.
    int i = 0;
    const int count = m_children.getSize();
    for (size_t row = 0; row < rowHeights.size() && row < cellsPerRow.size(); ++row) {
        int x = p;
        for (int cell = 0; cell < cellsPerRow[row] && i < count; ++cell, ++i) {
            TableItemServer& child = *m_children.access(i);
            const wxString kind = child.getClassName();
            int dx = 0;
            if (kind == wxS("TableItemText")) {
                // The cast depends on the class name: a class that returns this name has to derive
                // from TableItemServerText. In a column of 30, a text of 20 moves right by 10 if
                // right aligned, by 5 if centred, and by 0 otherwise.
                const int align = static_cast<TableItemServerText&>(child).getAlign();
                if (align == TableItemServerText::alignRight)
                    dx = columnWidths[cell] - child.getSize().x;
                else if (align == TableItemServerText::alignCentre)
                    dx = columnWidths[cell] / 2 - child.getSize().x / 2;
            } else if (kind == wxS("TableItemHorzLine")) {
                // The line covers the whole group, padding included, which is known only now that
                // all columns have been measured.
                child.setSize(wxSize(width, 1), false);
            }
            child.setPosition(wxPoint(x + dx, y), false);
            x += p + columnWidths[cell];
        }
        y += p + rowHeights[row];
        ++i; // the row break
    }
    m_size = wxSize(width, height);
}

void TableItemServerGroup::paint(wxDC& dc, const wxPoint& origin, const wxSize&, int flags)
{
    // Clears the group's own flag; the children clear theirs when they are painted below.
    Guard lock(m_lock);
    m_changed = false;
    fillRect(dc, wxRect(origin, m_size), hudColour(m_backgroundColour));
    // The tallest child of each row (a row break counts to the row it ends)
    // is the height of every cell of that row.
    std::vector<int> rowHeights(1, 0);
    for (int i = 0; i < m_children.getSize(); ++i) {
        TableItemServer& child = *m_children.access(i);
        rowHeights.back() = std::max(rowHeights.back(), child.getSize().y);
        if (child.getClassName() == wxS("TableItemGroupNL"))
            rowHeights.push_back(0);
    }
    size_t row = 0;
    for (int i = 0; i < m_children.getSize(); ++i) {
        TableItemServer& child = *m_children.access(i);
        const wxSize size = child.getSize();
        // The child keeps its own width but is given the height of its row, which lets a note icon
        // centre itself beside taller text.
        child.paint(dc, origin + child.getPosition(), wxSize(size.x, rowHeights[row]), flags);
        if (child.getClassName() == wxS("TableItemGroupNL"))
            ++row;
    }
}

// The point and the children's positions are both in the group's coordinates. Where children
// overlap, the first in the list wins. Callers hold m_lock.
TableItemServer* TableItemServerGroup::childAt(const wxPoint& point) const
{
    for (int i = 0; i < m_children.getSize(); ++i) {
        TableItemServer* child = m_children.access(i).get();
        if (wxRect(child->getPosition(), child->getSize()).Contains(point))
            return child;
    }
    return nullptr;
}

wxString TableItemServerGroup::getToolTip(const wxPoint& point, wxRect* rect)
{
    Guard lock(m_lock);
    TableItemServer* child = childAt(point);
    // Between the children the group's own tooltip applies, and the caller's rectangle is not
    // touched.
    if (!child)
        return m_toolTip;
    const wxRect area(child->getPosition(), child->getSize());
    // The child answers in its own coordinates; its rectangle comes back in
    // the group's.
    wxRect inner(wxPoint(0, 0), area.GetSize());
    // For a child at (10, 5) the point (12, 9) arrives as (2, 4); the rectangle that comes back is
    // moved by (10, 5) again, so nested groups add up their offsets.
    const wxString tip = child->getToolTip(point - area.GetPosition(), rect ? &inner : nullptr);
    if (rect)
        *rect = wxRect(inner.GetPosition() + area.GetPosition(), inner.GetSize());
    return tip;
}

bool TableItemServerGroup::handleClick(const wxPoint& point, bool flag)
{
    Guard lock(m_lock);
    TableItemServer* child = childAt(point);
    return child && child->handleClick(point - child->getPosition(), flag);
}

TableItemList TableItemServerGroup::getPopups(const wxPoint& point)
{
    Guard lock(m_lock);
    // Goes on past a child that has no popups, unlike childAt, which settles for the first hit. If
    // none under the point has any, the group's own popups are used.
    for (int i = 0; i < m_children.getSize(); ++i) {
        TableItemServer& child = *m_children.access(i);
        const wxPoint position = child.getPosition();
        if (!wxRect(position, child.getSize()).Contains(point))
            continue;
        TableItemList items = child.getPopups(point - position);
        if (items.getSize() > 0)
            return items;
    }
    return TableItemServer::getPopups(point);
}

// ---------------------------------------------------------------------------
// Row break and line

TableItemServerGroupNL::TableItemServerGroupNL(int id) : TableItemServer(id, "NewLine")
{
    // A row break inherits the paint that does nothing, so nothing would clear the flag later;
    // left set, it would make its group ask for a refresh without end.
    m_changed = false;
}

TableItemServerHorzLine::TableItemServerHorzLine(int id, long lineColour, long backgroundColour)
    : TableItemServer(id, "VertLine"), m_lineColour(lineColour), m_backgroundColour(backgroundColour)
{
    // A starting size; both group layouts stretch the line to the width of the group.
    m_size = wxSize(1, 1);
}

void TableItemServerHorzLine::paint(wxDC& dc, const wxPoint& origin, const wxSize&, int)
{
    Guard lock(m_lock);
    m_changed = false;
    fillRect(dc, wxRect(origin, m_size), hudColour(m_backgroundColour));
    // fillRect left a transparent pen behind, so the line needs its own.
    dc.SetPen(wxPen(hudColour(m_lineColour), 1, wxPENSTYLE_SOLID));
    dc.DrawLine(origin.x, origin.y, origin.x + m_size.x, origin.y);
    dc.SetPen(wxNullPen);
    dc.SetBrush(wxNullBrush);
}

// ---------------------------------------------------------------------------
// TableItemServerNoteEditor

TableItemServerNoteEditor::TableItemServerNoteEditor(int id)
    : TableItemServer(id, "NoteEditor"), m_iconWithNotes(hudImage("notes-y.png")),
      m_iconWithoutNotes(hudImage("notes-n.png"))
{
    // The size is taken from one icon and used for both, so the two pictures need equal sizes to
    // sit alike in the cell.
    const wxSize icon = BitmapManager::inst()->getBitmapSize(m_iconWithoutNotes);
    m_size = wxSize(icon.x + 2, icon.y + 2);
}

void TableItemServerNoteEditor::setNotes(const wxString& player, const wxString& notes)
{
    // The notes arrive as Base64 pieces separated by semicolons. They are decoded into a local
    // list, so the lock is not needed until the result is complete.
    Array<wxString> decoded;
    const Array<wxString> elements = wxTokenize(notes, ";", false);
    for (int i = 0; i < elements.getSize(); ++i) {
        const wxString& element = elements.access(i);
        // This piece means that there are no notes: it drops those already decoded and ends the
        // list.
        if (element == wxS(".-")) {
            decoded = Array<wxString>();
            break;
        }
        // The form is checked before decoding. A piece that fails the check, decodes to nothing or
        // is not valid UTF-8 ends up as an empty note and is logged and skipped; the others are
        // kept.
        const Buffer bytes = isBase64(element) ? wxBase64Decode(element) : Buffer();
        const wxString note = bytes.getSize() > 0
                                  ? wxString::FromUTF8(reinterpret_cast<const char*>(bytes.getData()),
                                                       static_cast<size_t>(bytes.getSize()))
                                  : wxString();
        if (note.empty()) {
            logMessage("TableItemNoteEditor (Error)",
                       wxString::Format("A note on %s is no Base64 UTF-8 text; skipped", player));
            continue;
        }
        decoded.append(note);
    }
    wxString lines;
    for (int i = 0; i < decoded.getSize(); ++i)
        lines += "* " + decoded.access(i) + "\n";
    wxString tip = decoded.getSize() > 0 ? "Notes on " + player + ":\n" + lines : wxString("Click to add Player Notes");
    // Removes the line break after the last note, which would show as an empty line in the
    // tooltip.
    tip.Trim(true).Trim(false);
    // Tooltip, flag and notes change under one lock, so a reader does not see the new flag with
    // the old list. setToolTip takes the lock once more inside.
    Guard lock(m_lock);
    setToolTip(tip);
    m_hasNotes = decoded.getSize() > 0;
    m_notes = decoded;
    m_changed = true;
}

bool TableItemServerNoteEditor::hasNotes() const
{
    Guard lock(m_lock);
    return m_hasNotes;
}

Array<wxString> TableItemServerNoteEditor::getNotes() const
{
    Guard lock(m_lock);
    return m_notes.copy();
}

void TableItemServerNoteEditor::paint(wxDC& dc, const wxPoint& origin, const wxSize& cell, int)
{
    Guard lock(m_lock);
    m_changed = false;
    const wxBitmap icon = BitmapManager::inst()->getBitmap(m_hasNotes ? m_iconWithNotes : m_iconWithoutNotes);
    if (!icon.IsOk())
        return;
    // Centres the icon in the cell handed over by the group: with a row of 30 and an item height
    // of 18, it starts (30 - 18) / 2 + 2 = 8 below the top.
    dc.DrawBitmap(icon, origin.x + (cell.x - m_size.x) / 2 + 2, origin.y + (cell.y - m_size.y) / 2 + 2, true);
}

bool TableItemServerNoteEditor::handleClick(const wxPoint&, bool)
{
    // Asks the main program to deal with the notes; nothing changes here until it sends new ones.
    // The click counts as used even if the main window is gone.
    if (HudWindowMain* main = HudWindowMain::get())
        main->sendIpcCommand(m_id, "TableItem", "notes");
    return true;
}

// ---------------------------------------------------------------------------
// TableItemServerPopup

TableItemServerPopup::TableItemServerPopup() : TableItemServer(-1, "Popup"), m_buttonFont(guiFont())
{
}

void TableItemServerPopup::setPopups(const TableItemList& items)
{
    Guard lock(m_lock);
    m_pages = items.copy();
    // The container takes the translucency of its first page.
    if (m_pages.getSize() > 0)
        m_translucency = m_pages.access(0)->getTranslucency();
    // The chosen page survives an update if it still exists; otherwise the first one is shown.
    // paint relies on this range when it uses m_currentPage as an index.
    if (m_currentPage >= m_pages.getSize())
        m_currentPage = 0;
    // The old rectangles belong to the old pages. Until the next paint fills them again, a click
    // hits no button.
    m_buttonRects = Array<wxRect>();
    m_pageRects = Array<wxRect>();
    m_changed = true;
}

int TableItemServerPopup::getCurrentPage() const
{
    Guard lock(m_lock);
    return m_currentPage;
}

Array<wxRect> TableItemServerPopup::getButtonRects() const
{
    Guard lock(m_lock);
    return m_buttonRects.copy();
}

void TableItemServerPopup::calculateBtnSize(const wxString& caption, int& width, int& height)
{
    const wxSize extent = FontManager::inst()->getTextExtent(m_buttonFont, caption);
    // Room for the caption's offset of 5 and 4 in drawBtn, on both sides; change the two together.
    width = extent.x + 10;
    height = extent.y + 8;
}

void TableItemServerPopup::calculate()
{
    Guard lock(m_lock);
    const int count = m_pages.getSize();
    if (count == 0) {
        m_size = wxSize(0, 0);
        return;
    }
    // A single page needs no buttons: the container takes its size and is invisible round it.
    if (count == 1) {
        m_pages.access(0)->calculate();
        m_size = m_pages.access(0)->getSize();
        return;
    }
    // Starts with the gap of 3 before the first button; each button adds its width and another 3.
    // Buttons of 40 and 50 need 3 + 43 + 53 = 99 pixels.
    int buttons = 3, tallestButton = 0, widestPage = 0, tallestPage = 0;
    for (int i = 0; i < count; ++i) {
        TableItemServer& page = *m_pages.access(i);
        int width = 0, height = 0;
        calculateBtnSize(page.getName(), width, height);
        // Pages are measured here before their sizes are read, so the caller need not do it.
        page.calculate();
        buttons += width + 3;
        tallestButton = std::max(tallestButton, height);
        widestPage = std::max(widestPage, page.getSize().x);
        tallestPage = std::max(tallestPage, page.getSize().y);
    }
    // Sized for the largest page, so switching pages does not resize the popup. A page height of
    // 100 and buttons of 20 give 100 + 23 + 3 = 126.
    m_size = wxSize(std::max(buttons, widestPage), tallestPage + (tallestButton + 3) + 3);
}

void TableItemServerPopup::drawBtn(wxDC& dc, const wxString& caption, int x, int y, int width, int height,
                                   bool selected)
{
    dc.SetFont(m_buttonFont);
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(selected ? wxSYS_COLOUR_3DDKSHADOW : wxSYS_COLOUR_BTNFACE)));
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_3DLIGHT), 1));
    dc.DrawRectangle(x, y, width, height);
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_3DDKSHADOW), 1));
    // The two dark lines lie just outside the rectangle, in the gap between the buttons, and give
    // it a raised edge.
    dc.DrawLine(x, y + height, x + width, y + height);
    dc.DrawLine(x + width, y, x + width, y + height);
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
    dc.DrawText(caption, x + 5, y + 4);
}

void TableItemServerPopup::paint(wxDC& dc, const wxPoint& origin, const wxSize& cell, int flags)
{
    Guard lock(m_lock);
    m_changed = false;
    const int count = m_pages.getSize();
    if (count == 0)
        return;
    if (count == 1) {
        // Passed straight through without recording rectangles; with a single page handleClick
        // therefore finds no button.
        m_pages.access(0)->paint(dc, origin, cell, flags);
        return;
    }
    TableItemServer& current = *m_pages.access(m_currentPage);
    // Pages smaller than the container leave a border, which is filled in the page's own
    // background colour. The class name again stands guard over the cast.
    if (current.getClassName() == wxS("TableItemGroup"))
        fillRect(dc, wxRect(origin, m_size),
                 hudColour(static_cast<TableItemServerGroup&>(current).getBackgroundColour()));
    // Button and page rectangles are kept relative to the container, as the
    // hit tests get their points.
    m_buttonRects = Array<wxRect>();
    m_pageRects = Array<wxRect>();
    int buttonX = 3, tallestButton = 0;
    for (int i = 0; i < count; ++i) {
        TableItemServer& page = *m_pages.access(i);
        int width = 0, height = 0;
        // Measured the same way as in calculate, so the row of buttons fits the width reserved
        // there.
        calculateBtnSize(page.getName(), width, height);
        tallestButton = std::max(tallestButton, height);
        drawBtn(dc, page.getName(), origin.x + buttonX, origin.y + 3, width, height, i == m_currentPage);
        m_buttonRects.append(wxRect(buttonX, 3, width, height));
        buttonX += width + 3;
        const wxSize pageSize = page.getSize();
        m_pageRects.append(
            wxRect((m_size.x - pageSize.x) / 2, tallestButton + 6, pageSize.x, pageSize.y));
    }
    const wxRect& area = m_pageRects.access(m_currentPage);
    current.paint(dc, origin + area.GetPosition(), area.GetSize(), flags);
}

bool TableItemServerPopup::handleClick(const wxPoint& point, bool)
{
    Guard lock(m_lock);
    // Only the buttons react; a click on the page itself is reported as unused. Choosing a page
    // raises m_changed, so that the next refresh draws it.
    for (int i = 0; i < m_buttonRects.getSize() && i < m_pages.getSize(); ++i) {
        if (m_buttonRects.access(i).Contains(point)) {
            m_currentPage = i;
            m_changed = true;
            return true;
        }
    }
    return false;
}

wxString TableItemServerPopup::getToolTip(const wxPoint& point, wxRect* rect)
{
    Guard lock(m_lock);
    const int count = m_pages.getSize();
    if (count == 1)
        return m_pages.access(0)->getToolTip(point, rect);
    // The page areas are known after the first paint; before that there is no tooltip.
    if (count == 0 || m_currentPage >= m_pageRects.getSize())
        return wxString();
    const wxRect area = m_pageRects.access(m_currentPage);
    // As in a group: the page answers in its own coordinates.
    wxRect inner(wxPoint(0, 0), area.GetSize());
    const wxString tip = m_pages.access(m_currentPage)->getToolTip(point - area.GetPosition(), &inner);
    // Without a tip the caller's rectangle stays as it was.
    if (tip.empty())
        return wxString();
    if (rect)
        *rect = wxRect(inner.GetPosition() + area.GetPosition(), inner.GetSize());
    return tip;
}
