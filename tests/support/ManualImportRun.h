// Waits for the manual import's run to end, taking its status messages as
// the Import window does.
#pragma once

#include "Import/ImportManual.h"

#include <wx/utils.h>

#include <vector>

namespace vltest {

// True when the run ended within boundMs; messages (when given) receives the
// texts taken meanwhile.
inline bool waitForManualImport(int boundMs, std::vector<wxString>* messages = nullptr)
{
    ImportManual* im = ImportManual::inst();
    for (int waited = 0;; waited += 5) {
        Array<wxString> texts;
        Array<ImportManual::status_type_e> kinds;
        im->getNextStatusMessages(texts, kinds);
        for (int i = 0; messages && i < texts.getSize(); ++i)
            messages->push_back(texts.access(i));
        if (!im->isImporting() && !im->isRunning())
            return true;
        if (waited >= boundMs)
            return false;
        wxMilliSleep(5);
    }
}

} // namespace vltest
