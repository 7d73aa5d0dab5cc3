/*
 * Starts a private Xvfb process and drives it as an ordinary Xlib client. The constructor launches
 * the server, reads the display number it reports through a pipe and connects to it; the window
 * and screenshot methods use that connection, so ok() has to be true before they are called.
 * Public methods that change windows or root properties end with sync(), so another client, such
 * as the code under test, sees the finished change once the call returns. screenshot() reads the
 * root window back and packs the pixels into a PNG with zlib and the chunk() helper.
 */
#include "TestDisplay.h"

#include <zlib.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace tracktest {

// A failed step leaves m_display null and a reason in m_why, and the constructor returns normally.
// m_pid is set as soon as the process exists, so the destructor ends the server even if connecting
// fails later.
TestDisplay::TestDisplay()
{
    int fds[2];
    if (pipe(fds) != 0) {
        m_why = "pipe failed";
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's descriptor 3 becomes the write end of the pipe; the number has to match the "3"
    // after -displayfd.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // With -displayfd the server picks a free display number itself and writes it, ended by a
    // newline, to that descriptor, so test programs running side by side do not collide.
    const char* argv[] = {"Xvfb", "-displayfd", "3", "-screen", "0", "1600x1120x24", "-nolisten", "tcp", nullptr};
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its own write end: otherwise read() would see no end of file when Xvfb
    // exits early, and the loop below would run its full 20 seconds.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        m_why = "Xvfb could not be started";
        return;
    }
    m_pid = pid;
    std::string number;
    pollfd poller{fds[0], POLLIN, 0};
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The number may arrive in pieces, so reading goes on until the newline: "1" and then "2\n"
    // give display ":12". The short poll lets the deadline be checked again about every 200 ms.
    while (std::chrono::steady_clock::now() < until && number.find('\n') == std::string::npos) {
        if (poll(&poller, 1, 200) <= 0)
            continue;
        char buffer[32];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        number.append(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == '\r'))
        number.pop_back();
    if (number.empty()) {
        m_why = "Xvfb did not report its display";
        return;
    }
    m_name = ":" + number;
    m_display = XOpenDisplay(m_name.c_str());
    if (!m_display)
        m_why = "the private display could not be opened";
}

// The connection is closed while the server still runs, because Xlib by default ends the program
// when it finds its connection lost. waitpid() then reaps the child so that no zombie stays
// behind.
TestDisplay::~TestDisplay()
{
    if (m_display)
        XCloseDisplay(m_display);
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        int status = 0;
        waitpid(m_pid, &status, 0);
    }
}

// Format 8 makes the element count equal the byte count, and the length comes from the string, so
// embedded zero bytes are sent too. The request may stay in Xlib's buffer until the caller syncs.
void TestDisplay::setProperty(Window window, const char* name, const char* type, const std::string& bytes)
{
    XChangeProperty(m_display, window, XInternAtom(m_display, name, False), XInternAtom(m_display, type, False), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(bytes.data()),
                    static_cast<int>(bytes.size()));
}

// Properties are set before mapping, so a client that finds the window on the screen also finds
// its titles and class. An empty string leaves the property absent, which differs from setting it
// to nothing.
Window TestDisplay::make(const Spec& spec)
{
    XSetWindowAttributes attributes;
    attributes.override_redirect = spec.overrideRedirect ? True : False;
    attributes.background_pixel = 0x336633;
    const Window window = XCreateWindow(m_display, DefaultRootWindow(m_display), spec.x, spec.y,
                                        static_cast<unsigned>(spec.width), static_cast<unsigned>(spec.height), 0,
                                        CopyFromParent, InputOutput, CopyFromParent,
                                        CWOverrideRedirect | CWBackPixel, &attributes);
    if (!spec.netName.empty())
        setProperty(window, "_NET_WM_NAME", "UTF8_STRING", spec.netName);
    if (!spec.wmName.empty())
        setProperty(window, "WM_NAME", spec.wmNameUtf8 ? "UTF8_STRING" : "STRING", spec.wmName);
    // WM_CLASS holds two zero-terminated strings, instance then class. For "Client" that is 8 + 1
    // + 6 + 1 = 16 bytes.
    if (!spec.wmClass.empty())
        setProperty(window, "WM_CLASS", "STRING", std::string("instance") + '\0' + spec.wmClass + '\0');
    if (spec.map)
        XMapWindow(m_display, window);
    sync();
    return window;
}

Window TestDisplay::make(const std::string& title, const std::string& cls, int width, int height)
{
    Spec spec;
    spec.netName = title;
    spec.wmName = title;
    spec.wmClass = cls;
    spec.width = width;
    spec.height = height;
    return make(spec);
}

