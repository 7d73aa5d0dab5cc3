// The panel that shows a "display": titles, numbers, images and framed
// groups summarising statistics of one player, laid out on a display surface
// (DisplayCtrl) as a display definition file ("displaydef" XML under
// Data/Queries) describes. The statistics the definition names become one
// generated report per statistics section; a load runs one query per section
// in the background and builds the display from the first row of each.
//
// Owners call setDisplayDefinition once and load whenever the player, its
// parameters or the filter change; a deferred load runs at the next paint.
// GUI thread only (the queries run on the pool).
#pragma once

#include "Query/Filter.h"
#include "Query/Query.h"
#include "Foundation/Array.h"

#include <wx/panel.h>
#include <wx/timer.h>

class DisplayCtrl;
class XPathExpression;
class wxBitmapButton;

class QueryDisplayCtrl : public wxPanel
{
public:
    QueryDisplayCtrl(wxWindow* parent, int id, wxString title);
    ~QueryDisplayCtrl() override;

    bool setDisplayDefinition(wxString name, wxString& error);
    bool load(wxString database, Array<wxString> parameters, Filter& filter, wxString& error, bool immediate = false);
    bool load(Array<wxString> parameters, Filter& filter, wxString& error, bool immediate = false);
    void setEmptyTextError(wxString text);
    void populate(Array<SmartPointer<Query>> queries);
    void parse(XPathExpression& document, wxString path, Array<SmartPointer<Query>> queries);

    DisplayCtrl* getDisplay() { return m_display; }
    wxString getTitle() const { return m_title; }
    // The sections and the generated query names, in query order.
    Array<wxString> getSections() const { return m_sections; }
    Array<wxString> getQueryNames() const { return m_queryNames; }
    bool isLoading() const { return m_pending || m_timerRefresh.IsRunning(); }

    void winPaint(wxPaintEvent& event);
    void winTimerRefresh(wxTimerEvent& event);
    void btnExd(wxCommandEvent& event);

    enum
    {
        ID_TIMER_REFRESH = 6000,
        ID_EXPAND = 6001
    };

private:
    // The query of that name: an object of the control's own, so that two
    // displays of one definition never share a run.
    SmartPointer<Query> fetch(int index, wxString& error);
    void stopPoll();
    void showException(const wxString& reason);

    DisplayCtrl* m_display = nullptr;
    wxBitmapButton* m_btnExpand = nullptr;
    wxTimer m_timerRefresh;
    int m_tick = -1;
    int m_dots = -1;
    wxString m_title;
    Array<wxString> m_sections;
    Array<wxString> m_queryNames;
    // The objects the last run started; the poll reads these.
    Array<SmartPointer<Query>> m_running;
    Array<wxString> m_parameters;
    bool m_pending = false;
    Filter m_filter;
    wxString m_definition;
    bool m_noData = false;
};
