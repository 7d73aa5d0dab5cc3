/*
 * Starts and stops the program around the toolkit's event loop. OnInit lets wxApp::OnInit parse
 * the command line, takes the per-user lock, loads the settings, logs the machine and the
 * configuration, compares build dates, and then creates the main window and the splash window. A
 * copy that finds another one running shows a message, asks that copy to come forward and ends.
 * While the program runs, a timer polls for such requests. OnExit stops the services in a fixed
 * order, releases the lock and, when a restart was requested, starts the program again.
 */
#include "Gui/Shell/App.h"

#include "CoreServices.h"
#include "Database/ConnectionManager.h"
#include "Database/DatabaseOptions.h"
#include "Database/PostgresCluster.h"
#include "Foundation/BulkMemory.h"
#include "Foundation/DateUtil.h"
#include "Foundation/Exception.h"
#include "Foundation/FileUtil.h"
#include "Foundation/Log.h"
#include "Foundation/MessageBox.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/Options.h"
#include "Foundation/Platform.h"
#include "Foundation/Profiler.h"
#include "Foundation/SingleInstance.h"
#include "Foundation/ThreadPool.h"
#include "Gui/Shell/BitmapManager.h"
#include "Gui/Controls/FlatNotebook.h"
#include "Gui/HudConfig/WindowFrameHudStatsConfig.h"
#include "Gui/Replay/WindowFrameReplayer.h"
#include "Gui/DatabaseAdmin/WindowDialogDatabaseUpdate.h"
#include "Gui/Stats/HOWindowStats.h"
#include "Gui/Shell/ShellServices.h"
#include "Gui/Shell/ToolkitSettings.h"
#include "Gui/Shell/WindowDialogMessage.h"
#include "Gui/Import/WindowDialogTribecaYear.h"
#include "Gui/Notes/WindowDialogNotes.h"
#include "Gui/Shell/WindowMain.h"
#include "Gui/TableFinder/WindowSelection.h"
#include "Gui/Shell/WindowSplash.h"
#include "Hud/HudIpcInterface.h"
#include "Foundation/BuildPaths.h"

#include <wx/cmdline.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/stdpaths.h>
#include <wx/thread.h>
#include <wx/tokenzr.h>
#include <wx/utils.h>

#include <cstdlib>
#include <string>
#include <vector>
#include <ctime>
#include <fstream>
#include <sstream>
#include <set>
#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <unistd.h>

const char* const App::productLine = "Vantrel v3.15";
const char* const App::mainTitle = "Vantrel  v3.15";
const char* const App::buildDate = "Jul 30 2014";

