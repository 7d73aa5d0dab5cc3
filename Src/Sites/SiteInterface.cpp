/*
 * Answers the program's questions about a poker site from its description, and keeps the registry
 * in which sites are looked up. A site built on a SiteDescription has its default operations read
 * m_site; the required ones call wxPureVirtualCall when neither a description nor an override
 * supplies the answer. Settings panels come from a locked table of makers, so a maker must be
 * registered before its panel is asked for. The manager owns the registered sites, mirrors them in
 * LookupManager and searches them in the order they were added.
 */
#include "Sites/SiteInterface.h"

#include "Database/LookupManager.h"
#include "HandModel/HandHistory.h"
#include "Import/AutoImporter.h"
#include "Import/HandHistoryFeeder.h"
#include "Foundation/Log.h"
#include "Foundation/Options.h"
#include "Foundation/Platform.h"
#include "Sites/GenericInterface.h"
#include "Foundation/TextUtil.h"

#include <wx/filefn.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <set>

namespace {

// Where the setup wizard sends users whose site has no help text of its own;
// a setting of group "SetupWizard".
const char* const s_setupUrlDefault = "https://www.vantrel.com/support/site-configuration";

std::mutex g_factoriesLock;

// The table is built on first call, so makers can be registered during static initialisation in
// whatever order. Callers hold g_factoriesLock while they use the reference.
std::map<wxString, SiteInterface::ConfigurationFactory>& factories()
{
    static std::map<wxString, SiteInterface::ConfigurationFactory> registered;
    return registered;
}

} // namespace

void SiteInterface::setConfigurationFactory(const wxString& panelName, ConfigurationFactory factory)
{
    std::lock_guard<std::mutex> lock(g_factoriesLock);
    // A null maker removes the entry. Storing the null instead would make makeConfiguration return
    // null without its log line, since it reports only names that have no entry.
    if (factory)
        factories()[panelName] = factory;
    else
        factories().erase(panelName);
}

wxWindow* SiteInterface::makeConfiguration(const wxString& panelName, wxWindow* parent)
{
    ConfigurationFactory factory = nullptr;
    bool first = false;
    {
        // The lock ends with this block, before the maker runs: a maker that itself asked for a
        // panel would otherwise lock this non-recursive mutex twice on one thread.
        std::lock_guard<std::mutex> lock(g_factoriesLock);
        auto found = factories().find(panelName);
        if (found != factories().end()) {
            factory = found->second;
        } else {
            static std::set<wxString> reported;
            first = reported.insert(panelName).second;
        }
    }
    if (factory)
        return factory(parent);
    if (first)
        logMessage("SiteInterface", panelName + " is not available.");
    return nullptr;
}

// Sets m_described, which lets the required operations answer from m_site. The default constructor
// leaves it false, so a class built that way must override them.
SiteInterface::SiteInterface(SiteDescription site) : m_site(std::move(site)), m_described(true) {}
SiteInterface::~SiteInterface() {}

int SiteInterface::getSiteID()
{
    if (!m_described)
        wxPureVirtualCall(__FILE__, __LINE__);
    return m_site.id;
}

wxString SiteInterface::getSiteAbbr()
{
    if (!m_described)
        wxPureVirtualCall(__FILE__, __LINE__);
    return m_site.abbr;
}

wxString SiteInterface::getSiteName()
{
    if (!m_described)
        wxPureVirtualCall(__FILE__, __LINE__);
    return m_site.name;
}

wxString SiteInterface::getSiteDisplayName() { return m_site.displayName.empty() ? getSiteName() : m_site.displayName; }
wxString SiteInterface::getSiteLaunchEXEName(wxString) { return m_site.launchExe; }
int SiteInterface::getSiteExportEncoding() { return m_site.exportEncoding; }

