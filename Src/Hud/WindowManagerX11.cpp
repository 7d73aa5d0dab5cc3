// The X display's windows through an XCB connection of the window list's
// own. Each request carries its own error, so a window destroyed between
// the list and a query is just a missing reply: Xlib's error handler (which
// ends the program by default) and the toolkit's connection are never
// involved. Requests for many windows are sent before any reply is read, so
// a list costs a few round trips whatever the number of windows.
#include "Hud/WindowManager.h"

#include "Foundation/Log.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Frees an XCB reply or error on scope exit.
template <typename T>
struct XcbPtr
{
    // Owned. XCB hands out replies and errors as malloc memory, hence free and not delete; free
    // accepts null, so a missing reply needs no special case.
    T* p = nullptr;
    XcbPtr() {}
    explicit XcbPtr(T* value) : p(value) {}
    // Moving empties the source, so a reply returned by value, as from propertyReply, is freed
    // once. Copying is deleted for the same reason.
    XcbPtr(XcbPtr&& other) noexcept : p(other.p) { other.p = nullptr; }
    XcbPtr(const XcbPtr&) = delete;
    XcbPtr& operator=(const XcbPtr&) = delete;
    ~XcbPtr() { std::free(p); }
    T* operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

using PropertyReply = XcbPtr<xcb_get_property_reply_t>;

// Keeps one connection and its atoms between calls. The public queries take m_mutex and then call
// connect(); the private helpers rely on the lock being held. They must not lock it themselves, as
// std::mutex is not recursive and would deadlock.
class X11Desktop : public WindowManager::Desktop
{
public:
    // m_hasName keeps a null name apart from a given one, because xcb_connect takes null as the
    // request to use the DISPLAY variable.
    explicit X11Desktop(const char* displayName)
        : m_hasName(displayName != nullptr), m_displayName(displayName ? displayName : "")
    {
    }

    ~X11Desktop() override { disconnect(); }

    Array<WindowManager::window_detail> list() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Array<WindowManager::window_detail> windows;
        if (!connect())
            return windows;

        const std::vector<xcb_window_t> ids = topLevelWindows();
        struct Pending
        {
            xcb_get_property_cookie_t netName, wmName, wmClass;
            xcb_get_geometry_cookie_t geometry;
        };
        std::vector<Pending> pending;
        pending.reserve(ids.size());
        // Four requests go out per window, so 50 windows issue 200 requests before the first of
        // these replies is read.
        for (xcb_window_t id : ids) {
            Pending p;
            p.netName = property(id, m_netWmName);
            p.wmName = property(id, XCB_ATOM_WM_NAME);
            p.wmClass = property(id, XCB_ATOM_WM_CLASS);
            p.geometry = xcb_get_geometry(m_connection, id);
            pending.push_back(p);
        }
        for (size_t i = 0; i < ids.size(); ++i) {
            // All four replies are collected before either continue below, since XCB keeps an
            // unclaimed reply queued on the connection.
            PropertyReply netName = propertyReply(pending[i].netName);
            PropertyReply wmName = propertyReply(pending[i].wmName);
            PropertyReply wmClass = propertyReply(pending[i].wmClass);
            xcb_generic_error_t* error = nullptr;
            XcbPtr<xcb_get_geometry_reply_t> geometry(
                xcb_get_geometry_reply(m_connection, pending[i].geometry, &error));
            std::free(error);
            if (!geometry)
                continue; // destroyed since the list was taken
            WindowManager::window_detail window;
            window.name = decodeTitle(netName, wmName);
            // Windows with an absent or blank title are left out, so a listed name is never empty.
            if (window.name.empty())
                continue;
            window.owner = decodeClass(wmClass);
            window.width = geometry->width;
            window.height = geometry->height;
            // X resource ids have their top three bits clear, so the cast to int keeps the value
            // and cannot produce -1.
            window.windowId = static_cast<int>(ids[i]);
            windows.append(window);
        }
        return windows;
    }

