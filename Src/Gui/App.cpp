#include "App.h"

#include "WindowMain.h"

bool App::OnInit()
{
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
    return wxApp::OnExit();
}
