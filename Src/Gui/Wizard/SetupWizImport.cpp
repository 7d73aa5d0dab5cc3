// Step 3 of the setup wizard: lists the hand-history files already on disk
// for the chosen sites, imports them folder by folder through the manual
// import, and runs housekeeping before the finish.
#include "Gui/Wizard/SetupWizPages.h"

#include "Database/ConnectionManager.h"
#include "Foundation/DateUtil.h"
#include "Foundation/FileUtil.h"
#include "Foundation/Log.h"
#include "Foundation/MessageBox.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/Profiler.h"
#include "Gui/Shell/Bell.h"
#include "Gui/Controls/FlatNotebook.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Import/DirectoryValidate.h"
#include "Gui/Import/ImportWindowServices.h"
#include "Gui/Import/WindowImport.h"
#include "Gui/Shell/WindowMain.h"
#include "Gui/Wizard/WindowDialogSetupWiz.h"
#include "Import/AutoImporter.h"
#include "Import/DirectoryMonitor.h"
#include "Import/ImportManual.h"
#include "Sites/SiteInterface.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/gauge.h>
#include <wx/html/htmlwin.h>
#include <wx/hyperlink.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <exception>

namespace {

// Shared by every instance of the page, as it belongs to the file. Null selects wxGetTime, so
// passing null to setClockForTests brings the normal clock back.
int64_t (*g_clock)() = nullptr;

int64_t now()
{
    return g_clock ? g_clock() : wxGetTime();
}

// Fixes the arguments that stay the same for this step's message boxes. Callers compare the result
// with wxOK, wxCANCEL or wxYES, the style flags, not with the wxID_ values.
int box(const wxString& message, const wxString& caption, int style, wxWindow* parent)
{
    return wxMessageBoxVL3(message, caption, style, parent, false, wxOK, 0, "&OK", "&Cancel", "&Yes", "&No");
}

// Adds a caption and a value label that starts at "0", and returns the value label so that tick
// can rewrite it. With spacers set, two 50 by 50 gaps follow, which also make that row at least 50
// pixels high.
wxStaticText* statRow(wxWindow* parent, wxSizer* box, const wxString& caption, bool spacers = false)
{
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(parent, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize, 0x110), 0, wxALL, 2);
    wxStaticText* value = new wxStaticText(parent, wxID_ANY, "0");
    row->Add(value, 0, wxALL, 2);
    if (spacers) {
        row->Add(50, 50);
        row->Add(50, 50);
    }
    box->Add(row, 0, wxALL, 2);
    return value;
}

} // namespace

void WindowDialogSetupWizP3::setClockForTests(int64_t (*clock)())
{
    g_clock = clock;
}

