/*
 * Runs the import window: an auto page and a manual page in one notebook, above a log that both
 * report to. A manual run starts from a button, which hands the chosen files, folder or mailbox
 * messages to ImportManual; once that accepts the job, startedManual() locks the page and starts a
 * one-second timer. Its ticks copy the counters and queued messages to the page, and the tick that
 * finds the import over calls completeManual(), which does the follow-up work and unlocks the
 * page. init() must have built the controls before any of this. canClose() cuts across the path:
 * it may stop a run, or be overtaken by the run's end while its question is still up.
 */
#include "Gui/Import/WindowImport.h"

#include "Database/ConnectionManager.h"
#include "Foundation/DateUtil.h"
#include "Foundation/Exception.h"
#include "Foundation/Log.h"
#include "Foundation/MessageBox.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/Options.h"
#include "Gui/Shell/Bell.h"
#include "Gui/Controls/FlatNotebook.h"
#include "Gui/Shell/FileChooser.h"
#include "Gui/Import/ImportWindowServices.h"
#include "Gui/Import/WindowDialogImportEmail.h"
#include "Gui/Shell/WindowMain.h"
#include "Import/ImportAuto.h"
#include "Import/ImportManual.h"
#include "Import/ImportOptions.h"
#include "Import/MailBox.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/evtloop.h>
#include <wx/gauge.h>
#include <wx/hyperlink.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <chrono>
#include <exception>

namespace {

// The window constructed last. The destructor clears it just when it still names the window being
// destroyed, so a newer window stays registered.
WindowImport* g_active = nullptr;

// The longest the log grows before its oldest quarter goes.
const int kLogLines = 500;
// The fewest lines of the log the window shows.
const int kLogMinLines = 5;

// Unlisted types, among them the MSG_OTHER of unknown status kinds, get the same light grey as the
// time stamps.
wxColour messageColour(WindowImport::message_type_e type)
{
    switch (type) {
    case WindowImport::MSG_INFORMATION: return *wxBLACK;
    case WindowImport::MSG_ERROR: return *wxRED;
    case WindowImport::MSG_WARNING: return wxColour(196, 115, 0);
    default: return *wxLIGHT_GREY;
    }
}

wxString number(int value)
{
    return wxFormatNumber(value, 0, true);
}

// Hours are not wrapped into days and a negative time counts as zero. 3725900 ms are 3725 whole
// seconds, shown as 1:02:05; 90061000 ms give 25:01:01.
wxString clockText(long long ms)
{
    if (ms < 0)
        ms = 0;
    const long long seconds = ms / 1000;
    return wxString::Format("%d:%02d:%02d", static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                            static_cast<int>(seconds % 60));
}

// The status fields are refreshed by a timer, so equal text is left alone rather than written
// again. ChangeValue() sends no text event, unlike SetValue().
void setIfChanged(wxTextCtrl* field, const wxString& text)
{
    if (field->GetValue() != text)
        field->ChangeValue(text);
}

// FindWindow() searches all descendants, so the import window itself can be passed for controls
// nested deep in its pages. An id that is not found is ignored.
void enable(wxWindow* parent, int id, bool on)
{
    if (wxWindow* control = parent->FindWindow(id))
        control->Enable(on);
}

// A missing control, or one that is not a check box, makes the cast yield null and counts as
// unticked.
bool checked(wxWindow* parent, int id)
{
    wxCheckBox* box = wxDynamicCast(parent->FindWindow(id), wxCheckBox);
    return box && box->GetValue();
}

} // namespace

// Creates no controls: init() does that, and the destructor and saveSettings() test m_notebook
// because they can run without it.
WindowImport::WindowImport(wxWindow* parent) : WindowBase(parent, wxID_ANY, wxTAB_TRAVERSAL)
{
    g_active = this;
}

WindowImport::~WindowImport()
{
    // The settings are read back from the check boxes, so they are saved here, while the child
    // windows still exist; the base class destroys those after this body. Without init() there is
    // nothing to save.
    if (m_notebook) {
        saveSettings();
        if (ImportAuto::inst()->isImporting()) {
            // Stopping a running auto import is followed by a full second in which the GUI thread
            // sleeps, so closing the window takes at least that long then.
            ImportAuto::inst()->stopImport();
            m_tmrAuto.Stop();
            wxMilliSleep(1000);
        }
    }
    m_tmrManual.Stop();
    m_tmrAuto.Stop();
    m_tmrAutoButtons.Stop();
    if (g_active == this)
        g_active = nullptr;
}

WindowImport* WindowImport::active()
{
    return g_active;
}

