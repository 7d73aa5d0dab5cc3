/*
 * Sets up, starts and stops a private PostgreSQL cluster by running the server's own command-line
 * programs, as the postgres user when the process is root. setUp picks the programs, makes the
 * folder, runs initdb and writes a settings file; load later reads the socket folder and port back
 * from that file, so the two must agree on its format. Methods that need the programs call load
 * themselves while m_bin is empty. Each successful start is noted in a list guarded by a mutex,
 * which stop, stopStarted and the exit hook work through. Failures come back as false with a text
 * for the user.
 */
#include "Database/PostgresCluster.h"

#include "Database/DatabaseOptions.h"
#include "Foundation/FileUtil.h"
#include "Foundation/Log.h"
#include "Foundation/Options.h"
#include "Foundation/Platform.h"
#include "Foundation/ProcessRun.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/tokenzr.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <netinet/in.h>
#include <pwd.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>


namespace {

const char* const kSource = "PostgresCluster";
const char* const kSettingsFile = "vantrel.conf";
const char* const kLogFile = "postgresql.log";
// The server refuses to run as root; as root its programs run as this user.
const char* const kServerUser = "postgres";
// A socket path holds at most 107 bytes; the server adds "/.s.PGSQL.<port>".
const size_t kSocketPathMax = 107;
// The longest name, ".s.PGSQL.65535", takes 14 bytes, so 15 leaves one to spare; configure counts
// the slash before it separately.
const size_t kSocketNameMax = 15;

wxString g_programsRoot = "/usr/lib/postgresql";

bool asRoot()
{
    return geteuid() == 0;
}

wxString loginName()
{
    if (const passwd* pw = getpwuid(geteuid()))
        return wxString::FromUTF8(pw->pw_name);
    const char* user = getenv("USER");
    return user ? wxString::FromUTF8(user) : wxString();
}

wxString systemError(int code)
{
    return wxString::FromUTF8(strerror(code));
}

std::string utf8(const wxString& text)
{
    return std::string(text.utf8_str());
}

const char* runuserPath()
{
    static const char* const paths[] = {"/usr/sbin/runuser", "/sbin/runuser", "/usr/bin/runuser", "/bin/runuser"};
    for (const char* p : paths)
        if (access(p, X_OK) == 0)
            return p;
    return nullptr;
}

// Runs a program by argument vector (never through a shell) with "/" as its
// folder, no input, the PostgreSQL variables of our own environment removed
// and messages in the C locale; collects what it writes on both outputs.
// Returns its exit code, or -1 when it could not run or was killed.
int runArgv(const std::vector<std::string>& argv, std::string& output)
{
    ProcessRun::Spec spec;
    spec.argv = argv;
    spec.removeEnv = {"PG*", "LC_ALL"};
    spec.addEnv = {"LC_ALL=C"};
    spec.mergeOutputs = true;
    ProcessRun::Result result = ProcessRun::run(spec);
    output = result.output;
    if (!result.started)
        return -1;
    // Exit code 127 is the usual sign of a launcher that did not find the command, so it counts as
    // "could not run" and not as an answer of the program.
    return result.exitCode == 127 ? -1 : result.exitCode;
}

// The argument vector of a server program: as root through runuser.
std::vector<std::string> programArgv(const std::string& program, const std::vector<std::string>& args)
{
    std::vector<std::string> argv;
    // The "--" ends runuser's own options, so that "-D" and the like reach the server program.
    // When runuser is not found the usual path is still named, and the run then fails with a code
    // the caller reports.
    if (asRoot()) {
        const char* runuser = runuserPath();
        argv = {runuser ? runuser : "/usr/sbin/runuser", "-u", kServerUser, "--"};
    }
    argv.push_back(program);
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

// The last lines of a text, for messages.
wxString lastLines(const wxString& text, int count)
{
    wxArrayString lines = wxStringTokenize(text, "\n", wxTOKEN_STRTOK);
    wxString out;
    // The size is compared before subtracting because both are unsigned and a short text would
    // wrap around. With 30 lines and a count of 12 the loop starts at index 18. Blank lines are
    // dropped by the tokenizer and do not count.
    for (size_t i = lines.size() > (size_t)count ? lines.size() - count : 0; i < lines.size(); ++i)
        out += lines[i].Strip(wxString::trailing) + "\n";
    return out.Strip(wxString::trailing);
}

// Makes every missing folder of the path: the parents readable by all (the
// server user must pass through them), the last one private.
bool makeFolders(const wxString& path, wxString& error)
{
    wxString done;
    wxArrayString parts = wxStringTokenize(path, "/", wxTOKEN_STRTOK);
    for (size_t i = 0; i < parts.size(); ++i) {
        // The path is built up from the root, so it is taken as absolute, and doubled slashes
        // vanish in the tokenizing. For /var/lib/vantrel/PostgreSQL the loop checks /var, then
        // /var/lib, and so on; folders that exist keep their mode and owner.
        done += "/" + parts[i];
        struct stat st;
        if (stat(done.fn_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) {
                error = "Cannot create the folder " + path + ": " + done + " is not a folder.";
                return false;
            }
            continue;
        }
        mode_t mode = i + 1 == parts.size() ? 0700 : 0755;
        // EEXIST is accepted because another process may make the same folder between the stat and
        // this call.
        if (mkdir(done.fn_str(), mode) != 0 && errno != EEXIST) {
            error = "Cannot create the folder " + path + ": " + systemError(errno) + ".";
            return false;
        }
    }
    return true;
}

bool serverAccount(uid_t& uid, gid_t& gid, wxString& error)
{
    const passwd* pw = getpwnam(kServerUser);
    if (!pw) {
        error = "The system user \"postgres\" does not exist: install the Debian package postgresql.";
        return false;
    }
    uid = pw->pw_uid;
    gid = pw->pw_gid;
    return true;
}

// Hands a file or folder to the user the server runs as (as root only).
bool giveToServer(const wxString& path, wxString& error)
{
    // Without root the server runs as the current user, who already owns what this process
    // creates, so there is nothing to hand over.
    if (!asRoot())
        return true;
    uid_t uid;
    gid_t gid;
    if (!serverAccount(uid, gid, error))
        return false;
    if (chown(path.fn_str(), uid, gid) != 0) {
        error = "Cannot give " + path + " to the user postgres: " + systemError(errno) + ".";
        return false;
    }
    return true;
}

// Accepts only ASCII letters, digits and / . _ -. A path that passes needs no escaping between the
// quotes of the settings file, holds no comma that would split the list of socket folders, and has
// as many bytes as characters, which the length check in configure relies on.
bool safePathCharacters(const wxString& path)
{
    for (wxUniChar c : path)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '.' ||
              c == '_' || c == '-'))
            return false;
    return true;
}

