/*
 * Shows the notes stored for one hand, player, session or tourney in a grid above an edit box, and
 * adds, changes or removes them through the Notes store. The static open functions either raise a
 * dialog that already shows the same subject or build a new one, whose constructor resolves the
 * subject and loads the grid. The grid ends with an extra row for a new note, and selecting a row
 * copies its full text into the box. Saving and deleting go to the store first and then reload the
 * grid, so row positions do not survive them. Flags set along the way tell the destructor whether
 * the opener's list and the HUD need a refresh.
 */
#include "Gui/Notes/WindowDialogNotes.h"

#include "Database/ConnectionManager.h"
#include "Foundation/DateUtil.h"
#include "Foundation/Log.h"
#include "Foundation/MessageBox.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/Options.h"
#include "Gui/Controls/IconButton.h"
#include "Gui/Controls/QueryReportCtrl.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Shell/Bell.h"
#include "Gui/Shell/BitmapManager.h"
#include "Hud/HudServices.h"
#include "Hud/Layouts/HudOptions.h"
#include "Hud/TableManager.h"
#include "Notes/Notes.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/eventfilter.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <chrono>

namespace {

// Names this window in the log and in its requests for a connection.
const char* const kSource = "WindowDialogNotes";

// Dialogs that are open now: the constructor appends, the destructor removes. The array holds
// plain pointers and owns nothing; open searches it for duplicates.
Array<WindowDialogNotes*> g_windows;

// Compares the key column that the type table gives for a type code, so several codes can share
// one kind of subject. A code missing from the table matches no key. Players are not tested this
// way but by the code "P" itself.
bool keyIs(const wxString& type, const char* key)
{
    const Notes::type_info* info = Notes::getTypeInfo(type);
    return info && wxString(info->key) == key;
}

bool isHandType(const wxString& type)
{
    return keyIs(type, "id_hand");
}

bool isSessionType(const wxString& type)
{
    return keyIs(type, "id_session");
}

bool isTourneyType(const wxString& type)
{
    return keyIs(type, "id_tourney");
}

// Fixes the button labels for the message boxes of this dialog. Callers that insert an error text
// into the message pass it through vlxMessageEscape first.
int box(const wxString& message, const wxString& caption, int style, wxWindow* parent)
{
    return wxMessageBoxVL3(message, caption, style, parent, false, wxOK, 0, "&OK", "&Cancel", "&Yes", "&No");
}

// The notes window of the HUD's note icon.
class HudNotes : public HudNotesWindow
{
public:
    wxPoint getMousePosition() override { return wxGetMousePosition(); }
    // Opens modeless, without an owner list, and with refreshAlways on, so each successful save
    // marks the player's notes as changed. False also comes back when the player's window was
    // already open: open has raised it and returned null, and it stays where it is.
    bool openPlayer(const wxString& databases, int siteId, const wxString& player, const wxPoint& topLeft) override
    {
        WindowDialogNotes* dialog =
            WindowDialogNotes::openPlayer(false, databases, nullptr, siteId, player, nullptr, true, true);
        if (!dialog)
            return false;
        // Has to follow the opening, because the constructor centres the window.
        dialog->Move(topLeft);
        return true;
    }
};

} // namespace

// The selection event comes from the grid inside the query list and travels up to the dialog,
// hence wxID_ANY instead of a fixed id.
wxBEGIN_EVENT_TABLE(WindowDialogNotes, WindowDialog)
    EVT_BUTTON(WindowDialogNotes::ID_ADD, WindowDialogNotes::btnAdd)
    EVT_BUTTON(WindowDialogNotes::ID_DELETE, WindowDialogNotes::btnDel)
    EVT_BUTTON(WindowDialogNotes::ID_SAVE, WindowDialogNotes::btnSav)
    EVT_LIST_ITEM_SELECTED(wxID_ANY, WindowDialogNotes::lstItemChanged)
    EVT_TEXT_ENTER(WindowDialogNotes::ID_TEXT, WindowDialogNotes::txtEnter)
wxEND_EVENT_TABLE()

// ---------------------------------------------------------------------------
// Entry points

