/*
 * Runs one backup or restore on a pool thread and turns what the run needs from the user or a
 * window into work for the GUI thread. start() wraps a set of choices in a job, begin() registers
 * it in the dialog's m_worker and hands it to the pool, and entry() builds the run with this
 * object as its host. The run then calls back: text goes into the dialog's queue, questions block
 * the worker in callOnGui(), and tools are posted and polled for. The destructor clears m_worker
 * under the dialog's m_lock, so the dialog must outlive the job.
 */
#include "Gui/DatabaseAdmin/ThreadBackupRestore.h"

#include "Database/ConnectionManager.h"
#include "Database/PostgresConnection.h"
#include "Foundation/Log.h"
#include "Foundation/MessageBox.h"
#include "Foundation/Platform.h"
#include "Gui/DatabaseAdmin/WindowDialogBackupRestore.h"

#include <wx/button.h>
#include <wx/utils.h>

#include <chrono>
#include <thread>

namespace {

const char* const kSource = "BackupRestore";

} // namespace

bool ThreadBackupRestore::start(WindowDialogBackupRestore* dialog, const Backup::Choices& choices)
{
    return begin(dialog, new ThreadBackupRestore(dialog, choices));
}

// The constructor takes only backup choices, so a restore passes an empty set and fills m_restore
// afterwards. That has to happen before begin(), because the job may be running as soon as the
// pool has it.
bool ThreadBackupRestore::start(WindowDialogBackupRestore* dialog, const Backup::RestoreChoices& choices)
{
    ThreadBackupRestore* worker = new ThreadBackupRestore(dialog, Backup::Choices());
    worker->m_restore = choices;
    return begin(dialog, worker);
}

bool ThreadBackupRestore::begin(WindowDialogBackupRestore* dialog, ThreadBackupRestore* worker)
{
    // The worker finds the temporary folder as it is now.
    vlxReadUserFolders();
    SmartPointer<ThreadInterface> job;
    {
        // The dialog names the worker before it can end and clear the name.
        wxCriticalSectionLocker lock(dialog->m_lock);
        // From here the smart pointer owns the job. m_worker is a plain pointer that owns nothing
        // and stays valid only because the destructor clears it.
        job = SmartPointer<ThreadInterface>(worker);
        dialog->m_worker = worker;
    }
    if (ThreadPool::inst()->thread(job))
        return true;
    // No thread took it: dropping the last reference clears the dialog's.
    job = SmartPointer<ThreadInterface>();
    // This only queues the text. btnOK() drains the queue itself when start() returns false, and
    // the next timer tick finds no worker and enables the controls again.
    dialog->queueMessage("Error: the run could not be started (no thread is available).\n");
    logMessage("ThreadBackupRestore (Error)", "The job could not be started.");
    return false;
}

ThreadBackupRestore::ThreadBackupRestore(WindowDialogBackupRestore* dialog, const Backup::Choices& choices)
    : m_dialog(dialog), m_choices(choices)
{
}

ThreadBackupRestore::~ThreadBackupRestore()
{
    // The lock keeps the dialog from calling stop() or testDelete() on a job that is halfway gone.
    // Comparing with this leaves the entry alone if it names another job.
    wxCriticalSectionLocker lock(m_dialog->m_lock);
    if (m_dialog->m_worker == this)
        m_dialog->m_worker = nullptr;
}

void ThreadBackupRestore::setCancelLabel(const wxString& label)
{
    m_dialog->callOnGui([this, label] {
        if (wxWindow* cancel = m_dialog->FindWindow(WindowDialogBackupRestore::ID_CANCEL))
            cancel->SetLabel(label);
    });
}

