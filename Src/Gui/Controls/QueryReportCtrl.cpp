/*
 * Binds a named query to a grid and fills the grid with its rows, either at once on the calling
 * thread or in stages. In stages, load rebinds the query and marks the load as pending, a paint
 * event starts the background run, and a 200 ms timer polls it, hands the rows to a pool job and
 * finishes on the GUI thread once that job is done. Both ways share the static populate. A
 * non-null m_job means a fill owns the grid and the query, so cancelAndWait has to come before
 * either is rebuilt. m_lock is taken again by nested calls and must be recursive.
 */
#include "Gui/Controls/QueryReportCtrl.h"

#include "Database/ConnectionManager.h"
#include "Query/QueryManager.h"
#include "Foundation/Log.h"
#include "Foundation/MessageBox.h"
#include "Foundation/Options.h"
#include "Foundation/Profiler.h"
#include "Gui/Shell/Bell.h"
#include "Gui/Shell/BitmapManager.h"
#include "Gui/Shell/WindowBase.h"
#include "Gui/Controls/CtrlExpandWindow.h"
#include "Gui/Controls/IconButton.h"
#include "Gui/Controls/QueryReportWindowDialogConfig.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Statistics/StatManager.h"

#include <wx/bmpbuttn.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <algorithm>
#include <exception>

namespace {

// Also serves as a marker: the poll recognises a progress text by this prefix and clears it, while
// a red error text is left standing.
const wxString kGrey = "{CLR:999999}";
const wxString kLogError = "QueryReportCtrl (Error)";

// Atomic because fills of several controls may run on pool threads at the same time; the number
// only ties log lines to a fill.
std::atomic<int> g_fillNumber{0};
// Runs on whichever thread does the fill: "row" with the row index before each row, and "after"
// with the row count, which only a pool job reports.
std::function<void(const char*, int)> g_fillHook;

wxString exceptionText(const std::exception& e)
{
    return wxString::FromUTF8(e.what());
}

wxString loadError(const wxString& reason)
{
    return wxString::Format("Unable to load query into report.  Reason: %s", reason);
}

// Decides whether a column sorts by value or as text; as text, "10" would come before "9".
bool isNumberType(Query::valtype_e type)
{
    return type == Query::valtype_int || type == Query::valtype_bigint || type == Query::valtype_float;
}

wxString iconPath(const wxString& file)
{
    return Options::getDirectory() + "/Data/Images/Icons/" + file;
}

// The first row id, in the order the query delivered the rows, whose key
// cell holds the text; -1 when none does (or a stop was asked for).
int findKeyRow(ReportCtrl* grid, const QueryReportCtrl::KeepRow& keep, QueryReportCtrl::Populate* job)
{
    // A stop request gives -2, apart from the -1 of a missing key, so that populate can abandon
    // the fill instead of carrying on without an active row. Without a job there is nobody to ask
    // for a stop, and -2 cannot occur.
    const int rows = grid->getRowCount();
    for (int id = 0; id < rows; ++id) {
        if (job && job->testDelete())
            return -2;
        if (grid->getData(id, keep.column) == keep.text)
            return id;
    }
    return -1;
}

} // namespace

// ---------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------

