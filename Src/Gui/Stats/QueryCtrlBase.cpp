/*
 * Drives a load from the GUI thread as a series of steps. load stores the parameters and sets
 * m_deferredLoad; a paint or an immediate load then calls doLoad, which starts the queries and the
 * refresh timer. refreshStep polls the queries, hands them to a Populate job once all are
 * complete, and later collects that job. A running refresh timer is what marks a started load as
 * unfinished. m_mutex must not be held while waiting for the worker, since the worker takes it in
 * setEmptyTextError.
 */
#include "Gui/Stats/QueryCtrlBase.h"

#include "Database/ConnectionManager.h"
#include "Query/QueryManager.h"
#include "Foundation/Exception.h"
#include "Foundation/Log.h"
#include "Foundation/MessageBox.h"
#include "Foundation/TextUtil.h"
#include "Gui/Controls/IconButton.h"

#include <wx/bmpbuttn.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <chrono>

namespace {

const wxString kSource = "QueryCtrlBase (Error)";
// The prefix also identifies progress text: refreshStep clears the empty text at the end of a load
// only when it starts with this, so a red error message survives.
const wxString kGrey = "{CLR:999999}";

} // namespace

// ---------------------------------------------------------------------------
// The populate worker
// ---------------------------------------------------------------------------

QueryCtrlBase::Populate::Populate(Array<SmartPointer<Query>> queries, QueryCtrlBase* control)
    : m_queries(queries), m_control(control), m_waker(control->m_waker)
{
}

// Called on the GUI thread once the queries are complete. The raw pointer in m_running stays valid
// because m_populate keeps a reference to the same job. A refused job is marked finished, so the
// next refreshStep collects it like any other and the error text remains.
SmartPointer<QueryCtrlBase::Populate> QueryCtrlBase::Populate::execute(Array<SmartPointer<Query>> queries,
                                                                       QueryCtrlBase* control)
{
    SmartPointer<Populate> job = new Populate(queries, control);
    control->m_running = job.get();
    control->m_populate = job;
    if (!ThreadPool::inst()->thread(SmartPointer<ThreadInterface>(job))) {
        // The pool could not start a thread: nothing will ever finish this
        // job, so it is over now and the control says why.
        job->markFinished();
        control->setEmptyTextError("Unable to start the populating thread.");
    }
    return job;
}

void QueryCtrlBase::Populate::entry()
{
    wxThreadInitialize("QueryCtrlBase::Populate");
    // The job is marked finished before any box is shown: the GUI thread may
    // be waiting for it, and a box that waited for an answer would hang both.
    wxString failure;
    // prvPopulate already handles what populate throws, so only an exception that escapes its own
    // handlers arrives here.
    try {
        m_control->prvPopulate(m_queries);
    } catch (const std::exception& e) {
        const wxString reason = wxString::FromUTF8(e.what());
        logMessage(kSource, "Exception caught: " + reason);
        failure = reason;
    } catch (...) {
        logMessage(kSource, "Unknown exception caught.");
        failure = "Unknown";
    }
    markFinished();
    // The job's own copy of the waker is used because the control may be destroyed as soon as the
    // job is marked finished.
    m_waker->wake();
    if (!failure.empty())
        wxMessageBoxVL3Async("An error occurred in the internal report populating thread.\n\nException: " +
                                 vlxMessageEscape(failure),
                             "Fatal Error", wxOK | wxICON_ERROR, nullptr, false);
}

// The flag is set under the lock so that a waiter can't test it, miss the notification and then
// sleep forever.
void QueryCtrlBase::Populate::markFinished()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_finished = true;
    m_done.notify_all();
}

void QueryCtrlBase::Populate::waitFinished()
{
    std::unique_lock<std::mutex> guard(m_lock);
    // The predicate covers a job that finished before the wait began as well as spurious wakeups.
    m_done.wait(guard, [this] { return m_finished.load(); });
}

// ---------------------------------------------------------------------------
// Waking the GUI thread
// ---------------------------------------------------------------------------

