/*
 * Lets the user choose what to back up or restore, starts the worker and shows its progress until
 * it has ended. The constructor reads the archive and builds the controls; btnOK() copies the
 * choices and starts a ThreadBackupRestore; a timer then drains the message queue, shows sizes and
 * notices the end. The worker reaches the window through callOnGui() and postToolRun(), and m_lock
 * guards what both threads touch, such as m_worker and the queue. A single ".backup" dump takes a
 * separate path through restoreSingleDB(), without the worker. A finished restore ends in a
 * program restart.
 */
#include "Gui/DatabaseAdmin/WindowDialogBackupRestore.h"

#include "Backup/BackupArchive.h"
#include "Backup/BackupTables.h"
#include "Backup/RestoreRun.h"
#include "Database/ConnectionManager.h"
#include "Database/DatabaseOptions.h"
#include "Database/PostgresConnection.h"
#include "Foundation/Log.h"
#include "Foundation/MessageBox.h"
#include "Foundation/Options.h"
#include "Foundation/Platform.h"
#include "Gui/DatabaseAdmin/LogoBanner.h"
#include "Gui/DatabaseAdmin/ThreadBackupRestore.h"
#include "Gui/DatabaseAdmin/WindowDialogDatabaseBackupRestore.h"
#include "Gui/DatabaseAdmin/WindowDialogDatabaseEdit.h"
#include "Gui/Shell/App.h"
#include "Gui/Shell/FileChooser.h"
#include "Gui/Shell/WindowDialogDatabasePostgresSetup.h"
#include "Gui/Shell/WindowMain.h"
#include "Import/ImportAuto.h"
#include "Import/ImportManual.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/filename.h>
#include <wx/gauge.h>
#include <wx/html/htmlwin.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>
#include <wx/utils.h>

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>


namespace {

const char* const kSource = "BackupRestore";

// Fixes the arguments that are the same for this file's boxes. The text is read as markup (callers
// use <br>), so paths, database names and server texts go through vlxMessageEscape() first.
int box(const wxString& message, const wxString& caption, int style, wxWindow* parent,
        const wxString& ok = "&OK", const wxString& cancel = "&Cancel")
{
    return wxMessageBoxVL3(message, caption, style, parent, false, wxOK, 0, ok, cancel, "&Yes", "&No");
}

// The password prompt of the restores and of the tool runs; false when it
// was cancelled.
bool promptPassword(wxWindow* parent, wxString& password)
{
    // On cancel the caller's password stays as it was. An empty entry confirmed with OK counts as
    // an answer.
    wxPasswordEntryDialog prompt(parent, "Please Enter the Database Password.", "Enter Password", wxString(),
                                 wxOK | wxCANCEL | wxCENTRE);
    if (prompt.ShowModal() != wxID_OK)
        return false;
    password = prompt.GetValue();
    return true;
}

// The folder the last archive was chosen in; before any, the user's
// documents folder (the program's own folder is read-only once installed).
wxString startFolder()
{
    wxString folder = ApplicationOptions::directory("BackupDirectory");
    return folder.empty() ? vlxDocumentsDir() : folder;
}

} // namespace

// ---------------------------------------------------------------------------
// Entries and static services

bool WindowDialogBackupRestore::readyToStart()
{
    wxWindow* main = WindowMain::get();
    // Comes first because an import writes to the databases that a backup reads and a restore
    // replaces. Either kind of import blocks both.
    if (ImportManual::inst()->isRunning() || ImportAuto::inst()->isRunning()) {
        box(vlxMessageEscape(ConnectionManager::importRunningText()), "Not Available", wxOK | wxICON_WARNING, main);
        return false;
    }
    if (!WindowDialogDatabasePostgresSetup::validateDefaultParams(main)) {
        box("PostgreSQL invalid default parameters.", "Error", wxOK | wxICON_ERROR, main);
        return false;
    }
    wxString error;
    SmartPointer<Connection> active =
        ConnectionManager::inst()->getConnection(ConnectionManager::inst()->getActiveDatabase(), error, true);
    const wxString version = PostgresConnection::getVersion(active);
    // The leading "major.minor": a distributor's suffix ("15.18 (Debian
    // 15.18-0+deb12u1) on x86_64-pc-linux-gnu") holds dots of its own.
    int major = 0, minor = 0;
    // Both numbers start at 0. "8.2" gives 8 and 2, and 2 < 3 warns; "9.6" gives 9 and passes both
    // tests. An old server only brings the warning: the method still returns true.
    Backup::versionNumbers(version, major, minor);
    if (major < 8 || (major == 8 && minor < 3))
        box("PostgreSQL version " + vlxMessageEscape(version) +
                " is installed. It is recommended to upgrade to at least version 8.3 for Backup/Restore.",
            "Warning", wxOK | wxICON_WARNING, main);
    return true;
}

// Tries the bin folder of the connection's server first and asks the user to find the tool only
// when no file is there. An empty result means no tool, with the reason in status. Status is not
// written when the first try succeeds, so callers set it to STATUS_OK beforehand. It shows windows
// and must run on the GUI thread.
wxString WindowDialogBackupRestore::getPostgresEXEPath(wxWindow* parent, SmartPointer<Connection> connection,
                                                       const wxString& tool, int& status)
{
    wxString path = PostgresConnection::getBinPath(connection, tool);
    if (!wxFileName::FileExists(path)) {
        // The OK button carries the label "Search for file", so wxOK here means that the user
        // wants to search.
        if (box(Backup::cantFindText(path), "Backup", wxOK | wxCANCEL, parent, "&Search for file") != wxOK) {
            status = STATUS_DECLINED;
            return wxString();
        }
        path = fileSearch(parent, tool, status);
        if (path.empty())
            return wxString();
    }
    // Stores the folder of the path in use, whether it was found or picked.
    Options::setString("Directories", "PostgresBin", wxFileName(path).GetPath());
    return path;
}

// Returns the chosen path, or an empty one with status telling a closed chooser (STATUS_CANCELLED)
// from an unsuitable file (STATUS_REFUSED). The name must match exactly: picking pg_dump when
// pg_restore is wanted is refused.
wxString WindowDialogBackupRestore::fileSearch(wxWindow* parent, const wxString& name, int& status)
{
    wxString path;
    if (!FileChooser::inst()->chooseFile(parent, "Find File", Options::getDirectory(), name,
                                         FileChooser::allFilesWildcard(), path)) {
        status = STATUS_CANCELLED;
        return wxString();
    }
    // Only an executable file named as the tool will do.
    if (wxFileName(path).GetFullName() != name || !wxFileName::FileExists(path) ||
        access(path.fn_str(), X_OK) != 0) {
        status = STATUS_REFUSED;
        return wxString();
    }
    status = STATUS_OK;
    return path;
}

