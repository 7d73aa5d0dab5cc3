#include "Foundation/SingleInstance.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

wxString systemError(const wxString& what, const wxString& path)
{
    return what + " " + path + ": " + wxString::FromUTF8(std::strerror(errno));
}

// The socket address of the path; false when the path does not fit in one.
bool socketAddress(const wxString& path, sockaddr_un& address)
{
    const std::string bytes = path.utf8_string();
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (bytes.empty() || bytes.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, bytes.data(), bytes.size());
    return true;
}

// A new socket for the path, its address filled; -1 with the error said.
int newSocket(const wxString& path, sockaddr_un& address, wxString& error)
{
    if (!socketAddress(path, address)) {
        error = "The path " + path + " is too long for a socket.";
        return -1;
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        error = systemError("Cannot make a socket for", path);
    return fd;
}

// The other end of a connected socket runs as this user.
bool sameUser(int fd)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer &&
           peer.uid == geteuid();
}

const int kMostRequestsPerCall = 16;
// How long a request's bytes are waited for once its connection is taken.
const int kRequestWaitMs = 100;

} // namespace

SingleInstance::SingleInstance(const wxString& folder, const wxString& name)
    : m_lockPath(folder + "/" + name + ".instance.lock"), m_socketPath(folder + "/" + name + ".instance.sock")
{
    struct stat st;
    if (stat(folder.fn_str(), &st) != 0)
        mkdir(folder.fn_str(), 0700);
}

SingleInstance::~SingleInstance()
{
    release();
}

SingleInstance::Start SingleInstance::acquire(wxString& error)
{
    if (m_lockFd >= 0)
        return Start::First;
    // Close-on-exec: a program started from here (the database server, the
    // HUD) would otherwise hold the lock on after this process has ended.
    const int fd = open(m_lockPath.fn_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = systemError("Cannot open", m_lockPath);
        return Start::Unchecked;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        if (!held)
            error = systemError("Cannot lock", m_lockPath);
        close(fd);
        return held ? Start::Running : Start::Unchecked;
    }
    m_lockFd = fd;
    // The holder's process id, for a person looking at the folder.
    const std::string pid = std::to_string(getpid()) + "\n";
    if (ftruncate(fd, 0) == 0 && write(fd, pid.data(), pid.size()) < 0) {
        // The id is only a help: the lock is what counts.
    }
    return Start::First;
}

bool SingleInstance::listen(wxString& error)
{
    if (m_lockFd < 0) {
        error = "The lock of " + m_lockPath + " is not held.";
        return false;
    }
    if (m_listenFd >= 0)
        return true;
    sockaddr_un address;
    const int fd = newSocket(m_socketPath, address, error);
    if (fd < 0)
        return false;
    // Whoever made a socket file there before has ended: the lock is ours.
    unlink(m_socketPath.fn_str());
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        chmod(m_socketPath.fn_str(), 0600) != 0 || ::listen(fd, kMostRequestsPerCall) != 0) {
        error = systemError("Cannot listen on", m_socketPath);
        close(fd);
        unlink(m_socketPath.fn_str());
        return false;
    }
    m_listenFd = fd;
    return true;
}

bool SingleInstance::takeRaiseRequests(wxString* rejected)
{
    if (m_listenFd < 0)
        return false;
    bool raise = false;
    for (int taken = 0; taken < kMostRequestsPerCall; ++taken) {
        const int peer = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (peer < 0)
            break;
        wxString why;
        if (!sameUser(peer)) {
            why = "a connection of another user";
        } else {
            // The request is written as the connection is made; a peer that
            // sends nothing in time, or more, is not waited for.
            const std::string expected = raiseRequest();
            char buffer[32];
            size_t length = 0;
            pollfd ready{peer, POLLIN, 0};
            while (length < sizeof buffer && poll(&ready, 1, kRequestWaitMs) > 0) {
                const ssize_t got = read(peer, buffer + length, sizeof buffer - length);
                if (got <= 0)
                    break;
                length += static_cast<size_t>(got);
                if (length >= expected.size())
                    break;
            }
            if (std::string(buffer, length) == expected)
                raise = true;
            else
                why = wxString::Format("a request of %d bytes that is not understood", static_cast<int>(length));
        }
        close(peer);
        if (!why.empty() && rejected)
            *rejected += (rejected->empty() ? "" : "; ") + why;
    }
    return raise;
}

bool SingleInstance::askToRaise(wxString& error) const
{
    sockaddr_un address;
    const int fd = newSocket(m_socketPath, address, error);
    if (fd < 0)
        return false;
    bool sent = false;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        error = systemError("Cannot reach the running copy through", m_socketPath);
    } else if (!sameUser(fd)) {
        error = "The socket " + m_socketPath + " belongs to another user.";
    } else {
        const std::string request = raiseRequest();
        sent = send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size());
        if (!sent)
            error = systemError("Cannot write to", m_socketPath);
    }
    close(fd);
    return sent;
}

void SingleInstance::release()
{
    if (m_listenFd >= 0) {
        close(m_listenFd);
        m_listenFd = -1;
        unlink(m_socketPath.fn_str());
    }
    if (m_lockFd >= 0) {
        close(m_lockFd);
        m_lockFd = -1;
    }
}