    bool exists(int windowId) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!connect())
            return false;
        xcb_generic_error_t* error = nullptr;
        // Unmapped windows answer this request too, so existing does not mean visible. A
        // connection that breaks during the query also gives no reply and reads as not existing.
        XcbPtr<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, static_cast<xcb_window_t>(windowId)), &error));
        std::free(error);
        return static_cast<bool>(attributes);
    }

    bool title(int windowId, wxString& title) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Cleared before anything can fail, so a false result leaves an empty title.
        title.clear();
        if (!connect())
            return false;
        const xcb_window_t id = static_cast<xcb_window_t>(windowId);
        // The attributes tell a vanished window from an untitled one, which the property replies
        // alone could not. An untitled window returns true with an empty title.
        const xcb_get_window_attributes_cookie_t attributesCookie = xcb_get_window_attributes(m_connection, id);
        const xcb_get_property_cookie_t netCookie = property(id, m_netWmName);
        const xcb_get_property_cookie_t wmCookie = property(id, XCB_ATOM_WM_NAME);
        xcb_generic_error_t* error = nullptr;
        XcbPtr<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(m_connection, attributesCookie, &error));
        std::free(error);
        // Both property replies are claimed before the test for a vanished window, so that none
        // stays queued.
        PropertyReply netName = propertyReply(netCookie);
        PropertyReply wmName = propertyReply(wmCookie);
        if (!attributes)
            return false;
        title = decodeTitle(netName, wmName);
        return true;
    }

