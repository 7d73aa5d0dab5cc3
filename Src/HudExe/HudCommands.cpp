/*
 * Turns text received over the HUD channel into calls on overlays and drawn items. execute() cuts
 * a chunk into lines, and executeLine() picks a branch by the key before the first tab. Object
 * commands pass through prv_parseFunction(); overlays and items then try a live object first and
 * "new" or "delete" after it. Ids index the two registries directly, and grow() enlarges a
 * registry when a "new" needs a higher slot. Failures come back as false to execute(), which does
 * the logging. m_base shifts item lists only, so the line that sets it must come before the lists
 * that rely on it.
 */
#include "HudExe/HudCommands.h"

#include "Foundation/Log.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/Options.h"
#include "Foundation/TextUtil.h"
#include "Gui/Shell/BitmapManager.h"
#include "Hud/HudIpcLine.h"

#include <climits>
#include <exception>

namespace {

const char* const s_source = "IPCServer";

// Only the first lines of a run are logged as they come and as they succeed.
const int kLogTakenBelow = 10;
const int kLogExecutedBelow = 50;

// An id argument: a decimal integer within int, nothing else.
bool readId(const wxString& text, int& id)
{
    size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative)
        ++i;
    // Refuses an empty text and a lone "-", which would otherwise pass the loop without a digit
    // and read as 0.
    if (i == text.length())
        return false;
    long long value = 0;
    for (; i < text.length(); ++i) {
        const wxUniChar c = text[i];
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c.GetValue() - '0');
        // Stops long before long long could overflow on a long run of digits. The extra 1 lets the
        // magnitude 2147483648 through, because "-2147483648" is a valid int.
        if (value > static_cast<long long>(INT_MAX) + 1)
            return false;
    }
    if (negative)
        value = -value;
    // Sorts out what the loop let through: "2147483648" without a sign ends here, while with a
    // minus it equals INT_MIN and passes. id is written only on success.
    if (value < INT_MIN || value > INT_MAX)
        return false;
    id = static_cast<int>(value);
    return true;
}

// For numeric arguments other than ids. Unlike readId() it has no failure result, so a caller
// cannot tell a malformed number from a real one.
int intValue(const wxString& text)
{
    return wxGetAsInt(text, 10, 0);
}

// Strips one pair of enclosing apostrophes and keeps those inside: 'it's' becomes it's. Text with
// an apostrophe at one end only is returned unchanged.
wxString unquoted(const wxString& argument)
{
    // A single apostrophe is both first and last character; the length test keeps the unsigned
    // length - 2 from wrapping around.
    if (!argument.empty() && argument[0] == '\'' && argument.Last() == '\'')
        return argument.length() < 2 ? wxString() : argument.Mid(1, argument.length() - 2);
    return argument;
}

// The conditional colours of a statistic text: rules split at "|", fields
// at ","; false when a rule has fewer than three fields.
bool parseRules(const wxString& text, Array<TableItemServerText::cond_fmt>& rules)
{
    Array<wxString> pieces = wxTokenize(text, "|", false);
    for (int i = 0; i < pieces.getSize(); ++i) {
        Array<wxString> fields = wxTokenize(pieces.access(i), ",", false);
        // Fields beyond the third are ignored. On false, rules may already hold the earlier
        // entries, so the caller must drop the array, as newTableItem() does.
        if (fields.getSize() < 3)
            return false;
        // A text such as "0,20,255|20,40,128" gives two rules: from 0 to 20 with colour 255, and
        // from 20 to 40 with colour 128.
        TableItemServerText::cond_fmt rule;
        rule.from = wxGetAsDouble(fields.access(0), 0);
        rule.to = wxGetAsDouble(fields.access(1), 0);
        rule.colour = intValue(fields.access(2));
        rules.append(rule);
    }
    return true;
}

} // namespace

