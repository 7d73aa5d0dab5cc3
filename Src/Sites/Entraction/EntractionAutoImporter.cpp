/*
 * Describes the site's files, feeder and parser in a FolderSiteImport and hands it to the base
 * class; the folders are given as a function, so the settings are read when it is called and not
 * at construction.
 */
#include "Sites/Entraction/EntractionAutoImporter.h"

#include "Import/HandHistoryFeeder.h"
#include "Sites/Entraction/EntractionHandHistory.h"
#include "Sites/Entraction/EntractionOptions.h"

namespace {

FolderSiteImport entractionImport()
{
    FolderSiteImport site = FolderSiteImport::named("IGT Poker Network");
    site.refusedInError = true;
    site.refusedUnprefixed = true;
    site.inclusions = {"*.db", "*.txt"};
    site.folders = [] { return EntractionOptions::handHistoryDirectories(); };
    site.makeFeeder = FolderSiteImport::feeder<HandHistoryFeederUTF8>;
    site.makeParser = FolderSiteImport::parser<EntractionHandHistory>;
    return site;
}

} // namespace

EntractionAutoImporter::EntractionAutoImporter() : FolderSiteAutoImporter(entractionImport()) {}
