/*
 * Lets lower layers ask about poker sites, import options and running imports through interfaces,
 * so they need not call the import code directly. Three stateless adapters forward each question
 * when it is asked: site questions go through a lookup by id, the others to the import options and
 * the database state. Nothing is cached here, so an answer reflects the registry or setting at the
 * time of the call. The hooks take effect once registerHooks has run.
 */
#include "Import/ImportHooks.h"

#include "Database/ConnectionManager.h"
#include "HandModel/HandModelServices.h"
#include "Import/DatabaseVariables.h"
#include "Import/HandHistoryFeeder.h"
#include "Import/ImportOptions.h"
#include "Sites/SiteInterface.h"

namespace {

// The result can be null, so callers here test it before using the site.
SiteInterface* siteOf(int siteId)
{
    return SiteInterfaceManager::inst()->getInterfaceFromID(siteId);
}

class RegisteredSites : public HandSiteService
{
public:
    // On false the three output flags are left untouched, so the caller must not read them unless
    // it set them beforehand.
    bool treatAsRules(int siteId, bool& cash, bool& tourney, bool& ignoreSeatNumbers) override
    {
        SiteInterface* site = siteOf(siteId);
        if (!site)
            return false;
        cash = site->allowAutoTreatAs(false);
        tourney = site->allowAutoTreatAs(true);
        ignoreSeatNumbers = site->ignoreSeatNumberTreatAs(false);
        return true;
    }
    void endTourney(int siteId, const wxString& tourneyNo) override
    {
        SiteInterface* site = siteOf(siteId);
        wxString number = tourneyNo;
        // A site whose tournament ids are unique is not told of the end, and an unknown site id is
        // ignored.
        if (site && !site->hasUniqueTourneyIds())
            site->endTourney(number);
    }
    bool hasSite(int siteId) override { return siteOf(siteId) != nullptr; }
    SmartPointer<HandHistory> getHandHistory(int siteId) override
    {
        SiteInterface* site = siteOf(siteId);
        return site ? site->getHandHistory() : SmartPointer<HandHistory>();
    }
    bool validAllinExp(int siteId, int player, const HandHistoryDatabase::hand_info& hand) override
    {
        SiteInterface* site = siteOf(siteId);
        return site && site->validAllinExp(player, hand);
    }
    // The text is fed with "\n\n" after it until the model holds a complete
    // hand or the text is used up.
    void replayHand(HandHistory& parser, const wxString& text, HandHistoryDatabase& model) override
    {
        HandHistoryFeederMemory feeder;
        // The model must listen before the first process call, or it would miss what the parser
        // reports.
        model.listenTo(parser, false);
        wxString error;
        // A failed load drops the error text and returns with nothing fed; the caller can tell
        // only from the model.
        if (!feeder.loadFile(text + wxT("\n\n"), true, error))
            return;
        // Stops at the first complete hand, so later hands in the text are not read. If the text
        // runs out first, the model is left incomplete.
        while (!model.isHandComplete() && !feeder.isComplete())
            feeder.process(parser);
    }
};

class ImportSettings : public HandImportOptions
{
public:
    bool autoTreatAs() override { return ImportOptions::autoTreatAs(); }
    bool importObservedHands() override { return ImportOptions::importObservedHands(); }
};

class ImportState : public DatabaseImportState
{
public:
    bool importRunning(const wxString& name, const wxString& server) override
    {
        return HandHistoryDatabaseImport::DatabaseVariables::hasState(name, server);
    }
};

} // namespace

namespace ImportHooks {

void registerHooks()
{
    // Static storage keeps these objects alive after the function returns, since their addresses
    // are handed out; a repeated call passes the same three.
    static RegisteredSites sites;
    static ImportSettings settings;
    static ImportState state;
    HandModelServices::sites().set(&sites);
    HandModelServices::importOptions().set(&settings);
    ConnectionManager::inst()->setImportState(&state);
}

} // namespace ImportHooks