// Both registries start with empty slots, so item ids below 5000 and overlay ids below 50 need no
// growth.
HudCommands::HudCommands(std::function<void()> onClose)
    : m_onClose(std::move(onClose)), m_tableItems(initialItemSlots), m_windowUpdaters(initialOverlaySlots)
{
}

HudCommands::~HudCommands() = default;

// The bounds test lets callers pass an arbitrary id; access() is reached only for an existing
// slot.
SmartPointer<TableItemServer> HudCommands::tableItem(int id) const
{
    if (id < 0 || id >= m_tableItems.getSize())
        return SmartPointer<TableItemServer>();
    return m_tableItems.access(id);
}

SmartPointer<WindowUpdaterServer> HudCommands::windowUpdater(int id) const
{
    if (id < 0 || id >= m_windowUpdaters.getSize())
        return SmartPointer<WindowUpdaterServer>();
    return m_windowUpdaters.access(id);
}

// Makes sure slot id exists, and must run before a new object is stored at that index. It only
// enlarges: an id already inside returns true with the registry untouched.
template <class T> bool HudCommands::grow(Array<SmartPointer<T>>& registry, int id, int limit, const char* kind)
{
    // The limit is tested before anything is allocated, so one line with a huge id cannot demand a
    // huge registry. The limit itself is still accepted.
    if (id < 0 || id > limit) {
        logMessage(wxString(s_source) + " (Error)",
                   wxString::Format("Refusing %s id %d: a HUD holds ids from 0 to %d", kind, id, limit));
        return false;
    }
    int slots = registry.getSize();
    if (id < slots)
        return true;
    // Doubling zero would never reach id, so the loop needs at least one slot to start from.
    if (slots < 1)
        slots = 1;
    // Doubling makes resizes rare when ids count upwards. From 5000 slots, id 12000 leads to 10000
    // and then 20000. The largest item id, 1000000, ends at 1280000 slots, so the int cannot
    // overflow.
    while (slots <= id)
        slots *= 2;
    registry.resize(slots);
    return true;
}

void HudCommands::execute(const std::string& chunk)
{
    std::vector<std::string> lines;
    HudIpcLine::splitLines(chunk, lines);
    for (const std::string& bytes : lines) {
        ++m_executed;
        wxString line = wxString::FromUTF8(bytes.data(), bytes.size());
        // The conversion gives an empty string for bytes that are not valid UTF-8. The Latin-1
        // text made next serves the log only, since such a line is never passed to executeLine().
        const bool isUtf8 = !line.empty();
        if (!isUtf8)
            line = wxString(bytes.data(), wxConvISO8859_1, bytes.size());
        if (m_executed < kLogTakenBelow)
            logMessage(s_source, "Executing command: " + line);
        bool done = false;
        try {
            done = isUtf8 && executeLine(line);
        } catch (const std::exception& e) {
            logMessage(wxString(s_source) + " (Error)", wxString::FromUTF8(e.what()));
            logMessage(wxString(s_source) + " (Error)", "Active command: " + line);
            // Leaves the whole loop, not just this line: later lines may build on the one that
            // failed. m_executed already includes the failed line but not the abandoned ones.
            return;
        } catch (...) {
            logMessage(wxString(s_source) + " (Error)", "Unknown exception");
            logMessage(wxString(s_source) + " (Error)", "Active command: " + line);
            return;
        }
        if (done) {
            // The test looks for "delete" anywhere in the line, so a failed command that merely
            // carries the word in an argument is silent too.
            if (m_executed < kLogExecutedBelow)
                logMessage(s_source, "Successfully executed: " + line);
        } else if (line.find("delete") == wxString::npos) {
            logMessage(s_source, "NOT executed: " + line);
        }
    }
}

