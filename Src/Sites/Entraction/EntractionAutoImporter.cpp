#include "Sites/Entraction/EntractionAutoImporter.h"

#include "Import/HandHistoryFeeder.h"
#include "Sites/Entraction/EntractionHandHistory.h"
#include "Sites/Entraction/EntractionOptions.h"

namespace {

FolderSiteImport entractionImport()
{
    FolderSiteImport site;
    site.statusWord = "IGT Poker Network";
    site.notConfigured = "IGT Poker Network auto-importer needs to be configured.";
    site.refusedFolder = "Unable to monitor IGT Poker Network directory: ";
    site.refusedInError = true;
    site.refusedUnprefixed = true;
    site.startMessage = wxString("Entraction: Starting auto-import.");
    site.inclusions = {"*.db", "*.txt"};
    site.folders = [] { return EntractionOptions::handHistoryDirectories(); };
    site.makeFeeder = [] { return SmartPointer<HandHistoryFeeder>(new HandHistoryFeederUTF8()); };
    site.makeParser = [] { return SmartPointer<HandHistory>(new EntractionHandHistory()); };
    return site;
}

} // namespace

EntractionAutoImporter::EntractionAutoImporter() : FolderSiteAutoImporter(entractionImport()) {}
