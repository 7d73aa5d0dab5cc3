// The modal "System Backup" / "System Restore" dialog. In backup mode the
// player picks configured databases and settings files and names a zip
// archive; in restore mode the dialog lists what a chosen archive's table of
// contents holds and offers the restore options. OK starts one
// ThreadBackupRestore job, which reads a snapshot of the choices taken here
// and reports through the message queue that a 100 ms timer drains into the
// status log; the PostgreSQL tools it needs run here, on the GUI thread,
// with events still processed (btnCMD_EXE).
#pragma once

#include "Backup/BackupRun.h"
#include "Backup/BackupToc.h"
#include "Backup/RestoreRun.h"
#include "Foundation/Array.h"
#include "Gui/Shell/WindowBase.h"

#include <wx/thread.h>
#include <wx/timer.h>

#include <atomic>
#include <deque>
#include <functional>
#include <vector>

class Connection;
class ThreadBackupRestore;
class wxButton;
class wxCheckBox;
class wxCheckListBox;
class wxGauge;
class wxHtmlWindow;
class wxStaticBox;
class wxStaticText;
class wxTextCtrl;

class WindowDialogBackupRestore : public WindowDialog
{
public:
    enum eBkpAction { ACTION_BACKUP = 0, ACTION_RESTORE = 1 };
    // 0 normal (or found by a search); 1 the archive cannot be read; 2 the
    // search was declined; 3 it was cancelled; 4 the chosen file was refused.
    enum eBkpStatus { STATUS_OK = 0, STATUS_INVALID_ARCHIVE = 1, STATUS_DECLINED = 2, STATUS_CANCELLED = 3,
                      STATUS_REFUSED = 4 };
    enum
    {
        ID_OK = 4,
        ID_CANCEL = 16,
        ID_OPTION_FILE = 5999,
        ID_DATABASES = 6000,
        ID_RESTORE_OPTION = 6001,
        ID_CHECK_ALL = 6002,
        ID_UNCHECK_ALL = 6003,
        ID_PATH = 6004,
        ID_TARGET = 6005,
        ID_CMD_EXE = 6006,
    };

    WindowDialogBackupRestore(wxWindow* parent, eBkpAction action, const wxString& archivePath);
    ~WindowDialogBackupRestore() override;

    // The File menu's and the database list's entries.
    static void backup(wxWindow* parent);
    static bool restore(wxWindow* parent);
    // The checks before any backup or restore: no import running, working
    // default server settings, a server version of 8.3 or later (only warns).
    static bool readyToStart();
    // The full path of a PostgreSQL tool in the server's bin folder, or one
    // the player finds; "" when there is none (status says why).
    static wxString getPostgresEXEPath(wxWindow* parent, SmartPointer<Connection> connection, const wxString& tool,
                                       int& status);
    static wxString fileSearch(wxWindow* parent, const wxString& name, int& status);
    // The single-dump restore of a ".backup" file (a tar-format dump); true
    // when the database was restored (the program then closes to restart).
    static bool restoreSingleDB(wxWindow* parent, const wxString& path);
    // After a restore: the program ends and starts again.
    static void restartProgram();
    // A PostgreSQL tool of a restore or backup run on the GUI thread, events
    // processed: every window but the dialog waits, the dialog's Cancel stays
    // live, and once stop says true the tool is ended (Backup::runTool).
    static Backup::ToolOutcome runToolWithCancel(wxWindow* dialog, const Backup::ToolRun& run,
                                                 const std::function<bool()>& stop);

    bool canClose(wxString& message, wxString& caption) override;
    void btnCancel(wxCommandEvent& event) override;

    int countDBChecks();
    wxString getDBCBareaLabel(int checked) const;

    // What the worker reads, taken on the GUI thread when OK starts it.
    Backup::Choices takeChoices() const;
    Backup::RestoreChoices takeRestoreChoices() const;
    // The database edit dialog over a restore target (GUI thread); true
    // with the edited values when it was closed with Save.
    bool editDatabase(Backup::RestoreTarget& target);
    // The database a restore is filling, whose size the status log shows;
    // null for none.
    void setSizeRecord(const Backup::RestoreTarget* target);

