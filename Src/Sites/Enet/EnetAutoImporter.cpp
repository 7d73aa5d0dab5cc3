/*
 * Describes a folder import of "*.phh" files for a given network and sets up the Enet importer
 * with it, so that another network can reuse the description with its own folders and parser.
 */
#include "Sites/Enet/EnetAutoImporter.h"

#include "Sites/Enet/EnetHandHistory.h"
#include "Sites/Enet/EnetHandHistoryFeeder.h"
#include "Sites/Enet/EnetOptions.h"

FolderSiteImport enetsite::networkImport(const wxString& name, std::function<Array<wxString>()> folders,
                                         std::function<SmartPointer<HandHistory>()> parser, int network)
{
    FolderSiteImport site = FolderSiteImport::named(name);
    site.refusedFails = true;
    site.inclusions = {"*.phh"};
    site.exclusions = {"*.dhh", "*.xsl", "*.xml"};
    site.folders = std::move(folders);
    // The network number is captured by value, so the factory stays valid after this function
    // returns; it makes a new feeder at each call.
    site.makeFeeder = [network] {
        return SmartPointer<HandHistoryFeeder>(new EnetHandHistoryFeeder(static_cast<enet_network_e>(network)));
    };
    site.makeParser = std::move(parser);
    return site;
}

EnetAutoImporter::EnetAutoImporter()
    : FolderSiteAutoImporter(enetsite::networkImport(
          "Enet Network", [] { return EnetOptions::handHistoryDirectories(); },
          FolderSiteImport::parser<EnetHandHistory>, network_enet))
{
}