// A TCP port of the loopback that nothing listens on, and whose socket name
// is free in the socket folder.
int freePort(const wxString& socketFolder)
{
    for (int port = 5432; port < 6432; ++port) {
        if (wxFileExists(socketFolder + wxString::Format("/.s.PGSQL.%d", port)))
            continue;
        int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Without a socket the port cannot be probed, so the candidate is taken as it is.
        if (s < 0)
            return port;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bool free = bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        close(s);
        if (free)
            return port;
    }
    // All thousand candidates are taken: fall back to the first. With listen_addresses empty the
    // number serves to name the socket file, not to open a TCP port.
    return 5432;
}

// The value of "key = value" in the settings file, quotes removed.
wxString settingValue(const wxString& text, const wxString& key)
{
    wxString value;
    wxArrayString lines = wxStringTokenize(text, "\n", wxTOKEN_STRTOK);
    for (const wxString& raw : lines) {
        wxString line = raw.Strip(wxString::both);
        if (!line.StartsWith(key))
            continue;
        wxString rest = line.Mid(key.length()).Strip(wxString::leading);
        // The "=" check tells a key from a longer one that begins alike: for "port", a line
        // "port_x = 1" leaves "_x = 1" and is skipped, while "port = 5433" leaves "= 5433" and
        // gives "5433". There is no break after a match, so the last one wins, as in the server's
        // own reading. An absent key gives an empty text.
        if (!rest.StartsWith("="))
            continue;
        value = rest.Mid(1).Strip(wxString::both);
        if (value.length() >= 2 && value.StartsWith("'") && value.EndsWith("'"))
            value = value.Mid(1, value.length() - 2);
    }
    return value;
}