void QueryCtrlBase::Waker::wake()
{
    std::lock_guard<std::mutex> guard(m_lock);
    // The queued call goes with the control's other pending events when
    // the control is destroyed; forget runs before that.
    if (m_control)
        m_control->CallAfter(&QueryCtrlBase::pollNow);
}

void QueryCtrlBase::Waker::forget()
{
    // wake holds the same lock while it queues its call, so once this returns no further call can
    // be queued for the control.
    std::lock_guard<std::mutex> guard(m_lock);
    m_control = nullptr;
}

// ---------------------------------------------------------------------------
// The panel
// ---------------------------------------------------------------------------

QueryCtrlBase::QueryCtrlBase(wxWindow* parent, int id, wxString name)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel"),
      m_timerSize(this, ID_TIMER_SIZE), m_timerRefresh(this, ID_TIMER_REFRESH), m_name(name), m_filter(vlxEmptyString),
      m_waker(std::make_shared<Waker>(this))
{
    m_sizer = new wxBoxSizer(wxHORIZONTAL);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    for (int i = 0; i < 5; ++i) {
        m_optionButtons[i] = new wxBitmapButton(this, ID_OPTION1 + i, wxNullBitmap, wxDefaultPosition,
                                                wxSize(18, 18), wxBU_AUTODRAW | wxBORDER_NONE);
        m_optionButtons[i]->SetMinSize(wxSize(18, 18));
        m_optionButtons[i]->SetMaxSize(wxSize(18, 18));
        m_optionButtons[i]->Hide();
        // A stretching spacer before the third button keeps the first two at the top of the column
        // and pushes the other three to the bottom.
        if (i == 2)
            buttons->Add(1, 1, 1);
        buttons->Add(m_optionButtons[i], 0, wxLEFT | wxTOP | wxBOTTOM, 1);
    }
    m_sizer->Add(buttons, 0, wxEXPAND | wxALL, 0);
    SetSizer(m_sizer);

    Bind(wxEVT_PAINT, &QueryCtrlBase::onPaint, this);
    Bind(wxEVT_SIZE, &QueryCtrlBase::onSize, this);
    Bind(wxEVT_TIMER, &QueryCtrlBase::onTimerSize, this, ID_TIMER_SIZE);
    Bind(wxEVT_TIMER, &QueryCtrlBase::onTimerRefresh, this, ID_TIMER_REFRESH);
    // The buttons were created with ID_OPTION1 + i, so the fifth has 6002 + 4 = 6006, which is
    // ID_OPTION5.
    Bind(wxEVT_BUTTON, &QueryCtrlBase::btnOption1, this, ID_OPTION1);
    Bind(wxEVT_BUTTON, &QueryCtrlBase::btnOption2, this, ID_OPTION1 + 1);
    Bind(wxEVT_BUTTON, &QueryCtrlBase::btnOption3, this, ID_OPTION1 + 2);
    Bind(wxEVT_BUTTON, &QueryCtrlBase::btnOption4, this, ID_OPTION1 + 3);
    Bind(wxEVT_BUTTON, &QueryCtrlBase::btnOption5, this, ID_OPTION5);
}

QueryCtrlBase::~QueryCtrlBase()
{
    stopAll();
}

// The waker is emptied first so that a job ending during the shutdown queues nothing new. The
// queries are reset only after the wait, when the worker no longer reads them.
void QueryCtrlBase::stopAll()
{
    m_waker->forget();
    m_timerSize.Stop();
    m_timerRefresh.Stop();
    m_deferredLoad = false;
    cancelAndWait();
    resetQueries();
}

void QueryCtrlBase::refreshControl()
{
    if (m_mainControl)
        m_mainControl->Refresh(true);
}

void QueryCtrlBase::setMainControl(wxPanel* control)
{
    m_mainControl = control;
    // Inserting at position 0 puts the display left of the button column, and proportion 1 gives
    // it the remaining width.
    m_sizer->Insert(0, control, 1, wxEXPAND | wxALL, 0);
}

