#include "NetTestServer.h"

#include "TestSupport.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace nettest {

namespace {

// The tests look up one name that does not exist; where no name server
// answers, the resolver gives up after a second instead of its default 10 s.
const bool resolverLimited = [] {
    // The last argument 0 keeps a value that the environment already has.
    setenv("RES_OPTIONS", "timeout:1 attempts:1", 0);
    return true;
}();

struct Identity
{
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
};

void addExtension(X509* cert, X509* issuer, int nid, const char* value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext)
        throw std::runtime_error("bad certificate extension");
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// A certificate for a fresh key, signed by the issuer (self-signed without one).
Identity makeIdentity(const char* commonName, const Identity* issuer, const char* altNames)
{
    static long serial = 1;
    Identity id;
    id.key = EVP_EC_gen("P-256");
    X509* x = X509_new();
    // The stored value 2 means X.509 version 3, which extensions require.
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), serial++);
    X509_gmtime_adj(X509_getm_notBefore(x), -3600);
    X509_gmtime_adj(X509_getm_notAfter(x), 24 * 3600);
    X509_set_pubkey(x, id.key);
    X509_NAME* name = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    X509* signer = issuer ? issuer->cert : x;
    X509_set_issuer_name(x, X509_get_subject_name(signer));
    // The "hash" value is computed from the certificate's public key, so the key has to be set
    // before this.
    addExtension(x, signer, NID_subject_key_identifier, "hash");
    // Alternative names mark a server certificate; without them the result is an authority that
    // may sign others.
    if (altNames) {
        addExtension(x, signer, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(x, signer, NID_key_usage, "critical,digitalSignature");
        addExtension(x, signer, NID_ext_key_usage, "serverAuth");
        addExtension(x, signer, NID_subject_alt_name, altNames);
    } else {
        addExtension(x, signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(x, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    }
    // Signing comes last because the signature covers every field and extension set above.
    X509_sign(x, issuer ? issuer->key : id.key, EVP_sha256());
    id.cert = x;
    return id;
}

struct Pki
{
    // Members are initialised in declaration order, so both authorities must stay above the
    // identities they sign.
    Identity authority = makeIdentity("Vantrel Test Authority", nullptr, nullptr);
    Identity otherAuthority = makeIdentity("Unknown Authority", nullptr, nullptr);
    Identity trusted = makeIdentity("localhost", &authority, "DNS:localhost,IP:127.0.0.1");
    Identity wrongHost = makeIdentity("other.test", &authority, "DNS:other.test");
    Identity untrusted = makeIdentity("localhost", &otherAuthority, "DNS:localhost,IP:127.0.0.1");
    std::string authorityFile;

    Pki()
    {
        // Only this authority is written out; otherAuthority stays out of the file, which is what
        // makes the untrusted identity fail verification.
        authorityFile = vltest::homeDir() + "/test-authority.pem";
        FILE* f = fopen(authorityFile.c_str(), "w");
        if (!f)
            throw std::runtime_error("cannot write the test authority");
        PEM_write_X509(f, authority.cert);
        fclose(f);
    }
};

Pki& pki()
{
    static Pki instance;
    return instance;
}

// The caller owns the returned context. Tls::None would fall through to the untrusted identity, so
// the constructor asks for a context only for the other values.
SSL_CTX* serverContext(Tls tls)
{
    const Identity* id = tls == Tls::Trusted   ? &pki().trusted
                       : tls == Tls::WrongHost ? &pki().wrongHost
                                                : &pki().untrusted;
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate(ctx, id->cert);
    SSL_CTX_use_PrivateKey(ctx, id->key);
    return ctx;
}

} // namespace

void trustTestAuthority()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Unlike the resolver setting, these replace whatever the environment holds, so the
        // system's own authorities do not count.
        setenv("SSL_CERT_FILE", pki().authorityFile.c_str(), 1);
        setenv("SSL_CERT_DIR", (vltest::homeDir() + "/no-authorities").c_str(), 1);
    });
}

