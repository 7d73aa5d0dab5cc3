// The import's calls into the site registry, the hand writer, table tracking
// and tournament detection (the last through the hook the tournaments
// register; without it nothing is detected, which is logged once).
#include "Import/ImportServices.h"

#include "Import/AutoImporter.h"
#include "Import/HandHistoryDatabaseImport.h"
#include "Foundation/Log.h"
#include "Foundation/NumberUtil.h"
#include "Hud/TableManager.h"
#include "Sites/SiteInterface.h"

#include <wx/thread.h>

#include <atomic>
#include <map>
#include <memory>

namespace {

// Each message has its own flag, which must outlive the call, so the caller passes in a static
// one.
void notAvailable(std::atomic<bool>& logged, const char* what)
{
    // exchange sets the flag and returns its old value in one step, so when several threads arrive
    // together only the first sees false and logs.
    if (!logged.exchange(true))
        logMessage("ImportServices", wxString(what) + " is not available.");
}

// The program's site registry (SiteInterfaceManager). Its sites live until
// the process ends, so each keeps one wrapper for as long.
class RegisteredSites : public ImportSites
{
public:
    int getInterfaceCount(bool withGeneric) override
    {
        return SiteInterfaceManager::inst()->getInterfaceCount(withGeneric);
    }
    ImportSite* getInterface(int index) override { return wrap(SiteInterfaceManager::inst()->getInterface(index)); }
    ImportSite* getInterface(const wxString& text, bool prefix) override
    {
        return wrap(SiteInterfaceManager::inst()->getInterface(text, prefix));
    }

private:
    // Gives the same ImportSite for the same SiteInterface on every call, whichever getInterface
    // overload found it.
    ImportSite* wrap(SiteInterface* site)
    {
        // A failed look-up stays null for the caller; without this test it would get a wrapper
        // around a null site, whose methods all go through that pointer.
        if (!site)
            return nullptr;
        // Covers both the look-up and the insertion, as two threads may ask for a new site at
        // once. The returned pointer stays good after the lock is released, because entries are
        // never erased or replaced.
        wxCriticalSectionLocker lock(m_lock);
        std::unique_ptr<ImportSite>& wrapper = m_wrappers[site];
        if (!wrapper)
            wrapper.reset(new RegisteredSite(site));
        return wrapper.get();
    }

    wxCriticalSection m_lock;
    std::map<SiteInterface*, std::unique_ptr<ImportSite>> m_wrappers;
};

SmartPointer<ImportWriter> createProgramWriter(bool immediate)
{
    return SmartPointer<ImportWriter>(new HandHistoryDatabaseImport(immediate));
}

// Null in any of these three means the program's own service is used. They are atomic because they
// can be set while other threads read them.
std::atomic<ImportSites*> g_testSites{nullptr};
std::atomic<void (*)(HandHistoryDatabase&)> g_trackingHook{nullptr};
std::atomic<SmartPointer<ImportWriter> (*)(bool)> g_writerFactory{nullptr};

} // namespace

int RegisteredSite::getSiteID() { return m_site->getSiteID(); }
wxString RegisteredSite::getSiteName() { return m_site->getSiteName(); }
wxString RegisteredSite::getSiteAbbr() { return m_site->getSiteAbbr(); }
SmartPointer<HandHistory> RegisteredSite::getHandHistory() { return m_site->getHandHistory(); }
SmartPointer<HandHistoryFeeder> RegisteredSite::getHandHistoryFeeder() { return m_site->getHandHistoryFeeder(); }
SmartPointer<AutoImporter> RegisteredSite::getAutoImporter() { return m_site->getAutoImporter(); }

ImportSites* ImportSites::inst()
{
    // Loaded once into a local, so the pointer tested is the one returned even if setForTests runs
    // in between.
    if (ImportSites* sites = g_testSites.load())
        return sites;
    // Created on first use, which the language makes safe between threads, and never deleted, so
    // the wrappers stay valid during static destruction too.
    static RegisteredSites* programSites = new RegisteredSites;
    return programSites;
}

// The registry is not owned: the caller keeps it alive while it is set. ImportSite pointers handed
// out earlier are not affected.
void ImportSites::setForTests(ImportSites* sites)
{
    g_testSites = sites;
}

SmartPointer<ImportWriter> ImportWriter::create(bool immediate)
{
    // Read at each creation, so a change of factory affects only writers created afterwards.
    if (auto factory = g_writerFactory.load())
        return factory(immediate);
    return createProgramWriter(immediate);
}

const char* const ImportWriter::kUnreached = "the database could not be reached.";

wxString ImportWriter::inDoubtText(int hands)
{
    return wxFormatNumber(hands, 0, true) +
           " hands were being committed when the connection was lost; whether they were stored is not known. "
           "Importing the file again stores them if they are missing.";
}

void ImportWriter::setFactoryForTests(SmartPointer<ImportWriter> (*factory)(bool))
{
    g_writerFactory = factory;
}

void importSetTrackingForTests(void (*hook)(HandHistoryDatabase&))
{
    g_trackingHook = hook;
}

void importHandToTracking(HandHistoryDatabase& hand)
{
    // Comes before the branch, so the hook and HandManager both receive the hand after this step.
    hand.completeXml();
    if (auto hook = g_trackingHook.load()) {
        hook(hand);
        return;
    }
    HandManager::inst()->handImported(hand.accessHandInfo());
}

// Does not consult the tracking hook: HandManager is stopped even while a hook receives the hands.
void importStopTracking()
{
    HandManager::inst()->stop();
}

wxString importDetectTourney(SmartPointer<Connection> connection, int siteId, const wxString& tourneyNo,
                             const wxString& game, const wxString& fileName, bool overwriteSummary)
{
    // Tested before the detector is looked up, and logged on every such call, unlike a missing
    // detector.
    if (connection.isNull()) {
        logMessage("ImportServices", "Tournament #" + tourneyNo + " is not detected: no database connection.");
        return "no database connection";
    }
    ImportTourneyDetection* detection = ImportServiceSlots::tourneyDetection().get();
    if (!detection) {
        // Shared by all calls, so only the log line is limited to once; the reason is still
        // returned each time.
        static std::atomic<bool> logged(false);
        notAvailable(logged, "Tournament detection");
        return "tournament detection is not available";
    }
    wxString desc;
    // Two results are combined: an error text is passed on as it is; with no error, an empty desc
    // becomes a reason of its own, and a filled desc gives the empty string that means success.
    const wxString err = detection->detect(connection, siteId, tourneyNo, game, fileName, overwriteSummary, desc);
    if (!err.empty())
        return err;
    // No rule element fitted well enough: nothing was stored.
    return desc.empty() ? wxString("no rule fits the tournament") : wxString();
}
