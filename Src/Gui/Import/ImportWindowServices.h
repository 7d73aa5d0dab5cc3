// What the Import tab calls in other subsystems: the HUD's table tracking,
// the statistics cache status and the database housekeeping dialog. Each
// operation is named after the real call it makes. Tests replace the set to
// watch the calls.
#pragma once

#include "Database/Connection.h"
#include "Foundation/Array.h"

#include <wx/string.h>

class wxWindow;

class ImportWindowServices
{
public:
    virtual ~ImportWindowServices() {}

    // HandManager::start(): the HUD starts following the tables.
    virtual void handManagerStart();
    // HandManager::stop().
    virtual void handManagerStop();
    // StatManager::cacheStatus(connection, true): the cache recommendation
    // ("UPDATE..." when an update is enough); empty when unknown.
    virtual wxString statManagerCacheStatus(SmartPointer<Connection> connection);
    // WindowDialogDatabaseHouseKeepProgress(parent, databases, actions,
    // closeWhenDone) shown modally.
    virtual void windowDialogDatabaseHouseKeepProgress(wxWindow* parent, const Array<wxString>& databases,
                                                       const Array<int>& actions, bool closeWhenDone);

    static ImportWindowServices* inst();
    // Tests: replaces the services (null restores the program's own).
    static void setForTests(ImportWindowServices* services);
};
