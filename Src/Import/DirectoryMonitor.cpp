#include "Import/DirectoryMonitor.h"

#include "Foundation/FileUtil.h"
#include "Foundation/Log.h"
#include "Foundation/Options.h"

#include <wx/datetime.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// The changes that can bring or take away files of a watch.
const uint32_t kListingMask = IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE | IN_DELETE | IN_MOVED_FROM |
                              IN_DELETE_SELF | IN_MOVE_SELF;
// Writes only wake the auto-import (a client appends to a file it keeps
// open): they never make a folder be listed again.
const uint32_t kWatchMask = kListingMask | IN_MODIFY;

wxString bareName(wxString path)
{
    path.Replace("\\", "/");
    return path.AfterLast('/');
}

// Masks match without regard to case: a client writing "HH.TXT" must not
// slip past "*.txt".
bool matchesAny(const wxString& name, const Array<wxString>& masks)
{
    wxString lower = name.Lower();
    for (int i = 0; i < masks.getSize(); ++i)
        if (wxMatchWild(masks.access(i).Lower(), lower, false))
            return true;
    return false;
}

bool contains(const Array<wxString>& list, const wxString& item)
{
    for (int i = 0; i < list.getSize(); ++i)
        if (list.access(i) == item)
            return true;
    return false;
}

} // namespace

DirectoryMonitor* DirectoryMonitor::inst()
{
    static DirectoryMonitor monitor;
    return &monitor;
}

DirectoryMonitor::DirectoryMonitor()
{
    // The setting is read but the age check stays off: every file already in
    // a watched folder is picked up when auto-import starts.
    Options::getBoolean("Import", "SkipDateCheck", false);
    m_skipDateCheck = true;
    m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0)
        logMessage("DirectoryMonitor (Error)", wxString::Format("Unable to start folder watching (errno %d)", errno));
}

DirectoryMonitor::~DirectoryMonitor()
{
    wxCriticalSectionLocker lock(m_lock);
    for (int i = 0; i < m_dirs.getSize(); ++i)
        delete m_dirs.access(i);
    m_dirs = Array<dir_info*>();
    if (m_fd >= 0)
        close(m_fd);
}

DirectoryMonitor::dir_info* DirectoryMonitor::find(int id)
{
    for (int i = 0; i < m_dirs.getSize(); ++i)
        if (m_dirs.access(i)->id == id)
            return m_dirs.access(i);
    return nullptr;
}

void DirectoryMonitor::watchTree(dir_info* info, const wxString& folder)
{
    int wd = inotify_add_watch(m_fd, folder.utf8_str(), kWatchMask);
    if (wd >= 0)
        info->watches[wd] = folder;
    if (!info->recursive)
        return;
    Array<wxString> subs = wxDirDirectories(folder, "*");
    for (int i = 0; i < subs.getSize(); ++i)
        watchTree(info, subs.access(i));
}

void DirectoryMonitor::drainEvents()
{
    if (m_fd < 0)
        return;
    alignas(struct inotify_event) char buf[16384];
    for (;;) {
        ssize_t n = read(m_fd, buf, sizeof buf);
        if (n <= 0)
            return;
        for (char* p = buf; p < buf + n;) {
            const inotify_event* ev = reinterpret_cast<const inotify_event*>(p);
            p += sizeof(inotify_event) + ev->len;
            if (ev->mask & IN_Q_OVERFLOW) {
                // Reports were lost (a burst of writes filled the queue),
                // perhaps a new file's: every watch is listed again.
                for (int i = 0; i < m_dirs.getSize(); ++i)
                    m_dirs.access(i)->changed = true;
                continue;
            }
            for (int i = 0; i < m_dirs.getSize(); ++i) {
                dir_info* info = m_dirs.access(i);
                auto it = info->watches.find(ev->wd);
                if (it == info->watches.end())
                    continue;
                if (!(ev->mask & (kListingMask | IN_IGNORED)))
                    continue;
                info->changed = true;
                logMessage("DirectoryMonitor", "Changed: " + info->path);
                // A new sub-folder of a recursive watch is watched too.
                if (info->recursive && (ev->mask & IN_ISDIR) && (ev->mask & (IN_CREATE | IN_MOVED_TO)) && ev->len)
                    watchTree(info, it->second + "/" + wxString::FromUTF8(ev->name));
                if (ev->mask & IN_IGNORED)
                    info->watches.erase(it);
            }
        }
    }
}

