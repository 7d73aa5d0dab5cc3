// The job of one press of the backup and restore dialog's OK button: on a
// pool thread it runs the backup or the restore (free-space check, then the
// run) over a snapshot of the dialog's choices. Everything it shows goes through the
// dialog's queue; tool runs, questions and window reads are done on the GUI
// thread while it waits.
#pragma once

#include "Backup/Aggregation.h"
#include "Backup/BackupRun.h"
#include "Backup/RestoreRun.h"
#include "Foundation/ThreadPool.h"

class WindowDialogBackupRestore;

class ThreadBackupRestore : public ThreadInterface, public Backup::Host, public Backup::RestoreHost
{
public:
    // Creates the job, names it as the dialog's worker and starts it; false
    // (reported in the status log) when no thread could take it.
    static bool start(WindowDialogBackupRestore* dialog, const Backup::Choices& choices);
    static bool start(WindowDialogBackupRestore* dialog, const Backup::RestoreChoices& choices);
    ~ThreadBackupRestore() override;

    void entry() override;

    // Backup::Host
    void report(const wxString& text) override;
    bool stopRequested() override { return testDelete(); }
    Backup::ToolOutcome runTool(const Backup::ToolRun& run) override;
    wxString toolPath(const wxString& tool, const Backup::DatabaseChoice& database) override;
    void setFileInProgress(const wxString& path) override;
    void clearSizeDisplay() override;
    bool askYesNo(const wxString& message, const wxString& title) override;
    wxString statusLogText() override;
    void enableCancel() override;
    bool exportNotes(const std::vector<Backup::DatabaseChoice>& databases, const wxString& file) override;
    bool exportFilters(const std::vector<Backup::DatabaseChoice>& databases, const wxString& file) override;

    // Backup::RestoreHost
    int ask(const wxString& message, const wxString& title, int style, const wxString& yes, const wxString& no,
            const wxString& cancel) override;
    bool editDatabase(Backup::RestoreTarget& target) override;
    void setSizeRecord(const Backup::RestoreTarget* target) override;
    bool mergeNotes(const wxString& configuredName, const wxString& file, wxString& why) override;
    bool mergeFilters(const wxString& configuredName, const wxString& file, wxString& why) override;
    void setFinished() override;
    bool askPassword(const Backup::RestoreTarget& target, wxString& password) override;

private:
    ThreadBackupRestore(WindowDialogBackupRestore* dialog, const Backup::Choices& choices);
    static bool begin(WindowDialogBackupRestore* dialog, ThreadBackupRestore* worker);
    Aggregation::Progress progress();
    void setCancelLabel(const wxString& label);

    WindowDialogBackupRestore* m_dialog;
    Backup::Choices m_choices;
    Backup::RestoreChoices m_restore;
    // Every text this run reported, in order.
    wxString m_reported;
};