void WindowImport::init()
{
    m_notebook = new wxFlatNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 408, "WindowImport");
    m_notebook->SetMaxSize(wxSize(1024, 768));
    m_notebook->AddPage(buildAutoPage(m_notebook), "Auto Import", true);
    m_notebook->AddPage(buildManualPage(m_notebook), "Manual Import", false);
    // Pairs with saveTab() in saveSettings(); both work on the outer notebook, not on the one
    // inside the auto page.
    ApplicationOptions::registerTab(m_notebook, "WindowImport");

    m_logLines = 0;
    m_log = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                           wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH2 | wxTE_DONTWRAP | wxHSCROLL);
    // The log takes the height the pages leave, but never less than a few
    // lines: the main window sizes itself to show them.
    m_log->SetMinSize(wxSize(-1, kLogMinLines * m_log->GetCharHeight()));
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_notebook, 0, wxEXPAND | wxALL, 3);
    sizer->Add(new wxStaticLine(this), 0, wxEXPAND | wxLEFT | wxRIGHT, 3);
    sizer->Add(new wxStaticText(this, wxID_ANY, "Import Status:"), 0, wxALL, 3);
    sizer->Add(m_log, 1, wxEXPAND | wxALL, 3);
    SetSizer(sizer);

    // All three timers send their events to this window, and the id is what tells them apart. The
    // id given to SetOwner() must therefore match the one in the Bind() call for the same timer.
    m_tmrManual.SetOwner(this, ID_TIMER_MANUAL);
    m_tmrAuto.SetOwner(this, ID_TIMER_AUTO);
    m_tmrAutoButtons.SetOwner(this, ID_TIMER_AUTO_BUTTONS);
    Bind(wxEVT_TIMER, &WindowImport::tmrImportManual, this, ID_TIMER_MANUAL);
    Bind(wxEVT_TIMER, &WindowImport::tmrImportAuto, this, ID_TIMER_AUTO);
    Bind(wxEVT_TIMER, &WindowImport::tmrImportAutoButtons, this, ID_TIMER_AUTO_BUTTONS);

    // Without a main window the page works all the same, just without its keyboard shortcuts.
    if (WindowMain* main = WindowMain::get()) {
        main->KeyboardAcceleratorRegister(this, this);
        main->SetKeyAcc(m_notebook, wxEVT_COMMAND_FLATNOTEBOOK_PAGE_CHANGING, 0, 1, '1');
        main->SetKeyAcc(m_notebook, wxEVT_COMMAND_FLATNOTEBOOK_PAGE_CHANGING, 1, 1, '2');
        main->SetKeyAcc(m_autoBook, wxEVT_COMMAND_FLATNOTEBOOK_PAGE_CHANGING, 0, 1, '3');
        main->SetKeyAcc(m_autoBook, wxEVT_COMMAND_FLATNOTEBOOK_PAGE_CHANGING, 1, 1, '4');
    }
    lstAutoLoad();
}

void WindowImport::start()
{
    Layout();
    Show(true);
}

void WindowImport::databaseChange()
{
    loadAutoCmb();
}

bool WindowImport::importRunning() const
{
    // Both are asked because an import that is no longer importing can still be running, a state
    // tmrImportManual() shows by pulsing the gauge. Nothing may close or be unlocked until both
    // are false.
    return ImportManual::inst()->isImporting() || ImportManual::inst()->isRunning();
}

// True lets the close go on. False with a message gives the caller a reason to show; false with an
// empty message means that the user chose to keep importing and has nothing more to be told.
bool WindowImport::canClose(wxString& message, wxString& caption)
{
    if (!importRunning())
        return true;
    caption = "Import Running";
    // Set from the question until the end of the wait below. Both dispatch events, so a second
    // close request can arrive in between; it gets this message instead of a second question.
    if (m_closeAsked) {
        message = "Vantrel closes once the import has stopped.";
        return false;
    }
    // The user chooses: the import goes on (and the program stays), or it
    // stops and the program closes once it has.
    m_closeAsked = true;
    // The question is the next dialog to run modally; an import that ends
    // while it is up ends it (completeManual).
    m_closeQuestionAt = static_cast<int>(WindowDialog::runningModally().size());
    // The message box runs its own event loop, in which the manual timer goes on ticking. That is
    // how completeManual() can run before the next line returns and set this flag.
    m_importEndedUnderQuestion = false;
    const int answer = wxMessageBoxVL3("An import is running. Stop the import and close Vantrel?", caption,
                                       wxYES_NO | wxICON_QUESTION, this, false, wxOK, 0, "&OK", "&Cancel",
                                       "&Stop Import and Close", "&Keep Importing");
    // A value below zero tells completeManual() that no question is up, so a run that ends from
    // here on is completed in the ordinary way.
    m_closeQuestionAt = -1;
    // Tested before the answer: completeManual() ends the question with wxID_CANCEL, which would
    // otherwise be taken for the wish to keep importing.
    if (m_importEndedUnderQuestion) {
        // Nothing is left to stop: the close the user asked for goes on.
        m_importEndedUnderQuestion = false;
        m_closeAsked = false;
        return true;
    }
    if (answer != wxYES) {
        m_closeAsked = false;
        message.clear();
        return false;
    }
    wxCommandEvent stop;
    // Going through the Stop button's handler resumes a paused import first and sets
    // m_interrupted, which keeps completeManual() from offering housekeeping while the program is
    // closing.
    btnFileImpStop(stop);
    // The stop ends the import within its next step; the wait is bounded and
    // lets only timers and the workers' events through meanwhile.
    wxBusyCursor busy;
    wxGUIEventLoop own;
    // YieldFor() belongs to an event loop object, so the local one stands in when no loop is
    // active.
    wxEventLoopBase* loop = wxEventLoopBase::GetActive() ? wxEventLoopBase::GetActive() : &own;
    // The steady clock keeps the limit at 30 seconds even if the system time is changed meanwhile.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (importRunning() && std::chrono::steady_clock::now() < end) {
        // The manual timer is among the events let through, so completeManual() may run inside
        // this wait. Mouse and keyboard input is not dispatched, so no button of the window can
        // start something new.
        loop->YieldFor(wxEVT_CATEGORY_TIMER | wxEVT_CATEGORY_THREAD);
        wxMilliSleep(20);
    }
    m_closeAsked = false;
    // Asked again because the loop may have ended either way: the import stopped, or the time ran
    // out.
    if (!importRunning())
        return true;
    message = "The import did not stop in time. Close Vantrel again once it has stopped.";
    return false;
}