int DirectoryMonitor::monitorDirectory(wxString path, bool recursive)
{
    wxCriticalSectionLocker lock(m_lock);
    if (m_fd < 0 || !wxDirExists(path))
        return -1;
    dir_info* info = new dir_info;
    info->id = ++m_currentID;
    info->path = path;
    info->recursive = recursive;
    watchTree(info, path);
    if (info->watches.empty()) {
        logMessage("DirectoryMonitor (Error)", "Unable to monitor directory: " + path);
        delete info;
        return -1;
    }
    logMessage("DirectoryMonitor", "Monitoring: " + path);
    m_dirs.append(info);
    info->known = getAllFiles(info->id, false, true);
    return info->id;
}

void DirectoryMonitor::addInclusion(int id, wxString mask)
{
    wxCriticalSectionLocker lock(m_lock);
    if (dir_info* info = find(id))
        info->inclusions.append(mask);
}

void DirectoryMonitor::addExclusion(int id, wxString mask)
{
    wxCriticalSectionLocker lock(m_lock);
    if (dir_info* info = find(id))
        info->exclusions.append(mask);
}

Array<wxString> DirectoryMonitor::listFiles(dir_info* info)
{
    return info->recursive ? wxDirFilesRecursive(info->path, "*") : wxDirFiles(info->path, "*");
}

Array<wxString> DirectoryMonitor::getNewFiles(int id)
{
    wxCriticalSectionLocker lock(m_lock);
    drainEvents();
    Array<wxString> result;
    dir_info* info = find(id);
    if (!info || !info->changed)
        return result;
    info->changed = false;
    Array<wxString> files = listFiles(info);
    for (int i = 0; i < files.getSize(); ++i) {
        const wxString& file = files.access(i);
        if (contains(info->known, file))
            continue;
        if (includeFile(file, info))
            result.append(file);
    }
    // Known from now on are the files there now: a file that went away and
    // comes back under its name is new again.
    info->known = files;
    return result;
}

Array<wxString> DirectoryMonitor::getAllFiles(int id, bool filter, bool keepAll)
{
    wxCriticalSectionLocker lock(m_lock);
    Array<wxString> result;
    for (int d = 0; d < m_dirs.getSize(); ++d) {
        dir_info* info = m_dirs.access(d);
        if (info->id != id)
            continue;
        Array<wxString> files = listFiles(info);
        for (int i = 0; i < files.getSize(); ++i) {
            const wxString& file = files.access(i);
            if (filter && !includeFile(file, info))
                continue;
            if (!keepAll && !m_skipDateCheck && !m_bIncludeOldFiles) {
                wxDateTime modified = wxFileName(file).GetModificationTime();
                if (modified.IsValid() && (wxDateTime::Now() - modified).GetMinutes() > 30)
                    continue;
            }
            result.append(file);
        }
    }
    return result;
}

void DirectoryMonitor::stopMonitoring(int id)
{
    wxCriticalSectionLocker lock(m_lock);
    drainEvents();
    for (int i = 0; i < m_dirs.getSize(); ++i) {
        dir_info* info = m_dirs.access(i);
        if (info->id != id)
            continue;
        for (const auto& w : info->watches) {
            // Another watch may share the descriptor (the same folder twice).
            bool shared = false;
            for (int j = 0; j < m_dirs.getSize(); ++j)
                if (j != i && m_dirs.access(j)->watches.count(w.first))
                    shared = true;
            if (!shared)
                inotify_rm_watch(m_fd, w.first);
        }
        delete info;
        m_dirs.remove(i);
        return;
    }
}

bool DirectoryMonitor::waitForActivity(int ms)
{
    if (m_fd < 0) {
        wxMilliSleep(ms);
        return false;
    }
    pollfd watch{m_fd, POLLIN, 0};
    if (poll(&watch, 1, ms) <= 0 || !(watch.revents & POLLIN))
        return false;
    // Taken now, so that the next wait does not end on the same reports;
    // the folders they changed are listed at the next getNewFiles.
    wxCriticalSectionLocker lock(m_lock);
    drainEvents();
    return true;
}

bool DirectoryMonitor::includeFile(wxString name, dir_info* info)
{
    wxCriticalSectionLocker lock(m_lock);
    wxString bare = bareName(name);
    if (matchesAny(bare, info->exclusions))
        return false;
    if (info->inclusions.getSize() == 0)
        return true;
    return matchesAny(bare, info->inclusions);
}