    // Worker side (any thread): queue a status text; the shared members.
    void queueMessage(const wxString& text);
    void setFileInProgress(const wxString& path);
    // Runs fn on the GUI thread and waits for it (the dialog outlives its
    // worker, so the wait ends).
    void callOnGui(const std::function<void()>& fn);
    // The tool run of the worker, read by btnCMD_EXE.
    struct ToolRequest
    {
        Backup::ToolRun run;
        // Ask for a password when none is known (the server wants one).
        bool prompt = false;
        Backup::ToolOutcome outcome;
        std::atomic<int> result{-1};
    };
    void postToolRun(ToolRequest* request);
    // The password of the last prompt, or (with none yet) the one the user
    // enters now; false when the prompt was cancelled.
    bool toolPassword(wxString& password);

    eBkpAction mode() const { return m_action; }
    int status() const { return m_status; }
    // The archive the dialog reads or writes.
    const wxString& archivePath() const { return m_archivePath; }
    bool running();
    wxString statusText() const;
    // Moves the queued texts into the status log.
    void drainMessageQueue();
    void removeSizeDisplay();
    wxCheckListBox* databaseList() const { return m_lstDatabases; }
    wxCheckBox* fileBox(int row) const { return m_fileBoxes[row]; }
    wxCheckBox* backupDatabasesBox() const { return m_chkBackupDBs; }
    wxCheckBox* restoreOptionBox(int row) const { return m_restoreBoxes[row]; }
    wxString estimateText() const;
    wxString databasesLabel() const;
    const BackupToc::Toc& toc() const { return m_toc; }

    // Cleared by the worker's destructor under the lock.
    wxCriticalSection m_lock;
    ThreadBackupRestore* m_worker = nullptr;
    // The password of the last prompt; kept for later runs.
    wxString m_toolPassword;
    bool m_pause = false;
    bool m_finished = false;
    // The finished restore failed: a database or settings file chosen was
    // not restored.
    bool m_restoreFailed = false;
    // What the finished restore did not restore, each "what: why.".
    std::vector<wxString> m_notRestored;

private:
    void btnOK(wxCommandEvent& event);
    void btnTargetFile(wxCommandEvent& event);
    void btnDBSCheckAll(wxCommandEvent& event);
    void btnDBSUncheckAll(wxCommandEvent& event);
    void chkDB(wxCommandEvent& event);
    void chkFileOPT(wxCommandEvent& event);
    void chkRestoreOPT(wxCommandEvent& event);
    void btnCMD_EXE(wxCommandEvent& event);
    void winTimer(wxTimerEvent& event);

    bool restoreTOC(const wxString& path, wxString& why);
    void restoreFillDBCLBoxFromXML();
    void restoreFillOPTBoxFromXML();
    void fillBackupRows();
    void okBtnSanity();
    void suspendControls();
    void unSuspendControls();
    bool getTargetFile();
    void showFileSize();
    void showDatabaseSize();
    void showSizeText(const wxString& text);
    // The completion box of a finished restore; true when the dialog ends.
    bool completeRestore();
    void build();

    eBkpAction m_action;
    int m_status = STATUS_OK;
    wxString m_archivePath;
    BackupToc::Toc m_toc;
    std::vector<double> m_sizes;
    double m_estimate = 0;
    double m_largest = 0;
    std::deque<wxString> m_queue;
    wxString m_fileInProgress;
    bool m_sizeActive = false;
    Backup::RestoreTarget m_sizeRecord;
    // Where the live size text begins in the status log; -1 when none.
    long m_sizeAt = -1;
    int m_ticks = 0;
    bool m_labelShown = false;
    wxTimer m_timer;

    wxHtmlWindow* m_header = nullptr;
    wxTextCtrl* m_txtPath = nullptr;
    wxCheckListBox* m_lstDatabases = nullptr;
    wxStaticBox* m_boxDatabases = nullptr;
    wxTextCtrl* m_txtStatus = nullptr;
    wxGauge* m_gauge = nullptr;
    wxButton* m_btnOK = nullptr;
    wxButton* m_btnCancel = nullptr;
    wxButton* m_btnCheckAll = nullptr;
    wxButton* m_btnUncheckAll = nullptr;
    wxButton* m_btnTarget = nullptr;
    wxStaticText* m_txtEstimate = nullptr;
    wxStaticText* m_txtSpace = nullptr;
    std::vector<wxCheckBox*> m_fileBoxes;
    std::vector<bool> m_fileAvailable;
    wxCheckBox* m_chkBackupDBs = nullptr;
    std::vector<wxCheckBox*> m_restoreBoxes;
};
