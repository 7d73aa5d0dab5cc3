/*
 * Runs the auto-import of a site described by a FolderSiteImport. load comes first: it turns each
 * configured folder into a watch of the shared DirectoryMonitor, or sets it aside for a feeder of
 * its own. getNewFeeders can then be called repeatedly; it turns files into feeders and remembers
 * in m_fed which files have one. stop ends the watches. getFileNames and getFileCount run load,
 * listing and stop in one go, so they also end watches this object already held.
 */
#include "Sites/FolderSiteAutoImporter.h"

#include "Foundation/NumberUtil.h"
#include "Import/DirectoryMonitor.h"

#include <wx/filename.h>

#include <climits>
#include <cstdlib>

namespace {

// A file's one name: its real path (links and "." or ".." resolved), or
// its path made absolute when it cannot be resolved.
wxString realPathOf(const wxString& file)
{
    // realpath needs a caller's buffer of at least PATH_MAX bytes and returns null when the path
    // cannot be resolved.
    char resolved[PATH_MAX];
    if (realpath(file.fn_str(), resolved))
        return wxString(resolved, wxConvFile);
    wxFileName name(file);
    name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    return name.GetFullPath();
}

} // namespace

FolderSiteImport FolderSiteImport::named(const wxString& word, const wxString& folderWord)
{
    // named("Full Tilt", "FullTilt") gives the refusal text "Unable to monitor FullTilt directory:
    // ". The folders, makeFeeder and makeParser functions are left unset, and the site must fill
    // them in before use: calling an empty std::function throws.
    FolderSiteImport site;
    site.statusWord = word;
    site.notConfigured = word + " auto-importer needs to be configured.";
    site.refusedFolder = "Unable to monitor " + (folderWord.empty() ? word : folderWord) + " directory: ";
    return site;
}

std::function<Array<wxString>()> FolderSiteImport::oneFolder(wxString (*folder)())
{
    // The setting is read when the returned function runs, not when it is made, so each load sees
    // the folder configured at that time.
    return [folder] {
        Array<wxString> folders;
        const wxString configured = folder();
        if (!configured.empty())
            folders.append(configured);
        return folders;
    };
}

FolderSiteAutoImporter::~FolderSiteAutoImporter() {}

SmartPointer<HandHistory> FolderSiteAutoImporter::getHandHistory()
{
    return m_site.makeParser();
}