wxCheckBox* WindowImport::checkBox(wxWindow* parent, int id, const wxString& label, bool value)
{
    wxCheckBox* box = new wxCheckBox(parent, id, label);
    box->SetValue(value);
    return box;
}

// ---------------------------------------------------------------------------
// Settings and the log
// ---------------------------------------------------------------------------

void WindowImport::saveSettings()
{
    // Before init() no check box exists and each would read as unticked, which would overwrite the
    // stored options with false.
    if (!m_notebook)
        return;
    ImportOptions::includeSubDirectories(checked(this, ID_SUB_DIRECTORIES));
    ImportOptions::beepOnCompletion(checked(this, ID_BEEP));
    ImportOptions::vacuumOnCompletion(checked(this, ID_VACUUM));
    ImportOptions::analyzeOnCompletion(checked(this, ID_ANALYZE));
    ImportOptions::upCacheOnCompletion(checked(this, ID_UPDATE_CACHE));
    ImportOptions::closeOnCompletion(checked(this, ID_CLOSE));
    ImportOptions::startHudAutomatically(checked(this, ID_AUTO_HUD_AUTOMATIC));
    ImportOptions::detectOnCompletion(checked(this, ID_DETECT));
    ImportOptions::overwriteTournamentSummary(checked(this, ID_OVERWRITE_SUMMARY));
    ImportOptions::priority(2);
    ApplicationOptions::saveTab(m_notebook);
}

// Messages that arrive before init() has created the log are dropped.
void WindowImport::addMessage(message_type_e type, wxString text)
{
    if (m_log)
        appendLog(m_log, m_logLines, type, text);
}

// The counter belongs to the log passed with it, so the two must be kept as a pair. Freeze() and
// Thaw() enclose all the changes, so the steps in between are not painted one by one.
void WindowImport::appendLog(wxTextCtrl* log, int& lines, message_type_e type, wxString text)
{
    log->Freeze();
    // Trailing white space goes first, so a message that brings its own line break does not leave
    // a blank line. An empty text still gives a line with just the time.
    text.Trim(true);
    text += "\n";
    log->SetDefaultStyle(wxTextAttr(*wxLIGHT_GREY));
    log->AppendText(wxFormatDateTime(wxDateTime::Now(), "datetimes") + ": ");
    log->SetDefaultStyle(wxTextAttr(messageColour(type)));
    log->AppendText(text);
    log->ShowPosition(log->GetLastPosition());
    // With the 501st message the oldest part is cut. In a log of 40000 characters the search for a
    // line break starts at 10000, and everything up to and including the break found goes, so the
    // log again begins with a whole line.
    if (++lines > kLogLines) {
        const wxString whole = log->GetValue();
        const size_t cut = whole.find('\n', whole.length() / 4);
        if (cut != wxString::npos)
            log->Remove(0, static_cast<long>(cut) + 1);
        log->ShowPosition(log->GetLastPosition());
        // Counted afresh because the counter rises by one per message, while a message may hold
        // several lines.
        lines = log->GetNumberOfLines();
    }
    log->Thaw();
    log->Refresh();
}

void WindowImport::setMainTabImage(int image)
{
    WindowMain* main = WindowMain::get();
    if (!main || !main->getNotebook())
        return;
    // The window need not be a page of the main notebook; then there is no tab to mark.
    // startedManual() passes image 0 and completeManual() passes -1 to take it away again.
    int page = main->getNotebook()->GetPageIndex(this);
    if (page != wxNOT_FOUND)
        main->getNotebook()->SetPageImage(page, image);
}

// ---------------------------------------------------------------------------
// Manual import page
// ---------------------------------------------------------------------------

