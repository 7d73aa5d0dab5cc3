// The toolkit settings the programs make at start-up: the theme's animations
// are off in the running toolkit, and what moves by the program's own calls
// (a progress bar's pulses) still moves; scroll bars show whether or not the
// pointer is near.
#include "GuiTestUtil.h"

#include "Gui/Shell/ToolkitSettings.h"

#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>

#include <cstring>
#include <dlfcn.h>
#include <vector>

namespace {

// The running toolkit's own settings object and its property calls, looked
// up as the program does.
void* toolkitSettings()
{
    using DefaultSettings = void* (*)();
    static const auto get = reinterpret_cast<DefaultSettings>(dlsym(RTLD_DEFAULT, "gtk_settings_get_default"));
    return get ? get() : nullptr;
}

// -1 when the setting cannot be read.
int animationsSetting()
{
    using GetProperties = void (*)(void*, const char*, ...);
    static const auto get = reinterpret_cast<GetProperties>(dlsym(RTLD_DEFAULT, "g_object_get"));
    void* settings = toolkitSettings();
    if (!get || !settings)
        return -1;
    int on = -1;
    get(settings, "gtk-enable-animations", &on, static_cast<const char*>(nullptr));
    return on;
}

void setAnimations(bool on)
{
    using SetProperties = void (*)(void*, const char*, ...);
    static const auto set = reinterpret_cast<SetProperties>(dlsym(RTLD_DEFAULT, "g_object_set"));
    if (set && toolkitSettings())
        set(toolkitSettings(), "gtk-enable-animations", on ? 1 : 0, static_cast<const char*>(nullptr));
}

TEST(ToolkitSettings, StartUpTurnsTheToolkitsAnimationsOff)
{
    setAnimations(true);
    ASSERT_EQ(animationsSetting(), 1) << "the toolkit's setting reads back";
    vlApplyToolkitSettings();
    EXPECT_EQ(animationsSetting(), 0);
}

TEST(ToolkitSettings, AProgressBarPulsedByTheProgramStillMoves)
{
    vlApplyToolkitSettings();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Pulse", wxPoint(0, 0), wxSize(400, 80));
    auto* gauge = new wxGauge(frame, wxID_ANY, 100, wxDefaultPosition, wxSize(360, 24), wxGA_HORIZONTAL);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(gauge, 0, wxALL, 8);
    frame->SetSizer(sizer);
    frame->Show();
    guitest::pumpUntil([] { return false; }, 200);
    // The bar's block as the display shows it after each of a few pulses.
    std::vector<wxImage> shots;
    for (int i = 0; i < 4; ++i) {
        gauge->Pulse();
        guitest::pumpUntil([] { return false; }, 150);
        wxImage shot;
        ASSERT_TRUE(vltest::grabScreen(gauge->GetScreenRect(), shot));
        shots.push_back(shot);
    }
    int moves = 0;
    for (size_t i = 1; i < shots.size(); ++i)
        if (shots[i].GetSize() != shots[i - 1].GetSize() ||
            memcmp(shots[i].GetData(), shots[i - 1].GetData(), size_t(shots[i].GetWidth()) * shots[i].GetHeight() * 3))
            ++moves;
    EXPECT_EQ(moves, 3) << "each pulse moves the block";
    frame->Destroy();
    guitest::pumpUntil([] { return false; }, 50);
}

// A window with more content than room shows its scroll bar beside the
// content, with the pointer away from it: the content is narrower than the
// window by the bar. (The toolkit's overlay indicators take no room and show
// only near the pointer.)
TEST(ToolkitSettings, AScrollBarShowsWithThePointerAwayFromIt)
{
    vlApplyToolkitSettings();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Scroll bars", wxPoint(0, 0), wxSize(300, 200));
    auto* window = new wxScrolledWindow(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL | wxBORDER_NONE);
    window->SetScrollRate(0, 10);
    window->SetVirtualSize(200, 2000);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(window, 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Show();
    frame->Layout();
    wxUIActionSimulator().MouseMove(frame->GetScreenPosition() + wxPoint(600, 600));
    guitest::pumpUntil([] { return false; }, 300);
    EXPECT_LT(window->GetClientSize().x, window->GetSize().x - 5);
    frame->Destroy();
    guitest::pumpUntil([] { return false; }, 50);
}

} // namespace
