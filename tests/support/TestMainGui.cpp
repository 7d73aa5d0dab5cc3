// main() of the window test programs: a wx application on the X display that
// the test command starts (or that ctest gives the test), and a temporary
// HOME. Listing the tests needs no display.
#include "CoreServices.h"
#include "TestSupport.h"

#include "Foundation/Options.h"
#include "Foundation/ThreadPool.h"
#include "Gui/Shell/ToolkitSettings.h"

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>
#include <thread>

namespace vltest {
void initTestProcess(int argc, char** argv);
void finishTestProcess();
int exitRequests();
}

namespace {
int g_exitRequests = 0;

class TestApp : public wxApp
{
public:
    bool OnInit() override { return true; }
    // The program's fatal exits end the test, not the test process.
    void Exit() override { ++g_exitRequests; }
};

// A main window that goes away tells the workers that the program is
// ending; the next test starts a program that is not.
class ResetExiting : public ::testing::EmptyTestEventListener
{
    void OnTestEnd(const ::testing::TestInfo&) override { ApplicationOptions::isExiting(false); }
};

// ctest hands each window test a display of the test command's pool of its
// own (a "displays" resource whose id is "d" and the display number): it
// becomes DISPLAY for the test and the programs it starts. Without one (a
// test program run by hand) DISPLAY stays as it is.
void useAllottedDisplay()
{
    const char* count = getenv("CTEST_RESOURCE_GROUP_COUNT");
    for (int group = 0; count && group < atoi(count); ++group) {
        const std::string name = "CTEST_RESOURCE_GROUP_" + std::to_string(group);
        const char* types = getenv(name.c_str());
        if (!types || std::string(types).find("displays") == std::string::npos)
            continue;
        const char* given = getenv((name + "_DISPLAYS").c_str());
        // "id:d12,slots:1"
        const std::string value = given ? given : "";
        const size_t at = value.find("id:d");
        if (at == std::string::npos)
            continue;
        const size_t end = value.find(',', at);
        const std::string number = value.substr(at + 4, end == std::string::npos ? std::string::npos : end - at - 4);
        setenv("DISPLAY", (":" + number).c_str(), 1);
        return;
    }
}
}

int vltest::exitRequests()
{
    return g_exitRequests;
}

int main(int argc, char** argv)
{
    registerCoreServices();
    // Kept for a fresh start of the process (see below).
    std::vector<char*> original(argv, argv + argc);
    original.push_back(nullptr);

    bool listing = false;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--gtest_list_tests", 18) == 0)
            listing = true;
    vltest::initTestProcess(argc, argv);
    // Every way out of the program removes its temporary HOME.
    auto finish = [](int rc) {
        vltest::finishTestProcess();
        return rc;
    };
    ::testing::InitGoogleTest(&argc, argv);
    if (listing)
        return finish(RUN_ALL_TESTS());

    useAllottedDisplay();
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
        return finish(1);
    }

    wxApp::SetInstance(new TestApp());
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    // Start-up failures of the toolkit are reported on stderr.
    delete wxLog::SetActiveTarget(new wxLogStderr());
    if (!wxEntryStart(wxArgc, wxArgv)) {
        // A busy X server can refuse a connection now and then. The toolkit
        // cannot be started twice in one process, so start the process anew.
        const char* tries = getenv("VLTEST_GUI_RETRY");
        int done = tries ? atoi(tries) : 0;
        if (done < 8) {
            setenv("VLTEST_GUI_RETRY", std::to_string(done + 1).c_str(), 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(500 * (done + 1)));
            vltest::finishTestProcess(); // the new process makes its own
            execv("/proc/self/exe", original.data());
        }
        fprintf(stderr, "the window toolkit could not start on display \"%s\"\n", display ? display : "");
        return finish(1);
    }
    if (!wxTheApp->CallOnInit()) {
        fprintf(stderr, "the test application did not initialise\n");
        return finish(1);
    }
    // The windows are tested under the toolkit settings the programs make.
    vlApplyToolkitSettings();
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetExiting);
    int rc = RUN_ALL_TESTS();
    // As the program does at exit: pool threads a test left waiting for work
    // would otherwise be waited for forever by wxWidgets' cleanup.
    ThreadPool::inst()->shutdown();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return finish(rc);
}
