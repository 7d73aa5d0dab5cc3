#include "Sites/PokerStars/PokerStarsAutoImporter.h"

#include "Import/DirectoryMonitor.h"
#include "Foundation/Log.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/Platform.h"
#include "Sites/PokerStars/PokerStarsHandHistory.h"
#include "Sites/PokerStars/PokerStarsMemoryGrabber.h"
#include "Sites/PokerStars/PokerStarsOptions.h"

PokerStarsAutoImporter::PokerStarsAutoImporter() {}

PokerStarsAutoImporter::~PokerStarsAutoImporter()
{
    // An importer that was loaded is stopped before it goes; a grabber still
    // running here is ended all the same.
    if (m_grabber || m_authorization)
        stop();
}

SmartPointer<HandHistory> PokerStarsAutoImporter::getHandHistory()
{
    return SmartPointer<HandHistory>(new PokerStarsHandHistory);
}

bool PokerStarsAutoImporter::load(wxString& err)
{
    addMessage("PokerStars: Starting auto-import.", status_info);
    Array<wxString> folders = PokerStarsOptions::handHistoryDirectories();
    if (folders.getSize() == 0) {
        err = "PokerStars auto-importer needs to be configured.";
        return false;
    }
    DirectoryMonitor* monitor = DirectoryMonitor::inst();
    for (int i = 0; i < folders.getSize(); ++i) {
        int id = monitor->monitorDirectory(folders.access(i), true);
        if (id == -1) {
            err = "Unable to monitor PokerStars directory: " + folders.access(i);
            continue;
        }
        monitor->addInclusion(id, "*.txt");
        m_monitorIds.append(id);
    }
    if (PokerStarsOptions::memoryGrabber()) {
        m_authorization.reset(new Authorize);
        m_grabber.reset(new PokerStarsMemoryGrabber);
    }
    return true;
}

void PokerStarsAutoImporter::stop()
{
    addMessage("PokerStars Network: Stopping auto-import.", status_info);
    for (int i = 0; i < m_monitorIds.getSize(); ++i)
        DirectoryMonitor::inst()->stopMonitoring(m_monitorIds.access(i));
    m_monitorIds = Array<int>();
    if (m_grabber) {
        m_grabber->Delete(); // waits for the thread
        m_grabber.reset();
    }
    m_authorization.reset();
}

Array<wxString> PokerStarsAutoImporter::allFiles()
{
    Array<wxString> files;
    for (int i = 0; i < m_monitorIds.getSize(); ++i)
        files.append(DirectoryMonitor::inst()->getAllFiles(m_monitorIds.access(i), true, false));
    return files;
}

int PokerStarsAutoImporter::getFileCount(wxString& err)
{
    return getFileNames(err).getSize();
}

Array<wxString> PokerStarsAutoImporter::getFileNames(wxString& err)
{
    Array<wxString> files;
    if (load(err)) {
        m_firstPass = false;
        files = allFiles();
    }
    stop();
    return files;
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
    Array<wxString> files;
    if (m_firstPass) {
        m_firstPass = false;
        files = allFiles();
        addMessage("PokerStars: Found " + wxFormatNumber(files.getSize(), 0, true) + " files to monitor.",
                   status_info);
    } else {
        for (int i = 0; i < m_monitorIds.getSize(); ++i)
            files.append(DirectoryMonitor::inst()->getNewFiles(m_monitorIds.access(i)));
    }
    for (int i = 0; i < files.getSize(); ++i) {
        SmartPointer<HandHistoryFeederText> feeder = openFeeder(files.access(i));
        if (feeder.isNull())
            continue;
        addMessage("PokerStars: Loading hand history file: " + files.access(i), status_info);
        feeders.append(SmartPointer<HandHistoryFeeder>(feeder));
    }
    if (!m_grabber)
        return;
    Array<wxString> tables = m_grabber->getNewTables();
    for (int i = 0; i < tables.getSize(); ++i) {
        SmartPointer<HandHistoryFeederText> feeder = openFeeder(m_grabber->getTableFile(tables.access(i)));
        if (feeder.isNull())
            continue;
        addMessage("PokerStars: Importing observed hands from table '" + tables.access(i) + "'", status_info);
        feeder->moveProcessed(false);
        feeder->removeProcessed(true);
        feeders.append(SmartPointer<HandHistoryFeeder>(feeder));
    }
}
