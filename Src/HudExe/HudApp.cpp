#include "HudExe/HudApp.h"

#include "CoreServices.h"
#include "Foundation/BulkMemory.h"
#include "Foundation/Log.h"
#include "Foundation/MessageBox.h"
#include "Foundation/Options.h"
#include "Foundation/Profiler.h"
#include "Foundation/ThreadPool.h"
#include "Gui/Shell/BitmapManager.h"
#include "Gui/Shell/FontManager.h"
#include "HudExe/HudWindowMain.h"
#include "HudExe/WindowUpdaterServer.h"

#include <wx/cmdline.h>
#include <wx/image.h>

#include <cstdlib>
#include <ctime>

namespace {

const wxCmdLineEntryDesc g_cmdLineDesc[] = {
    {wxCMD_LINE_OPTION, "l", "log", "turns on logging", wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_NONE, nullptr, nullptr, nullptr, wxCMD_LINE_VAL_NONE, 0},
};

} // namespace

HudApp::HudApp()
{
    // Its user data folder leads to the main program's settings (Vantrel.cfg).
    SetAppName("VantrelHud");
}

HudApp::~HudApp() = default;

bool HudApp::OnInit()
{
    registerCoreServices();
    bulk::keepFreedMemory();
    // VantrelHud's forms of the shared services: its own log file, boxes
    // that are only logged, the main program's settings file.
    vlxLog::configureHud();
    // Off until the command line or the end of start-up switches it on.
    ApplicationOptions::getLogging(false);
    vlxSetMessageBoxLogOnly(true);
    FontManager::logCreatedFonts(true);
    Options::InitializeHud();

    Profiler::init();
    m_log = std::make_unique<wxLogVL3>();
    vlx::ExceptionHandler::install("VantrelHud");
    if (!wxApp::OnInit()) {
        // The toolkit's clean-up deletes the active log target; ours goes now.
        m_log.reset();
        return false;
    }
    ApplicationOptions::getLogging(true);
    logFile(vlxLog::folder() + "/VantrelHud.log");
    vlx::ExceptionHandler::set_callback(logException);
    logMessage("HudApp", "Hud is initializing ...");
    wxThreadInitialize("HudMain");
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    wxImage::AddHandler(new wxPNGHandler);
    wxImage::AddHandler(new wxICOHandler);
    wxImage::AddHandler(new wxJPEGHandler);
    SetTopWindow(new HudWindowMain());
    return true;
}

int HudApp::OnExit()
{
    logMessage("System", "Shutting down");
    BitmapManager::inst()->clear();
    WindowUpdaterServer::shutdown();
    m_log.reset();
    vlx::ExceptionHandler::remove();
    logMessage("System", "Exiting application");
    wxApp::OnExit();
    return 0;
}

void HudApp::OnInitCmdLine(wxCmdLineParser& parser)
{
    parser.SetDesc(g_cmdLineDesc);
    parser.SetSwitchChars("-");
}

bool HudApp::OnCmdLineParsed(wxCmdLineParser& parser)
{
    wxString folder;
    ApplicationOptions::getLogging(parser.Found("l", &folder));
    logFile(folder + "/VantrelHud.log");
    logMessage("HudApp", "Hud process began.");
    return true;
}

void HudApp::OnAssertFailure(const wxChar* file, int line, const wxChar* function, const wxChar* condition,
                             const wxChar* message)
{
    logMessage("wxWidgets", wxString::Format("Assert: Error: File: %s, Line: %d, Func: %s, Cond: %s, Msg: %s",
                                             file, line, function, condition, message));
}