// Builds the controls and binds the handlers but looks for no files; the grid stays empty until
// SetFocus fills it. The controls belong to their parent windows and the sizers to the page, so
// the destructor deletes none of them.
WindowDialogSetupWizP3::WindowDialogSetupWizP3(WindowDialogSetupWiz* wizard, wxWindow* parent, int id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel"), m_wizard(wizard)
{
    m_html = new wxHtmlWindow(this, wxID_ANY, wxDefaultPosition, wxSize(614, 50), wxHW_SCROLLBAR_NEVER, "htmlWindow");
    m_boxFilesFound = new wxStaticBoxSizer(wxVERTICAL, this, "Hand History Files Found:");
    m_panelGrid = new wxPanel(this, wxID_ANY, wxPoint(0, 0), wxSize(300, 110), wxTAB_TRAVERSAL | wxBORDER_NONE);
    m_gridSites = new ReportCtrl(m_panelGrid, "", -1);
    m_gridSites->SetSize(300, 110);
    m_gridSites->addColumn("", "", 22, SORT_TYPE_TEXT, ALIGN_LEFT, ALIGN_CENTER);
    m_gridSites->addColumn("Site", "", 130, SORT_TYPE_TEXT, ALIGN_LEFT, ALIGN_CENTER);
    m_gridSites->addColumn("Files Detected", "", 100, SORT_TYPE_TEXT, ALIGN_LEFT, ALIGN_CENTER);
    m_gridSites->allowRowHighlight(true);
    m_rowSlot = m_gridSites->sigRowChanged.connect(this, &WindowDialogSetupWizP3::lstItemChanged);
    m_lblTotalFiles = new wxStaticText(this, wxID_ANY, "Total Files to Import: 52");
    m_boxFilesFound->Add(m_panelGrid, 0, wxALL, 2);
    m_boxFilesFound->Add(m_lblTotalFiles, 0, wxALL, 2);

    wxStaticBoxSizer* stats = new wxStaticBoxSizer(wxVERTICAL, this, "Import Statistics:");
    m_txtFilesImported = statRow(this, stats, "Files Imported:");
    m_txtHandsImported = statRow(this, stats, "Hands Imported:");
    m_txtTimeElapsed = statRow(this, stats, "Time Elapsed:");
    m_txtTimeRemaining = statRow(this, stats, "Time Remaining:", true);
    wxBoxSizer* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(m_boxFilesFound, 0, wxALL, 1);
    top->Add(stats, 1, wxEXPAND | wxALL, 1);

    wxStaticBoxSizer* status = new wxStaticBoxSizer(wxVERTICAL, this, "Import Status:");
    m_txtStatus = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
                                 wxTE_READONLY | wxTE_MULTILINE | wxTE_RICH | wxTE_DONTWRAP);
    status->Add(m_txtStatus, 1, wxEXPAND, 0);
    m_gauge = new wxGauge(this, wxID_ANY, 100, wxDefaultPosition, wxSize(580, 20), wxGA_HORIZONTAL);
    m_chkSkip = new wxCheckBox(this, ID_SKIP, "Skip this step (and archive existing hand histories).");

    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_html, 0, 0, 0);
    sizer->Add(top, 0, wxEXPAND | wxALL, 2);
    sizer->Add(status, 1, wxEXPAND | wxALL, 2);
    sizer->Add(m_gauge, 0, wxEXPAND | wxALL, 10);
    sizer->Add(m_chkSkip, 0, wxEXPAND | wxALL, 6);
    SetSizer(sizer);
    sizer->SetSizeHints(this);
    Layout();
    // The owner and id must match the wxEVT_TIMER binding below, or tmrImport would never be
    // called.
    m_timer.SetOwner(this, ID_TIMER);

    Bind(wxEVT_HYPERLINK, &WindowDialogSetupWizP3::hlStepBack, this, WindowDialogSetupWiz::ID_BACK);
    Bind(wxEVT_BUTTON, &WindowDialogSetupWizP3::btnImp, this, WindowDialogSetupWiz::ID_NEXT);
    // No control on this page carries ID_NEXT_FOLDER. The event is made up by btnImp for the first
    // entry and by tick for each later one.
    Bind(wxEVT_BUTTON, &WindowDialogSetupWizP3::btnNextImport, this, ID_NEXT_FOLDER);
    Bind(wxEVT_TIMER, &WindowDialogSetupWizP3::tmrImport, this, ID_TIMER);
}

// The timer is stopped first so that no tick reaches a page whose members are being destroyed.
WindowDialogSetupWizP3::~WindowDialogSetupWizP3()
{
    m_timer.Stop();
}

