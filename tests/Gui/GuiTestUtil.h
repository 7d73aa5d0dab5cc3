// Helpers of the window tests: pumping events, and answering the modal
// message dialog the way a user would.
#pragma once

#include "Gui/WindowDialogMessage.h"
#include "ScreenCapture.h"

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/filename.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <chrono>
#include <functional>

namespace vltest {
// How many times the program asked to end (wxExit). The window test
// application counts the request instead of ending the test process.
int exitRequests();
} // namespace vltest

namespace guitest {

// Processes events until the condition holds or the time is up.
inline bool pumpUntil(const std::function<bool()>& condition, int timeoutMs = 5000)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
    return true;
}

// Saves what the window shows on the test display as
// screenshots/<name>.png, for a person to look at; false when it could
// not be written.
inline bool screenshot(wxWindow* window, const wxString& name)
{
    wxFileName::Mkdir("screenshots", 0755, wxPATH_MKDIR_FULL);
    // Whatever the window drew is on the display before it is read.
    window->Update();
    wxTheApp->Yield(true);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    const wxImage shot = vltest::captureScreen(window->GetScreenRect());
    return shot.IsOk() && shot.SaveFile("screenshots/" + name + ".png", wxBITMAP_TYPE_PNG);
}

inline WindowDialogMessage* openMessageDialog()
{
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = dynamic_cast<WindowDialogMessage*>(w))
            if (d->IsModal())
                return d;
    return nullptr;
}

// Clicks a button of the next modal message dialog as soon as it is up.
// Before clicking it calls inspect (when given) with the dialog.
class DialogAnswerer : public wxTimer
{
public:
    explicit DialogAnswerer(int buttonId, std::function<void(WindowDialogMessage*)> inspect = {})
        : m_buttonId(buttonId), m_inspect(std::move(inspect))
    {
        Start(20);
    }
    void Notify() override
    {
        WindowDialogMessage* d = openMessageDialog();
        if (!d)
            return;
        Stop();
        m_seen = true;
        if (m_inspect)
            m_inspect(d);
        wxCommandEvent click(wxEVT_BUTTON, m_buttonId);
        click.SetEventObject(d->FindWindow(m_buttonId));
        d->GetEventHandler()->ProcessEvent(click);
    }
    bool seen() const { return m_seen; }

private:
    int m_buttonId;
    std::function<void(WindowDialogMessage*)> m_inspect;
    bool m_seen = false;
};

} // namespace guitest