WindowDialogNotes* WindowDialogNotes::open(bool modal, const wxString& database, wxWindow* parent,
                                           const wxString& game, const wxString& type, int id,
                                           const wxString& idText, QueryReportCtrl* ownerList, bool refreshAlways,
                                           bool hud)
{
    // One subject gets one window, so that two boxes do not edit the same notes. The id, its text
    // and the type must all agree, but the database is not compared.
    for (int i = 0; i < g_windows.getSize(); ++i) {
        WindowDialogNotes* w = g_windows.access(i);
        // "H" stands for a hand whose exact type the caller does not give, so it matches an open
        // window of any type code ending in "H". The reverse does not hold: an exact code needs
        // the same code.
        const bool sameType = w->m_type == type || (type == "H" && w->m_type.EndsWith("H"));
        if (w->m_id == id && w->m_idText == idText && sameType) {
            w->Show();
            w->Raise();
            vlxBell();
            return nullptr;
        }
    }
    auto* dialog = new WindowDialogNotes(database, parent, game, type, id, idText, ownerList, refreshAlways, hud);
    // A modal dialog is deleted here, and its destructor refreshes the owner list before open
    // returns. The caller therefore gets null, just as it does for a window that was already open;
    // only a new modeless dialog is returned.
    if (modal) {
        dialog->ShowModal();
        delete dialog;
        return nullptr;
    }
    dialog->Show();
    dialog->Raise();
    dialog->SetFocus();
    dialog->m_text->SetFocus();
    return dialog;
}

// For subjects known by their database id alone. The empty text makes getIdDescription look up
// hands and players.
WindowDialogNotes* WindowDialogNotes::open(bool modal, const wxString& database, wxWindow* parent, int id,
                                           const wxString& game, const wxString& type, QueryReportCtrl* ownerList,
                                           bool refreshAlways, bool hud)
{
    return open(modal, database, parent, game, type, id, wxString(), ownerList, refreshAlways, hud);
}

// For a hand known by site and number: the site id travels in the id parameter and the hand number
// in the text, so no lookup is needed for the title.
WindowDialogNotes* WindowDialogNotes::openHand(bool modal, const wxString& database, wxWindow* parent, int siteId,
                                               const wxString& handNumber, const wxString& game,
                                               const wxString& type, QueryReportCtrl* ownerList, bool refreshAlways,
                                               bool hud)
{
    return open(modal, database, parent, game, type, siteId, handNumber, ownerList, refreshAlways, hud);
}

// The site id takes the place of the id here too, with the player's name as its text. The game
// stays empty because player notes are stored without one.
WindowDialogNotes* WindowDialogNotes::openPlayer(bool modal, const wxString& database, wxWindow* parent,
                                                 int siteId, const wxString& playerName, QueryReportCtrl* ownerList,
                                                 bool refreshAlways, bool hud)
{
    return open(modal, database, parent, wxString(), "P", siteId, playerName, ownerList, refreshAlways, hud);
}

const Array<WindowDialogNotes*>& WindowDialogNotes::getWindows()
{
    return g_windows;
}

// "H" is answered before the table is asked, since it is the general code for a hand. A code the
// table does not know gives "Unknown".
wxString WindowDialogNotes::getTypeDescription(const wxString& type)
{
    if (type == "H")
        return "Hand";
    const Notes::type_info* info = Notes::getTypeInfo(type);
    return info ? wxString(info->description) : wxString("Unknown");
}

// ---------------------------------------------------------------------------
// Keys typed while the dialog opens

// The window manager gives a new window the focus once it shows, which is
// after its notes have loaded: keys typed meanwhile (the dialog opened from
// a link with Enter, typing at once) reached the window that had the focus.
// The first word was lost and its space opened the notes again (a bell).
// Until the dialog is active, for at most a few seconds, the characters
// typed into the program's other windows go into the dialog's text box
// (backspace takes the last one back); Enter there does nothing.
class WindowDialogNotes::EarlyKeys : public wxEventFilter
{
public:
    // The three seconds run from construction, which comes before the notes are loaded, so a slow
    // load uses up part of them.
    EarlyKeys(WindowDialogNotes* dialog, wxTextCtrl* box)
        : m_dialog(dialog), m_box(box), m_until(std::chrono::steady_clock::now() + std::chrono::seconds(3))
    {
        // Filters see events of the whole program before their windows do. The destructor must
        // take this one out again, or wxWidgets would call a deleted object.
        wxEvtHandler::AddFilter(this);
    }
    ~EarlyKeys() override { wxEvtHandler::RemoveFilter(this); }

