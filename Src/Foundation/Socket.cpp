/*
 * Carries text lines over IPv4 TCP connections, plain or under TLS. Dns yields host-order
 * addresses, TcpSocket connects a descriptor that Socket reads, writes and closes, and SslSocket
 * lays an OpenSSL session over that same descriptor once sslConnect has run. SocketReader sits on
 * top, cutting the received blocks into lines and sending lines out. A descriptor of -1 means no
 * connection and a null m_ssl means no session; the calls branch on these two values. Failures are
 * thrown as Exception, while a peer's orderly close is a read of 0 bytes that also closes the
 * socket.
 */
#include "Foundation/Socket.h"

#include "Foundation/Exception.h"
#include "Foundation/Log.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <csignal>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <wx/thread.h>

namespace {

// Bytes are carried one character each (Latin-1) when read, so nothing the
// peer sends is lost; texts go out as UTF-8.
wxString bytesToText(const std::string& bytes)
{
    return wxString(bytes.data(), wxConvISO8859_1, bytes.size());
}

// The timeout of 0 makes this a look, not a wait. A hang-up or error counts as readable too, so
// that isOpen notices a peer that has gone.
bool pollReadable(int fd)
{
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR));
}

int bytesWaiting(int fd)
{
    int count = 0;
    // A failed query counts as nothing waiting, which isOpen takes for a closed connection if the
    // descriptor also polls readable.
    if (::ioctl(fd, FIONREAD, &count) != 0)
        return 0;
    return count;
}

} // namespace

// ---------------------------------------------------------------------------
// Dns

Array<unsigned int> Dns::lookupMulti(const wxString& name)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* list = nullptr;
    wxScopedCharBuffer host = name.utf8_str();
    // An empty name is refused before the resolver is asked. On failure there is no list to free.
    if (name.empty() || ::getaddrinfo(host.data(), nullptr, &hints, &list) != 0)
        throw Exception("Host not found: " + name);

    Array<unsigned int> out;
    for (addrinfo* a = list; a; a = a->ai_next) {
        if (a->ai_family == AF_INET)
            out.append(ntohl(reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr.s_addr));
    }
    ::freeaddrinfo(list);
    return out;
}

// Takes the first address the resolver gave, or 0 when the list is empty. An unknown host throws
// from lookupMulti.
unsigned int Dns::lookup(const wxString& name)
{
    Array<unsigned int> all = lookupMulti(name);
    return all.getSize() > 0 ? all.access(0) : 0;
}

// ---------------------------------------------------------------------------
// Socket

Socket::~Socket()
{
    Socket::close();
}

// May be called repeatedly: the -1 left behind makes later calls do nothing. The shutdown ends the
// connection itself, even if another descriptor still refers to it.
void Socket::close()
{
    if (m_socket == -1)
        return;
    ::shutdown(m_socket, SHUT_RDWR);
    // With lingering off, close returns at once and does not wait for unsent data.
    linger off{0, 0};
    ::setsockopt(m_socket, SOL_SOCKET, SO_LINGER, &off, sizeof off);
    ::close(m_socket);
    m_socket = -1;
}

bool Socket::isOpen()
{
    if (m_socket == -1)
        return false;
    // Readable with no bytes waiting is how a peer's close shows itself. An idle connection is not
    // readable and one with unread data has a count above 0, so both are still open; data that
    // came before the close can therefore be read first.
    return !(pollReadable(m_socket) && bytesWaiting(m_socket) == 0);
}

bool Socket::isReadable() { return isOpen(); }
bool Socket::isWriteable() { return isOpen(); }
bool Socket::isSeekable() { return false; }
void Socket::purge() {}
void Socket::flush() {}

bool Socket::canRead()
{
    return isReadable() && pollReadable(m_socket) && bytesWaiting(m_socket) > 0;
}

bool Socket::canWrite()
{
    if (!isWriteable())
        return false;
    pollfd p{m_socket, POLLOUT, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & POLLOUT);
}

