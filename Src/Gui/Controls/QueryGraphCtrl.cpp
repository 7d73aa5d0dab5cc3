/*
 * Runs a named query in the background and draws its rows in a GraphCtrl. setQuery comes first and
 * supplies the query name and axes; load then records values and filter, and the next paint starts
 * the query. A 200 ms timer polls the query, starts a Populate thread to fill the graph once it is
 * complete, and polls that thread until it is done. The thread writes to m_graph while the GUI
 * thread owns m_query, m_worker and the timer, so it is joined before load clears the graph and
 * before the control is destroyed.
 */
#include "Gui/Controls/QueryGraphCtrl.h"

#include "Database/ConnectionManager.h"
#include "Query/QueryManager.h"
#include "Foundation/Log.h"
#include "Foundation/Options.h"
#include "Foundation/Profiler.h"
#include "Foundation/ThreadPool.h"
#include "Gui/Shell/BitmapManager.h"
#include "Gui/Controls/CtrlExpandWindow.h"
#include "Gui/Controls/GraphCtrl.h"
#include "Gui/Controls/IconButton.h"

#include <wx/bmpbuttn.h>
#include <wx/sizer.h>

#include <exception>
#include <vector>

namespace {

// Marks the progress texts. onTimerRefresh looks for this tag to remove them while leaving red
// error texts in place.
const wxString kGrey = "{CLR:999999}";
const wxString kLog = "QueryGraphCtrl";
const wxString kLogError = "QueryGraphCtrl (Error)";
// Rows of a fill handed to the graph together.
constexpr size_t FillBlockRows = 4096;

// Called by the fill before it reads each row. Unlike the two atomics below it is a plain
// std::function used on the worker thread, so it has to be set while no fill is running.
std::function<void(int)> g_fillHook;
std::atomic<int> g_runs{0};
std::atomic<bool> g_failThreadStart{false};

wxString loadError(const wxString& reason)
{
    return wxString::Format("Unable to load query into Graph.  Reason: %s", reason);
}

} // namespace

// ---------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------

QueryGraphCtrl::QueryGraphCtrl(wxWindow* parent, int id, wxString title)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, 0, "panel"), m_title(title)
{
    m_graph = new GraphCtrl(this, id);
    const wxBitmap expand =
        BitmapManager::inst()->getBitmap(Options::getDirectory() + "/Data/Images/Icons/sml_expand.png", 0.0);
    m_btnExpand = new wxBitmapButton(this, ID_EXPAND, expand, wxDefaultPosition, wxDefaultSize,
                                     wxBU_AUTODRAW | wxBORDER_NONE);
    sizeIconButton(m_btnExpand, expand);
    m_btnExpand->SetToolTip("Expand This Graph to Separate Window");

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    row->Add(m_graph, 1, wxEXPAND, 0);
    row->Add(buttons, 0, 0, 0);
    buttons->Add(m_btnExpand, 0, wxTOP | wxBOTTOM | wxLEFT, 1);
    SetSizer(row);

    m_timerRefresh.SetOwner(this, ID_TIMER_REFRESH);
    Bind(wxEVT_PAINT, &QueryGraphCtrl::onPaint, this);
    Bind(wxEVT_TIMER, &QueryGraphCtrl::onTimerRefresh, this, ID_TIMER_REFRESH);
    Bind(wxEVT_BUTTON, &QueryGraphCtrl::btnExd, this, ID_EXPAND);
}

QueryGraphCtrl::~QueryGraphCtrl()
{
    // The worker holds a bare pointer to this control and writes to its graph, so it must have
    // ended before either goes away.
    m_timerRefresh.Stop();
    stopWorker();
}

// ---------------------------------------------------------------------------
// Binding and loading
// ---------------------------------------------------------------------------

void QueryGraphCtrl::stopWorker()
{
    // A joinable wxThread does not delete itself; its owner waits for it and deletes it. The stop
    // request comes first, so that Wait lasts until the fill next checks for a stop and not until
    // it has read all rows.
    if (!m_worker)
        return;
    m_worker->requestStop();
    m_worker->Wait();
    delete m_worker;
    m_worker = nullptr;
}

void QueryGraphCtrl::stopPoll()
{
    // With the timer off, neither the worker nor the shown text is touched, which keeps an error
    // message visible. load calls stopWorker itself to cover a worker without a timer.
    if (!m_timerRefresh.IsRunning())
        return;
    m_timerRefresh.Stop();
    stopWorker();
    m_graph->setEmptyText("");
}