void ThreadBackupRestore::entry()
{
    try {
        // Paired with the wxEndBusyCursor() at the end, which stands outside the try block so that
        // a failed run gives the cursor back too.
        m_dialog->callOnGui([] { wxBeginBusyCursor(); });
        setCancelLabel("&Cancel");
        if (m_dialog->mode() == WindowDialogBackupRestore::ACTION_BACKUP) {
            SmartPointer<Connection> active;
            wxString error;
            active = ConnectionManager::inst()->getConnection(ConnectionManager::inst()->getActiveDatabase(), error,
                                                              true);
            // The server version is read once, here, and the connection is let go before the run
            // starts, so this reference is not held while the dumps are made.
            m_choices.postgresVersion = PostgresConnection::getVersion(active);
            active = SmartPointer<Connection>();
            Backup::Run run(*this, m_choices);
            if (run.checkDiskSpace())
                run.backup();
        } else {
            Backup::Restore run(*this, m_restore);
            if (run.checkDiskSpace() && !run.restore()) {
                // Read by the dialog's completion box once this worker ended.
                wxCriticalSectionLocker lock(m_dialog->m_lock);
                // With restore() false and nothing named, the flag below is false || true = true
                // and the dialog reports a failed restore. With one merge named and failed() false
                // it is false || false = false, and the dialog reports an incomplete one.
                m_dialog->m_notRestored = run.notRestored();
                // Not failed when only a merge of the archived notes or
                // filters was left out.
                m_dialog->m_restoreFailed = run.failed() || run.notRestored().empty();
            }
        }
    } catch (const std::exception& e) {
        // FromUTF8() yields an empty string when the bytes are not valid UTF-8, so the message can
        // end after "Exception: ".
        wxString text = wxString::FromUTF8(e.what());
        logMessage("ThreadBackupRestore (Error)", "Exception: " + text);
        report("Exception: " + text + "\n");
    }
    setCancelLabel("&Close");
    m_dialog->callOnGui([] {
        if (wxIsBusy())
            wxEndBusyCursor();
    });
}

void ThreadBackupRestore::report(const wxString& text)
{
    // Kept apart from the text control because that belongs to the GUI thread and may lag behind
    // the queue. statusLogText() can so answer on the worker with every line reported so far.
    m_reported += text;
    m_dialog->queueMessage(text);
    logMessage(kSource, text);
}

Backup::ToolOutcome ThreadBackupRestore::runTool(const Backup::ToolRun& run)
{
    // The request lives on this stack and the GUI thread writes into it through a pointer, so this
    // method must not return before result has left -1.
    WindowDialogBackupRestore::ToolRequest request;
    request.run = run;
    // A prompt makes sense only when the server asks for a password, and
    // never for a tool that reads its own from a password file (the role a
    // restore loads a dump as, whose password no one is to type).
    request.prompt = run.password.empty() && run.passFile.empty() &&
                     Backup::needsPassword(run.server, run.port, run.user, run.database);
    m_dialog->postToolRun(&request);
    while (request.result.load() == -1)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Read only after the loop: btnCMD_EXE() stores the outcome first and the result last.
    Backup::ToolOutcome outcome = request.outcome;
    outcome.result = request.result.load();
    return outcome;
}

wxString ThreadBackupRestore::toolPath(const wxString& tool, const Backup::DatabaseChoice& database)
{
    wxString error;
    SmartPointer<Connection> connection = ConnectionManager::inst()->getConnection(database.name, error, true);
    wxString path;
    // Finding the tool may open a message box and a file chooser, so it runs on the GUI thread.
    // The status is dropped; an empty path is what tells the run that there is no tool.
    m_dialog->callOnGui([&] {
        int status = WindowDialogBackupRestore::STATUS_OK;
        path = WindowDialogBackupRestore::getPostgresEXEPath(m_dialog, connection, tool, status);
    });
    return path;
}

void ThreadBackupRestore::setFileInProgress(const wxString& path)
{
    m_dialog->setFileInProgress(path);
}

void ThreadBackupRestore::clearSizeDisplay()
{
    m_dialog->callOnGui([this] {
        // Drained first, so lines already queued land after the size text they followed. Appending
        // a line also forgets the size text's position, and the removal then does nothing.
        m_dialog->drainMessageQueue();
        m_dialog->removeSizeDisplay();
    });
}

