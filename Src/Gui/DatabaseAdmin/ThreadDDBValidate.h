// The pooled job that fills the database list of the management dialog in
// its default-selection mode: it tries to connect every configured
// PostgreSQL entry (those on "localhost" first) and adds its row, black when
// it connects and grey when it does not. It only posts window work to the
// GUI thread and never waits for it, so the dialog may wait for the job.
#pragma once

#include "Foundation/ThreadPool.h"

#include <wx/string.h>

class WindowDialogDatabaseMaintain;

class ThreadDDBValidate : public ThreadInterface
{
public:
    // Creates the job, makes it the owner's running worker (under the
    // owner's worker lock) and hands it to the thread pool. When no pool
    // thread can start, the job is gone again at once and the owner's
    // worker reference is cleared.
    static void start(WindowDialogDatabaseMaintain* owner);
    // Clears the owner's worker reference under its lock: from then on the
    // job no longer touches the owner.
    ~ThreadDDBValidate() override;

    void entry() override;
    void Populate(const wxString& name, int index);

private:
    explicit ThreadDDBValidate(WindowDialogDatabaseMaintain* owner) : m_owner(owner) {}

    WindowDialogDatabaseMaintain* m_owner;
};