namespace {

wxString address(const char* key, const char* page)
{
    return Options::getString("General", key, wxString("https://www.vantrel.com/") + page);
}

// Only href is escaped, because it sits inside a quoted attribute; text goes in unchanged, so
// callers pass wording that is already valid markup.
wxString htmlLink(const wxString& href, const wxString& text)
{
    return "<a href='" + WindowDialogMessage::escape(href) + "'>" + text + "</a>";
}

// A file of /proc or /sys, read to its end (such files report no size).
wxString readSystemFile(const char* path)
{
    // A file that cannot be opened gives no characters, so the result is an empty string and
    // callers need no separate error path.
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return wxString::FromUTF8(text.str());
}

// The value of "key : value" in a /proc text ("" when absent).
wxString procValue(const wxString& text, const wxString& key)
{
    wxStringTokenizer lines(text, "\n");
    while (lines.HasMoreTokens()) {
        wxString line = lines.GetNextToken();
        // The split is at the first colon, so a value may contain colons itself. The whole trimmed
        // key has to match and the first match wins: with several processors in cpuinfo, the value
        // is that of the first one listed.
        int colon = line.Find(':');
        if (colon != wxNOT_FOUND && line.Left(colon).Strip(wxString::both) == key)
            return line.Mid(colon + 1).Strip(wxString::both);
    }
    return wxString();
}

double megabytes(double bytes)
{
    return bytes / 1048576.0;
}

// The lines of the start-up block that describe the machine, from uname,
// /proc and statvfs; a value the system does not give is left empty or 0.
wxArrayString systemInformation()
{
    wxArrayString lines;
    lines.Add(PlatformServices::inst().systemVersion());
    lines.Add(wxGetOsDescription());

    wxString cpuinfo = readSystemFile("/proc/cpuinfo");
    utsname names{};
    uname(&names);
    long cpus = sysconf(_SC_NPROCESSORS_ONLN);
    double cpuGHz = 0;
    // The maximum frequency comes in kHz, so 3600000 becomes 3.6 GHz. Where this file gives
    // nothing, the MHz figure of cpuinfo is used instead, and 2400 becomes 2.4.
    wxString maxKHz = readSystemFile("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq").Strip(wxString::both);
    if (!maxKHz.empty())
        cpuGHz = wxGetAsDouble(maxKHz, 0) / 1000000.0;
    else
        cpuGHz = wxGetAsDouble(procValue(cpuinfo, "cpu MHz"), 0) / 1000.0;
    // The system does not tell the bus clock.
    lines.Add(wxString::Format("Model: %s  CPUs: %d %s  CPU Freq: %s GHz  Clock Freq: %s GHz",
                               procValue(cpuinfo, "model name"), static_cast<int>(cpus > 0 ? cpus : 0),
                               wxString::FromUTF8(names.machine), wxFormatNumber(cpuGHz, 2, true),
                               wxFormatNumber(0, 2, true)));

    wxString meminfo = readSystemFile("/proc/meminfo");
    // The figures look like "16384000 kB": the part before the blank times 1024 is 16777216000
    // bytes, which megabytes turns into 16000.
    double physical = wxGetAsDouble(procValue(meminfo, "MemTotal").BeforeFirst(' '), 0) * 1024;
    double swap = wxGetAsDouble(procValue(meminfo, "SwapTotal").BeforeFirst(' '), 0) * 1024;
    lines.Add(wxString::Format("Physical Memory: %s mb   Logical Memory: %s mb",
                               wxFormatNumber(megabytes(physical), 0, true),
                               wxFormatNumber(megabytes(physical + swap), 0, true)));

    // One line per mounted disk (devices under /dev), in mount order.
    std::set<wxString> seen;
    wxStringTokenizer mounts(readSystemFile("/proc/mounts"), "\n");
    while (mounts.HasMoreTokens()) {
        wxArrayString fields = wxStringTokenize(mounts.GetNextToken(), " ");
        // The size test comes first because the later tests index fields[0], the device, and
        // fields[1], the mount point. Inserting into seen fails for a mount point already met, so
        // a repeated one is reported once.
        if (fields.size() < 2 || !fields[0].StartsWith("/dev/") || !seen.insert(fields[1]).second)
            continue;
        struct statvfs vfs;
        if (statvfs(fields[1].fn_str(), &vfs) != 0)
            continue;
        double total = static_cast<double>(vfs.f_blocks) * vfs.f_frsize;
        // f_bavail leaves out blocks reserved for the superuser, so those are counted as used in
        // the line added below.
        double free = static_cast<double>(vfs.f_bavail) * vfs.f_frsize;
        lines.Add(fields[1] + wxString::Format(": Disk Space: %s mb total; %s mb used; %s mb free",
                                               wxFormatNumber(megabytes(total), 0, true),
                                               wxFormatNumber(megabytes(total - free), 0, true),
                                               wxFormatNumber(megabytes(free), 0, true)));
    }
    return lines;
}

// How often the running copy looks for the requests of later starts.
const int kInstanceTickMs = 250;

} // namespace

App::App() = default;

// Defined here, where SingleInstance.h is included, because the unique_ptr member needs the
// complete type to delete it; the header only declares the class.
App::~App() = default;

// ---------------------------------------------------------------------------
// Start-up
// ---------------------------------------------------------------------------

