#include "Gui/DatabaseAdmin/ThreadDDBValidate.h"

#include "Database/DatabaseAdmin.h"
#include "Database/DatabaseOptions.h"
#include "Database/PostgresConnection.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/DatabaseAdmin/WindowDialogDatabaseMaintain.h"

void ThreadDDBValidate::start(WindowDialogDatabaseMaintain* owner)
{
    SmartPointer<ThreadInterface> job;
    {
        // The reference is in place before the job can end and clear it.
        wxCriticalSectionLocker lock(owner->m_csThread);
        ThreadDDBValidate* worker = new ThreadDDBValidate(owner);
        job = SmartPointer<ThreadInterface>(worker);
        owner->m_vdbThread = worker;
    }
    // Without a pool thread the job is stopped; dropping the last reference
    // below then clears the owner's.
    ThreadPool::inst()->thread(job);
}

ThreadDDBValidate::~ThreadDDBValidate()
{
    wxCriticalSectionLocker lock(m_owner->m_csThread);
    if (m_owner->m_vdbThread == this)
        m_owner->m_vdbThread = nullptr;
}

void ThreadDDBValidate::entry()
{
    ReportCtrl* list = m_owner->getList();
    list->clear();
    m_owner->beginValidation(DatabaseOptions::indexMax());
    for (int index : DatabaseAdmin::validationOrder()) {
        if (testDelete())
            return;
        Populate(DatabaseOptions::name(index), index);
    }
    if (testDelete())
        return;
    // Window work is posted; a dialog that goes first drops it.
    WindowDialogDatabaseMaintain* owner = m_owner;
    owner->CallAfter([owner] {
        owner->fitList();
        owner->Refresh();
    });
}

void ThreadDDBValidate::Populate(const wxString& name, int index)
{
    if (testDelete())
        return;
    const bool valid = PostgresConnection::IsDatabaseValid(name);
    if (testDelete())
        return;
    // The flag comes first: a row activated as soon as it is added finds it.
    m_owner->setValid(index, valid);
    m_owner->PopulateRow(name, index, wxString::Format("{CLR:%06x}", valid ? 0 : 0xc0c0c0));
    m_owner->getList()->repaint();
}