wxWindow* WindowImport::buildManualPage(wxWindow* parent)
{
    wxPanel* page = new wxPanel(parent);

    wxStaticBoxSizer* actions = new wxStaticBoxSizer(wxVERTICAL, page, "Import Actions");
    // The controls are created as children of the static box, not of the page, as wxWidgets
    // advises for the contents of a wxStaticBoxSizer.
    wxWindow* box = actions->GetStaticBox();
    actions->Add(new wxButton(box, ID_FILE, "Import From &File(s)"), 0, wxEXPAND | wxALL, 3);
    actions->Add(new wxButton(box, ID_DIRECTORY, "Import From &Directory"), 0, wxEXPAND | wxALL, 3);
    actions->Add(checkBox(box, ID_SUB_DIRECTORIES, "Include &Sub-Directories", ImportOptions::includeSubDirectories()),
                 0, wxALL, 3);
    actions->Add(new wxButton(box, ID_EMAIL, "Import From &Email"), 0, wxEXPAND | wxALL, 3);
    // The link has no address. Its event is handled by hlFileImpEmailCfg(), which does not skip
    // it, so wxWidgets does not go on to open a browser.
    wxHyperlinkCtrl* configure = new wxHyperlinkCtrl(box, ID_EMAIL_CONFIGURE, "Configure", wxEmptyString);
    // The link acts as a button, so it should not change colour once it has been clicked.
    configure->SetVisitedColour(configure->GetNormalColour());
    actions->Add(configure, 0, wxALL, 3);
    wxBoxSizer* pauseStop = new wxBoxSizer(wxHORIZONTAL);
    // Kept in a member because its label switches between pausing and resuming; Stop is reached by
    // its id alone. Both start disabled, as there is no run to act on yet.
    m_btnPause = new wxButton(box, ID_PAUSE, "&Pause");
    wxButton* stop = new wxButton(box, ID_STOP, "S&top");
    m_btnPause->Disable();
    stop->Disable();
    pauseStop->Add(m_btnPause, 1, wxALL, 3);
    pauseStop->Add(stop, 1, wxALL, 3);
    actions->Add(pauseStop, 0, wxEXPAND);

    wxStaticBoxSizer* options = new wxStaticBoxSizer(wxVERTICAL, page, "Import Options");
    box = options->GetStaticBox();
    options->Add(checkBox(box, ID_DETECT, "Auto-Tournament Detect", ImportOptions::detectOnCompletion()), 0, wxALL, 3);
    options->Add(checkBox(box, ID_OVERWRITE_SUMMARY, "Overwrite Tournament Summary Data",
                          ImportOptions::overwriteTournamentSummary()),
                 0, wxALL, 3);
    options->Add(new wxStaticLine(box), 0, wxEXPAND | wxALL, 3);
    options->Add(checkBox(box, ID_VACUUM, "&Vacuum on completion", ImportOptions::vacuumOnCompletion()), 0, wxALL, 3);
    options->Add(checkBox(box, ID_ANALYZE, "&Analyze on completion", ImportOptions::analyzeOnCompletion()), 0, wxALL,
                 3);
    options->Add(checkBox(box, ID_UPDATE_CACHE, "&Update Cache on completion", ImportOptions::upCacheOnCompletion()),
                 0, wxALL, 3);
    options->Add(new wxStaticLine(box), 0, wxEXPAND | wxALL, 3);
    options->Add(checkBox(box, ID_BEEP, "&Beep on completion", ImportOptions::beepOnCompletion()), 0, wxALL, 3);
    options->Add(checkBox(box, ID_CLOSE, "C&lose Vantrel on completion", ImportOptions::closeOnCompletion()), 0,
                 wxALL, 3);

    wxStaticBoxSizer* statistics = new wxStaticBoxSizer(wxVERTICAL, page, "Import Statistics");
    box = statistics->GetStaticBox();
    wxFlexGridSizer* grid = new wxFlexGridSizer(2, 3, 3);
    grid->AddGrowableCol(1);
    const char* labels[] = {"Files Imported:", "Hands Imported:", "Time Elapsed:", "Time Remaining:", "Duplicates:",
                            "Errors:"};
    // The order of the labels fixes what each index of m_stats means: showManualStatus() and
    // completeManual() address the fields by number, such as 3 for the time remaining. A label
    // that is moved or inserted needs the same change there.
    for (int i = 0; i < 6; ++i) {
        grid->Add(new wxStaticText(box, wxID_ANY, labels[i]), 0, wxALIGN_CENTER_VERTICAL);
        m_stats[i] = new wxTextCtrl(box, wxID_ANY, i == 0 ? "0 of 0" : "0", wxDefaultPosition, wxSize(150, -1),
                                    wxTE_READONLY);
        grid->Add(m_stats[i], 1, wxEXPAND);
    }
    statistics->Add(grid, 1, wxEXPAND | wxALL, 3);

    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(actions, 0, wxEXPAND | wxALL, 3);
    row->Add(options, 0, wxEXPAND | wxALL, 3);
    row->Add(statistics, 1, wxEXPAND | wxALL, 3);
    m_gauge = new wxGauge(page, ID_GAUGE, 100, wxDefaultPosition, wxDefaultSize, wxGA_HORIZONTAL);

    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(page, wxID_ANY,
                                "Use Manual Import for importing hands in bulk or after they have been played."),
               0, wxALL, 6);
    sizer->Add(row, 0, wxEXPAND);
    sizer->Add(m_gauge, 0, wxEXPAND | wxALL, 6);
    page->SetSizer(sizer);

    // Button, link and check box events travel up from the controls to their parents, so binding
    // on the page catches them although the controls sit inside static boxes. The handlers run on
    // this window.
    page->Bind(wxEVT_BUTTON, &WindowImport::btnFileImpFile, this, ID_FILE);
    page->Bind(wxEVT_BUTTON, &WindowImport::btnFileImpDirectory, this, ID_DIRECTORY);
    page->Bind(wxEVT_BUTTON, &WindowImport::btnFileImpEmail, this, ID_EMAIL);
    page->Bind(wxEVT_HYPERLINK, &WindowImport::hlFileImpEmailCfg, this, ID_EMAIL_CONFIGURE);
    page->Bind(wxEVT_BUTTON, &WindowImport::btnFileImpPause, this, ID_PAUSE);
    page->Bind(wxEVT_BUTTON, &WindowImport::btnFileImpStop, this, ID_STOP);
    page->Bind(wxEVT_CHECKBOX, &WindowImport::chkFileImpSummary, this, ID_OVERWRITE_SUMMARY);
    return page;
}

