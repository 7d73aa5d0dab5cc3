// The "General" sub tab of the cash and tournament windows: the selected
// player's name, site, icon, notes and aliases, with a session (or
// tournament) summary and the player's statistics under the window's filter.
// The cash tab also keeps the buddy mark and explains why its two reports
// may disagree under a filter; the tournament tab warns once per run when
// tournament hands lack their tournament summaries.
#pragma once

#include "Query/Filter.h"
#include "Query/Query.h"
#include "Foundation/Signal.h"
#include "Gui/Stats/WindowStats.h"

#include <wx/timer.h>

class QueryReportCtrl;
class wxBitmapComboBox;
class wxCheckBox;
class wxHyperlinkCtrl;
class wxHyperlinkEvent;
class wxPanel;
class wxSizer;
class wxTextCtrl;

class HOTabGeneral : public WindowStatsSubTab
{
public:
    enum
    {
        ID_NOTES = 6044,
        ID_ALIASES = 6045,
        ID_NOT_MATCH = 6046,
        ID_BUDDY = 6047
    };

    static const wxString& explanationText();
    static const wxString& missingSummariesText();
    // The once-per-run flag of the missing-summaries notice (tests set it).
    static void setSummaryNoticeDue(bool due);
    static bool summaryNoticeDue();

    void init() override;
    void load(Array<wxString> players, Filter& filter) override;
    void reset() override;
    void playerInfo(int playerId, wxString name, wxString site) override;

    void hlNotes(wxHyperlinkEvent& event);
    void hlAliases(wxHyperlinkEvent& event);
    void hlNotMatch(wxHyperlinkEvent& event);
    void chkBuddy(wxCommandEvent& event);
    void cmbIcon(wxCommandEvent& event);
    void lstSummaryLoaded(QueryReportCtrl* control);

    QueryReportCtrl* getSummary() { return m_summary; }
    QueryReportCtrl* getStatistics() { return m_statistics; }
    QueryReportCtrl* getNotes() { return m_notes; }
    QueryReportCtrl* getAliases() { return m_aliases; }
    wxBitmapComboBox* getIconChooser() { return m_icon; }
    wxHyperlinkCtrl* getExplanationLink() { return m_notMatch; }
    wxCheckBox* getBuddyBox() { return m_buddy; }
    wxTextCtrl* getNameField() { return m_name; }
    wxTextCtrl* getSiteField() { return m_site; }
    // True while the missing-summaries check runs in the background.
    bool isCheckingSummaries() const { return !m_check.isNull(); }

protected:
    HOTabGeneral(wxWindow* parent, wxString game, bool tournament);

private:
    wxString iconColumn() const;
    void onCheckTimer(wxTimerEvent& event);
    // The name and site fields and the icon chooser as wide as what they
    // show, and the details laid out again.
    void fitDetails();

    QueryReportCtrl* m_summary = nullptr;
    QueryReportCtrl* m_statistics = nullptr;
    QueryReportCtrl* m_notes = nullptr;
    QueryReportCtrl* m_aliases = nullptr;
    wxHyperlinkCtrl* m_notesLink = nullptr;
    wxHyperlinkCtrl* m_aliasesLink = nullptr;
    wxHyperlinkCtrl* m_notMatch = nullptr;
    wxSizer* m_notMatchSizer = nullptr;
    wxTextCtrl* m_name = nullptr;
    wxTextCtrl* m_site = nullptr;
    wxCheckBox* m_buddy = nullptr;
    wxBitmapComboBox* m_icon = nullptr;
    wxPanel* m_details = nullptr;
    Array<wxString> m_players;
    Filter m_filter;
    wxString m_game;
    bool m_tournament;
    SlotContainer m_slots;
    // The missing-summaries check: a query of its own run in the background,
    // polled on the GUI thread.
    SmartPointer<Query> m_check;
    wxTimer m_checkTimer;
};

class HOCashTabGeneral : public HOTabGeneral
{
public:
    HOCashTabGeneral(wxWindow* parent, wxString game);
};

class HOTourneyTabGeneral : public HOTabGeneral
{
public:
    HOTourneyTabGeneral(wxWindow* parent, wxString game);
};