bool QueryGraphCtrl::setQuery(wxString queryName, wxString& err)
{
    stopPoll();
    wxMutexLocker lock(m_mutex);
    m_graph->clear();
    // The name is kept even when the lookup fails, so a later load can try the same query again.
    m_queryName = queryName;
    m_query = QueryManager::inst()->getQuery(queryName, err, false);
    if (m_query.isNull()) {
        setEmptyTextError(err);
        return false;
    }
    m_graph->setTitle(m_query->getGraphTitle());
    m_graph->setYAxis(m_query->getGraphYAxisTitle(), m_query->getGraphYAxisFormat(), m_query->getGraphYAxisMinValue(),
                      m_query->getGraphYAxisMaxValue(), 0);
    m_graph->setXAxis(m_query->getGraphXAxisTitle());
    return true;
}

bool QueryGraphCtrl::load(Array<wxString> values, Filter& filter, wxString& err, bool)
{
    if (m_queryName.empty()) {
        err = "No query specified to query Graph control.";
        setEmptyTextError(err);
        return false;
    }
    try {
        // Withdraws a request not yet painted, so that a failed lookup below does not leave it to
        // start.
        m_pending = false;
        stopPoll();
        // A fresh object for every load: the previous one may still be
        // finishing a run that this load replaces.
        SmartPointer<Query> query = QueryManager::inst()->getQuery(m_queryName, err, false);
        if (query.isNull()) {
            setEmptyTextError(err);
            return false;
        }
        wxMutexLocker lock(m_mutex);
        // The join runs with m_mutex held, which works because populate does not lock it; a lock
        // added there would deadlock here. It must precede clear, or the old fill could add rows
        // to the emptied graph.
        stopWorker();
        m_graph->clear();
        m_graph->setEmptyText(kGrey + "Loading");
        m_query = query;
        m_values = values.copy();
        m_filter = filter;
        // The run waits for the next paint, so several loads before it become one run with the
        // last values and filter.
        m_pending = true;
        Refresh();
        return true;
    } catch (const std::exception& e) {
        err = loadError(wxString::FromUTF8(e.what()));
    } catch (...) {
        err = loadError("Unknown exception occurred.");
    }
    setEmptyTextError(err);
    logMessage(kLogError, err);
    return false;
}

void QueryGraphCtrl::setEmptyTextError(wxString text)
{
    m_graph->setEmptyText("{CLR:FF0000}" + text);
}

void QueryGraphCtrl::startRun()
{
    // Cleared first, so that repeated paints start one run per load.
    m_pending = false;
    if (m_query.isNull()) {
        wxString err;
        // The lookup is repeated just to obtain the error text.
        QueryManager::inst()->getQuery(m_queryName, err, false);
        setEmptyTextError(err);
        return;
    }
    const wxString database = ConnectionManager::inst()->getActiveDatabase();
    m_query->executeBackground(database, m_values.copy(), m_filter, false);
    ++g_runs;
    m_tick = m_phase = -1;
    m_timerRefresh.Start(200, wxTIMER_CONTINUOUS);
}

bool QueryGraphCtrl::startWorker()
{
    // m_worker is set only after Create and Run have both succeeded, so stopWorker waits only for
    // a thread that was started. The caller shows the failure.
    auto* worker = new Populate(m_query, this);
    if (g_failThreadStart || worker->Create() != wxTHREAD_NO_ERROR || worker->Run() != wxTHREAD_NO_ERROR) {
        // Never started: nothing to wait for.
        delete worker;
        return false;
    }
    m_worker = worker;
    return true;
}

// ---------------------------------------------------------------------------
// Events
// ---------------------------------------------------------------------------

void QueryGraphCtrl::onPaint(wxPaintEvent& event)
{
    // No wxPaintDC is created here, so the default handling must still see the event; on Windows
    // the area would otherwise stay invalid and be painted again and again.
    event.Skip();
    if (m_pending)
        startRun();
}

