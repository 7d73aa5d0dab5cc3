#include "App.h"

#include "WindowMain.h"

#include "Profiler.h"
#include "ThreadPool.h"

bool App::OnInit()
{
    Profiler::init();
    if (!wxApp::OnInit())
        return false;
    SetAppName(wxS("Vantrel"));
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