bool ThreadBackupRestore::askYesNo(const wxString& message, const wxString& title)
{
    int answer = 0;
    m_dialog->callOnGui([&] {
        answer = wxMessageBoxVL3(message, title, wxYES_NO | wxICON_WARNING, m_dialog, false, wxOK, 0, "&OK",
                                 "&Cancel", "&Yes", "&No");
    });
    // Closing the box or any answer other than Yes counts as No.
    return answer == wxYES;
}

wxString ThreadBackupRestore::statusLogText()
{
    // The run's own lines (the status log is cleared when it starts).
    return m_reported;
}

void ThreadBackupRestore::enableCancel()
{
    m_dialog->callOnGui([this] {
        if (wxWindow* cancel = m_dialog->FindWindow(WindowDialogBackupRestore::ID_CANCEL))
            cancel->Enable(true);
    });
}

Aggregation::Progress ThreadBackupRestore::progress()
{
    // The callbacks hold this object's address, so the Progress may be used only while the job
    // lives. The calls below use it within a single call made by the run.
    Aggregation::Progress p;
    p.report = [this](const wxString& text) { report(text); };
    p.stopRequested = [this] { return testDelete(); };
    p.box = [this](const wxString& message, const wxString& caption) {
        m_dialog->callOnGui([&] {
            // Plain text naming databases of the archive: shown as written.
            wxMessageBoxVL3(vlxMessageEscape(message), caption, wxOK, m_dialog, false, wxOK, 0, "&OK", "&Cancel",
                            "&Yes", "&No");
        });
    };
    return p;
}

bool ThreadBackupRestore::exportNotes(const std::vector<Backup::DatabaseChoice>& databases, const wxString& file)
{
    return Aggregation::exportNotes(databases, file, progress());
}

bool ThreadBackupRestore::exportFilters(const std::vector<Backup::DatabaseChoice>& databases, const wxString& file)
{
    return Aggregation::exportFilters(databases, file, progress());
}

int ThreadBackupRestore::ask(const wxString& message, const wxString& title, int style, const wxString& yes,
                             const wxString& no, const wxString& cancel)
{
    int answer = 0;
    m_dialog->callOnGui([&] {
        // The box takes the cancel label before yes and no, while this method's parameters end
        // with cancel.
        answer = wxMessageBoxVL3(message, title, style, m_dialog, false, wxOK, 0, "&OK", cancel, yes, no);
    });
    return answer;
}

bool ThreadBackupRestore::editDatabase(Backup::RestoreTarget& target)
{
    bool edited = false;
    {
        wxCriticalSectionLocker lock(m_dialog->m_lock);
        // Stops the gauge from pulsing while the user edits. It is cleared again whether the edit
        // was accepted or not.
        m_dialog->m_pause = true;
    }
    m_dialog->callOnGui([&] { edited = m_dialog->editDatabase(target); });
    {
        wxCriticalSectionLocker lock(m_dialog->m_lock);
        m_dialog->m_pause = false;
    }
    return edited;
}

void ThreadBackupRestore::setSizeRecord(const Backup::RestoreTarget* target)
{
    m_dialog->setSizeRecord(target);
}

bool ThreadBackupRestore::mergeNotes(const wxString& configuredName, const wxString& file, wxString& why)
{
    return Aggregation::mergeNotes(configuredName, file, progress(), &why);
}

bool ThreadBackupRestore::mergeFilters(const wxString& configuredName, const wxString& file, wxString& why)
{
    return Aggregation::mergeFilters(configuredName, file, progress(), &why);
}

bool ThreadBackupRestore::askPassword(const Backup::RestoreTarget&, wxString& password)
{
    bool given = false;
    // The target is not used: the dialog keeps one password for the whole run and asks only while
    // it has none.
    m_dialog->callOnGui([&] { given = m_dialog->toolPassword(password); });
    return given;
}

void ThreadBackupRestore::setFinished()
{
    wxCriticalSectionLocker lock(m_dialog->m_lock);
    // winTimer() offers the completion box, and restore() restarts the program, only when this was
    // set.
    m_dialog->m_finished = true;
}