void TestDisplay::retitle(Window window, const std::string& title)
{
    setProperty(window, "_NET_WM_NAME", "UTF8_STRING", title);
    setProperty(window, "WM_NAME", "STRING", title);
    sync();
}

void TestDisplay::moveResize(Window window, int x, int y, int width, int height)
{
    XMoveResizeWindow(m_display, window, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height));
    sync();
}

void TestDisplay::destroy(Window window)
{
    XDestroyWindow(m_display, window);
    sync();
}

// Xlib takes format 32 data as an array of long, even where long has 64 bits, hence the copy. An
// empty vector leaves the property present with no elements.
void TestDisplay::setClientList(const std::vector<Window>& windows)
{
    std::vector<unsigned long> ids(windows.begin(), windows.end());
    XChangeProperty(m_display, DefaultRootWindow(m_display), XInternAtom(m_display, "_NET_CLIENT_LIST", False),
                    XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(ids.data()),
                    static_cast<int>(ids.size()));
    sync();
}

// The root and the check window both name the check window. The self-reference lets a reader tell
// a running manager from a leftover id, since the root's property stays when the window is
// destroyed.
Window TestDisplay::makeManagerCheck()
{
    const Window check = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), -100, -100, 1, 1, 0, 0, 0);
    const Atom name = XInternAtom(m_display, "_NET_SUPPORTING_WM_CHECK", False);
    for (Window on : {DefaultRootWindow(m_display), check})
        XChangeProperty(m_display, on, name, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&check), 1);
    sync();
    return check;
}

// Waits until the server has handled every request sent so far; False keeps events in the queue.
void TestDisplay::sync()
{
    XSync(m_display, False);
}

namespace {

// Writes one PNG chunk. The big-endian length counts the data alone, while the checksum covers
// type and data: a 13-byte header gives length bytes 0 0 0 13 and a checksum over 17 bytes.
void chunk(std::FILE* file, const char* type, const std::string& data)
{
    unsigned char length[4] = {static_cast<unsigned char>(data.size() >> 24),
                               static_cast<unsigned char>(data.size() >> 16),
                               static_cast<unsigned char>(data.size() >> 8), static_cast<unsigned char>(data.size())};
    std::fwrite(length, 1, 4, file);
    std::string body = std::string(type, 4) + data;
    std::fwrite(body.data(), 1, body.size(), file);
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    unsigned char sum[4] = {static_cast<unsigned char>(crc >> 24), static_cast<unsigned char>(crc >> 16),
                            static_cast<unsigned char>(crc >> 8), static_cast<unsigned char>(crc)};
    std::fwrite(sum, 1, 4, file);
}

} // namespace

bool TestDisplay::screenshot(const std::string& path) const
{
    const Window root = DefaultRootWindow(m_display);
    XWindowAttributes attributes;
    XGetWindowAttributes(m_display, root, &attributes);
    XImage* image = XGetImage(m_display, root, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image)
        return false;
    std::string raw;
    // Each row takes one filter byte plus three bytes per pixel: 1600 x 1120 gives 4801 * 1120 =
    // 5377120 bytes.
    raw.reserve(static_cast<size_t>(attributes.height) * (attributes.width * 3 + 1));
    for (int y = 0; y < attributes.height; ++y) {
        // Filter type 0: the row's bytes are stored unchanged.
        raw.push_back('\0');
        for (int x = 0; x < attributes.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            raw.push_back(static_cast<char>((pixel >> 16) & 0xff));
            raw.push_back(static_cast<char>((pixel >> 8) & 0xff));
            raw.push_back(static_cast<char>(pixel & 0xff));
        }
    }
    XDestroyImage(image);
    // compressBound() gives the worst case; compress() replaces size with the length really used,
    // and the buffer is cut to it.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
             static_cast<uLong>(raw.size()));
    packed.resize(size);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    std::fwrite("\x89PNG\r\n\x1a\n", 1, 8, file);
    std::string header(13, '\0');
    for (int i = 0; i < 4; ++i) {
        // PNG wants the most significant byte first: 1600 is 0x640 and becomes 00 00 06 40.
        header[i] = static_cast<char>((attributes.width >> (24 - 8 * i)) & 0xff);
        header[4 + i] = static_cast<char>((attributes.height >> (24 - 8 * i)) & 0xff);
    }
    header[8] = 8; // bit depth
    header[9] = 2; // RGB
    chunk(file, "IHDR", header);
    chunk(file, "IDAT", packed);
    chunk(file, "IEND", "");
    return std::fclose(file) == 0;
}

} // namespace tracktest
