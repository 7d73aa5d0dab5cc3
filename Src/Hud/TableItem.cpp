/*
 * Turns changes to HUD elements into tab-separated text commands for the HUD link, while keeping
 * locally what the getters return. The base constructor obtains the item's id first, and queue()
 * sends each command under it; a subclass constructor then queues "new" before any other command
 * of that item. Groups and popups refer to other items by these ids, so those items have to exist
 * beforehand. In the other direction, a click on a note icon reaches ipcNotes(), which hands
 * copies of the player's data to a task for the GUI thread.
 */
#include "Hud/TableItem.h"

#include "Foundation/Buffer.h"
#include "Foundation/Exception.h"
#include "Foundation/FileUtil.h"
#include "Foundation/Log.h"
#include "Foundation/TextUtil.h"
#include "Foundation/ThreadPool.h"
#include "Hud/HudIpcInterface.h"
#include "Hud/HudIpcLine.h"
#include "Hud/HudServices.h"

using HudIpcLine::quoted;

namespace {

const char* const s_type = "TableItem";

// Removes every colour tag, "{CLR:" through the next "}" (or to the end of
// the text when none follows).
wxString withoutColours(const wxString& text)
{
    // The search restarts at the beginning after each removal and ends because every pass shortens
    // the text. In "{CLR:255}Hi", open is 0 and close is 8, so 9 characters go and "Hi" stays.
    wxString result = text;
    for (;;) {
        size_t open = result.find("{CLR:");
        if (open == wxString::npos)
            return result;
        size_t close = result.find('}', open);
        result.erase(open, close == wxString::npos ? wxString::npos : close - open + 1);
    }
}

// Opens the notes window of a player on the GUI thread. It holds copies:
// the note icon may be gone by the time it runs.
class NotesOpener : public GuiThreadExecutor
{
public:
    NotesOpener(int siteId, const wxString& databases, const wxString& player)
        : GuiThreadExecutor(false), m_siteId(siteId), m_databases(databases), m_player(player)
    {
    }

    void execute() override
    {
        // A standard exception ends in the log here instead of passing into the code that runs the
        // task.
        try {
            HudNotesWindow* window = HudServices::notesWindow();
            if (!window) {
                logMessage("TableItemNoteEditor (Error)", "This program has no notes window.");
                return;
            }
            window->openPlayer(m_databases, m_siteId, m_player, window->getMousePosition());
        } catch (const std::exception& e) {
            logMessage("TableItemNoteEditor (Error)", wxString::FromUTF8(e.what()));
        }
    }

private:
    int m_siteId;
    wxString m_databases;
    wxString m_player;
};

} // namespace

// ---------------------------------------------------------------------------
// TableItem
// ---------------------------------------------------------------------------

TableItem::TableItem(const wxString& name) : m_name(name), m_position(0, 0)
{
    // Only the base part of the object exists when its pointer is handed over, so virtual calls
    // made during registration would not reach the subclass.
    m_ipcId = HudIpcInterface::inst().refInc(s_type, this);
}

TableItem::~TableItem() { HudIpcInterface::inst().release(m_ipcId, s_type); }

void TableItem::queue(const wxString& command, const wxString& key)
{
    // execute() takes the key before the command, the reverse of this method's order. Both are
    // strings, so swapping them would still compile.
    HudIpcInterface::inst().execute(m_ipcId, key, command);
}

wxString TableItem::idList(const Array<SmartPointer<TableItem>>& items)
{
    // A null item becomes -1 instead of being skipped, so the ids keep the positions of the items:
    // 4, null, 7 yields 4, -1, 7.
    Array<int> ids;
    for (int i = 0; i < items.getSize(); ++i)
        ids.append(items.access(i).get() ? items.access(i)->getIpcID() : -1);
    return HudIpcLine::idList(ids);
}

wxString TableItem::getToolTip(const wxPoint&) { return m_toolTip; }

Array<SmartPointer<TableItem>> TableItem::getPopups(const wxPoint&)
{
    // Index -1 is what addPopupGroup() leaves behind. One group is then returned whole, but with
    // two or more the result is empty until setPopupIndex() chooses one.
    if (m_popupIndex == -1)
        return m_popups.getSize() == 1 ? m_popups.access(0) : Array<SmartPointer<TableItem>>();
    if (m_popupIndex >= 0 && m_popupIndex < m_popups.getSize())
        return m_popups.access(m_popupIndex);
    return Array<SmartPointer<TableItem>>();
}

