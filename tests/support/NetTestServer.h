#pragma once

// Real HTTP and HTTPS servers on loopback for the network tests, and the test
// certificate authority they are signed by. Each accepted connection runs a
// handler of the test on a thread of its own.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

typedef struct ssl_st SSL;
typedef struct ssl_ctx_st SSL_CTX;

namespace nettest {

enum class Tls
{
    None,
    Trusted,   // "localhost" and 127.0.0.1, signed by the test authority
    WrongHost, // "other.test" only, signed by the test authority
    Untrusted  // "localhost", signed by an authority the client does not know
};

// Makes the test authority the only one the client trusts (SSL_CERT_FILE),
// once per process.
void trustTestAuthority();

class Server;

// The server's side of one accepted connection.
class Connection
{
public:
    // The request head up to the empty line, plus a body of its
    // Content-Length; "" when the client closed first. Recorded by the server.
    std::string readRequest();
    // Everything the client sends until it closes.
    std::string readUntilClosed();
    void send(const std::string& bytes);
    // Sends in pieces of the given size with a pause between them.
    void sendInPieces(const std::string& bytes, size_t piece, int pauseMs);
    // Ends the connection with a reset instead of an orderly close.
    void reset();
    // Waits until the server stops or ms have passed.
    void waitForStop(int ms);
    // Upgrades a connection that has talked in the clear to TLS.
    void startTls();

private:
    friend class Server;
    Connection(Server& server, int fd);
    ~Connection();
    bool readSome(std::string& into);
    void closeFd();

    Server& m_server;
    int m_fd;
    SSL* m_ssl = nullptr;
};

class Server
{
public:
    using Handler = std::function<void(Connection&)>;

    explicit Server(Handler handler, Tls tls = Tls::None);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    int port() const { return m_port; }
    // "http://127.0.0.1:<port>" or "https://localhost:<port>"
    std::string address() const;
    std::vector<std::string> requests() const;
    int connectionCount() const { return m_connections; }

    // The certificate that Connection::startTls presents on a server that
    // began in the clear (the trusted one unless set).
    void useIdentityForStartTls(Tls tls);

    // A handler that reads the request and sends the reply, then closes.
    static Handler reply(const std::string& bytes);

private:
    friend class Connection;
    void acceptLoop();
    void record(const std::string& request);

    Handler m_handler;
    Tls m_tls;
    SSL_CTX* m_ctx = nullptr;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::thread m_acceptThread;
    std::vector<std::thread> m_threads;
    mutable std::mutex m_mutex;
    std::condition_variable m_stopped;
    std::vector<std::string> m_requests;
};

} // namespace nettest
