// Tells the site auto-importers which hand-history files to feed. Each watch
// is a folder (optionally with its sub-folders) with masks of files to
// include and to exclude. The first request of an importer takes all
// matching files of the watch (getAllFiles); later ones only the files that
// appeared since (getNewFiles), which lists the folder again only when the
// file system reported a change below it (inotify). The auto-import's worker
// waits on the same reports (waitForActivity), so that a hand written to a
// watched file is fed at once rather than at the worker's next pause end.
#pragma once

#include <atomic>

#include "Foundation/Array.h"

#include <wx/string.h>
#include <wx/thread.h>

#include <map>

class DirectoryMonitor
{
public:
    struct dir_info
    {
        int id = 0;
        wxString path;
        bool recursive = false;
        bool changed = false;
        Array<wxString> inclusions;
        Array<wxString> exclusions;
        Array<wxString> known;
        std::map<int, wxString> watches; // inotify watch descriptor -> folder
    };

    static DirectoryMonitor* inst();
    ~DirectoryMonitor();

    // Starts a watch and returns its id (ids are never reused), or -1 when
    // the folder cannot be watched.
    int monitorDirectory(wxString path, bool recursive);
    void addInclusion(int id, wxString mask);
    void addExclusion(int id, wxString mask);
    // The files that appeared in the watch since it was made or last asked
    // (a file that went away and is back under its name among them).
    Array<wxString> getNewFiles(int id);
    // Every file of the watch; filter applies the masks; keepAll false drops
    // old files unless the age check is skipped (it always is).
    Array<wxString> getAllFiles(int id, bool filter, bool keepAll);
    // Set while the setup wizard lists the files already on disk: files of
    // any age are then listed (the age check is skipped anyway today).
    std::atomic<bool> m_bIncludeOldFiles{false};
    void stopMonitoring(int id);
    // Waits at most ms for the file system to report a change below a
    // watched folder (a file written to, created, moved or removed); true
    // when one came. Without folder watching it sleeps the whole time.
    bool waitForActivity(int ms);
    // Whether a file passes the masks of a watch (case-insensitive).
    bool includeFile(wxString name, dir_info* info);

private:
    DirectoryMonitor();
    dir_info* find(int id);
    void drainEvents();
    void watchTree(dir_info* info, const wxString& folder);
    Array<wxString> listFiles(dir_info* info);

    bool m_skipDateCheck = true;
    wxCriticalSection m_lock;
    Array<dir_info*> m_dirs;
    int m_fd = -1;
    int m_currentID = 0;
};