void TableItem::addPopup(SmartPointer<TableItem> item)
{
    // The item becomes a group of its own, and the index goes back to the first group even if
    // others were added earlier. A null item is stored and sent as -1.
    Array<SmartPointer<TableItem>> group;
    group.append(item);
    m_popups.append(group);
    m_popupIndex = 0;
    queue(wxString::Format("addPopup\t%d", item.get() ? item->getIpcID() : -1));
}

void TableItem::addPopupGroup(Array<SmartPointer<TableItem>> items)
{
    // Plain copies of an Array share their elements; copy() keeps later changes to the caller's
    // array out of this group.
    m_popups.append(items.copy());
    m_popupIndex = -1;
    queue("addPopupGroup\t" + idList(items));
}

void TableItem::setPopupIndex(int index)
{
    // The index is not checked here; getPopups() answers one outside the groups with an empty
    // array.
    m_popupIndex = index;
    queue(wxString::Format("setPopupIndex\t%d", index));
}

void TableItem::calculate() { queue("calculate"); }

wxString TableItem::getClassName() { return "TableItem"; }

void TableItem::setPosition(const wxPoint& position)
{
    m_position = position;
    queue("setPosition\t" + HudIpcLine::point(position));
}

void TableItem::setTranslucency(int translucency)
{
    m_translucency = translucency;
    queue(wxString::Format("setTranslucency\t%d", translucency));
}

void TableItem::setToolTip(const wxString& text)
{
    // The HUD interprets the symbol and ignore marks itself; the copy kept
    // here is plain text.
    wxString sent = withoutColours(text);
    // For "{CLR:5}Max {SYM:infinite}{IGNORE}" the HUD is sent "Max {SYM:infinite}{IGNORE}", and
    // "Max infinite" is kept.
    m_toolTip = wxReplace(wxReplace(sent, "{SYM:infinite}", "infinite"), "{IGNORE}", "");
    queue("setToolTip\t" + HudIpcLine::text(sent));
}

// ---------------------------------------------------------------------------
// Subclasses
// ---------------------------------------------------------------------------

TableItemText::TableItemText(const wxString& name, const wxString& text, long foreground, long background,
                             bool transparentBackground, const LayoutManager::font_info& font,
                             const wxPoint& position, const wxString& prefix, const wxString& suffix, int decimals,
                             int alignment, const Array<cond_fmt>& conditions)
    : TableItem(name), m_text(text)
{
    // Each rule is written as from,to,colour and a bar: 0 to 20 in colour 255 becomes
    // "0.000000,20.000000,255|". FromCDouble writes a decimal point in every locale, so a decimal
    // comma cannot be mistaken for a separator.
    wxString rules;
    for (int i = 0; i < conditions.getSize(); ++i) {
        const cond_fmt& c = conditions.access(i);
        rules << wxString::FromCDouble(c.m_from, 6) << ',' << wxString::FromCDouble(c.m_to, 6) << ',' << c.m_colour
              << '|';
    }
    // The fields carry no names, so their order is part of the format. Of these values only the
    // name and the text are kept on this side.
    queue(wxString::Format("new\tTableItemText\t%s\t%s\t%ld\t%ld\t%d\t%s\t%s\t%s\t%s\t%d\t%d\t%s", quoted(name),
                           quoted(text), foreground, background, transparentBackground ? 1 : 0,
                           quoted(HudIpcLine::font(font)), quoted(HudIpcLine::point(position)), quoted(prefix),
                           quoted(suffix), decimals, alignment, quoted(rules)));
}

void TableItemText::setText(const wxString& text, const wxString& value)
{
    // Goes under the subclass's own key, unlike the commands of the base class. Equal text is sent
    // again, as the raw value may differ and is not kept for comparison.
    queue("setText\t" + quoted(text) + "\t" + quoted(value), "TableItemText");
    m_text = text;
}