namespace {

// The single-dump restore's side of the confirm dialog: its tools run there
// (on the GUI thread with events processed, ended by its Cancel), and what
// they report is its error text.
class SingleDumpHost : public Backup::RestoreHost
{
public:
    // The text is held by reference and belongs to the confirm dialog's run, so it must outlive
    // this host.
    SingleDumpHost(WindowDialogDatabaseBackupRestore& dialog, SmartPointer<Connection> connection, wxString& text)
        : m_dialog(dialog), m_connection(connection), m_text(text)
    {
    }
    // For example "...Success.\n" and an indented detail line are dropped, while "Error: no
    // connection\n" is added. The text therefore stays empty when a run reports only progress of
    // that kind.
    void report(const wxString& text) override
    {
        // Only the lines that tell what went wrong.
        if (!text.StartsWith(" ") && text != "...Success.\n" && text != "\n")
            m_text += text;
    }
    bool stopRequested() override { return m_dialog.stopRequested(); }
    Backup::ToolOutcome runTool(const Backup::ToolRun& run) override { return m_dialog.runTool(run); }
    wxString toolPath(const wxString& tool, const Backup::DatabaseChoice&) override
    {
        int status = WindowDialogBackupRestore::STATUS_OK;
        // The database choice is ignored: the tool is sought through the connection that the host
        // was given.
        return WindowDialogBackupRestore::getPostgresEXEPath(&m_dialog, m_connection, tool, status);
    }
    int ask(const wxString& message, const wxString& title, int style, const wxString&, const wxString&,
            const wxString&) override
    {
        // The custom button labels are not used here; the box shows its standard ones.
        return box(message, title, style, &m_dialog);
    }
    // The rest of the host's questions are answered with false or with nothing, as this path has
    // no worker dialog in which to edit, merge or show a size.
    bool editDatabase(Backup::RestoreTarget&) override { return false; }
    void setSizeRecord(const Backup::RestoreTarget*) override {}
    bool mergeNotes(const wxString&, const wxString&, wxString&) override { return false; }
    bool mergeFilters(const wxString&, const wxString&, wxString&) override { return false; }
    void setFinished() override {}

private:
    WindowDialogDatabaseBackupRestore& m_dialog;
    SmartPointer<Connection> m_connection;
    wxString& m_text;
};

} // namespace

// Restores one dump file without the worker: find pg_restore, read the database name from the
// dump, confirm, load, then see that the configuration has an entry for it. It returns true only
// after a successful load, with the restart already requested. Each exit before the confirm dialog
// leaves the databases and their entries as they were.
bool WindowDialogBackupRestore::restoreSingleDB(wxWindow* parent, const wxString& path)
{
    if (!readyToStart())
        return false;
    // Takes the first entry marked as default; the loop ends once the index is no longer -1. With
    // no default the connection stays empty and the tool search has to cope with that.
    int defaultIndex = -1;
    for (int i = 0; i < DatabaseOptions::indexMax() && defaultIndex < 0; ++i)
        if (DatabaseOptions::isDefault(i))
            defaultIndex = i;
    wxString error;
    SmartPointer<Connection> connection;
    if (defaultIndex >= 0)
        connection = ConnectionManager::inst()->getConnection(DatabaseOptions::name(defaultIndex), error, true);
    int status = STATUS_OK;
    const wxString pgRestore = getPostgresEXEPath(parent, connection, "pg_restore", status);
    if (pgRestore.empty())
        return false;

    wxString why;
    // A tar-format dump keeps its table of contents in toc.dat. An empty result covers both an
    // unreadable file and one of another format, and why holds the text to show.
    const wxString toc = BackupArchive::readTarEntry("toc.dat", path, why);
    if (toc.empty()) {
        box(vlxMessageEscape(why), "Restore", wxOK, parent);
        return false;
    }
    // The name comes from inside the dump, so renaming the file does not change which database is
    // restored.
    const wxString database = Backup::dumpDatabaseName(toc);
    if (toc.Find("CREATE DATABASE") == wxNOT_FOUND || database.empty()) {
        box("Error: Invalid Archive", "Restore", wxOK | wxICON_ERROR, parent);
        return false;
    }
    // An empty reason lets the name pass. This comes before the target is filled, since the name
    // goes from there to the tools and the server.
    const wxString unsafe = Backup::unsafeDatabaseReason(database);
    if (!unsafe.empty()) {
        box("Error: " + vlxMessageEscape(unsafe), "Restore", wxOK | wxICON_ERROR, parent);
        return false;
    }
    Backup::RestoreTarget target;
    // A dump of "sales" is restored to the database "sales" and, if no entry names that database
    // yet, is listed as "sales-Restored". Server, port and user are the configured defaults, not
    // those the dump was made with.
    target.configuredName = database + "-Restored";
    target.database = database;
    target.server = DatabaseOptions::defaultPostgresServer();
    target.port = DatabaseOptions::defaultPostgresPort();
    target.user = DatabaseOptions::defaultPostgresUser();
    target.password = DatabaseOptions::defaultPostgresPassword();
    // Asked for as the full restore asks, when none is stored and the
    // server wants one.
    if (Backup::passwordWanted(target) && !promptPassword(parent, target.password))
        return false;

    const wxString message =
        wxString::Format("Ready to restore %s to database %s.<br><br>%s will halt until this is completed and will "
                         "require a restart after completion.",
                         vlxMessageEscape(path), vlxMessageEscape(database), "Vantrel");
    wxString errorText;
    // Captures the locals above by reference, which holds because the dialog that calls it is gone
    // before this method ends. The host is made anew for each call and writes its errors into the
    // text the dialog hands over.
    auto work = [&](WindowDialogDatabaseBackupRestore& dialog, bool replace, wxString& errors) {
        SingleDumpHost host(dialog, connection, errors);
        return Backup::restoreSingleDump(host, target, pgRestore, path, replace);
    };
    bool restored = false;
    {
        WindowDialogDatabaseBackupRestore dialog(parent, message, "Restore", target, &errorText, wxOK | wxCANCEL,
                                                 "&Restore Now", "&Cancel", work);
        // wxOK only tells that the user went through with it. Whether the load worked is asked
        // separately, while the dialog still exists.
        if (dialog.ShowModal() != wxOK)
            return false;
        restored = dialog.succeeded();
    }
    // A failed load changed nothing: no entry, no restart.
    if (!restored)
        return false;

    // An entry that already points at this database is kept with its own name. Otherwise a new one
    // is added at indexMax(), one past the last: with entries 0 to 3 it becomes number 4.
    wxString name;
    for (int i = 0; i < DatabaseOptions::indexMax() && name.empty(); ++i)
        if (DatabaseOptions::postgresDatabase(i) == database)
            name = DatabaseOptions::name(i);
    if (name.empty()) {
        name = target.configuredName;
        DatabaseOptions::postgresEntry(DatabaseOptions::indexMax(), name, database, target.server, target.port,
                                       target.user, target.password);
    }
    {
        // Failures here are logged only. The data is already loaded and the entry exists, so the
        // method goes on to the restart.
        PostgresConnection restoredConnection;
        if (!restoredConnection.connect(name, error))
            logMessage("Restore", "Connect Error: " + name);
        else if (!restoredConnection.update(error))
            logMessage("Restore", "Update Error: " + name);
    }
    box("Restore Complete. It is necessary to restart for restore changes to take effect. OK to restart Vantrel.",
        "Restore Complete", wxOK, parent);
    // Queued, so the parent handles it after this method has returned. The main window is left out
    // because restartProgram() sends it an exit of its own.
    if (parent && parent != WindowMain::get())
        wxQueueEvent(parent->GetEventHandler(), new wxCommandEvent(wxEVT_BUTTON, 5101));
    restartProgram();
    return true;
}

Backup::ToolOutcome WindowDialogBackupRestore::runToolWithCancel(wxWindow* dialog, const Backup::ToolRun& run,
                                                                 const std::function<bool()>& stop)
{
    // Every other window waits for the tool; the dialog keeps its Cancel
    // (what else of it must wait it disables itself), and a Cancel ends the
    // tool: a dump that loads for ever can be stopped.
    wxWindowDisabler disabled(dialog);
    return Backup::runTool(
        run,
        [] {
            // Keeps the dialog painting, its timer ticking and its Cancel working while the tool
            // runs on this thread. The true argument makes a Yield() inside another one return
            // quietly instead of raising an assertion.
            if (wxTheApp)
                wxTheApp->Yield(true);
        },
        stop);
}