    int FilterEvent(wxEvent& event) override
    {
        // Event_Skip lets the event go its normal way; Event_Processed at the end keeps it from
        // the window it was meant for.
        if (event.GetEventType() != wxEVT_CHAR || m_over)
            return Event_Skip;
        // Checked when a character arrives, not by a timer. Once it holds, m_over ends the
        // redirection for good, so a dialog that later loses the focus does not take keys from
        // other windows.
        if (m_dialog->IsActive() || std::chrono::steady_clock::now() > m_until) {
            m_over = true;
            return Event_Skip;
        }
        auto* target = dynamic_cast<wxWindow*>(event.GetEventObject());
        // Characters already on their way to a control of this dialog need no help, and
        // redirecting them would move them out of the control that was meant.
        if (!target || wxGetTopLevelParent(target) == m_dialog)
            return Event_Skip;
        const wxKeyEvent& key = static_cast<const wxKeyEvent&>(event);
        const wxChar typed = key.GetUnicodeKey();
        // Backspace is swallowed even when the box is empty, so that it does not act on the window
        // behind.
        if (key.GetKeyCode() == WXK_BACK) {
            const long end = m_box->GetLastPosition();
            if (end > 0)
                m_box->Remove(end - 1, end);
        } else if (typed >= ' ' && typed != WXK_DELETE && !key.HasAnyModifiers()) {
            m_box->AppendText(wxString(typed));
        } else if (key.GetKeyCode() != WXK_RETURN && key.GetKeyCode() != WXK_NUMPAD_ENTER) {
            // Keys that type nothing, such as the arrows, still reach the window that has the
            // focus. Enter does not get here: it falls through to Event_Processed and is dropped.
            return Event_Skip;
        }
        return Event_Processed;
    }

private:
    WindowDialogNotes* m_dialog;
    wxTextCtrl* m_box;
    std::chrono::steady_clock::time_point m_until;
    bool m_over = false;
};

// ---------------------------------------------------------------------------
// Construction and destruction

