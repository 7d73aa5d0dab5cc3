#include "TestSupport.h"
#include "Foundation/BuildPaths.h"
#include "Sites/SiteInterface.h"

#include <libpq-fe.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace vltest {

namespace {

std::string g_home;
bool g_ownsHome = true;

std::string makeTempFolder(const char* prefix)
{
    std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data()))
        throw std::runtime_error("cannot create a temporary folder");
    return std::string(buf.data());
}

struct PgConn
{
    PGconn* conn = nullptr;
    explicit PgConn(const std::string& database)
    {
        conn = PQconnectdb(pgConninfo(database).c_str());
        if (PQstatus(conn) != CONNECTION_OK) {
            std::string err = PQerrorMessage(conn);
            PQfinish(conn);
            conn = nullptr;
            throw std::runtime_error("cannot connect to test database " + database + ": " + err);
        }
        PQclear(PQexec(conn, "SET client_min_messages TO warning"));
    }
    ~PgConn() { if (conn) PQfinish(conn); }
    std::string exec(const std::string& sql) const
    {
        PGresult* res = PQexec(conn, sql.c_str());
        ExecStatusType st = PQresultStatus(res);
        std::string value;
        if (st == PGRES_TUPLES_OK && PQntuples(res) > 0 && PQnfields(res) > 0)
            value = PQgetvalue(res, 0, 0);
        if (st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK) {
            std::string err = PQresultErrorMessage(res);
            PQclear(res);
            throw std::runtime_error("SQL failed: " + err + "\n" + sql.substr(0, 400));
        }
        PQclear(res);
        return value;
    }
};

std::string quoteIdent(const std::string& name)
{
    std::string out = "\"";
    for (char c : name) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

// The template database made from the schema script, created once per run
// of the test cluster (its name carries a hash of the script, so a changed
// script gets a new template).
std::string schemaTemplate()
{
    std::string script = readFile(VL_TEST_SCHEMA);
    if (script.empty())
        return "template0";
    std::ostringstream name;
    name << "vltest_tpl_" << std::hex << std::hash<std::string>{}(script);

    PgConn admin("postgres");
    admin.exec("SELECT pg_advisory_lock(774411)");
    try {
        if (admin.exec("SELECT count(*) FROM pg_database WHERE datname='" + name.str() + "'") == "0") {
            std::string building = name.str() + "_build";
            admin.exec("DROP DATABASE IF EXISTS " + quoteIdent(building));
            admin.exec("CREATE DATABASE " + quoteIdent(building) +
                       " TEMPLATE template0 ENCODING 'SQL_ASCII' LC_COLLATE 'C' LC_CTYPE 'C'");
            {
                const char* user = getenv("PGUSER");
                std::string who = user && *user ? user : "postgres";
                std::string sql = script;
                for (size_t at; (at = sql.find("{postgresuser}")) != std::string::npos;)
                    sql.replace(at, 14, who);
                PgConn db(building);
                db.exec(sql);
            }
            admin.exec("ALTER DATABASE " + quoteIdent(building) + " RENAME TO " + quoteIdent(name.str()));
            // Copying needs a template nobody is connected to: tests that look
            // into every database of the server (the server picker) must not
            // get in while another test copies it.
            admin.exec("ALTER DATABASE " + quoteIdent(name.str()) + " ALLOW_CONNECTIONS false");
        }
    } catch (...) {
        admin.exec("SELECT pg_advisory_unlock(774411)");
        throw;
    }
    admin.exec("SELECT pg_advisory_unlock(774411)");
    return name.str();
}

// Puts the process-wide site registry back as it was before each test and
// each test suite: a site one test registers (a stand-in without a parser, a
// stand-in under a real site's id) would otherwise be asked to read the files
// of every later test of the program. The sites taken out are kept, never
// deleted, in case a thread the test left behind still holds one.
class SiteRegistryPerTest : public ::testing::EmptyTestEventListener
{
public:
    void OnTestSuiteStart(const ::testing::TestSuite&) override { save(); }
    void OnTestSuiteEnd(const ::testing::TestSuite&) override { restore(); }
    void OnTestStart(const ::testing::TestInfo&) override { save(); }
    void OnTestEnd(const ::testing::TestInfo&) override { restore(); }

private:
    static std::vector<SiteInterface*> registered()
    {
        SiteInterfaceManager* sites = SiteInterfaceManager::inst();
        std::vector<SiteInterface*> all;
        for (int i = 0; i < sites->getInterfaceCount(false); ++i)
            all.push_back(sites->getInterface(i));
        return all;
    }
    void save() { m_saved.push_back(registered()); }
    void restore()
    {
        if (m_saved.empty())
            return;
        const std::vector<SiteInterface*> before = m_saved.back();
        m_saved.pop_back();
        std::vector<SiteInterface*> now = registered();
        for (auto it = now.rbegin(); it != now.rend(); ++it) {
            if (std::find(before.begin(), before.end(), *it) == before.end() &&
                SiteInterfaceManager::inst()->removeInterface(*it))
                m_removed.push_back(*it);
        }
    }

    std::vector<std::vector<SiteInterface*>> m_saved;
    std::vector<SiteInterface*> m_removed;
};

} // namespace

