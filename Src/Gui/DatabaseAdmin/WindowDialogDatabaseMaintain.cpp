/*
 * Shows the configured database entries in a modal dialog and applies the chosen action to one of
 * them. In management mode the list is filled straight from DatabaseOptions; in default-selection
 * mode the validation job fills it, and the dialog stays open until an entry was chosen or the
 * player exits. Handlers that act on one entry resolve it through selectedEntry() and leave the
 * work to DatabaseAdmin, ConnectionManager or another dialog. The job and the window share the
 * thread pointer and the flags per entry, each under its own lock. Closing goes through
 * closeSteps(), which stops the job while the dialog's members still exist.
 */
#include "Gui/DatabaseAdmin/WindowDialogDatabaseMaintain.h"

#include "Database/ConnectionManager.h"
#include "Database/DatabaseAdmin.h"
#include "Database/DatabaseOptions.h"
#include "Foundation/MessageBox.h"
#include "Foundation/Options.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/DatabaseAdmin/AdminMessages.h"
#include "Gui/DatabaseAdmin/LogoBanner.h"
#include "Gui/DatabaseAdmin/ThreadDDBValidate.h"
#include "Gui/DatabaseAdmin/WindowDialogDatabaseEdit.h"
#include "Gui/DatabaseAdmin/WindowDialogDatabasePostgres.h"
#include "Gui/Shell/ShellServices.h"
#include "Gui/Shell/WindowDialogMessage.h"
#include "Gui/Shell/WindowMain.h"
#include "Import/ImportAuto.h"
#include "Import/ImportManual.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/html/htmlwin.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/settings.h>
#include <wx/utils.h>


namespace {

// Set by the constructor and cleared by the destructor, so it is non-null just while a dialog
// exists. display() relies on it to keep to one dialog at a time.
WindowDialogDatabaseMaintain* g_inst = nullptr;

// The start-up could not make the default database active.
bool startUpSelection()
{
    // Without a main window the answer is no, which gives the management mode. The constructor
    // stores the answer in m_selectDefault, and later code reads that member instead of asking
    // again.
    WindowMain* main = WindowMain::get();
    return main && !main->m_activeDatabaseValid;
}

// Lets a close pass without the "Action Required" question once the program is already ending. No
// main window counts as not aborting.
bool aborting()
{
    WindowMain* main = WindowMain::get();
    return main && main->isAborted();
}

wxString noticePage()
{
    // The page takes the system's button face colour as its background, so the HTML window blends
    // into the dialog around it.
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    // Only the body tag goes through Format. The rest is appended afterwards, so a percent sign in
    // the directory path is not taken for a format specifier.
    return wxString::Format("<html><body link='rgb(0,88,0)' bgcolor='rgb(%d,%d,%d)'>", face.Red(), face.Green(),
                            face.Blue()) +
           "<center><table border='0'><tr><td cellvalign='center'><img src='" + Options::getDirectory() +
           "/Data/Images/Icons/msg_error.png'/></td><td><font color='#660000'>Error connecting to default "
           "database.<br><br>Please select one of the valid databases below or create a new one.<br>Note: It may "
           "take time for the Database List to fully populate.</font></td></tr></table></center></body></html>";
}

// The "Action Required" question; the support page is a setting.
wxString actionRequiredText()
{
    const wxString address =
        Options::getString("General", "SupportAddress", "https://www.vantrel.com/support/contact");
    // The address lands inside a quoted attribute, hence the escape: a quote in the setting would
    // otherwise end the attribute early.
    return "Please select a valid database.<br><br>Note: Certain firewall issues may inhibit all PostgreSQL "
           "functionality. Please see <a href='" +
           WindowDialogMessage::escape(address) + "'>Vantrel Support</a>.";
}

} // namespace

// ---------------------------------------------------------------------------
// Opening
// ---------------------------------------------------------------------------

