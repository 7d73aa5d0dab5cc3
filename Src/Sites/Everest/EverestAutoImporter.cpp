#include "Sites/Everest/EverestAutoImporter.h"

#include "Sites/Everest/EverestHandHistory.h"
#include "Sites/Everest/EverestHandHistoryFeeder.h"
#include "Sites/Everest/EverestOptions.h"

EverestAutoImporter::EverestAutoImporter()
    : XmlSiteAutoImporter({"Everest",
                           [] { return EverestOptions::handHistoryDirectories(); },
                           "*.xml",
                           [] { return SmartPointer<HandHistoryFeeder>(new EverestHandHistoryFeeder()); },
                           [] { return SmartPointer<HandHistory>(new EverestHandHistory()); }})
{
}
