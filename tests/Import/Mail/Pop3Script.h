// A scripted POP3 server on loopback for replies a real server never gives:
// each accepted connection runs the test's handler on a thread of its own,
// which reads the client's lines and answers as the test says.
#pragma once

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pop3test {

class Server;

class Peer
{
public:
    Peer(int fd, Server& server) : m_fd(fd), m_server(server) {}
    void send(const std::string& bytes)
    {
        size_t sent = 0;
        while (m_fd >= 0 && sent < bytes.size()) {
            const ssize_t n = ::send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return;
            sent += static_cast<size_t>(n);
        }
    }
    void line(const std::string& text) { send(text + "\r\n"); }
    // The next line without CR LF; "" when the client closed or five seconds
    // passed. Each line is recorded by the server.
    std::string readLine();
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    // Waits until the client closes (or five seconds pass).
    void waitForClose()
    {
        for (int i = 0; i < 500 && m_fd >= 0; ++i) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 10) > 0) {
                char c;
                if (::recv(m_fd, &c, 1, 0) <= 0)
                    return;
            }
        }
    }

private:
    int m_fd;
    Server& m_server;
    std::string m_pending;
};

class Server
{
public:
    using Handler = std::function<void(Peer&)>;
    explicit Server(Handler handler) : m_handler(std::move(handler))
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(0x7f000001);
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listen, 4);
        socklen_t length = sizeof address;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] {
            while (!m_stop) {
                pollfd p{m_listen, POLLIN, 0};
                if (::poll(&p, 1, 50) <= 0)
                    continue;
                const int fd = ::accept(m_listen, nullptr, nullptr);
                if (fd < 0)
                    continue;
                m_handlers.emplace_back([this, fd] {
                    Peer peer(fd, *this);
                    m_handler(peer);
                    peer.close();
                });
            }
        });
    }
    ~Server()
    {
        m_stop = true;
        m_thread.join();
        for (std::thread& t : m_handlers)
            t.join();
        ::close(m_listen);
    }
    int port() const { return m_port; }
    bool stopping() const { return m_stop; }
    // Every line the clients sent, in order.
    std::vector<std::string> received()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_received;
    }
    void record(const std::string& line)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_received.push_back(line);
    }

private:
    Handler m_handler;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::vector<std::thread> m_handlers;
    std::mutex m_mutex;
    std::vector<std::string> m_received;
};

inline std::string Peer::readLine()
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        const size_t at = m_pending.find("\r\n");
        if (at != std::string::npos) {
            std::string line = m_pending.substr(0, at);
            m_pending.erase(0, at + 2);
            m_server.record(line);
            return line;
        }
        if (m_fd < 0 || std::chrono::steady_clock::now() > end || m_server.stopping())
            return "";
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            return "";
        m_pending.append(buffer, static_cast<size_t>(n));
    }
}

// A small POP3 dialogue driven by a table: the greeting, the CAPA lines
// (none: CAPA is refused), the answers to STLS and APOP, the account, the
// listing and the messages. Commands it does not know get "-ERR".
struct Mailbox
{
    std::string greeting = "+OK ready";
    std::vector<std::string> capabilities;
    bool acceptApop = false;
    std::string password = "secret";
    std::string listReply = "+OK";
    std::vector<std::string> listLines;
    std::vector<std::string> messages; // by index; each ends in CR LF
    bool refuseDele = false;
    // Called before a command is answered; true when it answered itself.
    std::function<bool(Peer&, const std::string&)> override;

    void operator()(Peer& peer) const
    {
        peer.line(greeting);
        bool user = false;
        for (;;) {
            const std::string command = peer.readLine();
            if (command.empty())
                return;
            if (override && override(peer, command))
                continue;
            const std::string verb = command.substr(0, command.find(' '));
            const int number = command.find(' ') == std::string::npos ? 0 : std::atoi(command.c_str() + verb.size() + 1);
            if (verb == "CAPA") {
                if (capabilities.empty()) {
                    peer.line("-ERR no capabilities");
                    continue;
                }
                peer.line("+OK");
                for (const std::string& c : capabilities)
                    peer.line(c);
                peer.line(".");
            } else if (verb == "STLS") {
                peer.line("-ERR not now");
            } else if (verb == "APOP") {
                peer.line(acceptApop ? "+OK welcome" : "-ERR bad digest");
            } else if (verb == "USER") {
                user = true;
                peer.line("+OK");
            } else if (verb == "PASS") {
                peer.line(user && command == "PASS " + password ? "+OK Logged in." : "-ERR [AUTH] failed");
            } else if (verb == "LIST") {
                peer.line(listReply);
                for (const std::string& l : listLines)
                    peer.line(l);
                peer.line(".");
            } else if ((verb == "RETR" || verb == "TOP") && number >= 1 && number <= static_cast<int>(messages.size())) {
                peer.line("+OK");
                std::string text = messages[number - 1];
                if (verb == "TOP")
                    text = text.substr(0, text.find("\r\n\r\n") + 4);
                peer.send(text);
                peer.line(".");
            } else if (verb == "DELE") {
                peer.line(refuseDele ? "-ERR no" : "+OK deleted");
            } else if (verb == "QUIT") {
                peer.line("+OK bye");
                return;
            } else {
                peer.line("-ERR unknown");
            }
        }
    }
};

} // namespace pop3test
