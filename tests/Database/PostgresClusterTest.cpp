// The program's own PostgreSQL cluster: made once, reused untouched, reached
// only through its private socket, and refused clearly when the folder or
// the server programs are not right.
#include "FreshSettings.h"
#include "TestSupport.h"

#include "Database/DatabaseOptions.h"
#include "Database/PostgresCluster.h"
#include "Database/PostgresConnection.h"
#include "Foundation/Options.h"

#include <libpq-fe.h>

#include <sys/stat.h>

namespace {

class PostgresClusterTest : public FreshSettings
{
protected:
    // GoogleTest runs this after a failed ASSERT too, so no server started by a test outlives it.
    // The programs root is static and would otherwise carry over into the next test.
    void TearDown() override
    {
        PostgresCluster::stopStarted();
        PostgresCluster::setProgramsRootForTests(wxEmptyString);
    }
};

// Opens a new connection for each call as the cluster's own role with an empty password, and
// reports only whether that worked. libpq takes a host that begins with a slash as a socket
// folder.
bool connects(const wxString& database, const PostgresCluster& cluster)
{
    PostgresConnection connection;
    wxString error;
    return connection.connect(database, cluster.socketFolder(), cluster.port(), cluster.role(), "", error);
}

// Joins inode and modification time: a replaced file normally changes the first, a rewritten one
// the second. The nanoseconds are not padded, so stamps can be compared for equality but not for
// order.
std::string fileStamp(const std::string& path)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return "missing";
    return std::to_string(st.st_ino) + ":" + std::to_string(st.st_mtim.tv_sec) + "." +
           std::to_string(st.st_mtim.tv_nsec);
}

} // namespace

// A folder deep enough that "<folder>/run/.s.PGSQL.<port>" would pass the
// 107 bytes a socket path may hold: the socket goes to a short private folder.
TEST_F(PostgresClusterTest, NewClusterServesTheProgramOnlyThroughItsSocketAndIsReusedUntouched)
{
    vltest::ServerReachableDir dir;
    std::string deep = dir.path();
    // Each pass adds 26 characters, so a start of 30 ends at 134 after four passes. mkdir makes
    // one level only, hence the call inside the loop.
    while (deep.size() < 110) {
        deep += "/a-rather-long-folder-name";
        mkdir(deep.c_str(), 0755);
    }
    const wxString folder = wxString::FromUTF8(deep + "/cluster");

    PostgresCluster cluster(folder);
    wxString error;
    ASSERT_TRUE(cluster.setUp(error)) << error;
    EXPECT_TRUE(cluster.exists());
    EXPECT_TRUE(cluster.socketFolder().StartsWith("/tmp/vantrel-")) << cluster.socketFolder();
    // The 15 covers "/.s.PGSQL." with its 10 characters and a port of up to 5 digits.
    EXPECT_LE(cluster.socketFolder().length() + 15, 107u);
    // setUp prepares the cluster but does not start it.
    EXPECT_FALSE(cluster.isRunning());

    // startService is given no cluster; it finds this one through the stored defaults, so they
    // must be set before the probe below.
    cluster.storeAsDefault();
    EXPECT_EQ(DatabaseOptions::defaultPostgresServer(), cluster.socketFolder());
    EXPECT_EQ(DatabaseOptions::defaultPostgresPort(), cluster.port());
    EXPECT_EQ(DatabaseOptions::defaultPostgresUser(), cluster.role());
    EXPECT_EQ(DatabaseOptions::defaultPostgresPassword(), "");
    ASSERT_TRUE(PostgresCluster::isDefaultServer());

    // The server probe starts the stopped cluster once.
    bool started = false;
    ASSERT_TRUE(PostgresConnection::startService(error, &started)) << error;
    EXPECT_TRUE(started);
    EXPECT_TRUE(cluster.isRunning());
    // Reset, so that the next check sees what the second call reports and not the first call's
    // true. Unlike a server that is not the program's own, a running cluster here gives a true
    // return.
    started = false;
    EXPECT_TRUE(PostgresConnection::startService(error, &started));
    EXPECT_FALSE(started) << "a running server is not started again";

    // The login role is the user's own, with no password.
    ASSERT_TRUE(PostgresConnection::createDatabase("VL3 DB", cluster.socketFolder(), cluster.port(), cluster.role(),
                                                   "", error))
        << error;
    EXPECT_TRUE(connects("VL3 DB", cluster));
    // Another role (a restore's load role) logs in by its password alone.
    {
        PostgresConnection admin;
        ASSERT_TRUE(admin.connect("postgres", cluster.socketFolder(), cluster.port(), cluster.role(), "", error))
            << error;
        // The statement carries a SCRAM secret derived from the password, not the password itself;
        // PostgreSQL recognises that form and stores it as it is.
        const wxString secret = admin.scramSecret("the-password", "vl_load_0123456789abcdef", error);
        ASSERT_FALSE(secret.empty()) << error;
        ASSERT_FALSE(admin.execute("CREATE ROLE vl_load_0123456789abcdef LOGIN PASSWORD " +
                                       PostgresConnection::quoteLiteral(secret) + ";",
                                   error)
                         .isNull())
            << error;
        // The same role is tried with the right, an empty and a wrong password, and only the first
        // may connect. Reaching the socket is thus enough for the cluster's own role but not for
        // this one.
        for (const char* password : {"the-password", "", "another"}) {
            PostgresConnection loader;
            EXPECT_EQ(std::string(password) == "the-password",
                      loader.connect("postgres", cluster.socketFolder(), cluster.port(), "vl_load_0123456789abcdef",
                                     password, error))
                << password << ": " << error;
        }
        ASSERT_FALSE(admin.execute("DROP ROLE vl_load_0123456789abcdef;", error).isNull()) << error;
    }
    // Nothing listens on TCP.
    std::string tcp = "hostaddr=127.0.0.1 connect_timeout=3 dbname=postgres port=" + std::to_string(cluster.port());
    // hostaddr forces TCP where a socket folder would otherwise be used. PQconnectdb returns an
    // object for a failed attempt too, so PQfinish is due either way.
    PGconn* overTcp = PQconnectdb(tcp.c_str());
    EXPECT_NE(PQstatus(overTcp), CONNECTION_OK);
    PQfinish(overTcp);

    ASSERT_TRUE(cluster.stop(error)) << error;
    EXPECT_FALSE(cluster.isRunning());
    EXPECT_FALSE(connects("postgres", cluster));

    // Set up again: the same cluster, same socket and port, its database kept.
    const std::string version = fileStamp(deep + "/cluster/PG_VERSION");
    // The new object is given nothing but the folder, so an equal socket folder and port show that
    // the first set-up's choice was kept.
    PostgresCluster again(folder);
    ASSERT_TRUE(again.setUp(error)) << error;
    EXPECT_EQ(again.socketFolder(), cluster.socketFolder());
    EXPECT_EQ(again.port(), cluster.port());
    // initdb writes PG_VERSION, so an unchanged stamp rules out a second initialisation.
    EXPECT_EQ(fileStamp(deep + "/cluster/PG_VERSION"), version) << "never initialised again";
    ASSERT_TRUE(again.start(error)) << error;
    EXPECT_TRUE(connects("VL3 DB", again));
    // A static call: it stops what this process started without being told which cluster.
    PostgresCluster::stopStarted();
    EXPECT_FALSE(again.isRunning()) << "the clusters this process started are stopped";
    // The short socket folder lies outside dir and is removed separately, after the server has
    // stopped.
    vltest::removeTree(cluster.socketFolder().utf8_string());
}