QueryReportCtrl::QueryReportCtrl(wxWindow* parent, int id, wxString name, wxString title)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, 0, "panel"), m_name(name),
      m_title(title.empty() ? name : title)
{
    m_grid = new ReportCtrl(this, name, id);

    const wxBitmap configure = BitmapManager::inst()->getBitmap(iconPath("sml_wrench.png"), 0.0);
    const wxBitmap expand = BitmapManager::inst()->getBitmap(iconPath("sml_expand.png"), 0.0);
    const wxBitmap notes = BitmapManager::inst()->getBitmap(iconPath("sml_book.png"), 0.0);

    auto makeButton = [this](int buttonId, const wxBitmap& bitmap, const wxBitmap& sizeOf) {
        auto* button = new wxBitmapButton(this, buttonId, bitmap, wxDefaultPosition, wxDefaultSize,
                                          wxBU_AUTODRAW | wxBORDER_NONE);
        sizeIconButton(button, sizeOf);
        return button;
    };
    m_btnConfigure = makeButton(ID_CONFIGURE, configure, configure);
    m_btnExpand = makeButton(ID_EXPAND, expand, expand);
    m_btnNotes = makeButton(ID_NOTES, notes, notes);
    // Has no bitmap until allowExtra1 supplies one, so it takes its size from the notes icon.
    m_btnExtra = makeButton(ID_EXTRA, wxNullBitmap, notes);
    m_btnConfigure->SetToolTip("Configure This Report");
    m_btnExpand->SetToolTip("Expand This Report to Separate Window");
    m_btnNotes->SetToolTip("Display Notes For Active Record");

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_buttons = new wxBoxSizer(wxVERTICAL);
    row->Add(m_grid, 1, wxEXPAND, 0);
    row->Add(m_buttons, 0, wxEXPAND, 0);
    m_buttons->Add(m_btnConfigure, 0, wxTOP | wxBOTTOM | wxLEFT, 1);
    m_buttons->Add(m_btnExpand, 0, wxTOP | wxBOTTOM | wxLEFT, 1);
    // The stretching spacer pushes the extra and notes buttons to the bottom of the column.
    m_buttons->Add(1, 1, 1, wxALL, 1);
    m_buttons->Add(m_btnExtra, 0, wxTOP | wxBOTTOM | wxLEFT, 1);
    m_buttons->Add(m_btnNotes, 0, wxTOP | wxBOTTOM | wxLEFT, 1);
    // Both stay hidden until an owner asks for them through allowExtra1 or allowReportNotes.
    m_buttons->Show(m_btnExtra, false);
    m_buttons->Show(m_btnNotes, false);
    SetSizer(row);

    m_timerSize.SetOwner(this, ID_TIMER_SIZE);
    m_timerRefresh.SetOwner(this, ID_TIMER_REFRESH);
    m_rowSlot = m_grid->sigRowChanging.connect(this, &QueryReportCtrl::onRowChange);

    Bind(wxEVT_PAINT, &QueryReportCtrl::onPaint, this);
    Bind(wxEVT_SIZE, &QueryReportCtrl::onSize, this);
    Bind(wxEVT_TIMER, &QueryReportCtrl::onTimerSize, this, ID_TIMER_SIZE);
    Bind(wxEVT_TIMER, &QueryReportCtrl::onTimerRefresh, this, ID_TIMER_REFRESH);
    Bind(wxEVT_BUTTON, &QueryReportCtrl::btnCfg, this, ID_CONFIGURE);
    Bind(wxEVT_BUTTON, &QueryReportCtrl::btnExd, this, ID_EXPAND);
    Bind(wxEVT_BUTTON, &QueryReportCtrl::btnNot, this, ID_NOTES);
    Bind(wxEVT_BUTTON, &QueryReportCtrl::btnEx1, this, ID_EXTRA);
}

// The timers stop before the wait so that no later tick starts another fill. The wait itself is
// needed because a running job writes to m_grid, a child window that goes away with the panel.
QueryReportCtrl::~QueryReportCtrl()
{
    // The configuration dialogs keep a plain pointer to the control.
    QueryReportWindowDialogConfig::closeFor(this);
    QueryReportWindowDialogConfigAdv::closeFor(this);
    m_timerSize.Stop();
    m_timerRefresh.Stop();
    cancelAndWait();
    m_rowSlot.disconnect();
}

// ---------------------------------------------------------------------------
// Binding and loading
// ---------------------------------------------------------------------------

void QueryReportCtrl::cancelAndWait()
{
    // Blocks the caller, usually with m_lock held, until the job has set its done flag. The job
    // must therefore never wait for the GUI thread or for m_lock; that is why it gets its KeepRow
    // as a copy.
    if (m_job.isNull())
        return;
    m_job->requestStop();
    while (!m_job->isDone())
        wxMilliSleep(100);
    // Dropping the handle is what marks the control as free for the next fill.
    m_job = SmartPointer<Populate>();
}

void QueryReportCtrl::stopPoll()
{
    // The timer runs from the start of a query run until the poll that finds the fill done, so a
    // stopped timer means there is no progress text to clear and no job to end.
    if (!m_timerRefresh.IsRunning())
        return;
    m_timerRefresh.Stop();
    cancelAndWait();
    m_grid->setEmptyText("");
}

void QueryReportCtrl::widenToColumns()
{
    // Remembered so that columnsFitted repeats the widening after later fills. The minimum width
    // only grows: with a minimum of 300 and columns plus buttons of 440 it becomes 440, and it
    // stays there if the columns shrink afterwards.
    m_widensToColumns = true;
    const wxSize least = GetMinSize();
    SetMinSize(wxSize(std::max(least.x, columnsWidth()), least.y));
}

