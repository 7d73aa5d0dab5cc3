// The panel through which the program's statistics lists are shown: a grid
// (ReportCtrl) filled from a named query, with a column of small buttons
// (configure, expand, notes and one extra button) beside it.
//
// Owners call setQuery once and then load, reload or clear whenever the
// player, the filter or the database changes. A load runs the query in the
// background and polls it every 200 ms on the GUI thread; once the rows are
// there a pooled job (QueryReportCtrl::Populate) fills the grid, and the
// next poll after the job ends emits sigLoaded. A load asked for while the
// control is not on screen waits for its first paint.
//
// Threads: every public operation runs on the GUI thread. The control's lock
// is re-entrant and taken only there; the job never takes it (the GUI thread
// waits for the job while holding it), so the job reads the keep-row
// settings from a copy and writes its error texts straight to the grid.
#pragma once

#include "Query/Filter.h"
#include "Query/Query.h"
#include "Foundation/Array.h"
#include "Foundation/Signal.h"
#include "Foundation/ThreadPool.h"

#include <wx/bitmap.h>
#include <wx/panel.h>
#include <wx/timer.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <set>

class ReportCtrl;
class wxBitmapButton;
class wxBoxSizer;

class QueryReportCtrl : public wxPanel
{
public:
    // What the job needs to restore the active row after a fill.
    struct KeepRow
    {
        bool keep = false;
        int column = 0;
        wxString text;
    };

    // The fill of the grid on a pool thread.
    class Populate : public ThreadInterface
    {
    public:
        Populate();
        ~Populate() override;

        // Stores the query and the control, clears both flags and hands the
        // job to the pool. The job, made with new, is owned by the returned
        // handle (and by the pool while it runs). When the pool refuses it, the grid shows a red
        // error and the job counts as done at once.
        SmartPointer<Populate> execute(SmartPointer<Query> query, QueryReportCtrl* control);
        void entry() override;

        void requestStop() { stop(); }
        bool isDone() const { return m_done; }

    private:
        friend class QueryReportCtrl;

        SmartPointer<Query> m_query;
        ReportCtrl* m_grid = nullptr;
        std::atomic<bool> m_done{false};
        KeepRow m_keepRow;
    };

    QueryReportCtrl(wxWindow* parent, int id, wxString name, wxString title);
    ~QueryReportCtrl() override;

    // Binds the named query (an object of the control's own) and rebuilds
    // the grid's columns; false with err and a red empty text when the query
    // cannot be had.
    bool setQuery(wxString queryName, wxString& err);

    bool load(wxString database, Array<wxString> values, Filter& filter, wxString& err, bool synchronous = false,
              bool immediate = false);
    // On the active database.
    bool load(Array<wxString> values, Filter& filter, wxString& err, bool synchronous = false,
              bool immediate = false);
    // With an empty filter.
    bool load(wxString database, Array<wxString> values, wxString& err, bool synchronous = false,
              bool immediate = false);
    bool load(Array<wxString> values, wxString& err, bool synchronous = false, bool immediate = false);
    // The last load again (when auto reload is on).
    bool reload(wxString& err, bool synchronous = false);
    // Adopts a query whose run the caller started and polls it.
    void loadQuery(SmartPointer<Query> query);
    void clear();

    SmartPointer<Query> getQuery() { return m_query; }
    ReportCtrl* getReport() { return m_grid; }
    wxString getName() const { return m_name; }
    wxString getTitle() const { return m_title; }
    wxString getQueryName() const { return m_queryName; }
    bool isLoaded();
    // A load is waiting for the control to be painted, or running.
    bool isLoading() { return m_pending || !isLoaded(); }