void QueryGraphCtrl::animate(const wxString& word)
{
    // Every third tick, 600 ms apart, changes the dots on both sides of the word: Loading,
    // .Loading., ..Loading.. and so on up to three, then none. The text is replaced only if it is
    // one of these four for the same word, so an error message is not overwritten.
    m_tick = (m_tick + 1) % 3;
    if (m_tick != 0)
        return;
    m_phase = (m_phase + 1) % 4;
    const wxString current = m_graph->getEmptyText();
    for (int dots = 0; dots <= 3; ++dots)
        if (current == kGrey + wxString('.', dots) + word + wxString('.', dots)) {
            m_graph->setEmptyText(kGrey + wxString('.', m_phase) + word + wxString('.', m_phase));
            return;
        }
}

void QueryGraphCtrl::onTimerRefresh(wxTimerEvent&)
{
    try {
        if (m_query.isNull()) {
            m_timerRefresh.Stop();
            setEmptyTextError("");
            if (!m_worker)
                return;
        }
        // The worker is tested before the query: once it exists the query is complete and its rows
        // are being read by the fill, so executeComplete must not be asked again.
        if (m_worker) {
            // isDone reports the end of Entry; IsAlive also catches a thread that ended without
            // getting there.
            if (m_worker->isDone() || !m_worker->IsAlive()) {
                m_timerRefresh.Stop();
                // The progress text goes; an error the fill showed stays.
                if (m_graph->getEmptyText().StartsWith(kGrey))
                    m_graph->setEmptyText("");
                stopWorker();
                m_graph->Refresh();
                return;
            }
            animate("Populating");
            return;
        }
        wxString err;
        if (m_query->executeComplete(err)) {
            if (!startWorker()) {
                m_timerRefresh.Stop();
                const wxString text = "Unable to start the graph populating thread.";
                logMessage(kLogError, text);
                setEmptyTextError(text);
                return;
            }
            m_graph->setEmptyText(kGrey + "Populating");
            m_graph->Refresh();
            // Matches the text without dots set above, so the next step shows one dot on each
            // side.
            m_phase = 0;
            return;
        }
        // An error ends the poll. animate then finds no progress text and leaves the message
        // alone.
        if (!err.empty()) {
            m_timerRefresh.Stop();
            setEmptyTextError(err);
        }
        animate("Loading");
    } catch (const std::exception& e) {
        const wxString err = loadError(wxString::FromUTF8(e.what()));
        logMessage(kLogError, err);
        setEmptyTextError(err);
    } catch (...) {
        const wxString err = loadError("Unknown exception occurred.");
        logMessage(kLogError, err);
        setEmptyTextError(err);
    }
}

void QueryGraphCtrl::btnExd(wxCommandEvent&)
{
    CtrlExpandWindow::open(m_title, nullptr, m_graph, nullptr);
}

// ---------------------------------------------------------------------------
// The fill
// ---------------------------------------------------------------------------

QueryGraphCtrl::Populate::Populate(SmartPointer<Query> query, QueryGraphCtrl* control)
    : wxThread(wxTHREAD_JOINABLE), m_query(query), m_control(control)
{
}

bool QueryGraphCtrl::Populate::TestDestroy()
{
    // populate calls this through a wxThread pointer. TestDestroy is virtual, so the flag set by
    // requestStop is seen there too.
    return wxThread::TestDestroy() || m_stop;
}

wxThread::ExitCode QueryGraphCtrl::Populate::Entry()
{
    wxThreadInitialize("QueryGraphCtrl::Populate");
    try {
        SmartPointer<Query> query = m_query;
        m_control->populate(query, this);
    } catch (const std::exception& e) {
        logMessage(kLogError, "Exception caught: " + wxString::FromUTF8(e.what()));
    } catch (...) {
        logMessage(kLogError, "Unknown exception caught.");
    }
    // Set after both handlers, so a fill that failed also counts as finished and the poll can join
    // the thread.
    m_done = true;
    return nullptr;
}

void QueryGraphCtrl::setFillHookForTests(std::function<void(int)> hook)
{
    g_fillHook = std::move(hook);
}

int QueryGraphCtrl::runsStartedForTests()
{
    return g_runs;
}

void QueryGraphCtrl::failThreadStartForTests(bool fail)
{
    // While set, startWorker takes its failure branch before it tries to create the thread.
    g_failThreadStart = fail;
}

