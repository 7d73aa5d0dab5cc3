// The manual import of a folder, waited for: shared by the benchmarks that
// fill a database with hand histories before they measure something else.
#include "BenchImport.h"

#include "Import/ImportManual.h"

#include <wx/utils.h>

bool importFolder(const wxString& folder)
{
    if (ImportManual::inst()->startImportingDirectory(folder, true, false) != wxOK)
        return false;
    for (;;) {
        Array<wxString> texts;
        Array<ImportManual::status_type_e> kinds;
        ImportManual::inst()->getNextStatusMessages(texts, kinds);
        if (!ImportManual::inst()->isImporting() && !ImportManual::inst()->isRunning() && texts.getSize() == 0)
            return true;
        wxMilliSleep(5);
    }
}
