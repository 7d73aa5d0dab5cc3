// Site descriptors and their registry.
//
// Every poker site the program reads is described by one object derived from
// SiteInterface: it names the site, hands out the site's parser, feeder,
// auto-importer and settings panel, finds the site's table windows for the
// HUD and answers the site-specific questions of import, export, table
// finding and statistics. SiteInterfaceManager owns these objects: start-up
// registers one per site family, and the generic site (id 0) is created on
// first demand and never registered.
//
// Site ids: each family has a multiple of 100; the ids between two hundreds
// are skins of the family whose id is the hundred below.
#pragma once

#include "Foundation/Array.h"
#include "HandModel/HandHistoryDatabase.h"
#include "Hud/TableManager.h"
#include "Hud/WindowManager.h"

#include <wx/string.h>
#include <wx/thread.h>

class AutoImporter;
class HandHistory;
class HandHistoryFeeder;
class wxWindow;

class SiteInterface
{
public:
    SiteInterface() {}
    virtual ~SiteInterface() {}

    SiteInterface(const SiteInterface&) = delete;
    SiteInterface& operator=(const SiteInterface&) = delete;

    // Operations marked "required" report a missing override through
    // wxPureVirtualCall.
    virtual int getSiteID();                // required
    virtual wxString getSiteAbbr();         // required
    virtual wxString getSiteName();         // required
    virtual wxString getSiteDisplayName();  // the name by default
    virtual wxString getSiteLaunchEXEName(wxString name);
    // 0: exported text is written unchanged; 1: the export starts with the
    // UTF-8 byte-order mark and the text is written as UTF-8.
    virtual int getSiteExportEncoding();
    virtual wxString getSiteSetupInstructions(wxString name);
    virtual bool saveSummaryText();
    virtual wxString getActiveHero();
    virtual SmartPointer<HandHistory> getHandHistory();               // required
    virtual SmartPointer<HandHistoryFeeder> getHandHistoryFeeder();   // required
    virtual bool autoStartSuggestion();                               // required
    virtual SmartPointer<AutoImporter> getAutoImporter();             // required
    virtual void importCompleted(wxString mainDatabase, wxString observedDatabase);
    virtual wxWindow* getConfiguration(wxWindow* parent);             // required
    virtual void locateTableWindow(HandHistoryDatabase::hand_info const& hand,
                                   Array<WindowManager::window_detail>& windows,
                                   Array<WindowManager::window_detail>& matched,
                                   Array<TableManager::table_detail>& found);
    virtual double getPayoutSnG(int place, double prizePool);
    virtual void getSelectionSites(Array<int>& codes, Array<wxString>& names, Array<int>& codes2, Array<int>& ids);
    virtual void getDefaultLaunch(Array<wxString>& names, Array<wxString>& paths);
    virtual bool canOpenTable(int table);
    virtual bool supportsSelectionOmaha();
    virtual bool allowAutoTreatAs(bool tourney);
    virtual bool ignoreSeatNumberTreatAs(bool tourney);
    virtual wxString getExportHandSeparator();
    virtual void adjustExportHandHistory(wxString& text);
    virtual bool hasUniqueTourneyIds();
    virtual void endTourney(wxString& tourneyNo);
    virtual bool supportsAutoImport();
    virtual bool validAllinExp(int player, HandHistoryDatabase::hand_info const& hand);

    // A wildcard form of a table name: printable ASCII is kept, every run of
    // other characters (accented letters in whatever encoding) becomes one
    // "*", so that window finders match a title whatever encoding the client
    // wrote it in.
    static wxString adjustAccentedChars(const wxString& text);
    // Whether a saved list of seat centre points may replace the defaults
    // ("x,y" points joined by "|"): same number of points, and no seat that
    // the defaults leave at "0,0" moved.
    static bool validPoints(Array<wxString> const& saved, wxString defaults);

    // Settings panels are windows, which core code never creates: the
    // window library registers, at start-up, one maker per panel class name
    // ("PokerStarsConfigPanel", ...). A site's getConfiguration asks for its
    // panel by that name; without a maker it logs once that the panel is
    // not available and answers null.
    using ConfigurationFactory = wxWindow* (*)(wxWindow* parent);
    static void setConfigurationFactory(const wxString& panelName, ConfigurationFactory factory);
    static wxWindow* makeConfiguration(const wxString& panelName, wxWindow* parent);
};

class SiteInterfaceManager
{
public:
    SiteInterfaceManager() {}
    ~SiteInterfaceManager();

    SiteInterfaceManager(const SiteInterfaceManager&) = delete;
    SiteInterfaceManager& operator=(const SiteInterfaceManager&) = delete;

    // The process-wide registry, created on first call.
    static SiteInterfaceManager* inst();

    // Takes ownership, appends and registers the site with the lookup cache;
    // the new entry's index.
    int addInterface(SiteInterface* site);
    // The registered sites, plus one with includeGeneric.
    int getInterfaceCount(bool includeGeneric);
    // The registered site at index; any index at or past the count gives the
    // generic site, the same object every time.
    SiteInterface* getInterface(int index);
    // The site with that id, else the family of the hundred below; null when
    // none (the generic site is never returned).
    SiteInterface* getInterfaceFromID(int id);
    // The first site whose abbreviation, name or display name equals the
    // text (case-sensitive); with prefix, failing that, the first whose
    // display name starts the text. Null when none.
    SiteInterface* getInterface(wxString text, bool prefix);

private:
    Array<SiteInterface*> m_interfaces;
    SiteInterface* m_generic = nullptr;
    wxMutex m_genericLock{wxMUTEX_RECURSIVE};
};