// ---------------------------------------------------------------------------

Connection::Connection(Server& server, int fd)
    : m_server(server)
    , m_fd(fd)
{
}

Connection::~Connection()
{
    if (m_ssl) {
        SSL_shutdown(m_ssl);
        SSL_free(m_ssl);
    }
    closeFd();
}

void Connection::closeFd()
{
    if (m_fd < 0)
        return;
    ::close(m_fd);
    // Marks the socket as closed, so that the destructor after reset() does not close a descriptor
    // number that may have been reused.
    m_fd = -1;
}

void Connection::startTls()
{
    SSL_CTX* ctx;
    {
        std::lock_guard<std::mutex> lock(m_server.m_mutex);
        // A server begun in the clear has no context until the first upgrade, unless
        // useIdentityForStartTls set one.
        if (!m_server.m_ctx)
            m_server.m_ctx = serverContext(Tls::Trusted);
        ctx = m_server.m_ctx;
    }
    m_ssl = SSL_new(ctx);
    SSL_set_fd(m_ssl, m_fd);
    if (SSL_accept(m_ssl) <= 0) {
        ERR_clear_error();
        // Freed and nulled so that the destructor attempts no TLS shutdown on a failed handshake.
        // The exception ends the connection's thread function before or within the handler.
        SSL_free(m_ssl);
        m_ssl = nullptr;
        throw std::runtime_error("handshake refused");
    }
}

// Appends at least one byte and returns true, or returns false on close, error or server stop.
bool Connection::readSome(std::string& into)
{
    char buf[4096];
    for (;;) {
        if (m_fd < 0)
            return false;
        // Bytes already decrypted inside the SSL object are invisible to poll. After a 10000-byte
        // record, the first read takes 4096 and leaves 5904 pending, and polling could then wait
        // for data that is already here.
        if (!(m_ssl && SSL_pending(m_ssl) > 0)) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 50) == 0) {
                // The flag is looked at only when nothing arrived for 50 ms, so data already
                // received is still read after a stop.
                if (m_server.m_stop)
                    return false;
                continue;
            }
        }
        int n = m_ssl ? SSL_read(m_ssl, buf, sizeof buf) : static_cast<int>(::recv(m_fd, buf, sizeof buf, 0));
        if (n <= 0)
            return false;
        into.append(buf, n);
        return true;
    }
}

std::string Connection::readRequest()
{
    std::string data;
    size_t end;
    while ((end = data.find("\r\n\r\n")) == std::string::npos) {
        if (!readSome(data))
            return "";
    }
    size_t length = 0;
    // The keys begin with a line break, so they match only at the start of a header line, and the
    // body is not searched. For "POST / HTTP/1.1" with "Content-Length: 5", end is 34 and the loop
    // below reads until 34 + 4 + 5 = 43 bytes.
    std::string head = data.substr(0, end + 4);
    for (const char* key : {"\r\nContent-Length: ", "\r\ncontent-length: "}) {
        size_t at = head.find(key);
        if (at != std::string::npos)
            length = std::strtoul(head.c_str() + at + std::string(key).size(), nullptr, 10);
    }
    while (data.size() < end + 4 + length) {
        if (!readSome(data))
            break;
    }
    // A body cut short is still recorded and returned; an incomplete head is not.
    m_server.record(data);
    return data;
}

std::string Connection::readUntilClosed()
{
    std::string data;
    while (readSome(data)) {
    }
    return data;
}

void Connection::send(const std::string& bytes)
{
    size_t sent = 0;
    while (sent < bytes.size() && m_fd >= 0) {
        int n = m_ssl ? SSL_write(m_ssl, bytes.data() + sent, static_cast<int>(bytes.size() - sent))
                      : static_cast<int>(::send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL));
        if (n <= 0)
            return;
        sent += n;
    }
}