bool App::OnInit()
{
    registerCoreServices();
    bulk::keepFreedMemory();
    Profiler::init();
    m_log = new wxLogVL3();
    m_noInstanceCheck = false;
    vlx::ExceptionHandler::install(productLine);
    // Parses the command line through OnInitCmdLine and OnCmdLineParsed, so the logging override
    // has its first value from here on. False, as for an unknown switch, ends the start.
    if (!wxApp::OnInit())
        return false;
    // Before anything is logged: a second copy leaves the running copy's log alone.
    const bool first = takeInstanceLock();
    vlApplyToolkitSettings();
    srand(static_cast<unsigned>(time(nullptr)));
    wxImage::AddHandler(new wxPNGHandler);
    wxImage::AddHandler(new wxICOHandler);
    wxImage::AddHandler(new wxJPEGHandler);
    Options::setDirectory(resourcesDirectory());
    vlInstallGuiMessageBoxes();
    vlInstallTribecaYearDialog();
    WindowDialogDatabaseUpdate::registerWindowService();
    vlInstallHudNotesWindow();
    if (!first) {
        // Said, then the running copy is asked to come to the front, where
        // the user finds it once this box has gone.
        wxMessageBoxVL3(alreadyRunningText(), "Vantrel Is Running", wxOK | wxICON_INFORMATION, nullptr, false, wxOK,
                        0, "&OK", "&Cancel", "&Yes", "&No");
        wxString error;
        // takeInstanceLock leaves m_instance in place when another copy holds the lock, because
        // the request goes out through it. The splash window has not been created yet, so this
        // return needs no stopServices.
        m_instance->askToRaise(error);
        return false;
    }

    // Support mode: Alt held at start turns logging on.
    if (wxGetKeyState(WXK_ALT)) {
        ApplicationOptions::setLoggingOverride(true);
        wxMessageBoxVL3("Support Mode Enabled\n\nLogging to Documents/Vantrel/Vantrel.log", "Logging Enabled", wxOK,
                        nullptr, false, wxOK, 0, "&OK", "&Cancel", "&Yes", "&No");
    }
    vlx::ExceptionHandler::set_callback(logException);
    Options::Initialize();
    // A start with no server configured sets one up; its log keeps all of it,
    // from the first line.
    if (DatabaseOptions::defaultPostgresUser().empty())
        ApplicationOptions::setLoggingOverride(true);

    logMessage("System", productLine);
    for (const wxString& line : systemInformation())
        logMessage("SystemInfo", line);
    logMessage("SystemInfo", "Configuration: " + configurationText(wxReadFile(Options::getDefaultConfigFile(), 0)));
    if (!m_instanceError.empty())
        logMessage("App", "(Error) A second copy of Vantrel would not be noticed: " + m_instanceError);
    wxThreadInitialize();

    if (!prvCheckBuildDates()) {
        logMessage("System", "Exiting due to build dates");
        return false;
    }

    WindowMain::setTabCreator("Texas Holdem", [](wxWindow* parent) { return new HOWindowStats(parent, "Holdem"); });
    WindowMain::setTabCreator("Omaha", [](wxWindow* parent) { return new HOWindowStats(parent, "Omaha"); });
    WindowMain::setTabCreator("Seatwise", [](wxWindow* parent) { return new WindowSelection(parent); });
    WindowFrameHudStatsConfig::registerHooks();
    WindowFrameReplayer::registerHooks();
    WindowMain* main = new WindowMain(nullptr, mainTitle);
    SetTopWindow(main);

    const wxString welcome = welcomeText();
    if (!ApplicationOptions::messageOptOut(welcome)) {
        wxBell();
        wxMessageBoxVL3(welcome, "Welcome to Vantrel", wxOK | wxICON_INFORMATION, nullptr, true, wxOK, 0, "&OK",
                        "&Cancel", "&Yes", "&No");
    }

    // isOK is read right after construction, so the splash window must have settled the outcome by
    // then. The first-run mark is cleared only on success; a failed start leaves it as it was.
    WindowSplash* splash = new WindowSplash(main);
    if (splash->isOK()) {
        ApplicationOptions::clearFirstRun();
        return true;
    }
    if (!main->IsBeingDeleted())
        main->Close(false);
    // The toolkit skips OnExit after a failed start: a server this run
    // started must not stay behind.
    stopServices();
    return false;
}

void App::OnInitCmdLine(wxCmdLineParser& parser)
{
    static const wxCmdLineEntryDesc table[] = {
        {wxCMD_LINE_SWITCH, "l", "log", "turns on logging", wxCMD_LINE_VAL_NONE, wxCMD_LINE_PARAM_OPTIONAL},
        {wxCMD_LINE_SWITCH, "i", "no_instance_check", "inhibit instance check", wxCMD_LINE_VAL_NONE,
         wxCMD_LINE_PARAM_OPTIONAL},
        {wxCMD_LINE_NONE, nullptr, nullptr, nullptr, wxCMD_LINE_VAL_NONE, 0},
    };
    parser.SetDesc(table);
    parser.SetSwitchChars("-");
}

bool App::OnCmdLineParsed(wxCmdLineParser& parser)
{
    // Runs inside wxApp::OnInit, ahead of the Alt key and missing-server checks in OnInit. Those
    // only set the override to true and must come later, since this line also sets it to false
    // when the switch is absent.
    ApplicationOptions::setLoggingOverride(parser.Found("l"));
    m_noInstanceCheck = parser.Found("i");
    return true;
}

