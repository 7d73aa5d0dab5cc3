/*
 * Turns the configured client databases into feeders. load fills the list of pending databases,
 * and getNewFeeders takes out those that exist on disk, so load has to run first; a missing file
 * stays pending for the next call.
 */
#include "Sites/MicroGaming/MicroGamingAutoImporter.h"

#include "Sites/MicroGaming/MicroGamingHandHistory.h"
#include "Sites/MicroGaming/MicroGamingHandHistoryFeeder.h"
#include "Sites/MicroGaming/MicroGamingOptions.h"

#include <wx/filefn.h>

bool MicroGamingAutoImporter::load(wxString&)
{
    addMessage("Microgaming: Starting auto-import.", status_info);
    m_databases = MicroGamingOptions::handHistoryDatabases();
    return true;
}

void MicroGamingAutoImporter::stop()
{
    addMessage("Microgaming: Stopping auto-import.", status_info);
}

// Goes through load, which refills the pending list from the settings, including databases already
// handed out.
int MicroGamingAutoImporter::getFileCount(wxString& err)
{
    int count = 0;
    if (load(err))
        for (int i = 0; i < m_databases.getSize(); ++i)
            if (wxFileExists(m_databases.access(i)))
                ++count;
    stop();
    return count;
}

Array<wxString> MicroGamingAutoImporter::getFileNames(wxString& err)
{
    Array<wxString> names;
    if (load(err))
        for (int i = m_databases.getSize() - 1; i >= 0; --i)
            if (wxFileExists(m_databases.access(i)))
                names.append(m_databases.access(i));
    stop();
    return names;
}

void MicroGamingAutoImporter::getNewFeeders(Array<SmartPointer<HandHistoryFeeder>>& feeders)
{
    Array<wxString> ready;
    // Runs backwards so that remove cannot shift an entry not yet visited. With databases A and B
    // the feeders come out as B, A, the same order as in getFileNames.
    for (int i = m_databases.getSize() - 1; i >= 0; --i) {
        if (!wxFileExists(m_databases.access(i)))
            continue;
        ready.append(m_databases.access(i));
        // Taken off the list before loading, so a database that fails to load is not tried again
        // until load refills the list.
        m_databases.remove(i);
    }
    for (int i = 0; i < ready.getSize(); ++i) {
        const wxString& database = ready.access(i);
        SmartPointer<HandHistoryFeeder> feeder(new MicroGamingHandHistoryFeeder(true));
        wxString error;
        if (feeder->loadFile(database, false, error)) {
            addMessage("Microgaming: Loading hand history file: " + database, status_info);
            feeders.append(feeder);
        } else {
            addMessage("Microgaming: Unable to load hand history file: " + database, status_error);
        }
    }
}

SmartPointer<HandHistory> MicroGamingAutoImporter::getHandHistory()
{
    return SmartPointer<HandHistory>(new MicroGamingHandHistory());
}
