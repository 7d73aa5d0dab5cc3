/*
 * Sets up the shared folder importer for this site and adds an optional memory grabber to its
 * load, stop and feeder steps. The grabber exists from a successful load() with the option on
 * until stop(), and getNewFeeders() turns the tables it reports into further feeders. A null
 * m_grabber leaves the folders working alone.
 */
#include "Sites/PokerStars/PokerStarsAutoImporter.h"

#include "Foundation/Platform.h"
#include "Import/HandHistoryFeeder.h"
#include "Sites/PokerStars/PokerStarsHandHistory.h"
#include "Sites/PokerStars/PokerStarsMemoryGrabber.h"
#include "Sites/PokerStars/PokerStarsOptions.h"

namespace {

FolderSiteImport pokerStarsImport()
{
    FolderSiteImport site = FolderSiteImport::named("PokerStars");
    // A folder refused is passed over; only the start's error names it.
    site.refusedInError = true;
    site.refusedQuiet = true;
    site.folders = [] { return PokerStarsOptions::handHistoryDirectories(); };
    site.inclusions = {"*.txt"};
    // Byte-order marks inside the text are kept.
    site.makeFeeder = [] { return SmartPointer<HandHistoryFeeder>(new HandHistoryFeederUTF16(false)); };
    site.makeParser = FolderSiteImport::parser<PokerStarsHandHistory>;
    return site;
}

} // namespace

PokerStarsAutoImporter::PokerStarsAutoImporter() : FolderSiteAutoImporter(pokerStarsImport()) {}

// stop() called from here is this class's own, run while both members still exist; after an
// earlier stop() both are null and nothing happens.
PokerStarsAutoImporter::~PokerStarsAutoImporter()
{
    // An importer that was loaded is stopped before it goes; a grabber still
    // running here is ended all the same.
    if (m_grabber || m_authorization)
        stop();
}

bool PokerStarsAutoImporter::load(wxString& err)
{
    // A failed folder load returns before any grabber is created.
    if (!FolderSiteAutoImporter::load(err))
        return false;
    // The option is read only here, so a later change waits for the next load.
    if (PokerStarsOptions::memoryGrabber()) {
        m_authorization.reset(new Authorize);
        m_grabber.reset(new PokerStarsMemoryGrabber);
    }
    return true;
}

void PokerStarsAutoImporter::stop()
{
    FolderSiteAutoImporter::stop();
    if (m_grabber) {
        m_grabber->Delete(); // waits for the thread
        m_grabber.reset();
    }
    // Released last, so it outlives the grabber it was created before.
    m_authorization.reset();
}

SmartPointer<HandHistoryFeederText> PokerStarsAutoImporter::openFeeder(const wxString& file)
{
    SmartPointer<HandHistoryFeederText> feeder(new HandHistoryFeederUTF16(false));
    wxString err;
    if (!feeder->loadFile(file, false, err)) {
        addMessage("PokerStars: Unable to load hand history file: " + file, status_error);
        return SmartPointer<HandHistoryFeederText>();
    }
    return feeder;
}

void PokerStarsAutoImporter::getNewFeeders(Array<SmartPointer<HandHistoryFeeder>>& feeders)
{
    FolderSiteAutoImporter::getNewFeeders(feeders);
    if (!m_grabber)
        return;
    Array<wxString> tables = m_grabber->getNewTables();
    for (int i = 0; i < tables.getSize(); ++i) {
        SmartPointer<HandHistoryFeederText> feeder = openFeeder(m_grabber->getTableFile(tables.access(i)));
        // One unreadable file costs only its own table; the loop goes on.
        if (feeder.isNull())
            continue;
        addMessage("PokerStars: Importing observed hands from table '" + tables.access(i) + "'", status_info);
        // Set on the grabber's files alone; the folders' feeders stay as the base class made them.
        feeder->moveProcessed(false);
        feeder->removeProcessed(true);
        feeders.append(SmartPointer<HandHistoryFeeder>(feeder));
    }
}
