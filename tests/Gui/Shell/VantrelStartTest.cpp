// Starts the Vantrel program on the test X display with a temporary HOME and
// its own PostgreSQL cluster in a test folder: the first start sets the
// cluster up and creates the first database, later starts reuse it, a start
// stops only the server it started, and closing the main window the way a
// window manager does ends the program cleanly.
#include "TestSupport.h"
#include "WindowManager.h"

#include "Database/PostgresCluster.h"
#include "Foundation/Log.h"
#include "Foundation/Options.h"
#include "Gui/Shell/App.h"

#include <libpq-fe.h>

#include <wx/app.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <functional>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

std::string windowName(Display* dpy, Window w)
{
    Atom netName = XInternAtom(dpy, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::string name;
    if (XGetWindowProperty(dpy, w, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) == Success &&
        data) {
        name.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    if (name.empty()) {
        char* plain = nullptr;
        if (XFetchName(dpy, w, &plain) && plain) {
            name = plain;
            XFree(plain);
        }
    }
    return name;
}

long windowPid(Display* dpy, Window w)
{
    Atom pidAtom = XInternAtom(dpy, "_NET_WM_PID", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(dpy, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data) {
        if (count == 1)
            pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
        XFree(data);
    }
    return pid;
}

bool viewable(Display* dpy, Window w)
{
    XWindowAttributes attrs;
    return XGetWindowAttributes(dpy, w, &attrs) && attrs.map_state == IsViewable;
}

// The program's viewable windows, with their titles.
void programWindows(Display* dpy, Window w, pid_t pid, std::vector<std::pair<Window, std::string>>& out)
{
    if (windowPid(dpy, w) == pid && viewable(dpy, w))
        out.emplace_back(w, windowName(dpy, w));
    Window root, parent, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(dpy, w, &root, &parent, &children, &n))
        return;
    for (unsigned int i = 0; i < n; ++i)
        programWindows(dpy, children[i], pid, out);
    if (children)
        XFree(children);
}

bool waitExit(pid_t pid, int& status, std::chrono::seconds limit)
{
    auto end = Clock::now() + limit;
    while (Clock::now() < end) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// Sends a client message about the window w to the window to.
void sendClientMessage(Display* dpy, Window to, Window w, const char* type, long first, long mask)
{
    XEvent ev;
    std::memset(&ev, 0, sizeof ev);
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(dpy, type, False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = first;
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, to, False, mask, &ev);
    XFlush(dpy);
}

void closeWindow(Display* dpy, Window w)
{
    sendClientMessage(dpy, w, w, "WM_PROTOCOLS", static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False)),
                      NoEventMask);
}

std::string setting(const char* group, const char* key)
{
    return Options::getString(group, key, wxEmptyString).utf8_string();
}

std::string logText()
{
    return vltest::readFile((vlxLog::folder() + "/Vantrel.log").utf8_string());
}

// Each text appears in the log after the one before it.
testing::AssertionResult inOrder(const std::string& log, const std::vector<std::string>& texts)
{
    size_t at = 0;
    for (const std::string& text : texts) {
        size_t found = log.find(text, at);
        if (found == std::string::npos)
            return testing::AssertionFailure() << "\"" << text << "\" missing (in order) from the log";
        at = found + text.size();
    }
    return testing::AssertionSuccess();
}

class VantrelProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_display = XOpenDisplay(nullptr);
        ASSERT_NE(m_display, nullptr) << "no X display";
        // The program's settings file, which it finds by its name.
        wxTheApp->SetAppName("Vantrel");
        Options::Initialize();
        vltest::writeFile(Options::getDefaultConfigFile().utf8_string(), "");
        m_folder = m_dir.file("cluster");
        Options::setString("Database", "Embedded.Folder", wxString::FromUTF8(m_folder));
        // The welcome message and the setup wizard (the first database is
        // empty) would wait for a click.
        ApplicationOptions::messageOptOut(App::welcomeText(), true);
        Options::setString("Import", "ForceSetupWizard", "N");
    }

    void TearDown() override
    {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            int status;
            waitpid(m_pid, &status, 0);
        }
        PostgresCluster cluster(wxString::FromUTF8(m_folder));
        wxString error;
        if (cluster.exists() && cluster.isRunning())
            cluster.stop(error);
        if (m_display)
            XCloseDisplay(m_display);
    }

    void start(std::vector<std::string> args)
    {
        std::string exe = VL_VANTREL_EXE;
        std::vector<char*> argv{exe.data()};
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ASSERT_EQ(posix_spawn(&m_pid, exe.c_str(), nullptr, nullptr, argv.data(), environ), 0);
    }

    // The main window ("Vantrel" and more; the splash is titled "Vantrel"
    // alone), once it is shown and the splash is gone.
    Window waitForMainWindow()
    {
        auto end = Clock::now() + std::chrono::seconds(240);
        while (Clock::now() < end) {
            int status;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = 0;
                ADD_FAILURE() << "Vantrel ended before showing its main window (status " << status << ")\n"
                              << logText();
                return 0;
            }
            std::vector<std::pair<Window, std::string>> windows;
            programWindows(m_display, DefaultRootWindow(m_display), m_pid, windows);
            Window main = 0;
            bool splash = false;
            for (const auto& [w, title] : windows) {
                if (title == "Vantrel")
                    splash = true;
                else if (title.rfind("Vantrel", 0) == 0)
                    main = w;
            }
            if (main && !splash)
                return main;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ADD_FAILURE() << "no main window appeared\n" << logText();
        return 0;
    }

    // Closes the window and expects the program to end with status 0.
    void closeAndExpectCleanExit(Window main)
    {
        closeWindow(m_display, main);
        int status = 0;
        bool ended = waitExit(m_pid, status, std::chrono::seconds(60));
        ASSERT_TRUE(ended) << "Vantrel did not exit after its window was closed";
        m_pid = 0;
        ASSERT_TRUE(WIFEXITED(status)) << "Vantrel ended by a signal";
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }

    void crash()
    {
        kill(m_pid, SIGKILL);
        int status;
        waitpid(m_pid, &status, 0);
        m_pid = 0;
    }

    bool serverRunning()
    {
        PostgresCluster cluster(wxString::FromUTF8(m_folder));
        return cluster.isRunning();
    }

    vltest::ServerReachableDir m_dir;
    std::string m_folder;
    Display* m_display = nullptr;
    pid_t m_pid = 0;
};