bool HudCommands::executeLine(const wxString& line)
{
    // Without a tab, key and value are both the whole line. That lets keys that need no value,
    // such as VL3H:Close, arrive bare.
    const size_t tab = line.find('\t');
    const wxString key = line.substr(0, tab);
    const wxString value = tab == wxString::npos ? line : line.substr(tab + 1);

    if (key == wxS("VL3H:WindowUpdater"))
        return executeWindowUpdater(value);
    if (key == wxS("VL3H:TableItem"))
        return executeTableItem(value);
    // These keys name the class they expect; executeItemClassCommand() compares the key with the
    // item found under the id.
    if (key == wxS("VL3H:TableItemCards") || key == wxS("VL3H:TableItemText") || key == wxS("VL3H:TableItemNoteEditor"))
        return executeItemClassCommand(key, value);
    if (key == wxS("VL3H:Directory")) {
        Options::setDirectory(value);
        BitmapManager::inst()->load(value + "/Data/Images/Hud", "*.png");
        BitmapManager::inst()->load(value + "/Data/Images/Icons", "ar*.png");
        return true;
    }
    // Accepted without any effect, so that these keys do not show up in the log as not executed.
    if (key == wxS("VL3H:Process") || key == wxS("VL3H:PerformanceOption"))
        return true;
    if (key == wxS("VL3H:BestPerformance")) {
        Options::bestPerformance(true);
        return true;
    }
    // Takes effect for item lists parsed from now on; items already registered keep their slots.
    if (key == wxS("VL3H:Base")) {
        m_base = intValue(value);
        return true;
    }
    // Only the callback runs here. The remaining lines of the chunk are still executed, and the
    // dispatcher thread is not stopped from inside its own call.
    if (key == wxS("VL3H:Close")) {
        if (m_onClose)
            m_onClose();
        logMessage(s_source, "Closing");
        return true;
    }
    if (key == wxS("VL3H:CoverOverlap")) {
        Options::coverOverlap(intValue(value));
        return true;
    }
    if (key == wxS("VL3H:AdjustWindowPos")) {
        Options::adjustWindowPos(value == wxS("true"));
        return true;
    }
    return false;
}

// Splits "7, tab, setPopupIndex, tab, 2" into id 7, function setPopupIndex and one argument, "2".
// Arguments are appended, so the caller passes an empty array.
bool HudCommands::prv_parseFunction(const wxString& value, wxString& function, int& id, Array<wxString>& arguments)
{
    size_t tab = value.find('\t');
    if (tab == wxString::npos || !readId(value.substr(0, tab), id))
        return false;
    size_t start = tab + 1;
    tab = value.find('\t', start);
    function = value.substr(start, tab == wxString::npos ? wxString::npos : tab - start);
    // Every further tab starts one more argument; empty ones count.
    while (tab != wxString::npos) {
        // A trailing tab adds an empty argument: "7, tab, calculate" has none, but with one more
        // tab it has one and no longer matches the count that calculate needs. The callers select
        // by exact count, so empty arguments must not be dropped.
        start = tab + 1;
        tab = value.find('\t', start);
        arguments.append(unquoted(value.substr(start, tab == wxString::npos ? wxString::npos : tab - start)));
    }
    return true;
}

// "10,20" gives (10, 20) and "5" gives (5, 5). setSize uses this too, so a single number there
// means a square.
wxPoint HudCommands::prv_parsePoint(const wxString& text)
{
    const size_t comma = text.find(',');
    if (comma == wxString::npos) {
        const int n = intValue(text);
        return wxPoint(n, n);
    }
    return wxPoint(intValue(text.substr(0, comma)), intValue(text.substr(comma + 1)));
}

bool HudCommands::prv_parseRect(const wxString& text, wxRect& rect)
{
    Array<wxString> pieces = wxTokenize(text, ",", false);
    // Pieces after the fourth are ignored; rect is left untouched on false.
    if (pieces.getSize() < 4)
        return false;
    rect = wxRect(intValue(pieces.access(0)), intValue(pieces.access(1)), intValue(pieces.access(2)),
                  intValue(pieces.access(3)));
    return true;
}

