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

#include <functional>
#include <optional>

class AutoImporter;
class HandHistory;
class HandHistoryFeeder;
class wxWindow;

// What a site is, as far as it is names and constants: a site built on one
// answers the matching operations of SiteInterface from it, so that the
// site's own class keeps only the operations whose code is its own.
struct SiteDescription
{
    int id = 0;
    wxString abbr{};
    wxString name{};
    // Empty: the name.
    wxString displayName{};
    wxString launchExe{};
    int exportEncoding = 0;
    bool saveSummaryText = false;
    // The class name of the site's settings panel; empty: the site has none.
    wxString configPanel{};
    // Sit-and-go payouts by topThreePayout; otherwise none.
    bool topThreePayout = false;
    bool canOpenTable = false;
    bool supportsSelectionOmaha = false;
    bool supportsAutoImport = true;
    bool ignoreSeatNumberTreatAs = false;
    // Whether table sizes may be treated as another: unset, cash tables only.
    std::optional<bool> autoTreatAs{};
    // The two codes of the site's one entry in getSelectionSites; a first
    // code of 0: the site has no entry.
    int selectionCode = 0;
    int selectionCode2 = 0;
    // A fresh parser and feeder for each import.
    std::function<HandHistory*()> parser{};
    std::function<HandHistoryFeeder*()> feeder{};
    // Unset: the site has no auto-importer.
    std::function<AutoImporter*()> autoImporter{};
    // Whether the auto-import should be suggested; unset: never.
    std::function<bool()> autoStart{};
    // The client programs getDefaultLaunch offers (names and command
    // lines); unset: none.
    std::function<void(Array<wxString>& names, Array<wxString>& paths)> launchers{};
};

// Launchers of one client under its name: the program its setting names,
// offered when the setting is not empty or, with installed, when it names an
// installed application.
std::function<void(Array<wxString>& names, Array<wxString>& paths)> oneProgram(const wxString& name,
                                                                              wxString (*program)(), bool installed);

class SiteInterface
{
public:
    SiteInterface() {}
    explicit SiteInterface(SiteDescription site);
    virtual ~SiteInterface();

    SiteInterface(const SiteInterface&) = delete;
    SiteInterface& operator=(const SiteInterface&) = delete;

    // Operations marked "required" report a missing override through
    // wxPureVirtualCall unless the site was built on a description.
    virtual int getSiteID();                // required
    virtual wxString getSiteAbbr();         // required
    virtual wxString getSiteName();         // required
    virtual wxString getSiteDisplayName();  // the name by default
    virtual wxString getSiteLaunchEXEName(wxString name);
    // 0: exported text is written unchanged; 1: the export starts with the
    // UTF-8 byte-order mark and the text is written as UTF-8; 2: the text is
    // written in Windows-1252, the only encoding the site's reader takes.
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
    // The arguments of locateTableWindow: the hand, the open windows, and
    // the windows and tables found for it.
    using HandInfo = HandHistoryDatabase::hand_info;
    using WindowList = Array<WindowManager::window_detail>;
    using TableList = Array<TableManager::table_detail>;
    virtual void locateTableWindow(HandInfo const& hand, WindowList& windows, WindowList& matched, TableList& found);
    virtual double getPayoutSnG(int place, double prizePool);
    virtual void getSelectionSites(Array<int>& codes, Array<wxString>& names, Array<int>& codes2, Array<int>& ids);
    virtual void getDefaultLaunch(Array<wxString>& names, Array<wxString>& paths);
    virtual bool canOpenTable(int table);
    virtual bool supportsSelectionOmaha();
    virtual bool allowAutoTreatAs(bool tourney);
    virtual bool ignoreSeatNumberTreatAs(bool tourney);
    virtual wxString getExportHandSeparator();
    virtual void adjustExportHandHistory(wxString& text);
    // Whether adjustExportHandHistory changes texts (a site whose texts are
    // exported as stored lets an export write their bytes as they are).
    virtual bool adjustsExportHandHistory();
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
    // The sit-and-go payout of the sites that pay three places: half of the
    // pool to the first, 0.3 to the second, 0.2 to the third.
    static double topThreePayout(int place, double prizePool);
    // The highest seat number of the hand's players (0 without players).
    static int highestPlayerSeat(HandHistoryDatabase::hand_info const& hand);
    // A found table window as the HUD takes it: the kind of table (its
    // layouts' key), the client's table area (width by height from 0,0), the
    // seat anchors, the seat the client shows the user at (0: no rotation),
    // the window's title and the table type.
    static TableManager::table_detail tableDetail(const wxString& kind, int width, int height,
                                                  const Array<wxPoint>& centerPoints, int playerSeat,
                                                  const wxString& titleBar, const wxString& tableType);
    // How a window title stands to the table searched for: no window of the
    // table, a loose candidate, or the table's own window.
    enum class TitleMatch
    {
        None,
        Loose,
        Exact
    };
    using TitleTest = std::function<TitleMatch(const wxString& title)>;
    // One pass over the windows: the first exact window, else the one loose
    // candidate (-1 for either when there is none). Two loose candidates
    // leave none: neither can be told to be the table's; with
    // stopWhenAmbiguous the pass ends there, else a later exact window
    // still wins.
    struct WindowSearch
    {
        int exact = -1;
        int loose = -1;
    };
    static WindowSearch searchWindows(const WindowList& windows, const TitleTest& match, bool stopWhenAmbiguous);
    // Two passes: titles beginning with the table name, then titles holding
    // it anywhere. The first pass's exact window wins, then the second's,
    // then the first pass's loose candidate, then the second's; -1: none.
    static int beginningThenHolding(const WindowList& windows, const wxString& table, const TitleTest& match,
                                    bool stopWhenAmbiguous);
    // Appends one site's entry to the four lists of getSelectionSites.
    void appendSelectionSite(Array<int>& codes, Array<wxString>& names, Array<int>& codes2, Array<int>& ids,
                             int code, int code2);

    // Settings panels are windows, which core code never creates: the
    // window library registers, at start-up, one maker per panel class name
    // ("PokerStarsConfigPanel", ...). A site's getConfiguration asks for its
    // panel by that name; without a maker it logs once that the panel is
    // not available and answers null.
    using ConfigurationFactory = wxWindow* (*)(wxWindow* parent);
    static void setConfigurationFactory(const wxString& panelName, ConfigurationFactory factory);
    static wxWindow* makeConfiguration(const wxString& panelName, wxWindow* parent);

private:
    SiteDescription m_site;
    bool m_described = false;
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
    // Unregisters a site added by addInterface (and its entry in the lookup
    // cache), giving it back to the caller; false when it is not registered.
    bool removeInterface(SiteInterface* site);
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
