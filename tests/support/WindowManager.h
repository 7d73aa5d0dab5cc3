// A window manager (openbox) on the test display while the object lives:
// windows get frames and title bars as on a user's desktop, and the toolkit
// shows a new top-level window only once the manager has told it the size
// of its frame. The suite's displays have no window manager of their own.
#pragma once

#include "TestSupport.h"

#include <sys/types.h>

class wxWindow;

namespace vltest {

class WindowManager
{
public:
    // Starts the manager and waits until it manages the screen.
    WindowManager();
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // Whether it manages the screen. When it does not, a test skips (and
    // fails on CI, where scripts/bootstrap installed the manager): see
    // VLTEST_REQUIRE_WINDOW_MANAGER.
    bool running() const { return m_running; }

    // Asks the manager to close the top-level window, as a click on the close
    // box of its title bar does: the manager sends the window its delete
    // request.
    static void requestClose(wxWindow* window);

private:
    pid_t m_pid = -1;
    bool m_running = false;
};

} // namespace vltest

// Skips the test (fails it on CI) when the window manager does not run.
#define VLTEST_REQUIRE_WINDOW_MANAGER(manager)                                                                 \
    do {                                                                                                       \
        if (!(manager).running()) {                                                                            \
            if (::vltest::runningInCi())                                                                                \
                FAIL() << "openbox did not start on the test display (scripts/bootstrap installs it)";         \
            GTEST_SKIP() << "openbox is not installed: run scripts/bootstrap";                                 \
        }                                                                                                      \
    } while (0)
