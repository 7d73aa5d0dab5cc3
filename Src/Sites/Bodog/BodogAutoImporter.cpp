#include "Sites/Bodog/BodogAutoImporter.h"

#include "Import/HandHistoryFeeder.h"
#include "Sites/Bodog/BodogHandHistory.h"
#include "Sites/Bodog/BodogOptions.h"

namespace {

FolderSiteImport bodogImport()
{
    FolderSiteImport site;
    site.statusWord = "Bodog";
    site.notConfigured = "Bodog auto-importer needs to be configured.";
    site.refusedFolder = "Unable to monitor Bodog directory: ";
    site.createMissing = true;
    site.refusedFails = true;
    site.folders = [] {
        Array<wxString> folders;
        const wxString folder = BodogOptions::handHistoryDirectory();
        if (!folder.empty())
            folders.append(folder);
        return folders;
    };
    site.inclusions = {"*.txt"};
    site.makeFeeder = [] { return SmartPointer<HandHistoryFeeder>(new HandHistoryFeederText()); };
    site.makeParser = [] { return SmartPointer<HandHistory>(new BodogHandHistory()); };
    return site;
}

} // namespace

BodogAutoImporter::BodogAutoImporter() : FolderSiteAutoImporter(bodogImport()) {}
