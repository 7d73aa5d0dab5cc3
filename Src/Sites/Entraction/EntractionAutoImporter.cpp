#include "Sites/Entraction/EntractionAutoImporter.h"

#include "Import/HandHistoryFeeder.h"
#include "Sites/Entraction/EntractionHandHistory.h"
#include "Sites/Entraction/EntractionOptions.h"

namespace {

XmlSiteImport entractionImport()
{
    XmlSiteImport site;
    site.siteWord = "IGT Poker Network";
    site.folders = [] { return EntractionOptions::handHistoryDirectories(); };
    site.makeFeeder = [] { return SmartPointer<HandHistoryFeeder>(new HandHistoryFeederUTF8()); };
    site.makeParser = [] { return SmartPointer<HandHistory>(new EntractionHandHistory()); };
    return site;
}

} // namespace

EntractionAutoImporter::EntractionAutoImporter() : XmlSiteAutoImporter(entractionImport())
{
    Array<wxString> masks;
    masks.append("*.db");
    masks.append("*.txt");
    followText(masks, "Entraction: Starting auto-import.");
}
