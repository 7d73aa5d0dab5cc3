// The modal database management dialog: the configured database entries
// with their default and active flags, type and connection, and the actions
// New, Edit, Set Default, Set Active, Remove (forget the entry), Delete (drop
// the database and forget the entry), Purge, Export, Adjust Limits, Backup,
// Restore and Housekeeping. It decides which entry is meant, refuses what may
// not be done and keeps the default and active flags consistent; most
// actions hand over to other dialogs.
//
// Two modes, fixed at construction: management ("Database Management", from
// the menu) and default selection ("Select Default Database", at start-up
// when the default database could not be made active), which offers only New
// and Set Default, fills its list through the validation job and cannot be
// closed until an entry was chosen or the player exits the program.
#pragma once

#include "Foundation/Signal.h"
#include "Gui/Shell/WindowBase.h"

#include <wx/thread.h>

#include <mutex>
#include <vector>

class ReportCtrl;
class ThreadDDBValidate;
class wxButton;
class wxHtmlWindow;
class wxStaticText;

class WindowDialogDatabaseMaintain : public WindowDialog
{
public:
    enum
    {
        ID_NEW = 6000,
        ID_REMOVE = 6001,
        ID_DELETE = 6002,
        ID_PURGE = 6003,
        ID_EXPORT = 6004,
        ID_EDIT = 6005,
        ID_DEFAULT = 6006,
        ID_ACTIVE = 6007,
        ID_HOUSEKEEP = 6008,
        ID_BACKUP = 6009,
        ID_RESTORE = 6010,
        ID_LIMITS = 6011,
        ID_NOTICE = 6012,
    };
    // The list's columns.
    enum { COL_INDEX, COL_FLAGS, COL_NAME, COL_TYPE, COL_TYPE_RAW, COL_INFO };

    // Shows the dialog modally, or rings the bell and raises the one open.
    static int display();
    // The open dialog, or null.
    static WindowDialogDatabaseMaintain* instance();

    WindowDialogDatabaseMaintain();
    ~WindowDialogDatabaseMaintain() override;

    // Refills the list (in default-selection mode through the validation
    // job); the argument is not used.
    void refresh(bool flag);
    // Appends the row of entry index, every cell but the index prefixed
    // (a colour tag, or empty). Any thread.
    void PopulateRow(const wxString& name, int index, const wxString& prefix);
    // Starts the validation job unless one runs.
    void ValidateDBs();
    // Stops the validation job and waits for it (busy cursor); it needs at
    // most one connection attempt to notice.
    void killVDBThread();
    void OnRowChange(int row);
    // Makes a connectable entry the only default one.
    bool SetDefaultDB(int index);
    void OnCloseWindow(wxCloseEvent& event);
    void winClose(wxCloseEvent& event) override;
    int ShowModal() override;

    void btnAdd(wxCommandEvent& event);
    void btnEdit(wxCommandEvent& event);
    void btnDefault(wxCommandEvent& event);
    void btnPurge(wxCommandEvent& event);
    void btnBackup(wxCommandEvent& event);
    void btnHousekeep(wxCommandEvent& event);
    void btnRemove(wxCommandEvent& event);
    void btnDelete(wxCommandEvent& event);
    void btnActive(wxCommandEvent& event);
    void btnExport(wxCommandEvent& event);
    void btnRestore(wxCommandEvent& event);
    void btnLimitAdjust(wxCommandEvent& event);

    ReportCtrl* getList() { return m_lstDatabases; }
    bool isSelectDefault() const { return m_selectDefault; }
    wxString versionLabel() const;
    bool validationRunning();

    // For the validation job: a fresh flag per configured entry at the start
    // of a run, then each entry's result (by entry index).
    void beginValidation(int entries);
    void setValid(int index, bool valid);
    bool isValid(int index);

private:
    friend class ThreadDDBValidate;

    // Grows the name and information columns to their texts, and the list
    // and the dialog (within the screen) to the columns.
    void fitList();

    // The entry the actions work on: the "Index" cell of the active row (0
    // without one); -1, with the bell, when there is no such entry.
    int selectedEntry();
    // Stops the job and tells the main window of changes, once.
    void closeSteps();
    // Ends the default selection: "&Close" is enabled and clicked.
    void finishSelection();
    void buildNotice(wxSizer* sizer);

    bool m_changed = false;
    bool m_selectDefault;
    bool m_told = false;
    // Shown modally once: closing never destroys it then (its owner does).
    bool m_modalRun = false;
    wxButton* m_btnClose = nullptr;
    wxCriticalSection m_csThread;
    ThreadDDBValidate* m_vdbThread = nullptr;
    ReportCtrl* m_lstDatabases = nullptr;
    Slot m_slotRowChange;
    wxHtmlWindow* m_htmlNotice = nullptr;
    wxStaticText* m_version = nullptr;
    std::mutex m_validLock;
    std::vector<unsigned char> m_valid;
};