WindowDialogNotes::WindowDialogNotes(const wxString& database, wxWindow* parent, const wxString& game,
                                     const wxString& type, int id, const wxString& idText,
                                     QueryReportCtrl* ownerList, bool refreshAlways, bool hud)
    : WindowDialog(parent, "Notes", true, false, false, true, hud, hud), m_database(database), m_id(id),
      m_type(type), m_idText(idText), m_game(game), m_ownerList(ownerList), m_refreshAlways(refreshAlways), m_hud(hud)
{
    // An empty name means the active database, fixed now so that a later switch does not move this
    // dialog's notes to another one.
    if (m_database.empty())
        m_database = ConnectionManager::inst()->getActiveDatabase();

    wxString title, error;
    // Must run before the grid loads: for a hand or player given by database id it replaces m_id
    // and m_idText, and loadList builds its search key from them. A failure is reported, but the
    // dialog still opens.
    if (!getIdDescription(title, error)) {
        box("An error occurred while loading notes:\n\n" + vlxMessageEscape(error) +
                "\n\nModifying these notes may result in corrupt data.",
            "Error Loading Notes", wxOK | wxICON_ERROR, this);
        title = "Unknown";
    }
    SetTitle("Notes for " + title);
    g_windows.append(this);
    // A text of several lines gets the extra line only now, after the lookup above has used it as
    // it was passed.
    if (m_database.Contains("\n"))
        m_database += "\n.ignoreErrs";

    m_list = new QueryReportCtrl(this, wxID_ANY, getTypeDescription(m_type) + " Notes",
                                 getTypeDescription(m_type) + " Notes");
    wxString err;
    m_list->setQuery("Notes", err);
    m_list->getReport()->allowRowHighlight(true);
    m_list->allowReportConfig(false);
    m_list->allowReportExpand(false);

    // The HUD's box is a single line that reports Enter, which txtEnter turns into save and close.
    // The normal box has several lines, where Enter starts a new one.
    m_text = new wxTextCtrl(this, ID_TEXT, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                            m_hud ? long(wxTE_PROCESS_ENTER) : long(wxTE_MULTILINE));
    // Needs the finished text box. As a member it is destroyed before the base class destroys the
    // child windows, so the filter does not outlive the box it writes to.
    m_earlyKeys = std::make_unique<EarlyKeys>(this, m_text);

    const wxString icons = Options::getDirectory() + "/Data/Images/Icons/";
    auto button = [&](int buttonId, const char* image, const char* disabled, const char* tip) {
        const wxBitmap bitmap = BitmapManager::inst()->getBitmap(icons + image, 0);
        auto* b = new wxBitmapButton(this, buttonId, bitmap);
        if (disabled)
            b->SetBitmapDisabled(BitmapManager::inst()->getBitmap(icons + disabled, 0));
        b->SetToolTip(tip);
        sizeIconButton(b, bitmap);
        return b;
    };
    wxBitmapButton* add = button(ID_ADD, "sml_add.png", nullptr, "Add New Note");
    wxBitmapButton* del = button(ID_DELETE, "sml_del.png", "sml_del_disabled.png", "Delete This Note");
    wxBitmapButton* sav = button(ID_SAVE, "sml_disk.png", "sml_disk_disabled.png", "Save This Note");
    auto* close = new wxButton(this, ID_CLOSE, "&Close");
    m_text->SetFocus();

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_list, 2, wxEXPAND | wxALL, 10);
    auto* edit = new wxBoxSizer(wxHORIZONTAL);
    edit->Add(m_text, 1, wxEXPAND | wxRIGHT, 5);
    // The HUD window is low, so its icons lie side by side with Close behind them. The normal
    // dialog stacks the icons and gives Close a centred row of its own.
    auto* buttons = new wxBoxSizer(m_hud ? wxHORIZONTAL : wxVERTICAL);
    for (wxWindow* b : {static_cast<wxWindow*>(add), static_cast<wxWindow*>(del), static_cast<wxWindow*>(sav)})
        buttons->Add(b, 0, wxTOP | wxBOTTOM | wxLEFT, 1);
    if (m_hud)
        buttons->Add(close, 0, wxTOP | wxBOTTOM | wxLEFT, 1);
    edit->Add(buttons, 0, wxALIGN_CENTER_VERTICAL | (m_hud ? 0 : wxLEFT), 5);
    sizer->Add(edit, 0, wxEXPAND | (m_hud ? (wxLEFT | wxRIGHT | wxBOTTOM) : wxALL), 10);
    if (!m_hud) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(close, 0);
        sizer->Add(row, 0, wxALIGN_CENTER_HORIZONTAL | wxBOTTOM, 10);
    }
    SetSizer(sizer);
    sizer->SetSizeHints(this);

    wxSize size(600, 300);
    if (m_hud) {
        // Without a compositor the window stays opaque.
        const int opacity = int(HudOptions::notesTranslucency() / 100.0 * -255 + 255) & 0xFF;
        // The setting is a percentage of see-through: 0 gives 255 (opaque), 25 gives 191.25, cut
        // to 191, and 100 gives 0.
        SetTransparent(wxByte(opacity));
        size = wxSize(450, 150);
        // The destructor writes this as "width,height", for example "450,150". With fewer than two
        // parts the default size stays.
        const wxArrayString parts = wxSplit(Options::getString("Hud", "NotesSize", ""), ',', 0);
        if (parts.size() >= 2)
            size = wxSize(wxGetAsInt(parts[0], 10, 0), wxGetAsInt(parts[1], 10, 0));
    }
    SetSize(size);
    Centre(wxBOTH);

    // Last, because the load selects a row, which fills the text box, and outside the HUD also
    // grows the finished layout.
    loadList();
}