void App::OnAssertFailure(const wxChar* file, int line, const wxChar* func, const wxChar* cond, const wxChar* msg)
{
    wxString message = msg ? wxString(msg) : wxString();
    logMessage("wxWidgets", wxString::Format("Assert Error: File: %s, Line: %d, Func: %s, Cond: %s, Msg: %s",
                                             file ? wxString(file) : wxString(), line,
                                             func ? wxString(func) : wxString(), cond ? wxString(cond) : wxString(),
                                             message));
    // A worker's handlers catch and log the exception; thrown from a toolkit
    // callback on the GUI thread it would end the program, so there the log
    // line is all.
    if (!wxThread::IsMain())
        throw Exception(message);
}

bool App::takeInstanceLock()
{
    m_instance = std::make_unique<SingleInstance>(vlxUserDataDir());
    wxString error;
    // Running silences the log and ends this start. Unchecked lets the program go on without
    // listening and without the timer, keeping the reason for the log. First goes on to set up
    // both.
    switch (m_instance->acquire(error)) {
    case SingleInstance::Start::Running:
        vlxLog::silence();
        return false;
    case SingleInstance::Start::Unchecked:
        m_instanceError = error;
        return true;
    case SingleInstance::Start::First:
        break;
    }
    // A failure to listen does not stop the start: this copy still counts as the first, and the
    // reason is kept until the log is open.
    if (!m_instance->listen(error))
        m_instanceError = "the running copy cannot be told to come to the front: " + error;
    m_instanceTimer.SetOwner(this);
    Bind(wxEVT_TIMER, &App::instanceTick, this, m_instanceTimer.GetId());
    m_instanceTimer.Start(kInstanceTickMs);
    return true;
}

void App::instanceTick(wxTimerEvent&)
{
    wxString rejected;
    const bool raise = m_instance && m_instance->takeRaiseRequests(&rejected);
    if (!rejected.empty())
        logMessage("App", "(Warning) Refused on the instance socket: " + rejected);
    if (!raise)
        return;
    logMessage("App", "A second start of Vantrel asked for this window.");
    if (WindowMain* main = WindowMain::get()) {
        main->bringToFront();
        return;
    }
    // No main window exists while the build-date question is shown, yet the timer already runs;
    // whatever top-level windows are visible are raised instead.
    for (wxWindow* window : wxTopLevelWindows)
        if (window->IsShown())
            window->Raise();
}

wxString App::alreadyRunningText()
{
    return "Vantrel is already running, and only one copy can run at a time. The running copy's window comes to "
           "the front when you close this message.";
}

wxString App::resourcesDirectory()
{
    // The result is the folder above Data, since users of it append /Data themselves. GetPath
    // drops the last component, so /x/build/Data gives /x/build. The last choice is returned
    // without testing that it exists.
    wxString installed = wxStandardPaths::Get().GetResourcesDir();
    if (wxDirExists(installed + "/Data"))
        return installed;
    // Run from the build folder: its Data folder holds the compiled
    // definition files beside links to the source tree's data.
    if (wxDirExists(vlBuildTreeDataDir()))
        return wxFileName(vlBuildTreeDataDir()).GetPath();
    return wxFileName(VL_DATA_DIR).GetPath();
}

bool App::prvCheckBuildDates(const wxString& date)
{
    wxDateTime build;
    build.ParseDate(date);
    const wxString formatted = wxFormatDate(build);
    const wxString stored = Options::getString("General", "BuildDate", wxEmptyString);
    if (stored.empty()) {
        Options::setString("General", "BuildDate", formatted);
        return true;
    }
    // The stored text holds a date only; midnight is added so that two builds of the same day
    // compare equal and raise no question.
    wxDateTime previous = wxParseDate(stored + " 00:00:00", false);
    // An unreadable date on either side lets the program start and leaves the stored value as it
    // is.
    if (!build.IsValid() || !previous.IsValid())
        return true;
    if (build.IsEarlierThan(previous)) {
        wxString text = "Vantrel has detected that the version you are currently running is older than the version "
                        "you previously had installed.\n\nIf this was intentional, feel free to continue.  If it "
                        "was not, please " +
                        htmlLink(address("DownloadAddress", "download"), "download") + " the latest version.";
        // Quitting returns before setString, so the newer date stays stored and the next start of
        // this build asks again. Going on stores the older date, and the question does not come
        // back for this build.
        if (wxMessageBoxVL3(text, "Older Version Installed", wxOK | wxCANCEL | wxICON_EXCLAMATION, nullptr, false,
                            wxOK, 0, "It was intentional, let me continue", "It was accidental, let me quit",
                            "&Yes", "&No") == wxCANCEL)
            return false;
    }
    Options::setString("General", "BuildDate", formatted);
    return true;
}