// The windows hold connections to the databases the restore replaced: the
// program ends and starts again, as the restore's first question said.
void WindowDialogBackupRestore::restartProgram()
{
    // Set before the exit event is queued, so the request is in place when the main window closes.
    // Without a main window only the request is made.
    App::requestRestart();
    if (WindowMain* main = WindowMain::get())
        wxQueueEvent(main->GetEventHandler(), new wxCommandEvent(wxEVT_MENU, wxID_EXIT));
}

void WindowDialogBackupRestore::backup(wxWindow* parent)
{
    if (!readyToStart())
        return;
    WindowDialogBackupRestore dialog(parent, ACTION_BACKUP, wxString());
    dialog.ShowModal();
}

bool WindowDialogBackupRestore::restore(wxWindow* parent)
{
    if (!readyToStart())
        return false;
    // The extension picks the path: "Sales.BACKUP" is lowered, ends in ".backup" and goes to
    // restoreSingleDB(); anything else opens the archive dialog. The result is true only when a
    // restore ran to its end.
    wxString path;
    if (!FileChooser::inst()->chooseFile(parent, "Choose Backup File to Restore", startFolder(), wxString(),
                                         "BACKUP and ZIP Files (*.backup;*.zip)|*.backup;*.zip", path))
        return false;
    // Remembered before the file is opened, so the next chooser starts here even if this archive
    // turns out to be invalid.
    ApplicationOptions::directory("BackupDirectory", wxFileName(path).GetPath());
    bool finished = false;
    if (path.Lower().EndsWith(".backup")) {
        finished = restoreSingleDB(parent, path);
    } else {
        WindowDialogBackupRestore dialog(parent, ACTION_RESTORE, path);
        // A constructor can't return failure, so it leaves a status. After a failed one the dialog
        // has no controls and must not be shown.
        if (dialog.status() != STATUS_OK)
            return false;
        dialog.ShowModal();
        // Taken from the run, not from the button that closed the dialog: closing the window after
        // a finished restore still restarts. restoreSingleDB() asks for its restart itself, so
        // only this branch does so here.
        finished = dialog.m_finished;
        if (finished)
            restartProgram();
    }
    if (WindowMain* main = WindowMain::get())
        main->initMenuDBase();
    return finished;
}

// ---------------------------------------------------------------------------
// Construction

WindowDialogBackupRestore::WindowDialogBackupRestore(wxWindow* parent, eBkpAction action, const wxString& archivePath)
    : WindowDialog(parent, "", true, false, false, true, false, false), m_action(action), m_timer(this, wxNewId())
{
    // Filling the rows asks a server for sizes or reads the archive, which can take a while.
    wxBusyCursor busy;
    SetTitle(action == ACTION_BACKUP ? "System Backup" : "System Restore");
    if (action == ACTION_RESTORE) {
        m_archivePath = archivePath;
        wxString why;
        // The contents are needed before build(), which fills its rows from m_toc. On failure the
        // constructor returns without controls or event handlers, and status() tells the caller.
        if (!restoreTOC(archivePath, why)) {
            if (why == "Can't open archive")
                box("Can't open archive", "Restore Error", wxOK | wxICON_ERROR, this);
            box("Invalid Archive.", "Restore Error", wxOK | wxICON_ERROR, nullptr);
            m_status = STATUS_INVALID_ARCHIVE;
            return;
        }
    }
    build();

    Bind(wxEVT_BUTTON, &WindowDialogBackupRestore::btnOK, this, ID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { btnCancel(e); }, ID_CANCEL);
    Bind(wxEVT_BUTTON, &WindowDialogBackupRestore::btnCMD_EXE, this, ID_CMD_EXE);
    Bind(wxEVT_BUTTON, &WindowDialogBackupRestore::btnTargetFile, this, ID_TARGET);
    Bind(wxEVT_BUTTON, &WindowDialogBackupRestore::btnDBSCheckAll, this, ID_CHECK_ALL);
    Bind(wxEVT_BUTTON, &WindowDialogBackupRestore::btnDBSUncheckAll, this, ID_UNCHECK_ALL);
    Bind(wxEVT_CHECKLISTBOX, &WindowDialogBackupRestore::chkDB, this, ID_DATABASES);
    Bind(wxEVT_CHECKBOX, &WindowDialogBackupRestore::chkFileOPT, this, ID_OPTION_FILE);
    Bind(wxEVT_CHECKBOX, &WindowDialogBackupRestore::chkRestoreOPT, this, ID_RESTORE_OPTION);
    Bind(wxEVT_TIMER, &WindowDialogBackupRestore::winTimer, this, m_timer.GetId());
}

WindowDialogBackupRestore::~WindowDialogBackupRestore()
{
    m_timer.Stop();
    // The dialog outlives its worker: a worker still running is asked to
    // stop, and its calls onto this thread are served until it has ended.
    {
        wxCriticalSectionLocker lock(m_lock);
        // stop() only asks. The job ends when its run next looks at testDelete(), hence the loop
        // below.
        if (m_worker)
            m_worker->stop();
    }
    // Waiting without handling events would hang for ever: a worker blocked in callOnGui() or
    // runTool() goes on only when this thread has handled its posted call.
    while (running()) {
        ProcessPendingEvents();
        if (wxTheApp)
            wxTheApp->ProcessPendingEvents();
        wxMilliSleep(1);
    }
}