// The window the window manager names as active, or 0.
Window activeWindow(Display* dpy)
{
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    Window active = 0;
    if (XGetWindowProperty(dpy, DefaultRootWindow(dpy), XInternAtom(dpy, "_NET_ACTIVE_WINDOW", False), 0, 1, False,
                           XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
        data) {
        if (count == 1)
            active = *reinterpret_cast<Window*>(data);
        XFree(data);
    }
    return active;
}

// Asks the window manager to activate the window, as a pager does.
void activate(Display* dpy, Window w)
{
    sendClientMessage(dpy, DefaultRootWindow(dpy), w, "_NET_ACTIVE_WINDOW", 2,
                      SubstructureRedirectMask | SubstructureNotifyMask);
}

bool waitFor(const std::function<bool()>& condition, std::chrono::seconds limit)
{
    const auto end = Clock::now() + limit;
    while (!condition()) {
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

std::string fileStamp(const std::string& path)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return "missing";
    return std::to_string(st.st_ino) + ":" + std::to_string(st.st_mtim.tv_sec) + "." +
           std::to_string(st.st_mtim.tv_nsec);
}

} // namespace

TEST_F(VantrelProgram, FirstStartSetsUpItsOwnServerAndLaterStartsReuseIt)
{
    const std::string marker = Options::getConfigDirectory().utf8_string() + "/FirstRun";
    vltest::writeFile(marker, "");
    Options::setString("Import", "Email:Pop:Password", "hunter2");

    // First start: a cluster, its first database, the main window.
    auto begun = Clock::now();
    start({});
    Window main = waitForMainWindow();
    ASSERT_NE(main, 0u);
    auto firstStart = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - begun).count();

    const std::string socket = m_folder + "/run";
    EXPECT_EQ(setting("Database", "Default.Postgres.Server"), socket);
    EXPECT_EQ(setting("Database", "Default.Postgres.Password"), "");
    EXPECT_FALSE(setting("Database", "Default.Postgres.User").empty());
    EXPECT_EQ(setting("Database", "DB1.Name"), "Vantrel 3 Database");
    EXPECT_EQ(setting("Database", "DB1.Postgres.Database"), "VL3 DB");
    EXPECT_EQ(setting("Database", "DB1.Postgres.Server"), socket);
    EXPECT_EQ(setting("Database", "DB1.Default"), "Y");
    EXPECT_EQ(setting("General", "BuildDate"), "2014/07/30");
    EXPECT_NE(access(marker.c_str(), F_OK), 0) << "a completed start removes the first-run marker";

    std::string conninfo = "host='" + socket + "' port=" + setting("Database", "Default.Postgres.Port") +
                           " user='" + setting("Database", "Default.Postgres.User") + "' dbname='VL3 DB'";
    PGconn* db = PQconnectdb(conninfo.c_str());
    ASSERT_EQ(PQstatus(db), CONNECTION_OK) << PQerrorMessage(db);
    PGresult* version = PQexec(db, "SELECT setting_value FROM settings WHERE setting_name='dbversion'");
    ASSERT_EQ(PQntuples(version), 1);
    EXPECT_STREQ(PQgetvalue(version, 0, 0), "300049");
    PQclear(version);
    PQfinish(db);

    std::string log = logText();
    EXPECT_TRUE(inOrder(log, {"[System] Vantrel v3.15", "[SystemInfo] Physical Memory:", "[SystemInfo] Configuration: ",
                              "[WindowSplash] Beginning load process", "Initialising a PostgreSQL",
                              "Created the database VL3 DB", "Beginning thread.", "Ending thread.",
                              "Notified of worker completion.", "Worker complete."}));
    EXPECT_EQ(log.find("hunter2"), std::string::npos) << "no password in the log";
    EXPECT_NE(log.find("Email\\:Pop\\:Password=*"), std::string::npos) << log;

    closeAndExpectCleanExit(main);
    EXPECT_FALSE(serverRunning()) << "the run that started the server stops it";

    // A later start, with logging switched off in the settings but asked for
    // on the command line: the cluster is reused, not made again.
    Options::setBoolean("General", "Logging", false);
    const std::string version0 = fileStamp(m_folder + "/PG_VERSION");
    begun = Clock::now();
    start({"-l", "-i"});
    main = waitForMainWindow();
    ASSERT_NE(main, 0u);
    auto laterStart = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - begun).count();
    log = logText();
    EXPECT_TRUE(inOrder(log, {"Beginning load process", "Starting the PostgreSQL server", "Worker complete."}));
    EXPECT_EQ(log.find("Initialising"), std::string::npos);
    EXPECT_EQ(log.find("Created the database"), std::string::npos);
    EXPECT_EQ(fileStamp(m_folder + "/PG_VERSION"), version0);
    EXPECT_TRUE(serverRunning());

    // The program dies with its server running; the next start uses that
    // server and, not having started it, leaves it running at exit.
    crash();
    ASSERT_TRUE(serverRunning());
    start({"-l"});
    main = waitForMainWindow();
    ASSERT_NE(main, 0u);
    EXPECT_EQ(logText().find("Starting the PostgreSQL server"), std::string::npos);
    closeAndExpectCleanExit(main);
    EXPECT_TRUE(serverRunning()) << "a server this run did not start is left running";

    std::printf("[ timing ] first start %lld ms, later start %lld ms\n", static_cast<long long>(firstStart),
                static_cast<long long>(laterStart));
}