// Locks the window for a run; completeManual() undoes it. Page 0 is the auto page, disabled so
// that an auto import cannot be started from it beside the manual one.
void WindowImport::prepImportFile()
{
    enable(this, ID_FILE, false);
    enable(this, ID_DIRECTORY, false);
    enable(this, ID_EMAIL, false);
    enable(this, ID_PAUSE, true);
    enable(this, ID_STOP, true);
    m_notebook->GetPage(0)->Enable(false);
    // Cleared at each start, so that a stop of an earlier run does not suppress the housekeeping
    // of this one.
    m_interrupted = false;
}

void WindowImport::convertVl2(wxString source, wxString target)
{
    wxWindow* autoPage = m_notebook->GetPage(0);
    // Remembered so that a failed start restores the state found here rather than simply enabling
    // the page.
    const bool autoEnabled = autoPage->IsEnabled();
    // The manual page comes to the front because it is the one that shows the progress of the
    // conversion.
    m_notebook->SetSelection(1);
    autoPage->Enable(false);
    try {
        ImportManual::inst()->startConvertingVl2(source, target);
    } catch (...) {
        // A refused start leaves the page as it was (a running import keeps
        // the auto page disabled).
        autoPage->Enable(autoEnabled);
        reportStartError("WindowImport (Error)");
        return;
    }
    startedManual();
}

void WindowImport::interruptImport()
{
    // Marks the end of the run as forced, so completeManual() skips the housekeeping. The page is
    // unlocked later, by the timer tick that finds the import over.
    m_interrupted = true;
    ImportManual::inst()->stopImport();
}

// A run has started: the page follows it until it ends.
void WindowImport::startedManual()
{
    // Must come after ImportManual has accepted the job: a refused or cancelled start gets no
    // timer tick to unlock the page again. Saving here stores the options as they are ticked when
    // the run begins.
    prepImportFile();
    saveSettings();
    m_tmrManual.Start(1000);
    setMainTabImage(0);
}

// Call it from inside a catch block: it throws the current exception again to sort it by type, and
// without one the program would terminate. An Exception is shown to the user but not logged here;
// other kinds are also logged under the given source.
void WindowImport::reportStartError(const char* source)
{
    try {
        throw;
    } catch (const Exception& e) {
        wxMessageBoxVL3(vlxMessageEscape(wxString::FromUTF8(e.what())), "Unable to Import", wxOK | wxICON_ERROR, this,
                        false, wxOK, 0, "&OK", "&Cancel", "&Yes", "&No");
    } catch (const std::exception& e) {
        logMessage(source, wxString::FromUTF8(e.what()));
        wxMessageBoxVL3(vlxMessageEscape(wxString::FromUTF8(e.what())), "Unable to Import", wxOK | wxICON_ERROR, this,
                        false, wxOK, 0, "&OK", "&Cancel", "&Yes", "&No");
    } catch (...) {
        logMessage(source, "Unknown exception occurred.");
        wxMessageBoxVL3("An unknown exception occurred.", "Unable to Import", wxOK | wxICON_ERROR, this, false, wxOK,
                        0, "&OK", "&Cancel", "&Yes", "&No");
    }
}