// Creates the controls from top to bottom, then fills them, then fits the window. The order
// matters: the fill methods and countDBChecks() write to the lists and labels made before them,
// and the fit needs their final texts.
void WindowDialogBackupRestore::build()
{
    const wxString okLabel = m_action == ACTION_BACKUP ? "&Backup Now" : "&Restore Now";
    wxString header =
        m_action == ACTION_BACKUP
            ? wxString::Format("<center>Please select Backup Settings and press \"%s\" when ready. %s will pause "
                               "during the backup process.</br>",
                               okLabel, "Vantrel")
            : wxString::Format("<center>Please select Restore Settings and press \"%s\" when ready. %s will halt "
                               "until completion, and will require a restart.</br>",
                               okLabel, "Vantrel");
    // Takes the shortcut mark out of the button label quoted in the text: "&Backup Now" reads
    // "Backup Now".
    header.Replace("&", "");
    header.Replace("\n", "<br>");
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    header = wxString::Format("<html><body link='rgb(0,88,0)' bgcolor='%s'>",
                              wxString::Format("rgb(%d,%d,%d)", face.Red(), face.Green(), face.Blue())) +
             header + "</body></html>";

    wxBoxSizer* main = new wxBoxSizer(wxVERTICAL);
    wxSizer* banner = logoBanner(this);
    main->Add(banner, 0, wxEXPAND);
    main->Add(new wxStaticLine(this), 0, wxEXPAND);
    m_header = new wxHtmlWindow(this, wxID_ANY, wxDefaultPosition, wxSize(400, 40), wxHW_SCROLLBAR_NEVER);
    m_header->SetMinSize(wxSize(400, 40));
    m_header->SetPage(header);
    // At least 400 x 40, and as wide as the dialog so that the text fits.
    main->Add(m_header, 0, wxEXPAND | wxALL, 4);

    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    wxStaticBoxSizer* settings = new wxStaticBoxSizer(wxVERTICAL, this, "Settings");
    if (m_action == ACTION_RESTORE) {
        wxStaticBoxSizer* file = new wxStaticBoxSizer(wxHORIZONTAL, this, "File");
        m_txtPath = new wxTextCtrl(this, ID_PATH, m_archivePath, wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
        m_txtPath->Enable(false);
        m_btnTarget = new wxButton(this, ID_TARGET, "&...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
        file->Add(m_txtPath, 1, wxEXPAND | wxALL, 2);
        file->Add(m_btnTarget, 0, wxALL, 2);
        settings->Add(file, 0, wxEXPAND | wxALL, 2);
    }
    wxBoxSizer* columns = new wxBoxSizer(wxHORIZONTAL);
    wxStaticBoxSizer* databases = new wxStaticBoxSizer(wxVERTICAL, this, "Databases");
    m_boxDatabases = databases->GetStaticBox();
    m_lstDatabases = new wxCheckListBox(this, ID_DATABASES, wxDefaultPosition,
                                        wxSize(230, m_action == ACTION_RESTORE ? 140 : 210));
    databases->Add(m_lstDatabases, 1, wxEXPAND | wxALL, 2);
    wxBoxSizer* checks = new wxBoxSizer(wxHORIZONTAL);
    m_btnCheckAll = new wxButton(this, ID_CHECK_ALL, "Check All");
    m_btnUncheckAll = new wxButton(this, ID_UNCHECK_ALL, "UnCheck All");
    checks->Add(m_btnCheckAll, 1, wxALL, 2);
    checks->Add(m_btnUncheckAll, 1, wxALL, 2);
    databases->Add(checks, 0, wxEXPAND);

    // Sets m_txtEstimate and m_txtSpace as it builds, so it must run exactly once per dialog and
    // before countDBChecks() writes to them. A restore puts the panel under the database list, a
    // backup under its options.
    auto diskSpace = [&](int minHeight) {
        wxStaticBoxSizer* space = new wxStaticBoxSizer(wxVERTICAL, this, "Disk Space");
        wxScrolledWindow* panel = new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxSize(-1, minHeight),
                                                       wxVSCROLL);
        panel->SetScrollRate(0, 10);
        wxBoxSizer* inner = new wxBoxSizer(wxVERTICAL);
        m_txtEstimate = new wxStaticText(panel, wxID_ANY, "Estimated:*");
        m_txtSpace = new wxStaticText(panel, wxID_ANY, "");
        inner->Add(m_txtEstimate, 0, wxALL, 2);
        inner->Add(m_txtSpace, 0, wxALL, 2);
        if (m_action == ACTION_RESTORE)
            inner->Add(new wxStaticText(panel, wxID_ANY, "*less if DBs will be overwritten."), 0, wxALL, 2);
        panel->SetSizer(inner);
        // Tall enough for its lines: the panel scrolls only when the
        // estimate's texts grow longer than they start.
        panel->SetMinSize(wxSize(-1, std::max(minHeight, inner->CalcMin().y)));
        space->Add(panel, 1, wxEXPAND);
        return space;
    };
    if (m_action == ACTION_RESTORE)
        databases->Add(diskSpace(50), 0, wxEXPAND | wxTOP, 4);
    columns->Add(databases, 0, wxEXPAND);
    columns->AddSpacer(10);

    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    wxStaticBoxSizer* optional = new wxStaticBoxSizer(wxVERTICAL, this, "Optional Files");
    // Boxes, availability flags and the entries of BackupTables::files() share one index. Later
    // code relies on it: box r stands for files()[r].
    for (const BackupTables::FileEntry& entry : BackupTables::files()) {
        wxCheckBox* check = new wxCheckBox(this, ID_OPTION_FILE, entry.label);
        check->SetToolTip(entry.description);
        optional->Add(check, 0, wxALL, 2);
        m_fileBoxes.push_back(check);
        m_fileAvailable.push_back(false);
    }
    column->Add(optional, 0, wxEXPAND);
    if (m_action == ACTION_BACKUP) {
        wxStaticBoxSizer* options = new wxStaticBoxSizer(wxVERTICAL, this, "Backup Options");
        const BackupTables::OptionEntry& option = BackupTables::backupOption();
        // Shares its id with the optional files, so a click runs chkFileOPT(). It is not in
        // m_fileBoxes, so it does not count as something to back up when the OK button is judged.
        m_chkBackupDBs = new wxCheckBox(this, ID_OPTION_FILE, option.label);
        m_chkBackupDBs->SetValue(option.defaultValue);
        options->Add(m_chkBackupDBs, 0, wxALL, 2);
        column->Add(options, 0, wxEXPAND | wxTOP, 4);
        column->Add(diskSpace(100), 1, wxEXPAND | wxTOP, 4);
    } else {
        wxStaticBoxSizer* options = new wxStaticBoxSizer(wxVERTICAL, this, "Restore Options");
        for (const BackupTables::OptionEntry& option : BackupTables::restoreOptions()) {
            // These boxes share one id. chkRestoreOPT() and takeRestoreChoices() tell them apart
            // by label text, so changing a label in the table means changing it there too.
            wxCheckBox* check = new wxCheckBox(this, ID_RESTORE_OPTION, option.label);
            check->SetValue(option.defaultValue);
            check->SetToolTip(option.description);
            options->Add(check, 0, wxALL, 2);
            m_restoreBoxes.push_back(check);
        }
        column->Add(options, 1, wxEXPAND | wxTOP, 4);
    }
    columns->Add(column, 0, wxEXPAND);
    settings->Add(columns, 1, wxEXPAND | wxALL, 2);
    row->Add(settings, 0, wxEXPAND | wxALL, 4);

    wxStaticBoxSizer* status = new wxStaticBoxSizer(wxVERTICAL, this, "Status");
    m_txtStatus = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxSize(300, 230),
                                 wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH2 | wxVSCROLL);
    status->Add(m_txtStatus, 1, wxEXPAND | wxALL, 2);
    row->Add(status, 1, wxEXPAND | wxALL, 4);
    main->Add(row, 1, wxEXPAND);

    m_gauge = new wxGauge(this, wxID_ANY, 100, wxDefaultPosition, wxDefaultSize, wxGA_HORIZONTAL);
    main->Add(m_gauge, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    main->Add(new wxStaticLine(this), 0, wxEXPAND | wxTOP, 4);
    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_btnOK = new wxButton(this, ID_OK, okLabel);
    m_btnCancel = new wxButton(this, ID_CANCEL, "&Cancel");
    buttons->Add(m_btnOK, 0, wxALL, 4);
    buttons->Add(m_btnCancel, 0, wxALL, 4);
    main->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 4);
    // Makes the Escape key act as the Cancel button, so it also stops a running job first.
    SetEscapeId(ID_CANCEL);

    if (m_action == ACTION_BACKUP) {
        fillBackupRows();
    } else {
        restoreFillDBCLBoxFromXML();
        restoreFillOPTBoxFromXML();
        // Rule of "Overwrite Existing Optional Files" (checked at first).
        for (size_t r = 0; r < m_fileBoxes.size(); ++r)
            if (m_fileAvailable[r]) {
                m_fileBoxes[r]->SetValue(true);
                m_fileBoxes[r]->Enable(true);
            }
        int checked = countDBChecks();
        m_boxDatabases->SetLabel(getDBCBareaLabel(checked));
        wxLongLong total, free;
        // Stays 0 when the data folder is unknown or its disk can't be read, and the label then
        // shows 0 MB. Sizes are divided by 1048576: 5368709120 free bytes show as 5120 MB.
        double freeBytes = 0;
        wxString data = PostgresConnection::getDataPath();
        if (!data.empty() && wxGetDiskSpace(data, &total, &free))
            freeBytes = free.ToDouble();
        m_txtSpace->SetLabel(wxString::Format("Space Available: %.0f MB", freeBytes / 1048576));
    }
    // For a backup this is the first calculation, and it replaces the placeholder texts before the
    // window is fitted to them.
    countDBChecks();
    SetSizerAndFit(main);
    Centre(wxBOTH);
}