int QueryReportCtrl::columnsWidth()
{
    return m_grid->columnsWidth() + m_buttons->CalcMin().x;
}

void QueryReportCtrl::columnsFitted()
{
    if (!m_widensToColumns)
        return;
    const int before = GetMinSize().x;
    widenToColumns();
    // A minimum that did not grow leaves the dialog alone, including any size the user gave it.
    if (GetMinSize().x <= before)
        return;
    // A table name, a player name or a date longer than the first width of
    // its column: the dialog grows, so that the columns beside it stay in view.
    wxWindow* top = wxGetTopLevelParent(this);
    if (auto* dialog = dynamic_cast<WindowDialog*>(top))
        dialog->growToBestSize();
    else if (auto* window = dynamic_cast<wxTopLevelWindow*>(top))
        WindowDialog::growToBestSize(window);
}

// Runs again on every load, so column widths and visibility changed in the options take effect
// with the next load. An unknown name leaves the grid without columns, shows the error in red and
// returns false.
bool QueryReportCtrl::setQuery(wxString queryName, wxString& err)
{
    Lock lock(m_lock);
    // The old fill must have ended before the columns it writes to are removed.
    stopPoll();
    if (m_grid->getColumnCount() > 0)
        m_grid->reset();
    m_queryName = queryName;
    // An object of the control's own: one query serves one run at a time,
    // and two controls may show the same query.
    m_query = QueryManager::inst()->getQuery(queryName, err, false);
    if (m_query.isNull()) {
        setEmptyTextError(err);
        return false;
    }
    for (int k = 0; k < m_query->getDisplayColCount(); ++k) {
        const wxString title = m_query->getDisplayColTitle(k);
        const sort_type_e sortType = isNumberType(m_query->getDisplayColType(k)) ? SORT_TYPE_NUMBER : SORT_TYPE_TEXT;
        const wxString align = m_query->getDisplayColAlign(k);
        const align_type_e alignment = align == "center" ? ALIGN_CENTER : align == "right" ? ALIGN_RIGHT : ALIGN_LEFT;
        // A stored width replaces the query's own, and a hidden column gets 0 whatever else is
        // set. With 120 from the query and 80 stored the column is 80 wide, or 0 when it is
        // hidden.
        int width = m_query->getDisplayColWidth(k);
        const int stored = ApplicationOptions::getColumnWidth(queryName, title);
        if (stored != -1)
            width = stored;
        if (!ApplicationOptions::getColumnVisible(queryName, title, m_query->getDisplayColVisible(k)))
            width = 0;
        // Hidden columns are added as well, so that index k means the same column in the grid and
        // in the query; populate writes its cells by that index.
        m_grid->addColumn(title, m_query->getDisplayColDetail(k), width, sortType, alignment, ALIGN_CENTER);
        // A width the user or the owner keeps stays as it is; the others fit
        // their texts.
        m_grid->setColumnFits(k, stored == -1 && m_keptWidths.count(k) == 0);
    }
    // The titles read whole before the first rows arrive.
    m_grid->fitTitles();
    return true;
}

// The column is remembered in m_keptWidths because setQuery rebuilds the columns on each load and
// would otherwise let this one fit its texts again.
void QueryReportCtrl::keepColumnWidth(int col)
{
    Lock lock(m_lock);
    m_keptWidths.insert(col);
    m_grid->setColumnFits(col, false);
}