// Scans for files only when this is the notebook's current page and m_rebuild is set. Coming back
// to the page therefore keeps its grid, lists and totals; code that wants a new scan sets
// m_rebuild before calling this. The wizard's footer is refreshed either way once the page is
// current.
void WindowDialogSetupWizP3::SetFocus()
{
    if (m_wizard->m_notebook->GetCurrentPage() != this) {
        wxPanel::SetFocus();
        return;
    }
    if (m_rebuild) {
        m_rebuild = false;
        m_gridSites->clear();
        m_fileCounts = Array<int>();
        m_fileNames = Array<Array<wxString>>();
        m_gauge->SetValue(0);
        // The total is built up with += in the loop below, so without this reset a second scan
        // would add to the first.
        m_totalFiles = m_filesDone = m_handsDone = 0;
        DirectoryMonitor* monitor = DirectoryMonitor::inst();
        // Old files are included only while the names are collected; the flag goes back to false
        // right after the loop, so it does not stay on for other users of the shared monitor.
        monitor->m_bIncludeOldFiles = true;
        const Array<WizSiteControls*>& rows = m_wizard->m_pageSites->m_siteControls;
        for (int j = 0; j < rows.getSize(); ++j) {
            WizSiteControls* row = rows.access(j);
            if (!row->m_chkSite->GetValue())
                continue;
            const wxString name = row->m_lblSite->GetLabel();
            const Array<wxString> entries = DirectoryValidate::HandHistoryDirs(name, nullptr, nullptr);
            // A checked site without any configured entry gets no grid row and no list, while a
            // site with entries but no files is still shown with a count of 0.
            if (entries.getSize() == 0)
                continue;
            reportUnusableEntries(name, entries);
            SiteInterface* site = static_cast<SiteInterface*>(row->m_chkSite->GetClientData());
            Array<wxString> names;
            SmartPointer<AutoImporter> importer = site->getAutoImporter();
            // A site without an automatic importer keeps an empty name list and counts as 0 files.
            if (!importer.isNull()) {
                wxString error;
                names = importer->getFileNames(error);
                importer->setupWizardStop();
            }
            const int n = names.getSize();
            // Names and counts are appended together, even when empty, so that one index fits both
            // arrays. Appending to only one of them would pair a site with another site's files.
            m_fileNames.append(names);
            m_fileCounts.append(n);
            m_totalFiles += n;
            m_gridSites->addRow(j);
            m_gridSites->setData(j, 0, wxString::Format("{IMG:Icons/site_%d.png}", site->getSiteID()));
            m_gridSites->setData(j, 1, name);
            // Only a count of exactly 1 drops the plural: 0 gives "0 files detected", 1 gives "1
            // file detected".
            m_gridSites->setData(j, 2, wxString::Format("%d file%s detected", n, n == 1 ? "" : "s"));
        }
        monitor->m_bIncludeOldFiles = false;
        m_lblTotalFiles->SetLabel(wxString::Format("Total Files to Import: %d", m_totalFiles));
        setWizardHeading(m_html, wizardHeading(this, "3") +
                                     "<br><b>Step 3: First Time Import</b><br>&nbsp;&nbsp;&nbsp;" +
                                     (m_totalFiles > 0 ? "The following existing hand histories were found for "
                                                         "your selected sites and will be imported:"
                                                       : "Hand history files not detected.  Confirm the below "
                                                         "sites are configured properly then continue."));
        // Needed because setting the heading can change the height of its window, which moves
        // everything below it.
        Layout();
    }
    m_wizard->footer();
}

// Replaces the log text with the file names of the active row. The row is read from the grid, not
// from the signal's argument. A site with no files just leaves the log empty.
void WindowDialogSetupWizP3::lstItemChanged(int)
{
    const int row = m_gridSites->getActiveRow();
    if (row < 0 || row >= m_fileCounts.getSize())
        return;
    m_txtStatus->Clear();
    if (m_fileCounts.access(row) == 0)
        return;
    const Array<wxString>& names = m_fileNames.access(row);
    for (int i = 0; i < names.getSize(); ++i)
        m_txtStatus->AppendText(names.access(i) + "\n");
}