wxString SiteInterface::getSiteSetupInstructions(wxString)
{
    // The shipped help texts are copied to the configuration folder when
    // missing there, so that a user may change them.
    const wxString shipped = Options::getDirectory() + "/Data/Config/HelpMessages.cfg";
    wxString file = Options::getConfigDirectory() + "/HelpMessages.cfg";
    // Without a configuration folder the shipped file is read directly. The copy is made with
    // overwriting off, so a file the user has changed is kept.
    if (Options::getConfigDirectory().empty())
        file = shipped;
    else if (!wxFileExists(file) && wxFileExists(shipped))
        wxCopyFile(shipped, file, false);
    const wxString body = Options::getString("SetupWizard", wxString::Format("Site%d.body", getSiteID()), "", file);
    if (!body.empty())
        return body;
    return "See the Site Configuration link for this site at " +
           Options::getString("SetupWizard", "SiteConfigurationUrl", s_setupUrlDefault);
}

bool SiteInterface::saveSummaryText() { return m_site.saveSummaryText; }
wxString SiteInterface::getActiveHero() { return wxString(); }

SmartPointer<HandHistory> SiteInterface::getHandHistory()
{
    // Tests the parser itself rather than m_described, so a description that has no parser is
    // reported as well.
    if (!m_site.parser)
        wxPureVirtualCall(__FILE__, __LINE__);
    return SmartPointer<HandHistory>(m_site.parser());
}

SmartPointer<HandHistoryFeeder> SiteInterface::getHandHistoryFeeder()
{
    if (!m_site.feeder)
        wxPureVirtualCall(__FILE__, __LINE__);
    return SmartPointer<HandHistoryFeeder>(m_site.feeder());
}

bool SiteInterface::autoStartSuggestion()
{
    if (!m_described)
        wxPureVirtualCall(__FILE__, __LINE__);
    return m_site.autoStart && m_site.autoStart();
}

SmartPointer<AutoImporter> SiteInterface::getAutoImporter()
{
    if (!m_described)
        wxPureVirtualCall(__FILE__, __LINE__);
    if (!m_site.autoImporter)
        return SmartPointer<AutoImporter>();
    return SmartPointer<AutoImporter>(m_site.autoImporter());
}

void SiteInterface::importCompleted(wxString, wxString) {}

wxWindow* SiteInterface::getConfiguration(wxWindow* parent)
{
    if (!m_described)
        wxPureVirtualCall(__FILE__, __LINE__);
    return m_site.configPanel.empty() ? nullptr : makeConfiguration(m_site.configPanel, parent);
}

void SiteInterface::locateTableWindow(HandHistoryDatabase::hand_info const&, Array<WindowManager::window_detail>&,
                                      Array<WindowManager::window_detail>&, Array<TableManager::table_detail>&)
{
}

double SiteInterface::getPayoutSnG(int place, double prizePool)
{
    return m_site.topThreePayout ? topThreePayout(place, prizePool) : 0.0;
}

void SiteInterface::getSelectionSites(Array<int>& codes, Array<wxString>& names, Array<int>& codes2, Array<int>& ids)
{
    if (m_site.selectionCode != 0)
        appendSelectionSite(codes, names, codes2, ids, m_site.selectionCode, m_site.selectionCode2);
}

std::function<void(Array<wxString>& names, Array<wxString>& paths)> oneProgram(const wxString& name,
                                                                              wxString (*program)(), bool installed)
{
    // The captures are copies, so the launcher can outlive this call. The program function is
    // called on each request, so a path changed later is picked up.
    return [name, program, installed](Array<wxString>& names, Array<wxString>& paths) {
        const wxString path = program();
        if (installed ? Vlx::ApplicationExists(path) : !path.empty()) {
            names.append(name);
            paths.append(path);
        }
    };
}

void SiteInterface::getDefaultLaunch(Array<wxString>& names, Array<wxString>& paths)
{
    if (m_site.launchers)
        m_site.launchers(names, paths);
}

bool SiteInterface::canOpenTable(int) { return m_site.canOpenTable; }
bool SiteInterface::supportsSelectionOmaha() { return m_site.supportsSelectionOmaha; }
bool SiteInterface::allowAutoTreatAs(bool tourney) { return m_site.autoTreatAs.value_or(!tourney); }
bool SiteInterface::ignoreSeatNumberTreatAs(bool) { return m_site.ignoreSeatNumberTreatAs; }
wxString SiteInterface::getExportHandSeparator() { return "\r\n\r\n"; }
void SiteInterface::adjustExportHandHistory(wxString&) {}