TEST_F(VantrelProgram, UnknownSwitchEndsTheProgramBeforeAnyWindow)
{
    start({"-x"});
    int status = 0;
    bool ended = waitExit(m_pid, status, std::chrono::seconds(60));
    ASSERT_TRUE(ended) << "Vantrel kept running with an unknown switch";
    m_pid = 0;
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0);
    EXPECT_FALSE(PostgresCluster(wxString::FromUTF8(m_folder)).exists()) << "nothing was set up";
}

// One copy per user: a second start says that one runs, exits, and brings the
// running copy's window to the front, leaving its log as it is; once the
// running copy has been killed, the next start runs as usual.
TEST_F(VantrelProgram, ASecondStartSaysOneRunsAndBringsTheRunningWindowToTheFront)
{
    vltest::WindowManager manager;
    VLTEST_REQUIRE_WINDOW_MANAGER(manager);
    start({"-l"});
    Window main = waitForMainWindow();
    ASSERT_NE(main, 0u);
    // The start ends at the main window's first visible tick, which restores
    // the remembered pages (a page brought to the front takes the focus, and
    // with it the frame) and then checks the database: only after it does the
    // other program's window keep the front.
    ASSERT_TRUE(waitFor([] { return logText().find("[WindowMain] Database: ") != std::string::npos; },
                        std::chrono::seconds(60)))
        << logText();

    // Another program's window has the front.
    Window other = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 50, 50, 400, 300, 0, 0, 0);
    XStoreName(m_display, other, "another program");
    XMapRaised(m_display, other);
    XFlush(m_display);
    ASSERT_TRUE(waitFor([&] { return viewable(m_display, other); }, std::chrono::seconds(10)));
    activate(m_display, other);
    ASSERT_TRUE(waitFor([&] { return activeWindow(m_display) == other; }, std::chrono::seconds(10)));
    const std::string logBefore = logText();

    pid_t second = 0;
    std::string exe = VL_VANTREL_EXE, log = "-l";
    char* argv[] = {exe.data(), log.data(), nullptr};
    ASSERT_EQ(posix_spawn(&second, exe.c_str(), nullptr, nullptr, argv, environ), 0);
    Window box = 0;
    waitFor(
        [&] {
            std::vector<std::pair<Window, std::string>> windows;
            programWindows(m_display, DefaultRootWindow(m_display), second, windows);
            for (const auto& [w, title] : windows)
                if (title == "Vantrel Is Running")
                    box = w;
            return box != 0;
        },
        std::chrono::seconds(60));
    ASSERT_NE(box, 0u) << "the second start showed no box";
    EXPECT_NE(activeWindow(m_display), main) << "the running copy comes to the front once the box is read";
    // Read and answered as a user does: Return presses its OK.
    activate(m_display, box);
    ASSERT_TRUE(waitFor([&] { return activeWindow(m_display) == box; }, std::chrono::seconds(10)));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const KeyCode enter = XKeysymToKeycode(m_display, XK_Return);
    XTestFakeKeyEvent(m_display, enter, True, CurrentTime);
    XTestFakeKeyEvent(m_display, enter, False, CurrentTime);
    XFlush(m_display);
    int status = 0;
    const bool ended = waitExit(second, status, std::chrono::seconds(30));
    if (!ended)
        kill(second, SIGKILL);
    ASSERT_TRUE(ended) << "the second start did not end";
    EXPECT_TRUE(WIFEXITED(status)) << "the second start ended by a signal";
    EXPECT_TRUE(waitFor([&] { return activeWindow(m_display) == main; }, std::chrono::seconds(10)))
        << "the running copy's window is not at the front";
    int wait = 0;
    EXPECT_EQ(waitpid(m_pid, &wait, WNOHANG), 0) << "the running copy ended";
    const std::string logAfter = logText();
    EXPECT_EQ(logAfter.compare(0, logBefore.size(), logBefore), 0) << "the second start emptied the log";
    EXPECT_NE(logAfter.find("A second start of Vantrel asked for this window."), std::string::npos) << logAfter;
    XDestroyWindow(m_display, other);

    // A copy that dies leaves nothing held: the next start runs.
    crash();
    start({"-l"});
    main = waitForMainWindow();
    ASSERT_NE(main, 0u);
    closeAndExpectCleanExit(main);
}