void Connection::sendInPieces(const std::string& bytes, size_t piece, int pauseMs)
{
    // Without delay the pieces would merge into one segment.
    int one = 1;
    ::setsockopt(m_fd, IPPROTO_TCP, 1 /* TCP_NODELAY */, &one, sizeof one);
    // The piece size must be above zero for the position to advance. Ten bytes in pieces of 4 go
    // out as 4, 4 and 2.
    for (size_t at = 0; at < bytes.size() && !m_server.m_stop; at += piece) {
        send(bytes.substr(at, piece));
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    }
}

void Connection::reset()
{
    // Lingering for zero seconds makes close send a reset. The SSL object is freed without a
    // shutdown, so no closing alert precedes it.
    linger hard{1, 0};
    ::setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    if (m_ssl) {
        SSL_free(m_ssl);
        m_ssl = nullptr;
    }
    closeFd();
}

void Connection::waitForStop(int ms)
{
    std::unique_lock<std::mutex> lock(m_server.m_mutex);
    m_server.m_stopped.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_server.m_stop.load(); });
}

// ---------------------------------------------------------------------------

Server::Server(Handler handler, Tls tls)
    : m_handler(std::move(handler))
    , m_tls(tls)
{
    if (tls != Tls::None)
        m_ctx = serverContext(tls);
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in at{};
    // The port stays zero, so the system picks a free one, which getsockname then reports.
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof at;
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || ::listen(m_listen, 16) != 0
        || ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&at), &len) != 0)
        throw std::runtime_error("cannot listen on loopback");
    m_port = ntohs(at.sin_port);
    m_acceptThread = std::thread([this] { acceptLoop(); });
}

Server::~Server()
{
    {
        // Setting the flag under the mutex keeps waitForStop from missing the notification between
        // its check and its wait.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_stopped.notify_all();
    // The accept thread is joined first, since it is the one that adds to m_threads.
    m_acceptThread.join();
    for (std::thread& t : m_threads)
        t.join();
    ::close(m_listen);
    if (m_ctx)
        SSL_CTX_free(m_ctx);
}

void Server::useIdentityForStartTls(Tls tls)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_ctx)
        SSL_CTX_free(m_ctx);
    // Existing SSL objects hold their own reference to the old context, so only later handshakes
    // present the new identity.
    m_ctx = serverContext(tls);
}

std::string Server::address() const
{
    return (m_tls == Tls::None ? "http://127.0.0.1:" : "https://localhost:") + std::to_string(m_port);
}

std::vector<std::string> Server::requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

void Server::record(const std::string& request)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_requests.push_back(request);
}

void Server::acceptLoop()
{
    for (;;) {
        // Once stopped, connections already made by a client are still
        // served, so that what the client sent is not lost.
        bool stopping = m_stop;
        pollfd p{m_listen, POLLIN, 0};
        // When stopping, a zero timeout drains the waiting connections and returns once none is
        // left.
        if (::poll(&p, 1, stopping ? 0 : 50) <= 0) {
            if (stopping)
                return;
            continue;
        }
        int fd = ::accept(m_listen, nullptr, nullptr);
        if (fd < 0)
            continue;
        ++m_connections;
        timeval limit{10, 0};
        // Bounds a handshake or a send that a vanished client never finishes.
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_threads.emplace_back([this, fd] {
            Connection c(*this, fd);
            try {
                if (m_tls != Tls::None)
                    c.startTls();
                m_handler(c);
            } catch (const std::exception&) {
                // A refused handshake: the client's side is what the test checks.
            }
        });
    }
}

Server::Handler Server::reply(const std::string& bytes)
{
    // The bytes are captured by copy because the handler runs later, on connection threads.
    // Reading the request first avoids closing with unread data, which could reset the connection.
    return [bytes](Connection& c) {
        c.readRequest();
        c.send(bytes);
    };
}

} // namespace nettest
