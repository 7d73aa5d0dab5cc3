// The "Reports" sub tab: the player's report builder. The player picks a
// section of the game and table kind, picks or starts a report of it,
// composes its statistics from the picker, edits its filters, sorting and
// advanced options in dialogs, saves, copies (Save under a new name),
// removes, imports and exports reports, and runs the report in a grid for
// the selected player or for all players. The tab edits a copy of one
// report and writes it to the statistics engine only on Save.
#pragma once

#include "Query/Filter.h"
#include "Foundation/Array.h"
#include "Foundation/Signal.h"
#include "Gui/Stats/WindowStats.h"
#include "Statistics/StatManager.h"

#include <functional>

class CtrlListStats;
class QueryReportCtrl;
class ReportCtrl;
class wxComboBox;
class wxHyperlinkEvent;
class wxListEvent;
class wxStaticBoxSizer;
class wxTextCtrl;

class WindowStatsTabReports : public WindowStatsSubTab
{
public:
    enum
    {
        ID_HIDE_CONFIG = 7355,
        ID_RUN = 7356,
        ID_REPORT = 7357,
        ID_SECTION = 7358,
        ID_USE_COL = 7359,
        ID_AVL_COL = 7360,
        ID_MOVE_UP = 7361,
        ID_MOVE_DN = 7362,
        ID_FILTERS = 7363,
        ID_SORTING = 7364,
        ID_ADVANCED = 7365,
        ID_NEW = 7366,
        ID_SAVE = 7367,
        ID_REMOVE = 7368,
        ID_IMPORT = 7369,
        ID_EXPORT = 7370,
        ID_RESULTS = 7371
    };

    // game: "Holdem" or "Omaha"; type: "Cash" or "Tournament".
    WindowStatsTabReports(wxWindow* parent, wxString game, wxString type);
    ~WindowStatsTabReports() override;

    void init() override {}
    void load(Array<wxString> players, Filter& filter) override;
    void reset() override;
    void playerInfo(int playerId, wxString name, wxString site) override;

    void load();
    void loadReport(wxString section, wxString report);
    void refreshRpts();
    // Asks to save a changed copy; false when the user cancelled (or the
    // save failed).
    bool checkSave();
    void filterInfo(Filter* filter, wxString prefix);

    void btnHideConfig(wxCommandEvent& event);
    void btnRunReport(wxCommandEvent& event);
    void cmbReport(wxCommandEvent& event);
    void cmbSection(wxCommandEvent& event);
    void lstUseColActivate(wxListEvent& event);
    void stsAvlColSelected(CtrlListStats* picker, wxString section, wxString stat);
    void btnMoveUp(wxCommandEvent& event);
    void btnMoveDn(wxCommandEvent& event);
    void hlFilters(wxHyperlinkEvent& event);
    void hlSorting(wxHyperlinkEvent& event);
    void hlAdvanced(wxHyperlinkEvent& event);
    void btnNew(wxCommandEvent& event);
    void btnSave(wxCommandEvent& event);
    void btnRemove(wxCommandEvent& event);
    void btnImp(wxCommandEvent& event);
    void btnExp(wxCommandEvent& event);
    void lstReportActivate(wxListEvent& event);
    void btnPlay(QueryReportCtrl* grid);

    // The file name an export offers: the report's name with every character
    // the file system forbids replaced by "_", and ".vl3rpt".
    static wxString exportFileName(const wxString& report);

    // Tests: shows the builder's dialogs in place of ShowModal; the function
    // gets the built dialog and returns its result.
    static void setDialogHookForTests(std::function<int(wxDialog&)> hook);
    // Runs a built dialog modally (or through the test hook).
    static int showDialog(wxDialog& dialog);

    // The editing copy, for the dialogs and tests.
    Array<wxString> getReportStats();
    wxString& section() { return m_section; }
    wxString& report() { return m_report; }
    wxString& game() { return m_game; }
    Array<wxString>& filters() { return m_filters; }
    Array<StatManager::st_orderby>& orderBy() { return m_orderBy; }
    Array<StatManager::st_override>& overrides() { return m_overrides; }
    bool& activePlayer() { return m_activePlayer; }
    bool& summary() { return m_summary; }
    wxString& filterSimple() { return m_filterSimple; }
    bool& changed() { return m_changed; }

    CtrlListStats* getPicker() { return m_stsAvlCol; }
    ReportCtrl* getStatList() { return m_lstUseCol; }
    wxComboBox* getSectionChooser() { return m_cmbSection; }
    wxComboBox* getReportChooser() { return m_cmbReport; }
    wxTextCtrl* getNameField() { return m_txtName; }
    QueryReportCtrl* getResults() { return m_lstReport; }

private:
    void setStats(const Array<wxString>& stats, int selected);
    int selectedStat();
    void moveStat(int by);
    bool confirm(const wxString& message, const wxString& caption, int style, int& answer);
    void save();

    CtrlListStats* m_stsAvlCol = nullptr;
    ReportCtrl* m_lstUseCol = nullptr;
    wxComboBox* m_cmbSection = nullptr;
    wxComboBox* m_cmbReport = nullptr;
    wxTextCtrl* m_txtName = nullptr;
    QueryReportCtrl* m_lstReport = nullptr;
    bool m_changed = false;
    // Rows were on show when the tab was reset: the next load runs the
    // report again.
    bool m_rerun = false;
    wxString m_section;
    wxString m_report;
    wxString m_game;
    wxString m_type;
    Array<wxString> m_filters;
    Array<StatManager::st_orderby> m_orderBy;
    Array<StatManager::st_override> m_overrides;
    bool m_activePlayer = false;
    bool m_summary = false;
    wxString m_filterSimple;
    wxStaticBoxSizer* m_szConfig = nullptr;
    Array<wxString> m_players;
    Filter m_filter;
    SlotContainer m_slots;
};