// Adds one row per configured database, in configuration order. Row i must stay entry i, because
// takeChoices() uses the row number as the index into DatabaseOptions.
void WindowDialogBackupRestore::fillBackupRows()
{
    const wxString defaultName = DatabaseOptions::defaultDatabase();
    for (int i = 0; i < DatabaseOptions::indexMax(); ++i) {
        wxString error;
        const wxString database = DatabaseOptions::postgresDatabase(i), server = DatabaseOptions::postgresServer(i),
                       user = DatabaseOptions::postgresUser(i), password = DatabaseOptions::postgresPassword(i);
        const int port = DatabaseOptions::postgresPort(i);
        double bytes = 0;
        // The size is asked for twice: as a plain number for the estimate and below as readable
        // text for the row. A database that gives no number is still listed and adds 0 to the
        // estimate.
        wxString text = PostgresConnection::getSize(database, server, port, user, password, error, false);
        if (!text.ToCDouble(&bytes))
            bytes = 0;
        wxString pretty = PostgresConnection::getSize(database, server, port, user, password, error, true);
        int row = m_lstDatabases->Append(wxString::Format("%s (%s)", DatabaseOptions::name(i), pretty));
        m_sizes.push_back(bytes);
        if (DatabaseOptions::name(i) == defaultName)
            m_lstDatabases->Check(row, true);
    }
    const wxString folder = Options::getConfigDirectory();
    for (size_t r = 0; r < m_fileBoxes.size(); ++r) {
        const BackupTables::FileEntry& entry = BackupTables::files()[r];
        // Entries that are generated during the backup need no file on disk, so they can be chosen
        // at any time but start unchecked. The others start checked when one of their files exists
        // and are disabled when none does.
        bool available = entry.generated || BackupTables::anyFileExists(entry.files, folder);
        m_fileAvailable[r] = available;
        m_fileBoxes[r]->SetValue(available && !entry.generated);
        m_fileBoxes[r]->Enable(available);
    }
}

// ---------------------------------------------------------------------------
// Reading an archive

bool WindowDialogBackupRestore::restoreTOC(const wxString& path, wxString& why)
{
    std::string bytes;
    if (!BackupArchive::readEntry(path, "TOC.xml", bytes, why, BackupArchive::kChunkBytes * 16))
        return false;
    // Loaded into a local first: m_toc changes only when the whole file could be read, so a bad
    // archive leaves the previous contents in use.
    BackupToc::Toc toc;
    if (!toc.load(bytes, why))
        return false;
    m_toc = toc;
    logMessage("Restore", wxString::Format("Archive Version:%.2f created with VL3 %s", m_toc.version(),
                                           m_toc.platform()));
    return true;
}

// Adds one checked row per row of the contents, in the same order, which takeRestoreChoices()
// relies on. The sizes come from the file in m_archivePath, so that must already name the archive
// m_toc was read from.
void WindowDialogBackupRestore::restoreFillDBCLBoxFromXML()
{
    m_lstDatabases->Clear();
    m_sizes.clear();
    for (const BackupToc::Toc::Row& row : m_toc.rows()) {
        m_sizes.push_back(static_cast<double>(BackupArchive::entrySize(m_archivePath, row.dump)));
        int index = m_lstDatabases->Append(row.shown);
        m_lstDatabases->Check(index, true);
    }
}

void WindowDialogBackupRestore::restoreFillOPTBoxFromXML()
{
    // Everything is switched off first, so nothing is left over from an archive chosen earlier.
    for (size_t r = 0; r < m_fileBoxes.size(); ++r) {
        m_fileBoxes[r]->SetValue(false);
        m_fileBoxes[r]->Enable(false);
        m_fileAvailable[r] = false;
    }
    for (wxString name : m_toc.files()) {
        // Archives newer than 1.0 list files with a path: "config/a.xml" becomes "a.xml", and a
        // name without a slash stays whole. The small margin keeps a version of 1.0 with a
        // rounding error from counting as newer.
        if (m_toc.version() > 1.0 + 1e-9)
            name = name.AfterLast('/');
        // A path that ends in a slash leaves an empty name, and an empty search text would be
        // found in every entry.
        if (name.empty())
            continue;
        // The loop does not stop at the first hit, so one archived file can switch on several
        // boxes.
        for (size_t r = 0; r < m_fileBoxes.size(); ++r)
            if (BackupTables::files()[r].files.Find(name) != wxNOT_FOUND) {
                m_fileBoxes[r]->SetValue(true);
                m_fileBoxes[r]->Enable(true);
                m_fileAvailable[r] = true;
            }
    }
}

// ---------------------------------------------------------------------------
// Rules of the controls

int WindowDialogBackupRestore::countDBChecks()
{
    // Adds up the sizes of the checked rows and keeps the largest. Both results are stored as well
    // as shown: takeChoices() and takeRestoreChoices() pass them on to the run.
    double total = 0, largest = 0;
    int count = 0;
    for (unsigned i = 0; i < m_lstDatabases->GetCount(); ++i) {
        if (!m_lstDatabases->IsChecked(i))
            continue;
        ++count;
        double size = i < m_sizes.size() ? m_sizes[i] : 0;
        total += size;
        largest = std::max(largest, size);
    }
    m_largest = largest;
    if (m_action == ACTION_BACKUP) {
        // A backup is estimated at 5 percent of the databases' size, and the temporary space at
        // the largest one. Checked databases of 1000 and 3000 MB give 200 MB and 3000 MB.
        m_estimate = total * 0.05;
        m_txtEstimate->SetLabel(wxString::Format("Estimated Backup Size: %.0f MB", m_estimate / 1048576));
        m_txtSpace->SetLabel(wxString::Format("Temporary Space Required: %.0f MB", largest / 1048576));
    } else {
        // A restore is estimated from the sizes of the dumps in the archive, with a factor that
        // depends on the archive version. Dumps of 500 MB give 1000 MB from version 1.03 on and
        // 725 MB before. The margin again absorbs rounding.
        m_estimate = total * (m_toc.version() >= 1.03 - 1e-9 ? 2.0 : 1.45);
        m_txtEstimate->SetLabel(wxString::Format("Estimated Space Required: %.0f MB*", m_estimate / 1048576));
    }
    return count;
}

wxString WindowDialogBackupRestore::getDBCBareaLabel(int checked) const
{
    // Besides making the text, this switches the two check buttons, which have no use without
    // rows. It does not set the label; the caller does.
    const bool rows = m_lstDatabases->GetCount() > 0;
    m_btnCheckAll->Enable(rows);
    m_btnUncheckAll->Enable(rows);
    return wxString::Format("%d of %d Databases", checked, static_cast<int>(m_lstDatabases->GetCount()));
}

wxString WindowDialogBackupRestore::estimateText() const
{
    return m_txtEstimate->GetLabel();
}

wxString WindowDialogBackupRestore::databasesLabel() const
{
    return m_boxDatabases->GetLabel();
}

// Allows the start only when at least one database or optional file is checked. The option boxes
// don't count: with all rows and files unchecked the button is off whatever they say.
void WindowDialogBackupRestore::okBtnSanity()
{
    int checked = 0;
    for (wxCheckBox* b : m_fileBoxes)
        checked += b->GetValue() ? 1 : 0;
    for (unsigned i = 0; i < m_lstDatabases->GetCount(); ++i)
        checked += m_lstDatabases->IsChecked(i) ? 1 : 0;
    m_btnOK->Enable(checked > 0);
}