WindowDialogNotes::~WindowDialogNotes()
{
    // The entry goes first, so that nothing run by the refreshes below can find a dialog that is
    // being destroyed.
    for (int i = 0; i < g_windows.getSize(); ++i)
        if (g_windows.access(i) == this) {
            g_windows.remove(i);
            break;
        }
    // The refresh waits until the window goes, so several edits cost one reload. The owner list
    // may be gone by then, in which case get gives null.
    if (m_changed) {
        if (QueryReportCtrl* owner = m_ownerList.get()) {
            wxString err;
            owner->reload(err, false);
        }
        if (m_hud && m_type == "P") {
            logMessage(kSource, "Refreshing player notes");
            // By now m_id holds the site id and m_idText the player's name, whichever way the
            // dialog was opened, provided the lookup succeeded.
            TableManager::inst()->refreshNotes(m_id, m_idText);
        }
    }
    // Stored whether or not a note changed; the next HUD window starts with this size.
    if (m_hud) {
        const wxSize size = GetSize();
        Options::setString("Hud", "NotesSize", wxString::Format("%d,%d", size.x, size.y));
    }
}

bool WindowDialogNotes::getIdDescription(wxString& title, wxString& error)
{
    // The general code names no table to look in, so it is refused before the type table is asked.
    if (m_type == "H") {
        error = "Unknown note type 'H'";
        return false;
    }
    // An unknown code is no error here: the title says "Unknown", and saveRow refuses to store
    // such notes.
    const Notes::type_info* info = Notes::getTypeInfo(m_type);
    if (!info) {
        title = "Unknown";
        return true;
    }
    const wxString description = info->description;
    wxString lookup;
    if (isHandType(m_type))
        lookup = "SELECT id_site, hand_no FROM " + wxString(info->table) + " WHERE id_hand=%d";
    else if (m_type == "P")
        lookup = "SELECT id_site, player_name FROM player WHERE id_player=%d";
    // Sessions, tourneys and other types have no readable number or name to look up, so the plain
    // description is the title and the database is not touched.
    if (lookup.empty()) {
        title = description;
        return true;
    }
    const wxString prefix = m_type == "P" ? description + " " : description + " #";
    // Needed only when the caller gave a database id. Callers that pass a hand number or player
    // name skip the query.
    if (m_idText.empty()) {
        SmartPointer<Connection> connection = getConnection(error);
        if (connection.isNull())
            return false;
        SmartPointer<ResultSet> rs;
        try {
            rs = connection->execute(wxString::Format(lookup, m_id), error);
        } catch (const ConnectionLostException& e) {
            error = wxString::FromUTF8(e.what());
            return false;
        }
        if (rs.isNull())
            return false;
        if (!rs->next()) {
            error = m_type == "P" ? "Unable to locate player information" : "Unable to locate hand information";
            return false;
        }
        // From here on m_id is the site id, no longer the row id that was passed in. With the text
        // it forms the same pair that openHand and openPlayer supply.
        m_id = rs->getInt(0);
        m_idText = rs->getString(1);
    }
    title = prefix + m_idText;
    return true;
}

SmartPointer<Connection> WindowDialogNotes::getConnection(wxString& error)
{
    return ConnectionManager::inst()->getConnectionWait(m_database, error, kSource, false);
}

// ---------------------------------------------------------------------------
// The grid

