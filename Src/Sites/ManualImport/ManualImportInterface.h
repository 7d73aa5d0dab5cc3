// Descriptors of the sites whose hand histories are imported by hand only.
//
// These sites have no folder watching, no settings panel, no table finding
// and no HUD placement of their own: a descriptor names the site, creates a
// fresh parser and a UTF-16 text feeder for every import, and answers "no" to
// every question about automatic import. The sites differ only in their
// identity and their parser, so each is one line over ManualImportSite.
#pragma once

#include "Sites/SiteInterface.h"

class ManualImportSiteInterface : public SiteInterface
{
public:
    ManualImportSiteInterface(int siteId, const wxString& abbreviation, const wxString& name);

    int getSiteID() override;
    wxString getSiteAbbr() override;
    wxString getSiteName() override;
    SmartPointer<HandHistory> getHandHistory() override = 0;
    // A new HandHistoryFeederUTF16(false) on every call.
    SmartPointer<HandHistoryFeeder> getHandHistoryFeeder() override;
    bool autoStartSuggestion() override;
    // Always empty: these sites are never imported automatically.
    SmartPointer<AutoImporter> getAutoImporter() override;
    // Always null: these sites have no settings panel.
    wxWindow* getConfiguration(wxWindow* parent) override;
    bool canOpenTable(int table) override;
    bool allowAutoTreatAs(bool tourney) override;
    bool supportsAutoImport() override;

private:
    const int m_siteId;
    const wxString m_abbreviation;
    const wxString m_name;
};

// A manual-import descriptor whose parser is built with its default
// constructor.
template <class Parser>
class ManualImportSite : public ManualImportSiteInterface
{
public:
    using ManualImportSiteInterface::ManualImportSiteInterface;

    SmartPointer<HandHistory> getHandHistory() override { return SmartPointer<HandHistory>(new Parser()); }
};