private:
    bool connect()
    {
        // An XCB connection in error never recovers, so it is dropped and opened anew. A display
        // that comes up later is therefore found by the next call.
        if (m_connection && !xcb_connection_has_error(m_connection))
            return true;
        disconnect();
        int screenNumber = 0;
        xcb_connection_t* connection = xcb_connect(m_hasName ? m_displayName.c_str() : nullptr, &screenNumber);
        if (xcb_connection_has_error(connection)) {
            // xcb_connect returns an object even when it fails, and that object still has to be
            // released by xcb_disconnect.
            xcb_disconnect(connection);
            // The flag is not reset on success, so one object logs this once however often it
            // retries.
            if (!m_loggedNoDisplay) {
                m_loggedNoDisplay = true;
                logMessage("WindowManager", "No X display could be opened: the desktop window list is empty.");
            }
            return false;
        }
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
        // The display name selects the screen: ":0.1" gives screenNumber 1, and the loop advances
        // once, to the second root.
        for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
            xcb_screen_next(&screens);
        if (screens.rem <= 0) {
            xcb_disconnect(connection);
            return false;
        }
        // Assigned only after a screen was found, so a failed attempt leaves the member null and
        // the next call tries again.
        m_connection = connection;
        m_root = screens.data->root;
        const char* names[] = {"_NET_CLIENT_LIST", "_NET_WM_NAME", "UTF8_STRING", "_NET_SUPPORTING_WM_CHECK"};
        const int count = 4;
        xcb_intern_atom_cookie_t cookies[count];
        // Sending the four requests before reading a reply costs one round trip instead of four.
        // The 0 lets the server create a name it lacks, so an atom stays XCB_ATOM_NONE only when
        // its request fails.
        for (int i = 0; i < count; ++i)
            cookies[i] = xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(std::strlen(names[i])), names[i]);
        xcb_atom_t atoms[count] = {XCB_ATOM_NONE, XCB_ATOM_NONE, XCB_ATOM_NONE, XCB_ATOM_NONE};
        for (int i = 0; i < count; ++i) {
            XcbPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(m_connection, cookies[i], nullptr));
            if (reply)
                atoms[i] = reply->atom;
        }
        // The indexes follow the order of names above; a change there must be matched here, in
        // count and in the initializer of atoms.
        m_clientList = atoms[0];
        m_netWmName = atoms[1];
        m_utf8String = atoms[2];
        m_managerCheck = atoms[3];
        return true;
    }

    void disconnect()
    {
        if (m_connection)
            xcb_disconnect(m_connection);
        // The null makes a repeated call harmless and tells connect() to open a new connection.
        m_connection = nullptr;
    }

    // The window a property holds (format 32, one window or more), or 0.
    static xcb_window_t windowIn(const PropertyReply& reply)
    {
        // The length is in bytes, so 4 is one 32-bit window id. An absent property comes back with
        // type None and fails the type test.
        if (!reply || reply->type != XCB_ATOM_WINDOW || reply->format != 32 ||
            xcb_get_property_value_length(reply.p) < 4)
            return 0;
        return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.p));
    }

    // Whether a window manager that has ended left the root naming its check
    // window: that window is gone, or is no manager's (it does not name
    // itself, as a running manager's does). Its client list stays on the root
    // as it left it, and no longer tells what the screen shows. A root that
    // names no check window says nothing either way.
    bool managerHasEnded(const PropertyReply& rootCheck)
    {
        const xcb_window_t check = windowIn(rootCheck);
        if (check == 0)
            return false;
        // Say the root names window 77. If 77's own property holds 77, the manager is running. If
        // 77 is gone, the request fails, windowIn gives 0, and 0 != 77 means ended. A window that
        // has reused the id without setting the property gives the same result.
        PropertyReply own = propertyReply(
            xcb_get_property(m_connection, 0, check, m_managerCheck, XCB_ATOM_WINDOW, 0, 1));
        return windowIn(own) != check;
    }

    // A running window manager's client list, or, without one, the root's
    // mapped children that are not override-redirect (menus and tool tips).
    std::vector<xcb_window_t> topLevelWindows()
    {
        std::vector<xcb_window_t> ids;
        // The length counts four-byte units, so 1 << 16 asks for up to 65536 window ids.
        const xcb_get_property_cookie_t clientsCookie =
            xcb_get_property(m_connection, 0, m_root, m_clientList, XCB_ATOM_WINDOW, 0, 1 << 16);
        const xcb_get_property_cookie_t checkCookie =
            xcb_get_property(m_connection, 0, m_root, m_managerCheck, XCB_ATOM_WINDOW, 0, 1);
        PropertyReply clients = propertyReply(clientsCookie);
        PropertyReply rootCheck = propertyReply(checkCookie);
        // A list that is present but empty is accepted as the answer and does not lead to the tree
        // query. An absent one has type None and does.
        if (clients && clients->type == XCB_ATOM_WINDOW && clients->format == 32 && !managerHasEnded(rootCheck)) {
            const auto* values = static_cast<const xcb_window_t*>(xcb_get_property_value(clients.p));
            // The value length is in bytes and each id takes four: 12 bytes make 3 ids.
            ids.assign(values, values + xcb_get_property_value_length(clients.p) / 4);
            return ids;
        }
        XcbPtr<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr));
        if (!tree)
            return ids;
        const xcb_window_t* children = xcb_query_tree_children(tree.p);
        const int count = xcb_query_tree_children_length(tree.p);
        std::vector<xcb_get_window_attributes_cookie_t> cookies(count);
        for (int i = 0; i < count; ++i)
            cookies[i] = xcb_get_window_attributes(m_connection, children[i]);
        for (int i = 0; i < count; ++i) {
            xcb_generic_error_t* error = nullptr;
            XcbPtr<xcb_get_window_attributes_reply_t> attributes(
                xcb_get_window_attributes_reply(m_connection, cookies[i], &error));
            std::free(error);
            // A child destroyed since the tree query has no attributes and is skipped like an
            // unmapped one.
            if (attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED && !attributes->override_redirect)
                ids.push_back(children[i]);
        }
        return ids;
    }

    xcb_get_property_cookie_t property(xcb_window_t window, xcb_atom_t atom)
    {
        // 1024 counts four-byte units, so at most 4096 bytes of a value arrive. Any type is
        // requested because titles come in several; the decoders check format and type themselves.
        return xcb_get_property(m_connection, 0, window, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024);
    }

    PropertyReply propertyReply(xcb_get_property_cookie_t cookie)
    {
        // The error is freed unread, as a null reply already tells the caller that the request
        // failed.
        xcb_generic_error_t* error = nullptr;
        PropertyReply reply(xcb_get_property_reply(m_connection, cookie, &error));
        std::free(error);
        return reply;
    }

    // Gives a pointer into the reply, not a copy, so the reply must outlive its use. Trailing NULs
    // are dropped; on false the outputs hold nothing usable.
    static bool bytesOf(const PropertyReply& reply, const char*& bytes, int& length)
    {
        if (!reply || reply->format != 8 || reply->type == XCB_ATOM_NONE)
            return false;
        bytes = static_cast<const char*>(xcb_get_property_value(reply.p));
        length = xcb_get_property_value_length(reply.p);
        while (length > 0 && bytes[length - 1] == '\0')
            --length;
        return length > 0;
    }

    static wxString latin1(const char* bytes, int length)
    {
        wxString text;
        text.reserve(length);
        // Going through unsigned char keeps bytes above 127 positive: 0xE9 becomes U+00E9 even
        // where char is signed.
        for (int i = 0; i < length; ++i)
            text += static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]));
        return text;
    }

    static wxString strip(wxString text)
    {
        text.Trim(true).Trim(false);
        return text;
    }

    // _NET_WM_NAME (UTF-8) first; otherwise WM_NAME, which is Latin-1 unless
    // the client tagged it as UTF-8. Bytes that are not valid UTF-8 are read
    // as Latin-1 rather than dropped.
    wxString decodeTitle(const PropertyReply& netName, const PropertyReply& wmName) const
    {
        const char* bytes = nullptr;
        int length = 0;
        if (bytesOf(netName, bytes, length)) {
            const wxString text = wxString::FromUTF8(bytes, length);
            // FromUTF8 returns an empty string for invalid input. As length is above zero here,
            // empty can only mean invalid.
            const wxString stripped = strip(text.empty() ? latin1(bytes, length) : text);
            // A _NET_WM_NAME of blanks alone does not end the search; WM_NAME still gets its turn.
            if (!stripped.empty())
                return stripped;
        }
        if (bytesOf(wmName, bytes, length)) {
            wxString text;
            if (wmName->type == m_utf8String)
                text = wxString::FromUTF8(bytes, length);
            if (text.empty())
                text = latin1(bytes, length);
            return strip(text);
        }
        return wxString();
    }

    // WM_CLASS holds the instance and then the class, each ended by a NUL;
    // the class names the application.
    static wxString decodeClass(const PropertyReply& wmClass)
    {
        if (!wmClass || wmClass->format != 8)
            return wxString();
        const char* bytes = static_cast<const char*>(xcb_get_property_value(wmClass.p));
        const int length = xcb_get_property_value_length(wmClass.p);
        // For "xterm", NUL, "XTerm", NUL the length is 12: the first loop stops at 5, start
        // becomes 6, end reaches 11, and the result is "XTerm". Without any NUL, start passes
        // length and the result is empty.
        int start = 0;
        while (start < length && bytes[start] != '\0')
            ++start;
        ++start;
        int end = start;
        while (end < length && bytes[end] != '\0')
            ++end;
        return start < length ? latin1(bytes + start, end - start) : wxString();
    }

    std::mutex m_mutex;
    bool m_hasName;
    std::string m_displayName;
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
    // Atom numbers belong to one server run, so connect() looks these up again for each new
    // connection.
    xcb_atom_t m_clientList = XCB_ATOM_NONE;
    xcb_atom_t m_netWmName = XCB_ATOM_NONE;
    xcb_atom_t m_utf8String = XCB_ATOM_NONE;
    xcb_atom_t m_managerCheck = XCB_ATOM_NONE;
    bool m_loggedNoDisplay = false;
};

} // namespace

// Opens no connection yet; that happens on the first query, so this succeeds without a display
// too.
std::shared_ptr<WindowManager::Desktop> makeX11Desktop(const char* displayName)
{
    return std::make_shared<X11Desktop>(displayName);
}