void WindowDialogNotes::loadList()
{
    // Hands and players are searched by a key in parentheses built from site and number or name;
    // other types by their bare id, such as 42. The key goes first into the query's values and the
    // type code second.
    wxBusyCursor busy;
    wxString target;
    if (isHandType(m_type) || m_type == "H")
        target = "(" + Notes::getHandFindKey(m_id, m_idText, m_type) + ")";
    else if (m_type == "P" && !m_idText.empty())
        target = "(" + Notes::getPlayerFindKey(m_id, m_idText) + ")";
    else
        target = wxString::Format("%d", m_id);
    Array<wxString> values;
    values.append(target);
    // The code goes into the query inside quotes: only known codes.
    values.append(Notes::getTypeInfo(m_type) ? m_type : wxString());
    wxString err;
    // Selections made while the list fills are ignored by lstItemChanged, since the rows are not
    // complete yet.
    m_loading = true;
    m_list->load(m_database, values, err, true, false);
    m_loading = false;

    ReportCtrl* grid = m_list->getReport();
    // The query gives each note's stored UTC time: shown in local time, the
    // stored text kept as the sort text that names the note to the store.
    for (int r = 0; r < grid->getRowCount(); ++r) {
        const wxString stored = grid->getSortDataIndex(r, 1);
        const wxDateTime when = Notes::fromStoredDateText(stored);
        if (when.IsValid())
            grid->setDataIndex(r, 1, wxFormatDateTime(when, "datetimes"), stored);
    }
    // The new-note row needs an id that no note has. With three notes numbered 1, 2 and 7 it
    // starts at 4 and ends at 8.
    m_newRowId = grid->getRowCount() + 1;
    for (int r = 0; r < grid->getRowCount(); ++r)
        m_newRowId = std::max(m_newRowId, grid->getRowID(r) + 1);
    grid->addRow(m_newRowId);
    // m_loading is off again, so this selection reaches lstItemChanged, which empties the box for
    // a new note. Edits still in the box at this point bring up the question whether to save them.
    grid->setActiveRow(grid->getRowCount() - 1, true, false, true);
    lstLoaded();
}

// The order matters: the column is measured first, then the list widens to its columns, then the
// dialog grows around the list.
void WindowDialogNotes::lstLoaded()
{
    // The shown one-line note; the full text beside it stays hidden.
    ReportCtrl* grid = m_list->getReport();
    grid->setColumnWidth(3, 240);
    if (!m_hud) {
        // It grows to the longest line, and the dialog with it within the
        // screen; the HUD's window keeps the size its user gave it, and
        // shows a note whole in its box.
        grid->setColumnFits(3, true);
        grid->fitColumns();
        m_list->widenToColumns();
        growToBestSize();
    }
    grid->Refresh();
}

// Goes by the row id, not the position. A position outside the grid, such as -1 for no active row,
// is not the new row.
bool WindowDialogNotes::isNewRow(int position)
{
    ReportCtrl* grid = m_list->getReport();
    return position >= 0 && position < grid->getRowCount() && grid->getRowID(position) == m_newRowId;
}

// Searches by id instead of assuming the last place; that place is just the fallback, and gives -1
// for an empty grid.
int WindowDialogNotes::newRowPosition()
{
    ReportCtrl* grid = m_list->getReport();
    for (int r = 0; r < grid->getRowCount(); ++r)
        if (grid->getRowID(r) == m_newRowId)
            return r;
    return grid->getRowCount() - 1;
}

bool WindowDialogNotes::boxHasEdits()
{
    return m_text->IsModified();
}

// Ties the box to a row: m_lastRow is where later edits belong, and the deleted mark of an earlier
// row is cleared. The text comes from hidden column 2, because column 3 shows a note on one line.
void WindowDialogNotes::showBoxText(int position)
{
    m_lastRow = position;
    m_lastRowDeleted = false;
    m_text->ChangeValue(isNewRow(position) ? wxString() : m_list->getReport()->getDataIndex(position, 2));
    m_text->DiscardEdits();
}

// The game stored with a note comes from its type, not from the m_game that the opener passed.
wxString WindowDialogNotes::storeGame() const
{
    const Notes::type_info* info = Notes::getTypeInfo(m_type);
    return info ? wxString(info->game) : wxString();
}

// ---------------------------------------------------------------------------
// Storing