// For an asynchronous load, true only means that the load was scheduled; an error of the run
// itself appears later as red text in the grid. A synchronous load returns after the rows are in
// place and does not emit the loaded signal.
bool QueryReportCtrl::load(wxString database, Array<wxString> values, Filter& filter, wxString& err, bool synchronous,
                           bool immediate)
{
    if (m_queryName.empty()) {
        err = "No query specified to query report control.";
        setEmptyTextError(err);
        return false;
    }
    if (!setQuery(m_queryName, err))
        return false;

    Lock lock(m_lock);
    m_database = database;
    m_pending = false;
    stopPoll();
    if (m_query.isNull()) {
        setEmptyTextError(err);
        return false;
    }
    bool busy = false;
    try {
        cancelAndWait();
        m_grid->clear();
        m_grid->setEmptyText(kGrey + "Loading");
        // Kept for the delayed start in doLoad and for reload, which repeats the load with the
        // same values and filter.
        m_values = values.copy();
        m_filter = filter;

        if (!synchronous) {
            m_pending = true;
            // The repaint requested here triggers onPaint, which starts the run. A control that is
            // not visible gets no paint, so its query waits until it is shown, unless the next
            // condition starts it directly.
            Refresh();
            if (immediate || (m_loadWhenHidden && !IsShownOnScreen()))
                doLoad();
            return true;
        }

        if (!m_query->execute(database, m_values, m_filter, err))
            return false;
        wxBeginBusyCursor();
        // Tells the code after the catch blocks whether the busy cursor was begun, since each
        // begin needs exactly one matching end.
        busy = true;
        m_grid->setEmptyText("");
        const KeepRow keep = keepRowSnapshot();
        populate(m_query, m_grid, nullptr, keep);
        m_grid->fitColumns();
        columnsFitted();
        if (m_grid->allowRowHighlight()) {
            if (!keep.keep) {
                m_grid->setActiveRow(0, true, false, false);
            } else {
                // The grid is sorted by now, so the row is found and activated by its id and not
                // by its position on screen.
                const int id = findKeyRow(m_grid, keep, nullptr);
                if (id >= 0)
                    m_grid->setActiveRowID(id, true, false, false);
            }
        }
        wxEndBusyCursor();
        return true;
    } catch (const std::exception& e) {
        err = loadError(exceptionText(e));
    } catch (...) {
        err = loadError("Unknown exception occurred.");
    }
    if (busy)
        wxEndBusyCursor();
    setEmptyTextError(err);
    logMessage(kLogError, err);
    return false;
}

bool QueryReportCtrl::load(Array<wxString> values, Filter& filter, wxString& err, bool synchronous, bool immediate)
{
    return load(ConnectionManager::inst()->getActiveDatabase(), values, filter, err, synchronous, immediate);
}

bool QueryReportCtrl::load(wxString database, Array<wxString> values, wxString& err, bool synchronous, bool immediate)
{
    // The empty filter also replaces the remembered one, so a later reload runs unfiltered too.
    Filter empty;
    return load(database, values, empty, err, synchronous, immediate);
}

bool QueryReportCtrl::load(Array<wxString> values, wxString& err, bool synchronous, bool immediate)
{
    Filter empty;
    return load(ConnectionManager::inst()->getActiveDatabase(), values, empty, err, synchronous, immediate);
}

// With automatic reload switched off this does nothing and still reports success. It repeats the
// last load on that load's database, even if another database is active now.
bool QueryReportCtrl::reload(wxString& err, bool synchronous)
{
    if (!m_autoReload)
        return true;
    // load assigns to m_filter and m_values, so it is handed copies and not the members
    // themselves.
    Filter filter = m_filter;
    return load(m_database, m_values.copy(), filter, err, synchronous, false);
}

// Only watches a query whose run the caller has started; it neither executes the query nor builds
// columns for it.
void QueryReportCtrl::loadQuery(SmartPointer<Query> query)
{
    m_query = query;
    m_tick = m_phase = -1;
    m_timerRefresh.Start(200, wxTIMER_CONTINUOUS);
}

void QueryReportCtrl::doLoad()
{
    Lock lock(m_lock);
    // Cleared first, so that further paints do not start a second run.
    m_pending = false;
    if (m_query.isNull()) {
        setEmptyTextError("");
        return;
    }
    m_query->executeBackground(m_database, m_values.copy(), m_filter, false);
    // Starting from -1, the first call of animate brings both counters to 0.
    m_tick = m_phase = -1;
    m_timerRefresh.Start(200, wxTIMER_CONTINUOUS);
}

void QueryReportCtrl::clear()
{
    Lock lock(m_lock);
    // Also calls off a load that is still waiting for its paint, which stopPoll would not notice
    // because its timer is not running yet.
    m_pending = false;
    stopPoll();
    m_grid->clear();
}

bool QueryReportCtrl::isLoaded()
{
    // Looks at the poll only: a load that still waits for its paint has no timer running and
    // counts as loaded here.
    return !m_timerRefresh.IsRunning();
}

// ---------------------------------------------------------------------------
// Options
// ---------------------------------------------------------------------------

