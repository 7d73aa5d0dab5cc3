/*
 * Prepares image formats, data folder, message boxes and sites before the main window opens, and
 * at exit stops the thread pool before flushing the profiler.
 */
#include "Gui/App.h"

#include "Gui/WindowMain.h"

#include "Foundation/Options.h"
#include "Foundation/Profiler.h"
#include "Foundation/ThreadPool.h"
#include "Gui/WindowDialogMessage.h"
#include "Sites/SiteRegistration.h"

#include <wx/filename.h>
#include <wx/image.h>

bool App::OnInit()
{
    Profiler::init();
    // Returning false ends the program at once, and wxWidgets then does not call OnExit.
    if (!wxApp::OnInit())
        return false;
    SetAppName(wxS("Vantrel"));
    wxImage::AddHandler(new wxPNGHandler);
    wxImage::AddHandler(new wxICOHandler);
    wxImage::AddHandler(new wxJPEGHandler);
    // The program's folder holds Data/.
    if (Options::getDirectory().empty())
        Options::setDirectory(wxFileName(VL_DATA_DIR).GetPath());
    vlInstallGuiMessageBoxes();
    registerSiteInterfaces();
    // Not deleted here: wxWidgets destroys a top-level window after it is closed.
    WindowMain* main = new WindowMain();
    main->Show();
    SetTopWindow(main);
    return true;
}

int App::OnExit()
{
    ThreadPool::inst()->shutdown();
    Profiler::flush();
    return wxApp::OnExit();
}