    void keepRowActive(bool keep, int column);
    void clearRowActive();
    void loadWhenHidden(bool load);
    void allowAutoReload(bool allow);
    void allowReportConfig(bool show);
    void allowReportExpand(bool show);
    // Makes the control at least as wide as its grid's columns side by side
    // (with its buttons), so that a pane holding it shows every column; and
    // again after each load that grows the columns to its rows, the dialog
    // that holds it growing with it (within the screen).
    void widenToColumns();
    // The width that shows the grid's columns side by side, with the
    // control's buttons.
    int columnsWidth();
    // The display column keeps the width its query (or its user) gives it
    // whatever its texts, at this and every later load: a list of names
    // keeps the columns beside it in view, and a longer name is cut, whole
    // in the cell's tip.
    void keepColumnWidth(int col);
    void allowReportNotes(bool show);
    void allowExtra1(bool show, const wxBitmap& bitmap, wxString toolTip);
    // The grid's empty text in red.
    void setEmptyTextError(wxString text);

    Signal_1<QueryReportCtrl*>* sigLoaded() { return &m_sigLoaded; }
    Signal_1<QueryReportCtrl*>* sigConfigChange() { return &m_sigConfigChange; }
    Signal_1<QueryReportCtrl*>* sigExtra1() { return &m_sigExtra1; }
    Signal_1<QueryReportCtrl*>* sigNotes() { return &m_sigNotes; }

    // Event handlers.
    void onPaint(wxPaintEvent& event);
    void onSize(wxSizeEvent& event);
    void onTimerSize(wxTimerEvent& event);
    void onTimerRefresh(wxTimerEvent& event);
    void btnCfg(wxCommandEvent& event);
    void btnExd(wxCommandEvent& event);
    void btnNot(wxCommandEvent& event);
    void btnEx1(wxCommandEvent& event);

    // Fills the grid from the executed query; job is null for a synchronous
    // load. Runs on the job's thread or the caller's.
    static void populate(SmartPointer<Query> query, ReportCtrl* grid, Populate* job, const KeepRow& keepRow);

    // Tests: called in the fill with ("row", index) before each row and with
    // ("after", rows) when the fill is over, on the filling thread; whatever
    // it throws is treated as an error of that place.
    static void setFillHookForTests(std::function<void(const char* where, int index)> hook);

    enum
    {
        ID_TIMER_REFRESH = 6000,
        ID_TIMER_SIZE = 6001,
        ID_CONFIGURE = 6002,
        ID_EXPAND = 6003,
        ID_NOTES = 6004,
        ID_EXTRA = 6005
    };

private:
    using Lock = std::lock_guard<std::recursive_mutex>;

    void doLoad();
    // Stops the job (when any), waits for its done flag and lets it go.
    void cancelAndWait();
    // Stops the poll of a load in progress.
    void stopPoll();
    void onRowChange(int row);
    void animate(const wxString& word);
    void showButton(wxWindow* button, bool show);
    KeepRow keepRowSnapshot();
    // The grid's columns fitted to the loaded rows: widened to, when asked.
    void columnsFitted();

    ReportCtrl* m_grid = nullptr;
    wxBitmapButton* m_btnConfigure = nullptr;
    wxBitmapButton* m_btnExpand = nullptr;
    wxBitmapButton* m_btnNotes = nullptr;
    wxBitmapButton* m_btnExtra = nullptr;
    wxBoxSizer* m_buttons = nullptr;
    SmartPointer<Query> m_query;
    Signal_1<QueryReportCtrl*> m_sigExtra1;
    Signal_1<QueryReportCtrl*> m_sigLoaded;
    Signal_1<QueryReportCtrl*> m_sigConfigChange;
    Signal_1<QueryReportCtrl*> m_sigNotes;
    wxTimer m_timerSize;
    wxTimer m_timerRefresh;
    int m_tick = -1;
    int m_phase = -1;
    wxString m_name;
    wxString m_title;
    wxString m_queryName;
    wxString m_database;
    Array<wxString> m_values;
    bool m_pending = false;
    Filter m_filter;
    bool m_keepRow = false;
    int m_keyColumn = 0;
    wxString m_keyText;
    bool m_loadWhenHidden = false;
    bool m_autoReload = true;
    bool m_widensToColumns = false;
    std::set<int> m_keptWidths;
    Slot m_rowSlot;
    SmartPointer<Populate> m_job;
    std::recursive_mutex m_lock;
};
