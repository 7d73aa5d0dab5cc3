// A private X server for one test (Xvfb on a display number it picks
// itself), and an Xlib client on it that makes, titles, moves and destroys
// top-level windows the way poker clients and window managers do. Tests that
// set properties on the root or count windows need a display no other test
// program draws on.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>
#include <vector>

namespace tracktest {

class TestDisplay
{
public:
    TestDisplay();
    ~TestDisplay();
    TestDisplay(const TestDisplay&) = delete;
    TestDisplay& operator=(const TestDisplay&) = delete;

    // False (with the reason in why()) when Xvfb could not be started.
    bool ok() const { return m_display != nullptr; }
    const std::string& why() const { return m_why; }
    // ":N"
    const std::string& name() const { return m_name; }
    Display* display() const { return m_display; }

    struct Spec
    {
        std::string netName;     // _NET_WM_NAME bytes (UTF-8); empty = not set
        std::string wmName;      // WM_NAME bytes; empty = not set
        bool wmNameUtf8 = false; // WM_NAME tagged UTF8_STRING instead of STRING
        std::string wmClass;     // the class part of WM_CLASS; empty = not set
        int x = 0, y = 0, width = 800, height = 550;
        bool map = true;
        bool overrideRedirect = false;
    };
    Window make(const Spec& spec);
    // A mapped window titled through _NET_WM_NAME and WM_NAME, of that class.
    Window make(const std::string& title, const std::string& cls = "PokerClient", int width = 800,
                int height = 550);
    void retitle(Window window, const std::string& title);
    void moveResize(Window window, int x, int y, int width, int height);
    void destroy(Window window);
    // _NET_CLIENT_LIST on the root, as a window manager keeps it.
    void setClientList(const std::vector<Window>& windows);
    // The window a running window manager names on the root and on itself
    // (_NET_SUPPORTING_WM_CHECK); destroying it is the manager leaving.
    Window makeManagerCheck();
    void sync();

    // Writes the screen as a PNG file (for a person to look at).
    bool screenshot(const std::string& path) const;

private:
    void setProperty(Window window, const char* name, const char* type, const std::string& bytes);

    int m_pid = -1;
    std::string m_name;
    std::string m_why;
    Display* m_display = nullptr;
};

} // namespace tracktest