int WindowDialogDatabaseMaintain::display()
{
    if (g_inst) {
        wxBell();
        g_inst->Raise();
        return 0;
    }
    // The dialog lives on the stack and is destroyed when this method returns. That is why a close
    // may end the modal loop but must not destroy the window.
    WindowDialogDatabaseMaintain dialog;
    dialog.ShowModal();
    return 0;
}

WindowDialogDatabaseMaintain* WindowDialogDatabaseMaintain::instance()
{
    return g_inst;
}

// The base class is initialised before the members, so its arguments have to call
// startUpSelection(); m_selectDefault has no value yet at that point.
WindowDialogDatabaseMaintain::WindowDialogDatabaseMaintain()
    : WindowDialog(nullptr, startUpSelection() ? "Select Default Database" : "Database Management", true, false,
                   false, !startUpSelection(), false, false),
      m_selectDefault(startUpSelection())
{
    g_inst = this;

    // The server version of the active database.
    wxString label;
    {
        wxBusyCursor busy;
        ConnectionManager* manager = ConnectionManager::inst();
        wxString error;
        // A null connection just leaves the label empty; the error text is not shown and the
        // dialog opens all the same. The inner scope ends the busy cursor before the window is
        // built.
        SmartPointer<Connection> connection = manager->getConnection(manager->getActiveDatabase(), error, false);
        if (!connection.isNull())
            label = DatabaseAdmin::serverVersionLabel(connection->version());
    }
    m_version = new wxStaticText(this, wxID_ANY, label);

    wxStaticBoxSizer* box = new wxStaticBoxSizer(wxVERTICAL, this, "Vantrel Databases");
    m_lstDatabases = new ReportCtrl(box->GetStaticBox(), "Databases", wxID_ANY);
    m_lstDatabases->allowRowHighlight(true);
    m_lstDatabases->drawGridLines(false);
    m_lstDatabases->SetMinSize(wxSize(590, 175));
    // The columns must be added in the order of the COL_ enum, because PopulateRow() addresses
    // them by those numbers. The two columns of width 0 carry raw values: selectedEntry() reads
    // the entry index back from the first one.
    m_lstDatabases->addColumn("Index", "", 0, SORT_TYPE_TEXT, ALIGN_LEFT, ALIGN_CENTER);
    m_lstDatabases->addColumn("Flags", "", 90, SORT_TYPE_TEXT, ALIGN_CENTER, ALIGN_CENTER);
    m_lstDatabases->addColumn("Database Name", "Database Name", 220, SORT_TYPE_TEXT, ALIGN_LEFT, ALIGN_CENTER);
    m_lstDatabases->addColumn("Type", "Type of Database", 75, SORT_TYPE_TEXT, ALIGN_CENTER, ALIGN_CENTER);
    m_lstDatabases->addColumn("TypeUnformatted", "", 0, SORT_TYPE_TEXT, ALIGN_LEFT, ALIGN_CENTER);
    m_lstDatabases->addColumn("Database Info", "Database Specific Information", 450, SORT_TYPE_TEXT, ALIGN_LEFT,
                              ALIGN_LEFT);
    m_lstDatabases->setColumnFits(COL_NAME, true);
    m_lstDatabases->setColumnFits(COL_INFO, true);
    box->Add(m_lstDatabases, 1, wxEXPAND);

    refresh(false);

    struct Button
    {
        int id;
        const char* label;
        void (WindowDialogDatabaseMaintain::*handler)(wxCommandEvent&);
        // Marks the buttons that default selection offers too. The others are not even created
        // there, so FindWindow() finds nothing for their ids.
        bool always;
    };
    // In the grid's order: the first row, then the second.
    static const Button buttons[] = {
        {ID_NEW, "&New", &WindowDialogDatabaseMaintain::btnAdd, true},
        {ID_EDIT, "&Edit", &WindowDialogDatabaseMaintain::btnEdit, false},
        {ID_DEFAULT, "&Set Default", &WindowDialogDatabaseMaintain::btnDefault, true},
        {ID_PURGE, "&Purge...", &WindowDialogDatabaseMaintain::btnPurge, false},
        {ID_BACKUP, "&Backup", &WindowDialogDatabaseMaintain::btnBackup, false},
        {ID_HOUSEKEEP, "&Housekeeping", &WindowDialogDatabaseMaintain::btnHousekeep, false},
        {ID_REMOVE, "&Remove", &WindowDialogDatabaseMaintain::btnRemove, false},
        {ID_DELETE, "&Delete", &WindowDialogDatabaseMaintain::btnDelete, false},
        {ID_ACTIVE, "Set &Active", &WindowDialogDatabaseMaintain::btnActive, false},
        {ID_EXPORT, "E&xport...", &WindowDialogDatabaseMaintain::btnExport, false},
        {ID_RESTORE, "R&estore", &WindowDialogDatabaseMaintain::btnRestore, false},
        {ID_LIMITS, "Adjust &Limits", &WindowDialogDatabaseMaintain::btnLimitAdjust, false},
    };
    // The grid fills row by row. Management has 12 buttons in 2 rows of 6, so New to Housekeeping
    // form the first row and Remove to Adjust Limits the second; default selection has 2 buttons
    // in 1 row.
    wxGridSizer* grid = new wxGridSizer(m_selectDefault ? 1 : 2, m_selectDefault ? 2 : 6, 1, 1);
    for (const Button& b : buttons) {
        if (m_selectDefault && !b.always)
            continue;
        grid->Add(new wxButton(this, b.id, b.label), 0, wxEXPAND);
        Bind(wxEVT_BUTTON, b.handler, this, b.id);
    }
    m_btnClose = new wxButton(this, wxID_OK, "&Close");

    wxBoxSizer* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    buttonRow->Add(grid, 0);
    buttonRow->AddStretchSpacer(1);
    buttonRow->Add(m_btnClose, 0, wxALIGN_BOTTOM);

    wxBoxSizer* main = new wxBoxSizer(wxVERTICAL);
    main->Add(m_version, 0, wxALIGN_RIGHT | wxRIGHT | wxTOP, 5);
    if (m_selectDefault)
        buildNotice(main);
    main->Add(box, 1, wxEXPAND | wxALL, 5);
    main->Add(buttonRow, 0, wxEXPAND | wxALL, 5);

    if (m_selectDefault) {
        // The disabled "&Close" button doubles as the state "nothing chosen yet": OnCloseWindow()
        // tests it and finishSelection() enables it. "&Set Default" waits for a row whose entry
        // proved valid.
        m_btnClose->Enable(false);
        FindWindow(ID_DEFAULT)->Enable(false);
        m_slotRowChange = m_lstDatabases->sigRowChanged.connect(this, &WindowDialogDatabaseMaintain::OnRowChange);
        // Hidden before the fit below, so the sizer reserves no room for it.
        m_btnClose->Hide();
    }
    SetSizerAndFit(main);
    Centre(wxBOTH);
}