void QueryReportCtrl::keepRowActive(bool keep, int column)
{
    Lock lock(m_lock);
    // Limits the column to those the grid has now, so the columns should be bound first. With 5
    // columns, 7 becomes 4; with none, the first step gives -1 and the second turns it into 0,
    // which is why the checks stand in this order.
    const int columns = m_grid->getColumnCount();
    if (column >= columns)
        column = columns - 1;
    if (column < 0)
        column = 0;
    m_keepRow = keep;
    m_keyColumn = column;
    m_keyText.clear();
}

void QueryReportCtrl::clearRowActive()
{
    Lock lock(m_lock);
    m_keyText.clear();
}

void QueryReportCtrl::loadWhenHidden(bool load)
{
    Lock lock(m_lock);
    m_loadWhenHidden = load;
}

void QueryReportCtrl::allowAutoReload(bool allow)
{
    Lock lock(m_lock);
    m_autoReload = allow;
}

void QueryReportCtrl::showButton(wxWindow* button, bool show)
{
    Lock lock(m_lock);
    m_buttons->Show(button, show);
    Layout();
}

void QueryReportCtrl::allowReportConfig(bool show)
{
    showButton(m_btnConfigure, show);
}

void QueryReportCtrl::allowReportExpand(bool show)
{
    showButton(m_btnExpand, show);
}

void QueryReportCtrl::allowReportNotes(bool show)
{
    showButton(m_btnNotes, show);
}

void QueryReportCtrl::allowExtra1(bool show, const wxBitmap& bitmap, wxString toolTip)
{
    Lock lock(m_lock);
    // An invalid bitmap leaves the button's present picture in place.
    if (bitmap.IsOk())
        m_btnExtra->SetBitmapLabel(bitmap);
    m_btnExtra->SetToolTip(toolTip);
    // Equal minimum and maximum sizes pin the button to the size of the configure button, whatever
    // the bitmap measures.
    const wxSize size = m_btnConfigure->GetSize();
    m_btnExtra->SetMinSize(size);
    m_btnExtra->SetMaxSize(size);
    showButton(m_btnExtra, show);
}

void QueryReportCtrl::setEmptyTextError(wxString text)
{
    Lock lock(m_lock);
    m_grid->setEmptyText("{CLR:FF0000}" + text);
}

QueryReportCtrl::KeepRow QueryReportCtrl::keepRowSnapshot()
{
    // Copies the three values together under the lock, so a fill works with one consistent set and
    // needs no lock of its own for them.
    Lock lock(m_lock);
    KeepRow keep;
    keep.keep = m_keepRow;
    keep.column = m_keyColumn;
    keep.text = m_keyText;
    return keep;
}

void QueryReportCtrl::onRowChange(int row)
{
    Lock lock(m_lock);
    // Row changes during a fill job are ignored; they come from the fill and not from the user,
    // and would overwrite the key text that the fill is about to look for.
    if (m_keepRow && m_job.isNull())
        m_keyText = m_grid->getDataIndex(row, m_keyColumn);
}

// ---------------------------------------------------------------------------
// Events
// ---------------------------------------------------------------------------

void QueryReportCtrl::onPaint(wxPaintEvent& event)
{
    if (m_pending)
        doLoad();
    event.Skip();
}

void QueryReportCtrl::onSize(wxSizeEvent&)
{
    // Each size event restarts the one-shot timer, so while the user drags an edge the layout is
    // done once, 100 ms after the last change.
    m_timerSize.Start(100, wxTIMER_ONE_SHOT);
}

void QueryReportCtrl::onTimerSize(wxTimerEvent&)
{
    Lock lock(m_lock);
    Layout();
    Refresh();
    m_grid->size();
}

void QueryReportCtrl::animate(const wxString& word)
{
    // Only every third poll changes the text, which makes a step of about 600 ms. Polls 1, 4, 7
    // and 10 show no dot, one, two and three dots, and poll 13 starts over.
    m_tick = (m_tick + 1) % 3;
    if (m_tick != 0)
        return;
    m_phase = (m_phase + 1) % 4;
    // The text is replaced only if it is still one of this word's four forms, so an error written
    // by the fill thread in the meantime survives.
    const wxString current = m_grid->getEmptyText();
    for (int dots = 0; dots <= 3; ++dots)
        if (current == kGrey + word + wxString('.', dots)) {
            m_grid->setEmptyText(kGrey + word + wxString('.', m_phase));
            return;
        }
}