void WindowImport::btnFileImpFile(wxCommandEvent&)
{
    Array<wxString> paths;
    if (!FileChooser::inst()->chooseFiles(this, "Choose File(s) to Import",
                                          ApplicationOptions::directory("ManualImportFile"), wxEmptyString,
                                          FileChooser::allFilesWildcard(), paths))
        return;
    if (paths.getSize() > 0) {
        const wxString& first = paths.access(0);
        // The search runs from the right, so the folder of the first file is remembered:
        // "/home/hands/a.txt" is cut at the last slash to "/home/hands".
        ApplicationOptions::directory("ManualImportFile", first.Left(first.Find('/', true)));
    }
    try {
        // There are three outcomes: wxOK means the run has started, another result is logged as
        // cancelled, and an exception means the start was refused. The page is locked in the first
        // case alone.
        if (ImportManual::inst()->startImportingFiles(paths, true) == wxOK)
            startedManual();
        else
            addMessage(MSG_INFORMATION, "Import file: Cancelled");
    } catch (...) {
        reportStartError("WindowImport (Error)");
    }
}

void WindowImport::btnFileImpDirectory(wxCommandEvent&)
{
    wxString start = ApplicationOptions::directory("ManualImportDirectory");
    // Nothing remembered yet: the chooser opens in the program's own directory setting.
    if (start.empty())
        start = Options::getDirectory();
    wxString folder;
    if (!FileChooser::inst()->chooseFolder(this, "Choose Directory to Import", start, folder))
        return;
    ApplicationOptions::directory("ManualImportDirectory", folder);
    try {
        if (ImportManual::inst()->startImportingDirectory(folder, checked(this, ID_SUB_DIRECTORIES), true) == wxOK)
            startedManual();
        else
            addMessage(MSG_INFORMATION, "Import directory: Cancelled");
    } catch (...) {
        reportStartError("WindowImport (Error)");
    }
}

void WindowImport::btnFileImpEmail(wxCommandEvent&)
{
    // No server stored: nothing to connect to, and the box says where one is set.
    if (ImportOptions::emailPopServer().Strip(wxString::both).empty()) {
        wxMessageBoxVL3("No email account is configured. Click \"Configure\" below \"Import From Email\" to enter "
                        "the POP3 server, user and password of the account.",
                        "No Email Account", wxOK | wxICON_INFORMATION, nullptr, false, 0, 0, "&OK", "&Cancel", "&Yes",
                        "&No");
        return;
    }
    // The smart pointer holds the connected mailbox for this whole method. The dialog gets a plain
    // pointer and does not own it, while startImportingEmails() is given the smart pointer itself.
    SmartPointer<MailBox> mailBox = new MailBox;
    wxString error;
    bool connected;
    {
        // The inner block ends the busy cursor as soon as the connection attempt is over, before
        // any message box appears.
        wxBusyCursor busy;
        connected = mailBox->connect(ImportOptions::emailPopServer(), ImportOptions::emailPopPort(),
                                     ImportOptions::emailPopUser(), ImportOptions::emailPopPassword(),
                                     ImportOptions::emailPopUseSSL(), error);
    }
    if (!connected) {
        wxMessageBoxVL3(vlxMessageEscape(error), "Unable to Connect", wxOK | wxICON_ERROR, nullptr, false, 0, 0, "&OK",
                        "&Cancel", "&Yes", "&No");
        return;
    }
    Array<int> messages;
    bool remove = false;
    {
        // The marked rows and the delete choice must be read while the dialog exists. The block
        // then destroys it before the import starts on the same mailbox.
        WindowDialogImportEmail dialog(this, mailBox.get());
        if (dialog.ShowModal() != wxOK)
            return;
        messages = dialog.getMessages();
        remove = dialog.removeMessages();
    }
    // The dialog was confirmed without a marked message, so there is nothing to import and no run
    // is started.
    if (messages.getSize() == 0)
        return;
    try {
        if (ImportManual::inst()->startImportingEmails(mailBox, messages, remove) == wxOK)
            startedManual();
        else
            addMessage(MSG_INFORMATION, "Import Email: Cancelled");
    } catch (const std::exception& e) {
        wxMessageBoxVL3(vlxMessageEscape(wxString::FromUTF8(e.what())), "Unable to Import", wxOK | wxICON_ERROR,
                        nullptr, false, 0, 0, "&OK", "&Cancel", "&Yes", "&No");
    }
}

void WindowImport::hlFileImpEmailCfg(wxHyperlinkEvent&)
{
    WindowDialogImportEmailSettings dialog(this);
    dialog.ShowModal();
}

void WindowImport::btnFileImpPause(wxCommandEvent&)
{
    ImportManual* manual = ImportManual::inst();
    if (!manual->isImporting())
        return;
    // The label names what the next click does, so it changes together with the state.
    // completeManual() puts "&Pause" back for the next run.
    if (manual->isPaused()) {
        manual->resumeImport();
        m_btnPause->SetLabel("Pause");
    } else {
        manual->pauseImport();
        m_btnPause->SetLabel("Resume");
    }
}