// Handles the wizard's Next on this page. It checks the move option, goes straight to the last
// page when there is nothing to import, and otherwise collects the entries of the run and posts
// the event for the first one. No file is imported inside this call.
void WindowDialogSetupWizP3::btnImp(wxCommandEvent&)
{
    if (WindowImport* import = wizardImportTab()) {
        const wxString label = "&Move Processed Files To:";
        wxWindow* found = wxWindow::FindWindowByLabel(label, import);
        // The cast gives null both when no window has the label and when the window found is not a
        // check box; the warning is then skipped and the import goes on.
        if (wxCheckBox* move = wxDynamicCast(found, wxCheckBox)) {
            if (!move->GetValue()) {
                // The ampersand marks the keyboard shortcut and is needed to find the control, but
                // it would show up as a stray character in the message.
                wxString plain = label;
                plain.Replace("&", "");
                if (box("\"" + plain + "\" from the import panel is unchecked. Files will not be moved after "
                                       "import.\n\nHit OK to continue.",
                        "Move Files Warning", wxOK | wxCANCEL | wxICON_EXCLAMATION, this) == wxCANCEL)
                    return;
            }
        }
    }
    // With no files there is no run to wait for, so the tabs are opened and the last page is
    // selected at once, without housekeeping.
    if (m_totalFiles == 0) {
        postImport();
        return;
    }
    m_wizard->m_btnNext->Disable();
    if (m_wizard->m_btnNext->GetLabel() != "&Import Now and Continue")
        return;
    if (ImportManual::inst()->isRunning()) {
        vlxBell();
        return;
    }
    // Must come before the first entry starts: it takes the start time that the elapsed and
    // remaining times are measured from, and clears an interruption left by an earlier import.
    preImport();
    m_folders = Array<wxString>();
    m_taken = Array<wxString>();
    m_txtStatus->Clear();
    m_filesDone = m_handsDone = m_errorCount = m_warningCount = 0;
    for (int i = 0; i < m_gridSites->getRowCount(); ++i) {
        if (i >= m_fileCounts.getSize() || m_fileCounts.access(i) == 0)
            continue;
        const wxString name = m_gridSites->getDataIndex(i, 1);
        // The configured entries are read again here, but the files come from the lists SetFocus
        // made. A file that appeared after that scan is not part of this run.
        Array<wxString> entries = DirectoryValidate::HandHistoryDirs(name, nullptr, nullptr);
        // Written again because clearing the log above removed the lines from the scan. These
        // warnings do not raise m_warningCount, so they alone do not bring up the question in
        // endOfRun.
        reportUnusableEntries(name, entries);
        for (int e = 0; e < entries.getSize(); ++e) {
            const wxString& entry = entries.access(e);
            // A single file is taken as it is, a folder only if it holds at least one file at some
            // depth. Entries that are gone fail both tests and are left out.
            if (wxFileExists(entry) || (wxDirExists(entry) && wxDirFilesRecursive(entry, "").getSize() > 0))
                m_folders.append(entry);
        }
    }
    m_folderIndex = 0;
    wxCommandEvent next(wxEVT_BUTTON, ID_NEXT_FOLDER);
    // Posted, not called, so this handler returns to the event loop before the first import
    // starts.
    GetEventHandler()->AddPendingEvent(next);
}

// Searches the lists of all sites, not just the one that owns the entry, and keeps their order.
// The match is a case-sensitive prefix, so subfolders are included: "C:/Hands" takes
// "C:/Hands/a.txt" and "C:/Hands/old/b.txt". A name that stands in two lists is returned twice;
// btnNextImport drops the repeat.
Array<wxString> WindowDialogSetupWizP3::filesForEntry(const wxString& entry, const Array<Array<wxString>>& lists,
                                                      bool isFile)
{
    Array<wxString> result;
    if (isFile) {
        result.append(entry);
        return result;
    }
    // Inside the folder only: "Hands" does not take the files of "Hands2".
    wxString folder = entry;
    if (!folder.EndsWith("/"))
        folder += "/";
    for (int l = 0; l < lists.getSize(); ++l) {
        const Array<wxString>& names = lists.access(l);
        for (int i = 0; i < names.getSize(); ++i)
            if (names.access(i).StartsWith(folder))
                result.append(names.access(i));
    }
    return result;
}

