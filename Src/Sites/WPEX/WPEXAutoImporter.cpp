#include "Sites/WPEX/WPEXAutoImporter.h"

#include "Import/HandHistoryFeeder.h"
#include "Sites/WPEX/WPEXHandHistory.h"
#include "Sites/WPEX/WPEXOptions.h"

namespace {

FolderSiteImport wpexImport()
{
    FolderSiteImport site;
    site.statusWord = "WPEX";
    site.notConfigured = "WPEX auto-importer needs to be configured.";
    site.refusedFolder = "Unable to monitor WPEX directory: ";
    // The one folder cannot be watched: the start fails with that text.
    site.refusedFails = true;
    site.inclusions = {"*.txt"};
    site.folders = [] {
        Array<wxString> folders;
        const wxString folder = WPEXOptions::handHistoryDirectory();
        if (!folder.empty())
            folders.append(folder);
        return folders;
    };
    site.makeFeeder = [] { return SmartPointer<HandHistoryFeeder>(new HandHistoryFeederUTF16(false)); };
    site.makeParser = [] { return SmartPointer<HandHistory>(new WPEXHandHistory()); };
    return site;
}

} // namespace

WPEXAutoImporter::WPEXAutoImporter() : FolderSiteAutoImporter(wpexImport()) {}
