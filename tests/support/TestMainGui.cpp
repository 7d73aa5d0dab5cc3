// main() of the window test programs: a wx application on the X display that
// the test command starts, and a temporary HOME. Listing the tests needs no
// display.
#include "TestSupport.h"

#include <wx/app.h>
#include <wx/init.h>

#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace vltest {
void initTestProcess();
void finishTestProcess();
}

namespace {
class TestApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};
}

int main(int argc, char** argv)
{
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--gtest_list_tests", 18) == 0)
            listing = true;
    vltest::initTestProcess();
    ::testing::InitGoogleTest(&argc, argv);
    if (listing)
        return RUN_ALL_TESTS();

    // Wait for the display to take connections (a display that was just
    // started, or a busy one, can refuse the first one).
    const char* display = getenv("DISPLAY");
    bool reachable = false;
    for (int attempt = 0; attempt < 50 && !reachable; ++attempt) {
        if (Display* d = XOpenDisplay(nullptr)) {
            XCloseDisplay(d);
            reachable = true;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    if (!reachable) {
        fprintf(stderr, "cannot open the X display \"%s\" (run the tests through scripts/test)\n",
                display ? display : "");
        return 1;
    }

    wxApp::SetInstance(new TestApp());
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv) || !wxTheApp->CallOnInit()) {
        fprintf(stderr, "cannot open the X display (is DISPLAY set? run the tests through scripts/test)\n");
        return 1;
    }
    int rc = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    vltest::finishTestProcess();
    return rc;
}
