// One game's page of the limit adjust dialog: a player chooser, the chosen
// player's cash sessions, and the limit they move to, picked from the
// existing limits or composed from currency, structure, blinds, modifier,
// seats, ante and (Omaha) Hi/Lo. The preview holds the name that "Change
// Limit" applies and may be edited by hand.
//
// The page's database need not be the active one: its existing limits, the
// name's lookup and a new limit's id then come from that database itself,
// and the active database's lookup cache stays as it was. GUI thread; the
// change runs behind an application-modal progress window with a cancel
// button.
#pragma once

#include "Foundation/Signal.h"

#include <wx/panel.h>

class PlayerListCtrl;
class QueryReportCtrl;
class wxCheckBox;
class wxComboBox;
class wxTextCtrl;

class WindowDialogLimitAdjustPanel : public wxPanel
{
public:
    enum
    {
        ID_CHANGE = 5999,
        ID_EXISTING = 6000,
        ID_CURRENCY = 6001,
        ID_STRUCTURE = 6002,
        ID_BLINDS = 6003,
        ID_SEATS = 6004,
        ID_MODS = 6005,
        ID_ANTE = 6006,
        ID_HILO = 6007
    };

    WindowDialogLimitAdjustPanel(wxWindow* parent, const wxString& game, const wxString& database);
    ~WindowDialogLimitAdjustPanel() override;

    void addLimits();
    void updateBlinds();
    void updateLimit();

    void changeExisting(wxCommandEvent& event);
    void changeCurrency(wxCommandEvent& event);
    void changeStructure(wxCommandEvent& event);
    void changeBlinds(wxCommandEvent& event);
    void changeSeats(wxCommandEvent& event);
    void changeMods(wxCommandEvent& event);
    void changeCheckbox(wxCommandEvent& event);
    void btnChange(wxCommandEvent& event);
    void plyChangeSess(PlayerListCtrl* list);

    // The controls, for the window tests.
    PlayerListCtrl* getPlayers() const { return m_players; }
    QueryReportCtrl* getSessions() const { return m_sessions; }
    wxComboBox* getExisting() const { return m_existing; }
    wxComboBox* getCurrency() const { return m_currency; }
    wxComboBox* getStructure() const { return m_structure; }
    wxComboBox* getBlinds() const { return m_blinds; }
    wxComboBox* getSeats() const { return m_seats; }
    wxComboBox* getMods() const { return m_mods; }
    wxCheckBox* getAnte() const { return m_ante; }
    wxCheckBox* getHiLo() const { return m_hiLo; }
    wxTextCtrl* getPreview() const { return m_preview; }

private:
    // Whether the page's database is the active one (whose limits the
    // lookup cache holds).
    bool isActive() const;
    void clearExisting();
    int box(const wxString& message, const wxString& caption, int style, bool optOut = false);

    wxString m_database;
    wxString m_game;
    PlayerListCtrl* m_players = nullptr;
    QueryReportCtrl* m_sessions = nullptr;
    wxComboBox* m_existing = nullptr;
    wxComboBox* m_currency = nullptr;
    wxComboBox* m_structure = nullptr;
    wxComboBox* m_blinds = nullptr;
    wxComboBox* m_seats = nullptr;
    wxComboBox* m_mods = nullptr;
    wxCheckBox* m_ante = nullptr;
    wxCheckBox* m_hiLo = nullptr;
    wxTextCtrl* m_preview = nullptr;
    bool m_noLimit = false;
    SlotContainer m_slots;

    wxDECLARE_EVENT_TABLE();
};
