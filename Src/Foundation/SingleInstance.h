// One running copy of the program per user: a lock on a file in the settings
// folder, which the kernel lets go of when the process ends however it ends
// (a crashed or killed copy leaves nothing held), and beside it a Unix socket
// that only its owner may use, through which a later start asks the running
// copy to bring its window to the front. Nothing that comes through the
// socket is trusted: a peer of another user is refused, and only the one
// request is understood.
#pragma once

#include <wx/string.h>

class SingleInstance
{
public:
    enum class Start
    {
        // This process holds the lock: it is the running copy.
        First,
        // Another process holds it.
        Running,
        // The lock file cannot be had (a folder that cannot be written):
        // the program runs without the check, and error says why.
        Unchecked,
    };

    // Files "<name>.instance.lock" and "<name>.instance.sock" in the folder,
    // which is made (owner only) when missing.
    explicit SingleInstance(const wxString& folder, const wxString& name = "Vantrel");
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Takes the lock. Neither the lock nor the socket is handed down to the
    // programs this one starts.
    Start acquire(wxString& error);
    // The running copy: opens the socket for the requests of later starts
    // (a socket file left by a copy that died is replaced). False with the
    // reason when it cannot.
    bool listen(wxString& error);
    // The running copy: takes the requests that have come in, without
    // waiting; true when at least one asked for the window to come to the
    // front. Anything else that came is dropped (and said in rejected).
    bool takeRaiseRequests(wxString* rejected = nullptr);
    // A later start: asks the running copy to bring its window to the front.
    // False with the reason when it cannot be reached.
    bool askToRaise(wxString& error) const;
    // Closes the socket (removing its file) and lets go of the lock: a
    // program that starts itself again does this first.
    void release();

    const wxString& lockPath() const { return m_lockPath; }
    const wxString& socketPath() const { return m_socketPath; }
    // The request a later start sends.
    static const char* raiseRequest() { return "raise\n"; }

private:
    wxString m_lockPath;
    wxString m_socketPath;
    int m_lockFd = -1;
    int m_listenFd = -1;
};
