#include "Sites/Cereus/CereusAutoImporter.h"

#include "Import/HandHistoryFeeder.h"
#include "Sites/Cereus/CereusHandHistory.h"
#include "Sites/Cereus/CereusOptions.h"

namespace {

XmlSiteImport cereusImport()
{
    XmlSiteImport site;
    site.siteWord = "Cereus Network";
    site.folders = [] { return CereusOptions::handHistoryDirectories(); };
    site.makeFeeder = [] { return SmartPointer<HandHistoryFeeder>(new HandHistoryFeederUTF8()); };
    site.makeParser = [] { return SmartPointer<HandHistory>(new CereusHandHistory()); };
    return site;
}

} // namespace

CereusAutoImporter::CereusAutoImporter() : XmlSiteAutoImporter(cereusImport())
{
    Array<wxString> masks;
    masks.append("*.txt");
    followText(masks, "");
}