// Starts the import of the entry at m_folderIndex and leaves the index alone; tick moves it on
// once the import is idle. The timer is off while the files are chosen and the import is started.
void WindowDialogSetupWizP3::btnNextImport(wxCommandEvent&)
{
    m_timer.Stop();
    ImportManual* manual = ImportManual::inst();
    // Read anew for each entry, so changing the check box during a run takes effect from the next
    // entry on.
    manual->m_bSkipImport = m_chkSkip->GetValue();
    if (m_folderIndex < m_folders.getSize()) {
        const wxString& entry = m_folders.access(m_folderIndex);
        Array<wxString> candidates = filesForEntry(entry, m_fileNames, wxFileExists(entry));
        // A file is imported once per run, whichever entries hold it.
        Array<wxString> files;
        // With the entries "C:/H" and "C:/H/sub", the first takes "C:/H/sub/a.txt" along with its
        // other files. The second then finds all its candidates in m_taken, files stays empty, and
        // no import is started for it.
        for (int i = 0; i < candidates.getSize(); ++i) {
            const wxString& file = candidates.access(i);
            bool taken = false;
            for (int t = 0; t < m_taken.getSize() && !taken; ++t)
                taken = m_taken.access(t) == file;
            if (taken)
                continue;
            // Marked before the import is tried, so a file whose import fails to start is not
            // offered again by a later entry.
            m_taken.append(file);
            files.append(file);
        }
        // An entry whose files were all taken by an earlier entry, or whose
        // files the site does not read, starts no run of its own.
        m_runStarted = false;
        if (files.getSize() > 0) {
            try {
                // If this throws, the assignment does not happen and m_runStarted stays false, so
                // tick adds no figures for the entry. The error counted below still leads to the
                // question in endOfRun.
                m_runStarted = manual->startImportingFiles(files, false) == wxOK;
            } catch (const std::exception& e) {
                addMessage(WindowImport::MSG_ERROR, "Unable to Import: " + wxString::FromUTF8(e.what()));
                ++m_errorCount;
            }
        }
        // Started even when no import began: the next tick then finds the import idle and goes on
        // to the next entry, or ends the run. Without it the run would stop here.
        m_timer.Start(1000);
        return;
    }
    // Reached only with an empty m_folders, since tick posts the event only for an index inside
    // the list.
    box("Import Directory Not Found", "Setup Wizard Error", wxOK, this);
}

// Keeps exceptions from tick out of the toolkit's event loop. Each is written to the log before
// the box opens, so the text is kept even if the box is dismissed unread.
void WindowDialogSetupWizP3::tmrImport(wxTimerEvent&)
{
    try {
        tick();
    } catch (const std::exception& e) {
        const wxString text = wxString::FromUTF8(e.what());
        logMessage("System (Error)", "Exception caught during manual import: " + text);
        box("An error occurred in the manual import thread.\n\nException: " + vlxMessageEscape(text), "Fatal Error",
            wxOK | wxICON_ERROR, nullptr);
    } catch (...) {
        logMessage("System (Error)", "Unknown exception caught during manual import");
        box("An error occurred in the manual import thread.\n\nException: Unknown", "Fatal Error",
            wxOK | wxICON_ERROR, nullptr);
    }
}

// Polls the import once per timer event. While it is importing, the figures are refreshed; while
// it is running but not importing, the gauge only pulses; once it is idle, the current entry is
// finished and either the next one is posted or endOfRun closes the run. The messages at the end
// are fetched only in the first two cases.
void WindowDialogSetupWizP3::tick()
{
    ImportManual* manual = ImportManual::inst();
    if (manual->isImporting()) {
        const int current = manual->getFileCurrent();
        if (m_gauge->GetRange() != 100)
            m_gauge->SetRange(100);
        // The import counts only the files of the current entry, so those of earlier entries are
        // added. With 30 files done before, file 12 now and 80 in total, this is 42 of 80, or 52
        // percent.
        const int percent = percentDone(current + m_filesDone, m_totalFiles);
        // The gauge and its tool tip are touched only when the whole percentage changes, not on
        // every tick.
        if (percent != m_gauge->GetValue()) {
            m_gauge->SetValue(percent);
            m_gauge->SetToolTip(wxString::Format("%d %% Complete", percent));
        }
        m_txtFilesImported->SetLabel(wxFormatNumber(current + m_filesDone, 0, true) + " of " +
                                     wxFormatNumber(m_totalFiles, 0, true));
        m_txtHandsImported->SetLabel(wxFormatNumber(m_handsDone + manual->getCurrentHands(), 0, true));
        m_txtTimeElapsed->SetLabel(formatElapsed(now() - m_startTime));
        const int remaining = getTimeRemaining();
        m_txtTimeRemaining->SetLabel(remaining == -1 ? wxString("Calculating...") : formatElapsed(remaining));
    } else if (manual->isRunning()) {
        m_gauge->Pulse();
    } else {
        // The import keeps the figures of its last run: they count once, for
        // the entry that started it.
        if (m_runStarted) {
            m_filesDone += manual->getFileCount();
            m_handsDone += manual->getCurrentHands();
            m_runStarted = false;
        }
        // With two entries, index 0 passes (1 < 2) and the second is posted; at index 1 the test
        // fails (2 < 2) and the run ends.
        if (m_folderIndex + 1 < m_folders.getSize()) {
            ++m_folderIndex;
            wxCommandEvent next(wxEVT_BUTTON, ID_NEXT_FOLDER);
            GetEventHandler()->AddPendingEvent(next);
            return;
        }
        // endOfRun fetches the remaining messages itself, so the loop below is skipped.
        endOfRun();
        return;
    }
    Array<wxString> texts;
    Array<ImportManual::status_type_e> kinds;
    manual->getNextStatusMessages(texts, kinds);
    for (int i = 0; i < texts.getSize(); ++i) {
        WindowImport::message_type_e kind = WindowImport::MSG_OTHER;
        switch (kinds.access(i)) {
        case ImportManual::status_info:
            kind = WindowImport::MSG_INFORMATION;
            break;
        case ImportManual::status_error:
            kind = WindowImport::MSG_ERROR;
            ++m_errorCount;
            break;
        case ImportManual::status_warning:
            kind = WindowImport::MSG_WARNING;
            ++m_warningCount;
            break;
        default:
            break;
        }
        addMessage(kind, texts.access(i));
    }
}