// Writes a private file whole (owner-only).
bool writeFile(const wxString& path, const wxString& text, wxString& error)
{
    std::string bytes = utf8(text);
    // The mode applies only when the file is created. An existing file is rewritten in place and
    // keeps its owner and mode.
    int fd = open(path.fn_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    bool ok = fd >= 0 && write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    // errno is saved at once because the close below may change it. An error from close itself
    // counts as a failed write, but does not replace an earlier one.
    int saved = errno;
    if (fd >= 0 && close(fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    if (!ok)
        error = "Cannot write " + path + ": " + systemError(saved) + ".";
    return ok;
}

// Clusters started by this process, kept in plain strings: the exit hook
// runs while the program's other objects are going away.
struct StartedCluster
{
    std::string folder;
    // The full path of pg_ctl is kept so that the exit hook can stop the server without reading
    // settings or searching for programs again.
    std::string pgCtl;
};

// Guards both the list and the flag below. It is not recursive and must not be held while pg_ctl
// runs, which can take up to a minute.
std::mutex g_startedLock;
std::vector<StartedCluster> g_started;
bool g_exitHookSet = false;

void stopAtExit()
{
    std::vector<StartedCluster> started;
    {
        std::lock_guard<std::mutex> lock(g_startedLock);
        // Taking the whole list out under the lock lets the slow stops run without it and leaves
        // no entry to be stopped twice. The results are ignored, as nobody is left to report them
        // to.
        started.swap(g_started);
    }
    for (const StartedCluster& c : started) {
        std::string output;
        runArgv(programArgv(c.pgCtl, {"stop", "-D", c.folder, "-m", "fast", "-w", "-t", "60"}), output);
    }
}

} // namespace

wxString PostgresCluster::configuredFolder()
{
    wxString folder = Options::getString("Database", "Embedded.Folder", wxEmptyString);
    if (!folder.empty())
        return folder;
    if (asRoot())
        return "/var/lib/vantrel/PostgreSQL";
    // The configuration directory comes first; the user data folder is used only when that is
    // empty.
    wxString data = Options::getConfigDirectory();
    if (data.empty())
        data = vlxUserDataDir();
    return data + "/PostgreSQL";
}

PostgresCluster::PostgresCluster(const wxString& folder) : m_folder(folder)
{
    // Trailing slashes go so that one folder has one spelling: the text is compared in the list of
    // started clusters and hashed for the socket folder name. "/data/pg//" becomes "/data/pg",
    // while a lone "/" stays.
    while (m_folder.length() > 1 && m_folder.EndsWith("/"))
        m_folder.RemoveLast();
}

void PostgresCluster::setProgramsRootForTests(const wxString& root)
{
    g_programsRoot = root.empty() ? wxString("/usr/lib/postgresql") : root;
}

bool PostgresCluster::exists() const
{
    return wxFileExists(m_folder + "/PG_VERSION");
}

bool PostgresCluster::findPrograms(const wxString& major, wxString& error)
{
    // The major version must match exactly, since a server opens only data folders of its own
    // major version; a newer one is no substitute.
    wxString bin = g_programsRoot + "/" + major + "/bin";
    for (const char* program : {"pg_ctl", "postgres"})
        if (access((bin + "/" + program).fn_str(), X_OK) != 0) {
            error = "The cluster in " + m_folder + " was made by PostgreSQL " + major +
                    ", whose server programs are not installed (" + bin + "/" + program +
                    " is missing). The cluster was left untouched: install the PostgreSQL " + major +
                    " server to use it.";
            return false;
        }
    // Set only once both programs are found, so an empty m_bin means "not looked up yet" to
    // isRunning, start and stop.
    m_bin = bin;
    m_major = major;
    return true;
}

bool PostgresCluster::findNewestPrograms(wxString& error)
{
    long best = -1;
    wxDir root;
    if (wxDirExists(g_programsRoot) && root.Open(g_programsRoot)) {
        wxLogNull quiet;
        wxString name;
        for (bool more = root.GetFirst(&name, wxEmptyString, wxDIR_DIRS); more; more = root.GetNext(&name)) {
            long version;
            wxString bin = g_programsRoot + "/" + name + "/bin/";
            // Only whole numbers count, and they are compared as numbers, so 15 beats 9. A folder
            // named "9.6" fails the conversion and is passed over. A version without initdb or
            // pg_ctl is skipped too: with 13 complete and 15 lacking initdb, 13 is chosen.
            if (name.ToLong(&version) && version > best && access((bin + "initdb").fn_str(), X_OK) == 0 &&
                access((bin + "pg_ctl").fn_str(), X_OK) == 0)
                best = version;
        }
    }
    if (best < 0) {
        error = "The PostgreSQL server programs are not installed (no initdb under " + g_programsRoot +
                "): install the Debian package postgresql.";
        return false;
    }
    m_major = wxString::Format("%ld", best);
    m_bin = g_programsRoot + "/" + m_major + "/bin";
    return true;
}

int PostgresCluster::run(const wxString& program, const wxArrayString& args, wxString& output)
{
    // Needs m_bin, so findPrograms or findNewestPrograms must have succeeded first. Each argument
    // stays one element of the vector, so spaces and quotes in a folder name need no escaping.
    std::vector<std::string> list;
    for (const wxString& a : args)
        list.push_back(utf8(a));
    std::string out;
    int code = runArgv(programArgv(utf8(m_bin + "/" + program), list), out);
    output = wxString::FromUTF8(out.c_str(), out.size());
    return code;
}

wxString PostgresCluster::logTail() const
{
    return lastLines(wxReadFile(m_folder + "/" + kLogFile), 12);
}

bool PostgresCluster::setUp(wxString& error)
{
    m_role = loginName();
    if (m_role.empty()) {
        error = "Cannot tell the name of the user running Vantrel.";
        return false;
    }
    if (asRoot() && !runuserPath()) {
        error = "The program runuser is missing: it is needed to run the PostgreSQL server as the user postgres.";
        return false;
    }
    if (exists()) {
        wxString major = wxReadFile(m_folder + "/PG_VERSION").Strip(wxString::both);
        if (!findPrograms(major, error))
            return false;
        // Failing to load is no error here: it means the cluster has no settings of ours yet, and
        // configure then writes them. The programs were found just above, so load does not search
        // for them again.
        wxString unused;
        if (load(unused))
            return true;
        logMessage(kSource, "Taking over the existing cluster in " + m_folder);
        return configure(error);
    }
    if (wxDirExists(m_folder)) {
        wxDir dir(m_folder);
        if (dir.IsOpened() && dir.HasFiles() | dir.HasSubDirs()) {
            error = "The folder " + m_folder +
                    " is not empty and holds no PostgreSQL cluster. It was left as it is: empty it or choose "
                    "another folder.";
            return false;
        }
    }
    // The programs are looked for before any folder is made, so a missing installation leaves
    // nothing behind on disk.
    if (!findNewestPrograms(error) || !makeFolders(m_folder, error))
        return false;
    if (!giveToServer(m_folder, error))
        return false;
    // makeFolders leaves the mode of an existing empty folder alone, so it is set here; the server
    // refuses a data folder that is open to others.
    if (asRoot())
        chmod(m_folder.fn_str(), 0700);
    return initialise(error) && configure(error);
}

bool PostgresCluster::initialise(wxString& error)
{
    logMessage(kSource, "Initialising a PostgreSQL " + m_major + " cluster in " + m_folder);
    wxArrayString args;
    for (const char* a : {"-D"})
        args.Add(a);
    args.Add(m_folder);
    // "-U" must stay last, because the role added after the loop is its value. SQL_ASCII with the
    // C locale makes the server store and compare plain bytes without converting them, which fits
    // the SQL_ASCII client encoding PostgresConnection asks for.
    for (const char* a : {"--locale=C", "-E", "SQL_ASCII", "--auth-local=peer", "--auth-host=reject",
                          "--no-instructions", "-U"})
        args.Add(a);
    args.Add(m_role);
    wxString output;
    int code = run("initdb", args, output);
    if (code != 0) {
        error = wxString::Format("initdb could not set up a cluster in %s (exit code %d):\n", m_folder, code) +
                lastLines(output, 8);
        return false;
    }
    return true;
}

bool PostgresCluster::configure(wxString& error)
{
    wxString own = m_folder + "/run";
    // The extra 1 is the slash before the socket name. A folder of 91 characters gives 91 + 1 + 15
    // = 107 and still fits; one of 92 gives 108 and moves to /tmp.
    if (own.length() + 1 + kSocketNameMax > kSocketPathMax || !safePathCharacters(own)) {
        // A socket cannot live that deep: a short folder of our own in /tmp,
        // named after the cluster so every start finds the same one.
        unsigned long hash = 2166136261u;
        // The cast keeps bytes above 127 from being sign-extended, and the mask holds the value to
        // 32 bits where unsigned long has 64, so the name always ends in eight hex digits. The
        // user id in the name keeps the folders of different users apart.
        for (char c : utf8(m_folder))
            hash = ((hash ^ static_cast<unsigned char>(c)) * 16777619u) & 0xffffffffu;
        own = wxString::Format("/tmp/vantrel-%u-%08lx", static_cast<unsigned>(geteuid()), hash);
    }
    m_socketFolder = own;
    if (!prepareSocketFolder(error))
        return false;
    // Comes after prepareSocketFolder, since the port is chosen with a look into that folder. The
    // choice is stored in the settings file and kept for later starts.
    m_port = freePort(m_socketFolder);

    wxString settings = "# Written by Vantrel. The server takes connections only on a Unix socket in\n"
                        "# a private folder.\n"
                        "listen_addresses = ''\n"
                        "unix_socket_directories = '" + m_socketFolder + "'\n"
                        "unix_socket_permissions = 0700\n" +
                        wxString::Format("port = %d\n", m_port) + "fsync = on\n";
    wxString path = m_folder + "/" + kSettingsFile;
    if (!writeFile(path, settings, error) || !giveToServer(path, error) || !writeAccess(error))
        return false;

    // The include goes in only after the settings file is written, because the server will not
    // start when an included file is missing. It is appended at the end since the last value of a
    // setting wins over the earlier ones. The check keeps a repeated configure from adding it
    // twice.
    wxString main = m_folder + "/postgresql.conf";
    wxString include = wxString("include '") + kSettingsFile + "'";
    if (!wxReadFile(main).Contains(include)) {
        int fd = open(main.fn_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        // The leading newline keeps the include on a line of its own even when the file does not
        // end with one.
        std::string line = "\n" + utf8(include) + "\n";
        bool ok = fd >= 0 && write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
        int saved = errno;
        if (fd >= 0)
            close(fd);
        if (!ok) {
            error = "Cannot write " + main + ": " + systemError(saved) + ".";
            return false;
        }
    }
    logMessage(kSource, wxString::Format("Cluster %s: socket folder %s, port %d, role %s", m_folder, m_socketFolder,
                                         m_port, m_role));
    return true;
}

bool PostgresCluster::writeAccess(wxString& error)
{
    // The user's own role by the peer check, as initdb set it; any other
    // role by its password, which peer would refuse for want of a system
    // user of that name: the role a restore makes to load a dump as has
    // one. Connections come only through the private socket.
    wxString role = m_role;
    // Inside a quoted name a quote is written twice: the role a"b becomes "a""b". The quotes also
    // make a role called all an ordinary name and not the keyword.
    role.Replace("\"", "\"\"");
    // The server uses the first line that matches, so the user's own role must stand before "all";
    // the other way round it would be asked for a password. This text replaces the whole file, so
    // edits made by hand do not survive the next start.
    const wxString text = "# Written by Vantrel. Connections only through the private socket: the user's own\n"
                          "# role by the peer check, every other role by its password.\n"
                          "local all \"" + role + "\" peer\n"
                          "local all all scram-sha-256\n";
    const wxString path = m_folder + "/pg_hba.conf";
    if (wxReadFile(path) == text)
        return true;
    return writeFile(path, text, error) && giveToServer(path, error);
}

bool PostgresCluster::load(wxString& error)
{
    wxString text = wxReadFile(m_folder + "/" + kSettingsFile);
    m_socketFolder = settingValue(text, "unix_socket_directories");
    // A missing or unreadable port stays 0 and is refused below together with an empty socket
    // folder.
    long port = 0;
    settingValue(text, "port").ToLong(&port);
    m_port = static_cast<int>(port);
    if (m_socketFolder.empty() || m_port <= 0) {
        error = "The cluster in " + m_folder + " has no settings of Vantrel.";
        return false;
    }
    // A role or program folder that setUp has already found is kept. If the programs cannot be
    // found, load fails although the socket folder and port are already filled in.
    if (m_role.empty())
        m_role = loginName();
    if (m_bin.empty())
        return findPrograms(wxReadFile(m_folder + "/PG_VERSION").Strip(wxString::both), error);
    return true;
}

bool PostgresCluster::prepareSocketFolder(wxString& error)
{
    // As root the expected owner is the postgres user, otherwise the current one. Both configure
    // and start come through here, because a folder in /tmp may be gone by the next start.
    uid_t owner = geteuid();
    gid_t group = getegid();
    if (asRoot() && !serverAccount(owner, group, error))
        return false;
    struct stat st;
    // lstat looks at the name itself, so a symbolic link is refused below even when it leads to a
    // proper folder.
    if (lstat(m_socketFolder.fn_str(), &st) != 0) {
        if (mkdir(m_socketFolder.fn_str(), 0700) != 0) {
            error = "Cannot create the socket folder " + m_socketFolder + ": " + systemError(errno) + ".";
            return false;
        }
        return giveToServer(m_socketFolder, error);
    }
    if (!S_ISDIR(st.st_mode) || st.st_uid != owner) {
        error = "The socket folder " + m_socketFolder +
                " is not a folder of the user who runs the server; it was left alone.";
        return false;
    }
    chmod(m_socketFolder.fn_str(), 0700);
    return true;
}

bool PostgresCluster::isRunning()
{
    wxString error;
    if (m_bin.empty() && !load(error))
        return false;
    wxArrayString args;
    args.Add("status");
    args.Add("-D");
    args.Add(m_folder);
    wxString output;
    // pg_ctl status exits with 0 only for a running server. Any other outcome, a failed load or a
    // program that could not run included, is answered as "not running".
    return run("pg_ctl", args, output) == 0;
}

bool PostgresCluster::start(wxString& error)
{
    if (m_bin.empty() && !load(error))
        return false;
    // A cluster made by an older version has only the peer check.
    if (!prepareSocketFolder(error) || !writeAccess(error))
        return false;
    logMessage(kSource, "Starting the PostgreSQL server of " + m_folder);
    wxArrayString args;
    for (const wxString& a : {wxString("start"), wxString("-D"), m_folder, wxString("-l"),
                              m_folder + "/" + kLogFile, wxString("-w"), wxString("-t"), wxString("60")})
        args.Add(a);
    wxString output;
    int code = run("pg_ctl", args, output);
    if (code != 0) {
        error = wxString::Format("pg_ctl could not start the server of %s (exit code %d).", m_folder, code);
        wxString said = lastLines(output, 6);
        if (!said.empty())
            error += "\n" + said;
        wxString tail = logTail();
        if (!tail.empty())
            error += "\nServer log:\n" + tail;
        return false;
    }
    // Only a start that pg_ctl confirmed is noted, so a server this process did not start is not
    // stopped at exit. The hook is registered once, however many clusters are started.
    std::lock_guard<std::mutex> lock(g_startedLock);
    g_started.push_back(StartedCluster{utf8(m_folder), utf8(m_bin + "/pg_ctl")});
    if (!g_exitHookSet) {
        g_exitHookSet = true;
        std::atexit(stopAtExit);
    }
    return true;
}

bool PostgresCluster::stop(wxString& error)
{
    if (m_bin.empty() && !load(error))
        return false;
    {
        // The entry is removed in a block of its own, so the lock is free again before the wait
        // for pg_ctl. It goes before the stop is tried, so the exit hook makes no second attempt,
        // whatever the result.
        std::lock_guard<std::mutex> lock(g_startedLock);
        std::string folder = utf8(m_folder);
        for (size_t i = 0; i < g_started.size(); ++i)
            if (g_started[i].folder == folder) {
                g_started.erase(g_started.begin() + i);
                break;
            }
    }
    logMessage(kSource, "Stopping the PostgreSQL server of " + m_folder);
    wxArrayString args;
    for (const wxString& a : {wxString("stop"), wxString("-D"), m_folder, wxString("-m"), wxString("fast"),
                              wxString("-w"), wxString("-t"), wxString("60")})
        args.Add(a);
    wxString output;
    int code = run("pg_ctl", args, output);
    if (code != 0) {
        error = wxString::Format("pg_ctl could not stop the server of %s (exit code %d).\n", m_folder, code) +
                lastLines(output, 6);
        return false;
    }
    return true;
}

void PostgresCluster::stopStarted()
{
    std::vector<StartedCluster> started;
    {
        std::lock_guard<std::mutex> lock(g_startedLock);
        // A copy, because stop takes the same lock and erases its entry from the list; looping
        // over the list itself under the lock would deadlock. A failed stop is logged and the loop
        // goes on with the next cluster.
        started = g_started;
    }
    for (const StartedCluster& c : started) {
        PostgresCluster cluster(wxString::FromUTF8(c.folder.c_str()));
        wxString error;
        if (!cluster.stop(error))
            logMessage("PostgresCluster (Error)", error);
    }
}

void PostgresCluster::storeAsDefault() const
{
    // Needs a successful setUp or load before it, or empty values and port 0 would be stored. The
    // folder saved here is what configuredFolder returns next time and what isDefaultServer starts
    // from.
    Options::setStrings("Database", {{"Default.Postgres.Server", m_socketFolder},
                                     {"Default.Postgres.Port", wxString::Format("%d", m_port)},
                                     {"Default.Postgres.User", m_role},
                                     {"Default.Postgres.Password", wxString()},
                                     {"Embedded.Folder", m_folder}});
}

bool PostgresCluster::isDefaultServer(PostgresCluster* cluster)
{
    wxString folder = Options::getString("Database", "Embedded.Folder", wxEmptyString);
    if (folder.empty())
        return false;
    PostgresCluster own(folder);
    if (!own.exists())
        return false;
    // The settings file is read directly and not through load, so the answer does not depend on
    // the server programs being installed. The cluster handed back therefore holds only its
    // folder: call load before reading its port or role.
    wxString text = wxReadFile(own.m_folder + "/" + kSettingsFile);
    wxString socket = settingValue(text, "unix_socket_directories");
    if (socket.empty() || socket != DatabaseOptions::defaultPostgresServer())
        return false;
    if (cluster)
        *cluster = own;
    return true;
}