void WindowDialogBackupRestore::chkDB(wxCommandEvent&)
{
    // The count comes first because the label needs it, and it also refreshes the estimate.
    int checked = countDBChecks();
    m_boxDatabases->SetLabel(getDBCBareaLabel(checked));
    okBtnSanity();
}

void WindowDialogBackupRestore::btnDBSCheckAll(wxCommandEvent& event)
{
    chkDB(event);
}

void WindowDialogBackupRestore::btnDBSUncheckAll(wxCommandEvent& event)
{
    // Check() called from code sends no event, so the count, the label and the OK button are
    // brought up to date by calling chkDB() directly.
    for (unsigned i = 0; i < m_lstDatabases->GetCount(); ++i)
        m_lstDatabases->Check(i, false);
    chkDB(event);
}

void WindowDialogBackupRestore::chkFileOPT(wxCommandEvent&)
{
    okBtnSanity();
}

void WindowDialogBackupRestore::chkRestoreOPT(wxCommandEvent& event)
{
    // Gives null when the event does not come from a check box. The label is then empty and
    // neither branch below applies.
    wxCheckBox* clicked = wxDynamicCast(event.GetEventObject(), wxCheckBox);
    const wxString label = clicked ? clicked->GetLabel() : wxString();
    const bool on = clicked && clicked->GetValue();
    if (label == "Overwrite Existing Optional Files") {
        const wxString folder = Options::getConfigDirectory();
        for (size_t r = 0; r < m_fileBoxes.size(); ++r) {
            // Switching overwrite on checks the files that the archive holds. Switching it off
            // unchecks and locks those whose files already exist in the configuration folder, so
            // existing files are not replaced; files that are missing there stay as chosen.
            if (on && m_fileAvailable[r]) {
                m_fileBoxes[r]->SetValue(true);
                m_fileBoxes[r]->Enable(true);
            } else if (!on && BackupTables::anyFileExists(BackupTables::files()[r].files, folder)) {
                m_fileBoxes[r]->SetValue(false);
                m_fileBoxes[r]->Enable(false);
            }
        }
    } else if (label == "Overwrite Existing DBs") {
        if (!on) {
            m_txtStatus->Clear();
            m_txtStatus->AppendText("Checking Databases...\n");
            for (const BackupToc::Database& db : m_toc.databases())
                m_txtStatus->AppendText(db.name);
            m_txtStatus->AppendText("Done.\n");
            m_txtStatus->ShowPosition(m_txtStatus->GetLastPosition());
        }
        // Recalculates the estimate along with the label.
        m_boxDatabases->SetLabel(getDBCBareaLabel(countDBChecks()));
        m_lstDatabases->Refresh();
    }
    okBtnSanity();
}

// Asks for the archive: a file to save to for a backup, an existing one for a restore. False means
// that the user cancelled or the file was no archive, and btnOK() then starts no backup.
bool WindowDialogBackupRestore::getTargetFile()
{
    wxString path;
    const wxString wildcard = wxString::Format("%s Files (*%s)|*%s", "ZIP", ".zip", ".zip");
    bool chosen = m_action == ACTION_BACKUP
                      ? FileChooser::inst()->chooseSaveFileOfKind(this, "Choose Backup File to Save", startFolder(),
                                                                  m_archivePath, wildcard, "zip", path)
                      : FileChooser::inst()->chooseFile(this, "Choose File to Restore", startFolder(), m_archivePath,
                                                        wildcard, path);
    if (!chosen)
        return false;
    ApplicationOptions::directory("BackupDirectory", wxFileName(path).GetPath());
    // (A backup's name has its ".zip" from the chooser.)
    if (m_action == ACTION_BACKUP)
        m_archivePath = path;
    if (m_action == ACTION_RESTORE) {
        wxString why;
        // A bad file leaves the archive and the lists as they were.
        if (!restoreTOC(path, why)) {
            box("Error: Invalid Archive", "Restore", wxOK | wxICON_ERROR, this);
            return false;
        }
        // Set before the lists are filled, because the row sizes are read from this path.
        m_archivePath = path;
        restoreFillDBCLBoxFromXML();
        restoreFillOPTBoxFromXML();
        m_boxDatabases->SetLabel(getDBCBareaLabel(countDBChecks()));
        m_txtPath->SetValue(m_archivePath);
    }
    return true;
}

void WindowDialogBackupRestore::btnTargetFile(wxCommandEvent&)
{
    getTargetFile();
}

Backup::Choices WindowDialogBackupRestore::takeChoices() const
{
    // Copies what the run needs out of the controls and the configuration, on the GUI thread and
    // before the worker exists. The worker then never has to read a control for it.
    Backup::Choices choices;
    choices.archivePath = m_archivePath;
    // The box exists only in a backup dialog; without it the answer is true.
    choices.backupDatabases = m_chkBackupDBs ? m_chkBackupDBs->GetValue() : true;
    if (m_action == ACTION_BACKUP)
        for (unsigned i = 0; i < m_lstDatabases->GetCount(); ++i) {
            if (!m_lstDatabases->IsChecked(i))
                continue;
            // The connection data is copied as well, so a change to the configuration during the
            // run does not alter what is being backed up.
            Backup::DatabaseChoice db;
            db.index = static_cast<int>(i);
            db.name = DatabaseOptions::name(db.index);
            db.database = DatabaseOptions::postgresDatabase(db.index);
            db.server = DatabaseOptions::postgresServer(db.index);
            db.port = DatabaseOptions::postgresPort(db.index);
            db.user = DatabaseOptions::postgresUser(db.index);
            db.password = DatabaseOptions::postgresPassword(db.index);
            choices.databases.push_back(db);
        }
    // Row numbers, not names: with the first and third box checked the list is 0, 2.
    for (size_t r = 0; r < m_fileBoxes.size(); ++r)
        if (m_fileBoxes[r]->GetValue())
            choices.optionalRows.push_back(static_cast<int>(r));
    choices.estimate = m_estimate;
    choices.largest = m_largest;
    choices.configFolder = Options::getConfigDirectory();
    return choices;
}

Backup::RestoreChoices WindowDialogBackupRestore::takeRestoreChoices() const
{
    Backup::RestoreChoices choices;
    choices.archivePath = m_archivePath;
    choices.toc = m_toc;
    // Unlike a backup's list this holds a flag for each row, unchecked ones too, so that position
    // i still matches row i of the contents. Rows checked, unchecked, checked give true, false,
    // true.
    for (unsigned i = 0; i < m_lstDatabases->GetCount(); ++i)
        choices.databases.push_back(m_lstDatabases->IsChecked(i));
    for (wxCheckBox* b : m_fileBoxes)
        choices.files.push_back(b->GetValue());
    for (wxCheckBox* b : m_restoreBoxes) {
        const wxString label = b->GetLabel();
        const bool on = b->GetValue();
        if (label == "Always Prompt Before Overwrite")
            choices.alwaysPrompt = on;
        else if (label == "Use Default User/Pword for DBs")
            choices.defaultUser = on;
        else if (label == "Use Default Server/Port for DBs")
            choices.defaultServer = on;
        else if (label == "Include DBs in Current Configuration")
            choices.includeInConfiguration = on;
    }
    choices.estimate = m_estimate;
    choices.configFolder = Options::getConfigDirectory();
    ConnectionManager* manager = ConnectionManager::inst();
    // The active database and its server version are read now, while the databases are still as
    // they were before the restore.
    choices.activeDatabase = manager->getActiveDatabase();
    wxString error;
    SmartPointer<Connection> active = manager->getConnection(choices.activeDatabase, error, true);
    choices.installedVersion = PostgresConnection::getVersion(active);
    return choices;
}