// The index counts from 0, whereas getOptionButton counts from 1. The panel is laid out again
// because showing or hiding a button, or a new bitmap size, changes the room left for the display.
void QueryCtrlBase::allowOption(int index, bool show, wxBitmap& bitmap, const wxString& tooltip)
{
    wxBitmapButton* button = m_optionButtons[index];
    button->SetBitmapLabel(bitmap);
    sizeIconButton(button, bitmap);
    button->SetToolTip(tooltip);
    button->Show(show);
    Layout();
}

void QueryCtrlBase::allowOption1(bool show, wxBitmap& bitmap, wxString tooltip)
{
    allowOption(0, show, bitmap, tooltip);
}

void QueryCtrlBase::allowOption2(bool show, wxBitmap& bitmap, wxString tooltip)
{
    allowOption(1, show, bitmap, tooltip);
}

void QueryCtrlBase::btnOption1(wxCommandEvent&)
{
    m_sigOption1.emit(this);
}
void QueryCtrlBase::btnOption2(wxCommandEvent&)
{
    m_sigOption2.emit(this);
}
void QueryCtrlBase::btnOption3(wxCommandEvent&)
{
    m_sigOption3.emit(this);
}
void QueryCtrlBase::btnOption4(wxCommandEvent&)
{
    m_sigOption4.emit(this);
}
void QueryCtrlBase::btnOption5(wxCommandEvent&)
{
    m_sigOption5.emit(this);
}

// ---------------------------------------------------------------------------
// Stopping
// ---------------------------------------------------------------------------

void QueryCtrlBase::cancelAndWait()
{
    // No job means nothing to wait for, so this can be called repeatedly.
    if (m_populate.isNull())
        return;
    // cancel only sets a flag. The wait lasts until populate next polls shouldCancelPopulate and
    // returns, or ends at once for a job already finished.
    m_populate->cancel();
    m_populate->waitFinished();
    // The raw pointer is cleared before the reference is released, so it never points to a deleted
    // job.
    m_running = nullptr;
    m_populate = SmartPointer<Populate>();
}

// Abandons the queries' runs: statements still running are cancelled on the
// server, so a stopped load leaves nothing behind. Only called when no
// populate reads them.
void QueryCtrlBase::resetQueries()
{
    for (int i = 0; i < m_queries.getSize(); ++i)
        if (!m_queries.access(i).isNull())
            m_queries.access(i)->reset();
}

// Acts only on a load whose timer is running. A load still waiting for its paint has no timer,
// which is why callers clear m_deferredLoad themselves.
void QueryCtrlBase::stopLoading()
{
    if (!m_timerRefresh.IsRunning())
        return;
    m_timerRefresh.Stop();
    cancelAndWait();
    resetQueries();
    setEmptyText("");
}

// False when no job is registered, as in a synchronous load, which therefore runs populate to its
// end.
bool QueryCtrlBase::shouldCancelPopulate()
{
    Populate* job = m_running;
    return job && job->isCancelled();
}

// Runs on both the GUI thread and the worker. The mutex is recursive, so setQueries and load can
// call this while they hold it.
void QueryCtrlBase::setEmptyTextError(wxString text)
{
    wxMutexLocker lock(m_mutex);
    setEmptyText("{CLR:FF0000}" + text);
}

// ---------------------------------------------------------------------------
// Binding and loading
// ---------------------------------------------------------------------------

bool QueryCtrlBase::setQueries(Array<wxString> names, wxString& err)
{
    // Stopping comes before the lock is taken: a worker about to report an error needs the mutex,
    // and waiting for it with the mutex held would hang both threads.
    stopLoading();
    // A load waiting for its paint runs the old queries no more.
    m_deferredLoad = false;
    resetQueries();
    wxMutexLocker lock(m_mutex);
    resetControl(true);
    m_queryNames = names.copy();
    m_queries = Array<SmartPointer<Query>>();
    for (int i = 0; i < names.getSize(); ++i) {
        SmartPointer<Query> query = QueryManager::inst()->getQuery(names.access(i), err, true);
        // One query that can't be found drops the whole list. With the names emptied too, a later
        // load fails with "No query specified to query control." instead of running only some of
        // the queries.
        if (query.isNull()) {
            setEmptyTextError(err);
            m_queries = Array<SmartPointer<Query>>();
            m_queryNames = Array<wxString>();
            break;
        }
        m_queries.append(query);
    }
    settingQueries();
    return true;
}