// Waits until some bytes arrive and may return fewer than size. A receive limit set by
// connectWithin that runs out makes recv fail, and so ends in the exception.
int Socket::read(void* buffer, int size)
{
    if (!isReadable())
        throw Exception("Not connected to server");
    if (size <= 0)
        return 0;
    ssize_t n;
    do {
        n = ::recv(m_socket, buffer, size, 0);
    } while (n < 0 && errno == EINTR);
    // Zero bytes is the peer's end of stream. The socket is closed here, so a further read throws
    // instead of returning 0 again.
    if (n == 0) {
        close();
        return 0;
    }
    if (n < 0)
        throw Exception("Error reading from socket");
    return static_cast<int>(n);
}

// May send only part of the data; socketWriteAll repeats it for the rest. MSG_NOSIGNAL turns a
// write to a peer that has gone into an error return instead of a SIGPIPE.
int Socket::write(const void* data, int length)
{
    if (!isWriteable())
        throw Exception("Not connected to server");
    if (length <= 0)
        return 0;
    ssize_t n;
    do {
        n = ::send(m_socket, data, length, MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
    if (n < 0)
        throw Exception("Error writing to socket");
    return static_cast<int>(n);
}

void socketWriteAll(Socket* socket, const void* data, int length)
{
    const char* bytes = static_cast<const char*>(data);
    int sent = 0;
    // Each turn goes on where the last one stopped: if 4 of 10 bytes went out, the next write
    // starts at offset 4 with 6 left. A length of 0 writes nothing.
    while (sent < length) {
        int n = socket->write(bytes + sent, length - sent);
        if (n <= 0)
            throw Exception("Error writing to socket");
        sent += n;
        if (sent < length)
            wxThread::Yield();
    }
}

// ---------------------------------------------------------------------------
// TcpSocket

namespace {

sockaddr_in socketAddress(blue::InetAddress address, unsigned port)
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(address.getAddress());
    to.sin_port = htons(static_cast<uint16_t>(port));
    return to;
}

} // namespace

// Stores the new descriptor in m_socket at once, so that a caller whose connect fails releases it
// with close().
int TcpSocket::newDescriptor()
{
    if (isOpen())
        throw Exception("Cannot connect an already connected socket");
    // A descriptor whose peer has gone is released before a new one is made.
    close();
    int fd = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (fd < 0)
        throw Exception("Unable to create socket");
    m_socket = fd;
    return fd;
}

void TcpSocket::connect(blue::InetAddress address, unsigned port)
{
    const int fd = newDescriptor();
    const sockaddr_in to = socketAddress(address, port);
    // A port above 65535 fails here, because the 16-bit cast in socketAddress would wrap it: 65616
    // would become 80.
    int rc = port > 65535 ? -1 : ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    if (rc != 0 && errno == EINTR) {
        // The connect goes on in the background: wait for its outcome.
        pollfd p{fd, POLLOUT, 0};
        int err = 0;
        socklen_t len = sizeof err;
        while (::poll(&p, 1, -1) < 0 && errno == EINTR) {
        }
        // The descriptor turns writable on failure as well as on success; SO_ERROR tells which it
        // was.
        rc = (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0) ? 0 : -1;
    }
    if (rc != 0) {
        close();
        throw Exception("Unable to connect to socket");
    }
}

// Limits the connect by making the descriptor non-blocking and polling for up to timeoutMs, then
// limits each later receive and send to ioTimeoutMs. Any step that fails clears ok, so the single
// exit at the end closes the descriptor and throws.
void TcpSocket::connectWithin(blue::InetAddress address, unsigned port, int timeoutMs, int ioTimeoutMs)
{
    const int fd = newDescriptor();
    const int flags = ::fcntl(fd, F_GETFL, 0);
    bool ok = port <= 65535 && flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
    if (ok) {
        const sockaddr_in to = socketAddress(address, port);
        int rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to);
        if (rc != 0 && (errno == EINPROGRESS || errno == EINTR)) {
            pollfd p{fd, POLLOUT, 0};
            int ready;
            do {
                ready = ::poll(&p, 1, timeoutMs);
            } while (ready < 0 && errno == EINTR);
            int err = 0;
            socklen_t len = sizeof err;
            // A poll result of 0 means the time ran out, which fails like a refused connection.
            rc = ready > 0 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0 ? 0 : -1;
        }
        // Blocking mode has to come back: read and write treat a "would block" result as an error,
        // not as a reason to wait.
        ok = rc == 0 && ::fcntl(fd, F_SETFL, flags) == 0;
    }
    if (ok) {
        // 2500 ms becomes 2 s and 500000 µs. An ioTimeoutMs of 0 sets no limit at all.
        timeval limit{ioTimeoutMs / 1000, (ioTimeoutMs % 1000) * 1000};
        ok = ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit) == 0 &&
             ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit) == 0;
    }
    if (!ok) {
        close();
        throw Exception("Unable to connect to socket");
    }
}