// Skips what it cannot resolve instead of failing, so the list may be shorter than the text or
// empty. With base 100, "103,105" yields the items in slots 3 and 5, in the order of the text.
TableItemList HudCommands::prv_parseItems(const wxString& text, int base) const
{
    TableItemList items;
    Array<wxString> pieces = wxTokenize(text, ",", false);
    for (int i = 0; i < pieces.getSize(); ++i) {
        // Subtracts in long long, because an int near its lower end less a positive base would
        // overflow.
        const long long index = static_cast<long long>(intValue(pieces.access(i))) - base;
        if (index < 0 || index >= m_tableItems.getSize())
            continue;
        const SmartPointer<TableItemServer>& item = m_tableItems.access(static_cast<int>(index));
        if (!item.isNull())
            items.append(item);
    }
    return items;
}

// Unlike prv_parseItems(), this applies no base. An empty slot inside the registry still returns
// true and leaves item empty.
bool HudCommands::itemArgument(const wxString& text, SmartPointer<TableItemServer>& item) const
{
    int id = 0;
    if (!readId(text, id) || id < 0 || id >= m_tableItems.getSize())
        return false;
    item = m_tableItems.access(id);
    return true;
}

// A live overlay gets the call first. overlayCall() does not know "new" or "delete", so these fall
// through to the branches below, as does a call with a wrong argument count, which then ends in
// false.
bool HudCommands::executeWindowUpdater(const wxString& value)
{
    wxString function;
    int id = 0;
    Array<wxString> args;
    if (!prv_parseFunction(value, function, id, args))
        return false;
    const bool inside = id >= 0 && id < m_windowUpdaters.getSize();
    if (inside && !m_windowUpdaters.access(id).isNull()) {
        // Keeps the overlay alive while it is called, whatever the call does.
        SmartPointer<WindowUpdaterServer> overlay = m_windowUpdaters.access(id);
        if (overlayCall(*overlay, function, args))
            return true;
    }
    if (function == wxS("new") && args.getSize() == 8) {
        wxRect windowRect, clientRect;
        // Both rectangles are checked before grow(), so a malformed line neither enlarges the
        // registry nor touches the slot.
        if (!prv_parseRect(args.access(4), windowRect) || !prv_parseRect(args.access(5), clientRect))
            return false;
        if (!grow(m_windowUpdaters, id, maxOverlayId, "overlay"))
            return false;
        SmartPointer<WindowUpdaterServer> overlay(new WindowUpdaterServer(
            id, intValue(args.access(0)), args.access(1), args.access(2), wxTokenize(args.access(3), "|", false),
            windowRect, clientRect, intValue(args.access(6)), intValue(args.access(7))));
        m_windowUpdaters.access(id) = overlay;
        // Gives the overlay the smart pointer that owns it, which its constructor could not have
        // had yet.
        overlay->set(overlay);
        return true;
    }
    if (function == wxS("delete")) {
        if (!inside)
            return false;
        // The local copy keeps the overlay alive through stop() and while its slot is emptied.
        // Deleting an empty slot inside the registry counts as success; an id outside does not.
        SmartPointer<WindowUpdaterServer> overlay = m_windowUpdaters.access(id);
        if (!overlay.isNull()) {
            overlay->stop();
            m_windowUpdaters.access(id) = SmartPointer<WindowUpdaterServer>();
        }
        return true;
    }
    return false;
}