void initTestProcess(int argc, char** argv)
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new SiteRegistryPerTest);
    // A death test's child (the program started again to run that one test)
    // ends without returning from main: it keeps the HOME of the process
    // that started it, which removes it.
    bool deathTestChild = false;
    for (int i = 1; i < argc; ++i)
        deathTestChild = deathTestChild || std::strncmp(argv[i], "--gtest_internal_run_death_test", 31) == 0;
    const char* inherited = getenv("HOME");
    if (deathTestChild && inherited && std::strstr(inherited, "vltest-home-")) {
        g_home = inherited;
        g_ownsHome = false;
    } else {
        g_home = makeTempFolder("vltest-home-");
    }
    setenv("HOME", g_home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (g_home + "/.config").c_str(), 1);
    setenv("XDG_DATA_HOME", (g_home + "/.local/share").c_str(), 1);
    setenv("XDG_CACHE_HOME", (g_home + "/.cache").c_str(), 1);
    if (!getenv("TZ"))
        setenv("TZ", "UTC", 1);
    tzset();
}

void finishTestProcess()
{
    if (!g_home.empty() && g_ownsHome && !getenv("VLTEST_KEEP_HOME"))
        removeTree(g_home);
}

std::string homeDir()
{
    return g_home;
}

TempDir::TempDir() : m_path(makeTempFolder("vltest-"))
{
}

TempDir::~TempDir()
{
    removeTree(m_path);
}

ServerReachableDir::ServerReachableDir()
{
    chmod(path().c_str(), 0711);
}

std::string TempDir::file(const std::string& name) const
{
    return m_path + "/" + name;
}

std::vector<std::string> leftBehindByThisProgram(const std::vector<std::string>& args)
{
    TempDir tmp;
    std::vector<std::string> left;
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return {"cannot read /proc/self/exe"};
    self[n] = 0;
    std::vector<std::string> words{self};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables{"TMPDIR=" + tmp.path()};
    for (char** at = environ; *at; ++at)
        if (std::strncmp(*at, "TMPDIR=", 7) != 0 && std::strncmp(*at, "VLTEST_KEEP_HOME=", 17) != 0)
            variables.push_back(*at);
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, self, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return {"cannot start " + std::string(self)};
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        left.push_back("exit status " + std::to_string(status));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(tmp.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    left.insert(left.end(), names.begin(), names.end());
    return left;
}

void removeTree(const std::string& path)
{
    std::error_code ec;
    fs::remove_all(path, ec);
}

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string dataDir()
{
    return VL_DATA_DIR;
}

std::string fixturesDir()
{
    return VL_FIXTURES_DIR;
}

bool fixturesPresent()
{
    std::error_code ec;
    return fs::is_directory(fs::path(VL_FIXTURES_DIR) / "handhistories", ec);
}

bool runningInCi()
{
    const char* ci = getenv("CI");
    return ci && std::string(ci) == "true";
}

bool pgAvailable()
{
    const char* host = getenv("PGHOST");
    return host && *host;
}

std::string pgConninfo(const std::string& database)
{
    std::string info = "dbname='" + database + "'";
    return info;
}

PgTestDatabase::PgTestDatabase(bool withSchema)
{
    static std::atomic<int> counter{0};
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string base = info ? std::string(info->test_suite_name()) + "_" + info->name() : "db";
    std::string clean;
    for (char c : base)
        clean += (isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(tolower(c)) : '_');
    if (clean.size() > 40)
        clean.resize(40);
    m_name = "vlt_" + clean + "_" + std::to_string(getpid()) + "_" + std::to_string(counter++);

    std::string tpl = withSchema ? schemaTemplate() : "template0";
    PgConn admin("postgres");
    admin.exec("DROP DATABASE IF EXISTS " + quoteIdent(m_name) + " WITH (FORCE)");
    admin.exec("CREATE DATABASE " + quoteIdent(m_name) + " TEMPLATE " + quoteIdent(tpl) +
               " ENCODING 'SQL_ASCII' LC_COLLATE 'C' LC_CTYPE 'C'");
}

// The database's own session of exec and scalar, used by one thread at a
// time.
struct PgTestDatabase::Session
{
    std::mutex lock;
    std::unique_ptr<PgConn> conn;
};

PgTestDatabase::~PgTestDatabase()
{
    m_session.reset();
    try {
        PgConn admin("postgres");
        admin.exec("DROP DATABASE IF EXISTS " + quoteIdent(m_name) + " WITH (FORCE)");
    } catch (const std::exception& e) {
        fprintf(stderr, "warning: could not drop test database %s: %s\n", m_name.c_str(), e.what());
    }
}

std::string PgTestDatabase::conninfo() const
{
    return pgConninfo(m_name);
}

std::string PgTestDatabase::run(const std::string& sql) const
{
    if (!m_session)
        m_session = std::make_unique<Session>();
    std::lock_guard<std::mutex> guard(m_session->lock);
    std::unique_ptr<PgConn>& conn = m_session->conn;
    // A session the server ended (a restart, a forced disconnect) or left
    // inside a failed transaction is replaced by a new one.
    if (conn && (PQstatus(conn->conn) != CONNECTION_OK || PQtransactionStatus(conn->conn) != PQTRANS_IDLE))
        conn.reset();
    if (!conn)
        conn = std::make_unique<PgConn>(m_name);
    try {
        return conn->exec(sql);
    } catch (const std::exception&) {
        // The session may be found gone only now (the server restarted since
        // the last call): once more on a new one, whose failure stands. A
        // statement that failed changed nothing, so running it again is safe.
        conn = std::make_unique<PgConn>(m_name);
        return conn->exec(sql);
    }
}

void PgTestDatabase::closeSession() const
{
    if (m_session) {
        std::lock_guard<std::mutex> guard(m_session->lock);
        m_session->conn.reset();
    }
}

void PgTestDatabase::exec(const std::string& sql) const
{
    run(sql);
}

std::string PgTestDatabase::scalar(const std::string& sql) const
{
    return run(sql);
}

} // namespace vltest
