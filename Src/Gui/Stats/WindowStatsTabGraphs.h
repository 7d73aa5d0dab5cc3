// The "Graphs" sub tab of the cash and tournament statistics windows: the
// chosen player's results as line graphs (running winnings over hands,
// dates, months, sessions or tournaments, with all-in EV, showdown lines,
// extra statistics and an information box), and the dialog that edits the
// extra and information statistics. No choice of the tab is stored: every
// tab starts from the defaults.
#pragma once

#include "Query/Filter.h"
#include "Foundation/Array.h"
#include "Foundation/Signal.h"
#include "Gui/Shell/WindowBase.h"
#include "Gui/Stats/WindowStats.h"

#include <functional>

class CtrlListStats;
class QueryCtrlBase;
class QueryGraphCtrlNew;
class ReportCtrl;
class wxBoxSizer;
class wxCheckBox;
class wxComboBox;
class wxHyperlinkCtrl;
class wxHyperlinkEvent;
class wxListEvent;
class wxTextCtrl;

// Edits an ordered list of statistics of one section: the graph's extra
// statistics (each with a moving-average window and a sum flag) or the
// information box's statistics (with the tab's defaults).
class WindowDialogStatConfig : public WindowDialog
{
public:
    enum which_e
    {
        which_graph = 1,
        which_info = 2
    };
    // The graph list holds at most this many statistics: the graph averages
    // only its first six series.
    static constexpr int kMaxGraphStats = 6;

    WindowDialogStatConfig(wxWindow* parent, wxString section, which_e which, Array<wxString> stats,
                           Array<wxString> defaults, Array<wxString> ma, Array<bool> sum);
    ~WindowDialogStatConfig() override;

    // The texts of a column, one per row, in the order shown.
    Array<wxString> getStats(int column);

    void btnDefaults(wxCommandEvent& event);
    void lstItemActivate(wxListEvent& event);
    void chkSum(wxCommandEvent& event);
    void chkMA(wxCommandEvent& event);
    void charEntry(wxCommandEvent& event);
    void lstChange(int row);
    void statSelected(CtrlListStats* chooser, wxString section, wxString stat);

    ReportCtrl* getList() { return m_list; }
    CtrlListStats* getChooser() { return m_chooser; }
    wxCheckBox* getMA() { return m_chkMA; }
    wxTextCtrl* getMAText() { return m_txtMA; }
    wxCheckBox* getSum() { return m_chkSum; }
    wxWindow* getDefaultsButton() { return m_btnDefaults; }

private:
    void setRow(int id, const wxString& stat, const wxString& ma, bool sum);

    which_e m_which;
    ReportCtrl* m_list = nullptr;
    CtrlListStats* m_chooser = nullptr;
    wxCheckBox* m_chkMA = nullptr;
    wxTextCtrl* m_txtMA = nullptr;
    wxCheckBox* m_chkSum = nullptr;
    wxWindow* m_btnDefaults = nullptr;
    Array<wxString> m_defaults;
    SlotContainer m_slots;
    wxEvtHandler* m_textHandler = nullptr;
};

class WindowStatsTabGraphs : public WindowStatsSubTab
{
public:
    WindowStatsTabGraphs(wxWindow* parent, wxString game, bool tourney);

    void init() override;
    void load(Array<wxString> players, Filter& filter) override;
    void reset() override;
    void playerInfo(int id, wxString name, wxString site) override;
    virtual void filterChange() {}

    void cmbChanged(wxCommandEvent& event);
    void chkChanged(wxCommandEvent& event);
    void hlCfgStats(wxHyperlinkEvent& event);
    void hlCfgInfo(wxHyperlinkEvent& event);
    void btnExpand(QueryCtrlBase* control);
    void btnHide(QueryCtrlBase* control);

    // The title with every "<*...*>" tag removed.
    static wxString stripMarkup(wxString title);

    // Tests: runs instead of ShowModal for the dialogs the links open.
    static void setDialogHookForTests(std::function<int(WindowDialogStatConfig&)> hook);

    QueryGraphCtrlNew* getGraph() { return m_queryGraph; }
    wxComboBox* getXAxis() { return m_cmbXAxis; }
    wxComboBox* getWinnings() { return m_cmbWinnings; }
    wxCheckBox* getPlayerName() { return m_chkPlayerName; }
    wxCheckBox* getAllInEV() { return m_chkAllInEV; }
    wxCheckBox* getShowdown() { return m_chkShowdown; }
    wxCheckBox* getGraphStatsBox() { return m_chkGraphStats; }
    wxCheckBox* getInfoBox() { return m_chkInfoBox; }
    bool isConfigHidden() const { return m_configHidden; }
    Array<wxString> getGraphStats() const { return m_graphStats; }
    Array<wxString> getGraphStatMA() const { return m_graphStatMA; }
    Array<bool> getGraphStatSum() const { return m_graphStatSum; }
    Array<wxString> getInfoStats() const { return m_infoStats; }
    // The section the links' dialogs offer.
    wxString configSection() const;

private:
    int showDialog(WindowDialogStatConfig& dialog);

    wxBoxSizer* m_configSizer = nullptr;
    bool m_configHidden = false;
    wxComboBox* m_cmbXAxis = nullptr;
    wxComboBox* m_cmbWinnings = nullptr;
    wxCheckBox* m_chkPlayerName = nullptr;
    wxCheckBox* m_chkAllInEV = nullptr;
    wxCheckBox* m_chkShowdown = nullptr;
    wxCheckBox* m_chkGraphStats = nullptr;
    wxCheckBox* m_chkInfoBox = nullptr;
    wxHyperlinkCtrl* m_hlCfgStats = nullptr;
    wxHyperlinkCtrl* m_hlCfgInfo = nullptr;
    QueryGraphCtrlNew* m_queryGraph = nullptr;
    wxString m_game;
    bool m_tourney = false;
    wxString m_playerName;
    wxString m_siteName;
    Array<wxString> m_players;
    Filter m_filter;
    Array<wxString> m_graphStats;
    Array<wxString> m_infoStats;
    Array<wxString> m_infoDefaults;
    Array<wxString> m_graphStatMA;
    Array<bool> m_graphStatSum;
    SlotContainer m_slots;
};
