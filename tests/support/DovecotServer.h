// Debian's dovecot as a real POP3 server on loopback, for the e-mail tests
// and the e-mail benchmark: started in the foreground with a configuration
// of its own in a folder the caller gives (free loopback ports for plain
// text with STLS and for TLS from the start, one user in a password file, a
// maildir the caller fills) and stopped with the object. Its certificate
// names localhost and 127.0.0.1 and is the only authority the client trusts
// while the server lives. Nothing here depends on the test framework: a
// failure to start is told by failure().
#pragma once

#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace pop3test {

inline bool dovecotInstalled()
{
    return ::access("/usr/sbin/dovecot", X_OK) == 0;
}

inline int freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(0x7f000001);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

inline bool accepting(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(0x7f000001);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

class DovecotServer
{
public:
    static constexpr const char* kUser = "hero";
    static constexpr const char* kPassword = "s3cret;pw";

    // Starts the server with its files in root (an existing, empty folder).
    explicit DovecotServer(const std::string& root) : m_root(root)
    {
        namespace fs = std::filesystem;
        ::chmod(root.c_str(), 0755);
        maildir = root + "/mail/" + kUser;
        for (const char* sub : {"/cur", "/new", "/tmp"})
            fs::create_directories(maildir + sub);
        const std::string subject = "/CN=localhost";
        const std::string command = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 1 "
                                    "-subj " + subject + " -addext 'subjectAltName=DNS:localhost,IP:127.0.0.1' "
                                    "-keyout '" + root + "/key.pem' -out '" + root + "/cert.pem' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) {
            m_failure = "openssl could not make the server's certificate";
            return;
        }
        write(root + "/passwd", std::string(kUser) + ":{PLAIN}" + kPassword + "\n");

        // A free port is only free until the server holds it: another
        // program (another test's server among them) may take it first. Then
        // dovecot stops at once ("Failed to start listeners") while the port
        // still answers, for the other program; so the server counts as
        // started only once it has said so and is still running, and a
        // fresh pair of ports is tried otherwise.
        bool started = false;
        for (int attempt = 0; attempt < 5 && !started && m_failure.empty(); ++attempt)
            started = start();
        if (!started && m_failure.empty())
            m_failure = "dovecot stopped at once on five pairs of ports: " + log();
        setenv("SSL_CERT_FILE", (root + "/cert.pem").c_str(), 1);
        setenv("SSL_CERT_DIR", (root + "/no-authorities").c_str(), 1);
    }

    ~DovecotServer()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            int status = 0;
            ::waitpid(m_pid, &status, 0);
        }
        unsetenv("SSL_CERT_FILE");
        unsetenv("SSL_CERT_DIR");
    }
    DovecotServer(const DovecotServer&) = delete;
    DovecotServer& operator=(const DovecotServer&) = delete;

    // Why the server is not there; empty when it started.
    const std::string& failure() const { return m_failure; }

    // Puts a message into the maildir (bytes as written, lines ending in
    // CR LF or LF); messages are listed in the order of their names.
    void deliver(const std::string& name, const std::string& bytes)
    {
        const std::string path = maildir + "/new/" + name;
        write(path, bytes);
        if (::chown(path.c_str(), m_mailUid, m_mailGid) != 0) {
        }
        for (const char* sub : {"", "/cur", "/new", "/tmp"})
            if (::chown((maildir + sub).c_str(), m_mailUid, m_mailGid) != 0) {
            }
    }

    // The names of the messages still in the maildir (new and cur).
    std::vector<std::string> messages() const
    {
        std::vector<std::string> names;
        for (const char* sub : {"/new", "/cur"})
            for (const auto& entry : std::filesystem::directory_iterator(maildir + sub))
                names.push_back(entry.path().filename().string().substr(0, entry.path().filename().string().find(':')));
        std::sort(names.begin(), names.end());
        return names;
    }

    // The messages still in the maildir once at most `left` remain, or after
    // 10 s. The server carries out a session's deletions at QUIT, and the
    // client does not wait long for its answer, so on a busy machine they
    // may still be under way when the client has gone.
    std::vector<std::string> messagesLeft(size_t left) const
    {
        for (int i = 0; i < 200 && messages().size() > left; ++i)
            ::usleep(50000);
        return messages();
    }

    std::string log() const
    {
        std::ifstream in(m_root + "/dovecot.log", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    int plainPort = 0;
    int tlsPort = 0;
    std::string maildir;

private:
    // One try at starting the server on a fresh pair of ports: true once it
    // listens on both; false, with failure() still empty, when it stopped
    // at once (a port was taken) and another pair may do.
    bool start()
    {
        const std::string& root = m_root;
        plainPort = freePort();
        do
            tlsPort = freePort();
        while (tlsPort == plainPort);
        // As root the mail processes run as dovecot's own user (it refuses
        // uid 0); otherwise everything runs as the caller's user.
        const bool root_ = ::geteuid() == 0;
        const passwd* mailUser = root_ ? ::getpwnam("dovecot") : ::getpwuid(::geteuid());
        const passwd* me = ::getpwuid(::geteuid());
        const std::string uid = std::to_string(mailUser ? mailUser->pw_uid : ::geteuid());
        const std::string gid = std::to_string(mailUser ? mailUser->pw_gid : ::getegid());
        m_mailUid = mailUser ? mailUser->pw_uid : ::geteuid();
        m_mailGid = mailUser ? mailUser->pw_gid : ::getegid();
        std::string conf = "base_dir = " + root + "/run\n"
                           "state_dir = " + root + "/state\n"
                           "log_path = " + root + "/dovecot.log\n"
                           "instance_name = vltest-" + std::to_string(plainPort) + "\n"
                           "protocols = pop3\n"
                           "listen = 127.0.0.1\n"
                           "ssl = yes\n"
                           "ssl_cert = <" + root + "/cert.pem\n"
                           "ssl_key = <" + root + "/key.pem\n"
                           "disable_plaintext_auth = no\n"
                           "auth_mechanisms = plain\n"
                           "first_valid_uid = 0\n"
                           "passdb {\n  driver = passwd-file\n  args = scheme=PLAIN " + root + "/passwd\n}\n"
                           "userdb {\n  driver = static\n  args = uid=" + uid + " gid=" + gid + " home=" + root +
                           "/home/%u\n}\n"
                           "mail_location = maildir:" + root + "/mail/%u\n"
                           "pop3_uidl_format = %08Xu%08Xv\n"
                           "service pop3-login {\n  chroot =\n"
                           "  inet_listener pop3 {\n    port = " + std::to_string(plainPort) + "\n  }\n"
                           "  inet_listener pop3s {\n    port = " + std::to_string(tlsPort) + "\n    ssl = yes\n  }\n}\n"
                           "service anvil {\n  chroot =\n}\n"
                           "service stats {\n  chroot =\n}\n";
        if (!root_ && me) {
            conf += "default_login_user = " + std::string(me->pw_name) + "\n";
            conf += "default_internal_user = " + std::string(me->pw_name) + "\n";
        }
        write(root + "/dovecot.conf", conf);
        const std::string confPath = root + "/dovecot.conf";
        ::unlink((root + "/dovecot.log").c_str());
        std::vector<char*> argv = {const_cast<char*>("/usr/sbin/dovecot"), const_cast<char*>("-F"),
                                   const_cast<char*>("-c"), const_cast<char*>(confPath.c_str()), nullptr};
        if (::posix_spawn(&m_pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
            m_failure = "dovecot could not be started";
            m_pid = -1;
            return false;
        }
        for (int i = 0; i < 200; ++i) {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                return false;
            }
            if (log().find(" starting up ") != std::string::npos && accepting(plainPort) && accepting(tlsPort))
                return true;
            ::usleep(50000);
        }
        m_failure = "dovecot did not start: " + log();
        return false;
    }

    static void write(const std::string& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }

    std::string m_root;
    std::string m_failure;
    pid_t m_pid = -1;
    uid_t m_mailUid = 0;
    gid_t m_mailGid = 0;
};

} // namespace pop3test
