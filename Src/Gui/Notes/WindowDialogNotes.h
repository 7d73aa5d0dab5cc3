// The notes of one target (a player, a hand, a cash session or a tournament):
// a grid of its notes with an empty new-note row at the end, a text box in
// which one note is edited, and Add, Delete and Save. Every change goes
// through the notes store (Notes). When the dialog goes away after a change
// it reloads the list that opened it and, for a player's notes edited from
// the HUD, has the HUD read them again.
//
// HUD mode (the HUD's note icon): no parent window, on top of the tables,
// translucent where a compositor draws it (opaque without one), a one-line
// box in which Enter saves and closes, Delete without a question, and the
// size kept in "NotesSize" of section "Hud".
//
// GUI thread only; one dialog per target (opening it again raises it).
#pragma once

#include "Database/Connection.h"
#include "Foundation/Array.h"
#include "Gui/Shell/WindowBase.h"

#include <wx/weakref.h>

#include <memory>

class QueryReportCtrl;
class wxBitmapButton;
class wxListEvent;
class wxTextCtrl;

class WindowDialogNotes : public WindowDialog
{
public:
    enum
    {
        ID_TEXT = 6106,
        ID_ADD = 6107,
        ID_DELETE = 6108,
        ID_SAVE = 6109,
        ID_CLOSE = 5100
    };

    // The entry points. Each returns the new modeless dialog; nothing when
    // it was modal (shown and destroyed here) or when a dialog for the same
    // target is open (raised, with the bell). An empty database is the
    // active one.
    static WindowDialogNotes* open(bool modal, const wxString& database, wxWindow* parent, const wxString& game,
                                   const wxString& type, int id, const wxString& idText, QueryReportCtrl* ownerList,
                                   bool refreshAlways, bool hud);
    static WindowDialogNotes* open(bool modal, const wxString& database, wxWindow* parent, int id,
                                   const wxString& game, const wxString& type, QueryReportCtrl* ownerList,
                                   bool refreshAlways, bool hud);
    static WindowDialogNotes* openHand(bool modal, const wxString& database, wxWindow* parent, int siteId,
                                       const wxString& handNumber, const wxString& game, const wxString& type,
                                       QueryReportCtrl* ownerList, bool refreshAlways, bool hud);
    static WindowDialogNotes* openPlayer(bool modal, const wxString& database, wxWindow* parent, int siteId,
                                         const wxString& playerName, QueryReportCtrl* ownerList, bool refreshAlways,
                                         bool hud);

    WindowDialogNotes(const wxString& database, wxWindow* parent, const wxString& game, const wxString& type, int id,
                      const wxString& idText, QueryReportCtrl* ownerList, bool refreshAlways, bool hud);
    ~WindowDialogNotes() override;

    // The descriptions of the type codes ("Holdem Hand", "Player", "Unknown").
    static wxString getTypeDescription(const wxString& type);
    // The dialogs now open, in the order they opened.
    static const Array<WindowDialogNotes*>& getWindows();

    void btnAdd(wxCommandEvent& event);
    void btnDel(wxCommandEvent& event);
    void btnSav(wxCommandEvent& event);
    void lstItemChanged(wxListEvent& event);
    void txtEnter(wxCommandEvent& event);

    // For tests and the HUD's opener.
    QueryReportCtrl* getList() const { return m_list; }
    wxTextCtrl* getText() const { return m_text; }
    const wxString& getDatabase() const { return m_database; }
    const wxString& getType() const { return m_type; }
    int getId() const { return m_id; }
    const wxString& getIdText() const { return m_idText; }
    bool isChanged() const { return m_changed; }
    bool isHud() const { return m_hud; }

private:
    // Title texts and the look-up of a target that came without its text;
    // false with the reason.
    bool getIdDescription(wxString& title, wxString& error);
    SmartPointer<Connection> getConnection(wxString& error);
    // Loads the grid (waiting), appends the new-note row and selects it.
    void loadList();
    void lstLoaded();
    bool isNewRow(int position);
    int newRowPosition();
    // Stores the box's text for the row: added on the new-note row (or when
    // addAsNew), changed otherwise. False after showing the store's error.
    bool saveRow(int position, const wxString& text, bool addAsNew);
    // Saves the box for the selected row and, on success, reloads.
    bool save();
    bool boxHasEdits();
    void showBoxText(int position);
    // The game word the store takes for the type.
    wxString storeGame() const;

    // Takes the keys typed before the dialog has the focus (see the .cpp).
    class EarlyKeys;
    std::unique_ptr<EarlyKeys> m_earlyKeys;

    wxString m_database;
    int m_id;
    wxString m_type;
    wxString m_idText;
    wxString m_game;
    // The opener's list; it may go before the dialog does.
    wxWeakRef<QueryReportCtrl> m_ownerList;
    QueryReportCtrl* m_list = nullptr;
    wxTextCtrl* m_text = nullptr;
    int m_lastRow = 0;
    bool m_ignoreSelect = false;
    bool m_changed = false;
    bool m_refreshAlways;
    bool m_hud;
    // The row id of the new-note row, and whether a load is filling the grid
    // (its selections are the dialog's own).
    int m_newRowId = -1;
    bool m_loading = false;
    // The row whose note was deleted while the box still held edits: a Yes
    // to the change-of-row question then adds them as a new note.
    bool m_lastRowDeleted = false;

    wxDECLARE_EVENT_TABLE();
};

// Registers the notes window that the HUD's note icon opens (HUD mode, at
// the pointer).
void vlInstallHudNotesWindow();
