// What the import drivers (auto-import and manual import) use of the site
// registry, the hand writer, table tracking and tournament detection. Each is
// reached through a small interface here, so that the drivers can be run
// with stand-in sites and writers, and so that the calls into subsystems not
// built yet stay in one place (ImportServices.cpp): until a subsystem exists
// its call logs once that it is not available and gives its failure result.
#pragma once

#include "Foundation/Array.h"
#include "Foundation/ServiceSlot.h"
#include "HandModel/HandHistory.h"
#include "Import/HandHistoryFeeder.h"
#include "Database/Connection.h"

#include <wx/string.h>

#include <memory>

class AutoImporter;
class HandHistoryDatabase;
class SiteInterface;

// One site as the import uses it (SiteInterface).
class ImportSite
{
public:
    virtual ~ImportSite() {}
    virtual int getSiteID() = 0;
    virtual wxString getSiteName() = 0;
    // The site's short name; empty for a site without one.
    virtual wxString getSiteAbbr() { return wxString(); }
    virtual SmartPointer<HandHistory> getHandHistory() = 0;
    virtual SmartPointer<HandHistoryFeeder> getHandHistoryFeeder() = 0;
    // Null when the site has no auto-importer.
    virtual SmartPointer<AutoImporter> getAutoImporter() = 0;
};

// A registered site (a SiteInterface) as the import uses it.
class RegisteredSite : public ImportSite
{
public:
    explicit RegisteredSite(SiteInterface* site) : m_site(site) {}
    int getSiteID() override;
    wxString getSiteName() override;
    wxString getSiteAbbr() override;
    SmartPointer<HandHistory> getHandHistory() override;
    SmartPointer<HandHistoryFeeder> getHandHistoryFeeder() override;
    SmartPointer<AutoImporter> getAutoImporter() override;

private:
    SiteInterface* m_site;
};

// The site registry as the import uses it (SiteInterfaceManager).
class ImportSites
{
public:
    virtual ~ImportSites() {}
    // Registered sites, plus one for the generic site when the flag is set.
    virtual int getInterfaceCount(bool withGeneric) = 0;
    // Any index at or past the registered count gives the generic site.
    virtual ImportSite* getInterface(int index) = 0;
    // By abbreviation, name or display name; with prefix, also a display
    // name that begins the text. Null when none.
    virtual ImportSite* getInterface(const wxString& text, bool prefix) = 0;

    static ImportSites* inst();
    // Tests: replaces the registry (null restores the program's own).
    static void setForTests(ImportSites* sites);
};

// The hand writer as the import uses it (HandHistoryDatabaseImport).
// Result codes of process and checkResults: 1 nothing, 2 imported, 3 failed,
// 4 duplicate, 5 tournament summary imported, 6 not to be stored.
// A finished hand or tournament summary, parsed on another thread.
struct ImportParsedHand;

class ImportWriter
{
public:
    struct tourney_info
    {
        int site_id = 0;
        wxString tourney_no;
        wxString game;
        // The tournament's other kind of file (its first hands after its
        // summary, or a summary with new facts after its hands) came in this
        // run: the detection decides its type again from all its facts.
        bool retype = false;
    };