// ---------------------------------------------------------------------------
// SslSocket

namespace {

void initTlsOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        OPENSSL_init_ssl(0, nullptr);
        // A TLS write to a peer that has gone must fail, not end the process.
        struct sigaction current{};
        // Only the default action is replaced; a handler the program has installed stays.
        if (::sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
            ::signal(SIGPIPE, SIG_IGN);
    });
}

// A certificate verdict comes first, as it says more than the general handshake error. The error
// queue is only peeked at, and the caller clears it. An empty queue gives the fixed text.
wxString tlsFailureText(SSL* ssl)
{
    long verify = SSL_get_verify_result(ssl);
    if (verify != X509_V_OK)
        return wxString::FromUTF8(X509_verify_cert_error_string(verify));
    unsigned long err = ERR_peek_last_error();
    if (err == 0)
        return "handshake failed";
    char text[256];
    ERR_error_string_n(err, text, sizeof text);
    return wxString::FromUTF8(text);
}

} // namespace

SslSocket::SslSocket(bool secureAtConnect)
    : m_secureAtConnect(secureAtConnect)
{
}

SslSocket::~SslSocket()
{
    sslDisconnect();
}

// Without m_secureAtConnect the connection stays plain until sslConnect is called on it.
void SslSocket::connect(blue::InetAddress address, unsigned port)
{
    TcpSocket::connect(address, port);
    if (!m_secureAtConnect)
        return;
    // A failed handshake also closes the TCP connection, so the caller is not left with a plain
    // one where it asked for TLS.
    try {
        sslConnect(SSLv23);
    } catch (...) {
        close();
        throw;
    }
}

