// The panel under the statistics views' query-fed display controls: one main
// display control with a column of small option buttons to its right, a list
// of named queries and their load cycle. A background load waits for the
// panel's first paint, runs the queries on the pool, polls them every 200 ms
// on the GUI thread (grey "Loading" dots), then fills the display on a pooled
// worker (QueryCtrlBase::Populate, grey "Populating" dots) that a new load,
// setQueries, clear or the destructor cancels and waits for. Progress and
// errors show as the display's empty text. A query run or populate that ends
// also asks the GUI thread for a poll at once, so the load goes on without
// waiting for the next tick.
//
// Subclasses draw: they give the main control, clear and fill it, and make
// populate, setEmptyText, getEmptyText and resetControl safe against the GUI
// thread, since the worker calls them.
#pragma once

#include "Query/Filter.h"
#include "Query/Query.h"
#include "Foundation/Array.h"
#include "Foundation/Signal.h"
#include "Foundation/ThreadPool.h"

#include <wx/panel.h>
#include <wx/thread.h>
#include <wx/timer.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

class wxBitmapButton;
class wxBoxSizer;

class QueryCtrlBase : public wxPanel
{
    class Waker;

public:
    // The worker job that fills the display from the executed queries. The
    // pool holds one reference while it runs, the control the other.
    class Populate : public ThreadInterface
    {
    public:
        static SmartPointer<Populate> execute(Array<SmartPointer<Query>> queries, QueryCtrlBase* control);
        void entry() override;

        // Asks the running populate to stop at its next row.
        void cancel() { m_cancel = true; }
        bool isCancelled() const { return m_cancel; }
        bool isFinished() const { return m_finished; }
        // Waits until entry has returned (at once when it has).
        void waitFinished();
        // Marks the job over without running it (a job the pool refused).
        void markFinished();

    private:
        Populate(Array<SmartPointer<Query>> queries, QueryCtrlBase* control);

        Array<SmartPointer<Query>> m_queries;
        QueryCtrlBase* m_control;
        // The control's waker: entry may not touch the control once the
        // job is marked finished.
        std::shared_ptr<Waker> m_waker;
        std::atomic<bool> m_cancel{false};
        std::atomic<bool> m_finished{false};
        std::mutex m_lock;
        std::condition_variable m_done;
    };

    enum
    {
        ID_TIMER_REFRESH = 6000,
        ID_TIMER_SIZE = 6001,
        ID_OPTION1 = 6002,
        ID_OPTION5 = 6006
    };

    QueryCtrlBase(wxWindow* parent, int id, wxString name);
    ~QueryCtrlBase() override;

    // Clears the display; with false also forgets the subclass's setup.
    virtual void resetControl(bool keepSetup) = 0;
    // Fills the display from the executed queries; on the worker thread in
    // background loads. Polls shouldCancelPopulate once per row.
    virtual void populate(Array<SmartPointer<Query>> queries) = 0;
    virtual void setEmptyText(wxString text) = 0;
    virtual wxString getEmptyText() = 0;
    virtual void postInit() {}
    virtual void settingQueries() {}
    virtual void postPopulate() {}
    virtual void sizeControl() {}
    virtual void refreshControl();

    void setMainControl(wxPanel* control);
    wxPanel* getMainControl() { return m_mainControl; }
    void allowOption1(bool show, wxBitmap& bitmap, wxString tooltip);
    void allowOption2(bool show, wxBitmap& bitmap, wxString tooltip);
    wxBitmapButton* getOptionButton(int option) { return m_optionButtons[option - 1]; }

    // Binds the queries; always true (a failure shows in the control).
    bool setQueries(Array<wxString> names, wxString& err);
    bool load(wxString database, Array<wxString> params, Filter& filter, wxString& err, bool synchronous,
              bool immediate);
    bool load(Array<wxString> params, Filter& filter, wxString& err, bool synchronous, bool immediate);
    // Stops any load and resets the control including the subclass's setup.
    void clear();
    bool isLoaded() const { return !m_timerRefresh.IsRunning(); }
    bool isDeferred() const { return m_deferredLoad; }
    bool shouldCancelPopulate();
    void setEmptyTextError(wxString text);

    Array<wxString> getQueryNames() const { return m_queryNames; }
    Array<SmartPointer<Query>> getQueries() const { return m_queries; }
    wxString getCtrlName() const { return m_name; }

    Signal_1<QueryCtrlBase*>* sigOption1() { return &m_sigOption1; }
    Signal_1<QueryCtrlBase*>* sigOption2() { return &m_sigOption2; }
    Signal_1<QueryCtrlBase*>* sigOption3() { return &m_sigOption3; }
    Signal_1<QueryCtrlBase*>* sigOption4() { return &m_sigOption4; }
    Signal_1<QueryCtrlBase*>* sigOption5() { return &m_sigOption5; }
    Signal_1<QueryCtrlBase*>* sigLoaded() { return &m_sigLoaded; }

    void onPaint(wxPaintEvent& event);
    void onSize(wxSizeEvent& event);
    void onTimerSize(wxTimerEvent& event);
    void onTimerRefresh(wxTimerEvent& event);
    // One poll of the load outside the timer's cadence (a job ended): the
    // progress dots stay as they are.
    void pollNow();
    void btnOption1(wxCommandEvent& event);
    void btnOption2(wxCommandEvent& event);
    void btnOption3(wxCommandEvent& event);
    void btnOption4(wxCommandEvent& event);
    void btnOption5(wxCommandEvent& event);

protected:
    // Stops the timers and any load; subclasses call it first in their
    // destructor, so no populate runs on a half-destroyed control.
    void stopAll();

private:
    friend class Populate;

    // Lets pool jobs ask the GUI thread for a poll of this control; emptied
    // by stopAll, so a job that ends later asks nothing of a control that
    // is going.
    class Waker
    {
    public:
        explicit Waker(QueryCtrlBase* control) : m_control(control) {}
        void wake();
        void forget();

    private:
        std::mutex m_lock;
        QueryCtrlBase* m_control;
    };

    // The load's step at each timer tick, and with tick false at a wake.
    void refreshStep(bool tick);
    void doLoad();
    void stopLoading();
    void cancelAndWait();
    void resetQueries();
    void animate(const wxString& word);
    void prvPopulate(Array<SmartPointer<Query>> queries);
    void allowOption(int index, bool show, wxBitmap& bitmap, const wxString& tooltip);
    static wxString failureText(const wxString& reason);

    wxPanel* m_mainControl = nullptr;
    wxBitmapButton* m_optionButtons[5] = {};
    Signal_1<QueryCtrlBase*> m_sigOption1, m_sigOption2, m_sigOption3, m_sigOption4, m_sigOption5;
    Signal_1<QueryCtrlBase*> m_sigLoaded;
    wxTimer m_timerSize;
    wxTimer m_timerRefresh;
    int m_animTick = -1;
    int m_animDots = -1;
    wxString m_name;
    Array<wxString> m_queryNames;
    Array<SmartPointer<Query>> m_queries;
    wxString m_database;
    Array<wxString> m_params;
    Filter m_filter;
    bool m_deferredLoad = false;
    SmartPointer<Populate> m_populate;
    // The job shouldCancelPopulate asks; set before the job is handed to
    // the pool, so the worker never reads m_populate while it is assigned.
    std::atomic<Populate*> m_running{nullptr};
    wxMutex m_mutex{wxMUTEX_RECURSIVE};
    wxBoxSizer* m_sizer = nullptr;
    std::shared_ptr<Waker> m_waker;
};