// Called before the list is added to the sizer, which puts the banner and the notice above it.
// Equal minimum and maximum sizes keep the HTML window at 570 by 100 when the dialog grows with
// its columns.
void WindowDialogDatabaseMaintain::buildNotice(wxSizer* sizer)
{
    wxSizer* banner = logoBanner(this);
    m_htmlNotice = new wxHtmlWindow(this, ID_NOTICE, wxDefaultPosition, wxSize(570, 100), wxHW_SCROLLBAR_NEVER);
    m_htmlNotice->SetMinSize(wxSize(570, 100));
    m_htmlNotice->SetMaxSize(wxSize(570, 100));
    m_htmlNotice->SetPage(noticePage());
    sizer->Add(banner, 0, wxEXPAND);
    sizer->Add(new wxStaticLine(this), 0, wxEXPAND);
    sizer->Add(m_htmlNotice, 0, wxALIGN_CENTER);
    sizer->Add(new wxStaticLine(this), 0, wxEXPAND);
}

WindowDialogDatabaseMaintain::~WindowDialogDatabaseMaintain()
{
    // The close steps also when the dialog ended through "&Close", which
    // brings no close event.
    closeSteps();
    // Cleared after closeSteps(), so instance() still answers while the job winds down and the
    // main window is told of changes.
    g_inst = nullptr;
}