// Lets the user change where a database is restored to. The target is written only on OK; after a
// cancel it is unchanged and the method returns false. The worker reaches this through
// callOnGui().
bool WindowDialogBackupRestore::editDatabase(Backup::RestoreTarget& target)
{
    WindowDialogDatabaseEdit edit(this, -1, "xxx", "xxx", false);
    edit.SetWindowStyleFlag(edit.GetWindowStyleFlag() | wxSTAY_ON_TOP);
    edit.setParams(target.configuredName, target.database, target.server, target.port, target.user,
                   target.password);
    if (edit.ShowModal() != wxID_OK)
        return false;
    edit.getParams(target.configuredName, target.database, target.server, target.port, target.user,
                   target.password);
    return true;
}

void WindowDialogBackupRestore::setSizeRecord(const Backup::RestoreTarget* target)
{
    // Called on the worker while the timer reads on the GUI thread, hence the lock and the copy:
    // the pointer need not stay valid after the call. Null only switches the display off and
    // leaves the old record unused.
    wxCriticalSectionLocker lock(m_lock);
    m_sizeActive = target != nullptr;
    if (target)
        m_sizeRecord = *target;
}

void WindowDialogBackupRestore::btnOK(wxCommandEvent&)
{
    // The worker counts as running until it is destroyed, so a second press can't start a second
    // job over the same controls.
    if (running())
        return;
    if (m_action == ACTION_RESTORE) {
        if (box("Vantrel will restart upon completion of restore. Are you sure you want to continue?", "Restore",
                wxYES_NO, this) != wxYES)
            return;
    } else if (!getTargetFile()) {
        return;
    }
    suspendControls();
    m_txtStatus->Clear();
    m_sizeAt = -1;
    // A tick every 100 ms. The timer also cleans up after a failed start: its first tick finds no
    // worker and enables the controls again.
    m_timer.Start(100);
    // The results of an earlier run are cleared before the start, since the new worker may set
    // them as soon as it exists.
    m_finished = false;
    m_restoreFailed = false;
    m_notRestored.clear();
    const bool started = m_action == ACTION_RESTORE ? ThreadBackupRestore::start(this, takeRestoreChoices())
                                                    : ThreadBackupRestore::start(this, takeChoices());
    if (!started)
        drainMessageQueue();
}

// ---------------------------------------------------------------------------
// The run: queue, timer, tool runs, cancel

bool WindowDialogBackupRestore::running()
{
    // m_worker is cleared by the job's destructor, not at the end of its entry(). Once this
    // returns false, the job no longer touches the dialog.
    wxCriticalSectionLocker lock(m_lock);
    return m_worker != nullptr;
}

wxString WindowDialogBackupRestore::statusText() const
{
    return m_txtStatus->GetValue();
}

void WindowDialogBackupRestore::queueMessage(const wxString& text)
{
    // Can be called from any thread. The text control itself is only touched when the GUI thread
    // drains the queue.
    wxCriticalSectionLocker lock(m_lock);
    m_queue.push_back(text);
}

void WindowDialogBackupRestore::setFileInProgress(const wxString& path)
{
    wxCriticalSectionLocker lock(m_lock);
    m_fileInProgress = path;
}

void WindowDialogBackupRestore::callOnGui(const std::function<void()>& fn)
{
    // On the GUI thread the function runs at once; posting it and then waiting would block the
    // very thread that has to run it.
    if (wxThread::IsMain()) {
        fn();
        return;
    }
    // The flag and the function are used by reference, which holds only because the loop below
    // waits for the flag. A caller must not hold m_lock here: the GUI thread may need it before it
    // gets to the function, and both would wait for ever.
    std::atomic<bool> done{false};
    CallAfter([&fn, &done] {
        fn();
        done = true;
    });
    while (!done.load())
        wxMilliSleep(1);
}

void WindowDialogBackupRestore::postToolRun(ToolRequest* request)
{
    wxCommandEvent* event = new wxCommandEvent(wxEVT_BUTTON, ID_CMD_EXE);
    // The event carries only the pointer. The request still belongs to the worker, which keeps it
    // alive until a result is stored in it.
    event->SetClientData(request);
    wxQueueEvent(GetEventHandler(), event);
}

void WindowDialogBackupRestore::suspendControls()
{
    // Cancel is left enabled, as it is the way to stop the run.
    m_btnOK->Enable(false);
    m_btnCheckAll->Enable(false);
    m_btnUncheckAll->Enable(false);
    m_lstDatabases->Enable(false);
    for (wxCheckBox* b : m_fileBoxes)
        b->Enable(false);
    if (m_action == ACTION_RESTORE) {
        m_btnTarget->Enable(false);
        for (wxCheckBox* b : m_restoreBoxes)
            b->Enable(false);
    }
}

void WindowDialogBackupRestore::unSuspendControls()
{
    m_btnOK->Enable(true);
    m_btnCancel->Enable(true);
    m_btnCheckAll->Enable(true);
    m_btnUncheckAll->Enable(true);
    m_lstDatabases->Enable(true);
    // Only files that are available become usable again; enabling all of them would offer files
    // that the archive or the configuration folder does not have.
    for (size_t r = 0; r < m_fileBoxes.size(); ++r)
        m_fileBoxes[r]->Enable(m_fileAvailable[r]);
    if (m_action == ACTION_RESTORE) {
        m_btnTarget->Enable(true);
        for (wxCheckBox* b : m_restoreBoxes)
            b->Enable(true);
    }
    // Shows the lines that the worker queued after the last tick.
    drainMessageQueue();
}

void WindowDialogBackupRestore::drainMessageQueue()
{
    bool any = false;
    // Takes one line at a time and releases the lock before touching the text control, so the
    // worker can go on queueing while the text is drawn.
    for (;;) {
        wxString line;
        {
            wxCriticalSectionLocker lock(m_lock);
            if (m_queue.empty())
                break;
            line = m_queue.front();
            m_queue.pop_front();
        }
        m_txtStatus->AppendText(line);
        // The live size text stays where it is; the next one goes after.
        m_sizeAt = -1;
        any = true;
    }
    if (any)
        m_txtStatus->ShowPosition(m_txtStatus->GetLastPosition());
}

void WindowDialogBackupRestore::removeSizeDisplay()
{
    // m_sizeAt is where the live size text starts, or -1 when there is none. If the log ended at
    // 120 when it was written, everything from 120 on is removed and the next size starts at 120
    // again.
    if (m_sizeAt >= 0)
        m_txtStatus->Remove(m_sizeAt, m_txtStatus->GetLastPosition());
    m_sizeAt = -1;
}

void WindowDialogBackupRestore::showFileSize()
{
    wxString path;
    {
        wxCriticalSectionLocker lock(m_lock);
        path = m_fileInProgress;
    }
    struct stat info;
    // No file in progress, or one that the tool has not created yet, leaves the display as it is.
    if (path.empty() || stat(path.fn_str(), &info) != 0)
        return;
    showSizeText(Backup::fileSizeText(static_cast<long long>(info.st_size)));
}

void WindowDialogBackupRestore::showSizeText(const wxString& text)
{
    // The old text goes first, so that the position taken next is the end of the real log.
    removeSizeDisplay();
    m_sizeAt = m_txtStatus->GetLastPosition();
    m_txtStatus->AppendText(text);
}