// Each tick takes one step: without a job it asks whether the query has finished and then starts
// the fill; with a job it waits for the done flag and then completes the load.
void QueryReportCtrl::onTimerRefresh(wxTimerEvent&)
{
    Lock lock(m_lock);
    try {
        if (m_query.isNull()) {
            m_timerRefresh.Stop();
            setEmptyTextError("");
            return;
        }
        if (m_job.isNull()) {
            wxString err;
            if (!m_query->executeComplete(err)) {
                // An incomplete query with an empty error is still running; one with an error text
                // has failed, and the polling ends.
                if (!err.empty()) {
                    m_timerRefresh.Stop();
                    setEmptyTextError(err);
                    return;
                }
                animate("Loading");
                return;
            }
            m_phase = 0;
            m_grid->setEmptyText(kGrey + "Populating");
            m_grid->Refresh();
            // The job wraps itself in the handle it returns.
            auto* job = new Populate();
            // Must be set before execute, because the job may start reading it as soon as the pool
            // has it.
            job->m_keepRow = keepRowSnapshot();
            m_job = job->execute(m_query, this);
            return;
        }
        if (m_job->isDone()) {
            m_timerRefresh.Stop();
            // Removes only a grey progress text; a red reason left by the fill stays visible.
            if (m_grid->getEmptyText().StartsWith(kGrey))
                m_grid->setEmptyText("");
            // The job is already done, so this does not wait; it releases the handle, and
            // onRowChange records the user's rows again.
            cancelAndWait();
            m_grid->fitColumns();
            columnsFitted();
            // The fill asked the GUI thread for its layout and active row
            // through the main window's queue; listeners see the filled
            // grid only once that is applied.
            m_grid->recalcSize();
            // Comes last, with the timer stopped and the job released, so a listener finds
            // isLoaded true and may start another load.
            m_sigLoaded.emit(this);
            return;
        }
        animate("Populating");
    } catch (const std::exception& e) {
        const wxString err = loadError(exceptionText(e));
        logMessage(kLogError, err);
        setEmptyTextError(err);
    } catch (...) {
        const wxString err = loadError("Unknown exception occurred.");
        logMessage(kLogError, err);
        setEmptyTextError(err);
    }
}

void QueryReportCtrl::btnCfg(wxCommandEvent&)
{
    Lock lock(m_lock);
    // A name of the form section/report is split at the first slash: "A/B/C" gives section "A" and
    // report "B/C". If the statistics manager knows the report, the advanced dialog opens; any
    // other name gets the plain column dialog.
    const int slash = m_queryName.Find('/');
    if (slash != wxNOT_FOUND) {
        const wxString section = m_queryName.Left(slash);
        const wxString report = m_queryName.Mid(slash + 1);
        if (StatManager::inst()->containsReport(section, report)) {
            QueryReportWindowDialogConfigAdv::open(this, m_name, section, report);
            return;
        }
    }
    if (m_query.isNull()) {
        setEmptyTextError("");
        return;
    }
    Array<wxString> titles, details;
    Array<bool> visible;
    for (int k = 0; k < m_query->getDisplayColCount(); ++k) {
        const wxString title = m_query->getDisplayColTitle(k);
        // Columns to which the query itself gives no width or no title are not offered. A column
        // the user has hidden keeps its width in the query, so it stays in the list and can be
        // switched on again.
        if (m_query->getDisplayColWidth(k) == 0 || title.empty())
            continue;
        titles.append(title);
        details.append(m_query->getDisplayColDetail(k));
        visible.append(ApplicationOptions::getColumnVisible(m_queryName, title, m_query->getDisplayColVisible(k)));
    }
    QueryReportWindowDialogConfig::open(this, m_name, m_queryName, titles, details, visible);
}

void QueryReportCtrl::btnExd(wxCommandEvent&)
{
    // The grid itself is handed over, so this is refused with a bell while a load is being polled
    // or when there are no rows.
    if (!m_timerRefresh.IsRunning() && m_grid->getRowCount() > 0) {
        Lock lock(m_lock);
        CtrlExpandWindow::open(m_title, m_grid, nullptr, nullptr);
    } else {
        vlxBell();
    }
}

void QueryReportCtrl::btnNot(wxCommandEvent&)
{
    m_sigNotes.emit(this);
}

void QueryReportCtrl::btnEx1(wxCommandEvent&)
{
    m_sigExtra1.emit(this);
}