bool SiteInterface::adjustsExportHandHistory()
{
    return false;
}
bool SiteInterface::hasUniqueTourneyIds() { return true; }
void SiteInterface::endTourney(wxString&) {}
bool SiteInterface::supportsAutoImport() { return m_site.supportsAutoImport; }
bool SiteInterface::validAllinExp(int, HandHistoryDatabase::hand_info const&) { return true; }

// A star is added only when the result does not already end with one, so an accented letter gives
// the same single star whether it arrives as one character or two. A star already in the text
// absorbs the odd characters after it.
wxString SiteInterface::adjustAccentedChars(const wxString& text)
{
    wxString result;
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it) {
        const wxUniChar c = *it;
        if (c.GetValue() >= 32 && c.GetValue() <= 126)
            result += c;
        else if (!result.EndsWith("*"))
            result += '*';
    }
    return result;
}

double SiteInterface::topThreePayout(int place, double prizePool)
{
    switch (place) {
    case 1:
        return 0.5 * prizePool;
    case 2:
        return 0.3 * prizePool;
    case 3:
        return 0.2 * prizePool;
    default:
        return 0.0;
    }
}

int SiteInterface::highestPlayerSeat(HandHistoryDatabase::hand_info const& hand)
{
    int highest = 0;
    for (int i = 0; i < hand.players.getSize(); ++i)
        highest = std::max(highest, hand.players.access(i).seat);
    return highest;
}

SiteInterface::WindowSearch SiteInterface::searchWindows(const WindowList& windows, const TitleTest& match,
                                                         bool stopWhenAmbiguous)
{
    WindowSearch found;
    bool ambiguous = false;
    for (int i = 0; i < windows.getSize(); ++i) {
        const TitleMatch kind = match(windows.access(i).name);
        if (kind == TitleMatch::Exact) {
            // An earlier loose candidate may still be set here, so callers test exact first.
            found.exact = i;
            return found;
        }
        if (kind == TitleMatch::None)
            continue;
        // The ambiguous flag remembers that two loose windows were seen. Without it a third would
        // pass for the only candidate: with loose titles at 0, 2 and 5, found.loose goes to 0,
        // then to -1, and stays there.
        if (found.loose < 0 && !ambiguous) {
            found.loose = i;
        } else {
            found.loose = -1;
            ambiguous = true;
            if (stopWhenAmbiguous)
                return found;
        }
    }
    return found;
}

int SiteInterface::beginningThenHolding(const WindowList& windows, const wxString& table, const TitleTest& match,
                                        bool stopWhenAmbiguous)
{
    const WindowSearch begins = searchWindows(
        windows, [&](const wxString& title) { return title.StartsWith(table) ? match(title) : TitleMatch::None; },
        stopWhenAmbiguous);
    if (begins.exact >= 0)
        return begins.exact;
    // A title that begins with the name also holds it, so this pass meets the first pass's windows
    // again. One loose title beginning with the name and another merely holding it leave this pass
    // undecided, but begins.loose still picks the first.
    const WindowSearch holds = searchWindows(
        windows, [&](const wxString& title) { return title.Contains(table) ? match(title) : TitleMatch::None; },
        stopWhenAmbiguous);
    return holds.exact >= 0 ? holds.exact : begins.loose >= 0 ? begins.loose : holds.loose;
}

TableManager::table_detail SiteInterface::tableDetail(const wxString& kind, int width, int height,
                                                      const Array<wxPoint>& centerPoints, int playerSeat,
                                                      const wxString& titleBar, const wxString& tableType)
{
    TableManager::table_detail detail;
    detail.m_uniqueDesc = kind;
    detail.m_tableRect.width = width;
    detail.m_tableRect.height = height;
    detail.m_centerPoints = centerPoints;
    detail.m_centerPoints.setLabel("CenterPoints");
    detail.m_playerSeat = playerSeat;
    detail.m_titleBar = titleBar;
    detail.m_tableType = tableType;
    return detail;
}

// The four lists run in parallel: one entry goes to each, so that an index means the same site in
// all of them.
void SiteInterface::appendSelectionSite(Array<int>& codes, Array<wxString>& names, Array<int>& codes2,
                                        Array<int>& ids, int code, int code2)
{
    codes.append(code);
    names.append(getSiteName());
    codes2.append(code2);
    ids.append(getSiteID());
}