    virtual ~ImportWriter() {}
    virtual void listenTo(HandHistoryDatabase* hand, HandHistory* parser, const wxString& mainDatabase,
                          const wxString& observedDatabase) = 0;
    virtual bool processBegin(int connections, wxString& err) = 0;
    virtual int process(wxString& err) = 0;
    virtual int checkResults(wxString& err) = 0;
    virtual bool isFlushed() = 0;
    virtual void getTournies(Array<tourney_info>& out) = 0;
    // A run that detects its tournaments at its end: each tournament row it
    // writes carries the mark of a detection to come (val_detect), which the
    // detection clears, so that a run stopped before its detection ended
    // leaves the next import the tournaments to detect.
    virtual void markTourneysForDetection(bool) {}
    virtual bool processEnd(wxString& err) = 0;
    // Hands whose storing is not known: the connection was lost after their
    // COMMIT was sent and before it was answered.
    virtual int handsInDoubt() { return 0; }
    // After a lost connection or a refusal ended the run: waits (within the
    // writer's bound) until no batch is on its way any more, each committed,
    // refused or lost, so that the results taken next count every hand the
    // database stored. Throws nothing.
    virtual void comeToRest() {}
    // Set before each call of process() (and of processParsed): whether
    // the text behind the hand holds more hands already (a file that came
    // at once, a backlog). While set, a writer may hold the hands back and
    // write them together, a batch at a time, with one look-up of their
    // stored copies; a hand given while it is not set is written at once,
    // after every hand held before it. writeHeld writes the held hands now.
    virtual void holdBack(bool) {}
    virtual void writeHeld() {}
    // Whether hands held back were lost with a connection since the last
    // call: their source is to be read again from its start once the
    // database can be reached (the stored ones come back as duplicates);
    // the hands still held are dropped then, to come again with it.
    virtual bool takeHeldLoss() { return false; }
    // The hand number and table of the result checkResults gave last, when
    // the writer knows them (a hand held back is told after the hand model
    // has gone on); false when it does not.
    virtual bool resultHand(wxString&, wxString&) const { return false; }
    // What a lost connection (process() threw ConnectionLostException) left
    // of the hand the hand model still holds: nothing, the hand not stored,
    // or its COMMIT unanswered (stored or not, the database tells when it
    // is back).
    enum lost_hand_e
    {
        lostNone = 0,
        lostUnstored = 1,
        lostUnanswered = 2
    };
    virtual lost_hand_e lostHand() const { return lostNone; }
    // Writes that hand (as process() did) once the database can be reached,
    // learning first whether an unanswered COMMIT stored it; throws
    // ConnectionLostException while it cannot be reached. Its outcome comes
    // from checkResults as a hand's does.
    virtual int writeLostHand(wxString&) { return 1; }
    // Whether the writer takes hands that were parsed on another thread
    // (processParsed) instead of reading the hand model it listens to.
    virtual bool takesParsedHands() const { return false; }
    // As process(), for a hand parsed elsewhere; null when no hand was
    // finished since the last call (the writer then only looks after its
    // connections). The summary's text may be taken, and so may the hand
    // itself: the writer may leave in its place a hand it is done with (or
    // none), which then goes where the caller frees the hand.
    virtual int processParsed(std::unique_ptr<ImportParsedHand>&, wxString&) { return 1; }
    // Whether the last hands processParsed looked up were all stored
    // already: the hands given next may then come with their analysis left
    // pending (hand_info::analysis_pending), since a stored hand's is never
    // used; the writer analyses such a hand itself before it writes it.
    virtual bool findsHandsStored() const { return false; }
    // Whether the hands of the run's next item (file) may be given while
    // the writer still stores those of the items before it. endItem ends
    // the item the hands given so far belong to (the first is 0); each
    // result of checkResults is of the item resultItem then names;
    // itemWritten tells when every hand of an ended item and of the items
    // before it is stored or refused, and told; getItemTournies gives the
    // tournaments of an item's hands. A writer that does not answers false:
    // its caller waits for isFlushed at each item's end.
    virtual bool writesAcrossItems() const { return false; }
    virtual void endItem() {}
    virtual int resultItem() const { return 0; }
    virtual bool itemWritten(int) { return false; }
    virtual void getItemTournies(int, Array<tourney_info>& out) { getTournies(out); }
    // What a run says of such hands (without its "Warning: " lead).
    static wxString inDoubtText(int hands);
    // The reason given for a hand that was not stored because the database
    // could not be reached.
    static const char* const kUnreached;

    // A new writer: immediate writes every hand at once, otherwise in batches.
    static SmartPointer<ImportWriter> create(bool immediate);
    // Tests: replaces the writer factory (null restores the program's own).
    static void setFactoryForTests(SmartPointer<ImportWriter> (*factory)(bool immediate));
};

// Table tracking (HandManager): a finished hand for the HUD, and the stop of
// the table manager when auto-import ends.
void importHandToTracking(HandHistoryDatabase& hand);
void importStopTracking();
// Tests: receives the hands handed to table tracking (null restores).
void importSetTrackingForTests(void (*hook)(HandHistoryDatabase& hand));

// Tournament detection (TourneyDetect) as the import runs it after an
// imported tournament; the tournaments register it at start-up.
class ImportTourneyDetection
{
public:
    virtual ~ImportTourneyDetection() {}
    // Detects the tournament of that site and number through the connection
    // (fileName is the file that held it); the error text, empty when the
    // detection ran to its end. desc receives the stored table type.
    virtual wxString detect(SmartPointer<Connection> connection, int siteId, const wxString& tourneyNo,
                            const wxString& game, const wxString& fileName, bool overwriteSummary,
                            wxString& desc) = 0;
};

namespace ImportServiceSlots {
inline ServiceSlot<ImportTourneyDetection>& tourneyDetection() { return serviceSlot<ImportTourneyDetection>(); }
} // namespace ImportServiceSlots

// Tournament detection of one tournament on the connection (nothing without
// a connection, which is logged): why it was not detected, empty when the
// detection ran to its end.
wxString importDetectTourney(SmartPointer<Connection> connection, int siteId, const wxString& tourneyNo,
                         const wxString& game, const wxString& fileName, bool overwriteSummary);