// Starts TLS on the descriptor already connected, ending an earlier session first. It needs
// m_peerName set beforehand. On failure it throws with m_ssl null but leaves the descriptor open;
// connect closes it itself. The type argument has no effect.
void SslSocket::sslConnect(int /*type*/)
{
    initTlsOnce();
    sslDisconnect();
    // Old errors are dropped so that tlsFailureText reports this handshake and not an earlier
    // call.
    ERR_clear_error();

    const wxString failure = "Unable to connect to secure socket";
    if (m_socket == -1)
        throw Exception(failure);
    // Without an expected name the certificate could not be checked against
    // the host: refuse rather than accept any certificate.
    if (m_peerName.empty()) {
        logMessage("SslSocket", "No peer name set: refusing to connect");
        throw Exception(failure);
    }

    // Every method the callers may name negotiates TLS 1.2 or later.
    SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
    if (!ctx)
        throw Exception(failure);
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    // In a client this makes the handshake fail when the certificate does not verify, including
    // the name or address set below.
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
    SSL_CTX_set_default_verify_paths(ctx);
    SSL* ssl = SSL_new(ctx);
    SSL_CTX_free(ctx); // the session holds its own reference
    if (!ssl)
        throw Exception(failure);

    wxScopedCharBuffer peer = m_peerName.utf8_str();
    in_addr asIp4{};
    in6_addr asIp6{};
    bool isIp = ::inet_pton(AF_INET, peer.data(), &asIp4) == 1
             || ::inet_pton(AF_INET6, peer.data(), &asIp6) == 1;
    // An IP literal is compared with the certificate's address entries, anything else with its
    // host names. Only a host name is also sent as the server name, since that TLS extension does
    // not take IP literals.
    X509_VERIFY_PARAM* param = SSL_get0_param(ssl);
    bool named = isIp ? X509_VERIFY_PARAM_set1_ip_asc(param, peer.data()) == 1
                      : (X509_VERIFY_PARAM_set1_host(param, peer.data(), 0) == 1
                         && SSL_set_tlsext_host_name(ssl, peer.data()) == 1);
    // BIO_NOCLOSE leaves the descriptor to m_socket: freeing the session must not close it, or
    // close() would act on a number that may already be reused.
    BIO* bio = named ? BIO_new_socket(m_socket, BIO_NOCLOSE) : nullptr;
    if (!bio) {
        SSL_free(ssl);
        throw Exception(failure);
    }
    // The session now owns the BIO, so from here SSL_free releases both.
    SSL_set_bio(ssl, bio, bio);

    if (SSL_connect(ssl) <= 0) {
        logMessage("SslSocket", "TLS handshake with " + m_peerName + " failed: " + tlsFailureText(ssl));
        SSL_free(ssl);
        ERR_clear_error();
        throw Exception(failure);
    }
    // Set only after the handshake has succeeded, as read and write choose TLS by this pointer.
    m_ssl = ssl;
}

// SSL_shutdown sends the closing notice over the descriptor, so this has to run before the
// descriptor is closed; close() and the destructor keep that order.
void SslSocket::sslDisconnect()
{
    if (!m_ssl)
        return;
    SSL_shutdown(m_ssl);
    SSL_free(m_ssl);
    m_ssl = nullptr;
    ERR_clear_error();
}

void SslSocket::close()
{
    sslDisconnect();
    TcpSocket::close();
}

bool SslSocket::canRead()
{
    // Bytes the TLS layer has already decrypted no longer show on the descriptor.
    if (m_ssl && SSL_pending(m_ssl) > 0)
        return true;
    return TcpSocket::canRead();
}

int SslSocket::read(void* buffer, int size)
{
    if (!m_ssl)
        return TcpSocket::read(buffer, size);
    // Decrypted bytes still held by the session can be handed out even after the peer has gone, so
    // the connection is checked only when there are none.
    if (SSL_pending(m_ssl) == 0 && !isReadable())
        throw Exception("Not connected to server");
    if (size <= 0)
        return 0;
    int n = SSL_read(m_ssl, buffer, size);
    if (n > 0)
        return n;
    // The peer's closing notice is the normal end and gives 0. Other failures throw, among them a
    // connection cut without that notice. SSL_get_error must run before the queue is cleared,
    // because it looks at it.
    if (SSL_get_error(m_ssl, n) == SSL_ERROR_ZERO_RETURN) {
        close();
        return 0;
    }
    ERR_clear_error();
    throw Exception("Unable to read from secure socket");
}

int SslSocket::write(const void* data, int length)
{
    if (!m_ssl)
        return TcpSocket::write(data, length);
    if (!isWriteable())
        throw Exception("Not connected to server");
    if (length <= 0)
        return 0;
    int n = SSL_write(m_ssl, data, length);
    if (n <= 0) {
        ERR_clear_error();
        throw Exception("Unable to write to secure socket");
    }
    return n;
}

// ---------------------------------------------------------------------------
// SocketReader

SocketReader::SocketReader(int, Socket* socket, bool ownsSocket, bool logLines)
    : m_socket(socket)
    , m_ownsSocket(ownsSocket)
    , m_logLines(logLines)
{
}

SocketReader::~SocketReader()
{
    if (m_ownsSocket)
        delete m_socket;
}

