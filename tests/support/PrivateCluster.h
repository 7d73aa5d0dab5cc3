// A PostgreSQL cluster of a test's own, made with initdb in a test folder and
// reached through a socket there: a fresh server, with the locale and the
// authentication the test asks for. Stopped (and its folder removed) at the
// end. Needs the server programs of the test command (VL_PG_BINDIR).
#pragma once

#include "TestSupport.h"

#include <wx/string.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vltest {

class PrivateCluster
{
public:
    struct Options
    {
        // The cluster's locale (initdb --locale).
        std::string locale = "C";
        // Empty: every local connection is trusted. Otherwise the superuser
        // "postgres" has this password and every connection must give it
        // (scram-sha-256). Letters, digits and dashes only: it goes into
        // connection strings as it is.
        std::string password;
    };

    PrivateCluster() : PrivateCluster(Options()) {}
    explicit PrivateCluster(const Options& options) : m_password(options.password)
    {
        const char* bin = getenv("VL_PG_BINDIR");
        if (!bin || !*bin) {
            m_why = "no server programs (VL_PG_BINDIR is not set): run scripts/test";
            return;
        }
        m_bin = bin;
        // Under /tmp whatever TMPDIR says: a test's own temporary folder is
        // closed to the server's user.
        char root[] = "/tmp/vltest-cluster-XXXXXX";
        if (!mkdtemp(root) || chmod(root, 0711) != 0) {
            m_why = "cannot make a folder for the cluster";
            return;
        }
        m_root = root;
        m_data = m_root + "/data";
        m_socket = m_root + "/sock";
        mkdir(m_data.c_str(), 0700);
        mkdir(m_socket.c_str(), 0755);
        std::string auth = "-A trust";
        if (!m_password.empty()) {
            const std::string pwfile = m_root + "/pw";
            writeFile(pwfile, m_password + "\n");
            auth = "-A scram-sha-256 --pwfile=" + pwfile;
            m_owned.push_back(pwfile);
        }
        m_owned.push_back(m_data);
        m_owned.push_back(m_socket);
        if (geteuid() == 0) {
            // The server refuses to run as root: its programs run as postgres.
            const passwd* pw = getpwnam("postgres");
            if (!pw) {
                m_why = "no postgres system user to run the server as";
                return;
            }
            for (const std::string& path : m_owned)
                if (chown(path.c_str(), pw->pw_uid, pw->pw_gid) != 0) {
                    m_why = "cannot hand " + path + " to the postgres system user";
                    return;
                }
            m_asServer = "runuser -u postgres -- ";
        }
        if (run(m_bin + "/initdb -D " + m_data + " -U postgres --locale=" + options.locale + " -E UTF8 " + auth) !=
            0) {
            m_why = "initdb could not make the cluster";
            return;
        }
        m_port = 20000 + static_cast<int>(std::random_device()() % 20000);
        writeFile(m_data + "/postgresql.auto.conf", "listen_addresses = ''\nunix_socket_directories = '" + m_socket +
                                                        "'\nport = " + std::to_string(m_port) + "\nfsync = off\n");
        // The log inside the data folder, where the server's user may write.
        const std::string log = m_data + "/startup.log";
        if (run(m_bin + "/pg_ctl -D " + m_data + " -l " + log + " -w -t 60 start") != 0) {
            m_why = "the cluster did not start: " + readFile(log);
            return;
        }
        m_started = true;
    }
    ~PrivateCluster()
    {
        if (m_started)
            run(m_bin + "/pg_ctl -D " + m_data + " -m immediate -w -t 30 stop");
        if (!m_root.empty())
            removeTree(m_root);
    }
    PrivateCluster(const PrivateCluster&) = delete;
    PrivateCluster& operator=(const PrivateCluster&) = delete;

    bool ready() const { return m_started; }
    const std::string& why() const { return m_why; }
    wxString socket() const { return wxString::FromUTF8(m_socket); }
    int port() const { return m_port; }
    wxString user() const { return "postgres"; }
    wxString password() const { return wxString::FromUTF8(m_password); }
    // What the server has written to its log so far.
    std::string serverLog() const { return readFile(m_data + "/startup.log"); }
    // A libpq connection string for a database of the cluster, as its
    // superuser (with the password when there is one).
    std::string conninfo(const std::string& database) const
    {
        std::string out = "host=" + m_socket + " port=" + std::to_string(m_port) + " user=postgres dbname=" + database;
        if (!m_password.empty())
            out += " password=" + m_password;
        return out;
    }

private:
    int run(const std::string& command) const { return std::system((m_asServer + command + " >/dev/null 2>&1").c_str()); }

    std::string m_root, m_bin, m_data, m_socket, m_asServer, m_why, m_password;
    std::vector<std::string> m_owned;
    int m_port = 0;
    bool m_started = false;
};

} // namespace vltest