// A function matches only with its exact argument count. Returning false means that nothing was
// called on the overlay, which lets the caller go on to "new" and "delete".
bool HudCommands::overlayCall(WindowUpdaterServer& overlay, const wxString& function, const Array<wxString>& args)
{
    const int n = args.getSize();
    SmartPointer<TableItemServer> item;
    if (function == wxS("hideTableItem") && n == 1) {
        if (!itemArgument(args.access(0), item))
            return false;
        overlay.hideTableItem(item);
    } else if (function == wxS("showTableItem") && n == 1) {
        if (!itemArgument(args.access(0), item))
            return false;
        overlay.showTableItem(item);
    } else if (function == wxS("setProfile") && n == 1) {
        overlay.setProfile(args.access(0));
    } else if (function == wxS("stop") && n == 0) {
        overlay.stop();
    } else if (function == wxS("refresh") && n == 0) {
        overlay.refresh();
    } else if (function == wxS("setMenuItemPos") && n == 1) {
        overlay.setMenuItemPos(prv_parsePoint(args.access(0)));
    } else if (function == wxS("addTableItem") && n == 2) {
        // Item ids here are slot numbers as they stand, whatever m_base is. They are resolved
        // before the overlay is called.
        if (!itemArgument(args.access(0), item))
            return false;
        overlay.addTableItem(item, intValue(args.access(1)));
    } else if (function == wxS("removeTableItem") && n == 1) {
        if (!itemArgument(args.access(0), item))
            return false;
        overlay.removeTableItem(item);
    } else if (function == wxS("removeAllTableItems") && n == 0) {
        overlay.removeAllTableItems();
    } else if (function == wxS("hand") && n == 5) {
        overlay.hand(args.access(0), args.access(1), args.access(2), args.access(3), args.access(4));
    } else {
        return false;
    }
    return true;
}

// Follows the same order as executeWindowUpdater(): the live item first, then "new", then
// "delete". A "new" for an occupied id replaces the item in that slot.
bool HudCommands::executeTableItem(const wxString& value)
{
    wxString function;
    int id = 0;
    Array<wxString> args;
    if (!prv_parseFunction(value, function, id, args))
        return false;
    const bool inside = id >= 0 && id < m_tableItems.getSize();
    if (inside && !m_tableItems.access(id).isNull()) {
        // A second pointer, so the item outlives the call even if its slot changes meanwhile.
        SmartPointer<TableItemServer> item = m_tableItems.access(id);
        if (itemCall(*item, function, args))
            return true;
    }
    if (function == wxS("new") && args.getSize() >= 1)
        return newTableItem(id, args);
    if (function == wxS("delete")) {
        if (!inside)
            return false;
        // Drops the registry's pointer only; unlike an overlay, an item gets no stop() first.
        m_tableItems.access(id) = SmartPointer<TableItemServer>();
        return true;
    }
    return false;
}

// Handles the functions that all item classes share; those of a single class go through
// executeItemClassCommand().
bool HudCommands::itemCall(TableItemServer& item, const wxString& function, const Array<wxString>& args)
{
    const int n = args.getSize();
    if (function == wxS("setToolTip") && n == 1) {
        item.setToolTip(args.access(0));
    } else if (function == wxS("setPosition") && n == 1) {
        item.setPosition(prv_parsePoint(args.access(0)), false);
    } else if (function == wxS("addPopup") && n == 1) {
        SmartPointer<TableItemServer> popup;
        if (!itemArgument(args.access(0), popup))
            return false;
        item.addPopup(popup);
    } else if (function == wxS("addPopupGroup") && n == 1) {
        // The group list is shifted by m_base, while addPopup above is not: with base 100, "103"
        // means slot 3 here but slot 103 there.
        item.addPopupGroup(prv_parseItems(args.access(0), m_base));
    } else if (function == wxS("setPopupIndex") && n == 1) {
        item.setPopupIndex(intValue(args.access(0)));
    } else if (function == wxS("setSize") && n == 1) {
        const wxPoint size = prv_parsePoint(args.access(0));
        item.setSize(wxSize(size.x, size.y), false);
    } else if (function == wxS("calculate") && n == 0) {
        item.calculate();
    } else if (function == wxS("setTranslucency") && n == 1) {
        item.setTranslucency(intValue(args.access(0)));
    } else {
        return false;
    }
    return true;
}

