#include "Sites/Winamax/WinamaxAutoImporter.h"

#include "Import/HandHistoryFeeder.h"
#include "Sites/Winamax/WinamaxHandHistory.h"
#include "Sites/Winamax/WinamaxOptions.h"

namespace {

FolderSiteImport winamaxImport()
{
    FolderSiteImport site;
    site.statusWord = "Winamax";
    site.notConfigured = "Winamax auto-importer needs to be configured.";
    site.refusedFolder = "Unable to monitor Winamax directory: ";
    site.refusedInError = true;
    site.refusedUnprefixed = true;
    site.inclusions = {"*.txt"};
    site.folders = [] {
        Array<wxString> folders;
        const wxString folder = WinamaxOptions::handHistoryDirectory();
        if (!folder.empty())
            folders.append(folder);
        return folders;
    };
    site.makeFeeder = [] { return SmartPointer<HandHistoryFeeder>(new HandHistoryFeederUTF8()); };
    site.makeParser = [] { return SmartPointer<HandHistory>(new WinamaxHandHistory()); };
    return site;
}

} // namespace

WinamaxAutoImporter::WinamaxAutoImporter() : FolderSiteAutoImporter(winamaxImport()) {}
