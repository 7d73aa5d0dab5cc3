// A server the user already has, as an ordinary installation makes it: a
// cluster with a UTF-8 locale, and a role that may create databases but is no
// superuser. Creating a database there is refused by the server (the SQL_ASCII
// encoding the databases keep needs the C locale or a superuser): the
// refusal tells the user what to ask the server's administrator for.
#include "FreshSettings.h"
#include "PgSupport.h"

#include "Database/DatabaseAdmin.h"
#include "Database/PostgresConnection.h"

#include <cstdlib>
#include <random>
#include <string>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A cluster of its own with a UTF-8 locale, reached through a socket in a
// test folder; stopped and removed at the end.
class Utf8Cluster
{
public:
    Utf8Cluster()
    {
        const char* bin = getenv("VL_PG_BINDIR");
        if (!bin || !*bin) {
            m_why = "no server programs (VL_PG_BINDIR is not set): run scripts/test";
            return;
        }
        m_bin = bin;
        m_data = m_dir.file("data");
        m_socket = m_dir.file("sock");
        mkdir(m_data.c_str(), 0700);
        mkdir(m_socket.c_str(), 0755);
        if (geteuid() == 0) {
            // The server refuses to run as root: its programs run as postgres.
            const passwd* pw = getpwnam("postgres");
            if (!pw || chown(m_data.c_str(), pw->pw_uid, pw->pw_gid) != 0 ||
                chown(m_socket.c_str(), pw->pw_uid, pw->pw_gid) != 0) {
                m_why = "no postgres system user to run the server as";
                return;
            }
            m_asServer = "runuser -u postgres -- ";
        }
        if (run(m_bin + "/initdb -D " + m_data + " -U postgres --locale=C.UTF-8 -E UTF8 -A trust") != 0) {
            m_why = "initdb could not make a UTF-8 cluster";
            return;
        }
        m_port = 20000 + static_cast<int>(std::random_device()() % 20000);
        vltest::writeFile(m_data + "/postgresql.auto.conf", "listen_addresses = ''\nunix_socket_directories = '" +
                                                             m_socket + "'\nport = " + std::to_string(m_port) +
                                                             "\nfsync = off\n");
        // The log inside the data folder, where the server's user may write.
        const std::string log = m_data + "/startup.log";
        if (run(m_bin + "/pg_ctl -D " + m_data + " -l " + log + " -w -t 60 start") != 0) {
            m_why = "the UTF-8 cluster did not start: " + vltest::readFile(log);
            return;
        }
        m_started = true;
    }
    ~Utf8Cluster()
    {
        if (m_started)
            run(m_bin + "/pg_ctl -D " + m_data + " -m immediate -w -t 30 stop");
    }

    bool ready() const { return m_started; }
    const std::string& why() const { return m_why; }
    wxString socket() const { return wxString::FromUTF8(m_socket); }
    int port() const { return m_port; }

private:
    int run(const std::string& command) const
    {
        return std::system((m_asServer + command + " >/dev/null 2>&1").c_str());
    }

    vltest::ServerReachableDir m_dir;
    std::string m_bin, m_data, m_socket, m_asServer, m_why;
    int m_port = 0;
    bool m_started = false;
};

class Utf8Server : public FreshSettings
{
};

} // namespace

TEST_F(Utf8Server, ARoleWithoutSuperuserRightsIsToldWhatToAskTheAdministratorFor)
{
    VLTEST_REQUIRE_PG();
    Utf8Cluster cluster;
    ASSERT_TRUE(cluster.ready()) << cluster.why();
    wxString error;
    {
        PostgresConnection admin;
        ASSERT_TRUE(admin.connect("postgres", cluster.socket(), cluster.port(), "postgres", "", error)) << error;
        ASSERT_FALSE(admin.execute("CREATE ROLE creator LOGIN CREATEDB NOSUPERUSER;", error).isNull()) << error;
    }

    // The database dialog's form, as the user fills it in.
    DatabaseAdmin::PostgresForm form;
    form.name = "Made";
    form.database = "vl_made";
    form.server = cluster.socket();
    form.port = wxString::Format("%d", cluster.port());
    form.user = "creator";
    const DatabaseAdmin::FormResult result = DatabaseAdmin::applyPostgresForm(DatabaseAdmin::FormAction::Create, form);
    EXPECT_FALSE(result.written);
    EXPECT_EQ(result.message.caption, "PostgreSQL Database Error");
    error = result.message.text;
    for (const char* said :
         {"Unable to create PostgreSQL database: vl_made",
          "did not let the role \"creator\" create the database \"vl_made\"", "Ask the server's administrator",
          "CREATE DATABASE \"vl_made\" WITH TEMPLATE template0 ENCODING 'SQL_ASCII' LC_COLLATE 'C' LC_CTYPE 'C' "
          "OWNER \"creator\";",
          "a role that is a superuser of this server", "The server said: "})
        EXPECT_NE(error.Find(wxString::FromUTF8(said)), wxNOT_FOUND) << said << "\n" << error;

    // The statement the message gives makes a database the program then
    // takes as an existing one, for that role.
    {
        PostgresConnection admin;
        ASSERT_TRUE(admin.connect("postgres", cluster.socket(), cluster.port(), "postgres", "", error)) << error;
        ASSERT_FALSE(admin.execute("CREATE DATABASE \"vl_made\" WITH TEMPLATE template0 ENCODING 'SQL_ASCII' "
                                   "LC_COLLATE 'C' LC_CTYPE 'C' OWNER \"creator\";",
                                   error)
                         .isNull())
            << error;
    }
    PostgresConnection made;
    ASSERT_TRUE(made.connect("vl_made", cluster.socket(), cluster.port(), "creator", "", error)) << error;
    EXPECT_FALSE(made.execute("CREATE TABLE t (x text)", error).isNull()) << error;
    SmartPointer<ResultSet> rs = made.execute(
        "SELECT pg_encoding_to_char(encoding) || ' ' || datcollate FROM pg_database WHERE datname = current_database()",
        error);
    ASSERT_FALSE(rs.isNull()) << error;
    ASSERT_TRUE(rs->next());
    EXPECT_EQ(rs->getString(0), "SQL_ASCII C");
}