// Closes the run in a fixed order: last messages, final figures, the question about errors, then
// housekeeping and the move to the last page. A "No" to the question or an interrupted import
// leaves early and stays on this step.
void WindowDialogSetupWizP3::endOfRun()
{
    ImportManual* manual = ImportManual::inst();
    // Stopped before any box opens. A modal box keeps handling events, so a running timer would
    // call tick, and through it this method, a second time.
    m_timer.Stop();
    // The last messages of the run come before its closing line.
    Array<wxString> texts;
    Array<ImportManual::status_type_e> kinds;
    manual->getNextStatusMessages(texts, kinds);
    for (int i = 0; i < texts.getSize(); ++i) {
        const ImportManual::status_type_e k = kinds.access(i);
        // The comparison adds 1 or 0, so a message counts only for its own kind.
        m_errorCount += k == ImportManual::status_error;
        m_warningCount += k == ImportManual::status_warning;
        addMessage(k == ImportManual::status_info      ? WindowImport::MSG_INFORMATION
                   : k == ImportManual::status_error   ? WindowImport::MSG_ERROR
                   : k == ImportManual::status_warning ? WindowImport::MSG_WARNING
                                                       : WindowImport::MSG_OTHER,
                   texts.access(i));
    }
    addMessage(WindowImport::MSG_INFORMATION, "");
    m_wizard->m_bCancelPending = false;
    WindowImport* import = wizardImportTab();
    // Without an Import tab the run counts as not interrupted.
    const bool interrupted = import && import->isImportInterrupted();
    m_txtTimeRemaining->SetLabel(interrupted ? "Import Interrupted" : "Import Complete");
    m_gauge->SetValue(m_gauge->GetRange());
    m_gauge->SetToolTip("");
    manual->stopImport();

    if (m_errorCount > 0 || m_warningCount > 0) {
        // Both counts above zero give "Errors and Warnings", otherwise the one that is not zero
        // names the text.
        const wxString what = m_errorCount > 0 && m_warningCount > 0 ? "Errors and Warnings"
                              : m_warningCount > 0                  ? "Warnings"
                                                                    : "Errors";
        if (box(what + " were detected. Would you like to proceed to database housekeeping?", "Confirm",
                wxYES_NO | wxICON_EXCLAMATION, this) != wxYES) {
            // Set before SetFocus, which would otherwise keep the old lists. The files are scanned
            // again, so the totals match what is on disk now.
            m_rebuild = true;
            SetFocus();
            m_wizard->m_btnNext->Enable();
            return;
        }
    }
    // Steps 1 and 2 open again but the last page stays closed, and housekeeping is not run. The
    // skip flag is cleared here because postImport, which does it on the normal way out, is not
    // reached.
    if (interrupted) {
        m_wizard->enableTab(0, true);
        m_wizard->enableTab(1, true);
        m_wizard->m_btnNext->Enable();
        manual->m_bSkipImport = false;
        return;
    }
    if (m_chkSkip->GetValue()) {
        addMessage(WindowImport::MSG_INFORMATION, "Housekeeping cancelled.");
    } else {
        addMessage(WindowImport::MSG_INFORMATION, "Housekeeping...");
        Array<wxString> databases;
        databases.append(ConnectionManager::inst()->getActiveDatabase());
        Array<int> actions;
        actions.append(2);
        actions.append(3);
        actions.append(4);
        ImportWindowServices::inst()->windowDialogDatabaseHouseKeepProgress(this, databases, actions, true);
        addMessage(WindowImport::MSG_INFORMATION, "Housekeeping complete.");
    }
    postImport();
}