// Sizes are compared first, so that the loop can index both lists. Points are compared as text:
// with defaults "10,20|0,0", saved points "12,25" and "0,0" pass, while "12,25" and "5,5" fail.
bool SiteInterface::validPoints(Array<wxString> const& saved, wxString defaults)
{
    const Array<wxString> points = wxTokenizeByString(defaults, "|");
    if (points.getSize() != saved.getSize())
        return false;
    for (int i = 0; i < points.getSize(); ++i) {
        if (points.access(i) == "0,0" && saved.access(i) != "0,0")
            return false;
    }
    return true;
}

// Deletes the sites still registered; one given back by removeInterface is the caller's to delete.
// The generic site may never have been created, and deleting null does nothing.
SiteInterfaceManager::~SiteInterfaceManager()
{
    for (int i = 0; i < m_interfaces.getSize(); ++i)
        delete m_interfaces.access(i);
    delete m_generic;
}

SiteInterfaceManager* SiteInterfaceManager::inst()
{
    static SiteInterfaceManager manager;
    return &manager;
}

// The site must be fully constructed, since its virtual getters are called here to fill the lookup
// cache. Add a site once only: the destructor deletes every entry.
int SiteInterfaceManager::addInterface(SiteInterface* site)
{
    m_interfaces.append(site);
    LookupManager::inst()->addSite(site->getSiteID(), site->getSiteAbbr(), site->getSiteName(),
                                   site->getSiteDisplayName());
    return m_interfaces.getSize() - 1;
}

// Compares pointers, not ids. The site is still asked for its id after it leaves the list, so it
// must be alive.
bool SiteInterfaceManager::removeInterface(SiteInterface* site)
{
    for (int i = 0; i < m_interfaces.getSize(); ++i) {
        if (m_interfaces.access(i) != site)
            continue;
        m_interfaces.remove(i);
        LookupManager::inst()->removeSite(site->getSiteID());
        return true;
    }
    return false;
}

// The generic site is counted even before it exists: a loop up to this count reaches it at the
// last index, where getInterface creates it.
int SiteInterfaceManager::getInterfaceCount(bool includeGeneric)
{
    return m_interfaces.getSize() + (includeGeneric ? 1 : 0);
}

SiteInterface* SiteInterfaceManager::getInterface(int index)
{
    if (index >= 0 && index < m_interfaces.getSize())
        return m_interfaces.access(index);
    // The lock ensures that two threads asking at once get the same generic site. It does not
    // cover m_interfaces, so adding or removing sites must not overlap with lookups in other
    // threads.
    wxMutexLocker lock(m_genericLock);
    if (!m_generic)
        m_generic = new GenericInterface();
    return m_generic;
}

SiteInterface* SiteInterfaceManager::getInterfaceFromID(int id)
{
    for (;;) {
        for (int i = 0; i < m_interfaces.getSize(); ++i) {
            if (m_interfaces.access(i)->getSiteID() == id)
                return m_interfaces.access(i);
        }
        // A multiple of 100 has no family to fall back to, which ends the loop after two rounds at
        // most. Id 1203 is tried as it is, then as 1200; id 7 falls back to 0.
        if (id % 100 == 0)
            return nullptr;
        id = id / 100 * 100;
    }
}

SiteInterface* SiteInterfaceManager::getInterface(wxString text, bool prefix)
{
    for (int i = 0; i < m_interfaces.getSize(); ++i) {
        SiteInterface* site = m_interfaces.access(i);
        if (site->getSiteAbbr() == text || site->getSiteName() == text || site->getSiteDisplayName() == text)
            return site;
    }
    if (!prefix)
        return nullptr;
    // Runs after the whole pass for equal texts, so that a later site's exact name wins over an
    // earlier site's prefix. Among prefixes the order of adding decides: with "Alpha" added before
    // "Alpha Net", the text "Alpha Net 2" gives "Alpha".
    for (int i = 0; i < m_interfaces.getSize(); ++i) {
        SiteInterface* site = m_interfaces.access(i);
        if (text.StartsWith(site->getSiteDisplayName()))
            return site;
    }
    return nullptr;
}