wxString WindowDialogDatabaseMaintain::versionLabel() const
{
    return m_version->GetLabel();
}

// ---------------------------------------------------------------------------
// The list
// ---------------------------------------------------------------------------

void WindowDialogDatabaseMaintain::refresh(bool)
{
    // The old rows are not cleared here in this mode, as refilling is the job's work. While a job
    // runs, the call changes nothing.
    if (m_selectDefault) {
        ValidateDBs();
        return;
    }
    m_lstDatabases->clear();
    // The first empty name ends the list, so the entries must be numbered without gaps. Row and
    // entry index are therefore equal when the rows are added.
    for (int i = 0;; ++i) {
        const wxString name = DatabaseOptions::name(i);
        if (name.empty())
            break;
        PopulateRow(name, i, wxEmptyString);
    }
    fitList();
    m_lstDatabases->recalcSize();
    m_lstDatabases->repaint();
}

void WindowDialogDatabaseMaintain::fitList()
{
    // An entry's information names its server's socket folder, which can be
    // long: the column takes up to the width of a wide screen's dialog.
    m_lstDatabases->fitColumns(1200);
    // Every column shows without scrolling.
    m_lstDatabases->SetMinSize(wxSize(std::max(590, m_lstDatabases->columnsWidth()), 175));
    // The constructor fills the list before it sets a sizer, and SetSizerAndFit() sizes the dialog
    // there. Later refills come through here and grow the open dialog.
    if (GetSizer())
        growToBestSize();
}

void WindowDialogDatabaseMaintain::PopulateRow(const wxString& name, int index, const wxString& prefix)
{
    const wxString active = ConnectionManager::inst()->getActiveDatabase();
    const DatabaseAdmin::EntryRow row = DatabaseAdmin::entryRow(name, index, active);
    m_lstDatabases->addRow(index);
    // This cell stays without the prefix because selectedEntry() parses it as a number; a colour
    // tag in front would make the parse fail.
    m_lstDatabases->setData(index, COL_INDEX, wxString::Format("%d", index));
    m_lstDatabases->setData(index, COL_FLAGS, prefix + row.flags);
    m_lstDatabases->setData(index, COL_NAME, prefix + row.name);
    m_lstDatabases->setData(index, COL_TYPE, prefix + row.shownType);
    m_lstDatabases->setData(index, COL_TYPE_RAW, prefix + row.type);
    // Its tip shows the whole text where the screen cannot.
    m_lstDatabases->setData(index, COL_INFO, prefix + row.info, prefix + row.info, row.info);
    // The match is by name, so after a refill the actions start out aimed at the active database.
    if (name == active)
        m_lstDatabases->setActiveRowID(index);
}

// A request made while a job runs is dropped, not queued. The lock covers just the look at the
// pointer and is released before the job starts.
void WindowDialogDatabaseMaintain::ValidateDBs()
{
    {
        wxCriticalSectionLocker lock(m_csThread);
        if (m_vdbThread)
            return;
    }
    ThreadDDBValidate::start(this);
}

// The pointer doubles as the running flag. killVDBThread() calls this in a loop, and the lock is
// held only for the single look.
bool WindowDialogDatabaseMaintain::validationRunning()
{
    wxCriticalSectionLocker lock(m_csThread);
    return m_vdbThread != nullptr;
}

void WindowDialogDatabaseMaintain::killVDBThread()
{
    {
        wxCriticalSectionLocker lock(m_csThread);
        if (!m_vdbThread)
            return;
        // Called under the lock, so that the pointer just checked cannot be cleared by a lock
        // holder between the check and the call.
        m_vdbThread->stop();
    }
    // The job posts its window work and never waits for this thread, so
    // the wait ends once its current connection attempt has.
    wxBusyCursor busy;
    // The lock is free between two looks, which lets the job take it to sign off. Holding it
    // through the wait could block both sides for good.
    while (validationRunning())
        wxMilliSleep(1);
}