TableItemCards::TableItemCards(const wxPoint& position, bool hideResult) : TableItem("Cards"), m_hideResult(hideResult)
{
    queue("new\tTableItemCards\t" + HudIpcLine::point(position) + "\t" + HudIpcLine::boolean(hideResult));
    // The "new" command already carries the position; this call also stores it, since the base
    // constructor starts at (0, 0).
    setPosition(position);
}

void TableItemCards::setCards(const Array<wxString>& cards, double amount)
{
    // A comma follows each card, the last one included. With no cards the field is empty but its
    // tabs remain, so the amount stays in its place.
    wxString list;
    for (int i = 0; i < cards.getSize(); ++i)
        list << HudIpcLine::text(cards.access(i)) << ',';
    queue("setCards\t" + list + "\t" + wxString::FromCDouble(amount, 6), "TableItemCards");
}

TableItemGroup::TableItemGroup(const wxString& name, int type, int padding, bool transparentBackground,
                               long background, const Array<SmartPointer<TableItem>>& items)
    : TableItem(name), m_type(type), m_padding(padding), m_transparentBackground(transparentBackground),
      m_background(background), m_items(items.copy())
{
    // The ids come from m_items, whose smart pointers also keep the members alive as long as the
    // group.
    queue(wxString::Format("new\tTableItemGroup\t%s\t%d\t%d\t%s\t%ld\t%s", quoted(name), type, padding,
                           quoted(HudIpcLine::boolean(transparentBackground)), background,
                           quoted(idList(m_items))));
}

TableItemGroupNL::TableItemGroupNL() : TableItem("NewLine") { queue("new\tTableItemGroupNL"); }

TableItemHorzLine::TableItemHorzLine(long lineColour, long background)
    : TableItem("VertLine"), m_lineColour(lineColour), m_background(background)
{
    queue(wxString::Format("new\tTableItemHorzLine\t%ld\t%ld", lineColour, background));
}

TableItemNoteEditor::TableItemNoteEditor() : TableItem("NoteEditor") { queue("new\tTableItemNoteEditor"); }

void TableItemNoteEditor::setNotes(const wxString& databases, int siteId, const wxString& player,
                                   const Array<wxString>& notes)
{
    // Kept for ipcNotes(), which needs to know whose notes to open when the icon is clicked.
    m_databases = databases;
    m_siteId = siteId;
    m_player = player;

    wxString command = "setNotes\t" + HudIpcLine::text(player) + "\t";
    // The notes go out in order as long as the line fits into a pipe; the
    // rest is left out (logged) rather than blocking the channel.
    size_t frame =
        HudIpcLine::commandLine("VL3H:TableItemNoteEditor", wxString::Format("%d\t", getIpcID()) + command).size();
    // The frame is the whole line without notes. The comparison comes first because the sizes are
    // unsigned, and a frame above the limit would otherwise wrap to a huge room.
    size_t room = frame < HudIpcLine::maxLineBytes ? HudIpcLine::maxLineBytes - frame : 0;
    wxString field;
    int sent = 0;
    for (; sent < notes.getSize(); ++sent) {
        // Base64 keeps tabs and semicolons inside a note from being read as separators. A 300-byte
        // note takes 400 characters plus ";", so a room of 1000 holds two (802) and the third
        // stops the loop; shorter notes after it are not tried.
        wxString encoded = wxBase64Encode(Buffer(notes.access(sent))) + ";";
        if (field.length() + encoded.length() > room)
            break;
        field += encoded;
    }
    if (sent < notes.getSize())
        logMessage("TableItemNoteEditor (Error)",
                   wxString::Format("%d of %d notes of %s are too long for the Hud and were left out.",
                                    notes.getSize() - sent, notes.getSize(), HudIpcLine::text(player)));
    // Without any encoded note, ".-" fills the field so that it is not empty.
    queue(command + (field.empty() ? wxString(".-") : field), "TableItemNoteEditor");
}

void TableItemNoteEditor::ipcNotes()
{
    // A task that is ready is not touched again here, since it may already be running on the GUI
    // thread. Only one that is not ready is deleted by this method.
    NotesOpener* task = new NotesOpener(m_siteId, m_databases, m_player);
    if (!task->ready()) {
        delete task;
        logMessage("TableItemNoteEditor (Error)", "No main window to open the notes of " + m_player);
    }
}
