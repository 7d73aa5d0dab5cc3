#include "Sites/XmlSiteAutoImporter.h"

namespace {

FolderSiteImport folderImport(XmlSiteImport site)
{
    FolderSiteImport folder;
    folder.statusWord = site.siteWord;
    folder.notConfigured = site.siteWord + " auto-importer needs to be configured.";
    folder.refusedFolder = "Unable to monitor directory: ";
    folder.folders = std::move(site.folders);
    folder.inclusions = {site.xmlMask, "*.txt"};
    folder.makeFeeder = std::move(site.makeFeeder);
    folder.makeParser = std::move(site.makeParser);
    return folder;
}

} // namespace

XmlSiteAutoImporter::XmlSiteAutoImporter(XmlSiteImport site) : FolderSiteAutoImporter(folderImport(std::move(site)))
{
}
