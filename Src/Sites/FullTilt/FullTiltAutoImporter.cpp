#include "Sites/FullTilt/FullTiltAutoImporter.h"

#include "Import/DirectoryMonitor.h"
#include "Foundation/NumberUtil.h"
#include "Sites/FullTilt/FullTiltHandHistory.h"
#include "Sites/FullTilt/FullTiltHandHistoryFeeder.h"
#include "Sites/FullTilt/FullTiltOptions.h"

SmartPointer<HandHistory> FullTiltAutoImporter::getHandHistory()
{
    return SmartPointer<HandHistory>(new FullTiltHandHistory());
}

bool FullTiltAutoImporter::load(wxString& err)
{
    addMessage("Full Tilt: Starting auto-import.", status_info);
    wxString folder = FullTiltOptions::handHistoryDirectory();
    if (folder.empty()) {
        err = "FullTilt auto-importer needs to be configured.";
        return false;
    }
    DirectoryMonitor* monitor = DirectoryMonitor::inst();
    m_monitorId = monitor->monitorDirectory(folder, true);
    if (m_monitorId == -1) {
        err = "Unable to monitor FullTilt directory: " + folder;
        return false;
    }
    monitor->addInclusion(m_monitorId, "*.txt");
    monitor->addInclusion(m_monitorId, "*.tmp");
    monitor->addExclusion(m_monitorId, "FTC*");
    return true;
}

void FullTiltAutoImporter::stop()
{
    addMessage("Full Tilt: Stopping auto-import.", status_info);
    if (m_monitorId != -1) {
        DirectoryMonitor::inst()->stopMonitoring(m_monitorId);
        m_monitorId = -1;
    }
}

Array<wxString> FullTiltAutoImporter::getFileNames(wxString& err)
{
    if (!load(err))
        return Array<wxString>();
    m_firstPass = false;
    Array<wxString> files = DirectoryMonitor::inst()->getAllFiles(m_monitorId, true, false);
    stop();
    return files;
}

int FullTiltAutoImporter::getFileCount(wxString& err)
{
    return getFileNames(err).getSize();
}

void FullTiltAutoImporter::getNewFeeders(Array<SmartPointer<HandHistoryFeeder>>& feeders)
{
    Array<wxString> files;
    if (m_firstPass) {
        m_firstPass = false;
        files = DirectoryMonitor::inst()->getAllFiles(m_monitorId, true, false);
        addMessage("Full Tilt: Found " + wxFormatNumber(files.getSize(), 0, true) + " files to monitor.", status_info);
    } else {
        files = DirectoryMonitor::inst()->getNewFiles(m_monitorId);
    }
    for (int i = 0; i < files.getSize(); ++i) {
        // The Full Tilt feeder (UTF-16 capable, marks kept) also closes the
        // last record of a file the client is still writing.
        SmartPointer<HandHistoryFeeder> feeder(new FullTiltHandHistoryFeeder());
        wxString err;
        if (feeder->loadFile(files.access(i), false, err)) {
            addMessage("Full Tilt: Loading hand history file: " + files.access(i), status_info);
            feeders.append(feeder);
        } else {
            addMessage("Full Tilt: Unable to load hand history file: " + files.access(i), status_error);
        }
    }
}