// ---------------------------------------------------------------------------
// The job
// ---------------------------------------------------------------------------

QueryReportCtrl::Populate::Populate() {}

QueryReportCtrl::Populate::~Populate() {}

// The object must come from new, since it wraps itself in a counted handle here; callers keep the
// returned handle and not the plain pointer.
SmartPointer<QueryReportCtrl::Populate> QueryReportCtrl::Populate::execute(SmartPointer<Query> query,
                                                                           QueryReportCtrl* control)
{
    m_query = query;
    m_grid = control->getReport();
    m_done = false;
    SmartPointer<Populate> job(this);
    if (!ThreadPool::inst()->thread(SmartPointer<ThreadInterface>(job))) {
        // No thread to fill the grid: the load ends here, with its reason.
        const wxString err = "Unable to start the report populating thread.";
        logMessage(kLogError, err);
        m_grid->setEmptyText("{CLR:FF0000}" + err);
        // Set although nothing ran: the next poll then ends the load in the usual way, and
        // cancelAndWait does not loop forever on a job that has no thread.
        m_done = true;
    }
    return job;
}

void QueryReportCtrl::Populate::entry()
{
    wxThreadInitialize("QueryReportCtrl::Populate");
    const wxString prefix = "An error occurred in the internal report populating thread.\n\nException: ";
    // Nothing may escape from here, or the done flag would stay unset and cancelAndWait would
    // never return.
    try {
        populate(m_query, m_grid, this, m_keepRow);
        if (g_fillHook)
            g_fillHook("after", m_grid->getRowCount());
    } catch (const std::exception& e) {
        const wxString text = exceptionText(e);
        logMessage(kLogError, "Exception caught: " + text);
        // Shown later by the GUI thread: that thread may be waiting for this
        // job's done flag right now.
        wxMessageBoxVL3Async(prefix + vlxMessageEscape(text), "Fatal Error", wxOK | wxICON_ERROR, nullptr, false);
    } catch (...) {
        logMessage(kLogError, "Unknown exception caught.");
        wxMessageBoxVL3Async(prefix + "Unknown", "Fatal Error", wxOK | wxICON_ERROR, nullptr, false);
    }
    // Has to be the last statement: once the flag is set, the control may release the job and
    // destroy the grid.
    m_done = true;
}

void QueryReportCtrl::setFillHookForTests(std::function<void(const char*, int)> hook)
{
    // Fill threads read the hook without a lock, so change it only while no fill is running. An
    // empty function switches it off.
    g_fillHook = std::move(hook);
}

