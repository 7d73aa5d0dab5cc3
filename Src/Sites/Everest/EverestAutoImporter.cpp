/*
 * Wires Everest's folders, feeder and parser into the shared XML importer; the folder list sits in
 * a lambda, so it is read when asked for, not at construction.
 */
#include "Sites/Everest/EverestAutoImporter.h"

#include "Sites/Everest/EverestHandHistory.h"
#include "Sites/Everest/EverestHandHistoryFeeder.h"
#include "Sites/Everest/EverestOptions.h"

EverestAutoImporter::EverestAutoImporter()
    : XmlSiteAutoImporter({"Everest",
                           [] { return EverestOptions::handHistoryDirectories(); },
                           "*.xml",
                           FolderSiteImport::feeder<EverestHandHistoryFeeder>,
                           FolderSiteImport::parser<EverestHandHistory>})
{
}