void QueryGraphCtrl::populate(SmartPointer<Query> query, wxThread* thread)
{
    // With a null thread the fill runs in the caller and cannot be stopped.
    auto stopped = [thread] { return thread && thread->TestDestroy(); };
    const double start = Profiler::time();
    m_graph->clear();
    try {
        if (query->getResultSet().isNull()) {
            setEmptyTextError("Query does not have a result set.");
            return;
        }
        m_graph->setPopulating(true);
        const int points = query->getResultSet()->getRowCount();
        const int series = query->getGraphDatapointCount();
        m_graph->setDataPoints(series, points);
        for (int i = 0; i < series; ++i)
            m_graph->setDataPointDesc(i, query->getGraphDatapointTitle(i));

        double low = 0;
        double high = 0;
        bool any = false;
        int row = 0;
        // The rows reach the graph a block at a time, each under one lock:
        // a row's values and labels side by side, series after series.
        const size_t width = size_t(std::max(series, 0));
        // Both arrays hold one block and are reused for the next. A point lies at row * width +
        // series: with 3 series, series 1 of the block's row 2 is at 7. Without series the arrays
        // are empty.
        std::vector<double> values(FillBlockRows * width);
        std::vector<wxString> labels(FillBlockRows * width);
        int blockStart = 0;
        int blockRows = 0;
        // Hands over the whole rows held, then the first `partial` points
        // of the row after them (a fill stopped within a row).
        auto flush = [&](int partial) {
            // With 3 series, 5 whole rows and partial 2, the rows go over first, then points 0 and
            // 1 from indexes 15 and 16. blockStart grows by 6, because the cut row takes up a
            // position as well.
            m_graph->setDataPointRows(blockStart, blockRows, series, values.data(), labels.data(), 0);
            const size_t next = size_t(blockRows) * width;
            for (int i = 0; i < partial; ++i)
                m_graph->setDataPoint(i, blockStart + blockRows, labels[next + size_t(i)], values[next + size_t(i)], 0);
            blockStart += blockRows + (partial > 0 ? 1 : 0);
            blockRows = 0;
        };
        while (query->next()) {
            if (stopped()) {
                query->reset();
                break;
            }
            if (g_fillHook)
                g_fillHook(row);
            const size_t at = size_t(blockRows) * width;
            int set = series;
            for (int i = 0; i < series; ++i) {
                const double value = query->getGraphDatapointValue(i);
                values[at + size_t(i)] = value;
                labels[at + size_t(i)] = query->getGraphDatapointDisplay(i);
                any = true;
                low = std::min(low, value);
                high = std::max(high, value);
                // A stop within a row keeps the points read so far: after the second of 3 series,
                // set is 2. A stop noticed at the last series leaves set equal to series, and the
                // row counts as whole.
                if (stopped()) {
                    set = i + 1;
                    break;
                }
            }
            if (set < series) {
                flush(set);
                ++row;
                // The stop request still stands, so the next pass ends the loop, at the check
                // above or because no row is left.
                continue;
            }
            ++row;
            // 10000 rows go over as 4096, 4096 and, through the flush after the loop, 1808.
            if (++blockRows == int(FillBlockRows))
                flush(0);
        }
        flush(0);
        // low and high start at 0, so this holds only when all values lie close to zero. Values of
        // 0.0002 and -0.0001 span 0.0003 and get the fixed axis from -100 to 100; a constant 5
        // spans 5 and keeps the axis it has.
        if (any && high - low < 0.0005)
            m_graph->setYAxis(query->getGraphYAxisTitle(), query->getGraphYAxisFormat(), -100, 100, 0);
        if (stopped()) {
            query->reset();
            return;
        }

        SmartPointer<Query> sub = query->getSubQuery();
        if (!sub.isNull() && !sub->getResultSet().isNull()) {
            // Each column of each subquery row becomes an info entry with its title and formatted
            // value. This comes after the points, so a stopped fill returns above without adding
            // any.
            while (sub->next()) {
                if (stopped()) {
                    query->reset();
                    break;
                }
                for (int k = 0; k < sub->getDisplayColCount(); ++k)
                    m_graph->addInfo(sub->getDisplayColTitle(k), sub->getFormatted(k), -1);
            }
        }
    } catch (const std::exception& e) {
        // Points already handed over are removed, so the error text does not share the graph with
        // a partial fill.
        m_graph->clear();
        setEmptyTextError(wxString::FromUTF8(e.what()));
    } catch (...) {
        logMessage(kLogError, "Unable to populate. Reason: Unknown exception occurred.");
        setEmptyTextError("Unknown exception");
    }
    logMessage(kLog, wxString::Format("Query load time: %.4f ms", (Profiler::time() - start) * 1000.0));
    m_graph->setPopulating(false);
}
