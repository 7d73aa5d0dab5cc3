// VantrelHud's application object: start-up (log, command line, the hidden
// main window that joins the HUD channel) and shutdown. The program has no
// window of its own on screen; it ends when its main window closes.
#pragma once

#include <wx/app.h>

#include <memory>

class wxLogVL3;

class HudApp : public wxApp
{
public:
    HudApp();
    ~HudApp() override;

    bool OnInit() override;
    int OnExit() override;
    void OnInitCmdLine(wxCmdLineParser& parser) override;
    bool OnCmdLineParsed(wxCmdLineParser& parser) override;
    // Logs the failed assertion; no dialog, the program goes on.
    void OnAssertFailure(const wxChar* file, int line, const wxChar* function, const wxChar* condition,
                         const wxChar* message) override;

private:
    std::unique_ptr<wxLogVL3> m_log;
};
