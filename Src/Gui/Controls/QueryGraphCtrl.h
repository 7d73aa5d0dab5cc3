// The panel that shows a named query as a line graph: one series per graph
// data point of the query, one point per result row, and an info box from
// the query's sub-query. Owners call setQuery once and load whenever the
// player, the filter or the database changes; they reach the graph itself
// through getGraph to set its appearance.
//
// A load waits for the control's next paint, then runs the query in the
// background and polls it every 200 ms on the GUI thread (grey "Loading"
// dots); once the rows are there a joinable thread of the control's own
// (QueryGraphCtrl::Populate) fills the graph through its locked setters
// (grey "Populating" dots), and the poll that finds it done removes it.
//
// The control binds query objects of its own: a query serves one run at a
// time, and two controls may show the same query.
#pragma once

#include "Query/Filter.h"
#include "Query/Query.h"
#include "Foundation/Array.h"

#include <wx/panel.h>
#include <wx/thread.h>
#include <wx/timer.h>

#include <atomic>
#include <functional>

class GraphCtrl;
class wxBitmapButton;

class QueryGraphCtrl : public wxPanel
{
public:
    class Populate : public wxThread
    {
    public:
        Populate(SmartPointer<Query> query, QueryGraphCtrl* control);

        bool TestDestroy() override;
        void requestStop() { m_stop = true; }
        bool isDone() const { return m_done; }

    protected:
        ExitCode Entry() override;

    private:
        SmartPointer<Query> m_query;
        QueryGraphCtrl* m_control;
        std::atomic<bool> m_stop{false};
        std::atomic<bool> m_done{false};
    };

    QueryGraphCtrl(wxWindow* parent, int id, wxString title);
    ~QueryGraphCtrl() override;

    bool setQuery(wxString queryName, wxString& err);
    bool load(Array<wxString> values, Filter& filter, wxString& err, bool now = false);
    GraphCtrl* getGraph() { return m_graph; }
    // The graph's empty text in red.
    void setEmptyTextError(wxString text);
    // Fills the graph from an executed query; runs on the fill thread.
    void populate(SmartPointer<Query> query, wxThread* thread);

    wxString getTitle() const { return m_title; }
    wxString getQueryName() const { return m_queryName; }
    // True while a load waits, runs or fills.
    bool isLoading() const { return m_pending || m_timerRefresh.IsRunning(); }

    void onPaint(wxPaintEvent& event);
    void onTimerRefresh(wxTimerEvent& event);
    void btnExd(wxCommandEvent& event);

    // Tests: called on the fill thread before each row with its index; what
    // it throws is an exception of the fill. Also counts the query runs the
    // control starts, and can make the fill thread fail to start.
    static void setFillHookForTests(std::function<void(int row)> hook);
    static int runsStartedForTests();
    static void failThreadStartForTests(bool fail);

    enum
    {
        ID_TIMER_REFRESH = 6000,
        ID_EXPAND = 6004
    };

private:
    // Stops the poll of a load in progress: the timer, the fill thread and
    // the progress text.
    void stopPoll();
    // Sets the worker's stop flag, waits for it and deletes it.
    void stopWorker();
    void startRun();
    bool startWorker();
    void animate(const wxString& word);
    void showException(const wxString& reason);

    GraphCtrl* m_graph = nullptr;
    wxBitmapButton* m_btnExpand = nullptr;
    wxTimer m_timerRefresh;
    wxString m_title;
    wxString m_queryName;
    SmartPointer<Query> m_query;
    Array<wxString> m_values;
    Filter m_filter;
    bool m_pending = false;
    int m_tick = -1;
    int m_phase = -1;
    Populate* m_worker = nullptr;
    wxMutex m_mutex{wxMUTEX_RECURSIVE};
};