// Rounds down, so 199 of 200 gives 99 and 100 appears only when all files are done. Multiplying by
// 100.0 keeps large counts from overflowing an int. A total of 0 gives 0 instead of a division by
// zero; a done above the total is not capped.
int WindowDialogSetupWizP3::percentDone(int done, int total)
{
    if (total <= 0)
        return 0;
    return static_cast<int>(done * 100.0 / total);
}

// Part seconds are dropped. For 3725900 ms, seconds is 3725: hours 1, minutes 62 % 60 = 2, seconds
// 5, shown as "1:02:05".
wxString WindowDialogSetupWizP3::formatElapsed(int64_t ms)
{
    const int64_t seconds = ms / 1000;
    return wxString::Format("%d:%02d:%02d", static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                            static_cast<int>(seconds % 60));
}

// Not a plain getter: each call feeds a new sample into m_remaining, which preImport resets for
// the run. The clock is read once so that the time and the elapsed time passed on agree.
int WindowDialogSetupWizP3::getTimeRemaining()
{
    const int64_t t = now();
    const int done = m_filesDone + ImportManual::inst()->getFileCurrent();
    return static_cast<int>(m_remaining.update(t, t - m_startTime, done, m_totalFiles));
}

void WindowDialogSetupWizP3::addMessage(WindowImport::message_type_e kind, wxString text)
{
    WindowImport::appendLog(m_txtStatus, m_statusLines, kind, text);
}

// Only reports; the entries stay in the list and btnImp does its own filtering. Empty entries, "-"
// and entries that are files are passed over.
void WindowDialogSetupWizP3::reportUnusableEntries(const wxString& site, const Array<wxString>& entries)
{
    for (int e = 0; e < entries.getSize(); ++e) {
        const wxString& entry = entries.access(e);
        if (entry.empty() || entry == "-" || wxFileExists(entry))
            continue;
        wxString problem;
        if (!wxDirExists(entry)) {
            problem = "was not found";
        } else {
            // Keeps the toolkit from showing its own error when the folder cannot be opened; the
            // line written below tells the user instead.
            wxLogNull quiet;
            wxDir dir(entry);
            if (!dir.IsOpened())
                problem = "cannot be read";
        }
        if (problem.empty())
            continue;
        const wxString text = site + ": the hand history folder " + entry + " " + problem + ".";
        logMessage("WindowDialogSetupWizP3", text);
        addMessage(WindowImport::MSG_WARNING, text);
    }
}

// Locks the other three pages for the run. postImport undoes this for all of them, endOfRun for
// the first two after an interruption.
void WindowDialogSetupWizP3::preImport()
{
    m_startTime = now();
    m_remaining.reset();
    m_wizard->enableTab(0, false);
    m_wizard->enableTab(1, false);
    m_wizard->enableTab(3, false);
    if (WindowImport* import = wizardImportTab())
        import->clearImportInterrupted();
}

// The way to the last page, used after a finished run and when there was nothing to import. Tab 3
// is enabled before it is selected, since preImport may have locked it.
void WindowDialogSetupWizP3::postImport()
{
    m_wizard->enableTab(0, true);
    m_wizard->enableTab(1, true);
    m_wizard->enableTab(3, true);
    m_wizard->m_notebook->SetSelection(3);
    m_wizard->m_btnNext->Enable();
    ImportManual::inst()->m_bSkipImport = false;
}

// Ignored while a cancel is already pending, so the user is not asked twice. The prompt appears
// only if an import is running; declining it keeps this page, and in the other cases step 2 is
// selected.
void WindowDialogSetupWizP3::hlStepBack(wxHyperlinkEvent&)
{
    if (m_wizard->m_bCancelPending)
        return;
    WindowImport* import = wizardImportTab();
    if (!import || !import->importRunning() || m_wizard->promptCancelImport())
        m_wizard->m_notebook->SetSelection(1);
}
