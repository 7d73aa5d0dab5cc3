/*
 * Watches a site's history folders through the shared DirectoryMonitor and turns the files found
 * there into loaded feeders. A successful load fills m_watches with watch ids; listing files,
 * fetching feeders and stopping all work on those ids, so load has to come first. One flag makes
 * the first fetch take the files already present and later fetches only the new ones.
 */
#include "Sites/XmlSiteAutoImporter.h"

#include "Foundation/NumberUtil.h"
#include "Import/DirectoryMonitor.h"

XmlSiteAutoImporter::~XmlSiteAutoImporter() {}

// Switches the importer from the site's XML mask to the given text masks. It has to run before
// load, the only place where masks and start message are read; an empty message means that no
// start line is shown.
void XmlSiteAutoImporter::followText(const Array<wxString>& masks, const wxString& startMessage)
{
    m_textSite = true;
    m_masks = masks;
    m_startMessage = startMessage;
}

SmartPointer<HandHistory> XmlSiteAutoImporter::getHandHistory()
{
    return m_site.makeParser();
}

// Fails only when no folder is configured. A folder that cannot be watched is reported and passed
// over, so with two folders and one missing the result is true with one watch. In text mode err
// then holds the last such folder, so go by the result, not by err.
bool XmlSiteAutoImporter::load(wxString& err)
{
    if (!m_textSite)
        addMessage(m_site.siteWord + ": Starting auto-import.", status_info);
    else if (!m_startMessage.empty())
        addMessage(m_startMessage, status_info);
    const Array<wxString> folders = m_site.folders();
    if (folders.getSize() == 0) {
        err = m_site.siteWord + " auto-importer needs to be configured.";
        return false;
    }
    DirectoryMonitor* monitor = DirectoryMonitor::inst();
    for (int i = 0; i < folders.getSize(); ++i) {
        const int watch = monitor->monitorDirectory(folders.access(i), true);
        if (watch == -1) {
            // A folder that does not exist (yet) or cannot be read: the
            // others are still watched.
            if (m_textSite) {
                err = "Unable to monitor " + m_site.siteWord + " directory: " + folders.access(i);
                addMessage(err, status_error);
            } else {
                addMessage(m_site.siteWord + ": Unable to monitor directory: " + folders.access(i), status_error);
            }
            continue;
        }
        if (m_textSite) {
            for (int k = 0; k < m_masks.getSize(); ++k)
                monitor->addInclusion(watch, m_masks.access(k));
        } else {
            monitor->addInclusion(watch, m_site.xmlMask);
            monitor->addInclusion(watch, "*.txt");
        }
        // Only ids that were really given out get here, so the later loops never meet -1.
        m_watches.append(watch);
    }
    return true;
}

void XmlSiteAutoImporter::stop()
{
    addMessage(m_site.siteWord + ": Stopping auto-import.", status_info);
    for (int i = 0; i < m_watches.getSize(); ++i)
        DirectoryMonitor::inst()->stopMonitoring(m_watches.access(i));
    // Forgetting the ids keeps a second stop from ending them again and lets the next load start
    // from an empty list.
    m_watches = Array<int>();
}

Array<wxString> XmlSiteAutoImporter::allFiles()
{
    Array<wxString> files;
    for (int i = 0; i < m_watches.getSize(); ++i) {
        const Array<wxString> found = DirectoryMonitor::inst()->getAllFiles(m_watches.access(i), true, false);
        for (int k = 0; k < found.getSize(); ++k)
            files.append(found.access(k));
    }
    return files;
}

// Runs a whole load, list and stop cycle. The stop also ends watches left from an earlier load,
// and the first scan counts as done afterwards.
Array<wxString> XmlSiteAutoImporter::getFileNames(wxString& err)
{
    Array<wxString> files;
    if (load(err)) {
        m_firstScan = false;
        files = allFiles();
    }
    stop();
    return files;
}

// Costs a full scan; a failed load gives 0, with the reason in err.
int XmlSiteAutoImporter::getFileCount(wxString& err)
{
    return getFileNames(err).getSize();
}

void XmlSiteAutoImporter::getNewFeeders(Array<SmartPointer<HandHistoryFeeder>>& feeders)
{
    Array<wxString> files;
    if (m_firstScan) {
        m_firstScan = false;
        files = allFiles();
        addMessage(m_site.siteWord + ": Found " + wxFormatNumber(files.getSize(), 0, true) + " files to monitor.",
                   status_info);
    } else {
        for (int i = 0; i < m_watches.getSize(); ++i) {
            const Array<wxString> found = DirectoryMonitor::inst()->getNewFiles(m_watches.access(i));
            for (int k = 0; k < found.getSize(); ++k)
                files.append(found.access(k));
        }
    }
    // Each file gets a feeder of its own, and one that fails to load is reported without holding
    // up the rest.
    for (int i = 0; i < files.getSize(); ++i) {
        const wxString& file = files.access(i);
        SmartPointer<HandHistoryFeeder> feeder = m_site.makeFeeder();
        wxString err;
        if (feeder->loadFile(file, false, err)) {
            addMessage(m_site.siteWord + ": Loading hand history file: " + file, status_info);
            feeders.append(feeder);
        } else {
            addMessage(m_site.siteWord + ": Unable to load hand history file: " + file, status_error);
        }
    }
}