// Needs at least one argument, the class name, which the caller has checked. The counts below
// include that name, so 13 for TableItemText means twelve values.
bool HudCommands::newTableItem(int id, const Array<wxString>& args)
{
    // The registry grows before the class is looked at.
    if (!grow(m_tableItems, id, maxObjectId, "item"))
        return false;
    const wxString& type = args.access(0);
    const int n = args.getSize();
    SmartPointer<TableItemServer> item;
    if (type == wxS("TableItemCards") && n == 3) {
        item = new TableItemServerCards(id, prv_parsePoint(args.access(1)), args.access(2) == wxS("true"));
    } else if (type == wxS("TableItemText") && n == 13) {
        Array<TableItemServerText::cond_fmt> rules;
        // A bad rule refuses the whole item: the slot keeps what it held, though the registry may
        // have grown.
        if (!parseRules(args.access(12), rules))
            return false;
        // The flag in argument 5 is the number 1, while the cards and group classes expect the
        // word "true".
        item = new TableItemServerText(id, args.access(1), args.access(2), intValue(args.access(3)),
                                       intValue(args.access(4)), intValue(args.access(5)) == 1, args.access(6),
                                       prv_parsePoint(args.access(7)), args.access(8), args.access(9),
                                       intValue(args.access(10)), intValue(args.access(11)), rules);
    } else if (type == wxS("TableItemGroupNL") && n == 1) {
        item = new TableItemServerGroupNL(id);
    } else if (type == wxS("TableItemNoteEditor") && n == 1) {
        item = new TableItemServerNoteEditor(id);
    } else if (type == wxS("TableItemHorzLine") && n == 3) {
        item = new TableItemServerHorzLine(id, intValue(args.access(1)), intValue(args.access(2)));
    } else if (type == wxS("TableItemPopup") && n == 1) {
        item = new TableItemServerPopup();
    } else if (type == wxS("TableItemGroup") && n == 7) {
        item = new TableItemServerGroup(id, args.access(1), intValue(args.access(2)), intValue(args.access(3)),
                                        args.access(4) == wxS("true"), intValue(args.access(5)),
                                        prv_parseItems(args.access(6), m_base));
    } else {
        return false;
    }
    // Reached only when an item was built, so a refused "new" never empties an occupied slot.
    m_tableItems.access(id) = item;
    return true;
}

bool HudCommands::executeItemClassCommand(const wxString& key, const wxString& value)
{
    wxString function;
    int id = 0;
    Array<wxString> args;
    if (!prv_parseFunction(value, function, id, args) || id < 0 || id >= m_tableItems.getSize())
        return false;
    SmartPointer<TableItemServer> item = m_tableItems.access(id);
    // The key must match the item's own class name: VL3H:TableItemText sent to the id of a cards
    // item is refused, even if the function name would fit.
    if (item.isNull() || wxS("VL3H:") + item->getClassName() != key)
        return false;
    const int n = args.getSize();
    // The casts select the typed interface. Within each class, an unknown function or a wrong
    // count returns false before the item is touched.
    if (auto* cards = dynamic_cast<TableItemServerCards*>(item.get())) {
        if (function != wxS("setCards") || n != 2)
            return false;
        cards->setCards(wxTokenize(args.access(0), ",", false), wxGetAsDouble(args.access(1), 0));
        return true;
    }
    if (auto* text = dynamic_cast<TableItemServerText*>(item.get())) {
        if (function == wxS("setText") && n == 2)
            text->setText(args.access(0), args.access(1));
        else if (function == wxS("setFore") && n == 1)
            text->setFore(intValue(args.access(0)));
        else if (function == wxS("setBack") && n == 1)
            text->setBack(intValue(args.access(0)));
        else
            return false;
        return true;
    }
    if (auto* notes = dynamic_cast<TableItemServerNoteEditor*>(item.get())) {
        if (function != wxS("setNotes") || n != 2)
            return false;
        notes->setNotes(args.access(0), args.access(1));
        return true;
    }
    return false;
}
