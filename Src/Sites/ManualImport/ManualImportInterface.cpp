/*
 * Holds the answers that these sites have in common: the identity given to the constructor, a new
 * UTF-16 feeder for each request, and a refusal or an empty result for automatic import, settings
 * and tables. Making the parser is left to the derived class.
 */
#include "Sites/ManualImport/ManualImportInterface.h"

#include "Import/AutoImporter.h"
#include "Import/HandHistoryFeeder.h"

ManualImportSiteInterface::ManualImportSiteInterface(int siteId, const wxString& abbreviation, const wxString& name)
    : m_siteId(siteId), m_abbreviation(abbreviation), m_name(name)
{
}

int ManualImportSiteInterface::getSiteID()
{
    return m_siteId;
}

wxString ManualImportSiteInterface::getSiteAbbr()
{
    return m_abbreviation;
}

wxString ManualImportSiteInterface::getSiteName()
{
    return m_name;
}

SmartPointer<HandHistoryFeeder> ManualImportSiteInterface::getHandHistoryFeeder()
{
    return SmartPointer<HandHistoryFeeder>(new HandHistoryFeederUTF16(false));
}

bool ManualImportSiteInterface::autoStartSuggestion()
{
    return false;
}

SmartPointer<AutoImporter> ManualImportSiteInterface::getAutoImporter()
{
    // Empty, in step with supportsAutoImport answering false, so a caller has to test the pointer
    // before using it.
    return SmartPointer<AutoImporter>();
}

wxWindow* ManualImportSiteInterface::getConfiguration(wxWindow*)
{
    return nullptr;
}

bool ManualImportSiteInterface::canOpenTable(int)
{
    return false;
}

bool ManualImportSiteInterface::allowAutoTreatAs(bool)
{
    return false;
}

bool ManualImportSiteInterface::supportsAutoImport()
{
    return false;
}