bool WindowDialogNotes::saveRow(int position, const wxString& text, bool addAsNew)
{
    // With addAsNew the text becomes a new note even if the position names an existing row.
    // Reloading and clearing the edit mark are left to the caller, which must do both after
    // success.
    ReportCtrl* grid = m_list->getReport();
    const bool adding = addAsNew || isNewRow(position);
    const wxString game = storeGame();
    wxString error;
    bool ok = false;
    if (!isHandType(m_type) && m_type != "P" && !isSessionType(m_type) && !isTourneyType(m_type)) {
        // Nothing to store it through: the edits stay in the box.
        error = "Notes of the type '" + m_type + "' cannot be stored.";
    } else {
        wxBusyCursor busy;
        SmartPointer<Connection> connection = getConnection(error);
        Notes& notes = *Notes::inst();
        if (adding) {
            const wxDateTime now = wxDateTime::Now();
            if (isHandType(m_type))
                ok = notes.addHandNote(connection, m_id, m_idText, game, now, text, error);
            else if (m_type == "P")
                ok = notes.addPlayerNote(connection, m_id, m_idText, now, text, error);
            else if (isSessionType(m_type))
                ok = notes.addSessionNote(connection, m_id, game, now, text, error);
            else
                ok = notes.addTourneyNote(connection, m_id, game, now, text, error);
        } else {
            // A note has no id of its own in these calls: the store is given its date and old text
            // to find it. Both must come from the grid as loaded, the date from the stored UTC
            // sort text and not from the local time shown.
            const wxString old = grid->getDataIndex(position, 2);
            const wxDateTime date = Notes::fromStoredDateText(grid->getSortDataIndex(position, 1));
            if (isHandType(m_type))
                ok = notes.changeHandNote(connection, m_id, m_idText, game, date, old, text, error);
            else if (m_type == "P")
                ok = notes.changePlayerNote(connection, m_id, m_idText, date, old, text, error);
            else if (isSessionType(m_type))
                ok = notes.changeSessionNote(connection, m_id, game, date, old, text, error);
            else
                ok = notes.changeTourneyNote(connection, m_id, game, date, old, text, error);
        }
    }
    // False leaves the box and the grid as they were, so the typed text can be saved again.
    if (!ok) {
        box(vlxMessageEscape(error), "Unable to Save Note", wxOK | wxICON_ERROR, this);
        return false;
    }
    // Only the first note (or every change, when asked) is news to the opener.
    if (m_refreshAlways || grid->getRowCount() <= 1)
        m_changed = true;
    return true;
}

// True also means there was nothing to store, as with an empty box on the new row. The edit mark
// is cleared before loadList, or the selection made there would ask about text that is already
// saved.
bool WindowDialogNotes::save()
{
    const wxString text = m_text->GetValue();
    const int row = m_list->getReport()->getActiveRow();
    if (text.empty() && isNewRow(row))
        return true;
    if (!saveRow(row, text, m_lastRowDeleted))
        return false;
    m_text->DiscardEdits();
    loadList();
    return true;
}

// ---------------------------------------------------------------------------
// Events

void WindowDialogNotes::btnSav(wxCommandEvent&)
{
    save();
}

// Runs after the grid has moved to the chosen row, while the box still holds the text of
// m_lastRow. That is why edits are judged and saved against m_lastRow.
void WindowDialogNotes::lstItemChanged(wxListEvent& event)
{
    if (m_loading)
        return;
    if (m_ignoreSelect) {
        m_ignoreSelect = false;
        return;
    }
    const int chosen = event.GetIndex();
    if (boxHasEdits()) {
        const int answer = box("Do you want to save changes to the current note?", "Save Changes",
                               wxYES_NO | wxCANCEL | wxICON_QUESTION, this);
        if (answer == wxCANCEL) {
            // Going back to the old row sends a selection of its own, which this flag swallows;
            // otherwise the question would come up a second time.
            m_ignoreSelect = true;
            m_list->getReport()->setActiveRow(m_lastRow, true, false, true);
            // A selection that did not change the active row sends nothing.
            m_ignoreSelect = false;
            return;
        }
        if (answer == wxYES) {
            // The edits belong to the row they were made on.
            const int chosenId = m_list->getReport()->getRowID(chosen);
            // Remembered before the save, because loadList may give the new row another id. With
            // it set the search below is skipped and the last row is taken, which loadList has
            // just made the new one.
            const bool isNew = chosenId == m_newRowId;
            if (saveRow(m_lastRow, m_text->GetValue(), m_lastRowDeleted)) {
                m_text->DiscardEdits();
                loadList();
                // The chosen row again, wherever the reload put it.
                ReportCtrl* grid = m_list->getReport();
                int position = grid->getRowCount() - 1;
                for (int r = 0; r < grid->getRowCount() && !isNew; ++r)
                    if (grid->getRowID(r) == chosenId)
                        position = r;
                // loadList has already selected the new row; this moves on to the chosen one
                // without entering this handler again, and showBoxText then fills the box
                // directly.
                m_loading = true;
                grid->setActiveRow(position, true, false, true);
                m_loading = false;
                showBoxText(position);
                return;
            }
            m_text->DiscardEdits();
        }
    }
    // Reached with no edits or after a No; loading the chosen row's text replaces whatever was in
    // the box.
    showBoxText(chosen);
}