void WindowImport::btnFileImpStop(wxCommandEvent& event)
{
    m_interrupted = true;
    ImportManual* manual = ImportManual::inst();
    if (manual->isImporting()) {
        // A paused import is resumed before it is stopped, so stopImport() meets one that is
        // running. Using the pause handler also sets the button's label back.
        if (manual->isPaused())
            btnFileImpPause(event);
        manual->stopImport();
    }
    // The auto page is usable again at once, whereas the buttons of the manual page stay locked
    // until completeManual() runs.
    m_notebook->GetPage(0)->Enable(true);
}

void WindowImport::chkFileImpSummary(wxCommandEvent&)
{
    // Stored as soon as it is clicked, so a change during a run does not wait for the next
    // saveSettings().
    ImportOptions::overwriteTournamentSummary(checked(this, ID_OVERWRITE_SUMMARY));
}

void WindowImport::showManualStatus()
{
    ImportManual* manual = ImportManual::inst();
    // Percentages are written straight to the gauge, which needs a range of 100 for that.
    if (m_gauge->GetRange() != 100)
        m_gauge->SetRange(100);
    const int percent = manual->getPercentComplete();
    if (percent != m_gauge->GetValue()) {
        // The value is held between 0 and 100 because a gauge accepts nothing outside its range;
        // the tooltip shows the number as reported.
        m_gauge->SetValue(std::max(0, std::min(100, percent)));
        m_gauge->SetToolTip(wxString::Format("%d %% Complete", percent));
    }
    setIfChanged(m_stats[0], number(manual->getFileCurrent()) + " of " + number(manual->getFileCount()));
    setIfChanged(m_stats[1], number(manual->getCurrentHands()));
    // Milliseconds per hand, turned into hands per second: 4 ms give 1000 / 4 = 250.0 h/s. It is
    // zero or less while there is no average yet, which is shown as 0.0 instead of dividing by it.
    const double perHand = manual->getAverageHandTime();
    setIfChanged(m_stats[2], clockText(manual->getRunTime()) +
                                 wxString::Format(" (%.1f h/s)", perHand > 0 ? 1000.0 / perHand : 0.0));
    // -1 and -2 are codes, not times, and must be sorted out before clockText(), which would show
    // both as 0:00:00.
    const int remaining = manual->getTimeRemaining();
    setIfChanged(m_stats[3], remaining == -1   ? wxString("Calculating...")
                             : remaining == -2 ? wxString("Paused")
                                               : clockText(remaining));
    setIfChanged(m_stats[4], number(manual->getDuplicateCount()));
    setIfChanged(m_stats[5], number(manual->getErrorCount()));
}

// Runs once a second while a manual run is followed. While importing there are figures to show;
// while merely running the gauge just pulses; when neither holds, the run is over. Exceptions are
// caught here so that they do not escape into the event loop.
void WindowImport::tmrImportManual(wxTimerEvent&)
{
    try {
        ImportManual* manual = ImportManual::inst();
        if (manual->isImporting())
            showManualStatus();
        else if (manual->isRunning())
            m_gauge->Pulse();
        else
            completeManual();

        // Fetched after completeManual() as well: that has stopped the timer, so messages queued
        // at the very end of the import would otherwise stay unseen until another run. The two
        // arrays run in parallel, one kind for each text.
        Array<wxString> texts;
        Array<ImportManual::status_type_e> kinds;
        manual->getNextStatusMessages(texts, kinds);
        for (int i = 0; i < texts.getSize(); ++i) {
            wxString text = texts.access(i);
            text.Trim(true);
            switch (kinds.access(i)) {
            case ImportManual::status_info:
                // This text is a signal to move the gauge and is not logged. It is compared after
                // trimming, so trailing white space does not turn it into a message.
                if (text == "{PULSE}")
                    m_gauge->Pulse();
                else
                    addMessage(MSG_INFORMATION, text);
                break;
            case ImportManual::status_error: addMessage(MSG_ERROR, text); break;
            case ImportManual::status_warning: addMessage(MSG_WARNING, text); break;
            default: addMessage(MSG_OTHER, text); break;
            }
        }
    } catch (const std::exception& e) {
        logMessage("System (Error)", "Exception caught during manual import: " + wxString::FromUTF8(e.what()));
        wxMessageBoxVL3("An error occurred in the manual import thread.\n\nException: " +
                            vlxMessageEscape(wxString::FromUTF8(e.what())),
                        "Fatal Error", wxOK | wxICON_ERROR, nullptr, false, wxOK, 0, "&OK", "&Cancel", "&Yes", "&No");
    } catch (...) {
        logMessage("System (Error)", "Unknown exception caught during manual import");
        wxMessageBoxVL3("An error occurred in the manual import thread.\n\nException: Unknown", "Fatal Error",
                        wxOK | wxICON_ERROR, nullptr, false, wxOK, 0, "&OK", "&Cancel", "&Yes", "&No");
    }
}