// Collects one line without its line end, reading further blocks as needed. For "ab\r\ncd" the
// first call gives "ab" and leaves m_taken at 4; the next takes "cd" and reads on until a newline
// comes.
bool SocketReader::takeLine(std::string& bytes, read_failure_reason_e& reason, bool wait)
{
    bytes.clear();
    for (;;) {
        const size_t end = m_buffer.find('\n', m_taken);
        const size_t stop = end == std::string::npos ? m_buffer.size() : end;
        const size_t from = bytes.size();
        bytes.append(m_buffer, m_taken, stop - m_taken);
        // Drops each carriage return, not just the one before the newline. Only the piece just
        // added is searched, the earlier ones being done already.
        bytes.erase(std::remove(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end(), '\r'), bytes.end());
        m_taken = end == std::string::npos ? m_buffer.size() : end + 1;
        // A limit of 0 means none. Checking after each piece stops an endless line at most one
        // block past the limit.
        if (m_maxLineLength > 0 && bytes.size() > m_maxLineLength) {
            bytes.clear();
            reason = READ_TOO_LONG;
            return false;
        }
        if (end != std::string::npos) {
            reason = READ_OK;
            return true;
        }
        m_buffer.clear();
        m_taken = 0;
        // The unfinished piece stays in bytes but has left the buffer, so a caller that does not
        // wait has to join the pieces itself.
        if (!wait && !m_socket->canRead()) {
            reason = READ_NO_DATA;
            return false;
        }
        // A block at a time: one call for each byte would cost a system call
        // (and a TLS record look-up) per byte of a message.
        char block[16384];
        const int n = m_socket->read(block, sizeof block);
        if (n > 0)
            m_buffer.assign(block, static_cast<size_t>(n));
        // n == 0: the peer closed; the next read throws "Not connected to server".
    }
}

bool SocketReader::readLine(wxString& out, read_failure_reason_e& reason, bool wait)
{
    out.clear();
    std::string bytes;
    const bool whole = takeLine(bytes, reason, wait);
    // Converted even when no whole line came: with READ_NO_DATA out holds the part received so
    // far, with READ_TOO_LONG it is empty.
    out = bytesToText(bytes);
    if (!whole)
        return false;
    if (m_logLines)
        logMessage("SocketReader", "LINE IN : " + wxString(out).Trim(true).Trim(false));
    return true;
}

// Reads one line of a dot-terminated reply. The lone "." returns true with last set and no text,
// so callers must test last to tell it from an empty line.
bool SocketReader::readReplyLine(std::string& bytes, bool& last, read_failure_reason_e& reason)
{
    last = false;
    if (!takeLine(bytes, reason, true))
        return false;
    // The terminator is told by the line as it came: a stuffed ".." is text.
    if (bytes == ".") {
        bytes.clear();
        last = true;
        return true;
    }
    // Undoes dot-stuffing by taking off one leading dot: "..end" becomes ".end".
    if (!bytes.empty() && bytes[0] == '.')
        bytes.erase(0, 1);
    if (m_logLines && m_logReplyLines)
        logMessage("SocketReader", "LINE IN : " + bytesToText(bytes).Trim(true).Trim(false));
    return true;
}

bool SocketReader::readReplyLine(wxString& out, bool& last, read_failure_reason_e& reason)
{
    std::string bytes;
    const bool read = readReplyLine(bytes, last, reason);
    out = bytesToText(bytes);
    return read;
}

// Sends the text as UTF-8 followed by CR LF. Trimming and hiding the password affect the log only;
// the text goes out as given.
void SocketReader::writeLine(const wxString& text)
{
    if (m_logLines) {
        if (text.StartsWith("PASS "))
            logMessage("SocketReader", "LINE OUT: PASS <removed>");
        else
            logMessage("SocketReader", "LINE OUT: " + wxString(text).Trim(true).Trim(false));
    }
    wxScopedCharBuffer bytes = text.utf8_str();
    socketWriteAll(m_socket, bytes.data(), static_cast<int>(bytes.length()));
    socketWriteAll(m_socket, "\r\n", 2);
}