// Runs on a pool thread with a job, or on the caller's thread with a null job, in which case it
// cannot be stopped. Exceptions from the query or the grid end up as a log line and red text in
// the grid and are not passed on, so callers learn of them only there.
void QueryReportCtrl::populate(SmartPointer<Query> query, ReportCtrl* grid, Populate* job, const KeepRow& keep)
{
    auto stopped = [job] { return job && job->testDelete(); };
    const double start = Profiler::time();
    const int n = ++g_fillNumber;
    double t[7] = {0, 0, 0, 0, 0, 0, 0};
    double mark = start;
    // Stores the time since the previous mark, in seconds, under the phase just finished: 0
    // clearing, 1 row count, 2 rows, 3 row count correction, 4 summary, 5 sorting, 6 active row.
    auto phase = [&](int i) {
        const double now = Profiler::time();
        t[i] = now - mark;
        mark = now;
    };
    int rows = 0;
    int cols = 0;
    int idx = 0;
    // Goes into the log with idx to show where an exception struck: 1 row colour, 2 sort types, 3
    // cells, -1 outside the row loop.
    int step = -1;
    wxString timeLog;
    try {
        grid->clear();
        if (query->getResultSet().isNull()) {
            grid->setEmptyText("{CLR:FF0000}Query does not have a result set.");
            return;
        }
        phase(0);
        // Every way out from here on has to switch this off again: abandon does it for a stop, and
        // the line after the catch blocks for success and exceptions.
        grid->setPopulating(true);
        rows = query->getResultSet()->getRowCount();
        cols = query->getDisplayColCount();
        grid->setRowCount(rows);
        phase(1);

        while (query->next()) {
            if (stopped()) {
                query->reset();
                // Leaves only the row loop; the stop check after it then abandons the fill before
                // any summary or sorting.
                break;
            }
            if (g_fillHook)
                g_fillHook("row", idx);
            step = 1;
            // Rows start without a colour; a query row without one gives an
            // invalid colour, which is left out.
            const wxColour colour = query->getDisplayRowColor();
            if (colour.IsOk())
                grid->setRowColor(idx, colour);
            step = 2;
            if (idx == 0)
                for (int k = 0; k < cols; ++k)
                    if (isNumberType(query->getDisplayColType(k)))
                        grid->setSortType(k, SORT_TYPE_NUMBER);
            step = 3;
            for (int k = 0; k < cols; ++k) {
                // Formatted first: the tip is made from the text the row's
                // formatting left (arguments may be evaluated in any order).
                const wxString shown = query->getFormatted(k);
                grid->setDataIndex(idx, k, shown, query->getString(k), query->getToolTip(k));
            }
            ++idx;
        }
        step = -1;
        phase(2);

        auto abandon = [&] {
            grid->setPopulating(false);
            grid->repaint();
        };
        if (stopped()) {
            abandon();
            query->reset();
            return;
        }
        // The grid was sized from the result set's count, but next may deliver fewer rows: with
        // 100 announced and 97 read, it is cut to 97 so that no blank rows remain.
        if (idx != rows)
            grid->resetRowCount(idx);
        phase(3);

        if (query->hasSummary()) {
            grid->setSummary(true);
            for (int k = 0; k < cols; ++k) {
                if (stopped()) {
                    abandon();
                    return;
                }
                grid->setDataSummary(k, query->getFormattedSummary(k));
            }
        }
        phase(4);

        int sortColumn = -1;
        bool ascending = true;
        grid->getSort(sortColumn, ascending);
        // -1 means the grid has no sort column yet, so the query's default order applies, each
        // column after the first being added to the sort before it. Otherwise the grid's present
        // sort is repeated on the new rows.
        if (sortColumn == -1) {
            const Array<int> columns = query->getDisplayColSort();
            const Array<bool> directions = query->getDisplayColSortAsc();
            for (int i = 0; i < columns.getSize() && i < directions.getSize(); ++i)
                grid->sort(columns.access(i), directions.access(i), i > 0);
        } else {
            grid->sort();
        }
        phase(5);

        // Done after sorting, because row 0 means the first row in displayed order. When a row is
        // to be kept but no key text has been recorded, no row is activated here.
        if (grid->allowRowHighlight()) {
            if (!keep.keep) {
                if (grid->allowCellSelect())
                    grid->setActiveRow(-1, false, false, true);
                else
                    grid->setActiveRow(0, true, false, false);
            } else if (!keep.text.empty()) {
                const int id = findKeyRow(grid, keep, job);
                if (id == -2) {
                    abandon();
                    return;
                }
                if (id >= 0)
                    grid->setActiveRowID(id, true, false, false);
            }
        }
        phase(6);
        timeLog = wxString::Format(
            "Query %d: t0: %.4f ms, t1: %.4f ms, t2: %.4f ms, t3: %.4f ms, t4: %.4f ms, t5: %.4f ms, t6: %.4f ms", n,
            t[0] * 1000, t[1] * 1000, t[2] * 1000, t[3] * 1000, t[4] * 1000, t[5] * 1000, t[6] * 1000);
    } catch (const std::exception& e) {
        const wxString text = exceptionText(e);
        logMessage(kLogError, wxString::Format("Unable to populate. Reason: %s (idx = %d, step = %d)", text, idx, step));
        grid->setEmptyText("{CLR:FF0000}" + text);
    } catch (...) {
        logMessage(kLogError,
                   wxString::Format("Unable to populate. Reason: Unknown exception occurred. (idx = %d, step = %d)",
                                    idx, step));
        grid->setEmptyText("{CLR:FF0000}Unknown exception");
    }
    grid->setPopulating(false);
    const double total = (Profiler::time() - start) * 1000;
    // Avoids a division by zero for an empty result. For example, 50 ms for 250 rows of 4 columns
    // is 1000 cells, or 0.05 ms each.
    const double perCell = rows >= 1 && cols >= 1 ? total / (double(cols) * rows) : 0;
    logMessage("QueryReportCtrl", wxString::Format("Query %d: Populate: %.4f ms, %d rows, %d cols, %.4f ms/col (time "
                                                   "log: %s)",
                                                   n, total, rows, cols, perCell, timeLog));
}