wxString QueryCtrlBase::failureText(const wxString& reason)
{
    return "Unable to load query into control.  Reason: " + reason;
}

bool QueryCtrlBase::load(Array<wxString> params, Filter& filter, wxString& err, bool synchronous, bool immediate)
{
    return load(ConnectionManager::inst()->getActiveDatabase(), params, filter, err, synchronous, immediate);
}

bool QueryCtrlBase::load(wxString database, Array<wxString> params, Filter& filter, wxString& err, bool synchronous,
                         bool immediate)
{
    if (m_queryNames.getSize() == 0) {
        err = "No query specified to query control.";
        setEmptyTextError(err);
        return false;
    }
    try {
        m_database = database;
        m_deferredLoad = false;
        stopLoading();
        if (m_queries.getSize() == 0) {
            setEmptyTextError(err);
            return false;
        }
        // stopLoading returns early when the timer is idle, so this covers a job left over in that
        // state. Like every wait for the worker, it must precede the lock below.
        cancelAndWait();
        wxMutexLocker lock(m_mutex);
        resetControl(true);
        setEmptyText(kGrey + "Loading");
        m_params = params.copy();
        m_filter = filter;
        // The synchronous path runs the queries and populate on the calling thread. It starts no
        // timer and does not emit sigLoaded, so the caller must act on the return value.
        if (synchronous) {
            for (int i = 0; i < m_queries.getSize(); ++i)
                if (!m_queries.access(i)->execute(database, m_params, m_filter, err))
                    return false;
            wxBusyCursor busy;
            setEmptyText("");
            prvPopulate(m_queries);
            postPopulate();
            return true;
        }
        // Refresh requests the paint that starts the load, so a panel that is not being painted
        // runs no queries yet. With immediate set, doLoad starts now and clears the flag, so the
        // coming paint does not start the load twice.
        m_deferredLoad = true;
        Refresh();
        if (immediate)
            doLoad();
        return true;
    } catch (const std::exception& e) {
        err = failureText(wxString::FromUTF8(e.what()));
    } catch (...) {
        err = failureText("Unknown exception occurred.");
    }
    setEmptyTextError(err);
    logMessage(kSource, err);
    return false;
}

// The load is stopped before the mutex is taken, for the same reason as in setQueries.
void QueryCtrlBase::clear()
{
    m_deferredLoad = false;
    stopLoading();
    wxMutexLocker lock(m_mutex);
    resetControl(false);
}

void QueryCtrlBase::onPaint(wxPaintEvent& event)
{
    if (m_deferredLoad)
        doLoad();
    event.Skip();
}

// Clears the flag first so that a further paint can't start the same load again.
void QueryCtrlBase::doLoad()
{
    m_deferredLoad = false;
    if (m_queries.getSize() == 0) {
        setEmptyTextError("");
        return;
    }
    for (int i = 0; i < m_queries.getSize(); ++i) {
        // The notice holds the waker by shared pointer, not the control, so a query that ends
        // after the control is gone calls a waker that does nothing. It is set before the run
        // starts so that even a very quick query finds it.
        std::shared_ptr<Waker> waker = m_waker;
        m_queries.access(i)->setCompletionNotice([waker] { waker->wake(); });
        m_queries.access(i)->executeBackground(m_database, m_params, m_filter, false);
    }
    // From -1 the first tick moves both counters to 0 and draws the word without dots.
    m_animTick = -1;
    m_animDots = -1;
    m_timerRefresh.Start(200, wxTIMER_CONTINUOUS);
}

