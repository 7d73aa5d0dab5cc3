// "Purge - Database: <name>": removes stored play from one configured
// database for good. One panel per game ("Holdem", "Omaha"), each with three
// pages: Sessions (a player's cash sessions, and the players left without
// hands), Tournaments (chosen from every tournament) and Advanced (every
// session or tournament matching a date range, sites, limits, buy-ins,
// table types and tournament filter options, optionally keeping everything
// an observed player took part in).
//
// What is selected and how each id is purged is PurgeSelection's; the
// deletions are the database layer's, which refuses them while hands are
// imported into the database. The lists of limits and table types are read
// from the database being purged, not from the active database, whose ids
// may differ. GUI thread only; the purges run behind an application-modal
// progress window whose abort button stops between two ids.
#pragma once

#include "Foundation/Array.h"
#include "Foundation/Signal.h"
#include "Gui/Filters/TourneyFilterGroup.h"
#include "Gui/Shell/WindowBase.h"

#include <wx/panel.h>

#include <functional>

class Connection;
class CtrlDatePicker;
class PlayerListCtrl;
class QueryReportCtrl;
class wxCheckBox;
class wxCheckListBox;
class wxFlatNotebook;
class wxHyperlinkCtrl;
class wxHyperlinkEvent;
class wxSizer;
class wxStaticBitmap;
class wxStaticText;

class WindowDialogPurgePanel : public wxPanel
{
public:
    enum
    {
        ID_PURGE = 6322,
        ID_PURGE_PLAYERS = 6323,
        ID_PURGE_TNY = 6324,
        ID_HIDE_TNY = 6325,
        ID_ADV_PURGE = 6326,
        ID_ADV_TNY_PURGE = 6327,
        ID_ADV_OBS = 6328,
        ID_ADV_TNY_OBS = 6329
    };

    WindowDialogPurgePanel(wxWindow* parent, const wxString& game, const wxString& database);
    ~WindowDialogPurgePanel() override;

    void initSessions(wxPanel* page);
    void initTournaments(wxPanel* page);
    void initAdvanced(wxPanel* page);

    void btnPurge(wxCommandEvent& event);
    void btnPurgePlayers(wxCommandEvent& event);
    void btnPurgeTny(wxCommandEvent& event);
    void btnHideTny(wxCommandEvent& event);
    void btnAdvPurge(wxCommandEvent& event);
    void btnAdvTnyPurge(wxCommandEvent& event);
    void hlAdvObs(wxHyperlinkEvent& event);
    void hlAdvTnyObs(wxHyperlinkEvent& event);
    void plyChangeSess(PlayerListCtrl* list);
    void lstTnyChange(int row);
    void handleObs();
    void handleTnyObs();

    // The controls, for the window tests.
    wxFlatNotebook* getPages() const { return m_pages; }
    wxFlatNotebook* getAdvPages() const { return m_advPages; }
    PlayerListCtrl* getPlayers() const { return m_players; }
    QueryReportCtrl* getSessions() const { return m_sessions; }
    QueryReportCtrl* getTournaments() const { return m_tournaments; }
    QueryReportCtrl* getTnyResults() const { return m_tnyResults; }
    QueryReportCtrl* getTnyHands() const { return m_tnyHands; }
    wxSizer* getTnyInfoSizer() const { return m_tnyInfoSizer; }
    CtrlDatePicker* getAdvDate() const { return m_advDate; }
    wxCheckListBox* getAdvSites() const { return m_advSites; }
    wxCheckListBox* getAdvLimits() const { return m_advLimits; }
    wxCheckBox* getAdvObserved() const { return m_advObserved; }
    wxStaticText* getAdvObsName() const { return m_advObsName; }
    int getAdvObsId() const { return m_advObsId; }
    CtrlDatePicker* getAdvTnyDate() const { return m_advTnyDate; }
    wxCheckListBox* getAdvTnySites() const { return m_advTnySites; }
    wxCheckListBox* getAdvTnyBuyins() const { return m_advTnyBuyins; }
    wxCheckListBox* getAdvTnyTypes() const { return m_advTnyTypes; }
    wxCheckBox* getAdvTnyObserved() const { return m_advTnyObserved; }
    wxStaticText* getAdvTnyObsName() const { return m_advTnyObsName; }
    int getAdvTnyObsId() const { return m_advTnyObsId; }
    TourneyFilterGroup& getFilterGroup() { return m_filterGroup; }
    // The ids behind the entries of a check list, in list order.
    const Array<int>& getIds(wxCheckListBox* list) const;

private:
    // The ticked entries' ids of one of the id lists.
    Array<int> tickedIds(wxCheckListBox* list) const;
    // A connection to the panel's database; "Unable to Purge" with the reason
    // when none is had.
    SmartPointer<Connection> purgeConnection(bool share);
    // Purges the ids with the progress window; the outcome's errors are shown
    // as "Errors During Purge" here. True when no error occurred.
    bool runPurge(SmartPointer<Connection> connection, bool sessions, const Array<int>& ids, const wxString& title);
    // The Advanced page's purge of the statement's matches (cash sessions
    // after confirmSessions); false when the connection or the statement
    // failed (and it was said) or the user said No. The statement is made on
    // the purge's connection (the cash one may read the database first).
    typedef std::function<bool(SmartPointer<Connection> connection, wxString& sql, wxString& error)> Statement;
    bool purgeMatches(bool sessions, const Statement& statement, bool observedOnly, int observed,
                      const wxString& title);
    // The Sessions and Tournaments pages' purge of the grid's highlighted
    // rows, after the confirmation; true when it ended without an error.
    bool purgeHighlighted(bool sessions, QueryReportCtrl* grid, const wxString& title);
    // "Confirm Purge", led by notice when it is not empty; true for Yes.
    bool confirm(bool sessions, const wxString& notice = wxString());
    // The confirmation of a purge of the sessions, which first says how many
    // sessions and hands go when that is more than the chosen ones; a failing
    // count is shown as "Unable to Purge" and answers No.
    bool confirmSessions(SmartPointer<Connection> connection, const Array<int>& ids);
    // "Purge Complete", with the housekeeping it recommends run on Yes.
    void showComplete();
    // The main window reads the statistics cache's status again.
    static void refreshCacheStatus();
    void showObserved(int playerId, wxStaticBitmap* icon, wxStaticText* name);
    wxSizer* observedRow(wxWindow* page, int linkId, int buttonId, const wxString& button, wxCheckBox*& check,
                         wxStaticBitmap*& icon, wxStaticText*& name, wxHyperlinkCtrl*& link);
    void reloadPlayers();

