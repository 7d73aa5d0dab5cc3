#pragma once

#include <wx/app.h>

// The Vantrel application object: creates the main window at start and
// leaves when it is closed.
class App : public wxApp
{
public:
    bool OnInit() override;
    int OnExit() override;
};