// The dots change on every third tick, about every 600 ms: ticks 1, 4, 7 and 10 of a new load show
// 0, 1, 2 and 3 dots, and tick 13 starts again at 0. The text is replaced only if it is still the
// word with 0 to 3 dots, so an error message set meanwhile is not overwritten.
void QueryCtrlBase::animate(const wxString& word)
{
    m_animTick = (m_animTick + 1) % 3;
    if (m_animTick != 0)
        return;
    m_animDots = (m_animDots + 1) % 4;
    const wxString current = getEmptyText();
    for (int dots = 0; dots < 4; ++dots)
        if (current == kGrey + word + wxString('.', dots)) {
            setEmptyText(kGrey + word + wxString('.', m_animDots));
            return;
        }
}

void QueryCtrlBase::onTimerRefresh(wxTimerEvent&)
{
    refreshStep(true);
}

// A wake may be delivered after its load was stopped or collected; the timer check discards it.
void QueryCtrlBase::pollNow()
{
    if (m_timerRefresh.IsRunning())
        refreshStep(false);
}

void QueryCtrlBase::refreshStep(bool tick)
{
    try {
        // The finished job is looked for first, then a running one, and the queries are polled
        // only when there is no job. Otherwise a second Populate would be started on queries
        // already being read.
        if (!m_populate.isNull() && m_populate->isFinished()) {
            m_timerRefresh.Stop();
            if (getEmptyText().StartsWith(kGrey))
                setEmptyText("");
            // The job is released and the timer stopped before postPopulate and sigLoaded, so
            // listeners see isLoaded() as true and can begin a new load.
            m_running = nullptr;
            m_populate = SmartPointer<Populate>();
            postPopulate();
            m_sigLoaded.emit(this);
            return;
        }
        if (!m_populate.isNull()) {
            if (tick)
                animate("Populating");
            return;
        }
        // Every query is polled on every tick; the first failure's text is
        // kept, so a later query that completes cannot hide it.
        wxString err;
        bool complete = true;
        for (int i = 0; i < m_queries.getSize(); ++i) {
            wxString one;
            // executeComplete stands on the left of && because the other order would skip the
            // remaining queries after the first incomplete one.
            complete = m_queries.access(i)->executeComplete(one) && complete;
            if (err.empty())
                err = one;
        }
        if (complete) {
            m_animDots = 0;
            // The text is set before the job starts, so it can't overwrite an error the worker
            // reports. The timer keeps running and refreshStep later collects the job.
            setEmptyText(kGrey + "Populating");
            refreshControl();
            Populate::execute(m_queries, this);
            return;
        }
        if (!err.empty()) {
            m_timerRefresh.Stop();
            setEmptyTextError(err);
        }
        if (tick)
            animate("Loading");
    } catch (const std::exception& e) {
        const wxString text = failureText(wxString::FromUTF8(e.what()));
        logMessage(kSource, text);
        setEmptyTextError(text);
    } catch (...) {
        const wxString text = failureText("Unknown exception occurred.");
        logMessage(kSource, text);
        setEmptyTextError(text);
    }
}

// Shared by the worker and the synchronous load. A failure in populate ends up as the display's
// error text and is not passed on, so both callers continue as after a normal return.
void QueryCtrlBase::prvPopulate(Array<SmartPointer<Query>> queries)
{
    try {
        populate(queries);
    } catch (const std::exception& e) {
        const wxString reason = wxString::FromUTF8(e.what());
        logMessage(kSource, wxString::Format("Unable to populate. Reason: %s", reason));
        setEmptyTextError(reason);
    } catch (...) {
        logMessage(kSource, "Unable to populate. Reason: Unknown exception occurred.");
        setEmptyTextError("Unknown exception");
    }
}

// ---------------------------------------------------------------------------
// Resizing
// ---------------------------------------------------------------------------

void QueryCtrlBase::onSize(wxSizeEvent&)
{
    // Each size event restarts the one-shot timer, so while the user drags a border, layout and
    // sizeControl wait until 100 ms have passed without a further change.
    m_timerSize.StartOnce(100);
}

void QueryCtrlBase::onTimerSize(wxTimerEvent&)
{
    // Layout comes before sizeControl so that the subclass measures the display at its new size.
    Layout();
    Refresh(true);
    sizeControl();
}