    wxString m_database;
    wxFlatNotebook* m_pages = nullptr;
    PlayerListCtrl* m_players = nullptr;
    QueryReportCtrl* m_sessions = nullptr;
    QueryReportCtrl* m_tournaments = nullptr;
    QueryReportCtrl* m_tnyResults = nullptr;
    QueryReportCtrl* m_tnyHands = nullptr;
    wxSizer* m_tnySizer = nullptr;
    wxSizer* m_tnyInfoSizer = nullptr;
    TourneyFilterGroup m_filterGroup;
    wxFlatNotebook* m_advPages = nullptr;

    CtrlDatePicker* m_advDate = nullptr;
    wxCheckListBox* m_advSites = nullptr;
    wxCheckListBox* m_advLimits = nullptr;
    wxCheckBox* m_advObserved = nullptr;
    wxStaticBitmap* m_advObsIcon = nullptr;
    wxStaticText* m_advObsName = nullptr;
    wxHyperlinkCtrl* m_advObsLink = nullptr;
    int m_advObsId = -1;

    CtrlDatePicker* m_advTnyDate = nullptr;
    wxCheckListBox* m_advTnySites = nullptr;
    wxCheckListBox* m_advTnyBuyins = nullptr;
    wxCheckListBox* m_advTnyTypes = nullptr;
    wxCheckBox* m_advTnyObserved = nullptr;
    wxStaticBitmap* m_advTnyObsIcon = nullptr;
    wxStaticText* m_advTnyObsName = nullptr;
    wxHyperlinkCtrl* m_advTnyObsLink = nullptr;
    int m_advTnyObsId = -1;

    SlotContainer m_slots;
    wxString m_game;

    // The ids behind the sites, limits and table types lists.
    Array<int> m_siteIds;
    Array<int> m_limitIds;
    Array<int> m_tableTypeIds;

    wxDECLARE_EVENT_TABLE();
};

class WindowDialogPurge : public WindowDialog
{
public:
    // Builds the dialog for the configured database, shows it modally and
    // destroys it once the user has closed it.
    static void open(wxWindow* parent, const wxString& database);

    WindowDialogPurge(wxWindow* parent, const wxString& database);
    ~WindowDialogPurge() override;

    void btnClose(wxCommandEvent& event);

    wxFlatNotebook* getGames() const { return m_games; }
    WindowDialogPurgePanel* getHoldem() const { return m_holdem; }
    WindowDialogPurgePanel* getOmaha() const { return m_omaha; }

private:
    wxFlatNotebook* m_games = nullptr;
    WindowDialogPurgePanel* m_holdem = nullptr;
    WindowDialogPurgePanel* m_omaha = nullptr;

    wxDECLARE_EVENT_TABLE();
};