TEST_F(PostgresClusterTest, BadFoldersAndMissingProgramsAreRefusedAndLeftUntouched)
{
    vltest::ServerReachableDir dir;
    vltest::TempDir noPrograms;
    // A plain file stands where a parent folder would be needed, so creating "plain-file/cluster"
    // fails whatever rights the user has.
    vltest::writeFile(dir.file("plain-file"), "x");
    mkdir(dir.file("old").c_str(), 0700);
    // PG_VERSION holds a cluster's major version; this one line makes the folder count as a 9.6
    // cluster.
    vltest::writeFile(dir.file("old/PG_VERSION"), "9.6\n");
    vltest::writeFile(dir.file("old/data"), "rows");
    mkdir(dir.file("busy").c_str(), 0700);
    vltest::writeFile(dir.file("busy/notes.txt"), "mine");

    struct Case
    {
        std::string folder;
        std::string programsRoot;
        // Part of the expected message, so that each case must fail for its own reason and not
        // just fail.
        std::string reason;
    } cases[] = {
        {dir.file("fresh"), noPrograms.path(), "server programs are not installed"},
        {dir.file("old"), "", "made by PostgreSQL 9.6, whose server programs are not installed"},
        {dir.file("plain-file/cluster"), "", "Cannot create the folder"},
        {dir.file("busy"), "", "is not empty and holds no PostgreSQL cluster"},
    };
    for (const Case& c : cases) {
        // Set anew in each pass, because the root given for the case before would still hold.
        PostgresCluster::setProgramsRootForTests(wxString::FromUTF8(c.programsRoot));
        PostgresCluster cluster(wxString::FromUTF8(c.folder));
        wxString error;
        EXPECT_FALSE(cluster.setUp(error)) << c.folder;
        EXPECT_NE(error.Find(wxString::FromUTF8(c.reason)), wxNOT_FOUND) << c.folder << ": " << error;
    }
    struct stat st;
    // The programs must be looked for before the folder is made, or the refused set-up would leave
    // an empty folder behind.
    EXPECT_NE(stat(dir.file("fresh").c_str(), &st), 0) << "nothing made without programs";
    EXPECT_EQ(vltest::readFile(dir.file("old/data")), "rows");
    EXPECT_EQ(vltest::readFile(dir.file("old/PG_VERSION")), "9.6\n");
    EXPECT_EQ(vltest::readFile(dir.file("busy/notes.txt")), "mine");
    // No PG_VERSION means that initdb did not run in the folder that was in use.
    EXPECT_NE(stat(dir.file("busy/PG_VERSION").c_str(), &st), 0);
}
