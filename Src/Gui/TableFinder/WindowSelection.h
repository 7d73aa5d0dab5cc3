#pragma once

// The main window's "Seatwise" tab: asks the table-finding service which
// cash tables run on the chosen sites and limits, lists them scored with the
// player's own statistics, and shows the seated players of the selected
// table. The search runs on a worker thread (Worker); the records and the
// counters it shares with the tab are guarded by m_mutex.

#include "Foundation/Array.h"
#include "Foundation/Signal.h"
#include "Gui/Shell/WindowBase.h"
#include "TableFinder/SelectionTables.h"

#include <wx/datetime.h>
#include <wx/thread.h>
#include <wx/timer.h>

#include <memory>
#include <mutex>

class QueryReportCtrl;
class ReportCtrl;
class wxBoxSizer;
class wxButton;
class wxCheckBox;
class wxCheckListBox;
class wxComboBox;
class wxListEvent;
class wxSizer;
class wxStaticBitmap;
class wxTextCtrl;

class WindowSelection : public WindowBase
{
public:
    using table_info = SelectionTableInfo;
    struct limit_info
    {
        float amount = 0;
        wxString name;
        wxString type; // "LIM", "NL" or "PL"
        bool use = false;
    };
    struct buddy_info
    {
        wxString name;
        int siteId = 0;
        int tables = 0;
    };
    class Worker;

    explicit WindowSelection(wxWindow* parent);
    ~WindowSelection() override;

    void init() override;
    void start() override;
    void databaseChange() override {}
    bool canClose(wxString& message, wxString& caption) override;
    static void cleanupLibraries() {}

    void loadSites();
    void getLimits();
    void loadLimits();
    void saveLimits();
    void configReports();
    void saveSettings();
    static wxString getTableDetailRpt(int game);

    // Reports a failed search and resets the tab; from any thread.
    void errorMsg(const wxString& text);

    // Handlers.
    void btnSearch(wxCommandEvent& event);
    void tmrTime(wxTimerEvent& event);
    void lstTblLoaded(QueryReportCtrl* control);
    void cmbGames(wxCommandEvent& event);
    void cmbLimit(wxCommandEvent& event);
    void cmbFormats(wxCommandEvent& event);
    void chkHideWithout(wxCommandEvent& event);
    void btnBuddies(wxCommandEvent& event);
    // Opens the configuration dialog; what it saves applies from the next
    // search, re-population, selection or launch.
    void btnConfig(wxCommandEvent& event);
    void lstTableChanged(wxListEvent& event);
    void lstBuddyChanged(wxListEvent& event);
    void siteHidden(int siteId);
    void lstTblConfigChange(QueryReportCtrl* control);
    void buddy(wxString name, int siteId, bool isBuddy);
    void lstTableRClick(wxListEvent& event);
    void lstTblRClick(wxListEvent& event);
    void lstTblActivate(wxListEvent& event);
    void mnuTblView(wxCommandEvent& event);
    void mnuTblBuddy(wxCommandEvent& event);
    void btnLaunch(wxCommandEvent& event);
    // The site id (column 1 of the active table) and the player of the
    // detail's active row; false when either list has no active row.
    bool activePlayer(wxString& player, int& siteId);
    // Asks which launch entry to start; the tests replace it. -1: cancelled.
    std::function<int(const Array<wxString>& names)> chooseLaunchEntry;

    // A copy of the record of that row id (under m_mutex); false when there
    // is none.
    bool tableRecord(int id, table_info& record);
    // Whether a worker is running (GUI thread).
    bool searching();
    // Runs a status text or another piece of window work on the GUI thread
    // while the tab lives; from any thread.
    void onGui(std::function<void(WindowSelection&)> work);

    // Controls (children of the tab).
    wxComboBox* m_cmbGames = nullptr;
    wxCheckListBox* m_lstSites = nullptr;
    wxCheckListBox* m_lstLimits = nullptr;
    wxComboBox* m_cmbFormats = nullptr;
    wxComboBox* m_cmbLimit = nullptr;
    wxCheckBox* m_chkHideWithout = nullptr;
    ReportCtrl* m_lstTable = nullptr;
    QueryReportCtrl* m_lstTbl = nullptr;
    wxButton* m_btnLaunch = nullptr;
    wxButton* m_btnSearch = nullptr;
    wxTextCtrl* m_txtName = nullptr;
    wxTextCtrl* m_txtLastUpdated = nullptr;
    wxTextCtrl* m_txtStatus = nullptr;
    wxTextCtrl* m_txtSinceSearch = nullptr;
    wxTextCtrl* m_txtTables = nullptr;
    wxTextCtrl* m_txtPlayers = nullptr;
    wxTextCtrl* m_txtWithStats = nullptr;
    ReportCtrl* m_lstBuddy = nullptr;
    wxSizer* m_sizerBuddies = nullptr;
    wxSizer* m_sizerLists = nullptr;
    wxStaticBitmap* m_logo = nullptr;
    bool m_buddiesShown = true;
    Slot m_buddySlot;
    wxTimer m_timer;
    wxDateTime m_lastSearch;
    wxDateTime m_lastUpdated;
    bool m_refresh = false;
    Array<int> m_siteIds;
    Array<int> m_siteServiceIds;
    Array<int> m_siteServiceCodes;
    Array<wxString> m_siteNames;
    SlotContainer m_slots;
    Array<limit_info> m_limits;
    Array<table_info> m_tables;
    int m_playerCount = 0;
    int m_withStatsCount = 0;
    int m_tableCount = 0;
    int m_clockOffset = 0;
    Worker* m_worker = nullptr;
    // Re-entrant: the worker takes it again inside its own steps.
    std::recursive_mutex m_mutex;

private:
    // Asks a running worker to stop, waits for it and deletes it.
    void endWorker();
    void startWorker(bool repopulate, int buddySite, const wxString& buddyName, const selection::search_request& r);
    void resetAfterError();

    // Null once the tab is gone: GUI tasks queued by the worker check it.
    std::shared_ptr<WindowSelection*> m_self;
};