void WindowImport::completeManual()
{
    // First of all, because the housekeeping question and its progress dialog may run event loops
    // of their own, in which another tick would find the import over and complete it a second
    // time.
    m_tmrManual.Stop();
    // The import ended while the user is asked whether to stop it and close:
    // the question goes and the close goes on, without the housekeeping of a
    // completed import, whose countdown would otherwise open over the
    // question and take a click meant for it.
    const bool closing = m_closeQuestionAt >= 0;
    if (closing) {
        m_importEndedUnderQuestion = true;
        // m_closeQuestionAt is the number of dialogs that ran before the question, hence the
        // question's index. With one dialog already up it is 1 and the question is running[1]; a
        // list of size 1 means that the question is not running, and nothing is ended.
        const std::vector<WindowDialog*>& running = WindowDialog::runningModally();
        if (static_cast<int>(running.size()) > m_closeQuestionAt)
            running[m_closeQuestionAt]->endModalWhenOnTop(wxID_CANCEL);
    }
    addMessage(MSG_INFORMATION, wxEmptyString);
    // Replaces the last estimate, as showManualStatus() is not called again for this run.
    m_stats[3]->ChangeValue("Import Complete");
    m_gauge->SetValue(m_gauge->GetRange());
    m_gauge->UnsetToolTip();

    // Housekeeping follows a run that ended by itself, and then just if at least one of its three
    // actions is ticked.
    if (!m_interrupted && !closing &&
        (checked(this, ID_VACUUM) || checked(this, ID_ANALYZE) || checked(this, ID_UPDATE_CACHE)))
        houseKeeping();
    if (checked(this, ID_BEEP))
        vlxBell();
    // Comes after the housekeeping, so that the program does not close ahead of it. Close(false)
    // leaves the main window able to refuse. When the close question was up, canClose() already
    // carries the close on.
    if (checked(this, ID_CLOSE) && !closing)
        if (WindowMain* main = WindowMain::get())
            main->Close(false);

    // The start buttons come back after the housekeeping, so no new import can be started from
    // them while the database is being worked on.
    enable(this, ID_FILE, true);
    enable(this, ID_DIRECTORY, true);
    enable(this, ID_EMAIL, true);
    enable(this, ID_PAUSE, false);
    enable(this, ID_STOP, false);
    m_btnPause->SetLabel("&Pause");
    setMainTabImage(-1);
    m_notebook->GetPage(0)->Enable(true);
    refreshCacheStatus();
}

// New hands change what the statistics cache covers: the main window shows
// the cache status afresh at its next database check.
void WindowImport::refreshCacheStatus()
{
    if (WindowMain* main = WindowMain::get())
        main->refreshCacheStatusSoon();
}

void WindowImport::houseKeeping()
{
    int answer = wxMessageBoxVL3("Import Complete. OK to start database housekeeping?", "Confirm",
                                 wxOK | wxCANCEL | wxICON_QUESTION, nullptr, false, wxOK, 10, "&OK", "&Cancel",
                                 "&Yes", "&No");
    if (answer != wxOK) {
        addMessage(MSG_INFORMATION, "Housekeeping cancelled.");
        return;
    }
    // Codes of the housekeeping dialog's actions.
    enum { VACUUM = 2, ANALYZE = 3, UPDATE_CACHE = 4, REBUILD_CACHE = 6 };
    const wxString database = ConnectionManager::inst()->getActiveDatabase();
    Array<wxString> databases;
    databases.append(database);
    Array<int> actions;
    // The actions are listed in the order of these tests. With all three boxes ticked and a status
    // that begins with "UPDATE" the list is 2, 3, 4; any other status makes it 2, 3, 6.
    if (checked(this, ID_VACUUM))
        actions.append(VACUUM);
    if (checked(this, ID_ANALYZE))
        actions.append(ANALYZE);
    if (checked(this, ID_UPDATE_CACHE)) {
        wxString error;
        SmartPointer<Connection> connection = ConnectionManager::inst()->getConnection(database, error, false);
        wxString status;
        // Without a connection the status stays empty. It then does not begin with "UPDATE", and
        // the cache is rebuilt rather than updated.
        if (connection.get())
            status = ImportWindowServices::inst()->statManagerCacheStatus(connection);
        logMessage("WindowImport", "Cache Recommendation: " + status);
        actions.append(status.StartsWith("UPDATE") ? UPDATE_CACHE : REBUILD_CACHE);
    }
    addMessage(MSG_INFORMATION, "Housekeeping...");
    // The active database is the one entry in the list. The closing message below is logged
    // whatever the dialog did, since its result is not looked at here.
    ImportWindowServices::inst()->windowDialogDatabaseHouseKeepProgress(this, databases, actions, true);
    addMessage(MSG_INFORMATION, "Housekeeping complete.");
}