void WindowDialogNotes::btnAdd(wxCommandEvent&)
{
    const int row = m_list->getReport()->getActiveRow();
    if (boxHasEdits() && (row < 0 || isNewRow(row))) {
        // A note typed into the new-note box is what Add adds: no question.
        if (!save())
            return;
    } else if (boxHasEdits()) {
        const int answer =
            box("Save changes to the current note?", "Save Changes", wxYES_NO | wxCANCEL | wxICON_QUESTION, this);
        if (answer == wxCANCEL)
            return;
        if (answer == wxYES)
            save();
        else
            m_text->DiscardEdits();
    }
    // The box is emptied here as well, since a new row that was already active sends no selection.
    m_list->getReport()->setActiveRow(newRowPosition(), true, false, false);
    m_text->ChangeValue(wxString());
    m_text->DiscardEdits();
    m_text->SetFocus();
}

void WindowDialogNotes::btnDel(wxCommandEvent&)
{
    if (m_text->GetValue().empty())
        return;
    // The HUD deletes without asking, to keep it quick to use during play.
    if (!m_hud) {
        if (box("Are you sure you want to delete this note?", "Confirm Delete", wxYES_NO | wxICON_QUESTION, this) !=
            wxYES)
            return;
    }
    wxBusyCursor busy;
    ReportCtrl* grid = m_list->getReport();
    const int row = grid->getActiveRow();
    // The new row has nothing stored, so deleting it just clears what was typed.
    if (row < 0 || isNewRow(row)) {
        m_text->ChangeValue(wxString());
        m_text->DiscardEdits();
        m_text->SetFocus();
        return;
    }
    // Taken from the grid and not from the box, which may hold unsaved edits: the store needs the
    // text as it was saved.
    const wxString text = grid->getDataIndex(row, 2);
    const wxDateTime date = Notes::fromStoredDateText(grid->getSortDataIndex(row, 1));
    const wxString game = storeGame();
    // Counts the new-note row too, so 2 means this was the last note. Like the first note added,
    // its removal is news to the opener.
    const int rowsBefore = grid->getRowCount();
    wxString error;
    bool ok = true;
    if (isHandType(m_type) || m_type == "P" || isSessionType(m_type) || isTourneyType(m_type)) {
        SmartPointer<Connection> connection = getConnection(error);
        Notes& notes = *Notes::inst();
        if (isHandType(m_type))
            ok = notes.removeHandNote(connection, m_id, m_idText, game, date, text, error);
        else if (m_type == "P")
            ok = notes.removePlayerNote(connection, m_id, m_idText, date, text, error);
        else if (isSessionType(m_type))
            ok = notes.removeSessionNote(connection, m_id, game, date, text, error);
        else
            ok = notes.removeTourneyNote(connection, m_id, game, date, text, error);
    }
    if (!ok) {
        box(vlxMessageEscape(error), "Unable to Delete Note", wxOK | wxICON_ERROR, this);
        return;
    }
    if (m_refreshAlways || rowsBefore == 2)
        m_changed = true;
    // Edits still in the box were made on the row just deleted: a Yes to the
    // question of the coming selection adds them as a new note.
    m_lastRowDeleted = true;
    loadList();
}

void WindowDialogNotes::txtEnter(wxCommandEvent& event)
{
    // Outside the HUD the event goes on to its default handling.
    if (!m_hud) {
        event.Skip();
        return;
    }
    // An empty box on the new row stores nothing, so Enter there simply closes the window.
    save();
    Close(false);
}

void vlInstallHudNotesWindow()
{
    // Static, so that the pointer handed to HudServices stays valid after this function returns.
    static HudNotes window;
    HudServices::setNotesWindow(&window);
}