void WindowDialogDatabaseMaintain::beginValidation(int entries)
{
    std::lock_guard<std::mutex> lock(m_validLock);
    // Results of an earlier run are dropped: 3 entries give three flags of 0, and a count of 0 or
    // less gives none at all.
    m_valid.assign(entries > 0 ? entries : 0, 0);
}

void WindowDialogDatabaseMaintain::setValid(int index, bool valid)
{
    std::lock_guard<std::mutex> lock(m_validLock);
    // An index outside the current run is ignored; with three flags, 0 to 2 are stored and 3 is
    // not.
    if (index >= 0 && index < static_cast<int>(m_valid.size()))
        m_valid[index] = valid ? 1 : 0;
}

bool WindowDialogDatabaseMaintain::isValid(int index)
{
    std::lock_guard<std::mutex> lock(m_validLock);
    // An entry without a result yet, or with an unknown index, counts as not valid.
    return index >= 0 && index < static_cast<int>(m_valid.size()) && m_valid[index] != 0;
}

// Connected in default-selection mode only. A negative row disables the button without asking the
// list for its id.
void WindowDialogDatabaseMaintain::OnRowChange(int row)
{
    // The flags are kept by entry, so a sorted list still finds its own.
    if (wxWindow* button = FindWindow(ID_DEFAULT))
        button->Enable(row >= 0 && isValid(m_lstDatabases->getRowID(row)));
}

int WindowDialogDatabaseMaintain::selectedEntry()
{
    const int row = m_lstDatabases->getActiveRow();
    // The entry comes from the cell and not from the row number, since sorting the list makes the
    // two differ.
    const wxString cell = row >= 0 ? m_lstDatabases->getDataIndex(row, COL_INDEX) : wxString();
    long index = 0;
    if (!cell.empty() && !cell.ToLong(&index))
        index = 0;
    // The upper bound is exclusive: with an indexMax() of 3, a cell of "2" gives entry 2 and "3"
    // is refused. With an indexMax() of 0 the fallback 0 is refused as well.
    if (index < 0 || index >= DatabaseOptions::indexMax()) {
        // Nothing to act on.
        wxBell();
        return -1;
    }
    return static_cast<int>(index);
}

// ---------------------------------------------------------------------------
// The actions
// ---------------------------------------------------------------------------

void WindowDialogDatabaseMaintain::btnAdd(wxCommandEvent&)
{
    wxString name;
    {
        WindowDialogDatabasePostgres dialog(this, -1, wxEmptyString, wxEmptyString, false);
        if (dialog.ShowModal() != wxID_OK)
            return;
        // The name is copied out here because the entry dialog and its text control are gone after
        // this scope.
        name = dialog.getName();
    }
    m_changed = true;
    if (m_selectDefault) {
        // The entry the dialog wrote: it may have updated an entry that
        // named the same database instead of adding one at the end.
        const int index = DatabaseOptions::indexFromName(name);
        SetDefaultDB(index);
        ConnectionManager::inst()->setActiveDatabase(name, false);
        finishSelection();
    } else {
        refresh(false);
    }
}

void WindowDialogDatabaseMaintain::btnEdit(wxCommandEvent&)
{
    const int index = selectedEntry();
    if (index < 0)
        return;
    // Noted before the edit dialog opens, as a rename there would make the comparison fail
    // afterwards.
    const bool wasActive = DatabaseOptions::name(index) == ConnectionManager::inst()->getActiveDatabase();
    bool saved = false;
    // For an entry of another type no dialog opens and saved stays false, so the list is not
    // refilled.
    if (DatabaseOptions::type(index) == "postgres") {
        WindowDialogDatabaseEdit dialog(this, index, wxEmptyString, wxEmptyString, false);
        saved = dialog.ShowModal() == wxID_OK;
    }
    // The active database goes by its entry's current name before the list
    // shows it again.
    if (wasActive)
        ConnectionManager::inst()->renameActiveDatabase(DatabaseOptions::name(index));
    if (saved) {
        refresh(false);
        m_changed = true;
    }
}