wxString App::configurationText(const wxString& fileText)
{
    wxString text = fileText;
    text.Replace("\r", "");
    // The '\0' argument turns off wxSplit's backslash escaping. Otherwise a line ending in a
    // backslash would merge with the next one, and a password key there would not be recognised.
    wxArrayString lines = wxSplit(text, '\n', '\0');
    for (wxString& line : lines) {
        int equals = line.Find('=');
        if (equals == wxNOT_FOUND)
            continue;
        // Blanks around the key and its letter case do not matter. For "DbPassword = a=b" the
        // first equals sign divides the line, the whole value is replaced and "DbPassword
        // =********" remains; the fixed number of asterisks does not show the value's length.
        wxString key = line.Left(equals).Strip(wxString::both);
        if (key.Lower().EndsWith("password"))
            line = line.Left(equals + 1) + "********";
    }
    text = wxJoin(lines, '\n', '\0');
    text.Replace("\n", "\\n");
    return text;
}

wxString App::welcomeText()
{
    return "Thank you for using Vantrel.\n\nIf you haven't done so already, please take the time to read the " +
           htmlLink(address("QuickStartAddress", "support/quick-start"), "Quick Start Guide") + " (and our other " +
           htmlLink(address("DocumentationAddress", "support"), "documentation") +
           "). It will help get you started using Vantrel.\n\nIf you have any problems, please feel free to " +
           htmlLink(address("SupportAddress", "support/contact"), "contact support") + ", or join other users in the " +
           htmlLink(address("ForumAddress", "forums"), "forums") + ".";
}

// ---------------------------------------------------------------------------
// Shutdown
// ---------------------------------------------------------------------------

void App::stopServices()
{
    ConnectionManager::shutdown();
    ThreadPool::inst()->shutdown();
    PostgresCluster::stopStarted();
}

namespace {

bool g_restartRequested = false;

} // namespace

void App::requestRestart(bool wanted)
{
    g_restartRequested = wanted;
}

bool App::restartRequested()
{
    return g_restartRequested;
}

void App::relaunch()
{
    const wxString program = wxStandardPaths::Get().GetExecutablePath();
    std::vector<std::string> words{program.utf8_string()};
    for (int i = 1; i < argc; ++i)
        words.push_back(wxString(argv[i]).utf8_string());
    // Pointers are taken only after words is complete: growing words moves its strings and could
    // leave earlier pointers dangling. The null entry ends the list for wxExecute, and separate
    // entries keep an argument containing blanks whole.
    std::vector<const char*> vector;
    for (const std::string& word : words)
        vector.push_back(word.c_str());
    vector.push_back(nullptr);
    logMessage("App", "Restarting: " + program);
    if (wxExecute(vector.data(), wxEXEC_ASYNC) <= 0)
        logMessage("App", "(Error) The program could not be started again: " + program);
}

int App::OnExit()
{
    logMessage("App", "Shutting down subsystems...");
    // Windows and queries are wound down first, then the connections and the worker threads, and
    // the server last, so that the server is not stopped under work that still uses it.
    ShellServices* services = ShellServices::inst();
    services->windowSelectionCleanupLibraries();
    HudIpcInterface::inst().close();
    services->tableManagerShutdown();
    services->queryManagerClearQueries();
    ConnectionManager::shutdown();
    ThreadPool::inst()->shutdown();
    // The program's own server, when this run started it.
    PostgresCluster::stopStarted();
    // Cached bitmaps are released while the toolkit is still up; the singleton is not deleted, so
    // no destructor would do it later.
    BitmapManager::inst()->clear();
    wxFlatNotebook::CleanUp();
    Profiler::flush();
    Options::Shutdown();
    delete m_log;
    m_log = nullptr;
    vlx::ExceptionHandler::remove();
    logMessage("System", "Application exiting");
    // The copy started next takes the lock and the socket.
    m_instanceTimer.Stop();
    if (m_instance)
        m_instance->release();
    // The lock must be free by now; a copy started earlier could find it held, show the
    // already-running message and end.
    if (g_restartRequested)
        relaunch();
    wxApp::OnExit();
    return 0;
}
