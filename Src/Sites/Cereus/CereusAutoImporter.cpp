#include "Sites/Cereus/CereusAutoImporter.h"

#include "Import/HandHistoryFeeder.h"
#include "Sites/Cereus/CereusHandHistory.h"
#include "Sites/Cereus/CereusOptions.h"

namespace {

FolderSiteImport cereusImport()
{
    FolderSiteImport site;
    site.statusWord = "Cereus Network";
    site.notConfigured = "Cereus Network auto-importer needs to be configured.";
    site.refusedFolder = "Unable to monitor Cereus Network directory: ";
    site.refusedInError = true;
    site.refusedUnprefixed = true;
    site.startMessage = wxString(); // none
    site.inclusions = {"*.txt"};
    site.folders = [] { return CereusOptions::handHistoryDirectories(); };
    site.makeFeeder = [] { return SmartPointer<HandHistoryFeeder>(new HandHistoryFeederUTF8()); };
    site.makeParser = [] { return SmartPointer<HandHistory>(new CereusHandHistory()); };
    return site;
}

} // namespace

CereusAutoImporter::CereusAutoImporter() : FolderSiteAutoImporter(cereusImport()) {}