void WindowDialogDatabaseMaintain::btnDefault(wxCommandEvent& event)
{
    const int index = selectedEntry();
    // SetDefaultDB() has already shown its refusal, so there is nothing more to tell here.
    if (index < 0 || !SetDefaultDB(index))
        return;
    if (m_selectDefault) {
        // Start-up is waiting for an active database, so the new default is made active too.
        // btnActive() reads the selection again by itself.
        btnActive(event);
        finishSelection();
    } else {
        refresh(false);
    }
}

bool WindowDialogDatabaseMaintain::SetDefaultDB(int index)
{
    DatabaseAdmin::Message refusal;
    bool ok;
    {
        // The scope ends the busy cursor before a refusal is shown, so the message box does not
        // come up under a wait cursor.
        wxBusyCursor busy;
        ok = DatabaseAdmin::setDefault(index, refusal);
    }
    if (!ok)
        AdminMessages::show(refusal, this);
    return ok;
}

void WindowDialogDatabaseMaintain::btnActive(wxCommandEvent&)
{
    const int index = selectedEntry();
    if (index < 0)
        return;
    DatabaseAdmin::Message refusal;
    {
        wxBusyCursor busy;
        refusal = DatabaseAdmin::activationRefusal(index);
    }
    if (!refusal.empty()) {
        AdminMessages::show(refusal, this);
        return;
    }
    // Either kind of import blocks the switch. Like the refusal above, this is tested before
    // anything changes, so an early return leaves the active database as it was.
    if (ImportManual::inst()->isRunning() || ImportAuto::inst()->isRunning()) {
        AdminMessages::show("You cannot change the active database when an import is running",
                            "Unable to Change Databases", wxOK | wxICON_WARNING, this);
        return;
    }
    {
        wxBusyCursor busy;
        ConnectionManager::inst()->setActiveDatabase(DatabaseOptions::name(index), false);
    }
    // The main window is not told here but when the dialog closes, through closeSteps().
    m_changed = true;
    refresh(false);
}

void WindowDialogDatabaseMaintain::btnRemove(wxCommandEvent&)
{
    const int index = selectedEntry();
    if (index < 0)
        return;
    // The refusal comes before the question, so nobody confirms a removal that is then turned
    // down. The false here and below means forgetting the entry only; btnDelete() passes true for
    // dropping the database.
    DatabaseAdmin::Message refusal = DatabaseAdmin::removalRefusal(index, false);
    if (!refusal.empty()) {
        AdminMessages::show(refusal, this);
        return;
    }
    if (AdminMessages::show(DatabaseAdmin::removalQuestion(index, false), this) != wxYES)
        return;
    DatabaseAdmin::forgetEntry(index);
    // Rows carry entry indexes, which a removal can shift, so the list is refilled before another
    // action can use them.
    refresh(false);
    m_changed = true;
}

void WindowDialogDatabaseMaintain::btnDelete(wxCommandEvent&)
{
    const int index = selectedEntry();
    if (index < 0)
        return;
    DatabaseAdmin::Message refusal = DatabaseAdmin::removalRefusal(index, true);
    if (!refusal.empty()) {
        AdminMessages::show(refusal, this);
        return;
    }
    if (AdminMessages::show(DatabaseAdmin::removalQuestion(index, true), this) != wxYES)
        return;
    DatabaseAdmin::Message result;
    bool dropped;
    {
        wxBusyCursor busy;
        dropped = DatabaseAdmin::dropEntry(index, result);
    }
    // After a failed drop the list and m_changed stay as they are. The result is shown in both
    // cases, on success over the list already refilled.
    if (dropped) {
        refresh(false);
        m_changed = true;
    }
    AdminMessages::show(result, this);
}