bool FolderSiteAutoImporter::load(wxString& err)
{
    const wxString start = m_site.startMessage ? *m_site.startMessage : m_site.statusWord + ": Starting auto-import.";
    if (!start.empty())
        addMessage(start, status_info);
    // A new start forgets which files were fed, so that they can get feeders again.
    m_fed.clear();
    const Array<wxString> folders = m_site.folders();
    if (folders.getSize() == 0) {
        err = m_site.notConfigured;
        return false;
    }
    DirectoryMonitor* monitor = DirectoryMonitor::inst();
    for (int i = 0; i < folders.getSize(); ++i) {
        if (m_site.createMissing && !wxFileName::DirExists(folders.access(i)))
            wxFileName::Mkdir(folders.access(i), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        // An unset ownFeederFolder is tested before it is called. Folders set aside here get no
        // watch, so allFiles does not list their files.
        if (m_site.ownFeederFolder && m_site.ownFeederFolder(folders.access(i))) {
            m_ownFeederFolders.append(folders.access(i));
            continue;
        }
        const int watch = monitor->monitorDirectory(folders.access(i), true);
        if (watch == -1) {
            // A folder that does not exist (yet) or cannot be read: the
            // others are still watched.
            if (!m_site.refusedQuiet)
                addMessage((m_site.refusedUnprefixed ? wxString() : m_site.statusWord + ": ") + m_site.refusedFolder +
                               folders.access(i),
                           status_error);
            // The error text can be set although load goes on to return true, so a caller must
            // judge success by the return value. With several refused folders the last one's text
            // remains.
            if (m_site.refusedInError || m_site.refusedFails)
                err = m_site.refusedFolder + folders.access(i);
            if (m_site.refusedFails) {
                // A start that fails leaves nothing watched: neither the
                // caller nor the destructor stops these watches.
                for (int k = 0; k < m_watches.getSize(); ++k)
                    monitor->stopMonitoring(m_watches.access(k));
                m_watches = Array<int>();
                return false;
            }
            continue;
        }
        // Masks belong to a single watch, so they are added for each folder once its number is
        // known.
        for (const wxString& mask : m_site.inclusions)
            monitor->addInclusion(watch, mask);
        for (const wxString& mask : m_site.exclusions)
            monitor->addExclusion(watch, mask);
        m_watches.append(watch);
    }
    // A folder with its own feeder counts as something to import from, so it alone is enough for a
    // start to succeed. Without failWhenNoneWatched the start succeeds even if no folder could be
    // watched.
    return !(m_site.failWhenNoneWatched && m_watches.getSize() == 0 && m_ownFeederFolders.getSize() == 0);
}

void FolderSiteAutoImporter::stop()
{
    addMessage(m_site.stopMessage ? *m_site.stopMessage : m_site.statusWord + ": Stopping auto-import.", status_info);
    for (int i = 0; i < m_watches.getSize(); ++i)
        DirectoryMonitor::inst()->stopMonitoring(m_watches.access(i));
    // Emptied so that a second stop, or one after a failed load, does not stop the same watch
    // numbers again.
    m_watches = Array<int>();
}

Array<wxString> FolderSiteAutoImporter::allFiles()
{
    Array<wxString> files;
    std::set<wxString> listed;
    for (int i = 0; i < m_watches.getSize(); ++i) {
        const Array<wxString> found = DirectoryMonitor::inst()->getAllFiles(m_watches.access(i), true, false);
        // With both /hands and /hands/old configured, /hands/old/a.txt is found twice; the second
        // insert fails and the file is listed once. The path is passed on as the monitor gave it,
        // and the real path serves only for comparison.
        for (int k = 0; k < found.getSize(); ++k)
            if (listed.insert(realPathOf(found.access(k))).second)
                files.append(found.access(k));
    }
    return files;
}

Array<wxString> FolderSiteAutoImporter::getFileNames(wxString& err)
{
    Array<wxString> files;
    if (load(err)) {
        m_firstScan = false;
        files = allFiles();
    } else if (!m_site.failedCountStops) {
        // Returning here skips the stop message; a load that failed through refusedFails has
        // already ended its watches.
        return files;
    }
    stop();
    return files;
}

int FolderSiteAutoImporter::getFileCount(wxString& err)
{
    return getFileNames(err).getSize();
}

void FolderSiteAutoImporter::getNewFeeders(Array<SmartPointer<HandHistoryFeeder>>& feeders)
{
    Array<wxString> files;
    if (m_firstScan) {
        m_firstScan = false;
        files = allFiles();
        addMessage(m_site.statusWord + ": Found " + wxFormatNumber(files.getSize(), 0, true) + " files to monitor.",
                   status_info);
        for (int i = 0; i < m_ownFeederFolders.getSize(); ++i) {
            const wxString& folder = m_ownFeederFolders.access(i);
            wxString reason;
            // makeFolderFeeder is called without a check, so a site that sets ownFeederFolder must
            // set it too. A null feeder skips this folder, and the other folders are still
            // handled.
            SmartPointer<HandHistoryFeeder> feeder = m_site.makeFolderFeeder(folder, reason);
            if (feeder.isNull()) {
                addMessage("Unable to monitor directory: " + folder + " (Reason: " + reason + ")", status_error);
                continue;
            }
            addMessage("Monitoring hand grabber directory: " + folder, status_info);
            feeders.append(feeder);
        }
    } else {
        for (int i = 0; i < m_watches.getSize(); ++i) {
            // Two watches may report the same new file; the m_fed check below keeps it from
            // getting two feeders.
            const Array<wxString> found = DirectoryMonitor::inst()->getNewFiles(m_watches.access(i));
            for (int k = 0; k < found.getSize(); ++k)
                files.append(found.access(k));
        }
    }
    for (int i = 0; i < files.getSize(); ++i) {
        const wxString& file = files.access(i);
        // A file with a feeder already (listed by another folder too, or
        // gone and back under its name, which its feeder follows) is not
        // given a second one.
        const wxString key = realPathOf(file);
        if (m_fed.count(key))
            continue;
        SmartPointer<HandHistoryFeeder> feeder = m_site.makeFeeder();
        wxString err;
        if (feeder->loadFile(file, false, err)) {
            // Recorded only after a successful load, so a file that failed can be tried again when
            // the monitor next reports it.
            m_fed.insert(key);
            addMessage(m_site.statusWord + ": Loading hand history file: " + file, status_info);
            feeders.append(feeder);
        } else {
            addMessage(m_site.statusWord + ": Unable to load hand history file: " + file, status_error);
        }
    }
}