void WindowDialogBackupRestore::showDatabaseSize()
{
    Backup::RestoreTarget record;
    {
        wxCriticalSectionLocker lock(m_lock);
        if (!m_sizeActive)
            return;
        // Copied so that the lock is free during the size query: a slow server would otherwise
        // hold up the worker at its next message.
        record = m_sizeRecord;
    }
    wxString error;
    showSizeText(" DB size:" + PostgresConnection::getSize(record.database, record.server, record.port, record.user,
                                                          record.password, error, true));
}

// Tells how the restore ended and closes the dialog unless the user wants to read the log. The
// cases go from worst to best: a failure, then parts left out, then error words in the log, then
// success. False keeps the window open, but m_finished stays set, so closing it later still
// restarts the program.
bool WindowDialogBackupRestore::completeRestore()
{
    // Lowered so that "ERROR:" and "error" are both found. The words matter only when the run
    // itself named nothing as missing.
    const wxString log = m_txtStatus->GetValue().Lower();
    bool failed = false;
    std::vector<wxString> notRestored;
    {
        wxCriticalSectionLocker lock(m_lock);
        failed = m_restoreFailed;
        notRestored = m_notRestored;
    }
    // What is missing, and why; names from the archive shown as written.
    wxString missing;
    if (!notRestored.empty()) {
        // Two parts give "Not restored:", then "- sales" and "- notes" on lines of their own, then
        // an empty line before the closing sentence.
        missing = "Not restored:\n";
        for (const wxString& part : notRestored)
            missing += "- " + vlxMessageEscape(part) + "\n";
        missing += "\n";
    }
    if (failed) {
        if (box("Restore Failed: not everything chosen was restored. What was not restored is as it was before.\n\n" +
                    missing + "Cancel to review errors. Vantrel will restart when you select OK or close this window.",
                "Restore Failed", wxOK | wxCANCEL | wxICON_ERROR, this) != wxOK)
            return false;
    } else if (!notRestored.empty()) {
        if (box("Restore Incomplete: not everything chosen was restored.\n\n" + missing +
                    "Cancel to review errors. Vantrel will restart to complete the restore when you select OK or "
                    "close this window.",
                "Restore Incomplete", wxOK | wxCANCEL | wxICON_WARNING, this) != wxOK)
            return false;
    } else if (log.Find("error") != wxNOT_FOUND || log.Find("fatal") != wxNOT_FOUND) {
        if (box("Restore Complete but errors were detected.\n\nCancel to review errors. Vantrel will restart to "
                "complete the restore when you select OK or close this window.",
                "Restore Complete", wxOK | wxCANCEL, this) != wxOK)
            return false;
    } else {
        box("Restore Complete. Vantrel will now restart for the restore's changes to take effect.", "Restore Complete",
            wxOK, this);
    }
    wxCommandEvent cancel(wxEVT_BUTTON, ID_CANCEL);
    // The worker is gone by now, so this closes the dialog instead of stopping a run.
    btnCancel(cancel);
    return true;
}

void WindowDialogBackupRestore::winTimer(wxTimerEvent&)
{
    bool working = false, stopping = false;
    {
        // The lock spans both reads: the job's destructor takes it too, so the job can't vanish
        // between the null test and testDelete().
        wxCriticalSectionLocker lock(m_lock);
        working = m_worker != nullptr;
        stopping = working && m_worker->testDelete();
    }
    if (working) {
        if (!stopping && m_btnCancel->IsEnabled()) {
            // A tool run keeps every window disabled; a held button over
            // Cancel still cancels.
            wxMouseState mouse = wxGetMouseState();
            if (mouse.LeftIsDown() &&
                m_btnCancel->GetScreenRect().Contains(wxPoint(mouse.GetX(), mouse.GetY()))) {
                wxCommandEvent cancel(wxEVT_BUTTON, ID_CANCEL);
                // This disables the button, so holding the mouse down does not cancel again at the
                // next tick.
                btnCancel(cancel);
            }
        }
        if (!stopping && !m_pause)
            m_gauge->Pulse();
        ++m_ticks;
        drainMessageQueue();
        // Each 20th tick of 100 ms, about every two seconds, since a size may need a query to the
        // server. A backup shows the growing file, a restore the growing database.
        if (m_ticks % 20 == 0 && !stopping) {
            if (m_action == ACTION_BACKUP)
                showFileSize();
            else
                showDatabaseSize();
        }
        return;
    }
    // Stopped before the completion box opens: the box handles events, and further ticks would
    // land here and open another one.
    m_timer.Stop();
    m_gauge->SetRange(100);
    m_gauge->SetValue(100);
    // Also drains the queue, so completeRestore() searches a complete log.
    unSuspendControls();
    if (m_action == ACTION_RESTORE && m_finished)
        completeRestore();
}

void WindowDialogBackupRestore::btnCMD_EXE(wxCommandEvent& event)
{
    ToolRequest* request = static_cast<ToolRequest*>(event.GetClientData());
    if (!request || !running())
        return;
    // A copy, so a password typed for this run is not written back into the worker's request.
    Backup::ToolRun run = request->run;
    if (run.password.empty() && request->prompt && !toolPassword(run.password)) {
        // A cancelled prompt must still answer: without a result the worker would go on polling.
        // The outcome is set first, because the result lets the worker read it.
        request->outcome = Backup::ToolOutcome();
        request->result = Backup::kToolFailure;
        return;
    }
    // The rest of the dialog is suspended while the run goes on.
    const Backup::ToolOutcome outcome = runToolWithCancel(this, run, [this] {
        // Asked again and again while the tool runs. The lock keeps the job in place between the
        // null test and the call.
        wxCriticalSectionLocker lock(m_lock);
        return m_worker && m_worker->testDelete();
    });
    request->outcome = outcome;
    // Last: this releases the waiting worker.
    request->result = outcome.result;
}

bool WindowDialogBackupRestore::toolPassword(wxString& password)
{
    // Asks once and keeps the answer for the dialog's later tools. Empty means not known yet, so a
    // confirmed empty password is passed on but asked for again next time.
    if (m_toolPassword.empty() && !promptPassword(this, m_toolPassword)) {
        m_toolPassword.clear();
        return false;
    }
    password = m_toolPassword;
    return true;
}

bool WindowDialogBackupRestore::canClose(wxString&, wxString&)
{
    // The dialog can't be closed under a running worker. The two texts are left as they were.
    return !running();
}

// Has two meanings: with a worker it asks that one to stop and keeps the window open, without one
// it closes the window. The button stays disabled in the first case until the run has ended or
// enableCancel() is called, so one press sends one request.
void WindowDialogBackupRestore::btnCancel(wxCommandEvent&)
{
    if (m_btnCancel)
        m_btnCancel->Enable(false);
    {
        wxCriticalSectionLocker lock(m_lock);
        if (m_worker) {
            m_txtStatus->AppendText(wxString::Format("\nCanceling %s. Please wait.\n",
                                                     m_action == ACTION_RESTORE ? "Restore" : "Backup"));
            m_txtStatus->ShowPosition(m_txtStatus->GetLastPosition());
            // Returns at once. The window stays open because the worker still calls into it until
            // it has ended; the timer then enables the controls.
            m_worker->stop();
            return;
        }
    }
    // EndModal() may only be called on a dialog shown with ShowModal(); one shown otherwise is
    // destroyed instead.
    if (IsModal())
        EndModal(ID_CANCEL);
    else
        Destroy();
}