void WindowDialogDatabaseMaintain::btnPurge(wxCommandEvent&)
{
    const int index = selectedEntry();
    // Purge, Export and Adjust Limits pass the entry's name on, not its index. For -1 the bell has
    // already rung.
    if (index >= 0)
        ShellServices::inst()->windowDialogPurgeOpen(this, DatabaseOptions::name(index));
}

void WindowDialogDatabaseMaintain::btnExport(wxCommandEvent&)
{
    const int index = selectedEntry();
    if (index >= 0)
        ShellServices::inst()->windowDialogExportOpen(this, DatabaseOptions::name(index));
}

void WindowDialogDatabaseMaintain::btnLimitAdjust(wxCommandEvent&)
{
    const int index = selectedEntry();
    if (index >= 0)
        ShellServices::inst()->windowDialogLimitAdjustOpen(this, DatabaseOptions::name(index));
}

void WindowDialogDatabaseMaintain::btnBackup(wxCommandEvent&)
{
    // Backup, Restore and Housekeeping ignore the selected row; no entry is passed along.
    ShellServices::inst()->windowDialogBackupRestoreBackup(this);
}

void WindowDialogDatabaseMaintain::btnRestore(wxCommandEvent&)
{
    ShellServices::inst()->windowDialogBackupRestoreRestore(this);
}

void WindowDialogDatabaseMaintain::btnHousekeep(wxCommandEvent&)
{
    ShellServices::inst()->windowDialogDatabaseHouseKeep(this);
}

// ---------------------------------------------------------------------------
// Closing
// ---------------------------------------------------------------------------

void WindowDialogDatabaseMaintain::finishSelection()
{
    // Must come before the click: a disabled button means "nothing chosen yet" to OnCloseWindow().
    m_btnClose->Enable(true);
    wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
    click.SetEventObject(m_btnClose);
    // The click is handled at once, within this call, by the dialog's usual handling of wxID_OK.
    GetEventHandler()->ProcessEvent(click);
}

void WindowDialogDatabaseMaintain::winClose(wxCloseEvent& event)
{
    OnCloseWindow(event);
}

void WindowDialogDatabaseMaintain::OnCloseWindow(wxCloseEvent& event)
{
    // Keeps a close that arrives while the question is open from asking it a second time.
    static bool bClosing = false;
    if (m_selectDefault && !bClosing && !m_btnClose->IsEnabled() && !aborting()) {
        // No database chosen yet: the dialog stays unless the player exits.
        bClosing = true;
        // The Cancel button carries the exit label, so wxCANCEL means leaving the program. For
        // another answer the close is vetoed and the dialog stays.
        const int answer = wxMessageBoxVL3(actionRequiredText(), "Action Required", wxOK | wxCANCEL | wxICON_WARNING,
                                           this, false, wxOK, 0, "&OK", "&Exit Vantrel", "&Yes", "&No");
        bClosing = false;
        if (answer != wxCANCEL) {
            event.Veto();
            return;
        }
        // The program ends: the dialog's modal loop ends too, so that the
        // start-up sees the abort and goes no further.
        wxAbortVL3();
    }
    closeSteps();
    // In a running modal loop, ending the loop is enough. The base class closes the window only if
    // it was never shown modally.
    if (IsModal())
        EndModal(wxID_CANCEL);
    else if (!m_modalRun)
        WindowDialog::winClose(event);
    // A dialog whose modal loop has ended already belongs to display(),
    // which destroys it.
}

int WindowDialogDatabaseMaintain::ShowModal()
{
    // Set before the loop starts and never reset, so that a close event arriving after the loop
    // has ended can still tell who owns the dialog.
    m_modalRun = true;
    return WindowDialog::ShowModal();
}

void WindowDialogDatabaseMaintain::closeSteps()
{
    // Comes first because the job works on this dialog. A second call, from the destructor after a
    // close event, finds no job and returns at once.
    killVDBThread();
    if (m_changed && !m_told) {
        // Set before the call, so neither a nested nor a later closeSteps() tells the main window
        // again.
        m_told = true;
        if (WindowMain* main = WindowMain::get())
            main->databaseChange();
    }
}
